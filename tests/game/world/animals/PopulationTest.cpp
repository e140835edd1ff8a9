// Wild populations and their herds: rating habitat blocks, the herds of the regions, the monthly regrowth and mean,
// the spread re-rating, habitat choices, and the herds' areas, membership, growth and moves.
#include "game/world/animals/AnimalFixture.h"

#include "economy/TownManager.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace AnimalFixture;

namespace
{
    // The animals of a herd, as entities.
    std::vector<ComponentEntity*> MembersOf(const HerdComponent& herd)
    {
        std::vector<ComponentEntity*> animals;
        for (int32_t i = 0; i < herd.GetMemberCount(); ++i)
            animals.push_back(herd.GetMember(i)->entity);
        return animals;
    }

    // Every cell of the population at the capacity and stock.
    void Fill(PopulationComponent& population, int32_t capacity, int32_t stock)
    {
        for (int32_t i = 0; i < population.GetCellCount(); ++i)
            population.GetCell(i) = HabitatCell{capacity, stock, stock};
    }
}

// A block with a single forbidden tile or blocking entity is no habitat; one without habitat tiles neither.
TEST_F(AnimalTest, OneForbiddenTileOrBlockingEntityMakesABlockNoHabitat)
{
    population->herdTemplate = nullptr;
    population->blockingMask = TileMap::TypeBit(TileMap::RoadSurface);
    PopulationComponent* habitat = AddPopulation();
    ASSERT_EQ(4, habitat->blocksPerSide);
    ASSERT_EQ(2, habitat->herdsPerSide);
    for (int32_t i = 0; i < habitat->GetCellCount(); ++i)
        EXPECT_EQ(4, habitat->GetCell(i).capacity) << i;

    map->SetTileType(At(9, 9), TileMap::RoadSurface);
    ComponentEntity* hut = Build(Kind(L"Hut", {}));
    map->SetBlockingAt(At(31, 0), hut);
    EXPECT_EQ(0, habitat->RateBlock(1, 1));
    EXPECT_EQ(0, habitat->RateBlock(3, 0));
    EXPECT_EQ(4, habitat->RateBlock(2, 2));
    population->blockedByObjects = false;
    EXPECT_EQ(4, habitat->RateBlock(3, 0));
    population->habitatMask = TileMap::TypeBit(TileMap::DeepWater);
    EXPECT_EQ(0, habitat->RateBlock(2, 2));
    // Without rescan the ratings of the start stay, whatever changes.
    for (int32_t tick = 0; tick < 40; ++tick)
        habitat->Tick(System::Time(1.0f));
    EXPECT_EQ(4, habitat->GetCell(1 + 4 * 1).capacity);
    map->SetBlockingAt(At(31, 0), nullptr);
}

// One herd per region, of minCount + Rand(maxCount - minCount) animals over its area, the sexes alternating from a
// random first; the herds and the population on the town's lists.
TEST_F(AnimalTest, EachRegionGetsAHerdOfTheDrawnSize)
{
    PopulationComponent* habitat = AddPopulation();
    const std::vector<HerdComponent*> herds = Herds();
    ASSERT_EQ(4u, herds.size());
    ASSERT_EQ(1, town.GetPopulationCount());
    EXPECT_EQ(habitat, town.GetPopulation(0));
    EXPECT_EQ(4, town.GetHerdCount());
    std::set<int32_t> regions;
    for (HerdComponent* made : herds)
    {
        regions.insert(made->region);
        EXPECT_EQ(habitat, made->population);
        EXPECT_GE(made->GetMemberCount(), 3);
        EXPECT_LE(made->GetMemberCount(), 7);
        // The centre lies in the herd's region of 16 x 16 tiles, at a block's centre.
        ASSERT_NE(HerdComponent::NoCentre, made->centre);
        EXPECT_EQ(made->region % 2, map->GetTileX(made->centre) / 16);
        EXPECT_EQ(made->region / 2, map->GetTileY(made->centre) / 16);
        EXPECT_EQ(4, map->GetTileX(made->centre) % 8);
        const TileRect area = made->GetArea();
        bool female = AnimalOf(made->GetMember(0)->entity).female;
        for (ComponentEntity* member : MembersOf(*made))
        {
            const AnimalComponent& deer = AnimalOf(member);
            EXPECT_EQ(female, deer.female);
            female = !female;
            EXPECT_EQ(made, member->GetComponent<WildAnimalComponent>()->herd);
            EXPECT_LE(deer.age, animal->lifespan);
            EXPECT_FALSE(member->IsRemoved());
            // Scattered over the area's tiles.
            const int32_t tile = deer.GetTile();
            EXPECT_TRUE(area.Contains(map->GetTileX(tile), map->GetTileY(tile))) << tile;
        }
    }
    EXPECT_EQ((std::set<int32_t>{0, 1, 2, 3}), regions);

    // minCount = maxCount: exactly that many.
    herd->maxCount = 3;
    AddPopulation();
    const std::vector<HerdComponent*> fixed = Herds();
    ASSERT_EQ(8u, fixed.size());
    for (size_t i = 4; i < 8; ++i)
        EXPECT_EQ(3, fixed[i]->GetMemberCount());
}

