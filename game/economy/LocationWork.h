#pragma once

#include "economy/Work.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;

// One citizen at a time stands for a second at the use point of a building nearest to it (an attendance building's
// service). A citizen with goods in hand is sent to unload them first and takes the place later.
//
// Stored form: the Work block, then one serializer block of version 0: a reference to the worker (a citizen).
class LocationWork : public Work
{
    REFLECTED_TYPE(LocationWork);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr float StaySeconds = 1.0f;
    // The stay messages nobody: its end completes the work's task.
    static constexpr int32_t StayMessage = 0;

    LocationWork();
    explicit LocationWork(ComponentEntity* place);
    ~LocationWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignLater while held; AssignNone when no use point can be reached.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // Frees the place; never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void AbortWorkers() override;
    bool DropLostWorkers() override;
    Profession* GetProfession() override { return GetWorkplaceProfession(); }
    bool HasWorkers() override { return worker != nullptr; }

    CitizenComponent* worker;  // not owned
};
