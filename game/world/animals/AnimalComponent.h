#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "world/animals/AnimalArea.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class AnimalDescription;
class CharacterComponent;
class ComponentDescription;
class ModelComponent;

// An animal, wild or kept: it ages (one unit of age a year of 3,600 s), grows to full size by its adult age, dies of
// age, times a breeding female's births, and every few seconds decides whether to stand and play one of its idle
// animations or walk (through its character) to a random grass tile of its roaming rectangle. A free-roaming animal
// roams a square around its home tile and moves its home to free grass when the home becomes unfit; a kept animal
// roams its pasture.
//
// Stored form: the component's record, then one serializer block of version 1: the action timer, i32 homeTile, f32
// age, f32 lifespan, bool female, the breeding timer, i16 roamX, roamY, roamWidth, roamHeight. A block of version 0
// carries one more persisted-object reference at its end, read and let go. A home tile or roaming rectangle off the
// running game's map, or an age or lifespan that is not finite, fails the block.
class AnimalComponent : public Component
{
    REFLECTED_TYPE(AnimalComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagCarried | FlagTick | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 1;
    // The animal's own state bits.
    static constexpr uint32_t HeldFlag = 0x100000;          // claimed by a hunter: no wandering
    static constexpr uint32_t ReadyToGiveBirthFlag = 0x200000;
    static constexpr uint32_t FreeRoamingFlag = 0x400000;   // roams around homeTile
    static constexpr uint32_t MayBreedFlag = 0x800000;
    // Game seconds in a year, and the age a second adds (one unit of age a year).
    static constexpr float YearSeconds = 3600.0f;
    static constexpr float AgePerSecond = 0.00027777778f;
    // An animal below its adult age is drawn at MinScale + age / adultAge x (1 - MinScale).
    static constexpr float MinScale = 0.33f;
    static constexpr float ScaleGrowth = 0.67f;
    // The tile type an animal walks to and keeps its home on.
    static constexpr int32_t GrassType = 2;
    // The animation an animal walks with; the one it idles with while held (and stands in when a walk ends); the idle
    // animations it chooses among (1 to IdleAnimations).
    static constexpr int32_t WalkAnimation = 0;
    static constexpr int32_t HeldAnimation = 1;
    static constexpr int32_t IdleAnimations = 3;
    // Walking: tries for a target, failed tries after which the home moves, the jitter of a target inside its tile
    // and the tiles an animal's walk may pass (types 0-4 and 7-11).
    static constexpr int32_t WalkTries = 100;
    static constexpr int32_t TriesBeforeHomeMoves = 10;
    static constexpr float TargetJitter = 0.4f;
    static constexpr uint32_t WalkMask = 0xF9F;
    // The rings searched for a new home: squares of these edges around the old one.
    static constexpr int32_t FirstHomeRing = 5;
    static constexpr int32_t LastHomeRing = 31;
    static constexpr int32_t NoTile = -1;

    // No home, timers, age and lifespan 0, male, an empty rectangle; the word Flags.
    AnimalComponent();
    ~AnimalComponent() override;

    void Persist(IO::Stream& stream) override;
    // The lifespan: the description's, varied by the game's generator; the siblings found.
    void Initialize() override;
    // A free-roaming animal takes the tile it stands on as its home, and its roaming square; then Tick(0).
    void AddToWorld() override;
    // Age, breeding, scale, then (while the character is idle and the timer has run out) the next decision.
    void Tick(const System::Time& elapsed) override;
    // The siblings found again; the scale; a kept animal read without a roaming rectangle takes its pasture's
    // footprint (one read with a rectangle keeps it).
    void AfterLoad() override;

    // Puts the animal at the position with the yaw (degrees): a female on a model set of several meshes shows mesh 1
    // of it; the timer 0, free roaming, the scale of its age.
    void Place(const Math::Vector3& position, float yaw, bool female);
    // A hunter claims the animal: held; its character's queued actions are abandoned and it decides again at once.
    void Halt();
    // Free roaming around the tile it stands on, with its roaming square; then Tick(0).
    void SetHome();
    // The model's scale for the age: min(1, age / adultAge x 0.67 + 0.33).
    void UpdateScale();
    // Whether the tile the animal stands on lies in its roaming rectangle.
    bool IsInsideRoamingRect() const;
    void SetRoamingRect(const TileRect& rect);
    TileRect GetRoamingRect() const;
    // The tile the animal stands on; NoTile without a model or a map.
    int32_t GetTile() const;
    Math::Vector3 GetPosition() const;

    const AnimalDescription* GetAnimalDescription() const;
    bool IsHeld() const { return (GetFlags() & HeldFlag) != 0; }
    bool IsFreeRoaming() const { return (GetFlags() & FreeRoamingFlag) != 0; }

    int32_t homeTile;
    System::Time actionTimer;  // until the next decision
    int16_t roamX;
    int16_t roamY;
    int16_t roamWidth;
    int16_t roamHeight;
    bool female;
    float age;       // years
    float lifespan;  // years
    System::Time breedTimer;
    ModelComponent* model;
    CharacterComponent* character;

private:
    void FindSiblings();
    // The roaming square of the description's edge around the home tile.
    void RoamAroundHome();
    // The home moves to the first free grass tile of the rings around it (none found: it stays); the roaming square
    // follows.
    void MoveHome();
    // Whether the tile is grass without a blocking entity.
    static bool IsFreeGrass(int32_t tile);
    // The next decision: idle or walk.
    void Decide();
    // Plays the animation as an idle spell and maybe turns to a random direction.
    void Idle(int32_t animation);
    // The timer 0; the character's queued actions abandoned for a walk to the point (MoveTo on the default path
    // profile, passing WalkMask).
    void WalkTo(const Math::Vector3& point);
};

// The values of an animal kind: the edge of its roaming square, the pasture area it needs, its lifespan, adult age
// and breeding interval (years), whether it turns when it idles, how long an idle spell lasts, and what a killed
// animal leaves. Its entities get an AnimalComponent.
//
// Body: one serializer block of version 0: the drops as an i32 count and a resource reference each; i32 roamSize,
// pastureArea; f32 lifespan, lifespanVariation, adultAge, breedInterval, unusedValue; bool turnsWhenIdle. A roaming
// square or adult age not above 0 is refused.
class AnimalDescription : public Description
{
    REFLECTED_TYPE(AnimalDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t DefaultRoamSize = 5;
    static constexpr int32_t DefaultPastureArea = 4;
    static constexpr float DefaultIdleTime = 4.0f;

    AnimalDescription();
    ~AnimalDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether the values can be run: roamSize and adultAge above 0.
    bool IsValid() const;

    int32_t roamSize;
    int32_t pastureArea;
    float lifespan;
    float lifespanVariation;
    float adultAge;
    float breedInterval;
    float unusedValue;
    bool turnsWhenIdle;
    float idleTime;  // seconds; not stored
    Collection::Array<Object::ExternalPtr<ComponentDescription>> drops;
};
