/*
 * Keeps the town's shared books: the lists of entities and components, the stock, limits and flow
 * of the resource classes, the fill of the storage kinds, and the statistics series. Objects enter
 * and leave through the Add and Remove methods; the lists hold plain pointers, so an element must
 * be removed before it is destroyed. Update recounts the stock, compares it with the last count
 * for warnings, steps the housing pass and samples the series when due. AddUsed and AddProduced
 * add up between samples. Persist stores these records in a fixed order.
 */
#include "economy/TownManager.h"

#include <algorithm>
#include <cmath>

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/AssignmentPass.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/Component.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/disasters/DiseaseComponent.h"
#include "world/tilemap/TileMap.h"

namespace
{
    // The town's default limit of each resource class, in class order.
    constexpr int32_t DefaultLimits[TownManager::ResourceClassCount] = {200, 200, 200, 200, 50, 5000, 100, 50, 500, 200};

    // A flag and the class it selects.
    struct ClassFlag
    {
        uint32_t flag;
        int32_t resourceClass;
    };

    // The order in which a raw material's flags decide its class for use, production and limits...
    constexpr ClassFlag ClassOrder[] = {
        {RawMaterialDescription::FlagWood, TownManager::ClassWood},
        {RawMaterialDescription::FlagStone, TownManager::ClassStone},
        {RawMaterialDescription::FlagIron, TownManager::ClassIron},
        {RawMaterialDescription::FlagFirewood, TownManager::ClassFirewood},
        {RawMaterialDescription::FlagCoal, TownManager::ClassCoal},
        {RawMaterialDescription::FlagTools, TownManager::ClassTools},
        {RawMaterialDescription::FlagFood, TownManager::ClassFood},
        {RawMaterialDescription::FlagHerbs, TownManager::ClassHerbs},
        {RawMaterialDescription::FlagClothes, TownManager::ClassClothes},
        {RawMaterialDescription::FlagAlcohol, TownManager::ClassAlcohol},
    };
    // ... and the order in which they decide it when the stock is counted: food first.
    constexpr ClassFlag RecountOrder[] = {
        {RawMaterialDescription::FlagFood, TownManager::ClassFood},
        {RawMaterialDescription::FlagFirewood, TownManager::ClassFirewood},
        {RawMaterialDescription::FlagCoal, TownManager::ClassCoal},
        {RawMaterialDescription::FlagTools, TownManager::ClassTools},
        {RawMaterialDescription::FlagWood, TownManager::ClassWood},
        {RawMaterialDescription::FlagStone, TownManager::ClassStone},
        {RawMaterialDescription::FlagIron, TownManager::ClassIron},
        {RawMaterialDescription::FlagHerbs, TownManager::ClassHerbs},
        {RawMaterialDescription::FlagClothes, TownManager::ClassClothes},
        {RawMaterialDescription::FlagAlcohol, TownManager::ClassAlcohol},
    };

    // The first matching entry wins, so the table's order settles a material with several flags.
    // One flagged as both wood and firewood is wood by ClassOrder but firewood by RecountOrder.
    // The answer is -1 when no flag matches, which callers must test before using it as an index.
    template <size_t N>
    int32_t ClassOfFlags(uint32_t flags, const ClassFlag (&order)[N])
    {
        for (const ClassFlag& entry : order)
        {
            if ((flags & entry.flag) != 0)
                return entry.resourceClass;
        }
        return -1;
    }

    // The order in which a sample appends to the class series: counts, used, produced, each over the classes in
    // the order wood, stone, iron, firewood, tools, herbs, clothes, food, alcohol, coal.
    constexpr int32_t SampledClassOrder[TownManager::ResourceClassCount] = {
        TownManager::ClassWood,    TownManager::ClassStone,   TownManager::ClassIron,
        TownManager::ClassFirewood, TownManager::ClassTools,  TownManager::ClassHerbs,
        TownManager::ClassClothes, TownManager::ClassFood,    TownManager::ClassAlcohol,
        TownManager::ClassCoal};

    bool IsClass(int32_t resourceClass)
    {
        return resourceClass >= 0 && resourceClass < TownManager::ResourceClassCount;
    }

    // Fewest stored bytes of a persisted-object reference and of a resource reference: a presence byte.
    constexpr uint32_t ReferenceStoredSize = 1;
    // Of a class record and a storage-usage record: five or two i32 and a time.
    constexpr uint32_t ClassStoredSize = 5 * 4 + 8;
    // Must follow what PersistClasses stores per usage record: two i32 take 8 bytes and the timer
    // 8, which makes 16.
    constexpr uint32_t UsageStoredSize = 2 * 4 + 8;

    // The place of a key in the game's profession list; keys it does not list (and every kind) come after.
    int32_t RankOf(const Profession* key, const ProfessionList* known)
    {
        const int32_t count = known != nullptr ? known->professions.GetCount() : 0;
        for (int32_t k = 0; k < count; ++k)
        {
            if (known->professions[k].Get() == key)
                return k;
        }
        return count;
    }

    // Gives kinds one common rank, so that SavedOrder sorts them by resource path alone.
    int32_t RankOf(const ComponentDescription*, const ProfessionList* known)
    {
        return known != nullptr ? known->professions.GetCount() : 0;
    }

