// Carrying piles on a walkable map of the test's own: a Pickup's batch of nearby piles, its answers when nothing can
// be done, taking over and giving back, the move to the laborers' list after loading; the piles a building absorbs
// on its footprint, the switch of automatic pickup, and the goods a construction site held as gathering starts.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "economy/AbsorbResourceComponent.h"
#include "economy/AutoPickupComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ConstructionWorks.h"
#include "economy/Pickup.h"
#include "economy/WorkManager.h"
#include "entity/MapDescription.h"
#include "entity/StateMachineComponent.h"
#include "object/InternalPtr.h"

#include <gtest/gtest.h>

#include <vector>

using CitizenFixture::CitizenLife;

namespace
{
    struct PickupLife : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            laborer = UseLaborers();
            smith = NewProfession();
            logs = Pile(RawMaterialDescription::FlagWood);
            iron = Pile(RawMaterialDescription::FlagIron);
        }

        // The kind of a pile of the flags: a model, a 1 x 1 footprint that occupies its tile, the good, a work.
        ComponentDescription* Pile(uint32_t flags)
        {
            RawMaterialDescription* good = new RawMaterialDescription();
            good->flags = flags;
            Cache(good, UniquePath(L"Pickup", L"Good"));
            WorkDescription* work = new WorkDescription();
            Cache(work, UniquePath(L"Pickup", L"Work"));
            return Kind(L"Pile", {model, footprint, good, work});
        }

        ComponentEntity* Drop(ComponentDescription* kind, int32_t x, int32_t y, int32_t amount)
        {
            ComponentEntity* pile = new ComponentEntity(kind);
            pile->GetComponent<RawMaterialComponent>()->PlaceOnTile(At(x, y), 0.0f);
            pile->GetComponent<RawMaterialComponent>()->amount = amount;
            entities->AddEntity(pile, ComponentDescription::NoUpdateGroup);
            return pile;
        }

        Pickup& PickupOf(ComponentEntity* pile)
        {
            return *Object::InternalPtr<Pickup>::Cast(works.GetWork(pile->GetComponent<WorkComponent>()->workId));
        }

        // A laborer on the tile with room for the units.
        CitizenComponent* Hand(int32_t x, int32_t y, int32_t room, Profession* profession = nullptr)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->GetCarriedGoods()->SetCapacity(room);
            citizen->SetProfession(profession != nullptr ? profession : laborer, nullptr);
            return citizen;
        }

        // The piles of the Pickups at the heads of the citizen's chains, bottom to top.
        static std::vector<ComponentEntity*> Queued(CitizenComponent* citizen)
        {
            std::vector<ComponentEntity*> piles;
            const ActionStack& stack = citizen->GetCharacter()->actions;
            for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
            {
                if (const CompleteTask* head = Object::InternalPtr<CompleteTask>::Cast(stack.GetChain(slot)))
                    piles.push_back(head->target);
            }
            return piles;
        }

        Profession* laborer = nullptr;
        Profession* smith = nullptr;
        ComponentDescription* logs = nullptr;
        ComponentDescription* iron = nullptr;
    };
}

