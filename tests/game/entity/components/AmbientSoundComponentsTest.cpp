// The ambient sound components (an entity's looping 3-D sounds, and the land's sound chosen from the tiles and the
// temperature) and the animations' sound events, on an audio scene of the test's own.
#include "game/entity/ManagerFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "Mutations.h"

#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/AnimAudioEvent.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "graphics/Animation.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/MeshSourceAccess.h"
#include "resource-writer/SoundResourceWriter.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    constexpr int32_t AmbientMapSize = 16;
    using Sound = Object::ExternalPtr<Audio::SoundEffect>;

    template <typename T>
    std::vector<uint8_t> AmbientSaved(T& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(resource.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    template <typename T>
    bool AmbientRead(T& resource, const std::vector<uint8_t>& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return resource.Serialize(stream);
    }

    // Entities of ambient descriptions in a running game of the test's own: an audio scene, a generator and a flat
    // 16-tile map. The sounds "Fire", "Wind", "Birds", "Frost" and "River" are one-row effects of a short tone.
    struct AmbientTest : ManagerTest
    {
        void SetUp() override
        {
            ManagerTest::SetUp();
            cache = Object::ExternalFactory::Get();
            Collection::Array<uint8_t> samples;
            samples.SetCount(2000);
            for (int32_t i = 0; i < samples.GetCount(); ++i)
                samples[i] = static_cast<uint8_t>(i * 7);
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(
                FileOf(L"Sound\\Tone.snd"),
                ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, 22050, 16), samples, true)));
            for (const wchar_t* name : {L"Fire", L"Wind", L"Birds", L"Frost", L"River"})
            {
                ResourceWriter::SoundEffectDescription effect;
                effect.radius = 50.0f;
                ResourceWriter::SoundRowDescription row;
                ResourceWriter::SoundAlternativeDescription alternative;
                alternative.buffer = System::Filename(L"Sound\\Tone.snd");
                row.alternatives.Add(alternative);
                effect.rows.Add(row);
                const std::wstring path = std::wstring(L"Sound\\") + name + L".sfx";
                ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path.c_str()), effect));
                sounds.push_back(Sound(System::Filename(path.c_str())));
                ASSERT_FALSE(sounds.back().IsNull());
            }
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(AmbientMapSize).Write()));
            RunningGame::SetTerrain(terrain.get());
            tiles = std::make_unique<TileMap>();
            tiles->Init(AmbientMapSize);
            RunningGame::SetTileMap(tiles.get());
            RunningGame::SetAudioScene(&audio);
            RunningGame::SetRandom(&random);
        }

        void TearDown() override
        {
            ManagerTest::TearDown();
            RunningGame::SetAudioScene(nullptr);
            RunningGame::SetRandom(nullptr);
            RunningGame::SetTileMap(nullptr);
            tiles.reset();
            RunningGame::SetTerrain(nullptr);
            terrain.reset();
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        AmbientEmitterDescription* Emitting(std::initializer_list<int32_t> soundIndices, bool playAtStart = true)
        {
            AmbientEmitterDescription* description = new AmbientEmitterDescription();
            for (int32_t index : soundIndices)
                description->sounds.Add(sounds[index]);
            description->playAtStart = playAtStart;
            Cache(description, UniquePath(L"Sounds", L"Emitter"));
            return description;
        }

        ComponentEntity* Manage(ComponentEntity* entity)
        {
            Forget(entity);
            manager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        static AmbientEmitterComponent& EmitterOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<AmbientEmitterComponent>();
        }

        // The 3-D effects playing, by sound index: how many, and their emitter count.
        int32_t Playing(int32_t sound) const
        {
            int32_t count = 0;
            for (int32_t slot = 0; slot < Audio::Scene::Effect3DCount; ++slot)
                count += audio.GetEffect3D(slot).effect.Get() == sounds[sound].Get() ? 1 : 0;
            return count;
        }

        int32_t EmittersOf(int32_t sound) const { return audio.GetEmitterCount(audio.FindEffect3D(sounds[sound])); }

        const Audio::Scene::Emitter& FirstEmitter(uint32_t handle) const
        {
            return audio.GetEffect3D(static_cast<int32_t>((handle % 8192) / 2)).emitters[0];
        }

        Object::ExternalFactory* cache = nullptr;
        std::vector<Sound> sounds;
        std::unique_ptr<Terrain> terrain;
        std::unique_ptr<TileMap> tiles;
        Audio::Scene audio;
        System::Random random{11};
    };
}

