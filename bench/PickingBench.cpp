// The hash grid and the picking scene against testing everything: area queries over 10,000 small boxes against
// testing every box (goal: ratio at least 20), and 10,000 picking rays against 2,000 placed meshes of 50 triangles
// against testing every mesh's box and then its triangles (goal: ratio at least 10). The rays are the tile map's
// height probes (straight down); slanted camera rays follow for comparison. Both sides find the same items and
// meshes, checked before timing.
#include "BenchComparison.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "utility/HashGrid.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Vector3;
using Volume::Box;

namespace
{
    constexpr int Rounds = 11;
    // The world of the graphics scene: x and y from -1024 to 1024.
    constexpr float WorldHalf = 1024.0f;

    bool Overlap2D(const Box& a, const Box& b)
    {
        const float* amin = a.MinCorner().AsFloat3();
        const float* amax = a.MaxCorner().AsFloat3();
        const float* bmin = b.MinCorner().AsFloat3();
        const float* bmax = b.MaxCorner().AsFloat3();
        return amin[0] <= bmax[0] && bmin[0] <= amax[0] && amin[1] <= bmax[1] && bmin[1] <= amax[1];
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Area queries.

    struct Item
    {
        Box bounds;
        Box GetAABB() const { return bounds; }
    };

    bool AreaQueries(std::mt19937& random)
    {
        constexpr int ItemCount = 10000;
        constexpr int QueryCount = 2000;
        std::uniform_real_distribution<float> position(-WorldHalf, WorldHalf);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);

        Utility::HashGrid<Item> grid(16.0f);
        std::vector<Box> boxes;
        for (int i = 0; i < ItemCount; ++i)
        {
            // Trees, people, carts and small houses: half extents from 0.3 to 4.
            const float half = 0.3f + 3.7f * unit(random) * unit(random);
            const float x = position(random), y = position(random);
            boxes.push_back(Box(Vector3(x - half, y - half, 0.0f), Vector3(x + half, y + half, 2.0f)));
            grid.Add(Item{boxes.back()});
        }
        // What a unit looks around itself for: squares of side 8 to 40.
        std::vector<Box> areas;
        for (int i = 0; i < QueryCount; ++i)
        {
            const float half = 4.0f + 16.0f * unit(random);
            const float x = position(random), y = position(random);
            areas.push_back(Box(Vector3(x - half, y - half, 0.0f), Vector3(x + half, y + half, 2.0f)));
        }

        auto gridQueries = [&] {
            long found = 0;
            for (const Box& area : areas)
            {
                for (auto it = grid.Query(area); it.IsValid(); it.Next())
                    found += Overlap2D(it.Get().bounds, area) ? 1 : 0;
            }
            return found;
        };
        auto bruteQueries = [&] {
            long found = 0;
            for (const Box& area : areas)
            {
                for (const Box& box : boxes)
                    found += Overlap2D(box, area) ? 1 : 0;
            }
            return found;
        };
        if (gridQueries() != bruteQueries())
        {
            printf("area queries: the grid and testing every box found different boxes\n");
            return false;
        }
        Bench::Comparison("area queries, 10,000 boxes (goal: ratio at least 20)", Bench::Unit::Milliseconds())
            .Engine([&] { Bench::Consume(static_cast<uint64_t>(gridQueries())); })
            .Reference("testing every box", [&] { Bench::Consume(static_cast<uint64_t>(bruteQueries())); })
            .Run(Rounds);
        return true;
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Picking rays.

    // A roof of 5 x 5 quads (50 triangles) over a square of side 6, heights from 2 to 5, facing up.
    void WriteRoof(std::mt19937& random, IO::Stream& stream)
    {
        std::uniform_real_distribution<float> height(2.0f, 5.0f);
        IO::Serializer serializer(stream, 0);
        System::String none;
        serializer.SerializeString(none);
        serializer.SerializeString(none);
        bool flag = false;
        serializer.Serialize(flag);
        int32_t count = 1;
        serializer.Serialize(count);
        System::String name(L"roof");
        serializer.SerializeString(name);
        int32_t parent = -1;
        serializer.Serialize(parent);
        float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f}, offset[3] = {0.0f, 0.0f, 0.0f};
        serializer.Serialize(4, rotation);
        serializer.Serialize(3, offset);
        float boundsMin[3] = {-3.0f, -3.0f, 2.0f}, boundsMax[3] = {3.0f, 3.0f, 5.0f};
        serializer.Serialize(3, boundsMin);
        serializer.Serialize(3, boundsMax);
        int32_t vertexCount = 36;
        serializer.Serialize(vertexCount);
        for (int j = 0; j < 6; ++j)
        {
            for (int i = 0; i < 6; ++i)
            {
                float vertex[3] = {-3.0f + 1.2f * i, -3.0f + 1.2f * j, height(random)};
                serializer.Serialize(3, vertex);
            }
        }
        int32_t normalCount = 1;
        serializer.Serialize(normalCount);
        float up[3] = {0.0f, 0.0f, 1.0f};
        serializer.Serialize(3, up);
        int32_t triangleCount = 50;
        serializer.Serialize(triangleCount);
        for (int j = 0; j < 5; ++j)
        {
            for (int i = 0; i < 5; ++i)
            {
                const uint16_t a = static_cast<uint16_t>(j * 6 + i), b = a + 1, c = a + 6, d = a + 7;
                uint16_t first[6] = {a, b, c, 0, 0, 0}, second[6] = {b, d, c, 0, 0, 0};
                serializer.Serialize(6, first);
                serializer.Serialize(6, second);
            }
        }
        int32_t pairCount = 0;
        serializer.Serialize(pairCount);
    }

