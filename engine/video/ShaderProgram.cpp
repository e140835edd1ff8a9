/*
 * Reads and writes what shader programs have in common: the constant and texture bindings, and on
 * reading also the compiled variants for the renderer interface in use. Serialize handles the two
 * lists first and calls PlatformSerialize only while the block is still intact, since the nested
 * blocks start where the lists end.
 */
#include "video/ShaderProgram.h"

#include "io/Serializer.h"
#include "video/Device.h"
#include "video/StoredList.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(ShaderProgram, Object::External);

    namespace
    {
        // A binding's fewest stored bytes: an empty name's count and the destination.
        constexpr uint32_t BindingStoredSize = 4 + 4;
        // A compiled variant's fewest stored bytes: its byte count.
        constexpr uint32_t VariantStoredSize = 4;
    }

    void ShaderProgram::Binding::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(destination);
    }

    ShaderProgram::ShaderProgram() {}

    ShaderProgram::~ShaderProgram() {}

    bool ShaderProgram::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        SerializeList(serializer, _constants, BindingStoredSize);
        SerializeList(serializer, _textures, BindingStoredSize);
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed())
            PlatformSerialize(serializer);
        return !serializer.HasFailed();
    }

    void ShaderProgram::PlatformSerialize(IO::Serializer& serializer)
    {
        if (serializer.GetDirection() != IO::Stream::DirectionRead)
            return;
        Device* device = Device::Get();
        // An index of -1 matches no pass of the loop, so without a device every nested block is
        // skipped and _compiledBlocks stays empty.
        int32_t current = device != nullptr ? device->GetInterfaceIndex() : -1;
        _compiledBlocks.Clear();
        // With current at 1, the first pass opens and closes block 0 unread, which brings the
        // stream to block 1, and the second pass reads the list.
        for (int32_t index = 0; index < InterfaceCount && !serializer.HasFailed(); ++index)
        {
            // Closing the nested block passes over whatever was not read in it.
            IO::Serializer block(serializer.GetStream(), 0);
            if (index == current && !block.HasFailed())
                SerializeList(block, _compiledBlocks, VariantStoredSize);
        }
        // A failure in a later block also discards variants that were already read, so a failed
        // load leaves none behind.
        if (serializer.HasFailed())
            _compiledBlocks.Clear();
    }
}
