#include "CharacterFixture.h"
#include "game/entity/EntityFixture.h"

#include "citizen/AnimationActions.h"
#include "citizen/MoveTo.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"
#include "system/MemoryAllocator.h"
#include "world/pathing/PathThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharacterFixture;

namespace
{
    float FlatDistance(const Math::Vector3& a, const Math::Vector3& b)
    {
        const Math::Vector3 d = a - b;
        return Math::Vector3(d.AsFloat3()[0], d.AsFloat3()[1], 0.0f).Length().AsFloat();
    }

    int32_t PlayingAnimation(const CharacterComponent* character)
    {
        return character->model->meshInstance.GetCurrentAnimationIndex();
    }

    bool HoldsReadWalk(const Object::Internal* holder, const Object::Internal* object)
    {
        return ComponentEntity::HoldsComponent(holder, object) || CharacterComponent::HoldsAction(holder, object);
    }

    // A MoveTo block written field by field, of the version, without a character: for what the class itself would
    // never write.
    struct MoveToBlock
    {
        int32_t version = MoveTo::BlockVersion;
        bool started = false;
        int32_t length = 3;
        int32_t index = 1;
        std::vector<int32_t> cells = {33, 34, 35};
        int32_t profile = TileMap::UniformProfile;

        EntityFixture::Bytes Write() const
        {
            return EntityFixture::Save([this](IO::Serializer& outer) {
                IO::Stream& stream = outer.GetStream();
                {
                    IO::Serializer base(stream, Action::BlockVersion);
                    bool flag = started;
                    base.Serialize(flag);
                }
                IO::Serializer block(stream, version);
                Object::InternalPtr<CharacterComponent> character;
                character.Serialize(block);
                Object::ExternalPtr<CharacterDescription> description;
                description.Serialize(block);
                int32_t count = length;
                int32_t at = index;
                block.Serialize(count);
                block.Serialize(at);
                std::vector<int32_t> path = cells;
                block.Serialize(static_cast<int32_t>(path.size()), path.data());
                Math::Vector3 target(1.5f, 2.5f, 0.0f);
                target.Serialize(block);
                uint32_t mask = TileMap::WalkableTypes;
                block.Serialize(mask);
                int32_t walk = WalkAnimation;
                int32_t arrival = RunAnimation;
                block.Serialize(walk);
                block.Serialize(arrival);
                if (version == 0)
                {
                    Object::InternalBasePtr old;
                    old.Serialize(block);
                }
                else
                {
                    int32_t stored = profile;
                    block.Serialize(stored);
                }
                bool crowded = true;
                block.Serialize(crowded);
                float speed = 1.05f;
                block.Serialize(speed);
            });
        }
    };

    bool ReadMoveTo(const EntityFixture::Bytes& bytes, MoveTo& into)
    {
        return EntityFixture::Load(bytes, [&into](IO::Serializer& outer) { into.Persist(outer.GetStream()); });
    }

    // A winding corridor of 32 x 32 tiles from (0, 0) to (0, 30): every odd row a wall with a gap at alternating
    // ends, longer than one leg of a walk.
    std::vector<std::string> Corridor()
    {
        std::vector<std::string> rows(32, std::string(32, '.'));
        for (int32_t y = 1; y < 32; y += 2)
        {
            rows[y] = std::string(32, '#');
            rows[y][y % 4 == 1 ? 31 : 0] = '.';
        }
        return rows;
    }

    // Writes the action as a persisted object and reads it back as a new one (null when refused).
    template <typename T>
    T* RoundTrip(T* action, EntityFixture::Bytes* written = nullptr)
    {
        const EntityFixture::Bytes bytes = EntityFixture::Save([action](IO::Serializer& serializer) {
            Object::InternalPtr<T> pointer(action);
            serializer.Serialize(pointer);
        });
        if (written != nullptr)
            *written = bytes;
        T* read = nullptr;
        const bool sound = EntityFixture::Load(bytes, [&read](IO::Serializer& serializer) {
            Object::InternalPtr<T> pointer;
            serializer.Serialize(pointer);
            read = pointer.Get();
        });
        EXPECT_TRUE(sound);
        return read;
    }

