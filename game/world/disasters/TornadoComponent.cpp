/*
 * Sends a tornado across the map along a random bent path and wrecks what it passes. Initialize
 * lays the track and logs the event; after that Update moves position towards the track's current
 * target, strikes at intervals through DamageStep and carries the particle effects and wind sound
 * along. When the track ends the funnel is stopped, and once its particles are no longer shown the
 * entity destroys itself. Hit decides by a target's components what a strike does to it. Track,
 * position and damage timer are stored, so a loaded tornado can go on from where it was.
 */
#include "world/disasters/TornadoComponent.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/DestroyComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "world/animals/AnimalComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "graphics/ParticleInstance.h"
#include "io/Serializer.h"
#include "math/Transform.h"
#include "math/Trigonometry.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TornadoComponent, Component);
REFLECTED_TYPE_DEFINE(TornadoDescription, Description);

namespace
{
    constexpr int32_t TornadoDescriptionBodyVersion = 0;

    float TornadoX(const Math::Vector3& v) { return v.AsFloat3()[0]; }
    float TornadoY(const Math::Vector3& v) { return v.AsFloat3()[1]; }
    float TornadoZ(const Math::Vector3& v) { return v.AsFloat3()[2]; }

    // One infinite or undefined coordinate is enough to refuse a vector, since Update would carry
    // it on into every later position.
    bool TornadoFinite(const Math::Vector3& v)
    {
        return std::isfinite(TornadoX(v)) && std::isfinite(TornadoY(v)) && std::isfinite(TornadoZ(v));
    }

    // Sine and cosine of an angle in degrees, the same bits on every processor.
    float TornadoSin(float degrees)
    {
        return static_cast<float>(Math::Trigonometry::Sin(degrees * Math::Trigonometry::RadiansPerDegree));
    }

    float TornadoCos(float degrees)
    {
        return static_cast<float>(Math::Trigonometry::Cos(degrees * Math::Trigonometry::RadiansPerDegree));
    }
}

TornadoComponent::TornadoComponent() : damageTimer(), track(), position()
{
    ChangeFlags(Flags, ~Flags);
}

TornadoComponent::~TornadoComponent() {}

TornadoDescription* TornadoComponent::GetTornadoDescription() const
{
    return Object::ExternalPtr<TornadoDescription>::Cast(description);
}

// The order of the calls is the stored layout: track, damage timer, position.
void TornadoComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    track.Persist(serializer);
    serializer.Serialize(damageTimer);
    serializer.Serialize(position);
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
        return;
    // A readable block can still hold an unusable track. Track and position are then emptied
    // before the block is failed, so no bad coordinate stays in the component.
    if (track.GetWaypointCount() > TrackPoints || !TornadoFinite(position) || !TornadoFinite(track.GetTarget()))
    {
        track = PathFollower();
        position = Math::Vector3();
        serializer.SetFailed();
    }
}

void TornadoComponent::Initialize()
{
    BuildTrack();
    LogEvent();
}

void TornadoComponent::BuildTrack()
{
    const TornadoDescription* tornado = GetTornadoDescription();
    const TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    if (tornado == nullptr || map == nullptr || map->GetSize() <= 0 || random == nullptr)
        return;
    const uint32_t s = static_cast<uint32_t>(map->GetSize());
    // Squared lengths are compared in 64 bits, which needs no root and keeps large values from
    // overflowing. With a minimum of 10, a track from tile (3, 4) to (9, 12) gives 36 + 64 = 100
    // and is just long enough.
    const int64_t minimum = static_cast<int64_t>(tornado->minTrackLength) * tornado->minTrackLength;
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t ex = 0;
    int32_t ey = 0;
    // The last pass takes its pair whatever the length, so the search ends even on a map too small
    // for the minimum. The track can therefore be shorter than minTrackLength.
    for (int32_t candidate = 0; candidate <= TrackCandidates; ++candidate)
    {
        // Four separate statements fix the order of the draws, so the same random state gives the
        // same track.
        sx = static_cast<int32_t>(random->Rand(s));
        sy = static_cast<int32_t>(random->Rand(s));
        ex = static_cast<int32_t>(random->Rand(s));
        ey = static_cast<int32_t>(random->Rand(s));
        const int64_t dx = ex - sx;
        const int64_t dy = ey - sy;
        if (candidate == TrackCandidates || dx * dx + dy * dy >= minimum)
            break;
    }

    Math::Vector3 points[TrackPoints];
    const int32_t size = map->GetSize();
    points[0] = map->GetTileGroundPosition(sx + size * sy, false, nullptr);
    points[LastTrackPoint] = map->GetTileGroundPosition(ex + size * ey, false, nullptr);
    // The start keeps its ground height here, before the track's own points are flattened to
    // height 0. Update compares flat positions with them, so hills do not count in the distances.
    position = points[0];
    points[0].AsFloat3()[2] = 0.0f;
    points[LastTrackPoint].AsFloat3()[2] = 0.0f;
    Subdivide(points, 0, LastTrackPoint);

    // Starting from a fresh follower drops waypoints of an earlier track instead of adding to
    // them.
    track = PathFollower();
    for (const Math::Vector3& point : points)
        track.AddWaypoint(point);
}

