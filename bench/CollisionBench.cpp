// The collision scene against testing everything: one update of 1,000 circles among 500 placed meshes, against the
// same sweeps with every circle tested against every other circle and every mesh (the scene's own per-circle and
// per-mesh tests, without the grids). Also reports the mean number of sweeps per circle.
#include "BenchClock.h"

#include "collision2d/CollisionMesh.h"
#include "collision2d/Scene.h"
#include "collision2d/Surface.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/Time.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using Collision2D::CollisionMesh;
using Collision2D::Scene;
using Collision2D::Surface;
using Math::Scalar;
using Math::Transform2;
using Math::Vector2;

namespace
{
    constexpr int Repeats = 10;
    // The result line spells out 1,000 circles and 500 meshes as text, so it has to change
    // together with these counts.
    constexpr int CircleCount = 1000;
    constexpr int MeshCount = 500;
    constexpr int MeshKinds = 8;
    // The world: x and y from -160 to 160.
    constexpr float WorldHalf = 160.0f;

    // Calls run Repeats times and keeps the smallest result, because interference from the rest of
    // the system only adds time. The callable returns the seconds it measured itself, which lets
    // it restore its starting state outside the timed part.
    template <typename F>
    double Shortest(F&& run)
    {
        double best = 1e30;
        for (int i = 0; i < Repeats; ++i)
        {
            const double elapsed = run();
            if (elapsed < best)
                best = elapsed;
        }
        return best;
    }

    // A box of half size w x h facing out, its corners flagged once each, and two triangles over it.
    bool MakeBox(float w, float h, CollisionMesh& mesh)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            IO::Serializer serializer(stream, 0);
            System::String none;
            serializer.SerializeString(none);
            serializer.SerializeString(none);
            int32_t count = 4;
            serializer.Serialize(count);
            // The corners go counter-clockwise from the lower left. Normal i belongs to the side
            // from corner i to the next one: down, right, up, left.
            float vertices[8] = {-w, -h, w, -h, w, h, -w, h};
            serializer.Serialize(8, vertices);
            serializer.Serialize(count);
            float normals[8] = {0, -1, 1, 0, 0, 1, -1, 0};
            serializer.Serialize(8, normals);
            int32_t lists = 1, value = 0;
            serializer.Serialize(lists);
            serializer.Serialize(value);
            serializer.Serialize(count);
            // Four numbers per side: start corner, end corner, index of the side's normal and a
            // flag of 1. The last side, 3 0 3 1, closes the outline back to corner 0.
            uint16_t edges[16] = {0, 1, 0, 1, 1, 2, 1, 1, 2, 3, 2, 1, 3, 0, 3, 1};
            serializer.Serialize(16, edges);
            int32_t triangles = 2;
            serializer.Serialize(triangles);
            uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
            serializer.Serialize(6, corners);
            serializer.Serialize(lists);
            bool present = false;
            serializer.Serialize(present);
        }
        IO::MemoryStream reader;
        reader.Open(stream.GetData(), static_cast<int32_t>(stream.GetCurrentPos()));
        return mesh.Serialize(reader);
    }

    // The scene's UpdatePosition with its Collide replaced by testing every circle and every mesh.
    void ReferenceUpdate(std::vector<Scene::SweptCircle>& circles, const std::vector<Scene::StaticMesh>& meshes,
                         float seconds, long& sweeps)
    {
        // Circles move one after another in place, so circle 1 is tested against circle 0 where it
        // ended, not where it began. Another order could give other positions.
        const int count = static_cast<int>(circles.size());
        for (int i = 0; i < count; ++i)
        {
            Vector2 step = circles[i].velocity * Scalar(seconds);
            Scalar length;
            Vector2 direction = step.Normalize(length);
            // A circle that hardly moves is left out before any sweep is counted.
            if (length.AsFloat() < Scene::Tolerance)
                continue;
            Scene::ContactList previous;
            for (int sweep = 0; sweep < Scene::MaxSweeps && length.AsFloat() > Scene::Tolerance; ++sweep)
            {
                ++sweeps;
                Scene::ContactList contacts;
                // The time is really a distance, as the direction has unit length. It starts as
                // the whole remaining way and the tests may shorten it: with 1.0 left and a hit at
                // 0.4, the circle advances 0.4. Without a hit it goes the full length.
                contacts.time = length;
                const Scene::SweptCircle& circle = circles[i];
                for (int j = 0; j < count; ++j)
                {
                    const Scene::SweptCircle& other = circles[j];
                    // Masks must share a bit for a collision, and the surface is checked for
                    // validity before it is read.
                    if (j != i && other.surface.IsValid() && (other.surface->Mask() & circle.mask) != 0)
                        Scene::CollideCircle(circle, other, direction, contacts);
                }
                // The centre and direction are brought into the mesh's own frame, so its shape
                // need not be transformed for each placement.
                for (const Scene::StaticMesh& placed : meshes)
                    Scene::CollideMesh(placed, placed.ToMeshFrame(circle.circle.Center()),
                                       placed.ToMeshDirection(direction), circle.circle.Radius(), circle.mask,
                                       contacts);
                if (contacts.time.AsFloat() > Scene::Tolerance)
                {
                    circles[i].circle.Center() += direction * contacts.time;
                    length -= contacts.time;
                    previous = contacts;
                }
                else
                {
                    // The circle is stuck where the last sweep left it. Adding that sweep's
                    // contacts, as far as there is room, lets the resolution see both walls of a
                    // corner instead of just the newest one.
                    for (int k = 0; k < previous.count && contacts.count < Scene::MaxContacts; ++k)
                        contacts.contacts[contacts.count++] = previous.contacts[k];
                    previous = contacts;
                }
                // Written as a negation so that a length that is not a number ends the loop too.
                // If the loop goes on, Normalize below replaces the length with that of the
                // resolved step.
                if (!(length.AsFloat() > Scene::Tolerance) || contacts.count == 0)
                    break;
                Vector2 push;
                step = Scene::ResolveCollision(step, contacts, push);
                direction = step.Normalize(length);
            }
        }
    }
}

