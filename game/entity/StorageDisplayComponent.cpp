/*
 * Shows what an entity's storage holds as pile meshes spread over the tiles of its footprint.
 * AddToWorld creates one slot per tile and fixes its position; each Tick then has UpdateDisplay
 * divide the slots among the stored goods by their share of the capacity, and SetSlot swaps a
 * slot's mesh in the scene when its pile changes. The scene holds pointers to the meshes inside
 * the slots, so the slot array must not be resized while any are shown. Slots are not saved:
 * AfterLoad builds and fills them again.
 */
#include "entity/StorageDisplayComponent.h"

#include "economy/StorageComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "math/Transform.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StorageDisplayComponent, Component);
REFLECTED_TYPE_DEFINE(StorageDisplayDescription, Description);

namespace
{
    constexpr int32_t StorageDisplayDescriptionBodyVersion = 0;
}

StorageDisplayComponent::StorageDisplayComponent() : slots()
{
    ChangeFlags(Flags, ~Flags);
}

StorageDisplayComponent::~StorageDisplayComponent() {}

void StorageDisplayComponent::Initialize() {}

void StorageDisplayComponent::AddToWorld()
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    // Sized once: the scene holds the slots' meshes while they are shown.
    if (footprint == nullptr || !footprint->IsPlaced() || slots.GetCount() != 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    slots.SetCount(width * height);
    const TileMap* map = RunningGame::GetTileMap();
    const int32_t size = map != nullptr ? map->GetSize() : 0;
    // Moves tile numbers to world coordinates with the map's middle at zero, aiming at tile
    // centres: for size 64 the offset is 31.5, so column 0 lies at -31.5 and column 32 at 0.5.
    const float offset = static_cast<float>(size / 2) - 0.5f;
    for (int32_t k = 0; k < slots.GetCount(); ++k)
    {
        // Slots run row by row: with width 3, slot 4 is column x + 1, row y + 1. An empty
        // footprint has no slots, so the division by width is never reached.
        const int32_t column = x + k % width;
        const int32_t row = y + k / width;
        const Math::Vector3 centre(static_cast<float>(column) - offset, static_cast<float>(row) - offset, 0.0f);
        const Math::Vector3 ground = map != nullptr ? map->GetGroundPosition(centre, false, nullptr) : centre;
        // Neighbouring tiles alternate between the two yaws like a chessboard.
        const float yaw = (column + row) % 2 == 0 ? TurnedYaw : 0.0f;
        slots[k].mesh.Graphics::Geometry::SetTransform(
            Math::Transform::FromYawPitchOffset(Math::Scalar(yaw), Math::Scalar(0.0f), ground));
    }
}

void StorageDisplayComponent::HideSlot(DisplaySlot& slot)
{
    if (slot.sceneHandle == DisplaySlot::NotInScene)
        return;
    if (Graphics::Scene* scene = RunningGame::GetScene())
        scene->RemoveObject(static_cast<unsigned>(slot.sceneHandle));
    slot.sceneHandle = DisplaySlot::NotInScene;
}

void StorageDisplayComponent::RemoveFromWorld()
{
    // Only the scene entries go; the slots stay, with their transforms.
    for (int32_t k = 0; k < slots.GetCount(); ++k)
        HideSlot(slots[k]);
}

void StorageDisplayComponent::Tick(const System::Time&)
{
    UpdateDisplay();
}

void StorageDisplayComponent::AfterLoad()
{
    StorageDisplayComponent::AddToWorld();
    // Fills the slots right away rather than at the next tick.
    UpdateDisplay();
}

