#pragma once

#include "citizen/CharacterDescription.h"
#include "entity/Component.h"
#include "math/Vector3.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ModelComponent;

// The walking part of everything that walks (citizens, animals): so far its entry in the running game's spatial
// index of characters, placed by its model's position and its description's half size. It enters the index when the
// entity enters the world and again after a saved game was read (handles are not saved), and leaves it when the
// entity leaves the world.
class CharacterComponent : public Component
{
    REFLECTED_TYPE(CharacterComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;

    // No model, no description, not in the index.
    CharacterComponent();
    // The entry is not removed: RemoveFromWorld has run before.
    ~CharacterComponent() override;

    // The component's record, then one serializer block of version 0, empty: nothing of the walk is saved yet.
    void Persist(IO::Stream& stream) override;
    // Finds the entity's model and takes the description when it is a CharacterDescription.
    void Initialize() override;
    // Into the running game's spatial index, once.
    void AddToWorld() override;
    // Out of the index.
    void RemoveFromWorld() override;
    // A restored character finds its model and description again and enters the index.
    void AfterLoad() override;

    // The model's translation; the origin without a model.
    Math::Vector3 GetPosition() const;
    // The description's Radius, CharacterDescription::DefaultRadius without one.
    float GetRadius() const;
    bool IsInIndex() const { return spatialHandle >= 0; }

    ModelComponent* model;
    CharacterDescription* characterDescription;  // null when the component's description is of another class
    int32_t spatialHandle;                       // in the running game's spatial index; -1 while not in it

private:
    void FindSiblings();
};
