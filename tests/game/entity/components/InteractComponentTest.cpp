#include "game/entity/EntityFixture.h"
#include "game/world/tilemap/TileMapFixture.h"
#include "Mutations.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/PointListWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // A point as a point list stores it: name, position, yaw.
    struct NamedPoint
    {
        const wchar_t* name;
        float x;
        float y;
        float z;
        float yaw;
    };

    void ExpectNear(const Math::Vector3& expected, const Math::Vector3& actual)
    {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected.AsFloat3()[i], actual.AsFloat3()[i], 1e-4f) << "component " << i;
    }

    Bytes SaveInteract(InteractDescription& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(description.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool LoadInteract(InteractDescription& description, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    }

    // Entities of a model and an interaction description on a picture map of 32 tiles, the running game a game loop
    // of the test's own that is only constructed, its tile map the test's. Point lists are written into the scratch
    // folder and loaded as the game loads them.
    struct InteractTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            GameLoop::_singleton = game.get();
            // A model that shows no mesh: only its transform counts here.
            model = new ModelDescription();
            model->defaultMeshVariant = -1;
            Cache(model, L"Models\\Model.rsc:resource");
        }

        void TearDown() override
        {
            made.clear();
            game->tileMap = nullptr;
            game.reset();
            TileMapTest::TearDown();
        }

        void Cache(Object::External* resource, const std::wstring& path)
        {
            resource->SetPath(System::Filename(path.c_str()));
            cache->Add(resource);
        }

        System::Filename FileOf(const std::wstring& path) const
        {
            return Object::ExternalFactory::GetCompiledPath(
                cache->ExpandRelativePath(System::Filename(path.c_str()), true));
        }

        // A point list of the points, written and loaded.
        Object::ExternalPtr<Pathfinding::PointList> Points(const std::vector<NamedPoint>& points)
        {
            ResourceWriter::PointListDescription list;
            for (const NamedPoint& named : points)
            {
                Pathfinding::PointList::Point point;
                point.name = System::String(named.name);
                point.position = Math::Vector3(named.x, named.y, named.z);
                point.value = named.yaw;
                list.points.Add(point);
            }
            const std::wstring path = L"Points\\List" + std::to_wstring(++lists) + L".pl";
            EXPECT_TRUE(ResourceWriter::WritePointList(FileOf(path), list));
            return Object::ExternalPtr<Pathfinding::PointList>(System::Filename(path.c_str()));
        }

        // An interaction description of the points (none: no point list), as read from its body.
        InteractDescription* Describe(const std::vector<NamedPoint>* points)
        {
            InteractDescription* description = new InteractDescription();
            if (points != nullptr)
                description->pointList = Points(*points);
            description->MakePoints();
            Cache(description, L"Interact\\Points" + std::to_wstring(++lists) + L".rsc:resource");
            return description;
        }

        // An entity of the model and the description, its model at the position with the yaw.
        InteractComponent& Entity(InteractDescription* description, float x, float y, float yaw = 0.0f)
        {
            ComponentDescription* kind = new ComponentDescription();
            kind->descriptions.Add(Object::ExternalPtr<Description>(model));
            kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            Cache(kind, L"Kinds\\Kind" + std::to_wstring(++lists) + L".rsc:resource");
            made.emplace_back(new ComponentEntity(kind));
            made.back()->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(x, y, 0.0f), yaw);
            return *made.back()->GetComponent<InteractComponent>();
        }

        InteractComponent& Entity(const std::vector<NamedPoint>& points, float x, float y, float yaw = 0.0f)
        {
            return Entity(Describe(&points), x, y, yaw);
        }

        // The map of the nearest-point searches: a wall of high land down column 16 parts the west from the east,
        // and a 7 x 7 block of high land in the west is too wide for a path region to be found from its middle.
        TileMap& WalledMap()
        {
            std::vector<std::string> rows(32, std::string(32, '.'));
            for (std::string& row : rows)
                row[16] = '#';
            for (int32_t y = 20; y <= 26; ++y)
                std::fill(rows[y].begin() + 2, rows[y].begin() + 9, '#');
            TileMap& walled = PictureMap(32, rows);
            game->tileMap = &walled;
            return walled;
        }

        // The world centre of tile (x, y) on the map of 32 tiles.
        static Math::Vector3 TileCentre(int32_t x, int32_t y)
        {
            return Math::Vector3(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f, 0.0f);
        }

        std::unique_ptr<GameLoop> game;
        ModelDescription* model = nullptr;
        std::vector<std::unique_ptr<ComponentEntity>> made;
        int32_t lists = 0;
    };
}