int RunBenchmark(int, char**)
{
    printf("Collision benchmark: the collision scene against testing everything (ratio = scene / reference)\n");
    std::mt19937 random(31);
    std::uniform_real_distribution<float> position(-WorldHalf, WorldHalf);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    // The scene is given plain pointers to these meshes. They are declared before it and so
    // destroyed after it, and growth of the vector moves the owners, not the meshes.
    std::vector<std::unique_ptr<CollisionMesh>> kinds;
    for (int k = 0; k < MeshKinds; ++k)
    {
        kinds.emplace_back(new CollisionMesh());
        if (!MakeBox(1.0f + 5.0f * unit(random), 1.0f + 5.0f * unit(random), *kinds.back()))
        {
            printf("the benchmark's mesh did not load\n");
            return 1;
        }
    }
    // Every circle is solid to every other.
    Surface solid;
    Object::ExternalPtr<Surface> solidPointer(&solid);
    {
        IO::MemoryStream stream;
        stream.Create(64);
        {
            IO::Serializer serializer(stream, 0);
            uint32_t flags = 0, color = 0, mask = 1;
            serializer.Serialize(flags);
            serializer.Serialize(color);
            serializer.Serialize(mask);
        }
        IO::MemoryStream reader;
        reader.Open(stream.GetData(), static_cast<int32_t>(stream.GetCurrentPos()));
        solid.Serialize(reader);
    }

    Scene scene;
    std::vector<Scene::StaticMesh> meshes;
    for (int i = 0; i < MeshCount; ++i)
    {
        const Transform2 placement(Scalar(360.0f * unit(random)), Vector2(position(random), position(random)));
        // The 500 placements share eight shapes: meshes 0, 8 and 16 use the same one. Reading each
        // entry back from the scene gives the reference the very same placement data.
        meshes.push_back(scene.GetMeshes().Get(scene.AddMesh(kinds[i % MeshKinds].get(), placement, nullptr)));
    }
    std::vector<Scene::SweptCircle> circles;
    std::vector<unsigned> handles;
    for (int i = 0; i < CircleCount; ++i)
    {
        // People, animals and carts: radius 0.3 to 1, up to 60 units per second.
        const float radius = 0.3f + 0.7f * unit(random);
        // Each axis gets -60 to 60 units per second, which is at most about one unit in a step of
        // 1/60 s.
        const Vector2 velocity(120.0f * unit(random) - 60.0f, 120.0f * unit(random) - 60.0f);
        handles.push_back(scene.AddCircle(Volume::Circle(Vector2(position(random), position(random)), Scalar(radius)),
                                          velocity, solidPointer, 1, 0, nullptr, nullptr, nullptr));
        // Entry i here and handle i name the same circle; the comparison at the end relies on that
        // pairing.
        circles.push_back(scene.GetCircles().Get(handles.back()));
    }

    // One update of the game loop's step.
    const System::Time step(static_cast<int64_t>(1000000 / 60));
    Scene updated(scene);
    const double sceneTime = Shortest([&] {
        // Each repeat starts again from the untouched scene, or it would time circles that have
        // already moved. The copy is made before the clock starts, and the handles must hold in
        // the copy as well.
        updated = scene;
        const double start = BenchNow();
        updated.Update(step);
        return BenchNow() - start;
    });
    std::vector<Scene::SweptCircle> reference;
    long sweeps = 0;
    const double referenceTime = Shortest([&] {
        reference = circles;
        // Reset per repeat, so the count covers one update rather than the sum of ten.
        sweeps = 0;
        const double start = BenchNow();
        ReferenceUpdate(reference, meshes, step.AsSeconds(), sweeps);
        return BenchNow() - start;
    });

    // Both sides still hold the result of their last repeat, which is a single step from the same
    // start. Distances up to 0.0001 count as equal; a larger one is reported but does not change
    // the exit code.
    int mismatches = 0;
    for (int i = 0; i < CircleCount; ++i)
    {
        const Vector2 difference = updated.GetCirclePosition(handles[i]) - reference[i].circle.Center();
        mismatches += difference.Length().AsFloat() > 1e-4f ? 1 : 0;
    }
    // The ratio is scene time over reference time, so smaller is better: 0.5 ms against 10 ms
    // gives 0.05, the goal.
    printf("%-40s scene %8.3f ms  every circle and mesh %8.3f ms  ratio %.4f (goal 0.05)%s\n",
           "one update, 1,000 circles, 500 meshes", sceneTime * 1e3, referenceTime * 1e3, sceneTime / referenceTime,
           mismatches == 0 ? "" : "  (MISMATCH)");
    // The mean is taken over all circles, including those skipped for hardly moving, which add no
    // sweeps: 1,500 sweeps give 1.500.
    printf("%-40s %.3f (%d circles placed differently)\n", "  sweeps per circle", static_cast<double>(sweeps) / CircleCount,
           mismatches);
    return 0;
}
