/*
 * Makes, updates, judges and stores the instances that carry a running game's progress on a set of
 * goals. Instances come in by two ways, Initialize through the object factory and a reading
 * Serialize from a stream. Both first delete what the list holds and mark what they add as listed;
 * by that mark a read recognises an instance that already has an owner. Update passes the list
 * itself to the instances, and the queries work from the met and failed flags the instances hold.
 */
#include "achievement/GoalList.h"

#include "achievement/GoalInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/Base.h"
#include "object/Factory.h"

namespace Achievement
{
    namespace
    {
        // The fewest bytes a stored instance pointer takes: its presence byte.
        constexpr uint32_t GoalListPointerStoredSize = 1;
    }

    GoalList::~GoalList() { DeleteInstances(); }

    void GoalList::DeleteInstances()
    {
        // The array holds dangling pointers from here until Clear, so nothing may look at the list
        // in between.
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
            delete _instances[i].Get();
        _instances.Clear();
    }

    void GoalList::Initialize(Collection::Array<Object::ExternalPtr<Goal>> goals)
    {
        DeleteInstances();
        Object::Factory* factory = Object::Factory::Get();
        _instances.Reserve(goals.GetCount());
        for (int32_t i = 0; i < goals.GetCount(); ++i)
        {
            Goal* goal = goals[i].Get();
            // A skipped goal leaves no gap: goals A, null, B give A's instance index 0 and B's
            // index 1.
            if (goal == nullptr || factory == nullptr)
                continue;
            const uint32_t type = goal->GetInstanceType();
            if (!factory->IsTypeValid(type) || !factory->IsDerivedFrom(type, GoalInstance::TypeId()))
                continue;
            Object::Base* made = factory->CreateObject(type);
            if (made == nullptr)
                continue;
            // The cast below is unchecked, so the object's own type is tested as well as the type
            // asked for.
            if (!made->IsDerivedFrom(GoalInstance::TypeId()))
            {
                delete made;
                continue;
            }
            GoalInstance* instance = static_cast<GoalInstance*>(made);
            instance->_listed = true;
            _instances.Add(instance);
            // SetGoal runs the virtual Startup, so it comes after the instance is marked and in
            // the list.
            instance->SetGoal(goals[i]);
        }
        goals.Clear();
    }

    void GoalList::Update(const System::Time& elapsed)
    {
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
            _instances[i]->Update(elapsed, *this);
    }

    bool GoalList::AreGoalsMet() const
    {
        if (_instances.GetCount() == 0)
            return false;
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
        {
            // An instance can be both, since a failure leaves the met flag as it was.
            if (!_instances[i]->IsMet() || _instances[i]->HasFailed())
                return false;
        }
        return true;
    }

    bool GoalList::AreGoalsMetExcept(const GoalInstance* instance) const
    {
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
        {
            if (_instances[i].Get() != instance && !_instances[i]->IsMet())
                return false;
        }
        return true;
    }

    bool GoalList::AnyGoalFailed() const
    {
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
        {
            if (_instances[i]->HasFailed())
                return true;
        }
        return false;
    }

    GoalInstance* GoalList::GetGoal(int32_t index) const
    {
        return index >= 0 && index < _instances.GetCount() ? _instances[index].Get() : nullptr;
    }

    void GoalList::Serialize(IO::Serializer& outer)
    {
        IO::Serializer serializer(outer.GetStream(), 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
            DeleteInstances();
        int32_t count = _instances.GetCount();
        // When this fails on reading, the old instances are already gone and the list stays empty.
        if (!serializer.SerializeCount(count, GoalListPointerStoredSize, sizeof(Object::InternalPtr<GoalInstance>)))
            return;
        if (!reading)
        {
            for (int32_t i = 0; i < count; ++i)
                serializer.Serialize(_instances[i]);
            return;
        }
        _instances.Reserve(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            Object::InternalPtr<GoalInstance> instance;
            serializer.Serialize(instance);
            if (instance.IsNull())
                continue;
            // A save naming one instance in two places would have it deleted twice.
            if (instance->_listed)
            {
                // The failure ends the loop; instances added before it stay in the list, which
                // still deletes them.
                serializer.SetFailed();
                continue;
            }
            instance->_listed = true;
            _instances.Add(instance);
        }
    }
}
