#include "SaveLoadFixture.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "engine/UpdateLoop.h"
#include "engine/engine/MainLoopFixture.h"
#include "io/DeferredCompressedStream.h"
#include "io/MemoryStream.h"
#include "io/PersistenceThread.h"
#include "plugin/RecordingPlugin.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "ui/SpriteSheet.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Save::SaveLoad;
using SaveLoadFixture::Bytes;
using SaveLoadFixture::PixelPattern;
using SaveLoadFixture::PlainContainer;
using SaveLoadFixture::SaveFileOf;
using SaveLoadFixture::ThumbnailContent;

namespace
{
    constexpr uint32_t SaveGamesFinished = IO::PersistenceThread::Finished;
    constexpr uint32_t SaveGamesFailed = IO::PersistenceThread::Failed;
    // Last-write times a few seconds apart, oldest first.
    constexpr uint64_t SaveGamesOldest = 0x01D9000012345670ull;
    constexpr uint64_t SaveGamesSecond = SaveGamesOldest + 50000000ull;
    constexpr uint64_t SaveGamesNewest = SaveGamesOldest + 100000000ull;

    // Writes the known bytes as its game, and notes the bytes it is given back.
    class StoringLoop : public Engine::UpdateLoop
    {
    public:
        void Startup() override {}
        void Shutdown() override {}
        bool Update(const System::Time&) override { return true; }
        void Draw(float) override {}
        void Load() override {}
        void SaveRestore(bool save, Save::SavedState* state) override
        {
            if (!save)
                return;
            IO::MemoryStream stream;
            stream.Create(64);
            stream.Write(static_cast<int32_t>(game.size()), game.data());
            state->Store(stream);
        }

        Bytes game = {'t', 'o', 'w', 'n', 0, 1, 2, 3, 0xFE};
    };

    // Writes a plain body of many container blocks as its game, for the worker to pack after the hand-over: a body
    // that keeps the worker busy far longer than the main thread takes to go on.
    class DeferredLoop : public StoringLoop
    {
    public:
        static constexpr int32_t BodyBytes = 2 * 1024 * 1024;

        void SaveRestore(bool save, Save::SavedState* state) override
        {
            if (!save)
                return;
            IO::DeferredCompressedStream* body = new IO::DeferredCompressedStream();
            const Bytes bytes = Body();
            body->Write(static_cast<int32_t>(bytes.size()), bytes.data());
            state->StoreDeferred(body);
        }

        // Bytes that pack poorly, so that the codec has work in every block.
        static Bytes Body()
        {
            Bytes bytes(BodyBytes);
            uint32_t x = 12345;
            for (uint8_t& b : bytes)
            {
                x = x * 1103515245u + 12345u;
                b = static_cast<uint8_t>(x >> 24);
            }
            return bytes;
        }
    };

    // A fresh manager on the save folder, with a save sprite of 8 x 6.
    class SaveGames : public SaveLoadFixture::SaveFolder
    {
    protected:
        void SetUp() override
        {
            SaveFolder::SetUp();
            sheet.AddSpriteInfo(System::String(L"save"), System::String(), 0, 0, 8, 6);
            saves = new SaveLoad();
            saves->SetSaveSprite(UI::Sprite(&sheet, 0));
        }

        void TearDown() override
        {
            delete saves;
            SaveFolder::TearDown();
        }

        // A save file: its thumbnail block (version 2, a picture of the pattern) and a game block.
        void WriteSave(const wchar_t* name, const wchar_t* description, int32_t width, int32_t height, uint64_t stamp)
        {
            const Bytes thumbnail =
                PlainContainer(ThumbnailContent(2, description, width, height, PixelPattern(width, height, 5)));
            SaveLoadFixture::WriteFileBytes(PathOf(name), SaveFileOf({{0, thumbnail}, {1, Bytes(12, 0x42)}}));
            SetWriteTime(PathOf(name), stamp);
        }

        // Starts the operation and updates with the elapsed time, as the game does each frame, until it finishes
        // (or a bounded number of frames has passed).
        void Run(SaveLoad::Operation operation, int32_t argument, System::Time elapsed = System::Time())
        {
            saves->SetOperation(operation, argument);
            RunUntilDone(elapsed);
        }