// Fills the points strictly between first and last, whose own values must be set already. The two
// must lie at least 2 apart, or middle would equal first and overwrite it. Over 0 to 4 it sets 2,
// then 1, then 3. The random source is used unchecked because BuildTrack has tested it.
void TornadoComponent::Subdivide(Math::Vector3* points, int32_t first, int32_t last)
{
    System::Random& random = *RunningGame::GetRandom();
    const int32_t middle = (first + last) / 2;
    const float ax = TornadoX(points[first]);
    const float ay = TornadoY(points[first]);
    const float bx = TornadoX(points[last]);
    const float by = TornadoY(points[last]);
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The number is drawn even for ends that coincide, so the count of draws does not depend on
    // the points.
    const float shift = random.RandFloat();
    float mx = (ax + bx) * 0.5f;
    float my = (ay + by) * 0.5f;
    // Ends that coincide have no left side: the midpoint stays between them.
    if (length > 0.0f)
    {
        // The vector (-dy, dx) stands at a right angle to the segment. From (0, 0) to (8, 0) the
        // midpoint (4, 0) moves to (4, 8 x Displacement x shift). The offset scales with the
        // segment's length, so the shorter inner pieces bend less.
        mx += -dy / length * length * Displacement * shift;
        my += dx / length * length * Displacement * shift;
    }
    points[middle] = Math::Vector3(mx, my, 0.0f);
    if (middle - first > 1)
        Subdivide(points, first, middle);
    if (last - middle > 1)
        Subdivide(points, middle, last);
}

// Called from Initialize and not from Update, so the moving tornado adds no further entries. The
// entry carries NoTile, as it belongs to no single place.
void TornadoComponent::LogEvent() const
{
    GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->eventLog == nullptr)
        return;
    EventLog::Entry entry;
    entry.colour = EventLog::ColourAlarm;
    entry.text = game->eventLog->FormatText(EventLog::EventTornado);
    entry.type = EventLog::EventTornado;
    entry.kind = EventLog::KindAlarm;
    entry.tile = EventLog::NoTile;
    entry.category = EventLog::GetCategory(EventLog::EventTornado);
    entry.resultWindow = EventLog::NoWindow;
    game->eventLog->AddEntry(entry);
    EventLog::ApplyAutoSlow(EventLog::EventTornado);
}

