#pragma once

// Compiled files of achievements and goals, written byte for byte in the form the engine reads. Resource references
// are given by path (an empty path stores an absent reference) and written in the path form.

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>
#include <functional>

namespace ResourceWriter
{
    struct AchievementDescription
    {
        System::Filename stringTable;
        System::String title;
        System::String description;
        System::Filename spriteSheet;
        System::String spriteName;
        Collection::Array<System::Filename> goals;
    };

    struct GoalDescription
    {
        System::Filename stringTable;
        System::String text;
    };

    // The achievement's block on a binary stream.
    void WriteAchievementData(IO::Stream& stream, const AchievementDescription& achievement);
    // The goal base's block on a binary stream; a game goal's own block follows it.
    void WriteGoalData(IO::Stream& stream, const GoalDescription& goal);

    // A whole compiled file; true when every byte was written.
    bool WriteAchievement(const System::Filename& file, const AchievementDescription& achievement);
    // A whole compiled file of a game goal class (its type id and file version): the goal base's block, then what
    // writeOwn puts on the stream (nothing when it is empty). True when every byte was written.
    bool WriteGoal(const System::Filename& file, uint32_t type, int32_t fileVersion, const GoalDescription& goal,
                   const std::function<void(IO::Stream&)>& writeOwn);
}
