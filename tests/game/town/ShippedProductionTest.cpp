// The shipped workshops on the data the build made: the firewood workshop turns a log into firewood in three steps of
// 4 s, the toolmaker iron and a log into tools, the tailor a hide into clothes or two into warm clothes; each is a
// construction site of logs and stone with its producer last, employs two workers of its own profession (listed,
// named and drawn), has two use points before its door and two create points outside its footprint, names its
// products in its table and works with a held item whose work animation the citizen model has. In a running town the
// tailor's workers fetch the yard's hides and lay down clothes.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "graphics/AnimationGroup.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST_F(TownScenario, TheShippedWorkshopsMakeFirewoodAndToolsFromTheTownsGoods)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const ProfessionList& professions = *RunningGame::GetProfessions();
    const Object::ExternalPtr<ComponentDescription> citizenKind = Kind(L"Game/Citizen/Citizen.rsc");
    ASSERT_FALSE(citizenKind.IsNull());
    const ModelDescription* citizenModel = citizenKind->GetDescription<ModelDescription>();
    ASSERT_NE(nullptr, citizenModel);
    ASSERT_GT(citizenModel->modelSets.GetCount(), 0);
    ASSERT_FALSE(citizenModel->modelSets[0].animationGroup.IsNull());
    const int32_t citizenAnimations = citizenModel->modelSets[0].animationGroup->GetAnimationCount();

    struct Product
    {
        const wchar_t* output;
        int32_t outputClass;
        std::vector<std::pair<const wchar_t*, int32_t>> inputs;  // each good with its units
    };
    struct Case
    {
        const wchar_t* path;
        std::vector<Product> products;
        int32_t steps;
        float stepSeconds;
    };
    const Case cases[] = {
        {L"Game/Building/FirewoodWorkshop.rsc", {{L"firewood", TownManager::ClassFirewood, {{L"logs", 1}}}}, 3, 4.0f},
        {L"Game/Building/Toolmaker.rsc", {{L"tools", TownManager::ClassTools, {{L"iron", 1}, {L"logs", 1}}}}, 4, 5.0f},
        {L"Game/Building/Tailor.rsc",
         {{L"clothes", TownManager::ClassClothes, {{L"hides", 1}}},
          {L"warmClothes", TownManager::ClassClothes, {{L"hides", 2}}}},
         3,
         5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.path).c_str());
        const Object::ExternalPtr<ComponentDescription> kind = Kind(c.path);
        ASSERT_FALSE(kind.IsNull());
        ASSERT_GT(kind->descriptions.GetCount(), 0);

        // A construction site of logs and stone, the clearing first and the producer the last controller.
        EXPECT_NE(nullptr, Object::ExternalPtr<ClearAreaDescription>::Cast(kind->descriptions[0].Get()));
        const BuildDescription* cost = kind->GetDescription<BuildDescription>();
        ASSERT_NE(nullptr, cost);
        EXPECT_GT(cost->steps, 0);
        uint32_t costFlags = 0;
        for (int32_t k = 0; k < cost->materials.GetCount(); ++k)
            costFlags |= StorageComponent::FlagsOf(cost->materials[k].material.Get());
        EXPECT_EQ(RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone, costFlags);
        EXPECT_NE(nullptr, kind->GetDescription<DestroyDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<StatusIconDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<StateMachineDescription>());
        const ConsumeProduceDescription* values = kind->GetDescription<ConsumeProduceDescription>();
        ASSERT_NE(nullptr, values);
        EXPECT_EQ(values, kind->descriptions[kind->descriptions.GetCount() - 1].Get());

        // The products: their inputs, outputs and classes, named in the table; steps and time; no maximum, no message.
        ASSERT_EQ(static_cast<int32_t>(c.products.size()), values->products.GetCount());
        ASSERT_FALSE(values->productNames.IsNull());
        for (int32_t p = 0; p < values->products.GetCount(); ++p)
        {
            const Product& wanted = c.products[static_cast<size_t>(p)];
            const ConsumeProduceDescription::Product& product = values->products[p];
            EXPECT_EQ(Good(wanted.output).Get(), product.output.Get()) << p;
            EXPECT_EQ(static_cast<uint32_t>(wanted.outputClass), product.outputClass) << p;
            EXPECT_GE(values->productNames->GetIndexFromName(product.name), 0) << p;
            ASSERT_EQ(static_cast<int32_t>(wanted.inputs.size()), product.inputs.GetCount()) << p;
            for (int32_t i = 0; i < product.inputs.GetCount(); ++i)
            {
                const auto& [good, units] = wanted.inputs[static_cast<size_t>(i)];
                EXPECT_EQ(Good(good).Get(), product.inputs[i].material.Get()) << p << " " << i;
                EXPECT_EQ(units, product.inputs[i].amount) << p << " " << i;
            }
        }
        const ConsumeProduceDescription::Product& product = values->products[0];
        EXPECT_EQ(c.steps, values->stepsPerProduct);
        EXPECT_EQ(c.stepSeconds, values->stepDuration);
        EXPECT_EQ(ConsumeProduceDescription::NoMaximum, values->maximumProducts);
        EXPECT_EQ(0, values->initialChoice);
        EXPECT_EQ(0u, static_cast<uint32_t>(values->taskType));
        // A held item whose work animation the citizens have.
        EXPECT_LE(values->workAnimation, 10u);
        EXPECT_LT(CitizenComponent::HeldItemWorkAnimation(static_cast<int32_t>(values->workAnimation)),
                  citizenAnimations);

        // Two workers of a profession of the town's list, with its name and icon.
        const WorkDescription* work = kind->GetDescription<WorkDescription>();
        ASSERT_NE(nullptr, work);
        EXPECT_EQ(2, work->defaultWorkers);
        const WorkPlaceDescription* employer = kind->GetDescription<WorkPlaceDescription>();
        ASSERT_NE(nullptr, employer);
        const Profession* trade = employer->profession.Get();
        ASSERT_NE(nullptr, trade);
        bool listed = false;
        for (int32_t p = 0; p < professions.professions.GetCount(); ++p)
            listed = listed || professions.professions[p].Get() == trade;
        EXPECT_TRUE(listed);
        EXPECT_FALSE(trade->worksWithoutWorkplace);
        ASSERT_FALSE(trade->stringTable.IsNull());
        ASSERT_FALSE(trade->spriteSheet.IsNull());
        EXPECT_GE(trade->stringTable->GetIndexFromName(trade->name), 0);
        EXPECT_GE(trade->spriteSheet->GetSpriteIndexFromName(trade->name), 0);

        // The inputs are kept in its storage; the points lie outside its footprint, a use point for each
        // worker.
        const StorageDescription* storage = kind->GetDescription<StorageDescription>();
        ASSERT_NE(nullptr, storage);
        for (int32_t i = 0; i < product.inputs.GetCount(); ++i)
            EXPECT_NE(0u, storage->acceptedMask & StorageComponent::FlagsOf(product.inputs[i].material.Get())) << i;
        // A worker brings as much of an input as it carries: one load of each fits, lest one input crowd out another.
        EXPECT_GE(storage->capacity, product.inputs.GetCount() * trade->carryCapacity);
        const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
        ASSERT_NE(nullptr, placed);
        const InteractDescription* points = kind->GetDescription<InteractDescription>();
        ASSERT_NE(nullptr, points);
        EXPECT_EQ(work->defaultWorkers, points->GetPoints(InteractDescription::UsePoint).GetCount());
        EXPECT_EQ(2, points->GetPoints(InteractDescription::CreatePoint).GetCount());
        EXPECT_GE(points->GetPoints(InteractDescription::BuildPoint).GetCount(), 2);
        for (const int32_t pointKind : {InteractDescription::UsePoint, InteractDescription::CreatePoint})
        {
            const Collection::Array<InteractPoint>& list = points->GetPoints(pointKind);
            for (int32_t i = 0; i < list.GetCount(); ++i)
            {
                const float x = list[i].position.X().AsFloat();
                const float y = list[i].position.Y().AsFloat();
                EXPECT_TRUE(std::fabs(x) > 0.5f * static_cast<float>(placed->width) ||
                            std::fabs(y) > 0.5f * static_cast<float>(placed->height))
                    << pointKind << " " << i;
            }
        }
    }
}

