/*
 * Checks the context's bookkeeping: which dirty flags and masks a setter raises, which registers
 * of the constant blocks take its values, and how Reset, ClearResources, BindResources and Finish
 * change that state. A test makes its own context, calls setters, then reads the flags, the public
 * fields, or the private blocks through VideoTestAccess. Between steps the marks are taken away in
 * one of two ways: BindResources where nothing fake is bound, Consume where Fake addresses are.
 * The last test ties the register layout that the shaders see to the registers the setters write.
 */
#include "video/Context.h"

#include "engine/video/VideoTestAccess.h"
#include "video/ConstantBuffer.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

using Math::Matrix;
using Math::Vector3;
using Math::Vector4;
using Video::Context;
using Video::VideoTestAccess;

// Contexts made without a device: no companion, so only the context's own bookkeeping is seen here. What reaches the
// plug-in is in ContextRecordingTest.cpp.
namespace
{
    struct ContextDeleter
    {
        void operator()(Context* context) const { delete context; }
    };
    typedef std::unique_ptr<Context, ContextDeleter> ContextPtr;

    // The null argument is the absent device. The returned pointer owns the context, so it is
    // freed even when a fatal assertion leaves the test early.
    ContextPtr MakeContext() { return ContextPtr(new Context(nullptr)); }

    ::testing::AssertionResult SameFloats(const Vector4& actual, float x, float y, float z, float w)
    {
        // Lanes are compared exactly, without a tolerance, so expected values have to be ones that
        // float arithmetic reproduces to the last bit. Zero and minus zero count as equal, and the
        // first differing lane is the one reported.
        const float* a = actual.AsFloat4();
        const float e[4] = {x, y, z, w};
        for (int i = 0; i < 4; ++i)
        {
            if (a[i] != e[i])
                return ::testing::AssertionFailure() << "lane " << i << ": " << a[i] << " instead of " << e[i];
        }
        return ::testing::AssertionSuccess();
    }

    // Sixteen consecutive numbers, row by row from base + 1, so that a swapped row or lane shows
    // up in a comparison. Sample(0) has the rows 1 to 4, 5 to 8, 9 to 12 and 13 to 16; the last
    // row of Sample(100) is 113 to 116.
    Matrix Sample(float base)
    {
        return Matrix(Vector4(base + 1, base + 2, base + 3, base + 4), Vector4(base + 5, base + 6, base + 7, base + 8),
                      Vector4(base + 9, base + 10, base + 11, base + 12),
                      Vector4(base + 13, base + 14, base + 15, base + 16));
    }

    // Any distinct non-null address serves as a bound resource as long as BindResources never sees it: tests take
    // the marks away with Consume instead.
    template <typename T>
    const T* Fake(uintptr_t n)
    {
        // Gives 64 for n = 1, 128 for n = 2 and so on. n has to be at least 1 to stay non-null,
        // and the same n gives the same address, which the repeated setter calls need. The pointer
        // may be compared but not dereferenced.
        return reinterpret_cast<const T*>(n * 64);
    }

    // Removes the marks but leaves the bindings, constant values and transform counts in place, so
    // the next call still meets the state that was set before.
    void Consume(Context& context)
    {
        // The flag word and both masks go together: with the flags alone cleared, old sampler or
        // stream bits would mix with those of the next step.
        context._dirtyFlags = 0;
        VideoTestAccess::TextureDirtyMask(context) = 0;
        VideoTestAccess::StreamDirtyMask(context) = 0;
    }

    // The dirty flags by their names.
    constexpr uint32_t RenderTarget = Context::DirtyRenderTarget;
    constexpr uint32_t Textures = Context::DirtyTextures;
    constexpr uint32_t Layout = Context::DirtyVertexLayout;
    constexpr uint32_t Streams = Context::DirtyVertexBuffers;
    constexpr uint32_t Indices = Context::DirtyIndexBuffer;
    constexpr uint32_t State = Context::DirtyRenderState;
    constexpr uint32_t VertexProgram = Context::DirtyVertexProgram;
    constexpr uint32_t PixelProgram = Context::DirtyPixelProgram;
    constexpr uint32_t Viewport = Context::DirtyViewport;
    constexpr uint32_t Scissor = Context::DirtyScissor;
    constexpr uint32_t Global = Context::DirtyGlobalConstants;
    constexpr uint32_t Instance = Context::DirtyInstanceConstants;
    constexpr uint32_t Light = Context::DirtyLightConstants;
    constexpr uint32_t Transforms = Context::DirtyTransforms;
    constexpr uint32_t Material = Context::DirtyMaterialConstants;
    constexpr uint32_t Pixel = Context::DirtyPixelConstants;
    // What Reset marks whatever the state: viewport, scissor and every constant block.
    constexpr uint32_t ResetMarks = Viewport | Scissor | Global | Instance | Light | Transforms | Material | Pixel;
}

