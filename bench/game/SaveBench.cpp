// The game's save: GameLoop::SaveRestore in both directions for a new 256-tile world holding 10,000 entities (a
// model, a state machine and a controller each, in every update group, some with a change of state pending), with
// the time and the body's size (the models show no mesh: a mesh is a resource, stored as a reference). A save is
// measured whole, the body written and then packed (the packing is the save worker's, off the main thread). Each
// direction is measured against the compressed stream's own share of it: compressing the same plain body alone
// (saving) and unpacking it alone (restoring); the ratio is that share. The save is also measured against its goal,
// under 0.5 s on x64 (ratio at least 1.0).
#include "BenchComparison.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/EntityManager.h"
#include "entity/ModelDescription.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "interface/tools/ToolController.h"
#include "world/terrain/TerrainGenerator.h"

#include "io/CompressedMemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "save/SavedState.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 7;
    constexpr int32_t MapSize = 256;
    constexpr int32_t EntityCount = 10000;
    // Every this many entities one has a change of state pending when the game is saved.
    constexpr int32_t PendingEvery = 7;
    constexpr int32_t SettleUpdates = 20;
    constexpr uint32_t Seed = 20261215;
    constexpr double SaveGoalSeconds = 0.5;
    const System::Time Step(static_cast<int64_t>(16667));

    // A controller of two states, 1 (initial) and 2, each leading to the other.
    class SaveBenchController : public ControllerComponent
    {
        REFLECTED_TYPE(SaveBenchController);

    public:
        SaveBenchController() : node(this) {}
        int32_t GetInitialState() const override { return 1; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            using Table = StateTable<SaveBenchController>;
            Table::AddState(1);
            Table::AddTransition(2);
            Table::AddState(2);
            Table::AddTransition(1);
            return 1;
        }

        StateDispatch<SaveBenchController> node;
    };

    class SaveBenchControllerDescription : public Description
    {
        REFLECTED_TYPE(SaveBenchControllerDescription);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~SaveBenchControllerDescription();
            return new (this) SaveBenchControllerDescription();
        }
        void Destruct() override { this->~SaveBenchControllerDescription(); }
        uint32_t GetComponentType() const override { return SaveBenchController::TypeId(); }
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(SaveBenchController, ControllerComponent);
    STATE_TABLE_DEFINE(SaveBenchController);
    REFLECTED_TYPE_DEFINE(SaveBenchControllerDescription, Description);

    // The resource handed to the cache under a path of its own, as a body's reference table names it.
    template <typename T>
    T* Cached(T* resource, const std::wstring& path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        resource->SetPath(cache->ExpandRelativePath(System::Filename(path.c_str()), true));
        cache->Add(resource);
        return resource;
    }

    // A game loaded as the loader thread loads it: a new one on the generator's world, or (no generator) an empty one
    // that the saved state is then read into, as Load reads a saved game; the seconds SaveRestore took.
    std::unique_ptr<GameLoop> LoadedGame(TerrainGenerator* generator, Save::SavedState* saved = nullptr,
                                         double* restoreSeconds = nullptr)
    {
        std::unique_ptr<GameLoop> loop(
            new GameLoop(nullptr, -1, System::String(L"Bench"), Seed, 0, true, nullptr, generator));
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        cache->SetLoadBit(loop->GetLoadBit());
        loop->Load();
        if (saved != nullptr)
        {
            const double start = Bench::Now();
            loop->SaveRestore(false, saved);
            if (restoreSeconds != nullptr)
                *restoreSeconds = Bench::Now() - start;
        }
        cache->SetLoadBit(0);
        loop->Startup();
        return loop;
    }

    // The played game: the world, the entities of each update group's kind, a few updates, pending changes.
    class SavedGame
    {
    public:
        SavedGame()
        {
            TerrainSize size;
            size.mapSize = MapSize;
            size.erosionDrops = 100000;
            _generator.sizes.Add(size);
            _loop = LoadedGame(&_generator);

            // The model places its entity (transform and turn) and shows no mesh.
            ModelDescription* model = Cached(new ModelDescription(), L"Bench\\Model.rsc:resource");
            model->defaultMeshVariant = -1;
            StateMachineDescription* machine = Cached(new StateMachineDescription(), L"Bench\\Machine.rsc:resource");
            SaveBenchControllerDescription* controller =
                Cached(new SaveBenchControllerDescription(), L"Bench\\Controller.rsc:resource");
            std::vector<ComponentDescription*> kinds;
            for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
            {
                ComponentDescription* kind = new ComponentDescription();
                kind->updateGroup = g;
                kind->descriptions.Add(Object::ExternalPtr<Description>(model));
                kind->descriptions.Add(Object::ExternalPtr<Description>(machine));
                kind->descriptions.Add(Object::ExternalPtr<Description>(controller));
                kinds.push_back(Cached(kind, L"Bench\\Kind" + std::to_wstring(g) + L".rsc:resource"));
            }
            for (int32_t i = 0; i < EntityCount; ++i)
            {
                ComponentDescription* kind = kinds[static_cast<size_t>(i) % kinds.size()];
                _loop->entityManager->AddEntity(new ComponentEntity(kind), kind->updateGroup);
            }
            _loop->toolController->speed = 1;
            for (int32_t u = 0; u < SettleUpdates; ++u)
                _loop->Update(Step);
            for (int32_t i = 0; i < _loop->entityManager->GetEntityCount(); i += PendingEvery)
            {
                if (StateMachineComponent* states = _loop->entityManager->GetEntity(i)->GetComponent<StateMachineComponent>())
                    states->machine.RequestState(2);
            }
        }

        ~SavedGame()
        {
            _loop->Shutdown();
            _loop.reset();
        }

        GameLoop& Loop() { return *_loop; }

    private:
        TerrainGenerator _generator;
        std::unique_ptr<GameLoop> _loop;
    };

    // The plain body inside a saved state.
    std::vector<uint8_t> Unpacked(const Save::SavedState& state)
    {
        IO::CompressedMemoryStream stream;
        std::vector<uint8_t> body;
        if (!state.Retrieve(stream.GetMemoryStream()) || !stream.Open())
            return body;
        body.resize(stream.GetSize());
        if (!body.empty() && !stream.Read(static_cast<int32_t>(body.size()), body.data()))
            body.clear();
        return body;
    }

    // The plain body packed as a save packs it: the compressed stream alone.
    void Pack(const std::vector<uint8_t>& body, Save::SavedState& state)
    {
        IO::CompressedMemoryStream stream;
        stream.Create();
        stream.Write(static_cast<int32_t>(body.size()), body.data());
        stream.Close();
        state.Store(stream.GetMemoryStream());
    }

    // The body unpacked from the state alone, as a restore unpacks it.
    uint64_t Unpack(const Save::SavedState& state, std::vector<uint8_t>& into)
    {
        IO::CompressedMemoryStream stream;
        if (!state.Retrieve(stream.GetMemoryStream()) || !stream.Open())
            return 0;
        if (!stream.Read(static_cast<int32_t>(into.size()), into.data()))
            return 0;
        return into[into.size() / 2];
    }
}

