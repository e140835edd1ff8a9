#pragma once

#include "collection/Array.h"
#include "graphics/Geometry.h"
#include "math/Vector4.h"
#include "volume/Frustum.h"
#include "world/environment/EnvironmentLighting.h"

#include <cstdint>

class Weather;

// One falling particle, relative to the centre of a tiling cell.
struct WeatherParticle
{
    Math::Vector4 position;
    Math::Vector4 previousPosition;
    Math::Vector4 velocity;
};

// The drawn vertex of a weather particle's quad: the position, a 32-bit word that is 0 as written (a plug-in that
// copies the quads for instances numbers the copies there), and the corner's texture coordinates as bytes.
struct WeatherVertex
{
    float x;
    float y;
    float z;
    uint32_t instance;
    uint8_t u;
    uint8_t v;
    uint8_t unused[2];
};
static_assert(sizeof(WeatherVertex) == 20, "the weather material reads a 20-byte vertex");

// A weather shown: one box of falling particles around the origin, simulated once and drawn tiled around the camera
// as up to 5 x 5 x 5 cells of the box's edge (those the view does not exclude), in instanced dynamic draws. The
// intensity fades in or out in the weather's fade time; the environment removes a geometry once it has faded out.
// A global object of the scene; it draws nothing while the option ShowWeather is off.
class WeatherGeometry : public Graphics::Geometry
{
public:
    static constexpr int32_t VerticesPerParticle = 4;
    static constexpr int32_t IndicesPerParticle = 6;
    // Cells either side of the camera's cell on each axis.
    static constexpr int32_t CellReach = 2;
    static constexpr int32_t CellsPerAxis = 2 * CellReach + 1;
    static constexpr int32_t MaxCells = CellsPerAxis * CellsPerAxis * CellsPerAxis;
    // The local bounds: every camera sees the weather.
    static constexpr float BoundsExtent = 1024.0f;
    static constexpr uint16_t SortKey = 0xFFFF;

    // Intensity 0, fading in, no weather.
    WeatherGeometry();
    ~WeatherGeometry() override;
    WeatherGeometry(const WeatherGeometry&) = delete;
    WeatherGeometry& operator=(const WeatherGeometry&) = delete;

    // Takes the weather: intensity 0 (the fade direction stays), its particle count of particles at random points of
    // the box (a fresh time-seeded generator) falling along its direction at its speed with a spread, six indices
    // per particle, an identity transform, bounds of +-1024 and the material's type bit as the material mask. A null
    // weather empties the geometry.
    void SetWeather(const Weather* weather);
    const Weather* GetWeather() const { return weather; }
    // A copy of the weather's lighting (the default lighting without a weather).
    EnvironmentLighting GetLighting() const;

    // The intensity moves by step / fade time in the fade direction, held within 0 to 1; each particle moves by its
    // velocity and re-enters the box on the opposite face (its previous position shifted alike) when it leaves.
    void Update(const System::Time& step) override;
    // With the option ShowWeather on: one item with the weather's material, sort key 0xFFFF.
    void AddDrawItems(const Graphics::Scene& scene, Graphics::Renderer& renderer) const override;
    // The kept cells around the camera, in batches of as many instances as the context takes at once (no more than
    // its transforms hold and 16-bit indices reach; none when it takes none): colour (1, 1, 1, intensity), the fades
    // as the inverse scale, one translation per cell, the particles' quads.
    void Draw(Video::Context& context, const Graphics::Camera& camera,
              Object::ExternalPtr<Graphics::MaterialInstance> material, float alpha, int subIndex, int pass,
              int instanceCount) const override;

    // The centres of the cells around the camera position whose boxes the frustum (in world space) does not exclude,
    // at most MaxCells; returns their count.
    int32_t CollectCells(const Math::Vector3& cameraPosition, const Volume::Frustum& worldFrustum,
                         Math::Vector3* centres) const;
    // The four corners of every particle's quad, facing a camera of the given camera-to-world rows (right, forward,
    // up) or, with streaks, stretched from the previous position to the current one across the view.
    void BuildVertices(const Math::Vector3& right, const Math::Vector3& forward, const Math::Vector3& up,
                       WeatherVertex* vertices) const;

    float GetIntensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    float GetFadeDirection() const { return fadeDirection; }
    void SetFadeDirection(float value) { fadeDirection = value; }
    const Collection::Array<WeatherParticle>& GetParticles() const { return particles; }
    const Collection::Array<uint16_t>& GetIndices() const { return indices; }

private:
    float intensity;
    float fadeDirection;  // +1 fading in, -1 fading out
    const Weather* weather;
    Collection::Array<uint16_t> indices;
    Collection::Array<WeatherParticle> particles;
    // The quads of the frame being drawn.
    mutable Collection::Array<WeatherVertex> vertices;
};
