// A new game of 128 tiles on the data the build made, peopled by the shipped start condition: the start buildings
// stand at the start, no tree grows inside the start disc, the families, herds, kept animals, herbs and the world's
// sounds are there, the town knows its crop, fruit tree and kept animal, the same seed makes the same map twice, and a
// save brings it back with its generator. Every shipped start and scenario lets each building of the toolbar work.
#include "BitDigest.h"
#include "X64Only.h"
#include "game/application/ShippedDataGameLoop.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/NameDatabase.h"
#include "application/Scenario.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "economy/CropFieldComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/SelectResourceUI.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/generation/MapGenerator.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SavedState.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t StartSeed = 4242;
    const wchar_t* const StartConditionsPath = L"Game/StartCondition/StartConditions.rsc";

    struct ShippedStart : ShippedDataGameLoop
    {
        // The shipped list's first start condition, kept under the test's own load bit by the caller.
        static Object::ExternalPtr<MapGenerator> ShippedGenerator()
        {
            const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
                Object::ExternalFactory::Get()->FindOrLoad(System::Filename(StartConditionsPath))));
            return list.IsNull() || list->GetResourceCount() == 0 ? Object::ExternalPtr<MapGenerator>()
                                                                  : list->GetResource<MapGenerator>(0);
        }

        // The kind's resource path with forward slashes, without the identifier "resource".
        static std::wstring KindOf(const ComponentEntity& entity) { return KindOf(*entity.componentDescription); }
        static std::wstring KindOf(const ComponentDescription& kind)
        {
            std::wstring path = kind.GetPath().Get();
            for (wchar_t& unit : path)
                unit = unit == L'\\' ? L'/' : unit;
            const std::wstring whole = L":resource";
            if (path.size() > whole.size() && path.compare(path.size() - whole.size(), whole.size(), whole) == 0)
                path.resize(path.size() - whole.size());
            return path;
        }

        // The live entities of each kind by the kind's path.
        static std::map<std::wstring, int32_t> KindCounts(const GameLoop& game)
        {
            std::map<std::wstring, int32_t> counts;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity& entity = *game.entityManager->GetEntity(i);
                if (!entity.IsRemoved())
                    ++counts[KindOf(entity)];
            }
            return counts;
        }

        // Every live entity's kind, tile rectangle and model transform, whatever the manager's order (a restored
        // game lists its entities in the order they were saved).
        static uint32_t Digest(const GameLoop& game)
        {
            std::vector<uint32_t> records;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (entity->IsRemoved())
                    continue;
                BitDigest record;
                const std::wstring path = entity->componentDescription->GetPath().Get();
                record.AddBytes(path.data(), path.size() * sizeof(wchar_t));
                if (const MapComponent* map = entity->GetComponent<MapComponent>())
                {
                    int32_t rect[4];
                    map->GetRect(rect[0], rect[1], rect[2], rect[3]);
                    record.AddArray(rect, 4);
                }
                if (const ModelComponent* model = entity->GetComponent<ModelComponent>())
                {
                    record.AddArray(model->transform.Offset().AsFloat3(), 3);
                    record.Add(model->yaw);
                    const int16_t look[2] = {model->modelSet, model->meshVariant};
                    record.AddArray(look, 2);
                }
                records.push_back(record.Value());
            }
            std::sort(records.begin(), records.end());
            BitDigest digest;
            digest.AddArray(records.data(), records.size());
            return digest.Value();
        }
    };
}

