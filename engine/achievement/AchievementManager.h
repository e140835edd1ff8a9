#pragma once

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "collection/Array.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Achievement
{
    // The game's achievements: the list of achievement resources, whether each was ever awarded (kept for good in
    // the settings store, group "Ach", key the index in decimal, "true" once awarded), and an instance per
    // achievement for the running game (persisted with it). Each Update evaluates the goals of one achievement not
    // yet awarded, in turn, with the time summed since that achievement's last evaluation, and awards it once every
    // goal is met and none has failed.
    //
    // The engine makes the one manager, empty, at the end of its start-up and empties it first at shutdown. The game
    // sets the list and its handler, calls Reset when a new game starts, Persist when a game is saved or loaded and
    // Update as the game runs. Main thread only.
    //
    // Stored form (Persist), one serializer block of version 0: i32 count, then each instance as a persisted-object
    // pointer.
    class QUENDLE_API AchievementManager
    {
    public:
        // Called with the index of an achievement just awarded.
        using EventHandler = void (*)(int32_t index);

        // No list, no instances, no handler. The new manager becomes the singleton.
        AchievementManager();
        // Deletes the instances. Stops being the singleton when it is the one.
        ~AchievementManager();
        AchievementManager(const AchievementManager&) = delete;
        AchievementManager& operator=(const AchievementManager&) = delete;

        static AchievementManager* Get() { return _singleton; }

        // True.
        bool Startup();
        // Deletes the instances (RemoveAll).
        void Shutdown();

        // Takes the list and sizes the timers and the awarded flags to its item count (new entries zero, the others
        // kept), then reads the awarded flags from the settings store.
        void SetAchievements(const Object::ExternalPtr<Object::ExternalList>& list);
        // Each awarded flag from the settings store: only the text "true" awards; a missing value does not.
        void ReadAchievements();
        // Makes an instance per achievement of the list, none for an item that is not an achievement. The instances
        // held are not deleted: call RemoveAll first.
        void Reset();
        // Deletes every instance.
        void RemoveAll();
        // Adds the elapsed time to the timer of every achievement not awarded (an awarded one's stays 0), then
        // takes the achievement at the cursor, or the next after it that is not awarded and has an instance and a
        // flag (none: nothing more is done): updates its goals with its timer, clears the timer, awards it when its
        // goals are met and none has failed, and moves the cursor past it.
        void Update(const System::Time& elapsed);

        // Awards the achievement: sets its flag and writes it to the settings store and the store to the registry at
        // once. True; false (nothing done) for an index outside the list.
        bool SetAchievementMet(int32_t index);
        bool IsAchievementAwarded(int32_t index) const;
        // The list's item count; 0 without a list.
        int32_t GetAchievementCount() const;
        // The list's item as an achievement; null for an item of another class or an index outside the list.
        Object::ExternalPtr<Achievement> GetAchievement(int32_t index) const;
        // Null for an index without an instance.
        AchievementInstance* GetAchievementInstance(int32_t index) const;
        void SetEventHandler(EventHandler handler) { _handler = handler; }

        // Writes the instances, or deletes the instances held and reads the stored ones.
        void Persist(IO::Stream& stream);

    private:
        // Whether Update may evaluate the achievement: it has an instance, a flag and a timer, and is not awarded.
        bool IsEvaluable(int32_t index) const;

        void PlatformConstruct() {}
        void PlatformDestruct() {}
        bool PlatformStartup() { return true; }
        void PlatformShutdown() {}

        Object::ExternalPtr<Object::ExternalList> _achievements;
        Collection::Array<uint8_t> _awarded;
        Collection::Array<Object::InternalPtr<AchievementInstance>> _instances;
        EventHandler _handler;
        Collection::Array<System::Time> _timers;
        int32_t _current;

        static AchievementManager* _singleton;
    };
}
