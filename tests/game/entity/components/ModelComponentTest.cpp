/*
 * Tests how a model component picks its mesh from a description, enters and leaves the scene,
 * plays animations and survives saving. A small mesh, two materials and an animation group are
 * written to disk in SetUp, loaded through the resource cache and combined into descriptions with
 * two model sets. Entities pair the model with a probe, whose log shows how often the siblings
 * were told of a change. Scene and random generator belong to the fixture and are reached through
 * RunningGame, so a test that loads a save points RunningGame at a second scene first and restores
 * the fixture's afterwards.
 */
#include "game/entity/ManagerFixture.h"
#include "Mutations.h"

#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    // The flag a model carries while its mesh instance is animating; the animation test compares
    // the two after every update.
    constexpr uint32_t ModelUpdateFlag = Component::FlagUpdate;

    // A pure shift along x with no rotation, so offsets of parent and child simply add up in the
    // expected positions.
    Math::Transform ModelOffset(float x)
    {
        return Math::Transform(Math::Quaternion(), Math::Vector3(x, 0.0f, 0.0f));
    }

    // The inverse bind is the negated local offset, which holds here because the one parent used,
    // Root, sits at 0: Door is at 0 + 2 in the model and its inverse is -2.
    Graphics::GraphicsMesh::Node ModelNode(const wchar_t* name, int32_t parent, float x)
    {
        Graphics::GraphicsMesh::Node node;
        node.name = System::String(name);
        node.parent = parent;
        node.local = ModelOffset(x);
        node.inverseBind = ModelOffset(-x);
        return node;
    }

    // Two nodes ("Root", and "Door" at x 2), no levels; skin 0 of two materials, skin 1 of three.
    ResourceWriter::GraphicsMeshDescription ModelMesh(const wchar_t* name)
    {
        ResourceWriter::GraphicsMeshDescription mesh;
        mesh.name = System::String(name);
        mesh.nodes.Add(ModelNode(L"Root", -1, 0.0f));
        mesh.nodes.Add(ModelNode(L"Door", 0, 2.0f));
        // The two skins differ in order as well as length: slot 0 is Wood in skin 0 and Straw in
        // skin 1, so a look at slot 0 tells which one is applied.
        Collection::Array<System::Filename> skin;
        skin.Add(System::Filename(L"Models\\Wood.min:resource"));
        skin.Add(System::Filename(L"Models\\Straw.min:resource"));
        mesh.skins.Add(skin);
        Collection::Array<System::Filename> other;
        other.Add(System::Filename(L"Models\\Straw.min:resource"));
        other.Add(System::Filename(L"Models\\Wood.min:resource"));
        other.Add(System::Filename(L"Models\\Wood.min:resource"));
        mesh.skins.Add(other);
        mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
        return mesh;
    }

    // "Sway" loops (4 keys at 2 per second); "Shut" does not (3 keys at 4 per second: 0.75 s).
    ResourceWriter::AnimationGroupDescription ModelAnimations()
    {
        ResourceWriter::AnimationGroupDescription group;
        group.animations.SetCount(2);
        // The order fixes the indices that the tests pass to PlayAnimation: 0 is Sway, 1 is Shut.
        const struct
        {
            const wchar_t* name;
            int32_t keys;
            float rate;
            bool looping;
        } shapes[2] = {{L"Sway", 4, 2.0f, true}, {L"Shut", 3, 4.0f, false}};
        for (int32_t a = 0; a < 2; ++a)
        {
            ResourceWriter::AnimationDescription& animation = group.animations[a];
            animation.name = System::String(shapes[a].name);
            animation.endFrame = 10 * shapes[a].keys;
            animation.rate = shapes[a].rate;
            animation.looping = shapes[a].looping;
            animation.nodeCount = 2;
            // Keys are stored key by key with both nodes side by side, so Shut becomes Root 0,
            // Door 2, Root 1, Door 3, Root 2, Door 4. Root moves one unit per key, which gives the
            // root displacement that a later test saves and restores.
            for (int32_t k = 0; k < shapes[a].keys; ++k)
            {
                animation.keys.Add(ModelOffset(static_cast<float>(k)));
                animation.keys.Add(ModelOffset(2.0f + static_cast<float>(k)));
            }
        }
        // Built from the finished group, so it has to come after both animations are filled in.
        group.blendTable = ResourceWriter::MakeBlendTable(group);
        return group;
    }

    // Walks every slot and counts those with geometry, since a slot can be empty after its object
    // was removed.
    int32_t SceneObjectCount(const Graphics::Scene& scene)
    {
        int32_t count = 0;
        for (int32_t id = 0; id < scene.GetObjectSlotCount(); ++id)
            count += scene.GetObjectRecord(static_cast<unsigned>(id)).geometry != nullptr ? 1 : 0;
        return count;
    }

    // Compares addresses, so it finds one particular instance and not just an equal one.
    bool SceneHolds(const Graphics::Scene& scene, const Graphics::Geometry* geometry)
    {
        for (int32_t id = 0; id < scene.GetObjectSlotCount(); ++id)
        {
            if (scene.GetObjectRecord(static_cast<unsigned>(id)).geometry == geometry)
                return true;
        }
        return false;
    }

    // Returns the bytes up to the write position alone, without the unused rest of the buffer, so
    // that two saves can be compared byte for byte.
    std::vector<uint8_t> SaveModelDescription(ModelDescription& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(description.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The stream is exactly as long as the bytes, so a cut body ends where the cut is. An empty
    // body skips the copy, as its data pointer may be null.
    bool LoadModelDescription(ModelDescription& description, const std::vector<uint8_t>& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    }

    // Entities of a kind made of a model description and a probe that logs the entity's events, in a running game
    // whose scene and generator are the test's. The description's set 0 has the animations and the meshes Hut and
    // Barn; set 1 has no animations and the mesh Barn.
    struct ModelTest : ManagerTest
    {
        // The resource files have to exist before the pointers that load them are made, and the
        // materials are written ahead of the meshes whose skins name them. The validity checks
        // stop a test early instead of letting it run on missing meshes.
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models\\Wood.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models\\Straw.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models\\Hut.msh"), ModelMesh(L"Hut")));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models\\Barn.msh"), ModelMesh(L"Barn")));
            ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(FileOf(L"Models\\Motions.ag"), ModelAnimations()));
            hut = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Hut.msh"));
            barn = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Barn.msh"));
            animations = Object::ExternalPtr<Graphics::AnimationGroup>(System::Filename(L"Models\\Motions.ag"));
            ASSERT_TRUE(hut.IsValid());
            ASSERT_TRUE(barn.IsValid());
            ASSERT_TRUE(animations.IsValid());
            RunningGame::SetScene(&scene);
            RunningGame::SetRandom(&random);
        }

        // The base class is torn down first, while scene and generator are still set, so models
        // that are released there can still reach their scene.
        void TearDown() override
        {
            ManagerTest::TearDown();
            RunningGame::SetScene(nullptr);
            RunningGame::SetRandom(nullptr);
        }

        // Turns a resource path into the place of its compiled file, so that what the writers put
        // on disk is what loading the same path finds.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // Both defaults are stored as given, so a test may pass values with high bits set or -1
        // for no mesh. Valid choices are variants 0 (Hut) and 1 (Barn) in set 0, and variant 0
        // (Barn) in set 1.
        ModelDescription* Describe(int32_t defaultSet, int32_t defaultVariant, bool randomSet = false)
        {
            ModelDescription* description = new ModelDescription();
            description->modelSets.SetCount(2);
            description->modelSets[0].animationGroup = animations;
            description->modelSets[0].meshes.Add(hut);
            description->modelSets[0].meshes.Add(barn);
            description->modelSets[1].meshes.Add(barn);
            description->defaultModelSet = defaultSet;
            description->defaultMeshVariant = defaultVariant;
            description->randomModelSet = randomSet;
            Cache(description, UniquePath(L"Models", L"Model"));
            return description;
        }

        // An entity of the model and a probe, built (initialised) but not added.
        ComponentEntity* Model(ModelDescription* description)
        {
            ComponentEntity* entity =
                Build(Kind(L"House", {description, EntityTest::Describe("Probe", ProbeComponent::TypeId())}));
            // Drops the calls logged while building, so that a test counts just what happens
            // afterwards.
            TakeCalls();
            return entity;
        }

        // The entity handed to the manager (which owns it from now on) and added to the world.
        ComponentEntity* Manage(ComponentEntity* entity)
        {
            // The fixture lets go of the entity before the manager takes it, which leaves it with
            // one owner.
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        static ModelComponent& ModelOf(ComponentEntity* entity) { return *entity->GetComponent<ModelComponent>(); }
        // Counts the probe's events since the log was last taken. Taking empties the log, so a
        // second call straight after gives 0 and each check covers just the steps since the
        // previous one.
        static int32_t Events() { return static_cast<int32_t>(TagsOf(TakeCalls(), "Event0").size()); }

        Object::ExternalFactory* cache = nullptr;
        Object::ExternalPtr<Graphics::GraphicsMesh> hut;
        Object::ExternalPtr<Graphics::GraphicsMesh> barn;
        Object::ExternalPtr<Graphics::AnimationGroup> animations;
        Graphics::Scene scene;
        // The test of random sets starts a second generator from this same seed to predict the
        // draws, so the two values must be changed together.
        System::Random random{20261215u};
    };
}

