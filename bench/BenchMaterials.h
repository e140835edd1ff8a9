#pragma once

// The plain look the drawing benchmarks give their geometry: a position-only vertex layout, a one-pass material of
// the given type over it and an instance of that material, all made in memory and handed to the cache.

#include "BenchResources.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "video/VertexLayout.h"

#include <string>

namespace Bench
{
    // Makes "Bench\<name>.vl", "Bench\<name>.mat" and "Bench\<name>.mi"; answers the instance, null (with the path on
    // standard error) when one of them does not read.
    inline const Graphics::MaterialInstance* ReadPositionMaterial(const wchar_t* name, uint32_t materialType)
    {
        const std::wstring base = std::wstring(L"Bench\\") + name;
        const std::wstring layoutPath = base + L".vl";
        const std::wstring materialPath = base + L".mat";
        const std::wstring instancePath = base + L".mi";
        Video::VertexLayout layout;
        layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
        if (ReadResource<Video::VertexLayout>(layoutPath.c_str(), [&](IO::Stream& stream) {
                ResourceWriter::WriteVertexLayoutData(stream, layout);
            }) == nullptr)
            return nullptr;
        ResourceWriter::MaterialDescription material;
        material.type = materialType;
        material.passes.SetCount(1);
        material.passes[0].vertexLayout = System::Filename(layoutPath.c_str());
        if (ReadResource<Graphics::Material>(materialPath.c_str(), [&](IO::Stream& stream) {
                ResourceWriter::WriteMaterialData(stream, material);
            }) == nullptr)
            return nullptr;
        ResourceWriter::MaterialInstanceDescription look;
        look.material = System::Filename(materialPath.c_str());
        return ReadResource<Graphics::MaterialInstance>(instancePath.c_str(), [&](IO::Stream& stream) {
            ResourceWriter::WriteMaterialInstanceData(stream, look);
        });
    }
}
