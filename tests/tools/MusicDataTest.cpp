// The game's built sounds and music list, loaded by the paths the game names them with.
#include "application/GameLoop.h"
#include "application/Music.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace
{
    // The buffer of an effect's first row, null when the effect or its buffer is missing.
    const Audio::SoundBuffer* MusicDataBuffer(const Object::ExternalPtr<Audio::SoundEffect>& effect)
    {
        if (effect.IsNull() || effect->GetSoundCount() < 1 || effect->GetRow(0).alternatives.GetCount() < 1)
            return nullptr;
        return effect->GetRow(0).alternatives[0].buffer.Get();
    }

    class MusicData : public testing::Test
    {
    protected:
        void TearDown() override
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }
    };
}

// The running game's list covers every month at every mood with mono PCM pieces, and the game's resource list finds
// it by its path.
TEST_F(MusicData, TheMusicListHasAPieceForEveryMonthAndMood)
{
    const Object::ExternalPtr<Object::ExternalList> resources{System::Filename(GameLoop::GameResourcesPath)};
    ASSERT_TRUE(resources.IsValid());
    const Object::ExternalPtr<Object::External> found =
        resources->Find(System::Filename(GameLoop::MusicTracksPath), MusicList::TypeId());
    ASSERT_TRUE(found.IsValid());
    const MusicList* list = Object::ExternalPtr<MusicList>::Cast(found.Get());
    ASSERT_NE(nullptr, list);
    for (int32_t month = 0; month < 12; ++month)
    {
        for (float mood : {0.0f, 0.3f, 0.5f, 1.0f})
        {
            bool fits = false;
            for (int32_t i = 0; i < list->tracks.GetCount(); ++i)
                fits = fits || list->tracks[i].Fits(month, mood);
            EXPECT_TRUE(fits) << month << " " << mood;
        }
    }
    for (int32_t i = 0; i < list->tracks.GetCount(); ++i)
    {
        const Audio::SoundBuffer* buffer = MusicDataBuffer(list->tracks[i].sound);
        ASSERT_NE(nullptr, buffer) << i;
        EXPECT_EQ(Audio::WaveFormat::Pcm, buffer->Format().formatTag);
        EXPECT_EQ(1, buffer->Format().channels);
        EXPECT_EQ(16000u, buffer->Format().samplesPerSecond);
        EXPECT_GT(buffer->GetLengthSeconds(), 30.0f) << i;
        EXPECT_FALSE(buffer->IsLooping()) << i;
    }
}

// The menu's music is a loop of over a minute; the interface sounds are short.
TEST_F(MusicData, TheMenuLoopsAndTheInterfaceSoundsAreShort)
{
    const Audio::SoundBuffer* menu =
        MusicDataBuffer(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Audio/Music/Menu.rsc")));
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->IsLooping());
    EXPECT_GE(menu->GetLengthSeconds(), 60.0f);
    EXPECT_EQ(1, menu->Format().channels);
    for (const wchar_t* path :
         {L"Audio/UI/AlertEffect.rsc", L"Audio/UI/ButtonDownEffect.rsc", L"Audio/UI/ButtonUpEffect.rsc",
          L"Audio/UI/BeginDragEffect.rsc", L"Audio/UI/EndDragEffect.rsc", L"Audio/UI/PlacementMoveEffect.rsc",
          L"Audio/UI/PlacementThunkEffect.rsc", L"Audio/UI/PlacementErrorEffect.rsc", L"Audio/UI/WarningEffect.rsc"})
    {
        const Audio::SoundBuffer* buffer =
            MusicDataBuffer(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(path)));
        ASSERT_NE(nullptr, buffer) << std::string(path, path + wcslen(path));
        EXPECT_GT(buffer->GetLengthSeconds(), 0.02f);
        EXPECT_LT(buffer->GetLengthSeconds(), 0.5f);
        EXPECT_EQ(1, buffer->Format().channels);
    }
}
