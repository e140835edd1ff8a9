/*
 * Turns a centre tile and an edge length into tile rectangles cut to the map, and finds the map
 * size and entity manager that animals and herds work with. The rectangle functions are plain
 * arithmetic on their arguments, while the last two read the running game and fall back to a
 * second source when the first is not there.
 */
#include "world/animals/AnimalArea.h"

#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

bool TileRect::IsOnMap(int32_t mapSize) const
{
    // The sums are taken in 64 bits so that a huge x plus width cannot wrap round and pass.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && static_cast<int64_t>(x) + width <= mapSize &&
           static_cast<int64_t>(y) + height <= mapSize;
}

namespace AnimalArea
{
    TileRect RoamingSquare(int32_t x, int32_t y, int32_t size, int32_t mapSize)
    {
        TileRect square;
        // On a map of 100, size 5 around x 10 covers columns 8 to 12; around x 1 the square shifts
        // to 0 to 4 and keeps its width.
        square.x = std::max(x - size / 2, 0);
        square.y = std::max(y - size / 2, 0);
        square.width = size;
        square.height = size;
        // Around x 98 the square starts at 96, and 96 + 5 reaches past 100, so the width becomes
        // 3: columns 96 to 98.
        if (square.x + square.width >= mapSize)
            square.width = mapSize - square.x - 1;
        if (square.y + square.height >= mapSize)
            square.height = mapSize - square.y - 1;
        square.width = std::max(square.width, 0);
        square.height = std::max(square.height, 0);
        return square;
    }

    TileRect HerdArea(int32_t x, int32_t y, int32_t size, int32_t mapSize)
    {
        TileRect area;
        area.x = std::max(x - size / 2, 1);
        area.y = std::max(y - size / 2, 1);
        area.width = size;
        area.height = size;
        // Size 10 around x 97 on a map of 100 starts at 92; 102 is past 99, so the width becomes 6
        // and the last column is 97.
        if (area.x + area.width >= mapSize - 1)
            area.width = mapSize - area.x - 2;
        if (area.y + area.height >= mapSize - 1)
            area.height = mapSize - area.y - 2;
        // One side cut away empties both, so no area is left with a single usable side.
        if (area.width <= 0 || area.height <= 0)
        {
            area.width = 0;
            area.height = 0;
        }
        return area;
    }

    bool IsTileOnMap(int32_t tile, int32_t mapSize)
    {
        // The square of mapSize leaves 32 bits from 46,341 on, hence the wider product.
        return tile >= 0 && static_cast<int64_t>(tile) < static_cast<int64_t>(mapSize) * mapSize;
    }

    int32_t RunningMapSize()
    {
        const TileMap* map = RunningGame::GetTileMap();
        if (map != nullptr && map->GetSize() > 0)
            return map->GetSize();
        const GameLoop* game = GameLoop::Get();
        if (game == nullptr || game->terrainGenerator == nullptr || game->mapSizeIndex < 0 ||
            game->mapSizeIndex >= game->terrainGenerator->sizes.GetCount())
            return 0;
        return game->terrainGenerator->sizes[game->mapSizeIndex].mapSize;
    }

    EntityManager* ManagerFor(const ComponentEntity* entity)
    {
        if (entity != nullptr && entity->manager != nullptr)
            return entity->manager;
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->entityManager : nullptr;
    }
}