TEST_F(InteractTest, TheDescriptionMakesItsThreeListsFromExactlyNamedPoints)
{
    const std::vector<NamedPoint> points = {
        {L"use", 1.0f, 2.0f, 0.0f, 90.0f},  {L"build", 3.0f, 0.0f, 0.5f, 0.0f}, {L"Use", 9.0f, 9.0f, 0.0f, 0.0f},
        {L"user", 8.0f, 8.0f, 0.0f, 0.0f},  {L"create", -1.0f, 0.0f, 0.0f, 180.0f}, {L"use", 0.0f, -2.0f, 0.0f, 45.0f},
        {L"door", 0.0f, 4.0f, 0.0f, 0.0f},
    };
    InteractDescription written;
    written.pointList = Points(points);
    EXPECT_EQ(InteractComponent::TypeId(), written.GetComponentType());
    const Bytes bytes = SaveInteract(written);
    InteractDescription read;
    ASSERT_TRUE(LoadInteract(read, bytes));
    EXPECT_EQ(written.pointList, read.pointList);
    EXPECT_EQ(bytes, SaveInteract(read));

    ASSERT_EQ(2, read.usePoints.GetCount());
    ASSERT_EQ(1, read.buildPoints.GetCount());
    ASSERT_EQ(1, read.createPoints.GetCount());
    ExpectNear(Math::Vector3(1.0f, 2.0f, 0.0f), read.usePoints[0].position);
    ExpectNear(Math::Vector3(-1.0f, 0.0f, 0.0f), read.usePoints[0].direction);  // yaw 90: toward -x
    ExpectNear(Math::Vector3(0.0f, -2.0f, 0.0f), read.usePoints[1].position);
    ExpectNear(Math::Vector3(-std::sqrt(0.5f), std::sqrt(0.5f), 0.0f), read.usePoints[1].direction);
    ExpectNear(Math::Vector3(3.0f, 0.0f, 0.5f), read.buildPoints[0].position);
    ExpectNear(Math::Vector3(0.0f, 1.0f, 0.0f), read.buildPoints[0].direction);
    ExpectNear(Math::Vector3(0.0f, -1.0f, 0.0f), read.createPoints[0].direction);
    EXPECT_EQ(&read.usePoints, &read.GetPoints(InteractDescription::UsePoint));
    EXPECT_EQ(0, read.GetPoints(3).GetCount());
    EXPECT_EQ(0, read.GetPoints(-1).GetCount());

    // A reference to something else than a point list reads as none: no points.
    ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Points\\Paint.mi"), {}));
    InteractDescription other;
    other.pointList = written.pointList;
    Bytes renamed = SaveInteract(other);
    const std::wstring from = L"List1.pl";
    const std::wstring to = L"Paint.mi";
    auto at = std::search(renamed.begin(), renamed.end(), reinterpret_cast<const uint8_t*>(from.data()),
                          reinterpret_cast<const uint8_t*>(from.data() + from.size()));
    ASSERT_NE(renamed.end(), at);
    std::memcpy(&*at, to.data(), to.size() * sizeof(wchar_t));
    InteractDescription dropped;
    ASSERT_TRUE(LoadInteract(dropped, renamed));
    EXPECT_TRUE(dropped.pointList.IsNull());
    for (int32_t kind = 0; kind < InteractDescription::PointKindCount; ++kind)
        EXPECT_EQ(0, dropped.GetPoints(kind).GetCount());
    Mutations::ForEachTruncation(bytes, [](const Bytes& cut, size_t length) {
        InteractDescription damaged;
        EXPECT_FALSE(LoadInteract(damaged, cut)) << length;
    });
}

// Without a point list an entity has no points: counts 0, the zero vector, searches and names not found.
TEST_F(InteractTest, AnEntityWithoutAPointListHasNoPoints)
{
    WalledMap();
    InteractComponent& bare = Entity(Describe(nullptr), 3.0f, 3.0f);
    EXPECT_EQ(Component::FlagAddToWorld, bare.GetFlags());
    for (int32_t kind = 0; kind < InteractDescription::PointKindCount; ++kind)
        EXPECT_EQ(0, bare.GetPointCount(kind));
    float heading = -7.0f;
    EXPECT_EQ(Math::Vector3(), bare.GetUsePoint(0, heading));
    EXPECT_EQ(-7.0f, heading);
    Math::Vector3 position(5.0f, 5.0f, 5.0f);
    EXPECT_FALSE(bare.FindNearestUsePoint(TileCentre(4, 4), position));
    EXPECT_FALSE(bare.FindNearestBuildPoint(TileCentre(4, 4), position));
    EXPECT_EQ(Math::Vector3(5.0f, 5.0f, 5.0f), position);
    EXPECT_FALSE(bare.FindNamedPoint(System::String(L"use"), position, heading));
    EXPECT_EQ(-7.0f, heading);
}

