/*
 * Collects a scene into lists of draw items, sorts them, and has the lights draw those lists into
 * render targets. Draw runs both phases; while it collects, AddDrawItem, AddLight and
 * BeginDrawGroup work on whatever _currentSceneGroup and _currentDrawGroup point at. Those two
 * indices are shared state, so a nested draw group has to be closed with the index that
 * BeginDrawGroup returned. Records refer to one another by index, because a growing array can move
 * them. DrawItemList then replays one sorted list and merges neighbouring items into instanced
 * draws.
 */
#include "graphics/Renderer.h"

#include "graphics/Geometry.h"
#include "graphics/Light.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Scene.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

namespace Graphics
{
    namespace
    {
        // Items that one instanced draw may merge: the same instance, sub index, data and extra (the geometry may
        // differ).
        bool SameBatch(const DrawItem& a, const DrawItem& b)
        {
            // Data is compared by address, so equal contents in two places do not merge. The batch
            // limit is not compared: the limit of the first item rules the run.
            return a.materialInstance == b.materialInstance && a.subIndex == b.subIndex && a.data == b.data &&
                   a.extra == b.extra;
        }
    }

    Renderer::SceneGroup::SceneGroup()
        : scene(nullptr),
          colorTarget(nullptr),
          depthTarget(nullptr),
          shaderDetail(0),
          shader(0),
          materialTypeMask(0),
          drawGroup(-1),
          detailId(DefaultDetailId)
    {
    }

    // A mask of 0 takes no items, so a group collects nothing until BeginDrawGroup has filled it
    // in.
    Renderer::DrawGroup::DrawGroup() : colorTarget(nullptr), depthTarget(nullptr), shader(0), materialTypeMask(0) {}

    // With both current indices at -1, AddDrawItem returns at once and AddLight registers a light
    // without tying it to a scene group.
    Renderer::Renderer()
        : _currentSceneGroup(-1),
          _currentDrawGroup(-1),
          _drawGroupsInUse(0),
          _shaderDetail(0),
          _alpha(0.0f),
          _frameIndex(-1),
          _detailId(0)
    {
    }

    // The records hold plain pointers to scenes, targets and lights, so the copy refers to the
    // same objects as the source.
    Renderer::Renderer(const Renderer& source)
        : _sceneGroups(source._sceneGroups),
          _drawGroups(source._drawGroups),
          _lights(source._lights),
          _currentSceneGroup(source._currentSceneGroup),
          _currentDrawGroup(source._currentDrawGroup),
          _drawGroupsInUse(source._drawGroupsInUse),
          _shaderDetail(source._shaderDetail),
          _alpha(source._alpha),
          _frameIndex(source._frameIndex),
          _detailId(source._detailId)
    {
    }

    // The members are listed by hand here and in the copy constructor, so a new member has to be
    // added to both.
    Renderer& Renderer::operator=(const Renderer& source)
    {
        _sceneGroups = source._sceneGroups;
        _drawGroups = source._drawGroups;
        _lights = source._lights;
        _currentSceneGroup = source._currentSceneGroup;
        _currentDrawGroup = source._currentDrawGroup;
        _drawGroupsInUse = source._drawGroupsInUse;
        _shaderDetail = source._shaderDetail;
        _alpha = source._alpha;
        _frameIndex = source._frameIndex;
        _detailId = source._detailId;
        return *this;
    }

    Renderer::~Renderer() {}

    // Goes through all draw groups, also those the last frame did not use, so that no old target
    // pointer stays behind. _shaderDetail is left alone on purpose of order: Draw passes it to
    // AddScene right after the reset.
    void Renderer::Reset()
    {
        _currentDrawGroup = -1;
        for (int32_t i = 0; i < _drawGroups.GetCount(); ++i)
        {
            DrawGroup& group = _drawGroups[i];
            for (int32_t list = 0; list < ListCount; ++list)
                group.lists[list].SetCount(0);
            group.colorTarget = nullptr;
            group.depthTarget = nullptr;
        }
        _sceneGroups.SetCount(0);
        _lights.SetCount(0);
        _alpha = 0.0f;
        _drawGroupsInUse = 0;
    }

