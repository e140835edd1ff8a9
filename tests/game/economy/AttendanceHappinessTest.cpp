// Happiness and attendance buildings on the citizen fixture's walkable map: providing and the tiles' coverage, visits
// using up goods, admitting attendees, the kind-full icon, letting everyone go, the life-cycle states and the stored
// blocks.
#include "game/citizen/CitizenFixture.h"

#include "economy/HappinessComponent.h"
#include "economy/LocationWork.h"
#include "economy/OperatingStates.h"
#include "economy/WorkManager.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "game/entity/EntityFixture.h"
#include "interface/tools/ToolDescriptions.h"
#include "Mutations.h"

#include <gtest/gtest.h>

using CitizenFixture::CitizenLife;

namespace
{
    // Shared ground for the tests below: SetUp prepares the descriptions the buildings have in
    // common, Happiness() and School() put whole buildings into the world from them, and the small
    // static helpers step and read a building. A test changes staff, goods or state first, then
    // ticks or applies, then checks the counters of town and map.
    struct ServiceBuildings : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            laborer = UseLaborers();
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Services", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Services", L"Icons"));
            ring = new RadiusDescription();
            // With a 2 x 2 footprint at 10, 10 the building fills x 10 to 11, so a radius of 2
            // reaches x 13 and leaves x 14 uncovered. The coverage checks rely on this.
            ring->radius = 2;
            Cache(ring, UniquePath(L"Services", L"Radius"));
            teacher = NewProfession();
            // School() gives its work place the same profession, so the school's staff matches
            // what the values name.
            values->SchoolProfession = Object::ExternalPtr<Profession>(teacher);
        }

        // A happiness building of the values on the tile, its footprint 2 x 2 there, with a state machine that
        // enters operating at once; with staff or goods when asked.
        ComponentEntity* Happiness(HappinessDescription* happy, int32_t x, int32_t y, bool withRadius = true)
        {
            Cache(happy, UniquePath(L"Services", L"Happiness"));
            StorageDescription* shelves = new StorageDescription();
            Cache(shelves, UniquePath(L"Services", L"Shelves"));
            // Both lists are named locals because an initializer_list does not own its elements.
            // The arrays live until the function returns, so whichever list the conditional picks
            // is still valid when Kind reads it.
            std::initializer_list<Description*> radiusParts = {footprint, machine, shelves, ring, happy,
                                                               Describe("employer", WorkPlaceComponent::TypeId())};
            std::initializer_list<Description*> bareParts = {footprint, machine, shelves, happy,
                                                             Describe("employer", WorkPlaceComponent::TypeId())};
            ComponentEntity* entity = new ComponentEntity(Kind(L"Tavern", withRadius ? radiusParts : bareParts));
            // The rect is set before AddEntity, so the building already has its place when it
            // joins the world.
            entity->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            // Carries out the pending state change here, so a test can check a new building
            // without ticking it first.
            Machine(entity).ApplyPending();
            return entity;
        }

        // Only fills in the values and does not cache them. Happiness() caches what it is given; a
        // test that uses the description by itself has to do that itself.
        static HappinessDescription* HappyValues(uint32_t kind, bool needsStaff, bool needsGoods, uint32_t flags = 0)
        {
            HappinessDescription* happy = new HappinessDescription();
            happy->kind = kind;
            happy->needsStaff = needsStaff;
            happy->needsGoods = needsGoods;
            happy->goodsFlags = flags;
            return happy;
        }

        // A school of the capacity whose use point is on the tile, operating, staffed when asked.
        ComponentEntity* School(int32_t x, int32_t y, AttendanceDescription* places, bool staffed = true)
        {
            // The caller passes the places in, so several schools can share one description and
            // with it one capacity.
            ComponentEntity* school =
                Building(L"School", x, y,
                         {machine, icons, places, Describe("employer", WorkPlaceComponent::TypeId()),
                          Describe("work", WorkComponent::TypeId())});
            school->GetComponent<WorkPlaceComponent>()->SetProfession(teacher);
            Machine(school).ApplyPending();
            // The worker joins only after the state machine has entered operating. Passing false
            // leaves the school operating with nobody employed.
            if (staffed)
                CitizenAt(x, y, 30.0f)->SetWorkplace(school);
            return school;
        }

        AttendanceDescription* Places(int32_t capacity)
        {
            AttendanceDescription* places = new AttendanceDescription();
            places->capacity = capacity;
            Cache(places, UniquePath(L"Services", L"Places"));
            return places;
        }

        // Returns a reference, so requests and ticks act on the entity's own machine and not on a
        // copy.
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        // Steps the state machine alone by 0.1. A component's own Tick is not called from here;
        // the attendance test calls that directly where it needs it.
        static void TickStates(ComponentEntity* entity) { Machine(entity).Process(System::Time(0.1f), true, true); }
        // StatusKindFull is a bit number and not a mask, hence the shift: a number of 3 would test
        // the value 8.
        static bool KindFullShown(ComponentEntity* entity)
        {
            return (entity->GetComponent<StatusIconComponent>()->GetStatusBits() &
                    (1u << AttendanceComponent::StatusKindFull)) != 0;
        }

        Profession* laborer = nullptr;
        Profession* teacher = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        RadiusDescription* ring = nullptr;
    };
}

