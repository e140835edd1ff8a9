#pragma once

#include "entity/ControllerComponent.h"
#include "entity/FieldlessDescription.h"
#include "entity/StateDispatch.h"
#include "math/Vector3.h"
#include "world/pathing/PathFollower.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CharacterComponent;
class ComponentEntity;
class ModelComponent;
class StateMachine;

// A trader's boat. Given its trade post, it plans its route once: in from beyond the map's edge along the main
// river's course, over the water paths from where the course enters the map to the post's "boat" point and on to
// where it leaves, then out along the course. It sails in (0), steers onto the dock (1), lies there and tells the post
// (2), and on the post's word leaves the dock (3), post and boat forgetting each other, and sails out (4), removing
// itself at the end of its route. It moves through its own CharacterComponent and shows itself through its
// ModelComponent.
//
// Without both water paths it follows the river's course straight through the map and docks only when it passes
// near the post. A route that runs out before the dock (or one without waypoints) removes the boat and tells the
// post it was lost.
//
// Stored form: the controller's part, then one serializer block of version 0: the post (an entity reference),
// dockPosition, f32 dockYaw, the model and the character (references), then the route (its target, i32 index, i32
// count and the waypoints). References of another class, a model or character of another entity, or a route index
// outside the waypoints fail the block.
class BoatComponent : public ControllerComponent
{
    REFLECTED_TYPE(BoatComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 0;
    enum State : int32_t
    {
        StateSailingIn = 0,
        StateDocking = 1,
        StateDocked = 2,
        StateLeaving = 3,
        StateSailingOut = 4,
    };
    // Messages the boat answers: leave the dock, depart at once.
    static constexpr int32_t MessageLeave = 0;
    static constexpr int32_t MessageDepart = 1;
    // The model's animations.
    static constexpr int32_t AnimationDocked = 0;
    static constexpr int32_t AnimationSailing = 1;
    static constexpr int32_t AnimationDocking = 2;
    static constexpr int32_t AnimationLeaving = 3;
    // Steering: the look-ahead and arrival radii, and the distances of docking.
    static constexpr float LookAhead = 6.0f;
    static constexpr float Arrival = 3.0f;
    static constexpr float DockingRange = 8.0f;
    static constexpr float DockedBelow = 0.2f;
    static constexpr float DockingSlowdown = 0.125f;
    static constexpr float DockingMinFactor = 0.33f;
    static constexpr float DockingMaxFactor = 1.0f;
    // The post's interaction point the boat lies at.
    static constexpr const wchar_t* DockPointName = L"boat";

    // No post, model or character; an empty route.
    BoatComponent();
    ~BoatComponent() override;

    void Persist(IO::Stream& stream) override;
    // Its post, when it still counts on this boat, forgets it.
    void RemoveFromWorld() override;
    // A restored boat whose post does not count on it (a boat let go by a game saved before posts and leaving boats
    // forgot each other, or a damaged save) forgets the post: nothing tells it when that post goes.
    void AfterLoad() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // 0 (enter, update, exit) to 1 and 4, answering message 1; 1 (enter, update) to 2 and 4, answering 1; 2 (enter)
    // to 3 and 4, answering 0 and 1; 3 (enter, update) to 4; 4 (enter, update).
    static int32_t RegisterStates();

    // With a post: keeps it and plans the route. Without one: the boat departs at once (message 1), forgetting the
    // post.
    void SetTarget(ComponentEntity* post);
    // The docking speed factor at the distance from the dock.
    static float DockingFactor(float distance);

    const PathFollower& GetRoute() const { return route; }

    ComponentEntity* tradePost;  // not owned
    ModelComponent* model;
    CharacterComponent* character;
    Math::Vector3 dockPosition;
    float dockYaw;

private:
    void PlanRoute();
    // The dock's heading turned to face along the route's travel at the dock.
    void AlignDock();
    // Steers along the route; false when it is exhausted.
    bool Steer();
    // Plays the animation with the speed factor the model's scale times speedScale.
    void Show(int32_t animation, float speedScale);
    void FindSiblings();
    void TellPost(int32_t message);
    void Remove();
    Math::Vector3 GetPosition() const;

    bool OnEnterSailingIn(StateMachine& machine);
    bool OnUpdateSailingIn(StateMachine& machine, const System::Time& step);
    bool OnExitSailingIn(StateMachine& machine);
    bool OnEnterDocking(StateMachine& machine);
    bool OnUpdateDocking(StateMachine& machine, const System::Time& step);
    bool OnEnterDocked(StateMachine& machine);
    bool OnEnterLeaving(StateMachine& machine);
    bool OnUpdateLeaving(StateMachine& machine, const System::Time& step);
    bool OnEnterSailingOut(StateMachine& machine);
    bool OnUpdateSailingOut(StateMachine& machine, const System::Time& step);
    bool OnMessage(StateMachine& machine, int32_t position, int32_t message);

    PathFollower route;
    StateDispatch<BoatComponent> node;
};

// The description of a boat kind: no values. Its entities get a BoatComponent.
class BoatDescription : public FieldlessDescription<BoatDescription, BoatComponent, 2>
{
    REFLECTED_TYPE(BoatDescription);
};
