// The quarry's pit on a 16-tile map over flat ground (its depth from the workshop's progress, the terrain dug under
// its pit mesh, steep tiles closed for good), the mine's empty record, and the production tracker's years and
// stored form.
#include "game/entity/EntityFixture.h"
#include "game/world/nature/NatureFixture.h"
#include "game/world/tilemap/TileMapFixture.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/QuarryComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "object/ExternalFactory.h"
#include "resource-writer/PickingMeshWriter.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using NatureFixture::Bytes;

namespace
{
    constexpr int32_t QuarryMapSize = 16;
    // The pit's mesh vertices lie below its deepest pit; the rim at the ground.
    constexpr float QuarryMeshDeep = -8.0f;

    struct QuarryTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            PictureMap(QuarryMapSize, {});
            RunningGame::SetTileMap(map.get());
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            GameLoop::_singleton = game.get();
            game->calendar = &calendar;
        }

        void TearDown() override
        {
            for (ComponentEntity* entity : made)
                delete entity;
            game->calendar = nullptr;
            game.reset();
            GameLoop::_singleton = nullptr;
            RunningGame::SetTileMap(nullptr);
            TileMapTest::TearDown();
        }

        template <typename T>
        T* Cached(T* resource, const std::wstring& name)
        {
            resource->SetPath(System::Filename((L"Quarry\\" + name + std::to_wstring(++paths) + L".rsc:resource").c_str()));
            Object::ExternalFactory::Get()->Add(resource);
            return resource;
        }

        // The pit plate: a vertex on every corner of a 4 x 4 footprint centred on the model, the inner ones deep, the
        // rim at the ground but one corner raised to 0.5; and one vertex far off the terrain.
        Object::ExternalPtr<Picking::PickingMesh> PitMesh()
        {
            ResourceWriter::PickingMeshDescription mesh;
            ResourceWriter::PickingSubMeshDescription part;
            part.name = System::String(L"Pit");
            for (int32_t i = -2; i <= 2; ++i)
            {
                for (int32_t j = -2; j <= 2; ++j)
                {
                    const bool inner = i > -2 && i < 2 && j > -2 && j < 2;
                    const float z = inner ? QuarryMeshDeep : (i == 2 && j == 2 ? 0.5f : 0.0f);
                    part.vertices.Add(Math::Vector3(static_cast<float>(i), static_cast<float>(j), z));
                }
            }
            part.vertices.Add(Math::Vector3(1000.0f, 1000.0f, QuarryMeshDeep));
            part.bounds = Volume::Box(Math::Vector3(-100.0f, -100.0f, -100.0f), Math::Vector3(100.0f, 100.0f, 100.0f));
            mesh.subMeshes.Add(part);
            const System::Filename file = Object::ExternalFactory::GetCompiledPath(
                Object::ExternalFactory::Get()->ExpandRelativePath(System::Filename(L"Quarry\\Pit.pm"), true));
            EXPECT_TRUE(ResourceWriter::WritePickingMesh(file, mesh));
            Object::ExternalPtr<Picking::PickingMesh> loaded(System::Filename(L"Quarry\\Pit.pm"));
            EXPECT_FALSE(loaded.IsNull());
            return loaded;
        }

        // A quarry of the workshop's maximum: its model at the origin, its footprint the 4 x 4 tiles around it.
        ComponentEntity* Quarry(int32_t maximum)
        {
            ModelDescription* model = Cached(new ModelDescription(), L"Model");
            model->defaultMeshVariant = -1;
            MapDescription* footprint = Cached(new MapDescription(), L"Map");
            footprint->noOccupancy = true;
            footprint->showOnMinimap = false;
            workshop = Cached(new ConsumeProduceDescription(), L"Workshop");
            workshop->maximumProducts = maximum;
            pit = Cached(new QuarryDescription(), L"Pit");
            pit->pitMesh = PitMesh();
            ComponentDescription* kind = Cached(new ComponentDescription(), L"Kind");
            for (Description* description : std::initializer_list<Description*>{model, footprint, workshop, pit})
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            ComponentEntity* entity = new ComponentEntity(kind);
            made.push_back(entity);
            entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(), 0.0f);
            entity->GetComponent<MapComponent>()->SetRect(6, 6, 4, 4, 0);
            return entity;
        }

        // The height of the terrain vertex at map corner (x, y).
        float CornerHeight(int32_t x, int32_t y) const
        {
            const int32_t offset = terrain->GetMapOffset();
            return terrain->GetVertexHeight(x + offset, y + offset);
        }

        ComponentDescription* Good()
        {
            return Cached(new ComponentDescription(), L"Good");
        }

        void NextYear() { calendar.Advance(calendar.GetYearLength()); }

        std::unique_ptr<GameLoop> game;
        Calendar calendar;
        ConsumeProduceDescription* workshop = nullptr;
        QuarryDescription* pit = nullptr;
        std::vector<ComponentEntity*> made;
        int32_t paths = 0;
    };
}