TEST_F(AmbientTest, DescriptionsRoundTripAndRefuseWhatTheyCannotUse)
{
    AmbientEmitterDescription* emitting = Emitting({0, 1}, false);
    EXPECT_EQ(AmbientEmitterComponent::TypeId(), emitting->GetComponentType());
    AmbientEmitterDescription emitterRead;
    ASSERT_TRUE(AmbientRead(emitterRead, AmbientSaved(*emitting)));
    ASSERT_EQ(2, emitterRead.sounds.GetCount());
    EXPECT_EQ(sounds[1].Get(), emitterRead.sounds[1].Get());
    EXPECT_FALSE(emitterRead.playAtStart);
    EXPECT_TRUE(AmbientEmitterDescription().playAtStart);

    AmbientEnvironmentDescription landscape;
    EXPECT_EQ(32.0f, landscape.coldTemperature);
    EXPECT_EQ(45.0f, landscape.warmTemperature);
    AmbientLandscape water;
    water.tileTypes = 0x180;
    water.warmSound = sounds[4];
    water.coldSound = sounds[3];
    water.weight = 3;
    landscape.landscapes.Add(water);
    const std::vector<uint8_t> bytes = AmbientSaved(landscape);
    AmbientEnvironmentDescription read;
    ASSERT_TRUE(AmbientRead(read, bytes));
    ASSERT_EQ(1, read.landscapes.GetCount());
    EXPECT_EQ(0x180u, read.landscapes[0].tileTypes);
    EXPECT_EQ(sounds[3].Get(), read.landscapes[0].coldSound.Get());
    EXPECT_EQ(3, read.landscapes[0].weight);
    EXPECT_TRUE(read.landscapes[0].entityKind.IsNull());

    // Equal temperatures (the cross-fade's divisor), no landscape, a count beyond the bytes, a cut body: refused.
    std::vector<uint8_t> equal = bytes;
    const float cold = 45.0f;
    std::memcpy(equal.data() + equal.size() - 12, &cold, 4);
    std::vector<uint8_t> counted = bytes;
    const int32_t many = 1000000;
    std::memcpy(counted.data() + 12, &many, 4);
    AmbientEnvironmentDescription refused;
    EXPECT_FALSE(AmbientRead(refused, equal));
    EXPECT_FALSE(AmbientRead(refused, counted));
    AmbientEnvironmentDescription empty;
    IO::MemoryStream unwritten;
    unwritten.Create(256);
    EXPECT_FALSE(empty.Serialize(unwritten));
    Mutations::ForEachTruncation(bytes, [](const std::vector<uint8_t>& cut, size_t length) {
        AmbientEnvironmentDescription damaged;
        EXPECT_FALSE(AmbientRead(damaged, cut)) << length;
    });
}

