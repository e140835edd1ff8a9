/*
 * Drives a production building through its life-cycle states, switching its Work, its work place
 * and the hooks of the derived kinds together. The state table sends each enter, tick, transition
 * and message to a method here, and these methods mostly answer by requesting the next state from
 * the machine. The stopped flag is shared by all of them: once it is set, both entering production
 * and the player's toggle lead no further than idle. Derived kinds supply the Work and learn of
 * start, stop and ticks through virtual methods.
 */
#include "economy/ResourceProduceComponent.h"

#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "system/Time.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(ResourceProduceComponent, ControllerComponent);
STATE_TABLE_DEFINE(ResourceProduceComponent);

ResourceProduceComponent::ResourceProduceComponent() : stopped(false), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

ResourceProduceComponent::~ResourceProduceComponent() {}

// Transitions and message handlers belong to the state added last before them, so the order of
// these lines carries meaning. The create points are prepared on the way from operating to
// producing, but not when production resumes from idle, when products may already lie on them.
int32_t ResourceProduceComponent::RegisterStates()
{
    using Table = StateTable<ResourceProduceComponent>;
    Table::AddState(StateOperating, &ResourceProduceComponent::OnEnterOperating);
    Table::AddTransition(StateProducing, &ResourceProduceComponent::PrepareCreatePoints);
    Table::AddTransition(StateIdle);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateProducing, &ResourceProduceComponent::OnEnterProducing, nullptr,
                    &ResourceProduceComponent::OnTickProducing);
    Table::AddTransition(StateIdle);
    // Only the way to removal needs this handler. On the way to idle, OnEnterIdle calls
    // OnStopProducing itself, and a handler there would call it twice.
    Table::AddTransition(StateRemovalOrdered, &ResourceProduceComponent::LeaveProducing);
    Table::AddMessageHandler(MessageToggle, &ResourceProduceComponent::OnToggleProducing);
    Table::AddState(StateIdle, &ResourceProduceComponent::OnEnterIdle);
    Table::AddTransition(StateProducing);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddMessageHandler(MessageToggle, &ResourceProduceComponent::OnToggleIdle);
    return 1;
}

void ResourceProduceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(stopped);
}

int32_t ResourceProduceComponent::GetLifeCycleState() const
{
    const StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    return states != nullptr ? states->machine.GetState() : StateMachine::NoState;
}

void ResourceProduceComponent::Request(int32_t state) const
{
    if (StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr)
        states->machine.RequestState(state);
}

// Producing gives 3 and idle gives 1, or 2 and 0 once stopped. Operating and removal ordered give
// 2, because only idle counts as off.
int32_t ResourceProduceComponent::GetControlState(int32_t)
{
    const int32_t state = GetLifeCycleState();
    int32_t bits = state != StateIdle ? ControlOn : 0;
    if (!stopped && (state == StateProducing || state == StateIdle))
        bits |= ControlAvailable;
    return bits;
}

void ResourceProduceComponent::ToggleControl(int32_t)
{
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    if (states == nullptr)
        return;
    states->machine.SendMessage(MessageToggle);
    // An update with zero time lets the requested state take effect at once without adding
    // production time.
    states->Update(System::Time());
}

void ResourceProduceComponent::StopProducing()
{
    // Set before the request, because the state methods read it to decide whether production may
    // start.
    stopped = true;
    if (GetLifeCycleState() != StateIdle)
        Request(StateIdle);
}

// A building loaded with the stopped flag set goes straight to idle and skips production and the
// preparing of create points.
bool ResourceProduceComponent::OnEnterOperating(StateMachine& machine)
{
    machine.RequestState(stopped ? StateIdle : StateProducing);
    return false;
}

void ResourceProduceComponent::PrepareCreatePoints(StateMachine&, int32_t, int32_t)
{
    TileMap* map = RunningGame::GetTileMap();
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    if (map == nullptr || map->GetTileCount() == 0 || points == nullptr)
        return;
    for (int32_t i = 0; i < points->GetCreatePointCount(); ++i)
    {
        // A type change out of the blocked types marks the regions and the path block dirty and reaches the path
        // thread.
        const int32_t tile = map->GetTileIndex(points->GetCreatePoint(i));
        // Clears the occupant and the type together, so a product can be laid on a tile that the
        // building's own footprint had covered.
        map->SetOccupantAt(nullptr, TileMap::FlatGround, tile);
    }
}

bool ResourceProduceComponent::OnEnterProducing(StateMachine& machine)
{
    // Catches any request for production that arrives after the building was stopped, before a
    // Work is made or the work place opened.
    if (stopped)
    {
        machine.RequestState(StateIdle);
        return true;
    }
    WorkComponent* work = entity->GetComponent<WorkComponent>();
    // CreateWork is called only when there is a component to take the result, so no Work is left
    // without a holder.
    if (work != nullptr)
        work->SetWork(WorkMask, false, CreateWork());
    if (WorkPlaceComponent* place = entity->GetComponent<WorkPlaceComponent>())
        place->SetActive(true);
    // Called last, so a derived kind finds its Work registered and its work place active.
    OnStartProducing();
    return false;
}

bool ResourceProduceComponent::OnTickProducing(StateMachine&, const System::Time& elapsed)
{
    ProductionTick(elapsed);
    return false;
}

// Undoes OnEnterProducing in the same order: Work, work place, then the hook. It also runs when
// the building never produced, so OnStopProducing must cope with having had no start.
bool ResourceProduceComponent::OnEnterIdle(StateMachine&)
{
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    if (WorkPlaceComponent* place = entity->GetComponent<WorkPlaceComponent>())
        place->SetActive(false);
    OnStopProducing();
    return true;
}

void ResourceProduceComponent::LeaveProducing(StateMachine&, int32_t, int32_t)
{
    OnStopProducing();
}

bool ResourceProduceComponent::OnToggleProducing(StateMachine& machine, int32_t, int32_t)
{
    machine.RequestState(StateIdle);
    return true;
}

// Returns true even when stopped, so the toggle gets the same answer whether or not it changes the
// state.
bool ResourceProduceComponent::OnToggleIdle(StateMachine& machine, int32_t, int32_t)
{
    if (!stopped)
        machine.RequestState(StateProducing);
    return true;
}
