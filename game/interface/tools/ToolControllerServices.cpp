// The services the tool controller lends the tools: interface sounds, picking the tile under the mouse, screen
// rectangles of world points, the build requirement bar that follows the placement, the terrain overlays that mark
// tiles and lines, and the clearing of replaceable entities before a building is placed.
#include "interface/tools/ToolController.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "audio/Scene.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "graphics/MaterialInstance.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/hud/BuildRequirementUI.h"
#include "math/Matrix.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"
#include "video/Context.h"
#include "video/Device.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

// Three floats of position, two of texture coordinates and a 32-bit colour make 24 bytes.
// DrawSelection passes this size as the stride and AddVertex gets the bare address, so the layout
// must match what the material reads.
static_assert(sizeof(ToolController::SelectionVertex) == 24, "the overlay vertex is 24 bytes");

namespace
{
    // The six corners of a mark as cell coordinates (0 or 1 on each axis), in the order its vertices are written.
    struct ServicesMarkCorners
    {
        // Entry i belongs to position i of the mark, so both must be written in the same corner
        // order.
        float u[ToolController::MarkVertexCount];
        float v[ToolController::MarkVertexCount];
    };

    // A band's corners: P0 + N, P1 - N, P0 - N, P0 + N, P1 + N, P1 - N.
    constexpr ServicesMarkCorners ServicesLineCorners = {{0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
                                                  {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}};

    // The corners of a tile's two triangles as the terrain draws them: its diagonal goes by the parity of x + y.
    ServicesMarkCorners ServicesTileCorners(int32_t x, int32_t y)
    {
        // The order must agree with the one in which GetCellTriangles fills the positions, because
        // ServicesAddMark pairs the two by index. A mismatch would distort the mark's picture on
        // the tile.
        const uint8_t* order = TerrainCell::DrawnTriangles(x, y);
        ServicesMarkCorners corners;
        for (int32_t i = 0; i < ToolController::MarkVertexCount; ++i)
        {
            corners.u[i] = static_cast<float>(TerrainCell::CornerX(order[i]));
            corners.v[i] = static_cast<float>(TerrainCell::CornerY(order[i]));
        }
        return corners;
    }

    // Writes a mark's six vertices: each position with its cell coordinates turned by the angle about the cell's
    // middle and moved to the frame's eighth of the texture.
    void ServicesAddMark(Video::Context& context, const Math::Vector3 (&positions)[ToolController::MarkVertexCount],
                          const ServicesMarkCorners& corners, int32_t frame, uint32_t colour, int32_t angle)
    {
        // The frames lie side by side along u. With eight of them each is 0.125 wide, so frame 2
        // covers 0.25 to 0.375, while v spans the full height.
        constexpr float FrameWidth = 1.0f / static_cast<float>(ToolController::SelectionFrameCount);
        Math::Scalar sine;
        Math::Scalar cosine;
        Math::Scalar(static_cast<float>(angle)).SinCos(sine, cosine);
        const float sin = sine.AsFloat();
        const float cos = cosine.AsFloat();
        for (int32_t i = 0; i < ToolController::MarkVertexCount; ++i)
        {
            // Taking off 0.5 puts the cell's middle at the origin, so the turn leaves the middle
            // in place. With a sine of 1 and a cosine of 0 the corner (0, 0) becomes (-0.5, -0.5)
            // and ends at (0, 1) within the frame.
            const float a = corners.u[i] - 0.5f;
            const float b = corners.v[i] - 0.5f;
            const float* p = positions[i].AsFloat3();
            // The turn is done in whole-cell units, and only then is u squeezed to the frame's
            // width and shifted. Squeezing first would skew the turned picture.
            const ToolController::SelectionVertex vertex{
                p[0], p[1], p[2], ((b * sin + a * cos) + 0.5f) * FrameWidth + static_cast<float>(frame) * FrameWidth,
                (b * cos - a * sin) + 0.5f, colour};
            // Must run between BeginVertices and EndVertices, and adds exactly the MarkVertexCount
            // vertices that DrawSelection reserves for each mark.
            context.AddVertex(&vertex);
        }
    }

    // Does nothing when the game, its audio scene or the resources are absent, so the tools can
    // ask for sounds without checking first.
    void ServicesPlaySound(int32_t index)
    {
        const GameLoop* game = GameLoop::Get();
        const GlobalResources* resources = GlobalResources::Get();
        if (game != nullptr && game->audioScene != nullptr && resources != nullptr)
            game->audioScene->PlayEffect(resources->GetSound(index), Audio::Scene::TypeUI, System::Time());
    }

    TileMap* ServicesTileMap()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->tileMap : nullptr;
    }

