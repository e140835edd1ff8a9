#include "engine/engine/MainLoopFixture.h"
#include "engine/save/SaveLoadFixture.h"
#include "game/interface/menus/SaveLoadDialogData.h"
#include "engine/picking/PickingFixture.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"
#include "plugin/RecordingPlugin.h"
#include "Mutations.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/MenuLoop.h"
#include "interface/menus/MessageDialog.h"
#include "interface/menus/SaveLoadDialog.h"
#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AttendanceComponent.h"
#include "application/Profession.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "economy/BuildComponent.h"
#include "economy/BoatComponent.h"
#include "economy/BuildRoad.h"
#include "economy/CemeteryComponent.h"
#include "economy/ClearArea.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ClearStorage.h"
#include "economy/ConsumeProduce.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/ConstructionWorks.h"
#include "economy/FireWork.h"
#include "economy/OrchardComponent.h"
#include "economy/OrchardWorks.h"
#include "economy/Pickup.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/TradeWork.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/ControllerComponent.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/FloorComponent.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/ParticleComponent.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "entity/StorageDisplayComponent.h"
#include "entity/TerraformComponent.h"
#include "entity/ZoneComponent.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/nature/SpawnComponent.h"
#include "world/disasters/FireComponent.h"
#include "economy/PastureComponent.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"
#include "world/disasters/TornadoComponent.h"
#include "world/minimap/Minimap.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/AnimationManager.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Scene.h"
#include "io/CompressedMemoryStream.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"
#include "pathfinding/PointList.h"
#include "picking/Scene.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "resource-writer/PickingMeshWriter.h"
#include "resource-writer/PointListWriter.h"
#include "resource-writer/SoundResourceWriter.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace GameSaveFixture
{
    using Bytes = std::vector<uint8_t>;

    constexpr int32_t GameSaveMapSize = 32;
    const System::Time GameSaveStep{static_cast<int64_t>(MainLoopFixture::Step)};

    // A controller of two states: 1 (initial) and 2, each leading to the other.
    class ProbeSaveController : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeSaveController);

    public:
        ProbeSaveController() : node(this) {}
        int32_t GetInitialState() const override { return 1; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            using Table = StateTable<ProbeSaveController>;
            Table::AddState(1);
            Table::AddTransition(2);
            Table::AddState(2);
            Table::AddTransition(1);
            return 1;
        }

        StateDispatch<ProbeSaveController> node;
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeSaveController, ControllerComponent);
    STATE_TABLE_DEFINE(ProbeSaveController);

    // A saved state's bytes, and a state of bytes.
    Bytes StateBytes(const Save::SavedState& state) { return Bytes(state.GetData(), state.GetData() + state.GetSize()); }

    std::unique_ptr<Save::SavedState> StateOf(const Bytes& bytes)
    {
        std::unique_ptr<Save::SavedState> state(new Save::SavedState());
        IO::MemoryStream stream;
        stream.Create(static_cast<int32_t>(bytes.size()) + 1);
        if (!bytes.empty())
            stream.Write(static_cast<int32_t>(bytes.size()), bytes.data());
        state->Store(stream);
        return state;
    }

    // The plain body inside a saved state, and a state packing a plain body.
    Bytes Unpack(const Save::SavedState& state)
    {
        IO::CompressedMemoryStream stream;
        EXPECT_TRUE(state.Retrieve(stream.GetMemoryStream()));
        EXPECT_TRUE(stream.Open());
        Bytes body(stream.GetSize());
        if (!body.empty())
        {
            EXPECT_TRUE(stream.Read(static_cast<int32_t>(body.size()), body.data()));
        }
        return body;
    }

    std::unique_ptr<Save::SavedState> Pack(const Bytes& body)
    {
        std::unique_ptr<Save::SavedState> state(new Save::SavedState());
        IO::CompressedMemoryStream stream;
        stream.Create();
        if (!body.empty())
            stream.Write(static_cast<int32_t>(body.size()), body.data());
        stream.Close();
        state->Store(stream.GetMemoryStream());
        return state;
    }

    // What a member writes of itself outside a game's body.
    Bytes Written(const std::function<void(IO::Stream&)>& write)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        write(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // One entity as a restored game must show it again.
    struct EntityView
    {
        std::wstring kind;
        int32_t group;
        uint32_t flags;
        System::Time lastTick;
        int32_t modelSet;
        int32_t meshVariant;
        bool inScene;
        int32_t state;
        int32_t pendingState;
        bool picked;         // registered in the picking scene
        int32_t pickedAs;    // the entity a pick of it reports, by list position; -1 for none
        int32_t children;    // of its interaction component
        int32_t buildPoints;

        bool operator==(const EntityView&) const = default;
    };

    // Every member of a game that its body holds, as comparable values.
    struct GameView
    {
        std::wstring name;
        int32_t seed;
        int32_t mapSizeIndex;
        uint32_t ruleFlags;
        int32_t scenarioIndex;
        bool scenarioFinished;
        bool hasScenario;
        Bytes random, animations, sounds, camera, terrain, tileMap, calendar, eventLog, minimap;
        int32_t achievements;
        System::Time entityTime;
        std::vector<EntityView> entities;
        std::vector<int32_t> groupSizes, quotas, cursors;
        const ClimateGenerator* climate;
        // The environment: state, wetness, last quarter, each slot's presence and its sound entity's list position
        // (-1 for none); temperature, season values, mean, target, offset, target, each shown slot's fade and
        // intensity.
        std::vector<int32_t> environmentCounts;
        std::vector<float> environmentValues;
        // Per registered work in id order: id, priority, target tile, whether it has workers; the category sizes.
        std::vector<int32_t> works;
        // Per character in entity order: top, slot count, each slot's head kind and started flag, the completion's.
        std::vector<uint32_t> tasks;
        // The goods: each pile, storage and pickup, and each goods action queued on a character, as a line of text.
        std::vector<std::wstring> goods;

        bool operator==(const GameView&) const = default;
    };

    // The tile map's tiles as bytes, each entity on a tile by its position in the entity list (an entity reference
    // in the map's own block holds its registry index, which differs from game to game).
    Bytes TilesOf(GameLoop& game)
    {
        std::map<const ComponentEntity*, int32_t> positions;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            positions[game.entityManager->GetEntity(i)] = i;
        auto position = [&positions](const ComponentEntity* entity) {
            return entity == nullptr ? -1 : positions.count(entity) != 0 ? positions[entity] : -2;
        };
        Bytes bytes;
        auto add = [&bytes](const auto& value) {
            const uint8_t* data = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), data, data + sizeof(value));
        };
        const TileMap& map = *game.tileMap;
        for (int32_t t = 0; t < map.GetTileCount(); ++t)
        {
            const Tile& tile = map.GetTile(t);
            add(position(tile.blocking));
            add(position(tile.occupant));
            add(tile.zone.Get());
            add(tile.coverage);
            for (const auto& field : {tile.openCount, tile.type, tile.roadType, tile.roadState, tile.fertility,
                                      tile.meshCount})
                add(field);
        }
        return bytes;
    }

    void ViewEnvironment(const Environment& environment, GameView& view)
    {
        view.environmentCounts = {environment.GetWeatherState(), environment.GetWetness(), environment.GetLastQuarter()};
        const float* season = environment.GetSeasonValues().AsFloat4();
        view.environmentValues = {environment.GetTemperature(), season[0], season[1], season[2], season[3],
                                  environment.GetMeanTemperature(), environment.GetMeanTarget(),
                                  environment.GetWeatherOffset(), environment.GetWeatherOffsetTarget()};
        for (int32_t slot = 0; slot < environment.GetSlotCount(); ++slot)
        {
            const WeatherGeometry* geometry = environment.GetGeometry(slot);
            const ComponentEntity* sound = environment.GetSoundEntity(slot);
            view.environmentCounts.push_back(geometry != nullptr ? 1 : 0);
            view.environmentCounts.push_back(sound != nullptr ? sound->index : -1);
            if (geometry != nullptr)
            {
                view.environmentValues.push_back(geometry->GetFadeDirection());
                view.environmentValues.push_back(geometry->GetIntensity());
            }
        }
    }

    // The goods of a game as lines of text: per entity in list order its pile (amount, age, profession, its work's
    // id and kept priority, the pickup's state and worker) and its storage (capacity, mask, each entry's good, amount
    // and reservation); then per character each queued goods action with its fields. Entities are named by their
    // position in the entity list, goods by their kind's path.
    std::vector<std::wstring> GoodsOf(GameLoop& game)
    {
        const EntityManager& entities = *game.entityManager;
        std::map<const ComponentEntity*, int32_t> positions;
        for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
            positions[entities.GetEntity(i)] = i;
        auto entity = [&positions](const ComponentEntity* named) {
            return std::to_wstring(named == nullptr ? -1 : positions.count(named) != 0 ? positions[named] : -2);
        };
        auto citizen = [&entity](const CitizenComponent* named) {
            return entity(named != nullptr ? named->entity : nullptr);
        };
        auto good = [](const ComponentDescription* kind) {
            return kind == nullptr ? std::wstring(L"-") : std::wstring(kind->GetPath().Get());
        };
        auto entries = [&good](const Collection::Array<GoodAmount>& list) {
            std::wstring text;
            for (int32_t i = 0; i < list.GetCount(); ++i)
                text += L" " + good(list[i].good.Get()) + L"=" + std::to_wstring(list[i].amount);
            return text;
        };
        std::vector<std::wstring> lines;
        for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
        {
            const ComponentEntity* held = entities.GetEntity(i);
            const std::wstring at = std::to_wstring(i);
            if (const RawMaterialComponent* pile = held->GetComponent<RawMaterialComponent>())
            {
                const WorkComponent* work = held->GetComponent<WorkComponent>();
                const Pickup* pickup =
                    work != nullptr ? Object::InternalPtr<Pickup>::Cast(game.workManager->GetWork(work->workId)) : nullptr;
                lines.push_back(L"pile " + at + L" " + std::to_wstring(pile->amount) + L" " +
                                std::to_wstring(pile->age.AsTicks()) + L" " + (pile->profession.IsNull() ? L"-" : L"+") +
                                L" work " + (work != nullptr ? std::to_wstring(work->workId) + L" " +
                                                                   std::to_wstring(work->keptPriority)
                                                             : L"-") +
                                L" pickup " +
                                (pickup != nullptr ? std::to_wstring(pickup->state) + L" " + citizen(pickup->worker)
                                                   : L"-"));
            }
            if (const StorageComponent* storage = held->GetComponent<StorageComponent>())
            {
                std::wstring line = L"storage " + at + L" " + std::to_wstring(storage->GetCapacity()) + L" " +
                                    std::to_wstring(storage->GetAcceptedMask());
                for (int32_t e = 0; e < storage->GetEntryCount(); ++e)
                {
                    const StorageEntry& entry = storage->GetEntry(e);
                    line += L" " + good(entry.good.Get()) + L"=" + std::to_wstring(entry.amount) + L"/" +
                            std::to_wstring(entry.reserved);
                }
                lines.push_back(line);
            }
        }
        for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
        {
            const CharacterComponent* character = entities.GetEntity(i)->GetComponent<CharacterComponent>();
            if (character == nullptr)
                continue;
            const ActionStack& stack = character->actions;
            for (int32_t slot = 0; slot < stack.GetSlotCount(); ++slot)
            {
                for (const Action* action = stack.GetChain(slot); action != nullptr; action = action->next)
                {
                    std::wstring line = L"action " + std::to_wstring(i) + L" " + std::to_wstring(slot) + L" ";
                    if (const auto* create = dynamic_cast<const CreateRawMaterial*>(action))
                        line += L"create " + good(create->pileTemplate.Get()) + L" " + citizen(create->citizen) + L" " +
                                entity(create->source) + L" " + std::to_wstring(create->pileSize) + L" " +
                                std::to_wstring(create->tile) + L" " + std::to_wstring(create->yieldFactor) + L" " +
                                std::to_wstring(create->searchTile) + std::to_wstring(create->record);
                    else if (const auto* take = dynamic_cast<const PickupRawMaterial*>(action))
                        line += L"pickup " + citizen(take->citizen) + L" " + entity(take->pile);
                    else if (const auto* stored = dynamic_cast<const PickupStoredRawMaterial*>(action))
                        line += L"stored " + citizen(stored->citizen) + L" " + entity(stored->storageEntity) +
                                entries(stored->entries) + L" " + std::to_wstring(stored->partial);
                    else if (const auto* drop = dynamic_cast<const DropOffRawMaterial*>(action))
                        line += L"drop " + citizen(drop->citizen) + L" " + entity(drop->target) + L" " +
                                good(drop->good.Get()) + L" " + std::to_wstring(drop->amount) + L" " +
                                std::to_wstring(drop->findOther);
                    else if (const auto* consume = dynamic_cast<const ConsumeRawMaterial*>(action))
                        line += L"consume " + entity(consume->entity) + entries(consume->entries) + L" " +
                                std::to_wstring(consume->reserved);
                    else
                        continue;
                    lines.push_back(line);
                }
            }
        }
        return lines;
    }

    GameView ViewOf(GameLoop& game)
    {
        GameView view;
        view.name = game.name.Get() != nullptr ? std::wstring(game.name.Get()) : std::wstring();
        view.seed = game.seed;
        view.mapSizeIndex = game.mapSizeIndex;
        view.ruleFlags = game.ruleFlags;
        view.scenarioIndex = game.scenarioIndex;
        view.scenarioFinished = game.scenarioFinished;
        view.hasScenario = game.scenario != nullptr;
        auto block = [](const std::function<void(IO::Serializer&)>& write) {
            return Written([&write](IO::Stream& stream) {
                IO::Serializer serializer(stream, 0);
                write(serializer);
            });
        };
        view.random = block([&game](IO::Serializer& serializer) { game.random->Serialize(serializer); });
        view.animations = block([&game](IO::Serializer& serializer) { game.animationManager->Serialize(serializer); });
        view.sounds = block([&game](IO::Serializer& serializer) { game.audioScene->Serialize(serializer); });
        view.camera = Written([&game](IO::Stream& stream) { game.camera->Persist(stream); });
        view.terrain = Written([&game](IO::Stream& stream) { game.terrain->Persist(stream); });
        view.tileMap = TilesOf(game);
        view.calendar = Written([&game](IO::Stream& stream) { game.calendar->Persist(stream); });
        view.eventLog = Written([&game](IO::Stream& stream) { game.eventLog->Persist(stream); });
        view.minimap = Written([&game](IO::Stream& stream) { game.minimap->Persist(stream); });
        const Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get();
        view.achievements = 0;
        for (int32_t i = 0; i < achievements->GetAchievementCount(); ++i)
            view.achievements += achievements->GetAchievementInstance(i) != nullptr ? 1 : 0;

        const EntityManager& entities = *game.entityManager;
        view.entityTime = entities.GetTime();
        for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
        {
            const ComponentEntity* entity = entities.GetEntity(i);
            EntityView seen{};
            seen.kind = entity->componentDescription.IsNull()
                            ? std::wstring()
                            : std::wstring(entity->componentDescription->GetPath().Get());
            seen.group = entity->group;
            seen.flags = entity->GetFlags();
            seen.lastTick = entity->lastTick;
            seen.modelSet = seen.meshVariant = seen.state = seen.pendingState = -2;
            if (const ModelComponent* model = entity->GetComponent<ModelComponent>())
            {
                seen.modelSet = model->modelSet;
                seen.meshVariant = model->meshVariant;
                seen.inScene = model->IsInScene();
            }
            if (const StateMachineComponent* machine = entity->GetComponent<StateMachineComponent>())
            {
                seen.state = machine->machine.currentState;
                seen.pendingState = machine->machine.pendingState;
            }
            seen.pickedAs = -1;
            if (const PickingComponent* picking = entity->GetComponent<PickingComponent>())
            {
                seen.picked = picking->IsRegistered();
                if (seen.picked)
                {
                    const void* user = game.pickingScene->GetUserData(static_cast<unsigned>(picking->pickingHandle));
                    for (int32_t j = 0; j < entities.GetEntityCount(); ++j)
                        seen.pickedAs = entities.GetEntity(j) == user ? j : seen.pickedAs;
                }
            }
            if (const InteractComponent* interact = entity->GetComponent<InteractComponent>())
            {
                seen.children = interact->children.GetCount();
                seen.buildPoints = interact->GetBuildPointCount();
            }
            view.entities.push_back(seen);
        }
        for (auto entry = game.workManager->GetWorks().GetFirst(); entry.IsValid(); entry.Next())
        {
            Work* work = entry->value;
            view.works.insert(view.works.end(), {work->id, work->priority, work->targetTile, work->HasWorkers() ? 1 : 0});
        }
        for (int32_t category = 1; category <= WorkManager::CategoryCount; ++category)
            view.works.push_back(game.workManager->GetCategory(category).GetCount());
        for (int32_t i = 0; i < entities.GetEntityCount(); ++i)
        {
            const CharacterComponent* character = entities.GetEntity(i)->GetComponent<CharacterComponent>();
            if (character == nullptr)
                continue;
            const ActionStack& stack = character->actions;
            view.tasks.push_back(static_cast<uint32_t>(stack.GetTop()));
            view.tasks.push_back(static_cast<uint32_t>(stack.GetSlotCount()));
            for (int32_t slot = 0; slot <= stack.GetSlotCount(); ++slot)
            {
                const Action* head = slot < stack.GetSlotCount() ? stack.GetChain(slot) : stack.GetCompletion();
                view.tasks.push_back(head != nullptr ? head->Type() : 0u);
                view.tasks.push_back(head != nullptr && head->started ? 1u : 0u);
            }
        }
        view.goods = GoodsOf(game);
        for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
        {
            view.groupSizes.push_back(entities.GetGroupSize(g));
            view.quotas.push_back(entities.GetQuota(g));
            view.cursors.push_back(entities.GetCursor(g));
        }
        view.climate = game.climateGenerator;
        ViewEnvironment(*game.environment, view);
        return view;
    }

    // The mother's mind in the played game: the task she asked for and her eat cooldown, a pair the body holds once.
    constexpr int32_t MindRequestedTask = TaskFetchTools;
    // The steps a construction site of the played game takes.
    constexpr int32_t ConstructionSteps = 4;
    const System::Time MindEatCooldown(123.25f);

    // A data folder with "Game/GameResources.rsc", a terrain generator of one small size, a model (mesh and
    // animations), a main loop of the test's own; games are made, saved, restored and shut down one at a time.
    struct GameSaveTest : EntityFixture::EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            Recording::Reset();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            cache = Object::ExternalFactory::Get();
            testBit = cache->AquireLoadBit();
            cache->SetLoadBit(testBit);

            // Two looping sounds, for the weathers and the hall.
            Collection::Array<uint8_t> samples;
            samples.SetCount(400);
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(
                FileOf(L"Sounds\\Loop.snd"), ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, 22050, 16), samples, true)));
            for (const wchar_t* name : {L"Sounds\\Rain.sfx", L"Sounds\\Birds.sfx"})
            {
                ResourceWriter::SoundEffectDescription sound;
                sound.radius = 100.0f;
                sound.rows.SetCount(1);
                ResourceWriter::SoundAlternativeDescription alternative;
                alternative.buffer = System::Filename(L"Sounds\\Loop.snd");
                sound.rows[0].alternatives.Add(alternative);
                ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(name), sound));
            }
            weatherSound = new AmbientEmitterDescription();
            weatherSound->sounds.Add(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Sounds\\Rain.sfx")));
            ASSERT_FALSE(weatherSound->sounds[0].IsNull());
            Cache(weatherSound, UniquePath(L"Sounds", L"Weather"));

            // The environment: rain and snow with a sound entity kind each; a climate that is warm and always wet.
            EnvironmentDescription* environment = new EnvironmentDescription();
            for (const wchar_t* name : {L"Rain", L"Snow"})
            {
                Weather* weather = new Weather();
                weather->particleCount = 4;
                weather->fadeTime = 2.0f;
                Cache(weather, std::wstring(L"Environment\\Weather.rsc:") + name);
                WeatherEntry entry;
                entry.weather = weather;
                entry.soundTemplate = Kind(name, {weatherSound}, 2);
                environment->weathers.Add(entry);
            }
            // Found by the game's list: cached under the path the list expands.
            environment->SetPath(cache->ExpandRelativePath(System::Filename(L"Environment/Environment.rsc"), true));
            cache->Add(environment);
            // The professions: laborers and builders, for the construction sites.
            ProfessionList* professions = new ProfessionList();
            for (Object::ExternalPtr<Profession>* kept : {&professions->laborer, &professions->builder})
            {
                Profession* profession = new Profession();
                Cache(profession, UniquePath(L"Citizens", L"Profession"));
                *kept = Object::ExternalPtr<Profession>(profession);
            }
            professions->SetPath(cache->ExpandRelativePath(System::Filename(GameLoop::ProfessionsPath), true));
            cache->Add(professions);
            Collection::Array<System::Filename> listed;
            listed.Add(System::Filename(L"Environment/Environment.rsc"));
            listed.Add(System::Filename(GameLoop::ProfessionsPath));
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GameResources.rsc"), listed));
            climate = new ClimateGenerator();
            climate->meanTemperature = 60.0f;
            climate->temperatureAmplitude = 0.0f;
            climate->temperatureNoise = 0.0f;
            for (float& threshold : climate->weatherThresholds)
                threshold = 1.0f;
            Cache(climate, L"Game\\Climate\\Climates.rsc:warm");
            TerrainSize size;
            size.mapSize = GameSaveMapSize;
            size.flatCount = 8;
            size.erosionDrops = 20000;
            size.lakeCountMax = 2;
            generator.sizes.Add(size);

            ResourceWriter::GraphicsMeshDescription mesh;
            mesh.name = System::String(L"Hut");
            Graphics::GraphicsMesh::Node root;
            root.name = System::String(L"Root");
            root.parent = -1;
            mesh.nodes.Add(root);
            Collection::Array<System::Filename> skin;
            skin.Add(System::Filename(L"Models\\Wood.min:resource"));
            mesh.skins.Add(skin);
            mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            ResourceWriter::AnimationGroupDescription motions;
            motions.animations.SetCount(1);
            ResourceWriter::AnimationDescription& sway = motions.animations[0];
            sway.name = System::String(L"Sway");
            sway.endFrame = 40;
            sway.rate = 2.0f;
            sway.looping = true;
            sway.nodeCount = 1;
            for (int32_t k = 0; k < 4; ++k)
                sway.keys.Add(Math::Transform(Math::Quaternion(), Math::Vector3(static_cast<float>(k), 0.0f, 0.0f)));
            motions.blendTable = ResourceWriter::MakeBlendTable(motions);
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models\\Wood.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models\\Hut.msh"), mesh));
            ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(FileOf(L"Models\\Motions.ag"), motions));

            model = new ModelDescription();
            model->modelSets.SetCount(2);
            for (int32_t set = 0; set < 2; ++set)
            {
                model->modelSets[set].meshes.Add(
                    Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Hut.msh")));
                model->modelSets[set].meshes.Add(
                    Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Hut.msh")));
            }
            model->modelSets[0].animationGroup =
                Object::ExternalPtr<Graphics::AnimationGroup>(System::Filename(L"Models\\Motions.ag"));
            model->randomModelSet = true;
            Cache(model, UniquePath(L"Models", L"Model"));
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Machines", L"Machine"));

            // The huts are picked by a square over their roof and offer a use and a build point.
            ASSERT_TRUE(ResourceWriter::WritePickingMesh(
                FileOf(L"Models\\Hut.pm"),
                PickingFixture::Mesh({PickingFixture::Node(
                    L"roof", -1,
                    {Math::Vector3(-1.0f, -1.0f, 3.0f), Math::Vector3(1.0f, -1.0f, 3.0f),
                     Math::Vector3(-1.0f, 1.0f, 3.0f), Math::Vector3(1.0f, 1.0f, 3.0f)},
                    {PickingFixture::Corners(0, 1, 2), PickingFixture::Corners(1, 3, 2)})})));
            picking = new PickingDescription();
            picking->pickingMeshes.SetCount(2);
            for (int32_t set = 0; set < 2; ++set)
            {
                for (int32_t variant = 0; variant < 2; ++variant)
                    picking->pickingMeshes[set].Add(
                        Object::ExternalPtr<Picking::PickingMesh>(System::Filename(L"Models\\Hut.pm")));
            }
            Cache(picking, UniquePath(L"Picking", L"Picking"));
            ResourceWriter::PointListDescription points;
            for (const wchar_t* name : {L"use", L"build"})
            {
                Pathfinding::PointList::Point point;
                point.name = System::String(name);
                point.position = Math::Vector3(0.0f, -2.0f, 0.0f);
                points.points.Add(point);
            }
            ASSERT_TRUE(ResourceWriter::WritePointList(FileOf(L"Models\\Hut.pl"), points));
            interact = new InteractDescription();
            interact->pointList = Object::ExternalPtr<Pathfinding::PointList>(System::Filename(L"Models\\Hut.pl"));
            interact->MakePoints();
            Cache(interact, UniquePath(L"Interact", L"Interact"));
            // A zoned building with a floor: a footprint of every kind of cell, on the minimap, and a deck over it.
            ResourceWriter::PickingSubMeshDescription deck;
            deck.name = System::String(L"Deck");
            for (const Math::Vector3& corner : {Math::Vector3(-16, -16, 9), Math::Vector3(16, -16, 9),
                                                Math::Vector3(16, 16, 9), Math::Vector3(-16, 16, 9)})
            {
                deck.vertices.Add(corner);
                deck.normals.Add(Math::Vector3(0.0f, 0.0f, 1.0f));
                deck.bounds.Extend(corner);
            }
            deck.triangles.Add(Picking::PickingMesh::Triangle{{0, 1, 2}, {0, 1, 2}});
            deck.triangles.Add(Picking::PickingMesh::Triangle{{0, 2, 3}, {0, 2, 3}});
            ResourceWriter::PickingMeshDescription deckMesh;
            deckMesh.subMeshes.Add(deck);
            ASSERT_TRUE(ResourceWriter::WritePickingMesh(FileOf(L"Models\\Deck.pm"), deckMesh));
            footprint = new MapDescription();
            footprint->footprint = System::String(L"#.#\n_x_\n");
            footprint->occupyOnAdd = true;
            footprint->showOnMinimap = true;
            footprint->minimapColour = 0xFF204080;
            Cache(footprint, UniquePath(L"Maps", L"Map"));
            zone = new ZoneDescription();
            Cache(zone, UniquePath(L"Zones", L"Zone"));
            floor = new FloorDescription();
            floor->floorMesh = Object::ExternalPtr<Picking::PickingMesh>(System::Filename(L"Models\\Deck.pm"));
            floor->floorOnAdd = true;
            ASSERT_FALSE(floor->floorMesh.IsNull());
            Cache(floor, UniquePath(L"Floors", L"Floor"));

            // The hall's smoke (one emitter started on add, one not) and the sounds of its land.
            ResourceWriter::ParticleSystemDescription smoke;
            smoke.material = System::Filename(L"Models\\Wood.min:resource");
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Effects\\Smoke.psy"), smoke));
            particles = new ParticleDescription();
            particles->emitters.SetCount(2);
            for (int32_t i = 0; i < 2; ++i)
            {
                particles->emitters[i].particle =
                    Object::ExternalPtr<Graphics::Particle>(System::Filename(L"Effects\\Smoke.psy"));
                particles->emitters[i].startOnAdd = i == 0;
                particles->emitters[i].fadeTime = System::Time(1.0f);
            }
            ASSERT_FALSE(particles->emitters[0].particle.IsNull());
            Cache(particles, UniquePath(L"Particles", L"Smoke"));
            landSound = new AmbientEmitterDescription();
            landSound->sounds.Add(Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Sounds\\Birds.sfx")));
            landSound->sounds.Add(weatherSound->sounds[0]);
            Cache(landSound, UniquePath(L"Sounds", L"Land"));
            land = new AmbientEnvironmentDescription();
            land->landscapes.SetCount(1);
            land->landscapes[0].tileTypes = 0xFFF;
            land->landscapes[0].warmSound = landSound->sounds[0];
            land->landscapes[0].coldSound = landSound->sounds[1];
            Cache(land, UniquePath(L"Sounds", L"Landscape"));
        }

        void TearDown() override
        {
            EndGame();
            GameLoop::SetMenuReturn(nullptr);
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
            EntityTest::TearDown();
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // Load as the loader thread runs it: with the loop's load bit current.
        GameLoop& Run(GameLoop* game)
        {
            EndGame();
            loop.reset(game);
            cache->SetLoadBit(game->GetLoadBit());
            game->Load();
            cache->SetLoadBit(testBit);
            game->Startup();
            return *game;
        }

        GameLoop& NewGame(int32_t scenarioIndex = -1)
        {
            return Run(new GameLoop(nullptr, scenarioIndex, System::String(L"Testford"), 20261215, 0, true, nullptr,
                                    &generator, climate));
        }

        GameLoop& Restore(const Save::SavedState& state, int32_t scenarioIndex = -1)
        {
            std::unique_ptr<Save::SavedState> copy = StateOf(StateBytes(state));
            return Run(new GameLoop(copy.release(), scenarioIndex, System::String(), 0, 0, false, nullptr, nullptr));
        }

        void EndGame()
        {
            if (!loop)
                return;
            loop->Shutdown();
            loop.reset();
        }

        std::unique_ptr<Save::SavedState> Save(GameLoop& game)
        {
            std::unique_ptr<Save::SavedState> state(new Save::SavedState(1));
            game.SaveRestore(true, state.get());
            return state;
        }

        // Huts of model, state machine, controller, picking and interaction points: a few in each of groups 0, 1 and
        // 2 and outside the groups, the first a composite of the three of group 1, which are picked as it; then a
        // hall of footprint, zone and floor, and the plants.
        void Populate(GameLoop& game)
        {
            for (int32_t group : {0, 1, 2, ComponentDescription::NoUpdateGroup})
            {
                ComponentDescription* kind =
                    Kind(L"Hut", {model, machine, Describe("Controller", ProbeSaveController::TypeId()), picking, interact},
                         group);
                for (int32_t k = 0; k < 3; ++k)
                {
                    ComponentEntity* entity = Build(kind);
                    Forget(entity);
                    game.entityManager->AddEntity(entity, group);
                }
            }
            ComponentEntity* composite = game.entityManager->GetEntity(0);
            for (int32_t piece = 3; piece < 6; ++piece)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(piece);
                composite->GetComponent<InteractComponent>()->children.Add(entity->GetComponent<InteractComponent>());
                entity->GetComponent<PickingComponent>()->SetUserData(composite);
            }
            ComponentEntity* building =
                Build(Kind(L"Hall", {model, footprint, zone, floor, particles, landSound, land}));
            Forget(building);
            building->GetComponent<MapComponent>()->SetRect(4, 5, 3, 2, 0);
            game.entityManager->AddEntity(building, ComponentDescription::NoUpdateGroup);
            building->GetComponent<AmbientEnvironmentComponent>()->SetArea(4, 5, 3, 2);
            PopulateNature(game);
            PopulateAnimals(game);
            PopulateCharacters(game);
        }

        // A population of one region whose herd has two animals (made before it, as it enters the world), a pasture
        // keeping a cow (its kind chosen, products waiting), and a cow roaming free.
        void PopulateAnimals(GameLoop& game)
        {
            AnimalDescription* animal = new AnimalDescription();
            animal->lifespan = 8.0f;
            animal->adultAge = 2.0f;
            Cache(animal, UniquePath(L"Animals", L"Animal"));
            WildAnimalDescription* wild = new WildAnimalDescription();
            Cache(wild, UniquePath(L"Animals", L"Wild"));
            HerdDescription* herd = new HerdDescription();
            herd->animalTemplate = Kind(L"Deer", {model, animal, wild}, 1);
            herd->minCount = 2;
            herd->maxCount = 2;
            herd->areaSize = 6;
            herd->moveInterval = 1.0f;
            herd->breedInterval = 3.0f;
            Cache(herd, UniquePath(L"Animals", L"Herd"));
            PopulationDescription* population = new PopulationDescription();
            population->blockSize = 4;
            population->herdRegionSize = GameSaveMapSize;
            population->rescan = true;
            population->herdTemplate = Kind(L"Herd", {herd}, 3);
            Cache(population, UniquePath(L"Animals", L"Population"));
            ComponentDescription* wilds = Kind(L"Population", {population}, 4);
            ComponentEntity* habitat = Build(wilds);
            Forget(habitat);
            game.entityManager->AddEntity(habitat, wilds->updateGroup);

            LivestockDescription* livestock = new LivestockDescription();
            livestock->productTemplate = Kind(L"Milk", {});
            Cache(livestock, UniquePath(L"Animals", L"Livestock"));
            ComponentDescription* cows = Kind(L"Cow", {model, animal, livestock}, 1);
            PastureDescription* pastureDescription = new PastureDescription();
            Cache(pastureDescription, UniquePath(L"Animals", L"Pasture"));
            MapDescription* fence = new MapDescription();
            Cache(fence, UniquePath(L"Maps", L"Fence"));
            ComponentEntity* pasture = Build(Kind(L"Pasture", {fence, pastureDescription}));
            Forget(pasture);
            pasture->GetComponent<MapComponent>()->SetRect(20, 20, 4, 5, 0);
            pasture->GetComponent<PastureComponent>()->SetKind(cows);
            pasture->GetComponent<PastureComponent>()->produce = 3;
            game.entityManager->AddEntity(pasture, ComponentDescription::NoUpdateGroup);
            const Math::Vector3 inside = game.tileMap->GetTileGroundPosition(21 + GameSaveMapSize * 22, false, nullptr);
            const Math::Vector3 outside = game.tileMap->GetTileGroundPosition(30 + GameSaveMapSize * 12, false, nullptr);
            for (const Math::Vector3& at : {inside, outside})
            {
                ComponentEntity* cow = Build(cows);
                Forget(cow);
                cow->GetComponent<AnimalComponent>()->Place(at, 30.0f, at == inside);
                game.entityManager->AddEntity(cow, cows->updateGroup);
                if (at == inside)
                    cow->GetComponent<LivestockComponent>()->SetPasture(pasture->GetComponent<PastureComponent>());
            }
        }

        // A character walking between two land tiles 8 apart (its model has no root motion, so it stays on its
        // path), and a citizen at long work.
        void PopulateCharacters(GameLoop& game)
        {
            CharacterDescription* tuning = new CharacterDescription();
            Cache(tuning, UniquePath(L"Characters", L"Walker"));
            ComponentDescription* walker = Kind(L"Walker", {model, picking, tuning});
            ComponentDescription* worker =
                Kind(L"Worker", {model, tuning, Describe("Person", CitizenComponent::TypeId())});
            TileMap& map = *game.tileMap;
            int32_t from = -1;
            for (int32_t tile = 0; tile + 8 < map.GetTileCount() && from < 0; ++tile)
            {
                if (map.GetTileX(tile) + 8 < map.GetSize() && map.IsWalkable(tile) && map.IsWalkable(tile + 8) &&
                    map.IsReachable(TileMap::WalkableTypes, tile, tile + 8))
                    from = tile;
            }
            ASSERT_GE(from, 0);
            ComponentEntity* walking = Build(walker);
            Forget(walking);
            walking->GetComponent<ModelComponent>()->SetTransform(map.GetTileGroundPosition(from, false, nullptr), 0.0f);
            game.entityManager->AddEntity(walking, ComponentDescription::NoUpdateGroup);
            CharacterComponent* character = walking->GetComponent<CharacterComponent>();
            character->actions.Push(new MoveTo(character, 1, 0, map.GetTileGroundPosition(from + 8, false, nullptr),
                                               TileMap::WalkableTypes, TileMap::DefaultProfile));
            ComponentEntity* working = Build(worker);
            Forget(working);
            working->GetComponent<ModelComponent>()->SetTransform(map.GetTileGroundPosition(from, false, nullptr), 0.0f);
            game.entityManager->AddEntity(working, ComponentDescription::NoUpdateGroup);
            CitizenComponent* citizen = working->GetComponent<CitizenComponent>();
            ASSERT_NE(nullptr, citizen);
            citizen->ToolUses = 2;
            ActionStack& stack = citizen->Character->actions;
            stack.Push(new PerformWork(citizen, 45.0f, 8, System::Time(600.0f), true, 3));
            stack.Push(new ShowTool(citizen, 2));
            stack.SetCompletion(new PlayAnimation(working, 0, System::Time(1.0f)));
        }

        // A growing tree, a rock that spawns the tree around it, and a fruit tree, each on a tile of its own.
        void PopulateNature(GameLoop& game)
        {
            MapDescription* plot = new MapDescription();
            plot->tileType = TileMap::LightFootprint;
            plot->occupyOnAdd = true;
            Cache(plot, UniquePath(L"Maps", L"Plot"));
            NaturalResourceDescription* resource = new NaturalResourceDescription();
            resource->scatterRadius = 0.25f;
            Cache(resource, UniquePath(L"Nature", L"Resource"));
            GrowthDescription* growth = new GrowthDescription();
            growth->lifespan = 4.0f;
            growth->lifespanVariation = 1.0f;
            growth->temperatureSensitive = true;
            growth->idealTemperature = 50.0f;
            growth->temperatureRange = 40.0f;
            growth->minScale = 0.2f;
            Cache(growth, UniquePath(L"Nature", L"Growth"));
            ComponentDescription* tree = Kind(L"Tree", {model, plot, resource, growth}, 1);
            SpawnDescription* spawns = new SpawnDescription();
            spawns->entries.SetCount(1);
            spawns->entries[0].kind = tree;
            spawns->entries[0].maxAmount = 2.0f;
            Cache(spawns, UniquePath(L"Nature", L"Spawn"));
            FruitDescription* fruit = new FruitDescription();
            fruit->idealTemperature = 50.0f;
            fruit->temperatureRange = 40.0f;
            Cache(fruit, UniquePath(L"Nature", L"Fruit"));
            const struct
            {
                ComponentDescription* kind;
                int32_t x, y;
            } nature[] = {{tree, 9, 9}, {Kind(L"Rock", {model, plot, resource, spawns}, 2), 11, 9},
                          {Kind(L"Orchard", {model, plot, resource, growth, fruit}, 0), 13, 9}};
            for (const auto& planted : nature)
            {
                ComponentEntity* entity = Build(planted.kind);
                Forget(entity);
                entity->GetComponent<NaturalResourceComponent>()->PlaceOnTile(planted.x + game.tileMap->GetSize() * planted.y);
                if (GrowthComponent* grows = entity->GetComponent<GrowthComponent>())
                    grows->SetGrowth(0.3f);
                if (FruitComponent* fruits = entity->GetComponent<FruitComponent>())
                    fruits->ripeness = 0.5f;
                game.entityManager->AddEntity(entity, planted.kind->updateGroup);
            }
        }

        // A yard whose work component holds a registered work, a planned road with its work, and a laborer holding
        // both: a task of the two completions queued (not yet started) and a completion chain.
        void PopulateWorks(GameLoop& game)
        {
            ComponentEntity* yard = Build(Kind(L"Yard", {model, Describe("Work", WorkComponent::TypeId())}));
            Forget(yard);
            game.entityManager->AddEntity(yard, ComponentDescription::NoUpdateGroup);
            Work* yardWork =
                yard->GetComponent<WorkComponent>()->SetWork(1 << 4, false, new ProbeWork(yard, Work::AssignLater));
            const int32_t roadTile = 6 + game.tileMap->GetSize() * 12;
            game.tileMap->PlanRoad(roadTile, 1, BuildRoad::DefaultRoadKind, Object::ExternalPtr<ComponentDescription>());
            BuildRoad* road = Object::InternalPtr<BuildRoad>::Cast(game.workManager->FindWorkAtTile(roadTile));
            ASSERT_NE(nullptr, road);

            ComponentEntity* laborer = Build(Kind(L"Laborer", {Describe("Person", CitizenComponent::TypeId()),
                                                               Describe("Walker", CharacterComponent::TypeId())},
                                                  0));
            Forget(laborer);
            game.entityManager->AddEntity(laborer, 0);
            CitizenComponent* citizen = laborer->GetComponent<CitizenComponent>();
            ASSERT_NE(nullptr, citizen->Character.Get());
            road->worker = citizen;
            ActionStack& stack = citizen->Character->actions;
            stack.SetCompletion(new CompleteTask(CitizenComponent::NoWork, citizen, nullptr, 0));
            stack.Push(new CompleteTask(road->id, citizen, nullptr, 0));
            stack.Push(new CompleteTask(yardWork->id, citizen, yard, 3));
        }

        // Goods: logs and food as pile kinds; a pile of each (the logs' taken by the porter, the food's a while in
        // the world), a store holding both, and a porter carrying some with a whole goods task queued and not yet
        // started: report the logs' pickup done and take its pile, take stored logs, use stored food (both
        // reserved), lay the work step's logs as piles and drop everything off at the store.
        void PopulateGoods(GameLoop& game)
        {
            MapDescription* spot = new MapDescription();
            spot->occupyOnAdd = true;
            Cache(spot, UniquePath(L"Maps", L"Spot"));
            auto goodKind = [this, spot](const wchar_t* name, uint32_t flags, int32_t storageSize, int32_t yield) {
                RawMaterialDescription* material = new RawMaterialDescription();
                material->flags = flags;
                material->storageSize = storageSize;
                material->yield = yield;
                material->educatedYield = yield + 1;
                Cache(material, UniquePath(L"Goods", name));
                WorkDescription* pickup = new WorkDescription();
                Cache(pickup, UniquePath(L"Goods", L"Pickup"));
                return Kind(name, {model, spot, material, pickup}, 1);
            };
            ComponentDescription* logs = goodKind(L"Logs", 0x400, 1, 4);
            ComponentDescription* food = goodKind(L"Food", 0x20, 2, 2);
            TileMap& map = *game.tileMap;
            std::vector<int32_t> free;
            for (int32_t tile = map.GetSize() * 14; tile < map.GetTileCount() && free.size() < 3; tile += 3)
            {
                if (map.IsWalkable(tile) && map.GetOccupant(tile) == nullptr)
                    free.push_back(tile);
            }
            ASSERT_EQ(3u, free.size());
            ComponentEntity* logPile = RawMaterialComponent::LayPile(logs, free[0], 3, game.entityManager);
            ComponentEntity* foodPile = RawMaterialComponent::LayPile(food, free[1], 2, game.entityManager);
            ASSERT_NE(nullptr, logPile);
            ASSERT_NE(nullptr, foodPile);
            foodPile->GetComponent<RawMaterialComponent>()->age = System::Time(100.0f);

            StorageDescription* shelves = new StorageDescription();
            shelves->acceptedMask = 0x420;
            shelves->capacity = 40;
            Cache(shelves, UniquePath(L"Goods", L"Store"));
            // The store is a storage location for food, listed with the town as it enters the world.
            StorageLocationDescription* pantry = new StorageLocationDescription();
            pantry->acceptedMask = 0x20;
            Cache(pantry, UniquePath(L"Goods", L"Pantry"));
            ComponentEntity* store = Build(Kind(L"Store", {model, shelves, pantry, machine}));
            Forget(store);
            game.entityManager->AddEntity(store, ComponentDescription::NoUpdateGroup);
            const TownManager& town = *game.townManager;
            ASSERT_EQ(1, town.GetStorageLocationCount());
            EXPECT_EQ(store, town.GetStorageLocation(0));
            StorageComponent& stock = *store->GetComponent<StorageComponent>();
            stock.Reset(0x420, 40);
            stock.AddAmount(logs, 5);
            stock.AddAmount(food, 4);

            StorageDescription* hands = new StorageDescription();
            Cache(hands, UniquePath(L"Goods", L"Hands"));
            ComponentEntity* porter =
                Build(Kind(L"Porter", {model, Describe("Person", CitizenComponent::TypeId()),
                                       Describe("Walker", CharacterComponent::TypeId()), hands}));
            Forget(porter);
            porter->GetComponent<ModelComponent>()->SetTransform(map.GetTileGroundPosition(free[2], false, nullptr),
                                                                 0.0f);
            game.entityManager->AddEntity(porter, ComponentDescription::NoUpdateGroup);
            CitizenComponent* citizen = porter->GetComponent<CitizenComponent>();
            ASSERT_NE(nullptr, citizen->Character.Get());
            porter->GetComponent<StorageComponent>()->Reset(0xffffffff, 12);
            citizen->AddCarried(logs, 2);
            citizen->AddCarried(food, 1);

            Pickup* taken = Object::InternalPtr<Pickup>::Cast(
                game.workManager->GetWork(logPile->GetComponent<WorkComponent>()->workId));
            ASSERT_NE(nullptr, taken);
            taken->state = Pickup::Taken;
            taken->worker = citizen;
            ActionStack& stack = citizen->Character->actions;
            stack.Push(new DropOffRawMaterial(citizen, store, nullptr, DropOffRawMaterial::EverythingCarried, false));
            stack.Push(new CreateRawMaterial(logs, 1.0f, citizen, store, 3, free[2], false));
            stack.Push(new ConsumeRawMaterial(store, food, true));
            stack.Push(new PickupStoredRawMaterial(citizen, store, logs, 2, false));
            stack.Push(new PickupRawMaterial(citizen, logPile));
            stack.Push(new CompleteTask(taken->id, citizen, logPile, 0));
            ASSERT_EQ(2, stock.GetReserved(logs));
            ASSERT_EQ(1, stock.GetReserved(food));
        }

        // A tornado on its track with its funnel, and a building with a decal whose
        // opacity and material are set, a storage display and ground it raised and converted.
        void PopulateGround(GameLoop& game)
        {
            // Its one damage step, at its first step, reaches no further than its own tile.
            TornadoDescription* tornado = new TornadoDescription();
            tornado->damageInterval = System::Time(1.0e6f);
            tornado->damageRadius = 0;
            tornado->damageScatter = 0;
            Cache(tornado, UniquePath(L"Ground", L"Tornado"));
            ComponentEntity* storm = Build(Kind(L"Tornado", {particles, tornado}));
            Forget(storm);
            game.entityManager->AddEntity(storm, ComponentDescription::NoUpdateGroup);

            DecalDescription* decal = new DecalDescription();
            Cache(decal, UniquePath(L"Ground", L"Decal"));
            TerraformDescription* terraform = new TerraformDescription();
            Cache(terraform, UniquePath(L"Ground", L"Terraform"));
            StorageDisplayDescription* display = new StorageDisplayDescription();
            Cache(display, UniquePath(L"Ground", L"Display"));
            MapDescription* area = new MapDescription();
            area->noOccupancy = true;
            area->showOnMinimap = false;
            Cache(area, UniquePath(L"Ground", L"Area"));
            ComponentEntity* depot = Build(Kind(L"Depot", {model, area, decal, terraform, display}));
            Forget(depot);
            depot->GetComponent<MapComponent>()->SetRect(9, 9, 2, 2, 0);
            game.entityManager->AddEntity(depot, ComponentDescription::NoUpdateGroup);
            depot->GetComponent<DecalComponent>()->opacity = 0.5f;
            depot->GetComponent<DecalComponent>()->materialIndex = 2;
            TerraformComponent& ground = *depot->GetComponent<TerraformComponent>();
            ground.raisedPoints.Add(Math::Vector3(-0.75f, 1.25f, 0.5f));
            ground.raisedPoints.Add(Math::Vector3(0.25f, 1.25f, 0.25f));
            ground.convertedTiles.Add(9 + game.tileMap->GetSize() * 9);
        }

        // What the save tests' building sites share: four stage meshes showing the last, a plot, a store of 20 wood
        // and a work of two, cached under the folder.
        struct SiteParts
        {
            ModelDescription* stages;
            MapDescription* plot;
            StorageDescription* own;
            WorkDescription* work;
        };
        SiteParts MakeSiteParts(const wchar_t* folder)
        {
            SiteParts parts{new ModelDescription(), new MapDescription(), new StorageDescription(), new WorkDescription()};
            parts.stages->modelSets.SetCount(1);
            for (int32_t i = 0; i < 4; ++i)
                parts.stages->modelSets[0].meshes.Add(
                    Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models\\Hut.msh")));
            parts.stages->defaultMeshVariant = 3;
            Cache(parts.stages, UniquePath(folder, L"Stages"));
            Cache(parts.plot, UniquePath(folder, L"Plot"));
            parts.own->acceptedMask = RawMaterialDescription::FlagWood;
            parts.own->capacity = 20;
            Cache(parts.own, UniquePath(folder, L"Own"));
            parts.work->defaultWorkers = 2;
            Cache(parts.work, UniquePath(folder, L"Work"));
            return parts;
        }

        // A citizen out of the update groups whose stack holds the work's completion of the target and value: one of
        // the work's hands.
        CitizenComponent* Hand(GameLoop& game, Work* task, ComponentEntity* target, int32_t value)
        {
            if (handKind == nullptr)
                handKind = Kind(L"Hand", {Describe("Person", CitizenComponent::TypeId()),
                                          Describe("Walker", CharacterComponent::TypeId())});
            ComponentEntity* entity = Build(handKind);
            Forget(entity);
            game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            citizen->Character->actions.Push(new CompleteTask(task->id, citizen, target, value));
            citizen->CurrentWorkId = task->id;
            return citizen;
        }

        // Two construction sites of one kind (a clearing first, a work place employing masons once built, planks
        // and stone to gather, four steps on its one build point), in builder mode: one gathering, with half its
        // planks there and a laborer bringing two more, and one building, two steps done and a builder at its spot.
        // They stay out of the update groups.
        void PopulateConstruction(GameLoop& game)
        {
            auto goodKind = [this](const wchar_t* name, uint32_t flags) {
                RawMaterialDescription* material = new RawMaterialDescription();
                material->flags = flags;
                material->storageSize = 1;
                Cache(material, UniquePath(L"Goods", name));
                return Kind(name, {model, material}, 1);
            };
            ComponentDescription* planks = goodKind(L"Planks", RawMaterialDescription::FlagWood);
            ComponentDescription* stone = goodKind(L"Stone", RawMaterialDescription::FlagStone);
            const SiteParts parts = MakeSiteParts(L"Construction");
            ModelDescription* stages = parts.stages;
            MapDescription* plot = parts.plot;
            StorageDescription* own = parts.own;
            WorkDescription* work = parts.work;
            BuildDescription* cost = new BuildDescription();
            cost->materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(planks), 4});
            cost->materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(stone), 2});
            cost->steps = ConstructionSteps;
            Cache(cost, UniquePath(L"Construction", L"Cost"));
            Profession* mason = new Profession();
            Cache(mason, UniquePath(L"Construction", L"Mason"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(mason);
            Cache(employer, UniquePath(L"Construction", L"Employer"));
            // Cleared first: the clearing puts the site's work place in builder mode.
            ClearAreaDescription* area = new ClearAreaDescription();
            Cache(area, UniquePath(L"Construction", L"Area"));
            ComponentDescription* kind =
                Kind(L"Site", {stages, plot, own, interact, work, machine, area, employer, cost});
            ComponentEntity* sites[2] = {};
            for (int32_t i = 0; i < 2; ++i)
            {
                sites[i] = Build(kind);
                Forget(sites[i]);
                sites[i]->GetComponent<MapComponent>()->SetRect(16 + 4 * i, 4, 2, 2, 0);
                game.entityManager->AddEntity(sites[i], ComponentDescription::NoUpdateGroup);
                sites[i]->GetComponent<StateMachineComponent>()->machine.ApplyPending();
                ASSERT_EQ(BuildComponent::StatePlanned, sites[i]->GetComponent<StateMachineComponent>()->machine.GetState());
            }
            auto hand = [&](ComponentEntity* site, Work* task, int32_t value) { return Hand(game, task, site, value); };

            // Gathering: two planks of four there, two more on their way.
            sites[0]->GetComponent<StorageComponent>()->AddAmount(planks, 2);
            GatherRawMaterials* gathering =
                Object::InternalPtr<GatherRawMaterials>::Cast(sites[0]->GetComponent<WorkComponent>()->GetWork());
            ASSERT_NE(nullptr, gathering);
            gathering->delivered[0] = 2;
            gathering->inTransit[0] = 2;
            gathering->workers.Add(hand(sites[0], gathering, GatherRawMaterials::PackValue(0, 2)));

            // Building: everything there, two steps of four done, a builder at the one spot.
            sites[1]->GetComponent<StorageComponent>()->AddAmount(planks, 4);
            sites[1]->GetComponent<StorageComponent>()->AddAmount(stone, 2);
            StateMachine& raised = sites[1]->GetComponent<StateMachineComponent>()->machine;
            raised.Process(System::Time(0.1f), true, true);
            ASSERT_EQ(BuildComponent::StateBuilding, raised.GetState());
            BuildStructure* building =
                Object::InternalPtr<BuildStructure>::Cast(sites[1]->GetComponent<WorkComponent>()->GetWork());
            ASSERT_NE(nullptr, building);
            ASSERT_EQ(1, building->spots.GetCount());
            sites[1]->GetComponent<BuildComponent>()->stepsDone = 2;
            raised.Process(System::Time(0.1f), true, true);
            CitizenComponent* builder = hand(sites[1], building, 0);
            builder->SetProfession(Work::BuilderProfession(), sites[1]);
            building->workers.Add(builder);
            building->spots[0] = true;
            ASSERT_EQ(1, sites[1]->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
        }

        // A trade post with its trader docked: a boat kind, a merchant bringing grain that it also sells, a standing
        // order, an order amount, the post's storage holding planks, and a hand of the post's TradeWork bringing grain
        // in. They stay out of the update groups.
        void PopulateTrade(GameLoop& game)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = RawMaterialDescription::FlagFood;
            Cache(material, UniquePath(L"Goods", L"Grain"));
            ValueDescription* worth = new ValueDescription();
            worth->value = 3;
            worth->lotSize = 20;
            Cache(worth, UniquePath(L"Goods", L"GrainValue"));
            ComponentDescription* grain = Kind(L"Grain", {model, material, worth}, 1);
            BoatDescription* sailing = new BoatDescription();
            Cache(sailing, UniquePath(L"Trade", L"Boat"));
            ComponentDescription* boatKind =
                Kind(L"Boat", {model, Describe("Hull", CharacterComponent::TypeId()), machine, sailing});
            TradeDescription* trade = new TradeDescription();
            trade->boat = Object::ExternalPtr<ComponentDescription>(boatKind);
            TradeDescription::MerchantKind grocer;
            grocer.goods.Add(Object::ExternalPtr<ComponentDescription>(grain));
            grocer.wantedFlags = RawMaterialDescription::FlagWood;
            grocer.volume = 4;
            trade->merchants.Add(grocer);
            trade->arrivalRows.Add(TradeDescription::ArrivalRow{100, 1.0f, 0.5f, 1, 1});
            trade->categories.Add(TradeDescription::OrderCategory{RawMaterialDescription::FlagFood, {}, {}});
            Cache(trade, UniquePath(L"Trade", L"Post"));
            StorageDescription* shelves = new StorageDescription();
            shelves->acceptedMask = 0xFFFFFFFFu;
            shelves->capacity = 200;
            Cache(shelves, UniquePath(L"Trade", L"Shelves"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Trade", L"Work"));
            ComponentDescription* kind =
                Kind(L"TradePost", {model, footprint, shelves, interact, work, machine,
                                    Describe("Opened", CemeteryComponent::TypeId()),
                                    Describe("Traders", WorkPlaceComponent::TypeId()), trade});

            ComponentEntity* post = Build(kind);
            Forget(post);
            post->GetComponent<MapComponent>()->SetRect(30, 12, 1, 1, 0);
            post->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 200);
            game.entityManager->AddEntity(post, ComponentDescription::NoUpdateGroup);
            StateMachine& states = post->GetComponent<StateMachineComponent>()->machine;
            states.ApplyPending();
            TradeComponent& trading = *post->GetComponent<TradeComponent>();
            trading.timer = System::Time(0.1f);
            states.Process(System::Time(0.2f), true, true);
            ComponentEntity* boat = trading.boat;
            ASSERT_NE(nullptr, boat);
            StateMachine& boatStates = boat->GetComponent<StateMachineComponent>()->machine;
            for (const int32_t next : {BoatComponent::StateDocking, BoatComponent::StateDocked})
            {
                boatStates.RequestState(next);
                boatStates.ApplyPending();
            }
            states.ApplyPending();
            ASSERT_EQ(TradeComponent::StateDocked, states.GetState());
            trading.boat = boat;
            trading.windowOpen = true;
            trading.autoOrders[0].amount = 6;
            trading.SetOrderAmount(grain, 12);
            trading.autoTradeMode = TradeComponent::AutoTradeOnLeaving;
            post->GetComponent<StorageComponent>()->AddAmount(grain, 2);
            game.townManager->AddRawMaterialTemplate(grain);

            TradeWork* hands = Object::InternalPtr<TradeWork>::Cast(post->GetComponent<WorkComponent>()->GetWork());
            ASSERT_NE(nullptr, hands);
            ComponentEntity* entity = Build(Kind(L"Trader", {Describe("Person", CitizenComponent::TypeId()),
                                                             Describe("Walker", CharacterComponent::TypeId())}));
            Forget(entity);
            game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            citizen->Character->actions.Push(new CompleteTask(hands->id, citizen, post, TradeWork::ValueInto));
            citizen->CurrentWorkId = hands->id;
            hands->deliveries.Add(TradeWork::Delivery{citizen, Object::ExternalPtr<ComponentDescription>(grain), 5});
        }

        // A site clearing its footprint (a tree being felled, a road tile being reset, a hand at each) and a burning
        // shed whose fire draws a bucket carrier. They stay out of the update groups.
        void PopulateClearing(GameLoop& game)
        {
            TileMap& map = *game.tileMap;
            const int32_t size = map.GetSize();
            MapDescription* plot = new MapDescription();
            plot->tileType = TileMap::LightFootprint;
            Cache(plot, UniquePath(L"Clearing", L"Plot"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 3;
            Cache(work, UniquePath(L"Clearing", L"Work"));
            ClearAreaDescription* area = new ClearAreaDescription();
            area->clearGround = true;
            Cache(area, UniquePath(L"Clearing", L"Area"));
            FireDescription* flames = new FireDescription();
            flames->burnSeconds = 90.0f;
            flames->fightSteps = 3;
            flames->maxFirefighters = 5;
            Cache(flames, UniquePath(L"Clearing", L"Flames"));
            NaturalResourceDescription* resource = new NaturalResourceDescription();
            Cache(resource, UniquePath(L"Clearing", L"Resource"));
            MapDescription* standing = new MapDescription();
            standing->tileType = TileMap::LightFootprint;
            standing->occupyOnAdd = true;
            Cache(standing, UniquePath(L"Clearing", L"Standing"));
            auto hand = [&](Work* task, ComponentEntity* target, int32_t value) { return Hand(game, task, target, value); };

            ComponentEntity* tree = Build(Kind(L"Oak", {model, standing, resource}));
            Forget(tree);
            tree->GetComponent<NaturalResourceComponent>()->PlaceOnTile(24 + size * 4);
            game.entityManager->AddEntity(tree, ComponentDescription::NoUpdateGroup);
            const int32_t roadTile = 25 + size * 5;
            map.CompleteRoad(roadTile, 0, TileMap::RoadSurface);
            ComponentEntity* site = Build(Kind(L"Clearing", {model, plot, work, machine, area}));
            Forget(site);
            site->GetComponent<MapComponent>()->SetRect(24, 4, 2, 2, 0);
            game.entityManager->AddEntity(site, ComponentDescription::NoUpdateGroup);
            site->GetComponent<StateMachineComponent>()->machine.ApplyPending();
            ClearArea* clearing = Object::InternalPtr<ClearArea>::Cast(site->GetComponent<WorkComponent>()->GetWork());
            ASSERT_NE(nullptr, clearing);
            tree->GetComponent<NaturalResourceComponent>()->ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
            clearing->resourceWorkers.Add(ClearArea::ResourceWorker{tree, hand(clearing, tree, 0)});
            clearing->tileWorkers.Insert(roadTile, hand(clearing, nullptr, roadTile));

            ComponentEntity* shed = Build(Kind(L"Shed", {model, plot, work, interact, flames}));
            Forget(shed);
            shed->GetComponent<MapComponent>()->SetRect(28, 4, 2, 2, 0);
            game.entityManager->AddEntity(shed, ComponentDescription::NoUpdateGroup);
            shed->GetComponent<FireComponent>()->Ignite();
            FireWork* fighting = Object::InternalPtr<FireWork>::Cast(shed->GetComponent<WorkComponent>()->GetWork());
            ASSERT_NE(nullptr, fighting);
            fighting->workers.Add(hand(fighting, nullptr, 0));
        }

        // A family in a shared house: a mother (an adult with every field of her own set) married to a smith, her
        // child, her baby and her son at school, which is also her social place and her hospital; she is sick, wears warm clothes, holds an item,
        // has eaten two foods and had a work accident. They stay out of the update groups.
        void PopulateCitizens(GameLoop& game)
        {
            CitizenDescription* values = new CitizenDescription();
            Cache(values, UniquePath(L"Citizens", L"Values"));
            Profession* smith = new Profession();
            Cache(smith, UniquePath(L"Citizens", L"Smith"));
            Disease* fever = new Disease();
            Cache(fever, UniquePath(L"Citizens", L"Fever"));
            ComponentDescription* person =
                Kind(L"Citizen", {model, values, Describe("Walker", CharacterComponent::TypeId()),
                                  Describe("Mind", CitizenAIComponent::TypeId())});
            ComponentEntity* house = Build(Kind(L"House", {model, HouseValues()}));
            ComponentEntity* school = Build(Kind(L"School", {model, Describe("School", AttendanceComponent::TypeId()),
                                                             Describe("Employer", WorkPlaceComponent::TypeId())}));
            for (ComponentEntity* building : {house, school})
            {
                Forget(building);
                game.entityManager->AddEntity(building, ComponentDescription::NoUpdateGroup);
            }
            house->GetComponent<ResidenceComponent>()->SetFamilySlots(2);
            CitizenComponent* family[3] = {};
            const float ages[3] = {6.5f, 1.25f, 2.5f};
            for (int32_t i = 0; i < 3; ++i)
            {
                ComponentEntity* entity = Build(person);
                Forget(entity);
                family[i] = entity->GetComponent<CitizenComponent>();
                family[i]->Setup(Math::Vector3(3.5f + i, 4.5f, 0.0f), i == 0 ? CitizenComponent::Female : i,
                                 ages[i] < values->AdultAge, ages[i], false, i == 0 ? nullptr : family[0],
                                 i == 0 ? smith : nullptr);
                game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            }
            CitizenComponent& mother = *family[0];
            mother.SetHome(house, 1);
            // Her husband shares the slot, and a baby makes her ring of dependants three long.
            auto add = [&](float x, int32_t gender, float age, CitizenComponent* parent, Profession* profession) {
                ComponentEntity* entity = Build(person);
                Forget(entity);
                CitizenComponent* added = entity->GetComponent<CitizenComponent>();
                added->Setup(Math::Vector3(x, 4.5f, 0.0f), gender, age < values->AdultAge, age, false, parent,
                             profession);
                game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
                return added;
            };
            CitizenComponent* husband = add(6.5f, CitizenComponent::Male, 7.0f, nullptr, smith);
            husband->SetSpouse(&mother);
            husband->SetHome(house, 1);
            add(7.5f, CitizenComponent::Female, 0.25f, &mother, nullptr);
            AttendanceComponent* attended = school->GetComponent<AttendanceComponent>();
            family[2]->School = attended;
            family[2]->SchoolTime = System::Time(700.0f);
            family[2]->EducationPoints = 12;
            family[2]->WentToSchool = true;
            mother.Name = System::String(L"Ottilie");
            mother.LifeSpan = 17.5f;
            mother.Hunger = 12.5f;
            mother.Cold = 33.0f;
            mother.PregnancyTimer = -90.0f;
            mother.Health = 7.25f;
            mother.HealthFactors = CitizenComponent::HealthAte | CitizenComponent::HealthFoodGroup2;
            mother.HealthTimer = System::Time(100.0f);
            mother.DiseaseTimer = System::Time(200.0f);
            mother.Disease = fever;
            mother.IllnessTimer = System::Time(250.0f);
            mother.SpreadTimer = System::Time(20.0f);
            mother.Happiness = 4.5f;
            mother.HappinessEvents = CitizenComponent::HappinessMarried | CitizenComponent::HappinessAte;
            mother.HappinessTimer = System::Time(30.0f);
            for (ComponentDescription* food : {person, Kind(L"Bread", {})})
                mother.Diet.Add(Object::ExternalPtr<ComponentDescription>(food));
            mother.ToolUses = 40;
            mother.HeldItemIndex = 3;
            mother.ToolGrade = 50;
            mother.GiveClothing(true);
            mother.ClothingTimer = System::Time(1000.0f);
            mother.Errand = 2;
            mother.CurrentWorkId = 77;
            // The school employs her as a smith and is closed.
            school->GetComponent<WorkPlaceComponent>()->SetProfession(smith);
            school->GetComponent<WorkPlaceComponent>()->SetActive(false);
            mother.SetWorkplace(school);
            mother.AccidentProfession = smith;
            mother.EducationPoints = 200;
            mother.WentToSchool = true;
            mother.Hospital = attended;
            mother.SocialPlace = attended;
            mother.ClothingVariant = 5;
            // Her mind: a task asked for, the one started last, an eat interrupt running, cooldowns and timers.
            CitizenAIComponent& mind = *mother.entity->GetComponent<CitizenAIComponent>();
            mind.requestedTask = MindRequestedTask;
            mind.lastTask = TaskEat;
            mind.eatInterrupt = true;
            mind.cooldowns[TaskEat] = MindEatCooldown;
            mind.cooldowns[TaskFetchTools] = System::Time(75.0f);
            mind.leisureTimer = System::Time(400.0f);
            mind.carryTimer = System::Time(12.5f);
        }

        // The town's registries beyond what registers itself: the huts as storage, market, residence and trade
        // post, their controllers in the lists of components, workplaces under two professions, a second hall
        // entry, templates, shore tiles, figures, a sample more and the counters.
        void PopulateTown(GameLoop& game)
        {
            TownManager& town = *game.townManager;
            EntityManager& entities = *game.entityManager;
            town.AddStorageLocation(entities.GetEntity(1));
            town.AddStorageLocation(entities.GetEntity(2));
            town.AddMarketLocation(entities.GetEntity(3));
            town.AddResidence(entities.GetEntity(4));
            town.AddTrade(entities.GetEntity(5));
            for (void (TownManager::*add)(Component*) :
                 {&TownManager::AddCemetery, &TownManager::AddHappiness, &TownManager::AddAttendance,
                  &TownManager::AddHealer, &TownManager::AddPasture, &TownManager::AddWell,
                  &TownManager::AddConstruction})
                (town.*add)(entities.GetEntity(6)->GetComponents()[0]);
            Profession* mason = new Profession();
            Cache(mason, UniquePath(L"Town", L"Mason"));
            Profession* miller = new Profession();
            Cache(miller, UniquePath(L"Town", L"Miller"));
            town.AddWorkplace(entities.GetEntity(7), mason);
            town.AddWorkplace(entities.GetEntity(8), mason);
            town.AddWorkplace(entities.GetEntity(7), miller);
            town.AddBuilding(entities.GetEntity(9));
            town.AddRawMaterialTemplate(entities.GetEntity(0)->componentDescription.Get());
            town.AddKnownTemplate(entities.GetEntity(9)->componentDescription.Get());
            town.AddShoreTile(3, 4);
            town.SetClassLimit(TownManager::ClassTools, 60);
            town.GetClassEntry(TownManager::ClassWood).warningTimer = System::Time(50.0f);
            town.SampleStatistics();
            town.RaiseDiseaseExposure(0.4f, 2);
            town.AddTradeValue(12);
            town.AddImmigrants(5);
        }

        // A new game, populated, stepped 300 sub-steps at speed 10 (raining, fading in), with works, a laborer's
        // queued task, goods, a tornado, a building shaping its ground and a family added and a change of state
        // pending at the end.
        // The shared house's values: two slots, so that a citizen's slot is read against them.
        ResidenceDescription* HouseValues()
        {
            ResidenceDescription* values = new ResidenceDescription();
            values->FamilySlots = 2;
            values->FamilyCapacity = 6;
            values->WarmTemperature = 45.0f;
            values->FuelBurnTime = 60.0f;
            Cache(values, UniquePath(L"Citizens", L"HouseValues"));
            return values;
        }

        // The housing: the shared house's fire burns a while yet.
        void PopulateHousing(GameLoop& game)
        {
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                if (ResidenceComponent* house = game.entityManager->GetEntity(i)->GetComponent<ResidenceComponent>())
                    house->FuelTimer = System::Time(HouseFuelSeconds);
            }
        }
        static constexpr float HouseFuelSeconds = 40.5f;

        GameLoop& PlayedGame()
        {
            GameLoop& game = NewGame();
            Populate(game);
            game.toolController->speed = 10;
            // The path thread answers what was asked before each update, so that the walk is on its path alike in
            // every run.
            for (int32_t update = 0; update < 30; ++update)
            {
                game.tileMap->GetPathThread()->WaitForIdle();
                game.Update(GameSaveStep);
            }
            PopulateWorks(game);
            PopulateGoods(game);
            PopulateGround(game);
            PopulateConstruction(game);
            PopulateTrade(game);
            PopulateClearing(game);
            PopulateCitizens(game);
            PopulateTown(game);
            PopulateHousing(game);
            game.ruleFlags = GameLoop::RuleNoHunger | GameLoop::RuleEducated;
            game.camera->SetDistance(31.0f);
            StateMachine& changing = game.entityManager->GetEntity(4)->GetComponent<StateMachineComponent>()->machine;
            EXPECT_EQ(2, changing.RequestState(2));
            return game;
        }

        // A body written by the test in the layout of the version: the fields of later versions left out.
        std::unique_ptr<Save::SavedState> SaveInLayout(GameLoop& game, int32_t version)
        {
            Object::InternalFactory* registry = Object::InternalFactory::Get();
            IO::CompressedMemoryStream stream;
            stream.Create();
            cache->EnableReferenceMode(true);
            {
                IO::Serializer serializer(stream, version);
                cache->SerializeReferenceTable(stream);
                registry->ResetPersistState(stream);
                Object::ExternalPtr<ClimateGenerator> climateGenerator(game.climateGenerator);
                serializer.Serialize(climateGenerator);
                Object::ExternalPtr<Object::External> none;
                serializer.Serialize(none);
                Object::ExternalPtr<TerrainGenerator> terrainGenerator(game.terrainGenerator);
                serializer.Serialize(terrainGenerator);
                serializer.Serialize(game.seed);
                serializer.Serialize(game.mapSizeIndex);
                if (version >= 1)
                    serializer.Serialize(game.ruleFlags);
                if (version >= 3)
                    serializer.Serialize(game.scenarioIndex);
                game.random->Serialize(serializer);
                serializer.Serialize(game.name);
                serializer.Serialize(game.scenarioFinished);
                Object::InternalPtr<Achievement::AchievementInstance> scenario(game.scenario);
                serializer.Serialize(scenario);
                Achievement::AchievementManager::Get()->Persist(stream);
                game.animationManager->Serialize(serializer);
                game.audioScene->Serialize(serializer);
                game.camera->Persist(stream);
                game.entityManager->Persist(stream);
                game.terrain->Persist(stream);
                game.townManager->Persist(stream);
                game.tileMap->Persist(stream);
                game.workManager->Persist(stream);
                game.toolController->Persist(stream);
                game.calendar->Persist(stream);
                if (version >= GameLoop::SaveVersionEventLog)
                    game.eventLog->Persist(stream);
                game.environment->Persist(stream);
                game.minimap->Persist(stream);
                registry->ClearPersistState();
                cache->EnableReferenceMode(false);
            }
            stream.Close();
            std::unique_ptr<Save::SavedState> state(new Save::SavedState(1));
            state->Store(stream.GetMemoryStream());
            return state;
        }

        Engine::MainLoop* mainLoop = nullptr;
        Object::ExternalFactory* cache = nullptr;
        int32_t testBit = -1;
        TerrainGenerator generator;
        ClimateGenerator* climate = nullptr;
        ModelDescription* model = nullptr;
        StateMachineDescription* machine = nullptr;
        ComponentDescription* handKind = nullptr;
        PickingDescription* picking = nullptr;
        InteractDescription* interact = nullptr;
        MapDescription* footprint = nullptr;
        ZoneDescription* zone = nullptr;
        FloorDescription* floor = nullptr;
        ParticleDescription* particles = nullptr;
        AmbientEmitterDescription* weatherSound = nullptr;
        AmbientEmitterDescription* landSound = nullptr;
        AmbientEnvironmentDescription* land = nullptr;
        std::unique_ptr<GameLoop> loop;
    };

    std::vector<uint32_t> Draws(System::Random random, int32_t count)
    {
        std::vector<uint32_t> draws;
        for (int32_t i = 0; i < count; ++i)
            draws.push_back(random.Rand());
        return draws;
    }
}

using namespace GameSaveFixture;

TEST_F(GameSaveTest, ARestoredGameEqualsTheSavedOneAndSavesTheSameBodyAgain)
{
    GameLoop& original = PlayedGame();
    const GameView saved = ViewOf(original);
    const std::vector<uint32_t> nextDraws = Draws(*original.random, 8);
    // Twelve huts, the hall, the three plants, the herd with its two animals, the population, the pasture, two cows,
    // the walker and the worker, the rain's sound entity, the yard and the laborer, two piles, the store, the porter,
    // the tornado, the depot, two construction sites and their two hands, the trade post with its boat and its hand,
    // the clearing site with its tree and two hands, the burning shed and its carrier, the house, the school and the
    // family of five.
    ASSERT_EQ(54, static_cast<int32_t>(saved.entities.size()));
    // The yard's and the road's works, the laborer holding the road's, and its two queued chains and completion
    // (after the walker's and the worker's stacks); the piles' pickups, the porter holding the logs'; the sites'
    // gathering and building, each with its hand; the trade post's work with its hand; the clearing and the fire
    // fighting, each with its hands.
    ASSERT_EQ(9 * 4 + WorkManager::CategoryCount, static_cast<int32_t>(saved.works.size()));
    EXPECT_EQ(1, saved.works[35]);
    EXPECT_EQ(1, saved.works[7]);
    EXPECT_EQ(1, saved.works[11]);
    EXPECT_EQ(0, saved.works[15]);
    EXPECT_EQ(1, saved.works[19]);
    EXPECT_EQ(1, saved.works[23]);
    EXPECT_EQ(1, saved.works[27]);
    EXPECT_EQ(1, saved.works[31]);
    const size_t stackEntries = 2 + 2 * 17;
    // The porter's stack, the hands' (the trade post's among them), then the empty stacks of the trader's boat and
    // the family's five.
    const size_t emptyStackEntries = 4;
    ASSERT_EQ(10 * stackEntries + 6 * emptyStackEntries, saved.tasks.size());
    // Two piles, the store's and the porter's goods, the porter's five goods actions, the sites' storages, the trade
    // post's.
    ASSERT_EQ(12u, saved.goods.size());
    const size_t laborerAt = 2 * stackEntries;
    EXPECT_EQ(1u, saved.tasks[laborerAt]);
    EXPECT_EQ(CompleteTask::TypeId(), saved.tasks[laborerAt + 2 + 2 * 16]);
    ASSERT_EQ(2, saved.entities[4].pendingState);
    // The composite and its pieces, picked as it.
    ASSERT_EQ(3, saved.entities[0].children);
    ASSERT_EQ(4, saved.entities[0].buildPoints);
    for (int32_t i = 0; i < 12; ++i)
        ASSERT_EQ(i >= 3 && i < 6 ? 0 : i, saved.entities[i].pickedAs) << i;
    const std::unique_ptr<Save::SavedState> first = Save(original);
    ASSERT_GT(first->GetSize(), 0u);
    EXPECT_FALSE(cache->IsReferenceModeEnabled());
    // The body is written plain and packed later: into the very container a compressed stream writer makes of it.
    {
        IO::CompressedMemoryStream packed;
        ASSERT_TRUE(packed.Create());
        ASSERT_TRUE(original.Persist(packed));
        ASSERT_TRUE(packed.Close());
        IO::MemoryStream& container = packed.GetMemoryStream();
        EXPECT_EQ(Bytes(container.GetData(), container.GetData() + container.GetSize()), StateBytes(*first));
    }

    GameLoop& restored = Restore(*first);
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_FALSE(cache->IsReferenceModeEnabled());
    EXPECT_TRUE(saved == ViewOf(restored));
    EXPECT_EQ(saved.works, ViewOf(restored).works);
    EXPECT_EQ(saved.tasks, ViewOf(restored).tasks);
    EXPECT_EQ(saved.camera, ViewOf(restored).camera);
    EXPECT_EQ(saved.tileMap, ViewOf(restored).tileMap);
    EXPECT_EQ(saved.entities, ViewOf(restored).entities);
    EXPECT_EQ(saved.terrain, ViewOf(restored).terrain);
    EXPECT_EQ(saved.animations, ViewOf(restored).animations);
    EXPECT_EQ(saved.goods, ViewOf(restored).goods);
    EXPECT_EQ(std::wstring(L"Testford"), ViewOf(restored).name);
    // The family, the last entities added after the house and the school: the mother's own fields, her husband,
    // her children's ring both ways, the student's school; the accident timer is not kept.
    const int32_t houseAt = static_cast<int32_t>(saved.entities.size()) - 7;
    ComponentEntity* house = restored.entityManager->GetEntity(houseAt);
    auto citizenAt = [&](int32_t index) -> const CitizenComponent& {
        return *restored.entityManager->GetEntity(houseAt + index)->GetComponent<CitizenComponent>();
    };
    const CitizenComponent& mother = citizenAt(2);
    const CitizenComponent& child = citizenAt(3);
    const CitizenComponent& student = citizenAt(4);
    const CitizenComponent& husband = citizenAt(5);
    const CitizenComponent& baby = citizenAt(6);
    EXPECT_EQ(System::String(L"Ottilie"), mother.Name);
    EXPECT_EQ(33.0f, mother.Cold);
    const CitizenAIComponent* mind = mother.entity->GetComponent<CitizenAIComponent>();
    ASSERT_NE(nullptr, mind);
    EXPECT_EQ(&mother, mind->citizen.Get());
    EXPECT_EQ(MindRequestedTask, mind->requestedTask);
    EXPECT_EQ(TaskEat, mind->lastTask);
    EXPECT_TRUE(mind->eatInterrupt);
    EXPECT_FALSE(mind->warmInterrupt);
    EXPECT_EQ(MindEatCooldown, mind->cooldowns[TaskEat]);
    EXPECT_EQ(System::Time(75.0f), mind->cooldowns[TaskFetchTools]);
    EXPECT_EQ(System::Time(400.0f), mind->leisureTimer);
    EXPECT_EQ(System::Time(12.5f), mind->carryTimer);
    EXPECT_EQ(&husband, husband.entity->GetComponent<CitizenAIComponent>()->citizen.Get());
    EXPECT_EQ(System::Time(250.0f), mother.IllnessTimer);
    EXPECT_TRUE(mother.IsSick());
    EXPECT_EQ(2, mother.Diet.GetCount());
    EXPECT_EQ(CitizenComponent::WarmClothing, mother.ClothingKind);
    EXPECT_EQ(5, mother.ClothingVariant);
    EXPECT_EQ(77, mother.CurrentWorkId);
    EXPECT_TRUE(mother.AccidentProfession.IsValid());
    EXPECT_EQ(System::Time(), mother.AccidentTimer);
    EXPECT_EQ(house, mother.Home.Get());
    EXPECT_EQ(1, mother.FamilySlot);
    EXPECT_EQ(&husband, mother.Spouse.Get());
    EXPECT_EQ(&mother, husband.Spouse.Get());
    EXPECT_EQ(house, husband.Home.Get());
    EXPECT_EQ(&child, mother.FirstDependant.Get());
    const CitizenComponent* ring[3] = {&child, &student, &baby};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&mother, ring[i]->Parent.Get());
        EXPECT_EQ(ring[(i + 1) % 3], ring[i]->NextSibling.Get());
        EXPECT_EQ(ring[(i + 2) % 3], ring[i]->PrevSibling.Get());
    }
    EXPECT_EQ(house, student.Home.Get());
    EXPECT_TRUE(student.IsStudent());
    EXPECT_EQ(System::Time(700.0f), student.SchoolTime);
    EXPECT_EQ(5, house->GetComponent<ResidenceComponent>()->GetMemberCount(1));
    EXPECT_EQ(System::Time(HouseFuelSeconds), house->GetComponent<ResidenceComponent>()->FuelTimer);
    // Her workplace, the school, lists her as its one worker, closed, employing smiths.
    ComponentEntity* school = restored.entityManager->GetEntity(houseAt + 1);
    const WorkPlaceComponent* employer = school->GetComponent<WorkPlaceComponent>();
    ASSERT_NE(nullptr, employer);
    EXPECT_EQ(school, mother.Workplace.Get());
    ASSERT_EQ(1, employer->GetWorkerCount());
    EXPECT_EQ(&mother, employer->GetWorker(0));
    EXPECT_FALSE(employer->IsActive());
    EXPECT_EQ(mother.Profession.Get(), employer->GetProfession());
    const std::unique_ptr<Save::SavedState> second = Save(restored);
    // The generator goes on with the saved sequence; it is not seeded again.
    EXPECT_EQ(nextDraws, Draws(*restored.random, 8));

    // The restored game runs on: the pending change is made at the entity's next update.
    restored.toolController->speed = 1;
    restored.Update(GameSaveStep);
    EXPECT_EQ(2, restored.entityManager->GetEntity(4)->GetComponent<StateMachineComponent>()->machine.currentState);
    // The laborer's task ran: both completions reported to their works, which stay, and the road is free again. The
    // walker and the worker go on with theirs.
    int32_t busy = 0;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        const CharacterComponent* character = restored.entityManager->GetEntity(i)->GetComponent<CharacterComponent>();
        if (character == nullptr || character->actions.IsEmpty())
            continue;
        ++busy;
        const Action* head = character->actions.GetChain(character->actions.GetTop());
        EXPECT_TRUE(dynamic_cast<const MoveTo*>(head) != nullptr || dynamic_cast<const PerformWork*>(head) != nullptr);
    }
    EXPECT_EQ(2, busy);
    // The porter's task ran whole: the logs' pile taken, 2 logs taken from the store and 1 food used, 4 logs laid
    // as piles of 3 and 1 with their pickups, and everything carried (7 logs, 1 food) dropped off at the store.
    const StorageComponent* store = nullptr;
    std::vector<int32_t> logPiles;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = restored.entityManager->GetEntity(i);
        const StorageComponent* storage = entity->GetComponent<StorageComponent>();
        if (storage != nullptr && entity->GetComponent<CitizenComponent>() != nullptr)
            EXPECT_EQ(0, storage->GetEntryCount());
        else if (storage != nullptr && entity->GetComponent<BuildComponent>() == nullptr &&
                 entity->GetComponent<TradeComponent>() == nullptr)
            store = storage;
        const RawMaterialComponent* pile = entity->GetComponent<RawMaterialComponent>();
        if (pile != nullptr && pile->age == System::Time())
            logPiles.push_back(pile->amount);
    }
    ASSERT_NE(nullptr, store);
    ASSERT_EQ(2, store->GetEntryCount());
    EXPECT_EQ(10, store->GetEntry(0).amount);
    EXPECT_EQ(4, store->GetEntry(1).amount);
    EXPECT_EQ(0, store->GetEntry(0).reserved);
    EXPECT_EQ(0, store->GetEntry(1).reserved);
    std::sort(logPiles.begin(), logPiles.end());
    EXPECT_EQ((std::vector<int32_t>{1, 3}), logPiles);
    EXPECT_EQ(1, restored.townManager->GetClassUsed(GetResourceClass(store->GetEntry(1).good.Get())));
    // The yard's and the road's works, the food's pickup, the sites' works, the trade post's, the clearing, the fire
    // fighting and the new piles'.
    ASSERT_EQ(10, restored.workManager->GetWorkCount());
    for (auto entry = restored.workManager->GetWorks().GetFirst(); entry.IsValid(); entry.Next())
        EXPECT_FALSE(entry->value->HasWorkers()) << entry->key;
    ProbeWork* yardWork = Object::InternalPtr<ProbeWork>::Cast(restored.workManager->GetWorks().GetFirst()->value);
    ASSERT_NE(nullptr, yardWork);
    EXPECT_EQ(std::vector<int32_t>{3}, yardWork->completed);

    GameLoop& again = Restore(*second);
    ASSERT_FALSE(again.HasRestoreFailed());
    EXPECT_EQ(Unpack(*second), Unpack(*Save(again)));

    // The walker is on its path and the worker at work, both in the index.
    const MoveTo* walk = nullptr;
    const PerformWork* work = nullptr;
    for (int32_t i = 0; i < again.entityManager->GetEntityCount(); ++i)
    {
        const CharacterComponent* character = again.entityManager->GetEntity(i)->GetComponent<CharacterComponent>();
        if (character == nullptr)
            continue;
        EXPECT_TRUE(character->IsInIndex());
        const Action* head = character->actions.GetChain(character->actions.GetTop());
        walk = walk != nullptr ? walk : dynamic_cast<const MoveTo*>(head);
        work = work != nullptr ? work : dynamic_cast<const PerformWork*>(head);
    }
    ASSERT_NE(nullptr, walk);
    EXPECT_GE(walk->pathIndex, 1);
    EXPECT_EQ(9, walk->pathLength);
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(work->started);
}

