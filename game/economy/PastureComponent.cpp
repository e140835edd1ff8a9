/*
 * Keeps a herd of one chosen kind: each operating tick adopts waiting livestock, carries out
 * births and turns collected produce into piles at the gates. Membership is held at both ends, in
 * the animal's pasture pointer and in this pasture's list, so changes go through the animal's
 * SetPasture and the code here relies on it to update the list. The capacity field is a stored
 * copy, renewed by SetKind and AddToWorld, that limits adoption, births and moves. Controls move
 * animals to other pastures of the same kind or open the work place, and removal releases the herd
 * and takes the pasture off the town's list.
 */
#include "economy/PastureComponent.h"

#include "economy/AutoPickupComponent.h"
#include "economy/BuildComponent.h"
#include "economy/PastureWork.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PastureComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(PastureDescription, Description);
STATE_TABLE_DEFINE(PastureComponent);

namespace
{
    constexpr int32_t PastureDescriptionBodyVersion = 0;
    // A stored animal reference's fewest bytes.
    constexpr uint32_t PastureAnimalBytes = 4;
    // Where removal leads.
    constexpr int32_t PastureLater[] = {6, 4, 5};
    // A new animal's heading: up to this many degrees either way.
    constexpr float PastureHeadingSpread = 180.0f;
}

PastureComponent::PastureComponent() : capacity(0), produce(0), node(this)
{
    // The first argument sets bits and the second clears them, so the word ends up as exactly
    // Flags.
    ChangeFlags(Flags, ~Flags);
}

PastureComponent::~PastureComponent() {}

int32_t PastureComponent::RegisterStates()
{
    using Table = StateTable<PastureComponent>;
    // AddTransition names only a target and belongs to the state added just before it, so the
    // order of these calls matters.
    Table::AddState(InitialState, &PastureComponent::EnterOperating, nullptr, &PastureComponent::TickOperating);
    Table::AddTransition(StateRemoval);
    Table::AddState(StateRemoval, &PastureComponent::EnterRemoval);
    for (int32_t target : PastureLater)
        Table::AddTransition(target);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool PastureComponent::EnterOperating(StateMachine&)
{
    // Animals already waiting are taken in on entering, without waiting for the first tick.
    AdoptLivestock();
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddPasture(this);
    // The work place starts closed; the open control opens it and gives it a work.
    SetWorkplaceOpen(false);
    // The work place's own enter of the state runs too.
    return false;
}

bool PastureComponent::TickOperating(StateMachine&, const System::Time&)
{
    // Adoption runs before births, so waiting animals get the free room ahead of newborn ones.
    AdoptLivestock();
    UpdateBirths();
    MakeProducts();
    return true;
}

bool PastureComponent::EnterRemoval(StateMachine&)
{
    // Returns false for the same reason as EnterOperating. RemoveFromWorld releases too; a second
    // release finds the list empty.
    ReleaseAnimals();
    return false;
}

// ---------------------------------------------------------------------------------------------------------------------
// Kind and room

void PastureComponent::Initialize()
{
    // Until SetKind is called there is no kind, which leaves the capacity at 0 and keeps adoption,
    // products and the controls idle.
    kind = nullptr;
}

void PastureComponent::AddToWorld()
{
    // The capacity is 0 while the footprint isn't placed, so it is worked out again here for a
    // kind that is already set.
    capacity = GetAnimalCapacity();
}

void PastureComponent::RemoveFromWorld()
{
    ReleaseAnimals();
}

void PastureComponent::SetKind(ComponentDescription* chosen)
{
    kind = chosen;
    // The area an animal needs depends on the kind, so the stored capacity must follow at once.
    // Animals already listed are left as they are.
    capacity = GetAnimalCapacity();
}

const AnimalDescription* PastureComponent::GetKindAnimal() const
{
    const ComponentDescription* kept = kind.Get();
    return kept != nullptr ? kept->GetDescription<AnimalDescription>() : nullptr;
}

const LivestockDescription* PastureComponent::GetKindLivestock() const
{
    const ComponentDescription* kept = kind.Get();
    return kept != nullptr ? kept->GetDescription<LivestockDescription>() : nullptr;
}

const MapComponent* PastureComponent::GetFootprintOnMap() const
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    // The corner is checked first, so the differences below are taken from a position inside the
    // map.
    if (footprint == nullptr || map == nullptr || !footprint->IsPlaced() || !map->IsInside(footprint->x, footprint->y))
        return nullptr;
    // Comparing with the remaining tiles avoids the sum of position and size, which could
    // overflow. On a map of size 256 with x at 250, a width of 6 fits and a width of 7 doesn't.
    const bool fits =
        footprint->width <= map->GetSize() - footprint->x && footprint->height <= map->GetSize() - footprint->y;
    return fits ? footprint : nullptr;
}

