#pragma once

class TownManager;

// What the entity framework asks of the running game, until the game loop exists to answer it through its singleton:
// the town manager of the game being played, null when no game runs. Whoever runs a game sets it.
class RunningGame
{
public:
    static TownManager* GetTownManager() { return _townManager; }
    static void SetTownManager(TownManager* townManager) { _townManager = townManager; }

private:
    static TownManager* _townManager;
};