// Points are numbered own points first, then each child's, depth first; each is carried by its own entity's model.
TEST_F(InteractTest, PointsOfAComposite)
{
    const std::vector<NamedPoint> piece = {{L"build", 1.0f, 0.0f, 0.0f, 0.0f},
                                           {L"use", 0.0f, 1.0f, 0.0f, 0.0f},
                                           {L"build", 2.0f, 0.0f, 0.0f, 45.0f}};
    InteractComponent& composite = Entity({{L"use", 0.0f, 0.0f, 0.0f, 0.0f}, {L"Use", 0.0f, 5.0f, 0.0f, 0.0f}},
                                          100.0f, 0.0f);
    InteractComponent* pieces[3] = {&Entity(piece, 0.0f, 0.0f), &Entity(piece, 10.0f, 0.0f, 90.0f),
                                    &Entity(piece, 20.0f, 0.0f)};
    for (InteractComponent* part : pieces)
        composite.children.Add(part);

    EXPECT_EQ(6, composite.GetBuildPointCount());
    EXPECT_EQ(4, composite.GetUsePointCount());
    EXPECT_EQ(0, composite.GetCreatePointCount());
    const Math::Vector3 builds[6] = {
        Math::Vector3(1.0f, 0.0f, 0.0f),  Math::Vector3(2.0f, 0.0f, 0.0f),  // the first piece
        Math::Vector3(10.0f, 1.0f, 0.0f), Math::Vector3(10.0f, 2.0f, 0.0f), // turned a quarter: +x becomes +y
        Math::Vector3(21.0f, 0.0f, 0.0f), Math::Vector3(22.0f, 0.0f, 0.0f),
    };
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(builds[i], composite.GetBuildPoint(i));
    }
    EXPECT_EQ(Math::Vector3(), composite.GetBuildPoint(6));
    EXPECT_EQ(Math::Vector3(), composite.GetBuildPoint(-1));

    // Headings: the point's direction turned by its model.
    const struct
    {
        int32_t index;
        Math::Vector3 position;
        float heading;
    } uses[] = {{0, Math::Vector3(100.0f, 0.0f, 0.0f), 0.0f},
                {1, Math::Vector3(0.0f, 1.0f, 0.0f), 0.0f},
                {2, Math::Vector3(9.0f, 0.0f, 0.0f), 90.0f},
                {3, Math::Vector3(20.0f, 1.0f, 0.0f), 0.0f}};
    for (const auto& use : uses)
    {
        SCOPED_TRACE(use.index);
        float heading = -1.0f;
        ExpectNear(use.position, composite.GetUsePoint(use.index, heading));
        EXPECT_NEAR(use.heading, heading, 1e-3f);
    }
    float heading = 33.0f;
    EXPECT_EQ(Math::Vector3(), composite.GetUsePoint(4, heading));
    EXPECT_EQ(33.0f, heading);
    float turned = 0.0f;
    composite.GetPoint(InteractDescription::BuildPoint, 3, &turned);
    EXPECT_NEAR(135.0f, turned, 1e-3f);

    // A piece with a piece of its own: its points come right after the piece's own.
    InteractComponent& nested = Entity({{L"build", 0.0f, 0.0f, 0.0f, 0.0f}}, 50.0f, 50.0f);
    pieces[1]->children.Add(&nested);
    EXPECT_EQ(7, composite.GetBuildPointCount());
    ExpectNear(Math::Vector3(10.0f, 2.0f, 0.0f), composite.GetBuildPoint(3));
    ExpectNear(Math::Vector3(50.0f, 50.0f, 0.0f), composite.GetBuildPoint(4));
    ExpectNear(Math::Vector3(21.0f, 0.0f, 0.0f), composite.GetBuildPoint(5));

    // Names: any name, exactly; own points first, then the children in order.
    Math::Vector3 position;
    EXPECT_TRUE(composite.FindNamedPoint(System::String(L"Use"), position, heading));
    ExpectNear(Math::Vector3(100.0f, 5.0f, 0.0f), position);
    EXPECT_TRUE(composite.FindNamedPoint(System::String(L"use"), position, heading));
    ExpectNear(Math::Vector3(100.0f, 0.0f, 0.0f), position);
    EXPECT_TRUE(composite.FindNamedPoint(System::String(L"build"), position, heading));
    ExpectNear(Math::Vector3(1.0f, 0.0f, 0.0f), position);
    EXPECT_TRUE(pieces[1]->FindNamedPoint(System::String(L"build"), position, heading));
    ExpectNear(Math::Vector3(10.0f, 1.0f, 0.0f), position);
    EXPECT_NEAR(90.0f, heading, 1e-3f);
    EXPECT_FALSE(composite.FindNamedPoint(System::String(L"user"), position, heading));
    EXPECT_FALSE(composite.FindNamedPoint(System::String(L"USE"), position, heading));
}

