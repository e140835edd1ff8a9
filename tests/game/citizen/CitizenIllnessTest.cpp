// A citizen's illness on the citizen fixture's map: the disease list drawn by weight, catching, infecting and the
// outbreak entry, spreading to neighbours, treatment, hospitals, recovery with immunity and death by disease.
#include "game/citizen/CitizenFixture.h"

#include "citizen/Disease.h"
#include "entity/SpatialIndex.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "system/Random.h"
#include "Mutations.h"

#include <gtest/gtest.h>

using CitizenFixture::CitizenLife;

namespace
{
    using C = CitizenComponent;
    constexpr float IllnessMonth = C::MonthSeconds;

    struct CitizenIllness : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            RunningGame::SetSpatialIndex(&index);
            Picture({});
            fever = NewDisease(1.0f);
            values->DiseaseYearsHealthy = 1.0f;
            values->DiseaseFactorHealthy = 1.0f;
            values->MaxHealth = 10.0f;
        }

        void TearDown() override
        {
            entities->Clear();
            RunningGame::SetSpatialIndex(nullptr);
            game->diseases = Object::ExternalPtr<Object::ExternalList>();
            CitizenLife::TearDown();
        }

        Disease* NewDisease(float weight, float survival = 1.0e9f)
        {
            Disease* disease = new Disease();
            disease->Weight = weight;
            disease->Survival = survival;
            Cache(disease, UniquePath(L"Illness", L"Disease"));
            return disease;
        }

        // The game's disease list of the resources, in order.
        void ListDiseases(std::initializer_list<Object::External*> listed)
        {
            Collection::Array<System::Filename> paths;
            for (Object::External* resource : listed)
                paths.Add(resource->GetPath());
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            const System::Filename path(L"Illness\\Diseases.rsc");
            ASSERT_TRUE(ResourceWriter::WriteExternalList(
                Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(path, true)), paths));
            game->diseases = Object::ExternalPtr<Object::ExternalList>(path);
            ASSERT_TRUE(game->diseases.IsValid());
        }

        // A citizen on the tile, known there to the spatial index.
        CitizenComponent* Standing(int32_t x, int32_t y)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 5.0f);
            index.UpdateItem(citizen->entity->GetComponent<CharacterComponent>()->spatialHandle);
            return citizen;
        }

        // The next RandFloat of the running game's generator, without drawing it.
        float NextDraw() const
        {
            System::Random copy(random);
            return copy.RandFloat();
        }

        SpatialIndex index{SpatialIndex::GameWorldSize};
        Disease* fever = nullptr;
    };
}

