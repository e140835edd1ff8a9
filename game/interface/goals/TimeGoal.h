#pragma once

#include "achievement/Goal.h"
#include "achievement/GoalInstance.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

// A scenario goal met while every other goal of its list has stayed met for a number of hours (of 3600 s) without a
// break. Its instance keeps the time; the goal by itself is never met and never fails.
//
// Stored form (file version 1): the goal's block, then one serializer block of version 0: i32 hours, bool flag.
class TimeGoal : public Object::InPlaceResource<TimeGoal, Achievement::Goal>
{
    REFLECTED_TYPE(TimeGoal);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int64_t SecondsPerHour = 3600;

    TimeGoal();
    ~TimeGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // The goal's own block alone, as Serialize writes it after the goal's block.
    bool SerializeGoal(IO::Stream& stream);
    GoalState EvaluateGoal() override { return GoalNotMet; }
    Object::Type GetInstanceType() const override;

    // The stretch asked for, in seconds; the product is taken in 64 bits, so large hour counts do not wrap.
    float GetRequiredSeconds() const { return static_cast<float>(static_cast<int64_t>(hours) * SecondsPerHour); }

    int32_t hours;
    bool flag;  // stored with the goal; nothing reads it
};

// What a running game remembers of a time goal: the time gathered since the other goals of the list were last all
// met. Startup does nothing.
//
// Saved form: the goal instance's block, then one serializer block of version 0: the time (a saved negative time
// reads as 0).
class TimeGoalInstance : public Achievement::GoalInstance
{
    REFLECTED_TYPE(TimeGoalInstance);

public:
    TimeGoalInstance();
    ~TimeGoalInstance() override;

    void Persist(IO::Stream& stream) override;
    // Adds the time, starts again from 0 when another goal of the list is not met, then evaluates.
    void Update(const System::Time& elapsed, const Achievement::GoalList& list) override;
    // Met once the time gathered reaches the goal's hours; not met without a time goal.
    Achievement::Goal::GoalState CheckGoalState() override;

    System::Time GetElapsed() const { return elapsed; }

private:
    System::Time elapsed;
};
