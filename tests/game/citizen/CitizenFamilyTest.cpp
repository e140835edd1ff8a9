// The citizen's family, home, work and schooling on a walkable picture of the test's map: the ring of dependants,
// the adult step (workplace, home, moving out, marriage), pregnancy and birth, schooling and attendance, the held
// item and leaving the world.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "economy/WorkManager.h"
#include "game/economy/ProbeWork.h"
#include "graphics/Scene.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"

#include <gtest/gtest.h>

#include <vector>

using CitizenFixture::CitizenLife;
using CitizenFixture::NatureMapSize;

namespace
{
    using C = CitizenComponent;
    using Members = std::vector<CitizenComponent*>;

    struct CitizenFamily : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            values->AdultAge = 4.0f;
            values->MarriageAge = 4.5f;
            values->MarriageAgeDifference = 3.0f;
            values->FertileAgeMin = 4.5f;
            values->FertileAgeMax = 10.0f;
        }

        // The ring both ways: forward from the first dependant, and backward the reverse of it.
        void ExpectRing(const CitizenComponent* parent, const Members& members)
        {
            EXPECT_EQ(members, Forward(parent));
            Members backward;
            if (!members.empty())
            {
                backward.push_back(members.front());
                for (size_t i = members.size() - 1; i >= 1; --i)
                    backward.push_back(members[i]);
            }
            EXPECT_EQ(backward, Backward(parent));
            for (CitizenComponent* member : members)
                EXPECT_EQ(parent, member->Parent.Get());
        }

        // A wall of high land down the whole column.
        void WallAt(int32_t column)
        {
            std::vector<std::string> rows(NatureMapSize, std::string(static_cast<size_t>(column), '.') + "#");
            Picture(rows);
        }

        void ExpectUnlinked(const CitizenComponent* citizen)
        {
            EXPECT_EQ(nullptr, citizen->Parent.Get());
            EXPECT_EQ(nullptr, citizen->NextSibling.Get());
            EXPECT_EQ(nullptr, citizen->PrevSibling.Get());
        }
    };
}

