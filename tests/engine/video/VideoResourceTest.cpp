/*
 * Checks how vertex layouts, render states and shader programs compare, which bytes they store and
 * how the resource cache loads them. Expected bytes are put together by hand and held against both
 * the engine's Serialize and the resource writer, so the two must agree on the parts both write.
 * Only the writer adds the compiled variants, one block per interface, and a program file without
 * them does not load. The loading tests write their files into the scratch folder first and then
 * use the recorder's log to see whether a companion was made and filled.
 */
#include "VideoResourceFixture.h"

#include "io/MemoryStream.h"
#include "resource-writer/VideoResourceWriter.h"
#include "resource-writer/VideoSourceAccess.h"
#include "video/Device.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <gtest/gtest.h>

#include <vector>

using namespace StoredForm;
using namespace VideoResourceFixture;
using Video::PixelProgram;
using Video::RenderState;
using Video::VertexLayout;
using Video::VertexProgram;
using Video::VideoSourceAccess;

namespace
{
    Collection::Array<unsigned char> ByteArray(std::initializer_list<unsigned char> bytes)
    {
        Collection::Array<unsigned char> array;
        for (unsigned char byte : bytes)
            array.Add(byte);
        return array;
    }

    // An empty text still counts as an element: {L"SKINNED", L""} gives two strings.
    Collection::Array<System::String> Strings(std::initializer_list<const wchar_t*> texts)
    {
        Collection::Array<System::String> strings;
        for (const wchar_t* text : texts)
            strings.Add(System::String(text));
        return strings;
    }

    // The variants a program keeps: those of the device's current interface, none without one.
    const ResourceWriter::CompiledVariants* KeptVariants(const ResourceWriter::CompiledPrograms& compiled)
    {
        // Static because its address is returned. The other result points into the argument, so
        // the caller must keep the compiled programs alive while using it.
        static const ResourceWriter::CompiledVariants none;
        Video::Device* device = Video::Device::Get();
        // Without a device the index is -1, which the range check below turns into the empty set.
        int32_t current = device != nullptr ? device->GetInterfaceIndex() : -1;
        return current >= 0 && current < Video::ShaderProgram::InterfaceCount ? &compiled.interfaces[current]
                                                                              : &none;
    }

    // Compares count first, then each block's length and bytes. The expected set has to be that of
    // a single interface, as KeptVariants picks it.
    void ExpectBlocks(const ResourceWriter::CompiledVariants& expected, const Video::ShaderProgram& program)
    {
        // Guards the indexing below. A fatal failure leaves only this helper; the calling test
        // goes on.
        ASSERT_EQ(expected.GetCount(), program._compiledBlocks.GetCount());
        for (int32_t i = 0; i < expected.GetCount(); ++i)
        {
            const Collection::Array<unsigned char>& kept = program._compiledBlocks[i];
            EXPECT_EQ(std::vector<unsigned char>(expected[i].GetData(), expected[i].GetData() + expected[i].GetCount()),
                      std::vector<unsigned char>(kept.GetData(), kept.GetData() + kept.GetCount()));
        }
    }

    // The interfaces differ in the number of variants, two against one, so a program that kept the
    // wrong set already fails on the count.
    ResourceWriter::CompiledPrograms TwoInterfaces()
    {
        ResourceWriter::CompiledPrograms compiled;
        compiled.interfaces[0].Add(ByteArray({0x00, 0x02, 0xFE, 0xFF}));
        compiled.interfaces[0].Add(ByteArray({0x01, 0x02}));
        compiled.interfaces[1].Add(ByteArray({0x44, 0x58, 0x42, 0x43, 0x09}));
        return compiled;
    }
}

TEST(VertexLayoutTest, StreamCountIsTheLargestStreamPlusOne)
{
    struct Case
    {
        std::vector<int32_t> streams;
        int32_t count;
    };
    // An empty layout still has one stream. Gaps count, so {0, 2} gives 3, and order does not
    // matter, so {3, 0, 1} gives 4.
    for (const Case& c : std::vector<Case>{{{}, 1}, {{0, 2}, 3}, {{1}, 2}, {{3, 0, 1}, 4}})
    {
        VertexLayout layout;
        for (int32_t stream : c.streams)
            layout.Add(stream, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3);
        EXPECT_EQ(c.count, layout.GetStreamCount()) << c.streams.size() << " elements";
    }
}