TEST(ContextTest, LivesOnSixteenByteBoundaries)
{
    // All three are alive at once and so lie at three different addresses; a single one could meet
    // the boundary by chance.
    ContextPtr contexts[3] = {MakeContext(), MakeContext(), MakeContext()};
    for (const ContextPtr& context : contexts)
    {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(context.get()) % 16);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(VideoTestAccess::GlobalConstants(*context)) % 16);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(context->_bones) % 16);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(VideoTestAccess::LightConstants(*context)) % 16);
        // A new context has no marks at all. The setter cases rely on this, because they compare
        // the whole flag word.
        EXPECT_EQ(0u, context->GetDirtyFlags());
    }
}

// Each setter applied twice in a row: the flags the first call sets, then those the repeat sets.
TEST(ContextTest, SettersMarkOnlyWhatTheyChange)
{
    // One setter call with the flag words expected after it. Both words are compared for equality,
    // so an extra flag fails the case just as a missing one does.
    struct SetterCase
    {
        const char* name;
        // A std::function rather than a plain function pointer, because some cases capture the
        // matrix by value.
        std::function<void(Context&)> set;
        uint32_t first;
        uint32_t repeat;
    };
    const Matrix m = Sample(0);
    // A repeat of 0 marks a setter that compares with the stored value first; where repeat equals
    // first, the setter marks on each call, even with equal values. User position, fog and light
    // add Pixel because the pixel block holds copies of their values. A new case needs a value
    // that differs from a new context's state, or a comparing setter would give 0 the first time
    // too.
    const SetterCase cases[] = {
        {"render target", [](Context& c) { c.SetRenderTarget(Fake<Video::ImageBuffer>(1), nullptr); }, RenderTarget, 0},
        {"image", [](Context& c) { c.SetImageBuffer(Fake<Video::ImageBuffer>(1), 3); }, Textures, 0},
        {"layout", [](Context& c) { c.SetVertexLayout(Fake<Video::VertexLayout>(1)); }, Layout, 0},
        {"stream", [](Context& c) { c.SetVertexBuffer(Fake<Video::VertexBuffer>(1), 2, 16, 32); }, Streams, 0},
        {"index", [](Context& c) { c.SetIndexBuffer(Fake<Video::IndexBuffer>(1), 8); }, Indices, 0},
        {"render state", [](Context& c) { c.SetRenderState(Fake<Video::RenderState>(1)); }, State, 0},
        {"vertex program", [](Context& c) { c.SetVertexProgram(Fake<Video::VertexProgram>(1)); }, VertexProgram, 0},
        {"pixel program", [](Context& c) { c.SetPixelProgram(Fake<Video::PixelProgram>(1)); }, PixelProgram, 0},
        {"shader detail", [](Context& c) { c.SetShaderDetail(0); }, VertexProgram | PixelProgram, VertexProgram | PixelProgram},
        {"viewport", [](Context& c) { c.SetViewport(Video::Viewport(1, 2, 3, 4)); }, Viewport, 0},
        {"scissor", [](Context& c) { c.SetScissor(Video::Viewport(1, 2, 3, 4)); }, Scissor, 0},
        {"camera", [m](Context& c) { c.SetCamera(Matrix::Identity(), m); }, Global, Global},
        {"time", [](Context& c) { c.SetTime(2.0f); }, Global, Global},
        {"user position", [](Context& c) { c.SetUserPosition(Vector4(1, 2, 3, 4)); }, Global | Pixel, Global | Pixel},
        {"fog", [](Context& c) { c.SetFog(1, 2, Vector4()); }, Global | Pixel, Global | Pixel},
        {"inverse scale", [](Context& c) { c.SetInverseScale(1, 2, 3, 4); }, Instance, 0},
        {"colour", [](Context& c) { c.SetColor(Vector4(1, 1, 1, 1)); }, Instance, 0},
        {"light", [](Context& c) { c.SetLight(Vector3(), Vector3(0, 0, -1), Vector4(), Vector4(), 1, 2, 512); },
         Light | Pixel, Light | Pixel},
        {"texture projection", [m](Context& c) { c.SetTextureProjection(m); }, Light, Light},
        {"shadow projection", [m](Context& c) { c.SetShadowProjection(3, m); }, Light, Light},
        {"transform", [m](Context& c) { c.SetTransform(5, m); }, Transforms, 0},
        {"bones", [m](Context& c) { c.SetBones(1, &m); }, Transforms, Transforms},
        {"material", [](Context& c) { c.SetMaterialParameter(2, Vector4(1, 0, 0, 0)); }, Material, 0},
    };
    for (const SetterCase& setter : cases)
    {
        // A new context for each case, so that values stored by one setter can't hide or add marks
        // in the next case.
        ContextPtr context = MakeContext();
        setter.set(*context);
        EXPECT_EQ(setter.first, context->GetDirtyFlags()) << setter.name;
        // BindResources can't be used here since many cases bind Fake addresses. The stored values
        // stay, which makes the second call a true repeat.
        Consume(*context);
        setter.set(*context);
        EXPECT_EQ(setter.repeat, context->GetDirtyFlags()) << setter.name;
    }

    // The masks name the sampler and the stream; a stream differing only in its stride is a change.
    ContextPtr context = MakeContext();
    context->SetImageBuffer(Fake<Video::ImageBuffer>(1), 3);
    // The arguments after the buffer are stream, offset and stride. The buffer stays null and the
    // offset 0, so the stride of 4 alone makes this a change.
    context->SetVertexBuffer(nullptr, 5, 0, 4);
    EXPECT_EQ(1u << 3, VideoTestAccess::TextureDirtyMask(*context));
    EXPECT_EQ(1u << 5, VideoTestAccess::StreamDirtyMask(*context));
    Consume(*context);
    context->SetVertexBuffer(nullptr, 5, 0, 8);
    EXPECT_EQ(Streams, context->GetDirtyFlags());
}

