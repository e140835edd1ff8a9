// Composites: the state that places the pieces, events handed to the pieces, the pieces leaving the world with the
// composite or on their own, the interaction points gathered from the pieces, and the stored form.
#include "PresentationFixture.h"
#include "Mutations.h"
#include "engine/picking/PickingFixture.h"

#include "entity/FloorComponent.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachineComponent.h"
#include "io/MemoryStream.h"
#include "object/InternalFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;
using PresentationFixture::InScene;
using PresentationFixture::PresentationTest;

namespace
{
    struct MultiObjectTest : PresentationTest
    {
        void SetUp() override
        {
            PresentationTest::SetUp();
            composite = new MultiObjectDescription();
            Cache(composite, UniquePath(L"Composites", L"Composite"));
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Machines", L"Machine"));
            interact = new InteractDescription();
            Cache(interact, UniquePath(L"Interact", L"Interact"));
            occupying = new MapDescription();
            occupying->showOnMinimap = false;
            Cache(occupying, UniquePath(L"Maps", L"Occupying"));
        }

        static MultiObjectComponent& CompositeOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<MultiObjectComponent>();
        }

        // A piece: a probe component of the tag (which logs its leaving the world), a 1 x 1 footprint at the column of
        // row 2 that takes its tile once placed, and the interaction points when asked.
        ComponentEntity* Piece(const std::string& tag, int32_t column, bool points = false)
        {
            ProbeComponent::queuedFlags.push_back(Component::FlagInitialize | Component::FlagRemoveFromWorld);
            ComponentEntity* piece = points ? Build(Kind(L"Piece", {Describe(tag, ProbeComponent::TypeId()),
                                                                    occupying, interact}))
                                            : Build(Kind(L"Piece", {Describe(tag, ProbeComponent::TypeId()),
                                                                    occupying}));
            piece->GetComponent<MapComponent>()->SetRect(column, 2, 1, 1, 0);
            return piece;
        }

        MultiObjectDescription* composite = nullptr;
        StateMachineDescription* machine = nullptr;
        InteractDescription* interact = nullptr;
        MapDescription* occupying = nullptr;
    };
}

TEST_F(MultiObjectTest, DescriptionIsAnEmptyBlockAndTheStateTableOneState)
{
    EXPECT_EQ(1, composite->GetFileVersion());
    EXPECT_EQ(MultiObjectComponent::TypeId(), composite->GetComponentType());
    IO::MemoryStream stream;
    stream.Create(256);
    ASSERT_TRUE(composite->Serialize(stream));
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    MultiObjectDescription read;
    IO::MemoryStream in;
    in.Open(static_cast<int32_t>(bytes.size()));
    std::memcpy(in.GetData(), bytes.data(), bytes.size());
    EXPECT_TRUE(read.Serialize(in));

    ASSERT_TRUE(StateTable<MultiObjectComponent>::IsRegistered());
    ASSERT_EQ(1, StateTable<MultiObjectComponent>::GetCount());
    const StateRecord<MultiObjectComponent>& state = *StateTable<MultiObjectComponent>::GetRecord(0);
    EXPECT_EQ(MultiObjectComponent::PlacingState, state.id);
    EXPECT_NE(nullptr, state.enter);
    EXPECT_EQ(nullptr, state.update);
    EXPECT_EQ(nullptr, state.exit);
    ASSERT_EQ(1, state.transitionCount);
    EXPECT_EQ(MultiObjectComponent::PlacedState, state.transitions[0].target);

    ComponentEntity* entity = Build(Kind(L"Bridge", {composite}));
    EXPECT_EQ(0x82u, CompositeOf(entity).GetFlags());
    EXPECT_EQ(2, CompositeOf(entity).GetInitialState());
    EXPECT_EQ(1, CompositeOf(entity).buildScale);
}

