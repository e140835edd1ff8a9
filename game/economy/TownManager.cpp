#include "economy/TownManager.h"

#include <algorithm>

#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

namespace
{
    constexpr int32_t TownBlockVersion = 0;
}

namespace
{
    // The town's limit of each resource class, in class order.
    constexpr int32_t ClassLimits[TownManager::ResourceClassCount] = {200, 200, 200, 200, 50, 5000, 100, 50, 500, 200};
}

TownManager::TownManager()
{
    for (int32_t limit : ClassLimits)
        resourceClasses.Add(ResourceClassEntry{0, limit});
}

bool TownManager::IsClassLow(int32_t resourceClass) const
{
    if (resourceClass < 0 || resourceClass >= resourceClasses.GetCount())
        return false;
    const ResourceClassEntry& entry = resourceClasses[resourceClass];
    return entry.count <= entry.limit / 10;
}

TownManager::~TownManager() {}

void TownManager::Update(const System::Time&) {}

void TownManager::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TownBlockVersion);
}

void TownManager::Shutdown()
{
    shoreTiles.Clear();
    citizens.Clear();
    herds.Clear();
    livestock.Clear();
    diseases.Clear();
    populations.Clear();
    buildingsByType.Clear();
    producedByMaterial.Clear();
    usedByMaterial.Clear();
    rawMaterialTemplates.Clear();
    knownTemplates.Clear();
}

namespace
{
    // Adds the amount to the material's running total.
    void AddToTotal(Collection::Map<const ComponentDescription*, int32_t>& totals, const ComponentDescription* material,
                    int32_t amount)
    {
        if (material == nullptr)
            return;
        auto entry = totals.Insert(material, 0);
        entry->value += amount;
    }

    int32_t ReadTotal(const Collection::Map<const ComponentDescription*, int32_t>& totals,
                      const ComponentDescription* material)
    {
        auto entry = totals.Find(material);
        return entry.IsValid() ? entry->value : 0;
    }
}

void TownManager::AddProduced(ComponentEntity*, bool, const ComponentDescription* material, int32_t amount)
{
    AddToTotal(producedByMaterial, material, amount);
}

int32_t TownManager::GetProduced(const ComponentDescription* material) const
{
    return ReadTotal(producedByMaterial, material);
}

void TownManager::AddUsed(const ComponentDescription* material, int32_t amount)
{
    AddToTotal(usedByMaterial, material, amount);
}

int32_t TownManager::GetUsed(const ComponentDescription* material) const
{
    return ReadTotal(usedByMaterial, material);
}

ComponentEntity* TownManager::FindNearestStorage(const ComponentDescription*, int32_t, int32_t) const
{
    return nullptr;
}

namespace
{
    void TownManagerAddOnce(Collection::Array<ComponentDescription*>& list, ComponentDescription* kind)
    {
        if (kind == nullptr)
            return;
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (list[i] == kind)
                return;
        }
        list.Add(kind);
    }
}

void TownManager::AddRawMaterialTemplate(ComponentDescription* kind)
{
    TownManagerAddOnce(rawMaterialTemplates, kind);
}

void TownManager::AddKnownTemplate(ComponentDescription* kind)
{
    TownManagerAddOnce(knownTemplates, kind);
}

int32_t TownManager::DistributeResources(uint32_t, int32_t)
{
    return 0;
}

void TownManager::AbortTasksReferencing(ComponentEntity* entity)
{
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (CharacterComponent* character = citizens[i]->GetCharacter())
            character->actions.AbortIfReferencing(entity);
    }
}

void TownManager::AddCitizen(CitizenComponent* citizen)
{
    citizens.Add(citizen);
}

void TownManager::RemoveCitizen(CitizenComponent* citizen)
{
    citizens.RemoveValue(citizen);
}

bool TownManager::HasCitizen(const CitizenComponent* citizen) const
{
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (citizens[i] == citizen)
            return true;
    }
    return false;
}

CemeteryComponent* TownManager::FindNearestCemetery(int32_t) const
{
    return nullptr;
}

