/*
 * Runs a plant from seedling to death on the tile map. Tick turns elapsed time and temperature
 * into a change of the natural resource's amount, and from that amount follow the shown scale, the
 * seeding of neighbours and death by frost or age. UpdateFrame eases the model towards the scale
 * Tick has set as target, and the two hand over through FlagUpdateFrame. Death and removal both
 * write to the tile's fertility and zone, with an amount of 0 marking a plant whose tile has been
 * dealt with. Initialize or Persist must have set the pointers before growth can run.
 */
#include "world/nature/GrowthComponent.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "math/Vector4.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/environment/Environment.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(GrowthComponent, Component);
REFLECTED_TYPE_DEFINE(GrowthDescription, Description);

namespace
{
    constexpr int32_t GrowthDescriptionBodyVersion = 0;
    // The eight tiles around a tile; the centre is left out, so what stands on the tile itself
    // does not count as a neighbour.
    constexpr int32_t GrowthNeighbourOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                       {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

    bool GrowthFinite(float value) { return std::isfinite(value); }
}

// ---------------------------------------------------------------------------------------------------------------------
// The running game

bool GrowthComponent::RunsTutorial()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr && (game->ruleFlags & GameLoop::RuleTutorial) != 0;
}

bool GrowthComponent::GetTemperature(float& temperature)
{
    const GameLoop* game = GameLoop::Get();
    // On false the caller's variable is left untouched; Tick then keeps its factor of 1, while a
    // fruit keeps its factor of 0.
    if (game == nullptr || game->environment == nullptr)
        return false;
    temperature = game->environment->GetTemperature();
    return true;
}

