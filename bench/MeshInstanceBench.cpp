// Mesh instances: 2,000 instances of a skinned 48-node mesh playing one looping animation marked instanced (4 shared
// poses) against the same animation marked not instanced (every instance computes its own pose). Each round is one
// frame: the shared poses' update, one update of every instance, the frame's collection (every instance adds its
// items to a main-view draw group, which is sorted) and drawing through the recording plug-in. Goal: ratio at least
// 5 (the instanced frame at most 0.2 of the other). The draws per frame of each are given in the measure: instanced,
// one batch of up to the level's maximum instances per shared pose and list.
#include "BenchComparison.h"
#include "BenchMaterials.h"

#include "graphics/Animation.h"
#include "graphics/AnimationGroup.h"
#include "graphics/AnimationManager.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/MeshSourceAccess.h"
#include "resource-writer/VideoResourceWriter.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/VertexLayout.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    constexpr int InstanceCount = 2000;
    constexpr int SharedPoses = 4;
    constexpr int NodeCount = Graphics::GraphicsMesh::MaxAnimatedNodes;
    constexpr int KeyCount = 8;
    constexpr int Rounds = 21;
    constexpr int32_t MaterialType = 0;
    constexpr int32_t MaxInstances = 52;

    // The engine starts on the recording plug-in: its folder is made the one searched for plug-ins before the
    // engine starts.
    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    Math::Transform MeshBenchOffset(float x, float y = 0.0f)
    {
        return Math::Transform(Math::Quaternion(), Math::Vector3(x, y, 0.0f));
    }

    // A chain of 48 nodes, one unit apart, with one skinned list of 300 triangles.
    bool MakeMeshBenchMesh(Graphics::GraphicsMesh& mesh, const Graphics::MaterialInstance* look)
    {
        std::vector<Graphics::GraphicsMesh::Node> nodes(NodeCount);
        for (int i = 0; i < NodeCount; ++i)
        {
            nodes[i].parent = i - 1;
            nodes[i].local = MeshBenchOffset(i == 0 ? 0.0f : 1.0f);
            nodes[i].inverseBind = MeshBenchOffset(-static_cast<float>(i));
        }
        const Object::ExternalPtr<Graphics::MaterialInstance> skin[1] = {look};
        Graphics::MeshSourceAccess::Levels(mesh).SetCount(1);
        if (!Graphics::MeshSourceAccess::Set(mesh, 1, skin, NodeCount, nodes.data(),
                                             Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f),
                                                         Math::Vector3(1.0f, 1.0f, 2.0f))))
            return false;
        const Graphics::GraphicsMesh::TriangleList list{0, 300, 0, 900, 0, -1};
        std::vector<unsigned short> indices(900, 0);
        std::vector<uint8_t> vertices(300 * Graphics::GraphicsMesh::SkinVertexBytes, 0);
        return Graphics::MeshSourceAccess::AddDetailLevel(
            mesh, 0, 1, &list, 0, nullptr, 0, nullptr, Graphics::GraphicsMesh::RigidVertexBytes,
            static_cast<int32_t>(indices.size()), indices.data(), 300, vertices.data(),
            Graphics::GraphicsMesh::SkinVertexBytes, MaxInstances);
    }

    // One looping walk over the 48 nodes, instanced over 4 shared poses or not.
    void MakeMeshBenchGroup(Graphics::AnimationGroup& group, bool instanced)
    {
        Graphics::Animation walk;
        Graphics::AnimationSourceAccess::Name(walk) = System::String(L"Walk");
        Graphics::AnimationSourceAccess::EndFrame(walk) = 2 * KeyCount;
        Graphics::AnimationSourceAccess::Rate(walk) = 4.0f;
        Graphics::AnimationSourceAccess::Looping(walk) = true;
        Graphics::AnimationSourceAccess::Instanced(walk) = instanced;
        Graphics::AnimationSourceAccess::InstanceCount(walk) = SharedPoses;
        Collection::Array<Math::Transform> keys;
        for (int k = 0; k < KeyCount; ++k)
        {
            // A turn about z that grows key by key.
            const float half = 0.025f * static_cast<float>(k);
            const Math::Quaternion turn(0.0f, 0.0f, std::sin(half), std::cos(half));
            for (int i = 0; i < NodeCount; ++i)
                keys.Add(Math::Transform(turn, Math::Vector3(i == 0 ? 0.0f : 1.0f, 0.0f, 0.0f)));
        }
        walk.Set(NodeCount, KeyCount, keys.GetData());
        Graphics::AnimationSourceAccess::Animations(group).Add(walk);
        Graphics::AnimationSourceAccess::DefaultBlendTime(group) = 0.2f;
        Graphics::AnimationSourceAccess::BlendTable(group).Add(0.2f);
    }

    // 2,000 instances on a grid, each playing the group's walk from its own start.
    class Herd
    {
    public:
        Herd(const Graphics::GraphicsMesh* mesh, Graphics::AnimationGroup* group)
        {
            for (int i = 0; i < InstanceCount; ++i)
            {
                _instances.emplace_back(new Graphics::MeshInstance());
                Graphics::MeshInstance& instance = *_instances.back();
                instance.SetTransform(
                    MeshBenchOffset(static_cast<float>(i % 50) * 3.0f, static_cast<float>(i / 50) * 3.0f));
                instance.SetMesh(mesh);
                instance.PlayAnimation(group, 0, System::Time(static_cast<int64_t>(i) * 1000), System::Time(), 0.0f);
            }
        }

        // One frame's update, collection and drawing; its seconds (clearing the plug-in's record before is not
        // timed).
        double Frame(Video::Context& context)
        {
            Recording::Clear();
            const int32_t drawsBefore = context.GetDrawsSubmitted();
            const double start = Bench::Now();
            Graphics::AnimationManager::Get()->Update(_step, false);
            for (auto& instance : _instances)
                instance->Update(_step);
            _renderer.Reset();
            const int32_t previous = _renderer.BeginDrawGroup(nullptr, nullptr, _camera, _camera, 0,
                                                              Graphics::Renderer::MainViewMask);
            for (auto& instance : _instances)
                instance->AddDrawItems(_scene, _renderer);
            _renderer.EndDrawGroup(previous);
            _renderer.DrawItemList(context, 0, MaterialType, 0);
            const double elapsed = Bench::Now() - start;
            _draws = context.GetDrawsSubmitted() - drawsBefore;
            Bench::Consume(static_cast<uint64_t>(_draws));
            return elapsed;
        }

        int32_t Draws() const { return _draws; }

    private:
        const System::Time _step{1.0f / 60.0f};
        std::vector<std::unique_ptr<Graphics::MeshInstance>> _instances;
        Graphics::Renderer _renderer;
        Graphics::Scene _scene;
        Graphics::Camera _camera;
        int32_t _draws = 0;
    };
}

