/*
 * Checks the character component and its description: the stored fields and their limits, the
 * fallback tuning, damped turning, movement by root motion, height placement, leaving the world,
 * and saving and loading. Tests that need characters set a flat map on RunningGame, place them
 * through the fixture and step them, comparing against numbers worked out from the tuning. A
 * logging action shows which calls the action stack makes, and plain byte vectors let records be
 * compared and altered.
 */
#include "CharacterFixture.h"
#include "game/entity/EntityFixture.h"

#include "citizen/MoveTo.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace CharacterFixture;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Serialize both writes and reads, depending on how the stream was opened. Only the bytes up
    // to the current position are returned, not the whole 256 created. Writing has to succeed even
    // for values that reading refuses, since the table of bad cases goes through here.
    Bytes WriteTuning(CharacterDescription& description)
    {
        IO::MemoryStream stream;
        stream.Create(256);
        EXPECT_TRUE(description.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The stream is opened at exactly the size of the record. The verdict of Serialize is returned
    // rather than expected, because some callers want a refusal.
    bool ReadTuning(CharacterDescription& description, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return description.Serialize(stream);
    }

    // An action that logs what the stack asks of it.
    class ProbeStepAction : public Action
    {
        REFLECTED_TYPE(ProbeStepAction);

    public:
        // A probe made without arguments has no log, so Note stays silent for it.
        ProbeStepAction() = default;
        explicit ProbeStepAction(std::vector<std::string>* into, const char* tag) : log(into), name(tag) {}
        // Start and Update both answer that the action is still running, so a probe does not
        // finish by itself and stays on the stack until it is aborted.
        ActionResult Start(ActionStack&) override { return Note("start", ActionRunning); }
        ActionResult Update(ActionStack&, const System::Time&) override { return Note("update", ActionRunning); }
        void Abort() override { Note("abort", ActionDone); }
        // Logs the tag and the call, such as "below abort", and hands the result straight through
        // so that each override stays a single line. The log belongs to the test and has to
        // outlive the probe's calls.
        ActionResult Note(const char* what, ActionResult result)
        {
            if (log != nullptr)
                log->push_back(name + " " + what);
            return result;
        }

        std::vector<std::string>* log = nullptr;
        std::string name;
    };

    REFLECTED_TYPE_DEFINE(ProbeStepAction, Action);

    // An object counts as held if it is a component of an entity or an action of a character. Both
    // relations are needed, since a saved character brings its actions along.
    bool HoldsRead(const Object::Internal* holder, const Object::Internal* object)
    {
        return ComponentEntity::HoldsComponent(holder, object) || CharacterComponent::HoldsAction(holder, object);
    }

    // The yaw the model shows, in degrees. It trails the character's heading while a damped turn
    // is under way.
    float Yaw(const CharacterComponent* character)
    {
        return character->model->yaw;
    }

    float Height(const CharacterComponent* character)
    {
        return character->GetPosition().AsFloat3()[2];
    }
}

TEST_F(CharacterTest, TheDescriptionKeepsItsTenFieldsInOrderAndRefusesValuesThatCannotDriveACharacter)
{
    CharacterDescription defaults;
    EXPECT_EQ(6, defaults.GetFileVersion());
    EXPECT_EQ(CharacterComponent::TypeId(), defaults.GetComponentType());
    // These are the nine float fields; the tenth, FixedHeight, is a bool and is checked by itself
    // after the loop.
    const float expected[] = {0.25f, 0.0f, 0.85f, 0.1f, 1.0f, 1.0f, 1.0f, 0.0f, -10.0f};
    const float read[] = {defaults.Radius, defaults.YawOffset, defaults.TurnDamping, defaults.AnimationBlendTime,
                          defaults.CrowdedSpeed, defaults.SpeedOnType1And9, defaults.SpeedOnType0, defaults.Height,
                          defaults.MinHeight};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(expected[i], read[i]) << i;
    EXPECT_FALSE(defaults.FixedHeight);

    // Each field gets a value other than its default, so one that was written but ignored on
    // reading would go back to its default and change the second writing.
    CharacterDescription written;
    written.Radius = 0.5f;
    written.YawOffset = 90.0f;
    written.TurnDamping = 0.5f;
    written.AnimationBlendTime = 0.2f;
    written.CrowdedSpeed = 0.6f;
    written.SpeedOnType1And9 = 1.3f;
    written.SpeedOnType0 = 1.5f;
    written.FixedHeight = true;
    written.Height = 2.5f;
    written.MinHeight = -1.0f;
    const Bytes bytes = WriteTuning(written);
    // The fields in table order after the block header.
    const float leading[] = {0.5f, 90.0f, 0.5f, 0.2f, 0.6f, 1.3f, 1.5f};
    // The size of the block header is not assumed: the search slides one byte at a time until the
    // seven floats, 28 bytes, match in one run. The run ends there because the bool FixedHeight
    // comes next.
    bool inOrder = false;
    for (size_t at = 0; at + sizeof(leading) <= bytes.size() && !inOrder; ++at)
        inOrder = std::memcmp(bytes.data() + at, leading, sizeof(leading)) == 0;
    EXPECT_TRUE(inOrder);
    CharacterDescription back;
    ASSERT_TRUE(ReadTuning(back, bytes));
    // Writing the copy again compares the whole record at once, fields and header alike.
    EXPECT_EQ(bytes, WriteTuning(back));
    EXPECT_TRUE(back.FixedHeight);
    EXPECT_EQ(-1.0f, back.MinHeight);

    // The radius must be above zero and the damping within 0 to 1, both ends included. NaN has its
    // own row because every ordering comparison with it is false, so a plain test for "zero or
    // less" would let it through.
    const struct
    {
        float radius;
        float damping;
        bool valid;
    } cases[] = {{0.25f, 0.0f, true},  {0.25f, 1.0f, true},   {0.0f, 0.85f, false},
                 {-1.0f, 0.85f, false}, {std::numeric_limits<float>::quiet_NaN(), 0.85f, false},
                 {0.25f, -0.01f, false}, {0.25f, 1.01f, false}};
    for (const auto& c : cases)
    {
        CharacterDescription bad;
        bad.Radius = c.radius;
        bad.TurnDamping = c.damping;
        CharacterDescription into;
        EXPECT_EQ(c.valid, ReadTuning(into, WriteTuning(bad))) << c.radius << " " << c.damping;
    }
}

TEST_F(CharacterTest, ACharacterOfADescriptionOfAnotherClassTakesTheDefaults)
{
    RunningGame::SetTileMap(&FlatMap(16));
    EntityFixture::ProbeDescription* other = new EntityFixture::ProbeDescription();
    // The description is of another class but names the character component as its type, so the
    // kind still makes a character. That character finds no description of its own class, keeps a
    // null pointer and takes its values from the defaults.
    other->componentType = CharacterComponent::TypeId();
    Cache(other, L"Walkers");
    CharacterComponent* character = Place(Kind(other), Centre(3, 3));
    ASSERT_NE(nullptr, character);
    EXPECT_EQ(nullptr, character->characterDescription);
    EXPECT_EQ(0.85f, character->GetTuning().TurnDamping);
    EXPECT_EQ(CharacterDescription::DefaultRadius, character->GetRadius());
    EXPECT_TRUE(character->IsInIndex());
    // The counterpart: with a proper description the component points at that very object.
    CharacterComponent* own = Place(Kind(), Centre(4, 4));
    EXPECT_EQ(defaultTuning, own->characterDescription);
}

TEST_F(CharacterTest, TurningTakesTheShortWayDampedAndSnapsTheLastTenthOfADegree)
{
    // The damping is the share of the angle left after a step, so the turn is d * (1 - damping),
    // with d taken the short way round. From 0 to 90 at 0.85 that is 90 * 0.15 = 13.5. From 10 to
    // 10.2, d is above the snapping limit and gives 10 + 0.2 * 0.15 = 10.03. Damping 0 turns at
    // once and 1 not at all.
    const struct
    {
        float cur;
        float heading;
        float damping;
        float turned;
    } cases[] = {
        {-170.0f, 170.0f, 0.85f, -173.0f},  // d = -20 through 180
        {170.0f, -170.0f, 0.85f, 173.0f},
        {0.0f, 90.0f, 0.85f, 13.5f},
        {179.0f, -179.0f, 0.5f, 180.0f},   // d = 2 across the half turn
        {10.0f, 10.05f, 0.85f, 10.05f},    // a tenth or less snaps
        {10.0f, 10.09f, 0.85f, 10.09f},
        {10.0f, 10.2f, 0.85f, 10.03f},
        {0.0f, 45.0f, 0.0f, 45.0f},
        {0.0f, 45.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.turned, CharacterComponent::TurnStep(c.cur, c.heading, c.damping), 1e-4f) << c.cur << " " << c.heading;

    // Through the step, with the yaw offset taken off the model's yaw and put back on.
    RunningGame::SetTileMap(&FlatMap(16));
    // The placed yaw becomes the first heading. Changing the heading then repeats the first row of
    // the table through a real step.
    CharacterComponent* plain = Place(Kind(), Centre(3, 3), -170.0f);
    EXPECT_EQ(-170.0f, plain->heading);
    plain->heading = 170.0f;
    Step(step);
    EXPECT_NEAR(-173.0f, Yaw(plain), 1e-4f);

    CharacterDescription* offset = Tuning();
    offset->YawOffset = 90.0f;
    CharacterComponent* turned = Place(Kind(offset), Centre(8, 8), 100.0f);
    // The heading leaves out the offset: a model yaw of 100 less 90 is 10, so this step changes
    // nothing.
    turned->heading = 10.0f;  // the model's yaw less the offset: nothing to turn
    Step(step);
    EXPECT_NEAR(100.0f, Yaw(turned), 1e-4f);
    // Now d is 20 - 10 = 10, damped to 1.5. The turn ends at 11.5, and the offset of 90 put back
    // on makes 101.5.
    turned->heading = 20.0f;
    Step(step);
    EXPECT_NEAR(101.5f, Yaw(turned), 1e-4f);
}

TEST_F(CharacterTest, TheRootMotionTimesTheSpeedFactorMovesAlongTheDirection)
{
    RunningGame::SetTileMap(&FlatMap(32));
    CharacterComponent* walker = Place(Kind(), Centre(10, 10));
    CharacterComponent* still = Place(Kind(), Centre(20, 20));
    const Math::Vector3 start = walker->GetPosition();
    walker->PlayAnimation(RunAnimation, 1.0f, 0.5f);
    EXPECT_EQ(0.5f, walker->speedFactor);
    // Yaw 0 looks along +y, so +x is -90. The z of 5 counts neither for the angle nor for the
    // speed along the ground.
    EXPECT_EQ(-90.0f, walker->SetDirection(Math::Vector3(3.0f, 0.0f, 5.0f)));
    // The same animation with factor 0: the root motion is multiplied away, so the position must
    // stay exactly equal, not just near.
    still->PlayAnimation(RunAnimation, 1.0f, 0.0f);
    const Math::Vector3 stillAt = still->GetPosition();
    // The first update of the animation gives the root's movement of a step.
    for (int32_t i = 0; i < 60; ++i)
        Step(step);
    // Sixty steps of 16667 microseconds are one second, so the run covers 4 * 0.5 = 2 units along
    // x. A direction left at its length of 3, or tilted by its z, would miss that.
    const Math::Vector3 moved = walker->GetPosition() - start;
    EXPECT_NEAR(RunSpeed * 0.5f, moved.AsFloat3()[0], 0.01f);
    EXPECT_NEAR(0.0f, moved.AsFloat3()[1], 1e-5f);
    EXPECT_EQ(stillAt, still->GetPosition());

    // The index follows every step.
    EXPECT_EQ(walker, index.FindNearest(walker->GetPosition(), Math::Vector3(0.3f, 0.3f, 0.3f), 0, nullptr));

    // WalkToward: moving, toward the target in 3-D, at the model's z scale times the factor.
    ComponentEntity* entity = walker->entity;
    // A z scale of 2 times the factor 0.25 passed below gives the speed factor 0.5.
    entity->GetComponent<ModelComponent>()->meshInstance.SetVisualScale(Math::Vector4(1.0f, 1.0f, 2.0f, 0.0f));
    // The offset (0, 3, 4) has length 5, so the z of the unit direction is 4 / 5 = 0.8. The
    // heading is the 45 passed in and is not worked out from the target.
    walker->WalkToward(walker->GetPosition() + Math::Vector3(0.0f, 3.0f, 4.0f), 45.0f, 0.25f);
    EXPECT_TRUE(walker->moving);
    EXPECT_EQ(45.0f, walker->heading);
    EXPECT_EQ(0.5f, walker->speedFactor);
    EXPECT_NEAR(0.8f, walker->direction.AsFloat3()[2], 1e-6f);
    // Setting a direction by hand ends the walk toward a target, which clears the moving flag.
    walker->SetDirection(Math::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(walker->moving);
}

TEST_F(CharacterTest, PlacementPutsTheModelOnTheGroundAtAFixedHeightOrAtZeroOnFastTilesButOnlyInFullSteps)
{
    TileMap& tiles = FlatMap(16);
    RunningGame::SetTileMap(&tiles);
    tiles.SetTileType(At(5, 5), TileMap::FastFootprint);
    CharacterDescription* raised = Tuning();
    raised->MinHeight = 0.5f;
    CharacterDescription* fixed = Tuning();
    fixed->FixedHeight = true;
    fixed->Height = 3.0f;
    // Both raised characters start 2 above the ground, so that any placement shows as a change of
    // height.
    CharacterComponent* onGround = Place(Kind(raised), Centre(2, 2) + Math::Vector3(0.0f, 0.0f, 2.0f));
    CharacterComponent* onFast = Place(Kind(raised), Centre(5, 5) + Math::Vector3(0.0f, 0.0f, 2.0f));
    CharacterComponent* atHeight = Place(Kind(fixed), Centre(8, 8));

    // Root-only sub-steps: only the fixed height applies.
    Graphics::MeshInstance::EnableRootOnlyUpdates(true);
    // Neither raised character is put on the ground in this step and both keep their 2, while the
    // fixed height of 3 already applies.
    Step(step);
    EXPECT_EQ(2.0f, Height(onGround));
    EXPECT_EQ(2.0f, Height(onFast));
    EXPECT_EQ(3.0f, Height(atHeight));
    Graphics::MeshInstance::EnableRootOnlyUpdates(false);
    Step(step);
    EXPECT_EQ(0.5f, Height(onGround));  // the flat ground at 0, raised to MinHeight
    // It shares its tuning with onGround, yet the fast tile puts it at 0: MinHeight does not lift
    // it to 0.5.
    EXPECT_EQ(0.0f, Height(onFast));
    EXPECT_EQ(3.0f, Height(atHeight));
}

TEST_F(CharacterTest, LeavingTheWorldAbortsEveryQueuedActionAndDropsTheCompletionChain)
{
    RunningGame::SetTileMap(&FlatMap(16));
    CharacterComponent* character = Place(Kind(), Centre(3, 3), 30.0f);
    EXPECT_EQ(30.0f, character->heading);
    ASSERT_TRUE(character->IsInIndex());
    std::vector<std::string> log;
    character->actions.Push(new ProbeStepAction(&log, "below"));
    // This step runs the lower action alone; the upper one is pushed afterwards and gets no step
    // before the character leaves.
    Step(step);
    character->actions.Push(new ProbeStepAction(&log, "top"));
    character->actions.SetCompletion(new ProbeStepAction(&log, "completion"));
    // Cleared so that the log holds just the calls made by leaving the world.
    log.clear();
    character->entity->RemoveFromWorld();
    // The aborts go from the bottom of the stack to the top. The completion action is dropped
    // without an abort, so it does not appear in the log.
    EXPECT_EQ((std::vector<std::string>{"below abort", "top abort"}), log);
    EXPECT_TRUE(character->actions.IsEmpty());
    EXPECT_EQ(nullptr, character->actions.GetCompletion());
    EXPECT_FALSE(character->IsInIndex());
    // The one character has given its handle back to the index.
    EXPECT_EQ(1, index.GetFreeHandleCount());
}

TEST_F(CharacterTest, TheRecordRoundTripsIntoTheIndexWithItsChainHeadsAndRefusesReferencesOfOtherClasses)
{
    RunningGame::SetTileMap(&FlatMap(32));
    CharacterComponent* character = Place(Kind(), Centre(3, 3), 30.0f);
    MoveTo* walk = new MoveTo(character, WalkAnimation, IdleAnimation, Centre(12, 3), TileMap::WalkableTypes, TileMap::DefaultProfile);
    character->actions.Push(walk);
    character->actions.SetCompletion(new ProbeStepAction(nullptr, "completion"));
    // Half a second of steps gets the walk under way. The two assertions below make sure that the
    // record is taken in the middle of a path and not before it has begun.
    for (int32_t i = 0; i < 30; ++i)
        Step(step);
    ASSERT_TRUE(walk->started);
    ASSERT_GE(walk->pathIndex, 1);
    character->speedFactor = 0.75f;

    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(character->entity);
    ComponentEntity* read = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, read));
    ASSERT_NE(nullptr, read);
    // Handed to the fixture's list, so that TearDown removes and deletes the read entity like the
    // placed ones.
    entities.push_back(read);
    // Must come before the checks: they expect the character in the index, although this test does
    // not add it to the world.
    read->AfterLoad();
    CharacterComponent* back = read->GetComponent<CharacterComponent>();
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->IsInIndex());
    EXPECT_EQ(defaultTuning, back->characterDescription);
    EXPECT_EQ(read->GetComponent<ModelComponent>(), back->model);
    EXPECT_EQ(character->direction, back->direction);
    EXPECT_EQ(character->heading, back->heading);
    EXPECT_EQ(0.75f, back->speedFactor);
    EXPECT_EQ(character->moving, back->moving);
    EXPECT_EQ(0, back->actions.GetTop());
    EXPECT_EQ(ActionStack::FirstSlotCount, back->actions.GetSlotCount());
    // The cast gives null if the action came back as another class, so this checks the type along
    // with its presence.
    MoveTo* walkBack = dynamic_cast<MoveTo*>(back->actions.GetChain(0));
    ASSERT_NE(nullptr, walkBack);
    EXPECT_TRUE(walkBack->started);
    // The walk must point at the newly read character, not at the one it was saved from.
    EXPECT_EQ(back, walkBack->character);
    EXPECT_NE(nullptr, dynamic_cast<ProbeStepAction*>(back->actions.GetCompletion()));

    // The character's model reference forged into one to its entity: refused.
    auto lastReferenceTo = [&bytes](uint32_t type) {
        // A reference takes 13 bytes here: a leading byte of 1, then 12 more, the last four of
        // which, from offset 9, hold the type id. The last match wins, and the size of the record
        // stands for none found. The id is copied out because it may lie unaligned.
        size_t found = bytes.size();
        for (size_t at = 0; at + 13 <= bytes.size(); ++at)
        {
            uint32_t stored = 0;
            std::memcpy(&stored, bytes.data() + at + 9, 4);
            if (bytes[at] == 1 && stored == type)
                found = at;
        }
        return found;
    };
    const size_t modelAt = lastReferenceTo(ModelComponent::TypeId());
    ASSERT_LT(modelAt, bytes.size());
    size_t entityAt = 0;
    const uint32_t entityType = ComponentEntity::TypeId();
    // Looks for the first reference to an entity. Without a match entityAt stops at size - 12,
    // while modelAt is at most size - 13, so the assertion below also catches a failed search.
    while (entityAt + 13 <= bytes.size() && !(bytes[entityAt] == 1 && std::memcmp(bytes.data() + entityAt + 9, &entityType, 4) == 0))
        ++entityAt;
    ASSERT_LT(entityAt, modelAt);
    EntityFixture::Bytes forged = bytes;
    // Everything after the leading byte is replaced, type id included. The forged reference is
    // thus a well-formed one to a real object in the record, and only its class can be the reason
    // to refuse it.
    std::memcpy(forged.data() + modelAt + 1, bytes.data() + entityAt + 1, 12);
    ComponentEntity* refused = nullptr;
    EXPECT_FALSE(EntityFixture::LoadEntity(forged, refused));
    // The failed load may have left the pointer null, and deleting null does nothing.
    delete refused;
    // Objects of the broken read that no entity or character holds would otherwise stay behind, so
    // they are cleared with HoldsRead deciding what is held.
    Object::InternalFactory::Get()->DeleteUnownedReadObjects(HoldsRead);
}
