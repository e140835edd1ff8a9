// A first-year town's load as the player waits for it, phase by phase: a new game of the first start condition on the
// River Valley's 256 map (the scripted town's years map) with a first year's buildings standing finished around the
// start (homes, a second storage yard, the forester, hunters, the toolmaker, firewood and the town hall) and five
// minutes of game time played, saved through the save worker into a file of the save folder. Each round loads that
// save as the game does on the real plug-in: the save worker reads the file's game block; the running game goes
// (the main loop deletes it); the loaded game's resources are loaded (from a running game: those it shares with the
// one that went; from the main menu: every one read again); the game is restored from the block; it starts and draws
// its first two frames. Measured against 10 s (goal: ratio at least 1.5, the load well under 10 s on x64), each
// phase's time and the player's fixed waits added: the load window's least 1.5 s, the four quarter-second fades (the
// game out, the loading screen in and out, the loaded game in) and the loading screen's least second where the load
// is shorter. The phases' medians are printed after the figures.
//
// The load window's listing of that town's saves: ListedSaves copies of the save, each with its picture block (a
// picture of ThumbnailWidth x ThumbnailHeight as the save window takes it) before the game block, listed by the
// game's save manager as the load window lists them, one manager step a frame at a steady frame rate with the
// window's least time, against 1 s (goal: ratio at least 1.0): at 60 and at 8 frames a second (a loaded machine).
// The frames the listing took are printed after each figure.
#include "BenchComparison.h"
#include "FirstYearTown.h"

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "interface/menus/SaveLoadDialog.h"
#include "interface/tools/ToolController.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "application/LoopChain.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "engine/UpdateLoop.h"
#include "graphics/MeshInstance.h"
#include "io/CompressedMemoryStream.h"
#include "io/MemoryStream.h"
#include "io/Persistence.h"
#include "io/PersistenceThread.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Application.h"
#include "system/String.h"
#include "system/Time.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 5;
    // The game seconds played before the save, a second an update of sixty sub-steps.
    constexpr int32_t PlayedSeconds = 300;
    const System::Time SubStep(static_cast<int64_t>(16667));
    constexpr int32_t TopSpeed = 60;
    constexpr int32_t DrawnFrames = 2;
    constexpr double GoalSeconds = 10.0;
    // The player's fixed waits: the load window's least operation time, the four fades of 0.25 s and the loading
    // screen's least time, which the load's own time covers.
    constexpr double LoadWindowSeconds = SaveLoadDialog::ConfirmSeconds;
    constexpr double FadeSeconds = 0.25;
    constexpr int32_t Fades = 4;
    constexpr double LoadingScreenSeconds = LoopChain::GameLoadingSeconds;
    constexpr const wchar_t* SaveName = L"GameLoadBench";
    // The saves the load window lists, each a copy of the town's save with a picture.
    constexpr int32_t ListedSaves = 4;
    constexpr const wchar_t* ListedSaveFormat = L"GameLoadBenchListed%i";
    constexpr int32_t ThumbnailWidth = 256;
    constexpr int32_t ThumbnailHeight = 144;
    constexpr int32_t ThumbnailBytesPerPixel = 4;
    constexpr double ListGoalSeconds = 1.0;

    // What the main loop runs between the game that goes and the game that comes: nothing.
    class PauseLoop : public Engine::UpdateLoop
    {
    public:
        void Startup() override {}
        void Shutdown() override {}
        bool Update(const System::Time&) override { return true; }
        void Draw(float) override {}
        void Load() override {}
    };

    // The seconds of each phase of one load.
    struct Phases
    {
        double read = 0.0;
        double resources = 0.0;
        double restore = 0.0;
        double start = 0.0;

        double Work() const { return read + resources + restore + start; }
        // The player's time: the work and the fixed waits, the loading screen's least second where the load is
        // shorter.
        double Waited() const
        {
            return LoadWindowSeconds + Fades * FadeSeconds + read + start +
                   std::max(LoadingScreenSeconds, resources + restore);
        }
    };

    class Town
    {
    public:
        Town()
            : cache(Object::ExternalFactory::Get()), mainLoop(new Engine::MainLoop(Engine::Engine::Get())),
              bit(cache->AquireLoadBit())
        {
            GameLoop* game = Bench::NewFirstYearGame(L"GameLoadBench", bit);
            if (game == nullptr)
                return;
            Switch(game);
            game->toolController->speed = TopSpeed;
            game->tileMap->GetPathThread()->SetSynchronous(true);
            buildings = Bench::BuildFirstYear(*game);
            for (int32_t s = 0; s < PlayedSeconds; ++s)
                game->Update(SubStep);
            game->tileMap->GetPathThread()->SetSynchronous(false);
            ready = Save(*game);
        }

        ~Town()
        {
            Switch(new PauseLoop());
            if (IO::Persistence* store = IO::Persistence::Get(); store != nullptr && ready)
            {
                store->BeginDelete(System::String(SaveName));
                Wait();
                for (int32_t i = 0; i < listed; ++i)
                {
                    store->BeginDelete(ListedName(i));
                    Wait();
                }
            }
            Engine::MainLoop* loop = mainLoop;
            loop->SetNextLoop(nullptr);
            delete loop->GetCurrentLoop();
            delete loop;
            Bench::ReleaseBenchGame(cache, bit);
        }

        bool IsReady() const { return ready; }

        // One load of the save as the game makes it; fromGame keeps the running game's resources for the loaded one,
        // otherwise every resource is read again as from the main menu.
        Phases Load(bool fromGame)
        {
            Phases phases;
            double start = Bench::Now();
            Save::SavedState* state = Read();
            phases.read = Bench::Now() - start;

            GameLoop* game = new GameLoop(nullptr, -1, System::String(), 0, 0, true, nullptr, nullptr);
            if (fromGame)
                mainLoop->GetCurrentLoop()->ShareResources(*game);
            Switch(new PauseLoop());
            if (!fromGame)
            {
                cache->SetLoadBit(-1);
                cache->Clean();
                cache->SetLoadBit(0);
            }

            start = Bench::Now();
            cache->SetLoadBit(game->GetLoadBit());
            game->Load();
            phases.resources = Bench::Now() - start;
            start = Bench::Now();
            game->SaveRestore(false, state);
            cache->SetLoadBit(0);
            phases.restore = Bench::Now() - start;
            delete state;
            restored = restored && !game->HasRestoreFailed() && game->entityManager->GetEntityCount() == entities;

            start = Bench::Now();
            Switch(game);
            for (int32_t frame = 0; frame < DrawnFrames; ++frame)
            {
                mainLoop->Update(mainLoop->GetDeltaTime());
                mainLoop->Draw(0.0f);
            }
            phases.start = Bench::Now() - start;
            return phases;
        }

        // Writes the listed saves: the picture block, then the town's game block, as the game saves them.
        bool WriteListedSaves()
        {
            IO::Persistence* store = IO::Persistence::Get();
            std::unique_ptr<Save::SavedState> state(Read());
            std::vector<uint8_t> pixels(static_cast<size_t>(ThumbnailWidth) * ThumbnailHeight * ThumbnailBytesPerPixel);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<uint8_t>(i * 7 + i / 4096);
            IO::CompressedMemoryStream picture;
            picture.Create();
            {
                IO::Serializer serializer(picture, SaveLoadDialog::InfoVersion);
                System::String description(L"GameLoadBench");
                int32_t width = ThumbnailWidth;
                int32_t height = ThumbnailHeight;
                serializer.SerializeString(description);
                serializer.Serialize(width);
                serializer.Serialize(height);
                serializer.SerializeBytes(static_cast<int32_t>(pixels.size()), pixels.data());
            }
            picture.Close();
            IO::MemoryStream& pictureBytes = picture.GetMemoryStream();
            const IO::Persistence::SaveBlock blocks[2] = {
                {pictureBytes.GetData(), pictureBytes.GetSize(), Save::SaveLoad::ThumbnailBlockId},
                state->GetSaveBlock()};
            for (; listed < ListedSaves; ++listed)
            {
                if (!store->BeginSave(ListedName(listed), 2, blocks) || Wait() != IO::PersistenceThread::Finished)
                    return false;
            }
            return true;
        }

        // The seconds the load window waits for its list: the manager's list operation with the window's least
        // time, one step a frame at that many frames a second; the frames it took in frames.
        static double List(Save::SaveLoad* saves, int32_t framesPerSecond, int32_t& frames)
        {
            const double frame = 1.0 / framesPerSecond;
            const System::Time step(static_cast<int64_t>(1000000 / framesPerSecond));
            saves->SetMinOperationTime(System::Time(SaveLoadDialog::ListSeconds));
            const double start = Bench::Now();
            saves->SetOperation(Save::SaveLoad::OperationList, SaveLoadDialog::ListForLoading);
            for (frames = 0; saves->GetOperation() != Save::SaveLoad::OperationNone; ++frames)
            {
                const double end = start + (frames + 1) * frame;
                while (Bench::Now() < end)
                    System::Application::SleepThread(1);
                saves->Update(step);
            }
            return Bench::Now() - start;
        }

        static System::String ListedName(int32_t i) { return System::String::Format(ListedSaveFormat, i); }

        bool restored = true;
        int32_t listed = 0;
        int32_t entities = 0;
        int32_t citizens = 0;
        uint32_t bytes = 0;
        int32_t buildings = 0;

    private:
        // The main loop's current loop becomes the loop: the one before is shut down and deleted, the loop started
        // and updated once.
        void Switch(Engine::UpdateLoop* loop)
        {
            mainLoop->SetNextLoop(loop);
            mainLoop->Update(mainLoop->GetDeltaTime());
        }

        // Waits for the save worker's request.
        static uint32_t Wait()
        {
            IO::Persistence* store = IO::Persistence::Get();
            while (store->GetStatus() == IO::PersistenceThread::Pending)
                System::Application::SleepThread(1);
            return store->GetStatus();
        }

        // The game's block written by the save worker into the save file, as a save writes it.
        bool Save(GameLoop& game)
        {
            IO::Persistence* store = IO::Persistence::Get();
            if (store == nullptr)
                return false;
            Save::SavedState state(Save::SaveLoad::GameBlockId);
            game.SaveRestore(true, &state);
            bytes = state.GetSize();
            entities = game.entityManager->GetEntityCount();
            citizens = game.townManager->GetCitizenCount();
            const IO::Persistence::SaveBlock block = state.GetSaveBlock();
            return bytes > 0 && store->BeginSave(System::String(SaveName), 1, &block) &&
                   Wait() == IO::PersistenceThread::Finished;
        }

        // The game block read back from the file by the save worker, as a load reads it.
        Save::SavedState* Read()
        {
            IO::Persistence* store = IO::Persistence::Get();
            Save::SavedState* state = new Save::SavedState(Save::SaveLoad::GameBlockId);
            store->BeginGetSaveGameInfo(System::String(SaveName));
            Wait();
            const IO::Persistence::SaveBlock block = state->SetupLoad();
            store->BeginLoad(System::String(SaveName), 1, &block);
            restored = restored && Wait() == IO::PersistenceThread::Finished && state->GetSize() == bytes;
            return state;
        }

        Object::ExternalFactory* cache;
        Engine::MainLoop* mainLoop;
        // The bit the generators were read under; they stay cached with it until a load from the main menu.
        int32_t bit;
        bool ready = false;
    };

    // The median of each phase over the loads.
    void PrintPhases(const char* from, std::vector<Phases> loads)
    {
        auto median = [&loads](double Phases::*phase) {
            std::vector<double> values;
            for (const Phases& load : loads)
                values.push_back(load.*phase);
            std::sort(values.begin(), values.end());
            return values.empty() ? 0.0 : values[values.size() / 2] * 1000.0;
        };
        printf("phases of a load %s (medians): read %.0f ms, resources %.0f ms, restore %.0f ms, start and %d frames "
               "%.0f ms\n",
               from, median(&Phases::read), median(&Phases::resources), median(&Phases::restore), DrawnFrames,
               median(&Phases::start));
    }
}

