// The shipped homes, and the start families living in them in a new game on the data the build made, at the coldest
// time of the year: the housing pass moves the family that lives far from its work to the free house beside it, the
// professions and the workshop keeping their counts; the families stock food and keep warm as their hearths burn a
// unit of firewood per burn time; a laborer takes three neighbouring log piles in one trip; and the goods of a house
// nobody lives in reach the yard.
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "audio/SoundEffect.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AssignmentPass.h"
#include "economy/Pickup.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "object/ExternalFactory.h"
#include "ui/SpriteSheet.h"
#include "world/environment/Environment.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
    const wchar_t* const HousePath = L"Game/Building/House.rsc";
    const wchar_t* const LonghousePath = L"Game/Building/Longhouse.rsc";
    // The warm temperature of the shipped homes.
    constexpr float HomeWarmTemperature = 48.0f;
    // Game time the town lives once the pass is done: 10,800 sub-steps.
    constexpr float LivingSeconds = 180.0f;
    // Firewood each lived-in house holds as the town lives on, so that every hearth burns from the start whatever
    // errand its family runs first.
    constexpr int32_t HouseFirewood = 3;
    constexpr int32_t StartFood = 60;
    constexpr int32_t StartFuel = 60;
    constexpr int32_t StoredClothes = 6;
    constexpr int32_t PileLogs = 2;
    constexpr float HalfMonthSeconds = Calendar::MonthSeconds / 2.0f;
    constexpr int32_t HalfMonths = 2 * Calendar::MonthCount;
    // How far below the homes' warm temperature the coldest time of the year lies at least.
    constexpr float ColdMargin = 4.0f;
    // Game time a carrier may still be on its way to the yard once the town has lived its time.
    constexpr float ClearingSeconds = 60.0f;

    ResidenceComponent& HomeOf(ComponentEntity* house) { return *house->GetComponent<ResidenceComponent>(); }
}

// The house holds one family and the longhouse two; both take food and fuel into their larders, name the building
// icons whose sprites 6 and 7 are no food and no fuel, and have the hearth loop as their emitter's sound 1, silent
// until somebody lives there.
TEST_F(TownScenario, TheShippedHomesAreResidencesWithALarderAHearthAndTheSupplyIcons)
{
    const TestLoadBit bit;
    struct Case
    {
        const wchar_t* path;
        int32_t slots;
    };
    for (const Case& c : {Case{HousePath, 1}, Case{LonghousePath, 2}})
    {
        SCOPED_TRACE(std::wstring(c.path).c_str());
        const Object::ExternalPtr<ComponentDescription> kind = Kind(c.path);
        ASSERT_FALSE(kind.IsNull());
        const ResidenceDescription* values = kind->GetDescription<ResidenceDescription>();
        ASSERT_NE(nullptr, values);
        EXPECT_EQ(c.slots, values->FamilySlots);
        EXPECT_GE(values->FamilyCapacity, 4);
        EXPECT_EQ(HomeWarmTemperature, values->WarmTemperature);
        EXPECT_GT(values->FuelBurnTime, 0.0f);
        const StorageDescription* larder = kind->GetDescription<StorageDescription>();
        ASSERT_NE(nullptr, larder);
        const uint32_t supplies = RawMaterialDescription::FlagFood | RawMaterialDescription::FlagFuel;
        EXPECT_EQ(supplies, larder->acceptedMask & supplies);
        const AmbientEmitterDescription* hearth = kind->GetDescription<AmbientEmitterDescription>();
        ASSERT_NE(nullptr, hearth);
        EXPECT_FALSE(hearth->playAtStart);
        ASSERT_GT(hearth->sounds.GetCount(), ResidenceComponent::HearthSound);
        EXPECT_FALSE(hearth->GetSound(ResidenceComponent::HearthSound).IsNull());
        const StatusIconDescription* icons = kind->GetDescription<StatusIconDescription>();
        ASSERT_NE(nullptr, icons);
        ASSERT_FALSE(icons->iconSheet.IsNull());
        EXPECT_GT(icons->iconSheet->GetSpriteCount(), ResidenceComponent::IconNoFuel);
        EXPECT_NE(nullptr, kind->GetDescription<WorkDescription>());
    }
}

