#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;
class Profession;

// The employer of a building, field or other entity that offers jobs: the citizens employed there in joining order,
// whether it is open for work and the profession it employs. Citizens join and leave only through
// CitizenComponent::SetWorkplace. So far the profession and the open flag are set by whoever builds the entity;
// builder mode, the town's registration by state and the status icons come with the work places.
//
// Stored form: the controller's part, then one serializer block of version 1: i32 worker count and the workers
// (citizen references), bool active, the profession (from version 1). A count beyond the bytes left or a reference
// of another class fails the block.
class WorkPlaceComponent : public ControllerComponent
{
    REFLECTED_TYPE(WorkPlaceComponent);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t BlockVersionProfession = 1;
    static constexpr int32_t InitialState = 0;
    static constexpr int32_t StateUnderConstruction = 0;
    static constexpr int32_t StateOperating = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t ConstructionNext[] = {1, 3};
    static constexpr int32_t Later[] = {6, 4, 5};

    // Open, no profession, no workers.
    WorkPlaceComponent();
    ~WorkPlaceComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Under construction (0, to 1 and 3), operating (2, to 3) and removal ordered (3, to 6, 4 and 5); each
    // callback leaves the state to the entity's other controllers.
    static int32_t RegisterStates();

    // Appends the citizen (null and a citizen already employed are ignored).
    void AddWorker(CitizenComponent* citizen);
    // Takes the citizen out, keeping the others' order; one not employed here changes nothing.
    void RemoveWorker(CitizenComponent* citizen);
    int32_t GetWorkerCount() const { return workers.GetCount(); }
    CitizenComponent* GetWorker(int32_t index) const { return workers[index]; }
    bool HasWorker(const CitizenComponent* citizen) const;

    Profession* GetProfession() const { return profession.Get(); }
    void SetProfession(Profession* employed) { profession = employed; }
    bool IsActive() const { return active; }
    void SetActive(bool open) { active = open; }

private:
    bool OnStateChange(StateMachine& machine);

    Object::ExternalPtr<Profession> profession;
    bool active;
    Collection::Array<CitizenComponent*> workers;  // non-owning, in joining order
    StateDispatch<WorkPlaceComponent> node;
};
