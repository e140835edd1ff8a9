#include "economy/WorkManager.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace
{
    // The laborers' shortage lists, tested in this order: a resource class and the categories it sends laborers to.
    struct ShortageList
    {
        int32_t resourceClass;
        int32_t categories[5];
        int32_t count;
    };
    constexpr ShortageList ShortageLists[] = {
        {TownManager::ClassFood, {1}, 1},
        {TownManager::ClassFirewood, {2, 4, 10}, 3},
        {TownManager::ClassTools, {3, 6, 4, 10, 12}, 5},
        {TownManager::ClassWood, {4, 10}, 2},
        {TownManager::ClassIron, {6, 12}, 2},
        {TownManager::ClassStone, {5, 11}, 2},
        {TownManager::ClassClothes, {7, 9}, 2},
        {TownManager::ClassHerbs, {8}, 1},
    };
    constexpr int32_t MaxLaborerLists = 15;
    // How many candidates ahead an offer by distance fetches the target tile.
    constexpr int32_t TileFetchAhead = 4;

    template <typename T>
    bool Listed(const Collection::Array<T>& list, const T& value)
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (list[i] == value)
                return true;
        }
        return false;
    }

    const ProfessionList* Professions()
    {
        return RunningGame::GetProfessions();
    }
}

WorkManager::WorkManager() : passCounter(1), lastId(0), nextPriority(0), distanceQueries(0), removals(0) {}

WorkManager::~WorkManager()
{
    Clear();
}

void WorkManager::Clear()
{
    for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
        delete entry->value;
    ++removals;
    for (Collection::Map<int32_t, Work*>& map : maps)
        map.Clear();
    priorities.Clear();
    for (int32_t i = 0; i < professionLists.GetCount(); ++i)
        delete professionLists[i];
    professionLists.Clear();
    candidates.Clear();
}

Collection::Map<int32_t, Work*>& WorkManager::ListOf(Profession* profession)
{
    for (int32_t i = 0; i < professionLists.GetCount(); ++i)
    {
        if (professionLists[i]->profession == profession)
            return professionLists[i]->works;
    }
    ProfessionWorks* made = new ProfessionWorks();
    made->profession = profession;
    professionLists.Add(made);
    return made->works;
}

const Collection::Map<int32_t, Work*>* WorkManager::GetProfessionList(const Profession* profession) const
{
    for (int32_t i = 0; i < professionLists.GetCount(); ++i)
    {
        if (professionLists[i]->profession == profession)
            return &professionLists[i]->works;
    }
    return nullptr;
}

int32_t WorkManager::AddWork(Work* work, int32_t mask, bool usePriority, int32_t priority)
{
    // Past LastId the ids start again at 1, passing over those still in use.
    int32_t id = 0;
    do
    {
        id = ++lastId;
        if (lastId == LastId)
            lastId = 0;
    } while (maps[0].Find(id).IsValid());
    if (usePriority)
    {
        while (priorities.Find(priority).IsValid())
            --priority;
    }
    else
    {
        priority = nextPriority++;
    }
    work->id = id;
    work->priority = priority;
    // A running number that a requested priority took earlier keeps its first holder in the index.
    if (!priorities.Find(priority).IsValid())
        priorities.Insert(priority, id);
    maps[0].Insert(id, work);
    for (int32_t category = 1; category <= CategoryCount; ++category)
    {
        if ((mask & (1 << category)) != 0)
            maps[category].Insert(id, work);
    }
    ListOf(work->GetProfession()).Insert(id, work);
    return id;
}

void WorkManager::Forget(Work* work)
{
    const int32_t id = work->id;
    for (int32_t category = 1; category <= CategoryCount; ++category)
        maps[category].RemoveKey(id);
    auto held = priorities.Find(work->priority);
    if (held.IsValid() && held->value == id)
        priorities.Remove(held.GetNode());
    for (int32_t i = 0; i < professionLists.GetCount(); ++i)
        professionLists[i]->works.RemoveKey(id);
    maps[0].RemoveKey(id);
    ++removals;
    delete work;
}