// Room 10 and piles of 4, 4 and 3 at one distance: the first two by tile index. A pile the storage does not take and
// one another citizen holds stay out of the batch; the taken Pickups name the citizen.
TEST_F(PickupLife, APickupBatchesTheNearbyOpenPilesTheStorageTakesThatFitInTheRoom)
{
    StorageAt(2, 20, RawMaterialDescription::FlagWood, 100);
    ComponentEntity* first = Drop(logs, 10, 10, 4);
    ComponentEntity* second = Drop(logs, 11, 10, 4);
    ComponentEntity* third = Drop(logs, 12, 10, 3);
    ComponentEntity* metal = Drop(iron, 10, 11, 1);
    ComponentEntity* held = Drop(logs, 9, 10, 1);
    ComponentEntity* beyond = Drop(logs, 16, 10, 1);
    CitizenComponent* other = Hand(4, 4, 10);
    PickupOf(held).state = Pickup::Taken;
    PickupOf(held).worker = other;
    CitizenComponent* citizen = Hand(8, 12, 10);

    EXPECT_EQ(Work::AssignQueued, PickupOf(first).AssignTask(citizen));
    EXPECT_EQ((std::vector<ComponentEntity*>{first, second}), Queued(citizen));
    for (ComponentEntity* pile : {first, second})
    {
        EXPECT_EQ(Pickup::Taken, PickupOf(pile).state);
        EXPECT_EQ(citizen, PickupOf(pile).worker);
    }
    for (ComponentEntity* pile : {third, metal, beyond})
        EXPECT_EQ(Pickup::Open, PickupOf(pile).state);
    EXPECT_EQ(other, PickupOf(held).worker);
    EXPECT_EQ(PickupOf(first).id, citizen->CurrentWorkId);
    // Taken: nothing more to do.
    EXPECT_EQ(Work::AssignLater, PickupOf(first).AssignTask(Hand(8, 8, 10)));

    // With room for one pile of 4 and the 3: the nearer of equal tiles first, the rest as it fits.
    CitizenComponent* small = Hand(14, 10, 7);
    EXPECT_EQ(Work::AssignQueued, PickupOf(third).AssignTask(small));
    EXPECT_EQ((std::vector<ComponentEntity*>{third, beyond}), Queued(small));
}

// Nothing to do: no storage with room, no standing tile that can be reached, no room and nothing to unload.
TEST_F(PickupLife, APickupAnswersLaterWithoutRoomAnywhereAnAccessTileOrAnythingToUnload)
{
    Picture({"", "", "", "", "", "", "", "", "", "", "..........###", "..........#.#", "..........###"});
    ComponentEntity* store = StorageAt(2, 20, RawMaterialDescription::FlagWood, 5);
    ComponentEntity* walled = Drop(logs, 11, 11, 2);
    ComponentEntity* big = Drop(logs, 5, 5, 6);
    ComponentEntity* fits = Drop(logs, 5, 25, 2);
    CitizenComponent* citizen = Hand(3, 3, 10);
    EXPECT_EQ(Work::AssignLater, PickupOf(walled).AssignTask(citizen));
    EXPECT_EQ(Work::AssignLater, PickupOf(big).AssignTask(citizen));
    EXPECT_TRUE(Queued(citizen).empty());

    // Too little room and nothing carried: unloading queues nothing, so the answer is later, not a task.
    CitizenComponent* weak = Hand(3, 3, 1);
    EXPECT_EQ(Work::AssignLater, PickupOf(fits).AssignTask(weak));
    EXPECT_TRUE(Queued(weak).empty());
    // Carrying what the store takes: the unloading trip is the task.
    weak->GetCarriedGoods()->SetCapacity(2);
    weak->AddCarried(logs, 1);
    EXPECT_EQ(Work::AssignQueued, PickupOf(fits).AssignTask(weak));
    EXPECT_EQ(Pickup::Open, PickupOf(fits).state);
    (void)store;
}

// A pickup held by a laborer is taken over by a citizen of another profession, and given back when the newcomer
// cannot take it; one of the same profession, or an open pickup, is not taken over.
TEST_F(PickupLife, TakingOverAbortsTheHolderAndGivesThePickupBackWhenTheNewcomerCannotTakeIt)
{
    StorageAt(2, 20, RawMaterialDescription::FlagWood, 100);
    ComponentEntity* pile = Drop(logs, 10, 10, 3);
    Pickup& pickup = PickupOf(pile);
    CitizenComponent* holder = Hand(8, 8, 10);
    EXPECT_FALSE(pickup.TakeOver(Hand(8, 9, 10, smith)));
    ASSERT_EQ(Work::AssignQueued, pickup.AssignTask(holder));
    EXPECT_FALSE(pickup.TakeOver(Hand(8, 9, 10)));
    EXPECT_EQ(holder, pickup.worker);

    CitizenComponent* weak = Hand(8, 9, 1, smith);
    EXPECT_FALSE(pickup.TakeOver(weak));
    EXPECT_EQ(holder, pickup.worker);
    EXPECT_EQ(Pickup::Taken, pickup.state);
    EXPECT_EQ((std::vector<ComponentEntity*>{pile}), Queued(holder));

    CitizenComponent* newcomer = Hand(9, 9, 10, smith);
    EXPECT_TRUE(pickup.TakeOver(newcomer));
    EXPECT_EQ(newcomer, pickup.worker);
    EXPECT_TRUE(Queued(holder).empty());
    EXPECT_EQ((std::vector<ComponentEntity*>{pile}), Queued(newcomer));
}

