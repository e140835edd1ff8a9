#include "Mutations.h"
#include "engine/audio/AudioFixture.h"
#include "engine/engine/MainLoopFixture.h"
#include "game/entity/EntityFixture.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Music.h"
#include "economy/TownManager.h"
#include "interface/tools/ToolController.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "resource-writer/SoundResourceWriter.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    using MusicBytes = std::vector<uint8_t>;

    // One track as stored: mood minimum, mood maximum, first month, last month, the sound's path form.
    struct StoredTrack
    {
        float moodMinimum;
        float moodMaximum;
        int32_t firstMonth;
        int32_t lastMonth;
        const wchar_t* sound;
    };

    // A music list's block written field by field; count overrides the number of tracks stored ahead of them.
    MusicBytes MusicListBlock(const std::vector<StoredTrack>& tracks, int32_t count)
    {
        IO::MemoryStream stream;
        stream.Create(4096);
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(count);
            for (StoredTrack track : tracks)
            {
                serializer.Serialize(track.moodMinimum);
                serializer.Serialize(track.moodMaximum);
                serializer.Serialize(track.firstMonth);
                serializer.Serialize(track.lastMonth);
                bool present = track.sound != nullptr;
                serializer.Serialize(present);
                if (present)
                {
                    System::String path(track.sound);
                    serializer.Serialize(path);
                }
            }
        }
        return MusicBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool MusicListRead(MusicList& list, MusicBytes bytes)
    {
        IO::MemoryStream stream;
        if (bytes.empty())
            bytes.push_back(0);
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return list.Serialize(stream);
    }

    // Sound effects at resource paths of the cache, a music list of tracks over them, an audio scene, an empty town,
    // a calendar and a generator.
    struct MusicTest : EntityFixture::EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            cache = Object::ExternalFactory::Get();
            testBit = cache->AquireLoadBit();
            cache->SetLoadBit(testBit);
            // Each track plays one looping tone: a sound that never ends by itself (an effect without a row would
            // be over at the scene's first update).
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(FileOf(L"Audio/Music/Tone.rsc"), AudioFixture::Tone(true)));
            ResourceWriter::SoundEffectDescription track;
            track.rows.SetCount(1);
            track.rows[0].alternatives.SetCount(1);
            track.rows[0].alternatives[0].buffer = System::Filename(L"Audio\\Music\\Tone.rsc:resource");
            for (const wchar_t* path : {L"Audio/Music/A.rsc", L"Audio/Music/B.rsc", L"Audio/Music/C.rsc"})
            {
                ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path), track));
                const Object::ExternalPtr<Audio::SoundEffect> sound{System::Filename(path)};
                ASSERT_TRUE(sound.IsValid() && sound->GetSoundCount() == 1);
                sounds.push_back(sound.Get());
            }
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        void TearDown() override
        {
            scene.StopAll();
            player.reset();
            list.reset();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
            EntityTest::TearDown();
        }

        MusicTrack Track(int32_t sound, int32_t first = 0, int32_t last = 11, float moodMinimum = 0.0f,
                         float moodMaximum = 1.0f)
        {
            MusicTrack track;
            track.sound = sounds[static_cast<size_t>(sound)];
            track.firstMonth = first;
            track.lastMonth = last;
            track.moodMinimum = moodMinimum;
            track.moodMaximum = moodMaximum;
            return track;
        }

        void UseTracks(const std::vector<MusicTrack>& tracks)
        {
            list = std::make_unique<MusicList>();
            for (const MusicTrack& track : tracks)
                list->tracks.Add(track);
            player = std::make_unique<MusicPlayer>(list.get());
        }

        void GoToMonth(int32_t month)
        {
            calendar = Calendar();
            calendar.Advance(System::Time(static_cast<float>(month * 300 + 1)));
        }

        void Update() { player->Update(scene, town, calendar, random); }

        // The sound the player started, as the scene plays it; null when nothing of its plays.
        const Audio::SoundEffect* Playing() const
        {
            if (!scene.IsEffectPlaying(player->GetPlaying()))
                return nullptr;
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                const Audio::Scene::PlayingEffect& effect = scene.GetEffect(slot);
                if (effect.handle == player->GetPlaying())
                    return effect.effect.Get();
            }
            return nullptr;
        }

        // The playing track ends; the next update chooses again.
        void EndTrack() { scene.StopEffect(player->GetPlaying()); }

        Object::ExternalFactory* cache = nullptr;
        int32_t testBit = -1;
        std::vector<Audio::SoundEffect*> sounds;
        std::unique_ptr<MusicList> list;
        std::unique_ptr<MusicPlayer> player;
        Audio::Scene scene;
        TownManager town;
        Calendar calendar;
        System::Random random{7};
    };
}

