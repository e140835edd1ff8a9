/*
 * Drives a Context whose companions write each call they receive to a log, and compares that log
 * with the expected text. The setters mostly just mark state; BindResources() and the draws turn
 * the marks into companion calls, so what counts is which calls appear, in which order and with
 * which sizes. Recording::Log() returns the calls of all companions together, Log(object) those of
 * one object's companion. The log is emptied right before the steps under test, because
 * constructing a Context already produces calls.
 */
#include "video/Context.h"

#include "engine/video/VideoTestAccess.h"
#include "plugin/RecordingPlugin.h"
#include "video/ConstantBuffer.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexBuffer.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Math::Matrix;
using Math::Vector3;
using Math::Vector4;
using Video::Context;

// Contexts on the engine's device, whose companions come from the recording plug-in.
namespace
{
    // Counts the log lines that end with the given text. The appended newline keeps a longer line
    // that merely contains the text from counting, and a text that does not occur gives 0.
    int32_t CountLines(const std::wstring& log, const wchar_t* line)
    {
        const std::wstring wanted = std::wstring(line) + L"\n";
        int32_t count = 0;
        for (size_t at = log.find(wanted); at != std::wstring::npos; at = log.find(wanted, at + 1))
            ++count;
        return count;
    }
}

TEST(ContextRecordingTest, OwnsItsBuffersAndCompanions)
{
    ASSERT_NE(nullptr, Video::Device::Get());
    // Comes before the constructor, because the calls made during construction are what the first
    // checks look at.
    Recording::Reset();
    // Allocated on the heap so that the test decides when the destructor runs and can log it
    // separately.
    Context* context = new Context(Video::Device::Get(), 0x800000, 0x400000, 0x100000, nullptr, nullptr);
    ASSERT_NE(nullptr, context->GetData());
    EXPECT_EQ(L"DeviceData::CreateContextData()\n", Recording::Log(context));

    // The three sizes arrive in the order of the constructor's arguments: dynamic vertices,
    // dynamic indices, instance vertices.
    EXPECT_EQ(0x800000, context->_dynamicVertexBuffer->GetSize());
    EXPECT_EQ(0x400000, context->_dynamicIndexBuffer->GetSize());
    EXPECT_EQ(0x100000, context->_instanceVertexBuffer->GetSize());
    EXPECT_TRUE(context->_dynamicVertexBuffer->IsDynamic() && context->_dynamicIndexBuffer->IsDynamic() &&
                context->_instanceVertexBuffer->IsDynamic());
    EXPECT_EQ(1, CountLines(Recording::Log(context->GetDefaultColorBuffer()),
                            L"ImageBufferData::AliasDefaultColorBuffer()"));
    EXPECT_EQ(1, CountLines(Recording::Log(context->GetDefaultDepthBuffer()),
                            L"ImageBufferData::AliasDefaultDepthBuffer()"));
    // Each constant buffer is described to its companion, and the next one asks where the previous one ends.
    EXPECT_EQ(L"DeviceData::CreateConstantBufferData()\nConstantBufferData::Create()\n"
              L"ConstantBufferData::GetNextUploadIndex()\n",
              Recording::Log(context->GetLightConstantBuffer()));

    // Drops the construction calls, so the counts below cover the destructor alone.
    Recording::Clear();
    delete context;
    const std::wstring log = Recording::Log();
    EXPECT_EQ(1, CountLines(log, L"ContextData::~ContextData()"));
    // The dynamic and the instance vertex buffer make two; the two image buffers further down are
    // the default color and depth buffers.
    EXPECT_EQ(2, CountLines(log, L"VertexBufferData::~VertexBufferData()"));
    EXPECT_EQ(1, CountLines(log, L"IndexBufferData::~IndexBufferData()"));
    EXPECT_EQ(2, CountLines(log, L"ImageBufferData::~ImageBufferData()"));
    // One for each of the seven constant buffers that the next test lists.
    EXPECT_EQ(7, CountLines(log, L"ConstantBufferData::~ConstantBufferData()"));
}

