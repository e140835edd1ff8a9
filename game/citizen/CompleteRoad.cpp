/*
 * Carries out the last step of road work by handing the stored tile, state and type to the tile
 * map. Start reports ActionDone even without a map or with a tile outside it, so the citizen's
 * remaining actions are not held up.
 */
#include "citizen/CompleteRoad.h"

#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CompleteRoad, Action);

CompleteRoad::CompleteRoad() : tile(0), tileType(0), roadState(0) {}

CompleteRoad::CompleteRoad(int32_t type, int32_t roadTile, uint8_t state)
    : tile(roadTile), tileType(type), roadState(state)
{
}

CompleteRoad::~CompleteRoad() {}

ActionResult CompleteRoad::Start(ActionStack&)
{
    TileMap* map = RunningGame::GetTileMap();
    // The map is square: with size 100 the tiles are 0 to 9999, and 10000 is refused.
    if (map != nullptr && tile >= 0 && tile < map->GetSize() * map->GetSize())
        map->CompleteRoad(tile, roadState, tileType);
    return ActionDone;
}

void CompleteRoad::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The stored order differs from the constructor's order of type, tile, state.
    serializer.Serialize(tile);
    serializer.Serialize(roadState);
    serializer.Serialize(tileType);
}