    void Renderer::AddScene(const Scene* scene, const Video::ImageBuffer* color, const Video::ImageBuffer* depth,
                            const Camera& camera, int32_t shaderDetail, int32_t detailId, int32_t shader,
                            uint32_t materialTypeMask)
    {
        // The camera may be one of this renderer's own records: it is copied before the array can grow.
        SceneGroup group;
        group.scene = scene;
        group.colorTarget = color;
        group.depthTarget = depth;
        group.camera = camera;
        group.shaderDetail = shaderDetail;
        group.shader = shader;
        group.materialTypeMask = materialTypeMask;
        group.drawGroup = -1;
        group.detailId = detailId;
        // Appending gives the new group a higher index than the one being collected, so the
        // collecting loop in Draw still reaches it and the drawing loop, which runs backwards,
        // draws it earlier.
        _sceneGroups.Add(group);
    }

    int32_t Renderer::BeginDrawGroup(const Video::ImageBuffer* color, const Video::ImageBuffer* depth,
                                     const Camera& camera, const Camera& cullCamera, int32_t shader,
                                     uint32_t materialTypeMask)
    {
        // The first record not yet used this frame. If the last frame opened three groups and this
        // one opens two, records 0 and 1 are reused and record 2 stays idle.
        const int32_t index = _drawGroupsInUse;
        if (index == _drawGroups.GetCount())
        {
            // The cameras may be records of this renderer: copied before the array can grow.
            DrawGroup group;
            group.camera = camera;
            group.cullCamera = cullCamera;
            _drawGroups.Add(group);
        }
        else
        {
            // Either reference may name a camera of this very record, so both are copied before
            // the first one is overwritten.
            Camera viewer = camera;
            Camera culler = cullCamera;
            _drawGroups[index].camera = viewer;
            _drawGroups[index].cullCamera = culler;
        }
        DrawGroup& group = _drawGroups[index];
        group.colorTarget = color;
        group.depthTarget = depth;
        group.shader = shader;
        group.materialTypeMask = materialTypeMask;
        for (int32_t list = 0; list < ListCount; ++list)
            group.lists[list].SetCount(0);

        // Groups nest: with group 0 open, opening group 1 returns 0, and EndDrawGroup(0) makes
        // group 0 current again. For the outermost group the value is -1.
        const int32_t previous = _currentDrawGroup;
        _currentDrawGroup = index;
        ++_drawGroupsInUse;
        return previous;
    }

    void Renderer::EndDrawGroup(int32_t previous)
    {
        if (_currentDrawGroup >= 0)
        {
            DrawGroup& group = _drawGroups[_currentDrawGroup];
            for (int32_t list = 0; list < ListCount; ++list)
            {
                // DrawItemList merges only items that stand next to each other, so the order made
                // here decides how many batches result. A list of one item or none needs no
                // sorting.
                if (group.lists[list].GetCount() > 1)
                    SortDrawItems(group.lists[list].GetData(), group.lists[list].GetCount());
            }
        }
        _currentDrawGroup = previous;
    }

    void Renderer::AddLight(const Light* light)
    {
        // _drawGroupsInUse is the index BeginDrawGroup hands out next, so a light has to be added
        // before its shadow group is opened. With only draw group 0 open, the entry gets 1.
        _lights.Add(LightEntry{light, _drawGroupsInUse});
        // After the collecting loop the current index equals the group count, so the upper bound
        // is needed as well as the test for -1.
        if (_currentSceneGroup >= 0 && _currentSceneGroup < _sceneGroups.GetCount())
            _sceneGroups[_currentSceneGroup].lights.Add(_lights.GetCount() - 1);
    }

