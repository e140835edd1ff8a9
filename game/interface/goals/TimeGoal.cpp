/*
 * Measures how long the other goals of a list have stayed met and compares that with a required
 * number of hours. TimeGoal holds the stored requirement and names TimeGoalInstance as its
 * instance type; the instance gathers the time in Update, saves it in Persist and judges it in
 * CheckGoalState.
 */
#include "interface/goals/TimeGoal.h"

#include "achievement/GoalList.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(TimeGoal, Achievement::Goal);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TimeGoalInstance, Achievement::GoalInstance);

namespace
{
    constexpr int32_t TimeGoalBlockVersion = 0;
}

TimeGoal::TimeGoal() : hours(1), flag(false) {}

TimeGoal::~TimeGoal() {}

bool TimeGoal::Serialize(IO::Stream& stream)
{
    const bool base = Achievement::Goal::Serialize(stream);
    return SerializeGoal(stream) && base;
}

bool TimeGoal::SerializeGoal(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TimeGoalBlockVersion);
    serializer.Serialize(hours);
    serializer.Serialize(flag);
    return !serializer.HasFailed();
}

Object::Type TimeGoal::GetInstanceType() const { return TimeGoalInstance::TypeId(); }

TimeGoalInstance::TimeGoalInstance() {}

TimeGoalInstance::~TimeGoalInstance() {}

void TimeGoalInstance::Persist(IO::Stream& stream)
{
    Achievement::GoalInstance::Persist(stream);
    IO::Serializer serializer(stream, TimeGoalBlockVersion);
    elapsed.Serialize(serializer);
    // Time gathered is never below zero, so a negative saved value cannot lengthen the wait.
    if (elapsed < System::Time())
        elapsed = System::Time();
}

void TimeGoalInstance::Update(const System::Time& time, const Achievement::GoalList& list)
{
    elapsed += time;
    // The goal leaves itself out, since it is unmet while waiting and would otherwise reset its
    // own time. The reset precedes the base Update, so that sees the corrected time.
    if (!list.AreGoalsMetExcept(this))
        elapsed = System::Time();
    Achievement::GoalInstance::Update(time, list);
}

Achievement::Goal::GoalState TimeGoalInstance::CheckGoalState()
{
    const Object::ExternalPtr<Achievement::Goal> goal = GetGoal();
    if (goal.IsNull() || !goal->IsDerivedFrom(TimeGoal::TypeId()))
        return Achievement::Goal::GoalNotMet;
    const TimeGoal* timeGoal = static_cast<const TimeGoal*>(goal.Get());
    return elapsed.AsSeconds() >= timeGoal->GetRequiredSeconds() ? Achievement::Goal::GoalMet
                                                                  : Achievement::Goal::GoalNotMet;
}
