/*
 * Runs one animal's life. Tick ages it, ends it once it is past its lifespan, times births,
 * rescales the model and, when no action is queued and the timer has run out, lets Decide choose
 * between an idle spell and a walk. Both choices set actionTimer, and that timer together with the
 * character's action queue decides when control comes back to Decide. Walk targets are drawn from
 * the roaming rectangle, which follows homeTile or is set from outside. The model and character
 * pointers are not stored, so Initialize and AfterLoad look them up before they are used.
 */
#include "world/animals/AnimalComponent.h"

#include "citizen/CharacterComponent.h"
#include "citizen/MoveTo.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "math/Vector4.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/animals/LivestockComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AnimalComponent, Component);
REFLECTED_TYPE_DEFINE(AnimalDescription, Description);

namespace
{
    constexpr int32_t AnimalDescriptionBodyVersion = 0;
    // Blocks before this version carry one more reference at their end.
    constexpr int32_t AnimalVersionWithoutExtra = 1;
    // A stored drop reference's fewest bytes.
    constexpr uint32_t AnimalDropBytes = 4;

    // Takes the generator's method as a pointer to member, so one null check serves both kinds of
    // draw. Without a generator the draw is 0, which leaves a varied value at its base.
    float AnimalDraw(float (System::Random::*draw)())
    {
        System::Random* random = RunningGame::GetRandom();
        return random != nullptr ? (random->*draw)() : 0.0f;
    }

