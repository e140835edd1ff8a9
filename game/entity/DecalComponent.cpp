/*
 * Lays a decal on the terrain over an entity's footprint and lays it again when its look or the
 * ground changes. The component takes the place from the entity's MapComponent, the texture
 * mapping from the model set of its ModelComponent, and the materials and scale from its
 * DecalDescription. The terrain's slot number is the only link to the laid decal, which is never
 * altered in place: a change removes it and adds a new one. The slot is not saved, so AfterLoad
 * lays the decal afresh.
 */
#include "entity/DecalComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/terrain/Terrain.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(DecalComponent, Component);
REFLECTED_TYPE_DEFINE(DecalDescription, Description);

namespace
{
    constexpr int32_t DecalDescriptionBodyVersion = 0;
    constexpr float DecalAlphaScale = 255.0f;
}

void DecalMapping::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(uMin);
    serializer.Serialize(vMin);
    serializer.Serialize(uMax);
    serializer.Serialize(vMax);
}

DecalComponent::DecalComponent() : materialIndex(0), decalSlot(NoDecal), opacity(FullOpacity)
{
    // Leaves exactly the bits of Flags set; whatever the base constructor set beyond them is
    // cleared.
    ChangeFlags(Flags, ~Flags);
}

DecalComponent::~DecalComponent() {}

DecalDescription* DecalComponent::GetDecalDescription() const
{
    return Object::ExternalPtr<DecalDescription>::Cast(description);
}

uint8_t DecalComponent::AlphaOf(float value)
{
    // Written as a negated test so that NaN also ends here as 0 instead of reaching the integer
    // cast. Further down the fraction is cut off: 0.5 gives 127.5 and so 127.
    if (!(value > 0.0f))
        return 0;
    if (value >= FullOpacity)
        return static_cast<uint8_t>(DecalAlphaScale);
    return static_cast<uint8_t>(static_cast<int32_t>(value * DecalAlphaScale));
}

void DecalComponent::Initialize()
{
    if (const DecalDescription* decal = GetDecalDescription())
        opacity = decal->initialOpacity;
}

void DecalComponent::AddToWorld()
{
    const DecalDescription* decal = GetDecalDescription();
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    Terrain* terrain = RunningGame::GetTerrain();
    // The slot test makes a second call harmless; without it the first slot number would be
    // overwritten and that decal could no longer be removed.
    if (decal == nullptr || map == nullptr || !map->IsPlaced() || terrain == nullptr || decalSlot != NoDecal)
        return;
    // The entity needs no test here, since a map component was found through it. Without a model,
    // mapping 0 is used.
    const ModelComponent* model = entity->GetComponent<ModelComponent>();
    const DecalMapping mapping = decal->GetMapping(model != nullptr ? model->modelSet : 0);
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rotation = 0;
    map->GetRect(x, y, width, height, rotation);
    // The terrain takes the last position, not the size, hence the minus one: x 10 with width 3
    // runs from 10 to 12.
    decalSlot = terrain->AddDecal(x, y, x + width - 1, y + height - 1, AlphaOf(opacity), rotation,
                                  decal->GetMaterial(materialIndex), decal->autotile, decal->mappingScale,
                                  mapping.uMin, mapping.vMin, mapping.uMax, mapping.vMax, false, 0, 0,
                                  decal->topLayer);
}

void DecalComponent::RemoveFromWorld()
{
    if (decalSlot != NoDecal)
    {
        if (Terrain* terrain = RunningGame::GetTerrain())
            terrain->RemoveDecal(decalSlot);
    }
    // Cleared even when there is no terrain, so that a later AddToWorld is not held back by an old
    // slot.
    decalSlot = NoDecal;
}

void DecalComponent::AfterLoad()
{
    DecalComponent::AddToWorld();
}

void DecalComponent::Rebuild()
{
    // Removal has to come first, because AddToWorld does nothing while a slot is held.
    DecalComponent::RemoveFromWorld();
    DecalComponent::AddToWorld();
}