// The played game's construction sites come back with their works, their hands and their builder, and each goes on
// to the finished building: the gathering one once its materials are there, the building one with its last steps.
TEST_F(GameSaveTest, ASiteSavedGatheringOrBuildingFinishesAfterReload)
{
    GameLoop& restored = Restore(*Save(PlayedGame()));
    ASSERT_FALSE(restored.HasRestoreFailed());
    std::vector<ComponentEntity*> sites;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        if (restored.entityManager->GetEntity(i)->GetComponent<BuildComponent>() != nullptr)
            sites.push_back(restored.entityManager->GetEntity(i));
    }
    ASSERT_EQ(2u, sites.size());
    auto machineOf = [](ComponentEntity* site) -> StateMachine& {
        return site->GetComponent<StateMachineComponent>()->machine;
    };
    auto workOf = [](ComponentEntity* site) { return site->GetComponent<WorkComponent>()->GetWork(); };

    // The gathering: what is there and on its way, and the laborer bringing it.
    ASSERT_EQ(BuildComponent::StatePlanned, machineOf(sites[0]).GetState());
    const GatherRawMaterials* gathering = Object::InternalPtr<GatherRawMaterials>::Cast(workOf(sites[0]));
    ASSERT_NE(nullptr, gathering);
    ASSERT_EQ(2, gathering->delivered.GetCount());
    ASSERT_EQ(2, gathering->inTransit.GetCount());
    EXPECT_EQ(2, gathering->delivered[0]);
    EXPECT_EQ(0, gathering->delivered[1]);
    EXPECT_EQ(2, gathering->inTransit[0]);
    EXPECT_EQ(0, gathering->inTransit[1]);
    ASSERT_EQ(1, gathering->workers.GetCount());
    EXPECT_TRUE(restored.workManager->GetWork(gathering->id)->HasWorker(gathering->workers[0]));
    // The building: its spot taken by the builder, who is the site's one worker.
    ASSERT_EQ(BuildComponent::StateBuilding, machineOf(sites[1]).GetState());
    EXPECT_EQ(2, sites[1]->GetComponent<BuildComponent>()->stepsDone);
    const BuildStructure* building = Object::InternalPtr<BuildStructure>::Cast(workOf(sites[1]));
    ASSERT_NE(nullptr, building);
    ASSERT_EQ(1, building->spots.GetCount());
    EXPECT_TRUE(building->spots[0]);
    ASSERT_EQ(1, building->workers.GetCount());
    CitizenComponent* builder = building->workers[0];
    const WorkPlaceComponent* employer = sites[1]->GetComponent<WorkPlaceComponent>();
    EXPECT_TRUE(employer->IsInBuilderMode());
    ASSERT_EQ(1, employer->GetWorkerCount());
    EXPECT_EQ(builder, employer->GetWorker(0));
    EXPECT_EQ(sites[1], builder->Workplace.Get());

    // Both finish: the gathering site's missing materials arrive, then every site takes its remaining steps.
    const BuildComponent* cost = sites[0]->GetComponent<BuildComponent>();
    TownManager& town = *restored.townManager;
    std::vector<int32_t> used;
    for (int32_t k = 0; k < cost->GetMaterialCount(); ++k)
        used.push_back(town.GetClassUsed(GetResourceClass(cost->GetMaterial(k))));
    StorageComponent* storage = sites[0]->GetComponent<StorageComponent>();
    storage->AddAmount(cost->GetMaterial(0), 2);
    storage->AddAmount(cost->GetMaterial(1), 2);
    for (ComponentEntity* site : sites)
    {
        machineOf(site).Process(System::Time(0.1f), true, true);
        ASSERT_EQ(BuildComponent::StateBuilding, machineOf(site).GetState());
        ASSERT_NE(nullptr, Object::InternalPtr<BuildStructure>::Cast(workOf(site)));
        BuildComponent* build = site->GetComponent<BuildComponent>();
        while (build->stepsDone < build->GetRequiredSteps())
            build->OnMessage(BuildComponent::MessageStep, nullptr, 0, 0);
        machineOf(site).Process(System::Time(0.1f), true, true);
        EXPECT_EQ(BuildComponent::StateOperating, machineOf(site).GetState());
        EXPECT_EQ(nullptr, workOf(site));
        EXPECT_EQ(3, site->GetComponent<ModelComponent>()->meshVariant);
        EXPECT_FALSE(site->GetComponent<WorkPlaceComponent>()->IsInBuilderMode());
    }
    EXPECT_EQ(nullptr, builder->Workplace.Get());
    EXPECT_EQ(0, employer->GetWorkerCount());
    for (int32_t k = 0; k < cost->GetMaterialCount(); ++k)
        EXPECT_EQ(used[static_cast<size_t>(k)] + 2 * cost->GetRequiredAmount(k),
                  town.GetClassUsed(GetResourceClass(cost->GetMaterial(k))))
            << k;
}