TEST_F(ServiceBuildings, ProvidingFollowsStaffAndGoodsAndTheCoverageFollowsProviding)
{
    ComponentDescription* ale = Good(RawMaterialDescription::FlagFood);
    // Asks for both staff and goods and gets neither, so providing anyway shows that this kind
    // ignores the two demands.
    ComponentEntity* ornament = Happiness(HappyValues(HappinessDescription::TilesOnlyKind, true, true, 0xFF), 20, 20);
    // The three buildings stand 10 tiles apart. This one covers up to 13 and the ornament starts
    // at 20 - 2 = 18, so no tile is covered by two of them.
    ComponentEntity* tavern = Happiness(HappyValues(1, true, true, RawMaterialDescription::FlagFood), 10, 10);
    // Needs neither staff nor goods, which leaves the missing radius as the reason it does not
    // provide.
    ComponentEntity* bare = Happiness(HappyValues(HappinessDescription::TilesOnlyKind, false, false), 30, 30, false);
    HappinessComponent& served = *tavern->GetComponent<HappinessComponent>();

    // The ornament provides at once on counter 5 whatever its staff and goods, and is never visited; a building
    // without a radius never provides.
    EXPECT_TRUE(ornament->GetComponent<HappinessComponent>()->providing);
    EXPECT_FALSE(ornament->GetComponent<HappinessComponent>()->IsAvailable());
    EXPECT_FALSE(bare->GetComponent<HappinessComponent>()->providing);
    // The total counts providing buildings, not covered tiles. The bare building is of the same
    // kind, so 1 also shows that it was left out.
    EXPECT_EQ(1, map->GetCoverageTotal(TileMap::OtherHappinessCoverage));
    EXPECT_EQ(1, map->GetCoverage(At(21, 21), TileMap::OtherHappinessCoverage));
    EXPECT_FALSE(served.providing);

    // Staff alone is not enough; with goods it starts; a closed work place or the last unit gone stops it.
    CitizenAt(10, 10, 30.0f)->SetWorkplace(tavern);
    TickStates(tavern);
    EXPECT_FALSE(served.providing);
    StorageComponent& cellar = *tavern->GetComponent<StorageComponent>();
    cellar.AddAmount(ale, 2);
    TickStates(tavern);
    EXPECT_TRUE(served.IsAvailable());
    // The ornament and the tavern. The town counts providers only, so the bare building is missing
    // here and the count drops to 1 when the tavern stops.
    EXPECT_EQ(2, town.GetHappinessCount());
    EXPECT_EQ(1, map->GetCoverage(At(11, 11), 1));
    EXPECT_EQ(1, map->GetCoverage(At(13, 11), 1));
    EXPECT_EQ(0, map->GetCoverage(At(14, 11), 1));
    tavern->GetComponent<WorkPlaceComponent>()->SetActive(false);
    TickStates(tavern);
    EXPECT_FALSE(served.providing);
    EXPECT_EQ(1, town.GetHappinessCount());
    EXPECT_EQ(0, map->GetCoverageTotal(1));
    EXPECT_EQ(0, map->GetCoverage(At(11, 11), 1));

    // After any sequence of starts and stops the totals are the providers.
    tavern->GetComponent<WorkPlaceComponent>()->SetActive(true);
    // With the work place open and staffed again, the stock of ale is the only thing that changes
    // during the loop.
    CitizenAt(10, 10, 30.0f)->SetWorkplace(tavern);
    // The ale before the ticks of each round is 2, 1, 1 and 0: every round takes one and round 1
    // puts one back. The last round therefore covers the stopped case.
    for (int32_t round = 0; round < 4; ++round)
    {
        // Ticking twice with nothing changed in between shows that a building already counted is
        // not counted again.
        TickStates(tavern);
        TickStates(tavern);
        EXPECT_EQ(served.providing ? 1 : 0, map->GetCoverageTotal(1)) << round;
        cellar.RemoveAmount(ale, 1);
        if (round == 1)
            cellar.AddAmount(ale, 1);
    }

    // Ordering the removal stops it; the ornament leaves with the world.
    cellar.AddAmount(ale, 1);
    TickStates(tavern);
    // An assertion that ends the test, because the checks after the removal order would prove
    // nothing if the tavern had already stopped.
    ASSERT_TRUE(served.providing);
    // The request only queues the state; ApplyPending makes the change, without a tick.
    Machine(tavern).RequestState(OperatingStates::RemovalOrdered);
    Machine(tavern).ApplyPending();
    EXPECT_FALSE(served.providing);
    EXPECT_EQ(0, map->GetCoverageTotal(1));
    // Called on the component directly, with no state change before it, so leaving the world must
    // itself take back the coverage and the town's count.
    ornament->GetComponent<HappinessComponent>()->RemoveFromWorld();
    EXPECT_EQ(0, map->GetCoverageTotal(TileMap::OtherHappinessCoverage));
    EXPECT_EQ(0, town.GetHappinessCount());
}

