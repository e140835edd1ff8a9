/*
 * Simulates one box of falling particles and draws copies of it in the cells of a world grid
 * around the camera. SetWeather fills the particle and index arrays from a Weather, Update moves
 * the particles and the fade, and Draw picks the cells in view, rebuilds the quads for the camera
 * and sends them in instanced batches. Particles keep box-local positions, so the wrap in Update
 * and the grid in CollectCells must use the same boxSize for neighbouring copies to meet. The
 * Weather is a plain pointer, so it must outlive its use here.
 */
#include "world/environment/WeatherGeometry.h"

#include "application/GameOptions.h"
#include "world/environment/Weather.h"

#include "graphics/Camera.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "math/Vector3.h"
#include "system/Random.h"
#include "system/Time.h"
#include "video/Context.h"
#include "volume/Box.h"
#include "volume/Frustum.h"

#include <cmath>

namespace
{
    constexpr int32_t WeatherAxes = 3;
    constexpr uint32_t WeatherMaterialTypeMask = 31;
    // The step before the first one, by which a new particle's previous position lies behind it.
    constexpr float WeatherFirstStep = 0.016f;
    // The wraps a particle makes one face at a time before the rest is taken in one go (only a speed far beyond
    // any weather's leaves the box by more than a few edges in one step).
    constexpr int32_t WeatherSingleWraps = 3;

    // A quad's corners: their texture bytes, in drawing order.
    constexpr uint8_t WeatherCornerTexture[WeatherGeometry::VerticesPerParticle][2] = {
        {0, 0}, {255, 0}, {255, 255}, {0, 255}};
    // A quad's two triangles, by corner.
    constexpr uint16_t WeatherQuadIndices[WeatherGeometry::IndicesPerParticle] = {0, 1, 2, 0, 2, 3};

    // Brings a coordinate back into [-half, half] by whole edges, moving the previous coordinate alike.
    void WeatherWrap(float& coordinate, float& previous, float edge)
    {
        // Both coordinates move by the same edge, so their difference, from which a streak gets
        // its length, survives the wrap: with edge 10, a step from 4.5 to 5.5 becomes -5.5 to
        // -4.5. The previous coordinate may thus lie outside the box. Exactly half an edge counts
        // as inside.
        const float half = edge * 0.5f;
        for (int32_t wraps = 0; wraps < WeatherSingleWraps; ++wraps)
        {
            if (coordinate > half)
            {
                coordinate -= edge;
                previous -= edge;
            }
            else if (coordinate < -half)
            {
                coordinate += edge;
                previous += edge;
            }
            else
            {
                return;
            }
        }
        if (!(coordinate > half || coordinate < -half))
            return;
        // Floor rather than truncation also serves the negative side: with edge 10, -17 gives
        // floor(-1.2) = -2 and lands on 3, where truncation would stop at -7, still outside.
        const float edges = std::floor((coordinate + half) / edge);
        coordinate -= edges * edge;
        previous -= edges * edge;
    }

    Math::Vector3 WeatherPoint(const Math::Vector4& point)
    {
        const float* xyz = point.AsFloat4();
        return Math::Vector3(xyz[0], xyz[1], xyz[2]);
    }

    void WeatherStore(WeatherVertex& vertex, const Math::Vector3& point, int32_t corner)
    {
        const float* xyz = point.AsFloat3();
        vertex.x = xyz[0];
        vertex.y = xyz[1];
        vertex.z = xyz[2];
        vertex.instance = 0;
        vertex.u = WeatherCornerTexture[corner][0];
        vertex.v = WeatherCornerTexture[corner][1];
        vertex.unused[0] = 0;
        vertex.unused[1] = 0;
    }

    bool WeatherShown()
    {
        const GameOptions* options = GameOptions::Get();
        return options == nullptr || options->showWeather;
    }
}

WeatherGeometry::WeatherGeometry() : intensity(0.0f), fadeDirection(1.0f), weather(nullptr) {}

WeatherGeometry::~WeatherGeometry() {}