// Two fires of one sound play one effect with two emitters; removing one keeps it, removing both stops it.
TEST_F(AmbientTest, EntitiesOfOneSoundShareOneEffect)
{
    AmbientEmitterDescription* fire = Emitting({0});
    ComponentEntity* first = Build(Kind(L"Fire", {fire}));
    EmitterOf(first).SetPosition(Math::Vector3(1.0f, 2.0f, 0.0f));
    Manage(first);
    ComponentEntity* second = Build(Kind(L"Fire", {fire}));
    EmitterOf(second).SetPosition(Math::Vector3(-3.0f, 2.0f, 0.0f));
    Manage(second);
    EXPECT_EQ(1, Playing(0));
    EXPECT_EQ(2, EmittersOf(0));
    const uint32_t handle = EmitterOf(first).GetSlot(0).handle;
    EXPECT_NE(0u, handle);
    EXPECT_EQ(handle, EmitterOf(second).GetSlot(0).handle);
    EXPECT_EQ(static_cast<int32_t>(Audio::Scene::TypeAmbient), audio.GetEffect3D((handle % 8192) / 2).type);
    EXPECT_EQ(1.0f, EmitterOf(first).GetSlot(0).volume);

    manager->DestroyEntity(first);
    EXPECT_EQ(1, Playing(0));
    EXPECT_EQ(1, EmittersOf(0));
    EXPECT_EQ(Math::Vector3(-3.0f, 2.0f, 0.0f), FirstEmitter(handle).position);
    manager->DestroyEntity(second);
    EXPECT_EQ(0, Playing(0));
    manager->Update(step);

    // Not playing at start: the slots wait for StartAll; out-of-range slots do nothing.
    ComponentEntity* quiet = Manage(Build(Kind(L"Quiet", {Emitting({1, 2}, false)})));
    AmbientEmitterComponent& emitter = EmitterOf(quiet);
    EXPECT_EQ(2, emitter.GetSlotCount());
    EXPECT_FALSE(emitter.IsPlaying(0));
    emitter.StartEmitter(5);
    emitter.StopEmitter(-1);
    emitter.SetVolume(2, 0.5f);
    emitter.SetSound(2, sounds[0], 0.5f);
    EXPECT_EQ(0, Playing(0));
    emitter.StartAll();
    EXPECT_EQ(1, Playing(1));
    EXPECT_EQ(1, Playing(2));
}

// Moving by nothing moves no emitter; a move carries every playing slot; volumes reach a playing slot's emitter
// only when they change; SetSound restarts another sound, keeps the same one, and only stores on a silent slot.
TEST_F(AmbientTest, PositionVolumeAndSoundChanges)
{
    ComponentEntity* entity = Manage(Build(Kind(L"House", {Emitting({1, 2})})));
    AmbientEmitterComponent& emitter = EmitterOf(entity);
    const uint32_t wind = emitter.GetSlot(0).handle;
    emitter.SetPosition(Math::Vector3(4.0f, 5.0f, 1.0f));
    EXPECT_EQ(Math::Vector3(4.0f, 5.0f, 1.0f), FirstEmitter(wind).position);
    EXPECT_EQ(Math::Vector3(4.0f, 5.0f, 1.0f), FirstEmitter(emitter.GetSlot(1).handle).position);
    emitter.SetPosition(Math::Vector3(4.0f, 5.0f, 1.0f));
    EXPECT_EQ(1, audio.GetEmitterCount(wind));

    emitter.SetVolume(0, 0.25f);
    EXPECT_EQ(0.25f, FirstEmitter(wind).volume);
    emitter.SetVolume(0, 0.25f);
    EXPECT_EQ(0.25f, emitter.GetSlot(0).volume);

    // Another sound: the old effect stops (no other emitter), the new one plays at the volume.
    emitter.SetSound(0, sounds[4], 0.5f);
    EXPECT_EQ(0, Playing(1));
    EXPECT_EQ(1, Playing(4));
    EXPECT_EQ(0.5f, FirstEmitter(emitter.GetSlot(0).handle).volume);
    // The same sound: a volume change alone.
    const uint32_t river = emitter.GetSlot(0).handle;
    emitter.SetSound(0, sounds[4], 0.75f);
    EXPECT_EQ(river, emitter.GetSlot(0).handle);
    EXPECT_EQ(0.75f, FirstEmitter(river).volume);
    // Silent: stored, not started.
    emitter.StopEmitter(1);
    emitter.SetSound(1, sounds[0], 0.3f);
    EXPECT_FALSE(emitter.IsPlaying(1));
    EXPECT_EQ(sounds[0].Get(), emitter.GetSlot(1).sound.Get());
    EXPECT_EQ(0.3f, emitter.GetSlot(1).volume);
    EXPECT_EQ(0, Playing(0));
    emitter.StartEmitter(1);
    EXPECT_EQ(1, Playing(0));
}