    struct WalkingTest : CharacterTest
    {
        MoveTo* Send(CharacterComponent* character, const Math::Vector3& target, int32_t walk = RunAnimation,
                     int32_t arrival = IdleAnimation, uint32_t mask = TileMap::WalkableTypes)
        {
            MoveTo* move = new MoveTo(character, walk, arrival, target, mask, TileMap::DefaultProfile);
            character->actions.Push(move);
            return move;
        }

        CitizenComponent* Citizen(const Math::Vector3& at)
        {
            CharacterComponent* character = Place(Kind(nullptr, true), at);
            CitizenComponent* citizen = character->entity->GetComponent<CitizenComponent>();
            EXPECT_NE(nullptr, citizen);
            EXPECT_EQ(character, citizen->Character.Get());
            return citizen;
        }
    };
}

TEST_F(WalkingTest, AWalkFollowsItsPathAndArrivesFacingAlongItsLastLeg)
{
    RunningGame::SetTileMap(&FlatMap(32));
    CharacterComponent* character = Place(Kind(), Centre(3, 3));
    const Math::Vector3 target = Centre(20, 12) + Math::Vector3(0.3f, -0.2f, 0.0f);
    MoveTo* move = Send(character, target);
    EXPECT_GE(move->speedFactor, 0.9f);
    EXPECT_LE(move->speedFactor, 1.1f);
    EXPECT_NE(1.0f, move->speedFactor);
    const int32_t serial = map->GetPathThread()->GetNextSerial();

    // The answer is taken in the step of the request when the path thread is quick enough, else in the next.
    Step(step);
    EXPECT_EQ(serial + 1, map->GetPathThread()->GetNextSerial());
    Step(step);
    ASSERT_GE(move->pathIndex, 1);
    EXPECT_FALSE(move->HasPendingRequest());
    EXPECT_EQ(At(3, 3), move->path[0]);
    EXPECT_EQ(At(20, 12), move->path[move->pathLength - 1]);
    EXPECT_EQ(RunAnimation, PlayingAnimation(character));

    // The walk ends on what the step before left: that is where it arrived.
    Math::Vector3 arrived;
    int32_t steps = 0;
    for (; steps < 2000 && !character->actions.IsEmpty(); ++steps)
    {
        arrived = character->GetPosition();
        Step(step);
    }
    EXPECT_LT(steps, 2000);
    EXPECT_LT(FlatDistance(arrived, target), MoveTo::ArrivalDistance);
    EXPECT_EQ(IdleAnimation, PlayingAnimation(character));
    // The last leg ran straight at the target inside its tile: the heading is its direction's.
    EXPECT_NEAR(character->direction.Heading(), character->heading, 1e-3f);
    EXPECT_EQ(serial + 1, map->GetPathThread()->GetNextSerial());
}

TEST_F(WalkingTest, AWalkEndsAtOnceBesideTheTargetAndStraightInsideTheTargetsTile)
{
    RunningGame::SetTileMap(&FlatMap(32));
    const int32_t serial = map->GetPathThread()->GetNextSerial();

    // Within 0.05: done at Start without the walk animation; the stop plays the arrival animation.
    CharacterComponent* beside = Place(Kind(), Centre(4, 4));
    MoveTo* there = Send(beside, Centre(4, 4) + Math::Vector3(0.03f, 0.03f, 0.0f), WalkAnimation, RunAnimation);
    EXPECT_EQ(ActionDone, there->Start(beside->actions));
    Step(step);
    EXPECT_TRUE(beside->actions.IsEmpty());
    EXPECT_EQ(RunAnimation, PlayingAnimation(beside));

    // In the own tile: no request, the cell is the tile, and the walk ends within 0.05 of the point.
    CharacterComponent* inTile = Place(Kind(), Centre(10, 10) + Math::Vector3(-0.4f, -0.4f, 0.0f));
    const Math::Vector3 target = Centre(10, 10) + Math::Vector3(0.4f, 0.35f, 0.0f);
    MoveTo* inTileWalk = Send(inTile, target);
    Step(step);
    EXPECT_FALSE(inTileWalk->HasPendingRequest());
    EXPECT_EQ(0, inTileWalk->pathIndex);
    EXPECT_EQ(1, inTileWalk->pathLength);
    Math::Vector3 arrived;
    for (int32_t i = 0; i < 200 && !inTile->actions.IsEmpty(); ++i)
    {
        arrived = inTile->GetPosition();
        Step(step);
    }
    EXPECT_TRUE(inTile->actions.IsEmpty());
    EXPECT_LT(FlatDistance(arrived, target), MoveTo::ArrivalDistance);
    EXPECT_EQ(serial, map->GetPathThread()->GetNextSerial());
}

