#pragma once

#include "application/GameCamera.h"
#include "collection/Array.h"
#include "collection/Map.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Particle.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "world/environment/EnvironmentLighting.h"
#include "world/environment/Weather.h"

#include <cstdint>

namespace Graphics
{
    class MeshInstance;
    class ParticleInstance;
}

namespace IO
{
    class Serializer;
    class Stream;
}

class Terrain;

// A static mesh of a menu scene: position, visual scale, heading (degrees), the index of its mesh in the scene's
// meshes and the material list (skin) of that mesh it shows. Stored in 32 bytes: seven floats, i16 mesh, i16 skin.
struct MenuSceneModel
{
    static constexpr uint32_t StoredSize = 32;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleZ = 1.0f;
    float heading = 0.0f;
    int16_t meshIndex = 0;
    int16_t skin = 0;

    void Serialize(IO::Serializer& serializer);
};

// A particle effect of a menu scene: position, heading (degrees) and the index of its effect in the scene's particle
// systems. Stored in 20 bytes: four floats, i32 index.
struct MenuSceneParticle
{
    static constexpr uint32_t StoredSize = 20;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    int32_t systemIndex = 0;

    void Serialize(IO::Serializer& serializer);
};

// The small town shown behind the main menu: a terrain with its overlays, static meshes, particle effects, a sky, a
// weather, the lighting and season values of a moment and the camera it is seen from. The data's scene is
// "Game/MenuScene/Scene0.rsc"; a game that ends writes the town it leaves as "Save\Menu.msc" in the save directory.
//
// The scene owns its terrain (a new one is made whenever a scene is read); a writer may lend it one for the time of
// a save and take it back before the scene is deleted. Whoever draws the scene borrows the terrain the same way and
// leaves it with the scene.
//
// Stored form: one serializer block of version 2: the name (string); on a binary stream only, the terrain block,
// from version 1 the terrain's overlay block, and the camera block; i32 model count and the 32-byte models; i32 mesh
// count and the mesh references; the sky mesh reference; the season values (four floats); the lighting (three
// colours, fog start, end, alpha, sun yaw, pitch); from version 2 the weather reference, its intensity (float), i32
// particle count and the 20-byte particles, i32 particle-system count and their references. A block of version 0
// has no overlays; blocks older than 2 have no weather and no particles. A scene is refused when a count exceeds
// the bytes left, a model's mesh index or a particle's system index lies outside its array, or the terrain's or
// the overlays' block is refused.
class MenuScene : public Object::External
{
    REFLECTED_TYPE(MenuScene);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t BodyVersion = 2;
    // The first body versions with the terrain's overlays and with weather and particles.
    static constexpr int32_t OverlaysBodyVersion = 1;
    static constexpr int32_t WeatherBodyVersion = 2;

    // Empty: no name, no terrain, no models, meshes, particles or systems, no sky mesh or weather, intensity 0, the
    // camera's default form, the default lighting and season values 0.
    MenuScene();
    // Deletes the terrain the scene holds.
    ~MenuScene() override;
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    // Model index onto the instance: its mesh, placed at the model's position with its heading (pitch 0), its
    // visual scale, the materials of its skin slot by slot, then updated with time 0. A mesh that did not load
    // leaves the instance without a mesh; a skin the mesh has no list of keeps the mesh's first list.
    void SetupModel(int32_t index, Graphics::MeshInstance& instance) const;
    // Particle index onto the instance: its effect, placed at the particle's position with its heading (pitch 0),
    // then updated with time 0.
    void SetupParticle(int32_t index, Graphics::ParticleInstance& instance) const;

    // Appends a model (or a particle) whose mesh (or effect) is entered once into the registry: records that use the
    // same resource share one index. Returns the record's index.
    int32_t AddModel(const Math::Vector3& position, const Math::Vector3& scale, float heading,
                     Object::ExternalPtr<Graphics::GraphicsMesh> mesh, int32_t skin);
    int32_t AddParticle(const Math::Vector3& position, float heading, Object::ExternalPtr<Graphics::Particle> system);
    // The registries' arrays become the meshes and particle systems.
    void Finalize();

    // Saves the scene under a temporary name in the file's folder (made when missing) and puts it in the file's
    // place only once it is written whole: a failed save leaves an earlier file as it was. True when the file holds
    // the scene.
    bool SaveReplacing(const System::Filename& file);

    // Gives the terrain to the scene (which deletes the one it held) or, with null, takes it back without deleting
    // it; returns the terrain the scene held before when it is taken back, else null.
    Terrain* ExchangeTerrain(Terrain* terrain);
    Terrain* GetTerrain() const { return terrain; }

    System::String name;
    Collection::Array<MenuSceneModel> models;
    Collection::Array<Object::ExternalPtr<Graphics::GraphicsMesh>> meshes;
    Collection::Array<MenuSceneParticle> particles;
    Collection::Array<Object::ExternalPtr<Graphics::Particle>> particleSystems;
    Object::ExternalPtr<Graphics::GraphicsMesh> skyMesh;
    float weatherIntensity;
    // The precipitation shown (none: a dry scene).
    Object::ExternalPtr<Weather> weather;
    GameCamera camera;
    EnvironmentLighting lighting;
    Math::Vector4 seasonValues;

private:
    // What the scene's body reads must fit together: every mesh and system index inside its array.
    bool HasSoundIndexes() const;

    Terrain* terrain;  // owned
    // Used only while a scene is built: each resource's index in the array beside it.
    Collection::Map<const Graphics::GraphicsMesh*, int32_t> meshRegistry;
    Collection::Array<Object::ExternalPtr<Graphics::GraphicsMesh>> registeredMeshes;
    Collection::Map<const Graphics::Particle*, int32_t> particleRegistry;
    Collection::Array<Object::ExternalPtr<Graphics::Particle>> registeredParticles;
};
