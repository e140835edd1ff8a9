#include "EntityFixture.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/SpatialIndex.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "math/Quaternion.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace EntityFixture;

namespace
{
    constexpr float World = SpatialIndex::GameWorldSize;

    // Characters of the test: entities of a model and a character description (and, for the typed ones, a probe
    // component), standing where the test puts their model.
    struct SpatialIndexTest : EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            model = new ModelDescription();
            model->defaultMeshVariant = -1;
            Cache(model, UniquePath(L"Models", L"Model"));
            probe = Describe("Probe", ProbeComponent::TypeId());
            CharacterDescription* character = new CharacterDescription();
            Cache(character, UniquePath(L"Characters", L"Character"));
            walker = Kind(L"Walker", {model, character});
            typedWalker = Kind(L"Typed", {model, character, probe});
        }

        // A character of the default half size, typed or not, or of its own half size.
        CharacterComponent* Character(float x, float y, float z = 0.0f, bool typed = false, float radius = 0.0f)
        {
            ComponentDescription* kind = typed ? typedWalker : walker;
            if (radius > 0.0f)
            {
                CharacterDescription* character = new CharacterDescription();
                character->Radius = radius;
                Cache(character, UniquePath(L"Characters", L"Character"));
                kind = Kind(L"Sized", {model, character});
            }
            CharacterComponent* made = Build(kind)->GetComponent<CharacterComponent>();
            EXPECT_NE(nullptr, made->model);
            Place(made, x, y, z);
            return made;
        }

        static void Place(CharacterComponent* character, float x, float y, float z = 0.0f)
        {
            character->model->transform = Math::Transform(Math::Quaternion(), Math::Vector3(x, y, z));
        }

        // The characters of the cell's entries in their order; each entry's handle names its cell and slot, and the
        // entry holds its character's position.
        std::vector<CharacterComponent*> CellList(int32_t cell) const
        {
            std::vector<CharacterComponent*> list;
            for (int32_t slot = 0; slot < index.GetEntryCount(cell); ++slot)
            {
                const SpatialIndex::Entry& entry = index.GetEntry(cell, slot);
                const SpatialIndex::Item& item = index.GetItem(entry.handle);
                EXPECT_EQ(cell, item.cell);
                EXPECT_EQ(slot, item.slot);
                const Math::Vector3 position = item.character->GetPosition();
                const float* at = position.AsFloat3();
                EXPECT_EQ((std::vector<float>{at[0], at[1], at[2]}),
                          (std::vector<float>{entry.position[0], entry.position[1], entry.position[2]}));
                list.push_back(item.character);
            }
            return list;
        }

        // The counts of the cell and its ancestors, up to the root.
        std::vector<int32_t> CountsUpward(int32_t cell) const
        {
            std::vector<int32_t> counts;
            for (int32_t c = cell;; c = (c - 1) / 4)
            {
                counts.push_back(index.GetCellCount(c));
                if (c == 0)
                    break;
            }
            return counts;
        }

        ModelDescription* model = nullptr;
        ProbeDescription* probe = nullptr;
        ComponentDescription* walker = nullptr;
        ComponentDescription* typedWalker = nullptr;
        SpatialIndex index{World};
    };

    const Math::Vector3 Extent16(16.0f, 16.0f, 16.0f);
}

