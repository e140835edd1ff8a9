#pragma once

// Compiled files of meshes, written byte for byte in the form the engine reads, from a description written as it
// stands: nothing is checked, so a description may also make a file the engine refuses. Every level carries one
// renderer block per video interface, each with its own lists and buffers (the buffers in their stored form: static,
// the byte count, the bytes). Resource references are given by path (an empty path stores an absent reference) and
// written in the path form.
//
// WriteGraphicsMeshData writes the class's block on a binary stream, for composing files; WriteGraphicsMesh writes a
// whole compiled file (header, then the block) and returns true when every byte was written.

#include "collection/Array.h"
#include "graphics/GraphicsMesh.h"
#include "io/Stream.h"
#include "math/Vector3.h"
#include "system/Filename.h"
#include "system/String.h"
#include "video/Device.h"
#include "volume/Box.h"

#include <cstdint>

namespace ResourceWriter
{
    // What one interface's renderer block holds for a level.
    struct MeshRendererBlock
    {
        Collection::Array<Graphics::GraphicsMesh::TriangleList> lists;
        Collection::Array<uint16_t> indices;
        Collection::Array<uint8_t> vertices;      // 24 bytes a vertex
        Collection::Array<uint16_t> skinIndices;
        Collection::Array<uint8_t> skinVertices;  // 32 bytes a vertex
        int32_t maxInstances = 1;
        // When not empty, written as it stands in place of the block (a damaged file).
        Collection::Array<uint8_t> replacement;
    };

    struct MeshLevelDescription
    {
        System::String name;
        System::Filename image;
        float distance = Graphics::GraphicsMesh::DefaultDistance;
        MeshRendererBlock interfaces[Video::Device::InterfaceCount];
    };

    struct GraphicsMeshDescription
    {
        System::String name;
        Math::Vector3 firstVector = Math::Vector3(1.0f, 1.0f, 1.0f);
        Math::Vector3 secondVector = Math::Vector3(-1.0f, -1.0f, -1.0f);
        int32_t storedInt = 1;
        float scale = 1.0f;
        float maxDepthDistance = Graphics::GraphicsMesh::DefaultDistance;
        Collection::Array<MeshLevelDescription> levels;
        // Each skin a list of material instances' paths.
        Collection::Array<Collection::Array<System::Filename>> skins;
        Collection::Array<Graphics::GraphicsMesh::Node> nodes;
        Volume::Box bounds;
    };

    void WriteGraphicsMeshData(IO::Stream& stream, const GraphicsMeshDescription& mesh);

    bool WriteGraphicsMesh(const System::Filename& file, const GraphicsMeshDescription& mesh);
}
