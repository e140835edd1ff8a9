/*
 * Checks the stored form of a menu scene from two sides: hand-written bytes go into
 * MenuScene::Serialize, and a GameLoop writes a scene from a small town that is then loaded back.
 * SceneBody lays out a body field by field for a chosen version, and the read and write helpers
 * carry bytes through memory streams. The fixture first writes its resource files to disk, then
 * loads them under a load bit of its own, and the tests compare against those loaded pointers. The
 * town tests place entities through the manager, lend terrain, camera, sky and environment to a
 * short-lived GameLoop, and inspect the file it wrote.
 */
#include "game/entity/ManagerFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "Mutations.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/MenuScene.h"
#include "citizen/CitizenComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"
#include "world/terrain/Terrain.h"

#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    using SceneBytes = std::vector<uint8_t>;

    // Passed to the flat terrain block as its size. A terrain read from that block reports an
    // extent of twice this, 64, which is what the tests compare with.
    constexpr int32_t MenuTestMapSize = 32;

    // Stores a resource reference as a presence flag followed by the path text. An empty path
    // writes the flag alone, so a reader must not expect a string after false.
    void MenuTestReference(IO::Serializer& serializer, const std::wstring& path)
    {
        bool present = !path.empty();
        serializer.Serialize(present);
        if (present)
        {
            System::String text(path.c_str());
            serializer.Serialize(text);
        }
    }

    // A scene body as stored, written field by field; counts, when set, are stored in place of the vectors' sizes.
    struct SceneBody
    {
        // Decides which optional parts Write stores: the overlay block from version 1, and the
        // weather, particles and systems from version 2.
        int32_t version = MenuScene::BodyVersion;
        std::wstring name = L"Harbour";
        TerrainFixture::TerrainBlock terrain = TerrainFixture::TerrainBlock::Flat(MenuTestMapSize);
        int32_t overlayRoads = 1;  // empty road meshes in the overlay block
        // Thirteen floats stored in one run. The reading test finds the target's Y in the ninth
        // (2) and yaw, pitch and distance in the last three (30, -35, 40), so a new value must
        // keep its place.
        float camera[13] = {0, 0, 0, 1, 4, 5, 6, 1, 2, 3, 30, -35, 40};
        std::vector<MenuSceneModel> models;
        // Left unset, the true size of models is stored. A set value replaces only the stored
        // number; the records that follow stay the same, which is how a count that disagrees with
        // its data is made.
        std::optional<int32_t> modelCount;
        std::vector<std::wstring> meshes;
        std::wstring sky;
        float season[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        // The second and third are read back as the sun and fog colours. The three values differ,
        // so a swap of those two shows.
        uint32_t colors[3] = {0xff102030, 0xff405060, 0xff708090};
        // Read back in this order, with the second value as the fog end (150) and the fifth as the
        // sun pitch (30).
        float lighting[5] = {50, 150, 0.5f, 200, 30};
        std::wstring weather;
        float intensity = 0.5f;
        std::vector<MenuSceneParticle> particles;
        std::optional<int32_t> particleCount;
        std::vector<std::wstring> systems;

        // Builds the bytes in the order the scene reads them. Several serializers share one
        // stream, each with its own version number, so the terrain, overlay and camera blocks
        // continue where the previous one stopped. Fields that the chosen version does not have
        // are skipped, even when the body has values for them.
        SceneBytes Write() const
        {
            IO::MemoryStream stream;
            // Room for 1,048,576 bytes. The return at the end cuts the result to the position
            // reached, so the unused rest does not count as scene data.
            stream.Create(1 << 20);
            {
                IO::Serializer serializer(stream, version);
                System::String text(name.c_str());
                serializer.Serialize(text);
                terrain.WriteOn(stream);
                if (version >= 1)
                {
                    // The overlay block carries the terrain's own version rather than the scene's,
                    // so a scene of version 1 and one of version 2 store identical overlays.
                    IO::Serializer overlays(stream, Terrain::OverlayBlockVersion);
                    int32_t decals = 0;
                    // Decals come first and are none here; the road count follows directly, then
                    // one record per road.
                    overlays.Serialize(decals);
                    int32_t roads = overlayRoads;
                    overlays.Serialize(roads);
                    for (int32_t r = 0; r < roads; ++r)
                        TerrainFixture::OverlayRecord().Write(overlays, Terrain::OverlayBlockVersion);
                }
                {
                    IO::Serializer cameraBlock(stream, 0);
                    // Serialize takes a non-const pointer because the same call can also read into
                    // it. The cast is needed as Write is const; when writing, the array is only a
                    // source.
                    cameraBlock.Serialize(13, const_cast<float*>(camera));
                }
                // With two models and modelCount set to -1, for example, -1 is stored and two
                // complete records still follow.
                int32_t count = modelCount.value_or(static_cast<int32_t>(models.size()));
                serializer.Serialize(count);
                // Iterates over copies, since Serialize wants references it could write to and the
                // members are const here.
                for (MenuSceneModel model : models)
                {
                    // The floats are gathered in stored order: position, scale, heading. The mesh
                    // index and skin follow them, not part of the run of seven.
                    float floats[7] = {model.x,      model.y,      model.z,      model.scaleX,
                                       model.scaleY, model.scaleZ, model.heading};
                    serializer.Serialize(7, floats);
                    serializer.Serialize(model.meshIndex);
                    serializer.Serialize(model.skin);
                }
                int32_t meshCount = static_cast<int32_t>(meshes.size());
                serializer.Serialize(meshCount);
                for (const std::wstring& mesh : meshes)
                    MenuTestReference(serializer, mesh);
                // The sky comes straight after the mesh list as a reference of its own; it is no
                // index into that list, so it may name a mesh the list lacks.
                MenuTestReference(serializer, sky);
                serializer.Serialize(4, const_cast<float*>(season));
                serializer.Serialize(3, const_cast<uint32_t*>(colors));
                serializer.Serialize(5, const_cast<float*>(lighting));
                // For versions 0 and 1 the body ends with the lighting values. What follows must
                // stay in this order: weather, its intensity, particle records, then the systems
                // those records index.
                if (version >= 2)
                {
                    MenuTestReference(serializer, weather);
                    float stored = intensity;
                    serializer.Serialize(stored);
                    // Works like the model count: a particleCount of 1000 with a single particle
                    // stores 1000 and then one record.
                    int32_t particlesStored = particleCount.value_or(static_cast<int32_t>(particles.size()));
                    serializer.Serialize(particlesStored);
                    for (MenuSceneParticle particle : particles)
                    {
                        float floats[4] = {particle.x, particle.y, particle.z, particle.heading};
                        serializer.Serialize(4, floats);
                        serializer.Serialize(particle.systemIndex);
                    }
                    int32_t systemCount = static_cast<int32_t>(systems.size());
                    serializer.Serialize(systemCount);
                    for (const std::wstring& system : systems)
                        MenuTestReference(serializer, system);
                }
            }
            // Copies just the part up to the current position, so the size of the result is the
            // exact length of the body. The truncation test relies on that.
            return SceneBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }
    };

    // Gives the bytes to the scene through a stream of exactly their size, so a count that claims
    // more than is there runs into the end of the stream. Returns whether the scene accepted them.
    bool MenuTestRead(MenuScene& scene, const SceneBytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return scene.Serialize(stream);
    }

    // Calls the same Serialize as the reading helper; the stream made with Create turns it into a
    // write. The check inside is an EXPECT because ASSERT can only be used in functions returning
    // void.
    SceneBytes MenuTestWrite(MenuScene& scene)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        EXPECT_TRUE(scene.Serialize(stream));
        return SceneBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Position, scale and heading components all differ in their defaults here, so two fields read
    // in the wrong order would show up in SameModel as long as x differs from them too.
    MenuSceneModel MenuTestModel(float x, int16_t mesh, int16_t skin)
    {
        MenuSceneModel model;
        model.x = x;
        model.y = -2.0f;
        model.z = 1.5f;
        model.scaleX = 2.0f;
        model.scaleY = 3.0f;
        model.scaleZ = 4.0f;
        model.heading = 90.0f;
        model.meshIndex = mesh;
        model.skin = skin;
        return model;
    }

    // Only x and the system index vary between callers. The index refers to the systems list of
    // the body that holds the particle.
    MenuSceneParticle MenuTestParticle(float x, int32_t system)
    {
        MenuSceneParticle particle;
        particle.x = x;
        particle.y = 1.0f;
        particle.z = 2.0f;
        particle.heading = 45.0f;
        particle.systemIndex = system;
        return particle;
    }

    // Compares the seven floats from x to heading as raw bytes, which needs them to lie next to
    // each other in the struct, in any order but without other fields between. The comparison is
    // exact to the bit: 0.0 and -0.0 count as different.
    bool SameModel(const MenuSceneModel& a, const MenuSceneModel& b)
    {
        return std::memcmp(&a.x, &b.x, 7 * sizeof(float)) == 0 && a.meshIndex == b.meshIndex && a.skin == b.skin;
    }

    // A scratch data folder with two materials, two meshes (Hut: skins [Wood, Straw] and [Straw, Wood]; Barn the
    // same), a particle system and an entity manager; a game loop borrows the test's terrain, camera, sky and
    // manager to write a scene.
    struct MenuSceneTest : ManagerTest
    {
        // The order matters: the base fixture first, then the load bit, then the files, and the
        // loads last, since a load needs its file and the files that one refers to. An ASSERT that
        // fails ends the setup at once.
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            // What the test loads holds a bit of its own, so the game loops that come and go leave it cached.
            testBit = cache->AquireLoadBit();
            // Set before the first load below, so the resources loaded there are held under this
            // bit.
            cache->SetLoadBit(testBit);
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models\\Wood.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models\\Straw.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models\\Hut.msh"), Mesh(L"Hut")));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models\\Barn.msh"), Mesh(L"Barn")));
            // One description serves both particle systems. Smoke and Steam differ only in their
            // path, so the tests tell them apart by pointer and not by content.
            ResourceWriter::ParticleSystemDescription smoke;
            smoke.material = System::Filename(L"Models\\Wood.min:resource");
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Effects\\Smoke.psy"), smoke));
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Effects\\Steam.psy"), smoke));
            ASSERT_TRUE(Weather().Save(FileOf(L"Environment\\Rain.wth")));
            // These pointers are the reference values of the tests: a scene that names the same
            // path is expected to end up with the very same object.
            hut = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Hut.msh"));
            barn = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Barn.msh"));
            smokeSystem = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Effects\\Smoke.psy"));
            steamSystem = Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Effects\\Steam.psy"));
            wood = Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(L"Models\\Wood.min"));
            straw = Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(L"Models\\Straw.min"));
            ASSERT_TRUE(hut.IsValid() && barn.IsValid() && smokeSystem.IsValid() && steamSystem.IsValid());
            ASSERT_TRUE(wood.IsValid() && straw.IsValid());
            rain = Object::ExternalPtr<Weather>(System::Filename(L"Environment\\Rain.wth"));
            ASSERT_TRUE(rain.IsValid());
            // The running game gets the addresses of two fixture members, so TearDown has to clear
            // them before the fixture is destroyed.
            RunningGame::SetScene(&scene);
            RunningGame::SetRandom(&random);
        }

        // The base teardown runs first, while the scene and random source are still registered.
        // The load bit is then switched back to 0 before the test's bit is released, so a released
        // bit is not left as the current one.
        void TearDown() override
        {
            ManagerTest::TearDown();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
            RunningGame::SetScene(nullptr);
            RunningGame::SetRandom(nullptr);
        }

        // Turns a path relative to the data folder into the place of its compiled file. Writing
        // there lets the later loads find the resource by its short relative name.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // Describes a mesh with one node, two skins and a box as bounds, without any geometry.
        // That is enough here, as the tests look at which mesh and materials an instance holds.
        static ResourceWriter::GraphicsMeshDescription Mesh(const wchar_t* name)
        {
            ResourceWriter::GraphicsMeshDescription mesh;
            mesh.name = System::String(name);
            Graphics::GraphicsMesh::Node root;
            root.name = System::String(L"Root");
            root.parent = -1;
            mesh.nodes.Add(root);
            // The first pass adds skin 0 as [Wood, Straw], the second adds skin 1 as [Straw,
            // Wood]. Material slot 0 therefore tells which skin was applied.
            for (bool woodFirst : {true, false})
            {
                Collection::Array<System::Filename> skin;
                skin.Add(System::Filename(woodFirst ? L"Models\\Wood.min:resource" : L"Models\\Straw.min:resource"));
                skin.Add(System::Filename(woodFirst ? L"Models\\Straw.min:resource" : L"Models\\Wood.min:resource"));
                mesh.skins.Add(skin);
            }
            mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            return mesh;
        }

        // The caller owns the terrain. A failed read is reported but the terrain is still
        // returned, because ASSERT cannot be used in a function with a return value.
        std::unique_ptr<Terrain> FlatTerrain()
        {
            std::unique_ptr<Terrain> terrain(new Terrain());
            EXPECT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(MenuTestMapSize).Write()));
            return terrain;
        }

        // A kind whose model shows Hut (variant 0) or Barn (variant 1) of set 0, or nothing (variant -1); with
        // citizen set, the kind is also a citizen.
        ComponentDescription* Kind(int32_t variant, bool citizen = false)
        {
            // Each call makes a new model description, so two kinds built with the same variant
            // share the mesh but not the description.
            ModelDescription* description = new ModelDescription();
            description->modelSets.SetCount(1);
            description->modelSets[0].meshes.Add(hut);
            description->modelSets[0].meshes.Add(barn);
            description->defaultMeshVariant = variant;
            Cache(description, UniquePath(L"Models", L"Model"));
            if (citizen)
                return ManagerTest::Kind(L"Citizen", {description, Describe("Person", CitizenComponent::TypeId())});
            return ManagerTest::Kind(L"House", {description});
        }

        // An entity of the kind placed at x, handed to the manager and added to the world.
        ComponentEntity* Place(ComponentDescription* kind, float x, float yaw)
        {
            // The transform is set before the entity joins the manager, so it already stands in
            // its place when added. Height 1.0 and depth 0.5 are constant; tests that check y and
            // z of written records expect these numbers.
            ComponentEntity* entity = Build(kind);
            Forget(entity);
            entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(x, 1.0f, 0.5f), yaw);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        // The game loop's WriteMenuScene over the test's terrain, camera, sky and manager; the loop gives them back.
        bool WriteFromGame(Terrain& terrain, GameCamera& camera, Graphics::MeshInstance& sky,
                           const System::Filename& file, Environment* environment = nullptr)
        {
            // Declared outside the inner block so the result outlives the loop, which is destroyed
            // at the closing brace.
            bool written = false;
            {
                GameLoop loop(nullptr, -1, System::String(), 0, 0, false, nullptr, nullptr);
                loop.terrain = &terrain;
                loop.camera = &camera;
                loop.sky = &sky;
                loop.entityManager = manager;
                loop.environment = environment;
                written = loop.WriteMenuScene(file);
                // The borrowed pointers are cleared before the loop's destructor runs, so it finds
                // none of them. The camera and sky are locals of the tests, and the terrain
                // belongs to a unique_ptr there.
                loop.terrain = nullptr;
                loop.camera = nullptr;
                loop.sky = nullptr;
                loop.entityManager = nullptr;
                loop.environment = nullptr;
            }
            // Has to come after the block: a loop's life can change the current load bit, and what
            // the test loads next should again be held under its own.
            cache->SetLoadBit(testBit);
            return written;
        }

        // Loads the file as a general resource and hands it over as a scene owned by the caller.
        // If the object is of another type, the cast gives null, the object is deleted here and
        // the result is empty.
        std::unique_ptr<MenuScene> LoadScene(const System::Filename& file)
        {
            Object::External* loaded = Object::External::Load(file);
            MenuScene* scene = Object::ExternalPtr<MenuScene>::Cast(loaded);
            if (scene == nullptr)
                delete loaded;
            return std::unique_ptr<MenuScene>(scene);
        }

        Object::ExternalFactory* cache = nullptr;
        // Holds a real bit only between SetUp and TearDown; -1 before that.
        int32_t testBit = -1;
        Object::ExternalPtr<Graphics::GraphicsMesh> hut;
        Object::ExternalPtr<Graphics::GraphicsMesh> barn;
        Object::ExternalPtr<Graphics::Particle> smokeSystem;
        Object::ExternalPtr<Graphics::Particle> steamSystem;
        Object::ExternalPtr<Graphics::MaterialInstance> wood;
        Object::ExternalPtr<Graphics::MaterialInstance> straw;
        Object::ExternalPtr<Weather> rain;
        Graphics::Scene scene;
        // Seeded with a constant, so the random numbers are the same on each run.
        System::Random random{60u};
    };
}

