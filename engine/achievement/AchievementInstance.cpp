/*
 * Ties a running game's goal states to their achievement, either fresh through SetAchievement or
 * from a save through Persist. Both replace the achievement and the goals together, so the two
 * stay matched.
 */
#include "achievement/AchievementInstance.h"

#include "achievement/Achievement.h"
#include "io/Serializer.h"
#include "io/Stream.h"

namespace Achievement
{
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AchievementInstance, Object::Internal);

    AchievementInstance::~AchievementInstance() {}

    void AchievementInstance::Persist(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, BlockVersion);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // What the block does not name, the instance does not keep.
            _achievement = Object::ExternalPtr<Achievement>();
            // An older block is skipped whole. The pointer was cleared above and the goals are
            // rebuilt from an empty array, so nothing of the earlier state survives the early
            // return.
            if (serializer.GetVersion() < BlockVersion)
            {
                serializer.Skip();
                _goals.Initialize(Collection::Array<Object::ExternalPtr<Goal>>());
                return;
            }
        }
        serializer.Serialize(_achievement);
        serializer.Serialize(_goals);
    }

    void AchievementInstance::SetAchievement(const Object::ExternalPtr<Achievement>& achievement)
    {
        _achievement = achievement;
        _goals.Initialize(achievement.IsValid() ? achievement->GetGoalList()
                                                : Collection::Array<Object::ExternalPtr<Goal>>());
    }
}
