#pragma once

// Private to the video layer. What vertex and index buffers share: the companion made through the device, the ring
// of live buffers, deep copies, the stored form of a buffer without a companion, and the release and recreation of
// dynamic buffers around a device reset. Used only by the two buffer classes' sources, which make it a friend.

#include "collection/Array.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "video/Companion.h"
#include "video/Device.h"
#include "video/private/DeviceRing.h"

#include <climits>
#include <type_traits>

namespace Video
{
    template <typename Buffer>
    struct DeviceBuffer
    {
        typedef DeviceRing<Buffer> Ring;
        typedef std::remove_pointer_t<decltype(Buffer::_data)> Data;

        // A new companion from the device (none without one), replacing any old one.
        static void Remake(Buffer& buffer)
        {
            delete buffer._data;
            buffer._data = NewCompanion(Device::Get(), &buffer);
        }

        // Makes the companion, then joins the ring.
        static void Construct(Buffer& buffer)
        {
            Remake(buffer);
            Ring::Join(Buffer::_firstBuffer, buffer);
        }

        // Deletes the companion, then leaves the ring.
        static void Destruct(Buffer& buffer)
        {
            delete buffer._data;
            buffer._data = nullptr;
            Ring::Leave(Buffer::_firstBuffer, buffer);
        }

        // Gives the buffer the source's size and kind in device memory of its own. A dynamic buffer's contents are
        // rewritten every frame; a static one is copied through its stored form.
        static void CopyContents(Buffer& buffer, const Buffer& source)
        {
            buffer._size = source._size;
            buffer._dynamic = source._dynamic;
            if (buffer._data == nullptr || source._size <= 0)
                return;

            if (!source._dynamic && source._data != nullptr && source._size <= INT_MAX - 64)
            {
                IO::MemoryStream written;
                if (written.Create(source._size + 64))
                {
                    bool stored = false;
                    {
                        IO::Serializer serializer(written, 0);
                        source._data->Serialize(serializer);
                        stored = !serializer.HasFailed();
                    }
                    if (stored)
                    {
                        IO::MemoryStream read;
                        read.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
                        IO::Serializer serializer(read, 0);
                        buffer._data->Serialize(serializer);
                        return;
                    }
                }
            }
            buffer._data->Create(source._size, source._dynamic, nullptr);
        }

        static void Assign(Buffer& buffer, const Buffer& source)
        {
            if (&source == &buffer)
                return;
            Remake(buffer);
            buffer._size = 0;
            buffer._dynamic = false;
            CopyContents(buffer, source);
        }

        // The stored form through the companion. Without one there is no device memory: an empty buffer is
        // written, and a stored buffer is read past so that what follows it stays in step.
        static void Serialize(Buffer& buffer, IO::Serializer& serializer)
        {
            if (buffer._data != nullptr)
            {
                buffer._data->Serialize(serializer);
                return;
            }
            bool dynamic = buffer._dynamic;
            int32_t size = 0;
            serializer.Serialize(dynamic);
            if (!serializer.SerializeCount(size, 1, 1) || size == 0 ||
                serializer.GetDirection() != IO::Stream::DirectionRead)
                return;
            Collection::Array<uint8_t> skipped;
            skipped.SetCount(size);
            serializer.SerializeBytes(size, skipped.GetData());
        }

        // Drops the companion of every dynamic buffer in the ring (their device memory goes with it).
        static void ReleaseDynamic()
        {
            Ring::ForEach(Buffer::_firstBuffer, [](Buffer& buffer) {
                if (buffer._dynamic)
                {
                    delete buffer._data;
                    buffer._data = nullptr;
                }
            });
        }

        // Gives every dynamic buffer a new, empty companion of its old size.
        static void RecreateDynamic()
        {
            if (Device::Get() == nullptr)
                return;
            Ring::ForEach(Buffer::_firstBuffer, [](Buffer& buffer) {
                if (buffer._dynamic)
                {
                    Remake(buffer);
                    ForwardToCompanion(buffer._data, false, &Data::Create, buffer._size, true, nullptr);
                }
            });
        }
    };
}
