#include "game/town/TownScenario.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/CreatePlacedDescription.h"
#include "interface/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <cmath>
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

ComponentEntity* TownScenario::PlaceFinished(const wchar_t* kindPath, int32_t x, int32_t y)
{
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(kindPath)};
    const CreatePlacedDescription* placed = kind.IsNull() ? nullptr : kind->GetDescription<CreatePlacedDescription>();
    if (placed == nullptr)
        return nullptr;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    const int32_t w = placed->width;
    const int32_t h = placed->height;
    const Collection::Array<uint32_t> noMasks;
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    for (int32_t ring = 0; ring < size; ++ring)
    {
        for (int32_t sy = y - ring; sy <= y + ring; ++sy)
        {
            for (int32_t sx = x - ring; sx <= x + ring; ++sx)
            {
                const bool onRing = sy == y - ring || sy == y + ring || sx == x - ring || sx == x + ring;
                if (!onRing || sx < 1 || sy < 1 || sx + w + 1 >= size || sy + h + 1 >= size)
                    continue;
                const float height = map.GetTileGroundPosition(sx + size * sy, false, nullptr).AsFloat3()[2];
                // A free tile all round, so that the use point and the neighbours stay open.
                if (!map.IsFootprintPlaceable(sx - 1, sy - 1, w + 2, h + 2, flat, noMasks, System::String(), 0.97f,
                                              0.25f, height, false, System::String(), 0, kind.Get()) ||
                    !map.IsRectUnoccupied(sx - 1, sy - 1, w + 2, h + 2))
                    continue;
                const float half = static_cast<float>(size / 2);
                const Math::Vector3 low = map.GetGroundPosition(
                    Math::Vector3(static_cast<float>(sx) - half, static_cast<float>(sy) - half, 0.0f), false, nullptr);
                const Math::Vector3 high = map.GetGroundPosition(
                    Math::Vector3(static_cast<float>(sx + w) - half, static_cast<float>(sy + h) - half, 0.0f), false,
                    nullptr);
                ComponentEntity* building = new ComponentEntity(kind.Get());
                building->GetComponent<MapComponent>()->SetRect(sx, sy, w, h, 0);
                if (ModelComponent* model = building->GetComponent<ModelComponent>())
                    model->SetTransform((low + high) * Math::Scalar(0.5f), 0.0f);
                loop->ruleFlags |= GameLoop::RuleZeroCost;
                loop->entityManager->AddEntity(building, kind->updateGroup);
                loop->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                return building;
            }
        }
    }
    return nullptr;
}
