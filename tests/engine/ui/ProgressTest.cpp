// Progress bars: measuring, the fill's width, where the text child goes and in which colour, drawing with dimming,
// the text calls, and the description's stored form.
#include "engine/ui/NumberFixture.h"

#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/BorderElement.h"
#include "ui/ProgressDescription.h"
#include "ui/ProgressElement.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using NumberFixture::ProbeElement;
using UI::ProgressElement;

namespace
{
    using Quad = NumberFixture::Files::Quad;

    // Fill ends 4 and 6 wide around a 2-wide middle, 10 high; background 3 + 2 + 5, 12 high: 12 x 12 measured.
    ResourceWriter::ProgressFields ProgressPieces()
    {
        ResourceWriter::ProgressFields fields;
        fields.sheet = System::Filename(NumberFixture::SheetResource);
        const wchar_t* const names[ProgressElement::PieceCount] = {L"fillLeft", L"fillMiddle", L"fillRight",
                                                                   L"backLeft", L"backMiddle", L"backRight"};
        for (int32_t k = 0; k < ProgressElement::PieceCount; ++k)
            fields.names[k] = System::String(names[k]);
        fields.element.alignment = UI::ElementDescription::AlignTopLeft;
        return fields;
    }

    struct Progress : NumberFixture::Files
    {
        // A bar of the pieces, laid out 200 wide from x 10, with a 30 x 8 probe as its text child.
        std::unique_ptr<ProgressElement> MakeBar(ProbeElement*& text)
        {
            std::unique_ptr<ProgressElement> bar = NumberFixture::Make<ProgressElement, UI::ProgressDescription>(
                ProgressPieces(), &ResourceWriter::WriteProgressDescriptionData, 10, 0, 210, 40);
            text = new ProbeElement(30, 8);
            if (bar != nullptr)
            {
                bar->AddChild(text);
                bar->ComputeLayout(10, 0, 210, 40);
            }
            return bar;
        }
    };
}