TEST(ContextTest, TransformCountsAndScale)
{
    ContextPtr context = MakeContext();
    const Matrix m = Sample(0);

    // An unchanged transform still raises the count; a lower index never lowers it.
    context->SetTransform(4, Matrix());
    // Slot 4 already equals Matrix(), so there is nothing to mark, although the count below moves.
    EXPECT_EQ(0u, context->GetDirtyFlags());
    // The count is the highest index set plus one: index 4 gives 5, and the later call with index
    // 1 leaves it at 5.
    EXPECT_EQ(5, context->_transformCount);
    context->SetTransform(1, m);
    EXPECT_EQ(5, context->_transformCount);
    EXPECT_TRUE(context->_transforms[1] == m);

    // The vector's components replace the fourth lane of the rows, one component to a row: row 0
    // of the sample is 1, 2, 3, 4 and is stored as 1, 2, 3, -1.
    context->SetTransformScale(2, m, Vector4(-1, -2, -3, -4));
    const Matrix& scaled = context->_transforms[2];
    EXPECT_TRUE(SameFloats(scaled.Row0(), 1, 2, 3, -1));
    EXPECT_TRUE(SameFloats(scaled.Row1(), 5, 6, 7, -2));
    EXPECT_TRUE(SameFloats(scaled.Row2(), 9, 10, 11, -3));
    EXPECT_TRUE(SameFloats(scaled.Row3(), 13, 14, 15, -4));

    // Bones: the count is taken as given up to the 51 registers' worth, and a draw consumes both counts.
    Matrix bones[60];
    for (int i = 0; i < 60; ++i)
        bones[i] = Sample(static_cast<float>(i));
    context->SetBones(60, bones);
    // The bone block has 204 registers and a bone takes four, so 204 / 4 = 51 fit. Of the 60
    // given, those at index 0 to 50 are kept.
    EXPECT_EQ(51, context->_boneCount);
    EXPECT_TRUE(context->_bones[50] == bones[50]);
    // Bones have storage of their own: slot 0 of the transforms, not set in this test, is still at
    // its default.
    EXPECT_TRUE(context->_transforms[0] == Matrix());
    // Allowed here because this context has no Fake resource bound.
    context->BindResources();
    EXPECT_EQ(0, context->_boneCount);
    EXPECT_EQ(0, context->_transformCount);
    // With a count of 0 nothing is marked, whereas a non-empty SetBones marks the transforms even
    // when the bones are unchanged.
    context->SetBones(0, bones);
    EXPECT_EQ(0u, context->GetDirtyFlags());
}

