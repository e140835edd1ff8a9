#include "economy/WorkComponent.h"

#include "io/Serializer.h"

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

WorkComponent::WorkComponent() : workId(NoWork), keptPriority(NoPriority), workerLimit(0) {}

WorkComponent::~WorkComponent() {}

void WorkComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    serializer.Serialize(workId);
    if (version < WorkDroppedFlagBefore)
    {
        bool dropped = false;
        serializer.Serialize(dropped);
    }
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

bool WorkDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WorkDescriptionBodyVersion);
    serializer.Serialize(defaultWorkers);
    serializer.Serialize(minWorkers);
    serializer.Serialize(maxWorkers);
    serializer.Serialize(scaleByArea);
    serializer.Serialize(areaUnit);
    serializer.Serialize(adjustable);
    return !serializer.HasFailed();
}

Object::External* WorkDescription::Reconstruct()
{
    this->~WorkDescription();
    return new (this) WorkDescription();
}

void WorkDescription::Destruct()
{
    this->~WorkDescription();
}

Object::External* WorkDescription::Construct()
{
    return new (this) WorkDescription();
}

uint32_t WorkDescription::GetComponentType() const
{
    return WorkComponent::TypeId();
}
