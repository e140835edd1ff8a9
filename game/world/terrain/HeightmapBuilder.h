#pragma once

#include "collection/Array.h"
#include "math/Vector2.h"
#include "system/Random.h"
#include "world/terrain/TerrainGenerator.h"

#include <atomic>
#include <cstdint>

// A circle of world generation: a flat area, a corridor piece, a lake or one of a lake's outline circles.
struct Circle
{
    Math::Vector2 centre;
    float radius = 0.0f;
};

// One point of a river course, with the carving parameters of its river copied into every point.
struct RiverPoint
{
    Math::Vector2 position;
    float depth = 0.0f;
    float valleyRadius = 0.0f;
    float valleySteepness = 0.0f;
    float bedRadius = 0.0f;
    float bedSteepness = 0.0f;
};

// The carving parameters of a river course.
struct RiverShape
{
    float depth;
    float valleyRadius;
    float valleySteepness;
    float bedRadius;
    float bedSteepness;
};

// Computes a new world's ground from a seed: a float height grid of (extent + 1)^2 vertices (row-major, row = b;
// vertex (a, b) at world (a - extent/2, b - extent/2)) shaped in five stages, with the river courses, lake circles
// and flat areas it laid out. Everything random comes from one generator seeded with the seed, in a fixed order of
// draws (noise seeds, main river, lakes, tributaries, keep-out circles, flat areas, group joins, erosion starts), so
// the same size entry and seed always give the same bits on every processor.
//
// Runs on the loader thread; the stage it is about to run goes to the connected stage report (see
// ConnectStageReport), which the main thread reads.
class HeightmapBuilder
{
public:
    static constexpr RiverShape MainRiverShape = {2.0f, 10.0f, 1.25f, 4.0f, 4.0f};
    static constexpr RiverShape TributaryShape = {1.5f, 8.0f, 1.25f, 1.5f, 16.0f};
    // A main river course that is never accepted leaves the world without rivers after this many attempts.
    static constexpr int32_t MainRiverAttempts = 10000;
    static constexpr int32_t TributaryAttempts = 1000;
    static constexpr int32_t NoParent = -1;
    static constexpr int32_t StageCount = 5;

    enum class StampMode
    {
        Min,  // the target takes the mask value where it is smaller
        Max,  // the target takes the mask value where it is larger
    };

    // The builder of the size entry at the index (which the caller keeps inside the generator's table).
    HeightmapBuilder(const TerrainGenerator& generator, int32_t sizeIndex, uint32_t seed);
    // A builder of a size entry of no generator (as tests and benchmarks make them).
    HeightmapBuilder(const TerrainSize& size, uint32_t seed);

    // Runs the five stages, reporting stage 1 to 5 before each.
    void Build();

    // The stages, in the order Build runs them.
    void MakeNoise();
    void MakeWaterFeatures();
    // Stage 3 is PlaceFlatAreas, then Carve (true).
    void PlaceFlatAreas();
    void Erode();
    void Finish();

    // Joins every further group of touching flat areas to group 0 by a corridor of radius-10 circles every 2 units,
    // from a random area of the group to the nearest area of group 0 (PlaceFlatAreas ends with it).
    void JoinFlatGroups();
    // Stage 3's carving of the valleys, beds, lakes and flat areas into the heights.
    void Carve(bool flatten);
    // Erosion by one drop starting at vertex (x, y), 0 < x, y < extent; the number of neighbour scans it made.
    int32_t RunDrop(int32_t x, int32_t y);
    // One smoothing pass over the whole grid.
    void Smooth();

    // The colour map of the finished heights: extent x extent texels (row = y; texel (x, y) describes vertex (x, y)),
    // channel 0 (bits 0-7) ground variation from noise, full underwater and rising on high ground, channel 1
    // (bits 8-15) steepness, rising on high ground too, channel 2 (bits 16-23) the shade of the surrounding ground
    // (255 on open flat ground), the top byte 0. Draws the two noise seeds from the generator, so it runs once, after
    // the stages.
    Collection::Array<uint32_t> BuildColorMap();
    // Channel 0 of a texel at the height whose noise sample is the value; channel 1 of a texel at the height whose
    // normal has the z component.
    static uint32_t VariationChannel(float height, float noise);
    static uint32_t SteepnessChannel(float height, float normalZ);

    // The radial mask primitive: over the square where the logistic of base k around the circle is below 0.99,
    // the target (a grid of (extent + 1)^2 values) takes the amplitude-scaled mask value when it is smaller (Min) or
    // larger (Max).
    void Stamp(const Math::Vector2& centre, float radius, float steepness, float amplitude, StampMode mode,
               Collection::Array<float>& target) const;
    // How far Stamp reaches from the centre vertex: the first n >= 1 where the logistic reaches 0.99.
    static int32_t StampReach(float radius, float steepness);
    // 1 / (1 + base^-(distance - radius)): near 0 inside the radius, 0.5 on it, near 1 outside.
    static float Logistic(float base, float distance, float radius);
    // The unit vector of (x, y); a zero vector stays zero.
    static Math::Vector2 Normalized(float x, float y);

