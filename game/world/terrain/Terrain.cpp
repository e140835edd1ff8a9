/*
 * Keeps a square landscape as a grid of int16 corner heights and draws it in square chunks,
 * together with a colour texture, river and lake meshes, decals and roads. Build fills the arrays
 * from a generator and Persist from a stream; the device buffers are then made from those arrays,
 * so RestoreDevice can remake them after a loss. Height edits go through SetHeight, which marks
 * chunks as dirty, and Update later rewrites those chunks and the decals over them. AddDrawItems
 * packs a kind and an index into a 16-bit id for what may be in view, and Draw unpacks the same
 * id. Local space is centred on the grid, while tile coordinates from callers are shifted by
 * GetMapOffset.
 */
#include "world/terrain/Terrain.h"

#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Matrix.h"
#include "math/Transform.h"
#include "math/Vector4.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "volume/Box.h"
#include "volume/Frustum.h"
#include "world/terrain/HeightmapBuilder.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/WaterSurfaces.h"

#include <cstring>
#include <limits>
#include <xmmintrin.h>

namespace
{
    // The geometry draws with materials of type 0.
    constexpr uint32_t GroundMaterialTypes = 0x1;
    // The pixels go straight into a FormatA8R8G8B8 texture, so a texel is four bytes in the stored
    // block as well.
    constexpr int32_t ColorBytesPerTexel = 4;
    // A water vertex's stored form: six int16 (x, y, height, alpha, u, v), then four bytes (normal, pad).
    constexpr uint32_t StoredWaterVertexSize = 6 * sizeof(int16_t) + 4;
    // Counts the four integers SerializeWaterParts handles for a part; a field added there has to
    // be counted here too.
    constexpr uint32_t StoredPartSize = 4 * sizeof(int32_t);
    // The smallest a stored line can be: its point count alone, for a line without points.
    constexpr uint32_t StoredLineSize = sizeof(int32_t);
    constexpr uint32_t StoredPointSize = 2 * sizeof(float);
    // The triangle test's tolerance on the unnormalised barycentric coordinates.
    constexpr float EdgeTolerance = -0.0001f;
    // The next boundary of an axis the ray does not move along: never reached first.
    constexpr float NoBoundary = 1000000.0f;

    // gridSize counts corners, not cells, so the last valid index is gridSize - 1: with 257
    // corners, -1 becomes 0 and 257 becomes 256.
    int32_t ClampToGrid(int32_t value, int32_t gridSize)
    {
        return value < 0 ? 0 : (value >= gridSize ? gridSize - 1 : value);
    }

    // Height x 256 truncated toward zero, as stored (wrapping beyond the int16 range).
    int16_t StoredHeight(float height)
    {
        // With a scale of 256, 1.5 is stored as 384 and -0.001 as 0, while 128.0 gives 32768 and
        // wraps to -32768.
        return static_cast<int16_t>(Terrain::Truncate(height * Terrain::HeightScale));
    }

    // The triangle test: only triangles facing the ray's origin side are hit (det > 0), within [0, maxDistance].
    bool IntersectTriangle(const Math::Vector3& a, const Math::Vector3& b, const Math::Vector3& c,
                           const Math::Vector3& origin, const Math::Vector3& direction, float maxDistance,
                           float& distance, Math::Vector3& normal)
    {
        // Solves for the hit as weights along the two edges from a. u and w are the weights of b
        // and c multiplied by det, so they are compared with det instead of 1 and the division is
        // put off until a hit is certain.
        const Math::Vector3 e1 = b - a;
        const Math::Vector3 e2 = c - a;
        const Math::Vector3 p = direction.Cross(e2);
        const float det = e1.Dot(p).AsFloat();
        // Written as a negation so that a det that is not a number is refused along with zero (ray
        // parallel to the triangle) and negative values (seen from behind).
        if (!(det > 0.0f))
            return false;
        const Math::Vector3 s = origin - a;
        const Math::Vector3 q = s.Cross(e1);
        const float u = s.Dot(p).AsFloat();
        const float w = direction.Dot(q).AsFloat();
        // The lower bounds give way by EdgeTolerance and the upper ones do not. As u and w are
        // still scaled by det, the slack is an absolute amount and not a fixed share of the
        // triangle.
        if (u < EdgeTolerance || u > det || w < EdgeTolerance || u + w > det)
            return false;
        const float t = e2.Dot(q).AsFloat() / det;
        if (!(t >= 0.0f && t <= maxDistance))
            return false;
        distance = t;
        // det is the negated dot product of direction and e1 x e2, so a hit with det above 0 means
        // this normal points against the ray.
        normal = e1.Cross(e2).Normalize();
        return true;
    }

    // One routine serves reading and writing, so the order of these calls is the stored format.
    // The fields have to add up to StoredWaterVertexSize.
    void SerializeWaterVertex(IO::Serializer& serializer, TerrainVertex& vertex)
    {
        serializer.Serialize(vertex.x);
        serializer.Serialize(vertex.y);
        serializer.Serialize(vertex.height);
        serializer.Serialize(vertex.alpha);
        serializer.Serialize(vertex.u);
        serializer.Serialize(vertex.v);
        serializer.Serialize(vertex.nx);
        serializer.Serialize(vertex.ny);
        serializer.Serialize(vertex.nz);
        serializer.Serialize(vertex.pad);
    }

    // The raw stored form of blocks of version 2 and older: a bool, a byte count and the bytes, whole elements of
    // the element size taken from them.
    template <typename T>
    bool SerializeRawBlock(IO::Serializer& serializer, Collection::Array<T>& elements)
    {
        // The flag is taken from the stream to keep the following fields in step; the byte count
        // alone decides how much data is read.
        bool stored = false;
        serializer.Serialize(stored);
        int32_t bytes = 0;
        if (!serializer.SerializeCount(bytes, 1, 1))
            return false;
        Collection::Array<uint8_t> raw;
        raw.SetCount(bytes);
        serializer.SerializeBytes(bytes, raw.GetData());
        if (serializer.HasFailed())
            return false;
        // Bytes that do not fill a whole element are dropped: 17 bytes read as uint16_t give 8
        // elements.
        const int32_t count = bytes / static_cast<int32_t>(sizeof(T));
        elements.SetCount(count);
        // An empty block skips the copy because memcpy needs valid pointers even for zero bytes.
        if (count > 0)
            std::memcpy(elements.GetData(), raw.GetData(), static_cast<size_t>(count) * sizeof(T));
        return true;
    }
}

// An extent of 0 stands for a terrain that has not been made: RestoreDevice then builds nothing
// and IsSoundLayout refuses to store it.
Terrain::Terrain()
    : extent(0), mapSize(0), chunkCells(0), chunkVerts(0), gridSize(0), chunkVertexCount(0), colorTexture(nullptr)
{
    _materialTypeFlags = GroundMaterialTypes;
}

Terrain::~Terrain()
{
    delete colorTexture;
}

