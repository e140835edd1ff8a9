#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "system/Time.h"
#include "world/pathing/PathFollower.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentEntity;
class TornadoDescription;

// A tornado from its start to its end. Made by the environment from its tornado template, it picks a random track
// across the map and logs the event; every step it moves along the track at its description's speed, wrecks what
// lies under and around it at intervals, and takes its funnel (particle emitter 0, with any further effects of its
// kind) and its sound (ambient slot 0, as loud as the funnel is opaque) along. At the track's end the funnel fades out; once it has left the scene the
// entity removes itself.
//
// Stored form: the component's record, then one serializer block of version 0: the track (its current target, i32
// current index, i32 waypoint count and the waypoints), the damage timer, the position. More than TrackPoints
// waypoints, an index off the track or a position that is not finite fails the block.
class TornadoComponent : public Component
{
    REFLECTED_TYPE(TornadoComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagUpdate;
    static constexpr int32_t BlockVersion = 0;
    // The track: its first and last point and the midpoints between them.
    static constexpr int32_t TrackPoints = 129;
    static constexpr int32_t LastTrackPoint = TrackPoints - 1;
    // Starts and ends drawn before one is taken whatever its length.
    static constexpr int32_t TrackCandidates = 100;
    static constexpr float LookAheadRadius = 10.0f;
    static constexpr float ArrivalRadius = 3.0f;
    // The largest sideways shift of a midpoint, as a share of its segment's length.
    static constexpr float Displacement = 0.25f;
    // The damage point's direction is drawn within this many degrees either side of +y.
    static constexpr float ScatterDegrees = 180.0f;
    // The emitter that is the funnel and the ambient slot that is its sound.
    static constexpr int32_t FunnelEmitter = 0;
    static constexpr int32_t WindSlot = 0;

    // No track (index -1), at the origin, the timer at 0; the word Flags.
    TornadoComponent();
    ~TornadoComponent() override;

    void Persist(IO::Stream& stream) override;
    // Builds the track and logs the tornado.
    void Initialize() override;
    // Ends the entity once its funnel is gone; otherwise follows the track (a damage step while it lasts, the funnel
    // fading at its end), moves on the ground and takes funnel and sound along.
    void Update(const System::Time& step) override;

    // The timer runs down by the step; when spent (keeping its remainder) the tornado hits the natural resource
    // under a scattered point, the characters within its reach of that point and the occupants of the tiles around
    // its own tile.
    void DamageStep(const System::Time& step);
    // What a hit does, the first rule that applies: a growing plant that is not animating loses its resource and is
    // marked for removal; a building (build and fire components) not yet damaged becomes a ruin; an animal is
    // destroyed; a citizen dies. Removed entities and others are passed over.
    static void Hit(ComponentEntity* target);

    // The component's description when it is a TornadoDescription, else null.
    TornadoDescription* GetTornadoDescription() const;
    const PathFollower& GetTrack() const { return track; }
    const Math::Vector3& GetPosition() const { return position; }
    System::Time GetDamageTimer() const { return damageTimer; }

private:
    // The start and end tiles, then the midpoints, each displaced to the left of its segment.
    void BuildTrack();
    // Fills the midpoints of the index range (first, last) of the points, recursing on both halves.
    void Subdivide(Math::Vector3* points, int32_t first, int32_t last);
    void LogEvent() const;

    System::Time damageTimer;
    PathFollower track;
    Math::Vector3 position;
};

// A kind of tornado: how fast it moves, how long its track is at least, and how often, how far and how wide it
// wrecks.
//
// Body: one serializer block of version 0: float speed, i32 minTrackLength, i32 damageRadius, the damage interval,
// i32 damageScatter. A speed that is not positive and finite, or a negative track length, radius, scatter or
// interval is refused.
class TornadoDescription : public Description
{
    REFLECTED_TYPE(TornadoDescription);

public:
    static constexpr int32_t FileVersion = 1;

    // Speed 1, track length 10, radius 1, scatter 2, a damage step every step.
    TornadoDescription();
    ~TornadoDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // What a stored tornado must hold (see the body).
    bool IsValid() const;

    float speed;             // tiles a second
    int32_t minTrackLength;  // tiles between the start and the end tile
    System::Time damageInterval;
    int32_t damageRadius;    // tiles
    int32_t damageScatter;   // tiles
};
