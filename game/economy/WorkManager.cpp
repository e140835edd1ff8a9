#include "economy/WorkManager.h"

#include "economy/Work.h"
#include "io/Serializer.h"

namespace
{
    constexpr int32_t WorkBlockVersion = 0;
}

WorkManager::WorkManager() : passCounter(1), lastId(0), nextPriority(0) {}

WorkManager::~WorkManager()
{
    Clear();
}

void WorkManager::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WorkBlockVersion);
}

void WorkManager::Clear()
{
    for (auto entry = works.GetFirst(); entry.IsValid(); entry.Next())
        delete entry->value;
    works.Clear();
    priorities.Clear();
}

int32_t WorkManager::AddWork(Work* work, int32_t, bool usePriority, int32_t priority)
{
    // Past LastId the ids start again at 1, passing over those still in use.
    int32_t id = 0;
    do
    {
        id = ++lastId;
        if (lastId == LastId)
            lastId = 0;
    } while (works.Find(id).IsValid());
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
    priorities.Insert(priority, id);
    works.Insert(id, work);
    return id;
}

void WorkManager::RemoveWork(int32_t id)
{
    auto found = works.Find(id);
    if (!found.IsValid())
        return;
    Work* work = found->value;
    priorities.RemoveKey(work->priority);
    works.Remove(found.GetNode());
    delete work;
}

Work* WorkManager::GetWork(int32_t id) const
{
    auto found = works.Find(id);
    return found.IsValid() ? found->value : nullptr;
}

Work* WorkManager::FindWorkAtTile(int32_t tile) const
{
    for (auto entry = works.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->value->targetTile == tile)
            return entry->value;
    }
    return nullptr;
}
