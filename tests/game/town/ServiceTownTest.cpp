// The town's services on the data the build made, in a new game of the River Valley grown to twenty citizens: a
// hospital, a healer, a herbalist among grown herbs, a school and the happiness buildings (a tavern stocked with food,
// a garden, a pillory) stand finished beside the storage yard, each staffed with its profession where it has one.
// Over one game month at speed 10 (18,000 sub-steps) one forced infection logs one outbreak and the sick go to the
// hospital, a child coming of age attends school, leisure visits eat the tavern's food, the herbalists pick herbs,
// the tavern stops providing while its innkeeper is away, the coverage totals of the tiles match the providing
// buildings at every second and no stock turns negative.
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "economy/AttendanceComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/tools/ToolController.h"
#include "object/ExternalList.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t ServiceSpeed = 10;
    // One game month: 1,800 updates of 10 sub-steps.
    constexpr int32_t ServiceMonthSeconds = static_cast<int32_t>(Calendar::MonthSeconds);
    constexpr int32_t ServiceTownPopulation = 20;
    constexpr int32_t ServiceHerbCount = 4;
    // Tavern food put into its cellar by hand: the haulers stock it in a running town.
    constexpr int32_t ServiceTavernFood = 60;
    // A citizen this near a building's use point is there.
    constexpr float ServiceAtDoor = 2.0f;
    // Leisure pressing for everyone: longer than the longest wait without it.
    constexpr float ServiceLeisureDue = 2000.0f;
    // The child comes of age this many seconds into the month.
    constexpr float ServiceComingOfAgeSeconds = 20.0f;
    constexpr float ServiceYearSeconds = 3600.0f;
    // The seconds into the month the innkeeper leaves the tavern and comes back.
    constexpr int32_t ServiceInnkeeperLeaves = 30;
    constexpr int32_t ServiceInnkeeperReturns = 60;

    struct ServiceTown : TownScenario
    {
        // One second of game time at the service speed.
        void RunSecond()
        {
            loop->toolController->speed = ServiceSpeed;
            const int32_t updates = static_cast<int32_t>(std::lround(1.0f / (SubStep * ServiceSpeed)));
            for (int32_t update = 0; update < updates; ++update)
            {
                loop->tileMap->GetPathThread()->WaitForIdle();
                loop->Update(System::Time(SubStep));
            }
        }

        // The town grown to the population with adults of the shipped citizen, standing at the yard as a start
        // family does, who never grow hungry while the test runs (leisure visits alone eat the tavern's food).
        void GrowTown()
        {
            loop->ruleFlags |= GameLoop::RuleNoHunger;
            const Math::Vector3 yard = Yard()->GetComponent<ModelComponent>()->transform.Offset();
            for (int32_t sex = 0; loop->townManager->GetCitizenCount() < ServiceTownPopulation; sex = 1 - sex)
                generator->CreateCitizen(yard, 4.0f, sex, false);
        }

        ComponentEntity* Service(const wchar_t* path)
        {
            int32_t x = 0;
            int32_t y = 0;
            Yard()->GetComponent<MapComponent>()->GetPosition(x, y);
            ComponentEntity* building = PlaceFinished(path, x, y);
            EXPECT_NE(nullptr, building) << std::string(path, path + std::wcslen(path));
            return building;
        }

        // The adult works at the building in the building's profession.
        static void Employ(CitizenComponent* adult, ComponentEntity* building)
        {
            adult->SetProfession(building->GetComponent<WorkPlaceComponent>()->GetProfession(), building);
        }

        static Math::Vector3 Door(const ComponentEntity* building)
        {
            return building->GetComponent<InteractComponent>()->GetPoint(InteractDescription::UsePoint, 0, nullptr);
        }

        static float FlatDistance(const CitizenComponent* citizen, const Math::Vector3& point)
        {
            const Math::Vector3 d = citizen->entity->GetComponent<ModelComponent>()->transform.Offset() - point;
            const float* p = d.AsFloat3();
            return std::sqrt(p[0] * p[0] + p[1] * p[1]);
        }

        // Grown herbs on free flat tiles around the building, ring by ring from three tiles off its corner.
        int32_t PlantHerbs(const ComponentEntity* building, int32_t count)
        {
            const Object::ExternalPtr<ComponentDescription> herb = Kind(L"Game/Nature/Herb.rsc");
            EXPECT_FALSE(herb.IsNull());
            TileMap& map = *loop->tileMap;
            const int32_t size = map.GetSize();
            int32_t x0 = 0;
            int32_t y0 = 0;
            building->GetComponent<MapComponent>()->GetPosition(x0, y0);
            int32_t planted = 0;
            for (int32_t ring = 3; ring < 8 && planted < count && !herb.IsNull(); ++ring)
            {
                for (int32_t dy = -ring; dy <= ring && planted < count; dy += 2)
                {
                    for (int32_t dx = -ring; dx <= ring && planted < count; dx += 2)
                    {
                        const int32_t x = x0 + dx;
                        const int32_t y = y0 + dy;
                        if (std::max(std::abs(dx), std::abs(dy)) != ring || !map.IsInside(x, y))
                            continue;
                        const int32_t tile = y * size + x;
                        if (map.GetOccupant(tile) != nullptr || map.GetBlocking(tile) != nullptr ||
                            map.GetTileType(tile) != TileMap::FlatGround || map.HasRoad(tile) ||
                            map.GetOpenCount(tile) != 0)
                            continue;
                        PlaceNaturalResource(herb.Get(), tile, 1.0f);
                        ++planted;
                    }
                }
            }
            return planted;
        }

        // The coverage totals of the happiness counters against the providing buildings of each kind; a message
        // for every counter that differs.
        std::string CoverageMismatch() const
        {
            std::array<int32_t, TileMap::FishingCoverage> providers{};
            const TownManager& town = *loop->townManager;
            for (int32_t i = 0; i < town.GetHappinessCount(); ++i)
            {
                const HappinessComponent* building = Object::InternalPtr<HappinessComponent>::Cast(town.GetHappiness(i));
                const HappinessDescription* values =
                    building != nullptr ? Object::ExternalPtr<HappinessDescription>::Cast(building->description) : nullptr;
                if (building == nullptr || values == nullptr || !building->providing)
                    return "a listed happiness building that does not provide";
                ++providers[std::min<uint32_t>(values->kind, HappinessDescription::TilesOnlyKind)];
            }
            std::string mismatch;
            for (int32_t kind = 0; kind <= TileMap::OtherHappinessCoverage; ++kind)
            {
                if (loop->tileMap->GetCoverageTotal(kind) != providers[kind])
                    mismatch += " counter " + std::to_string(kind) + ": " +
                                std::to_string(loop->tileMap->GetCoverageTotal(kind)) + " against " +
                                std::to_string(providers[kind]) + " providing";
            }
            return mismatch;
        }

        // The first storage entry of any entity whose amount or reservation is negative; empty when none is.
        std::string NegativeStock() const
        {
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = loop->entityManager->GetEntity(i);
                const StorageComponent* stock = entity->IsRemoved() ? nullptr : entity->GetComponent<StorageComponent>();
                for (int32_t e = 0; stock != nullptr && e < stock->GetEntryCount(); ++e)
                {
                    const StorageEntry& entry = stock->GetEntry(e);
                    if (entry.amount < 0 || entry.reserved < 0)
                        return "entity " + std::to_string(i) + " entry " + std::to_string(e) + ": " +
                               std::to_string(entry.amount) + " held, " + std::to_string(entry.reserved) + " reserved";
                }
            }
            return std::string();
        }
    };
}

