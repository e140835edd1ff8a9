// Number displays: the text formatted once per change, the switches between whole and fractional values, measuring
// and drawing, and the description's stored form.
#include "engine/ui/NumberFixture.h"

#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/NumberDescription.h"
#include "ui/NumberElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using UI::NumberDescription;
using UI::NumberElement;

namespace
{
    using Numbers = NumberFixture::Files;

    // An empty text becomes L"" without calling Get, and the characters are copied into the
    // returned string, so the comparisons are by content.
    std::wstring NumberShown(const NumberElement& number)
    {
        const System::String text = number.GetCachedText();
        return text.IsEmpty() ? L"" : text.Get();
    }

    // The fields are written to a stream and read back as a description, so a number made here has
    // been through the stored form. It has also been laid out once in 200 x 40, and so is already
    // measured.
    std::unique_ptr<NumberElement> MakeNumber(const ResourceWriter::NumberFields& fields)
    {
        return NumberFixture::Make<NumberElement, NumberDescription>(fields, &ResourceWriter::WriteNumberDescriptionData,
                                                                     0, 0, 200, 40);
    }
}

// The four formats, and which calls change the value: the same whole value again changes nothing (no re-measure), a
// fractional 0 switches type, a whole value after it switches back and zeroes the fraction; a NaN always changes.
TEST_F(Numbers, ValuesAreFormattedOncePerChange)
{
    NumberElement number;
    EXPECT_EQ(L"0", NumberShown(number));
    EXPECT_EQ(NumberDescription::NumberInteger, number.GetNumberType());
    // Measuring clears the mark, so a later NeedsSizeCalc tells whether the SetValue in between
    // changed anything.
    number.ComputeSize();
    ASSERT_FALSE(number.NeedsSizeCalc());
    number.SetValue(0);
    EXPECT_FALSE(number.NeedsSizeCalc()) << "the same whole value changes nothing";

    // The literal's type picks the overload. 0.0f equals the 0 already held, so only the switch of
    // type can cause the new text and the new measuring.
    number.SetValue(0.0f);
    EXPECT_EQ(L"0.00", NumberShown(number));
    EXPECT_EQ(NumberDescription::NumberFloat, number.GetNumberType());
    EXPECT_TRUE(number.NeedsSizeCalc());
    number.SetValue(2.5f);
    EXPECT_EQ(L"2.50", NumberShown(number));
    number.SetValue(3);
    EXPECT_EQ(L"3", NumberShown(number));
    EXPECT_EQ(NumberDescription::NumberInteger, number.GetNumberType());
    EXPECT_EQ(0.0f, number.GetFloatValue());
    // The minus sign belongs to the value and needs no sign flag; the 3 above was shown without a
    // plus.
    number.SetValue(-3);
    EXPECT_EQ(L"-3", NumberShown(number));

    // The first NaN may count as a change merely because the type switches. Measuring then clears
    // the mark, so the second NaN, set with the type already fractional, tests the comparison
    // itself.
    number.SetValue(std::numeric_limits<float>::quiet_NaN());
    number.ComputeSize();
    number.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(number.NeedsSizeCalc()) << "a NaN never equals the value shown";
    // The whole value was -3 before the fractional calls, which leave it at 0.
    EXPECT_EQ(0, number.GetIntValue());

    // The type alone chooses which value is shown: whole 5 with fraction 1.0 gives "5", whole 9
    // with fraction 2.5 gives "+2.50". The sign flag puts a plus before zero too, but adds nothing
    // to a negative value.
    const struct
    {
        uint32_t type;
        int32_t whole;
        float fraction;
        bool sign;
        const wchar_t* shown;
    } cases[] = {
        {NumberDescription::NumberInteger, 7, 0.0f, true, L"+7"},   {NumberDescription::NumberInteger, 0, 0.0f, true, L"+0"},
        {NumberDescription::NumberInteger, -12, 0.0f, true, L"-12"}, {NumberDescription::NumberInteger, 5, 1.0f, false, L"5"},
        {NumberDescription::NumberFloat, 9, 2.5f, true, L"+2.50"},   {NumberDescription::NumberFloat, 0, -0.25f, false, L"-0.25"},
    };
    for (const auto& c : cases)
    {
        ResourceWriter::NumberFields fields;
        fields.numberType = c.type;
        fields.intValue = c.whole;
        fields.floatValue = c.fraction;
        fields.showSign = c.sign;
        std::unique_ptr<NumberElement> made = MakeNumber(fields);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.shown, NumberShown(*made));
    }
}

