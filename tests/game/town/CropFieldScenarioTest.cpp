// The shipped crop field on the data the build made, in the town of the start families: placed, given its crop and
// switched on at the start of the year, it is cleared, sown and tended by its two farmers, and comes back the same
// from a save while it grows; ripe and in autumn it is reaped, its piles lying only on the tiles that yield, carried to the storage, and its ground cleared again.
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/CropFieldComponent.h"
#include "economy/FieldWorks.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/StateMachineComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
    constexpr const wchar_t* ScenarioFieldPath = L"Game/Building/CropField.rsc";
    constexpr const wchar_t* ScenarioCropPath = L"Game/Nature/Crop.rsc";
    constexpr int32_t ScenarioFieldWidth = 6;
    constexpr int32_t ScenarioFieldHeight = 5;
    // Game time a phase may take: 18,000 sub-steps.
    constexpr float ScenarioPhaseSeconds = 300.0f;

    int32_t ScenarioFieldState(ComponentEntity* field)
    {
        return field->GetComponent<StateMachineComponent>()->machine.GetState();
    }
}

TEST_F(TownScenario, ACropFieldIsSownTendedReapedAndClearedInItsSeasons)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    // The start's stone leaves the yard, so that the wheat reaped (and whatever clearing brings) finds room there.
    ClearFromYard(L"stone");
    const Object::ExternalPtr<ComponentDescription> kind = Kind(ScenarioFieldPath);
    const Object::ExternalPtr<ComponentDescription> crop = Kind(ScenarioCropPath);
    ASSERT_FALSE(kind.IsNull());
    ASSERT_FALSE(crop.IsNull());
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(ScenarioFieldWidth, ScenarioFieldHeight, x, y));

    // The field dragged out, its crop chosen and switched on at the year's start; two adults are its farmers.
    ComponentEntity* field = new ComponentEntity(kind.Get());
    field->GetComponent<MapComponent>()->SetRect(x, y, ScenarioFieldWidth, ScenarioFieldHeight, 0);
    game->entityManager->AddEntity(field, kind->updateGroup);
    CropFieldComponent* values = field->GetComponent<CropFieldComponent>();
    values->crop = crop;
    values->ToggleControl(CropFieldComponent::ControlEnabled);
    *game->calendar = Calendar();
    WorkPlaceComponent& employer = *field->GetComponent<WorkPlaceComponent>();
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(employer.GetProfession(), field);

    auto runUntil = [this](const std::function<bool()>& done) {
        for (float seconds = 0.0f; seconds < ScenarioPhaseSeconds; seconds += 1.0f)
        {
            if (done())
                return true;
            Run(1.0f);
        }
        return done();
    };

    // Cleared, sown in spring and then tended.
    ASSERT_TRUE(runUntil([&] { return ScenarioFieldState(field) == CropFieldComponent::StateGrowing; }))
        << ScenarioFieldState(field);
    ASSERT_EQ(ScenarioFieldWidth * ScenarioFieldHeight, values->tiles.GetCount());
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    values->CountTiles(empty, planted, done);
    EXPECT_GT(planted, 0);
    EXPECT_NE(nullptr, dynamic_cast<TendArea*>(field->GetComponent<WorkComponent>()->GetWork()));

    // Saved and restored while it grows: the same records and crops, growing on with its tending.
    std::vector<int32_t> states;
    std::vector<bool> flags;
    for (int32_t i = 0; i < values->tiles.GetCount(); ++i)
    {
        states.push_back(values->tiles[i].state);
        flags.push_back(values->tiles[i].yields);
    }
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    field = nullptr;
    for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = game->entityManager->GetEntity(i);
        if (entity->GetComponent<CropFieldComponent>() != nullptr)
            field = entity;
    }
    ASSERT_NE(nullptr, field);
    values = field->GetComponent<CropFieldComponent>();
    EXPECT_EQ(CropFieldComponent::StateGrowing, ScenarioFieldState(field));
    ASSERT_NE(nullptr, values->crop.Get());
    EXPECT_NE(nullptr, values->crop->GetDescription<NaturalResourceDescription>());
    EXPECT_TRUE(values->enabled);
    EXPECT_NE(nullptr, dynamic_cast<TendArea*>(field->GetComponent<WorkComponent>()->GetWork()));
    ASSERT_EQ(states.size(), static_cast<size_t>(values->tiles.GetCount()));
    for (int32_t i = 0; i < values->tiles.GetCount(); ++i)
    {
        EXPECT_EQ(states[static_cast<size_t>(i)], values->tiles[i].state) << i;
        EXPECT_EQ(flags[static_cast<size_t>(i)], values->tiles[i].yields) << i;
        if (values->tiles[i].state == CropFieldComponent::TilePlanted)
        {
            EXPECT_EQ(game->tileMap->GetOccupant(values->tiles[i].tile), values->tiles[i].cropEntity) << i;
        }
    }

    // Ripe in autumn: reaped, the piles only on the tiles that yield, carried away; the ground cleared again.
    for (int32_t i = 0; i < values->tiles.GetCount(); ++i)
    {
        if (ComponentEntity* grown = values->tiles[i].cropEntity)
            grown->GetComponent<GrowthComponent>()->SetGrowth(1.0f);
    }
    game->calendar->Advance(System::Time(9.0f * Calendar::MonthSeconds));
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    const StorageComponent& stock = *Yard()->GetComponent<StorageComponent>();
    const int32_t wheatBefore = stock.GetAmount(wheat.Get());
    const TileMap& map = *game->tileMap;
    bool pileOffFlag = false;
    bool pileSeen = false;
    int32_t wheatMost = wheatBefore;
    ASSERT_TRUE(runUntil([&] {
        wheatMost = std::max(wheatMost, stock.GetAmount(wheat.Get()));
        for (int32_t i = 0; i < values->tiles.GetCount(); ++i)
        {
            const ComponentEntity* occupant = map.GetOccupant(values->tiles[i].tile);
            if (occupant == nullptr || occupant->GetComponent<RawMaterialComponent>() == nullptr)
                continue;
            pileSeen = true;
            pileOffFlag = pileOffFlag || !values->tiles[i].yields;
        }
        return ScenarioFieldState(field) == CropFieldComponent::InitialState;
    })) << ScenarioFieldState(field);
    EXPECT_TRUE(pileSeen);
    EXPECT_FALSE(pileOffFlag);
    // The reaped wheat reaches the yard: the carriers may still be on their way when the field is cleared, and the
    // town eats from the yard meanwhile, so its most is what is looked at.
    EXPECT_TRUE(runUntil([&] {
        wheatMost = std::max(wheatMost, stock.GetAmount(wheat.Get()));
        return wheatMost > wheatBefore;
    })) << "the yard held " << wheatBefore << " wheat before the harvest and never more";
}
