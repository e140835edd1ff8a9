// Text fields: the key table, typing limits, caret placement and blinking, the ends of editing with the key map's
// suspension, drawing, and the description's stored form.
#include "engine/ui/EditFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/BorderElement.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using EditFixture::TextOf;
using UI::EditElement;

namespace
{
    using EditFields = EditFixture::Fields;

    // The "Value" events of a list.
    std::vector<std::string> EditValueEvents(const std::vector<std::string>& events)
    {
        std::vector<std::string> values;
        for (const std::string& event : events)
        {
            if (event.find(" Value(") != std::string::npos)
                values.push_back(event);
        }
        return values;
    }
}

// Every key in one frame types the key table's characters in input-code order, with and without shift; the same keys
// held in the next frame type nothing (no repeat yet).
TEST_F(EditFields, KeysTypeTheUsTableInCodeOrder)
{
    const int32_t notTyped[] = {Input::KeyEscape, Input::KeyEnter,     Input::KeyPadEnter, Input::KeyBackspace,
                                Input::KeyDelete, Input::KeyLeftShift, Input::KeyRightShift};
    std::vector<int32_t> keys;
    for (int32_t code = 0; code < Input::KeyboardInputCount; ++code)
    {
        if (std::find(std::begin(notTyped), std::end(notTyped), code) == std::end(notTyped))
            keys.push_back(code);
    }
    const struct
    {
        int32_t shift;
        std::wstring typed;
    } cases[] = {
        {-1, L"0123456789abcdefghijklmnopqrstuvwxyz`-=[]\\;',./ /*-.+0123456789"},
        {Input::KeyLeftShift, L")!@#$%^&*(ABCDEFGHIJKLMNOPQRSTUVWXYZ~_+{}|:\"<>? /*-.+0123456789"},
        {Input::KeyRightShift, L")!@#$%^&*(ABCDEFGHIJKLMNOPQRSTUVWXYZ~_+{}|:\"<>? /*-.+0123456789"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shift);
        std::unique_ptr<EditElement> field = MakeField(Plain());
        ASSERT_NE(nullptr, field);
        Activate(*field);
        ASSERT_TRUE(field->IsActive());
        std::vector<int32_t> down = keys;
        if (c.shift >= 0)
            down.push_back(c.shift);
        Frame(*field, down);
        EXPECT_EQ(c.typed, TextOf(*field));
        EXPECT_EQ(static_cast<int32_t>(c.typed.size()), field->GetCaret());
        Frame(*field, down);
        EXPECT_EQ(c.typed, TextOf(*field));
        Frame(*field, {});
    }
}

// The max length and the allowed characters bound typing; a full field still deletes and moves its caret.
TEST_F(EditFields, MaxLengthAndAllowedCharactersBoundTyping)
{
    const struct
    {
        int32_t maxLength;
        const wchar_t* allowed;
        const wchar_t* typed;
        const wchar_t* text;
    } cases[] = {
        {0, L"", L"ab", L""},
        {3, L"", L"abcd", L"abc"},
        {10, L"ab", L"abcab", L"abab"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maxLength);
        ResourceWriter::EditFields fields = Plain();
        fields.maxLength = c.maxLength;
        fields.allowedCharacters = System::String(c.allowed);
        std::unique_ptr<EditElement> field = MakeField(fields);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.maxLength, field->GetMaxLength());
        Activate(*field);
        Type(*field, c.typed);
        EXPECT_EQ(std::wstring(c.text), TextOf(*field));
    }

    ResourceWriter::EditFields fields = Plain();
    fields.maxLength = 3;
    fields.initialText = System::String(L"abc");
    std::unique_ptr<EditElement> field = MakeField(fields);
    ASSERT_NE(nullptr, field);
    Activate(*field);
    ASSERT_EQ(3, field->GetCaret());
    const struct
    {
        int32_t key;
        const wchar_t* text;
        int32_t caret;
    } steps[] = {
        {Input::KeyD, L"abc", 3},    {Input::KeyLeft, L"abc", 2}, {Input::KeyBackspace, L"ac", 1},
        {Input::KeyRight, L"ac", 2}, {Input::KeyHome, L"ac", 0},  {Input::KeyDelete, L"c", 0},
        {Input::KeyEnd, L"c", 1},    {Input::KeyA, L"ca", 2},     {Input::KeyRight, L"ca", 2},
        {Input::KeyBackspace, L"c", 1}, {Input::KeyLeft, L"c", 0}, {Input::KeyLeft, L"c", 0},
        {Input::KeyBackspace, L"c", 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.key);
        Frame(*field, {step.key});
        Frame(*field, {});
        EXPECT_EQ(std::wstring(step.text), TextOf(*field));
        EXPECT_EQ(step.caret, field->GetCaret());
    }
}

