/*
 * Keeps a geometry's transform, bounds and opacity along with its links to attached children. The
 * setters store a value and raise a dirty flag, and SetTransform also pushes the new pose down to
 * the children through UpdateAttached. Clean, meant to run once per step, ages those flags over
 * two calls and rebuilds the world box from the local bounds and current transform. Attach and
 * Detach change the child list and the child's parent pointer together.
 */
#include "graphics/Geometry.h"

namespace Graphics
{
    Geometry::Geometry()
        : _parent(nullptr),
          _nodeIndex(-1),
          _detailId(2),
          _dirtyFlags(CurrentStepFlags),
          _materialTypeFlags(0),
          _localBounds(Math::Vector3(), Math::Vector3()),
          _opacity(1.0f)
    {
    }

    Geometry::~Geometry()
    {
        // A copy may list children that follow the original; only those that follow this geometry are freed.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Geometry* child = _children[i];
            if (child->_parent == this)
            {
                child->_parent = nullptr;
                child->_nodeIndex = -1;
            }
        }
        _children.Clear();
        // The owner detaches a geometry from its parent before destroying it.
    }

    void Geometry::UpdateAttached()
    {
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Geometry* child = _children[i];
            child->SetTransform(GetSubTransform(child->_nodeIndex));
            // SetTransform returns early on an equal transform, so this call makes sure
            // grandchildren are refreshed even when the child itself did not move.
            child->UpdateAttached();
        }
    }

    // The node index is ignored here, so a child simply takes this geometry's transform.
    Math::Transform Geometry::GetSubTransform(int)
    {
        return _transform.Current();
    }

    Math::Matrix Geometry::GetInstanceTransform(int, float alpha) const
    {
        return _transform.Lerp(alpha).AsMatrix();
    }

    int Geometry::SetSharedInstanceData(Video::Context&, int, float) const
    {
        return 0;
    }

    bool Geometry::Clean()
    {
        bool changed = false;

        // The previous transform keeps the value SetTransform gave it for one more step, so drawing blends over
        // the step in which the geometry moved; the step after, it catches up.
        if ((_dirtyFlags & TransformChanged) != 0)
        {
            _dirtyFlags = (_dirtyFlags & ~TransformChanged) | TransformChangedLastStep;
            changed = true;
        }
        else if ((_dirtyFlags & TransformChangedLastStep) != 0)
        {
            _transform.Snap(_transform.Current());
            _dirtyFlags &= ~TransformChangedLastStep;
            changed = true;
        }

        if ((_dirtyFlags & BoundsChanged) != 0)
        {
            _dirtyFlags = (_dirtyFlags & ~BoundsChanged) | BoundsChangedLastStep;
            // The box is built from the current transform, so a move needs BoundsChanged as well
            // as TransformChanged.
            _worldBounds.Next(Volume::TransformBox(_localBounds, _transform.Current()));
            changed = true;
        }
        else if ((_dirtyFlags & BoundsChangedLastStep) != 0)
        {
            _worldBounds.Snap(_worldBounds.Current());
            _dirtyFlags &= ~BoundsChangedLastStep;
            changed = true;
        }

        // Opacity ages through the same two flags but leaves the result alone: a step in which
        // only opacity changed returns false.
        if ((_dirtyFlags & OpacityChanged) != 0)
            _dirtyFlags = (_dirtyFlags & ~OpacityChanged) | OpacityChangedLastStep;
        else
            _dirtyFlags &= ~OpacityChangedLastStep;

        return changed;
    }

    void Geometry::SetTransform(const Math::Transform& transform)
    {
        if (_transform == transform)
            return;
        _transform.Next(transform);
        _dirtyFlags |= TransformChanged | BoundsChanged;
        if (_children.GetCount() > 0)
            UpdateAttached();
    }

    void Geometry::SetOpacity(float opacity)
    {
        // Written so that a NaN on either side counts as a change.
        if (opacity == _opacity.Current())
            return;
        _dirtyFlags |= OpacityChanged;
        // Snap rather than Next, so opacity jumps to the new value instead of blending over the
        // step.
        _opacity.Snap(opacity);
    }

    void Geometry::SetBounds(const Volume::Box& bounds)
    {
        if (bounds.MinCorner() == _localBounds.MinCorner() && bounds.MaxCorner() == _localBounds.MaxCorner())
            return;
        _localBounds = bounds;
        _dirtyFlags |= BoundsChanged;
    }

    // The child must not be null or an ancestor of this geometry, since UpdateAttached would then
    // recurse without end.
    void Geometry::Attach(Geometry* child, int node)
    {
        // Leaving the old parent first keeps a child in one list at a time; attaching again to the
        // same parent moves it to the end.
        if (child->_parent != nullptr)
            child->_parent->Detach(child);
        _children.Add(child);
        child->_parent = this;
        child->_nodeIndex = node;
        child->SetTransform(GetSubTransform(node));
    }

    // A geometry that is not in the list is left untouched, parent pointer included. A detached
    // child keeps its last transform.
    void Geometry::Detach(Geometry* child)
    {
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (_children[i] == child)
            {
                _children.RemoveAt(i);
                child->_parent = nullptr;
                child->_nodeIndex = -1;
                return;
            }
        }
    }
}