    // An n of 0 or less gives 0 without asking the generator, so an empty roaming rectangle yields
    // its own corner.
    uint32_t AnimalRand(int32_t n)
    {
        System::Random* random = RunningGame::GetRandom();
        return random != nullptr && n > 0 ? random->Rand(static_cast<uint32_t>(n)) : 0u;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

AnimalComponent::AnimalComponent()
    : homeTile(NoTile),
      roamX(0),
      roamY(0),
      roamWidth(0),
      roamHeight(0),
      female(false),
      age(0.0f),
      lifespan(0.0f),
      model(nullptr),
      character(nullptr)
{
    // Sets the bits of Flags and clears all others, the animal's own state bits included.
    ChangeFlags(Flags, ~Flags);
}

AnimalComponent::~AnimalComponent() {}

const AnimalDescription* AnimalComponent::GetAnimalDescription() const
{
    return Object::ExternalPtr<AnimalDescription>::Cast(description);
}

void AnimalComponent::FindSiblings()
{
    model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

void AnimalComponent::Initialize()
{
    FindSiblings();
    const AnimalDescription* kind = GetAnimalDescription();
    if (kind == nullptr)
        return;
    // The variation scales one draw and is added to the base, so a draw of 0 gives exactly the
    // description's lifespan. The result is stored with the animal and not drawn again on loading.
    lifespan = AnimalDraw(&System::Random::RandFloatTol) * kind->lifespanVariation + kind->lifespan;
}

Math::Vector3 AnimalComponent::GetPosition() const
{
    return model != nullptr ? model->transform.Offset() : Math::Vector3();
}

int32_t AnimalComponent::GetTile() const
{
    const TileMap* map = RunningGame::GetTileMap();
    if (model == nullptr || map == nullptr || map->GetSize() <= 0)
        return NoTile;
    return map->GetTileIndex(GetPosition());
}

void AnimalComponent::SetRoamingRect(const TileRect& rect)
{
    // The sides are narrowed to 16 bits, the width they are stored in, so coordinates must stay at
    // or below 32,767.
    roamX = static_cast<int16_t>(rect.x);
    roamY = static_cast<int16_t>(rect.y);
    roamWidth = static_cast<int16_t>(rect.width);
    roamHeight = static_cast<int16_t>(rect.height);
}

TileRect AnimalComponent::GetRoamingRect() const
{
    TileRect rect;
    rect.x = roamX;
    rect.y = roamY;
    rect.width = roamWidth;
    rect.height = roamHeight;
    return rect;
}

bool AnimalComponent::IsInsideRoamingRect() const
{
    const TileMap* map = RunningGame::GetTileMap();
    const int32_t tile = GetTile();
    // GetTile returns NoTile when there is no map, so the first test also guards the map pointer
    // used after it.
    return tile != NoTile && GetRoamingRect().Contains(map->GetTileX(tile), map->GetTileY(tile));
}

void AnimalComponent::UpdateScale()
{
    const AnimalDescription* kind = GetAnimalDescription();
    if (model == nullptr || kind == nullptr)
        return;
    // With an adult age of 10, an animal of 5 is drawn at 0.5 x 0.67 + 0.33 = 0.665; from age 10
    // on the minimum holds it at 1. The division relies on an adult age above 0, which IsValid
    // demands of a description that is read.
    const float scale = std::min(1.0f, age / kind->adultAge * ScaleGrowth + MinScale);
    model->meshInstance.SetVisualScale(Math::Vector4(scale, scale, scale, scale));
}

void AnimalComponent::Place(const Math::Vector3& position, float yaw, bool isFemale)
{
    if (model != nullptr)
    {
        model->SetTransform(position, yaw);
        female = isFemale;
        if (female && model->GetCurrentMeshCount() > 1)
            model->SetModel(model->modelSet, 1);
    }
    else
        female = isFemale;
    // A timer of 0 makes the next Tick decide at once. The home is not set here: AddToWorld takes
    // it from the position, and does so only because the flag below is set.
    actionTimer = System::Time();
    ChangeFlags(FreeRoamingFlag, 0);
    UpdateScale();
}

// Without a map, a description or a home on the map the rectangle stays as it was.
void AnimalComponent::RoamAroundHome()
{
    const TileMap* map = RunningGame::GetTileMap();
    const AnimalDescription* kind = GetAnimalDescription();
    if (map == nullptr || kind == nullptr || homeTile < 0 || homeTile >= map->GetTileCount())
        return;
    SetRoamingRect(AnimalArea::RoamingSquare(map->GetTileX(homeTile), map->GetTileY(homeTile), kind->roamSize,
                                             map->GetSize()));
}

void AnimalComponent::SetHome()
{
    ChangeFlags(FreeRoamingFlag, 0);
    homeTile = GetTile();
    RoamAroundHome();
    // A Tick of no time adds no age but still runs the checks, so an animal with its timer out and
    // no action queued decides now.
    Tick(System::Time());
}

void AnimalComponent::AddToWorld()
{
    // A kept animal returns here with its home and rectangle untouched.
    if (!IsFreeRoaming())
        return;
    homeTile = GetTile();
    RoamAroundHome();
    Tick(System::Time());
}

void AnimalComponent::Halt()
{
    ChangeFlags(HeldFlag, 0);
    // Only an animal with queued actions is ticked here. WalkTo left its timer at 0, so that Tick
    // reaches Decide and the held idle starts. One that is standing idle finishes its spell first.
    if (character != nullptr && !character->actions.IsEmpty())
    {
        character->actions.AbortAll();
        Tick(System::Time());
    }
}

// Needs a running map and a tile on it, and checks neither; MoveHome makes sure of both.
bool AnimalComponent::IsFreeGrass(int32_t tile)
{
    const TileMap* map = RunningGame::GetTileMap();
    return map->GetTileType(tile) == GrassType && map->GetBlocking(tile) == nullptr;
}

void AnimalComponent::MoveHome()
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || homeTile < 0 || homeTile >= map->GetTileCount())
        return;
    const int32_t size = map->GetSize();
    const int32_t hx = map->GetTileX(homeTile);
    const int32_t hy = map->GetTileY(homeTile);
    // Each ring is the border of a square two tiles wider than the last, so the search works
    // outwards. The first, of edge 5, lies two tiles from the old home, and the tiles inside it
    // are not tested. Around (50, 50) it runs from 48 to 52 both ways; the last, of edge 31, from
    // 35 to 65.
    for (int32_t ring = FirstHomeRing; ring <= LastHomeRing; ring += 2)
    {
        const TileRect square = AnimalArea::RoamingSquare(hx, hy, ring, size);
        if (square.width <= 0 || square.height <= 0)
            continue;
        const int32_t right = square.x + square.width - 1;
        const int32_t bottom = square.y + square.height - 1;
        int32_t found = NoTile;
        // The top and bottom rows come first, corners included. At each column the top tile wins
        // over the bottom one.
        for (int32_t x = square.x; x <= right && found == NoTile; ++x)
        {
            if (IsFreeGrass(x + size * square.y))
                found = x + size * square.y;
            else if (IsFreeGrass(x + size * bottom))
                found = x + size * bottom;
        }
        // The side columns leave out the first and last row, whose corners were tested above.
        for (int32_t y = square.y + 1; y < bottom && found == NoTile; ++y)
        {
            if (IsFreeGrass(square.x + size * y))
                found = square.x + size * y;
            else if (IsFreeGrass(right + size * y))
                found = right + size * y;
        }
        if (found != NoTile)
        {
            homeTile = found;
            break;
        }
    }
    // Runs even when no tile was found, so the rectangle is set afresh around the old home.
    RoamAroundHome();
}

void AnimalComponent::Tick(const System::Time& elapsed)
{
    const AnimalDescription* kind = GetAnimalDescription();
    if (kind == nullptr)
        return;
    // 3,600 seconds add 1 to the age, 900 seconds 0.25.
    age += elapsed.AsSeconds() * AgePerSecond;
    if (age > lifespan)
    {
        if (entity != nullptr && entity->manager != nullptr)
            entity->manager->DestroyEntity(entity);
        // Nothing below may run for an animal whose entity has just been given up.
        return;
    }

    const uint32_t flags = GetFlags();
    if (female && (flags & MayBreedFlag) != 0 && (flags & ReadyToGiveBirthFlag) == 0)
    {
        // A breeding timer of 0 means that no wait is running. An interval of 0.5 and a draw of
        // 0.5 give 0.75 years, or 2,700 seconds. The countdown begins with the next Tick.
        if (breedTimer == System::Time() && age > kind->adultAge)
        {
            const float wait = AnimalDraw(&System::Random::RandFloat) * kind->breedInterval + kind->breedInterval;
            breedTimer = System::Time(wait * YearSeconds);
        }
        else if (breedTimer > System::Time())
        {
            breedTimer -= elapsed;
            if (breedTimer <= System::Time())
            {
                ChangeFlags(ReadyToGiveBirthFlag, 0);
                // Back to exactly 0, so that a new wait can be drawn once the ready flag has been
                // cleared.
                breedTimer = System::Time();
            }
        }
    }

    UpdateScale();

    // A walking animal goes on ageing and breeding but its action timer stands still. WalkTo set
    // it to 0, so the first Tick after the walk decides again.
    if (character != nullptr && !character->actions.IsEmpty())
        return;
    actionTimer -= elapsed;
    if (actionTimer > System::Time())
        return;
    Decide();
}

void AnimalComponent::Decide()
{
    const TileMap* map = RunningGame::GetTileMap();
    // Comes before the map check, so a held animal idles even without a map.
    if (IsHeld())
    {
        Idle(HeldAnimation);
        return;
    }
    if (map == nullptr || map->GetSize() <= 0)
        return;
    if (IsFreeRoaming() && homeTile >= 0 && homeTile < map->GetTileCount())
    {
        // A home that is no longer grass is given up, and so is one under a blocking entity,
        // unless that entity has a TradeComponent. A new home has no such exception, as
        // IsFreeGrass refuses any blocking entity.
        const ComponentEntity* blocking = map->GetBlocking(homeTile);
        if (map->GetTileType(homeTile) != GrassType ||
            (blocking != nullptr && blocking->GetComponent<TradeComponent>() == nullptr))
            MoveHome();
    }
    if (IsInsideRoamingRect())
    {
        // The draw gives 0 to 3: 1 to 3 name the idle animation, and 0 goes on to a walk. An
        // animal outside its rectangle skips the draw, so it keeps trying to walk back in.
        const int32_t r = static_cast<int32_t>(AnimalRand(IdleAnimations + 1));
        if (r != 0)
        {
            Idle(r);
            return;
        }
    }

    const int32_t size = map->GetSize();
    Math::Vector3 point;
    bool found = false;
    int32_t failed = 0;
    for (int32_t attempt = 0; attempt < WalkTries && !found; ++attempt)
    {
        const int32_t row = roamY + static_cast<int32_t>(AnimalRand(roamHeight));
        const int32_t column = roamX + static_cast<int32_t>(AnimalRand(roamWidth));
        // The rectangle may reach past the map, so the drawn tile is held inside before its index
        // is built.
        const int32_t x = std::clamp(column, 0, size - 1);
        const int32_t y = std::clamp(row, 0, size - 1);
        point = map->GetTileGroundPosition(x + size * y, false, nullptr);
        const float dx = AnimalDraw(&System::Random::RandFloatTol) * TargetJitter;
        const float dy = AnimalDraw(&System::Random::RandFloatTol) * TargetJitter;
        point = point + Math::Vector3(dx, dy, 0.0f);
        // After eleven failures the twelfth try moves the home. Its own point was already drawn
        // from the old rectangle, so the new one counts from the try after it. The count restarts,
        // and the home can move several times within the hundred tries.
        if (failed > TriesBeforeHomeMoves)
        {
            MoveHome();
            failed = 0;
        }
        // The tile is looked up again from the jittered point, so the test covers the place where
        // the walk will end.
        found = map->GetTileType(map->GetTileIndex(point)) == GrassType;
        if (!found)
            ++failed;
    }
    if (found)
        WalkTo(point);
    else
        Idle(static_cast<int32_t>(AnimalRand(IdleAnimations)) + 1);
}

void AnimalComponent::Idle(int32_t animation)
{
    const AnimalDescription* kind = GetAnimalDescription();
    const float idleTime = kind != nullptr ? kind->idleTime : AnimalDescription::DefaultIdleTime;
    // The character description's animation time is where the idle starts.
    const float start = character != nullptr ? character->GetTuning().AnimationBlendTime : 0.0f;
    if (model != nullptr)
        model->PlayAnimation(animation, 0.0f, start, 1.0f);
    // An idle time of 4 seconds and a draw of 0.5 give a spell of 6 seconds.
    const float spell = AnimalDraw(&System::Random::RandFloat) * idleTime + idleTime;
    actionTimer = System::Time(spell);
    if (kind == nullptr || !kind->turnsWhenIdle)
        return;
    const float x = AnimalDraw(&System::Random::RandFloatTol);
    const float y = AnimalDraw(&System::Random::RandFloatTol);
    if (character != nullptr)
        character->SetDirection(Math::Vector3(x, y, 0.0f).Normalize());
}

void AnimalComponent::WalkTo(const Math::Vector3& point)
{
    // Set before the character check, so an animal without a character simply decides again on its
    // next Tick.
    actionTimer = System::Time();
    if (character == nullptr)
        return;
    // The queue is emptied first, so that the walk does not wait behind older actions.
    character->actions.AbortAll();
    character->actions.Push(
        new MoveTo(character, WalkAnimation, HeldAnimation, point, WalkMask, TileMap::DefaultProfile));
}

void AnimalComponent::AfterLoad()
{
    // The scale needs the model, so the siblings are found first.
    FindSiblings();
    UpdateScale();
    // A kept animal's rectangle is stored: one whose home moved it off the footprint (its walks there kept failing)
    // roams on where it did in the game that was saved. Only one read without a rectangle takes the footprint.
    if (IsFreeRoaming() || entity == nullptr || (roamWidth > 0 && roamHeight > 0))
        return;
    if (LivestockComponent* kept = entity->GetComponent<LivestockComponent>())
        kept->UseFootprintAsRoamingRect();
}

// The same calls read and write, so their order is the stored layout and cannot change without a
// new block version.
void AnimalComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    actionTimer.Serialize(serializer);
    serializer.Serialize(homeTile);
    serializer.Serialize(age);
    serializer.Serialize(lifespan);
    serializer.Serialize(female);
    breedTimer.Serialize(serializer);
    serializer.Serialize(roamX);
    serializer.Serialize(roamY);
    serializer.Serialize(roamWidth);
    serializer.Serialize(roamHeight);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    if (serializer.GetVersion() < AnimalVersionWithoutExtra)
    {
        Object::InternalBasePtr extra;
        // Read only to move the stream past it; the reference is dropped at the end of this scope.
        extra.Serialize(serializer);
    }
    // Numbers the animal can go on from; the home and the rectangle on the map the game is read onto, when its size
    // is known by now.
    const int32_t size = AnimalArea::RunningMapSize();
    // A map size of 0 means the size is not known yet, and then the map checks are passed over.
    // NoTile is a proper value for an animal without a home.
    const bool onMap = size <= 0 || ((homeTile == NoTile || AnimalArea::IsTileOnMap(homeTile, size)) &&
                                     GetRoamingRect().IsOnMap(size));
    // An age or lifespan that is not a number would make the test age > lifespan false for good,
    // and the animal would never die of age.
    if (!onMap || homeTile < NoTile || !std::isfinite(age) || !std::isfinite(lifespan))
        serializer.SetFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

AnimalDescription::AnimalDescription()
    : roamSize(DefaultRoamSize),
      pastureArea(DefaultPastureArea),
      lifespan(1.0f),
      lifespanVariation(0.0f),
      adultAge(1.0f),
      breedInterval(0.5f),
      unusedValue(0.5f),
      turnsWhenIdle(true),
      idleTime(DefaultIdleTime)
{
}

AnimalDescription::~AnimalDescription() {}

bool AnimalDescription::IsValid() const
{
    // The adult age divides in UpdateScale, and an edge of 0 would leave no square to roam.
    return roamSize > 0 && adultAge > 0.0f;
}

bool AnimalDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, AnimalDescriptionBodyVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = drops.GetCount();
    if (serializer.SerializeCount(count, AnimalDropBytes, sizeof(Object::ExternalPtr<ComponentDescription>)))
    {
        // The array gets its size before the loop, as the references are read straight into its
        // elements.
        if (reading)
            drops.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
            serializer.Serialize(drops[i]);
    }
    serializer.Serialize(roamSize);
    serializer.Serialize(pastureArea);
    serializer.Serialize(lifespan);
    serializer.Serialize(lifespanVariation);
    serializer.Serialize(adultAge);
    serializer.Serialize(breedInterval);
    serializer.Serialize(unusedValue);
    serializer.Serialize(turnsWhenIdle);
    // Checked only after a complete read, since a failed one may have left some values at their
    // defaults. Writing does not check them.
    if (reading && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// Destroys the description and builds a default one at the same address, so pointers to it keep
// their target while its values start over.
Object::External* AnimalDescription::Reconstruct()
{
    this->~AnimalDescription();
    return new (this) AnimalDescription();
}

// Ends the object without freeing its memory, which stays with whoever holds it.
void AnimalDescription::Destruct()
{
    this->~AnimalDescription();
}

// Builds on the memory that this points to, which must not hold a living description: no
// destructor runs first.
Object::External* AnimalDescription::Construct()
{
    return new (this) AnimalDescription();
}

uint32_t AnimalDescription::GetComponentType() const
{
    return AnimalComponent::TypeId();
}