TEST(ContextTest, ConstantValues)
{
    ContextPtr context = MakeContext();
    // The pointers are fetched once and read after each setter, so the test also needs the setters
    // to write in place.
    const Vector4* global = VideoTestAccess::GlobalConstants(*context);
    const Vector4* pixel = VideoTestAccess::PixelConstants(*context);
    const Vector4* light = VideoTestAccess::LightConstants(*context);
    const Vector4 colour(0.25f, 0.5f, 0.75f, 1.0f);

    context->SetFog(10, 110, colour);
    // The start is stored negated and the range as its reciprocal: 1 / (110 - 10) = 0.01.
    EXPECT_TRUE(SameFloats(global[11], -10, 0.01f, 0, 0));
    EXPECT_TRUE(global[12] == colour);
    EXPECT_TRUE(pixel[1] == colour);

    context->SetTime(3.5f);
    EXPECT_TRUE(SameFloats(global[10], 3.5f, 0, 0, 0));
    context->SetUserPosition(colour);
    EXPECT_TRUE(global[9] == colour && pixel[4] == colour);

    const Vector4 ambient(0.1f, 0.2f, 0.3f, 0.4f);
    context->SetLight(Vector3(1, 2, 3), Vector3(0, 0, -1), colour, ambient, 2, 10, 512);
    EXPECT_TRUE(light[0] == colour);
    EXPECT_TRUE(light[1] == ambient);
    EXPECT_TRUE(SameFloats(light[2], 1, 2, 3, 1));
    // The fourth lane is the dot product of position and direction: 1 * 0 + 2 * 0 + 3 * -1 = -3.
    EXPECT_TRUE(SameFloats(light[3], 0, 0, -1, -3));
    // From the distances 2 and 10: the larger as given, the smaller negated, and the reciprocal of
    // the range, 1 / (10 - 2) = 0.125.
    EXPECT_TRUE(SameFloats(light[4], 10, -2, 0.125f, 0));
    EXPECT_TRUE(SameFloats(light[5], 1.0f / 512, 0, 0, 0));
    EXPECT_TRUE(pixel[2] == colour);
    EXPECT_TRUE(pixel[3] == ambient);
    // The pixel block repeats the 1 / 512 register, which is why SetLight marks both blocks.
    EXPECT_TRUE(pixel[0] == light[5]);

    const Matrix m = Sample(0);
    context->SetTextureProjection(m);
    // Shadow projection n starts at light register 10 + 4n, after the texture projection in 6 to
    // 9. Index 2 therefore fills 18 to 21, and index 3 would end at 25, the last of the 26
    // registers.
    context->SetShadowProjection(2, Sample(100));
    EXPECT_TRUE(light[6] == m.Row0() && light[9] == m.Row3());
    EXPECT_TRUE(light[18] == Sample(100).Row0());
    EXPECT_TRUE(light[21] == Sample(100).Row3());

    // The camera two units along +y, scaled by the projection.
    const Matrix cameraToWorld(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 2, 0, 1));
    // The four rows scale by different factors, so that a wrong order of multiplication or a wrong
    // row can't give the expected numbers by chance.
    const Matrix projection(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 1), Vector4(0, 0, 0, 0));
    context->SetCamera(cameraToWorld, projection);
    // The inverse of a move by +2 along y is a move by -2.
    EXPECT_TRUE(SameFloats(global[7], 0, -2, 0, 1));  // worldToCamera row 3
    // Row 3 of worldToCamera times the projection: -2 * (0, 3, 0, 0) + 1 * (0, 0, 0, 0) = (0, -6,
    // 0, 0).
    EXPECT_TRUE(SameFloats(global[3], 0, -6, 0, 0));  // worldToProjection row 3
    EXPECT_TRUE(SameFloats(global[2], 0, 0, 4, 1));
    EXPECT_TRUE(SameFloats(global[8], 0, 2, 0, 1));   // camera position
}

