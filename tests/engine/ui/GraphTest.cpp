// Line graphs: the frame, grid lines and ticks, the series scaled to the plot, the mended divisions and y range,
// and the description's stored form.
#include "engine/ui/NumberFixture.h"

#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/GraphDescription.h"
#include "ui/GraphElement.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using UI::GraphElement;

namespace
{
    struct GraphLine
    {
        int32_t x1, y1, x2, y2;
        uint32_t color;
    };

    struct Graphs : NumberFixture::Files
    {
        // A graph of the description's defaults (plot 100 x 100, ticks 4) with the line sprite, laid out at
        // (10, 10)-(110, 110).
        std::unique_ptr<GraphElement> MakeGraph()
        {
            ResourceWriter::GraphFields fields;
            fields.sheet = System::Filename(NumberFixture::SheetResource);
            fields.lineName = System::String(L"line");
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.element.color = 0x80FFFFFF;
            return NumberFixture::Make<GraphElement, UI::GraphDescription>(
                fields, &ResourceWriter::WriteGraphDescriptionData, 10, 10, 300, 300);
        }

        // The bytes of these lines drawn with the line sprite.
        std::vector<uint8_t> Lines(const std::vector<GraphLine>& lines)
        {
            const UI::Sprite line = PieceSprite(L"line");
            return DrawnBytes([&](UI::SpriteContext& sprites) {
                for (const GraphLine& l : lines)
                    sprites.AddLine(line, l.x1, l.y1, l.x2, l.y2, l.color);
            });
        }

        // The frame of (10, 10)-(110, 110), then grid lines at the ys and ticks at the xs, in the colour.
        static std::vector<GraphLine> Grid(const std::vector<int32_t>& ys, const std::vector<int32_t>& xs,
                                           uint32_t color)
        {
            std::vector<GraphLine> lines = {
                {10, 10, 10, 110, color}, {10, 10, 110, 10, color}, {10, 110, 110, 110, color}, {110, 10, 110, 110, color}};
            for (int32_t y : ys)
                lines.push_back({6, y, 110, y, color});
            for (int32_t x : xs)
                lines.push_back({x, 110, x, 114, color});
            return lines;
        }
    };

    const std::vector<int32_t> GraphTwelveTicks = {10, 18, 27, 35, 43, 52, 60, 68, 77, 85, 93, 102, 110};
}

// 4 y divisions give 5 grid lines reaching 4 left of the frame, 12 x divisions 13 ticks hanging 4 below it; 6 y
// divisions 7 lines with the ticks unchanged. Divisions of 0 or less draw no grid lines or ticks.
TEST_F(Graphs, FrameGridAndTicks)
{
    std::unique_ptr<GraphElement> graph = MakeGraph();
    ASSERT_NE(nullptr, graph);
    EXPECT_EQ(100, graph->GetLayoutWidth());
    EXPECT_EQ(110, graph->GetLayoutBottom());
    const std::vector<uint8_t> drawn = Drawn(*graph, 200);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(Lines(Grid({10, 35, 60, 85, 110}, GraphTwelveTicks, 0x64FFFFFF)), drawn);

    graph->SetYDivisions(6);
    EXPECT_EQ(Lines(Grid({10, 27, 43, 60, 77, 93, 110}, GraphTwelveTicks, 0x64FFFFFF)), Drawn(*graph, 200));

    graph->SetYDivisions(0);
    graph->SetXDivisions(-1);
    graph->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ(Lines(Grid({}, {}, 0x32FFFFFF)), Drawn(*graph, 200));
}

