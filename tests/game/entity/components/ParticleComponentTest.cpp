// The particle component: where its emitters sit, how they fade in and out of the scene, what starts them, and what
// a save keeps of them.
#include "game/entity/ManagerFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "Mutations.h"

#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "graphics/MaterialInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "pathfinding/PointList.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "resource-writer/PointListWriter.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    constexpr int32_t ParticleMapSize = 16;
    constexpr float ParticleFade = 0.5f;

    Math::Transform ParticleOffset(float x, float y = 0.0f, float z = 0.0f)
    {
        return Math::Transform(Math::Quaternion(), Math::Vector3(x, y, z));
    }

    float X(const Math::Vector3& v) { return v.AsFloat3()[0]; }

    int32_t SceneObjects(const Graphics::Scene& scene)
    {
        int32_t count = 0;
        for (int32_t id = 0; id < scene.GetObjectSlotCount(); ++id)
            count += scene.GetObjectRecord(static_cast<unsigned>(id)).geometry != nullptr ? 1 : 0;
        return count;
    }

    // Entities of particle descriptions, with or without a model ("Chimney" node at (1, 2, 5) of a mesh placed by
    // the model's transform) and a footprint, in a running game of the test's own: a scene and a flat 16-tile map.
    // The effect "Puff" simulates a state of its own; "Shared" is instanced.
    struct ParticleTest : ManagerTest
    {
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            // What the test loads holds a load bit of its own.
            testBit = cache->AquireLoadBit();
            cache->SetLoadBit(testBit);
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Particles\\Wood.min"), {}));
            ResourceWriter::ParticleSystemDescription own;
            own.instanced = false;
            own.stateCount = 0;
            own.capacity = 32;
            own.material = System::Filename(L"Particles\\Wood.min:resource");
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Particles\\Puff.psy"), own));
            ResourceWriter::ParticleSystemDescription shared = own;
            shared.instanced = true;
            shared.stateCount = 2;
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Particles\\Shared.psy"), shared));
            puff = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Particles\\Puff.psy"));
            ASSERT_FALSE(puff.IsNull());

            ResourceWriter::GraphicsMeshDescription mesh;
            mesh.name = System::String(L"House");
            Graphics::GraphicsMesh::Node root;
            root.name = System::String(L"Root");
            root.parent = -1;
            mesh.nodes.Add(root);
            Graphics::GraphicsMesh::Node chimney;
            chimney.name = System::String(L"Chimney");
            chimney.parent = 0;
            chimney.local = ParticleOffset(1.0f, 2.0f, 5.0f);
            chimney.inverseBind = ParticleOffset(-1.0f, -2.0f, -5.0f);
            mesh.nodes.Add(chimney);
            Collection::Array<System::Filename> skin;
            skin.Add(System::Filename(L"Particles\\Wood.min:resource"));
            mesh.skins.Add(skin);
            mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Particles\\House.msh"), mesh));
            model = new ModelDescription();
            model->modelSets.SetCount(1);
            model->modelSets[0].meshes.Add(
                Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Particles\\House.msh")));
            Cache(model, UniquePath(L"Models", L"Model"));
            footprint = new MapDescription();
            footprint->noOccupancy = true;
            footprint->showOnMinimap = false;
            Cache(footprint, UniquePath(L"Maps", L"Map"));

            ResourceWriter::PointListDescription points;
            for (const wchar_t* name : {L"Door", L"Smoke"})
            {
                Pathfinding::PointList::Point point;
                point.name = System::String(name);
                point.position = Math::Vector3(name[0] == L'D' ? 0.5f : -2.0f, 3.0f, 4.0f);
                points.points.Add(point);
            }
            ASSERT_TRUE(ResourceWriter::WritePointList(FileOf(L"Particles\\Points.pl"), points));

            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(ParticleMapSize).Write()));
            RunningGame::SetTerrain(terrain.get());
            tiles = std::make_unique<TileMap>();
            tiles->Init(ParticleMapSize);
            RunningGame::SetTileMap(tiles.get());
            RunningGame::SetScene(&scene);
        }

        void TearDown() override
        {
            ManagerTest::TearDown();
            RunningGame::SetScene(nullptr);
            RunningGame::SetTileMap(nullptr);
            tiles.reset();
            RunningGame::SetTerrain(nullptr);
            terrain.reset();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        static ParticleEmitter Emitter(const wchar_t* attach = L"", bool follow = false, bool startOnAdd = false,
                                       float fadeSeconds = ParticleFade)
        {
            ParticleEmitter emitter;
            emitter.particle = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Particles\\Puff.psy"));
            emitter.attachName = System::String(attach);
            emitter.followAttach = follow;
            emitter.startOnAdd = startOnAdd;
            emitter.fadeTime = System::Time(fadeSeconds);
            return emitter;
        }

        ParticleDescription* Describe(std::initializer_list<ParticleEmitter> emitters, bool withPoints = false)
        {
            ParticleDescription* description = new ParticleDescription();
            for (const ParticleEmitter& emitter : emitters)
                description->emitters.Add(emitter);
            if (withPoints)
                description->emitterPoints =
                    Object::ExternalPtr<Pathfinding::PointList>(System::Filename(L"Particles\\Points.pl"));
            Cache(description, UniquePath(L"Particles", L"Particle"));
            return description;
        }

        // An entity of the descriptions, built (initialised), the model moved to (3, 4, 0) turned by 90 degrees
        // and the footprint at tiles (2, 6) to (4, 7); not in the world.
        ComponentEntity* Make(std::initializer_list<Description*> descriptions)
        {
            ComponentEntity* entity = Build(Kind(L"House", descriptions));
            if (ModelComponent* shown = entity->GetComponent<ModelComponent>())
            {
                shown->SetTransform(Math::Vector3(3.0f, 4.0f, 0.0f), 90.0f);
                shown->meshInstance.Update(System::Time());
            }
            if (MapComponent* map = entity->GetComponent<MapComponent>())
                map->SetRect(2, 6, 3, 2, 0);
            return entity;
        }

        ComponentEntity* Manage(ComponentEntity* entity)
        {
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        static ParticleComponent& ParticlesOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<ParticleComponent>();
        }

        static Math::Vector3 At(const ParticleComponent& particles, int32_t index)
        {
            return particles.GetEmitterState(index).instance->GetTransform().Offset();
        }

        static float Opacity(const ParticleComponent& particles, int32_t index)
        {
            return particles.GetEmitterState(index).instance->GetOpacity();
        }

        static bool Shown(const ParticleComponent& particles, int32_t index)
        {
            return particles.GetEmitterState(index).sceneHandle != ParticleComponent::NotInScene;
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t testBit = 0;
        Object::ExternalPtr<Graphics::Particle> puff;
        ModelDescription* model = nullptr;
        MapDescription* footprint = nullptr;
        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TileMap> tiles;
        Graphics::Scene scene;
    };
}

