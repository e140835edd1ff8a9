#pragma once

#include "entity/RunningGame.h"
#include "game/world/terrain/TerrainFixture.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>

// A flat square of ground and its tile map, the running game's from Lay until the end of the scope, for works and
// workplaces measured by their tiles.
struct FlatGround
{
    FlatGround() = default;
    FlatGround(const FlatGround&) = delete;
    FlatGround& operator=(const FlatGround&) = delete;
    ~FlatGround()
    {
        RunningGame::SetTileMap(nullptr);
        RunningGame::SetTerrain(nullptr);
    }

    // Whether the ground of the size (in tiles each way) was read and laid.
    bool Lay(int32_t size)
    {
        if (!TerrainFixture::Read(ground, TerrainFixture::TerrainBlock::Flat(size).Write()))
            return false;
        RunningGame::SetTerrain(&ground);
        map.Init(size);
        RunningGame::SetTileMap(&map);
        return true;
    }

    Terrain ground;
    TileMap map;
};
