#pragma once

#include "achievement/Goal.h"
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
    class GoalList;

    // What a running game remembers of one goal: whether it is met and whether it has failed, for good. Persisted
    // with the game. Game goals derive their own instance classes for per-game data (a start time, counters); such a
    // class writes a block of its own after this one's.
    //
    // Stored form (Persist), one serializer block of version 0: goal (resource reference), u32 flags.
    class QUENDLE_API GoalInstance : public Object::Internal
    {
        REFLECTED_TYPE(GoalInstance);

    public:
        enum Flag : uint32_t
        {
            FlagMet = 1u << 0,
            FlagFailed = 1u << 1,
        };

        GoalInstance() : _flags(0), _listed(false) {}
        // A copy has the source's goal and flags and belongs to no list.
        GoalInstance(const GoalInstance& source)
            : Object::Internal(source), _flags(source._flags), _goal(source._goal), _listed(false)
        {
        }
        GoalInstance& operator=(const GoalInstance& source)
        {
            _flags = source._flags;
            _goal = source._goal;
            return *this;
        }
        ~GoalInstance() override;

        void Persist(IO::Stream& stream) override;
        // Called once the goal is set: a derived instance starts its own state here. Nothing here.
        virtual void Startup();
        // Takes the goal's state (CheckGoalState) into the flags, unless the goal has failed: met and not met set and
        // clear the met flag, failed sets the failed flag and leaves the met flag; any other value changes nothing.
        // The elapsed time is the time since the instance was last updated; list is the list holding it.
        virtual void Update(const System::Time& elapsed, const GoalList& list);
        // The goal's own evaluation; not met when there is no goal.
        virtual Goal::GoalState CheckGoalState();

        // Stores the goal, then calls Startup.
        void SetGoal(const Object::ExternalPtr<Goal>& goal);
        Object::ExternalPtr<Goal> GetGoal() const { return _goal; }
        bool IsMet() const { return (_flags & FlagMet) != 0; }
        bool HasFailed() const { return (_flags & FlagFailed) != 0; }

    private:
        friend class GoalList;

        uint32_t _flags;
        Object::ExternalPtr<Goal> _goal;
        bool _listed;  // held by a goal list, which deletes it; not stored
    };
}
