// Cemeteries and tombstones on the citizens' running game: the plots laid out over the footprint and prepared while
// the cemetery operates, the search for a free plot, burials under tombstones that stand out their lifetime, and
// what saves keep of both.
#include "game/citizen/CitizenFixture.h"
#include "game/entity/EntityFixture.h"

#include "citizen/CitizenComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/OperatingStates.h"
#include "economy/TombstoneComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using NatureFixture::Bytes;

namespace
{
    struct CemeteryPlotCase
    {
        int32_t width;
        int32_t height;
        int32_t rotation;
        int32_t gateX;  // relative to the footprint's corner
        int32_t gateY;
        std::vector<std::pair<int32_t, int32_t>> plots;  // relative to the corner, in order
    };

    struct Cemeteries : CitizenFixture::CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            stoneValues = new TombstoneDescription();
            Cache(stoneValues, UniquePath(L"Cemetery", L"Stone"));
            MapDescription* stoneFootprint = new MapDescription();
            stoneFootprint->tileType = TileMap::LightFootprint;
            stoneFootprint->occupyOnAdd = true;
            Cache(stoneFootprint, UniquePath(L"Cemetery", L"StoneMap"));
            tombstoneKind = Kind(L"Tombstone", {model, stoneFootprint, stoneValues}, 3);
            grounds = new CemeteryDescription();
            grounds->tombstoneTemplate = Object::ExternalPtr<ComponentDescription>(tombstoneKind);
            Cache(grounds, UniquePath(L"Cemetery", L"Grounds"));
            fence = new MapDescription();
            fence->tileType = TileMap::BlockedFootprint;
            fence->occupyOnAdd = true;
            Cache(fence, UniquePath(L"Cemetery", L"Fence"));
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Cemetery", L"Machine"));
        }

        // A 6 x 5 cemetery at (4, 4), turned by the rotation, its use point on (3, 3), in the world and operating
        // (its machine's first state, entered as it is added): its footprint blocked and occupied by it.
        ComponentEntity* Cemetery(int32_t rotation = 0)
        {
            ComponentDescription* kind = new ComponentDescription();
            InteractDescription* door = new InteractDescription();
            door->usePoints.Add(InteractPoint{TileCentre(3, 3), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(door, UniquePath(L"Cemetery", L"Door"));
            for (Description* part : std::initializer_list<Description*>{model, fence, grounds, door, machine})
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Cemetery"));
            ComponentEntity* entity = new ComponentEntity(kind);
            entity->GetComponent<MapComponent>()->SetRect(4, 4, 6, 5, rotation);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }

        static void Enter(ComponentEntity* entity, int32_t state)
        {
            StateMachine& states = Machine(entity);
            states.pendingState = static_cast<int8_t>(state);
            states.pendingTransition = -1;
            states.ApplyPending();
        }

        TombstoneDescription* stoneValues = nullptr;
        ComponentDescription* tombstoneKind = nullptr;
        CemeteryDescription* grounds = nullptr;
        MapDescription* fence = nullptr;
        StateMachineDescription* machine = nullptr;
    };
}

// Every second row inside the border, the aisle's two tiles in line with the gate left out; turned across, rows
// and columns swap; without a gate nothing is left out.
TEST_F(Cemeteries, PlotsFillEverySecondRowInsideTheBorderBesideTheAisle)
{
    constexpr int32_t NoGate = -3;
    const CemeteryPlotCase cases[] = {
        {6, 5, 0, 1, 5, {{1, 1}, {4, 1}, {1, 3}, {4, 3}}},
        {6, 5, 180, 1, 5, {{1, 1}, {4, 1}, {1, 3}, {4, 3}}},
        {5, 6, 90, 5, 1, {{1, 1}, {1, 4}, {3, 1}, {3, 4}}},
        {5, 6, 270, 5, 1, {{1, 1}, {1, 4}, {3, 1}, {3, 4}}},
        {5, 4, 0, NoGate, NoGate, {{1, 1}, {2, 1}, {3, 1}}},
        {2, 2, 0, 0, 2, {}},
    };
    for (const CemeteryPlotCase& c : cases)
    {
        const Collection::Array<int32_t> plots =
            CemeteryComponent::LayOutPlots(10, 20, c.width, c.height, c.rotation, 10 + c.gateX, 20 + c.gateY, 64);
        ASSERT_EQ(static_cast<int32_t>(c.plots.size()), plots.GetCount()) << c.rotation;
        for (int32_t i = 0; i < plots.GetCount(); ++i)
            EXPECT_EQ((20 + c.plots[i].second) * 64 + 10 + c.plots[i].first, plots[i]) << c.rotation << " plot " << i;
    }

    // Placed in the world, the cemetery reads its gate from the first piece of its composite.
    MultiObjectDescription* composite = new MultiObjectDescription();
    Cache(composite, UniquePath(L"Cemetery", L"Composite"));
    ComponentDescription* kind = Kind(L"Gated", {model, fence, grounds, composite});
    ComponentEntity* gate = new ComponentEntity(Kind(L"Gate", {model, fence}));
    gate->GetComponent<MapComponent>()->SetRect(5, 9, 2, 1, 0);
    entities->AddEntity(gate, ComponentDescription::NoUpdateGroup);
    ComponentEntity* gated = new ComponentEntity(kind);
    gated->GetComponent<MultiObjectComponent>()->AddChild(gate);
    gated->GetComponent<MapComponent>()->SetRect(4, 4, 6, 5, 0);
    entities->AddEntity(gated, ComponentDescription::NoUpdateGroup);
    const std::vector<int32_t> expected = {At(5, 5), At(8, 5), At(5, 7), At(8, 7)};
    const CemeteryComponent& laid = *gated->GetComponent<CemeteryComponent>();
    EXPECT_EQ(expected, std::vector<int32_t>(laid.plots.GetData(), laid.plots.GetData() + laid.plots.GetCount()));
}

