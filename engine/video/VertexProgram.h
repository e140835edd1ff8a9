#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "video/DeviceResource.h"
#include "video/ShaderProgram.h"
#include "video/VertexLayout.h"

#include <cstdint>

namespace Video
{
    class VertexProgramData;

    // A compiled vertex shader with its input layout. Variables, structures and the string lists are source-level
    // descriptions carried with the program; only operator== and Configure use them at run time.
    //
    // Stored form: the shader program block, then one serializer block of version 0:
    //   the input layout as a resource pointer; i32 variable count, per variable {string type, string name, u32,
    //   i32}; i32 structure count, per structure {i32 member count, the members as variables, string name}; two
    //   string lists (i32 count, the strings); bool instanced.
    // Reading then has the companion build the shader variants.
    class QUENDLE_API VertexProgram : public DeviceResource<VertexProgram, ShaderProgram, VertexProgramData>
    {
        REFLECTED_TYPE(VertexProgram);
        friend DeviceResource;
        friend class VideoSourceAccess;

    public:
        static constexpr int32_t FileVersion = 5;
        static constexpr int32_t StringListCount = 2;

        struct QUENDLE_API Variable
        {
            System::String type;
            System::String name;
            uint32_t semantic = 0;
            int32_t index = 0;

            void Serialize(IO::Serializer& serializer);
            bool operator==(const Variable& other) const;
            bool operator!=(const Variable& other) const { return !(*this == other); }
        };

        struct QUENDLE_API Structure
        {
            Collection::Array<Variable> members;
            System::String name;

            void Serialize(IO::Serializer& serializer);
        };

        VertexProgram();
        ~VertexProgram() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Compile(const System::Filename& source) override;
        // The shader program block, then this class's; reading has the companion build the variants. False when the
        // stream is not binary or either block could not be read whole (the companion is then not called).
        bool Serialize(IO::Stream& stream) override;

        // The companion's Bind: the variant of that shader detail, variant 0 when the level has none; nothing
        // without a companion.
        void Bind(int32_t shaderDetail);

        Object::ExternalPtr<VertexLayout> GetInput() const { return _input; }
        bool IsInstanced() const { return _instanced; }
        const Collection::Array<Variable>& GetVariables() const { return _variables; }
        const Collection::Array<Structure>& GetStructures() const { return _structures; }
        const Collection::Array<System::String>& GetStringList(int32_t list) const { return _stringLists[list]; }

        // Sets the input; appends a structure and a variable, names the first structure and makes the first
        // variable {"float4", "position", 0, 0}.
        void Configure(Object::ExternalPtr<VertexLayout> layout, System::String name);

        // The same object, or equal variable lists and equal structure lists (every variable's type, name and both
        // integers; every structure's members; structure names take no part).
        bool operator==(const VertexProgram& other) const;
        bool operator!=(const VertexProgram& other) const { return !(*this == other); }

    private:
        bool _instanced;
        Object::ExternalPtr<VertexLayout> _input;
        Collection::Array<Variable> _variables;
        Collection::Array<Structure> _structures;
        Collection::Array<System::String> _stringLists[StringListCount];
        VertexProgramData* _data;  // owned
    };
}