    struct Placed
    {
        const Picking::PickingMesh* mesh;
        Transform transform;
        Box bounds;
    };

    struct Ray
    {
        Vector3 origin, direction;
        float maxDistance;
    };

    // Whether the segment from the origin over t in [0, maxDistance] meets the box (slab test with the
    // direction's inverse computed once per ray).
    bool SegmentMeetsBox(const Ray& ray, const float* inverse, const Box& box)
    {
        float t0 = 0.0f, t1 = ray.maxDistance;
        const float* o = ray.origin.AsFloat3();
        const float* lo = box.MinCorner().AsFloat3();
        const float* hi = box.MaxCorner().AsFloat3();
        for (int axis = 0; axis < 3; ++axis)
        {
            float enter = (lo[axis] - o[axis]) * inverse[axis], leave = (hi[axis] - o[axis]) * inverse[axis];
            if (enter > leave)
                std::swap(enter, leave);
            t0 = enter > t0 ? enter : t0;
            t1 = leave < t1 ? leave : t1;
            if (t0 > t1)
                return false;
        }
        return true;
    }

    // The scene's triangle test one triangle at a time, for the reference: the nearest front face of one placed
    // mesh with t up to best; the tests before the division are combined without branching.
    bool TestMesh(const Placed& placed, const Ray& ray, float& best, long& tested)
    {
        const Transform inverse = placed.transform.Inverse();
        const Vector3 o = inverse * ray.origin;
        const Vector3 d = inverse.Rotate(ray.direction);
        const auto& vertices = placed.mesh->Vertices(0);
        const auto& triangles = placed.mesh->Triangles(0);
        bool found = false;
        for (int32_t k = 0; k < triangles.GetCount(); ++k)
        {
            ++tested;
            const Vector3& a = vertices[triangles[k].vertices[0]];
            const Vector3 e1 = vertices[triangles[k].vertices[1]] - a;
            const Vector3 e2 = vertices[triangles[k].vertices[2]] - a;
            const Vector3 p = d.Cross(e2);
            const float det = p.Dot(e1).AsFloat();
            const Vector3 s = o - a;
            const float u = s.Dot(p).AsFloat();
            const Vector3 q = s.Cross(e1);
            const float v = q.Dot(d).AsFloat();
            if (!((det > 0.0f) & !(u < 0.0f) & !(u > det) & !(v < 0.0f) & !(u + v > det)))
                continue;
            const float t = q.Dot(e2).AsFloat() * (1.0f / det);
            if (!(t >= 0.0f && t <= best))
                continue;
            best = t;
            found = true;
        }
        return found;
    }

    // The scene's Intersect against testing every placed mesh's box and then its triangles, over the same rays.
    bool CompareRays(const char* measure, const Picking::Scene& scene, const std::vector<Placed>& placed,
                     const std::vector<Ray>& rays)
    {
        const int rayCount = static_cast<int>(rays.size());
        const int placedCount = static_cast<int>(placed.size());
        std::vector<int> sceneHits(rayCount), bruteHits(rayCount);
        auto sceneRays = [&] {
            for (int i = 0; i < rayCount; ++i)
            {
                Vector3 hit, normal;
                sceneHits[i] = scene.Intersect(rays[i].origin, rays[i].direction, Scalar(rays[i].maxDistance), hit,
                                               normal);
            }
            Bench::Consume(static_cast<uint64_t>(sceneHits[rayCount - 1]));
        };
        long bruteTested = 0;
        auto bruteRays = [&] {
            bruteTested = 0;
            for (int i = 0; i < rayCount; ++i)
            {
                const float* d = rays[i].direction.AsFloat3();
                // A zero component gives an infinite inverse, which the slab test takes as it should.
                const float inverse[3] = {1.0f / d[0], 1.0f / d[1], 1.0f / d[2]};
                float best = rays[i].maxDistance;
                int result = -1;
                for (int k = 0; k < placedCount; ++k)
                {
                    if (SegmentMeetsBox(rays[i], inverse, placed[k].bounds) &&
                        TestMesh(placed[k], rays[i], best, bruteTested))
                        result = k;
                }
                bruteHits[i] = result;
            }
            Bench::Consume(static_cast<uint64_t>(bruteHits[rayCount - 1]));
        };
        sceneRays();
        bruteRays();

        // The triangles the scene tests: every triangle of every entry its query yields.
        long sceneTested = 0;
        int hits = 0;
        for (int i = 0; i < rayCount; ++i)
        {
            Box area;
            area.Extend(rays[i].origin);
            area.Extend(rays[i].origin + Scalar(rays[i].maxDistance) * rays[i].direction);
            for (auto it = scene.GetGrid().Query(area); it.IsValid(); it.Next())
                sceneTested += it.Get().mesh->TriangleCount(0);
            hits += sceneHits[i] >= 0 ? 1 : 0;
            if (sceneHits[i] != bruteHits[i])
            {
                printf("%s: the scene and testing every mesh picked different meshes\n", measure);
                return false;
            }
        }
        printf("(%d of %d rays hit; triangles tested per ray by the scene %.1f, by testing every box %.1f)\n", hits,
               rayCount, static_cast<double>(sceneTested) / rayCount, static_cast<double>(bruteTested) / rayCount);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine(sceneRays)
            .Reference("testing every box, then its triangles", bruteRays)
            .Run(Rounds);
        return true;
    }

