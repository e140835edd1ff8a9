/*
 * Chooses a mesh by set and variant, binds it to one mesh instance and moves that instance in and
 * out of the running game's scene. Initialize, a setter or a read through Persist makes the
 * choice, EnterScene adds the instance and stores its handle, and RemoveFromWorld gives the handle
 * back. The scene receives the address of the member instance, so the component has to stay in
 * place until RemoveFromWorld has run. PlayAnimation and Update between them switch FlagUpdate on
 * and off.
 */
#include "entity/ModelComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "system/Time.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ModelComponent, Component);

namespace
{
    constexpr int32_t ModelComponentBlockVersion = 1;
    // From this version on the block ends with the instance's root offset; older saves read it as 0.
    constexpr int32_t ModelComponentVersionRootOffset = 1;
}

ModelComponent::ModelComponent() : modelSet(0), meshVariant(0), yaw(0.0f), sceneHandle(NotInScene)
{
    ChangeFlags(Flags, 0);
}

ModelComponent::~ModelComponent() {}

ModelDescription* ModelComponent::GetModelDescription() const
{
    return Object::ExternalPtr<ModelDescription>::Cast(description);
}

void ModelComponent::BindVariantMesh(int32_t variant)
{
    const ModelDescription* model = GetModelDescription();
    meshInstance.SetMesh(model != nullptr ? model->GetMesh(modelSet, variant)
                                          : Object::ExternalPtr<Graphics::GraphicsMesh>());
}

void ModelComponent::Initialize()
{
    const ModelDescription* model = GetModelDescription();
    if (model == nullptr)
        return;
    modelSet = static_cast<int16_t>(model->defaultModelSet);
    // Without a generator the default set assigned above stays in force.
    if (model->randomModelSet)
    {
        if (System::Random* random = RunningGame::GetRandom())
            modelSet = static_cast<int16_t>(random->Rand(static_cast<uint32_t>(model->modelSets.GetCount())));
    }
    meshVariant = static_cast<int16_t>(model->defaultMeshVariant);
    // A negative default variant means no model: nothing is bound, and EnterScene returns early
    // until SetMeshVariant picks a variant.
    if (meshVariant >= 0)
        BindVariantMesh(meshVariant);
}

void ModelComponent::AddToWorld()
{
    EnterScene(false);
}

void ModelComponent::EnterScene(bool read)
{
    // The handle test keeps the instance from being added twice, for example when SetMeshVariant
    // entered the scene before AddToWorld runs.
    if (meshVariant < 0 || sceneHandle != NotInScene)
        return;
    meshInstance.Graphics::Geometry::SetTransform(transform);
    if (read)
        meshInstance.Pose();
    else
        meshInstance.Update(System::Time());
    // Without a scene the handle stays NotInScene, so a later call can still add the instance.
    if (Graphics::Scene* scene = RunningGame::GetScene())
        sceneHandle = static_cast<int32_t>(scene->AddObject(&meshInstance));
}

void ModelComponent::RemoveFromWorld()
{
    if (meshVariant < 0 || sceneHandle == NotInScene)
        return;
    if (Graphics::Scene* scene = RunningGame::GetScene())
        scene->RemoveObject(static_cast<unsigned>(sceneHandle));
    // Reset before the broadcast, so siblings handling the event already see IsInScene as false.
    sceneHandle = NotInScene;
    if (entity != nullptr)
        entity->BroadcastEvent(ModelChangedEvent);
}

void ModelComponent::Update(const System::Time& step)
{
    meshInstance.Update(step);
    if (!meshInstance.IsAnimating())
        ChangeFlags(0, FlagUpdate);
}

void ModelComponent::SetTransform(const Math::Vector3& position, float newYaw)
{
    transform = Math::Transform::FromYawPitchOffset(Math::Scalar(newYaw), Math::Scalar(0.0f), position);
    yaw = newYaw;
    meshInstance.Graphics::Geometry::SetTransform(transform);
}

void ModelComponent::SetModel(int32_t set, int32_t variant)
{
    modelSet = static_cast<int16_t>(set);
    // Force is needed because the same variant number in another set is another mesh: going from
    // set 0, variant 1 to set 1, variant 1 would otherwise only send the event.
    SetMeshVariant(variant, true);
}

void ModelComponent::SetMeshVariant(int32_t variant, bool force)
{
    if (variant == meshVariant && !force)
    {
        if (entity != nullptr)
            entity->BroadcastEvent(ModelChangedEvent);
        return;
    }
    // Must run before meshVariant changes: RemoveFromWorld returns early on a negative variant, so
    // storing -1 first would leave the old instance in the scene.
    if (meshVariant >= 0)
        ModelComponent::RemoveFromWorld();
    meshVariant = static_cast<int16_t>(variant);
    if (variant >= 0)
    {
        BindVariantMesh(variant);
        ModelComponent::AddToWorld();
    }
    // Replacing a model that is in the scene sends the event twice. The first comes from
    // RemoveFromWorld, while meshVariant still holds the old number; this one comes when the new
    // choice is in place.
    if (entity != nullptr)
        entity->BroadcastEvent(ModelChangedEvent);
}