TEST_F(ServiceBuildings, AVisitUsesOneUnreservedUnitOfTheGoods)
{
    ComponentDescription* ale = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    // Needs no staff, so the visit depends on the goods alone.
    ComponentEntity* tavern = Happiness(HappyValues(1, false, true, RawMaterialDescription::FlagFood), 10, 10);
    ComponentEntity* square = Happiness(HappyValues(2, false, false), 20, 20);
    StorageComponent& cellar = *tavern->GetComponent<StorageComponent>();
    // The logs lack the food flag and must stay at 5, even though they are the larger stock.
    cellar.AddAmount(logs, 5);
    cellar.AddAmount(ale, 2);
    // One of the two units is now spoken for, which leaves 2 - 1 = 1 for visitors.
    cellar.Reserve(ale, 1);
    // The use is compared with this starting value, so the check does not depend on what the town
    // has counted before.
    const int32_t usedBefore = town.GetClassUsed(TownManager::ClassFood);

    tavern->GetComponent<HappinessComponent>()->OnMessage(HappinessComponent::MessageVisit, nullptr, 0, 0);
    EXPECT_EQ(1, cellar.GetAmount(ale));
    EXPECT_EQ(5, cellar.GetAmount(logs));
    EXPECT_EQ(usedBefore + 1, town.GetClassUsed(TownManager::ClassFood));
    // Only the reserved unit is left: nothing.
    tavern->GetComponent<HappinessComponent>()->OnMessage(HappinessComponent::MessageVisit, nullptr, 0, 0);
    EXPECT_EQ(1, cellar.GetAmount(ale));
    // A kind without goods uses nothing.
    square->GetComponent<StorageComponent>()->AddAmount(ale, 3);
    square->GetComponent<HappinessComponent>()->OnMessage(HappinessComponent::MessageVisit, nullptr, 0, 0);
    EXPECT_EQ(3, square->GetComponent<StorageComponent>()->GetAmount(ale));
}

TEST_F(ServiceBuildings, AttendanceAdmitsShowsTheKindFullAndLetsEveryoneGo)
{
    // One place in each of two schools makes two places for the whole kind, so the third child
    // must be refused.
    AttendanceDescription* places = Places(1);
    ComponentEntity* first = School(4, 4, places);
    ComponentEntity* second = School(8, 4, places);
    AttendanceComponent& school = *first->GetComponent<AttendanceComponent>();
    AttendanceComponent& other = *second->GetComponent<AttendanceComponent>();
    EXPECT_EQ(1, school.capacity);
    EXPECT_EQ(teacher, school.GetProfession());

    // Operating: registered, the staff's LocationWork published with mask 1, the work place open.
    EXPECT_EQ(2, town.GetAttendanceCount());
    const WorkComponent* work = first->GetComponent<WorkComponent>();
    // Ends the test on null, since the next line goes through the pointer.
    ASSERT_NE(nullptr, work->GetWork());
    EXPECT_TRUE(work->GetWork()->IsA(LocationWork::TypeId()));
    EXPECT_TRUE(first->GetComponent<WorkPlaceComponent>()->IsActive());
    EXPECT_EQ(AttendanceComponent::ControlAvailable | AttendanceComponent::ControlOn, school.GetControlState(0));

    CitizenComponent* a = CitizenAt(5, 6, 3.0f);
    CitizenComponent* b = CitizenAt(6, 6, 3.0f);
    CitizenComponent* c = CitizenAt(7, 6, 3.0f);
    // Both must succeed, because later steps take attendee 0 from each school. Which child goes to
    // which school does not matter.
    ASSERT_TRUE(a->EnrolInSchool());
    ASSERT_TRUE(b->EnrolInSchool());
    EXPECT_FALSE(c->EnrolInSchool());
    EXPECT_TRUE(school.IsFull());
    EXPECT_TRUE(school.IsKindFull());
    TickStates(first);
    TickStates(second);
    EXPECT_TRUE(KindFullShown(first));
    EXPECT_TRUE(KindFullShown(second));

    // One leaving clears the icon there at once and the kind is no longer full.
    other.RemoveAttendee(other.GetAttendee(0));
    EXPECT_FALSE(KindFullShown(second));
    EXPECT_FALSE(school.IsKindFull());

    // Closing by the control lets everyone go; a student enrols in another school.
    CitizenComponent* student = school.GetAttendee(0);
    school.ToggleControl(0);
    EXPECT_EQ(AttendanceComponent::ControlAvailable, school.GetControlState(0));
    EXPECT_EQ(0, school.GetAttendeeCount());
    EXPECT_EQ(&other, student->School.Get());
    // Closed and without staff, it admits nobody.
    EXPECT_FALSE(school.CanAttend(c));

    // Losing its staff, the other school lets everyone go at its next tick.
    second->GetComponent<WorkPlaceComponent>()->GetWorker(0)->SetWorkplace(nullptr);
    // The component's own Tick, not the state machine's: this is where the missing staff is
    // noticed.
    other.Tick(System::Time(0.1f));
    EXPECT_EQ(0, other.GetAttendeeCount());
    // The first school is still closed, so this time there is no other school to take the student.
    EXPECT_EQ(nullptr, student->School.Get());

    // Ordering the removal unregisters and closes.
    school.ToggleControl(0);
    Machine(first).RequestState(OperatingStates::RemovalOrdered);
    Machine(first).ApplyPending();
    // The second school stays registered although it has lost its staff; only the removal order
    // takes a school off the town's list.
    EXPECT_EQ(1, town.GetAttendanceCount());
    EXPECT_FALSE(first->GetComponent<WorkPlaceComponent>()->IsActive());
}

