#pragma once

namespace Audio
{
    class Scene;
}

namespace Graphics
{
    class Scene;
}

namespace System
{
    class Random;
}

class Minimap;
class ProfessionList;
class SpatialIndex;
class Terrain;
class TileMap;
class TownManager;
class WorkManager;

// What the game's objects ask of the running game, until the game loop exists to answer it through its singleton:
// the town manager, the terrain, the 3-D scene, the audio scene, the game's random generator, the tile map, the work
// manager, the minimap, the profession list and the spatial index of characters of the game being played, null when no game runs. Whoever runs a game sets them.
class RunningGame
{
public:
    static TownManager* GetTownManager() { return _townManager; }
    static void SetTownManager(TownManager* townManager) { _townManager = townManager; }
    static Terrain* GetTerrain() { return _terrain; }
    static void SetTerrain(Terrain* terrain) { _terrain = terrain; }
    static Graphics::Scene* GetScene() { return _scene; }
    static void SetScene(Graphics::Scene* scene) { _scene = scene; }
    static Audio::Scene* GetAudioScene() { return _audioScene; }
    static void SetAudioScene(Audio::Scene* audioScene) { _audioScene = audioScene; }
    static System::Random* GetRandom() { return _random; }
    static void SetRandom(System::Random* random) { _random = random; }
    static TileMap* GetTileMap() { return _tileMap; }
    static void SetTileMap(TileMap* tileMap) { _tileMap = tileMap; }
    static WorkManager* GetWorkManager() { return _workManager; }
    static void SetWorkManager(WorkManager* workManager) { _workManager = workManager; }
    static Minimap* GetMinimap() { return _minimap; }
    static ProfessionList* GetProfessions() { return _professions; }
    static void SetProfessions(ProfessionList* professions) { _professions = professions; }
    static void SetMinimap(Minimap* minimap) { _minimap = minimap; }
    static SpatialIndex* GetSpatialIndex() { return _spatialIndex; }
    static void SetSpatialIndex(SpatialIndex* spatialIndex) { _spatialIndex = spatialIndex; }

private:
    static TownManager* _townManager;
    static Terrain* _terrain;
    // Defined here, so that the world's sources that read them need no other source of the entity framework.
    static inline Graphics::Scene* _scene = nullptr;
    static inline Audio::Scene* _audioScene = nullptr;
    static inline System::Random* _random = nullptr;
    static inline TileMap* _tileMap = nullptr;
    static inline WorkManager* _workManager = nullptr;
    static inline Minimap* _minimap = nullptr;
    static inline ProfessionList* _professions = nullptr;
    static inline SpatialIndex* _spatialIndex = nullptr;
};