    void Renderer::AddDrawItem(const Geometry* geometry, const MaterialInstance* instance, uint16_t sortKey,
                               uint16_t subIndex, float depth, float alpha, int32_t batchLimit, const void* data,
                               uint32_t extra)
    {
        if (_currentDrawGroup < 0 || instance == nullptr)
            return;
        const Material* material = instance->GetMaterial().Get();
        if (material == nullptr)
            return;
        // Only the types with a list of their own are taken, whatever else the mask holds.
        const int32_t type = instance->GetType();
        // Comes before the shift and the list access below: shifting by a negative count or by 32
        // or more is undefined.
        if (type < 0 || type >= ListCount)
            return;
        DrawGroup& group = _drawGroups[_currentDrawGroup];
        // A mask of 0x0001 lets in type 0 alone, while 0x8007 lets in types 0, 1 and 2.
        if ((group.materialTypeMask & (1u << type)) == 0 || group.shader < 0 || !material->IsPassValid(group.shader))
            return;

        DrawItem item;
        item.geometry = geometry;
        item.material = material;
        item.materialInstance = instance;
        // A NaN alpha is not 1 either.
        item.sortKey = alpha == 1.0f ? sortKey : static_cast<uint16_t>(sortKey | DrawItem::TranslucentKey);
        item.subIndex = subIndex;
        item.depth = depth;
        item.batchLimit = batchLimit;
        item.data = data;
        item.extra = extra;
        group.lists[type].Add(item);

        if (instance->HasRenderedTextures() && _currentSceneGroup >= 0 && _currentSceneGroup < _sceneGroups.GetCount())
        {
            // Rendered images add scene groups, which moves the scene-group records: the camera is handed over as a
            // copy.
            const SceneGroup& sceneGroup = _sceneGroups[_currentSceneGroup];
            // The scene pointer is copied out too, since sceneGroup may no longer refer to a live
            // record once a group has been added.
            const Scene* scene = sceneGroup.scene;
            const Camera camera = sceneGroup.camera;
            if (scene != nullptr)
                instance->RenderTextures(*this, *scene, camera, _frameIndex);
        }
    }

    void Renderer::DrawItemList(Video::Context& context, int32_t drawGroup, int32_t list, int32_t pass) const
    {
        // Records from _drawGroupsInUse upwards are left over from earlier frames and count as out
        // of range.
        if (drawGroup < 0 || drawGroup >= _drawGroupsInUse || list < 0 || list >= ListCount)
            return;
        const DrawGroup& group = _drawGroups[drawGroup];
        context.SetCamera(group.cullCamera.GetCameraToWorld().AsMatrix(), group.cullCamera.GetProjection());

        const Collection::Array<DrawItem>& items = group.lists[list];
        const int32_t itemCount = items.GetCount();
        int32_t index = 0;
        while (index < itemCount)
        {
            const DrawItem& item = items[index];
            // The pass can differ from the group's shader that AddDrawItem checked, so the
            // material is asked again.
            if (pass < 0 || !item.material->IsPassValid(pass))
            {
                ++index;
                continue;
            }
            // Generating works on the same context, so it comes before Bind sets the state for
            // this draw.
            if (pass == 0 && item.materialInstance->HasGeneratedTextures())
                item.materialInstance->GenerateTextures(context, _frameIndex);
            item.materialInstance->Bind(context, pass);

            int32_t count = 1;
            // With a limit of 1 or less the item is drawn alone and no transform is set here.
            if (item.batchLimit > 1)
            {
                // Transforms are written from the returned slot on. Slot 4 leaves 52 - 4 = 48
                // places, and a batch limit of 20 lowers that to 20.
                int32_t slot = item.geometry->SetSharedInstanceData(context, item.subIndex, _alpha);
                // The context holds MaxInstanceTransforms transforms: a batch never writes past them, whatever
                // limit the item brings.
                int32_t limit = MaxInstanceTransforms - slot;
                if (item.batchLimit < limit)
                    limit = item.batchLimit;
                // Slot 52 leaves a limit of 0. The loop below stores one transform before it tests
                // the limit, so such an item has to be skipped here.
                if (slot < 0 || limit < 1)
                {
                    ++index;
                    continue;
                }
                count = 0;
                for (;;)
                {
                    const DrawItem& instance = items[index + count];
                    context.SetTransform(slot, instance.geometry->GetInstanceTransform(instance.subIndex, _alpha));
                    ++slot;
                    ++count;
                    // The end of the list is tested before the next item is read.
                    if (index + count >= itemCount || count >= limit || !SameBatch(item, items[index + count]))
                        break;
                }
            }

            // The first item's geometry draws the whole run; the others have only lent their
            // transforms.
            item.geometry->Draw(context, group.cullCamera, Object::ExternalPtr<MaterialInstance>(item.materialInstance),
                                _alpha, item.subIndex, pass, count);
            // A run of 60 items with room for 48 is drawn as 48 and then 12, the second part with
            // its own Bind and slot.
            index += count;
        }
    }