    // A map's keys in an order that does not follow their addresses: by rank, then by resource path.
    template <typename K>
    Collection::Array<const K*> SavedOrder(const Collection::Map<const K*, Collection::Array<ComponentEntity*>>& map,
                                           const ProfessionList* known)
    {
        struct Ranked
        {
            const K* key;
            int32_t rank;
        };
        // The map is keyed by pointers, whose values differ from run to run. Sorting a copy of the
        // keys by rank and path lets the same town be saved in the same order each time.
        Collection::Array<Ranked> ranked;
        for (auto entry = map.GetFirst(); entry.IsValid(); entry.Next())
            ranked.Add(Ranked{entry->key, RankOf(entry->key, known)});
        std::stable_sort(ranked.GetData(), ranked.GetData() + ranked.GetCount(),
                         [](const Ranked& a, const Ranked& b) {
                             if (a.rank != b.rank)
                                 return a.rank < b.rank;
                             // A null key has no path to compare, so it is settled here: it goes
                             // before the other keys of its rank, and two null keys count as
                             // equal, as the sort's ordering requires. AddBuilding can make such a
                             // key from an entity without a kind.
                             if (a.key == nullptr || b.key == nullptr)
                                 return a.key == nullptr && b.key != nullptr;
                             return a.key->GetPath() < b.key->GetPath();
                         });
        Collection::Array<const K*> order;
        for (int32_t i = 0; i < ranked.GetCount(); ++i)
            order.Add(ranked[i].key);
        return order;
    }
}

int32_t GetResourceClass(const ComponentDescription* material)
{
    // Gives -1 for a material without a RawMaterialDescription, since its flags are 0. The stock
    // count does not come through here but uses RecountOrder.
    return ClassOfFlags(StorageComponent::FlagsOf(material), ClassOrder);
}

// ---------------------------------------------------------------------------------------------------------------------
// Life

TownManager::TownManager()
    : diseaseExposure(0.0f), tradeValue(0), immigrantCount(0), housingPass(new AssignmentPass(this))
{
    // Both steps size the tables that later code indexes by class or series number without asking
    // for their length, so they must be done before the first Update.
    ResetClasses();
    statistics.SetCount(SeriesCount);
}

TownManager::~TownManager()
{
    delete housingPass;
}

void TownManager::ResetClasses()
{
    // SetCount restores the size, also after Shutdown has emptied the tables; the loop then
    // overwrites entries that were there before. Warning timers, counts and flows go back to their
    // initial values together with the limits.
    resourceClasses.SetCount(ResourceClassCount, ResourceClassEntry());
    for (int32_t c = 0; c < ResourceClassCount; ++c)
    {
        resourceClasses[c] = ResourceClassEntry();
        resourceClasses[c].limit = DefaultLimits[c];
    }
    storageUsage.SetCount(StorageKindCount, StorageUsageEntry());
    for (int32_t k = 0; k < StorageKindCount; ++k)
        storageUsage[k] = StorageUsageEntry();
}

void TownManager::Shutdown()
{
    // The pointer is set to null because the destructor deletes it again, which does nothing on
    // null. Update and Persist test it too. The class tables are emptied below, yet Update and the
    // class getters index them unchecked, so neither may be called after this until ResetClasses
    // has filled them again.
    delete housingPass;
    housingPass = nullptr;
    storageUsage.Clear();
    resourceClasses.Clear();
    buildingsByType.Clear();
    statistics.Clear();
    shoreTiles.Clear();
    knownTemplates.Clear();
    rawMaterialTemplates.Clear();
    workplaces.Clear();
    diseases.Clear();
    wells.Clear();
    constructionSites.Clear();
    populations.Clear();
    herds.Clear();
    citizens.Clear();
    pastures.Clear();
    livestock.Clear();
    healers.Clear();
    attendanceBuildings.Clear();
    happinessBuildings.Clear();
    cemeteries.Clear();
    tradePosts.Clear();
    residences.Clear();
    marketLocations.Clear();
    storageLocations.Clear();
}

// ---------------------------------------------------------------------------------------------------------------------
// Registries

template <typename T>
void TownManager::AddUnlessListed(Collection::Array<T*>& list, T* element)
{
    // Ignores null and walks the whole list before adding, so an element keeps its first place and
    // is listed once. Unlike Append, this makes repeated registration harmless.
    if (element == nullptr)
        return;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (list[i] == element)
            return;
    }
    list.Add(element);
}

namespace
{
    // Does not look for duplicates: an element added twice is listed twice. For a storage location
    // that would make RecountResources count its stock double, so owners must register once.
    template <typename T>
    void Append(Collection::Array<T*>& list, T* element)
    {
        if (element != nullptr)
            list.Add(element);
    }
}

// Each use below defines one pair of methods: an Add that appends without a duplicate test, and a
// Remove that takes the value out of the list. Lists that need a different rule, such as the
// construction sites and the workplaces, are written out by hand.
#define TOWN_LIST_REGISTRATION(Name, Type, list)                                                                      \
    void TownManager::Add##Name(Type* element) { Append(list, element); }                                            \
    void TownManager::Remove##Name(Type* element) { list.RemoveValue(element); }
