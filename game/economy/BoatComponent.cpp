/*
 * Drives a trade boat as a state machine over one planned route. SetTarget stores the post and
 * plans the route, so it has to come before the boat enters its first state, which places the boat
 * on the first waypoint. From then on the update callbacks steer the character and request the
 * next state by distance, while messages from the post make the boat leave or depart. The route is
 * shared by the inward and the outward trip: docking only interrupts it, and its current target is
 * where the boat heads after leaving.
 */
#include "economy/BoatComponent.h"

#include "application/GameLoop.h"
#include "citizen/CharacterComponent.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BoatComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(BoatDescription, Description);
STATE_TABLE_DEFINE(BoatComponent);

namespace
{
    // The river course the boats follow: the terrain's first (main) river line.
    constexpr int32_t MainRiver = 0;

    // Ignores height, and stays squared so that callers can compare it with a squared radius
    // without taking a root.
    float FlatDistanceSquared(const Math::Vector3& a, const Math::Vector3& b)
    {
        const float* p = a.AsFloat3();
        const float* q = b.AsFloat3();
        const float dx = p[0] - q[0];
        const float dy = p[1] - q[1];
        return dx * dx + dy * dy;
    }

    Math::Vector3 Flat(const Math::Vector3& v)
    {
        const float* p = v.AsFloat3();
        return Math::Vector3(p[0], p[1], 0.0f);
    }

    // Whether a course point lies over the map's tiles.
    bool InsideMap(const Math::Vector2& point, int32_t size)
    {
        // The world's origin is the middle of the map, so half the size is added. With size 256, x
        // = -128 falls in column 0, 127.9 in column 255, and 128 gives 256, which is outside.
        const int32_t x = static_cast<int32_t>(point.X().AsFloat() + static_cast<float>(size / 2));
        const int32_t y = static_cast<int32_t>(point.Y().AsFloat() + static_cast<float>(size / 2));
        return x >= 0 && x < size && y >= 0 && y < size;
    }

    // The tile under a point, each coordinate clamped to the map.
    int32_t ClampedTile(float px, float py, int32_t size)
    {
        // Clamping keeps the index valid for the path search even for a point past the edge. With
        // size 256 the point (0, 0) is column 128 of row 128, tile 128 * 256 + 128 = 32896.
        const int32_t x = std::clamp(static_cast<int32_t>(px + static_cast<float>(size / 2)), 0, size - 1);
        const int32_t y = std::clamp(static_cast<int32_t>(py + static_cast<float>(size / 2)), 0, size - 1);
        return y * size + x;
    }

    Math::Vector3 CoursePoint(const Math::Vector2& point)
    {
        return Math::Vector3(point.X().AsFloat(), point.Y().AsFloat(), 0.0f);
    }
}

BoatComponent::BoatComponent()
    : tradePost(nullptr), model(nullptr), character(nullptr), dockYaw(0.0f), node(this)
{
    ChangeFlags(FlagRemoveFromWorld, 0);
}

BoatComponent::~BoatComponent() {}

void BoatComponent::RemoveFromWorld()
{
    // The post is cleared only if it still names this boat; it may already hold another one, whose
    // link must survive.
    TradeComponent* post = tradePost != nullptr ? tradePost->GetComponent<TradeComponent>() : nullptr;
    if (post != nullptr && post->boat == entity)
        post->boat = nullptr;
    tradePost = nullptr;
}

void BoatComponent::AfterLoad()
{
    ControllerComponent::AfterLoad();
    const TradeComponent* post = tradePost != nullptr ? tradePost->GetComponent<TradeComponent>() : nullptr;
    if (post == nullptr || post->boat != entity)
        tradePost = nullptr;
}

