/*
 * Keeps a group of wild animals together in one area, lets it grow and moves it on. The herd
 * stores only a centre tile; the area is worked out from it and handed to each member as its
 * roaming rectangle, and the animals walk there by themselves. Tick first handles growth, then
 * either waits for a move to finish or checks whether a new one is due. Habitat, capacity and
 * quality come from the population, and a herd that finds no habitat gives up its animals. Members
 * and herd point at each other, so both sides must be kept in step when an animal joins or leaves.
 */
#include "world/animals/HerdComponent.h"

#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HerdComponent, Component);
REFLECTED_TYPE_DEFINE(HerdDescription, Description);

namespace
{
    constexpr int32_t HerdDescriptionBodyVersion = 0;
    // A stored member reference's fewest bytes.
    constexpr uint32_t HerdMemberBytes = 4;
    // An empty herd grows to at most this many in one step.
    constexpr int32_t EmptyHerdGrowth = 2;
    // A young animal's point is kept this far inside the map's far edges, so that its tile is on the map.
    constexpr float EdgeMargin = 0.01f;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

HerdComponent::HerdComponent() : population(nullptr), region(0), moving(false), centre(NoCentre)
{
    ChangeFlags(Flags, ~Flags);
}

HerdComponent::~HerdComponent() {}

const HerdDescription* HerdComponent::GetHerdDescription() const
{
    return Object::ExternalPtr<HerdDescription>::Cast(description);
}

// A herd can be asked for animals before its entity is in the world, hence the lookup that falls
// back to the running game.
EntityManager* HerdComponent::GetManager() const
{
    return AnimalArea::ManagerFor(entity);
}

TileRect HerdComponent::GetArea() const
{
    const TileMap* map = RunningGame::GetTileMap();
    const HerdDescription* kind = GetHerdDescription();
    // Without a centre on the map the area is empty, and callers test its width and height rather
    // than a separate result.
    if (map == nullptr || kind == nullptr || centre < 0 || centre >= map->GetTileCount())
        return TileRect();
    return AnimalArea::HerdArea(map->GetTileX(centre), map->GetTileY(centre), kind->areaSize, map->GetSize());
}

int32_t HerdComponent::CentreCapacity() const
{
    // A herd without a population counts as having no capacity, which makes Tick look for a new
    // area.
    return population != nullptr ? population->CapacityAt(centre) : 0;
}

void HerdComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddHerd(this);
}

void HerdComponent::RemoveFromWorld()
{
    while (members.GetCount() > 0)
    {
        WildAnimalComponent* member = members[members.GetCount() - 1];
        // The member is taken off the list before its link is touched, so the loop shrinks the
        // list by one each time and ends.
        members.RemoveAt(members.GetCount() - 1);
        // A member that already names another herd keeps that link.
        if (member->herd == this)
            member->herd = nullptr;
    }
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveHerd(this);
}

// Tests one direction: each listed animal must name this herd. An empty herd agrees.
bool HerdComponent::LinksAgree() const
{
    for (int32_t i = 0; i < members.GetCount(); ++i)
    {
        if (members[i]->herd != this)
            return false;
    }
    return true;
}

void HerdComponent::AddMember(WildAnimalComponent* animal)
{
    if (animal == nullptr)
        return;
    // The list does not look for duplicates, and the animal's own herd link is not set here, so
    // the caller has to handle both.
    members.Add(animal);
    AnimalComponent* roaming = animal->entity != nullptr ? animal->entity->GetComponent<AnimalComponent>() : nullptr;
    // The animal takes over the area at once; before a centre is chosen that is an empty
    // rectangle.
    if (roaming != nullptr)
        roaming->SetRoamingRect(GetArea());
}

void HerdComponent::RemoveMember(WildAnimalComponent* animal)
{
    // The animal keeps the roaming rectangle it had.
    members.RemoveValue(animal);
}

// An empty herd counts as arrived, and a member without an entity or an AnimalComponent does not
// hold the others back.
bool HerdComponent::AllMembersInArea() const
{
    for (int32_t i = 0; i < members.GetCount(); ++i)
    {
        const ComponentEntity* animal = members[i]->entity;
        const AnimalComponent* roaming = animal != nullptr ? animal->GetComponent<AnimalComponent>() : nullptr;
        if (roaming != nullptr && !roaming->IsInsideRoamingRect())
            return false;
    }
    return true;
}