// Operating registers the cemetery and makes its plots walkable flat ground without occupant, though the footprint
// blocked them as it was placed (the rest stays blocked); removal ordered and leaving the world unregister it.
TEST_F(Cemeteries, OperatingCemeteriesOfferTheirPlotsAndLeaveTheTownWhenRemoved)
{
    ComponentEntity* entity = Cemetery();
    CemeteryComponent& cemetery = *entity->GetComponent<CemeteryComponent>();
    ASSERT_EQ(8, cemetery.plots.GetCount());
    ASSERT_EQ(OperatingStates::Operating, Machine(entity).GetState());
    ASSERT_EQ(1, town.GetCemeteryCount());
    EXPECT_EQ(&cemetery, town.GetCemetery(0));
    for (int32_t i = 0; i < cemetery.plots.GetCount(); ++i)
    {
        EXPECT_EQ(TileMap::FlatGround, map->GetTileType(cemetery.plots[i]));
        EXPECT_EQ(nullptr, map->GetOccupant(cemetery.plots[i]));
    }
    EXPECT_EQ(TileMap::BlockedFootprint, map->GetTileType(At(4, 4)));
    EXPECT_EQ(entity, map->GetOccupant(At(4, 4)));

    ASSERT_GE(Machine(entity).RequestState(OperatingStates::RemovalOrdered), 0);
    Machine(entity).ApplyPending();
    EXPECT_EQ(0, town.GetCemeteryCount());
    Enter(entity, OperatingStates::Operating);
    ASSERT_EQ(1, town.GetCemeteryCount());
    entities->DestroyEntity(entity);
    entities->Update(System::Time(0.1f));
    EXPECT_EQ(0, town.GetCemeteryCount());
}

// The search passes over tombstones but not other occupants, and answers
// NoPlot after one pass; a death buries the citizen under a tombstone on a free plot, turned as the cemetery.
TEST_F(Cemeteries, BurialsTakeFreePlotsUnderTombstonesUntilNoneIsLeft)
{
    ComponentEntity* entity = Cemetery(90);
    CemeteryComponent& cemetery = *entity->GetComponent<CemeteryComponent>();
    const int32_t plotCount = cemetery.plots.GetCount();
    ASSERT_GT(plotCount, 2);

    CemeteryComponent empty;
    EXPECT_EQ(CemeteryComponent::NoPlot, empty.FindFreePlot());

    // A pile on the first plot leaves it free.
    ComponentEntity* other = Building(L"Other", 20, 20, {footprint});
    map->SetOccupantAt(other, TileMap::LightFootprint, cemetery.plots[0]);
    std::set<int32_t> buried;
    for (int32_t death = 0; death < plotCount; ++death)
    {
        CitizenComponent* citizen = CitizenAt(3, 3, 40.0f);
        ASSERT_TRUE(citizen->Die(CitizenComponent::DeathOldAge, System::String(L"died")));
        entities->Update(System::Time(0.1f));
        ASSERT_EQ(death + 1, cemetery.CountTombstones());
    }
    for (int32_t i = 0; i < plotCount; ++i)
    {
        ComponentEntity* stone = map->GetOccupant(cemetery.plots[i]);
        ASSERT_NE(nullptr, stone);
        ASSERT_NE(nullptr, stone->GetComponent<TombstoneComponent>());
        EXPECT_EQ(TileMap::LightFootprint, map->GetTileType(cemetery.plots[i]));
        EXPECT_EQ(90, stone->GetComponent<MapComponent>()->GetRotation());
        EXPECT_FLOAT_EQ(90.0f, stone->GetComponent<ModelComponent>()->yaw);
        const float seconds = stone->GetComponent<TombstoneComponent>()->timeLeft.AsSeconds();
        EXPECT_GE(seconds, 360.0f * 300.0f - 1.0f);
        EXPECT_LE(seconds, 384.0f * 300.0f + 1.0f);
        buried.insert(cemetery.plots[i]);
    }
    EXPECT_EQ(static_cast<size_t>(plotCount), buried.size());
    EXPECT_EQ(CemeteryComponent::NoPlot, cemetery.FindFreePlot());
    EXPECT_EQ(nullptr, town.FindNearestCemetery(At(3, 3)));
}

