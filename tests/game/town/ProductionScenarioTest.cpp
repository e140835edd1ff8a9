// The shipped workshops at work in a new game on the data the build made. A firewood workshop holding stone that is
// not its own has it carried out to the yard before its wood splitters fetch logs from the yard; every third step
// lays a pile of firewood on a create point, counted as produced, and the piles reach the yard. Toggled off it idles
// and its workers leave; toggled on it produces again. At the town's firewood limit it shows the stock icon. A
// toolmaker allowed two products makes both and stops for good. The game runs at speed 60, some 6,000 sub-steps in
// all.
#include "game/town/TownScenario.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    const wchar_t* const FirewoodWorkshopPath = L"Game/Building/FirewoodWorkshop.rsc";
    const wchar_t* const ToolmakerPath = L"Game/Building/Toolmaker.rsc";
    // The stone left in the firewood workshop, and the logs and iron the town's storage is given for both workshops,
    // whose workers bring as many logs as they can carry.
    constexpr int32_t ForeignStone = 5;
    constexpr int32_t TownLogs = 100;
    constexpr int32_t TownIron = 10;
    // The products the toolmaker may make in the scenario.
    constexpr int32_t ToolmakerMaximum = 2;
    constexpr int32_t WorkshopWorkers = 2;
    // The uses of the tools the workers hold.
    constexpr int32_t WorkerToolUses = 100;
    // Game seconds each phase may take at most, an update of 60 sub-steps a second: 330 s in all, though the phases
    // end long before.
    constexpr float StoneSeconds = 30.0f;
    constexpr float LogsSeconds = 30.0f;
    constexpr float ProductSeconds = 60.0f;
    constexpr float DeliverySeconds = 60.0f;
    constexpr float ToggleSeconds = 10.0f;
    constexpr float LimitSeconds = 20.0f;
    constexpr float ToolsSeconds = 50.0f;

    struct ProductionTown : TownScenario
    {
        void TearDown() override
        {
            // The shipped toolmaker's maximum, changed for the scenario, is the cached description's own again.
            if (limited != nullptr)
                limited->maximumProducts = keptMaximum;
            limited = nullptr;
            TownScenario::TearDown();
        }

        // The shipped kind's producer allowed only so many products while the scenario runs.
        void LimitProducts(ComponentEntity* workshop, int32_t maximum)
        {
            limited = workshop->GetComponent<ConsumeProduceComponent>()->GetConsumeProduceDescription();
            keptMaximum = limited->maximumProducts;
            limited->maximumProducts = maximum;
        }

        // Adults of the town hired by the workshop, tools in hand so that their steps take their own time.
        static void Hire(const std::vector<CitizenComponent*>& workers, ComponentEntity* workshop)
        {
            Profession* trade = workshop->GetComponent<WorkPlaceComponent>()->GetProfession();
            for (CitizenComponent* worker : workers)
            {
                worker->SetProfession(trade, workshop);
                worker->ToolUses = WorkerToolUses;
            }
        }

        // The piles of the good lying on the workshop's create points.
        int32_t PilesOnCreatePoints(ComponentEntity* workshop, const ComponentDescription* good) const
        {
            const InteractComponent& points = *workshop->GetComponent<InteractComponent>();
            const TileMap& map = *loop->tileMap;
            int32_t piles = 0;
            for (int32_t i = 0; i < points.GetCreatePointCount(); ++i)
            {
                const ComponentEntity* lying = map.GetOccupant(map.GetTileIndex(points.GetCreatePoint(i)));
                piles += lying != nullptr && lying->componentDescription.Get() == good ? 1 : 0;
            }
            return piles;
        }

        static int32_t State(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine.GetState();
        }
        static bool StatusShown(ComponentEntity* entity, int32_t bit)
        {
            return (entity->GetComponent<StatusIconComponent>()->GetStatusBits() & (1u << bit)) != 0;
        }

        ConsumeProduceDescription* limited = nullptr;
        int32_t keptMaximum = ConsumeProduceDescription::NoMaximum;
    };
}