ComponentEntity* GrowthComponent::Seed(const ComponentEntity& parent, const GrowthDescription& seedling,
                                       ComponentDescription* kind)
{
    System::Random* random = RunningGame::GetRandom();
    const TileMap* map = RunningGame::GetTileMap();
    const MapComponent* footprint = parent.GetComponent<MapComponent>();
    if (RunsTutorial() || random == nullptr || map == nullptr || kind == nullptr || footprint == nullptr)
        return nullptr;
    // A spreadChance of 4 gives 0.25; 0 or less gives 1, which also avoids the division by zero.
    const float chance = seedling.spreadChance > 0 ? 1.0f / static_cast<float>(seedling.spreadChance) : 1.0f;
    if (random->RandFloat() > chance)
        return nullptr;
    const int32_t x = footprint->x + random->RandTol(seedling.spreadRadius);
    const int32_t y = footprint->y + random->RandTol(seedling.spreadRadius);
    // The map bounds are tested first, so CanTakeSeedling is asked about tiles on the map only.
    // The draw may also hit the parent's own tile.
    if (!map->IsInside(x, y) || !seedling.CanTakeSeedling(x, y))
        return nullptr;
    ComponentEntity* planted = new ComponentEntity(kind);
    // The tile index runs row by row: on a map of size 256, (3, 2) is 3 + 256 * 2 = 515.
    if (NaturalResourceComponent* resource = planted->GetComponent<NaturalResourceComponent>())
        resource->PlaceOnTile(x + map->GetSize() * y);
    // A resource is constructed with amount 1, so without this call the seedling would start out
    // grown. The caller owns the returned entity until a manager takes it.
    if (GrowthComponent* growth = planted->GetComponent<GrowthComponent>())
        growth->SetGrowth(0.0f);
    return planted;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

GrowthComponent::GrowthComponent()
    : resource(nullptr), model(nullptr), displayedScale(1.0f), deathAmount(1.0f), growth(nullptr)
{
    // The first argument sets bits and the second clears them, so the word ends up as exactly
    // Flags, with FlagUpdateFrame off.
    ChangeFlags(Flags, ~Flags);
}

GrowthComponent::~GrowthComponent() {}

void GrowthComponent::Initialize()
{
    growth = Object::ExternalPtr<GrowthDescription>::Cast(description);
    resource = entity != nullptr ? entity->GetComponent<NaturalResourceComponent>() : nullptr;
    model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    deathAmount = NoDeathAmount;
    if (growth != nullptr && growth->lifespan > 0.0f)
    {
        System::Random* random = RunningGame::GetRandom();
        const float spread = random != nullptr ? random->RandFloatTol() : 0.0f;
        // The result is compared with the amount, not with time: the amount rises by 1 per growing
        // time at factor 1, so a lifespan of 4 means about four growing times. With a variation of
        // 1, a draw of 0.5 gives 4.5; without a random generator it is the plain lifespan.
        deathAmount = spread * growth->lifespanVariation + growth->lifespan;
    }
}

int32_t GrowthComponent::GetTile() const
{
    const TileMap* map = RunningGame::GetTileMap();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    if (map == nullptr || footprint == nullptr || !footprint->IsPlaced() || !map->IsInside(footprint->x, footprint->y))
        return -1;
    return footprint->x + map->GetSize() * footprint->y;
}

void GrowthComponent::ChangeFertility(float factor)
{
    const int32_t tile = GetTile();
    // GetTile gives -1 without a map, so a tile of 0 or more also proves that the map is there.
    if (tile >= 0)
        RunningGame::GetTileMap()->AdjustFertility(tile, factor);
}

void GrowthComponent::ApplyScale(float shown)
{
    if (model == nullptr)
        return;
    if (growth != nullptr && growth->animatedScale)
    {
        // A shown amount of 0.075 gives half the width at a height of 0.075; from 0.15 on the
        // width is full and only the height still grows.
        const float width = std::clamp(shown / WidthRampAmount, 0.0f, 1.0f);
        model->meshInstance.SetVisualScale(Math::Vector4(width, width, shown, 1.0f));
    }
    else
        model->meshInstance.SetVisualScale(Math::Vector4(shown, shown, shown, shown));
}

void GrowthComponent::SetGrowth(float fraction)
{
    // A plant without lifespan grows to 1 like any other: its fraction is not turned negative.
    const float scale = deathAmount > 0.0f ? deathAmount : 1.0f;
    // With a death amount of 4, a fraction of 0.5 gives amount 2, which is past full size and
    // shown at scale 1.
    const float amount = fraction * scale;
    if (resource != nullptr)
        resource->amount = amount;
    displayedScale = std::min(amount, 1.0f);
    ApplyScale(displayedScale);
    System::Random* random = RunningGame::GetRandom();
    const float interval = growth != nullptr ? static_cast<float>(growth->spreadInterval) : 0.0f;
    // The timer starts at a random part of the interval, so plants set up together do not make
    // their first seeding attempts in the same tick.
    spreadTimer = System::Time((random != nullptr ? random->RandFloat() : 0.0f) * interval * MonthSeconds);
    // The scale has just been applied, so there is nothing to ease. If minScale lies above it, the
    // next tick finds the difference and turns the flag on again.
    ChangeFlags(0, FlagUpdateFrame);
}

void GrowthComponent::AdvanceGrowth(float fraction)
{
    // This is a full Tick, so the plant may also seed, freeze or die of age during it, and the
    // temperature decides how much of the fraction is gained.
    if (growth != nullptr)
        Tick(System::Time(growth->monthsToGrow * MonthSeconds * fraction));
}

void GrowthComponent::Die(float fertilityFactor)
{
    ChangeFertility(fertilityFactor);
    const int32_t tile = GetTile();
    if (tile >= 0)
        RunningGame::GetTileMap()->SetZoneAt(tile, entity->componentDescription.Get());
    // RemoveFromWorld leaves at amount 0, so the tile is not changed a second time for this plant,
    // and without dropsMaterial Remove makes no pile.
    resource->amount = 0.0f;
    resource->dropsMaterial = false;
    ChangeFlags(0, FlagTick | FlagUpdateFrame);
    // This comes last because a resource that is not animated is removed within the call; the
    // tile, the amount and the flags must be settled by then.
    resource->MarkForRemoval();
}

void GrowthComponent::Tick(const System::Time& elapsed)
{
    if (growth == nullptr || resource == nullptr || growth->monthsToGrow <= 0.0f)
        return;
    float factor = 1.0f;
    float temperature = 0.0f;
    // A kind that is not sensitive, or a game without environment, grows at the full factor of 1.
    if (growth->temperatureSensitive && GetTemperature(temperature))
        factor = GrowthDescription::TemperatureFactor(temperature, growth->idealTemperature, growth->temperatureRange);
    const float seconds = elapsed.AsSeconds();
    // With 2 months to grow (600 seconds), 60 seconds add 0.1 at factor 1; at the frost factor of
    // -10 they take off 1.0.
    const float amount = resource->amount + seconds / (growth->monthsToGrow * MonthSeconds) * factor;
    // While the resource is held the plant is spared and its amount may go below 0; the first tick
    // after that which still ends below 0 kills it. The return keeps the store below from
    // overwriting the 0 that Die has set.
    if (amount < 0.0f && !resource->IsHeld())
    {
        Die(growth->fertility);
        return;
    }
    resource->amount = amount;
    // The easing starts whenever the shown scale is off its target; a plant showing its target exactly (a grown one)
    // would only be taken off the per-frame set again, unchanged.
    if (ScaleTarget() != displayedScale)
        ChangeFlags(FlagUpdateFrame, 0);

    // The timer runs only while the amount is above spreadMinAmount. An interval of 0 must not get
    // through, or the loop below would not end.
    if (growth->spreads && amount > growth->spreadMinAmount && growth->spreadInterval > 0)
    {
        spreadTimer += elapsed;
        const System::Time interval(static_cast<float>(growth->spreadInterval) * MonthSeconds);
        // A long tick makes up for each interval it covers: with an interval of 600 seconds, a
        // timer at 1500 makes two attempts and keeps 300.
        while (spreadTimer > interval)
        {
            TrySpread();
            spreadTimer -= interval;
        }
    }

    // Age scales the fertility factor by the amount, capped at 1, while frost passes it whole.
    // NoDeathAmount is below 0 and so keeps a plant without lifespan out of this test. It stands
    // at the end of Tick because nothing may grow or seed after Die.
    if (deathAmount > 0.0f && amount > deathAmount && !resource->IsHeld() && !RunsTutorial())
        Die(std::min(amount, 1.0f) * growth->fertility);
}

void GrowthComponent::TrySpread()
{
    ComponentEntity* planted = Seed(*entity, *growth, entity->componentDescription.Get());
    if (planted == nullptr)
        return;
    if (ModelComponent* plantedModel = planted->GetComponent<ModelComponent>())
    {
        // The seedling takes the parent's model set and draws its own mesh within that set.
        const int32_t set = model != nullptr ? model->modelSet : plantedModel->modelSet;
        const uint32_t variants = static_cast<uint32_t>(plantedModel->GetMeshCount(set));
        // The generator needs no check here, since Seed returns an entity only when there is one.
        plantedModel->SetModel(set, static_cast<int32_t>(RunningGame::GetRandom()->Rand(variants)));
    }
    const int32_t group = entity->componentDescription.Get() != nullptr ? entity->componentDescription->updateGroup
                                                                         : ComponentDescription::NoUpdateGroup;
    // The manager takes the seedling over, in the update group of the parent's kind; without a
    // manager it still belongs to this method and is deleted.
    if (entity->manager != nullptr)
        entity->manager->AddEntity(planted, group);
    else
        delete planted;
}

float GrowthComponent::ScaleTarget() const
{
    const float minScale = growth != nullptr ? growth->minScale : 0.0f;
    // An amount of 3 shows as 1, and an amount of 0.05 with a minScale of 0.2 shows as 0.2.
    return std::max(minScale, std::min(resource->amount, 1.0f));
}

void GrowthComponent::UpdateFrame()
{
    if (resource == nullptr)
        return;
    const float target = ScaleTarget();
    // Near the end the scale is set to the target itself, because easing would only creep towards
    // it and Tick's exact comparison would keep turning the flag on.
    if (std::fabs(target - displayedScale) < SettleDistance)
    {
        displayedScale = target;
        ChangeFlags(0, FlagUpdateFrame);
    }
    else
        displayedScale = displayedScale * EaseKeep + target * EaseIn;
    ApplyScale(displayedScale);
}

void GrowthComponent::AfterLoad()
{
    growth = Object::ExternalPtr<GrowthDescription>::Cast(description);
    // The model shows the scale that was saved; the easing goes on from it at the next frame, as it would have gone
    // on in the game that was saved, so that a loaded game plays on as that one does.
    if (resource != nullptr)
        ApplyScale(displayedScale);
}

void GrowthComponent::RemoveFromWorld()
{
    // Amount 0 is what Die leaves behind, and a seedling that has not grown yet has nothing to
    // give to the tile either.
    if (resource == nullptr || growth == nullptr || resource->amount == 0.0f)
        return;
    const int32_t tile = GetTile();
    if (tile < 0)
        return;
    TileMap* map = RunningGame::GetTileMap();
    const ComponentDescription* kind = entity->componentDescription.Get();
    // The zone is read before SetZoneAt overwrites it below; in the other order the tile would
    // match this kind each time.
    const float factor = map->HasZone(tile, kind) ? growth->sameKindFertility : growth->fertility;
    map->AdjustFertility(tile, std::min(resource->amount, 1.0f) * factor);
    map->SetZoneAt(tile, entity->componentDescription.Get());
}

void GrowthComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The references are read into temporaries, so a refused block leaves resource and model as
    // they were.
    Object::InternalPtr<NaturalResourceComponent> storedResource(resource);
    Object::InternalPtr<ModelComponent> storedModel(model);
    serializer.Serialize(storedResource);
    serializer.Serialize(storedModel);
    serializer.Serialize(displayedScale);
    serializer.Serialize(deathAmount);
    spreadTimer.Serialize(serializer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // Only this entity's own components, and only numbers the growth can go on from.
    const bool own = (storedResource.IsNull() || storedResource->entity == entity) &&
                     (storedModel.IsNull() || storedModel->entity == entity);
    if (!own || !GrowthFinite(displayedScale) || !GrowthFinite(deathAmount))
    {
        serializer.SetFailed();
        return;
    }
    resource = storedResource.Get();
    model = storedModel.Get();
    growth = Object::ExternalPtr<GrowthDescription>::Cast(description);
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

GrowthDescription::GrowthDescription()
    : lifespan(-1.0f),
      lifespanVariation(0.0f),
      monthsToGrow(1.0f),
      temperatureSensitive(false),
      idealTemperature(0.0f),
      temperatureRange(0.0f),
      unusedFlag(false),
      sameKindFertility(1.0f),
      fertility(1.0f),
      spreads(false),
      spreadChance(0),
      spreadRadius(0),
      spreadInterval(0),
      spreadMinAmount(0.0f),
      maxNeighbours(DefaultMaxNeighbours),
      maxSameNeighbours(DefaultMaxNeighbours),
      minScale(0.0f),
      animatedScale(false)
{
}

GrowthDescription::~GrowthDescription() {}

bool GrowthDescription::IsValid() const
{
    // The negated comparisons here refuse NaN as well as 0 and negative values.
    if (!(monthsToGrow > 0.0f))
        return false;
    if (temperatureSensitive && !(temperatureRange > 0.0f))
        return false;
    return !spreads || (spreadInterval > 0 && spreadChance > 0);
}

float GrowthDescription::TemperatureFactor(float temperature, float ideal, float range)
{
    // With ideal 70 and range 40, a temperature of 90 gives q 0.5 and factor 0.75; 120 gives q
    // 1.25 and factor 0; 20 also gives q 1.25 but lies below frost, so the factor is -10. The
    // range goes before frost: with ideal 40 and range 20, a temperature of 30 still grows at
    // 0.75.
    const float q = std::fabs(temperature - ideal) / range;
    if (q >= 0.0f && q <= 1.0f)
        return 1.0f - q * q;
    return temperature > GrowthComponent::FrostTemperature ? 0.0f : GrowthComponent::FrostFactor;
}

bool GrowthDescription::CanSpreadTo(int32_t x, int32_t y) const
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return false;
    int32_t occupied = 0;
    int32_t same = 0;
    for (const auto& offset : GrowthNeighbourOffsets)
    {
        const int32_t nx = x + offset[0];
        const int32_t ny = y + offset[1];
        // Tiles off the map count as free, so a plant at the edge has fewer neighbours that can
        // rule it out.
        if (!map->IsInside(nx, ny))
            continue;
        const ComponentEntity* occupant = map->GetOccupant(nx + map->GetSize() * ny);
        if (occupant == nullptr)
            continue;
        ++occupied;
        const GrowthComponent* plant = occupant->GetComponent<GrowthComponent>();
        // Kinds are compared by the address of their description. A plant of the same kind counts
        // in both totals.
        if (plant != nullptr && plant->description == this)
            ++same;
    }
    return same <= maxSameNeighbours && occupied <= maxNeighbours;
}

bool GrowthDescription::CanTakeSeedling(int32_t x, int32_t y) const
{
    const TileMap* map = RunningGame::GetTileMap();
    return map != nullptr &&
           map->IsTilePlaceable(x, y, TileMap::TypeBit(TileMap::FlatGround), GrowthComponent::SeedlingNormalZ,
                                GrowthComponent::SeedlingHeightRange, 0.0f, false, false, nullptr) &&
           CanSpreadTo(x, y);
}

bool GrowthDescription::Serialize(IO::Stream& stream)
{
    // The order of these calls is the stored format. It differs from the order of the members:
    // spreadRadius and spreadInterval come before spreadChance.
    IO::Serializer serializer(stream, GrowthDescriptionBodyVersion);
    serializer.Serialize(lifespan);
    serializer.Serialize(lifespanVariation);
    serializer.Serialize(monthsToGrow);
    serializer.Serialize(temperatureSensitive);
    serializer.Serialize(idealTemperature);
    serializer.Serialize(temperatureRange);
    serializer.Serialize(unusedFlag);
    serializer.Serialize(sameKindFertility);
    serializer.Serialize(fertility);
    serializer.Serialize(spreads);
    serializer.Serialize(spreadRadius);
    serializer.Serialize(spreadInterval);
    serializer.Serialize(spreadChance);
    serializer.Serialize(spreadMinAmount);
    serializer.Serialize(maxNeighbours);
    serializer.Serialize(maxSameNeighbours);
    serializer.Serialize(minScale);
    serializer.Serialize(animatedScale);
    // The values are checked on reading only, once all of them are in, because IsValid looks at
    // several together.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* GrowthDescription::Reconstruct()
{
    // The object is rebuilt at its own address, so pointers to it keep their target while its
    // values go back to the defaults.
    this->~GrowthDescription();
    return new (this) GrowthDescription();
}

void GrowthDescription::Destruct()
{
    this->~GrowthDescription();
}

Object::External* GrowthDescription::Construct()
{
    return new (this) GrowthDescription();
}

uint32_t GrowthDescription::GetComponentType() const
{
    return GrowthComponent::TypeId();
}
