// Scroll bars: measuring and placing, the bar's rectangle as drawn, paging and dragging through update states, and
// the description's stored form.
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/ScrollDescription.h"
#include "ui/ScrollElement.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ScrollBox = SpriteFixture::Box;
using UI::ScrollElement;

namespace
{
    constexpr float ScrollPieceUvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    // The pieces of "Sheets\Scroll.rsc" in piece order with their sizes: a track 12 wide of ends 4 high, a bar
    // 10 wide whose pieces add up to 8, hover pieces of ends 5 high.
    const wchar_t* const ScrollPieceNames[ScrollElement::PieceCount] = {
        L"trackStart", L"trackMiddle", L"trackEnd", L"barStart", L"barMiddle", L"barEnd",
        L"hoverStart", L"hoverMiddle", L"hoverEnd"};
    const int32_t ScrollPieceSizes[ScrollElement::PieceCount][2] = {{12, 4}, {12, 2}, {12, 4}, {10, 3}, {10, 2},
                                                                    {10, 3}, {10, 5}, {10, 2}, {10, 5}};

    struct ScrollBars : SpriteFixture::SpriteFiles
    {
        const UI::SpriteSheet* pieces = nullptr;

        void SetUp() override
        {
            SpriteFixture::SpriteFiles::SetUp();
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\A.mi");
            for (int32_t k = 0; k < ScrollElement::PieceCount; ++k)
                sheet.sprites.Add(
                    Record(ScrollPieceNames[k], ScrollPieceSizes[k][0], ScrollPieceSizes[k][1], ScrollPieceUvs));
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\Scroll.rsc"), sheet));
            pieces = Load<UI::SpriteSheet>(L"Sheets\\Scroll.rsc");
            ASSERT_NE(nullptr, pieces);
        }

        // A bar on the fixture's pieces, end inset 1, placed top-left in the rectangle.
        void Dress(ScrollElement& bar, bool vertical = true)
        {
            for (int32_t k = 0; k < ScrollElement::PieceCount; ++k)
                bar.SetSprite(k, UI::Sprite(pieces, System::String(ScrollPieceNames[k])));
            bar.SetVertical(vertical);
            bar.SetEndInset(1);
            bar.SetAlignment(UI::ElementDescription::AlignTopLeft);
        }

        // The boxes of the one batch a draw makes: the three track pieces, then the bar's.
        std::vector<ScrollBox> Drawn(const UI::Element& element, unsigned char alpha = 255)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
            EXPECT_EQ(1, DrawCount());
            return DrawCount() > 0 ? SpriteFixture::BoxesOf(DrawAt(0)) : std::vector<ScrollBox>();
        }

        // The colour of the quad at that index of the one batch.
        uint32_t DrawnColorAt(size_t quad)
        {
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
            return quad * 6 < vertices.size() ? vertices[quad * 6].color : 0;
        }
    };

    // The bar's three boxes of a drawn vertical bar 12 wide.
    std::vector<ScrollBox> ScrollBarBoxes(float top, float bottom, float endHeight = 3)
    {
        return {{0, top, 12, top + endHeight}, {0, top + endHeight, 12, bottom - endHeight}, {0, bottom - endHeight, 12, bottom}};
    }
}

