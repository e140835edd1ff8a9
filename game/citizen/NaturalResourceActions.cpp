/*
 * Citizens' work on trees, crops and game, written as actions that report through a result whether
 * they are finished, still running or failed. Planting, removing a resource and removing an animal
 * do their whole job in Start, while the animation can be waited for in Update. The hunt differs:
 * its Tick searches for an animal and sets a flag that Start and Update merely report. The actions
 * hold plain pointers they do not own, so References lists the entities an action depends on, and
 * the work is guarded by null or removal checks. Persist uses one code path for saving and
 * loading, so the order of its calls is the stored format.
 */
#include "citizen/NaturalResourceActions.h"

#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/Work.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/EntityManager.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "economy/HuntComponent.h"
#include "system/Random.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/WildAnimalComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AnimateNaturalResource, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(RemoveNaturalResource, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CreateNaturalResource, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(RemoveAnimal, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HuntAnimal, Action);

namespace
{
    // Folds three cases into one null result: no entity, an entity already removed, and one
    // without the component. Callers therefore need a single check before they touch the resource.
    NaturalResourceComponent* ResourceOf(const ComponentEntity* resource)
    {
        if (resource == nullptr || resource->IsRemoved())
            return nullptr;
        return resource->GetComponent<NaturalResourceComponent>();
    }

    // Wraps the raw pointer for the serializer and then assigns the result back, which is why the
    // entity is taken by reference: after a load the caller's pointer must become the loaded
    // entity.
    void SerializeEntity(IO::Serializer& serializer, ComponentEntity*& entity)
    {
        Object::InternalPtr<ComponentEntity> stored(entity);
        stored.Serialize(serializer);
        entity = stored.Get();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// AnimateNaturalResource

AnimateNaturalResource::AnimateNaturalResource() : resource(nullptr), animation(0), wait(false) {}

AnimateNaturalResource::AnimateNaturalResource(ComponentEntity* target, int32_t played, bool waiting)
    : resource(target), animation(played), wait(waiting)
{
}

AnimateNaturalResource::~AnimateNaturalResource() {}

// The animation is triggered even when nobody waits for it; the wait flag decides only whether the
// action stays on to be polled by Update.
ActionResult AnimateNaturalResource::Start(ActionStack&)
{
    NaturalResourceComponent* natural = ResourceOf(resource);
    if (natural == nullptr)
        return ActionFailed;
    natural->Animate(animation);
    return wait ? ActionRunning : ActionDone;
}

ActionResult AnimateNaturalResource::Update(ActionStack&, const System::Time&)
{
    // A resource removed at the end of its fall has stopped animating.
    const ModelComponent* model = ResourceOf(resource) != nullptr ? resource->GetComponent<ModelComponent>() : nullptr;
    // The conditional covers the whole && expression, so a missing resource or a resource without
    // a model ends the wait instead of holding up the chain forever.
    return model != nullptr && model->meshInstance.IsAnimating() ? ActionRunning : ActionDone;
}

bool AnimateNaturalResource::References(const ComponentEntity* entity) const
{
    return entity != nullptr && entity == resource;
}

void AnimateNaturalResource::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeEntity(serializer, resource);
    serializer.Serialize(animation);
    serializer.Serialize(wait);
}

// ---------------------------------------------------------------------------------------------------------------------
// RemoveNaturalResource

RemoveNaturalResource::RemoveNaturalResource() : citizen(nullptr), resource(nullptr), autoPickup(false) {}

RemoveNaturalResource::RemoveNaturalResource(ComponentEntity* target, CitizenComponent* remover, bool pickup)
    : citizen(remover), resource(target), autoPickup(pickup)
{
}

RemoveNaturalResource::~RemoveNaturalResource() {}

// Sets the component's yield switches first and calls Remove last, because the switches describe
// how this removal is to turn out.
ActionResult RemoveNaturalResource::Start(ActionStack&)
{
    NaturalResourceComponent* natural = ResourceOf(resource);
    if (natural == nullptr)
        return ActionFailed;
    const NaturalResourceDescription* kind = natural->GetResourceDescription();
    const Profession* required = kind != nullptr ? kind->requiredProfession.Get() : nullptr;
    const Profession* laborer = Work::LaborerProfession();
    const Profession* own = citizen != nullptr ? citizen->Profession.Get() : nullptr;
    // Material is lost only if the kind names a profession that is neither the laborers' nor the
    // citizen's own. A kind asking for profession A, removed by a citizen of profession B, drops
    // nothing; with no profession named, anyone gets the goods. Without a citizen, own is null, so
    // a specialist's resource drops nothing either. The flag is only ever cleared here, so a value
    // already false stays false.
    if (required != nullptr && required != laborer && required != own)
        natural->dropsMaterial = false;
    // Assigned in both directions, unlike the flag above, so an earlier true does not survive a
    // removal by an uneducated citizen or by none.
    natural->useSecondYield = citizen != nullptr && citizen->IsEducated();
    natural->Remove(citizen != nullptr ? citizen->Workplace.Get() : nullptr, autoPickup);
    return ActionDone;
}

void RemoveNaturalResource::Abort()
{
    // The second argument of ChangeFlags names the bits to clear. A resource that has gone in the
    // meantime has no claim left to release, so nothing happens.
    if (NaturalResourceComponent* natural = ResourceOf(resource))
        natural->ChangeFlags(0, NaturalResourceComponent::HeldFlag);
}

bool RemoveNaturalResource::References(const ComponentEntity* entity) const
{
    // Both the resource and the remover count, since Start reads through both pointers. The
    // citizen is a component, so the comparison goes through its entity.
    return entity != nullptr && (entity == resource || (citizen != nullptr && entity == citizen->entity));
}

void RemoveNaturalResource::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The citizen is stored as a component reference, not as an entity, and comes before the
    // resource although the constructor takes them the other way round. Changing this order would
    // make existing saves unreadable.
    Object::InternalPtr<CitizenComponent> storedCitizen(citizen);
    storedCitizen.Serialize(serializer);
    citizen = storedCitizen.Get();
    SerializeEntity(serializer, resource);
    serializer.Serialize(autoPickup);
}

