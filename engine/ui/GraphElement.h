#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class GraphDescription;

    // Line graphs of whole-number series in a frame with horizontal grid lines and ticks along the bottom, every
    // line drawn with one line sprite. The frame and grid follow the rectangle laid out; the data spans the plot
    // width from the left edge and the plot height up from the bottom, the top of the plot standing for the y
    // range. Each series is drawn in its own colour, unchanged by the alpha or dimming.
    //
    // The game rebuilds a graph with RemoveGraphs, then AddGraph and the series' points in order.
    class QUENDLE_API GraphElement : public Element
    {
        REFLECTED_TYPE(GraphElement);

    public:
        // One series: its colour (0xAARRGGBB) and its points in order.
        struct Graph
        {
            uint32_t color = 0;
            Collection::Array<int32_t> points;
        };

        // Plot 100 x 100, ticks 4 long, no line sprite, y range 1, 12 x divisions, 4 y divisions, no series.
        GraphElement();
        GraphElement(const GraphElement& source) = default;
        GraphElement& operator=(const GraphElement& source) = default;
        ~GraphElement() override;

        // The plot size; only while needs-size is set.
        void ComputeSize() override;
        // The border over the rectangle; the element measured and placed in it by its alignment.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border; the frame, the y divisions + 1 grid lines reaching the tick length left of the frame and the
        // x divisions + 1 ticks hanging below it, in the element's colour with the alpha (halved when dimmed);
        // then each series of two points or more. Grid lines and ticks need divisions above 0, the data a y range
        // above 0.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // Removes every series.
        void RemoveGraphs();
        // Appends a series of that colour without points; its index is the previous series count.
        void AddGraph(uint32_t color);
        // Appends a point to a series; nothing for an index that names no series.
        void AddGraphPoint(int32_t graph, int32_t value);
        void SetYRange(float range) { _yRange = range; }
        void SetXDivisions(int32_t divisions) { _xDivisions = divisions; }
        void SetYDivisions(int32_t divisions) { _yDivisions = divisions; }

        int32_t GetGraphCount() const { return _graphs.GetCount(); }
        const Graph& GetGraph(int32_t index) const { return _graphs[index]; }
        float GetYRange() const { return _yRange; }
        int32_t GetXDivisions() const { return _xDivisions; }
        int32_t GetYDivisions() const { return _yDivisions; }
        int32_t GetPlotWidth() const { return _plotWidth; }
        int32_t GetPlotHeight() const { return _plotHeight; }
        int32_t GetTickLength() const { return _tickLength; }
        Sprite GetLineSprite() const { return _lineSprite; }

    private:
        friend class GraphDescription;

        int32_t _plotWidth;
        int32_t _plotHeight;
        int32_t _tickLength;
        Sprite _lineSprite;
        float _yRange;
        int32_t _xDivisions;
        int32_t _yDivisions;
        Collection::Array<Graph> _graphs;
    };
}
