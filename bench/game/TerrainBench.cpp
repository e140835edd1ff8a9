// The terrain of a 512-tile map (1,024 chunks) drawn by the Direct3D 9 plug-in: AddDrawItems plus the draws of the
// chunks in view of the game's camera (yaw 0, pitch -40, distance 25 from the middle; 40 degrees high, 2 to 512 units)
// against drawing every chunk without culling (goal: ratio at most 0.5, the camera seeing a wedge of the map); and
// Update after one height change inside a chunk with two decals over it, in microseconds. Each figure is the best of
// several rounds. The ground is drawn with a material of this program (a layout for the ground vertex and shaders
// assembled at start) added to the resource cache.
#include "BenchClock.h"

#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "math/Transform3.h"
#include "math/Vector3.h"
#include "object/ExternalFactory.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/PixelProgram.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "volume/Frustum.h"
#include "world/terrain/Terrain.h"

#include <d3dx9shader.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 5;
    constexpr int32_t FramesPerRound = 20;
    constexpr int32_t UpdatesPerRound = 200;
    constexpr int32_t MapSize = 512;

    Collection::Array<unsigned char> Assemble(const char* text)
    {
        Collection::Array<unsigned char> block;
        ID3DXBuffer* code = nullptr;
        if (SUCCEEDED(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code,
                                         nullptr)) &&
            code != nullptr)
        {
            block.SetCount(static_cast<int32_t>(code->GetBufferSize()));
            std::memcpy(block.GetData(), code->GetBufferPointer(), code->GetBufferSize());
            code->Release();
        }
        return block;
    }

    // Gives the resource its path's cache key and adds it to the cache.
    void AddToCache(Object::External* resource, const wchar_t* path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        resource->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
        cache->Add(resource);
    }

    void WriteReference(IO::Serializer& serializer, const wchar_t* path)
    {
        bool present = path != nullptr;
        serializer.Serialize(present);
        if (present)
        {
            System::String text(path);
            serializer.Serialize(text);
        }
    }

    // The ground material instance "Bench\Ground.mi": type 0, one pass of the ground vertex layout and two small
    // shaders (x and y scaled into the view, one colour).
    void MakeGroundMaterial()
    {
        auto* layout = new Video::VertexLayout();
        layout->BeginAdd();
        layout->Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatShort4);
        layout->Add(0, 8, Video::VertexLayout::UsageTextureCoordinate, 0, Video::VertexLayout::FormatShort2);
        layout->Add(0, 12, Video::VertexLayout::UsageNormal, 0, Video::VertexLayout::FormatUByte4Unit);
        layout->EndAdd();
        AddToCache(layout, L"Bench\\Ground.vl");
        auto* vertex = new Video::VertexProgram();
        vertex->_compiledBlocks.Add(Assemble("vs_2_0\n"
                                             "def c0, 0.0009765625, 0.0009765625, 0, 0\n"
                                             "def c1, 0, 0, 0.5, 1\n"
                                             "dcl_position v0\n"
                                             "mad oPos, v0, c0, c1\n"));
        vertex->PlatformCreate();
        AddToCache(vertex, L"Bench\\Ground.vp");
        auto* pixel = new Video::PixelProgram();
        pixel->_compiledBlocks.Add(Assemble("ps_2_0\n"
                                            "def c0, 0.3, 0.6, 0.2, 1\n"
                                            "mov oC0, c0\n"));
        pixel->PlatformCreate();
        AddToCache(pixel, L"Bench\\Ground.pp");

        IO::MemoryStream written;
        written.Create(4096);
        {
            IO::Serializer serializer(written, 0);
            uint32_t type = 0;
            serializer.Serialize(type);
            int32_t passes = 1;
            serializer.Serialize(passes);
            WriteReference(serializer, L"Bench\\Ground.vl");
            WriteReference(serializer, L"Bench\\Ground.vp");
            WriteReference(serializer, L"Bench\\Ground.pp");
            WriteReference(serializer, nullptr);
        }
        IO::MemoryStream reading;
        reading.Open(static_cast<int32_t>(written.GetCurrentPos()));
        std::memcpy(reading.GetData(), written.GetData(), written.GetCurrentPos());
        auto* material = new Graphics::Material();
        material->Serialize(reading);
        AddToCache(material, L"Bench\\Ground.mat");

        auto* instance = new Graphics::MaterialInstance();
        instance->SetMaterial(Object::ExternalPtr<Graphics::Material>(material));
        instance->BuildParameters();
        AddToCache(instance, L"Bench\\Ground.mi");
    }

    // A terrain for the map read from a block: gentle bumps, one colour, the ground material, nothing else.
    std::unique_ptr<Terrain> LoadTerrain()
    {
        const int32_t extent = 2 * MapSize;
        const int32_t grid = extent + 1;
        std::vector<int16_t> heights(static_cast<size_t>(grid) * grid);
        for (int32_t b = 0; b < grid; ++b)
        {
            for (int32_t a = 0; a < grid; ++a)
                heights[static_cast<size_t>(b * grid + a)] = static_cast<int16_t>((a * 37 + b * 91) % 512 - 256);
        }
        std::vector<uint32_t> colors(static_cast<size_t>(extent) * extent, 0xFF40A030u);
        IO::MemoryStream written;
        written.Create(static_cast<int32_t>(heights.size() * 2 + colors.size() * 4) + 1024);
        {
            IO::Serializer serializer(written, Terrain::BlockVersion);
            int32_t header[6] = {extent, MapSize, 32, 33, grid, 1089};
            serializer.Serialize(6, header);
            int32_t count = static_cast<int32_t>(heights.size());
            serializer.Serialize(count);
            serializer.Serialize(count, heights.data());
            WriteReference(serializer, L"Bench\\Ground.mi");
            serializer.SerializeBytes(static_cast<int32_t>(colors.size() * 4), colors.data());
            // No water, river or lake material, water parts, river lines, road meshes or road tile counts.
            int32_t none[5] = {};
            serializer.Serialize(2, none);
            WriteReference(serializer, nullptr);
            WriteReference(serializer, nullptr);
            serializer.Serialize(5, none);
        }
        IO::MemoryStream reading;
        reading.Open(static_cast<int32_t>(written.GetCurrentPos()));
        std::memcpy(reading.GetData(), written.GetData(), written.GetCurrentPos());
        std::unique_ptr<Terrain> terrain(new Terrain());
        if (!terrain->Persist(reading))
            return nullptr;
        return terrain;
    }

    template <typename Work>
    double BestSeconds(int32_t repeats, Work work)
    {
        double best = 1e30;
        for (int32_t round = 0; round < Rounds; ++round)
        {
            const double start = BenchNow();
            for (int32_t i = 0; i < repeats; ++i)
                work();
            best = std::min(best, BenchNow() - start);
        }
        return best / repeats;
    }
}

