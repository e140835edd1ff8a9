#pragma once

#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "system/Time.h"

#include <cstdint>

class Tutorial;
class TutorialStep;
class TutorialUI;

namespace UI
{
    class DialogInstance;
}

// The runner of one tutorial in one game, owned by the scenario goal that finishes the tutorial. It waits for the
// tutorial window (the description window of the tutorial's window type, which the tool controller opens), shows the
// current step in it and starts the step's setups, asks the step's goals on every update and moves on once all of
// them hold in the same update. After the last step it closes the window and leaves the game for the tutorial's next
// scenario, when it names one.
//
// Saved form (Persist), one serializer block of version 0: the tutorial (resource reference), step (i32). Reading
// clamps step to -1 .. the step count and moves it back to the nearest resume point (step 0 is always one); a game
// saved after the last step stays finished. The window is found again by the next update, which starts the step anew.
class TutorialInstance : public Object::Internal
{
    REFLECTED_TYPE(TutorialInstance);

public:
    // The tutorial window's place: this far left of the display's right edge, at the description windows' row.
    static constexpr int32_t WindowOffsetFromRight = 344;
    static constexpr int32_t NotStarted = -1;

    // No tutorial, step -1.
    TutorialInstance();
    ~TutorialInstance() override;

    void Persist(IO::Stream& stream) override;

    // Begins the tutorial at step 0: the tutorial window remembered as open in the tool controller, and the game's
    // tutorial rules (RuleTutorial, RuleTutorialCitizens) set until the last step is done. A tutorial without steps
    // is finished at once.
    void Start(Tutorial* given);
    // One game update: finds the window, tests the current step, advances. After the last step the window closes,
    // the tutorial rules are cleared (the town plays on as an ordinary game) and the next scenario starts.
    void Update(const System::Time& elapsed);
    // The step has passed the last one; false without a tutorial.
    bool IsFinished() const;
    // Starts the current step and fills the window with its texts and pictures.
    void ShowStep();
    // Leaves the game for the tutorial's next scenario; nothing when it names none. A prepared save that cannot be
    // read starts nothing: the game runs on and shows the load failure.
    void StartNextScenario();

    int32_t GetStep() const { return step; }
    Tutorial* GetTutorial() const { return tutorial.Get(); }
    UI::DialogInstance* GetWindow() const { return window; }
    TutorialUI* GetTutorialUI() const { return tutorialUI; }
    int32_t GetStepCount() const;

private:
    TutorialStep* CurrentStep() const;
    // Drops the window when it is no longer open, so that a reopened one is found again.
    void CheckWindow();

    int32_t step;
    UI::DialogInstance* window;  // not owned
    TutorialUI* tutorialUI;      // not owned
    Object::ExternalPtr<Tutorial> tutorial;
};