TEST(VertexLayoutTest, EqualityComparesNamesUsagesAndUsageIndicesOnly)
{
    struct Element
    {
        int32_t stream, offset;
        VertexLayout::Usage usage;
        int32_t usageIndex;
        VertexLayout::Format format;
        const wchar_t* name;
    };
    // Add takes no name, so names are put in afterwards by position. This relies on the layout
    // being empty on entry, so that element i of the list is element i of the layout.
    auto layoutOf = [](VertexLayout& layout, const std::vector<Element>& elements) {
        for (const Element& e : elements)
            layout.Add(e.stream, e.offset, e.usage, e.usageIndex, e.format);
        for (size_t i = 0; i < elements.size(); ++i)
            layout._elements[static_cast<int32_t>(i)].name = System::String(elements[i].name);
    };
    const std::vector<Element> reference = {
        {0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3, nullptr},
        {0, 12, VertexLayout::UsageTextureCoordinate, 1, VertexLayout::FormatFloat2, nullptr}};
    struct Case
    {
        const char* what;
        std::vector<Element> elements;
        bool equal;
    };
    // Each case departs from the reference in one respect. Only the first, which changes just what
    // equality ignores, stays equal.
    const Case cases[] = {
        {"other streams, offsets and formats",
         {{1, 4, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat4, nullptr},
          {2, 40, VertexLayout::UsageTextureCoordinate, 1, VertexLayout::FormatShort2, nullptr}},
         true},
        {"another usage index",
         {{0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3, nullptr},
          {0, 12, VertexLayout::UsageTextureCoordinate, 0, VertexLayout::FormatFloat2, nullptr}},
         false},
        {"another usage",
         {{0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3, nullptr},
          {0, 12, VertexLayout::UsageColor, 1, VertexLayout::FormatFloat2, nullptr}},
         false},
        {"a named element",
         {{0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3, nullptr},
          {0, 12, VertexLayout::UsageTextureCoordinate, 1, VertexLayout::FormatFloat2, L"uv"}},
         false},
        {"one element fewer", {{0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3, nullptr}}, false},
    };
    VertexLayout a;
    layoutOf(a, reference);
    for (const Case& c : cases)
    {
        VertexLayout b;
        layoutOf(b, c.elements);
        EXPECT_EQ(c.equal, a == b) << c.what;
        // Compared both ways round, which matters most for the shorter layout: a loop over one
        // side's count alone could find it equal to the start of the longer one.
        EXPECT_EQ(c.equal, b == a) << c.what;
    }
}

TEST_F(VideoFiles, LayoutStoredFormSavedWrittenAndLoaded)
{
    VertexLayout layout;
    layout.Add(0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3);
    // Unlike the first element, this one has no name and has a non-zero stream, offset and usage
    // index, so fields written in the wrong order would show.
    layout.Add(1, 8, VertexLayout::UsageBlendWeights, 2, VertexLayout::FormatUByte4Unit);
    layout._elements[0].name = System::String(L"P");
    VideoSourceAccess::ExtraBytes(layout) = ByteArray({7, 0, 9});

    // The element count, then for each element its name, stream, offset, usage, usage index and
    // format, then the extra bytes behind their own count. The unnamed second element stores a
    // bare 0 for its name; its usage is 7 and its format 8.
    Bytes expected = Block(Concat({I32(2), Text(L"P"), I32(0), I32(0), U32(0), I32(0), U32(1),  //
                                   I32(0), I32(1), I32(8), U32(7), I32(2), U32(8),               //
                                   I32(3), Bytes{7, 0, 9}}));
    EXPECT_EQ(expected, Saved(layout));
    EXPECT_EQ(expected, Written([&](IO::Stream& stream) { ResourceWriter::WriteVertexLayoutData(stream, layout); }));

    ASSERT_TRUE(ResourceWriter::WriteVertexLayout(FileOf(L"Shaders\\Skin.vlt"), layout));
    VertexLayout* loaded = Load<VertexLayout>(L"Shaders\\Skin.vlt");
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2, loaded->GetElementCount());
    // Equality passes over streams, offsets and formats, so an offset and a format are checked
    // separately below.
    EXPECT_TRUE(*loaded == layout);
    EXPECT_EQ(System::String(L"P"), loaded->GetElement(0).name);
    EXPECT_EQ(8, loaded->GetElement(1).offset);
    EXPECT_EQ(VertexLayout::FormatUByte4Unit, loaded->GetElement(1).format);
    EXPECT_EQ(3, loaded->GetExtraBytes().GetCount());
    EXPECT_EQ(9, loaded->GetExtraBytes()[2]);
    // The companion's Create appears once, so the whole layout is handed over in one call and not
    // element by element.
    EXPECT_EQ(L"DeviceData::CreateVertexLayoutData()\nVertexLayoutData::Create()\n", Recording::Log(loaded));

    // Built in code, the layout is handed to its companion at EndAdd.
    Recording::Reset();
    VertexLayout built;
    built.BeginAdd();
    built.Add(0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3);
    EXPECT_EQ(L"DeviceData::CreateVertexLayoutData()\n", Recording::Log(&built));
    built.EndAdd();
    EXPECT_EQ(L"DeviceData::CreateVertexLayoutData()\nVertexLayoutData::Create()\n", Recording::Log(&built));
}