TEST_F(SpatialIndexTest, CellsAreNumberedByLevelAndMortonCodeWithTheirChildrenAtFourCPlusOneToFour)
{
    const int32_t offsets[SpatialIndex::LevelCount] = {0, 1, 5, 21, 85, 341, 1365, 5461};
    for (int32_t level = 0; level < SpatialIndex::LevelCount; ++level)
        EXPECT_EQ(offsets[level], index.GetLevelOffset(level));
    for (int32_t cell : {0, 1, 5460, SpatialIndex::CellCount - 1})
    {
        EXPECT_EQ(0, index.GetEntryCount(cell));
        EXPECT_EQ(0, index.GetCellCount(cell));
    }

    // The deepest level whose side is at least the half size plus 0.001; the root for anything as wide as the world.
    struct LevelCase
    {
        float halfSize;
        int32_t level;
    };
    for (const LevelCase& c : {LevelCase{0.25f, 7}, LevelCase{15.998f, 7}, LevelCase{16.0f, 6}, LevelCase{31.999f, 6},
                               LevelCase{1000.0f, 1}, LevelCase{1024.0f, 0}, LevelCase{2048.0f, 0},
                               LevelCase{5000.0f, 0}, LevelCase{1e30f, 0}})
        EXPECT_EQ(c.level, index.GetLevel(c.halfSize)) << c.halfSize;

    // Column in the even bits, row in the odd bits; outside points in the border cells.
    struct CellCase
    {
        int32_t level;
        float x;
        float y;
        int32_t cell;
    };
    const int32_t lastRow = 5461 + static_cast<int32_t>(Graphics::Scene::Morton(0, 127));
    for (const CellCase& c : {CellCase{0, 500.0f, -700.0f, 0}, CellCase{1, 0.0f, 0.0f, 1 + 3},
                              CellCase{1, -0.5f, 0.5f, 1 + 2}, CellCase{7, -1024.0f, -1024.0f, 5461},
                              CellCase{7, -1008.0f, -1024.0f, 5461 + 1}, CellCase{7, -1024.0f, -1008.0f, 5461 + 2},
                              CellCase{7, -5000.0f, 1023.9f, lastRow}, CellCase{7, -1024.5f, 9000.0f, lastRow},
                              CellCase{7, std::nanf(""), -1024.0f, 5461}})
        EXPECT_EQ(c.cell, index.GetCell(c.level, Math::Vector3(c.x, c.y, 0.0f))) << c.level << " " << c.x << " " << c.y;

    // A point's cell one level down is child k = 1 + (upper x) + 2 (upper y) of its cell.
    std::mt19937 random(78);
    std::uniform_real_distribution<float> coordinate(-1100.0f, 1100.0f);
    for (int32_t i = 0; i < 200; ++i)
    {
        const Math::Vector3 point(coordinate(random), coordinate(random), 0.0f);
        for (int32_t level = 0; level + 1 < SpatialIndex::LevelCount; ++level)
        {
            const int32_t cell = index.GetCell(level, point);
            const int32_t child = index.GetCell(level + 1, point);
            ASSERT_GE(child, 4 * cell + 1);
            ASSERT_LE(child, 4 * cell + 4);
            EXPECT_EQ(cell, (child - 1) / 4);
            const float side = World / static_cast<float>(1 << level);
            const float* p = point.AsFloat3();
            const float x = std::clamp(p[0] + World / 2.0f, 0.0f, World - 1.0f);
            const float y = std::clamp(p[1] + World / 2.0f, 0.0f, World - 1.0f);
            const bool upperX = std::fmod(x, side) >= side / 2.0f;
            const bool upperY = std::fmod(y, side) >= side / 2.0f;
            EXPECT_EQ(4 * cell + 1 + (upperX ? 1 : 0) + (upperY ? 2 : 0), child) << i << " level " << level;
        }
    }
}

TEST_F(SpatialIndexTest, FreedHandlesComeBackLastFreedFirstAndCountsFollowTheItems)
{
    // a and b share the cell of level 4 (side 128), c is in the other half of the world.
    CharacterComponent* a = Character(0.5f, 0.5f);
    CharacterComponent* b = Character(100.5f, 0.5f);
    CharacterComponent* c = Character(-600.5f, 0.5f);
    EXPECT_EQ(0, index.Insert(a));
    EXPECT_EQ(1, index.Insert(b));
    EXPECT_EQ(2, index.Insert(c));
    const int32_t cellOfA = index.GetItem(0).cell;
    EXPECT_EQ(index.GetCell(7, Math::Vector3(0.5f, 0.5f, 0.0f)), cellOfA);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2, 3}), CountsUpward(cellOfA));

    index.Remove(1);
    index.Remove(0);
    EXPECT_EQ(nullptr, index.GetItem(0).character);
    EXPECT_EQ(SpatialIndex::NoCell, index.GetItem(0).cell);
    EXPECT_EQ(SpatialIndex::NoSlot, index.GetItem(0).slot);
    EXPECT_EQ(0, index.GetEntryCount(cellOfA));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1}), CountsUpward(cellOfA));
    // Handles not in use are ignored: nothing is freed twice.
    for (int32_t handle : {0, -1, 3, 99})
        index.Remove(handle);
    EXPECT_EQ(2, index.GetFreeHandleCount());
    EXPECT_EQ(SpatialIndex::NoCell, index.UpdateItem(0));

    EXPECT_EQ(0, index.Insert(b));
    EXPECT_EQ(1, index.Insert(a));
    EXPECT_EQ(3, index.Insert(Character(-3.0f, -3.0f)));
    EXPECT_EQ(4, index.GetCellCount(0));
    EXPECT_EQ(SpatialIndex::NoHandle, index.Insert(nullptr));
}