TEST_F(CitizenIllness, TheListIsDrawnByRunningWeightPassingOverOtherClasses)
{
    Disease* light = NewDisease(1.0f);
    Disease* heavy = NewDisease(3.0f);
    ListDiseases({light, values, heavy});
    const Object::ExternalList* list = game->diseases.Get();
    const struct
    {
        float draw;
        Disease* chosen;
    } cases[] = {{0.0f, light}, {0.2499f, light}, {0.25f, heavy}, {0.9999f, heavy}, {1.0f, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(c.chosen, Disease::PickByWeight(list, c.draw)) << c.draw;
    EXPECT_EQ(nullptr, Disease::PickByWeight(nullptr, 0.5f));
    light->Weight = 0.0f;
    heavy->Weight = 0.0f;
    EXPECT_EQ(nullptr, Disease::PickByWeight(list, 0.0f));
}

TEST_F(CitizenIllness, TheRollCatchesAKindOnlyInAHealthyTownAndAnnouncesTheFirstCase)
{
    ListDiseases({fever});
    CitizenComponent* first = CitizenAt(3, 3, 5.0f);
    CitizenComponent* second = CitizenAt(20, 20, 5.0f);
    first->Health = second->Health = values->MaxHealth;

    // No factor, or no years: the time is reset and nothing is drawn.
    for (float* zeroed : {&values->DiseaseFactorHealthy, &values->DiseaseYearsHealthy})
    {
        *zeroed = 0.0f;
        const float next = NextDraw();
        first->DiseaseTimer = System::Time(1.0e6f);
        EXPECT_TRUE(first->UpdateDisease(System::Time(1.0f)));
        EXPECT_EQ(System::Time(), first->DiseaseTimer);
        EXPECT_FALSE(first->IsSick());
        EXPECT_EQ(next, NextDraw());
        *zeroed = 1.0f;
    }

    // A certain roll: the first case logs the outbreak (type 11, alarm colour, no tile).
    const int32_t logged = log.GetEntryCount();
    first->DiseaseTimer = System::Time(1.0e6f);
    EXPECT_TRUE(first->UpdateDisease(System::Time(1.0f)));
    ASSERT_TRUE(first->IsSick());
    EXPECT_EQ(fever, first->Disease.Get());
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    const EventLog::Entry& outbreak = log.GetEntry(logged);
    EXPECT_EQ(EventLog::EventOutbreak, outbreak.type);
    EXPECT_EQ(EventLog::KindAlarm, outbreak.kind);
    EXPECT_EQ(0xFFFF6060u, outbreak.colour);
    EXPECT_EQ(EventLog::NoTile, outbreak.tile);
    EXPECT_EQ(1, outbreak.category);
    EXPECT_EQ(EventLog::NoWindow, outbreak.resultWindow);

    // While one is sick nobody else catches anything by chance; an infection is not announced again.
    second->DiseaseTimer = System::Time(1.0e6f);
    second->UpdateDisease(System::Time(1.0f));
    EXPECT_FALSE(second->IsSick());
    second->Infect(fever);
    EXPECT_TRUE(second->IsSick());
    EXPECT_EQ(logged + 1, log.GetEntryCount());
}

TEST_F(CitizenIllness, InfectionIsRefusedWhileSickImmuneOrImmuneAtWork)
{
    const float base = values->IllnessDurationBase;
    const float tolerance = values->IllnessDurationTolerance;
    CitizenComponent* immune = CitizenAt(3, 3, 5.0f);
    immune->IllnessTimer = System::Time(1.0f);
    immune->Infect(fever);
    EXPECT_FALSE(immune->IsSick());

    Profession* guarded = NewProfession();
    guarded->secondFlag = true;
    CitizenComponent* worker = CitizenAt(4, 4, 5.0f);
    worker->SetProfession(guarded, Workplace(6, 6, guarded, 2));
    worker->Infect(fever);
    EXPECT_FALSE(worker->IsSick());
    worker->SetWorkplace(nullptr);
    worker->Infect(fever);
    ASSERT_TRUE(worker->IsSick());
    const float months = worker->IllnessTimer.AsSeconds() / IllnessMonth;
    EXPECT_GE(months, base - tolerance - 1.0e-4f);
    EXPECT_LE(months, base + tolerance + 1.0e-4f);
    EXPECT_EQ(System::Time(fever->SpreadInterval * IllnessMonth), worker->SpreadTimer);

    Disease* other = NewDisease(1.0f);
    worker->Infect(other);
    EXPECT_EQ(fever, worker->Disease.Get());
}

TEST_F(CitizenIllness, TheSickSpreadTreatAndResolve)
{
    fever->SpreadChance = 1.0f;
    fever->SpreadRadius = 3.0f;
    fever->SpreadInterval = 2.0f;
    CitizenComponent* patient = Standing(10, 10);
    CitizenComponent* immune = Standing(11, 10);
    CitizenComponent* distant = Standing(30, 30);
    patient->Infect(fever);
    immune->IllnessTimer = System::Time(100.0f);

    // A spread whose only neighbour is immune infects nobody, and waits the interval again.
    patient->IllnessTimer = System::Time(1000.0f);
    patient->SpreadTimer = System::Time(1.0f);
    EXPECT_TRUE(patient->UpdateDisease(System::Time(2.0f)));
    EXPECT_FALSE(immune->IsSick());
    EXPECT_FALSE(distant->IsSick());
    EXPECT_EQ(System::Time(2.0f * IllnessMonth), patient->SpreadTimer);
    EXPECT_EQ(System::Time(998.0f), patient->IllnessTimer);
    // Once its immunity is over the neighbour catches it.
    immune->IllnessTimer = System::Time();
    patient->SpreadDisease();
    EXPECT_TRUE(immune->IsSick());
    EXPECT_FALSE(distant->IsSick());

    // Treatment takes months off; an illness out of time resolves: survived, immune and without a hospital.
    patient->OnMessage(C::MessageTreatment, nullptr, 0, 0);
    EXPECT_EQ(System::Time(998.0f - values->TreatmentMonths * IllnessMonth), patient->IllnessTimer);
    patient->IllnessTimer = System::Time(0.5f);
    EXPECT_TRUE(patient->UpdateDisease(System::Time(1.0f)));
    EXPECT_FALSE(patient->IsSick());
    EXPECT_EQ(System::Time(values->ImmunityDuration * IllnessMonth), patient->IllnessTimer);
    EXPECT_EQ(System::Time(), patient->SpreadTimer);
    // Immunity runs out, never below zero.
    patient->UpdateDisease(System::Time(values->ImmunityDuration * IllnessMonth + 5.0f));
    EXPECT_EQ(System::Time(), patient->IllnessTimer);

    // A survival of 1 outside a hospital is always fatal: the tick lets it die of the disease.
    fever->Survival = 1.0f;
    immune->IllnessTimer = System::Time(0.5f);
    EXPECT_FALSE(immune->UpdateDisease(System::Time(1.0f)));
}

TEST_F(CitizenIllness, TheSickGoToHospitalWhereNeedsStayAtZeroAndTheFactorHelps)
{
    Profession* nurse = NewProfession();
    values->HospitalProfession = Object::ExternalPtr<Profession>(nurse);
    values->HospitalSurvivalFactor = 2.0f;
    CitizenComponent* patient = CitizenAt(10, 10, 5.0f);
    patient->Infect(fever);
    EXPECT_EQ(nullptr, patient->Hospital.Get());

    // Without room it keeps trying every tick.
    AttendanceComponent* hospital = Attendance(12, 10, nurse);
    patient->Hunger = 3.0f;
    Tick(patient, 0.1f);
    ASSERT_EQ(hospital, patient->Hospital.Get());
    EXPECT_TRUE(hospital->HasAttendee(patient));
    Tick(patient, 0.1f);
    EXPECT_NEAR(0.0f, patient->Hunger, 0.01f);
    EXPECT_NEAR(0.0f, patient->Cold, 0.01f);

    // A survival of 1 halved by the hospital: a draw above one half survives and leaves the hospital.
    fever->Survival = 1.0f;
    while (NextDraw() <= 0.5f)
        random.RandFloat();
    patient->IllnessTimer = System::Time();
    EXPECT_TRUE(patient->ResolveDisease());
    EXPECT_EQ(nullptr, patient->Hospital.Get());
    EXPECT_FALSE(hospital->HasAttendee(patient));
}

TEST_F(CitizenIllness, DamagedDiseasesLoadSoundOrFail)
{
    fever->NameKey = L"fever";
    fever->SpreadChance = 0.25f;
    const Mutations::Bytes plain = NatureFixture::SaveBody(*fever);
    Disease copy;
    ASSERT_TRUE(NatureFixture::LoadBody(copy, plain));
    EXPECT_EQ(0.25f, copy.SpreadChance);
    EXPECT_EQ(Disease::FileVersion, copy.GetFileVersion());
    Mutations::Damage damage(10990);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 100; ++round)
    {
        Disease damaged;
        if (NatureFixture::LoadBody(damaged, damage.Copy(plain, round)))
            ++loaded;
    }
    EXPECT_LT(loaded, 100);
}