// Measured from the track pieces, stretched along its axis; the bar's place from the value, its length from the
// display percent, at least its pieces' length, filling the inset track when there is nothing to scroll.
TEST_F(ScrollBars, TheBarShowsTheVisibleFractionAtTheValue)
{
    ScrollElement bar;
    Dress(bar);
    bar.ComputeSize();
    EXPECT_EQ(12, bar.GetLayoutWidth());
    EXPECT_EQ(10, bar.GetLayoutHeight());
    bar.ComputeLayout(0, 0, 100, 200);
    EXPECT_EQ(0, bar.GetLayoutLeft());
    EXPECT_EQ(12, bar.GetLayoutRight());
    EXPECT_EQ(200, bar.GetLayoutBottom()) << "a vertical bar fills the height granted";

    const struct
    {
        const char* what;
        float percent, maximum, value;
        float top, bottom;  // of the bar
    } cases[] = {
        // The inset track runs from 1 to 199: 198 long.
        {"a quarter visible, half way", 0.25f, 300.0f, 150.0f, 75, 124},
        {"shorter than its pieces: 8 long over 190", 0.01f, 300.0f, 300.0f, 191, 199},
        {"at the start", 0.25f, 300.0f, 0.0f, 1, 50},
        {"nothing to scroll, all visible", 1.0f, 0.0f, 40.0f, 1, 199},
        {"nothing to scroll, half visible: at the start", 0.5f, 0.0f, 40.0f, 1, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar.SetDisplayPercent(c.percent);
        bar.SetMaxValue(c.maximum);
        bar.SetCurrentValue(c.value);
        std::vector<ScrollBox> expected = {{0, 0, 12, 4}, {0, 4, 12, 196}, {0, 196, 12, 200}};
        for (const ScrollBox& box : ScrollBarBoxes(c.top, c.bottom))
            expected.push_back(box);
        EXPECT_EQ(expected, Drawn(bar));
    }

    // Horizontal: the track's widths by its start's height, filling the width granted.
    ScrollElement across;
    Dress(across, false);
    across.SetDisplayPercent(0.5f);
    across.SetMaxValue(10.0f);
    across.SetCurrentValue(10.0f);
    across.ComputeLayout(0, 0, 100, 50);
    EXPECT_EQ(36, across.GetLayoutWidth());
    EXPECT_EQ(4, across.GetLayoutHeight());
    const std::vector<ScrollBox> expected = {{0, 0, 12, 4},  {12, 0, 88, 4}, {88, 0, 100, 4},
                                             {50, 0, 60, 4}, {60, 0, 89, 4}, {89, 0, 99, 4}};
    EXPECT_EQ(expected, Drawn(across));
}

// The track in the element's colour, the bar in the bar colour; dimmed halves the alpha once for each. The hover
// pieces show while the pointer is over a bar with something to scroll.
TEST_F(ScrollBars, ColoursDimmingAndHoverPieces)
{
    ScrollElement bar;
    Dress(bar);
    bar.SetColor(0x80FFFFFF);
    bar.SetBarColor(0xFFFF0000);
    bar.SetDisplayPercent(0.25f);
    bar.SetMaxValue(300.0f);
    bar.ComputeLayout(0, 0, 100, 200);
    Drawn(bar, 200);
    EXPECT_EQ(0x64FFFFFFu, DrawnColorAt(0));
    EXPECT_EQ(0xC7FF0000u, DrawnColorAt(3));
    bar.SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    Drawn(bar, 200);
    EXPECT_EQ(0x32FFFFFFu, DrawnColorAt(0)) << "half";
    EXPECT_EQ(0x31FF0000u, DrawnColorAt(3)) << "a quarter";
    bar.SetFlagsOnOff(0, UI::Element::FlagDimmed);

    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 100));
    std::vector<ScrollBox> drawn = Drawn(bar);
    ASSERT_EQ(6u, drawn.size());
    EXPECT_EQ((ScrollBox{0, 1, 12, 6}), drawn[3]) << "the hover start piece";

    bar.SetMaxValue(0.0f);
    bar.SetDisplayPercent(1.0f);
    drawn = Drawn(bar);
    ASSERT_EQ(6u, drawn.size());
    EXPECT_EQ((ScrollBox{0, 1, 12, 4}), drawn[3]) << "nothing to scroll: the normal pieces";
}

// A press on the track pages by maximum / (1 / percent - 1) towards the press; a press on the bar drags it until
// the left button comes up, the pointer's travel over the track's free length scaled to the maximum; outside the
// drag zone the value shows where the drag began. The value stays within [0, maximum]; disabling changes nothing.
TEST_F(ScrollBars, PagingAndDraggingKeepTheValueInRange)
{
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        UI::UserInterface ui;
        ui.SetClipRegion(0, 0, 999, 999);
        ScrollElement bar;
        Dress(bar);
        bar.Enable(enabled);
        bar.SetDisplayPercent(0.25f);
        bar.SetMaxValue(300.0f);
        bar.ComputeLayout(0, 0, 100, 200);
        auto update = [&](int32_t x, int32_t y, const char* buttons, int32_t dragY = 0) {
            bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(x, y, buttons, 0, dragY));
            return bar.GetCurrentValue();
        };

        // The bar covers 1 .. 50 at 0; below it each press adds 100.
        EXPECT_EQ(100.0f, update(5, 150, "L"));
        EXPECT_EQ(200.0f, update(5, 190, "L"));
        EXPECT_EQ(300.0f, update(5, 190, "L"));
        EXPECT_EQ(300.0f, update(5, 199, "L")) << "held at the maximum";
        EXPECT_EQ(200.0f, update(5, 20, "L"));
        EXPECT_EQ(200.0f, update(50, 20, "L")) << "a press outside the bar's rectangle does nothing";
        bar.SetCurrentValue(50.0f);
        EXPECT_EQ(0.0f, update(5, 5, "L")) << "a press above the bar near the start clamps to 0";

        // At 100 the bar covers 50 .. 99; dragged 40 down over a free length of 150: 80 more.
        bar.SetCurrentValue(100.0f);
        update(5, 60, "L");
        EXPECT_NE(0u, bar.GetElementFlags() & UI::Element::FlagPressedInside);
        EXPECT_NEAR(180.0f, update(5, 100, "H", -40), 1e-3f);
        EXPECT_EQ(300.0f, update(5, 199, "H", -400)) << "clamped";
        EXPECT_EQ(100.0f, update(12 + 33, 100, "H", -40)) << "outside the drag zone: the start value";
        EXPECT_NEAR(20.0f, update(12 + 32, 70, "H", 40), 1e-3f) << "back inside (bounds included)";
        const float released = update(5, 70, "l");
        EXPECT_NEAR(20.0f, released, 1e-3f);
        EXPECT_EQ(0u, bar.GetElementFlags() & UI::Element::FlagPressedInside);
        EXPECT_EQ(released, update(5, 140, "H", -70)) << "released: no longer dragged";
    }
}

