// The shipped workshops on the data the build made: the firewood workshop turns a log into firewood in three steps of
// 4 s, the toolmaker iron and a log into tools; each is a construction site of logs and stone with its producer last,
// employs two workers of its own profession (listed, named and drawn), has two use points before its door and two
// create points outside its footprint, names its product in its table and works with a held item whose work
// animation the citizen model has.
#include "game/town/TownScenario.h"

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

    struct Case
    {
        const wchar_t* path;
        const wchar_t* output;
        int32_t outputClass;
        std::vector<const wchar_t*> inputs;  // one unit each
        int32_t steps;
        float stepSeconds;
    };
    const Case cases[] = {
        {L"Game/Building/FirewoodWorkshop.rsc", L"firewood", TownManager::ClassFirewood, {L"logs"}, 3, 4.0f},
        {L"Game/Building/Toolmaker.rsc", L"tools", TownManager::ClassTools, {L"iron", L"logs"}, 4, 5.0f},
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

        // The product: its inputs, output and class, steps and time; no maximum, no message.
        ASSERT_EQ(1, values->products.GetCount());
        const ConsumeProduceDescription::Product& product = values->products[0];
        EXPECT_EQ(Good(c.output).Get(), product.output.Get());
        EXPECT_EQ(static_cast<uint32_t>(c.outputClass), product.outputClass);
        ASSERT_EQ(static_cast<int32_t>(c.inputs.size()), product.inputs.GetCount());
        for (int32_t i = 0; i < product.inputs.GetCount(); ++i)
        {
            EXPECT_EQ(Good(c.inputs[static_cast<size_t>(i)]).Get(), product.inputs[i].material.Get()) << i;
            EXPECT_EQ(1, product.inputs[i].amount) << i;
        }
        EXPECT_EQ(c.steps, values->stepsPerProduct);
        EXPECT_EQ(c.stepSeconds, values->stepDuration);
        EXPECT_EQ(ConsumeProduceDescription::NoMaximum, values->maximumProducts);
        EXPECT_EQ(0, values->initialChoice);
        EXPECT_EQ(0u, static_cast<uint32_t>(values->taskType));
        ASSERT_FALSE(values->productNames.IsNull());
        EXPECT_GE(values->productNames->GetIndexFromName(product.name), 0);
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