TEST(RenderStateTest, DefaultsAndTheStoredFormOfMixedFields)
{
    // By default a state writes the source colour unblended, tests and writes depth, and leaves
    // stencil and scissor off. Files store every field, so these values matter for states built in
    // code.
    RenderState state;
    EXPECT_FALSE(state._blendEnabled);
    EXPECT_EQ(RenderState::BlendOne, state._blendSource);
    EXPECT_EQ(RenderState::BlendZero, state._blendDestination);
    EXPECT_EQ(RenderState::BlendAdd, state._blendOperation);
    EXPECT_EQ(RenderState::ColorWriteAll, state._colorWriteMask);
    EXPECT_TRUE(state._depthTest);
    EXPECT_TRUE(state._depthWrite);
    EXPECT_EQ(RenderState::CompareLessEqual, state._depthCompare);
    EXPECT_EQ(0.0f, state._depthBias);
    EXPECT_EQ(0.0f, state._slopeScaledDepthBias);
    EXPECT_FALSE(state._stencilEnabled);
    EXPECT_FALSE(state._stencilTwoSided);
    EXPECT_EQ(RenderState::CompareNever, state._stencilCompare);
    EXPECT_EQ(0, state._stencilReference);
    for (RenderState::StencilOperation operation :
         {state._stencilFrontFail, state._stencilFrontDepthFail, state._stencilFrontPass, state._stencilBackFail,
          state._stencilBackDepthFail, state._stencilBackPass})
        EXPECT_EQ(RenderState::StencilKeep, operation);
    EXPECT_EQ(RenderState::CullCounterClockwise, state._cullMode);
    EXPECT_EQ(RenderState::FillSolid, state._fillMode);
    EXPECT_FALSE(state._scissorTest);
    // Follows the fill mode: false for solid here, true further down once the wireframe mode has
    // been read back.
    EXPECT_FALSE(state.IsWireframe());

    // The stored values are the enumerators' numbers: 4 source alpha, 5 inverse source alpha, 2 reverse subtract,
    // 6 greater or equal, 7 not equal, 1 zero, 2 increment with wrap, 6 replace, 3 decrement with wrap, 4 increment
    // and clamp, 5 decrement and clamp, 2 no culling, 1 wireframe.
    state._blendEnabled = true;
    state._blendSource = RenderState::BlendSourceAlpha;
    state._blendDestination = RenderState::BlendInverseSourceAlpha;
    state._blendOperation = RenderState::BlendReverseSubtract;
    // Three of the four channels, stored as 7; the full mask is 15.
    state._colorWriteMask = RenderState::ColorWriteRed | RenderState::ColorWriteGreen | RenderState::ColorWriteBlue;
    state._depthWrite = false;
    state._depthCompare = RenderState::CompareGreaterEqual;
    state._depthBias = -0.5f;
    state._slopeScaledDepthBias = 2.0f;
    state._stencilEnabled = true;
    state._stencilTwoSided = true;
    state._stencilCompare = RenderState::CompareNotEqual;
    // Stored as a single byte, unlike the 32-bit fields around it.
    state._stencilReference = 0xFE;
    // The six stencil operations all get different values, so two of them swapped in reading or
    // writing would change the bytes.
    state._stencilFrontFail = RenderState::StencilZero;
    state._stencilFrontDepthFail = RenderState::StencilIncrementWrap;
    state._stencilFrontPass = RenderState::StencilReplace;
    state._stencilBackFail = RenderState::StencilDecrementWrap;
    state._stencilBackDepthFail = RenderState::StencilIncrementClamp;
    state._stencilBackPass = RenderState::StencilDecrementClamp;
    state._cullMode = RenderState::CullNone;
    state._fillMode = RenderState::FillWireframe;
    state._scissorTest = true;
    // Blend fields and colour mask come first, then depth, stencil, and last culling, fill mode
    // and scissor. Flags and the stencil reference take one byte and the rest four, so a field of
    // the wrong width shifts everything behind it.
    Bytes expected = Block(Concat({Bool(true), I32(4), I32(5), I32(2), I32(7),                      //
                                   Bool(true), Bool(false), I32(6), Floats({-0.5f, 2.0f}),          //
                                   Bool(true), Bool(true), U32(7), U8(0xFE), U32(1), U32(2), U32(6),  //
                                   U32(3), U32(4), U32(5),                                         //
                                   I32(2), I32(1), Bool(true)}));
    EXPECT_EQ(expected, Saved(state));
    EXPECT_EQ(expected, Written([&](IO::Stream& stream) { ResourceWriter::WriteRenderStateData(stream, state); }));

    Recording::Reset();
    RenderState read;
    IO::MemoryStream stream;
    ASSERT_TRUE(stream.Open(expected.data(), static_cast<int32_t>(expected.size())));
    ASSERT_TRUE(read.Serialize(stream));
    EXPECT_EQ(L"DeviceData::CreateRenderStateData()\nRenderStateData::Create()\n", Recording::Log(&read));
    // Saving the state that was read compares all fields at once; the same bytes mean that none
    // was lost or misplaced.
    EXPECT_EQ(expected, Saved(read));
    EXPECT_TRUE(read.IsWireframe());
}