TEST_F(CitizenFamily, TheRingInsertsBeforeTheFirstMovesTheFirstOnAndCarriesTheHomeDown)
{
    ComponentEntity* house = Residence(3, 3, 2);
    ResidenceComponent& residence = *house->GetComponent<ResidenceComponent>();
    CitizenComponent* mother = Citizen(6.0f, C::Female);
    CitizenComponent* a = Citizen(1.0f);
    CitizenComponent* b = Citizen(1.0f);
    CitizenComponent* c = Citizen(1.0f);
    mother->AddDependant(a);
    ExpectRing(mother, {a});
    EXPECT_EQ(a, a->NextSibling.Get());
    EXPECT_EQ(a, a->PrevSibling.Get());
    mother->AddDependant(b);
    mother->AddDependant(c);
    ExpectRing(mother, {a, b, c});

    // The home and slot go down the ring; setting them again changes nothing.
    mother->SetHome(house, 1);
    mother->SetHome(house, 1);
    EXPECT_EQ(4, residence.GetMemberCount(1));
    for (CitizenComponent* child : {a, b, c})
    {
        EXPECT_EQ(house, child->Home.Get());
        EXPECT_EQ(1, child->FamilySlot);
    }
    mother->SetHome(house, 0);
    EXPECT_EQ(0, residence.GetMemberCount(1));
    EXPECT_EQ(4, residence.GetMemberCount(0));
    EXPECT_EQ(0, c->FamilySlot);

    // Removing the first moves the first on; the removed child has no links, home or parent.
    mother->RemoveDependant(a);
    ExpectRing(mother, {b, c});
    ExpectUnlinked(a);
    EXPECT_EQ(nullptr, a->Home.Get());
    EXPECT_EQ(-1, a->FamilySlot);
    EXPECT_EQ(3, residence.GetMemberCount(0));
    mother->RemoveDependant(c);
    ExpectRing(mother, {b});
    EXPECT_EQ(b, b->NextSibling.Get());

    // SetParent moves a child between rings; AddDependant of another parent's child does the same.
    CitizenComponent* father = Citizen(6.0f);
    b->SetParent(father);
    EXPECT_EQ(nullptr, mother->FirstDependant.Get());
    ExpectRing(father, {b});
    father->AddDependant(c);
    mother->AddDependant(c);
    ExpectRing(father, {b});
    ExpectRing(mother, {c});
    EXPECT_EQ(house, c->Home.Get());
    b->SetParent(nullptr);
    EXPECT_EQ(nullptr, father->FirstDependant.Get());
    ExpectUnlinked(b);

    // Worker lists follow SetWorkplace.
    Profession* smith = NewProfession();
    ComponentEntity* forge = Workplace(5, 5, smith, 2);
    ComponentEntity* mill = Workplace(6, 6, smith, 2);
    father->SetWorkplace(forge);
    EXPECT_TRUE(forge->GetComponent<WorkPlaceComponent>()->HasWorker(father));
    father->SetProfession(smith, mill);
    EXPECT_FALSE(forge->GetComponent<WorkPlaceComponent>()->HasWorker(father));
    EXPECT_TRUE(mill->GetComponent<WorkPlaceComponent>()->HasWorker(father));
    EXPECT_EQ(smith, father->Profession.Get());
    father->SetWorkplace(nullptr);
    EXPECT_EQ(0, mill->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
}

TEST_F(CitizenFamily, AnAdultChoosesTheWorkplaceWithMostVacanciesOrByWorkPriorityAndChangesByTheirRules)
{
    WallAt(5);
    Profession* smith = NewProfession();
    ComponentEntity* walledOff = Workplace(7, 0, smith, 9);
    ComponentEntity* first = Workplace(0, 1, smith, 3);
    ComponentEntity* second = Workplace(1, 1, smith, 3);
    ComponentEntity* closed = Workplace(0, 2, smith, 9);
    closed->GetComponent<WorkPlaceComponent>()->SetActive(false);
    CitizenComponent* worker = CitizenAt(0, 0, 6.0f);
    worker->SetProfession(smith, nullptr);
    // Ties go to the first registered; the walled-off and the closed place are never chosen.
    worker->AdultStep();
    EXPECT_EQ(first, worker->Workplace.Get());
    // Free places 2 and 3, then 2 and 1: no change; 2 and 0: a change.
    EXPECT_FALSE(worker->ShouldChangeWorkplace());
    CitizenAt(0, 0, 6.0f)->SetProfession(smith, second);
    CitizenAt(0, 0, 6.0f)->SetProfession(smith, second);
    EXPECT_FALSE(worker->ShouldChangeWorkplace());
    second->GetComponent<WorkComponent>()->workerLimit = 2;
    EXPECT_TRUE(worker->ShouldChangeWorkplace());
    EXPECT_EQ(0, walledOff->GetComponent<WorkPlaceComponent>()->GetWorkerCount());

    // By priority: the Work with the smaller priority value first, a place without a Work after every other.
    Profession* carter = NewProfession(true);
    ComponentEntity* late = Workplace(1, 0, carter, 2);
    ComponentEntity* early = Workplace(1, 2, carter, 2);
    ComponentEntity* none = Workplace(0, 3, carter, 2);
    late->GetComponent<WorkComponent>()->workId = works.AddWork(new ProbeWork(late), 1, true, 20);
    early->GetComponent<WorkComponent>()->workId = works.AddWork(new ProbeWork(early), 1, true, 10);
    CitizenComponent* driver = CitizenAt(0, 0, 6.0f);
    driver->SetProfession(carter, none);
    EXPECT_TRUE(driver->ShouldChangeWorkplace());
    driver->AdultStep();
    EXPECT_EQ(early, driver->Workplace.Get());
    EXPECT_FALSE(driver->ShouldChangeWorkplace());
    // A full place is passed over; an unreachable current one is a reason to change.
    early->GetComponent<WorkComponent>()->workerLimit = 1;
    EXPECT_EQ(late, driver->FindWorkplaceByPriority());
    driver->SetProfession(carter, walledOff);
    EXPECT_TRUE(driver->ShouldChangeWorkplace());
}

TEST_F(CitizenFamily, AHomeIsTheSpousesThenNoneWhileOthersAreHomelessThenASingleSlotHouseBeforeAShared)
{
    WallAt(5);
    ComponentEntity* shared = Residence(1, 0, 3);
    Residence(7, 0, 1);  // beyond the wall
    ComponentEntity* cottage = Residence(2, 1, 1);
    CitizenComponent* wife = CitizenAt(0, 0, 6.0f, C::Female);
    int32_t slot = -9;
    // Any kind: the reachable single-slot house is the answer, although the shared one comes first.
    EXPECT_EQ(cottage, wife->FindResidence(true, slot));
    EXPECT_EQ(0, slot);
    wife->SetHome(cottage, 0);
    // Only the shared house is left, and only for any kind.
    CitizenComponent* husband = CitizenAt(0, 1, 6.0f);
    EXPECT_EQ(nullptr, husband->FindResidence(false, slot));
    EXPECT_EQ(shared, husband->FindResidence(true, slot));
    EXPECT_EQ(0, slot);
    // With a spouse: the spouse's reachable single-slot home and slot.
    husband->SetSpouse(wife);
    EXPECT_EQ(cottage, husband->FindResidence(false, slot));
    EXPECT_EQ(0, slot);
    // A housed citizen does not move while another adult is homeless (a homeless child does not count), nor out of
    // a house of one family while another adult shares a house.
    Citizen(1.0f);
    CitizenComponent* settled = CitizenAt(0, 0, 6.0f);
    settled->SetHome(shared, 1);
    EXPECT_EQ(nullptr, settled->FindResidence(true, slot));
    husband->SetHome(shared, 2);
    EXPECT_EQ(shared, settled->FindResidence(true, slot));
    EXPECT_EQ(0, slot);
    EXPECT_EQ(nullptr, wife->FindResidence(true, slot));
}

TEST_F(CitizenFamily, TheAdultStepMovesOutWithTheSpouseAndMarriesTheFirstMatchOfTheList)
{
    ComponentEntity* family = Residence(2, 2, 2);
    ComponentEntity* cottage = Residence(6, 6, 1);
    CitizenComponent* mother = CitizenAt(2, 2, 9.0f, C::Female);
    mother->SetHome(family, 0);
    CitizenComponent* son = CitizenAt(2, 2, 5.0f);
    CitizenComponent* brother = CitizenAt(2, 2, 4.2f);
    son->SetParent(mother);
    brother->SetParent(mother);
    CitizenComponent* wife = CitizenAt(2, 2, 5.0f, C::Female);
    wife->SetHome(family, 1);
    son->SetSpouse(wife);
    // The spouse's house is shared: the son moves out to the free single-slot house, his wife with him.
    son->AdultStep();
    EXPECT_EQ(nullptr, son->Parent.Get());
    EXPECT_EQ(cottage, son->Home.Get());
    EXPECT_EQ(cottage, wife->Home.Get());
    EXPECT_NE(0u, son->HappinessEvents & C::HappinessMovedOut);
    EXPECT_EQ(0u, son->HappinessEvents & C::HappinessHomeless);
    ExpectRing(mother, {brother});
    brother->SetParent(nullptr);
    brother->SetHome(family, 0);

    // Marriage: the first single of the other gender in the list older than the marriage age and nearby enough in
    // age, never one of the seeker's dependants; the partner leaves its parent's ring and moves in.
    CitizenComponent* own = CitizenAt(2, 2, 6.5f);
    own->SetParent(mother);
    CitizenComponent* taken = CitizenAt(2, 2, 8.0f);
    taken->SetSpouse(CitizenAt(2, 2, 8.0f, C::Female));
    CitizenComponent* young = CitizenAt(2, 2, values->MarriageAge);
    CitizenComponent* old = CitizenAt(2, 2, 12.5f);
    CitizenComponent* elder = CitizenAt(2, 2, 20.0f, C::Female);
    CitizenComponent* first = CitizenAt(2, 2, 6.5f);
    first->SetParent(elder);
    CitizenComponent* closer = CitizenAt(2, 2, 9.0f);
    for (CitizenComponent* single : {young, old, first, closer})
        single->SetHome(family, 0);
    mother->HappinessEvents = 0;
    mother->AdultStep();
    EXPECT_EQ(first, mother->Spouse.Get());
    EXPECT_EQ(mother, first->Spouse.Get());
    EXPECT_EQ(nullptr, closer->Spouse.Get());
    EXPECT_EQ(nullptr, own->Spouse.Get());
    EXPECT_NE(0u, mother->HappinessEvents & C::HappinessMarried);
    EXPECT_NE(0u, first->HappinessEvents & C::HappinessMarried);
    EXPECT_EQ(nullptr, elder->FirstDependant.Get());
    ExpectUnlinked(first);
    EXPECT_EQ(family, first->Home.Get());
    EXPECT_EQ(mother->FamilySlot, first->FamilySlot);
    ExpectRing(mother, {own});
}

TEST_F(CitizenFamily, PregnancyIsLostPausesConceivesAtExactlyZeroAndEndsInABirthOrADeath)
{
    ComponentEntity* house = Residence(2, 2, 1);
    CitizenComponent* father = CitizenAt(2, 2, 6.0f);
    CitizenComponent* mother = CitizenAt(2, 2, 6.0f, C::Female);
    mother->SetHome(house, 0);
    values->PregnancyDuration = 100.0f;
    values->BirthPauseBase = 50.0f;
    values->BirthPauseRandom = 10.0f;
    values->BirthDeathChanceHealthy = 0.0f;
    values->BirthDeathChanceUnhealthy = 0.0f;

    // Very hungry: lost without an event; without a spouse no new pregnancy begins.
    mother->PregnancyTimer = 30.0f;
    mother->Hunger = values->HungerMax;
    const int32_t logged = log.GetEntryCount();
    mother->PregnancyStep(1.0f);
    EXPECT_EQ(0.0f, mother->PregnancyTimer);
    EXPECT_EQ(logged, log.GetEntryCount());
    mother->Hunger = 0.0f;

    // The pause counts up to exactly 0, and only then a married woman with a home conceives.
    mother->SetSpouse(father);
    mother->PregnancyTimer = -10.0f;
    mother->PregnancyStep(4.0f);
    EXPECT_EQ(-6.0f, mother->PregnancyTimer);
    mother->PregnancyStep(7.0f);
    EXPECT_EQ(values->PregnancyDuration, mother->PregnancyTimer);
    // Outside the fertile ages, or in a full slot, nobody conceives.
    mother->PregnancyTimer = 0.0f;
    mother->Age = values->FertileAgeMax + 0.5f;
    mother->PregnancyStep(1.0f);
    EXPECT_EQ(0.0f, mother->PregnancyTimer);
    mother->Age = 6.0f;
    house->GetComponent<ResidenceComponent>()->FamilyCapacity = 1;
    mother->PregnancyStep(1.0f);
    EXPECT_EQ(0.0f, mother->PregnancyTimer);
    house->GetComponent<ResidenceComponent>()->FamilyCapacity = ResidenceComponent::DefaultFamilyCapacity;

    // The birth: a child of the mother at her home, event 8 for it, both parents glad, then the pause.
    Profession* laborer = UseLaborers();
    mother->PregnancyTimer = 2.0f;
    mother->HappinessEvents = 0;
    const int32_t citizens = town.GetCitizenCount();
    mother->PregnancyStep(3.0f);
    ASSERT_EQ(citizens + 1, town.GetCitizenCount());
    CitizenComponent* child = town.GetCitizen(citizens);
    EXPECT_EQ(mother, child->Parent.Get());
    EXPECT_EQ(house, child->Home.Get());
    EXPECT_EQ(0.0f, child->Age);
    EXPECT_TRUE(child->IsChild());
    EXPECT_EQ(laborer, child->Profession.Get());
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    EXPECT_EQ(C::EventBirth, log.GetEntry(logged).type);
    EXPECT_EQ(EventLog::KindLogged, log.GetEntry(logged).kind);
    EXPECT_NE(0u, mother->HappinessEvents & C::HappinessChildBorn);
    EXPECT_NE(0u, father->HappinessEvents & C::HappinessChildBorn);
    EXPECT_LE(mother->PregnancyTimer, -values->BirthPauseBase);
    EXPECT_GE(mother->PregnancyTimer, -(values->BirthPauseBase + values->BirthPauseRandom));

    // A sure death in childbirth refused while deaths are off: no child, the pause counts on from the timer.
    values->BirthDeathChanceUnhealthy = 2.0f;
    values->BirthDeathChanceHealthy = 2.0f;
    game->ruleFlags = GameLoop::RuleTutorialCitizens;
    mother->PregnancyTimer = 1.0f;
    mother->PregnancyStep(3.0f);
    EXPECT_EQ(citizens + 1, town.GetCitizenCount());
    EXPECT_EQ(-2.0f, mother->PregnancyTimer);
    mother->PregnancyStep(1.5f);
    EXPECT_EQ(-0.5f, mother->PregnancyTimer);
    // With deaths on the mother dies and no child is born.
    game->ruleFlags = 0;
    mother->PregnancyTimer = 1.0f;
    mother->PregnancyStep(3.0f);
    EXPECT_TRUE(mother->entity->IsRemoved());
    EXPECT_EQ(citizens, town.GetCitizenCount());
    EXPECT_EQ(C::DeathChildbirth, log.GetEntry(log.GetEntryCount() - 1).type);
}

TEST_F(CitizenFamily, AChildsGenderFollowsTheShareOfBoysAmongTheYoungSingles)
{
    CitizenComponent* mother = CitizenAt(2, 2, 6.0f, C::Female);
    struct Case
    {
        const char* name;
        int32_t boys;
        int32_t girls;
        int32_t expected;  // -1: either
    };
    const Case cases[] = {
        {"only boys: a girl", 3, 0, C::Female},
        {"only girls: a boy", 0, 2, C::Male},
        {"nobody: either", 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<CitizenComponent*> singles;
        for (int32_t i = 0; i < c.boys + c.girls; ++i)
            singles.push_back(CitizenAt(2, 2, 1.0f, i < c.boys ? C::Male : C::Female));
        const int32_t citizens = town.GetCitizenCount();
        mother->GiveBirth();
        ASSERT_EQ(citizens + 1, town.GetCitizenCount()) << c.name;
        CitizenComponent* child = town.GetCitizen(citizens);
        if (c.expected >= 0)
        {
            EXPECT_EQ(c.expected, child->Gender) << c.name;
        }
        singles.push_back(child);
        for (CitizenComponent* single : singles)
            single->Spouse = single;
    }
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
        town.GetCitizen(i)->Spouse = nullptr;
}

TEST_F(CitizenFamily, SchoolingEnrolsAtTheNearestAdmittingSchoolGraduatesAndReEnrolsWhenDropped)
{
    WallAt(20);
    Profession* teacher = NewProfession();
    Profession* host = NewProfession();
    values->SchoolProfession = Object::ExternalPtr<Profession>(teacher);
    values->SocialProfession = Object::ExternalPtr<Profession>(host);
    values->FullEducation = 3;
    values->MaxSchoolYears = 2.0f;
    AttendanceComponent* distant = Attendance(15, 15, teacher);
    AttendanceComponent* unstaffed = Attendance(3, 4, teacher, false);
    AttendanceComponent* full = Attendance(3, 3, teacher, true, 0);
    AttendanceComponent* walledOff = Attendance(25, 3, teacher);
    AttendanceComponent* nearby = Attendance(4, 3, teacher);
    AttendanceComponent* tavern = Attendance(2, 3, host);
    CitizenComponent* student = CitizenAt(10, 10, 3.0f);
    // Homeless: the first school that admits it.
    EXPECT_EQ(distant, student->FindNearestAttendance(nullptr, teacher));
    // From its home: the nearest by travel distance; the excluded one is passed over.
    student->SetHome(Residence(2, 2), 0);
    EXPECT_EQ(nearby, student->FindNearestAttendance(nullptr, teacher));
    EXPECT_EQ(distant, student->FindNearestAttendance(nearby, teacher));
    EXPECT_EQ(tavern, student->FindNearestAttendance(nullptr, host));
    ASSERT_TRUE(student->EnrolInSchool());
    EXPECT_EQ(nearby, student->School.Get());
    EXPECT_TRUE(student->WentToSchool);
    EXPECT_TRUE(nearby->HasAttendee(student));
    for (AttendanceComponent* refused : {unstaffed, full, walledOff})
        EXPECT_FALSE(refused->AddAttendee(student));
    student->JoinSocialPlace();
    EXPECT_EQ(tavern, student->SocialPlace.Get());

    // Dropped by its school, a student enrols again: here the other school.
    nearby->entity->GetComponent<WorkPlaceComponent>()->GetWorker(0)->SetWorkplace(nullptr);
    student->LeaveAttendance(nearby);
    EXPECT_FALSE(nearby->HasAttendee(student));
    EXPECT_EQ(distant, student->School.Get());
    student->LeaveAttendance(tavern);
    EXPECT_EQ(nullptr, student->SocialPlace.Get());
    EXPECT_EQ(0, tavern->GetAttendeeCount());

    // Lessons: a point each; full points graduate (event 9, glad, out of school).
    const int32_t logged = log.GetEntryCount();
    student->OnMessage(C::MessageLesson, nullptr, 0, 0);
    student->OnMessage(C::MessageLesson, nullptr, 0, 0);
    EXPECT_EQ(distant, student->School.Get());
    EXPECT_EQ(logged, log.GetEntryCount());
    student->OnMessage(C::MessageLesson, nullptr, 0, 0);
    EXPECT_EQ(nullptr, student->School.Get());
    EXPECT_FALSE(distant->HasAttendee(student));
    EXPECT_EQ(3, student->EducationPoints);
    EXPECT_NE(0u, student->HappinessEvents & C::HappinessGraduated);
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    EXPECT_EQ(C::EventCameOfAge, log.GetEntry(logged).type);
    // Past the longest school time one lesson graduates too.
    CitizenComponent* slow = CitizenAt(10, 10, 3.0f);
    slow->SetHome(student->Home.Get(), 0);
    ASSERT_TRUE(slow->EnrolInSchool());
    slow->SchoolTime = System::Time(2.0f * CitizenComponent::YearSeconds + 1.0f);
    slow->AttendLesson();
    EXPECT_EQ(nullptr, slow->School.Get());
    EXPECT_EQ(values->FullEducation, slow->EducationPoints);
}

namespace
{
    // The held item on a scene of the test's own, with a citizen model whose mesh has a node named "tool".
    struct HeldItems : CitizenFamily
    {
        void SetUp() override
        {
            CitizenFamily::SetUp();
            RunningGame::SetScene(&scene);
            auto file = [this](const wchar_t* path) {
                const System::Filename expanded = cache->ExpandRelativePath(System::Filename(path), true);
                return Object::ExternalFactory::GetCompiledPath(expanded);
            };
            ResourceWriter::GraphicsMeshDescription body;
            body.name = System::String(L"Body");
            for (const wchar_t* name : {L"Root", L"tool"})
            {
                Graphics::GraphicsMesh::Node node;
                node.name = System::String(name);
                node.parent = body.nodes.GetCount() - 1;
                body.nodes.Add(node);
            }
            Collection::Array<System::Filename> skin;
            skin.Add(System::Filename(L"Citizens\\Paint.min:resource"));
            body.skins.Add(skin);
            body.bounds = Volume::Box(Math::Vector3(-0.25f, -0.25f, 0.0f), Math::Vector3(0.25f, 0.25f, 1.0f));
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(file(L"Citizens\\Paint.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(file(L"Citizens\\Body.msh"), body));
            bodyMesh = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Citizens\\Body.msh"));
            ASSERT_TRUE(bodyMesh.IsValid());
            for (int32_t s = 0; s < model->modelSets.GetCount(); ++s)
            {
                for (int32_t i = 0; i < model->modelSets[s].meshes.GetCount(); ++i)
                    model->modelSets[s].meshes[i] = bodyMesh;
            }
        }

        void TearDown() override
        {
            entities->Clear();
            RunningGame::SetScene(nullptr);
            CitizenFamily::TearDown();
        }

        Graphics::Scene scene;
        Object::ExternalPtr<Graphics::GraphicsMesh> bodyMesh;
    };
}

TEST_F(HeldItems, AnIndexShowsItsMeshAtScaleOneAndCarriedGoodsTheirGoodsMeshAtTheCarryScale)
{
    values->HeldItemMeshes.Add(Object::ExternalPtr<Graphics::GraphicsMesh>(bodyMesh));
    values->HeldItemMeshes.Add(mesh);
    CitizenComponent* citizen = Citizen();
    ModelComponent* body = citizen->entity->GetComponent<ModelComponent>();
    citizen->ShowHeldItem(1);
    EXPECT_EQ(1, citizen->HeldItemIndex);
    EXPECT_GE(citizen->HeldItemHandle, 0);
    EXPECT_EQ(mesh.Get(), citizen->HeldItem.GetMesh().Get());
    EXPECT_EQ(&body->meshInstance, citizen->HeldItem.GetParent());
    EXPECT_EQ(bodyMesh->GetNodeIndexFromName(L"tool"), citizen->HeldItem.GetNodeIndex());
    EXPECT_EQ(1.0f, citizen->HeldItem.GetVisualScale().AsFloat4()[3]);

    // Carried goods: the first of the goods carried most, at its carry scale.
    RawMaterialDescription* logs = new RawMaterialDescription();
    logs->carryScale = 0.5f;
    Cache(logs, UniquePath(L"Citizens", L"Logs"));
    ComponentDescription* pile = Kind(L"Logs", {logs, model});
    RawMaterialDescription* plain = new RawMaterialDescription();
    Cache(plain, UniquePath(L"Citizens", L"Stones"));
    ComponentDescription* stones = Kind(L"Stones", {plain});
    citizen->AddCarried(stones, 3);
    citizen->AddCarried(pile, 5);
    citizen->ShowHeldItem(-2);
    EXPECT_EQ(-2, citizen->HeldItemIndex);
    EXPECT_EQ(bodyMesh.Get(), citizen->HeldItem.GetMesh().Get());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(0.5f, citizen->HeldItem.GetVisualScale().AsFloat4()[i]);
    EXPECT_EQ(&body->meshInstance, citizen->HeldItem.GetParent());
    citizen->HideHeldItem();
    EXPECT_EQ(C::NoHeldItem, citizen->HeldItemIndex);
    EXPECT_EQ(-1, citizen->HeldItemHandle);
    EXPECT_EQ(nullptr, citizen->HeldItem.GetParent());

    // Nothing for an index beyond the meshes, a most-carried good without a mesh, empty hands, a removed entity.
    citizen->ShowHeldItem(2);
    EXPECT_EQ(-1, citizen->HeldItemHandle);
    citizen->AddCarried(stones, 5);
    citizen->ShowHeldItem(-2);
    EXPECT_EQ(-1, citizen->HeldItemHandle);
    CitizenComponent* idle = Citizen();
    idle->ShowHeldItem(-2);
    EXPECT_EQ(-1, idle->HeldItemHandle);
    idle->ShowHeldItem(0);
    EXPECT_GE(idle->HeldItemHandle, 0);
    entities->DestroyEntity(idle->entity);
    EXPECT_EQ(-1, idle->HeldItemHandle);
    EXPECT_EQ(nullptr, idle->HeldItem.GetParent());
    idle->ShowHeldItem(0);
    EXPECT_EQ(-1, idle->HeldItemHandle);
}

TEST_F(CitizenFamily, UnloadingChoosesStoragesInEntryOrderReusesAChosenOneAndQueuesTheTripsAboveTheFinalDropOff)
{
    const uint32_t wood = RawMaterialDescription::FlagWood;
    const uint32_t stone = RawMaterialDescription::FlagStone;
    ComponentDescription* logs = Good(wood);
    ComponentDescription* bread = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* rocks = Good(stone);
    ComponentDescription* cloth = Good(RawMaterialDescription::FlagClothes);
    ComponentEntity* yard = StorageAt(2, 2, wood | stone);
    ComponentEntity* larder = StorageAt(12, 12, RawMaterialDescription::FlagFood);
    StorageAt(5, 6, stone);  // nearer for stone, but the yard is chosen already and takes it
    CitizenComponent* porter = CitizenAt(5, 5, 6.0f);
    porter->AddCarried(logs, 10);
    porter->AddCarried(bread, 5);
    porter->AddCarried(rocks, 10);
    porter->CurrentWorkId = 12;
    porter->Errand = 3;
    porter->StoreCarriedGoods();
    const ActionStack& stack = porter->Character->actions;
    // Each trip is six chains; the larder's first one, the goods shown in hand, is done at once.
    ASSERT_EQ(11, stack.GetTop());
    const DropOffRawMaterial* last = Object::InternalPtr<DropOffRawMaterial>::Cast(stack.GetChain(0));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(nullptr, last->target);
    EXPECT_TRUE(last->findOther);
    // The yard's trip, then the larder's on top, which runs first and has started.
    const ComponentEntity* targets[2] = {yard, larder};
    const int32_t tiles[2][2] = {{2, 2}, {12, 12}};
    for (int32_t trip = 0; trip < 2; ++trip)
    {
        const DropOffRawMaterial* drop = Object::InternalPtr<DropOffRawMaterial>::Cast(stack.GetChain(3 + 6 * trip));
        const MoveTo* walk = Object::InternalPtr<MoveTo>::Cast(stack.GetChain(5 + 6 * trip));
        ASSERT_NE(nullptr, drop) << trip;
        ASSERT_NE(nullptr, walk) << trip;
        EXPECT_EQ(targets[trip], drop->target);
        EXPECT_EQ(nullptr, drop->good.Get());
        EXPECT_EQ(DropOffRawMaterial::EverythingCarried, drop->amount);
        EXPECT_FALSE(drop->findOther);
        EXPECT_EQ(map->GetTileIndex(TileCentre(tiles[trip][0], tiles[trip][1])), map->GetTileIndex(walk->target));
        EXPECT_EQ(4, walk->walkAnimation);
        EXPECT_EQ(TileMap::WalkableTypes | (1u << TileMap::FlatGround), walk->passableMask);
        EXPECT_EQ(trip == 1, walk->started);
    }
    EXPECT_EQ(C::NoWork, porter->CurrentWorkId);
    EXPECT_NE(0u, porter->HealthFactors & C::HealthBusy);
    EXPECT_EQ(0u, porter->Errand);

    // Nothing any storage takes: nothing is queued and nothing changes.
    CitizenComponent* tailor = CitizenAt(5, 5, 6.0f);
    tailor->AddCarried(cloth, 4);
    tailor->Errand = 3;
    tailor->StoreCarriedGoods();
    EXPECT_TRUE(tailor->Character->actions.IsEmpty());
    EXPECT_EQ(3u, tailor->Errand);
    EXPECT_EQ(4, tailor->GetCarriedAmountOf(cloth));
}

TEST_F(CitizenFamily, LeavingTheWorldPassesDependantsToTheSpouseOrFreesTheGrownAndLosesTheYoung)
{
    Profession* teacher = NewProfession();
    values->SchoolProfession = Object::ExternalPtr<Profession>(teacher);
    AttendanceComponent* school = Attendance(4, 4, teacher);
    ComponentEntity* house = Residence(2, 2, 1);
    CitizenComponent* mother = CitizenAt(2, 2, 9.0f, C::Female);
    CitizenComponent* father = CitizenAt(2, 2, 9.0f);
    mother->SetSpouse(father);
    mother->SetHome(house, 0);
    father->SetHome(house, 0);
    CitizenComponent* grown = CitizenAt(2, 2, values->AdultAge + 0.5f);
    CitizenComponent* young = CitizenAt(2, 2, values->AdultAge);
    CitizenComponent* baby = CitizenAt(2, 2, 0.5f);
    for (CitizenComponent* child : {grown, young, baby})
        child->SetParent(mother);
    ASSERT_TRUE(grown->EnrolInSchool());
    // With a spouse every dependant passes to him.
    entities->DestroyEntity(mother->entity);
    ExpectRing(father, {grown, young, baby});
    EXPECT_EQ(nullptr, father->Spouse.Get());
    EXPECT_EQ(house, baby->Home.Get());
    EXPECT_EQ(school, grown->School.Get());

    // Widowed, his death frees the dependant older than the adult age (homeless, out of school) and kills the
    // others.
    const int32_t logged = log.GetEntryCount();
    entities->DestroyEntity(father->entity);
    EXPECT_FALSE(grown->entity->IsRemoved());
    ExpectUnlinked(grown);
    EXPECT_EQ(nullptr, grown->Home.Get());
    EXPECT_EQ(nullptr, grown->School.Get());
    EXPECT_FALSE(school->HasAttendee(grown));
    EXPECT_TRUE(young->entity->IsRemoved());
    EXPECT_TRUE(baby->entity->IsRemoved());
    ASSERT_EQ(logged + 2, log.GetEntryCount());
    EXPECT_EQ(C::DeathNoCarer, log.GetEntry(logged).type);
    EXPECT_EQ(C::DeathNoCarer, log.GetEntry(logged + 1).type);

    // While deaths are off the young go their own way as well: no ring keeps a parent that is gone.
    game->ruleFlags = GameLoop::RuleTutorialCitizens;
    CitizenComponent* widow = CitizenAt(2, 2, 9.0f, C::Female);
    widow->SetHome(house, 0);
    CitizenComponent* pupil = CitizenAt(2, 2, 3.0f);
    pupil->SetParent(widow);
    ASSERT_TRUE(pupil->EnrolInSchool());
    CitizenComponent* infant = CitizenAt(2, 2, 0.5f);
    infant->SetParent(widow);
    entities->DestroyEntity(widow->entity);
    for (CitizenComponent* child : {pupil, infant})
    {
        EXPECT_FALSE(child->entity->IsRemoved());
        ExpectUnlinked(child);
        EXPECT_EQ(nullptr, child->Home.Get());
        EXPECT_EQ(nullptr, child->School.Get());
    }
    EXPECT_EQ(0, house->GetComponent<ResidenceComponent>()->GetMemberCount(0));
}

TEST_F(CitizenFamily, ALostWorkerIsReplacedFromTheLaborersOrReportedLost)
{
    Profession* laborer = UseLaborers();
    Profession* smith = NewProfession();
    ComponentEntity* forge = Workplace(4, 4, smith, 2);
    CitizenComponent* master = CitizenAt(2, 2, 9.0f);
    master->Name = System::String(L"Brannoc");
    master->SetProfession(smith, forge);
    CitizenComponent* helper = CitizenAt(2, 2, 6.0f);
    helper->SetProfession(laborer, nullptr);
    const int32_t logged = log.GetEntryCount();
    entities->DestroyEntity(master->entity);
    EXPECT_EQ(smith, helper->Profession.Get());
    EXPECT_EQ(forge, helper->Workplace.Get());
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    EXPECT_EQ(C::EventWorkerReplaced, log.GetEntry(logged).type);
    EXPECT_EQ(EventLog::KindNotice, log.GetEntry(logged).kind);
    // No laborer left: the loss is told for the one who left.
    entities->DestroyEntity(helper->entity);
    ASSERT_EQ(logged + 2, log.GetEntryCount());
    EXPECT_EQ(C::EventWorkerLost, log.GetEntry(logged + 1).type);
    EXPECT_EQ(0, forge->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
}
