/*
 * Picks the next piece of music whenever the previous one has ended. Update reduces the town's
 * citizens to one mood number, gathers the tracks whose month and mood ranges contain the present
 * values and starts one of them in the audio scene. The player keeps the handle and the sound of
 * that start, so later updates can tell whether it still plays and avoid repeating it.
 */
#include "application/Music.h"

#include "application/Calendar.h"
#include "economy/TownManager.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "system/Time.h"

REFLECTED_TYPE_DEFINE(MusicList, Object::External);

namespace
{
    constexpr int32_t MusicListBlockVersion = 0;
    constexpr int32_t MusicLastMonth = 11;
}

MusicTrack::MusicTrack() : moodMinimum(0.0f), moodMaximum(1.0f), firstMonth(0), lastMonth(MusicLastMonth) {}

void MusicTrack::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(moodMinimum);
    serializer.Serialize(moodMaximum);
    serializer.Serialize(firstMonth);
    serializer.Serialize(lastMonth);
    sound.Serialize(serializer);
}

// Both ranges include their ends. A first month after the last month matches nothing: 10 to 1 does
// not mean November to February.
bool MusicTrack::Fits(int32_t month, float mood) const
{
    return firstMonth <= month && month <= lastMonth && moodMinimum <= mood && mood <= moodMaximum;
}

MusicList::MusicList() {}

MusicList::~MusicList() {}

bool MusicList::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, MusicListBlockVersion);
    serializer.Serialize(tracks);
    return !serializer.HasFailed();
}

MusicPlayer::MusicPlayer(const Object::ExternalPtr<MusicList>& list) : playing(NotPlaying), list(list) {}

// Mean health 50 of 100 and mean happiness 30 of 40 give (0.5 + 0.75) / 2 = 0.625.
float MusicPlayer::MoodOf(double meanHealth, double meanHappiness, const CitizenDescription& description)
{
    const double health = description.MaxHealth > 0.0f ? meanHealth / description.MaxHealth : 0.0;
    const double happiness = description.MaxHappiness > 0.0f ? meanHappiness / description.MaxHappiness : 0.0;
    return static_cast<float>((health + happiness) / 2.0);
}

float MusicPlayer::Mood(const TownManager& town)
{
    return Mood(town.GetCitizenCount(), [&town](int32_t i) { return town.GetCitizen(i); });
}

void MusicPlayer::Update(Audio::Scene& scene, const TownManager& town, const Calendar& calendar,
                         System::Random& random)
{
    if (scene.IsEffectPlaying(playing) || list.IsNull())
        return;

    const float mood = Mood(town);
    const int32_t month = calendar.GetMonth();
    Collection::Array<Audio::SoundEffect*> candidates;
    for (int32_t i = 0; i < list->tracks.GetCount(); ++i)
    {
        const MusicTrack& track = list->tracks[i];
        if (track.Fits(month, mood))
            candidates.Add(track.sound.Get());
    }
    const int32_t count = candidates.GetCount();
    if (count == 0)
        return;
    int32_t chosen = 0;
    if (count > 1)
    {
        chosen = static_cast<int32_t>(random.Rand(static_cast<uint32_t>(count)));
        // With three candidates, a draw of 2 that hits the last track becomes (2 + 1) % 3 = 0. A
        // single candidate skips this branch and may repeat.
        if (candidates[chosen] == lastTrack.Get())
            chosen = (chosen + 1) % count;
    }
    const Object::ExternalPtr<Audio::SoundEffect> sound(candidates[chosen]);
    playing = scene.PlayEffect(sound, Audio::Scene::TypeMusic, System::Time());
    lastTrack = sound;
}
