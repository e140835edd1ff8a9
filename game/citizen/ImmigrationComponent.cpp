/*
 * Brings groups of nomads to a building and lets the player take them in or turn them away. The
 * state machine goes from Operating, until the town qualifies, through Waiting for a random delay
 * and Arriving, where the group spawns near a map edge, to Deciding, and back to Operating. The
 * states share the nomads list, the arrivals count and the timer. Accept and Dismiss both empty
 * the list before telling the nomads, since a nomad on its way out may call back into ForgetNomad.
 */
#include "citizen/ImmigrationComponent.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "citizen/NomadComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(ImmigrationDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ImmigrationComponent, ControllerComponent);
STATE_TABLE_DEFINE(ImmigrationComponent);

namespace
{
    // The fewest bytes a stored reference takes: its presence byte.
    constexpr uint32_t ImmigrationStoredReferenceSize = 1;

    EntityManager* ImmigrationEntities()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->entityManager : nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// ImmigrationDescription

ImmigrationDescription::ImmigrationDescription()
    : MinPopulation(DefaultMinPopulation),
      MinFraction(DefaultMinFraction),
      MaxFraction(DefaultMaxFraction),
      DelayMonths(DefaultDelayMonths),
      DelayRandomMonths(DefaultDelayRandomMonths),
      FirstMonth(DefaultFirstMonth),
      LastMonth(DefaultLastMonth),
      DecisionMonth(DefaultDecisionMonth),
      EdgeMargin(DefaultEdgeMargin),
      DiseaseExposure(DefaultDiseaseExposure),
      DiseaseExposureMonths(DefaultDiseaseExposureMonths)
{
}

ImmigrationDescription::~ImmigrationDescription() {}

uint32_t ImmigrationDescription::GetComponentType() const
{
    return ImmigrationComponent::TypeId();
}

bool ImmigrationDescription::IsValid() const
{
    // Only the two ends of the arrival season are checked, each on its own.
    return IsMonth(FirstMonth) && IsMonth(LastMonth);
}

bool ImmigrationDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // An invalid description is refused before a byte is written.
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, BlockVersion);
    NomadTemplate.Serialize(serializer);
    serializer.Serialize(MinPopulation);
    int32_t count = RequiredBuildings.GetCount();
    // The count has to be accepted before the array is sized from it.
    if (!serializer.SerializeCount(count, ImmigrationStoredReferenceSize,
                                   sizeof(Object::ExternalPtr<ComponentDescription>)))
        return false;
    if (reading)
        RequiredBuildings.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        RequiredBuildings[i].Serialize(serializer);
    serializer.Serialize(MinFraction);
    serializer.Serialize(MaxFraction);
    serializer.Serialize(DelayMonths);
    serializer.Serialize(DelayRandomMonths);
    serializer.Serialize(FirstMonth);
    serializer.Serialize(LastMonth);
    // DecisionMonth and EdgeMargin are not part of the block, so loading leaves them as they were.
    serializer.Serialize(DiseaseExposure);
    serializer.Serialize(DiseaseExposureMonths);
    // Checked at the end because the months are known only by then; a bad month fails the whole
    // load.
    if (reading && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// ImmigrationComponent

ImmigrationComponent::ImmigrationComponent() : arrivals(0), node(this)
{
    ChangeFlags(Flags, 0);
}

ImmigrationComponent::~ImmigrationComponent() {}

int32_t ImmigrationComponent::RegisterStates()
{
    using Table = StateTable<ImmigrationComponent>;
    // Transitions and message handlers belong to the state added just before them, so the order of
    // these lines matters.
    Table::AddState(StateOperating, &ImmigrationComponent::OnEnterOperating, nullptr,
                    &ImmigrationComponent::OnTickOperating);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddTransition(StateWaiting);
    Table::AddState(StateWaiting, &ImmigrationComponent::OnEnterWaiting, nullptr, &ImmigrationComponent::OnTickWaiting);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddTransition(StateArriving);
    Table::AddTransition(StateOperating);
    Table::AddState(StateArriving, &ImmigrationComponent::OnEnterArriving, nullptr,
                    &ImmigrationComponent::OnTickArriving);
    // Arriving and Deciding are the states with a group on the map, so their way to removal sends
    // it off first. Operating and Waiting need no such step.
    Table::AddTransition(StateRemovalOrdered, &ImmigrationComponent::OnLeaveForRemoval);
    Table::AddTransition(StateDeciding);
    Table::AddMessageHandler(MessageArrived, &ImmigrationComponent::OnArrivingMessage);
    Table::AddState(StateDeciding, &ImmigrationComponent::OnEnterDeciding, nullptr,
                    &ImmigrationComponent::OnTickDeciding);
    Table::AddTransition(StateRemovalOrdered, &ImmigrationComponent::OnLeaveForRemoval);
    Table::AddTransition(StateOperating);
    // The player's answer is handled in Deciding alone, as no other state here registers these two
    // messages.
    Table::AddMessageHandler(MessageAllow, &ImmigrationComponent::OnDecidingMessage);
    Table::AddMessageHandler(MessageDeny, &ImmigrationComponent::OnDecidingMessage);
    return 1;
}

ImmigrationDescription* ImmigrationComponent::GetImmigrationDescription() const
{
    return Object::ExternalPtr<ImmigrationDescription>::Cast(description);
}

void ImmigrationComponent::Allow()
{
    // Goes through the state machine rather than calling Accept directly, so an answer given in
    // another state does not touch the group.
    if (StateMachine* machine = StateMachineComponent::MachineOf(entity))
        machine->SendMessage(MessageAllow);
}

void ImmigrationComponent::Deny()
{
    if (StateMachine* machine = StateMachineComponent::MachineOf(entity))
        machine->SendMessage(MessageDeny);
}

bool ImmigrationComponent::IsAwaitingDecision() const
{
    const StateMachine* machine = StateMachineComponent::MachineOf(entity);
    return machine != nullptr && machine->GetState() == StateDeciding;
}

void ImmigrationComponent::RemoveFromWorld()
{
    // After OnLeaveForRemoval the list is already empty, and this second Dismiss does nothing.
    Dismiss();
}

void ImmigrationComponent::AfterLoad()
{
    // Runs backwards so that RemoveAt does not shift entries still to be looked at. An entry stays
    // only if it is a nomad that names this building in return.
    for (int32_t i = nomads.GetCount() - 1; i >= 0; --i)
    {
        const NomadComponent* nomad = nomads[i]->GetComponent<NomadComponent>();
        if (nomad == nullptr || nomad->building != entity)
            nomads.RemoveAt(i);
    }
    // Entries may just have gone: 5 arrivals with 3 nomads left become 3.
    arrivals = std::clamp(arrivals, 0, nomads.GetCount());
}

int32_t ImmigrationComponent::GetMonth()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr && game->calendar != nullptr ? game->calendar->GetMonth() : 0;
}