// Rounds toward zero, so both 0.9 and -0.9 give 0. A value outside the int32 range, or one that is
// not a number, gives the smallest int32, where a plain cast would be undefined.
int32_t Terrain::Truncate(float value)
{
    return _mm_cvttss_si32(_mm_set_ss(value));
}

// ---------------------------------------------------------------------------------------------------------------------
// Heights and vertices

int32_t Terrain::GetRawHeight(int32_t a, int32_t b) const
{
    // Indices outside the grid read the nearest edge corner, which lets GetVertexNormal ask for
    // neighbours beyond the border. Rows run along a, so a corner lies at b * gridSize + a;
    // without heights the ground is level at 0.
    if (heights.GetCount() == 0)
        return 0;
    return heights[ClampToGrid(b, gridSize) * gridSize + ClampToGrid(a, gridSize)];
}

float Terrain::GetVertexHeight(int32_t a, int32_t b) const
{
    return static_cast<float>(GetRawHeight(a, b)) / HeightScale;
}

// Takes central differences over two cells, hence the 2 in z. With a scale of 256, neighbours at 0
// and 512 along a give dx = -512, so (-2, 0, 2) before normalising, a slope of 45 degrees. At the
// border the clamped neighbour is the corner itself, so the difference covers one cell while z
// stays 2.
Math::Vector3 Terrain::GetVertexNormal(int32_t a, int32_t b) const
{
    const int32_t dx = -(GetRawHeight(a + 1, b) - GetRawHeight(a - 1, b));
    const int32_t dy = -(GetRawHeight(a, b + 1) - GetRawHeight(a, b - 1));
    return Math::Vector3(static_cast<float>(dx) / HeightScale, static_cast<float>(dy) / HeightScale, 2.0f).Normalize();
}

TerrainVertex Terrain::MakeVertex(int32_t a, int32_t b, uint8_t alpha) const
{
    const int32_t half = extent >> 1;
    const float size = static_cast<float>(extent);
    const Math::Vector3 normal = GetVertexNormal(a, b);
    const float* n = normal.AsFloat3();
    TerrainVertex vertex;
    // Ground vertices store whole units around the centre: with an extent of 256, corner 0 lies at
    // -128 and corner 256 at 128. Water vertices share this struct but use a finer position step,
    // as BoundWaterParts shows.
    vertex.x = static_cast<int16_t>(a - half);
    vertex.y = static_cast<int16_t>(b - half);
    vertex.height = static_cast<int16_t>(GetRawHeight(a, b));
    vertex.alpha = alpha;
    // The coordinates run from 0 at corner 0 to ColorMapUnits at corner extent, so the colour
    // texture is laid once over the whole terrain.
    vertex.u = static_cast<int16_t>(Truncate(static_cast<float>(a) / size * ColorMapUnits));
    vertex.v = static_cast<int16_t>(Truncate(static_cast<float>(b) / size * ColorMapUnits));
    // Maps each component from -1..1 to a byte: -1 gives 0, 0 gives 127 (127.5 truncated) and 1
    // gives 255.
    vertex.nx = static_cast<uint8_t>(Truncate((n[0] + 1.0f) * 127.5f));
    vertex.ny = static_cast<uint8_t>(Truncate((n[1] + 1.0f) * 127.5f));
    vertex.nz = static_cast<uint8_t>(Truncate((n[2] + 1.0f) * 127.5f));
    vertex.pad = 0;
    return vertex;
}

// The float counterpart of the position in MakeVertex; both must use the same centring, or ray
// tests and drawn ground would drift apart.
Math::Vector3 Terrain::GetCornerPoint(int32_t a, int32_t b) const
{
    const float half = static_cast<float>(extent >> 1);
    return Math::Vector3(static_cast<float>(a) - half, static_cast<float>(b) - half, GetVertexHeight(a, b));
}

// Changes one corner of the grid. The vertex buffer keeps the old height until Update rewrites the
// chunks marked here.
void Terrain::SetHeight(const Math::Vector3& position)
{
    const float half = static_cast<float>(extent >> 1);
    const float* p = position.AsFloat3();
    // Truncation picks the corner at or below the position, not the nearest one: with half = 128,
    // x = 2.7 gives corner 130.
    const int32_t a = Truncate(p[0] + half);
    const int32_t b = Truncate(p[1] + half);
    // Unlike GetRawHeight this refuses corners outside the grid instead of clamping them. With no
    // terrain gridSize is 0, so nothing passes and the empty array is not indexed.
    if (a < 0 || b < 0 || a >= gridSize || b >= gridSize)
        return;
    heights[b * gridSize + a] = StoredHeight(p[2]);
    InvalidateTile(a, b);
}

// Takes a corner, and chunks keep their own copies of the corners on their borders. A corner
// inside a chunk marks one chunk, one on an edge two, and one where four chunks meet all four.
// With 32 cells per chunk, corner (64, 10) marks chunks (2, 0) and (1, 0).
void Terrain::InvalidateTile(int32_t a, int32_t b)
{
    const int32_t perRow = GetChunksPerRow();
    if (a < 0 || b < 0 || a > extent || b > extent)
        return;
    // Chunks off the grid are dropped here, which the far edge relies on: a corner at a = extent
    // divides to chunk perRow, which does not exist, and the chunk before it is the one that gets
    // marked.
    auto add = [&](int32_t cx, int32_t cy) {
        if (cx >= 0 && cx < perRow && cy >= 0 && cy < perRow)
            dirtyChunks.Insert(cx + cy * perRow);
    };
    const int32_t cx = a / ChunkCells;
    const int32_t cy = b / ChunkCells;
    const bool onColumn = a % ChunkCells == 0;
    const bool onRow = b % ChunkCells == 0;
    add(cx, cy);
    if (onColumn)
        add(cx - 1, cy);
    if (onRow)
        add(cx, cy - 1);
    if (onColumn && onRow)
        add(cx - 1, cy - 1);
}

// ---------------------------------------------------------------------------------------------------------------------
// Ray tests

bool Terrain::IntersectCell(int32_t a, int32_t b, const Math::Vector3& origin, const Math::Vector3& direction,
                            float maxDistance, float& distance, Math::Vector3* normal) const
{
    // Corner heights are clamped at the border, so a cell outside the grid still has corners,
    // carrying the edge heights outward.
    Math::Vector3 corners[TerrainCell::CornerCount];
    for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
        corners[c] = GetCornerPoint(a + TerrainCell::CornerX(c), b + TerrainCell::CornerY(c));
    const uint8_t* order = TerrainCell::TestedTriangles(a, b);
    // The limit shrinks to the first hit, so the second triangle replaces it only when it is hit
    // no farther away. When both miss, distance and normal keep what the caller put there.
    float limit = maxDistance;
    bool hit = false;
    for (int32_t triangle = 0; triangle < 2; ++triangle)
    {
        const uint8_t* corner = order + 3 * triangle;
        float found = 0.0f;
        Math::Vector3 faceNormal;
        if (IntersectTriangle(corners[corner[0]], corners[corner[1]], corners[corner[2]], origin, direction, limit,
                              found, faceNormal))
        {
            hit = true;
            limit = found;
            distance = found;
            if (normal != nullptr)
                *normal = faceNormal;
        }
    }
    return hit;
}