TEST_F(SpatialIndexTest, AnEntryIsMovedOnlyWhenItsCellChangesAndThenToTheEndOfTheCellsArray)
{
    CharacterComponent* a = Character(1.0f, 1.0f);
    CharacterComponent* b = Character(2.0f, 2.0f);
    CharacterComponent* c = Character(3.0f, 3.0f);
    for (CharacterComponent* character : {a, b, c})
        index.Insert(character);
    const int32_t home = index.GetItem(1).cell;
    ASSERT_EQ((std::vector<CharacterComponent*>{a, b, c}), CellList(home));

    // Within the cell: nothing moves but the entry's position.
    Place(b, 15.5f, 0.25f);
    EXPECT_EQ(home, index.UpdateItem(1));
    EXPECT_EQ((std::vector<CharacterComponent*>{a, b, c}), CellList(home));

    // Into the neighbouring cell and back: the old cell's last entry takes its slot, and it goes to the end of the
    // new cell's array, every count kept.
    Place(b, 16.5f, 1.0f);
    const int32_t away = index.UpdateItem(1);
    EXPECT_NE(home, away);
    EXPECT_EQ(away, index.GetItem(1).cell);
    EXPECT_EQ((std::vector<CharacterComponent*>{a, c}), CellList(home));
    EXPECT_EQ((std::vector<CharacterComponent*>{b}), CellList(away));
    EXPECT_EQ(2, index.GetCellCount(home));
    EXPECT_EQ(1, index.GetCellCount(away));
    EXPECT_EQ(3, index.GetCellCount(0));
    EXPECT_EQ(3, index.GetCellCount((home - 1) / 4));
    Place(b, 2.0f, 2.0f);
    EXPECT_EQ(home, index.UpdateItem(1));
    EXPECT_EQ((std::vector<CharacterComponent*>{a, c, b}), CellList(home));
    EXPECT_TRUE(CellList(away).empty());
    EXPECT_EQ(0, index.GetEntryCount(away));
    EXPECT_EQ(std::vector<int32_t>(8, 3), CountsUpward(home));

    // The first leaving: the last takes its slot.
    Place(a, -500.0f, -500.0f);
    index.UpdateItem(0);
    EXPECT_EQ((std::vector<CharacterComponent*>{b, c}), CellList(home));

    // Outside the world: the border cell of the deepest level. A character as wide as the world: the root.
    Place(c, 5000.0f, -0.5f);
    EXPECT_EQ(index.GetCell(7, Math::Vector3(1023.0f, -0.5f, 0.0f)), index.UpdateItem(2));
    CharacterComponent* huge = Character(10.0f, 10.0f, 0.0f, false, 4096.0f);
    const int32_t handle = index.Insert(huge);
    EXPECT_EQ(0, index.GetItem(handle).cell);
    EXPECT_EQ(huge, index.FindNearest(Math::Vector3(12.0f, 10.0f, 0.0f), Math::Vector3(3.0f, 3.0f, 0.0f), 0, nullptr));
}