bool ImmigrationComponent::CanImmigrate() const
{
    // The town needs the minimum population and at least one building of each required type; an
    // empty list of types asks for none. The test is made again when the wait ends.
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    const TownManager* town = RunningGame::GetTownManager();
    if (immigration == nullptr || town == nullptr || town->GetCitizenCount() < immigration->MinPopulation)
        return false;
    for (int32_t i = 0; i < immigration->RequiredBuildings.GetCount(); ++i)
    {
        if (town->CountBuildingsOfType(immigration->RequiredBuildings[i].Get()) < 1)
            return false;
    }
    return true;
}

int32_t ImmigrationComponent::DrawGroupSize() const
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    const TownManager* town = RunningGame::GetTownManager();
    System::Random* random = RunningGame::GetRandom();
    if (immigration == nullptr || town == nullptr || random == nullptr)
        return MinGroupSize;
    // Counts the family slots without members in the town's homes, so that free housing draws
    // larger groups.
    int32_t emptySlots = 0;
    for (int32_t r = 0; r < town->GetResidenceCount(); ++r)
    {
        const ComponentEntity* home = town->GetResidence(r);
        const ResidenceComponent* residence = home != nullptr ? home->GetComponent<ResidenceComponent>() : nullptr;
        for (int32_t slot = 0; residence != nullptr && slot < residence->GetFamilySlots(); ++slot)
            emptySlots += residence->GetMemberCount(slot) == 0 ? 1 : 0;
    }
    const float share = immigration->MinFraction + random->RandFloat() * (immigration->MaxFraction - immigration->MinFraction);
    // The fraction is cut off: 90 citizens with a share of 0.25 give 22. With 3 empty slots a draw
    // below 6 is then added, for 22 to 27 in all.
    int32_t size = static_cast<int32_t>(static_cast<float>(town->GetCitizenCount()) * share);
    size += static_cast<int32_t>(random->Rand(static_cast<uint32_t>(2 * emptySlots)));
    return std::max(size, MinGroupSize);
}

