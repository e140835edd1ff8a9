/*
 * Runs crop and livestock disease on one building as a two-state cycle held in the remaining time.
 * While that is zero, each tick adds to a check timer and draws for an outbreak at set intervals
 * within the disease's months. Once one starts, ticks count it down, killing one animal or plant
 * per kill interval and trying one nearby tile per spread interval, which can start the same
 * outbreak in another building. Reset closes the cycle and records the kind present, which later
 * selects between the first and the repeat outbreak rate.
 */
#include "world/disasters/DiseaseComponent.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include "io/Serializer.h"
#include "system/Random.h"
#include "ui/StringTable.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(DiseaseComponent, Component);
REFLECTED_TYPE_DEFINE(DiseaseDescription, Description);

namespace
{
    constexpr int32_t DiseaseDescriptionBodyVersion = 0;
    // Blocks of this version add the component to the town's diseases while they are read; for
    // others Persist leaves that out.
    constexpr int32_t DiseaseBlockVersionRegisters = 0;
    // Months in a year: the outbreak years are spread over the year's checks.
    constexpr float MonthsPerYear = 12.0f;

    // Calls visit(tile index) for every tile of the entity's footprint on the running map, until it returns true;
    // whether one did.
    template <typename Visit>
    bool DiseaseAnyFootprintTile(const ComponentEntity* entity, Visit visit)
    {
        const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
        const TileMap* map = RunningGame::GetTileMap();
        if (footprint == nullptr || map == nullptr)
            return false;
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        footprint->GetRect(x, y, w, h);
        for (int32_t ty = y; ty < y + h; ++ty)
        {
            for (int32_t tx = x; tx < x + w; ++tx)
            {
                // A footprint may reach past the map edge, so tiles outside are skipped before the
                // index is formed. Indexes run row by row: on a map 100 tiles wide, tile (3, 2) is
                // 203.
                if (map->IsInside(tx, ty) && visit(tx + map->GetSize() * ty))
                    return true;
            }
        }
        return false;
    }

    NaturalResourceComponent* DiseaseResourceAt(const TileMap& map, int32_t tile)
    {
        const ComponentEntity* occupant = map.GetOccupant(tile);
        return occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
    }

    // The building's name as its toolbar shows it; empty without one.
    System::String DiseaseDisplayName(const ComponentEntity* entity)
    {
        const ComponentDescription* kind = entity != nullptr ? entity->componentDescription.Get() : nullptr;
        const ToolbarDescription* toolbar = kind != nullptr ? kind->GetDescription<ToolbarDescription>() : nullptr;
        if (toolbar == nullptr || toolbar->textTable.IsNull())
            return System::String();
        return toolbar->textTable->GetText(toolbar->nameKey);
    }
}

DiseaseComponent::DiseaseComponent()
    : checkTimer(), remaining(), killTimer(), spreadTimer(), livestock(0), affectedKind()
{
    ChangeFlags(Flags, ~Flags);
}

DiseaseComponent::~DiseaseComponent() {}

DiseaseDescription* DiseaseComponent::GetDiseaseDescription() const
{
    // A description of another class counts as none, so callers need only one null test before
    // using the values.
    return description != nullptr && description->IsA(DiseaseDescription::TypeId())
               ? static_cast<DiseaseDescription*>(description)
               : nullptr;
}

void DiseaseComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // The order of these calls is the stored layout and serves both reading and writing, so a
    // field moved or inserted here needs a new block version.
    ComponentDescription::SerializeReference(serializer, affectedKind);
    serializer.Serialize(livestock);
    serializer.Serialize(checkTimer);
    serializer.Serialize(remaining);
    serializer.Serialize(killTimer);
    serializer.Serialize(spreadTimer);
    if (!reading)
        return;
    // The flag is stored as an integer and only 0 and 1 have a meaning. Anything else fails the
    // block, with the kind and flag put back to their empty values first.
    if (serializer.HasFailed() || (livestock != 0 && livestock != 1))
    {
        affectedKind = nullptr;
        livestock = 0;
        serializer.SetFailed();
        return;
    }
    if (serializer.GetVersion() == DiseaseBlockVersionRegisters && !serializer.HasFailed())
    {
        if (TownManager* town = RunningGame::GetTownManager())
            town->AddDisease(this);
    }
}

void DiseaseComponent::Initialize()
{
    // Decided once here and then stored. HasNothingToInfect and KillOne use it to choose between
    // the pasture's animals and the plants on the footprint.
    livestock = entity != nullptr && entity->GetComponent<PastureComponent>() != nullptr ? 1 : 0;
}

void DiseaseComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddDisease(this);
}