        void RunUntilDone(System::Time elapsed = System::Time())
        {
            for (int i = 0; i < 30000 && saves->GetOperation() != SaveLoad::OperationNone; ++i)
            {
                saves->Update(elapsed);
                if (store->GetStatus() == 0)
                    Sleep(1);
            }
            EXPECT_EQ(SaveLoad::OperationNone, saves->GetOperation());
        }

        // Updates while the worker is idle, more often than any operation has steps here.
        void RunIdleFrames()
        {
            for (int idle = 0, i = 0; idle < 40 && i < 30000; ++i)
            {
                saves->Update(System::Time());
                if (store->GetStatus() == 0)
                    Sleep(1);
                else
                    ++idle;
            }
        }

        std::vector<std::wstring> ListedNames() const
        {
            std::vector<std::wstring> names;
            for (int32_t i = 0; i < saves->GetSaveCount(); ++i)
            {
                const SaveLoad::SaveInfo& entry = saves->GetSaveInfo(i);
                names.push_back(entry.index == SaveLoad::PlaceholderIndex ? L"<new>" : entry.name.Get());
            }
            return names;
        }

        int32_t EntryNamed(const wchar_t* name) const
        {
            for (int32_t i = 0; i < saves->GetSaveCount(); ++i)
                if (saves->GetSaveInfo(i).name == name)
                    return i;
            return -1;
        }

        // The block of a save file listed at that place of its table, unpacked.
        Bytes BlockOf(const wchar_t* name, size_t entry) const
        {
            const Bytes file = SaveLoadFixture::ReadFileBytes(PathOf(name));
            const size_t at = 4 + 12 * entry;
            if (file.size() < at + 12)
                return Bytes();
            const uint32_t offset = ContainerTable::U32At(file, at + 4);
            const uint32_t size = ContainerTable::U32At(file, at + 8);
            if (uint64_t(offset) + size > file.size())
                return Bytes();
            return SaveLoadFixture::Unpack(Bytes(file.begin() + offset, file.begin() + offset + size));
        }
        Bytes ThumbnailOf(const wchar_t* name) const { return BlockOf(name, 0); }

        UI::SpriteSheet sheet;
        SaveLoad* saves = nullptr;
    };
}

// Saving lists a placeholder for a new save first (with the save sprite), then the saves newest first without the
// autosave; loading lists every save newest first. Only the name "Auto" itself is the autosave.
TEST_F(SaveGames, ListsNewestFirstWithThePlaceholderOnlyForSaving)
{
    WriteSave(L"Save0", L"older", 4, 2, SaveGamesOldest);
    WriteSave(L"Save1", L"newer", 3, 3, SaveGamesSecond);
    WriteSave(L"Auto", L"auto", 2, 2, SaveGamesNewest);
    WriteSave(L"Auto0", nullptr, 1, 1, SaveGamesOldest - 1);

    Run(SaveLoad::OperationList, SaveLoad::ListForSaving);
    EXPECT_EQ((std::vector<std::wstring>{L"<new>", L"Save1", L"Save0", L"Auto0"}), ListedNames());
    const SaveLoad::SaveInfo& placeholder = saves->GetSaveInfo(0);
    EXPECT_EQ(UI::Sprite(&sheet, 0), placeholder.sprite);
    EXPECT_EQ(nullptr, placeholder.thumbnail);

    Run(SaveLoad::OperationList, 0);
    ASSERT_EQ((std::vector<std::wstring>{L"Auto", L"Save1", L"Save0", L"Auto0"}), ListedNames());
    for (int32_t i = 0; i < saves->GetSaveCount(); ++i)
    {
        const SaveLoad::SaveInfo& entry = saves->GetSaveInfo(i);
        SCOPED_TRACE(entry.name.Get());
        EXPECT_EQ(entry.name, store->GetSaveInfo(entry.index).name);
        EXPECT_EQ(store->GetSaveInfo(entry.index).time, entry.time);
        EXPECT_EQ(-1, entry.sprite.Index());
        EXPECT_EQ(2, entry.version);
    }
    const SaveLoad::SaveInfo& older = saves->GetSaveInfo(2);
    EXPECT_EQ(SaveGamesOldest, older.time);
    EXPECT_EQ(System::String(L"older"), older.description);
    ASSERT_EQ(4, older.width);
    ASSERT_EQ(2, older.height);
    ASSERT_NE(nullptr, older.pixels);
    EXPECT_EQ(PixelPattern(4, 2, 5), Bytes(older.pixels, older.pixels + 32));
    EXPECT_TRUE(saves->GetSaveInfo(3).description.IsEmpty());
}

