#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Math
{
    class Vector3;
}

class AssignmentPass;
class CemeteryComponent;
class CitizenComponent;
class Component;
class DiseaseComponent;
class ComponentDescription;
class ComponentEntity;
class HerdComponent;
class LivestockComponent;
class PopulationComponent;
class Profession;

// The class (ResourceClass) of a raw material, its pile's entity kind, by the first of its flags found in the order
// wood, stone, iron, firewood, coal, tools, food, herbs, clothes, alcohol; -1 for none (or no raw material).
int32_t GetResourceClass(const ComponentDescription* material);

// The town as a whole, one per running game. It keeps lists of the live buildings, citizens, animals and outbreaks by
// kind, the workplaces of each profession, the buildings of each entity kind, the raw-material kinds met in the game,
// the shore tiles of the map, the resource classes with their stock, limits and recent use and production, the
// storage usage, 38 statistics series and the record of the housing and job pass. Components register when they
// enter the world or their operating state and unregister when they leave; the town never creates or destroys
// entities. Lists keep registration order and may hold an element twice when its owner registers twice (only the
// construction sites, the template lists and one profession's workplaces refuse duplicates); removals keep the order
// of the rest. Registering null does nothing.
//
// Update, once per simulation sub-step: recounts the classes from the storage locations and market stalls, warns in
// the event log of a class falling below a twentieth of its limit (firewood and coal together as fuel) and of storage
// more than 19/20 full, at most once per 120 s each, drives the housing and job pass every 300 s, samples the
// statistics every 75 s (the first sample in the first update of a new game) and lets the disease exposure run out.
//
// Stored form: one serializer block of version 4: the lists of storage locations, market locations, trade posts,
// residences, healers and citizens; the workplaces (i32 count, per profession the profession, i32 n and n references);
// the lists of pastures, cemeteries, happiness buildings, attendance buildings, livestock and herds; diseases (from
// version 1); populations, construction sites; the raw-material and known templates; the housing and statistics
// timers; the statistics (i32 series, per series i32 n and n samples); the buildings by kind (from version 2, as the
// workplaces; versions 0 and 1 hold an i32 count and per entry a kind and an i32, read and dropped, the zones filling
// the map again); wells; shore tiles (i32 count and pairs); the classes and the storage usage (from version 4: i32
// count, per class count, previous count, limit, used, produced and warning timer, then i32 count and per kind used,
// capacity and warning timer; versions 0 to 3 hold 13-entry arrays of limits, usage, counts and timers and 9-entry
// arrays of used and produced, read into classes 0 to 8 and the two usage entries); the disease exposure and its
// time; the trade value (from version 2) and the immigrant count (from version 3). Lists are an i32 count and
// persisted-object references, templates and keys resource references. The two maps are written in a fixed order:
// professions in the order of the game's profession list (others after, by resource path), kinds by resource path.
// After reading there are exactly 10 classes, 2 usage entries and 38 series (series added the length of series 0,
// all 0); counts return at the next update and the pass starts idle. A count beyond the bytes left, a reference of
// another class or a missing element fails the read. The empty version-0 block of games saved before the town kept
// its registries reads as an empty town.
class TownManager
{
public:
    static constexpr int32_t BlockVersion = 4;
    static constexpr int32_t VersionDiseases = 1;
    static constexpr int32_t VersionBuildingLists = 2;  // also the trade value
    static constexpr int32_t VersionImmigrants = 3;
    static constexpr int32_t VersionClassRecords = 4;
    // The fixed-length arrays of the class figures before VersionClassRecords.
    static constexpr int32_t OldClassSlots = 13;
    static constexpr int32_t OldCountedClasses = 9;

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
        // Classes up to this one warn of a shortage.
        LastWarnedClass = ClassFood,
    };

    // The storage kinds: building materials and fuel (any flag of BuildingGoodsFlags), and every other good.
    enum StorageKind : int32_t
    {
        StorageOtherGoods = 0,
        StorageBuildingGoods = 1,
        StorageKindCount = 2,
    };
    static constexpr uint32_t BuildingGoodsFlags = 0x1c40;

    // The statistics series: the citizens and their split, four percentages, then count, used and produced of each
    // class c at SeriesClassFirst + 3c, + 1, + 2.
    enum Series : int32_t
    {
        SeriesCitizens = 0,
        SeriesAdults = 1,
        SeriesStudents = 2,
        SeriesChildren = 3,
        SeriesHealth = 4,
        SeriesEducated = 5,
        SeriesHappiness = 6,
        SeriesClothed = 7,
        SeriesClassFirst = 8,
        SeriesCount = 38,
    };

    // Seconds of game time: between statistics samples, between housing and job passes, of silence after a warning,
    // and of disease exposure per month.
    static constexpr float SamplePeriod = 75.0f;
    static constexpr float PassPeriod = 300.0f;
    static constexpr float WarningPause = 120.0f;
    static constexpr float MonthSeconds = 300.0f;

    // One class: the units in storage at the last recount and before it, the player's limit, the units used and
    // produced since the last sample, and the time left before the class may warn again.
    struct ResourceClassEntry
    {
        int32_t count = 0;
        int32_t previousCount = 0;
        int32_t limit = 0;
        int32_t used = 0;
        int32_t produced = 0;
        System::Time warningTimer;
    };

    // One storage kind: the storage units its goods take, the capacity of the storages holding any of them, and the
    // time left before it may warn again.
    struct StorageUsageEntry
    {
        int32_t used = 0;
        int32_t capacity = 0;
        System::Time warningTimer;
    };

    // A land tile beside water, as tile indices of the tile map.
    struct ShoreTile
    {
        static constexpr uint32_t StoredSize = 8;
        int32_t land;
        int32_t water;
        void Serialize(IO::Serializer& serializer);
    };

    // Empty lists and maps, the classes at their default limits, 38 empty series, timers 0, the pass idle.
    TownManager();
    ~TownManager();
    TownManager(const TownManager&) = delete;
    TownManager& operator=(const TownManager&) = delete;

    // One simulation sub-step of dt.
    void Update(const System::Time& dt);
    void Persist(IO::Stream& stream);
    // Frees the pass and every list and map; the registered objects are not touched. Called before the game frees
    // the town.
    void Shutdown();

    // Citizens drop queued work that refers to the entity, which is about to be deleted: every registered citizen
    // whose action stack holds a chain headed by an action naming the entity abandons its whole stack.
    void AbortTasksReferencing(ComponentEntity* entity);

    // Registration: Add appends, Remove takes out every occurrence keeping the order of the rest (nothing when
    // absent). Lists whose element classes the town does not know yet hold components.
    void AddStorageLocation(ComponentEntity* entity);
    void RemoveStorageLocation(ComponentEntity* entity);
    void AddMarketLocation(ComponentEntity* entity);
    void RemoveMarketLocation(ComponentEntity* entity);
    void AddResidence(ComponentEntity* entity);
    void RemoveResidence(ComponentEntity* entity);
    void AddTrade(ComponentEntity* entity);
    void RemoveTrade(ComponentEntity* entity);
    void AddCemetery(Component* cemetery);
    void RemoveCemetery(Component* cemetery);
    void AddHappiness(Component* building);
    void RemoveHappiness(Component* building);
    void AddAttendance(Component* building);
    void RemoveAttendance(Component* building);
    void AddHealer(Component* healer);
    void RemoveHealer(Component* healer);
    void AddLivestock(LivestockComponent* animal);
    void RemoveLivestock(LivestockComponent* animal);
    void AddPasture(Component* pasture);
    void RemovePasture(Component* pasture);
    void AddCitizen(CitizenComponent* citizen);
    void RemoveCitizen(CitizenComponent* citizen);
    void AddHerd(HerdComponent* herd);
    void RemoveHerd(HerdComponent* herd);
    void AddPopulation(PopulationComponent* population);
    void RemovePopulation(PopulationComponent* population);
    void AddWell(Component* well);
    void RemoveWell(Component* well);
    void AddDisease(DiseaseComponent* disease);
    void RemoveDisease(DiseaseComponent* disease);
    // A construction site is listed once; removal takes out its first occurrence only.
    void AddConstruction(Component* site);
    void RemoveConstruction(Component* site);

    int32_t GetStorageLocationCount() const { return storageLocations.GetCount(); }
    ComponentEntity* GetStorageLocation(int32_t index) const { return storageLocations[index]; }
    int32_t GetMarketLocationCount() const { return marketLocations.GetCount(); }
    ComponentEntity* GetMarketLocation(int32_t index) const { return marketLocations[index]; }
    int32_t GetResidenceCount() const { return residences.GetCount(); }
    ComponentEntity* GetResidence(int32_t index) const { return residences[index]; }
    int32_t GetTradePostCount() const { return tradePosts.GetCount(); }
    ComponentEntity* GetTradePost(int32_t index) const { return tradePosts[index]; }
    int32_t GetCemeteryCount() const { return cemeteries.GetCount(); }
    Component* GetCemetery(int32_t index) const { return cemeteries[index]; }
    int32_t GetHappinessCount() const { return happinessBuildings.GetCount(); }
    Component* GetHappiness(int32_t index) const { return happinessBuildings[index]; }
    int32_t GetAttendanceCount() const { return attendanceBuildings.GetCount(); }
    Component* GetAttendance(int32_t index) const { return attendanceBuildings[index]; }
    int32_t GetHealerCount() const { return healers.GetCount(); }
    Component* GetHealer(int32_t index) const { return healers[index]; }
    int32_t GetLivestockCount() const { return livestock.GetCount(); }
    LivestockComponent* GetLivestock(int32_t index) const { return livestock[index]; }
    int32_t GetPastureCount() const { return pastures.GetCount(); }
    Component* GetPasture(int32_t index) const { return pastures[index]; }
    int32_t GetCitizenCount() const { return citizens.GetCount(); }
    CitizenComponent* GetCitizen(int32_t index) const { return citizens[index]; }
    bool HasCitizen(const CitizenComponent* citizen) const;
    int32_t GetHerdCount() const { return herds.GetCount(); }
    HerdComponent* GetHerd(int32_t index) const { return herds[index]; }
    int32_t GetPopulationCount() const { return populations.GetCount(); }
    PopulationComponent* GetPopulation(int32_t index) const { return populations[index]; }
    int32_t GetConstructionCount() const { return constructionSites.GetCount(); }
    Component* GetConstruction(int32_t index) const { return constructionSites[index]; }
    int32_t GetWellCount() const { return wells.GetCount(); }
    Component* GetWell(int32_t index) const { return wells[index]; }
    int32_t GetDiseaseCount() const { return diseases.GetCount(); }
    DiseaseComponent* GetDisease(int32_t index) const { return diseases[index]; }

    // The workplaces of each profession: Add makes the profession's entry when it has none and appends the entity
    // unless listed; Remove takes out every occurrence from the profession's entry, when it has one.
    void AddWorkplace(ComponentEntity* entity, const Profession* profession);
    void RemoveWorkplace(ComponentEntity* entity, const Profession* profession);
    // 0 for a profession without an entry.
    int32_t CountWorkplaces(const Profession* profession) const;
    // The workplace at the index; null for a profession without an entry or an index outside its list.
    ComponentEntity* GetWorkplace(const Profession* profession, int32_t index) const;
    // Shuffles the profession's workplaces (a list of one stays) or the residences (two or more) with the running
    // game's generator: for each position i in order, j = Rand(count), and the elements at i and j swap when they
    // differ.
    void ShuffleWorkplaces(const Profession* profession);
    void ShuffleResidences();

    // Worker assignment. A laborer is an adult citizen (not a student) of the profession list's laborer profession;
    // giving a citizen the job is CitizenComponent::SetProfession (profession, workplace). Each operation returns the
    // citizen that got the job, or null; registered entries lacking the component a step reads are passed over.
    //
    // After shuffling the profession's workplaces, the first that is active and has fewer workers than its worker
    // limit; null for none.
    ComponentEntity* FindWorkplaceWithVacancy(const Profession* profession);
    // A worker of the profession for the workplace (or none) a worker left: the first of TakeLaborerFromWorkerFamily,
    // TakeNearestLaborer (only with a workplace), TakeLaborerFromBestResidence and TakeAnyLaborer that finds one.
    CitizenComponent* FindReplacementWorker(ComponentEntity* workplace, Profession* profession);
    // One more worker of the profession: the same steps for a workplace with a vacancy, or none.
    CitizenComponent* AddWorker(Profession* profession);
    // One worker of the profession fewer, who becomes a laborer without a workplace: the first adult of the
    // profession without a workplace; else the first worker of the profession's workplace with the most workers
    // (the earliest on ties); else the first adult of the profession. Nothing without one.
    void DemoteWorker(const Profession* profession);
    // A laborer living in a family slot beside an adult of the profession. With a workplace, the home nearest to it
    // by travel distance (the later adult on equal distances, the home's later slot with a laborer), then that slot's
    // first laborer; without one, the first laborer found.
    CitizenComponent* TakeLaborerFromWorkerFamily(ComponentEntity* workplace, Profession* profession);
    // The housed laborer whose home is nearest the workplace by travel distance, the later citizen on ties.
    CitizenComponent* TakeNearestLaborer(ComponentEntity* workplace, Profession* profession);
    // After shuffling the residences, the first laborer of the family slot with the most laborers (a later slot
    // needs strictly more).
    CitizenComponent* TakeLaborerFromBestResidence(ComponentEntity* workplace, Profession* profession);
    // The first laborer of the citizen list.
    CitizenComponent* TakeAnyLaborer(ComponentEntity* workplace, Profession* profession);

    // The buildings of each entity kind, which zones register while they stand: Add appends to the kind's list
    // (no test for duplicates), Remove takes out every occurrence.
    void AddBuilding(ComponentEntity* entity);
    void RemoveBuilding(ComponentEntity* entity);
    // The buildings of the kind: their count (0 for a kind without any) and the one at the index (null outside).
    int32_t CountBuildingsOfType(const ComponentDescription* kind) const;
    ComponentEntity* GetBuildingOfType(const ComponentDescription* kind, int32_t index) const;

    // The town's template lists: raw materials met in the game and the kinds the town knows, each entry appended
    // unless present.
    void AddRawMaterialTemplate(ComponentDescription* kind);
    void AddKnownTemplate(ComponentDescription* kind);
    int32_t GetRawMaterialTemplateCount() const { return rawMaterialTemplates.GetCount(); }
    ComponentDescription* GetRawMaterialTemplate(int32_t index) const { return rawMaterialTemplates[index]; }
    int32_t GetKnownTemplateCount() const { return knownTemplates.GetCount(); }
    ComponentDescription* GetKnownTemplate(int32_t index) const { return knownTemplates[index]; }

    // Appends the pair; the tile map reports every land tile with water beside it.
    void AddShoreTile(int32_t land, int32_t water);
    int32_t GetShoreTileCount() const { return shoreTiles.GetCount(); }
    const ShoreTile& GetShoreTile(int32_t index) const { return shoreTiles[index]; }

    // Town-wide counters: arrived immigrants, the value of the goods traded, and the disease exposure that
    // arrivals bring, raised to the larger level and the longer time (months of 300 s) and cleared when the time
    // runs out.
    void AddImmigrants(int32_t n) { immigrantCount += n; }
    void AddTradeValue(int32_t value) { tradeValue += value; }
    void RaiseDiseaseExposure(float level, int32_t months);
    int32_t GetImmigrantCount() const { return immigrantCount; }
    int32_t GetTradeValue() const { return tradeValue; }
    float GetDiseaseExposure() const { return diseaseExposure; }
    System::Time GetDiseaseExposureTime() const { return diseaseExposureTime; }
    // Whether some registered citizen carries a disease.
    bool HasDiseasedCitizen() const;

    // Searches: where citizens, their AI and the works go. Distances are travel distances on the running game's
    // tile map (the path distance, else the map size plus the straight tile distance); "reachable" means a walk
    // reaches the place (TileMap::GetReachableDistance is not NoRoute: the tiles share a connectivity region, or one
    // is of a blocked type, and their path regions have a route); the tile of a candidate is GetEntityTile's and the
    // tile of an interaction point the tile under its world position. Ties go to the candidate met first in registry
    // order. A registered candidate that lacks the components a search reads is passed over, and every search finds
    // nothing without a running tile map or from a tile off the map. The searches that draw from the game's
    // generator say so.
    //
    // The storage for goods seen from the tile: over the storage locations, then the market stalls, the excluded
    // entity passed over, those that take the good (a location's StorageLocationComponent::Accepts; a stall takes
    // anything) and, with store, have room for the amount (StorageComponent::CanStore), or, without, hold at least
    // the amount not promised. A candidate whose tile is strictly nearer than the best so far asks its drop point
    // (a location's StorageLocationComponent::GetDropPoint, a stall's MarketLocationComponent::GetTravelDistance),
    // and wins when that is reachable and its distance below the best; the best kept is the candidate's tile
    // distance. The drop position goes to position. Null when none qualifies.
    ComponentEntity* FindNearestStorage(int32_t from, const ComponentDescription* good, int32_t amount, bool store,
                                        const ComponentEntity* excluded, Math::Vector3& position) const;
    // A place to fetch goods of the supply kind seen from the tile, for a citizen living at the home tile (-1: none).
    // The market stalls first: one strictly nearer than the best so far that holds such goods (PickStoredResource)
    // competes by the distance to its use point; when a stall holding them covers the home (its RadiusDescription's
    // radius reaches the home tile) and some stall was chosen, that choice stands. Otherwise the storage locations
    // compete with it by drop-point distance: one nearer than the best holding such goods that it accepts. The good
    // chosen goes to good and the place to stand to position.
    ComponentEntity* FindNearestSupply(int32_t from, int32_t home, int32_t kind, ComponentDescription*& good,
                                       Math::Vector3& position) const;
    // Food seen from the tile. The home, when reachable and stocked with food, sets the distance to beat (and good is
    // then left as it is: the citizen eats at home); then the stalls and the storage locations as in
    // FindNearestSupply, without the covering rule; then the houses nobody lives in, by their first use point.
    ComponentEntity* FindNearestFood(int32_t from, const ComponentEntity* home, ComponentDescription*& good,
                                     Math::Vector3& position) const;
    // The nearest reachable cemetery, by its first use point, with a free plot (CemeteryComponent::FindFreePlot,
    // which draws from the generator, asked only of one nearer than the best so far).
    CemeteryComponent* FindNearestCemetery(int32_t from) const;
    // The nearest reachable warm residence (ResidenceComponent::IsWarm) by its first use point, whose position goes to
    // position.
    ComponentEntity* FindNearestWarmResidence(int32_t from, Math::Vector3& position) const;
    // The entity of the nearest reachable healer with at least one worker, by its first use point, and no farther
    // than HealerRange; the point goes to position.
    ComponentEntity* FindNearestHealer(int32_t from, Math::Vector3& position) const;
    // One of the happiness buildings that are available (HappinessComponent::IsAvailable), reachable and, by their
    // first use point, nearer than twice the distance, drawn with the generator; null for none.
    ComponentEntity* PickHappinessSource(int32_t from, int32_t distance) const;
    // Water for fire fighting: over the wells (each at one of its use points drawn with the generator, reachable, at
    // the distance to the well's tile), then the shore tiles (a reachable land tile of a standing type), the strictly
    // nearest. standing is where the citizen stands and water the ground at the water's tile centre. True when the
    // best distance is above 0.
    bool FindNearestWell(int32_t from, Math::Vector3& standing, Math::Vector3& water) const;
    // Whether some storage location takes the good and has room for the amount.
    bool CanStoreAnywhere(const ComponentDescription* good, int32_t amount) const;
    // How far a healer may be.
    static constexpr int32_t HealerRange = 65535;

    // The class figures; classes outside 0 to 9 give 0 and take nothing.
    int32_t GetClassCount(int32_t resourceClass) const;
    int32_t GetClassLimit(int32_t resourceClass) const;
    int32_t GetClassUsed(int32_t resourceClass) const;
    int32_t GetClassProduced(int32_t resourceClass) const;
    void SetClassLimit(int32_t resourceClass, int32_t limit);
    // limit / 10 (integer division) >= count; false outside the classes.
    bool IsClassLow(int32_t resourceClass) const;
    // count >= limit; false outside the classes.
    bool IsClassAtLimit(int32_t resourceClass) const;
    // The whole record of a class (0 to 9) and of a storage kind (0, 1), for the town's windows and for tests.
    ResourceClassEntry& GetClassEntry(int32_t resourceClass) { return resourceClasses[resourceClass]; }
    const ResourceClassEntry& GetClassEntry(int32_t resourceClass) const { return resourceClasses[resourceClass]; }
    const StorageUsageEntry& GetStorageUsage(int32_t kind) const { return storageUsage[kind]; }
    StorageUsageEntry& GetStorageUsage(int32_t kind) { return storageUsage[kind]; }

    // Goods made: with a producer and record set, the producer's tracker (when it has one) records the amount; then
    // the amount is added to the produced units of the material's class (nothing without a class).
    void AddProduced(ComponentEntity* producer, bool record, const ComponentDescription* material, int32_t amount);
    // Goods used up: the amount is added to the used units of the material's class (nothing without a class).
    void AddUsed(const ComponentDescription* material, int32_t amount);

    // Puts units of the raw-material templates whose flags share a bit with the mask into the storage locations, one
    // unit per storage per pass in list order, the kinds taking turns, a storage that cannot take the current kind
    // passed over for that unit, until the units are placed or a whole pass places none. Returns the units placed.
    int32_t DistributeResources(uint32_t mask, int32_t units);

    // The statistics: the sum of the series' samples first to last (clamped to the series; 0 when none is left),
    // one sample (0 outside the series), and the number of samples of series 0.
    int32_t SumStatistic(int32_t series, int32_t first, int32_t last) const;
    int32_t GetStatistic(int32_t series, int32_t index) const;
    int32_t GetStatisticLength() const;

    System::Time GetHousingTimer() const { return housingTimer; }
    System::Time GetStatisticsTimer() const { return statisticsTimer; }
    AssignmentPass& GetHousingPass() { return *housingPass; }

    // Steps of Update, open for the town's windows and tests: the recount, the warnings after dt, one sample.
    void RecountResources();
    void UpdateWarnings(const System::Time& dt);
    void SampleStatistics();