TEST_F(ModelTest, TheDescriptionRoundTripsAndRefusesDamagedBodies)
{
    // Picks values unlike a plain setup, a set other than 0, no variant and a random set, so a
    // field lost in the round trip shows up.
    ModelDescription* original = Describe(1, -1, true);
    EXPECT_EQ(ModelComponent::TypeId(), original->GetComponentType());
    const std::vector<uint8_t> bytes = SaveModelDescription(*original);

    ModelDescription read;
    ASSERT_TRUE(LoadModelDescription(read, bytes));
    ASSERT_EQ(2, read.modelSets.GetCount());
    EXPECT_EQ(animations, read.modelSets[0].animationGroup);
    EXPECT_TRUE(read.modelSets[1].animationGroup.IsNull());
    ASSERT_EQ(2, read.modelSets[0].meshes.GetCount());
    EXPECT_EQ(hut, read.modelSets[0].meshes[0]);
    EXPECT_EQ(barn, read.modelSets[0].meshes[1]);
    ASSERT_EQ(1, read.modelSets[1].meshes.GetCount());
    EXPECT_EQ(barn, read.modelSets[1].meshes[0]);
    EXPECT_EQ(1, read.defaultModelSet);
    EXPECT_EQ(-1, read.defaultMeshVariant);
    EXPECT_TRUE(read.randomModelSet);
    // Saving what was read must give the same bytes, which also covers whatever the checks above
    // do not compare.
    EXPECT_EQ(bytes, SaveModelDescription(read));

    // Cut short or with counts that the body cannot hold: refused, never read past the bytes.
    Mutations::ForEachTruncation(bytes, [](const std::vector<uint8_t>& cut, size_t length) {
        ModelDescription damaged;
        EXPECT_FALSE(LoadModelDescription(damaged, cut)) << length;
    });
    Mutations::Damage damage(58);
    for (int32_t round = 0; round < 200; ++round)
    {
        ModelDescription damaged;
        // A damaged copy may still be a readable body, so success is no failure here. If it reads,
        // no set may hold more meshes than the two of the largest set that was saved.
        if (LoadModelDescription(damaged, damage.Copy(bytes, round)))
        {
            for (int32_t i = 0; i < damaged.modelSets.GetCount(); ++i)
                EXPECT_LE(damaged.modelSets[i].meshes.GetCount(), 2) << round;
        }
    }
}

