/*
 * Stores a menu scene, checks it on reading and turns its records into drawable instances. Models
 * and particles are plain records that refer to shared meshes and particle systems by index, so a
 * resource used many times is stored once. Scenes come about in two ways: Serialize reads one from
 * a stream, or AddModel and AddParticle collect one, after which Finalize must publish the
 * collected resources before the scene is saved or set up. The scene owns its terrain and deletes
 * it.
 */
#include "application/MenuScene.h"

#include "world/terrain/Terrain.h"

#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "io/FileSystem.h"
#include "io/Serializer.h"
#include "math/Transform.h"
#include "system/Time.h"

#include <windows.h>

REFLECTED_TYPE_DEFINE(MenuScene, Object::External);

namespace
{
    // Appended to a scene file's name while it is being written.
    constexpr const wchar_t* MenuSceneTemporarySuffix = L".tmp";

    // A resource reference takes at least its presence byte.
    constexpr uint32_t MenuSceneStoredReferenceSize = 1;

    // A count and that many resource references; reading resizes the array to the count first.
    template <typename T>
    bool MenuSceneSerializeReferences(IO::Serializer& serializer, Collection::Array<Object::ExternalPtr<T>>& array)
    {
        int32_t count = array.GetCount();
        // On a refused count the array is left as it was.
        if (!serializer.SerializeCount(count, MenuSceneStoredReferenceSize, sizeof(Object::ExternalPtr<T>)))
            return false;
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Emptying the array first drops references from an earlier read, so no old resource
            // stays in a slot that is about to be read.
            array.Clear();
            array.SetCount(count);
        }
        for (int32_t i = 0; i < count; ++i)
            array[i].Serialize(serializer);
        return !serializer.HasFailed();
    }

    // A count and that many records; reading resizes the array to the count first.
    template <typename Record>
    bool MenuSceneSerializeRecords(IO::Serializer& serializer, Collection::Array<Record>& array)
    {
        int32_t count = array.GetCount();
        if (!serializer.SerializeCount(count, Record::StoredSize, sizeof(Record)))
            return false;
        // Old records need no clearing, because reading overwrites the fields of each one.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            array.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
            array[i].Serialize(serializer);
        return !serializer.HasFailed();
    }

    // The resource's index in the registry's array, entered at the end when it is new.
    template <typename T>
    int32_t MenuSceneRegister(Collection::Map<const T*, int32_t>& registry,
                              Collection::Array<Object::ExternalPtr<T>>& registered, Object::ExternalPtr<T> resource)
    {
        const int32_t next = registered.GetCount();
        // Insert gives back the existing entry for a known resource. With two registered, a new
        // one gets index 2, which equals next, and is appended; the first one again yields 0 and
        // nothing is added.
        const int32_t index = registry.Insert(resource.Get(), next)->value;
        if (index == next)
            registered.Add(resource);
        return index;
    }

    // Builds an upright placement: only the heading turns the object, and the pitch stays zero.
    Math::Transform MenuScenePlacement(float heading, float x, float y, float z)
    {
        return Math::Transform::FromYawPitchOffset(Math::Scalar(heading), Math::Scalar(0.0f), Math::Vector3(x, y, z));
    }
}

// The order of these calls is the stored layout for both reading and writing, so changing it makes
// existing scene files unreadable.
void MenuSceneModel::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(x);
    serializer.Serialize(y);
    serializer.Serialize(z);
    serializer.Serialize(scaleX);
    serializer.Serialize(scaleY);
    serializer.Serialize(scaleZ);
    serializer.Serialize(heading);
    serializer.Serialize(meshIndex);
    serializer.Serialize(skin);
}

void MenuSceneParticle::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(x);
    serializer.Serialize(y);
    serializer.Serialize(z);
    serializer.Serialize(heading);
    serializer.Serialize(systemIndex);
}

MenuScene::MenuScene() : weatherIntensity(0.0f), seasonValues(0.0f, 0.0f, 0.0f, 0.0f), terrain(nullptr) {}

MenuScene::~MenuScene() { delete terrain; }

