/*
 * Keeps a scene's geometry in a quadtree over x and y and picks what a draw group can see.
 * AddObject and Clean bring the bounds up to date and Place links the object into the cell that
 * fits its size and centre. To collect, the renderer must have a current draw group, since its
 * cameras, mask, shader and detail id steer the choice. CollectVisible then walks the tree, and
 * the geometry found adds its own draw items. Global objects stay outside the tree and skip the
 * frustum tests.
 */
#include "graphics/Scene.h"

#include "graphics/Camera.h"
#include "graphics/Geometry.h"
#include "graphics/Renderer.h"


namespace Graphics
{
    namespace
    {
        constexpr float DefaultWorldSize = 2048.0f;
        constexpr uint32_t AllPlanes = Volume::Frustum::AllPlanes;
        constexpr uint32_t Outside = Volume::Frustum::Outside;
        // Each level adds at most three entries: 22 for eight levels.
        constexpr int32_t WalkStackSize = 256;
        // Starting capacity of the list of visible objects, not a limit on their number.
        constexpr int32_t VisibleReserve = 16384;
        // How far a shadow box reaches along the light's direction.
        constexpr float ShadowReach = 11.0f;

        // A node of the culling walk. The cull frustum's plane mask is in the low 16 bits of masks, the view
        // frustum's in the high 16 bits; Outside (64) in the high half drops every shadow caster of the subtree.
        struct WalkNode
        {
            Math::Vector3 centre;
            Math::Vector3 halfSide;
            // Index into _cells, with the root at 0; level is the depth below the root.
            int32_t cell;
            int32_t level;
            uint32_t masks;
        };

        // The square of the cell widened on every side, from the fixed bottom to the fixed top. An object lies at
        // most one cell side beyond its cell (its half extent is at most a side, its centre inside the cell), so the
        // margin is a full side: everything indexed in the cell is inside its loose box.
        Volume::Box LooseBox(const WalkNode& node)
        {
            const float* centre = node.centre.AsFloat3();
            const float* half = node.halfSide.AsFloat3();
            // Half a side to reach the cell's edge plus a full side of margin: a half side of 512
            // reaches 1536 from the centre.
            const float reachX = 3.0f * half[0];
            const float reachY = 3.0f * half[1];
            return Volume::Box(Math::Vector3(centre[0] - reachX, centre[1] - reachY, Scene::LooseBoxBottom),
                               Math::Vector3(centre[0] + reachX, centre[1] + reachY, Scene::LooseBoxTop));
        }

        // The world bounds stretched to hold the shadow the object casts: its bounding sphere's box, reaching
        // 11 units further along the light's direction.
        Volume::Box ShadowBox(const Volume::Box& bounds, const Math::Vector3& direction)
        {
            const Math::Vector3 centre = bounds.Center();
            // Half the diagonal of the bounds: a box of 6 by 8 by 0 gives a radius of 5.
            const Math::Scalar radius = ((bounds.MaxCorner() - bounds.MinCorner()) * Math::Scalar(0.5f)).Length();
            Volume::Box result(bounds);
            result.Extend(centre - radius);
            result.Extend(centre + radius + direction * Math::Scalar(ShadowReach));
            return result;
        }
    }

    Scene::Scene() : _cells(DefaultWorldSize, LevelCount) {}

    // The id is the slot in _objects. Adding the same geometry twice is not detected and gives two
    // ids. The geometry must not be null.
    unsigned Scene::AddObject(Geometry* geometry)
    {
        // Place reads the bounds, so they have to be current first.
        if (geometry->NeedsCleaning())
            geometry->Clean();
        int32_t id;
        const int32_t freeCount = _freeIds.GetCount();
        if (freeCount > 0)
        {
            // The slot freed last is used first.
            id = _freeIds[freeCount - 1];
            _freeIds.RemoveAt(freeCount - 1);
        }
        else
        {
            id = _objects.GetCount();
            _objects.Add(ObjectRecord());
        }
        // Cell -1 says that the object is in no list yet, so Place links it without unlinking
        // anything.
        _objects[id] = ObjectRecord{geometry, 0, 0, -1};
        Place(id);
        return static_cast<unsigned>(id);
    }

    void Scene::RemoveObject(unsigned id)
    {
        // Removing a free slot twice would hand one slot to two objects later.
        if (id >= static_cast<unsigned>(_objects.GetCount()) || _objects[id].geometry == nullptr)
            return;
        if (_objects[id].cell != Utility::QuadtreeCells::NoCell)
            _cells.Unlink(_objects, &ObjectRecord::previous, static_cast<int32_t>(id));
        // The slot stays in the array, so the ids of other objects remain valid. Null geometry
        // marks it as free, and cell -1 makes Clean pass over it.
        _objects[id] = ObjectRecord{nullptr, 0, 0, -1};
        _freeIds.Add(static_cast<int32_t>(id));
    }

