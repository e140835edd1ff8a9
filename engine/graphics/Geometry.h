#pragma once

#include "system/Api.h"
#include "collection/Array.h"
#include "graphics/InterpolatedState.h"
#include "math/Matrix.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"
#include "volume/Box.h"

#include <cstdint>

namespace System
{
    class Time;
}

namespace Video
{
    class Context;
}

namespace Graphics
{
    class Camera;
    class MaterialInstance;
    class Renderer;
    class Scene;

    // The base of everything drawn. It keeps the last two update steps of its transform and world bounds (and its
    // opacity) so that a frame can be drawn between them, and dirty flags through which the scene catches the
    // previous values up once per step and re-indexes objects that moved. A geometry may follow a node of a parent
    // geometry (a bone, for instance). It owns neither its parent nor its children.
    class QUENDLE_API Geometry
    {
    public:
        enum DirtyFlag : uint32_t
        {
            TransformChanged = 0x01,
            BoundsChanged = 0x02,
            OpacityChanged = 0x04,
            TransformChangedLastStep = 0x08,
            BoundsChangedLastStep = 0x10,
            OpacityChangedLastStep = 0x20,
            CurrentStepFlags = TransformChanged | BoundsChanged | OpacityChanged,
        };

        // The bit of the material-type mask that marks a light.
        static constexpr uint32_t LightMaterialType = 0x8000;

        Geometry();
        // Copies every field, the parent link and the child list included.
        Geometry(const Geometry& other) = default;
        Geometry& operator=(const Geometry& other) = default;
        // Frees the children that follow it (each loses its parent). It stays in its parent's child list: the owner
        // detaches it first.
        virtual ~Geometry();

        // Advances the derived class's own state by one step.
        virtual void Update(const System::Time& elapsed) = 0;
        // Issues the draw calls of one draw item: instanceCount batched instances, drawn with the given pass of the
        // material instance.
        virtual void Draw(Video::Context& context, const Camera& camera, Object::ExternalPtr<MaterialInstance> material,
                          float alpha, int subIndex, int pass, int instanceCount) const = 0;
        // Adds this geometry's draw items to the renderer's current draw group.
        virtual void AddDrawItems(const Scene& scene, Renderer& renderer) const = 0;
        // Gives every child the transform of its node, then lets the child pass its own nodes on.
        virtual void UpdateAttached();
        // The transform of a child attached at the node; here the current transform whatever the node.
        virtual Math::Transform GetSubTransform(int node);
        // The transform drawn at alpha; here the interpolated transform as a matrix, whatever the sub index.
        virtual Math::Matrix GetInstanceTransform(int subIndex, float alpha) const;
        // Sets what a batch of instances shares and returns the context's first free transform slot; here nothing
        // and 0.
        virtual int SetSharedInstanceData(Video::Context& context, int subIndex, float alpha) const;
        // The per-step catch-up of the previous values. True when the transform or the world bounds changed or
        // caught up, which means the object must be re-indexed.
        virtual bool Clean();

        // A transform equal to the current one changes nothing. Otherwise it becomes the current one (the old
        // current one the previous one), the transform and bounds flags are set and the children follow.
        void SetTransform(const Math::Transform& transform);
        const Math::Transform& GetTransform() const { return _transform.Current(); }

        // Opacity is not blended: a new value replaces both halves.
        void SetOpacity(float opacity);
        float GetOpacity() const { return _opacity.Current(); }

        // New local bounds; the world bounds follow at the next Clean.
        void SetBounds(const Volume::Box& bounds);
        const Volume::Box& LocalAABB() const { return _localBounds; }
        // The current world bounds.
        const Volume::Box& AABB() const { return _worldBounds.Current(); }

        uint32_t GetMaterialTypeFlags() const { return _materialTypeFlags; }
        void SetDetailId(int detailId) { _detailId = detailId; }
        int GetDetailId() const { return _detailId; }

        uint32_t GetDirtyFlags() const { return _dirtyFlags; }
        // Changed during this step.
        bool IsDirty() const { return (_dirtyFlags & CurrentStepFlags) != 0; }
        // Changed during this step or the previous one.
        bool NeedsCleaning() const { return _dirtyFlags != 0; }

        // Moves the child here (from its former parent, if any) to follow the given node.
        void Attach(Geometry* child, int node);
        // Removes the first occurrence of the child; a geometry that is not a child changes nothing.
        void Detach(Geometry* child);

        Geometry* GetParent() const { return _parent; }
        int GetNodeIndex() const { return _nodeIndex; }
        const Collection::Array<Geometry*>& GetChildren() const { return _children; }

    protected:
        Geometry* _parent;
        int32_t _nodeIndex;
        Collection::Array<Geometry*> _children;
        int32_t _detailId;
        uint32_t _dirtyFlags;
        uint32_t _materialTypeFlags;
        Volume::Box _localBounds;
        InterpolatedState<Volume::Box> _worldBounds;
        InterpolatedState<float> _opacity;
        InterpolatedState<Math::Transform> _transform;
    };
}
