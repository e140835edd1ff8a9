#pragma once

#include "collection/Array.h"
#include "collection/Map.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

namespace Math
{
    class Vector3;
}

class CemeteryComponent;
class CitizenComponent;
class DiseaseComponent;
class ComponentDescription;
class ComponentEntity;
class HerdComponent;
class LivestockComponent;
class PopulationComponent;

// The town as a whole, one per running game: its citizens, its buildings by entity kind, its wild herds and
// populations, its free livestock and the shore tiles of its map so far. Components register with it; it never creates or destroys entities.
class TownManager
{
public:
    // The resource classes whose stock the town watches.
    enum ResourceClass : int32_t
    {
        ClassWood = 0,
        ClassStone = 1,
        ClassIron = 2,
        ClassFirewood = 3,
        ClassTools = 4,
        ClassFood = 5,
        ClassHerbs = 6,
        ClassClothes = 7,
        ClassAlcohol = 8,
        ClassCoal = 9,
        ResourceClassCount = 10,
    };
    // One class's stock: the count held and the town's limit for it. Recounting comes with the town's registries;
    // until then whoever runs the town sets the counts.
    struct ResourceClassEntry
    {
        int32_t count;
        int32_t limit;
    };

    // A land tile beside water, as tile indices of the tile map.
    struct ShoreTile
    {
        int32_t land;
        int32_t water;
    };

    // No citizens, no shore tiles.
    TownManager();
    ~TownManager();
    TownManager(const TownManager&) = delete;
    TownManager& operator=(const TownManager&) = delete;

    // One simulation step. The town has no per-step work of its own yet.
    void Update(const System::Time& step);
    // One serializer block of version 0, empty: nothing of the town is saved yet.
    void Persist(IO::Stream& stream);
    // Frees the lists; the registered objects are not touched. Called before the game frees the town.
    void Shutdown();

    // Citizens drop queued work that refers to the entity, which is about to be deleted: every registered citizen
    // whose action stack holds a chain headed by an action naming the entity abandons its whole stack.
    void AbortTasksReferencing(ComponentEntity* entity);

    // The town's citizens in registration order: Add appends (no test for duplicates), Remove takes out every
    // occurrence, keeping the order of the others. Kept in memory only: restored citizens register again.
    void AddCitizen(CitizenComponent* citizen);
    void RemoveCitizen(CitizenComponent* citizen);
    bool HasCitizen(const CitizenComponent* citizen) const;
    // The nearest cemetery with a free plot from the tile. The town keeps no cemeteries yet, so there is none.
    CemeteryComponent* FindNearestCemetery(int32_t tile) const;

    // Appends the pair; the tile map reports every land tile with water beside it.
    void AddShoreTile(int32_t land, int32_t water);

    // Appends the entity to the buildings of its entity kind (no test for duplicates); zones register their
    // entities while they stand. The list is kept in memory only: a restored game's zones register again.
    void AddBuilding(ComponentEntity* entity);
    // Removes every occurrence of the entity from its kind's buildings, keeping the order of the others.
    void RemoveBuilding(ComponentEntity* entity);
    // The buildings of the kind: their count (0 for a kind without any) and the one at the index (null outside).
    int32_t CountBuildingsOfType(const ComponentDescription* kind) const;
    ComponentEntity* GetBuildingOfType(const ComponentDescription* kind, int32_t index) const;

    // Records goods made: the units of the raw material (a pile's entity kind) are added to its total. The producer
    // and whether the production counts for it are taken for the producers' own records, which the town does not
    // keep yet. Totals are kept in memory only.
    void AddProduced(ComponentEntity* producer, bool record, const ComponentDescription* material, int32_t amount);
    // The units of the raw material produced so far; 0 for one never produced.
    int32_t GetProduced(const ComponentDescription* material) const;
    // Records goods used up (a workshop's inputs): the units are added to the raw material's total of used goods.
    // Totals are kept in memory only, as the produced ones.
    void AddUsed(const ComponentDescription* material, int32_t amount);
    // The units of the raw material used so far; 0 for one never used.
    int32_t GetUsed(const ComponentDescription* material) const;

    // The storage nearest to the tile that accepts the good and has room for the amount. The town does not list its
    // storages yet, so there is none.
    ComponentEntity* FindNearestStorage(const ComponentDescription* material, int32_t amount, int32_t tile) const;

