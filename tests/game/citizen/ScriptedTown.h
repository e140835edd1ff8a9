#pragma once

// A scripted town of citizens run by their AI, shared by the citizen AI's world test and its benchmark: on the
// running game's tile map (flat, walkable) it lays out neighbourhoods of 16 x 16 tiles in rows, each with a storehouse
// of food and tools, a home for one couple and a work spot whose Work the work manager hands out, and ten citizens
// of scripted needs: two hungry, two without tools, the couple (their home without food) and four settled ones. The
// town owns its work manager, professions, spatial index and generator and makes them the running game's; it steps
// its citizens itself, with the map's path thread in synchronous mode (a path is ready as soon as it is asked for),
// so that one seed gives the same town on every run and on both architectures. Nothing here uses the test framework.

#include "application/Profession.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/ResidenceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/FieldlessDescription.h"
#include "entity/InteractDescription.h"
#include "entity/MapDescription.h"
#include "entity/ModelDescription.h"
#include "entity/SpatialIndex.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "math/Vector3.h"
#include "system/Random.h"
#include "system/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

class TileMap;
class TownManager;

namespace ScriptedTown
{
    // The tiles of one neighbourhood's side; a town's neighbourhoods fill the map row by row.
    constexpr int32_t NeighbourhoodTiles = 16;
    constexpr int32_t CitizensPerNeighbourhood = 10;
    // The storehouse's starting goods.
    constexpr int32_t StoredFood = 400;
    constexpr int32_t StoredTools = 6;
    constexpr int32_t ToolUseCount = 20;
    // Workers one work spot takes at a time, and the length of its task's work.
    constexpr int32_t WorkersPerSpot = 2;
    constexpr float WorkSeconds = 5.0f;
    // The root speed of the walking animations, units a second.
    constexpr float WalkSpeed = 2.0f;
    // A sub-step is 1/60 s; every citizen is ticked once in TickStride sub-steps, in turn, with the time since.
    constexpr int32_t TickStride = 5;

    // What a citizen of the neighbourhood starts as, by its place among the ten.
    enum Role : int32_t
    {
        RoleHungry = 0,
        RoleToolless = 1,
        RoleHusband = 2,
        RoleWife = 3,
        RoleSettled = 4,
    };
    Role RoleOf(int32_t index);

    // The one residence description the town's homes use (the game's own residences have none of their own yet). The
    // tests' own classes are named Probe..., which the check of the game's registered classes passes over.
    class ProbeResidenceDescription
        : public FieldlessDescription<ProbeResidenceDescription, ResidenceComponent, 1>
    {
        REFLECTED_TYPE(ProbeResidenceDescription);
    };

    // The work of a spot: a citizen of its neighbourhood (within NeighbourhoodTiles of the spot) offered it while
    // fewer than WorkersPerSpot work there walks to the spot and works WorkSeconds, the task reporting back through
    // its CompleteTask. It counts the tasks it queued, completed and
    // lost.
    class ProbeSpotWork : public Work
    {
        REFLECTED_TYPE(ProbeSpotWork);

    public:
        ProbeSpotWork() = default;
        ProbeSpotWork(int32_t tile, const Math::Vector3& spot, Profession* profession);

        int32_t AssignTask(CitizenComponent* citizen) override;
        bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
        void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
        void AbortWorkers() override;
        bool DropLostWorkers() override;
        Profession* GetProfession() override { return profession; }
        bool HasWorkers() override { return !workers.empty(); }

        Math::Vector3 spot;
        Profession* profession = nullptr;
        std::vector<CitizenComponent*> workers;
        int32_t queued = 0;
        int32_t completed = 0;
        int32_t aborted = 0;

    private:
        void Forget(CitizenComponent* citizen);
    };

