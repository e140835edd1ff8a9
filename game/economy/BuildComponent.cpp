/*
 * Carries an entity from planned site to operating building through a state table whose callbacks
 * poll on each tick instead of waiting for an event. Costs come from BuildDescription per part and
 * are multiplied by materialFactor, so that factor has to be settled before amounts, storage
 * capacity or steps are worked out. OnMessage raises stepsDone, and CheckProgress turns the count
 * into a mesh stage for the models. The arrays models and pickingParts are filled together and
 * share one index, which ShowModelStage uses for both. BuildDescription checks its own values on
 * both sides of serialization, so the site code reads them without further range checks.
 */
#include "economy/BuildComponent.h"

#include "application/GameLoop.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ConstructionWorks.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(BuildDescription, Description);
STATE_TABLE_DEFINE(BuildComponent);

namespace
{
    constexpr int32_t BuildDescriptionBodyVersion = 0;
}

BuildComponent::BuildComponent() : stepsDone(0), materialFactor(1), spare(false), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

BuildComponent::~BuildComponent() {}

// AddTransition names just the target, so a transition belongs to the state added above it and the
// order of these lines is part of the graph. FinishConstruction hangs on the single edge from
// building to operating: a site ordered to be removed neither counts its materials as used nor
// receives the finished capacity. LeaveBuilding is building's exit callback and so covers both
// ways out.
int32_t BuildComponent::RegisterStates()
{
    using Table = StateTable<BuildComponent>;
    Table::AddState(StatePlanned, &BuildComponent::StartGathering, nullptr, &BuildComponent::CheckMaterials);
    Table::AddTransition(StateBuilding);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateBuilding, &BuildComponent::StartBuilding, nullptr, &BuildComponent::CheckProgress,
                    &BuildComponent::LeaveBuilding);
    Table::AddTransition(StateOperating, &BuildComponent::FinishConstruction);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateOperating);
    Table::AddTransition(StateRemovalOrdered);
    return 1;
}

bool BuildComponent::IsZeroCost()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr && (game->ruleFlags & GameLoop::RuleZeroCost) != 0;
}

BuildDescription* BuildComponent::GetBuildDescription() const
{
    return Object::ExternalPtr<BuildDescription>::Cast(description);
}

// Without a BuildDescription the count is 0 and so are the required steps; such a site has all its
// materials at once and passes through building on the first CheckProgress.
int32_t BuildComponent::GetMaterialCount() const
{
    const BuildDescription* values = GetBuildDescription();
    return values != nullptr ? values->materials.GetCount() : 0;
}

ComponentDescription* BuildComponent::GetMaterial(int32_t index) const
{
    const BuildDescription* values = GetBuildDescription();
    if (values == nullptr || index < 0 || index >= values->materials.GetCount())
        return nullptr;
    return values->materials[index].material.Get();
}

// An amount of 5 in the description and a factor of 3 make 15. The index is the material's
// position in the description, the same one GetMaterial takes.
int32_t BuildComponent::GetRequiredAmount(int32_t index) const
{
    const BuildDescription* values = GetBuildDescription();
    if (values == nullptr || index < 0 || index >= values->materials.GetCount())
        return 0;
    return values->materials[index].amount * materialFactor;
}

int32_t BuildComponent::GetRequiredSteps() const
{
    const BuildDescription* values = GetBuildDescription();
    return values != nullptr ? values->steps * materialFactor : 0;
}

// A missing storage counts as holding nothing, so the answer is then true just when no material
// needs more than 0. A surplus of one material never makes up for a lack of another.
bool BuildComponent::HasAllMaterials() const
{
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    for (int32_t k = 0; k < GetMaterialCount(); ++k)
    {
        const int32_t available = storage != nullptr ? storage->GetAvailable(GetMaterial(k)) : 0;
        if (available < GetRequiredAmount(k))
            return false;
    }
    return true;
}

// The comparison allows for a count above the requirement, because OnMessage adds steps without a
// ceiling.
bool BuildComponent::IsFinished() const
{
    return stepsDone >= GetRequiredSteps();
}

bool BuildComponent::IsPaused() const
{
    const WorkPlaceComponent* employer = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    return employer != nullptr && !employer->IsActive();
}

// An empty part list falls back to 1; a factor of 0 would make the amounts and steps 0 and finish
// the site for free. A building with 4 parts gets 4.
int32_t BuildComponent::ComputeMaterialFactor() const
{
    const MultiObjectComponent* parts = entity != nullptr ? entity->GetComponent<MultiObjectComponent>() : nullptr;
    return parts != nullptr && parts->children.GetCount() > 0 ? parts->children.GetCount() : 1;
}

