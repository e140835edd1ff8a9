// The residence on a walkable map of the test's own with an audio scene: the order of a family slot's members, the
// hearth's sound and the entity events of moving in and out, eviction, warmth and fuel, the food and fuel stocks and
// their icons, the storage-clearing work, the operating and removal states, the stored form and the description.
#include "game/citizen/CitizenFixture.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "economy/ClearStorage.h"
#include "economy/Work.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "game/entity/EntityFixture.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/SoundResourceWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using EntityFixture::ProbeComponent;
using NatureFixture::Bytes;

namespace
{
    struct ResidenceLife : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            Object::ExternalFactory* files = Object::ExternalFactory::Get();
            auto compiled = [files](const wchar_t* path) {
                return Object::ExternalFactory::GetCompiledPath(files->ExpandRelativePath(System::Filename(path), true));
            };
            Collection::Array<uint8_t> samples;
            samples.SetCount(800);
            for (int32_t i = 0; i < samples.GetCount(); ++i)
                samples[i] = static_cast<uint8_t>(i * 5);
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(
                compiled(L"Sound\\Hearth.snd"),
                ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, 22050, 16), samples, true)));
            ResourceWriter::SoundEffectDescription effect;
            effect.radius = 30.0f;
            ResourceWriter::SoundRowDescription row;
            ResourceWriter::SoundAlternativeDescription alternative;
            alternative.buffer = System::Filename(L"Sound\\Hearth.snd");
            row.alternatives.Add(alternative);
            effect.rows.Add(row);
            ASSERT_TRUE(ResourceWriter::WriteSoundEffect(compiled(L"Sound\\Hearth.sfx"), effect));
            hearth = Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Sound\\Hearth.sfx"));
            ASSERT_FALSE(hearth.IsNull());
            RunningGame::SetAudioScene(&audio);
            laborer = UseLaborers();
            firewood = Good(RawMaterialDescription::FlagFuel | RawMaterialDescription::FlagFirewood);
            coal = Good(RawMaterialDescription::FlagFuel | RawMaterialDescription::FlagCoal);
            bread = Food(RawMaterialDescription::FoodGroup1);
            ProbeComponent::calls.clear();
        }

        void TearDown() override
        {
            ProbeComponent::calls.clear();
            entities->Clear();
            RunningGame::SetAudioScene(nullptr);
            CitizenLife::TearDown();
        }

        // The values of a dwelling of the slots: capacity 4, warm from 40 degrees, a unit of fuel burns 30 s.
        ResidenceDescription* Values(int32_t slots)
        {
            ResidenceDescription* values = new ResidenceDescription();
            values->FamilySlots = slots;
            values->FamilyCapacity = 4;
            values->WarmTemperature = 40.0f;
            values->FuelBurnTime = 30.0f;
            Cache(values, UniquePath(L"Residence", L"Values"));
            return values;
        }

        // A dwelling whose use point is on the tile: its values, a larder of 40 units for food and fuel, the status
        // icons, a hearth (silent slot 0, the hearth sound in slot 1), a work component, a state machine and a probe
        // that hears the entity events.
        ComponentEntity* Dwelling(int32_t x, int32_t y, int32_t slots = 1)
        {
            StorageDescription* larder = new StorageDescription();
            larder->capacity = 40;
            larder->acceptedMask = RawMaterialDescription::FlagFood | RawMaterialDescription::FlagFuel;
            larder->setUpOnEntry = true;
            Cache(larder, UniquePath(L"Residence", L"Larder"));
            StatusIconDescription* icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Residence", L"Icons"));
            AmbientEmitterDescription* sounds = new AmbientEmitterDescription();
            sounds->sounds.Add(hearth);
            sounds->sounds.Add(hearth);
            sounds->playAtStart = false;
            Cache(sounds, UniquePath(L"Residence", L"Sounds"));
            StateMachineDescription* machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Residence", L"Machine"));
            return Building(L"Dwelling", x, y,
                            {model, Values(slots), larder, icons, sounds, Describe("work", WorkComponent::TypeId()),
                             machine, Describe("probe", EntityFixture::ProbeComponent::TypeId())});
        }

        static ResidenceComponent& Home(ComponentEntity* house) { return *house->GetComponent<ResidenceComponent>(); }
        static StorageComponent& Larder(ComponentEntity* house) { return *house->GetComponent<StorageComponent>(); }
        static StateMachine& Machine(ComponentEntity* house)
        {
            return house->GetComponent<StateMachineComponent>()->machine;
        }
        static void Run(ComponentEntity* house, float seconds) { Machine(house).Process(System::Time(seconds), true, true); }
        bool HearthPlays(ComponentEntity* house) const
        {
            return house->GetComponent<AmbientEmitterComponent>()->IsPlaying(ResidenceComponent::HearthSound);
        }
        static bool Icon(ComponentEntity* house, int32_t icon)
        {
            return house->GetComponent<StatusIconComponent>()->IsStatusSet(icon);
        }
        static void SetIcons(ComponentEntity* house)
        {
            house->GetComponent<StatusIconComponent>()->SetStatus(ResidenceComponent::IconNoFood, true);
            house->GetComponent<StatusIconComponent>()->SetStatus(ResidenceComponent::IconNoFuel, true);
        }
        static std::vector<CitizenComponent*> Members(ComponentEntity* house, int32_t slot)
        {
            std::vector<CitizenComponent*> members;
            for (int32_t i = 0; i < Home(house).GetMemberCount(slot); ++i)
                members.push_back(Home(house).GetMember(slot, i));
            return members;
        }
        static int32_t Heard(const std::string& call)
        {
            return static_cast<int32_t>(std::count(ProbeComponent::calls.begin(), ProbeComponent::calls.end(), call));
        }

        // Father, mother, son and daughter, the children the mother's dependants, nobody housed.
        struct Family
        {
            CitizenComponent* father;
            CitizenComponent* mother;
            CitizenComponent* son;
            CitizenComponent* daughter;
        };
        Family NewFamily()
        {
            Family family{};
            family.father = CitizenAt(2, 2, 6.0f, CitizenComponent::Male);
            family.mother = CitizenAt(2, 2, 6.0f, CitizenComponent::Female);
            family.father->SetSpouse(family.mother);
            family.son = CitizenAt(2, 2, 1.0f, CitizenComponent::Male);
            family.daughter = CitizenAt(2, 2, 1.0f, CitizenComponent::Female);
            family.mother->AddDependant(family.son);
            family.mother->AddDependant(family.daughter);
            return family;
        }

        Object::ExternalPtr<Audio::SoundEffect> hearth;
        Audio::Scene audio;
        Profession* laborer = nullptr;
        ComponentDescription* firewood = nullptr;
        ComponentDescription* coal = nullptr;
        ComponentDescription* bread = nullptr;
    };
}

