/*
 * Measures, places and draws a chart of integer series. The plot size feeds the layout and Draw
 * reads the rectangle that comes out of it, so layout has to run before drawing. Series are kept
 * as raw values and scaled at each draw, so adding points or changing the y range marks nothing
 * for a new layout.
 */
#include "ui/GraphElement.h"

#include "ui/GraphDescription.h"
#include "ui/SpriteContext.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(GraphElement, Element);

    namespace
    {
        constexpr int32_t GraphInitialXDivisions = 12;
        constexpr int32_t GraphInitialYDivisions = 4;

        // Heights of points past this are drawn at it, so that no conversion or subtraction overflows.
        constexpr float GraphHeightLimit = 1073741824.0f;  // 2^30

        // Rounds half up: trunc(v + 0.5).
        int32_t GraphRound(float value) { return static_cast<int32_t>(value + 0.5f); }

        // A point's height above the bottom in units, truncated toward zero.
        int32_t GraphPointHeight(int32_t point, float scale)
        {
            const float height = static_cast<float>(point) * scale;
            // NaN is the one value unequal to itself. It would fail both limit tests below and
            // reach the integer cast, which is undefined for it.
            if (height != height)
                return 0;  // 0 times an infinite scale
            if (height >= GraphHeightLimit)
                return static_cast<int32_t>(GraphHeightLimit);
            if (height <= -GraphHeightLimit)
                return -static_cast<int32_t>(GraphHeightLimit);
            return static_cast<int32_t>(height);
        }
    }

    GraphElement::GraphElement()
        : _plotWidth(GraphDescription::DefaultPlotSize), _plotHeight(GraphDescription::DefaultPlotSize),
          _tickLength(GraphDescription::DefaultTickLength), _yRange(1.0f), _xDivisions(GraphInitialXDivisions),
          _yDivisions(GraphInitialYDivisions)
    {
    }

    GraphElement::~GraphElement() {}

    void GraphElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        _layoutWidth = _plotWidth;
        _layoutHeight = _plotHeight;
        // Cleared last, so further calls return at once until something marks the size as needed
        // again.
        _flags &= ~FlagNeedsSize;
    }

    void GraphElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
    }

    void GraphElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        const int32_t l = _layoutLeft, t = _layoutTop, r = _layoutRight, b = _layoutBottom;
        context.AddLine(_lineSprite, l, t, l, b, color);
        context.AddLine(_lineSprite, l, t, r, t, color);
        context.AddLine(_lineSprite, l, b, r, b, color);
        context.AddLine(_lineSprite, r, t, r, b, color);

        if (_yDivisions > 0)
        {
            // From 10 to 110 with 4 divisions the step is 25 and the lines fall at 10, 35, 60, 85
            // and 110, the first and last on the frame. The running y stays a float and is rounded
            // only for drawing, so rounding errors do not add up: a height of 10 gives 0, 3, 5, 8,
            // 10.
            const float step = static_cast<float>(b - t) / static_cast<float>(_yDivisions);
            float y = static_cast<float>(t);
            for (int32_t i = 0; i <= _yDivisions; ++i, y += step)
                context.AddLine(_lineSprite, l - _tickLength, GraphRound(y), r, GraphRound(y), color);
        }
        if (_xDivisions > 0)
        {
            // The same stepping across the width: 100 in 12 divisions puts the first ticks 0, 8,
            // 17 and 25 from the left.
            const float step = static_cast<float>(r - l) / static_cast<float>(_xDivisions);
            float x = static_cast<float>(l);
            for (int32_t i = 0; i <= _xDivisions; ++i, x += step)
                context.AddLine(_lineSprite, GraphRound(x), b, GraphRound(x), b + _tickLength, color);
        }

        // Written as a negated test so that a NaN range stops here too, along with 0 and negative
        // ranges; the division below needs a positive one.
        if (!(_yRange > 0.0f))
            return;
        // Units per point value. A y range of 4 on a plot 100 high gives 25, so a point of 3 is
        // drawn 75 above the bottom.
        const float scale = (1.0f / _yRange) * static_cast<float>(_plotHeight);
        for (int32_t g = 0; g < _graphs.GetCount(); ++g)
        {
            const Graph& graph = _graphs[g];
            const int32_t count = graph.points.GetCount();
            // One point makes no segment, and its spacing would be a division by zero.
            if (count < 2)
                continue;
            // Five points on a width of 100 lie 25 apart, which puts the last one on the plot's
            // right edge.
            const float dx = static_cast<float>(_plotWidth) / static_cast<float>(count - 1);
            float x = static_cast<float>(l);
            for (int32_t j = 0; j + 1 < count; ++j, x += dx)
            {
                // Screen y grows downward, so heights are subtracted from the bottom. Negative
                // points land below the frame's bottom line and points over the y range above the
                // plot; neither is clipped here.
                const int32_t y1 = b - GraphPointHeight(graph.points[j], scale);
                const int32_t y2 = b - GraphPointHeight(graph.points[j + 1], scale);
                // The end x of one segment is the start x of the next, so the line has no gaps.
                // These are truncated where the ticks are rounded: 16.67 gives 16 here and 17 for
                // a tick.
                context.AddLine(_lineSprite, static_cast<int32_t>(x), y1, static_cast<int32_t>(x + dx), y2,
                                graph.color);
            }
        }
    }

    // The y range and the divisions stay as set; series indices handed out before no longer apply.
    void GraphElement::RemoveGraphs() { _graphs.Clear(); }

    void GraphElement::AddGraph(uint32_t color)
    {
        Graph graph;
        graph.color = color;
        _graphs.Add(graph);
    }

    void GraphElement::AddGraphPoint(int32_t graph, int32_t value)
    {
        if (graph < 0 || graph >= _graphs.GetCount())
            return;
        _graphs[graph].points.Add(value);
    }
}