TEST_F(WalkingTest, ARefusedRequestOrAnEmptyPathFailsTheWalk)
{
    // Land split by a wall: the request is refused and Start fails.
    std::vector<std::string> walled(16, std::string(16, '.'));
    for (std::string& row : walled)
        row[8] = '#';
    RunningGame::SetTileMap(&PictureMap(16, walled));
    CharacterComponent* character = Place(Kind(), Centre(2, 2));
    MoveTo refused(character, WalkAnimation, IdleAnimation, Centre(12, 2), TileMap::WalkableTypes,
                   TileMap::DefaultProfile);
    EXPECT_EQ(ActionFailed, refused.Start(character->actions));
    EXPECT_FALSE(refused.HasPendingRequest());

    // A road across, which the mask does not pass: one region, but the answer is an empty path.
    std::vector<std::string> road(16, std::string(16, '.'));
    for (std::string& row : road)
        row[8] = 'R';
    RunningGame::SetTileMap(&PictureMap(16, road));
    CharacterComponent* walker = Place(Kind(), Centre(2, 2));
    std::vector<std::string> log;
    MoveTo* empty = Send(walker, Centre(12, 2), WalkAnimation, IdleAnimation, TileMap::TypeBit(TileMap::FlatGround));
    EXPECT_EQ(TileMap::TypeBit(TileMap::FlatGround), empty->passableMask);
    Step(step);
    Step(step);
    EXPECT_TRUE(walker->actions.IsEmpty());
}

// A walk that ends before it takes its answer gives its path back: a thousand walks aborted, stopped under a chain
// pushed over them, or started again while they wait leave the path thread's slots and the heap at their baseline.
TEST_F(WalkingTest, AWalkEndedBeforeItTakesItsAnswerGivesItsPathBack)
{
    RunningGame::SetTileMap(&FlatMap(32));
    // Each answer is in its slot as soon as it is asked for, and stays there until it is taken.
    PathThread& thread = *map->GetPathThread();
    thread.SetSynchronous(true);
    CharacterComponent* character = Place(Kind(), Centre(3, 3));
    enum Ending
    {
        Aborted,
        Stopped,
        StartedAgain,
        EndingCount,
    };
    auto walkAndEnd = [&](int32_t ending) {
        MoveTo walk(character, WalkAnimation, IdleAnimation, Centre(28, 20), TileMap::WalkableTypes,
                    TileMap::DefaultProfile);
        ASSERT_EQ(ActionRunning, walk.Start(character->actions));
        ASSERT_TRUE(walk.HasPendingRequest());
        if (ending == StartedAgain)
        {
            ASSERT_EQ(ActionRunning, walk.Start(character->actions));
            ASSERT_TRUE(walk.HasPendingRequest());
        }
        if (ending == Stopped)
            walk.Stop(character->actions);
        else
            walk.Abort();
        EXPECT_FALSE(walk.HasPendingRequest());
    };
    for (int32_t ending = 0; ending < EndingCount; ++ending)
        walkAndEnd(ending);
    const int32_t slots = thread.GetSlotCount();
    const int32_t heap = System::MemoryAllocator::Get()->GetBytesInUse();
    for (int32_t i = 0; i < 1000; ++i)
        walkAndEnd(i % EndingCount);
    EXPECT_EQ(slots, thread.GetSlotCount());
    EXPECT_EQ(heap, System::MemoryAllocator::Get()->GetBytesInUse());
}