    void Scene::AddGlobalObject(Geometry* geometry)
    {
        _globalObjects.AddLast(geometry);
    }

    void Scene::RemoveGlobalObject(Geometry* geometry)
    {
        _globalObjects.Remove(geometry);
    }

    // An object whose bounds have changed keeps its old cell until this runs, so it belongs before
    // collecting.
    void Scene::Clean()
    {
        const int32_t count = _objects.GetCount();
        for (int32_t id = 0; id < count; ++id)
        {
            const ObjectRecord& record = _objects[id];
            // Free slots have no geometry, so this test has to come before the pointer is used.
            if (record.cell == -1)
                continue;
            Geometry* geometry = record.geometry;
            // Only a Clean that returns true leads to a new placement; Place itself does nothing
            // when the cell is still the same.
            if (geometry->NeedsCleaning() && geometry->Clean())
                Place(id);
        }
        for (auto it = _globalObjects.GetFirst(); it.IsValid(); it.Next())
        {
            Geometry* geometry = *it;
            if (geometry->NeedsCleaning())
                geometry->Clean();
        }
    }

    // Renderer::Draw makes the same two calls itself, with the same test for detail id 0.
    void Scene::AddDrawItems(Renderer& renderer) const
    {
        AddGlobalDrawItems(renderer);
        if (renderer.GetDetailId() != 0)
            AddCulledDrawItems(renderer);
    }

    void Scene::AddGlobalDrawItems(Renderer& renderer) const
    {
        const uint32_t materialTypeMask = renderer.GetMaterialTypeFlags();
        const int32_t detailId = renderer.GetDetailId();
        for (auto it = _globalObjects.GetFirst(); it.IsValid(); it.Next())
        {
            const Geometry* geometry = *it;
            // A detail id of 64 takes geometry whose own id is 64 or lower and leaves out 65.
            if ((materialTypeMask & geometry->GetMaterialTypeFlags()) != 0 && detailId >= geometry->GetDetailId())
                geometry->AddDrawItems(*this, renderer);
        }
    }

    void Scene::AddCulledDrawItems(Renderer& renderer) const
    {
        // These references point into the renderer's draw groups, which can move when another
        // group is opened. Both frustums are therefore worked out before any geometry adds items.
        const Camera& cullCamera = renderer.GetCullCamera();
        const Camera& viewCamera = renderer.GetCamera();
        // Multiplying by the camera's transform brings the frustum into world space, where the
        // bounds are.
        const Volume::Frustum cullFrustum = cullCamera.GetFrustum() * cullCamera.GetCameraToWorld();
        const Volume::Frustum viewFrustum = viewCamera.GetFrustum() * viewCamera.GetCameraToWorld();
        // Shader 1 draws shadow maps.
        const bool shadow = renderer.GetShader() == 1;

        Collection::Array<const Geometry*> visible;
        visible.Reserve(VisibleReserve);
        // The walk is finished before the first geometry is called, so nothing that geometry does
        // can disturb it.
        CollectVisible(cullFrustum, viewFrustum, shadow, renderer.GetMaterialTypeFlags(), renderer.GetDetailId(), visible);
        for (int32_t i = 0; i < visible.GetCount(); ++i)
            visible[i]->AddDrawItems(*this, renderer);
    }

    void Scene::Place(int32_t id)
    {
        ObjectRecord& record = _objects[id];
        const Volume::Box& bounds = record.geometry->AABB();
        const Math::Vector3 half = (bounds.MaxCorner() - bounds.MinCorner()) * Math::Scalar(0.5f);
        const float halfX = half.AsFloat3()[0];
        const float halfY = half.AsFloat3()[1];
        // The larger half extent decides and height plays no part: bounds of 6 by 20 have halves 3
        // and 10, so 10 picks the level.
        const int32_t level = GetLevel(halfX > halfY ? halfX : halfY);
        const int32_t cell = GetCell(level, bounds.Center());
        if (cell == record.cell)
            return;
        // The links run through the records themselves, so an object has to leave its old list
        // before it joins another.
        if (record.cell != Utility::QuadtreeCells::NoCell)
            _cells.Unlink(_objects, &ObjectRecord::previous, id);
        _cells.Link(_objects, &ObjectRecord::previous, id, cell);
    }

