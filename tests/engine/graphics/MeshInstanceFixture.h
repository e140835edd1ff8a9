/*
 * Builds small meshes and draws them through the renderer, so that a test can compare the batches
 * it gets as pairs of index count and instance count. A test calls MakeMesh to fill the shared
 * mesh, points its own mesh instances at it and hands them to DrawFrom. DrawFrom gathers their
 * items into one draw group, draws the lists and gives the recorded log to MeshInstanceDraws,
 * which turns the text into pairs. SetUp has to run first, because Instance reads the materials it
 * loads and DrawFrom draws into the context it makes.
 */
#pragma once

// Mesh instances drawn through a renderer into a context on the recording plug-in: material instances of types 0
// to 2 (passes 0 and 1 valid), a three-node mesh made in memory, and the indexed draws the plug-in records.

#include "MaterialFixture.h"
#include "MeshFixture.h"

#include "graphics/Camera.h"
#include "graphics/Geometry.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "math/Transform3.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/MeshSourceAccess.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MeshInstanceFixture
{
    typedef Graphics::GraphicsMesh::TriangleList MeshInstanceList;

    inline float MeshInstanceX(const Math::Transform& transform) { return transform.Offset().AsFloat3()[0]; }

    // The instance counts of the recorded indexed draws, in order, and their index counts.
    inline std::vector<std::pair<int, int>> MeshInstanceDraws(const std::wstring& log)
    {
        std::vector<std::pair<int, int>> draws;
        const std::wstring marker = L"ContextData::DrawIndexed(";
        // Searching on from at + 1 moves past the match just read, so each recorded call is found
        // once and in log order.
        for (size_t at = log.find(marker); at != std::wstring::npos; at = log.find(marker, at + 1))
        {
            int type, base, vertices, start, indices, instances;
            // A call counts only when all six numbers parse. For example, "DrawIndexed(1, 0, 3, 0,
            // 6, 2" yields the pair {6, 2}: indices first, then instances.
            if (swscanf(log.c_str() + at + marker.size(), L"%d, %d, %d, %d, %d, %d", &type, &base, &vertices, &start,
                        &indices, &instances) == 6)
                draws.push_back({indices, instances});
        }
        return draws;
    }

    struct Drawing : MaterialFixture::Resources
    {
        std::unique_ptr<Video::Context> context;
        Graphics::Renderer renderer;
        Graphics::Scene scene;
        // Indexed by material type; null until SetUp has loaded them.
        const Graphics::Material* materials[3] = {};
        // Owns what Instance makes, so the pointers it hands out are good only until TearDown
        // clears this list.
        std::vector<std::unique_ptr<Graphics::MaterialInstance>> instances;
        Graphics::GraphicsMesh mesh;

        void SetUp() override
        {
            Resources::SetUp();
            context.reset(new Video::Context(Video::Device::Get()));
            // The layout and pixel program are written before the materials are loaded, since both
            // passes of each material name these files.
            WriteLayout(L"Shaders\\Mesh.vl");
            WritePixelProgram(L"Shaders\\Plain.pp", {}, {});
            for (uint32_t type = 0; type < 3; ++type)
            {
                std::wstring path = L"Materials\\Type" + std::to_wstring(type) + L".mat";
                materials[type] = LoadMaterial(
                    path.c_str(), MaterialFixture::MaterialOf(type, {MaterialFixture::Pass(L"Shaders\\Mesh.vl",
                                                                                           L"Shaders\\Plain.pp"),
                                                                     MaterialFixture::Pass(L"Shaders\\Mesh.vl",
                                                                                           L"Shaders\\Plain.pp")}));
                ASSERT_NE(nullptr, materials[type]);
            }
        }

        void TearDown() override
        {
            // The material instances and the context go before the base fixture takes down what
            // they were built on.
            instances.clear();
            context.reset();
            Resources::TearDown();
        }

        // Each call makes a new instance, even for a type asked for before. The type indexes
        // materials unchecked, so it must be below 3.
        Object::ExternalPtr<Graphics::MaterialInstance> Instance(uint32_t type)
        {
            instances.emplace_back(new Graphics::MaterialInstance());
            Graphics::MaterialInstance* instance = instances.back().get();
            instance->SetMaterial(materials[type]);
            instance->BuildParameters();
            return Object::ExternalPtr<Graphics::MaterialInstance>(instance);
        }

        // Three nodes in a chain (at 0, 2 and 3 along x), a skin of materials of types 0 and 2, and one level per
        // entry of lists: each level's lists, its switch distance and maximum instances. Level l's lists draw
        // 3 (l + 1) indices.
        void MakeMesh(const std::vector<std::vector<MeshInstanceList>>& levels, const std::vector<float>& distances,
                      int32_t maxInstances)
        {
            // Each offset is relative to the parent node, so 0, 2 and 1 add up to the places 0, 2
            // and 3.
            Graphics::GraphicsMesh::Node nodes[3] = {MeshFixture::MakeMeshNode(L"Root", -1, 0.0f),
                                                     MeshFixture::MakeMeshNode(L"Arm", 0, 2.0f),
                                                     MeshFixture::MakeMeshNode(L"Hand", 1, 1.0f)};
            Object::ExternalPtr<Graphics::MaterialInstance> skin[2] = {Instance(0), Instance(2)};
            Graphics::MeshSourceAccess::Levels(mesh).SetCount(static_cast<int32_t>(levels.size()));
            // The centre is (0, 0, 2), so an instance moved by -2 along z has its bounds centred
            // on the origin.
            const Volume::Box bounds(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 4.0f));
            // A failed assertion leaves only this helper; the calling test runs on with a
            // half-made mesh.
            ASSERT_TRUE(Graphics::MeshSourceAccess::Set(mesh, 2, skin, 3, nodes, bounds));
            for (size_t l = 0; l < levels.size(); ++l)
            {
                // Read unchecked, so distances needs at least as many entries as levels.
                Graphics::MeshSourceAccess::Levels(mesh)[static_cast<int32_t>(l)].distance = distances[l];
                // Level 0 gets 3 indices and level 1 gets 6, which lets a test tell from a
                // recorded draw which level was chosen.
                std::vector<unsigned short> indices(3 * (l + 1), 0);
                // One filler buffer, sized for three skinned vertices, serves as both the rigid
                // and the skinned vertices below.
                std::vector<uint8_t> vertices(3 * Graphics::GraphicsMesh::SkinVertexBytes, 1);
                ASSERT_TRUE(Graphics::MeshSourceAccess::AddDetailLevel(
                    mesh, static_cast<int32_t>(l), static_cast<int32_t>(levels[l].size()), levels[l].data(),
                    static_cast<int32_t>(indices.size()), indices.data(), 3, vertices.data(),
                    Graphics::GraphicsMesh::RigidVertexBytes, static_cast<int32_t>(indices.size()), indices.data(), 3,
                    vertices.data(), Graphics::GraphicsMesh::SkinVertexBytes, maxInstances));
            }
        }

        // One main-view draw group seen from the camera at x, filled by the instances, then list 0 drawn.
        std::vector<std::pair<int, int>> DrawFrom(float cameraX, const std::vector<const Graphics::Geometry*>& drawn)
        {
            const Graphics::Camera camera(
                Volume::Frustum(true, 0.0f, 100.0f, -50.0f, 50.0f, 50.0f, -50.0f),
                Math::Transform3(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                 Math::Vector3(0.0f, 0.0f, 1.0f), Math::Vector3(cameraX, 0.0f, 0.0f)),
                false);
            // Drops the items of an earlier call, so a test may draw repeatedly from different
            // places.
            renderer.Reset();
            const int32_t previous =
                renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, Graphics::Renderer::MainViewMask);
            for (const Graphics::Geometry* instance : drawn)
                instance->AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            // Cleared after the group is filled, so the log read below holds only what drawing the
            // lists records.
            Recording::Clear();
            // Lists are drawn in ascending order, so batches of type 0 come before those of type 2
            // in the result.
            for (int32_t list = 0; list < Graphics::Renderer::ListCount; ++list)
                renderer.DrawItemList(*context, 0, list, 0);
            return MeshInstanceDraws(Recording::Log(context.get()));
        }
    };
}

