#include "Lumivex9Fixture.h"

#include "D3D9BufferData.h"
#include "D3D9ImageBufferData.h"

#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Lumivex9Test::GetDirect3DDevice;

namespace
{
    class D3D9ContextDataTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetStatistics(int32_t value)
        {
            _context->_trianglesSubmitted = value;
            _context->_verticesSubmitted = value;
            _context->_drawsSubmitted = value;
            _context->_objectsSubmitted = value;
        }

        void ExpectStatistics(int32_t triangles, int32_t vertices, int32_t draws, int32_t objects)
        {
            EXPECT_EQ(_context->GetTrianglesSubmitted(), triangles);
            EXPECT_EQ(_context->GetVerticesSubmitted(), vertices);
            EXPECT_EQ(_context->GetDrawsSubmitted(), draws);
            EXPECT_EQ(_context->GetObjectsSubmitted(), objects);
        }
    };

    // Bytes of a buffer read back from the device.
    template <typename D3DBuffer>
    std::vector<uint8_t> ReadBack(D3DBuffer* buffer, int32_t offset, int32_t bytes)
    {
        std::vector<uint8_t> contents(static_cast<size_t>(bytes));
        void* memory = nullptr;
        if (buffer != nullptr && SUCCEEDED(buffer->Lock(static_cast<UINT>(offset), static_cast<UINT>(bytes), &memory,
                                                        D3DLOCK_READONLY)))
        {
            std::memcpy(contents.data(), memory, contents.size());
            buffer->Unlock();
        }
        return contents;
    }

    // What the device draws stream 0 from.
    struct StreamSource
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    StreamSource BoundStream()
    {
        StreamSource source;
        if (SUCCEEDED(GetDirect3DDevice()->GetStreamSource(0, &source.buffer, &source.offset, &source.stride)) &&
            source.buffer != nullptr)
            source.buffer->Release();
        return source;
    }

    IDirect3DVertexBuffer9* DeviceBufferOf(const Video::VertexBuffer* buffer)
    {
        return static_cast<const Video::D3D9VertexBufferData*>(buffer->GetData())->GetBuffer();
    }

    struct QuadVertex
    {
        float x, y, z;
        float copy;
        uint32_t color;
    };
}

// A frame starts with zero statistics; a device flagged for a restart is reset and the frame skipped, whatever the
// reset gave; the next frame draws into the default buffers.
TEST_F(D3D9ContextDataTest, BeginCommandsZeroesTheStatisticsAndSkipsTheResetFrame)
{
    SetStatistics(5);
    _device->_needsRestart = true;
    EXPECT_FALSE(_context->BeginCommands());
    ExpectStatistics(0, 0, 0, 0);
    EXPECT_FALSE(_device->NeedsRestart());

    SetStatistics(5);
    ASSERT_TRUE(_context->BeginCommands());
    ExpectStatistics(0, 0, 0, 0);
    EXPECT_EQ(_context->GetColorTarget(), _context->GetDefaultColorBuffer());
    EXPECT_EQ(_context->GetDepthTarget(), _context->GetDefaultDepthBuffer());
    EXPECT_NE(_context->GetDirtyFlags() & Video::Context::DirtyRenderTarget, 0u);
    _context->EndCommands();
    _context->Finish();

    // A hidden window cannot be reset: the frame is skipped all the same, and the flag stays for the next one.
    ShowWindow(_device->GetWindow(), SW_HIDE);
    _device->_needsRestart = true;
    EXPECT_FALSE(_context->BeginCommands());
    EXPECT_TRUE(_device->NeedsRestart());
    ShowWindow(_device->GetWindow(), SW_SHOWNA);
    EXPECT_FALSE(_context->BeginCommands());
    EXPECT_TRUE(Frame());
}

