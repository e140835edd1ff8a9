#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "graphics/MeshInstance.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;

// One place of a storage display: a pile standing on one tile of the footprint.
struct DisplaySlot
{
    static constexpr int32_t NotInScene = -1;

    Graphics::MeshInstance mesh;
    int32_t sceneHandle = NotInScene;
};

// The goods of a storage entity (a stockpile, a storage yard) shown as piles on its footprint: one slot per tile of
// the MapComponent's rectangle, slot k on tile (x + k mod width, y + k div width), standing on the ground at the
// tile's centre, turned by 90 degrees where column plus row is even. At each visit of its update group, and after a
// load, each stored good takes a share of the slots in proportion to the room it takes in the StorageComponent, in
// entry order: whole slots show its full pile, then one slot the pile of its fraction; the slots left over are
// empty. A good's piles are the meshes of model set 1 of its kind's ModelDescription, smallest to full.
//
// Stored form: the component's record, then one empty serializer block of version 0: the display is made again
// from the storage.
class StorageDisplayComponent : public Component
{
    REFLECTED_TYPE(StorageDisplayComponent);

public:
    static constexpr uint32_t Flags =
        FlagInitialize | FlagCarried | FlagTick | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    // The model set of a good's kind that holds its piles.
    static constexpr int32_t PileModelSet = 1;
    static constexpr float TurnedYaw = 90.0f;

    // No slots; the word Flags.
    StorageDisplayComponent();
    // The slots are out of the scene since RemoveFromWorld.
    ~StorageDisplayComponent() override;

    void Persist(IO::Stream& stream) override;
    // Nothing.
    void Initialize() override;
    // The slots, once, one per footprint tile, each placed on its tile; nothing shown yet.
    void AddToWorld() override;
    // Every slot out of the scene.
    void RemoveFromWorld() override;
    // UpdateDisplay.
    void Tick(const System::Time& elapsed) override;
    // AddToWorld, then UpdateDisplay.
    void AfterLoad() override;

    // The slots shared out among the stored goods (see the class). Nothing without a storage; a storage of no
    // capacity shows nothing.
    void UpdateDisplay();
    // Slot k shows the good's pile for the fraction (0: the smallest, 1: full); without a good it is emptied. A slot
    // already showing that pile is left as it is; a good without piles empties the slot. Nothing for a slot it does
    // not have.
    void SetSlot(int32_t k, float fraction, const ComponentDescription* good);

    int32_t GetSlotCount() const { return slots.GetCount(); }
    const DisplaySlot& GetSlot(int32_t k) const { return slots[k]; }

private:
    void HideSlot(DisplaySlot& slot);

    Collection::Array<DisplaySlot> slots;
};

// A storage display: no values of its own. Its entities get a StorageDisplayComponent.
//
// Body: one empty serializer block of version 0.
class StorageDisplayDescription : public Description
{
    REFLECTED_TYPE(StorageDisplayDescription);

public:
    static constexpr int32_t FileVersion = 1;

    StorageDisplayDescription();
    ~StorageDisplayDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
