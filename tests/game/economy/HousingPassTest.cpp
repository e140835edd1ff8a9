// The town's housing and job pass on a walkable map of the test's own, whose blocks of 8 x 8 tiles make the travel
// distances: its timing and tile pairs, the distances it weighs, the housing step and the job step.
#include "game/citizen/CitizenFixture.h"

#include "economy/AssignmentPass.h"
#include "economy/TownManager.h"
#include "game/entity/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

using CitizenFixture::CitizenLife;

namespace
{
    struct HousingPass : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            laborer = UseLaborers();
            smith = NewProfession();
            farmer = NewProfession();
            for (Profession* profession : {laborer, smith, farmer})
                professions->professions.Add(Object::ExternalPtr<Profession>(profession));
            bread = Food(RawMaterialDescription::FoodGroup1);
            iron = Good(RawMaterialDescription::FlagIron);
        }

        // An adult of the profession housed in the residence's slot, working at the workplace when given.
        CitizenComponent* Adult(Profession* profession, ComponentEntity* home, ComponentEntity* workplace = nullptr,
                                int32_t gender = CitizenComponent::Male)
        {
            CitizenComponent* citizen = CitizenAt(1, 1, 6.0f, gender);
            citizen->SetProfession(profession, workplace);
            if (home != nullptr)
                citizen->SetHome(home, 0);
            return citizen;
        }

        // A single-slot residence with a larder for food, registered with the town.
        ComponentEntity* HouseWithLarder(int32_t x, int32_t y)
        {
            StorageDescription* larder = new StorageDescription();
            Cache(larder, UniquePath(L"Pass", L"Larder"));
            ComponentEntity* house =
                Building(L"Larder", x, y, {Describe("home", ResidenceComponent::TypeId()), larder});
            house->GetComponent<StorageComponent>()->Reset(RawMaterialDescription::FlagFood, 20);
            town.AddResidence(house);
            return house;
        }

        AssignmentPass& Pass() { return town.GetHousingPass(); }

        Profession* laborer = nullptr;
        Profession* smith = nullptr;
        Profession* farmer = nullptr;
        ComponentDescription* bread = nullptr;
        ComponentDescription* iron = nullptr;
    };
}

// Nothing before 300 s; then one tile pair per unordered pair of path regions (larger tile first), seven queried per
// update from the last down, and the update taking the last pair runs the steps and takes 300 s off the timer.
TEST_F(HousingPass, ThePassWaits300SecondsAndSpreadsItsQueriesSevenPerUpdate)
{
    std::vector<ComponentEntity*> places;
    for (int32_t x : {2, 10, 18, 26})
        places.push_back(Workplace(x, 26, smith, 2));
    places.push_back(Workplace(26, 27, farmer, 2));
    std::vector<ComponentEntity*> homes;
    for (int32_t x : {2, 10, 18, 26})
        homes.push_back(Residence(x, 2));
    // A family far from its work, a free house beside it.
    ComponentEntity* distant = homes[0];
    CitizenComponent* worker = Adult(smith, distant, places[3]);
    ComponentEntity* nearby = Residence(26, 24);
    homes.push_back(nearby);

    town.Update(System::Time(299.0f));
    EXPECT_EQ(-1, Pass().Cursor);
    town.Update(System::Time(1.0f));
    ASSERT_GE(Pass().Cursor, 0);

    // The pairs: one per region pair, each the larger tile first.
    std::set<std::pair<int32_t, int32_t>> regions;
    for (ComponentEntity* place : places)
        for (ComponentEntity* home : homes)
        {
            const int32_t a = map->GetPathRegion(GetEntityTile(place));
            const int32_t b = map->GetPathRegion(GetEntityTile(home));
            regions.insert({std::min(a, b), std::max(a, b)});
        }
    std::set<std::pair<int32_t, int32_t>> met;
    for (int32_t i = 0; i < Pass().Pairs.GetCount(); ++i)
    {
        const AssignmentPass::TilePair& pair = Pass().Pairs[i];
        EXPECT_GT(pair.larger, pair.smaller);
        const int32_t a = map->GetPathRegion(pair.larger);
        const int32_t b = map->GetPathRegion(pair.smaller);
        EXPECT_TRUE(met.insert({std::min(a, b), std::max(a, b)}).second) << i;
    }
    EXPECT_EQ(regions, met);
    const int32_t pairs = Pass().Pairs.GetCount();
    ASSERT_GT(pairs, AssignmentPass::QueriesPerStep);
    EXPECT_EQ(pairs - 1, Pass().Cursor);

    int32_t updates = 0;
    while (Pass().Cursor >= 0)
    {
        const int32_t before = Pass().Cursor;
        EXPECT_EQ(distant, worker->Home.Get());
        town.Update(System::Time(0.5f));
        ++updates;
        EXPECT_EQ(std::max(before - AssignmentPass::QueriesPerStep, -1), Pass().Cursor);
    }
    EXPECT_EQ((pairs + AssignmentPass::QueriesPerStep - 1) / AssignmentPass::QueriesPerStep, updates);
    EXPECT_EQ(nearby, worker->Home.Get());
    EXPECT_EQ(0, Pass().Pairs.GetCount());
    EXPECT_LT(town.GetHousingTimer(), System::Time(300.0f));
    EXPECT_GT(town.GetHousingTimer(), System::Time(0.0f));
}

