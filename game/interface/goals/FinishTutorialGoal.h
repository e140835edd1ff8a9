#pragma once

#include "achievement/Goal.h"
#include "achievement/GoalInstance.h"
#include "interface/tutorial/Tutorial.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

class TutorialInstance;

// A scenario goal met once the tutorial it names has run through its last step. Its instance runs the tutorial.
//
// Stored form (file version 1): the goal's block, then one serializer block of version 0: the tutorial (resource
// pointer).
class FinishTutorialGoal : public Object::InPlaceResource<FinishTutorialGoal, Achievement::Goal>
{
    REFLECTED_TYPE(FinishTutorialGoal);

public:
    static constexpr int32_t FileVersion = 1;

    FinishTutorialGoal();
    ~FinishTutorialGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // Never met by itself: the instance decides.
    GoalState EvaluateGoal() override { return GoalNotMet; }
    Object::Type GetInstanceType() const override;

    Object::ExternalPtr<Tutorial> tutorial;
};

// The running tutorial of a tutorial game: made and started by Startup (a new game), restored with the game
// otherwise; advanced by every update before the goal is evaluated; met once the tutorial is finished. Without a
// runner or a tutorial the goal stays unmet.
//
// Saved form: the goal instance's block, then one serializer block of version 0: the runner (persisted-object
// pointer).
class FinishTutorialInstance : public Achievement::GoalInstance
{
    REFLECTED_TYPE(FinishTutorialInstance);

public:
    FinishTutorialInstance();
    // Deletes the runner.
    ~FinishTutorialInstance() override;
    FinishTutorialInstance(const FinishTutorialInstance&) = delete;
    FinishTutorialInstance& operator=(const FinishTutorialInstance&) = delete;

    void Persist(IO::Stream& stream) override;
    void Startup() override;
    void Update(const System::Time& elapsed, const Achievement::GoalList& list) override;
    Achievement::Goal::GoalState CheckGoalState() override;

    TutorialInstance* GetTutorialInstance() const { return tutorialInstance; }

private:
    TutorialInstance* tutorialInstance;  // owned
};