    // The eight corners of the box, each cut at the height and moved by the transform.
    void ServicesBoxCorners(const Volume::Box& box, float cap, const Math::Transform& transform,
                         Math::Vector3 (&corners)[8])
    {
        // Bits 0, 1 and 2 of the index choose the high side on x, y and z. Index 5, for example,
        // takes high x, low y and high z.
        const float* low = box.MinCorner().AsFloat3();
        const float* high = box.MaxCorner().AsFloat3();
        for (int32_t i = 0; i < 8; ++i)
        {
            const float x = (i & 1) != 0 ? high[0] : low[0];
            const float y = (i & 2) != 0 ? high[1] : low[1];
            const float z = (i & 4) != 0 ? high[2] : low[2];
            // The cut happens before the transform, so the cap is a height in the box's own space
            // and not in the world.
            corners[i] = transform * Math::Vector3(x, y, std::min(z, cap));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Sounds

void ToolController::PlayErrorSound() { ServicesPlaySound(GlobalResources::PlacementErrorSound); }

void ToolController::PlayPlaceSound() { ServicesPlaySound(GlobalResources::PlacementThunkSound); }

void ToolController::PlayWarningSound() { ServicesPlaySound(GlobalResources::WarningSound); }

void ToolController::PlayMoveSound()
{
    // While the delay runs, requests are dropped and not queued, so dragging over many tiles gives
    // a spaced series of sounds. UpdateCamera counts the delay down.
    if (moveSoundDelay > System::Time())
        return;
    ServicesPlaySound(GlobalResources::PlacementMoveSound);
    moveSoundDelay = System::Time(MoveSoundInterval);
}

// ---------------------------------------------------------------------------------------------------------------------
// Picking

bool ToolController::GetMouseRay(Math::Vector3& origin, Math::Vector3& direction)
{
    const GameLoop* game = GameLoop::Get();
    const Video::Device* device = Video::Device::Get();
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (game == nullptr || game->camera == nullptr || device == nullptr || keys == nullptr)
        return false;
    const int32_t x = keys->GetValue(0, GlobalResources::ActionMouseX);
    const int32_t y = keys->GetValue(0, GlobalResources::ActionMouseY);
    const int32_t width = device->GetWidth();
    const int32_t height = device->GetHeight();
    // Rejects a pointer outside the window. As x and y are at least 0 here, a width or height of 0
    // is rejected too, so the divisions below have a divisor above 0.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const Graphics::Camera& camera = game->camera->GetCamera();
    const Math::Transform3& cameraToWorld = camera.GetCameraToWorld();
    // The camera's own origin moved to the world is the eye point. The direction is only rotated,
    // since adding the camera's position would bend it.
    origin = cameraToWorld * Math::Vector3(0.0f, 0.0f, 0.0f);
    direction = cameraToWorld.Rotate(camera.GetFrustum().GetScreenDirection(
        static_cast<float>(x) / static_cast<float>(width), static_cast<float>(y) / static_cast<float>(height)));
    return true;
}

int32_t ToolController::GetTileUnderMouse()
{
    Math::Vector3 origin;
    Math::Vector3 direction;
    // The result -1 covers both a missing ray and a ray that hits no terrain, so callers must test
    // for it before using it as a tile index.
    if (!GetMouseRay(origin, direction))
        return -1;
    return GetTileOnRay(origin, direction);
}

int32_t ToolController::GetTileOnRay(const Math::Vector3& origin, const Math::Vector3& direction)
{
    const Terrain* terrain = RunningGame::GetTerrain();
    const TileMap* tileMap = ServicesTileMap();
    if (terrain == nullptr || tileMap == nullptr || tileMap->GetSize() <= 0)
        return -1;
    Math::Vector3 hit;
    Math::Scalar distance;
    // Terrain farther along the ray than PickDistance counts as not hit.
    if (!terrain->Intersect(origin, direction, Math::Scalar(PickDistance), hit, distance))
        return -1;
    const int32_t n = tileMap->GetSize();
    // World coordinates have their origin in the middle of the map, while tiles count from its
    // corner. On a map of 128, a hit at x = -3.2 becomes 60.8 and so tile 60.
    const float half = static_cast<float>(n / 2);
    const float* point = hit.AsFloat3();
    // The clamp catches hits on the far edge: on a map of 128, x = 64.0 would give tile 128, one
    // past the last, and becomes 127.
    const int32_t x = std::clamp(static_cast<int32_t>(point[0] + half), 0, n - 1);
    const int32_t y = std::clamp(static_cast<int32_t>(point[1] + half), 0, n - 1);
    // Tiles are numbered row by row: on a map of 128, x = 60 and y = 2 give 316. UpdateCreateBar
    // splits such an index again with % and /.
    return x + y * n;
}

Math::Vector3 ToolController::TileGround(int32_t x, int32_t y, bool terrainOnly)
{
    const TileMap* tileMap = ServicesTileMap();
    const int32_t n = tileMap != nullptr ? tileMap->GetSize() : 0;
    // The extra half puts the point in the tile's middle, the reverse of the step in GetTileOnRay.
    // On a map of 128, tile 60 lies at -3.5, and -3.5 + 64 falls back into tile 60.
    const float offset = static_cast<float>(n / 2) - 0.5f;
    const Math::Vector3 centre(static_cast<float>(x) - offset, static_cast<float>(y) - offset, 0.0f);
    // The tile map supplies the height. Without one the point stays at height 0, with the size
    // taken as 0.
    return tileMap != nullptr ? tileMap->GetGroundPosition(centre, terrainOnly, nullptr) : centre;
}

int32_t ToolController::GetTileCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                       Math::Vector3 (&corners)[TileCornerCount])
{
    // These are the centres of the four corner tiles, not the outer edges of the area. For a
    // single tile all four points coincide. The count is returned so that the call can stand
    // directly as an argument of GetScreenRect.
    corners[0] = TileGround(x0, y0, false);
    corners[1] = TileGround(x0, y1, false);
    corners[2] = TileGround(x1, y0, false);
    corners[3] = TileGround(x1, y1, false);
    return TileCornerCount;
}

float ToolController::GetAverageHeight(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // A reversed y range holds no tiles and gives 0 before the weight is worked out.
    if (y1 < y0)
        return 0.0f;
    // Both ends are included, so tiles 4 to 6 by 2 to 3 are 3 * 2 = 6 tiles and each adds a sixth
    // of its height.
    const float weight = 1.0f / static_cast<float>((x1 - x0 + 1) * (y1 - y0 + 1));
    float sum = 0.0f;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
            sum += TileGround(x, y, false).AsFloat3()[2] * weight;
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------------------------------
// Screen rectangles

bool ToolController::GetScreenRect(int32_t count, const Math::Vector3* points, Volume::Rectangle& rect)
{
    // Finds the rectangle around the projected points, cuts it to the screen and converts it to
    // interface units. When it returns false, rect is left as it was, so callers must not read it.
    const GameLoop* game = GameLoop::Get();
    const Video::Device* device = Video::Device::Get();
    if (game == nullptr || game->camera == nullptr || device == nullptr)
        return false;
    // The rectangle starts inside out, with its minimum above its maximum, so the first projected
    // point sets all four sides. ScreenRectStart has to be larger than any screen coordinate for
    // this to work.
    float minX = ScreenRectStart;
    float minY = ScreenRectStart;
    float maxX = -ScreenRectStart;
    float maxY = -ScreenRectStart;
    int32_t projected = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Math::Vector2 screen;
        // A point that cannot be projected is left out and the rest still form a rectangle. Only
        // when none is left does the call fail.
        if (!game->camera->WorldToScreen(points[i], screen))
            continue;
        const float* p = screen.AsFloat2();
        minX = std::min(minX, p[0]);
        minY = std::min(minY, p[1]);
        maxX = std::max(maxX, p[0]);
        maxY = std::max(maxY, p[1]);
        ++projected;
    }
    const float width = static_cast<float>(device->GetWidth());
    const float height = static_cast<float>(device->GetHeight());
    // This test uses the uncut values: after the clamp a rectangle wholly off the screen would
    // look like a flat one on its edge.
    if (projected == 0 || minX > width || maxX < 0.0f || minY > height || maxY < 0.0f)
        return false;
    // Pixels become interface units here, once: the bar and the windows are placed in units.
    const GameOptions* options = GameOptions::Get();
    // Without options the scale is 1, and pixels and units are the same.
    const float scale = options != nullptr ? static_cast<float>(options->uiScale) / 100.0f : 1.0f;
    rect = Volume::Rectangle(
        Math::Vector2(std::clamp(minX, 0.0f, width) * scale, std::clamp(minY, 0.0f, height) * scale),
        Math::Vector2(std::clamp(maxX, 0.0f, width) * scale, std::clamp(maxY, 0.0f, height) * scale));
    return true;
}

bool ToolController::GetEntityScreenRect(const ComponentEntity* entity, Volume::Rectangle& rect)
{
    if (entity == nullptr)
        return false;
    const ModelComponent* model = entity->GetComponent<ModelComponent>();
    // A model in the scene gives the closer fit through its box. Anything else falls back to the
    // tiles the entity covers, and an entity with neither has no rectangle.
    if (model != nullptr && model->IsInScene())
    {
        Math::Vector3 corners[8];
        ServicesBoxCorners(model->meshInstance.LocalAABB(), BarBoxCap, model->meshInstance.GetTransform(), corners);
        return GetScreenRect(8, corners, rect);
    }
    const MapComponent* map = entity->GetComponent<MapComponent>();
    if (map == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The width and height are counts, so the last tile is one less than their sum: x = 10 with a
    // width of 3 covers tiles 10 to 12.
    map->GetRect(x, y, width, height);
    Math::Vector3 corners[TileCornerCount];
    return GetScreenRect(GetTileCorners(x, y, x + width - 1, y + height - 1, corners), corners, rect);
}

// ---------------------------------------------------------------------------------------------------------------------
// The build requirement bar

UI::DialogInstance* ToolController::CreateBar(ComponentDescription* building)
{
    // At most one bar is kept. The old one is closed before anything can fail, so a null result
    // also means that no bar is left.
    CloseBar();
    GameLoop* game = GameLoop::Get();
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    if (game == nullptr || game->userInterface == nullptr || cache == nullptr)
        return nullptr;
    const UI::Dialog* dialog = Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(CreateBarPath)));
    if (dialog == nullptr)
        return nullptr;
    // The instance is handed to the user interface, and createBar stays as the handle through
    // which UpdateCreateBar and CloseBar reach it.
    createBar = new UI::DialogInstance(game->userInterface, dialog, nullptr, building, nullptr, 0);
    game->userInterface->AddDialog(createBar);
    // A negative barX marks the bar as not yet placed, so UpdateCreateBar sets it straight at its
    // goal and does not slide it in from the old bar's position.
    barX = -1.0f;
    barY = -1.0f;
    return createBar;
}

void ToolController::CloseBar()
{
    if (createBar == nullptr)
        return;
    GameLoop* game = GameLoop::Get();
    UI::DialogInstance* bar = createBar;
    // The member is cleared before the dialog is closed, so code that runs during the closing
    // already finds no bar, and a second CloseBar does nothing.
    createBar = nullptr;
    if (game != nullptr && game->userInterface != nullptr)
        game->userInterface->CloseDialog(bar);
}

void ToolController::UpdateCreateBar(int32_t width, int32_t height, const System::String& status, bool placeable,
                                     bool hideSize, bool singleNumber, int32_t costMultiplier, int32_t startTile,
                                     int32_t endTile, const Volume::Box& box, const Math::Transform& transform)
{
    // The texts and colours go to the dialog's controller, while the position is set on the dialog
    // instance itself. Without a bar or its controller nothing is updated.
    BuildRequirementUI* bar =
        createBar != nullptr ? static_cast<BuildRequirementUI*>(createBar->GetController(BuildRequirementUI::TypeId()))
                             : nullptr;
    const TileMap* tileMap = ServicesTileMap();
    if (bar == nullptr)
        return;
    // Hiding the size also leaves the cost multiplier at its last value, as it is set only in the
    // other branch.
    if (hideSize)
        bar->SetSizeText(System::String());
    else
    {
        // A width of 3 and a height of 2 show as "3x2", or as "3" when a single number is wanted.
        bar->SetSizeText(singleNumber ? System::String::Format(L"%i", width)
                                      : System::String::Format(L"%ix%i", width, height));
        bar->SetCostMultiplier(costMultiplier);
    }
    bar->SetStatus(status);
    bar->SetIconColor(placeable ? PlaceableIconColour : RefusedIconColour);

    // Above a model's box, or centred on the tiles.
    const bool onBox = startTile < 0 || endTile < 0;
    // Sized for the eight corners of a box. A span of tiles fills only the first TileCornerCount
    // entries, and count tells GetScreenRect how many to read.
    Math::Vector3 points[8];
    int32_t count = 0;
    if (onBox)
    {
        // Two caps apply: BarBoxCap cuts the box in its own space, and BarAnchorCap then limits
        // the height of the moved corners, so that a tall model does not carry the bar far up the
        // screen.
        ServicesBoxCorners(box, BarBoxCap, transform, points);
        for (Math::Vector3& point : points)
        {
            const float* p = point.AsFloat3();
            point = Math::Vector3(p[0], p[1], std::min(p[2], BarAnchorCap));
        }
        count = 8;
    }
    else
    {
        const int32_t n = tileMap != nullptr ? tileMap->GetSize() : 0;
        // The size is the divisor that splits the tile indices, so a missing or empty map has to
        // end here.
        if (n <= 0)
            return;
        Math::Vector3 corners[TileCornerCount];
        count = GetTileCorners(startTile % n, startTile / n, endTile % n, endTile / n, corners);
        std::copy(corners, corners + TileCornerCount, points);
    }
    Volume::Rectangle rect;
    // With the area off the screen the bar keeps its last position, though its texts and colour
    // are already up to date.
    if (!GetScreenRect(count, points, rect))
        return;

    const float* low = rect.MinCorner().AsFloat2();
    const float* high = rect.MaxCorner().AsFloat2();
    const Math::Vector2 centre = rect.Center();
    const float anchorX = centre.AsFloat2()[0];
    // Both stay 0 when the dialog has no root element, and the bar is then placed as if it had no
    // size.
    int32_t barWidth = 0;
    int32_t barHeight = 0;
    if (UI::Element* root = createBar->GetRoot())
        root->GetPaddedSize(barWidth, barHeight);
    // Whole numbers are used to centre the bar: an anchor of 400.7 and a width of 121 give 400 -
    // 60 = 340.
    const float wantedX = static_cast<float>(static_cast<int32_t>(anchorX) - barWidth / 2);
    // A span of tiles is what the player drags out and must see whole: the bar stands above it, or below it where
    // the screen has no room above.
    int32_t spanWantedY = static_cast<int32_t>(low[1]) - barHeight;
    // With the span's top at 30 and a bar 50 high the result is -20, so the bar goes to the span's
    // lower edge. Rounding that edge up keeps the bar from covering its last row of pixels.
    if (spanWantedY < 0)
        spanWantedY = static_cast<int32_t>(std::ceil(high[1]));
    // Over a model the bar is centred on the top edge of the rectangle and so overlaps it by half
    // its height.
    const float wantedY = onBox ? static_cast<float>(static_cast<int32_t>(low[1]) - barHeight / 2)
                                : static_cast<float>(spanWantedY);
    if (barX < 0.0f)
    {
        barX = wantedX;
        barY = wantedY;
    }
    else
    {
        // Each call covers the BarFollow share of the remaining way: were it 0.25, a bar at 100
        // with its goal at 200 would move to 125. The position is kept in floats, because cutting
        // it to whole units each time would stop the bar short of its goal.
        barX = wantedX * BarFollow + barX * (1.0f - BarFollow);
        barY = wantedY * BarFollow + barY * (1.0f - BarFollow);
    }
    // The rectangle is in interface units already.
    createBar->SetUpperLeft(static_cast<int32_t>(barX), static_cast<int32_t>(barY), false);
}

// ---------------------------------------------------------------------------------------------------------------------
// Overlays

void ToolController::DrawSelection(Video::Context& context, const Collection::Array<TileMark>& tiles,
                                   const Collection::Array<LineMark>& lines)
{
    // Lines and tiles share one running index: the lines come first, and the tiles follow from
    // lines.GetCount() on.
    const int32_t total = tiles.GetCount() + lines.GetCount();
    const Terrain* terrain = RunningGame::GetTerrain();
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    if (total == 0 || terrain == nullptr || cache == nullptr)
        return;
    const Graphics::MaterialInstance* material = Object::ExternalPtr<Graphics::MaterialInstance>::Cast(
        cache->FindOrLoad(System::Filename(SelectionMaterialPath)));
    if (material == nullptr)
        return;
    material->Bind(context, 0);
    // The positions are already in world space, so the transform must not move them again.
    context.SetTransform(0, Math::Matrix::Identity());

    const ServicesMarkCorners line = ServicesLineCorners;
    int32_t next = 0;
    while (next < total)
    {
        // Large selections are split to keep each vertex request within MarksPerBatch marks. With
        // a limit of 1000, 2500 marks would go out as 1000, 1000 and 500.
        const int32_t batch = std::min(total - next, MarksPerBatch);
        // If no vertices can be had, the remaining marks are dropped for this call; batches
        // already ended are not affected. EndVertices is called only after a successful begin.
        if (!context.BeginVertices(batch * MarkVertexCount, static_cast<int32_t>(sizeof(SelectionVertex))))
            return;
        // The inner loop advances the shared index itself, which is also what brings the outer
        // loop to its end.
        for (int32_t end = next + batch; next < end; ++next)
        {
            Math::Vector3 positions[MarkVertexCount];
            if (next < lines.GetCount())
            {
                const LineMark& mark = lines[next];
                // Lines run between tile centres and take the terrain-only height, unlike
                // GetTileCorners and GetAverageHeight, which pass false.
                const Math::Vector3 p0 = TileGround(mark.x0, mark.y0, true);
                const Math::Vector3 p1 = TileGround(mark.x1, mark.y1, true);
                const Math::Vector3 d = (p1 - p0).Normalize();
                const float* along = d.AsFloat3();
                // The direction turned by a quarter on the ground: along (1, 0, 0) with a half
                // width of 0.1 gives (0, 0.1, 0). Its z is 0, so the band is level across its
                // width even where it climbs along its length.
                const Math::Vector3 side(-along[1] * mark.halfWidth, along[0] * mark.halfWidth, 0.0f);
                // The order must match ServicesLineCorners. There u runs across the band and v
                // along it, so the frame's picture is stretched once over the whole length.
                const Math::Vector3 band[MarkVertexCount] = {p0 + side, p1 - side, p0 - side,
                                                             p0 + side, p1 + side, p1 - side};
                std::copy(band, band + MarkVertexCount, positions);
                ServicesAddMark(context, positions, line, mark.frame, mark.colour, mark.angle);
            }
            else
            {
                // Takes the lines off the running index: with 5 lines, index 7 is tile mark 2.
                const TileMark& mark = tiles[next - lines.GetCount()];
                // The mark reuses the terrain's own two triangles for the cell, so it follows the
                // ground on slopes. A flat square would cut into them.
                terrain->GetCellTriangles(mark.x, mark.y, positions);
                ServicesAddMark(context, positions, ServicesTileCorners(mark.x, mark.y), mark.frame, mark.colour,
                                 mark.angle);
            }
        }
        context.EndVertices(Video::PrimitiveTriangleList);
    }
}

void ToolController::DrawFootprint(Video::Context& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                   uint32_t tileMask, const Collection::Array<uint32_t>& layoutMasks,
                                   const System::String& layout, float minNormalZ, float maxHeightDiff,
                                   float baseHeight, bool ignoreBlocking, const System::String& footprint,
                                   int32_t rotation, int32_t entranceAngle, bool highlight,
                                   const ComponentDescription* replaceable)
{
    const TileMap* tileMap = ServicesTileMap();
    if (tileMap == nullptr)
        return;
    // Both corner tiles belong to the area, so 10 to 12 is a width of 3.
    const int32_t width = x1 - x0 + 1;
    const int32_t height = y1 - y0 + 1;
    Collection::Array<TileMark> marks;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            // The footprint and its masks are looked up by position within the area, while the
            // tile map is asked by position on the map.
            const int32_t dx = x - x0;
            const int32_t dy = y - y0;
            // An open cell is judged differently by IsTilePlaceable and also gets a different
            // frame below.
            const bool open = TileMap::GetFootprintCell(footprint, dx, dy, width, height, rotation) ==
                              TileMap::OpenFootprintCell;
            const uint32_t mask =
                TileMap::GetFootprintCellMask(tileMask, layoutMasks, layout, dx, dy, width, height, rotation);
            const bool placeable = tileMap->IsTilePlaceable(x, y, mask, minNormalZ, maxHeightDiff, baseHeight,
                                                            ignoreBlocking, open, replaceable);
            // Highlighting goes before the placement result, so a highlighted footprint is yellow
            // throughout, even on tiles that would be refused.
            const uint32_t colour = highlight ? OverlayYellow : placeable ? OverlayGreen : OverlayRed;
            // An entranceAngle of 0 or more shows the open cells as entrances; a negative one
            // shows them as plain open cells.
            const int32_t frame = !open ? FrameTile : entranceAngle >= 0 ? FrameEntrance : FrameOpenCell;
            marks.Add(TileMark{x, y, frame, colour, rotation + entranceAngle});
        }
    }
    // An empty area yields no marks, and DrawSelection then returns without binding anything.
    DrawSelection(context, marks, Collection::Array<LineMark>());
}

// ---------------------------------------------------------------------------------------------------------------------
// Placing

void ToolController::ClearReplaceable(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                      const ComponentDescription* building)
{
    GameLoop* game = GameLoop::Get();
    // A null building must stop here, or it would match any blocking entity whose description is
    // null.
    if (building == nullptr || game == nullptr || game->tileMap == nullptr || game->entityManager == nullptr)
        return;
    // Tile indices are built from this size without a range check, so the area has to lie on the
    // map: an x equal to the size would name the first tile of the next row.
    const int32_t n = game->tileMap->GetSize();
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            ComponentEntity* blocking = game->tileMap->GetBlocking(x + y * n);
            // The description is compared by address, so only entities made from this very
            // description are destroyed. Others that block the area stay, and it is not reported
            // that they do.
            if (blocking != nullptr && blocking->componentDescription.Get() == building)
                game->entityManager->DestroyEntity(blocking);
        }
    }
}