TEST_F(TownScenario, FamiliesLiveWarmNearTheirWorkAndTheTownCarriesTheirGoods)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TownManager& town = *game->townManager;
    TileMap& map = *game->tileMap;
    const ProfessionList& professions = *RunningGame::GetProfessions();
    Profession* laborer = professions.laborer.Get();

    // The coldest half month the calendar comes to in a year.
    int32_t coldest = 0;
    float lowest = game->environment->GetTemperature();
    for (int32_t half = 1; half <= HalfMonths; ++half)
    {
        game->calendar->Advance(System::Time(HalfMonthSeconds));
        Run(1.0f);
        if (game->environment->GetTemperature() < lowest)
        {
            lowest = game->environment->GetTemperature();
            coldest = half;
        }
    }
    game->calendar->Advance(System::Time(HalfMonthSeconds * static_cast<float>(coldest)));
    Run(1.0f);
    ASSERT_LT(game->environment->GetTemperature(), HomeWarmTemperature - ColdMargin);

    // The homes: three houses and the longhouse beside the yard, a house far off.
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    const int32_t yx = yardAt.x;
    const int32_t yy = yardAt.y;
    ComponentEntity* first = PlaceFinished(HousePath, yx + 5, yy);
    ComponentEntity* second = PlaceFinished(HousePath, yx - 5, yy);
    ComponentEntity* third = PlaceFinished(HousePath, yx, yy - 6);
    ComponentEntity* longhouse = PlaceFinished(LonghousePath, yx, yy + 5);
    ComponentEntity* distant = PlaceFinished(HousePath, yx + 36, yy + 36);
    const std::vector<ComponentEntity*> homes = {first, second, third, longhouse, distant};
    for (ComponentEntity* house : homes)
        ASSERT_NE(nullptr, house);
    Run(1.0f);
    for (ComponentEntity* house : homes)
        EXPECT_EQ(2, house->GetComponent<StateMachineComponent>()->machine.GetState());
    EXPECT_EQ(5, town.GetResidenceCount());

    // The families: each adult without a parent with its spouse and their children, in the next slot (wherever they
    // found homes of their own meanwhile).
    for (CitizenComponent* citizen : Citizens())
        citizen->SetHome(nullptr, -1);
    std::vector<std::pair<ComponentEntity*, int32_t>> slots = {{first, 0}, {second, 0}, {third, 0}, {longhouse, 1}};
    std::vector<CitizenComponent*> heads;
    size_t next = 0;
    for (CitizenComponent* citizen : Citizens())
    {
        if (citizen->Parent.Get() != nullptr || citizen->Home.Get() != nullptr || next == slots.size())
            continue;
        citizen->SetHome(slots[next].first, slots[next].second);
        if (CitizenComponent* spouse = citizen->Spouse.Get())
            spouse->SetHome(slots[next].first, slots[next].second);
        heads.push_back(citizen);
        ++next;
    }
    ASSERT_EQ(slots.size(), heads.size());
    EXPECT_EQ(1, HomeOf(longhouse).GetOccupiedSlots());

    // The first house's family works at a workshop beside the distant house: the shipped list's one trade beside
    // the laborers' is the builders'.
    Profession* trade = professions.builder.Get();
    ASSERT_NE(nullptr, trade);
    ASSERT_NE(laborer, trade);
    const MapComponent& distantAt = *distant->GetComponent<MapComponent>();
    const int32_t shopTile = distantAt.x + 4 + map.GetSize() * distantAt.y;
    WorkPlaceDescription* employs = new WorkPlaceDescription();
    employs->profession = Object::ExternalPtr<Profession>(trade);
    InteractDescription* door = new InteractDescription();
    door->usePoints.Add(InteractPoint{map.GetTileCentre(shopTile), Math::Vector3(0.0f, 1.0f, 0.0f)});
    ComponentDescription* shopKind = new ComponentDescription();
    shopKind->descriptions.Add(Object::ExternalPtr<Description>(employs));
    shopKind->descriptions.Add(Object::ExternalPtr<Description>(door));
    ComponentEntity* shop = new ComponentEntity(shopKind);
    game->entityManager->AddEntity(shop, ComponentDescription::NoUpdateGroup);
    town.AddWorkplace(shop, trade);
    std::vector<CitizenComponent*> family;
    for (int32_t i = 0; i < HomeOf(first).GetMemberCount(0); ++i)
        family.push_back(HomeOf(first).GetMember(0, i));
    for (CitizenComponent* member : family)
    {
        if (member->IsAdult())
            member->SetProfession(trade, shop);
    }
    const int32_t shopWorkers = shop->GetComponent<WorkPlaceComponent>()->GetWorkerCount();
    ASSERT_GT(shopWorkers, 0);
    std::map<const Profession*, int32_t> before;
    for (CitizenComponent* adult : Adults())
        before[adult->Profession.Get()] += 1;

    // The first pass: the timer at 300 s, the pairs queried update by update, the family moves whole.
    town.Update(System::Time(TownManager::PassPeriod) - town.GetHousingTimer());
    for (int32_t update = 0; update < 40 && HomeOf(distant).GetResidentCount() == 0; ++update)
        Run(1.0f);
    for (CitizenComponent* member : family)
        EXPECT_EQ(distant, member->Home.Get());
    EXPECT_EQ(shopWorkers, shop->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    std::map<const Profession*, int32_t> after;
    for (CitizenComponent* adult : Adults())
        after[adult->Profession.Get()] += 1;
    EXPECT_EQ(before, after);

    // No family lives in the longhouse any longer (one that stayed moves to the free house), and goods lie in its
    // larder.
    for (int32_t slot = 0; slot < HomeOf(longhouse).GetFamilySlots(); ++slot)
    {
        while (HomeOf(longhouse).GetMemberCount(slot) > 0)
        {
            ComponentEntity* free = HomeOf(first).GetResidentCount() == 0 ? first : third;
            HomeOf(longhouse).GetMember(slot, 0)->SetHome(free, 0);
        }
    }
    const Object::ExternalPtr<ComponentDescription> clothes = Good(L"clothes");
    StorageComponent& larder = *longhouse->GetComponent<StorageComponent>();
    const StorageComponent& yard = *Yard()->GetComponent<StorageComponent>();
    const int32_t yardClothes = yard.GetAmount(clothes.Get());
    larder.AddAmount(clothes.Get(), StoredClothes);

    // The town lives on in the cold with food and fuel in the yard and a little firewood in each lived-in house;
    // three log piles lie side by side near the yard.
    EXPECT_EQ(StartFood, AddGoods(RawMaterialDescription::FlagFood, StartFood));
    EXPECT_GT(AddGoods(RawMaterialDescription::FlagFuel, StartFuel), 0);
    const Object::ExternalPtr<ComponentDescription> firewood = Good(L"firewood");
    std::vector<ComponentEntity*> lived;
    for (ComponentEntity* house : homes)
    {
        if (HomeOf(house).GetResidentCount() == 0)
            continue;
        lived.push_back(house);
        house->GetComponent<StorageComponent>()->AddAmount(firewood.Get(), HouseFirewood);
    }
    ASSERT_GE(lived.size(), 3u);
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    std::vector<ComponentEntity*> piles;
    for (int32_t x = yx + 2; x < map.GetSize() - 2 && piles.size() < 3; ++x)
    {
        const int32_t tile = x + map.GetSize() * (yy + 8);
        if (map.IsWalkable(tile) && map.GetEntityAt(tile) == nullptr)
            piles.push_back(RawMaterialComponent::LayPile(logs.Get(), tile, PileLogs, game->entityManager));
        else
            piles.clear();
    }
    ASSERT_EQ(3u, piles.size());
    std::vector<int32_t> pickupIds;
    for (ComponentEntity* pile : piles)
        pickupIds.push_back(pile->GetComponent<WorkComponent>()->workId);
    const int32_t yardLogs = YardUnits(RawMaterialDescription::FlagWood);

    // Each hearth's burns: the fuel timer rising is a unit burnt.
    std::map<ComponentEntity*, int32_t> burns;
    std::map<ComponentEntity*, float> firstBurn;
    std::map<ComponentEntity*, System::Time> lastTimer;
    CitizenComponent* carrier = nullptr;
    bool oneTrip = false;
    const int32_t updates = static_cast<int32_t>(LivingSeconds);
    for (int32_t update = 0; update < updates; ++update)
    {
        Run(1.0f);
        for (ComponentEntity* house : homes)
        {
            const System::Time timer = HomeOf(house).FuelTimer;
            if (lastTimer.count(house) != 0 && timer > lastTimer[house])
            {
                if (burns[house]++ == 0)
                    firstBurn[house] = static_cast<float>(update);
            }
            lastTimer[house] = timer;
        }
        // The first citizen to take one of the piles takes all three at once.
        for (int32_t id : pickupIds)
        {
            const Pickup* pickup = Object::InternalPtr<Pickup>::Cast(game->workManager->GetWork(id));
            if (carrier == nullptr && pickup != nullptr && pickup->worker != nullptr)
            {
                carrier = pickup->worker;
                oneTrip = true;
                for (int32_t other : pickupIds)
                {
                    const Pickup* taken = Object::InternalPtr<Pickup>::Cast(game->workManager->GetWork(other));
                    oneTrip = oneTrip && taken != nullptr && taken->worker == carrier;
                }
            }
        }
    }

    ASSERT_NE(nullptr, carrier);
    EXPECT_TRUE(oneTrip);
    EXPECT_EQ(yardLogs + 3 * PileLogs, YardUnits(RawMaterialDescription::FlagWood));

    // The families stocked food; each hearth burnt one unit per burn time while it had fuel; nobody is cold.
    int32_t food = 0;
    for (ComponentEntity* house : lived)
    {
        const ResidenceComponent& home = HomeOf(house);
        food += home.GetFoodStock();
        ASSERT_GT(burns[house], 0);
        // The burns after the first fit in the time since it; with fuel left, none was missed.
        const float since = LivingSeconds - firstBurn[house];
        EXPECT_LE(burns[house] - 1, static_cast<int32_t>(since / home.FuelBurnTime) + 1);
        if (home.GetFuelStock() > 0)
        {
            EXPECT_GE(burns[house] - 1, static_cast<int32_t>(since / home.FuelBurnTime) - 1);
            EXPECT_TRUE(home.IsWarm());
        }
    }
    EXPECT_GT(food, 0);
    const CitizenDescription& citizenValues = Citizens().front()->GetValues();
    for (const CitizenComponent* citizen : Citizens())
        EXPECT_LT(citizen->Cold, citizenValues.ColdThreshold);

    // The goods put in the longhouse's larder are in the yard (a carrier on the way finishing its trip).
    for (int32_t update = 0; update < static_cast<int32_t>(ClearingSeconds) &&
                             yard.GetAmount(clothes.Get()) < yardClothes + StoredClothes;
         ++update)
        Run(1.0f);
    EXPECT_TRUE(larder.IsEmpty());
    EXPECT_EQ(yardClothes + StoredClothes, yard.GetAmount(clothes.Get()));
    EXPECT_EQ(nullptr, longhouse->GetComponent<WorkComponent>()->GetWork());
}

