// Goods of the shipped data lying in a new world as piles, across a save.
#include "ShippedDataGameLoop.h"
#include "X64Only.h"

#include "citizen/ActionStack.h"
#include "citizen/RawMaterialActions.h"
#include "economy/Pickup.h"
#include "economy/RawMaterialComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "object/InternalPtr.h"
#include "save/SavedState.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // The part after the colon picks one resource out of the file, so all goods can share a single
    // file.
    constexpr const wchar_t* LogsKindPath = L"Game/Goods/Goods.rsc:logs";
    constexpr const wchar_t* CitizenKindPath = L"Game/Citizen/Citizen.rsc";
    // The job category of wood.
    constexpr int32_t WoodCategory = 4;

    // Collects the entities of one kind in the manager's order. The kind is compared by pointer,
    // so the caller must pass the loaded description that the entities themselves refer to.
    // Entities marked as removed are skipped even while the manager still holds them.
    std::vector<ComponentEntity*> PilesOf(const GameLoop& game, const ComponentDescription* kind)
    {
        std::vector<ComponentEntity*> piles;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->componentDescription.Get() == kind && !entity->IsRemoved())
                piles.push_back(entity);
        }
        return piles;
    }

    // What a save must keep of one pile, copied by value so that nothing has to reach into the old
    // game after the restore.
    struct PileState
    {
        int32_t amount;
        System::Time age;
        int32_t priority;
    };
}

// On a new world, 7 logs made in piles of 3 near the centre lie as three piles of the logs' model, each with a Pickup
// in the wood category; a save keeps their amounts, ages and priorities, and just short of a year old they go
// within a game second, their Works with them.
TEST_F(ShippedDataGameLoop, LogsLieAsPilesWithTheirPickupsAcrossASaveAndGoAfterAYear)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> logs{System::Filename(LogsKindPath)};
    const Object::ExternalPtr<ComponentDescription> person{System::Filename(CitizenKindPath)};
    ASSERT_TRUE(logs.IsValid());
    ASSERT_TRUE(person.IsValid());
    const RawMaterialDescription* wood = logs->GetDescription<RawMaterialDescription>();
    ASSERT_NE(nullptr, wood);
    // Category n is bit n of the mask, so category 4 alone gives 16. Any further category would
    // fail the check.
    EXPECT_EQ(1u << WoodCategory, wood->GetWorkCategoryMask());

    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Pileford"), 20261215, sizeIndex, false, nullptr,
                                      generator.Get()));
    TileMap& map = *game.tileMap;
    int32_t start = -1;
    // Looks for a free tile from the centre downwards: row size / 2 + ring, columns from -ring to
    // +ring around the middle. With a size of 128, ring 0 tests tile 64 * 128 + 64 = 8256 and ring
    // 1 tests 8383 to 8385. Since ring stays below half the size, row and column stay on the map.
    for (int32_t ring = 0; ring < map.GetSize() / 2 && start < 0; ++ring)
    {
        for (int32_t d = -ring; d <= ring && start < 0; ++d)
        {
            const int32_t tile = (map.GetSize() / 2 + ring) * map.GetSize() + map.GetSize() / 2 + d;
            // The tile must be both walkable and unoccupied, because the piles are laid out
            // starting from it.
            if (map.IsWalkable(tile) && map.GetOccupant(tile) == nullptr)
                start = tile;
        }
    }
    ASSERT_GE(start, 0);
    // The creating action is given a citizen as its maker, which is added to the world first like
    // any other entity.
    ComponentEntity* maker = new ComponentEntity(person.Get());
    game.entityManager->AddEntity(maker, person->updateGroup);
    ActionStack stack;
    // Seven units (the yield times the factor, truncated) in piles of three.
    const float sevenUnits = 7.5f / static_cast<float>(wood->yield);
    CreateRawMaterial create(logs.Get(), sevenUnits, nullptr, maker, 3, start, false);
    // The action finishes within Start, so the piles can be examined without running the game.
    EXPECT_EQ(ActionDone, create.Start(stack));

    std::vector<ComponentEntity*> piles = PilesOf(game, logs.Get());
    ASSERT_EQ(3u, piles.size());
    std::vector<PileState> before;
    const ModelDescription* model = logs->GetDescription<ModelDescription>();
    for (size_t i = 0; i < piles.size(); ++i)
    {
        ComponentEntity* pile = piles[i];
        EXPECT_EQ(model, pile->GetComponent<ModelComponent>()->description);
        const WorkComponent& work = *pile->GetComponent<WorkComponent>();
        const Work* pickup = game.workManager->GetWork(work.workId);
        // The cast gives null for a Work of another class, so this checks the class as well as the
        // presence. The const_cast only satisfies the cast's parameter; nothing is changed through
        // it.
        ASSERT_NE(nullptr, Object::InternalPtr<Pickup>::Cast(const_cast<Work*>(pickup)));
        // Being known to the manager is not enough: the Work must also be listed under the wood
        // category.
        EXPECT_TRUE(game.workManager->GetCategory(WoodCategory).Find(work.workId).IsValid());
        RawMaterialComponent& material = *pile->GetComponent<RawMaterialComponent>();
        // Gives the piles different ages, 100, 200 and 300, so that a save which dropped them or
        // mixed them up would be noticed.
        material.age = System::Time(100.0f * static_cast<float>(i + 1));
        before.push_back(PileState{material.amount, material.age, pickup->priority});
    }
    // Seven units in piles of at most three fill two piles and leave one unit for the last.
    EXPECT_EQ(3, before[0].amount);
    EXPECT_EQ(3, before[1].amount);
    EXPECT_EQ(1, before[2].amount);

    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    // The old pointers belong to the game before the save, so the piles are collected anew. They
    // are compared index by index, which also requires the restore to keep their order.
    piles = PilesOf(restored, logs.Get());
    ASSERT_EQ(3u, piles.size());
    std::vector<int32_t> works;
    for (size_t i = 0; i < piles.size(); ++i)
    {
        RawMaterialComponent& material = *piles[i]->GetComponent<RawMaterialComponent>();
        EXPECT_EQ(before[i].amount, material.amount) << i;
        EXPECT_EQ(before[i].age, material.age) << i;
        const WorkComponent& work = *piles[i]->GetComponent<WorkComponent>();
        ASSERT_NE(nullptr, restored.workManager->GetWork(work.workId)) << i;
        EXPECT_EQ(before[i].priority, restored.workManager->GetWork(work.workId)->priority) << i;
        // Ids are kept instead of pointers, because they can still be looked up once the Works
        // themselves are gone.
        works.push_back(work.workId);
        // Half a second short of the limit, so the piles are still there at first and expire
        // during the updates below.
        material.age = System::Time(RawMaterialComponent::LifeSeconds - 0.5f);
    }

    const System::Time step(1.0f / 30.0f);
    // Thirty steps of 1/30 make one second, twice the half second that is left. The loop ends
    // early once no pile remains.
    for (int32_t i = 0; i < 30 && !PilesOf(restored, logs.Get()).empty(); ++i)
        EXPECT_TRUE(restored.Update(step));
    // PilesOf already leaves out piles that are only marked as removed, so one more update runs
    // before their Works are looked up.
    restored.Update(step);
    EXPECT_TRUE(PilesOf(restored, logs.Get()).empty());
    for (int32_t id : works)
        EXPECT_EQ(nullptr, restored.workManager->GetWork(id)) << id;
}