int32_t PastureComponent::GetAnimalCapacity() const
{
    const AnimalDescription* animal = GetKindAnimal();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    // The check on pastureArea also keeps the division below from dividing by zero.
    if (animal == nullptr || animal->pastureArea <= 0 || footprint == nullptr || !footprint->IsPlaced())
        return 0;
    // The product is taken in 64 bits, and the division rounds down: 10 by 7 tiles with 16 tiles
    // per animal gives 70 / 16 = 4 animals.
    const int64_t area = static_cast<int64_t>(footprint->width) * footprint->height;
    return static_cast<int32_t>(area / animal->pastureArea);
}

int32_t PastureComponent::GetFreeRoom() const
{
    // Uses the capacity worked out anew, not the stored one. The result is negative when the
    // pasture is overfull, as births may make it: 5 animals with a capacity of 4 give -1.
    return GetAnimalCapacity() - animals.GetCount();
}

std::vector<PastureComponent*> PastureComponent::OtherPastures() const
{
    std::vector<PastureComponent*> others;
    const TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr || kind.Get() == nullptr)
        return others;
    for (int32_t i = 0; i < town->GetPastureCount(); ++i)
    {
        // Entries that aren't a PastureComponent cast to null and are skipped. The result keeps
        // the town's order, which MoveAnimals follows.
        PastureComponent* other = Object::InternalPtr<PastureComponent>::Cast(town->GetPasture(i));
        if (other != nullptr && other != this && other->kind.Get() == kind.Get())
            others.push_back(other);
    }
    return others;
}

int32_t PastureComponent::GetOtherRoom() const
{
    int32_t room = 0;
    for (const PastureComponent* other : OtherPastures())
        room += other->GetFreeRoom();
    return room;
}

// ---------------------------------------------------------------------------------------------------------------------
// Animals

bool PastureComponent::LinksAgree() const
{
    // Checks one direction of the link: every listed animal must name this pasture. An animal that
    // names it without being listed isn't noticed, and an empty list agrees.
    for (int32_t i = 0; i < animals.GetCount(); ++i)
    {
        if (animals[i]->pasture != this)
            return false;
    }
    return true;
}

void PastureComponent::AddAnimal(LivestockComponent* animal)
{
    // Changes only the list. The animal's own pasture pointer isn't touched here, so calling this
    // alone would leave the two ends different.
    if (animal != nullptr)
        animals.Add(animal);
}

void PastureComponent::RemoveAnimal(LivestockComponent* animal)
{
    animals.RemoveValue(animal);
}

void PastureComponent::ReleaseAnimals()
{
    // Each leaves the list as it goes; the walk follows a copy.
    const Collection::Array<LivestockComponent*> leaving = animals;
    for (int32_t i = leaving.GetCount() - 1; i >= 0; --i)
    {
        // An animal that names another pasture is left alone, since SetPasture with null would
        // take it out of that one.
        if (leaving[i]->pasture == this)
            leaving[i]->SetPasture(nullptr);
    }
    // Drops the entries the walk passed over, so no pointer stays behind whatever their links
    // said.
    animals.Clear();
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemovePasture(this);
}