// The default grid: a 256-tile map has 32 x 32 blocks and 8 x 8 regions, 64 herds each choosing among 16 blocks.
TEST_F(AnimalTest, A256TileMapHas64HerdsOf16Blocks)
{
    UseMap(256);
    population->blockSize = 8;
    population->herdRegionSize = 32;
    herd->minCount = 1;
    herd->maxCount = 1;
    PopulationComponent* habitat = AddPopulation();
    EXPECT_EQ(32, habitat->blocksPerSide);
    EXPECT_EQ(1024, habitat->GetCellCount());
    EXPECT_EQ(8, habitat->herdsPerSide);
    EXPECT_EQ(4, habitat->GetRegionBlocks());
    EXPECT_EQ(64u, Herds().size());
    EXPECT_EQ(1.0f, habitat->HabitatQuality(63));
    // The 16 blocks of region 9 (blocks 4-7 by 4-7) are the only ones it chooses.
    std::set<int32_t> chosen;
    for (int32_t draw = 0; draw < 400; ++draw)
        chosen.insert(habitat->FindHabitat(9));
    EXPECT_EQ(16u, chosen.size());
    for (int32_t tile : chosen)
    {
        EXPECT_EQ(4, (tile % 256) % 8);
        EXPECT_EQ(1, (tile % 256) / 32);
        EXPECT_EQ(1, (tile / 256) / 32);
    }
}

// Tiles past the last whole block belong to none: no capacity there; a region without blocks has no quality and no
// habitat; a region outside the population none either.
TEST_F(AnimalTest, TilesPastTheLastWholeBlockBelongToNone)
{
    population->herdTemplate = nullptr;
    population->blockSize = 5;
    population->herdRegionSize = 12;
    PopulationComponent* habitat = AddPopulation();
    EXPECT_EQ(6, habitat->blocksPerSide);
    EXPECT_EQ(2, habitat->herdsPerSide);
    EXPECT_EQ(4, habitat->CapacityAt(At(29, 29)));
    EXPECT_EQ(0, habitat->CapacityAt(At(30, 3)));
    EXPECT_EQ(0, habitat->CapacityAt(At(3, 31)));
    EXPECT_EQ(0, habitat->CapacityAt(-1));
    EXPECT_EQ(0, habitat->CapacityAt(map->GetTileCount()));
    EXPECT_EQ(-1, habitat->FindHabitat(4));
    EXPECT_EQ(-1, habitat->FindHabitat(-1));

    population->blockSize = 64;
    population->herdRegionSize = 16;
    PopulationComponent* blockless = AddPopulation();
    EXPECT_EQ(0, blockless->blocksPerSide);
    EXPECT_EQ(2, blockless->herdsPerSide);
    EXPECT_EQ(0.0f, blockless->HabitatQuality(0));
    EXPECT_EQ(-1, blockless->FindHabitat(0));
    EXPECT_EQ(0, blockless->CapacityAt(At(1, 1)));
}

// A month regrows every stock up to its capacity, then every cell takes the weighted mean (16 - dx^2 - dy^2) of the
// stocks of the cells with capacity within two blocks, by integer division.
TEST_F(AnimalTest, AMonthRegrowsThenAveragesTheStock)
{
    population->herdTemplate = nullptr;
    population->regrowth = 5;
    PopulationComponent* habitat = AddPopulation();
    Fill(*habitat, 100, 98);
    habitat->Tick(System::Time(300.0f));
    EXPECT_EQ(98, habitat->GetCell(5).stock);
    habitat->Tick(System::Time(0.5f));
    for (int32_t i = 0; i < habitat->GetCellCount(); ++i)
    {
        EXPECT_EQ(100, habitat->GetCell(i).stock) << i;
        EXPECT_EQ(100, habitat->GetCell(i).smoothedStock) << i;
    }
    EXPECT_EQ(System::Time(0.5f), habitat->monthTimer);

    // One full cell in a corner, its neighbour no habitat.
    population->regrowth = 0;
    Fill(*habitat, 100, 0);
    habitat->GetCell(0).stock = 100;
    habitat->GetCell(1) = HabitatCell{0, 0, 0};
    habitat->MonthlyUpdate();
    EXPECT_EQ(1600 / 99, habitat->GetCell(0).stock);         // (0,0): weights 114 less the empty cell's 15
    EXPECT_EQ(1500 / 138, habitat->GetCell(1).stock);        // (1,0): 154 less its own 16; the full cell weighs 15
    EXPECT_EQ(1400 / (208 - 15), habitat->GetCell(5).stock);  // (1,1): 208 less the empty cell's 15
    EXPECT_EQ(1200 / (154 - 15), habitat->GetCell(2).stock);  // (2,0): 154 less the empty cell; the full one weighs 12
    EXPECT_EQ(0, habitat->GetCell(15).stock);
    EXPECT_EQ(habitat->GetCell(5).stock, habitat->GetCell(5).smoothedStock);
}