// Under the zero-cost rule StartBuilding collects the models itself, right before it shows them
// finished.
void BuildComponent::AddToWorld()
{
    if (!IsZeroCost())
        CollectModels();
}

// The planned state has no exit callback, so a site that leaves the world while gathering is
// delisted here. A finished building comes here after LeaveBuilding has already delisted it, so
// RemoveConstruction has to accept a site that is not listed.
void BuildComponent::RemoveFromWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveConstruction(this);
}

void BuildComponent::OnMessage(int32_t message, ComponentEntity*, int32_t, int32_t)
{
    if (message == MessageStep)
        ++stepsDone;
}

// Rebuilds both arrays from nothing, so it can be called again. Owners without a model or a model
// set are skipped, which means an index into models is not an index into the parts' children.
void BuildComponent::CollectModels()
{
    models.Clear();
    pickingParts.Clear();
    auto collect = [this](ComponentEntity* owner) {
        ModelComponent* model = owner != nullptr ? owner->GetComponent<ModelComponent>() : nullptr;
        if (model == nullptr || model->GetModelSetCount() < 1)
            return;
        models.Add(model);
        // Added even when null, to keep this array in step with models.
        pickingParts.Add(owner->GetComponent<PickingComponent>());
    };
    if (entity == nullptr)
        return;
    collect(entity);
    if (const MultiObjectComponent* parts = entity->GetComponent<MultiObjectComponent>())
    {
        for (int32_t i = 0; i < parts->children.GetCount(); ++i)
            collect(parts->children[i]);
    }
    // Forced, so that a model already at NoMesh still announces itself to its siblings.
    for (int32_t i = 0; i < models.GetCount(); ++i)
        ShowModelStage(i, NoMesh, true);
    materialFactor = ComputeMaterialFactor();
}

// The index must lie within both arrays. An unforced call for the mesh already shown returns
// early, which lets CheckProgress call this for each model on every tick without setting the mesh
// again.
void BuildComponent::ShowModelStage(int32_t index, int32_t stage, bool force)
{
    ModelComponent* model = models[index];
    if (model == nullptr || (!force && model->meshVariant == stage))
        return;
    // Just a forced call arrives here, since an unforced one with an equal variant has returned
    // above.
    if (stage == NoMesh && model->meshVariant == NoMesh)
    {
        // Already out of the scene: the siblings are told all the same.
        if (model->entity != nullptr)
            model->entity->BroadcastEvent(ModelComponent::ModelChangedEvent);
    }
    else
    {
        model->SetMeshVariant(stage, true);
    }
    if (PickingComponent* picking = pickingParts[index])
        picking->AddMesh();
}

// Sizes the storage for exactly one full set of materials: 10 units of size 2 and 5 units of size
// 4 give a capacity of 20 + 20 = 40. The mask joins the storage flags of the materials.
void BuildComponent::ResetStorage()
{
    StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr)
        return;
    uint32_t mask = 0;
    int32_t capacity = 0;
    for (int32_t k = 0; k < GetMaterialCount(); ++k)
    {
        mask |= StorageComponent::FlagsOf(GetMaterial(k));
        capacity += GetRequiredAmount(k) * StorageComponent::StorageSizeOf(GetMaterial(k));
    }
    storage->Reset(mask, capacity);
}

bool BuildComponent::StartGathering(StateMachine& machine)
{
    // Comes first because HasAllMaterials and ResetStorage below both multiply by this factor.
    materialFactor = ComputeMaterialFactor();
    if (ClearAreaComponent* area = entity->GetComponent<ClearAreaComponent>())
    {
        area->LevelGround();
        // This state stands in for the clearing's own, whose end tells the footprint that the ground is clear: the
        // site takes its tiles now rather than once it is built, when nothing its clearing may leave stands there
        // (taking a tile removes what stands on it).
        MapComponent* footprint = entity->GetComponent<MapComponent>();
        if (footprint != nullptr && area->CountOccupiedTiles() == 0)
            footprint->PlaceOnMap();
    }
    // Listed before the early return below, so a site that skips gathering is on the list too when
    // LeaveBuilding takes it off.
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddConstruction(this);
    // A stock that already suffices stays in the storage untouched; neither the dropping nor the
    // reset below runs.
    if (HasAllMaterials() || IsZeroCost())
    {
        machine.RequestState(StateBuilding);
        return true;
    }
    // The goods must be laid out before the reset, which would lose them, and the reset comes
    // before the work is published so that deliveries meet a storage sized for them.
    DropStoredGoods();
    ResetStorage();
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->SetWork(WorkMask, true, new GatherRawMaterials(entity));
    return true;
}

