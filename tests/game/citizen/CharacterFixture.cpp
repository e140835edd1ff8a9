/*
 * Writes a one-node walker (material, mesh and three looping animations) as compiled resources,
 * loads them back and builds entities from them that a test steps by hand. SetUp has to finish
 * first, because Kind draws on the model and the default descriptions it caches. From there a test
 * gets a kind from Kind and hands it to Place, which records the entity in the list that Step
 * updates and TearDown deletes. The test sets the tile map on RunningGame itself; TearDown clears
 * it together with the spatial index and the generator.
 */
#include "CharacterFixture.h"
#include "game/entity/EntityFixture.h"

#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "graphics/MeshInstance.h"
#include "object/ExternalFactory.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "world/pathing/PathThread.h"

namespace CharacterFixture
{
    namespace
    {
        // Ten keys at ten a second make a loop of exactly one second.
        constexpr float KeysPerSecond = 10.0f;
        constexpr int32_t KeyCount = 10;

        // Writers and loaders name a resource by the same relative path. The writers get its
        // compiled location from here, and the external pointers in SetUp then find what was
        // written.
        System::Filename CompiledFile(const wchar_t* path)
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // Looping, one node whose key translation is the root's movement per key (forward, +y).
        ResourceWriter::AnimationDescription Motion(const wchar_t* name, float speed)
        {
            ResourceWriter::AnimationDescription animation;
            animation.name = System::String(name);
            animation.endFrame = KeyCount;
            animation.rate = KeysPerSecond;
            animation.looping = true;
            animation.nodeCount = 1;
            // Every key carries the same movement, speed / KeysPerSecond: 0.4 for the run at 4
            // units a second, so its ten keys add up to 4 units a loop. Idle, at speed 0, stays
            // put.
            for (int32_t k = 0; k < KeyCount; ++k)
                animation.keys.Add(
                    Math::Transform(Math::Quaternion(), Math::Vector3(0.0f, speed / KeysPerSecond, 0.0f)));
            return animation;
        }
    }

