#pragma once

#include "application/Scenario.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentEntity;
class FireDescription;

// A building that can burn. While it does not burn it now and then catches fire by chance (never under the rule
// RuleNoFire); a burning building shows its flames and plays its fire sound, raises the tile map's fire coverage
// around itself, offers a fire-fighting work to the town's laborers, tries to set the buildings near it alight at
// intervals and, once its burn time is spent (each fire-fighting step shortens it), is put out as a ruin.
//
// The entity's MapComponent places the fire; its ParticleComponent, AmbientEmitterComponent, WorkComponent and
// DestroyComponent are used when it has them and the description's emitter or sound slot exists.
//
// Stored form: the component's record, then one serializer block of version 0: the burn time left, the spread timer,
// i32 fightCount. A negative time left or fight count fails the block. The ignition clock starts from 0 after a load.
class FireComponent : public Component
{
    REFLECTED_TYPE(FireComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t BlockVersion = 0;
    // The message of one fire-fighting step.
    static constexpr int32_t FightMessage = 0;

    // Not burning, no fight steps; the word Flags.
    FireComponent();
    ~FireComponent() override;

    void Persist(IO::Stream& stream) override;
    // Burning: the burn time and the spread timer run down, a spread attempt when the timer is spent, the fire put
    // out when the burn time is. Not burning: the ignition chance is rolled over the time gathered so far.
    void Tick(const System::Time& elapsed) override;
    // FightMessage: one fire-fighting step takes spreadInterval x 300 / fightSteps seconds off the burn time and
    // puts the fire out once none is left. Other messages, and fighting a building that does not burn, do nothing.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;

    // Sets the building on fire; nothing for one that burns, is damaged or a ruin, is being removed, or whose damage
    // cannot begin (a site not yet built on).
    void Ignite();
    // Spread attempts while the spread timer is spent: a tile of the footprint widened by its smaller side, clipped
    // to the map, is drawn (x first); a building blocking it that can burn catches with its spread chance, halved
    // while it rains or snows.
    void Spread();
    // The fire ends with the building a ruin: flames fading, work withdrawn, sound stopped, and the coverage of a
    // burning fire taken back.
    void Extinguish();
    // sign x 1 on the fire coverage of the footprint widened by the description's margin.
    void AddCoverage(int32_t sign);

    bool IsBurning() const { return burnRemaining != System::Time(); }
    // The component's description when it is a FireDescription, else null.
    FireDescription* GetFireDescription() const;

    int32_t fightCount;
    System::Time burnRemaining;
    System::Time spreadTimer;
    System::Time ignitionClock;

private:
    // Extinguish, the coverage taken back when the fire had added it: a fire whose burn time has just run out to
    // exactly nothing reads as not burning, yet its coverage is still on the map.
    void PutOut(bool covered);
};

// How a kind of building burns.
//
// Body: one serializer block of version 0: float burnSeconds, float burnMonths, i32 particleEmitter, i32 soundSlot,
// float spreadInterval, float spreadChance, i32 fightSteps, the ignition chance (years, factor). The coverage margin
// and the worker limit are not stored. A body whose values cannot run (see IsValid) is refused.
class FireDescription : public Description
{
    REFLECTED_TYPE(FireDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t DefaultCoverageMargin = 8;
    static constexpr int32_t DefaultMaxFirefighters = 10;

    FireDescription();
    ~FireDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // A burn time above 0, spread interval above 0 and at least one fight step, every value finite.
    bool IsValid() const;
    // burnSeconds + 300 x burnMonths seconds.
    System::Time GetBurnTime() const;

    float burnSeconds;
    float burnMonths;
    int32_t particleEmitter;
    int32_t soundSlot;
    float spreadInterval;  // months between spread attempts
    float spreadChance;    // chance that this building catches when a spread attempt picks it
    int32_t coverageMargin;
    int32_t fightSteps;
    int32_t maxFirefighters;
    EventChance ignitionChance;
};