// Whatever the order of moving in, a slot lists the father, the mother, the son and the daughter. The first resident
// starts the hearth, a slot's first member alone sends event 2; the last leaving clears the icons, sends event 3 and
// stops the hearth; removing a citizen who is not a member changes nothing.
TEST_F(ResidenceLife, ASlotKeepsParentsBeforeChildrenAndMalesFirstAndTheHearthFollowsTheResidents)
{
    const std::vector<std::vector<int32_t>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 0, 2}};
    for (const std::vector<int32_t>& order : orders)
    {
        ComponentEntity* house = Dwelling(5, 5, 2);
        Family family = NewFamily();
        CitizenComponent* members[] = {family.father, family.mother, family.son, family.daughter};
        ProbeComponent::calls.clear();
        EXPECT_FALSE(HearthPlays(house));
        for (int32_t index : order)
            members[index]->SetHome(house, 1);
        EXPECT_EQ((std::vector<CitizenComponent*>{family.father, family.mother, family.son, family.daughter}),
                  Members(house, 1));
        EXPECT_EQ(1, Heard("Event2:probe"));
        EXPECT_TRUE(HearthPlays(house));
        EXPECT_EQ(4, Home(house).GetResidentCount());
        EXPECT_EQ(1, Home(house).GetOccupiedSlots());

        CitizenComponent* stranger = CitizenAt(3, 3, 6.0f);
        Home(house).RemoveCitizen(1, stranger);
        Home(house).RemoveCitizen(0, family.father);
        EXPECT_EQ(4, Home(house).GetResidentCount());
        SetIcons(house);
        family.father->SetHome(nullptr, -1);
        EXPECT_TRUE(HearthPlays(house));
        EXPECT_EQ(0, Heard("Event3:probe"));
        EXPECT_TRUE(Icon(house, ResidenceComponent::IconNoFood));
        // The children leave with their mother.
        family.mother->SetHome(nullptr, -1);
        EXPECT_EQ(nullptr, family.daughter->Home.Get());
        EXPECT_EQ(1, Heard("Event3:probe"));
        EXPECT_FALSE(HearthPlays(house));
        EXPECT_FALSE(Icon(house, ResidenceComponent::IconNoFood));
        EXPECT_FALSE(Icon(house, ResidenceComponent::IconNoFuel));
        // The next resident starts it again.
        family.father->SetHome(house, 0);
        EXPECT_TRUE(HearthPlays(house));
        Home(house).EvictAll();
    }
}