// The pictures become static textures of their size, filled inside the device lock; a change of renderer drops
// their device images and then makes them again from the kept pixels.
TEST_F(SaveGames, ThumbnailsAreTexturesRemadeAfterARendererChange)
{
    WriteSave(L"Save0", L"one", 4, 2, SaveGamesOldest);
    Recording::Reset();
    Run(SaveLoad::OperationList, 0);
    ASSERT_EQ(1, saves->GetSaveCount());
    const Video::ImageBuffer* image = saves->GetSaveInfo(0).thumbnail;
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Video::ImageBuffer::ImageType2D, image->_imageType);
    EXPECT_EQ(Video::ImageBuffer::UsageStatic, image->_usage);
    EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, image->_format);
    EXPECT_EQ(0u, image->_flags);
    EXPECT_EQ(4, image->_width);
    EXPECT_EQ(2, image->_height);
    EXPECT_EQ(Video::ImageBuffer::FilterNearest, image->_filter);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, image->_addressU);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, image->_addressV);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, image->_addressW);
    const std::wstring made = L"DeviceData::CreateImageBufferData()\n"
                              L"ImageBufferData::Create(null)\n"
                              L"ImageBufferData::CopyToTexture(data, 4, 2)\n";
    EXPECT_EQ(made, Recording::Log(image));
    EXPECT_EQ(std::wstring::npos, Recording::UnlockedLog(image).find(L"CopyToTexture"));

    // The main loop tells the manager around a change of renderer.
    Engine::MainLoop* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    Recording::Clear();
    mainLoop->OnVideoError();
    EXPECT_EQ(L"ImageBufferData::~ImageBufferData()\n", Recording::Log(image));
    Recording::Clear();
    mainLoop->OnVideoRestart();
    EXPECT_EQ(made, Recording::Log(image));
    EXPECT_EQ(std::wstring::npos, Recording::UnlockedLog(image).find(L"CopyToTexture"));
    delete mainLoop;
    Recording::Reset();
}

// A new save takes the first free "Save" number, saving over an entry keeps its name and replaces its file, and the
// autosave is "Auto". Without a save sprite the thumbnail is 0 x 0 and no picture is waited for.
TEST_F(SaveGames, NewSavesTakeTheFirstFreeNameAndOldOnesKeepTheirs)
{
    saves->SetSaveSprite(UI::Sprite());
    Run(SaveLoad::OperationList, SaveLoad::ListForSaving);
    EXPECT_EQ(System::String(L"Save0"), saves->GenerateSaveName());
    EXPECT_EQ(System::String(L"Auto"), SaveLoad::GetAutoSaveName());

    WriteSave(L"Save0", L"first", 2, 2, SaveGamesOldest);
    WriteSave(L"Save2", L"third", 2, 2, SaveGamesSecond);
    Run(SaveLoad::OperationList, SaveLoad::ListForSaving);
    ASSERT_EQ((std::vector<std::wstring>{L"<new>", L"Save2", L"Save0"}), ListedNames());
    EXPECT_EQ(System::String(L"Save1"), saves->GenerateSaveName());

    saves->SetSaveName(System::String(L"fresh"), 2);
    Run(SaveLoad::OperationSave, 0);
    EXPECT_EQ(SaveGamesFinished, saves->GetLastStatus());
    EXPECT_EQ(nullptr, saves->GetSaveState());
    EXPECT_EQ(ThumbnailContent(2, L"fresh", 0, 0, {}), ThumbnailOf(L"Save1"));

    saves->SetSaveName(System::String(L"again"), 3);
    Run(SaveLoad::OperationSave, EntryNamed(L"Save2"));
    EXPECT_EQ(ThumbnailContent(3, L"again", 0, 0, {}), ThumbnailOf(L"Save2"));
    EXPECT_EQ(ThumbnailContent(2, L"fresh", 0, 0, {}), ThumbnailOf(L"Save1"));

    Run(SaveLoad::OperationSave, SaveLoad::AutoSave);
    EXPECT_EQ(ThumbnailContent(3, L"again", 0, 0, {}), ThumbnailOf(L"Auto"));
    EXPECT_EQ(SaveGamesFinished, saves->GetLastStatus());
}

