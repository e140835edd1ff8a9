#pragma once

#include "achievement/Goal.h"
#include "collection/Array.h"
#include "entity/ResourceLink.h"
#include "object/InPlaceResource.h"

#include <cstdint>

class ComponentDescription;

// A scenario goal on building kinds: with required set, met while every listed kind has a building in the town (an
// empty list at once); with required clear, met while none has, and failed for good once one has. A path that finds
// no kind counts as a kind without buildings.
//
// Stored form (file version 2): the goal's block, then one serializer block of version 0: bool required, i32 count,
// count kind paths (each looked up as it is read).
class BuildingGoal : public Object::InPlaceResource<BuildingGoal, Achievement::Goal>
{
    REFLECTED_TYPE(BuildingGoal);

public:
    static constexpr int32_t FileVersion = 2;

    BuildingGoal();
    ~BuildingGoal() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // The goal's own block alone, as Serialize writes it after the goal's block.
    bool SerializeGoal(IO::Stream& stream);
    // Without a town no kind has buildings.
    GoalState EvaluateGoal() override;

    bool required;
    Collection::Array<ResourceLink<ComponentDescription>> buildings;
};