TEST_F(ModelTest, InitializeTakesTheLowBitsOfTheDefaultsAndBindsAMeshOnlyForAVariant)
{
    struct Case
    {
        int32_t defaultSet;
        int32_t defaultVariant;
        int32_t set;
        int32_t variant;
        const Graphics::GraphicsMesh* mesh;
    };
    // Set and variant come from the low 16 bits, the variant as a signed number: 0x10001 gives set
    // 1, 0x20000 gives variant 0 and 0xFFFF gives -1, which binds no mesh.
    const Case cases[] = {
        {0, 0, 0, 0, hut.Get()},
        {0, 1, 0, 1, barn.Get()},
        {0x10001, 0x20000, 1, 0, barn.Get()},
        {1, -1, 1, -1, nullptr},
        {0, 0xFFFF, 0, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defaultSet);
        SCOPED_TRACE(c.defaultVariant);
        ModelComponent& model = ModelOf(Model(Describe(c.defaultSet, c.defaultVariant)));
        EXPECT_EQ(c.set, model.modelSet);
        EXPECT_EQ(c.variant, model.meshVariant);
        EXPECT_EQ(c.mesh, model.meshInstance.GetMesh().Get());
        EXPECT_EQ(ModelComponent::Flags, model.GetFlags());
        EXPECT_EQ(ModelComponent::NotInScene, model.sceneHandle);
    }

    // A random set is drawn from the game's generator, one draw per component.
    System::Random expected(20261215u);
    for (int32_t i = 0; i < 8; ++i)
    {
        ModelComponent& model = ModelOf(Model(Describe(0, 0, true)));
        const int32_t set = static_cast<int32_t>(expected.Rand(2u));
        EXPECT_EQ(set, model.modelSet);
        EXPECT_EQ(set == 0 ? hut.Get() : barn.Get(), model.meshInstance.GetMesh().Get());
    }
}

