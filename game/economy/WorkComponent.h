#pragma once

#include "entity/Component.h"
#include "entity/Description.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// Which Work an entity has registered with the work manager and the priority that Work had, so that a work the
// entity publishes again (after a save, after a pause) keeps its place in the queue, and the entity's worker limit.
// Leaving the world clears the Work.
//
// Stored form: the component's record, then one serializer block of version 3: i32 workId; (only in blocks older
// than version 3: one bool, dropped); from version 1 i32 workerLimit; from version 2 i32 keptPriority.
class Work;
class WorkDescription;

class WorkComponent : public Component
{
    REFLECTED_TYPE(WorkComponent);

public:
    static constexpr int32_t BlockVersion = 3;
    static constexpr int32_t NoWork = -1;
    // keptPriority of an entity whose work never had a priority.
    static constexpr int32_t NoPriority = INT32_MIN;

    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;

    // No work, no priority, worker limit 0 (to be computed).
    WorkComponent();
    ~WorkComponent() override;

    void Persist(IO::Stream& stream) override;
    // The worker limit is computed.
    void AddToWorld() override;
    // Clears the Work.
    void RemoveFromWorld() override;

    // Registers the work with the running game's work manager under the mask, asking for the kept priority when
    // keepPriority is set and there is one; the work manager owns it from then on. Returns the work.
    Work* SetWork(int32_t mask, bool keepPriority, Work* work);
    // Keeps the registered Work's priority, removes it and clears the entity's stock-full and inputs-missing status
    // icons; nothing when the id is not registered.
    void ClearWork();
    // The Work registered under the id, null when none is.
    Work* GetWork() const;
    // Whether the registered Work has workers; false without one.
    bool HasWorkers() const;
    // The description's default workers, or with scaleByArea that share of the footprint's area plus one,
    // single-precision and truncated, between 1 and the default.
    int32_t ComputeWorkerLimit() const;
    // The limit, computed and stored first while it is 0.
    int32_t GetWorkerLimit();
    // The component's description when it is a WorkDescription, else null.
    WorkDescription* GetWorkDescription() const;

    int32_t workId;
    int32_t keptPriority;
    int32_t workerLimit;
};

// The work an entity kind offers: its worker counts. Its entities get a WorkComponent.
//
// Body: one serializer block of version 0: i32 defaultWorkers, minWorkers, maxWorkers, bool scaleByArea, i32
// areaUnit, bool adjustable. Values that are not valid are neither written nor read (Serialize fails).
class WorkDescription : public Description
{
    REFLECTED_TYPE(WorkDescription);

public:
    static constexpr int32_t FileVersion = 4;
    // Whether the values can be used: an area unit of at least 1 and no negative worker count.
    bool IsValid() const;

    // No adjusting, 0 workers by default, 1 to 100, one share per tile, not scaled by area.
    WorkDescription();
    ~WorkDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool adjustable;
    int32_t defaultWorkers;
    int32_t minWorkers;
    int32_t maxWorkers;
    int32_t areaUnit;
    bool scaleByArea;
};