int32_t ImmigrationComponent::FindSpawnTile(int32_t a, int32_t b, int32_t reach) const
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    if (immigration == nullptr || map == nullptr || random == nullptr)
        return NoTile;
    const int32_t size = map->GetSize();
    // Brought up to date before the reachability tests below, which would otherwise judge by the
    // map as it was earlier.
    map->UpdateRegions();
    for (int32_t attempt = 0; attempt < TileTries; ++attempt)
    {
        // Tries spots scattered around (a, b) by the margin; the clamp keeps them on the map.
        const int32_t x = std::clamp(a + random->RandTol(immigration->EdgeMargin), 0, size - 1);
        const int32_t y = std::clamp(b + random->RandTol(immigration->EdgeMargin), 0, size - 1);
        // Tiles are numbered row by row: with size 256, x 3 and y 2 give 2 x 256 + 3 = 515.
        const int32_t tile = y * size + x;
        // A suitable tile type is not enough: the nomad must also be able to walk from the tile to
        // reach.
        if ((TileMap::TypeBit(map->GetTileType(tile)) & SpawnTileTypes) != 0 &&
            map->IsReachable(WalkableTileTypes, tile, reach))
            return tile;
    }
    return NoTile;
}

bool ImmigrationComponent::SpawnGroup()
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    ComponentDescription* kind = immigration != nullptr ? immigration->NomadTemplate.Get() : nullptr;
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    EntityManager* entities = ImmigrationEntities();
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    // Everything is checked before the first nomad is made, so a failure here leaves no partial
    // group.
    if (kind == nullptr || map == nullptr || random == nullptr || entities == nullptr || points == nullptr)
        return false;
    const int32_t size = map->GetSize();
    // The tile of the building's use point, which a spawn tile must be connected to.
    const int32_t reach = map->GetTileIndex(points->GetPoint(UsePointKind, 0, nullptr));
    const int32_t margin = immigration->EdgeMargin;
    int32_t a = 0;
    int32_t b = 0;
    int32_t first = NoTile;
    // Draws a map side and a place along it until a spawn tile is found. The loop stops on
    // success, so a and b keep the place that worked and the group below gathers around it.
    for (int32_t attempt = 0; attempt < EdgeAttempts && first == NoTile; ++attempt)
    {
        switch (random->Rand(4u))
        {
        case 0:
            a = margin;
            b = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(size)));
            break;
        case 1:
            // The mirror image of the side before: with size 256 and margin 10, the two lie at 10
            // and 245.
            a = size - margin - 1;
            b = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(size)));
            break;
        case 2:
            a = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(size)));
            b = margin;
            break;
        default:
            a = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(size)));
            b = size - margin - 1;
            break;
        }
        first = FindSpawnTile(a, b, reach);
    }
    // Nothing has been spawned yet; OnTickArriving tries again while the list is empty.
    if (first == NoTile)
        return false;

    const int32_t count = DrawGroupSize();
    const int32_t gatheringPoints = points->GetPointCount(GatheringPointKind);
    for (int32_t i = 0; i < count; ++i)
    {
        // Nomads get their own random tiles near the chosen place. When no tile is found, the
        // first one serves again, so the group still reaches its drawn size.
        int32_t tile = FindSpawnTile(a, b, reach);
        if (tile == NoTile)
            tile = first;
        const int32_t point = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(gatheringPoints)));
        const Math::Vector3 gathering = points->GetPoint(GatheringPointKind, point, nullptr);
        ComponentEntity* nomad = new ComponentEntity(kind);
        const Math::Vector3 spawn = map->GetTileGroundPosition(tile, false, nullptr);
        // Set up before AddEntity, so the nomad knows its building, its spawn position and its
        // gathering point when it enters the world.
        if (NomadComponent* visitor = nomad->GetComponent<NomadComponent>())
            visitor->Setup(entity, spawn, gathering);
        entities->AddEntity(nomad, kind->updateGroup);
        // The list holds plain pointers; ForgetNomad is how a nomad that goes away is taken out.
        nomads.Add(nomad);
    }
    arrivals = 0;
    return true;
}

