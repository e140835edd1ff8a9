/*
 * Steers a character along a tile path that is found elsewhere, and saves and restores such a
 * walk. pathIndex carries the state: at NotFollowing, Update polls the pending request or calls
 * Start for a new one; from 0 up it follows the cells in path. Start is thus both the entry point
 * and the way back in, used after a restored wait and at the end of a leg. Tick works beside this
 * and touches only crowded, which SpeedOn reads when Update next sets the character's speed.
 */
#include "citizen/MoveTo.h"

#include "application/GameLoop.h"
#include "citizen/CharacterComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MoveTo, Action);

namespace
{
    constexpr int32_t MoveToFirstBlockVersion = 0;

    // Height is left out, so a target stored above or below the ground can still come within
    // ArrivalDistance.
    float FlatDistance(const Math::Vector3& a, const Math::Vector3& b)
    {
        const float* p = a.AsFloat3();
        const float* q = b.AsFloat3();
        return Math::Vector3(p[0] - q[0], p[1] - q[1], 0.0f).Length().AsFloat();
    }

    Math::Vector3 FlatDifference(const Math::Vector3& to, const Math::Vector3& from)
    {
        const float* p = to.AsFloat3();
        const float* q = from.AsFloat3();
        return Math::Vector3(p[0] - q[0], p[1] - q[1], 0.0f);
    }

    // The side of the map the game being read has: the tile map's once it is made, before that the one of the game
    // loop's terrain size entry (entities are read before the map), else the largest a map may be.
    int32_t MapSizeForRead()
    {
        const TileMap* tiles = RunningGame::GetTileMap();
        if (tiles != nullptr && tiles->GetSize() > 0)
            return tiles->GetSize();
        const GameLoop* game = GameLoop::Get();
        if (game != nullptr && game->terrainGenerator != nullptr && game->mapSizeIndex >= 0 &&
            game->mapSizeIndex < game->terrainGenerator->sizes.GetCount())
            return game->terrainGenerator->sizes[game->mapSizeIndex].mapSize;
        return TerrainSize::MaxMapSize;
    }
}

MoveTo::MoveTo()
    : character(nullptr), passableMask(0), pathIndex(NotFollowing), pathLength(0), path(), walkAnimation(0),
      arrivalAnimation(0), pathProfile(0), crowded(false), speedFactor(1.0f)
{
}

MoveTo::MoveTo(CharacterComponent* walker, int32_t walk, int32_t arrival, const Math::Vector3& point, uint32_t mask,
               int32_t profile)
    : character(walker), target(point), passableMask(mask), pathIndex(NotFollowing), pathLength(0), path(),
      walkAnimation(walk), arrivalAnimation(arrival), pathProfile(profile), crowded(false), speedFactor(1.0f)
{
    if (character != nullptr)
        description = Object::ExternalPtr<CharacterDescription>(character->characterDescription);
    // Without a running game's generator the factor stays 1. A draw of -0.5, for example, gives
    // 0.95.
    if (System::Random* random = RunningGame::GetRandom())
        speedFactor = 1.0f + SpeedVariation * random->RandFloatTol();
}

MoveTo::~MoveTo() {}

// Done, failed and running are all possible at once, so callers must pass the result on. The
// distance test comes before any request, and a walk that is already there ends without an
// animation or a path.
ActionResult MoveTo::Start(ActionStack&)
{
    TileMap* tiles = RunningGame::GetTileMap();
    if (character == nullptr || tiles == nullptr || tiles->GetSize() <= 0)
        return ActionFailed;
    const Math::Vector3 position = character->GetPosition();
    if (FlatDistance(position, target) < ArrivalDistance)
        return ActionDone;

    const int32_t from = tiles->GetTileIndex(position);
    const int32_t to = tiles->GetTileIndex(target);
    pathIndex = NotFollowing;
    // A start again while the last request is out gives that one up.
    ReleaseRequest();
    // A path of one cell marks the walk as following without a request. Update then skips its cell
    // stepping, which needs a length above 1, and heads for the target through its goal tile
    // branch.
    if (from == to)
    {
        path[0] = from;
        pathLength = 1;
        pathIndex = 0;
    }
    else
    {
        // RequestPath takes no profile argument, so the profile is set on the tile map just before
        // the request is made.
        tiles->SetPathProfile(pathProfile);
        request = tiles->RequestPath(passableMask, from, to);
    }

    if (HasPendingRequest())
    {
        // Heading and animation stay untouched during the wait; Update sets both when it takes the
        // answer.
        if (pathIndex < 0)
            return ActionRunning;
    }
    else if (pathIndex < 0)
    {
        return ActionFailed;
    }
    SteerTo(path[pathIndex]);
    character->PlayAnimation(walkAnimation, 1.0f, 1.0f);
    return ActionRunning;
}

