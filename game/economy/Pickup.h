#pragma once

#include "economy/Work.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class Profession;

// The work of carrying one pile of goods to a storage: every pile lying in the world publishes one when it enters
// the world, filed under the job category of its good, and removes it when it leaves. Held by one worker at a time;
// a laborer's work.
//
// So far it keeps its state and its worker through the task protocol; the pickup trip it queues comes with the
// residences' job pass, until then it answers AssignLater and never takes over.
//
// Stored form: the Work block, then one serializer block of version 2: i32 state, a reference to the worker, then
// (from version 1) the filed profession.
class Pickup : public Work
{
    REFLECTED_TYPE(Pickup);

public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t FiledProfessionVersion = 1;

    enum State : int32_t
    {
        Open = 0,
        Taken = 1,
        Done = 2,
    };

    // Open, no workplace, no worker, no filed profession.
    Pickup();
    // The pile's entity is the workplace; its target tile is the centre of the pile's footprint.
    Pickup(ComponentEntity* pile, Profession* filed);
    ~Pickup() override;

    void Persist(IO::Stream& stream) override;
    // Taken or done: AssignLater. Open: AssignLater too until the pickup trip exists.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // False: nobody takes a pickup over until the pickup trip exists.
    bool TakeOver(CitizenComponent* citizen) override;
    // Done; the Pickup stays registered until its pile leaves the world.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Open again.
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Abandons the worker's stack while taken.
    void AbortWorkers() override;
    // Open again when the worker no longer carries this work's CompleteTask.
    bool DropLostWorkers() override;
    // The laborer profession of the running game's list, null without one.
    Profession* GetProfession() override;
    bool HasWorkers() override { return worker != nullptr; }
    // A Pickup filed under another profession moves to the laborers'.
    void AfterLoad(int32_t managerVersion) override;

    int32_t state;
    CitizenComponent* worker;  // the citizen holding the work, null for none
    Object::ExternalPtr<Profession> filedProfession;
};
