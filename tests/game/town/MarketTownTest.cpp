// The shipped market on the data the build made, in a new game of the River Valley: the kind is a construction site
// with its producer last, itself a market stall serving the homes around it, employing vendors of a profession of
// the town's list; placed finished beside the yard with two vendors, it is stocked from the yard, and a family that
// moves into a house beside it draws its food from the market. No storage's stock turns negative on the way. The
// town runs within 18,000 sub-steps.
#include "game/town/TownScenario.h"

#include "application/Profession.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/ResidenceComponent.h"
#include "economy/BuildComponent.h"
#include "economy/MarketComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/MarketWork.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    const wchar_t* const MarketPath = L"Game/Building/Market.rsc";
    const wchar_t* const MarketHousePath = L"Game/Building/House.rsc";
    // Game time for the vendors to stock the market, and for the family to fetch its food: 18,000 sub-steps.
    constexpr float StockingSeconds = 150.0f;
    constexpr float FetchingSeconds = 150.0f;
    constexpr int32_t MarketTownFood = 80;
    constexpr int32_t MarketTownFuel = 40;
    constexpr int32_t MarketHouseFirewood = 20;

    struct MarketTown : TownScenario
    {
        // Whether every storage of the game holds no negative amount and promises no negative one.
        bool NoStockNegative() const
        {
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                const StorageComponent* stock = loop->entityManager->GetEntity(i)->GetComponent<StorageComponent>();
                for (int32_t e = 0; stock != nullptr && e < stock->GetEntryCount(); ++e)
                {
                    if (stock->GetEntry(e).amount < 0 || stock->GetEntry(e).reserved < 0)
                        return false;
                }
            }
            return true;
        }

        // The units of food the storage holds.
        static int32_t FoodIn(const ComponentEntity* entity)
        {
            const StorageComponent& stock = *entity->GetComponent<StorageComponent>();
            int32_t units = 0;
            for (int32_t e = 0; e < stock.GetEntryCount(); ++e)
            {
                if ((StorageComponent::FlagsOf(stock.GetEntry(e).good.Get()) & RawMaterialDescription::FlagFood) != 0)
                    units += stock.GetEntry(e).amount;
            }
            return units;
        }

        // Whether the citizen's queued task picks food up from the entity.
        static bool FetchesFoodFrom(const CitizenComponent* citizen, const ComponentEntity* entity)
        {
            const ActionStack& stack = citizen->GetCharacter()->actions;
            for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
            {
                const Action* action = stack.GetChain(slot);
                if (action == nullptr || !action->IsDerivedFrom(PickupStoredRawMaterial::TypeId()))
                    continue;
                const PickupStoredRawMaterial& pickup = *static_cast<const PickupStoredRawMaterial*>(action);
                for (int32_t e = 0; pickup.storageEntity == entity && e < pickup.entries.GetCount(); ++e)
                {
                    if ((StorageComponent::FlagsOf(pickup.entries[e].good.Get()) & RawMaterialDescription::FlagFood) != 0)
                        return true;
                }
            }
            return false;
        }
    };
}

