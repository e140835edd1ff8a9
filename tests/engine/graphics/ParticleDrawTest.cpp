/*
 * Checks how particle systems become instanced draws: which instances share a draw, in what order,
 * and what vertices, indices and transforms are written. The grouping tests step their instances
 * to a known number of live particles, pass them to DrawGroup and compare the begin calls it cuts
 * from the log with text built by Begin. The test of the written data skips the renderer, calls
 * Draw directly and reads the context's dynamic buffers back from the recording plug-in. The last
 * test needs no draw and looks only at the matrix an instance supplies for batching.
 */
#include "ParticleFixture.h"

#include "graphics/Camera.h"
#include "graphics/Particle.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "plugin/RecordingPlugin.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ParticleFixture;
using Graphics::ParticleInstance;
using Graphics::ParticleRecord;
using Graphics::Renderer;
using Math::Vector3;
using Math::Vector4;

namespace
{
    // Gives each test a new context on a freshly reset recorder, with a renderer, a scene and a
    // default camera to draw with.
    struct ParticleDrawTest : ParticleFiles
    {
        std::unique_ptr<Video::Context> context;
        Renderer renderer;
        Graphics::Scene scene;
        Graphics::Camera camera;

        void SetUp() override
        {
            ParticleFiles::SetUp();
            Recording::Reset();
            context.reset(new Video::Context(Video::Device::Get(), 0x400000, 0x80000, 0x10000, nullptr, nullptr));
        }

        void TearDown() override
        {
            // The context is destroyed while the recorder and the base fixture are still set up.
            context.reset();
            Recording::Reset();
            ParticleFiles::TearDown();
        }

        // One main-view draw group of the instances' items, drawn with pass 0; the context's log of it.
        std::wstring DrawGroup(const std::vector<const ParticleSystemInstance*>& instances)
        {
            // Tests call this several times, so items of the previous group are dropped first.
            renderer.Reset();
            const int32_t previous = renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, Renderer::MainViewMask);
            for (const ParticleSystemInstance* instance : instances)
                instance->AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            // Filling the group is over by now, so the log holds only what the list draw records.
            Recording::Clear();
            renderer.DrawItemList(*context, 0, SparkType, 0);
            std::wstring begins;
            const std::wstring log = Recording::Log(context.get());
            // Keeps just the begin calls, each with its line end, so results can be compared with
            // joined Begin strings. If the last line has no line end, npos + 1 wraps to 0 and the
            // resulting huge length makes substr run to the end of the log.
            for (size_t at = log.find(L"ContextData::BeginInstanced"); at != std::wstring::npos;
                 at = log.find(L"ContextData::BeginInstanced", at + 1))
                begins += log.substr(at, log.find(L'\n', at) + 1 - at);
            return begins;
        }

        // A particle is a quad of 4 vertices and 6 indices, and a vertex is 13 floats, or 52
        // bytes. Begin(2, 1) therefore reads (8, 52, 12, 1).
        static std::wstring Begin(int32_t live, int32_t copies)
        {
            return L"ContextData::BeginInstancedIndexedVertices(" + std::to_wstring(4 * live) + L", 52, " +
                   std::to_wstring(6 * live) + L", " + std::to_wstring(copies) + L")\n";
        }
    };
}

// Each instance with live particles adds one item; instances sharing a state draw together, far ones first.
TEST_F(ParticleDrawTest, InstancesSharingAStateDrawInOneInstancedDraw)
{
    const ParticleSystem* shared = Load(Described(true));
    ASSERT_NE(nullptr, shared);
    std::unique_ptr<ParticleSystemInstance> a = Instance(shared);
    std::unique_ptr<ParticleSystemInstance> b = Instance(shared);
    // Nothing live yet: no item.
    EXPECT_EQ(L"", DrawGroup({a.get(), b.get()}));
    Step(*a, Ticks(600001));
    b->Update(Ticks(600001));
    // Three particles are live in the shared state, so one draw of 12 vertices and 18 indices
    // serves both copies.
    EXPECT_EQ(Begin(3, 2), DrawGroup({a.get(), b.get()}));

    // Own states draw one by one, the farther one first.
    const ParticleSystem* plain = Load(Described());
    ASSERT_NE(nullptr, plain);
    std::unique_ptr<ParticleSystemInstance> nearOne = Instance(plain);
    std::unique_ptr<ParticleSystemInstance> farOne = Instance(plain);
    farOne->SetTransform(Math::Transform(Math::Quaternion(), Vector3(0.0f, 50.0f, 0.0f)));
    // The differing times leave two live particles in the near instance and one in the far one, so
    // the vertex counts in the log show which was drawn first.
    Step(*nearOne, Ticks(400001));
    Step(*farOne, Ticks(200001));
    // The near instance is passed first but expected last, so the order must come from the
    // distance and not from the order of adding.
    EXPECT_EQ(Begin(1, 1) + Begin(2, 1), DrawGroup({nearOne.get(), farOne.get()}));

    // Without a material nothing is added.
    ParticleSystemDescription bare = Described();
    bare.material = System::Filename();
    const ParticleSystem* unseen = Load(bare);
    ASSERT_NE(nullptr, unseen);
    std::unique_ptr<ParticleSystemInstance> hidden = Instance(unseen);
    Step(*hidden, Ticks(400001));
    // Live particles are required here, so that the empty result below comes from the missing
    // material and not from an empty pool.
    ASSERT_EQ(2, hidden->GetState()->liveCount);
    EXPECT_EQ(L"", DrawGroup({hidden.get()}));
}