TEST_F(VideoFiles, ProgramsLoadWithBindingsInputsAndTheCurrentInterfacesVariants)
{
    VertexLayout layout;
    layout.Add(0, 0, VertexLayout::UsagePosition, 0, VertexLayout::FormatFloat3);
    ASSERT_TRUE(ResourceWriter::WriteVertexLayout(FileOf(L"Shaders\\BasicLayout.vlt"), layout));
    // The program stores its input as this path, not as the layout's contents, so the path must be
    // set before the program is written.
    layout.SetPath(L"Shaders\\BasicLayout.vlt:resource");

    // Declared after the layout it points to and before the pixel program that points to it, so
    // each object is destroyed before the one it refers to.
    VertexProgram vertex;
    // Also supplies the position variable and names structure 0 VSIn. It has to run before that
    // structure is used below.
    vertex.Configure(Object::ExternalPtr<VertexLayout>(&layout), System::String(L"VSIn"));
    VideoSourceAccess::Constants(vertex).Add({System::String(L"tint"), 3});
    VideoSourceAccess::Textures(vertex).Add({System::String(L"diffuse"), 1});
    VideoSourceAccess::Structures(vertex)[0].members.Add({System::String(L"float2"), System::String(L"uv"), 5, 1});
    VideoSourceAccess::StringList(vertex, 1) = Strings({L"SKINNED", L""});
    VideoSourceAccess::Instanced(vertex) = true;
    ResourceWriter::CompiledPrograms compiled = TwoInterfaces();
    // Both programs are written with the same compiled set, so one expected set serves for both
    // after loading.
    ASSERT_TRUE(ResourceWriter::WriteVertexProgram(FileOf(L"Shaders\\BasicVertex.vpr"), vertex, compiled));
    vertex.SetPath(L"Shaders\\BasicVertex.vpr:resource");

    PixelProgram pixel;
    VideoSourceAccess::Input(pixel) = Object::ExternalPtr<VertexProgram>(&vertex);
    VideoSourceAccess::Textures(pixel).Add({System::String(L"shadow"), 7});
    VideoSourceAccess::StringList(pixel, 2) = Strings({L"x"});
    // The name is followed by the value and three flags. The flags are not all alike, so a shifted
    // one is noticed by the checks on the first and third.
    VideoSourceAccess::Entries(pixel).Add({System::String(L"alphaTest"), -2, false, true, true});
    ASSERT_TRUE(ResourceWriter::WritePixelProgram(FileOf(L"Shaders\\BasicPixel.ppr"), pixel, compiled));

    // Only the pixel program is asked for. The vertex program and the layout have to follow from
    // the stored paths.
    PixelProgram* loadedPixel = Load<PixelProgram>(L"Shaders\\BasicPixel.ppr");
    ASSERT_NE(nullptr, loadedPixel);
    ASSERT_EQ(1, loadedPixel->GetTextureCount());
    EXPECT_EQ(System::String(L"shadow"), loadedPixel->GetTextureName(0));
    EXPECT_EQ(7, loadedPixel->GetTextureDest(0));
    EXPECT_EQ(0, loadedPixel->GetConstantCount());
    ASSERT_EQ(1, loadedPixel->GetEntries().GetCount());
    EXPECT_EQ(-2, loadedPixel->GetEntries()[0].value);
    EXPECT_FALSE(loadedPixel->GetEntries()[0].first);
    EXPECT_TRUE(loadedPixel->GetEntries()[0].third);
    EXPECT_EQ(1, loadedPixel->GetStringList(2).GetCount());
    // The file holds variants for both interfaces; the loaded program keeps those of the device's
    // current one.
    ExpectBlocks(*KeptVariants(compiled), *loadedPixel);
    EXPECT_EQ(L"DeviceData::CreatePixelProgramData()\nPixelProgramData::Create()\n", Recording::Log(loadedPixel));

    // The pixel program's input came through the cache, and the vertex program's input with it.
    VertexProgram* loadedVertex = loadedPixel->GetInput().Get();
    ASSERT_NE(nullptr, loadedVertex);
    // Loading the path again returns the same object, which shows that the reference was resolved
    // through the cache and not by a second copy.
    EXPECT_EQ(loadedVertex, Load<VertexProgram>(L"Shaders\\BasicVertex.vpr"));
    EXPECT_EQ(Load<VertexLayout>(L"Shaders\\BasicLayout.vlt"), loadedVertex->GetInput().Get());
    EXPECT_TRUE(*loadedVertex == vertex);
    EXPECT_TRUE(loadedVertex->IsInstanced());
    EXPECT_EQ(System::String(L"VSIn"), loadedVertex->GetStructures()[0].name);
    EXPECT_EQ(System::String(L"position"), loadedVertex->GetVariables()[0].name);
    EXPECT_EQ(1, loadedVertex->GetConstantCount());
    EXPECT_EQ(3, loadedVertex->GetConstantDest(0));
    EXPECT_EQ(System::String(L"diffuse"), loadedVertex->GetTextureName(0));
    EXPECT_EQ(2, loadedVertex->GetStringList(1).GetCount());
    ExpectBlocks(*KeptVariants(compiled), *loadedVertex);
    EXPECT_EQ(L"DeviceData::CreateVertexProgramData()\nVertexProgramData::Create()\n", Recording::Log(loadedVertex));

    // Structure names take no part in equality; members do.
    VideoSourceAccess::Structures(*loadedVertex)[0].name = System::String(L"Other");
    EXPECT_TRUE(*loadedVertex == vertex);
    // The member was added with index 1; this single difference is enough to make the programs
    // unequal.
    VideoSourceAccess::Structures(*loadedVertex)[0].members[0].index = 2;
    EXPECT_FALSE(*loadedVertex == vertex);
}

