#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class BuildDescription;
class ComponentDescription;
class ModelComponent;
class PickingComponent;
class StateMachine;

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

// A construction site and the building it becomes. Entering the planned state it lists itself with the town's
// construction sites, turns the entity's storage into a stock for exactly the materials it needs and publishes a
// GatherRawMaterials work until they are all there (not reserved); then a BuildStructure work whose every finished
// step (message MessageStep) advances the construction, the models showing the stages as the steps add up; when
// every step is done it hands the entity over to its operating state, counting the materials as used by the town
// and giving the storage the finished building's own capacity. A multi-part building needs the amounts and the
// steps once per part. With the zero-cost rule a site needs neither materials nor work.
//
// Stages: every model's current set of n meshes shows meshes 0 to n - 2 while it is built and mesh n - 1 finished;
// a mesh index of -1 shows nothing.
//
// Stored form: the controller's part, then one serializer block of version 1: i32 stepsDone, i32 materialFactor,
// bool spare (read by nothing), the models (i32 count and ModelComponent references), the picking parts (i32 count
// and PickingComponent references, null allowed). A count beyond the bytes left, a reference of another class, two
// lists of unlike lengths or a factor below 1 fails the block.
class BuildComponent : public ControllerComponent
{
    REFLECTED_TYPE(BuildComponent);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;
    // Construction's states: the site gathering its materials, being built, and the finished building operating;
    // removal (3) may follow any of them.
    enum State : int32_t
    {
        StatePlanned = 1,
        StateOperating = 2,
        StateRemovalOrdered = 3,
        StateBuilding = 8,
    };
    // The message of one finished work step.
    static constexpr int32_t MessageStep = 0;
    // The entity event of the construction state left.
    static constexpr int32_t EventConstructionLeft = 4;
    // The job mask and category of construction's works.
    static constexpr int32_t JobCategory = 13;
    static constexpr int32_t WorkMask = (1 << JobCategory) | 1;
    static constexpr int32_t NoMesh = -1;

    BuildComponent();
    ~BuildComponent() override;

    void Persist(IO::Stream& stream) override;
    // The models collected and hidden, unless the zero-cost rule is on.
    void AddToWorld() override;
    // Taken off the town's construction sites.
    void RemoveFromWorld() override;
    // MessageStep: one more step done; other messages are ignored.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    int32_t GetInitialState() const override { return StatePlanned; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Planned (enter: StartGathering, tick: CheckMaterials) to building or removal; building (enter: StartBuilding,
    // tick: CheckProgress, exit: EventConstructionLeft and the construction list) to operating (transition:
    // FinishConstruction) or removal; operating, without callbacks, to removal. Planned's and building's callbacks
    // answer handled.
    static int32_t RegisterStates();

    // Whether the game's zero-cost rule is on (sites need neither materials nor work, areas are cleared at once).
    static bool IsZeroCost();
    // Whether the storage holds every material's required amount not reserved (true for none).
    bool HasAllMaterials() const;
    // Whether the steps done reach the required steps.
    bool IsFinished() const;
    // Whether the entity's work place is closed.
    bool IsPaused() const;
    // The description's amount of the material at the index times the material factor; 0 outside the list.
    int32_t GetRequiredAmount(int32_t index) const;
    int32_t GetRequiredSteps() const;
    int32_t GetMaterialCount() const;
    ComponentDescription* GetMaterial(int32_t index) const;

    // The models that show the stages (the entity's, then each part's of a multi-part building), each hidden.
    void CollectModels();

    BuildDescription* GetBuildDescription() const;

    int32_t stepsDone;
    int32_t materialFactor;
    bool spare;
    Collection::Array<ModelComponent*> models;
    Collection::Array<PickingComponent*> pickingParts;  // parallel to models; null entries for none

private:
    bool StartGathering(StateMachine& machine);
    bool CheckMaterials(StateMachine& machine, const System::Time& elapsed);
    bool StartBuilding(StateMachine& machine);
    bool CheckProgress(StateMachine& machine, const System::Time& elapsed);
    bool LeaveBuilding(StateMachine& machine);
    void FinishConstruction(StateMachine& machine, int32_t index, int32_t position);
    // 1, or the part count of a multi-part building.
    int32_t ComputeMaterialFactor() const;
    // Shows the mesh on the model at index when it differs from its own; with force, also an unchanged one.
    void ShowModelStage(int32_t index, int32_t stage, bool force);
    void ResetStorage();
    // The goods the site's storage holds as gathering starts (taken in while its ground was cleared) are laid as
    // piles on its footprint, one per good, rather than lost with the storage's reset.
    void DropStoredGoods();

    StateDispatch<BuildComponent> node;
};

// What a building costs per part: an amount of each raw material (by its pile's description) and the work steps.
//
// Body: one serializer block of version 0: i32 material count, for each i32 amount then the material (a resource
// reference), i32 steps, bool spare (read by nothing). More than MaxMaterials materials, a negative or too large
// amount, a missing material or negative steps is neither written nor read; a material that is not a raw material
// (read with its RawMaterialDescription) is refused on reading.
class BuildDescription : public Description
{
    REFLECTED_TYPE(BuildDescription);

public:
    static constexpr int32_t FileVersion = 2;
    // A delivery's completion value packs the material index into 8 bits and the amount into the 23 above.
    static constexpr int32_t MaxMaterials = 256;
    static constexpr int32_t MaxAmount = (1 << 23) - 1;

    struct Material
    {
        Object::ExternalPtr<ComponentDescription> material;
        int32_t amount = 0;
        // An i32 and a resource reference of at least a presence byte.
        static constexpr uint32_t StoredSize = 5;
    };

    BuildDescription();
    ~BuildDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
    // Whether the values can be written: the counts, amounts and steps (see the class), every material named.
    bool IsValid() const;
    // Whether every material is a raw material (a description holding a RawMaterialDescription).
    bool HasRawMaterials() const;

    Collection::Array<Material> materials;
    int32_t steps;
    bool spare;
};