void HerdComponent::ChooseArea()
{
    // The old centre is overwritten before the result is known, so a failed search leaves the herd
    // without an area.
    centre = population != nullptr ? population->FindHabitat(region) : NoCentre;
    if (centre == NoCentre)
    {
        // Each member leaves the herd as its entity goes; the walk follows a copy, so that none is skipped or met
        // twice, and a member whose entity is gone already is let go.
        const Collection::Array<WildAnimalComponent*> leaving = members;
        EntityManager* manager = GetManager();
        for (int32_t i = 0; i < leaving.GetCount(); ++i)
        {
            WildAnimalComponent* member = leaving[i];
            // Destroying an earlier animal may have changed this one's link, so it is tested again
            // for each member.
            if (member->herd != this)
                continue;
            ComponentEntity* animal = member->entity;
            if (manager != nullptr && animal != nullptr && !animal->IsRemoved())
                manager->DestroyEntity(animal);
            // Catches a member still linked here, such as one without an entity or one met while
            // there is no manager.
            if (member->herd == this)
                member->SetHerd(nullptr);
        }
        members.Clear();
        return;
    }
    // The animals are not moved. Those now outside their rectangle choose a walk into it when they
    // next decide, which is how the herd travels.
    const TileRect area = GetArea();
    for (int32_t i = 0; i < members.GetCount(); ++i)
    {
        ComponentEntity* animal = members[i]->entity;
        if (AnimalComponent* roaming = animal != nullptr ? animal->GetComponent<AnimalComponent>() : nullptr)
            roaming->SetRoamingRect(area);
    }
}

ComponentEntity* HerdComponent::NewAnimal() const
{
    const HerdDescription* kind = GetHerdDescription();
    // The manager is checked before anything is created, so that no entity is made that Join could
    // not add.
    if (kind == nullptr || kind->animalTemplate.IsNull() || GetManager() == nullptr)
        return nullptr;
    return new ComponentEntity(kind->animalTemplate.Get());
}

// Needs an animal made by NewAnimal, which has already checked the description, the template and
// the manager used here.
void HerdComponent::Join(ComponentEntity* animal)
{
    // The herd is set before the entity is added, so the animal already knows its herd when it
    // enters the world.
    if (WildAnimalComponent* wild = animal->GetComponent<WildAnimalComponent>())
        wild->SetHerd(this);
    GetManager()->AddEntity(animal, GetHerdDescription()->animalTemplate->updateGroup);
}

void HerdComponent::CreateHerd(int32_t count)
{
    System::Random* random = RunningGame::GetRandom();
    const TileMap* map = RunningGame::GetTileMap();
    const HerdDescription* kind = GetHerdDescription();
    if (random == nullptr || map == nullptr || kind == nullptr)
        return;
    // The area must be chosen before it is read. When no habitat is found it comes back empty and
    // the count below falls to 0.
    ChooseArea();
    const TileRect area = GetArea();
    // The first sex is drawn and the rest alternate, so five animals starting with a female give
    // three females and two males.
    bool female = random->Rand(2) == 0;
    // No habitat, or an area cut away at the map's edge: no animal is put anywhere.
    const int32_t animals = area.width > 0 && area.height > 0 ? count : 0;
    for (int32_t k = 0; k < animals; ++k)
    {
        const int32_t x = area.x + static_cast<int32_t>(random->Rand(static_cast<uint32_t>(area.width)));
        const int32_t y = area.y + static_cast<int32_t>(random->Rand(static_cast<uint32_t>(area.height)));
        const Math::Vector3 ground = map->GetTileGroundPosition(x + map->GetSize() * y, false, nullptr);
        ComponentEntity* animal = NewAnimal();
        // Leaves only the loop, so the herd still gets its move timer.
        if (animal == nullptr)
            break;
        const float dx = random->RandFloatTol() * PlacementJitter;
        const float dy = random->RandFloatTol() * PlacementJitter;
        const float yaw = random->RandFloatTol() * YawRange;
        AnimalComponent* roaming = animal->GetComponent<AnimalComponent>();
        if (roaming != nullptr)
        {
            roaming->Place(ground + Math::Vector3(dx, dy, 0.0f), yaw, female);
            const AnimalDescription* animalKind = roaming->GetAnimalDescription();
            // Place scaled the model for the age it had then, so the scale is set again after the
            // age is drawn. A lifespan of 10 and a draw of 0.5 give an animal of 5 years.
            roaming->age = random->RandFloat() * (animalKind != nullptr ? animalKind->lifespan : 0.0f);
            roaming->UpdateScale();
        }
        Join(animal);
        female = !female;
    }
    // The draw scales the whole sum here: an interval of 6, a variation of 2 and a draw of 0.5
    // give 4 months. Later waits, drawn in Tick, are never scaled below the interval this way and
    // would give 7.
    moveTimer = System::Time(random->RandFloat() * (kind->moveInterval + kind->moveIntervalVariation) * MonthSeconds);
    moving = false;
}