// With a plug-in each block starts where the one before it ends (a plug-in answers upload index + registers).
TEST(ContextRecordingTest, ConstantBlocksTakeTheirUploadIndices)
{
    Recording::Reset();
    Context context(Video::Device::Get());
    // Two chains start at 0. In the first, the pixel block takes 5 registers, so the material
    // block starts at 5. In the second, the global block takes 13, the instance block 2 (13 to
    // 15), the light block 26 (15 to 41) and the transform block 208 (41 to 249), where the bones
    // begin. A block that grows shifts those after it in its chain.
    const struct
    {
        Video::ConstantBuffer* buffer;
        int32_t upload;
    } cases[] = {
        {context.GetPixelConstantBuffer(), 0},     {context.GetMaterialConstantBuffer(), 5},
        {context.GetGlobalConstantBuffer(), 0},    {context.GetInstanceConstantBuffer(), 13},
        {context.GetLightConstantBuffer(), 15},    {context.GetTransformConstantBuffer(), 41},
        {context.GetBoneConstantBuffer(), 249},
    };
    for (const auto& block : cases)
    {
        EXPECT_EQ(block.upload, block.buffer->GetUploadIndex()) << block.upload;
        ASSERT_GT(block.buffer->GetConstantCount(), 0);
        // With a companion the constants are numbered from the block's upload index, not from 0 as
        // in a buffer without one.
        EXPECT_EQ(block.upload, block.buffer->GetConstant(0).registerOffset);
    }
}

