/*
 * Works out figures about the running game's town and decides a scenario goal from them.
 * EvaluateGoal gets the left side from GetStatistic, takes the right side from a stored number or
 * from a second GetStatistic call, and passes both to Compare. GetStatistic fetches the town and
 * the game loop anew on each call and branches on the statistic id, while the free functions above
 * it do the counting. Nothing is remembered between evaluations, so a result follows the town as
 * it stands. Loading and saving share one field sequence, which is therefore the stored layout.
 */
#include "interface/goals/StatGoal.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TrackerComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/Serializer.h"
#include "world/environment/ClimateGenerator.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>

REFLECTED_TYPE_DEFINE(StatGoal, Achievement::Goal);

namespace
{
    // Version of the goal's own serializer block. It is separate from FileVersion, which is 1.
    constexpr int32_t StatGoalBlockVersion = 0;

    // The selection categories of the known kinds the kind counts read.
    constexpr uint32_t CropCategory = 0;
    constexpr uint32_t OrchardCategory = 1;
    constexpr uint32_t LivestockCategory = 2;

    // The goods' flag that picks each resource class's production series, in the order they are tried.
    struct ProductionClass
    {
        uint32_t flag;
        int32_t resourceClass;
    };
    // The search stops at the first row whose flag shares a bit with the mask, so the order
    // decides for masks with several bits. A mask holding both the wood and the tools flag never
    // gets as far as the tools row.
    constexpr ProductionClass ProductionClasses[] = {
        {RawMaterialDescription::FlagAlcohol, TownManager::ClassAlcohol},
        {RawMaterialDescription::FlagClothes, TownManager::ClassClothes},
        {RawMaterialDescription::FlagFuel, TownManager::ClassFirewood},
        {RawMaterialDescription::FlagFood, TownManager::ClassFood},
        {RawMaterialDescription::FlagHerbs, TownManager::ClassHerbs},
        {RawMaterialDescription::FlagIron, TownManager::ClassIron},
        {RawMaterialDescription::FlagStone, TownManager::ClassStone},
        {RawMaterialDescription::FlagWood, TownManager::ClassWood},
        {RawMaterialDescription::FlagTools, TownManager::ClassTools},
    };
    // A class's series are its count, used and produced, in that order.
    constexpr int32_t SeriesPerClass = 3;
    // Position of the produced series within a class's three. For a class numbered 2 the series is
    // SeriesClassFirst + 3 * 2 + 2, that is SeriesClassFirst + 8.
    constexpr int32_t ProducedSeriesOffset = 2;

    // A sum of counts, kept within an i32.
    int32_t StatGoalClamped(int64_t sum)
    {
        // Clamping has to come before the narrowing cast: a sum of 3,000,000,000 gives
        // 2,147,483,647 here, where the bare cast would give a negative number.
        return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }

    // The resource as an entity kind; null for none or another class.
    const ComponentDescription* StatGoalKind(const Object::External* resource)
    {
        // The goal's resource link can hold any External, such as a profession or a terrain
        // generator, so the class is tested before the static cast.
        return resource != nullptr && resource->IsDerivedFrom(ComponentDescription::TypeId())
                   ? static_cast<const ComponentDescription*>(resource)
                   : nullptr;
    }

    // Kinds are compared by address, so two descriptions with equal contents are still different
    // kinds. A null kind would match an entity that has no description, which is why callers rule
    // out or handle null before asking.
    bool StatGoalOfKind(const ComponentEntity* entity, const ComponentDescription* kind)
    {
        return entity != nullptr && entity->componentDescription.Get() == kind;
    }

    // Whether the good's flags share a bit with the mask; no for a kind without a raw-material description.
    bool StatGoalGoodMatches(const ComponentDescription* good, uint32_t mask)
    {
        // A mask of 0 shares no bit with any flags and so matches no good.
        const RawMaterialDescription* material = RawMaterialDescription::Of(good);
        return material != nullptr && (material->flags & mask) != 0;
    }