// The measured size; the bar over the whole width; the fill trunc(current / maximum x width) at least the measured
// width; the text right of the fill in white while it fits before the fill's right end, else inside it in black;
// at current 0 right of the fill's left end.
TEST_F(Progress, TheTextFollowsTheFill)
{
    ProbeElement* text = nullptr;
    std::unique_ptr<ProgressElement> bar = MakeBar(text);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(12, bar->GetLayoutWidth());
    EXPECT_EQ(12, bar->GetLayoutHeight());
    EXPECT_EQ(10, bar->GetLayoutLeft());
    EXPECT_EQ(210, bar->GetLayoutRight());

    const struct
    {
        float maximum;
        float current;
        int32_t fill;
        int32_t textLeft;  // from the bar's left
        uint32_t textColor;
    } cases[] = {
        {1.0f, 0.5f, 100, 100, 0xFFFFFFFF},  // 130 < 200 - 6
        {1.0f, 0.8125f, 162, 162, 0xFFFFFFFF},   // 192 < 194
        {1.0f, 0.84375f, 168, 132, 0xFF000000},  // 198: inside, 168 - 6 - 30
        {1.0f, 1.0f, 200, 164, 0xFF000000},
        {1.0f, 0.0f, 12, 4, 0xFFFFFFFF},     // at the fill's left end
        {1.0f, 0.01f, 12, 12, 0xFFFFFFFF},   // 2, raised to the measured width
        {0.0f, 0.5f, 12, 12, 0xFFFFFFFF},    // no usable quotient
        {10.0f, 2.5f, 50, 50, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
    {
        bar->SetMaximumValue(c.maximum);
        bar->SetCurrentValue(c.current);
        bar->ComputeLayout(10, 0, 210, 40);
        EXPECT_EQ(c.fill, bar->ComputeFillWidth()) << c.current << " of " << c.maximum;
        EXPECT_EQ(10 + c.textLeft, text->GetLayoutLeft()) << c.current << " of " << c.maximum;
        EXPECT_EQ(c.textColor, text->GetColor()) << c.current << " of " << c.maximum;
    }
}

// Background in the background colour, fill in the element's colour; current 0 (or NaN) draws no fill; dimmed: the
// background at half the alpha, the fill and the text child at a quarter.
TEST_F(Progress, DrawsTheBackgroundTheFillAndTheText)
{
    ProbeElement* text = nullptr;
    std::unique_ptr<ProgressElement> bar = MakeBar(text);
    ASSERT_NE(nullptr, bar);
    bar->SetColor(0x80FFFFFF);
    bar->SetBackgroundColor(0xFF00FF00);
    bar->SetCurrentValue(0.5f);
    bar->ComputeLayout(10, 0, 210, 40);

    auto quads = [](uint32_t background, uint32_t fill, bool filled) {
        std::vector<Quad> expected = {{{10, 0, 13, 12}, background}, {{13, 0, 205, 12}, background},
                                      {{205, 0, 210, 12}, background}};
        if (filled)
        {
            expected.push_back({{10, 0, 14, 10}, fill});
            expected.push_back({{14, 0, 104, 10}, fill});
            expected.push_back({{104, 0, 110, 10}, fill});
        }
        return expected;
    };
    EXPECT_EQ(quads(0xC700FF00, 0x64FFFFFF, true), DrawnQuads(*bar, 200));
    EXPECT_EQ(200, text->drawnAlpha);

    bar->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ(quads(0x6300FF00, 0x19FFFFFF, true), DrawnQuads(*bar, 200));
    EXPECT_EQ(50, text->drawnAlpha);

    bar->SetCurrentValue(0.0f);
    EXPECT_EQ(quads(0x6300FF00, 0, false), DrawnQuads(*bar, 200));
    bar->SetCurrentValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(quads(0x6300FF00, 0, false), DrawnQuads(*bar, 200));
}

// The text calls reach a text child only: without a child, or with another kind, they do nothing.
TEST_F(Progress, TextCallsNeedATextChild)
{
    ProgressElement bare;
    bare.SetProgressTextParameter(0, System::String(L"50"));
    bare.SetProgressText(UI::String());
    EXPECT_EQ(0, bare.ChildCount());

    ProbeElement* text = nullptr;
    std::unique_ptr<ProgressElement> bar = MakeBar(text);
    ASSERT_NE(nullptr, bar);
    ASSERT_FALSE(text->NeedsSizeCalc());
    bar->SetProgressTextParameter(0, System::String(L"50"));
    bar->SetProgressText(UI::String());
    bar->SetProgressTextParameter(-1, System::String(L"50"));
    EXPECT_FALSE(text->NeedsSizeCalc()) << "not a text element";
}

// The stored block; the text child made from its reference as child 0; a fresh bar's values; damaged files.
TEST_F(Progress, TheDescriptionStoresItsBlock)
{
    ResourceWriter::BorderFields child;
    child.sheet = System::Filename(NumberFixture::SheetResource);
    child.names[UI::BorderElement::PieceCenter] = System::String(L"thumb");
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(L"Parts\\Text.rsc"), child));
    ResourceWriter::ProgressFields fields = ProgressPieces();
    fields.reserved = 7;
    fields.textChild = System::Filename(L"Parts\\Text.rsc:resource");
    ASSERT_TRUE(ResourceWriter::WriteProgressDescription(CompiledFile(L"Dialog\\Progress.rsc"), fields));
    auto* description = const_cast<UI::ProgressDescription*>(Load<UI::ProgressDescription>(L"Dialog\\Progress.rsc"));
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    const InterfaceFixture::Bytes bytes = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteProgressDescriptionData(stream, fields); });
    EXPECT_EQ(bytes, InterfaceFixture::Saved(*description));

    std::unique_ptr<UI::Element> made(description->CreateInstance(nullptr));
    ASSERT_TRUE(made != nullptr && made->Type() == ProgressElement::TypeId());
    const auto& bar = static_cast<const ProgressElement&>(*made);
    EXPECT_EQ(1.0f, bar.GetMaximumValue());
    EXPECT_EQ(0.25f, bar.GetCurrentValue());
    EXPECT_EQ(0xFFFFFFFFu, bar.GetBackgroundColor());
    EXPECT_EQ(PieceSprite(L"fillRight"), bar.GetSprite(ProgressElement::PieceFillRight));
    EXPECT_EQ(PieceSprite(L"backLeft"), bar.GetSprite(ProgressElement::PieceBackgroundLeft));
    ASSERT_EQ(1, bar.ChildCount());
    ASSERT_NE(nullptr, bar.Child(0));
    EXPECT_EQ(UI::BorderElement::TypeId(), bar.Child(0)->Type());
    EXPECT_EQ(&bar, bar.Child(0)->GetParent());

    std::unique_ptr<UI::Element> childless(
        NumberFixture::Make<ProgressElement, UI::ProgressDescription>(ProgressPieces(),
                                                                      &ResourceWriter::WriteProgressDescriptionData,
                                                                      0, 0, 100, 20));
    ASSERT_NE(nullptr, childless);
    EXPECT_EQ(0, childless->ChildCount());

    NumberFixture::ExpectTruncationsRefused<UI::ProgressDescription>(bytes);
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ProgressDescription>(
        CompiledFile(L"Dialog\\Progress.rsc"), bytes.size(), 40, [&](UI::ProgressDescription& damaged) {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            Drawn(*element, 255);
        });
    EXPECT_LT(loaded, 40);
}