// Clear applies a pending target, viewport and scissor first, so it clears the new viewport of the new target.
TEST_F(D3D9ContextDataTest, ClearAppliesPendingTargetViewportAndScissorFirst)
{
    Video::ImageBuffer target;
    ASSERT_TRUE(target.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                              Video::ImageBuffer::FormatA8R8G8B8, 0, 8, 4, Video::ImageBuffer::FilterNearest,
                              Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                              Video::ImageBuffer::AddressClamp, nullptr));
    auto* targetData = static_cast<Video::D3D9ImageBufferData*>(target.GetData());
    IDirect3DDevice9* direct3D = GetDirect3DDevice();
    ASSERT_TRUE(SUCCEEDED(direct3D->ColorFill(targetData->GetSurface(), nullptr, 0xFF000000)));

    ASSERT_TRUE(_context->BeginCommands());
    _context->SetRenderTarget(&target, nullptr);
    _context->SetViewport(Video::Viewport(2, 1, 4, 2));
    _context->SetScissor(Video::Viewport(1, 1, 3, 2));
    _context->Clear(Video::ClearColor | 0x8, 0xFF336699, 1.0f, 0);  // a flag beyond the three clears nothing more
    EXPECT_EQ(_context->GetDirtyFlags() &
                  (Video::Context::DirtyRenderTarget | Video::Context::DirtyViewport | Video::Context::DirtyScissor),
              0u);

    IDirect3DSurface9* bound = nullptr;
    ASSERT_TRUE(SUCCEEDED(direct3D->GetRenderTarget(0, &bound)));
    EXPECT_EQ(bound, targetData->GetSurface());
    bound->Release();
    D3DVIEWPORT9 viewport = {};
    direct3D->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 2u);
    EXPECT_EQ(viewport.Y, 1u);
    EXPECT_EQ(viewport.Width, 4u);
    EXPECT_EQ(viewport.Height, 2u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    RECT scissor = {};
    direct3D->GetScissorRect(&scissor);
    EXPECT_EQ(scissor.left, 1);
    EXPECT_EQ(scissor.top, 1);
    EXPECT_EQ(scissor.right, 4);
    EXPECT_EQ(scissor.bottom, 3);
    _context->EndCommands();

    // The scissor test is off: the whole viewport is cleared, nothing else.
    std::vector<uint32_t> pixels(8 * 4);
    ASSERT_TRUE(target.CopyFromTexture(pixels.data(), 8, 4));
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            EXPECT_EQ(pixels[static_cast<size_t>(y * 8 + x)], inside ? 0xFF336699u : 0xFF000000u)
                << "pixel " << x << ", " << y;
        }
    }
    _context->Finish();
}

// Triangles count index count / 3 per instance, a fan of n vertices n / 3; a draw of another primitive type counts
// but draws nothing; a dynamic request of the buffer's whole size is refused.
TEST_F(D3D9ContextDataTest, DrawsCountTheirStatistics)
{
    ASSERT_TRUE(_context->BeginCommands());
    _context->DrawIndexed(Video::PrimitiveTriangleFan, 0, 4, 0, 7, 2);
    ExpectStatistics(4, 8, 1, 2);

    const QuadVertex vertices[7] = {};
    ASSERT_TRUE(_context->BeginVertices(7, sizeof(QuadVertex)));
    _context->AddVertices(7, vertices);
    _context->EndVertices(Video::PrimitiveTriangleFan);
    ExpectStatistics(6, 15, 2, 3);
    EXPECT_EQ(BoundStream().buffer, DeviceBufferOf(_context->_dynamicVertexBuffer));
    EXPECT_EQ(BoundStream().stride, sizeof(QuadVertex));

    ASSERT_TRUE(_context->BeginVertices(3, sizeof(QuadVertex)));
    _context->AddVertices(3, vertices);
    _context->EndVertices(static_cast<Video::PrimitiveType>(5));
    ExpectStatistics(7, 18, 3, 4);

    const int32_t size = _context->_dynamicVertexBuffer->GetSize();
    EXPECT_FALSE(_context->BeginVertices(size / 16, 16));
    EXPECT_TRUE(_context->BeginVertices(size / 16 - 1, 16));
    _context->EndVertices(static_cast<Video::PrimitiveType>(5));
    _context->EndCommands();
    _context->Finish();
}