TEST_F(ShippedStart, ANewGamePeoplesItsMapAroundTheStartTheSameWayTwice)
{
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    ASSERT_GE(sizeIndex, 0);
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<MapGenerator> generator = ShippedGenerator();
    Object::ExternalFactory::Get()->SetLoadBit(0);
    ASSERT_FALSE(generator.IsNull());

    uint32_t digests[2] = {};
    for (uint32_t& digest : digests)
    {
        GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Firstford"), StartSeed, sizeIndex, true,
                                          generator.Get(), terrain.Get()));
        EXPECT_EQ(generator.Get(), game.mapGenerator);
        const TileMap& map = *game.tileMap;
        const int32_t size = map.GetSize();
        ASSERT_EQ(128, size);
        EXPECT_EQ(0u, game.ruleFlags & GameLoop::RuleZeroCost);

        // The camera looks at the start tile; the storage yard lies at its offset from it.
        const int32_t start = map.GetTileIndex(game.camera->GetTarget());
        const int32_t x0 = start % size;
        const int32_t y0 = start / size;
        const std::map<std::wstring, int32_t> counts = KindCounts(game);
        ASSERT_EQ(1, counts.count(L"Game/Building/StorageYard.rsc"));
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->IsRemoved())
                continue;
            const std::wstring path = KindOf(*entity);
            if (path == L"Game/Building/StorageYard.rsc")
            {
                int32_t x, y, w, h;
                entity->GetComponent<MapComponent>()->GetRect(x, y, w, h);
                EXPECT_EQ(x0 + 2, x);
                EXPECT_EQ(y0 - 1, y);
                EXPECT_EQ(3, w);
                EXPECT_EQ(3, h);
                EXPECT_TRUE(entity->GetComponent<ModelComponent>()->IsInScene());
            }
            // Trees and stones keep out of the start disc; bushes are the trees' undergrowth.
            const NaturalResourceComponent* resource = entity->GetComponent<NaturalResourceComponent>();
            if (resource != nullptr && path != L"Game/Nature/Bush.rsc")
            {
                int32_t x, y;
                entity->GetComponent<MapComponent>()->GetPosition(x, y);
                EXPECT_GE((x - x0) * (x - x0) + (y - y0) * (y - y0), generator->startRadius * generator->startRadius)
                    << path.c_str() << " at " << x << ", " << y;
            }
        }
        EXPECT_GT(counts.at(L"Game/Nature/Broadleaf.rsc") + counts.at(L"Game/Nature/Conifer.rsc"), 100);
        EXPECT_GT(counts.at(L"Game/Nature/Stone.rsc"), 0);
        EXPECT_GT(counts.at(L"Game/Nature/Herb.rsc"), 0) << "herbs for the herbalists";
        // Four couples and up to eight children.
        EXPECT_GE(counts.at(L"Game/Citizen/Citizen.rsc"), 8);
        EXPECT_LE(counts.at(L"Game/Citizen/Citizen.rsc"), 16);
        EXPECT_EQ((size / 16) * (size / 16), counts.at(L"Environment/Sounds.rsc:landscape"));
        EXPECT_EQ(1, counts.at(L"Environment/Sounds.rsc:birds"));
        if (game.terrain->GetRiverLines().GetCount() > 0)
        {
            EXPECT_GT(counts.at(L"Environment/Sounds.rsc:river"), 0);
        }
        // The deer's herds in every region of the map, and the start's cows beside the start, of both sexes in turn.
        EXPECT_EQ(1, counts.at(L"Game/Animals/DeerPopulation.rsc"));
        EXPECT_EQ((size / 32) * (size / 32), counts.at(L"Game/Animals/DeerHerd.rsc"));
        EXPECT_GE(counts.at(L"Game/Animals/Deer.rsc"), 3 * counts.at(L"Game/Animals/DeerHerd.rsc"));
        int32_t cows = 0;
        bool lastFemale = false;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->IsRemoved() || KindOf(*entity) != L"Game/Animals/Cow.rsc")
                continue;
            const AnimalComponent& cow = *entity->GetComponent<AnimalComponent>();
            if (cows > 0)
            {
                EXPECT_NE(lastFemale, cow.female);
            }
            lastFemale = cow.female;
            ++cows;
            const float* at = entity->GetComponent<ModelComponent>()->transform.Offset().AsFloat3();
            const float* from = game.camera->GetTarget().AsFloat3();
            EXPECT_LE(std::fabs(at[0] - from[0] + 4.0f), 2.0f);
            EXPECT_LE(std::fabs(at[1] - from[1] - 4.0f), 2.0f);
        }
        EXPECT_EQ(4, cows);
        // The crop, the fruit tree, then the cow: what a field, an orchard and a pasture offer.
        ASSERT_EQ(3, game.townManager->GetKnownTemplateCount());
        EXPECT_EQ(generator->knownTemplatesA[0].Get(), game.townManager->GetKnownTemplate(0));
        EXPECT_EQ(generator->knownTemplatesB[0].Get(), game.townManager->GetKnownTemplate(1));
        EXPECT_EQ(generator->animalKinds[0].Get(), game.townManager->GetKnownTemplate(2));
        EXPECT_EQ(L"Game/Nature/Crop.rsc", KindOf(*game.townManager->GetKnownTemplate(0)));
        EXPECT_EQ(L"Game/Nature/FruitTree.rsc", KindOf(*game.townManager->GetKnownTemplate(1)));
        digest = Digest(game);
        if (&digest == &digests[1])
            break;
        loop->Shutdown();
        loop.reset();
    }
    EXPECT_EQ(digests[0], digests[1]);

    // The storage yard operates from the start: the town's one storage location, holding each start amount among
    // the goods of its flags, and the storage for logs from every settler's tile.
    {
        TownManager& town = *loop->townManager;
        ASSERT_EQ(1, town.GetStorageLocationCount());
        ComponentEntity* yard = town.GetStorageLocation(0);
        EXPECT_EQ(L"Game/Building/StorageYard.rsc", KindOf(*yard));
        const StorageComponent& stock = *yard->GetComponent<StorageComponent>();
        for (int32_t g = 0; g < MapGenerator::StartGoodsCount; ++g)
        {
            int32_t units = 0;
            for (int32_t i = 0; i < stock.GetEntryCount(); ++i)
            {
                if ((StorageComponent::FlagsOf(stock.GetEntry(i).good.Get()) & MapGenerator::StartGoodsMasks[g]) != 0)
                    units += stock.GetEntry(i).amount;
            }
            EXPECT_EQ(generator->startGoods[g], units) << MapGenerator::StartGoodsMasks[g];
        }
        ASSERT_GT(town.GetRawMaterialTemplateCount(), 0);
        const ComponentDescription* logs = town.GetRawMaterialTemplate(0);
        EXPECT_NE(0u, StorageComponent::FlagsOf(logs) & RawMaterialDescription::FlagWood);
        ASSERT_GE(town.GetCitizenCount(), 8);
        for (int32_t c = 0; c < town.GetCitizenCount(); ++c)
        {
            const int32_t tile = loop->tileMap->GetTileIndex(town.GetCitizen(c)->GetCharacter()->GetPosition());
            Math::Vector3 drop;
            EXPECT_EQ(yard, town.FindNearestStorage(tile, logs, 20, true, nullptr, drop)) << c;
            EXPECT_NE(nullptr, yard->GetComponent<StorageLocationComponent>());
        }
    }

    // Saved and loaded, the game keeps its generator and its map, and is not peopled again.
    const std::map<std::wstring, int32_t> counts = KindCounts(*loop);

    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_EQ(generator.Get(), restored.mapGenerator);
    EXPECT_EQ(counts, KindCounts(restored));

    EXPECT_EQ(digests[0], Digest(restored));
    std::printf("start digest %08x\n", digests[0]);
}