    // Standing done and whole: no construction left to do, neither damaged nor being damaged or removed.
    bool StatGoalFinishedIntact(const ComponentEntity* entity)
    {
        // An entity without a BuildComponent counts as finished, and one without a
        // DestroyComponent counts as intact. The entity itself must not be null.
        const BuildComponent* build = entity->GetComponent<BuildComponent>();
        if (build != nullptr && !build->IsFinished())
            return false;
        const DestroyComponent* destroy = entity->GetComponent<DestroyComponent>();
        return destroy == nullptr ||
               (!destroy->IsDamaged() && !destroy->IsBeingDamaged() && !destroy->IsBeingRemoved());
    }

    // Counts the citizens the predicate accepts. Null slots are skipped before the predicate runs,
    // so it can take a reference.
    int32_t StatGoalCountCitizens(const TownManager& town, const std::function<bool(const CitizenComponent&)>& counted)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
        {
            if (const CitizenComponent* citizen = town.GetCitizen(i); citizen != nullptr && counted(*citizen))
                ++count;
        }
        return count;
    }

    // The mean of a citizen value, truncated; 0 without citizens.
    int32_t StatGoalMean(const TownManager& town, float CitizenComponent::*field)
    {
        // The member pointer lets happiness and health share this loop. Leaving early on 0
        // citizens avoids 0.0f / 0.0f, a NaN whose cast to an integer is undefined.
        const int32_t count = town.GetCitizenCount();
        if (count == 0)
            return 0;
        float sum = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            if (const CitizenComponent* citizen = town.GetCitizen(i))
                sum += citizen->*field;
        }
        // The cast drops the fraction: values of 3, 4 and 4 sum to 11, and 11 / 3 gives 3.
        return static_cast<int32_t>(sum / static_cast<float>(count));
    }

    // Counts the town's known templates whose selection description has the given category.
    // Templates without such a description belong to no category and are left out.
    int32_t StatGoalKnownKinds(const TownManager& town, uint32_t category)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < town.GetKnownTemplateCount(); ++i)
        {
            const ComponentDescription* kind = town.GetKnownTemplate(i);
            const SelectDescription* select = kind != nullptr ? kind->GetDescription<SelectDescription>() : nullptr;
            if (select != nullptr && select->category == category)
                ++count;
        }
        return count;
    }

    // Calls the visitor with every workplace registered for the profession that has production records of the
    // running year.
    void StatGoalForEachProducer(const TownManager& town, const Profession* profession,
                                 const std::function<void(const ComponentEntity&, const TrackerComponent&)>& visit)
    {
        // The year is read once, so every workplace in the walk is held against the same one.
        const int32_t year = TrackerComponent::CurrentYear();
        for (int32_t i = 0; i < town.CountWorkplaces(profession); ++i)
        {
            const ComponentEntity* workplace = town.GetWorkplace(profession, i);
            const TrackerComponent* tracker =
                workplace != nullptr ? workplace->GetComponent<TrackerComponent>() : nullptr;
            // Records of another year are passed over whole, so a tracker still holding last
            // year's figures adds nothing to this year's. The null tests here are what allow the
            // visitor to take references.
            if (tracker != nullptr && tracker->year == year && tracker->GetCount(false) > 0)
                visit(*workplace, *tracker);
        }
    }

    // Null when there is no kind, when the kind is not a workplace, or when its profession link is
    // empty. Callers turn that into a statistic of 0.
    const Profession* StatGoalWorkplaceProfession(const ComponentDescription* kind)
    {
        const WorkPlaceDescription* work = kind != nullptr ? kind->GetDescription<WorkPlaceDescription>() : nullptr;
        return work != nullptr ? work->profession.Get() : nullptr;
    }

    // The kind filters the holder, not the goods: with a kind only holders of that kind are read,
    // with null every holder is. The mask then picks the goods inside. With a null kind, 300
    // matching units in a storage and 200 in a market give 500.
    int32_t StatGoalStoredGoods(const TownManager& town, const ComponentDescription* kind, uint32_t mask)
    {
        // Summed in 64 bits and clamped once at the end, so adding many large stocks cannot
        // overflow on the way.
        int64_t sum = 0;
        const auto add = [&](const ComponentEntity* holder) {
            if (holder == nullptr || (kind != nullptr && !StatGoalOfKind(holder, kind)))
                return;
            const StorageComponent* storage = holder->GetComponent<StorageComponent>();
            if (storage == nullptr)
                return;
            for (int32_t e = 0; e < storage->GetEntryCount(); ++e)
            {
                const StorageEntry& entry = storage->GetEntry(e);
                if (StatGoalGoodMatches(entry.good.Get(), mask))
                    sum += entry.amount;
            }
        };
        for (int32_t i = 0; i < town.GetStorageLocationCount(); ++i)
            add(town.GetStorageLocation(i));
        for (int32_t i = 0; i < town.GetMarketLocationCount(); ++i)
            add(town.GetMarketLocation(i));
        for (int32_t i = 0; i < town.GetTradePostCount(); ++i)
            add(town.GetTradePost(i));
        return StatGoalClamped(sum);
    }

    // Sums the produced series from the start of the year yearsBack years ago up to the current
    // quarter month. Samples are numbered from the start of year 1. In year 5 at quarter month 10
    // with yearsBack 1, first is (5 - 1 - 1) * 48 = 144 and last is 4 * 48 + 10 = 202; with
    // yearsBack 0, first is 192.
    int32_t StatGoalProductionHistory(const TownManager& town, const Calendar& calendar, uint32_t mask,
                                      int32_t yearsBack)
    {
        const ProductionClass* chosen = std::find_if(std::begin(ProductionClasses), std::end(ProductionClasses),
                                                     [&](const ProductionClass& c) { return (c.flag & mask) != 0; });
        // A mask that touches none of the listed classes has no series to read.
        if (chosen == std::end(ProductionClasses))
            return 0;
        const int32_t series =
            TownManager::SeriesClassFirst + SeriesPerClass * chosen->resourceClass + ProducedSeriesOffset;
        // Held in 64 bits because yearsBack comes from the stored goal and can be any i32; the
        // subtraction and the multiplication by 48 could otherwise overflow.
        const int64_t year = calendar.GetYear();
        const int64_t first = (year - yearsBack - 1) * StatGoal::SamplesPerYear;
        const int64_t last = (year - 1) * StatGoal::SamplesPerYear + calendar.GetQuarterMonth();
        // The town clamps the range to its samples: one beyond the i32 span is the same range clamped.
        return town.SumStatistic(series, StatGoalClamped(first), StatGoalClamped(last));
    }
}

