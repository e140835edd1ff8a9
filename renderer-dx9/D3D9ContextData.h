#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The per-context half of the engine's drawing context: begins, ends and presents frames, clears, applies the
    // targets, viewport, scissor and matrices that the context keeps, and issues every draw, including dynamic
    // geometry written straight into ring reservations of the context's dynamic buffers. It reads and writes the
    // context's fields directly.
    class D3D9ContextData : public ContextData
    {
    public:
        explicit D3D9ContextData(Context* owner);
        ~D3D9ContextData() override;
        D3D9ContextData(const D3D9ContextData&) = delete;
        D3D9ContextData& operator=(const D3D9ContextData&) = delete;

        // Zeroes the frame statistics and fetches the device. A device that needs a reset, or changed video
        // settings, are dealt with here and the frame is skipped (false); so is a lost device.
        bool BeginCommands() override;
        void EndCommands() override;
        // Presents; a device that needs a reset is reset.
        void Finish() override;
        void Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil) override;
        void BindRenderTarget() override;
        void BindViewport() override;
        void BindScissor() override;
        void BindTransforms() override;
        void BindTextureNone(int32_t sampler) override;
        void BindIndexNone() override;
        void BindVertexNone(int32_t stream) override;
        void DrawIndexed(PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                         int32_t indexCount, int32_t instanceCount) override;
        // Instances are replicated on the CPU: one at a time.
        int32_t GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) override;
        bool BeginVertices(int32_t vertexCount, int32_t vertexStride) override;
        void EndVertices(PrimitiveType type) override;
        bool BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) override;
        void EndIndexedVertices(PrimitiveType type) override;
        // Reserves room for every instance; the caller writes the first one, which End copies for the others
        // (indices offset by the vertex count per copy, the float at byte 12 of each copied vertex set to the copy's
        // instance number). False when a buffer cannot hold all instances or their vertices cannot all be reached
        // with 16-bit indices.
        bool BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                           int32_t instanceCount) override;
        void EndInstancedIndexedVertices(PrimitiveType type) override;

        IDirect3DDevice9* GetDevice() const { return _device; }

    private:
        IDirect3DDevice9* _device;  // not owned; fetched at every BeginCommands
    };
}