int32_t BoatComponent::RegisterStates()
{
    using Table = StateTable<BoatComponent>;
    // Transitions and message handlers name no source state: they belong to the state added last,
    // so the order of these calls matters. Leaving and sailing out register no handler, as the
    // boat is already on its way.
    Table::AddState(StateSailingIn, &BoatComponent::OnEnterSailingIn, &BoatComponent::OnUpdateSailingIn, nullptr,
                    &BoatComponent::OnExitSailingIn);
    Table::AddTransition(StateDocking);
    Table::AddTransition(StateSailingOut);
    Table::AddMessageHandler(MessageDepart, &BoatComponent::OnMessage);
    Table::AddState(StateDocking, &BoatComponent::OnEnterDocking, &BoatComponent::OnUpdateDocking);
    Table::AddTransition(StateDocked);
    Table::AddTransition(StateSailingOut);
    Table::AddMessageHandler(MessageDepart, &BoatComponent::OnMessage);
    Table::AddState(StateDocked, &BoatComponent::OnEnterDocked);
    Table::AddTransition(StateLeaving);
    Table::AddTransition(StateSailingOut);
    Table::AddMessageHandler(MessageLeave, &BoatComponent::OnMessage);
    Table::AddMessageHandler(MessageDepart, &BoatComponent::OnMessage);
    Table::AddState(StateLeaving, &BoatComponent::OnEnterLeaving, &BoatComponent::OnUpdateLeaving);
    Table::AddTransition(StateSailingOut);
    Table::AddState(StateSailingOut, &BoatComponent::OnEnterSailingOut, &BoatComponent::OnUpdateSailingOut);
    return 1;
}

float BoatComponent::DockingFactor(float distance)
{
    // At distance 8 the factor is 8 * 0.125 = 1, at 4 it is 0.5, and at 2 the 0.25 is raised to
    // 0.33. The lower bound keeps the boat from creeping ever slower before it gets within
    // DockedBelow.
    return std::clamp(distance * DockingSlowdown, DockingMinFactor, DockingMaxFactor);
}

void BoatComponent::SetTarget(ComponentEntity* post)
{
    if (post != nullptr)
    {
        // PlanRoute reads tradePost without a null check, so it must be set first.
        tradePost = post;
        PlanRoute();
        return;
    }
    // The post is going: nothing is reported to it any more.
    tradePost = nullptr;
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    if (states != nullptr)
        states->machine.SendMessage(MessageDepart);
}

void BoatComponent::PlanRoute()
{
    // The dock has to be known before the paths are searched and AlignDock runs. If the post has
    // no such point, the earlier dockPosition and dockYaw stay.
    const InteractComponent* points = tradePost->GetComponent<InteractComponent>();
    if (points != nullptr)
    {
        Math::Vector3 position;
        float heading = 0.0f;
        if (points->FindNamedPoint(System::String(DockPointName), position, heading))
        {
            dockPosition = position;
            dockYaw = heading;
        }
    }
    // Starting from a new follower drops the waypoints of an earlier plan. The return below then
    // leaves the route empty.
    route = PathFollower();
    const Terrain* terrain = RunningGame::GetTerrain();
    TileMap* map = RunningGame::GetTileMap();
    if (terrain == nullptr || map == nullptr || terrain->GetRiverLines().GetCount() <= MainRiver)
        return;
    const Collection::Array<Math::Vector2>& course = terrain->GetRiverLines()[MainRiver];
    const int32_t size = map->GetSize();

    // Course points before the map are taken over as they are. If none lies inside, this loop has
    // already copied the whole course.
    int32_t entry = 0;
    while (entry < course.GetCount() && !InsideMap(course[entry], size))
        route.AddWaypoint(CoursePoint(course[entry++]));
    if (entry == course.GetCount())
    {
        AlignDock();
        return;
    }
    // Finds the end of the first unbroken run inside the map. With points 0 to 2 outside, 3 to 7
    // inside and 8 to 9 outside, entry is 3, after is 8 and exit is 7.
    int32_t after = entry;
    while (after < course.GetCount() && InsideMap(course[after], size))
        ++after;
    const int32_t exit = after - 1;

    const float* dock = dockPosition.AsFloat3();
    const int32_t entryTile = ClampedTile(course[entry].X().AsFloat(), course[entry].Y().AsFloat(), size);
    const int32_t dockTile = ClampedTile(dock[0], dock[1], size);
    const int32_t exitTile = ClampedTile(course[exit].X().AsFloat(), course[exit].Y().AsFloat(), size);
    std::vector<int32_t> inbound(TileMap::BoatPathCells);
    std::vector<int32_t> outbound(TileMap::BoatPathCells);
    const int32_t inCount = map->FindBoatPath(entryTile, dockTile, inbound.data());
    const int32_t outCount = map->FindBoatPath(dockTile, exitTile, outbound.data());

    // With both paths the cells replace the inside run and the course resumes at after, point 8 in
    // that example. If either path is missing, neither is used and the course continues from
    // entry, point 3.
    int32_t rest = entry;
    if (inCount > 0 && outCount > 0)
    {
        // Turns a cell index into the centre of its tile. With size 256, half is 127.5, so column
        // 0 lies at -127.5, midway between -128 and -127.
        const float half = static_cast<float>(size / 2) - 0.5f;
        auto addCells = [&](const std::vector<int32_t>& cells, int32_t count) {
            for (int32_t i = 0; i < count; ++i)
            {
                const Math::Vector3 centre(static_cast<float>(cells[i] % size) - half,
                                           static_cast<float>(cells[i] / size) - half, 0.0f);
                route.AddWaypoint(map->GetGroundPosition(centre, false, nullptr));
            }
        };
        addCells(inbound, inCount);
        addCells(outbound, outCount);
        rest = after;
    }
    for (int32_t i = rest; i < course.GetCount(); ++i)
        route.AddWaypoint(CoursePoint(course[i]));
    AlignDock();
}

