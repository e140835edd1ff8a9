// The components that tie an entity's footprint into the tile map: map footprints, zones and floors.
#include "game/entity/ManagerFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "engine/picking/PickingFixture.h"
#include "Mutations.h"

#include "economy/TownManager.h"
#include "entity/FloorComponent.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/ZoneComponent.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "world/minimap/Minimap.h"
#include "world/pathing/PathGrid.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    // The terrain, tile map and minimap are all made this size, and At and Overlay use it as their
    // row length, so the three have to stay equal.
    constexpr int32_t FootprintMapSize = 16;
    constexpr uint32_t FootprintColour = 0xFF3366CC;

    // Only the bytes up to the stream's position are returned, not the whole 4096-byte buffer, so
    // two saves can be compared byte for byte and a body can be cut at a known length.
    std::vector<uint8_t> SaveDescription(Description& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(description.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The bytes are taken by value: the stream is opened over a writable buffer that belongs to
    // this call, and the caller's bytes can be read again. The result is Serialize's own, so a
    // test can expect a refusal as well as a success.
    bool LoadDescription(Description& description, std::vector<uint8_t> bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return description.Serialize(stream);
    }

    // Entities of map, zone, floor and model descriptions in a running game of the test's own: a flat 16-tile
    // terrain, its tile map, a minimap, a town. The floor's mesh is a square over the whole map at height 1.5.
    struct FootprintTest : ManagerTest
    {
        void SetUp() override
        {
            ManagerTest::SetUp();
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(FootprintMapSize).Write()));
            RunningGame::SetTerrain(terrain.get());
            RunningGame::SetTownManager(&town);
            map = std::make_unique<TileMap>();
            map->Init(FootprintMapSize);
            RunningGame::SetTileMap(map.get());
            minimap.SetSize(FootprintMapSize);
            RunningGame::SetMinimap(&minimap);
            using namespace PickingFixture;
            // The deck is larger than any footprint in these tests, so the footprint and not the
            // edge of the mesh decides which tiles are lifted. Its height of 1.5 differs from the
            // flat ground's 0, which lets GroundAt tell the two apart.
            PickingFixture::Make(deck, Mesh({Node(L"deck", -1,
                                                  {Math::Vector3(-8, -8, 1.5f), Math::Vector3(8, -8, 1.5f),
                                                   Math::Vector3(8, 8, 1.5f), Math::Vector3(-8, 8, 1.5f)},
                                                  {Corners(0, 1, 2), Corners(0, 2, 3)})}));
        }

        // The base fixture finishes first, while the terrain, map, town and minimap are still
        // registered. After that each pointer in RunningGame is cleared before the object behind
        // it is released, so the game does not hold a pointer to a destroyed map or terrain.
        void TearDown() override
        {
            ManagerTest::TearDown();
            RunningGame::SetMinimap(nullptr);
            RunningGame::SetTileMap(nullptr);
            map.reset();
            RunningGame::SetTownManager(nullptr);
            RunningGame::SetTerrain(nullptr);
            terrain.reset();
        }

        // The footprint text lists rows from the highest y down, with '|' after a row. A '#' cell
        // takes the tile type and an occupant, '_' becomes flat ground with an occupant, and '.'
        // is left as it was. With noOccupancy the entity is painted on the minimap and takes no
        // tiles.
        MapDescription* DescribeMap(const wchar_t* footprint, bool occupyOnAdd, bool noOccupancy = false,
                                    bool showOnMinimap = true)
        {
            MapDescription* description = new MapDescription();
            description->tileType = TileMap::HeavyFootprint;
            description->footprint = System::String(footprint);
            description->occupyOnAdd = occupyOnAdd;
            description->noOccupancy = noOccupancy;
            description->showOnMinimap = showOnMinimap;
            description->minimapColour = FootprintColour;
            Cache(description, UniquePath(L"Maps", L"Map"));
            return description;
        }

        // The floors share the fixture's deck. With floorOnAdd false the floor waits for the
        // cleared-ground event; with true it is laid as the entity is added.
        FloorDescription* DescribeFloor(bool floorOnAdd)
        {
            FloorDescription* description = new FloorDescription();
            description->floorMesh = &deck;
            description->floorOnAdd = floorOnAdd;
            Cache(description, UniquePath(L"Floors", L"Floor"));
            return description;
        }

        ZoneDescription* DescribeZone()
        {
            ZoneDescription* description = new ZoneDescription();
            Cache(description, UniquePath(L"Zones", L"Zone"));
            return description;
        }

        // A model without a mesh, which only places the floor.
        ModelDescription* DescribeModel()
        {
            ModelDescription* description = new ModelDescription();
            description->defaultMeshVariant = -1;
            Cache(description, UniquePath(L"Models", L"Model"));
            return description;
        }

        // An entity of the descriptions with its rectangle set, not yet in the world.
        ComponentEntity* Place(std::initializer_list<Description*> descriptions, int32_t x, int32_t y, int32_t width,
                               int32_t height, int32_t rotation = 0)
        {
            ComponentEntity* entity = Build(Kind(L"Building", descriptions));
            // The rectangle has to be set before Manage is called, because an entity with
            // occupyOnAdd or floorOnAdd uses it at the moment it is added. An entity without a map
            // component is returned as built.
            if (MapComponent* footprint = entity->GetComponent<MapComponent>())
                footprint->SetRect(x, y, width, height, rotation);
            return entity;
        }

        // Adding brings the entity into the world at once: the tests check tiles, overlay and
        // floors straight after this call, without an Update in between.
        ComponentEntity* Manage(ComponentEntity* entity)
        {
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        // Tile y grows upwards while the overlay's rows run from the top down, so y is mirrored.
        // Tile (2, 4) is in row 16 - 1 - 4 = 11, at pixel 2 + 16 * 11 = 178.
        uint32_t Overlay(int32_t x, int32_t y) const
        {
            return minimap.GetOverlayPixels()[x + FootprintMapSize * (FootprintMapSize - 1 - y)];
        }

        // Tile indices run row by row without a mirror: (4, 5) is 4 + 16 * 5 = 84. There is no
        // range check, so both coordinates must lie in 0 to 15.
        int32_t At(int32_t x, int32_t y) const { return x + FootprintMapSize * y; }

        // Returns the height part of the tile's ground position, which is 0 on the bare terrain
        // and 1.5 where the deck is laid.
        float GroundAt(int32_t x, int32_t y) const
        {
            return map->GetTileGroundPosition(At(x, y), false, nullptr).AsFloat3()[2];
        }

        // The terrain and map are held by pointer so that SetUp can make them and TearDown can
        // release them at a chosen point. The minimap, town and deck live as long as the fixture,
        // and RunningGame only borrows their addresses.
        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TileMap> map;
        Minimap minimap;
        TownManager town;
        Picking::PickingMesh deck;
    };
}

