// The shipped town hall on the data the build made, in a new game of the River Valley: with eighty citizens and the
// hall standing finished, its wait run out and the calendar in the second month, a group of nomads walks in from the
// map's edge to the hall, is logged, and settles as families when allowed; the next group, saved and loaded while it
// waits, is denied and walks back to where it came from and vanishes. The game runs at speed 10, each phase within about 20,000 sub-steps.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/NomadComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    constexpr int32_t ImmigrationSpeed = 10;
    // The updates a phase may take: 2,000 updates of 10 sub-steps.
    constexpr int32_t ImmigrationPhaseUpdates = 2000;
    constexpr const wchar_t* TownHallPath = L"Game/Building/TownHall.rsc";
    constexpr int32_t TownPopulation = 80;
    // The month a group may set out in, a little way into it.
    constexpr float ArrivalMonthSeconds = 1.0f * Calendar::MonthSeconds + 10.0f;

    struct ShippedImmigration : TownScenario
    {
        // Updates at speed 10 until the condition holds (true) or the phase's updates run out (false).
        bool RunUntil(const std::function<bool()>& done)
        {
            loop->toolController->speed = ImmigrationSpeed;
            for (int32_t update = 0; update < ImmigrationPhaseUpdates; ++update)
            {
                if (done())
                    return true;
                loop->tileMap->GetPathThread()->WaitForIdle();
                loop->Update(System::Time(SubStep));
            }
            return done();
        }

        // The town grown to the population with adults of the shipped citizen, standing at the yard as a start
        // family does, who need nothing while the test runs.
        void GrowTown()
        {
            loop->ruleFlags |= GameLoop::RuleNoHunger | GameLoop::RuleNoCold | GameLoop::RuleNoHealth |
                               GameLoop::RuleNoDisasters;
            const Math::Vector3 yard = Yard()->GetComponent<ModelComponent>()->transform.Offset();
            for (int32_t sex = 0; loop->townManager->GetCitizenCount() < TownPopulation; sex = 1 - sex)
                generator->CreateCitizen(yard, 4.0f, sex, false);
        }

        // The calendar in the arrival month of the year it is in, and the hall's wait run out.
        void OpenWindow(ImmigrationComponent& hall)
        {
            const int32_t year = loop->calendar->GetYear();
            *loop->calendar = Calendar();
            while (loop->calendar->GetYear() < year)
                loop->calendar->Advance(loop->calendar->GetYearLength());
            loop->calendar->Advance(System::Time(ArrivalMonthSeconds));
            hall.timer = System::Time();
        }

        int32_t CountNomads() const
        {
            int32_t nomads = 0;
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = loop->entityManager->GetEntity(i);
                nomads += !entity->IsRemoved() && entity->GetComponent<NomadComponent>() != nullptr ? 1 : 0;
            }
            return nomads;
        }

        // The game's immigration building: the first entity with an ImmigrationComponent.
        ComponentEntity* FindHall() const
        {
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = loop->entityManager->GetEntity(i);
                if (!entity->IsRemoved() && entity->GetComponent<ImmigrationComponent>() != nullptr)
                    return entity;
            }
            return nullptr;
        }

        static int32_t StateOf(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine.GetState();
        }
    };
}