void BoatComponent::AlignDock()
{
    // A dock heading may point either way along the berth. The waypoint nearest the dock tells
    // which way the route runs there, and the heading is reversed if it points against it. At
    // index 0 there is no earlier waypoint to take a direction from.
    const int32_t i = route.FindNearestWaypoint(dockPosition);
    if (i <= 0)
        return;
    // Looks two waypoints back, or one when i is 1, which evens out single-cell steps. Equal
    // points give no direction, hence the zero check before normalizing.
    const Math::Vector3 travel = Flat(route.GetWaypoint(i) - route.GetWaypoint(std::max(i - 2, 0)));
    if (travel.LengthSquared().AsFloat() == 0.0f)
        return;
    Math::Vector3 d = Math::Vector3::FromYawPitch(Math::Scalar(dockYaw), Math::Scalar(0.0f));
    // A negative dot product means more than 90 degrees between heading and travel. The boat then
    // lies the other way round and needs no turn about when it leaves.
    if (travel.Normalize().Dot(d).AsFloat() < 0.0f)
        d = -d;
    dockYaw = d.Heading();
}

void BoatComponent::FindSiblings()
{
    model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

Math::Vector3 BoatComponent::GetPosition() const
{
    return character != nullptr ? character->GetPosition() : Math::Vector3();
}

void BoatComponent::Show(int32_t animation, float speedScale)
{
    if (character != nullptr)
        character->PlayAnimation(animation, 1.0f, speedScale);
}

bool BoatComponent::Steer()
{
    const Math::Vector3 position = GetPosition();
    // Advance moves the route's target on as the boat nears it, so it must run before GetTarget is
    // read. The direction is flattened because waypoints from the course have height 0 and those
    // from cells have ground height.
    if (route.GetCurrentIndex() < 0 || !route.Advance(position, LookAhead, Arrival))
        return false;
    if (character != nullptr)
        character->SetDirection(Flat(route.GetTarget() - position));
    return true;
}

void BoatComponent::TellPost(int32_t message)
{
    // Does nothing once the post is forgotten, so callers need not check for one.
    StateMachineComponent* states = tradePost != nullptr ? tradePost->GetComponent<StateMachineComponent>() : nullptr;
    if (states != nullptr)
        states->machine.SendMessage(message);
}

void BoatComponent::Remove()
{
    const GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->entityManager != nullptr && entity != nullptr)
        game->entityManager->DestroyEntity(entity);
}

bool BoatComponent::OnEnterSailingIn(StateMachine&)
{
    FindSiblings();
    if (route.GetWaypointCount() == 0)
        return true;
    const Math::Vector3 start = route.GetWaypoint(0);
    // Advancing from the start sets the first target, which both the heading and the direction
    // below are taken from.
    route.Advance(start, LookAhead, Arrival);
    const float heading = Flat(route.GetTarget() - start).Heading();
    if (character != nullptr)
    {
        // The character needs its tuning's yaw offset on top of the heading; the bare model in the
        // other branch takes the heading alone.
        character->Place(start, heading + character->GetTuning().YawOffset);
        character->SetDirection(Flat(route.GetTarget() - start));
    }
    else if (model != nullptr)
        model->SetTransform(start, heading);
    Show(AnimationSailing, 1.0f);
    return true;
}