TEST_F(FootprintTest, DescriptionsRoundTripAndRefuseBadFields)
{
    MapDescription* map = DescribeMap(L"#_.|###|", true, true);
    map->tileType = TileMap::FastFootprint;
    EXPECT_EQ(MapComponent::TypeId(), map->GetComponentType());
    const std::vector<uint8_t> bytes = SaveDescription(*map);
    MapDescription read;
    ASSERT_TRUE(LoadDescription(read, bytes));
    EXPECT_EQ(static_cast<uint32_t>(TileMap::FastFootprint), read.tileType);
    EXPECT_EQ(System::String(L"#_.|###|"), read.footprint);
    EXPECT_TRUE(read.occupyOnAdd);
    EXPECT_TRUE(read.noOccupancy);
    EXPECT_TRUE(read.showOnMinimap);
    EXPECT_EQ(FootprintColour, read.minimapColour.AsUInt());
    // Writing the copy again must give the same bytes, which also covers whatever the field checks
    // above do not compare.
    EXPECT_EQ(bytes, SaveDescription(read));
    const MapDescription defaults;
    EXPECT_EQ(2u, defaults.tileType);
    EXPECT_EQ(0xff000000u, defaults.minimapColour.AsUInt());
    EXPECT_TRUE(defaults.footprint.IsEmpty());

    // A tile type above 11 fails the read; the body cut short fails too.
    std::vector<uint8_t> typed = bytes;
    // Twelve is the first value past the limit, so the check meets the limit exactly. That the
    // tile type also lies at byte 12 of the body is a coincidence; a field added before it would
    // move the offset and not the value.
    const uint32_t twelve = 12;
    std::memcpy(typed.data() + 12, &twelve, 4);
    MapDescription refused;
    EXPECT_FALSE(LoadDescription(refused, typed));
    // Each cut is read into a fresh description, so no field from an earlier round can hide a
    // failure.
    Mutations::ForEachTruncation(bytes, [](const std::vector<uint8_t>& cut, size_t length) {
        MapDescription damaged;
        EXPECT_FALSE(LoadDescription(damaged, cut)) << length;
    });

    // A floor's mesh is kept only when its reference names a picking mesh.
    ResourceWriter::PickingMeshDescription square = PickingFixture::Mesh(
        {PickingFixture::Node(L"deck", -1, {Math::Vector3(0, 0, 0), Math::Vector3(1, 0, 0), Math::Vector3(0, 1, 0)},
                              {PickingFixture::Corners(0, 1, 2)})});
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const System::Filename meshFile =
        Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(L"Floors\\Deck.pm"), true));
    // The file has to exist at the compiled path before a pointer is made from the relative name,
    // since the pointer finds the mesh through that name.
    ASSERT_TRUE(ResourceWriter::WritePickingMesh(meshFile, square));
    const Object::ExternalPtr<Picking::PickingMesh> mesh(System::Filename(L"Floors\\Deck.pm"));
    ASSERT_TRUE(mesh.IsValid());
    FloorDescription floor;
    floor.floorMesh = mesh;
    floor.floorOnAdd = true;
    EXPECT_EQ(FloorComponent::TypeId(), floor.GetComponentType());
    FloorDescription readFloor;
    ASSERT_TRUE(LoadDescription(readFloor, SaveDescription(floor)));
    EXPECT_EQ(mesh, readFloor.floorMesh);
    EXPECT_TRUE(readFloor.floorOnAdd);
    // A reference naming a resource of another class gives no mesh.
    ZoneDescription* zone = DescribeZone();
    IO::MemoryStream stream;
    stream.Create(1 << 12);
    {
        // This writes a floor's body by hand, the mesh reference first and then the flag, in the
        // order FloorDescription reads them. The reference goes through a pointer to the base
        // class because a picking mesh pointer could not hold a zone. The serializer's scope ends
        // before the bytes are copied out.
        IO::Serializer serializer(stream, 0);
        Object::ExternalPtr<Object::External> elsewhere(zone);
        serializer.Serialize(elsewhere);
        bool onAdd = true;
        serializer.Serialize(onAdd);
    }
    FloorDescription misnamed;
    const std::vector<uint8_t> body(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    ASSERT_TRUE(LoadDescription(misnamed, body));
    EXPECT_TRUE(misnamed.floorMesh.IsNull());
    // The flag still reads as true, so the mismatched reference was consumed in full and the
    // fields behind it stay in step.
    EXPECT_TRUE(misnamed.floorOnAdd);
    EXPECT_EQ(ZoneComponent::TypeId(), zone->GetComponentType());
    ZoneDescription readZone;
    EXPECT_TRUE(LoadDescription(readZone, SaveDescription(*zone)));
}

