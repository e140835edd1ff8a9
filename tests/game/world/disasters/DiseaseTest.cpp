// Disease outbreaks: what a field, an orchard or a pasture grows, the outbreak test in its season and its rates, the
// outbreak with its event, kills and spread, the rule that stops new outbreaks, the saved block and the descriptions
// it refuses; the saved forms of crop fields and orchards, whose kinds an outbreak reads.
#include "DisasterFixture.h"
#include "Mutations.h"

#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/disasters/DiseaseComponent.h"
#include "world/nature/FruitComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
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

        // A description of the class with its values at their defaults, cached.
        template <typename T>
        T* Cached(const wchar_t* name)
        {
            T* description = new T();
            Cache(description, UniquePath(L"Disaster", name));
            return description;
        }

        ComponentDescription* plant = nullptr;
        ToolbarDescription* toolbar = nullptr;
    };

    // The bytes with the last two adjacent references to objects already read, of the classes first and second,
    // swapped: each then names an object of the other's class. Empty when there are none.
    EntityFixture::Bytes SwapLastReferences(const EntityFixture::Bytes& bytes, uint32_t first, uint32_t second)
    {
        // Presence byte, registry index, persistent id, type id.
        constexpr size_t Reference = 1 + 4 + 4 + 4;
        constexpr size_t TypeAt = 9;
        for (size_t at = bytes.size() >= 2 * Reference ? bytes.size() - 2 * Reference + 1 : 0; at-- > 0;)
        {
            if (bytes[at] == 1 && bytes[at + Reference] == 1 &&
                NatureFixture::ReadAt<uint32_t>(bytes, at + TypeAt) == first &&
                NatureFixture::ReadAt<uint32_t>(bytes, at + Reference + TypeAt) == second)
            {
                EntityFixture::Bytes swapped = bytes;
                const auto begin = swapped.begin() + static_cast<std::ptrdiff_t>(at);
                std::swap_ranges(begin, begin + Reference, begin + Reference);
                return swapped;
            }
        }
        return {};
    }

    // A loaded field or orchard with the crops and trees its records loaded with it, each deleted once.
    void DeleteLoaded(ComponentEntity* loaded)
    {
        std::set<ComponentEntity*> owned = {loaded};
        auto add = [&owned](ComponentEntity* entity, const Component* component) {
            owned.insert(entity);
            owned.insert(component != nullptr ? component->entity : nullptr);
        };
        if (const CropFieldComponent* field = loaded->GetComponent<CropFieldComponent>())
        {
            for (int32_t i = 0; i < field->tiles.GetCount(); ++i)
                add(field->tiles[i].cropEntity, field->tiles[i].cropResource);
        }
        if (const OrchardComponent* orchard = loaded->GetComponent<OrchardComponent>())
        {
            for (int32_t i = 0; i < orchard->slots.GetCount(); ++i)
            {
                add(orchard->slots[i].treeEntity, orchard->slots[i].treeResource);
                add(nullptr, orchard->slots[i].fruit);
            }
        }
        owned.erase(nullptr);
        for (ComponentEntity* entity : owned)
            delete entity;
    }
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

    EntityFixture::ForEachDamagedEntity(bytes, 6151, 200, [this](ComponentEntity* copy, bool sound, int32_t round) {
        const DiseaseComponent* disease = copy->GetComponent<DiseaseComponent>();
        if (sound && disease != nullptr)
        {
            EXPECT_TRUE(disease->livestock == 0 || disease->livestock == 1) << round;
        }
        town.RemoveDisease(copy->GetComponent<DiseaseComponent>());
        delete copy;
    });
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