TEST_F(MenuSceneTest, ANewSceneIsEmptyWithTheDefaultLighting)
{
    const MenuScene menu;
    // The version of the resource file is a number apart from the version of the body, which the
    // other tests vary from 0 to 2.
    EXPECT_EQ(1, menu.GetFileVersion());
    EXPECT_EQ(nullptr, menu.GetTerrain());
    // Counts cannot be negative, so a sum of zero shows that the four arrays are empty.
    EXPECT_EQ(0, menu.models.GetCount() + menu.meshes.GetCount() + menu.particles.GetCount() +
                     menu.particleSystems.GetCount());
    EXPECT_TRUE(menu.skyMesh.IsNull());
    EXPECT_TRUE(menu.weather.IsNull());
    EXPECT_EQ(0.0f, menu.weatherIntensity);
    EXPECT_EQ(0xff595965u, menu.lighting.ambientColor.AsUInt());
    EXPECT_EQ(0xffcbcbbcu, menu.lighting.sunColor.AsUInt());
    EXPECT_EQ(0xffbfbff2u, menu.lighting.fogColor.AsUInt());
    EXPECT_EQ(90.0f, menu.lighting.fogStart);
    EXPECT_EQ(225.0f, menu.lighting.fogEnd);
    EXPECT_EQ(0.95f, menu.lighting.fogAlpha);
    EXPECT_EQ(120.0f, menu.lighting.sunYaw);
    EXPECT_EQ(65.0f, menu.lighting.sunPitch);
    for (int32_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ(0.0f, menu.seasonValues.AsFloat4()[lane]);
}

// The body is filled the same way for the three versions, weather and particles included. Write
// leaves out what a version lacks, so the checks at the end tell whether the reader skips the same
// parts or runs on into bytes that are not there.
TEST_F(MenuSceneTest, EachBodyVersionReadsItsFieldsInOrder)
{
    for (int32_t version : {0, 1, 2})
    {
        SCOPED_TRACE(version);
        SceneBody body;
        body.version = version;
        body.models = {MenuTestModel(3.0f, 1, 1), MenuTestModel(-3.0f, 0, 0)};
        body.meshes = {L"Models\\Hut.msh:resource", L"Models\\Barn.msh:resource"};
        body.sky = L"Models\\Barn.msh:resource";
        body.weather = L"Environment\\Rain.wth:resource";
        // Both particles use system 1, so system 0 is listed without a user. The reader is
        // expected to keep it: two systems come back and the indexes stay as stored.
        body.particles = {MenuTestParticle(1.0f, 1), MenuTestParticle(2.0f, 1)};
        body.systems = {L"Effects\\Smoke.psy:resource", L"Effects\\Steam.psy:resource"};

        MenuScene menu;
        ASSERT_TRUE(MenuTestRead(menu, body.Write()));
        EXPECT_EQ(L"Harbour", std::wstring(menu.name.Get()));
        ASSERT_NE(nullptr, menu.GetTerrain());
        // The map size of 32 gives an extent of 64.
        EXPECT_EQ(2 * MenuTestMapSize, menu.GetTerrain()->GetExtent());
        // The overlay block (one road mesh here) is there from version 1.
        EXPECT_EQ(version >= 1 ? 1 : 0, menu.GetTerrain()->GetRoadMeshes().GetCount());
        EXPECT_EQ(30.0f, menu.camera.GetYaw());
        EXPECT_EQ(-35.0f, menu.camera.GetPitch());
        EXPECT_EQ(40.0f, menu.camera.GetDistance());
        EXPECT_EQ(2.0f, menu.camera.GetTarget().Y().AsFloat());
        ASSERT_EQ(2, menu.models.GetCount());
        EXPECT_TRUE(SameModel(body.models[0], menu.models[0]));
        EXPECT_TRUE(SameModel(body.models[1], menu.models[1]));
        ASSERT_EQ(2, menu.meshes.GetCount());
        // Compares resource pointers, not paths: the stored reference must resolve to the object
        // the fixture already loaded.
        EXPECT_EQ(hut, menu.meshes[0]);
        EXPECT_EQ(barn, menu.meshes[1]);
        EXPECT_EQ(barn, menu.skyMesh);
        EXPECT_EQ(0.75f, menu.seasonValues.AsFloat4()[2]);
        EXPECT_EQ(0xff405060u, menu.lighting.sunColor.AsUInt());
        EXPECT_EQ(0xff708090u, menu.lighting.fogColor.AsUInt());
        EXPECT_EQ(150.0f, menu.lighting.fogEnd);
        EXPECT_EQ(30.0f, menu.lighting.sunPitch);
        if (version >= 2)
        {
            EXPECT_EQ(rain.Get(), menu.weather.Get());
            EXPECT_EQ(0.5f, menu.weatherIntensity);
            ASSERT_EQ(2, menu.particles.GetCount());
            EXPECT_EQ(2.0f, menu.particles[1].x);
            EXPECT_EQ(1, menu.particles[1].systemIndex);
            ASSERT_EQ(2, menu.particleSystems.GetCount());
            EXPECT_EQ(steamSystem, menu.particleSystems[1]);
        }
        else
        {
            // A body without these fields must leave the values of a new scene untouched.
            EXPECT_TRUE(menu.weather.IsNull());
            EXPECT_EQ(0, menu.particles.GetCount());
            EXPECT_EQ(0, menu.particleSystems.GetCount());
        }
    }
}

TEST_F(MenuSceneTest, AWrittenSceneReadsBackTheSameBytes)
{
    SceneBody body;
    body.overlayRoads = 0;  // the terrain block's road tile counts stay in step with its road meshes
    body.models = {MenuTestModel(3.0f, 1, 1)};
    body.meshes = {L"Models\\Hut.msh:resource", L"Models\\Barn.msh:resource"};
    body.particles = {MenuTestParticle(1.0f, 0)};
    body.systems = {L"Effects\\Smoke.psy:resource"};
    MenuScene menu;
    ASSERT_TRUE(MenuTestRead(menu, body.Write()));
    // The first write comes from the scene, not from SceneBody, and is the one compared. The test
    // thus asks that reading and writing again changes nothing, and not that the hand-made body is
    // reproduced byte for byte.
    const SceneBytes written = MenuTestWrite(menu);
    MenuScene again;
    ASSERT_TRUE(MenuTestRead(again, written));
    EXPECT_EQ(written, MenuTestWrite(again));
}

TEST_F(MenuSceneTest, ScenesWhoseIndexesCountsOrTerrainDoNotFitAreRefused)
{
    struct Case
    {
        const char* what;
        void (*damage)(SceneBody&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. With two
    // meshes the valid indexes are 0 and 1, which makes 2 the first one past the end. The count
    // 0x10000000 is 268,435,456 models, over seven billion bytes for their floats alone, so it
    // cannot be met by the stream.
    const Case cases[] = {
        {"a mesh index past the meshes", [](SceneBody& b) { b.models[0].meshIndex = 2; }},
        {"a negative mesh index", [](SceneBody& b) { b.models[1].meshIndex = -1; }},
        {"a system index past the systems", [](SceneBody& b) { b.particles[0].systemIndex = 1; }},
        {"a negative system index", [](SceneBody& b) { b.particles[0].systemIndex = -1; }},
        {"more models than the bytes hold", [](SceneBody& b) { b.modelCount = 0x10000000; }},
        {"a negative model count", [](SceneBody& b) { b.modelCount = -1; }},
        {"more particles than the bytes hold", [](SceneBody& b) { b.particleCount = 1000; }},
        {"a terrain whose sizes disagree", [](SceneBody& b) { b.terrain.gridSize += 1; }},
        {"a terrain with too few heights", [](SceneBody& b) { b.terrain.heightCount = 4; }},
    };
    for (const Case& c : cases)
    {
        // Built afresh for each case, so a refusal comes from that case's damage alone and not
        // from an earlier one.
        SceneBody body;
        body.models = {MenuTestModel(3.0f, 1, 0), MenuTestModel(-3.0f, 0, 0)};
        body.meshes = {L"Models\\Hut.msh:resource", L"Models\\Barn.msh:resource"};
        body.particles = {MenuTestParticle(1.0f, 0)};
        body.systems = {L"Effects\\Smoke.psy:resource"};
        // Applied after the arrays are filled, because the lambdas index into models and
        // particles.
        c.damage(body);
        MenuScene menu;
        EXPECT_FALSE(MenuTestRead(menu, body.Write())) << c.what;
    }
    // A model whose mesh did not load keeps its index: the scene is read, the instance shows nothing.
    SceneBody missing;
    // Index 0 is inside the list of one mesh, and only the file behind that entry is absent. That
    // separates a resource that cannot be found, which is tolerated, from an index out of range,
    // which is refused.
    missing.models = {MenuTestModel(1.0f, 0, 0)};
    missing.meshes = {L"Models\\Gone.msh:resource"};
    MenuScene menu;
    ASSERT_TRUE(MenuTestRead(menu, missing.Write()));
    Graphics::MeshInstance instance;
    menu.SetupModel(0, instance);
    EXPECT_TRUE(instance.GetMesh().IsNull());
}

TEST_F(MenuSceneTest, DamagedBodiesAreRefusedOrReadWithIndexesInsideTheirArrays)
{
    SceneBody body;
    body.models = {MenuTestModel(3.0f, 1, 0), MenuTestModel(-3.0f, 0, 1)};
    body.meshes = {L"Models\\Hut.msh:resource", L"Models\\Barn.msh:resource"};
    body.particles = {MenuTestParticle(1.0f, 0)};
    body.systems = {L"Effects\\Smoke.psy:resource"};
    const SceneBytes plain = body.Write();
    // States what a successful read guarantees: every model and particle index lies inside its
    // array. Code that sets up instances can then index without checking again. A refused scene is
    // not examined.
    const auto expectSound = [](const MenuScene& menu, int32_t round) {
        for (int32_t i = 0; i < menu.models.GetCount(); ++i)
        {
            EXPECT_GE(menu.models[i].meshIndex, 0) << round;
            EXPECT_LT(menu.models[i].meshIndex, menu.meshes.GetCount()) << round;
        }
        for (int32_t i = 0; i < menu.particles.GetCount(); ++i)
        {
            EXPECT_GE(menu.particles[i].systemIndex, 0) << round;
            EXPECT_LT(menu.particles[i].systemIndex, menu.particleSystems.GetCount()) << round;
        }
    };
    // The terrain's own block has fuzz tests of its own: the damage falls on the whole body, mostly on the tail of
    // the scene's own fields.
    const size_t tail = plain.size() - 400;
    // The two generators have constant seeds, so a failing round can be repeated. The second is
    // given the start of the last 400 bytes, which also means the body must be longer than that.
    Mutations::Damage whole(6060);
    Mutations::Damage fields(6061, tail);
    // Every fourth round damages the whole body, which makes 40 of the 160; the other 120 use the
    // generator for the tail. Either outcome of the read is accepted, as long as an accepted scene
    // has valid indexes.
    for (int32_t round = 0; round < 160; ++round)
    {
        MenuScene menu;
        Mutations::Damage& damage = round % 4 == 0 ? whole : fields;
        if (MenuTestRead(menu, damage.Copy(plain, round)))
            expectSound(menu, round);
    }
    // Cuts the body at 58 lengths, from 400 bytes short down to 1 byte short (57 steps of 7 are
    // 399). The full length is never tried, so each of these reads has to fail.
    for (size_t length = tail; length < plain.size(); length += 7)
    {
        MenuScene menu;
        EXPECT_FALSE(MenuTestRead(menu, SceneBytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
}

TEST_F(MenuSceneTest, RecordsShareOneEntryPerResourceAndSetUpTheirInstances)
{
    MenuScene menu;
    // AddModel returns the index of the new record, not of its mesh. The third call gives 2
    // although its barn mesh was entered by the first.
    EXPECT_EQ(0, menu.AddModel(Math::Vector3(1.0f, 2.0f, 3.0f), Math::Vector3(2.0f, 2.0f, 4.0f), 90.0f, barn, 1));
    EXPECT_EQ(1, menu.AddModel(Math::Vector3(5.0f, 2.0f, 3.0f), Math::Vector3(1.0f, 1.0f, 1.0f), 0.0f, hut, 0));
    EXPECT_EQ(2, menu.AddModel(Math::Vector3(7.0f, 2.0f, 3.0f), Math::Vector3(1.0f, 1.0f, 1.0f), 0.0f, barn, 0));
    EXPECT_EQ(0, menu.AddParticle(Math::Vector3(1.0f, 1.0f, 1.0f), 30.0f, steamSystem));
    EXPECT_EQ(1, menu.AddParticle(Math::Vector3(2.0f, 1.0f, 1.0f), 0.0f, steamSystem));
    // The arrays are the registries' only after Finalize.
    EXPECT_EQ(0, menu.meshes.GetCount());
    // Moves the collected meshes and systems into the public arrays. Until then the records
    // already hold indexes but the arrays they point into are empty, so it has to run before the
    // setup calls below.
    menu.Finalize();
    ASSERT_EQ(2, menu.meshes.GetCount());
    EXPECT_EQ(barn, menu.meshes[0]);
    EXPECT_EQ(hut, menu.meshes[1]);
    // Entries are made in order of first use: barn is 0, hut is 1, and the third model goes back
    // to 0.
    EXPECT_EQ(menu.models[0].meshIndex, menu.models[2].meshIndex);
    ASSERT_EQ(1, menu.particleSystems.GetCount());
    EXPECT_EQ(0, menu.particles[1].systemIndex);

    Graphics::MeshInstance instance;
    menu.SetupModel(0, instance);
    EXPECT_EQ(barn, instance.GetMesh());
    EXPECT_EQ(straw, instance.GetMaterialInstance(0));  // skin 1
    EXPECT_EQ(wood, instance.GetMaterialInstance(1));
    // The record holds three scale values; the fourth lane of the instance's scale is expected to
    // be 1.
    const Math::Vector4 scale = instance.GetVisualScale();
    EXPECT_EQ(2.0f, scale.AsFloat4()[0]);
    EXPECT_EQ(4.0f, scale.AsFloat4()[2]);
    EXPECT_EQ(1.0f, scale.AsFloat4()[3]);
    // The heading goes in as yaw with a pitch of 0. The transforms are compared byte by byte, so
    // the scene must build its own from the same inputs with the same result to the last bit.
    const Math::Transform expected =
        Math::Transform::FromYawPitchOffset(Math::Scalar(90.0f), Math::Scalar(0.0f), Math::Vector3(1.0f, 2.0f, 3.0f));
    const Math::Transform placed = instance.GetTransform();
    EXPECT_EQ(0, std::memcmp(&expected, &placed, sizeof(Math::Transform)));
    // A skin the mesh has no list of keeps the first list.
    menu.models[2].skin = 7;
    // The mesh has two skin lists, so 7 is out of range. Slot 0 then shows wood, the first
    // material of skin 0, instead of reading past the lists.
    Graphics::MeshInstance other;
    menu.SetupModel(2, other);
    EXPECT_EQ(wood, other.GetMaterialInstance(0));

    Graphics::ParticleSystemInstance particle;
    // A particle is set up like a model but without scale or skin: its system comes from the
    // shared list and its heading becomes the yaw.
    menu.SetupParticle(0, particle);
    EXPECT_EQ(steamSystem.Get(), particle.GetParticle());
    const Math::Transform particleExpected =
        Math::Transform::FromYawPitchOffset(Math::Scalar(30.0f), Math::Scalar(0.0f), Math::Vector3(1.0f, 1.0f, 1.0f));
    const Math::Transform particlePlaced = particle.GetTransform();
    EXPECT_EQ(0, std::memcmp(&particleExpected, &particlePlaced, sizeof(Math::Transform)));
}

// Every shown emitter of a particle system becomes a particle at its instance's position with heading 0, walkers'
// too; an effect shared by several is entered once; emitters not shown are left out.
TEST_F(MenuSceneTest, TheGameWritesTheShownParticleSystemsOfItsTown)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain();
    GameCamera camera;
    Graphics::MeshInstance sky;
    // Makes an emitter whose startOnAdd decides whether it is already shown once its entity joins
    // the world. With it false, as for steam below, the scene must not contain the system.
    auto emitter = [](Object::ExternalPtr<Graphics::Particle> system, bool startOnAdd) {
        ParticleEmitter made;
        made.particle = system;
        made.startOnAdd = startOnAdd;
        made.fadeTime = System::Time(1.0f);
        return made;
    };
    ParticleDescription* chimneys = new ParticleDescription();
    chimneys->emitters.Add(emitter(smokeSystem, true));
    chimneys->emitters.Add(emitter(steamSystem, false));
    Cache(chimneys, UniquePath(L"Particles", L"Chimneys"));
    ModelDescription* model = new ModelDescription();
    model->modelSets.SetCount(1);
    model->modelSets[0].meshes.Add(hut);
    Cache(model, UniquePath(L"Models", L"Model"));
    ComponentDescription* house = ManagerTest::Kind(L"House", {model, chimneys});
    ComponentDescription* walker =
        ManagerTest::Kind(L"Walker", {model, chimneys, Describe("Person", CitizenComponent::TypeId())});
    // Turned by 30 degrees, yet its particle is expected with heading 0, which shows that the yaw
    // of the entity is not carried over.
    Place(house, 2.0f, 30.0f);
    Place(house, 6.0f, 0.0f);
    Place(walker, -4.0f, 0.0f);

    const System::Filename file = InRoot(L"Documents\\Save\\Menu.msc");
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file));
    std::unique_ptr<MenuScene> menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    // Three entities with one shown emitter each give three particles. They share the single smoke
    // entry, and steam does not appear in the list.
    ASSERT_EQ(3, menu->particles.GetCount());
    ASSERT_EQ(1, menu->particleSystems.GetCount());
    EXPECT_EQ(smokeSystem, menu->particleSystems[0]);
    // The records are expected in the order the entities were placed.
    const float xs[3] = {2.0f, 6.0f, -4.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(xs[i], menu->particles[i].x) << i;
        EXPECT_EQ(1.0f, menu->particles[i].y) << i;
        EXPECT_EQ(0.5f, menu->particles[i].z) << i;
        EXPECT_EQ(0.0f, menu->particles[i].heading) << i;
        EXPECT_EQ(0, menu->particles[i].systemIndex) << i;
    }
    EXPECT_EQ(2, menu->models.GetCount());  // the walker's model is left out
}

TEST_F(MenuSceneTest, TheGameWritesItsTownWithoutWalkersAndGivesBackWhatItLent)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain();
    GameCamera camera;
    // None of these values is checked against a default: the loaded camera must return the very
    // numbers set here, and the same camera goes into the comparison scene at the end.
    camera.SetYaw(12.0f);
    camera.SetPitch(-30.0f);
    camera.SetDistance(44.0f);
    camera.SetTarget(Math::Vector3(3.0f, 4.0f, 0.0f));
    camera.Update();
    Graphics::MeshInstance sky;
    sky.SetMesh(hut);

    // Variant 1 shows the barn. Since this is placed first, barn becomes mesh entry 0 and hut
    // entry 1.
    ComponentEntity* first = Place(Kind(1), 2.0f, 30.0f);
    Place(Kind(0), 4.0f, 0.0f);
    ComponentEntity* second = Place(Kind(1), 6.0f, 90.0f);
    Place(Kind(-1), 8.0f, 0.0f);        // no mesh shown
    Place(Kind(0, true), 10.0f, 0.0f);  // a citizen
    // Changed after the entity was added, so the scene has to take the skin and scale from the
    // live model and not from its description.
    second->GetComponent<ModelComponent>()->SetMaterialSet(1);
    second->GetComponent<ModelComponent>()->meshInstance.SetVisualScale(Math::Vector4(2.0f, 3.0f, 4.0f, 1.0f));

    const System::Filename file = InRoot(L"Documents\\Save\\Menu.msc");
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file));
    EXPECT_EQ(2 * MenuTestMapSize, terrain->GetExtent());  // the terrain is the game's again, whole

    std::unique_ptr<MenuScene> menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->GetTerrain());
    // Comparing the saved form covers the whole terrain, where the extent alone would say little
    // about its content.
    EXPECT_EQ(TerrainFixture::Save(*terrain), TerrainFixture::Save(*menu->GetTerrain()));
    EXPECT_EQ(hut, menu->skyMesh);
    EXPECT_EQ(12.0f, menu->camera.GetYaw());
    EXPECT_EQ(44.0f, menu->camera.GetDistance());
    EXPECT_EQ(4.0f, menu->camera.GetTarget().Y().AsFloat());
    EXPECT_EQ(0, menu->particles.GetCount());
    // Written without an environment, so the scene keeps the ambient colour of a new one.
    EXPECT_EQ(0xff595965u, menu->lighting.ambientColor.AsUInt());

    // Five entities were placed; the one without a mesh and the citizen are left out.
    ASSERT_EQ(3, menu->models.GetCount());
    ASSERT_EQ(2, menu->meshes.GetCount());
    EXPECT_EQ(barn, menu->meshes[0]);
    EXPECT_EQ(hut, menu->meshes[1]);
    const MenuSceneModel& a = menu->models[0];
    const MenuSceneModel& c = menu->models[2];
    EXPECT_EQ(0, a.meshIndex);
    EXPECT_EQ(0, c.meshIndex);  // two buildings with one mesh share its entry
    EXPECT_EQ(1, menu->models[1].meshIndex);
    EXPECT_EQ(2.0f, a.x);
    EXPECT_EQ(1.0f, a.y);
    EXPECT_EQ(0.5f, a.z);
    EXPECT_EQ(30.0f, a.heading);
    EXPECT_EQ(0, a.skin);
    EXPECT_EQ(1.0f, a.scaleX);
    EXPECT_EQ(90.0f, c.heading);
    EXPECT_EQ(1, c.skin);
    EXPECT_EQ(3.0f, c.scaleY);
    EXPECT_EQ(4.0f, c.scaleZ);
    (void)first;

    // The scene read back is the one written.
    MenuScene written;
    // Lends the terrain to the scene while the unique_ptr above still owns it. It must be taken
    // out again before either goes out of scope.
    written.ExchangeTerrain(terrain.get());
    written.camera = camera;
    written.skyMesh = hut;
    // Rebuilds the records through AddModel from the loaded values, in the same order, so that the
    // mesh entries get the same indexes.
    for (int32_t i = 0; i < menu->models.GetCount(); ++i)
    {
        const MenuSceneModel& m = menu->models[i];
        written.AddModel(Math::Vector3(m.x, m.y, m.z), Math::Vector3(m.scaleX, m.scaleY, m.scaleZ), m.heading,
                         menu->meshes[m.meshIndex], m.skin);
    }
    // Without this the mesh list would still be empty when the scene is written, and the bytes
    // could not match.
    written.Finalize();
    const SceneBytes expected = MenuTestWrite(written);
    // Takes the lent terrain back as soon as the bytes are made, leaving the unique_ptr as its one
    // owner.
    written.ExchangeTerrain(nullptr);
    EXPECT_EQ(expected, MenuTestWrite(*menu));
}

