#pragma once

#include "achievement/Goal.h"
#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Achievement
{
    class GoalInstance;

    // The instances of a set of goals, in the goals' order: an achievement's, a scenario's, the tutorial's. The list
    // owns its instances and deletes them, so it cannot be copied. It never holds a null instance.
    //
    // Stored form (Serialize), a serializer block of version 0 of its own: i32 count, then each instance as a
    // persisted-object pointer.
    class QUENDLE_API GoalList
    {
    public:
        GoalList() = default;
        ~GoalList();
        GoalList(const GoalList&) = delete;
        GoalList& operator=(const GoalList&) = delete;

        // Replaces the instances with one per goal, in order: an object of the goal's instance type made by the
        // factory and given the goal. A null goal, or one whose instance type is not a registered class derived
        // from Achievement::GoalInstance, gets none. The goals given are released afterwards.
        void Initialize(Collection::Array<Object::ExternalPtr<Goal>> goals);
        // Updates each instance in order with the elapsed time and this list.
        void Update(const System::Time& elapsed);

        // Every instance met and none failed; false for an empty list.
        bool AreGoalsMet() const;
        // Every instance other than the one given met (failures are not looked at); true for an empty list.
        bool AreGoalsMetExcept(const GoalInstance* instance) const;
        bool AnyGoalFailed() const;

        int32_t GetGoalCount() const { return _instances.GetCount(); }
        // Null for an index outside the list.
        GoalInstance* GetGoal(int32_t index) const;

        // Reading replaces the instances with the stored ones; a stored null is dropped.
        void Serialize(IO::Serializer& serializer);

    private:
        void DeleteInstances();

        Collection::Array<Object::InternalPtr<GoalInstance>> _instances;
    };
}