// A save keeps the position, the slots' sounds, handles and volumes; a handle that names no effect of the slot's
// sound reads as not playing, the slots are fitted to the description, and a block of version 0 takes its count.
TEST_F(AmbientTest, SavedEmittersKeepTheirSlotsAndDropStaleHandles)
{
    AmbientEmitterDescription* description = Emitting({1, 2});
    ComponentEntity* entity = Manage(Build(Kind(L"House", {description})));
    AmbientEmitterComponent& emitter = EmitterOf(entity);
    emitter.SetPosition(Math::Vector3(2.0f, 2.0f, 0.0f));
    emitter.SetVolume(1, 0.4f);
    const uint32_t handle = emitter.GetSlot(0).handle;
    const Bytes bytes = SaveEntity(entity);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, loaded));
    entities.push_back(loaded);
    const AmbientEmitterComponent& read = EmitterOf(loaded);
    EXPECT_EQ(Math::Vector3(2.0f, 2.0f, 0.0f), read.GetPosition());
    ASSERT_EQ(2, read.GetSlotCount());
    EXPECT_EQ(handle, read.GetSlot(0).handle);
    EXPECT_EQ(0.4f, read.GetSlot(1).volume);
    EXPECT_EQ(sounds[2].Get(), read.GetSlot(1).sound.Get());

    // The effects gone from the audio scene: the read slots do not play. A description of three sounds gives a
    // third, silent slot; one of one sound drops the second.
    manager->DestroyEntity(entity);
    ASSERT_EQ(0, Playing(1));
    description->sounds.Add(sounds[0]);
    ComponentEntity* stale = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, stale));
    entities.push_back(stale);
    ASSERT_EQ(3, EmitterOf(stale).GetSlotCount());
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(EmitterOf(stale).IsPlaying(slot)) << slot;
    description->sounds.SetCount(1);
    ComponentEntity* fitted = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, fitted));
    entities.push_back(fitted);
    EXPECT_EQ(1, EmitterOf(fitted).GetSlotCount());

    // The same block read as one of version 0 (the position alone; the rest of the block is passed over): as many
    // silent slots as the description has sounds.
    const uint8_t head[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const float where[3] = {2.0f, 2.0f, 0.0f};
    const int32_t newer = 1;
    Bytes older = bytes;
    size_t versionAt = 0;
    for (size_t at = 0; at + 24 <= older.size() && versionAt == 0; ++at)
    {
        if (std::memcmp(older.data() + at, head, 4) == 0 && std::memcmp(older.data() + at + 8, &newer, 4) == 0 &&
            std::memcmp(older.data() + at + 12, where, 12) == 0)
            versionAt = at + 8;
    }
    ASSERT_NE(0u, versionAt);
    std::memset(older.data() + versionAt, 0, 4);
    description->sounds.Add(sounds[3]);
    ComponentEntity* first = nullptr;
    ASSERT_TRUE(LoadEntity(older, first));
    entities.push_back(first);
    EXPECT_EQ(Math::Vector3(2.0f, 2.0f, 0.0f), EmitterOf(first).GetPosition());
    ASSERT_EQ(2, EmitterOf(first).GetSlotCount());
    EXPECT_FALSE(EmitterOf(first).IsPlaying(0) || EmitterOf(first).IsPlaying(1));
    EXPECT_EQ(1.0f, EmitterOf(first).GetSlot(1).volume);
    EXPECT_EQ(sounds[3].Get(), EmitterOf(first).GetSlotSound(1).Get());

    // Damaged saves read sound or not at all; what reads leaves the audio scene without an emitter.
    manager->Update(step);
    Mutations::Damage damage(5531);
    int32_t sound = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* damaged = nullptr;
        sound += LoadEntity(damage.Copy(bytes, round), damaged) ? 1 : 0;
        if (damaged == nullptr)
            continue;
        damaged->AfterLoad();
        damaged->RemoveFromWorld();
        delete damaged;
    }
    EXPECT_GT(sound, 0);
    for (int32_t slot = 0; slot < Audio::Scene::Effect3DCount; ++slot)
        ASSERT_TRUE(audio.GetEffect3D(slot).effect.IsNull()) << slot;
}

