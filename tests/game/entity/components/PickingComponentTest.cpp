#include "game/entity/ManagerFixture.h"
#include "engine/picking/PickingFixture.h"
#include "Mutations.h"

#include "application/GameLoop.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/RunningGame.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "picking/Scene.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/PickingMeshWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    using PickingFixture::Corners;

    // A square facing up at the height, side 2 around the origin: a ray straight down through its middle hits it.
    ResourceWriter::PickingMeshDescription PickSquare(float height)
    {
        return PickingFixture::Mesh({PickingFixture::Node(
            L"square", -1,
            {Math::Vector3(-1.0f, -1.0f, height), Math::Vector3(1.0f, -1.0f, height),
             Math::Vector3(-1.0f, 1.0f, height), Math::Vector3(1.0f, 1.0f, height)},
            {Corners(0, 1, 2), Corners(1, 3, 2)})});
    }

    std::vector<uint8_t> SavePicking(PickingDescription& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(description.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool LoadPicking(PickingDescription& description, const std::vector<uint8_t>& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    }

    // Entities of a model and a picking description in a running game of the test's own: a game loop that is only
    // constructed, its picking scene the test's, the model's scene the test's. The model's set 0 shows the meshes
    // Hut and Barn, set 1 Barn alone; the picking description has set 0 with the squares Low (height 1) and High
    // (height 3) and set 1 with no mesh for its one variant.
    struct PickingTest : ManagerTest
    {
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            game->pickingScene = &pickingScene;
            GameLoop::_singleton = game.get();
            RunningGame::SetScene(&scene);

            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Picking\\Paint.mi"), {}));
            ASSERT_TRUE(ResourceWriter::WritePickingMesh(FileOf(L"Picking\\Low.pm"), PickSquare(1.0f)));
            ASSERT_TRUE(ResourceWriter::WritePickingMesh(FileOf(L"Picking\\High.pm"), PickSquare(3.0f)));
            low = Object::ExternalPtr<Picking::PickingMesh>(System::Filename(L"Picking\\Low.pm"));
            high = Object::ExternalPtr<Picking::PickingMesh>(System::Filename(L"Picking\\High.pm"));
            paint = Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(L"Picking\\Paint.mi"));
            ASSERT_TRUE(low.IsValid());
            ASSERT_TRUE(high.IsValid());
            ASSERT_TRUE(paint.IsValid());

            model = new ModelDescription();
            model->modelSets.SetCount(2);
            model->modelSets[0].meshes.SetCount(2);
            model->modelSets[1].meshes.SetCount(1);
            Cache(model, UniquePath(L"Models", L"Model"));
            picking = new PickingDescription();
            picking->pickingMeshes.SetCount(2);
            picking->pickingMeshes[0].Add(low);
            picking->pickingMeshes[0].Add(high);
            picking->pickingMeshes[1].SetCount(1);
            Cache(picking, UniquePath(L"Picking", L"Picking"));
        }

        void TearDown() override
        {
            ManagerTest::TearDown();
            game->pickingScene = nullptr;
            game.reset();
            RunningGame::SetScene(nullptr);
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // An entity of the model (its default variant given) and the picking description, standing at x, y.
        ComponentEntity* Pickable(float x, float y, int32_t variant = 0)
        {
            model->defaultMeshVariant = variant;
            ComponentEntity* entity = Build(Kind(L"Hut", {model, picking}));
            entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(x, y, 0.0f), 30.0f);
            return entity;
        }

        ComponentEntity* Manage(ComponentEntity* entity)
        {
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        static PickingComponent& PickingOf(ComponentEntity* entity) { return *entity->GetComponent<PickingComponent>(); }

        // What a ray straight down at x, y hits in the scene: the user pointer and the hit's height; null when none.
        static void* PickAt(const Picking::Scene& in, float x, float y, float* height = nullptr)
        {
            Math::Vector3 hit;
            Math::Vector3 normal;
            const int handle = in.Intersect(Math::Vector3(x, y, 10.0f), Math::Vector3(0.0f, 0.0f, -1.0f),
                                            Math::Scalar(20.0f), hit, normal);
            if (handle < 0)
                return nullptr;
            if (height != nullptr)
                *height = hit.AsFloat3()[2];
            return in.GetUserData(static_cast<unsigned>(handle));
        }

        static int32_t EntryCount(const Picking::Scene& in)
        {
            int32_t count = 0;
            for (int32_t h = 0; h < in.GetGrid().GetCount(); ++h)
                count += in.GetGrid().IsLive(static_cast<unsigned>(h)) ? 1 : 0;
            return count;
        }

        Object::ExternalFactory* cache = nullptr;
        std::unique_ptr<GameLoop> game;
        Picking::Scene pickingScene;
        Graphics::Scene scene;
        Object::ExternalPtr<Picking::PickingMesh> low;
        Object::ExternalPtr<Picking::PickingMesh> high;
        Object::ExternalPtr<Graphics::MaterialInstance> paint;
        ModelDescription* model = nullptr;
        PickingDescription* picking = nullptr;
    };
}