TEST(VideoResourceTypesTest, NamesParentsAndFileVersions)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* expectedName;
        const wchar_t* expectedParent;
    };
    // The parent's name is expected as it is written in the class: with its namespace for
    // Object::External, without one for ShaderProgram.
    for (const Case& c : std::vector<Case>{
             {VertexLayout::_TypeName(), VertexLayout::_ParentTypeName(), L"VertexLayout", L"Object::External"},
             {Video::ShaderProgram::_TypeName(), Video::ShaderProgram::_ParentTypeName(), L"ShaderProgram",
              L"Object::External"},
             {VertexProgram::_TypeName(), VertexProgram::_ParentTypeName(), L"VertexProgram", L"ShaderProgram"},
             {PixelProgram::_TypeName(), PixelProgram::_ParentTypeName(), L"PixelProgram", L"ShaderProgram"},
             {RenderState::_TypeName(), RenderState::_ParentTypeName(), L"RenderState", L"Object::External"}})
    {
        EXPECT_STREQ(c.expectedName, c.name);
        EXPECT_STREQ(c.expectedParent, c.parent) << c.expectedName;
    }
    // The shared base cannot be created by itself; only the vertex and pixel programs can.
    EXPECT_EQ(nullptr, Video::ShaderProgram::CreateNewObject());
    VertexLayout layout;
    VertexProgram vertex;
    PixelProgram pixel;
    RenderState state;
    // The same version numbers are written into the files of the damaged-file test below, so a
    // change here has to be made there too.
    EXPECT_EQ(3, layout.GetFileVersion());
    EXPECT_EQ(5, vertex.GetFileVersion());
    EXPECT_EQ(5, pixel.GetFileVersion());
    EXPECT_EQ(3, state.GetFileVersion());
    EXPECT_TRUE(vertex.IsDerivedFrom(Video::ShaderProgram::TypeId()));
    EXPECT_TRUE(pixel.IsDerivedFrom(Video::ShaderProgram::TypeId()));
}