// Held Backspace deletes one character in each frame in which the device reports a press or a repeat.
TEST_F(EditFields, HeldBackspaceDeletesOncePerPressOrRepeat)
{
    ResourceWriter::EditFields fields = Plain();
    fields.initialText = System::String(std::wstring(40, L'a').c_str());
    std::unique_ptr<EditElement> field = MakeField(fields);
    ASSERT_NE(nullptr, field);
    Activate(*field);
    int32_t reported = 0;
    for (int32_t frame = 0; frame < 45; ++frame)
    {
        Frame(*field, {Input::KeyBackspace});
        reported += device->PressedOrRepeated(Input::Device::Keyboard, 0, Input::KeyBackspace) ? 1 : 0;
        ASSERT_EQ(40 - reported, field->GetText().GetLength()) << frame;
    }
    EXPECT_GT(reported, 3) << "repeats came";
    EXPECT_LT(reported, 45) << "not every frame repeats";
}

// A press puts the caret before the first character whose end lies at or right of it ("ab": a ends at 8, b at 15);
// a password field measures the real text. A press on an active field moves its caret.
TEST_F(EditFields, APressPutsTheCaretBeforeTheCharacterUnderIt)
{
    const struct
    {
        int32_t offset;
        int32_t caret;
    } cases[] = {{1, 0}, {8, 0}, {9, 1}, {12, 1}, {15, 1}, {16, 2}, {60, 2}};
    for (bool password : {false, true})
    {
        ResourceWriter::EditFields fields = Plain();
        fields.initialText = System::String(L"ab");
        fields.password = password;
        std::unique_ptr<EditElement> field = MakeField(fields);
        ASSERT_NE(nullptr, field);
        for (const auto& c : cases)
        {
            Frame(*field, {}, PressAt(*field, c.offset));
            EXPECT_TRUE(field->IsActive());
            EXPECT_EQ(c.caret, field->GetCaret()) << "offset " << c.offset << (password ? " password" : "");
        }
    }
}

// The caret shows on activation and toggles in the step that takes the gathered time past 500,000 ticks, the excess
// dropped: 31 steps of 16,666 ticks, the activating step included.
TEST_F(EditFields, TheCaretBlinksEveryHalfSecond)
{
    std::unique_ptr<EditElement> field = MakeField(Plain());
    ASSERT_NE(nullptr, field);
    Activate(*field);
    EXPECT_TRUE(field->IsCaretVisible());
    const struct
    {
        bool shown;
        int32_t frames;
    } toggles[] = {{false, 30}, {true, 31}, {false, 31}};
    for (const auto& toggle : toggles)
    {
        int32_t frames = 0;
        while (field->IsCaretVisible() != toggle.shown && frames < 100)
        {
            Frame(*field, {});
            ++frames;
        }
        EXPECT_EQ(toggle.frames, frames);
    }
    // A new press shows it again at once.
    Frame(*field, {}, PressAt(*field, 1));
    EXPECT_TRUE(field->IsCaretVisible());
}