void TornadoComponent::Update(const System::Time& step)
{
    if (entity == nullptr)
        return;
    ParticleComponent* particles = entity->GetComponent<ParticleComponent>();
    // This is the normal end as well as the guard for an entity without particles. Nothing of the
    // entity may be touched after DestroyEntity, hence the return.
    if (particles == nullptr || !particles->IsShown())
    {
        if (entity->manager != nullptr)
            entity->manager->DestroyEntity(entity);
        return;
    }

    const Math::Vector3 ground(TornadoX(position), TornadoY(position), 0.0f);
    // Advance must run before GetTarget is read, because it may move on to the next waypoint. Its
    // result tells whether there is track left.
    const bool travelling = track.Advance(ground, LookAheadRadius, ArrivalRadius);
    const float dx = TornadoX(track.GetTarget()) - TornadoX(position);
    const float dy = TornadoY(track.GetTarget()) - TornadoY(position);
    const float distance = std::sqrt(dx * dx + dy * dy);

    // Damage is dealt from the position before this step's move. After arrival the funnel is told
    // to stop instead, and Update keeps running until the particles have gone.
    if (travelling)
        DamageStep(step);
    else
        particles->StopEmitter(FunnelEmitter);

    const TornadoDescription* tornado = GetTornadoDescription();
    const float speed = tornado != nullptr ? tornado->speed : 0.0f;
    // Without a description the speed is 0 and the tornado stands still.
    const float travel = step.AsSeconds() * speed;
    float x = TornadoX(position);
    float y = TornadoY(position);
    // At the target there is no direction: the tornado stays.
    if (distance > 0.0f)
    {
        // Dividing by the distance leaves a direction of length 1. With the target 3 and 4 units
        // away the distance is 5, and a travel of 1 adds 0.6 and 0.8.
        x += dx / distance * travel;
        y += dy / distance * travel;
    }
    const Terrain* terrain = RunningGame::GetTerrain();
    // The height is looked up at the new place, so the tornado follows the ground. Without a
    // terrain the old height is kept.
    const float z = terrain != nullptr ? terrain->GetHeight(Math::Vector3(x, y, 0.0f)) : TornadoZ(position);
    position = Math::Vector3(x, y, z);

    // The funnel, and the kind's further effects (the dust at its foot), stand where the tornado is.
    const Math::Transform placed(Math::Quaternion(), position);
    for (int32_t i = 0; i < particles->GetEmitterCount(); ++i)
    {
        // An emitter may have no running instance, so each one is tested.
        if (Graphics::ParticleInstance* effect = particles->GetEmitterState(i).instance)
            effect->SetTransform(placed);
    }
    if (AmbientEmitterComponent* wind = entity->GetComponent<AmbientEmitterComponent>())
    {
        wind->SetPosition(position);
        const Graphics::ParticleInstance* funnel = particles->GetEmitterState(FunnelEmitter).instance;
        // Tying the volume to the funnel's opacity lets the wind fade together with the funnel.
        // With no funnel instance the volume stays as last set.
        if (funnel != nullptr)
            wind->SetVolume(WindSlot, funnel->GetOpacity());
    }
}

// Makes at most one strike per call. The scattered point decides which single plant and which
// characters are hit, while the square of tiles lies around the tornado itself.
void TornadoComponent::DamageStep(const System::Time& step)
{
    damageTimer -= step;
    if (damageTimer > System::Time())
        return;
    const TornadoDescription* tornado = GetTornadoDescription();
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    if (tornado == nullptr || map == nullptr || map->GetSize() <= 0 || random == nullptr)
        return;
    // The overshoot is kept, so strikes hold their average pace: an interval of 100 ticks with the
    // timer at -30 gives 70. An interval of 0 strikes at each step while the tornado travels.
    damageTimer = System::Time(tornado->damageInterval.AsTicks() + damageTimer.AsTicks());

    const float angle = random->RandFloatTol() * ScatterDegrees;
    // With the default scatter of 2, a draw of 0.5 puts the point 1 unit from the tornado. An
    // angle of 0 points along y, since the sine goes to x.
    const float reach = static_cast<float>(tornado->damageScatter) * random->RandFloat();
    const Math::Vector3 point(TornadoX(position) + TornadoSin(angle) * reach,
                              TornadoY(position) + TornadoCos(angle) * reach, TornadoZ(position));

    ComponentEntity* underPoint = map->GetOccupant(map->GetTileIndex(point));
    // Other occupants under the point are passed over here; they are hit only if the square below
    // reaches them.
    if (underPoint != nullptr && underPoint->GetComponent<NaturalResourceComponent>() != nullptr)
        Hit(underPoint);

    if (const SpatialIndex* characters = RunningGame::GetSpatialIndex())
    {
        const float radius = static_cast<float>(tornado->damageRadius);
        Collection::Array<CharacterComponent*> found;
        // The characters are gathered into an array first, so Hit can destroy entities without
        // disturbing the search.
        characters->FindInRange(point, Math::Vector3(radius, radius, radius), 0, found);
        for (int32_t i = 0; i < found.GetCount(); ++i)
            Hit(found[i]->entity);
    }

    const int32_t centre = map->GetTileIndex(position);
    const int32_t cx = map->GetTileX(centre);
    const int32_t cy = map->GetTileY(centre);
    // Only the square's part on the map is walked, so a wide reach costs no more than the map.
    const int64_t r = tornado->damageRadius;
    const int32_t last = map->GetSize() - 1;
    const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(cx - r, 0));
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(cx + r, last));
    const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(cy - r, 0));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(cy + r, last));
    for (int32_t ty = y0; ty <= y1; ++ty)
    {
        // An occupant of several tiles can be handed over once per tile, and empty tiles may give
        // null, so Hit must bear both.
        for (int32_t tx = x0; tx <= x1; ++tx)
            Hit(map->GetOccupant(tx + map->GetSize() * ty));
    }
}

