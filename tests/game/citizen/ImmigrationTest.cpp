// Immigration and nomads on a walkable picture of the citizens' map: the immigration description, when a town
// qualifies, the wait between groups, the size of a group, its spawning, arrival and announcement, the player's
// answers and the decision month, removals that must not hold a group up, the nomads' wandering, and the stored forms.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ImmigrationComponent.h"
#include "citizen/MoveTo.h"
#include "citizen/NomadComponent.h"
#include "entity/InteractComponent.h"
#include "entity/StateMachineComponent.h"
#include "game/entity/EntityFixture.h"
#include "graphics/MaterialInstance.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;
using NatureFixture::LoadBody;
using NatureFixture::SaveBody;

namespace
{
    // The immigration building's footprint tile; its use point below it, its two gathering points beside that.
    constexpr int32_t HallX = 16;
    // The tests derive the other places from this tile. At (16, 16) the use point falls on tile
    // (16, 17) and the gathering points on (14, 18) and (18, 18), so moving the hall moves them
    // all together.
    constexpr int32_t HallY = 16;
    // In seconds. The waits checked below follow from it: 24 months are 7200 seconds and a year is
    // 3600.
    constexpr float MonthLength = 300.0f;

    // Nothing here runs by itself. A test ticks the state machine of one entity at a time, sets
    // the calendar by hand and ends walks by clearing actions. A requested state takes effect only
    // when that machine applies its pending change, so most steps are followed by ApplyPending or
    // a tick on the entity concerned, and the hall and its nomads have to be advanced separately.
    struct ImmigrationTown : CitizenLife
    {
        void SetUp() override
        {
            // The base comes first because everything below builds on its map, values and
            // component descriptions.
            CitizenLife::SetUp();
            // Every row is the same open ground, so no obstacle decides where a group can spawn or
            // whether it can reach the hall.
            Picture(std::vector<std::string>(NatureFixture::NatureMapSize,
                                             std::string(NatureFixture::NatureMapSize, '.')));
            UseLaborers();
            // Adults settle with an age from 2 to 8 and children below 2. The settling tests
            // compare against these two values.
            values->FertileAgeMin = 2.0f;
            values->FertileAgeMax = 8.0f;
            machine = new StateMachineDescription();
            // Each description is cached under a path of its own, so that an external pointer
            // written to a record reads back as this very object. The round trips compare by
            // address.
            Cache(machine, UniquePath(L"Immigration", L"Machine"));
            for (Graphics::MaterialInstance*& clothing : clothes)
            {
                clothing = new Graphics::MaterialInstance();
                Cache(clothing, UniquePath(L"Immigration", L"Clothing"));
            }
            nomad = new NomadDescription();
            // The kind of citizen a nomad turns into when its group is allowed to stay.
            nomad->CitizenTemplate = Object::ExternalPtr<ComponentDescription>(citizenKind);
            nomad->Material0 = Object::ExternalPtr<Graphics::MaterialInstance>(clothes[0]);
            nomad->Material1 = Object::ExternalPtr<Graphics::MaterialInstance>(clothes[1]);
            Cache(nomad, UniquePath(L"Immigration", L"Nomad"));
            // Has to exist before Immigration() runs on the next line, which puts this kind into
            // the description as the one to spawn.
            nomadKind = Kind(L"Nomad", {model, walker, machine, nomad});
            immigration = Immigration();
        }

        // Apart from the nomad kind the defaults stay. A test that needs other fractions or
        // required buildings calls this for a description of its own, so the shared one keeps its
        // defaults for the other halls.
        ImmigrationDescription* Immigration()
        {
            ImmigrationDescription* description = new ImmigrationDescription();
            description->NomadTemplate = Object::ExternalPtr<ComponentDescription>(nomadKind);
            Cache(description, UniquePath(L"Immigration", L"Hall"));
            return description;
        }

