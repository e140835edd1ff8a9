/*
 * Places a natural resource on the map, plays its animations and takes it out of the world again,
 * leaving a pile of material where one is due. Removal starts in MarkForRemoval or directly in
 * Remove; a marked resource that is animated waits in Update until its animation has ended, and
 * one that is not goes at once. Remove then turns the amount and the description's drop into a
 * pile, which inherits the work priority of the tile and is reported to the town. The amount is
 * public state that the growth code writes and Remove reads.
 */
#include "world/nature/NaturalResourceComponent.h"

#include "application/Profession.h"
#include "economy/AutoPickupComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(NaturalResourceComponent, Component);
REFLECTED_TYPE_DEFINE(NaturalResourceDescription, Description);

namespace
{
    constexpr int32_t NaturalResourceDescriptionBodyVersion = 0;
    // A resource turns by up to this many degrees either way when placed.
    constexpr float NaturalResourceYawRange = 180.0f;
    // A dropped pile turns by a whole number of quarter turns, up to this many either way.
    constexpr int32_t NaturalResourcePileQuarters = 2;
    constexpr float NaturalResourceQuarterTurn = 90.0f;
    // The priority of a pile's work when no work is registered at its tile.
    constexpr int32_t NaturalResourceNoPriority = -1;
    constexpr float NaturalResourceDefaultMaxHeight = 16.0f;
    constexpr float NaturalResourceDefaultMinFlatness = 0.95f;
    constexpr float NaturalResourceDefaultOctaves = 4.0f;
    constexpr float NaturalResourceDefaultDensity = 0.5f;
}

// A new resource counts as full and drops its material; growth code lowers the amount for
// seedlings and clears dropsMaterial for plants that die.
NaturalResourceComponent::NaturalResourceComponent() : amount(1.0f), useSecondYield(false), dropsMaterial(true) {}

NaturalResourceComponent::~NaturalResourceComponent() {}

NaturalResourceDescription* NaturalResourceComponent::GetResourceDescription() const
{
    return Object::ExternalPtr<NaturalResourceDescription>::Cast(description);
}

bool NaturalResourceComponent::PlaceOnTile(int32_t tile)
{
    const TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    // Without a map or an entity nothing is moved, yet the result is still true.
    if (map == nullptr || entity == nullptr)
        return true;
    const int32_t size = map->GetSize();
    const NaturalResourceDescription* kind = GetResourceDescription();
    const float scatter = kind != nullptr ? kind->scatterRadius : 0.0f;
    const Math::Vector3 centre = map->GetTileGroundPosition(tile, false, nullptr);
    const float* ground = centre.AsFloat3();
    float x = ground[0];
    float y = ground[1];
    float yaw = 0.0f;
    if (random != nullptr)
    {
        // Only the model is scattered and turned; the footprint below stays on the tile itself.
        // With a scatter of 0 the model stands at the tile's centre.
        x += random->RandFloatTol() * scatter;
        y += random->RandFloatTol() * scatter;
        yaw = random->RandFloatTol() * NaturalResourceYawRange;
    }
    // The tile index is split into column and row: on a map of size 256, tile 515 gives 515 % 256
    // = 3 and 515 / 256 = 2.
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
        footprint->SetRect(tile % size, tile / size, 1, 1, 0);
    if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        model->SetTransform(Math::Vector3(x, y, ground[2]), yaw);
    return true;
}

void NaturalResourceComponent::Animate(int32_t animation)
{
    const NaturalResourceDescription* kind = GetResourceDescription();
    if (kind != nullptr && kind->animated)
    {
        if (ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr)
            model->PlayAnimation(animation, 0.0f, 0.0f, 1.0f);
        // An animated resource leaves its removal to Update, which this flag switches on, even
        // when there is no model to play anything.
        ChangeFlags(FlagUpdate, 0);
        return;
    }
    if (IsMarkedForRemoval())
        Remove(nullptr, false);
}

void NaturalResourceComponent::MarkForRemoval()
{
    // The mark must be set before Animate, which looks at it to decide whether a resource without
    // animation is removed right away.
    ChangeFlags(MarkedFlag, 0);
    Animate(RemovalAnimation);
}

void NaturalResourceComponent::Update(const System::Time&)
{
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // The flag stays on while the animation runs, so this is asked again at the next update;
    // without a model there is nothing to wait for.
    if (model != nullptr && model->meshInstance.IsAnimating())
        return;
    // Animations that are not part of a removal end here too: updating stops and the resource
    // stays.
    ChangeFlags(0, FlagUpdate);
    if (IsMarkedForRemoval())
        Remove(nullptr, false);
}