TEST_F(ModelTest, AddingAndRemovingPlacesTheInstanceOnceAndTellsTheSiblings)
{
    ComponentEntity* entity = Model(Describe(0, 0));
    ModelComponent& model = ModelOf(entity);
    // Placed before it is in the scene: the mesh instance must already have the transform when it
    // is added.
    model.SetTransform(Math::Vector3(3.0f, -2.0f, 0.5f), 90.0f);
    EXPECT_EQ(90.0f, model.yaw);
    const Math::Transform expected =
        Math::Transform::FromYawPitchOffset(Math::Scalar(90.0f), Math::Scalar(0.0f), Math::Vector3(3.0f, -2.0f, 0.5f));
    EXPECT_TRUE(expected == model.transform);
    EXPECT_TRUE(expected == model.meshInstance.GetTransform());

    Manage(entity);
    EXPECT_EQ(1, SceneObjectCount(scene));
    EXPECT_TRUE(SceneHolds(scene, &model.meshInstance));
    EXPECT_TRUE(model.IsInScene());
    // A second add must leave the one scene object as it is. Neither add sends an event, in
    // contrast to a removal.
    model.AddToWorld();
    EXPECT_EQ(1, SceneObjectCount(scene));
    EXPECT_EQ(0, Events());

    // Moved while shown: the instance follows at once.
    model.SetTransform(Math::Vector3(5.0f, 5.0f, 0.0f), 0.0f);
    EXPECT_TRUE(Math::Vector3(5.0f, 5.0f, 0.0f) == model.meshInstance.GetTransform().Offset());

    // Takes the model out of the scene at once, yet the component is still used below; the
    // manager's update therefore comes last.
    manager->DestroyEntity(entity);
    EXPECT_EQ(0, SceneObjectCount(scene));
    EXPECT_EQ(ModelComponent::NotInScene, model.sceneHandle);
    EXPECT_EQ(1, Events());
    // Already out of the scene, so removing it again must not send a second event.
    model.RemoveFromWorld();
    EXPECT_EQ(0, Events());
    manager->Update(step);
}

