#include "MeshInstanceFixture.h"

#include "engine/video/VideoTestAccess.h"
#include "graphics/AnimationManager.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Graphics::GraphicsMesh;
using Graphics::MaterialInstance;
using Graphics::MeshInstance;
using MeshFixture::OffsetTransform;
using MeshInstanceFixture::MeshInstanceDraws;
using MeshInstanceFixture::MeshInstanceList;
using MeshInstanceFixture::MeshInstanceX;

namespace
{
    typedef MeshInstanceFixture::Drawing MeshInstanceTest;
}

// SetMesh copies the first skin, adds its types to the mask, builds the rest pose at the instance's transform with
// nothing to blend from, and takes the bounds; a later material slot change adds no type; no mesh empties.
TEST_F(MeshInstanceTest, SetMeshTakesTheSkinAndTheRestPose)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 1}}}, {10.0f}, 52);
    MeshInstance instance;
    instance.SetTransform(OffsetTransform(5.0f));
    instance.SetMesh(&mesh);
    EXPECT_EQ(0x5u, instance.GetMaterialTypeFlags());
    ASSERT_EQ(2, instance.GetMaterialInstanceCount());
    EXPECT_EQ(mesh.GetMaterialList()[1].Get(), instance.GetMaterialInstance(1).Get());
    ASSERT_EQ(3, instance.GetNodeCount());
    const float restX[3] = {5.0f, 7.0f, 8.0f};
    for (int32_t node = 0; node < 3; ++node)
    {
        EXPECT_EQ(restX[node], MeshInstanceX(instance.GetNodeToWorld(node)));
        EXPECT_EQ(restX[node], MeshInstanceX(instance.GetNodeToWorld(node, 0.0f)));
    }
    EXPECT_EQ(4.0f, instance.LocalAABB().MaxCorner().AsFloat3()[2]);

    Object::ExternalPtr<MaterialInstance> other = Instance(1);
    instance.SetMaterialInstance(0, other);
    EXPECT_EQ(0x5u, instance.GetMaterialTypeFlags());
    EXPECT_EQ(0, instance.GetMaterialIndex(other));
    EXPECT_EQ(-1, instance.GetMaterialIndex(mesh.GetMaterialList()[0]));

    // Nothing playing: an update keeps the rest pose glued to the moved instance, and children follow their node.
    MeshInstance child;
    instance.Attach(&child, 2);
    instance.SetTransform(OffsetTransform(-1.0f));
    instance.Update(System::Time(int64_t(16667)));
    EXPECT_EQ(-1.0f, MeshInstanceX(instance.GetNodeToWorld(0)));
    EXPECT_EQ(2.0f, MeshInstanceX(child.GetTransform()));
    EXPECT_EQ(-1.0f, MeshInstanceX(instance.GetSubTransform(-1)));
    instance.Detach(&child);

    instance.SetMesh(Object::ExternalPtr<GraphicsMesh>());
    EXPECT_EQ(0, instance.GetNodeCount());
    EXPECT_TRUE(DrawFrom(0.0f, {&instance}).empty());
}

// A mesh made in code with nothing in it yet (no skin, node or level) is shown as nothing: the instance keeps it,
// with no material and no node, and updates and collects without touching it.
TEST_F(MeshInstanceTest, AnEmptyMeshIsKeptAndDrawsNothing)
{
    GraphicsMesh empty;
    MeshInstance instance;
    instance.SetMesh(&empty);
    EXPECT_EQ(&empty, instance.GetMesh().Get());
    EXPECT_EQ(0, instance.GetMaterialInstanceCount());
    EXPECT_EQ(0, instance.GetNodeCount());
    EXPECT_EQ(0u, instance.GetMaterialTypeFlags());
    instance.Update(System::Time());
    EXPECT_TRUE(DrawFrom(0.0f, {&instance}).empty());
    instance.SetMesh(Object::ExternalPtr<GraphicsMesh>());
}