// Escape, Enter, keypad Enter and a press elsewhere each end editing once: the text stays, the key map's bindings
// work again, and one ValueChanged arrives with the mouse position. SetText does nothing while active.
TEST_F(EditFields, EditingEndsOnEscapeEnterKeypadEnterOrAPressElsewhere)
{
    const int32_t base = SuspendCount();
    const struct
    {
        const char* what;
        int32_t key;
    } cases[] = {{"Escape", Input::KeyEscape}, {"Enter", Input::KeyEnter}, {"keypad Enter", Input::KeyPadEnter},
                 {"press elsewhere", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditFixture::Shown shown(*this, MakeField(Plain()));
        shown.Press();
        ASSERT_TRUE(shown.field->IsActive());
        EXPECT_EQ(base + 1, SuspendCount());
        shown.Type(L"ab");
        shown.Frame({Input::KeyF5}, -1, -1, false);
        EXPECT_FALSE(keyMap->Pressed(0, EditFixture::BoundAction)) << "bindings are suspended";
        shown.field->SetText(System::String(L"zz"));
        EXPECT_EQ(L"ab", TextOf(*shown.field));
        shown.TakeEvents();

        const int32_t x = c.key < 0 ? 150 : 20;
        const int32_t y = c.key < 0 ? 35 : shown.MiddleY();
        if (c.key < 0)
            shown.Frame({}, x, y, true);
        else
            shown.Frame({c.key}, x, y, false);
        EXPECT_FALSE(shown.field->IsActive());
        EXPECT_EQ(base, SuspendCount());
        EXPECT_EQ(L"ab", TextOf(*shown.field));
        EXPECT_TRUE(shown.field->NeedsSizeCalc());
        shown.Frame({}, x, y, false);
        EXPECT_EQ((std::vector<std::string>{"field Value(" + std::to_string(x) + "," + std::to_string(y) + ",0)"}),
                  EditValueEvents(shown.TakeEvents()));

        shown.Frame({Input::KeyF5}, -1, -1, false);
        EXPECT_TRUE(keyMap->Pressed(0, EditFixture::BoundAction)) << "bindings work again";
        shown.Frame({}, -1, -1, false);
        shown.field->SetText(System::String(L"zz"));
        EXPECT_EQ(L"zz", TextOf(*shown.field));
        EXPECT_TRUE(EditValueEvents(shown.TakeEvents()).empty()) << "nothing more";
    }
}

// Two framed fields laid out in one rectangle (as a window's children share it, each placed by its padding): a press
// on one makes it alone active, within its own frame; Backspace and typing reach it alone, and a press on the other
// moves editing there.
TEST_F(EditFields, OneFieldOfAWindowEditsAtATime)
{
    ResourceWriter::BorderFields frame;
    frame.sheet = System::Filename(L"Sheets\\A.rsc:resource");
    frame.names[UI::BorderElement::PieceCenter] = System::String(L"quad");
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(L"Frames\\Field.rsc"), frame));
    auto framed = [](int32_t top, const wchar_t* text) {
        ResourceWriter::EditFields fields = Plain();
        fields.element.border = System::Filename(L"Frames\\Field.rsc:resource");
        fields.element.alignment = UI::ElementDescription::AlignTopLeft;
        fields.element.paddingTop = top;
        fields.element.minHeight = 18;
        fields.initialText = System::String(text);
        return MakeField(fields);
    };
    EditFixture::Shown shown(*this, framed(2, L"aa"));
    EditElement* second = framed(21, L"bb").release();
    shown.root->AddChild(second);
    shown.Frame({}, -1, -1, false);
    // The frame is the field's box, its minimum height high; the text within it, off its edges and centred.
    const UI::Element* firstFrame = shown.field->GetBorder().Get();
    EXPECT_EQ(0, firstFrame->GetLayoutLeft());
    EXPECT_EQ(2, firstFrame->GetLayoutTop());
    EXPECT_EQ(EditFixture::FieldMinWidth, firstFrame->GetLayoutRight());
    EXPECT_EQ(20, firstFrame->GetLayoutBottom());
    EXPECT_EQ(EditElement::FrameTextInset, shown.field->GetLayoutLeft());
    EXPECT_EQ(EditFixture::FieldMinWidth - EditElement::FrameTextInset, shown.field->GetLayoutRight());
    EXPECT_EQ(3, shown.field->GetLayoutTop());
    EXPECT_EQ(21, second->GetBorder()->GetLayoutTop());

    shown.Press();
    EXPECT_TRUE(shown.field->IsActive());
    EXPECT_FALSE(second->IsActive());
    shown.Frame({Input::KeyBackspace}, -1, -1, false);
    shown.Frame({}, -1, -1, false);
    shown.Type(L"b");
    EXPECT_EQ(L"ab", TextOf(*shown.field));
    EXPECT_EQ(L"bb", TextOf(*second));

    const int32_t x = second->GetLayoutLeft() + 20;
    const int32_t y = (second->GetLayoutTop() + second->GetLayoutBottom()) / 2;
    shown.Frame({}, x, y, true);
    shown.Frame({}, x, y, false);
    EXPECT_FALSE(shown.field->IsActive());
    EXPECT_TRUE(second->IsActive());
    shown.Type(L"a");
    EXPECT_EQ(L"ab", TextOf(*shown.field));
    EXPECT_EQ(L"bba", TextOf(*second));
}

