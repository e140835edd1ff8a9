#pragma once

// Meshes and animation groups from real compiled files: the resource writer of the tools writes them (and the
// material instances their skins name) into a scratch data folder, and the engine loads them. The fixtures:
// - a 3-node mesh ("Root", "Branch" and a node with an empty name) with two levels and two skins; level 0 has a
//   rigid and a skinned list in interface 0's block and other lists and buffers in interface 1's;
// - a group of a looping animation with a loop point and an event, a non-looping one, and a blend between them.

#include "engine/video/VideoResourceFixture.h"
#include "graphics/Animation.h"
#include "graphics/AnimationEvent.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/InPlaceResource.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/MeshSourceAccess.h"
#include "video/Configuration.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace MeshFixture
{
    // An event that counts its triggers and keeps the last transform given. Its compiled form is an empty block.
    class CountingEvent : public Object::InPlaceResource<CountingEvent, Graphics::AnimationEvent>
    {
        REFLECTED_TYPE(CountingEvent);

    public:
        static constexpr int32_t FileVersion = 1;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Serialize(IO::Stream& stream) override
        {
            IO::Serializer serializer(stream, 0);
            return !serializer.HasFailed();
        }
        void Trigger(const Math::Transform& transform) override
        {
            ++triggers;
            last = transform;
        }

        int32_t triggers = 0;
        Math::Transform last;
    };

    inline Math::Transform OffsetTransform(float x, float y = 0.0f, float z = 0.0f)
    {
        return Math::Transform(Math::Quaternion(), Math::Vector3(x, y, z));
    }

    inline Collection::Array<uint8_t> MeshPatternBytes(int32_t count, uint8_t first)
    {
        Collection::Array<uint8_t> bytes;
        for (int32_t i = 0; i < count; ++i)
            bytes.Add(static_cast<uint8_t>(first + i));
        return bytes;
    }

    inline Collection::Array<uint16_t> MeshIndices(std::initializer_list<uint16_t> values)
    {
        Collection::Array<uint16_t> indices;
        for (uint16_t value : values)
            indices.Add(value);
        return indices;
    }

    // A node at x along its parent's x axis, its inverse bind transform the way back.
    inline Graphics::GraphicsMesh::Node MakeMeshNode(const wchar_t* name, int32_t parent, float x)
    {
        Graphics::GraphicsMesh::Node node;
        node.name = System::String(name);
        node.parent = parent;
        node.local = OffsetTransform(x);
        node.inverseBind = OffsetTransform(-x);
        return node;
    }

    // The mesh fixture's description. Interface 1's block of level 0 holds one rigid list on node 2 over three
    // vertices of its own; level 1 has one rigid list in both blocks.
    inline ResourceWriter::GraphicsMeshDescription TreeMesh()
    {
        typedef Graphics::GraphicsMesh::TriangleList List;
        ResourceWriter::GraphicsMeshDescription mesh;
        mesh.name = System::String(L"Tree");
        mesh.scale = 2.0f;
        mesh.maxDepthDistance = 300.0f;
        mesh.storedInt = 7;
        mesh.nodes.Add(MakeMeshNode(L"Root", -1, 0.0f));
        mesh.nodes.Add(MakeMeshNode(L"Branch", 0, 2.0f));
        mesh.nodes.Add(MakeMeshNode(L"", 1, 1.0f));
        Collection::Array<System::Filename> skin;
        skin.Add(System::Filename(L"Materials\\Bark.min:resource"));
        skin.Add(System::Filename(L"Materials\\Leaf.min:resource"));
        mesh.skins.Add(skin);
        skin[0] = System::Filename(L"Materials\\Leaf.min:resource");
        skin[1] = System::Filename(L"Materials\\Bark.min:resource");
        mesh.skins.Add(skin);
        mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 4.0f));

        mesh.levels.SetCount(2);
        ResourceWriter::MeshLevelDescription& nearLevel = mesh.levels[0];
        nearLevel.name = System::String(L"Near");
        nearLevel.distance = 20.0f;
        ResourceWriter::MeshRendererBlock& first = nearLevel.interfaces[0];
        first.lists.Add(List{0, 4, 0, 6, 0, 1});
        first.lists.Add(List{0, 3, 0, 3, 1, -1});
        first.indices = MeshIndices({0, 1, 2, 0, 2, 3});
        first.vertices = MeshPatternBytes(4 * Graphics::GraphicsMesh::RigidVertexBytes, 1);
        first.skinIndices = MeshIndices({2, 1, 0});
        first.skinVertices = MeshPatternBytes(3 * Graphics::GraphicsMesh::SkinVertexBytes, 101);
        first.maxInstances = 60;
        ResourceWriter::MeshRendererBlock& second = nearLevel.interfaces[1];
        second.lists.Add(List{0, 3, 0, 3, 1, 2});
        second.indices = MeshIndices({0, 2, 1});
        second.vertices = MeshPatternBytes(3 * Graphics::GraphicsMesh::RigidVertexBytes, 201);
        second.maxInstances = 0;

        ResourceWriter::MeshLevelDescription& farLevel = mesh.levels[1];
        farLevel.name = System::String(L"Far");
        farLevel.distance = 100.0f;
        farLevel.image = System::Filename(L"Textures\\Tree.img:resource");
        for (ResourceWriter::MeshRendererBlock& block : farLevel.interfaces)
        {
            block.lists.Add(List{0, 3, 0, 3, 0, 0});
            block.indices = MeshIndices({0, 1, 2});
            block.vertices = MeshPatternBytes(3 * Graphics::GraphicsMesh::RigidVertexBytes, 7);
            block.maxInstances = 4;
        }
        return mesh;
    }

    // Keys of nodeCount nodes: key k has node i at translation (10 k + i, 0, 0).
    inline Collection::Array<Math::Transform> CountedKeys(int32_t keyCount, int32_t nodeCount)
    {
        Collection::Array<Math::Transform> keys;
        for (int32_t k = 0; k < keyCount; ++k)
        {
            for (int32_t i = 0; i < nodeCount; ++i)
                keys.Add(OffsetTransform(10.0f * static_cast<float>(k) + static_cast<float>(i)));
        }
        return keys;
    }

    // "Walk": frames 0 to 40, 4 keys at 2 per second (2 s), looping from frame 10 (key 1, 0.5 s), an event at frame
    // 20 (1 s). "Fall": frames 0 to 20, 3 keys at 4 per second, not looping. A blend of 0.25 s from Walk to Fall.
    inline ResourceWriter::AnimationGroupDescription WalkAndFall()
    {
        ResourceWriter::AnimationGroupDescription group;
        group.animations.SetCount(2);
        ResourceWriter::AnimationDescription& walk = group.animations[0];
        walk.name = System::String(L"Walk");
        walk.meshName = System::String(L"Tree");
        walk.sourceName = System::String(L"walk.src");
        walk.startFrame = 0;
        walk.endFrame = 40;
        walk.rate = 2.0f;
        walk.looping = true;
        walk.loopPoint = 10;
        walk.instanced = true;
        walk.instanceCount = 3;
        walk.events.Add(ResourceWriter::AnimationEventDescription{20, System::Filename(L"Events\\Step.evt:resource")});
        walk.nodeCount = 3;
        walk.keys = CountedKeys(4, 3);
        ResourceWriter::AnimationDescription& fall = group.animations[1];
        fall.name = System::String(L"Fall");
        fall.startFrame = 0;
        fall.endFrame = 20;
        fall.rate = 4.0f;
        fall.nodeCount = 3;
        fall.keys = CountedKeys(3, 3);
        group.blends.Add(Graphics::AnimationGroup::Blend{System::String(L"Walk"), System::String(L"Fall"), 0.25f});
        group.defaultBlendTime = 0.2f;
        group.blendTable = ResourceWriter::MakeBlendTable(group);
        return group;
    }

    // Reads the bytes into the resource; the result of its Serialize.
    template <typename T>
    bool ReadResource(T& resource, std::vector<uint8_t> bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return resource.Serialize(stream);
    }

    // The scratch data folder with the fixture's material instances and event written.
    struct MeshFiles : VideoResourceFixture::VideoFiles
    {
        void SetUp() override
        {
            VideoResourceFixture::VideoFiles::SetUp();
            ResourceWriter::MaterialInstanceDescription instance;
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Materials\\Bark.min"), instance));
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Materials\\Leaf.min"), instance));
            ResourceWriter::CompiledFile event;
            ASSERT_TRUE(event.Create(FileOf(L"Events\\Step.evt"), CountingEvent::TypeId(), CountingEvent::FileVersion));
            { IO::Serializer block(event.GetStream(), 0); }
            ASSERT_TRUE(event.Close());
            Video::ImageBuffer image;
            image._usage = Video::ImageBuffer::UsageGenerated;
            image._format = Video::ImageBuffer::FormatA8R8G8B8;
            image._width = 4;
            image._height = 4;
            ASSERT_TRUE(image.Save(FileOf(L"Textures\\Tree.img")));
        }
    };
}
