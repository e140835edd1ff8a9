// The video resources: vertex layouts, vertex and pixel programs, render states and image buffers.
#include "data-builder/Families.h"
#include "data-builder/GroundPictures.h"
#include "data-builder/Maker.h"
#include "data-builder/SavedRecipe.h"
#include "resource-writer/VideoResourceWriter.h"
#include "resource-writer/VideoSourceAccess.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <cstring>
#include <string>

namespace DataBuilder
{
    namespace
    {
        using Video::VideoSourceAccess;

        // Shader-detail levels the renderer keeps variants for.
        constexpr int32_t MaxVariants = 4;
        // The highest texture destination, itself included, so a pixel or vertex program can name
        // destinations 0 to 15.
        constexpr int32_t MaxSampler = 15;
        // The material constant registers a pixel program can name.
        constexpr int32_t MaxMaterialConstant = 3;
        // Programs are assembled into the block of renderer interface 0.
        constexpr int32_t AssembledInterface = 0;

        // These tables map the words of the source to the renderer's constants. A value without a
        // row cannot be written in a source, so a new enumerator needs its row here too.
        const NamedValue Usages[] = {
            {L"Position", Video::VertexLayout::UsagePosition},
            {L"Normal", Video::VertexLayout::UsageNormal},
            {L"Tangent", Video::VertexLayout::UsageTangent},
            {L"Binormal", Video::VertexLayout::UsageBinormal},
            {L"TextureCoordinate", Video::VertexLayout::UsageTextureCoordinate},
            {L"Color", Video::VertexLayout::UsageColor},
            {L"BlendIndices", Video::VertexLayout::UsageBlendIndices},
            {L"BlendWeights", Video::VertexLayout::UsageBlendWeights},
        };
        const NamedValue Formats[] = {
            {L"Float4", Video::VertexLayout::FormatFloat4}, {L"Float3", Video::VertexLayout::FormatFloat3},
            {L"Float2", Video::VertexLayout::FormatFloat2}, {L"Float1", Video::VertexLayout::FormatFloat1},
            {L"Short4", Video::VertexLayout::FormatShort4}, {L"Short2", Video::VertexLayout::FormatShort2},
            {L"Color", Video::VertexLayout::FormatColor},   {L"UByte4", Video::VertexLayout::FormatUByte4},
            {L"UByte4Unit", Video::VertexLayout::FormatUByte4Unit},
        };
        // One table for both the source and the destination factor of a blend, so each of these
        // names is accepted in either place.
        const NamedValue BlendFactors[] = {
            {L"Zero", Video::RenderState::BlendZero},
            {L"One", Video::RenderState::BlendOne},
            {L"SourceColor", Video::RenderState::BlendSourceColor},
            {L"InverseSourceColor", Video::RenderState::BlendInverseSourceColor},
            {L"SourceAlpha", Video::RenderState::BlendSourceAlpha},
            {L"InverseSourceAlpha", Video::RenderState::BlendInverseSourceAlpha},
            {L"DestinationColor", Video::RenderState::BlendDestinationColor},
            {L"InverseDestinationColor", Video::RenderState::BlendInverseDestinationColor},
            {L"DestinationAlpha", Video::RenderState::BlendDestinationAlpha},
            {L"InverseDestinationAlpha", Video::RenderState::BlendInverseDestinationAlpha},
        };
        const NamedValue BlendOperations[] = {
            {L"Add", Video::RenderState::BlendAdd},
            {L"Subtract", Video::RenderState::BlendSubtract},
            {L"ReverseSubtract", Video::RenderState::BlendReverseSubtract},
        };
        // Shared by the depth test and the stencil test.
        const NamedValue CompareFunctions[] = {
            {L"Never", Video::RenderState::CompareNever},
            {L"Always", Video::RenderState::CompareAlways},
            {L"Equal", Video::RenderState::CompareEqual},
            {L"Less", Video::RenderState::CompareLess},
            {L"LessEqual", Video::RenderState::CompareLessEqual},
            {L"Greater", Video::RenderState::CompareGreater},
            {L"GreaterEqual", Video::RenderState::CompareGreaterEqual},
            {L"NotEqual", Video::RenderState::CompareNotEqual},
        };
        // Used for all six stencil outcomes: fail, depth fail and pass, for the front and for the
        // back.
        const NamedValue StencilOperations[] = {
            {L"Keep", Video::RenderState::StencilKeep},
            {L"Zero", Video::RenderState::StencilZero},
            {L"IncrementWrap", Video::RenderState::StencilIncrementWrap},
            {L"DecrementWrap", Video::RenderState::StencilDecrementWrap},
            {L"IncrementClamp", Video::RenderState::StencilIncrementClamp},
            {L"DecrementClamp", Video::RenderState::StencilDecrementClamp},
            {L"Replace", Video::RenderState::StencilReplace},
            {L"Invert", Video::RenderState::StencilInvert},
        };
        const NamedValue CullModes[] = {
            {L"Clockwise", Video::RenderState::CullClockwise},
            {L"CounterClockwise", Video::RenderState::CullCounterClockwise},
            {L"None", Video::RenderState::CullNone},
        };
        const NamedValue FillModes[] = {{L"Solid", Video::RenderState::FillSolid}, {L"Wireframe", Video::RenderState::FillWireframe}};