TEST_F(ModelTest, MeshVariantsEnterAndLeaveTheSceneAndAlwaysTellTheSiblings)
{
    // A model without a default variant stays out of the scene until it gets one.
    ComponentEntity* hidden = Manage(Model(Describe(0, -1)));
    ModelComponent& late = ModelOf(hidden);
    EXPECT_EQ(0, SceneObjectCount(scene));
    EXPECT_EQ(nullptr, late.meshInstance.GetMesh().Get());
    late.SetMeshVariant(1, false);
    EXPECT_EQ(barn.Get(), late.meshInstance.GetMesh().Get());
    EXPECT_TRUE(late.IsInScene());
    EXPECT_EQ(1, Events());

    ComponentEntity* entity = Manage(Model(Describe(0, 0)));
    ModelComponent& model = ModelOf(entity);
    TakeCalls();
    // The barn of the first model and the hut of this one.
    ASSERT_EQ(2, SceneObjectCount(scene));

    // The same variant without force: only the event.
    const int32_t handle = model.sceneHandle;
    model.SetMeshVariant(0, false);
    EXPECT_EQ(1, Events());
    EXPECT_EQ(handle, model.sceneHandle);
    // Forced: out and in again.
    model.SetMeshVariant(0, true);
    // One event from the removal and one at the end of the change.
    EXPECT_EQ(2, Events());
    EXPECT_TRUE(model.IsInScene());
    EXPECT_EQ(2, SceneObjectCount(scene));
    // No mesh: out of the scene, the event of the removal and the closing one.
    model.SetMeshVariant(-1, false);
    EXPECT_EQ(2, Events());
    EXPECT_FALSE(model.IsInScene());
    EXPECT_EQ(1, SceneObjectCount(scene));
    EXPECT_EQ(-1, model.meshVariant);
    // Back, in the other set: SetModel forces.
    model.SetModel(1, 0);
    EXPECT_EQ(1, model.modelSet);
    EXPECT_EQ(barn.Get(), model.meshInstance.GetMesh().Get());
    EXPECT_TRUE(model.IsInScene());
    // The model was already out of the scene, so despite the force there is no removal event, just
    // the closing one.
    EXPECT_EQ(1, Events());

    // A variant given to an entity never added to the world still enters the scene.
    ModelComponent& unplaced = ModelOf(Model(Describe(0, -1)));
    unplaced.SetMeshVariant(0, false);
    EXPECT_TRUE(unplaced.IsInScene());
    EXPECT_EQ(3, SceneObjectCount(scene));
    // This entity was never handed to the manager, so the test takes its model out of the scene
    // itself.
    unplaced.RemoveFromWorld();
    TakeCalls();

    EXPECT_EQ(2, model.GetModelSetCount());
    EXPECT_EQ(2, model.GetMeshCount(0));
    // Set 2 does not exist and counts as having no meshes. The current set is 1 by now, which
    // holds one.
    EXPECT_EQ(0, model.GetMeshCount(2));
    EXPECT_EQ(1, model.GetCurrentMeshCount());
}

TEST_F(ModelTest, MaterialSetsAndNodeLookupsFollowTheShownMesh)
{
    ModelComponent& model = ModelOf(Model(Describe(0, 0)));
    // Skin 0 lists Wood, then Straw; comparing pointers works because the instance refers to the
    // same loaded materials.
    const Graphics::MaterialInstance* wood = hut->GetMaterialList(0)[0].Get();
    const Graphics::MaterialInstance* straw = hut->GetMaterialList(0)[1].Get();
    ASSERT_EQ(2, model.meshInstance.GetMaterialInstanceCount());
    EXPECT_EQ(wood, model.meshInstance.GetMaterialInstance(0).Get());

    // Skin 1 has three materials: the instance's two slots take the first two.
    model.SetMaterialSet(1);
    ASSERT_EQ(2, model.meshInstance.GetMaterialInstanceCount());
    EXPECT_EQ(straw, model.meshInstance.GetMaterialInstance(0).Get());
    EXPECT_EQ(wood, model.meshInstance.GetMaterialInstance(1).Get());
    model.SetMaterialSet(0);
    EXPECT_EQ(wood, model.meshInstance.GetMaterialInstance(0).Get());
    // A list the mesh does not have changes nothing.
    model.SetMaterialSet(2);
    model.SetMaterialSet(-1);
    EXPECT_EQ(wood, model.meshInstance.GetMaterialInstance(0).Get());

    EXPECT_EQ(0, model.GetNodeIndex(System::String(L"Root")));
    EXPECT_EQ(1, model.GetNodeIndex(System::String(L"Door")));
    // Names match with their case, and the empty name finds no node.
    EXPECT_EQ(-1, model.GetNodeIndex(System::String(L"door")));
    EXPECT_EQ(-1, model.GetNodeIndex(System::String()));
    model.SetTransform(Math::Vector3(10.0f, 0.0f, 0.0f), 0.0f);
    model.AddToWorld();
    // The model stands at x 10 and Door sits 2 further along, with no rotation: 12.
    EXPECT_TRUE(Math::Vector3(12.0f, 0.0f, 0.0f) == model.GetNodeToWorld(1).Offset());
    model.RemoveFromWorld();

    // Without a mesh: no nodes, and material sets do nothing.
    ModelComponent& bare = ModelOf(Model(Describe(0, -1)));
    // The name exists in both meshes, so -1 here comes from having no mesh bound.
    EXPECT_EQ(-1, bare.GetNodeIndex(System::String(L"Root")));
    bare.SetMaterialSet(0);
    EXPECT_EQ(0, bare.meshInstance.GetMaterialInstanceCount());
}