TEST(ShaderProgramTest, ProgramBlocksStoreEveryFieldInOrder)
{
    // The layout has no elements, and yet the program stores a float4 position variable: Configure
    // supplies it whatever the layout holds.
    VertexLayout layout;
    layout.SetPath(L"Shaders\\L.vlt:resource");
    VertexProgram vertex;
    vertex.Configure(Object::ExternalPtr<VertexLayout>(&layout), System::String(L"In"));
    VideoSourceAccess::Constants(vertex).Add({System::String(L"k"), 4});
    VideoSourceAccess::Textures(vertex).Add({System::String(L"t"), 1});
    // The high bit in the third field and the -1 in the fourth show that both are stored as full
    // 32-bit values.
    VideoSourceAccess::Structures(vertex)[0].members.Add({System::String(L"float2"), System::String(L"uv"), 0x80000005u, -1});
    VideoSourceAccess::StringList(vertex, 0) = Strings({L"A"});
    VideoSourceAccess::Instanced(vertex) = true;
    // What both kinds of program share: constants and then textures, each a count followed by name
    // and destination.
    Bytes shared = Concat({I32(1), Text(L"k"), I32(4), I32(1), Text(L"t"), I32(1)});
    // A flag tells whether an input path follows. Then come the variables, the structures with
    // their members ahead of their name, the two string lists and the instanced flag. The empty
    // second list stores only its count of 0.
    Bytes vertexOwn = Concat({Bool(true), Text(L"Shaders\\L.vlt:resource"),                              //
                              I32(1), Text(L"float4"), Text(L"position"), U32(0), I32(0),                 //
                              I32(1), I32(1), Text(L"float2"), Text(L"uv"), U32(0x80000005u), I32(-1),    //
                              Text(L"In"),                                                                //
                              I32(1), Text(L"A"), I32(0),                                                 //
                              Bool(true)});
    // The engine writes the shared block and then the program's own. The writer function below
    // produces only the second of them.
    EXPECT_EQ(Concat({Block(shared), Block(vertexOwn)}), Saved(vertex));
    EXPECT_EQ(Block(vertexOwn),
              Written([&](IO::Stream& stream) { ResourceWriter::WriteVertexProgramData(stream, vertex); }));

    // The pixel program stores this path as its input, so it is set before the first save of the
    // pixel program.
    vertex.SetPath(L"Shaders\\V.vpr:resource");
    PixelProgram pixel;
    VideoSourceAccess::Input(pixel) = Object::ExternalPtr<VertexProgram>(&vertex);
    VideoSourceAccess::StringList(pixel, 0) = Strings({L"x"});
    VideoSourceAccess::StringList(pixel, 2) = Strings({L"y", L"z"});
    PixelProgram::Entry entry;  // value 0, true, false, false
    entry.name = System::String(L"e");
    VideoSourceAccess::Entries(pixel).Add(entry);
    VideoSourceAccess::Entries(pixel).Add({System::String(L"f"), -3, false, true, false});
    // Three string lists here, with 1, 0 and 2 texts, then the entries: name, value and three
    // flags each. The first entry shows the defaults, the second a negative value.
    Bytes pixelOwn = Concat({Bool(true), Text(L"Shaders\\V.vpr:resource"),                      //
                             I32(1), Text(L"x"), I32(0), I32(2), Text(L"y"), Text(L"z"),         //
                             I32(2), Text(L"e"), I32(0), Bool(true), Bool(false), Bool(false),   //
                             Text(L"f"), I32(-3), Bool(false), Bool(true), Bool(false)});
    EXPECT_EQ(Concat({Block(Concat({I32(0), I32(0)})), Block(pixelOwn)}), Saved(pixel));
    EXPECT_EQ(Block(pixelOwn),
              Written([&](IO::Stream& stream) { ResourceWriter::WritePixelProgramData(stream, pixel); }));
}