// Lays nothing unless the entity has a storage and a placed footprint and a tile map is running.
// The entries are just read here; emptying the storage is left to ResetStorage.
void BuildComponent::DropStoredGoods()
{
    const StorageComponent* storage = entity->GetComponent<StorageComponent>();
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    const TileMap* map = RunningGame::GetTileMap();
    if (storage == nullptr || footprint == nullptr || map == nullptr || !footprint->IsPlaced())
        return;
    int32_t cell = 0;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if (entry.amount <= 0)
            continue;
        // The footprint's tiles row by row, one pile each, from the first again when the goods outnumber them.
        const int32_t x = footprint->x + cell % footprint->width;
        // The division comes first, then the remainder. For a footprint 3 wide and 2 high at (10,
        // 20), cell 4 gives x = 10 + 1 = 11 and y = 20 + 1 = 21; after cell 5 at (12, 21) the
        // count returns to 0.
        const int32_t y = footprint->y + cell / footprint->width % footprint->height;
        cell = (cell + 1) % footprint->GetArea();
        // Tiles are numbered row by row: on a map of size 100, (11, 21) is tile 21 * 100 + 11 =
        // 2111.
        if (map->IsInside(x, y))
            RawMaterialComponent::LayPile(entry.good.Get(), y * map->GetSize() + x, entry.amount, entity->manager);
    }
}

// Looks at the storage on each tick until the stock is complete. The gathering work is withdrawn
// before the state change, since StartBuilding then sets a work under the same mask.
bool BuildComponent::CheckMaterials(StateMachine& machine, const System::Time&)
{
    if (!HasAllMaterials())
        return true;
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    machine.RequestState(StateBuilding);
    return true;
}

// Has two paths: the zero-cost one jumps to the finished look and requests operating from within
// the enter callback, the normal one shows the first mesh and publishes the building work.
bool BuildComponent::StartBuilding(StateMachine& machine)
{
    if (DecalComponent* decal = entity->GetComponent<DecalComponent>();
        decal != nullptr && decal->HasDecal() && decal->opacity != DecalComponent::FullOpacity)
        decal->SetOpacity(DecalComponent::FullOpacity);
    if (IsZeroCost())
    {
        // AddToWorld left the models uncollected under this rule. Collecting hides them, so the
        // unforced calls below see a different variant and do show the last mesh: with 5 meshes,
        // from -1 to 4.
        CollectModels();
        // Brings the count in line with the requirement, so that IsFinished also holds for a
        // building that had no work done.
        stepsDone = GetRequiredSteps();
        for (int32_t i = 0; i < models.GetCount(); ++i)
            ShowModelStage(i, models[i]->GetCurrentMeshCount() - 1, false);
        machine.RequestState(StateOperating);
        return true;
    }
    for (int32_t i = 0; i < models.GetCount(); ++i)
        ShowModelStage(i, 0, false);
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->SetWork(WorkMask, true, new BuildStructure(entity, false));
    return true;
}

bool BuildComponent::CheckProgress(StateMachine& machine, const System::Time&)
{
    const int32_t required = GetRequiredSteps();
    // With stepsDone at 0 or above, required is at least 1 inside this branch, so the division
    // below has no zero divisor.
    if (stepsDone < required)
    {
        for (int32_t i = 0; i < models.GetCount(); ++i)
        {
            const int32_t meshes = models[i] != nullptr ? models[i]->GetCurrentMeshCount() : 0;
            // The fraction done is spread over all the meshes and cut to a whole number. With 20
            // steps and 5 meshes, 10 steps give 0.5 * 5 = 2.5, so mesh 2.
            int32_t stage = static_cast<int32_t>(static_cast<float>(stepsDone) / static_cast<float>(required) *
                                                 static_cast<float>(meshes));
            // Holds the finished mesh back until the last step: 17 of 20 steps give 4.25, so 4,
            // which becomes 3. A model with a single mesh goes from 0 to -1 and stays hidden until
            // construction ends.
            if (stage == meshes - 1)
                stage = meshes - 2;
            ShowModelStage(i, stage, false);
        }
        return true;
    }
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->ClearWork();
    for (int32_t i = 0; i < models.GetCount(); ++i)
        ShowModelStage(i, models[i] != nullptr ? models[i]->GetCurrentMeshCount() - 1 : NoMesh, false);
    // Follows the final meshes and the withdrawal of the work; the request leads over the edge
    // that carries FinishConstruction.
    machine.RequestState(StateOperating);
    return true;
}