// The game block of a save comes from the main loop's current loop; a load hands it back to the caller, and a save
// leaves no game state.
TEST_F(SaveGames, TheGameBlockGoesFromTheRunningLoopToTheLoadingCaller)
{
    Engine::MainLoop* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    StoringLoop* loop = new StoringLoop();
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);
    saves->SetSaveSprite(UI::Sprite());
    Run(SaveLoad::OperationSave, SaveLoad::AutoSave);
    EXPECT_EQ(nullptr, saves->GetSaveState());
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
    delete loop;
    delete mainLoop;

    Run(SaveLoad::OperationList, 0);
    ASSERT_EQ(0, EntryNamed(L"Auto"));
    Run(SaveLoad::OperationLoad, 0);
    EXPECT_EQ(SaveGamesFinished, saves->GetLastStatus());
    Save::SavedState* state = saves->GetSaveState();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1u, state->GetId());
    EXPECT_EQ(StoringLoop().game, Bytes(state->GetData(), state->GetData() + state->GetSize()));
    delete state;

    Run(SaveLoad::OperationSave, SaveLoad::AutoSave);
    EXPECT_EQ(nullptr, saves->GetSaveState());
}

// A manager that goes while the worker still packs and writes its save (the game quits during an autosave) waits for
// the worker: the blocks it handed over stay alive until the file is whole.
TEST_F(SaveGames, AManagerGoingDuringASaveWaitsForTheWorker)
{
    Engine::MainLoop* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    DeferredLoop* loop = new DeferredLoop();
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);
    saves->SetSaveSprite(UI::Sprite());
    saves->SetOperation(SaveLoad::OperationSave, SaveLoad::AutoSave);
    // The first update takes the picture's size, the second hands the blocks over.
    saves->Update(System::Time());
    saves->Update(System::Time());
    ASSERT_EQ(0u, store->GetStatus());
    delete saves;
    saves = nullptr;
    EXPECT_EQ(SaveGamesFinished, store->GetStatus());
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
    delete loop;
    delete mainLoop;
    EXPECT_EQ(DeferredLoop::Body(), BlockOf(L"Auto", 1));
}

// List, load and save stay active until the minimum time has passed, even with their work done; load from file and
// delete finish as soon as theirs is.
TEST_F(SaveGames, OnlyListLoadAndSaveWaitForTheMinimumTime)
{
    WriteSave(L"Save0", L"one", 2, 2, SaveGamesOldest);
    WriteSave(L"Save1", L"two", 2, 2, SaveGamesSecond);
    saves->SetSaveSprite(UI::Sprite());
    Run(SaveLoad::OperationList, 0);
    saves->SetMinOperationTime(System::Time(1.0f));
    saves->SetSaveName(System::String(L"Save0"), 2);

    const struct
    {
        SaveLoad::Operation operation;
        int32_t argument;
        bool waits;
    } cases[] = {
        {SaveLoad::OperationList, 0, true},        {SaveLoad::OperationLoad, 1, true},
        {SaveLoad::OperationSave, 1, true},        {SaveLoad::OperationLoadFromFile, 0, false},
        {SaveLoad::OperationDelete, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation);
        saves->SetOperation(c.operation, c.argument);
        RunIdleFrames();
        if (c.waits)
        {
            EXPECT_EQ(c.operation, saves->GetOperation());
            saves->Update(System::Time(0.5f));
            EXPECT_EQ(c.operation, saves->GetOperation());
            saves->Update(System::Time(0.5f));
        }
        EXPECT_EQ(SaveLoad::OperationNone, saves->GetOperation());
        delete saves->GetSaveState();
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(PathOf(L"Save1").c_str()));
}