void PastureComponent::AdoptLivestock()
{
    TownManager* town = RunningGame::GetTownManager();
    // The cheap conditions come first, as this runs on each operating tick and would otherwise
    // walk the town's whole livestock list.
    if (town == nullptr || town->GetLivestockCount() == 0 || animals.GetCount() >= capacity || kind.Get() == nullptr)
        return;
    // The matches are gathered before any is adopted, so the walk by index doesn't depend on what
    // SetPasture does to the town's list.
    std::vector<LivestockComponent*> waiting;
    for (int32_t i = 0; i < town->GetLivestockCount(); ++i)
    {
        LivestockComponent* animal = town->GetLivestock(i);
        const ComponentEntity* body = animal != nullptr ? animal->entity : nullptr;
        // The kind matches when both point to the same description object.
        if (body != nullptr && body->componentDescription.Get() == kind.Get())
            waiting.push_back(animal);
    }
    for (LivestockComponent* animal : waiting)
    {
        // Asked again before each animal, because each adoption fills one more place.
        if (animals.GetCount() >= capacity)
            break;
        animal->SetPasture(this);
    }
}

void PastureComponent::UpdateBirths()
{
    // The count is fixed before the loop, so animals born in this pass, which join the list,
    // aren't visited until the next tick. The second condition guards against a list that has
    // become shorter.
    const int32_t count = animals.GetCount();
    for (int32_t i = 0; i < count && i < animals.GetCount(); ++i)
    {
        LivestockComponent* mother = animals[i];
        AnimalComponent* animal = mother->entity != nullptr ? mother->entity->GetComponent<AnimalComponent>() : nullptr;
        if (animal == nullptr || (animal->GetFlags() & AnimalComponent::ReadyToGiveBirthFlag) == 0)
            continue;
        // The flag is cleared before the room is checked, so a birth that finds no room is
        // dropped, not put off to a later tick.
        animal->ChangeFlags(0, AnimalComponent::ReadyToGiveBirthFlag);
        if (animals.GetCount() < capacity + BirthMargin)
            AddNewAnimal(mother);
    }
}

LivestockComponent* PastureComponent::AddNewAnimal(LivestockComponent* mother)
{
    ComponentDescription* kept = kind.Get();
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    const MapComponent* footprint = GetFootprintOnMap();
    EntityManager* manager = entity != nullptr ? entity->manager : nullptr;
    // Everything needed is checked before the entity is created, so these failures have nothing to
    // undo.
    if (kept == nullptr || map == nullptr || random == nullptr || manager == nullptr || footprint == nullptr)
        return nullptr;
    ComponentEntity* born = new ComponentEntity(kept);
    AnimalComponent* animal = born->GetComponent<AnimalComponent>();
    LivestockComponent* livestock = born->GetComponent<LivestockComponent>();
    if (animal == nullptr || livestock == nullptr)
    {
        // The entity hasn't been given to the manager yet, so it must be deleted here.
        delete born;
        return nullptr;
    }

    // The parent is null without a mother, or when her entity has no AnimalComponent. The new
    // animal then starts on a random tile of the footprint, with a random age.
    const AnimalComponent* parent =
        mother != nullptr && mother->entity != nullptr ? mother->entity->GetComponent<AnimalComponent>() : nullptr;
    Math::Vector3 position;
    if (parent != nullptr)
        position = parent->GetPosition();
    else
    {
        const uint32_t width = static_cast<uint32_t>(footprint->width);
        const uint32_t height = static_cast<uint32_t>(footprint->height);
        const int32_t column = footprint->x + static_cast<int32_t>(random->Rand(width));
        const int32_t row = footprint->y + static_cast<int32_t>(random->Rand(height));
        position = map->GetTileGroundPosition(row * map->GetSize() + column, false, nullptr);
    }
    // Two separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in either order and give different results from the same random sequence.
    const float dx = random->RandFloatTol();
    const float dy = random->RandFloatTol();
    position = position + Math::Vector3(dx, dy, 0.0f);

    // The first animal of an empty pasture is female.
    bool female = true;
    if (animals.GetCount() > 0)
    {
        int32_t males = 0;
        for (int32_t i = 0; i < animals.GetCount(); ++i)
        {
            const AnimalComponent* other =
                animals[i]->entity != nullptr ? animals[i]->entity->GetComponent<AnimalComponent>() : nullptr;
            males += other != nullptr && !other->female ? 1 : 0;
        }
        // The chance of a female equals the share of males, which pulls the herd towards balance:
        // 3 males among 4 animals give 0.75, and a herd of females alone gives 0, so a male
        // follows.
        female = random->RandFloat() < static_cast<float>(males) / static_cast<float>(animals.GetCount());
    }
    animal->Place(position, random->RandFloatTol() * PastureHeadingSpread, female);
    // Comes after the males are counted, so the new animal isn't part of its own share.
    livestock->SetPasture(this);
    // The age is set before UpdateScale, so that the scale is worked out from the final age.
    animal->age = parent != nullptr ? 0.0f : random->RandFloat();
    animal->UpdateScale();
    // The entity is added last, when its place, sex, pasture and age are settled.
    manager->AddEntity(born, kept->updateGroup);
    return livestock;
}