// The land's sound: the tiles of the rectangle score the landscapes (the first that takes a tile's type and, when
// it names one, the kind standing there), the first best wins (landscape 0 when nothing scores), and the emitter's
// two slots cross-fade its warm and cold sounds by the temperature.
TEST_F(AmbientTest, TheLandscapeOfTheAreaChoosesTheSounds)
{
    MapDescription* footprint = new MapDescription();
    footprint->occupyOnAdd = true;
    footprint->showOnMinimap = false;
    Cache(footprint, UniquePath(L"Maps", L"Map"));
    ComponentDescription* mill = Kind(L"Mill", {footprint});

    AmbientEnvironmentDescription* land = new AmbientEnvironmentDescription();
    AmbientLandscape water;
    water.tileTypes = TileMap::WaterTypes;
    water.warmSound = sounds[4];
    water.coldSound = sounds[3];
    AmbientLandscape building;
    building.tileTypes = 0xFFF;
    building.entityKind = mill;
    building.warmSound = sounds[0];
    building.coldSound = sounds[1];
    building.weight = 10;
    AmbientLandscape plain;
    plain.tileTypes = 0xFFF & ~TileMap::WaterTypes;
    plain.warmSound = sounds[2];
    plain.coldSound = sounds[3];
    land->landscapes.Add(water);
    land->landscapes.Add(building);
    land->landscapes.Add(plain);
    Cache(land, UniquePath(L"Sounds", L"Land"));
    ComponentEntity* entity = Manage(Build(Kind(L"Land", {Emitting({2, 3}), land}, 2)));
    AmbientEnvironmentComponent& environment = *entity->GetComponent<AmbientEnvironmentComponent>();
    AmbientEmitterComponent& emitter = EmitterOf(entity);

    // Six plain tiles against four of water: plain land. Without an environment the temperature is the cold one.
    for (int32_t x = 4; x < 6; ++x)
        for (int32_t y = 2; y < 4; ++y)
            tiles->SetTileType(x + AmbientMapSize * y, 7);
    environment.SetArea(2, 2, 4, 3);
    EXPECT_EQ(2, environment.ChooseLandscape());
    // The centre tile (4, 3) on a 16-tile map: world (-3.5, -4.5), at height 0.
    EXPECT_EQ(Math::Vector3(-3.5f, -4.5f, 0.0f), environment.GetPosition());
    EXPECT_EQ(environment.GetPosition(), emitter.GetPosition());
    EXPECT_EQ(sounds[2].Get(), emitter.GetSlotSound(0).Get());
    EXPECT_EQ(0.0f, emitter.GetSlot(0).volume);
    EXPECT_EQ(sounds[3].Get(), emitter.GetSlotSound(1).Get());
    EXPECT_EQ(1.0f, emitter.GetSlot(1).volume);

    // A rectangle of tiles no landscape takes (none scores), and one off the map, keep landscape 0.
    AmbientEnvironmentDescription* watery = new AmbientEnvironmentDescription();
    watery->landscapes.Add(plain);
    watery->landscapes.Add(water);
    Cache(watery, UniquePath(L"Sounds", L"Land"));
    ComponentEntity* other = Manage(Build(Kind(L"Land", {Emitting({2, 3}), watery}, 2)));
    other->GetComponent<AmbientEnvironmentComponent>()->SetArea(4, 2, 2, 2);
    EXPECT_EQ(1, other->GetComponent<AmbientEnvironmentComponent>()->ChooseLandscape());
    other->GetComponent<AmbientEnvironmentComponent>()->SetArea(-40, 30, 5, 5);
    EXPECT_EQ(0, other->GetComponent<AmbientEnvironmentComponent>()->ChooseLandscape());

    // A building placed on the area switches both sounds at the next tick; the old effects stop when nothing else
    // plays them.
    ComponentEntity* placed = Build(mill);
    placed->GetComponent<MapComponent>()->SetRect(2, 2, 2, 2, 0);
    Manage(placed);
    EXPECT_EQ(sounds[2].Get(), emitter.GetSlotSound(0).Get());
    entity->Tick(step);
    EXPECT_EQ(1, environment.ChooseLandscape());
    EXPECT_EQ(sounds[0].Get(), emitter.GetSlotSound(0).Get());
    EXPECT_EQ(sounds[1].Get(), emitter.GetSlotSound(1).Get());
    EXPECT_EQ(1, Playing(0));
    EXPECT_EQ(1, Playing(1));
    EXPECT_EQ(1, Playing(2));  // the other entity's warm sound
    EXPECT_EQ(1, Playing(3));
}