TEST_F(FootprintTest, RectanglesAndTheirCentres)
{
    MapComponent& footprint = *Place({DescribeMap(L"", false)}, 10, 20, 3, 4)->GetComponent<MapComponent>();
    EXPECT_EQ(MapComponent::Flags, footprint.GetFlags());
    EXPECT_EQ(0x03u, footprint.GetFlags());
    int32_t x = 0, y = 0, width = 0, height = 0, rotation = -1;
    footprint.GetRect(x, y, width, height, rotation);
    EXPECT_EQ(10, x);
    EXPECT_EQ(20, y);
    EXPECT_EQ(3, width);
    EXPECT_EQ(4, height);
    EXPECT_EQ(0, rotation);
    EXPECT_EQ(12, footprint.GetArea());
    // The centre is the corner plus half the size in whole numbers: 10 + 3 / 2 = 11 and 20 + 4 / 2
    // = 22. The index follows as 22 * 16 + 11 = 363. Row 22 is outside the 16-tile map, so the
    // index is plain arithmetic without a bounds check.
    footprint.GetCenter(x, y);
    EXPECT_EQ(11, x);
    EXPECT_EQ(22, y);
    EXPECT_EQ(22 * FootprintMapSize + 11, footprint.GetCenterTileIndex());

    struct Case
    {
        int32_t given;
        int32_t stored;
    };
    // Negative rotations are raised by whole turns until they are not negative: -450 + 720 = 270.
    // Others are stored as given, so 360 and 450 stay above a full turn, and code reading a
    // rotation cannot count on a value below 360.
    for (const Case& c : {Case{-90, 270}, Case{-450, 270}, Case{450, 450}, Case{360, 360}, Case{180, 180}})
    {
        footprint.SetRect(1, 2, 3, 4, c.given);
        EXPECT_EQ(c.stored, footprint.GetRotation()) << c.given;
    }
    // A new component is not placed.
    const MapComponent fresh;
    // The value -1 in the rectangle's fields marks a footprint without a place. Loading accepts
    // the same marker, as the save test below shows.
    EXPECT_FALSE(fresh.IsPlaced());
    EXPECT_EQ(-1, fresh.x);
    EXPECT_EQ(-1, fresh.height);
}