// A sound is stored as every resource reference is: its canonical path, identifier included.
TEST_F(MusicTest, TheListReadsAndWritesItsTracksFieldByField)
{
    const std::vector<StoredTrack> stored = {{0.0f, 0.5f, 2, 4, L"Audio\\Music\\A.rsc:resource"},
                                             {0.25f, 1.0f, 11, 11, L"Audio\\Music\\B.rsc:resource"},
                                             {0.0f, 1.0f, 0, 1, nullptr}};
    const MusicBytes bytes = MusicListBlock(stored, 3);
    MusicList read;
    ASSERT_TRUE(MusicListRead(read, bytes));
    ASSERT_EQ(3, read.tracks.GetCount());
    EXPECT_EQ(0.5f, read.tracks[0].moodMaximum);
    EXPECT_EQ(2, read.tracks[0].firstMonth);
    EXPECT_EQ(4, read.tracks[0].lastMonth);
    EXPECT_EQ(sounds[0], read.tracks[0].sound.Get());
    EXPECT_EQ(0.25f, read.tracks[1].moodMinimum);
    EXPECT_EQ(11, read.tracks[1].firstMonth);
    EXPECT_EQ(sounds[1], read.tracks[1].sound.Get());
    EXPECT_TRUE(read.tracks[2].sound.IsNull());

    IO::MemoryStream written;
    written.Create(4096);
    ASSERT_TRUE(read.Serialize(written));
    EXPECT_EQ(bytes, MusicBytes(written.GetData(), written.GetData() + written.GetCurrentPos()));

    const MusicTrack fresh;
    EXPECT_TRUE(fresh.sound.IsNull());
    EXPECT_EQ(0.0f, fresh.moodMinimum);
    EXPECT_EQ(1.0f, fresh.moodMaximum);
    EXPECT_EQ(0, fresh.firstMonth);
    EXPECT_EQ(11, fresh.lastMonth);
}

// A count the block's bytes cannot hold is refused before anything is made; damaged copies never crash the reader.
TEST_F(MusicTest, ADamagedListIsRefusedCleanly)
{
    for (int32_t count : {4, -1, 0x7FFFFFFF})
    {
        MusicList read;
        EXPECT_FALSE(MusicListRead(read, MusicListBlock({{0.0f, 1.0f, 0, 11, nullptr}}, count))) << count;
        EXPECT_EQ(0, read.tracks.GetCount()) << count;
    }
    const MusicBytes plain = MusicListBlock({{0.0f, 1.0f, 0, 11, L"Audio\\Music\\A.rsc"}, {0.0f, 1.0f, 3, 5, nullptr}}, 2);
    Mutations::Damage damage(60);
    for (int32_t round = 0; round < 200; ++round)
    {
        MusicList read;
        if (MusicListRead(read, damage.Copy(plain, round)))
        {
            EXPECT_LE(read.tracks.GetCount(), 2) << round;
        }
    }
}