// ---------------------------------------------------------------------------------------------------------------------
// CreateNaturalResource

CreateNaturalResource::CreateNaturalResource() : owner(nullptr), tile(0) {}

CreateNaturalResource::CreateNaturalResource(ComponentDescription* planted, ComponentEntity* blocking, int32_t at)
    : resourceTemplate(planted), owner(blocking), tile(at)
{
}

CreateNaturalResource::~CreateNaturalResource() {}

ActionResult CreateNaturalResource::Start(ActionStack&)
{
    TileMap* map = RunningGame::GetTileMap();
    GameLoop* game = GameLoop::Get();
    ComponentDescription* kind = resourceTemplate.Get();
    // The range test on tile has to come before the map lookups below, which use it as an index.
    if (map == nullptr || game == nullptr || game->entityManager == nullptr || kind == nullptr || tile < 0 ||
        tile >= map->GetTileCount())
        return ActionFailed;
    // The blocking entity must equal the owner exactly. With a null owner the tile must have no
    // blocking entity, and with an owner set, a tile that the owner no longer blocks fails as
    // well.
    if (map->GetOccupant(tile) != nullptr || map->GetBlocking(tile) != owner || map->HasRoad(tile) ||
        map->IsOpenTile(tile))
        return ActionFailed;
    // Created only after every check has passed, so no failing path has an entity to clean up.
    // Placement, growth and looks are set before AddEntity hands it to the manager; a template
    // lacking one of these components just skips that step.
    ComponentEntity* planted = new ComponentEntity(kind);
    if (NaturalResourceComponent* natural = planted->GetComponent<NaturalResourceComponent>())
        natural->PlaceOnTile(tile);
    if (GrowthComponent* growth = planted->GetComponent<GrowthComponent>())
        growth->SetGrowth(0.0f);
    if (ModelComponent* model = planted->GetComponent<ModelComponent>())
    {
        const ModelDescription* looks = model->GetModelDescription();
        System::Random* random = RunningGame::GetRandom();
        if (looks != nullptr && random != nullptr && looks->modelSets.GetCount() > 0)
        {
            // The set is drawn first because the number of meshes to draw from depends on it. With
            // 3 sets the first draw gives 0 to 2; if the chosen set has 4 meshes, the second gives
            // 0 to 3.
            const uint32_t set = random->Rand(static_cast<uint32_t>(looks->modelSets.GetCount()));
            const uint32_t variant = random->Rand(static_cast<uint32_t>(looks->modelSets[set].meshes.GetCount()));
            model->SetModel(static_cast<int32_t>(set), static_cast<int32_t>(variant));
        }
    }
    game->entityManager->AddEntity(planted, kind->updateGroup);
    return ActionDone;
}

bool CreateNaturalResource::References(const ComponentEntity* entity) const
{
    // Only the owner is reported, as the planted entity is never kept in the action.
    return entity != nullptr && entity == owner;
}

void CreateNaturalResource::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    ComponentDescription::SerializeReference(serializer, resourceTemplate);
    serializer.Serialize(tile);
    // Blocks of version 0 end after the tile. Reading on would run past their data, so the owner
    // then keeps its value, which is null in a default-constructed action.
    if (serializer.GetVersion() >= OwnerVersion)
        SerializeEntity(serializer, owner);
    const TileMap* map = RunningGame::GetTileMap();
    // Checked only on loading, and only when a map with tiles exists to compare with; Start
    // repeats the range test in any case. On a map of 100 tiles, 0 to 99 pass and 100 fails the
    // block.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && map != nullptr && map->GetTileCount() > 0 &&
        (tile < 0 || tile >= map->GetTileCount()))
        serializer.SetFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// RemoveAnimal

RemoveAnimal::RemoveAnimal() : animal(nullptr) {}