TEST(ContextRecordingTest, BindResourcesAppliesWhatChangedInOrder)
{
    // Declared ahead of the context, so they are destroyed after it and the context never outlives
    // a resource it points to.
    Video::ImageBuffer image;
    Video::VertexLayout layout;
    Video::VertexBuffer vertices;
    Video::IndexBuffer indices;
    Video::RenderState state;
    Video::VertexProgram vertexProgram;
    Video::PixelProgram pixelProgram;
    Context context(Video::Device::Get());
    // Slot 5 has to be occupied and bound first; only then is clearing it below a change that
    // produces BindTextureNone(5).
    context.SetImageBuffer(&image, 5);
    context.BindResources();

    Recording::Reset();
    context.SetRenderTarget(&image, nullptr);
    // Slot 5 is cleared before slot 2 is set, yet the log shows slot 2 first: the textures are
    // bound by slot, not in the order of the calls.
    context.SetImageBuffer(nullptr, 5);
    context.SetImageBuffer(&image, 2);
    // The detail level has no log line of its own; it appears as the argument 2 of both program
    // binds.
    context.SetShaderDetail(2);
    context.SetVertexProgram(&vertexProgram);
    context.SetPixelProgram(&pixelProgram);
    // Index 0 makes one transform, a matrix of 16 floats, hence the 64 bytes uploaded after
    // BindTransforms().
    context.SetTransform(0, Matrix::Identity());
    context.SetVertexLayout(&layout);
    context.SetVertexBuffer(&vertices, 1, 16, 32);
    context.SetVertexBuffer(nullptr, 3, 0, 4);
    context.SetIndexBuffer(&indices, 6);
    context.SetRenderState(&state);
    context.SetViewport(Video::Viewport(0, 0, 64, 32));
    context.SetScissor(Video::Viewport(1, 1, 8, 8));
    context.SetMaterialParameter(1, Vector4(1, 2, 3, 4));
    context.SetColor(Vector4(1, 1, 1, 1));
    context.SetLight(Vector3(), Vector3(0, 0, -1), Vector4(), Vector4(), 1, 100, 1024);  // light and pixel
    context.SetTime(1.0f);
    context.BindResources();

    // The order is fixed by BindResources(): targets, textures, programs, transforms, geometry,
    // render state, viewport and scissor, then the other constant blocks.
    EXPECT_EQ(L"ContextData::BindRenderTarget()\n"
              L"ImageBufferData::Bind(2)\n"
              L"ContextData::BindTextureNone(5)\n"
              L"VertexProgramData::Bind(2)\n"
              L"PixelProgramData::Bind(2)\n"
              L"ContextData::BindTransforms()\n"
              L"ConstantBufferData::Bind(data, 0, 64)\n"
              L"VertexLayoutData::Bind()\n"
              L"VertexBufferData::Bind(1, 16, 32)\n"
              L"ContextData::BindVertexNone(3)\n"
              L"IndexBufferData::Bind()\n"
              L"RenderStateData::Bind()\n"
              L"ContextData::BindViewport()\n"
              L"ContextData::BindScissor()\n"
              L"ConstantBufferData::Bind(data, 0, 208)\n"
              L"ConstantBufferData::Bind(data, 0, 32)\n"
              L"ConstantBufferData::Bind(data, 0, 416)\n"
              L"ConstantBufferData::Bind(data, 0, 64)\n"
              L"ConstantBufferData::Bind(data, 0, 80)\n",
              Recording::Log());
    // The upload lines in the common log do not say which buffer they belong to, so each size is
    // checked against its own buffer here. At 16 bytes a register, 208, 32 and 416 bytes are the
    // 13, 2 and 26 registers by which the upload indices advance.
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 208)\n", Recording::Log(context.GetGlobalConstantBuffer()));
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 32)\n", Recording::Log(context.GetInstanceConstantBuffer()));
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 416)\n", Recording::Log(context.GetLightConstantBuffer()));
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 64)\n", Recording::Log(context.GetMaterialConstantBuffer()));
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 80)\n", Recording::Log(context.GetPixelConstantBuffer()));

    // Nothing marked: no call at all, even with a transform count pending.
    Recording::Clear();
    context.BindResources();
    // Slot 1 already holds an equal matrix, so this raises the count to index + 1 = 2 without
    // marking anything.
    context.SetTransform(1, Matrix());
    EXPECT_EQ(2, context._transformCount);
    context.BindResources();
    EXPECT_EQ(L"", Recording::Log());

    // With another change pending, the counted transforms go to the companion even though none changed.
    context.SetTransform(1, Matrix());
    context.SetViewport(Video::Viewport(0, 0, 1, 1));
    context.BindResources();
    // No ConstantBufferData::Bind() line appears: the companion learns the count, but unchanged
    // matrices are not uploaded again.
    EXPECT_EQ(L"ContextData::BindTransforms()\nContextData::BindViewport()\n", Recording::Log());
    context.SetRenderTarget(nullptr, nullptr);
}

TEST(ContextRecordingTest, DynamicDrawsThatOverflowSixteenBitIndicesAreRefused)
{
    // The buffers have room for all the requests below, so the refusals can only come from the
    // vertex count. A 16-bit index reaches 65535, which allows at most 0x10000 vertices over all
    // instances together.
    Context context(Video::Device::Get(), 0x800000, 0x400000, 0, nullptr, nullptr);
    Recording::Reset();

    // 4 vertices times 0x4001 instances make 65540, just above the limit of 65536.
    EXPECT_FALSE(context.BeginInstancedIndexedVertices(4, 52, 6, 0x4001));
    EXPECT_FALSE(context.BeginInstancedIndexedVertices(0x10000, 12, 3, 2));
    EXPECT_FALSE(context.BeginIndexedVertices(0x10001, 12, 3));
    // The context refuses by itself, before the companion is asked to reserve anything.
    EXPECT_EQ(L"", Recording::Log());

    // 4 times 0x4000 is exactly 0x10000, the largest count accepted; the log prints the instance
    // count as 16384.
    EXPECT_TRUE(context.BeginInstancedIndexedVertices(4, 52, 6, 0x4000));
    EXPECT_TRUE(context.BeginIndexedVertices(0x10000, 12, 3));
    EXPECT_EQ(L"ContextData::BeginInstancedIndexedVertices(4, 52, 6, 16384)\n"
              L"ContextData::BeginIndexedVertices(65536, 12, 3)\n",
              Recording::Log(&context));
}