// A field or an orchard with nothing on its footprint is affected by what it is to grow, and has nothing to infect all
// the same; once anything stands on the footprint the occupants decide, and occupants that are no natural resource
// give no kind.
TEST_F(DiseaseTest, FieldsAndOrchardsWithNothingPlantedAreAffectedByWhatTheyAreToGrow)
{
    DiseaseDescription* disease = DescribeDisease();
    ComponentDescription* fieldKind =
        Kind(L"CropField", {block, Cached<CropFieldDescription>(L"CropField"), disease, toolbar});
    ComponentDescription* orchardKind =
        Kind(L"Orchard", {block, Cached<OrchardDescription>(L"Orchard"), disease, toolbar});
    ComponentDescription* chosen = Plant(DescribeResource());
    ComponentDescription* stoneKind = Kind(L"Stone", {footprint});
    enum Ground
    {
        Bare,
        Plants,
        Stone,
    };
    struct Case
    {
        const char* name;
        ComponentDescription* kind;
        Ground ground;
        bool choose;
        const ComponentDescription* expected;
    };
    const Case cases[] = {
        {"a crop field with nothing planted", fieldKind, Bare, true, chosen},
        {"a crop field with no crop chosen", fieldKind, Bare, false, nullptr},
        {"an orchard with nothing planted", orchardKind, Bare, true, chosen},
        {"an orchard with no tree chosen", orchardKind, Bare, false, nullptr},
        {"a crop field with plants", fieldKind, Plants, true, plant},
        {"an orchard with plants", orchardKind, Plants, true, plant},
        {"a crop field on a stone", fieldKind, Stone, true, nullptr},
        {"an orchard on a stone", orchardKind, Stone, true, nullptr},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t x = 1 + 4 * (index % 4);
        const int32_t y = 4 + 5 * (index / 4);
        ++index;
        ComponentEntity* entity = PlaceField(c.kind, x, y, c.ground == Plants);
        if (c.ground == Stone)
        {
            ComponentEntity* stone = new ComponentEntity(stoneKind);
            stone->GetComponent<MapComponent>()->SetRect(x + 2, y + 1, 1, 1, 0);
            entities->AddEntity(stone, ComponentDescription::NoUpdateGroup);
            ASSERT_EQ(stone, map->GetOccupant(At(x + 2, y + 1)));
        }
        CropFieldComponent* field = entity->GetComponent<CropFieldComponent>();
        OrchardComponent* orchard = entity->GetComponent<OrchardComponent>();
        ASSERT_TRUE(field != nullptr || orchard != nullptr);
        if (c.choose && field != nullptr)
            field->crop = chosen;
        if (c.choose && orchard != nullptr)
            orchard->tree = chosen;
        EXPECT_EQ(c.expected, DiseaseComponent::AffectedKind(entity));
        DiseaseOf(entity).Reset();
        EXPECT_EQ(c.expected, DiseaseOf(entity).affectedKind.Get());
        EXPECT_EQ(c.ground != Plants, DiseaseOf(entity).HasNothingToInfect());
        DiseaseOf(entity).StartOutbreak();
        EXPECT_EQ(c.ground == Plants, DiseaseOf(entity).IsInOutbreak());

        // A new field or orchard has nothing chosen.
        if (field != nullptr)
            field->Initialize();
        if (orchard != nullptr)
            orchard->Initialize();
        EXPECT_EQ(c.ground == Plants ? plant : nullptr, DiseaseComponent::AffectedKind(entity));
    }
}

