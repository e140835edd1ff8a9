#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "video/DeviceResource.h"
#include "video/ShaderProgram.h"
#include "video/VertexProgram.h"

#include <cstdint>

namespace Video
{
    class PixelProgramData;

    // A compiled pixel shader with the vertex program whose output it reads. The string lists and entries are
    // source-level descriptions carried with the program; nothing reads them at run time.
    //
    // Stored form: the shader program block, then one serializer block of version 0:
    //   the input vertex program as a resource pointer; three string lists (i32 count, the strings); i32 entry
    //   count, per entry {string name, i32 value, bool, bool, bool}.
    // Reading then has the companion build the shader variants.
    class QUENDLE_API PixelProgram : public DeviceResource<PixelProgram, ShaderProgram, PixelProgramData>
    {
        REFLECTED_TYPE(PixelProgram);
        friend DeviceResource;
        friend class VideoSourceAccess;

    public:
        static constexpr int32_t FileVersion = 5;
        static constexpr int32_t StringListCount = 3;

        struct QUENDLE_API Entry
        {
            System::String name;
            int32_t value = 0;
            bool first = true;
            bool second = false;
            bool third = false;

            void Serialize(IO::Serializer& serializer);
        };

        PixelProgram();
        ~PixelProgram() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Compile(const System::Filename& source) override;
        // The shader program block, then this class's; reading has the companion build the variants. False when the
        // stream is not binary or either block could not be read whole (the companion is then not called).
        bool Serialize(IO::Stream& stream) override;

        // The companion's Bind: the variant of that shader detail, variant 0 when the level has none; nothing
        // without a companion.
        void Bind(int32_t shaderDetail);

        Object::ExternalPtr<VertexProgram> GetInput() const { return _input; }
        const Collection::Array<System::String>& GetStringList(int32_t list) const { return _stringLists[list]; }
        const Collection::Array<Entry>& GetEntries() const { return _entries; }

    private:
        Object::ExternalPtr<VertexProgram> _input;
        Collection::Array<System::String> _stringLists[StringListCount];
        Collection::Array<Entry> _entries;
        PixelProgramData* _data;  // owned
    };
}