// Given a terrain, the scene takes ownership, deletes the one it held and returns null. Given
// null, it hands the held terrain to the caller, who then owns it, and is left without one.
Terrain* MenuScene::ExchangeTerrain(Terrain* given)
{
    Terrain* held = terrain;
    terrain = given;
    if (given == nullptr)
        return held;
    delete held;
    return nullptr;
}

// One path serves both directions, so the sequence of steps is the file format. The flag carries
// the first failure onward, and the sections after it are skipped.
bool MenuScene::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    IO::Serializer serializer(stream, BodyVersion);
    const int32_t version = serializer.GetVersion();
    serializer.Serialize(name);

    bool sound = !serializer.HasFailed();
    // The terrain, its overlays and the camera pass only through a binary stream; with another
    // encoding those members stay untouched.
    if (sound && stream.GetEncoding() == IO::Stream::EncodingBinary)
    {
        if (reading)
        {
            // Reading into a scene that already has a terrain replaces it, so pointers borrowed
            // from the old one end here.
            delete terrain;
            terrain = new Terrain();
        }
        // A scene without a terrain stores an empty one (which no reader accepts).
        Terrain empty;
        Terrain& stored = terrain != nullptr ? *terrain : empty;
        sound = stored.Persist(stream);
        // Scenes of an earlier body version hold no overlays, and trying to read them would
        // consume the bytes of the camera.
        if (sound && version >= OverlaysBodyVersion)
            sound = stored.PersistOverlays(stream);
        if (sound)
            camera.Persist(stream);
        sound = sound && !serializer.HasFailed();
    }

    sound = sound && MenuSceneSerializeRecords(serializer, models) && MenuSceneSerializeReferences(serializer, meshes);
    if (sound)
    {
        skyMesh.Serialize(serializer);
        seasonValues.Serialize(serializer);
        lighting.Serialize(serializer);
        sound = !serializer.HasFailed();
    }
    if (sound && version >= WeatherBodyVersion)
    {
        weather.Serialize(serializer);
        serializer.Serialize(weatherIntensity);
        sound = !serializer.HasFailed() && MenuSceneSerializeRecords(serializer, particles) &&
                MenuSceneSerializeReferences(serializer, particleSystems);
    }
    else if (sound && reading)
    {
        // Older scenes show no weather and no particles.
        weather = Object::ExternalPtr<Weather>();
        // These resets matter when the object held another scene before: without them its weather
        // and particles would show in the older one.
        weatherIntensity = 0.0f;
        particles.Clear();
        particleSystems.Clear();
    }

    // The check has to wait until here, since the records are read before the resource lists their
    // indexes point into.
    if (reading)
        sound = sound && HasSoundIndexes();
    // A bad index or a refused terrain is unknown to the serializer, so the failure is passed on
    // to it.
    if (!sound)
        serializer.SetFailed();
    return sound && !serializer.HasFailed();
}

// SetupModel and SetupParticle use these indexes unchecked and depend on this test. With three
// meshes, 0 to 2 pass while -1 and 3 are refused. The skin is left out because SetupModel checks
// it itself.
bool MenuScene::HasSoundIndexes() const
{
    for (int32_t i = 0; i < models.GetCount(); ++i)
    {
        if (models[i].meshIndex < 0 || models[i].meshIndex >= meshes.GetCount())
            return false;
    }
    for (int32_t i = 0; i < particles.GetCount(); ++i)
    {
        if (particles[i].systemIndex < 0 || particles[i].systemIndex >= particleSystems.GetCount())
            return false;
    }
    return true;
}

// Returns the object to its empty state at the same address. The terrain is deleted on the way,
// and the registries start empty again.
Object::External* MenuScene::Reconstruct()
{
    this->~MenuScene();
    return new (this) MenuScene();
}

// Ends the object but does not free its memory.
void MenuScene::Destruct() { this->~MenuScene(); }

// Expects memory without a live scene in it: no destructor runs first, so a terrain held there
// would be lost.
Object::External* MenuScene::Construct() { return new (this) MenuScene(); }

// ---------------------------------------------------------------------------------------------------------------------
// Building the scene's geometry