TEST_F(FootprintTest, AFootprintIsPlacedOnceByTheClearedGroundAndTakenOffAsItLeaves)
{
    // Top row y = 5 "#_." over (2..4, 5), bottom row y = 4 "###".
    ComponentEntity* entity = Manage(Place({DescribeMap(L"#_.|###|", false)}, 2, 4, 3, 2));
    MapComponent& footprint = *entity->GetComponent<MapComponent>();
    // The '.' cell gets a type of its own, so that the checks can show that neither placing nor
    // leaving writes to it.
    map->SetTileType(At(4, 5), TileMap::Land);
    EXPECT_TRUE(map->IsRectUnoccupied(0, 0, FootprintMapSize, FootprintMapSize));
    EXPECT_EQ(0u, Overlay(2, 4));
    const uint32_t word = entity->GetFlags();

    entity->BroadcastEvent(MapComponent::GroundClearedEvent);
    EXPECT_TRUE(footprint.IsOnMap());
    // The state bit leaves the entity's word alone.
    EXPECT_EQ(word, entity->GetFlags());
    EXPECT_EQ(TileMap::HeavyFootprint, map->GetTileType(At(2, 5)));
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(3, 5)));
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(4, 5)));
    EXPECT_EQ(entity, map->GetOccupant(At(3, 5)));
    EXPECT_EQ(nullptr, map->GetOccupant(At(4, 5)));
    EXPECT_EQ(entity, map->GetOccupant(At(4, 4)));
    // The overlay is painted over the whole rectangle, unlike the tiles: (4, 5) is the '.' cell
    // without an occupant and still has the colour. (5, 5) lies just outside and stays empty.
    EXPECT_EQ(FootprintColour, Overlay(2, 4));
    EXPECT_EQ(FootprintColour, Overlay(4, 5));
    EXPECT_EQ(0u, Overlay(5, 5));

    // A second event changes nothing.
    map->SetTileType(At(2, 4), TileMap::Land);
    entity->BroadcastEvent(MapComponent::GroundClearedEvent);
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(2, 4)));

    // Collected around the entity: its occupied tiles, rows in ascending y.
    Collection::Array<TileEntityEntry> around;
    map->CollectAroundEntity(entity, around, false);
    // Three cells of the bottom row and two of the top row make five; the '.' cell has no occupant
    // and is not collected.
    ASSERT_EQ(5, around.GetCount());
    EXPECT_EQ(At(2, 4), around[0].tile);
    EXPECT_EQ(At(3, 5), around[4].tile);

    // Leaving: the overlay cleared, '#' and '_' cells typed from the terrain, every occupant gone.
    manager->DestroyEntity(entity);
    EXPECT_FALSE(footprint.IsOnMap());
    EXPECT_EQ(0u, Overlay(2, 4));
    // This tile was Land by hand just before. It is flat again because leaving takes the type from
    // the terrain and does not restore what the tile held earlier.
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(2, 4)));
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(2, 5)));
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(4, 5)));
    EXPECT_TRUE(map->IsRectUnoccupied(0, 0, FootprintMapSize, FootprintMapSize));
    manager->Update(step);
}

