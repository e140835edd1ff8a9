#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class AnimalDescription;
class ComponentDescription;
class ComponentEntity;
class LivestockComponent;
class LivestockDescription;
class MapComponent;
class StateMachine;

// A fenced pasture keeping animals of one kind: it holds their livestock components (in the order they joined),
// takes in free animals of its kind while it has room, lets the tended females give birth (up to BirthMargin past
// its room), makes its animals' products into piles at its gates ("create" points), moves animals to the other
// pastures of its kind on the player's order and is on the town's pasture list while it operates. Its one Work, a
// PastureWork, sends its herders to tend the herd, to carry the gates' piles away and, while it holds more animals
// than its room, to butcher the oldest adult. Room is the footprint's area over the kind's area per animal (0 without
// a kind, without an AnimalDescription or with an area not above 0), stored as it enters the world and whenever the
// kind is chosen. The tending task reports with message 0 (MessageTended): a random animal is marked for mating.
//
// Stored form: the controller's part, then one serializer block of version 0: the kind (resource reference), the
// animals as an i32 count (bounded by the bytes left) and a persisted-object reference each, i32 capacity, i32
// produce. An animal reference that is not a livestock component fails the block.
class PastureComponent : public ControllerComponent
{
    REFLECTED_TYPE(PastureComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    // The pasture's states: operating (where it starts) and removal ordered.
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateRemoval = 3;
    // The component message of a finished tending.
    static constexpr int32_t MessageTended = 0;
    // The controls: move every animal away, move half of them away, open and close.
    static constexpr int32_t ControlMoveAll = 0;
    static constexpr int32_t ControlMoveHalf = 1;
    static constexpr int32_t ControlOpen = 2;
    // Bits of the control states: available (a kind chosen), and for ControlOpen the work place open.
    static constexpr int32_t ControlAvailable = 1;
    static constexpr int32_t ControlIsOpen = 2;
    // Moving half away needs this many animals here and this much room in the other pastures of the kind.
    static constexpr int32_t MoveHalfLeastAnimals = 10;
    static constexpr int32_t MoveHalfLeastRoom = 5;
    // Births go on while the pasture holds fewer than its room and this many more.
    static constexpr int32_t BirthMargin = 3;
    // The other pasture that takes moved animals first holds fewer than this many.
    static constexpr int32_t MoveTargetLimit = 1000;
    // The category mask the pasture's Work is registered under.
    static constexpr int32_t WorkMask = 1;

    // No kind, no animals, capacity and produce 0; the word Flags.
    PastureComponent();
    ~PastureComponent() override;

    void Persist(IO::Stream& stream) override;
    // Clears the kind: a new pasture has none chosen.
    void Initialize() override;
    // Stores the capacity.
    void AddToWorld() override;
    // Lets every animal go, the last first, and leaves the town's pasture list.
    void RemoveFromWorld() override;
    // A restored pasture's animals each name it as their pasture.
    bool LinksAgree() const override;
    // The construction left (BuildComponent::EventConstructionLeft): the tile under each gate becomes one.
    void OnEntityEvent(int32_t event) override;
    // Control 0: available with a kind, an animal and room for every animal in the kind's other pastures; control 1:
    // with a kind, MoveHalfLeastAnimals animals and MoveHalfLeastRoom room there; control 2: ControlAvailable with a
    // kind, ControlIsOpen while the work place is open; others 0. The room of the other pastures sums their free room,
    // so that overfull ones count against it.
    int32_t GetControlState(int32_t control) override;
    // Nothing unless the control is available. Controls 0 and 1 move animals away (MoveAnimals, to none and to half
    // rounded up); control 2 opens the work place with a new PastureWork (keeping the priority) or closes it and
    // clears the Work.
    void ToggleControl(int32_t control) override;
    // MessageTended: one animal drawn from the game's generator is marked for mating; nothing without animals. Other
    // messages are ignored.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The pasture's states: 2 (enter, tick) to 3; 3 (enter) to 6, 4 and 5. Both enters answer not handled, so that
    // the entity's other controllers act on them too.
    static int32_t RegisterStates();

    // The kind chosen (null: none), and the capacity it gives stored.
    void SetKind(ComponentDescription* chosen);
    // The footprint's area divided by the kind's area per animal, in whole animals; 0 without a kind, without an
    // AnimalDescription, with an area per animal not above 0 or without a placed footprint.
    int32_t GetAnimalCapacity() const;
    // The capacity now less the animals; negative when overfull.
    int32_t GetFreeRoom() const;
    // Appends the animal; RemoveAnimal takes out every occurrence, keeping the order of the others.
    void AddAnimal(LivestockComponent* animal);
    void RemoveAnimal(LivestockComponent* animal);
    int32_t GetAnimalCount() const { return animals.GetCount(); }
    LivestockComponent* GetAnimal(int32_t index) const { return animals[index]; }
    // A new animal of the kind in the world and in this pasture: beside its mother (none: on a random tile of the
    // footprint), female in an empty pasture and otherwise with the chance of the males among the animals, turned at
    // random; a newborn is of age 0, one brought in without a mother of a random age below a year. Null without a kind,
    // a running game or a placed footprint.
    LivestockComponent* AddNewAnimal(LivestockComponent* mother);
    // While the pasture holds fewer animals than its capacity, the town's free animals of its kind come in, in the
    // order of the town's list.
    void AdoptLivestock();
    // Every animal due to give birth gives birth: its flag cleared and, while the pasture holds fewer than its
    // capacity and BirthMargin, a newborn beside it.
    void UpdateBirths();
    // The footprint takes the kind as its zone; then, while the produce exceeds the product's yield N (above 0), N
    // units become a pile at the first gate without one (recorded as produced, remembered for the automatic
    // pickup), or are dropped when every gate has one.
    void MakeProducts();
    // The index of the oldest adult animal not held by a task (the first of equals); -1 for none.
    int32_t ChooseSlaughterAnimal() const;
    // The first animals go to the other pastures of the kind with room until this one holds the target: to the one
    // with the fewest animals first, then to the others in the town's order.
    void MoveAnimals(int32_t target);
    // The map tile under the gate (create point) of the index; -1 when the point lies off the map or there is no map.
    int32_t GetGateTile(int32_t index) const;
    int32_t GetGateCount() const;

    Object::ExternalPtr<ComponentDescription> kind;
    Collection::Array<LivestockComponent*> animals;  // non-owning
    int32_t capacity;
    int32_t produce;  // products waiting to be put down

private:
    bool EnterOperating(StateMachine& machine);
    bool TickOperating(StateMachine& machine, const System::Time& elapsed);
    bool EnterRemoval(StateMachine& machine);

    // The footprint when it is placed and lies on the running map; else null.
    const MapComponent* GetFootprintOnMap() const;
    const AnimalDescription* GetKindAnimal() const;
    const LivestockDescription* GetKindLivestock() const;
    // The other pastures of the same kind on the town's list, in its order.
    std::vector<PastureComponent*> OtherPastures() const;
    // The summed free room of the other pastures of the kind.
    int32_t GetOtherRoom() const;
    // The tile becomes a gate: no occupant, flat ground.
    static void MakeGate(int32_t tile);
    // The animals go free, the last first, and the pasture leaves the town's list.
    void ReleaseAnimals();
    // Opens or closes the entity's work place.
    void SetWorkplaceOpen(bool open);
    bool IsWorkplaceOpen() const;

    StateDispatch<PastureComponent> node;
};

// The description of a pasture's entity kind; it has no values of its own. Its entities get a PastureComponent.
//
// Body: one empty serializer block of version 0.
class PastureDescription : public Description
{
    REFLECTED_TYPE(PastureDescription);

public:
    static constexpr int32_t FileVersion = 2;

    PastureDescription();
    ~PastureDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
