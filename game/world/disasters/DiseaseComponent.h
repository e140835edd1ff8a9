#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class ComponentEntity;
class DiseaseDescription;

// Blight of a crop field, an orchard or a pasture. In the months of its season the building is tested at a fixed
// interval for an outbreak, more often when a tile of its footprint still remembers the kind it grows (no rotation).
// An outbreak is logged, shows the building's particle effects, kills one plant or animal at a fixed interval while
// it lasts and may jump to neighbours that grow the same kind. The rule RuleNoCropDisease stops new outbreaks, not
// running ones. The town keeps a list of these components while they are in the world.
//
// Stored form: the component's record, then one serializer block of version 1: the affected kind (a resource
// reference to a ComponentDescription), i32 livestock, the check timer, the time remaining, the kill timer and the
// spread timer. A reference to another class or a livestock value other than 0 or 1 fails the block. A version-0
// block registers the component with the town.
class DiseaseComponent : public Component
{
    REFLECTED_TYPE(DiseaseComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagRemoveFromWorld | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 1;
    // A building's life-cycle states below this one (clearing, gathering) are not yet grown on.
    static constexpr int32_t OperatingState = 2;
    // The most random picks one kill makes to find a victim that is not held.
    static constexpr int32_t KillPicks = 50;

    // All timers 0, not livestock, no kind; the word Flags.
    DiseaseComponent();
    ~DiseaseComponent() override;

    void Persist(IO::Stream& stream) override;
    // livestock = whether the entity has a PastureComponent.
    void Initialize() override;
    // Joins the town's list.
    void AddToWorld() override;
    // Leaves the town's list, then Reset.
    void RemoveFromWorld() override;
    // The outbreak test while no outbreak runs (remaining not above 0), else the outbreak step.
    void Tick(const System::Time& elapsed) override;

    // Starts an outbreak (also from a neighbour's): nothing when there is nothing to infect or the building's state is
    // below OperatingState; else the event, every particle emitter, the duration and the kill and spread timers at 0.
    void StartOutbreak();
    // Ends an outbreak: emitters stopped, timers 0, the affected kind found again.
    void Reset();
    // With livestock: the pasture has no animals; otherwise no occupant of the footprint is a natural resource.
    bool HasNothingToInfect() const;
    bool IsInOutbreak() const { return remaining > System::Time(); }

    // What the entity grows or keeps: a pasture's kept kind; else the kind of the first natural resource among the
    // footprint's occupants; when no tile of the footprint has an occupant, the crop of its CropFieldComponent, else
    // the tree of its OrchardComponent, else null; null when there are occupants but none is a natural resource, and
    // for no entity.
    static ComponentDescription* AffectedKind(const ComponentEntity* entity);

    // The component's description when it is a DiseaseDescription, else null.
    DiseaseDescription* GetDiseaseDescription() const;

    System::Time checkTimer;
    System::Time remaining;
    System::Time killTimer;
    System::Time spreadTimer;
    int32_t livestock;
    Object::ExternalPtr<ComponentDescription> affectedKind;

private:
    void OutbreakTest(const System::Time& elapsed);
    void OutbreakStep(const System::Time& elapsed);
    // One victim: an unheld animal of the pasture destroyed, or an unheld natural resource of the footprint felled.
    void KillOne();
    // One attempt on the tile at up to spreadRadius from the footprint's centre.
    void SpreadOnce();
    // Whether a tile of the footprint remembers the affected kind.
    bool FootprintRemembersKind() const;
};

// How a disease strikes a kind of field or pasture. Every value comes from the resource; the constructor zeroes them.
//
// Body: one serializer block of version 0: i32 firstMonth, i32 lastMonth, outbreakYears, repeatOutbreakYears,
// checkInterval, killInterval, spreadInterval, duration (floats, months or years), i32 spreadRadius. A body whose
// values cannot run (see IsValid) is refused.
class DiseaseDescription : public Description
{
    REFLECTED_TYPE(DiseaseDescription);

public:
    static constexpr int32_t FileVersion = 1;

    DiseaseDescription();
    ~DiseaseDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // The check, kill and spread intervals and the duration above 0, the spread radius not negative, every value
    // finite. Years of 0 or less are allowed: such a disease never breaks out.
    bool IsValid() const;

    int32_t firstMonth;
    int32_t lastMonth;
    float outbreakYears;
    float repeatOutbreakYears;
    float checkInterval;
    float killInterval;
    float spreadInterval;
    float duration;
    int32_t spreadRadius;
};