// EvictAll moves each slot's first member out and the dependants follow; the house ends empty and silent.
TEST_F(ResidenceLife, EvictingMovesEveryFamilyOutWithItsDependants)
{
    ComponentEntity* house = Dwelling(5, 5, 2);
    Family first = NewFamily();
    Family second = NewFamily();
    first.mother->SetHome(house, 0);
    first.father->SetHome(house, 0);
    second.mother->SetHome(house, 1);
    EXPECT_EQ(3, Home(house).GetMemberCount(1));
    EXPECT_EQ(house, second.daughter->Home.Get());
    SetIcons(house);
    Home(house).EvictAll();
    EXPECT_EQ(0, Home(house).GetResidentCount());
    for (CitizenComponent* citizen : {first.father, first.mother, first.son, second.mother, second.daughter})
    {
        EXPECT_EQ(nullptr, citizen->Home.Get());
        EXPECT_EQ(-1, citizen->FamilySlot);
    }
    EXPECT_FALSE(Icon(house, ResidenceComponent::IconNoFood));
    EXPECT_FALSE(HearthPlays(house));
}

// Warm at the warm temperature itself without burning; below it a new house is cold until its first tick burns a
// unit of the first fuel with an unreserved unit, counted as used for its class; one unit per burn time.
TEST_F(ResidenceLife, FuelBurnsOneUnitPerBurnTimeOnlyInTheColdFromTheFirstUnreservedEntry)
{
    ComponentEntity* house = Dwelling(5, 5);
    Larder(house).AddAmount(bread, 3);
    Larder(house).AddAmount(coal, 2);
    Larder(house).Reserve(coal, 2);
    Larder(house).AddAmount(firewood, 3);
    SetTemperature(40.0f);
    Run(house, 0.0f);
    EXPECT_EQ(house, town.GetResidence(0));
    EXPECT_TRUE(Home(house).IsWarm());
    Run(house, 1.0f);
    EXPECT_EQ(3, Larder(house).GetAmount(firewood));

    SetTemperature(39.5f);
    EXPECT_FALSE(Home(house).IsWarm());
    Run(house, 0.5f);
    EXPECT_TRUE(Home(house).IsWarm());
    EXPECT_EQ(2, Larder(house).GetAmount(coal));
    EXPECT_EQ(2, Larder(house).GetAmount(firewood));
    EXPECT_EQ(1, town.GetClassUsed(TownManager::ClassFirewood));
    EXPECT_EQ(0, town.GetClassUsed(TownManager::ClassCoal));
    // 29.5 s later the unit still burns; the tick that takes the timer below zero burns the next.
    for (int32_t i = 0; i < 59; ++i)
        Run(house, 0.5f);
    EXPECT_EQ(2, Larder(house).GetAmount(firewood));
    Run(house, 0.5f);
    EXPECT_EQ(2, Larder(house).GetAmount(firewood));
    Run(house, 0.5f);
    EXPECT_EQ(1, Larder(house).GetAmount(firewood));
    EXPECT_EQ(2, town.GetClassUsed(TownManager::ClassFirewood));

    // With only reserved fuel left nothing burns and the house goes cold once the last unit is out.
    Larder(house).RemoveAmount(firewood, 1);
    for (int32_t i = 0; i < 62; ++i)
        Run(house, 0.5f);
    EXPECT_FALSE(Home(house).IsWarm());
    EXPECT_EQ(2, Larder(house).GetAmount(coal));
}

