/*
 * Loads and saves an achievement's fields and goal references through one symmetric routine, and
 * makes the per-game instance that tracks them. The field order in Serialize is the stored format
 * for both directions.
 */
#include "achievement/Achievement.h"

#include "achievement/AchievementInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"

namespace Achievement
{
    REFLECTED_TYPE_DEFINE(Achievement, Object::External);

    namespace
    {
        // The fewest bytes a stored goal reference takes: its presence byte.
        constexpr uint32_t AchievementGoalStoredSize = 1;
    }

    Achievement::~Achievement() {}

    bool Achievement::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_stringTable);
        serializer.Serialize(_title);
        serializer.Serialize(_description);
        serializer.Serialize(_spriteSheet);
        serializer.Serialize(_spriteName);
        int32_t count = _goals.GetCount();
        if (!serializer.SerializeCount(count, AchievementGoalStoredSize, sizeof(Object::ExternalPtr<Goal>)))
        {
            _goals.Clear();
            return false;
        }
        // Only reading resizes the array; when writing, count already matches it. Clearing first
        // drops the old references before the stored ones arrive.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _goals.Clear();
            _goals.SetCount(count);
        }
        serializer.Serialize(count, _goals.GetData());
        return !serializer.HasFailed();
    }

    // The goal instances come from SetAchievement, which passes this achievement's goal list on to
    // the new instance.
    AchievementInstance* Achievement::CreateInstance() const
    {
        AchievementInstance* instance = new AchievementInstance();
        if (instance != nullptr)
            instance->SetAchievement(Object::ExternalPtr<Achievement>(this));
        return instance;
    }
}
