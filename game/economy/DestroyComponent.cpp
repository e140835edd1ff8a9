/*
 * Takes a building out of the world, either by workers who empty and dismantle it or through
 * damage that leaves a ruin. The public orders send messages or request states, and the state
 * handlers do the work. StateRemovalOrdered branches on the damaged flag: to StateEmptying for a
 * removal, or to StateDamaged and then StateRuin. Both branches can end in StateDismantling, where
 * the entity is destroyed, salvage may be laid as piles and a successor from target may take its
 * place. The flags salvage and damaged and the target are set in early states and read at the end,
 * so they must survive the states between.
 */
#include "economy/DestroyComponent.h"

#include "economy/BuildComponent.h"
#include "economy/ClearStorage.h"
#include "economy/ConstructionWorks.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(DestroyComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(DestroyDescription, Description);
STATE_TABLE_DEFINE(DestroyComponent);

namespace
{
    constexpr int32_t DestroyDescriptionBodyVersion = 0;
    // Salvage of a finished building: half its materials, a quarter once damaged; of a site, what it holds, half
    // once a step was done.
    constexpr int32_t SalvageShare = 2;
    constexpr int32_t DamagedSalvageShare = 4;
    constexpr int32_t FullTurn = 360;
    // The chance of one more lowered stage when the damage ends: one in this many.
    constexpr uint32_t LastStageOdds = 2;

    // One good with the units to lay on the ground. The amount is already divided by the salvage
    // share in whole numbers, so 5 units at a share of 4 leave 1, and 3 units leave none.
    struct Salvage
    {
        ComponentDescription* good;
        int32_t amount;
    };
}

DestroyComponent::DestroyComponent()
    : dismantleDone(0), dismantleRequired(0), salvage(false), damaged(false), target(), damageTimer(), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

DestroyComponent::~DestroyComponent() {}

// Transitions and message handlers name no state of their own: they belong to the state added
// last, so moving a line past an AddState call attaches it to another state.
int32_t DestroyComponent::RegisterStates()
{
    using Table = StateTable<DestroyComponent>;
    using Self = DestroyComponent;
    Table::AddState(StateRemovalOrdered, &Self::EnterRemoval);
    Table::AddTransition(StateEmptying);
    Table::AddTransition(StateDamaged);
    Table::AddState(StateDamaged, &Self::EnterDamaged, nullptr, &Self::TickDamage, &Self::LeaveDamaged);
    Table::AddTransition(StateRuin);
    Table::AddMessageHandler(MessageRuin, &Self::BecomeRuin);
    Table::AddState(StateRuin);
    for (int32_t next : {StateClearing, StateBuilding, StateDismantling})
        Table::AddTransition(next);
    Table::AddMessageHandler(MessageRebuild, &Self::RebuildRuin);
    Table::AddMessageHandler(MessageClear, &Self::ClearRuin);
    Table::AddState(StateEmptying, &Self::EnterEmptying, nullptr, &Self::CheckEmptied);
    Table::AddTransition(StateDismantling);
    Table::AddTransition(StateOperating);
    Table::AddMessageHandler(MessageCancel, &Self::CancelRemoval);
    Table::AddState(StateDismantling, &Self::EnterDismantling, nullptr, &Self::CheckDismantled);
    for (int32_t next : {StateClearing, StateOperating, StateBuilding})
        Table::AddTransition(next);
    Table::AddMessageHandler(MessageCancel, &Self::CancelRemoval);
    return 1;
}

DestroyDescription* DestroyComponent::GetDestroyDescription() const
{
    return Object::ExternalPtr<DestroyDescription>::Cast(description);
}

void DestroyComponent::Initialize()
{
    // The starting target is also what IsUpgrade compares with later. Without a description the
    // target is empty and no successor is built.
    const DestroyDescription* values = GetDestroyDescription();
    target = values != nullptr ? values->target : Object::ExternalPtr<ComponentDescription>();
}