// The defaults form a complete goal: population, greater or equal, 1, which is met as soon as the
// town has one citizen.
StatGoal::StatGoal()
    : statistic(Population),
      otherStatistic(Population),
      comparison(GreaterEqual),
      value(1),
      failOnMatch(false),
      classMask(RawMaterialDescription::FlagFood),
      parameter(1)
{
}

StatGoal::~StatGoal() {}

bool StatGoal::Serialize(IO::Stream& stream)
{
    // The base result is kept and tested last. Written as base && SerializeGoal(stream), a failed
    // base block would skip the goal's own block altogether.
    const bool base = Achievement::Goal::Serialize(stream);
    return SerializeGoal(stream) && base;
}

bool StatGoal::SerializeGoal(IO::Stream& stream)
{
    // The order and types of these calls are the layout of block version 0. Moving, adding or
    // removing one makes stored goals read their values into the wrong fields.
    IO::Serializer serializer(stream, StatGoalBlockVersion);
    serializer.Serialize(statistic);
    serializer.Serialize(otherStatistic);
    serializer.Serialize(comparison);
    serializer.Serialize(value);
    serializer.Serialize(failOnMatch);
    resource.Serialize(serializer);
    otherResource.Serialize(serializer);
    serializer.Serialize(classMask);
    serializer.Serialize(parameter);
    return !serializer.HasFailed();
}

