/*
 * Carries out an engine context's frame on the Direct3D 9 device: BeginCommands checks the device
 * and opens the scene, the draw methods fill and submit buffers, EndCommands closes the scene and
 * Finish presents it. The pending state lives in the owning Context as dirty flags, which Clear
 * applies in part and BindResources is called for before each draw. Dynamic geometry comes in
 * Begin and End pairs: Begin reserves ring space and leaves the write cursors in the context, the
 * caller writes, and End unlocks, binds and draws. The device pointer is fetched in BeginCommands
 * and mostly used without a check, so that call has to come first and succeed.
 */
#include "D3D9ContextData.h"
#include "D3D9DeviceData.h"
#include "D3D9ImageBufferData.h"

#include "video/ConstantBuffer.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <cstring>

namespace Video
{
    namespace
    {
        constexpr int32_t MatrixBytes = 64;
        // The float of a replicated vertex that tells which instance it belongs to.
        constexpr int32_t InstanceFloatOffset = 12;

        // Gives null for a missing image or one without a companion. As a depth surface, null
        // means drawing without a depth buffer.
        IDirect3DSurface9* GetSurface(const ImageBuffer* image)
        {
            if (image == nullptr || image->GetData() == nullptr)
                return nullptr;
            return static_cast<const D3D9ImageBufferData*>(image->GetData())->GetSurface();
        }

        // Prefers the context's own device and falls back to the global one; the result is null
        // when neither exists or the device has no companion.
        D3D9DeviceData* GetDeviceData(const Context* context)
        {
            Device* device = context->GetDevice() != nullptr ? context->GetDevice() : Device::Get();
            return device != nullptr ? static_cast<D3D9DeviceData*>(device->GetData()) : nullptr;
        }
    }

    D3D9ContextData::D3D9ContextData(Context* owner) : ContextData(owner), _device(nullptr)
    {
    }

    D3D9ContextData::~D3D9ContextData()
    {
    }

    // Returns true only when a scene was opened, which is the condition for drawing and for
    // EndCommands. The counters are cleared before the first early return, so a skipped frame
    // reports zeros.
    bool D3D9ContextData::BeginCommands()
    {
        Context& context = *_owner;
        context._trianglesSubmitted = 0;
        context._verticesSubmitted = 0;
        context._drawsSubmitted = 0;
        context._objectsSubmitted = 0;

        D3D9DeviceData* deviceData = GetDeviceData(_owner);
        // Kept for the calls that follow in this frame; they do not look the device up again.
        _device = deviceData != nullptr ? deviceData->GetDevice() : nullptr;
        if (_device == nullptr)
            return false;

        const HRESULT state = _device->TestCooperativeLevel();
        // A lost device that has become ready for a reset and a restart asked for by the engine
        // are handled alike. The frame is skipped even if the reset works, so drawing resumes with
        // the next BeginCommands, which tests the device again.
        if (state == D3DERR_DEVICENOTRESET || deviceData->GetOwner()->NeedsRestart())
        {
            deviceData->ResetDevice();
            return false;
        }
        // A device that is still lost cannot be reset yet, so the frame is just skipped and the
        // next one asks again.
        if (state == D3DERR_DEVICELOST || state == D3DERR_DRIVERINTERNALERROR)
            return false;

        const bool began = SUCCEEDED(_device->BeginScene());
        // Each frame starts on the default color and depth buffers, whatever target the previous
        // one ended with.
        context.SetRenderTarget(context.GetDefaultColorBuffer(), context.GetDefaultDepthBuffer());
        return began;
    }

    void D3D9ContextData::EndCommands()
    {
        _device->EndScene();
    }

    // Presents after the scene has been closed. Only a device ready for a reset is dealt with
    // here; one that is still lost is noticed by the cooperative level test of the next
    // BeginCommands.
    void D3D9ContextData::Finish()
    {
        D3D9DeviceData* deviceData = GetDeviceData(_owner);
        if (deviceData == nullptr || _device == nullptr)
            return;
        const HRESULT result = deviceData->PresentFrame();
        if (result == D3DERR_DEVICENOTRESET)
            deviceData->ResetDevice();
    }