TEST_F(ParticleTest, DescriptionRoundTripsKeepingOnlyParticlesAndPointLists)
{
    ParticleEmitter emitter = Emitter(L"Chimney", true, true, 1.5f);
    emitter.occupancyControlled = true;
    emitter.atFootprint = true;
    emitter.warmUpTime = System::Time(2.0f);
    ParticleDescription* description = Describe({emitter, Emitter()}, true);
    EXPECT_EQ(ParticleComponent::TypeId(), description->GetComponentType());
    EXPECT_EQ(7, description->GetFileVersion());

    IO::MemoryStream stream;
    stream.Create(1 << 12);
    ASSERT_TRUE(description->Serialize(stream));
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    auto load = [](ParticleDescription& read, const std::vector<uint8_t>& body) {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return read.Serialize(in);
    };
    ParticleDescription read;
    ASSERT_TRUE(load(read, bytes));
    ASSERT_EQ(2, read.emitters.GetCount());
    const ParticleEmitter& first = read.emitters[0];
    EXPECT_EQ(puff.Get(), first.particle.Get());
    EXPECT_EQ(System::String(L"Chimney"), first.attachName);
    EXPECT_TRUE(first.followAttach && first.startOnAdd && first.occupancyControlled && first.atFootprint);
    EXPECT_EQ(System::Time(1.5f), first.fadeTime);
    EXPECT_EQ(System::Time(2.0f), first.warmUpTime);
    EXPECT_FALSE(read.emitterPoints.IsNull());

    // Cut short anywhere, the body fails.
    Mutations::ForEachTruncation(bytes, [&load](const std::vector<uint8_t>& cut, size_t length) {
        ParticleDescription damaged;
        EXPECT_FALSE(load(damaged, cut)) << length;
    });

    // A reference to a resource of another class is not kept: its emitter makes no instance and is never shown.
    ParticleDescription* mistyped = Describe({Emitter(L"", false, true)});
    mistyped->emitters[0].particle = Object::ExternalPtr<Graphics::Particle>();
    ComponentEntity* entity = Manage(Make({mistyped}));
    const ParticleComponent& particles = ParticlesOf(entity);
    ASSERT_EQ(1, particles.GetEmitterCount());
    EXPECT_EQ(nullptr, particles.GetEmitterState(0).instance);
    EXPECT_FALSE(particles.IsShown());
    EXPECT_EQ(0u, particles.GetFlags() & Component::FlagUpdate);
}