// The played game's trade post comes back with its docked trader, its boat at the dock and its hand bringing grain;
// its window reads as closed, so that once its time is up the trader leaves and the boat sails off.
TEST_F(GameSaveTest, ATradePostSavedWithItsTraderDockedLetsItLeaveAfterReload)
{
    GameLoop& restored = Restore(*Save(PlayedGame()));
    ASSERT_FALSE(restored.HasRestoreFailed());
    ComponentEntity* post = nullptr;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        if (restored.entityManager->GetEntity(i)->GetComponent<TradeComponent>() != nullptr)
            post = restored.entityManager->GetEntity(i);
    }
    ASSERT_NE(nullptr, post);
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    StateMachine& states = post->GetComponent<StateMachineComponent>()->machine;
    ASSERT_EQ(TradeComponent::StateDocked, states.GetState());
    EXPECT_EQ(0, trading.merchantIndex);
    ASSERT_EQ(1, trading.offers.GetCount());
    EXPECT_EQ(3, trading.offers[0].price);
    EXPECT_EQ(80, trading.offers[0].amount);
    EXPECT_EQ(6, trading.autoOrders[0].amount);
    EXPECT_EQ(TradeComponent::AutoTradeOnLeaving, trading.autoTradeMode);
    EXPECT_FALSE(trading.windowOpen);
    ASSERT_NE(nullptr, trading.boat);
    const BoatComponent& sailing = *trading.boat->GetComponent<BoatComponent>();
    EXPECT_EQ(post, sailing.tradePost);
    EXPECT_EQ(trading.boat->GetComponent<ModelComponent>(), sailing.model);
    StateMachine& boatStates = trading.boat->GetComponent<StateMachineComponent>()->machine;
    EXPECT_EQ(BoatComponent::StateDocked, boatStates.GetState());
    const TradeWork* hands = Object::InternalPtr<TradeWork>::Cast(post->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, hands);
    ASSERT_EQ(1, hands->deliveries.GetCount());
    EXPECT_EQ(5, hands->deliveries[0].amount);
    EXPECT_TRUE(hands->HasWorker(hands->deliveries[0].citizen));
    ComponentDescription* grain = hands->deliveries[0].material.Get();
    EXPECT_EQ(12, trading.GetOrderAmount(grain));

    // Time is up: the trader leaves at the next tick, the boat leaves the dock.
    ComponentEntity* boat = trading.boat;
    trading.timer = System::Time(0.1f);
    states.Process(System::Time(0.2f), true, true);
    EXPECT_EQ(TradeComponent::StateOperating, states.GetState());
    EXPECT_EQ(nullptr, trading.boat);
    boatStates.ApplyPending();
    EXPECT_EQ(BoatComponent::StateLeaving, boat->GetComponent<StateMachineComponent>()->machine.GetState());
}