ActionResult MoveTo::Update(ActionStack& stack, const System::Time&)
{
    TileMap* tiles = RunningGame::GetTileMap();
    if (character == nullptr || tiles == nullptr || tiles->GetSize() <= 0)
        return ActionFailed;

    if (pathIndex == NotFollowing)
    {
        if (!HasPendingRequest())
        {
            // A walk read back while it waited (the request is not stored) asks again; the answer, when it is
            // there at once, is taken in this step, as the walk that was saved takes it in the step after its
            // request. A character already at the target is done.
            const ActionResult started = Start(stack);
            // Only a newly pending request goes on to the poll below. A finished or failed start,
            // or a walk within one tile (pathIndex 0), is returned as it is.
            if (started != ActionRunning || pathIndex != NotFollowing || !HasPendingRequest())
                return started;
        }
        if (!tiles->IsPathReady(request))
            return ActionRunning;
        pathLength = tiles->TakePath(request, MaxPathCells, path);
        // The answer has been taken, so the handle is cleared; otherwise Stop, Abort or the next
        // Start would release it again.
        request = PathHandle();
        if (pathLength <= 0)
        {
            // A negative length must not remain, since Persist rejects it when the walk is read
            // back.
            pathLength = 0;
            return ActionFailed;
        }
        // Following begins at path[1]. With 256 cells the index runs from 1 to 255, and reaching
        // 256 marks the end of the leg. A path of one cell has no path[1], hence the bound check.
        pathIndex = 1;
        if (pathIndex < pathLength)
            SteerTo(path[pathIndex]);
        character->PlayAnimation(walkAnimation, 1.0f, 1.0f);
        return ActionRunning;
    }

    const Math::Vector3 position = character->GetPosition();
    const int32_t goal = tiles->GetTileIndex(target);
    const int32_t here = tiles->GetTileIndex(position);
    // Tested before the path, so cells left over are ignored once the goal tile is reached. The
    // heading is worked out again in each update here, unlike on the path, where it is set once
    // per cell.
    if (here == goal)
    {
        if (FlatDistance(position, target) < ArrivalDistance)
            return ActionDone;
        character->SetDirection(FlatDifference(target, position));
        return ActionRunning;
    }
    if (pathLength > 1)
    {
        if (pathIndex < pathLength)
        {
            // The speed follows the tile stood on, not the one headed for, and is set again in
            // each update so that a change of crowded takes effect.
            character->speedFactor = SpeedOn(here);
            if (here == path[pathIndex])
            {
                ++pathIndex;
                if (pathIndex < pathLength)
                    SteerTo(path[pathIndex]);
            }
        }
        else
        {
            // The end of a leg of a longer walk: the next one is asked for from here, in this step.
            PlayArrival();
            pathIndex = NotFollowing;
            return Start(stack);
        }
    }
    return ActionRunning;
}

// Crowding overrides the tile type, and a type not named here, or a missing description, gives 1
// before the walk's factor. The tile map is used unchecked, so call this only after Update's null
// test.
float MoveTo::SpeedOn(int32_t tile) const
{
    const CharacterDescription* tuning = description.Get();
    float speed = 1.0f;
    if (crowded)
        speed = tuning != nullptr ? tuning->CrowdedSpeed : 1.0f;
    else if (tuning != nullptr)
    {
        const int32_t type = RunningGame::GetTileMap()->GetTileType(tile) & TileMap::TypeIndexBits;
        if (type == TileMap::RoadSurface)
            speed = tuning->SpeedOnType0;
        else if (type == TileMap::SecondRoadSurface || type == TileMap::BoatFootprint)
            speed = tuning->SpeedOnType1And9;
    }
    return speed * speedFactor;
}