TEST(ContextRecordingTest, FinishRecordsTheFrameTimeBeforePresenting)
{
    // Static, so that the lambda below can use it without a capture and still convert to a plain
    // function pointer.
    static std::wstring logAtFrameTime;
    // Tells a callback that never ran from one that ran while the log was still empty.
    logAtFrameTime = L"unset";
    Context context(Video::Device::Get());
    // The callback is shared by all contexts, so the previous one is kept and put back before the
    // checks.
    Context::FrameUpdateTimeFunc saved = Context::GetFrameUpdateTimeFunc();
    Context::SetFrameUpdateTimeFunc([] { logAtFrameTime = Recording::Log(); });
    Recording::Reset();
    context.Finish();
    Context::SetFrameUpdateTimeFunc(saved);

    // An empty log inside the callback shows that it ran before ContextData::Finish().
    EXPECT_EQ(L"", logAtFrameTime);
    EXPECT_EQ(L"ContextData::Finish()\n", Recording::Log());
    EXPECT_EQ(1, context.GetFrameIndex());
}

// The bones go up first into the transform block's registers and the transforms right after them; the bone block's
// own registers are never written.
TEST(ContextRecordingTest, BonesUploadFirstAndTransformsFollowThem)
{
    Context context(Video::Device::Get());
    const Matrix bones[3] = {Matrix::Identity(), Matrix::Identity(), Matrix::Identity()};
    // Three bones take 3 * 64 = 192 bytes. The transform at index 1 makes the count 2, so 128
    // bytes follow at offset 192.
    context.SetBones(3, bones);
    context.SetTransform(1, Matrix::Identity());
    Recording::Reset();
    context.DrawIndexed(Video::PrimitiveTriangleList, 0, 4, 0, 6, 1);
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 192)\nConstantBufferData::Bind(data, 192, 128)\n",
              Recording::Log(context.GetTransformConstantBuffer()));
    EXPECT_EQ(L"", Recording::Log(context.GetBoneConstantBuffer()));

    // Bones alone; then transforms alone, which start at byte 0.
    context.SetBones(2, bones);
    Recording::Clear();
    context.DrawIndexed(Video::PrimitiveTriangleList, 0, 4, 0, 6, 1);
    // The draw before used up the bones and the transform count, so this single matrix goes to
    // byte 0 with 64 bytes, not behind the 128 bytes of the two bones.
    context.SetTransform(0, Matrix::Identity());
    context.DrawIndexed(Video::PrimitiveTriangleList, 0, 4, 0, 6, 1);
    EXPECT_EQ(L"ConstantBufferData::Bind(data, 0, 128)\nConstantBufferData::Bind(data, 0, 64)\n",
              Recording::Log(context.GetTransformConstantBuffer()));
}

