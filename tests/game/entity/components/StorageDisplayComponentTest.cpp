// The storage display: piles on the footprint's tiles sharing out the stored goods, where they stand, when they change
// and what a load makes of them.
#include "game/entity/components/PresentationFixture.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "entity/StorageDisplayComponent.h"

#include <gtest/gtest.h>

#include <string>

using namespace PresentationFixture;

namespace
{
    constexpr int32_t PileStages = 3;

    float PileX(const Math::Vector3& v) { return v.AsFloat3()[0]; }
    float PileY(const Math::Vector3& v) { return v.AsFloat3()[1]; }
    float PileZ(const Math::Vector3& v) { return v.AsFloat3()[2]; }

    struct StorageDisplayTest : PresentationTest
    {
        void SetUp() override
        {
            PresentationTest::SetUp();
            for (int32_t stage = 0; stage < PileStages; ++stage)
            {
                ResourceWriter::GraphicsMeshDescription mesh;
                mesh.name = System::String(L"Pile");
                Graphics::GraphicsMesh::Node root;
                root.name = System::String(L"Root");
                root.parent = -1;
                mesh.nodes.Add(root);
                Collection::Array<System::Filename> skin;
                skin.Add(System::Filename(L"Show\\Type2.min:resource"));
                mesh.skins.Add(skin);
                const float height = 0.5f * static_cast<float>(stage + 1);
                mesh.bounds = Volume::Box(Math::Vector3(-0.5f, -0.5f, 0.0f), Math::Vector3(0.5f, 0.5f, height));
                const std::wstring path = L"Show\\Pile" + std::to_wstring(stage) + L".msh";
                ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(path.c_str()), mesh));
                piles[stage] = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(path.c_str()));
                ASSERT_TRUE(piles[stage].IsValid());
            }
            storage = new StorageDescription();
            Cache(storage, UniquePath(L"Storage", L"Storage"));
            display = new StorageDisplayDescription();
            Cache(display, UniquePath(L"Storage", L"Display"));
        }

        // A good of the storage size whose model set 1 holds the piles (none: no set 1).
        ComponentDescription* Good(const wchar_t* name, int32_t size, bool withPiles = true)
        {
            ModelDescription* look = new ModelDescription();
            look->modelSets.SetCount(withPiles ? 2 : 1);
            look->modelSets[0].meshes.Add(piles[0]);
            for (int32_t stage = 0; withPiles && stage < PileStages; ++stage)
                look->modelSets[1].meshes.Add(piles[stage]);
            Cache(look, UniquePath(L"Storage", L"Look"));
            RawMaterialDescription* material = new RawMaterialDescription();
            material->storageSize = size;
            Cache(material, UniquePath(L"Storage", L"Material"));
            return Kind(name, {look, material});
        }

        // A yard of the footprint's width x height at (2, 6) of the capacity, in the world.
        ComponentEntity* Yard(int32_t width, int32_t height, int32_t capacity)
        {
            ComponentEntity* entity = Make({model, footprint, storage, display});
            entity->GetComponent<MapComponent>()->SetRect(2, 6, width, height, 0);
            StorageOf(entity).SetCapacity(capacity);
            return Manage(entity);
        }

        static StorageComponent& StorageOf(ComponentEntity* entity) { return *entity->GetComponent<StorageComponent>(); }
        static StorageDisplayComponent& DisplayOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<StorageDisplayComponent>();
        }

        static void Store(ComponentEntity* entity, ComponentDescription* good, int32_t amount)
        {
            StorageOf(entity).AddAmount(good, amount);
        }

        // The pile stage slot k shows, -1 when it is empty.
        int32_t Shown(ComponentEntity* entity, int32_t k) const
        {
            const DisplaySlot& slot = DisplayOf(entity).GetSlot(k);
            if (slot.sceneHandle == DisplaySlot::NotInScene)
                return -1;
            EXPECT_TRUE(PresentationFixture::InScene(scene, &slot.mesh));
            for (int32_t stage = 0; stage < PileStages; ++stage)
                if (slot.mesh.GetMesh().Get() == piles[stage].Get())
                    return stage;
            return -2;
        }

        Object::ExternalPtr<Graphics::GraphicsMesh> piles[PileStages];
        StorageDescription* storage = nullptr;
        StorageDisplayDescription* display = nullptr;
    };
}