void WorkManager::RemoveWork(int32_t id)
{
    Work* work = GetWork(id);
    if (work == nullptr)
        return;
    // Out of the categories, so that no offer meets it; the aborts still find it by id and tell it of each worker.
    // A removal of the same work that they cause is not run twice.
    if (removing.Find(id).IsValid())
        return;
    removing.Insert(id, true);
    for (int32_t category = 1; category <= CategoryCount; ++category)
        maps[category].RemoveKey(id);
    work->DropLostWorkers();
    work->AbortWorkers();
    removing.RemoveKey(id);
    if (GetWork(id) == work)
        Forget(work);
}

void WorkManager::Prioritize(int32_t id)
{
    Work* work = GetWork(id);
    if (work == nullptr)
        return;
    const int32_t priority = priorities.GetCount() == 0 ? 0 : priorities.GetFirst()->key - 1;
    auto held = priorities.Find(work->priority);
    if (held.IsValid() && held->value == id)
        priorities.Remove(held.GetNode());
    work->priority = priority;
    priorities.Insert(priority, id);
}

void WorkManager::ChangeProfession(int32_t id, Profession* from, Profession* to)
{
    Work* work = GetWork(id);
    if (work == nullptr)
        return;
    // The list of the first is only looked up: one made empty here would be saved, so that a load (whose works
    // move from the professions older saves filed them under) would save otherwise than the game it read.
    Collection::Map<int32_t, Work*>* source = nullptr;
    for (int32_t i = 0; i < professionLists.GetCount() && source == nullptr; ++i)
    {
        if (professionLists[i]->profession == from)
            source = &professionLists[i]->works;
    }
    if (source == nullptr)
        return;
    auto found = source->Find(id);
    if (!found.IsValid())
        return;
    source->Remove(found.GetNode());
    ListOf(to).Insert(id, work);
}

Work* WorkManager::GetWork(int32_t id) const
{
    auto found = maps[0].Find(id);
    return found.IsValid() ? found->value : nullptr;
}

bool WorkManager::HasWorkers(int32_t id) const
{
    Work* work = GetWork(id);
    return work != nullptr && work->HasWorkers();
}

bool WorkManager::NotifyTaskComplete(int32_t id, CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    Work* work = GetWork(id);
    return work != nullptr && work->OnTaskComplete(citizen, target, value);
}

void WorkManager::NotifyTaskAbort(int32_t id, CitizenComponent* citizen, ComponentEntity* target, int32_t value)
{
    if (Work* work = GetWork(id))
        work->OnTaskAbort(citizen, target, value);
}

Work* WorkManager::FindWorkAtTile(int32_t tile) const
{
    for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->value->targetTile == tile)
            return entry->value;
    }
    return nullptr;
}

void WorkManager::DropAllLostWorkers()
{
    for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
        entry->value->DropLostWorkers();
}

// ---------------------------------------------------------------------------------------------------------------------
// Offers

bool WorkManager::OfferWork(CitizenComponent* citizen, int32_t id, bool allowTakeOver)
{
    Work* work = GetWork(id);
    if (work == nullptr || work->passMark == passCounter)
        return false;
    work->DropLostWorkers();
    const int32_t answer = work->AssignTask(citizen);
    if (answer == Work::AssignQueued)
        return true;
    if (answer != Work::AssignLater || GetWork(id) != work)
        return false;
    if (allowTakeOver)
    {
        work->DropLostWorkers();
        if (work->TakeOver(citizen))
            return true;
    }
    work->passMark = passCounter;
    return false;
}