// After loading, a Pickup filed under another profession is in the laborers' list; a done one stays registered.
TEST_F(PickupLife, AfterLoadingAPickupFiledUnderAnotherProfessionIsTheLaborers)
{
    ComponentEntity* pile = Drop(logs, 10, 10, 3);
    Pickup& pickup = PickupOf(pile);
    works.ChangeProfession(pickup.id, laborer, smith);
    pickup.filedProfession = Object::ExternalPtr<Profession>(smith);
    ASSERT_TRUE(works.GetProfessionList(smith)->Find(pickup.id).IsValid());
    pickup.AfterLoad(WorkManager::BlockVersion);
    EXPECT_FALSE(works.GetProfessionList(smith)->Find(pickup.id).IsValid());
    EXPECT_TRUE(works.GetProfessionList(laborer)->Find(pickup.id).IsValid());

    CitizenComponent* citizen = Hand(8, 8, 10);
    EXPECT_FALSE(pickup.OnTaskComplete(citizen, pile, 0));
    EXPECT_EQ(Pickup::Done, pickup.state);
    EXPECT_TRUE(works.Contains(pickup.id));
    EXPECT_EQ(Work::AssignLater, pickup.AssignTask(citizen));
}

// A yard with room for 10 and two piles of 6 on its footprint takes the first in row order whole and leaves the
// second; a pile it does not accept stays, and so does one beside the footprint.
TEST_F(PickupLife, AnAbsorbingBuildingTakesWholePilesOnItsFootprintInRowOrder)
{
    StorageDescription* shelves = new StorageDescription();
    Cache(shelves, UniquePath(L"Pickup", L"Shelves"));
    MapDescription* ground = new MapDescription();
    Cache(ground, UniquePath(L"Pickup", L"Ground"));
    AbsorbResourceDescription* absorb = new AbsorbResourceDescription();
    Cache(absorb, UniquePath(L"Pickup", L"Absorb"));
    StateMachineDescription* machine = new StateMachineDescription();
    Cache(machine, UniquePath(L"Pickup", L"Machine"));
    ComponentEntity* yard = new ComponentEntity(Kind(L"Yard", {absorb, shelves, ground, machine}));
    entities->AddEntity(yard, ComponentDescription::NoUpdateGroup);
    yard->GetComponent<MapComponent>()->SetRect(10, 10, 3, 2, 0);
    StorageComponent& storage = *yard->GetComponent<StorageComponent>();
    storage.Reset(RawMaterialDescription::FlagWood, 10);

    ComponentEntity* later = Drop(logs, 10, 11, 6);
    ComponentEntity* metal = Drop(iron, 11, 10, 1);
    ComponentEntity* earlier = Drop(logs, 12, 10, 6);
    ComponentEntity* outside = Drop(logs, 13, 10, 1);
    StateMachine& states = yard->GetComponent<StateMachineComponent>()->machine;
    states.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(AbsorbResourceComponent::AbsorbingState, states.GetState());
    EXPECT_EQ(6, storage.GetAmount(logs));
    EXPECT_TRUE(earlier->IsRemoved());
    for (ComponentEntity* kept : {later, metal, outside})
        EXPECT_FALSE(kept->IsRemoved());
    states.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(6, storage.GetAmount(logs));
    EXPECT_EQ(6, later->GetComponent<RawMaterialComponent>()->amount);
}