        // A choice among an enumeration's named values, as that enumeration.
        template <typename Enum, size_t N>
        Enum ChoiceOf(SourceElement& element, const wchar_t* name, const NamedValue (&choices)[N], Enum fallback)
        {
            // The choice works on int32_t, so the fallback is converted on the way in and the
            // result on the way out. Enum is deduced from the fallback, which gives the result the
            // type of the field it is meant for. The table is not tied to that type, so the caller
            // must pass the matching one.
            return static_cast<Enum>(element.Choice(name, choices, static_cast<int32_t>(fallback)));
        }
        const NamedValue ImageTypes[] = {{L"TwoD", Video::ImageBuffer::ImageType2D},
                                         {L"Cube", Video::ImageBuffer::ImageTypeCube}};
        // Of these usages, Static and Dynamic are the two that may be made from pictures;
        // ImageBufferFamily refuses pictures for the others.
        const NamedValue ImageUsages[] = {
            {L"ColorTarget", Video::ImageBuffer::UsageColorTarget}, {L"DepthTarget", Video::ImageBuffer::UsageDepthTarget},
            {L"Static", Video::ImageBuffer::UsageStatic},           {L"Dynamic", Video::ImageBuffer::UsageDynamic},
            {L"Generated", Video::ImageBuffer::UsageGenerated},     {L"Rendered", Video::ImageBuffer::UsageRendered},
        };
        // An image made from pictures or from a pattern must be A8R8G8B8. The other formats are
        // for images whose source gives no pixels.
        const NamedValue ImageFormats[] = {
            {L"DXT1", Video::ImageBuffer::FormatDXT1},   {L"Compressed1", Video::ImageBuffer::FormatCompressed1},
            {L"Compressed2", Video::ImageBuffer::FormatCompressed2}, {L"A8", Video::ImageBuffer::FormatA8},
            {L"L8", Video::ImageBuffer::FormatL8},       {L"A8R8G8B8", Video::ImageBuffer::FormatA8R8G8B8},
            {L"R32F", Video::ImageBuffer::FormatR32F},   {L"D24S8", Video::ImageBuffer::FormatD24S8},
        };
        // One table for all three directions U, V and W.
        const NamedValue AddressModes[] = {{L"Wrap", Video::ImageBuffer::AddressWrap},
                                           {L"Clamp", Video::ImageBuffer::AddressClamp}};
        const NamedValue FilterModes[] = {{L"Nearest", Video::ImageBuffer::FilterNearest},
                                          {L"Linear", Video::ImageBuffer::FilterLinear},
                                          {L"Configured", Video::ImageBuffer::FilterConfigured}};
        // The image flags a source sets one by one.
        const NamedValue ImageFlags[] = {
            {L"mipMaps", Video::ImageBuffer::FlagMipMaps},
            {L"canDownsample", Video::ImageBuffer::FlagCanDownsample},
            {L"clearEdgeAlpha", Video::ImageBuffer::FlagClearEdgeAlpha},
            {L"clearEdgeColor", Video::ImageBuffer::FlagClearEdgeColor},
            {L"aliasedColor", Video::ImageBuffer::FlagAliasedColor},
            {L"aliasedDepth", Video::ImageBuffer::FlagAliasedDepth},
            {L"shadowMap", Video::ImageBuffer::FlagShadowMap},
            {L"screenSized", Video::ImageBuffer::FlagScreenSized},
            {L"halfScreenSized", Video::ImageBuffer::FlagHalfScreenSized},
        };