// The played game's clearing comes back with its filter, its tree's feller and its road tile's hand, and the burning
// shed with its fire fighting, its limit and its carrier; the clearing goes on once the tree is down and the tile
// plain ground, and the fire's work goes once the buckets put it out.
TEST_F(GameSaveTest, AClearingAndAFireSavedMidWorkReloadAndFinish)
{
    GameLoop& restored = Restore(*Save(PlayedGame()));
    ASSERT_FALSE(restored.HasRestoreFailed());
    ComponentEntity* site = nullptr;
    ComponentEntity* shed = nullptr;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = restored.entityManager->GetEntity(i);
        site = entity->GetComponent<ClearAreaComponent>() != nullptr && entity->GetComponent<BuildComponent>() == nullptr
                   ? entity
                   : site;
        shed = entity->GetComponent<FireComponent>() != nullptr ? entity : shed;
    }
    ASSERT_NE(nullptr, site);
    ASSERT_NE(nullptr, shed);
    WorkManager& works = *restored.workManager;
    TileMap& map = *restored.tileMap;

    ClearArea* clearing = Object::InternalPtr<ClearArea>::Cast(site->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, clearing);
    EXPECT_TRUE(clearing->clearGround);
    EXPECT_TRUE(clearing->pickUpPiles);
    ASSERT_EQ(1, clearing->resourceWorkers.GetCount());
    ASSERT_EQ(1, clearing->tileWorkers.GetCount());
    ComponentEntity* tree = clearing->resourceWorkers[0].resource;
    CitizenComponent* feller = clearing->resourceWorkers[0].citizen;
    const int32_t roadTile = clearing->tileWorkers.GetFirst()->key;
    CitizenComponent* paver = clearing->tileWorkers.GetFirst()->value;
    EXPECT_EQ(tree, map.GetOccupant(24 + map.GetSize() * 4));
    EXPECT_TRUE(clearing->HasWorker(feller));
    EXPECT_TRUE(clearing->HasWorker(paver));
    EXPECT_EQ(25 + map.GetSize() * 5, roadTile);

    FireComponent* fire = shed->GetComponent<FireComponent>();
    ASSERT_TRUE(fire->IsBurning());
    FireWork* fighting = Object::InternalPtr<FireWork>::Cast(shed->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, fighting);
    EXPECT_EQ(5, fighting->workerLimit);
    ASSERT_EQ(1, fighting->workers.GetCount());
    EXPECT_TRUE(fighting->HasWorker(fighting->workers[0]));
    EXPECT_TRUE(works.GetCategory(WorkManager::FireCategory).Find(fighting->id).IsValid());

    // The feller and the hand finish, as their tasks would: the clearing is done at the next tick.
    StateMachine& machine = site->GetComponent<StateMachineComponent>()->machine;
    const int32_t clearingId = clearing->id;
    tree->GetComponent<NaturalResourceComponent>()->Remove(nullptr, false);
    EXPECT_FALSE(works.NotifyTaskComplete(clearingId, feller, tree, 0));
    machine.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(ClearAreaComponent::StateClearing, machine.GetState());
    map.CompleteRoad(roadTile, 0, TileMap::FlatGround);
    EXPECT_FALSE(works.NotifyTaskComplete(clearingId, paver, nullptr, roadTile));
    machine.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(ClearAreaComponent::StateCleared, machine.GetState());
    EXPECT_EQ(nullptr, works.GetWork(clearingId));

    // Buckets put the fire out and withdraw its work.
    const int32_t fireId = fighting->id;
    for (int32_t bucket = 0; bucket < 10 && fire->IsBurning(); ++bucket)
        fire->OnMessage(FireComponent::FightMessage, nullptr, 0, 0);
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_EQ(nullptr, works.GetWork(fireId));
}

