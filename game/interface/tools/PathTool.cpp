/*
 * Turns a click on an entity into a set of walking routes that is computed once and then redrawn
 * from stored tiles. HandleInput passes the picked entity to Select, which moves the outline and
 * calls ComputeRoutes; that collects the citizens, finds the two ends for each and asks the map
 * for paths. Draw reads just the merged routeTiles and routeSteps, so these must be rebuilt
 * whenever selectedEntity changes.
 */
#include "interface/tools/PathTool.h"

#include "application/GlobalResources.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/RunningGame.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/ToolController.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "system/Application.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(PathTool, Tool);

PathTool::PathTool() : selectedEntity(nullptr) {}

PathTool::~PathTool() {}

void PathTool::Deactivate(ComponentDescription*)
{
    EditTool::SwitchOutline(selectedEntity, false);
}

bool PathTool::HandleInput(bool mouseFree)
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (!mouseFree || keys == nullptr || !keys->Pressed(0, GlobalResources::ActionMouseLeft))
        return true;
    Select(EditTool::PickEntity());
    return true;
}

void PathTool::Select(ComponentEntity* entity)
{
    if (entity == nullptr || entity == selectedEntity)
        return;
    // The old entity loses its outline before the pointer is replaced, as nothing else remembers
    // which one was outlined.
    EditTool::SwitchOutline(selectedEntity, false);
    selectedEntity = entity;
    EditTool::SwitchOutline(selectedEntity, true);
    ComputeRoutes();
}

// A workplace with a profession takes precedence over a residence, so an entity with both yields
// its workers and not its residents. Workers and members are added without a null test;
// ComputeRoutes makes that test.
void PathTool::CollectCitizens(ComponentEntity* entity, Collection::Array<CitizenComponent*>& citizens)
{
    citizens.Clear();
    if (entity == nullptr)
        return;
    if (CitizenComponent* citizen = entity->GetComponent<CitizenComponent>())
        citizens.Add(citizen);
    const WorkPlaceComponent* workplace = entity->GetComponent<WorkPlaceComponent>();
    const ResidenceComponent* residence = entity->GetComponent<ResidenceComponent>();
    if (workplace != nullptr && workplace->GetProfession() != nullptr)
    {
        for (int32_t i = 0; i < workplace->GetWorkerCount(); ++i)
            citizens.Add(workplace->GetWorker(i));
    }
    else if (residence != nullptr)
    {
        for (int32_t slot = 0; slot < residence->GetFamilySlots(); ++slot)
        {
            for (int32_t i = 0; i < residence->GetMemberCount(slot); ++i)
                citizens.Add(residence->GetMember(slot, i));
        }
    }
}

bool PathTool::GetRouteEnds(const CitizenComponent& citizen, int32_t& from, int32_t& to)
{
    const TileMap* map = RunningGame::GetTileMap();
    const ComponentEntity* home = citizen.Home.Get();
    const ComponentEntity* workplace = citizen.Workplace.Get();
    if (map == nullptr || map->GetSize() <= 0 || home == nullptr || workplace == nullptr)
        return false;
    const InteractComponent* door = home->GetComponent<InteractComponent>();
    if (door == nullptr)
        return false;
    from = map->GetTileIndex(door->GetPoint(InteractDescription::UsePoint, 0, nullptr));
    to = GetEntityTile(workplace);
    // from and to may already be written when this returns false, so the caller must not use them
    // then.
    return to >= 0;
}

void PathTool::ComputeRoutes()
{
    routes.Clear();
    routeTiles.Clear();
    routeSteps.Clear();
    TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return;
    Collection::Array<CitizenComponent*> citizens;
    CollectCitizens(selectedEntity, citizens);
    Route route{};
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        // One local Route serves all citizens, so the count is reset on each pass. Tiles from an
        // earlier path may remain in the array, and readers have to stop at count.
        route.count = 0;
        if (citizens[i] == nullptr || !GetRouteEnds(*citizens[i], route.from, route.to))
            continue;
        // The map refuses (an invalid handle, nothing queued) two walkable ends in different regions or in none:
        // the pair keeps an empty route.
        PathHandle handle = map->RequestPath(TileMap::WalkableTypes, route.from, route.to);
        if (handle.slot >= 0)
        {
            // The path has to be ready before it is taken. Yielding lets the thread that searches
            // it run, but the caller is held here until the answer is there.
            while (!map->IsPathReady(handle))
                System::Application::YieldToThreads();
            route.count = map->TakePath(handle, MaxRouteTiles, route.tiles);
        }
        routes.Add(route);
    }
    for (int32_t r = 0; r < routes.GetCount(); ++r)
    {
        const Route& route = routes[r];
        for (int32_t i = 0; i < route.count; ++i)
        {
            routeTiles.Add(route.tiles[i]);
            // A route of n tiles has n - 1 steps. With the lower index first, the direction no
            // longer matters: 5, 6, 7 gives {5, 6} and {6, 7}, and another route walking 7, 6
            // gives {6, 7} again, to be merged below.
            if (i > 0)
                routeSteps.Add(Step{std::min(route.tiles[i - 1], route.tiles[i]),
                                    std::max(route.tiles[i - 1], route.tiles[i])});
        }
    }
    // std::unique drops just those equal elements that stand next to each other, so the sort has
    // to come first. It returns the new end, and the distance from the start is the new count: 6,
    // 5, 6 becomes 5, 6 with a count of 2.
    int32_t* tiles = routeTiles.GetData();
    std::sort(tiles, tiles + routeTiles.GetCount());
    routeTiles.SetCount(static_cast<int32_t>(std::unique(tiles, tiles + routeTiles.GetCount()) - tiles));
    Step* steps = routeSteps.GetData();
    std::sort(steps, steps + routeSteps.GetCount());
    routeSteps.SetCount(static_cast<int32_t>(std::unique(steps, steps + routeSteps.GetCount()) - steps));
}

void PathTool::Draw(Video::Context& context, bool)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || routeTiles.GetCount() == 0)
        return;
    Collection::Array<ToolController::TileMark> tiles;
    Collection::Array<ToolController::LineMark> lines;
    for (int32_t i = 0; i < routeTiles.GetCount(); ++i)
        tiles.Add(ToolController::TileMark{map->GetTileX(routeTiles[i]), map->GetTileY(routeTiles[i]),
                                           ToolController::FramePathTile, RouteColour, 0});
    // Each step becomes a line between its two tiles; a route of a single tile has no step and
    // shows as a tile mark alone.
    for (int32_t i = 0; i < routeSteps.GetCount(); ++i)
    {
        const Step& step = routeSteps[i];
        lines.Add(ToolController::LineMark{map->GetTileX(step.lower), map->GetTileY(step.lower),
                                           ToolController::FramePathLine, RouteColour, 0, map->GetTileX(step.higher),
                                           map->GetTileY(step.higher), RouteHalfWidth});
    }
    ToolController::DrawSelection(context, tiles, lines);
}