// Nothing of the pass is saved: a town read while a pass runs is idle, and the next period starts a pass anew.
TEST_F(HousingPass, ATownReadMidPassStartsTheNextPassAnew)
{
    ComponentEntity* distantHome = Residence(2, 2);
    ComponentEntity* forge = Workplace(26, 26, smith, 2);
    CitizenComponent* worker = Adult(smith, distantHome, forge);
    ComponentEntity* nearby = Residence(26, 24);
    town.Update(System::Time(300.0f));
    ASSERT_GE(Pass().Cursor, 0);

    TownManager empty;
    const NatureFixture::Bytes saved =
        EntityFixture::Save([&](IO::Serializer& serializer) { empty.Persist(serializer.GetStream()); });
    TownManager read;
    read.GetHousingPass() = Pass();
    ASSERT_TRUE(EntityFixture::Load(saved, [&](IO::Serializer& serializer) { read.Persist(serializer.GetStream()); }));
    EXPECT_EQ(-1, read.GetHousingPass().Cursor);
    EXPECT_EQ(0, read.GetHousingPass().Pairs.GetCount());
    read.Shutdown();
    empty.Shutdown();

    // The running town, its pass dropped as a load drops it, starts again at its next period and finishes.
    Pass().Pairs.Clear();
    Pass().Cursor = -1;
    for (int32_t update = 0; update < 10 && worker->Home.Get() != nearby; ++update)
        town.Update(System::Time(1.0f));
    EXPECT_EQ(nearby, worker->Home.Get());
}

// Without a workplace in a path region the pass finds no pairs, stays idle and never moves anybody.
TEST_F(HousingPass, WithoutAWorkplaceTheStepsNeverRun)
{
    ComponentEntity* distant = Residence(2, 2);
    ComponentEntity* forge = Workplace(26, 26, smith, 2);
    CitizenComponent* worker = Adult(smith, distant, forge);
    Residence(26, 24);
    town.RemoveWorkplace(forge, smith);
    for (int32_t i = 0; i < 5; ++i)
        town.Update(System::Time(300.0f));
    EXPECT_EQ(-1, Pass().Cursor);
    EXPECT_EQ(distant, worker->Home.Get());
}

// The distance of a citizen to a workplace: 0x1000000 without a home or a path, the straight distance within one
// path region, else the travel distance; the home's tile is its first use point's.
TEST_F(HousingPass, DistancesAreStraightWithinARegionTravelBeyondAndUnreachableWithoutHomeOrPath)
{
    Picture({"........#####", "........#...#", "........#####"});
    ComponentEntity* home = Residence(1, 1);
    ComponentEntity* walled = Residence(10, 1);
    CitizenComponent* housed = Adult(laborer, home);
    CitizenComponent* homeless = Adult(laborer, nullptr);
    CitizenComponent* shut = Adult(laborer, walled);
    EXPECT_EQ(AssignmentPass::Unreachable, 0x1000000);
    EXPECT_EQ(AssignmentPass::Unreachable, AssignmentPass::GetDistance(homeless, At(4, 4)));
    EXPECT_EQ(AssignmentPass::Unreachable, AssignmentPass::GetDistance(shut, At(4, 4)));
    ASSERT_EQ(map->GetPathRegion(At(1, 1)), map->GetPathRegion(At(4, 5)));
    EXPECT_EQ(5, AssignmentPass::GetDistance(housed, At(4, 5)));
    const int32_t distant = At(30, 30);
    ASSERT_NE(map->GetPathRegion(At(1, 1)), map->GetPathRegion(distant));
    EXPECT_EQ(map->GetTravelDistance(At(1, 1), distant), AssignmentPass::GetDistance(housed, distant));
    EXPECT_EQ(At(1, 1), AssignmentPass::GetFirstUsePointTile(home));
}

