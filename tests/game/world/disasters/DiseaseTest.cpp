// Disease outbreaks: what a field or pasture grows, the outbreak test in its season and its rates, the outbreak with
// its event, kills and spread, the rule that stops new outbreaks, the saved block and the descriptions it refuses.
#include "DisasterFixture.h"
#include "Mutations.h"

#include "economy/PastureComponent.h"
#include "entity/UIComponent.h"
#include "world/disasters/DiseaseComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace DisasterFixture;

namespace
{
    constexpr float Month = Calendar::MonthSeconds;

    struct DiseaseTest : DisasterTest
    {
        void SetUp() override
        {
            DisasterTest::SetUp();
            plant = Plant(DescribeResource());
            toolbar = new ToolbarDescription();
            toolbar->textTable = WriteTable(*cache, L"Disaster\\Names.rsc", true);
            toolbar->nameKey = System::String(L"e5");
            Cache(toolbar, UniquePath(L"Disaster", L"Toolbar"));
        }

        // A disease of the whole year, tested every month, once a year on average, lasting two months.
        DiseaseDescription* DescribeDisease()
        {
            DiseaseDescription* disease = new DiseaseDescription();
            disease->firstMonth = 0;
            disease->lastMonth = 11;
            disease->outbreakYears = 1.0f;
            disease->repeatOutbreakYears = 1.0f;
            disease->checkInterval = 1.0f;
            disease->killInterval = 0.5f;
            disease->spreadInterval = 0.25f;
            disease->duration = 2.0f;
            disease->spreadRadius = 2;
            Cache(disease, UniquePath(L"Disaster", L"Disease"));
            return disease;
        }

        ComponentDescription* Field(DiseaseDescription* disease) { return Kind(L"Field", {block, disease, toolbar}); }

        // A field of the kind on the 3 x 3 rectangle at (x, y), blocking its tiles, with a plant on each tile.
        ComponentEntity* PlaceField(ComponentDescription* kind, int32_t x, int32_t y, bool planted = true)
        {
            ComponentEntity* field = PlaceBuilding(kind, x, y, 3, 3);
            for (int32_t ty = y; ty < y + 3 && planted; ++ty)
                for (int32_t tx = x; tx < x + 3; ++tx)
                    Place(plant, tx, ty);
            return field;
        }

        static DiseaseComponent& DiseaseOf(ComponentEntity* entity) { return *entity->GetComponent<DiseaseComponent>(); }

        // Ticks of a little over a month, one check each; the outbreaks they start (each ended at once).
        int32_t CountOutbreaks(ComponentEntity* field, int32_t checks)
        {
            int32_t outbreaks = 0;
            for (int32_t i = 0; i < checks; ++i)
            {
                DiseaseOf(field).checkTimer = System::Time();
                DiseaseOf(field).Tick(System::Time(Month + 1.0f));
                if (DiseaseOf(field).IsInOutbreak())
                {
                    ++outbreaks;
                    DiseaseOf(field).remaining = System::Time();
                }
            }
            return outbreaks;
        }

        ComponentDescription* plant = nullptr;
        ToolbarDescription* toolbar = nullptr;
    };
}

