#pragma once

#include <cstdint>

class ComponentEntity;
class EntityManager;

// A rectangle of tiles: x .. x + width - 1 by y .. y + height - 1.
struct TileRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool Contains(int32_t tx, int32_t ty) const { return tx >= x && tx < x + width && ty >= y && ty < y + height; }
    // Whether the rectangle lies on a map of mapSize tiles (an empty one anywhere from 0 to mapSize).
    bool IsOnMap(int32_t mapSize) const;
};

// The areas animals keep to on a map of mapSize tiles.
namespace AnimalArea
{
    // The square of edge size around the tile (x, y) (left and top at x - size/2 and y - size/2, at least 0), cut one
    // tile short of the far map edge where it would reach it. An animal's roaming square, and the rings searched for
    // a new home.
    TileRect RoamingSquare(int32_t x, int32_t y, int32_t size, int32_t mapSize);
    // A herd's area of edge size around the tile (x, y): left and top at least 1, cut to keep one tile away from the
    // far map edge; a width or height cut below 0 makes the area empty.
    TileRect HerdArea(int32_t x, int32_t y, int32_t size, int32_t mapSize);
    // Whether the tile index lies on a map of mapSize tiles.
    bool IsTileOnMap(int32_t tile, int32_t mapSize);
    // The running game's map size: its tile map's once it has one, else the size its terrain generator gives the
    // game (what a restored game's map will be while its entities are read); 0 without a game.
    int32_t RunningMapSize();
    // The entity manager new animals and herds of the entity go to: the entity's own once it is in the world, else
    // the running game's (a population and its herds make theirs while they are being made); null without either.
    EntityManager* ManagerFor(const ComponentEntity* entity);
}