TOWN_LIST_REGISTRATION(StorageLocation, ComponentEntity, storageLocations)
TOWN_LIST_REGISTRATION(MarketLocation, ComponentEntity, marketLocations)
TOWN_LIST_REGISTRATION(Residence, ComponentEntity, residences)
TOWN_LIST_REGISTRATION(Trade, ComponentEntity, tradePosts)
TOWN_LIST_REGISTRATION(Cemetery, Component, cemeteries)
TOWN_LIST_REGISTRATION(Happiness, Component, happinessBuildings)
TOWN_LIST_REGISTRATION(Attendance, Component, attendanceBuildings)
TOWN_LIST_REGISTRATION(Healer, Component, healers)
TOWN_LIST_REGISTRATION(Livestock, LivestockComponent, livestock)
TOWN_LIST_REGISTRATION(Pasture, Component, pastures)
TOWN_LIST_REGISTRATION(Citizen, CitizenComponent, citizens)
TOWN_LIST_REGISTRATION(Herd, HerdComponent, herds)
TOWN_LIST_REGISTRATION(Population, PopulationComponent, populations)
TOWN_LIST_REGISTRATION(Well, Component, wells)
TOWN_LIST_REGISTRATION(Disease, DiseaseComponent, diseases)
#undef TOWN_LIST_REGISTRATION

void TownManager::AddConstruction(Component* site)
{
    AddUnlessListed(constructionSites, site);
}

void TownManager::RemoveConstruction(Component* site)
{
    // Stopping at the first match is enough because AddConstruction lists a site once, and it
    // avoids going on with indices that RemoveAt has shifted.
    for (int32_t i = 0; i < constructionSites.GetCount(); ++i)
    {
        if (constructionSites[i] == site)
        {
            constructionSites.RemoveAt(i);
            return;
        }
    }
}

bool TownManager::HasCitizen(const CitizenComponent* citizen) const
{
    // Only addresses are compared and the argument is not read through, so null simply gives
    // false.
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (citizens[i] == citizen)
            return true;
    }
    return false;
}

void TownManager::AddWorkplace(ComponentEntity* entity, const Profession* profession)
{
    if (entity == nullptr || profession == nullptr)
        return;
    // Relies on Insert handing back the entry already there when the profession is known; the
    // empty array is only for a new one. The duplicate test is per profession, so an entity may be
    // listed under several.
    auto entry = workplaces.Insert(profession, Collection::Array<ComponentEntity*>());
    AddUnlessListed(entry->value, entity);
}

void TownManager::RemoveWorkplace(ComponentEntity* entity, const Profession* profession)
{
    auto entry = workplaces.Find(profession);
    // The entry stays when its list becomes empty. CountWorkplaces then gives 0, just as it does
    // for a profession that has no entry.
    if (entry.IsValid())
        entry->value.RemoveValue(entity);
}

int32_t TownManager::CountWorkplaces(const Profession* profession) const
{
    auto entry = workplaces.Find(profession);
    return entry.IsValid() ? entry->value.GetCount() : 0;
}

ComponentEntity* TownManager::GetWorkplace(const Profession* profession, int32_t index) const
{
    // The index is a place in the current list, not a lasting number: ShuffleWorkplaces and a
    // removal change which entity it names. A caller that walks the list must not shuffle or
    // remove in between.
    auto entry = workplaces.Find(profession);
    if (!entry.IsValid() || index < 0 || index >= entry->value.GetCount())
        return nullptr;
    return entry->value[index];
}

namespace
{
    // For each position in order, a draw of Rand(count) and a swap with the drawn position when it differs.
    void Shuffle(Collection::Array<ComponentEntity*>& list)
    {
        // The list AB C with the draws 1, 1 and 0 goes to BAC, stays so as the second draw equals
        // its own place, and ends as CAB. One number is drawn per element whether or not it moves,
        // so a change to this loop also shifts what later users of the shared generator get.
        System::Random* random = RunningGame::GetRandom();
        if (random == nullptr)
            return;
        const uint32_t count = static_cast<uint32_t>(list.GetCount());
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t j = random->Rand(count);
            if (j != i)
                std::swap(list[i], list[j]);
        }
    }
}

void TownManager::ShuffleWorkplaces(const Profession* profession)
{
    auto entry = workplaces.Find(profession);
    // A single workplace has nothing to swap and would still cost a draw. An empty list passes the
    // test, but its loop draws nothing.
    if (entry.IsValid() && entry->value.GetCount() != 1)
        Shuffle(entry->value);
}

void TownManager::ShuffleResidences()
{
    if (residences.GetCount() >= 2)
        Shuffle(residences);
}

void TownManager::AddBuilding(ComponentEntity* entity)
{
    if (entity == nullptr)
        return;
    // The list is chosen by the entity's kind at this moment and RemoveBuilding looks under the
    // kind it finds then, so the kind must not change while the building is registered. No
    // duplicate test is made.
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

void TownManager::AddRawMaterialTemplate(ComponentDescription* kind)
{
    // Arrival order matters, as DistributeResources hands out goods in the order of this list; a
    // kind listed twice would get a double share there.
    AddUnlessListed(rawMaterialTemplates, kind);
}

void TownManager::AddKnownTemplate(ComponentDescription* kind)
{
    AddUnlessListed(knownTemplates, kind);
}

void TownManager::AddShoreTile(int32_t land, int32_t water)
{
    shoreTiles.Add(ShoreTile{land, water});
}

void TownManager::ShoreTile::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(land);
    serializer.Serialize(water);
}

void TownManager::RaiseDiseaseExposure(float level, int32_t months)
{
    // Level and time are raised separately, so a call can lengthen a stronger exposure but not
    // weaken it: 0.5 with two months left, raised by 0.2 for six months, becomes 0.5 for six
    // months. Update sets both back to 0 once the time has run out.
    diseaseExposure = std::max(diseaseExposure, level);
    diseaseExposureTime = std::max(diseaseExposureTime, System::Time(static_cast<float>(months) * MonthSeconds));
}

