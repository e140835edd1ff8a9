#pragma once

#include "entity/Component.h"
#include "entity/Description.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// Which Work an entity has registered with the work manager and the priority that Work had, so that a work the
// entity publishes again (after a save, after a pause) keeps its place in the queue. So far it only keeps them: the
// registration itself (SetWork, ClearWork) and the worker limit come with the work places.
//
// Stored form: the component's record, then one serializer block of version 3: i32 workId; (only in blocks older
// than version 3: one bool, dropped); from version 1 i32 workerLimit; from version 2 i32 keptPriority.
class WorkComponent : public Component
{
    REFLECTED_TYPE(WorkComponent);

public:
    static constexpr int32_t BlockVersion = 3;
    static constexpr int32_t NoWork = -1;
    // keptPriority of an entity whose work never had a priority.
    static constexpr int32_t NoPriority = INT32_MIN;

    // No work, no priority, worker limit 0 (to be computed); the word FlagInitialize.
    WorkComponent();
    ~WorkComponent() override;

    void Persist(IO::Stream& stream) override;

    int32_t workId;
    int32_t keptPriority;
    int32_t workerLimit;
};

// The work an entity kind offers: its worker counts. Its entities get a WorkComponent.
//
// Body: one serializer block of version 0: i32 defaultWorkers, minWorkers, maxWorkers, bool scaleByArea, i32
// areaUnit, bool adjustable.
class WorkDescription : public Description
{
    REFLECTED_TYPE(WorkDescription);

public:
    static constexpr int32_t FileVersion = 4;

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
