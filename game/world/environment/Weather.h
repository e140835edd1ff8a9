#pragma once

#include "graphics/MaterialInstance.h"
#include "math/Vector3.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "world/environment/EnvironmentLighting.h"

#include <cstdint>

// A kind of precipitation (rain, snow): the particles of its box (material, count, fall direction and speed, size,
// the box's edge), whether each is drawn as a streak from its previous position, the two distance fades handed to
// the shader, the seconds it takes to fade in or out, and the lighting it pulls the scene towards at full intensity.
// A WeatherGeometry shows it.
//
// Stored form (file version 5), one serializer block of version 0: material (resource pointer), particle count
// (i32), direction (3 floats), speed, speed variation (floats), streaks (bool), particle size, box size, fade start,
// fade end, second fade start, second fade end, fade time (floats), then the lighting (three colours, fog start,
// end, alpha, sun yaw, pitch). Refused when read: a particle count outside 0 to MaxParticleCount, a box size or a
// fade time that is not above 0 (the fade time divides, the box size wraps the particles).
class Weather : public Object::InPlaceResource<Weather, Object::External>
{
    REFLECTED_TYPE(Weather);

public:
    static constexpr int32_t FileVersion = 5;
    static constexpr int32_t MaxParticleCount = 16384;

    // 100 particles falling straight down at speed 0, squares of edge 0.25 in a box of 30, fades 25-30 and 1-0, a
    // fade time of 1 s, the default lighting, no material.
    Weather();
    ~Weather() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // What a loaded weather must hold (see the stored form).
    bool IsValid() const;

    Object::ExternalPtr<Graphics::MaterialInstance> material;
    int32_t particleCount;
    Math::Vector3 direction;  // normalised when used
    float speed;              // units per second
    float speedVariation;
    bool streaks;
    float particleSize;
    float boxSize;
    float fadeStart;
    float fadeEnd;
    float fadeStart2;
    float fadeEnd2;
    float fadeTime;  // seconds to fade fully in or out
    EnvironmentLighting lighting;
};