// A series of one point draws nothing, of two one line across the plot; y range 100 on the 100-high plot draws 50
// fifty units above the bottom; the series keep their colours whatever the alpha; values above the range go above
// the frame. A y range of 0 or NaN draws no data; points for a series that does not exist are dropped.
TEST_F(Graphs, SeriesAreScaledToThePlot)
{
    std::unique_ptr<GraphElement> graph = MakeGraph();
    ASSERT_NE(nullptr, graph);
    graph->SetXDivisions(0);
    graph->SetYDivisions(0);
    graph->SetYRange(100.0f);
    graph->AddGraph(0xFF0000FF);
    graph->AddGraphPoint(0, 50);
    graph->AddGraph(0xFFFF0000);
    graph->AddGraphPoint(1, 0);
    graph->AddGraphPoint(1, 50);
    graph->AddGraph(0xFF00FF00);
    for (int32_t value : {0, 100, 150, -20, 50})
        graph->AddGraphPoint(2, value);
    graph->AddGraphPoint(3, 7);
    graph->AddGraphPoint(-1, 7);
    ASSERT_EQ(3, graph->GetGraphCount());
    EXPECT_EQ(2, graph->GetGraph(1).points.GetCount());

    std::vector<GraphLine> expected = Grid({}, {}, 0x64FFFFFF);
    expected.push_back({10, 110, 110, 60, 0xFFFF0000});
    expected.push_back({10, 110, 35, 10, 0xFF00FF00});
    expected.push_back({35, 10, 60, -40, 0xFF00FF00});
    expected.push_back({60, -40, 85, 130, 0xFF00FF00});
    expected.push_back({85, 130, 110, 60, 0xFF00FF00});
    EXPECT_EQ(Lines(expected), Drawn(*graph, 200));

    const GraphElement copy(*graph);
    EXPECT_EQ(Lines(expected), Drawn(copy, 200)) << "the copy has its own series";

    for (float range : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        graph->SetYRange(range);
        EXPECT_EQ(Lines(Grid({}, {}, 0x64FFFFFF)), Drawn(*graph, 200)) << range;
    }
    graph->RemoveGraphs();
    EXPECT_EQ(0, graph->GetGraphCount());
    EXPECT_EQ(3, copy.GetGraphCount());
}

// The stored block in its order, the graph made from it, damaged files.
TEST_F(Graphs, TheDescriptionStoresItsBlock)
{
    ResourceWriter::GraphFields fields;
    fields.plotWidth = 120;
    fields.plotHeight = 60;
    fields.tickLength = 3;
    fields.reserved = 9;
    fields.sheet = System::Filename(NumberFixture::SheetResource);
    fields.lineName = System::String(L"line");
    ASSERT_TRUE(ResourceWriter::WriteGraphDescription(CompiledFile(L"Dialog\\Graph.rsc"), fields));
    auto* description = const_cast<UI::GraphDescription*>(Load<UI::GraphDescription>(L"Dialog\\Graph.rsc"));
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    const InterfaceFixture::Bytes bytes =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteGraphDescriptionData(stream, fields); });
    EXPECT_EQ(bytes, InterfaceFixture::Saved(*description));

    std::unique_ptr<UI::Element> made(description->CreateInstance(nullptr));
    ASSERT_TRUE(made != nullptr && made->Type() == GraphElement::TypeId());
    const auto& graph = static_cast<const GraphElement&>(*made);
    EXPECT_EQ(120, graph.GetPlotWidth());
    EXPECT_EQ(60, graph.GetPlotHeight());
    EXPECT_EQ(3, graph.GetTickLength());
    EXPECT_EQ(PieceSprite(L"line"), graph.GetLineSprite());
    EXPECT_EQ(1.0f, graph.GetYRange());
    EXPECT_EQ(12, graph.GetXDivisions());
    EXPECT_EQ(4, graph.GetYDivisions());

    NumberFixture::ExpectTruncationsRefused<UI::GraphDescription>(bytes);
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::GraphDescription>(
        CompiledFile(L"Dialog\\Graph.rsc"), bytes.size(), 40, [&](UI::GraphDescription& damaged) {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            ASSERT_NE(nullptr, element);
            auto* damagedGraph = static_cast<GraphElement*>(element.get());
            damagedGraph->AddGraph(0xFFFFFFFF);
            damagedGraph->AddGraphPoint(0, 1);
            damagedGraph->AddGraphPoint(0, 2);
            element->ComputeLayout(0, 0, 40, 40);
            Drawn(*element, 255);
        });
    EXPECT_LT(loaded, 40);
}