// The scene keeps the town's weather at its intensity (the first shown weather), the environment's lighting of the
// moment and its season values.
TEST_F(MenuSceneTest, TheTownsWeatherLightingAndSeasonValuesGoIntoTheScene)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain();
    GameCamera camera;
    Graphics::MeshInstance sky;
    EnvironmentDescription description;
    // Both entries use the same weather resource, so the pointer alone cannot tell which was
    // taken; the intensity of 0.5 set below belongs to the second entry only.
    for (int32_t k = 0; k < 2; ++k)
    {
        WeatherEntry entry;
        entry.weather = rain;
        description.weathers.Add(entry);
    }
    // The lighting of a new scene starts its fog at 90, so 70 lets the comparison further down
    // tell the environment's lighting from defaults that were left in place.
    description.months[0].fogStart = 70.0f;
    description.months[1].fogStart = 70.0f;
    // Cold without noise: the first sub-step shows the second weather.
    ClimateGenerator cold;
    cold.meanTemperature = 0.0f;
    cold.temperatureNoise = 0.0f;
    Environment environment;
    environment.Init(&description, &cold);
    environment.Update(System::Time(0.25f));
    // Confirms the starting point: the first weather is not shown and the second is. The writer
    // must therefore pass over an entry without geometry instead of stopping at it.
    ASSERT_EQ(nullptr, environment.GetGeometry(0));
    ASSERT_NE(nullptr, environment.GetGeometry(1));
    // Set after the update, so the intensity to be written is a known number.
    environment.GetGeometry(1)->SetIntensity(0.5f);

    const System::Filename file = InRoot(L"Save\\Menu.msc");
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file, &environment));
    std::unique_ptr<MenuScene> menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(rain.Get(), menu->weather.Get());
    EXPECT_EQ(0.5f, menu->weatherIntensity);
    // Read after the scene was written, which works because the environment is not updated in
    // between and so still gives the same values.
    const EnvironmentLighting lighting = environment.GetLighting();
    EXPECT_EQ(lighting.ambientColor.AsUInt(), menu->lighting.ambientColor.AsUInt());
    EXPECT_EQ(lighting.fogColor.AsUInt(), menu->lighting.fogColor.AsUInt());
    EXPECT_EQ(lighting.fogStart, menu->lighting.fogStart);
    EXPECT_EQ(lighting.sunPitch, menu->lighting.sunPitch);
    for (int32_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ(environment.GetSeasonValues().AsFloat4()[lane], menu->seasonValues.AsFloat4()[lane]) << lane;
    EXPECT_EQ(1.0f, menu->seasonValues.AsFloat4()[2]) << "the first month's winter";
    environment.Shutdown();

    // No weather shown: none in the scene.
    Environment dry;
    // Started without a climate and not updated, so no weather is shown. The scene goes to the
    // same file, and the weather of the earlier one must not survive in it.
    dry.Init(&description, nullptr);
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file, &dry));
    menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->weather.IsNull());
    EXPECT_EQ(0.0f, menu->weatherIntensity);
}

