#include "game/town/TownScenario.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "interface/ToolController.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/CreatePlacedDescription.h"
#include "world/generation/MapGenerator.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

void TownScenario::TearDown()
{
    generator = Object::ExternalPtr<MapGenerator>();
    loadBit.reset();
    ShippedDataGameLoop::TearDown();
}

GameLoop* TownScenario::StartTown()
{
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(MapSize, terrain, sizeIndex);
    if (terrain.IsNull() || sizeIndex < 0)
    {
        ADD_FAILURE() << "the shipped terrain list has no map of " << MapSize << " tiles";
        return nullptr;
    }
    loadBit = std::make_unique<TestLoadBit>();
    const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/StartCondition/StartConditions.rsc"))));
    if (!list.IsNull() && list->GetResourceCount() > 0)
        generator = list->GetResource<MapGenerator>(0);
    Object::ExternalFactory::Get()->SetLoadBit(0);
    if (generator.IsNull())
    {
        ADD_FAILURE() << "the shipped start conditions have no start condition";
        return nullptr;
    }
    GameLoop& game = ShippedDataGameLoop::Run(new GameLoop(nullptr, -1, System::String(L"Haulford"), Seed, sizeIndex,
                                                           true, generator.Get(), terrain.Get()));
    game.toolController->speed = SubStepsPerUpdate;
    return &game;
}

void TownScenario::Run(float seconds)
{
    const int32_t updates = static_cast<int32_t>(std::ceil(seconds / (SubStep * SubStepsPerUpdate)));
    for (int32_t update = 0; update < updates; ++update)
    {
        loop->tileMap->GetPathThread()->WaitForIdle();
        loop->Update(System::Time(SubStep));
    }
}

std::vector<CitizenComponent*> TownScenario::Citizens() const
{
    std::vector<CitizenComponent*> citizens;
    const TownManager& town = *loop->townManager;
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
    {
        CitizenComponent* citizen = town.GetCitizen(i);
        if (citizen->entity != nullptr && !citizen->entity->IsRemoved())
            citizens.push_back(citizen);
    }
    return citizens;
}

std::vector<CitizenComponent*> TownScenario::Adults() const
{
    std::vector<CitizenComponent*> adults;
    for (CitizenComponent* citizen : Citizens())
    {
        if (citizen->IsAdult())
            adults.push_back(citizen);
    }
    return adults;
}

ComponentEntity* TownScenario::Yard() const
{
    const TownManager& town = *loop->townManager;
    return town.GetStorageLocationCount() > 0 ? town.GetStorageLocation(0) : nullptr;
}

int32_t TownScenario::YardUnits(uint32_t mask) const
{
    const ComponentEntity* yard = Yard();
    const StorageComponent* stock = yard != nullptr ? yard->GetComponent<StorageComponent>() : nullptr;
    int32_t units = 0;
    for (int32_t i = 0; stock != nullptr && i < stock->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = stock->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & mask) != 0)
            units += entry.amount;
    }
    return units;
}

int32_t TownScenario::AddGoods(uint32_t mask, int32_t units)
{
    return loop->townManager->DistributeResources(mask, units);
}

int32_t TownScenario::FoodEaten() const
{
    const TownManager& town = *loop->townManager;
    const int32_t series = TownManager::SeriesClassFirst + 3 * TownManager::ClassFood + 1;
    return town.SumStatistic(series, 0, town.GetStatisticLength() - 1) + town.GetClassUsed(TownManager::ClassFood);
}

int32_t TownScenario::ReservedUnits() const
{
    int32_t reserved = 0;
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        const StorageComponent* stock = entity->IsRemoved() ? nullptr : entity->GetComponent<StorageComponent>();
        for (int32_t e = 0; stock != nullptr && e < stock->GetEntryCount(); ++e)
            reserved += stock->GetEntry(e).reserved;
    }
    return reserved;
}

Object::ExternalPtr<ComponentDescription> TownScenario::Good(const wchar_t* id)
{
    const std::wstring path = std::wstring(L"Game/Goods/Goods.rsc:") + id;
    return Object::ExternalPtr<ComponentDescription>(System::Filename(path.c_str()));
}

bool TownScenario::FindOpenGround(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    // Rings up to a quarter of the map from the yard.
    constexpr int32_t Rings = MapSize / 4;
    constexpr float FlatNormal = 0.97f;
    constexpr float HeightRange = 0.25f;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    const int32_t from = GetEntityTile(Yard());
    if (from < 0)
        return false;
    const Collection::Array<uint32_t> noMasks;
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    for (int32_t ring = 0; ring <= Rings; ++ring)
    {
        for (int32_t dy = -ring; dy <= ring; ++dy)
        {
            for (int32_t dx = -ring; dx <= ring; ++dx)
            {
                if (std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                const int32_t cx = from % size + dx;
                const int32_t cy = from / size + dy;
                if (cx < 1 || cy < 1 || cx + width + 1 > size || cy + height + 1 > size)
                    continue;
                const int32_t corner = cx + size * cy;
                const float level = map.GetTileGroundPosition(corner, false, nullptr).AsFloat3()[2];
                if (map.IsFootprintPlaceable(cx - 1, cy - 1, width + 2, height + 2, flat, noMasks, System::String(),
                                             FlatNormal, HeightRange, level, false, System::String(), 0, nullptr) &&
                    map.IsRectUnoccupied(cx - 1, cy - 1, width + 2, height + 2) &&
                    map.IsRectFreeOfRoads(cx - 1, cy - 1, width + 2, height + 2) &&
                    map.IsReachable(TileMap::WalkableTypes, from, corner))
                {
                    x = cx;
                    y = cy;
                    return true;
                }
            }
        }
    }
    return false;
}

ComponentEntity* TownScenario::PlaceBuilding(const wchar_t* path, int32_t x, int32_t y, bool finished)
{
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(path)};
    if (kind.IsNull())
    {
        ADD_FAILURE() << "no shipped kind at the path";
        return nullptr;
    }
    const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
    const int32_t width = placed != nullptr ? placed->width : 1;
    const int32_t height = placed != nullptr ? placed->height : 1;
    const TileMap& map = *loop->tileMap;
    const float half = static_cast<float>(map.GetSize() / 2);
    const Math::Vector3 middle = map.GetGroundPosition(
        Math::Vector3(static_cast<float>(x) + static_cast<float>(width) * 0.5f - half,
                      static_cast<float>(y) + static_cast<float>(height) * 0.5f - half, 0.0f),
        false, nullptr);
    ComponentEntity* building = new ComponentEntity(kind.Get());
    building->GetComponent<MapComponent>()->SetRect(x, y, width, height, 0);
    if (ModelComponent* model = building->GetComponent<ModelComponent>())
        model->SetTransform(middle, 0.0f);
    const uint32_t rules = loop->ruleFlags;
    if (finished)
        loop->ruleFlags |= GameLoop::RuleZeroCost;
    loop->entityManager->AddEntity(building, kind->updateGroup);
    loop->ruleFlags = rules;
    return building;
}

ComponentEntity* TownScenario::PlantOn(const wchar_t* path, int32_t tile)
{
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(path)};
    if (kind.IsNull())
    {
        ADD_FAILURE() << "no shipped kind at the path";
        return nullptr;
    }
    ComponentEntity* plant = new ComponentEntity(kind.Get());
    plant->GetComponent<NaturalResourceComponent>()->PlaceOnTile(tile);
    if (GrowthComponent* growth = plant->GetComponent<GrowthComponent>())
        growth->SetGrowth(1.0f);
    loop->entityManager->AddEntity(plant, kind->updateGroup);
    return plant;
}