void MoveTo::SteerTo(int32_t cell)
{
    const TileMap* tiles = RunningGame::GetTileMap();
    const Math::Vector3 ground = tiles->GetGroundPosition(tiles->GetTileCentre(cell), false, nullptr);
    character->SetDirection(FlatDifference(ground, character->GetPosition()));
}

void MoveTo::Tick(ActionStack&, const System::Time&)
{
    const SpatialIndex* index = RunningGame::GetSpatialIndex();
    if (character == nullptr || index == nullptr)
        return;
    const Math::Vector3 extent(CrowdRadius, CrowdRadius, CrowdRadius);
    const CharacterComponent* nearest = index->FindNearest(character->GetPosition(), extent, 0, character);
    // The order breaks the tie between two walkers that are each other's nearest: the one that
    // comes first slows and the other keeps its speed, so they draw apart instead of both slowing.
    crowded = nearest != nullptr && SpatialIndex::ComesBefore(*character, *nearest) &&
              nearest->direction.Dot(character->direction).AsFloat() > 0.0f;
}

void MoveTo::PlayArrival()
{
    if (character != nullptr)
        character->PlayAnimation(arrivalAnimation, 1.0f, 1.0f);
}

void MoveTo::ReleaseRequest()
{
    if (!HasPendingRequest())
        return;
    if (TileMap* tiles = RunningGame::GetTileMap())
        tiles->ReleasePath(request);
    // Cleared even when there is no tile map to tell, which makes a second call do nothing.
    request = PathHandle();
}

void MoveTo::Stop(ActionStack&)
{
    ReleaseRequest();
    PlayArrival();
}

void MoveTo::Abort()
{
    ReleaseRequest();
    PlayArrival();
}

bool MoveTo::References(const ComponentEntity* entity) const
{
    // A null entity matches nothing, not even a walk without a character.
    return entity != nullptr && character != nullptr && character->entity == entity;
}

// One sequence of calls both reads and writes, so the order of the fields is the stored format.
void MoveTo::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    Object::InternalPtr<CharacterComponent> storedCharacter(character);
    storedCharacter.Serialize(serializer);
    description.Serialize(serializer);
    serializer.Serialize(pathLength);
    serializer.Serialize(pathIndex);
    // Must come before the path is read, because the length decides how many cells go into the
    // fixed array: 300 would run past its 256. An index equal to the length is valid, being the
    // state at the end of a leg.
    if (reading && (pathLength < 0 || pathLength > MaxPathCells || pathIndex < NotFollowing || pathIndex > pathLength))
    {
        serializer.SetFailed();
        pathLength = 0;
        pathIndex = NotFollowing;
    }
    if (serializer.HasFailed())
        return;
    serializer.Serialize(pathLength, path);
    if (reading)
    {
        character = storedCharacter.Get();
        request = PathHandle();
        const int32_t size = MapSizeForRead();
        const int32_t cells = size * size;
        for (int32_t i = 0; i < pathLength; ++i)
        {
            // Cells are later turned into positions by SteerTo. On a map of side 100, for example,
            // 0 to 9999 pass and 10000 fails the read.
            if (path[i] < 0 || path[i] >= cells)
                serializer.SetFailed();
        }
    }
    target.Serialize(serializer);
    serializer.Serialize(passableMask);
    serializer.Serialize(walkAnimation);
    serializer.Serialize(arrivalAnimation);
    if (serializer.GetVersion() == MoveToFirstBlockVersion)
    {
        // The old reference has to be consumed, or crowded and speedFactor would be read from the
        // wrong place.
        Object::InternalBasePtr dropped;
        dropped.Serialize(serializer);
        pathProfile = TileMap::DefaultProfile;
    }
    else
    {
        serializer.Serialize(pathProfile);
    }
    serializer.Serialize(crowded);
    serializer.Serialize(speedFactor);
}