void WeatherGeometry::SetWeather(const Weather* source)
{
    weather = source;
    intensity = 0.0f;
    const int32_t count = weather != nullptr ? weather->particleCount : 0;
    particles.SetCount(count > 0 ? count : 0);
    indices.SetCount(particles.GetCount() * IndicesPerParticle);

    if (weather != nullptr)
    {
        System::Random random;
        const float half = weather->boxSize * 0.5f;
        const Math::Vector3 down = weather->direction.Normalize();
        for (int32_t k = 0; k < particles.GetCount(); ++k)
        {
            WeatherParticle& particle = particles[k];
            float point[WeatherAxes];
            for (float& coordinate : point)
                coordinate = random.RandFloatTol() * half;
            // Each particle draws its speed once and keeps it; wrapping round the box does not
            // change it.
            const float speed = random.RandFloatTol() * weather->speedVariation + weather->speed;
            const Math::Vector3 velocity = down * Math::Scalar(speed);
            const Math::Vector3 position(point[0], point[1], point[2]);
            particle.position = Math::Vector4(position, Math::Scalar(0.0f));
            particle.velocity = Math::Vector4(velocity, Math::Scalar(0.0f));
            particle.previousPosition =
                Math::Vector4(position - velocity * Math::Scalar(WeatherFirstStep), Math::Scalar(0.0f));
        }
    }
    for (int32_t k = 0; k < particles.GetCount(); ++k)
    {
        const int32_t first = k * VerticesPerParticle;
        // Corners are numbered on from the particle's first vertex: particle 2 starts at 8 and
        // gets 8, 9, 10, 8, 10, 11. The 16-bit cast holds for up to 16384 particles, whose last
        // vertex is 65535.
        for (int32_t i = 0; i < IndicesPerParticle; ++i)
            indices[k * IndicesPerParticle + i] = static_cast<uint16_t>(first + WeatherQuadIndices[i]);
    }

    SetTransform(Math::Transform::Identity());
    SetBounds(Volume::Box(Math::Vector3(-BoundsExtent, -BoundsExtent, -BoundsExtent),
                          Math::Vector3(BoundsExtent, BoundsExtent, BoundsExtent)));
    // Cleared first, so a missing weather or material leaves no type bit; a material of type 3
    // gives 1 << 3 = 8.
    _materialTypeFlags = 0;
    const Graphics::MaterialInstance* material = weather != nullptr ? weather->material.Get() : nullptr;
    if (material != nullptr)
        _materialTypeFlags = 1u << (static_cast<uint32_t>(material->GetType()) & WeatherMaterialTypeMask);
}

EnvironmentLighting WeatherGeometry::GetLighting() const
{
    return weather != nullptr ? weather->lighting : EnvironmentLighting();
}

void WeatherGeometry::Update(const System::Time& step)
{
    if (weather == nullptr)
        return;
    const float seconds = step.AsSeconds();
    // With a fade time of 4 s, a 0.02 s step moves the intensity by 0.005, so a full fade takes
    // 200 steps.
    intensity += seconds / weather->fadeTime * fadeDirection;
    intensity = intensity < 0.0f ? 0.0f : (intensity > 1.0f ? 1.0f : intensity);

    const float edge = weather->boxSize;
    for (int32_t k = 0; k < particles.GetCount(); ++k)
    {
        WeatherParticle& particle = particles[k];
        // Taken before the move, so the previous position is where the last step ended; the wrap
        // below may then shift both.
        particle.previousPosition = particle.position;
        float* position = particle.position.AsFloat4();
        float* previous = particle.previousPosition.AsFloat4();
        const float* velocity = particle.velocity.AsFloat4();
        for (int32_t axis = 0; axis < WeatherAxes; ++axis)
        {
            position[axis] += velocity[axis] * seconds;
            WeatherWrap(position[axis], previous[axis], edge);
        }
    }
}

void WeatherGeometry::AddDrawItems(const Graphics::Scene&, Graphics::Renderer& renderer) const
{
    if (weather == nullptr || !WeatherShown())
        return;
    renderer.AddDrawItem(this, weather->material.Get(), SortKey, 0, 0.0f, 1.0f, 1, nullptr, 0);
}

int32_t WeatherGeometry::CollectCells(const Math::Vector3& cameraPosition, const Volume::Frustum& worldFrustum,
                                      Math::Vector3* centres) const
{
    if (weather == nullptr)
        return 0;
    const float edge = weather->boxSize;
    const float* eye = cameraPosition.AsFloat3();
    float origin[WeatherAxes];
    // Floor puts the camera inside the middle cell on the negative side too: at x = -3 with edge
    // 10 the origin is -10, not 0. The grid is fixed in the world, so cells do not slide along
    // with the camera.
    for (int32_t axis = 0; axis < WeatherAxes; ++axis)
        origin[axis] = std::floor(eye[axis] / edge) * edge;

    // Added on x, y and z alone: a point's fourth lane stays 0.
    const Math::Vector3 diagonal(edge, edge, edge);
    // Particles are stored around 0, so a copy is placed by its cell's centre, not its corner.
    const Math::Vector3 toCentre(edge * 0.5f, edge * 0.5f, edge * 0.5f);
    int32_t kept = 0;
    for (int32_t i = -CellReach; i <= CellReach; ++i)
    {
        for (int32_t j = -CellReach; j <= CellReach; ++j)
        {
            for (int32_t k = -CellReach; k <= CellReach; ++k)
            {
                const Math::Vector3 corner(origin[0] + static_cast<float>(i) * edge,
                                           origin[1] + static_cast<float>(j) * edge,
                                           origin[2] + static_cast<float>(k) * edge);
                // A cell that is only partly in view is kept. The count cannot pass 5 x 5 x 5,
                // which is the room centres must offer.
                if (worldFrustum.Contains(Volume::Box(corner, corner + diagonal), Volume::Frustum::AllPlanes) ==
                    Volume::Frustum::Outside)
                    continue;
                centres[kept++] = corner + toCentre;
            }
        }
    }
    return kept;
}

