#pragma once

#include "collection/Array.h"
#include "math/Vector2.h"
#include "world/terrain/HeightmapBuilder.h"
#include "world/terrain/TerrainVertex.h"

#include <cstdint>

class Terrain;

// The water surface of one river course: a strip of half width w (the first point's bed radius + 2) along the
// course, four columns across, with texture coordinates u across (0 to 1) and v along (from -16, one per 32 units).
//
// The strip follows the banks: points at w on either side of the centreline (the course shifted by (+0.5, -0.5)),
// along each segment and around the outer side of each bend, kept only where they lie at least w from the whole
// centreline (so the inner side of a sharp bend loses the points that cut into it). Cross-sections are taken where the
// line between the banks' nearest points is square to the flow and a bank has advanced by at least 2 units; between
// two cross-sections each bank is resampled about once per unit. Segments and bank points are found through tables of
// the 4-unit cells over the river's bounds, so a river costs about linear time in its length.
//
// Stored water coordinates are 16 bits: should the v values leave their range (v x 1024 beyond -32768..32767), they
// are shifted down by a whole number (v repeats, so the look stays), and when even the span does not fit the surface
// ends at the last cross-section that does.
class RiverSurface
{
public:
    static constexpr float GridCellSize = 4.0f;
    // w = the first point's bed radius + this.
    static constexpr float BankMargin = 2.0f;
    // Along a segment, bank points are made this many per unit of length.
    static constexpr float BankPointsPerUnit = 4.0f;
    // A bend of 90 degrees gets this many points on its outer side.
    static constexpr float BendPointsPerRightAngle = 20.0f;
    // Clearance looks at segments within this share of w; the nearest bank point within twice w.
    static constexpr float ClearanceReach = 1.1f;
    static constexpr float BankSearchReach = 2.0f;
    // A bank point passes clearance unless it lies nearer than w by more than this share of w (a point made at w is
    // never dropped for rounding).
    static constexpr float ClearanceTolerance = 1e-4f;
    // The bank-to-bank line is square to the flow when |cos| of their angle is below this.
    static constexpr float SquareToFlow = 0.02f;
    // A cross-section needs a bank to have advanced by at least this, and both by this share of a row at least.
    static constexpr float SectionAdvance = 2.0f;
    static constexpr float SectionMinimumStep = 0.001f;
    static constexpr float FirstV = -16.0f;
    // v rises by 1 per this many units along the river.
    static constexpr float UnitsPerV = 32.0f;
    static constexpr int32_t Columns = 4;
    // Two triangles per grid cell.
    static constexpr int32_t CellIndexCount = 6;
    // Indices are 16 bits: a surface that would take more vertices than this keeps none, and no indices.
    static constexpr int32_t MaxVertices = 65535;
    // Stored texture coordinates are v x this, in 16 bits.
    static constexpr float TextureScale = 1024.0f;

    enum class Side
    {
        Minus,  // centre - perpendicular x w
        Plus,   // centre + perpendicular x w
    };

    // How the clearance test finds the segments near a point: through the grid, or by checking every segment (the
    // benchmark's reference).
    enum class ClearanceSearch
    {
        Grid,
        EverySegment,
    };

    // A point kept as two floats (half the room of a vector: the course, banks, rows and segment boxes of a long river
    // are among its largest arrays); it converts to and from a vector with the same x and y.
    struct Point
    {
        float x;
        float y;