// Drops a vertical ray from HeightRayTop onto the cell under the position; the z of the position
// plays no part. A miss returns 0 and leaves normal untouched, so 0 can mean ground at that level
// or no ground.
float Terrain::GetHeight(const Math::Vector3& position, Math::Vector3* normal) const
{
    const float half = static_cast<float>(extent >> 1);
    const float* p = position.AsFloat3();
    const Math::Vector3 origin(p[0], p[1], HeightRayTop);
    const Math::Vector3 down(0.0f, 0.0f, -1.0f);
    float distance = 0.0f;
    Math::Vector3 faceNormal;
    if (!IntersectCell(Truncate(p[0] + half), Truncate(p[1] + half), origin, down, HeightRayLength, distance,
                       &faceNormal))
        return 0.0f;
    if (normal != nullptr)
        *normal = faceNormal;
    return (origin + down * Math::Scalar(distance)).AsFloat3()[2];
}

// Walks the grid cell by cell along the ray's horizontal direction and runs the triangle test in
// each cell inside the square. Cells come in the order the ray crosses them, so the first hit ends
// the search. hit and distance are written only on success.
bool Terrain::Intersect(const Math::Vector3& origin, const Math::Vector3& direction,
                        const Math::Scalar& maxDistance, Math::Vector3& hit, Math::Scalar& distance) const
{
    // The walk measures horizontal distances along the ray's horizontal direction.
    const float half = static_cast<float>(extent >> 1);
    const float size = static_cast<float>(extent);
    const float maximum = maxDistance.AsFloat();
    const Math::Vector2 flat = Math::Vector2(direction.X(), direction.Y()).Normalize();
    const float* o = origin.AsFloat3();
    float nearDistance[2];
    float farDistance[2];
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // Distances along the flat direction to the square's near and far side on this axis,
        // negative for a side behind the origin. With half = 128, an origin at 0 and c = 0.5, near
        // is -256 and far is 256.
        const float c = flat.AsFloat2()[axis];
        if (c > 0.0f)
        {
            farDistance[axis] = (half - o[axis]) / c;
            nearDistance[axis] = (-half - o[axis]) / c;
        }
        else if (c < 0.0f)
        {
            farDistance[axis] = (-half - o[axis]) / c;
            nearDistance[axis] = (half - o[axis]) / c;
        }
        else
        {
            farDistance[axis] = 0.0f;
            nearDistance[axis] = 0.0f;
        }
    }
    // The stretch of the line over the square. An axis the line runs along limits nothing while the origin lies
    // within the square on that axis; otherwise the line misses the square.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (flat.AsFloat2()[axis] == 0.0f)
        {
            if (!(o[axis] >= -half && o[axis] <= half))
                return false;
            continue;
        }
        enter = nearDistance[axis] > enter ? nearDistance[axis] : enter;
        exit = farDistance[axis] < exit ? farDistance[axis] : exit;
    }
    // This rules out lines that pass the square by. A square behind the origin can still get
    // through, because the test treats the ray as a line in both directions; the walk deals with
    // that case.
    if (enter > exit)
        return false;

    int32_t cell[2];
    int32_t step[2];
    float next[2];
    float stepLength[2];
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float c = flat.AsFloat2()[axis];
        // The walk starts at the origin's own cell even when that lies outside the square, and
        // steps over outside cells untested until it gets in.
        cell[axis] = Truncate(half + o[axis]);
        // The flat distance the ray travels to cross one cell on this axis. Near -256 and far 256
        // over 256 cells give 2, which is right for c = 0.5.
        stepLength[axis] = (farDistance[axis] - nearDistance[axis]) / size;
        if (c > 0.0f)
        {
            step[axis] = 1;
            // The flat distance to the boundary ahead, counted from the near side: for cell 128,
            // 129 * 2 - 256 = 2.
            next[axis] = static_cast<float>(cell[axis] + 1) * stepLength[axis] + nearDistance[axis];
        }
        else if (c < 0.0f)
        {
            step[axis] = -1;
            // Moving down, the near side is the upper one, so cells are counted from there: an
            // origin at 0.5 with c = -0.5 has near = -255 and cell 128, giving 128 * 2 - 255 = 1.
            next[axis] = static_cast<float>(extent - cell[axis]) * stepLength[axis] + nearDistance[axis];
        }
        else
        {
            step[axis] = 0;
            next[axis] = NoBoundary;
        }
    }

    // Whether a cell inside the square is still ahead: an axis that does not move must already lie inside, and one
    // that moves must not have passed the square's far side. (The walk would only visit cells outside from then on.)
    auto insideAhead = [&]() {
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (step[axis] == 0 && (cell[axis] < 0 || cell[axis] >= extent))
                return false;
            if ((step[axis] > 0 && cell[axis] >= extent) || (step[axis] < 0 && cell[axis] < 0))
                return false;
        }
        return true;
    };

    while (insideAhead())
    {
        if (cell[0] >= 0 && cell[0] < extent && cell[1] >= 0 && cell[1] < extent)
        {
            float found = 0.0f;
            // Tests with the full direction, not the flat one, so found is a distance along the
            // ray itself and can be returned as it is.
            if (IntersectCell(cell[0], cell[1], origin, direction, maximum, found, nullptr))
            {
                hit = origin + direction * Math::Scalar(found);
                distance = Math::Scalar(found);
                return true;
            }
        }
        // A ray without horizontal movement stays over one cell, so a single test settles it;
        // going on would loop forever.
        if (step[0] == 0 && step[1] == 0)
            return false;
        // The nearer boundary is crossed first. On a tie axis 1 moves, and axis 0 follows on the
        // next turn at the same distance.
        const int32_t axis = next[0] < next[1] ? 0 : 1;
        const float reached = next[axis];
        cell[axis] += step[axis];
        next[axis] += stepLength[axis];
        // reached is the flat distance at which the ray leaves the cell just tested. For a
        // direction of unit length the distance along the ray is at least as long, so stopping
        // here skips no hit within maximum.
        if (maximum <= reached)
            return false;
    }
    return false;
}

// Takes map coordinates and returns the two triangles in the order used for drawing. IntersectCell
// asks TestedTriangles instead, so callers that need what is on screen should use this one.
void Terrain::GetCellTriangles(int32_t x, int32_t y, Math::Vector3 (&corners)[TerrainCell::TriangleCorners]) const
{
    const int32_t offset = GetMapOffset();
    const int32_t a = x + offset;
    const int32_t b = y + offset;
    const uint8_t* order = TerrainCell::DrawnTriangles(a, b);
    for (int32_t i = 0; i < TerrainCell::TriangleCorners; ++i)
        corners[i] = GetCornerPoint(a + TerrainCell::CornerX(order[i]), b + TerrainCell::CornerY(order[i]));
}

// ---------------------------------------------------------------------------------------------------------------------
// Device objects