// The tailor in a running town: standing finished with its two tailors hired, it fetches the hides the yard holds and
// lays down clothes, which reach the town's produced clothes.
TEST_F(TownScenario, TheTailorSewsTheYardsHidesIntoClothes)
{
    X64_ONLY(X64Only::SameGame);
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TownManager& town = *game->townManager;
    constexpr int32_t Hides = 20;
    constexpr float SewingSeconds = 240.0f;
    const Object::ExternalPtr<ComponentDescription> hides = Good(L"hides");
    ASSERT_FALSE(hides.IsNull());
    ASSERT_NE(nullptr, Yard());
    Yard()->GetComponent<StorageComponent>()->AddAmount(hides.Get(), Hides);
    ASSERT_EQ(Hides, YardUnits(RawMaterialDescription::FlagTextile));
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* tailor = PlaceFinished(L"Game/Building/Tailor.rsc", yardAt.x + 6, yardAt.y);
    ASSERT_NE(nullptr, tailor);
    Profession* trade = tailor->GetComponent<WorkPlaceComponent>()->GetOwnProfession();
    ASSERT_NE(nullptr, trade);
    ASSERT_TRUE(RunUntil(60.0f, [&] { return town.CountWorkplaces(trade) > 0; })) << "the tailor operates";
    ASSERT_NE(nullptr, town.AddWorker(trade));
    ASSERT_NE(nullptr, town.AddWorker(trade));
    const int32_t made = UnitsProduced(TownManager::ClassClothes);
    EXPECT_TRUE(RunUntil(SewingSeconds, [&] { return UnitsProduced(TownManager::ClassClothes) > made; }))
        << "clothes sewn";
    EXPECT_LT(YardUnits(RawMaterialDescription::FlagTextile), Hides) << "from the yard's hides";
}
