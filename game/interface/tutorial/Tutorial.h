#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "interface/tutorial/TutorialGoal.h"
#include "interface/tutorial/TutorialImage.h"
#include "interface/tutorial/TutorialSetup.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

class TutorialStep;

// A tutorial: the steps a tutorial game walks through in order, the building type whose description window is the
// tutorial window, and the scenario started when the last step is done. Read only once loaded.
//
// Stored form (file version 2), one serializer block of version 0: i32 step count and the steps (resource
// pointers), the window's building type (resource pointer), nextScenario (i32). A count the block cannot hold fails
// it; a step that names no step resource is dropped.
class Tutorial : public Object::InPlaceResource<Tutorial, Object::External>
{
    REFLECTED_TYPE(Tutorial);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t NoNextScenario = -1;

    Tutorial();
    ~Tutorial() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    int32_t GetStepCount() const { return steps.GetCount(); }
    // Null outside the steps.
    TutorialStep* GetStep(int32_t index) const;

    Object::ExternalPtr<ComponentDescription> windowDescription;
    Collection::Array<Object::ExternalPtr<TutorialStep>> steps;
    int32_t nextScenario;  // index in the global scenario list; below 0 none
};

// One step of a tutorial: its two texts, the pictures of the tutorial window, the setups that run while it is the
// current step and the goals that must all hold in one update to leave it.
//
// Stored form (file version 1), one serializer block of version 0: resumePoint (bool), the text table (resource
// pointer), preTextKey, postTextKey (strings), then the images, the setups and the goals, each as an i32 count and
// resource pointers. A count the block cannot hold fails it; an entry that names no resource of its class is
// dropped.
class TutorialStep : public Object::InPlaceResource<TutorialStep, Object::External>
{
    REFLECTED_TYPE(TutorialStep);

public:
    static constexpr int32_t FileVersion = 1;

    TutorialStep();
    ~TutorialStep() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    bool resumePoint;  // a loaded game may resume the tutorial here
    Object::ExternalPtr<UI::StringTable> textTable;
    System::String preTextKey;
    System::String postTextKey;
    Collection::Array<Object::ExternalPtr<TutorialImage>> images;
    Collection::Array<Object::ExternalPtr<TutorialSetup>> setups;
    Collection::Array<Object::ExternalPtr<TutorialGoal>> goals;
};

// Reading a list of resource pointers leaves a null where a pointer named nothing of the class: such entries go, the
// others keep their order.
template <typename T>
void DropUnresolvedTutorialEntries(Collection::Array<Object::ExternalPtr<T>>& entries)
{
    for (int32_t i = entries.GetCount() - 1; i >= 0; --i)
    {
        if (entries[i].IsNull())
            entries.RemoveAt(i);
    }
}