// The level drawn by the camera's distance to the bounds' centre (at the origin): the first level nearer than its
// switch distance, strictly; none qualifying draws level 0, as does a mesh with one level.
TEST_F(MeshInstanceTest, DetailLevelFollowsTheCameraDistance)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 0}}, {MeshInstanceList{0, 3, 0, 6, 0, 0}}}, {10.0f, 20.0f}, 52);
    MeshInstance instance;
    instance.SetTransform(OffsetTransform(0.0f, 0.0f, -2.0f));  // the bounds' centre at the origin
    instance.SetMesh(&mesh);
    instance.Clean();
    struct Case
    {
        float cameraX;
        int indices;
    } cases[] = {{5.0f, 3}, {-9.5f, 3}, {10.0f, 6}, {15.0f, 6}, {20.0f, 3}, {100.0f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cameraX);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{c.indices, 1}}), DrawFrom(c.cameraX, {&instance}));
    }
}

// Rigid lists batch up to the level's maximum instances; skinned lists of instances with their own poses draw one
// by one; a list whose material slot is empty adds nothing.
TEST_F(MeshInstanceTest, ListsBatchByKind)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 1}, MeshInstanceList{0, 3, 0, 3, 1, -1}}}, {10.0f}, 52);
    std::vector<std::unique_ptr<MeshInstance>> owned;
    std::vector<const Graphics::Geometry*> drawn;
    for (int32_t i = 0; i < 60; ++i)
    {
        owned.emplace_back(new MeshInstance());
        owned.back()->SetTransform(OffsetTransform(static_cast<float>(i)));
        owned.back()->SetMesh(&mesh);
        drawn.push_back(owned.back().get());
    }
    std::vector<std::pair<int, int>> draws = DrawFrom(0.0f, drawn);
    // Type 0 (rigid) before type 2 (skinned).
    ASSERT_EQ(62u, draws.size());
    EXPECT_EQ(52, draws[0].second);
    EXPECT_EQ(8, draws[1].second);
    for (size_t i = 2; i < draws.size(); ++i)
        EXPECT_EQ(1, draws[i].second);

    for (auto& instance : owned)
        instance->SetMaterialInstance(1, Object::ExternalPtr<MaterialInstance>());
    EXPECT_EQ(2u, DrawFrom(0.0f, drawn).size());
}

// A single rigid item's transform carries the visual scale in its fourth column, as the batched form does; the
// colour carries the opacity and the decoding scales are set.
TEST_F(MeshInstanceTest, DrawSetsTheTransformScaleAndColor)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 2}}}, {10.0f}, 52);
    MeshInstance instance;
    instance.SetTransform(OffsetTransform(1.0f));
    instance.SetMesh(&mesh);
    instance.SetVisualScale(Math::Vector4(2.0f, 3.0f, 4.0f, 5.0f));
    const Math::Matrix batched = instance.GetInstanceTransform(0, 1.0f);
    EXPECT_EQ(4.0f, batched.Row3().AsFloat4()[0]);  // node 2 at 1 + 3
    const float expectedScale[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    const Math::Vector4 rows[4] = {batched.Row0(), batched.Row1(), batched.Row2(), batched.Row3()};
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_EQ(expectedScale[r], rows[r].AsFloat4()[3]);

    instance.SetOpacity(0.5f);
    Recording::Clear();
    instance.Draw(*context, Graphics::Camera(), instance.GetMaterialInstance(0), 1.0f, 0, 0, 1);
    const Math::Vector4* constants = Video::VideoTestAccess::InstanceConstants(*context);
    const float expectedInverse[4] = {1.0f / 512.0f, 1.0f / 2048.0f, 2.0f / 255.0f, -1.0f};
    const float expectedColor[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    for (int32_t lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(expectedInverse[lane], constants[0].AsFloat4()[lane]);
        EXPECT_EQ(expectedColor[lane], constants[1].AsFloat4()[lane]);
    }
    EXPECT_EQ(24, Video::VideoTestAccess::BoundStreamStride(*context, 0));
    const std::wstring log = Recording::Log(context.get());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}}), MeshInstanceDraws(log));
    const Math::Matrix& slot = context->_transforms[0];
    const Math::Vector4 slot0[4] = {slot.Row0(), slot.Row1(), slot.Row2(), slot.Row3()};
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r].AsFloat4()[3], slot0[r].AsFloat4()[3]);
}