// Entering its first state, the composite puts each piece on the map and lays the floor of a piece that has one;
// without pieces nothing happens.
TEST_F(MultiObjectTest, EnteringTheFirstStatePlacesEveryPieceAndLaysItsFloor)
{
    Picking::PickingMesh deck;
    PickingFixture::Make(deck, PickingFixture::Mesh({PickingFixture::Node(
                                   L"deck", -1,
                                   {Math::Vector3(-1, -1, 0.5f), Math::Vector3(1, -1, 0.5f), Math::Vector3(1, 1, 0.5f),
                                    Math::Vector3(-1, 1, 0.5f)},
                                   {PickingFixture::Corners(0, 1, 2), PickingFixture::Corners(0, 2, 3)})}));
    FloorDescription* floor = new FloorDescription();
    floor->floorMesh = &deck;
    Cache(floor, UniquePath(L"Floors", L"Floor"));
    ComponentEntity* first = Manage(Piece("a", 1));
    ComponentEntity* second = Manage(Piece("b", 3));
    ComponentEntity* span = Build(Kind(L"Span", {model, occupying, floor}));
    span->GetComponent<MapComponent>()->SetRect(5, 2, 1, 1, 0);
    Manage(span);
    EXPECT_FALSE(first->GetComponent<MapComponent>()->IsOnMap());
    EXPECT_FALSE(span->GetComponent<FloorComponent>()->floorLaid);
    ComponentEntity* bridge = Build(Kind(L"Bridge", {machine, composite}));
    for (ComponentEntity* piece : {first, second, span})
        CompositeOf(bridge).AddChild(piece);
    Manage(bridge);
    EXPECT_EQ(MultiObjectComponent::PlacingState, bridge->GetComponent<StateMachineComponent>()->machine.GetState());
    EXPECT_TRUE(first->GetComponent<MapComponent>()->IsOnMap());
    EXPECT_TRUE(second->GetComponent<MapComponent>()->IsOnMap());
    EXPECT_TRUE(span->GetComponent<MapComponent>()->IsOnMap());
    EXPECT_TRUE(span->GetComponent<FloorComponent>()->floorLaid);
    // The pieces go before the deck: the floor's mesh is the test's.
    manager->DestroyEntity(bridge);
    manager->Update(step);

    ComponentEntity* empty = Manage(Build(Kind(L"Bridge", {machine, composite})));
    EXPECT_EQ(0, CompositeOf(empty).children.GetCount());
    manager->DestroyEntity(empty);
    manager->Update(step);
}

// An event broadcast to the composite reaches each piece's components in piece order at the composite's turn.
TEST_F(MultiObjectTest, EventsReachThePiecesAtTheCompositesTurn)
{
    ComponentEntity* first = Manage(Piece("first", 1));
    ComponentEntity* second = Manage(Piece("second", 3));
    ComponentEntity* bridge =
        Manage(Build(Kind(L"Bridge", {Describe("before", ProbeComponent::TypeId()), composite,
                                      Describe("after", ProbeComponent::TypeId())})));
    CompositeOf(bridge).AddChild(first);
    CompositeOf(bridge).AddChild(second);
    TakeCalls();
    bridge->BroadcastEvent(7);
    EXPECT_EQ((std::vector<std::string>{"before", "first", "second", "after"}), TagsOf(TakeCalls(), "Event7"));
}

// Leaving the world, the composite takes each piece not yet removed out of the world and queues it once; a piece
// deleted on its own first is dropped from the composite.
TEST_F(MultiObjectTest, PiecesLeaveWithTheCompositeOnceAndAloneAreDropped)
{
    ComponentEntity* pieces[3] = {Manage(Piece("p0", 1, true)), Manage(Piece("p1", 3, true)),
                                  Manage(Piece("p2", 5, true))};
    ComponentEntity* bridge = Build(Kind(L"Bridge", {machine, composite, interact}));
    for (ComponentEntity* piece : pieces)
        CompositeOf(bridge).AddChild(piece);
    Manage(bridge);
    InteractComponent& points = *bridge->GetComponent<InteractComponent>();
    ASSERT_EQ(3, points.children.GetCount());
    EXPECT_EQ(pieces[2]->GetComponent<InteractComponent>(), points.children[2]);

    // The middle piece goes on its own: removed now, deleted at the end of the step and then dropped.
    manager->DestroyEntity(pieces[1]);
    EXPECT_EQ(3, CompositeOf(bridge).children.GetCount());
    manager->Update(step);
    ASSERT_EQ(2, CompositeOf(bridge).children.GetCount());
    EXPECT_EQ(pieces[2], CompositeOf(bridge).children[1]);
    ASSERT_EQ(2, points.children.GetCount());
    EXPECT_EQ(pieces[2]->GetComponent<InteractComponent>(), points.children[1]);

    // The first piece is removed but not yet deleted when the composite goes: it is skipped, the other queued once.
    manager->DestroyEntity(pieces[0]);
    TakeCalls();
    manager->DestroyEntity(bridge);
    EXPECT_EQ((std::vector<std::string>{"p2"}), TagsOf(TakeCalls(), "RemoveFromWorld"));
    EXPECT_TRUE(pieces[2]->IsRemoved());
    manager->Update(step);
    EXPECT_EQ(0, manager->GetEntityCount());
}