void Terrain::MakeChunkVertices(int32_t cx, int32_t cy, TerrainVertex* vertices) const
{
    // Vertices go row by row with b growing, which is the order the index pattern in
    // BuildChunkBuffers counts on.
    const int32_t a0 = cx * ChunkCells;
    const int32_t b0 = cy * ChunkCells;
    for (int32_t row = 0; row < ChunkVerts; ++row)
    {
        for (int32_t column = 0; column < ChunkVerts; ++column)
            vertices[row * ChunkVerts + column] = MakeVertex(a0 + column, b0 + row, GroundAlpha);
    }
}

// Chunks lie one after another in the vertex buffer, numbered cx + cy * perRow, and Draw finds
// them again through the base vertex. scratch must have room for ChunkVertexCount vertices and is
// overwritten.
void Terrain::WriteChunk(int32_t chunk, TerrainVertex* scratch)
{
    const int32_t perRow = GetChunksPerRow();
    MakeChunkVertices(chunk % perRow, chunk / perRow, scratch);
    const int32_t bytes = ChunkVertexCount * static_cast<int32_t>(sizeof(TerrainVertex));
    chunkVertexBuffer.Set(bytes, chunk * bytes, scratch);
}

// Needs extent and the heights in place, since WriteChunk reads them. It writes all chunks from
// the current heights, whether they are marked dirty or not.
void Terrain::BuildChunkBuffers()
{
    const int32_t perRow = GetChunksPerRow();
    const int32_t chunkBytes = ChunkVertexCount * static_cast<int32_t>(sizeof(TerrainVertex));

    // One index list serves all chunks, with indices relative to the chunk's first vertex. The
    // triangle choice is asked by position within the chunk here and by grid position in
    // GetCellTriangles, so DrawnTriangles has to repeat every ChunkCells cells for the two to
    // agree.
    Collection::Array<uint16_t> pattern;
    pattern.SetCount(ChunkIndexCount);
    int32_t written = 0;
    for (int32_t k = 0; k < ChunkCells; ++k)
    {
        for (int32_t l = 0; l < ChunkCells; ++l)
        {
            const uint8_t* order = TerrainCell::DrawnTriangles(l, k);
            for (int32_t i = 0; i < TerrainCell::TriangleCorners; ++i)
            {
                const int32_t corner = order[i];
                pattern[written++] = static_cast<uint16_t>((k + TerrainCell::CornerY(corner)) * ChunkVerts + l +
                                                           TerrainCell::CornerX(corner));
            }
        }
    }

    Collection::Array<TerrainVertex> scratch;
    scratch.SetCount(ChunkVertexCount);
    // The lock is taken once the index pattern is ready and held while both buffers are created
    // and the chunks are written.
    Video::DeviceLock lock;
    chunkVertexBuffer.Create(perRow * perRow * chunkBytes, false, nullptr);
    for (int32_t chunk = 0; chunk < perRow * perRow; ++chunk)
        WriteChunk(chunk, scratch.GetData());
    chunkIndexBuffer.Create(ChunkIndexCount * static_cast<int32_t>(sizeof(uint16_t)), false, pattern.GetData());
}

void Terrain::BuildWaterBuffers()
{
    Video::DeviceLock lock;
    waterIndexBuffer.Create(waterIndices.GetCount() * static_cast<int32_t>(sizeof(uint16_t)), false,
                            waterIndices.GetData());
    waterVertexBuffer.Create(waterVertices.GetCount() * static_cast<int32_t>(sizeof(TerrainVertex)), false,
                             waterVertices.GetData());
    // AddDrawItems looks up a box by the index of its part, so the boxes have to be remade
    // whenever the parts change; doing it here keeps both lists the same length.
    BoundWaterParts(riverParts, riverBoxes);
    BoundWaterParts(lakeParts, lakeBoxes);
}

// Bounds each part by its own vertices, converted from stored steps to local units. The part
// ranges are used unchecked, so they must already lie inside waterVertices; SerializeWaterParts
// makes sure of that for loaded ones.
void Terrain::BoundWaterParts(const Collection::Array<WaterPart>& parts, Collection::Array<Volume::Box>& boxes) const
{
    constexpr float HeightStep = 1.0f / HeightScale;
    constexpr float PositionStep = 1.0f / WaterSurfaces::PositionScale;
    boxes.SetCount(parts.GetCount());
    for (int32_t i = 0; i < parts.GetCount(); ++i)
    {
        Volume::Box box;
        const WaterPart& part = parts[i];
        for (int32_t v = part.baseVertex; v < part.baseVertex + part.vertexCount; ++v)
        {
            const TerrainVertex& vertex = waterVertices[v];
            box.Extend(Math::Vector3(static_cast<float>(vertex.x) * PositionStep,
                                     static_cast<float>(vertex.y) * PositionStep,
                                     static_cast<float>(vertex.height) * HeightStep));
        }
        boxes[i] = box;
    }
}

// Runs after Build has filled the heights, because the surfaces are built against this terrain.
// The results are kept in members, from where Persist stores them and RestoreDevice remakes the
// buffers.
void Terrain::BuildWaterMeshes(HeightmapBuilder& builder)
{
    WaterSurfaces surfaces;
    surfaces.Build(builder.GetRivers(), builder.GetLakes(), *this);
    waterVertices = surfaces.vertices;
    waterIndices = surfaces.indices;
    riverParts = surfaces.riverParts;
    lakeParts = surfaces.lakeParts;
    BuildWaterBuffers();
}

// Needs extent * extent texels in colorPixels. Any earlier texture is deleted first, so this can
// be called again on a live terrain.
void Terrain::CreateColorTexture()
{
    Video::DeviceLock lock;
    delete colorTexture;
    colorTexture = new Video::ImageBuffer();
    colorTexture->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageStatic,
                         Video::ImageBuffer::FormatA8R8G8B8, 0, extent, extent, Video::ImageBuffer::FilterConfigured,
                         Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                         Video::ImageBuffer::AddressClamp, nullptr);
    colorTexture->CopyToTexture(colorPixels.GetData(), extent, extent);
}

void Terrain::ReleaseDevice()
{
    // The buffers are static: the device's ring, which only remakes dynamic buffers, need not hold them, and the
    // assignments of RestoreDevice give them new device objects.
    chunkVertexBuffer.PlatformDestruct();
    chunkIndexBuffer.PlatformDestruct();
    waterVertexBuffer.PlatformDestruct();
    waterIndexBuffer.PlatformDestruct();
    Video::DeviceLock lock;
    delete colorTexture;
    // Cleared so that the delete in the destructor, Clear or CreateColorTexture finds null and not
    // a freed texture.
    colorTexture = nullptr;
}

// Remakes the device objects from the arrays in memory, so those must outlive ReleaseDevice.
// Without a terrain it stops at empty buffers. Chunks still marked dirty stay marked, and Update
// then also rebuilds the decals over them.
void Terrain::RestoreDevice()
{
    chunkVertexBuffer = Video::VertexBuffer();
    chunkIndexBuffer = Video::IndexBuffer();
    waterVertexBuffer = Video::VertexBuffer();
    waterIndexBuffer = Video::IndexBuffer();
    if (extent <= 0)
        return;
    BuildChunkBuffers();
    CreateColorTexture();
    BuildWaterBuffers();
}