        Point() = default;
        Point(const Math::Vector2& vector) : x(vector.AsFloat2()[0]), y(vector.AsFloat2()[1]) {}
        // One 8-byte load: lanes x, y, 0, 0, as Math::Vector2(x, y) makes them.
        operator Math::Vector2() const
        {
            return Math::Vector2(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(this))));
        }
    };

    // One segment of the shifted centreline, kept as plain floats (a third of the room of vectors).
    struct Segment
    {
        Point start;
        Point end;
        Point direction;  // unit, zero for a segment of no length
        float length = 0.0f;

        // The direction turned +90 degrees.
        Math::Vector2 Perpendicular() const { return Math::Vector2(-direction.y, direction.x); }
    };

    // A vertex of the surface: position in world units (terrain-centred) and texture coordinate (u, v), kept as plain
    // floats (half the room of two vectors: a long river's vertices are its largest array).
    struct Vertex
    {
        float x;
        float y;
        float u;
        float v;

        // Vertices with equal positions and texture coordinates are shared (0 and -0 alike).
        bool operator==(const Vertex& other) const;
    };

    RiverSurface(const Collection::Array<RiverPoint>& course, ClearanceSearch search = ClearanceSearch::Grid);
    RiverSurface(const RiverSurface& other) = default;
    RiverSurface& operator=(const RiverSurface& other) = default;
    // Returns the blocks in the order they were taken, so that the heap's top falls once, with the last of them
    // (every fall of the top hands pages back to the system).
    ~RiverSurface();

    // Every step in order: centreline, banks, cross-sections, the fit of v to 16 bits, the surface grid.
    void Build();

    void MakeCentreline();
    void MakeBanks();
    void MakeCrossSections();
    void FitTextureRange();
    void MakeGrid();

    // True when the point lies at least w from every centreline segment (start, end and the part between).
    bool Clears(const Math::Vector2& point) const;
    // The index of the bank point nearest to the point among the grid cells within 2w of it; -1 when there is none.
    // A hint (a bank point's index, or -1) only speeds the search: when it lies among those cells, the search keeps
    // to the cells within its distance, where every point at least as near lies.
    int32_t FindNearestBankPoint(Side side, const Math::Vector2& point, int32_t hint = -1) const;

    float GetHalfWidth() const { return halfWidth; }
    const Collection::Array<Segment>& GetSegments() const { return segments; }
    const Collection::Array<Point>& GetBank(Side side) const { return banks[Index(side)]; }
    // The resampled rows of every cross-section, one point and one v per row on each side.
    const Collection::Array<Point>& GetRows(Side side) const { return rows[Index(side)]; }
    const Collection::Array<float>& GetRowV(Side side) const { return rowV[Index(side)]; }
    // The number of rows after each cross-section.
    const Collection::Array<int32_t>& GetSectionEnds() const { return sectionEnds; }
    const Collection::Array<Vertex>& GetVertices() const { return vertices; }
    // Triangles A, C, B and A, D, C of each cell, into GetVertices.
    const Collection::Array<uint16_t>& GetIndices() const { return indices; }

private:
    // The cells of a grid over the plane that items cover, cell (x, y) holding the coordinates x x 4 up to (x + 1) x 4
    // (truncated toward zero, so cell 0 is twice as wide). Each row of cells spans only from the lowest to the highest
    // cell its items cover, so a winding river's table stays about as small as its path. Each cell's items are one run
    // of indices, cells row by row, and within a cell the items by decreasing index.
    class CellTable
    {
    public:
        static int32_t CellOf(float coordinate);

        // Files item i under every cell of the box from low[i] to high[i].
        template <typename Corner>
        void Build(const Collection::Array<Corner>& low, const Collection::Array<Corner>& high);
        // Calls visit(entry, x, y) for the entries of every cell (x, y) within the box from low to high, rows by
        // increasing y, cells by increasing x, within a cell by decreasing item index; an item covering several of
        // the cells comes once per cell. Stops when visit returns false; false then.
        template <typename Visitor>
        bool Visit(float lowX, float lowY, float highX, float highY, const Visitor& visit) const;
        // The same for the cells from (firstX, firstY) to (lastX, lastY).
        template <typename Visitor>
        bool VisitCells(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY, const Visitor& visit) const;
        // The entries, cell after cell, and the item of each.
        int32_t GetEntryCount() const { return entries.GetCount(); }
        int32_t GetItem(int32_t entry) const { return entries[entry]; }
        // Returns the table's blocks in the order Build takes them.
        void Clear();

    private:
        int32_t lowestY = 0;
        Collection::Array<int32_t> rowFirstX;   // the lowest cell of each row, from lowestY up
        Collection::Array<int32_t> rowSlots;    // the first slot of each row, and the slot count at the end
        Collection::Array<int32_t> starts;      // each slot's first entry, and the entry count at the end
        Collection::Array<int32_t> entries;     // item indices, slot after slot
    };

    // A segment's entry in a cell: its box and lowest cell kept with it, so that a query reads one record per entry.
    struct SegmentEntry
    {
        float lowX;
        float lowY;
        float highX;
        float highY;
        int32_t firstX;
        int32_t firstY;
        int32_t segment;
    };

    // The segments of the cells around the last clearance query on one bank that had to walk the cells, each segment
    // once: the cells the query reached and NearSlack more on every side, so that the next bank points, which mostly
    // reach cells within those, test the list without walking the cells again. Their boxes are kept in groups of
    // four (the lows x, the lows y, the highs x and the highs y of each group in turn; boxes far beyond any reach
    // fill the last group), so that one query tests four boxes at a time.
    struct NearSegments
    {
        static constexpr int32_t GroupSize = 4;
        // Low x, low y, high x, high y.
        static constexpr int32_t BoxFloats = 4;
        static constexpr int32_t FloatsPerGroup = BoxFloats * GroupSize;

        int32_t firstX = 0;
        int32_t firstY = 0;
        int32_t lastX = -1;
        int32_t lastY = -1;
        bool known = false;
        Collection::Array<float> boxes;
        Collection::Array<int32_t> segments;
        // The segment that failed the last point that failed, -1 when none has: the points that fail come in runs
        // (the inner side of a bend), mostly failed by the same segment, which is then tested first.
        int32_t lastFailed = -1;

        void Add(const SegmentEntry& entry);
    };
    static constexpr int32_t NearSlack = 1;

    static int32_t Index(Side side) { return side == Side::Minus ? 0 : 1; }
    // Clears, through the segments of the cells the point reaches, kept in near for the next points.
    bool ClearsNear(const Math::Vector2& point, NearSegments& near) const;
    void AddBankPoint(Side side, const Math::Vector2& point, NearSegments& near);
    bool ClearsSegment(const Segment& segment, const Math::Vector2& point) const;
    // The points at rising arc lengths along a bank polyline from index first to last, each search going on from
    // the piece where the last one ended (the arc lengths and the pieces summed so far are those of a walk from the
    // first point).
    class BankWalk
    {
    public:
        BankWalk(const Collection::Array<Point>& bank, int32_t first, int32_t last)
            : bank(bank), piece(first), last(last)
        {
        }
        // The point at the arc length, which is no smaller than the last one asked for.
        Math::Vector2 PointAt(float arcLength);

    private:
        const Collection::Array<Point>& bank;
        int32_t piece;
        int32_t last;
        float walked = 0.0f;
    };
    static float PolylineLength(const Collection::Array<Point>& bank, int32_t first, int32_t last);

    Collection::Array<Point> course;  // the course's positions: nothing else of its points is read after w
    ClearanceSearch search;
    float halfWidth;
    Collection::Array<Segment> segments;
    // The segments by cell, for the clearance tests of the banks: returned once the banks are made (Clears then
    // checks every segment), so that the blocks taken after them can reuse their room.
    bool segmentGrid = false;
    CellTable segmentCells;
    Collection::Array<SegmentEntry> segmentEntries;  // one per entry of segmentCells
    Collection::Array<Point> banks[2];
    CellTable bankCells[2];
    Collection::Array<Point> rows[2];
    Collection::Array<float> rowV[2];
    Collection::Array<int32_t> sectionEnds;
    Collection::Array<Vertex> vertices;
    Collection::Array<uint16_t> indices;
};