// The nearest point a walker can reach from the start, by route distance on the tile map.
TEST_F(InteractTest, TheNearestReachablePointWins)
{
    TileMap& map = WalledMap();
    constexpr int32_t MapSize = 32;
    // The fallback of a point whose route is not known, from tile (4, 4) to (5, 23).
    const int32_t fallback = MapSize + static_cast<int32_t>(std::sqrt(static_cast<float>(19 * 19 + 1 * 1)));
    ASSERT_LT(map.GetPathDistance(map.GetTileIndex(TileCentre(4, 4)), map.GetTileIndex(TileCentre(5, 23))), 0);

    struct Tile
    {
        int32_t x;
        int32_t y;
    };
    struct Case
    {
        const char* what;
        Math::Vector3 start;
        std::vector<Math::Vector3> own;
        std::vector<std::vector<Math::Vector3>> children;
        int32_t chosen;  // the point found, counting own points first and then each child's; -1 for none
        int32_t distance;
    };
    const Math::Vector3 start = TileCentre(4, 4);
    const Math::Vector3 sameBlock = TileCentre(5, 5);
    const Math::Vector3 sameBlockToo = TileCentre(2, 6);
    const Math::Vector3 nextBlock = TileCentre(12, 4);
    const Math::Vector3 farWest = TileCentre(4, 30);
    const Math::Vector3 east = TileCentre(18, 4);
    const Math::Vector3 walled = TileCentre(5, 23);
    const Math::Vector3 offWest(-40.0f, -11.5f, 0.0f);  // clamped to tile (0, 4)
    const Math::Vector3 offEast(40.0f, -11.5f, 0.0f);   // clamped to tile (31, 4), east of the wall
    const Case cases[] = {
        {"a point in the start's path region beats one a route away", start, {nextBlock, sameBlock}, {}, 1, 1},
        {"of equal distances the earlier point wins", start, {sameBlock, sameBlockToo}, {}, 0, 1},
        {"a point beyond the wall is skipped though nearer", start, {east, farWest}, {}, 1, -2},
        {"nothing reachable", start, {east, offEast}, {}, -1, InteractComponent::NoDistance},
        {"no known route: map size plus the straight tile distance", start, {walled}, {}, 0, fallback},
        {"a point off the map stands on its border tile", start, {offEast, offWest}, {}, 1, 1},
        {"a start off the map stands on its border tile", Math::Vector3(-50.0f, -50.0f, 0.0f), {sameBlock}, {}, 0, 1},
        {"one best over the children: a child's nearer point", start, {nextBlock}, {{farWest}, {sameBlock}}, 2, 1},
        {"an own point ties with a child's and wins", start, {sameBlock}, {{sameBlockToo}}, 0, 1},
        {"an earlier child wins a tie", start, {}, {{nextBlock, sameBlockToo}, {sameBlock}}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Points written at the world places they are meant to stand on, as seen from a model at (3, -2).
        const Math::Vector3 origin(3.0f, -2.0f, 0.0f);
        auto named = [&](const std::vector<Math::Vector3>& places, const wchar_t* name) {
            std::vector<NamedPoint> points;
            for (const Math::Vector3& place : places)
            {
                const Math::Vector3 local = place - origin;
                points.push_back({name, local.AsFloat3()[0], local.AsFloat3()[1], local.AsFloat3()[2], 0.0f});
            }
            return points;
        };
        std::vector<Math::Vector3> all = c.own;
        InteractComponent& use = Entity(named(c.own, L"use"), 3.0f, -2.0f);
        InteractComponent& build = Entity(named(c.own, L"build"), 3.0f, -2.0f);
        for (const std::vector<Math::Vector3>& child : c.children)
        {
            use.children.Add(&Entity(named(child, L"use"), 3.0f, -2.0f));
            build.children.Add(&Entity(named(child, L"build"), 3.0f, -2.0f));
            all.insert(all.end(), child.begin(), child.end());
        }

        Math::Vector3 position(7.0f, 7.0f, 7.0f);
        Math::Vector3 builtAt(7.0f, 7.0f, 7.0f);
        const bool found = use.FindNearestUsePoint(c.start, position);
        EXPECT_EQ(found, build.FindNearestBuildPoint(c.start, builtAt));
        EXPECT_EQ(c.chosen >= 0, found);
        ExpectNear(c.chosen >= 0 ? all[static_cast<size_t>(c.chosen)] : Math::Vector3(7.0f, 7.0f, 7.0f), position);
        ExpectNear(position, builtAt);
        int32_t best = InteractComponent::NoDistance;
        use.FindNearestPoint(InteractDescription::UsePoint, c.start, position, best);
        if (c.distance >= 0)
        {
            EXPECT_EQ(c.distance, best);
        }
        else if (c.chosen >= 0)
        {
            EXPECT_GT(best, 1);
        }
        // The use and build searches look at their own kind alone.
        EXPECT_FALSE(use.FindNearestBuildPoint(c.start, position));
    }

    // A distance passed in is shared: a point must be strictly nearer than it to replace the position.
    Math::Vector3 position(7.0f, 7.0f, 7.0f);
    InteractComponent& closeBy = Entity({{L"use", 5.0f - 15.5f, 5.0f - 15.5f, 0.0f, 0.0f}}, 0.0f, 0.0f);
    int32_t best = 1;
    EXPECT_TRUE(closeBy.FindNearestPoint(InteractDescription::UsePoint, start, position, best));
    EXPECT_EQ(Math::Vector3(7.0f, 7.0f, 7.0f), position);
    best = InteractComponent::FoundBelow + 1;
    EXPECT_TRUE(closeBy.FindNearestPoint(InteractDescription::UsePoint, start, position, best));
    EXPECT_EQ(1, best);

    // Without a running tile map there is nothing to search.
    game->tileMap = nullptr;
    EXPECT_FALSE(closeBy.FindNearestUsePoint(start, position));
}

// Children are saved as references to their components: a count, then each; a child that is absent, not an
// interaction component, or leads back to the component, and a count the bytes cannot hold, fail the read.
TEST_F(InteractTest, ChildrenAreSavedAsReferencesAndCheckedWhenRead)
{
    const std::vector<NamedPoint> piece = {{L"build", 1.0f, 0.0f, 0.0f, 0.0f}, {L"build", 2.0f, 0.0f, 0.0f, 0.0f}};
    InteractComponent& composite = Entity(piece, 0.0f, 0.0f);
    std::vector<ComponentEntity*> saved;
    for (float x : {10.0f, 20.0f, 30.0f})
    {
        composite.children.Add(&Entity(piece, x, 0.0f));
        saved.push_back(composite.children[composite.children.GetCount() - 1]->entity);
    }
    ComponentEntity* owner = composite.entity;
    saved.push_back(owner);

    // As the entity manager saves them: the pieces, then the composite, whose children are then references alone.
    // Reading keeps every entity it made, read through or refused, so that nothing a refused read made is left over.
    auto save = [&saved] {
        return EntityFixture::Save([&saved](IO::Serializer& serializer) {
            for (ComponentEntity* entity : saved)
            {
                Object::InternalPtr<ComponentEntity> pointer(entity);
                serializer.Serialize(pointer);
            }
        });
    };
    std::vector<ComponentEntity*> read;
    auto load = [&read, &saved](const Bytes& bytes) {
        read.assign(saved.size(), nullptr);
        return EntityFixture::Load(bytes, [&read](IO::Serializer& serializer) {
            for (ComponentEntity*& entity : read)
            {
                Object::InternalPtr<ComponentEntity> pointer;
                serializer.Serialize(pointer);
                entity = pointer.Get();
            }
        });
    };
    auto release = [&read] {
        const std::set<ComponentEntity*> entities(read.begin(), read.end());
        for (ComponentEntity* entity : entities)
            delete entity;
        read.clear();
    };
    auto restored = [&read]() -> const InteractComponent* {
        return read.back() != nullptr ? read.back()->GetComponent<InteractComponent>() : nullptr;
    };
    const Bytes plain = save();

    ASSERT_TRUE(load(plain));
    ASSERT_NE(nullptr, restored());
    ASSERT_EQ(3, restored()->children.GetCount());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(read[i]->GetComponent<InteractComponent>(), restored()->children[i]) << i;
    EXPECT_EQ(8, restored()->GetBuildPointCount());
    ExpectNear(Math::Vector3(22.0f, 0.0f, 0.0f), restored()->GetBuildPoint(5));
    ExpectNear(Math::Vector3(31.0f, 0.0f, 0.0f), restored()->GetBuildPoint(6));
    release();

    // A fourth child that repeats the first, which a forged copy points at a model component instead.
    composite.children.Add(composite.children[0]);
    const Bytes repeated = save();
    composite.children.RemoveAt(3);
    auto referenceTo = [&repeated](uint32_t type, bool last) {
        size_t found = repeated.size();
        for (size_t at = 0; at + 13 <= repeated.size(); ++at)
        {
            uint32_t stored = 0;
            std::memcpy(&stored, repeated.data() + at + 9, 4);
            if (repeated[at] == 1 && stored == type && (last || found == repeated.size()))
                found = at;
        }
        return found;
    };
    const size_t childAt = referenceTo(InteractComponent::TypeId(), true);
    const size_t modelAt = referenceTo(ModelComponent::TypeId(), false);
    ASSERT_LT(modelAt, childAt);
    ASSERT_LT(childAt, repeated.size());
    Bytes notInteract = repeated;
    std::memcpy(notInteract.data() + childAt + 1, repeated.data() + modelAt + 1, 12);
    ASSERT_TRUE(load(repeated));
    EXPECT_EQ(10, restored()->GetBuildPointCount());
    release();

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {{"a child that is not an interaction component", notInteract}};
    composite.children.Add(nullptr);
    cases.push_back({"an absent child", save()});
    composite.children[3] = &composite;
    cases.push_back({"the component itself", save()});
    // A loop through a piece.
    composite.children.RemoveAt(3);
    composite.children[1]->children.Add(&composite);
    cases.push_back({"a piece that leads back", save()});
    composite.children[1]->children.Clear();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.bytes));
        if (const InteractComponent* refused = restored())
        {
            EXPECT_EQ(0, refused->children.GetCount());
        }
        release();
    }

    // Saved alone, the composite reaches its pieces' components before their entities. Refused, what the read made
    // is deleted as the game deletes it, holders first: nothing is left and nothing is deleted twice.
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objects = registry->GetObjectCount();
    composite.children.Add(&composite);
    const Bytes alone = EntityFixture::SaveEntity(owner);
    composite.children.RemoveAt(3);
    ComponentEntity* refused = nullptr;
    EXPECT_FALSE(EntityFixture::LoadEntity(alone, refused));
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(0, refused->GetComponent<InteractComponent>()->children.GetCount());
    EXPECT_GT(registry->GetObjectCount(), objects);
    delete refused;
    EXPECT_GT(registry->DeleteUnownedReadObjects(ComponentEntity::HoldsComponent), 0);
    EXPECT_EQ(objects, registry->GetObjectCount());

    // The count, found as the word after the block's version that reads 3 followed by a present reference.
    const uint8_t pattern[] = {0, 0, 0, 0, 3, 0, 0, 0, 1};  // version 0, count 3, present
    auto at = std::search(plain.begin(), plain.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(plain.end(), at);
    const size_t countAt = static_cast<size_t>(at - plain.begin()) + 4;
    for (int32_t count : {0x7FFFFFF0, 1000, -1})
    {
        Bytes forged = plain;
        std::memcpy(forged.data() + countAt, &count, 4);
        EXPECT_FALSE(load(forged)) << count;
        release();
    }

    // Damaged saves: refused, or read with children that are interaction components and end.
    Mutations::Damage damage(7803);
    for (int32_t round = 0; round < 300; ++round)
    {
        if (load(damage.Copy(plain, round)) && restored() != nullptr)
        {
            for (int32_t i = 0; i < restored()->children.GetCount(); ++i)
            {
                ASSERT_NE(nullptr, restored()->children[i]) << round;
                EXPECT_TRUE(restored()->children[i]->IsDerivedFrom(InteractComponent::TypeId())) << round;
            }
            EXPECT_GE(restored()->GetBuildPointCount(), 0) << round;
        }
        release();
    }
}