    void CharacterTest::SetUp()
    {
        TileMapTest::SetUp();
        ResourceWriter::GraphicsMeshDescription written;
        written.name = System::String(L"Walker");
        Graphics::GraphicsMesh::Node root;
        root.name = System::String(L"Root");
        root.parent = -1;
        written.nodes.Add(root);
        // A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(CompiledFile(L"Walkers\\Paint.min"), {}));
        Collection::Array<System::Filename> skin;
        skin.Add(System::Filename(L"Walkers\\Paint.min:resource"));
        written.skins.Add(skin);
        written.bounds = Volume::Box(Math::Vector3(-0.25f, -0.25f, 0.0f), Math::Vector3(0.25f, 0.25f, 1.0f));
        ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(CompiledFile(L"Walkers\\Walker.msh"), written));
        ResourceWriter::AnimationGroupDescription group;
        // The order of adding gives the indices, so it must match IdleAnimation, WalkAnimation and
        // RunAnimation in the header.
        group.animations.Add(Motion(L"idle", 0.0f));
        group.animations.Add(Motion(L"walk", WalkSpeed));
        group.animations.Add(Motion(L"run", RunSpeed));
        // Made from the group itself, so all the animations have to be in it by now.
        group.blendTable = ResourceWriter::MakeBlendTable(group);
        ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(CompiledFile(L"Walkers\\Motions.ag"), group));
        mesh = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Walkers\\Walker.msh"));
        animations = Object::ExternalPtr<Graphics::AnimationGroup>(System::Filename(L"Walkers\\Motions.ag"));
        ASSERT_TRUE(mesh.IsValid());
        ASSERT_TRUE(animations.IsValid());

        model = new ModelDescription();
        model->modelSets.SetCount(1);
        model->modelSets[0].animationGroup = animations;
        model->modelSets[0].meshes.Add(mesh);
        Cache(model, L"Walkers");
        citizenValues = new CitizenDescription();
        Cache(citizenValues, L"Walkers");
        defaultTuning = Tuning();

        // RunningGame gets pointers to members of this fixture, which is why TearDown sets them
        // back to null before the fixture goes.
        RunningGame::SetSpatialIndex(&index);
        RunningGame::SetRandom(&random);
        // A static switch that outlives a single test, so it is reset here and again in TearDown.
        Graphics::MeshInstance::EnableRootOnlyUpdates(false);
    }

    void CharacterTest::TearDown()
    {
        for (ComponentEntity* entity : entities)
        {
            // Leaving the world takes a character out of the spatial index, so this runs while the
            // index is still set. A test may have removed an entity itself; that one is only
            // deleted.
            if (!entity->IsRemoved())
                entity->RemoveFromWorld();
            delete entity;
        }
        entities.clear();
        Graphics::MeshInstance::EnableRootOnlyUpdates(false);
        RunningGame::SetTileMap(nullptr);
        RunningGame::SetSpatialIndex(nullptr);
        RunningGame::SetRandom(nullptr);
        mesh = Object::ExternalPtr<Graphics::GraphicsMesh>();
        animations = Object::ExternalPtr<Graphics::AnimationGroup>();
        TileMapTest::TearDown();
    }

    void CharacterTest::Cache(Object::External* resource, const wchar_t* folder)
    {
        // The counter runs across all folders: SetUp's model becomes Walkers\Made1.rsc, the
        // citizen values Made2 and the default tuning Made3, so no two resources of a test share a
        // path.
        const std::wstring path = std::wstring(folder) + L"\\Made" + std::to_wstring(++cached) + L".rsc:resource";
        resource->SetPath(System::Filename(path.c_str()));
        Object::ExternalFactory::Get()->Add(resource);
    }

    CharacterDescription* CharacterTest::Tuning()
    {
        CharacterDescription* made = new CharacterDescription();
        Cache(made, L"Walkers");
        return made;
    }

    ComponentDescription* CharacterTest::Kind(Description* character, bool citizen)
    {
        ComponentDescription* kind = new ComponentDescription();
        kind->descriptions.Add(Object::ExternalPtr<Description>(model));
        kind->descriptions.Add(Object::ExternalPtr<Description>(character != nullptr ? character : defaultTuning));
        if (citizen)
        {
            // The citizen values make the citizen component.
            kind->descriptions.Add(Object::ExternalPtr<Description>(citizenValues));
        }
        Cache(kind, L"Kinds");
        return kind;
    }

    CharacterComponent* CharacterTest::Place(ComponentDescription* kind, const Math::Vector3& at, float yaw)
    {
        ComponentEntity* entity = new ComponentEntity(kind);
        entities.push_back(entity);
        // The transform is set before the entity enters the world, because the character takes its
        // first heading and its place in the index from the model.
        entity->GetComponent<ModelComponent>()->SetTransform(at, yaw);
        entity->AddToWorld();
        return entity->GetComponent<CharacterComponent>();
    }

    Math::Vector3 CharacterTest::Centre(int32_t x, int32_t y) const
    {
        return map->GetTileGroundPosition(At(x, y), false, nullptr);
    }

    void CharacterTest::Step(const System::Time& length)
    {
        // Paths are searched on another thread. Waiting here means that requests of the last step
        // are answered before anyone moves, whatever the thread's timing.
        if (map)
            map->GetPathThread()->WaitForIdle();
        for (ComponentEntity* entity : entities)
        {
            if (!entity->IsRemoved())
                entity->Update(length);
        }
    }

    int32_t CharacterTest::StepUntilIdle(CharacterComponent* character, int32_t maxSteps, const System::Time& length)
    {
        int32_t steps = 0;
        // A result equal to maxSteps is ambiguous: the stack may have emptied on the last step or
        // still hold actions. An empty stack gives 0 without a step.
        while (steps < maxSteps && !character->actions.IsEmpty())
        {
            Step(length);
            ++steps;
        }
        return steps;
    }
}
