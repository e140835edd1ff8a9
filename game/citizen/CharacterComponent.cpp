#include "citizen/CharacterComponent.h"

#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/PickingComponent.h"
#include "entity/SpatialIndex.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CharacterComponent, Component);

namespace
{
    constexpr int32_t CharacterBlockVersion = 0;

    SpatialIndex* CharacterIndex()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->spatialIndex : nullptr;
    }
}

CharacterComponent::CharacterComponent()
    : heading(0.0f), speedFactor(0.0f), moving(false), model(nullptr), picking(nullptr), characterDescription(nullptr), spatialHandle(SpatialIndex::NoHandle)
{
    ChangeFlags(Flags, 0);
}

CharacterComponent::~CharacterComponent() {}

void CharacterComponent::FindSiblings()
{
    model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    picking = entity != nullptr ? entity->GetComponent<PickingComponent>() : nullptr;
    characterDescription = Object::ExternalPtr<CharacterDescription>::Cast(description);
}

void CharacterComponent::Initialize()
{
    FindSiblings();
}

void CharacterComponent::AddToWorld()
{
    if (spatialHandle != SpatialIndex::NoHandle)
        return;
    if (SpatialIndex* index = CharacterIndex())
        spatialHandle = index->Insert(this);
}

void CharacterComponent::RemoveFromWorld()
{
    actions.AbortAll();
    if (spatialHandle == SpatialIndex::NoHandle)
        return;
    if (SpatialIndex* index = CharacterIndex())
        index->Remove(spatialHandle);
    spatialHandle = SpatialIndex::NoHandle;
}

void CharacterComponent::Update(const System::Time& step)
{
    if (!actions.IsEmpty())
        actions.Update(step);
}

void CharacterComponent::Tick(const System::Time& elapsed)
{
    actions.Tick(elapsed);
}

void CharacterComponent::AfterLoad()
{
    FindSiblings();
    // Only a character of the world: a restored entity that had left it stays out.
    if (entity != nullptr && !entity->IsRemoved())
        CharacterComponent::AddToWorld();
}

void CharacterComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, CharacterBlockVersion);
    direction.Serialize(serializer);
    serializer.Serialize(heading);
    serializer.Serialize(speedFactor);
    serializer.Serialize(moving);
    actions.Persist(serializer);
    Object::InternalPtr<ModelComponent> storedModel(model);
    storedModel.Serialize(serializer);
    Object::InternalPtr<PickingComponent> storedPicking(picking);
    storedPicking.Serialize(serializer);
}

bool CharacterComponent::HoldsAction(const Object::Internal* holder, const Object::Internal* object)
{
    if (!holder->IsDerivedFrom(CharacterComponent::TypeId()) || !object->IsDerivedFrom(Action::TypeId()))
        return false;
    return static_cast<const CharacterComponent*>(holder)->actions.HoldsHead(static_cast<const Action*>(object));
}

Math::Vector3 CharacterComponent::GetPosition() const
{
    return model != nullptr ? model->transform.Offset() : Math::Vector3();
}

float CharacterComponent::GetRadius() const
{
    return characterDescription != nullptr ? characterDescription->Radius : CharacterDescription::DefaultRadius;
}
