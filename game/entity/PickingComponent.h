#pragma once

#include "entity/Component.h"
#include "math/Transform.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Picking
{
    class Scene;
}

class ComponentEntity;
class PickingDescription;

// Makes an entity selectable with the mouse: the picking mesh of its model's set and variant (from its
// PickingDescription) placed in the running game's picking scene at the model's transform, with the user pointer
// the player's tools map a hit back to: the entity itself, or the composite it is a piece of. The entity must have a
// ModelComponent.
//
// The component does not follow the model by itself: whoever changes the model's variant calls RemoveMesh and
// AddMesh, whoever moves it SetTransform. The picking scene is not saved: a restored component registers again.
class PickingComponent : public Component
{
    REFLECTED_TYPE(PickingComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagCarried | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t NotRegistered = -1;

    // Not registered, no user pointer.
    PickingComponent();
    // The mesh is not taken out of the scene: RemoveFromWorld has run before.
    ~PickingComponent() override;

    // The component's record, then one serializer block of version 0: userData as a persisted-object reference. A
    // reference to anything but an entity fails the read.
    void Persist(IO::Stream& stream) override;
    // userData becomes the owning entity.
    void Initialize() override;
    void AddToWorld() override { AddMesh(); }
    void RemoveFromWorld() override { RemoveMesh(); }
    // Registers again from the restored model (not for an entity that had left the world).
    void AfterLoad() override;

    // Unless registered already or the model shows no mesh (variant -1): the description's mesh of the model's set
    // and variant placed at a copy of the model's transform, with userData, values 0 and 0 and no hit callback. A set
    // or variant beyond the description's arrays, or an absent mesh there, registers nothing.
    void AddMesh();
    // When registered: out of the scene.
    void RemoveMesh();
    // When registered: the mesh moves to the transform.
    void SetTransform(const Math::Transform& transform);
    // Stores the pointer; when registered, the mesh's user pointer becomes it (values 0 and 0, no callback).
    void SetUserData(ComponentEntity* user);

    // The component's description when it is a PickingDescription, else null.
    PickingDescription* GetPickingDescription() const;
    bool IsRegistered() const { return pickingHandle != NotRegistered; }

    int32_t pickingHandle;
    ComponentEntity* userData;

private:
    // The running game's picking scene; null when no game runs.
    static Picking::Scene* GetScene();
};
