// Number fields: what can be typed, reading the text as a number, clamping to the range when editing ends or a
// value is set, and the description that makes them.
#include "engine/ui/EditFixture.h"

#include "resource-writer/CompiledFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using EditFixture::TextOf;
using UI::NumberEditElement;

namespace
{
    using NumberEdits = EditFixture::Fields;
}

// The text reads as a signed decimal up to the first other character, saturating at the 32-bit limits; clamping
// takes the minimum below it and otherwise the maximum above it; an empty field finalizes to the range edge nearer
// 0, or 0 inside the range.
TEST(NumberEditElementTest, ValuesReadClampAndFinalize)
{
    const struct
    {
        const wchar_t* text;
        int32_t value;
    } reads[] = {{L"", 0},          {L"42", 42},         {L"  -17x", -17},        {L"12-3", 12},
                 {L"-", 0},         {L"+8", 8},          {L"abc", 0},             {L"99999999999", INT_MAX},
                 {L"-99999999999", INT_MIN}};
    for (const auto& read : reads)
    {
        NumberEditElement field;
        field.SetText(System::String(read.text));
        EXPECT_EQ(read.value, field.GetValue()) << std::wstring(read.text).c_str();
    }

    const struct
    {
        int32_t minimum, maximum;
        const wchar_t* text;
        const wchar_t* finalized;
    } finals[] = {
        {5, 10, L"", L"5"},        {-10, -5, L"", L"-5"},   {-5, 5, L"", L"0"},       {0, 500, L"99999", L"500"},
        {0, 500, L"12-3", L"12"},  {0, 500, L"-7", L"0"},   {10, 5, L"7", L"10"},     {10, 5, L"12", L"5"},
        {10, 5, L"10", L"5"},
    };
    for (const auto& c : finals)
    {
        NumberEditElement field;
        field.SetMinMax(c.minimum, c.maximum);
        field.SetText(System::String(c.text));
        field.FinalizeText();
        EXPECT_EQ(std::wstring(c.finalized), TextOf(field)) << c.minimum << ".." << c.maximum << " "
                                                            << std::wstring(c.text).c_str();
        EXPECT_EQ(c.minimum, field.GetMinValue());
        EXPECT_EQ(c.maximum, field.GetMaxValue());
    }

    // SetValue clamps and formats; SetMinMax clamps what is there.
    NumberEditElement field;
    EXPECT_EQ(-32767, field.GetMinValue());
    EXPECT_EQ(32768, field.GetMaxValue()) << "the constructor's range, not the description's";
    field.SetValue(40000);
    EXPECT_EQ(L"32768", TextOf(field));
    field.SetMinMax(-3, 3);
    EXPECT_EQ(L"3", TextOf(field));
    field.SetValue(-9);
    EXPECT_EQ(-3, field.GetValue());

    // The type record makes a field with the constructor's range too.
    std::unique_ptr<Object::Base> made(NumberEditElement::CreateNewObject());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(32768, static_cast<NumberEditElement*>(made.get())->GetMaxValue());
    EXPECT_TRUE(made->IsDerivedFrom(UI::EditElement::TypeId()));
}

// Digits only, or with the minus sign (main block and keypad) typed anywhere when negative values are allowed; Enter
// finalizes to a number in the range.
TEST_F(NumberEdits, TypingKeepsToTheAllowedCharactersAndEnterClamps)
{
    for (bool negative : {false, true})
    {
        SCOPED_TRACE(negative);
        ResourceWriter::NumberEditFields fields = PlainNumber();
        fields.allowNegative = negative;
        std::unique_ptr<NumberEditElement> field = MakeNumber(fields);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(L"0", TextOf(*field));
        Activate(*field);
        Frame(*field, {Input::KeyBackspace});
        Type(*field, L"1-2");
        Frame(*field, {Input::KeyPadMinus});
        Frame(*field, {Input::KeyPad3});
        Frame(*field, {});
        EXPECT_EQ(negative ? L"1-2-3" : L"123", TextOf(*field));
        Frame(*field, {Input::KeyPadEnter});
        EXPECT_FALSE(field->IsActive());
        EXPECT_EQ(negative ? L"1" : L"123", TextOf(*field));
    }
}