TEST(ContextTest, ResetUnbindsAndMarks)
{
    ContextPtr context = MakeContext();
    // Nothing is bound yet, so Reset leaves just the marks it sets in any state. Without a default
    // render target the viewport is the default-constructed one.
    context->Reset();
    EXPECT_EQ(ResetMarks, context->GetDirtyFlags());
    EXPECT_EQ(Video::Viewport(), context->GetViewport());
    context->BindResources();

    context->SetImageBuffer(Fake<Video::ImageBuffer>(1), 15);
    // Null buffers with a non-zero offset still differ from the unbound state, so Reset has to
    // undo and mark them as well.
    context->SetVertexBuffer(nullptr, 1, 4, 0);
    context->SetIndexBuffer(nullptr, 2);
    context->SetRenderTarget(nullptr, Fake<Video::ImageBuffer>(2));
    context->SetVertexLayout(Fake<Video::VertexLayout>(1));
    context->SetRenderState(Fake<Video::RenderState>(1));
    context->SetPixelProgram(Fake<Video::PixelProgram>(1));
    context->SetMaterialParameter(0, Vector4(1, 1, 1, 1));
    context->SetTransform(3, Sample(0));
    // Drops the marks of the setters above, so that what is read after Reset comes from Reset
    // alone.
    Consume(*context);

    context->Reset();
    // The flags follow what was really bound: no vertex program was set above, so VertexProgram is
    // not among them.
    EXPECT_EQ(ResetMarks | RenderTarget | Textures | Streams | Indices | Layout | State | PixelProgram,
              context->GetDirtyFlags());
    EXPECT_EQ(1u << 15, VideoTestAccess::TextureDirtyMask(*context));
    EXPECT_EQ(1u << 1, VideoTestAccess::StreamDirtyMask(*context));
    EXPECT_EQ(nullptr, VideoTestAccess::BoundTexture(*context, 15));
    EXPECT_EQ(0, VideoTestAccess::BoundStreamOffset(*context, 1));
    EXPECT_EQ(nullptr, context->GetDepthTarget());
    EXPECT_EQ(0, context->_transformCount);
    EXPECT_TRUE(VideoTestAccess::MaterialConstants(*context)[0] == Vector4());
    // The matrices themselves go back to the default, not just the count.
    EXPECT_TRUE(context->_transforms[3] == Matrix());

    // ClearResources unbinds textures and streams with a buffer only.
    Consume(*context);
    context->SetImageBuffer(Fake<Video::ImageBuffer>(1), 0);
    context->SetVertexBuffer(Fake<Video::VertexBuffer>(1), 0, 16, 32);
    // Stream 1 has an offset and a stride but no buffer. ClearResources passes it over, so its
    // mask bit stays clear and its stride is still 32, while stream 0 loses its stride.
    context->SetVertexBuffer(nullptr, 1, 16, 32);
    Consume(*context);
    context->ClearResources();
    EXPECT_EQ(Textures | Streams, context->GetDirtyFlags());
    EXPECT_EQ(1u, VideoTestAccess::TextureDirtyMask(*context));
    EXPECT_EQ(1u, VideoTestAccess::StreamDirtyMask(*context));
    EXPECT_EQ(0, VideoTestAccess::BoundStreamStride(*context, 0));
    EXPECT_EQ(32, VideoTestAccess::BoundStreamStride(*context, 1));
}

TEST(ContextTest, ResetCoversTheDefaultColourBuffer)
{
    ContextPtr context = MakeContext();
    Video::ImageBuffer color;
    color.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget, Video::ImageBuffer::FormatA8R8G8B8,
                 0, 640, 480, Video::ImageBuffer::FilterLinear, Video::ImageBuffer::AddressClamp,
                 Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr);
    context->SetDefaultRenderTarget(&color, nullptr);
    // Setting the default target marks nothing by itself; its size is taken over by the Reset that
    // follows.
    EXPECT_EQ(0u, context->GetDirtyFlags());
    context->Reset();
    EXPECT_EQ(Video::Viewport(0, 0, color.Width(), color.Height()), context->GetViewport());
    EXPECT_EQ(Video::Viewport(0, 0, color.Width(), color.Height()), context->_scissor);
    // Checked against a literal too, since the comparisons above would also agree if the buffer
    // reported a wrong size.
    EXPECT_EQ(640, context->GetViewport().width);
    // Locals are destroyed in reverse order, so the image goes before the context. Taking it back
    // here keeps the context from holding a dead pointer.
    context->SetDefaultRenderTarget(nullptr, nullptr);
}

