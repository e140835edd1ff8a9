// The scene's loose quadtree against testing every box: culling 50,000 objects with about a tenth of them in view,
// from straight above and in perspective. Both collect the same objects (checked before timing).
#include "BenchComparison.h"
#include "graphics/Geometry.h"
#include "graphics/Scene.h"

#include <cstdio>
#include <random>
#include <vector>

namespace
{
    constexpr int ObjectCount = 50000;
    constexpr int Rounds = 31;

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

    // Seconds of one culling into a fresh list with room for every object, so that growing it is not timed.
    template <typename F>
    double Timed(F&& run, int& found)
    {
        Collection::Array<const Graphics::Geometry*> visible;
        visible.Reserve(ObjectCount);
        const double start = Bench::Now();
        run(visible);
        const double seconds = Bench::Now() - start;
        found = visible.GetCount();
        Bench::Consume(static_cast<uint64_t>(found));
        return seconds;
    }

    bool Cull(const char* what, const Graphics::Scene& scene, const std::vector<Thing*>& things,
              const Volume::Frustum& frustum)
    {
        auto tree = [&](Collection::Array<const Graphics::Geometry*>& visible) {
            scene.CollectVisible(frustum, frustum, false, 7u, 64, visible);
        };
        auto brute = [&](Collection::Array<const Graphics::Geometry*>& visible) { BruteForce(things, frustum, visible); };
        int treeFound = 0;
        int bruteFound = 0;
        Timed(tree, treeFound);
        Timed(brute, bruteFound);
        if (treeFound != bruteFound)
        {
            printf("%s: the quadtree found %d objects, testing every box %d\n", what, treeFound, bruteFound);
            return false;
        }
        char measure[128];
        snprintf(measure, sizeof(measure), "cull %d objects, %s, %.1f%% in view", ObjectCount, what,
                 100.0 * bruteFound / ObjectCount);
        int found = 0;
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] { return Timed(tree, found); })
            .Reference("testing every box", [&] { return Timed(brute, found); })
            .Run(Rounds);
        return true;
    }
}

int RunBenchmark(int, char**)
{
    printf("Scene: the loose quadtree's culling against testing every box, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    bool sound = true;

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
        sound = Cull("top-down orthographic view", scene, things, local * cameraToWorld) && sound;
    }
    // A perspective view looking down over the town at about 40 degrees.
    {
        const Volume::Frustum local(Math::Scalar(1.0f), Math::Scalar(900.0f), Math::Scalar(60.0f), Math::Scalar(40.0f));
        const Math::Transform3 cameraToWorld =
            Math::Transform3::FromLookAt(Math::Vector3(-200.0f, -600.0f, 420.0f), Math::Vector3(-200.0f, -100.0f, 0.0f));
        sound = Cull("perspective view from above", scene, things, local * cameraToWorld) && sound;
    }

    for (Thing* thing : things)
        delete thing;
    return sound ? 0 : 1;
}
