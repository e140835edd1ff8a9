#pragma once

#include "collection/Array.h"
#include "object/Internal.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Stream;
}

namespace Math
{
    class Vector3;
}

class Action;
class CitizenComponent;
class ComponentEntity;
class Profession;
class WorkComponent;

// One job the town offers its citizens (carry a pile, build, lay a road tile, fight a fire), registered with the
// WorkManager, which owns it from then on and gives it its id and priority. The kinds derive from it.
//
// A work never acts by itself: offered to a citizen, AssignTask answers AssignNone (does not apply), AssignLater
// (applies, nothing to do now) or AssignQueued (a task was queued on the citizen's action stack). A queued task ends
// with a CompleteTask action holding the work's id, which reports back through OnTaskComplete, or through OnTaskAbort
// when the stack is abandoned before it ran. A citizen whose stack carries that action as a chain head is one of the
// work's workers (HasWorker).
//
// Stored form: one serializer block of version 1: references to the workplace and its WorkComponent, i32 id,
// targetTile, priority (a version 0 block has no priority: it reads as the id); then the kind's own block.
class Work : public Object::Internal
{
    REFLECTED_TYPE(Work);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t NoTile = -1;
    static constexpr int32_t Unregistered = -1;

    enum AssignResult : int32_t
    {
        AssignNone = 0,
        AssignLater = 1,
        AssignQueued = 2,
    };

    // No workplace, unregistered (id -1, priority 0), no target tile, pass mark 0.
    Work();
    // The same with the workplace: its target tile is the centre tile of its footprint when it has a MapComponent,
    // and its WorkComponent is kept.
    explicit Work(ComponentEntity* workplace);
    ~Work() override;

    void Persist(IO::Stream& stream) override;

    virtual int32_t AssignTask(CitizenComponent* citizen) = 0;
    // Asked after AssignTask answered AssignLater in an offer that allows taking over: whether the citizen now has a
    // task. No here.
    virtual bool TakeOver(CitizenComponent* citizen);
    // A worker's task reached its CompleteTask; true when the work is finished and is to be removed.
    virtual bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) = 0;
    // A worker's task was abandoned before its CompleteTask ran: forget the worker, undo its reservations.
    virtual void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) = 0;
    // Abandons the action stack of every worker.
    virtual void AbortWorkers() = 0;
    // Forgets every worker whose stack no longer carries this work's CompleteTask; whether any was forgotten.
    virtual bool DropLostWorkers() = 0;
    // The profession the work manager files the work under.
    virtual Profession* GetProfession() = 0;
    virtual bool HasWorkers() = 0;
    // Once after the work manager was read, with the manager's block version. Nothing here.
    virtual void AfterLoad(int32_t managerVersion);

    // The laborer and builder professions of the running game's list, null without one.
    static Profession* LaborerProfession();
    static Profession* BuilderProfession();

    // Whether the citizen's stack holds this work's CompleteTask as the head of one of its chains, bottom to top;
    // the action in found when given. False for a null citizen.
    bool HasWorker(CitizenComponent* citizen, Action** found = nullptr) const;

    ComponentEntity* workplace;      // not owned; null for works of no entity (a road tile)
    WorkComponent* workComponent;    // the workplace's, null when it has none
    int32_t id;                      // given by the work manager
    int32_t priority;                // given by the work manager; a smaller value is served first
    int32_t targetTile;              // tile index of the place the work is done, NoTile for none
    int32_t passMark;                // the manager's pass counter when the work last answered AssignLater; not saved

protected:
    // The one way kinds abandon their workers: over a snapshot of the list, each worker is forgotten (forget) before
    // its stack is abandoned, so that a worker whose abort does not report back cannot be met again.
    template <typename List, typename Forget>
    static void AbortEach(List workers, Forget forget);
    // Abandons the citizen's action stack (its character's), when it has one.
    static void AbortStackOf(CitizenComponent* citizen);
    // The workers of a list kept in the order of assignment, from the last to the first: the order in which they are
    // aborted.
    static std::vector<CitizenComponent*> LastFirst(const Collection::Array<CitizenComponent*>& workers);
    // Takes the workers whose stacks no longer carry this work's CompleteTask (lost while the work was not told) out
    // of the list, keeping the others' order; whether any went.
    bool RemoveLostWorkers(Collection::Array<CitizenComponent*>& workers) const;
    // The worker-limit step of the kinds that hold several workers: whether the workers already exceed the limit of
    // the WorkComponent (computed and kept when still 0; 0 without one). A task is handed out while the count is at
    // most the limit, so limit + 1 citizens work at once.
    bool IsOverWorkerLimit(int32_t workerCount) const;
    // The profession of the workplace's WorkPlaceComponent, null without one.
    Profession* GetWorkplaceProfession() const;
    // One of the workplace's use points (counted over its interaction component and that one's children), drawn with
    // the running game's generator; false without one or without a generator.
    bool PickWorkplaceUsePoint(Math::Vector3& point) const;
    // Shows or hides a status icon of the workplace (its StatusIconComponent), nothing without one.
    void SetWorkplaceStatus(int32_t bit, bool on) const;
    // Records the work on the citizen (CitizenComponent::SetCurrentWork with the id and the profession): the last
    // step of every queued task. AssignQueued.
    int32_t MarkWorker(CitizenComponent* citizen);

};

template <typename List, typename Forget>
void Work::AbortEach(List workers, Forget forget)
{
    for (CitizenComponent* worker : workers)
    {
        forget(worker);
        AbortStackOf(worker);
    }
}
