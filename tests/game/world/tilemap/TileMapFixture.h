#pragma once

// Tile maps over terrains whose heights the tests write, with the running game's terrain and town set for them.

#include "economy/TownManager.h"
#include "game/world/terrain/TerrainFixture.h"
#include "world/pathing/PathGrid.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TileMapFixture
{
    struct TileMapTest : TerrainFixture::TerrainTest
    {
        void SetUp() override;
        void TearDown() override;

        // A flat terrain at height 0 for a map of the size (a multiple of 16), made the running game's.
        Terrain& UseFlatTerrain(int32_t mapSize);
        // The running game's terrain from the block.
        Terrain& UseTerrain(const TerrainFixture::TerrainBlock& block);
        // A map of the size over a flat terrain of that size: every tile flat ground (type 2).
        TileMap& FlatMap(int32_t size);
        // A flat map whose tiles take the types of a picture, row y = 0 first: '.' flat ground, '#' high land
        // (blocked), '~' shallow water, 'D' deep water, 'R' road, 'L' land; tiles the picture leaves out stay flat.
        // Connectivity and path regions are brought up to date.
        TileMap& PictureMap(int32_t size, const std::vector<std::string>& rows);
        // Waits until the path thread has carried out every queued command; its grid may then be read.
        PathGrid& SettledGrid();

        int32_t At(int32_t x, int32_t y) const { return x + map->GetSize() * y; }

        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TownManager> town;
        std::unique_ptr<TileMap> map;
    };
}