namespace
{
    // "Walk" (instanced, one shared pose, looping) and "Fall" (not instanced), three nodes whose keys move node i
    // to (10 k + i, 0, 0) at key k.
    struct MeshInstanceAnimations
    {
        Graphics::AnimationGroup group;

        MeshInstanceAnimations()
        {
            Collection::Array<Graphics::Animation>& animations = Graphics::AnimationSourceAccess::Animations(group);
            for (int32_t i = 0; i < 2; ++i)
            {
                Graphics::Animation animation;
                Graphics::AnimationSourceAccess::Name(animation) = System::String(i == 0 ? L"Walk" : L"Fall");
                Graphics::AnimationSourceAccess::EndFrame(animation) = 40;
                Graphics::AnimationSourceAccess::Rate(animation) = 2.0f;
                Graphics::AnimationSourceAccess::Looping(animation) = true;
                Graphics::AnimationSourceAccess::Instanced(animation) = i == 0;
                Graphics::AnimationSourceAccess::InstanceCount(animation) = 1;
                const Collection::Array<Math::Transform> keys = MeshFixture::CountedKeys(4, 3);
                animation.Set(3, 4, keys.GetData());
                animations.Add(animation);
            }
            Graphics::AnimationSourceAccess::DefaultBlendTime(group) = 0.2f;
            for (int32_t i = 0; i < 4; ++i)
                Graphics::AnimationSourceAccess::BlendTable(group).Add(0.2f);
        }
    };
}

// Skinned lists of instances on one shared pose batch (one palette per batch, in object space); with poses of
// their own they draw one by one. Node transforms and the root offset come from the shared pose while sharing; a
// name the group lacks stops everything.
TEST_F(MeshInstanceTest, SharedPosesBatchSkinnedLists)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, -1}}}, {10.0f}, 52);
    Graphics::AnimationManager manager;
    MeshInstanceAnimations animations;
    std::vector<std::unique_ptr<MeshInstance>> owned;
    std::vector<const Graphics::Geometry*> drawn;
    for (int32_t i = 0; i < 5; ++i)
    {
        owned.emplace_back(new MeshInstance());
        MeshInstance& instance = *owned.back();
        instance.SetTransform(OffsetTransform(100.0f * static_cast<float>(i)));
        instance.SetMesh(&mesh);
        // Relative to the instance: node 2 rests at 3 and its inverse bind moves by -1.
        Math::Matrix bones[Graphics::GraphicsMesh::MaxAnimatedNodes];
        ASSERT_EQ(3, instance.GetBones(1.0f, instance.GetTransform(), bones));
        EXPECT_EQ(2.0f, bones[2].Row3().AsFloat4()[0]);
        instance.PlayAnimation(&animations.group, System::String(L"Walk"), System::Time(), System::Time(), 0.0f);
        drawn.push_back(&instance);
    }
    manager.Update(System::Time(int64_t(250000)), false);
    for (auto& instance : owned)
        instance->Update(System::Time(int64_t(250000)));
    MeshInstance& last = *owned.back();
    ASSERT_TRUE(last.GetAnimationState().IsInstanced());
    const int32_t id = last.GetAnimationState().GetInstanceId();
    const float sharedX = manager.GetTransforms(id)[2].Current().Offset().AsFloat3()[0];
    EXPECT_EQ(400.0f + sharedX, MeshInstanceX(last.GetNodeToWorld(2)));
    EXPECT_EQ(manager.GetRootAnimationOffset(id), last.RootAnimationOffset());
    Math::Matrix shared[Graphics::GraphicsMesh::MaxAnimatedNodes];
    ASSERT_EQ(3, last.GetBones(1.0f, last.GetTransform(), shared));
    EXPECT_EQ(sharedX - 1.0f, shared[2].Row3().AsFloat4()[0]);  // object space: the instance's place left out
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 5}}), DrawFrom(0.0f, drawn));

    for (auto& instance : owned)
    {
        instance->PlayAnimation(&animations.group, System::String(L"Fall"), System::Time(), System::Time(), 0.0f);
        instance->Update(System::Time(int64_t(250000)));
    }
    ASSERT_FALSE(last.GetAnimationState().IsInstanced());
    EXPECT_EQ((std::vector<std::pair<int, int>>(5, {3, 1})), DrawFrom(0.0f, drawn));

    last.PlayAnimation(&animations.group, System::String(L"Missing"), System::Time(), System::Time(), 0.0f);
    EXPECT_EQ(-1, last.GetCurrentAnimationIndex());
    EXPECT_FALSE(last.IsAnimating());
}