// The stocks count what is not promised of food and of fuel; a stocked kind clears its icon at the next tick.
TEST_F(ResidenceLife, StocksCountWhatIsNotPromisedAndAStockClearsItsIcon)
{
    ComponentEntity* house = Dwelling(5, 5);
    Run(house, 0.0f);
    SetIcons(house);
    Run(house, 0.1f);
    EXPECT_TRUE(Icon(house, ResidenceComponent::IconNoFood));
    EXPECT_TRUE(Icon(house, ResidenceComponent::IconNoFuel));
    Larder(house).AddAmount(bread, 5);
    Larder(house).Reserve(bread, 2);
    Larder(house).AddAmount(coal, 2);
    Larder(house).Reserve(coal, 2);
    EXPECT_EQ(3, Home(house).GetFoodStock());
    EXPECT_EQ(0, Home(house).GetFuelStock());
    Run(house, 0.1f);
    EXPECT_FALSE(Icon(house, ResidenceComponent::IconNoFood));
    EXPECT_TRUE(Icon(house, ResidenceComponent::IconNoFuel));
    Larder(house).AddAmount(firewood, 1);
    EXPECT_EQ(1, Home(house).GetFuelStock());
    Run(house, 0.1f);
    EXPECT_FALSE(Icon(house, ResidenceComponent::IconNoFuel));
}

// An empty house holding goods gets exactly one ClearStorage; it goes when a family moves in, and once the storage is
// empty. A house with a family, or an empty one with nothing stored, gets none.
TEST_F(ResidenceLife, AnEmptyHouseHoldingGoodsHasOneClearStorageUntilAFamilyComesOrItIsEmpty)
{
    ComponentEntity* house = Dwelling(5, 5);
    Run(house, 0.0f);
    WorkComponent& work = *house->GetComponent<WorkComponent>();
    Run(house, 0.1f);
    EXPECT_EQ(nullptr, work.GetWork());
    CitizenComponent* citizen = CitizenAt(3, 3, 6.0f);
    citizen->SetHome(house, 0);
    Larder(house).AddAmount(bread, 2);
    Run(house, 0.1f);
    EXPECT_EQ(nullptr, work.GetWork());

    citizen->SetHome(nullptr, -1);
    for (int32_t i = 0; i < 3; ++i)
        Run(house, 0.1f);
    ASSERT_NE(nullptr, Object::InternalPtr<ClearStorage>::Cast(work.GetWork()));
    EXPECT_EQ(1, works.GetWorkCount());
    EXPECT_EQ(house, work.GetWork()->workplace);
    citizen->SetHome(house, 0);
    EXPECT_EQ(nullptr, work.GetWork());
    EXPECT_EQ(0, works.GetWorkCount());

    citizen->SetHome(nullptr, -1);
    Run(house, 0.1f);
    ASSERT_NE(nullptr, work.GetWork());
    Larder(house).RemoveAmount(bread, 2);
    Run(house, 0.1f);
    EXPECT_EQ(nullptr, work.GetWork());
    EXPECT_EQ(0, works.GetWorkCount());
}