// Candidates are the tracks of the month and the mood (an empty town's mood is 0), in list order; months never wrap.
TEST_F(MusicTest, OnlyTracksOfTheMonthAndMoodStart)
{
    struct Case
    {
        int32_t month;
        std::vector<MusicTrack> tracks;
        int32_t expected;  // index of the sound, -1 for silence
    };
    const Case cases[] = {
        {3, {Track(0, 0, 2), Track(1, 3, 5)}, 1},
        {5, {Track(0, 0, 2), Track(1, 3, 5)}, 1},
        {6, {Track(0, 0, 2), Track(1, 3, 5)}, -1},
        {0, {Track(0, 10, 1)}, -1},
        {11, {Track(0, 10, 1)}, -1},
        {11, {Track(0, 11, 11)}, 0},
        {4, {Track(0, 0, 11, 0.1f, 1.0f), Track(1, 0, 11, 0.0f, 0.0f)}, 1},
        {4, {Track(0, 0, 11, 0.1f, 1.0f)}, -1},
    };
    for (const Case& c : cases)
    {
        scene.StopAll();
        UseTracks(c.tracks);
        GoToMonth(c.month);
        Update();
        EXPECT_EQ(c.expected < 0 ? nullptr : sounds[static_cast<size_t>(c.expected)], Playing()) << c.month;
    }
}

TEST_F(MusicTest, NothingNewStartsWhileTheTrackPlaysAndMusicPlaysAsMusic)
{
    UseTracks({Track(0), Track(1), Track(2)});
    Update();
    const uint32_t handle = player->GetPlaying();
    ASSERT_NE(nullptr, Playing());
    for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
    {
        if (scene.GetEffect(slot).handle == handle)
        {
            EXPECT_EQ(Audio::Scene::TypeMusic, scene.GetEffect(slot).type);
        }
    }
    System::Random before = random;
    Update();
    Update();
    EXPECT_EQ(handle, player->GetPlaying());
    EXPECT_EQ(before.Rand(), random.Rand());  // nothing was drawn
    EXPECT_EQ(Playing(), player->GetLastTrack().Get());
}

// Of two candidates one of which is the last track, the other always follows, whatever the generator draws.
TEST_F(MusicTest, TheLastTrackIsNeverChosenAgainWhenThereIsAnother)
{
    for (uint32_t seed = 1; seed <= 16; ++seed)
    {
        random = System::Random(seed);
        UseTracks({Track(0), Track(1)});
        Update();
        const Audio::SoundEffect* previous = Playing();
        ASSERT_NE(nullptr, previous);
        for (int32_t turn = 0; turn < 6; ++turn)
        {
            EndTrack();
            Update();
            ASSERT_NE(nullptr, Playing());
            EXPECT_NE(previous, Playing()) << seed << " " << turn;
            previous = Playing();
        }
    }
    // Of three, the draw decides among the others, and each of them comes up.
    UseTracks({Track(0), Track(1), Track(2)});
    std::vector<int32_t> started(3, 0);
    Update();
    for (int32_t turn = 0; turn < 60; ++turn)
    {
        const Audio::SoundEffect* previous = Playing();
        EndTrack();
        Update();
        EXPECT_NE(previous, Playing());
        for (size_t i = 0; i < sounds.size(); ++i)
            started[i] += Playing() == sounds[i] ? 1 : 0;
    }
    for (int32_t count : started)
        EXPECT_GT(count, 0);
    // A single candidate plays again.
    UseTracks({Track(2)});
    Update();
    EndTrack();
    Update();
    EXPECT_EQ(sounds[2], Playing());
}

// Without a track for the month the music is silent until the month changes, then it starts at once.
TEST_F(MusicTest, SilenceLastsUntilTheMonthBringsATrack)
{
    UseTracks({Track(0, 4, 4)});
    GoToMonth(3);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        Update();
        EXPECT_EQ(nullptr, Playing());
    }
    calendar.Advance(System::Time(300.0f));
    ASSERT_EQ(4, calendar.GetMonth());
    Update();
    EXPECT_EQ(sounds[0], Playing());

    MusicPlayer silent{Object::ExternalPtr<MusicList>()};
    silent.Update(scene, town, calendar, random);
    EXPECT_EQ(MusicPlayer::NotPlaying, silent.GetPlaying());
}