// The text's width in the font and the font's height; the text as one run on the baseline in the element's colour
// with the alpha (halved when dimmed); nothing when disabled, drawn when system-disabled.
TEST_F(Numbers, MeasuresAndDrawsTheCachedText)
{
    ResourceWriter::NumberFields fields;
    fields.font = System::Filename(NumberFixture::FontResource);
    fields.intValue = -25;
    fields.element.color = 0x80FFFFFF;
    fields.element.alignment = UI::ElementDescription::AlignTopLeft;
    std::unique_ptr<NumberElement> number = MakeNumber(fields);
    ASSERT_NE(nullptr, number);
    // "-25" is a minus of 4 units and two digits of 6, 16 in all. With top-left alignment the
    // element keeps this size instead of filling the 200 x 40 rectangle.
    EXPECT_EQ(4 + 6 + 6, number->GetLayoutWidth());
    EXPECT_EQ(NumberFixture::FontHeight, number->GetLayoutHeight());

    // Draws the text directly through AddFont, to be compared byte for byte with the element's
    // vertices. The baseline lies 16 - 4 = 12 below the element's top. The position is read from
    // the number at each call, so lay it out first.
    auto expected = [&](const wchar_t* text, uint32_t color) {
        return DrawnBytes([&](UI::SpriteContext& sprites) {
            sprites.AddFont(digits, System::String(text), false, 0, 0, number->GetLayoutLeft(),
                            number->GetLayoutTop() + NumberFixture::FontHeight - NumberFixture::FontBaseline, color);
        });
    };
    const std::vector<uint8_t> drawn = Drawn(*number, 200);
    // Two empty drawings would compare equal, so this makes sure that something was drawn.
    EXPECT_FALSE(drawn.empty());
    // The colour's alpha 0x80 is 128; scaled by the 200 drawn with, it gives 100, or 0x64. Dimming
    // below halves that to 50, or 0x32.
    EXPECT_EQ(expected(L"-25", 0x64FFFFFF), drawn);
    number->SetValue(1.5f);
    // A new value only marks the number for measuring; the layout width follows once the layout is
    // computed again.
    number->ComputeLayout(0, 0, 200, 40);
    EXPECT_EQ(6 + 4 + 6 + 6, number->GetLayoutWidth());
    EXPECT_EQ(expected(L"1.50", 0x64FFFFFF), Drawn(*number, 200));

    number->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ(expected(L"1.50", 0x32FFFFFF), Drawn(*number, 200));
    number->Enable(false);
    EXPECT_TRUE(Drawn(*number, 200).empty()) << "disabled";
    // The number is still disabled and still dimmed here: the added flag brings the drawing back,
    // at the same halved alpha.
    number->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0);
    EXPECT_EQ(expected(L"1.50", 0x32FFFFFF), Drawn(*number, 200)) << "system-disabled draws";

    // A default number has the text "0", but without a font it measures 0 wide and draws nothing.
    NumberElement fontless;
    fontless.ComputeLayout(0, 0, 200, 40);
    EXPECT_EQ(0, fontless.GetLayoutWidth());
    EXPECT_TRUE(Drawn(fontless, 255).empty());
}

// The stored block in its order, the element made from it and copied, and damaged files.
TEST_F(Numbers, TheDescriptionStoresItsBlock)
{
    ResourceWriter::NumberFields fields;
    fields.font = System::Filename(NumberFixture::FontResource);
    fields.numberType = NumberDescription::NumberFloat;
    // A whole value beside a fractional type shows that the block keeps both, whichever is
    // displayed.
    fields.intValue = 4;
    fields.floatValue = -1.25f;
    fields.showSign = true;
    ASSERT_TRUE(ResourceWriter::WriteNumberDescription(CompiledFile(L"Dialog\\Number.rsc"), fields));
    auto* description = const_cast<NumberDescription*>(Load<NumberDescription>(L"Dialog\\Number.rsc"));
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    const InterfaceFixture::Bytes bytes =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteNumberDescriptionData(stream, fields); });
    // Loading and saving again must give the same bytes as writing the fields directly, so a field
    // read or saved out of order shows up here.
    EXPECT_EQ(bytes, InterfaceFixture::Saved(*description));
    // Compares pointers: the stored reference must resolve to the very font object that the
    // fixture loaded.
    EXPECT_EQ(digits, description->GetFont().Get());
    EXPECT_EQ(4, description->GetIntValue());
    EXPECT_EQ(-1.25f, description->GetFloatValue());

    std::unique_ptr<UI::Element> made(description->CreateInstance(nullptr));
    ASSERT_TRUE(made != nullptr && made->Type() == NumberElement::TypeId());
    // The checks below run on a copy, so they cover both the making from the description and the
    // copy constructor.
    const NumberElement copy(*static_cast<NumberElement*>(made.get()));
    EXPECT_EQ(L"-1.25", NumberShown(copy));
    EXPECT_EQ(4, copy.GetIntValue()) << "the description's values are copied as they stand";
    EXPECT_TRUE(copy.IsSignShown());

    NumberFixture::ExpectTruncationsRefused<NumberDescription>(bytes);
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<NumberDescription>(
        CompiledFile(L"Dialog\\Number.rsc"), bytes.size(), 40, [&](NumberDescription& damaged) {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            // A failed ASSERT inside the lambda leaves only this callback, not the whole test.
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            // What is drawn is not compared, since damage may have changed any value; the element
            // only has to survive layout and drawing.
            Drawn(*element, 255);
        });
    EXPECT_LT(loaded, 40);
}