// An animation's sound event plays its sound in the effects group at the transform's translation, unless the
// game's generator draws above its probability: 1 always plays, 0 plays only on a draw of exactly 0.
TEST_F(AmbientTest, AnimationSoundEventsPlayByTheirProbability)
{
    AnimAudioEvent event;
    EXPECT_EQ(2, event.GetFileVersion());
    EXPECT_EQ(1.0f, event.probability);
    EXPECT_TRUE(event.sound.IsNull());
    event.sound = sounds[0];
    event.probability = 0.25f;
    AnimAudioEvent read;
    ASSERT_TRUE(AmbientRead(read, AmbientSaved(event)));
    EXPECT_EQ(sounds[0].Get(), read.sound.Get());
    EXPECT_EQ(0.25f, read.probability);

    // Through the animation's events: one event at 1 s of a 2 s animation, fired for the window [0, 2 s).
    Graphics::Animation animation;
    Graphics::AnimationSourceAccess::EndFrame(animation) = 40;
    Graphics::AnimationSourceAccess::Rate(animation) = 2.0f;
    Collection::Array<Math::Transform> keys;
    keys.SetCount(4);
    animation.Set(1, 4, keys.GetData());
    Graphics::AnimationSourceAccess::Events(animation).Add(
        Graphics::Animation::Event{20, Object::ExternalPtr<Graphics::AnimationEvent>(&event)});
    const Math::Transform where(Math::Quaternion(), Math::Vector3(6.0f, -2.0f, 1.0f));
    for (float probability : {1.0f, 0.0f, 0.5f})
    {
        event.probability = probability;
        int32_t played = 0;
        int32_t expected = 0;
        for (int32_t round = 0; round < 40; ++round)
        {
            System::Random copy = random;
            expected += copy.RandFloat() <= probability ? 1 : 0;
            animation.ApplyEvents(where, System::Time(), System::Time(2.0f));
            const uint32_t handle = audio.FindEffect3D(sounds[0]);
            if (handle == 0)
                continue;
            ++played;
            const Audio::Scene::AttenutedEffect& effect = audio.GetEffect3D((handle % 8192) / 2);
            EXPECT_EQ(static_cast<int32_t>(Audio::Scene::TypeEffect), effect.type);
            EXPECT_EQ(Math::Vector3(6.0f, -2.0f, 1.0f), effect.position);
            audio.StopEffect3D(handle);
        }
        EXPECT_EQ(expected, played) << probability;
        if (probability == 1.0f || probability == 0.0f)
        {
            EXPECT_EQ(probability == 1.0f ? 40 : 0, played);
        }
    }
}