// The depth follows the products made over the maximum, held within the start and final depths; a workshop
// without a positive maximum keeps the start depth.
TEST_F(QuarryTest, PitDepthFollowsTheWorkshopsProgress)
{
    const struct
    {
        int32_t maximum;
        int32_t made;
        float depth;
    } cases[] = {{1000, 500, -4.25f}, {1000, 0, -1.5f}, {1000, 1000, -7.0f}, {1000, 1500, -7.0f},
                 {ConsumeProduceDescription::NoMaximum, 40, -1.5f}, {0, 40, -1.5f}};
    for (const auto& c : cases)
    {
        ComponentEntity* quarry = Quarry(c.maximum);
        quarry->GetComponent<ConsumeProduceComponent>()->productsMade = c.made;
        EXPECT_FLOAT_EQ(c.depth, quarry->GetComponent<QuarryComponent>()->GetProgressDepth())
            << c.maximum << " " << c.made;
    }
}

// Construction's end digs the start depth under the inner vertices and leaves the rim; a message digs to the
// progress's depth, never lowers a vertex above it, skips the vertex off the terrain, and closes the steep tiles of
// the footprint for good while the flat bottom stays open. Other events change nothing.
TEST_F(QuarryTest, PitsDeepenWithProductionAndCloseSteepTilesForGood)
{
    ComponentEntity* quarry = Quarry(1000);
    QuarryComponent& pitOf = *quarry->GetComponent<QuarryComponent>();
    pitOf.OnEntityEvent(1);
    EXPECT_EQ(0.0f, CornerHeight(8, 8));
    pitOf.OnEntityEvent(QuarryComponent::ConstructionFinishedEvent);
    EXPECT_FLOAT_EQ(-1.5f, CornerHeight(8, 8));
    EXPECT_FLOAT_EQ(-1.5f, CornerHeight(7, 9));
    EXPECT_EQ(0.0f, CornerHeight(6, 6));
    EXPECT_FLOAT_EQ(0.5f, CornerHeight(10, 10));
    EXPECT_EQ(0.0f, CornerHeight(5, 5));

    quarry->GetComponent<ConsumeProduceComponent>()->productsMade = 500;
    pitOf.OnMessage(0, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(-4.25f, CornerHeight(8, 8));
    EXPECT_EQ(0.0f, CornerHeight(6, 8));
    // The rim's tiles slope into the pit: closed and held by the quarry; the bottom's four tiles are flat.
    for (int32_t y = 6; y < 10; ++y)
    {
        for (int32_t x = 6; x < 10; ++x)
        {
            const bool bottom = x >= 7 && x <= 8 && y >= 7 && y <= 8;
            EXPECT_EQ(bottom ? TileMap::FlatGround : TileMap::BlockedFootprint, map->GetTileType(At(x, y)))
                << x << "," << y;
            EXPECT_EQ(bottom ? nullptr : quarry, map->GetOccupant(At(x, y))) << x << "," << y;
        }
    }
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(5, 5)));

    // Back at the start depth the pit is raised, but no tile opens again.
    quarry->GetComponent<ConsumeProduceComponent>()->productsMade = 0;
    pitOf.OnMessage(7, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(-1.5f, CornerHeight(8, 8));
    EXPECT_EQ(TileMap::BlockedFootprint, map->GetTileType(At(6, 6)));
}

// Quarries and mines store empty records; the pit's description keeps its depths and mesh, refuses depths that are
// no number.
TEST_F(QuarryTest, QuarriesAndMinesStoreEmptyRecords)
{
    ComponentEntity* quarry = Quarry(1000);
    ComponentDescription* mineKind = Cached(new ComponentDescription(), L"MineKind");
    mineKind->descriptions.Add(Object::ExternalPtr<Description>(Cached(new MineDescription(), L"Mine")));
    ComponentEntity* mine = new ComponentEntity(mineKind);
    made.push_back(mine);
    for (ComponentEntity* entity : {quarry, mine})
    {
        ComponentEntity* copy = nullptr;
        ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(entity), copy));
        EXPECT_EQ(entity == quarry, copy->GetComponent<QuarryComponent>() != nullptr);
        EXPECT_EQ(entity == mine, copy->GetComponent<MineComponent>() != nullptr);
        delete copy;
    }

    pit->startDepth = -2.0f;
    QuarryDescription copy;
    ASSERT_TRUE(NatureFixture::LoadBody(copy, NatureFixture::SaveBody(*pit)));
    EXPECT_FLOAT_EQ(-2.0f, copy.startDepth);
    EXPECT_FLOAT_EQ(-7.0f, copy.finalDepth);
    EXPECT_EQ(pit->pitMesh.Get(), copy.pitMesh.Get());
    copy.finalDepth = std::numeric_limits<float>::infinity();
    QuarryDescription refused;
    EXPECT_FALSE(NatureFixture::LoadBody(refused, NatureFixture::SaveBody(copy)));
}