void WorkManager::Collect(CitizenComponent* citizen, const Collection::Map<int32_t, Work*>& map, bool byDistance,
                          const ComponentEntity* only, const ComponentEntity* skip)
{
    TileMap* tiles = byDistance ? RunningGame::GetTileMap() : nullptr;
    int32_t from = 0;
    if (tiles != nullptr)
    {
        const int32_t size = tiles->GetSize();
        const CharacterComponent* character = citizen->GetCharacter();
        const Math::Vector3 position = character != nullptr ? character->GetPosition() : Math::Vector3();
        const float half = static_cast<float>(size / 2);
        int32_t column = static_cast<int32_t>(position.X().AsFloat() + half);
        int32_t row = static_cast<int32_t>(position.Y().AsFloat() + half);
        column = column < 0 ? 0 : (column > size - 1 ? size - 1 : column);
        row = row < 0 ? 0 : (row > size - 1 ? size - 1 : row);
        from = row * size + column;
    }
    // The walk gathers the works first, each keyed by its target tile while by distance; the distances follow in a
    // second pass, which fetches a tile a few candidates ahead: each is a read somewhere in the large tile array.
    const int32_t first = candidates.GetCount();
    for (auto entry = map.GetFirst(); entry.IsValid(); entry.Next())
    {
        Work* work = entry->value;
        if ((only != nullptr && work->workplace != only) || (skip != nullptr && work->workplace == skip))
            continue;
        candidates.Add(Candidate{byDistance ? work->targetTile : work->priority, work->id, work});
    }
    if (!byDistance)
        return;
    const int32_t count = candidates.GetCount();
    for (int32_t i = first; i < count; ++i)
    {
        if (tiles != nullptr && i + TileFetchAhead < count && candidates[i + TileFetchAhead].key >= 0)
            _mm_prefetch(reinterpret_cast<const char*>(&tiles->GetTile(candidates[i + TileFetchAhead].key)),
                         _MM_HINT_T0);
        const int32_t target = candidates[i].key;
        int32_t key = 0;
        if (tiles != nullptr && target >= 0)
        {
            ++distanceQueries;
            key = tiles->GetTravelDistance(from, target);
        }
        candidates[i].key = key;
    }
}

bool WorkManager::OfferCandidates(CitizenComponent* citizen)
{
    // Keys with ids are unique, so the order is the same whatever the sort. Works collected by priority mostly come
    // in order already (running priorities grow with the ids).
    Candidate* const first = candidates.GetCount() > 0 ? &candidates[0] : nullptr;
    if (candidates.GetCount() > 1 && !std::is_sorted(first, first + candidates.GetCount()))
        std::sort(first, first + candidates.GetCount());
    const uint32_t removalsBefore = removals;
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        const int32_t id = candidates[i].id;
        Work* work = candidates[i].work;
        // Once a work was removed during this walk, each is looked up again, so that none removed is met.
        if (removals != removalsBefore && GetWork(id) != work)
            continue;
        if (work->passMark == passCounter)
            continue;
        work->DropLostWorkers();
        const int32_t answer = work->AssignTask(citizen);
        if (answer == Work::AssignQueued)
            return true;
        if (answer == Work::AssignLater && GetWork(id) == work)
            work->passMark = passCounter;
    }
    return false;
}

bool WorkManager::FindWorkForCitizen(CitizenComponent* citizen, const Collection::Map<int32_t, Work*>& map,
                                     Profession* profession, bool byDistance)
{
    if (citizen == nullptr)
        return false;
    candidates.SetCount(0);
    bool found = false;
    const ComponentEntity* workplace = nullptr;
    if (citizen->Workplace.IsValid() && profession == citizen->Profession.Get())
    {
        workplace = citizen->Workplace.Get();
        Collect(citizen, map, byDistance, workplace, nullptr);
        found = OfferCandidates(citizen);
    }
    if (!found && profession != nullptr && profession->worksWithoutWorkplace)
    {
        // The works of the first step stay in the set; the rest of the map joins them.
        Collect(citizen, map, byDistance, nullptr, workplace);
        found = OfferCandidates(citizen);
    }
    candidates.SetCount(0);
    return found;
}

