/*
 * Runs the life of a fire in a building, from catching alight to ruin. Tick drives it: an idle
 * building gathers time for its ignition roll, a burning one counts down its burn time and spread
 * timer. Ignite starts the damage, flames, work, sound and coverage, and PutOut undoes them; the
 * two must stay paired, because the tile map's coverage is a running sum shared by all fires.
 * Spread reaches other buildings through the tile map and calls their Ignite, while fire-fighting
 * steps arrive through OnMessage and shorten burnRemaining. A nonzero burnRemaining is the sole
 * mark of a burning building.
 */
#include "world/disasters/FireComponent.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "economy/DestroyComponent.h"
#include "economy/FireWork.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "world/environment/Environment.h"
#include "world/tilemap/TileMap.h"

#include "io/Serializer.h"
#include "system/Random.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FireComponent, Component);
REFLECTED_TYPE_DEFINE(FireDescription, Description);

namespace
{
    constexpr int32_t FireDescriptionBodyVersion = 0;
    // A burning building's damage lasts half its burn time.
    constexpr float DamageShare = 0.5f;
}

FireComponent::FireComponent() : fightCount(0), burnRemaining(), spreadTimer(), ignitionClock()
{
    ChangeFlags(Flags, ~Flags);
}

FireComponent::~FireComponent() {}

// The type is tested before the cast, so a component with a missing or foreign description gives
// null, and callers treat that as a building that cannot burn.
FireDescription* FireComponent::GetFireDescription() const
{
    return description != nullptr && description->IsA(FireDescription::TypeId())
               ? static_cast<FireDescription*>(description)
               : nullptr;
}

void FireComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(burnRemaining);
    serializer.Serialize(spreadTimer);
    serializer.Serialize(fightCount);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // The clock is not part of the stored block, so chance gathered before the save is dropped.
    ignitionClock = System::Time();
    // IsBurning compares with zero for inequality, so a negative time would count as a fire. The
    // fields are cleared before the block is failed, which leaves the component not burning.
    if (burnRemaining < System::Time() || fightCount < 0)
    {
        burnRemaining = System::Time();
        spreadTimer = System::Time();
        fightCount = 0;
        serializer.SetFailed();
    }
}

void FireComponent::Tick(const System::Time& elapsed)
{
    if (IsBurning())
    {
        burnRemaining -= elapsed;
        spreadTimer -= elapsed;
        // Spreading comes before the end test and needs burn time left, so a fire that runs out in
        // this tick makes no last attempt.
        if (burnRemaining > System::Time() && spreadTimer <= System::Time())
            Spread();
        // The time may now be exactly zero, which IsBurning reads as no fire, so the coverage is
        // known to be owed here and true is passed outright.
        if (burnRemaining <= System::Time())
            PutOut(true);
        return;
    }

    GameLoop* game = GameLoop::Get();
    const FireDescription* fire = GetFireDescription();
    if (game == nullptr || fire == nullptr || game->random == nullptr ||
        (game->ruleFlags & GameLoop::RuleNoFire) != 0)
        return;
    // Time counts towards ignition only past the checks above: ticks spent burning or under
    // RuleNoFire add nothing to the clock.
    ignitionClock += elapsed;
    if (RollEventChance(ignitionClock, fire->ignitionChance, *game->random))
        Ignite();
}

void FireComponent::OnMessage(int32_t message, ComponentEntity*, int32_t, int32_t)
{
    const FireDescription* fire = GetFireDescription();
    // The burning test also protects the coverage: a late step on a building already put out would
    // otherwise reach PutOut(true) and subtract coverage a second time.
    if (message != FightMessage || fire == nullptr || !IsBurning())
        return;
    ++fightCount;
    // With the default spreadInterval of 0.25 months and 100 fightSteps, one step removes 0.25 x
    // 300 / 100 = 0.75 seconds.
    burnRemaining -= System::Time(fire->spreadInterval * Calendar::MonthSeconds / static_cast<float>(fire->fightSteps));
    if (burnRemaining <= System::Time())
        PutOut(true);
}