// With rescan each tick rates a sixteenth of the cells again, going on where the last stopped and wrapping; stocks
// above a new capacity come down to it.
TEST_F(AnimalTest, RescanRatesASixteenthOfTheBlocksPerTick)
{
    population->herdTemplate = nullptr;
    population->blockSize = 4;
    population->rescan = true;
    PopulationComponent* habitat = AddPopulation();
    ASSERT_EQ(64, habitat->GetCellCount());
    // Block 10 (column 2, row 1) and block 3 built over.
    ComponentEntity* hut = Build(Kind(L"Hut", {}));
    map->SetBlockingAt(At(9, 5), hut);
    map->SetBlockingAt(At(13, 2), hut);
    habitat->Tick(System::Time(0.1f));
    EXPECT_EQ(4, habitat->scanIndex);
    EXPECT_EQ(0, habitat->GetCell(3).capacity);
    EXPECT_EQ(0, habitat->GetCell(3).stock);
    EXPECT_EQ(0, habitat->GetCell(3).smoothedStock);
    EXPECT_EQ(4, habitat->GetCell(10).capacity);
    habitat->Tick(System::Time(0.1f));
    habitat->Tick(System::Time(0.1f));
    EXPECT_EQ(0, habitat->GetCell(10).capacity);
    for (int32_t tick = 3; tick < 16; ++tick)
        habitat->Tick(System::Time(0.1f));
    EXPECT_EQ(0, habitat->scanIndex);
    map->SetBlockingAt(At(13, 2), nullptr);
    habitat->Tick(System::Time(0.1f));
    EXPECT_EQ(4, habitat->GetCell(3).capacity);
    EXPECT_EQ(0, habitat->GetCell(3).stock);
    map->SetBlockingAt(At(9, 5), nullptr);
}

// A herd without habitat in its region loses every member, each leaving as its entity goes.
TEST_F(AnimalTest, AHerdWithoutHabitatLosesAllItsAnimals)
{
    PopulationComponent* habitat = AddPopulation();
    HerdComponent* doomed = Herds()[1];
    const std::vector<ComponentEntity*> animals = MembersOf(*doomed);
    ASSERT_GE(animals.size(), 3u);
    Fill(*habitat, 0, 0);
    doomed->ChooseArea();
    EXPECT_EQ(HerdComponent::NoCentre, doomed->centre);
    EXPECT_EQ(0, doomed->GetMemberCount());
    for (ComponentEntity* gone : animals)
    {
        EXPECT_TRUE(gone->IsRemoved());
        EXPECT_EQ(nullptr, gone->GetComponent<WildAnimalComponent>()->herd);
    }
    // A member listed twice leaves with every occurrence.
    HerdComponent* other = Herds()[2];
    WildAnimalComponent* twice = other->GetMember(0);
    other->members.Add(twice);
    other->RemoveMember(twice);
    for (int32_t i = 0; i < other->GetMemberCount(); ++i)
        EXPECT_NE(twice, other->GetMember(i));
}

