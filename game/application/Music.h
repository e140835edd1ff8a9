#pragma once

#include "citizen/CitizenComponent.h"
#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace Audio
{
    class Scene;
    class SoundEffect;
}

namespace IO
{
    class Serializer;
}

namespace System
{
    class Random;
}

class Calendar;
class TownManager;

// One piece of the game's music and when it may start: in the months first to last (0 to 11, inclusive, never
// wrapping past the year's end) while the town's mood is within minimum to maximum.
struct MusicTrack
{
    // The least a stored track takes: four numbers and an absent sound.
    static constexpr uint32_t StoredSize = 17;

    // No sound, every mood (0 to 1), every month (0 to 11).
    MusicTrack();

    // Mood minimum, mood maximum, first month, last month, then the sound (a resource pointer).
    void Serialize(IO::Serializer& serializer);
    // Whether the track may start in the month at the mood.
    bool Fits(int32_t month, float mood) const;

    Object::ExternalPtr<Audio::SoundEffect> sound;
    float moodMinimum;
    float moodMaximum;
    int32_t firstMonth;
    int32_t lastMonth;
};

// The music a running game chooses from, in order ("Game/MusicTracks.rsc", found in the game's resource list).
//
// Stored form (file version 1), one serializer block of version 0: i32 track count, then each track as
// MusicTrack::Serialize writes it.
class MusicList : public Object::InPlaceResource<MusicList, Object::External>
{
    REFLECTED_TYPE(MusicList);

public:
    static constexpr int32_t FileVersion = 1;

    MusicList();
    ~MusicList() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Collection::Array<MusicTrack> tracks;
};

// The running game's music: whenever nothing it started is playing, it starts a track of the list that fits the
// month and the town's mood, on the audio scene's music type. The game loop updates it once per frame, paused or
// not. Without a list, or while no track fits, nothing plays (every update looks again, so music starts as soon as
// the month or the mood brings a track in).
class MusicPlayer
{
public:
    // What playing holds before the first track starts: no handle of the audio scene.
    static constexpr uint32_t NotPlaying = 0xFFFFFFFF;

    // Nothing playing, no last track; a null list plays nothing.
    explicit MusicPlayer(const Object::ExternalPtr<MusicList>& list);

    // Returns at once while the track it started plays. Else the candidates are the tracks that fit the calendar's
    // month and the town's mood, in list order; one is started in the scene (music type, from time 0): the only
    // one, or with several a draw of the random generator that never takes the track started last (the next one,
    // wrapping, is taken instead).
    void Update(Audio::Scene& scene, const TownManager& town, const Calendar& calendar, System::Random& random);

    // The town's mood: the mean of the citizens' health over the first citizen's maximum health, and the mean of
    // their happiness over its maximum happiness, averaged; 0 without citizens or with a first citizen without a
    // description. A maximum of 0 or less counts as a ratio of 0. citizenAt(i) gives citizen i (not null).
    template <typename CitizenAt>
    static float Mood(int32_t count, CitizenAt citizenAt)
    {
        if (count <= 0 || citizenAt(0)->Description.IsNull())
            return 0.0f;
        const CitizenDescription& description = *citizenAt(0)->Description;
        double health = 0.0;
        double happiness = 0.0;
        for (int32_t i = 0; i < count; ++i)
        {
            health += citizenAt(i)->Health;
            happiness += citizenAt(i)->Happiness;
        }
        return MoodOf(health / count, happiness / count, description);
    }
    static float Mood(const TownManager& town);

    Object::ExternalPtr<MusicList> GetList() const { return list; }
    uint32_t GetPlaying() const { return playing; }
    Object::ExternalPtr<Audio::SoundEffect> GetLastTrack() const { return lastTrack; }

private:
    static float MoodOf(double meanHealth, double meanHappiness, const CitizenDescription& description);

    uint32_t playing;
    Object::ExternalPtr<MusicList> list;
    Object::ExternalPtr<Audio::SoundEffect> lastTrack;
};
