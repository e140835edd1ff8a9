/*
 * Runs the game's achievements: it keeps the awarded flags in step with the settings store, owns
 * the per-game instances and evaluates at most one of them per Update. List, flags, timers and
 * instances are parallel and share one index. SetAchievements sizes the flags and timers, while
 * Reset or a reading Persist fills the instances, so the lengths can differ and the code checks
 * each. An award goes from Update through SetAchievementMet to the store, and then to the handler.
 */
#include "achievement/AchievementManager.h"

#include "io/Persistence.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/String.h"

namespace Achievement
{
    AchievementManager* AchievementManager::_singleton = nullptr;

    namespace
    {
        // The settings group of the awarded flags; the key is the achievement's index in decimal.
        const wchar_t* const AchievementSettingsGroup = L"Ach";

        // The fewest bytes a stored instance pointer takes: its presence byte.
        constexpr uint32_t AchievementInstanceStoredSize = 1;

        System::String AchievementSettingsKey(int32_t index) { return System::String::Format(L"%d", index); }
    }

    AchievementManager::AchievementManager() : _handler(nullptr), _current(0)
    {
        _singleton = this;
        PlatformConstruct();
    }

    AchievementManager::~AchievementManager()
    {
        PlatformDestruct();
        RemoveAll();
        // A manager constructed later has taken over the pointer, and destroying the earlier one
        // must not clear it.
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool AchievementManager::Startup() { return PlatformStartup(); }

    void AchievementManager::Shutdown()
    {
        RemoveAll();
        PlatformShutdown();
    }

    void AchievementManager::SetAchievements(const Object::ExternalPtr<Object::ExternalList>& list)
    {
        // The instances are left alone here, so they still belong to the previous list until
        // RemoveAll and Reset are called.
        _achievements = list;
        const int32_t count = GetAchievementCount();
        _timers.SetCount(count, System::Time());
        _awarded.SetCount(count, 0);
        ReadAchievements();
    }

    void AchievementManager::ReadAchievements()
    {
        IO::Persistence* store = IO::Persistence::Get();
        for (int32_t i = 0; i < _awarded.GetCount(); ++i)
        {
            // Starts out false for each index, so without a store every flag is cleared, including
            // one set earlier in memory.
            bool awarded = false;
            if (store != nullptr)
                store->Get(AchievementSettingsGroup, AchievementSettingsKey(i), awarded);
            _awarded[i] = awarded ? 1 : 0;
        }
    }

    void AchievementManager::Reset()
    {
        const int32_t count = GetAchievementCount();
        _instances.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Object::ExternalPtr<Achievement> achievement = GetAchievement(i);
            // An item without an achievement still takes a slot, a null one, so that instance
            // indices keep matching the list.
            _instances[i] = achievement.IsValid() ? achievement->CreateInstance() : nullptr;
        }
    }

    void AchievementManager::RemoveAll()
    {
        // The manager owns the instances and deletes them by hand; deleting a null slot does
        // nothing.
        for (int32_t i = 0; i < _instances.GetCount(); ++i)
            delete _instances[i].Get();
        _instances.Clear();
    }

    bool AchievementManager::IsEvaluable(int32_t index) const
    {
        // The index must already lie within the instances, as that array is read first. The flag
        // and timer lengths are tested before the flag is read.
        return _instances[index].IsValid() && index < _awarded.GetCount() && index < _timers.GetCount() &&
               _awarded[index] == 0;
    }

    void AchievementManager::Update(const System::Time& elapsed)
    {
        // Every achievement's timer runs until it is awarded.
        const int32_t count = _instances.GetCount();
        for (int32_t i = 0; i < count && i < _timers.GetCount() && i < _awarded.GetCount(); ++i)
        {
            if (_awarded[i] != 0)
                _timers[i] = System::Time();
            else
                _timers[i] += elapsed;
        }
        if (count == 0)
            return;

        // The cursor may stand past the end after a load of fewer instances.
        if (_current < 0 || _current >= count)
            _current = 0;
        // Searches forward with wrap-around. With three instances, the cursor at 1 and only 0
        // evaluable, it moves to 2 and then 0. If none qualifies, count moves bring it back to
        // where it began and Update returns.
        if (!IsEvaluable(_current))
        {
            int32_t moves = 0;
            do
            {
                _current = (_current + 1) % count;
                ++moves;
            } while (moves < count && !IsEvaluable(_current));
            if (!IsEvaluable(_current))
                return;
        }

        // The goals see the whole time since this achievement's last evaluation.
        AchievementInstance* instance = _instances[_current].Get();
        // With four evaluable achievements and 0.1 s per Update, each is evaluated every fourth
        // call and receives 0.4 s.
        instance->Update(_timers[_current]);
        _timers[_current] = System::Time();
        // The order matters: the flag is set and stored before the handler runs, so a handler that
        // asks already finds the achievement awarded.
        if (instance->IsMet() && SetAchievementMet(_current) && _handler != nullptr)
            _handler(_current);

        _current = (_current + 1) % count;
    }

    bool AchievementManager::SetAchievementMet(int32_t index)
    {
        // The flags set the bound here. An achievement that is already awarded is not refused: it
        // is written again and returns true.
        if (index < 0 || index >= _awarded.GetCount())
            return false;
        _awarded[index] = 1;
        // Written at once: an award survives whatever happens to the game afterwards.
        if (IO::Persistence* store = IO::Persistence::Get())
        {
            store->Set(AchievementSettingsGroup, AchievementSettingsKey(index), true);
            store->WriteSettings();
        }
        return true;
    }

    bool AchievementManager::IsAchievementAwarded(int32_t index) const
    {
        return index >= 0 && index < _awarded.GetCount() && _awarded[index] != 0;
    }

    int32_t AchievementManager::GetAchievementCount() const
    {
        return _achievements.IsValid() ? _achievements->GetResourceCount() : 0;
    }

    Object::ExternalPtr<Achievement> AchievementManager::GetAchievement(int32_t index) const
    {
        if (index < 0 || index >= GetAchievementCount())
            return Object::ExternalPtr<Achievement>();
        return _achievements->GetResource<Achievement>(index);
    }

    AchievementInstance* AchievementManager::GetAchievementInstance(int32_t index) const
    {
        return index >= 0 && index < _instances.GetCount() ? _instances[index].Get() : nullptr;
    }

    void AchievementManager::Persist(IO::Stream& stream)
    {
        const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
        // Done before the count is read, so a load that fails there leaves no instances behind.
        if (reading)
            RemoveAll();
        IO::Serializer serializer(stream, 0);
        int32_t count = _instances.GetCount();
        if (!serializer.SerializeCount(count, AchievementInstanceStoredSize,
                                       sizeof(Object::InternalPtr<AchievementInstance>)))
            return;
        if (!reading)
        {
            for (int32_t i = 0; i < count; ++i)
                serializer.Serialize(_instances[i]);
            return;
        }
        _instances.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
        {
            // Each slot is nulled before anything is read into it. After a failure the remaining
            // slots stay null, so RemoveAll can still walk the full count.
            _instances[i] = nullptr;
            if (serializer.HasFailed())
                continue;
            serializer.Serialize(_instances[i]);
            // A save naming one instance twice would have it deleted twice.
            for (int32_t k = 0; k < i && _instances[i].IsValid(); ++k)
            {
                if (_instances[k] == _instances[i])
                {
                    _instances[i] = nullptr;
                    serializer.SetFailed();
                }
            }
        }
    }
}