int32_t PastureComponent::ChooseSlaughterAnimal() const
{
    // Finds the oldest animal that is above adultAge and not held, or -1 without one. With an
    // adultAge of 1.0 and ages 0.4, 1.2 and 1.5 the result is index 2. The index holds only until
    // the list changes.
    int32_t chosen = -1;
    float oldest = 0.0f;
    for (int32_t i = 0; i < animals.GetCount(); ++i)
    {
        const AnimalComponent* animal =
            animals[i]->entity != nullptr ? animals[i]->entity->GetComponent<AnimalComponent>() : nullptr;
        const AnimalDescription* values = animal != nullptr ? animal->GetAnimalDescription() : nullptr;
        // Written as a negated comparison, so an age that is no number is refused as well.
        if (values == nullptr || animal->IsHeld() || !(animal->age > values->adultAge))
            continue;
        // The strict comparison keeps the earlier of two animals of the same age.
        if (chosen < 0 || animal->age > oldest)
        {
            chosen = i;
            oldest = animal->age;
        }
    }
    return chosen;
}

void PastureComponent::MoveAnimals(int32_t target)
{
    // Animals leave until target of them remain or no receiver has room. The emptiest pasture is
    // filled first, then the others in the town's order, so more than target may stay behind.
    const std::vector<PastureComponent*> others = OtherPastures();
    PastureComponent* emptiest = nullptr;
    for (PastureComponent* other : others)
    {
        const int32_t held = other->GetAnimalCount();
        // Only pastures holding fewer than MoveTargetLimit can be preferred; among equal ones the
        // first stays chosen. The rest still serve as receivers in the last loop.
        if (held < MoveTargetLimit && (emptiest == nullptr || held < emptiest->GetAnimalCount()))
            emptiest = other;
    }
    auto moveTo = [this, target](PastureComponent* receiver) {
        while (animals.GetCount() > target && receiver->GetAnimalCount() < receiver->capacity)
        {
            // An animal listed here that counts itself the receiver's (a damaged save) would never leave.
            const int32_t before = animals.GetCount();
            // The front animal is taken each time, as its leaving brings the next one to index 0.
            animals[0]->SetPasture(receiver);
            if (animals.GetCount() >= before)
                break;
        }
    };
    if (emptiest != nullptr)
        moveTo(emptiest);
    for (PastureComponent* other : others)
    {
        if (other != emptiest)
            moveTo(other);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Gates and products

int32_t PastureComponent::GetGateCount() const
{
    // The gates are the create points of the entity's InteractComponent; without one the pasture
    // has no gates.
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    return points != nullptr ? points->GetCreatePointCount() : 0;
}

int32_t PastureComponent::GetGateTile(int32_t index) const
{
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    // -1 stands for each failure: no points, no map, an index out of range or a gate outside the
    // map. Callers skip negative tiles.
    if (points == nullptr || map == nullptr || index < 0 || index >= points->GetCreatePointCount())
        return -1;
    const Math::Vector3 gate = points->GetCreatePoint(index);
    return map->IsPositionInside(gate) ? map->GetTileIndex(gate) : -1;
}

void PastureComponent::MakeGate(int32_t tile)
{
    // Takes the occupant off the tile, leaving it free for a passage or a pile.
    if (TileMap* map = RunningGame::GetTileMap())
        map->SetOccupantAt(nullptr, TileMap::FlatGround, tile);
}

void PastureComponent::OnEntityEvent(int32_t event)
{
    // The gate tiles are cleared when the construction is left; other events change nothing.
    if (event != BuildComponent::EventConstructionLeft)
        return;
    for (int32_t i = 0; i < GetGateCount(); ++i)
    {
        const int32_t tile = GetGateTile(i);
        if (tile >= 0)
            MakeGate(tile);
    }
}

void PastureComponent::MakeProducts()
{
    ComponentDescription* kept = kind.Get();
    TileMap* map = RunningGame::GetTileMap();
    const MapComponent* footprint = GetFootprintOnMap();
    if (kept == nullptr || map == nullptr || footprint == nullptr)
        return;
    // Done before the product is looked at, so the zone is also set for a kind that yields
    // nothing.
    map->SetZone(footprint->x, footprint->y, footprint->width, footprint->height, kept);
    const LivestockDescription* livestock = GetKindLivestock();
    ComponentDescription* good = livestock != nullptr ? livestock->productTemplate.Get() : nullptr;
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    // A yield of nothing would never use the produce up.
    if (material == nullptr || material->yield <= 0)
        return;
    const int32_t units = material->yield;
    // The comparison is strict, so a remainder of 1 to units is kept. With units 10, a produce of
    // 25 makes two piles and leaves 5, while a produce of 10 makes none.
    while (produce > units)
    {
        int32_t gate = -1;
        for (int32_t i = 0; i < GetGateCount() && gate < 0; ++i)
        {
            const int32_t tile = GetGateTile(i);
            const ComponentEntity* occupant = tile >= 0 ? map->GetOccupant(tile) : nullptr;
            // A gate holding raw material is passed over so that its pile stays. Any other
            // occupant is removed below to make way for the new one.
            if (tile < 0 || (occupant != nullptr && occupant->GetComponent<RawMaterialComponent>() != nullptr))
                continue;
            if (occupant != nullptr)
                MakeGate(tile);
            gate = tile;
        }
        // The entity can't be null here, because GetFootprintOnMap found a footprint through it.
        ComponentEntity* pile = gate >= 0 ? RawMaterialComponent::LayPile(good, gate, units, entity->manager) : nullptr;
        // A produce of 25 with units 10 becomes 24 % 10 + 1 = 5, and 20 becomes 19 % 10 + 1 = 10,
        // the same as taking units away until no more than one yield is left.
        if (pile == nullptr)
        {
            // Nowhere to lay them (every gate holds a pile): each further N is dropped in turn, and nothing changes
            // between the turns, so they go at once.
            produce = (produce - 1) % units + 1;
            break;
        }
        produce -= units;
        if (TownManager* town = RunningGame::GetTownManager())
            town->AddProduced(entity, true, good, units);
        // The pile's own work is handed to this entity's collector. Without a collector or a work
        // the pile still lies there and counts as produced.
        const WorkComponent* pickup = pile->GetComponent<WorkComponent>();
        AutoPickupComponent* collector = entity->GetComponent<AutoPickupComponent>();
        if (collector != nullptr && pickup != nullptr)
            collector->AddWork(pickup->workId);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Controls and messages

bool PastureComponent::IsWorkplaceOpen() const
{
    const WorkPlaceComponent* place = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    return place != nullptr && place->IsActive();
}

void PastureComponent::SetWorkplaceOpen(bool open)
{
    if (WorkPlaceComponent* place = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr)
        place->SetActive(open);
}

int32_t PastureComponent::GetControlState(int32_t control)
{
    const bool chosen = kind.Get() != nullptr;
    switch (control)
    {
    case ControlMoveAll:
    {
        const int32_t count = animals.GetCount();
        // Moving all is offered only when the other pastures together have room for the whole
        // herd.
        return chosen && count >= 1 && GetOtherRoom() >= count ? ControlAvailable : 0;
    }
    case ControlMoveHalf:
        // Moving half asks only for MoveHalfLeastRoom places, not for room for the full half, so
        // the move may end early.
        return chosen && animals.GetCount() >= MoveHalfLeastAnimals && GetOtherRoom() >= MoveHalfLeastRoom
                   ? ControlAvailable
                   : 0;
    case ControlOpen:
        // The two bits are independent: an open work place is shown as open even while no kind is
        // chosen.
        return (chosen ? ControlAvailable : 0) | (IsWorkplaceOpen() ? ControlIsOpen : 0);
    default:
        return 0;
    }
}

void PastureComponent::ToggleControl(int32_t control)
{
    // Unknown controls have the state 0 and end here as well, so the branches below need no checks
    // of availability.
    if ((GetControlState(control) & ControlAvailable) == 0)
        return;
    // The argument is the number that stays, not the number that goes. For half of 7 animals it is
    // 7 - 7 / 2 = 4, so 3 leave.
    if (control == ControlMoveAll)
        MoveAnimals(0);
    else if (control == ControlMoveHalf)
        MoveAnimals(animals.GetCount() - animals.GetCount() / 2);
    else if (control == ControlOpen)
    {
        const bool open = !IsWorkplaceOpen();
        SetWorkplaceOpen(open);
        WorkComponent* work = entity->GetComponent<WorkComponent>();
        if (open && work != nullptr)
        {
            // The work place is set again after the work has changed, so the chosen state holds
            // whatever SetWork did to it. The closing branch does the same after ClearWork.
            work->SetWork(WorkMask, true, new PastureWork(entity));
            SetWorkplaceOpen(true);
        }
        else if (!open && work != nullptr)
        {
            work->ClearWork();
            SetWorkplaceOpen(false);
        }
    }
}

void PastureComponent::OnMessage(int32_t message, ComponentEntity*, int32_t, int32_t)
{
    System::Random* random = RunningGame::GetRandom();
    // The check for an empty list must come before the draw, which needs at least one animal to
    // choose from.
    if (message != MessageTended || animals.GetCount() == 0 || random == nullptr)
        return;
    // Each tending draws one animal at random and allows it to breed. The same one may be drawn
    // again, in which case its flag simply stays set.
    LivestockComponent* chosen = animals[static_cast<int32_t>(random->Rand(static_cast<uint32_t>(animals.GetCount())))];
    if (AnimalComponent* animal = chosen->entity != nullptr ? chosen->entity->GetComponent<AnimalComponent>() : nullptr)
        animal->ChangeFlags(AnimalComponent::MayBreedFlag, 0);
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

void PastureComponent::Persist(IO::Stream& stream)
{
    // The order of the calls is the stored layout, for reading and writing alike: the controller's
    // part, the kind, the animals, the capacity and the produce.
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    ComponentDescription::SerializeReference(serializer, kind);
    int32_t count = animals.GetCount();
    if (serializer.SerializeCount(count, PastureAnimalBytes, sizeof(LivestockComponent*)))
    {
        // The list gets its full length before the loop, which writes each reference it reads into
        // an existing element.
        if (reading)
            animals.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            // The temporary pointer serves both directions: writing stores the current animal, and
            // reading puts the resolved one back into the list.
            Object::InternalPtr<LivestockComponent> stored(animals[i]);
            stored.Serialize(serializer);
            animals[i] = stored.Get();
        }
    }
    serializer.Serialize(capacity);
    serializer.Serialize(produce);
    if (reading && serializer.HasFailed())
    {
        // A failed read leaves a pasture with no kind and no animals instead of a partly filled
        // list.
        kind = nullptr;
        animals.Clear();
    }
    else if (reading)
        animals.RemoveValue(nullptr);
}

PastureDescription::PastureDescription() {}

PastureDescription::~PastureDescription() {}

bool PastureDescription::Serialize(IO::Stream& stream)
{
    // The body has no fields, so opening the versioned block is all there is to do, and its
    // failure is the only one possible.
    IO::Serializer serializer(stream, PastureDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* PastureDescription::Reconstruct()
{
    // The object is destroyed and built again at the same address, so pointers to it keep their
    // value while its contents return to the defaults.
    this->~PastureDescription();
    return new (this) PastureDescription();
}

void PastureDescription::Destruct()
{
    // Ends the object's life without freeing its memory, which Construct can then use again.
    this->~PastureDescription();
}

Object::External* PastureDescription::Construct()
{
    // Builds in the memory of this object, so it must not be called while a live one is there.
    return new (this) PastureDescription();
}

uint32_t PastureDescription::GetComponentType() const
{
    // Ties the description to its component: entities of this kind get a PastureComponent.
    return PastureComponent::TypeId();
}