void ModelComponent::SetMaterialSet(int32_t index)
{
    // The variant is tested as well as the mesh, because hiding the model with a negative variant
    // leaves the last mesh bound to the instance.
    if (modelSet < 0 || meshVariant < 0)
        return;
    const Graphics::GraphicsMesh* mesh = meshInstance.GetMesh().Get();
    if (mesh == nullptr || index < 0 || index >= mesh->GetSkinCount())
        return;
    const Graphics::GraphicsMesh::MaterialList& list = mesh->GetMaterialList(index);
    // Uses the smaller of the two counts: a list of 4 on an instance with 3 materials sets 3, and
    // a list of 2 leaves the third as it was.
    int32_t slots = list.GetCount();
    if (slots > meshInstance.GetMaterialInstanceCount())
        slots = meshInstance.GetMaterialInstanceCount();
    for (int32_t slot = 0; slot < slots; ++slot)
        meshInstance.SetMaterialInstance(slot, list[slot]);
}

void ModelComponent::PlayAnimation(int32_t animation, float blendInSeconds, float startSeconds, float timeScale)
{
    const ModelDescription* model = GetModelDescription();
    const ModelSet* set = model != nullptr ? model->GetModelSet(modelSet) : nullptr;
    // With no description or no such set the group is empty; the call still goes through and
    // FlagUpdate is set, and Update drops the flag again if nothing animates.
    const Object::ExternalPtr<Graphics::AnimationGroup> group =
        set != nullptr ? set->animationGroup : Object::ExternalPtr<Graphics::AnimationGroup>();
    meshInstance.PlayAnimation(group, animation, System::Time(blendInSeconds), System::Time(startSeconds), timeScale);
    ChangeFlags(FlagUpdate, 0);
}

int32_t ModelComponent::GetModelSetCount() const
{
    const ModelDescription* model = GetModelDescription();
    return model != nullptr ? model->modelSets.GetCount() : 0;
}

int32_t ModelComponent::GetMeshCount(int32_t set) const
{
    const ModelDescription* model = GetModelDescription();
    const ModelSet* found = model != nullptr ? model->GetModelSet(set) : nullptr;
    return found != nullptr ? found->meshes.GetCount() : 0;
}

int32_t ModelComponent::GetCurrentMeshCount() const
{
    return GetMeshCount(modelSet);
}

int32_t ModelComponent::GetNodeIndex(const System::String& name) const
{
    const Graphics::GraphicsMesh* mesh = meshInstance.GetMesh().Get();
    if (mesh == nullptr || name.IsEmpty())
        return -1;
    return mesh->GetNodeIndexFromName(name.Get());
}

Math::Transform ModelComponent::GetNodeToWorld(int32_t node) const
{
    return meshInstance.GetNodeToWorld(node);
}

void ModelComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, ModelComponentBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(modelSet);
    serializer.Serialize(meshVariant);
    transform.Serialize(serializer);
    serializer.Serialize(yaw);
    if (reading && !serializer.HasFailed())
    {
        // A saved choice the description cannot show would bind a mesh from outside its sets.
        const ModelDescription* model = GetModelDescription();
        // Without a description there are no sets to choose from, so only a negative variant is
        // accepted.
        const bool valid = model != nullptr ? model->IsValidChoice(modelSet, meshVariant) : meshVariant < 0;
        if (!valid)
        {
            serializer.SetFailed();
            return;
        }
        // The mesh has to be bound here, ahead of meshInstance.Serialize below, which reads the
        // instance's state against it.
        if (meshVariant >= 0)
            BindVariantMesh(meshVariant);
    }
    if (serializer.HasFailed())
        return;
    meshInstance.Serialize(serializer);
    // Only whether the instance was in the scene is stored, not the handle, since EnterScene gets
    // a new one from the running scene. When reading, this starting value is overwritten.
    bool inScene = sceneHandle != NotInScene;
    serializer.Serialize(inScene);
    // Stays at the end of the block, because a version 0 block stops right before it.
    if (serializer.GetVersion() >= ModelComponentVersionRootOffset)
        meshInstance.SerializeRootAnimationOffset(serializer);
    if (reading && !serializer.HasFailed())
    {
        // EnterScene returns early for any other handle value, so the reset has to come first.
        sceneHandle = NotInScene;
        if (inScene)
            EnterScene(true);
    }
}