TEST_F(MarketTown, VendorsStockTheMarketFromTheYardAndAHomeBesideItDrawsItsFoodFromIt)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TownManager& town = *game->townManager;

    // The kind: a construction site with its producer last, a stall with the radius of the homes it serves, a
    // storage taking every kind it keeps, vendors of a listed profession with a name and an icon.
    const Object::ExternalPtr<ComponentDescription> kind = Kind(MarketPath);
    ASSERT_FALSE(kind.IsNull());
    ASSERT_GT(kind->descriptions.GetCount(), 0);
    const MarketDescription* values = kind->GetDescription<MarketDescription>();
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(values, kind->descriptions[kind->descriptions.GetCount() - 1].Get());
    EXPECT_NE(nullptr, kind->GetDescription<BuildDescription>());
    EXPECT_NE(nullptr, kind->GetDescription<MarketLocationDescription>());
    const RadiusDescription* reach = kind->GetDescription<RadiusDescription>();
    ASSERT_NE(nullptr, reach);
    EXPECT_GT(reach->radius, 0);
    const StorageDescription* shelves = kind->GetDescription<StorageDescription>();
    ASSERT_NE(nullptr, shelves);
    EXPECT_GT(shelves->capacity, 0);
    ASSERT_GT(values->supplyKinds.GetCount(), 0);
    for (int32_t k = 0; k < values->supplyKinds.GetCount(); ++k)
        EXPECT_EQ(values->supplyKinds[k].flagMask, shelves->acceptedMask & values->supplyKinds[k].flagMask) << k;
    const WorkPlaceDescription* employer = kind->GetDescription<WorkPlaceDescription>();
    ASSERT_NE(nullptr, employer);
    const Profession* vendor = employer->profession.Get();
    ASSERT_NE(nullptr, vendor);
    const ProfessionList& professions = *RunningGame::GetProfessions();
    bool listed = false;
    for (int32_t p = 0; p < professions.professions.GetCount(); ++p)
        listed = listed || professions.professions[p].Get() == vendor;
    EXPECT_TRUE(listed);
    ASSERT_FALSE(vendor->stringTable.IsNull());
    ASSERT_FALSE(vendor->spriteSheet.IsNull());
    EXPECT_GE(vendor->stringTable->GetIndexFromName(vendor->name), 0);
    EXPECT_GE(vendor->spriteSheet->GetSpriteIndexFromName(vendor->name), 0);

    // The market beside the yard, producing and registered as a stall; two of the town's adults its vendors.
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* market = PlaceFinished(MarketPath, yardAt.x + 6, yardAt.y);
    ASSERT_NE(nullptr, market);
    Run(1.0f);
    EXPECT_EQ(ResourceProduceComponent::StateProducing,
              market->GetComponent<StateMachineComponent>()->machine.GetState());
    ASSERT_EQ(1, town.GetMarketLocationCount());
    EXPECT_EQ(market, town.GetMarketLocation(0));
    WorkPlaceComponent& place = *market->GetComponent<WorkPlaceComponent>();
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 4u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(place.GetProfession(), market);
    ASSERT_EQ(2, place.GetWorkerCount());

    // Food and fuel in the yard, in the room of the start's stone: the vendors bring them in.
    ClearFromYard(L"stone");
    EXPECT_EQ(MarketTownFood, AddGoods(RawMaterialDescription::FlagFood, MarketTownFood));
    EXPECT_GT(AddGoods(RawMaterialDescription::FlagFuel, MarketTownFuel), 0);
    bool negative = false;
    const auto stocked = [&] {
        negative = negative || !NoStockNegative();
        return FoodIn(market) > 0;
    };
    ASSERT_TRUE(RunUntil(StockingSeconds, stocked));
    const MarketWork* work = static_cast<const MarketWork*>(market->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(work->IsDerivedFrom(MarketWork::TypeId()));

    // A family moves into a house beside the market, which covers it: its food comes from the market. The house
    // holds firewood enough for a while, so that the family's first errand is for food.
    ComponentEntity* house = PlaceFinished(MarketHousePath, yardAt.x + 6, yardAt.y + 5);
    ASSERT_NE(nullptr, house);
    Run(1.0f);
    CitizenComponent* head = nullptr;
    for (size_t i = 2; i < adults.size() && head == nullptr; ++i)
    {
        const CitizenComponent* spouse = adults[i]->Spouse.Get();
        if (adults[i]->Parent.Get() == nullptr && spouse != adults[0] && spouse != adults[1])
            head = adults[i];
    }
    ASSERT_NE(nullptr, head);
    head->SetHome(house, 0);
    if (CitizenComponent* spouse = head->Spouse.Get())
        spouse->SetHome(house, 0);
    house->GetComponent<StorageComponent>()->AddAmount(Good(L"firewood").Get(), MarketHouseFirewood);
    const ResidenceComponent& home = *house->GetComponent<ResidenceComponent>();
    ASSERT_EQ(0, home.GetFoodStock());
    bool fromMarket = false;
    const auto fetched = [&] {
        negative = negative || !NoStockNegative();
        // Whoever of the household goes for the food: the couple or a child who moved in with them.
        for (const CitizenComponent* member : Citizens())
            fromMarket = fromMarket || (member->Home.Get() == house && FetchesFoodFrom(member, market));
        return fromMarket && home.GetFoodStock() > 0;
    };
    EXPECT_TRUE(RunUntil(FetchingSeconds, fetched));
    EXPECT_TRUE(fromMarket);
    EXPECT_GT(home.GetFoodStock(), 0);
    EXPECT_FALSE(negative);
}