namespace
{
    // The citizen's walk in progress: the running chain's head when it is a walk.
    const MoveTo* WalkOf(const CitizenComponent& citizen)
    {
        const ActionStack& stack = citizen.GetCharacter()->actions;
        return stack.IsEmpty() ? nullptr : Object::InternalPtr<MoveTo>::Cast(stack.GetChain(stack.GetTop()));
    }
}

// A settler handed 20 logs (its own choice held) unloads them into the storage yard of the start; saved on the way and
// loaded again, it walks on and delivers them.
TEST_F(ShippedStart, ASettlerUnloadsLogsIntoTheStartStorageAndFinishesAfterASaveOnTheWay)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<MapGenerator> generator = ShippedGenerator();
    Object::ExternalFactory::Get()->SetLoadBit(0);
    ASSERT_FALSE(generator.IsNull());
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Firstford"), StartSeed, sizeIndex, true,
                                      generator.Get(), terrain.Get()));
    TownManager& town = *game.townManager;
    ASSERT_EQ(1, town.GetStorageLocationCount());
    ComponentEntity* yard = town.GetStorageLocation(0);
    ASSERT_GT(town.GetRawMaterialTemplateCount(), 0);
    ComponentDescription* logs = town.GetRawMaterialTemplate(0);
    const int32_t stocked = yard->GetComponent<StorageComponent>()->GetAmount(logs);
    // The settler farthest from the yard, so that the walk takes a while.
    const int32_t yardTile = GetEntityTile(yard);
    CitizenComponent* porter = nullptr;
    int32_t farthest = -1;
    for (int32_t c = 0; c < town.GetCitizenCount(); ++c)
    {
        CitizenComponent* citizen = town.GetCitizen(c);
        const int32_t distance = std::abs(citizen->GetTile() % 128 - yardTile % 128) +
                                 std::abs(citizen->GetTile() / 128 - yardTile / 128);
        if (citizen->IsAdult() && distance > farthest)
        {
            porter = citizen;
            farthest = distance;
        }
    }
    ASSERT_NE(nullptr, porter);
    HoldTheCitizensChoice(porter->entity);
    porter->GetCharacter()->actions.AbortAll();
    porter->AddCarried(logs, 20);
    ASSERT_EQ(20, porter->GetCarriedAmountOf(logs));
    porter->StoreCarriedGoods();
    // The final drop-off, the yard's trip (straightening up, the goods in hand, the drop-off, bending down) and the
    // walk to the yard, which has started once the goods were shown in hand.
    const ActionStack& stack = porter->GetCharacter()->actions;
    ASSERT_EQ(5, stack.GetTop());
    const DropOffRawMaterial* last = Object::InternalPtr<DropOffRawMaterial>::Cast(stack.GetChain(0));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(nullptr, last->target);
    const DropOffRawMaterial* delivery = Object::InternalPtr<DropOffRawMaterial>::Cast(stack.GetChain(3));
    ASSERT_NE(nullptr, delivery);
    EXPECT_EQ(yard, delivery->target);
    ASSERT_NE(nullptr, WalkOf(*porter));
    EXPECT_TRUE(WalkOf(*porter)->started);

    // A few steps on the way, then saved and loaded.
    const System::Time step(static_cast<int64_t>(16667));
    game.toolController->speed = 4;
    for (int32_t update = 0; update < 20; ++update)
    {
        game.tileMap->GetPathThread()->WaitForIdle();
        game.Update(step);
    }
    ASSERT_NE(nullptr, WalkOf(*porter));
    int32_t porterAt = 0;
    while (porterAt < game.entityManager->GetEntityCount() && game.entityManager->GetEntity(porterAt) != porter->entity)
        ++porterAt;
    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    ASSERT_LT(porterAt, restored.entityManager->GetEntityCount());
    CitizenComponent* back = restored.entityManager->GetEntity(porterAt)->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, back);
    ASSERT_GT(restored.townManager->GetRawMaterialTemplateCount(), 0);
    logs = restored.townManager->GetRawMaterialTemplate(0);
    EXPECT_EQ(20, back->GetCarriedAmountOf(logs));
    ASSERT_NE(nullptr, WalkOf(*back));
    ComponentEntity* storedYard = restored.townManager->GetStorageLocation(0);
    restored.toolController->speed = 4;
    int32_t updates = 0;
    for (; updates < 2000 && !back->GetCharacter()->actions.IsEmpty(); ++updates)
    {
        restored.tileMap->GetPathThread()->WaitForIdle();
        restored.Update(step);
    }
    EXPECT_LT(updates, 2000);
    EXPECT_EQ(0, back->GetCarriedAmount());
    EXPECT_EQ(stocked + 20, storedYard->GetComponent<StorageComponent>()->GetAmount(logs));
}

