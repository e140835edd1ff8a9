#pragma once

#include "collection/Array.h"
#include "collection/Set.h"
#include "graphics/Geometry.h"
#include "graphics/MaterialInstance.h"
#include "math/Scalar.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "volume/Box.h"
#include "world/terrain/TerrainOverlay.h"
#include "world/terrain/TerrainVertex.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Video
{
    class ImageBuffer;
}

class HeightmapBuilder;
class TerrainGenerator;

// The ground of a game world: a square height field of extent x extent cells, twice as wide as the playable map
// (which occupies its middle half), drawn in chunks of 32 x 32 cells from one static vertex buffer and one shared
// index list, with its colour map, water surfaces, road meshes and decals. The scene keeps it as a global object.
//
// Terrain vertex (a, b), 0 <= a, b <= extent, lies at world (a - extent/2, b - extent/2, height); map tile (x, y) is
// terrain cell (x + o, y + o) with o = (extent - mapSize) / 2. Heights are stored x 256, truncated toward zero. Every
// vertex lookup clamps a and b to the grid.
//
// Built on the loader thread (Persist while a game loads), where every device object is made and filled with the
// video device locked; used on the main thread only afterwards. No lock of its own.
//
// Stored form (Persist), one serializer block of version 4:
//   i32 extent, mapSize, chunkCells, chunkVerts, gridSize, chunkVertexCount; i32 n and n i16 heights; the ground
//   material (resource reference); extent x extent x 4 colour bytes; water vertices (i32 m, m x {6 i16, 4 u8}) and
//   indices (i32 k, k u16) - blocks of version 2 or older hold instead a bool, an i32 byte count and the raw vertex
//   bytes, then the same for the indices; the river and lake materials; river parts and lake parts (each i32 count
//   and 4 x i32 per part); river lines (i32 count, per line i32 count and the points); road meshes (i32 count and
//   the overlay records); version 4 and later: road tile counts (i32 count and the counts).
class Terrain : public Graphics::Geometry
{
public:
    static constexpr int32_t BlockVersion = 4;
    static constexpr int32_t OverlayBlockVersion = 2;

    static constexpr int32_t ChunkCells = 32;
    static constexpr int32_t ChunkVerts = ChunkCells + 1;
    static constexpr int32_t ChunkVertexCount = ChunkVerts * ChunkVerts;
    static constexpr int32_t ChunkIndexCount = ChunkCells * ChunkCells * TerrainCell::TriangleCorners;
    // A draw id holds a chunk's column and row in six bits each.
    static constexpr int32_t MaxChunksPerRow = 64;
    static constexpr int32_t MaxExtent = ChunkCells * MaxChunksPerRow;
    static constexpr float HeightScale = 256.0f;
    // The lowest and highest ground the stored 16-bit heights hold.
    static constexpr float LowestHeight = static_cast<float>(INT16_MIN) / HeightScale;
    static constexpr float HighestHeight = static_cast<float>(INT16_MAX) / HeightScale;
    static constexpr uint8_t GroundAlpha = 255;
    // The colour map's texture coordinates span the terrain with this many units.
    static constexpr float ColorMapUnits = 16384.0f;
    static constexpr int32_t ColorTextureSlot = 6;
    // Chunks are culled as boxes of this height range.
    static constexpr float ChunkBoxBottom = -16.0f;
    static constexpr float ChunkBoxTop = 16.0f;
    // GetHeight sends its ray down from this height over this distance.
    static constexpr float HeightRayTop = 100.0f;
    static constexpr float HeightRayLength = 200.0f;
    // The renderer's shader selector of shadow maps, which take the chunks only.
    static constexpr int32_t ShadowShader = 1;

    // The kind of a draw id (its top three bits) and the index below it.
    enum DrawKind : uint16_t
    {
        DrawChunk = 0x0000,  // cy << 6 | cx
        DrawDecal = 0x2000,
        DrawRoad = 0x4000,
        DrawRiver = 0x6000,
        DrawLake = 0x8000,
        DrawKindMask = 0xE000,
        DrawIndexMask = 0x1FFF,
    };

