#pragma once

#include "collection/Array.h"
#include "math/Vector2.h"
#include "system/Api.h"
#include "utility/HashGrid.h"
#include "volume/Box.h"

#include <cstdint>

namespace Pathfinding
{
    class IPathInfo;

    // A navigation graph in the plane. Nodes are added at points, snapped toward zero to steps of 1/64; each new node
    // is linked to every older node within the link distance whose masks match its own crosswise and whose straight
    // connection the world model calls passable. Paths are searched with A* between nodes, and between any two
    // points through the nodes closest to them with a shortcut at the start; a path can be smoothed around
    // obstacles.
    //
    // The nodes are the elements of a hash grid whose cell size is twice the link distance; a node's index is its
    // grid index. A link is one undirected edge kept in the link lists of both its nodes. Links are made once, when
    // the later of their nodes is added, and go with either node.
    //
    // The node search reaches only nodes within SearchRadius of its start node and measures its way by straight-line
    // distances; a link's weight is kept but not used by it.
    //
    // Queries write the grid's stamps: one thread at a time, even for the const operations.
    class QUENDLE_API Scene
    {
    public:
        // Points are snapped to multiples of 1 / SnapSteps.
        static constexpr float SnapSteps = 64.0f;
        static constexpr float SnapStep = 0.015625f;
        // How far from its start node the node search goes.
        static constexpr float SearchRadius = 55.0f;
        // How close a node must be to a point for RemoveNode when none is filed exactly there.
        static constexpr float RemoveTolerance = 0.001f;
        // The halving steps that place the waypoint after the visible stretch of a point path.
        static constexpr int32_t WaypointSteps = 8;
        // How far a smoothed path's detour lies beside an obstructed stretch, in offsets.
        static constexpr float DetourOffsets = 3.0f;
        // The end of a link list or of the free links.
        static constexpr int32_t None = -1;

        // One node, the grid's value type. A freed slot holds the default.
        struct Node
        {
            float x = 0.0f;
            float y = 0.0f;
            uint32_t maskA = 0;
            uint32_t maskB = 0;
            int32_t firstLink = None;  // the head of the node's link list
            int32_t referenceCount = 1;  // the AddNode calls that landed on the node

            // The point box at the node's position.
            Volume::Box GetAABB() const;
            Math::Vector2 Position() const { return Math::Vector2(x, y); }
        };

        // One undirected edge, in the lists of both its nodes: walking node n's list, a link whose nodeA is n leads
        // to nodeB and goes on with nextA, any other leads to nodeA and goes on with nextB. A free link has both
        // nodes None, nextB None, weight 1 and nextA the next free link.
        struct Link
        {
            int32_t nodeA = None;  // the lower node index
            int32_t nodeB = None;  // the higher
            int32_t nextA = None;
            int32_t nextB = None;
            float weight = 1.0f;  // the length times the world's cost factor when linked
        };

        // The node search's state of one grid slot.
        struct SearchRecord
        {
            int32_t parent;  // None for the start
            float g;         // the way from the start
            float h;         // the straight-line distance to the goal
            float f;         // g + h
        };

        // An empty graph over the world model (not owned), with grid cells of twice the link distance.
        Scene(const IPathInfo* info, float linkDistance);
        // Copies share the world model.
        Scene(const Scene& other);
        Scene& operator=(const Scene& other);
        ~Scene();

        // Adds a node at the snapped point. When the closest node the point can see lies exactly there, that node's
        // reference count goes up instead.
        void AddNode(const Math::Vector2& point, unsigned maskA, unsigned maskB);
        // Takes one reference from the node at the snapped point; the last one removes the node and its links.
        // Nothing when no node lies there.
        void RemoveNode(const Math::Vector2& point);

        // Waypoints from `from` to `to`: the two points themselves when the world lets one go straight, otherwise
        // `from`, the farthest point toward the node route that `from` can see, the rest of the route's nodes and
        // `to`. False, with the path empty, when no node near enough can be seen from an end or the node search
        // fails. The number and the mask are not used.
        bool GeneratePath(const Math::Vector2& from, const Math::Vector2& to, float, unsigned mask,
                          Collection::Array<Math::Vector2>& path) const;

        // The path with a detour point added to each segment that an obstacle lines on one side only, three offsets
        // beside the middle of the obstructed stretch toward the clear side. An empty path gives an empty result.
        void SmoothPath(const Collection::Array<Math::Vector2>& path, Collection::Array<Math::Vector2>& smoothed,
                        float offset);

        // Nothing to build: nodes are linked as they are added.
        void Build();

        const Utility::HashGrid<Node>& GetNodes() const { return _nodes; }
        // Every link slot, the free ones included.
        const Collection::Array<Link>& GetLinks() const { return _links; }

    private:
        friend class SceneTestAccess;

        // Links a new node to the older ones it matches; a node whose point is not valid gets no links.
        void BuildNode(int node);
        // Links two nodes unless a link between them is in either one's list; the link goes to the front of both.
        void AddLink(int a, int b, float weight);
        // Frees every link of the node, taking each out of the other end's list.
        void RemoveLinks(int node);
        // Takes the link out of the node's list; nothing when the list does not hold it.
        void RemoveLinkFrom(int node, int link);
        // Whether a link in a's list leads to b (b's list is not looked at).
        bool HasLink(int a, int b) const;
        // The nearest node within the link distance that the point can see (the first met among equals), or None.
        int FindClosestNode(const Math::Vector2& point) const;
        bool IsPassable(const Math::Vector2& a, const Math::Vector2& b) const;
        // A* from node to node; the path runs from the goal back to the start. False, with the path untouched,
        // when the goal cannot be reached within SearchRadius of the start or either index is not a live node.
        bool GeneratePath(int start, int goal, unsigned mask, Collection::Array<int>& path) const;

        // The position of a node.
        Math::Vector2 PositionOf(int node) const { return _nodes.Get(static_cast<unsigned>(node)).Position(); }

        const IPathInfo* _info;
        Utility::HashGrid<Node> _nodes;
        Collection::Array<Link> _links;
        int32_t _firstFreeLink;
        float _linkDistance;
    };
}