// Only a free house helps: two families whose work lies on the other's side stay put; with one free house only the
// family that pays most and gains moves, whole, with the goods its new larder takes, the promised ones staying.
TEST_F(HousingPass, TheCostliestFamilyThatGainsMovesWholeWithItsGoodsToTheOneFreeHouse)
{
    ComponentEntity* west = Workplace(2, 26, smith, 4);
    ComponentEntity* east = Workplace(29, 26, smith, 4);
    ComponentEntity* westHome = HouseWithLarder(29, 2);
    ComponentEntity* eastHome = HouseWithLarder(2, 2);
    CitizenComponent* westWorker = Adult(smith, westHome, west);
    CitizenComponent* westWife = Adult(smith, nullptr, west, CitizenComponent::Female);
    westWife->SetSpouse(westWorker);
    westWife->SetHome(westHome, 0);
    CitizenComponent* child = CitizenAt(1, 1, 1.0f);
    westWife->AddDependant(child);
    CitizenComponent* eastWorker = Adult(smith, eastHome, east);
    // A shared house nearest the west work takes no part.
    ComponentEntity* shared = Residence(3, 24, 2);

    Pass().RunHousingStep();
    EXPECT_EQ(westHome, westWorker->Home.Get());
    EXPECT_EQ(eastHome, eastWorker->Home.Get());
    EXPECT_EQ(0, shared->GetComponent<ResidenceComponent>()->GetResidentCount());

    StorageComponent& oldLarder = *westHome->GetComponent<StorageComponent>();
    oldLarder.Reset(RawMaterialDescription::FlagFood | RawMaterialDescription::FlagIron, 40);
    oldLarder.AddAmount(bread, 5);
    oldLarder.Reserve(bread, 2);
    oldLarder.AddAmount(iron, 3);
    ComponentEntity* free = HouseWithLarder(4, 24);
    const int32_t westCost = AssignmentPass::GetCommuteCost(westHome, westHome);
    const int32_t eastCost = AssignmentPass::GetCommuteCost(eastHome, eastHome);
    ASSERT_GT(westCost, eastCost);
    ASSERT_LT(AssignmentPass::GetCommuteCost(westHome, free), westCost);
    Pass().RunHousingStep();
    for (CitizenComponent* member : {westWorker, westWife, child})
    {
        EXPECT_EQ(free, member->Home.Get());
        EXPECT_EQ(0, member->FamilySlot);
    }
    EXPECT_EQ(3, free->GetComponent<ResidenceComponent>()->GetMemberCount(0));
    EXPECT_EQ(eastHome, eastWorker->Home.Get());
    StorageComponent& newLarder = *free->GetComponent<StorageComponent>();
    EXPECT_EQ(3, newLarder.GetAmount(bread));
    EXPECT_EQ(0, newLarder.GetAmount(iron));
    EXPECT_EQ(2, oldLarder.GetAmount(bread));
    EXPECT_EQ(2, oldLarder.GetReserved(bread));
    EXPECT_EQ(3, oldLarder.GetAmount(iron));
}