// The minimum time is the player's: updated by the main loop's steps at eight frames a second (a frame too long for
// the main loop to count in full), a list of one save with the menus' 0.75 s is shown within a second, not after
// 45 frames of a sixtieth of a second each (5.6 s at that rate).
TEST_F(SaveGames, TheMinimumTimeIsRealTimeAtALowFrameRate)
{
    constexpr int64_t FrameTicks = 125000;
    constexpr int32_t FramesInASecond = 8;
    WriteSave(L"Save0", L"one", 2, 2, SaveGamesOldest);
    saves->SetSaveSprite(UI::Sprite());
    saves->SetMinOperationTime(System::Time(0.75f));

    static System::Time clock;
    clock = System::Time(static_cast<int64_t>(1000000));
    Engine::MainLoop* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    mainLoop->SetClock([] { return clock; });
    MainLoopFixture::ProbeLoop* loop = new MainLoopFixture::ProbeLoop(L"Menu");
    loop->onUpdate = [this, mainLoop] { saves->Update(mainLoop->GetDeltaTime()); };
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);

    saves->SetOperation(SaveLoad::OperationList, 0);
    int32_t frames = 0;
    while (frames < 100 && saves->GetOperation() != SaveLoad::OperationNone)
    {
        // The worker's request is done before the next frame, as it is within a frame this long.
        for (int wait = 0; wait < 5000 && store->GetStatus() == IO::PersistenceThread::Pending; ++wait)
            Sleep(1);
        clock += System::Time(FrameTicks);
        mainLoop->Frame(false);
        ++frames;
    }
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
    delete loop;
    delete mainLoop;
    Recording::Reset();
    EXPECT_EQ(SaveLoad::OperationNone, saves->GetOperation());
    EXPECT_LE(frames, FramesInASecond);
    ASSERT_EQ(1, saves->GetSaveCount());
    EXPECT_EQ(System::String(L"one"), saves->GetSaveInfo(0).description);
}

// A listing takes two frames whatever the number of saves: one hands the worker the list, which reads the saves'
// picture blocks with it, and one takes them all.
TEST_F(SaveGames, AListingTakesTwoFramesWhateverTheNumberOfSaves)
{
    constexpr int32_t Saves = 4;
    const wchar_t* names[Saves] = {L"Save0", L"Save1", L"Save2", L"Save3"};
    for (int32_t i = 0; i < Saves; ++i)
        WriteSave(names[i], L"listed", 2, 2, SaveGamesOldest + i);
    saves->SetSaveSprite(UI::Sprite());
    saves->SetMinOperationTime(System::Time());

    saves->SetOperation(SaveLoad::OperationList, 0);
    int32_t frames = 0;
    while (frames < 100 && saves->GetOperation() != SaveLoad::OperationNone)
    {
        for (int wait = 0; wait < 5000 && store->GetStatus() == IO::PersistenceThread::Pending; ++wait)
            Sleep(1);
        saves->Update(System::Time());
        ++frames;
    }
    EXPECT_EQ(SaveLoad::OperationNone, saves->GetOperation());
    EXPECT_EQ(2, frames);
    ASSERT_EQ(Saves, saves->GetSaveCount());
    for (int32_t i = 0; i < Saves; ++i)
        EXPECT_EQ(System::String(L"listed"), saves->GetSaveInfo(i).description);
}

// The game starts prepared games by name from its data folder, updating with no elapsed time until the load is
// over. Names that would leave the save folder are refused at once.
TEST_F(SaveGames, LoadFromFileReadsANamedFileUnderTheSavePath)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const std::wstring data = std::wstring(temp) + L"DuskholdPrepared" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(data.c_str(), nullptr);
    CreateDirectoryW((data + L"Save").c_str(), nullptr);
    const Bytes game = {9, 8, 7, 6, 5};
    SaveLoadFixture::WriteFileBytes(data + L"Save\\Start.sav", SaveFileOf({{0, Bytes(4, 0)}, {1, game}}));
    store->SetSavePath(System::String(data.c_str()));

    saves->SetMinOperationTime(System::Time(5.0f));
    saves->SetSaveName(System::String(L"Start"), 0);
    Run(SaveLoad::OperationLoadFromFile, 0);
    EXPECT_EQ(SaveGamesFinished, saves->GetLastStatus());
    Save::SavedState* state = saves->GetSaveState();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(game, Bytes(state->GetData(), state->GetData() + state->GetSize()));
    delete state;

    for (const wchar_t* name : {L"..\\Save\\Start", L"../Start", L"C:Start", L"Save\\Start", L"..", L"x..y"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(name).size());
        SaveLoad refusing;
        refusing.SetSaveName(System::String(name), 0);
        refusing.SetOperation(SaveLoad::OperationLoadFromFile, 0);
        refusing.Update(System::Time());
        EXPECT_EQ(SaveLoad::OperationNone, refusing.GetOperation());
        EXPECT_EQ(SaveGamesFailed, refusing.GetLastStatus());
        EXPECT_EQ(nullptr, refusing.GetSaveState());
        EXPECT_NE(0u, store->GetStatus());
    }
    DeleteFileW((data + L"Save\\Start.sav").c_str());
    RemoveDirectoryW((data + L"Save").c_str());
    RemoveDirectoryW(data.c_str());
}