bool WorkManager::ChooseLaborerWork(CitizenComponent* citizen)
{
    if (citizen == nullptr)
        return false;
    const int32_t* lists[MaxLaborerLists] = {};
    int32_t sizes[MaxLaborerLists] = {};
    int32_t count = 0;
    static constexpr int32_t FireList[] = {FireCategory};
    static constexpr int32_t ConstructionList[] = {ConstructionCategory};
    Profession* profession = citizen->Profession.Get();
    if (citizen->IsNearFire())
    {
        lists[count] = FireList;
        sizes[count++] = 1;
    }
    else
    {
        const ProfessionList* professions = Professions();
        if (professions != nullptr && profession != nullptr && profession == professions->builder.Get())
        {
            lists[count] = ConstructionList;
            sizes[count++] = 1;
        }
        const TownManager* town = RunningGame::GetTownManager();
        for (const ShortageList& shortage : ShortageLists)
        {
            if (town != nullptr && town->IsClassLow(shortage.resourceClass))
            {
                lists[count] = shortage.categories;
                sizes[count++] = shortage.count;
            }
        }
    }
    if (count == 0)
        return false;
    System::Random* random = RunningGame::GetRandom();
    const int32_t picked = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count))) : 0;
    for (int32_t i = 0; i < sizes[picked]; ++i)
    {
        if (FindWorkForCitizen(citizen, maps[lists[picked][i]], profession, true))
            return true;
    }
    return false;
}

void WorkManager::AssignWork(CitizenComponent* citizen)
{
    if (citizen == nullptr || maps[0].GetCount() == 0)
        return;
    const ProfessionList* professions = Professions();
    Profession* laborer = professions != nullptr ? professions->laborer.Get() : nullptr;
    Profession* own = citizen->Profession.Get();
    if (own != laborer)
    {
        if (const Collection::Map<int32_t, Work*>* list = GetProfessionList(own))
        {
            if (FindWorkForCitizen(citizen, *list, own, false))
                return;
        }
    }
    if (ChooseLaborerWork(citizen))
        return;
    if (const Collection::Map<int32_t, Work*>* list = GetProfessionList(laborer))
        FindWorkForCitizen(citizen, *list, laborer, false);
}

// ---------------------------------------------------------------------------------------------------------------------
// Persistence

void WorkManager::Persist(IO::Stream& stream)
{
    const GameLoop* game = GameLoop::Get();
    Persist(stream, game != nullptr ? game->entityManager : nullptr);
}

void WorkManager::PersistMap(IO::Serializer& serializer, Collection::Map<int32_t, Work*>& map,
                             Collection::Array<Work*>& read)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = map.GetCount();
    // An entry takes its id and at least the reference's presence byte.
    if (!serializer.SerializeCount(count, 5, 64))
        return;
    if (!reading)
    {
        for (auto entry = map.GetFirst(); entry.IsValid(); entry.Next())
        {
            int32_t id = entry->key;
            serializer.Serialize(id);
            Object::InternalPtr<Work> pointer(entry->value);
            pointer.Serialize(serializer);
        }
        return;
    }
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        int32_t id = 0;
        serializer.Serialize(id);
        Object::InternalPtr<Work> pointer;
        pointer.Serialize(serializer);
        Work* work = pointer.Get();
        if (work == nullptr)
        {
            serializer.SetFailed();
            return;
        }
        map.Insert(id, work);
        read.Add(work);
    }
}