int32_t GetEntityTile(const ComponentEntity* entity, Math::Vector3* position)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (entity == nullptr || map == nullptr)
        return -1;
    int32_t tile = -1;
    const InteractComponent* interact = entity->GetComponent<InteractComponent>();
    const int32_t points = interact != nullptr ? interact->GetUsePointCount() : 0;
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    if (points > 0)
    {
        System::Random* random = RunningGame::GetRandom();
        const int32_t index =
            points > 1 && random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(points))) : 0;
        tile = map->GetTileIndex(interact->GetPoint(InteractDescription::UsePoint, index, nullptr));
    }
    else if (footprint != nullptr)
        tile = footprint->GetCenterTileIndex();
    if (tile >= 0 && position != nullptr)
        *position = map->GetTileGroundPosition(tile, false, nullptr);
    return tile;
}

ComponentDescription* PickStoredResource(const ComponentEntity* entity, int32_t kind)
{
    static constexpr uint32_t KindFlags[SupplyKindCount] = {
        RawMaterialDescription::FlagFood, RawMaterialDescription::FlagFuel, RawMaterialDescription::FlagTools,
        RawMaterialDescription::FlagHerbs, RawMaterialDescription::FlagClothes};
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr || kind < 0 || kind >= SupplyKindCount)
        return nullptr;
    int32_t kept = 0;
    int32_t favourite = -1;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        const RawMaterialDescription* good =
            entry.good.IsValid() ? entry.good->GetDescription<RawMaterialDescription>() : nullptr;
        if (good != nullptr && good->favourite)
            favourite = i;
        ++kept;
    }
    if (kept == 0)
        return nullptr;
    if (favourite >= 0)
        return storage->GetEntry(favourite).good.Get();
    System::Random* random = RunningGame::GetRandom();
    int32_t pick = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(kept))) : 0;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & KindFlags[kind]) == 0 || entry.amount - entry.reserved <= 0)
            continue;
        if (pick-- == 0)
            return entry.good.Get();
    }
    return nullptr;
}

void TownManager::AddShoreTile(int32_t land, int32_t water)
{
    shoreTiles.Add(ShoreTile{land, water});
}

void TownManager::AddBuilding(ComponentEntity* entity)
{
    if (entity == nullptr)
        return;
    auto entry = buildingsByType.Insert(entity->componentDescription.Get(), Collection::Array<ComponentEntity*>());
    entry->value.Add(entity);
}

void TownManager::RemoveBuilding(ComponentEntity* entity)
{
    if (entity == nullptr)
        return;
    auto entry = buildingsByType.Find(entity->componentDescription.Get());
    if (entry.IsValid())
        entry->value.RemoveValue(entity);
}

int32_t TownManager::CountBuildingsOfType(const ComponentDescription* kind) const
{
    auto entry = buildingsByType.Find(kind);
    return entry.IsValid() ? entry->value.GetCount() : 0;
}

ComponentEntity* TownManager::GetBuildingOfType(const ComponentDescription* kind, int32_t index) const
{
    auto entry = buildingsByType.Find(kind);
    if (!entry.IsValid() || index < 0 || index >= entry->value.GetCount())
        return nullptr;
    return entry->value[index];
}

void TownManager::AddHerd(HerdComponent* herd)
{
    herds.Add(herd);
}

void TownManager::RemoveHerd(HerdComponent* herd)
{
    herds.RemoveValue(herd);
}

void TownManager::AddLivestock(LivestockComponent* animal)
{
    livestock.Add(animal);
}

void TownManager::RemoveLivestock(LivestockComponent* animal)
{
    livestock.RemoveValue(animal);
}

void TownManager::AddDisease(DiseaseComponent* disease)
{
    diseases.Add(disease);
}

void TownManager::RemoveDisease(DiseaseComponent* disease)
{
    diseases.RemoveValue(disease);
}

void TownManager::AddPopulation(PopulationComponent* population)
{
    populations.Add(population);
}

void TownManager::RemovePopulation(PopulationComponent* population)
{
    populations.RemoveValue(population);
}