bool TownManager::HasDiseasedCitizen() const
{
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (citizens[i]->IsSick())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------------
// Resource classes

int32_t TownManager::GetClassCount(int32_t resourceClass) const
{
    // A number outside the classes, such as the -1 GetResourceClass gives for an unclassed
    // material, reads as 0 here and in the getters below.
    return IsClass(resourceClass) ? resourceClasses[resourceClass].count : 0;
}

int32_t TownManager::GetClassLimit(int32_t resourceClass) const
{
    return IsClass(resourceClass) ? resourceClasses[resourceClass].limit : 0;
}

int32_t TownManager::GetClassUsed(int32_t resourceClass) const
{
    return IsClass(resourceClass) ? resourceClasses[resourceClass].used : 0;
}

int32_t TownManager::GetClassProduced(int32_t resourceClass) const
{
    return IsClass(resourceClass) ? resourceClasses[resourceClass].produced : 0;
}

void TownManager::SetClassLimit(int32_t resourceClass, int32_t limit)
{
    if (IsClass(resourceClass))
        resourceClasses[resourceClass].limit = limit;
}

bool TownManager::IsClassLow(int32_t resourceClass) const
{
    if (!IsClass(resourceClass))
        return false;
    const ResourceClassEntry& entry = resourceClasses[resourceClass];
    // The division drops the remainder: a limit of 200 makes the class low at 20 units or fewer,
    // one of 55 at 5 or fewer, and one below 10 only when nothing is left.
    return entry.limit / 10 >= entry.count;
}

bool TownManager::IsClassAtLimit(int32_t resourceClass) const
{
    if (!IsClass(resourceClass))
        return false;
    const ResourceClassEntry& entry = resourceClasses[resourceClass];
    // Reaching the limit exactly is enough, so a limit of 0 holds even with no stock at all.
    return entry.count >= entry.limit;
}

void TownManager::AddProduced(ComponentEntity* producer, bool record, const ComponentDescription* material,
                              int32_t amount)
{
    // The condition reads as (producer given and record wanted) ? its tracker : none. The town's
    // class total below grows either way; record only decides about the producer's own books.
    if (TrackerComponent* tracker = producer != nullptr && record ? producer->GetComponent<TrackerComponent>() : nullptr)
        tracker->AddProduced(material, amount);
    const int32_t resourceClass = GetResourceClass(material);
    if (resourceClass >= 0)
        resourceClasses[resourceClass].produced += amount;
}

void TownManager::AddUsed(const ComponentDescription* material, int32_t amount)
{
    // The sum grows until SampleStatistics stores it and sets it back to 0, so it covers the time
    // since the last sample and not the whole game.
    const int32_t resourceClass = GetResourceClass(material);
    if (resourceClass >= 0)
        resourceClasses[resourceClass].used += amount;
}

int32_t TownManager::DistributeResources(uint32_t mask, int32_t units)
{
    // The matching kinds are few (the goods of one start mask): they are gathered on the stack.
    constexpr int32_t MostKinds = 64;
    const ComponentDescription* kinds[MostKinds];
    int32_t kindCount = 0;
    // Collecting stops when the stack array is full, so kinds after the 64th match are left out
    // and the index stays in bounds.
    for (int32_t i = 0; i < rawMaterialTemplates.GetCount() && kindCount < MostKinds; ++i)
    {
        if ((StorageComponent::FlagsOf(rawMaterialTemplates[i]) & mask) != 0)
            kinds[kindCount++] = rawMaterialTemplates[i];
    }
    if (kindCount == 0)
        return 0;
    int32_t placed = 0;
    while (placed < units)
    {
        const int32_t before = placed;
        for (int32_t s = 0; s < storageLocations.GetCount() && placed < units; ++s)
        {
            StorageComponent* storage = storageLocations[s]->GetComponent<StorageComponent>();
            // The number placed so far picks the next good, and each location is offered one unit
            // in turn. With goods A and B, three roomy locations and 5 units, the first round
            // gives A, B, A and the second B, A. A refusal does not move the number on, so the
            // next location is offered the same good.
            const ComponentDescription* good = kinds[placed % kindCount];
            if (storage != nullptr && storage->CanStore(good, 1))
            {
                storage->AddAmount(good, 1);
                ++placed;
            }
        }
        // A whole round without a placed unit means the good now due fits nowhere. Nothing would
        // change in another round, so the loop has to end here or it would run for ever. The
        // result is then smaller than the units asked for.
        if (placed == before)
            break;
    }
    return placed;
}

// ---------------------------------------------------------------------------------------------------------------------
// Update

void TownManager::Update(const System::Time& dt)
{
    // One timer counts up to its period while the other two count down to 0. The recount must come
    // before the warnings, which compare its new counts with the previous ones, and before the
    // sample, which stores them.
    housingTimer += dt;
    statisticsTimer -= dt;
    diseaseExposureTime -= dt;
    RecountResources();
    UpdateWarnings(dt);
    const System::Time passPeriod(PassPeriod);
    if (housingTimer >= passPeriod && housingPass != nullptr)
    {
        // While a pass runs the timer stays past the period, so each update takes one step. A
        // false answer from Step starts a pass instead. When the cursor is negative after a step,
        // the pass is over and whole periods are taken off: 2.5 periods become 0.5. Exactly one
        // period is left standing, so the next update begins again at once.
        if (!housingPass->Step())
            housingPass->Start();
        else if (housingPass->Cursor < 0)
        {
            while (housingTimer > passPeriod)
                housingTimer -= passPeriod;
        }
    }
    if (statisticsTimer <= System::Time())
    {
        SampleStatistics();
        // Set to a full period and not added to, so time past the due moment is not carried into
        // the next one.
        statisticsTimer = System::Time(SamplePeriod);
    }
    // Also true in a town without exposure, since the time keeps falling; setting it to 0 keeps it
    // from running ever further below.
    if (diseaseExposureTime < System::Time())
    {
        diseaseExposure = 0.0f;
        diseaseExposureTime = System::Time();
    }
}

void TownManager::RecountResources()
{
    for (int32_t c = 0; c < ResourceClassCount; ++c)
    {
        // The old count must be kept before it is cleared: UpdateWarnings needs both to notice the
        // moment a class drops below its threshold.
        resourceClasses[c].previousCount = resourceClasses[c].count;
        resourceClasses[c].count = 0;
    }
    for (int32_t k = 0; k < StorageKindCount; ++k)
    {
        storageUsage[k].used = 0;
        storageUsage[k].capacity = 0;
    }
    for (int32_t s = 0; s < storageLocations.GetCount(); ++s)
    {
        const StorageComponent* storage = storageLocations[s]->GetComponent<StorageComponent>();
        if (storage == nullptr)
            continue;
        // Remembers which kinds of goods this location holds. Its full capacity is then added once
        // to each of them: a storage of 1000 with stone and food counts 1000 for both kinds when
        // only stone is among the building goods. An empty location adds no capacity.
        bool holds[StorageKindCount] = {};
        for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
        {
            const StorageEntry& entry = storage->GetEntry(i);
            const ComponentDescription* good = entry.good.Get();
            const uint32_t flags = StorageComponent::FlagsOf(good);
            const int32_t kind = (flags & BuildingGoodsFlags) != 0 ? StorageBuildingGoods : StorageOtherGoods;
            // Usage is measured in storage units and the class count in pieces: 30 pieces of a
            // good of size 2 add 60 to the usage and 30 to the class. A good without a class still
            // takes up room, so it is counted here but not below.
            storageUsage[kind].used += entry.amount * StorageComponent::StorageSizeOf(good);
            holds[kind] = true;
            const int32_t resourceClass = ClassOfFlags(flags, RecountOrder);
            if (resourceClass >= 0)
                resourceClasses[resourceClass].count += entry.amount;
        }
        for (int32_t k = 0; k < StorageKindCount; ++k)
        {
            if (holds[k])
                storageUsage[k].capacity += storage->GetCapacity();
        }
    }
    // Goods in markets belong to the town's stock, but the markets' room does not enter the
    // storage usage. The limits and shortage warnings thus see both places, the warning about full
    // storage only the storage locations.
    for (int32_t m = 0; m < marketLocations.GetCount(); ++m)
    {
        const StorageComponent* storage = marketLocations[m]->GetComponent<StorageComponent>();
        for (int32_t i = 0; storage != nullptr && i < storage->GetEntryCount(); ++i)
        {
            const StorageEntry& entry = storage->GetEntry(i);
            const int32_t resourceClass = ClassOfFlags(StorageComponent::FlagsOf(entry.good.Get()), RecountOrder);
            if (resourceClass >= 0)
                resourceClasses[resourceClass].count += entry.amount;
        }
    }
}

void TownManager::RaiseEvent(int32_t type) const
{
    // Without a running game or an event log the event is dropped, while the caller's warning
    // pause starts all the same.
    GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->eventLog != nullptr)
        game->eventLog->AddEvent(type, EventLog::KindAlarm, nullptr);
}