// A home's larder holds the food its family wants: a fuel errand to the shipped house fetches no more firewood than
// leaves room for that food, however much the carrier could take and the yard holds, and the family's food errands
// then fill the larder.
TEST_F(TownScenario, AFuelErrandLeavesTheLarderRoomForTheFamilysFood)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* house = PlaceFinished(HousePath, yardAt.x + 5, yardAt.y);
    ASSERT_NE(nullptr, house);
    Run(1.0f);
    CitizenComponent* head = nullptr;
    for (CitizenComponent* adult : Adults())
    {
        if (head == nullptr && adult->Spouse.Get() != nullptr && !adult->IsCarrying())
            head = adult;
    }
    ASSERT_NE(nullptr, head);
    head->SetHome(house, 0);
    head->Spouse.Get()->SetHome(house, 0);
    AddGoods(RawMaterialDescription::FlagFuel, 100);
    AddGoods(RawMaterialDescription::FlagFood, 100);
    const StorageComponent& larder = *house->GetComponent<StorageComponent>();
    ASSERT_TRUE(larder.IsEmpty());
    const int32_t wanted = head->GetFoodWanted();
    ASSERT_GT(wanted, 0);

    CitizenAIComponent& mind = *head->entity->GetComponent<CitizenAIComponent>();
    mind.cooldowns[TaskStockHomeFuel] = System::Time();
    ASSERT_TRUE(mind.StartTask(TaskStockHomeFuel));
    int32_t fetched = 0;
    const ActionStack& stack = head->GetCharacter()->actions;
    for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
    {
        const Action* action = stack.GetChain(slot);
        if (action == nullptr || !action->IsDerivedFrom(PickupStoredRawMaterial::TypeId()))
            continue;
        const Collection::Array<GoodAmount>& entries = static_cast<const PickupStoredRawMaterial*>(action)->entries;
        for (int32_t e = 0; e < entries.GetCount(); ++e)
            fetched += entries[e].amount;
    }
    EXPECT_GT(fetched, 0);
    EXPECT_LE(fetched, larder.GetCapacity() - wanted);
    EXPECT_TRUE(RunUntil(240.0f, [&] { return head->HasEnoughFood() && head->HasEnoughFuel(); }));
}
