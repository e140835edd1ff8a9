/*
 * Registers one picking mesh with the running game's scene and keeps the returned handle, which
 * later calls need to move, retarget or remove it. The handle is the shared state: AddMesh fills
 * it, RemoveMesh resets it, and the setters reach the scene only while it is set. Initialize or
 * Persist supplies the user pointer before AddMesh passes it on.
 */
#include "entity/PickingComponent.h"

#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/PickingDescription.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "picking/Scene.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PickingComponent, Component);

namespace
{
    constexpr int32_t PickingBlockVersion = 0;
}

PickingComponent::PickingComponent() : pickingHandle(NotRegistered), userData(nullptr)
{
    ChangeFlags(Flags, 0);
}

PickingComponent::~PickingComponent() {}

Picking::Scene* PickingComponent::GetScene()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr ? game->pickingScene : nullptr;
}

PickingDescription* PickingComponent::GetPickingDescription() const
{
    return Object::ExternalPtr<PickingDescription>::Cast(description);
}

void PickingComponent::Initialize()
{
    userData = entity;
}

void PickingComponent::AfterLoad()
{
    if (entity != nullptr && !entity->IsRemoved())
        AddMesh();
}

void PickingComponent::AddMesh()
{
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // A second call while registered stops here; otherwise the new handle would overwrite the old
    // one and the first mesh could no longer be removed.
    if (model == nullptr || model->meshVariant < 0 || pickingHandle != NotRegistered)
        return;
    const PickingDescription* picking = GetPickingDescription();
    Picking::Scene* scene = GetScene();
    if (picking == nullptr || scene == nullptr)
        return;
    const Object::ExternalPtr<Picking::PickingMesh> mesh = picking->GetMesh(model->modelSet, model->meshVariant);
    if (mesh.IsNull())
        return;
    const Math::Transform placed = model->transform;
    pickingHandle = static_cast<int32_t>(scene->AddMesh(mesh, placed, userData, 0, 0, nullptr));
}

void PickingComponent::RemoveMesh()
{
    if (pickingHandle == NotRegistered)
        return;
    if (Picking::Scene* scene = GetScene())
        scene->RemoveMesh(static_cast<unsigned>(pickingHandle));
    // Reset even when no scene exists, so that a later AddMesh is not turned away by a stale
    // handle.
    pickingHandle = NotRegistered;
}

void PickingComponent::SetTransform(const Math::Transform& transform)
{
    if (pickingHandle == NotRegistered)
        return;
    if (Picking::Scene* scene = GetScene())
        scene->SetTransform(static_cast<unsigned>(pickingHandle), transform);
}

void PickingComponent::SetUserData(ComponentEntity* user)
{
    // Stored before the registration test, so that a pointer set while unregistered still reaches
    // the scene with the next AddMesh.
    userData = user;
    if (pickingHandle == NotRegistered)
        return;
    if (Picking::Scene* scene = GetScene())
        scene->SetMeshUserData(static_cast<unsigned>(pickingHandle), user, 0, 0, nullptr);
}

void PickingComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, PickingBlockVersion);
    Object::InternalPtr<ComponentEntity> user(userData);
    serializer.Serialize(user);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        userData = user.Get();
        // A handle is valid only in the scene that gave it out and is not in the stream; AddMesh,
        // called from AfterLoad, needs this value to register again.
        pickingHandle = NotRegistered;
    }
}