void TownManager::UpdateWarnings(const System::Time& dt)
{
    const System::Time pause(WarningPause);
    for (int32_t c = 0; c < ResourceClassCount; ++c)
    {
        ResourceClassEntry& entry = resourceClasses[c];
        // While time is left on the timer the class stays silent, even if it falls below its
        // threshold meanwhile. Once it has run out it is held at 0 so that it does not keep
        // falling.
        entry.warningTimer -= dt;
        if (entry.warningTimer > System::Time())
            continue;
        entry.warningTimer = System::Time();
        // Classes past the last warned one only have their timer run down; they have no event to
        // raise.
        if (c > LastWarnedClass)
            continue;
        int32_t limit = entry.limit;
        int32_t count = entry.count;
        int32_t previous = entry.previousCount;
        // Firewood and coal warn together, as fuel.
        if (c == ClassFirewood)
        {
            const ResourceClassEntry& coal = resourceClasses[ClassCoal];
            limit += coal.limit;
            count += coal.count;
            previous += coal.previousCount;
        }
        // A twentieth of the limit, rounded down: a limit of 200 gives 10. Going from 12 to 9
        // warns; going on from 9 to 8 does not, because the previous count was already below. A
        // limit under 20 gives a threshold of 0, which a count cannot fall below, so no warning
        // comes.
        const int32_t threshold = limit / 20;
        if (count < threshold && previous >= threshold)
        {
            // The event number is the first one plus the class, so the shortage events must stay
            // in the same order as the classes.
            RaiseEvent(EventLog::EventShortageFirst + c);
            entry.warningTimer = pause;
        }
    }
    for (int32_t k = 0; k < StorageKindCount; ++k)
    {
        StorageUsageEntry& entry = storageUsage[k];
        entry.warningTimer -= dt;
        if (entry.warningTimer > System::Time())
            continue;
        entry.warningTimer = System::Time();
        // Warns above 19 twentieths, dividing first: a capacity of 1000 gives 950, so 951 used
        // units warn. Unlike a shortage this looks at the state and not at a crossing, so it
        // repeats after each pause while the storage stays full. Without any goods both sides are
        // 0 and nothing is raised.
        if (entry.used > entry.capacity / 20 * 19)
        {
            RaiseEvent(EventLog::EventStorageFullFirst + k);
            entry.warningTimer = pause;
        }
    }
}

