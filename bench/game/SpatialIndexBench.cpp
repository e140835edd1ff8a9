// The spatial index of characters: 5,000 characters over a 256-tile square, each moved a little per step and its
// entry updated (SpatialIndex::UpdateItem), plus 1,000 nearest-character queries of half extent 16 filtered by a
// component type, against a linear scan over the same characters doing the same queries (goal: ratio at least 10).
#include "BenchComparison.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/SpatialIndex.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 9;
    constexpr int32_t CharacterCount = 5000;
    constexpr int32_t QueryCount = 1000;
    constexpr float Area = 256.0f;  // the side of the square the characters walk in, centred on the origin
    constexpr float StepLength = 0.05f;
    constexpr float QueryExtent = 16.0f;

    // Characters of a model and a character description; every other one also has a picking component, the type
    // the queries look for.
    class Crowd
    {
    public:
        Crowd() : index(SpatialIndex::GameWorldSize)
        {
            model.defaultMeshVariant = -1;
            for (ComponentDescription* kind : {&walker, &picked})
            {
                kind->descriptions.Add(Object::ExternalPtr<Description>(&model));
                kind->descriptions.Add(Object::ExternalPtr<Description>(&character));
            }
            picked.descriptions.Add(Object::ExternalPtr<Description>(&picking));
            std::mt19937 random(2048);
            std::uniform_real_distribution<float> place(-Area / 2.0f, Area / 2.0f);
            std::uniform_real_distribution<float> turn(-StepLength, StepLength);
            for (int32_t i = 0; i < CharacterCount; ++i)
            {
                entities.emplace_back(new ComponentEntity(i % 2 == 0 ? &walker : &picked));
                CharacterComponent* walking = entities.back()->GetComponent<CharacterComponent>();
                walking->model->transform =
                    Math::Transform(Math::Quaternion(), Math::Vector3(place(random), place(random), 0.0f));
                walking->spatialHandle = index.Insert(walking);
                characters.push_back(walking);
                moves.push_back(Math::Vector3(turn(random), turn(random), 0.0f));
            }
            for (int32_t q = 0; q < QueryCount; ++q)
                queries.push_back(Math::Vector3(place(random), place(random), 0.0f));
        }

        ~Crowd()
        {
            for (CharacterComponent* walking : characters)
                index.Remove(walking->spatialHandle);
        }

        // Every character a little further; a character about to leave the square turns back.
        void Move()
        {
            for (size_t i = 0; i < characters.size(); ++i)
            {
                Math::Transform& transform = characters[i]->model->transform;
                Math::Vector3 next = transform.Offset() + moves[i];
                const float* at = next.AsFloat3();
                if (at[0] < -Area / 2.0f || at[0] > Area / 2.0f || at[1] < -Area / 2.0f || at[1] > Area / 2.0f)
                {
                    moves[i] = Math::Vector3() - moves[i];
                    next = transform.Offset() + moves[i];
                }
                transform = Math::Transform(Math::Quaternion(), next);
            }
        }

        uint64_t IndexedStep()
        {
            Move();
            for (CharacterComponent* walking : characters)
                index.UpdateItem(walking->spatialHandle);
            uint64_t found = 0;
            const Math::Vector3 extent(QueryExtent, QueryExtent, QueryExtent);
            for (const Math::Vector3& query : queries)
                found += reinterpret_cast<uintptr_t>(
                    index.FindNearest(query, extent, PickingComponent::TypeId(), nullptr));
            return found;
        }

        // The same move and queries, each query testing every character in order (the first of equal distances
        // kept, as the index keeps the first it meets).
        uint64_t ScannedStep()
        {
            Move();
            uint64_t found = 0;
            const float limit = QueryExtent * QueryExtent;
            for (const Math::Vector3& query : queries)
            {
                float best = limit;
                CharacterComponent* nearest = nullptr;
                for (CharacterComponent* walking : characters)
                {
                    const float distance = (walking->GetPosition() - query).LengthSquared().AsFloat();
                    if (distance < best && walking->entity->FindComponent(PickingComponent::TypeId()) != nullptr)
                    {
                        best = distance;
                        nearest = walking;
                    }
                }
                found += reinterpret_cast<uintptr_t>(nearest);
            }
            return found;
        }

    private:
        ModelDescription model;
        CharacterDescription character;
        PickingDescription picking;
        ComponentDescription walker;
        ComponentDescription picked;
        SpatialIndex index;
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        std::vector<CharacterComponent*> characters;
        std::vector<Math::Vector3> moves;
        std::vector<Math::Vector3> queries;
    };
}

int RunBenchmark(int, char**)
{
    printf("Spatial index benchmark: moving characters and nearest-character queries against a linear scan, %d-bit "
           "build\n",
           static_cast<int>(sizeof(void*) * 8));
    Crowd indexed;
    Crowd scanned;
    Bench::Comparison("SpatialIndex, 5,000 characters moved and updated + 1,000 FindNearest of half extent 16 with a "
                      "type (goal: ratio at least 10)",
                      Bench::Unit::Milliseconds())
        .Engine([&] { Bench::Consume(indexed.IndexedStep()); })
        .Reference("a linear scan", [&] { Bench::Consume(scanned.ScannedStep()); })
        .Run(Rounds);
    return 0;
}