void StorageDisplayComponent::UpdateDisplay()
{
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr)
        return;
    const int32_t n = slots.GetCount();
    int32_t k = 0;
    // A storage of no room has no shares to give: every slot stays empty.
    const int32_t capacity = storage->GetCapacity();
    // Goods take slots in entry order until none are left. With 4 slots and capacity 100, an entry
    // of 60 units has a share of 2.4: two full slots and one at 0.4. A following entry of 10 units
    // gets one slot, also at 0.4.
    for (int32_t i = 0; i < storage->GetEntryCount() && k < n && capacity > 0; ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if (entry.amount == 0)
            continue;
        const ComponentDescription* good = entry.good.Get();
        // Widened before multiplying, so a large amount times its storage size cannot overflow 32
        // bits.
        const int64_t units = static_cast<int64_t>(StorageComponent::StorageSizeOf(good)) * entry.amount;
        const float share =
            static_cast<float>(units) / static_cast<float>(capacity) * static_cast<float>(n);
        // More than the slots (or less than none) is cut to what the slots can show.
        const int32_t whole = share >= static_cast<float>(n) ? n : share > 0.0f ? static_cast<int32_t>(share) : 0;
        for (int32_t w = 0; w < whole && k < n; ++w)
            SetSlot(k++, 1.0f, good);
        if (k < n)
            SetSlot(k++, share - static_cast<float>(whole), good);
    }
    // Slots left over are emptied, which also clears piles of goods that have since gone.
    for (; k < n; ++k)
        SetSlot(k, 0.0f, nullptr);
}

void StorageDisplayComponent::SetSlot(int32_t k, float fraction, const ComponentDescription* good)
{
    if (k < 0 || k >= slots.GetCount())
        return;
    DisplaySlot& slot = slots[k];
    const ModelDescription* model = good != nullptr ? good->GetDescription<ModelDescription>() : nullptr;
    const ModelSet* piles = model != nullptr ? model->GetModelSet(PileModelSet) : nullptr;
    const int32_t m = piles != nullptr ? piles->meshes.GetCount() : 0;
    // Without a good, or a good without piles, the slot is empty.
    if (m == 0)
    {
        HideSlot(slot);
        return;
    }
    // Picks the pile by fullness: with 5 meshes, 0.5 gives index 2, and 1.0 gives 5, which the
    // next line cuts to 4.
    int32_t index = fraction > 0.0f ? static_cast<int32_t>(static_cast<float>(m) * fraction) : 0;
    index = index < m - 1 ? index : m - 1;
    const Object::ExternalPtr<Graphics::GraphicsMesh> chosen = piles->meshes[index];
    // Most ticks change nothing, and this leaves the scene alone when the same pile is already
    // shown.
    if (slot.sceneHandle != DisplaySlot::NotInScene && slot.mesh.GetMesh().Get() == chosen.Get())
        return;
    // The old mesh leaves the scene before SetMesh changes it. If there is no chosen mesh or no
    // scene, the slot simply stays hidden.
    HideSlot(slot);
    Graphics::Scene* scene = RunningGame::GetScene();
    if (chosen.IsNull() || scene == nullptr)
        return;
    slot.mesh.SetMesh(chosen);
    slot.mesh.Update(System::Time());
    slot.sceneHandle = static_cast<int32_t>(scene->AddObject(&slot.mesh));
}

void StorageDisplayComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    // No fields follow, as the display is derived wholly from the storage and the footprint.
    IO::Serializer serializer(stream, BlockVersion);
}

StorageDisplayDescription::StorageDisplayDescription() {}

StorageDisplayDescription::~StorageDisplayDescription() {}

bool StorageDisplayDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, StorageDisplayDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* StorageDisplayDescription::Reconstruct()
{
    // Rebuilds the object in its own storage; the memory is neither freed nor moved.
    this->~StorageDisplayDescription();
    return new (this) StorageDisplayDescription();
}

void StorageDisplayDescription::Destruct() { this->~StorageDisplayDescription(); }

Object::External* StorageDisplayDescription::Construct() { return new (this) StorageDisplayDescription(); }

uint32_t StorageDisplayDescription::GetComponentType() const { return StorageDisplayComponent::TypeId(); }
