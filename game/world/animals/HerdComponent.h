#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "world/animals/AnimalArea.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class ComponentEntity;
class EntityManager;
class HerdDescription;
class PopulationComponent;
class WildAnimalComponent;

// A herd of wild animals in one herd region of its population: it chooses a habitable block of the region as its
// centre, keeps its members roaming the square area around it, moves on to another block from time to time or when
// its block is no habitat any more, and grows by young animals where the habitat allows. A herd whose region has no
// habitat left loses its animals.
//
// Stored form: the component's record, then one serializer block of version 0: the members as an i32 count and a
// persisted-object reference each, bool moving, the move timer, the growth timer, i32 centre, the population (a
// persisted-object reference), i32 region. A member that is not a wild animal, a population reference of another
// class, a centre off the running game's map or a region below 0 fails the block.
class HerdComponent : public Component
{
    REFLECTED_TYPE(HerdComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagRemoveFromWorld | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t NoCentre = -1;
    // Game seconds in a month.
    static constexpr float MonthSeconds = 300.0f;
    // Where a region's habitat quality is below this, the herd grows to less than its largest size.
    static constexpr float GoodQuality = 0.5f;
    // An animal is put within this distance of its tile's centre, on each axis.
    static constexpr float PlacementJitter = 0.4f;
    // Yaws are drawn within this many degrees either side of 0.
    static constexpr float YawRange = 180.0f;

    // No population, region 0, no members, no centre, not moving, timers 0; the word Flags.
    HerdComponent();
    ~HerdComponent() override;

    void Persist(IO::Stream& stream) override;
    // Into the town's herds.
    void AddToWorld() override;
    // Every member leaves the herd (from the last), then the herd leaves the town's herds.
    void RemoveFromWorld() override;
    // A restored herd's members each name it as their herd.
    bool LinksAgree() const override;
    // Growth, then moving on.
    void Tick(const System::Time& elapsed) override;

    // The first area, then count animals of the template scattered over it, their sexes alternating from a random
    // first one and their ages random within the kind's lifespan; the move timer drawn.
    void CreateHerd(int32_t count);
    // The centre becomes a habitable block of the region drawn by the population; without one every member's entity
    // is destroyed. Otherwise every member roams the new area.
    void ChooseArea();
    // Newborn animals around the centre until the herd has count members.
    void AddYoung(int32_t count);
    // Appends the animal and gives it the herd's area to roam.
    void AddMember(WildAnimalComponent* animal);
    // Takes every occurrence of the animal out of the members.
    void RemoveMember(WildAnimalComponent* animal);
    // Whether every member stands inside its roaming rectangle.
    bool AllMembersInArea() const;
    // The square area around the centre on the running game's map; empty without a centre.
    TileRect GetArea() const;

    const HerdDescription* GetHerdDescription() const;
    int32_t GetMemberCount() const { return members.GetCount(); }
    WildAnimalComponent* GetMember(int32_t index) const { return members[index]; }

    PopulationComponent* population;
    int32_t region;
    Collection::Array<WildAnimalComponent*> members;  // non-owning
    bool moving;
    int32_t centre;  // tile index; NoCentre before the first choice or without habitat
    System::Time moveTimer;
    System::Time breedTimer;

private:
    // A new entity of the animal template, not yet in the world; null without a template or an entity manager.
    ComponentEntity* NewAnimal() const;
    // The new animal joins the herd and enters the world in its template's update group.
    void Join(ComponentEntity* animal);
    // The population's capacity at the centre; 0 without a population or a centre.
    int32_t CentreCapacity() const;
    // The entity manager the herd's animals go to: the herd's own, or the running game's.
    EntityManager* GetManager() const;
};

// A kind of wild herd: the animal kind, the largest herd and the smallest initial one, the months between moves (and
// a random addition), the edge of its square area and the months between growth steps. Its entities get a
// HerdComponent.
//
// Body: one serializer block of version 0: the animal template (resource reference), i32 maxCount, minCount, f32
// moveInterval, moveIntervalVariation, i32 areaSize, f32 breedInterval. Negative counts, maxCount below minCount, an
// areaSize not above 0 and an animal template without an AnimalDescription are refused.
class HerdDescription : public Description
{
    REFLECTED_TYPE(HerdDescription);

public:
    static constexpr int32_t FileVersion = 2;

    HerdDescription();
    ~HerdDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool IsValid() const;

    Object::ExternalPtr<ComponentDescription> animalTemplate;
    int32_t maxCount;
    int32_t minCount;
    float moveInterval;
    float moveIntervalVariation;
    int32_t areaSize;
    float breedInterval;
};