TEST(ShaderProgramTest, WriterPutsOneNestedBlockPerInterfaceInsideTheSharedBlock)
{
    PixelProgram program;
    VideoSourceAccess::Constants(program).Add({System::String(L"c"), 2});
    // Each interface block holds a count of variants, and each variant its length and bytes: two
    // of 4 and 2 bytes for interface 0, one of 5 bytes for interface 1. A block of its own lets a
    // reader pass over an interface it does not use.
    Bytes expected = Block(Concat({I32(1), Text(L"c"), I32(2), I32(0),                                 //
                                   Block(Concat({I32(2), I32(4), Bytes{0x00, 0x02, 0xFE, 0xFF},       //
                                                 I32(2), Bytes{0x01, 0x02}})),                        //
                                   Block(Concat({I32(1), I32(5), Bytes{0x44, 0x58, 0x42, 0x43, 0x09}}))}));
    EXPECT_EQ(expected, Written([&](IO::Stream& stream) {
                  ResourceWriter::WriteShaderProgramData(stream, program, TwoInterfaces());
              }));
    // The engine's own writing leaves the nested blocks out.
    IO::MemoryStream stream;
    ASSERT_TRUE(stream.Create(1 << 12));
    // The qualified call bypasses the pixel program's override, so only the shared block is
    // written.
    ASSERT_TRUE(program.ShaderProgram::Serialize(stream));
    EXPECT_EQ(Block(Concat({I32(1), Text(L"c"), I32(2), I32(0)})),
              Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos()));
}

