/*
 * Ties an entity to the one Work it has registered, and describes how many workers that work may
 * have. The component holds the id, not a pointer: the work manager owns and deletes the Work, so
 * each use looks the id up again and copes with finding nothing. SetWork and ClearWork both copy
 * the Work's priority into the component, which is how a later SetWork can ask for the old place
 * in the queue. The worker limit comes from the description and the entity's footprint.
 */
#include "economy/WorkComponent.h"

#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(WorkComponent, Component);
REFLECTED_TYPE_DEFINE(WorkDescription, Description);

namespace
{
    constexpr int32_t WorkDescriptionBodyVersion = 0;
    // The first block versions with the worker limit and with the kept priority; blocks before the last carry a
    // bool that nothing reads.
    constexpr int32_t WorkLimitVersion = 1;
    constexpr int32_t WorkPriorityVersion = 2;
    constexpr int32_t WorkDroppedFlagBefore = 3;
    constexpr int32_t WorkDefaultMaxWorkers = 100;
}

WorkComponent::WorkComponent() : workId(NoWork), keptPriority(NoPriority), workerLimit(0)
{
    ChangeFlags(Flags, 0);
}

WorkDescription* WorkComponent::GetWorkDescription() const
{
    return Object::ExternalPtr<WorkDescription>::Cast(description);
}

void WorkComponent::AddToWorld()
{
    // Runs on each entry into the world, so it replaces a limit that was read from a save.
    workerLimit = ComputeWorkerLimit();
}

void WorkComponent::RemoveFromWorld()
{
    ClearWork();
}

Work* WorkComponent::SetWork(int32_t mask, bool keepPriority, Work* work)
{
    WorkManager* works = RunningGame::GetWorkManager();
    // Without a manager nothing takes the work over: it is returned unregistered, and workId and
    // keptPriority stay as they were.
    if (works == nullptr || work == nullptr)
        return work;
    workId = works->AddWork(work, mask, keepPriority && keptPriority != NoPriority, keptPriority);
    // Read back because AddWork may change the requested number: it counts down past priorities in
    // use, so asking for 5 while 5 is taken gives 4 if that is free.
    keptPriority = work->priority;
    return work;
}

void WorkComponent::ClearWork()
{
    WorkManager* works = RunningGame::GetWorkManager();
    const Work* work = works != nullptr ? works->GetWork(workId) : nullptr;
    if (work == nullptr)
        return;
    // Must come before RemoveWork, which aborts the workers and then deletes the Work.
    keptPriority = work->priority;
    works->RemoveWork(workId);
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    if (icons == nullptr)
        return;
    icons->SetStatus(WorkPlaceComponent::StatusStockFull, false);
    icons->SetStatus(WorkPlaceComponent::StatusInputsMissing, false);
}

bool WorkComponent::HasWorkers() const
{
    WorkManager* works = RunningGame::GetWorkManager();
    Work* work = works != nullptr ? works->GetWork(workId) : nullptr;
    return work != nullptr && work->HasWorkers();
}

Work* WorkComponent::GetWork() const
{
    WorkManager* works = RunningGame::GetWorkManager();
    return works != nullptr ? works->GetWork(workId) : nullptr;
}

int32_t WorkComponent::ComputeWorkerLimit() const
{
    const WorkDescription* values = GetWorkDescription();
    if (values == nullptr)
        return 0;
    if (!values->scaleByArea)
        return values->defaultWorkers;
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const int32_t area = map != nullptr ? map->width * map->height : 0;
    // The fields are public and may be set without IsValid, so a unit below 1 is raised here to
    // keep the division from dividing by zero.
    const int32_t unit = values->areaUnit >= 1 ? values->areaUnit : 1;
    // With a 4 by 5 footprint, unit 100 and 8 default workers: 20 / 100 * 8 + 1 = 2.6, truncated
    // to 2. Without a MapComponent the area is 0 and the share is 1.
    const float share = static_cast<float>(area) / static_cast<float>(unit) *
                            static_cast<float>(values->defaultWorkers) +
                        1.0f;
    const int32_t limit = static_cast<int32_t>(share);
    // Tested before the lower bound, so a default of 0 yields 0 and not 1.
    if (limit > values->defaultWorkers)
        return values->defaultWorkers;
    return limit < 1 ? 1 : limit;
}

int32_t WorkComponent::GetWorkerLimit()
{
    if (workerLimit == 0)
        workerLimit = ComputeWorkerLimit();
    return workerLimit;
}

WorkComponent::~WorkComponent() {}

void WorkComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    serializer.Serialize(workId);
    // The old bool has to be consumed, or the fields after it would be read from the wrong
    // position.
    if (version < WorkDroppedFlagBefore)
    {
        bool dropped = false;
        serializer.Serialize(dropped);
    }
    // A field that an older block lacks keeps its present value; after construction that is 0,
    // which GetWorkerLimit computes on demand, and NoPriority.
    if (version >= WorkLimitVersion)
        serializer.Serialize(workerLimit);
    if (version >= WorkPriorityVersion)
        serializer.Serialize(keptPriority);
}

WorkDescription::WorkDescription()
    : adjustable(false),
      defaultWorkers(0),
      minWorkers(1),
      maxWorkers(WorkDefaultMaxWorkers),
      areaUnit(1),
      scaleByArea(false)
{
}

WorkDescription::~WorkDescription() {}

bool WorkDescription::IsValid() const
{
    return areaUnit >= 1 && defaultWorkers >= 0 && minWorkers >= 0 && maxWorkers >= 0;
}

bool WorkDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Checked before the serializer is opened, so a refused write puts nothing in the stream.
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, WorkDescriptionBodyVersion);
    serializer.Serialize(defaultWorkers);
    serializer.Serialize(minWorkers);
    serializer.Serialize(maxWorkers);
    serializer.Serialize(scaleByArea);
    serializer.Serialize(areaUnit);
    serializer.Serialize(adjustable);
    // The values are already in the members by now; failing the serializer is what tells the
    // caller not to use them.
    if (reading && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* WorkDescription::Reconstruct()
{
    // Returns the object to its default values at the same address, without freeing or allocating
    // memory.
    this->~WorkDescription();
    return new (this) WorkDescription();
}

void WorkDescription::Destruct()
{
    this->~WorkDescription();
}

Object::External* WorkDescription::Construct()
{
    // Runs only the constructor on the existing storage; unlike Reconstruct, it destroys nothing
    // first.
    return new (this) WorkDescription();
}

uint32_t WorkDescription::GetComponentType() const
{
    return WorkComponent::TypeId();
}
