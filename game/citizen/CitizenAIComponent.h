#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "object/InternalPtr.h"
#include "system/Time.h"

#include <cstdint>

class CitizenComponent;
class ComponentDescription;
class TileMap;

namespace IO
{
    class Stream;
}

namespace Math
{
    class Vector3;
}

namespace System
{
    class Random;
}

// The kinds of task a citizen's AI starts; each indexes CitizenAIComponent::cooldowns.
enum CitizenTask : int32_t
{
    TaskEat = 0,             // eat at the nearest food source, at home or at the nearest food supply
    TaskWarmUp = 1,          // warm up in the nearest warm residence or at the own warm home
    TaskFireEmergency = 2,   // help with a fire near home or workplace
    TaskFetchClothing = 3,   // fetch clothing from a supply
    TaskFetchRemedy = 4,     // fetch herbs and take them to a healer
    TaskConvalesce = 5,      // stay at the hospital, or rest at home
    TaskStockHomeFood = 6,   // carry food home
    TaskStockHomeFuel = 7,   // carry fuel home
    TaskFetchTools = 8,      // fetch tools from a supply
    TaskDoJob = 9,           // take a task of the citizen's job
    TaskAttendSchool = 10,   // stay at the school
    TaskFollowParent = 11,   // a child walks next to a parent
    TaskLeisure = 12,        // visit a happiness building, or stroll
    TaskStoreGoods = 13,     // unload everything carried
    CitizenTaskCount = 14,
    NoCitizenTask = -1,
};

// One candidate of the AI's list: a task kind and its priority, higher first.
struct CitizenTaskEntry
{
    int32_t kind;
    int32_t priority;
};

// The decision making of a citizen's entity, beside its CitizenComponent and CharacterComponent. While the
// character's action stack holds work it counts down its timers and lets hunger or cold interrupt that work; with
// the stack empty it chooses a task: a requested kind first, else the first startable entry of a shuffled,
// priority-sorted list of candidates built from the citizen's state. Every task ends by sending message 0 to this
// component, which chooses again at once.
//
// Stored form: the component's record, then one serializer block of version 4: the citizen (a reference),
// requestedTask (i32), the 14 cooldowns; from version 1 eatInterrupt and warmInterrupt (bools); from version 2
// lastTask (i32); from version 3 leisureTimer; from version 4 carryTimer. Older blocks leave the later fields at
// their initial values. A citizen that is not this entity's CitizenComponent, a requestedTask outside -1 to 13, a
// lastTask outside 0 to 13 or a negative time fails the read.
class CitizenAIComponent : public Component
{
    REFLECTED_TYPE(CitizenAIComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 4;
    static constexpr int32_t BlockVersionInterrupts = 1;
    static constexpr int32_t BlockVersionLastTask = 2;
    static constexpr int32_t BlockVersionLeisureTimer = 3;
    static constexpr int32_t BlockVersionCarryTimer = 4;
    static constexpr int32_t InitialLastTask = TaskLeisure;

    // The message every task sends when it ends (any message makes the AI look again).
    static constexpr int32_t MessageTaskEnded = 0;

    // No citizen, lastTask 12, no requested task, every timer 0.
    CitizenAIComponent();
    ~CitizenAIComponent() override;

    void Persist(IO::Stream& stream) override;
    // Finds the entity's CitizenComponent.
    void Initialize() override;
    // Gives the model the size of the citizen's life stage.
    void AddToWorld() override;
    // Counts the timers down, lets hunger and cold interrupt the queued work, and with nothing queued sets the carry
    // capacity and the body scale and chooses a task.
    void Tick(const System::Time& elapsed) override;
    // Whatever the message: the citizen's tick with no time passed, then, unless the entity has been removed, this
    // component's.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;

    // Starts the requested task, else the first entry of a fresh list that queues something.
    void ChooseTask();
    // Starts one task kind: false while its cooldown runs, for a kind outside the kinds, or when its handler found
    // nothing to do.
    bool StartTask(int32_t kind);
    // Fills the candidate list and puts it in order: shuffled with the game's generator, then sorted by priority,
    // highest first.
    void BuildTaskList(Collection::Array<CitizenTaskEntry>& list);

    Object::InternalPtr<CitizenComponent> citizen;  // the entity's own; not owned
    int32_t lastTask;            // the kind started last
    int32_t requestedTask;       // a kind to try before the list, NoCitizenTask for none
    bool eatInterrupt;           // the current task is the eat task the hunger interrupt started
    bool warmInterrupt;          // the current task is the warm-up task the cold interrupt started
    System::Time cooldowns[CitizenTaskCount];  // per kind, until it may start again
    System::Time leisureTimer;   // since the last leisure visit was queued
    System::Time carryTimer;     // how long the citizen has been carrying goods

private:
    // The candidates of the citizen's state, unordered.
    void AppendCandidates(Collection::Array<CitizenTaskEntry>& list) const;
    // The interrupt of a pressing need: a level above its threshold aborts the queued work and chooses again, once
    // until the task it started ended or the level fell back.
    void Interrupt(float level, float threshold, int32_t kind, bool busy, bool& interrupted);
    // The size of the citizen's life stage; the carry capacity of its profession while idle.
    void ApplyScale();
    void RefreshCarryCapacity();
    // What a handler does after queueing a task of the citizen's own.
    void MarkPersonalTask();
    // The town's nearest supply of the kind for the citizen and its home.
    ComponentEntity* FindSupply(int32_t kind, ComponentDescription*& good, Math::Vector3& position) const;
    // A stroll's destination without a happiness building: one of the reachable buildings and occupants around the
    // citizen, or its reachable home, drawn; null for none.
    ComponentEntity* DrawStrollDestination(const CitizenComponent& person, const TileMap& map,
                                           System::Random& random) const;

    bool StartEat();
    bool StartWarmUp();
    bool StartFireEmergency();
    bool StartFetchClothing();
    bool StartFetchRemedy();
    bool StartConvalesce();
    bool StartStockHome(int32_t kind);
    bool StartFetchTools();
    bool StartDoJob();
    bool StartAttendSchool();
    bool StartFollowParent();
    bool StartLeisure();
    bool StartStoreGoods();
};