// A character's distance decides.
TEST_F(SpatialIndexTest, FindNearestSkipsTheExcludedAndOtherTypesAndTakesTheFirstOfEqualDistancesInTheCharactersOrder)
{
    CharacterComponent* east = Character(10.0f, 0.0f);
    CharacterComponent* west = Character(-10.0f, 0.0f);      // as far as east
    CharacterComponent* typed = Character(0.0f, 12.0f, 0.0f, true);
    CharacterComponent* distant = Character(0.0f, -16.0f);  // exactly at the half extent: outside
    for (CharacterComponent* character : {east, west, typed, distant})
        index.Insert(character);
    const Math::Vector3 origin(0.0f, 0.0f, 0.0f);
    const uint32_t probeType = ProbeComponent::TypeId();

    CharacterComponent* first = index.FindNearest(origin, Extent16, 0, nullptr);
    // Of the two, the one first in the order of characters, whatever order they entered in (a loaded game inserts
    // its characters in reading order); the excluded one gives way to the other.
    EXPECT_EQ(SpatialIndex::ComesBefore(*east, *west) ? east : west, first);
    CharacterComponent* other = first == east ? west : east;
    EXPECT_EQ(other, index.FindNearest(origin, Extent16, 0, first));
    SpatialIndex reversed{World};
    for (CharacterComponent* character : {distant, typed, west, east})
        reversed.Insert(character);
    EXPECT_EQ(first, reversed.FindNearest(origin, Extent16, 0, nullptr));
    EXPECT_EQ(typed, index.FindNearest(origin, Extent16, probeType, nullptr));
    EXPECT_EQ(nullptr, index.FindNearest(origin, Extent16, probeType, typed));
    EXPECT_EQ(nullptr, index.FindNearest(Math::Vector3(0.0f, -32.0f, 0.0f), Extent16, 0, nullptr));
    EXPECT_EQ(distant, index.FindNearest(Math::Vector3(0.0f, -31.9f, 0.0f), Extent16, 0, nullptr));

    // The distance is measured in 3-D: from 15 units straight below the character it is found, from 16 it is not.
    for (const auto& [below, finds] : {std::pair<float, bool>{15.0f, true}, {16.0f, false}})
    {
        const Math::Vector3 under(10.0f, 0.0f, -below);
        EXPECT_EQ(finds, index.FindNearest(under, Extent16, 0, nullptr) == east) << below;
        Collection::Array<CharacterComponent*> found;
        index.FindInRange(under, Extent16, 0, found);
        EXPECT_EQ(finds, found.GetCount() > 0) << below;
    }

    // FindInRange appends to what the array holds.
    Collection::Array<CharacterComponent*> found;
    found.Add(distant);
    index.FindInRange(origin, Extent16, 0, found);
    ASSERT_EQ(4, found.GetCount());
    EXPECT_EQ(distant, found[0]);
    const std::set<CharacterComponent*> appended(found.GetData() + 1, found.GetData() + 4);
    EXPECT_EQ((std::set<CharacterComponent*>{east, west, typed}), appended);
    // In the order of characters, as the other index finds them.
    Collection::Array<CharacterComponent*> again;
    again.Add(distant);
    reversed.FindInRange(origin, Extent16, 0, again);
    ASSERT_EQ(4, again.GetCount());
    for (int32_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(found[i], again[i]) << i;
        EXPECT_TRUE(i == 1 || SpatialIndex::ComesBefore(*found[i - 1], *found[i])) << i;
    }
    found.Clear();
    index.FindInRange(origin, Extent16, probeType, found);
    ASSERT_EQ(1, found.GetCount());
    EXPECT_EQ(typed, found[0]);
}

// Over a crowd at random places, each query finds what testing every character finds, and allocates nothing.
// Every cell spans the heights of any ground: on a hill as in a valley the game's queries find the walkers around
// one, each with its half extent in all three axes as the game passes it: the crowding of a walk (0.5), the spread
// of a disease (2.5) and a hunter's watch for game (8, animals only).
TEST_F(SpatialIndexTest, WalkersOnAHillAreFoundAsInAValley)
{
    struct Query
    {
        const char* what;
        float extent;
        uint32_t type;
    };
    const Query queries[] = {
        {"crowding", 0.5f, 0u}, {"disease", 2.5f, 0u}, {"hunt watch", 8.0f, ProbeComponent::TypeId()}};
    for (const float height : {0.0f, 1.5f, 4.0f, 9.0f, 16.0f, 40.0f})
    {
        for (const Query& query : queries)
        {
            SCOPED_TRACE(testing::Message() << query.what << " at height " << height);
            SpatialIndex hill{World};
            CharacterComponent* seeker = Character(120.0f, -75.0f, height);
            CharacterComponent* other = Character(120.0f + 0.8f * query.extent, -75.0f, height, true);
            hill.Insert(seeker);
            hill.Insert(other);
            const Math::Vector3 extent(query.extent, query.extent, query.extent);
            EXPECT_EQ(other, hill.FindNearest(seeker->GetPosition(), extent, query.type, seeker));
            Collection::Array<CharacterComponent*> found;
            hill.FindInRange(seeker->GetPosition(), extent, query.type, found);
            EXPECT_EQ(query.type == 0 ? 2 : 1, found.GetCount());
        }
    }
}