// Every good ships as the kind of its pile: a footprint, a model, a pickup work and the raw material with its flags,
// its storage size, its name in the goods' string table and its icon in their sheet; only tools wear out.
TEST_F(ShippedDataGameLoop, EveryGoodShipsAsAPileKindWithItsFlagsNameAndIcon)
{
    const TestLoadBit testLoadBit;
    // The flags are compared as a whole, so an additional bit fails as much as a missing one.
    // Goods may share a value, as meat and milk do with 0x24.
    const struct
    {
        const wchar_t* id;
        uint32_t flags;
    } goods[] = {
        {L"logs", 0x400},    {L"stone", 0x800},      {L"iron", 0x1000},       {L"firewood", 0xc0},
        {L"wheat", 0x21},    {L"vegetables", 0x22},  {L"fruit", 0x22},        {L"meat", 0x24},
        {L"fish", 0x30},     {L"tools", 0x200},      {L"herbs", 0x2000},      {L"clothes", 0x4000},
        {L"warmClothes", 0xc000}, {L"milk", 0x24},
    };
    for (const auto& good : goods)
    {
        const Object::ExternalPtr<ComponentDescription> kind{
            System::Filename((std::wstring(L"Game/Goods/Goods.rsc:") + good.id).c_str())};
        // The fatal checks come before the pointers they protect are used; a failure ends the test
        // at that good, and the printed id tells which one it was.
        ASSERT_TRUE(kind.IsValid()) << good.id;
        EXPECT_NE(nullptr, kind->GetDescription<MapDescription>()) << good.id;
        EXPECT_NE(nullptr, kind->GetDescription<ModelDescription>()) << good.id;
        EXPECT_NE(nullptr, kind->GetDescription<WorkDescription>()) << good.id;
        const RawMaterialDescription* material = kind->GetDescription<RawMaterialDescription>();
        ASSERT_NE(nullptr, material) << good.id;
        EXPECT_EQ(good.flags, material->flags) << good.id;
        EXPECT_GE(material->storageSize, 1) << good.id;
        // Checked in both directions: the good whose flags are exactly FlagTools must have a use
        // count, and the others must have none.
        EXPECT_EQ(good.flags == RawMaterialDescription::FlagTools, material->useCount > 0) << good.id;
        ASSERT_TRUE(material->stringTable.IsValid()) << good.id;
        EXPECT_FALSE(material->stringTable->GetText(material->nameKey).IsEmpty()) << good.id;
        ASSERT_TRUE(material->icon.IsValid()) << good.id;
        // The same key names the text in the string table and the sprite in the icon sheet, so
        // renaming a good means changing both. A negative index would mean that the sheet has no
        // such sprite.
        EXPECT_GE(material->icon->GetSpriteIndexFromName(material->nameKey), 0) << good.id;
    }
}