// A save, load or delete that fails says so; an entry index outside the list ends the operation at once.
TEST_F(SaveGames, FailuresAndOutOfRangeEntriesAreReported)
{
    WriteSave(L"Save0", L"one", 2, 2, SaveGamesOldest);
    SaveLoadFixture::WriteFileBytes(PathOf(L"Save1"), SaveFileOf({{0, Bytes(4, 0)}}));
    SetWriteTime(PathOf(L"Save1"), SaveGamesSecond);
    saves->SetSaveSprite(UI::Sprite());
    Run(SaveLoad::OperationList, 0);
    ASSERT_EQ((std::vector<std::wstring>{L"Save1", L"Save0"}), ListedNames());

    // No game block: an empty state to reject, and the status says so.
    Run(SaveLoad::OperationLoad, 0);
    EXPECT_EQ(SaveGamesFailed, saves->GetLastStatus());
    Save::SavedState* empty = saves->GetSaveState();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetSize());
    delete empty;
    EXPECT_EQ(nullptr, saves->GetSaveState());

    // The file went away after the list was made.
    ASSERT_TRUE(DeleteFileW(PathOf(L"Save0").c_str()));
    Run(SaveLoad::OperationLoad, 1);
    EXPECT_EQ(SaveGamesFailed, saves->GetLastStatus());
    delete saves->GetSaveState();
    Run(SaveLoad::OperationDelete, 1);
    EXPECT_EQ(SaveGamesFailed, saves->GetLastStatus());
    Run(SaveLoad::OperationDelete, 0);
    EXPECT_EQ(SaveGamesFinished, saves->GetLastStatus());

    // The new file cannot be made where a folder stands in its way.
    ASSERT_TRUE(CreateDirectoryW((PathOf(L"Auto") + L".tmp").c_str(), nullptr));
    Run(SaveLoad::OperationSave, SaveLoad::AutoSave);
    EXPECT_EQ(SaveGamesFailed, saves->GetLastStatus());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(PathOf(L"Auto").c_str()));

    const struct
    {
        SaveLoad::Operation operation;
        int32_t argument;
    } outside[] = {
        {SaveLoad::OperationLoad, 2}, {SaveLoad::OperationLoad, -1}, {SaveLoad::OperationSave, 2},
        {SaveLoad::OperationSave, -2}, {SaveLoad::OperationDelete, 7}, {SaveLoad::OperationDelete, -4},
    };
    for (const auto& c : outside)
    {
        SCOPED_TRACE(testing::Message() << c.operation << " " << c.argument);
        saves->SetOperation(c.operation, c.argument);
        saves->Update(System::Time());
        EXPECT_EQ(SaveLoad::OperationNone, saves->GetOperation());
        EXPECT_EQ(SaveGamesFailed, saves->GetLastStatus());
        EXPECT_NE(0u, store->GetStatus());
    }
}