// A frame's draws: each binds what is marked, then the counters add up; the dynamic draws write through the
// context's cursors into the room the companion reserved.
TEST(ContextRecordingTest, DrawsBindTheMarkedStateAndCountTheFrame)
{
    Context context(Video::Device::Get(), 0x1000, 0x1000, 0, nullptr, nullptr);
    // Starts the counters at a value other than 0, so the check below proves that BeginCommands()
    // clears them.
    context._trianglesSubmitted = context._verticesSubmitted = context._drawsSubmitted = context._objectsSubmitted = 9;
    Recording::Reset();
    ASSERT_TRUE(context.BeginCommands());
    EXPECT_EQ(0, context.GetTrianglesSubmitted() + context.GetVerticesSubmitted() + context.GetDrawsSubmitted() +
                     context.GetObjectsSubmitted());
    // BeginCommands() also selects the context's default buffers as render targets.
    EXPECT_EQ(context.GetDefaultColorBuffer(), context.GetColorTarget());
    EXPECT_EQ(context.GetDefaultDepthBuffer(), context.GetDepthTarget());

    context.SetViewport(Video::Viewport(0, 0, 8, 8));
    Recording::Clear();
    context.DrawIndexed(Video::PrimitiveTriangleList, 0, 4, 0, 6, 3);
    context.DrawIndexed(Video::PrimitiveTriangleList, 0, 4, 0, 6, 1);  // nothing marked any more
    EXPECT_EQ(L"ContextData::DrawIndexed(0, 0, 4, 0, 6, 3)\nContextData::BindRenderTarget()\n"
              L"ContextData::BindViewport()\nContextData::DrawIndexed(0, 0, 4, 0, 6, 1)\n",
              Recording::Log(&context));
    // Six indices make 2 triangles. Three instances give 6 triangles and 12 vertices, the single
    // one adds 2 and 4, so the totals are 8 and 16. Each call is one draw, and each instance
    // counts as an object: 3 + 1 = 4.
    EXPECT_EQ(8, context.GetTrianglesSubmitted());
    EXPECT_EQ(16, context.GetVerticesSubmitted());
    EXPECT_EQ(2, context.GetDrawsSubmitted());
    EXPECT_EQ(4, context.GetObjectsSubmitted());

    const float vertices[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    ASSERT_TRUE(context.BeginVertices(3, 16));
    // One vertex and then two more, to show that each call continues where the cursor stopped; a
    // vertex is one row of four floats, 16 bytes.
    context.AddVertex(vertices[0]);
    context.AddVertices(2, vertices[1]);
    context.EndVertices(Video::PrimitiveTriangleList);
    // The offset marks where this draw's vertices start in the buffer, and the three rows must lie
    // there without gaps.
    EXPECT_EQ(0, std::memcmp(Recording::Buffer(context._dynamicVertexBuffer) + context._dynamicVertexOffset,
                             vertices, sizeof(vertices)));
    // The draw leaves the dynamic buffer bound to stream 0 with the stride given to
    // BeginVertices().
    EXPECT_EQ(context._dynamicVertexBuffer, Video::VideoTestAccess::BoundStream(context, 0));
    EXPECT_EQ(16, Video::VideoTestAccess::BoundStreamStride(context, 0));

    const uint16_t triangle[3] = {0, 2, 1};
    // The caller adds the vertices and indices of one instance only; the context provides the copy
    // for the second.
    ASSERT_TRUE(context.BeginInstancedIndexedVertices(3, 16, 3, 2));
    context.AddVertices(3, vertices);
    context.AddIndex(triangle[0]);
    context.AddIndices(2, triangle + 1);
    context.EndInstancedIndexedVertices(Video::PrimitiveTriangleList);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(Recording::Buffer(context._dynamicIndexBuffer) +
                                                                context._dynamicIndexOffset);
    // The second instance repeats 0, 2, 1 with the vertex count 3 added, giving 3, 5, 4, so its
    // indices refer to its own vertices.
    EXPECT_EQ(std::vector<uint16_t>({0, 2, 1, 3, 5, 4}), std::vector<uint16_t>(indices, indices + 6));
    EXPECT_EQ(context._dynamicIndexBuffer, context._indexBuffer);
    // The plain dynamic draw adds 1 triangle, 3 vertices and 1 object, the instanced one 2, 6 and
    // 2: 8 + 1 + 2 = 11, 16 + 3 + 6 = 25 and 4 + 1 + 2 = 7. Both count as one draw each.
    EXPECT_EQ(11, context.GetTrianglesSubmitted());
    EXPECT_EQ(25, context.GetVerticesSubmitted());
    EXPECT_EQ(4, context.GetDrawsSubmitted());
    EXPECT_EQ(7, context.GetObjectsSubmitted());

    // A request of the dynamic buffer's whole size does not fit.
    EXPECT_FALSE(context.BeginVertices(256, 16));
}
