/*
 * Builds the world a tile map test runs in: a town, a terrain registered with the running game,
 * and a map of the same size on top. SetUp provides only the town, so a test makes its terrain or
 * map through the Use and Map helpers, which replace what an earlier call made.
 */
#include "TileMapFixture.h"

#include "entity/RunningGame.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"

namespace TileMapFixture
{
    void TileMapTest::SetUp()
    {
        TerrainFixture::TerrainTest::SetUp();
        town = std::make_unique<TownManager>();
        RunningGame::SetTownManager(town.get());
    }

    void TileMapTest::TearDown()
    {
        // The map goes first, while terrain and town still exist. The running game's pointers are
        // then cleared before the objects behind them are destroyed.
        map.reset();
        RunningGame::SetTerrain(nullptr);
        RunningGame::SetTownManager(nullptr);
        terrain.reset();
        town.reset();
        TerrainFixture::TerrainTest::TearDown();
    }

    Terrain& TileMapTest::UseTerrain(const TerrainFixture::TerrainBlock& block)
    {
        // The assignment below destroys the former terrain, so the running game must not still
        // point at it.
        RunningGame::SetTerrain(nullptr);
        terrain = Load(block);
        RunningGame::SetTerrain(terrain.get());
        return *terrain;
    }

    Terrain& TileMapTest::UseFlatTerrain(int32_t mapSize)
    {
        return UseTerrain(TerrainFixture::TerrainBlock::Flat(mapSize));
    }

    TileMap& TileMapTest::FlatMap(int32_t size)
    {
        UseFlatTerrain(size);
        // Without this the new map would be constructed while the old one is still alive.
        map.reset();
        map = std::make_unique<TileMap>();
        map->Init(size);
        return *map;
    }

    TileMap& TileMapTest::PictureMap(int32_t size, const std::vector<std::string>& rows)
    {
        FlatMap(size);
        for (int32_t y = 0; y < static_cast<int32_t>(rows.size()); ++y)
        {
            // A row must not be longer than the map: with size 16, x = 16 in row 0 is index 16,
            // the first tile of row 1.
            for (int32_t x = 0; x < static_cast<int32_t>(rows[y].size()); ++x)
            {
                int32_t type = TileMap::FlatGround;
                switch (rows[y][x])
                {
                case '#': type = TileMap::HighLand; break;
                case '~': type = TileMap::ShallowWater; break;
                case 'D': type = TileMap::DeepWater; break;
                case 'R': type = TileMap::RoadSurface; break;
                case 'L': type = TileMap::Land; break;
                default: break;
                }
                if (type != TileMap::FlatGround)
                    map->SetTileType(At(x, y), type);
            }
        }
        map->UpdateRegions();
        map->GetPathRegions()->Update();
        return *map;
    }

    PathGrid& TileMapTest::SettledGrid()
    {
        map->GetPathThread()->WaitForIdle();
        return map->GetPathThread()->GetGrid();
    }
}
