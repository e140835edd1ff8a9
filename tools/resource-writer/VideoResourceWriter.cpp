/*
 * Stores live video objects, not separate descriptions, as compiled files: vertex layouts, shader
 * programs, render states and image buffers. The small helpers write counted lists and references,
 * the Data functions combine them into the block of one class, and the file functions pass a Data
 * function, or two in base-first order, to WriteFile. Compiled shader code, image levels and the
 * reflection plane are handed in by the caller beside the object. Nothing in a block is tagged, so
 * the call order is the format.
 */
#include "resource-writer/VideoResourceWriter.h"

#include "io/Serializer.h"
#include "object/External.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // The byte count goes first, so an empty array is a lone 0. The cast lets a const array be
        // passed to SerializeBytes without copying it.
        void WriteBytes(IO::Serializer& serializer, const Collection::Array<unsigned char>& bytes)
        {
            WriteInt(serializer, bytes.GetCount());
            serializer.SerializeBytes(bytes.GetCount(), const_cast<unsigned char*>(bytes.GetData()));
        }

        void WriteStrings(IO::Serializer& serializer, const Collection::Array<System::String>& strings)
        {
            WriteInt(serializer, strings.GetCount());
            for (int32_t i = 0; i < strings.GetCount(); ++i)
                WriteString(serializer, strings[i]);
        }

        // The path form of a resource pointer: u8 present, then the path.
        void WriteResource(IO::Serializer& serializer, const Object::External* resource)
        {
            // Presence depends on the pointer, not on the path: a resource with an empty path is
            // written as present with an empty string, unlike in WriteReference.
            WriteBool(serializer, resource != nullptr);
            if (resource != nullptr)
                WriteString(serializer, resource->GetPath());
        }

        void WriteBindings(IO::Serializer& serializer, const Collection::Array<Video::ShaderProgram::Binding>& list)
        {
            WriteInt(serializer, list.GetCount());
            for (int32_t i = 0; i < list.GetCount(); ++i)
            {
                WriteString(serializer, list[i].name);
                WriteInt(serializer, list[i].destination);
            }
        }

        // Used for a vertex program's own variables and for the members of its structures, so a
        // change here alters both.
        void WriteVariables(IO::Serializer& serializer, const Collection::Array<Video::VertexProgram::Variable>& list)
        {
            WriteInt(serializer, list.GetCount());
            for (int32_t i = 0; i < list.GetCount(); ++i)
            {
                WriteString(serializer, list[i].type);
                WriteString(serializer, list[i].name);
                WriteUnsigned(serializer, list[i].semantic);
                WriteInt(serializer, list[i].index);
            }
        }

        // The frame shared by the file functions here. Create takes the resource itself in place
        // of a type and version, and the callback gets the stream only once Create has succeeded.
        // The callback returns nothing, so a failed write can show only in the result of Close.
        template <typename Resource, typename Write>
        bool WriteFile(const System::Filename& file, const Resource& resource, Write write)
        {
            CompiledFile compiled;
            if (!compiled.Create(file, resource))
                return false;
            write(compiled.GetStream());
            return compiled.Close();
        }
    }

    void WriteVertexLayoutData(IO::Stream& stream, const Video::VertexLayout& layout)
    {
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, layout.GetElementCount());
        // Elements are written in the layout's own order, each with its stream and offset as they
        // stand; nothing is sorted or recomputed.
        for (int32_t i = 0; i < layout.GetElementCount(); ++i)
        {
            const Video::VertexLayout::Element& element = layout.GetElement(i);
            WriteString(serializer, element.name);
            WriteInt(serializer, element.stream);
            WriteInt(serializer, element.offset);
            WriteUnsigned(serializer, element.usage);
            WriteInt(serializer, element.usageIndex);
            WriteUnsigned(serializer, element.format);
        }
        WriteBytes(serializer, layout.GetExtraBytes());
    }

    // The part common to vertex and pixel programs. The bindings come from the program object, the
    // compiled code from the caller, and the two are not compared with each other.
    void WriteShaderProgramData(IO::Stream& stream, const Video::ShaderProgram& program,
                                const CompiledPrograms& compiled)
    {
        IO::Serializer serializer(stream, 0);
        WriteBindings(serializer, program.GetConstants());
        WriteBindings(serializer, program.GetTextures());
        for (int32_t index = 0; index < Video::ShaderProgram::InterfaceCount; ++index)
        {
            // Each interface gets its own serializer and its own count, even when it has no
            // variants; as the interface index is not stored, position alone tells them apart. Two
            // variants of 100 and 60 bytes are written as 2, 100, the 100 bytes, 60, the 60 bytes.
            IO::Serializer block(stream, 0);
            const CompiledVariants& variants = compiled.interfaces[index];
            WriteInt(block, variants.GetCount());
            for (int32_t i = 0; i < variants.GetCount(); ++i)
                WriteBytes(block, variants[i]);
        }
    }

    void WriteVertexProgramData(IO::Stream& stream, const Video::VertexProgram& program)
    {
        IO::Serializer serializer(stream, 0);
        // The input is stored as a reference by path; its own contents are not written here.
        WriteResource(serializer, program.GetInput().Get());
        WriteVariables(serializer, program.GetVariables());
        WriteInt(serializer, program.GetStructures().GetCount());
        for (int32_t i = 0; i < program.GetStructures().GetCount(); ++i)
        {
            // In a structure the members come before the name, the reverse of what one might
            // expect from the lists above.
            WriteVariables(serializer, program.GetStructures()[i].members);
            WriteString(serializer, program.GetStructures()[i].name);
        }
        // The number of lists is fixed by the constant and not written, while each list carries
        // its own count. Changing the constant would change the file layout. The pixel program's
        // lists work the same way.
        for (int32_t list = 0; list < Video::VertexProgram::StringListCount; ++list)
            WriteStrings(serializer, program.GetStringList(list));
        WriteBool(serializer, program.IsInstanced());
    }

    // Unlike the vertex program, the string lists come directly after the input, and the counted
    // entries end the block.
    void WritePixelProgramData(IO::Stream& stream, const Video::PixelProgram& program)
    {
        IO::Serializer serializer(stream, 0);
        WriteResource(serializer, program.GetInput().Get());
        for (int32_t list = 0; list < Video::PixelProgram::StringListCount; ++list)
            WriteStrings(serializer, program.GetStringList(list));
        WriteInt(serializer, program.GetEntries().GetCount());
        for (int32_t i = 0; i < program.GetEntries().GetCount(); ++i)
        {
            const Video::PixelProgram::Entry& entry = program.GetEntries()[i];
            WriteString(serializer, entry.name);
            WriteInt(serializer, entry.value);
            WriteBool(serializer, entry.first);
            WriteBool(serializer, entry.second);
            WriteBool(serializer, entry.third);
        }
    }

    // Reads the state's members directly and writes them in three groups: blending, then depth and
    // stencil, then rasterizing. Values of switched-off features are written too, so the block has
    // the same fields whatever is enabled.
    void WriteRenderStateData(IO::Stream& stream, const Video::RenderState& state)
    {
        IO::Serializer serializer(stream, 0);
        WriteBool(serializer, state._blendEnabled);
        WriteInt(serializer, state._blendSource);
        WriteInt(serializer, state._blendDestination);
        WriteInt(serializer, state._blendOperation);
        WriteInt(serializer, state._colorWriteMask);

        WriteBool(serializer, state._depthTest);
        WriteBool(serializer, state._depthWrite);
        WriteInt(serializer, state._depthCompare);
        WriteFloat(serializer, state._depthBias);
        WriteFloat(serializer, state._slopeScaledDepthBias);

        WriteBool(serializer, state._stencilEnabled);
        WriteBool(serializer, state._stencilTwoSided);
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilCompare));
        // The reference is stored as a single byte while the stencil values around it take 32
        // bits. Passing it through WriteInt or WriteUnsigned would move everything after it.
        uint8_t reference = state._stencilReference;
        serializer.Serialize(reference);
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilFrontFail));
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilFrontDepthFail));
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilFrontPass));
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilBackFail));
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilBackDepthFail));
        WriteUnsigned(serializer, static_cast<uint32_t>(state._stencilBackPass));

        WriteInt(serializer, state._cullMode);
        WriteInt(serializer, state._fillMode);
        WriteBool(serializer, state._scissorTest);
    }

    void WriteReflectionPlaneData(IO::Stream& stream, const ReflectionPlane& plane)
    {
        IO::Serializer serializer(stream, 0);
        // The plane is const, so its values are copied one by one before being serialized. Their
        // number is fixed by the constant and is not written.
        ReflectionPlane values;
        for (int32_t i = 0; i < Graphics::ReflectionImageBuffer::PlaneValueCount; ++i)
            values[i] = plane[i];
        serializer.Serialize(Graphics::ReflectionImageBuffer::PlaneValueCount, values);
    }

    // The levels may be null. They are passed separately from the image, and their number and
    // sizes are not checked against its width, height or format.
    void WriteImageBufferData(IO::Stream& stream, const Video::ImageBuffer& image, const Video::ImageLevels* levels)
    {
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, image._width);
        WriteInt(serializer, image._height);
        WriteInt(serializer, image._imageType);
        WriteInt(serializer, image._usage);
        WriteInt(serializer, image._format);
        WriteUnsigned(serializer, image._flags);
        WriteInt(serializer, image._addressU);
        WriteInt(serializer, image._addressV);
        WriteInt(serializer, image._addressW);
        WriteInt(serializer, image._filter);
        WriteString(serializer, image.GetText());
        // A generated or rendered image ends here: not even a level count is written, and levels
        // that were passed in are ignored.
        if (image.IsGenerated() || image.IsRendered())
            return;
        // For other images a null list is stored as a count of 0, which also keeps the loop from
        // touching the pointer.
        int32_t count = levels != nullptr ? levels->GetCount() : 0;
        WriteInt(serializer, count);
        for (int32_t i = 0; i < count; ++i)
            WriteBytes(serializer, (*levels)[i]);
    }

    bool WriteVertexLayout(const System::Filename& file, const Video::VertexLayout& layout)
    {
        // The callbacks capture by reference; this holds because WriteFile runs them before it
        // returns and does not keep them.
        return WriteFile(file, layout, [&](IO::Stream& stream) { WriteVertexLayoutData(stream, layout); });
    }

    bool WriteVertexProgram(const System::Filename& file, const Video::VertexProgram& program,
                            const CompiledPrograms& compiled)
    {
        // The shader program part must come before the vertex part, since it is the base that both
        // program types share. The header is taken from the program object, so it is the Create
        // call that sets the file's type.
        return WriteFile(file, program, [&](IO::Stream& stream) {
            WriteShaderProgramData(stream, program, compiled);
            WriteVertexProgramData(stream, program);
        });
    }

    bool WritePixelProgram(const System::Filename& file, const Video::PixelProgram& program,
                           const CompiledPrograms& compiled)
    {
        // The same base part as for a vertex program, followed by the pixel part.
        return WriteFile(file, program, [&](IO::Stream& stream) {
            WriteShaderProgramData(stream, program, compiled);
            WritePixelProgramData(stream, program);
        });
    }

    bool WriteRenderState(const System::Filename& file, const Video::RenderState& state)
    {
        return WriteFile(file, state, [&](IO::Stream& stream) { WriteRenderStateData(stream, state); });
    }

    // Pass null for levels when there are none to store; the image itself decides whether a count
    // is written.
    bool WriteImageBuffer(const System::Filename& file, const Video::ImageBuffer& image,
                          const Video::ImageLevels* levels)
    {
        return WriteFile(file, image, [&](IO::Stream& stream) { WriteImageBufferData(stream, image, levels); });
    }

    bool WriteReflectionImageBuffer(const System::Filename& file, const Graphics::ReflectionImageBuffer& image,
                                    const ReflectionPlane& plane)
    {
        // The plane follows directly after the image block. No levels are passed, so an image that
        // is neither generated nor rendered would put a level count of 0 between the two.
        return WriteFile(file, image, [&](IO::Stream& stream) {
            WriteImageBufferData(stream, image, nullptr);
            WriteReflectionPlaneData(stream, plane);
        });
    }
}
