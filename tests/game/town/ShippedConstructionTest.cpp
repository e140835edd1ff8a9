// The shipped buildings on the data the build made are raised as construction sites: each clears its ground first,
// employs through its work place, needs raw materials and steps, shows construction stages before its finished model
// and offers build points; the road kind lays stone. The storage yard a new game starts with stands finished all the
// same: operating, its finished model shown, the town's storage location, nothing counted as used.
#include "game/town/TownScenario.h"

#include "economy/AbsorbResourceComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/PickingDescription.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    uint32_t FlagsOf(const Object::ExternalPtr<ComponentDescription>& good)
    {
        return StorageComponent::FlagsOf(good.Get());
    }
}

TEST_F(TownScenario, ShippedBuildingsAreConstructionSitesAndTheStartYardStandsFinished)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);

    for (const wchar_t* path : {L"Game/Building/StorageYard.rsc", L"Game/Building/House.rsc"})
    {
        SCOPED_TRACE(std::wstring(path).c_str());
        const Object::ExternalPtr<ComponentDescription> kind = Kind(path);
        ASSERT_FALSE(kind.IsNull());
        ASSERT_GT(kind->descriptions.GetCount(), 0);
        // The clearing is the first controller, so that a site starts by clearing its ground; a kind that takes the
        // piles on its ground into its storage has that first, handing the state on to the clearing next.
        const int32_t clearing =
            Object::ExternalPtr<AbsorbResourceDescription>::Cast(kind->descriptions[0].Get()) != nullptr ? 1 : 0;
        ASSERT_GT(kind->descriptions.GetCount(), clearing);
        EXPECT_NE(nullptr, Object::ExternalPtr<ClearAreaDescription>::Cast(kind->descriptions[clearing].Get()));
        EXPECT_NE(nullptr, kind->GetDescription<WorkPlaceDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<WorkDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<StorageDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<MapDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<StatusIconDescription>());
        EXPECT_NE(nullptr, kind->GetDescription<StateMachineDescription>());

        const BuildDescription* cost = kind->GetDescription<BuildDescription>();
        ASSERT_NE(nullptr, cost);
        EXPECT_GT(cost->steps, 0);
        uint32_t materialFlags = 0;
        for (int32_t k = 0; k < cost->materials.GetCount(); ++k)
        {
            const ComponentDescription* good = cost->materials[k].material.Get();
            ASSERT_NE(nullptr, good);
            EXPECT_NE(nullptr, good->GetDescription<RawMaterialDescription>());
            EXPECT_GT(cost->materials[k].amount, 0);
            materialFlags |= StorageComponent::FlagsOf(good);
        }
        EXPECT_EQ(RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone, materialFlags);

        // In each look (model set; the house has two), stages before the finished model, every one pickable.
        const ModelDescription* look = kind->GetDescription<ModelDescription>();
        ASSERT_NE(nullptr, look);
        ASSERT_GE(look->modelSets.GetCount(), 1);
        const PickingDescription* picking = kind->GetDescription<PickingDescription>();
        ASSERT_NE(nullptr, picking);
        ASSERT_EQ(look->modelSets.GetCount(), picking->pickingMeshes.GetCount());
        for (int32_t set = 0; set < look->modelSets.GetCount(); ++set)
        {
            const int32_t meshes = look->modelSets[set].meshes.GetCount();
            EXPECT_GE(meshes, 3);
            EXPECT_EQ(meshes - 1, look->defaultMeshVariant);
            ASSERT_EQ(meshes, picking->pickingMeshes[set].GetCount());
            for (int32_t m = 0; m < meshes; ++m)
            {
                EXPECT_FALSE(look->modelSets[set].meshes[m].IsNull()) << set << " " << m;
                EXPECT_FALSE(picking->GetMesh(set, m).IsNull()) << set << " " << m;
            }
        }

        const InteractDescription* points = kind->GetDescription<InteractDescription>();
        ASSERT_NE(nullptr, points);
        EXPECT_GE(points->GetPoints(InteractDescription::BuildPoint).GetCount(), 2);
        EXPECT_GE(points->GetPoints(InteractDescription::UsePoint).GetCount(), 1);
    }

    const Object::ExternalPtr<ComponentDescription> road = Kind(L"Game/Building/Road.rsc");
    ASSERT_FALSE(road.IsNull());
    const CreateRoadDescription* laying = road->GetDescription<CreateRoadDescription>();
    ASSERT_NE(nullptr, laying);
    EXPECT_EQ(RawMaterialDescription::FlagStone, FlagsOf(laying->buildMaterial));
    ASSERT_NE(nullptr, road->GetDescription<MapDescription>());
    EXPECT_EQ(TileMap::RoadSurface, road->GetDescription<MapDescription>()->tileType);
    const DecalDescription* surface = road->GetDescription<DecalDescription>();
    ASSERT_NE(nullptr, surface);
    EXPECT_GT(surface->materials.GetCount(), 0);

    // The start's yard, placed at no cost.
    ComponentEntity* yard = Yard();
    ASSERT_NE(nullptr, yard);
    EXPECT_EQ(BuildComponent::StateOperating, yard->GetComponent<StateMachineComponent>()->machine.GetState());
    const ModelComponent* model = yard->GetComponent<ModelComponent>();
    ASSERT_NE(nullptr, model);
    EXPECT_TRUE(model->IsInScene());
    EXPECT_EQ(model->GetCurrentMeshCount() - 1, model->meshVariant);
    const WorkComponent* work = yard->GetComponent<WorkComponent>();
    ASSERT_NE(nullptr, work);
    EXPECT_EQ(nullptr, work->GetWork());
    EXPECT_TRUE(yard->GetComponent<WorkPlaceComponent>()->IsActive());
    const TownManager& town = *game->townManager;
    EXPECT_EQ(0, town.GetConstructionCount());
    EXPECT_EQ(0, town.GetClassUsed(TownManager::ClassWood));
    EXPECT_EQ(0, town.GetClassUsed(TownManager::ClassStone));
    EXPECT_GT(YardUnits(RawMaterialDescription::FlagWood), 0);

    // A minute of game time on (3,600 sub-steps), it still stands finished and nobody works there.
    Run(60.0f);
    EXPECT_EQ(BuildComponent::StateOperating, yard->GetComponent<StateMachineComponent>()->machine.GetState());
    EXPECT_EQ(model->GetCurrentMeshCount() - 1, model->meshVariant);
    EXPECT_FALSE(work->HasWorkers());
}
