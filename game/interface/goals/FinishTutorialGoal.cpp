/*
 * Ties a scenario goal to the completion of a tutorial. The goal resource only names the tutorial
 * and the instance type; the instance owns a runner, created in Startup or read back in Persist,
 * advances it in Update and reports its end through CheckGoalState.
 */
#include "interface/goals/FinishTutorialGoal.h"

#include "interface/tutorial/TutorialInstance.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE(FinishTutorialGoal, Achievement::Goal);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FinishTutorialInstance, Achievement::GoalInstance);

namespace
{
    constexpr int32_t FinishTutorialBlockVersion = 0;
}

FinishTutorialGoal::FinishTutorialGoal() {}

FinishTutorialGoal::~FinishTutorialGoal() {}

bool FinishTutorialGoal::Serialize(IO::Stream& stream)
{
    const bool base = Achievement::Goal::Serialize(stream);
    IO::Serializer serializer(stream, FinishTutorialBlockVersion);
    tutorial.Serialize(serializer);
    return base && !serializer.HasFailed();
}

Object::Type FinishTutorialGoal::GetInstanceType() const { return FinishTutorialInstance::TypeId(); }

FinishTutorialInstance::FinishTutorialInstance() : tutorialInstance(nullptr) {}

FinishTutorialInstance::~FinishTutorialInstance() { delete tutorialInstance; }

void FinishTutorialInstance::Persist(IO::Stream& stream)
{
    Achievement::GoalInstance::Persist(stream);
    IO::Serializer serializer(stream, FinishTutorialBlockVersion);
    // Starts out with the current runner, so writing saves it and reading can tell whether a
    // different one came back.
    Object::InternalPtr<TutorialInstance> runner(tutorialInstance);
    serializer.Serialize(runner);
    // The old runner is deleted only when reading replaced it; deleting it unconditionally would
    // destroy a runner that is still in use.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && runner.Get() != tutorialInstance)
    {
        delete tutorialInstance;
        tutorialInstance = runner.Get();
    }
}

void FinishTutorialInstance::Startup()
{
    const Object::ExternalPtr<Achievement::Goal> goal = GetGoal();
    // The type check is what makes the static_cast below valid.
    if (goal.IsNull() || !goal->IsDerivedFrom(FinishTutorialGoal::TypeId()))
        return;
    // Frees the runner of an earlier start, so that starting again does not leak it.
    delete tutorialInstance;
    tutorialInstance = new TutorialInstance();
    tutorialInstance->Start(static_cast<FinishTutorialGoal*>(goal.Get())->tutorial.Get());
}

void FinishTutorialInstance::Update(const System::Time& elapsed, const Achievement::GoalList& list)
{
    // The tutorial advances before the base update, so a last step finished now already counts
    // when the goal is evaluated.
    if (tutorialInstance != nullptr)
        tutorialInstance->Update(elapsed);
    Achievement::GoalInstance::Update(elapsed, list);
}

Achievement::Goal::GoalState FinishTutorialInstance::CheckGoalState()
{
    return tutorialInstance != nullptr && tutorialInstance->IsFinished() ? Achievement::Goal::GoalMet
                                                                         : Achievement::Goal::GoalNotMet;
}