// Nothing to scroll and all visible: the value is 0 after every update and presses are ignored. All visible with
// something to scroll pages and drags by nothing.
TEST_F(ScrollBars, ABarShowingEverythingNeitherPagesNorDrags)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    ScrollElement bar;
    Dress(bar);
    bar.SetDisplayPercent(1.0f);
    bar.SetMaxValue(0.0f);
    bar.SetCurrentValue(40.0f);
    bar.ComputeLayout(0, 0, 100, 200);
    bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 100));
    EXPECT_EQ(0.0f, bar.GetCurrentValue());
    bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 100, "L"));
    EXPECT_EQ(0.0f, bar.GetCurrentValue());
    EXPECT_EQ(0u, bar.GetElementFlags() & UI::Element::FlagPressedInside);

    bar.SetMaxValue(50.0f);
    bar.SetCurrentValue(20.0f);
    bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 195, "L"));
    EXPECT_EQ(20.0f, bar.GetCurrentValue()) << "the bar fills the track: a press lands on it";
    bar.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 150, "H", 0, -30));
    EXPECT_EQ(20.0f, bar.GetCurrentValue());
    EXPECT_EQ(1.0f, bar.GetDisplayPercent());
    bar.SetDisplayPercent(3.0f);
    EXPECT_EQ(1.0f, bar.GetDisplayPercent());
    bar.SetMaxValue(-5.0f);
    EXPECT_EQ(0.0f, bar.GetMaxValue());
}

namespace
{
    struct ScrollDescriptions : ScrollBars
    {
        static ResourceWriter::ScrollFields PieceFields()
        {
            ResourceWriter::ScrollFields fields;
            fields.sheet = System::Filename(L"Sheets\\Scroll.rsc:resource");
            for (int32_t k = 0; k < ScrollElement::PieceCount; ++k)
                fields.names[k] = System::String(ScrollPieceNames[k]);
            return fields;
        }
    };
}

// The stored form read back as written; the element takes the sprites by name, its direction, inset and bar colour.
TEST_F(ScrollDescriptions, StoredFormAndTheElementItMakes)
{
    ResourceWriter::ScrollFields fields = PieceFields();
    fields.names[ScrollElement::PieceHoverEnd] = System::String(L"missing");
    fields.names[ScrollElement::PieceHoverMiddle] = System::String();
    fields.vertical = false;
    fields.endInset = 3;
    fields.barColor = 0xFF00FF00;
    fields.reserved = 0x12345678;
    fields.element.color = 0xFF0000FF;
    ASSERT_TRUE(ResourceWriter::WriteScrollDescription(CompiledFile(L"Bars\\Across.rsc"), fields));
    const UI::ScrollDescription* description = Load<UI::ScrollDescription>(L"Bars\\Across.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteScrollDescriptionData(stream, fields); }),
              InterfaceFixture::Saved(*const_cast<UI::ScrollDescription*>(description)));
    EXPECT_EQ(0x12345678u, description->GetReserved());

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(ScrollElement::TypeId(), made->Type());
    const auto* bar = static_cast<const ScrollElement*>(made.get());
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(3, bar->GetEndInset());
    EXPECT_EQ(0xFF00FF00u, bar->GetBarColor());
    EXPECT_EQ(0xFF0000FFu, bar->GetColor());
    for (int32_t k = 0; k < ScrollElement::PieceCount; ++k)
    {
        const bool named = k != ScrollElement::PieceHoverEnd && k != ScrollElement::PieceHoverMiddle;
        EXPECT_EQ(named ? UI::Sprite(pieces, k) : UI::Sprite(pieces, -1), bar->GetSprite(k)) << k;
    }

    // Defaults: vertical, inset 1, white bar; no sheet gives invalid sprites.
    UI::ScrollDescription plain;
    EXPECT_TRUE(plain.IsVertical());
    EXPECT_EQ(1, plain.GetEndInset());
    std::unique_ptr<UI::Element> bare(plain.CreateInstance(&dialog));
    EXPECT_FALSE(static_cast<const ScrollElement*>(bare.get())->GetSprite(0).IsValid());
    EXPECT_EQ(0.0f, static_cast<const ScrollElement*>(bare.get())->GetCurrentValue());
}

// Damaged scroll bar files: every truncation fails; mutated files are refused or give a bar that measures, lays out,
// updates and draws.
TEST_F(ScrollDescriptions, DamagedFilesAreRefusedCleanly)
{
    const ResourceWriter::ScrollFields fields = PieceFields();
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteScrollDescriptionData(stream, fields); });
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ScrollDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    ASSERT_TRUE(ResourceWriter::WriteScrollDescription(CompiledFile(L"Bars\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ScrollDescription>(
        CompiledFile(L"Bars\\Damaged.rsc"), stored.size(), 120, [&](UI::ScrollDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 200);
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 100, "L"));
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 120, "H", 0, -20));
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element->Draw(sprites, 255);
            sprites.End();
        });
    EXPECT_LT(loaded, 120);
}
