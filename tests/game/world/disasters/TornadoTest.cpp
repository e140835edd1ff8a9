// Tornadoes in a running game of the test's own (the disaster fixture's 32-tile flat map): the track they pick, the
// event they log, what they wreck on their way, how they end, what a save keeps of them, and the descriptions they
// refuse.
#include "game/world/disasters/DisasterFixture.h"

#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ParticleComponent.h"
#include "graphics/ParticleInstance.h"
#include "resource-writer/ParticleWriter.h"
#include "world/animals/AnimalComponent.h"
#include "world/disasters/TornadoComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace NatureFixture;

namespace
{
    const System::Time TornadoTestStep(1.0f / 60.0f);

    float TrackX(const Math::Vector3& v) { return v.AsFloat3()[0]; }
    float TrackY(const Math::Vector3& v) { return v.AsFloat3()[1]; }
    float TrackZ(const Math::Vector3& v) { return v.AsFloat3()[2]; }

    struct TornadoTest : DisasterFixture::DisasterTest
    {
        void SetUp() override
        {
            DisasterTest::SetUp();
            RunningGame::SetScene(&scene);
            auto file = [this](const wchar_t* path) {
                return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
            };
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(file(L"Tornado\\Dust.min"), {}));
            ResourceWriter::ParticleSystemDescription funnel;
            funnel.instanced = false;
            funnel.stateCount = 0;
            funnel.capacity = 16;
            funnel.material = System::Filename(L"Tornado\\Dust.min:resource");
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(file(L"Tornado\\Funnel.psy"), funnel));
            particles = new ParticleDescription();
            ParticleEmitter emitter;
            emitter.particle = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Tornado\\Funnel.psy"));
            emitter.startOnAdd = true;
            emitter.fadeTime = System::Time(0.25f);
            particles->emitters.Add(emitter);
            Cache(particles, UniquePath(L"Tornado", L"Particles"));
            ASSERT_FALSE(emitter.particle.IsNull());
            wind = new AmbientEmitterDescription();
            Cache(wind, UniquePath(L"Tornado", L"Wind"));
        }

        void TearDown() override
        {
            entities->Clear();
            RunningGame::SetScene(nullptr);
            DisasterTest::TearDown();
        }

        TornadoDescription* DescribeTornado(float speed, int32_t minTrack, int32_t radius, int32_t scatter)
        {
            TornadoDescription* tornado = new TornadoDescription();
            tornado->speed = speed;
            tornado->minTrackLength = minTrack;
            tornado->damageRadius = radius;
            tornado->damageScatter = scatter;
            Cache(tornado, UniquePath(L"Tornado", L"Tornado"));
            return tornado;
        }

        // A tornado of the description with its funnel and sound, made as the environment makes one.
        ComponentEntity* Start(TornadoDescription* tornado, bool withFunnel = true)
        {
            ComponentDescription* kind =
                withFunnel ? Kind(L"Tornado", {particles, wind, tornado}) : Kind(L"Tornado", {wind, tornado});
            ComponentEntity* entity = new ComponentEntity(kind);
            entities->AddEntity(entity, kind->updateGroup);
            return entity;
        }

        static TornadoComponent& TornadoOf(ComponentEntity* entity) { return *entity->GetComponent<TornadoComponent>(); }

        // A walkable-footprint plant that grows, on the tile.
        ComponentEntity* Tree(int32_t x, int32_t y)
        {
            if (treeKind == nullptr)
                treeKind = Plant(DescribeResource(), {DescribeGrowth()});
            return Place(treeKind, x, y);
        }

        // One step of the entity manager.
        void Step() { entities->Update(TornadoTestStep); }

        ParticleDescription* particles = nullptr;
        AmbientEmitterDescription* wind = nullptr;
        ComponentDescription* treeKind = nullptr;
    };
}