TEST_F(PickingTest, TheDescriptionKeepsPickingMeshesOnlyAndRefusesCountsItsBytesCannotHold)
{
    picking->pickMaterial = paint;
    picking->pickOption = true;
    EXPECT_EQ(PickingComponent::TypeId(), picking->GetComponentType());
    const std::vector<uint8_t> bytes = SavePicking(*picking);
    PickingDescription read;
    ASSERT_TRUE(LoadPicking(read, bytes));
    ASSERT_EQ(2, read.pickingMeshes.GetCount());
    ASSERT_EQ(2, read.pickingMeshes[0].GetCount());
    EXPECT_EQ(low, read.pickingMeshes[0][0]);
    EXPECT_EQ(high, read.pickingMeshes[0][1]);
    ASSERT_EQ(1, read.pickingMeshes[1].GetCount());
    EXPECT_TRUE(read.pickingMeshes[1][0].IsNull());
    EXPECT_EQ(paint, read.pickMaterial);
    EXPECT_TRUE(read.pickOption);
    EXPECT_EQ(bytes, SavePicking(read));
    EXPECT_EQ(high, read.GetMesh(0, 1));
    for (const auto& [set, variant] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, -1}})
        EXPECT_TRUE(read.GetMesh(set, variant).IsNull()) << set << " " << variant;

    // A mesh reference that names a material instance reads as none; the rest of the body reads on.
    std::vector<uint8_t> renamed = bytes;
    const std::wstring from = L"High.pm";
    const std::wstring to = L"Paint.m";
    ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Picking\\Paint.m"), {}));
    auto at = std::search(renamed.begin(), renamed.end(), reinterpret_cast<const uint8_t*>(from.data()),
                          reinterpret_cast<const uint8_t*>(from.data() + from.size()));
    ASSERT_NE(renamed.end(), at);
    std::memcpy(&*at, to.data(), to.size() * sizeof(wchar_t));
    PickingDescription mixed;
    ASSERT_TRUE(LoadPicking(mixed, renamed));
    ASSERT_EQ(2, mixed.pickingMeshes[0].GetCount());
    EXPECT_EQ(low, mixed.pickingMeshes[0][0]);
    EXPECT_TRUE(mixed.pickingMeshes[0][1].IsNull());
    EXPECT_EQ(paint, mixed.pickMaterial);

    // Set and variant counts the bytes left cannot hold, cuts and damage: refused, or sound when read.
    constexpr size_t CountsAt = 12;  // after the block's head, size and version
    for (const auto& [offset, count] : {std::pair{CountsAt, 0x7FFFFFF0}, std::pair{CountsAt, 200},
                                       std::pair{CountsAt + 4, 0x7FFFFFF0}, std::pair{CountsAt + 4, 1000},
                                       std::pair{CountsAt, -1}})
    {
        std::vector<uint8_t> forged = bytes;
        std::memcpy(forged.data() + offset, &count, 4);
        PickingDescription refused;
        EXPECT_FALSE(LoadPicking(refused, forged)) << offset << " " << count;
    }
    Mutations::ForEachTruncation(bytes, [](const std::vector<uint8_t>& cut, size_t length) {
        PickingDescription damaged;
        EXPECT_FALSE(LoadPicking(damaged, cut)) << length;
    });
    Mutations::Damage damage(7801);
    for (int32_t round = 0; round < 200; ++round)
    {
        PickingDescription damaged;
        if (!LoadPicking(damaged, damage.Copy(bytes, round)))
            continue;
        for (int32_t set = 0; set < damaged.pickingMeshes.GetCount(); ++set)
        {
            for (int32_t variant = 0; variant < damaged.pickingMeshes[set].GetCount(); ++variant)
            {
                // A damaged path may still name a compiled picking mesh; nothing else is kept.
                const Picking::PickingMesh* mesh = damaged.pickingMeshes[set][variant].Get();
                EXPECT_TRUE(mesh == nullptr || mesh->IsDerivedFrom(Picking::PickingMesh::TypeId())) << round;
            }
        }
    }
}

