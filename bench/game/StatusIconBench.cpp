// The status icons' cost per step: the per-step Update of 1,000 entities showing two icons each (option check,
// opacity, anchor above the model) and the Draw of their icons through the recording plug-in (each geometry's item
// collected, then drawn as one dynamic indexed draw each), against the 1/60 s step (goal: ratio at least 10, the
// icons within a tenth of the step), with the plug-in's log off and then on; then the updates alone and the
// collection of the items alone against the same step, the shares of the component and its geometry.
#include "BenchComparison.h"
#include "BenchMaterials.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"

#include "graphics/Camera.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "math/Transform3.h"
#include "object/ExternalFactory.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "system/Time.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/VertexLayout.h"
#include "volume/Frustum.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t EntityCount = 1000;
    constexpr int32_t IconMaterialType = 1;
    constexpr int32_t SheetSprites = 8;
    constexpr int Rounds = 31;
    constexpr int32_t DynamicVertexBytes = 0x800000;
    constexpr int32_t DynamicIndexBytes = 0x400000;

    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    // One step of the town's icons: the entities' per-step updates, then every geometry's item collected and drawn.
    class IconStep
    {
    public:
        IconStep(ComponentDescription* kind)
            : _camera(Volume::Frustum(Math::Scalar(1.0f), Math::Scalar(500.0f), Math::Scalar(60.0f), Math::Scalar(45.0f)),
                      Math::Transform3(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                       Math::Vector3(0.0f, 0.0f, 1.0f), Math::Vector3(0.0f, -60.0f, 20.0f)),
                      true)
        {
            RunningGame::SetScene(&_scene);
            for (int32_t i = 0; i < EntityCount; ++i)
            {
                ComponentEntity* entity = new ComponentEntity(kind);
                const float x = static_cast<float>(i % 40) * 3.0f - 60.0f;
                const float y = static_cast<float>(i / 40) * 3.0f - 40.0f;
                entity->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(x, y, 0.0f), 0.0f);
                _manager.AddEntity(entity, ComponentDescription::NoUpdateGroup);
                StatusIconComponent* icons = entity->GetComponent<StatusIconComponent>();
                icons->SetStatus(0, true);
                icons->SetStatus(2, true);
                _icons.push_back(icons);
            }
            _manager.Update(_step);
        }

        ~IconStep()
        {
            _manager.Clear();
            RunningGame::SetScene(nullptr);
        }

        double Step(Video::Context& context)
        {
            Recording::Clear();
            const int32_t drawsBefore = context.GetDrawsSubmitted();
            const double start = Bench::Now();
            _manager.Update(_step);
            _renderer.Reset();
            const int32_t previous = _renderer.BeginDrawGroup(nullptr, nullptr, _camera, _camera, 0,
                                                              Graphics::Renderer::MainViewMask);
            for (const StatusIconComponent* icons : _icons)
                icons->GetGeometry().AddDrawItems(_scene, _renderer);
            _renderer.EndDrawGroup(previous);
            _renderer.DrawItemList(context, 0, IconMaterialType, 0);
            const double elapsed = Bench::Now() - start;
            _draws = context.GetDrawsSubmitted() - drawsBefore;
            Bench::Consume(static_cast<uint64_t>(_draws));
            return elapsed;
        }

        double UpdateOnly()
        {
            const double start = Bench::Now();
            _manager.Update(_step);
            return Bench::Now() - start;
        }

        double CollectOnly()
        {
            const double start = Bench::Now();
            _renderer.Reset();
            const int32_t previous = _renderer.BeginDrawGroup(nullptr, nullptr, _camera, _camera, 0,
                                                              Graphics::Renderer::MainViewMask);
            for (const StatusIconComponent* icons : _icons)
                icons->GetGeometry().AddDrawItems(_scene, _renderer);
            _renderer.EndDrawGroup(previous);
            return Bench::Now() - start;
        }

        int32_t Draws() const { return _draws; }
        int32_t InScene() const
        {
            int32_t count = 0;
            for (const StatusIconComponent* icons : _icons)
                count += icons->IsInScene() ? 1 : 0;
            return count;
        }

    private:
        const System::Time _step{1.0f / 60.0f};
        Graphics::Scene _scene;
        EntityManager _manager;
        Graphics::Renderer _renderer;
        Graphics::Camera _camera;
        std::vector<StatusIconComponent*> _icons;
        int32_t _draws = 0;
    };
}

