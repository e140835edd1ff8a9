/*
 * Lets a test script a work and watch how it is used: some public fields set what the overrides
 * answer, others record the calls. Offers and takeovers are only recorded, so the test or its
 * onAssign hook must put a citizen into workers itself. Completion, abort and AbortWorkers take
 * citizens out through Forget, while DropLostWorkers filters the list on its own.
 */
#pragma once

#include "citizen/CitizenComponent.h"
#include "economy/Work.h"

#include <algorithm>
#include <functional>
#include <vector>

// A work of no kind of the game's, for the protocol and the manager: it answers offers with a set result, keeps the
// citizens it was offered to and its workers, and counts what it heard.
class ProbeWork : public Work
{
    REFLECTED_TYPE(ProbeWork);

public:
    ProbeWork() = default;
    explicit ProbeWork(ComponentEntity* place, int32_t answer = AssignNone) : Work(place), answer(answer) {}
    explicit ProbeWork(int32_t tile) { targetTile = tile; }

    int32_t AssignTask(CitizenComponent* citizen) override
    {
        offered.push_back(citizen);
        // The offer is already recorded and answer is read only afterwards, so the hook can still
        // change the result.
        if (onAssign)
            onAssign(citizen);
        return answer;
    }
    bool TakeOver(CitizenComponent* citizen) override
    {
        tookOver.push_back(citizen);
        return takeOver;
    }
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t value) override
    {
        completed.push_back(value);
        Forget(citizen);
        return finishOnComplete;
    }
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t value) override
    {
        aborted.push_back(value);
        Forget(citizen);
    }
    void AbortWorkers() override
    {
        AbortEach(workers, [this](CitizenComponent* worker) { Forget(worker); });
    }
    bool DropLostWorkers() override
    {
        ++dropCalls;
        const size_t before = workers.size();
        // With three workers, one of whom HasWorker denies, the size goes from 3 to 2 and the
        // result is true.
        workers.erase(std::remove_if(workers.begin(), workers.end(),
                                     [this](CitizenComponent* worker) { return !HasWorker(worker); }),
                      workers.end());
        return workers.size() != before;
    }
    Profession* GetProfession() override { return profession; }
    bool HasWorkers() override { return !workers.empty(); }
    void AfterLoad(int32_t version) override { loadedVersion = version; }

    void Forget(CitizenComponent* citizen)
    {
        // Removes duplicates of the citizen too; one not listed changes nothing.
        workers.erase(std::remove(workers.begin(), workers.end(), citizen), workers.end());
    }

    int32_t answer = AssignNone;
    bool takeOver = false;
    bool finishOnComplete = false;
    Profession* profession = nullptr;
    std::function<void(CitizenComponent*)> onAssign;
    std::vector<CitizenComponent*> offered;
    std::vector<CitizenComponent*> tookOver;
    std::vector<CitizenComponent*> workers;
    std::vector<int32_t> completed;
    std::vector<int32_t> aborted;
    int32_t dropCalls = 0;
    // Stays -1 until AfterLoad stores the version it was given.
    int32_t loadedVersion = -1;
};
