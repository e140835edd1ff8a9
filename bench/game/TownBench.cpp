// A town of about 1,000 citizens on the shipped data, built directly: a new game of the first start condition on the
// River Valley's 256 map whose start families are repeated until they number about 1,000 citizens, with longhouses
// standing finished around the start for them. Measured: the simulation's sub-steps at top speed on one core (paths
// found on the calling thread), as simulated seconds per real second against real time (goal: ratio at least 10,
// the player's top speed with room for drawing); and one autosave's time on the main thread (the game written into
// its saved state; the file is written by the save worker) against one 60 Hz frame (goal: ratio at least 1.0).
#include "BenchComparison.h"

#include "application/GameLoop.h"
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
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "save/SavedState.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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
    constexpr const wchar_t* HousePath = L"Game/Building/Longhouse.rsc";
    constexpr const wchar_t* StartConditionsPath = L"Game/StartCondition/StartConditions.rsc";
    constexpr const wchar_t* TerrainListPath = L"Game/Terrain/TerrainList.rsc";

    template <typename T>
    Object::ExternalPtr<T> FirstOfList(const wchar_t* path)
    {
        const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path))));
        Object::ExternalPtr<T> first;
        for (int32_t i = 0; !list.IsNull() && i < list->GetResourceCount() && first.IsNull(); ++i)
            first = list->GetResource<T>(i);
        return first;
    }

    class Town
    {
    public:
        Town() : cache(Object::ExternalFactory::Get()), bit(cache->AquireLoadBit())
        {
            cache->SetLoadBit(bit);
            generator = FirstOfList<MapGenerator>(StartConditionsPath);
            terrain = FirstOfList<TerrainGenerator>(TerrainListPath);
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
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            RunningGame::SetTownManager(nullptr);
            cache->ReleaseLoadBit(bit);
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        bool IsReady() const { return loop != nullptr; }
        int32_t Citizens() const { return loop->townManager->GetCitizenCount(); }

        // The game seconds, an update of sixty sub-steps each.
        void Run(int32_t seconds)
        {
            for (int32_t s = 0; s < seconds; ++s)
                loop->Update(SubStep);
        }

        // The main thread's part of an autosave: the game written into a saved state.
        double Save(uint64_t& bytes)
        {
            Save::SavedState saved(1);
            const double start = Bench::Now();
            loop->SaveRestore(true, &saved);
            const double elapsed = Bench::Now() - start;
            bytes = saved.GetSize();
            return elapsed;
        }

        int32_t houses = 0;

    private:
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
    Bench::Comparison("an autosave on the main thread (goal: ratio at least 1.0, below one frame)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { return town.Save(bytes); })
        .Reference("one 60 Hz frame", [] { return FrameSeconds; })
        .Run(SaveRounds);
    printf("the save holds %llu bytes, %d citizens at the end\n", static_cast<unsigned long long>(bytes),
           town.Citizens());
    return 0;
}
