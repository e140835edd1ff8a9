/*
 * Builds a small world on disk and in memory, then points the running game at it, so that entity
 * components can be tested against a real scene. SetUp writes the resource files first, next
 * caches the descriptions that name them, and last registers terrain, tile map and scene; TearDown
 * unregisters these in the reverse order. A test passes descriptions to Make for a built entity
 * and then to Manage to put it in the world. FileOf needs the cache pointer that SetUp fetches, so
 * a derived fixture calls this SetUp before it writes files of its own.
 */
#pragma once

// A running game of the tests' own for the components that show an entity in the scene (status icons, outlines,
// composites): a scene, a 16-tile map over a terrain that rises by half a unit per tile along x, the game's options,
// a house mesh (its box 3 high) in a model description of two variants, and a 2 x 3 footprint that takes no tiles.
// Resources the test loads hold a load bit of their own.
#include "game/entity/ManagerFixture.h"
#include "game/world/terrain/TerrainFixture.h"

#include "application/GameOptions.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Scene.h"
#include "object/ExternalFactory.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "video/VertexLayout.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace PresentationFixture
{
    constexpr int32_t MapSize = 16;

    // Counts occupied slots, not slots: a free one has a null geometry. Three slots with the
    // middle one free give 2.
    inline int32_t SceneObjects(const Graphics::Scene& scene)
    {
        int32_t count = 0;
        for (int32_t id = 0; id < scene.GetObjectSlotCount(); ++id)
            count += scene.GetObjectRecord(static_cast<unsigned>(id)).geometry != nullptr ? 1 : 0;
        return count;
    }

    // Compares addresses, slot by slot. The geometry must not be null, because a null would match
    // any free slot.
    inline bool InScene(const Graphics::Scene& scene, const Graphics::Geometry* geometry)
    {
        for (int32_t id = 0; id < scene.GetObjectSlotCount(); ++id)
        {
            if (scene.GetObjectRecord(static_cast<unsigned>(id)).geometry == geometry)
                return true;
        }
        return false;
    }

    struct PresentationTest : ManagerFixture::ManagerTest
    {
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            // The bit is taken and made current before anything is loaded, so that it covers the
            // resources loaded from here on. TearDown needs the number again to release it.
            testBit = cache->AquireLoadBit();
            cache->SetLoadBit(testBit);
            options = std::make_unique<GameOptions>();

            // Materials of the lists the tests draw: type 1 for icons, type 2 for outlines.
            Video::VertexLayout layout;
            layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
            EXPECT_TRUE(ResourceWriter::WriteVertexLayout(FileOf(L"Show\\Layout.vl"), layout));
            // Each pass writes a material and then an instance that refers to it by path. The
            // layout file both materials share is already written above.
            for (int32_t type : {1, 2})
            {
                ResourceWriter::MaterialDescription material;
                material.type = type;
                ResourceWriter::MaterialPassDescription pass;
                pass.vertexLayout = System::Filename(L"Show\\Layout.vl");
                material.passes.Add(pass);
                // Compiled names leave the extension out: the material and its instance need names of their own.
                const std::wstring materialPath = L"Show\\Material" + std::to_wstring(type) + L".mat";
                EXPECT_TRUE(ResourceWriter::WriteMaterial(FileOf(materialPath.c_str()), material));
                ResourceWriter::MaterialInstanceDescription instance;
                instance.material = System::Filename(materialPath.c_str());
                const std::wstring name = L"Show\\Type" + std::to_wstring(type) + L".min";
                EXPECT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(name.c_str()), instance));
            }

            ResourceWriter::GraphicsMeshDescription mesh;
            mesh.name = System::String(L"House");
            Graphics::GraphicsMesh::Node root;
            root.name = System::String(L"Root");
            root.parent = -1;
            mesh.nodes.Add(root);
            Collection::Array<System::Filename> skin;
            // The skin names the type 2 instance, so the house is drawn with the outline material.
            skin.Add(System::Filename(L"Show\\Type2.min:resource"));
            mesh.skins.Add(skin);
            // The top at 3 matters to tests of placement: Make puts the model at z 0.5, so a point
            // above the model is expected at 0.5 + 3 = 3.5.
            mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            EXPECT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Show\\House.msh"), mesh));
            model = new ModelDescription();
            model->modelSets.SetCount(1);
            // Both variants of set 0 use the same mesh file, so switching variant changes the
            // index but not the shape.
            for (int32_t variant = 0; variant < 2; ++variant)
                model->modelSets[0].meshes.Add(
                    Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Show\\House.msh")));
            Cache(model, UniquePath(L"Models", L"Model"));
            footprint = new MapDescription();
            footprint->noOccupancy = true;
            footprint->showOnMinimap = false;
            Cache(footprint, UniquePath(L"Maps", L"Map"));

            TerrainFixture::TerrainBlock ground = TerrainFixture::TerrainBlock::Flat(MapSize);
            for (int32_t b = 0; b < ground.gridSize; ++b)
            {
                // Height depends on a alone. 64 stored steps are half a unit, so column 4 holds
                // 256, which is 2 units. The slope lets a test tell a ground height that was
                // really looked up from a plain zero.
                for (int32_t a = 0; a < ground.gridSize; ++a)
                    ground.Height(a, b) = static_cast<int16_t>(a * 64);
            }
            terrain = std::make_unique<Terrain>();
            EXPECT_TRUE(TerrainFixture::Read(*terrain, ground.Write()));
            // RunningGame gets plain pointers here and below; the fixture keeps ownership and must
            // clear them before the objects go.
            RunningGame::SetTerrain(terrain.get());
            tiles = std::make_unique<TileMap>();
            tiles->Init(MapSize);
            RunningGame::SetTileMap(tiles.get());
            RunningGame::SetScene(&scene);
        }

        void TearDown() override
        {
            // The base goes first, while scene, tile map, terrain and options still exist for
            // whatever it takes down. After that each pointer is cleared before its object is
            // destroyed.
            ManagerTest::TearDown();
            RunningGame::SetScene(nullptr);
            RunningGame::SetTileMap(nullptr);
            tiles.reset();
            RunningGame::SetTerrain(nullptr);
            terrain.reset();
            options.reset();
            // The bit stops being the current one before it is given back.
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
        }

        // Turns a resource path into the place of its compiled file, where the writers must put
        // their output for a load by the same path to find it.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // Only types 1 and 2 have files from SetUp. The ExternalPtr is a temporary that ends with
        // the return, so the caller receives a plain pointer that holds nothing.
        const Graphics::MaterialInstance* MaterialOf(int32_t type) const
        {
            const std::wstring name = L"Show\\Type" + std::to_wstring(type) + L".min";
            return Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(name.c_str())).Get();
        }

        // An entity of the descriptions, built (initialised); its model, when it has one, at (3, 4, 0.5) and its
        // footprint, when it has one, at tiles (2, 6) to (3, 8); not in the world.
        ComponentEntity* Make(std::initializer_list<Description*> descriptions)
        {
            ComponentEntity* entity = Build(Kind(L"Shown", descriptions));
            if (ModelComponent* shown = entity->GetComponent<ModelComponent>())
            {
                shown->SetTransform(Math::Vector3(3.0f, 4.0f, 0.5f), 0.0f);
                shown->meshInstance.Update(System::Time());
            }
            // Corner tile first, then size: x runs from 2 to 2 + 2 - 1 = 3 and y from 6 to 6 + 3 -
            // 1 = 8.
            if (MapComponent* map = entity->GetComponent<MapComponent>())
                map->SetRect(2, 6, 2, 3, 0);
            return entity;
        }

        // Forget comes before AddEntity so that the entity passes from the fixture's keeping to
        // the manager's. It returns its argument, which allows Manage(Make(...)) in one
        // expression.
        ComponentEntity* Manage(ComponentEntity* entity)
        {
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t testBit = 0;
        std::unique_ptr<GameOptions> options;
        // This and footprint are created in SetUp and handed to Cache there; the plain pointers
        // are for tests to pass to Make.
        ModelDescription* model = nullptr;
        MapDescription* footprint = nullptr;
        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TileMap> tiles;
        Graphics::Scene scene;
    };
}