        System::String ToString(const std::wstring& text) { return System::String(text.c_str()); }

        // ------------------------------------------------------------------------------------------------------------
        // Vertex layouts

        class VertexLayoutFamily : public Family
        {
        public:
            VertexLayoutFamily() : Family(L"VertexLayout", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<Video::VertexLayout>>();
                Video::VertexLayout& layout = *recipe->resource;
                // The extra bytes are appended in source order. They go through VideoSourceAccess,
                // while the elements below are added to the layout directly.
                for (uint8_t byte : element.Bytes(L"extra"))
                    VideoSourceAccess::ExtraBytes(layout).Add(byte);
                for (SourceElement& child : element.Children())
                {
                    // A child of another name is reported and skipped, so the remaining elements
                    // are still read and checked.
                    if (std::wstring(child.GetName()) != L"Element")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // A fresh entry for each child, so that nothing carries over from the element
                    // before it.
                    Video::VertexLayout::Element entry;
                    entry.name = ToString(child.Text(L"name"));
                    // Streams run from 0 to 15 and offsets up to 65535. All attributes but the
                    // name fall back to fixed values, so an element that gives just its name is a
                    // Float4 Position at offset 0 of stream 0.
                    entry.stream = child.Int(L"stream", 0, 0, 15);
                    entry.offset = child.Int(L"offset", 0, 0, 0xFFFF);
                    entry.usage = ChoiceOf(child, L"usage", Usages, Video::VertexLayout::UsagePosition);
                    entry.usageIndex = child.Int(L"usageIndex", 0, 0, 15);
                    entry.format = ChoiceOf(child, L"format", Formats, Video::VertexLayout::FormatFloat4);
                    child.Finish();
                    // The order of the children becomes the order of the elements in the layout.
                    layout._elements.Add(entry);
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Vertex and pixel programs

        template <typename Program>
        class ProgramRecipe : public Recipe
        {
        public:
            ProgramRecipe() : program(new Program()) {}

            // Assembles every variant, then links the input and writes the file. Nothing is
            // written unless all variants assembled, so a failed program leaves no output from
            // this call.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                ResourceWriter::CompiledPrograms compiled;
                // All slots are made before the loop, because each assembly writes straight into
                // its own slot. Slot i belongs to variant i.
                compiled.interfaces[AssembledInterface].SetCount(static_cast<int32_t>(variants.size()));
                bool assembled = true;
                for (size_t i = 0; i < variants.size(); ++i)
                {
                    // The call stands to the left of the &&, so it runs even when an earlier
                    // variant has failed, and one build shows the errors of all variants. With the
                    // operands swapped, a failure in variant 0 would skip variants 1 to 3.
                    assembled = maker.Assemble(rawInputs[variants[i]], IsVertex(),
                                               compiled.interfaces[AssembledInterface][static_cast<int32_t>(i)]) &&
                                assembled;
                }
                if (!assembled)
                    return false;
                // The cast takes its type from the program's own input: a vertex layout for a
                // vertex program, a vertex program for a pixel program. Describe asked for the
                // pointer with that same type.
                VideoSourceAccess::Input(*program) =
                    static_cast<decltype(program->GetInput().Get())>(GetTarget(input));
                // The writer captures the locals by reference, so it has to be called before Make
                // returns, while the compiled variants still exist.
                return maker.WriteCompiled(file, program->Type(), program->GetFileVersion(), line,
                                           [&](IO::Stream& stream) {
                                               // The data common to both kinds of program goes
                                               // first, and the part for the one kind follows it.
                                               // The order of these two calls is the order of the
                                               // bytes in the file.
                                               ResourceWriter::WriteShaderProgramData(stream, *program, compiled);
                                               WriteOwnData(stream);
                                           });
            }

            std::unique_ptr<Program> program;
            // Index of the pointer to the input; -1 until DescribeProgram has read it.
            int32_t input = -1;
            std::vector<size_t> variants;  // indices in the raw inputs, one per shader-detail level

        private:
            // Neither of these two has a general definition, just the specializations below. A
            // ProgramRecipe of a third program class would compile but not link until it gets its
            // own pair.
            bool IsVertex() const;
            void WriteOwnData(IO::Stream& stream) const;
        };

        // The specializations have to stand before the first use that instantiates them, which is
        // in the program families further down.
        template <>
        bool ProgramRecipe<Video::VertexProgram>::IsVertex() const { return true; }
        template <>
        bool ProgramRecipe<Video::PixelProgram>::IsVertex() const { return false; }
        template <>
        void ProgramRecipe<Video::VertexProgram>::WriteOwnData(IO::Stream& stream) const
        {
            ResourceWriter::WriteVertexProgramData(stream, *program);
        }
        template <>
        void ProgramRecipe<Video::PixelProgram>::WriteOwnData(IO::Stream& stream) const
        {
            ResourceWriter::WritePixelProgramData(stream, *program);
        }

        // Reads one variable, both at the top level of a vertex program and as a member of a
        // structure. It finishes the element itself, so its callers do not.
        Video::VertexProgram::Variable ReadVariable(SourceElement& element)
        {
            Video::VertexProgram::Variable variable;
            variable.type = ToString(element.Text(L"type"));
            variable.name = ToString(element.Text(L"name"));
            // The semantic is stored unsigned but read as a signed number, so its range is the
            // non-negative half, 0 to 0x7FFFFFFF. The index below it may be negative.
            variable.semantic = static_cast<uint32_t>(element.Int(L"semantic", 0, 0, 0x7FFFFFFF));
            variable.index = element.Int(L"index", 0, -0x7FFFFFFF, 0x7FFFFFFF);
            element.Finish();
            return variable;
        }

        // What both program families read: the input, the variants, the bindings and the string lists. Children it
        // does not know go to readOther; false from it makes them unknown.
        template <typename Program, typename ReadOther>
        std::unique_ptr<Recipe> DescribeProgram(SourceElement& element, uint32_t inputType, ReadOther readOther)
        {
            auto recipe = std::make_unique<ProgramRecipe<Program>>();
            Program& program = *recipe->program;
            // The type is the caller's: vertex programs point to a layout and pixel programs to a
            // vertex program, so the chain runs from pixel program to vertex program to layout.
            recipe->input = element.Pointer(L"input", inputType, *recipe);
            // Kept apart from the number of variants. A <Variant> whose source could not be taken
            // adds no variant, but it was given, so the message about a missing <Variant> would
            // mislead.
            bool variantGiven = false;
            for (SourceElement& child : element.Children())
            {
                std::wstring name = child.GetName();
                if (name == L"Variant")
                {
                    variantGiven = true;
                    // The limit is tested before the source is read: with four variants held, a
                    // fifth is refused. A successful Input has just appended to rawInputs, so its
                    // index is the last one, size - 1. The final branch adds a message solely when
                    // the attribute is absent.
                    if (static_cast<int32_t>(recipe->variants.size()) == MaxVariants)
                        child.Fail(child.GetLine(), L"more than " + std::to_wstring(MaxVariants) + L" variants");
                    else if (child.Input(L"source", *recipe))
                        recipe->variants.push_back(recipe->rawInputs.size() - 1);
                    else if (!child.Has(L"source"))
                        child.Fail(child.GetLine(), L"a <Variant> without its \"source\"");
                    child.Finish();
                }
                else if (name == L"Constant" || name == L"Texture")
                {
                    // The one flag decides both the range and the list. A texture may go to
                    // destinations 0 to 15, a constant to 0 to 3, and the binding then joins the
                    // list of its kind.
                    bool texture = name == L"Texture";
                    Video::ShaderProgram::Binding binding;
                    binding.name = ToString(child.Text(L"name"));
                    binding.destination =
                        child.Int(L"destination", 0, 0, texture ? MaxSampler : MaxMaterialConstant);
                    child.Finish();
                    (texture ? VideoSourceAccess::Textures(program) : VideoSourceAccess::Constants(program)).Add(binding);
                }
                else if (name == L"String")
                {
                    // The upper bound is the program class's own number of lists less one, so the
                    // vertex and the pixel program can differ in how many they have. The number is
                    // used as an index in the next line.
                    int32_t list = child.Int(L"list", 0, 0, Program::StringListCount - 1);
                    VideoSourceAccess::StringList(program, list).Add(ToString(child.Value()));
                    child.Finish();
                }
                else if (!readOther(child, program))
                    element.FailUnknownChild(child);
            }
            // This has to wait until the loop has seen all children, as a <Variant> may stand
            // anywhere among them.
            if (!variantGiven)
                element.Fail(element.GetLine(), L"a program needs at least one <Variant>");
            element.Finish();
            return recipe;
        }

        class VertexProgramFamily : public Family
        {
        public:
            VertexProgramFamily() : Family(L"VertexProgram", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // This must be read before DescribeProgram, which finishes the element at its end.
                // The value is put into the program afterwards, once there is one.
                bool instanced = element.Bool(L"instanced", false);
                // The lambda handles the children that just vertex programs have. Returning false
                // makes DescribeProgram report the child as unknown; returning true means that the
                // child has been read and finished.
                auto recipe = DescribeProgram<Video::VertexProgram>(
                    element, Video::VertexLayout::TypeId(), [](SourceElement& child, Video::VertexProgram& program) {
                        std::wstring name = child.GetName();
                        if (name == L"Variable")
                        {
                            VideoSourceAccess::Variables(program).Add(ReadVariable(child));
                            return true;
                        }
                        if (name != L"Structure")
                            return false;
                        // The structure is built up locally and added when complete, with its
                        // members in source order.
                        Video::VertexProgram::Structure structure;
                        structure.name = ToString(child.Text(L"name"));
                        // A wrong member is reported through the structure and not through the
                        // program, since the structure is its parent.
                        for (SourceElement& member : child.Children())
                        {
                            if (std::wstring(member.GetName()) == L"Variable")
                                structure.members.Add(ReadVariable(member));
                            else
                                child.FailUnknownChild(member);
                        }
                        // The structure is finished here, after its members. Variables finish
                        // themselves in ReadVariable.
                        child.Finish();
                        VideoSourceAccess::Structures(program).Add(structure);
                        return true;
                    });
                // DescribeProgram returns the recipe by its base class, but with this template
                // argument it always makes a ProgramRecipe of a vertex program, so the downcast is
                // valid.
                VideoSourceAccess::Instanced(*static_cast<ProgramRecipe<Video::VertexProgram>&>(*recipe).program) = instanced;
                return recipe;
            }
        };

        class PixelProgramFamily : public Family
        {
        public:
            PixelProgramFamily() : Family(L"PixelProgram", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // Unlike the vertex program there is no attribute of its own to read, so the
                // result is returned as it is. Children named Entry are what this family adds.
                return DescribeProgram<Video::PixelProgram>(
                    element, Video::VertexProgram::TypeId(), [](SourceElement& child, Video::PixelProgram& program) {
                        if (std::wstring(child.GetName()) != L"Entry")
                            return false;
                        Video::PixelProgram::Entry entry;
                        entry.name = ToString(child.Text(L"name"));
                        entry.value = child.Int(L"value", 0, -0x7FFFFFFF, 0x7FFFFFFF);
                        // The three flags fall back to what a newly made Entry holds, while a
                        // missing value becomes 0.
                        entry.first = child.Bool(L"first", entry.first);
                        entry.second = child.Bool(L"second", entry.second);
                        entry.third = child.Bool(L"third", entry.third);
                        child.Finish();
                        VideoSourceAccess::Entries(program).Add(entry);
                        return true;
                    });
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Render states

        class RenderStateFamily : public Family
        {
        public:
            RenderStateFamily() : Family(L"RenderState", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // Each attribute falls back to the value of a newly constructed render state, so a
                // source need name only what differs from it.
                auto recipe = std::make_unique<SavedRecipe<Video::RenderState>>();
                Video::RenderState& state = *recipe->resource;
                state._blendEnabled = element.Bool(L"blendEnabled", state._blendEnabled);
                state._blendSource = ChoiceOf(element, L"blendSource", BlendFactors, state._blendSource);
                state._blendDestination = ChoiceOf(element, L"blendDestination", BlendFactors, state._blendDestination);
                state._blendOperation = ChoiceOf(element, L"blendOperation", BlendOperations, state._blendOperation);
                // The mask is a plain number and not a list of names. ColorWriteAll, the largest
                // value accepted, is also the upper bound of the range.
                state._colorWriteMask =
                    element.Int(L"colorWriteMask", state._colorWriteMask, 0, Video::RenderState::ColorWriteAll);
                state._depthTest = element.Bool(L"depthTest", state._depthTest);
                state._depthWrite = element.Bool(L"depthWrite", state._depthWrite);
                state._depthCompare = ChoiceOf(element, L"depthCompare", CompareFunctions, state._depthCompare);
                state._depthBias = element.Float(L"depthBias", state._depthBias);
                state._slopeScaledDepthBias = element.Float(L"slopeScaledDepthBias", state._slopeScaledDepthBias);
                state._stencilEnabled = element.Bool(L"stencilEnabled", state._stencilEnabled);
                state._stencilTwoSided = element.Bool(L"stencilTwoSided", state._stencilTwoSided);
                state._stencilCompare = ChoiceOf(element, L"stencilCompare", CompareFunctions, state._stencilCompare);
                // The range 0 to 255 is exactly what a byte holds, so the cast cannot change the
                // value.
                state._stencilReference =
                    static_cast<uint8_t>(element.Int(L"stencilReference", state._stencilReference, 0, 255));
                // Pairs each attribute name with the address of its field, so that one loop can
                // read all six. The addresses point into the recipe's resource and are used just
                // within this function.
                const struct
                {
                    const wchar_t* name;
                    Video::RenderState::StencilOperation* operation;
                } operations[] = {
                    {L"stencilFrontFail", &state._stencilFrontFail},
                    {L"stencilFrontDepthFail", &state._stencilFrontDepthFail},
                    {L"stencilFrontPass", &state._stencilFrontPass},
                    {L"stencilBackFail", &state._stencilBackFail},
                    {L"stencilBackDepthFail", &state._stencilBackDepthFail},
                    {L"stencilBackPass", &state._stencilBackPass},
                };
                // The field's present value is the fallback, so an operation the source does not
                // name stays as constructed.
                for (const auto& entry : operations)
                    *entry.operation = ChoiceOf(element, entry.name, StencilOperations, *entry.operation);
                state._cullMode = ChoiceOf(element, L"cullMode", CullModes, state._cullMode);
                state._fillMode = ChoiceOf(element, L"fillMode", FillModes, state._fillMode);
                state._scissorTest = element.Bool(L"scissorTest", state._scissorTest);
                // A render state is made of attributes alone, so whatever child it has is
                // reported.
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Image buffers

        class ImageRecipe : public Recipe
        {
        public:
            ImageRecipe() : image(new Video::ImageBuffer()) {}

            // Turns the pictures into one flat list of levels: all levels of face 0, then all of
            // face 1, and so on. The image takes its size from the pictures, and a face that
            // cannot be read or does not fit ends the work before anything is written.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // One picture per face, every face the same size; each face's levels follow one another. A face's
                // pixels are dropped once its levels are made, so that large pictures fit the heap.
                // A drawn pattern is the one face.
                Video::ImageLevels levels;
                // A pattern has no raw input but still counts as one face. Without pattern and
                // pictures the count is 0, the loop is skipped and the image is written without
                // pixels.
                const size_t faceCount = pattern != GroundPatternNone ? 1 : rawInputs.size();
                for (size_t face = 0; face < faceCount; ++face)
                {
                    // Declared inside the loop, so the pixels of one face are released before the
                    // next is read.
                    Picture level;
                    if (pattern != GroundPatternNone)
                        level = DrawGroundPicture(pattern, patternSide);
                    else if (!maker.ReadPicture(rawInputs[face], level))
                        return false;
                    // From the second face on, the image holds the size of the face before it,
                    // which has passed this same test. All faces are thereby held to the size of
                    // face 0.
                    if (face > 0 && (level.width != image->_width || level.height != image->_height))
                    {
                        maker.Fail(rawInputs[face].line, L"the faces of a cube map differ in size");
                        return false;
                    }
                    // This uses the face's raw input for the line number. A pattern has none, but
                    // Describe reports a pattern on a cube map as an error.
                    if (image->_imageType == Video::ImageBuffer::ImageTypeCube && level.width != level.height)
                    {
                        maker.Fail(rawInputs[face].line, L"the faces of a cube map must be square");
                        return false;
                    }
                    // The size has to be in the image before the levels are counted below, since
                    // the count is asked of the image and not of the picture.
                    image->_width = level.width;
                    image->_height = level.height;
                    // The same for every face, because type, flags and size are the same for all.
                    // Six faces of 9 levels each reserve room for 54 entries.
                    const int32_t levelCount = image->GetLevelCount();
                    // Room for every face's levels at once: growing would copy the levels made so far.
                    if (face == 0)
                        levels.Reserve(static_cast<int32_t>(faceCount) * levelCount);
                    for (int32_t i = 0; i < levelCount; ++i)
                    {
                        // Level 0 is the picture itself, and each later level is made from the one
                        // before it. The result replaces its source, so one level at a time is
                        // held here besides the copies.
                        if (i > 0)
                            level = HalvePicture(level);
                        // The list grows by one within the reserved room. The reference below is
                        // taken after the growth and used before the next one, so it stays valid.
                        levels.SetCount(levels.GetCount() + 1);
                        Collection::Array<unsigned char>& bytes = levels[levels.GetCount() - 1];
                        // The destination is sized first, as memcpy does not make room. The pixels
                        // are copied and not moved, because the picture is still needed to make
                        // the next level.
                        bytes.SetCount(static_cast<int32_t>(level.pixels.size()));
                        std::memcpy(bytes.GetData(), level.pixels.data(), level.pixels.size());
                    }
                }
                // Tells an image without pixels from one with them. A null pointer goes to the
                // writer in the first case, instead of an empty list.
                const bool pictured = faceCount > 0;
                return maker.WriteCompiled(file, image->Type(), image->GetFileVersion(), line, [&](IO::Stream& stream) {
                    ResourceWriter::WriteImageBufferData(stream, *image, pictured ? &levels : nullptr);
                });
            }

            std::unique_ptr<Video::ImageBuffer> image;
            // GroundPatternNone means that the pixels come from the raw inputs, if there are any.
            // A pattern takes precedence over them in Make.
            GroundPattern pattern = GroundPatternNone;
            // Meaningful just with a pattern: the width and height of the square to draw.
            int32_t patternSide = 0;
        };

        class ImageBufferFamily : public Family
        {
        public:
            ImageBufferFamily() : Family(L"ImageBuffer", 1) {}

            // The order of reading matters here. The type decides whether <Face> children are
            // allowed, and the presence of pictures decides the default format, so both are
            // settled before the pixels themselves are read.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ImageRecipe>();
                Video::ImageBuffer& image = *recipe->image;
                image._imageType = ChoiceOf(element, L"imageType", ImageTypes, image._imageType);
                image._usage = ChoiceOf(element, L"usage", ImageUsages, image._usage);
                // Taken once and gone through twice: first to see whether there is a <Face>, then,
                // further down, to read the faces.
                std::vector<SourceElement> children = element.Children();
                // Pictures give A8R8G8B8 pixels, which is then the format unless the source says otherwise.
                bool picturesGiven = element.Has(L"picture") || element.Has(L"pattern");
                for (const SourceElement& child : children)
                    picturesGiven = picturesGiven || std::wstring(child.GetName()) == L"Face";
                // The fallback depends on the pictures, so the search for them has to come first.
                // A format that is written out wins here and is checked against the pictures
                // later.
                image._format = ChoiceOf(element, L"format", ImageFormats,
                                         picturesGiven ? Video::ImageBuffer::FormatA8R8G8B8 : image._format);
                // Flags are added to those a new image has. Leaving a flag out and setting it to
                // false come to the same: neither clears a bit that is already set.
                for (const NamedValue& flag : ImageFlags)
                {
                    if (element.Bool(flag.name, false))
                        image._flags |= static_cast<uint32_t>(flag.value);
                }
                image._addressU = ChoiceOf(element, L"addressU", AddressModes, image._addressU);
                image._addressV = ChoiceOf(element, L"addressV", AddressModes, image._addressV);
                image._addressW = ChoiceOf(element, L"addressW", AddressModes, image._addressW);
                image._filter = ChoiceOf(element, L"filter", FilterModes, image._filter);
                VideoSourceAccess::Text(image) = ToString(element.Text(L"text"));

                // The pixels: one picture, or one <Face> per cube face.
                const bool cube = image._imageType == Video::ImageBuffer::ImageTypeCube;
                // These two usages may be given pictures, but they need not have them; the check
                // below runs only if pictures are given.
                const bool holdsPixels =
                    image._usage == Video::ImageBuffer::UsageStatic || image._usage == Video::ImageBuffer::UsageDynamic;
                // A pattern the builder draws takes the place of a picture: its side is "width" and "height".
                if (element.Has(L"pattern"))
                {
                    // The pattern is kept in the recipe and drawn in Make. Nothing is added to the
                    // raw inputs for it.
                    recipe->pattern = static_cast<GroundPattern>(
                        element.Choice(L"pattern", GroundPatterns, GroundPatternNone));
                    const int32_t width = element.Int(L"width", 0, 0, MaxGroundPictureSide);
                    const int32_t height = element.Int(L"height", 0, 0, MaxGroundPictureSide);
                    // Both sides are read with 0 as the fallback, so a missing one shows up here
                    // too. 64 by 64 passes, 64 by 32 is not square, and 48 by 48 is not a power of
                    // two.
                    if (width != height || !IsGroundPictureSide(width))
                        element.FailAttribute(L"width", L"a pattern is square, its side a power of two from 16 to 1024");
                    // A pattern fills exactly one face, so it can neither stand beside a picture
                    // nor serve a cube map.
                    if (element.Has(L"picture") || cube)
                        element.FailAttribute(L"pattern", L"a pattern is the one picture of a two-dimensional image");
                    recipe->patternSide = width;
                }
                else if (element.Has(L"picture"))
                {
                    // Adds the one raw input that Make reads as face 0. On a cube map the
                    // attribute is still read and then reported as wrong.
                    element.Input(L"picture", *recipe);
                    if (cube)
                        element.FailAttribute(L"picture", L"a cube map takes one <Face> per face");
                }
                int32_t faces = 0;
                for (SourceElement& child : children)
                {
                    // A <Face> has a meaning on a cube map alone. On a two-dimensional image it
                    // counts as an unknown child like any other.
                    if (std::wstring(child.GetName()) != L"Face" || !cube)
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // Counted before its picture is checked, so a <Face> without a picture is
                    // reported for that and does not also make the number of faces wrong.
                    ++faces;
                    if (!child.Has(L"picture"))
                        child.Fail(child.GetLine(), L"a <Face> without its \"picture\"");
                    child.Input(L"picture", *recipe);
                    child.Finish();
                }
                // No faces at all is accepted, as a cube map may be made without pixels. With 5
                // faces the message says that a cube map has 6 faces, not 5.
                if (cube && faces != 0 && faces != 6)
                    element.Fail(element.GetLine(), L"a cube map has 6 faces, not " + std::to_wstring(faces));
                if (picturesGiven)
                {
                    // The checks in this block apply to pictures, faces and patterns alike, apart
                    // from the last one, which leaves patterns out.
                    if (!holdsPixels)
                        element.Fail(element.GetLine(), L"only Static and Dynamic images are made from pictures");
                    if (image._format != Video::ImageBuffer::FormatA8R8G8B8)
                        element.FailAttribute(L"format", L"pictures give A8R8G8B8 images");
                    // A pattern is exempt because its width and height give the side to draw. For
                    // a picture, Make takes the size from the file, and a second statement of it
                    // could disagree.
                    if (recipe->pattern == GroundPatternNone && (element.Has(L"width") || element.Has(L"height")))
                        element.Fail(element.GetLine(), L"the size of an image made from a picture is the picture's");
                }
                // For an image without pixels this is its final size. For one made from pictures
                // the attributes are absent and the size stays 0 until Make fills it in; for a
                // pattern the same attributes are read a second time, now into the image.
                image._width = element.Int(L"width", 0, 0, Maker::MaxPictureSide);
                image._height = element.Int(L"height", 0, 0, Maker::MaxPictureSide);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddVideoFamilies(std::vector<const Family*>& families)
    {
        // Static, since the caller's list holds their addresses and uses them after this function
        // has returned.
        static const VertexLayoutFamily vertexLayouts;
        static const VertexProgramFamily vertexPrograms;
        static const PixelProgramFamily pixelPrograms;
        static const RenderStateFamily renderStates;
        static const ImageBufferFamily imageBuffers;
        // The families are appended after whatever the list already holds. A new video family
        // needs both a static object above and a line here.
        families.push_back(&vertexLayouts);
        families.push_back(&vertexPrograms);
        families.push_back(&pixelPrograms);
        families.push_back(&renderStates);
        families.push_back(&imageBuffers);
    }
}