TEST_F(WalkingTest, APathOfMoreThan256CellsIsWalkedInLegsAskedForFromWhereTheCharacterStands)
{
    RunningGame::SetTileMap(&PictureMap(32, Corridor()));
    CharacterComponent* character = Place(Kind(), Centre(0, 0));
    const Math::Vector3 target = Centre(0, 30);
    MoveTo* move = Send(character, target);
    const int32_t serial = map->GetPathThread()->GetNextSerial();
    const System::Time quick{1.0f / 15.0f};
    int32_t legs = 0;
    int32_t arrivals = 0;
    int32_t last = -1;
    int32_t steps = 0;
    int32_t askedFrom = -1;
    Math::Vector3 arrived;
    for (; steps < 6000 && !character->actions.IsEmpty(); ++steps)
    {
        const int32_t before = move->pathIndex;
        const int32_t asked = map->GetPathThread()->GetNextSerial();
        const int32_t standing = map->GetTileIndex(character->GetPosition());
        arrived = character->GetPosition();
        Step(quick);
        if (character->actions.IsEmpty())
            break;
        if (map->GetPathThread()->GetNextSerial() != asked)
            askedFrom = standing;
        // A walk is never left between steps without its path or a request for it.
        EXPECT_TRUE(move->pathIndex != MoveTo::NotFollowing || move->HasPendingRequest()) << steps;
        if (before == MoveTo::MaxPathCells && move->pathIndex == MoveTo::NotFollowing)
        {
            ++arrivals;
            EXPECT_EQ(IdleAnimation, PlayingAnimation(character));
            EXPECT_EQ(MoveTo::MaxPathCells, move->pathLength);
        }
        if (move->pathIndex == 1 && last != 1)
        {
            ++legs;
            // Each leg starts where the character stood when it asked.
            EXPECT_EQ(askedFrom, move->path[0]) << legs;
        }
        last = move->pathIndex;
    }
    EXPECT_LT(steps, 6000);
    EXPECT_GE(legs, 2);
    EXPECT_EQ(legs - 1, arrivals);
    EXPECT_EQ(serial + legs, map->GetPathThread()->GetNextSerial());
    EXPECT_LT(FlatDistance(arrived, target), MoveTo::ArrivalDistance);
}

// The request is not stored: a walk saved while it waits for its answer asks again when it is read back, and with an
// answer that is there at once (a synchronous path thread) it walks on in step with the walk that was never saved.
TEST_F(WalkingTest, AWalkReadBackWhileItWaitsForItsPathWalksOnAsTheUnsavedWalk)
{
    RunningGame::SetTileMap(&PictureMap(32, Corridor()));
    map->GetPathThread()->SetSynchronous(true);
    // Two walkers on one spot, out of each other's way: with the index gone once they are placed, neither is
    // crowded.
    CharacterComponent* unsaved = Place(Kind(), Centre(0, 0));
    CharacterComponent* saved = Place(Kind(), Centre(0, 0));
    RunningGame::SetSpatialIndex(nullptr);
    const Math::Vector3 target = Centre(0, 30);
    MoveTo* walks[] = {Send(unsaved, target), Send(saved, target)};
    for (MoveTo* walk : walks)
        walk->speedFactor = 1.0f;
    const System::Time quick{1.0f / 15.0f};
    int32_t steps = 0;
    for (; steps < 3000 && !(walks[1]->pathIndex == MoveTo::NotFollowing && walks[1]->HasPendingRequest()); ++steps)
        Step(quick);
    ASSERT_LT(steps, 3000) << "the walk never waited for a leg";

    // The waiting walk's block read back in place of the walk, as a load gives it.
    walks[1]->character = nullptr;
    const EntityFixture::Bytes block =
        EntityFixture::Save([&walks](IO::Serializer& outer) { walks[1]->Persist(outer.GetStream()); });
    walks[1]->character = saved;
    MoveTo* read = new MoveTo();
    ASSERT_TRUE(ReadMoveTo(block, *read));
    ASSERT_TRUE(read->started);
    read->character = saved;
    saved->actions.Push(read);
    // The next leg's first cells.
    for (int32_t step = 0; step < 200; ++step)
    {
        Step(quick);
        ASSERT_EQ(walks[0]->pathIndex, read->pathIndex) << step;
        ASSERT_EQ(unsaved->GetPosition(), saved->GetPosition()) << step;
    }
    EXPECT_GT(read->pathIndex, 1);
    RunningGame::SetSpatialIndex(&index);
}