TEST_F(MenuSceneTest, ATownOfWalkersOnlyWritesTheTerrainAndNoModels)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain();
    GameCamera camera;
    Graphics::MeshInstance sky;
    // The kind would show the hut if it were not a citizen, so empty lists of models and meshes
    // mean that a left-out entity does not enter its mesh either.
    ComponentDescription* citizens = Kind(0, true);
    for (int32_t i = 0; i < 3; ++i)
        Place(citizens, static_cast<float>(i), 0.0f);
    const System::Filename file = InRoot(L"Save\\Menu.msc");
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file));
    std::unique_ptr<MenuScene> menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->GetTerrain());
    EXPECT_EQ(2 * MenuTestMapSize, menu->GetTerrain()->GetExtent());
    EXPECT_EQ(0, menu->models.GetCount());
    EXPECT_EQ(0, menu->meshes.GetCount());
    // The sky instance had no mesh set, and that is stored as an absent reference.
    EXPECT_TRUE(menu->skyMesh.IsNull());
}

TEST_F(MenuSceneTest, AFailedWriteLeavesTheEarlierSceneWhole)
{
    std::unique_ptr<Terrain> terrain = FlatTerrain();
    GameCamera camera;
    Graphics::MeshInstance sky;
    Place(Kind(0), 1.0f, 0.0f);
    const System::Filename file = InRoot(L"Save\\Menu.msc");
    ASSERT_TRUE(WriteFromGame(*terrain, camera, sky, file));
    std::ifstream before(std::filesystem::path(file.Get()), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<char> earlier((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // Closed before the next write, since on Windows an open handle can keep a file from being
    // replaced.
    before.close();
    // Guards the comparison below, which would also hold if both files were empty.
    ASSERT_FALSE(earlier.empty());

    // The temporary file cannot be made (a folder holds its name): nothing is replaced, nothing is left behind.
    std::filesystem::create_directories(std::filesystem::path(file.Get()).concat(L".tmp"));
    // Adds a second model, so a write that wrongly got through would differ from the earlier
    // bytes.
    Place(Kind(1), 2.0f, 0.0f);
    EXPECT_FALSE(WriteFromGame(*terrain, camera, sky, file));
    std::ifstream after(std::filesystem::path(file.Get()), std::ios::binary);
    const std::vector<char> kept((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    after.close();
    EXPECT_EQ(earlier, kept);
    std::unique_ptr<MenuScene> menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    // Still the one model of the first write; the file not only has the same bytes but loads as
    // before.
    EXPECT_EQ(1, menu->models.GetCount());

    // Once it can be made, the new scene takes the file's place and the temporary name is gone.
    std::filesystem::remove(std::filesystem::path(file.Get()).concat(L".tmp"));
    EXPECT_TRUE(WriteFromGame(*terrain, camera, sky, file));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file.Get()).concat(L".tmp")));
    menu = LoadScene(file);
    ASSERT_NE(nullptr, menu);
    // The town now has both buildings, so a count of two shows that the new scene replaced the old
    // one.
    EXPECT_EQ(2, menu->models.GetCount());
}
