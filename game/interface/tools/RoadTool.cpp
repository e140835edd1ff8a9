/*
 * Plans a road along the tiles of a path searched between the two ends of a drag. Evaluate and
 * Apply run the same end checks and the same search, so the count shown is the number of tiles
 * that get planned, while Draw searches more loosely to show where a route fails. The ends are
 * sorted before these searches, so dragging from either side gives the same request. HandleInput
 * keeps pathMethod current, and all the searches share it.
 */
#include "interface/tools/RoadTool.h"

#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/DecalComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/KeyMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(RoadTool, DragTool);

RoadTool::RoadTool()
    : roadDescription(nullptr), decalDescription(nullptr), mapDescription(nullptr), pathMethod(false)
{
}

RoadTool::~RoadTool() {}

void RoadTool::Activate(ToolSetting*)
{
    if (description == nullptr)
        return;
    roadDescription = description->GetDescription<CreateRoadDescription>();
    decalDescription = description->GetDescription<DecalDescription>();
    mapDescription = description->GetDescription<MapDescription>();
}

bool RoadTool::HandleInput(bool mouseFree)
{
    // The base class runs first, so whatever it does during this call still uses the pathMethod of
    // the previous one.
    const bool result = DragTool::HandleInput(mouseFree);
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    // True while the key is up, and also when there is no key map; holding the key switches it to
    // false.
    pathMethod = keys == nullptr || keys->GetValue(0, GlobalResources::ActionPathMethod) == 0;
    return result;
}

bool RoadTool::IsEndFree(const TileMap& map, int32_t tile)
{
    return (TileMap::TypeBit(map.GetTileType(tile)) & NoEndTypes) == 0 && map.GetBlocking(tile) == nullptr;
}

uint32_t RoadTool::RouteMaskWithEnds(const TileMap& map, int32_t a, int32_t b)
{
    // Adds the ground types under both ends to the mask, so a search can start and finish on a
    // type that RouteTypes leaves out.
    return RouteTypes | TileMap::TypeBit(map.GetTileType(a)) | TileMap::TypeBit(map.GetTileType(b));
}

bool RoadTool::IsRequiredPair(int32_t a, int32_t b) const
{
    // The required ends may be stored in either order, so they are sorted as the callers sort a
    // and b. Required ends 40 and 12 become 12 and 40, and match a drag made in either direction.
    const int32_t first = std::min(controller->requiredStart, controller->requiredEnd);
    const int32_t second = std::max(controller->requiredStart, controller->requiredEnd);
    return a == first && b == second;
}

bool RoadTool::AreEndsAcceptable(const TileMap& map, int32_t a, int32_t b) const
{
    // Must precede IsEndFree, which uses the indices to read the map.
    if (a < 0 || b < 0)
        return false;
    if (IsRestricted() && !IsRequiredPair(a, b))
        return false;
    return IsEndFree(map, a) && IsEndFree(map, b);
}

int32_t RoadTool::Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                           int32_t& count)
{
    const int32_t a = std::min(start, end);
    const int32_t b = std::max(start, end);
    // Set before the first return, so a refused span carries no label, zero sizes and a count of
    // 1.
    labelMode = LabelNone;
    width = 0;
    height = 0;
    count = 1;
    TileMap* map = GetTileMap();
    if (map == nullptr || !AreEndsAcceptable(*map, a, b))
        return StatusRefused;
    // The mask Apply plans with: a span the search finds here is one that Apply carries out.
    int32_t cells[TileMap::UniformPathCells];
    const int32_t found = map->FindUniformPath(RouteTypes, a, b, cells, pathMethod, true);
    if (found == 0)
        return StatusRefused;
    // All three outputs carry the path's length: a route of 7 tiles gives 7 for width, height and
    // count.
    width = found;
    height = found;
    count = found;
    labelMode = LabelCount;
    return StatusPossible;
}