int RunBenchmark(int, char**)
{
    printf("Game load benchmark: a first-year town's save loaded as the player waits for it, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    Town town;
    if (!town.IsReady())
    {
        fprintf(stderr, "The shipped data lacks the start condition or the %d map, or the save failed.\n",
                Bench::FirstYearMapSize);
        return 1;
    }
    printf("%d citizens, %d buildings placed, %d entities, the game block %u bytes (the scripted town's first year: "
           "about 4 MB)\n",
           town.citizens, town.buildings, town.entities, town.bytes);
    fflush(stdout);

    for (const bool fromGame : {true, false})
    {
        std::vector<Phases> loads;
        const std::string from = fromGame ? "from a running game" : "from the main menu (every resource read)";
        Bench::Comparison("a first-year town's load " + from +
                              " as the player waits for it (goal: ratio at least 1.5, well under 10 s)",
                          Bench::Unit::Milliseconds())
            .Engine([&] {
                loads.push_back(town.Load(fromGame));
                return loads.back().Waited();
            })
            .Reference("10 s", [] { return GoalSeconds; })
            .Run(Rounds);
        PrintPhases(from.c_str(), loads);
        fflush(stdout);
    }
    if (!town.WriteListedSaves())
    {
        fprintf(stderr, "The listed saves could not be written.\n");
        return 1;
    }
    // The running game's manager lists, as the pause menu's load window has it list.
    std::unique_ptr<Save::SaveLoad> own(Save::SaveLoad::Get() == nullptr ? new Save::SaveLoad() : nullptr);
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    for (const int32_t framesPerSecond : {60, 8})
    {
        std::vector<int32_t> frames;
        Bench::Comparison("the load window's listing of " + std::to_string(ListedSaves) + " first-year saves at " +
                              std::to_string(framesPerSecond) +
                              " frames a second, its least 0.75 s included (goal: ratio at least 1.0)",
                          Bench::Unit::Milliseconds())
            .Engine([&] {
                frames.push_back(0);
                return Town::List(saves, framesPerSecond, frames.back());
            })
            .Reference("1 s", [] { return ListGoalSeconds; })
            .Run(Rounds);
        std::sort(frames.begin(), frames.end());
        printf("frames of a listing at %d a second (median): %d, %d saves listed\n", framesPerSecond,
               frames.empty() ? 0 : frames[frames.size() / 2], saves->GetSaveCount());
        fflush(stdout);
    }
    if (!town.restored)
    {
        fprintf(stderr, "A load did not restore the saved town whole.\n");
        return 1;
    }
    return 0;
}