void WorkManager::Persist(IO::Stream& stream, const EntityManager* entities)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading)
        DropAllLostWorkers();
    else
        Clear();
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    // The empty block that games saved before the works were kept holds nothing.
    if (reading && version < 1)
        return;
    const int32_t mapCount = version >= 3 ? MapCount : MapCount - 1;
    Collection::Array<Work*> read;
    for (int32_t m = 0; m < mapCount && !serializer.HasFailed(); ++m)
        PersistMap(serializer, maps[m], read);

    int32_t listCount = professionLists.GetCount();
    if (!serializer.HasFailed() && serializer.SerializeCount(listCount, 6, sizeof(ProfessionWorks)))
    {
        // Written in the order of the running game's profession list, the others after in the order they were made.
        Collection::Array<ProfessionWorks*> ordered;
        if (!reading)
        {
            const ProfessionList* known = Professions();
            for (int32_t k = 0; known != nullptr && k < known->professions.GetCount(); ++k)
            {
                for (int32_t i = 0; i < professionLists.GetCount(); ++i)
                {
                    if (professionLists[i]->profession == known->professions[k].Get() &&
                        !Listed(ordered, professionLists[i]))
                        ordered.Add(professionLists[i]);
                }
            }
            for (int32_t i = 0; i < professionLists.GetCount(); ++i)
            {
                if (!Listed(ordered, professionLists[i]))
                    ordered.Add(professionLists[i]);
            }
        }
        for (int32_t i = 0; i < listCount && !serializer.HasFailed(); ++i)
        {
            Object::ExternalPtr<Object::External> stored(reading ? nullptr : ordered[i]->profession);
            stored.Serialize(serializer);
            Profession* profession = Object::ExternalPtr<Profession>::Cast(stored.Get());
            if (reading && stored.IsValid() && profession == nullptr)
            {
                // The entry names a resource that is no profession.
                serializer.SetFailed();
                break;
            }
            Collection::Map<int32_t, Work*>& list = reading ? ListOf(profession) : ordered[i]->works;
            Collection::Array<Work*> listed;
            PersistMap(serializer, list, listed);
        }
    }
    serializer.Serialize(lastId);
    serializer.Serialize(nextPriority);
    serializer.Serialize(passCounter);
    if (!reading)
        return;
    // The id counter runs from 0 to LastId - 1; one outside would hand out negative or overflowing ids.
    if (lastId < 0 || lastId >= LastId)
        serializer.SetFailed();

    // Each work is owned once, by the map of all works: an entry of a category or profession list that is not
    // there, or one stored under another id, fails the read.
    for (int32_t i = 0; i < read.GetCount(); ++i)
    {
        auto owned = maps[0].Find(read[i]->id);
        if (!owned.IsValid() || owned->value != read[i])
            serializer.SetFailed();
    }
    for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->key != entry->value->id)
            serializer.SetFailed();
    }
    if (serializer.HasFailed())
    {
        // The works read are left to the registry's deletion of what a refused load made.
        for (Collection::Map<int32_t, Work*>& map : maps)
            map.Clear();
        for (int32_t i = 0; i < professionLists.GetCount(); ++i)
            delete professionLists[i];
        professionLists.Clear();
        return;
    }
    AfterLoad(version, entities);
}

void WorkManager::AfterLoad(int32_t version, const EntityManager* entities)
{
    priorities.Clear();
    for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
    {
        Work* work = entry->value;
        work->AfterLoad(version);
        // Version 2 numbers the works in id order; later versions index each work's own priority.
        const int32_t key = version == 2 ? priorities.GetCount() : work->priority;
        if (!priorities.Find(key).IsValid())
            priorities.Insert(key, work->id);
    }

    // Works of a workplace whose WorkComponent holds another work are left over: deleted without aborting anyone.
    if (entities != nullptr)
    {
        Collection::Map<int32_t, bool> held;
        for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = entities->GetEntity(i);
            const WorkComponent* component = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
            if (component != nullptr)
                held.Insert(component->workId, true);
        }
        Collection::Array<Work*> orphans;
        for (auto entry = maps[0].GetFirst(); entry.IsValid(); entry.Next())
        {
            if (entry->value->workplace != nullptr && !held.Find(entry->key).IsValid())
                orphans.Add(entry->value);
        }
        for (int32_t i = 0; i < orphans.GetCount(); ++i)
            Forget(orphans[i]);
    }
    DropAllLostWorkers();
}

namespace
{
    // The priority of the workplace's registered Work; false without one.
    bool WorkplacePriority(const ComponentEntity* workplace, int32_t& priority)
    {
        const WorkManager* works = RunningGame::GetWorkManager();
        const WorkComponent* work = workplace != nullptr ? workplace->GetComponent<WorkComponent>() : nullptr;
        const Work* registered = works != nullptr && work != nullptr ? works->GetWork(work->workId) : nullptr;
        if (registered == nullptr)
            return false;
        priority = registered->priority;
        return true;
    }
}

bool CompareWorkplacePriority(const ComponentEntity* a, const ComponentEntity* b)
{
    int32_t first = 0;
    int32_t second = 0;
    const bool hasFirst = WorkplacePriority(a, first);
    const bool hasSecond = WorkplacePriority(b, second);
    if (hasFirst != hasSecond)
        return hasFirst;
    return hasFirst && first < second;
}
