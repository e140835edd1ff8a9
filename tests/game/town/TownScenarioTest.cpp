// Ten citizens of the shipped kind in a new game on the data the build made decide for themselves: the hungry walk to
// the storage yard and eat from it, the toolless fetch tools there, and those carrying logs bring them in, until
// nothing is left reserved.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Game time the town runs: 18,000 sub-steps.
    constexpr float RunSeconds = 300.0f;
    // Two citizens hungry past the threshold, three without tools, two carrying logs; the yard gets food for both of
    // the hungry on top of the start goods, in the room of the start's stone.
    constexpr int32_t HungryCount = 2;
    constexpr int32_t ToollessCount = 3;
    constexpr int32_t CarrierCount = 2;
    constexpr int32_t LogsCarried = 4;
    constexpr int32_t ExtraFood = 100;
    constexpr int32_t ToolUsesOfTheOthers = 10;
    constexpr float HungerOverThreshold = 4.0f;
}

TEST_F(TownScenario, TheHungryEatTheToollessFetchToolsAndTheLogsReachTheYard)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const std::vector<CitizenComponent*> citizens = Citizens();
    ASSERT_EQ(CitizenCount, static_cast<int32_t>(citizens.size()));
    const std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(static_cast<int32_t>(adults.size()), HungryCount + ToollessCount + CarrierCount);
    for (const CitizenComponent* citizen : citizens)
    {
        const CitizenAIComponent* mind = citizen->entity->GetComponent<CitizenAIComponent>();
        ASSERT_NE(nullptr, mind);
        EXPECT_EQ(citizen, mind->citizen.Get());
    }
    ASSERT_NE(nullptr, Yard());
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    ASSERT_FALSE(logs.IsNull());
    ClearFromYard(L"stone");
    EXPECT_EQ(ExtraFood, AddGoods(RawMaterialDescription::FlagFood, ExtraFood));

    std::vector<CitizenComponent*> hungry, toolless, carriers;
    for (size_t i = 0; i < adults.size(); ++i)
    {
        CitizenComponent& citizen = *adults[i];
        const int32_t at = static_cast<int32_t>(i);
        citizen.ToolUses = ToolUsesOfTheOthers;
        if (at < HungryCount)
        {
            citizen.Hunger = citizen.GetValues().HungerThreshold + HungerOverThreshold;
            hungry.push_back(&citizen);
        }
        else if (at < HungryCount + ToollessCount)
        {
            citizen.ToolUses = 0;
            toolless.push_back(&citizen);
        }
        else if (at < HungryCount + ToollessCount + CarrierCount)
        {
            citizen.AddCarried(logs.Get(), LogsCarried);
            carriers.push_back(&citizen);
        }
    }
    const int32_t foodBefore = YardUnits(RawMaterialDescription::FlagFood);
    const int32_t eatenBefore = FoodEaten();
    const int32_t toolsBefore = YardUnits(RawMaterialDescription::FlagTools);
    const int32_t logsBefore = YardUnits(RawMaterialDescription::FlagWood);

    Run(RunSeconds);

    ASSERT_EQ(CitizenCount, static_cast<int32_t>(Citizens().size()));
    const int32_t eaten = FoodEaten() - eatenBefore;
    // Each of the hungry ate until no hunger was left: at least the hunger each had.
    float hungerAtStart = 0.0f;
    for (const CitizenComponent* citizen : hungry)
        hungerAtStart += citizen->GetValues().HungerThreshold + HungerOverThreshold;
    EXPECT_GE(static_cast<float>(eaten), hungerAtStart);
    EXPECT_EQ(foodBefore - eaten, YardUnits(RawMaterialDescription::FlagFood));
    for (const CitizenComponent* citizen : hungry)
    {
        EXPECT_LT(citizen->Hunger, citizen->GetValues().HungerWarn);
        EXPECT_GT(citizen->Diet.GetCount(), 0);
    }
    for (const CitizenComponent* citizen : toolless)
        EXPECT_GE(citizen->ToolUses, 1);
    EXPECT_EQ(toolsBefore - ToollessCount, YardUnits(RawMaterialDescription::FlagTools));
    for (const CitizenComponent* citizen : carriers)
        EXPECT_EQ(0, citizen->GetCarriedAmount());
    EXPECT_EQ(logsBefore + CarrierCount * LogsCarried, YardUnits(RawMaterialDescription::FlagWood));
    EXPECT_EQ(0, ReservedUnits());
}