void DestroyComponent::OnMessage(int32_t message, ComponentEntity*, int32_t, int32_t)
{
    // Only counts. CheckDismantled compares the count with dismantleRequired on its next tick, so
    // the building is not destroyed from inside this message.
    if (message == MessageStep)
        ++dismantleDone;
}

// ---------------------------------------------------------------------------------------------------------------------
// Queries

StateMachine* DestroyComponent::GetMachine() const
{
    StateMachineComponent* machine = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    return machine != nullptr ? &machine->machine : nullptr;
}

int32_t DestroyComponent::GetLifeState() const
{
    const StateMachine* machine = GetMachine();
    return machine != nullptr ? machine->GetState() : StateMachine::NoState;
}

bool DestroyComponent::IsBeingRemoved() const
{
    // Also true for a ruin being cleared or rebuilt, since both go through StateDismantling, and
    // briefly for a building on its way into damage, which enters by StateRemovalOrdered.
    const int32_t state = GetLifeState();
    return state == StateRemovalOrdered || state == StateEmptying || state == StateDismantling;
}

bool DestroyComponent::IsBeingDamaged() const
{
    return GetLifeState() == StateDamaged;
}

bool DestroyComponent::IsDamaged() const
{
    // Judged from the state and not from the damaged member. The member stays set while a ruin is
    // dismantled, when this answer is already false.
    const int32_t state = GetLifeState();
    return state == StateDamaged || state == StateRuin;
}

bool DestroyComponent::IsRuin() const
{
    return GetLifeState() == StateRuin;
}

bool DestroyComponent::TargetIsOwnDescription() const
{
    return entity != nullptr && target.Get() == entity->componentDescription.Get();
}

bool DestroyComponent::IsUpgrade() const
{
    // An upgrade is a target that is neither the entity's own description nor the one its
    // DestroyDescription names. With own kind A and default target B, a target C is an upgrade
    // while A and B are not. An empty target also counts when the default is set, so callers have
    // to check for an empty target first.
    const DestroyDescription* values = GetDestroyDescription();
    const ComponentDescription* own = values != nullptr ? values->target.Get() : nullptr;
    return !TargetIsOwnDescription() && target.Get() != own;
}

bool DestroyComponent::IsStorageEmpty() const
{
    const StorageComponent* storage = entity->GetComponent<StorageComponent>();
    return storage == nullptr || storage->IsEmpty();
}

// ---------------------------------------------------------------------------------------------------------------------
// The player's orders and the disasters

void DestroyComponent::RequestRemoval()
{
    StateMachine* machine = GetMachine();
    // While the damage is still running the order is ignored. It has to be given again once the
    // ruin stands.
    if (machine == nullptr || IsBeingDamaged())
        return;
    // Only StateRuin gets here, as StateDamaged has returned above. A ruin has no transition to
    // StateRemovalOrdered, so it is cleared by message instead.
    if (IsDamaged())
    {
        Destroy();
        return;
    }
    machine->ApplyPending();
    // A negative result means the current state does not allow the change, and the order is
    // dropped. Otherwise the state is entered at once, and EnterRemoval requests the one that
    // follows.
    if (machine->RequestState(StateRemovalOrdered) >= 0)
        machine->ApplyPending();
}

void DestroyComponent::Reclaim()
{
    // This component handles MessageCancel in StateEmptying and StateDismantling. The target below
    // is reset in whatever state the building is, which drops an upgrade chosen earlier.
    if (StateMachine* machine = GetMachine())
        machine->SendMessage(MessageCancel);
    const DestroyDescription* values = GetDestroyDescription();
    target = values != nullptr ? values->target : Object::ExternalPtr<ComponentDescription>();
}

void DestroyComponent::Rebuild()
{
    // Handled in StateRuin by RebuildRuin.
    if (StateMachine* machine = GetMachine())
        machine->SendMessage(MessageRebuild);
}

void DestroyComponent::Destroy()
{
    // Handled in StateRuin by ClearRuin.
    if (StateMachine* machine = GetMachine())
        machine->SendMessage(MessageClear);
}

