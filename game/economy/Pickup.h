#pragma once

#include "economy/Work.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class Profession;

// The work of carrying one pile of goods to a storage: every pile lying in the world publishes one when it enters
// the world, filed under the job category of its good, and removes it when it leaves. Held by one worker at a time;
// a laborer's work. A citizen who takes one takes along the other open piles within BatchReach tiles that fit in its
// hands and that the same storage takes, nearest first, so that one trip clears a heap.
//
// Stored form: the Work block, then one serializer block of version 2: i32 state, a reference to the worker, then
// (from version 1) the filed profession.
class Pickup : public Work
{
    REFLECTED_TYPE(Pickup);

public:
    static constexpr int32_t BlockVersion = 2;
    static constexpr int32_t FiledProfessionVersion = 1;
    // The batch looks this many tiles around the pile, both ways along each axis.
    static constexpr int32_t BatchReach = 5;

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
    // Taken or done: AssignLater. A citizen without room for the pile unloads first (AssignQueued when a trip was
    // queued, else AssignLater). AssignLater too when no storage of the town has room for the pile, no standing tile
    // beside it can be reached or no storage is found from there. Otherwise the batch: this pile and every tile of
    // the 11 x 11 square around it, row by row, whose pile the storage found takes a unit of, beside which the
    // citizen can stand and whose Pickup is open; by travel distance from the citizen (equal distances by tile
    // index), each that fits in the room left is queued (only the first abandoning the citizen's stack) and taken.
    // AssignQueued when any was, else AssignNone.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // When a worker of another profession holds it: the worker's stack is abandoned and the citizen is offered the
    // pile; true when it took it, else the pile is offered back to the former worker. False at once while open.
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