RemoveAnimal::RemoveAnimal(ComponentEntity* killed) : animal(killed) {}

RemoveAnimal::~RemoveAnimal() {}

// Reports done even if there was nothing to destroy, so a chain does not fail because the animal
// vanished some other way first.
ActionResult RemoveAnimal::Start(ActionStack&)
{
    if (animal != nullptr && !animal->IsRemoved() && animal->manager != nullptr)
        animal->manager->DestroyEntity(animal);
    return ActionDone;
}

void RemoveAnimal::Abort()
{
    AnimalComponent* held = animal != nullptr ? animal->GetComponent<AnimalComponent>() : nullptr;
    // The flag is touched only while it is set, so abandoning the action twice has no further
    // effect.
    if (held != nullptr && held->IsHeld())
        held->ChangeFlags(0, AnimalComponent::HeldFlag);
}

bool RemoveAnimal::References(const ComponentEntity* entity) const
{
    return entity != nullptr && entity == animal;
}

void RemoveAnimal::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeEntity(serializer, animal);
}

// ---------------------------------------------------------------------------------------------------------------------
// HuntAnimal

HuntAnimal::HuntAnimal() : huntComponent(nullptr), citizen(nullptr), done(false) {}

HuntAnimal::HuntAnimal(CitizenComponent* hunter, HuntComponent* lodge)
    : huntComponent(lodge), citizen(hunter), done(false)
{
}

HuntAnimal::~HuntAnimal() {}

ActionResult HuntAnimal::Start(ActionStack&)
{
    // A restarted action that has already planned its kill finishes here at once and does not
    // begin a second watch.
    return done ? ActionDone : ActionRunning;
}

ActionResult HuntAnimal::Update(ActionStack&, const System::Time&)
{
    return done ? ActionDone : ActionRunning;
}

// Runs through a series of early returns that change nothing, so an unsuccessful tick simply
// leaves the search to the next one. Once done is set, no further kill is planned.
void HuntAnimal::Tick(ActionStack&, const System::Time&)
{
    if (done || huntComponent == nullptr || citizen == nullptr || !huntComponent->CanHunt())
        return;
    const CharacterComponent* hunter = citizen->GetCharacter();
    const SpatialIndex* index = RunningGame::GetSpatialIndex();
    TileMap* map = RunningGame::GetTileMap();
    if (hunter == nullptr || index == nullptr || map == nullptr)
        return;
    // Half extents: a range of 8 makes a box 16 units long on each axis, centred on the hunter.
    const Math::Vector3 extent(WatchRange, WatchRange, WatchRange);
    const CharacterComponent* nearest =
        index->FindNearest(hunter->GetPosition(), extent, WildAnimalComponent::TypeId(), hunter);
    ComponentEntity* game = nearest != nullptr ? nearest->entity : nullptr;
    AnimalComponent* animal = game != nullptr ? game->GetComponent<AnimalComponent>() : nullptr;
    // Only the single nearest animal is considered. If it is already held, the tick gives up, even
    // when a free animal stands a little farther away.
    if (animal == nullptr || animal->IsHeld())
        return;
    const int32_t animalTile = map->GetTileIndex(nearest->GetPosition());
    const int32_t hunterTile = citizen->GetTile();
    if (animalTile < 0 || hunterTile < 0)
        return;
    // The hunter works from a tile beside the animal, so the neighbour is what must be reachable;
    // the path is tested from the hunter's tile to that neighbour and not to the animal's own
    // tile.
    const int32_t stand = map->FindNeighbourToward(animalTile, hunterTile, TileMap::WalkableTypes);
    if (stand < 0 || !map->IsReachable(TileMap::WalkableTypes, hunterTile, stand))
        return;
    CitizenComponent::BuildButcherTask(citizen, NoWork, map->GetTileGroundPosition(stand, false, nullptr), animalTile,
                                       animal, animal->GetAnimalDescription(), false);
    const WildAnimalComponent* wild = game->GetComponent<WildAnimalComponent>();
    // An animal without a herd is hunted the same way; only the herd's move is skipped.
    if (wild != nullptr && wild->herd != nullptr)
        wild->herd->ChooseArea();
    // Reached only after the kill was planned, so failed searches never reset the lodge's timer.
    huntComponent->huntTimer = System::Time();
    done = true;
}

bool HuntAnimal::References(const ComponentEntity* entity) const
{
    // Either pointer may be null, so each is tested before its entity is read.
    return entity != nullptr && ((citizen != nullptr && entity == citizen->entity) ||
                                 (huntComponent != nullptr && entity == huntComponent->entity));
}

void HuntAnimal::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<HuntComponent> storedLodge(huntComponent);
    storedLodge.Serialize(serializer);
    huntComponent = storedLodge.Get();
    Object::InternalPtr<CitizenComponent> storedCitizen(citizen);
    storedCitizen.Serialize(serializer);
    citizen = storedCitizen.Get();
    // Saved so that a loaded action which has already planned its kill does not plan another.
    serializer.Serialize(done);
}