// Operating registers the house with the town; removal ordered and leaving the world evict and unregister.
TEST_F(ResidenceLife, RemovalAndLeavingTheWorldEvictAndUnregister)
{
    ComponentEntity* ordered = Dwelling(5, 5);
    ComponentEntity* left = Dwelling(9, 5);
    Run(ordered, 0.0f);
    Run(left, 0.0f);
    ASSERT_EQ(2, town.GetResidenceCount());
    Family family = NewFamily();
    family.mother->SetHome(ordered, 0);
    CitizenComponent* single = CitizenAt(3, 3, 6.0f);
    single->SetHome(left, 0);
    Machine(ordered).RequestState(3);
    Run(ordered, 0.0f);
    EXPECT_EQ(3, Machine(ordered).GetState());
    EXPECT_EQ(nullptr, family.daughter->Home.Get());
    EXPECT_EQ(1, town.GetResidenceCount());
    EXPECT_EQ(left, town.GetResidence(0));
    entities->DestroyEntity(left);
    EXPECT_EQ(nullptr, single->Home.Get());
    EXPECT_EQ(0, town.GetResidenceCount());
}

// The slots, their members and the fuel timer come back, and the description's values with them; counts beyond the
// bytes, members of another class and a citizen whose family slot is not one of its home's are refused.
TEST_F(ResidenceLife, TheSlotsMembersAndFuelTimerRoundTripAndDamagedRecordsAreRefused)
{
    ComponentEntity* house = Dwelling(5, 5, 2);
    Family family = NewFamily();
    family.mother->SetHome(house, 1);
    family.father->SetHome(house, 1);
    Home(house).FuelTimer = System::Time(12.5f);
    const Bytes saved = EntityFixture::SaveEntity(house);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(saved, loaded));
    ResidenceComponent& read = *loaded->GetComponent<ResidenceComponent>();
    EXPECT_EQ(2, read.GetFamilySlots());
    EXPECT_EQ(0, read.GetMemberCount(0));
    ASSERT_EQ(4, read.GetMemberCount(1));
    EXPECT_EQ(System::Time(12.5f), read.FuelTimer);
    EXPECT_EQ(4, read.FamilyCapacity);
    EXPECT_EQ(40.0f, read.WarmTemperature);
    EXPECT_EQ(30.0f, read.FuelBurnTime);
    EXPECT_EQ(family.father->GetId(), read.GetMember(1, 0)->GetId());
    EXPECT_EQ(family.daughter->GetId(), read.GetMember(1, 3)->GetId());
    delete loaded;

    // Hand-written records: counts past the bytes left and a member of another class are refused.
    auto record = [&](const std::function<void(IO::Serializer&)>& fields) {
        return EntityFixture::Save([&](IO::Serializer& outer) {
            Object::InternalPtr<ComponentEntity> owner(house);
            outer.Serialize(owner);
            IO::Stream& stream = outer.GetStream();
            Home(house).Component::Persist(stream);
            {
                IO::Serializer controller(stream, 0);
            }
            IO::Serializer serializer(stream, ResidenceComponent::BlockVersion);
            fields(serializer);
        });
    };
    auto load = [&](const Bytes& bytes) {
        ResidenceComponent into;
        ComponentEntity* copy = nullptr;
        const bool loaded = EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
            Object::InternalPtr<ComponentEntity> owner;
            serializer.Serialize(owner);
            copy = owner.Get();
            into.Persist(serializer.GetStream());
        });
        into.entity = nullptr;
        delete copy;
        return loaded;
    };
    auto counts = [](int32_t slots, int32_t members, Object::Internal* member) {
        return [=](IO::Serializer& serializer) {
            int32_t s = slots;
            int32_t m = members;
            serializer.Serialize(s);
            serializer.Serialize(m);
            Object::InternalBasePtr stored(member);
            if (member != nullptr)
                stored.Serialize(serializer);
            System::Time timer(3.0f);
            timer.Serialize(serializer);
        };
    };
    EXPECT_TRUE(load(record(counts(1, 0, nullptr))));
    EXPECT_FALSE(load(record(counts(0x1000000, 0, nullptr))));
    EXPECT_FALSE(load(record(counts(1, 0x1000000, nullptr))));
    EXPECT_FALSE(load(record(counts(1, 1, house))));

    // The citizen's slot: 1 of 2 reads, 2 and -1 are refused.
    for (const auto& [slot, loads] : {std::pair<int32_t, bool>{1, true}, {2, false}, {-1, false}})
    {
        SCOPED_TRACE(slot);
        CitizenComponent* lodger = CitizenAt(3, 3, 6.0f);
        lodger->SetHome(house, 1);
        lodger->FamilySlot = slot;
        ComponentEntity* copy = nullptr;
        EXPECT_EQ(loads, EntityFixture::LoadEntity(EntityFixture::SaveEntity(lodger->entity), copy));
        lodger->FamilySlot = 1;
        lodger->SetHome(nullptr, -1);
        delete copy;
    }
}