bool DestroyComponent::BeginDamage(const System::Time& duration)
{
    StateMachine* machine = GetMachine();
    if (machine == nullptr)
        return false;
    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    // A site on which no step was done has nothing standing that could be damaged. An entity
    // without a BuildComponent passes this test.
    if (build != nullptr && build->stepsDone == 0)
        return false;
    // Any pending state first, so that the request is judged from the state the building is really in.
    machine->ApplyPending();
    const bool wasDamaged = damaged;
    const System::Time wasTimer = damageTimer;
    // Set before the request because EnterRemoval reads the flag to choose between damage and
    // orderly removal. If the request is refused both values are put back, or a later ordinary
    // removal would be taken for damage and yield the smaller salvage.
    damaged = true;
    damageTimer = duration;
    if (machine->RequestState(StateRemovalOrdered) < 0)
    {
        damaged = wasDamaged;
        damageTimer = wasTimer;
        return false;
    }
    machine->ApplyPending();
    return true;
}

void DestroyComponent::SetRuined()
{
    StateMachine* machine = GetMachine();
    // Works from StateDamaged, the state here with a transition to StateRuin. Applying the change
    // at once runs LeaveDamaged, which makes up for a damage step still due.
    if (machine != nullptr && machine->RequestState(StateRuin) >= 0)
        machine->ApplyPending();
}

// ---------------------------------------------------------------------------------------------------------------------
// Removal

bool DestroyComponent::EnterRemoval(StateMachine& machine)
{
    // Steps from an earlier dismantling that was cancelled must not count towards this one.
    dismantleDone = 0;
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    StatusIconComponent* icons = entity->GetComponent<StatusIconComponent>();
    if (icons != nullptr)
        icons->ClearStatus();
    // Damage skips the emptying and the removal icon: EnterDamaged destroys the stock instead of
    // having it carried away.
    if (damaged)
    {
        machine.RequestState(StateDamaged);
        return false;
    }
    machine.RequestState(StateEmptying);
    // Comes after ClearStatus, so the new status is not cleared with the old ones. CancelRemoval
    // takes it off again.
    if (icons != nullptr)
        icons->SetStatus(StatusBeingRemoved, true);
    return false;
}

void DestroyComponent::BeginBuilderMode()
{
    // CheckDismantled and CancelRemoval end this mode with EndConstruction. A new way into or out
    // of the removal states has to keep the two calls paired.
    if (WorkPlaceComponent* employer = entity->GetComponent<WorkPlaceComponent>())
        employer->BeginConstruction();
}

bool DestroyComponent::EnterEmptying(StateMachine& machine)
{
    BeginBuilderMode();
    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    // Salvage is worked out from the BuildComponent, so without one there is nothing to promise.
    if (build != nullptr)
        salvage = true;
    // An unfinished site is not emptied first. Its storage holds the building materials, which
    // DropSalvage lays out as piles itself.
    if (IsStorageEmpty() || (build != nullptr && !build->IsFinished()))
    {
        machine.RequestState(StateDismantling);
        return false;
    }
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->SetWork(ClearStorage::WorkMask, false, new ClearStorage(entity));
    return false;
}

bool DestroyComponent::CheckEmptied(StateMachine& machine, const System::Time&)
{
    WorkComponent* work = entity->GetComponent<WorkComponent>();
    // Empty storage is not enough: workers still on the job are waited for, so that ClearWork
    // below does not interrupt them.
    if (!IsStorageEmpty() || (work != nullptr && work->HasWorkers()))
        return true;
    machine.RequestState(StateDismantling);
    if (work != nullptr)
        work->ClearWork();
    return true;
}