TEST_F(PickingTest, AddingRegistersTheModelsVariantOnceWithACopyOfItsTransformAndTheEntity)
{
    ComponentEntity* entity = Pickable(5.0f, 7.0f, 1);
    PickingComponent& component = PickingOf(entity);
    EXPECT_EQ(0xc3u, component.GetFlags());
    EXPECT_EQ(entity, component.userData);
    EXPECT_FALSE(component.IsRegistered());

    Manage(entity);
    ASSERT_TRUE(component.IsRegistered());
    const unsigned handle = static_cast<unsigned>(component.pickingHandle);
    const ModelComponent& shown = *entity->GetComponent<ModelComponent>();
    EXPECT_EQ(high, pickingScene.GetMesh(static_cast<int>(handle)));
    EXPECT_EQ(shown.transform, pickingScene.GetTransform(static_cast<int>(handle), 0));
    EXPECT_EQ(entity, pickingScene.GetUserData(handle));
    EXPECT_EQ(0, pickingScene.GetUserValue(handle));
    float height = 0.0f;
    EXPECT_EQ(entity, PickAt(pickingScene, 5.0f, 7.0f, &height));
    EXPECT_FLOAT_EQ(3.0f, height);
    component.AddMesh();
    EXPECT_EQ(1, EntryCount(pickingScene));

    // Moving the model moves nothing until the mesh is moved too.
    entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(-20.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(entity, PickAt(pickingScene, 5.0f, 7.0f));
    component.SetTransform(entity->GetComponent<ModelComponent>()->transform);
    EXPECT_EQ(nullptr, PickAt(pickingScene, 5.0f, 7.0f));
    EXPECT_EQ(entity, PickAt(pickingScene, -20.0f, 0.0f));

    // The user pointer follows SetUserData, registered or not.
    ComponentEntity* composite = Build(Kind(L"Bridge", {}));
    component.SetUserData(composite);
    EXPECT_EQ(composite, component.userData);
    EXPECT_EQ(composite, PickAt(pickingScene, -20.0f, 0.0f));

    manager->DestroyEntity(entity);
    EXPECT_FALSE(component.IsRegistered());
    EXPECT_EQ(0, EntryCount(pickingScene));
    component.SetTransform(Math::Transform());
    component.SetUserData(entity);
    EXPECT_EQ(entity, component.userData);
    EXPECT_EQ(0, EntryCount(pickingScene));
    component.RemoveMesh();
    manager->Update(step);
}

TEST_F(PickingTest, OnlyAShownVariantWithAPickingMeshRegisters)
{
    // Without a mesh shown: nothing, until the model gets a variant and the mesh is added.
    ComponentEntity* hidden = Manage(Pickable(0.0f, 0.0f, -1));
    PickingComponent& late = PickingOf(hidden);
    EXPECT_FALSE(late.IsRegistered());
    ModelComponent& lateModel = *hidden->GetComponent<ModelComponent>();
    lateModel.SetMeshVariant(0, false);
    EXPECT_FALSE(late.IsRegistered());
    late.AddMesh();
    ASSERT_TRUE(late.IsRegistered());
    EXPECT_EQ(low, pickingScene.GetMesh(late.pickingHandle));
    // A change of variant: out and in again gives the new variant's mesh.
    lateModel.SetMeshVariant(1, false);
    EXPECT_EQ(low, pickingScene.GetMesh(late.pickingHandle));
    late.RemoveMesh();
    late.AddMesh();
    EXPECT_EQ(high, pickingScene.GetMesh(late.pickingHandle));

    // Sets and variants the picking description does not cover, and an absent mesh, register nothing.
    struct Case
    {
        int32_t set;
        int32_t variant;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{0, 2}})
    {
        ComponentEntity* entity = Manage(Pickable(9.0f, 9.0f, -1));
        ModelComponent& shown = *entity->GetComponent<ModelComponent>();
        shown.modelSet = static_cast<int16_t>(c.set);
        shown.meshVariant = static_cast<int16_t>(c.variant);
        PickingOf(entity).AddMesh();
        EXPECT_FALSE(PickingOf(entity).IsRegistered()) << c.set << " " << c.variant;
        shown.meshVariant = -1;
    }
    EXPECT_EQ(1, EntryCount(pickingScene));

    // Without a running game there is no scene to register in.
    GameLoop::_singleton = nullptr;
    ComponentEntity* outside = Manage(Pickable(0.0f, 0.0f));
    EXPECT_FALSE(PickingOf(outside).IsRegistered());
    GameLoop::_singleton = game.get();
}