// Copies of a large pool are batched so that every vertex keeps a 16-bit index: 400 particles (1,600 vertices) let
// 40 copies share one draw, not 52.
TEST_F(ParticleDrawTest, BatchesOfLargePoolsStayWithinSixteenBitIndices)
{
    ParticleSystemDescription description = Described(true);
    description.capacity = 400;
    // The rate is high enough for a single tick to fill the whole pool of 400.
    description.parameters.initialRate = 1e9f;
    const ParticleSystem* system = Load(description);
    ASSERT_NE(nullptr, system);
    std::vector<std::unique_ptr<ParticleSystemInstance>> instances;
    std::vector<const ParticleSystemInstance*> drawn;
    ParticleInstance::IncrementInstanceIndex();
    for (int i = 0; i < 60; ++i)
    {
        instances.push_back(Instance(system));
        instances.back()->Update(Ticks(1));
        drawn.push_back(instances.back().get());
    }
    // The counts below rest on a full pool, so this is checked first.
    ASSERT_EQ(400, system->GetSharedState(0)->liveCount);
    // 40 copies need 64,000 vertices, while 41 would need 65,600 and pass the 65,536 that a 16-bit
    // index can reach. The 60 instances therefore split into 40 and 20.
    EXPECT_EQ(Begin(400, 40) + Begin(400, 20), DrawGroup(drawn));
}