TEST_F(ServiceTown, TheSickAreTreatedChildrenLearnVisitsEatTheTavernsFoodAndCoverageFollowsTheProviders)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    GrowTown();
    TownManager& town = *game->townManager;
    ASSERT_EQ(ServiceTownPopulation, town.GetCitizenCount());

    ComponentEntity* hospital = Service(L"Game/Building/Hospital.rsc");
    ComponentEntity* school = Service(L"Game/Building/School.rsc");
    ComponentEntity* healer = Service(L"Game/Building/Healer.rsc");
    ComponentEntity* herbalist = Service(L"Game/Building/Herbalist.rsc");
    ComponentEntity* tavern = Service(L"Game/Building/Tavern.rsc");
    ComponentEntity* garden = Service(L"Game/Building/Garden.rsc");
    ComponentEntity* pillory = Service(L"Game/Building/Pillory.rsc");
    ASSERT_TRUE(hospital != nullptr && school != nullptr && healer != nullptr && herbalist != nullptr &&
                tavern != nullptr && garden != nullptr && pillory != nullptr);
    ASSERT_NE(nullptr, herbalist->GetComponent<HerbalistComponent>());
    ASSERT_EQ(ServiceHerbCount, PlantHerbs(herbalist, ServiceHerbCount));

    // The staff: a doctor, a teacher, a healer, two herbalists and an innkeeper.
    const std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 12u);
    Employ(adults[0], hospital);
    Employ(adults[1], school);
    Employ(adults[2], healer);
    Employ(adults[3], herbalist);
    Employ(adults[4], herbalist);
    Employ(adults[5], tavern);
    const CitizenDescription& values = adults[0]->GetValues();
    ASSERT_EQ(values.HospitalProfession.Get(), adults[0]->Profession.Get());
    ASSERT_EQ(values.SchoolProfession.Get(), adults[1]->Profession.Get());
    StorageComponent& cellar = *tavern->GetComponent<StorageComponent>();
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    cellar.AddAmount(wheat.Get(), ServiceTavernFood);
    for (CitizenComponent* citizen : Citizens())
        citizen->entity->GetComponent<CitizenAIComponent>()->leisureTimer = System::Time(ServiceLeisureDue);

    // A child of the start families a few seconds short of coming of age.
    CitizenComponent* child = nullptr;
    for (CitizenComponent* citizen : Citizens())
        child = child == nullptr && citizen->IsChild() && !citizen->WentToSchool ? citizen : child;
    ASSERT_NE(nullptr, child);
    child->Age = values.AdultAge - ServiceComingOfAgeSeconds / ServiceYearSeconds;
    RunSecond();

    // Everything operates: listed with the town, the tavern, the garden and the pillory providing.
    EXPECT_EQ(2, town.GetAttendanceCount());
    EXPECT_EQ(1, town.GetHealerCount());
    EXPECT_EQ(3, town.GetHappinessCount());
    EXPECT_EQ("", CoverageMismatch());
    Math::Vector3 healerDoor;
    EXPECT_EQ(healer, town.FindNearestHealer(game->tileMap->GetTileIndex(Door(healer)), healerDoor));

    // One forced infection: one outbreak in the log, the patient registered with the hospital at once.
    ASSERT_FALSE(game->diseases.IsNull());
    ASSERT_GT(game->diseases->GetResourceCount(), 0);
    Disease* fever = game->diseases->GetResource<Disease>(0).Get();
    ASSERT_NE(nullptr, fever);
    CitizenComponent* patient = adults[8];
    patient->Infect(fever);
    ASSERT_TRUE(patient->IsSick());
    EXPECT_EQ(1, CountEvents(EventLog::EventOutbreak));
    AttendanceComponent& ward = *hospital->GetComponent<AttendanceComponent>();
    EXPECT_EQ(&ward, patient->Hospital.Get());
    EXPECT_TRUE(ward.HasAttendee(patient));

    const int32_t foodUsedBefore = UnitsUsed(TownManager::ClassFood);
    const Math::Vector3 wardDoor = Door(hospital);
    const Math::Vector3 schoolDoor = Door(school);
    bool patientAtHospital = false;
    bool studentAtSchool = false;
    std::string coverage;
    std::string negative;
    // The innkeeper leaves for a while: the tavern stops providing and starts again when he or she is back.
    const HappinessComponent& inn = *tavern->GetComponent<HappinessComponent>();
    bool innClosed = false;
    bool innReopened = false;
    for (int32_t second = 0; second < ServiceMonthSeconds; ++second)
    {
        if (second == ServiceInnkeeperLeaves)
            adults[5]->SetProfession(game->professions->laborer.Get(), nullptr);
        if (second == ServiceInnkeeperReturns)
        {
            innClosed = !inn.providing;
            Employ(adults[5], tavern);
        }
        RunSecond();
        innReopened = innReopened || (second > ServiceInnkeeperReturns && inn.providing);
        patientAtHospital = patientAtHospital ||
                            (patient->IsSick() && patient->Hospital.Get() == &ward &&
                             FlatDistance(patient, wardDoor) < ServiceAtDoor);
        studentAtSchool = studentAtSchool || (child->IsStudent() && FlatDistance(child, schoolDoor) < ServiceAtDoor);
        if (coverage.empty())
            coverage = CoverageMismatch();
        if (negative.empty())
            negative = NegativeStock();
    }

    // Further cases spread from the first are not announced again.
    EXPECT_EQ(1, CountEvents(EventLog::EventOutbreak));
    EXPECT_TRUE(patientAtHospital);
    // The child came of age into the school, went there and had lessons.
    EXPECT_TRUE(child->WentToSchool);
    EXPECT_TRUE(studentAtSchool);
    EXPECT_GT(child->EducationPoints, 0);
    // Visits ate the tavern's food, every unit counted as used by the town.
    const int32_t eaten = ServiceTavernFood - cellar.GetAmount(wheat.Get());
    EXPECT_GT(eaten, 0);
    EXPECT_EQ(eaten, UnitsUsed(TownManager::ClassFood) - foodUsedBefore);
    // The herbalists picked herbs.
    EXPECT_GT(UnitsProduced(TownManager::ClassHerbs), 0);
    EXPECT_TRUE(innClosed);
    EXPECT_TRUE(innReopened);
    EXPECT_EQ("", coverage);
    EXPECT_EQ("", negative);
}
