// The scene behind the main menu, made with the game's own classes: a terrain that the game's generator builds from
// a terrain generator's source, the size index and a seed, with the camera, lighting, season values, sky, and the
// models and particle effects of the source placed on the ground, written as the game writes a menu scene.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/WorldFamilies.h"

#include "application/MenuScene.h"
#include "world/environment/Weather.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Particle.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Bounds only what the source may write. Whether the chosen generator really has that size
        // is checked in Make, once the generator is known.
        constexpr int32_t MenuSceneMaxSizeIndex = 255;
        // The largest value a signed 16-bit number holds, 32767.
        constexpr int16_t MenuSceneMaxSkin = 0x7FFF;

        // The size entry's fields in the order the generator's source gives them.
        int32_t TerrainSize::* const MenuSceneSizeFields[TerrainSize::FieldCount] = {
            &TerrainSize::mapSize,          &TerrainSize::flatCount,         &TerrainSize::flatRadiusMin,
            &TerrainSize::flatRadiusMax,    &TerrainSize::keepOutCount,      &TerrainSize::keepOutRadiusMin,
            &TerrainSize::keepOutRadiusMax, &TerrainSize::reserved7,         &TerrainSize::tributaryCount,
            &TerrainSize::erosionDrops,     &TerrainSize::lakeCountMin,      &TerrainSize::lakeCountMax,
            &TerrainSize::lakeRadiusMin,    &TerrainSize::lakeRadiusMax,     &TerrainSize::lakeBlobCount,
            &TerrainSize::lakeBlobRadiusMin, &TerrainSize::lakeBlobRadiusMax,
        };

        // A model as the source places it: only a point on the ground plane, because Make takes
        // the height from the finished terrain.
        struct MenuScenePlacedModel
        {
            // Stays -1 when the source names no mesh. Describe reports that, yet still keeps the
            // entry.
            int32_t mesh = -1;  // index in pointers
            float x = 0.0f;
            float y = 0.0f;
            float heading = 0.0f;
            float scale[3] = {1.0f, 1.0f, 1.0f};
            int32_t skin = 0;
        };

        struct MenuScenePlacedParticle
        {
            // Works like the mesh index of a placed model: -1 means that the source named no
            // system.
            int32_t system = -1;  // index in pointers
            float x = 0.0f;
            float y = 0.0f;
            float heading = 0.0f;
        };

        // A material link of the generator that names the builder's stand-in of its target: found already, so that
        // the link does not look for it in the cache (which does not hold stand-ins).
        void MenuSceneLink(ResourceLink<Graphics::MaterialInstance>& link, const Recipe& generator, int32_t pointer)
        {
            // The index belongs to the generator's recipe, so it is resolved there and not in the
            // scene's own pointers. Without a target the path is left empty.
            Object::External* target = generator.GetTarget(pointer);
            link.path = target != nullptr ? System::String(target->GetPath().Get()) : System::String();
            link.resource = Object::ExternalPtr<Graphics::MaterialInstance>::Cast(target);
            const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            // The stamp is the cache's current id, which marks the link as already looked up.
            // Without a cache the old stamp stays.
            link.stamp = cache != nullptr ? cache->GetWeakCacheId() : link.stamp;
        }

        // One scene as its source describes it. Describe fills the fields, and Make later builds
        // the terrain and places everything on it. References to other resources are kept as
        // indices in pointers and turned into objects only in Make.
        class MenuSceneRecipe : public Recipe
        {
        public:
            // Works in a fixed order: find the generator, build the terrain, set camera and
            // surroundings, place models and particles, then finalize and write. Everything that
            // needs a height has to come after Terrain::Build.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // The sign is tested first because -1 must not index pointers. The cast gives null
                // when the pointer leads to a recipe of another kind, and that case is reported
                // just like a missing generator.
                const auto* source =
                    generator >= 0 ? dynamic_cast<const TerrainGeneratorRecipe*>(pointers[generator].recipe) : nullptr;
                if (source == nullptr)
                {
                    maker.Fail(line, L"the scene has no terrain generator");
                    return false;
                }
                // Only the upper end needs a test, as Describe already keeps the index at 0 or
                // above. A generator with 3 sizes accepts 0, 1 and 2.
                if (sizeIndex >= source->description.sizes.GetCount())
                {
                    maker.Fail(line, L"the terrain generator has no size " + std::to_wstring(sizeIndex));
                    return false;
                }
                // The generator's fields are copied into this scene, so its source has to stand
                // among the scene's dependency records.
                maker.AddDependency(pointers[generator].source);

                // The generator is put together in memory from its recipe's description, so its
                // compiled file is not read here.
                TerrainGenerator terrainGenerator;
                terrainGenerator.sizes.SetCount(source->description.sizes.GetCount());
                for (int32_t i = 0; i < source->description.sizes.GetCount(); ++i)
                {
                    // The number f picks the same field on both sides, so the table above must
                    // keep the order of the description: f = 0 fills mapSize and f = 8 fills
                    // tributaryCount.
                    for (int32_t f = 0; f < TerrainSize::FieldCount; ++f)
                        terrainGenerator.sizes[i].*MenuSceneSizeFields[f] = source->description.sizes[i][f];
                }
                MenuSceneLink(terrainGenerator.groundMaterial, *source, source->ground);
                MenuSceneLink(terrainGenerator.riverMaterial, *source, source->river);
                MenuSceneLink(terrainGenerator.lakeMaterial, *source, source->lake);

                MenuScene scene;
                // The scene gets the terrain before it is built. The plain pointer stays in use
                // below, for Build and for each height query.
                Terrain* terrain = new Terrain();
                scene.ExchangeTerrain(terrain);
                // The size index and the seed are the scene's own, so two scenes can share one
                // generator and still ask for different terrain.
                if (!terrain->Build(terrainGenerator, sizeIndex, seed))
                {
                    maker.Fail(line, L"the terrain generator builds no terrain of size " + std::to_wstring(sizeIndex));
                    return false;
                }
                scene.name = System::String(name.c_str());
                scene.skyMesh = Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(GetTarget(sky));
                scene.lighting = lighting;
                scene.weather = Object::ExternalPtr<Weather>::Cast(GetTarget(weather));
                scene.weatherIntensity = weatherIntensity;
                scene.seasonValues = Math::Vector4(season[0], season[1], season[2], season[3]);
                scene.camera.SetYaw(cameraYaw);
                scene.camera.SetPitch(cameraPitch);
                scene.camera.SetDistance(cameraDistance);
                // The target's height is given above the ground under it.
                const float groundUnderTarget =
                    terrain->GetHeight(Math::Vector3(cameraTarget[0], cameraTarget[1], 0.0f));
                // With ground at 5.0 under the target and a third coordinate of 1.5, the camera
                // looks at height 6.5.
                scene.camera.SetTarget(
                    Math::Vector3(cameraTarget[0], cameraTarget[1], groundUnderTarget + cameraTarget[2]));
                // Comes after the last setter, so that the camera is updated from its final yaw,
                // pitch, distance and target.
                scene.camera.Update();

                // Everything stands on the ground under its point.
                for (const MenuScenePlacedModel& model : models)
                {
                    // The query passes 0 as height since only x and y are known at this point. The
                    // result then becomes the z of the placed model.
                    const Math::Vector3 ground(model.x, model.y, terrain->GetHeight(Math::Vector3(model.x, model.y, 0.0f)));
                    scene.AddModel(ground, Math::Vector3(model.scale[0], model.scale[1], model.scale[2]), model.heading,
                                   Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(GetTarget(model.mesh)), model.skin);
                }
                for (const MenuScenePlacedParticle& particle : particles)
                {
                    const Math::Vector3 ground(particle.x, particle.y,
                                               terrain->GetHeight(Math::Vector3(particle.x, particle.y, 0.0f)));
                    scene.AddParticle(ground, particle.heading,
                                      Object::ExternalPtr<Graphics::Particle>::Cast(GetTarget(particle.system)));
                }
                // Must follow the last AddModel and AddParticle and precede the writing, so that
                // it sees the whole scene.
                scene.Finalize();
                // The callback refers to the local scene, which lives until WriteCompiled has
                // returned. Its result is passed on, so a file that could not be written whole
                // fails the recipe.
                return maker.WriteCompiled(file, Object::Factory::GetTypeIdFromName(MenuScene::_TypeName()),
                                           MenuScene::FileVersion, line,
                                           [&](IO::Stream& stream) { scene.Serialize(stream); });
            }

            std::wstring name;
            // Index in pointers, as are sky and weather. Describe demands a generator, but adds no
            // failure of its own when sky or weather is absent.
            int32_t generator = -1;
            int32_t sizeIndex = 0;
            uint32_t seed = 0;
            int32_t sky = -1;
            // The camera's initial values double as defaults: Describe hands them back to the
            // reader as the fallback for attributes that are left out.
            float cameraYaw = 0.0f;
            float cameraPitch = -30.0f;
            float cameraDistance = 40.0f;
            // x and y are places on the terrain, while the third value is a height above the
            // ground there.
            float cameraTarget[3] = {0.0f, 0.0f, 0.0f};
            EnvironmentLighting lighting;
            int32_t weather = -1;
            float weatherIntensity = 0.0f;
            float season[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::vector<MenuScenePlacedModel> models;
            std::vector<MenuScenePlacedParticle> particles;
        };

        class MenuSceneFamily : public Family
        {
        public:
            MenuSceneFamily() : Family(MenuScene::_TypeName(), 1) {}

            // Reads one scene element into a new recipe. A reported failure does not end the
            // reading, so one run can report several mistakes of the same element.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MenuSceneRecipe>();
                recipe->name = element.Text(L"name");
                // The recipe is passed along because the index that comes back is an index in that
                // recipe's pointers.
                recipe->generator = element.Pointer(L"generator", TerrainGenerator::TypeId(), *recipe);
                if (recipe->generator < 0)
                    element.Fail(element.GetLine(), L"the scene needs a terrain generator");
                recipe->sizeIndex = element.Int(L"size", 0, 0, MenuSceneMaxSizeIndex);
                recipe->seed = element.Unsigned(L"seed", 0);
                recipe->sky = element.Pointer(L"sky", Graphics::GraphicsMesh::TypeId(), *recipe);
                recipe->cameraYaw = element.Float(L"cameraYaw", recipe->cameraYaw);
                recipe->cameraPitch = element.Float(L"cameraPitch", recipe->cameraPitch);
                recipe->cameraDistance = element.Float(L"cameraDistance", recipe->cameraDistance);
                element.Floats(L"cameraTarget", recipe->cameraTarget, 3);
                ReadLighting(element, recipe->lighting);
                element.Floats(L"seasonValues", recipe->season, 4);
                recipe->weather = element.Pointer(L"weather", Weather::TypeId(), *recipe);
                recipe->weatherIntensity = element.Float(L"weatherIntensity", recipe->weatherIntensity);
                // Written as a negated range so that a NaN, which fails both comparisons, is
                // refused too.
                if (!(recipe->weatherIntensity >= 0.0f && recipe->weatherIntensity <= 1.0f))
                    element.FailAttribute(L"weatherIntensity", L"the intensity lies from 0 to 1");

                for (SourceElement& child : element.Children())
                {
                    // The children may come in any mix. Models and particles are collected in
                    // separate lists, each in source order.
                    const std::wstring kind = child.GetName();
                    if (kind == L"Model")
                    {
                        MenuScenePlacedModel model;
                        model.mesh = child.Pointer(L"mesh", Graphics::GraphicsMesh::TypeId(), *recipe);
                        if (model.mesh < 0)
                            child.Fail(child.GetLine(), L"a model needs a mesh");
                        model.x = child.Float(L"x", 0.0f);
                        model.y = child.Float(L"y", 0.0f);
                        model.heading = child.Float(L"heading", 0.0f);
                        // Overwrites the scale in place, so the initial 1, 1, 1 is what a model
                        // without the attribute starts from.
                        child.Floats(L"scale", model.scale, 3);
                        model.skin = child.Int(L"skin", 0, 0, MenuSceneMaxSkin);
                        recipe->models.push_back(model);
                    }
                    else if (kind == L"Particle")
                    {
                        MenuScenePlacedParticle particle;
                        particle.system = child.Pointer(L"system", Graphics::Particle::TypeId(), *recipe);
                        if (particle.system < 0)
                            child.Fail(child.GetLine(), L"a particle needs a particle system");
                        particle.x = child.Float(L"x", 0.0f);
                        particle.y = child.Float(L"y", 0.0f);
                        particle.heading = child.Float(L"heading", 0.0f);
                        recipe->particles.push_back(particle);
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        // Skips the Finish below, so an unknown child is reported once, as
                        // unknown.
                        continue;
                    }
                    // Comes after the child's last attribute has been read, just as the scene
                    // element is finished after its last child.
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    void AddMenuSceneFamilies(std::vector<const Family*>& families)
    {
        // Static because the list keeps only the address, which must stay valid after this
        // function returns.
        static const MenuSceneFamily scenes;
        families.push_back(&scenes);
    }
}