TEST_F(GameSaveTest, OlderBodiesReadWithoutTheFieldsOfLaterVersions)
{
    GameLoop& original = PlayedGame();
    original.scenarioIndex = 5;
    // The test's own layout of the current version is the one the game writes.
    EXPECT_EQ(Unpack(*Save(original)), Unpack(*SaveInLayout(original, GameLoop::SaveBlockVersion)));

    struct Case
    {
        int32_t version;
        uint32_t ruleFlags;
        int32_t scenarioIndex;
    };
    std::vector<std::unique_ptr<Save::SavedState>> bodies;
    for (int32_t version = 0; version <= 3; ++version)
        bodies.push_back(SaveInLayout(original, version));
    const GameView saved = ViewOf(original);
    // A saved game is made with disasters off (rule flags 0xf0) and no scenario index.
    for (const Case& c : {Case{0, 0xf0u, -1}, Case{1, saved.ruleFlags, -1}, Case{2, saved.ruleFlags, -1},
                          Case{3, saved.ruleFlags, 5}})
    {
        GameLoop& restored = Restore(*bodies[c.version]);
        ASSERT_FALSE(restored.HasRestoreFailed()) << c.version;
        EXPECT_EQ(c.ruleFlags, restored.ruleFlags) << c.version;
        EXPECT_EQ(c.scenarioIndex, restored.scenarioIndex) << c.version;
        GameView view = ViewOf(restored);
        view.ruleFlags = saved.ruleFlags;
        view.scenarioIndex = saved.scenarioIndex;
        // Bodies before the event log leave it empty.
        if (c.version < GameLoop::SaveVersionEventLog)
        {
            EXPECT_EQ(0, restored.eventLog->GetEntryCount()) << c.version;
            view.eventLog = saved.eventLog;
        }
        EXPECT_TRUE(saved == view) << c.version;
    }
}

// A game saved in rain comes back raining: the geometry again (fading as it was, at its intensity, state 0) with the
// sound entity the save holds, not a second one beside it; rain saved fading out comes back fading out. The climate
// comes back from the save even when the climate list no longer offers it.
TEST_F(GameSaveTest, AGameSavedInRainComesBackWithItsGeometryAndItsOneSoundEntity)
{
    climate->listed = false;
    for (bool fadingOut : {false, true})
    {
        SCOPED_TRACE(fadingOut);
        GameLoop& original = PlayedGame();
        const Environment& raining = *original.environment;
        ASSERT_NE(nullptr, raining.GetGeometry(0));
        ASSERT_NE(nullptr, raining.GetSoundEntity(0));
        if (fadingOut)
            raining.GetGeometry(0)->SetFadeDirection(-1.0f);
        const float intensity = raining.GetGeometry(0)->GetIntensity();
        ASSERT_GT(intensity, 0.0f);
        const GameView saved = ViewOf(original);
        const int32_t entityCount = original.entityManager->GetEntityCount();
        const std::unique_ptr<Save::SavedState> state = Save(original);

        GameLoop& restored = Restore(*state);
        ASSERT_FALSE(restored.HasRestoreFailed());
        EXPECT_EQ(climate, restored.climateGenerator);
        EXPECT_EQ(climate, restored.environment->GetClimate());
        const GameView view = ViewOf(restored);
        EXPECT_EQ(saved.environmentCounts, view.environmentCounts);
        EXPECT_EQ(saved.environmentValues, view.environmentValues);
        const WeatherGeometry* geometry = restored.environment->GetGeometry(0);
        ASSERT_NE(nullptr, geometry);
        EXPECT_EQ(fadingOut ? -1.0f : 1.0f, geometry->GetFadeDirection());
        EXPECT_EQ(intensity, geometry->GetIntensity());
        EXPECT_EQ(Environment::StatePrecipitation, restored.environment->GetWeatherState());
        EXPECT_EQ(entityCount, restored.entityManager->GetEntityCount()) << "no second sound entity";
        const ComponentEntity* sound = restored.environment->GetSoundEntity(0);
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(restored.entityManager->GetEntity(sound->index), sound);
        bool inScene = false;
        for (auto it = restored.scene->GetGlobalObjects().GetFirst(); it.IsValid(); it.Next())
            inScene = inScene || *it == geometry;
        EXPECT_TRUE(inScene);

        // Faded out after the restore, the rain takes its one sound entity with it.
        restored.toolController->speed = 10;
        restored.environment->GetGeometry(0)->SetFadeDirection(-1.0f);
        for (int32_t update = 0; update < 30 && restored.environment->GetGeometry(0) != nullptr; ++update)
        {
            restored.environment->SetWeatherActive(0, false);
            restored.Update(GameSaveStep);
        }
        EXPECT_EQ(nullptr, restored.environment->GetGeometry(0));
        restored.Update(GameSaveStep);  // the entity manager deletes what was destroyed at its next step
        // The sound entity went; the porter's task took one pile and laid two.
        const int32_t pilesLaid = 2 - 1;
        EXPECT_EQ(entityCount - 1 + pilesLaid, restored.entityManager->GetEntityCount());
    }
}

TEST_F(GameSaveTest, AScenarioComesBackThroughItsRegistryIdAsSaved)
{
    ASSERT_TRUE(ResourceWriter::WriteAchievement(FileOf(L"Game/Scenario/First.rsc"),
                                                 ResourceWriter::AchievementDescription()));
    Collection::Array<System::Filename> scenarios;
    scenarios.Add(System::Filename(L"Game/Scenario/First.rsc"));
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/Scenario/ScenarioList.rsc"), scenarios));
    GlobalResources global;
    global.scenarioList = Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/Scenario/ScenarioList.rsc")));
    ASSERT_FALSE(global.scenarioList.IsNull());

    for (bool finished : {false, true})
    {
        GameLoop& original = NewGame(0);
        ASSERT_NE(nullptr, original.scenario);
        original.scenarioFinished = finished;
        const std::unique_ptr<Save::SavedState> state = Save(original);

        GameLoop& restored = Restore(*state);
        ASSERT_FALSE(restored.HasRestoreFailed());
        ASSERT_NE(nullptr, restored.scenario) << finished;
        EXPECT_EQ(global.scenarioList->GetResource<Achievement::Achievement>(0).Get(),
                  restored.scenario->GetAchievement().Get());
        EXPECT_EQ(finished, restored.scenarioFinished);
        EXPECT_EQ(0, restored.scenarioIndex);
    }
}

namespace
{
    // The loop the way back to the menu starts with, and whether it was told of a failed restore.
    struct GameSaveMenuReturn : Engine::UpdateLoop
    {
        void Startup() override {}
        void Shutdown() override {}
        bool Update(const System::Time&) override { return true; }
        void Draw(float) override {}
        void Load() override {}

        static Engine::UpdateLoop* Make(bool restoreFailed)
        {
            told = restoreFailed;
            made = new GameSaveMenuReturn();
            return made;
        }
        static bool told;
        static GameSaveMenuReturn* made;
    };
    bool GameSaveMenuReturn::told = false;
    GameSaveMenuReturn* GameSaveMenuReturn::made = nullptr;
}