TEST_F(WalkingTest, OnlyTheEarlierOfTwoCharactersWalkingOneWayIsCrowdedAndWalksAtTheCrowdedSpeed)
{
    std::vector<std::string> rows(16, std::string(16, '.'));
    rows[5] = std::string(16, 'R');
    RunningGame::SetTileMap(&PictureMap(16, rows));
    CharacterDescription* tuning = Tuning();
    tuning->CrowdedSpeed = 0.5f;
    tuning->SpeedOnType0 = 1.5f;
    ComponentDescription* kind = Kind(tuning);
    CharacterComponent* placed = Place(kind, Centre(2, 2));
    CharacterComponent* other = Place(kind, Centre(2, 2) + Math::Vector3(0.3f, 0.0f, 0.0f));
    CharacterComponent* roadWalker = Place(kind, Centre(9, 8));
    // The order of characters is their persistent ids' (a save keeps them; a read game's registry follows the order
    // it read its objects in).
    ASSERT_NE(placed->GetId(), other->GetId());
    CharacterComponent* first = placed->GetId() < other->GetId() ? placed : other;
    CharacterComponent* second = first == placed ? other : placed;
    MoveTo* firstMove = Send(first, Centre(12, 2));
    MoveTo* secondMove = Send(second, Centre(12, 2));
    Step(step);
    Step(step);
    first->SetDirection(Math::Vector3(1.0f, 0.0f, 0.0f));
    second->SetDirection(Math::Vector3(1.0f, 0.2f, 0.0f));
    first->Tick(step);
    second->Tick(step);
    EXPECT_TRUE(firstMove->crowded);
    EXPECT_FALSE(secondMove->crowded);
    second->SetDirection(Math::Vector3(-1.0f, 0.0f, 0.0f));
    first->Tick(step);
    EXPECT_FALSE(firstMove->crowded);

    // Walking: the crowded speed, else by the tile's type, times the walk's own factor.
    second->SetDirection(Math::Vector3(1.0f, 0.0f, 0.0f));
    first->Tick(step);
    Step(step);
    EXPECT_FLOAT_EQ(0.5f * firstMove->speedFactor, first->speedFactor);
    EXPECT_FLOAT_EQ(secondMove->speedFactor, second->speedFactor);
    MoveTo* road = Send(roadWalker, Centre(9, 2));
    for (int32_t i = 0; i < 200 && map->GetTileIndex(roadWalker->GetPosition()) != At(9, 5); ++i)
        Step(step);
    ASSERT_EQ(At(9, 5), map->GetTileIndex(roadWalker->GetPosition()));
    Step(step);
    EXPECT_FLOAT_EQ(1.5f * road->speedFactor, roadWalker->speedFactor);
}

TEST_F(WalkingTest, TheWalksBlockRoundTripsReadsVersionZeroAndRefusesImpossiblePaths)
{
    RunningGame::SetTileMap(&FlatMap(32));
    CharacterComponent* character = Place(Kind(), Centre(3, 3));
    MoveTo* move = Send(character, Centre(9, 3) + Math::Vector3(0.25f, 0.0f, 0.0f));
    move->pathProfile = TileMap::FieldProfile;
    for (int32_t i = 0; i < 20; ++i)
        Step(step);
    ASSERT_GE(move->pathIndex, 1);
    EntityFixture::Bytes written;
    MoveTo* back = RoundTrip(move, &written);
    ASSERT_NE(nullptr, back);
    EXPECT_NE(character, back->character);  // the character was read with it
    ASSERT_NE(nullptr, back->character);
    EXPECT_EQ(defaultTuning, back->description.Get());
    EXPECT_EQ(move->pathLength, back->pathLength);
    EXPECT_EQ(move->pathIndex, back->pathIndex);
    for (int32_t i = 0; i < move->pathLength; ++i)
        EXPECT_EQ(move->path[i], back->path[i]);
    EXPECT_EQ(move->target, back->target);
    EXPECT_EQ(move->passableMask, back->passableMask);
    EXPECT_EQ(RunAnimation, back->walkAnimation);
    EXPECT_EQ(IdleAnimation, back->arrivalAnimation);
    EXPECT_EQ(TileMap::FieldProfile, back->pathProfile);
    EXPECT_EQ(move->speedFactor, back->speedFactor);
    EXPECT_FALSE(back->HasPendingRequest());
    delete back->character->entity;
    Object::InternalFactory::Get()->DeleteUnownedReadObjects(HoldsReadWalk);

    // Version 0: a reference in the profile's place, dropped; the profile stays 0.
    MoveToBlock old;
    old.version = 0;
    MoveTo fromOld;
    ASSERT_TRUE(ReadMoveTo(old.Write(), fromOld));
    EXPECT_EQ(TileMap::DefaultProfile, fromOld.pathProfile);
    EXPECT_EQ(3, fromOld.pathLength);
    EXPECT_EQ(35, fromOld.path[2]);
    EXPECT_TRUE(fromOld.crowded);
    EXPECT_EQ(1.05f, fromOld.speedFactor);

    const struct
    {
        int32_t length;
        int32_t index;
        std::vector<int32_t> cells;
        bool reads;
    } cases[] = {
        {0, -1, {}, true},
        {3, 3, {1, 2, 3}, true},
        {3, -1, {1, 2, 1023}, true},
        {257, 1, {}, false},
        {-1, -1, {}, false},
        {3, -2, {1, 2, 3}, false},
        {3, 4, {1, 2, 3}, false},
        {3, 1, {1, 2, 1024}, false},  // outside the 32-tile map
        {3, 1, {1, -1, 3}, false},
    };
    for (const auto& c : cases)
    {
        MoveToBlock block;
        block.length = c.length;
        block.index = c.index;
        block.cells = c.cells;
        MoveTo read;
        EXPECT_EQ(c.reads, ReadMoveTo(block.Write(), read)) << c.length << " " << c.index;
        EXPECT_GE(read.pathLength, 0);
        EXPECT_LE(read.pathLength, MoveTo::MaxPathCells);
    }

    // A started walk read back without a path asks for one at its first Update.
    MoveToBlock waiting;
    waiting.started = true;
    waiting.length = 0;
    waiting.index = MoveTo::NotFollowing;
    waiting.cells.clear();
    MoveTo* resumed = new MoveTo();
    ASSERT_TRUE(ReadMoveTo(waiting.Write(), *resumed));
    EXPECT_TRUE(resumed->started);
    CharacterComponent* other = Place(Kind(), Centre(20, 20));
    resumed->character = other;
    other->actions.Push(resumed);
    const int32_t serial = map->GetPathThread()->GetNextSerial();
    Step(step);
    EXPECT_TRUE(resumed->HasPendingRequest() || resumed->pathIndex >= 1);
    EXPECT_EQ(serial + 1, map->GetPathThread()->GetNextSerial());
}

