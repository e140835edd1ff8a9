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

// The walking part of everything that walks (citizens, animals): its action stack, run in every simulation step
// while it holds chains and abandoned when the entity leaves the world, and the movement of its model. Actions and
// other components steer it only through its direction, heading and speed factor and by playing animations on it;
// each step the character then turns the model smoothly toward the heading, moves it along the direction by the
// playing animation's root motion times the speed factor, puts it on the ground and keeps its picking mesh and its
// entry in the running game's spatial index of characters up to date. The actions of a step act on what the
// previous step left; the movement of the step uses what they have just set.
//
// In the sub-steps of a frame but the last (the engine's root-only updates) the ground placement and the picking
// scene are left out; only a fixed height applies there.
//
// It enters the index when the entity enters the world and again after a saved game was read (handles are not
// saved), and leaves it when the entity leaves the world. The description's values apply with their defaults when
// the entity's description is of another class.
//
// Stored form: the component's record, then one serializer block of version 1: direction (Math::Vector3), float
// heading, float speedFactor, bool moving, the action stack, a reference to the model, a reference to the picking
// component (references of other classes fail the read), the stack's chain tails. A block of version 0 has no chain
// tails: its chains read back as their heads alone.
class CharacterComponent : public Component
{
    REFLECTED_TYPE(CharacterComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld | FlagUpdate | FlagTick;
    // A remaining turn of at most this many degrees ends at the heading at once.
    static constexpr float TurnSnapDegrees = 0.1f;

    // No model, no description, not in the index, speed factor 0.
    CharacterComponent();
    // The entry is not removed: RemoveFromWorld has run before.
    ~CharacterComponent() override;

    void Persist(IO::Stream& stream) override;
    // Finds the entity's model and picking component and takes the description when it is a CharacterDescription.
    void Initialize() override;
    // The heading becomes the model's yaw (a placed model's yaw is its heading); into the running game's spatial
    // index, once.
    void AddToWorld() override;
    // Abandons every queued action, then out of the index.
    void RemoveFromWorld() override;
    // Runs the action stack while it is not empty, then, in the world, turns, moves and places the model.
    void Update(const System::Time& step) override;
    // The tick to the running actions.
    void Tick(const System::Time& elapsed) override;
    // A restored character's actions keep the links the task builders give them: an action holding a reservation
    // leads a chain (where the stack asks whether it names a storage that is going), and a task's CompleteTask names
    // the entity's own citizen (the one its Work counts as a worker and forgets when the stack is abandoned).
    bool LinksAgree() const override;
    // A restored character finds its model and description again and enters the index.
    void AfterLoad() override;

    // Whether the holder is a character whose stack holds the object in one of its chains (a refused load deletes
    // what the characters it read hold after them).
    static bool HoldsAction(const Object::Internal* holder, const Object::Internal* object);

    // Not moving; the direction becomes the vector's flat part normalised, the heading its heading. Returns the
    // heading.
    float SetDirection(const Math::Vector3& vector);
    // Moving; the direction becomes the normalised vector from the model to the target (height included), the
    // heading the given one and the speed factor the model's z scale times the factor.
    void WalkToward(const Math::Vector3& target, float newHeading, float factor);
    // Plays the animation on the model from its start with the description's blend time at the time factor; the
    // speed factor becomes the model's z scale times speedScale.
    void PlayAnimation(int32_t animation, float timeFactor, float speedScale);

    // Puts the model at the position with the yaw (degrees) outside the character's own step, and its picking mesh
    // and its index entry with it at once, so that a query before the next step finds it where it stands. Nothing
    // without a model.
    void Place(const Math::Vector3& position, float yaw);

    // The model's translation; the origin without a model.
    Math::Vector3 GetPosition() const;
    // The description's Radius, CharacterDescription::DefaultRadius without one.
    float GetRadius() const;
    // The description, or one of the default values when the entity's description is of another class.
    const CharacterDescription& GetTuning() const;
    // The model's z scale (1 without a model).
    float GetModelScale() const;
    bool IsInIndex() const { return spatialHandle >= 0; }

    // The turn of one step from the yaw cur toward the heading, all in degrees: the short way round, by the share
    // 1 - damping of the remaining turn, snapping when at most TurnSnapDegrees remain. The result is in
    // [-180, 180] unless the heading itself is outside it.
    static float TurnStep(float cur, float heading, float damping);

    // Deletes the queued actions without Abort.
    ActionStack actions;
    Math::Vector3 direction;  // unit direction of travel
    float heading;            // degrees in (-180, 180]
    float speedFactor;        // multiplies the animation's root motion
    bool moving;              // set by WalkToward, cleared by SetDirection
    ModelComponent* model;
    PickingComponent* picking;
    CharacterDescription* characterDescription;  // null when the component's description is of another class
    int32_t spatialHandle;                       // in the running game's spatial index; -1 while not in it

private:
    void FindSiblings();
    // Turning, root motion, placement, picking and the index: steps 2 on of Update.
    void Move();
    // The picking mesh (when asked) and the index entry brought to the model's transform.
    void FollowModel(bool picked);
};