// ---------------------------------------------------------------------------------------------------------------------
// Frames

void Terrain::Update(const System::Time&)
{
    if (dirtyChunks.IsEmpty())
        return;
    const int32_t perRow = GetChunksPerRow();
    Collection::Array<TerrainVertex> scratch;
    scratch.SetCount(ChunkVertexCount);
    // Decals are flagged first and rebuilt after the loop, so a decal lying over several dirty
    // chunks is rebuilt once.
    Collection::Array<bool> rebuild;
    rebuild.SetCount(decals.GetCount(), false);
    for (auto it = dirtyChunks.GetFirst(); it.IsValid(); it.Next())
    {
        const int32_t chunk = *it;
        WriteChunk(chunk, scratch.GetData());
        const int32_t left = (chunk % perRow) * ChunkCells;
        const int32_t bottom = (chunk / perRow) * ChunkCells;
        for (int32_t i = 0; i < decals.GetCount(); ++i)
        {
            const TerrainOverlay& decal = decals[i];
            // A decal is in use when its slot equals its index. Its rectangle is in grid cells
            // like left and bottom, and the comparison is inclusive on both sides, so one that
            // merely touches the chunk's border is rebuilt too.
            if (decal.slot == i && !(decal.x0 > left + ChunkVerts) && !(decal.x1 < left) &&
                !(decal.y0 > bottom + ChunkVerts) && !(decal.y1 < bottom))
                rebuild[i] = true;
        }
    }
    for (int32_t i = 0; i < decals.GetCount(); ++i)
    {
        if (rebuild[i])
            decals[i].BuildDecalMesh(*this);
    }
    dirtyChunks.Clear();
}

void Terrain::AddDrawItems(const Graphics::Scene&, Graphics::Renderer& renderer) const
{
    const Graphics::Camera& cullCamera = renderer.GetCullCamera();
    // The view volume is brought into the terrain's local space once, so the boxes below can be
    // tested without transforming each of them.
    const Volume::Frustum frustum =
        (cullCamera.GetFrustum() * cullCamera.GetCameraToWorld()) * GetTransform().Inverse();
    const float half = static_cast<float>(extent >> 1);
    const float chunkSize = static_cast<float>(ChunkCells);
    const int32_t perRow = GetChunksPerRow();

    if (material.IsValid())
    {
        for (int32_t cy = 0; cy < perRow; ++cy)
        {
            for (int32_t cx = 0; cx < perRow; ++cx)
            {
                const float left = static_cast<float>(cx * ChunkCells) - half;
                const float bottom = static_cast<float>(cy * ChunkCells) - half;
                // All chunks share the same vertical bounds, so height edits need no box update;
                // ground outside those bounds is not covered by the test.
                const Volume::Box box(Math::Vector3(left, bottom, ChunkBoxBottom),
                                      Math::Vector3(left + chunkSize, bottom + chunkSize, ChunkBoxTop));
                if (frustum.Contains(box, Volume::Frustum::AllPlanes) == Volume::Frustum::Outside)
                    continue;
                // The id packs the chunk as six bits each: cx = 3 and cy = 2 give 2 * 64 + 3 =
                // 131. No kind is added, so it must read as DrawChunk in Draw.
                renderer.AddDrawItem(this, material.Get(), static_cast<uint16_t>(_detailId),
                                     static_cast<uint16_t>(cy << 6 | cx), 0.0f, 1.0f, 1, nullptr, 0);
            }
        }
    }
    // In the shadow pass the ground chunks are the only items added; water, decals and roads are
    // left out.
    if (renderer.GetShader() == ShadowShader)
        return;

    // Indices beyond the id's index bits would read as another kind: they are not drawn. Nor is a part with
    // vertices that lies wholly outside the view.
    auto addPart = [&](const Object::ExternalPtr<Graphics::MaterialInstance>& partMaterial, uint16_t key,
                       uint16_t kind, int32_t index, const WaterPart& part, const Volume::Box& box) {
        if (index > DrawIndexMask ||
            (part.vertexCount > 0 && frustum.Contains(box, Volume::Frustum::AllPlanes) == Volume::Frustum::Outside))
            return;
        renderer.AddDrawItem(this, partMaterial.Get(), static_cast<uint16_t>(key | index),
                             static_cast<uint16_t>(kind | index), 0.0f, 1.0f, 1, nullptr, 0);
    };
    for (int32_t i = 0; i < riverParts.GetCount(); ++i)
        addPart(riverMaterial, RiverKey, DrawRiver, i, riverParts[i], riverBoxes[i]);
    for (int32_t i = 0; i < lakeParts.GetCount(); ++i)
        addPart(lakeMaterial, LakeKey, DrawLake, i, lakeParts[i], lakeBoxes[i]);
    for (int32_t i = 0; i < decals.GetCount(); ++i)
    {
        const TerrainOverlay& decal = decals[i];
        if (decal.material.IsNull())
            continue;
        const Volume::Box box(Math::Vector3(static_cast<float>(decal.x0) - half, static_cast<float>(decal.y0) - half, 0.0f),
                              Math::Vector3(static_cast<float>(decal.x1) - half, static_cast<float>(decal.y1) - half, 0.0f));
        if (frustum.Contains(box, Volume::Frustum::AllPlanes) == Volume::Frustum::Outside)
            continue;
        if (i <= DrawIndexMask)
            renderer.AddDrawItem(this, decal.material.Get(), decal.topLayer != 0 ? TopLayerDecalKey : DecalKey,
                                 static_cast<uint16_t>(DrawDecal | i), 0.0f, 1.0f, 1, nullptr, 0);
    }
    for (int32_t i = 0; i < roadMeshes.GetCount(); ++i)
    {
        const TerrainOverlay& road = roadMeshes[i];
        // Road meshes are not tested against the view. One mesh gathers all tiles of its type
        // across the map, so it is added whole unless it is empty or has no material.
        if (road.material.IsValid() && road.vertices.GetCount() > 0 && i <= DrawIndexMask)
            renderer.AddDrawItem(this, road.material.Get(), RoadKey, static_cast<uint16_t>(DrawRoad | i), 0.0f, 1.0f,
                                 1, nullptr, 0);
    }
}