// The affected kind is the first natural resource among the footprint's occupants, null with none; nothing to infect
// without one. The town lists the component while it is in the world.
TEST_F(DiseaseTest, AffectedKindAndNothingToInfectFollowTheFootprint)
{
    ComponentDescription* kind = Field(DescribeDisease());
    ComponentEntity* field = PlaceField(kind, 4, 4);
    ComponentEntity* bare = PlaceField(kind, 10, 4, false);
    EXPECT_EQ(plant, DiseaseComponent::AffectedKind(field));
    EXPECT_EQ(nullptr, DiseaseComponent::AffectedKind(bare));
    EXPECT_EQ(nullptr, DiseaseComponent::AffectedKind(nullptr));
    EXPECT_FALSE(DiseaseOf(field).HasNothingToInfect());
    EXPECT_TRUE(DiseaseOf(bare).HasNothingToInfect());
    EXPECT_EQ(0, DiseaseOf(field).livestock);
    EXPECT_EQ(2, town.GetDiseaseCount());

    // An occupant that is not a natural resource hides the plants behind it.
    ComponentEntity* stone = new ComponentEntity(Kind(L"Stone", {footprint}));
    stone->GetComponent<MapComponent>()->SetRect(16, 4, 1, 1, 0);
    entities->AddEntity(stone, ComponentDescription::NoUpdateGroup);
    ComponentEntity* stony = PlaceBuilding(kind, 16, 4, 1, 1);
    EXPECT_EQ(map->GetOccupant(At(16, 4)), stone);
    EXPECT_EQ(nullptr, DiseaseComponent::AffectedKind(stony));
    EXPECT_TRUE(DiseaseOf(stony).HasNothingToInfect());
    // The first natural resource among the occupants counts.
    ComponentEntity* mixed = PlaceBuilding(kind, 16, 4, 2, 1);
    Place(plant, 17, 4);
    EXPECT_EQ(plant, DiseaseComponent::AffectedKind(mixed));

    EXPECT_EQ(4, town.GetDiseaseCount());
    entities->DestroyEntity(bare);
    EXPECT_EQ(3, town.GetDiseaseCount());
}

// With a chance of once a year tested monthly, one check in twelve starts an outbreak; a footprint remembering the
// kind takes the repeat rate; no years, a season outside the month (or one that would wrap) and the rule start none.
TEST_F(DiseaseTest, OutbreakRatesFollowTheSeasonAndTheRules)
{
    DiseaseDescription* disease = DescribeDisease();
    disease->repeatOutbreakYears = 0.25f;
    ComponentEntity* field = PlaceField(Field(disease), 4, 4);
    SetTime(5.5f * Month);
    constexpr int32_t Checks = 2400;
    EXPECT_NEAR(Checks / 12.0, CountOutbreaks(field, Checks), 45.0);

    DiseaseOf(field).Reset();
    map->SetZoneAt(At(5, 5), plant);
    EXPECT_NEAR(Checks / 3.0, CountOutbreaks(field, Checks), 70.0);

    struct Case
    {
        const char* name;
        int32_t first;
        int32_t last;
        float years;
        uint32_t rules;
    };
    const Case cases[] = {
        {"no years", 0, 11, 0.0f, 0},
        {"negative years", 0, 11, -2.0f, 0},
        {"before the season", 6, 11, 0.01f, 0},
        {"after the season", 0, 4, 0.01f, 0},
        {"a season that would wrap", 10, 2, 0.01f, 0},
        {"no crop disease", 0, 11, 0.01f, GameLoop::RuleNoCropDisease},
    };
    for (const Case& c : cases)
    {
        disease->firstMonth = c.first;
        disease->lastMonth = c.last;
        disease->outbreakYears = c.years;
        disease->repeatOutbreakYears = c.years;
        game->ruleFlags = c.rules;
        EXPECT_EQ(0, CountOutbreaks(field, 200)) << c.name;
    }
}

// An outbreak logs event 12 with the building's name, lasts its duration and kills a plant every kill interval,
// felled without a drop; it ends when its time is up, and the rule against crop disease does not stop it.
TEST_F(DiseaseTest, OutbreakLogsKillsAndEnds)
{
    ComponentEntity* field = PlaceField(Field(DescribeDisease()), 4, 4);
    SetTime(2.5f * Month);
    tools.speed = 5;
    DiseaseOf(field).StartOutbreak();
    ASSERT_TRUE(DiseaseOf(field).IsInOutbreak());
    EXPECT_EQ(System::Time(2.0f * Month), DiseaseOf(field).remaining);
    EXPECT_EQ(1, tools.speed);
    ASSERT_EQ(1, log.GetEntryCount());
    const EventLog::Entry& entry = log.GetEntry(0);
    EXPECT_EQ(System::String(L"12:M2/1/M5/@3/@4"), entry.text);
    EXPECT_EQ(12, entry.type);
    EXPECT_EQ(3, entry.kind);
    EXPECT_EQ(2, entry.category);
    EXPECT_EQ(0xffff6060u, entry.colour);
    EXPECT_EQ(At(5, 5), entry.tile);

    game->ruleFlags = GameLoop::RuleNoCropDisease;
    auto plants = [&] {
        int32_t count = 0;
        for (int32_t y = 4; y < 7; ++y)
            for (int32_t x = 4; x < 7; ++x)
                count += map->GetOccupant(At(x, y)) != nullptr ? 1 : 0;
        return count;
    };
    // A kill every half month: three in a little over a month and a half.
    for (int32_t step = 0; step < 95; ++step)
        DiseaseOf(field).Tick(System::Time(Month / 60.0f));
    EXPECT_EQ(9 - 3, plants());
    EXPECT_TRUE(DiseaseOf(field).IsInOutbreak());
    for (int32_t step = 0; step < 40; ++step)
        DiseaseOf(field).Tick(System::Time(Month / 60.0f));
    EXPECT_FALSE(DiseaseOf(field).IsInOutbreak());
    EXPECT_EQ(System::Time(), DiseaseOf(field).killTimer);
    EXPECT_EQ(plant, DiseaseOf(field).affectedKind.Get());
}

