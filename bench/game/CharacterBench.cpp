// The per-step update of walking characters (CharacterComponent::Update: turning toward the heading, the move along
// the direction, the placement on a tile map of 256 tiles over an empty terrain, and the index entry): 2,000
// characters against 1,000 (goal: ratio at least 0.45, the cost growing with the count and no more), a root-only
// sub-step against a full one, and the heap calls of the updates counted through the engine heap (goal 0).
#include "BenchComparison.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "graphics/MeshInstance.h"
#include "system/MemoryAllocator.h"
#include "system/Time.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 9;
    constexpr int32_t StepsPerRound = 20;
    constexpr int32_t MapSize = 256;
    constexpr float Area = 250.0f;
    const System::Time Step(static_cast<int64_t>(16667));

    // Characters of a model without a mesh and a character description, in an index of their own, each with a
    // heading it turns toward and a direction; every step the headings move on so that every character turns.
    class Walkers
    {
    public:
        explicit Walkers(int32_t count) : index(SpatialIndex::GameWorldSize)
        {
            model.defaultMeshVariant = -1;
            kind.descriptions.Add(Object::ExternalPtr<Description>(&model));
            kind.descriptions.Add(Object::ExternalPtr<Description>(&character));
            RunningGame::SetSpatialIndex(&index);
            std::mt19937 random(2026);
            std::uniform_real_distribution<float> place(-Area / 2.0f, Area / 2.0f);
            std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
            for (int32_t i = 0; i < count; ++i)
            {
                entities.emplace_back(new ComponentEntity(&kind));
                CharacterComponent* walking = entities.back()->GetComponent<CharacterComponent>();
                walking->model->SetTransform(Math::Vector3(place(random), place(random), 0.0f), angle(random));
                walking->AddToWorld();
                walking->SetDirection(Math::Vector3(place(random), place(random), 0.0f));
                walking->speedFactor = 1.0f;
                characters.push_back(walking);
            }
            RunningGame::SetSpatialIndex(nullptr);
        }

        ~Walkers()
        {
            RunningGame::SetSpatialIndex(&index);
            for (CharacterComponent* walking : characters)
                walking->RemoveFromWorld();
            RunningGame::SetSpatialIndex(nullptr);
        }

        uint64_t Steps(bool rootOnly)
        {
            RunningGame::SetSpatialIndex(&index);
            Graphics::MeshInstance::EnableRootOnlyUpdates(rootOnly);
            for (int32_t s = 0; s < StepsPerRound; ++s)
            {
                for (CharacterComponent* walking : characters)
                {
                    walking->heading = walking->heading > 170.0f ? -180.0f : walking->heading + 10.0f;
                    walking->Update(Step);
                }
            }
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            RunningGame::SetSpatialIndex(nullptr);
            return static_cast<uint64_t>(characters.back()->model->yaw * 1000.0f);
        }

    private:
        ModelDescription model;
        CharacterDescription character;
        ComponentDescription kind;
        SpatialIndex index;
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        std::vector<CharacterComponent*> characters;
    };
}

int RunBenchmark(int, char**)
{
    printf("Character benchmark: the per-step update of walking characters, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    // Every tile flat ground over a terrain without heights.
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap tiles;
    tiles.Init(MapSize);
    RunningGame::SetTileMap(&tiles);
    Walkers many(2000);
    Walkers few(1000);
    Bench::Comparison("CharacterComponent::Update, 20 steps of 2,000 characters (goal: ratio at least 0.45)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { Bench::Consume(many.Steps(false)); })
        .Reference("20 steps of 1,000 characters", [&] { Bench::Consume(few.Steps(false)); })
        .Run(Rounds);
    Bench::Comparison("CharacterComponent::Update, 20 root-only sub-steps of 2,000 characters",
                      Bench::Unit::Milliseconds())
        .Engine([&] { Bench::Consume(many.Steps(true)); })
        .Reference("20 full steps", [&] { Bench::Consume(many.Steps(false)); })
        .Run(Rounds);

    const System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    const uint32_t before = heap != nullptr ? heap->GetCallCount() : 0;
    Bench::Consume(many.Steps(false));
    Bench::Consume(many.Steps(true));
    const uint32_t calls = heap != nullptr ? heap->GetCallCount() - before : 0;
    printf("Heap calls of 40 steps of 2,000 character updates: %u (goal 0)%s\n", calls,
           heap != nullptr ? "" : " (no engine heap)");
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