// A pasture is affected by the kind it keeps, whatever grows on its ground, and has nothing to infect without animals.
// A kill destroys an animal that is not held and passes over a held one, also when only held ones are left.
TEST_F(DiseaseTest, PasturesFallIllByTheirKindAndLoseAnimalsThatAreNotHeld)
{
    ComponentDescription* cow =
        Kind(L"Cow", {Cached<AnimalDescription>(L"Animal"), Cached<LivestockDescription>(L"Livestock")});
    ComponentDescription* pastureKind =
        Kind(L"Pasture", {block, Cached<PastureDescription>(L"Pasture"), DescribeDisease(), toolbar});
    ComponentEntity* entity = PlaceField(pastureKind, 4, 4);
    PastureComponent& pasture = *entity->GetComponent<PastureComponent>();
    pasture.kind = cow;
    DiseaseComponent& disease = DiseaseOf(entity);
    EXPECT_EQ(1, disease.livestock);
    EXPECT_EQ(cow, DiseaseComponent::AffectedKind(entity));
    EXPECT_TRUE(disease.HasNothingToInfect());
    disease.StartOutbreak();
    EXPECT_FALSE(disease.IsInOutbreak());
    EXPECT_EQ(0, log.GetEntryCount());

    auto keep = [&] {
        ComponentEntity* animal = new ComponentEntity(cow);
        entities->AddEntity(animal, ComponentDescription::NoUpdateGroup);
        animal->GetComponent<LivestockComponent>()->SetPasture(&pasture);
        return animal;
    };
    ComponentEntity* held = keep();
    ComponentEntity* free = keep();
    held->GetComponent<AnimalComponent>()->ChangeFlags(AnimalComponent::HeldFlag, 0);
    ASSERT_EQ(2, pasture.GetAnimalCount());
    EXPECT_FALSE(disease.HasNothingToInfect());
    disease.StartOutbreak();
    ASSERT_TRUE(disease.IsInOutbreak());
    EXPECT_EQ(1, log.GetEntryCount());

    // A kill every half month: the first takes the free animal, the second finds only the held one.
    auto ticks = [&](int32_t count) {
        for (int32_t step = 0; step < count; ++step)
            disease.Tick(System::Time(Month / 60.0f));
    };
    ticks(40);
    EXPECT_TRUE(free->IsRemoved());
    EXPECT_FALSE(held->IsRemoved());
    EXPECT_EQ(1, pasture.GetAnimalCount());
    ticks(30);
    EXPECT_FALSE(held->IsRemoved());
    EXPECT_EQ(1, pasture.GetAnimalCount());
    EXPECT_TRUE(disease.IsInOutbreak());
    // The plants on the pasture's ground are not its victims.
    for (int32_t y = 4; y < 7; ++y)
        for (int32_t x = 4; x < 7; ++x)
            EXPECT_NE(nullptr, map->GetOccupant(At(x, y)));
}

// An outbreak starts only from the operating state on: the pending state when a change is pending, else the current
// one.
TEST_F(DiseaseTest, OutbreaksWaitForTheOperatingStatePendingStateFirst)
{
    ComponentDescription* kind =
        Kind(L"Field", {block, Cached<StateMachineDescription>(L"Machine"), DescribeDisease(), toolbar});
    ComponentEntity* field = PlaceField(kind, 4, 4);
    StateMachine& machine = field->GetComponent<StateMachineComponent>()->machine;
    constexpr int8_t None = StateMachine::NoState;
    struct Case
    {
        const char* name;
        int8_t current;
        int8_t pending;
        bool starts;
    };
    const Case cases[] = {
        {"operating", 2, None, true},
        {"a later state", 9, None, true},
        {"never entered", None, None, false},
        {"levelled, not yet operating", 1, None, false},
        {"operating, clearing pending", 2, 0, false},
        {"levelled, operating pending", 1, 2, true},
    };
    int32_t started = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        machine.currentState = c.current;
        machine.pendingState = c.pending;
        DiseaseOf(field).StartOutbreak();
        EXPECT_EQ(c.starts, DiseaseOf(field).IsInOutbreak());
        started += c.starts ? 1 : 0;
        DiseaseOf(field).Reset();
    }
    EXPECT_EQ(started, log.GetEntryCount());
}

