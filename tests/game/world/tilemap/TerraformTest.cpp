// The terraform component on a 16-tile map over flat ground: the terrain pressed to its fill and dig meshes where the
// tiles allow it, the footprint's land turned to high land, both undone as the entity leaves (dug ground staying),
// and what a save keeps of them.
#include "game/world/tilemap/TileMapFixture.h"
#include "game/entity/EntityFixture.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/TerraformComponent.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/PickingMeshWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t TerraformMapSize = 16;

    struct TerraformTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            // Land (type 10) over the middle, a water tile at (8, 8), flat ground elsewhere.
            std::vector<std::string> rows(TerraformMapSize, std::string(TerraformMapSize, '.'));
            for (int32_t y = 2; y < 12; ++y)
                for (int32_t x = 2; x < 12; ++x)
                    rows[y][x] = 'L';
            rows[8][8] = '~';
            PictureMap(TerraformMapSize, rows);
            RunningGame::SetTileMap(map.get());
        }

        void TearDown() override
        {
            for (ComponentEntity* entity : made)
                delete entity;
            RunningGame::SetTileMap(nullptr);
            TileMapTest::TearDown();
        }

        template <typename T>
        T* Cached(T* resource, const std::wstring& name)
        {
            resource->SetPath(System::Filename((L"Terraform\\" + name + L".rsc:resource").c_str()));
            Object::ExternalFactory::Get()->Add(resource);
            return resource;
        }

        // A picking mesh of one sub-mesh holding the points, world corner (x, y) of the map at height z each.
        Object::ExternalPtr<Picking::PickingMesh> Mesh(const wchar_t* name,
                                                       std::initializer_list<Math::Vector3> corners)
        {
            ResourceWriter::PickingMeshDescription mesh;
            ResourceWriter::PickingSubMeshDescription part;
            part.name = System::String(L"Ground");
            for (const Math::Vector3& corner : corners)
                part.vertices.Add(corner);
            part.bounds = Volume::Box(Math::Vector3(-100.0f, -100.0f, -100.0f), Math::Vector3(100.0f, 100.0f, 100.0f));
            mesh.subMeshes.Add(part);
            const std::wstring path = std::wstring(L"Terraform\\") + name + L".pm";
            const System::Filename file = Object::ExternalFactory::GetCompiledPath(
                Object::ExternalFactory::Get()->ExpandRelativePath(System::Filename(path.c_str()), true));
            EXPECT_TRUE(ResourceWriter::WritePickingMesh(file, mesh));
            Object::ExternalPtr<Picking::PickingMesh> loaded(System::Filename(path.c_str()));
            EXPECT_FALSE(loaded.IsNull());
            return loaded;
        }

        // The world point of the corner shared by tiles (x - 1 .. x, y - 1 .. y).
        static Math::Vector3 Corner(int32_t x, int32_t y, float z)
        {
            const float half = static_cast<float>(TerraformMapSize / 2);
            return Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, z);
        }

        float CornerHeight(int32_t x, int32_t y) const
        {
            const int32_t offset = terrain->GetMapOffset();
            return terrain->GetVertexHeight(x + offset, y + offset);
        }

        // An entity of the model at the origin, a footprint that takes no tiles over (3, 3) 3 x 3, and the terraform.
        ComponentEntity* Building(TerraformDescription* terraform)
        {
            ModelDescription* model = Cached(new ModelDescription(), L"Model" + std::to_wstring(made.size()));
            model->defaultMeshVariant = -1;
            MapDescription* footprint = Cached(new MapDescription(), L"Map" + std::to_wstring(made.size()));
            footprint->noOccupancy = true;
            footprint->showOnMinimap = false;
            ComponentDescription* kind = Cached(new ComponentDescription(), L"Kind" + std::to_wstring(made.size()));
            for (Description* description : std::initializer_list<Description*>{model, footprint, terraform})
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            ComponentEntity* entity = new ComponentEntity(kind);
            made.push_back(entity);
            entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(), 0.0f);
            entity->GetComponent<MapComponent>()->SetRect(3, 3, 3, 3, 0);
            return entity;
        }

        TerraformDescription* Describe(Object::ExternalPtr<Picking::PickingMesh> fill,
                                       Object::ExternalPtr<Picking::PickingMesh> dig, uint32_t mask)
        {
            TerraformDescription* terraform = Cached(new TerraformDescription(), L"Terraform" + std::to_wstring(made.size()));
            terraform->fillMesh = fill;
            terraform->fillTileTypes = mask;
            terraform->digMesh = dig;
            terraform->digTileTypes = mask;
            return terraform;
        }

        static TerraformComponent& TerraformOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<TerraformComponent>();
        }

        std::vector<ComponentEntity*> made;
    };

    const uint32_t LandAndFlat = TileMap::TypeBit(TileMap::Land) | TileMap::TypeBit(TileMap::FlatGround);
}