int RunBenchmark(int, char**)
{
    printf("Status icon benchmark: %d entities showing two icons each, %d-bit build\n", EntityCount,
           static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }

    Bench::ReadPositionMaterial(L"Icon", IconMaterialType);
    ResourceWriter::SpriteSheetDescription sheet;
    sheet.textureWidth = 256;
    sheet.textureHeight = 32;
    sheet.material = System::Filename(L"Bench\\Icon.mi");
    for (int32_t i = 0; i < SheetSprites; ++i)
    {
        UI::SpriteSheet::SpriteInfo sprite;
        sprite.name = System::String(std::to_wstring(i).c_str());
        sprite.width = sprite.height = 32;
        sprite.uLeft = static_cast<float>(i) / SheetSprites;
        sprite.uRight = static_cast<float>(i + 1) / SheetSprites;
        sprite.vBottom = 1.0f;
        sheet.sprites.Add(sprite);
    }
    const UI::SpriteSheet* icons = Bench::ReadResource<UI::SpriteSheet>(
        L"Bench\\Icons.sps", [&](IO::Stream& stream) { ResourceWriter::WriteSpriteSheetData(stream, sheet); });
    ResourceWriter::GraphicsMeshDescription mesh;
    mesh.name = System::String(L"Hut");
    Graphics::GraphicsMesh::Node root;
    root.name = System::String(L"Root");
    root.parent = -1;
    mesh.nodes.Add(root);
    Collection::Array<System::Filename> skin;
    skin.Add(System::Filename(L"Bench\\Icon.mi"));
    mesh.skins.Add(skin);
    mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 2.5f));
    const Graphics::GraphicsMesh* hut = Bench::ReadResource<Graphics::GraphicsMesh>(
        L"Bench\\Hut.msh", [&](IO::Stream& stream) { ResourceWriter::WriteGraphicsMeshData(stream, mesh); });
    if (icons == nullptr || hut == nullptr)
        return 1;

    // The entity kind: a model and the status icons, both resources of the cache.
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    ModelDescription* model = new ModelDescription();
    model->modelSets.SetCount(1);
    model->modelSets[0].meshes.Add(hut);
    model->SetPath(cache->ExpandRelativePath(System::Filename(L"Bench\\Hut.rsc:model"), true));
    cache->Add(model);
    StatusIconDescription* iconKind = new StatusIconDescription();
    iconKind->iconSheet = icons;
    iconKind->iconSize = 0.75f;
    iconKind->SetPath(cache->ExpandRelativePath(System::Filename(L"Bench\\Hut.rsc:icons"), true));
    cache->Add(iconKind);
    ComponentDescription* kind = new ComponentDescription();
    kind->descriptions.Add(model);
    kind->descriptions.Add(iconKind);
    kind->SetPath(cache->ExpandRelativePath(System::Filename(L"Bench\\Hut.rsc"), true));
    cache->Add(kind);

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), DynamicVertexBytes, DynamicIndexBytes, 0, nullptr, nullptr));
    {
        IconStep step(kind);
        step.Step(*context);
        const int32_t calls = Recording::Count();
        // The recording plug-in logs every call it gets as a formatted line (nine per icon draw), which takes more
        // of a step than the icons and the renderer do: the goal is measured with the log off, the plug-in doing
        // the rest of its work (reserving, binding, counting); the logged step follows as measured before.
        char measure[200];
        snprintf(measure, sizeof(measure),
                 "status icons Update and Draw, %d entities with 2 icons (%d in the scene), %d draws and %d plug-in "
                 "calls/step, not logged (goal: ratio at least 10)",
                 EntityCount, step.InScene(), step.Draws(), calls);
        Recording::LogCalls(false);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] { return step.Step(*context); })
            .Reference("one 60 Hz step", [] { return 1.0 / 60.0; })
            .Run(Rounds);
        Recording::LogCalls(true);
        snprintf(measure, sizeof(measure),
                 "status icons Update and Draw as above, the %d plug-in calls/step logged", calls);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] { return step.Step(*context); })
            .Reference("one 60 Hz step", [] { return 1.0 / 60.0; })
            .Run(Rounds);
        // The component's and the geometry's own shares: the per-step updates alone, and the items collected alone
        // (the rest of a step is the renderer's and the recording plug-in's, which logs every call it gets).
        Bench::Comparison("status icons Update alone, 1000 entities", Bench::Unit::Milliseconds())
            .Engine([&] { return step.UpdateOnly(); })
            .Reference("one 60 Hz step", [] { return 1.0 / 60.0; })
            .Run(Rounds);
        Bench::Comparison("status icons' draw items collected alone, 1000 entities", Bench::Unit::Milliseconds())
            .Engine([&] { return step.CollectOnly(); })
            .Reference("one 60 Hz step", [] { return 1.0 / 60.0; })
            .Run(Rounds);
    }
    Recording::Clear();
    return 0;
}