// The base is the model's transform, else the ground at the footprint's centre tile, else the origin; a node or
// point of the emitter's name moves it there (the model's node, or the point list's point placed by the base); no
// match leaves it at the base and follows nothing.
TEST_F(ParticleTest, EmittersArePlacedAtNodesPointsFootprintsOrTheBase)
{
    ParticleEmitter ground = Emitter(L"", true);
    ground.atFootprint = true;
    ComponentEntity* house =
        Make({model, footprint,
              Describe({Emitter(L"Chimney", true), Emitter(L"Chimney"), Emitter(L"Attic", true), Emitter(), ground})});
    const ParticleComponent& particles = ParticlesOf(house);
    ASSERT_EQ(5, particles.GetEmitterCount());
    const ModelComponent& shown = *house->GetComponent<ModelComponent>();
    const Math::Vector3 node = shown.GetNodeToWorld(1).Offset();
    // The model is turned by 90 degrees: the node's offset is not the mesh's.
    EXPECT_NE(4.0f, X(node));
    for (int32_t i = 0; i < particles.GetEmitterCount(); ++i)
    {
        // Made again on placing (the model was moved after Initialize): place them now as showing does.
        ParticlesOf(house).StartEmitter(i);
    }
    EXPECT_EQ(node, At(particles, 0));
    EXPECT_EQ(1, particles.GetEmitterState(0).followIndex);
    EXPECT_EQ(node, At(particles, 1));
    EXPECT_EQ(ParticleComponent::NoFollow, particles.GetEmitterState(1).followIndex);
    EXPECT_EQ(shown.transform.Offset(), At(particles, 2));
    EXPECT_EQ(ParticleComponent::NoFollow, particles.GetEmitterState(2).followIndex);
    EXPECT_EQ(shown.transform.Offset(), At(particles, 3));
    // Tile (3, 7) on a 16-tile map: world (-4.5, -0.5), on the flat ground.
    const Math::Vector3 centre = tiles->GetGroundPosition(Math::Vector3(-4.5f, -0.5f, 0.0f), false, nullptr);
    EXPECT_EQ(centre, At(particles, 4));
    EXPECT_EQ(ParticleComponent::NoFollow, particles.GetEmitterState(4).followIndex);
    // The rotation is not taken from the attachment.
    EXPECT_EQ(Math::Quaternion(), particles.GetEmitterState(0).instance->GetTransform().Rotation());

    // With a point list, names are points placed by the base; a missing name stays at the base.
    ComponentEntity* pointed = Make({model, Describe({Emitter(L"Smoke", true), Emitter(L"Chimney", true)}, true)});
    ParticlesOf(pointed).StartAllEmitters();
    const ModelComponent& placed = *pointed->GetComponent<ModelComponent>();
    EXPECT_EQ(placed.transform * Math::Vector3(-2.0f, 3.0f, 4.0f), At(ParticlesOf(pointed), 0));
    EXPECT_EQ(1, ParticlesOf(pointed).GetEmitterState(0).followIndex);
    EXPECT_EQ(placed.transform.Offset(), At(ParticlesOf(pointed), 1));
    EXPECT_EQ(ParticleComponent::NoFollow, ParticlesOf(pointed).GetEmitterState(1).followIndex);

    // Neither model nor footprint: the origin.
    ComponentEntity* bare = Make({Describe({Emitter(L"Chimney", true)})});
    ParticlesOf(bare).StartEmitter(0);
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, 0.0f), At(ParticlesOf(bare), 0));
    for (ComponentEntity* entity : {house, pointed, bare})
        entity->RemoveFromWorld();

    // A followed node carries its emitter, rotation and all, at every step.
    ComponentEntity* moving = Manage(Make({model, Describe({Emitter(L"Chimney", true, true)})}));
    moving->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(-5.0f, 1.0f, 0.0f), 180.0f);
    moving->GetComponent<ModelComponent>()->meshInstance.Update(System::Time());
    manager->Update(step);
    const Math::Transform followed = moving->GetComponent<ModelComponent>()->GetNodeToWorld(1);
    EXPECT_EQ(followed.Offset(), At(ParticlesOf(moving), 0));
    EXPECT_EQ(followed.Rotation(), ParticlesOf(moving).GetEmitterState(0).instance->GetTransform().Rotation());
}