    // Builds one course of pointCount points over a terrain square of the length and appends it to the rivers when
    // it neither folds back on itself nor crosses itself or an earlier river. A main river (parent NoParent) runs
    // from the bottom edge through the middle to the top, right or left edge; a tributary from a point of the
    // parent's middle half to a random edge point.
    bool MakeRiver(int32_t pointCount, float length, const RiverShape& shape, int32_t parent);
    // Recursive midpoint displacement of the course between points i0 and i1 inside [-bound, bound]^2.
    void Displace(Collection::Array<RiverPoint>& course, int32_t i0, int32_t i1, float bound, float amplitude);
    // True when some point's nearest other point (the lowest index of the smallest squared distance below 10^6) is
    // not one of its neighbours. A grid of cells names the points near enough to decide, so a course of n points
    // costs about n comparisons of points rather than n^2.
    static bool Folds(const Collection::Array<RiverPoint>& course);
    // True when a segment of the course crosses a segment of itself (other than its neighbours) or of any river.
    // Only segments that come near each other or run nearly parallel can cross as SegmentsCross computes it; a grid
    // of cells and a table of directions name those, so the cost grows with the segments rather than their pairs.
    bool Crosses(const Collection::Array<RiverPoint>& course) const;
    // Strict crossing of segments p0-p1 and q0-q1: touching at an end point and parallel segments do not cross.
    static bool SegmentsCross(const Math::Vector2& p0, const Math::Vector2& p1, const Math::Vector2& q0,
                              const Math::Vector2& q1);

    int32_t GetExtent() const { return extent; }
    const TerrainSize& GetSize() const { return size; }
    const TerrainGenerator* GetGenerator() const { return generator; }
    Collection::Array<float>& GetHeights() { return heights; }
    float& Height(int32_t a, int32_t b) { return heights[b * (extent + 1) + a]; }
    Collection::Array<Collection::Array<RiverPoint>>& GetRivers() { return rivers; }
    Collection::Array<Circle>& GetFlats() { return flats; }
    Collection::Array<Circle>& GetLakeBlobs() { return lakeBlobs; }
    Collection::Array<Circle>& GetLakes() { return lakes; }
    System::Random& GetRandom() { return random; }

    // Flat areas i and j touch when their distance x 1.2 is below the sum of their radii; the groups of touching
    // areas, by label order, each listing its areas in index order (group 0 holds area 0).
    static Collection::Array<Collection::Array<int32_t>> GroupFlatAreas(const Collection::Array<Circle>& areas);

    // Where Build reports the stage it is about to run: the game loop's generation stage, which the loading screen
    // reads on the main thread. Null (as while no game runs, in the data builder or the menu scene) writes nothing.
    static void ConnectStageReport(std::atomic<int32_t>* stage);

private:
    // The lists the fold and crossing tests build for a course, kept from one course attempt to the next.
    struct CourseIndex
    {
        Collection::Array<int32_t> cellStarts;
        Collection::Array<int32_t> cellItems;
        Collection::Array<int32_t> binStarts;
        Collection::Array<int32_t> binItems;
        Collection::Array<int32_t> bins;
        Collection::Array<int32_t> seen;
    };

    static bool Folds(const Collection::Array<RiverPoint>& course, CourseIndex& index);
    bool Crosses(const Collection::Array<RiverPoint>& course, CourseIndex& index) const;
    // A square grid of (extent + 1)^2 values, all the value.
    Collection::Array<float> MakeGrid(float value) const;
    // The river and lake-blob stamps into the valley mask (Min) and the depth mask (Max).
    void StampWater(Collection::Array<float>& valleys, Collection::Array<float>& depths) const;
    // A circle drawn inside the map from a radius range: radius, then the centre's y and x factors.
    Circle DrawMapCircle(int32_t radiusMin, int32_t radiusMax);
    void ReportStage(int32_t stage) const;

    int32_t extent;
    Collection::Array<float> heights;
    Collection::Array<Collection::Array<RiverPoint>> rivers;
    Collection::Array<Circle> flats;
    Collection::Array<Circle> lakeBlobs;
    Collection::Array<Circle> lakes;
    System::Random random;
    const TerrainGenerator* generator;  // null for a builder of a bare size entry
    TerrainSize size;
    Collection::Array<RiverPoint> draft;  // MakeRiver's course under test
    CourseIndex courseIndex;
};