// Draws the one piece that subIndex names, in the packing AddDrawItems uses. The index is checked
// against the current arrays again, so an id made before an array shrank draws nothing.
void Terrain::Draw(Video::Context& context, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>,
                   float alpha, int subIndex, int, int) const
{
    context.SetTransform(0, _transform.Lerp(alpha).AsMatrix());
    context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, _opacity.Lerp(alpha)));
    const uint16_t id = static_cast<uint16_t>(subIndex);
    const int32_t index = id & DrawIndexMask;
    switch (id & DrawKindMask)
    {
    case DrawChunk:
    {
        const int32_t perRow = GetChunksPerRow();
        // The mask keeps the low bits, which works as long as MaxChunksPerRow is a power of two no
        // larger than the six bits given to each axis.
        const int32_t cx = id & (MaxChunksPerRow - 1);
        const int32_t cy = (id >> 6) & (MaxChunksPerRow - 1);
        if (cx >= perRow || cy >= perRow)
            return;
        context.SetImageBuffer(colorTexture, ColorTextureSlot);
        context.SetVertexBuffer(&chunkVertexBuffer, 0, 0, sizeof(TerrainVertex));
        context.SetIndexBuffer(&chunkIndexBuffer, 0);
        // The base vertex selects the chunk, while the indices start at 0 for all of them because
        // the pattern is shared.
        context.DrawIndexed(Video::PrimitiveTriangleList, ChunkVertexCount * (cx + cy * perRow), ChunkVertexCount, 0,
                            ChunkIndexCount, 1);
        return;
    }
    case DrawRiver:
        if (index < riverParts.GetCount())
            DrawWater(context, riverParts[index]);
        return;
    case DrawLake:
        if (index < lakeParts.GetCount())
            DrawWater(context, lakeParts[index]);
        return;
    case DrawDecal:
        if (index < decals.GetCount())
            DrawOverlay(context, decals[index]);
        return;
    case DrawRoad:
        if (index < roadMeshes.GetCount())
            DrawOverlay(context, roadMeshes[index]);
        return;
    default:
        return;
    }
}

// All rivers and lakes share one pair of buffers. A part's indices count from its own first
// vertex, and baseVertex shifts them to the right place.
void Terrain::DrawWater(Video::Context& context, const WaterPart& part) const
{
    context.SetVertexBuffer(&waterVertexBuffer, 0, 0, sizeof(TerrainVertex));
    context.SetIndexBuffer(&waterIndexBuffer, 0);
    context.DrawIndexed(Video::PrimitiveTriangleList, part.baseVertex, part.vertexCount, part.startIndex,
                        part.indexCount, 1);
}

// Overlay meshes are handed to the context from memory at each draw and own no device buffers,
// which is why ReleaseDevice and RestoreDevice leave them alone. If the context refuses to begin,
// nothing is added or ended.
void Terrain::DrawOverlay(Video::Context& context, const TerrainOverlay& overlay) const
{
    const int32_t vertexCount = overlay.vertices.GetCount();
    const int32_t indexCount = overlay.indices.GetCount();
    if (!context.BeginIndexedVertices(vertexCount, sizeof(OverlayVertex), indexCount))
        return;
    context.AddVertices(vertexCount, overlay.vertices.GetData());
    context.AddIndices(indexCount, overlay.indices.GetData());
    context.EndIndexedVertices(Video::PrimitiveTriangleList);
}

// ---------------------------------------------------------------------------------------------------------------------
// Roads and decals

void Terrain::SetRoadMaterial(int32_t roadType, Object::ExternalPtr<Graphics::MaterialInstance> roadMaterial)
{
    // NoRoad is the marker for an empty tile and also the upper bound of the valid types, so it
    // can have no mesh of its own.
    if (roadType < 0 || roadType >= RoadTileBytes::NoRoad)
        return;
    if (roadMeshes.GetCount() <= roadType)
        roadMeshes.SetCount(roadType + 1);
    if (roadTileCounts.GetCount() <= roadType)
        roadTileCounts.SetCount(roadType + 1, 0);
    roadMeshes[roadType].material = roadMaterial;
}

// Empties the meshes but keeps their materials, then adds one quad for each road tile to the mesh
// of its type. The result replaces earlier road geometry entirely.
void Terrain::RebuildRoads(const RoadTileBytes& tiles)
{
    for (int32_t i = 0; i < roadMeshes.GetCount(); ++i)
    {
        roadMeshes[i].vertices.SetCount(0);
        roadMeshes[i].indices.SetCount(0);
    }
    roadTileCounts.SetCount(roadMeshes.GetCount());
    for (int32_t i = 0; i < roadTileCounts.GetCount(); ++i)
        roadTileCounts[i] = 0;

    const int32_t size = tiles.size;
    const int32_t offset = GetMapOffset();
    // The map's outside counts as no road.
    auto hasRoad = [&](int32_t x, int32_t y) {
        // The bounds come first in the chain: RoadType must not be asked for an index outside the
        // map, and x = -1 would otherwise name a tile of the row before.
        return x >= 0 && x < size && y >= 0 && y < size && tiles.RoadType(x + size * y) != RoadTileBytes::NoRoad;
    };
    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            const int32_t tile = x + size * y;
            const int32_t roadType = tiles.RoadType(tile);
            if (roadType == RoadTileBytes::NoRoad)
                continue;
            // A type met before SetRoadMaterial still gets its mesh and count; it is not drawn
            // until a material is set. Growing in mid-scan relies on SetCount keeping what has
            // been gathered so far.
            if (roadType >= roadMeshes.GetCount())
            {
                roadMeshes.SetCount(roadType + 1);
                roadTileCounts.SetCount(roadType + 1, 0);
            }
            const uint8_t state = tiles.RoadState(tile);
            // Unfinished tiles get geometry like the others but do not count.
            if (state == RoadTileBytes::FinishedState)
                ++roadTileCounts[roadType];

            OverlayVertex corners[TerrainCell::CornerCount];
            const int32_t piece = TerrainOverlay::GetPiece(TerrainOverlay::GatherNeighbours(x, y, hasRoad));
            TerrainOverlay::MakeQuad(*this, x + offset, y + offset, piece, state, corners);
            for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
            {
                // Replaces the texture coordinates from MakeQuad with map positions, so they run
                // on across tiles: the right-hand corners of tile 5 and the left-hand corners of
                // tile 6 both have u = 6.
                corners[c].u = static_cast<int16_t>(x + TerrainCell::CornerX(c));
                corners[c].v = static_cast<int16_t>(y + TerrainCell::CornerY(c));
            }
            roadMeshes[roadType].AppendQuad(x + offset, y + offset, corners);
        }
    }
}

// Returns the slot that later calls use to name the decal, or -1 without a material. The rectangle
// comes in map tiles and is kept in grid cells.
int32_t Terrain::AddDecal(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t alpha, int32_t yaw,
                          Object::ExternalPtr<Graphics::MaterialInstance> decalMaterial, bool autotile, float scale,
                          float uMin, float vMin, float uMax, float vMax, bool ring, int32_t inner, int32_t outer,
                          bool topLayer)
{
    if (decalMaterial.IsNull())
        return -1;
    // Takes the first free slot, one with a negative slot value, and grows the array only when
    // none is left. Used decals are not moved, so their numbers stay valid.
    int32_t slot = 0;
    while (slot < decals.GetCount() && decals[slot].slot >= 0)
        ++slot;
    if (slot == decals.GetCount())
        decals.SetCount(slot + 1);

    const int32_t offset = GetMapOffset();
    // The reference is taken after the array has grown, since growing may move the elements.
    TerrainOverlay& decal = decals[slot];
    decal.material = decalMaterial;
    // Has to be set before the call to BuildDecalMesh below, which ignores an entry whose slot
    // does not match its index.
    decal.slot = slot;
    decal.x0 = x0 + offset;
    decal.y0 = y0 + offset;
    decal.x1 = x1 + offset;
    decal.y1 = y1 + offset;
    decal.alpha = alpha;
    decal.yaw = yaw;
    decal.autotile = autotile;
    decal.scale = scale;
    decal.uMin = uMin;
    decal.vMin = vMin;
    decal.uMax = uMax;
    decal.vMax = vMax;
    decal.active = 1;
    decal.topLayer = topLayer ? 1 : 0;
    BuildDecalMesh(slot, ring, inner, outer);
    return slot;
}

