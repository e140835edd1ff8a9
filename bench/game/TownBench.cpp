// A town of about 1,000 citizens on the shipped data, built directly: a new game of the first start condition on the
// River Valley's 256 map whose start families are repeated until they number about 1,000 citizens, with longhouses
// standing finished around the start for them. Measured: the simulation's sub-steps at top speed on one core (paths
// found on the calling thread), as simulated seconds per real second against real time (goal: ratio at least 10,
// the player's top speed with room for drawing); and one autosave's step on the main thread as the save manager
// takes it (the thumbnail block of a picture of the game's thumbnail size written, the game written plain into its
// saved state, and the blocks handed to the save worker, which packs the game's block and writes the file) against
// one 60 Hz frame (goal: ratio at least 0.5, the step within two frames). The save worker's part is printed apart.
#include "BenchComparison.h"
#include "FirstYearTown.h"

#include "application/GameLoop.h"
#include "interface/menus/AutoSaveDialog.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "graphics/MeshInstance.h"
#include "io/Persistence.h"
#include "io/PersistenceThread.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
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
    constexpr int32_t SaveRounds = 7;
    constexpr int32_t MapSize = 256;
    constexpr int32_t Seed = 28;
    constexpr int32_t TargetCitizens = 1000;
    // The start condition's families give about three citizens each.
    constexpr int32_t CitizensPerFamily = 3;
    // Sub-steps of a sixtieth of a second, sixty an update: a second of game time per update, the top speed.
    constexpr int32_t TopSpeed = 60;
    const System::Time SubStep(static_cast<int64_t>(16667));
    // The game seconds a round simulates, and those run before measuring so that the citizens are about their work.
    constexpr int32_t SecondsPerRound = 20;
    constexpr int32_t WarmUpSeconds = 60;
    constexpr double FrameSeconds = 1.0 / 60.0;
    // The thumbnail's size: the save window's empty picture, "SaveLoadEmpty".
    constexpr int32_t ThumbnailWidth = 120;
    constexpr int32_t ThumbnailHeight = 90;
    constexpr const wchar_t* SaveName = L"TownBench";
    constexpr const wchar_t* HousePath = L"Game/Building/Longhouse.rsc";

    class Town
    {
    public:
        Town() : cache(Object::ExternalFactory::Get()), bit(cache->AquireLoadBit())
        {
            cache->SetLoadBit(bit);
            generator = Bench::FirstOfList<MapGenerator>(Bench::StartConditionsPath);
            terrain = Bench::FirstOfList<TerrainGenerator>(Bench::TerrainListPath);
            house = Object::ExternalPtr<ComponentDescription>(System::Filename(HousePath));
            cache->SetLoadBit(0);
            int32_t sizeIndex = -1;
            for (int32_t i = 0; !terrain.IsNull() && i < terrain->sizes.GetCount(); ++i)
                sizeIndex = terrain->sizes[i].mapSize == MapSize ? i : sizeIndex;
            if (generator.IsNull() || sizeIndex < 0 || house.IsNull())
                return;
            // The start condition's families, repeated for the town's size; given back once the game is made.
            const Collection::Array<MapGenerator::StartFamily> families = generator->startFamilies;
            for (int32_t i = families.GetCount(); i * CitizensPerFamily < TargetCitizens; ++i)
                generator->startFamilies.Add(families[i % families.GetCount()]);
            loop.reset(new GameLoop(nullptr, -1, System::String(L"TownBench"), Seed, sizeIndex, true,
                                    generator.Get(), terrain.Get()));
            cache->SetLoadBit(loop->GetLoadBit());
            loop->Load();
            cache->SetLoadBit(0);
            loop->Startup();
            generator->startFamilies = families;
            loop->toolController->speed = TopSpeed;
            loop->tileMap->GetPathThread()->SetSynchronous(true);
            BuildHouses();
            Run(WarmUpSeconds);
        }

        ~Town()
        {
            if (loop != nullptr)
            {
                loop->tileMap->GetPathThread()->SetSynchronous(false);
                loop->Shutdown();
                loop.reset();
            }
            Bench::ReleaseBenchGame(cache, bit);
        }

        bool IsReady() const { return loop != nullptr; }
        int32_t Citizens() const { return loop->townManager->GetCitizenCount(); }

        // The game seconds, an update of sixty sub-steps each.
        void Run(int32_t seconds)
        {
            for (int32_t s = 0; s < seconds; ++s)
                loop->Update(SubStep);
        }

        // The main thread's step of an autosave, as the save manager takes it once the picture is captured: the
        // thumbnail block written, the game written into its saved state and handed to the save worker (the
        // thumbnail block, kept by the save manager, is handed over with it in the game: a pointer more). The
        // worker's time, from the hand-over until it is done, goes to worker.
        double Save(uint64_t& bytes, std::vector<double>& worker)
        {
            IO::Persistence* store = IO::Persistence::Get();
            Save::SavedState saved(Save::SaveLoad::GameBlockId);
            const double start = Bench::Now();
            loop->saveLoad->SaveThumbnail(picture.data(), ThumbnailWidth, ThumbnailHeight, System::String(SaveName),
                                          AutoSaveDialog::InfoVersion);
            loop->SaveRestore(true, &saved);
            const IO::Persistence::SaveBlock block = saved.GetSaveBlock();
            const bool handed = store != nullptr && store->BeginSave(System::String(SaveName), 1, &block);
            const double handedAt = Bench::Now();
            while (handed && store->GetStatus() == IO::PersistenceThread::Pending)
                System::Application::SleepThread(1);
            worker.push_back(Bench::Now() - handedAt);
            bytes = handed && store->GetStatus() == IO::PersistenceThread::Finished ? store->GetDataSize(block.id) : 0;
            return handedAt - start;
        }

        // The file the saves wrote goes.
        static void DeleteSave()
        {
            IO::Persistence* store = IO::Persistence::Get();
            if (store == nullptr || !store->BeginDelete(System::String(SaveName)))
                return;
            while (store->GetStatus() == IO::PersistenceThread::Pending)
                System::Application::SleepThread(1);
        }

        int32_t houses = 0;

    private:
        // A captured frame's picture: rows of a sky fading into ground.
        static std::vector<uint8_t> Picture()
        {
            std::vector<uint8_t> pixels(static_cast<size_t>(ThumbnailWidth) * ThumbnailHeight * 4);
            for (size_t p = 0; p < pixels.size() / 4; ++p)
            {
                const uint32_t row = static_cast<uint32_t>(p / ThumbnailWidth);
                const uint32_t column = static_cast<uint32_t>(p % ThumbnailWidth);
                pixels[4 * p] = static_cast<uint8_t>(200 - row);
                pixels[4 * p + 1] = static_cast<uint8_t>(120 + (row * 7 + column * 3) % 40);
                pixels[4 * p + 2] = static_cast<uint8_t>(60 + row);
                pixels[4 * p + 3] = 0xFF;
            }
            return pixels;
        }

        std::vector<uint8_t> picture = Picture();

        // A longhouse, standing finished, for every two families, on free flat ground with a tile free all round,
        // ring by ring around the start's storage yard.
        void BuildHouses()
        {
            const TownManager& town = *loop->townManager;
            const ComponentEntity* yard = town.GetStorageLocationCount() > 0 ? town.GetStorageLocation(0) : nullptr;
            const MapComponent* yardRect = yard != nullptr ? yard->GetComponent<MapComponent>() : nullptr;
            const CreatePlacedDescription* placed = house->GetDescription<CreatePlacedDescription>();
            if (yardRect == nullptr || placed == nullptr)
                return;
            int32_t x0 = 0;
            int32_t y0 = 0;
            yardRect->GetPosition(x0, y0);
            TileMap& map = *loop->tileMap;
            const int32_t w = placed->width;
            const int32_t h = placed->height;
            const int32_t wanted = (Citizens() / CitizensPerFamily + 1) / 2;
            const Collection::Array<uint32_t> noMasks;
            const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
            const float half = static_cast<float>(MapSize / 2);
            for (int32_t ring = 0; ring < MapSize && houses < wanted; ++ring)
            {
                for (int32_t y = y0 - ring; y <= y0 + ring && houses < wanted; ++y)
                {
                    for (int32_t x = x0 - ring; x <= x0 + ring && houses < wanted; ++x)
                    {
                        const bool onRing = y == y0 - ring || y == y0 + ring || x == x0 - ring || x == x0 + ring;
                        if (!onRing || x < 1 || y < 1 || x + w + 1 >= MapSize || y + h + 1 >= MapSize ||
                            (x - x0) % (w + 1) != 0 || (y - y0) % (h + 1) != 0)
                            continue;
                        const float ground = map.GetTileGroundPosition(x + MapSize * y, false, nullptr).AsFloat3()[2];
                        if (!map.IsRectUnoccupied(x - 1, y - 1, w + 2, h + 2) ||
                            !map.IsFootprintPlaceable(x, y, w, h, flat, noMasks, System::String(), 0.97f, 0.25f,
                                                      ground, false, System::String(), 0, house.Get()))
                            continue;
                        const Math::Vector3 low = map.GetGroundPosition(
                            Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, 0.0f), false,
                            nullptr);
                        const Math::Vector3 high = map.GetGroundPosition(
                            Math::Vector3(static_cast<float>(x + w) - half, static_cast<float>(y + h) - half, 0.0f),
                            false, nullptr);
                        loop->ruleFlags |= GameLoop::RuleZeroCost;
                        ComponentEntity* building = new ComponentEntity(house.Get());
                        building->GetComponent<MapComponent>()->SetRect(x, y, w, h, 0);
                        building->GetComponent<ModelComponent>()->SetTransform((low + high) * Math::Scalar(0.5f),
                                                                               0.0f);
                        loop->entityManager->AddEntity(building, house->updateGroup);
                        loop->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                        ++houses;
                    }
                }
            }
        }

        Object::ExternalFactory* cache;
        int32_t bit;
        Object::ExternalPtr<MapGenerator> generator;
        Object::ExternalPtr<TerrainGenerator> terrain;
        Object::ExternalPtr<ComponentDescription> house;
        std::unique_ptr<GameLoop> loop;
    };
}