// Construction's end fills where all four tiles allow it (not beside the water tile), digs, and turns the footprint's
// land into high land; removal gives raised vertices their exact heights back, even one raised twice, leaves the dug
// one dug and turns the tiles back into land. Other events and vertices off the terrain change nothing.
TEST_F(TerraformTest, BuildingsPressTheGroundToTheirMeshesAndGiveRaisedGroundBack)
{
    const auto fill = Mesh(L"Fill", {Corner(4, 4, 1.0f), Corner(5, 4, 1.0f), Corner(5, 4, 2.0f), Corner(9, 9, 1.0f),
                                     Corner(4, 5, -1.0f), Math::Vector3(1000.0f, 1000.0f, 3.0f)});
    const auto dig = Mesh(L"Dig", {Corner(10, 10, -0.5f), Corner(3, 3, 0.5f)});
    ComponentEntity* entity = Building(Describe(fill, dig, LandAndFlat));
    TerraformComponent& terraform = TerraformOf(entity);

    entity->BroadcastEvent(1);
    entity->BroadcastEvent(5);
    EXPECT_EQ(0.0f, CornerHeight(4, 4));
    EXPECT_EQ(0, terraform.raisedPoints.GetCount());

    entity->BroadcastEvent(TerraformComponent::ConstructionFinishedEvent);
    EXPECT_EQ(1.0f, CornerHeight(4, 4));
    EXPECT_EQ(2.0f, CornerHeight(5, 4));
    EXPECT_EQ(0.0f, CornerHeight(9, 9));  // tile (8, 8) beside it is water
    EXPECT_EQ(0.0f, CornerHeight(4, 5));  // below the ground: not a fill
    EXPECT_EQ(-0.5f, CornerHeight(10, 10));
    EXPECT_EQ(0.0f, CornerHeight(3, 3));  // above the ground: not a dig
    EXPECT_EQ(3, terraform.raisedPoints.GetCount());
    EXPECT_LT(0, terrain->GetDirtyChunks().GetCount());

    ASSERT_EQ(9, terraform.convertedTiles.GetCount());
    for (int32_t y = 3; y < 6; ++y)
        for (int32_t x = 3; x < 6; ++x)
            EXPECT_EQ(TileMap::HighLand, map->GetTileType(At(x, y))) << x << "," << y;
    EXPECT_EQ(At(3, 3), terraform.convertedTiles[0]);
    EXPECT_EQ(At(4, 3), terraform.convertedTiles[1]);
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(6, 3)));

    entity->RemoveFromWorld();
    EXPECT_EQ(0.0f, CornerHeight(4, 4));
    EXPECT_EQ(0.0f, CornerHeight(5, 4));
    EXPECT_EQ(-0.5f, CornerHeight(10, 10));
    for (int32_t y = 3; y < 6; ++y)
        for (int32_t x = 3; x < 6; ++x)
            EXPECT_EQ(TileMap::Land, map->GetTileType(At(x, y))) << x << "," << y;
}