TEST_F(WalkingTest, WorkPlaysStandingStillTurnsSpendsAToolAndEndsInTheUpdateAfterItsTime)
{
    RunningGame::SetTileMap(&FlatMap(16));
    CitizenComponent* citizen = Citizen(Centre(5, 5));
    CharacterComponent* character = citizen->Character.Get();
    citizen->ToolUses = 1;
    const System::Time quarter{0.25f};
    PerformWork* work = new PerformWork(citizen, 90.0f, RunAnimation, System::Time(1.0f), true, 7);
    EXPECT_EQ(System::Time(1.0f), work->duration);
    character->actions.Push(work);
    int32_t updates = 0;
    const Math::Vector3 start = character->GetPosition();
    Math::Vector3 working;
    while (!character->actions.IsEmpty() && updates < 20)
    {
        working = character->GetPosition();
        Step(quarter);
        ++updates;
        if (updates == 1)
        {
            EXPECT_EQ(RunAnimation, PlayingAnimation(character));
            EXPECT_EQ(0.0f, character->speedFactor);
            EXPECT_EQ(90.0f, character->heading);
            EXPECT_EQ(0, citizen->ToolUses);
        }
    }
    // Started and updated in the first step; 0, 0.25, 0.5, 0.75 below 1 s; the fifth Update ends it.
    EXPECT_EQ(5, updates);
    EXPECT_EQ(start, working);  // until the step it ended in, whatever the animation's root did
    EXPECT_EQ(IdleAnimation, PlayingAnimation(character));

    // Interrupted and started again: another use is spent (none left), the duration stays.
    PerformWork* again = new PerformWork(citizen, PerformWork::KeepHeading, RunAnimation, System::Time(2.0f), true, 1);
    EXPECT_EQ(System::Time(2.0f * CitizenDescription::DefaultNoToolWorkFactor), again->duration);
    citizen->ToolUses = 1;
    character->actions.Push(again);
    Step(quarter);
    EXPECT_EQ(0, citizen->ToolUses);
    EXPECT_EQ(90.0f, character->heading);
    character->actions.Push(new PlayAnimation(character->entity, WalkAnimation, System::Time(0.5f)));
    Step(quarter);
    EXPECT_EQ(WalkAnimation, PlayingAnimation(character));
    Step(quarter);
    Step(quarter);  // the animation's time is reached: the work starts again
    EXPECT_EQ(0, citizen->ToolUses);
    EXPECT_EQ(System::Time(2.0f * CitizenDescription::DefaultNoToolWorkFactor), again->duration);
    EXPECT_EQ(RunAnimation, PlayingAnimation(character));

    // Without tools the duration is what was asked.
    PerformWork plain(citizen, PerformWork::KeepHeading, WalkAnimation, System::Time(2.0f), false, 1);
    EXPECT_EQ(System::Time(2.0f), plain.duration);
}

