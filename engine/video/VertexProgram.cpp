/*
 * Stores, loads, binds and compares vertex programs. Loading runs from the base class's block to
 * this class's own, and only then to PlatformCreate, so the companion starts with both the
 * compiled code and the input layout in place. Serialize functions serve reading and writing
 * alike, which makes their call order the stored format. The variable and structure descriptions
 * loaded here are what operator== compares.
 */
#include "video/VertexProgram.h"

#include "io/Serializer.h"
#include "video/Companion.h"
#include "video/StoredList.h"
#include "video/VideoData.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE(VertexProgram, ShaderProgram);

    namespace
    {
        // Fewest stored bytes: a variable (two empty strings' counts and two 32-bit values), a structure (member
        // count and an empty name's count), a string (its count).
        constexpr uint32_t VariableStoredSize = 4 + 4 + 4 + 4;
        // The smallest structure has no members and no name: 4 + 4 = 8 bytes. One member with
        // empty strings brings it to 4 + 16 + 4 = 24.
        constexpr uint32_t StructureStoredSize = 4 + 4;
        constexpr uint32_t VertexStringStoredSize = 4;
    }

    void VertexProgram::Variable::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(type);
        serializer.Serialize(name);
        serializer.Serialize(semantic);
        serializer.Serialize(index);
    }

    bool VertexProgram::Variable::operator==(const Variable& other) const
    {
        return type == other.type && name == other.name && semantic == other.semantic && index == other.index;
    }

    // The members go before the name, the reverse of the order a reader might expect; swapping
    // them would break stored programs.
    void VertexProgram::Structure::Serialize(IO::Serializer& serializer)
    {
        SerializeList(serializer, members, VariableStoredSize);
        serializer.Serialize(name);
    }

    VertexProgram::VertexProgram() : _instanced(false), _data(nullptr) { PlatformConstruct(); }

    VertexProgram::~VertexProgram() { PlatformDestruct(); }

    bool VertexProgram::Compile(const System::Filename&) { return true; }

    bool VertexProgram::Serialize(IO::Stream& stream)
    {
        // The base block precedes this one in the stream, so it has to be read whole first; after
        // a failure the position of the next block is unknown.
        if (!ShaderProgram::Serialize(stream))
            return false;
        bool read = false;
        {
            IO::Serializer serializer(stream, 0);
            _input.Serialize(serializer);
            SerializeList(serializer, _variables, VariableStoredSize);
            SerializeList(serializer, _structures, StructureStoredSize);
            // The number of lists is not stored, only each list's own count. Changing
            // StringListCount therefore changes the format, and the instanced flag after the lists
            // would be read from the wrong place.
            for (int32_t list = 0; list < StringListCount; ++list)
                SerializeList(serializer, _stringLists[list], VertexStringStoredSize);
            serializer.Serialize(_instanced);
            if (serializer.HasFailed())
                return false;
            // Taken while the serializer still exists. Its scope ends before PlatformCreate, so
            // the block is closed before the companion is called.
            read = serializer.GetDirection() == IO::Stream::DirectionRead;
        }
        if (read)
            PlatformCreate();
        return true;
    }

    void VertexProgram::Bind(int32_t shaderDetail) { ForwardToCompanion(_data, &VertexProgramData::Bind, shaderDetail); }

    void VertexProgram::Configure(Object::ExternalPtr<VertexLayout> layout, System::String name)
    {
        _input = layout;
        // Both lists grow before index 0 is touched, so the entries written below exist even in a
        // program that had none.
        _structures.Add(Structure());
        _variables.Add(Variable());
        _structures[0].name = name;
        Variable& position = _variables[0];
        position.type = System::String(L"float4");
        position.name = System::String(L"position");
        position.semantic = 0;
        position.index = 0;
    }

    bool VertexProgram::operator==(const VertexProgram& other) const
    {
        if (this == &other)
            return true;
        // Equal counts are needed before the loops, which use one index for both programs. Order
        // counts as well: the same variables listed differently make the programs unequal. The
        // input layout, the instanced flag and the string lists are not compared.
        if (_variables.GetCount() != other._variables.GetCount() ||
            _structures.GetCount() != other._structures.GetCount())
            return false;
        for (int32_t i = 0; i < _variables.GetCount(); ++i)
        {
            if (_variables[i] != other._variables[i])
                return false;
        }
        for (int32_t i = 0; i < _structures.GetCount(); ++i)
        {
            // Only the members are taken from each structure, so two structures that differ just
            // in name still match.
            const Collection::Array<Variable>& a = _structures[i].members;
            const Collection::Array<Variable>& b = other._structures[i].members;
            if (a.GetCount() != b.GetCount())
                return false;
            for (int32_t k = 0; k < a.GetCount(); ++k)
            {
                if (a[k] != b[k])
                    return false;
            }
        }
        return true;
    }
}