// The count is the size the herd should reach, not the number of births.
void HerdComponent::AddYoung(int32_t count)
{
    System::Random* random = RunningGame::GetRandom();
    const TileMap* map = RunningGame::GetTileMap();
    const HerdDescription* kind = GetHerdDescription();
    EntityManager* manager = GetManager();
    if (random == nullptr || map == nullptr || kind == nullptr || kind->animalTemplate.IsNull() || manager == nullptr ||
        centre < 0 || centre >= map->GetTileCount())
        return;
    bool female = random->Rand(2) == 0;
    const float spread = static_cast<float>(kind->areaSize);
    // A young animal that could not stay (one of no lifespan dies as it enters the world) ends the births: each
    // is tried once.
    const int32_t wanted = count - members.GetCount();
    // World positions run from minus half the map size to plus half, so a map of 256 tiles ends at
    // 128.
    const float edge = static_cast<float>(map->GetSize()) * 0.5f;
    for (int32_t k = 0; k < wanted && members.GetCount() < count; ++k)
    {
        ComponentEntity* animal = NewAnimal();
        if (animal == nullptr)
            return;
        const Math::Vector3 ground = map->GetTileGroundPosition(centre, false, nullptr);
        const float dx = random->RandFloatTol() * spread;
        const float dy = random->RandFloatTol() * spread;
        const float yaw = random->RandFloatTol() * YawRange;
        // Kept on the map: the spread reaches past the herd's area.
        const float* at = ground.AsFloat3();
        const Math::Vector3 position(std::clamp(at[0] + dx, -edge, edge - EdgeMargin),
                                     std::clamp(at[1] + dy, -edge, edge - EdgeMargin), at[2]);
        // The height is read again at the shifted point, since the one in position belongs to the
        // centre tile.
        if (AnimalComponent* roaming = animal->GetComponent<AnimalComponent>())
            roaming->Place(map->GetGroundPosition(position, false, nullptr), yaw, female);
        Join(animal);
        female = !female;
    }
}

void HerdComponent::Tick(const System::Time& elapsed)
{
    const HerdDescription* kind = GetHerdDescription();
    if (kind == nullptr)
        return;
    // This timer counts up, unlike the move timer. Taking off one interval keeps the remainder for
    // the next step, and a long Tick still gives at most one step of growth.
    breedTimer += elapsed;
    const System::Time growthInterval(kind->breedInterval * MonthSeconds);
    if (breedTimer > growthInterval)
    {
        breedTimer -= growthInterval;
        const float quality = population != nullptr ? population->HabitatQuality(region) : 0.0f;
        // Below GoodQuality the target shrinks with the habitat. For a maximum of 10 and a factor
        // of 0.6 the sum is 6.5, cut to 6; the added half rounds to the nearest whole number.
        const float factor = quality < GoodQuality ? 2.0f * quality : 1.0f;
        const int32_t target = static_cast<int32_t>(static_cast<float>(kind->maxCount) * factor + 0.5f);
        // A herd at most doubles in one step: with 2 members and a target of 6 it grows to 4, and
        // with 5 members to 6.
        const int32_t doubled = members.GetCount() == 0 ? EmptyHerdGrowth : 2 * members.GetCount();
        AddYoung(std::min(target, doubled));
    }

    if (moving)
    {
        // The next wait is drawn only on arrival, so time spent travelling does not count towards
        // it.
        if (AllMembersInArea())
        {
            System::Random* random = RunningGame::GetRandom();
            const float draw = random != nullptr ? random->RandFloat() : 0.0f;
            moveTimer = System::Time((draw * kind->moveIntervalVariation + kind->moveInterval) * MonthSeconds);
            moving = false;
        }
        else if (CentreCapacity() == 0)
            ChooseArea();
        // A moving herd must not reach the move timer below, which is 0 and would start a new move
        // on every Tick.
        return;
    }
    moveTimer -= elapsed;
    // The herd stays only while time is left and the centre still has capacity; losing either one
    // starts a move.
    if (moveTimer > System::Time() && CentreCapacity() > 0)
        return;
    ChooseArea();
    moveTimer = System::Time();
    moving = true;
}

void HerdComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = members.GetCount();
    // With no usable count nothing after it can be read in the right place, so the rest is left
    // alone.
    if (!serializer.SerializeCount(count, HerdMemberBytes, sizeof(WildAnimalComponent*)))
        return;
    if (reading)
        members.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The list holds plain pointers, so each passes through a temporary reference that knows
        // how to be stored; on reading, the result is put back into the list.
        Object::InternalPtr<WildAnimalComponent> stored(members[i]);
        stored.Serialize(serializer);
        members[i] = stored.Get();
    }
    serializer.Serialize(moving);
    moveTimer.Serialize(serializer);
    breedTimer.Serialize(serializer);
    serializer.Serialize(centre);
    Object::InternalPtr<PopulationComponent> storedPopulation(population);
    storedPopulation.Serialize(serializer);
    population = storedPopulation.Get();
    serializer.Serialize(region);
    if (!reading)
        return;
    // The centre on the map the game is read onto, when its size is known by now.
    const int32_t size = AnimalArea::RunningMapSize();
    // A map size of 0 means the size is not known yet, and then only the lower bound of the centre
    // is checked.
    bool sound = !serializer.HasFailed() && region >= 0 && centre >= NoCentre &&
                 (size <= 0 || centre == NoCentre || AnimalArea::IsTileOnMap(centre, size));
    for (int32_t i = 0; i < members.GetCount() && sound; ++i)
        sound = members[i] != nullptr;
    if (!sound)
    {
        serializer.SetFailed();
        // Emptied so that no later walk over the members meets a missing one.
        members.Clear();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

HerdDescription::HerdDescription()
    : maxCount(0), minCount(0), moveInterval(0.0f), moveIntervalVariation(0.0f), areaSize(0), breedInterval(0.0f)
{
}

HerdDescription::~HerdDescription() {}

bool HerdDescription::IsValid() const
{
    // A missing template is allowed, and NewAnimal then makes no animals. A template that is given
    // must describe an animal, and the area needs an edge above 0 to hold any tile.
    return minCount >= 0 && maxCount >= minCount && areaSize > 0 &&
           (animalTemplate.IsNull() || animalTemplate->GetDescription<AnimalDescription>() != nullptr);
}

bool HerdDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, HerdDescriptionBodyVersion);
    serializer.Serialize(animalTemplate);
    serializer.Serialize(maxCount);
    serializer.Serialize(minCount);
    serializer.Serialize(moveInterval);
    serializer.Serialize(moveIntervalVariation);
    serializer.Serialize(areaSize);
    serializer.Serialize(breedInterval);
    // Values are judged only when they were read in full; writing passes them on unchecked.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// The description is replaced by one with default values at the same address, ready to be read
// again.
Object::External* HerdDescription::Reconstruct()
{
    this->~HerdDescription();
    return new (this) HerdDescription();
}

// Only the destructor runs; the memory is not released.
void HerdDescription::Destruct()
{
    this->~HerdDescription();
}

// Expects bare memory at this address, as nothing is destroyed before the new description is
// built.
Object::External* HerdDescription::Construct()
{
    return new (this) HerdDescription();
}

uint32_t HerdDescription::GetComponentType() const
{
    return HerdComponent::TypeId();
}