void FireComponent::Ignite()
{
    const FireDescription* fire = GetFireDescription();
    if (fire == nullptr || entity == nullptr || IsBurning())
        return;
    DestroyComponent* destroy = entity->GetComponent<DestroyComponent>();
    if (destroy != nullptr && (destroy->IsDamaged() || destroy->IsBeingRemoved()))
        return;
    const System::Time burn = fire->GetBurnTime();
    // BeginDamage can refuse, so it is asked before any state changes; a refusal leaves no timer,
    // flame or coverage behind. A burn of 60 seconds gives 30 seconds of damage. An entity without
    // a DestroyComponent skips this and burns anyway.
    if (destroy != nullptr && !destroy->BeginDamage(System::Time(burn.AsSeconds() * DamageShare)))
        return;

    burnRemaining = burn;
    // The first attempt comes almost at once: the interval is taken as seconds here, as months afterwards.
    spreadTimer = System::Time(fire->spreadInterval);

    if (ParticleComponent* particles = entity->GetComponent<ParticleComponent>())
        particles->StartEmitter(fire->particleEmitter);

    WorkManager* works = RunningGame::GetWorkManager();
    if (WorkComponent* workplace = entity->GetComponent<WorkComponent>(); workplace != nullptr && works != nullptr)
    {
        // The work is set before workId is read, so that Prioritize is given the id as it stands
        // with the fire work in place.
        workplace->SetWork(FireWork::CategoryMask, false, new FireWork(entity, fire->maxFirefighters));
        works->Prioritize(workplace->workId);
    }

    GameLoop* game = GameLoop::Get();
    const TileMap* map = RunningGame::GetTileMap();
    // One alarm serves a whole blaze: it is logged when the map reports no fire yet. The question
    // must come before AddCoverage(1) below, or this building's own coverage could answer it.
    if (game != nullptr && game->eventLog != nullptr && map != nullptr && !map->HasFire())
    {
        EventLog::Entry entry;
        entry.colour = EventLog::ColourAlarm;
        entry.text = game->eventLog->FormatText(EventLog::EventFire);
        entry.type = EventLog::EventFire;
        entry.kind = EventLog::KindAlarm;
        entry.tile = EventLog::GetEventTile(entity);
        entry.category = EventLog::GetCategory(EventLog::EventFire);
        entry.resultWindow = EventLog::NoWindow;
        game->eventLog->AddEntry(entry);
        EventLog::ApplyAutoSlow(EventLog::EventFire);
    }

    if (AmbientEmitterComponent* sound = entity->GetComponent<AmbientEmitterComponent>())
    {
        // The position is set first so that the sound starts at the building. Without a model the
        // emitter keeps the position it had.
        if (const ModelComponent* model = entity->GetComponent<ModelComponent>())
            sound->SetPosition(model->transform.Offset());
        sound->StartEmitter(fire->soundSlot);
    }

    AddCoverage(1);
}