TEST_F(ModelTest, PlayingAnimationsPutTheEntityIntoThePerStepSetUntilTheyEnd)
{
    struct Case
    {
        int32_t animation;
        bool ends;
    };
    // Shut (1) runs out, Sway (0) loops.
    for (const Case& c : {Case{1, true}, Case{0, false}})
    {
        SCOPED_TRACE(c.animation);
        ComponentEntity* entity = Manage(Model(Describe(0, 0)));
        ModelComponent& model = ModelOf(entity);
        // At rest the entity is not stepped; playing an animation is what brings it in.
        EXPECT_FALSE(manager->IsInStepSet(entity));
        model.PlayAnimation(c.animation, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(c.animation, model.meshInstance.GetCurrentAnimationIndex());
        EXPECT_NE(0u, model.GetFlags() & ModelUpdateFlag);
        int32_t steps = 0;
        for (; steps < 120; ++steps)
        {
            manager->Update(step);
            // The flag must follow the animation after each single update, not just at the end.
            ASSERT_EQ(model.meshInstance.IsAnimating(), (model.GetFlags() & ModelUpdateFlag) != 0) << steps;
            if (!model.meshInstance.IsAnimating())
                break;
        }
        if (c.ends)
        {
            // 0.75 s at 60 steps a second: cleared on the first step past the end.
            EXPECT_GE(steps, 43);
            EXPECT_LE(steps, 45);
            // The flag is already clear, but the entity is checked for having left the set after
            // one more update.
            manager->Update(step);
            EXPECT_FALSE(manager->IsInStepSet(entity));
        }
        else
        {
            // 120 updates are 2 s, one whole pass of Sway (4 keys at 2 per second), and it must
            // still be playing.
            EXPECT_EQ(120, steps);
            EXPECT_TRUE(manager->IsInStepSet(entity));
        }
        manager->DestroyEntity(entity);
        manager->Update(step);
    }
}

TEST_F(ModelTest, ASavedGameBringsModelsBackInOrOutOfTheScene)
{
    // Three models are saved: one shown, one whose mesh was taken away, and one that never had a
    // mesh. Just the first may come back into a scene.
    ComponentEntity* shown = Manage(Model(Describe(0, 1)));
    ModelOf(shown).SetTransform(Math::Vector3(4.0f, 6.0f, 1.0f), 45.0f);
    ModelOf(shown).PlayAnimation(0, 0.0f, 0.0f, 1.0f);
    ModelOf(shown).SetMaterialSet(1);
    ComponentEntity* removed = Manage(Model(Describe(1, 0)));
    ModelOf(removed).SetMeshVariant(-1, false);
    Manage(Model(Describe(0, -1)));
    manager->Update(step);
    ASSERT_EQ(1, SceneObjectCount(scene));

    const Bytes bytes =
        EntityFixture::Save([this](IO::Serializer& serializer) { manager->Persist(serializer.GetStream()); });
    Graphics::Scene loadedScene;
    // Has to happen before the load, since reading a shown model puts it into the running game's
    // scene. A separate scene keeps the loaded objects apart from the originals.
    RunningGame::SetScene(&loadedScene);
    EntityManager loaded;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&loaded](IO::Serializer& serializer) { loaded.Persist(serializer.GetStream()); }));
    ASSERT_EQ(3, loaded.GetEntityCount());
    EXPECT_EQ(1, SceneObjectCount(loadedScene));

    const ModelComponent& before = ModelOf(shown);
    // Entities come back in the order they were added, so index 0 is the shown one.
    const ModelComponent& after = ModelOf(loaded.GetEntity(0));
    EXPECT_TRUE(after.IsInScene());
    EXPECT_TRUE(SceneHolds(loadedScene, &after.meshInstance));
    EXPECT_EQ(barn.Get(), after.meshInstance.GetMesh().Get());
    EXPECT_EQ(before.modelSet, after.modelSet);
    EXPECT_EQ(before.meshVariant, after.meshVariant);
    EXPECT_EQ(before.yaw, after.yaw);
    EXPECT_TRUE(before.transform == after.transform);
    EXPECT_TRUE(before.transform == after.meshInstance.GetTransform());
    // Material set 1 was chosen before saving, so this slot holds Straw; a load that fell back to
    // skin 0 would give Wood.
    EXPECT_EQ(before.meshInstance.GetMaterialInstance(0), after.meshInstance.GetMaterialInstance(0));
    EXPECT_EQ(0, after.meshInstance.GetCurrentAnimationIndex());
    for (int32_t i = 1; i < 3; ++i)
    {
        const ModelComponent& out = ModelOf(loaded.GetEntity(i));
        EXPECT_FALSE(out.IsInScene());
        EXPECT_EQ(-1, out.meshVariant);
        EXPECT_EQ(nullptr, out.meshInstance.GetMesh().Get());
    }
    // The set is kept even though the model has no variant to show from it.
    EXPECT_EQ(1, ModelOf(loaded.GetEntity(1)).modelSet);
    for (int32_t i = 0; i < loaded.GetEntityCount(); ++i)
        loaded.GetEntity(i)->RemoveFromWorld();
    EXPECT_EQ(0, SceneObjectCount(loadedScene));
    // The loaded scene ends with this test, while TearDown still has the original entities to
    // release, so the fixture's scene must be back in place.
    RunningGame::SetScene(&scene);
}