// Frees the entry in place so that the other decals keep their numbers. A number that is out of
// range or not in use is ignored.
void Terrain::RemoveDecal(int32_t slot)
{
    if (slot >= 0 && slot < decals.GetCount() && decals[slot].slot == slot)
        decals[slot].Free();
}

// Stores the ring settings in the decal as well as using them, because Update rebuilds the mesh
// later without being given them again.
void Terrain::BuildDecalMesh(int32_t slot, bool ring, int32_t inner, int32_t outer)
{
    if (slot < 0 || slot >= decals.GetCount() || decals[slot].slot != slot)
        return;
    TerrainOverlay& decal = decals[slot];
    decal.ring = ring;
    decal.inner = inner;
    decal.outer = outer;
    decal.BuildDecalMesh(*this);
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

bool Terrain::IsSoundLayout() const
{
    // All other sizes must follow from extent: 256, for example, needs mapSize 128 and gridSize
    // 257. The chunk sizes have to equal the constants because buffers, ids and loops are laid out
    // by the constants, not by the stored values. The cap on extent also limits the arrays Persist
    // allocates.
    return extent > 0 && extent % ChunkCells == 0 && extent <= MaxExtent && mapSize == extent / 2 &&
           chunkCells == ChunkCells && chunkVerts == ChunkVerts && gridSize == extent + 1 &&
           chunkVertexCount == ChunkVertexCount;
}

// Returns to the empty state of the constructor, including decals and roads. Build starts with it,
// and a failed load ends with it.
void Terrain::Clear()
{
    extent = 0;
    mapSize = 0;
    chunkCells = 0;
    chunkVerts = 0;
    gridSize = 0;
    chunkVertexCount = 0;
    heights.Clear();
    dirtyChunks.Clear();
    material = Object::ExternalPtr<Graphics::MaterialInstance>();
    chunkVertexBuffer = Video::VertexBuffer();
    chunkIndexBuffer = Video::IndexBuffer();
    colorPixels.Clear();
    delete colorTexture;
    colorTexture = nullptr;
    riverMaterial = Object::ExternalPtr<Graphics::MaterialInstance>();
    lakeMaterial = Object::ExternalPtr<Graphics::MaterialInstance>();
    waterVertexBuffer = Video::VertexBuffer();
    waterIndexBuffer = Video::IndexBuffer();
    waterVertices.Clear();
    waterIndices.Clear();
    riverParts.Clear();
    lakeParts.Clear();
    riverBoxes.Clear();
    lakeBoxes.Clear();
    riverLines.Clear();
    decals.Clear();
    roadMeshes.Clear();
    roadTileCounts.Clear();
}

// Clears before checking sizeIndex, so a bad index leaves an empty terrain and not the previous
// one. The layout fields come first because the steps after them size their arrays by gridSize and
// extent.
bool Terrain::Build(TerrainGenerator& generator, int32_t sizeIndex, uint32_t seed)
{
    Clear();
    if (sizeIndex < 0 || sizeIndex >= generator.sizes.GetCount())
        return false;
    mapSize = generator.sizes[sizeIndex].mapSize;
    extent = 2 * mapSize;
    chunkCells = ChunkCells;
    material = generator.groundMaterial.Get();
    riverMaterial = generator.riverMaterial.Get();
    lakeMaterial = generator.lakeMaterial.Get();
    gridSize = extent + 1;
    chunkVerts = ChunkVerts;
    chunkVertexCount = ChunkVertexCount;

    HeightmapBuilder builder(generator, sizeIndex, seed);
    builder.Build();
    const Collection::Array<float>& generated = builder.GetHeights();
    heights.SetCount(gridSize * gridSize);
    // Copies corner by corner with the same index, so the builder's heights must cover gridSize *
    // gridSize corners in the same row order.
    for (int32_t i = 0; i < heights.GetCount(); ++i)
        heights[i] = static_cast<int16_t>(Truncate(generated[i] * HeightScale));
    // The order matters from here: the texture is filled from these pixels, and the chunk buffers
    // and water meshes need the heights set above.
    colorPixels = builder.BuildColorMap();
    CreateColorTexture();
    BuildChunkBuffers();
    BuildWaterMeshes(builder);

    const Collection::Array<Collection::Array<RiverPoint>>& rivers = builder.GetRivers();
    riverLines.SetCount(rivers.GetCount());
    for (int32_t r = 0; r < rivers.GetCount(); ++r)
    {
        const Collection::Array<RiverPoint>& river = rivers[r];
        Collection::Array<Math::Vector2>& line = riverLines[r];
        line.SetCount(river.GetCount());
        // The lines run against the order of the builder's points: of five points, line[0] takes
        // river[4] and line[4] takes river[0].
        for (int32_t i = 0; i < river.GetCount(); ++i)
            line[i] = river[river.GetCount() - 1 - i].position;
    }
    return true;
}

// Handles loading and saving in one pass, with sound carrying the first failure past the remaining
// steps. A failed load clears the terrain and marks the stream's block as failed, while a failed
// save leaves the terrain as it was.
bool Terrain::Persist(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    bool sound = false;
    {
        IO::Serializer serializer(stream, BlockVersion);
        const int32_t version = serializer.GetVersion();
        serializer.Serialize(extent);
        serializer.Serialize(mapSize);
        serializer.Serialize(chunkCells);
        serializer.Serialize(chunkVerts);
        serializer.Serialize(gridSize);
        serializer.Serialize(chunkVertexCount);
        // A terrain that no load would take back (none made yet) is not written either: the save fails.
        sound = !serializer.HasFailed() && IsSoundLayout();

        if (sound)
        {
            int32_t count = heights.GetCount();
            // When loading, the count must fit the layout read just before, because GetRawHeight
            // indexes by gridSize without asking the array's length.
            sound = serializer.SerializeCount(count, sizeof(int16_t), sizeof(int16_t)) &&
                    (!reading || count == gridSize * gridSize);
            if (sound && reading)
                heights.SetCount(count);
            if (sound)
                serializer.Serialize(count, heights.GetData());
            sound = sound && !serializer.HasFailed();
        }
        if (sound && reading)
        {
            dirtyChunks.Clear();
            BuildChunkBuffers();
            // The pixels are stored without a count of their own, so the array must have its final
            // size before SerializeBytes below asks for it.
            colorPixels.SetCount(extent * extent);
        }
        if (sound)
        {
            material.Serialize(serializer);
            serializer.SerializeBytes(colorPixels.GetCount() * ColorBytesPerTexel, colorPixels.GetData());
            sound = !serializer.HasFailed() && SerializeWater(serializer, version);
        }
        if (sound)
        {
            riverMaterial.Serialize(serializer);
            lakeMaterial.Serialize(serializer);
            // The water parts are checked against the vertices and indices, so SerializeWater has
            // to come before this. Decals are not in this block; PersistOverlays handles them, and
            // the road meshes a second time.
            sound = SerializeWaterParts(serializer, riverParts) && SerializeWaterParts(serializer, lakeParts) &&
                    SerializeRiverLines(serializer) && SerializeOverlays(serializer, roadMeshes, false);
        }
        // Blocks of version 3 and older end before the finished-tile counts. Newer ones hold one
        // count for each road mesh, and a differing number fails the load.
        if (sound && version > 3)
        {
            int32_t count = roadTileCounts.GetCount();
            sound = serializer.SerializeCount(count, sizeof(int32_t), sizeof(int32_t)) &&
                    (!reading || count == roadMeshes.GetCount());
            if (sound && reading)
                roadTileCounts.SetCount(count);
            if (sound)
                serializer.Serialize(count, roadTileCounts.GetData());
        }
        sound = sound && !serializer.HasFailed();
        if (!sound && reading)
        {
            serializer.SetFailed();
            Clear();
        }
    }
    if (sound && reading)
    {
        // These wait until the whole block is accepted, because BoundWaterParts walks the part
        // ranges that were checked on the way.
        BuildWaterBuffers();
        CreateColorTexture();
    }
    return sound;
}

bool Terrain::SerializeWater(IO::Serializer& serializer, int32_t version)
{
    // The raw form is copied straight into memory, so reading it depends on TerrainVertex keeping
    // its size and field order.
    if (version <= 2)
        return SerializeRawBlock(serializer, waterVertices) && SerializeRawBlock(serializer, waterIndices);

    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t vertexCount = waterVertices.GetCount();
    if (!serializer.SerializeCount(vertexCount, StoredWaterVertexSize, sizeof(TerrainVertex)))
        return false;
    if (reading)
        waterVertices.SetCount(vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
        SerializeWaterVertex(serializer, waterVertices[i]);
    int32_t indexCount = waterIndices.GetCount();
    if (!serializer.SerializeCount(indexCount, sizeof(uint16_t), sizeof(uint16_t)))
        return false;
    if (reading)
        waterIndices.SetCount(indexCount);
    serializer.Serialize(indexCount, waterIndices.GetData());
    return !serializer.HasFailed();
}

// Checks each part as it is loaded, since Draw and BoundWaterParts use the ranges without looking
// again. Saving skips the checks.
bool Terrain::SerializeWaterParts(IO::Serializer& serializer, Collection::Array<WaterPart>& parts)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = parts.GetCount();
    if (!serializer.SerializeCount(count, StoredPartSize, sizeof(WaterPart)))
        return false;
    if (reading)
        parts.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        WaterPart& part = parts[i];
        serializer.Serialize(part.startIndex);
        serializer.Serialize(part.baseVertex);
        serializer.Serialize(part.vertexCount);
        serializer.Serialize(part.indexCount);
        if (!reading || serializer.HasFailed())
            continue;
        // The part's ranges lie inside the water arrays and its indices below its vertex count.
        const int64_t firstIndex = part.startIndex;
        const int64_t firstVertex = part.baseVertex;
        // The sums are made in 64 bits: a stored start of 2147483647 plus a count of 1 would wrap
        // to a negative number in 32 bits and pass. This must also precede the loop below, which
        // indexes waterIndices by the range.
        if (firstIndex < 0 || part.indexCount < 0 || firstIndex + part.indexCount > waterIndices.GetCount() ||
            firstVertex < 0 || part.vertexCount < 0 || firstVertex + part.vertexCount > waterVertices.GetCount())
            return false;
        for (int32_t k = 0; k < part.indexCount; ++k)
        {
            // Indices count from the part's base vertex, so the limit is the part's own vertex
            // count and not the length of the whole array.
            if (waterIndices[part.startIndex + k] >= part.vertexCount)
                return false;
        }
    }
    return !serializer.HasFailed();
}