void TownManager::SampleStatistics()
{
    const int32_t n = citizens.GetCount();
    int32_t adults = 0;
    int32_t students = 0;
    int32_t children = 0;
    int32_t educated = 0;
    int32_t clothed = 0;
    float health = 0.0f;
    float happiness = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const CitizenComponent& citizen = *citizens[i];
        // Being a student is tested first, so each citizen falls into exactly one group and the
        // three counts add up to n. The educated are counted among the adults who are not
        // students, the same group their share is later divided by.
        if (citizen.IsStudent())
            ++students;
        else if (citizen.IsAdult())
        {
            ++adults;
            if (citizen.IsEducated())
                ++educated;
        }
        else
            ++children;
        if (citizen.ClothingLevel != 0)
            ++clothed;
        health += citizen.Health;
        happiness += citizen.Happiness;
    }
    // Indexed directly by series number, so the four percentage series must be numbered below
    // SeriesClassFirst. An empty town records 0 for them.
    int32_t percentages[SeriesClassFirst] = {};
    if (n > 0)
    {
        // The first citizen's maximum values stand for the whole town. Shares are cut to whole
        // numbers: two clothed citizens out of three give 66. An average health of 3 with a
        // maximum of 4 gives 75.
        const CitizenDescription& values = citizens[0]->GetValues();
        const float count = static_cast<float>(n);
        percentages[SeriesHealth] = static_cast<int32_t>(health / count / values.MaxHealth * 100.0f);
        percentages[SeriesHappiness] = static_cast<int32_t>(happiness / count / values.MaxHappiness * 100.0f);
        // Without adults the share of the educated has no base: it counts as 0.
        if (adults > 0)
            percentages[SeriesEducated] =
                static_cast<int32_t>(static_cast<float>(educated) / static_cast<float>(adults) * 100.0f);
        percentages[SeriesClothed] = static_cast<int32_t>(static_cast<float>(clothed) / count * 100.0f);
    }
    for (int32_t figure = 0; figure < 3; ++figure)
    {
        for (int32_t resourceClass : SampledClassOrder)
        {
            const ResourceClassEntry& entry = resourceClasses[resourceClass];
            const int32_t value = figure == 0 ? entry.count : figure == 1 ? entry.used : entry.produced;
            // Each class owns three neighbouring series: count, used, produced. The used figure of
            // class 2 goes to SeriesClassFirst + 3 x 2 + 1, so 7 past the first. SampledClassOrder
            // changes only the order of the appends, not where a value lands.
            statistics[SeriesClassFirst + 3 * resourceClass + figure].Add(value);
        }
    }
    // These series get one value per call, as the class series do, so that one index names the
    // same sample in each.
    statistics[SeriesCitizens].Add(n);
    statistics[SeriesAdults].Add(adults);
    statistics[SeriesStudents].Add(students);
    statistics[SeriesChildren].Add(children);
    for (int32_t series : {SeriesHealth, SeriesHappiness, SeriesEducated, SeriesClothed})
        statistics[series].Add(percentages[series]);
    // Must follow the appends above, which still need the sums. The count stays, since it is the
    // present stock and not a flow.
    for (int32_t c = 0; c < ResourceClassCount; ++c)
    {
        resourceClasses[c].used = 0;
        resourceClasses[c].produced = 0;
    }
}

int32_t TownManager::SumStatistic(int32_t series, int32_t first, int32_t last) const
{
    if (series < 0 || series >= statistics.GetCount())
        return 0;
    const Collection::Array<int32_t>& samples = statistics[series];
    // Both ends are included and cut to the samples there are: with 5 samples, -2 to 9 sums 0 to
    // 4. An empty series makes last -1, so the loop does not run and the sum is 0.
    first = std::max(first, 0);
    last = std::min(last, samples.GetCount() - 1);
    int32_t sum = 0;
    for (int32_t i = first; i <= last; ++i)
        sum += samples[i];
    return sum;
}

int32_t TownManager::GetStatistic(int32_t series, int32_t index) const
{
    if (series < 0 || series >= statistics.GetCount() || index < 0 || index >= statistics[series].GetCount())
        return 0;
    return statistics[series][index];
}

int32_t TownManager::GetStatisticLength() const
{
    // Series 0 speaks for the others, since sampling adds to them together and PersistStatistics
    // fills missing ones up to its length.
    return statistics.GetCount() > 0 ? statistics[0].GetCount() : 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// Saving

template <typename T>
void TownManager::PersistList(IO::Serializer& serializer, Collection::Array<T*>& list)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = list.GetCount();
    if (serializer.HasFailed() || !serializer.SerializeCount(count, ReferenceStoredSize, sizeof(T*)))
        return;
    if (reading)
        list.SetCount(count, nullptr);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // Each pointer goes through a temporary reference object, because the list itself holds
        // bare addresses, which mean nothing in a later run.
        Object::InternalPtr<T> element(reading ? nullptr : list[i]);
        element.Serialize(serializer);
        if (!reading)
            continue;
        // A registry never holds null: a missing element is damage.
        if (element.Get() == nullptr)
            serializer.SetFailed();
        list[i] = element.Get();
    }
    // SetCount has filled the list with null, and users of the registries read through its
    // elements untested. A read that breaks off in the middle therefore leaves no elements at all.
    if (reading && serializer.HasFailed())
        list.Clear();
}