// A warm-up of 2 s simulates 120 fixed steps of 1/60 s before the emitter shows.
TEST_F(ParticleTest, AWarmUpOfTwoSecondsRuns120FixedSteps)
{
    ParticleEmitter warm = Emitter();
    warm.warmUpTime = System::Time(2.0f);
    ComponentEntity* entity = Make({Describe({warm, Emitter()})});
    const ParticleComponent& particles = ParticlesOf(entity);
    const System::Time fixed(1.0f / 60.0f);
    EXPECT_EQ(120 * fixed.AsTicks(), particles.GetEmitterState(0).instance->GetState()->age);
    // A warm-up of a minute at most: a longer one, or a negative time, is refused with the description.
    ParticleDescription* refused = Describe({warm});
    for (float seconds : {61.0f, -1.0f})
    {
        refused->emitters[0].warmUpTime = System::Time(seconds);
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        refused->Serialize(stream);
        const int32_t size = stream.GetCurrentPos();
        IO::MemoryStream in;
        in.Open(size);
        std::memcpy(in.GetData(), stream.GetData(), static_cast<size_t>(size));
        ParticleDescription read;
        EXPECT_FALSE(read.Serialize(in)) << seconds;
    }
    EXPECT_EQ(0, particles.GetEmitterState(1).instance->GetState()->age);
    EXPECT_GT(particles.GetEmitterState(0).instance->GetState()->liveCount, 0);
}

// Started on add, an emitter fades in by step x rate up to 1; stopped, it fades out over its fade time, leaves the
// scene, and the entity leaves the per-step set with its last shown emitter.
TEST_F(ParticleTest, EmittersFadeInAndOutOfTheSceneAndTheStepSetFollows)
{
    ComponentEntity* entity = Manage(Make({Describe({Emitter(L"", false, true), Emitter(L"", false, true, 1.0f),
                                                     Emitter()})}));
    ParticleComponent& particles = ParticlesOf(entity);
    EXPECT_TRUE(Shown(particles, 0) && Shown(particles, 1));
    EXPECT_FALSE(Shown(particles, 2));
    EXPECT_TRUE(particles.IsEmitterActive(0));
    EXPECT_FALSE(particles.IsEmitterActive(2));
    EXPECT_EQ(0.0f, Opacity(particles, 0));
    EXPECT_NE(0u, entity->GetFlags() & Component::FlagUpdate);

    manager->Update(step);
    const float seconds = step.AsSeconds();
    EXPECT_FLOAT_EQ(seconds / ParticleFade, Opacity(particles, 0));
    EXPECT_FLOAT_EQ(seconds, Opacity(particles, 1));
    for (int32_t k = 0; k < 40; ++k)
        manager->Update(step);
    EXPECT_EQ(1.0f, Opacity(particles, 0));
    EXPECT_EQ(0.0f, particles.GetEmitterState(0).fadeRate);

    // Stopped: the fade time comes back; the emitter fades out over it and is hidden.
    EXPECT_EQ(ParticleFade, particles.StopEmitter(0));
    EXPECT_EQ(0.0f, particles.StopEmitter(7));
    EXPECT_EQ(0.0f, particles.StopEmitter(-1));
    particles.StartEmitter(9);
    int32_t steps = 0;
    while (Shown(particles, 0) && steps < 100)
    {
        manager->Update(step);
        ++steps;
    }
    EXPECT_EQ(30, steps);  // 30 of the fixture's steps (16,667 ticks) pass 0.5 s
    EXPECT_FALSE(particles.IsEmitterActive(0));
    EXPECT_NE(0u, entity->GetFlags() & Component::FlagUpdate);
    particles.StopAllEmitters();
    for (int32_t k = 0; k < 70; ++k)
        manager->Update(step);
    EXPECT_FALSE(Shown(particles, 1));
    EXPECT_FALSE(particles.IsShown());
    EXPECT_EQ(0u, entity->GetFlags() & Component::FlagUpdate);
    EXPECT_EQ(0, SceneObjects(scene));

    // Leaving the world hides every emitter.
    particles.StartAllEmitters();
    EXPECT_EQ(3, SceneObjects(scene));
    manager->DestroyEntity(entity);
    EXPECT_EQ(0, SceneObjects(scene));
    manager->Update(step);
}

// A fade time of 0 reaches full or nothing at the next update, a zero-length one included, never a NaN.
TEST_F(ParticleTest, AFadeTimeOfZeroJumpsAtTheNextUpdate)
{
    ComponentEntity* entity = Manage(Make({Describe({Emitter(L"", false, true, 0.0f)})}));
    ParticleComponent& particles = ParticlesOf(entity);
    for (const System::Time& length : {System::Time(), step})
    {
        particles.StartEmitter(0);
        EXPECT_EQ(0.0f, Opacity(particles, 0));
        particles.Update(length);
        EXPECT_EQ(1.0f, Opacity(particles, 0));
        EXPECT_EQ(0.0f, particles.StopEmitter(0));
        particles.Update(length);
        EXPECT_FALSE(Shown(particles, 0));
        EXPECT_FALSE(std::isnan(Opacity(particles, 0)));
    }
}