TEST_F(ServiceBuildings, WithoutAUsePointNobodyAttends)
{
    // Left as constructed, with no use point added.
    InteractDescription* doorless = new InteractDescription();
    Cache(doorless, UniquePath(L"Services", L"Doorless"));
    ComponentEntity* hall = new ComponentEntity(Kind(L"Hall", {Describe("employer", WorkPlaceComponent::TypeId()),
                                                                Describe("attendance", AttendanceComponent::TypeId()),
                                                                doorless}));
    entities->AddEntity(hall, ComponentDescription::NoUpdateGroup);
    // Staffing the hall rules out missing staff as the reason for the refusal.
    CitizenAt(3, 3, 30.0f)->SetWorkplace(hall);
    EXPECT_FALSE(hall->GetComponent<AttendanceComponent>()->CanAttend(CitizenAt(3, 4, 3.0f)));
}

TEST_F(ServiceBuildings, TheDescriptionsAndBlocksRoundTripAndDamageFailsCleanly)
{
    AttendanceDescription* places = Places(7);
    // Taken while the capacity is 7 and kept, as the damage rounds at the end start from these
    // bytes.
    const Mutations::Bytes stored = NatureFixture::SaveBody(*places);
    AttendanceDescription read;
    ASSERT_TRUE(NatureFixture::LoadBody(read, stored));
    EXPECT_EQ(7, read.capacity);
    // A loaded school has its description's places, not the default.
    ComponentEntity* school = nullptr;
    // The loaded school is a second entity that is never added to the world, so the test deletes
    // it itself.
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(School(4, 4, places, false)), school));
    EXPECT_EQ(7, school->GetComponent<AttendanceComponent>()->capacity);
    delete school;
    // Changes the live description only, not the bytes stored above. A negative capacity can be
    // saved but must be refused on loading.
    places->capacity = -1;
    EXPECT_FALSE(NatureFixture::LoadBody(read, NatureFixture::SaveBody(*places)));

    HappinessDescription* happy = HappyValues(3, true, false, 0x40);
    happy->visitMargin = 9;
    Cache(happy, UniquePath(L"Services", L"Happy"));
    HappinessDescription copy;
    ASSERT_TRUE(NatureFixture::LoadBody(copy, NatureFixture::SaveBody(*happy)));
    EXPECT_EQ(3u, copy.kind);
    EXPECT_TRUE(copy.needsStaff);
    EXPECT_EQ(0x40u, copy.goodsFlags);
    EXPECT_EQ(9, copy.visitMargin);

    Mutations::Damage damage(10991);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 100; ++round)
    {
        // A fresh description each round, so a capacity left from an earlier load cannot pass for
        // this one.
        AttendanceDescription damaged;
        // Refusing a damaged copy is a valid outcome. Only a copy that loads has to prove that its
        // capacity is not negative.
        if (!NatureFixture::LoadBody(damaged, damage.Copy(stored, round)))
            continue;
        ++loaded;
        EXPECT_GE(damaged.capacity, 0) << round;
    }
    // At least one of the 100 copies must have been refused; otherwise the rounds would not have
    // exercised the failing path.
    EXPECT_LT(loaded, 100);
}