int RunBenchmark(int, char**)
{
    printf("Town benchmark: a town of about %d citizens on the shipped data, %d-bit build\n", TargetCitizens,
           static_cast<int>(sizeof(void*) * 8));
    Town town;
    if (!town.IsReady())
    {
        fprintf(stderr, "The shipped data lacks the start condition, the %d map or %ls.\n", MapSize, HousePath);
        return 1;
    }
    printf("%d citizens, %d longhouses\n", town.Citizens(), town.houses);
    fflush(stdout);
    Bench::Comparison("the simulation at top speed on one core, " + std::to_string(town.Citizens()) +
                          " citizens (goal: ratio at least 10 simulated seconds a real second)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { town.Run(SecondsPerRound); })
        .Reference(std::to_string(SecondsPerRound) + " s of real time",
                   [] { return static_cast<double>(SecondsPerRound); })
        .Run(Rounds);
    uint64_t bytes = 0;
    std::vector<double> worker;
    Bench::Comparison("an autosave's step on the main thread, the thumbnail included (goal: ratio at least 0.5, "
                      "within two frames)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { return town.Save(bytes, worker); })
        .Reference("one 60 Hz frame", [] { return FrameSeconds; })
        .Run(SaveRounds);
    Town::DeleteSave();
    std::sort(worker.begin(), worker.end());
    printf("the save worker's part (packing the game's block, writing the file): %.1f ms, median of %d\n",
           worker.empty() ? 0.0 : 1000.0 * worker[worker.size() / 2], static_cast<int>(worker.size()));
    printf("the game's block holds %llu bytes packed, %d citizens at the end\n", static_cast<unsigned long long>(bytes),
           town.Citizens());
    return 0;
}
