// Fire in a running game on the data the build made: two burnable test buildings side by side, one set alight,
// flames and sound start, the event reads with the shipped month and year, the game slows to speed 1, the neighbour
// catches, the fire burns on across a save, and both end as ruins.
#include "game/application/ShippedDataGameLoop.h"
#include "X64Only.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "economy/DestroyComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachineComponent.h"
#include "economy/WorkComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ParticleComponent.h"
#include "interface/tools/ToolController.h"
#include "world/disasters/FireComponent.h"
#include "world/tilemap/TileMap.h"

#include "audio/SoundEffect.h"
#include "graphics/Particle.h"
#include "io/MemoryStream.h"
#include "save/SavedState.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // At this step 60 updates make one second of real time, so the 90 updates before the save are
    // 1.5 s and the cap of 1200 further down is 20 s.
    const System::Time FireStep(1.0f / 60.0f);
    // Long enough that the house is still alight when the game is saved 1.5 s in, and short enough
    // that both fires end well within the update cap.
    constexpr float BurnSeconds = 6.0f;

    struct ShippedFire : ShippedDataGameLoop
    {
        // Gives a description built in memory a path and registers it under that path with the
        // resource factory, so it can be referred to like one loaded from a file. The path has to
        // be set before Add. The same pointer comes back, so creating, registering and filling in
        // can be chained.
        template <typename T>
        T* Cached(T* resource, const wchar_t* path)
        {
            resource->SetPath(System::Filename(path));
            Object::ExternalFactory::Get()->Add(resource);
            return resource;
        }

        // A 2 x 2 building that burns for BurnSeconds with the shipped flames and sound, trying to spread every 0.03 s
        // to a neighbour that always catches.
        ComponentDescription* BurnableKind()
        {
            MapDescription* footprint = Cached(new MapDescription(), L"FireTest\\Map.rsc:resource");
            // The map component leaves the tiles alone when the entity is added; Place enters the
            // building in the tile map itself.
            footprint->occupyOnAdd = false;
            FireDescription* fire = Cached(new FireDescription(), L"FireTest\\Fire.rsc:resource");
            fire->burnSeconds = BurnSeconds;
            fire->spreadInterval = 0.0001f;
            fire->spreadChance = 1.0f;
            // An index into the particle description's emitters: the flames added below are the
            // first and only one, which is why the test asks for emitter 0. The sound slot works
            // the same way.
            fire->particleEmitter = 0;
            fire->soundSlot = 0;
            // Takes chance out of ignition, so the house burns because the test calls Ignite and
            // the shed because the fire spread to it.
            fire->ignitionChance.factor = 0.0f;
            ParticleDescription* particles = Cached(new ParticleDescription(), L"FireTest\\Particles.rsc:resource");
            ParticleEmitter flames;
            flames.particle = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Particles/Fire.rsc"));
            flames.atFootprint = true;
            particles->emitters.Add(flames);
            AmbientEmitterDescription* sound = Cached(new AmbientEmitterDescription(), L"FireTest\\Sound.rsc:resource");
            sound->sounds.Add(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Audio/Ambient/Fire.rsc")));
            // Silent until the fire starts it; otherwise IsPlaying(0) after Ignite would prove
            // nothing.
            sound->playAtStart = false;
            WorkDescription* work = Cached(new WorkDescription(), L"FireTest\\Work.rsc:resource");
            DestroyDescription* destroy = Cached(new DestroyDescription(), L"FireTest\\Destroy.rsc:resource");
            // The first controller operates; the machine runs the life cycle.
            MultiObjectDescription* operating =
                Cached(new MultiObjectDescription(), L"FireTest\\Operating.rsc:resource");
            StateMachineDescription* machine = Cached(new StateMachineDescription(), L"FireTest\\Machine.rsc:resource");
            ComponentDescription* kind = Cached(new ComponentDescription(), L"FireTest\\Kind.rsc:resource");
            kind->updateGroup = 0;
            // The order counts: operating has to stand ahead of machine to be the first
            // controller.
            for (Description* description :
                 std::initializer_list<Description*>{footprint, particles, sound, work, operating, destroy, fire, machine})
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            // A shipped file that did not load shows up here, rather than later as a fire without
            // flames or sound.
            EXPECT_FALSE(flames.particle.IsNull());
            EXPECT_FALSE(sound->sounds[0].IsNull());
            return kind;
        }

        // Puts a building with its corner at x, y into the game. The rectangle is set before the
        // entity is added, and then each of the four tiles is pointed at it. On a map 128 tiles
        // wide, a building at 10, 5 takes tiles 650, 651, 778 and 779.
        static ComponentEntity* Place(GameLoop& game, ComponentDescription* kind, int32_t x, int32_t y)
        {
            ComponentEntity* entity = new ComponentEntity(kind);
            entity->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            game.entityManager->AddEntity(entity, kind->updateGroup);
            for (int32_t ty = y; ty < y + 2; ++ty)
                for (int32_t tx = x; tx < x + 2; ++tx)
                    game.tileMap->SetBlockingAt(tx + game.tileMap->GetSize() * ty, entity);
            return entity;
        }

        // The test's buildings of the running game, by their position on the map.
        static ComponentEntity* At(GameLoop& game, int32_t x, int32_t y)
        {
            // Each tile of a building leads to it, so its corner is enough to find it again after
            // a load.
            return game.tileMap->GetBlocking(x + game.tileMap->GetSize() * y);
        }
    };
}