// The track runs from the centre of a start tile to that of an end tile at least the shortest length apart, through
// 127 midpoints each shifted to the left of its segment by at most a quarter of it; the tornado stands on the ground
// at the start and logs event 30 with the date, slowing the game to speed 1.
TEST_F(TornadoTest, ATornadoPicksATrackAcrossTheMapAndLogsItself)
{
    tools.speed = 10;
    ComponentEntity* entity = Start(DescribeTornado(1.0f, 12, 1, 2));
    const TornadoComponent& tornado = TornadoOf(entity);
    const PathFollower& track = tornado.GetTrack();
    ASSERT_EQ(TornadoComponent::TrackPoints, track.GetWaypointCount());
    EXPECT_EQ(0, track.GetCurrentIndex());
    const Math::Vector3 first = track.GetWaypoint(0);
    const Math::Vector3 last = track.GetWaypoint(TornadoComponent::LastTrackPoint);
    EXPECT_GE(std::hypot(TrackX(last) - TrackX(first), TrackY(last) - TrackY(first)), 12.0f - 1e-4f);
    for (const Math::Vector3& end : {first, last})
    {
        const int32_t tile = map->GetTileIndex(end);
        EXPECT_EQ(TrackX(map->GetTileCentre(tile)), TrackX(end));
        EXPECT_EQ(TrackY(map->GetTileCentre(tile)), TrackY(end));
    }
    EXPECT_EQ(TrackX(first), TrackX(tornado.GetPosition()));
    EXPECT_EQ(TrackY(first), TrackY(tornado.GetPosition()));
    EXPECT_EQ(terrain->GetHeight(first), TrackZ(tornado.GetPosition()));

    // Each level's midpoints against their own segments, down to neighbours.
    for (int32_t span = TornadoComponent::LastTrackPoint; span > 1; span /= 2)
    {
        for (int32_t i = 0; i + span <= TornadoComponent::LastTrackPoint; i += span)
        {
            const Math::Vector3 a = track.GetWaypoint(i);
            const Math::Vector3 b = track.GetWaypoint(i + span);
            const Math::Vector3 m = track.GetWaypoint(i + span / 2);
            const float dx = TrackX(b) - TrackX(a);
            const float dy = TrackY(b) - TrackY(a);
            const float length = std::hypot(dx, dy);
            const float cross = dx * (TrackY(m) - TrackY(a)) - dy * (TrackX(m) - TrackX(a));
            EXPECT_GE(cross, -1e-3f * (1.0f + length * length)) << i << "+" << span;
            const float shift = std::hypot(TrackX(m) - (TrackX(a) + TrackX(b)) * 0.5f, TrackY(m) - (TrackY(a) + TrackY(b)) * 0.5f);
            EXPECT_LE(shift, length * 0.25f + 1e-3f) << i << "+" << span;
        }
    }

    ASSERT_EQ(1, log.GetEntryCount());
    const EventLog::Entry& entry = log.GetEntry(0);
    EXPECT_EQ(EventLog::EventTornado, entry.type);
    EXPECT_EQ(EventLog::KindAlarm, entry.kind);
    EXPECT_EQ(0xffff6060u, entry.colour);
    EXPECT_EQ(EventLog::NoTile, entry.tile);
    EXPECT_EQ(4, entry.category);
    EXPECT_EQ(EventLog::NoWindow, entry.resultWindow);
    EXPECT_EQ(std::wstring(L"30:M") + std::to_wstring(calendar.GetMonth()) + L"/" +
                  std::to_wstring(calendar.GetYear()) + L"/@2/@3/@4",
              std::wstring(entry.text.Get() != nullptr ? entry.text.Get() : L""));
    EXPECT_EQ(1, tools.speed);
}

// A map too small for the shortest track still gets one: the 101st draw is taken whatever its length.
TEST_F(TornadoTest, ATrackLongerThanTheMapTakesTheLastDraw)
{
    ComponentEntity* entity = Start(DescribeTornado(1.0f, 1000, 1, 2));
    const PathFollower& track = TornadoOf(entity).GetTrack();
    ASSERT_EQ(TornadoComponent::TrackPoints, track.GetWaypointCount());
    for (int32_t i = 0; i < track.GetWaypointCount(); ++i)
    {
        EXPECT_TRUE(std::isfinite(TrackX(track.GetWaypoint(i)))) << i;
        EXPECT_TRUE(std::isfinite(TrackY(track.GetWaypoint(i)))) << i;
    }
}

