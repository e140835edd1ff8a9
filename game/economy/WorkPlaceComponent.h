#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;
class Profession;
class StateMachine;
class WorkPlaceDescription;

// The employer of a building, field or other entity that offers jobs: the citizens employed there in joining order,
// whether it is open for work and the profession it employs. Citizens join and leave only through
// CitizenComponent::SetWorkplace (and ReleaseAllWorkers, which leaves them jobless).
//
// While the entity is built, dismantled or rebuilt the work place is in builder mode: it employs builders, one per
// "build" point of a construction site, and is listed under the builder profession; leaving builder mode gives it
// back its description's profession. It keeps the entity's work status icons (StatusClosedBuilding, StatusClosed,
// StatusNoWorkers; the Work kinds' StatusStockFull and StatusInputsMissing are cleared here) and broadcasts
// EventFirstWorker and EventLastWorker as its staff comes and goes.
//
// Stored form: the controller's part, then one serializer block of version 1: i32 worker count and the workers
// (citizen references), bool active, the profession (from version 1; a version 0 block takes the description's).
// A count beyond the bytes left or a reference of another class fails the block.
class WorkPlaceComponent : public ControllerComponent
{
    REFLECTED_TYPE(WorkPlaceComponent);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t BlockVersionProfession = 1;
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t InitialState = 0;
    static constexpr int32_t StateUnderConstruction = 0;
    static constexpr int32_t StateLevelled = 1;
    static constexpr int32_t StateOperating = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t StateBuilding = 8;
    static constexpr int32_t ConstructionNext[] = {1, 3};
    static constexpr int32_t Later[] = {6, 4, 5};

    // The status icon bits of a work place.
    enum Status : int32_t
    {
        StatusClosedBuilding = 0,  // closed while under construction
        StatusClosed = 1,
        StatusStockFull = 2,
        StatusInputsMissing = 3,
        StatusNoWorkers = 4,
    };
    // The entity events of the staff.
    enum Event : int32_t
    {
        EventFirstWorker = 2,
        EventLastWorker = 3,
    };

    // Open, no profession, no workers.
    WorkPlaceComponent();
    ~WorkPlaceComponent() override;

    void Persist(IO::Stream& stream) override;
    // The description's profession.
    void Initialize() override;
    // Unlisted from the profession's work places; every worker released.
    void RemoveFromWorld() override;
    // A restored work place's workers each name its entity as their workplace.
    bool LinksAgree() const override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Under construction (0, to 1 and 3: BeginConstruction), operating (2, to 3: EndConstruction, then listed under
    // the profession) and removal ordered (3, to 6, 4 and 5: every worker released, unlisted); each callback leaves
    // the state to the entity's other controllers too.
    static int32_t RegisterStates();

    // Appends the citizen (null and a citizen already employed are ignored); the first one outside builder mode
    // broadcasts EventFirstWorker. Only CitizenComponent::SetWorkplace calls it.
    void AddWorker(CitizenComponent* citizen);
    // Takes the citizen out, keeping the others' order; one not employed here changes nothing. The last one leaving
    // broadcasts EventLastWorker and, at an open work place of its own profession that stays, shows StatusNoWorkers.
    void RemoveWorker(CitizenComponent* citizen);
    int32_t GetWorkerCount() const { return workers.GetCount(); }
    CitizenComponent* GetWorker(int32_t index) const { return workers[index]; }
    bool HasWorker(const CitizenComponent* citizen) const;
    // Every worker leaves, jobless.
    void ReleaseAllWorkers();

    Profession* GetProfession() const { return profession.Get(); }
    void SetProfession(Profession* employed) { profession = employed; }
    // The description's profession, null without a WorkPlaceDescription.
    Profession* GetOwnProfession() const;
    // Whether the work place employs builders rather than its own profession.
    bool IsInBuilderMode() const;
    bool IsActive() const { return active; }
    // Opens or closes the work place: the status icons follow, and a closed one sends its workers, first to last, to
    // the work places they choose next (none: jobless).
    void SetActive(bool open);
    // The entity's worker limit becomes the limit; workers beyond it move on, first ones first.
    void SetWorkerLimit(int32_t limit);

    // Enters builder mode: the workers released, the entity's Work and the work place filed under the builder
    // profession, the limit one builder per "build" point of a construction site (else the computed one), open.
    void BeginConstruction();
    // Leaves builder mode (nothing outside it): unlisted from the builders, the computed limit, the Work and the
    // work place back to the description's profession, the builders released.
    void EndConstruction();

    WorkPlaceDescription* GetWorkPlaceDescription() const;

private:
    bool OnEnterConstruction(StateMachine& machine);
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemoval(StateMachine& machine);
    void SetStatus(int32_t bit, bool on) const;
    // The entity's life-cycle state, pending first; -1 without a state machine.
    int32_t GetLifeCycleState() const;
    bool IsOwnProfession() const;
    // The first worker moves to the work place it chooses (none: jobless).
    void MoveFirstWorker();

    Object::ExternalPtr<Profession> profession;
    bool active;
    Collection::Array<CitizenComponent*> workers;  // non-owning, in joining order
    StateDispatch<WorkPlaceComponent> node;
};

// The employer an entity kind has: the profession of its operating work place (null: listed nowhere).
//
// Body: one serializer block of version 0: the profession, then a second profession that nothing reads (each a
// resource reference, null allowed).
class WorkPlaceDescription : public Description
{
    REFLECTED_TYPE(WorkPlaceDescription);

public:
    static constexpr int32_t FileVersion = 2;

    WorkPlaceDescription();
    ~WorkPlaceDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<Profession> profession;
    Object::ExternalPtr<Profession> secondProfession;
};

// The worker limit of the work place's entity (its WorkComponent's), 0 without one.
int32_t GetWorkerLimit(WorkPlaceComponent* workplace);