// A tombstone outlives its cemetery and goes once its time is up; one loaded with no time left goes at its next tick.
// Saves keep plots and time; damaged copies load sound or not at all, plots off the map never.
TEST_F(Cemeteries, TombstonesStandTheirLifetimeAndSavesKeepPlotsAndTime)
{
    stoneValues->lifetimeBase = 1.0f;
    stoneValues->lifetimeRandom = 0.0f;
    ComponentEntity* entity = Cemetery();
    CemeteryComponent& cemetery = *entity->GetComponent<CemeteryComponent>();
    ComponentEntity* stone = cemetery.PlaceTombstone(cemetery.plots[4]);
    EXPECT_EQ(stone, map->GetOccupant(At(5, 7)));
    ASSERT_NE(nullptr, stone);
    EXPECT_FLOAT_EQ(300.0f, stone->GetComponent<TombstoneComponent>()->timeLeft.AsSeconds());

    // Saved: the cemetery's plots and the tombstone's time.
    const Bytes graves = EntityFixture::SaveEntity(entity);
    ComponentEntity* copy = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(graves, copy));
    EXPECT_EQ(cemetery.plots.GetCount(), copy->GetComponent<CemeteryComponent>()->plots.GetCount());
    EXPECT_EQ(cemetery.plots[5], copy->GetComponent<CemeteryComponent>()->plots[5]);
    delete copy;
    int32_t sound = EntityFixture::ForEachDamagedEntity(graves, 10101, 200, [this](ComponentEntity* damaged, bool read, int32_t round) {
        if (const CemeteryComponent* plots = read ? damaged->GetComponent<CemeteryComponent>() : nullptr)
        {
            for (int32_t i = 0; i < plots->plots.GetCount(); ++i)
                EXPECT_TRUE(plots->plots[i] >= 0 && plots->plots[i] < map->GetTileCount()) << round;
        }
        delete damaged;
    });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
    Mutations::ForEachTruncation(graves, [](const Bytes& cut, size_t length) {
        ComponentEntity* damaged = nullptr;
        EXPECT_FALSE(EntityFixture::LoadEntity(cut, damaged)) << length;
        delete damaged;
    });

    stone->GetComponent<TombstoneComponent>()->timeLeft = System::Time(0.0f);
    const Bytes expired = EntityFixture::SaveEntity(stone);
    stone->GetComponent<TombstoneComponent>()->timeLeft = System::Time(300.0f);
    ComponentEntity* restored = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(expired, restored));
    EXPECT_EQ(0.0f, restored->GetComponent<TombstoneComponent>()->timeLeft.AsSeconds());
    delete restored;

    // The cemetery goes; the tombstone (the only entity of its update group) stays until its month is out.
    entities->DestroyEntity(entity);
    entities->Update(System::Time(0.1f));
    ASSERT_EQ(1, entities->GetGroupSize(3));
    TombstoneComponent& standing = *stone->GetComponent<TombstoneComponent>();
    standing.Tick(System::Time(299.0f));
    entities->Update(System::Time(0.1f));
    ASSERT_EQ(1, entities->GetGroupSize(3));
    standing.timeLeft = System::Time(0.0f);
    standing.Tick(System::Time(0.0f));
    entities->Update(System::Time(0.1f));
    EXPECT_EQ(0, entities->GetGroupSize(3));
}

// The kind's lifetime values round-trip; values that are no number are refused.
TEST_F(Cemeteries, DescriptionsKeepTheirValues)
{
    stoneValues->lifetimeBase = 12.5f;
    TombstoneDescription stoneCopy;
    ASSERT_TRUE(NatureFixture::LoadBody(stoneCopy, NatureFixture::SaveBody(*stoneValues)));
    EXPECT_FLOAT_EQ(12.5f, stoneCopy.lifetimeBase);
    EXPECT_FLOAT_EQ(24.0f, stoneCopy.lifetimeRandom);
    stoneCopy.lifetimeRandom = std::numeric_limits<float>::quiet_NaN();
    TombstoneDescription refused;
    EXPECT_FALSE(NatureFixture::LoadBody(refused, NatureFixture::SaveBody(stoneCopy)));
    CemeteryDescription groundsCopy;
    ASSERT_TRUE(NatureFixture::LoadBody(groundsCopy, NatureFixture::SaveBody(*grounds)));
    EXPECT_EQ(tombstoneKind, groundsCopy.tombstoneTemplate.Get());
}
