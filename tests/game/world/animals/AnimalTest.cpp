// Animals: their descriptions, placing, growing up, ageing, breeding, the roaming square, the home's moves and the
// decisions to idle, as a running game's generator draws them.
#include "game/world/animals/AnimalFixture.h"

#include "citizen/MoveTo.h"
#include "math/Vector4.h"
#include "object/InternalPtr.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AnimalFixture;

namespace
{
    float ScaleOf(ComponentEntity* entity)
    {
        return entity->GetComponent<ModelComponent>()->meshInstance.GetVisualScale().AsFloat4()[0];
    }

}

// The five descriptions have their versions and their components start with their flag words.
TEST_F(AnimalTest, DescriptionsHaveTheirVersionsAndComponentsTheirFlags)
{
    EXPECT_EQ(2, AnimalDescription().GetFileVersion());
    EXPECT_EQ(1, WildAnimalDescription().GetFileVersion());
    EXPECT_EQ(2, HerdDescription().GetFileVersion());
    EXPECT_EQ(1, LivestockDescription().GetFileVersion());
    EXPECT_EQ(3, PopulationDescription().GetFileVersion());
    EXPECT_EQ(0xc9u, AnimalComponent().GetFlags());
    EXPECT_EQ(0x82u, WildAnimalComponent().GetFlags());
    EXPECT_EQ(0x8bu, HerdComponent().GetFlags());
    EXPECT_EQ(0x8bu, LivestockComponent().GetFlags());
    EXPECT_EQ(0xcbu, PopulationComponent().GetFlags());
    EXPECT_EQ(0x8bu, PastureComponent().GetFlags());
}

// Each body comes back as written: the drops first in the animal's, the name last in the population's.
TEST_F(AnimalTest, DescriptionBodiesComeBackAsWritten)
{
    AnimalDescription written;
    written.drops.Add(Object::ExternalPtr<ComponentDescription>(keptKind));
    written.drops.Add(Object::ExternalPtr<ComponentDescription>(wildKind));
    written.roamSize = 9;
    written.pastureArea = 6;
    written.lifespan = 12.0f;
    written.lifespanVariation = 1.5f;
    written.adultAge = 3.0f;
    written.breedInterval = 0.75f;
    written.unusedValue = 0.25f;
    written.turnsWhenIdle = false;
    const NatureFixture::Bytes animalBody = NatureFixture::SaveBody(written);
    // Block head (12 bytes), the drop count, then the two references.
    EXPECT_EQ(2, NatureFixture::ReadAt<int32_t>(animalBody, 12));
    AnimalDescription read;
    ASSERT_TRUE(NatureFixture::LoadBody(read, animalBody));
    ASSERT_EQ(2, read.drops.GetCount());
    EXPECT_EQ(keptKind, read.drops[0].Get());
    EXPECT_EQ(wildKind, read.drops[1].Get());
    EXPECT_EQ(9, read.roamSize);
    EXPECT_EQ(6, read.pastureArea);
    EXPECT_EQ(12.0f, read.lifespan);
    EXPECT_EQ(1.5f, read.lifespanVariation);
    EXPECT_EQ(3.0f, read.adultAge);
    EXPECT_EQ(0.75f, read.breedInterval);
    EXPECT_EQ(0.25f, read.unusedValue);
    EXPECT_FALSE(read.turnsWhenIdle);
    EXPECT_EQ(AnimalDescription::DefaultIdleTime, read.idleTime);

    HerdDescription readHerd;
    ASSERT_TRUE(NatureFixture::LoadBody(readHerd, NatureFixture::SaveBody(*herd)));
    EXPECT_EQ(wildKind, readHerd.animalTemplate.Get());
    EXPECT_EQ(8, readHerd.maxCount);
    EXPECT_EQ(3, readHerd.minCount);
    EXPECT_EQ(2.0f, readHerd.moveInterval);
    EXPECT_EQ(1.0f, readHerd.moveIntervalVariation);
    EXPECT_EQ(6, readHerd.areaSize);
    EXPECT_EQ(6.0f, readHerd.breedInterval);

    population->name = System::String(L"Deer");
    population->habitatMask = 0x4;
    population->blockingMask = 0x3;
    population->blockedByObjects = false;
    population->blockCapacity = 7;
    population->regrowth = 2;
    population->unusedCount = 5;
    population->rescan = true;
    const NatureFixture::Bytes populationBody = NatureFixture::SaveBody(*population);
    PopulationDescription readPopulation;
    ASSERT_TRUE(NatureFixture::LoadBody(readPopulation, populationBody));
    EXPECT_EQ(8, readPopulation.blockSize);
    EXPECT_EQ(16, readPopulation.herdRegionSize);
    EXPECT_EQ(0x4u, readPopulation.habitatMask);
    EXPECT_EQ(0x3u, readPopulation.blockingMask);
    EXPECT_FALSE(readPopulation.blockedByObjects);
    EXPECT_EQ(7, readPopulation.blockCapacity);
    EXPECT_EQ(2, readPopulation.regrowth);
    EXPECT_EQ(5, readPopulation.unusedCount);
    EXPECT_TRUE(readPopulation.rescan);
    EXPECT_EQ(herdKind, readPopulation.herdTemplate.Get());
    EXPECT_TRUE(readPopulation.name == System::String(L"Deer"));
    // The first field after the block head is blockSize; the name's units end the body.
    EXPECT_EQ(8, NatureFixture::ReadAt<int32_t>(populationBody, 12));
    EXPECT_EQ(L'\0', NatureFixture::ReadAt<wchar_t>(populationBody, populationBody.size() - 6));

    livestock->productInterval = 1.5f;
    LivestockDescription readLivestock;
    ASSERT_TRUE(NatureFixture::LoadBody(readLivestock, NatureFixture::SaveBody(*livestock)));
    EXPECT_EQ(livestock->productTemplate.Get(), readLivestock.productTemplate.Get());
    EXPECT_EQ(1.5f, readLivestock.productInterval);
    WildAnimalDescription readWild;
    EXPECT_TRUE(NatureFixture::LoadBody(readWild, NatureFixture::SaveBody(*wild)));
}