TEST_F(FootprintTest, MinimapOnlyFootprintsPaintOnEveryCallAndUnplacedOnesNothing)
{
    ComponentEntity* painted = Manage(Place({DescribeMap(L"", true, true)}, 1, 1, 2, 2));
    MapComponent& footprint = *painted->GetComponent<MapComponent>();
    EXPECT_EQ(FootprintColour, Overlay(1, 1));
    EXPECT_FALSE(footprint.IsOnMap());
    EXPECT_EQ(nullptr, map->GetOccupant(At(1, 1)));
    // The overlay is wiped so that a second painting can be seen. IsOnMap stays false for such a
    // footprint, so nothing marks it as placed and every PlaceOnMap call paints again.
    minimap.FillRect(0, 0, 0, FootprintMapSize, FootprintMapSize);
    footprint.PlaceOnMap();
    EXPECT_EQ(FootprintColour, Overlay(2, 2));
    EXPECT_FALSE(footprint.IsOnMap());

    // With occupyOnAdd and a rectangle of -1 values: neither the map nor the overlay is touched, nor on leaving.
    minimap.FillRect(0, 0, 0, FootprintMapSize, FootprintMapSize);
    // The entity is built without Place, so no rectangle is set and the -1 values remain while
    // occupyOnAdd asks for placing.
    ComponentEntity* unplaced = Build(Kind(L"Unplaced", {DescribeMap(L"", true)}));
    Manage(unplaced);
    EXPECT_FALSE(unplaced->GetComponent<MapComponent>()->IsOnMap());
    manager->DestroyEntity(unplaced);
    const Collection::Array<uint32_t>& overlay = minimap.GetOverlayPixels();
    // The whole overlay is searched, since a rectangle of -1 values taken at its word could paint
    // anywhere.
    for (int32_t i = 0; i < overlay.GetCount(); ++i)
        ASSERT_EQ(0u, overlay[i]) << i;
    EXPECT_TRUE(map->IsRectUnoccupied(0, 0, FootprintMapSize, FootprintMapSize));
    manager->Update(step);
}

TEST_F(FootprintTest, ASavedFootprintKeepsItsRectangleAndIsNotPlacedTwice)
{
    ComponentEntity* entity = Manage(Place({DescribeMap(L"", true, false, false)}, 3, 5, 2, 1, -90));
    const Bytes bytes = SaveEntity(entity);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, loaded));
    // The loaded copy is handed to the fixture's list and not to the manager, so it is not added
    // to the world a second time. It is on the map only by its saved state.
    entities.push_back(loaded);
    const MapComponent& read = *loaded->GetComponent<MapComponent>();
    EXPECT_EQ(3, read.x);
    EXPECT_EQ(5, read.y);
    EXPECT_EQ(2, read.width);
    EXPECT_EQ(1, read.height);
    EXPECT_EQ(270, read.rotation);
    EXPECT_TRUE(read.IsOnMap());
    // Placed already: the event does not put it on the map a second time.
    map->SetTileType(At(3, 5), TileMap::Land);
    loaded->BroadcastEvent(MapComponent::GroundClearedEvent);
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(3, 5)));

    // The rectangle's four i16 after the component's record, rewritten: all -1 or a placed rectangle reads.
    const int16_t stored[4] = {3, 5, 2, 1};
    size_t at = 0;
    while (at + 8 <= bytes.size() && std::memcmp(bytes.data() + at, stored, 8) != 0)
        ++at;
    ASSERT_LT(at + 8, bytes.size());
    struct Case
    {
        int16_t x, y, width, height;
        bool reads;
    };
    // Either all four values are -1, or x and y are at least 0 and the sizes at least 1; a mixture
    // is refused. There is no upper limit: 40 tiles from 15 reach to 54 on a 16-tile map and still
    // read, so leaving the world has to cope with tiles that do not exist.
    const Case cases[] = {{-1, -1, -1, -1, true},  {0, 0, 1, 1, true},    {15, 15, 40, 40, true},
                          {-1, 0, 1, 1, false},    {0, -1, 1, 1, false},  {0, 0, 0, 1, false},
                          {0, 0, 1, -1, false},    {-1, -1, -1, 0, false}};
    for (const Case& c : cases)
    {
        Bytes changed = bytes;
        const int16_t rect[4] = {c.x, c.y, c.width, c.height};
        std::memcpy(changed.data() + at, rect, 8);
        ComponentEntity* other = nullptr;
        EXPECT_EQ(c.reads, LoadEntity(changed, other)) << c.x << "," << c.y << "," << c.width << "," << c.height;
        // The pointer is tested and not the result, because a refused load may still hand back an
        // entity that has to be deleted.
        if (other != nullptr)
        {
            // Leaving the world passes over whatever part of the rectangle lies off the map.
            other->RemoveFromWorld();
            delete other;
        }
    }
    manager->DestroyEntity(entity);
    manager->Update(step);
}