    void Renderer::Draw(Video::Context& context, float alpha, const Scene& scene, const Camera& camera)
    {
        // Reset sets _alpha to 0, so the frame's own value is stored after it.
        Reset();
        _alpha = alpha;
        _frameIndex = context.GetFrameIndex();
        AddScene(&scene, context.GetDefaultColorBuffer(), context.GetDefaultDepthBuffer(), camera, _shaderDetail,
                 DefaultDetailId, 0, MainViewMask);

        // Collect. Scene groups added meanwhile (reflections) are collected in the same loop.
        for (_currentSceneGroup = 0; _currentSceneGroup < _sceneGroups.GetCount(); ++_currentSceneGroup)
        {
            const int32_t current = _currentSceneGroup;
            // The scene reads the detail id from the renderer and not from the group, so both
            // values are set before it is asked for items.
            _shaderDetail = _sceneGroups[current].shaderDetail;
            _detailId = _sceneGroups[current].detailId;
            // Copies: collecting may add scene groups and move the records.
            const Camera groupCamera = _sceneGroups[current].camera;
            const int32_t previous =
                BeginDrawGroup(_sceneGroups[current].colorTarget, _sceneGroups[current].depthTarget, groupCamera,
                               groupCamera, _sceneGroups[current].shader, _sceneGroups[current].materialTypeMask);
            // BeginDrawGroup returns the group that was current before, so the new index is taken
            // from _currentDrawGroup.
            _sceneGroups[current].drawGroup = _currentDrawGroup;
            // Always the scene given to Draw; the group's own scene only reaches the material instances.
            scene.AddGlobalDrawItems(*this);
            // Detail id 0 leaves out the objects in the quadtree; the global ones have already
            // been added.
            if (_detailId != 0)
                scene.AddCulledDrawItems(*this);
            EndDrawGroup(previous);
        }

        // Draw, last scene group first: reflections and shadow maps before the views that use them.
        for (int32_t index = _sceneGroups.GetCount() - 1; index >= 0; --index)
        {
            const SceneGroup& group = _sceneGroups[index];
            // The loop ends with group 0, so _shaderDetail is back at the value Draw began with
            // when the next frame reads it.
            _shaderDetail = group.shaderDetail;
            context.SetShaderDetail(group.shaderDetail);

            // Shadow maps come before the group's own targets are set, so a target bound for a
            // shadow map is replaced before the group's items are drawn.
            for (int32_t i = 0; i < group.lights.GetCount(); ++i)
            {
                const LightEntry& entry = _lights[group.lights[i]];
                entry.light->DrawShadowMap(context, *this, entry.shadowDrawGroup, 1);
            }

            context.SetRenderTarget(group.colorTarget, group.depthTarget);
            // Without a colour target there is no size to take, and the viewport and scissor stay
            // as they were.
            if (group.colorTarget != nullptr)
            {
                const Video::Viewport whole(0, 0, group.colorTarget->Width(), group.colorTarget->Height());
                context.SetViewport(whole);
                context.SetScissor(whole);
            }
            // Colour is not among the flags, so the colour target is not cleared here.
            context.Clear(Video::ClearDepth | Video::ClearStencil, 0, 1.0f, 0);

            // Lists are the outer loop: all lights finish list 0 before the first of them starts
            // list 1.
            for (int32_t list = 0; list < ListCount; ++list)
            {
                for (int32_t i = 0; i < group.lights.GetCount(); ++i)
                {
                    const LightEntry& entry = _lights[group.lights[i]];
                    entry.light->Draw(context, *this, group.drawGroup, entry.shadowDrawGroup, list, group.shader);
                }
            }
        }
    }
}
