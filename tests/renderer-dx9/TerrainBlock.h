#pragma once

// A terrain read from a block written field by field: the heights and colour map given, no ground material, no
// water and no roads.

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Lumivex9Test
{
    // heights: (2 x mapSize + 1) squared raw heights (x 256); colors: (2 x mapSize) squared texels.
    inline std::unique_ptr<Terrain> ReadTerrainBlock(int32_t mapSize, const std::vector<int16_t>& heights,
                                                     const std::vector<uint32_t>& colors)
    {
        const int32_t extent = 2 * mapSize;
        const int32_t grid = extent + 1;
        IO::MemoryStream written;
        written.Create(static_cast<int32_t>(heights.size() * 2 + colors.size() * 4) + 1024);
        {
            IO::Serializer serializer(written, Terrain::BlockVersion);
            int32_t header[6] = {extent, mapSize, Terrain::ChunkCells, Terrain::ChunkVerts, grid,
                                 Terrain::ChunkVertexCount};
            serializer.Serialize(6, header);
            int32_t count = static_cast<int32_t>(heights.size());
            serializer.Serialize(count);
            serializer.Serialize(count, const_cast<int16_t*>(heights.data()));
            bool noMaterial = false;
            serializer.Serialize(noMaterial);
            serializer.SerializeBytes(static_cast<int32_t>(colors.size() * 4), const_cast<uint32_t*>(colors.data()));
            // Water vertices and indices, the river and lake materials, river parts, lake parts, river lines, road
            // meshes and road tile counts: none.
            int32_t none[9] = {};
            serializer.Serialize(2, none);
            serializer.Serialize(noMaterial);
            serializer.Serialize(noMaterial);
            serializer.Serialize(5, none);
            EXPECT_FALSE(serializer.HasFailed());
        }
        IO::MemoryStream reading;
        reading.Open(static_cast<int32_t>(written.GetCurrentPos()));
        std::memcpy(reading.GetData(), written.GetData(), written.GetCurrentPos());
        std::unique_ptr<Terrain> terrain(new Terrain());
        EXPECT_TRUE(terrain->Persist(reading));
        return terrain;
    }
}