// Values the game could not run and templates of kinds without the description looked for are refused on loading.
TEST_F(AnimalTest, DescriptionsTheGameCannotRunAreRefused)
{
    ComponentDescription* bare = Kind(L"Bare", {});
    struct Case
    {
        const char* what;
        std::function<NatureFixture::Bytes()> body;
        std::function<bool(const NatureFixture::Bytes&)> load;
    };
    auto animalWith = [](std::function<void(AnimalDescription&)> change) {
        return [change]() {
            AnimalDescription d;
            change(d);
            return NatureFixture::SaveBody(d);
        };
    };
    auto herdWith = [this](std::function<void(HerdDescription&)> change) {
        return [this, change]() {
            HerdDescription d;
            d.animalTemplate = herd->animalTemplate;
            d.maxCount = 4;
            d.minCount = 2;
            d.areaSize = 5;
            change(d);
            return NatureFixture::SaveBody(d);
        };
    };
    auto populationWith = [](std::function<void(PopulationDescription&)> change) {
        return [change]() {
            PopulationDescription d;
            change(d);
            return NatureFixture::SaveBody(d);
        };
    };
    auto asAnimal = [](const NatureFixture::Bytes& bytes) {
        AnimalDescription d;
        return NatureFixture::LoadBody(d, bytes);
    };
    auto asHerd = [](const NatureFixture::Bytes& bytes) {
        HerdDescription d;
        return NatureFixture::LoadBody(d, bytes);
    };
    auto asPopulation = [](const NatureFixture::Bytes& bytes) {
        PopulationDescription d;
        return NatureFixture::LoadBody(d, bytes);
    };
    auto asLivestock = [](const NatureFixture::Bytes& bytes) {
        LivestockDescription d;
        return NatureFixture::LoadBody(d, bytes);
    };
    const Case cases[] = {
        {"roam size 0", animalWith([](AnimalDescription& d) { d.roamSize = 0; }), asAnimal},
        {"adult age 0", animalWith([](AnimalDescription& d) { d.adultAge = 0.0f; }), asAnimal},
        {"adult age NaN", animalWith([](AnimalDescription& d) { d.adultAge = std::nanf(""); }), asAnimal},
        {"herd area 0", herdWith([](HerdDescription& d) { d.areaSize = 0; }), asHerd},
        {"negative minimum", herdWith([](HerdDescription& d) { d.minCount = -1; }), asHerd},
        {"maximum below minimum", herdWith([](HerdDescription& d) { d.maxCount = 1; }), asHerd},
        {"herd of a kind without an animal", herdWith([bare](HerdDescription& d) { d.animalTemplate = bare; }), asHerd},
        {"block size 0", populationWith([](PopulationDescription& d) { d.blockSize = 0; }), asPopulation},
        {"region size 0", populationWith([](PopulationDescription& d) { d.herdRegionSize = 0; }), asPopulation},
        {"negative capacity", populationWith([](PopulationDescription& d) { d.blockCapacity = -1; }), asPopulation},
        {"negative regrowth", populationWith([](PopulationDescription& d) { d.regrowth = -2; }), asPopulation},
        {"population of a kind without a herd",
         populationWith([this](PopulationDescription& d) { d.herdTemplate = wildKind; }), asPopulation},
        {"product interval 0",
         [] {
             LivestockDescription d;
             d.productInterval = 0.0f;
             return NatureFixture::SaveBody(d);
         },
         asLivestock},
        {"negative product interval",
         [] {
             LivestockDescription d;
             d.productInterval = -1.0f;
             return NatureFixture::SaveBody(d);
         },
         asLivestock},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.load(c.body())) << c.what;
    // The same classes with sound values load.
    EXPECT_TRUE(asAnimal(NatureFixture::SaveBody(*animal)));
    EXPECT_TRUE(asHerd(herdWith([](HerdDescription&) {})()));
    EXPECT_TRUE(asPopulation(NatureFixture::SaveBody(*population)));
    EXPECT_TRUE(asLivestock(NatureFixture::SaveBody(*livestock)));
}