template <typename K>
void TownManager::PersistMap(IO::Serializer& serializer,
                             Collection::Map<const K*, Collection::Array<ComponentEntity*>>& map,
                             const Collection::Array<const K*>& order)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // The order array is empty when reading, and the count then comes from the stream. When saving
    // it must list the keys of this very map, since each one is looked up again below without a
    // test.
    int32_t count = order.GetCount();
    if (serializer.HasFailed() || !serializer.SerializeCount(count, ReferenceStoredSize + 4, 64))
        return;
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::ExternalPtr<Object::External> stored(reading ? nullptr : const_cast<K*>(order[i]));
        stored.Serialize(serializer);
        const K* key = Object::ExternalPtr<K>::Cast(stored.Get());
        if (reading && stored.IsValid() && key == nullptr)
        {
            // The entry names a resource of another class.
            serializer.SetFailed();
            break;
        }
        Collection::Array<ComponentEntity*> entities;
        if (!reading)
            entities = map.Find(key)->value;
        // The entities are read even if their key is gone, because the next entry begins after
        // them in the stream.
        PersistList(serializer, entities);
        // An entry whose key no longer loads is dropped with its entities.
        if (!reading || serializer.HasFailed() || key == nullptr)
            continue;
        // Adds to what the map already holds under the key, so two stored entries with one key are
        // merged; PersistList by contrast replaces its list.
        auto entry = map.Insert(key, Collection::Array<ComponentEntity*>());
        for (int32_t e = 0; e < entities.GetCount(); ++e)
            entry->value.Add(entities[e]);
    }
    if (reading && serializer.HasFailed())
        map.Clear();
}

void TownManager::PersistTemplates(IO::Serializer& serializer, Collection::Array<ComponentDescription*>& list)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = list.GetCount();
    if (serializer.HasFailed() ||
        !serializer.SerializeCount(count, ReferenceStoredSize, sizeof(ComponentDescription*)))
        return;
    // Reading gathers into a list of its own. Kinds that do not load and repeated ones are skipped
    // by AddUnlessListed, so it can end up shorter than the stored count, and the town's list is
    // replaced in one step at the end.
    Collection::Array<ComponentDescription*> read;
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::ExternalPtr<ComponentDescription> kind(reading ? nullptr : list[i]);
        ComponentDescription::SerializeReference(serializer, kind);
        // A kind that no longer loads is left out.
        if (reading)
            AddUnlessListed(read, kind.Get());
    }
    if (reading)
        list = serializer.HasFailed() ? Collection::Array<ComponentDescription*>() : read;
}

void TownManager::PersistStatistics(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = statistics.GetCount();
    if (!serializer.HasFailed() &&
        serializer.SerializeCount(count, sizeof(int32_t), sizeof(Collection::Array<int32_t>)))
    {
        // The stored number is taken as it is so that the series are read in step with the stream;
        // the size is put right afterwards.
        if (reading)
            statistics.SetCount(count);
        for (int32_t s = 0; s < count && !serializer.HasFailed(); ++s)
            statistics[s].Serialize(serializer);
    }
    if (!reading)
        return;
    if (serializer.HasFailed())
        statistics.Clear();
    // Always the full set: series the block lacks take the length of series 0, all 0; surplus ones go.
    const int32_t stored = std::min(statistics.GetCount(), static_cast<int32_t>(SeriesCount));
    statistics.SetCount(SeriesCount);
    // A block with 5 series of 12 samples leaves the later series with 12 zeros each. After a
    // failed read the length is 0 and the full set is there but empty, so SampleStatistics can
    // still index it.
    const int32_t length = stored > 0 ? statistics[0].GetCount() : 0;
    for (int32_t s = stored; s < SeriesCount; ++s)
    {
        statistics[s].Clear();
        statistics[s].SetCount(length, 0);
    }
}

void TownManager::PersistClasses(IO::Serializer& serializer, int32_t version)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // Done before reading, so that a class or usage entry the block does not contain starts from
    // its defaults and not from the values of the town before loading.
    if (reading)
        ResetClasses();
    if (reading && version < VersionClassRecords)
    {
        PersistOldClasses(serializer);
        return;
    }
    // Reading keeps exactly ten classes and two usage entries: surplus records are read and dropped, missing ones
    // keep their construction values.
    int32_t count = resourceClasses.GetCount();
    if (serializer.HasFailed() || !serializer.SerializeCount(count, ClassStoredSize, sizeof(ResourceClassEntry)))
        return;
    for (int32_t c = 0; c < count && !serializer.HasFailed(); ++c)
    {
        // Surplus records are read into this throwaway entry: their bytes have to be taken from
        // the stream to reach what follows, but there is no class to put them in.
        ResourceClassEntry scratch;
        ResourceClassEntry& entry = c < ResourceClassCount ? resourceClasses[c] : scratch;
        serializer.Serialize(entry.count);
        serializer.Serialize(entry.previousCount);
        serializer.Serialize(entry.limit);
        serializer.Serialize(entry.used);
        serializer.Serialize(entry.produced);
        entry.warningTimer.Serialize(serializer);
    }
    count = storageUsage.GetCount();
    if (serializer.HasFailed() || !serializer.SerializeCount(count, UsageStoredSize, sizeof(StorageUsageEntry)))
        return;
    for (int32_t k = 0; k < count && !serializer.HasFailed(); ++k)
    {
        StorageUsageEntry scratch;
        StorageUsageEntry& entry = k < StorageKindCount ? storageUsage[k] : scratch;
        serializer.Serialize(entry.used);
        serializer.Serialize(entry.capacity);
        entry.warningTimer.Serialize(serializer);
    }
}

