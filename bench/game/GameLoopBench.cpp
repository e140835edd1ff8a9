// The game loop at speed 10: one GameLoop::Update at speed 10 of a new 256-tile world holding 10,000 entities ticked
// in their update groups, against ten updates at speed 1 of the same world, the same simulation time (goal: ratio at
// least 1.0, the speed-10 update taking no longer than the ten, since its per-frame work runs once).
#include "BenchComparison.h"

#include "application/GameLoop.h"
#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/Description.h"
#include "entity/EntityManager.h"
#include "interface/tools/ToolController.h"
#include "world/terrain/TerrainGenerator.h"

#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 7;
    constexpr int32_t UpdatesPerRound = 20;
    constexpr int32_t MapSize = 256;
    constexpr int32_t GroupedEntities = 10000;
    constexpr int32_t FastSpeed = 10;
    constexpr int32_t NormalSpeed = 1;
    constexpr uint32_t Seed = 20261215;
    const System::Time Step(static_cast<int64_t>(16667));

    // Counts its visits and nothing else.
    class GameLoopBenchComponent : public Component
    {
        REFLECTED_TYPE(GameLoopBenchComponent);

    public:
        void Tick(const System::Time& elapsed) override { calls += elapsed.AsTicks() != 0 ? 1 : 0; }

        static int64_t calls;
    };

    class GameLoopBenchDescription : public Description
    {
        REFLECTED_TYPE(GameLoopBenchDescription);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~GameLoopBenchDescription();
            return new (this) GameLoopBenchDescription();
        }
        void Destruct() override { this->~GameLoopBenchDescription(); }
        uint32_t GetComponentType() const override { return GameLoopBenchComponent::TypeId(); }
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(GameLoopBenchComponent, Component);
    REFLECTED_TYPE_DEFINE(GameLoopBenchDescription, Description);
    int64_t GameLoopBenchComponent::calls = 0;

    // The entity kind of one update group.
    struct GroupKind
    {
        explicit GroupKind(int32_t group)
        {
            kind.updateGroup = group;
            kind.descriptions.Add(Object::ExternalPtr<Description>(&description));
        }

        GameLoopBenchDescription description;
        ComponentDescription kind;
    };

    // A new game on a generated 256-tile world, loaded as the loader thread loads it, with the grouped entities.
    class Game
    {
    public:
        Game()
        {
            TerrainSize size;
            size.mapSize = MapSize;
            size.erosionDrops = 100000;
            _generator.sizes.Add(size);
            _loop.reset(new GameLoop(nullptr, -1, System::String(L"Bench"), Seed, 0, true, nullptr, &_generator));
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(_loop->GetLoadBit());
            _loop->Load();
            cache->SetLoadBit(0);
            _loop->Startup();

            for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
                _kinds.push_back(std::make_unique<GroupKind>(g));
            for (int32_t i = 0; i < GroupedEntities; ++i)
            {
                GroupKind& kind = *_kinds[static_cast<size_t>(i) % _kinds.size()];
                ComponentEntity* entity = new ComponentEntity(&kind.kind);
                entity->GetComponents()[0]->ChangeFlags(Component::FlagTick, ~Component::FlagTick);
                _loop->entityManager->AddEntity(entity, kind.kind.updateGroup);
            }
            _loop->Update(Step);
        }

        ~Game()
        {
            _loop->Shutdown();
            _loop.reset();
        }

        // updates x count updates at the speed.
        void Run(int32_t speed, int32_t updates)
        {
            _loop->toolController->speed = speed;
            for (int32_t u = 0; u < UpdatesPerRound * updates; ++u)
                _loop->Update(Step);
        }

    private:
        TerrainGenerator _generator;
        std::unique_ptr<GameLoop> _loop;
        std::vector<std::unique_ptr<GroupKind>> _kinds;
    };
}

int RunBenchmark(int, char**)
{
    printf("Game loop benchmark: one update at speed 10 against ten at speed 1, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    Game game;
    Bench::Comparison("GameLoop::Update at speed 10, 256-tile world, 10,000 grouped entities (goal: ratio at least 1.0 "
                      "against ten updates at speed 1)",
                      Bench::Unit::MicrosecondsPer(UpdatesPerRound))
        .Engine([&] { game.Run(FastSpeed, 1); })
        .Reference("ten updates at speed 1", [&] { game.Run(NormalSpeed, FastSpeed / NormalSpeed); })
        .Run(Rounds);
    Bench::Consume(static_cast<uint64_t>(GameLoopBenchComponent::calls));
    return 0;
}