// Also runs when removal is ordered halfway, so the event says that construction has ended, not
// that it succeeded.
bool BuildComponent::LeaveBuilding(StateMachine&)
{
    entity->BroadcastEvent(EventConstructionLeft);
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveConstruction(this);
    return true;
}

// Counts what the storage holds, entry by entry, not the required amounts, and does so before the
// storage is set up anew and the site's stock is gone from it.
void BuildComponent::FinishConstruction(StateMachine&, int32_t, int32_t)
{
    StorageComponent* storage = entity->GetComponent<StorageComponent>();
    if (storage == nullptr)
        return;
    if (TownManager* town = RunningGame::GetTownManager())
    {
        for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
            town->AddUsed(storage->GetEntry(i).good.Get(), storage->GetEntry(i).amount);
    }
    // A storage without a description of its own ends up with no accepted goods and no capacity.
    if (const StorageDescription* own = Object::ExternalPtr<StorageDescription>::Cast(storage->description))
        storage->InitCapacity(*own);
    else
        storage->Reset(0, 0);
}

// The same calls read and write, so their order is the stored layout and cannot change without a
// new block version. The checks after them concern reading alone.
void BuildComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(stepsDone);
    serializer.Serialize(materialFactor);
    serializer.Serialize(spare);
    SerializeReferenceList(serializer, models, false);
    SerializeReferenceList(serializer, pickingParts, false);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // A model reference that came back null is dropped here, which shortens the list and makes the
    // length check below fail: 3 models with one null leave 2 against 3 picking parts.
    models.RemoveValue(nullptr);
    if (materialFactor < 1 || pickingParts.GetCount() != models.GetCount())
        serializer.SetFailed();
    // Leaves both arrays empty and the factor at 1, so the arrays still match in length and the
    // factor is still usable after a failed read.
    if (serializer.HasFailed())
    {
        models.Clear();
        pickingParts.Clear();
        materialFactor = 1;
    }
}

BuildDescription::BuildDescription() : steps(0), spare(false) {}

BuildDescription::~BuildDescription() {}

// An amount of 0 is allowed and counts as met from the start. An empty material list is valid too.
bool BuildDescription::IsValid() const
{
    if (steps < 0 || materials.GetCount() > MaxMaterials)
        return false;
    for (int32_t k = 0; k < materials.GetCount(); ++k)
    {
        if (materials[k].amount < 0 || materials[k].amount > MaxAmount || !materials[k].material.IsValid())
            return false;
    }
    return true;
}

// Goes further than IsValid by resolving each reference and looking inside it, so a named
// description that yields no object is refused as well. An empty list passes.
bool BuildDescription::HasRawMaterials() const
{
    for (int32_t k = 0; k < materials.GetCount(); ++k)
    {
        const ComponentDescription* good = materials[k].material.Get();
        if (good == nullptr || good->GetDescription<RawMaterialDescription>() == nullptr)
            return false;
    }
    return true;
}

bool BuildDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Refuses before the serializer is created, so nothing of an invalid description is written.
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, BuildDescriptionBodyVersion);
    int32_t count = materials.GetCount();
    // StoredSize is the smallest an entry can be: a count of 100 needs at least 500 bytes. The
    // array is resized just when the count was accepted.
    if (serializer.SerializeCount(count, Material::StoredSize, sizeof(Material)) && reading)
        materials.SetCount(count);
    // The failure test keeps the loop from indexing an array that was not resized after a refused
    // count, and stops at the first entry that fails.
    for (int32_t k = 0; k < count && !serializer.HasFailed(); ++k)
    {
        serializer.Serialize(materials[k].amount);
        materials[k].material.Serialize(serializer);
    }
    serializer.Serialize(steps);
    serializer.Serialize(spare);
    if (reading && (!IsValid() || !HasRawMaterials()))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// Resets the object at its own address: the destructor releases the material list, then a fresh
// object is built in the same memory, so pointers to it keep their value while its contents return
// to the defaults.
Object::External* BuildDescription::Reconstruct()
{
    this->~BuildDescription();
    return new (this) BuildDescription();
}

// Ends the object's life without freeing its memory.
void BuildDescription::Destruct()
{
    this->~BuildDescription();
}

// Runs no destructor first, so it belongs after Destruct; on a live object the old material list
// would never be released.
Object::External* BuildDescription::Construct()
{
    return new (this) BuildDescription();
}

uint32_t BuildDescription::GetComponentType() const
{
    return BuildComponent::TypeId();
}
