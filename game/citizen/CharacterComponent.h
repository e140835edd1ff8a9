#pragma once

#include "citizen/ActionStack.h"
#include "citizen/CharacterDescription.h"
#include "entity/Component.h"
#include "math/Vector3.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ModelComponent;
class PickingComponent;

// The walking part of everything that walks (citizens, animals): its action stack, run in every simulation step while
// it holds chains and abandoned when the entity leaves the world, and its entry in the running game's spatial index of
// characters, placed by its model's position and its description's half size. It enters the index when the entity
// enters the world and again after a saved game was read (handles are not saved), and leaves it when the entity
// leaves the world. The steering fields (direction, heading, speed factor) are kept and saved; the movement that uses
// them comes with walking.
//
// Stored form: the component's record, then one serializer block of version 0: direction (Math::Vector3), float
// heading, float speedFactor, bool moving, the action stack, a reference to the model, a reference to the picking
// component.
class CharacterComponent : public Component
{
    REFLECTED_TYPE(CharacterComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld | FlagUpdate | FlagTick;

    // No model, no description, not in the index.
    CharacterComponent();
    // The entry is not removed: RemoveFromWorld has run before.
    ~CharacterComponent() override;

    void Persist(IO::Stream& stream) override;
    // Finds the entity's model and takes the description when it is a CharacterDescription.
    void Initialize() override;
    // Into the running game's spatial index, once.
    void AddToWorld() override;
    // Abandons every queued action, then out of the index.
    void RemoveFromWorld() override;
    // Runs the action stack while it is not empty.
    void Update(const System::Time& step) override;
    // The tick to the running actions.
    void Tick(const System::Time& elapsed) override;
    // A restored character finds its model and description again and enters the index.
    void AfterLoad() override;

    // Whether the holder is a character whose stack holds the object as a chain head (a refused load deletes what the
    // characters it read hold after them).
    static bool HoldsAction(const Object::Internal* holder, const Object::Internal* object);

    // The model's translation; the origin without a model.
    Math::Vector3 GetPosition() const;
    // The description's Radius, CharacterDescription::DefaultRadius without one.
    float GetRadius() const;
    bool IsInIndex() const { return spatialHandle >= 0; }

    // Deletes the queued actions without Abort.
    ActionStack actions;
    Math::Vector3 direction;  // unit direction of travel
    float heading;            // degrees in (-180, 180]
    float speedFactor;        // multiplies the animation's root motion
    bool moving;
    ModelComponent* model;
    PickingComponent* picking;
    CharacterDescription* characterDescription;  // null when the component's description is of another class
    int32_t spatialHandle;                       // in the running game's spatial index; -1 while not in it

private:
    void FindSiblings();
};