// The caller writes one quad; the copies follow it in the reservations, their indices moved on by 4 and 8 and
// their byte-12 floats numbering them, while the first keeps what the caller wrote. One draw, six triangles.
TEST_F(D3D9ContextDataTest, InstancedGeometryIsReplicatedOnTheCpu)
{
    ASSERT_TRUE(_context->BeginCommands());
    // Something in the rings first, so that the reservations do not start at 0.
    ASSERT_TRUE(_context->BeginIndexedVertices(3, 16, 3));
    const float triangle[12] = {};
    const uint16_t triangleIndices[3] = {0, 1, 2};
    _context->AddVertices(3, triangle);
    _context->AddIndices(3, triangleIndices);
    _context->EndIndexedVertices(static_cast<Video::PrimitiveType>(5));
    ExpectStatistics(1, 3, 1, 1);

    const QuadVertex quad[4] = {
        {-1.0f, -1.0f, 0.5f, 7.5f, 0xFF0000FF},
        {-1.0f, 1.0f, 0.5f, 7.5f, 0xFF00FF00},
        {1.0f, 1.0f, 0.5f, 7.5f, 0xFFFF0000},
        {1.0f, -1.0f, 0.5f, 7.5f, 0xFFFFFFFF},
    };
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(_context->BeginInstancedIndexedVertices(4, sizeof(QuadVertex), 6, 3));
    _context->AddVertices(4, quad);
    _context->AddIndices(6, indices);
    const int32_t vertexOffset = _context->_dynamicVertexOffset;
    const int32_t indexOffset = _context->_dynamicIndexOffset;
    EXPECT_GT(vertexOffset, 0);
    EXPECT_GT(indexOffset, 0);
    _context->EndInstancedIndexedVertices(Video::PrimitiveTriangleList);
    ExpectStatistics(1 + 6, 3 + 12, 2, 1 + 3);
    EXPECT_EQ(_context->_indexBuffer, _context->_dynamicIndexBuffer);
    EXPECT_EQ(_context->_indexBufferOffset, indexOffset);
    EXPECT_EQ(BoundStream().offset, static_cast<UINT>(vertexOffset));
    _context->EndCommands();
    _context->Finish();

    auto* vertexBuffer = static_cast<Video::D3D9VertexBufferData*>(_context->_dynamicVertexBuffer->GetData());
    const std::vector<uint8_t> vertexBytes =
        ReadBack(vertexBuffer->GetBuffer(), vertexOffset, 3 * 4 * static_cast<int32_t>(sizeof(QuadVertex)));
    std::vector<QuadVertex> written(12);
    std::memcpy(written.data(), vertexBytes.data(), vertexBytes.size());
    for (int32_t copy = 0; copy < 3; ++copy)
    {
        for (int32_t v = 0; v < 4; ++v)
        {
            const QuadVertex& vertex = written[static_cast<size_t>(copy * 4 + v)];
            EXPECT_EQ(vertex.copy, copy == 0 ? 7.5f : static_cast<float>(copy)) << "copy " << copy << ", vertex " << v;
            EXPECT_EQ(vertex.x, quad[v].x);
            EXPECT_EQ(vertex.y, quad[v].y);
            EXPECT_EQ(vertex.color, quad[v].color);
        }
    }

    auto* indexBuffer = static_cast<Video::D3D9IndexBufferData*>(_context->_dynamicIndexBuffer->GetData());
    const std::vector<uint8_t> indexBytes = ReadBack(indexBuffer->GetBuffer(), indexOffset, 18 * 2);
    std::vector<uint16_t> replicated(18);
    std::memcpy(replicated.data(), indexBytes.data(), indexBytes.size());
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(replicated, expected);
}

// The plug-in itself refuses copies whose vertices 16-bit indices cannot all reach, whoever calls it.
TEST_F(D3D9ContextDataTest, InstancedRequestsBeyondSixteenBitIndicesAreRefused)
{
    Video::Context context(_device, 0x100000, 0x10000, 0, nullptr, nullptr);
    Video::ContextData* data = context.GetData();
    ASSERT_TRUE(context.BeginCommands());
    EXPECT_FALSE(data->BeginInstancedIndexedVertices(0x4001, 4, 3, 4));
    EXPECT_FALSE(data->BeginIndexedVertices(0x10001, 4, 3));
    ASSERT_TRUE(data->BeginInstancedIndexedVertices(0x4000, 4, 3, 4));
    const uint16_t indices[3] = {0, 1, 2};
    context.AddIndices(3, indices);
    data->EndInstancedIndexedVertices(static_cast<Video::PrimitiveType>(5));
    context.EndCommands();
}
