#include "application/GameLoop.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/Music.h"
#include "application/GameCamera.h"
#include "economy/TownManager.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/SpatialIndex.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/generation/MapGenerator.h"
#include "world/minimap/Minimap.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "audio/Scene.h"
#include "engine/MainLoop.h"
#include "graphics/AnimationManager.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"
#include "picking/Scene.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Random.h"
#include "ui/UserInterface.h"

GameLoop::MenuReturn GameLoop::_menuReturn = nullptr;

namespace
{
    template <typename T>
    void GameLoopPersistDelete(T*& member)
    {
        delete member;
        member = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The body

namespace
{
    // A component that the entity it names does not list.
    bool IsComponentWithoutEntity(const Object::Internal* object)
    {
        if (!object->IsDerivedFrom(Component::TypeId()))
            return false;
        const ComponentEntity* entity = static_cast<const Component*>(object)->entity;
        return entity == nullptr || !ComponentEntity::HoldsComponent(entity, object);
    }

    // An entity that the entity manager's list does not hold (its reading numbers every entity it lists).
    bool IsEntityOutsideTheWorld(const Object::Internal* object)
    {
        return object->IsDerivedFrom(ComponentEntity::TypeId()) && static_cast<const ComponentEntity*>(object)->index < 0;
    }
}

bool GameLoop::Persist(IO::Stream& stream)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    if (cache == nullptr || registry == nullptr)
        return false;

    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    cache->EnableReferenceMode(true);
    bool sound = false;
    {
        IO::Serializer serializer(stream, SaveBlockVersion);
        const int32_t version = serializer.GetVersion();
        cache->SerializeReferenceTable(stream);
        registry->ResetPersistState(stream);
        if (!reading && userInterface != nullptr)
            userInterface->SaveAllSettings();
        // A body of a later layout than this program writes is not read.
        sound = !serializer.HasFailed() && version >= 0 && version <= SaveBlockVersion &&
                PersistFields(serializer, version);
        // A damaged body can name a component through a reference (a herd's population, say) that its entity does
        // not list, or an entity that the world's list does not hold: nothing would own it or take it out of the
        // world, so the body is refused. So is one whose objects keep links that the other side does not hold.
        if (sound && reading &&
            (registry->FindReadObject(IsComponentWithoutEntity) != nullptr ||
             registry->FindReadObject(IsEntityOutsideTheWorld) != nullptr || !entityManager->LinksAgree() ||
             !CitizenComponent::FamiliesAgree(*entityManager)))
            sound = false;
        if (!sound)
            serializer.SetFailed();
        // Nothing half-read runs: the entities come to life only from a whole body.
        if (sound && reading)
            entityManager->AfterLoad(stream);
        sound = sound && !serializer.HasFailed();
        registry->ClearPersistState();
        cache->EnableReferenceMode(false);
    }
    return sound;
}

bool GameLoop::PersistFields(IO::Serializer& serializer, int32_t version)
{
    IO::Stream& stream = serializer.GetStream();
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;

    Object::ExternalPtr<ClimateGenerator> climate(climateGenerator);
    serializer.Serialize(climate);
    if (reading)
        climateGenerator = climate.Get();
    Object::ExternalPtr<MapGenerator> map(mapGenerator);
    serializer.Serialize(map);
    if (reading)
        mapGenerator = map.Get();
    Object::ExternalPtr<TerrainGenerator> generator(terrainGenerator);
    serializer.Serialize(generator);
    if (reading)
        terrainGenerator = generator.Get();

    serializer.Serialize(seed);
    serializer.Serialize(mapSizeIndex);
    if (version >= SaveVersionRuleFlags)
        serializer.Serialize(ruleFlags);
    if (version >= SaveVersionScenarioIndex)
        serializer.Serialize(scenarioIndex);
    random->Serialize(serializer);
    serializer.Serialize(name);
    serializer.Serialize(scenarioFinished);
    Object::InternalPtr<Achievement::AchievementInstance> storedScenario(scenario);
    serializer.Serialize(storedScenario);
    if (reading)
        scenario = storedScenario.Get();
    if (serializer.HasFailed())
        return false;

    Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get();
    if (achievements == nullptr)
        return false;
    achievements->Persist(stream);
    animationManager->Serialize(serializer);
    if (serializer.HasFailed() || !audioScene->Serialize(serializer))
        return false;
    camera->Persist(stream);
    entityManager->Persist(stream);
    if (serializer.HasFailed() || !terrain->Persist(stream))
        return false;
    townManager->Persist(stream);
    if (serializer.HasFailed() || !tileMap->Persist(stream))
        return false;
    workManager->Persist(stream);
    toolController->Persist(stream);
    calendar->Persist(stream);
    if (version >= SaveVersionEventLog && !eventLog->Persist(stream))
        return false;
    if (serializer.HasFailed() || !environment->Persist(stream) || !minimap->Persist(stream))
        return false;
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// Saving and restoring

void GameLoop::SaveRestore(bool save, Save::SavedState* state)
{
    if (state == nullptr)
        return;
    if (save)
    {
        // The plain body only: the save worker packs it (the state packs it for a reader here).
        IO::DeferredCompressedStream* body = new IO::DeferredCompressedStream();
        if (Persist(*body) && body->IsSound())
            state->StoreDeferred(body);
        else
        {
            delete body;
            state->Discard();
        }
        return;
    }

    IO::CompressedMemoryStream stream;
    const bool restored = state->Retrieve(stream.GetMemoryStream()) && stream.Open() && Persist(stream);
    stream.Close();
    if (!restored)
    {
        restoreFailed = true;
        DiscardGame();
    }
}

namespace
{
    // What a holder's destructor reaches among the objects a refused load made: an entity its components, a character
    // its chains of actions.
    bool HoldsReadObject(const Object::Internal* holder, const Object::Internal* object)
    {
        return ComponentEntity::HoldsComponent(holder, object) || CharacterComponent::HoldsAction(holder, object);
    }
}

void GameLoop::DiscardGame()
{
    // The entities first: their components still reach the scenes and the tile map as they go. Then the other owners
    // of what the body made (the scenario, the achievements), and then whatever the body made that nothing owns, while
    // the world it may have reached still stands.
    if (entityManager != nullptr)
        entityManager->Clear();
    GameLoopPersistDelete(entityManager);
    GameLoopPersistDelete(scenario);
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
    {
        achievements->RemoveAll();
        achievements->Reset();
    }
    // The work manager owns the works it read.
    if (workManager != nullptr)
        workManager->Clear();
    if (Object::InternalFactory* registry = Object::InternalFactory::Get())
        registry->DeleteUnownedReadObjects(HoldsReadObject);
    PublishRunningGame(false);
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
        achievements->SetEventHandler(nullptr);
    GameLoopPersistDelete(random);
    GameLoopPersistDelete(soundRandom);
    GameLoopPersistDelete(camera);
    GameLoopPersistDelete(renderer);
    if (townManager != nullptr)
        townManager->Shutdown();
    GameLoopPersistDelete(townManager);
    GameLoopPersistDelete(tileMap);
    if (workManager != nullptr)
        workManager->Clear();
    GameLoopPersistDelete(workManager);
    if (toolController != nullptr)
        toolController->Shutdown();
    GameLoopPersistDelete(toolController);
    GameLoopPersistDelete(calendar);
    if (environment != nullptr)
        environment->Shutdown();
    GameLoopPersistDelete(environment);
    GameLoopPersistDelete(eventLog);
    GameLoopPersistDelete(scene);
    GameLoopPersistDelete(audioScene);
    GameLoopPersistDelete(pickingScene);
    GameLoopPersistDelete(terrain);
    GameLoopPersistDelete(sunLight);
    GameLoopPersistDelete(sky);
    GameLoopPersistDelete(animationManager);
    GameLoopPersistDelete(spatialIndex);
    GameLoopPersistDelete(saveLoad);
    GameLoopPersistDelete(minimap);
    GameLoopPersistDelete(musicPlayer);
}

// ---------------------------------------------------------------------------------------------------------------------
// A loop without a game

void GameLoop::StartupWithoutGame()
{
    userInterface->EnableCursor(true);
    userInterface->SetFullscreenFade(true, FadeColor, true);
    ExitTo(_menuReturn != nullptr ? _menuReturn(true) : nullptr);
}

void GameLoop::UpdateWithoutGame(const System::Time& step)
{
    userInterface->Update(step);
    if (nextLoop != nullptr && !userInterface->IsFading())
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
            mainLoop->SetNextLoop(nextLoop);
    }
}

void GameLoop::DrawWithoutGame()
{
    if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        userInterface->Draw(mainLoop->GetContext());
}

void GameLoop::ShutdownWithoutGame()
{
    if (userInterface != nullptr)
        userInterface->EnableCursor(false);
    GameLoopPersistDelete(userInterface);
}