// A crop field and an orchard keep their switches, their crop or tree and their records, with the crops and trees
// they name, through a save; a record whose crop or tree is gone is saved as done or lost. Records off the map, in no
// known state, or naming resources and objects of the wrong classes fail the block; damaged saves load sound or not
// at all.
TEST_F(DiseaseTest, SavedCropFieldsAndOrchardsComeBackAndDamagedOnesAreRefused)
{
    FruitDescription* fruit = Cached<FruitDescription>(L"Fruit");
    fruit->temperatureRange = 20.0f;
    ComponentDescription* fruitTree = Plant(DescribeResource(), {fruit});

    // The field: planted at (4, 4), empty at (5, 4), its crop at (6, 4) felled since.
    ComponentEntity* fieldEntity =
        PlaceBuilding(Kind(L"CropField", {block, Cached<CropFieldDescription>(L"CropField")}), 4, 4, 3, 1);
    CropFieldComponent& field = *fieldEntity->GetComponent<CropFieldComponent>();
    ComponentEntity* crop = Place(plant, 4, 4);
    ComponentEntity* felled = Place(plant, 6, 4);
    field.enabled = true;
    field.yields = false;
    field.crop = plant;
    field.tiles.SetCount(3);
    field.tiles[0] = {At(4, 4), CropFieldComponent::TilePlanted, crop, &ResourceOf(crop), true};
    field.tiles[1] = {At(5, 4), CropFieldComponent::TileEmpty, nullptr, nullptr, false};
    field.tiles[2] = {At(6, 4), CropFieldComponent::TilePlanted, felled, &ResourceOf(felled), true};
    entities->DestroyEntity(felled);

    // The orchard: a tree at (10, 4) picked this harvest, an empty slot at (12, 4).
    ComponentEntity* orchardEntity =
        PlaceBuilding(Kind(L"Orchard", {block, Cached<OrchardDescription>(L"Orchard")}), 10, 4, 3, 1);
    OrchardComponent& orchard = *orchardEntity->GetComponent<OrchardComponent>();
    ComponentEntity* tree = Place(fruitTree, 10, 4);
    orchard.enabled = true;
    orchard.lastHarvestYear = 3;
    orchard.tree = fruitTree;
    orchard.slots.SetCount(2);
    orchard.slots[0] = {At(10, 4), OrchardComponent::SlotPlanted, tree, &ResourceOf(tree),
                        tree->GetComponent<FruitComponent>(), true};
    orchard.slots[1] = {At(12, 4), OrchardComponent::SlotEmpty, nullptr, nullptr, nullptr, false};

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(fieldEntity), loaded));
    EXPECT_EQ(CropFieldComponent::TileDone, field.tiles[2].state);
    {
        const CropFieldComponent& read = *loaded->GetComponent<CropFieldComponent>();
        EXPECT_TRUE(read.enabled);
        EXPECT_FALSE(read.yields);
        EXPECT_EQ(plant, read.crop.Get());
        ASSERT_EQ(3, read.tiles.GetCount());
        const CropFieldComponent::FieldTile& planted = read.tiles[0];
        EXPECT_EQ(At(4, 4), planted.tile);
        EXPECT_EQ(CropFieldComponent::TilePlanted, planted.state);
        EXPECT_TRUE(planted.yields);
        ASSERT_NE(nullptr, planted.cropEntity);
        EXPECT_NE(crop, planted.cropEntity);
        EXPECT_EQ(plant, planted.cropEntity->componentDescription.Get());
        EXPECT_EQ(planted.cropEntity->GetComponent<NaturalResourceComponent>(), planted.cropResource);
        EXPECT_EQ(At(5, 4), read.tiles[1].tile);
        EXPECT_EQ(CropFieldComponent::TileEmpty, read.tiles[1].state);
        EXPECT_EQ(CropFieldComponent::TileDone, read.tiles[2].state);
        EXPECT_EQ(nullptr, read.tiles[2].cropEntity);
        EXPECT_EQ(nullptr, read.tiles[2].cropResource);
    }
    DeleteLoaded(loaded);

    loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(orchardEntity), loaded));
    {
        const OrchardComponent& read = *loaded->GetComponent<OrchardComponent>();
        EXPECT_TRUE(read.enabled);
        EXPECT_EQ(3, read.lastHarvestYear);
        EXPECT_EQ(fruitTree, read.tree.Get());
        ASSERT_EQ(2, read.slots.GetCount());
        const OrchardComponent::OrchardSlot& planted = read.slots[0];
        EXPECT_EQ(At(10, 4), planted.tile);
        EXPECT_EQ(OrchardComponent::SlotPlanted, planted.state);
        EXPECT_TRUE(planted.picked);
        ASSERT_NE(nullptr, planted.treeEntity);
        EXPECT_NE(tree, planted.treeEntity);
        EXPECT_EQ(planted.treeEntity->GetComponent<NaturalResourceComponent>(), planted.treeResource);
        EXPECT_EQ(planted.treeEntity->GetComponent<FruitComponent>(), planted.fruit);
        EXPECT_NE(nullptr, planted.fruit);
        EXPECT_EQ(At(12, 4), read.slots[1].tile);
        EXPECT_EQ(OrchardComponent::SlotEmpty, read.slots[1].state);
        EXPECT_FALSE(read.slots[1].picked);
    }
    DeleteLoaded(loaded);

    // Damage written through the records' own fields (the second record of each is empty, or lost, so that saving
    // leaves it as it is). A resource of another class is written as if it were a kind; typed object references
    // cannot be written naming another class, so two adjacent ones are swapped in the saved bytes.
    CropFieldComponent::FieldTile& fieldRecord = field.tiles[1];
    OrchardComponent::OrchardSlot& slotRecord = orchard.slots[1];
    const CropFieldComponent::FieldTile fieldKept = fieldRecord;
    const OrchardComponent::OrchardSlot slotKept = slotRecord;
    Object::External* notAKind = toolbar;
    struct Swap
    {
        uint32_t first = 0;
        uint32_t second = 0;
    };
    struct Case
    {
        const char* name;
        ComponentEntity* entity;
        std::function<void()> damage;
        Swap swap;
    };
    const Case cases[] = {
        {"a field tile off the map", fieldEntity, [&] { fieldRecord.tile = NatureFixture::NatureMapSize * 32; }, {}},
        {"a negative field tile", fieldEntity, [&] { fieldRecord.tile = -1; }, {}},
        {"a field tile in no known state", fieldEntity, [&] { fieldRecord.state = 3; }, {}},
        {"a crop of another class", fieldEntity,
         [&] { field.crop = reinterpret_cast<ComponentDescription*>(notAKind); }, {}},
        {"a crop entity and a crop resource of each other's class", fieldEntity,
         [&] {
             fieldRecord.state = CropFieldComponent::TileDone;
             fieldRecord.cropEntity = crop;
             fieldRecord.cropResource = &ResourceOf(crop);
         },
         {ComponentEntity::TypeId(), NaturalResourceComponent::TypeId()}},
        {"an orchard slot off the map", orchardEntity,
         [&] { slotRecord.tile = NatureFixture::NatureMapSize * 32; }, {}},
        {"an orchard slot in no known state", orchardEntity, [&] { slotRecord.state = -1; }, {}},
        {"a tree of another class", orchardEntity,
         [&] { orchard.tree = reinterpret_cast<ComponentDescription*>(notAKind); }, {}},
        {"a tree resource and a fruit of each other's class", orchardEntity,
         [&] {
             slotRecord.state = OrchardComponent::SlotLost;
             slotRecord.treeEntity = tree;
             slotRecord.treeResource = &ResourceOf(tree);
             slotRecord.fruit = tree->GetComponent<FruitComponent>();
         },
         {NaturalResourceComponent::TypeId(), FruitComponent::TypeId()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        EntityFixture::Bytes bytes = EntityFixture::SaveEntity(c.entity);
        fieldRecord = fieldKept;
        slotRecord = slotKept;
        field.crop = plant;
        orchard.tree = fruitTree;
        ComponentEntity* copy = nullptr;
        if (c.swap.first != 0)
        {
            // Unswapped, the references load.
            ASSERT_TRUE(EntityFixture::LoadEntity(bytes, copy));
            DeleteLoaded(copy);
            copy = nullptr;
            bytes = SwapLastReferences(bytes, c.swap.first, c.swap.second);
            ASSERT_FALSE(bytes.empty());
        }
        EXPECT_FALSE(EntityFixture::LoadEntity(bytes, copy));
        delete copy;
    }

    // Repaired, both load again; damaged copies of them load sound or not at all.
    for (ComponentEntity* saved : {fieldEntity, orchardEntity})
    {
        const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(saved);
        Mutations::Damage damage(saved == fieldEntity ? 1245 : 1247);
        int32_t sound = 0;
        for (int32_t round = 0; round < 200; ++round)
        {
            ComponentEntity* copy = nullptr;
            const bool read = EntityFixture::LoadEntity(round == 0 ? bytes : damage.Copy(bytes, round), copy);
            if (!read || copy == nullptr)
            {
                delete copy;
                continue;
            }
            ++sound;
            if (const CropFieldComponent* loadedField = copy->GetComponent<CropFieldComponent>())
            {
                for (int32_t i = 0; i < loadedField->tiles.GetCount(); ++i)
                {
                    const CropFieldComponent::FieldTile& record = loadedField->tiles[i];
                    EXPECT_TRUE(record.tile >= 0 && record.tile < map->GetTileCount()) << round;
                    EXPECT_TRUE(record.state >= CropFieldComponent::TileEmpty &&
                                record.state <= CropFieldComponent::TileDone)
                        << round;
                }
            }
            if (const OrchardComponent* loadedOrchard = copy->GetComponent<OrchardComponent>())
            {
                for (int32_t i = 0; i < loadedOrchard->slots.GetCount(); ++i)
                {
                    const OrchardComponent::OrchardSlot& slot = loadedOrchard->slots[i];
                    EXPECT_TRUE(slot.tile >= 0 && slot.tile < map->GetTileCount()) << round;
                    EXPECT_TRUE(slot.state >= OrchardComponent::SlotEmpty && slot.state <= OrchardComponent::SlotLost)
                        << round;
                }
            }
            DeleteLoaded(copy);
        }
        EXPECT_GT(sound, 0);
    }

    // A tree that is gone leaves its slot lost with nothing named.
    entities->DestroyEntity(tree);
    orchard.ValidateSlots();
    EXPECT_EQ(OrchardComponent::SlotLost, orchard.slots[0].state);
    EXPECT_EQ(nullptr, orchard.slots[0].treeEntity);
    EXPECT_EQ(nullptr, orchard.slots[0].treeResource);
    EXPECT_EQ(nullptr, orchard.slots[0].fruit);
}

// The two descriptions come back with their values; an orchard's spacings below 1 (no grid of slots) and tend factors
// that are no numbers are refused.
TEST_F(DiseaseTest, CropFieldAndOrchardDescriptionsLoadAndRefuseWhatCannotRun)
{
    const OrchardDescription defaults;
    EXPECT_EQ(2, defaults.columnSpacing);
    EXPECT_EQ(2, defaults.rowSpacing);
    EXPECT_EQ(0.0f, defaults.tendFactor);
    EXPECT_EQ(0.0f, CropFieldDescription().tendFactor);

    CropFieldDescription crops;
    crops.tendFactor = 0.125f;
    CropFieldDescription cropsRead;
    ASSERT_TRUE(NatureFixture::LoadBody(cropsRead, NatureFixture::SaveBody(crops)));
    EXPECT_EQ(0.125f, cropsRead.tendFactor);
    OrchardDescription trees;
    trees.columnSpacing = 3;
    trees.rowSpacing = 1;
    trees.tendFactor = 0.25f;
    OrchardDescription treesRead;
    ASSERT_TRUE(NatureFixture::LoadBody(treesRead, NatureFixture::SaveBody(trees)));
    EXPECT_EQ(3, treesRead.columnSpacing);
    EXPECT_EQ(1, treesRead.rowSpacing);
    EXPECT_EQ(0.25f, treesRead.tendFactor);

    struct Case
    {
        const char* name;
        std::function<bool()> load;
    };
    auto orchardWith = [&trees](void (*damage)(OrchardDescription&)) {
        return [&trees, damage] {
            OrchardDescription bad = trees;
            damage(bad);
            OrchardDescription read;
            return NatureFixture::LoadBody(read, NatureFixture::SaveBody(bad));
        };
    };
    const Case cases[] = {
        {"no column spacing", orchardWith([](OrchardDescription& d) { d.columnSpacing = 0; })},
        {"a negative row spacing", orchardWith([](OrchardDescription& d) { d.rowSpacing = -2; })},
        {"an orchard tend factor that is no number", orchardWith([](OrchardDescription& d) { d.tendFactor = NAN; })},
        {"a field tend factor that is no number",
         [] {
             CropFieldDescription bad;
             bad.tendFactor = INFINITY;
             CropFieldDescription read;
             return NatureFixture::LoadBody(read, NatureFixture::SaveBody(bad));
         }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.load()) << c.name;
}