TEST_F(SpatialIndexTest, QueriesFindWhatTestingEveryCharacterFinds)
{
    std::mt19937 random(2078);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
    std::vector<CharacterComponent*> crowd;
    for (int32_t i = 0; i < 400; ++i)
    {
        crowd.push_back(Character(coordinate(random), coordinate(random), 0.0f, i % 3 == 0));
        index.Insert(crowd.back());
    }
    // Some walk on, some leave.
    for (int32_t i = 0; i < 100; ++i)
    {
        Place(crowd[i], coordinate(random), coordinate(random));
        index.UpdateItem(i);
    }
    for (int32_t i = 100; i < 120; ++i)
        index.Remove(i);

    Collection::Array<CharacterComponent*> found;
    found.Reserve(512);
    for (int32_t query = 0; query < 300; ++query)
    {
        const Math::Vector3 at(coordinate(random), coordinate(random), 0.0f);
        const float extent = std::array<float, 4>{2.0f, 8.0f, 16.0f, 64.0f}[query % 4];
        const uint32_t type = query % 2 == 0 ? 0u : ProbeComponent::TypeId();
        CharacterComponent* excluded = crowd[static_cast<size_t>(query) % crowd.size()];

        std::set<CharacterComponent*> expected;
        float nearest = extent * extent;
        for (size_t i = 0; i < crowd.size(); ++i)
        {
            if (i >= 100 && i < 120)
                continue;
            CharacterComponent* character = crowd[i];
            const float distance = (character->GetPosition() - at).LengthSquared().AsFloat();
            const bool typed = type == 0 || character->entity->FindComponent(type) != nullptr;
            if (distance < extent * extent && typed)
            {
                expected.insert(character);
                if (character != excluded)
                    nearest = std::min(nearest, distance);
            }
        }

        const int32_t allocations = System::MemoryAllocator::Get()->GetAllocationCount();
        CharacterComponent* best = index.FindNearest(at, Math::Vector3(extent, extent, extent), type, excluded);
        found.SetCount(0);
        index.FindInRange(at, Math::Vector3(extent, extent, 0.0f), type, found);
        EXPECT_EQ(allocations, System::MemoryAllocator::Get()->GetAllocationCount()) << query;

        const std::set<CharacterComponent*> got(found.GetData(), found.GetData() + found.GetCount());
        EXPECT_EQ(static_cast<size_t>(found.GetCount()), got.size()) << query;
        EXPECT_EQ(expected, got) << query;
        if (nearest < extent * extent)
        {
            ASSERT_NE(nullptr, best) << query;
            EXPECT_NE(excluded, best);
            EXPECT_EQ(nearest, (best->GetPosition() - at).LengthSquared().AsFloat()) << query;
        }
        else
        {
            EXPECT_EQ(nullptr, best) << query;
        }
    }
}

TEST_F(SpatialIndexTest, AClearedIndexHoldsNothingAndFindsNothing)
{
    CharacterComponent* walker = Character(1.0f, 1.0f);
    index.Insert(walker);
    index.Clear();
    EXPECT_EQ(0, index.GetItemCount());
    EXPECT_EQ(SpatialIndex::NoHandle, index.Insert(walker));
    EXPECT_EQ(SpatialIndex::NoCell, index.UpdateItem(0));
    index.Remove(0);
    EXPECT_EQ(nullptr, index.FindNearest(Math::Vector3(1.0f, 1.0f, 0.0f), Extent16, 0, nullptr));
    Collection::Array<CharacterComponent*> found;
    index.FindInRange(Math::Vector3(1.0f, 1.0f, 0.0f), Extent16, 0, found);
    EXPECT_EQ(0, found.GetCount());
}

// The character description's half size: stored as one float, refused unless positive and finite.
TEST_F(SpatialIndexTest, ACharacterDescriptionKeepsAPositiveFiniteHalfSize)
{
    auto save = [](CharacterDescription& description) {
        IO::MemoryStream stream;
        stream.Create(256);
        EXPECT_TRUE(description.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    };
    auto load = [](CharacterDescription& description, const std::vector<uint8_t>& bytes) {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    };
    CharacterDescription defaults;
    EXPECT_EQ(0.25f, defaults.Radius);
    EXPECT_EQ(CharacterComponent::TypeId(), defaults.GetComponentType());
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float radius;
        bool loads;
    };
    for (const Case& c : {Case{0.4f, true}, Case{1e-6f, true}, Case{0.0f, false}, Case{-0.25f, false},
                          Case{infinity, false}, Case{std::nanf(""), false}})
    {
        CharacterDescription written;
        written.Radius = c.radius;
        CharacterDescription read;
        EXPECT_EQ(c.loads, load(read, save(written))) << c.radius;
        if (c.loads)
        {
            EXPECT_EQ(c.radius, read.Radius);
        }
    }
    // Cut short: refused.
    CharacterDescription written;
    std::vector<uint8_t> bytes = save(written);
    bytes.resize(bytes.size() - 6);
    CharacterDescription read;
    EXPECT_FALSE(load(read, bytes));
}