// With no damage interval every step wrecks: the trees on the nine tiles around the tornado's tile go, one further
// away stays; the tornado moves speed x step along the ground toward its target and its sound follows it.
TEST_F(TornadoTest, EachStepWrecksAroundTheTornadoAndMovesIt)
{
    ComponentEntity* entity = Start(DescribeTornado(3.0f, 10, 1, 0));
    TornadoComponent& tornado = TornadoOf(entity);
    const Math::Vector3 start = tornado.GetPosition();
    const int32_t centre = map->GetTileIndex(start);
    const int32_t cx = map->GetTileX(centre);
    const int32_t cy = map->GetTileY(centre);
    std::vector<ComponentEntity*> beside;
    for (int32_t y = cy - 1; y <= cy + 1; ++y)
        for (int32_t x = cx - 1; x <= cx + 1; ++x)
            if (map->IsInside(x, y))
                beside.push_back(Tree(x, y));
    const int32_t fx = cx + 3 < NatureMapSize ? cx + 3 : cx - 3;
    ComponentEntity* distant = Tree(fx, cy);

    Step();
    // A felled tree without a fall to show goes within the step; one still there is marked and empty.
    const std::vector<ComponentEntity*> standing = Live(treeKind);
    for (ComponentEntity* tree : beside)
    {
        if (std::find(standing.begin(), standing.end(), tree) == standing.end())
            continue;
        EXPECT_TRUE(ResourceOf(tree).IsMarkedForRemoval());
        EXPECT_EQ(0.0f, ResourceOf(tree).amount);
    }
    ASSERT_NE(standing.end(), std::find(standing.begin(), standing.end(), distant));
    EXPECT_FALSE(ResourceOf(distant).IsMarkedForRemoval());
    const Math::Vector3 moved = tornado.GetPosition();
    EXPECT_NEAR(3.0f / 60.0f, std::hypot(TrackX(moved) - TrackX(start), TrackY(moved) - TrackY(start)), 1e-4f);
    EXPECT_EQ(terrain->GetHeight(moved), TrackZ(moved));
    const AmbientEmitterComponent& sound = *entity->GetComponent<AmbientEmitterComponent>();
    EXPECT_EQ(TrackX(moved), TrackX(sound.GetPosition()));
    EXPECT_EQ(TrackY(moved), TrackY(sound.GetPosition()));
}

// A hit takes the first rule that applies: a growing plant not animating is emptied and marked, a building that can
// burn becomes a ruin once however often it is hit, an animal is destroyed, a citizen dies (but not while the game
// keeps its citizens); anything else is passed over.
TEST_F(TornadoTest, HitsWreckPlantsBuildingsAnimalsAndCitizens)
{
    ComponentEntity* tree = Tree(3, 3);
    TornadoComponent::Hit(tree);
    EXPECT_TRUE(ResourceOf(tree).IsMarkedForRemoval());

    EntityFixture::ProbeDescription* build = Describe("build", BuildComponent::TypeId());
    DestroyDescription* destroy = new DestroyDescription();
    Cache(destroy, UniquePath(L"Tornado", L"Destroy"));
    ComponentEntity* house = PlaceBuilding(
        Kind(L"House", {block, DescribeFire(10.0f, 0.0f), Operating(), destroy, build, Machine()}), 8, 8, 2, 2);
    // A building a step of which was done.
    house->GetComponent<BuildComponent>()->stepsDone = 1;
    TornadoComponent::Hit(house);
    EXPECT_TRUE(DestroyOf(house).IsRuin());
    TornadoComponent::Hit(house);
    EXPECT_TRUE(DestroyOf(house).IsRuin());
    // Without the build component a burnable building is not a building the tornado ruins.
    ComponentEntity* shed = PlaceBuilding(Building(DescribeFire(10.0f, 0.0f)), 12, 12, 2, 2);
    TornadoComponent::Hit(shed);
    EXPECT_FALSE(DestroyOf(shed).IsDamaged());

    ComponentEntity* animal = new ComponentEntity(Kind(L"Animal", {Describe("animal", AnimalComponent::TypeId())}));
    entities->AddEntity(animal, ComponentDescription::NoUpdateGroup);
    TornadoComponent::Hit(animal);
    EXPECT_TRUE(animal->IsRemoved());

    ComponentDescription* person = Kind(L"Citizen", {Describe("citizen", CitizenComponent::TypeId())});
    ComponentEntity* kept = new ComponentEntity(person);
    entities->AddEntity(kept, ComponentDescription::NoUpdateGroup);
    game->ruleFlags = GameLoop::RuleTutorialCitizens;
    TornadoComponent::Hit(kept);
    EXPECT_FALSE(kept->IsRemoved());
    game->ruleFlags = 0;
    TornadoComponent::Hit(kept);
    EXPECT_TRUE(kept->IsRemoved());
    TornadoComponent::Hit(nullptr);
}

// A template without a funnel goes on its first step; with one the tornado runs its track, its funnel fades at the
// end and the sound's volume follows the funnel's opacity; once the funnel has left the scene the entity goes.
TEST_F(TornadoTest, ATornadoEndsWhenItsFunnelHasFadedOut)
{
    ComponentEntity* bare = Start(DescribeTornado(1.0f, 10, 1, 2), false);
    Step();
    EXPECT_TRUE(bare->IsRemoved());

    ComponentEntity* entity = Start(DescribeTornado(60.0f, 10, 0, 0));
    const ParticleComponent& funnel = *entity->GetComponent<ParticleComponent>();
    bool faded = false;
    int32_t steps = 0;
    for (; steps < 4000 && !entity->IsRemoved(); ++steps)
    {
        Step();
        if (!entity->IsRemoved() && funnel.GetEmitterState(0).fadeRate < 0.0f)
            faded = true;
    }
    EXPECT_TRUE(faded);
    EXPECT_TRUE(entity->IsRemoved()) << steps;
}

