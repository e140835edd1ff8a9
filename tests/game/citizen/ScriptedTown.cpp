/*
 * Builds a small deterministic world for citizen AI and advances it one sub-step at a time. Kinds
 * makes the entity descriptions in memory, and a Town instantiates them: buildings go into the
 * world first, then the path regions are refreshed, and the citizens enter last. From then on Step
 * drives updates and staggered ticks, while each ProbeSpotWork takes on citizens through
 * AssignTask and frees their places when tasks end. The town points the running game's global
 * services at its own members, so the town being stepped must be the one activated last. The Kinds
 * object has to outlive the towns built from it.
 */
#include "ScriptedTown.h"

#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "economy/TownManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "math/Quaternion.h"
#include "math/Transform.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace ScriptedTown
{
    REFLECTED_TYPE_DEFINE(ProbeResidenceDescription, Description);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeSpotWork, Work);

    namespace
    {
        constexpr int32_t AnimationCount = 20;
        // Ten keys at ten keys a second make each animation a loop of exactly one second.
        constexpr int32_t KeyCount = 10;
        constexpr float KeysPerSecond = 10.0f;
        constexpr int32_t CarriedCapacity = 100;
        constexpr int32_t ShelfCapacity = 1000;
        // A neighbourhood's places, in its own tiles: the storehouse and the home (2 x 2 each), the work spot, and
        // where each of its ten citizens starts.
        constexpr int32_t StoreX = 2, StoreY = 2;
        constexpr int32_t HomeX = 11, HomeY = 3;
        constexpr int32_t SpotX = 7, SpotY = 12;
        // StartX and StartY are read in pairs by the index that RoleOf takes, so citizen 4, the
        // husband, starts at (11, 7). No pair falls on the storehouse's tiles (2..3, 2..3) or the
        // home's (11..12, 3..4); keep it so when moving a building.
        constexpr int32_t StartX[CitizensPerNeighbourhood] = {12, 13, 3, 9, 11, 12, 5, 6, 8, 10};
        constexpr int32_t StartY[CitizensPerNeighbourhood] = {10, 12, 11, 9, 7, 7, 6, 8, 4, 13};
        // The home's door, in front of its south side.
        const Math::Vector3 DoorOffset(0.0f, -1.5f, 0.0f);
        const float LongLife = 1e6f;
        const float SettledAge = 4.0f;
        const float WifeAge = 9.0f;  // past the fertile ages: no child is expected in the scripted time

        // A looping animation of one node whose key translations move the root forward (+y) at the speed.
        ResourceWriter::AnimationDescription Motion(int32_t index, float speed)
        {
            ResourceWriter::AnimationDescription animation;
            animation.name = System::String(std::to_wstring(index).c_str());
            animation.endFrame = KeyCount;
            animation.rate = KeysPerSecond;
            animation.looping = true;
            animation.nodeCount = 1;
            // Each key carries the movement of one key interval, not a running position. At a
            // speed of 2 that is 0.2 a key, and the ten keys add up to 2 units over the one-second
            // loop. A speed of 0 gives an animation that stays in place.
            for (int32_t k = 0; k < KeyCount; ++k)
                animation.keys.Add(
                    Math::Transform(Math::Quaternion(), Math::Vector3(0.0f, speed / KeysPerSecond, 0.0f)));
            return animation;
        }

        // A resource read from the bytes the writer gives; null when they do not read.
        template <typename T>
        std::unique_ptr<T> ReadMade(const std::function<void(IO::Stream&)>& write)
        {
            IO::MemoryStream written;
            written.Create(1 << 16);
            write(written);
            IO::MemoryStream reading;
            // The reader is opened on the writer's own buffer, limited to the bytes written so far
            // rather than the 65536 reserved, so written has to stay in scope until Serialize is
            // done.
            reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
            std::unique_ptr<T> resource(new T());
            if (!resource->Serialize(reading))
                return nullptr;
            return resource;
        }

        // Wraps the address of a description held by value in Kinds. The pointer is good just as
        // long as that Kinds object, which is why Kinds cannot be copied.
        template <typename T>
        Object::ExternalPtr<Description> Part(T& description)
        {
            return Object::ExternalPtr<Description>(&description);
        }
    }

    Role RoleOf(int32_t index)
    {
        // The role repeats every ten indexes, so index 12 gives 2 and is toolless. The husband's
        // index must stay below the wife's, because BuildNeighbourhood marries the couple when it
        // reaches the wife.
        switch (index % CitizensPerNeighbourhood)
        {
        case 0:
        case 1:
            return RoleHungry;
        case 2:
        case 3:
            return RoleToolless;
        case 4:
            return RoleHusband;
        case 5:
            return RoleWife;
        default:
            return RoleSettled;
        }
    }

    // -----------------------------------------------------------------------------------------------------------------
    // The work of a spot

    ProbeSpotWork::ProbeSpotWork(int32_t tile, const Math::Vector3& at, Profession* owner) : spot(at), profession(owner)
    {
        // targetTile is what AssignTask measures a citizen's distance from, while spot is the
        // position handed to the stay task; both must describe the same place.
        targetTile = tile;
    }

    int32_t ProbeSpotWork::AssignTask(CitizenComponent* citizen)
    {
        // The list holds workers from the moment their task is queued, so citizens still walking
        // to the spot count against the limit too.
        if (static_cast<int32_t>(workers.size()) >= WorkersPerSpot)
            return AssignNone;
        // Only the citizens of its own neighbourhood come to work here.
        const TileMap* map = RunningGame::GetTileMap();
        const int32_t tile = citizen->GetTile();
        if (map == nullptr || tile < 0)
            return AssignNone;
        // Tiles are numbered row by row, so the remainder by the map size is the column and the
        // quotient the row. On a map 64 wide, a spot at tile 775 is (7, 12) and a citizen at tile
        // 650 is (10, 10): dx is 3, dy is -2, and the larger offset, 3, is what is compared with
        // the limit. An offset of exactly 16 still passes.
        const int32_t size = map->GetSize();
        const int32_t dx = tile % size - targetTile % size;
        const int32_t dy = tile / size - targetTile / size;
        if (std::max(std::abs(dx), std::abs(dy)) > NeighbourhoodTiles)
            return AssignNone;
        citizen->BuildStayTask(id, spot, 0, System::Time(WorkSeconds), false);
        citizen->SetCurrentWork(id, profession);
        // Recorded once the task is built; OnTaskComplete and OnTaskAbort take the citizen off
        // again through Forget, which opens the place for the next one.
        workers.push_back(citizen);
        ++queued;
        return AssignQueued;
    }

    bool ProbeSpotWork::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t)
    {
        ++completed;
        Forget(citizen);
        return false;
    }

    void ProbeSpotWork::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t)
    {
        ++aborted;
        Forget(citizen);
    }

    void ProbeSpotWork::AbortWorkers()
    {
        // The callback shrinks the same list that is handed to AbortEach, and does not itself add
        // to the aborted count.
        AbortEach(workers, [this](CitizenComponent* worker) { Forget(worker); });
    }

    bool ProbeSpotWork::DropLostWorkers()
    {
        const size_t before = workers.size();
        // Workers that HasWorker no longer confirms are dropped without touching completed or
        // aborted, so queued can exceed the sum of those two and the current workers. The result
        // tells whether the list got shorter.
        workers.erase(std::remove_if(workers.begin(), workers.end(),
                                     [this](CitizenComponent* worker) { return !HasWorker(worker); }),
                      workers.end());
        return workers.size() != before;
    }

    void ProbeSpotWork::Forget(CitizenComponent* citizen)
    {
        // Removes every entry of the citizen and changes nothing if there is none, so forgetting
        // the same one twice does no harm.
        workers.erase(std::remove(workers.begin(), workers.end(), citizen), workers.end());
    }

    // -----------------------------------------------------------------------------------------------------------------
    // The kinds

    Kinds::Kinds()
    {
        ResourceWriter::GraphicsMeshDescription shape;
        shape.name = System::String(L"Citizen");
        Graphics::GraphicsMesh::Node root;
        root.name = System::String(L"Root");
        root.parent = -1;
        shape.nodes.Add(root);
        // One skin of no materials: nothing is drawn.
        shape.skins.Add(Collection::Array<System::Filename>());
        shape.bounds = Volume::Box(Math::Vector3(-0.25f, -0.25f, 0.0f), Math::Vector3(0.25f, 0.25f, 1.0f));
        // The mesh and, below, the animations are made before the model sets that point to them.
        // Either one is null if reading fails; the constructor carries on regardless, so callers
        // learn of it from IsValid.
        mesh = ReadMade<Graphics::GraphicsMesh>(
            [&](IO::Stream& stream) { ResourceWriter::WriteGraphicsMeshData(stream, shape); });
        ResourceWriter::AnimationGroupDescription group;
        for (int32_t a = 0; a < AnimationCount; ++a)
        {
            // The loop index is compared with the citizen's animation constants, so an animation's
            // position in the group is its identity: add them in order, without gaps. Those that
            // do not walk get a speed of 0.
            const bool walks = a == CitizenComponent::WalkAnimation || a == CitizenComponent::CarryingWalkAnimation ||
                               a == CitizenComponent::CartAnimation;
            group.animations.Add(Motion(a, walks ? WalkSpeed : 0.0f));
        }
        // Computed from the finished group, so every animation has to be added before this.
        group.blendTable = ResourceWriter::MakeBlendTable(group);
        animations = ReadMade<Graphics::AnimationGroup>(
            [&](IO::Stream& stream) { ResourceWriter::WriteAnimationGroupData(stream, group); });

        // Both model sets (male and female) of the one mesh.
        citizenModel.modelSets.SetCount(2);
        for (int32_t set = 0; set < 2; ++set)
        {
            citizenModel.modelSets[set].animationGroup = Object::ExternalPtr<Graphics::AnimationGroup>(animations.get());
            citizenModel.modelSets[set].meshes.Add(Object::ExternalPtr<Graphics::GraphicsMesh>(mesh.get()));
        }
        carried.acceptedMask = 0xFFFFFFFFu;
        carried.capacity = CarriedCapacity;
        citizenKind.descriptions.Add(Part(citizenModel));
        citizenKind.descriptions.Add(Part(walker));
        citizenKind.descriptions.Add(Part(carried));
        citizenKind.descriptions.Add(Part(values));
        citizenKind.descriptions.Add(Part(mind));

        buildingModel.defaultMeshVariant = -1;
        footprint.occupyOnAdd = false;
        shelves.acceptedMask = 0xFFFFFFFFu;
        shelves.capacity = ShelfCapacity;
        // The storehouse is given no model, so Place skips the positioning step for it. It shares
        // the footprint description with the home; the actual size is set for each entity in
        // Place.
        storeKind.descriptions.Add(Part(footprint));
        storeKind.descriptions.Add(Part(shelves));
        storeKind.descriptions.Add(Part(location));

        door.usePoints.Add(InteractPoint{DoorOffset, Math::Vector3(0.0f, -1.0f, 0.0f)});
        pantry.acceptedMask = 0xFFFFFFFFu;
        pantry.capacity = ShelfCapacity;
        homeKind.descriptions.Add(Part(buildingModel));
        homeKind.descriptions.Add(Part(footprint));
        homeKind.descriptions.Add(Part(residence));
        homeKind.descriptions.Add(Part(pantry));
        homeKind.descriptions.Add(Part(door));

        // Index 0 is the food and index 1 the tools, the order that Food() and Tools() rely on.
        materials[0].flags = RawMaterialDescription::FlagFood;
        materials[1].flags = RawMaterialDescription::FlagTools;
        materials[1].useCount = ToolUseCount;
        for (int32_t g = 0; g < 2; ++g)
            goods[g].descriptions.Add(Part(materials[g]));
        // Laborers take any work of their list, without a workplace of their own.
        laborer.worksWithoutWorkplace = true;
    }

    // Members are destroyed in reverse order of declaration, so the mesh and animations, declared
    // first, go after the descriptions that point to them.
    Kinds::~Kinds() {}

    // -----------------------------------------------------------------------------------------------------------------
    // The town

    Town::Town(Kinds& made, int32_t neighbourhoods, uint32_t seed)
        : kinds(made),
          map(*RunningGame::GetTileMap()),
          townManager(*RunningGame::GetTownManager()),
          random(seed),
          index(SpatialIndex::GameWorldSize)
    {
        // The map and town manager were taken from the running game in the initializer list, so
        // both must be set there before a town is constructed.
        professions.laborer = Object::ExternalPtr<Profession>(kinds.Laborer());
        map.GetPathThread()->SetSynchronous(true);
        Activate();
        for (int32_t n = 0; n < neighbourhoods; ++n)
            BuildNeighbourhood(n);
        // The regions are refreshed with all buildings placed and before any citizen enters the
        // world, so the citizens start out with regions that reflect the finished layout.
        map.UpdateRegions();
        map.GetPathRegions()->Update();
        for (ComponentEntity* entity : citizenEntities)
            entity->AddToWorld();
    }

    void Town::Activate()
    {
        // Towns may share one map and town manager, but each has its own generator, index, work
        // manager and professions. When stepping several towns in turn, call this before switching
        // to another.
        RunningGame::SetTileMap(&map);
        RunningGame::SetTownManager(&townManager);
        RunningGame::SetRandom(&random);
        RunningGame::SetSpatialIndex(&index);
        RunningGame::SetWorkManager(&works);
        RunningGame::SetProfessions(&professions);
        Graphics::MeshInstance::EnableRootOnlyUpdates(false);
    }

    Town::~Town()
    {
        // Another town may have been activated since, and the removals below should work on this
        // town's services.
        Activate();
        for (ComponentEntity* entity : citizenEntities)
        {
            if (!entity->IsRemoved())
                entity->RemoveFromWorld();
        }
        // storehouses and homes are filled together, one of each per neighbourhood, so one index
        // serves both lists.
        for (size_t n = 0; n < storehouses.size(); ++n)
        {
            townManager.RemoveStorageLocation(storehouses[n]);
            townManager.RemoveResidence(homes[n]);
        }
        for (ComponentEntity* building : buildings)
        {
            if (!building->IsRemoved())
                building->RemoveFromWorld();
        }
        // Deleting starts only once everything has left the world, since citizens refer to their
        // spouse and home while they live there.
        for (ComponentEntity* entity : citizenEntities)
            delete entity;
        for (ComponentEntity* building : buildings)
            delete building;
        works.Clear();
        map.GetPathThread()->SetSynchronous(false);
        // These four are members of the town about to be destroyed, so the running game must not
        // keep pointers to them. The map and town manager stay set, as they belong to the caller.
        // Another town still alive needs Activate before its next Step.
        RunningGame::SetProfessions(nullptr);
        RunningGame::SetWorkManager(nullptr);
        RunningGame::SetSpatialIndex(nullptr);
        RunningGame::SetRandom(nullptr);
    }

    int32_t Town::TileOf(int32_t neighbourhood, int32_t x, int32_t y) const
    {
        // On a map 64 wide there are 4 neighbourhoods a row, so number 5 has its corner at (16,
        // 16) and its local tile (7, 12) is 28 * 64 + 16 + 7 = 1815. The minimum of 1 avoids a
        // division by zero on a map narrower than a neighbourhood.
        const int32_t perRow = std::max(1, map.GetSize() / NeighbourhoodTiles);
        const int32_t left = (neighbourhood % perRow) * NeighbourhoodTiles;
        const int32_t top = (neighbourhood / perRow) * NeighbourhoodTiles;
        return (top + y) * map.GetSize() + left + x;
    }

    Math::Vector3 Town::Centre(int32_t tile) const
    {
        return map.GetTileGroundPosition(tile, false, nullptr);
    }

    ComponentEntity* Town::Place(ComponentDescription* kind, int32_t tile, int32_t width, int32_t height)
    {
        ComponentEntity* entity = new ComponentEntity(kind);
        // The town owns the entity through this list and deletes it in its destructor; storehouses
        // and homes merely refer to it.
        buildings.push_back(entity);
        const int32_t size = map.GetSize();
        entity->GetComponent<MapComponent>()->SetRect(tile % size, tile / size, width, height, 0);
        if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        {
            // The model stands at the footprint's centre.
            const Math::Vector3 corner = Centre(tile);
            // The corner is the centre of the footprint's first tile. For 2 x 2 tiles the offset
            // is 0.5 each way, which is the point where the four tiles meet.
            model->SetTransform(corner + Math::Vector3(0.5f * static_cast<float>(width - 1),
                                                       0.5f * static_cast<float>(height - 1), 0.0f),
                                0.0f);
        }
        entity->AddToWorld();
        return entity;
    }

    void Town::BuildNeighbourhood(int32_t n)
    {
        ComponentEntity* store = Place(kinds.Storehouse(), TileOf(n, StoreX, StoreY), 2, 2);
        StorageComponent* stock = store->GetComponent<StorageComponent>();
        stock->Reset(0xFFFFFFFFu, ShelfCapacity);
        stock->AddAmount(kinds.Food(), StoredFood);
        stock->AddAmount(kinds.Tools(), StoredTools);
        townManager.AddStorageLocation(store);
        storehouses.push_back(store);

        ComponentEntity* home = Place(kinds.Home(), TileOf(n, HomeX, HomeY), 2, 2);
        // The pantry is reset and then left empty, unlike the storehouse, so the couple begins
        // with no food at home.
        home->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, ShelfCapacity);
        // One family slot, the slot 0 that both spouses are given below.
        home->GetComponent<ResidenceComponent>()->SetFamilySlots(1);
        townManager.AddResidence(home);
        homes.push_back(home);

        const int32_t spotTile = TileOf(n, SpotX, SpotY);
        ProbeSpotWork* work = new ProbeSpotWork(spotTile, Centre(spotTile), kinds.Laborer());
        // The work manager takes ownership here; spots keeps the pointer for reading the counters.
        works.AddWork(work, 0, false, 0);
        spots.push_back(work);

        const CitizenDescription& values = kinds.Values();
        CitizenComponent* husband = nullptr;
        for (int32_t i = 0; i < CitizensPerNeighbourhood; ++i)
        {
            const Role role = RoleOf(i);
            ComponentEntity* entity = new ComponentEntity(kinds.Citizen());
            CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            const int32_t gender = role == RoleWife ? CitizenComponent::Female : CitizenComponent::Male;
            // Ages differ by 0.01 from one index to the next, so the last settled citizen starts
            // at 4.09. The fields set below override what Setup leaves, so they have to come after
            // it.
            citizen->Setup(Centre(TileOf(n, StartX[i], StartY[i])), gender, false,
                           role == RoleWife ? WifeAge : SettledAge + 0.01f * static_cast<float>(i), false, nullptr,
                           kinds.Laborer());
            citizen->LifeSpan = LongLife;
            citizen->ClothingLevel = CitizenComponent::PlainClothing;
            citizen->ClothingTimer = System::Time(CitizenComponent::YearSeconds);
            citizen->Health = values.MaxHealth;
            citizen->Happiness = values.MaxHappiness;
            citizen->ToolUses = role == RoleToolless ? 0 : ToolUseCount;
            // Hungry citizens start 5 above the threshold rather than having to reach it during
            // the run.
            citizen->Hunger = role == RoleHungry ? values.HungerThreshold + 5.0f : 0.0f;
            if (role == RoleHusband)
                husband = citizen;
            if (role == RoleWife && husband != nullptr)
            {
                husband->SetSpouse(citizen);
                husband->SetHome(home, 0);
                citizen->SetHome(home, 0);
            }
            // The entity is only recorded here; the constructor adds it to the world after the
            // path regions are refreshed.
            citizenEntities.push_back(entity);
            citizens.push_back(citizen);
        }
    }

    void Town::Step()
    {
        // All updates run before any tick, so a ticking citizen sees the others already moved on
        // to this sub-step.
        for (ComponentEntity* entity : citizenEntities)
        {
            if (!entity->IsRemoved())
                entity->Update(step);
        }
        // A citizen's turn comes every fifth sub-step, so its tick is given five steps' time: 5 *
        // 16667 = 83335 ticks. At steps = 7 the loop starts at 2 and ticks citizens 2, 7, 12 and
        // so on. The first tick gets the full span as well, even for citizen 0 on the very first
        // sub-step.
        const System::Time elapsed(step.AsTicks() * TickStride);
        for (size_t i = static_cast<size_t>(steps % TickStride); i < citizenEntities.size(); i += TickStride)
        {
            if (!citizenEntities[i]->IsRemoved())
                citizenEntities[i]->Tick(elapsed);
        }
        // Advanced after the ticks, so the town does not change it between two citizens of the
        // same sub-step.
        ++works.passCounter;
        ++steps;
    }

    std::vector<TaskState> Town::States() const
    {
        std::vector<TaskState> states;
        states.reserve(citizens.size());
        // Citizens removed from the world are still listed, so an index means the same citizen in
        // every result and two runs can be compared entry by entry.
        for (const CitizenComponent* citizen : citizens)
        {
            const CitizenAIComponent* ai = citizen->entity->GetComponent<CitizenAIComponent>();
            const CharacterComponent* character = citizen->GetCharacter();
            const ActionStack& stack = character->actions;
            // A negative top means an empty stack, which is then reported with a head of 0.
            const int32_t top = stack.GetTop();
            const Action* head = top >= 0 ? stack.GetChain(top) : nullptr;
            states.push_back(TaskState{ai != nullptr ? ai->lastTask : NoCitizenTask, top,
                                       head != nullptr ? static_cast<uint32_t>(head->Type()) : 0u});
        }
        return states;
    }
}