    // Sort keys of the draw items; chunks use the geometry's detail id.
    static constexpr uint16_t DecalKey = 1;
    static constexpr uint16_t RoadKey = 2;
    static constexpr uint16_t TopLayerDecalKey = 3;
    static constexpr uint16_t RiverKey = 0x3900;
    static constexpr uint16_t LakeKey = 0x4000;

    // Empty: no heights, no chunks, no colour texture; material-type flags 1.
    Terrain();
    ~Terrain() override;
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // A new world from the generator's size entry at the index and the seed: the generator's ground, river and lake
    // materials (looked up in that order), the heights of a generated height field (x 256, truncated), the builder's
    // colour map with its texture, the chunk buffers, the water surfaces of the generated rivers and lakes, and the
    // rivers' courses as river lines, last point first. Everything the terrain held before is dropped. A size index
    // outside the generator's table builds nothing: false, and the terrain is left empty.
    bool Build(TerrainGenerator& generator, int32_t sizeIndex, uint32_t seed);
    // The water arrays, parts and buffers from the builder's rivers and lakes (WaterSurfaces), the lakes over this
    // terrain's heights.
    void BuildWaterMeshes(HeightmapBuilder& builder);

    // Writes the terrain block, or reads one into this terrain. A block whose sizes, counts or water parts do not fit
    // together is refused: the result is false and the terrain is left empty, as constructed. The chunk buffers are
    // built as soon as the heights are in; the water buffers and the colour texture once the whole block is read.
    bool Persist(IO::Stream& stream);
    // The decal and road tables only, in one block of version 2 (decal count and records, road count and records).
    // A refused block leaves both tables empty.
    bool PersistOverlays(IO::Stream& stream);

    // The height of the ground under the point: the cell the point lies over is hit by a ray from z = 100 straight
    // down over 200 units (the point's z is not used). 0 when nothing is hit; the normal of the hit triangle goes to
    // normal when it is given and something is hit.
    float GetHeight(const Math::Vector3& position, Math::Vector3* normal = nullptr) const;
    // The first ground point on the ray within maxDistance, walking the cells under the ray's horizontal line from
    // the origin's cell. Only triangles facing the origin's side (ground seen from above) are hit.
    bool Intersect(const Math::Vector3& origin, const Math::Vector3& direction, const Math::Scalar& maxDistance,
                   Math::Vector3& hit, Math::Scalar& distance) const;
    // The two triangles of map tile (x, y), six points in the drawn order.
    void GetCellTriangles(int32_t x, int32_t y, Math::Vector3 (&corners)[TerrainCell::TriangleCorners]) const;

    // Writes the height of the vertex the position lies on (truncated) and invalidates it. A position off the grid
    // changes nothing.
    void SetHeight(const Math::Vector3& position);
    // Marks every existing chunk that holds vertex (a, b) for rebuilding at the next Update.
    void InvalidateTile(int32_t a, int32_t b);

    // Makes sure road type 0 to 254 has a mesh (new meshes empty, new counts 0) and sets its material.
    void SetRoadMaterial(int32_t roadType, Object::ExternalPtr<Graphics::MaterialInstance> material);
    // Rebuilds every road mesh and the counts of finished road tiles from the tiles' road bytes. A road type on the
    // tiles without a mesh gets one (without a material: not drawn).
    void RebuildRoads(const RoadTileBytes& tiles);
    // Adds a decal over map tiles (x0, y0) to (x1, y1) inclusive in the first free slot and builds its mesh; the
    // slot, or -1 without a material (nothing changes then).
    int32_t AddDecal(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t alpha, int32_t yaw,
                     Object::ExternalPtr<Graphics::MaterialInstance> material, bool autotile, float scale, float uMin,
                     float vMin, float uMax, float vMax, bool ring, int32_t inner, int32_t outer, bool topLayer);
    // Frees the slot when it holds the decal of that index; anything else is ignored.
    void RemoveDecal(int32_t slot);
    // Gives the decal in the slot the ring (or none) and rebuilds its mesh; a slot not in use is ignored.
    void BuildDecalMesh(int32_t slot, bool ring, int32_t inner, int32_t outer);