// Entering the world, the interaction component gathers the first interaction component of each piece in order,
// passing over pieces without one, and drops what it held before.
TEST_F(MultiObjectTest, InteractionPointsGatherThePiecesInOrder)
{
    ComponentEntity* with = Manage(Piece("with", 1, true));
    ComponentEntity* without = Manage(Piece("without", 3));
    ComponentEntity* last = Manage(Piece("last", 5, true));
    ComponentEntity* bridge = Build(Kind(L"Bridge", {composite, interact}));
    for (ComponentEntity* piece : {with, without, last})
        CompositeOf(bridge).AddChild(piece);
    InteractComponent& points = *bridge->GetComponent<InteractComponent>();
    points.children.Add(last->GetComponent<InteractComponent>());
    Manage(bridge);
    ASSERT_EQ(2, points.children.GetCount());
    EXPECT_EQ(with->GetComponent<InteractComponent>(), points.children[0]);
    EXPECT_EQ(last->GetComponent<InteractComponent>(), points.children[1]);

    // Not a composite: no children.
    ComponentEntity* plain = Build(Kind(L"Plain", {interact}));
    plain->GetComponent<InteractComponent>()->children.Add(with->GetComponent<InteractComponent>());
    Manage(plain);
    EXPECT_EQ(0, plain->GetComponent<InteractComponent>()->children.GetCount());
}

// The stored form brings back the same pieces and the build scale; a reference that is not an entity, the composite
// itself or a count beyond the bytes fails the read.
TEST_F(MultiObjectTest, SavedCompositesKeepTheirPiecesAndScale)
{
    ComponentEntity* first = Piece("first", 1);
    ComponentEntity* second = Piece("second", 3);
    ComponentEntity* bridge = Build(Kind(L"Bridge", {composite}));
    CompositeOf(bridge).AddChild(first);
    CompositeOf(bridge).AddChild(second);
    CompositeOf(bridge).buildScale = 7;
    const Bytes bytes = SaveEntity(bridge);

    Object::InternalFactory* registry = Object::InternalFactory::Get();
    const int32_t objects = registry->GetObjectCount();
    ComponentEntity* read = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, read));
    ASSERT_NE(nullptr, read);
    MultiObjectComponent& restored = CompositeOf(read);
    ASSERT_EQ(2, restored.children.GetCount());
    EXPECT_EQ(7, restored.buildScale);
    EXPECT_EQ(1, restored.children[0]->GetComponent<MapComponent>()->x);
    EXPECT_EQ(3, restored.children[1]->GetComponent<MapComponent>()->x);
    EXPECT_NE(first, restored.children[0]);
    ComponentEntity* pieces[2] = {restored.children[0], restored.children[1]};
    delete read;
    delete pieces[0];
    delete pieces[1];
    EXPECT_EQ(objects, registry->GetObjectCount());

    // The composite listed as its own piece, or a piece that is a component, is refused.
    CompositeOf(bridge).children[1] = bridge;
    const Bytes itself = SaveEntity(bridge);
    CompositeOf(bridge).children[1] = second;
    ComponentEntity* refused = nullptr;
    EXPECT_FALSE(LoadEntity(itself, refused));
    EXPECT_TRUE(refused == nullptr || CompositeOf(refused).children.GetCount() == 0);
    delete refused;
    registry->DeleteUnownedReadObjects(ComponentEntity::HoldsComponent);
    EXPECT_EQ(objects, registry->GetObjectCount());

    Mutations::Damage damage(8402);
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* damaged = nullptr;
        const bool loaded = LoadEntity(damage.Copy(bytes, round), damaged);
        if (loaded && damaged != nullptr)
        {
            if (MultiObjectComponent* pieces = damaged->GetComponent<MultiObjectComponent>())
            {
                for (int32_t i = 0; i < pieces->children.GetCount(); ++i)
                    EXPECT_TRUE(pieces->children[i] != nullptr && pieces->children[i] != damaged) << round;
            }
        }
        delete damaged;
        registry->DeleteUnownedReadObjects(ComponentEntity::HoldsComponent);
        ASSERT_EQ(objects, registry->GetObjectCount()) << round;
    }
}
