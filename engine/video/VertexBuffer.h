#pragma once

#include "system/Api.h"
#include "video/VideoData.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Video
{
    // The engine's handle on a buffer of vertices in device memory. Every operation goes to the plug-in's companion;
    // without one (no device, or released around a reset) creating, setting and locking fail and the rest does
    // nothing. Every live buffer is linked into one global ring, so that the device can drop and rebuild the
    // companions of dynamic buffers around a reset; the ring is only touched under the device lock.
    //
    // Static buffers are created once with their data or read through Serialize; dynamic buffers are written with
    // Lock/Unlock, each lock reserving the next part of the buffer as a ring. Code outside the video layer that
    // writes a shared dynamic buffer holds the device lock around the write.
    //
    // Stored form (written and read by the companion): bool dynamic, int32 size in bytes, then the size bytes when
    // the size is positive.
    class QUENDLE_API VertexBuffer
    {
        template <typename> friend struct DeviceBuffer;
        template <typename> friend struct DeviceRing;
        friend class VideoTestAccess;

    public:
        // Size 0, static, with a new companion; joins the ring.
        VertexBuffer();
        // A buffer of its own: a new companion holding the source's size, flag and contents (a dynamic source's
        // contents are not copied: they only live until the next reset). Joins the ring.
        VertexBuffer(const VertexBuffer& source);
        // Replaces this buffer's companion and contents by a copy of the source's; the ring place is kept.
        VertexBuffer& operator=(const VertexBuffer& source);
        // Deletes the companion and leaves the ring.
        ~VertexBuffer();

        int32_t GetSize() const { return _size; }
        bool IsDynamic() const { return _dynamic; }
        VertexBufferData* GetData() const { return _data; }

        // Device memory of bytes (none for 0, which succeeds), filled from data when given.
        bool Create(int32_t bytes, bool dynamic, void* data);
        // Copies bytes of data to the byte offset; 0 bytes succeeds at once.
        bool Set(int32_t bytes, int32_t byteOffset, void* data);
        // Reserves bytes for writing: the write pointer, and the reservation's byte offset through byteOffset;
        // null when nothing can be reserved.
        void* Lock(int32_t bytes, int32_t& byteOffset);
        void Unlock();
        void Bind(int32_t stream, uint32_t byteOffset, uint32_t stride);
        // Writes or reads the stored form; reading creates the buffer.
        void Serialize(IO::Serializer& serializer);

        // Under the device lock: every dynamic buffer drops its companion / gets a new one of the same size, empty.
        static void ReleaseDynamic();
        static void RecreateDynamic();

        // The ring: a new buffer joins at its end.
        VertexBuffer* GetNext() const { return _next; }
        VertexBuffer* GetPrevious() const { return _previous; }

        // Plug-in fields (see video/VideoData.h), written by the companion's Create.
        int32_t _size;
        bool _dynamic;

        // A companion made through the device and the ring joined / the companion deleted and the ring left (nothing
        // when not in it). The owner of a buffer that outlives a device reset gives up its device object before it
        // and takes a new one after it.
        void PlatformConstruct();
        void PlatformDestruct();

    private:

        VertexBufferData* _data;
        VertexBuffer* _next;
        VertexBuffer* _previous;

        // One member of the ring of live buffers, or null.
        static VertexBuffer* _firstBuffer;
    };
}
