#pragma once

#include "entity/ComponentDescription.h"
#include "entity/ResourceLink.h"
#include "object/External.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

class TutorialInstance;

// A condition a tutorial step waits for, asked on every update of the step. Abstract: its type record makes nothing.
//
// Stored form (file version 1): one empty serializer block of version 0; every goal writes it first, then its own.
class TutorialGoal : public Object::External
{
    REFLECTED_TYPE(TutorialGoal);

public:
    static constexpr int32_t FileVersion = 1;

    ~TutorialGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    virtual bool IsComplete(const System::Time& elapsed, TutorialInstance* runner) = 0;
};

// What a TutorialGoalCount counts.
enum TutorialCountKind : uint32_t
{
    TutorialCountBuildingsOfType = 0,
    TutorialCountAdultsOfProfession = 1,
    TutorialCountResidences = 2,
    TutorialCountWorkplacesOfProfession = 3,
    TutorialCountStorageLocations = 4,
    TutorialCountPlannedRoads = 5,
    TutorialCountJobsOfProfession = 6,
    TutorialCountTradeStockTarget = 7,
    TutorialCountTradeGoods = 8,
    TutorialCountSpinnerValue = 9,
    TutorialCountBuildingsOfTypeNonZeroState = 10,
};

// A count of something in the town against a target: equal to it, or with atLeast at least it. The subject is the
// building type (kinds 0, 7, 10) or the profession (kinds 1, 3, 6) counted; a subject of the other class counts as
// none. Kind 9 reads the spinner of the element path while it is not being edited; unknown kinds count 0.
//
// Stored form (file version 5): the empty base block, then one block of version 0: kind (u32), target (i32), the
// subject (path), atLeast (bool), elementPath (string).
class TutorialGoalCount : public Object::InPlaceResource<TutorialGoalCount, TutorialGoal>
{
    REFLECTED_TYPE(TutorialGoalCount);

public:
    static constexpr int32_t FileVersion = 5;

    TutorialGoalCount();
    ~TutorialGoalCount() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    bool IsComplete(const System::Time& elapsed, TutorialInstance* runner) override;

    // The running game's value of the kind.
    int32_t Count();

    uint32_t kind;  // a TutorialCountKind
    int32_t target;
    bool atLeast;
    ResourceLink<Object::External> subject;
    System::String elementPath;
};

// The tool controller's game speed equals speed, paused or not.
//
// Stored form (file version 1): the empty base block, then one block of version 0: speed (i32).
class TutorialGoalGameSpeed : public Object::InPlaceResource<TutorialGoalGameSpeed, TutorialGoal>
{
    REFLECTED_TYPE(TutorialGoalGameSpeed);

public:
    TutorialGoalGameSpeed();
    ~TutorialGoalGameSpeed() override;

    bool Serialize(IO::Stream& stream) override;
    bool IsComplete(const System::Time& elapsed, TutorialInstance* runner) override;

    int32_t speed;
};

// A window of the window path is open; with an owner type, one that shows that building type's description or an
// entity of it.
//
// Stored form (file version 1): the empty base block, then one block of version 0: dialogPath (string), the owner
// type (path).
class TutorialGoalDialog : public Object::InPlaceResource<TutorialGoalDialog, TutorialGoal>
{
    REFLECTED_TYPE(TutorialGoalDialog);

public:
    TutorialGoalDialog();
    ~TutorialGoalDialog() override;

    bool Serialize(IO::Stream& stream) override;
    bool IsComplete(const System::Time& elapsed, TutorialInstance* runner) override;

    System::String dialogPath;
    ResourceLink<ComponentDescription> ownerDescription;
};

// The button of the element path: with requireEnabled while it is enabled (the tutorial's lock does not count),
// otherwise in the update after the one in which it fired (its activated flag).
//
// Stored form (file version 2): the empty base block, then one block of version 0: buttonPath (string),
// requireEnabled (bool).
class TutorialGoalButton : public Object::InPlaceResource<TutorialGoalButton, TutorialGoal>
{
    REFLECTED_TYPE(TutorialGoalButton);

public:
    static constexpr int32_t FileVersion = 2;

    TutorialGoalButton();
    ~TutorialGoalButton() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    bool IsComplete(const System::Time& elapsed, TutorialInstance* runner) override;

    System::String buttonPath;
    bool requireEnabled;
};