// A tornado saved and loaded keeps its track, target, position and timer, and goes on from there exactly as the one
// that was not saved; damaged saves load sound or not at all.
TEST_F(TornadoTest, ASavedTornadoGoesOnAlongTheSameTrack)
{
    TornadoDescription* kind = DescribeTornado(2.0f, 10, 1, 2);
    kind->damageInterval = System::Time(0.1f);
    ComponentEntity* entity = Start(kind);
    for (int32_t i = 0; i < 30; ++i)
        Step();
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(entity);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    TornadoComponent& read = TornadoOf(loaded);
    const TornadoComponent& plain = TornadoOf(entity);
    ASSERT_EQ(plain.GetTrack().GetWaypointCount(), read.GetTrack().GetWaypointCount());
    for (int32_t i = 0; i < plain.GetTrack().GetWaypointCount(); ++i)
        EXPECT_EQ(TrackX(plain.GetTrack().GetWaypoint(i)), TrackX(read.GetTrack().GetWaypoint(i))) << i;
    EXPECT_EQ(plain.GetTrack().GetCurrentIndex(), read.GetTrack().GetCurrentIndex());
    EXPECT_EQ(TrackX(plain.GetPosition()), TrackX(read.GetPosition()));
    EXPECT_EQ(TrackY(plain.GetPosition()), TrackY(read.GetPosition()));
    EXPECT_EQ(plain.GetDamageTimer(), read.GetDamageTimer());
    loaded->RemoveFromWorld();
    delete loaded;

    EntityFixture::ForEachDamagedEntity(bytes, 8127, 200, [](ComponentEntity* copy, bool sound, int32_t round) {
        const TornadoComponent* tornado = copy->GetComponent<TornadoComponent>();
        if (sound && tornado != nullptr)
        {
            EXPECT_LE(tornado->GetTrack().GetWaypointCount(), TornadoComponent::TrackPoints) << round;
            EXPECT_TRUE(std::isfinite(TrackX(tornado->GetPosition()))) << round;
        }
        copy->RemoveFromWorld();
        delete copy;
    });
}

// The body keeps its fields; a speed that is not positive and finite, or a negative track length, reach, scatter or
// interval, is refused.
TEST_F(TornadoTest, TornadoDescriptionsThatCannotRunAreRefused)
{
    auto fill = [](TornadoDescription& t) {
        t.speed = 2.5f;
        t.minTrackLength = 7;
        t.damageInterval = System::Time(0.75f);
        t.damageRadius = 3;
        t.damageScatter = 4;
    };
    TornadoDescription plain;
    fill(plain);
    const Bytes body = SaveBody(plain);
    // speed, then the track length and the radius before the interval.
    EXPECT_EQ(3, ReadAt<int32_t>(body, 12 + 8));
    TornadoDescription read;
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_EQ(2.5f, read.speed);
    EXPECT_EQ(7, read.minTrackLength);
    EXPECT_EQ(System::Time(0.75f), read.damageInterval);
    EXPECT_EQ(3, read.damageRadius);
    EXPECT_EQ(4, read.damageScatter);

    struct Case
    {
        const char* name;
        void (*spoil)(TornadoDescription&);
    };
    const Case cases[] = {
        {"speed 0", [](TornadoDescription& t) { t.speed = 0.0f; }},
        {"negative speed", [](TornadoDescription& t) { t.speed = -1.0f; }},
        {"speed NaN", [](TornadoDescription& t) { t.speed = std::numeric_limits<float>::quiet_NaN(); }},
        {"negative track", [](TornadoDescription& t) { t.minTrackLength = -1; }},
        {"negative radius", [](TornadoDescription& t) { t.damageRadius = -1; }},
        {"negative scatter", [](TornadoDescription& t) { t.damageScatter = -2; }},
        {"negative interval", [](TornadoDescription& t) { t.damageInterval = System::Time(-0.5f); }},
    };
    for (const Case& c : cases)
    {
        TornadoDescription bad;
        fill(bad);
        c.spoil(bad);
        TornadoDescription again;
        EXPECT_FALSE(LoadBody(again, SaveBody(bad))) << c.name;
    }
}
