// The shipped quarry and mine on the data the build made. Both kinds load as producers of their own profession (listed,
// named and drawn) with a tracker; the quarry names its pit, its decal and its message, the mine its marker; the
// shipped workshops keep trackers too. In the town of the start families a quarry placed finished digs its pit to the
// start depth, and as its quarry workers make stone the ground under its footprint falls towards the final depth;
// the stone is counted as produced in the town and in the quarry's tracker. The game runs at speed 60, within about
// 20,000 sub-steps.
#include "game/town/TownScenario.h"
#include "X64Only.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/QuarryComponent.h"
#include "economy/TownManager.h"
#include "economy/TrackerComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    constexpr const wchar_t* ShippedQuarryPath = L"Game/Building/Quarry.rsc";
    constexpr const wchar_t* ShippedMinePath = L"Game/Building/Mine.rsc";
    // The products the quarry may make in the scenario, so that its pit reaches the final depth; half of them make
    // the depth halfway.
    constexpr int32_t QuarryScenarioMaximum = 4;
    constexpr int32_t QuarryWorkers = 2;
    constexpr int32_t QuarryWorkerToolUses = 100;
    // Game time each phase may take: 150 s, 9,000 sub-steps each.
    constexpr float QuarryPhaseSeconds = 150.0f;
    // A terrain height holds 1/256 of a unit.
    constexpr float QuarryHeightStep = 1.0f / 256.0f;

    struct QuarryTown : TownScenario
    {
        void TearDown() override
        {
            // The shipped quarry's maximum, changed for the scenario, is the cached description's own again.
            if (limited != nullptr)
                limited->maximumProducts = keptMaximum;
            limited = nullptr;
            TownScenario::TearDown();
        }

        // The ground at the quarry's middle: the pit's deepest vertex.
        static float PitFloor(ComponentEntity* quarry)
        {
            const Math::Vector3 middle = quarry->GetComponent<ModelComponent>()->transform.Offset();
            const float* p = middle.AsFloat3();
            return RunningGame::GetTerrain()->GetHeight(Math::Vector3(p[0], p[1], 0.0f));
        }

        // The units of the good in the building's tracker this year.
        static int32_t Tracked(ComponentEntity* building, const ComponentDescription* good)
        {
            const TrackerComponent& tracker = *building->GetComponent<TrackerComponent>();
            int32_t units = 0;
            for (int32_t i = 0; i < tracker.GetCount(false); ++i)
                units += tracker.GetResource(false, i) == good ? tracker.GetAmount(false, i) : 0;
            return units;
        }

        ConsumeProduceDescription* limited = nullptr;
        int32_t keptMaximum = ConsumeProduceDescription::NoMaximum;
    };
}

TEST_F(TownScenario, TheShippedQuarryAndMineLoadAsProducersWithTrackers)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_NE(nullptr, StartTown());
    const ProfessionList& professions = *RunningGame::GetProfessions();
    struct Case
    {
        const wchar_t* path;
        const wchar_t* output;
        int32_t outputClass;
        bool quarry;
    };
    const Case cases[] = {
        {ShippedQuarryPath, L"stone", TownManager::ClassStone, true},
        {ShippedMinePath, L"iron", TownManager::ClassIron, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.path).c_str());
        const Object::ExternalPtr<ComponentDescription> kind = Kind(c.path);
        ASSERT_FALSE(kind.IsNull());
        EXPECT_NE(nullptr, kind->GetDescription<TrackerDescription>());
        const ConsumeProduceDescription* values = kind->GetDescription<ConsumeProduceDescription>();
        ASSERT_NE(nullptr, values);
        EXPECT_EQ(values, kind->descriptions[kind->descriptions.GetCount() - 1].Get());
        ASSERT_EQ(1, values->products.GetCount());
        EXPECT_EQ(Good(c.output).Get(), values->products[0].output.Get());
        EXPECT_EQ(static_cast<uint32_t>(c.outputClass), values->products[0].outputClass);
        EXPECT_EQ(0, values->products[0].inputs.GetCount());

        const Profession* trade = kind->GetDescription<WorkPlaceDescription>()->profession.Get();
        ASSERT_NE(nullptr, trade);
        bool listed = false;
        for (int32_t p = 0; p < professions.professions.GetCount(); ++p)
            listed = listed || professions.professions[p].Get() == trade;
        EXPECT_TRUE(listed);
        EXPECT_GE(trade->stringTable->GetIndexFromName(trade->name), 0);
        EXPECT_GE(trade->spriteSheet->GetSpriteIndexFromName(trade->name), 0);

        // The quarry: a maximum, each step messaging the pit, its pit mesh and its bare earth over the pit; the
        // mine: its marker and the trodden ground of a site.
        const QuarryDescription* pit = kind->GetDescription<QuarryDescription>();
        EXPECT_EQ(c.quarry, pit != nullptr);
        EXPECT_EQ(!c.quarry, kind->GetDescription<MineDescription>() != nullptr);
        const DecalDescription* ground = kind->GetDescription<DecalDescription>();
        ASSERT_NE(nullptr, ground);
        ASSERT_EQ(1, ground->materials.GetCount());
        EXPECT_EQ(std::wstring(c.quarry ? L"scorched" : L"yard"),
                  std::wstring(ground->materials[0]->GetPath().GetPathIdentifer().Get()));
        if (c.quarry)
        {
            EXPECT_GT(values->maximumProducts, 0);
            EXPECT_EQ(QuarryComponent::TypeId(), static_cast<uint32_t>(values->taskType));
            ASSERT_FALSE(pit->pitMesh.IsNull());
            EXPECT_GT(pit->pitMesh->Vertices(0).GetCount(), 0);
            EXPECT_LT(pit->finalDepth, pit->startDepth);
        }
        else
        {
            EXPECT_EQ(ConsumeProduceDescription::NoMaximum, values->maximumProducts);
        }
    }
    for (const wchar_t* workshop : {L"Game/Building/FirewoodWorkshop.rsc", L"Game/Building/Toolmaker.rsc"})
    {
        const Object::ExternalPtr<ComponentDescription> kind = Kind(workshop);
        ASSERT_FALSE(kind.IsNull());
        EXPECT_NE(nullptr, kind->GetDescription<TrackerDescription>()) << std::wstring(workshop).c_str();
    }
}