void NaturalResourceComponent::Remove(ComponentEntity* remover, bool countProduced)
{
    if (entity == nullptr)
        return;
    EntityManager* manager = entity->manager;
    // The entity goes whether or not a pile follows. The lines below still read this component and
    // its entity, so they rely on DestroyEntity keeping both in memory until this method is done.
    if (manager != nullptr)
        manager->DestroyEntity(entity);

    const NaturalResourceDescription* kind = GetResourceDescription();
    ComponentDescription* pileKind = kind != nullptr ? kind->dropTemplate.Get() : nullptr;
    if (!dropsMaterial || pileKind == nullptr)
        return;
    const RawMaterialDescription* good = pileKind->GetDescription<RawMaterialDescription>();
    const int32_t perUnit = good == nullptr ? 0 : useSecondYield ? good->educatedYield : good->yield;
    // The count is cut to a whole number: 5 per unit at amount 0.5 gives 2, and at amount 0.1 it
    // gives 0 and so no pile. Amounts above 1 yield no more than a full one.
    const int32_t count = static_cast<int32_t>(static_cast<float>(perUnit) * std::min(amount, 1.0f));
    const TileMap* map = RunningGame::GetTileMap();
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    if (count <= 0 || map == nullptr || footprint == nullptr || !footprint->IsPlaced())
        return;

    const int32_t tile = footprint->x + map->GetSize() * footprint->y;
    int32_t priority = NaturalResourceNoPriority;
    const Work* work = nullptr;
    // The work is looked up before the pile exists, so what is found at the tile cannot be the
    // pile's own pickup.
    if (const WorkManager* works = RunningGame::GetWorkManager())
        work = works->FindWorkAtTile(tile);
    if (work != nullptr)
        priority = work->priority;

    ComponentEntity* pile = new ComponentEntity(pileKind);
    WorkComponent* pileWork = pile->GetComponent<WorkComponent>();
    if (RawMaterialComponent* material = pile->GetComponent<RawMaterialComponent>())
    {
        System::Random* random = RunningGame::GetRandom();
        // Draws from -2 to 2 turn the pile by -180, -90, 0, 90 or 180 degrees; without a generator
        // it is not turned.
        const int32_t quarters = random != nullptr ? random->RandTol(NaturalResourcePileQuarters) : 0;
        material->PlaceOnTile(tile, static_cast<float>(quarters) * NaturalResourceQuarterTurn);
        material->amount = count;
        material->profession = nullptr;
    }
    // Without work at the tile the pile's keptPriority is left as it was constructed.
    if (work != nullptr && pileWork != nullptr)
        pileWork->keptPriority = priority;
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddProduced(remover, countProduced, pileKind, count);
    // The pile belongs to this method until a manager takes it, so without one it is deleted here.
    if (manager == nullptr)
    {
        delete pile;
        return;
    }
    // The pile registers its pickup as it enters the world.
    manager->AddEntity(pile, pileKind->updateGroup);
    // The id is read after AddEntity, because the pickup is registered as the pile enters the
    // world; before that there would be no id to hand on.
    const int32_t pileWorkId = pileWork != nullptr ? pileWork->workId : WorkComponent::NoWork;
    // The remover is given the pickup of its own pile only when the removal counts as production
    // and it has a component to take the work.
    if (countProduced && remover != nullptr)
    {
        if (AutoPickupComponent* pickup = remover->GetComponent<AutoPickupComponent>())
            pickup->AddWork(pileWorkId);
    }
}

void NaturalResourceComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(amount);
    serializer.Serialize(useSecondYield);
    serializer.Serialize(dropsMaterial);
    // The yield is calculated from the amount, so NaN or infinity in a stored game fails the
    // block.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !std::isfinite(amount))
        serializer.SetFailed();
}

NaturalResourceDescription::NaturalResourceDescription()
    : noisePersistence(1.0f),
      noiseOctaves(NaturalResourceDefaultOctaves),
      noiseScale(1.0f),
      noiseThreshold(0.0f),
      density(NaturalResourceDefaultDensity),
      minHeight(0.0f),
      maxHeight(NaturalResourceDefaultMaxHeight),
      minFlatness(NaturalResourceDefaultMinFlatness),
      noiseModelSets(false),
      modelNoisePersistence(1.0f),
      modelNoiseOctaves(1.0f),
      modelNoiseScale(1.0f),
      modelNoiseThreshold(0.0f),
      randomModelSetChance(1),
      scatterRadius(0.0f),
      animated(false),
      gatherTime(1.0f),
      fellTime(1.0f),
      gatherKind(DefaultGatherKind)
{
}

NaturalResourceDescription::~NaturalResourceDescription() {}

bool NaturalResourceDescription::Serialize(IO::Stream& stream)
{
    // The order of these calls is the stored format and is not that of the constructor's list:
    // noiseModelSets comes before the heights, and scatterRadius comes last.
    IO::Serializer serializer(stream, NaturalResourceDescriptionBodyVersion);
    dropTemplate.Serialize(serializer);
    serializer.Serialize(noisePersistence);
    serializer.Serialize(noiseOctaves);
    serializer.Serialize(noiseScale);
    serializer.Serialize(noiseThreshold);
    serializer.Serialize(density);
    serializer.Serialize(noiseModelSets);
    serializer.Serialize(modelNoisePersistence);
    serializer.Serialize(modelNoiseOctaves);
    serializer.Serialize(modelNoiseScale);
    serializer.Serialize(modelNoiseThreshold);
    serializer.Serialize(randomModelSetChance);
    serializer.Serialize(minHeight);
    serializer.Serialize(maxHeight);
    serializer.Serialize(minFlatness);
    serializer.Serialize(animated);
    gatherTime.Serialize(serializer);
    fellTime.Serialize(serializer);
    // The kind is stored as an unsigned word. The local variable serves both directions: writing
    // puts the same value back into the member, reading replaces it.
    uint32_t kind = static_cast<uint32_t>(gatherKind);
    serializer.Serialize(kind);
    gatherKind = static_cast<int32_t>(kind);
    requiredProfession.Serialize(serializer);
    serializer.Serialize(scatterRadius);
    return !serializer.HasFailed();
}

Object::External* NaturalResourceDescription::Reconstruct()
{
    // The destructor must run first, so that the template and profession references are released
    // before new ones are built in their place.
    this->~NaturalResourceDescription();
    return new (this) NaturalResourceDescription();
}

void NaturalResourceDescription::Destruct()
{
    this->~NaturalResourceDescription();
}

Object::External* NaturalResourceDescription::Construct()
{
    // Unlike Reconstruct this runs no destructor, so it is meant for storage that holds no live
    // description yet.
    return new (this) NaturalResourceDescription();
}

uint32_t NaturalResourceDescription::GetComponentType() const
{
    return NaturalResourceComponent::TypeId();
}