    // Direct3D clears the target bound at that moment, limited to its viewport, so pending changes
    // to these have to reach the device first. The other dirty flags are left for BindResources.
    void D3D9ContextData::Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil)
    {
        Context& context = *_owner;
        // The target goes before viewport and scissor, because setting a render target makes
        // Direct3D reset both to the full size of the new target.
        if (context._dirtyFlags & Context::DirtyRenderTarget)
            BindRenderTarget();
        if (context._dirtyFlags & Context::DirtyViewport)
            BindViewport();
        if (context._dirtyFlags & Context::DirtyScissor)
            BindScissor();
        context._dirtyFlags &= ~(Context::DirtyRenderTarget | Context::DirtyViewport | Context::DirtyScissor);

        DWORD clearFlags = 0;
        if (flags & ClearColor)
            clearFlags |= D3DCLEAR_TARGET;
        if (flags & ClearDepth)
            clearFlags |= D3DCLEAR_ZBUFFER;
        if (flags & ClearStencil)
            clearFlags |= D3DCLEAR_STENCIL;
        // Zero rectangles with a null list mean the whole viewport rather than nothing.
        _device->Clear(0, nullptr, clearFlags, color, depth, static_cast<DWORD>(stencil));
    }

    void D3D9ContextData::BindRenderTarget()
    {
        _device->SetRenderTarget(0, GetSurface(_owner->_colorTarget));
        _device->SetDepthStencilSurface(GetSurface(_owner->_depthTarget));
    }

    void D3D9ContextData::BindViewport()
    {
        const Viewport& rectangle = _owner->_viewport;
        // The last two values are the depth range, fixed to the full 0 to 1.
        D3DVIEWPORT9 viewport = {static_cast<DWORD>(rectangle.x), static_cast<DWORD>(rectangle.y),
                                 static_cast<DWORD>(rectangle.width), static_cast<DWORD>(rectangle.height), 0.0f,
                                 1.0f};
        _device->SetViewport(&viewport);
    }

    void D3D9ContextData::BindScissor()
    {
        const Viewport& rectangle = _owner->_scissor;
        // RECT takes edges instead of a size, with right and bottom exclusive: position 10, 20 and
        // size 100 by 50 become 10, 20, 110, 70.
        RECT scissor = {rectangle.x, rectangle.y, rectangle.x + rectangle.width, rectangle.y + rectangle.height};
        _device->SetScissorRect(&scissor);
    }

    // Places the bone matrices at the start of the transform constants and the other transforms
    // right behind them. With 3 bones, the transforms begin at byte 192. Bones are sent on each
    // call that has some, the transforms only when marked dirty.
    void D3D9ContextData::BindTransforms()
    {
        Context& context = *_owner;
        ConstantBuffer* transforms = context.GetTransformConstantBuffer();
        if (transforms == nullptr)
            return;
        if (context._boneCount > 0)
            transforms->Bind(context._bones, 0, context._boneCount * MatrixBytes);
        if (context._dirtyFlags & Context::DirtyTransforms)
            transforms->Bind(context._transforms, context._boneCount * MatrixBytes,
                             context._transformCount * MatrixBytes);
    }

    void D3D9ContextData::BindTextureNone(int32_t sampler)
    {
        _device->SetTexture(static_cast<DWORD>(sampler), nullptr);
    }

    void D3D9ContextData::BindIndexNone()
    {
        _device->SetIndices(nullptr);
    }

    void D3D9ContextData::BindVertexNone(int32_t stream)
    {
        _device->SetStreamSource(static_cast<UINT>(stream), nullptr, 0, 0);
    }

    void D3D9ContextData::DrawIndexed(PrimitiveType, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                                      int32_t indexCount, int32_t instanceCount)
    {
        Context& context = *_owner;
        // Whole triangles per instance are counted first, then multiplied: 36 indices and 4
        // instances give 12 * 4 = 48. The same number is the primitive count of the draw, so one
        // call covers all the instances.
        const int32_t triangles = indexCount / 3 * instanceCount;
        context._trianglesSubmitted += triangles;
        context._verticesSubmitted += vertexCount * instanceCount;
        context._drawsSubmitted += 1;
        context._objectsSubmitted += instanceCount;
        context.BindResources();
        // Bound buffers always hold triangle lists; instances lie one after another in them.
        _device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, baseVertex, 0, static_cast<UINT>(vertexCount * instanceCount),
                                      static_cast<UINT>(startIndex), static_cast<UINT>(triangles));
    }

    int32_t D3D9ContextData::GetMaxDynamicInstances(int32_t, int32_t, int32_t)
    {
        return 1;
    }

    // Reserves space for unindexed vertices and points the cursor at it. EndVertices may follow
    // only after true, since it unlocks and draws without checking.
    bool D3D9ContextData::BeginVertices(int32_t vertexCount, int32_t vertexStride)
    {
        Context& context = *_owner;
        VertexBuffer* vertices = context._dynamicVertexBuffer;
        const int64_t bytes = static_cast<int64_t>(vertexCount) * vertexStride;
        // The product is 64-bit, so large counts cannot wrap around and pass. A request has to be
        // smaller than the buffer; one of exactly its size is refused.
        if (vertices == nullptr || vertexCount <= 0 || vertexStride <= 0 || bytes >= vertices->GetSize())
            return false;
        context._vertexStride = vertexStride;
        context._vertexCount = vertexCount;
        // Lock also writes the reservation's byte offset into the context, where EndVertices picks
        // it up for the stream binding.
        uint8_t* start = static_cast<uint8_t*>(vertices->Lock(static_cast<int32_t>(bytes), context._dynamicVertexOffset));
        context._vertexCursor = start;
        context._vertexStart = start;
        return start != nullptr;
    }

    void D3D9ContextData::EndVertices(PrimitiveType type)
    {
        Context& context = *_owner;
        VertexBuffer* vertices = context._dynamicVertexBuffer;
        const int32_t count = context._vertexCount;
        context._vertexCursor = nullptr;
        // The vertices have to be unlocked before the draw call, as Direct3D does not draw from a
        // locked buffer.
        vertices->Unlock();
        context.SetVertexBuffer(vertices, 0, context._dynamicVertexOffset, context._vertexStride);

        context._trianglesSubmitted += count / 3;
        context._verticesSubmitted += count;
        context._drawsSubmitted += 1;
        context._objectsSubmitted += 1;
        // Has to come after SetVertexBuffer, so that the new buffer and offset reach the device
        // before the draw.
        context.BindResources();

        // The stream offset carries the ring position: the first vertex is always 0.
        switch (type)
        {
        // Direct3D wants primitives, not vertices: 6 vertices make 2 list triangles, 4 fan
        // triangles (each vertex after the second adds one) or 3 lines.
        case PrimitiveTriangleList:
            _device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(count / 3));
            break;
        case PrimitiveTriangleFan:
            _device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, static_cast<UINT>(count - 2));
            break;
        case PrimitiveLineList:
            _device->DrawPrimitive(D3DPT_LINELIST, 0, static_cast<UINT>(count / 2));
            break;
        default:
            break;
        }
    }

    bool D3D9ContextData::BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount)
    {
        // Plain indexed drawing is the case of one instance, for which the End method makes no
        // copies.
        return BeginInstancedIndexedVertices(vertexCount, vertexStride, indexCount, 1);
    }

    void D3D9ContextData::EndIndexedVertices(PrimitiveType type)
    {
        EndInstancedIndexedVertices(type);
    }

    // Reserves room for all the instances, while the caller writes only the first;
    // EndInstancedIndexedVertices fills in the rest. For 4 vertices of 16 bytes, 6 indices and 10
    // instances that is 640 vertex bytes and 120 index bytes. After false no reservation is left
    // locked, and the End method must not be called.
    bool D3D9ContextData::BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                                        int32_t instanceCount)
    {
        Context& context = *_owner;
        VertexBuffer* vertices = context._dynamicVertexBuffer;
        IndexBuffer* indices = context._dynamicIndexBuffer;
        const int64_t vertexBytes = static_cast<int64_t>(vertexCount) * vertexStride * instanceCount;
        const int64_t indexBytes = static_cast<int64_t>(indexCount) * instanceCount * 2;
        if (vertices == nullptr || indices == nullptr || vertexCount <= 0 || vertexStride <= 0 || indexCount <= 0 ||
            instanceCount <= 0 || vertexBytes >= vertices->GetSize() || indexBytes >= indices->GetSize())
            return false;
        // The copies are numbered on from the first one: the last vertex of the last copy must still have a 16-bit
        // index, or the replicated indices would wrap around to the first vertices.
        if (static_cast<int64_t>(vertexCount) * instanceCount > Context::MaxIndexedVertices)
            return false;

        // The End method takes no sizes, so it relies on these values staying unchanged until
        // then.
        context._vertexStride = vertexStride;
        context._vertexCount = vertexCount;
        context._instanceCount = instanceCount;
        uint8_t* vertexStart =
            static_cast<uint8_t*>(vertices->Lock(static_cast<int32_t>(vertexBytes), context._dynamicVertexOffset));
        context._vertexCursor = vertexStart;
        context._vertexStart = vertexStart;
        // Nothing is locked yet at this point, so there is nothing to give back.
        if (vertexStart == nullptr)
            return false;

        context._indexCount = indexCount;
        uint16_t* indexStart =
            static_cast<uint16_t*>(indices->Lock(static_cast<int32_t>(indexBytes), context._dynamicIndexOffset));
        context._indexCursor = indexStart;
        context._indexStart = indexStart;
        if (indexStart == nullptr)
        {
            // The request is never ended: the vertex range goes back now.
            context._vertexCursor = nullptr;
            vertices->Unlock();
            return false;
        }
        return true;
    }

    // Completes the copies, then unlocks, binds and draws them in one call. The copying has to
    // happen before the unlock, while the pointers kept by the Begin method are still valid.
    void D3D9ContextData::EndInstancedIndexedVertices(PrimitiveType type)
    {
        Context& context = *_owner;
        VertexBuffer* vertices = context._dynamicVertexBuffer;
        IndexBuffer* indices = context._dynamicIndexBuffer;
        const int32_t instances = context._instanceCount;
        const int32_t vertexCount = context._vertexCount;
        const int32_t indexCount = context._indexCount;
        const int32_t stride = context._vertexStride;

        if (instances > 1)
        {
            uint16_t* indexStart = context._indexStart;
            for (int32_t instance = 1; instance < instances; ++instance)
            {
                // Moves a copy's indices on to its own vertices: with 4 vertices per instance,
                // instance 2 shifts by 8, so 0, 1, 2 become 8, 9, 10. The limit checked at Begin
                // keeps the sums within 16 bits.
                const uint16_t shift = static_cast<uint16_t>(vertexCount * instance);
                uint16_t* copy = indexStart + static_cast<size_t>(instance) * indexCount;
                for (int32_t j = 0; j < indexCount; ++j)
                    copy[j] = static_cast<uint16_t>(indexStart[j] + shift);
            }
            uint8_t* vertexStart = context._vertexStart;
            const size_t instanceBytes = static_cast<size_t>(vertexCount) * stride;
            for (int32_t instance = 1; instance < instances; ++instance)
            {
                uint8_t* copy = vertexStart + instanceBytes * instance;
                std::memcpy(copy, vertexStart, instanceBytes);
                // A vertex too short to hold the float keeps the copy as it is.
                if (stride < InstanceFloatOffset + 4)
                    continue;
                // Bytes 12 to 15 of each copied vertex are replaced by the instance number, so
                // whatever the caller wrote there survives only in instance 0, which this loop
                // does not touch. That first copy needs its own number written by the caller.
                // memcpy avoids any demand on the alignment of the stride.
                const float number = static_cast<float>(instance);
                for (int32_t v = 0; v < vertexCount; ++v)
                    std::memcpy(copy + static_cast<size_t>(v) * stride + InstanceFloatOffset, &number, sizeof(number));
            }
        }

        // Clears the cursors before the memory behind them is given up, so they do not point into
        // an unlocked buffer.
        context._vertexCursor = nullptr;
        context._indexCursor = nullptr;
        vertices->Unlock();
        indices->Unlock();
        context.SetVertexBuffer(vertices, 0, context._dynamicVertexOffset, stride);
        // The index binding is marked dirty only when the buffer or the offset differs from the
        // last one, which spares BindResources a needless rebind.
        if (context._indexBuffer != indices || context._indexBufferOffset != context._dynamicIndexOffset)
        {
            context._indexBuffer = indices;
            context._indexBufferOffset = context._dynamicIndexOffset;
            context._dirtyFlags |= Context::DirtyIndexBuffer;
        }

        context._trianglesSubmitted += indexCount / 3 * instances;
        context._verticesSubmitted += vertexCount * instances;
        context._drawsSubmitted += 1;
        context._objectsSubmitted += instances;
        context.BindResources();

        // SetIndices takes no offset, so the ring position goes into the draw as an index number:
        // byte 120 is index 60. The division is exact because index reservations start 2-byte
        // aligned. The vertex position is already in the stream offset, hence base vertex 0.
        const UINT startIndex = static_cast<UINT>(context._dynamicIndexOffset / 2);
        switch (type)
        {
        case PrimitiveTriangleList:
            // The copies lie back to back, so a list runs through them all: 6 indices and 10
            // instances give 60 / 3 = 20 triangles.
            _device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertexCount * instances),
                                          startIndex, static_cast<UINT>(indexCount * instances / 3));
            break;
        case PrimitiveTriangleFan:
            // A fan is one connected run around its first vertex and cannot go on into another
            // copy, so the counts cover a single instance: 6 indices give 4 triangles.
            _device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 0, static_cast<UINT>(vertexCount), startIndex,
                                          static_cast<UINT>(indexCount - 2));
            break;
        case PrimitiveLineList:
            // Two indices make a line, again across all the copies: 8 indices and 3 instances give
            // 12 lines.
            _device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, static_cast<UINT>(vertexCount * instances),
                                          startIndex, static_cast<UINT>(indexCount * instances / 2));
            break;
        default:
            break;
        }
    }
}