TEST_F(ShippedImmigration, NomadsWalkInAreLoggedSettleAsFamiliesAndADeniedGroupWalksBackAndVanishes)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    GrowTown();
    TownManager& town = *loop->townManager;
    ASSERT_EQ(TownPopulation, town.GetCitizenCount());
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* building = PlaceFinished(TownHallPath, yardAt.x + 6, yardAt.y);
    ASSERT_NE(nullptr, building);
    ImmigrationComponent& hall = *building->GetComponent<ImmigrationComponent>();
    ASSERT_TRUE(RunUntil([&] { return StateOf(building) == ImmigrationComponent::StateWaiting; }));

    // The wait runs out in the arrival months: a group sets out from the map's edge and walks to the hall.
    OpenWindow(hall);
    ASSERT_TRUE(RunUntil([&] { return hall.GetNomadCount() > 0; }));
    const int32_t groupSize = hall.GetNomadCount();
    EXPECT_GE(groupSize, 4);
    EXPECT_LE(groupSize, 12);
    EXPECT_EQ(groupSize, CountNomads());
    const int32_t size = loop->tileMap->GetSize();
    for (int32_t i = 0; i < groupSize; ++i)
    {
        const NomadComponent& nomad = *hall.GetNomad(i)->GetComponent<NomadComponent>();
        const int32_t tile = loop->tileMap->GetTileIndex(nomad.spawnPosition);
        const int32_t x = loop->tileMap->GetTileX(tile);
        const int32_t y = loop->tileMap->GetTileY(tile);
        // Within the margin's spread of an edge line, 10 tiles in from the map's edge.
        const int32_t edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        EXPECT_LE(edge, 20) << i;
    }
    const int32_t events = CountEvents(EventLog::EventNomads);
    ASSERT_TRUE(RunUntil([&] { return hall.IsAwaitingDecision(); }));
    EXPECT_EQ(events + 1, CountEvents(EventLog::EventNomads));
    EXPECT_EQ(EventLog::GetEventTile(building), loop->eventLog->GetEntry(loop->eventLog->GetEntryCount() - 1).tile);
    EXPECT_EQ(groupSize, hall.arrivals);
    for (int32_t i = 0; i < groupSize; ++i)
        EXPECT_EQ(NomadComponent::StateWaiting, StateOf(hall.GetNomad(i))) << i;

    // Allowed: the group settles as families of laborers, and the nomads go.
    hall.Allow();
    ASSERT_EQ(TownPopulation + groupSize, town.GetCitizenCount());
    EXPECT_EQ(groupSize, town.GetImmigrantCount());
    CitizenComponent* man = town.GetCitizen(TownPopulation);
    CitizenComponent* woman = town.GetCitizen(TownPopulation + 1);
    EXPECT_EQ(CitizenComponent::Male, man->Gender);
    EXPECT_EQ(woman, man->Spouse.Get());
    EXPECT_EQ(man, woman->Spouse.Get());
    EXPECT_EQ(woman, town.GetCitizen(TownPopulation + 2)->Parent.Get());
    EXPECT_EQ(woman, town.GetCitizen(TownPopulation + 3)->Parent.Get());
    ASSERT_TRUE(RunUntil([&] { return CountNomads() == 0; }));

    // The next group is denied: it walks back to where it came from and vanishes, and nobody settles.
    ASSERT_TRUE(RunUntil([&] { return StateOf(building) == ImmigrationComponent::StateWaiting; }));
    OpenWindow(hall);
    ASSERT_TRUE(RunUntil([&] { return hall.IsAwaitingDecision(); }));
    const int32_t denied = hall.GetNomadCount();
    ASSERT_GT(denied, 0);
    EXPECT_EQ(events + 2, CountEvents(EventLog::EventNomads));

    // Saved and loaded while the group waits, the hall and its nomads know each other again.
    const System::Time timer = hall.timer;
    SaveAndRestore();
    loop->tileMap->GetPathThread()->SetSynchronous(true);
    ComponentEntity* restored = FindHall();
    ASSERT_NE(nullptr, restored);
    ImmigrationComponent& reloaded = *restored->GetComponent<ImmigrationComponent>();
    EXPECT_TRUE(reloaded.IsAwaitingDecision());
    EXPECT_EQ(timer, reloaded.timer);
    ASSERT_EQ(denied, reloaded.GetNomadCount());
    EXPECT_EQ(denied, reloaded.arrivals);
    EXPECT_EQ(denied, CountNomads());
    for (int32_t i = 0; i < denied; ++i)
    {
        EXPECT_EQ(restored, reloaded.GetNomad(i)->GetComponent<NomadComponent>()->building) << i;
        EXPECT_EQ(NomadComponent::StateWaiting, StateOf(reloaded.GetNomad(i))) << i;
    }

    const TownManager& loadedTown = *loop->townManager;
    const int32_t citizens = loadedTown.GetCitizenCount();
    reloaded.Deny();
    EXPECT_EQ(denied, CountNomads());
    ASSERT_TRUE(RunUntil([&] { return CountNomads() == 0; }));
    EXPECT_EQ(citizens, loadedTown.GetCitizenCount());
    EXPECT_EQ(groupSize, loadedTown.GetImmigrantCount());
    EXPECT_EQ(ImmigrationComponent::StateWaiting, StateOf(restored));
}