TEST_F(QuarryTown, AWorkedQuarryDeepensItsPitAsItMakesStone)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const MapComponent& yardAt = *Yard()->GetComponent<MapComponent>();
    ComponentEntity* quarry = PlaceFinished(ShippedQuarryPath, yardAt.x + 6, yardAt.y);
    ASSERT_NE(nullptr, quarry);
    ConsumeProduceComponent& producer = *quarry->GetComponent<ConsumeProduceComponent>();
    limited = producer.GetConsumeProduceDescription();
    keptMaximum = limited->maximumProducts;
    limited->maximumProducts = QuarryScenarioMaximum;
    const QuarryDescription& pit = *quarry->GetComponent<QuarryComponent>()->GetQuarryDescription();
    Run(1.0f);

    // Finished: the pit at the start depth.
    EXPECT_NEAR(pit.startDepth, PitFloor(quarry), QuarryHeightStep);
    EXPECT_EQ(0, producer.productsMade);

    // Quarry workers make stone; with half the maximum made the pit lies halfway to the final depth.
    Profession* trade = quarry->GetComponent<WorkPlaceComponent>()->GetProfession();
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), static_cast<size_t>(QuarryWorkers));
    for (int32_t i = 0; i < QuarryWorkers; ++i)
    {
        adults[static_cast<size_t>(i)]->SetProfession(trade, quarry);
        adults[static_cast<size_t>(i)]->ToolUses = QuarryWorkerToolUses;
    }
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    const int32_t stoneMade = UnitsProduced(TownManager::ClassStone);
    const float halfway = 0.5f * (pit.startDepth + pit.finalDepth);
    float floorAtHalf = 0.0f;
    ASSERT_TRUE(RunUntil(QuarryPhaseSeconds, [&] {
        floorAtHalf = PitFloor(quarry);
        return producer.productsMade >= QuarryScenarioMaximum / 2 && floorAtHalf < pit.startDepth;
    }));
    EXPECT_LT(floorAtHalf, pit.startDepth - QuarryHeightStep);
    EXPECT_GE(floorAtHalf, halfway - QuarryHeightStep);

    // At the maximum the pit reaches the final depth; every unit is counted in the town and in the tracker.
    ASSERT_TRUE(RunUntil(QuarryPhaseSeconds, [&] {
        return Tracked(quarry, stone.Get()) == QuarryScenarioMaximum &&
               PitFloor(quarry) <= pit.finalDepth + QuarryHeightStep;
    }));
    EXPECT_EQ(QuarryScenarioMaximum, producer.productsMade);
    EXPECT_NEAR(pit.finalDepth, PitFloor(quarry), QuarryHeightStep);
    EXPECT_EQ(stoneMade + QuarryScenarioMaximum, UnitsProduced(TownManager::ClassStone));
}