int RunBenchmark(int, char**)
{
    printf("Save benchmark: GameLoop::SaveRestore of a %d-tile world with %d entities, %d-bit build\n", MapSize,
           EntityCount, static_cast<int>(sizeof(void*) * 8));
    SavedGame game;
    Save::SavedState saved(1);
    game.Loop().SaveRestore(true, &saved);
    const std::vector<uint8_t> body = Unpacked(saved);
    if (saved.GetSize() == 0 || body.empty())
    {
        fprintf(stderr, "The game did not save.\n");
        return 1;
    }
    {
        std::unique_ptr<GameLoop> check = LoadedGame(nullptr, &saved);
        const bool restored = !check->HasRestoreFailed() && check->entityManager->GetEntityCount() == EntityCount;
        check->Shutdown();
        if (!restored)
        {
            fprintf(stderr, "The saved game did not restore.\n");
            return 1;
        }
    }
    printf("body: %zu bytes plain, %u bytes compressed (%.1f %% of plain)\n", body.size(), saved.GetSize(),
           100.0 * saved.GetSize() / static_cast<double>(body.size()));

    // A save's whole work: the body written on the main thread, then packed as the save worker packs it.
    Save::SavedState state(1);
    const auto save = [&] {
        game.Loop().SaveRestore(true, &state);
        state.Pack();
    };
    Bench::Comparison("SaveRestore save, 256-tile world, 10,000 entities, against compressing the same body alone "
                      "(ratio: the compression's share of the save)",
                      Bench::Unit::Milliseconds())
        .Engine(save)
        .Reference("compressing the plain body alone", [&] { Pack(body, state); })
        .Run(Rounds);
    Bench::Comparison("SaveRestore save, 256-tile world, 10,000 entities (goal: under 0.5 s on x64, ratio at least 1.0)",
                      Bench::Unit::Milliseconds())
        .Engine(save)
        .Reference("the goal of 0.5 s", [&] { return SaveGoalSeconds; })
        .Run(Rounds);

    // Each restore reads into an empty game made for it; only SaveRestore is timed.
    std::vector<uint8_t> unpacked(body.size());
    Bench::Comparison("SaveRestore restore, 256-tile world, 10,000 entities, against unpacking the same body alone "
                      "(ratio: the unpacking's share of the restore)",
                      Bench::Unit::Milliseconds())
        .Engine([&] {
            double seconds = 0.0;
            std::unique_ptr<GameLoop> restored = LoadedGame(nullptr, &saved, &seconds);
            restored->Shutdown();
            return seconds;
        })
        .Reference("unpacking the body alone", [&] { Bench::Consume(Unpack(saved, unpacked)); })
        .Run(Rounds);
    return 0;
}