// Each pair of labels differs only in the low bit, which says where the right side came from. The
// caller has already settled that, so 6 and 7 both test left <= right.
bool StatGoal::Compare(uint32_t how, int32_t left, int32_t right)
{
    switch (how)
    {
    case Equal:
    case EqualOther:
        return left == right;
    case NotEqual:
    case NotEqualOther:
        return left != right;
    case Less:
    case LessOther:
        return left < right;
    case LessEqual:
    case LessEqualOther:
        return left <= right;
    case Greater:
    case GreaterOther:
        return left > right;
    case GreaterEqual:
    case GreaterEqualOther:
        return left >= right;
    default:
        return false;
    }
}

Achievement::Goal::GoalState StatGoal::EvaluateGoal()
{
    const int32_t left = GetStatistic(statistic, resource.Get());
    // The low bit picks the right side: GreaterEqual is 10 and uses value, GreaterEqualOther is 11
    // and reads the second statistic. The second statistic is not computed for even comparisons.
    const bool againstOther = (comparison & 1u) != 0;
    const int32_t right = againstOther ? GetStatistic(otherStatistic, otherResource.Get()) : value;
    const bool holds = Compare(comparison, left, right);
    // The result reflects this moment only: if the comparison stops holding, the next call returns
    // GoalMet again. An unknown comparison never holds, so it reads as met for a failure condition
    // and as not met for an ordinary goal.
    if (failOnMatch)
        return holds ? GoalFailed : GoalMet;
    return holds ? GoalMet : GoalNotMet;
}

