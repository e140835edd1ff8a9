#pragma once

// The first-year town the loading and drawing benchmarks share: a new game of the first start condition on the River
// Valley's 256 map (the scripted town's years map) with a first year's buildings standing finished around the start
// (homes, a second storage yard, the forester, hunters, the toolmaker, firewood and the town hall).

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "graphics/MeshInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Bench
{
    constexpr int32_t FirstYearMapSize = 256;
    constexpr int32_t FirstYearSeed = 28;
    constexpr const wchar_t* StartConditionsPath = L"Game/StartCondition/StartConditions.rsc";
    constexpr const wchar_t* TerrainListPath = L"Game/Terrain/TerrainList.rsc";

    // A first year's buildings and how many of each.
    inline const std::vector<std::pair<const wchar_t*, int32_t>>& FirstYearBuildings()
    {
        static const std::vector<std::pair<const wchar_t*, int32_t>> buildings = {
            {L"Game/Building/House.rsc", 5},        {L"Game/Building/StorageYard.rsc", 1},
            {L"Game/Building/Forester.rsc", 1},     {L"Game/Building/HuntingLodge.rsc", 1},
            {L"Game/Building/Toolmaker.rsc", 1},    {L"Game/Building/FirewoodWorkshop.rsc", 1},
            {L"Game/Building/TownHall.rsc", 1},
        };
        return buildings;
    }

    template <typename T>
    Object::ExternalPtr<T> FirstOfList(const wchar_t* path)
    {
        const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path))));
        Object::ExternalPtr<T> first;
        for (int32_t i = 0; !list.IsNull() && i < list->GetResourceCount() && first.IsNull(); ++i)
            first = list->GetResource<T>(i);
        return first;
    }

    // A new game of the first start condition on the 256 map, its resources loaded under its own load bit; the
    // generators are read under bit and stay cached with it. Null when the shipped data lacks them.
    inline GameLoop* NewFirstYearGame(const wchar_t* name, int32_t bit)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        cache->SetLoadBit(bit);
        const Object::ExternalPtr<MapGenerator> generator = FirstOfList<MapGenerator>(StartConditionsPath);
        const Object::ExternalPtr<TerrainGenerator> terrain = FirstOfList<TerrainGenerator>(TerrainListPath);
        cache->SetLoadBit(0);
        int32_t sizeIndex = -1;
        for (int32_t i = 0; !terrain.IsNull() && i < terrain->sizes.GetCount(); ++i)
            sizeIndex = terrain->sizes[i].mapSize == FirstYearMapSize ? i : sizeIndex;
        if (generator.IsNull() || sizeIndex < 0)
            return nullptr;
        GameLoop* game = new GameLoop(nullptr, -1, System::String(name), FirstYearSeed, sizeIndex, true,
                                      generator.Get(), terrain.Get());
        cache->SetLoadBit(game->GetLoadBit());
        game->Load();
        cache->SetLoadBit(0);
        return game;
    }

    // Buildings of the kind standing finished on free flat ground with a tile free all round, ring by ring around the
    // start's storage yard; returns how many were placed.
    inline int32_t BuildFinished(GameLoop& game, const wchar_t* path, int32_t count)
    {
        const Object::ExternalPtr<ComponentDescription> kind{System::Filename(path)};
        const TownManager& town = *game.townManager;
        const ComponentEntity* yard = town.GetStorageLocationCount() > 0 ? town.GetStorageLocation(0) : nullptr;
        const MapComponent* yardRect = yard != nullptr ? yard->GetComponent<MapComponent>() : nullptr;
        const CreatePlacedDescription* placed =
            kind.IsNull() ? nullptr : kind->GetDescription<CreatePlacedDescription>();
        if (yardRect == nullptr || placed == nullptr)
            return 0;
        constexpr int32_t size = FirstYearMapSize;
        int32_t x0 = 0;
        int32_t y0 = 0;
        yardRect->GetPosition(x0, y0);
        TileMap& map = *game.tileMap;
        const int32_t w = placed->width;
        const int32_t h = placed->height;
        const Collection::Array<uint32_t> noMasks;
        const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
        const float half = static_cast<float>(size / 2);
        int32_t built = 0;
        for (int32_t ring = 0; ring < size && built < count; ++ring)
        {
            for (int32_t y = y0 - ring; y <= y0 + ring && built < count; ++y)
            {
                for (int32_t x = x0 - ring; x <= x0 + ring && built < count; ++x)
                {
                    const bool onRing = y == y0 - ring || y == y0 + ring || x == x0 - ring || x == x0 + ring;
                    if (!onRing || x < 1 || y < 1 || x + w + 1 >= size || y + h + 1 >= size)
                        continue;
                    const float ground = map.GetTileGroundPosition(x + size * y, false, nullptr).AsFloat3()[2];
                    if (!map.IsRectUnoccupied(x - 1, y - 1, w + 2, h + 2) ||
                        !map.IsFootprintPlaceable(x, y, w, h, flat, noMasks, System::String(), 0.97f, 0.25f, ground,
                                                  false, System::String(), 0, kind.Get()))
                        continue;
                    const Math::Vector3 low = map.GetGroundPosition(
                        Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, 0.0f), false,
                        nullptr);
                    const Math::Vector3 high = map.GetGroundPosition(
                        Math::Vector3(static_cast<float>(x + w) - half, static_cast<float>(y + h) - half, 0.0f), false,
                        nullptr);
                    game.ruleFlags |= GameLoop::RuleZeroCost;
                    ComponentEntity* building = new ComponentEntity(kind.Get());
                    building->GetComponent<MapComponent>()->SetRect(x, y, w, h, 0);
                    building->GetComponent<ModelComponent>()->SetTransform((low + high) * Math::Scalar(0.5f), 0.0f);
                    game.entityManager->AddEntity(building, kind->updateGroup);
                    game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                    ++built;
                }
            }
        }
        return built;
    }

    // Every building of the first year placed finished; returns how many were placed.
    inline int32_t BuildFirstYear(GameLoop& game)
    {
        int32_t built = 0;
        for (const auto& [path, count] : FirstYearBuildings())
            built += BuildFinished(game, path, count);
        return built;
    }

    // What a benchmark's game leaves behind once its loops are deleted: the model updates and the running town reset,
    // and the resources loaded under the game's load bit released and cleaned out of the cache.
    inline void ReleaseBenchGame(Object::ExternalFactory* cache, int32_t bit)
    {
        Graphics::MeshInstance::EnableRootOnlyUpdates(false);
        RunningGame::SetTownManager(nullptr);
        cache->ReleaseLoadBit(bit);
        cache->SetLoadBit(-1);
        cache->Clean();
        cache->SetLoadBit(0);
    }
}
