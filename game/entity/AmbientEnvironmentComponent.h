#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace Audio
{
    class SoundEffect;
}

namespace IO
{
    class Serializer;
    class Stream;
}

class ComponentDescription;

// One kind of landscape an AmbientEnvironmentComponent hears: the tile types it covers (bit t for tile type t), the
// entity kind that must stand on such a tile (null: any tile of the types), its warm and cold sounds and the weight
// each of its tiles adds to its score.
struct AmbientLandscape
{
    // The fewest stored bytes: the mask, three absent references and the weight.
    static constexpr uint32_t StoredSize = 4 + 3 + 4;

    uint32_t tileTypes = 0;
    Object::ExternalPtr<ComponentDescription> entityKind;
    Object::ExternalPtr<Audio::SoundEffect> warmSound;
    Object::ExternalPtr<Audio::SoundEffect> coldSound;
    int32_t weight = 1;

    // The mask, the kind, the warm and the cold sound, the weight.
    void Serialize(IO::Serializer& serializer);
};

// The landscapes a sound entity of the map tells apart, and the temperatures (degrees Fahrenheit) at which only the
// cold or only the warm sound is heard. Its entities get an AmbientEnvironmentComponent.
//
// Body: one serializer block of version 0: the landscapes as an i32 count and their records, then the cold and the
// warm temperature. A body without a landscape or with equal temperatures is refused.
class AmbientEnvironmentDescription : public Description
{
    REFLECTED_TYPE(AmbientEnvironmentDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr float DefaultColdTemperature = 32.0f;
    static constexpr float DefaultWarmTemperature = 45.0f;

    // No landscapes, 32 and 45 degrees.
    AmbientEnvironmentDescription();
    ~AmbientEnvironmentDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether a component can use it: a landscape at least, and two different temperatures.
    bool IsSound() const;

    Collection::Array<AmbientLandscape> landscapes;
    float coldTemperature;
    float warmTemperature;
};

// The sound of the land around an invisible entity that the map generator spreads over the map: at each visit of its
// update group it scores the landscapes over its rectangle of tiles and gives the winner's warm sound (slot 0) and
// cold sound (slot 1) to the entity's AmbientEmitterComponent, cross-faded by the environment's temperature.
//
// Stored form: the component's record, then one serializer block of version 0: the position, x, y, width, height.
class AmbientEnvironmentComponent : public Component
{
    REFLECTED_TYPE(AmbientEnvironmentComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t WarmSlot = 0;
    static constexpr int32_t ColdSlot = 1;

    // An empty rectangle at the origin; the word Flags.
    AmbientEnvironmentComponent();
    ~AmbientEnvironmentComponent() override;

    void Persist(IO::Stream& stream) override;
    // UpdateSounds.
    void Tick(const System::Time& elapsed) override;

    // Stores the rectangle; the position becomes the centre of tile (x + width / 2, y + height / 2) at height 0 and
    // moves the entity's emitter there; then UpdateSounds.
    void SetArea(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight);
    // Scores every landscape over the rectangle's tiles on the map: a tile adds the weight of the first landscape
    // whose types hold its type and whose kind is null or that of the entity blocking the tile, else of its
    // occupant. The first highest score wins (landscape 0 when every score is 0); the emitter's slot 0 plays its
    // warm sound at f and slot 1 its cold sound at 1 - f, f the temperature's place between the cold and the warm
    // one, clamped to 0 to 1.
    void UpdateSounds();
    // The landscape the rectangle's tiles choose; -1 without a description that has one.
    int32_t ChooseLandscape() const;

    const Math::Vector3& GetPosition() const { return position; }

    // The component's description when it is an AmbientEnvironmentDescription, else null.
    AmbientEnvironmentDescription* GetEnvironmentDescription() const;

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

private:
    Math::Vector3 position;
};