// The stored form keeps the playback and the material references; reading resizes the list to the stored count.
// A copy of the hierarchy takes the poses and the visual scale but not the materials.
TEST_F(MeshInstanceTest, SerializeKeepsMaterialsAndCopyHierarchyKeepsPoses)
{
    MakeMesh({{MeshInstanceList{0, 3, 0, 3, 0, 1}}}, {10.0f}, 52);
    ResourceWriter::MaterialInstanceDescription look;
    look.material = System::Filename(L"Materials\\Type1.mat");
    const MaterialInstance* stored = LoadInstance(L"Materials\\Stored.mi", look);
    ASSERT_NE(nullptr, stored);
    MeshInstance instance;
    instance.SetMesh(&mesh);
    instance.SetMaterialInstance(1, stored);
    instance.SetMaterialInstance(0, Object::ExternalPtr<MaterialInstance>());

    IO::MemoryStream written;
    written.Create(1 << 12);
    {
        IO::Serializer block(written, 0);
        instance.Serialize(block);
    }
    MeshInstance read;
    IO::MemoryStream reading;
    reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
    {
        IO::Serializer block(reading, 0);
        read.Serialize(block);
        EXPECT_FALSE(block.HasFailed());
    }
    ASSERT_EQ(2, read.GetMaterialInstanceCount());
    EXPECT_TRUE(read.GetMaterialInstance(0).IsNull());
    EXPECT_EQ(stored, read.GetMaterialInstance(1).Get());
    EXPECT_EQ(-1, read.GetCurrentAnimationIndex());

    MeshInstance copy;
    instance.SetTransform(OffsetTransform(4.0f));
    instance.SetVisualScale(Math::Vector4(2.0f, 2.0f, 2.0f, 1.0f));
    instance.Update(System::Time(int64_t(16667)));
    copy.CopyHierarchy(instance);
    EXPECT_EQ(0, copy.GetMaterialInstanceCount());
    ASSERT_EQ(3, copy.GetNodeCount());
    EXPECT_EQ(7.0f, MeshInstanceX(copy.GetNodeToWorld(2)));
    EXPECT_EQ(2.0f, copy.GetVisualScale().AsFloat4()[0]);
}

// A rigid mesh may have more nodes than a palette holds: GetBones fills 48 entries and no more.
TEST_F(MeshInstanceTest, BonesNeverPassThePalette)
{
    constexpr int32_t paletteSize = GraphicsMesh::MaxAnimatedNodes;
    std::vector<GraphicsMesh::Node> nodes(paletteSize + 2);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = MeshFixture::MakeMeshNode(L"", static_cast<int32_t>(i) - 1, 1.0f);
    Object::ExternalPtr<MaterialInstance> skin[1] = {Instance(0)};
    GraphicsMesh large;
    ASSERT_TRUE(Graphics::MeshSourceAccess::Set(large, 1, skin, static_cast<int32_t>(nodes.size()), nodes.data(),
                                                Volume::Box()));
    MeshInstance instance;
    instance.SetMesh(&large);
    EXPECT_EQ(paletteSize + 2, instance.GetNodeCount());
    Math::Matrix palette[paletteSize + 1];
    const Math::Vector4 marker(7.0f, 7.0f, 7.0f, 7.0f);
    palette[paletteSize] = Math::Matrix(marker, marker, marker, marker);
    EXPECT_EQ(paletteSize, instance.GetBones(1.0f, instance.GetTransform(), palette));
    EXPECT_EQ(7.0f, palette[paletteSize].Row3().AsFloat4()[0]);
}