// The water surfaces of a generated world, as the terrain keeps them: one vertex array and one index array holding a
// part per river (in river order) and then a part per lake (in lake order), each part's indices local to it.
//
// Water vertices hold positions x 48, a height value constant per part (-192 - i for river i, k - 191 for lake k),
// alpha 0, and: rivers, texture coordinates x 1024 and normal bytes (127, 127, 255); lakes, u, v equal to x, y and
// the edge alpha (1 at three-dimensional distance R from the lake's centre, 0 from R + 2) x 255 in the third normal
// byte. A lake covers the cells of its square (radius + 2) that have a corner at or below the water line -0.75 and a
// corner with alpha above 0; its vertices are shared by their whole 16 bytes and every cell is split from corner 0 to
// corner 2. A part of more than 65,535 vertices (beyond 16-bit local indices) is left empty.
class WaterSurfaces
{
public:
    static constexpr float PositionScale = 48.0f;
    static constexpr float WaterLine = -0.75f;
    static constexpr float LakeFade = 2.0f;
    static constexpr int32_t RiverHeightBase = -192;
    static constexpr int32_t LakeHeightBase = -191;
    static constexpr int32_t MaxPartVertices = 65535;
    static constexpr uint8_t FlatNormal = 127;
    static constexpr uint8_t RiverNormalZ = 255;

    // Appends the surfaces of every river and then of every lake, the lakes over the terrain's stored heights.
    void Build(const Collection::Array<Collection::Array<RiverPoint>>& rivers, const Collection::Array<Circle>& lakes,
               const Terrain& terrain);
    // Appends river i's surface as its part.
    void AddRiver(int32_t river, const RiverSurface& surface);
    // Appends lake k's surface as its part.
    void AddLake(int32_t lake, const Circle& circle, const Terrain& terrain);

    Collection::Array<TerrainVertex> vertices;
    Collection::Array<uint16_t> indices;
    Collection::Array<WaterPart> riverParts;
    Collection::Array<WaterPart> lakeParts;
};