    // The wild herds, the animals kept without a pasture and the wild populations of the running game, each in
    // registration order. Add appends (no test for duplicates); Remove takes out every occurrence, keeping the order
    // of the others. The lists are kept in memory only, as the components register entering the world: a restored
    // game starts them empty until the town saves its registries.
    void AddHerd(HerdComponent* herd);
    void RemoveHerd(HerdComponent* herd);
    int32_t GetHerdCount() const { return herds.GetCount(); }
    HerdComponent* GetHerd(int32_t index) const { return herds[index]; }
    void AddLivestock(LivestockComponent* animal);
    void RemoveLivestock(LivestockComponent* animal);
    int32_t GetLivestockCount() const { return livestock.GetCount(); }
    LivestockComponent* GetLivestock(int32_t index) const { return livestock[index]; }
    void AddPopulation(PopulationComponent* population);
    void RemovePopulation(PopulationComponent* population);
    int32_t GetPopulationCount() const { return populations.GetCount(); }
    PopulationComponent* GetPopulation(int32_t index) const { return populations[index]; }
    // The fields and pastures that can fall ill, kept the same way.
    void AddDisease(DiseaseComponent* disease);
    void RemoveDisease(DiseaseComponent* disease);
    int32_t GetDiseaseCount() const { return diseases.GetCount(); }
    DiseaseComponent* GetDisease(int32_t index) const { return diseases[index]; }

    // Whether the class's count is at most a tenth of its limit (truncated); false outside the classes.
    bool IsClassLow(int32_t resourceClass) const;
    ResourceClassEntry& GetResourceClass(int32_t resourceClass) { return resourceClasses[resourceClass]; }

    // The town's template lists, which the map generator fills: raw materials and the kinds the town knows, each
    // entry appended unless present (null ignored). Kept in memory only.
    void AddRawMaterialTemplate(ComponentDescription* kind);
    void AddKnownTemplate(ComponentDescription* kind);
    int32_t GetRawMaterialTemplateCount() const { return rawMaterialTemplates.GetCount(); }
    ComponentDescription* GetRawMaterialTemplate(int32_t index) const { return rawMaterialTemplates[index]; }
    int32_t GetKnownTemplateCount() const { return knownTemplates.GetCount(); }
    ComponentDescription* GetKnownTemplate(int32_t index) const { return knownTemplates[index]; }
    // Puts the units of the raw materials with any flag of the mask into the town's storages; returns the units
    // stored. The town keeps no storages yet: nothing is stored and the result is 0.
    int32_t DistributeResources(uint32_t mask, int32_t units);

    int32_t GetCitizenCount() const { return citizens.GetCount(); }
    CitizenComponent* GetCitizen(int32_t index) const { return citizens[index]; }
    int32_t GetShoreTileCount() const { return shoreTiles.GetCount(); }
    const ShoreTile& GetShoreTile(int32_t index) const { return shoreTiles[index]; }

private:
    Collection::Array<ResourceClassEntry> resourceClasses;  // ResourceClassCount entries
    Collection::Array<CitizenComponent*> citizens;  // non-owning, in registration order
    Collection::Array<ShoreTile> shoreTiles;
    Collection::Array<ComponentDescription*> rawMaterialTemplates;  // non-owning, in the order added
    Collection::Array<ComponentDescription*> knownTemplates;        // non-owning, in the order added
    Collection::Array<HerdComponent*> herds;              // non-owning
    Collection::Array<LivestockComponent*> livestock;     // non-owning: the animals without a pasture
    Collection::Array<DiseaseComponent*> diseases;         // non-owning
    Collection::Array<PopulationComponent*> populations;  // non-owning
    // Non-owning, per entity kind in registration order.
    Collection::Map<const ComponentDescription*, Collection::Array<ComponentEntity*>> buildingsByType;
    Collection::Map<const ComponentDescription*, int32_t> producedByMaterial;
    Collection::Map<const ComponentDescription*, int32_t> usedByMaterial;
};

// The kinds of supplies a citizen fetches, by the raw-material flag of their goods.
enum SupplyKind : int32_t
{
    SupplyFood = 0,
    SupplyFuel = 1,
    SupplyTools = 2,
    SupplyHerbs = 3,
    SupplyClothes = 4,
    SupplyKindCount = 5,
};

// The tile of an entity: the tile of a use point of its interaction points (the only one, or one drawn with the
// running game's generator among several), else the centre of its footprint; -1 for neither (or no entity, or no
// tile map). With a position asked for and a tile found, the ground position of the tile's centre goes there.
int32_t GetEntityTile(const ComponentEntity* entity, Math::Vector3* position = nullptr);

// A good of the supply kind from the entity's storage: over its entries whose good has the kind's flag and units not
// promised, the last one marked favourite, else one drawn with the running game's generator; null for none (or no
// storage, or a kind outside the supply kinds).
ComponentDescription* PickStoredResource(const ComponentEntity* entity, int32_t kind);