void ImmigrationComponent::ForgetNomad(ComponentEntity* nomad, bool arrived)
{
    const int32_t before = nomads.GetCount();
    for (int32_t i = nomads.GetCount() - 1; i >= 0; --i)
    {
        if (nomads[i] == nomad)
            nomads.RemoveAt(i);
    }
    // A nomad not on the list changes nothing. This is the case while Accept or Dismiss empties
    // the group, and it keeps the state from changing in the middle of that.
    if (nomads.GetCount() == before)
        return;
    // A nomad that had arrived takes its arrival along: 3 arrived of 5 become 2 of 4.
    if (arrived && arrivals > 0)
        --arrivals;
    StateMachine* machine = StateMachineComponent::MachineOf(entity);
    // Losing a nomad still on its way can complete the group: with 3 arrived of 4, the last one's
    // departure leaves 3 of 3. No further MessageArrived would come then, so the test is made here
    // too.
    if (machine != nullptr && machine->GetState() == StateArriving && AllArrived())
        machine->RequestState(StateDeciding);
}

void ImmigrationComponent::Dismiss()
{
    // The list is emptied first, so that a nomad leaving the world meanwhile finds nothing to take out.
    Collection::Array<ComponentEntity*> group = nomads;
    // The count goes with the list, so no arrivals are left over without nomads.
    nomads.Clear();
    arrivals = 0;
    for (int32_t i = 0; i < group.GetCount(); ++i)
        TellNomad(group[i], NomadComponent::MessageLeave);
}

void ImmigrationComponent::TellNomad(ComponentEntity* nomad, int32_t message)
{
    StateMachine* machine = StateMachineComponent::MachineOf(nomad);
    // The fallback below is Leave for either message, MessageLeave or MessageRemove. The nomad
    // must not be null, which holds because null entries are dropped on loading.
    if (machine != nullptr && machine->SendMessage(message))
        return;
    // A nomad whose machine has not taken the message (one spawned this step has entered no state yet) leaves all
    // the same, so that none is left naming this building.
    if (NomadComponent* visitor = nomad->GetComponent<NomadComponent>())
        visitor->Leave();
}

void ImmigrationComponent::Accept()
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    // Works on a copy, for the same reason as Dismiss.
    Collection::Array<ComponentEntity*> group = nomads;
    nomads.Clear();
    arrivals = 0;
    if (TownManager* town = RunningGame::GetTownManager())
    {
        // The exposure is raised once per group, whatever its size.
        if (immigration != nullptr)
            town->RaiseDiseaseExposure(immigration->DiseaseExposure, immigration->DiseaseExposureMonths);
        // Counts the whole group, including a nomad that yields no citizen below.
        town->AddImmigrants(group.GetCount());
    }
    // Each family: the man, the woman his wife, her daughter, her son.
    CitizenComponent* man = nullptr;
    CitizenComponent* woman = nullptr;
    for (int32_t i = 0; i < group.GetCount(); ++i)
    {
        // The place in the list alone decides the role. With families of four, 6 nomads make one
        // full family and a couple; index 6 would be a daughter of the woman at index 5.
        const int32_t role = i % FamilySize;
        const bool child = role >= 2;
        const int32_t gender = role == 0 || role == 3 ? CitizenComponent::Male : CitizenComponent::Female;
        NomadComponent* nomad = group[i]->GetComponent<NomadComponent>();
        // A child's mother is the woman settled just before it in the same family, or null if she
        // could not be settled. Adults are given none.
        CitizenComponent* settled = nomad != nullptr ? nomad->Settle(child ? woman : nullptr, gender, child) : nullptr;
        if (role == 0)
        {
            man = settled;
            woman = nullptr;
        }
        else if (role == 1)
        {
            woman = settled;
            // Both must have become citizens; otherwise the one who did stays unmarried.
            if (man != nullptr && woman != nullptr)
                man->SetSpouse(woman);
        }
        // The nomad entity goes after Settle has made the citizen from it, since Settle still
        // needs the component.
        TellNomad(group[i], NomadComponent::MessageRemove);
    }
}

void ImmigrationComponent::Announce()
{
    const GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->eventLog != nullptr)
        game->eventLog->AddEvent(EventLog::EventNomads, EventLog::KindTrade, entity);
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool ImmigrationComponent::OnEnterOperating(StateMachine& machine)
{
    // Tested on entry as well, so a town that qualifies already need not wait for the first tick.
    if (CanImmigrate())
        machine.RequestState(StateWaiting);
    return false;
}

bool ImmigrationComponent::OnTickOperating(StateMachine& machine, const System::Time&)
{
    if (CanImmigrate())
        machine.RequestState(StateWaiting);
    return false;
}

