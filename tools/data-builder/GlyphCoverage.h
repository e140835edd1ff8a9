#pragma once

// The grey coverage of a glyph's outline, worked out with integer arithmetic alone: the same outline gives the same
// pixels in every build of the data builder (GDI's own grey bitmaps differ between Wine's 32- and 64-bit builds).

#include <cstdint>
#include <vector>

namespace DataBuilder
{
    // A point of an outline in 16.16 fixed-point pixels: x to the right of the glyph's origin, y up from the
    // baseline.
    struct OutlinePoint
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    class GlyphCoverage
    {
    public:
        // Each pixel is sampled on a grid of this many by this many points.
        static constexpr int32_t SamplesPerSide = 8;
        // The coverage of a pixel whose samples all lie inside the outline.
        static constexpr int32_t Full = SamplesPerSide * SamplesPerSide;
        // Each curve becomes this many straight segments.
        static constexpr int32_t CurveSegments = 16;

        // Contours: each starts at a point, runs through lines and curves and closes back to its start.
        void StartContour(OutlinePoint start);
        void LineTo(OutlinePoint end);
        void QuadraticTo(OutlinePoint control, OutlinePoint end);
        void CubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint end);
        bool IsEmpty() const { return _edges.empty() && !_open; }

        // The coverage, 0 to Full, of the pixels of a box width x height pixels whose top-left corner lies at
        // (left, top) pixels from the origin (y up), row by row from the top. A sample is inside where the contours
        // wind around it a non-zero number of times.
        std::vector<uint8_t> Cover(int32_t left, int32_t top, int32_t width, int32_t height) const;

    private:
        struct Edge
        {
            OutlinePoint from;
            OutlinePoint to;
        };

        void CloseContour();
        void AddEdge(OutlinePoint from, OutlinePoint to);

        std::vector<Edge> _edges;
        OutlinePoint _start;
        OutlinePoint _pen;
        bool _open = false;
    };
}