// A placed female shows mesh 1 of a set of several; the timer is 0, the animal roams free, its size follows its age.
TEST_F(AnimalTest, PlacingChoosesTheMeshAndTheScaleFollowsTheAge)
{
    ComponentEntity* female = MakeAnimal(wildKind, 10, 10, true);
    ComponentEntity* male = MakeAnimal(wildKind, 12, 10, false);
    EXPECT_EQ(1, female->GetComponent<ModelComponent>()->meshVariant);
    EXPECT_EQ(0, male->GetComponent<ModelComponent>()->meshVariant);
    AnimalComponent& placed = AnimalOf(female);
    EXPECT_TRUE(placed.female);
    EXPECT_FALSE(AnimalOf(male).female);
    EXPECT_EQ(System::Time(), placed.actionTimer);
    EXPECT_TRUE(placed.IsFreeRoaming());
    EXPECT_EQ(Ground(10, 10), placed.GetPosition());
    // A female of a set of one mesh keeps mesh 0.
    ModelDescription* single = new ModelDescription();
    single->modelSets.SetCount(1);
    single->modelSets[0].meshes.Add(mesh);
    Cache(single, UniquePath(L"Animals", L"Single"));
    ComponentEntity* lone = MakeAnimal(Kind(L"Lone", {single, animal}), 8, 8, true);
    EXPECT_EQ(0, lone->GetComponent<ModelComponent>()->meshVariant);

    // adultAge 2: min(1, age / 2 x 0.67 + 0.33).
    const struct
    {
        float age;
        float scale;
    } ages[] = {{0.0f, 0.33f}, {1.0f, 0.665f}, {2.0f, 1.0f}, {5.0f, 1.0f}};
    for (const auto& at : ages)
    {
        placed.age = at.age;
        placed.UpdateScale();
        EXPECT_NEAR(at.scale, ScaleOf(female), 1e-6f) << at.age;
    }
    delete female;
    delete male;
    delete lone;
}