TEST_F(GameSaveTest, AFailedRestoreDiscardsTheHalfReadGameAndLeadsBackToTheMenu)
{
    GameLoop& original = PlayedGame();
    const Bytes body = Unpack(*Save(original));
    EndGame();
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objectsBefore = registry->GetObjectCount();

    // Cut inside the entities, a later version, a huge stored object count, no body at all.
    Bytes laterVersion = body;
    const int32_t later = GameLoop::SaveBlockVersion + 1;
    std::memcpy(laterVersion.data() + 8, &later, 4);
    Bytes hugeCount = body;
    struct Case
    {
        const char* what;
        Bytes body;
    };
    std::vector<Case> cases = {{"cut", Bytes(body.begin(), body.begin() + body.size() / 3)},
                               {"later version", laterVersion},
                               {"empty", Bytes()}};
    // The object count is the first field of the pass's own block, after the reference table's block.
    {
        int32_t tableSize = 0;
        std::memcpy(&tableSize, body.data() + 12 + 4, 4);
        const size_t passAt = 12 + 8 + static_cast<size_t>(tableSize) + 4;
        const int32_t huge = 0x7FFFFFF0;
        std::memcpy(hugeCount.data() + passAt + 12, &huge, 4);
        cases.push_back({"huge object count", hugeCount});
    }
    // A component whose own record is damaged: the component is made, but its entity refuses it, and no other owner
    // holds it.
    {
        Bytes damagedRecord = body;
        const uint32_t entityType = ComponentEntity::TypeId();
        size_t at = 0;
        for (; at + 25 <= body.size(); ++at)
        {
            uint32_t head = 0;
            uint32_t type = 0;
            std::memcpy(&head, body.data() + at, 4);
            std::memcpy(&type, body.data() + at + 21, 4);
            // The block head, then the owner pointer: present, index, id, type.
            if (head == 0xAAAAAAAAu && body[at + 12] == 1 && type == entityType)
                break;
        }
        ASSERT_LT(at + 25, body.size());
        damagedRecord[at] ^= 0x01;
        cases.push_back({"damaged component record", damagedRecord});
    }

    // The mother's mind, damaged field by field: its citizen another citizen, a kind outside the kinds, a negative
    // time. Her block holds the requested task and the eat cooldown side by side once, right after her citizen's
    // reference (a presence byte, the registry index and persistent id, the type); then the other cooldowns, the two
    // interrupts, the last task and the two timers.
    {
        const int64_t cooldown = MindEatCooldown.AsTicks();
        uint8_t pair[12];
        std::memcpy(pair, &MindRequestedTask, 4);
        std::memcpy(pair + 4, &cooldown, 8);
        const auto found = std::search(body.begin(), body.end(), pair, pair + 12);
        ASSERT_NE(body.end(), found);
        ASSERT_EQ(body.end(), std::search(found + 1, body.end(), pair, pair + 12));
        const size_t requested = static_cast<size_t>(found - body.begin());
        const size_t reference = requested - 13;
        const size_t lastTask = requested + 4 + 8 * CitizenTaskCount + 2;
        const size_t leisure = lastTask + 4;
        const size_t carry = leisure + 8;
        const uint32_t citizenType = CitizenComponent::TypeId();
        uint32_t type = 0;
        std::memcpy(&type, body.data() + reference + 9, 4);
        ASSERT_EQ(1, body[reference]);
        ASSERT_EQ(citizenType, type);
        int32_t last = -1;
        std::memcpy(&last, body.data() + lastTask, 4);
        ASSERT_EQ(TaskEat, last);
        auto with = [&body](size_t at, const void* value, size_t size) {
            Bytes damaged = body;
            std::memcpy(damaged.data() + at, value, size);
            return damaged;
        };
        // Another citizen's reference: the first one to a citizen of another registry index.
        size_t other = 0;
        for (size_t at = 0; at + 13 <= body.size() && other == 0; ++at)
        {
            std::memcpy(&type, body.data() + at + 9, 4);
            const bool another = std::memcmp(body.data() + at + 1, body.data() + reference + 1, 4) != 0;
            if (body[at] == 1 && type == citizenType && another)
                other = at;
        }
        ASSERT_NE(0u, other);
        const int32_t beyondKinds = CitizenTaskCount;
        const int32_t belowNone = NoCitizenTask - 1;
        const int32_t none = NoCitizenTask;
        const int64_t negative = -1;
        cases.push_back({"mind of another citizen", with(reference + 1, body.data() + other + 1, 8)});
        cases.push_back({"requested task beyond the kinds", with(requested, &beyondKinds, 4)});
        cases.push_back({"requested task below none", with(requested, &belowNone, 4)});
        cases.push_back({"last task beyond the kinds", with(lastTask, &beyondKinds, 4)});
        cases.push_back({"last task none", with(lastTask, &none, 4)});
        cases.push_back({"negative cooldown", with(requested + 4, &negative, 8)});
        cases.push_back({"negative leisure timer", with(leisure, &negative, 8)});
        cases.push_back({"negative carry timer", with(carry, &negative, 8)});

        // The same places with sound values restore: no task asked for, a new last task, longer timers.
        const int32_t storing = TaskStoreGoods;
        const int64_t longer = cooldown * 2;
        Bytes sound = with(requested, &none, 4);
        std::memcpy(sound.data() + lastTask, &storing, 4);
        std::memcpy(sound.data() + carry, &longer, 8);
        GameLoop& restored = Restore(*Pack(sound));
        ASSERT_FALSE(restored.HasRestoreFailed());
        const CitizenAIComponent* mind = nullptr;
        for (int32_t i = 0; i < restored.entityManager->GetEntityCount() && mind == nullptr; ++i)
        {
            const CitizenComponent* citizen = restored.entityManager->GetEntity(i)->GetComponent<CitizenComponent>();
            if (citizen != nullptr && citizen->Name == System::String(L"Ottilie"))
                mind = citizen->entity->GetComponent<CitizenAIComponent>();
        }
        ASSERT_NE(nullptr, mind);
        EXPECT_EQ(NoCitizenTask, mind->requestedTask);
        EXPECT_EQ(TaskStoreGoods, mind->lastTask);
        EXPECT_EQ(MindEatCooldown, mind->cooldowns[TaskEat]);
        EXPECT_EQ(longer, mind->carryTimer.AsTicks());
        EndGame();
    }

    GameLoop::SetMenuReturn(&GameSaveMenuReturn::Make);
    for (const Case& c : cases)
    {
        const int32_t heapBefore = System::MemoryAllocator::Get()->GetBytesInUse();
        GameSaveMenuReturn::made = nullptr;
        GameSaveMenuReturn::told = false;
        GameLoop& failed = Restore(*Pack(c.body));
        ASSERT_TRUE(failed.HasRestoreFailed()) << c.what;
        EXPECT_FALSE(cache->IsReferenceModeEnabled()) << c.what;
        EXPECT_EQ(nullptr, failed.entityManager) << c.what;
        EXPECT_EQ(nullptr, failed.terrain) << c.what;
        EXPECT_EQ(nullptr, failed.tileMap) << c.what;
        EXPECT_EQ(nullptr, failed.scenario) << c.what;
        EXPECT_EQ(nullptr, failed.musicPlayer) << c.what;
        EXPECT_EQ(nullptr, RunningGame::GetTileMap()) << c.what;
        EXPECT_EQ(nullptr, RunningGame::GetTerrain()) << c.what;
        EXPECT_EQ(objectsBefore, registry->GetObjectCount()) << c.what;
        EXPECT_LT(System::MemoryAllocator::Get()->GetBytesInUse() - heapBefore, 4 << 20) << c.what;

        // Startup asked for the way back, told of the failure; the hand-over follows the fade.
        ASSERT_NE(nullptr, GameSaveMenuReturn::made) << c.what;
        EXPECT_TRUE(GameSaveMenuReturn::told);
        bool handed = false;
        for (int32_t update = 0; update < 600 && !handed; ++update)
        {
            failed.Update(GameSaveStep);
            failed.Draw(0.0f);
            handed = Engine::MainLoopTestAccess::GetNextLoop(*mainLoop) == GameSaveMenuReturn::made;
        }
        EXPECT_TRUE(handed) << c.what;
        mainLoop->SetNextLoop(nullptr);
        delete GameSaveMenuReturn::made;
        EndGame();
    }
}

namespace GameSaveFuzz
{
    // The damaged bodies: round r of the whole run is one damaged copy made from seed BaseSeed + r, so that any round
    // can be made again alone. Four rounds in five take Mutations::Damage's turns (bits flipped, words that tell in
    // a count or a size, the body cut short); the fifth splices the body's serializer blocks: one block's bytes put
    // in another's place, a block doubled, or a block left out.
    constexpr uint32_t BaseSeed = 6103;
    constexpr int32_t SpliceTurn = 5;

    // The whole run: 100,000 bodies, and a share of them on x32 (which CI runs under an emulator). The suite runs a
    // fixed share of it, split over Slices suites that the shard plan can put side by side; the environment
    // variable VELMORA_SAVE_FUZZ_ROUNDS sets another count of rounds for a run by hand (the whole run: 100000 on
    // x64, 20000 on x32). Slice s runs the s-th of Slices even runs of consecutive rounds.
    constexpr int32_t Slices = 8;
#if defined(_WIN64)
    constexpr int32_t SuiteRounds = 4000;
#else
    constexpr int32_t SuiteRounds = 800;
#endif
    // Rounds each slice runs before it takes the heap's measure: the first restores settle the caches and the heap's
    // free lists.
    constexpr int32_t WarmRounds = 8;
    // Rounds whose least heap is compared: several of each outcome. What a game leaves on the heap after it has
    // ended differs from round to round by the scratch that its restore kept (up to about 12 KB for the played game
    // with its animals, characters, works and goods); the least of a few rounds is free of it.
    constexpr int32_t HeapWindow = 10;
    // What the least heap of a slice's last rounds may exceed that of its first rounds after the warm ones: nothing
    // that grows with the rounds (a slice of 1,500 rounds ends with what one of 500 ends with).
    constexpr int32_t HeapSlack = 12 * 1024;

    int32_t RunRounds()
    {
        const char* set = std::getenv("VELMORA_SAVE_FUZZ_ROUNDS");
        const int32_t rounds = set != nullptr ? std::atoi(set) : 0;
        return rounds > 0 ? rounds : SuiteRounds;
    }

    // Where each serializer block of the body starts and ends: {u32 0xAAAAAAAA, i32 size, ...} closed by
    // 0xBBBBBBBB size bytes after the size field's end, nested blocks included.
    struct Block
    {
        size_t begin;
        size_t end;
    };

    void FindBlocks(const Bytes& body, size_t begin, size_t end, std::vector<Block>& blocks)
    {
        constexpr uint32_t Open = 0xAAAAAAAAu;
        constexpr uint32_t Close = 0xBBBBBBBBu;
        size_t at = begin;
        while (at + 12 <= end)
        {
            uint32_t head = 0;
            int32_t size = 0;
            std::memcpy(&head, body.data() + at, 4);
            std::memcpy(&size, body.data() + at + 4, 4);
            const size_t close = at + 8 + static_cast<size_t>(size);
            uint32_t tail = 0;
            if (head == Open && size >= 4 && close + 4 <= end)
                std::memcpy(&tail, body.data() + close, 4);
            if (tail != Close)
            {
                ++at;
                continue;
            }
            blocks.push_back({at, close + 4});
            FindBlocks(body, at + 12, close, blocks);
            at = close + 4;
        }
    }

    Bytes Splice(const Bytes& body, const std::vector<Block>& blocks, std::mt19937& random)
    {
        const Block& from = blocks[random() % blocks.size()];
        const Block& into = blocks[random() % blocks.size()];
        const Bytes moved(body.begin() + static_cast<std::ptrdiff_t>(from.begin),
                          body.begin() + static_cast<std::ptrdiff_t>(from.end));
        Bytes spliced(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(into.begin));
        switch (random() % 3)
        {
        case 0:  // in another block's place
            spliced.insert(spliced.end(), moved.begin(), moved.end());
            spliced.insert(spliced.end(), body.begin() + static_cast<std::ptrdiff_t>(into.end), body.end());
            break;
        case 1:  // doubled, the copy before the block
            spliced.insert(spliced.end(), moved.begin(), moved.end());
            spliced.insert(spliced.end(), body.begin() + static_cast<std::ptrdiff_t>(into.begin), body.end());
            break;
        default:  // left out
            spliced.insert(spliced.end(), body.begin() + static_cast<std::ptrdiff_t>(into.end), body.end());
            break;
        }
        return spliced;
    }

    Bytes DamagedCopy(const Bytes& body, const std::vector<Block>& blocks, int32_t round)
    {
        const uint32_t seed = BaseSeed + static_cast<uint32_t>(round);
        if (round % SpliceTurn == SpliceTurn - 1)
        {
            std::mt19937 random(seed);
            return Splice(body, blocks, random);
        }
        Mutations::Damage damage(seed);
        return damage.Copy(body, round);
    }

    // Damaged copies of the game's body, rounds first to first + rounds - 1 of the whole run's numbering, are each
    // restored or refused, without crash or hang, and leave nothing in the registry behind them; a restored one runs
    // an update. Both outcomes come up.
    template <typename Fixture>
    void RestoreOrRefuseDamagedCopies(Fixture& test, GameLoop& game, int32_t first, int32_t rounds)
    {
        const Bytes body = Unpack(*test.Save(game));
        test.EndGame();
        std::vector<Block> blocks;
        FindBlocks(body, 0, body.size(), blocks);
        Object::InternalFactory* registry = Object::InternalFactory::Get();
        const int32_t objects = registry->GetObjectCount();
        int32_t restored = 0;
        int32_t refused = 0;
        for (int32_t round = first; round < first + rounds; ++round)
        {
            Recording::Clear();
            GameLoop& copy = test.Restore(*Pack(DamagedCopy(body, blocks, round)));
            (copy.HasRestoreFailed() ? refused : restored) += 1;
            if (!copy.HasRestoreFailed())
                copy.Update(GameSaveStep);
            test.EndGame();
            ASSERT_EQ(objects, registry->GetObjectCount()) << "round " << round;
        }
        Recording::Clear();
        EXPECT_GT(refused, 0);
        EXPECT_GT(restored, 0);
    }
}

// Every damaged copy of a played game's body either restores or is refused, with no crash or hang, and leaves no
// object in the registry and no memory on the heap behind it. Restored games run and end as usual.
struct GameSaveFuzzTest : GameSaveTest
{
    void RunSlice(int32_t slice)
    {
        using namespace GameSaveFuzz;
        GameLoop& original = PlayedGame();
        const Bytes body = Unpack(*Save(original));
        EndGame();
        std::vector<Block> blocks;
        FindBlocks(body, 0, body.size(), blocks);
        ASSERT_GT(blocks.size(), 50u);

        Object::InternalFactory* registry = Object::InternalFactory::Get();
        const int32_t objects = registry->GetObjectCount();
        // The heap after each round past the warm ones, once its game has ended.
        std::vector<int32_t> heaps;
        int32_t restored = 0;
        int32_t refused = 0;
        int32_t done = 0;
        const int32_t rounds = RunRounds();
        const int32_t first = static_cast<int32_t>(static_cast<int64_t>(rounds) * slice / Slices);
        const int32_t end = static_cast<int32_t>(static_cast<int64_t>(rounds) * (slice + 1) / Slices);
        // Made whole before the first measure, so that it adds nothing to the heap between the measures.
        heaps.reserve(static_cast<size_t>(end - first));
        for (int32_t round = first; round < end; ++round, ++done)
        {
            // The recording plug-in logs every draw; that log is not the game's.
            Recording::Clear();
            GameLoop& game = Restore(*Pack(DamagedCopy(body, blocks, round)));
            (game.HasRestoreFailed() ? refused : restored) += 1;
            if (!game.HasRestoreFailed())
                game.Update(GameSaveStep);
            ASSERT_FALSE(cache->IsReferenceModeEnabled()) << "round " << round;
            EndGame();
            ASSERT_EQ(objects, registry->GetObjectCount()) << "round " << round;
            if (done >= WarmRounds)
            {
                Recording::Clear();
                heaps.push_back(System::MemoryAllocator::Get()->GetBytesInUse());
            }
        }
        Recording::Clear();
        EXPECT_GT(refused, 0);
        EXPECT_GT(restored, 0);
        // A run by hand may be too short to measure.
        const size_t window = static_cast<size_t>(HeapWindow);
        const int32_t grown =
            heaps.size() >= 2 * window
                ? *std::min_element(heaps.end() - HeapWindow, heaps.end()) -
                      *std::min_element(heaps.begin(), heaps.begin() + HeapWindow)
                : 0;
        EXPECT_LT(grown, HeapSlack);
        std::printf("slice %d of %d: rounds %d-%d, %d restored, %d refused, heap %+d bytes\n", slice, Slices, first,
                    end - 1, restored, refused, grown);
    }
};

// One suite per slice, so that the shards can run them side by side.
#define GAME_SAVE_FUZZ_SLICE(n)                                                                                        \
    struct GameSaveFuzz##n : GameSaveFuzzTest                                                                          \
    {                                                                                                                  \
    };                                                                                                                 \
    TEST_F(GameSaveFuzz##n, DamagedBodiesAreRestoredOrRefusedWithoutCrashOrGrowth) { RunSlice(n); }

GAME_SAVE_FUZZ_SLICE(0)
GAME_SAVE_FUZZ_SLICE(1)
GAME_SAVE_FUZZ_SLICE(2)
GAME_SAVE_FUZZ_SLICE(3)
GAME_SAVE_FUZZ_SLICE(4)
GAME_SAVE_FUZZ_SLICE(5)
GAME_SAVE_FUZZ_SLICE(6)
GAME_SAVE_FUZZ_SLICE(7)
static_assert(GameSaveFuzz::Slices == 8, "one suite per slice");

namespace GameSaveFuzz
{
    // Rounds of the pass through the load window: one damaged save file each.
#if defined(_WIN64)
    constexpr int32_t WindowRounds = 120;
#else
    constexpr int32_t WindowRounds = 30;
#endif
    // Every so many rounds the whole file is damaged (its table, its thumbnail block), else only the game's body.
    constexpr int32_t WholeFileTurn = 3;
    // Frames the window may take to list or load one file.
    constexpr int32_t WindowFrameLimit = 20000;

    // The player's save folder, held for the test.
    struct WindowSaveFolder : SaveLoadFixture::SaveFolder
    {
        using SaveFolder::PathOf;
        using SaveFolder::SetUp;
        using SaveFolder::store;
        using SaveFolder::TearDown;
        void TestBody() override {}
    };
}

// Save files are outside input: damaged ones go through the load window of the main menu as a player's would. Each is
// listed; a load is either refused with the window's message, the window staying with its list, or handed to the
// menu as the loaded game behind its loading screen, which then restores or is refused. Nothing crashes, hangs or
// keeps memory.
struct GameSaveFuzzLoadWindow : GameSaveTest
{
};

TEST_F(GameSaveFuzzLoadWindow, DamagedFilesAreListedAndRefusedWithTheMessageOrLoaded)
{
    using namespace GameSaveFuzz;
    GameLoop& original = PlayedGame();
    const Bytes body = Unpack(*Save(original));
    EndGame();
    std::vector<Block> blocks;
    FindBlocks(body, 0, body.size(), blocks);
    SaveLoadDialogData::Write([this](const wchar_t* path) { return FileOf(path); });
    WindowSaveFolder folder;
    folder.SetUp();
    if (HasFatalFailure())
        return;
    const SaveLoadFixture::Bytes thumbnail = SaveLoadFixture::PlainContainer(SaveLoadFixture::ThumbnailContent(
        SaveLoadDialog::InfoVersion, L"Fuzzby", 8, 6, SaveLoadFixture::PixelPattern(8, 6, 3)));

    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objects = registry->GetObjectCount();
    std::unique_ptr<MenuLoop> menu(new MenuLoop(System::String(L"Dialog/MainMenu.rsc")));
    std::unique_ptr<UI::UserInterface> ui(new UI::UserInterface());
    // The heap at the start of each round after the warm ones. It differs with what the last round left (a list
    // with a picture, a menu made anew): the least of the first rounds is set against the least of the last ones.
    std::vector<int32_t> heaps;
    int32_t unreadable = 0;
    int32_t refused = 0;
    int32_t loaded = 0;
    for (int32_t round = 0; round < WindowRounds; ++round)
    {
        Recording::Clear();
        if (round >= WarmRounds)
            heaps.push_back(System::MemoryAllocator::Get()->GetBytesInUse());
        SaveLoadFixture::Bytes file = SaveLoadFixture::SaveFileOf(
            {{0, thumbnail}, {1, StateBytes(*Pack(DamagedCopy(body, blocks, round)))}});
        if (round % WholeFileTurn == WholeFileTurn - 1)
        {
            Mutations::Damage damage(BaseSeed + static_cast<uint32_t>(round));
            file = damage.Copy(file, round);
        }
        SaveLoadFixture::WriteFileBytes(folder.PathOf(L"Save0"), file);

        // The window lists the file. Its resource is found each time, as the menu's opener does: a game that ran
        // meanwhile cleaned the cache.
        const UI::Dialog* dialog =
            Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(SaveLoadDialog::DialogPath)));
        ASSERT_NE(nullptr, dialog);
        SaveLoadDialog* window = new SaveLoadDialog(ui.get(), dialog, true, menu.get(), nullptr);
        ui->AddDialog(window);
        auto runWindow = [&]() {
            for (int32_t frame = 0; frame < WindowFrameLimit && ui->IsDialogOpen(window) && window->IsBusy(); ++frame)
            {
                menu->GetSaveLoad()->Update(GameSaveStep);
                ui->Update(GameSaveStep);
                if (folder.store->GetStatus() == IO::PersistenceThread::Pending)
                    Sleep(1);
            }
            ui->Update(GameSaveStep);
        };
        ui->Update(GameSaveStep);
        runWindow();
        ASSERT_TRUE(ui->IsDialogOpen(window)) << "round " << round;
        ASSERT_FALSE(window->IsBusy()) << "round " << round;
        ASSERT_EQ(1, window->GetCount()) << "round " << round;

        const Save::SaveLoad::SaveInfo& entry = menu->GetSaveLoad()->GetSaveInfo(0);
        if (entry.version != SaveLoadDialog::InfoVersion)
        {
            // Listed as unreadable: not loadable.
            ++unreadable;
            window->ConfirmLoad();
            EXPECT_FALSE(window->IsBusy()) << "round " << round;
            ui->CloseDialog(window);
            ui->Update(GameSaveStep);
            continue;
        }
        window->ConfirmLoad();
        runWindow();
        if (menu->GetNextLoop() == nullptr)
        {
            // Refused: the message over the window, which keeps its list.
            ++refused;
            ASSERT_TRUE(ui->IsDialogOpen(window)) << "round " << round;
            int32_t messages = 0;
            MessageDialog* message = nullptr;
            for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
                if (auto* box = dynamic_cast<MessageDialog*>(*it))
                {
                    message = box;
                    ++messages;
                }
            ASSERT_EQ(1, messages) << "round " << round;
            message->OnOk();
            ui->CloseDialog(window);
            ui->Update(GameSaveStep);
            continue;
        }

        // Loaded: the window closed and handed the menu its game behind a loading screen; the game is loaded as
        // the loader thread would, run a step and ended, and the menu is made anew, as returning to it does.
        ++loaded;
        EXPECT_FALSE(ui->IsDialogOpen(window)) << "round " << round;
        auto* start = dynamic_cast<Engine::LoaderLoop*>(menu->GetNextLoop());
        ASSERT_NE(nullptr, start);
        auto* loading = dynamic_cast<LoadingLoop*>(start->GetTarget());
        ASSERT_NE(nullptr, loading);
        auto* game = dynamic_cast<GameLoop*>(loading->GetTarget());
        ASSERT_NE(nullptr, game);
        delete start;
        delete loading;
        menu->ExitTo(nullptr);
        ui.reset(new UI::UserInterface());
        menu.reset();
        GameLoop& restored = Run(game);
        if (!restored.HasRestoreFailed())
            restored.Update(GameSaveStep);
        EndGame();
        mainLoop->SetNextLoop(nullptr);
        menu.reset(new MenuLoop(System::String(L"Dialog/MainMenu.rsc")));
    }
    Recording::Clear();
    ASSERT_GE(heaps.size(), static_cast<size_t>(2 * HeapWindow));
    const int32_t grown = *std::min_element(heaps.end() - HeapWindow, heaps.end()) -
                          *std::min_element(heaps.begin(), heaps.begin() + HeapWindow);
    ui.reset();
    menu.reset();
    folder.TearDown();
    EXPECT_EQ(objects, registry->GetObjectCount());
    EXPECT_GT(refused + unreadable, 0);
    EXPECT_GT(loaded, 0);
    EXPECT_LT(grown, HeapSlack);
    std::printf("load window: %d rounds, %d listed unreadable, %d refused, %d loaded, heap %+d bytes\n", WindowRounds,
                unreadable, refused, loaded, grown);
}

