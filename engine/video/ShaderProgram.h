#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"
#include "video/VideoData.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    // What vertex and pixel programs share: the samplers and material constants the program reads, and the
    // compiled shader variants of the renderer interface in use, one per shader-detail level.
    //
    // Stored form (binary streams only), one serializer block of version 0, written before the program's own block:
    //   i32 constant count, per constant {string name, i32 destination};
    //   i32 texture count, per texture {string name, i32 destination};
    //   in a compiled file, two nested blocks of version 0, one per renderer interface (interface 0, then 1), each
    //   {i32 variant count, per variant {i32 byte count, the compiled shader}}.
    // Reading keeps the nested block of the device's current interface in _compiledBlocks and passes over the other
    // whatever it holds (both without a current interface). Writing writes neither nested block: the resource
    // writer of the tools appends them.
    //
    // The compiled blocks are the plug-in's to read (see video/VideoData.h).
    class QUENDLE_API ShaderProgram : public Object::External
    {
        REFLECTED_TYPE(ShaderProgram);
        friend class VideoSourceAccess;

    public:
        // Renderer interfaces a compiled file carries blocks for.
        static constexpr int32_t InterfaceCount = RendererInterfaceCount;

        struct QUENDLE_API Binding
        {
            System::String name;
            int32_t destination = 0;  // sampler, or material constant register

            void Serialize(IO::Serializer& serializer);
        };

        ShaderProgram();
        ShaderProgram(const ShaderProgram&) = delete;
        ShaderProgram& operator=(const ShaderProgram&) = delete;
        ~ShaderProgram() override;

        // Reads or writes the shared block. False when the stream is not binary or the block (with the nested
        // interface blocks when reading) could not be read whole.
        bool Serialize(IO::Stream& stream) override;
        virtual External* Construct() = 0;

        int32_t GetTextureCount() const { return _textures.GetCount(); }
        System::String GetTextureName(int32_t index) const { return _textures[index].name; }
        int32_t GetTextureDest(int32_t index) const { return _textures[index].destination; }
        int32_t GetConstantCount() const { return _constants.GetCount(); }
        System::String GetConstantName(int32_t index) const { return _constants[index].name; }
        int32_t GetConstantDest(int32_t index) const { return _constants[index].destination; }
        const Collection::Array<Binding>& GetTextures() const { return _textures; }
        const Collection::Array<Binding>& GetConstants() const { return _constants; }

        // Reading only: the two nested interface blocks, at the stream's position inside the shared block. Fails
        // the serializer when a block's frame is damaged or the kept block cannot be read whole.
        void PlatformSerialize(IO::Serializer& serializer);

    private:
        Collection::Array<Binding> _textures;
        Collection::Array<Binding> _constants;

    public:
        Collection::Array<Collection::Array<unsigned char>> _compiledBlocks;  // variants of the current interface
    };
}