void DiseaseComponent::RemoveFromWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveDisease(this);
    // Also ends a running outbreak, so a building put back into the world starts with its timers
    // at zero and its emitters stopped.
    Reset();
}

void DiseaseComponent::Tick(const System::Time& elapsed)
{
    // No separate flag marks an outbreak: time left above zero is the outbreak. StartOutbreak sets
    // it and Reset clears it.
    if (remaining <= System::Time())
        OutbreakTest(elapsed);
    else
        OutbreakStep(elapsed);
}

ComponentDescription* DiseaseComponent::AffectedKind(const ComponentEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    if (const PastureComponent* pasture = entity->GetComponent<PastureComponent>())
        return pasture->kind.Get();
    const TileMap* map = RunningGame::GetTileMap();
    // Tells an empty footprint from one occupied by something other than a natural resource. Only
    // the empty one falls through to the planned crop or tree; the other returns null. The search
    // passes over such occupants and stops at the first resource.
    bool occupied = false;
    ComponentDescription* found = nullptr;
    DiseaseAnyFootprintTile(entity, [&](int32_t tile) {
        const ComponentEntity* occupant = map->GetOccupant(tile);
        occupied = occupied || occupant != nullptr;
        if (occupant == nullptr || occupant->GetComponent<NaturalResourceComponent>() == nullptr)
            return false;
        found = occupant->componentDescription.Get();
        return true;
    });
    if (occupied)
        return found;
    // Nothing planted yet: what the field or the orchard is to grow.
    if (const CropFieldComponent* field = entity->GetComponent<CropFieldComponent>())
        return field->crop.Get();
    if (const OrchardComponent* orchard = entity->GetComponent<OrchardComponent>())
        return orchard->tree.Get();
    return nullptr;
}

bool DiseaseComponent::HasNothingToInfect() const
{
    if (livestock != 0)
    {
        const PastureComponent* pasture = entity != nullptr ? entity->GetComponent<PastureComponent>() : nullptr;
        return pasture == nullptr || pasture->GetAnimalCount() == 0;
    }
    const TileMap* map = RunningGame::GetTileMap();
    // The map is dereferenced only inside the visitor, which runs only after the helper has found
    // a map itself. Without a map or footprint there is nothing to infect.
    return !DiseaseAnyFootprintTile(entity, [&](int32_t tile) { return DiseaseResourceAt(*map, tile) != nullptr; });
}

bool DiseaseComponent::FootprintRemembersKind() const
{
    // A tile that remembers nothing does not remember an unknown kind.
    const TileMap* map = RunningGame::GetTileMap();
    // The kind is the one recorded by the last Reset, not what grows here now. One tile of the
    // footprint that has it as a zone is enough for the repeat rate to apply.
    return !affectedKind.IsNull() &&
           DiseaseAnyFootprintTile(entity, [&](int32_t tile) { return map->HasZone(tile, affectedKind.Get()); });
}

void DiseaseComponent::OutbreakTest(const System::Time& elapsed)
{
    const DiseaseDescription* disease = GetDiseaseDescription();
    GameLoop* game = GameLoop::Get();
    if (disease == nullptr || game == nullptr || game->calendar == nullptr || game->random == nullptr ||
        (game->ruleFlags & GameLoop::RuleNoCropDisease) != 0)
        return;
    // Both end months belong to the season. Outside it the check timer stands still rather than
    // being cleared, so the part of an interval already gathered counts when the season returns.
    const int32_t month = game->calendar->GetMonth();
    if (month < disease->firstMonth || month > disease->lastMonth)
        return;
    checkTimer += elapsed;
    const System::Time interval(disease->checkInterval * Calendar::MonthSeconds);
    // A long tick can hold several intervals, and each gets its own draw. The interval must be
    // above zero or this loop would not end; IsValid refuses other values when a description is
    // read.
    while (checkTimer > interval)
    {
        checkTimer -= interval;
        const float years = FootprintRemembersKind() ? disease->repeatOutbreakYears : disease->outbreakYears;
        // A disease of no years never breaks out, as event chances treat them; nothing is drawn for it.
        if (!(years > 0.0f))
            continue;
        // The yearly chance is shared out over the checks of a full year. With a check every 0.5
        // months and 10 outbreak years, that is 12 / 0.5 * 10 = 240 checks, so each has a chance
        // of 1 in 240.
        if (game->random->RandFloat() < 1.0f / (MonthsPerYear / disease->checkInterval * years))
            StartOutbreak();
    }
}

