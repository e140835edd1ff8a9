/*
 * Builds a small world from the ground up for each test and takes it down again in a safe order
 * for the raw pointers that RunningGame and the game hold. SetUp creates the terrain and tile map,
 * publishes them with the town and works, then writes a mesh and its animations to disk and loads
 * them back into one shared model. Tests go from a description to a kind with Plant, then to an
 * entity standing on a tile with Place, and find results with Live. SaveBody, LoadBody and ReadAt
 * stand apart from that world and serve the checks of serialized bytes.
 */
#pragma once

// Natural resources in a running game of the test's own: the environment fixture's game loop (calendar, generator,
// entity manager) with a flat terrain, its tile map, a town and a work manager, and a steady climate whose
// temperature the test sets. Kinds of a model (two sets of three variants over a two-node mesh whose animation 2
// lasts 0.75 s), a 1 x 1 footprint of a walkable footprint type, a natural resource and the descriptions the test
// adds.

#include "game/world/environment/EnvironmentFixture.h"
#include "game/world/terrain/TerrainFixture.h"

#include "economy/AutoPickupComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "io/MemoryStream.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/nature/SpawnComponent.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>
#include <memory>

namespace NatureFixture
{
    // Tiles along one side. The map is centred on the origin, so the middle of tile 5 lies at 5 -
    // 15.5 = -10.5.
    constexpr int32_t NatureMapSize = 32;
    // Differs from the group 2 that the removal test gives its pile kind, so a pile that took the
    // tree's group would be noticed.
    constexpr int32_t PlantGroup = 1;
    constexpr int32_t SetCount = 2;
    constexpr int32_t VariantCount = 3;
    // The test's animations: 0 and 1 loop, 2 (the fall) lasts 0.75 s.
    constexpr int32_t FallFrames = 45;

    using Bytes = std::vector<uint8_t>;