void WeatherGeometry::BuildVertices(const Math::Vector3& right, const Math::Vector3& forward, const Math::Vector3& up,
                                    WeatherVertex* out) const
{
    if (weather == nullptr)
        return;
    const Math::Scalar half(weather->particleSize * 0.5f);
    const bool streaks = weather->streaks;
    const Math::Vector3 facingRight = right * half;
    const Math::Vector3 facingUp = up * half;
    for (int32_t k = 0; k < particles.GetCount(); ++k)
    {
        const WeatherParticle& particle = particles[k];
        const Math::Vector3 position = WeatherPoint(particle.position);
        Math::Vector3 across = facingRight;
        Math::Vector3 along = facingUp;
        Math::Vector3 tail = position;
        if (streaks)
        {
            // At right angles to both the fall and the view, and normalised so the speed does not
            // widen the streak: velocity (0, 0, -10) with forward (0, 1, 0) gives (1, 0, 0) before
            // scaling.
            across = WeatherPoint(particle.velocity).Cross(forward).Normalize() * half;
            along = across.Cross(forward).Normalize() * half;
            tail = WeatherPoint(particle.previousPosition);
        }
        WeatherVertex* quad = out + k * VerticesPerParticle;
        // The corner order must match WeatherCornerTexture and WeatherQuadIndices, whose two
        // triangles share the diagonal from corner 0 to corner 2.
        WeatherStore(quad[0], position + along - across, 0);
        WeatherStore(quad[1], position + along + across, 1);
        WeatherStore(quad[2], tail - along + across, 2);
        WeatherStore(quad[3], tail - along - across, 3);
    }
}

void WeatherGeometry::Draw(Video::Context& context, const Graphics::Camera& camera,
                           Object::ExternalPtr<Graphics::MaterialInstance>, float, int, int, int) const
{
    const int32_t count = particles.GetCount();
    if (weather == nullptr || count <= 0)
        return;
    const Math::Transform3& view = camera.GetCameraToWorld();
    Math::Vector3 centres[MaxCells];
    // The cells are world boxes, so the camera's frustum is brought into world space first.
    // Collecting before the quads are built spares that work when no cell is kept.
    const int32_t cells = CollectCells(view.Offset(), camera.GetFrustum() * view, centres);
    if (cells <= 0)
        return;

    context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, intensity));
    // Each fade becomes an offset and a factor, so that (d + offset) x factor is 1 at the start
    // and 0 at the end: start 20 and end 40 give -40 and -0.05, and 30 gives 0.5. Start and end
    // must differ.
    context.SetInverseScale(-weather->fadeEnd, 1.0f / (weather->fadeStart - weather->fadeEnd), -weather->fadeEnd2,
                            1.0f / (weather->fadeStart2 - weather->fadeEnd2));

    const int32_t vertexCount = count * VerticesPerParticle;
    const int32_t indexCount = count * IndicesPerParticle;
    const int32_t stride = static_cast<int32_t>(sizeof(WeatherVertex));
    vertices.SetCount(vertexCount);
    BuildVertices(view.Right(), view.Forward(), view.Up(), vertices.GetData());

    // A plug-in that takes no instance at all draws nothing.
    int32_t batch = context.GetMaxDynamicInstances(vertexCount, stride, indexCount);
    if (batch <= 0)
        return;
    if (batch > Video::Context::MaxTransforms)
        batch = Video::Context::MaxTransforms;
    // The copies of one draw are numbered on from the first: all of them must keep 16-bit indices.
    const int32_t fit = Video::Context::MaxIndexedVertices / vertexCount;
    // If the limit were 65536, 2000 vertices would fit 32 times and 125 cells would take draws of
    // 32, 32, 32 and 29. The minimum of 1 keeps the loop below advancing.
    if (batch > fit)
        batch = fit < 1 ? 1 : fit;
    for (int32_t first = 0; first < cells; first += batch)
    {
        const int32_t instances = cells - first < batch ? cells - first : batch;
        for (int32_t j = 0; j < instances; ++j)
        {
            const Math::Matrix translation(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                           Math::Vector3(0.0f, 0.0f, 1.0f), centres[first + j]);
            // Transform slots restart at 0 in each batch, while first + j goes on through the
            // cells.
            context.SetTransform(j, translation);
        }
        // A refusal drops this batch and the remaining ones for this draw.
        if (!context.BeginInstancedIndexedVertices(vertexCount, stride, indexCount, instances))
            return;
        context.AddVertices(vertexCount, vertices.GetData());
        context.AddIndices(indexCount, indices.GetData());
        context.EndInstancedIndexedVertices(Video::PrimitiveTriangleList);
    }
}