    // The goods and entity kinds of every town: a citizen model of 20 animations (1, 4 and 5 walk by root motion),
    // the citizen's character, carried goods, values and AI; the storehouse, the home and the goods. Made in
    // memory, not cached.
    class Kinds
    {
    public:
        Kinds();
        ~Kinds();
        Kinds(const Kinds&) = delete;
        Kinds& operator=(const Kinds&) = delete;

        ComponentDescription* Citizen() { return &citizenKind; }
        ComponentDescription* Storehouse() { return &storeKind; }
        ComponentDescription* Home() { return &homeKind; }
        ComponentDescription* Food() { return &goods[0]; }
        ComponentDescription* Tools() { return &goods[1]; }
        Profession* Laborer() { return &laborer; }
        const CitizenDescription& Values() const { return values; }
        // Whether the model's mesh and animations were made.
        bool IsValid() const { return mesh != nullptr && animations != nullptr; }

    private:
        std::unique_ptr<Graphics::GraphicsMesh> mesh;
        std::unique_ptr<Graphics::AnimationGroup> animations;
        ModelDescription citizenModel;
        CharacterDescription walker;
        StorageDescription carried;
        CitizenDescription values;
        CitizenAIDescription mind;
        ComponentDescription citizenKind;
        ModelDescription buildingModel;
        MapDescription footprint;
        StorageDescription shelves;
        StorageLocationDescription location;
        InteractDescription door;
        ComponentDescription storeKind;
        ProbeResidenceDescription residence;
        StorageDescription pantry;
        ComponentDescription homeKind;
        RawMaterialDescription materials[2];
        ComponentDescription goods[2];
        Profession laborer;
    };

    // One citizen's state as the town sees it after a sub-step: the kind its AI started last, the top of its stack
    // and the type of the top chain's head (0 with an empty stack).
    struct TaskState
    {
        int32_t lastTask;
        int32_t top;
        uint32_t head;
        bool operator==(const TaskState& other) const
        {
            return lastTask == other.lastTask && top == other.top && head == other.head;
        }
        bool operator!=(const TaskState& other) const { return !(*this == other); }
    };

    // A town of the neighbourhoods on the running game's tile map and town manager (the caller's: the map at least
    // NeighbourhoodTiles wide, flat and walkable), made the running game's for its life.
    class Town
    {
    public:
        Town(Kinds& kinds, int32_t neighbourhoods, uint32_t seed);
        ~Town();
        Town(const Town&) = delete;
        Town& operator=(const Town&) = delete;

        // Makes the town's map, town manager, generator, index, work manager and professions the running game's
        // again (after another town's).
        void Activate();
        // One simulation sub-step of 1/60 s: every citizen's update (its character: the
        // action stack and the walk), the citizens' ticks in turn, the work manager's pass counter.
        void Step();
        // The task state of each citizen, in order.
        std::vector<TaskState> States() const;

        int32_t GetNeighbourhoods() const { return static_cast<int32_t>(storehouses.size()); }
        int32_t GetSteps() const { return steps; }
        // The tile of a neighbourhood's local coordinates.
        int32_t TileOf(int32_t neighbourhood, int32_t x, int32_t y) const;
        Math::Vector3 Centre(int32_t tile) const;

        Kinds& kinds;
        TileMap& map;
        TownManager& townManager;
        System::Random random;
        SpatialIndex index;
        WorkManager works;
        ProfessionList professions;
        std::vector<ComponentEntity*> citizenEntities;
        std::vector<CitizenComponent*> citizens;
        std::vector<ComponentEntity*> storehouses;
        std::vector<ComponentEntity*> homes;
        std::vector<ProbeSpotWork*> spots;  // owned by the work manager

    private:
        void BuildNeighbourhood(int32_t n);
        ComponentEntity* Place(ComponentDescription* kind, int32_t tile, int32_t width, int32_t height);

        std::vector<ComponentEntity*> buildings;
        int32_t steps = 0;
        const System::Time step{static_cast<int64_t>(16667)};
    };
}
