#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"

#include <cstdint>

namespace Graphics
{
    class MaterialInstance;
}

namespace UI
{
    class SpriteSheet;
    class StringTable;
}

// The descriptions that pick and parameterise a building type's tool, and the two that tools and windows read of an
// entity kind (its selection entry and its work radius). None creates a component. Each is stored as one serializer
// block of version 0 holding its fields in the order given with the class; resource references in the resource
// reference form, arrays as an i32 count and the elements.

// The smallest and largest rectangle a dragging tool accepts, in tiles: every bound at least 1, each largest not
// below its smallest.
bool AreDragBoundsSound(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);

// A building laid over a dragged rectangle (fields, crops, storage yards).
// Stored form (file version 2): tileMask (u32), maxWidth, maxHeight, minWidth, minHeight (i32), ignoreBlocking
// (bool), replaceable. Reading refuses bounds that AreDragBoundsSound refuses.
class CreateDragDescription : public Object::InPlaceResource<CreateDragDescription, Description>
{
    REFLECTED_TYPE(CreateDragDescription);

public:
    static constexpr int32_t FileVersion = 2;

    // No tile type accepted, 1 x 1 at most and at least, nothing replaceable.
    CreateDragDescription();
    ~CreateDragDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    uint32_t tileMask;
    bool ignoreBlocking;  // covered tiles may hold blocking objects
    int32_t maxWidth;
    int32_t maxHeight;
    int32_t minWidth;
    int32_t minHeight;
    Object::ExternalPtr<ComponentDescription> replaceable;
};

// A road laid along a dragged route.
// Stored form (file version 2): roadType (u8), buildMaterial.
class CreateRoadDescription : public Object::InPlaceResource<CreateRoadDescription, Description>
{
    REFLECTED_TYPE(CreateRoadDescription);

public:
    static constexpr int32_t FileVersion = 2;

    CreateRoadDescription();
    ~CreateRoadDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    uint8_t roadType;
    // The material type handed to the build work of each planned road tile.
    Object::ExternalPtr<ComponentDescription> buildMaterial;
};

// What the removal tool does on the tiles of a dragged rectangle.
// Stored form (file version 1): clearResources (bool), removableKinds (count and references), markerDescription,
// removeRoads, demolish, cancelRemoval, prioritize (bool each).
class CreateRemovalDescription : public Object::InPlaceResource<CreateRemovalDescription, Description>
{
    REFLECTED_TYPE(CreateRemovalDescription);

public:
    static constexpr int32_t FileVersion = 1;

    CreateRemovalDescription();
    ~CreateRemovalDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    bool clearResources;  // natural resources on the tiles are marked for clearing
    // The kinds of natural resource that qualify; empty: any.
    Collection::Array<Object::ExternalPtr<ComponentDescription>> removableKinds;
    Object::ExternalPtr<ComponentDescription> markerDescription;  // the marker placed on each tile to be cleared
    bool removeRoads;
    bool demolish;
    bool cancelRemoval;  // markers and pending demolitions on the tiles are cancelled
    bool prioritize;     // the work of buildings on the tiles moves to the front of the queue
};

// A bridge built across water.
// Stored form (file version 2): waterMask, lineMask, deepMask, shoreMask, sideMask (u32), sideReach (i32), the five
// pieces (references, no count). Reading refuses a side reach that IsSideReachSound refuses.
class CreateBridgeDescription : public Object::InPlaceResource<CreateBridgeDescription, Description>
{
    REFLECTED_TYPE(CreateBridgeDescription);

public:
    static constexpr int32_t FileVersion = 2;
    // Index 0 the end pieces, 1 to 4 the middle pieces of 1, 2, 4 and 8 tiles.
    static constexpr int32_t PieceCount = 5;

    CreateBridgeDescription();
    ~CreateBridgeDescription() override;

    // A side strip of 0 tiles up to the largest map's size.
    static bool IsSideReachSound(int32_t reach);

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    uint32_t waterMask;  // tile types the span crosses
    uint32_t shoreMask;  // tile types at both ends
    uint32_t lineMask;   // further tile types drawn as valid on the span's line
    uint32_t deepMask;   // water types of which the span crosses at least one
    uint32_t sideMask;   // tile types required beside the span
    int32_t sideReach;   // tiles to each side tested against sideMask
    Object::ExternalPtr<ComponentDescription> pieces[PieceCount];
};

// Its presence selects the path tool. Stored form (file version 1): an empty block.
class CreatePathDescription : public Object::InPlaceResource<CreatePathDescription, Description>
{
    REFLECTED_TYPE(CreatePathDescription);

public:
    static constexpr int32_t FileVersion = 1;

    CreatePathDescription();
    ~CreatePathDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
};

// A fenced enclosure with a gate building over a dragged rectangle; the gate's footprint is the size of the same
// building type's CreatePlacedDescription.
// Stored form (file version 3): tileMask (u32), the six pieces (references, no count), maxWidth, maxHeight,
// minWidth, minHeight (i32), centerOnEdge (bool), replaceable. Reading refuses bounds that AreDragBoundsSound
// refuses.
class CreateFencedDescription : public Object::InPlaceResource<CreateFencedDescription, Description>
{
    REFLECTED_TYPE(CreateFencedDescription);

public:
    static constexpr int32_t FileVersion = 3;
    // Index 0 the gate, 1 to 5 the fence parts.
    static constexpr int32_t PieceCount = 6;

    // The bounds are the file's to give; a default-built one holds 1 x 1 for both.
    CreateFencedDescription();
    ~CreateFencedDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    uint32_t tileMask;
    Object::ExternalPtr<ComponentDescription> pieces[PieceCount];
    int32_t maxWidth;
    int32_t maxHeight;
    int32_t minWidth;
    int32_t minHeight;
    bool centerOnEdge;  // the gate stands centred on one edge, one tile deep, instead of in a corner
    Object::ExternalPtr<ComponentDescription> replaceable;
};

// How an entity kind is shown in selection lists, goals and reports.
// Stored form (file version 1): iconSheet, iconName (string), textTable, textKey (string), category (u32).
class SelectDescription : public Object::InPlaceResource<SelectDescription, Description>
{
    REFLECTED_TYPE(SelectDescription);

public:
    static constexpr int32_t FileVersion = 1;

    SelectDescription();
    ~SelectDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<UI::SpriteSheet> iconSheet;
    System::String iconName;
    Object::ExternalPtr<UI::StringTable> textTable;
    System::String textKey;
    uint32_t category;  // a selection list shows only kinds of its own category
};

// The work radius of a building kind, drawn as a ring on the terrain while it is placed and in its window.
// Stored form (file version 1): radius (i32), material. Reading refuses a negative radius (0 is the building's own
// tile).
class RadiusDescription : public Object::InPlaceResource<RadiusDescription, Description>
{
    REFLECTED_TYPE(RadiusDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t DefaultRadius = 30;
    // The ring is drawn this many tiles inside and outside the radius.
    static constexpr int32_t RingHalfWidth = 2;

    RadiusDescription();
    ~RadiusDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // Adds the ring decal around the tile (index x + y x map size) to the running game's terrain: the tiles
    // x - radius to x + radius by y - radius to y + radius, covered from radius - 2 to radius + 2 from the centre.
    // The terrain's decal slot, which the caller removes again; -1 without a material or a running game.
    int32_t AddRadiusDecal(int32_t tile) const;

    Object::ExternalPtr<Graphics::MaterialInstance> material;
    int32_t radius;  // in tiles
};