// A restored game registers its picking meshes again: every saved entity is picked where it stood, a piece pointed
// at its composite reports the composite, and an entity out of the scene stays out.
TEST_F(PickingTest, ARestoredGameIsPickedWhereItWasSaved)
{
    ComponentEntity* first = Manage(Pickable(4.0f, 4.0f, 0));
    ComponentEntity* second = Manage(Pickable(-6.0f, 2.0f, 1));
    ComponentEntity* piece = Manage(Pickable(12.0f, -3.0f, 0));
    ComponentEntity* bare = Manage(Pickable(30.0f, 30.0f, -1));
    ComponentEntity* composite = Manage(Build(Kind(L"Bridge", {})));
    PickingOf(piece).SetUserData(composite);
    ASSERT_EQ(3, EntryCount(pickingScene));

    const Bytes bytes =
        EntityFixture::Save([this](IO::Serializer& serializer) { manager->Persist(serializer.GetStream()); });
    Picking::Scene restoredScene;
    Graphics::Scene restoredDrawing;
    game->pickingScene = &restoredScene;
    RunningGame::SetScene(&restoredDrawing);
    EntityManager loaded;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&loaded](IO::Serializer& serializer) {
        loaded.Persist(serializer.GetStream());
        loaded.AfterLoad(serializer.GetStream());
    }));
    ASSERT_EQ(5, loaded.GetEntityCount());
    EXPECT_EQ(3, EntryCount(restoredScene));
    struct Case
    {
        float x;
        float y;
        int32_t entity;  // the entity the pick reports, by list position
        float height;
    };
    for (const Case& c : {Case{4.0f, 4.0f, 0, 1.0f}, Case{-6.0f, 2.0f, 1, 3.0f}, Case{12.0f, -3.0f, 4, 1.0f}})
    {
        float height = 0.0f;
        EXPECT_EQ(loaded.GetEntity(c.entity), PickAt(restoredScene, c.x, c.y, &height)) << c.x;
        EXPECT_FLOAT_EQ(c.height, height);
    }
    EXPECT_EQ(nullptr, PickAt(restoredScene, 30.0f, 30.0f));
    EXPECT_EQ(loaded.GetEntity(0), PickingOf(loaded.GetEntity(0)).userData);
    EXPECT_EQ(loaded.GetEntity(4), PickingOf(loaded.GetEntity(2)).userData);
    EXPECT_FALSE(PickingOf(loaded.GetEntity(3)).IsRegistered());
    loaded.Clear();
    EXPECT_EQ(0, EntryCount(restoredScene));

    game->pickingScene = &pickingScene;
    RunningGame::SetScene(&scene);
    for (ComponentEntity* entity : {first, second, piece, bare})
        manager->DestroyEntity(entity);
}

// The saved user pointer must name an entity; damaged saves are refused or read sound.
TEST_F(PickingTest, ASavedUserPointerThatIsNotAnEntityFailsTheRead)
{
    ComponentEntity* entity = Pickable(1.0f, 1.0f);
    const Bytes plain = SaveEntity(entity);
    // The model component's reference (index, id, type) in the user pointer's place: the last reference to the
    // entity, after the picking component's own record.
    auto referenceTo = [&plain](uint32_t type, bool last) {
        size_t found = plain.size();
        for (size_t at = 0; at + 13 <= plain.size(); ++at)
        {
            uint32_t stored = 0;
            std::memcpy(&stored, plain.data() + at + 9, 4);
            if (plain[at] == 1 && stored == type && (last || found == plain.size()))
                found = at;
        }
        return found;
    };
    const size_t userAt = referenceTo(ComponentEntity::TypeId(), true);
    const size_t modelAt = referenceTo(ModelComponent::TypeId(), false);
    ASSERT_LT(userAt, plain.size());
    ASSERT_LT(modelAt, userAt);
    Bytes forged = plain;
    std::memcpy(forged.data() + userAt + 1, plain.data() + modelAt + 1, 12);

    ComponentEntity* read = nullptr;
    EXPECT_TRUE(LoadEntity(plain, read));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(read, PickingOf(read).userData);
    EXPECT_FALSE(PickingOf(read).IsRegistered());
    delete read;
    read = nullptr;
    EXPECT_FALSE(LoadEntity(forged, read));
    delete read;

    Mutations::Damage damage(7802);
    for (int32_t round = 0; round < 300; ++round)
    {
        ComponentEntity* damaged = nullptr;
        const bool loads = LoadEntity(damage.Copy(plain, round), damaged);
        if (damaged == nullptr)
            continue;
        const PickingComponent* component = damaged->GetComponent<PickingComponent>();
        if (loads && component != nullptr && component->userData != nullptr)
        {
            EXPECT_TRUE(component->userData->IsDerivedFrom(ComponentEntity::TypeId())) << round;
        }
        if (ModelComponent* shown = damaged->GetComponent<ModelComponent>())
            shown->RemoveFromWorld();
        delete damaged;
    }
    EXPECT_EQ(0, EntryCount(pickingScene));
}
