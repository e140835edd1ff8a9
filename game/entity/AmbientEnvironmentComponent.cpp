/*
 * Chooses the sounds of a piece of land from the tiles in a rectangle and cross-fades them by
 * temperature. SetArea and Tick both end in UpdateSounds, which asks ChooseLandscape for the best
 * scoring landscape and hands its warm and cold sounds to the AmbientEmitterComponent of the same
 * entity. That component does the playing; this one keeps only the rectangle and its centre. The
 * choice is not stored but worked out again on each update, so changes to tiles, occupants or
 * temperature are picked up by the next one.
 */
#include "entity/AmbientEnvironmentComponent.h"

#include "application/GameLoop.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "world/environment/Environment.h"
#include "world/tilemap/TileMap.h"

#include "audio/SoundEffect.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(AmbientEnvironmentDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AmbientEnvironmentComponent, Component);

namespace
{
    constexpr int32_t AmbientEnvironmentDescriptionBodyVersion = 0;
    constexpr int32_t AmbientEnvironmentBlockVersion = 0;

    // The temperature the sounds are chosen at without a running environment: the cold sound alone.
    float AmbientEnvironmentTemperature(const AmbientEnvironmentDescription& description)
    {
        const GameLoop* game = GameLoop::Get();
        // Returning the cold temperature makes the fraction in UpdateSounds exactly 0, so the warm
        // volume is 0 and the cold one 1.
        return game != nullptr && game->environment != nullptr ? game->environment->GetTemperature()
                                                               : description.coldTemperature;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

void AmbientLandscape::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(tileTypes);
    entityKind.Serialize(serializer);
    warmSound.Serialize(serializer);
    coldSound.Serialize(serializer);
    serializer.Serialize(weight);
}

AmbientEnvironmentDescription::AmbientEnvironmentDescription()
    : coldTemperature(DefaultColdTemperature), warmTemperature(DefaultWarmTemperature)
{
}

AmbientEnvironmentDescription::~AmbientEnvironmentDescription() {}

bool AmbientEnvironmentDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, AmbientEnvironmentDescriptionBodyVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // Landscapes held before the read must not mix with those of the body.
    if (reading)
        landscapes.Clear();
    // The temperatures divide the cross-fade; a body without a landscape has nothing to play.
    if (!reading && !IsSound())
        serializer.SetFailed();
    serializer.Serialize(landscapes);
    serializer.Serialize(coldTemperature);
    serializer.Serialize(warmTemperature);
    // On reading, the values can be judged only once all of them are in, whereas on writing they
    // are known beforehand.
    if (reading && !serializer.HasFailed() && !IsSound())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* AmbientEnvironmentDescription::Reconstruct()
{
    this->~AmbientEnvironmentDescription();
    return new (this) AmbientEnvironmentDescription();
}

void AmbientEnvironmentDescription::Destruct()
{
    this->~AmbientEnvironmentDescription();
}

Object::External* AmbientEnvironmentDescription::Construct()
{
    return new (this) AmbientEnvironmentDescription();
}

uint32_t AmbientEnvironmentDescription::GetComponentType() const
{
    return AmbientEnvironmentComponent::TypeId();
}

bool AmbientEnvironmentDescription::IsSound() const
{
    // Only equality is refused, since it would make the divisor in UpdateSounds 0. A warm
    // temperature below the cold one still works, because numerator and divisor change sign
    // together.
    return landscapes.GetCount() > 0 && coldTemperature != warmTemperature;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

AmbientEnvironmentComponent::AmbientEnvironmentComponent()
    : x(0), y(0), width(0), height(0), position(0.0f, 0.0f, 0.0f)
{
    ChangeFlags(Flags, 0);
}

AmbientEnvironmentComponent::~AmbientEnvironmentComponent() {}

AmbientEnvironmentDescription* AmbientEnvironmentComponent::GetEnvironmentDescription() const
{
    return Object::ExternalPtr<AmbientEnvironmentDescription>::Cast(description);
}

void AmbientEnvironmentComponent::Tick(const System::Time& elapsed)
{
    // The elapsed time plays no part: the result depends only on the present tiles and
    // temperature.
    UpdateSounds();
}

void AmbientEnvironmentComponent::SetArea(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight)
{
    x = areaX;
    y = areaY;
    width = areaWidth;
    height = areaHeight;
    const TileMap* map = RunningGame::GetTileMap();
    // Moves the origin to the middle of the map and aims at tile centres. On a map of size 64 half
    // is 31.5, so x 10 with width 5 gives tile 12 and the coordinate -19.5.
    const float half = static_cast<float>(map != nullptr ? map->GetSize() / 2 : 0) - 0.5f;
    position = Math::Vector3(static_cast<float>(x + width / 2) - half, static_cast<float>(y + height / 2) - half, 0.0f);
    // The emitter moves before UpdateSounds, so a slot that restarts with another sound there
    // joins its effect at the new place.
    if (AmbientEmitterComponent* emitter = entity != nullptr ? entity->GetComponent<AmbientEmitterComponent>() : nullptr)
        emitter->SetPosition(position);
    UpdateSounds();
}

int32_t AmbientEnvironmentComponent::ChooseLandscape() const
{
    const AmbientEnvironmentDescription* source = GetEnvironmentDescription();
    if (source == nullptr || source->landscapes.GetCount() == 0)
        return -1;
    const Collection::Array<AmbientLandscape>& landscapes = source->landscapes;
    // 64-bit sums, since weights add up over many tiles: two tiles of weight 2,000,000,000 already
    // pass the 32-bit limit.
    Collection::Array<int64_t> scores;
    scores.SetCount(landscapes.GetCount());
    for (int32_t k = 0; k < scores.GetCount(); ++k)
        scores[k] = 0;

    // Only the part of the rectangle on the map is looked at.
    const TileMap* map = RunningGame::GetTileMap();
    // Without a map the size is 0, which leaves the row loop empty, so the map pointer is never
    // used when null.
    const int32_t size = map != nullptr ? map->GetSize() : 0;
    const int32_t left = x < 0 ? 0 : x;
    const int32_t bottom = y < 0 ? 0 : y;
    // Added in 64 bits so that a large width cannot overflow before the cut to the map. With size
    // 64, x -3 and width 10 the end is 7, and columns 0 to 6 are visited.
    const int64_t rightEnd = static_cast<int64_t>(x) + width;
    const int64_t topEnd = static_cast<int64_t>(y) + height;
    const int32_t right = static_cast<int32_t>(rightEnd < size ? rightEnd : size);
    const int32_t top = static_cast<int32_t>(topEnd < size ? topEnd : size);
    for (int32_t row = bottom; row < top; ++row)
    {
        for (int32_t column = left; column < right; ++column)
        {
            // Tiles are numbered row by row: column 3 of row 2 on a map of size 64 is tile 131.
            const int32_t tile = column + size * row;
            const uint32_t type = TileMap::TypeBit(map->GetTileType(tile));
            const ComponentEntity* standing = map->GetEntityAt(tile);
            const ComponentDescription* kind = standing != nullptr ? standing->componentDescription.Get() : nullptr;
            for (int32_t k = 0; k < landscapes.GetCount(); ++k)
            {
                const AmbientLandscape& landscape = landscapes[k];
                if ((landscape.tileTypes & type) == 0)
                    continue;
                // A landscape that names a kind passes over empty tiles and other kinds, leaving
                // the tile to the landscapes after it.
                if (!landscape.entityKind.IsNull() && (kind == nullptr || landscape.entityKind.Get() != kind))
                    continue;
                scores[k] += landscape.weight;
                // A tile counts for one landscape only, so their order matters: an entry with a
                // kind must stand before a general one of the same tile types, or the general one
                // takes all its tiles.
                break;
            }
        }
    }
    int32_t best = 0;
    for (int32_t k = 1; k < scores.GetCount(); ++k)
    {
        // The strict comparison keeps the earlier landscape on a tie: scores 5, 7, 7 choose 1, and
        // all zeros choose 0.
        if (scores[k] > scores[best])
            best = k;
    }
    return best;
}

void AmbientEnvironmentComponent::UpdateSounds()
{
    const AmbientEnvironmentDescription* source = GetEnvironmentDescription();
    AmbientEmitterComponent* emitter = entity != nullptr ? entity->GetComponent<AmbientEmitterComponent>() : nullptr;
    const int32_t chosen = ChooseLandscape();
    if (source == nullptr || emitter == nullptr || chosen < 0 || !source->IsSound())
        return;
    const AmbientLandscape& landscape = source->landscapes[chosen];
    // With the default 32 and 45 degrees, a temperature of 41.75 gives 9.75 / 13 = 0.75, so the
    // warm sound plays at 0.75 and the cold one at 0.25.
    float f = (AmbientEnvironmentTemperature(*source) - source->coldTemperature) /
              (source->warmTemperature - source->coldTemperature);
    // Beyond either end one sound is heard alone: 20 degrees gives a negative fraction, cut to 0,
    // and 60 degrees gives 28 / 13, cut to 1.
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    // Safe to repeat on every visit, because SetSound only adjusts the volume while the sound is
    // unchanged and restarts the slot only when another landscape wins.
    emitter->SetSound(WarmSlot, landscape.warmSound, f);
    emitter->SetSound(ColdSlot, landscape.coldSound, 1.0f - f);
}

void AmbientEnvironmentComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, AmbientEnvironmentBlockVersion);
    // The emitter component stores its own position, so reading this one back does not move it.
    // The sounds are chosen again at the next UpdateSounds.
    serializer.Serialize(position);
    serializer.Serialize(x);
    serializer.Serialize(y);
    serializer.Serialize(width);
    serializer.Serialize(height);
}
