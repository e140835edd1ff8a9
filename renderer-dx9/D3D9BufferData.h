#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The companions of the engine's vertex and index buffers. Static buffers live in the managed pool and survive
    // device resets; dynamic ones are write-only in the default pool and are dropped and made again around a reset.
    //
    // Lock reserves the next part of the buffer as a ring: while a reservation fits behind the previous ones it is
    // locked without overwriting what the GPU may still read; the first one that does not fit starts over at 0 with
    // a discard. Reservations start 16-byte aligned in vertex buffers and 2-byte aligned in index buffers.
    class D3D9VertexBufferData : public VertexBufferData
    {
    public:
        static constexpr int32_t ReservationAlignment = 16;

        explicit D3D9VertexBufferData(VertexBuffer* owner);
        ~D3D9VertexBufferData() override;
        D3D9VertexBufferData(const D3D9VertexBufferData&) = delete;
        D3D9VertexBufferData& operator=(const D3D9VertexBufferData&) = delete;

        // Records the size and flag in the owner and makes the buffer (none for 0 bytes); false when the buffer
        // cannot be made or the data cannot be copied in.
        bool Create(int32_t bytes, bool dynamic, void* data) override;
        bool Set(int32_t bytes, int32_t byteOffset, void* data) override;
        void* Lock(int32_t bytes, int32_t& byteOffset) override;
        void Unlock() override;
        void Bind(int32_t stream, uint32_t byteOffset, uint32_t stride) override;
        void Serialize(IO::Serializer& serializer) override;

        IDirect3DVertexBuffer9* GetBuffer() const { return _buffer; }
        int32_t GetRingOffset() const { return _ringOffset; }

    private:
        IDirect3DVertexBuffer9* _buffer;  // owned
        int32_t _ringOffset;
    };

    // Holds 16-bit indices.
    class D3D9IndexBufferData : public IndexBufferData
    {
    public:
        static constexpr int32_t ReservationAlignment = 2;

        explicit D3D9IndexBufferData(IndexBuffer* owner);
        ~D3D9IndexBufferData() override;
        D3D9IndexBufferData(const D3D9IndexBufferData&) = delete;
        D3D9IndexBufferData& operator=(const D3D9IndexBufferData&) = delete;

        bool Create(int32_t bytes, bool dynamic, void* data) override;
        bool Set(int32_t bytes, int32_t byteOffset, void* data) override;
        void* Lock(int32_t bytes, int32_t& byteOffset) override;
        void Unlock() override;
        void Bind() override;
        void Serialize(IO::Serializer& serializer) override;

        IDirect3DIndexBuffer9* GetBuffer() const { return _buffer; }
        int32_t GetRingOffset() const { return _ringOffset; }

    private:
        IDirect3DIndexBuffer9* _buffer;  // owned
        int32_t _ringOffset;
    };
}