void DiseaseComponent::StartOutbreak()
{
    const DiseaseDescription* disease = GetDiseaseDescription();
    // Both the building's own draw and a neighbour's spread end up here, so the conditions for
    // infection are tested here and not by the callers.
    if (disease == nullptr || entity == nullptr || HasNothingToInfect())
        return;
    // A building with a state machine must have reached its operating state; one without a state
    // machine can be infected at once.
    if (const StateMachineComponent* machine = entity->GetComponent<StateMachineComponent>())
    {
        if (machine->machine.GetState() < OperatingState)
            return;
    }

    GameLoop* game = GameLoop::Get();
    // The log entry is optional: without a game or log the outbreak still starts below.
    if (game != nullptr && game->eventLog != nullptr)
    {
        const System::String name = DiseaseDisplayName(entity);
        EventLog::Entry entry;
        entry.colour = EventLog::ColourAlarm;
        entry.text = game->eventLog->FormatText(EventLog::EventDisease, &name, 1);
        entry.type = EventLog::EventDisease;
        entry.kind = EventLog::KindAlarm;
        entry.tile = EventLog::GetEventTile(entity);
        entry.category = EventLog::GetCategory(EventLog::EventDisease);
        entry.resultWindow = EventLog::NoWindow;
        game->eventLog->AddEntry(entry);
        EventLog::ApplyAutoSlow(EventLog::EventDisease);
    }
    if (ParticleComponent* particles = entity->GetComponent<ParticleComponent>())
        particles->StartAllEmitters();
    // The duration is given in calendar months and turned into seconds here. Setting it makes the
    // next tick take the outbreak path; a building already infected goes back to the full
    // duration.
    remaining = System::Time(disease->duration * Calendar::MonthSeconds);
    // Both timers start from zero, so the first kill and the first spread come only after more
    // than a full interval.
    killTimer = System::Time();
    spreadTimer = System::Time();
}

void DiseaseComponent::OutbreakStep(const System::Time& elapsed)
{
    const DiseaseDescription* disease = GetDiseaseDescription();
    // Without a disease description there are no intervals to work with, so the outbreak is ended
    // rather than left running.
    if (disease == nullptr)
    {
        Reset();
        return;
    }
    remaining -= elapsed;
    killTimer += elapsed;
    spreadTimer += elapsed;
    // An outbreak whose time runs out exactly ends too: the next tick would test for a new one with its effects on.
    if (remaining <= System::Time() || HasNothingToInfect())
    {
        Reset();
        return;
    }
    const System::Time killInterval(disease->killInterval * Calendar::MonthSeconds);
    // Whole intervals are paid off one by one and the rest is kept. A timer at 2.5 intervals kills
    // twice and goes on from 0.5, while one at exactly 1 interval waits for the next tick.
    while (killTimer > killInterval)
    {
        killTimer -= killInterval;
        KillOne();
    }
    const System::Time spreadInterval(disease->spreadInterval * Calendar::MonthSeconds);
    while (spreadTimer > spreadInterval)
    {
        spreadTimer -= spreadInterval;
        SpreadOnce();
    }
}

void DiseaseComponent::KillOne()
{
    GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->random == nullptr || entity == nullptr)
        return;
    System::Random& random = *game->random;
    if (livestock != 0)
    {
        const PastureComponent* pasture = entity->GetComponent<PastureComponent>();
        // An empty pasture leaves before the draw, which needs a count above zero.
        if (pasture == nullptr || pasture->GetAnimalCount() == 0)
            return;
        // Draws are independent, so the same animal may come up twice. Held animals use up a draw,
        // and when every draw fails nothing dies in this interval.
        for (int32_t pick = 0; pick < KillPicks; ++pick)
        {
            const uint32_t count = static_cast<uint32_t>(pasture->GetAnimalCount());
            LivestockComponent* animal = pasture->GetAnimal(static_cast<int32_t>(random.Rand(count)));
            ComponentEntity* victim = animal != nullptr ? animal->entity : nullptr;
            const AnimalComponent* body = victim != nullptr ? victim->GetComponent<AnimalComponent>() : nullptr;
            if (body == nullptr || body->IsHeld())
                continue;
            if (game->entityManager != nullptr)
                game->entityManager->DestroyEntity(victim);
            return;
        }
        return;
    }

    const TileMap* map = RunningGame::GetTileMap();
    // Gathers tiles with any occupant, so that draws are not spent on bare ground. The visitor
    // returns false each time to make the helper walk the whole footprint.
    Collection::Array<int32_t> occupied;
    DiseaseAnyFootprintTile(entity, [&](int32_t tile) {
        if (map->GetOccupant(tile) != nullptr)
            occupied.Add(tile);
        return false;
    });
    if (occupied.GetCount() == 0)
        return;
    for (int32_t pick = 0; pick < KillPicks; ++pick)
    {
        const int32_t tile = occupied[static_cast<int32_t>(random.Rand(static_cast<uint32_t>(occupied.GetCount())))];
        NaturalResourceComponent* resource = DiseaseResourceAt(*map, tile);
        // An occupant that is no natural resource, or a resource that is held, costs one draw and
        // another tile is tried.
        if (resource == nullptr || resource->IsHeld())
            continue;
        // The amount and the drop flag are cleared before the removal is requested, so the
        // resource is already empty when it is marked.
        resource->amount = 0.0f;
        resource->dropsMaterial = false;
        resource->MarkForRemoval();
        return;
    }
}