// The description's values reach the component; fewer than one slot or capacity, or a burn time not above 0, are
// neither written nor read.
TEST_F(ResidenceLife, TheDescriptionGivesTheValuesAndRefusesSlotsCapacityOrBurnTimeOutOfRange)
{
    ComponentEntity* house = Dwelling(5, 5, 3);
    EXPECT_EQ(3, Home(house).GetFamilySlots());
    EXPECT_EQ(4, Home(house).FamilyCapacity);
    EXPECT_EQ(40.0f, Home(house).WarmTemperature);
    EXPECT_EQ(30.0f, Home(house).FuelBurnTime);
    EXPECT_EQ(System::Time(), Home(house).FuelTimer);

    auto write = [](ResidenceDescription& values) {
        IO::MemoryStream stream;
        stream.Create(256);
        const bool written = values.Serialize(stream);
        return std::make_pair(written, Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos()));
    };
    auto read = [](ResidenceDescription& values, const Bytes& bytes) {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), stream.GetData());
        return values.Serialize(stream);
    };
    ResidenceDescription good;
    good.FamilySlots = 2;
    good.FamilyCapacity = 5;
    good.WarmTemperature = 42.5f;
    good.FuelBurnTime = 0.25f;
    const auto [written, bytes] = write(good);
    ASSERT_TRUE(written);
    ResidenceDescription back;
    ASSERT_TRUE(read(back, bytes));
    EXPECT_EQ(2, back.FamilySlots);
    EXPECT_EQ(5, back.FamilyCapacity);
    EXPECT_EQ(42.5f, back.WarmTemperature);
    EXPECT_EQ(0.25f, back.FuelBurnTime);

    struct Case
    {
        const char* what;
        int32_t slots;
        int32_t capacity;
        float burn;
    };
    const Case cases[] = {{"no slot", 0, 5, 1.0f}, {"no capacity", 1, 0, 1.0f}, {"no burn time", 1, 5, 0.0f},
                          {"negative burn time", 1, 5, -2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResidenceDescription bad;
        bad.FamilySlots = c.slots;
        bad.FamilyCapacity = c.capacity;
        bad.FuelBurnTime = c.burn;
        EXPECT_FALSE(write(bad).first);
        // The same values in a block of their own are refused on reading.
        Bytes damaged = bytes;
        std::memcpy(damaged.data() + 12, &c.slots, 4);
        std::memcpy(damaged.data() + 16, &c.capacity, 4);
        std::memcpy(damaged.data() + 24, &c.burn, 4);
        ResidenceDescription refused;
        EXPECT_FALSE(read(refused, damaged));
    }
}