    bool PickingRays(std::mt19937& random)
    {
        constexpr int MeshKinds = 8;
        constexpr int PlacedCount = 2000;
        constexpr int RayCount = 10000;
        std::uniform_real_distribution<float> position(-WorldHalf, WorldHalf);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);

        std::vector<std::unique_ptr<Picking::PickingMesh>> meshes;
        for (int k = 0; k < MeshKinds; ++k)
        {
            IO::MemoryStream stream;
            stream.Create(1 << 16);
            WriteRoof(random, stream);
            const int32_t size = static_cast<int32_t>(stream.GetCurrentPos());
            IO::MemoryStream reader;
            reader.Open(stream.GetData(), size);
            meshes.emplace_back(new Picking::PickingMesh());
            if (!meshes.back()->Serialize(reader))
            {
                printf("the benchmark's mesh did not load\n");
                return false;
            }
        }

        Picking::Scene scene;
        std::vector<Placed> placed;
        for (int i = 0; i < PlacedCount; ++i)
        {
            const Picking::PickingMesh* mesh = meshes[i % MeshKinds].get();
            const Transform transform(Quaternion::FromYawPitch(Scalar(360.0f * unit(random)), Scalar(0.0f)),
                                      Vector3(position(random), position(random), 0.0f));
            scene.AddMesh(Object::ExternalPtr<Picking::PickingMesh>(mesh), transform, nullptr, i, 0, nullptr);
            placed.push_back(Placed{mesh, transform, Volume::TransformBox(mesh->AABB(0), transform)});
        }

        // Where the rays end: anywhere, or (every other ray) near a placed mesh, so that there is something to hit.
        auto target = [&](int i) {
            if (i % 2 != 0)
                return Vector3(position(random), position(random), 0.0f);
            return placed[random() % PlacedCount].transform.Offset() +
                   Vector3(6.0f * unit(random) - 3.0f, 6.0f * unit(random) - 3.0f, 0.0f);
        };

        // The tile map's height probes, the game's bulk use of picking rays: straight down from 50 above the ground
        // over 100 units, one per tile of an area.
        std::vector<Ray> probes;
        for (int i = 0; i < RayCount; ++i)
            probes.push_back(Ray{target(i) + Vector3(0.0f, 0.0f, 50.0f), Vector3(0.0f, 0.0f, -1.0f), 100.0f});
        bool sound = CompareRays("height probes, 10,000 rays, 2,000 meshes (goal: ratio at least 10)", scene, placed,
                                 probes);

        // For comparison, slanted camera rays: the camera 30 to 80 above the ground looking down at 45 to 75 degrees,
        // rays to the ground and a fifth beyond. Their bounding boxes cover many more cells.
        std::vector<Ray> rays;
        for (int i = 0; i < RayCount; ++i)
        {
            const Vector3 end = target(i);
            const float height = 30.0f + 50.0f * unit(random);
            const float pitch = (45.0f + 30.0f * unit(random)) * 3.14159265f / 180.0f;
            const float yaw = 6.2831853f * unit(random);
            const float across = height / std::tan(pitch);
            const Vector3 origin = end + Vector3(across * std::cos(yaw), across * std::sin(yaw), height);
            rays.push_back(Ray{origin, (end - origin).Normalize(), 1.2f * (end - origin).Length().AsFloat()});
        }
        sound = CompareRays("slanted camera rays, 10,000 rays, 2,000 meshes", scene, placed, rays) && sound;
        return sound;
    }
}

int RunBenchmark(int, char**)
{
    printf("Picking benchmark: the hash grid and the picking scene against testing everything, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    std::mt19937 random(25);
    bool sound = AreaQueries(random);
    sound = PickingRays(random) && sound;
    return sound ? 0 : 1;
}
