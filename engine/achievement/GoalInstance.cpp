/*
 * Keeps the met and failed flags of one goal in a running game. Update asks the goal for its state
 * and folds the answer into the flags, which Persist stores along with the goal reference.
 */
#include "achievement/GoalInstance.h"

#include "achievement/GoalList.h"
#include "io/Serializer.h"
#include "io/Stream.h"

namespace Achievement
{
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(GoalInstance, Object::Internal);

    GoalInstance::~GoalInstance() {}

    void GoalInstance::Persist(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_goal);
        serializer.Serialize(_flags);
    }

    void GoalInstance::Startup() {}

    void GoalInstance::Update(const System::Time&, const GoalList&)
    {
        if (HasFailed())
            return;
        switch (CheckGoalState())
        {
        case Goal::GoalMet:
            _flags |= FlagMet;
            break;
        case Goal::GoalNotMet:
            // Being met can be withdrawn: the flag follows the latest evaluation until the goal
            // fails.
            _flags &= ~static_cast<uint32_t>(FlagMet);
            break;
        // FlagMet is left as it was, so a goal that was met and then fails carries both flags.
        case Goal::GoalFailed:
            _flags |= FlagFailed;
            break;
        default:
            break;
        }
    }

    Goal::GoalState GoalInstance::CheckGoalState()
    {
        return _goal.IsValid() ? _goal->EvaluateGoal() : Goal::GoalNotMet;
    }

    void GoalInstance::SetGoal(const Object::ExternalPtr<Goal>& goal)
    {
        _goal = goal;
        Startup();
    }
}
