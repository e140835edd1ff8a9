// The scene's loose quadtree: culling 50,000 objects with a tenth of them in view against testing every box, and
// the per-step Clean with 5% of the objects moving against rebuilding the index from scratch.
#include "BenchClock.h"

#include "graphics/Geometry.h"
#include "graphics/Scene.h"

#include <cstdio>
#include <random>
#include <vector>

namespace
{
    constexpr int ObjectCount = 50000;
    constexpr int Repeats = 200;

    class Thing : public Graphics::Geometry
    {
    public:
        explicit Thing(const Volume::Box& bounds)
        {
            _materialTypeFlags = 1;
            SetBounds(bounds);
        }
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override {}
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer&) const override {}
    };

    void BruteForce(const std::vector<Thing*>& things, const Volume::Frustum& frustum,
                    Collection::Array<const Graphics::Geometry*>& visible)
    {
        for (const Thing* thing : things)
        {
            if ((thing->GetMaterialTypeFlags() & 7u) != 0 && 64 >= thing->GetDetailId() &&
                frustum.Contains(thing->AABB(), Volume::Frustum::AllPlanes) != Volume::Frustum::Outside)
                visible.Add(thing);
        }
    }

    // The shortest of the repeats, in seconds, and the number of objects found.
    template <typename F>
    double Shortest(F&& run, int& found)
    {
        double best = 1e30;
        for (int i = 0; i < Repeats; ++i)
        {
            Collection::Array<const Graphics::Geometry*> visible;
            visible.Reserve(16384);
            const double start = BenchNow();
            run(visible);
            const double elapsed = BenchNow() - start;
            if (elapsed < best)
                best = elapsed;
            found = visible.GetCount();
        }
        return best;
    }

    void Cull(const char* what, const Graphics::Scene& scene, const std::vector<Thing*>& things,
              const Volume::Frustum& frustum)
    {
        int treeFound = 0, bruteFound = 0;
        const double tree = Shortest([&](auto& visible) { scene.CollectVisible(frustum, frustum, false, 7u, 64, visible); },
                                     treeFound);
        const double brute = Shortest([&](auto& visible) { BruteForce(things, frustum, visible); }, bruteFound);
        printf("%-34s %5.1f%% in view  quadtree %7.3f ms  every box %7.3f ms  ratio %.3f%s\n", what,
               100.0 * bruteFound / ObjectCount, tree * 1e3, brute * 1e3, tree / brute,
               treeFound == bruteFound ? "" : "  (MISMATCH)");
    }
}

int RunBenchmark(int, char**)
{
    printf("Scene benchmark: the loose quadtree against testing every box (ratio = quadtree / reference)\n");

    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-1020.0f, 1020.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Thing*> things;
    Graphics::Scene scene;
    for (int i = 0; i < ObjectCount; ++i)
    {
        // Trees, people and houses: half extents from 0.3 to 6, a few larger buildings.
        const float half = unit(random) < 0.95f ? 0.3f + 3.0f * unit(random) : 6.0f + 10.0f * unit(random);
        const float x = position(random), y = position(random);
        things.push_back(new Thing(Volume::Box(Math::Vector3(x - half, y - half, 0.0f),
                                               Math::Vector3(x + half, y + half, 1.0f + 6.0f * unit(random)))));
        scene.AddObject(things.back());
    }

    // A square a little under a third of the world's side, seen from straight above: a tenth of the objects.
    {
        const float half = 2048.0f * 0.3162f * 0.5f;
        const Volume::Frustum local(true, Math::Scalar(0.0f), Math::Scalar(200.0f), Math::Scalar(-half), Math::Scalar(half),
                                    Math::Scalar(half), Math::Scalar(-half));
        const Math::Transform3 cameraToWorld(Math::Vector3(1, 0, 0), Math::Vector3(0, 0, -1), Math::Vector3(0, 1, 0),
                                             Math::Vector3(100.0f, -200.0f, 100.0f));
        Cull("top-down orthographic view", scene, things, local * cameraToWorld);
    }
    // A perspective view looking down over the town at about 40 degrees.
    {
        const Volume::Frustum local(Math::Scalar(1.0f), Math::Scalar(900.0f), Math::Scalar(60.0f), Math::Scalar(40.0f));
        const Math::Transform3 cameraToWorld =
            Math::Transform3::FromLookAt(Math::Vector3(-200.0f, -600.0f, 420.0f), Math::Vector3(-200.0f, -100.0f, 0.0f));
        Cull("perspective view from above", scene, things, local * cameraToWorld);
    }

    // One update step: 5% of the objects move a little, then Clean. The reference rebuilds the index.
    {
        const int moving = ObjectCount / 20;
        std::vector<Math::Vector3> offsets(ObjectCount);
        double clean = 1e30;
        for (int step = 0; step < 50; ++step)
        {
            for (int k = 0; k < moving; ++k)
            {
                const int i = (step * moving + k * 20) % ObjectCount;
                offsets[i] = offsets[i] + Math::Vector3(4.0f * (unit(random) - 0.5f), 4.0f * (unit(random) - 0.5f), 0.0f);
                things[i]->SetTransform(Math::Transform(Math::Quaternion(), offsets[i]));
            }
            const double start = BenchNow();
            scene.Clean();
            const double elapsed = BenchNow() - start;
            if (step > 2 && elapsed < clean)
                clean = elapsed;
        }
        double rebuild = 1e30;
        for (int repeat = 0; repeat < 10; ++repeat)
        {
            const double start = BenchNow();
            {
                Graphics::Scene fresh;
                for (Thing* thing : things)
                    fresh.AddObject(thing);
            }
            const double elapsed = BenchNow() - start;
            if (elapsed < rebuild)
                rebuild = elapsed;
        }
        printf("%-34s %5.1f%% moving   Clean    %7.3f ms  rebuild   %7.3f ms  ratio %.3f\n", "one update step", 5.0,
               clean * 1e3, rebuild * 1e3, clean / rebuild);
    }

    for (Thing* thing : things)
        delete thing;
    return 0;
}