TEST_F(FootprintTest, AZoneBlocksItsFootprintAndListsItsEntityWhileItStands)
{
    ZoneDescription* zone = DescribeZone();
    ComponentEntity* entity = Manage(Place({DescribeMap(L"#.#|", true), zone}, 6, 6, 3, 1));
    const ComponentDescription* building = entity->componentDescription.Get();
    EXPECT_EQ(ZoneComponent::Flags, entity->GetComponent<ZoneComponent>()->GetFlags());
    // The path grid is kept by the path thread, so the test waits until that thread is idle before
    // it reads a cell. Without the wait the blocked bit might not be there yet. The same wait is
    // needed after the entity has been destroyed.
    const PathGrid& grid = [this]() -> const PathGrid& {
        map->GetPathThread()->WaitForIdle();
        return map->GetPathThread()->GetGrid();
    }();
    // The two '#' cells at x = 6 and x = 8 block, while the '.' cell between them is counted as
    // open and stays passable in the grid. Leaving takes back both the blocking and the open
    // count.
    EXPECT_EQ(entity, map->GetBlocking(At(6, 6)));
    EXPECT_EQ(nullptr, map->GetBlocking(At(7, 6)));
    EXPECT_EQ(1, map->GetOpenCount(At(7, 6)));
    EXPECT_NE(0, grid.GetCell(At(8, 6)) & TileMap::GridBlockedBit);
    EXPECT_EQ(0, grid.GetCell(At(7, 6)) & TileMap::GridBlockedBit);
    ASSERT_EQ(1, town.CountBuildingsOfType(building));
    EXPECT_EQ(entity, town.GetBuildingOfType(building, 0));

    manager->DestroyEntity(entity);
    EXPECT_EQ(nullptr, map->GetBlocking(At(6, 6)));
    EXPECT_EQ(0, map->GetOpenCount(At(7, 6)));
    map->GetPathThread()->WaitForIdle();
    EXPECT_EQ(0, map->GetPathThread()->GetGrid().GetCell(At(8, 6)) & TileMap::GridBlockedBit);
    EXPECT_EQ(0, town.CountBuildingsOfType(building));
    manager->Update(step);

    // Without a footprint the entity is listed all the same, and nothing is blocked.
    ComponentEntity* bare = Manage(Build(Kind(L"Bare", {zone})));
    EXPECT_EQ(1, town.CountBuildingsOfType(bare->componentDescription.Get()));
    manager->DestroyEntity(bare);
    EXPECT_EQ(0, town.CountBuildingsOfType(bare->componentDescription.Get()));
    manager->Update(step);
}

TEST_F(FootprintTest, AZoneReadFromAnOlderSaveListsItsEntity)
{
    // The entity is never added to the world, so the town does not list it. Any count seen below
    // comes from loading alone.
    ComponentEntity* entity = Place({DescribeMap(L"", false), DescribeZone()}, 1, 1, 1, 1);
    const Bytes bytes = SaveEntity(entity);
    // The zone's own empty block of version 1.
    const uint8_t block[] = {0xAA, 0xAA, 0xAA, 0xAA, 4, 0, 0, 0, 1, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB};
    size_t at = 0;
    while (at + sizeof(block) <= bytes.size() && std::memcmp(bytes.data() + at, block, sizeof(block)) != 0)
        ++at;
    ASSERT_LT(at + sizeof(block), bytes.size() + 1);
    for (int32_t version : {1, 0})
    {
        SCOPED_TRACE(version);
        Bytes changed = bytes;
        changed[at + 8] = static_cast<uint8_t>(version);
        ComponentEntity* loaded = nullptr;
        ASSERT_TRUE(LoadEntity(changed, loaded));
        // A zone block of version 0 lists its entity while it is read; one of version 1 leaves the
        // list alone.
        EXPECT_EQ(version == 0 ? 1 : 0, town.CountBuildingsOfType(loaded->componentDescription.Get()));
        // The entity is taken off the town's list before it is deleted, or the town would keep a
        // pointer to freed memory. The call is made in both rounds, though only version 0 has
        // listed it.
        town.RemoveBuilding(loaded);
        delete loaded;
    }
}