// Automatic pickup answers 3 while on and 1 while off; switching off empties the list, ids arrive only while on.
TEST_F(PickupLife, AutomaticPickupSwitchesOffWithAnEmptyListAndRemembersOnlyWhileOn)
{
    AutoPickupDescription* values = new AutoPickupDescription();
    Cache(values, UniquePath(L"Pickup", L"Auto"));
    ComponentEntity* camp = new ComponentEntity(Kind(L"Camp", {values}));
    entities->AddEntity(camp, ComponentDescription::NoUpdateGroup);
    AutoPickupComponent& pickup = *camp->GetComponent<AutoPickupComponent>();
    EXPECT_EQ(AutoPickupComponent::ControlOn, pickup.GetControlState(0));
    EXPECT_EQ(3, pickup.GetControlState(5));
    pickup.AddWork(4);
    pickup.AddWork(4);
    EXPECT_EQ(2, pickup.GetWorkCount());
    pickup.ToggleControl(0);
    EXPECT_EQ(1, pickup.GetControlState(0));
    EXPECT_EQ(0, pickup.GetWorkCount());
    pickup.AddWork(7);
    EXPECT_EQ(0, pickup.GetWorkCount());
    pickup.ToggleControl(0);
    EXPECT_EQ(AutoPickupComponent::ControlOn, pickup.GetControlState(0));
    EXPECT_EQ(0, pickup.GetWorkCount());
    pickup.AddWork(9);
    ASSERT_EQ(1, pickup.GetWorkCount());
    EXPECT_EQ(9, pickup.GetWork(0));
}

// Goods a site held when gathering starts (absorbed while its ground was cleared) lie as piles on its footprint, one
// per good, and the gathering counts nothing as delivered that is not there.
TEST_F(PickupLife, GoodsASiteHeldAsGatheringStartsAreLaidAsPilesOnItsFootprint)
{
    StorageDescription* own = new StorageDescription();
    Cache(own, UniquePath(L"Pickup", L"Own"));
    MapDescription* ground = new MapDescription();
    Cache(ground, UniquePath(L"Pickup", L"SiteGround"));
    BuildDescription* cost = new BuildDescription();
    cost->materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(logs), 8});
    cost->steps = 2;
    Cache(cost, UniquePath(L"Pickup", L"Cost"));
    StateMachineDescription* machine = new StateMachineDescription();
    Cache(machine, UniquePath(L"Pickup", L"SiteMachine"));
    ComponentEntity* site =
        new ComponentEntity(Kind(L"Site", {cost, own, ground, Describe("work", WorkComponent::TypeId()), machine}));
    site->GetComponent<MapComponent>()->SetRect(20, 20, 2, 2, 0);
    StorageComponent& storage = *site->GetComponent<StorageComponent>();
    storage.Reset(0xffffffffu, 100);
    storage.AddAmount(logs, 3);
    storage.AddAmount(iron, 2);
    // Gathering starts as the site enters the world.
    entities->AddEntity(site, ComponentDescription::NoUpdateGroup);

    site->GetComponent<StateMachineComponent>()->machine.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(0, storage.GetEntryCount());
    const ComponentEntity* onFirst = map->GetOccupant(At(20, 20));
    const ComponentEntity* onSecond = map->GetOccupant(At(21, 20));
    ASSERT_NE(nullptr, onFirst);
    ASSERT_NE(nullptr, onSecond);
    EXPECT_EQ(logs, onFirst->componentDescription.Get());
    EXPECT_EQ(3, onFirst->GetComponent<RawMaterialComponent>()->amount);
    EXPECT_EQ(iron, onSecond->componentDescription.Get());
    EXPECT_EQ(2, onSecond->GetComponent<RawMaterialComponent>()->amount);
    const GatherRawMaterials* gathering =
        Object::InternalPtr<GatherRawMaterials>::Cast(site->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, gathering);
    EXPECT_EQ(0, gathering->delivered[0]);
}
