#pragma once

#include "collection/Array.h"
#include "collection/Map.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;
class ComponentEntity;
class EntityManager;
class Profession;
class Work;

// The registry of the works a running game offers its citizens, one per game. It owns every registered work, gives
// each an id (1 to LastId, then 1 again, passing over ids still in use) and a priority, files it under the job
// categories of its mask (bits 1 to 14) and under its profession, and decides which works are offered to a citizen
// looking for a job, in which order, stopping at the first that queues a task. A work that answers AssignLater is not
// offered again in the same simulation step: the game loop advances the pass counter in every step.
//
// Stored form: one serializer block of version 3: 15 maps (all works, then categories 1 to 14; blocks older than
// version 3 have 14), each an i32 count and per entry the i32 id and a reference to the work; the profession lists, an
// i32 count and per entry the profession then its map; i32 last id, next priority, pass counter. Lost workers are
// dropped before writing. A block of version 0 (the empty block of games saved before the works were kept) reads as
// an empty manager. A count beyond the bytes left, an entry that is no work or not the one of its id, a profession
// entry that is no Profession or a last id outside 0 .. LastId - 1 fails the read. After reading, every work hears
// AfterLoad with the block version, the priority index is rebuilt (version 2: keys 0 .. n - 1 in id order; other
// versions: each work's own priority), the works of workplaces whose WorkComponent names another work are deleted
// without aborting anyone, and lost workers are dropped.
class WorkManager
{
public:
    static constexpr int32_t BlockVersion = 3;
    static constexpr int32_t LastId = 0x7ffffffe;
    static constexpr int32_t CategoryCount = 14;
    static constexpr int32_t MapCount = CategoryCount + 1;
    // The categories the laborers' choice names.
    static constexpr int32_t ConstructionCategory = 13;
    static constexpr int32_t FireCategory = 14;

    // No works, the counters at 0, 0 and 1.
    WorkManager();
    // Deletes every registered work.
    ~WorkManager();
    WorkManager(const WorkManager&) = delete;
    WorkManager& operator=(const WorkManager&) = delete;

    // Reads or writes the block; after reading, the purge of orphans looks at the running game's entities.
    void Persist(IO::Stream& stream);
    // The same, with the entities to look at (null: no purge).
    void Persist(IO::Stream& stream, const EntityManager* entities);
    // Deletes every registered work and empties every map; called when the game ends.
    void Clear();

    // Registers the work, which the manager owns from then on, and returns its new id. Its priority is the requested
    // one lowered by one while another work holds it (usePriority), else the next running number.
    int32_t AddWork(Work* work, int32_t mask, bool usePriority, int32_t priority);
    // Unregisters the work, drops its lost workers, aborts the others and deletes it; unknown ids are ignored.
    void RemoveWork(int32_t id);
    // Gives the work the smallest priority in use minus one (0 when none is in use).
    void Prioritize(int32_t id);
    // Moves the id from the list of one profession to that of another, when the first holds it (a profession without
    // a list gets none).
    void ChangeProfession(int32_t id, Profession* from, Profession* to);
    // The first registered work in id order whose target tile is the tile; null when there is none.
    Work* FindWorkAtTile(int32_t tile) const;

    // Offers one work: true when it queued a task (or, allowTakeOver, took one over).
    bool OfferWork(CitizenComponent* citizen, int32_t id, bool allowTakeOver);
    // Offers the works of a category (1 to 14) or a profession's list, by distance or by priority; see the source.
    bool FindWorkForCitizen(CitizenComponent* citizen, const Collection::Map<int32_t, Work*>& map,
                            Profession* profession, bool byDistance);
    // What a laborer does: fire fighting near a fire, else one of the shortage lists (and construction for builders),
    // drawn with the game's random generator.
    bool ChooseLaborerWork(CitizenComponent* citizen);
    // A citizen looks for a job: its own profession's works, then the laborer's choice, then the laborer works.
    void AssignWork(CitizenComponent* citizen);
    // DropLostWorkers on every work, in id order.
    void DropAllLostWorkers();

    Work* GetWork(int32_t id) const;
    bool Contains(int32_t id) const { return GetWork(id) != nullptr; }
    bool HasWorkers(int32_t id) const;
    bool NotifyTaskComplete(int32_t id, CitizenComponent* citizen, ComponentEntity* target, int32_t value);
    void NotifyTaskAbort(int32_t id, CitizenComponent* citizen, ComponentEntity* target, int32_t value);

    int32_t GetWorkCount() const { return maps[0].GetCount(); }
    // Every registered work by id, in ascending id order.
    const Collection::Map<int32_t, Work*>& GetWorks() const { return maps[0]; }
    // The works of a category, 1 to 14.
    const Collection::Map<int32_t, Work*>& GetCategory(int32_t category) const { return maps[category]; }
    // The works of a profession; null for one that never had a list.
    const Collection::Map<int32_t, Work*>* GetProfessionList(const Profession* profession) const;
    int32_t GetPriorityCount() const { return priorities.GetCount(); }
    // Route queries made by offers by distance since the manager was made.
    int64_t GetDistanceQueries() const { return distanceQueries; }

    // Advanced by one in every simulation step.
    int32_t passCounter;

private:
    struct ProfessionWorks
    {
        Profession* profession;
        Collection::Map<int32_t, Work*> works;
    };
    struct Candidate
    {
        int32_t key;
        int32_t id;
        Work* work;
        bool operator<(const Candidate& other) const
        {
            return key != other.key ? key < other.key : id < other.id;
        }
    };

    Collection::Map<int32_t, Work*>& ListOf(Profession* profession);
    void AfterLoad(int32_t version, const EntityManager* entities);
    // Takes the work out of every map and the index and deletes it; without touching its workers.
    void Forget(Work* work);
    // Adds the map's works to the offer in progress: only those of the one workplace when it is given, none of the
    // skipped workplace's; keyed by priority, or by path distance from the citizen's tile.
    void Collect(CitizenComponent* citizen, const Collection::Map<int32_t, Work*>& map, bool byDistance,
                 const ComponentEntity* only, const ComponentEntity* skip);
    // Orders the offer by key, then id, and offers its works in turn; true at the first that queued a task.
    bool OfferCandidates(CitizenComponent* citizen);
    void PersistMap(class IO::Serializer& serializer, Collection::Map<int32_t, Work*>& map,
                    Collection::Array<Work*>& read);

    int32_t lastId;
    int32_t nextPriority;
    Collection::Map<int32_t, int32_t> priorities;           // priority -> id; not saved
    Collection::Map<int32_t, Work*> maps[MapCount];         // 0: every work (owned); k: category k
    Collection::Array<ProfessionWorks*> professionLists;    // owned entries, in the order they were made
    Collection::Array<Candidate> candidates;                // the offer in progress; kept to reuse its room
    Collection::Map<int32_t, bool> removing;                // ids whose removal is aborting their workers
    int64_t distanceQueries;
    uint32_t removals;  // works deleted since the manager was made (wraps)
};

// Orders workplaces by the priority of the Work that their WorkComponent has registered with the running game's work
// manager, the smaller value first; a workplace without a registered Work (or no work manager) comes after every one
// with one. A strict weak order.
bool CompareWorkplacePriority(const ComponentEntity* a, const ComponentEntity* b);
