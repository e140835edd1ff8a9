// The decal component: the terrain decal it lays under its footprint, when it lays it again, and what a save keeps;
// the flag words of the ground components.
#include "game/entity/components/PresentationFixture.h"

#include "entity/DecalComponent.h"
#include "entity/StorageDisplayComponent.h"
#include "entity/TerraformComponent.h"
#include "io/MemoryStream.h"
#include "world/disasters/TornadoComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace PresentationFixture;

namespace
{
    using Bytes = std::vector<uint8_t>;

    Bytes DecalBody(Object::External& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        resource.Serialize(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool DecalLoad(Object::External& resource, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return resource.Serialize(stream);
    }

    struct DecalTest : PresentationTest
    {
        // Two materials (types 1 and 2), a mapping for model set 0 only, the opacity given, scale 2, on top.
        DecalDescription* Describe(float opacity)
        {
            DecalDescription* decal = new DecalDescription();
            decal->initialOpacity = opacity;
            for (int32_t type : {1, 2})
            {
                const std::wstring name = L"Show\\Type" + std::to_wstring(type) + L".min";
                decal->materials.Add(Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(name.c_str())));
            }
            DecalMapping mapping;
            mapping.uMin = 0.25f;
            mapping.vMin = 0.5f;
            mapping.uMax = 0.75f;
            mapping.vMax = 1.0f;
            decal->mappings.Add(mapping);
            decal->mappingScale = 2.0f;
            decal->topLayer = true;
            Cache(decal, UniquePath(L"Decals", L"Decal"));
            return decal;
        }

        ComponentEntity* Placed(DecalDescription* decal, int32_t rotation = 0)
        {
            ComponentEntity* entity = Make({model, footprint, decal});
            entity->GetComponent<MapComponent>()->SetRect(2, 6, 2, 3, rotation);
            return Manage(entity);
        }

        static DecalComponent& DecalOf(ComponentEntity* entity) { return *entity->GetComponent<DecalComponent>(); }

        const TerrainOverlay& Decal(const DecalComponent& decal) const
        {
            return terrain->GetDecals()[decal.decalSlot];
        }

        int32_t DecalsInUse() const
        {
            int32_t used = 0;
            for (int32_t i = 0; i < terrain->GetDecals().GetCount(); ++i)
                used += terrain->GetDecals()[i].slot >= 0 ? 1 : 0;
            return used;
        }
    };
}

// The decal covers the footprint with the opacity's alpha byte (0.5 gives 127), the footprint's yaw, the material of
// the index and the mapping of the model's set; a set without a mapping shows the whole texture; it leaves with the
// entity.
TEST_F(DecalTest, TheDecalCoversTheFootprintWithItsOpacityYawMaterialAndMapping)
{
    ComponentEntity* entity = Placed(Describe(0.5f), 90);
    DecalComponent& decal = DecalOf(entity);
    EXPECT_EQ(0.5f, decal.opacity);
    ASSERT_TRUE(decal.HasDecal());
    const TerrainOverlay& laid = Decal(decal);
    const int32_t offset = terrain->GetMapOffset();
    EXPECT_EQ(2 + offset, laid.x0);
    EXPECT_EQ(6 + offset, laid.y0);
    EXPECT_EQ(3 + offset, laid.x1);
    EXPECT_EQ(8 + offset, laid.y1);
    EXPECT_EQ(127, laid.alpha);
    EXPECT_EQ(90, laid.yaw);
    EXPECT_EQ(MaterialOf(1), laid.material.Get());
    EXPECT_EQ(0.25f, laid.uMin);
    EXPECT_EQ(0.5f, laid.vMin);
    EXPECT_EQ(0.75f, laid.uMax);
    EXPECT_EQ(1.0f, laid.vMax);
    EXPECT_EQ(2.0f, laid.scale);
    EXPECT_EQ(1, laid.topLayer);
    EXPECT_FALSE(laid.ring);

    // Model set 1 has no mapping: the whole texture.
    model->modelSets.SetCount(2);
    model->modelSets[1].meshes.Add(model->modelSets[0].meshes[0]);
    entity->GetComponent<ModelComponent>()->modelSet = 1;
    decal.SetMaterial(1);
    const TerrainOverlay& whole = Decal(decal);
    EXPECT_EQ(MaterialOf(2), whole.material.Get());
    EXPECT_EQ(0.0f, whole.uMin);
    EXPECT_EQ(0.0f, whole.vMin);
    EXPECT_EQ(1.0f, whole.uMax);
    EXPECT_EQ(1.0f, whole.vMax);
    EXPECT_EQ(1, DecalsInUse());

    manager->DestroyEntity(entity);
    EXPECT_EQ(0, DecalsInUse());
}

// Opacity and material changes lay the decal again only when they change something and a decal exists; event 1
// brings full opacity once, event 5 lays it again over the new heights; an index beyond the list lays nothing.
TEST_F(DecalTest, ChangesLayTheDecalAgainOnlyWhenTheyChangeSomething)
{
    ComponentEntity* entity = Placed(Describe(0.5f));
    DecalComponent& decal = DecalOf(entity);
    const int32_t slot = decal.decalSlot;

    decal.SetOpacity(0.5f);
    EXPECT_EQ(127, Decal(decal).alpha);
    decal.SetOpacity(0.25f);
    EXPECT_EQ(63, Decal(decal).alpha);
    decal.SetMaterial(1);
    EXPECT_EQ(MaterialOf(2), Decal(decal).material.Get());
    entity->BroadcastEvent(DecalComponent::GroundClearedEvent);
    EXPECT_EQ(1.0f, decal.opacity);
    EXPECT_EQ(255, Decal(decal).alpha);
    entity->BroadcastEvent(DecalComponent::HeightsChangedEvent);
    EXPECT_TRUE(decal.HasDecal());
    EXPECT_EQ(slot, decal.decalSlot);
    EXPECT_EQ(1, DecalsInUse());

    decal.SetMaterial(7);
    EXPECT_FALSE(decal.HasDecal());
    EXPECT_EQ(0, DecalsInUse());
    // Without a decal an opacity change and event 1 change nothing.
    decal.SetOpacity(0.5f);
    EXPECT_EQ(1.0f, decal.opacity);
    decal.opacity = 0.25f;
    entity->BroadcastEvent(DecalComponent::GroundClearedEvent);
    EXPECT_EQ(0.25f, decal.opacity);
    // A material change lays a decal again only where one exists: the next entry into the world lays it.
    decal.SetMaterial(0);
    EXPECT_FALSE(decal.HasDecal());
    decal.AddToWorld();
    ASSERT_TRUE(decal.HasDecal());
    EXPECT_EQ(63, Decal(decal).alpha);
}

// A loaded decal is laid again from the saved opacity and material; a block of version 0 holds the opacity alone and
// takes material 0; damaged saves load sound or not at all.
TEST_F(DecalTest, ALoadedDecalIsLaidAgainFromTheSavedValues)
{
    ComponentEntity* entity = Placed(Describe(0.5f));
    DecalOf(entity).SetMaterial(1);
    DecalOf(entity).SetOpacity(0.75f);
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(entity);
    manager->DestroyEntity(entity);
    ASSERT_EQ(0, DecalsInUse());

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    Forget(loaded);
    loaded->AfterLoad();
    ASSERT_TRUE(DecalOf(loaded).HasDecal());
    EXPECT_EQ(191, Decal(DecalOf(loaded)).alpha);
    EXPECT_EQ(MaterialOf(2), Decal(DecalOf(loaded)).material.Get());
    loaded->RemoveFromWorld();
    delete loaded;

    // The decal's block: size 12, version 1, the opacity 0.75 and material 1. Read as version 0 it gives the opacity
    // alone and material 0.
    const uint8_t block[] = {0xAA, 0xAA, 0xAA, 0xAA, 12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x40, 0x3F, 1, 0, 0, 0};
    size_t at = 0;
    while (at + sizeof(block) <= bytes.size() && std::memcmp(bytes.data() + at, block, sizeof(block)) != 0)
        ++at;
    ASSERT_LT(at + sizeof(block), bytes.size() + 1);
    EntityFixture::Bytes older = bytes;
    older[at + 8] = 0;
    ASSERT_TRUE(EntityFixture::LoadEntity(older, loaded));
    EXPECT_EQ(0.75f, DecalOf(loaded).opacity);
    EXPECT_EQ(0, DecalOf(loaded).materialIndex);
    delete loaded;

    EntityFixture::ForEachDamagedEntity(bytes, 8125, 120, [](ComponentEntity* copy, bool sound, int32_t round) {
        const DecalComponent* decal = copy->GetComponent<DecalComponent>();
        if (sound && decal != nullptr)
        {
            EXPECT_TRUE(std::isfinite(decal->opacity)) << round;
        }
        delete copy;
    });
}

// The body keeps its fields in its order; numbers that are not finite are refused.
TEST_F(DecalTest, DecalDescriptionsKeepTheirFieldsAndRefuseNumbersThatAreNotFinite)
{
    DecalDescription* plain = Describe(0.25f);
    plain->autotile = true;
    const Bytes body = DecalBody(*plain);
    DecalDescription read;
    ASSERT_TRUE(DecalLoad(read, body));
    EXPECT_EQ(0.25f, read.initialOpacity);
    ASSERT_EQ(2, read.materials.GetCount());
    EXPECT_EQ(MaterialOf(2), read.materials[1].Get());
    ASSERT_EQ(1, read.mappings.GetCount());
    EXPECT_EQ(0.75f, read.mappings[0].uMax);
    EXPECT_EQ(2.0f, read.mappingScale);
    EXPECT_TRUE(read.autotile);
    EXPECT_TRUE(read.topLayer);

    plain->mappingScale = std::numeric_limits<float>::infinity();
    DecalDescription refused;
    EXPECT_FALSE(DecalLoad(refused, DecalBody(*plain)));
    plain->mappingScale = 1.0f;
    plain->mappings[0].vMin = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(DecalLoad(refused, DecalBody(*plain)));
}

// The ground, storage display and tornado components start with their flag words.
TEST(GroundComponentFlagsTest, TheComponentsStartWithTheirFlagWords)
{
    EXPECT_EQ(0xc3u, DecalComponent().GetFlags());
    EXPECT_EQ(0x03u, TerraformComponent().GetFlags());
    EXPECT_EQ(0xcbu, StorageDisplayComponent().GetFlags());
    EXPECT_EQ(0x84u, TornadoComponent().GetFlags());
}