// Each line is stored as its own point count followed by its points, so the lines may differ in
// length and may be empty.
bool Terrain::SerializeRiverLines(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = riverLines.GetCount();
    if (!serializer.SerializeCount(count, StoredLineSize, sizeof(Collection::Array<Math::Vector2>)))
        return false;
    if (reading)
        riverLines.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Collection::Array<Math::Vector2>& line = riverLines[i];
        int32_t points = line.GetCount();
        if (!serializer.SerializeCount(points, StoredPointSize, sizeof(Math::Vector2)))
            return false;
        if (reading)
            line.SetCount(points);
        for (int32_t k = 0; k < points; ++k)
            line[k].Serialize(serializer);
    }
    return !serializer.HasFailed();
}

// Serves both the decal table and the road meshes; decalTable turns on the check that applies to
// decals alone. The stored size of an entry depends on the block's version.
bool Terrain::SerializeOverlays(IO::Serializer& serializer, Collection::Array<TerrainOverlay>& overlays,
                                bool decalTable)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    const int32_t version = serializer.GetVersion();
    int32_t count = overlays.GetCount();
    if (!serializer.SerializeCount(count, TerrainOverlay::GetStoredSize(version), sizeof(TerrainOverlay)))
        return false;
    if (reading)
    {
        // Clearing first makes SetCount create fresh entries, so nothing of an earlier overlay
        // remains in fields the stored version does not set.
        overlays.Clear();
        overlays.SetCount(count);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        TerrainOverlay& overlay = overlays[i];
        if (!overlay.Serialize(serializer, version))
            return false;
        // A decal in use is rebuilt over its rectangle: it must lie on the terrain.
        if (reading && decalTable && overlay.slot == i &&
            (overlay.x0 < 0 || overlay.y0 < 0 || overlay.x1 >= extent || overlay.y1 >= extent))
            return false;
    }
    return true;
}

// Keeps decals and road meshes in a block with its own version number. The terrain itself must be
// loaded before this, because decal rectangles are checked against extent: with an extent of 0 any
// decal in use would fail the load.
bool Terrain::PersistOverlays(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    IO::Serializer serializer(stream, OverlayBlockVersion);
    const bool sound = !serializer.HasFailed() && SerializeOverlays(serializer, decals, true) &&
                       SerializeOverlays(serializer, roadMeshes, false) && !serializer.HasFailed();
    // A failed load empties both tables, as the first may have been read in full before the second
    // failed. A failed save changes neither.
    if (!sound && reading)
    {
        serializer.SetFailed();
        decals.Clear();
        roadMeshes.Clear();
    }
    return sound;
}
