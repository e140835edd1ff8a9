#pragma once

#include "interface/tools/DragTool.h"

#include <cstdint>

class CreateDragDescription;
class CreateRemovalDescription;

// Acts on every tile of a dragged rectangle at once, as the switches of its CreateRemovalDescription say: natural
// resources (of the listed kinds, or any) get a removal marker that the town's laborers clear; planned roads are
// cancelled at once and finished ones get a marker; buildings are ordered demolished; markers are deleted and
// demolition orders withdrawn; the works of the entities there move to the front of the queue. The entity of a tile
// is its blocking entity, else its occupant; a marker is its tile's blocking entity, so a tile once marked is not
// marked again. A piece of a composite (a bridge's span, a pen's fence) is demolished, withdrawn and hurried as its
// composite, the whole that the player placed. The bar shows the rectangle's size at the costs of one; the rectangle is drawn red on the tiles a
// rule acts on and faint green elsewhere. Only the tutorial's restriction refuses a rectangle (any but the required
// one). A type without a marker building type (one holding a CreateDragDescription) is refused.
class RemovalTool : public DragTool
{
    REFLECTED_TYPE(RemovalTool);

public:
    static constexpr uint32_t UnaffectedColour = 0x8000FF00;

    RemovalTool();
    ~RemovalTool() override;

    void Activate(ToolSetting* kept) override;
    void Draw(Video::Context& context, bool interfaceBusy) override;
    bool Apply(int32_t start, int32_t end) override;
    int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                     int32_t& count) override;

    // The rules, for the tile (x, y) whose entity is given (null for none).
    bool IsClearable(const TileMap& map, int32_t x, int32_t y, ComponentEntity* entity) const;
    bool IsRemovableRoad(const TileMap& map, int32_t x, int32_t y, ComponentEntity* entity) const;
    bool IsCancellable(ComponentEntity* entity) const;
    bool IsDemolishable(ComponentEntity* entity) const;
    bool IsPrioritizable(ComponentEntity* entity) const;
    // Whether any rule acts on the tile.
    bool IsAffected(const TileMap& map, int32_t x, int32_t y) const;

    CreateRemovalDescription* removalDescription;

private:
    ComponentDescription* GetMarker() const;
    // The marker's placement rules; null without a marker building type.
    CreateDragDescription* GetMarkerDrag() const;
    bool IsMarker(const ComponentEntity* entity) const;
    // The entity that demolition, its withdrawal and hurrying act on for the tile's entity: its composite when it is
    // a composite's piece, else itself.
    static ComponentEntity* WholeOf(ComponentEntity* entity);
    // A marker on the tile.
    void PlaceMarker(int32_t x, int32_t y) const;
    // The rules' actions on one tile, in order; whether a planned road was cancelled.
    bool ApplyToTile(TileMap& map, int32_t x, int32_t y);
};