TEST_F(ShippedStart, EveryLinkOfTheShippedStartConditionsFindsItsKindOnceTheGameResourcesAreLoaded)
{
    const TestLoadBit testLoadBit;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<Object::ExternalList> resources(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(GameLoop::GameResourcesPath))));
    const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(StartConditionsPath))));
    ASSERT_FALSE(resources.IsNull());
    ASSERT_FALSE(list.IsNull());
    ASSERT_GT(list->GetResourceCount(), 0);
    for (int32_t i = 0; i < list->GetResourceCount(); ++i)
    {
        const Object::ExternalPtr<MapGenerator> generator = list->GetResource<MapGenerator>(i);
        ASSERT_FALSE(generator.IsNull()) << i;
        EXPECT_TRUE(generator->listed);
        EXPECT_FALSE(generator->nameTable.IsNull());
        EXPECT_EQ(4, generator->startFamilies.GetCount());
        generator->RefreshLinks();
        int32_t links = 0;
        generator->ForEachLink([&](ResourceLink<ComponentDescription>& link) {
            ++links;
            EXPECT_NE(nullptr, link.Get()) << System::String(link.path).AsAnsi().Get();
        });
        EXPECT_GE(links, 8);
    }
}

namespace
{
    // The kinds a start is sure to know: the kind of a list of one that is picked at least once (picks from a longer
    // list may miss any of its kinds, however many there are), and its kept animal placed the same way.
    std::set<const ComponentDescription*> SureToKnow(MapGenerator& generator)
    {
        std::set<const ComponentDescription*> known;
        const auto sure = [&known](MapGenerator::LinkArray& list, int32_t picks) {
            if (picks > 0 && list.GetCount() == 1 && list[0].Get() != nullptr)
                known.insert(list[0].Get());
        };
        sure(generator.knownTemplatesA, generator.knownCountA);
        sure(generator.knownTemplatesB, generator.knownCountB);
        sure(generator.animalKinds, generator.animalKindCount);
        return known;
    }