TEST_F(ModelTest, ASavedGameKeepsTheRootDisplacementTheOwnerMovesBy)
{
    // Mid-play and after "Shut" has played out (the instance no longer updated, its last displacement kept).
    for (int32_t steps : {10, 50})
    {
        SCOPED_TRACE(steps);
        ComponentEntity* entity = Manage(Model(Describe(0, 0)));
        ModelOf(entity).PlayAnimation(1, 0.0f, 0.0f, 1.0f);
        for (int32_t i = 0; i < steps; ++i)
            manager->Update(step);
        const Math::Vector3 moved = ModelOf(entity).meshInstance.RootAnimationOffset();
        // Without a displacement the comparison after loading would hold even if nothing had been
        // saved.
        ASSERT_GT(moved.Length().AsFloat(), 0.0f);
        ASSERT_EQ(steps < 45, ModelOf(entity).meshInstance.IsAnimating());

        const Bytes bytes =
            EntityFixture::Save([this](IO::Serializer& serializer) { manager->Persist(serializer.GetStream()); });
        Graphics::Scene loadedScene;
        RunningGame::SetScene(&loadedScene);
        EntityManager loaded;
        ASSERT_TRUE(EntityFixture::Load(bytes, [&loaded](IO::Serializer& serializer) {
            loaded.Persist(serializer.GetStream());
        }));
        ASSERT_EQ(1, loaded.GetEntityCount());
        const ModelComponent& after = ModelOf(loaded.GetEntity(0));
        EXPECT_TRUE(after.IsInScene());
        EXPECT_TRUE(moved == after.meshInstance.RootAnimationOffset());
        loaded.GetEntity(0)->RemoveFromWorld();
        RunningGame::SetScene(&scene);
        manager->DestroyEntity(entity);
        manager->Update(step);
    }
}