TEST_F(FootprintTest, AFloorLiftsTheGroundOverItsFootprintAndIsLaidOnceAtATime)
{
    ComponentEntity* entity = Manage(Place({DescribeModel(), DescribeMap(L"", false), DescribeFloor(false)}, 4, 4,
                                           2, 3));
    FloorComponent& floor = *entity->GetComponent<FloorComponent>();
    EXPECT_EQ(0x43u, floor.GetFlags());
    EXPECT_FALSE(floor.floorLaid);
    EXPECT_EQ(FloorComponent::NoHandle, floor.floorHandle);
    EXPECT_FLOAT_EQ(0.0f, GroundAt(4, 4));

    // The cleared ground lays it (and the footprint with it); a second event lifts it and lays it again.
    for (int32_t round = 0; round < 2; ++round)
    {
        entity->BroadcastEvent(FloorComponent::GroundClearedEvent);
        EXPECT_TRUE(floor.floorLaid);
        EXPECT_NE(FloorComponent::NoHandle, floor.floorHandle);
        // The count is still 1 after the second event, so the old floor was lifted before the new
        // one was laid; otherwise it would be 2. The footprint covers x 4 to 5 and y 4 to 6, which
        // makes (5, 6) its last tile and (6, 6) the first one outside.
        EXPECT_EQ(1, map->GetMeshCount(At(4, 4)));
        EXPECT_EQ(1, map->GetMeshCount(At(5, 6)));
        EXPECT_EQ(0, map->GetMeshCount(At(6, 6)));
        EXPECT_FLOAT_EQ(1.5f, GroundAt(5, 6));
        EXPECT_FLOAT_EQ(0.0f, GroundAt(6, 6));
    }

    manager->DestroyEntity(entity);
    EXPECT_FALSE(floor.floorLaid);
    EXPECT_EQ(FloorComponent::NoHandle, floor.floorHandle);
    EXPECT_EQ(0, map->GetMeshCount(At(4, 4)));
    EXPECT_FLOAT_EQ(0.0f, GroundAt(4, 4));
    manager->Update(step);

    // Laid on add when the description says so; without a model it is never laid.
    ComponentEntity* onAdd = Manage(Place({DescribeModel(), DescribeMap(L"", false), DescribeFloor(true)}, 0, 0, 1,
                                          1));
    EXPECT_TRUE(onAdd->GetComponent<FloorComponent>()->floorLaid);
    EXPECT_EQ(1, map->GetMeshCount(At(0, 0)));
    ComponentEntity* bare = Manage(Place({DescribeMap(L"", false), DescribeFloor(true)}, 9, 9, 1, 1));
    EXPECT_FALSE(bare->GetComponent<FloorComponent>()->floorLaid);
    EXPECT_EQ(0, map->GetMeshCount(At(9, 9)));
    // Nor without a mesh.
    FloorDescription* meshless = DescribeFloor(true);
    // The mesh is taken away before the entity is built, so floorOnAdd stays true and the missing
    // mesh is the only reason that no floor is laid.
    meshless->floorMesh = Object::ExternalPtr<Picking::PickingMesh>();
    ComponentEntity* plain = Manage(Place({DescribeModel(), DescribeMap(L"", false), meshless}, 11, 11, 1, 1));
    EXPECT_FALSE(plain->GetComponent<FloorComponent>()->floorLaid);
    EXPECT_EQ(0, map->GetMeshCount(At(11, 11)));
}