int32_t StatGoal::GetStatistic(uint32_t id, const Object::External* parameterResource) const
{
    const TownManager* townManager = RunningGame::GetTownManager();
    // This comes before the switch, so the figures taken from the game loop, such as the year and
    // the map size, are also 0 without a town.
    if (townManager == nullptr)
        return 0;
    const TownManager& town = *townManager;
    const GameLoop* loop = GameLoop::Get();
    // Null when the resource is of another class. The profession, terrain and climate cases
    // therefore look at parameterResource itself.
    const ComponentDescription* kind = StatGoalKind(parameterResource);

    switch (id)
    {
    case EducatedAdults:
        return StatGoalCountCitizens(town, [](const CitizenComponent& c) { return c.IsAdult() && c.IsEducated(); });
    case AdultsWithTool:
    {
        const RawMaterialDescription* tool = RawMaterialDescription::Of(kind);
        if (tool == nullptr)
            return 0;
        // The grade has to equal the tool's useCount, so a citizen with a higher grade is not
        // counted. A negative grade matches whichever tool is asked for.
        return StatGoalCountCitizens(town, [&](const CitizenComponent& c) {
            return c.IsAdult() && (c.ToolGrade == tool->useCount || c.ToolGrade < 0);
        });
    }
    case ClothedCitizens:
    {
        const RawMaterialDescription* clothing = RawMaterialDescription::Of(kind);
        if (clothing == nullptr)
            return 0;
        // The garment is reduced to warm or plain, so any two warm garments give the same count.
        // Citizens still in the initial clothing are counted for both.
        const int32_t matching = (clothing->flags & RawMaterialDescription::FlagWarmClothing) != 0
                                     ? CitizenComponent::WarmClothing
                                     : CitizenComponent::PlainClothing;
        return StatGoalCountCitizens(town, [&](const CitizenComponent& c) {
            return c.ClothingKind == matching || c.ClothingKind == CitizenComponent::InitialClothingKind;
        });
    }
    case AverageHappiness:
        return StatGoalMean(town, &CitizenComponent::Happiness);
    case AverageHealth:
        return StatGoalMean(town, &CitizenComponent::Health);
    case Population:
        return town.GetCitizenCount();
    case Adults:
        return StatGoalCountCitizens(town, [](const CitizenComponent& c) { return c.IsAdult(); });
    case Students:
        return StatGoalCountCitizens(town, [](const CitizenComponent& c) { return c.IsStudent(); });
    case Children:
        return StatGoalCountCitizens(town, [](const CitizenComponent& c) { return c.IsChild(); });
    case Workers:
    {
        // The null test matters: without it an absent resource would equal the empty profession
        // link of an adult and count that adult.
        if (parameterResource == nullptr || !parameterResource->IsDerivedFrom(Profession::TypeId()))
            return 0;
        return StatGoalCountCitizens(town, [&](const CitizenComponent& c) {
            return c.IsAdult() && c.Profession.Get() == parameterResource;
        });
    }
    case TerrainIs:
        // Both pointers are compared as External addresses. Without the null test, a missing
        // generator and a missing resource would be equal and give 1.
        return loop != nullptr && parameterResource != nullptr &&
                       static_cast<const Object::External*>(loop->terrainGenerator) == parameterResource
                   ? 1
                   : 0;
    case ClimateIs:
        return loop != nullptr && parameterResource != nullptr &&
                       static_cast<const Object::External*>(loop->climateGenerator) == parameterResource
                   ? 1
                   : 0;
    case Graves:
    {
        int64_t graves = 0;
        for (int32_t i = 0; i < town.GetCemeteryCount(); ++i)
        {
            const Component* cemetery = town.GetCemetery(i);
            // The town hands out plain components, so the class is checked before the cast; a
            // component of another class adds no graves.
            if (cemetery != nullptr && cemetery->IsDerivedFrom(CemeteryComponent::TypeId()))
                graves += static_cast<const CemeteryComponent*>(cemetery)->CountTombstones();
        }
        return StatGoalClamped(graves);
    }
    case TradeTotal:
        return town.GetTradeValue();
    case StoredGoods:
        return StatGoalStoredGoods(town, kind, classMask);
    case LivestockKinds:
        return StatGoalKnownKinds(town, LivestockCategory);
    case CropKinds:
        return StatGoalKnownKinds(town, CropCategory);
    case OrchardKinds:
        return StatGoalKnownKinds(town, OrchardCategory);
    case PastureAnimals:
    {
        // Without this return, pastures with no animal kind set would match a null kind and be
        // counted.
        if (kind == nullptr)
            return 0;
        int64_t animals = 0;
        for (int32_t i = 0; i < town.GetPastureCount(); ++i)
        {
            const Component* pasture = town.GetPasture(i);
            if (pasture != nullptr && pasture->IsDerivedFrom(PastureComponent::TypeId()) &&
                static_cast<const PastureComponent*>(pasture)->kind.Get() == kind)
                animals += static_cast<const PastureComponent*>(pasture)->GetAnimalCount();
        }
        return StatGoalClamped(animals);
    }
    case ProducedKinds:
    {
        const ProfessionList* professions = RunningGame::GetProfessions();
        if (professions == nullptr)
            return 0;
        // A set of addresses, so a good made in several places counts once: one workplace making A
        // and B and another making B and C give 3.
        std::set<const ComponentDescription*> goods;
        // Workplaces can only be fetched by profession, so going through all professions is how
        // every producer is reached.
        for (int32_t p = 0; p < professions->professions.GetCount(); ++p)
        {
            StatGoalForEachProducer(town, professions->professions[p].Get(),
                                    [&](const ComponentEntity& workplace, const TrackerComponent& tracker) {
                                        // The kind, when given, restricts which workplaces are
                                        // read; the goods are picked by classMask below.
                                        if (kind != nullptr && !StatGoalOfKind(&workplace, kind))
                                            return;
                                        for (int32_t e = 0; e < tracker.GetCount(false); ++e)
                                        {
                                            const ComponentDescription* good = tracker.GetResource(false, e);
                                            if (StatGoalGoodMatches(good, classMask))
                                                goods.insert(good);
                                        }
                                    });
        }
        return static_cast<int32_t>(goods.size());
    }
    case ProductionHistory:
        // Here parameter is the number of years back, and classMask is narrowed to the first
        // production class it matches.
        return loop != nullptr && loop->calendar != nullptr
                   ? StatGoalProductionHistory(town, *loop->calendar, classMask, parameter)
                   : 0;
    case ProducedThisYear:
    {
        const Profession* profession = StatGoalWorkplaceProfession(kind);
        if (profession == nullptr)
            return 0;
        int64_t produced = 0;
        const auto add = [&](const ComponentEntity& workplace, const TrackerComponent& tracker) {
            // Workplaces are fetched by profession, and other kinds may share it, so each is
            // checked against the kind asked for.
            if (!StatGoalOfKind(&workplace, kind))
                return;
            for (int32_t e = 0; e < tracker.GetCount(false); ++e)
            {
                if (StatGoalGoodMatches(tracker.GetResource(false, e), classMask))
                    produced += tracker.GetAmount(false, e);
            }
        };
        StatGoalForEachProducer(town, profession, add);
        return StatGoalClamped(produced);
    }
    case ProfessionWorkers:
    {
        const Profession* profession = StatGoalWorkplaceProfession(kind);
        if (profession == nullptr)
            return 0;
        int64_t workers = 0;
        // No test of the kind here: the kind only names the profession, and all workplaces of that
        // profession add their workers, whatever their own kind.
        for (int32_t i = 0; i < town.CountWorkplaces(profession); ++i)
        {
            const ComponentEntity* workplace = town.GetWorkplace(profession, i);
            const WorkPlaceComponent* work =
                workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
            if (work != nullptr)
                workers += work->GetWorkerCount();
        }
        return StatGoalClamped(workers);
    }
    case RoadTiles:
    {
        const Terrain* terrain = RunningGame::GetTerrain();
        if (terrain == nullptr)
            return 0;
        const Collection::Array<int32_t>& counts = terrain->GetRoadTileCounts();
        // The index comes from the stored goal and may be negative or too large, so it is checked
        // against the array before use; outside the array the count is 0.
        return parameter >= 0 && parameter < counts.GetCount() ? counts[parameter] : 0;
    }
    case Residences:
    {
        int32_t residences = 0;
        for (int32_t i = 0; i < town.GetResidenceCount(); ++i)
        {
            // Without a kind the residence is not even fetched, so the result equals the town's
            // residence count.
            if (kind == nullptr || StatGoalOfKind(town.GetResidence(i), kind))
                ++residences;
        }
        return residences;
    }
    case Buildings:
    // Both statistics need the same walk over finished, intact buildings, and the id picks the
    // result at the end. Buildings of 3 by 5 and 4 by 2 tiles give 2 for Buildings and 5 for
    // LargestBuilding.
    case LargestBuilding:
    {
        if (kind == nullptr)
            return 0;
        int32_t standing = 0;
        int32_t largest = 0;
        for (int32_t i = 0; i < town.CountBuildingsOfType(kind); ++i)
        {
            const ComponentEntity* building = town.GetBuildingOfType(kind, i);
            if (building == nullptr || !StatGoalFinishedIntact(building))
                continue;
            ++standing;
            // A building without a map component still counts as standing but has no size to
            // offer. With none measured, the largest side stays 0.
            if (const MapComponent* map = building->GetComponent<MapComponent>())
            {
                int32_t x, y, width, height;
                map->GetRect(x, y, width, height);
                largest = std::max({largest, width, height});
            }
        }
        return id == Buildings ? standing : largest;
    }
    case Year:
        return loop != nullptr && loop->calendar != nullptr ? loop->calendar->GetYear() : 0;
    case MapSize:
        return loop != nullptr ? loop->mapSizeIndex : 0;
    case NomadsAdmitted:
        return town.GetImmigrantCount();
    default:
        return 0;
    }
}
