/*
 * Loads and saves a tutorial and its steps, each as one block whose field order is the order of
 * the calls. After a read, both prune list entries that resolved to nothing, so later code can
 * walk the lists without meeting them.
 */
#include "interface/tutorial/Tutorial.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(Tutorial, Object::External);
REFLECTED_TYPE_DEFINE(TutorialStep, Object::External);

namespace
{
    constexpr int32_t TutorialBlockVersion = 0;
}

Tutorial::Tutorial() : nextScenario(NoNextScenario) {}

Tutorial::~Tutorial() {}

TutorialStep* Tutorial::GetStep(int32_t index) const
{
    // The range test comes first, so any index, even a negative one, may be asked for. Indexes
    // count the pruned list: if the second of three stored steps was dropped, the third is found
    // at 1.
    return index >= 0 && index < steps.GetCount() ? steps[index].Get() : nullptr;
}

bool Tutorial::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialBlockVersion);
    serializer.Serialize(steps);
    windowDescription.Serialize(serializer);
    serializer.Serialize(nextScenario);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        DropUnresolvedTutorialEntries(steps);
    return !serializer.HasFailed();
}

TutorialStep::TutorialStep() : resumePoint(false) {}

TutorialStep::~TutorialStep() {}

bool TutorialStep::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialBlockVersion);
    serializer.Serialize(resumePoint);
    textTable.Serialize(serializer);
    serializer.Serialize(preTextKey);
    serializer.Serialize(postTextKey);
    serializer.Serialize(images);
    serializer.Serialize(setups);
    serializer.Serialize(goals);
    // Pruning is limited to reading, so saving never alters the lists.
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        DropUnresolvedTutorialEntries(images);
        DropUnresolvedTutorialEntries(setups);
        DropUnresolvedTutorialEntries(goals);
    }
    return !serializer.HasFailed();
}