// A saved game with a laid floor: the tile map brings the counts back, the floor its mesh, and the ground under the
// footprint is the floor's top again without any count raised twice.
TEST_F(FootprintTest, ALoadedFloorIsInTheSceneAgainWithTheCountsAsSaved)
{
    // The footprint text has one cell for a rectangle of two by two. Tiles without a character of
    // their own, such as (7, 2) and (8, 3), are still expected to block and to be occupied.
    ComponentEntity* entity =
        Manage(Place({DescribeModel(), DescribeMap(L"#", true), DescribeZone(), DescribeFloor(true)}, 7, 2, 2, 2));
    ASSERT_TRUE(entity->GetComponent<FloorComponent>()->floorLaid);
    const Bytes bytes = Save([this](IO::Serializer& serializer) {
        manager->Persist(serializer.GetStream());
        map->Persist(serializer.GetStream());
    });

    // The new map is registered before loading, because components reach the tile map through
    // RunningGame. It is declared before the manager, so it is destroyed after it and outlives the
    // entities.
    TileMap loadedMap;
    RunningGame::SetTileMap(&loadedMap);
    EntityManager loaded;
    ASSERT_TRUE(Load(bytes, [&](IO::Serializer& serializer) {
        // The reading order has to match the writing order, entities first and then the map.
        // AfterLoad runs once both are back; the mesh count of 1 below shows that it does not add
        // to the saved count.
        loaded.Persist(serializer.GetStream());
        ASSERT_TRUE(loadedMap.Persist(serializer.GetStream()));
        loaded.AfterLoad(serializer.GetStream());
    }));
    ASSERT_EQ(1, loaded.GetEntityCount());
    ComponentEntity* restored = loaded.GetEntity(0);
    const FloorComponent& floor = *restored->GetComponent<FloorComponent>();
    EXPECT_TRUE(floor.floorLaid);
    EXPECT_NE(FloorComponent::NoHandle, floor.floorHandle);
    EXPECT_EQ(1, loadedMap.GetMeshCount(At(8, 3)));
    EXPECT_FLOAT_EQ(1.5f, loadedMap.GetTileGroundPosition(At(8, 3), false, nullptr).AsFloat3()[2]);
    EXPECT_EQ(restored, loadedMap.GetBlocking(At(7, 2)));
    EXPECT_EQ(restored, loadedMap.GetOccupant(At(8, 3)));
    // The town's list is not saved, and a zone of this save does not register again: only the original is listed.
    EXPECT_EQ(1, town.CountBuildingsOfType(restored->componentDescription.Get()));
    EXPECT_EQ(entity, town.GetBuildingOfType(restored->componentDescription.Get(), 0));

    // The copy is cleared while its own map is still registered. Only then is the first map put
    // back, so that the original entity leaves the map it was placed on.
    loaded.Clear();
    EXPECT_EQ(0, loadedMap.GetMeshCount(At(8, 3)));
    EXPECT_EQ(nullptr, loadedMap.GetBlocking(At(7, 2)));
    RunningGame::SetTileMap(map.get());
    manager->DestroyEntity(entity);
    manager->Update(step);
}

// Damaged saves of an entity with every footprint component load sound or not at all; what loads leaves the world
// without touching anything off the map.
TEST_F(FootprintTest, DamagedSavesOfFootprintComponentsLoadSoundOrNotAtAll)
{
    // The footprint covers x 12 to 13 and y 13 to 14, close to the edge of the map, so even a
    // small change to a saved number can push it over.
    ComponentEntity* entity =
        Manage(Place({DescribeModel(), DescribeMap(L"#.|__|", true), DescribeZone(), DescribeFloor(true)}, 12, 13, 2,
                     2, 90));
    const Bytes bytes = SaveEntity(entity);
    manager->DestroyEntity(entity);
    manager->Update(step);

    Mutations::Damage damage(7412);
    int32_t read = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        ComponentEntity* loaded = nullptr;
        const bool sound = LoadEntity(damage.Copy(bytes, round), loaded);
        // Sound loads are counted so that the test cannot pass with every copy refused, in which
        // case the rectangle check below would never run.
        read += sound ? 1 : 0;
        if (loaded == nullptr)
            continue;
        // The rectangle is checked only after a sound load, and only if the component is still
        // there. An entity from a failed load is still taken through AfterLoad and
        // RemoveFromWorld, which must cope with it half read.
        if (const MapComponent* footprint = sound ? loaded->GetComponent<MapComponent>() : nullptr)
        {
            const bool unplaced = footprint->x == -1 && footprint->y == -1 && footprint->width == -1 &&
                                  footprint->height == -1;
            EXPECT_TRUE(unplaced || (footprint->x >= 0 && footprint->y >= 0 && footprint->IsPlaced())) << round;
        }
        loaded->AfterLoad();
        loaded->RemoveFromWorld();
        delete loaded;
    }
    EXPECT_GT(read, 0);
    town.Shutdown();
}