int RunBenchmark(int, char**)
{
    printf("Mesh instance benchmark: %d instances of a skinned %d-node mesh, one animation over %d shared poses "
           "against poses of their own, %d-bit build\n",
           InstanceCount, NodeCount, SharedPoses, static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }

    const Graphics::MaterialInstance* instanceLook = Bench::ReadPositionMaterial(L"Mesh", MaterialType);
    if (instanceLook == nullptr)
        return 1;

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), 0x1000000, 0x400000, 0x10000, nullptr, nullptr));
    {
        Graphics::GraphicsMesh mesh;
        if (!MakeMeshBenchMesh(mesh, instanceLook))
            return 1;
        Graphics::AnimationManager manager;
        Graphics::AnimationGroup sharedWalk, ownWalk;
        MakeMeshBenchGroup(sharedWalk, true);
        MakeMeshBenchGroup(ownWalk, false);
        Herd instanced(&mesh, &sharedWalk);
        Herd separate(&mesh, &ownWalk);
        instanced.Frame(*context);
        separate.Frame(*context);
        char measure[200];
        snprintf(measure, sizeof(measure),
                 "%d skinned instances over %d shared poses, %d draws/frame against %d (goal: ratio at least 5)",
                 InstanceCount, SharedPoses, instanced.Draws(), separate.Draws());
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] { return instanced.Frame(*context); })
            .Reference("with poses of their own", [&] { return separate.Frame(*context); })
            .Run(Rounds);
    }
    Recording::Clear();
    return 0;
}