void DecalComponent::OnEntityEvent(int32_t event)
{
    if (!HasDecal())
        return;
    if (event == GroundClearedEvent && opacity != FullOpacity)
    {
        DecalComponent::RemoveFromWorld();
        // AddToWorld turns opacity into the decal's alpha, so the new value must be in place
        // before that call.
        opacity = FullOpacity;
        DecalComponent::AddToWorld();
    }
    else if (event == HeightsChangedEvent)
        Rebuild();
}

void DecalComponent::SetOpacity(float newOpacity)
{
    // When HasDecal is false the new value is not stored either, whereas SetMaterial keeps its
    // index for the next time the decal is laid.
    if (newOpacity == opacity || !HasDecal())
        return;
    DecalComponent::RemoveFromWorld();
    opacity = newOpacity;
    DecalComponent::AddToWorld();
}

void DecalComponent::SetMaterial(int32_t index)
{
    if (index == materialIndex)
        return;
    // The index is stored unchecked; GetMaterial answers one outside the list with an empty
    // reference.
    materialIndex = index;
    if (HasDecal())
        Rebuild();
}

void DecalComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(opacity);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
    {
        serializer.Serialize(materialIndex);
        return;
    }
    // A slot left from before would stop AddToWorld from laying the decal after the load.
    decalSlot = NoDecal;
    materialIndex = 0;
    // Blocks older than MaterialVersion hold no index and keep material 0.
    if (serializer.GetVersion() >= MaterialVersion)
        serializer.Serialize(materialIndex);
    // Only NaN and infinities fail the block. A finite value outside the usual range is accepted,
    // and AlphaOf limits it when the decal is laid.
    if (!serializer.HasFailed() && !std::isfinite(opacity))
    {
        opacity = FullOpacity;
        serializer.SetFailed();
    }
}

DecalDescription::DecalDescription()
    : initialOpacity(DecalComponent::FullOpacity), autotile(false), topLayer(false), materials(), mappings(),
      mappingScale(1.0f)
{
}

DecalDescription::~DecalDescription() {}

bool DecalDescription::IsValid() const
{
    if (!std::isfinite(initialOpacity) || !std::isfinite(mappingScale))
        return false;
    for (int32_t i = 0; i < mappings.GetCount(); ++i)
    {
        const DecalMapping& m = mappings[i];
        if (!std::isfinite(m.uMin) || !std::isfinite(m.vMin) || !std::isfinite(m.uMax) || !std::isfinite(m.vMax))
            return false;
    }
    return true;
}

DecalMapping DecalDescription::GetMapping(int32_t modelSet) const
{
    // A model set without a mapping of its own, negative ones included, gets a default
    // DecalMapping.
    return modelSet >= 0 && modelSet < mappings.GetCount() ? mappings[modelSet] : DecalMapping();
}

Object::ExternalPtr<Graphics::MaterialInstance> DecalDescription::GetMaterial(int32_t index) const
{
    return index >= 0 && index < materials.GetCount() ? materials[index]
                                                      : Object::ExternalPtr<Graphics::MaterialInstance>();
}

bool DecalDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, DecalDescriptionBodyVersion);
    // This order is the stored layout and differs from the order in the constructor, so moving a
    // line makes existing resources unreadable.
    serializer.Serialize(initialOpacity);
    serializer.Serialize(materials);
    serializer.Serialize(mappingScale);
    serializer.Serialize(mappings);
    serializer.Serialize(autotile);
    serializer.Serialize(topLayer);
    // Values are checked on reading only; writing stores them as they are.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* DecalDescription::Reconstruct()
{
    // Rebuilds the object in the same memory, so its address stays the same while its members
    // return to their defaults.
    this->~DecalDescription();
    return new (this) DecalDescription();
}

void DecalDescription::Destruct() { this->~DecalDescription(); }

Object::External* DecalDescription::Construct() { return new (this) DecalDescription(); }

// ComponentEntity hands this id to the object factory, which is how listing this description in a
// kind gives its entities a DecalComponent.
uint32_t DecalDescription::GetComponentType() const { return DecalComponent::TypeId(); }
