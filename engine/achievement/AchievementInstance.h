#pragma once

#include "achievement/Achievement.h"
#include "achievement/GoalList.h"
#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Achievement
{
    // What a running game remembers of one achievement: an instance per goal. Persisted with the game.
    //
    // Stored form (Persist), one serializer block of version 1: achievement (resource reference), then the goal
    // list. A block of version 0 is passed over whole and leaves the instance without achievement and goals.
    class QUENDLE_API AchievementInstance : public Object::Internal
    {
        REFLECTED_TYPE(AchievementInstance);

    public:
        static constexpr int32_t BlockVersion = 1;

        AchievementInstance() = default;
        ~AchievementInstance() override;
        AchievementInstance(const AchievementInstance&) = delete;
        AchievementInstance& operator=(const AchievementInstance&) = delete;

        void Persist(IO::Stream& stream) override;

        // Binds the instance to the achievement and gives it an instance per goal of it (none for a null one).
        void SetAchievement(const Object::ExternalPtr<Achievement>& achievement);
        Object::ExternalPtr<Achievement> GetAchievement() const { return _achievement; }
        GoalList& GetGoalList() { return _goals; }
        const GoalList& GetGoalList() const { return _goals; }

        // Every goal met and none failed; false without goals.
        bool IsMet() const { return _goals.AreGoalsMet(); }
        bool HasFailed() const { return _goals.AnyGoalFailed(); }
        void Update(const System::Time& elapsed) { _goals.Update(elapsed); }

    private:
        GoalList _goals;
        Object::ExternalPtr<Achievement> _achievement;
    };
}
