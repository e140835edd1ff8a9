// The shipped orchard on the data the build made, in the town of the start families: placed, given its fruit tree
// and switched on in spring, its ground is cleared and its trees planted by its two orchard keepers, and it comes back
// the same from a save while it grows; in month 8, its trees grown and their fruit ripe, it is picked and the fruit
// carried to the storage.
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/FieldWorks.h"
#include "economy/OrchardComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/StateMachineComponent.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    constexpr const wchar_t* OrchardTownKindPath = L"Game/Building/Orchard.rsc";
    constexpr const wchar_t* OrchardTownTreePath = L"Game/Nature/FruitTree.rsc";
    constexpr int32_t OrchardTownWidth = 6;
    constexpr int32_t OrchardTownHeight = 5;
    // Its slots: every second column and row, 3 x 3.
    constexpr int32_t OrchardTownSlots = 9;
    // Game time a phase may take: 18,000 sub-steps.
    constexpr float OrchardTownPhaseSeconds = 300.0f;
    constexpr int32_t OrchardTownSpring = 3;
    constexpr int32_t OrchardTownPicking = 8;

    int32_t OrchardTownState(ComponentEntity* orchard)
    {
        return orchard->GetComponent<StateMachineComponent>()->machine.GetState();
    }

    ComponentEntity* OrchardTownFind(GameLoop& game)
    {
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->GetComponent<OrchardComponent>() != nullptr)
                return entity;
        }
        return nullptr;
    }
}

TEST_F(TownScenario, AnOrchardIsPlantedAndPickedInLateSummer)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const Object::ExternalPtr<ComponentDescription> kind = Kind(OrchardTownKindPath);
    const Object::ExternalPtr<ComponentDescription> tree = Kind(OrchardTownTreePath);
    ASSERT_FALSE(kind.IsNull());
    ASSERT_FALSE(tree.IsNull());
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(OrchardTownWidth, OrchardTownHeight, x, y));

    // The orchard dragged out, its tree chosen and switched on in spring; two adults are its orchard keepers.
    ComponentEntity* orchard = new ComponentEntity(kind.Get());
    orchard->GetComponent<MapComponent>()->SetRect(x, y, OrchardTownWidth, OrchardTownHeight, 0);
    game->entityManager->AddEntity(orchard, kind->updateGroup);
    OrchardComponent* values = orchard->GetComponent<OrchardComponent>();
    values->tree = tree;
    values->ToggleControl(OrchardComponent::ControlEnabled);
    *game->calendar = Calendar();
    game->calendar->Advance(System::Time(OrchardTownSpring * Calendar::MonthSeconds));
    WorkPlaceComponent& employer = *orchard->GetComponent<WorkPlaceComponent>();
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(employer.GetProfession(), orchard);

    // Cleared and planted, then tended.
    ASSERT_TRUE(RunUntil(OrchardTownPhaseSeconds,
                         [&] { return OrchardTownState(orchard) == OrchardComponent::StateGrowing; }))
        << OrchardTownState(orchard);
    ASSERT_EQ(OrchardTownSlots, values->slots.GetCount());
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t lost = 0;
    values->CountSlots(empty, planted, lost);
    EXPECT_EQ(OrchardTownSlots, planted);
    for (int32_t i = 0; i < values->slots.GetCount(); ++i)
    {
        EXPECT_EQ(tree.Get(), values->slots[i].treeEntity->componentDescription.Get()) << i;
        EXPECT_NE(nullptr, values->slots[i].fruit) << i;
    }
    EXPECT_NE(nullptr, dynamic_cast<TendArea*>(orchard->GetComponent<WorkComponent>()->GetWork()));

    // Saved and restored while it grows: the same slots and trees.
    std::vector<int32_t> tiles;
    for (int32_t i = 0; i < values->slots.GetCount(); ++i)
        tiles.push_back(values->slots[i].tile);
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    orchard = OrchardTownFind(*game);
    ASSERT_NE(nullptr, orchard);
    values = orchard->GetComponent<OrchardComponent>();
    EXPECT_EQ(OrchardComponent::StateGrowing, OrchardTownState(orchard));
    EXPECT_TRUE(values->enabled);
    ASSERT_NE(nullptr, values->tree.Get());
    EXPECT_NE(nullptr, values->tree->GetDescription<FruitDescription>());
    ASSERT_EQ(tiles.size(), static_cast<size_t>(values->slots.GetCount()));
    for (int32_t i = 0; i < values->slots.GetCount(); ++i)
    {
        EXPECT_EQ(tiles[static_cast<size_t>(i)], values->slots[i].tile) << i;
        EXPECT_EQ(OrchardComponent::SlotPlanted, values->slots[i].state) << i;
        EXPECT_EQ(game->tileMap->GetOccupant(values->slots[i].tile), values->slots[i].treeEntity) << i;
    }

    // Month 8, the trees grown and their fruit ripe: picked, the fruit carried away.
    for (int32_t i = 0; i < values->slots.GetCount(); ++i)
    {
        // Grown: an amount of 1 (SetGrowth counts in shares of the tree's whole life).
        values->slots[i].treeResource->amount = 1.0f;
        values->slots[i].fruit->ripeness = 1.0f;
    }
    game->calendar->Advance(System::Time((OrchardTownPicking - OrchardTownSpring) * Calendar::MonthSeconds));
    ASSERT_EQ(OrchardTownPicking, game->calendar->GetMonth());
    const Object::ExternalPtr<ComponentDescription> fruit = Good(L"fruit");
    const StorageComponent& stock = *Yard()->GetComponent<StorageComponent>();
    const int32_t fruitBefore = stock.GetAmount(fruit.Get());
    bool harvesting = false;
    ASSERT_TRUE(RunUntil(OrchardTownPhaseSeconds, [&] {
        harvesting = harvesting || OrchardTownState(orchard) == OrchardComponent::StateHarvesting;
        return harvesting && OrchardTownState(orchard) == OrchardComponent::StateGrowing &&
               stock.GetAmount(fruit.Get()) > fruitBefore;
    })) << OrchardTownState(orchard) << " " << stock.GetAmount(fruit.Get()) - fruitBefore;
    EXPECT_EQ(game->calendar->GetYear(), values->lastHarvestYear);
    for (int32_t i = 0; i < values->slots.GetCount(); ++i)
    {
        EXPECT_TRUE(values->slots[i].picked) << i;
        EXPECT_TRUE(values->slots[i].fruit->picked) << i;
    }
}