// Entering the world, a free-roaming animal takes its tile as home and the square of its roaming size around it,
// cut one tile short of the far edges.
TEST_F(AnimalTest, TheRoamingSquareIsCutAtTheMapEdges)
{
    const struct
    {
        int32_t x, y;
        std::vector<int32_t> rect;
    } cases[] = {
        {16, 16, {14, 14, 5, 5}}, {0, 0, {0, 0, 5, 5}}, {1, 30, {0, 28, 5, 3}},
        {31, 31, {29, 29, 2, 2}}, {29, 1, {27, 0, 4, 5}},
    };
    for (const auto& c : cases)
    {
        ComponentEntity* entity = AddAnimal(wildKind, c.x, c.y);
        const AnimalComponent& placed = AnimalOf(entity);
        EXPECT_EQ(At(c.x, c.y), placed.homeTile) << c.x << "," << c.y;
        EXPECT_EQ(c.rect, RectOf(placed)) << c.x << "," << c.y;
        entities->DestroyEntity(entity);
    }
    // The herd's area keeps a tile away from every edge; cut below nothing, it is empty.
    const struct
    {
        int32_t x, y, size, mapSize;
        std::vector<int32_t> rect;
    } areas[] = {
        {16, 16, 6, 32, {13, 13, 6, 6}}, {0, 0, 6, 32, {1, 1, 6, 6}},     {31, 31, 6, 32, {28, 28, 2, 2}},
        {30, 2, 12, 32, {24, 1, 6, 12}}, {1, 1, 4, 3, {0, 0, 0, 0}},      {5, 5, 4, 5, {0, 0, 0, 0}},
        {2, 2, 4, 4, {1, 1, 1, 1}},
    };
    for (const auto& a : areas)
    {
        const TileRect area = AnimalArea::HerdArea(a.x, a.y, a.size, a.mapSize);
        const std::vector<int32_t> rect = {area.width > 0 ? area.x : 0, area.width > 0 ? area.y : 0, area.width,
                                           area.height};
        EXPECT_EQ(a.rect, rect) << a.x << "," << a.y << " on " << a.mapSize;
    }
}

// Ticks age the animal by the game time in years; past its lifespan it leaves the world through the manager.
TEST_F(AnimalTest, AgeGrowsWithTimeAndTheAnimalDiesPastItsLifespan)
{
    ComponentEntity* entity = AddAnimal(wildKind, 16, 16);
    AnimalComponent& placed = AnimalOf(entity);
    EXPECT_NEAR(animal->lifespan, placed.lifespan, 1e-6f);
    placed.age = 1.0f;
    placed.Tick(System::Time(300.0f));
    EXPECT_NEAR(1.0f + 1.0f / 12.0f, placed.age, 1e-6f);
    EXPECT_NEAR(0.33f + 0.67f * placed.age / 2.0f, ScaleOf(entity), 1e-6f);
    EXPECT_FALSE(entity->IsRemoved());
    placed.age = placed.lifespan - 0.001f;
    placed.Tick(System::Time(7.2f));
    EXPECT_TRUE(entity->IsRemoved());
}

// A lifespan varied by the description's variation, drawn from the game's generator.
TEST_F(AnimalTest, TheLifespanIsDrawnFromTheGamesGenerator)
{
    animal->lifespanVariation = 2.0f;
    System::Random expected = random;
    ComponentEntity* entity = new ComponentEntity(wildKind);
    EXPECT_EQ(expected.RandFloatTol() * 2.0f + 10.0f, AnimalOf(entity).lifespan);
    delete entity;
}

// Only a female that may breed and is not yet due waits, from adulthood on, 1 to 2 breeding intervals; then it is
// due and its timer 0.
TEST_F(AnimalTest, OnlyBreedingFemalesBecomeDueAfterTheirWait)
{
    const struct
    {
        const char* what;
        bool female;
        uint32_t flags;
        float age;
        bool waits;
    } cases[] = {
        {"adult female that may breed", true, AnimalComponent::MayBreedFlag, 3.0f, true},
        {"male", false, AnimalComponent::MayBreedFlag, 3.0f, false},
        {"female without leave", true, 0, 3.0f, false},
        {"female already due", true, AnimalComponent::MayBreedFlag | AnimalComponent::ReadyToGiveBirthFlag, 3.0f,
         false},
        {"young female", true, AnimalComponent::MayBreedFlag, 1.5f, false},
    };
    for (const auto& c : cases)
    {
        ComponentEntity* entity = AddAnimal(wildKind, 16, 16, c.female);
        AnimalComponent& placed = AnimalOf(entity);
        placed.age = c.age;
        placed.ChangeFlags(c.flags, 0);
        placed.Tick(System::Time());
        const float wait = placed.breedTimer.AsSeconds();
        if (!c.waits)
        {
            EXPECT_EQ(System::Time(), placed.breedTimer) << c.what;
            entities->DestroyEntity(entity);
            continue;
        }
        EXPECT_GE(wait, 3600.0f) << c.what;
        EXPECT_LE(wait, 7200.0f) << c.what;
        placed.Tick(System::Time(wait - 1.0f));
        EXPECT_EQ(0u, placed.GetFlags() & AnimalComponent::ReadyToGiveBirthFlag);
        placed.Tick(System::Time(1.0f));
        EXPECT_NE(0u, placed.GetFlags() & AnimalComponent::ReadyToGiveBirthFlag);
        EXPECT_EQ(System::Time(), placed.breedTimer);
        // Due, it waits no more until the pasture clears the flag.
        placed.Tick(System::Time(1.0f));
        EXPECT_EQ(System::Time(), placed.breedTimer);
        entities->DestroyEntity(entity);
    }
}

