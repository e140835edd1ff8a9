#pragma once

class Terrain;
class TownManager;

// What the game's objects ask of the running game, until the game loop exists to answer it through its singleton:
// the town manager and the terrain of the game being played, null when no game runs. Whoever runs a game sets them.
class RunningGame
{
public:
    static TownManager* GetTownManager() { return _townManager; }
    static void SetTownManager(TownManager* townManager) { _townManager = townManager; }
    static Terrain* GetTerrain() { return _terrain; }
    static void SetTerrain(Terrain* terrain) { _terrain = terrain; }

private:
    static TownManager* _townManager;
    static Terrain* _terrain;
};
