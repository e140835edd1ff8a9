/*
 * Reports the end of a task to the Work behind it, as completed or as aborted. Both paths look the
 * Work up by id when they run and hold no pointer to it, so a Work removed in the meantime does no
 * harm.
 */
#include "citizen/CompleteTask.h"

#include "citizen/CitizenComponent.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CompleteTask, Action);

CompleteTask::CompleteTask() : citizen(nullptr), target(nullptr), workId(CurrentWork), value(0) {}

CompleteTask::CompleteTask(int32_t work, CitizenComponent* worker, ComponentEntity* targetEntity, int32_t taskValue)
    : citizen(worker), target(targetEntity), workId(work), value(taskValue)
{
}

CompleteTask::~CompleteTask() {}

int32_t CompleteTask::ResolveId()
{
    // The answer is written back to workId, so the first call settles it: a later change of the
    // citizen's CurrentWorkId is not followed.
    if (workId == CurrentWork)
        workId = citizen != nullptr ? citizen->CurrentWorkId : CitizenComponent::NoWork;
    return workId;
}

ActionResult CompleteTask::Start(ActionStack&)
{
    const int32_t id = ResolveId();
    WorkManager* works = RunningGame::GetWorkManager();
    if (id < 0 || works == nullptr)
        return ActionDone;
    Work* work = works->GetWork(id);
    // Only a completion can remove the Work here; Abort leaves it in the manager.
    if (work != nullptr && work->OnTaskComplete(citizen, target, value))
        works->RemoveWork(id);
    return ActionDone;
}

void CompleteTask::Abort()
{
    const int32_t id = ResolveId();
    WorkManager* works = RunningGame::GetWorkManager();
    if (id < 0 || works == nullptr)
        return;
    if (Work* work = works->GetWork(id))
        work->OnTaskAbort(citizen, target, value);
}

bool CompleteTask::References(const ComponentEntity* entity) const
{
    // Ruled out first, because a task without a target would otherwise match null.
    if (entity == nullptr)
        return false;
    return target == entity || (citizen != nullptr && citizen->entity == entity);
}

void CompleteTask::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The raw pointers pass through a temporary InternalPtr in both directions; when writing, the
    // same pointer comes back.
    Object::InternalPtr<CitizenComponent> storedCitizen(citizen);
    storedCitizen.Serialize(serializer);
    citizen = storedCitizen.Get();
    Object::InternalPtr<ComponentEntity> storedTarget(target);
    storedTarget.Serialize(serializer);
    target = storedTarget.Get();
    serializer.Serialize(value);
    if (serializer.GetVersion() >= 1)
        serializer.Serialize(workId);
}
