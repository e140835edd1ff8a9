#pragma once

#include "interface/tools/Tool.h"
#include "math/Vector3.h"

#include <cstdint>

namespace Graphics
{
    class MeshInstance;
}

class CreatePlacedDescription;
class MapDescription;
class ModelDescription;
class RadiusDescription;

// Places single buildings: a ghost of the building type's finished look follows the mouse over the map, its
// footprint drawn tile by tile in green or red and the build requirement bar floating above it; the player turns it
// in quarter turns (the rotation is the controller's kept RotationSetting) and cycles its model sets, and a left
// click places a construction site of the type. The tool stays active after a placement. Over a window there is no
// ghost, no radius ring and no bar; off the map there is no ghost and no ring, and the bar stays where it was. While
// the tutorial's restriction is on, only its rectangle and rotation place, and its rectangle is drawn in yellow
// whatever the mouse is over. A type whose build limit the town has reached is refused.
class PlacementTool : public Tool
{
    REFLECTED_TYPE(PlacementTool);

public:
    // The placement test's ground arguments: any slope, any height.
    static constexpr float MinNormalZ = 0.0f;
    static constexpr float HeightTolerance = 1000.0f;
    static constexpr float BaseHeight = 0.0f;
    // The building's status keys in its toolbar description's message list.
    static constexpr int32_t StatusPlaceable = 0;
    static constexpr int32_t StatusRefused = 1;
    static constexpr uint32_t IconPlaceable = 0xFFFFFFFF;
    static constexpr uint32_t IconRefused = 0xFFFF0000;

    PlacementTool();
    ~PlacementTool() override;

    // The type's descriptions, the ghost showing the finished look of a model set drawn from the game's generator
    // (not yet in the scene).
    void Activate(ToolSetting* kept) override;
    // The ghost and the ring leave the world, the bar closes.
    void Deactivate(ComponentDescription* next) override;
    // The bar follows the mouse's being over the world; the turning and cycling keys; the click that places.
    bool HandleInput(bool mouseFree) override;
    // The ghost and the ring under the mouse, the placement test shown on the bar, the move sound.
    void Update(const System::Time& elapsed, bool mouseFree) override;
    // The footprint under the mouse, and the restriction's rectangle.
    void Draw(Video::Context& context, bool interfaceBusy) override;
    bool CancelOperation() override { return false; }
    uint32_t GetSettingType() const override;
    int32_t GetCursor() const override { return CursorPlace; }

    // The footprint under the mouse: its tiles (inclusive), the model's position (the midpoint of the ground under
    // its corner tiles' centres, z 0) and its yaw in degrees. False off the map or where the footprint leaves it.
    bool Footprint(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, Math::Vector3& position, float& angle) const;
    // The tiles of a width x height footprint (before the turn) at the quarter turns around the tile of a map of the
    // size: an odd side centred on the tile, an even one with the tile left of or below its middle. False when any
    // of it lies off the map.
    static bool FootprintAround(int32_t tile, int32_t mapSize, int32_t width, int32_t height, int32_t quarterTurns,
                                int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);
    // Tests the footprint and, when it may take the building, places a construction site of the type there; whether
    // it did.
    bool Place(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Math::Vector3& position, float angle);
    // The next model set, back to the first after the last; a ghost in the scene shows it at once.
    void NextVariant();

    CreatePlacedDescription* placedDescription;
    MapDescription* mapDescription;
    ModelDescription* modelDescription;
    RadiusDescription* radiusDescription;
    RotationSetting* rotationSetting;
    int32_t lastX;
    int32_t lastY;
    int32_t radiusTile;
    int32_t radiusDecal;
    int32_t ghostHandle;
    int32_t variant;
    Graphics::MeshInstance* ghost;

private:
    // The footprint under the mouse as Footprint finds it; found false when there is none.
    struct MouseFootprint
    {
        bool found;
        int32_t x0;
        int32_t y0;
        int32_t x1;
        int32_t y1;
        Math::Vector3 position;
        float angle;
    };

    MouseFootprint FootprintUnderMouse() const;
    int32_t GetQuarterTurns() const;
    int32_t GetModelSetCount() const;
    // Binds the finished look (the last mesh) of the current model set to the ghost.
    void ShowVariant();
    void RemoveGhostFromScene();
    void RemoveRing();
    // The tiles may take the building at the rotation (degrees) and, while the restriction is on, they and the
    // rotation are the required ones.
    bool IsPlaceable(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rotation) const;
    // The building's footprint over the tiles at the rotation (degrees), coloured by the placement test or, with
    // highlight, yellow.
    void DrawFootprintOf(Video::Context& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rotation,
                         bool highlight) const;
};