// An outbreak whose last plant is gone ends at once; a field with nothing planted never breaks out.
TEST_F(DiseaseTest, OutbreakEndsWhenNothingIsLeft)
{
    DiseaseDescription* disease = DescribeDisease();
    disease->killInterval = 0.01f;
    ComponentEntity* field = PlaceField(Field(disease), 4, 4);
    ComponentEntity* bare = PlaceField(Field(disease), 12, 4, false);
    DiseaseOf(bare).StartOutbreak();
    EXPECT_FALSE(DiseaseOf(bare).IsInOutbreak());

    DiseaseOf(field).StartOutbreak();
    int32_t steps = 0;
    while (DiseaseOf(field).IsInOutbreak() && steps < 200)
    {
        DiseaseOf(field).Tick(System::Time(Month / 60.0f));
        ++steps;
    }
    EXPECT_LT(steps, 200);
    EXPECT_TRUE(DiseaseOf(field).HasNothingToInfect());
    EXPECT_EQ(nullptr, DiseaseOf(field).affectedKind.Get());
}

// A spread reaches a neighbour growing the same kind and starts (or restarts) its outbreak; one growing another kind
// is left alone.
TEST_F(DiseaseTest, OutbreaksSpreadToNeighboursOfTheSameKind)
{
    DiseaseDescription* disease = DescribeDisease();
    disease->killInterval = 100.0f;
    ComponentDescription* kind = Field(disease);
    ComponentEntity* field = PlaceField(kind, 10, 10);
    ComponentEntity* neighbour = PlaceField(kind, 20, 20);
    // Every tile within reach of the field's centre that is not its own is the neighbour's.
    for (int32_t y = 9; y <= 13; ++y)
        for (int32_t x = 9; x <= 13; ++x)
            map->SetBlockingAt(At(x, y), x >= 10 && x <= 12 && y >= 10 && y <= 12 ? field : neighbour);

    DiseaseOf(field).StartOutbreak();
    DiseaseOf(neighbour).StartOutbreak();
    DiseaseOf(neighbour).Tick(System::Time(Month));
    const System::Time before = DiseaseOf(neighbour).remaining;
    for (int32_t step = 0; step < 120; ++step)
        DiseaseOf(field).Tick(System::Time(Month / 60.0f));
    EXPECT_GT(DiseaseOf(neighbour).remaining, before);

    // The neighbour grows another kind now: no spread reaches it.
    DiseaseOf(neighbour).Reset();
    ComponentDescription* other = Plant(DescribeResource());
    for (int32_t y = 20; y < 23; ++y)
        for (int32_t x = 20; x < 23; ++x)
            entities->DestroyEntity(map->GetOccupant(At(x, y)));
    for (int32_t y = 20; y < 23; ++y)
        for (int32_t x = 20; x < 23; ++x)
            Place(other, x, y);
    DiseaseOf(field).StartOutbreak();
    ASSERT_TRUE(DiseaseOf(field).IsInOutbreak());
    for (int32_t step = 0; step < 120; ++step)
        DiseaseOf(field).Tick(System::Time(Month / 60.0f));
    EXPECT_FALSE(DiseaseOf(neighbour).IsInOutbreak());
}