private:
    template <typename T>
    static void AddUnlessListed(Collection::Array<T*>& list, T* element);
    template <typename T>
    static void PersistList(IO::Serializer& serializer, Collection::Array<T*>& list);
    template <typename K>
    static void PersistMap(IO::Serializer& serializer, Collection::Map<const K*, Collection::Array<ComponentEntity*>>& map,
                           const Collection::Array<const K*>& order);
    static void PersistTemplates(IO::Serializer& serializer, Collection::Array<ComponentDescription*>& list);
    void PersistStatistics(IO::Serializer& serializer);
    void PersistClasses(IO::Serializer& serializer, int32_t version);
    void PersistOldClasses(IO::Serializer& serializer);
    void ResetClasses();
    void RaiseEvent(int32_t type) const;

    Collection::Array<ComponentEntity*> storageLocations;  // all lists non-owning, in registration order
    Collection::Array<ComponentEntity*> marketLocations;
    Collection::Array<ComponentEntity*> residences;
    Collection::Array<ComponentEntity*> tradePosts;
    Collection::Array<Component*> cemeteries;
    Collection::Array<Component*> happinessBuildings;
    Collection::Array<Component*> attendanceBuildings;
    Collection::Array<Component*> healers;
    Collection::Array<LivestockComponent*> livestock;  // the animals without a pasture
    Collection::Array<Component*> pastures;
    Collection::Array<CitizenComponent*> citizens;
    Collection::Array<HerdComponent*> herds;
    Collection::Array<PopulationComponent*> populations;
    Collection::Array<Component*> constructionSites;
    Collection::Array<Component*> wells;
    Collection::Array<DiseaseComponent*> diseases;
    Collection::Map<const Profession*, Collection::Array<ComponentEntity*>> workplaces;
    Collection::Array<ComponentDescription*> rawMaterialTemplates;  // each once, in the order added
    Collection::Array<ComponentDescription*> knownTemplates;        // each once, in the order added
    Collection::Array<ShoreTile> shoreTiles;
    Collection::Array<Collection::Array<int32_t>> statistics;  // SeriesCount series
    Collection::Map<const ComponentDescription*, Collection::Array<ComponentEntity*>> buildingsByType;
    Collection::Array<ResourceClassEntry> resourceClasses;  // ResourceClassCount entries
    Collection::Array<StorageUsageEntry> storageUsage;      // StorageKindCount entries
    System::Time housingTimer;      // gathered towards the next housing and job pass
    System::Time statisticsTimer;   // left until the next sample
    System::Time diseaseExposureTime;
    float diseaseExposure;
    int32_t tradeValue;
    int32_t immigrantCount;
    AssignmentPass* housingPass;  // owned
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