// A 2 x 2 yard half full of wood shows two full piles, the smallest pile and an empty slot; a visit with the same
// amounts re-adds nothing.
TEST_F(StorageDisplayTest, AHalfFullYardShowsTwoFullPilesTheSmallestAndAnEmptySlot)
{
    ComponentEntity* yard = Yard(2, 2, 8);
    ASSERT_EQ(4, DisplayOf(yard).GetSlotCount());
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(-1, Shown(yard, k));
    Store(yard, Good(L"Wood", 1), 4);
    DisplayOf(yard).Tick(System::Time());
    EXPECT_EQ(PileStages - 1, Shown(yard, 0));
    EXPECT_EQ(PileStages - 1, Shown(yard, 1));
    EXPECT_EQ(0, Shown(yard, 2));
    EXPECT_EQ(-1, Shown(yard, 3));

    int32_t handles[3];
    for (int32_t k = 0; k < 3; ++k)
        handles[k] = DisplayOf(yard).GetSlot(k).sceneHandle;
    const int32_t objects = PresentationFixture::SceneObjects(scene);
    DisplayOf(yard).Tick(System::Time());
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(handles[k], DisplayOf(yard).GetSlot(k).sceneHandle);
    EXPECT_EQ(objects, PresentationFixture::SceneObjects(scene));

    manager->DestroyEntity(yard);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(DisplaySlot::NotInScene, DisplayOf(yard).GetSlot(k).sceneHandle);
}

// Slot k stands on tile (x + k mod width, y + k div width) at the ground height of the tile's centre, turned by 90
// degrees where column plus row is even.
TEST_F(StorageDisplayTest, PilesStandOnTheirTilesTurnedOnEvenTiles)
{
    ComponentEntity* yard = Yard(2, 3, 6);
    const StorageDisplayComponent& shown = DisplayOf(yard);
    ASSERT_EQ(6, shown.GetSlotCount());
    const float offset = static_cast<float>(MapSize / 2) - 0.5f;
    for (int32_t k = 0; k < 6; ++k)
    {
        const int32_t column = 2 + k % 2;
        const int32_t row = 6 + k / 2;
        const Math::Vector3 centre(static_cast<float>(column) - offset, static_cast<float>(row) - offset, 0.0f);
        const Math::Vector3 ground = tiles->GetGroundPosition(centre, false, nullptr);
        const Math::Transform& placed = shown.GetSlot(k).mesh.GetTransform();
        EXPECT_EQ(PileX(centre), PileX(placed.Offset())) << k;
        EXPECT_EQ(PileY(centre), PileY(placed.Offset())) << k;
        EXPECT_EQ(PileZ(ground), PileZ(placed.Offset())) << k;
        const Math::Vector3 axis = placed * Math::Vector3(1.0f, 0.0f, 0.0f) - placed.Offset();
        EXPECT_NEAR((column + row) % 2 == 0 ? 0.0f : 1.0f, PileX(axis), 1e-5f) << k;
    }
}

// Goods share the slots in entry order, each fraction slot followed at once by the next good's; a good without piles
// and a storage of no capacity leave slots empty; a load shows the stock again.
TEST_F(StorageDisplayTest, GoodsShareTheSlotsInEntryOrder)
{
    ComponentEntity* yard = Yard(2, 3, 12);
    // Wood: 3 of 12 units over 6 slots is 1.5 slots; stone (2 units each): 4 of 12 is 2 slots.
    Store(yard, Good(L"Wood", 1), 3);
    Store(yard, Good(L"Stone", 2), 2);
    Store(yard, Good(L"Bare", 1, false), 2);
    DisplayOf(yard).UpdateDisplay();
    EXPECT_EQ(2, Shown(yard, 0));
    EXPECT_EQ(1, Shown(yard, 1));
    EXPECT_EQ(2, Shown(yard, 2));
    EXPECT_EQ(2, Shown(yard, 3));
    EXPECT_EQ(0, Shown(yard, 4));
    EXPECT_EQ(-1, Shown(yard, 5));

    // The same stock after a load.
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(yard);
    manager->DestroyEntity(yard);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    loaded->AfterLoad();
    const int32_t expected[] = {2, 1, 2, 2, 0, -1};
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(expected[k], Shown(loaded, k)) << k;

    StorageOf(loaded).SetCapacity(0);
    DisplayOf(loaded).UpdateDisplay();
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(-1, Shown(loaded, k)) << k;
    loaded->RemoveFromWorld();
    delete loaded;
}
