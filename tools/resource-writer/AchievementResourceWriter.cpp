/*
 * Writes achievements and goals as compiled files. The ...Data functions put only a block on a
 * stream the caller supplies, while the whole-file functions create the file with its type and
 * version, write the block and let Close decide the result. The order of the Write calls is the
 * file format, so it can change only together with the reader.
 */
#include "resource-writer/AchievementResourceWriter.h"

#include "achievement/Achievement.h"
#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    void WriteAchievementData(IO::Stream& stream, const AchievementDescription& achievement)
    {
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, achievement.stringTable);
        WriteString(serializer, achievement.title);
        WriteString(serializer, achievement.description);
        WriteReference(serializer, achievement.spriteSheet);
        WriteString(serializer, achievement.spriteName);
        // The count goes first so that a reader knows how many references follow; with no goals, a
        // 0 ends the block.
        WriteInt(serializer, achievement.goals.GetCount());
        for (int32_t i = 0; i < achievement.goals.GetCount(); ++i)
            WriteReference(serializer, achievement.goals[i]);
    }

    void WriteGoalData(IO::Stream& stream, const GoalDescription& goal)
    {
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, goal.stringTable);
        WriteString(serializer, goal.text);
    }

    bool WriteAchievement(const System::Filename& file, const AchievementDescription& achievement)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Achievement::Achievement::TypeId(), Achievement::Achievement::FileVersion))
            return false;
        WriteAchievementData(compiled.GetStream(), achievement);
        return compiled.Close();
    }

    // The caller passes the type and version because each game goal class has its own, while the
    // base block is the same for all. The base block must come first, since writeOwn continues on
    // the same stream.
    bool WriteGoal(const System::Filename& file, uint32_t type, int32_t fileVersion, const GoalDescription& goal,
                   const std::function<void(IO::Stream&)>& writeOwn)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, type, fileVersion))
            return false;
        WriteGoalData(compiled.GetStream(), goal);
        // An empty std::function throws when called, so a goal class without data of its own is
        // tested for here.
        if (writeOwn)
            writeOwn(compiled.GetStream());
        return compiled.Close();
    }
}