// The job step: a worker of another profession than its workplace's is a laborer first; the blacksmith beside the
// farm and the farmer beside the smithy trade jobs; every profession keeps its count and every staffed workplace its
// workers, an unstaffed one stays empty; the homeless are served last.
TEST_F(HousingPass, JobsGoToTheNearestWhileEveryProfessionAndWorkplaceKeepsItsCount)
{
    ComponentEntity* smithy = Workplace(2, 26, smith, 4);
    ComponentEntity* farm = Workplace(29, 26, farmer, 4);
    ComponentEntity* idle = Workplace(16, 16, farmer, 4);
    ComponentEntity* besideFarm = Residence(29, 24);
    ComponentEntity* besideSmithy = Residence(2, 24);
    ComponentEntity* middle = Residence(16, 2);
    CitizenComponent* blacksmith = Adult(smith, besideFarm, smithy);
    CitizenComponent* farmhand = Adult(farmer, besideSmithy, farm);
    CitizenComponent* misplaced = Adult(smith, middle, farm);
    CitizenComponent* homeless = Adult(farmer, nullptr, farm);
    CitizenComponent* idleLaborer = Adult(laborer, middle);
    CitizenComponent* student = Adult(farmer, middle);
    student->School = Attendance(16, 4, farmer, false);

    std::map<Profession*, int32_t> before;
    for (CitizenComponent* citizen : {blacksmith, farmhand, misplaced, homeless, idleLaborer})
        before[citizen->Profession.Get()] += 1;
    // The misplaced smith counts as a laborer.
    before[smith] -= 1;
    before[laborer] += 1;
    const int32_t smithyWorkers = smithy->GetComponent<WorkPlaceComponent>()->GetWorkerCount();
    const int32_t farmWorkers = farm->GetComponent<WorkPlaceComponent>()->GetWorkerCount() - 1;

    Pass().RunJobStep();
    EXPECT_EQ(farmer, blacksmith->Profession.Get());
    EXPECT_EQ(farm, blacksmith->Workplace.Get());
    EXPECT_EQ(smith, farmhand->Profession.Get());
    EXPECT_EQ(smithy, farmhand->Workplace.Get());
    EXPECT_EQ(smithyWorkers, smithy->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    EXPECT_EQ(farmWorkers, farm->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    EXPECT_EQ(0, idle->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    // The farm's second place went to a housed citizen, not the homeless one.
    EXPECT_NE(farm, homeless->Workplace.Get());
    std::map<Profession*, int32_t> after;
    for (CitizenComponent* citizen : {blacksmith, farmhand, misplaced, homeless, idleLaborer})
        after[citizen->Profession.Get()] += 1;
    for (const auto& [profession, count] : before)
        EXPECT_EQ(count, after[profession]);
    EXPECT_EQ(farmer, student->Profession.Get());
}

// The professions left over go back to those who held them: without a staffed workplace nobody changes profession,
// and whoever held a workplace's job but lost it to a nearer citizen takes that citizen's former profession.
TEST_F(HousingPass, LeftoverProfessionsGoBackToThoseWhoHeldThem)
{
    Workplace(2, 26, smith, 4);
    ComponentEntity* home = Residence(16, 2);
    std::vector<CitizenComponent*> adults;
    for (Profession* profession : {smith, laborer, farmer, smith, laborer})
        adults.push_back(Adult(profession, home));
    std::vector<Profession*> before;
    for (CitizenComponent* adult : adults)
        before.push_back(adult->Profession.Get());
    Pass().RunJobStep();
    for (size_t i = 0; i < adults.size(); ++i)
    {
        EXPECT_EQ(before[i], adults[i]->Profession.Get()) << i;
        EXPECT_EQ(nullptr, adults[i]->Workplace.Get()) << i;
    }

    // A farm worker far away and a laborer beside the farm: the laborer takes the job, and only one farmer (by the
    // fixed order) takes up the laborer's profession; nobody else changes.
    ComponentEntity* farm = Workplace(29, 26, farmer, 4);
    adults.push_back(Adult(farmer, Residence(2, 2), farm));
    CitizenComponent* neighbour = Adult(laborer, Residence(29, 24));
    adults.push_back(neighbour);
    before.clear();
    for (CitizenComponent* adult : adults)
        before.push_back(adult->Profession.Get());
    Pass().RunJobStep();
    EXPECT_EQ(farm, neighbour->Workplace.Get());
    EXPECT_EQ(farmer, neighbour->Profession.Get());
    int32_t changed = 0;
    std::map<Profession*, int32_t> countsBefore;
    std::map<Profession*, int32_t> countsAfter;
    for (size_t i = 0; i < adults.size(); ++i)
    {
        changed += before[i] != adults[i]->Profession.Get() ? 1 : 0;
        countsBefore[before[i]] += 1;
        countsAfter[adults[i]->Profession.Get()] += 1;
    }
    EXPECT_EQ(2, changed);
    EXPECT_EQ(countsBefore, countsAfter);
}