        // The building on its tile, entered into its operating state: its use point and gathering points, the
        // machine and the description; with first, a controller before it that declares removal (3), as a
        // building's life cycle does.
        ComponentEntity* Hall(ImmigrationDescription* description = nullptr, bool first = false)
        {
            // The use point is where reachability is measured to, while the two create points are
            // where the nomads gather.
            InteractDescription* points = new InteractDescription();
            points->usePoints.Add(InteractPoint{TileCentre(HallX, HallY + 1), Math::Vector3(0.0f, 1.0f, 0.0f)});
            points->createPoints.Add(InteractPoint{TileCentre(HallX - 2, HallY + 2), Math::Vector3(0.0f, 1.0f, 0.0f)});
            points->createPoints.Add(InteractPoint{TileCentre(HallX + 2, HallY + 2), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(points, UniquePath(L"Immigration", L"Points"));
            std::vector<Description*> parts = {footprint, points, machine};
            if (first)
                parts.push_back(Describe("first", AttendanceComponent::TypeId()));
            // No description given means the shared one with the default rules.
            parts.push_back(description != nullptr ? description : immigration);
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Hall"));
            ComponentEntity* hall = new ComponentEntity(kind);
            // Placed before the entity enters the world, so the hall already has its tile when its
            // components start up.
            hall->GetComponent<MapComponent>()->SetRect(HallX, HallY, 1, 1, 0);
            entities->AddEntity(hall, ComponentDescription::NoUpdateGroup);
            // Enters the operating state. A town that already qualifies moves on to waiting within
            // this same call, so a hall built after 80 citizens comes back in StateWaiting and not
            // in StateOperating.
            Machine(hall).ApplyPending();
            return hall;
        }

        // Adds to the citizens already there and does not set a total: 10 followed by 90 makes a
        // town of 100.
        void Population(int32_t count)
        {
            for (int32_t i = 0; i < count; ++i)
                Citizen();
        }

        // The calendar in the middle of the month's first quarter.
        void SetMonth(int32_t month) { SetTime(static_cast<float>(month) * MonthLength + 30.0f); }

        // With the town qualified, the wait run out in month 1: the group spawned and under way.
        ComponentEntity* ArrivingHall(ImmigrationDescription* description = nullptr, bool first = false)
        {
            // Before the hall, so that the hall finds a qualifying town and starts its wait at
            // once. Since this adds citizens, a second call in the same test would double the
            // town.
            Population(80);
            ComponentEntity* hall = Hall(description, first);
            EXPECT_EQ(ImmigrationComponent::StateWaiting, Machine(hall).GetState());
            // Replaces the drawn wait of at least 7200 seconds, so the next tick finds it run out.
            Group(hall).timer = System::Time();
            // Month 1 is the first month of the default arrival window. In month 0 the run-out
            // wait would simply hold.
            SetMonth(1);
            TickFor(hall, 1.0f);
            EXPECT_EQ(ImmigrationComponent::StateArriving, Machine(hall).GetState());
            // Freshly spawned nomads still have their first state pending. Applying it starts
            // their walk, which the tests read through WalkTarget.
            for (ComponentEntity* visitor : Nomads(hall))
                Machine(visitor).ApplyPending();
            return hall;
        }

        // Every nomad of the group at its gathering point: its walk ended, its arrival reported.
        void ArriveAll(ComponentEntity* hall)
        {
            // Only the nomads are ticked here. The last report asks the hall for its decision
            // state, which the hall's own ApplyPending below then enters.
            for (ComponentEntity* visitor : Nomads(hall))
                Arrive(visitor);
            Machine(hall).ApplyPending();
        }

        // The walk is not played out: with its actions cleared the character is idle, and the next
        // tick takes that for the end of the walk. A nomad coming in reports to its building, and
        // one that is leaving is removed.
        static void Arrive(ComponentEntity* visitor)
        {
            NomadOf(visitor).GetCharacter()->actions.AbortAll();
            TickFor(visitor, 0.1f);
        }

        // A copy, since the group empties its own list when it is allowed, denied or sent away,
        // while the tests still look at the nomads afterwards. The copy does not follow later
        // losses.
        static std::vector<ComponentEntity*> Nomads(ComponentEntity* hall)
        {
            const ImmigrationComponent& group = Group(hall);
            std::vector<ComponentEntity*> list;
            for (int32_t i = 0; i < group.GetNomadCount(); ++i)
                list.push_back(group.GetNomad(i));
            return list;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static ImmigrationComponent& Group(ComponentEntity* hall) { return *hall->GetComponent<ImmigrationComponent>(); }
        static NomadComponent& NomadOf(ComponentEntity* visitor) { return *visitor->GetComponent<NomadComponent>(); }
        // Advances this entity's machine alone. The month comes from SetMonth, so a long tick runs
        // timers down without a test having to reckon with the calendar.
        static void TickFor(ComponentEntity* entity, float seconds)
        {
            Machine(entity).Process(System::Time(seconds), true, true);
        }
        // The target of the nomad's walk; the origin when it is not walking.
        static Math::Vector3 WalkTarget(ComponentEntity* visitor)
        {
            // The type is checked before the cast because the head of the chain may be another
            // kind of action.
            const Action* head = NomadOf(visitor).GetCharacter()->actions.GetChain(0);
            return head != nullptr && head->IsDerivedFrom(MoveTo::TypeId()) ? static_cast<const MoveTo*>(head)->target
                                                                             : Math::Vector3();
        }
        int32_t TileOf(const Math::Vector3& position) const { return map->GetTileIndex(position); }

        StateMachineDescription* machine = nullptr;
        // Indexed by a nomad's variant, which is 0 or 1.
        Graphics::MaterialInstance* clothes[2] = {};
        NomadDescription* nomad = nullptr;
        ComponentDescription* nomadKind = nullptr;
        ImmigrationDescription* immigration = nullptr;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

TEST_F(ImmigrationTown, TheDescriptionRoundTripsWithoutItsFixedValuesAndRefusesBadMonthsAndCounts)
{
    const ImmigrationDescription defaults;
    EXPECT_EQ(2, defaults.GetFileVersion());
    EXPECT_EQ(ImmigrationComponent::TypeId(), defaults.GetComponentType());
    EXPECT_EQ(80, defaults.MinPopulation);
    EXPECT_FLOAT_EQ(0.05f, defaults.MinFraction);
    EXPECT_FLOAT_EQ(0.15f, defaults.MaxFraction);
    EXPECT_FLOAT_EQ(24.0f, defaults.DelayMonths);
    EXPECT_FLOAT_EQ(48.0f, defaults.DelayRandomMonths);
    EXPECT_EQ(1, defaults.FirstMonth);
    EXPECT_EQ(3, defaults.LastMonth);
    EXPECT_EQ(7, defaults.DecisionMonth);
    EXPECT_EQ(10, defaults.EdgeMargin);
    EXPECT_FLOAT_EQ(1.0f, defaults.DiseaseExposure);
    EXPECT_EQ(6, defaults.DiseaseExposureMonths);

    ImmigrationDescription& written = *immigration;
    // Each value set from here on differs from its default, so a field lost in writing or reading
    // shows up as the default in the copy.
    written.MinPopulation = 50;
    written.RequiredBuildings.Add(Object::ExternalPtr<ComponentDescription>(citizenKind));
    written.RequiredBuildings.Add(Object::ExternalPtr<ComponentDescription>(nomadKind));
    written.MinFraction = 0.1f;
    written.MaxFraction = 0.2f;
    written.DelayMonths = 12.0f;
    written.DelayRandomMonths = 6.0f;
    written.FirstMonth = 4;
    written.LastMonth = 6;
    written.DiseaseExposure = 0.5f;
    written.DiseaseExposureMonths = 9;
    // This and the edge margin are changed only to show that the change does not survive the round
    // trip.
    written.DecisionMonth = 9;
    written.EdgeMargin = 3;
    ImmigrationDescription read;
    ASSERT_TRUE(LoadBody(read, SaveBody(written)));
    EXPECT_EQ(nomadKind, read.NomadTemplate.Get());
    EXPECT_EQ(50, read.MinPopulation);
    ASSERT_EQ(2, read.RequiredBuildings.GetCount());
    // The two kinds have to come back in the order they were added.
    EXPECT_EQ(citizenKind, read.RequiredBuildings[0].Get());
    EXPECT_EQ(nomadKind, read.RequiredBuildings[1].Get());
    EXPECT_FLOAT_EQ(0.1f, read.MinFraction);
    EXPECT_FLOAT_EQ(0.2f, read.MaxFraction);
    EXPECT_FLOAT_EQ(12.0f, read.DelayMonths);
    EXPECT_FLOAT_EQ(6.0f, read.DelayRandomMonths);
    EXPECT_EQ(4, read.FirstMonth);
    EXPECT_EQ(6, read.LastMonth);
    EXPECT_FLOAT_EQ(0.5f, read.DiseaseExposure);
    EXPECT_EQ(9, read.DiseaseExposureMonths);
    // Not part of the file: always the fixed values.
    EXPECT_EQ(7, read.DecisionMonth);
    EXPECT_EQ(10, read.EdgeMargin);

    // A month outside 0 to 11 is neither written nor read.
    const Bytes sound = SaveBody(written);
    // The nearest bad value on either side of the valid range. Each is tried as the last month and
    // then as the first.
    for (const int32_t month : {-1, 12})
    {
        ImmigrationDescription spoilt;
        ASSERT_TRUE(LoadBody(spoilt, sound));
        spoilt.LastMonth = month;
        // An empty body is how a refused save shows.
        EXPECT_TRUE(SaveBody(spoilt).empty()) << month;
        // Made valid again, so that the first month alone is the reason for the next refusal.
        spoilt.LastMonth = 6;
        spoilt.FirstMonth = month;
        EXPECT_TRUE(SaveBody(spoilt).empty()) << month;
    }
    // A bad month cannot be had by saving, as shown above, so a good body is altered in its bytes
    // to test the reading side.
    Bytes late = sound;
    const int32_t months[] = {4, 6};
    bool patched = false;
    // Looks for 4 and 6 next to each other, the first and last month as written. The bound keeps
    // the eight compared bytes inside the body, and only the first match is changed.
    for (size_t at = 0; at + sizeof(months) <= late.size() && !patched; ++at)
    {
        if (std::memcmp(late.data() + at, months, sizeof(months)) != 0)
            continue;
        const int32_t thirteenth = 12;
        // Four bytes in is the second of the pair, so the window becomes 4 to 12 and only the last
        // month is out of range.
        std::memcpy(late.data() + at + 4, &thirteenth, 4);
        patched = true;
    }
    // Fails here if the two months are no longer stored side by side, instead of leaving an
    // unaltered body for the refusal check.
    ASSERT_TRUE(patched);
    ImmigrationDescription refused;
    EXPECT_FALSE(LoadBody(refused, late));

    // Damaged copies load something usable or nothing; counts beyond the bytes never allocate.
    Mutations::Damage damage(10101);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        ImmigrationDescription damaged;
        if (!LoadBody(damaged, damage.Copy(sound, round)))
            continue;
        ++loaded;
        EXPECT_TRUE(damaged.IsValid()) << round;
        // The undamaged body names two buildings, so a damaged copy that still loads may not claim
        // more.
        EXPECT_LE(damaged.RequiredBuildings.GetCount(), 2) << round;
    }
    // Both bounds matter: if no copy loaded, the checks in the loop never ran, and if all 300 did,
    // the damage had no effect.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 300);
    // No shortened body loads, however little is cut off.
    Mutations::ForEachTruncation(sound, [](const Bytes& cut, size_t length) {
        ImmigrationDescription shortened;
        EXPECT_FALSE(LoadBody(shortened, cut)) << length;
    });

    NomadDescription clothed;
    ASSERT_TRUE(LoadBody(clothed, SaveBody(*nomad)));
    EXPECT_EQ(2, clothed.GetFileVersion());
    EXPECT_EQ(NomadComponent::TypeId(), clothed.GetComponentType());
    EXPECT_EQ(citizenKind, clothed.CitizenTemplate.Get());
    EXPECT_EQ(clothes[0], clothed.Material0.Get());
    EXPECT_EQ(clothes[1], clothed.Material1.Get());
}

// ---------------------------------------------------------------------------------------------------------------------
// Timing and size

TEST_F(ImmigrationTown, TheTownQualifiesWithEnoughCitizensAndABuildingOfEveryRequiredKind)
{
    // One citizen short of the default minimum of 80.
    Population(79);
    ComponentEntity* plain = Hall();
    TickFor(plain, 1.0f);
    EXPECT_FALSE(Group(plain).CanImmigrate());
    EXPECT_EQ(ImmigrationComponent::StateOperating, Machine(plain).GetState());
    // The eightieth. CanImmigrate sees it at once, as it looks at the town when asked, but the
    // state changes only with the next tick.
    Citizen();
    EXPECT_TRUE(Group(plain).CanImmigrate());
    TickFor(plain, 1.0f);
    EXPECT_EQ(ImmigrationComponent::StateWaiting, Machine(plain).GetState());

    ImmigrationDescription* demanding = Immigration();
    ComponentDescription* chapel = Kind(L"Chapel", {footprint});
    ComponentDescription* school = Kind(L"School", {footprint});
    demanding->RequiredBuildings.Add(Object::ExternalPtr<ComponentDescription>(chapel));
    demanding->RequiredBuildings.Add(Object::ExternalPtr<ComponentDescription>(school));
    ComponentEntity* hall = Hall(demanding);
    // The population is sufficient by now, so it is the missing chapel and school that keep this
    // hall operating.
    EXPECT_EQ(ImmigrationComponent::StateOperating, Machine(hall).GetState());
    ComponentEntity* chapelBuilding = new ComponentEntity(chapel);
    ComponentEntity* schoolBuilding = new ComponentEntity(school);
    town.AddBuilding(chapelBuilding);
    // One of two required kinds is not enough.
    EXPECT_FALSE(Group(hall).CanImmigrate());
    town.AddBuilding(schoolBuilding);
    EXPECT_TRUE(Group(hall).CanImmigrate());
    // Back to 79 with both buildings standing: neither condition makes up for the other.
    town.RemoveCitizen(town.GetCitizen(0));
    EXPECT_FALSE(Group(hall).CanImmigrate());
    // These two were only entered into the town's list, never into the world, so the test owns
    // them. They leave the list before they are deleted, or the town would keep pointers to freed
    // buildings.
    town.RemoveBuilding(chapelBuilding);
    town.RemoveBuilding(schoolBuilding);
    delete chapelBuilding;
    delete schoolBuilding;
}

// Lengths are sampled by sending the hall back to operating a hundred times. The rest walks one
// hall through a wait that runs out too early or too late in the year, a town that shrinks, and an
// arrival in the last month of the window.
TEST_F(ImmigrationTown, TheWaitLastsTwoToSixYearsAndAnExpiredWaitHoldsForTheArrivalMonths)
{
    Population(80);
    ComponentEntity* hall = Hall();
    ImmigrationComponent& group = Group(hall);
    StateMachine& states = Machine(hall);
    ASSERT_EQ(ImmigrationComponent::StateWaiting, states.GetState());
    // Starts above any possible wait, so the first draw replaces it.
    System::Time shortest(1.0e9f);
    System::Time longest;
    for (int32_t draw = 0; draw < 100; ++draw)
    {
        // Back to operating, which qualifies again at once and draws a new wait.
        ASSERT_GE(states.RequestState(ImmigrationComponent::StateOperating), 0);
        // The request only queues the change. Applying it passes through operating and lands in
        // waiting with a fresh timer.
        states.ApplyPending();
        ASSERT_EQ(ImmigrationComponent::StateWaiting, states.GetState());
        shortest = std::min(shortest, group.timer);
        longest = std::max(longest, group.timer);
    }
    // The wait is 24 months plus up to 48 more: 24 x 300 = 7200 seconds at least and 72 x 300 =
    // 21600 at most. The inner limits, 9000 and 19800, lie an eighth of that range from either
    // end, so a hundred draws have to reach close to both.
    EXPECT_GE(shortest, System::Time(7200.0f));
    EXPECT_LT(shortest, System::Time(9000.0f));
    EXPECT_LE(longest, System::Time(21600.0f));
    EXPECT_GT(longest, System::Time(19800.0f));

    // The timer runs down with the ticks; run out outside months 1 to 3 it waits.
    const System::Time before = group.timer;
    TickFor(hall, 100.0f);
    EXPECT_EQ(before - System::Time(100.0f), group.timer);
    // One second left against ticks of two, so the wait has run out by the first month tried.
    group.timer = System::Time(1.0f);
    for (const int32_t month : {0, 4, 7, 11})
    {
        // 0 and 4 are the direct neighbours of the window, 7 and 11 lie further off.
        SetMonth(month);
        TickFor(hall, 2.0f);
        EXPECT_EQ(ImmigrationComponent::StateWaiting, states.GetState()) << month;
    }
    // In the window, a town that no longer qualifies goes back to operating, and stays there.
    SetMonth(2);
    // Leaves 79. The timer is still run out and the month fits, so only the population can stop
    // the group.
    town.RemoveCitizen(town.GetCitizen(0));
    TickFor(hall, 2.0f);
    EXPECT_EQ(ImmigrationComponent::StateOperating, states.GetState());
    // A second tick shows that the hall does not slip back into waiting while the town is too
    // small.
    TickFor(hall, 2.0f);
    EXPECT_EQ(ImmigrationComponent::StateOperating, states.GetState());
    EXPECT_EQ(0, group.GetNomadCount());
    // Qualified again, a run-out wait in month 3 sends a group.
    Citizen();
    TickFor(hall, 1.0f);
    ASSERT_EQ(ImmigrationComponent::StateWaiting, states.GetState());
    // Qualifying again drew a whole new wait, which is skipped here.
    group.timer = System::Time();
    // The last month belongs to the window.
    SetMonth(3);
    TickFor(hall, 1.0f);
    EXPECT_EQ(ImmigrationComponent::StateArriving, states.GetState());
    // 80 x 0.05 = 4 is the smallest group for this town.
    EXPECT_GE(group.GetNomadCount(), 4);
}

// Sizes are drawn directly from the component, whatever state the hall is in, so no group is
// spawned and the town stays the same between draws.
TEST_F(ImmigrationTown, AGroupIsSizedByThePopulationAndTheEmptyFamilySlots)
{
    // 5 to 15 percent of ten is 0.5 to 1.5, which is below the floor of two, so each draw gives
    // exactly two.
    Population(10);
    ComponentEntity* hall = Hall();
    const ImmigrationComponent& group = Group(hall);
    // A small town still receives two.
    for (int32_t draw = 0; draw < 20; ++draw)
        EXPECT_EQ(2, group.DrawGroupSize()) << draw;

    // Brings the town to 100 citizens.
    Population(90);
    int32_t smallest = 1000;
    int32_t largest = 0;
    for (int32_t draw = 0; draw < 400; ++draw)
    {
        const int32_t size = group.DrawGroupSize();
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    // 5 percent of 100 is 5. The upper 15 is not reached: fractions are cut off, so the largest
    // size is 14. With only ten possible sizes, 400 draws are ample to meet both ends.
    EXPECT_EQ(5, smallest);
    EXPECT_EQ(14, largest);

    // Three empty family slots and one lived in: up to five more.
    ComponentEntity* home = Residence(4, 4, 3);
    Residence(8, 4, 1);
    // The two residences have 3 + 1 = 4 slots, and this family takes one of them.
    town.GetCitizen(0)->SetHome(home, 1);
    largest = 0;
    for (int32_t draw = 0; draw < 400; ++draw)
        largest = std::max(largest, group.DrawGroupSize());
    // The largest share, 14, plus the largest addition, 5.
    EXPECT_EQ(19, largest);
}

// ---------------------------------------------------------------------------------------------------------------------
// A group's visit

TEST_F(ImmigrationTown, AGroupSpawnsAtTheEdgeWalksInAndIsAnnouncedOnceEveryNomadHasArrived)
{
    ComponentEntity* hall = ArrivingHall();
    ImmigrationComponent& group = Group(hall);
    const std::vector<ComponentEntity*> nomads = Nomads(hall);
    // 5 to 15 percent of 80 citizens is 4 to 12. There are no residences, so nothing is added for
    // empty slots.
    ASSERT_GE(nomads.size(), 4u);
    ASSERT_LE(nomads.size(), 12u);
    const int32_t use = TileOf(TileCentre(HallX, HallY + 1));
    bool variants[2] = {};
    for (ComponentEntity* visitor : nomads)
    {
        const NomadComponent& nomadState = NomadOf(visitor);
        EXPECT_EQ(hall, nomadState.building);
        EXPECT_EQ(NomadComponent::StateArriving, Machine(visitor).GetState());
        // Taken from the remembered spawn position, which is also where the nomad goes back to if
        // it is turned away.
        const int32_t spawn = TileOf(nomadState.spawnPosition);
        EXPECT_NE(0u, TileMap::TypeBit(map->GetTileType(spawn)) & ImmigrationComponent::SpawnTileTypes);
        EXPECT_TRUE(map->IsReachable(TileMap::WalkableTypes, spawn, use));
        // Its walk leads to one of the gathering points.
        EXPECT_TRUE(nomadState.IsBusy());
        const int32_t target = TileOf(WalkTarget(visitor));
        EXPECT_TRUE(target == TileOf(TileCentre(HallX - 2, HallY + 2)) || target == TileOf(TileCentre(HallX + 2, HallY + 2)));
        // Compared as an exact position and not by tile: the point a nomad remembers is the very
        // one it walks to.
        EXPECT_TRUE(nomadState.gatheringPoint == WalkTarget(visitor));
        // Its variant shows its model set and wears its clothing.
        ASSERT_TRUE(nomadState.variant == 0 || nomadState.variant == 1);
        variants[nomadState.variant] = true;
        const ModelComponent* shown = visitor->GetComponent<ModelComponent>();
        EXPECT_EQ(nomadState.variant, shown->modelSet);
        EXPECT_EQ(0, shown->meshVariant);
        // No walk is played out, so the model still stands where it was placed at spawning.
        EXPECT_TRUE(shown->transform.Offset() == nomadState.spawnPosition);
        ASSERT_GT(shown->meshInstance.GetMaterialInstanceCount(), 0);
        EXPECT_EQ(clothes[nomadState.variant], shown->meshInstance.GetMaterialInstance(0).Get());
    }
    EXPECT_TRUE(variants[0] && variants[1]);

    // Each reports its arrival once, then waits; the last one's report brings the group to its decision.
    const int32_t entries = log.GetEntryCount();
    for (size_t i = 0; i < nomads.size(); ++i)
    {
        // Still arriving at the start of each round, as at least one nomad has yet to report.
        EXPECT_EQ(ImmigrationComponent::StateArriving, Machine(hall).GetState());
        Arrive(nomads[i]);
        EXPECT_EQ(NomadComponent::StateWaiting, Machine(nomads[i]).GetState());
        // An extra tick on a nomad that is already waiting. A second report from it would push the
        // count past i + 1 below.
        TickFor(nomads[i], 0.1f);
        EXPECT_EQ(static_cast<int32_t>(i) + 1, group.arrivals);
        // Before the last nomad the group must not be awaiting a decision. In the last round the
        // first half is false, so the check passes and the line after the loop takes over.
        EXPECT_FALSE(i + 1 < nomads.size() && group.IsAwaitingDecision());
    }
    // True from the last report on, before the hall's machine has entered its deciding state.
    EXPECT_TRUE(group.IsAwaitingDecision());
    Machine(hall).ApplyPending();
    ASSERT_EQ(ImmigrationComponent::StateDeciding, Machine(hall).GetState());
    // One entry for the whole group, not one for each nomad.
    ASSERT_EQ(entries + 1, log.GetEntryCount());
    const EventLog::Entry& entry = log.GetEntry(entries);
    EXPECT_EQ(0xff8080ffu, entry.colour);
    EXPECT_EQ(14, entry.type);
    EXPECT_EQ(2, entry.kind);
    EXPECT_EQ(EventLog::GetEventTile(hall), entry.tile);
    // The event points at the building's own tile, not at its use point or the gathering points.
    EXPECT_EQ(TileOf(TileCentre(HallX, HallY)), entry.tile);
    EXPECT_EQ(8, entry.category);
    EXPECT_EQ(-1, entry.resultWindow);
    // A report after the group is in is not counted.
    EXPECT_FALSE(Machine(hall).SendMessage(ImmigrationComponent::MessageArrived));
}

// The size is fixed and each nomad is put on a tile of its own, so each settler can be traced back
// to the nomad it came from, and family roles can be checked by index.
TEST_F(ImmigrationTown, AnAllowedGroupSettlesAsFamiliesOfLaborersAndItsNomadsGo)
{
    // 80 citizens x 0.08: six nomads.
    ImmigrationDescription* six = Immigration();
    // Equal limits leave nothing to chance: 80 x 0.08 = 6.4, cut to 6.
    six->MinFraction = 0.08f;
    six->MaxFraction = 0.08f;
    ComponentEntity* hall = ArrivingHall(six);
    const std::vector<ComponentEntity*> nomads = Nomads(hall);
    ASSERT_EQ(6u, nomads.size());
    ArriveAll(hall);
    ASSERT_TRUE(Group(hall).IsAwaitingDecision());
    std::vector<Math::Vector3> positions;
    for (ComponentEntity* visitor : nomads)
    {
        // Tiles (19, 12) to (19, 17), one for each nomad in list order. Distinct places are what
        // make the position check at the end tell the settlers apart.
        visitor->GetComponent<ModelComponent>()->SetTransform(TileCentre(HallX + 3, HallY - 4 + static_cast<int32_t>(positions.size())), 0.0f);
        positions.push_back(visitor->GetComponent<ModelComponent>()->transform.Offset());
    }

    Group(hall).Allow();
    // Read without a tick or ApplyPending in between, so the answer itself has to carry out the
    // change. The next wait has not begun yet, though the town qualifies.
    EXPECT_EQ(ImmigrationComponent::StateOperating, Machine(hall).GetState());
    EXPECT_EQ(0, Group(hall).GetNomadCount());
    for (ComponentEntity* visitor : nomads)
        EXPECT_TRUE(visitor->IsRemoved());
    EXPECT_EQ(6, town.GetImmigrantCount());
    EXPECT_FLOAT_EQ(1.0f, town.GetDiseaseExposure());
    // Six months at 300 seconds, 1800 in all.
    EXPECT_EQ(System::Time(6 * MonthLength), town.GetDiseaseExposureTime());

    ASSERT_EQ(86, town.GetCitizenCount());
    std::vector<CitizenComponent*> settled;
    // Settlers are appended behind the 80 citizens already there, in the order of the nomads.
    for (int32_t i = 80; i < 86; ++i)
        settled.push_back(town.GetCitizen(i));
    // One row for each settler, with relatives given as indices into the same table.
    struct Expected
    {
        int32_t gender;
        bool child;
        int32_t spouse;  // index among the settled, -1 for none
        int32_t parent;
    };
    // The first four are a couple, 0 and 1, with a daughter and a son who both name the mother,
    // index 1, as their parent. The last two are a couple without children.
    const Expected expected[] = {{CitizenComponent::Male, false, 1, -1},  {CitizenComponent::Female, false, 0, -1},
                                 {CitizenComponent::Female, true, -1, 1}, {CitizenComponent::Male, true, -1, 1},
                                 {CitizenComponent::Male, false, 5, -1},  {CitizenComponent::Female, false, 4, -1}};
    for (int32_t i = 0; i < 6; ++i)
    {
        const CitizenComponent& citizen = *settled[i];
        const Expected& e = expected[i];
        EXPECT_EQ(e.gender, citizen.Gender) << i;
        EXPECT_EQ(e.spouse < 0 ? nullptr : settled[e.spouse], citizen.Spouse.Get()) << i;
        EXPECT_EQ(e.parent < 0 ? nullptr : settled[e.parent], citizen.Parent.Get()) << i;
        EXPECT_EQ(professions->laborer.Get(), citizen.Profession.Get()) << i;
        if (e.child)
        {
            EXPECT_LT(citizen.Age, values->FertileAgeMin) << i;
            EXPECT_FALSE(citizen.IsEducated()) << i;
        }
        else
        {
            EXPECT_GE(citizen.Age, values->FertileAgeMin) << i;
            EXPECT_LE(citizen.Age, values->FertileAgeMax) << i;
        }
        EXPECT_TRUE(citizen.entity->GetComponent<ModelComponent>()->transform.Offset() == positions[i]) << i;
    }
    // The second couple has no children; the mother's ring holds her two.
    EXPECT_EQ(nullptr, settled[5]->FirstDependant.Get());
    EXPECT_EQ(2u, Forward(settled[1]).size());
}

// The random state is copied before each adult settles and the same draws are then repeated on the
// copy. An added, dropped or reordered draw in Settle makes the comparison fail.
TEST_F(ImmigrationTown, SettlersDrawTheirAgeThenTheirEducationAndEveryAdultHasAnEvenChance)
{
    // A single nomad without building or group is enough, since Settle is called on it directly.
    ComponentEntity* visitor = new ComponentEntity(nomadKind);
    entities->AddEntity(visitor, ComponentDescription::NoUpdateGroup);
    NomadComponent& settling = NomadOf(visitor);
    int32_t educated = 0;
    for (int32_t draw = 0; draw < 200; ++draw)
    {
        const System::Random before = random;
        CitizenComponent* adult = settling.Settle(nullptr, CitizenComponent::Female, false);
        ASSERT_NE(nullptr, adult);
        System::Random replay = before;
        // A draw of 0.5, for instance, gives 2 + 0.5 x (8 - 2) = 5. The next line compares
        // exactly, which works because both sides do the same arithmetic on the same draw.
        const float age = values->FertileAgeMin + replay.RandFloat() * (values->FertileAgeMax - values->FertileAgeMin);
        EXPECT_EQ(age, adult->Age);
        // The second draw has two outcomes, and 0 means educated.
        EXPECT_EQ(replay.Rand(2u) == 0, adult->IsEducated());
        educated += adult->IsEducated() ? 1 : 0;
        // Given the adult as its relative and marked as a child, it takes her as its parent and
        // has to come out below the fertile age and uneducated.
        CitizenComponent* child = settling.Settle(adult, CitizenComponent::Male, true);
        EXPECT_EQ(adult, child->Parent.Get());
        EXPECT_FALSE(child->IsEducated());
        EXPECT_LT(child->Age, values->FertileAgeMin);
    }
    // About 100 of 200 are expected. The limits lie some four standard deviations away, so an even
    // chance stays well inside while a clearly uneven one falls out.
    EXPECT_GT(educated, 70);
    EXPECT_LT(educated, 130);
}

// Two ways of being sent home, the player's refusal and the decision month, end in the same
// leaving state. The first part follows the nomads until they are removed, the second checks only
// that they set off.
TEST_F(ImmigrationTown, DeniedOrUnansweredNomadsWalkBackToWhereTheyCameFromAndVanish)
{
    ComponentEntity* hall = ArrivingHall();
    std::vector<ComponentEntity*> nomads = Nomads(hall);
    ArriveAll(hall);
    // Message 0 removes a waiting nomad only; while arriving it is ignored.
    ComponentEntity* late = new ComponentEntity(nomadKind);
    entities->AddEntity(late, ComponentDescription::NoUpdateGroup);
    // Puts it into its arriving state, the one in which the message has to be refused.
    Machine(late).ApplyPending();
    EXPECT_FALSE(Machine(late).SendMessage(NomadComponent::MessageRemove));
    EXPECT_FALSE(late->IsRemoved());

    Group(hall).Deny();
    EXPECT_EQ(ImmigrationComponent::StateOperating, Machine(hall).GetState());
    EXPECT_EQ(0, Group(hall).GetNomadCount());
    for (ComponentEntity* visitor : nomads)
    {
        // Deny acts on the hall at once, but the nomads' own change of state waits until their
        // machines apply it.
        Machine(visitor).ApplyPending();
        EXPECT_EQ(NomadComponent::StateLeaving, Machine(visitor).GetState());
        // The link to the hall is cut, so the end of the walk home is not reported as an arrival.
        EXPECT_EQ(nullptr, NomadOf(visitor).building);
        EXPECT_TRUE(WalkTarget(visitor) == NomadOf(visitor).spawnPosition);
        // A tick during the walk changes nothing. Only its end removes the nomad.
        TickFor(visitor, 1.0f);
        EXPECT_FALSE(visitor->IsRemoved());
        Arrive(visitor);
        EXPECT_TRUE(visitor->IsRemoved());
    }
    EXPECT_EQ(0, town.GetImmigrantCount());
    EXPECT_EQ(80, town.GetCitizenCount());

    // Unanswered: the decision month sends the group away, at the first tick of the decision even when the last
    // nomad came in that month.
    for (const int32_t arrivalMonth : {2, 7})
    {
        Group(hall).timer = System::Time();
        // In the first round the hall is operating and this tick starts a new wait with a newly
        // drawn timer, which is why the timer is cleared again below. In the second it is already
        // waiting, and month 7, outside the window, keeps the cleared timer from sending a group.
        TickFor(hall, 1.0f);
        ASSERT_EQ(ImmigrationComponent::StateWaiting, Machine(hall).GetState());
        Group(hall).timer = System::Time();
        SetMonth(1);
        TickFor(hall, 1.0f);
        ASSERT_EQ(ImmigrationComponent::StateArriving, Machine(hall).GetState());
        nomads = Nomads(hall);
        for (ComponentEntity* visitor : nomads)
            Machine(visitor).ApplyPending();
        SetMonth(arrivalMonth);
        // Entering the decision in month 7 does not yet send the group away, so the assertion that
        // follows holds in both rounds. The next tick does it.
        ArriveAll(hall);
        ASSERT_EQ(ImmigrationComponent::StateDeciding, Machine(hall).GetState());
        if (arrivalMonth < 7)
        {
            // The month before the decision month: the group is still given time.
            SetMonth(6);
            TickFor(hall, 1.0f);
            EXPECT_EQ(ImmigrationComponent::StateDeciding, Machine(hall).GetState());
            SetMonth(7);
        }
        // Back to operating, where the town qualifies at once for the next wait.
        TickFor(hall, 1.0f);
        // The single tick passes through operating and on to waiting, so StateOperating is not
        // seen here as it is after Deny.
        EXPECT_EQ(ImmigrationComponent::StateWaiting, Machine(hall).GetState()) << arrivalMonth;
        EXPECT_EQ(0, Group(hall).GetNomadCount()) << arrivalMonth;
        for (ComponentEntity* visitor : nomads)
        {
            Machine(visitor).ApplyPending();
            EXPECT_EQ(NomadComponent::StateLeaving, Machine(visitor).GetState()) << arrivalMonth;
        }
    }
}

// Three halls in one town: one ordered removed, one destroyed outright, and one that loses nomads.
// The group must let go of its nomads in the first two cases and must count only those still in
// its list in the third.
TEST_F(ImmigrationTown, RemovingTheBuildingSendsTheGroupAwayAndLostNomadsNeverHoldAGroupUp)
{
    // Ordered removed while the group walks in.
    ComponentEntity* hall = ArrivingHall(nullptr, true);
    std::vector<ComponentEntity*> nomads = Nomads(hall);
    // A result of zero or more means the request was accepted. The controller placed before the
    // immigration component is the one that declares this state.
    ASSERT_GE(Machine(hall).RequestState(ImmigrationComponent::StateRemovalOrdered), 0);
    Machine(hall).ApplyPending();
    EXPECT_EQ(0, Group(hall).GetNomadCount());
    for (ComponentEntity* visitor : nomads)
    {
        Machine(visitor).ApplyPending();
        EXPECT_EQ(NomadComponent::StateLeaving, Machine(visitor).GetState());
        EXPECT_EQ(nullptr, NomadOf(visitor).building);
    }

    // Taken out of the world outright while waiting for the decision; the nomads were spawned this very step.
    ComponentEntity* other = Hall();
    // The calendar is still in month 1 from the first hall, so clearing the timer is all this
    // group needs to come.
    Group(other).timer = System::Time();
    TickFor(other, 1.0f);
    ASSERT_EQ(ImmigrationComponent::StateArriving, Machine(other).GetState());
    nomads = Nomads(other);
    entities->DestroyEntity(other);
    for (ComponentEntity* visitor : nomads)
    {
        EXPECT_EQ(nullptr, NomadOf(visitor).building);
        // The nomads' first state was never applied by the test, so the hall's destruction has to
        // bring them to leaving by itself, even from that point.
        EXPECT_EQ(NomadComponent::StateLeaving, Machine(visitor).GetState());
    }

    // Nomads lost on the way, or after arriving, leave the list; the rest bring the group to its decision.
    ComponentEntity* third = Hall();
    Group(third).timer = System::Time();
    TickFor(third, 1.0f);
    nomads = Nomads(third);
    ASSERT_GE(nomads.size(), 4u);
    for (ComponentEntity* visitor : nomads)
        Machine(visitor).ApplyPending();
    Arrive(nomads[0]);
    Arrive(nomads[1]);
    ASSERT_EQ(2, Group(third).arrivals);
    // One that has arrived and, next, one still on its way. Both leave the list, but only the
    // first was counted: two arrivals become one.
    entities->DestroyEntity(nomads[0]);
    entities->DestroyEntity(nomads[2]);
    EXPECT_EQ(1, Group(third).arrivals);
    EXPECT_EQ(static_cast<int32_t>(nomads.size()) - 2, Group(third).GetNomadCount());
    // All but the last of the rest come in; losing that last one brings the group to its decision.
    for (size_t i = 3; i + 1 < nomads.size(); ++i)
        Arrive(nomads[i]);
    // Shows that no change was waiting: one nomad is still out, so the hall stays in its arriving
    // state.
    Machine(third).ApplyPending();
    EXPECT_EQ(ImmigrationComponent::StateArriving, Machine(third).GetState());
    // The list now shrinks to the number of arrivals, with four nomads to one and one. Without a
    // check at this moment the group would wait for a report that can no longer come.
    entities->DestroyEntity(nomads.back());
    Machine(third).ApplyPending();
    EXPECT_EQ(ImmigrationComponent::StateDeciding, Machine(third).GetState());
    EXPECT_EQ(Group(third).GetNomadCount(), Group(third).arrivals);
}

// One nomad is taken through 60 walks. Each round lets the pause run out, reads the next pause and
// the target as the walk starts, and then ends the walk.
TEST_F(ImmigrationTown, AWaitingNomadWandersNearItsPointEveryFifteenToFortyFiveSecondsAfterItsLastWalk)
{
    ComponentEntity* hall = ArrivingHall();
    ComponentEntity* visitor = Nomads(hall)[0];
    NomadComponent& nomadState = NomadOf(visitor);
    Arrive(visitor);
    ASSERT_EQ(NomadComponent::StateWaiting, Machine(visitor).GetState());
    const int32_t point = TileOf(nomadState.gatheringPoint);
    const int32_t px = map->GetTileX(point);
    const int32_t py = map->GetTileY(point);
    float shortest = 100.0f;
    float longest = 0.0f;
    for (int32_t walk = 0; walk < 60; ++walk)
    {
        ASSERT_FALSE(nomadState.IsBusy());
        // The pause runs only while it stands; a walk starts once the pause has gone below zero.
        const float pause = nomadState.wanderTimer.AsSeconds();
        // A timer already below zero needs no waiting, and a tick of negative length would make no
        // sense.
        if (pause >= 0.0f)
        {
            TickFor(visitor, pause);
            // The pause is used up exactly, which leaves the timer at zero and not below it, so
            // the nomad still stands.
            EXPECT_FALSE(nomadState.IsBusy()) << walk;
        }
        TickFor(visitor, 0.01f);
        ASSERT_TRUE(nomadState.IsBusy()) << walk;
        // The next pause is drawn as the walk starts, so it can be read here already.
        const float next = nomadState.wanderTimer.AsSeconds();
        shortest = std::min(shortest, next);
        longest = std::max(longest, next);
        const Math::Vector3 target = WalkTarget(visitor);
        const int32_t tile = TileOf(target);
        const int32_t dx = map->GetTileX(tile) - px;
        const int32_t dy = map->GetTileY(tile) - py;
        // Sixteen tiles along each axis, reaching one further to the low side than to the high
        // one.
        EXPECT_TRUE(dx >= -8 && dx <= 7 && dy >= -8 && dy <= 7) << walk;
        // Longer than the longest pause of 45 seconds, so a timer that ran on during the walk
        // could not go unnoticed.
        TickFor(visitor, 60.0f);
        EXPECT_EQ(next, nomadState.wanderTimer.AsSeconds()) << walk;
        // Ends the walk without a tick, so the next round starts with the timer just as it was
        // read.
        nomadState.GetCharacter()->actions.AbortAll();
    }
    // Pauses lie between 15 and 45 seconds. The inner limits of 20 and 40 leave a sixth of that
    // range at either end, which 60 draws are expected to reach.
    EXPECT_GE(shortest, 15.0f);
    EXPECT_LT(shortest, 20.0f);
    EXPECT_LE(longest, 45.0f);
    EXPECT_GT(longest, 40.0f);
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored forms

TEST_F(ImmigrationTown, TheBuildingAndItsNomadsRoundTripAndDamagedRecordsLoadSoundOrNotAtAll)
{
    ComponentEntity* hall = ArrivingHall();
    ImmigrationComponent& group = Group(hall);
    // Gives the record an arrival count other than zero, to tell it from a fresh hall.
    Arrive(Nomads(hall)[0]);
    group.timer = System::Time(123.5f);
    // The nomads of the group are saved along with the hall, and loading creates new ones.
    const Bytes bytes = EntityFixture::SaveEntity(hall);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    const ImmigrationComponent& copy = Group(loaded);
    EXPECT_EQ(1, copy.arrivals);
    EXPECT_EQ(group.timer, copy.timer);
    ASSERT_EQ(group.GetNomadCount(), copy.GetNomadCount());
    for (int32_t i = 0; i < copy.GetNomadCount(); ++i)
    {
        ComponentEntity* visitor = copy.GetNomad(i);
        ASSERT_NE(nullptr, visitor);
        const NomadComponent& original = NomadOf(group.GetNomad(i));
        const NomadComponent& read = NomadOf(visitor);
        // The link back has to point at the loaded hall, not at the one that was saved.
        EXPECT_EQ(loaded, read.building);
        EXPECT_TRUE(original.spawnPosition == read.spawnPosition);
        EXPECT_TRUE(original.gatheringPoint == read.gatheringPoint);
        EXPECT_EQ(original.variant, read.variant);
        EXPECT_EQ(original.wanderTimer, read.wanderTimer);
    }
    // The loaded nomads were never entered into the world, so the test deletes them, and does so
    // before the hall, whose list is the only way to reach them.
    for (int32_t i = 0; i < copy.GetNomadCount(); ++i)
        delete copy.GetNomad(i);
    delete loaded;

    // The records below stand alone: the building without its group, a nomad without its building.
    const std::vector<ComponentEntity*> nomads = Nomads(hall);
    // Cleared directly, without sending the nomads away. They were copied just before, since one
    // of them is needed for the second record.
    group.nomads.Clear();
    const Bytes hallAlone = EntityFixture::SaveEntity(hall);
    NomadComponent& nomadState = NomadOf(nomads[1]);
    // Without this the nomad's record would refer to the hall and no longer stand alone.
    nomadState.building = nullptr;
    nomadState.wanderTimer = System::Time(7.25f);
    const Bytes nomadAlone = EntityFixture::SaveEntity(nomads[1]);
    loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(nomadAlone, loaded));
    EXPECT_EQ(nullptr, NomadOf(loaded).building);
    EXPECT_EQ(System::Time(7.25f), NomadOf(loaded).wanderTimer);
    delete loaded;
    // A variant the kind has no clothing for fails the record.
    nomadState.variant = 2;
    loaded = nullptr;
    // Saving does not object to the value, so it is the loading side that has to refuse it.
    EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(nomads[1]), loaded));
    // A failed load may leave an entity behind, and deleting a null pointer does nothing.
    delete loaded;
    nomadState.variant = 0;

    // The callback is handed the entity whether or not the record was read, so it has to delete it
    // in both cases. The component is looked up first because a damaged record may lack it.
    int32_t sound = EntityFixture::ForEachDamagedEntity(hallAlone, 10102, 200, [](ComponentEntity* copy, bool read, int32_t round) {
        const ImmigrationComponent* part = copy->GetComponent<ImmigrationComponent>();
        if (read && part != nullptr)
        {
            for (int32_t i = 0; i < part->GetNomadCount(); ++i)
                EXPECT_NE(nullptr, part->GetNomad(i)) << round;
        }
        delete copy;
    });
    // Some of the 200 copies have to load, or the checks above never ran, and some have to fail,
    // or the damage did nothing.
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
    sound = EntityFixture::ForEachDamagedEntity(nomadAlone, 10103, 200, [](ComponentEntity* copy, bool read, int32_t round) {
        const NomadComponent* part = copy->GetComponent<NomadComponent>();
        if (read && part != nullptr)
        {
            // The variant selects one of two clothings, so a record that loads with any other
            // value would index past them.
            EXPECT_TRUE(part->variant == 0 || part->variant == 1) << round;
        }
        delete copy;
    });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
}