TEST_F(ModelTest, ASavedChoiceTheDescriptionCannotShowFailsTheRead)
{
    // The saved set and variant of the model, found as the first bytes that change when the model does, rewritten.
    ComponentEntity* entity = Model(Describe(0, 1));
    const Bytes plain = SaveEntity(entity);
    ModelComponent& model = ModelOf(entity);
    model.SetModel(1, 0);
    // Saved with set 1 and variant 0 instead of 0 and 1, so the two saves differ where these are
    // stored.
    const Bytes changed = SaveEntity(entity);
    // SetModel puts even an unplaced model into the scene, so each of the two calls is followed by
    // a removal; otherwise the scene counts below would not be 0.
    model.RemoveFromWorld();
    model.SetModel(0, 1);
    model.RemoveFromWorld();
    TakeCalls();
    // Comparing byte by byte makes sense just when nothing has moved between the two saves.
    ASSERT_EQ(plain.size(), changed.size());
    // The set is stored ahead of the variant with its low byte first, and that byte changes from 0
    // to 1, so the first difference is the start of the set.
    size_t at = 0;
    while (at < plain.size() && plain[at] == changed[at])
        ++at;
    ASSERT_LT(at + 4, plain.size());
    // Confirms the place found: two 16-bit numbers, set 0 followed by variant 1.
    const int16_t stored[2] = {0, 1};
    ASSERT_EQ(0, std::memcmp(plain.data() + at, stored, 4));

    struct Case
    {
        int16_t set;
        int16_t variant;
        bool loads;
    };
    // With variant -1 nothing is shown, so even set 5 loads. Otherwise both must exist: set 1 has
    // no variant 1, set 0 has no variant 2, and sets 2 and -1 are not there.
    for (const Case& c : {Case{0, 1, true}, Case{1, 0, true}, Case{1, -1, true}, Case{5, -1, true},
                          Case{1, 1, false}, Case{2, 0, false}, Case{-1, 0, false}, Case{0, 2, false}})
    {
        SCOPED_TRACE(c.set);
        SCOPED_TRACE(c.variant);
        Bytes bytes = plain;
        std::memcpy(bytes.data() + at, &c.set, 2);
        std::memcpy(bytes.data() + at + 2, &c.variant, 2);
        ComponentEntity* read = nullptr;
        EXPECT_EQ(c.loads, LoadEntity(bytes, read));
        // A refused read can still hand back an entity, which the test then has to delete. Its
        // model may have entered the scene, so it is taken out first.
        if (read != nullptr)
        {
            ModelComponent* loadedModel = read->GetComponent<ModelComponent>();
            if (loadedModel != nullptr)
                loadedModel->RemoveFromWorld();
            delete read;
        }
    }
    EXPECT_EQ(0, SceneObjectCount(scene));

    // Damaged saves are refused or give a model that can be shown.
    Mutations::Damage damage(5801);
    for (int32_t round = 0; round < 300; ++round)
    {
        ComponentEntity* read = nullptr;
        const bool loads = LoadEntity(damage.Copy(plain, round), read);
        if (read == nullptr)
            continue;
        if (ModelComponent* loadedModel = read->GetComponent<ModelComponent>())
        {
            const ModelDescription* shown = loadedModel->GetModelDescription();
            // The choice is checked for accepted reads alone; a refused one may leave the model
            // with any values, but it is still removed and deleted below.
            if (loads)
            {
                EXPECT_TRUE(loadedModel->meshVariant < 0 ||
                            (shown != nullptr && shown->IsValidChoice(loadedModel->modelSet, loadedModel->meshVariant)))
                    << round;
            }
            loadedModel->RemoveFromWorld();
        }
        delete read;
    }
    // After all rounds the scene must be empty, so neither accepted nor refused reads left an
    // object behind.
    EXPECT_EQ(0, SceneObjectCount(scene));
}