TEST_F(VideoFiles, DamagedFilesAreRefusedBeforeAnyCompanionSeesThem)
{
    // The tests run on interface 0: its block is read, the other one passed over whatever it holds.
    ASSERT_NE(nullptr, Video::Device::Get());
    ASSERT_EQ(0, Video::Device::Get()->GetInterfaceIndex());
    Bytes element = Concat({Text(L"P"), I32(0), I32(0), U32(0), I32(0), U32(1)});
    // No constants and no textures, then one block per interface with no variants in it. Both
    // interface blocks must be there even when they are empty.
    Bytes shared = Concat({I32(0), I32(0), Block(I32(0)), Block(I32(0))});
    Bytes vertexOwn = Concat({Bool(false), I32(0), I32(0), I32(0), I32(0), Bool(false)});
    Bytes pixelOwn = Concat({Bool(false), I32(0), I32(0), I32(0), I32(0)});
    // Ends right after the stencil reference: the six stencil operations, the cull and fill modes
    // and the scissor flag are missing.
    Bytes stateHead = Concat({Bool(false), I32(1), I32(0), I32(0), I32(15), Bool(true), Bool(true), I32(4),
                              Floats({0.0f, 0.0f}), Bool(false), Bool(false), U32(0), U8(0)});
    struct Case
    {
        const char* what;
        uint32_t type;
        int32_t version;
        Bytes data;
        // Stands for two expectations: whether the file loads, and whether a companion's Create is
        // called at all.
        bool loads;
    };
    const bool Loads = true;
    const bool Refused = false;
    // Whole files stand beside damaged ones, so a refusal can be put down to the damage. Some
    // counts claim more than follows, such as 3 layout elements where one is stored. The variant
    // of length 9 has only two bytes in its block although the file goes on with other blocks, so
    // the limit has to be the end of the block and not that of the file.
    std::vector<Case> cases = {
        {"a whole layout", VertexLayout::TypeId(), 3, Block(Concat({I32(1), element, I32(0)})), Loads},
        {"layout count beyond its elements", VertexLayout::TypeId(), 3, Block(Concat({I32(3), element, I32(0)})),
         Refused},
        {"layout count 0x7FFFFFFF", VertexLayout::TypeId(), 3, Block(Concat({I32(0x7FFFFFFF), element, I32(0)})),
         Refused},
        {"layout without extra bytes", VertexLayout::TypeId(), 3, Block(Concat({I32(1), element})), Refused},
        {"render state cut after the reference", RenderState::TypeId(), 3, Block(stateHead), Refused},
        {"a whole vertex program", VertexProgram::TypeId(), 5, Concat({Block(shared), Block(vertexOwn)}), Loads},
        {"program without interface blocks", VertexProgram::TypeId(), 5,
         Concat({Block(Concat({I32(0), I32(0)})), Block(vertexOwn)}), Refused},
        {"program with one interface block", VertexProgram::TypeId(), 5,
         Concat({Block(Concat({I32(0), I32(0), Block(I32(0))})), Block(vertexOwn)}), Refused},
        {"program without its own block", VertexProgram::TypeId(), 5, Block(shared), Refused},
        {"vertex program variable count too large", VertexProgram::TypeId(), 5,
         Concat({Block(shared), Block(Concat({Bool(false), I32(1000), I32(0)}))}), Refused},
        {"pixel program entry count too large", PixelProgram::TypeId(), 5,
         Concat({Block(shared), Block(Concat({Bool(false), I32(0), I32(0), I32(0), I32(2), Text(L"e")}))}), Refused},
        {"a whole pixel program", PixelProgram::TypeId(), 5, Concat({Block(shared), Block(pixelOwn)}), Loads},
        {"junk in the other interface's block only", VertexProgram::TypeId(), 5,
         Concat({Block(Concat({I32(0), I32(0), Block(Concat({I32(1), I32(2), Bytes{1, 2}})),
                               Block(Concat({I32(0x7FFFFFFF), Bytes{0xEE}}))})),
                 Block(vertexOwn)}),
         Loads},
        {"program with junk in the current interface's block", VertexProgram::TypeId(), 5,
         Concat({Block(Concat({I32(0), I32(0), Block(Concat({I32(0x7FFFFFFF), Bytes{0xEE}})),
                               Block(Concat({I32(1), I32(2), Bytes{1, 2}}))})),
                 Block(vertexOwn)}),
         Refused},
        {"program with a variant longer than its block", VertexProgram::TypeId(), 5,
         Concat({Block(Concat({I32(0), I32(0), Block(Concat({I32(1), I32(9), Bytes{1, 2}})), Block(I32(0))})),
                 Block(vertexOwn)}),
         Refused},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    {
        // A path of its own for each case, so the cache cannot answer with the object of an
        // earlier one.
        std::wstring path = L"Bad\\File" + std::to_wstring(k) + L".res";
        WriteRaw(path.c_str(), cases[k].type, cases[k].version, cases[k].data);
        // Leaves only this case's calls in the log for the check on companions below.
        Recording::Clear();
        // Loaded through the common base class, so one loop serves all resource types; the class
        // comes from the type written into the file.
        EXPECT_EQ(cases[k].loads, Load<Object::External>(path.c_str()) != nullptr) << cases[k].what;
        // Looks for a companion's own Create. The device's line, such as
        // "DeviceData::CreateVertexLayoutData()", does not match, so a refused file may have a
        // companion object as long as nothing was built in it.
        EXPECT_EQ(cases[k].loads, AnyCompanionCreated()) << cases[k].what;
    }
}

TEST_F(VideoFiles, TheEnginesOwnProgramFileCannotBeReadBack)
{
    // Save writes the shared block without the interface blocks, and reading requires them, just
    // as in the refused case "program without interface blocks". Files meant for loading have to
    // come from the resource writer.
    VertexProgram program;
    ASSERT_TRUE(program.Save(FileOf(L"Shaders\\Own.vpr")));
    EXPECT_EQ(nullptr, Load<VertexProgram>(L"Shaders\\Own.vpr"));
}