bool RoadTool::Apply(int32_t start, int32_t end)
{
    TileMap* map = GetTileMap();
    Terrain* terrain = RunningGame::GetTerrain();
    const Object::ExternalPtr<Graphics::MaterialInstance> surface =
        decalDescription != nullptr ? decalDescription->GetMaterial(0) : Object::ExternalPtr<Graphics::MaterialInstance>();
    // Everything that can refuse the road is tested before the first change to terrain or map, so
    // a false result leaves both as they were.
    if (map == nullptr || roadDescription == nullptr || mapDescription == nullptr || surface.IsNull())
        return false;
    const int32_t a = std::min(start, end);
    const int32_t b = std::max(start, end);
    if (!AreEndsAcceptable(*map, a, b))
        return false;
    int32_t cells[TileMap::UniformPathCells];
    const int32_t found = map->FindUniformPath(RouteTypes, a, b, cells, pathMethod, true);
    if (found == 0)
        return false;
    // A missing terrain only skips the material; the road is still planned.
    if (terrain != nullptr)
        terrain->SetRoadMaterial(roadDescription->roadType, surface);
    for (int32_t i = 0; i < found; ++i)
        map->PlanRoad(cells[i], roadDescription->roadType, mapDescription->tileType, roadDescription->buildMaterial);
    // One rebuild after the loop covers all the tiles just planned.
    map->RebuildRoadMeshes();
    return true;
}

void RoadTool::Draw(Video::Context& context, bool interfaceBusy)
{
    TileMap* map = GetTileMap();
    if (map == nullptr || controller == nullptr)
        return;
    int32_t cells[TileMap::UniformPathCells];
    const Collection::Array<ToolController::LineMark> noLines;
    // Handled before the interfaceBusy test, so the required route stays on screen without a drag.
    // The marks copy tile coordinates, which lets the searches below reuse the cells buffer.
    if (IsRestricted() && controller->requiredStart >= 0 && controller->requiredEnd >= 0)
    {
        const int32_t found =
            map->FindUniformPath(RouteTypes, controller->requiredStart, controller->requiredEnd, cells, pathMethod, true);
        Collection::Array<ToolController::TileMark> required;
        for (int32_t i = 0; i < found; ++i)
            required.Add(ToolController::TileMark{map->GetTileX(cells[i]), map->GetTileY(cells[i]),
                                                  ToolController::FrameTile, ToolController::OverlayYellow, 0});
        ToolController::DrawSelection(context, required, noLines);
    }
    int32_t start = -1;
    int32_t end = -1;
    if (interfaceBusy || !GetShownSpan(start, end))
        return;
    const int32_t a = std::min(start, end);
    const int32_t b = std::max(start, end);
    const uint32_t mask = RouteMaskWithEnds(*map, a, b);
    int32_t found = 0;
    // Skips the strict search when an end lies on a forbidden type or is blocked; found then stays
    // 0 and the looser search takes over.
    if ((mask & NoEndTypes) == 0 && map->GetBlocking(a) == nullptr && map->GetBlocking(b) == nullptr)
        found = map->FindUniformPath(mask, a, b, cells, pathMethod, true);
    // Without a road route the way across water and obstacles shows where the span fails.
    if (found == 0)
        found = map->FindUniformPath(mask | NoEndTypes, a, b, cells, pathMethod, false);
    Collection::Array<ToolController::TileMark> marks;
    for (int32_t i = 0; i < found; ++i)
    {
        const int32_t tile = cells[i];
        // Judged against RouteTypes, not the widened mask, so an end admitted only through its own
        // ground type still shows red, as do blocked tiles.
        const bool free =
            (TileMap::TypeBit(map->GetTileType(tile)) & RouteTypes) != 0 && map->GetBlocking(tile) == nullptr;
        marks.Add(ToolController::TileMark{map->GetTileX(tile), map->GetTileY(tile), ToolController::FrameOpenCell,
                                           free ? ToolController::OverlayGreen : ToolController::OverlayRed, 0});
    }
    // Both searches can come back empty, and then nothing is drawn for the span.
    if (marks.GetCount() > 0)
        ToolController::DrawSelection(context, marks, noLines);
}