TEST_F(ProductionTown, AWorkshopClearsForeignGoodsFetchesLogsAndDeliversFirewoodAndAToolmakerStopsAtItsMaximum)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TownManager& town = *game->townManager;
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* workshop = PlaceFinished(FirewoodWorkshopPath, yardAt.x + 6, yardAt.y);
    ComponentEntity* toolmaker = PlaceFinished(ToolmakerPath, yardAt.x - 6, yardAt.y);
    ASSERT_NE(nullptr, workshop);
    ASSERT_NE(nullptr, toolmaker);
    LimitProducts(toolmaker, ToolmakerMaximum);
    Run(1.0f);

    // Both produce at once: a Work each, the work places open.
    ConsumeProduceComponent& producer = *workshop->GetComponent<ConsumeProduceComponent>();
    ConsumeProduceComponent& forge = *toolmaker->GetComponent<ConsumeProduceComponent>();
    for (ComponentEntity* building : {workshop, toolmaker})
    {
        ASSERT_EQ(ResourceProduceComponent::StateProducing, State(building));
        EXPECT_NE(nullptr, building->GetComponent<WorkComponent>()->GetWork());
        EXPECT_TRUE(building->GetComponent<WorkPlaceComponent>()->IsActive());
    }
    EXPECT_EQ(ResourceProduceComponent::ControlAvailable | ResourceProduceComponent::ControlOn,
              producer.GetControlState(0));

    // Stone that is not the workshop's lies in it; the town's storage holds logs and iron (the start's stone taken
    // out of the yard to make room for them).
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> firewood = Good(L"firewood");
    StorageComponent& stock = *workshop->GetComponent<StorageComponent>();
    stock.AddAmount(stone.Get(), ForeignStone);
    ClearFromYard(L"stone");
    ASSERT_EQ(TownLogs, AddGoods(RawMaterialDescription::FlagWood, TownLogs));
    ASSERT_EQ(TownIron, AddGoods(RawMaterialDescription::FlagIron, TownIron));
    const int32_t yardStone = YardUnits(RawMaterialDescription::FlagStone);
    const int32_t yardLogs = YardUnits(RawMaterialDescription::FlagWood);
    const int32_t yardFirewood = YardUnits(RawMaterialDescription::FlagFirewood);
    const int32_t firewoodMade = UnitsProduced(TownManager::ClassFirewood);
    const int32_t toolsMade = UnitsProduced(TownManager::ClassTools);
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u * WorkshopWorkers);
    const std::vector<CitizenComponent*> splitters(adults.begin(), adults.begin() + WorkshopWorkers);
    const std::vector<CitizenComponent*> smiths(adults.begin() + WorkshopWorkers, adults.begin() + 2 * WorkshopWorkers);
    Hire(splitters, workshop);
    Hire(smiths, toolmaker);
    ASSERT_EQ(WorkshopWorkers, workshop->GetComponent<WorkPlaceComponent>()->GetWorkerCount());

    // The stone goes to the yard before any log comes in.
    bool logsBeforeStone = false;
    ASSERT_TRUE(RunUntil(StoneSeconds, [&] {
        logsBeforeStone = logsBeforeStone || (stock.GetAmount(logs.Get()) > 0 && stock.GetAmount(stone.Get()) > 0);
        return YardUnits(RawMaterialDescription::FlagStone) == yardStone + ForeignStone;
    }));
    EXPECT_FALSE(logsBeforeStone);
    EXPECT_EQ(0, stock.GetAmount(stone.Get()));

    // Logs come from the yard.
    ASSERT_TRUE(RunUntil(LogsSeconds, [&] { return stock.GetAmount(logs.Get()) > 0; }));
    EXPECT_LT(YardUnits(RawMaterialDescription::FlagWood), yardLogs);

    // Firewood on a create point, counted as produced; it reaches the yard.
    ASSERT_TRUE(RunUntil(ProductSeconds, [&] { return PilesOnCreatePoints(workshop, firewood.Get()) > 0; }));
    EXPECT_GT(UnitsProduced(TownManager::ClassFirewood), firewoodMade);
    ASSERT_TRUE(RunUntil(DeliverySeconds,
                         [&] { return YardUnits(RawMaterialDescription::FlagFirewood) > yardFirewood; }));

    // Toggled off: idle, no Work, closed, its workers gone elsewhere.
    const int32_t firstWork = workshop->GetComponent<WorkComponent>()->workId;
    producer.ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateIdle, State(workshop));
    EXPECT_EQ(nullptr, workshop->GetComponent<WorkComponent>()->GetWork());
    EXPECT_EQ(nullptr, game->workManager->GetWork(firstWork));
    EXPECT_FALSE(workshop->GetComponent<WorkPlaceComponent>()->IsActive());
    EXPECT_TRUE(StatusShown(workshop, WorkPlaceComponent::StatusClosed));
    EXPECT_EQ(ResourceProduceComponent::ControlAvailable, producer.GetControlState(0));
    Run(ToggleSeconds);
    EXPECT_EQ(0, workshop->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    for (const CitizenComponent* worker : splitters)
    {
        EXPECT_NE(workshop, worker->Workplace.Get());
        EXPECT_NE(firstWork, worker->CurrentWorkId);
    }

    // Toggled on: producing with a new Work, open; hired again, it makes more.
    producer.ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateProducing, State(workshop));
    const Work* resumed = workshop->GetComponent<WorkComponent>()->GetWork();
    ASSERT_NE(nullptr, resumed);
    EXPECT_NE(firstWork, workshop->GetComponent<WorkComponent>()->workId);
    EXPECT_TRUE(workshop->GetComponent<WorkPlaceComponent>()->IsActive());
    Hire(splitters, workshop);
    const int32_t madeBefore = producer.productsMade;
    EXPECT_TRUE(RunUntil(ProductSeconds, [&] { return producer.productsMade > madeBefore; }));

    // The town's firewood at its limit: the stock icon shows; the workshop keeps its state.
    town.SetClassLimit(TownManager::ClassFirewood, town.GetClassCount(TownManager::ClassFirewood));
    EXPECT_TRUE(RunUntil(LimitSeconds, [&] { return StatusShown(workshop, WorkPlaceComponent::StatusStockFull); }));
    EXPECT_EQ(ResourceProduceComponent::StateProducing, State(workshop));

    // The toolmaker made its two products and stopped for good: idle, no toggle brings it back.
    ASSERT_TRUE(RunUntil(ToolsSeconds, [&] { return State(toolmaker) == ResourceProduceComponent::StateIdle; }));
    EXPECT_TRUE(forge.stopped);
    EXPECT_EQ(ToolmakerMaximum, forge.productsMade);
    EXPECT_EQ(0, forge.GetControlState(0));
    forge.ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateIdle, State(toolmaker));
    Run(ToggleSeconds);
    EXPECT_EQ(toolsMade + ToolmakerMaximum, UnitsProduced(TownManager::ClassTools));
    EXPECT_EQ(nullptr, toolmaker->GetComponent<WorkComponent>()->GetWork());
}