    // A resource's body as its Serialize writes it, and read back from bytes.
    inline Bytes SaveBody(Object::External& resource)
    {
        IO::MemoryStream stream;
        // 4096 bytes to write into; the result is cut at the current position, so unused capacity
        // never enters a comparison of bodies.
        stream.Create(1 << 12);
        resource.Serialize(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    inline bool LoadBody(Object::External& resource, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        // Opening with the size comes first, as it provides the buffer that the bytes are copied
        // into. The copy is skipped for an empty body, whose data() may be null.
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        // The same Serialize call as in SaveBody; the stream's mode decides the direction. Its
        // result is passed on so that a test can assert on it.
        return resource.Serialize(stream);
    }

    // The caller keeps at + sizeof(T) within the bytes; there is no check. T must be trivially
    // copyable.
    template <typename T>
    T ReadAt(const Bytes& bytes, size_t at)
    {
        // Copied rather than cast, because one-byte fields in a body leave later values unaligned,
        // such as the one read at payload.size() - 9.
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        return value;
    }

    inline Math::Transform NatureOffset(float x)
    {
        return Math::Transform(Math::Quaternion(), Math::Vector3(x, 0.0f, 0.0f));
    }

    struct NatureTest : EnvironmentFixture::EnvironmentTest
    {
        void SetUp() override
        {
            // The base comes first: the lines below use its game, generator, entity manager and
            // cache.
            EnvironmentTest::SetUp();
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(NatureMapSize).Write()));
            RunningGame::SetTerrain(terrain.get());
            RunningGame::SetTownManager(&town);
            RunningGame::SetWorkManager(&works);
            RunningGame::SetRandom(&random);
            map = std::make_unique<TileMap>();
            map->Init(NatureMapSize);
            RunningGame::SetTileMap(map.get());
            // The game keeps its own pointers beside those of RunningGame, so both sets have to be
            // filled here and cleared in TearDown.
            game->tileMap = map.get();
            game->townManager = &town;
            game->workManager = &works;
            SetTemperature(60.0f);

            // Must precede the model, which copies the mesh and animation handles into its sets.
            WriteModelParts();
            model = new ModelDescription();
            model->modelSets.SetCount(SetCount);
            for (int32_t set = 0; set < SetCount; ++set)
            {
                // Both sets share one animation group and all six variants share one mesh, so
                // tests can tell a choice of set or variant only by its index, not by its shape.
                model->modelSets[set].animationGroup = animations;
                for (int32_t variant = 0; variant < VariantCount; ++variant)
                    model->modelSets[set].meshes.Add(mesh);
            }
            model->defaultMeshVariant = -1;
            Cache(model, UniquePath(L"Nature", L"Model"));
            footprint = new MapDescription();
            footprint->tileType = TileMap::LightFootprint;
            footprint->occupyOnAdd = true;
            Cache(footprint, UniquePath(L"Nature", L"Map"));
        }

        void TearDown() override
        {
            // Entities go first, while the map, town and works that their components may still use
            // are in place.
            entities->Clear();
            game->environment = nullptr;
            game->tileMap = nullptr;
            game->townManager = nullptr;
            game->workManager = nullptr;
            // Unpublished before the reset, so that RunningGame never holds a pointer to a
            // destroyed map; the terrain below follows the same order.
            RunningGame::SetTileMap(nullptr);
            map.reset();
            RunningGame::SetRandom(nullptr);
            RunningGame::SetWorkManager(nullptr);
            RunningGame::SetTownManager(nullptr);
            RunningGame::SetTerrain(nullptr);
            terrain.reset();
            works.Clear();
            town.Shutdown();
            EnvironmentTest::TearDown();
        }

        void WriteModelParts()
        {
            // Turns a relative name into the compiled path for the writers. The loads at the end
            // use the relative names again.
            auto file = [this](const wchar_t* path) {
                return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
            };
            ResourceWriter::GraphicsMeshDescription shape;
            shape.name = System::String(L"Tree");
            for (int32_t node = 0; node < 2; ++node)
            {
                Graphics::GraphicsMesh::Node part;
                part.name = System::String(node == 0 ? L"Root" : L"Trunk");
                // -1 for the root, which has no parent, and 0 for the trunk, which hangs from the
                // root.
                part.parent = node - 1;
                part.local = NatureOffset(static_cast<float>(node));
                // Undoes the node's place in the bind pose: the trunk stands at 0 + 1 = 1 along x,
                // so its inverse is -1. This matches the local offsets only while the root stays
                // at 0.
                part.inverseBind = NatureOffset(-static_cast<float>(node));
                shape.nodes.Add(part);
            }
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(file(L"Nature\\Bark.min"), {}));
            Collection::Array<System::Filename> skin;
            skin.Add(System::Filename(L"Nature\\Bark.min:resource"));
            shape.skins.Add(skin);
            shape.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(file(L"Nature\\Tree.msh"), shape));
            ResourceWriter::AnimationGroupDescription group;
            group.animations.SetCount(3);
            for (int32_t a = 0; a < 3; ++a)
            {
                ResourceWriter::AnimationDescription& animation = group.animations[a];
                animation.name = System::String(a == 0 ? L"Sway" : a == 1 ? L"Lie" : L"Fall");
                // Three keys at four a second: 0.75 s.
                animation.endFrame = 30;
                animation.rate = 4.0f;
                // Only the fall comes to an end. A marked resource is removed once its animation
                // has ended, so a looping fall would leave it standing.
                animation.looping = a != 2;
                animation.nodeCount = 2;
                for (int32_t k = 0; k < 3; ++k)
                {
                    // Keys are stored key by key, with one transform for each node in node order:
                    // x runs 0, 1, then 1, 2, then 2, 3. The number added per key must equal
                    // nodeCount.
                    animation.keys.Add(NatureOffset(static_cast<float>(k)));
                    animation.keys.Add(NatureOffset(1.0f + static_cast<float>(k)));
                }
            }
            // Derived from the animations, so it is made after they are complete.
            group.blendTable = ResourceWriter::MakeBlendTable(group);
            ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(file(L"Nature\\Motions.ag"), group));
            // Loaded only now, when the material, mesh and animation files have all been written.
            mesh = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Nature\\Tree.msh"));

            animations = Object::ExternalPtr<Graphics::AnimationGroup>(System::Filename(L"Nature\\Motions.ag"));
            ASSERT_TRUE(mesh.IsValid());
            ASSERT_TRUE(animations.IsValid());
        }

        // The environment restarted on a steady climate of the temperature, stepped once so that it holds it.
        void SetTemperature(float degrees)
        {
            SteadyClimate(degrees, 0.0f, Environment::StateSunny);
            // Cleared before Start replaces the environment, so the game does not keep the old
            // one; it is set again after the step. This lets a test change the temperature midway.
            game->environment = nullptr;
            Start();
            environment->Update(System::Time(1.0f / 60.0f));
            game->environment = environment.get();
        }

        // A unique path for each call lets one test hold several resources with different
        // settings. The drop template is left unset for the tests that need a pile.
        NaturalResourceDescription* DescribeResource(bool animated = false, float scatter = 0.0f)
        {
            NaturalResourceDescription* resource = new NaturalResourceDescription();
            resource->animated = animated;
            resource->scatterRadius = scatter;
            Cache(resource, UniquePath(L"Nature", L"Resource"));
            return resource;
        }

        GrowthDescription* DescribeGrowth(float lifespan = -1.0f)
        {
            GrowthDescription* growth = new GrowthDescription();
            growth->lifespan = lifespan;
            growth->monthsToGrow = 2.0f;
            Cache(growth, UniquePath(L"Nature", L"Growth"));
            return growth;
        }

        // A kind of the model, the footprint, the resource and the further descriptions, in the plants' group.
        ComponentDescription* Plant(NaturalResourceDescription* resource, std::initializer_list<Description*> more = {})
        {
            // The further descriptions are appended after the first three, before an entity is
            // built from the kind. The group given here is the one Place passes on when adding.
            ComponentDescription* kind = Kind(L"Plant", {model, footprint, resource}, PlantGroup);
            for (Description* description : more)
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            return kind;
        }

        // An entity of the kind on the tile (x, y), added to the world.
        ComponentEntity* Place(ComponentDescription* kind, int32_t x, int32_t y)
        {
            ComponentEntity* entity = new ComponentEntity(kind);
            // Placed before it is added, so the entity enters the world with its footprint already
            // on the tile. The kind must have a natural resource. Placing draws three numbers from
            // the game's generator even with a scatter of 0, so tests that predict draws copy the
            // generator after this call.
            entity->GetComponent<NaturalResourceComponent>()->PlaceOnTile(At(x, y));
            entities->AddEntity(entity, kind->updateGroup);
            return entity;
        }

        // Row by row: (5, 9) gives 5 + 32 * 9 = 293. Both coordinates must lie in 0 to 31, or the
        // index names another tile or none.
        int32_t At(int32_t x, int32_t y) const { return x + NatureMapSize * y; }

        // Dereferenced without a check, so the entity's kind must include the component; the same
        // holds for GrowthOf.
        static NaturalResourceComponent& ResourceOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<NaturalResourceComponent>();
        }
        static GrowthComponent& GrowthOf(ComponentEntity* entity) { return *entity->GetComponent<GrowthComponent>(); }

        // The live entities of the kind.
        std::vector<ComponentEntity*> Live(const ComponentDescription* kind) const
        {
            std::vector<ComponentEntity*> found;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = entities->GetEntity(i);
                // A removed entity can remain in the manager's list until a later update, so it is
                // filtered out here. Kinds are compared by address: two kinds with equal
                // descriptions stay distinct.
                if (!entity->IsRemoved() && entity->componentDescription.Get() == kind)
                    found.push_back(entity);
            }
            return found;
        }

        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TileMap> map;
        TownManager town;
        WorkManager works;
        Object::ExternalPtr<Graphics::GraphicsMesh> mesh;
        Object::ExternalPtr<Graphics::AnimationGroup> animations;
        // Shared by every kind that Plant makes, so a test that changes one of these changes it
        // for all of them.
        ModelDescription* model = nullptr;
        MapDescription* footprint = nullptr;
    };
}