void MenuScene::SetupModel(int32_t index, Graphics::MeshInstance& instance) const
{
    const MenuSceneModel& model = models[index];
    const Object::ExternalPtr<Graphics::GraphicsMesh> mesh = meshes[model.meshIndex];
    instance.SetMesh(mesh);
    instance.SetTransform(MenuScenePlacement(model.heading, model.x, model.y, model.z));
    instance.SetVisualScale(Math::Vector4(model.scaleX, model.scaleY, model.scaleZ, 1.0f));
    // A skin outside the mesh's range, such as -1, leaves the materials as SetMesh set them.
    if (mesh.IsValid() && model.skin >= 0 && model.skin < mesh->GetSkinCount())
    {
        const Graphics::GraphicsMesh::MaterialList& list = mesh->GetMaterialList(model.skin);
        // The smaller count bounds the loop: a list of five materials on an instance with three
        // slots sets three.
        const int32_t slots = list.GetCount() < instance.GetMaterialInstanceCount() ? list.GetCount()
                                                                                     : instance.GetMaterialInstanceCount();
        for (int32_t slot = 0; slot < slots; ++slot)
            instance.SetMaterialInstance(slot, list[slot]);
    }
    // MenuLoop does not update models again, so the placement and materials must be set before
    // this call.
    instance.Update(System::Time());
}

void MenuScene::SetupParticle(int32_t index, Graphics::ParticleInstance& instance) const
{
    const MenuSceneParticle& particle = particles[index];
    instance.SetParticle(particleSystems[particle.systemIndex]);
    instance.SetTransform(MenuScenePlacement(particle.heading, particle.x, particle.y, particle.z));
    // Zero time starts the effect at its placement; MenuLoop advances it from there with each
    // step.
    instance.Update(System::Time());
}

// Returns the new model's index. Its mesh index refers to the registered meshes, so SetupModel can
// use the model only after Finalize has copied them.
int32_t MenuScene::AddModel(const Math::Vector3& position, const Math::Vector3& scale, float heading,
                            Object::ExternalPtr<Graphics::GraphicsMesh> mesh, int32_t skin)
{
    MenuSceneModel model;
    model.x = position.X().AsFloat();
    model.y = position.Y().AsFloat();
    model.z = position.Z().AsFloat();
    model.scaleX = scale.X().AsFloat();
    model.scaleY = scale.Y().AsFloat();
    model.scaleZ = scale.Z().AsFloat();
    model.heading = heading;
    model.meshIndex = static_cast<int16_t>(MenuSceneRegister(meshRegistry, registeredMeshes, mesh));
    model.skin = static_cast<int16_t>(skin);
    models.Add(model);
    return models.GetCount() - 1;
}

int32_t MenuScene::AddParticle(const Math::Vector3& position, float heading,
                               Object::ExternalPtr<Graphics::Particle> system)
{
    MenuSceneParticle particle;
    particle.x = position.X().AsFloat();
    particle.y = position.Y().AsFloat();
    particle.z = position.Z().AsFloat();
    particle.heading = heading;
    // Particles that share a system get the same index, as models do with meshes.
    particle.systemIndex = MenuSceneRegister(particleRegistry, registeredParticles, system);
    particles.Add(particle);
    return particles.GetCount() - 1;
}

// Copies the collected lists over the stored ones, so it can be called again after more additions.
// A scene read from a stream has collected nothing, and calling this on it would empty its lists.
void MenuScene::Finalize()
{
    meshes = registeredMeshes;
    particleSystems = registeredParticles;
}

// Writes the whole scene beside the target first, for instance "Scene0.rsc.tmp" for "Scene0.rsc",
// so a failed save leaves the existing file as it was.
bool MenuScene::SaveReplacing(const System::Filename& file)
{
    const System::Filename temporary(System::String::Format(L"%s%s", file.Get(), MenuSceneTemporarySuffix));
    if (!Save(temporary))
    {
        // A partly written file may remain after a failed save, so it is removed.
        IO::FileSystem::DeleteFileW(temporary);
        return false;
    }
    // The flags let the move replace an existing file and hold the call until the move has reached
    // the disk.
    if (MoveFileExW(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
    {
        IO::FileSystem::DeleteFileW(temporary);
        return false;
    }
    return true;
}