// 99999 typed into a field of range 0 .. 500 shows 500 after Enter, with one ValueChanged; SetValue does nothing
// while active.
TEST_F(NumberEdits, EnterShowsTheClampedValueOnce)
{
    ResourceWriter::NumberEditFields fields = PlainNumber();
    fields.minimum = 0;
    fields.maximum = 500;
    fields.initialValue = 7;  // one character, taken back before typing
    EditFixture::Shown shown(*this, MakeNumber(fields));
    auto* field = static_cast<NumberEditElement*>(shown.field);
    shown.Press();
    ASSERT_TRUE(field->IsActive());
    shown.Frame({Input::KeyBackspace}, -1, -1, false);
    shown.Type(L"99999");
    field->SetValue(3);
    EXPECT_EQ(L"99999", TextOf(*field));
    EXPECT_EQ(99999, field->GetValue());
    shown.TakeEvents();
    shown.Frame({Input::KeyEnter}, -1, -1, false);
    shown.Frame({}, -1, -1, false);
    EXPECT_EQ(L"500", TextOf(*field));
    EXPECT_EQ(500, field->GetValue());
    int32_t values = 0;
    for (const std::string& event : shown.TakeEvents())
        values += event.find(" Value(") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, values);
    field->SetValue(3);
    EXPECT_EQ(L"3", TextOf(*field));
}

// The description's block has its own order (value, minimum, maximum, max length); the field gets the initial
// value unclamped and digits (with "-" when negative values are allowed) as its allowed characters.
TEST_F(NumberEdits, TheDescriptionStoresItsBlockAndMakesTheField)
{
    const UI::NumberEditDescription defaults;
    EXPECT_EQ(6, defaults.GetMaxLength());
    EXPECT_EQ(-32767, defaults.GetMinimum());
    EXPECT_EQ(32767, defaults.GetMaximum());
    EXPECT_TRUE(defaults.AllowsNegative());

    const struct
    {
        bool allowNegative;
        const wchar_t* allowed;
    } cases[] = {{false, L"0123456789"}, {true, L"0123456789-"}};
    for (const auto& c : cases)
    {
        ResourceWriter::NumberEditFields fields = PlainNumber();
        fields.initialValue = 1234;
        fields.minimum = -5;
        fields.maximum = 900;
        fields.maxLength = 4;
        fields.allowNegative = c.allowNegative;
        ASSERT_TRUE(ResourceWriter::WriteNumberEditDescription(CompiledFile(L"Dialog\\Number.rsc"), fields));
        UI::NumberEditDescription description;
        const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
            [&](IO::Stream& stream) { ResourceWriter::WriteNumberEditDescriptionData(stream, fields); });
        ASSERT_TRUE(InterfaceFixture::Read(description, stored));
        EXPECT_EQ(stored, InterfaceFixture::Saved(description));
        EXPECT_EQ(0x1004, description.GetFileVersion());
        EXPECT_EQ(1234, description.GetInitialValue());
        EXPECT_EQ(-5, description.GetMinimum());
        EXPECT_EQ(900, description.GetMaximum());
        EXPECT_EQ(4, description.GetMaxLength());

        std::unique_ptr<UI::Element> made(description.CreateInstance(EditFixture::NoDialog));
        ASSERT_NE(nullptr, made);
        ASSERT_EQ(NumberEditElement::TypeId(), made->Type());
        const auto* field = static_cast<const NumberEditElement*>(made.get());
        EXPECT_EQ(editFont, field->GetFont().Get());
        EXPECT_EQ(L"1234", TextOf(*field)) << "not clamped";
        EXPECT_EQ(4, field->GetMaxLength());
        EXPECT_EQ(-5, field->GetMinValue());
        EXPECT_EQ(900, field->GetMaxValue());
        EXPECT_EQ(System::String(c.allowed), field->GetAllowedCharacters());
        EXPECT_FALSE(field->IsPassword());
    }
    const UI::NumberEditDescription* loaded = Load<UI::NumberEditDescription>(L"Dialog\\Number.rsc");
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->AllowsNegative());
}