// An unfit home (not grass, or blocked by anything but a trade post) moves to the first free grass tile of the rings
// around it; without one, it stays.
TEST_F(AnimalTest, AnUnfitHomeMovesToTheFirstFreeGrassOfTheRings)
{
    ComponentEntity* entity = AddAnimal(wildKind, 16, 16);
    AnimalComponent& placed = AnimalOf(entity);
    ASSERT_EQ(At(16, 16), placed.homeTile);
    ASSERT_EQ(TileMap::FlatGround, map->GetTileType(At(16, 16)));
    // A decision of a standing animal (one walking decides when its walk ends).
    auto decide = [&placed]() {
        placed.character->actions.AbortAll();
        placed.actionTimer = System::Time();
        placed.Tick(System::Time());
    };

    // A trade post's entity on the home: the home stays.
    ComponentEntity* post = Build(tradeKind);
    map->SetBlockingAt(At(16, 16), post);
    decide();
    EXPECT_EQ(At(16, 16), placed.homeTile);
    map->SetBlockingAt(At(16, 16), nullptr);

    // Built over: the top row of the ring of 5 is scanned first, its left tile wins.
    map->SetTileType(At(16, 16), TileMap::HeavyFootprint);
    decide();
    EXPECT_EQ(At(14, 14), placed.homeTile);
    EXPECT_EQ((std::vector<int32_t>{12, 12, 5, 5}), RectOf(placed));

    // Blocked by another entity, and the ring's top row taken: its bottom row's first tile (checked before the top
    // row's next one).
    map->SetTileType(At(14, 14), TileMap::RoadSurface);
    ComponentEntity* wall = Build(Kind(L"Wall", {}));
    map->SetBlockingAt(At(14, 14), wall);
    map->SetTileType(At(12, 12), TileMap::HeavyFootprint);
    decide();
    EXPECT_EQ(At(12, 16), placed.homeTile);
    map->SetBlockingAt(At(14, 14), nullptr);

    // No grass within the rings: the home stays where it is.
    for (int32_t tile = 0; tile < map->GetTileCount(); ++tile)
        map->SetTileType(tile, TileMap::HeavyFootprint);
    decide();
    EXPECT_EQ(At(12, 16), placed.homeTile);
}