    // Before a video device reset: the four buffers give up their device objects and the colour texture is deleted.
    void ReleaseDevice();
    // After a video device reset: the four buffers get new device objects and their contents again, and the colour
    // texture is made again from the colour map.
    void RestoreDevice();

    // Each frame: rebuilds the dirty chunks in ascending order, then once each decal in use over them, in slot order.
    void Update(const System::Time& elapsed) override;
    // Draws one item: a chunk, a water part, or a decal or road mesh as immediate geometry.
    void Draw(Video::Context& context, const Graphics::Camera& camera,
              Object::ExternalPtr<Graphics::MaterialInstance> material, float alpha, int subIndex, int pass,
              int instanceCount) const override;
    // The chunks whose boxes meet the cull camera's frustum; unless the renderer draws shadow maps, the water parts,
    // the decals in view and the road types with vertices.
    void AddDrawItems(const Graphics::Scene& scene, Graphics::Renderer& renderer) const override;

    // The ground vertex (a, b) with clamped lookups: position, height, colour map coordinates and normal.
    TerrainVertex MakeVertex(int32_t a, int32_t b, uint8_t alpha) const;
    // The stored height of vertex (a, b), clamped to the grid, / 256.
    float GetVertexHeight(int32_t a, int32_t b) const;
    // normalize(-(H(a+1, b) - H(a-1, b)) / 256, -(H(a, b+1) - H(a, b-1)) / 256, 2) over the raw stored heights with
    // clamped lookups: edge vertices take a one-sided difference with the same divisor.
    Math::Vector3 GetVertexNormal(int32_t a, int32_t b) const;

    int32_t GetExtent() const { return extent; }
    int32_t GetMapSize() const { return mapSize; }
    int32_t GetGridSize() const { return gridSize; }
    int32_t GetChunksPerRow() const { return extent / ChunkCells; }
    // Map tile coordinate + offset = terrain cell coordinate.
    int32_t GetMapOffset() const { return (extent - mapSize) >> 1; }
    // The stored heights (x 256), row by row. Writers invalidate the vertices they change.
    Collection::Array<int16_t>& GetHeights() { return heights; }
    const Collection::Array<int16_t>& GetHeights() const { return heights; }
    const Collection::Set<int32_t>& GetDirtyChunks() const { return dirtyChunks; }
    Object::ExternalPtr<Graphics::MaterialInstance> GetMaterial() const { return material; }
    const Video::VertexBuffer& GetChunkVertexBuffer() const { return chunkVertexBuffer; }
    const Video::IndexBuffer& GetChunkIndexBuffer() const { return chunkIndexBuffer; }
    const Video::VertexBuffer& GetWaterVertexBuffer() const { return waterVertexBuffer; }
    const Video::IndexBuffer& GetWaterIndexBuffer() const { return waterIndexBuffer; }
    const Video::ImageBuffer* GetColorTexture() const { return colorTexture; }
    const Collection::Array<uint32_t>& GetColorPixels() const { return colorPixels; }
    const Collection::Array<TerrainVertex>& GetWaterVertices() const { return waterVertices; }
    const Collection::Array<uint16_t>& GetWaterIndices() const { return waterIndices; }
    const Collection::Array<WaterPart>& GetRiverParts() const { return riverParts; }
    const Collection::Array<WaterPart>& GetLakeParts() const { return lakeParts; }
    const Collection::Array<Collection::Array<Math::Vector2>>& GetRiverLines() const { return riverLines; }
    const Collection::Array<TerrainOverlay>& GetDecals() const { return decals; }
    const Collection::Array<TerrainOverlay>& GetRoadMeshes() const { return roadMeshes; }
    const Collection::Array<int32_t>& GetRoadTileCounts() const { return roadTileCounts; }