// The cases are tried in order and the first that fits ends the call, even when it then does
// nothing. A target that fits none of them is left as it is.
void TornadoComponent::Hit(ComponentEntity* target)
{
    if (target == nullptr || target->IsRemoved())
        return;
    NaturalResourceComponent* resource = target->GetComponent<NaturalResourceComponent>();
    // Both components are needed: a natural resource that does not grow falls through to the cases
    // below. A plant whose mesh is animating is left alone, and the amount is emptied before the
    // removal is marked.
    if (resource != nullptr && target->GetComponent<GrowthComponent>() != nullptr)
    {
        const ModelComponent* model = target->GetComponent<ModelComponent>();
        if (model == nullptr || !model->meshInstance.IsAnimating())
        {
            resource->amount = 0.0f;
            resource->MarkForRemoval();
        }
        return;
    }
    if (target->GetComponent<BuildComponent>() != nullptr && target->GetComponent<FireComponent>() != nullptr)
    {
        DestroyComponent* destroy = target->GetComponent<DestroyComponent>();
        // Damage of no length followed at once by SetRuined skips the gradual damage a fire
        // causes. IsDamaged stops a building from being struck again, and a refusal by BeginDamage
        // leaves it standing.
        if (destroy != nullptr && !destroy->IsDamaged() && destroy->BeginDamage(System::Time()))
            destroy->SetRuined();
        return;
    }
    if (target->GetComponent<AnimalComponent>() != nullptr)
    {
        if (target->manager != nullptr)
            target->manager->DestroyEntity(target);
        return;
    }
    if (CitizenComponent* citizen = target->GetComponent<CitizenComponent>())
        citizen->Die(CitizenComponent::DeathTornado, System::String());
}

TornadoDescription::TornadoDescription()
    : speed(1.0f), minTrackLength(10), damageInterval(), damageRadius(1), damageScatter(2)
{
}

TornadoDescription::~TornadoDescription() {}

bool TornadoDescription::IsValid() const
{
    // The speed must be above 0, or the tornado would never reach its target and so never end.
    // Zero is allowed for the lengths and the interval.
    return std::isfinite(speed) && speed > 0.0f && minTrackLength >= 0 && damageRadius >= 0 && damageScatter >= 0 &&
           damageInterval >= System::Time();
}

bool TornadoDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TornadoDescriptionBodyVersion);
    // The radius is stored before the interval, unlike the order in the constructor; this sequence
    // is the file layout.
    serializer.Serialize(speed);
    serializer.Serialize(minTrackLength);
    serializer.Serialize(damageRadius);
    serializer.Serialize(damageInterval);
    serializer.Serialize(damageScatter);
    // Only a successful read is checked, so the failure of a short or broken stream is reported as
    // it is.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* TornadoDescription::Reconstruct()
{
    // The same storage is reused, so pointers to the description keep their address while its
    // values go back to the defaults.
    this->~TornadoDescription();
    return new (this) TornadoDescription();
}

void TornadoDescription::Destruct() { this->~TornadoDescription(); }

Object::External* TornadoDescription::Construct() { return new (this) TornadoDescription(); }

uint32_t TornadoDescription::GetComponentType() const { return TornadoComponent::TypeId(); }