// Event 2 starts and event 3 fades out the occupancy's emitters alone; other events change nothing.
TEST_F(ParticleTest, OccupancyEventsDriveOnlyTheirEmitters)
{
    ParticleEmitter occupied = Emitter();
    occupied.occupancyControlled = true;
    ComponentEntity* entity = Manage(Make({Describe({occupied, Emitter(), Emitter(L"", false, true)})}));
    ParticleComponent& particles = ParticlesOf(entity);
    for (int32_t event : {0, 1, 3, 4, 5})
        entity->BroadcastEvent(event);
    EXPECT_FALSE(Shown(particles, 0));
    entity->BroadcastEvent(ParticleComponent::OccupiedEvent);
    EXPECT_TRUE(Shown(particles, 0));
    EXPECT_FALSE(Shown(particles, 1));
    EXPECT_GT(particles.GetEmitterState(0).fadeRate, 0.0f);
    for (int32_t k = 0; k < 40; ++k)
        manager->Update(step);
    entity->BroadcastEvent(ParticleComponent::VacatedEvent);
    EXPECT_FLOAT_EQ(-1.0f / ParticleFade, particles.GetEmitterState(0).fadeRate);
    EXPECT_EQ(0.0f, particles.GetEmitterState(2).fadeRate);
    for (int32_t k = 0; k < 40; ++k)
        manager->Update(step);
    EXPECT_FALSE(Shown(particles, 0));
    EXPECT_TRUE(Shown(particles, 2));
}

// A save keeps which emitters are active; a restored component fades those in again from nothing and leaves the
// stopped ones off. The saved count is fitted to the description's emitters.
TEST_F(ParticleTest, ARestoreFadesTheActiveEmittersInAgain)
{
    ParticleDescription* description = Describe({Emitter(L"", false, true), Emitter(), Emitter(L"", false, true)});
    ComponentEntity* entity = Manage(Make({description}));
    for (int32_t k = 0; k < 40; ++k)
        manager->Update(step);
    ParticlesOf(entity).StopEmitter(2);
    for (int32_t k = 0; k < 40; ++k)
        manager->Update(step);
    ASSERT_TRUE(ParticlesOf(entity).IsEmitterActive(0));
    ASSERT_FALSE(ParticlesOf(entity).IsEmitterActive(2));
    const Bytes bytes = SaveEntity(entity);
    manager->DestroyEntity(entity);
    manager->Update(step);

    struct Case
    {
        int32_t emitters;  // of the description the save is read with
        std::vector<bool> active;
    };
    for (const Case& c : {Case{3, {true, false, false}}, Case{2, {true, false}}, Case{5, {true, false, false, false,
                                                                                           false}}})
    {
        description->emitters.SetCount(c.emitters);
        for (int32_t i = 3; i < c.emitters; ++i)
            description->emitters[i] = Emitter(L"", false, true);
        ComponentEntity* loaded = nullptr;
        ASSERT_TRUE(LoadEntity(bytes, loaded)) << c.emitters;
        loaded->AfterLoad();
        ParticleComponent& particles = ParticlesOf(loaded);
        ASSERT_EQ(c.emitters, particles.GetEmitterCount());
        for (int32_t i = 0; i < c.emitters; ++i)
        {
            EXPECT_EQ(c.active[i], particles.IsEmitterActive(i)) << c.emitters << " " << i;
            EXPECT_EQ(c.active[i], Shown(particles, i)) << c.emitters << " " << i;
        }
        EXPECT_EQ(0.0f, Opacity(particles, 0));
        EXPECT_GT(particles.GetEmitterState(0).fadeRate, 0.0f);
        loaded->RemoveFromWorld();
        EXPECT_EQ(0, SceneObjects(scene));
        delete loaded;
    }

    // Damaged saves read sound or not at all, and what reads leaves the scene as it found it.
    Mutations::Damage damage(9117);
    int32_t read = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* loaded = nullptr;
        read += LoadEntity(damage.Copy(bytes, round), loaded) ? 1 : 0;
        if (loaded == nullptr)
            continue;
        loaded->AfterLoad();
        loaded->RemoveFromWorld();
        delete loaded;
        ASSERT_EQ(0, SceneObjects(scene)) << round;
    }
    EXPECT_GT(read, 0);
}
