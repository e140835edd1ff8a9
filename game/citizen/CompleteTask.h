#pragma once

#include "citizen/Action.h"

#include <cstdint>

class CitizenComponent;

// Closes a task for the Work that issued it: at Start the work manager's Work of the id hears OnTaskComplete (and is
// removed when it answers true); when the stack is abandoned before that, OnTaskAbort. The id CurrentWork stands for
// the citizen's CurrentWorkId at the time the action starts or is aborted; a negative id or one no Work has does
// nothing. A chain whose head is this action marks the citizen as the Work's worker.
//
// Stored form: the Action block, then one serializer block of version 1: references to the citizen and the target,
// i32 value, then (from version 1) i32 workId; a version 0 block keeps CurrentWork.
class CompleteTask : public Action
{
    REFLECTED_TYPE(CompleteTask);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t CurrentWork = 2147483647;

    // No citizen, no target, CurrentWork, value 0.
    CompleteTask();
    CompleteTask(int32_t workId, CitizenComponent* citizen, ComponentEntity* target, int32_t value);
    ~CompleteTask() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    // The target or the citizen's entity.
    bool References(const ComponentEntity* entity) const override;

    CitizenComponent* citizen;
    ComponentEntity* target;
    int32_t workId;
    int32_t value;

private:
    // The id with CurrentWork replaced by the citizen's current work.
    int32_t ResolveId();
};