// Files that are not sound saves list as unreadable entries: no description, no picture, version -1.
TEST_F(SaveGames, DamagedFilesListAsUnreadableEntries)
{
    const Bytes good = SaveFileOf({{0, PlainContainer(ThumbnailContent(2, L"ok", 2, 2, PixelPattern(2, 2, 1)))},
                                   {1, Bytes(8, 3)}});
    Bytes otherVersion = good;
    otherVersion[0] = 2;
    const struct
    {
        const wchar_t* name;
        Bytes file;
    } files[] = {
        {L"Save0", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {L"Save1", SaveFileOf({{0, Bytes(30, 0x77)}, {1, Bytes(8, 3)}})},
        {L"Save2", SaveFileOf({{0, PlainContainer(ThumbnailContent(2, L"big", 0x7FFFFFFF, 0x7FFFFFFF, {}))}})},
        {L"Save3", otherVersion},
        {L"Broken", SaveFileOf({{1, Bytes(8, 3)}})},
    };
    for (const auto& f : files)
        SaveLoadFixture::WriteFileBytes(PathOf(f.name), f.file);

    Run(SaveLoad::OperationList, 0);
    ASSERT_EQ(5, saves->GetSaveCount());
    for (int32_t i = 0; i < saves->GetSaveCount(); ++i)
    {
        const SaveLoad::SaveInfo& entry = saves->GetSaveInfo(i);
        SCOPED_TRACE(entry.name.Get());
        EXPECT_TRUE(entry.description.IsEmpty());
        EXPECT_EQ(0, entry.width);
        EXPECT_EQ(0, entry.height);
        EXPECT_EQ(-1, entry.version);
        EXPECT_EQ(nullptr, entry.thumbnail);
        EXPECT_EQ(nullptr, entry.pixels);
    }
    // Entries without a picture are passed over by a renderer change.
    saves->OnVideoError();
    saves->OnVideoRestart();
}

// Thumbnails are bounded by what the game writes: five saves each holding a 4096 x 3900 picture (a few hundred
// kilobytes of file, nearly 64 MB of pixels) list as unreadable entries without their pixels ever being allocated.
// The list's pictures together are bounded too: without a save sprite the largest side is 4,096, and a picture that
// would pass the list's total is left out while its description and version stand.
TEST_F(SaveGames, PicturesLargerThanTheGamesOwnListAsUnreadableWithoutTheirPixels)
{
    constexpr int32_t width = 4096;
    constexpr int32_t height = 3900;
    constexpr uint32_t pixelBytes = width * height * 4;
    IO::CompressedMemoryStream stream;
    ASSERT_TRUE(stream.Create());
    const Bytes head = SaveLoadFixture::Concat({SaveLoadFixture::U32(0xAAAAAAAAu),
                                                SaveLoadFixture::U32(4 + 4 + 4 + 4 + pixelBytes),
                                                SaveLoadFixture::I32(2), SaveLoadFixture::I32(0),
                                                SaveLoadFixture::I32(width), SaveLoadFixture::I32(height)});
    ASSERT_TRUE(stream.Write(static_cast<int32_t>(head.size()), head.data()));
    const Bytes zeros(IO::CompressedStream::BlockSize, 0);
    for (uint32_t left = pixelBytes; left > 0;)
    {
        const uint32_t run = std::min<uint32_t>(left, static_cast<uint32_t>(zeros.size()));
        ASSERT_TRUE(stream.Write(static_cast<int32_t>(run), zeros.data()));
        left -= run;
    }
    const Bytes tail = SaveLoadFixture::U32(0xBBBBBBBBu);
    ASSERT_TRUE(stream.Write(4, tail.data()));
    ASSERT_TRUE(stream.Close());
    IO::MemoryStream& packed = stream.GetMemoryStream();
    const Bytes thumbnail(packed.GetData(), packed.GetData() + packed.GetSize());
    const Bytes save = SaveFileOf({{0, thumbnail}, {1, Bytes(8, 3)}});
    EXPECT_LT(save.size(), 1024u * 1024);
    const wchar_t* const names[] = {L"Save0", L"Save1", L"Save2", L"Save3", L"Auto0"};
    for (const wchar_t* name : names)
        SaveLoadFixture::WriteFileBytes(PathOf(name), save);

    // The entries keep their names and nothing more (the save-file worker keeps its last request besides), whether
    // the save sprite bounds the sides or the list's total bounds the pictures.
    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    for (const bool withSprite : {true, false})
    {
        SCOPED_TRACE(withSprite ? "the game's save sprite" : "no save sprite");
        saves->SetSaveSprite(withSprite ? UI::Sprite(&sheet, 0) : UI::Sprite());
        const int32_t heapBefore = heap->GetBytesInUse();
        Run(SaveLoad::OperationList, 0);
        ASSERT_EQ(5, saves->GetSaveCount());
        for (int32_t i = 0; i < saves->GetSaveCount(); ++i)
        {
            const SaveLoad::SaveInfo& entry = saves->GetSaveInfo(i);
            SCOPED_TRACE(entry.name.Get());
            EXPECT_EQ(withSprite ? -1 : 2, entry.version);
            EXPECT_EQ(0, entry.width);
            EXPECT_EQ(0, entry.height);
            EXPECT_EQ(nullptr, entry.pixels);
            EXPECT_EQ(nullptr, entry.thumbnail);
        }
        EXPECT_LT(heap->GetBytesInUse() - heapBefore, 16 * 1024);
    }
}
