// The storage yard of a new game's start on the data the build made: its ground painted with the yard decal, its
// room, and half filled with logs its piles: four full ones, one of half a pile and four empty places; after a load
// both are shown again.
#include "game/application/ShippedDataGameLoop.h"

#include "application/GameLoop.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/StorageDisplayComponent.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/Terrain.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The helpers are static and keep nothing between calls, so they work alike on the first game
    // and on the one restored from its save.
    struct ShippedYard : ShippedDataGameLoop
    {
        static Object::ExternalPtr<MapGenerator> StartGenerator()
        {
            const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
                Object::ExternalFactory::Get()->FindOrLoad(
                    System::Filename(L"Game/StartCondition/StartConditions.rsc"))));
            // A list that did not load and an empty one both give a null generator, so entry 0 is
            // read only when it exists and the test stops at its own assertion.
            return list.IsNull() || list->GetResourceCount() == 0 ? Object::ExternalPtr<MapGenerator>()
                                                                  : list->GetResource<MapGenerator>(0);
        }

        static ComponentEntity* FindYard(GameLoop& game)
        {
            // Removed entities can still stand in the manager's list and are passed over. The
            // first live one with a storage display is taken as the yard; null means there is
            // none.
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (!entity->IsRemoved() && entity->GetComponent<StorageDisplayComponent>() != nullptr)
                    return entity;
            }
            return nullptr;
        }

        // The pile stage of logs slot k shows (0 smallest to 3 full), -1 for an empty slot, -2 for anything else.
        static int32_t LogPile(const ComponentEntity* yard, int32_t k)
        {
            const DisplaySlot& slot = yard->GetComponent<StorageDisplayComponent>()->GetSlot(k);
            // Asked before the meshes, since a slot outside the scene counts as empty whatever
            // mesh it holds.
            if (slot.sceneHandle == DisplaySlot::NotInScene)
                return -1;
            for (int32_t stage = 0; stage < 4; ++stage)
            {
                // Stage 3, for example, gives Models/Goods/Piles.rsc:logs3. The slot's mesh is
                // compared by address with the one found under that path, not by content.
                const std::wstring path = L"Models/Goods/Piles.rsc:logs" + std::to_wstring(stage);
                if (slot.mesh.GetMesh().Get() ==
                    Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(path.c_str())).Get())
                    return stage;
            }
            return -2;
        }

        static void ExpectHalfFull(GameLoop& game, const ComponentEntity* yard)
        {
            const DecalComponent* decal = yard->GetComponent<DecalComponent>();
            ASSERT_NE(nullptr, decal);
            ASSERT_TRUE(decal->HasDecal());
            // decalSlot is an index into the terrain's decals, so it is used only after HasDecal
            // has been asserted.
            const TerrainOverlay& laid = game.terrain->GetDecals()[decal->decalSlot];
            EXPECT_EQ(Object::ExternalPtr<Graphics::MaterialInstance>(
                          System::Filename(L"Material/Terrain/Decal.rsc:yard")).Get(),
                      laid.material.Get());
            EXPECT_EQ(255, laid.alpha);
            // 200 of 400 units over nine slots fill 200 / 400 x 9 = 4.5 of them: four at stage 3,
            // the fifth at stage 2 and the last four empty.
            const int32_t expected[] = {3, 3, 3, 3, 2, -1, -1, -1, -1};
            ASSERT_EQ(9, yard->GetComponent<StorageDisplayComponent>()->GetSlotCount());
            for (int32_t k = 0; k < 9; ++k)
                EXPECT_EQ(expected[k], LogPile(yard, k)) << k;
        }
    };
}

TEST_F(ShippedYard, TheStartYardPaintsItsGroundAndShowsHalfItsRoomOfLogsAsPiles)
{
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<MapGenerator> generator = StartGenerator();
    ASSERT_FALSE(generator.IsNull());
    Object::ExternalFactory::Get()->SetLoadBit(0);
    // Kept as a pointer because the restored game takes its place further down.
    GameLoop* game = &Run(new GameLoop(nullptr, -1, System::String(L"Stackford"), 8130, sizeIndex, true,
                                       generator.Get(), terrain.Get()));
    ComponentEntity* yard = FindYard(*game);
    ASSERT_NE(nullptr, yard);
    StorageComponent& storage = *yard->GetComponent<StorageComponent>();
    EXPECT_EQ(400, storage.GetCapacity());
    const Object::ExternalPtr<ComponentDescription> logs(System::Filename(L"Game/Goods/Goods.rsc:logs"));
    ASSERT_FALSE(logs.IsNull());
    // Half its room in logs alone: the start goods are put aside.
    storage.Clear();
    // One log takes one unit of room, so 200 are half of the 400 expected above; the next check
    // makes sure that none was turned away.
    storage.AddAmount(logs.Get(), 200);
    ASSERT_EQ(200, storage.GetUsedCapacity());
    // Ticked by hand with a zero time, so that the display takes up the changed storage without
    // the game having to run on.
    yard->GetComponent<StorageDisplayComponent>()->Tick(System::Time());
    ExpectHalfFull(*game, yard);

    // The yard found earlier belongs to the game before the save, so it is searched for again. The
    // test makes no tick of its own before the second check: the restored display must already
    // show the piles.
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    yard = FindYard(*game);
    ASSERT_NE(nullptr, yard);
    ExpectHalfFull(*game, yard);
}