void DiseaseComponent::SpreadOnce()
{
    const DiseaseDescription* disease = GetDiseaseDescription();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    GameLoop* game = GameLoop::Get();
    if (disease == nullptr || footprint == nullptr || map == nullptr || map->GetSize() <= 0 || game == nullptr ||
        game->random == nullptr)
        return;
    int32_t cx = 0;
    int32_t cy = 0;
    footprint->GetCenter(cx, cy);
    const int32_t last = map->GetSize() - 1;
    // A target past the map edge is pulled back onto the edge tile. On a map of 100 tiles a centre
    // at 97 with an offset of 5 gives 102, which becomes 99.
    const int32_t tx = std::clamp(cx + game->random->RandTol(disease->spreadRadius), 0, last);
    const int32_t ty = std::clamp(cy + game->random->RandTol(disease->spreadRadius), 0, last);
    ComponentEntity* candidate = map->GetEntityAt(tx + map->GetSize() * ty);
    // One tile is tried per spread: bare ground or the building's own footprint uses up the
    // attempt without a second draw.
    if (candidate == nullptr || candidate == entity)
        return;
    DiseaseComponent* neighbour = candidate->GetComponent<DiseaseComponent>();
    // Compares what both buildings hold at this moment, not the recorded kinds, so a disease
    // passes only between places with the same crop, tree or animal. StartOutbreak may still
    // refuse.
    if (neighbour != nullptr && AffectedKind(candidate) == AffectedKind(entity))
        neighbour->StartOutbreak();
}

void DiseaseComponent::Reset()
{
    if (ParticleComponent* particles = entity != nullptr ? entity->GetComponent<ParticleComponent>() : nullptr)
        particles->StopAllEmitters();
    // The check timer is cleared as well, so after an outbreak a full interval has to pass before
    // the next draw.
    checkTimer = System::Time();
    remaining = System::Time();
    killTimer = System::Time();
    spreadTimer = System::Time();
    // Recorded when an outbreak ends or the building leaves the world; FootprintRemembersKind
    // compares the tiles with it at later checks.
    affectedKind = AffectedKind(entity);
}

// These zeros do not pass IsValid, so the description is usable only once real values have been
// filled in.
DiseaseDescription::DiseaseDescription()
    : firstMonth(0),
      lastMonth(0),
      outbreakYears(0.0f),
      repeatOutbreakYears(0.0f),
      checkInterval(0.0f),
      killInterval(0.0f),
      spreadInterval(0.0f),
      duration(0.0f),
      spreadRadius(0)
{
}

DiseaseDescription::~DiseaseDescription() {}

bool DiseaseDescription::IsValid() const
{
    // The three intervals must be positive because the tick loops subtract them until the timer is
    // used up, and the check interval is also a divisor. Outbreak years need only be finite: zero
    // or less means the disease does not break out by itself, though it can still arrive from a
    // neighbour.
    return std::isfinite(outbreakYears) && std::isfinite(repeatOutbreakYears) && std::isfinite(checkInterval) &&
           checkInterval > 0.0f && std::isfinite(killInterval) && killInterval > 0.0f &&
           std::isfinite(spreadInterval) && spreadInterval > 0.0f && std::isfinite(duration) && duration > 0.0f &&
           spreadRadius >= 0;
}

bool DiseaseDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, DiseaseDescriptionBodyVersion);
    serializer.Serialize(firstMonth);
    serializer.Serialize(lastMonth);
    serializer.Serialize(outbreakYears);
    serializer.Serialize(repeatOutbreakYears);
    serializer.Serialize(checkInterval);
    serializer.Serialize(killInterval);
    serializer.Serialize(spreadInterval);
    serializer.Serialize(duration);
    serializer.Serialize(spreadRadius);
    // Values are judged only on reading and only when the whole block arrived; writing stores them
    // as they are.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* DiseaseDescription::Reconstruct()
{
    // The object is rebuilt in its own memory, so its address stays the same while the values
    // return to the constructor's.
    this->~DiseaseDescription();
    return new (this) DiseaseDescription();
}

void DiseaseDescription::Destruct() { this->~DiseaseDescription(); }

Object::External* DiseaseDescription::Construct() { return new (this) DiseaseDescription(); }

uint32_t DiseaseDescription::GetComponentType() const { return DiseaseComponent::TypeId(); }