void TownManager::PersistOldClasses(IO::Serializer& serializer)
{
    // Before the class records: limits, usage, counts and warning timers of 13 slots, then used and produced of 9
    // classes. Slots 9 to 12 of the usage and the timers held the two storage kinds' used units, capacities and
    // timers; the other spare slots are dropped.
    int32_t limits[OldClassSlots] = {};
    // The arrays are read in full before a single entry is touched, so a failure leaves the
    // defaults that ResetClasses has just set. The order of the calls below is the stored layout
    // and cannot be changed.
    int32_t usage[OldClassSlots] = {};
    int32_t counts[OldClassSlots] = {};
    System::Time timers[OldClassSlots];
    int32_t used[OldCountedClasses] = {};
    int32_t produced[OldCountedClasses] = {};
    serializer.Serialize(OldClassSlots, limits);
    serializer.Serialize(OldClassSlots, usage);
    serializer.Serialize(OldClassSlots, counts);
    serializer.Serialize(OldClassSlots, timers);
    serializer.Serialize(OldCountedClasses, used);
    serializer.Serialize(OldCountedClasses, produced);
    if (serializer.HasFailed())
        return;
    // Only the classes with stored flows are filled. The last class has no slot here and keeps its
    // construction values, among them its default limit of 200.
    for (int32_t c = 0; c < OldCountedClasses; ++c)
    {
        ResourceClassEntry& entry = resourceClasses[c];
        entry.limit = limits[c];
        entry.count = counts[c];
        entry.previousCount = counts[c];
        entry.warningTimer = timers[c];
        entry.used = used[c];
        entry.produced = produced[c];
    }
    constexpr int32_t FirstUsageSlot = OldCountedClasses;
    for (int32_t k = 0; k < StorageKindCount; ++k)
    {
        // Two slots per kind: kind 0 has its used units in slot 9 and its capacity in 10, kind 1
        // in 11 and 12. The timer sits at the first slot of each pair, so 9 and 11.
        const int32_t slot = FirstUsageSlot + 2 * k;
        storageUsage[k].used = usage[slot];
        storageUsage[k].capacity = usage[slot + 1];
        storageUsage[k].warningTimer = timers[slot];
    }
}

void TownManager::Persist(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    // The empty block of games saved before the town kept its registries holds nothing.
    if (reading && version == 0 && serializer.GetBytesLeft() == 0)
        return;

    // The maps' keys in the saved order: professions as the game lists them (others after), kinds by path.
    Collection::Array<const Profession*> professionOrder;
    Collection::Array<const ComponentDescription*> kindOrder;
    // Only saving needs a sorted order; reading takes the keys as the stream brings them.
    if (!reading)
    {
        professionOrder = SavedOrder(workplaces, RunningGame::GetProfessions());
        kindOrder = SavedOrder(buildingsByType, nullptr);
    }
    // The sequence of the calls from here on is the stored layout. A new part needs a version test
    // like those below, or blocks without it would have their next bytes taken for it.
    PersistList(serializer, storageLocations);
    PersistList(serializer, marketLocations);
    PersistList(serializer, tradePosts);
    PersistList(serializer, residences);
    PersistList(serializer, healers);
    PersistList(serializer, citizens);
    PersistMap(serializer, workplaces, professionOrder);
    PersistList(serializer, pastures);
    PersistList(serializer, cemeteries);
    PersistList(serializer, happinessBuildings);
    PersistList(serializer, attendanceBuildings);
    PersistList(serializer, livestock);
    PersistList(serializer, herds);
    if (version >= VersionDiseases)
        PersistList(serializer, diseases);
    PersistList(serializer, populations);
    PersistList(serializer, constructionSites);
    PersistTemplates(serializer, rawMaterialTemplates);
    PersistTemplates(serializer, knownTemplates);
    housingTimer.Serialize(serializer);
    statisticsTimer.Serialize(serializer);
    PersistStatistics(serializer);
    if (version >= VersionBuildingLists)
        PersistMap(serializer, buildingsByType, kindOrder);
    else
    {
        // Counts per kind, which the zones rebuild as they are read.
        int32_t count = 0;
        // The counts are not used, but they must be read, since the wells follow right behind them
        // in the stream.
        if (!serializer.HasFailed() && serializer.SerializeCount(count, ReferenceStoredSize + 4, 0))
        {
            for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            {
                Object::ExternalPtr<ComponentDescription> kind;
                ComponentDescription::SerializeReference(serializer, kind);
                int32_t dropped = 0;
                serializer.Serialize(dropped);
            }
        }
    }
    PersistList(serializer, wells);
    if (!serializer.HasFailed())
        shoreTiles.Serialize(serializer);
    PersistClasses(serializer, version);
    serializer.Serialize(diseaseExposure);
    diseaseExposureTime.Serialize(serializer);
    if (version >= VersionBuildingLists)
        serializer.Serialize(tradeValue);
    if (version >= VersionImmigrants)
        serializer.Serialize(immigrantCount);
    // The lists and maps empty themselves when they fail, whereas the class records may be half
    // filled, so they are set back to their defaults here.
    if (reading && serializer.HasFailed())
        ResetClasses();
    // A pass under way when the game was saved is not: the next one starts anew.
    if (reading && housingPass != nullptr)
    {
        housingPass->Pairs.Clear();
        housingPass->Cursor = -1;
    }
}