// Inside its rectangle an animal idles three times in four with animation Rand(4) for 1 to 2 idle times, turned to
// a random direction; otherwise it walks to a drawn point of its rectangle. A held animal always idles with
// animation 1. The draws are the game generator's, in order.
TEST_F(AnimalTest, DecisionsDrawIdlesAndWalksInOrder)
{
    int32_t idles = 0;
    int32_t walks = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed)
    {
        random = System::Random(seed * 7919u);
        System::Random expected = random;
        ComponentEntity* entity = AddAnimal(wildKind, 16, 16);
        expected.RandFloatTol();  // the lifespan
        const int32_t r = static_cast<int32_t>(expected.Rand(4));
        AnimalComponent& placed = AnimalOf(entity);
        CharacterComponent& walker = *entity->GetComponent<CharacterComponent>();
        if (r == 0)
        {
            // The first point drawn lies on grass: row, then column, then the jitter.
            ++walks;
            const int32_t row = 14 + static_cast<int32_t>(expected.Rand(5));
            const int32_t column = 14 + static_cast<int32_t>(expected.Rand(5));
            const float dx = expected.RandFloatTol() * 0.4f;
            const float dy = expected.RandFloatTol() * 0.4f;
            const Math::Vector3 point = Ground(column, row) + Math::Vector3(dx, dy, 0.0f);
            EXPECT_EQ(System::Time(), placed.actionTimer) << seed;
            ASSERT_EQ(0, walker.actions.GetTop()) << seed;
            const MoveTo* walk = Object::InternalPtr<MoveTo>::Cast(walker.actions.GetChain(0));
            ASSERT_NE(nullptr, walk) << seed;
            EXPECT_EQ(point, walk->target) << seed;
            EXPECT_EQ(AnimalComponent::WalkMask, walk->passableMask);
            EXPECT_EQ(AnimalComponent::WalkAnimation, walk->walkAnimation);
            expected.RandFloatTol();  // the walk's own speed factor
        }
        else
        {
            ++idles;
            EXPECT_TRUE(walker.actions.IsEmpty()) << seed;
            EXPECT_EQ(r, AnimationOf(entity)) << seed;
            const float spell = expected.RandFloat() * 4.0f + 4.0f;
            EXPECT_EQ(System::Time(spell), placed.actionTimer) << seed;
            const float x = expected.RandFloatTol();
            const float y = expected.RandFloatTol();
            EXPECT_EQ(Math::Vector3(x, y, 0.0f).Normalize().Heading(), walker.heading) << seed;
        }
        EXPECT_EQ(expected.Rand(), random.Rand()) << seed;
        entities->DestroyEntity(entity);
    }
    EXPECT_GT(idles, 12);
    EXPECT_GT(walks, 0);

    // Outside its rectangle it always walks back into it; the timer waits while the walk runs.
    ComponentEntity* away = AddAnimal(wildKind, 16, 16);
    AnimalComponent& stray = AnimalOf(away);
    CharacterComponent& walker = *away->GetComponent<CharacterComponent>();
    for (int32_t decision = 0; decision < 8; ++decision)
    {
        walker.actions.AbortAll();
        stray.SetRoamingRect(TileRect{2, 3, 4, 2});
        stray.actionTimer = System::Time();
        stray.Tick(System::Time());
        const MoveTo* walk = Object::InternalPtr<MoveTo>::Cast(walker.actions.GetChain(walker.actions.GetTop()));
        ASSERT_NE(nullptr, walk);
        const int32_t tile = map->GetTileIndex(walk->target);
        EXPECT_TRUE(stray.GetRoamingRect().Contains(map->GetTileX(tile), map->GetTileY(tile))) << tile;
    }
    stray.actionTimer = System::Time(2.0f);
    stray.Tick(System::Time(1.0f));
    EXPECT_EQ(System::Time(2.0f), stray.actionTimer);

    // Held: animation 1, whatever the rectangle says; its queued walk is abandoned and, the timer out (as a walk's
    // start leaves it), it decides at once.
    stray.actionTimer = System::Time();
    stray.Halt();
    EXPECT_TRUE(walker.actions.IsEmpty());
    EXPECT_EQ(1, AnimationOf(away));
    EXPECT_GE(stray.actionTimer, System::Time(4.0f));
    // The timer runs down before the next decision.
    const System::Time left = stray.actionTimer;
    stray.Tick(System::Time(1.0f));
    EXPECT_EQ(left - System::Time(1.0f), stray.actionTimer);
}

// Where no tile of the rectangle is grass, the walk's tries give up: the home moves after every eleven failed tries,
// and the animal idles.
TEST_F(AnimalTest, AWalkWithoutGrassGivesUpAndIdles)
{
    ComponentEntity* entity = AddAnimal(wildKind, 16, 16);
    AnimalComponent& placed = AnimalOf(entity);
    CharacterComponent& walker = *entity->GetComponent<CharacterComponent>();
    for (int32_t tile = 0; tile < map->GetTileCount(); ++tile)
        map->SetTileType(tile, TileMap::HeavyFootprint);
    walker.actions.AbortAll();
    placed.SetRoamingRect(TileRect{0, 0, 3, 3});
    placed.actionTimer = System::Time();
    placed.Tick(System::Time());
    EXPECT_TRUE(walker.actions.IsEmpty());
    EXPECT_GE(AnimationOf(entity), 1);
    EXPECT_LE(AnimationOf(entity), 3);
    EXPECT_GE(placed.actionTimer, System::Time(4.0f));
    // Its home tried to move and found no grass: it stays, and its square with it.
    EXPECT_EQ(At(16, 16), placed.homeTile);
    EXPECT_EQ((std::vector<int32_t>{14, 14, 5, 5}), RectOf(placed));
}