bool DestroyComponent::EnterDismantling(StateMachine&)
{
    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    // Only a building with at least one step done needs workers to take it down. Other entities
    // leave the world at once.
    if (build != nullptr && build->stepsDone != 0)
    {
        const MultiObjectComponent* parts = entity->GetComponent<MultiObjectComponent>();
        const int32_t count = parts != nullptr ? parts->children.GetCount() : 1;
        const BuildDescription* cost = build->GetBuildDescription();
        const int32_t steps = cost != nullptr ? cost->steps : 0;
        // Dismantling takes half the steps of building, rounded down but at least one. Three parts
        // of 5 steps make 15, so 7 are needed; a missing cost or an empty list of parts gives 0,
        // raised to 1.
        dismantleRequired = std::max(count * steps / 2, 1);
        if (WorkComponent* work = entity->GetComponent<WorkComponent>())
            work->SetWork(BuildComponent::WorkMask, false, new BuildStructure(entity, true));
        return true;
    }
    // Nothing to take down: a site where no step was done (its stock goes back to the ground with the salvage) or
    // a building that was never built.
    LeaveWorld();
    return true;
}

void DestroyComponent::LeaveWorld()
{
    // The footprint is freed first: piles cannot lie on tiles the building still holds.
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (footprint != nullptr)
        footprint->GetRect(x, y, width, height);
    if (entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
    // No successor is placed on this path, so the freed footprint itself can take the piles.
    if (salvage && footprint != nullptr)
        DropSalvage(x, y, width, height, SalvageOnFootprint);
}

bool DestroyComponent::CheckDismantled(StateMachine&, const System::Time&)
{
    if (dismantleDone < dismantleRequired)
        return true;
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    // Place, rotation and look are copied before the entity is destroyed, as the successor is set
    // up from these values and not from the old components.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rotation = 0;
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    if (footprint != nullptr)
    {
        footprint->GetRect(x, y, width, height);
        rotation = footprint->GetRotation();
    }
    const ModelComponent* model = entity->GetComponent<ModelComponent>();
    const Math::Vector3 position = model != nullptr ? model->transform.Offset() : Math::Vector3();
    const float yaw = model != nullptr ? model->yaw : 0.0f;
    const int32_t modelSet = model != nullptr ? model->modelSet : 0;

    if (WorkPlaceComponent* employer = entity->GetComponent<WorkPlaceComponent>())
        employer->EndConstruction();
    EntityManager* manager = entity->manager;
    // Done before the successor is added, so that the two do not compete for the same tiles. The
    // code below and DropSalvage still read the entity, its components and target, so they rely on
    // the object outliving this call.
    if (manager != nullptr)
        manager->DestroyEntity(entity);

    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    ComponentDescription* next = target.Get();
    // A successor follows a finished building or a damaged one. An unfinished, undamaged site that
    // is removed just goes, and its salvage lies on the footprint.
    if (next != nullptr && ((build != nullptr && build->IsFinished()) || damaged))
    {
        // Salvage beside a successor is dropped for a rebuild of the same kind or an upgrade. When
        // the successor is merely the description's default target of another kind, none is laid.
        const bool salvaged = salvage && (TargetIsOwnDescription() || IsUpgrade()) && footprint != nullptr;
        if (manager == nullptr)
            return true;
        ComponentEntity* successor = new ComponentEntity(next);
        if (MapComponent* place = successor->GetComponent<MapComponent>())
        {
            // Brings a negative angle up to 0 or more: -90 becomes 270. Angles of 360 and above
            // are left as they are.
            while (rotation < 0)
                rotation += FullTurn;
            place->SetRect(x, y, width, height, rotation);
        }
        if (ModelComponent* shown = successor->GetComponent<ModelComponent>())
        {
            shown->SetTransform(position, yaw);
            shown->SetModel(modelSet, 0);
        }
        // Rectangle, transform and model are set beforehand, so the successor enters the world
        // already in its place.
        manager->AddEntity(successor, next->updateGroup);
        // The new site takes its footprint's tiles, which destroys what lies there: the salvage goes beside it.
        if (salvaged)
            DropSalvage(x, y, width, height, SalvageBeside);
        return true;
    }
    // Reached when nothing replaces the building, so the salvage may lie where it stood.
    if (salvage && footprint != nullptr)
        DropSalvage(x, y, width, height, SalvageOnFootprint);
    return true;
}

bool DestroyComponent::CancelRemoval(StateMachine& machine, int32_t, int32_t)
{
    if (StatusIconComponent* icons = entity->GetComponent<StatusIconComponent>())
        icons->SetStatus(StatusBeingRemoved, false);
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    if (entity->GetComponent<BuildComponent>() != nullptr)
    {
        // The stage the building shows says where it goes back to: nothing shown yet, finished, or in between.
        ComponentEntity* shown = entity;
        if (const MultiObjectComponent* parts = entity->GetComponent<MultiObjectComponent>();
            parts != nullptr && parts->children.GetCount() > 0)
            shown = parts->children[0];
        const ModelComponent* model = shown != nullptr ? shown->GetComponent<ModelComponent>() : nullptr;
        // NoMesh has to be negative: it stands in when there is no model, and the branch after the
        // test for negative values reads the model without checking it.
        const int32_t mesh = model != nullptr ? model->meshVariant : BuildComponent::NoMesh;
        if (mesh < 0)
            machine.RequestState(StateClearing);
        else if (mesh == model->GetCurrentMeshCount() - 1)
            machine.RequestState(StateOperating);
        else
            machine.RequestState(StateBuilding);
    }
    else
    {
        // Without a BuildComponent there are no stages to judge by, so the entity counts as
        // complete.
        machine.RequestState(StateOperating);
        machine.ApplyPending();
    }
    if (WorkPlaceComponent* employer = entity->GetComponent<WorkPlaceComponent>())
        employer->EndConstruction();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Damage and the ruin

bool DestroyComponent::EnterDamaged(StateMachine&)
{
    if (StorageComponent* storage = entity->GetComponent<StorageComponent>())
    {
        // Tasks that refer to this entity are aborted before the stock is cleared, so that none
        // goes on counting on goods that no longer exist.
        if (TownManager* town = RunningGame::GetTownManager())
            town->AbortTasksReferencing(entity);
        storage->Clear();
    }
    // With no time to wait the stage drops at once. Otherwise only the damaged material shows for
    // now, and TickDamage lowers the mesh when the timer runs out.
    if (damageTimer <= System::Time())
        DamageStep();
    else if (ModelComponent* model = entity->GetComponent<ModelComponent>())
    {
        if (const DestroyDescription* values = GetDestroyDescription())
            model->SetMaterialSet(values->damagedMaterialSet);
    }
    return false;
}

bool DestroyComponent::TickDamage(StateMachine&, const System::Time& elapsed)
{
    // A timer of exactly zero marks the step as done. Without this test the building would lose
    // another stage on each tick.
    if (damageTimer == System::Time())
        return true;
    damageTimer -= elapsed;
    // Less than one unit means used up, including overshoot: 5 left and 8 elapsed give -3, which
    // is set to zero before the step.
    if (damageTimer < System::Time(static_cast<int64_t>(1)))
    {
        damageTimer = System::Time();
        DamageStep();
    }
    return true;
}

bool DestroyComponent::LeaveDamaged(StateMachine&)
{
    if (entity->GetComponent<ModelComponent>() == nullptr)
        return true;
    // The state was left before the timer ran out, so the step still due is made now. With the
    // random one below, a building takes one or two steps in all.
    if (damageTimer > System::Time())
        DamageStep();
    System::Random* random = RunningGame::GetRandom();
    if (random != nullptr && random->Rand(LastStageOdds) == 0)
        DamageStep();
    return true;
}

void DestroyComponent::DamageStep()
{
    ModelComponent* model = entity->GetComponent<ModelComponent>();
    const DestroyDescription* values = GetDestroyDescription();
    if (model == nullptr)
        return;
    const int32_t lowest = values != nullptr ? values->lowestDamageStage : 0;
    // One stage down, but not below 0 or the lowest stage. From variant 3 with a lowest stage of
    // 1, repeated steps give 2, 1 and then 1 again. A variant already under the lowest stage is
    // raised to it.
    int32_t mesh = std::max({model->meshVariant - 1, 0, lowest});
    // A lowest stage beyond the model's meshes leaves the mesh as it is.
    if (mesh >= model->GetCurrentMeshCount())
        mesh = model->meshVariant;
    model->SetMeshVariant(mesh, false);
    if (values != nullptr)
        model->SetMaterialSet(values->damagedMaterialSet);
    if (PickingComponent* picking = entity->GetComponent<PickingComponent>())
        picking->AddMesh();
    DecalComponent* decal = entity->GetComponent<DecalComponent>();
    const DecalDescription* ground = decal != nullptr ? decal->GetDecalDescription() : nullptr;
    // A variant the decal has no material for changes nothing.
    if (values != nullptr && ground != nullptr && values->ruinDecalVariant >= 0 &&
        values->ruinDecalVariant < ground->materials.GetCount())
        decal->SetMaterial(values->ruinDecalVariant);
}

bool DestroyComponent::BecomeRuin(StateMachine& machine, int32_t, int32_t)
{
    // Only requests the change, whereas SetRuined also applies it at once.
    machine.RequestState(StateRuin);
    return true;
}

bool DestroyComponent::RebuildRuin(StateMachine& machine, int32_t, int32_t)
{
    BeginBuilderMode();
    salvage = true;
    // Naming its own kind makes CheckDismantled put up a new site of the same building. The
    // damaged flag lets that happen even if the old one was never finished, and the salvage goes
    // beside the new site.
    target = Object::ExternalPtr<ComponentDescription>(entity->componentDescription.Get());
    machine.RequestState(StateDismantling);
    return true;
}

bool DestroyComponent::ClearRuin(StateMachine& machine, int32_t, int32_t)
{
    BeginBuilderMode();
    // A ruin does not pass through EnterEmptying, so the salvage flag is set here by the same
    // rule. The target is left alone: if it is not empty, a damaged building is still replaced by
    // it.
    if (entity->GetComponent<BuildComponent>() != nullptr)
        salvage = true;
    machine.RequestState(StateDismantling);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Salvage

void DestroyComponent::DropSalvage(int32_t x, int32_t y, int32_t width, int32_t height, SalvagePlace place)
{
    const BuildComponent* build = entity->GetComponent<BuildComponent>();
    TileMap* map = RunningGame::GetTileMap();
    EntityManager* manager = entity->manager;
    if (build == nullptr || map == nullptr || manager == nullptr)
        return;
    std::vector<Salvage> goods;
    if (build->IsFinished())
    {
        const BuildDescription* cost = build->GetBuildDescription();
        // Of 10 units in the cost, 5 come back, or 2 from a damaged building. Rounding down can
        // leave a material with nothing.
        const int32_t share = damaged ? DamagedSalvageShare : SalvageShare;
        for (int32_t k = 0; cost != nullptr && k < cost->materials.GetCount(); ++k)
            goods.push_back(Salvage{cost->materials[k].material.Get(), cost->materials[k].amount / share});
    }
    else if (const StorageComponent* storage = entity->GetComponent<StorageComponent>())
    {
        // A site gives back what it stores, less the reserved units. With 12 in stock and 2
        // reserved, 10 are laid if no step was done and 5 afterwards.
        const int32_t share = build->stepsDone < 1 ? 1 : SalvageShare;
        for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
        {
            const StorageEntry& entry = storage->GetEntry(i);
            goods.push_back(Salvage{entry.good.Get(), (entry.amount - entry.reserved) / share});
        }
    }

    // One cursor over the footprint for every good: the tiles a good takes are not offered to the next.
    int32_t column = 0;
    int32_t row = 0;
    for (const Salvage& good : goods)
    {
        // At least 1, as the size divides the pile's capacity next.
        const int32_t size = std::max(StorageComponent::StorageSizeOf(good.good), 1);
        // A good larger than a pile still lies one unit to a pile.
        const int32_t perPile = std::max(PileUnits / size, 1);
        int32_t left = good.amount;
        // Ends when the good is used up or the footprint has no tiles left. Units that found no
        // tile by then are lost, and the goods after them get none either.
        while (left > 0 && good.good != nullptr && row < height)
        {
            const int32_t tx = x + column;
            const int32_t ty = y + row;
            // The cursor moves on before the tile is tested, so a rejected tile is passed over and
            // the continue statements below cannot repeat it forever. With a width of 3 the order
            // is (0,0), (1,0), (2,0), (0,1).
            if (++column >= width)
            {
                column = 0;
                ++row;
            }
            // A footprint may reach past the edge of the map; those tiles take no pile.
            if (tx < 0 || ty < 0 || tx >= map->GetSize() || ty >= map->GetSize())
                continue;
            int32_t tile = ty * map->GetSize() + tx;
            if (place == SalvageBeside)
            {
                // The free tile nearest to the footprint's tile, as goods put down anywhere find theirs.
                tile = map->FindDropTile(tile, false, 0);
                if (tile < 0)
                    continue;
            }
            else
            {
                // On the footprint a pile needs flat ground with a height from SalvageGroundLow up
                // to, but not including, SalvageGroundHigh.
                const float ground = map->GetTileGroundPosition(tile, false, nullptr).Z().AsFloat();
                if (map->GetTileType(tile) != TileMap::FlatGround || ground < SalvageGroundLow ||
                    ground >= SalvageGroundHigh)
                    continue;
            }
            // The last pile takes only the rest: 7 units at 3 to a pile make 3, 3 and 1. The count
            // may drop below zero afterwards, which ends the loop just as zero does.
            RawMaterialComponent::LayPile(good.good, tile, std::min(perPile, left), manager);
            left -= perPile;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

void DestroyComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The same calls read and write, so their order is the stored layout and cannot change without
    // breaking existing data.
    serializer.Serialize(dismantleDone);
    serializer.Serialize(dismantleRequired);
    serializer.Serialize(salvage);
    target.Serialize(serializer);
    serializer.Serialize(damaged);
    damageTimer.Serialize(serializer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // Step counts cannot be negative, so such a block is treated as failed even though it could be
    // read.
    if (dismantleDone < 0 || dismantleRequired < 0)
        serializer.SetFailed();
    // After a failure the counts and the timer restart from zero. The flags and the target keep
    // whatever they hold by then.
    if (serializer.HasFailed())
    {
        dismantleDone = 0;
        dismantleRequired = 0;
        damageTimer = System::Time();
    }
}

DestroyDescription::DestroyDescription() : target(), damagedMaterialSet(1), ruinDecalVariant(1), lowestDamageStage(0)
{
}

DestroyDescription::~DestroyDescription() {}

bool DestroyDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, DestroyDescriptionBodyVersion);
    // The order of these calls is the stored layout, for reading and writing alike.
    target.Serialize(serializer);
    serializer.Serialize(damagedMaterialSet);
    serializer.Serialize(ruinDecalVariant);
    serializer.Serialize(lowestDamageStage);
    return !serializer.HasFailed();
}

Object::External* DestroyDescription::Reconstruct()
{
    // Destroys and rebuilds the object at the same address, so it returns to its default values
    // while pointers to it keep their address.
    this->~DestroyDescription();
    return new (this) DestroyDescription();
}

void DestroyDescription::Destruct()
{
    // Ends the object's life but does not free its memory, which stays with whoever allocated it.
    this->~DestroyDescription();
}

Object::External* DestroyDescription::Construct()
{
    // Builds in memory that holds no living object. For one still alive Reconstruct is the right
    // call, as it runs the destructor first.
    return new (this) DestroyDescription();
}

uint32_t DestroyDescription::GetComponentType() const
{
    return DestroyComponent::TypeId();
}