TEST_F(MusicTest, TheMoodAveragesHealthAndHappinessOverTheFirstCitizensMaxima)
{
    CitizenDescription description;
    description.MaxHealth = 100.0f;
    description.MaxHappiness = 50.0f;
    std::vector<CitizenComponent> citizens(2);
    for (CitizenComponent& citizen : citizens)
        citizen.Description = &description;
    citizens[0].Health = 100.0f;
    citizens[0].Happiness = 10.0f;
    citizens[1].Health = 50.0f;
    citizens[1].Happiness = 30.0f;
    auto at = [&citizens](int32_t i) { return &citizens[static_cast<size_t>(i)]; };
    // Health 75 / 100, happiness 20 / 50.
    EXPECT_FLOAT_EQ((0.75f + 0.4f) / 2.0f, MusicPlayer::Mood(2, at));
    EXPECT_EQ(0.0f, MusicPlayer::Mood(0, at));
    EXPECT_EQ(0.0f, MusicPlayer::Mood(town));
    // A description without a maximum gives that half 0, not a division by zero.
    description.MaxHappiness = 0.0f;
    EXPECT_FLOAT_EQ(0.75f / 2.0f, MusicPlayer::Mood(2, at));
    citizens[0].Description = Object::ExternalPtr<CitizenDescription>();
    EXPECT_EQ(0.0f, MusicPlayer::Mood(2, at));
}

namespace
{
    // A running game whose resource list has (or lacks) the music list.
    struct MusicGameTest : MusicTest
    {
        void SetUp() override
        {
            MusicTest::SetUp();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
        }

        void TearDown() override
        {
            if (game)
            {
                game->Shutdown();
                game.reset();
            }
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            MusicTest::TearDown();
        }

        void StartGame(bool withMusic)
        {
            Collection::Array<System::Filename> listed;
            if (withMusic)
            {
                MusicList* music = new MusicList();
                music->tracks.Add(Track(1));
                music->SetPath(cache->ExpandRelativePath(System::Filename(GameLoop::MusicTracksPath), true));
                cache->Add(music);
                listed.Add(System::Filename(GameLoop::MusicTracksPath));
            }
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(GameLoop::GameResourcesPath), listed));
            game.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr, nullptr));
            cache->SetLoadBit(game->GetLoadBit());
            game->Load();
            cache->SetLoadBit(testBit);
            game->Startup();
        }

        // The sound of the game's music, null when none plays.
        const Audio::SoundEffect* GameMusic() const
        {
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                const Audio::Scene::PlayingEffect& effect = game->audioScene->GetEffect(slot);
                if (effect.effect.IsValid() && effect.type == Audio::Scene::TypeMusic)
                    return effect.effect.Get();
            }
            return nullptr;
        }

        Engine::MainLoop* mainLoop = nullptr;
        std::unique_ptr<GameLoop> game;
    };
}

// The game loop's player finds the list among the game's resources and starts music in the first update, also
// while the game is paused.
TEST_F(MusicGameTest, TheGamePlaysItsListEvenWhilePaused)
{
    StartGame(true);
    ASSERT_NE(nullptr, game->musicPlayer);
    ASSERT_TRUE(game->musicPlayer->GetList().IsValid());
    game->toolController->paused = true;
    game->Update(System::Time(static_cast<int64_t>(MainLoopFixture::Step)));
    EXPECT_EQ(sounds[1], GameMusic());
}

TEST_F(MusicGameTest, AGameWithoutAMusicListRunsSilently)
{
    StartGame(false);
    ASSERT_NE(nullptr, game->musicPlayer);
    EXPECT_TRUE(game->musicPlayer->GetList().IsNull());
    game->toolController->paused = true;
    game->Update(System::Time(static_cast<int64_t>(MainLoopFixture::Step)));
    EXPECT_EQ(nullptr, GameMusic());
}