bool ImmigrationComponent::OnEnterWaiting(StateMachine&)
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    System::Random* random = RunningGame::GetRandom();
    if (immigration != nullptr && random != nullptr)
    {
        // The random part is added to the fixed one: 6 months plus half of 12 make 12, turned into
        // seconds by MonthSeconds. The delay is drawn anew on each entry.
        const float months = immigration->DelayMonths + random->RandFloat() * immigration->DelayRandomMonths;
        timer = System::Time(months * Calendar::MonthSeconds);
    }
    return false;
}

bool ImmigrationComponent::OnTickWaiting(StateMachine& machine, const System::Time& elapsed)
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    // The timer runs on below zero, so once the delay is over it stays over.
    timer -= elapsed;
    if (immigration == nullptr || timer > System::Time())
        return true;
    const int32_t month = GetMonth();
    // Outside the season the state just stays. With a season from month 3 to 5, a delay ending in
    // month 8 holds the group back until month 3 comes round.
    if (month < immigration->FirstMonth || month > immigration->LastMonth)
        return true;
    // The town may have shrunk or lost a building during the wait; it then starts over in
    // Operating.
    machine.RequestState(CanImmigrate() ? StateArriving : StateOperating);
    return true;
}

bool ImmigrationComponent::OnEnterArriving(StateMachine&)
{
    arrivals = 0;
    nomads.Clear();
    // The result can be ignored, as a failure leaves the list empty and the tick below repeats the
    // attempt.
    SpawnGroup();
    return true;
}

bool ImmigrationComponent::OnTickArriving(StateMachine&, const System::Time&)
{
    // A group already on its way keeps the list filled, so no second one is spawned beside it.
    if (nomads.GetCount() == 0)
        SpawnGroup();
    return true;
}

bool ImmigrationComponent::OnArrivingMessage(StateMachine& machine, int32_t, int32_t)
{
    // The last arrival moves the machine on; ForgetNomad makes the same test for departures.
    ++arrivals;
    if (AllArrived())
        machine.RequestState(StateDeciding);
    return true;
}

bool ImmigrationComponent::OnEnterDeciding(StateMachine&)
{
    // The player is told once on entry, not on each tick.
    Announce();
    return true;
}

bool ImmigrationComponent::OnTickDeciding(StateMachine& machine, const System::Time&)
{
    const ImmigrationDescription* immigration = GetImmigrationDescription();
    const int32_t decision = immigration != nullptr ? immigration->DecisionMonth
                                                    : ImmigrationDescription::DefaultDecisionMonth;
    // Silence counts as a refusal from the decision month on. A group that gathers only after that
    // month is sent off on the first tick.
    if (GetMonth() >= decision)
    {
        Dismiss();
        machine.RequestState(StateOperating);
    }
    return true;
}

bool ImmigrationComponent::OnDecidingMessage(StateMachine& machine, int32_t, int32_t message)
{
    // Only MessageAllow and MessageDeny are registered for this handler, so the other branch is
    // the refusal. Both branches empty the list before the machine returns to Operating.
    if (message == MessageAllow)
        Accept();
    else
        Dismiss();
    machine.RequestState(StateOperating);
    return true;
}

void ImmigrationComponent::OnLeaveForRemoval(StateMachine&, int32_t, int32_t)
{
    Dismiss();
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

void ImmigrationComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(arrivals);
    int32_t count = nomads.GetCount();
    // A count that is not accepted ends the loading before the array is resized.
    if (!serializer.SerializeCount(count, ImmigrationStoredReferenceSize, sizeof(ComponentEntity*)))
        return;
    if (reading)
        nomads.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // When reading, the new slots hold nothing of use yet, so the reference starts from null.
        // When writing, the pointer comes back unchanged.
        Object::InternalPtr<ComponentEntity> stored(reading ? nullptr : nomads[i]);
        stored.Serialize(serializer);
        nomads[i] = stored.Get();
    }
    timer.Serialize(serializer);
    if (!reading || serializer.HasFailed())
        return;
    // A nomad that could not be read is no part of the group.
    for (int32_t i = nomads.GetCount() - 1; i >= 0; --i)
    {
        // This can leave arrivals larger than the list; AfterLoad clamps it and also drops the
        // entries that do not belong to this building.
        if (nomads[i] == nullptr)
            nomads.RemoveAt(i);
    }
}