// A growth step fills the herd up to min(t, c): t the largest herd, less where the region's habitat is below one half,
// c twice the herd (2 for an empty one).
TEST_F(AnimalTest, HerdsGrowAtMostToDoubleAndNeverPastTheirLargestSize)
{
    PopulationComponent* habitat = AddPopulation();
    const struct
    {
        int32_t members;
        int32_t habitable;  // of the region's four blocks
        int32_t grown;
    } cases[] = {
        {3, 4, 6}, {5, 4, 8}, {0, 4, 2}, {3, 1, 4}, {6, 1, 6}, {1, 2, 2},
    };
    for (const auto& c : cases)
    {
        HerdComponent* growing = Herds()[0];
        // Blocks 0, 1, 4, 5 make region 0.
        Fill(*habitat, 4, 4);
        const int32_t regionBlocks[] = {0, 1, 4, 5};
        for (int32_t b = c.habitable; b < 4; ++b)
            habitat->GetCell(regionBlocks[b]) = HabitatCell{0, 0, 0};
        growing->ChooseArea();
        while (growing->GetMemberCount() > c.members)
            entities->DestroyEntity(growing->GetMember(growing->GetMemberCount() - 1)->entity);
        growing->AddYoung(c.members);
        ASSERT_EQ(c.members, growing->GetMemberCount());
        const int32_t before = growing->GetMemberCount();
        growing->breedTimer = System::Time(6.0f * 300.0f - 1.0f);
        growing->Tick(System::Time(2.0f));
        EXPECT_EQ(c.grown, growing->GetMemberCount()) << c.members << " in " << c.habitable;
        EXPECT_EQ(System::Time(1.0f), growing->breedTimer);
        // The young: newborn, smallest, members of the herd in the world.
        for (int32_t i = before; i < growing->GetMemberCount(); ++i)
        {
            ComponentEntity* young = growing->GetMember(i)->entity;
            EXPECT_EQ(0.0f, AnimalOf(young).age);
            EXPECT_FALSE(young->IsRemoved());
            EXPECT_NEAR(0.33f, young->GetComponent<ModelComponent>()->meshInstance.GetVisualScale().AsFloat4()[0],
                        1e-6f);
        }
    }
}

// Moving on: the timer runs down while the centre is habitat; then a new area is chosen and the herd moves until all
// are inside; then the timer is drawn anew. A centre that stops being habitat moves the herd at once.
TEST_F(AnimalTest, HerdsMoveOnWhenTheirTimeIsUpOrTheirBlockIsGone)
{
    PopulationComponent* habitat = AddPopulation();
    HerdComponent* roaming = Herds()[3];
    roaming->breedTimer = System::Time();
    roaming->moving = false;
    roaming->moveTimer = System::Time(10.0f);
    roaming->Tick(System::Time(4.0f));
    EXPECT_FALSE(roaming->moving);
    EXPECT_EQ(System::Time(6.0f), roaming->moveTimer);

    // The centre's block is built over: a new area at once.
    const int32_t centreBlock =
        habitat->blocksPerSide * (map->GetTileY(roaming->centre) / 8) + map->GetTileX(roaming->centre) / 8;
    habitat->GetCell(centreBlock) = HabitatCell{0, 0, 0};
    roaming->Tick(System::Time(1.0f));
    EXPECT_TRUE(roaming->moving);
    EXPECT_EQ(System::Time(), roaming->moveTimer);
    EXPECT_GT(habitat->CapacityAt(roaming->centre), 0);
    const TileRect area = roaming->GetArea();
    for (ComponentEntity* member : MembersOf(*roaming))
        EXPECT_EQ((std::vector<int32_t>{area.x, area.y, area.width, area.height}),
                  (std::vector<int32_t>{AnimalOf(member).roamX, AnimalOf(member).roamY, AnimalOf(member).roamWidth,
                                        AnimalOf(member).roamHeight}));

    // All inside: the timer is drawn between moveInterval and moveInterval + variation months.
    for (ComponentEntity* member : MembersOf(*roaming))
    {
        const Math::Vector3 inside = map->GetTileGroundPosition(roaming->centre, false, nullptr);
        member->GetComponent<ModelComponent>()->SetTransform(inside, 0.0f);
    }
    ASSERT_TRUE(roaming->AllMembersInArea());
    roaming->Tick(System::Time(1.0f));
    EXPECT_FALSE(roaming->moving);
    EXPECT_GE(roaming->moveTimer, System::Time(600.0f));
    EXPECT_LE(roaming->moveTimer, System::Time(900.0f));
}

// Leaving the world a herd lets go of its members from the last and leaves the town's list; a member leaving the
// world leaves its herd.
TEST_F(AnimalTest, AHerdLeavingTheWorldLetsGoOfItsMembers)
{
    AddPopulation();
    HerdComponent* leaving = Herds()[0];
    std::vector<ComponentEntity*> animals = MembersOf(*leaving);
    entities->DestroyEntity(animals.back());
    EXPECT_EQ(static_cast<int32_t>(animals.size()) - 1, leaving->GetMemberCount());
    animals.pop_back();
    entities->DestroyEntity(leaving->entity);
    EXPECT_EQ(0, leaving->GetMemberCount());
    EXPECT_EQ(3, town.GetHerdCount());
    for (ComponentEntity* member : animals)
    {
        EXPECT_EQ(nullptr, member->GetComponent<WildAnimalComponent>()->herd);
        EXPECT_FALSE(member->IsRemoved());
    }
}