bool BoatComponent::OnUpdateSailingIn(StateMachine& machine, const System::Time&)
{
    if (!Steer())
    {
        // The post is told before the removal, because RemoveFromWorld drops the link to it.
        TellPost(TradeComponent::MessageBoatLost);
        Remove();
        return true;
    }
    // Tested against the dock itself and not a waypoint, so a boat on the plain river course docks
    // only if it passes within 8 of it.
    if (FlatDistanceSquared(GetPosition(), dockPosition) < DockingRange * DockingRange)
        machine.RequestState(StateDocking);
    return true;
}

bool BoatComponent::OnExitSailingIn(StateMachine&)
{
    return true;
}

bool BoatComponent::OnEnterDocking(StateMachine&)
{
    Show(AnimationDocking, 1.0f);
    return true;
}

bool BoatComponent::OnUpdateDocking(StateMachine& machine, const System::Time&)
{
    if (character == nullptr)
        return true;
    const Math::Vector3 position = GetPosition();
    const float distance = std::sqrt(FlatDistanceSquared(position, dockPosition));
    if (distance < DockedBelow)
    {
        machine.RequestState(StateDocked);
        return true;
    }
    const float* here = position.AsFloat3();
    const float* dock = dockPosition.AsFloat3();
    // The goal keeps the boat's own height, so the dock point's height doesn't lift or sink it.
    // The speed falls with the distance while the boat turns to dockYaw.
    character->WalkToward(Math::Vector3(dock[0], dock[1], here[2]), dockYaw, DockingFactor(distance));
    return true;
}

bool BoatComponent::OnEnterDocked(StateMachine&)
{
    // A speed of 0 holds the animation still while the boat lies at the dock.
    Show(AnimationDocked, 0.0f);
    TellPost(TradeComponent::MessageDocked);
    return true;
}

bool BoatComponent::OnEnterLeaving(StateMachine&)
{
    Show(AnimationLeaving, 1.0f);
    return true;
}

bool BoatComponent::OnUpdateLeaving(StateMachine& machine, const System::Time&)
{
    const Math::Vector3 position = GetPosition();
    // Steers for the target left from sailing in without advancing the route. Only within Arrival
    // of it does sailing out take over and advance again.
    if (character != nullptr)
        character->SetDirection(Flat(route.GetTarget() - position));
    if (FlatDistanceSquared(position, route.GetTarget()) < Arrival * Arrival)
        machine.RequestState(StateSailingOut);
    return true;
}

bool BoatComponent::OnEnterSailingOut(StateMachine&)
{
    Show(AnimationSailing, 1.0f);
    return true;
}

bool BoatComponent::OnUpdateSailingOut(StateMachine&, const System::Time&)
{
    // Running out of route is the normal end here, so unlike in OnUpdateSailingIn the post isn't
    // told of a loss.
    if (!Steer())
        Remove();
    return true;
}

bool BoatComponent::OnMessage(StateMachine& machine, int32_t, int32_t message)
{
    // Only the docked state registers MessageLeave; from the other states that answer messages,
    // this handler leads straight to sailing out.
    if (message == MessageLeave)
        machine.RequestState(StateLeaving);
    else
        machine.RequestState(StateSailingOut);
    return true;
}

void BoatComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The typed wrappers carry the references both ways: when writing, the member gets its own
    // pointer back, and when reading, the restored one.
    Object::InternalPtr<ComponentEntity> post(tradePost);
    post.Serialize(serializer);
    tradePost = post.Get();
    serializer.Serialize(dockPosition);
    serializer.Serialize(dockYaw);
    Object::InternalPtr<ModelComponent> storedModel(model);
    Object::InternalPtr<CharacterComponent> storedCharacter(character);
    storedModel.Serialize(serializer);
    storedCharacter.Serialize(serializer);
    model = storedModel.Get();
    character = storedCharacter.Get();
    route.Persist(serializer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
        return;
    // Checked only after a successful read, when the pointers can be relied on. A model or
    // character of another entity would make this boat move something that isn't its own.
    if ((model != nullptr && model->entity != entity) || (character != nullptr && character->entity != entity))
        serializer.SetFailed();
}