// ---------------------------------------------------------------------------------------------------------------------
// Buildings saved in the middle of their removal or their damage

namespace
{
    // The played game with three finished buildings of a kind that runs the life cycle, each saved in the middle of
    // it: one emptying (a hand carrying off its goods), one dismantling (a builder at its one spot, one step of two
    // done), one burning (its damage time running).
    struct GameSaveLifeCycle : GameSaveTest
    {
        static constexpr float BurnSeconds = 10.0f;
        enum Saved
        {
            Emptying = 0,
            Dismantling = 1,
            Burning = 2,
        };

        GameLoop& LifeCycleGame()
        {
            GameLoop& game = PlayedGame();
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = RawMaterialDescription::FlagWood;
            Cache(material, UniquePath(L"LifeCycle", L"Boards"));
            boards = Kind(L"Boards", {model, material}, 1);
            const SiteParts parts = MakeSiteParts(L"LifeCycle");
            ModelDescription* stages = parts.stages;
            MapDescription* plot = parts.plot;
            StorageDescription* own = parts.own;
            WorkDescription* work = parts.work;
            BuildDescription* cost = new BuildDescription();
            cost->materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(boards), 4});
            cost->steps = 4;
            Cache(cost, UniquePath(L"LifeCycle", L"Cost"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            Cache(employer, UniquePath(L"LifeCycle", L"Employer"));
            ClearAreaDescription* area = new ClearAreaDescription();
            Cache(area, UniquePath(L"LifeCycle", L"Area"));
            DestroyDescription* life = new DestroyDescription();
            Cache(life, UniquePath(L"LifeCycle", L"Life"));
            kind = Kind(L"Shed", {stages, plot, own, interact, work, machine, area, employer, cost, life});
            auto hand = [&](Work* task, int32_t value) { return Hand(game, task, nullptr, value); };

            for (int32_t i = 0; i < 3; ++i)
            {
                ComponentEntity* shed = Build(kind);
                Forget(shed);
                shed->GetComponent<MapComponent>()->SetRect(16 + 4 * i, 12, 2, 2, 0);
                game.ruleFlags |= GameLoop::RuleZeroCost;
                game.entityManager->AddEntity(shed, ComponentDescription::NoUpdateGroup);
                StateMachine& machine = shed->GetComponent<StateMachineComponent>()->machine;
                for (int32_t round = 0; round < 4; ++round)
                    machine.Process(System::Time(), true, true);
                game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                EXPECT_EQ(DestroyComponent::StateOperating, machine.GetState());
                DestroyComponent* destroy = shed->GetComponent<DestroyComponent>();
                if (i == Emptying)
                {
                    shed->GetComponent<StorageComponent>()->AddAmount(boards, 3);
                    destroy->RequestRemoval();
                    EXPECT_EQ(DestroyComponent::StateEmptying, machine.GetState());
                    ClearStorage* emptying = Object::InternalPtr<ClearStorage>::Cast(
                        shed->GetComponent<WorkComponent>()->GetWork());
                    EXPECT_NE(nullptr, emptying);
                    if (emptying != nullptr)
                        emptying->workers.Add(hand(emptying, ClearStorage::PackValue(0, 3)));
                }
                else if (i == Dismantling)
                {
                    destroy->RequestRemoval();
                    EXPECT_EQ(DestroyComponent::StateDismantling, machine.GetState());
                    destroy->OnMessage(DestroyComponent::MessageStep, nullptr, 0, 0);
                    BuildStructure* taking = Object::InternalPtr<BuildStructure>::Cast(
                        shed->GetComponent<WorkComponent>()->GetWork());
                    EXPECT_NE(nullptr, taking);
                    if (taking != nullptr && taking->spots.GetCount() > 0)
                    {
                        CitizenComponent* builder = hand(taking, 0);
                        builder->SetProfession(Work::BuilderProfession(), shed);
                        taking->workers.Add(builder);
                        taking->spots[0] = true;
                    }
                }
                else
                {
                    EXPECT_TRUE(destroy->BeginDamage(System::Time(BurnSeconds)));
                }
            }
            return game;
        }

        // The game's sheds, in the order they were placed.
        std::vector<ComponentEntity*> Sheds(GameLoop& game) const
        {
            std::vector<ComponentEntity*> sheds;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (!entity->IsRemoved() && entity->componentDescription.Get() == kind)
                    sheds.push_back(entity);
            }
            return sheds;
        }

        ComponentDescription* kind = nullptr;
        ComponentDescription* boards = nullptr;
    };

    StateMachine& LifeCycleMachine(ComponentEntity* entity)
    {
        return entity->GetComponent<StateMachineComponent>()->machine;
    }
}

// Each comes back where it was and finishes: the emptied one once its hand has reported, the dismantled one with its
// last step, the burning one when its time runs out.
TEST_F(GameSaveLifeCycle, ABuildingSavedEmptyingDismantlingOrBurningFinishesAfterReload)
{
    GameLoop& restored = Restore(*Save(LifeCycleGame()));
    ASSERT_FALSE(restored.HasRestoreFailed());
    const std::vector<ComponentEntity*> sheds = Sheds(restored);
    ASSERT_EQ(3u, sheds.size());

    ComponentEntity* emptied = sheds[Emptying];
    ASSERT_EQ(DestroyComponent::StateEmptying, LifeCycleMachine(emptied).GetState());
    ClearStorage* emptying =
        Object::InternalPtr<ClearStorage>::Cast(emptied->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, emptying);
    ASSERT_EQ(1, emptying->workers.GetCount());
    CitizenComponent* carrier = emptying->workers[0];
    EXPECT_TRUE(emptying->HasWorker(carrier));
    StorageComponent* stock = emptied->GetComponent<StorageComponent>();
    EXPECT_EQ(3, stock->GetAmount(boards));
    stock->RemoveAmount(boards, 3);
    LifeCycleMachine(emptied).Process(System::Time(0.1f), true, true);
    EXPECT_EQ(DestroyComponent::StateEmptying, LifeCycleMachine(emptied).GetState());
    const int32_t emptyingId = emptying->id;
    restored.workManager->NotifyTaskComplete(emptyingId, carrier, nullptr, 0);
    LifeCycleMachine(emptied).Process(System::Time(0.1f), true, true);
    ASSERT_EQ(DestroyComponent::StateDismantling, LifeCycleMachine(emptied).GetState());
    EXPECT_FALSE(restored.workManager->Contains(emptyingId));

    ComponentEntity* dismantled = sheds[Dismantling];
    ASSERT_EQ(DestroyComponent::StateDismantling, LifeCycleMachine(dismantled).GetState());
    DestroyComponent* taking = dismantled->GetComponent<DestroyComponent>();
    EXPECT_EQ(1, taking->dismantleDone);
    EXPECT_EQ(2, taking->dismantleRequired);
    EXPECT_TRUE(taking->salvage);
    const BuildStructure* builders =
        Object::InternalPtr<BuildStructure>::Cast(dismantled->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, builders);
    EXPECT_TRUE(builders->dismantle);
    ASSERT_EQ(1, builders->workers.GetCount());
    EXPECT_TRUE(dismantled->GetComponent<WorkPlaceComponent>()->IsInBuilderMode());
    const int32_t buildersId = builders->id;

    for (ComponentEntity* shed : {emptied, dismantled})
    {
        DestroyComponent* life = shed->GetComponent<DestroyComponent>();
        while (life->dismantleDone < life->dismantleRequired)
            life->OnMessage(DestroyComponent::MessageStep, nullptr, 0, 0);
        LifeCycleMachine(shed).Process(System::Time(0.1f), true, true);
        EXPECT_TRUE(shed->IsRemoved());
    }
    EXPECT_FALSE(restored.workManager->Contains(buildersId));

    ComponentEntity* burning = sheds[Burning];
    DestroyComponent* damage = burning->GetComponent<DestroyComponent>();
    ASSERT_TRUE(damage->IsBeingDamaged());
    EXPECT_TRUE(damage->damaged);
    EXPECT_EQ(System::Time(BurnSeconds), damage->damageTimer);
    EXPECT_EQ(3, burning->GetComponent<ModelComponent>()->meshVariant);
    LifeCycleMachine(burning).Process(System::Time(BurnSeconds), true, true);
    EXPECT_EQ(System::Time(), damage->damageTimer);
    EXPECT_EQ(2, burning->GetComponent<ModelComponent>()->meshVariant);
    damage->SetRuined();
    EXPECT_TRUE(damage->IsRuin());
}

// Damaged copies of the body with the three buildings are restored or refused, without crash or hang, and leave
// nothing in the registry behind them.
struct GameSaveFuzzLifeCycle : GameSaveLifeCycle
{
};

TEST_F(GameSaveFuzzLifeCycle, DamagedBodiesAreRestoredOrRefusedWithoutCrash)
{
    // Rounds of the whole run's numbering that the played game's own slices do not take.
    constexpr int32_t FirstRound = 200000;
    constexpr int32_t Rounds = 240;
    GameSaveFuzz::RestoreOrRefuseDamagedCopies(*this, LifeCycleGame(), FirstRound, Rounds);
}

// ---------------------------------------------------------------------------------------------------------------------
// A workshop saved in the middle of a production step

