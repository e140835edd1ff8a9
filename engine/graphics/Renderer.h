#pragma once

#include "collection/Array.h"
#include "graphics/Camera.h"
#include "graphics/DrawItem.h"
#include "system/Api.h"

#include <cstdint>

namespace Video
{
    class Context;
    class ImageBuffer;
}

namespace Graphics
{
    class Geometry;
    class Light;
    class MaterialInstance;
    class Scene;

    // Turns a scene and a camera into draw calls once per frame, in two phases.
    //
    // Collect: every scene group (one scene seen through one camera into one pair of targets: the main view, and
    // any reflection added while collecting) opens a draw group, the scene adds draw items to it, and lights open
    // further draw groups for their shadow maps. Each draw group keeps one list of items per material type 0, 1, 2
    // and sorts them when it ends.
    //
    // Draw: scene groups from the last to the first (reflections and shadow maps exist before the view that uses
    // them); within a scene group the lights draw: each renders its shadow map, then, list by list, each light draws
    // the group's items with its own constants. A scene group without lights draws none of its items.
    //
    // Draw groups and their lists keep their storage from frame to frame. Main thread only.
    class QUENDLE_API Renderer
    {
    public:
        // The transforms a context holds for one instanced draw.
        static constexpr int32_t MaxInstanceTransforms = 52;
        // Material types with a list of their own.
        static constexpr int32_t ListCount = 3;
        static constexpr int32_t DefaultDetailId = 64;

        // Material-type masks of the engine's draw groups.
        static constexpr uint32_t MainViewMask = 0x8007;
        static constexpr uint32_t ShadowMapMask = 0x0001;
        static constexpr uint32_t SpotLitMask = 0x0003;
        static constexpr uint32_t ReflectionMask = 0x8001;

        // One scene seen through one camera into one pair of targets.
        struct SceneGroup
        {
            SceneGroup();

            const Scene* scene;
            const Video::ImageBuffer* colorTarget;
            const Video::ImageBuffer* depthTarget;
            Camera camera;
            int32_t shaderDetail;
            int32_t shader;  // the material pass its draw group uses
            uint32_t materialTypeMask;
            int32_t drawGroup;  // -1 until collected
            int32_t detailId;
            Collection::Array<int32_t> lights;  // positions in the renderer's light entries, in the order added
        };

        // Items of one view into one pair of targets, drawn with one material pass.
        struct DrawGroup
        {
            DrawGroup();

            const Video::ImageBuffer* colorTarget;
            const Video::ImageBuffer* depthTarget;
            Camera camera;      // the viewer's camera
            Camera cullCamera;  // the camera the group is culled with and drawn through
            int32_t shader;     // the material pass; 1 marks a shadow-map group
            uint32_t materialTypeMask;
            Collection::Array<DrawItem> lists[ListCount];
        };

        struct LightEntry
        {
            const Light* light;
            int32_t shadowDrawGroup;  // the first draw group the light opens
        };

        // No groups; current scene group and draw group -1; alpha 0; frame index -1; detail id 0.
        Renderer();
        Renderer(const Renderer& source);
        Renderer& operator=(const Renderer& source);
        ~Renderer();

        // The frame: collects, sorts and draws the scene through the camera into the context's default buffers.
        void Draw(Video::Context& context, float alpha, const Scene& scene, const Camera& camera);
        // Forgets the frame collected: lists emptied (storage kept), targets cleared, scene groups and lights
        // removed, alpha 0, no draw group in use.
        void Reset();

        // Appends a scene group; one added while Draw collects is collected and drawn in the same frame.
        void AddScene(const Scene* scene, const Video::ImageBuffer* color, const Video::ImageBuffer* depth,
                      const Camera& camera, int32_t shaderDetail, int32_t detailId, int32_t shader,
                      uint32_t materialTypeMask);
        // Opens the next draw group with empty lists and makes it current; returns the draw group that was current.
        int32_t BeginDrawGroup(const Video::ImageBuffer* color, const Video::ImageBuffer* depth, const Camera& camera,
                               const Camera& cullCamera, int32_t shader, uint32_t materialTypeMask);
        // Sorts the current draw group's lists and makes previous current again.
        void EndDrawGroup(int32_t previous);
        // Registers a light with the current scene group; its shadow draw group is the next draw group to open.
        void AddLight(const Light* light);
        // Adds an item to the current draw group's list for the instance's material type, when the group takes that
        // type and the material has a valid pass at the group's shader; sort key bit 15 is set when alpha is not 1.
        // An instance with rendered textures then lets them add their scene groups.
        void AddDrawItem(const Geometry* geometry, const MaterialInstance* instance, uint16_t sortKey,
                         uint16_t subIndex, float depth, float alpha, int32_t batchLimit, const void* data,
                         uint32_t extra);
        // Draws one list of one draw group with the material pass given, merging runs of items that share instance,
        // sub index, data and extra into instanced draws of up to their batch limit.
        void DrawItemList(Video::Context& context, int32_t drawGroup, int32_t list, int32_t pass) const;

        // The current draw group's cameras, mask and shader.
        const Camera& GetCamera() const { return _drawGroups[_currentDrawGroup].camera; }
        const Camera& GetCullCamera() const { return _drawGroups[_currentDrawGroup].cullCamera; }
        const Camera& GetCamera(int32_t drawGroup) const { return _drawGroups[drawGroup].camera; }
        const Camera& GetCullCamera(int32_t drawGroup) const { return _drawGroups[drawGroup].cullCamera; }
        uint32_t GetMaterialTypeFlags() const { return _drawGroups[_currentDrawGroup].materialTypeMask; }
        int32_t GetShader() const { return _drawGroups[_currentDrawGroup].shader; }

        int32_t GetCurrentSceneGroup() const { return _currentSceneGroup; }
        const SceneGroup& GetSceneGroup(int32_t index) const { return _sceneGroups[index]; }
        // The scene groups and draw groups of the frame collected last: the views and the passes drawn.
        int32_t GetSceneGroupCount() const { return _sceneGroups.GetCount(); }
        int32_t GetDrawGroupCount() const { return _drawGroupsInUse; }

        float GetAlphaT() const { return _alpha; }
        void SetShaderDetail(int32_t shaderDetail) { _shaderDetail = shaderDetail; }
        int32_t GetShaderDetail() const { return _shaderDetail; }
        int32_t GetDetailId() const { return _detailId; }
        int32_t GetFrameIndex() const { return _frameIndex; }

    private:
        Collection::Array<SceneGroup> _sceneGroups;
        Collection::Array<DrawGroup> _drawGroups;
        Collection::Array<LightEntry> _lights;
        int32_t _currentSceneGroup;
        int32_t _currentDrawGroup;
        int32_t _drawGroupsInUse;
        int32_t _shaderDetail;
        float _alpha;
        int32_t _frameIndex;
        int32_t _detailId;
    };
}