    // Walks depth first with a stack of its own. The masks name the frustum planes still to be
    // tested: a box wholly inside brings its mask to 0, and everything below that cell skips the
    // test.
    void Scene::CollectVisible(const Volume::Frustum& cullFrustum, const Volume::Frustum& viewFrustum, bool shadow,
                               uint32_t materialTypeMask, int detailId,
                               Collection::Array<const Geometry*>& visible) const
    {
        // The near plane's normal is the cull camera's forward direction; its fourth lane (the offset) is dropped.
        const Math::Vector3 nearNormal = cullFrustum.GetPlane(Volume::Frustum::Near).Normal();
        const Math::Vector3 lightDirection(nearNormal.X(), nearNormal.Y(), nearNormal.Z());

        WalkNode stack[WalkStackSize];
        int32_t top = 0;
        const float halfSize = _cells.GetWorldSize() / 2.0f;
        // For a world size of 2048 the root reaches 1024 each way. The half side in z can be 0
        // because LooseBox uses a fixed bottom and top.
        stack[top++] = WalkNode{Math::Vector3(), Math::Vector3(halfSize, halfSize, 0.0f), 0, 0, AllPlanes | (AllPlanes << 16)};

        while (top > 0)
        {
            // A copy, since the children are written over this stack entry.
            const WalkNode node = stack[top - 1];
            // A count of 0 drops the whole subtree, so the count has to include the cells below
            // this one.
            if (_cells.GetCount(node.cell) == 0)
            {
                --top;
                continue;
            }

            uint32_t cullMask = node.masks & 0xFFFFu;
            // Without shadow this half is carried along but never tested.
            uint32_t viewMask = node.masks >> 16;
            if (cullMask != 0 || (shadow && viewMask != 0))
            {
                const Volume::Box loose = LooseBox(node);
                if (cullMask != 0)
                {
                    cullMask = cullFrustum.Contains(loose, cullMask);
                    if (cullMask == Outside)
                    {
                        --top;
                        continue;
                    }
                }
                if (shadow && viewMask != 0)
                    viewMask = viewFrustum.Contains(loose, viewMask);
            }

            const int32_t head = _cells.GetHead(node.cell);
            if (head != -1)
            {
                int32_t id = head;
                // The list is a ring: it ends on returning to the head, and a single object is its
                // own next.
                do
                {
                    const ObjectRecord& record = _objects[id];
                    const Geometry* geometry = record.geometry;
                    if ((geometry->GetMaterialTypeFlags() & materialTypeMask) != 0 && detailId >= geometry->GetDetailId())
                    {
                        const Volume::Box& bounds = geometry->AABB();
                        // In a cell wholly inside the cull frustum objects are taken untested;
                        // elsewhere their own bounds are checked against the remaining planes.
                        bool taken = cullMask == 0 || cullFrustum.Contains(bounds, cullMask) != Outside;
                        if (taken && shadow && viewMask != 0)
                        {
                            // A caster is judged by the box of its shadow, so it can be kept
                            // although its own bounds lie outside the view.
                            taken = viewMask != Outside &&
                                    viewFrustum.Contains(ShadowBox(bounds, lightDirection), viewMask) != Outside;
                        }
                        if (taken)
                            visible.Add(geometry);
                    }
                    id = record.next;
                } while (id != head);
            }

            if (node.level + 1 < _cells.GetLevelCount())
            {
                const Math::Vector3 childHalf = node.halfSide * Math::Vector3(0.5f, 0.5f, 1.0f);
                const float* half = childHalf.AsFloat3();
                const float* centre = node.centre.AsFloat3();
                const uint32_t masks = cullMask | (viewMask << 16);
                // Children of cell 0 are 1 to 4 and those of cell 2 are 9 to 12. The numbering has
                // to agree with the cells that Place links into.
                const int32_t firstChild = 4 * node.cell + 1;
                // x changes fastest: below a root of half side 1024, child 1 has its centre at x
                // 512 and y -512.
                static const float signs[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
                --top;
                for (int32_t k = 0; k < 4; ++k)
                {
                    // Children inherit the reduced masks, so planes already settled for the parent
                    // are not tested again. The last child pushed is visited first.
                    stack[top++] = WalkNode{Math::Vector3(centre[0] + signs[k][0] * half[0], centre[1] + signs[k][1] * half[1], centre[2]),
                                            childHalf, firstChild + k, node.level + 1, masks};
                }
            }
            else
            {
                --top;
            }
        }
    }
}
