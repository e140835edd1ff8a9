/*
 * Turns a glyph's outline into per-pixel counts of covered samples. The contour calls flatten
 * lines and curves into straight edges gathered in one list; they draw from the pen that the call
 * before left behind, so a contour is started before anything is drawn in it. Cover then goes
 * through the box one row of samples at a time, sorts the places where edges cross that row and
 * counts the samples with a non-zero winding. It leaves the object as it is, so more contours can
 * be added afterwards.
 */
#include "data-builder/GlyphCoverage.h"

#include <algorithm>

namespace DataBuilder
{
    namespace
    {
        constexpr int64_t One = 65536;  // a pixel in 16.16 fixed point
        // Half the distance between two samples: samples lie at the centres of the cells of the grid.
        constexpr int64_t HalfStep = One / (2 * GlyphCoverage::SamplesPerSide);

        struct Crossing
        {
            int64_t x;
            int32_t winding;  // +1 where the outline goes up, -1 where it goes down

            // The winding breaks ties, so that equal crossings sort in one definite order whatever
            // order the edges came in.
            bool operator<(const Crossing& other) const
            {
                return x != other.x ? x < other.x : winding < other.winding;
            }
        };

        // The weighted sum of the points over the total weight.
        OutlinePoint Blend(const OutlinePoint* points, const int64_t* weights, int32_t count, int64_t total)
        {
            // The sums need 64 bits: a cubic's weights add up to 16 * 16 * 16 = 4096, which takes
            // a 16.16 coordinate past 32 bits.
            int64_t x = 0;
            int64_t y = 0;
            for (int32_t i = 0; i < count; ++i)
            {
                x += weights[i] * points[i].x;
                y += weights[i] * points[i].y;
            }
            return OutlinePoint{static_cast<int32_t>(x / total), static_cast<int32_t>(y / total)};
        }
    }

    void GlyphCoverage::StartContour(OutlinePoint start)
    {
        // A contour left open is closed first; otherwise its closing edge would be lost when the
        // pen moves.
        CloseContour();
        _start = _pen = start;
        _open = true;
    }

    void GlyphCoverage::LineTo(OutlinePoint end)
    {
        AddEdge(_pen, end);
        _pen = end;
    }

    void GlyphCoverage::QuadraticTo(OutlinePoint control, OutlinePoint end)
    {
        // The pen is copied here because LineTo moves it at each step of the loop.
        const OutlinePoint points[] = {_pen, control, end};
        constexpr int64_t n = CurveSegments;
        // Step 0 is the pen itself and step n is left to the last LineTo, which hits the end
        // exactly. Half way, at k = 8 of 16, the weights are 64, 128 and 64 of 256.
        for (int64_t k = 1; k < n; ++k)
        {
            const int64_t weights[] = {(n - k) * (n - k), 2 * k * (n - k), k * k};
            LineTo(Blend(points, weights, 3, n * n));
        }
        LineTo(end);
    }

    void GlyphCoverage::CubicTo(OutlinePoint control1, OutlinePoint control2, OutlinePoint end)
    {
        const OutlinePoint points[] = {_pen, control1, control2, end};
        constexpr int64_t n = CurveSegments;
        for (int64_t k = 1; k < n; ++k)
        {
            const int64_t weights[] = {(n - k) * (n - k) * (n - k), 3 * k * (n - k) * (n - k), 3 * k * k * (n - k),
                                       k * k * k};
            LineTo(Blend(points, weights, 4, n * n * n));
        }
        LineTo(end);
    }

    void GlyphCoverage::CloseContour()
    {
        if (_open)
            AddEdge(_pen, _start);
        _open = false;
    }

    void GlyphCoverage::AddEdge(OutlinePoint from, OutlinePoint to)
    {
        // Level edges cross no row of samples.
        if (from.y != to.y)
            _edges.push_back(Edge{from, to});
    }

    std::vector<uint8_t> GlyphCoverage::Cover(int32_t left, int32_t top, int32_t width, int32_t height) const
    {
        std::vector<Edge> edges = _edges;
        // This edge skips AddEdge's test and may be level. Its low and high are then equal, so the
        // range test below drops it before the division by its height.
        if (_open)
            edges.push_back(Edge{_pen, _start});
        std::vector<uint8_t> coverage(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
        std::vector<Crossing> crossings;
        for (int32_t row = 0; row < height; ++row)
        {
            for (int32_t sampleRow = 0; sampleRow < SamplesPerSide; ++sampleRow)
            {
                // With 8 samples a side HalfStep is 4096, so for top 10 the first sample row lies
                // at 655360 - 4096 = 651264 and the next one 8192 lower.
                const int64_t y = (static_cast<int64_t>(top) - row) * One - (2 * sampleRow + 1) * HalfStep;
                // Where the edges cross the row: each edge holds its lower end and not its upper one.
                crossings.clear();
                for (const Edge& edge : edges)
                {
                    const bool up = edge.to.y > edge.from.y;
                    const int64_t low = up ? edge.from.y : edge.to.y;
                    const int64_t high = up ? edge.to.y : edge.from.y;
                    if (y < low || y >= high)
                        continue;
                    const int64_t x = edge.from.x + (y - edge.from.y) * (static_cast<int64_t>(edge.to.x) - edge.from.x) /
                                                        (static_cast<int64_t>(edge.to.y) - edge.from.y);
                    crossings.push_back(Crossing{x, up ? 1 : -1});
                }
                std::sort(crossings.begin(), crossings.end());

                // Samples from left to right: the winding around a sample is that of the crossings left of it.
                size_t next = 0;
                int32_t winding = 0;
                for (int32_t column = 0; column < width; ++column)
                {
                    for (int32_t sampleColumn = 0; sampleColumn < SamplesPerSide; ++sampleColumn)
                    {
                        const int64_t x = (static_cast<int64_t>(left) + column) * One + (2 * sampleColumn + 1) * HalfStep;
                        // A crossing exactly at the sample counts as left of it. The position in
                        // the list only moves forward, as the samples go from left to right.
                        while (next < crossings.size() && crossings[next].x <= x)
                            winding += crossings[next++].winding;
                        if (winding != 0)
                            ++coverage[static_cast<size_t>(row) * width + column];
                    }
                }
            }
        }
        return coverage;
    }
}