// The draw: transform 0 for a lone instance, then the live particles last first, each a quad of four 13-float
// vertices blended between its two steps, and its six indices.
TEST_F(ParticleDrawTest, DrawWritesBlendedQuadsLastParticleFirst)
{
    std::unique_ptr<ParticleSystemInstance> instance = Instance(Load(Described()));
    instance->SetTransform(Math::Transform(Math::Quaternion(), Vector3(1.0f, 2.0f, 3.0f)));
    // The second call makes (1, 2, 3) the previous place and (3, 2, 1) the current one, giving the
    // draw two steps to blend.
    instance->SetTransform(Math::Transform(Math::Quaternion(), Vector3(3.0f, 2.0f, 1.0f)));
    instance->SetOpacity(0.5f);
    Step(*instance, Ticks(400001));
    ASSERT_EQ(2, instance->GetState()->liveCount);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Overwrites the simulated values with ones that depend on k, so the two quads differ and
        // a swapped order would show.
        ParticleRecord& p = instance->GetState()->particles[i];
        const float k = static_cast<float>(i + 1);
        p.previousPosition = Vector3(k, 2.0f * k, 0.0f);
        p.position = Vector3(k + 4.0f, 2.0f * k, 8.0f);
        // The fourth colour lane stays 0 in both steps, so the 0.3 expected in the vertices can
        // only come from the separate alpha fields.
        p.previousColor = Vector4(0.0f, 0.5f, 1.0f, 0.0f);
        p.color = Vector4(1.0f, 0.5f, 0.0f, 0.0f);
        p.previousAlpha = 0.2f;
        p.alpha = 0.6f;
        p.previousRotation = 90.0f * k;
        p.rotation = 90.0f * k + 40.0f;
        p.previousSize = k;
        p.size = k + 2.0f;
    }

    const float alpha = 0.25f;
    Recording::Clear();
    instance->Draw(*context, camera, look, alpha, 0, 0, 1);
    // The fourth column of the transform holds 1 in three rows and the opacity in the last.
    EXPECT_EQ(Math::Vector4(1.0f, 1.0f, 1.0f, 0.5f),
              Math::Vector4(context->_transforms[0].Row0().AsFloat4()[3], context->_transforms[0].Row1().AsFloat4()[3],
                            context->_transforms[0].Row2().AsFloat4()[3], context->_transforms[0].Row3().AsFloat4()[3]));
    // A quarter of the way from (1, 2, 3) to (3, 2, 1) is (1.5, 2, 2.5).
    EXPECT_EQ(Vector3(1.5f, 2.0f, 2.5f), Vector3(context->_transforms[0].Row3()));
    EXPECT_NE(std::wstring::npos, Recording::Log(context.get()).find(L"ContextData::EndInstancedIndexedVertices(0)"));

    // The offset is where this draw's data starts within the context's dynamic buffer; the index
    // buffer is read the same way below.
    const float* vertices =
        reinterpret_cast<const float*>(Recording::Buffer(context->_dynamicVertexBuffer) + context->_dynamicVertexOffset);
    // For each corner, the signs that scale the size along x and y, then its texture coordinates.
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    for (int32_t quad = 0; quad < 2; ++quad)
    {
        const float k = static_cast<float>(2 - quad);  // the last particle first
        // Works out to k + 0.5, so 2.5 for the first quad and 1.5 for the second.
        const float size = 0.75f * k + 0.25f * (k + 2.0f);
        // The blended angle is 90 k + 10 degrees, so 190 and then 100, and the vertex holds it in
        // radians.
        const float radians = (0.75f * 90.0f * k + 0.25f * (90.0f * k + 40.0f)) * 0.017453292f;
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            // In order: the blended position and a zero, the colour with its alpha, the texture
            // coordinates, the corner offset scaled by size, and the rotation. The offset is
            // expected unrotated, with the angle beside it.
            const float expected[13] = {k + 1.0f, 2.0f * k, 2.0f, 0.0f, 0.25f, 0.5f, 0.75f, 0.3f,
                                        corners[corner][2], corners[corner][3], corners[corner][0] * size,
                                        corners[corner][1] * size, radians};
            const float* vertex = vertices + (quad * 4 + corner) * 13;
            for (int32_t f = 0; f < 13; ++f)
                EXPECT_FLOAT_EQ(expected[f], vertex[f]) << "quad " << quad << " corner " << corner << " float " << f;
        }
    }
    const uint16_t* indices =
        reinterpret_cast<const uint16_t*>(Recording::Buffer(context->_dynamicIndexBuffer) + context->_dynamicIndexOffset);
    // Both triangles of a quad share the edge from corner 0 to corner 2 and wind the same way; the
    // second quad repeats the pattern with 4 added.
    EXPECT_EQ(std::vector<uint16_t>({0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}), std::vector<uint16_t>(indices, indices + 12));

    // A batch's transforms are the renderer's: a draw of three copies leaves transform 0 alone.
    context->SetTransform(0, Math::Matrix::Identity());
    instance->Draw(*context, camera, look, alpha, 0, 0, 3);
    // The slot was set to identity just before, so a transform written by the draw of three copies
    // would show here.
    EXPECT_EQ(Math::Matrix::Identity(), context->_transforms[0]);

    // A refused draw writes and ends nothing.
    Recording::SetResult(L"ContextData::BeginInstancedIndexedVertices", 0);
    // Removes the earlier draws from the log, whose end calls would otherwise be found by the
    // search below.
    Recording::Clear();
    instance->Draw(*context, camera, look, alpha, 0, 0, 1);
    const std::wstring log = Recording::Log(context.get());
    // The request itself is still recorded, for two particles: 8 vertices and 12 indices.
    EXPECT_NE(std::wstring::npos, log.find(L"ContextData::BeginInstancedIndexedVertices(8, 52, 12, 1)"));
    EXPECT_EQ(std::wstring::npos, log.find(L"EndInstancedIndexedVertices"));
}

// The instance transform ends its first three rows in 1 and its last in the blended opacity.
TEST_F(ParticleDrawTest, TheInstanceTransformCarriesTheOpacity)
{
    std::unique_ptr<ParticleSystemInstance> instance = Instance(Load(Described()));
    const Math::Transform turned = Math::Transform::FromYawPitchOffset(30.0f, 0.0f, Vector3(4.0f, 5.0f, 6.0f));
    instance->SetTransform(turned);
    instance->SetOpacity(0.4f);
    // A blend factor of 1 takes the current step alone, so the result can be compared with the
    // transform just set.
    const Math::Matrix matrix = instance->GetInstanceTransform(0, 1.0f);
    const Math::Matrix plain = turned.AsMatrix();
    const Vector4* rows[2][4] = {{&plain.Row0(), &plain.Row1(), &plain.Row2(), &plain.Row3()},
                                 {&matrix.Row0(), &matrix.Row1(), &matrix.Row2(), &matrix.Row3()}};
    for (int32_t row = 0; row < 4; ++row)
    {
        // Only three columns are compared with the plain matrix, because the fourth is where the
        // instance form differs.
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_NEAR(rows[0][row]->AsFloat4()[column], rows[1][row]->AsFloat4()[column], 1e-6f) << row;
        // The last row holds the place (4, 5, 6) followed by the opacity 0.4.
        EXPECT_EQ(row < 3 ? 1.0f : 0.4f, rows[1][row]->AsFloat4()[3]) << row;
    }
}