TEST_F(ShippedFire, ABurningBuildingSpreadsBurnsOnAcrossASaveAndBothEndRuined)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);

    GameOptions options;
    options.autoSlow = true;
    const TestLoadBit testLoadBit;
    ComponentDescription* kind = BurnableKind();
    Object::ExternalFactory::Get()->SetLoadBit(0);
    GameLoop* game = &Run(new GameLoop(nullptr, -1, System::String(L"Emberby"), 7719, sizeIndex, true, nullptr,
                                       generator.Get()));
    ASSERT_NE(nullptr, game->eventLog);
    // Seven and a half months from the start of January is the middle of August, half a month away
    // from either neighbouring month.
    game->calendar->Advance(System::Time(7.5f * Calendar::MonthSeconds));
    // Anything above 1 will do, so that the drop to speed 1 on ignition can be seen.
    game->toolController->speed = 5;
    const int32_t x = game->tileMap->GetSize() / 2 + 20;
    const int32_t y = game->tileMap->GetSize() / 2 + 20;
    ComponentEntity* house = Place(*game, kind, x, y);
    // The house is two tiles wide, so the shed at x + 2 touches it with no gap for the fire to
    // cross.
    ComponentEntity* shed = Place(*game, kind, x + 2, y);
    // Taken before the fire, this count is also the index of the entry the fire will add.
    const int32_t logged = game->eventLog->GetEntryCount();

    // No update runs between this call and the checks below, so Ignite itself must start the
    // effects, slow the game and log the event.
    house->GetComponent<FireComponent>()->Ignite();
    EXPECT_TRUE(house->GetComponent<FireComponent>()->IsBurning());
    EXPECT_TRUE(house->GetComponent<ParticleComponent>()->IsEmitterActive(0));
    EXPECT_TRUE(house->GetComponent<AmbientEmitterComponent>()->IsPlaying(0));
    EXPECT_EQ(1, game->toolController->speed);
    ASSERT_EQ(logged + 1, game->eventLog->GetEntryCount());
    const EventLog::Entry& entry = game->eventLog->GetEntry(logged);
    EXPECT_EQ(EventLog::EventFire, entry.type);
    const std::wstring text(entry.text.Get());
    EXPECT_NE(std::wstring::npos, text.find(L"August")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"year 1")) << text;
    EXPECT_TRUE(game->tileMap->HasFire());

    // A second and a half in, the neighbour has caught: save and restore into a fresh loop.
    for (int32_t update = 0; update < 90; ++update)
        ASSERT_TRUE(game->Update(FireStep));
    EXPECT_TRUE(shed->GetComponent<FireComponent>()->IsBurning());
    const System::Time left = house->GetComponent<FireComponent>()->burnRemaining;
    EXPECT_GT(left, System::Time());
    Save::SavedState saved(1);
    game->SaveRestore(true, &saved);
    ASSERT_GT(saved.GetSize(), 0u);
    IO::MemoryStream copy;
    copy.Create(static_cast<int32_t>(saved.GetSize()) + 1);
    copy.Write(static_cast<int32_t>(saved.GetSize()), saved.GetData());
    Save::SavedState* state = new Save::SavedState();
    state->Store(copy);
    // The old loop goes before the new one is made. From here the old game, house and shed
    // pointers must not be used; all three are fetched again below.
    loop->Shutdown();
    game = &Run(new GameLoop(state, -1, System::String(), 0, 0, false, nullptr, nullptr));
    ASSERT_FALSE(game->HasRestoreFailed());
    house = At(*game, x, y);
    shed = At(*game, x + 2, y);
    ASSERT_NE(nullptr, house);
    ASSERT_NE(nullptr, shed);
    // Exact equality holds because no update has run since the load.
    EXPECT_EQ(left, house->GetComponent<FireComponent>()->burnRemaining);
    EXPECT_TRUE(shed->GetComponent<FireComponent>()->IsBurning());
    // Restoring a burning building must not log its fire a second time.
    EXPECT_EQ(logged + 1, game->eventLog->GetEntryCount());
    EXPECT_EQ(EventLog::EventFire, game->eventLog->GetEntry(logged).type);
    EXPECT_TRUE(game->tileMap->HasFire());

    game->toolController->speed = 1;
    int32_t updates = 0;
    // The shed caught within the first 1.5 s and burns for 6 s, so about 360 updates should do;
    // the cap only keeps a fire that never ends from hanging the test.
    while ((house->GetComponent<FireComponent>()->IsBurning() || shed->GetComponent<FireComponent>()->IsBurning()) &&
           updates < 1200)
    {
        ASSERT_TRUE(game->Update(FireStep));
        ++updates;
    }
    EXPECT_LT(updates, 1200);
    // The flames fade out and leave the scene.
    for (int32_t update = 0; update < 10; ++update)
        ASSERT_TRUE(game->Update(FireStep));
    EXPECT_TRUE(house->GetComponent<DestroyComponent>()->IsRuin());
    EXPECT_TRUE(shed->GetComponent<DestroyComponent>()->IsRuin());
    EXPECT_FALSE(house->GetComponent<ParticleComponent>()->IsEmitterActive(0));
    EXPECT_FALSE(house->GetComponent<AmbientEmitterComponent>()->IsPlaying(0));
    EXPECT_FALSE(game->tileMap->HasFire());
}