namespace
{
    struct GameSaveProduction : GameSaveTest
    {
        // The played game and a workshop turning logs into tools, producing: its hand in the middle of a product step
        // for the first create point, one step of three done.
        GameLoop& ProductionGame()
        {
            GameLoop& game = PlayedGame();
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = RawMaterialDescription::FlagWood;
            Cache(material, UniquePath(L"Production", L"Logs"));
            ComponentDescription* logs = Kind(L"Logs", {model, material}, 1);
            RawMaterialDescription* made = new RawMaterialDescription();
            made->flags = RawMaterialDescription::FlagWood;
            Cache(made, UniquePath(L"Production", L"Tools"));
            ComponentDescription* tools = Kind(L"Tools", {model, made}, 1);
            ConsumeProduceDescription* recipe = new ConsumeProduceDescription();
            ConsumeProduceDescription::Product product;
            product.inputs.Add(ConsumeProduceDescription::Input{Object::ExternalPtr<ComponentDescription>(logs), 2});
            product.output = Object::ExternalPtr<ComponentDescription>(tools);
            product.outputClass = TownManager::ClassTools;
            product.name = L"tools";
            recipe->products.Add(product);
            recipe->stepsPerProduct = 3;
            Cache(recipe, UniquePath(L"Production", L"Recipe"));
            MapDescription* plot = new MapDescription();
            Cache(plot, UniquePath(L"Production", L"Plot"));
            StorageDescription* own = new StorageDescription();
            own->acceptedMask = 0xFFFFFFFFu;
            own->capacity = 20;
            Cache(own, UniquePath(L"Production", L"Own"));
            InteractDescription* points = new InteractDescription();
            points->usePoints.Add(InteractPoint{Math::Vector3(30.5f, 14.5f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f)});
            points->createPoints.Add(InteractPoint{Math::Vector3(32.5f, 12.5f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(points, UniquePath(L"Production", L"Points"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Production", L"Work"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            Cache(employer, UniquePath(L"Production", L"Employer"));
            StatusIconDescription* icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Production", L"Icons"));
            StateMachineDescription* states = new StateMachineDescription();
            Cache(states, UniquePath(L"Production", L"States"));
            workshopKind = Kind(L"Workshop", {model, plot, own, points, work, icons, states, employer, recipe});

            ComponentEntity* workshop = Build(workshopKind);
            Forget(workshop);
            workshop->GetComponent<MapComponent>()->SetRect(30, 12, 2, 2, 0);
            game.entityManager->AddEntity(workshop, ComponentDescription::NoUpdateGroup);
            workshop->GetComponent<StorageComponent>()->AddAmount(logs, 4);
            StateMachine& machine = workshop->GetComponent<StateMachineComponent>()->machine;
            machine.pendingState = ResourceProduceComponent::StateOperating;
            machine.pendingTransition = -1;
            machine.ApplyPending();
            EXPECT_EQ(ResourceProduceComponent::StateProducing, machine.GetState());
            ConsumeProduce* steps = Object::InternalPtr<ConsumeProduce>::Cast(workshop->GetComponent<WorkComponent>()->GetWork());
            EXPECT_NE(nullptr, steps);
            if (steps == nullptr || steps->slots.GetCount() == 0 || steps->createPoints.GetCount() == 0)
                return game;
            ComponentEntity* entity = Build(Kind(L"Maker", {Describe("Person", CitizenComponent::TypeId()),
                                                            Describe("Walker", CharacterComponent::TypeId())}));
            Forget(entity);
            game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            citizen->Character->actions.Push(new CompleteTask(steps->id, citizen, nullptr, StepValue));
            citizen->CurrentWorkId = steps->id;
            steps->slots[0] = citizen;
            steps->createPoints[0] = ConsumeProduce::PointReserved;
            steps->stepsDone = 1;
            return game;
        }

        // The workshops of the game.
        std::vector<ComponentEntity*> Workshops(GameLoop& game) const
        {
            std::vector<ComponentEntity*> found;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (!entity->IsRemoved() && entity->componentDescription.Get() == workshopKind)
                    found.push_back(entity);
            }
            return found;
        }

        // A step of slot 0 that makes nothing yet.
        static constexpr int32_t StepValue = ConsumeProduce::StepBit;
        ComponentDescription* workshopKind = nullptr;
    };
}

// The restored workshop keeps the Work the work manager restored, with its hand and its step, and registers no new
// one; the hand's completion counts the step.
TEST_F(GameSaveProduction, AWorkshopSavedMidStepKeepsItsWorkFromTheWorkManager)
{
    GameLoop& original = ProductionGame();
    const int32_t works = original.workManager->GetWorkCount();
    GameLoop& restored = Restore(*Save(original));
    ASSERT_FALSE(restored.HasRestoreFailed());
    const std::vector<ComponentEntity*> workshops = Workshops(restored);
    ASSERT_EQ(1u, workshops.size());
    ComponentEntity* workshop = workshops[0];
    EXPECT_EQ(ResourceProduceComponent::StateProducing,
              workshop->GetComponent<StateMachineComponent>()->machine.GetState());
    ConsumeProduce* steps = Object::InternalPtr<ConsumeProduce>::Cast(workshop->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, steps);
    EXPECT_EQ(steps, restored.workManager->GetWork(steps->id));
    EXPECT_EQ(works, restored.workManager->GetWorkCount());
    ASSERT_EQ(1, steps->slots.GetCount());
    CitizenComponent* hand = steps->slots[0];
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(steps->id, hand->CurrentWorkId);
    EXPECT_EQ(1, steps->stepsDone);
    ASSERT_EQ(1, steps->createPoints.GetCount());
    EXPECT_EQ(ConsumeProduce::PointReserved, steps->createPoints[0]);

    // A tick of the producing workshop keeps the one Work.
    workshop->GetComponent<StateMachineComponent>()->machine.Process(System::Time(0.1f), true, true);
    EXPECT_EQ(steps, workshop->GetComponent<WorkComponent>()->GetWork());
    EXPECT_EQ(works, restored.workManager->GetWorkCount());
    restored.workManager->NotifyTaskComplete(steps->id, hand, nullptr, StepValue);
    EXPECT_EQ(2, steps->stepsDone);
    EXPECT_EQ(nullptr, steps->slots[0]);
}

// Damaged copies of the body with the workshop mid-step are restored or refused, without crash or hang, and leave
// nothing in the registry behind them.
struct GameSaveFuzzProduction : GameSaveProduction
{
};

TEST_F(GameSaveFuzzProduction, DamagedBodiesAreRestoredOrRefusedWithoutCrash)
{
    // Rounds of the whole run's numbering that the other suites do not take.
    constexpr int32_t FirstRound = 210000;
    constexpr int32_t Rounds = 240;
    GameSaveFuzz::RestoreOrRefuseDamagedCopies(*this, ProductionGame(), FirstRound, Rounds);
}

// ---------------------------------------------------------------------------------------------------------------------
// Orchards saved while planting and while picking

namespace
{
    struct GameSaveOrchard : GameSaveTest
    {
        // The played game and two 3 x 3 orchards of four slots: one planting, a tree on slot 0 and a hand on slot 1;
        // one picking its four trees, slot 0 picked and a hand on slot 2.
        GameLoop& OrchardGame()
        {
            GameLoop& game = PlayedGame();
            MapDescription* plot = new MapDescription();
            plot->occupyOnAdd = true;
            Cache(plot, UniquePath(L"Orchards", L"Plot"));
            NaturalResourceDescription* resource = new NaturalResourceDescription();
            Cache(resource, UniquePath(L"Orchards", L"Resource"));
            GrowthDescription* growth = new GrowthDescription();
            Cache(growth, UniquePath(L"Orchards", L"Growth"));
            FruitDescription* fruit = new FruitDescription();
            fruit->temperatureRange = 40.0f;
            Cache(fruit, UniquePath(L"Orchards", L"Fruit"));
            tree = Kind(L"FruitTree", {model, plot, resource, growth, fruit}, 1);
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Orchards", L"Work"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            Cache(employer, UniquePath(L"Orchards", L"Employer"));
            ClearAreaDescription* area = new ClearAreaDescription();
            Cache(area, UniquePath(L"Orchards", L"Area"));
            OrchardDescription* grid = new OrchardDescription();
            Cache(grid, UniquePath(L"Orchards", L"Grid"));
            orchardKind = Kind(L"Orchard", {model, plot, work, machine, area, employer, grid});

            for (int32_t i = 0; i < 2; ++i)
            {
                ComponentEntity* orchard = Build(orchardKind);
                Forget(orchard);
                orchard->GetComponent<MapComponent>()->SetRect(24 + 4 * i, 20, 3, 3, 0);
                game.entityManager->AddEntity(orchard, ComponentDescription::NoUpdateGroup);
                OrchardComponent* values = orchard->GetComponent<OrchardComponent>();
                values->tree = Object::ExternalPtr<ComponentDescription>(tree);
                values->enabled = true;
                StateMachine& states = orchard->GetComponent<StateMachineComponent>()->machine;
                states.pendingState = OrchardComponent::StatePlanting;
                states.pendingTransition = -1;
                states.ApplyPending();
                EXPECT_EQ(4, values->slots.GetCount());
                for (int32_t k = 0; k < (i == 0 ? 1 : values->slots.GetCount()); ++k)
                {
                    ComponentEntity* planted = Build(tree);
                    Forget(planted);
                    planted->GetComponent<NaturalResourceComponent>()->PlaceOnTile(values->slots[k].tile);
                    game.entityManager->AddEntity(planted, tree->updateGroup);
                    values->OnMessage(OrchardComponent::MessagePlanted, nullptr, k, 0);
                }
                if (i == 0)
                {
                    PlantOrchard* planting =
                        Object::InternalPtr<PlantOrchard>::Cast(orchard->GetComponent<WorkComponent>()->GetWork());
                    EXPECT_NE(nullptr, planting);
                    if (planting == nullptr)
                        return game;
                    planting->workers.Insert(1, Hand(game, planting, nullptr, 1));
                    planting->taken[1] = 1;
                    continue;
                }
                states.Process(System::Time(0.1f), true, true);
                values->StartHarvest();
                states.Process(System::Time(0.1f), true, true);
                EXPECT_EQ(OrchardComponent::StateHarvesting, states.GetState());
                HarvestOrchard* picking =
                    Object::InternalPtr<HarvestOrchard>::Cast(orchard->GetComponent<WorkComponent>()->GetWork());
                EXPECT_NE(nullptr, picking);
                if (picking == nullptr)
                    return game;
                values->OnMessage(OrchardComponent::MessagePicked, nullptr, 0, 0);
                picking->pending[0] = 0;
                picking->pending[2] = 0;
                picking->workers.Insert(2, Hand(game, picking, nullptr, 2));
            }
            return game;
        }

        std::vector<ComponentEntity*> Orchards(GameLoop& game) const
        {
            std::vector<ComponentEntity*> found;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                if (!entity->IsRemoved() && entity->componentDescription.Get() == orchardKind)
                    found.push_back(entity);
            }
            return found;
        }

        ComponentDescription* tree = nullptr;
        ComponentDescription* orchardKind = nullptr;
    };
}

// The restored orchards keep their slots with their trees and the Works the work manager restored, with their hands
// and bytes; a hand's completion gives its slot back.
TEST_F(GameSaveOrchard, OrchardsSavedWhilePlantingAndPickingComeBackWithTheirWorks)
{
    GameLoop& original = OrchardGame();
    const int32_t works = original.workManager->GetWorkCount();
    GameLoop& restored = Restore(*Save(original));
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_EQ(works, restored.workManager->GetWorkCount());
    const std::vector<ComponentEntity*> orchards = Orchards(restored);
    ASSERT_EQ(2u, orchards.size());

    OrchardComponent& planted = *orchards[0]->GetComponent<OrchardComponent>();
    EXPECT_EQ(OrchardComponent::StatePlanting, orchards[0]->GetComponent<StateMachineComponent>()->machine.GetState());
    ASSERT_EQ(4, planted.slots.GetCount());
    EXPECT_EQ(OrchardComponent::SlotPlanted, planted.slots[0].state);
    EXPECT_EQ(restored.tileMap->GetOccupant(planted.slots[0].tile), planted.slots[0].treeEntity);
    EXPECT_NE(nullptr, planted.slots[0].fruit);
    EXPECT_EQ(OrchardComponent::SlotEmpty, planted.slots[1].state);
    EXPECT_EQ(tree, planted.tree.Get());
    PlantOrchard* planting = Object::InternalPtr<PlantOrchard>::Cast(orchards[0]->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, planting);
    EXPECT_EQ(tree, planting->tree.Get());
    ASSERT_EQ(4, planting->taken.GetCount());
    EXPECT_EQ(1, planting->taken[1]);
    auto planter = planting->workers.Find(1);
    ASSERT_TRUE(planter.IsValid());
    restored.workManager->NotifyTaskComplete(planting->id, planter->value, nullptr, 1);
    EXPECT_EQ(0, planting->taken[1]);
    EXPECT_FALSE(planting->HasWorkers());

    OrchardComponent& picked = *orchards[1]->GetComponent<OrchardComponent>();
    EXPECT_EQ(OrchardComponent::StateHarvesting,
              orchards[1]->GetComponent<StateMachineComponent>()->machine.GetState());
    EXPECT_EQ(restored.calendar->GetYear(), picked.lastHarvestYear);
    ASSERT_EQ(4, picked.slots.GetCount());
    EXPECT_TRUE(picked.slots[0].picked);
    EXPECT_FALSE(picked.slots[1].picked);
    HarvestOrchard* picking = Object::InternalPtr<HarvestOrchard>::Cast(orchards[1]->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, picking);
    ASSERT_EQ(4, picking->pending.GetCount());
    EXPECT_EQ(0, picking->pending[0]);
    EXPECT_EQ(1, picking->pending[1]);
    auto picker = picking->workers.Find(2);
    ASSERT_TRUE(picker.IsValid());
    restored.workManager->NotifyTaskAbort(picking->id, picker->value, nullptr, 2);
    EXPECT_EQ(1, picking->pending[2]);
}

// Damaged copies of the body with the two orchards are restored or refused, without crash or hang, and leave nothing
// in the registry behind them.
struct GameSaveFuzzOrchard : GameSaveOrchard
{
};

TEST_F(GameSaveFuzzOrchard, DamagedBodiesAreRestoredOrRefusedWithoutCrash)
{
    // Rounds of the whole run's numbering that the other suites do not take.
    constexpr int32_t FirstRound = 220000;
    constexpr int32_t Rounds = 240;
    GameSaveFuzz::RestoreOrRefuseDamagedCopies(*this, OrchardGame(), FirstRound, Rounds);
}

// ---------------------------------------------------------------------------------------------------------------------
// Links that objects keep on both sides, or own by pointer

namespace
{
    // The pointer walk of a running game: a save with the registry's pointer check on, which follows every stored
    // pointer and stops at one that names no live object. The class of the object whose contents held the first such
    // pointer, or an empty name when every stored pointer named a live object.
    std::wstring StaleReferenceHolder(GameLoop& game)
    {
        Object::InternalFactory* registry = Object::InternalFactory::Get();
        Save::SavedState state(1);
        registry->SetPointerCheck(true);
        game.SaveRestore(true, &state);
        registry->SetPointerCheck(false);
        if (registry->GetUnknownPointerCount() == 0)
        {
            EXPECT_GT(state.GetSize(), 0u);
            return std::wstring();
        }
        const uint32_t holder = registry->GetUnknownPointerHolder();
        const wchar_t* name = holder != 0 ? Object::Factory::Get()->GetTypeName(holder) : nullptr;
        return name != nullptr ? std::wstring(name) : std::wstring(L"the body");
    }

    // A small town of the played game's parts, not stepped: the family in its shared house with the school that
    // employs the mother, the laborer holding the road's work, the porter with his goods task (its reservations
    // leading their chains), the herd of two deer, the pasture keeping a cow, the trade post with its boat docked.
    struct GameSaveLinks : GameSaveTest
    {
        // A save of the game damaged by the change, which returns what puts the game back as it was.
        using Damage = std::function<std::function<void()>()>;
        struct Crafted
        {
            const char* what;
            std::unique_ptr<Save::SavedState> save;
        };

        GameLoop& LinkedGame()
        {
            GameLoop& game = NewGame();
            PopulateAnimals(game);
            PopulateWorks(game);
            PopulateGoods(game);
            PopulateTrade(game);
            PopulateCitizens(game);
            return game;
        }

        std::unique_ptr<Save::SavedState> Craft(GameLoop& game, const Damage& damage)
        {
            const std::function<void()> repair = damage();
            std::unique_ptr<Save::SavedState> state = Save(game);
            repair();
            EXPECT_GT(state->GetSize(), 0u);
            return state;
        }

        // The entities of the kind the fixture named so, in list order.
        static std::vector<ComponentEntity*> OfKind(GameLoop& game, const wchar_t* name)
        {
            const std::wstring prefix = std::wstring(L"Kinds\\") + name;
            std::vector<ComponentEntity*> found;
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                const std::wstring path =
                    entity->componentDescription.IsNull() ? std::wstring() : entity->componentDescription->GetPath().Get();
                const size_t at = path.find(prefix);
                if (at != std::wstring::npos && at + prefix.size() < path.size() &&
                    std::iswdigit(path[at + prefix.size()]) && !entity->IsRemoved())
                    found.push_back(entity);
            }
            return found;
        }
        template <typename T>
        static T* First(GameLoop& game, const wchar_t* name)
        {
            const std::vector<ComponentEntity*> found = OfKind(game, name);
            return found.empty() ? nullptr : found[0]->GetComponent<T>();
        }
        static CitizenComponent* Mother(GameLoop& game)
        {
            for (ComponentEntity* entity : OfKind(game, L"Citizen"))
            {
                CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
                if (citizen->Name == System::String(L"Ottilie"))
                    return citizen;
            }
            return nullptr;
        }

        // What the heap's count of bytes in use may move by between two moments of the same contents: a request that
        // takes a free block whole keeps the few bytes too small to split off, so where the blocks fall moves the count
        // by a little, never by an object of a game's.
        static constexpr int32_t HeapPlacementSlack = 512;

        // Each crafted save restores as refused, and leaves neither objects nor memory behind it once its loop ended:
        // the registry and the heap are where they were before (after one refused load that settles the caches; the
        // recording plug-in's log of the device calls emptied).
        void ExpectRefused(const std::vector<Crafted>& crafted)
        {
            ASSERT_FALSE(crafted.empty());
            Object::InternalFactory* registry = Object::InternalFactory::Get();
            Restore(*crafted[0].save);
            EndGame();
            for (const Crafted& c : crafted)
            {
                Recording::Reset();
                const int32_t objects = registry->GetObjectCount();
                const int32_t heap = System::MemoryAllocator::Get()->GetBytesInUse();
                GameLoop& refused = Restore(*c.save);
                const bool failed = refused.HasRestoreFailed();
                const bool discarded = refused.entityManager == nullptr;
                EndGame();
                Recording::Reset();
                const int32_t objectsAfter = registry->GetObjectCount();
                const int32_t heapAfter = System::MemoryAllocator::Get()->GetBytesInUse();
                EXPECT_TRUE(failed) << c.what;
                EXPECT_TRUE(discarded) << c.what;
                EXPECT_EQ(objects, objectsAfter) << c.what;
                EXPECT_LE(std::abs(heapAfter - heap), HeapPlacementSlack) << c.what;
            }
        }
    };
}

// The family links agree on both sides or the save is refused: a dependant that its parent's ring does not hold (or
// that stands in another's ring), a spouse married to nobody, a ring that does not close, sibling links without a
// parent. The sound save plays on: a child of the ring dies, its chain of work finishes, and nothing points at it.
TEST_F(GameSaveLinks, AOneSidedFamilyLinkIsRefusedAndASoundOnePlaysOnPastADeath)
{
    GameLoop& game = LinkedGame();
    CitizenComponent* mother = Mother(game);
    ASSERT_NE(nullptr, mother);
    CitizenComponent* husband = mother->Spouse.Get();
    CitizenComponent* child = mother->FirstDependant.Get();
    ASSERT_NE(nullptr, husband);
    ASSERT_NE(nullptr, child);
    CitizenComponent* baby = child->PrevSibling.Get();
    ASSERT_NE(child, baby);
    std::vector<Crafted> crafted;
    crafted.push_back({"a ring naming another's dependant", Craft(game, [&] {
                           husband->FirstDependant = child;
                           return [&] { husband->FirstDependant = nullptr; };
                       })});
    crafted.push_back({"a spouse married to nobody", Craft(game, [&] {
                           mother->Spouse = nullptr;
                           return [&] { mother->Spouse = husband; };
                       })});
    crafted.push_back({"a dependant outside its parent's ring", Craft(game, [&] {
                           CitizenComponent* before = baby->PrevSibling.Get();
                           CitizenComponent* after = baby->NextSibling.Get();
                           before->NextSibling = after;
                           after->PrevSibling = before;
                           baby->NextSibling = baby;
                           baby->PrevSibling = baby;
                           return [=] {
                               before->NextSibling = baby;
                               after->PrevSibling = baby;
                               baby->NextSibling = after;
                               baby->PrevSibling = before;
                           };
                       })});
    crafted.push_back({"a ring that does not close", Craft(game, [&] {
                           baby->NextSibling = nullptr;
                           return [&] { baby->NextSibling = child; };
                       })});
    crafted.push_back({"sibling links without a parent", Craft(game, [&] {
                           husband->NextSibling = husband;
                           husband->PrevSibling = husband;
                           return [&] {
                               husband->NextSibling = nullptr;
                               husband->PrevSibling = nullptr;
                           };
                       })});
    const std::unique_ptr<Save::SavedState> sound = Save(game);
    ExpectRefused(crafted);

    GameLoop& restored = Restore(*sound);
    ASSERT_FALSE(restored.HasRestoreFailed());
    CitizenComponent* dying = Mother(restored)->FirstDependant.Get();
    ASSERT_NE(nullptr, dying);
    ASSERT_TRUE(dying->Die(CitizenComponent::DeathAccident, System::String()));
    for (int32_t update = 0; update < 3; ++update)
        restored.Update(GameSaveStep);
    EXPECT_EQ(4u, OfKind(restored, L"Citizen").size());
    const CharacterComponent* laborer = First<CharacterComponent>(restored, L"Laborer");
    ASSERT_NE(nullptr, laborer);
    EXPECT_TRUE(laborer->actions.IsEmpty());
    EXPECT_EQ(std::wstring(), StaleReferenceHolder(restored));
}

// One action chain has one owner: an action that a save names in two stacks (a chain's head in one and behind a head
// in another; behind the completion chain's head in one and a chain's head in another) fails the read.
TEST_F(GameSaveLinks, AChainNamedInTwoStacksIsRefused)
{
    GameLoop& game = LinkedGame();
    CharacterComponent* laborer = First<CharacterComponent>(game, L"Laborer");
    CharacterComponent* porter = First<CharacterComponent>(game, L"Porter");
    ASSERT_NE(nullptr, laborer);
    ASSERT_NE(nullptr, porter);
    Action* laborerHead = laborer->actions.GetChain(laborer->actions.GetTop());
    Action* laborerCompletion = laborer->actions.GetCompletion();
    Action* porterHead = porter->actions.GetChain(porter->actions.GetTop());
    ASSERT_NE(nullptr, laborerHead);
    ASSERT_NE(nullptr, laborerCompletion);
    ASSERT_NE(nullptr, porterHead);
    ASSERT_EQ(nullptr, porterHead->next);
    ASSERT_EQ(nullptr, laborerCompletion->next);
    std::vector<Crafted> crafted;
    crafted.push_back({"a head behind another stack's head", Craft(game, [&] {
                           porterHead->next = laborerHead;
                           return [&] { porterHead->next = nullptr; };
                       })});
    crafted.push_back({"a head behind another stack's completion", Craft(game, [&] {
                           laborerCompletion->next = porterHead;
                           return [&] { laborerCompletion->next = nullptr; };
                       })});
    ExpectRefused(crafted);
}

// The other links kept on both sides, and the links of what a character's stack holds, agree or the save is refused:
// homes and their residents, work places and their workers, herds and pastures and their animals, a trade post and
// its boat, a task's completion naming its own citizen, a reservation leading its chain; and every entity that a
// save names stands in the world's list.
TEST_F(GameSaveLinks, LinksThatOneSideDoesNotHoldAreRefused)
{
    GameLoop& game = LinkedGame();
    CitizenComponent* mother = Mother(game);
    ASSERT_NE(nullptr, mother);
    CitizenComponent* husband = mother->Spouse.Get();
    ComponentEntity* house = mother->Home.Get();
    ASSERT_NE(nullptr, house);
    ResidenceComponent* residence = house->GetComponent<ResidenceComponent>();
    const int32_t slot = mother->FamilySlot;
    WorkPlaceComponent* school = mother->Workplace->GetComponent<WorkPlaceComponent>();
    ASSERT_NE(nullptr, school);
    HerdComponent* herd = First<HerdComponent>(game, L"Herd");
    ASSERT_NE(nullptr, herd);
    ASSERT_GT(herd->GetMemberCount(), 0);
    WildAnimalComponent* deer = herd->GetMember(0);
    PastureComponent* pasture = First<PastureComponent>(game, L"Pasture");
    ASSERT_NE(nullptr, pasture);
    ASSERT_EQ(1, pasture->GetAnimalCount());
    LivestockComponent* cow = pasture->GetAnimal(0);
    TradeComponent* post = First<TradeComponent>(game, L"TradePost");
    ASSERT_NE(nullptr, post);
    ASSERT_NE(nullptr, post->boat);
    BoatComponent* boat = post->boat->GetComponent<BoatComponent>();
    CharacterComponent* laborer = First<CharacterComponent>(game, L"Laborer");
    CharacterComponent* porter = First<CharacterComponent>(game, L"Porter");
    CompleteTask* roadTask = Object::InternalPtr<CompleteTask>::Cast(laborer->actions.GetChain(0));
    Action* porterHead = porter->actions.GetChain(porter->actions.GetTop());
    ASSERT_NE(nullptr, roadTask);
    ASSERT_EQ(nullptr, porterHead->next);
    ComponentEntity* store = OfKind(game, L"Store").at(0);
    ComponentDescription* food = OfKind(game, L"Food").at(0)->componentDescription.Get();

    std::vector<Crafted> crafted;
    crafted.push_back({"a resident naming no home", Craft(game, [&] {
                           mother->Home = nullptr;
                           return [&] { mother->Home = house; };
                       })});
    crafted.push_back({"a home not listing its resident", Craft(game, [&] {
                           residence->RemoveCitizen(slot, mother);
                           return [&] { residence->AddCitizen(slot, mother); };
                       })});
    crafted.push_back({"a resident listed twice", Craft(game, [&] {
                           residence->AddCitizen(slot, husband);
                           return [&] { residence->RemoveCitizen(slot, husband); };
                       })});
    crafted.push_back({"a worker naming no workplace", Craft(game, [&] {
                           school->AddWorker(husband);
                           return [&] { school->RemoveWorker(husband); };
                       })});
    crafted.push_back({"a workplace not listing its worker", Craft(game, [&] {
                           school->RemoveWorker(mother);
                           return [&] { school->AddWorker(mother); };
                       })});
    crafted.push_back({"a herd's animal naming no herd", Craft(game, [&] {
                           deer->herd = nullptr;
                           return [&] { deer->herd = herd; };
                       })});
    crafted.push_back({"an animal its herd does not list", Craft(game, [&] {
                           const Collection::Array<WildAnimalComponent*> members = herd->members;
                           herd->RemoveMember(deer);
                           return [&, members] { herd->members = members; };
                       })});
    crafted.push_back({"a pasture's animal naming no pasture", Craft(game, [&] {
                           cow->pasture = nullptr;
                           return [&] { cow->pasture = pasture; };
                       })});
    crafted.push_back({"an animal its pasture does not list", Craft(game, [&] {
                           pasture->RemoveAnimal(cow);
                           return [&] { pasture->AddAnimal(cow); };
                       })});
    crafted.push_back({"a post whose boat names no post", Craft(game, [&] {
                           boat->tradePost = nullptr;
                           return [&] { boat->tradePost = post->entity; };
                       })});
    crafted.push_back({"a task's completion naming another citizen", Craft(game, [&] {
                           roadTask->citizen = porter->entity->GetComponent<CitizenComponent>();
                           return [&] { roadTask->citizen = laborer->entity->GetComponent<CitizenComponent>(); };
                       })});
    crafted.push_back({"a reservation behind a chain's head", Craft(game, [&] {
                           porterHead->next = new ConsumeRawMaterial(store, food, true);
                           return [&] {
                               delete porterHead->next;
                               porterHead->next = nullptr;
                               store->GetComponent<StorageComponent>()->Release(food, 1);
                           };
                       })});
    ComponentEntity* outsider = Build(OfKind(game, L"House").at(0)->componentDescription.Get());
    crafted.push_back({"an entity outside the world", Craft(game, [&] {
                           game.toolController->RememberEntityWindow(outsider, 10, 10);
                           return [&] { game.toolController->ForgetEntity(outsider); };
                       })});
    ExpectRefused(crafted);
}

// A Work keeps at restore only the workers whose stacks hold its task's completion: a worker that a save lists beside
// no such task is dropped, and plays on as no worker of it; it dies, and nothing points at it.
TEST_F(GameSaveLinks, AWorkerWithoutItsTaskIsDroppedAtRestore)
{
    GameLoop& game = LinkedGame();
    CitizenComponent* porter = First<CitizenComponent>(game, L"Porter");
    ASSERT_NE(nullptr, porter);
    auto roadOf = [](GameLoop& loop) {
        BuildRoad* found = nullptr;
        for (auto entry = loop.workManager->GetWorks().GetFirst(); entry.IsValid(); entry.Next())
            found = found != nullptr ? found : Object::InternalPtr<BuildRoad>::Cast(entry->value);
        return found;
    };
    BuildRoad* road = roadOf(game);
    ASSERT_NE(nullptr, road);
    // The porter takes the road over with a task of his own; in the body his task then names no work.
    constexpr int32_t Marker = 0x5EED0B0E;
    porter->Character->actions.Push(new CompleteTask(road->id, porter, nullptr, Marker));
    road->worker = porter;
    Bytes body = Unpack(*Save(game));
    uint8_t pair[8];
    std::memcpy(pair, &Marker, 4);
    std::memcpy(pair + 4, &road->id, 4);
    const auto found = std::search(body.begin(), body.end(), pair, pair + 8);
    ASSERT_NE(body.end(), found);
    const int32_t none = CitizenComponent::NoWork;
    std::memcpy(body.data() + (found - body.begin()) + 4, &none, 4);

    GameLoop& restored = Restore(*Pack(body));
    ASSERT_FALSE(restored.HasRestoreFailed());
    BuildRoad* kept = roadOf(restored);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(nullptr, kept->worker);
    CitizenComponent* dying = First<CitizenComponent>(restored, L"Porter");
    ASSERT_NE(nullptr, dying);
    ASSERT_TRUE(dying->Die(CitizenComponent::DeathAccident, System::String()));
    for (int32_t update = 0; update < 3; ++update)
        restored.Update(GameSaveStep);
    EXPECT_TRUE(OfKind(restored, L"Porter").empty());
    EXPECT_EQ(std::wstring(), StaleReferenceHolder(restored));
}

// A boat let go by its post forgets the post, so that a post removed while its boat sails off leaves nothing naming
// it; a boat saved still naming the post that let it go (as earlier games saved it) forgets it at restore.
TEST_F(GameSaveLinks, ABoatLetGoForgetsItsPost)
{
    GameLoop& game = LinkedGame();
    TradeComponent* post = First<TradeComponent>(game, L"TradePost");
    ASSERT_NE(nullptr, post);
    ASSERT_NE(nullptr, post->boat);
    BoatComponent* boat = post->boat->GetComponent<BoatComponent>();
    StateMachine& states = post->entity->GetComponent<StateMachineComponent>()->machine;
    post->windowOpen = false;
    post->timer = System::Time(0.1f);
    states.Process(System::Time(0.2f), true, true);
    ASSERT_EQ(TradeComponent::StateOperating, states.GetState());
    EXPECT_EQ(nullptr, post->boat);
    EXPECT_EQ(nullptr, boat->tradePost);
    const std::unique_ptr<Save::SavedState> older = Craft(game, [&] {
        boat->tradePost = post->entity;
        return [&] { boat->tradePost = nullptr; };
    });
    game.entityManager->DestroyEntity(post->entity);
    for (int32_t update = 0; update < 3; ++update)
        game.Update(GameSaveStep);
    EXPECT_TRUE(OfKind(game, L"TradePost").empty());
    EXPECT_EQ(std::wstring(), StaleReferenceHolder(game));

    GameLoop& restored = Restore(*older);
    ASSERT_FALSE(restored.HasRestoreFailed());
    TradeComponent* restoredPost = First<TradeComponent>(restored, L"TradePost");
    const BoatComponent* restoredBoat = First<BoatComponent>(restored, L"Boat");
    ASSERT_NE(nullptr, restoredPost);
    ASSERT_NE(nullptr, restoredBoat);
    EXPECT_EQ(nullptr, restoredBoat->tradePost);
    restored.entityManager->DestroyEntity(restoredPost->entity);
    for (int32_t update = 0; update < 3; ++update)
        restored.Update(GameSaveStep);
    EXPECT_EQ(std::wstring(), StaleReferenceHolder(restored));
}
