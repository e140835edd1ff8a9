// The town's worker assignment on a walkable map of the test's own, whose blocks of 8 x 8 tiles make the travel
// distances: a replacement from a worker's family, the nearest laborer, the best residence or anyone; one worker
// more for a workplace with a vacancy; one worker fewer.
#include "game/citizen/CitizenFixture.h"

#include "economy/TownManager.h"

#include <gtest/gtest.h>

using CitizenFixture::CitizenLife;

namespace
{
    struct TownWorkers : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            laborer = UseLaborers();
            smith = NewProfession();
        }

        // An adult of the profession in the residence's slot (homeless without one).
        CitizenComponent* Adult(Profession* profession, ComponentEntity* home = nullptr, int32_t slot = 0)
        {
            CitizenComponent* citizen = CitizenAt(1, 1, 6.0f);
            citizen->SetProfession(profession, nullptr);
            if (home != nullptr)
                citizen->SetHome(home, slot);
            return citizen;
        }

        void ExpectHired(CitizenComponent* expected, CitizenComponent* hired, ComponentEntity* workplace)
        {
            ASSERT_EQ(expected, hired);
            EXPECT_EQ(smith, hired->Profession.Get());
            EXPECT_EQ(workplace, hired->Workplace.Get());
        }

        Profession* laborer = nullptr;
        Profession* smith = nullptr;
    };
}

TEST_F(TownWorkers, AWorkerFamilyNearestTheWorkplaceGivesItsLaborerTheLaterAdultAndTheLaterSlotWinningTies)
{
    ComponentEntity* forge = Workplace(20, 2, smith, 5);
    ComponentEntity* distant = Residence(2, 2, 1);
    ComponentEntity* nearA = Residence(17, 2, 2);
    ComponentEntity* nearB = Residence(18, 3, 2);
    Adult(smith, distant);
    CitizenComponent* farLaborer = Adult(laborer, distant);
    Adult(smith, nearA);
    Adult(laborer, nearA, 0);
    Adult(laborer, nearA, 1);
    Adult(smith, nearB);
    Adult(laborer, nearB, 0);
    CitizenComponent* chosen = Adult(laborer, nearB, 1);
    Adult(laborer, nearB, 1);
    // nearA and nearB are as nearby: the later smith's home, its later slot, that slot's first laborer.
    ExpectHired(chosen, town.FindReplacementWorker(forge, smith), forge);
    // Without a workplace the first laborer met is taken at once.
    ExpectHired(farLaborer, town.TakeLaborerFromWorkerFamily(nullptr, smith), nullptr);
}

TEST_F(TownWorkers, WithoutAFamilyTheNearestLaborerTheBestResidenceOrTheFirstLaborerIsTaken)
{
    ComponentEntity* mill = Workplace(20, 2, smith, 5);
    ComponentEntity* shared = Residence(17, 2, 2);
    ComponentEntity* beside = Residence(18, 2, 1);
    ComponentEntity* distant = Residence(2, 2, 1);
    CitizenComponent* homeless = Adult(laborer);
    Adult(laborer, distant);
    CitizenComponent* alone = Adult(laborer, shared, 0);
    Adult(laborer, beside);
    CitizenComponent* pairFirst = Adult(laborer, shared, 1);
    CitizenComponent* pairSecond = Adult(laborer, shared, 1);
    // Equal distances: the later citizen.
    ExpectHired(pairSecond, town.FindReplacementWorker(mill, smith), mill);
    pairSecond->SetProfession(laborer, nullptr);
    // The slot with the most laborers; shuffled residences cannot change a strict best.
    ExpectHired(pairFirst, town.TakeLaborerFromBestResidence(nullptr, smith), nullptr);
    pairFirst->SetProfession(laborer, nullptr);
    // Without a workplace the nearest laborer is not asked: the best residence answers.
    ExpectHired(pairFirst, town.FindReplacementWorker(nullptr, smith), nullptr);
    ExpectHired(homeless, town.TakeAnyLaborer(nullptr, smith), nullptr);
    EXPECT_EQ(laborer, alone->Profession.Get());

    // Nobody housed: the first laborer of the list, whatever the workplace.
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
        town.GetCitizen(i)->SetHome(nullptr, -1);
    EXPECT_EQ(nullptr, town.TakeNearestLaborer(mill, smith));
    EXPECT_EQ(nullptr, town.TakeLaborerFromBestResidence(mill, smith));
    CitizenComponent* next = nullptr;
    for (int32_t i = 0; i < town.GetCitizenCount() && next == nullptr; ++i)
    {
        if (town.GetCitizen(i)->Profession.Get() == laborer && town.GetCitizen(i)->IsAdult())
            next = town.GetCitizen(i);
    }
    ExpectHired(next, town.FindReplacementWorker(mill, smith), mill);
}

TEST_F(TownWorkers, OneMoreWorkerGoesToAWorkplaceWithAVacancyAndOneFewerIsAnIdleWorkerFirst)
{
    ComponentEntity* full = Workplace(2, 2, smith, 1);
    ComponentEntity* closed = Workplace(3, 2, smith, 4);
    closed->GetComponent<WorkPlaceComponent>()->SetActive(false);
    ComponentEntity* open = Workplace(4, 2, smith, 4);
    // Registered entries lacking the components are passed over.
    town.AddWorkplace(Building(L"Shed", 5, 2, {}), smith);
    town.AddResidence(Building(L"Ruin", 6, 2, {}));
    CitizenComponent* veteran = Adult(smith);
    veteran->SetWorkplace(full);
    for (int32_t round = 0; round < 4; ++round)
        EXPECT_EQ(open, town.FindWorkplaceWithVacancy(smith)) << round;
    CitizenComponent* recruit = Adult(laborer);
    ExpectHired(recruit, town.AddWorker(smith), open);
    // No vacancy left anywhere: the job comes without a workplace.
    open->GetComponent<WorkComponent>()->workerLimit = 1;
    EXPECT_EQ(nullptr, town.FindWorkplaceWithVacancy(smith));
    CitizenComponent* spare = Adult(laborer);
    ExpectHired(spare, town.AddWorker(smith), nullptr);
    EXPECT_EQ(nullptr, town.AddWorker(smith));

    // One fewer: the idle smith first, then the first worker of the busiest workplace (the earlier on ties).
    CitizenComponent* second = Adult(smith);
    second->SetWorkplace(open);
    town.DemoteWorker(smith);
    EXPECT_EQ(laborer, spare->Profession.Get());
    EXPECT_EQ(nullptr, spare->Workplace.Get());
    town.DemoteWorker(smith);
    EXPECT_EQ(laborer, recruit->Profession.Get());
    EXPECT_EQ(nullptr, recruit->Workplace.Get());
    EXPECT_EQ(1, open->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    town.DemoteWorker(smith);
    EXPECT_EQ(laborer, veteran->Profession.Get());
    EXPECT_EQ(0, full->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    // A profession without workplaces gives up its first adult, working or not; a child does not count.
    Profession* hunter = NewProfession();
    CitizenComponent* boy = CitizenAt(1, 1, 1.0f);
    boy->SetProfession(hunter, nullptr);
    CitizenComponent* tracker = Adult(hunter);
    tracker->SetWorkplace(open);
    town.DemoteWorker(hunter);
    EXPECT_EQ(laborer, tracker->Profession.Get());
    EXPECT_EQ(nullptr, tracker->Workplace.Get());
    EXPECT_EQ(hunter, boy->Profession.Get());
    town.DemoteWorker(hunter);
    EXPECT_EQ(hunter, boy->Profession.Get());
}