    // Truncation toward zero of a float: out-of-range values and NaN give INT32_MIN, the same on every processor.
    static int32_t Truncate(float value);

private:
    // The terrain block's header: the sizes must agree with each other and with the chunk layout.
    bool IsSoundLayout() const;
    // Back to the constructed state: every table emptied, the buffers and texture released, no materials.
    void Clear();
    // The chunk vertex buffer (chunk after chunk) and the shared index list, made and filled under the device lock.
    void BuildChunkBuffers();
    // The water buffers from the water arrays, under the device lock, and the parts' bounds.
    void BuildWaterBuffers();
    // The box around each part's vertices in the terrain's space, in part order; a part without vertices gets none
    // (an empty box).
    void BoundWaterParts(const Collection::Array<WaterPart>& parts, Collection::Array<Volume::Box>& boxes) const;
    // A new colour texture from the colour map, made and filled under the device lock.
    void CreateColorTexture();
    // The 1089 vertices of a chunk, row by row, into the scratch array.
    void MakeChunkVertices(int32_t cx, int32_t cy, TerrainVertex* vertices) const;
    // Writes one chunk's vertices at its place in the chunk vertex buffer.
    void WriteChunk(int32_t chunk, TerrainVertex* scratch);
    // The cell test: the ray against the two triangles of cell (a, b) in their tested order.
    bool IntersectCell(int32_t a, int32_t b, const Math::Vector3& origin, const Math::Vector3& direction,
                       float maxDistance, float& distance, Math::Vector3* normal) const;
    // The stored height of vertex (a, b) with both coordinates clamped to the grid; 0 without heights.
    int32_t GetRawHeight(int32_t a, int32_t b) const;
    // The world position of corner (a, b) of the grid: corner coordinates unclamped, height looked up clamped.
    Math::Vector3 GetCornerPoint(int32_t a, int32_t b) const;
    // The water arrays in the stored form of the block's version.
    bool SerializeWater(IO::Serializer& serializer, int32_t version);
    // A part count and its parts; reading checks each part against the water arrays.
    bool SerializeWaterParts(IO::Serializer& serializer, Collection::Array<WaterPart>& parts);
    bool SerializeRiverLines(IO::Serializer& serializer);
    // A count of overlay records and the records; decal tables check that every decal in use lies on the terrain.
    bool SerializeOverlays(IO::Serializer& serializer, Collection::Array<TerrainOverlay>& overlays, bool decalTable);
    // Draws a mesh of water or an overlay.
    void DrawWater(Video::Context& context, const WaterPart& part) const;
    void DrawOverlay(Video::Context& context, const TerrainOverlay& overlay) const;

    int32_t extent;
    int32_t mapSize;
    int32_t chunkCells;
    int32_t chunkVerts;
    int32_t gridSize;
    int32_t chunkVertexCount;
    Collection::Array<int16_t> heights;
    Collection::Set<int32_t> dirtyChunks;
    Object::ExternalPtr<Graphics::MaterialInstance> material;
    Video::VertexBuffer chunkVertexBuffer;
    Video::IndexBuffer chunkIndexBuffer;
    Collection::Array<uint32_t> colorPixels;
    Video::ImageBuffer* colorTexture;  // owned
    Object::ExternalPtr<Graphics::MaterialInstance> riverMaterial;
    Object::ExternalPtr<Graphics::MaterialInstance> lakeMaterial;
    Video::VertexBuffer waterVertexBuffer;
    Video::IndexBuffer waterIndexBuffer;
    Collection::Array<TerrainVertex> waterVertices;
    Collection::Array<uint16_t> waterIndices;
    Collection::Array<WaterPart> riverParts;
    Collection::Array<WaterPart> lakeParts;
    // Where each river and lake part lies, for culling; made with the water buffers, not stored.
    Collection::Array<Volume::Box> riverBoxes;
    Collection::Array<Volume::Box> lakeBoxes;
    Collection::Array<Collection::Array<Math::Vector2>> riverLines;
    Collection::Array<TerrainOverlay> decals;
    Collection::Array<TerrainOverlay> roadMeshes;
    Collection::Array<int32_t> roadTileCounts;
};
