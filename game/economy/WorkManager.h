#pragma once

#include "collection/Map.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class Work;

// The registry of the works a running game offers its citizens, one per game. It owns every registered work, gives
// each an id (1 to LastId, then 1 again) and a priority, and keeps the pass counter that the game loop advances in
// every simulation step.
//
// So far it registers, finds and removes works; the job categories and profession lists that offers walk, and the
// offers themselves, come with the citizens that take works on.
class WorkManager
{
public:
    static constexpr int32_t LastId = 0x7ffffffe;

    // No works, the pass counter at 1.
    WorkManager();
    // Deletes every registered work.
    ~WorkManager();
    WorkManager(const WorkManager&) = delete;
    WorkManager& operator=(const WorkManager&) = delete;

    // One serializer block of version 0, empty: the works are not saved yet.
    void Persist(IO::Stream& stream);
    // Deletes every registered work; called when the game ends.
    void Clear();

    // Registers the work, which the manager owns from then on, and returns its new id (an id still in use after the
    // counter wrapped is passed over). Its priority is the requested one lowered by one while another work holds it
    // (usePriority), else the next running number. The category mask is not kept yet.
    int32_t AddWork(Work* work, int32_t mask, bool usePriority, int32_t priority);
    // Unregisters and deletes the work of the id; an id that is not registered is ignored.
    void RemoveWork(int32_t id);
    // The work of the id, null when none is registered under it.
    Work* GetWork(int32_t id) const;
    // The first registered work in id order whose target tile is the tile; null when there is none.
    Work* FindWorkAtTile(int32_t tile) const;
    int32_t GetWorkCount() const { return works.GetCount(); }
    // Every registered work by id, in ascending id order.
    const Collection::Map<int32_t, Work*>& GetWorks() const { return works; }

    // Advanced by one in every simulation step.
    int32_t passCounter;

private:
    int32_t lastId;
    int32_t nextPriority;
    Collection::Map<int32_t, Work*> works;           // owned
    Collection::Map<int32_t, int32_t> priorities;    // priority -> id of the works that hold one
};