// Keys tapped faster than the steps read the keyboard (each pressed and let go between two reads, which the key
// bytes never show) all reach the field, once each, in the order they came and with Shift as it was at each press:
// the keyboard's events report every press. Backspace takes its place in that order, and an Enter among them ends
// editing there.
TEST_F(EditFields, TapsShorterThanAStepEachTypeOnceInTheirOrder)
{
    const struct
    {
        const char* what;
        std::vector<std::wstring> frames;  // the taps that land between two reads of each frame (\b Backspace, \r Enter)
        const wchar_t* text;
        bool active;
    } cases[] = {
        {"a tap a step", {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"}, L"abcdefgh", true},
        {"two taps of one key", {L"aa", L"b"}, L"aab", true},
        {"words on a busy machine", {L" upon the", L" Long", L" River"}, L" upon the Long River", true},
        {"Backspace in its place", {L"ab\bc"}, L"ac", true},
        {"Enter in its place", {L"ab\rba"}, L"ab", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The press that starts editing is read from the mouse's bytes, as the taps before it left the buffers on.
        source.buffered = false;
        EditFixture::Shown shown(*this, MakeField(Plain()));
        shown.Press();
        ASSERT_TRUE(shown.field->IsActive());
        for (const std::wstring& taps : c.frames)
        {
            QueueTaps(taps);
            shown.Frame({}, -1, -1, false);
        }
        EXPECT_EQ(c.text, TextOf(*shown.field));
        EXPECT_EQ(c.active, shown.field->IsActive());
    }
}

// A disabled field cannot be activated; an active field that is disabled, hidden (here its parent) or destroyed with
// its dialog ends editing and gives the key bindings back.
TEST_F(EditFields, DisabledHiddenOrDestroyedFieldsGiveTheKeyBindingsBack)
{
    const int32_t base = SuspendCount();
    {
        EditFixture::Shown shown(*this, MakeField(Plain()));
        shown.field->Enable(false);
        shown.Press();
        EXPECT_FALSE(shown.field->IsActive());
        EXPECT_EQ(base, SuspendCount());
    }

    const struct
    {
        const char* what;
        void (*change)(EditFixture::Shown&);
    } cases[] = {
        {"disabled", [](EditFixture::Shown& shown) { shown.field->Enable(false); }},
        {"system-disabled",
         [](EditFixture::Shown& shown) { shown.field->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0); }},
        {"parent hidden", [](EditFixture::Shown& shown) { shown.root->SetFlagsOnOff(UI::Element::FlagHidden, 0); }},
        {"hidden", [](EditFixture::Shown& shown) { shown.field->SetFlagsOnOff(UI::Element::FlagHidden, 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::EditFields fields = Plain();
        EditFixture::Shown shown(*this, MakeField(fields));
        shown.Press();
        ASSERT_TRUE(shown.field->IsActive());
        shown.TakeEvents();
        c.change(shown);
        shown.Frame({}, -1, -1, false);
        EXPECT_FALSE(shown.field->IsActive());
        EXPECT_EQ(base, SuspendCount());
        shown.Frame({}, -1, -1, false);
        EXPECT_EQ(1u, EditValueEvents(shown.TakeEvents()).size());
    }

    {
        EditFixture::Shown shown(*this, MakeField(Plain()));
        shown.Press();
        ASSERT_EQ(base + 1, SuspendCount());
        // A copy of the active field is active but takes no part in the count.
        {
            EditElement copy(*shown.field);
            EXPECT_TRUE(copy.IsActive());
        }
        EXPECT_EQ(base + 1, SuspendCount());
        shown.ui.CloseDialog(shown.dialog);
        shown.Frame({}, -1, -1, false);
        EXPECT_EQ(0, shown.ui.GetDialogCount());
        EXPECT_EQ(base, SuspendCount()) << "the dialog was destroyed with its active field";
    }
}

namespace
{
    struct EditDrawing : EditFields
    {
        // The vertex bytes of everything drawn.
        std::vector<uint8_t> DrawnBytes(const std::function<void(UI::SpriteContext&)>& draw)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            draw(sprites);
            sprites.End();
            std::vector<uint8_t> bytes;
            for (int32_t i = 0; i < DrawCount(); ++i)
            {
                const Collection::Array<uint8_t>& vertices = DrawAt(i).vertices;
                bytes.insert(bytes.end(), vertices.GetData(), vertices.GetData() + vertices.GetCount());
            }
            return bytes;
        }

        std::vector<uint8_t> Drawn(const EditElement& field, unsigned char alpha)
        {
            return DrawnBytes([&](UI::SpriteContext& sprites) { field.Draw(sprites, alpha); });
        }

        // The shown text at the field's pen and baseline, and the caret "|" one unit left of the pen offset.
        std::vector<uint8_t> Expected(const EditElement& field, const wchar_t* shown, int32_t caretPen, uint32_t color)
        {
            const int32_t y = field.GetLayoutTop() + EditFixture::FontHeight - EditFixture::FontBaseline;
            return DrawnBytes([&](UI::SpriteContext& sprites) {
                sprites.AddFont(editFont, System::String(shown), false, 0, 0, field.GetLayoutLeft(), y, color);
                if (caretPen >= 0)
                    sprites.AddFont(editFont, System::String(L"|"), false, 0, 0, field.GetLayoutLeft() + caretPen - 1,
                                    y, color);
            });
        }
    };
}

// The text (asterisks for a password) on the font's baseline in the element's colour with the alpha; the caret
// among the shown characters while active and visible; a disabled field draws only its border, a system-disabled
// one draws. The measured width is the shown text's, at least the minimum width.
TEST_F(EditDrawing, TextCaretAndAsterisks)
{
    ResourceWriter::EditFields fields = Plain();
    fields.initialText = System::String(L"ab");
    fields.element.color = 0x80FFFFFF;
    fields.element.minWidth = 0;
    std::unique_ptr<EditElement> plain = MakeField(fields);
    fields.password = true;
    std::unique_ptr<EditElement> password = MakeField(fields);
    ASSERT_TRUE(plain != nullptr && password != nullptr);
    EXPECT_EQ(15, plain->GetLayoutWidth());
    EXPECT_EQ(12, password->GetLayoutWidth());
    EXPECT_EQ(EditFixture::FontHeight, password->GetLayoutHeight());

    const std::vector<uint8_t> text = Drawn(*plain, 200);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Expected(*plain, L"ab", -1, 0x64FFFFFF), text);
    EXPECT_EQ(Expected(*password, L"**", -1, 0x64FFFFFF), Drawn(*password, 200));

    // A press over b (offset 9) puts the caret at 1: among the asterisks it is drawn after the first one (pen 6).
    Frame(*password, {}, PressAt(*password, 9));
    ASSERT_EQ(1, password->GetCaret());
    EXPECT_EQ(Expected(*password, L"**", 6, 0x64FFFFFF), Drawn(*password, 200));
    Frame(*plain, {}, PressAt(*plain, 9));
    EXPECT_EQ(Expected(*plain, L"ab", 8, 0x64FFFFFF), Drawn(*plain, 200));
    for (int32_t frame = 0; frame < 31; ++frame)
        Frame(*plain, {});
    ASSERT_FALSE(plain->IsCaretVisible());
    EXPECT_EQ(Expected(*plain, L"ab", -1, 0x64FFFFFF), Drawn(*plain, 200)) << "caret hidden";

    plain->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ(Expected(*plain, L"ab", -1, 0x32FFFFFF), Drawn(*plain, 200));
    plain->SetFlagsOnOff(UI::Element::FlagDisabled, UI::Element::FlagDimmed);
    EXPECT_TRUE(Drawn(*plain, 200).empty()) << "disabled";
    plain->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0);
    EXPECT_EQ(Expected(*plain, L"ab", -1, 0x64FFFFFF), Drawn(*plain, 200)) << "system-disabled draws";
}

// The description's stored block and the field it makes.
TEST_F(EditFields, TheDescriptionStoresItsBlockAndMakesTheField)
{
    ResourceWriter::EditFields fields = Plain();
    fields.initialText = System::String(L"abc");
    fields.maxLength = 7;
    fields.password = true;
    fields.allowedCharacters = System::String(L"abc");
    fields.element.color = 0xFF00FF00;
    ASSERT_TRUE(ResourceWriter::WriteEditDescription(CompiledFile(L"Dialog\\Edit.rsc"), fields));
    const UI::EditDescription* description = Load<UI::EditDescription>(L"Dialog\\Edit.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteEditDescriptionData(stream, fields); }),
              InterfaceFixture::Saved(*const_cast<UI::EditDescription*>(description)));

    std::unique_ptr<UI::Element> made(description->CreateInstance(EditFixture::NoDialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(EditElement::TypeId(), made->Type());
    const auto* field = static_cast<const EditElement*>(made.get());
    EXPECT_EQ(editFont, field->GetFont().Get());
    EXPECT_EQ(L"abc", TextOf(*field));
    EXPECT_EQ(7, field->GetMaxLength());
    EXPECT_TRUE(field->IsPassword());
    EXPECT_EQ(System::String(L"abc"), field->GetAllowedCharacters());
    EXPECT_EQ(0xFF00FF00u, field->GetColor());
    EXPECT_FALSE(field->IsActive());
    EXPECT_EQ(0, field->GetCaret());

    // A description read over another starts from the defaults.
    UI::EditDescription read;
    ASSERT_TRUE(InterfaceFixture::Read(read, InterfaceFixture::Saved(*const_cast<UI::EditDescription*>(description))));
    ASSERT_TRUE(InterfaceFixture::Read(read, InterfaceFixture::Data([](IO::Stream& stream) {
        ResourceWriter::WriteEditDescriptionData(stream, ResourceWriter::EditFields());
    })));
    EXPECT_TRUE(read.GetFont().IsNull());
    EXPECT_TRUE(read.GetInitialText().IsEmpty());
    EXPECT_FALSE(read.IsPassword());
}

// Damaged files of both field descriptions: a clean refusal or a sound description, never a crash.
TEST_F(EditFields, DamagedDescriptionsAreRefusedCleanly)
{
    ResourceWriter::EditFields edit = Plain();
    edit.initialText = System::String(L"ab");
    edit.allowedCharacters = System::String(L"ab");
    ResourceWriter::NumberEditFields number = PlainNumber();
    const InterfaceFixture::Bytes editBytes = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteEditDescriptionData(stream, edit); });
    const InterfaceFixture::Bytes numberBytes = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteNumberEditDescriptionData(stream, number); });
    for (size_t length = 0; length < editBytes.size(); ++length)
    {
        UI::EditDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(editBytes.begin(), editBytes.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    for (size_t length = 0; length < numberBytes.size(); ++length)
    {
        UI::NumberEditDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(read, InterfaceFixture::Bytes(numberBytes.begin(),
                                                                          numberBytes.begin() +
                                                                              static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    // Fields made from damaged files are measured, laid out, updated and drawn.
    ASSERT_TRUE(ResourceWriter::WriteEditDescription(CompiledFile(L"Dialog\\DamagedEdit.rsc"), edit));
    ASSERT_TRUE(ResourceWriter::WriteNumberEditDescription(CompiledFile(L"Dialog\\DamagedNumber.rsc"), number));
    auto use = [&](const UI::ElementDescription& description) {
        std::unique_ptr<UI::Element> element(description.CreateInstance(EditFixture::NoDialog));
        ASSERT_NE(nullptr, element);
        element->ComputeLayout(0, 0, 40, 40);
        Frame(*element, {Input::KeyA}, PressAt(*element, 1));
        Frame(*element, {Input::KeyEnter});
        UI::SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        element->Draw(sprites, 255);
        sprites.End();
    };
    const int32_t editLoaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::EditDescription>(
        CompiledFile(L"Dialog\\DamagedEdit.rsc"), editBytes.size(), 60, use);
    const int32_t numberLoaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::NumberEditDescription>(
        CompiledFile(L"Dialog\\DamagedNumber.rsc"), numberBytes.size(), 60, use);
    EXPECT_LT(editLoaded, 60);
    EXPECT_LT(numberLoaded, 60);
}