int RunBenchmark(int, char**)
{
    printf("Terrain of a %d-tile map on the Direct3D 9 plug-in\n", MapSize);
    MakeGroundMaterial();
    std::unique_ptr<Terrain> terrain = LoadTerrain();
    if (!terrain || terrain->GetMaterial().IsNull())
    {
        fprintf(stderr, "The terrain could not be made.\n");
        return 1;
    }
    const Graphics::MaterialInstance* ground = terrain->GetMaterial().Get();

    // The game camera: 40 degrees high, as wide as a 4:3 view, looking at the middle.
    const Volume::Frustum frustum(Math::Scalar(2.0f), Math::Scalar(512.0f), Math::Scalar(40.0f * 4.0f / 3.0f),
                                  Math::Scalar(40.0f));
    const Math::Vector3 target(0.0f, 0.0f, 0.0f);
    const Math::Vector3 eye = target - Math::Vector3::FromYawPitch(Math::Scalar(0.0f), Math::Scalar(-40.0f)) *
                                           Math::Scalar(25.0f);
    const Graphics::Camera camera(frustum, Math::Transform3::FromLookAt(eye, target), true);

    Video::Context context(Video::Device::Get(), 0x100000, 0x40000, 0, nullptr, nullptr);
    Graphics::Renderer renderer;
    Graphics::Scene scene;
    int32_t drawn = 0;
    auto culled = [&]() {
        renderer.Reset();
        const int32_t previous = renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, 0xFFFFFFFFu);
        terrain->AddDrawItems(scene, renderer);
        renderer.EndDrawGroup(previous);
        if (!context.BeginCommands())
            return;
        renderer.DrawItemList(context, 0, ground->GetType(), 0);
        drawn = context.GetDrawsSubmitted();
        context.EndCommands();
        context.Finish();
    };
    const int32_t perRow = terrain->GetChunksPerRow();
    auto everything = [&]() {
        if (!context.BeginCommands())
            return;
        ground->Bind(context, 0);
        for (int32_t cy = 0; cy < perRow; ++cy)
        {
            for (int32_t cx = 0; cx < perRow; ++cx)
                terrain->Draw(context, camera, ground, 1.0f, cy << 6 | cx, 0, 1);
        }
        context.EndCommands();
        context.Finish();
    };
    culled();
    everything();
    const double culledSeconds = BestSeconds(FramesPerRound, culled);
    const double everythingSeconds = BestSeconds(FramesPerRound, everything);
    printf("AddDrawItems and draws of the %d chunks in view   %8.3f ms\n", drawn, culledSeconds * 1e3);
    printf("draws of all %d chunks (reference)              %8.3f ms\n", perRow * perRow, everythingSeconds * 1e3);
    printf("%-48s ratio %.2f (goal at most 0.5)\n", "culled / every chunk", culledSeconds / everythingSeconds);

    // One vertex inside chunk (16, 16) changes; two decals lie over that chunk.
    terrain->AddDecal(-3, -3, 3, 3, 255, 0, ground, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    terrain->AddDecal(-8, -8, 8, 8, 255, 0, ground, false, 1, 0, 0, 1, 1, true, 6, 10, true);
    float height = 0.0f;
    const double update = BestSeconds(UpdatesPerRound, [&]() {
        height = height == 0.0f ? 1.5f : 0.0f;
        terrain->SetHeight(Math::Vector3(16.5f, 10.5f, height));
        terrain->Update(System::Time());
    });
    printf("Update after one height change (one chunk, two decals)   %8.1f us\n", update * 1e6);
    return 0;
}