    // The building types of the bar's tool buttons, and of the bars they open.
    void BarBuildings(const Toolbar& node, std::set<ComponentDescription*>& kinds)
    {
        for (int32_t i = 0; i < node.childEntries.GetCount(); ++i)
        {
            const Toolbar* entry = node.childEntries[i].Get();
            if (entry == nullptr)
                continue;
            if (entry->entryKind == ToolbarBuildTool && entry->targetDescription.Get() != nullptr)
                kinds.insert(entry->targetDescription.Get());
            if (entry->entryKind == ToolbarSubToolbar)
                BarBuildings(*entry, kinds);
        }
    }
}

// Every shipped start condition, and every scenario's, lets each building of the toolbar work once it is built: the
// town is sure to know a crop for a field, a tree for an orchard and an animal for a pasture (its window lists them),
// herbs grow for a herbalist and game roams for a hunter.
TEST_F(ShippedStart, EveryStartAndScenarioLetsEachBuildingOfTheBarWork)
{
    const TestLoadBit testLoadBit;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<Object::ExternalList> resources(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(GameLoop::GameResourcesPath))));
    const Object::ExternalPtr<Toolbar> bar(
        Object::ExternalPtr<Toolbar>::Cast(cache->FindOrLoad(System::Filename(ToolbarDialog::GameToolbarPath))));
    const Object::ExternalPtr<Object::ExternalList> starts(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(StartConditionsPath))));
    const Object::ExternalPtr<Object::ExternalList> scenarios(Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/Scenario/ScenarioList.rsc"))));
    ASSERT_FALSE(resources.IsNull() || bar.IsNull() || starts.IsNull() || scenarios.IsNull());
    std::set<ComponentDescription*> buildings;
    BarBuildings(*bar, buildings);
    ASSERT_LT(30u, buildings.size());

    std::vector<std::pair<std::string, MapGenerator*>> generators;
    for (int32_t i = 0; i < starts->GetResourceCount(); ++i)
        generators.emplace_back("start " + std::to_string(i), starts->GetResource<MapGenerator>(i).Get());
    for (int32_t i = 0; i < scenarios->GetResourceCount(); ++i)
    {
        const Scenario* scenario = scenarios->GetResource<Scenario>(i).Get();
        ASSERT_NE(nullptr, scenario) << i;
        generators.emplace_back("scenario " + std::to_string(i), scenario->mapGenerator.Get());
    }
    ASSERT_LT(2u, generators.size());
    for (const auto& [name, generator] : generators)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, generator);
        generator->RefreshLinks();
        std::set<int32_t> selectable;
        for (const ComponentDescription* kind : SureToKnow(*generator))
        {
            if (const SelectDescription* select = kind->GetDescription<SelectDescription>())
                selectable.insert(static_cast<int32_t>(select->category));
        }
        std::set<const ComponentDescription*> scattered;
        for (int32_t i = 0; i < generator->naturalResources.GetCount(); ++i)
            scattered.insert(generator->naturalResources[i].Get());
        bool wildGame = false;
        for (int32_t i = 0; i < generator->globalEntities.GetCount(); ++i)
        {
            const ComponentDescription* global = generator->globalEntities[i].Get();
            wildGame = wildGame || (global != nullptr && global->GetDescription<PopulationDescription>() != nullptr);
        }
        for (ComponentDescription* building : buildings)
        {
            SCOPED_TRACE(System::String(building->GetPath().Get()).AsAnsi().Get());
            if (building->GetDescription<CropFieldDescription>() != nullptr)
            {
                EXPECT_EQ(1u, selectable.count(SelectResourceUI::CategoryCrops)) << "a crop to sow";
            }
            if (building->GetDescription<OrchardDescription>() != nullptr)
            {
                EXPECT_EQ(1u, selectable.count(SelectResourceUI::CategoryTrees)) << "a tree to plant";
            }
            if (building->GetDescription<PastureDescription>() != nullptr)
            {
                EXPECT_EQ(1u, selectable.count(SelectResourceUI::CategoryAnimals)) << "an animal to keep";
            }
            if (const HerbalistDescription* herbalist = building->GetDescription<HerbalistDescription>())
            {
                bool grows = false;
                for (int32_t i = 0; i < herbalist->resources.GetCount(); ++i)
                    grows = grows || scattered.count(herbalist->resources[i].Get()) > 0;
                EXPECT_TRUE(grows) << "a plant to pick";
            }
            if (building->GetDescription<HuntDescription>() != nullptr)
            {
                EXPECT_TRUE(wildGame) << "game to hunt";
            }
        }
    }
}

TEST_F(ShippedStart, ShippedNamesComeFromTheListsWithoutRepeatingThem)
{
    const TestLoadBit testLoadBit;
    bool townEndedInVille = false;
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        System::Random random(seed);
        const std::string citizen = GenerateCitizenName(random, seed % 2 == 0).AsAnsi().Get();
        EXPECT_GE(citizen.size(), 3u);
        EXPECT_LE(citizen.size(), 2u * NameDatabase::CitizenMaxLength);
        EXPECT_TRUE(citizen[0] >= 'A' && citizen[0] <= 'Z') << citizen;
        const std::string town = GenerateTownName(random, 12).AsAnsi().Get();
        EXPECT_GE(town.size(), 5u) << town;
        EXPECT_FALSE(town.size() > 4 && town.compare(town.size() - 4, 4, "vill") == 0) << town;
        townEndedInVille = townEndedInVille || (town.size() > 5 && town.compare(town.size() - 5, 5, "ville") == 0);
    }
    EXPECT_TRUE(townEndedInVille);
}