TEST(ContextTest, FinishCountsFramesAndCallsTheFrameLoop)
{
    // The callback is a lambda without captures, so the counter has to be static. It is set to 0
    // on each run because a static keeps its value when the test is repeated in one process.
    static int calls;
    calls = 0;
    // The callback is shared by the contexts of the process, so the one found here is put back at
    // the end.
    Context::FrameUpdateTimeFunc saved = Context::GetFrameUpdateTimeFunc();
    Context::SetFrameUpdateTimeFunc([] { ++calls; });
    ContextPtr context = MakeContext();
    context->Finish();
    context->Finish();
    // With no callback the third Finish still counts its frame: two calls, but a frame index of 3.
    Context::SetFrameUpdateTimeFunc(nullptr);
    context->Finish();
    Context::SetFrameUpdateTimeFunc(saved);
    EXPECT_EQ(2, calls);
    EXPECT_EQ(3, context->GetFrameIndex());
}

// The seven blocks as the shaders see them. A plug-in answers upload index + registers for the register after a
// block, which puts the blocks at pixel 0, material 5, global 0, instance 13, light 15, transform 41, bone 249;
// without a companion the next index is the upload index + 1.
TEST(ContextTest, ConstantBlocksFollowOneAnother)
{
    struct BlockCase
    {
        Video::ConstantBuffer* (Context::*get)() const;
        const wchar_t* prefix;
        bool vertex;
        bool follows;  // placed after the previous block rather than at register 0
        int32_t registers;
        int32_t uploadWithoutCompanion;
        int32_t uploadWithPlugin;
    };
    // The order of the rows matters, since a block that follows takes its place from the row
    // before it. Pixel and material form one chain; global begins a second one at register 0: 0 +
    // 13 = 13, 13 + 2 = 15, 15 + 26 = 41, 41 + 208 = 249.
    const BlockCase cases[] = {
        {&Context::GetPixelConstantBuffer, L"pc_", false, false, 5, 0, 0},
        {&Context::GetMaterialConstantBuffer, L"mc_", false, true, 4, 1, 5},
        {&Context::GetGlobalConstantBuffer, L"gc_", true, false, 13, 0, 0},
        {&Context::GetInstanceConstantBuffer, L"ic_", true, true, 2, 1, 13},
        {&Context::GetLightConstantBuffer, L"lc_", true, true, 26, 2, 15},
        {&Context::GetTransformConstantBuffer, L"tc_", true, true, 208, 3, 41},
        {&Context::GetBoneConstantBuffer, L"bc_", true, true, 204, 4, 249},
    };
    ContextPtr context = MakeContext();
    int32_t pluginNext = 0;
    for (const BlockCase& block : cases)
    {
        const Video::ConstantBuffer& buffer = *((*context).*block.get)();
        EXPECT_TRUE(buffer.GetPrefix() == System::String(block.prefix)) << block.prefix;
        EXPECT_EQ(block.vertex, buffer.IsVertex()) << block.prefix;
        EXPECT_EQ(block.registers, buffer._totalRegisterCount) << block.prefix;
        EXPECT_EQ(block.uploadWithoutCompanion, buffer.GetUploadIndex()) << block.prefix;
        // The plug-in's answer is worked out from the register counts, as there is no companion to
        // ask. The material block, for example, gets 0 + 5 = 5.
        const int32_t upload = block.follows ? pluginNext : 0;
        EXPECT_EQ(block.uploadWithPlugin, upload) << block.prefix;
        pluginNext = upload + buffer._totalRegisterCount;
    }

    // The described registers are where the setters write.
    const Video::ConstantBuffer& light = *context->GetLightConstantBuffer();
    // Fatal on a mismatch, because constants up to index 10 are read next.
    ASSERT_EQ(11, light.GetConstantCount());
    EXPECT_TRUE(light.GetConstant(6).name == System::String(L"textureProjection"));
    EXPECT_EQ(6, light.GetConstant(6).registerOffset);
    // The last constant is shadow projection 3: 10 + 4 * 3 = 22.
    EXPECT_EQ(22, light.GetConstant(10).registerOffset);
    const Video::ConstantBuffer& global = *context->GetGlobalConstantBuffer();
    EXPECT_TRUE(global.GetConstant(5).name == System::String(L"fog"));
    // A constant's index is not its register: matrices before it take four registers each, so
    // constant 5 lies at register 11, where SetFog writes.
    EXPECT_EQ(11, global.GetConstant(5).registerOffset);
    const Video::ConstantBuffer& transform = *context->GetTransformConstantBuffer();
    EXPECT_TRUE(transform.IsPerElement());
    // In bytes: four registers of 16 bytes for one matrix, so the block's 208 registers hold 52
    // transforms.
    EXPECT_EQ(64, transform.GetElementSize());
    EXPECT_TRUE(transform.GetConstant(0).name == System::String(L"transform[%i]"));
}