// The saved block keeps the kind, livestock and the four timers; damaged saves load sound or not at all.
TEST_F(DiseaseTest, SavedOutbreakComesBackAndDamagedSavesAreRefused)
{
    ComponentEntity* field = PlaceField(Field(DescribeDisease()), 4, 4);
    DiseaseOf(field).StartOutbreak();
    DiseaseOf(field).Tick(System::Time(20.0f));
    DiseaseOf(field).checkTimer = System::Time(7.0f);
    DiseaseOf(field).affectedKind = plant;
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(field);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    const DiseaseComponent& read = DiseaseOf(loaded);
    EXPECT_EQ(plant, read.affectedKind.Get());
    EXPECT_EQ(0, read.livestock);
    EXPECT_EQ(System::Time(7.0f), read.checkTimer);
    EXPECT_EQ(DiseaseOf(field).remaining, read.remaining);
    EXPECT_EQ(DiseaseOf(field).killTimer, read.killTimer);
    EXPECT_EQ(DiseaseOf(field).spreadTimer, read.spreadTimer);
    delete loaded;

    Mutations::Damage damage(6151);
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* copy = nullptr;
        const bool sound = EntityFixture::LoadEntity(damage.Copy(bytes, round), copy);
        if (copy == nullptr)
            continue;
        if (sound)
        {
            if (const DiseaseComponent* disease = copy->GetComponent<DiseaseComponent>())
            {
                EXPECT_TRUE(disease->livestock == 0 || disease->livestock == 1) << round;
            }
        }
        town.RemoveDisease(copy->GetComponent<DiseaseComponent>());
        delete copy;
    }
}

// The constructor zeroes every field; descriptions whose loops would hang or whose outbreaks would never end are
// refused when they load, while years of 0 load (and never break out).
TEST_F(DiseaseTest, DiseaseDescriptionsThatCannotRunAreRefused)
{
    const DiseaseDescription zero;
    EXPECT_EQ(0, zero.firstMonth);
    EXPECT_EQ(0, zero.lastMonth);
    EXPECT_EQ(0.0f, zero.outbreakYears);
    EXPECT_EQ(0.0f, zero.checkInterval);
    EXPECT_EQ(0, zero.spreadRadius);

    DiseaseDescription plain;
    plain.firstMonth = 3;
    plain.lastMonth = 8;
    plain.outbreakYears = 0.0f;
    plain.repeatOutbreakYears = 2.5f;
    plain.checkInterval = 0.5f;
    plain.killInterval = 0.25f;
    plain.spreadInterval = 1.5f;
    plain.duration = 3.0f;
    plain.spreadRadius = 4;
    DiseaseDescription read;
    ASSERT_TRUE(NatureFixture::LoadBody(read, NatureFixture::SaveBody(plain)));
    EXPECT_EQ(3, read.firstMonth);
    EXPECT_EQ(8, read.lastMonth);
    EXPECT_EQ(2.5f, read.repeatOutbreakYears);
    EXPECT_EQ(0.5f, read.checkInterval);
    EXPECT_EQ(0.25f, read.killInterval);
    EXPECT_EQ(1.5f, read.spreadInterval);
    EXPECT_EQ(3.0f, read.duration);
    EXPECT_EQ(4, read.spreadRadius);

    struct Case
    {
        const char* name;
        void (*damage)(DiseaseDescription&);
    };
    const Case cases[] = {
        {"no check interval", [](DiseaseDescription& d) { d.checkInterval = 0.0f; }},
        {"no kill interval", [](DiseaseDescription& d) { d.killInterval = -1.0f; }},
        {"no spread interval", [](DiseaseDescription& d) { d.spreadInterval = 0.0f; }},
        {"no duration", [](DiseaseDescription& d) { d.duration = 0.0f; }},
        {"negative radius", [](DiseaseDescription& d) { d.spreadRadius = -1; }},
        {"years not finite", [](DiseaseDescription& d) { d.outbreakYears = NAN; }},
    };
    for (const Case& c : cases)
    {
        DiseaseDescription bad = plain;
        c.damage(bad);
        DiseaseDescription refused;
        EXPECT_FALSE(NatureFixture::LoadBody(refused, NatureFixture::SaveBody(bad))) << c.name;
    }
}