// The first production sets the year; amounts of one good add up in the order goods were first made; readers do not
// roll the year; production after idle years keeps the last productive year as last year.
TEST_F(QuarryTest, TrackersKeepThisYearAndTheLastProductiveYear)
{
    ComponentDescription* stone = Good();
    ComponentDescription* iron = Good();
    TrackerComponent tracker;
    tracker.AddProduced(iron, 2);
    tracker.AddProduced(stone, 3);
    tracker.AddProduced(iron, 5);
    EXPECT_EQ(calendar.GetYear(), tracker.year);
    ASSERT_EQ(2, tracker.GetCount(false));
    EXPECT_EQ(iron, tracker.GetResource(false, 0));
    EXPECT_EQ(7, tracker.GetAmount(false, 0));
    EXPECT_EQ(stone, tracker.GetResource(false, 1));
    EXPECT_EQ(3, tracker.GetAmount(false, 1));
    EXPECT_EQ(0, tracker.GetCount(true));

    NextYear();
    EXPECT_EQ(2, tracker.GetCount(false));
    NextYear();
    tracker.AddProduced(stone, 1);
    EXPECT_EQ(calendar.GetYear(), tracker.year);
    ASSERT_EQ(2, tracker.GetCount(true));
    EXPECT_EQ(7, tracker.GetAmount(true, 0));
    ASSERT_EQ(1, tracker.GetCount(false));
    EXPECT_EQ(1, tracker.GetAmount(false, 0));

    // The town records production at a building only when asked to and only at a tracked one.
    TrackerDescription* tracked = Cached(new TrackerDescription(), L"Tracker");
    ComponentDescription* kind = Cached(new ComponentDescription(), L"Tracked");
    kind->descriptions.Add(Object::ExternalPtr<Description>(tracked));
    ComponentEntity* building = new ComponentEntity(kind);
    made.push_back(building);
    town->AddProduced(building, false, stone, 4);
    EXPECT_EQ(0, building->GetComponent<TrackerComponent>()->GetCount(false));
    town->AddProduced(building, true, stone, 4);
    ComponentEntity* untracked = new ComponentEntity(Cached(new ComponentDescription(), L"Untracked"));
    made.push_back(untracked);
    town->AddProduced(untracked, true, stone, 4);
    ASSERT_EQ(1, building->GetComponent<TrackerComponent>()->GetCount(false));
    EXPECT_EQ(4, building->GetComponent<TrackerComponent>()->GetAmount(false, 0));
}

// The records and the year come back from a save; damaged copies load sound records or none, counts beyond the
// bytes never allocate, and a good named twice in a record or a negative amount fails the block.
TEST_F(QuarryTest, TrackerRecordsRoundTripAndDamagedOnesAreRefused)
{
    ComponentDescription* stone = Good();
    ComponentDescription* iron = Good();
    ComponentDescription* kind = Cached(new ComponentDescription(), L"Tracked");
    kind->descriptions.Add(Object::ExternalPtr<Description>(Cached(new TrackerDescription(), L"Tracker")));
    ComponentEntity* building = new ComponentEntity(kind);
    made.push_back(building);
    TrackerComponent& tracker = *building->GetComponent<TrackerComponent>();
    tracker.AddProduced(stone, 6);
    NextYear();
    tracker.AddProduced(iron, 9);
    tracker.AddProduced(stone, 1);
    const Bytes bytes = EntityFixture::SaveEntity(building);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    const TrackerComponent& copy = *loaded->GetComponent<TrackerComponent>();
    EXPECT_EQ(tracker.year, copy.year);
    ASSERT_EQ(2, copy.GetCount(false));
    EXPECT_EQ(iron, copy.GetResource(false, 0));
    EXPECT_EQ(1, copy.GetAmount(false, 1));
    ASSERT_EQ(1, copy.GetCount(true));
    EXPECT_EQ(stone, copy.GetResource(true, 0));
    EXPECT_EQ(6, copy.GetAmount(true, 0));
    delete loaded;

    const struct
    {
        const char* name;
        void (*spoil)(TrackerComponent&);
    } spoilt[] = {
        {"a good twice", [](TrackerComponent& t) { t.thisYear.Add(t.thisYear[0]); }},
        {"a negative amount", [](TrackerComponent& t) { t.lastYear[0].amount = -1; }},
    };
    const TrackerComponent::Entry first = tracker.thisYear[0];
    for (const auto& c : spoilt)
    {
        c.spoil(tracker);
        ComponentEntity* read = nullptr;
        EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(building), read)) << c.name;
        delete read;
        tracker.thisYear.SetCount(2);
        tracker.thisYear[0] = first;
        tracker.lastYear[0].amount = 6;
    }

    const int32_t sound = EntityFixture::ForEachDamagedEntity(bytes, 10102, 300, [](ComponentEntity* damaged, bool read, int32_t round) {
        if (const TrackerComponent* records = read ? damaged->GetComponent<TrackerComponent>() : nullptr)
        {
            for (bool last : {false, true})
            {
                for (int32_t i = 0; i < records->GetCount(last); ++i)
                    EXPECT_GE(records->GetAmount(last, i), 0) << round;
            }
        }
        delete damaged;
    });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 300);
    Mutations::ForEachTruncation(bytes, [](const Bytes& cut, size_t length) {
        ComponentEntity* damaged = nullptr;
        EXPECT_FALSE(EntityFixture::LoadEntity(cut, damaged)) << length;
        delete damaged;
    });
}