void FireComponent::Spread()
{
    const FireDescription* fire = GetFireDescription();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    GameLoop* game = GameLoop::Get();
    if (fire == nullptr || footprint == nullptr || map == nullptr || map->GetSize() <= 0 || game == nullptr ||
        game->random == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    footprint->GetRect(x, y, w, h);
    // A 3 x 2 footprint at (10, 20) has g = 2, so tiles 8 to 14 in x and 18 to 23 in y can be
    // drawn. The footprint itself lies inside that area.
    const int32_t g = std::min(w, h);
    const int32_t last = map->GetSize() - 1;
    const int32_t x0 = std::clamp(x - g, 0, last);
    const int32_t x1 = std::clamp(x + w + g - 1, 0, last);
    const int32_t y0 = std::clamp(y - g, 0, last);
    const int32_t y1 = std::clamp(y + h + g - 1, 0, last);
    const bool precipitation = game->environment != nullptr &&
                               game->environment->GetWeatherState() == Environment::StatePrecipitation;
    const System::Time interval(fire->spreadInterval * Calendar::MonthSeconds);

    // A long tick can owe several attempts. With an interval of 75 seconds and the timer at -80,
    // the loop runs twice and leaves it at 70. It ends only because the interval is above 0, which
    // IsValid demands of a loaded body.
    while (burnRemaining > System::Time() && spreadTimer <= System::Time())
    {
        spreadTimer += interval;
        // Both coordinates are drawn in separate statements, which fixes their order in the random
        // sequence; the chance is drawn only when the tile holds something that can burn.
        const int32_t tx = game->random->Rand(x0, x1);
        const int32_t ty = game->random->Rand(y0, y1);
        const ComponentEntity* blocking = map->GetBlocking(tx + map->GetSize() * ty);
        FireComponent* target = blocking != nullptr ? blocking->GetComponent<FireComponent>() : nullptr;
        const FireDescription* targetFire = target != nullptr ? target->GetFireDescription() : nullptr;
        if (targetFire == nullptr)
            continue;
        // The chance belongs to the building that may catch, not to the one burning: 0.5 becomes
        // 0.25 in rain or snow.
        const float chance = precipitation ? targetFire->spreadChance * 0.5f : targetFire->spreadChance;
        // The target may be this very building or one already alight; Ignite turns both away.
        if (game->random->RandFloat() < chance)
            target->Ignite();
    }
}

void FireComponent::Extinguish()
{
    // IsBurning is read before PutOut clears the time. A building that does not burn goes through
    // the same steps, ruin included, but keeps the coverage untouched.
    PutOut(IsBurning());
}

void FireComponent::PutOut(bool covered)
{
    const FireDescription* fire = GetFireDescription();
    // The timers are cleared before the early return, so the fire ends even when the description
    // or entity is gone.
    burnRemaining = System::Time();
    spreadTimer = System::Time();
    if (fire == nullptr || entity == nullptr)
        return;
    if (ParticleComponent* particles = entity->GetComponent<ParticleComponent>())
        particles->StopEmitter(fire->particleEmitter);
    if (DestroyComponent* destroy = entity->GetComponent<DestroyComponent>())
        destroy->SetRuined();
    if (WorkComponent* workplace = entity->GetComponent<WorkComponent>())
        workplace->ClearWork();
    if (AmbientEmitterComponent* sound = entity->GetComponent<AmbientEmitterComponent>())
        sound->StopEmitter(fire->soundSlot);
    // Only the coverage a burning fire added is taken back.
    if (covered)
        AddCoverage(-1);
}

// The call with -1 must meet the same footprint and margin as the call with 1, or coverage would
// stay on the map. A 3 x 2 footprint at (10, 20) with margin 8 covers x 2 to 20 and y 12 to 29;
// the bounds are passed on unclipped.
void FireComponent::AddCoverage(int32_t sign)
{
    const FireDescription* fire = GetFireDescription();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    TileMap* map = RunningGame::GetTileMap();
    if (fire == nullptr || footprint == nullptr || map == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    footprint->GetRect(x, y, w, h);
    const int32_t m = fire->coverageMargin;
    map->AddFireCoverage(x - m, y - m, x + m + w - 1, y + m + h - 1, sign);
}

// coverageMargin and maxFirefighters are not read by Serialize, so the values given here stay in
// force after a load.
FireDescription::FireDescription()
    : burnSeconds(1.0f),
      burnMonths(0.0f),
      particleEmitter(1),
      soundSlot(0),
      spreadInterval(0.25f),
      spreadChance(0.5f),
      coverageMargin(DefaultCoverageMargin),
      fightSteps(100),
      maxFirefighters(DefaultMaxFirefighters),
      ignitionChance()
{
}

FireDescription::~FireDescription() {}

bool FireDescription::IsValid() const
{
    // The sum is tested as well as its parts, since two finite floats can overflow together.
    // fightSteps must be at least 1 because OnMessage divides by it. The spread chance is checked
    // for being finite, not for its range.
    const float burn = burnSeconds + Calendar::MonthSeconds * burnMonths;
    return std::isfinite(burnSeconds) && std::isfinite(burnMonths) && std::isfinite(burn) && burn > 0.0f &&
           std::isfinite(spreadInterval) && spreadInterval > 0.0f && std::isfinite(spreadChance) &&
           fightSteps >= 1 && std::isfinite(ignitionChance.years) && std::isfinite(ignitionChance.factor);
}

System::Time FireDescription::GetBurnTime() const
{
    // A burnSeconds of 1 and burnMonths of 0.5 give 1 + 300 x 0.5 = 151 seconds.
    return System::Time(burnSeconds + Calendar::MonthSeconds * burnMonths);
}

bool FireDescription::Serialize(IO::Stream& stream)
{
    // The order of these calls is the stored layout, so it must not change without a new body
    // version.
    IO::Serializer serializer(stream, FireDescriptionBodyVersion);
    serializer.Serialize(burnSeconds);
    serializer.Serialize(burnMonths);
    serializer.Serialize(particleEmitter);
    serializer.Serialize(soundSlot);
    serializer.Serialize(spreadInterval);
    serializer.Serialize(spreadChance);
    serializer.Serialize(fightSteps);
    ignitionChance.Serialize(serializer);
    // Values are judged only after a read that succeeded; writing does not test them.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* FireDescription::Reconstruct()
{
    // The object is rebuilt in its own storage: its address stays valid for those who hold it,
    // while its values return to the defaults. Construct does the same without a destructor call,
    // so it must not be used on a live object.
    this->~FireDescription();
    return new (this) FireDescription();
}

void FireDescription::Destruct() { this->~FireDescription(); }

Object::External* FireDescription::Construct() { return new (this) FireDescription(); }

uint32_t FireDescription::GetComponentType() const { return FireComponent::TypeId(); }