// A mask without the tiles' types changes nothing; a footprint without land converts nothing and restores nothing.
TEST_F(TerraformTest, TilesOutsideTheMasksAreLeftAlone)
{
    const auto fill = Mesh(L"Fill", {Corner(4, 4, 1.0f)});
    ComponentEntity* entity = Building(Describe(fill, Object::ExternalPtr<Picking::PickingMesh>(),
                                                TileMap::TypeBit(TileMap::FlatGround)));
    entity->GetComponent<MapComponent>()->SetRect(12, 12, 2, 2, 0);
    entity->BroadcastEvent(TerraformComponent::ConstructionFinishedEvent);
    EXPECT_EQ(0.0f, CornerHeight(4, 4));
    EXPECT_EQ(0, TerraformOf(entity).raisedPoints.GetCount());
    EXPECT_EQ(0, TerraformOf(entity).convertedTiles.GetCount());
    entity->RemoveFromWorld();
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(12, 12)));
}

// The raised points and the converted tiles are saved: a building loaded and removed gives both back. A block of
// version 0 holds the points alone; a tile off the map fails the read.
TEST_F(TerraformTest, ALoadedBuildingGivesItsGroundAndTilesBack)
{
    const auto fill = Mesh(L"Fill", {Corner(4, 4, 1.5f)});
    ComponentEntity* entity = Building(Describe(fill, Object::ExternalPtr<Picking::PickingMesh>(), LandAndFlat));
    entity->BroadcastEvent(TerraformComponent::ConstructionFinishedEvent);
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(entity);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    made.push_back(loaded);
    EXPECT_EQ(1, TerraformOf(loaded).raisedPoints.GetCount());
    EXPECT_EQ(9, TerraformOf(loaded).convertedTiles.GetCount());
    loaded->RemoveFromWorld();
    EXPECT_EQ(0.0f, CornerHeight(4, 4));
    EXPECT_EQ(TileMap::Land, map->GetTileType(At(4, 4)));

    TerraformOf(entity).convertedTiles[0] = TerraformMapSize * TerraformMapSize;
    ComponentEntity* refused = nullptr;
    EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(entity), refused));
    if (refused != nullptr)
        made.push_back(refused);

    EntityFixture::ForEachDamagedEntity(bytes, 8127, 120, [this](ComponentEntity* copy, bool sound, int32_t round) {
        made.push_back(copy);
        const TerraformComponent* terraform = sound ? copy->GetComponent<TerraformComponent>() : nullptr;
        for (int32_t i = 0; terraform != nullptr && i < terraform->convertedTiles.GetCount(); ++i)
        {
            EXPECT_LT(terraform->convertedTiles[i], TerraformMapSize * TerraformMapSize) << round;
        }
    });
}

// The body keeps its meshes and masks in its order.
TEST_F(TerraformTest, TerraformDescriptionsKeepTheirFields)
{
    const auto fill = Mesh(L"Fill", {Corner(4, 4, 1.0f)});
    const auto dig = Mesh(L"Dig", {Corner(4, 4, -1.0f)});
    TerraformDescription plain;
    plain.fillMesh = fill;
    plain.fillTileTypes = 0x404;
    plain.digMesh = dig;
    plain.digTileTypes = 0x4;
    IO::MemoryStream stream;
    stream.Create(1 << 10);
    ASSERT_TRUE(plain.Serialize(stream));
    const int32_t size = stream.GetCurrentPos();
    IO::MemoryStream reading;
    reading.Open(size);
    std::memcpy(reading.GetData(), stream.GetData(), static_cast<size_t>(size));
    TerraformDescription read;
    ASSERT_TRUE(read.Serialize(reading));
    EXPECT_EQ(fill.Get(), read.fillMesh.Get());
    EXPECT_EQ(dig.Get(), read.digMesh.Get());
    EXPECT_EQ(0x404u, read.fillTileTypes);
    EXPECT_EQ(0x4u, read.digTileTypes);
}