TEST_F(WalkingTest, ShowToolShowsToolsAndGoodsAndHidesEverythingElse)
{
    RunningGame::SetTileMap(&FlatMap(16));
    CitizenComponent* citizen = Citizen(Centre(5, 5));
    const struct
    {
        int32_t item;
        int32_t held;
    } cases[] = {{0, 0},
                 {4, 4},
                 {10, 10},
                 {-2, -2},
                 {11, CitizenComponent::NoHeldItem},
                 {-1, CitizenComponent::NoHeldItem},
                 {-3, CitizenComponent::NoHeldItem}};
    for (const auto& c : cases)
    {
        citizen->HeldItemIndex = 5;
        citizen->Character->actions.Push(new ShowTool(citizen, c.item));
        Step(step);
        EXPECT_EQ(c.held, citizen->HeldItemIndex) << c.item;
        EXPECT_TRUE(citizen->Character->actions.IsEmpty());
    }
    ShowTool held(citizen, 3);
    citizen->HeldItemIndex = 3;
    held.Abort();
    EXPECT_EQ(CitizenComponent::NoHeldItem, citizen->HeldItemIndex);
    EXPECT_TRUE(held.References(citizen->entity));
    EXPECT_FALSE(held.References(nullptr));
}

TEST_F(WalkingTest, EveryKindsBlockRoundTrips)
{
    RunningGame::SetTileMap(&FlatMap(16));
    CitizenComponent* citizen = Citizen(Centre(5, 5));
    citizen->ToolUses = 3;
    PerformWork work(citizen, 45.0f, RunAnimation, System::Time(1.5f), true, 9);
    work.elapsed = System::Time(0.5f);
    work.started = true;
    PerformWork* workBack = RoundTrip(&work);
    ASSERT_NE(nullptr, workBack);
    EXPECT_TRUE(workBack->started);
    ASSERT_NE(nullptr, workBack->citizen);
    EXPECT_EQ(45.0f, workBack->heading);
    EXPECT_EQ(RunAnimation, workBack->animation);
    EXPECT_EQ(work.duration, workBack->duration);
    EXPECT_EQ(work.elapsed, workBack->elapsed);
    EXPECT_TRUE(workBack->usesTools);
    EXPECT_EQ(9, workBack->tag);
    ComponentEntity* readCitizen = workBack->citizen->entity;
    delete workBack;
    delete readCitizen;

    ShowTool tool(citizen, -2);
    ShowTool* toolBack = RoundTrip(&tool);
    ASSERT_NE(nullptr, toolBack);
    EXPECT_EQ(-2, toolBack->item);
    ASSERT_NE(nullptr, toolBack->citizen);
    readCitizen = toolBack->citizen->entity;
    delete toolBack;
    delete readCitizen;

    PlayAnimation play(citizen->entity, WalkAnimation, System::Time(2.0f));
    play.elapsed = System::Time(0.75f);
    PlayAnimation* playBack = RoundTrip(&play);
    ASSERT_NE(nullptr, playBack);
    EXPECT_EQ(WalkAnimation, playBack->animation);
    EXPECT_EQ(play.duration, playBack->duration);
    EXPECT_EQ(play.elapsed, playBack->elapsed);
    ASSERT_NE(nullptr, playBack->entity);
    EXPECT_TRUE(playBack->References(playBack->entity));
    readCitizen = playBack->entity;
    delete playBack;
    delete readCitizen;
    Object::InternalFactory::Get()->DeleteUnownedReadObjects(HoldsReadWalk);

    // PlayAnimation ends once its time is reached.
    PlayAnimation timed(citizen->entity, WalkAnimation, System::Time(0.5f));
    EXPECT_EQ(ActionRunning, timed.Start(citizen->Character->actions));
    EXPECT_EQ(WalkAnimation, PlayingAnimation(citizen->Character.Get()));
    EXPECT_EQ(ActionRunning, timed.Update(citizen->Character->actions, System::Time(0.25f)));
    EXPECT_EQ(ActionDone, timed.Update(citizen->Character->actions, System::Time(0.25f)));
}
