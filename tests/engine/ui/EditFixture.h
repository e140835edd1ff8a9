#pragma once

// Edit fields on scripted input: the input device reads key bytes and a mouse the test sets, fields are made from
// their descriptions' stored blocks with a small font of known widths, and are updated either on their own or in a
// dialog of a real user interface (whose events a logging dialog keeps).

#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "resource-writer/EditDescriptionWriter.h"
#include "ui/EditDescription.h"
#include "ui/EditElement.h"
#include "ui/NumberEditDescription.h"
#include "ui/NumberEditElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace EditFixture
{
    // The fields' font "Fonts\Edit.fnt": 16 high, baseline 4; a takes 8 units (lead 1, advance 5, trail 2), b 7
    // (0, 6, 1), * 6 (0, 5, 1) and | 2 (0, 2, 0).
    constexpr const wchar_t* FontPath = L"Fonts\\Edit.fnt";
    // The path the font's resource answers to, which the descriptions store.
    constexpr const wchar_t* FontResource = L"Fonts\\Edit.fnt:resource";
    constexpr int32_t FontHeight = 16;
    constexpr int32_t FontBaseline = 4;
    // Fields are laid out in (0, 0, FieldArea, FieldAreaHeight) with this minimum width: (0, 12)-(100, 28).
    constexpr int32_t FieldArea = 200;
    constexpr int32_t FieldAreaHeight = 40;
    constexpr int32_t FieldMinWidth = 100;
    // Fields made outside any dialog.
    inline const UI::Dialog* const NoDialog = nullptr;
    // A keyboard action bound to F5 while the tests run.
    constexpr int32_t BoundAction = 251;

    // The DirectInput scan code that sets a keyboard input; -1 for none.
    inline int ScanCodeOf(int32_t input)
    {
        for (int scan = 0; scan < Input::ScanCodeCount; ++scan)
        {
            if (Input::KeyboardInputForScanCode(scan) == input)
                return scan;
        }
        return -1;
    }

    // The key that types a digit, a letter (a capital with shift), a space or "-", or of Backspace ('\b') and
    // Enter ('\r').
    inline int32_t KeyFor(wchar_t character)
    {
        if (character >= L'0' && character <= L'9')
            return Input::KeyDigit0 + (character - L'0');
        if (character >= L'a' && character <= L'z')
            return Input::KeyA + (character - L'a');
        if (character >= L'A' && character <= L'Z')
            return Input::KeyA + (character - L'A');
        switch (character)
        {
        case L' ':
            return Input::KeySpace;
        case L'\b':
            return Input::KeyBackspace;
        case L'\r':
            return Input::KeyEnter;
        default:
            return Input::KeyMinus;
        }
    }

    inline std::wstring TextOf(const UI::EditElement& field) { return field.GetText().IsEmpty() ? L"" : field.GetText().Get(); }

    struct Fields : SpriteFixture::SpriteFiles
    {
        ScriptedInput::Source source;
        Input::Device* device = nullptr;
        Input::KeyMap* keyMap = nullptr;
        const UI::Font* editFont = nullptr;

        void SetUp() override
        {
            SpriteFiles::SetUp();
            if (HasFatalFailure())
                return;
            device = Input::Device::Get();
            ASSERT_NE(nullptr, device);
            device->ResetState();
            device->SetRawInputSource(&source);
            ASSERT_NE(nullptr, Input::Configuration::Get());
            keyMap = Input::Configuration::Get()->GetKeyMap();
            ASSERT_NE(nullptr, keyMap);
            keyMap->RegisterInput(BoundAction, Input::Device::Keyboard, Input::KeyF5, L"EditFixtureAction", false);
            keyMap->SetInput(BoundAction, Input::KeyMap::PrimarySlot, Input::Device::Keyboard, Input::KeyF5);
            WriteEditFont();
        }

        void TearDown() override
        {
            if (keyMap != nullptr)
                keyMap->ClearInput(BoundAction, Input::KeyMap::PrimarySlot);
            if (device != nullptr)
            {
                device->SetRawInputSource(nullptr);
                device->ResetState();
            }
            SpriteFiles::TearDown();
        }

        void WriteEditFont()
        {
            const struct
            {
                wchar_t character;
                UI::Font::Kerning kerning;
                int32_t width;
            } glyphs[] = {{L'a', {1, 2, 5, 0}, 5}, {L'b', {0, 1, 6, 0}, 6}, {L'*', {0, 1, 5, 0}, 5}, {L'|', {0, 0, 2, 0}, 2}};
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\G.mi");
            ResourceWriter::FontDescription description;
            description.height = FontHeight;
            description.baseline = FontBaseline;
            description.sheet = System::Filename(L"Sheets\\EditGlyphs.rsc");
            description.glyphs.SetCount(L'|' + 1, UI::Font::NoGlyph);
            for (size_t i = 0; i < std::size(glyphs); ++i)
            {
                const float u = static_cast<float>(i) / 8.0f;
                const float uvs[4] = {u, 0.0f, u + 1.0f / 16.0f, 1.0f};
                sheet.sprites.Add(Record(std::wstring(1, glyphs[i].character).c_str(), glyphs[i].width, 10, uvs));
                description.glyphs[glyphs[i].character] = static_cast<uint16_t>(i);
                description.kerning.Add(glyphs[i].kerning);
            }
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\EditGlyphs.rsc"), sheet));
            ASSERT_TRUE(ResourceWriter::WriteFont(CompiledFile(FontPath), description));
            editFont = Load<UI::Font>(FontPath);
            ASSERT_NE(nullptr, editFont);
        }

        // A text field in the font with the minimum width, room for 200 characters and nothing else.
        static ResourceWriter::EditFields Plain()
        {
            ResourceWriter::EditFields fields;
            fields.font = System::Filename(FontResource);
            fields.element.minWidth = FieldMinWidth;
            fields.maxLength = 200;
            return fields;
        }

        static ResourceWriter::NumberEditFields PlainNumber()
        {
            ResourceWriter::NumberEditFields fields;
            fields.font = System::Filename(FontResource);
            fields.element.minWidth = FieldMinWidth;
            return fields;
        }

        // The field its description makes from the fields' stored block, laid out in the field area.
        template <typename Element, typename Description, typename FieldsType>
        static std::unique_ptr<Element> Make(const FieldsType& fields, void (*write)(IO::Stream&, const FieldsType&))
        {
            Description description;
            EXPECT_TRUE(InterfaceFixture::Read(
                description, InterfaceFixture::Data([&](IO::Stream& stream) { write(stream, fields); })));
            std::unique_ptr<UI::Element> made(description.CreateInstance(EditFixture::NoDialog));
            if (made == nullptr || made->Type() != Element::TypeId())
            {
                ADD_FAILURE() << "not made";
                return nullptr;
            }
            made->ComputeLayout(0, 0, FieldArea, FieldAreaHeight);
            return std::unique_ptr<Element>(static_cast<Element*>(made.release()));
        }

        static std::unique_ptr<UI::EditElement> MakeField(const ResourceWriter::EditFields& fields)
        {
            return Make<UI::EditElement, UI::EditDescription>(fields, &ResourceWriter::WriteEditDescriptionData);
        }

        static std::unique_ptr<UI::NumberEditElement> MakeNumber(const ResourceWriter::NumberEditFields& fields)
        {
            return Make<UI::NumberEditElement, UI::NumberEditDescription>(
                fields, &ResourceWriter::WriteNumberEditDescriptionData);
        }

        // The key map's suspend count.
        int32_t SuspendCount() const
        {
            keyMap->Suspend(true);
            return keyMap->Suspend(false);
        }

        // One input step in which exactly these keyboard inputs are down.
        void Keys(const std::vector<int32_t>& down)
        {
            std::memset(source.keys, 0, sizeof(source.keys));
            for (int32_t input : down)
            {
                const int scan = ScanCodeOf(input);
                if (scan >= 0)
                    source.keys[scan] = Input::RawInputSource::DownBit;
            }
            device->Update(ScriptedInput::Step);
        }

        // Queues in the keyboard's events the taps (each key pressed and let go) that type the text, a capital with
        // left Shift held around its key: the key bytes of the next read show none of them.
        void QueueTaps(const std::wstring& text)
        {
            source.buffered = true;
            const auto event = [this](int32_t input, bool down) {
                source.keyEvents.push_back({static_cast<uint8_t>(ScanCodeOf(input)), down});
            };
            for (wchar_t character : text)
            {
                const bool capital = character >= L'A' && character <= L'Z';
                if (capital)
                    event(Input::KeyLeftShift, true);
                event(KeyFor(character), true);
                event(KeyFor(character), false);
                if (capital)
                    event(Input::KeyLeftShift, false);
            }
        }

        // One step of keys, then the field's own update with the mouse state (idle: over nothing, no buttons).
        void Frame(UI::Element& field, const std::vector<int32_t>& down,
                   const UI::Element::UpdateState& mouse = ElementFixture::State(-1, -1))
        {
            Keys(down);
            field.Update(ScriptedInput::Step, nullptr, nullptr, mouse);
        }

        // A left press at the offset from the field's left edge, on its middle row.
        static UI::Element::UpdateState PressAt(const UI::Element& field, int32_t offset)
        {
            return ElementFixture::State(field.GetLayoutLeft() + offset,
                                         (field.GetLayoutTop() + field.GetLayoutBottom()) / 2, "L");
        }

        // Activates the field with a press right of its text (the caret goes to the end).
        void Activate(UI::Element& field) { Frame(field, {}, PressAt(field, field.GetLayoutWidth() - 1)); }

        // Types each character with its key, letting go of it after each.
        void Type(UI::Element& field, const wchar_t* text)
        {
            for (const wchar_t* c = text; *c != 0; ++c)
            {
                Frame(field, {KeyFor(*c)});
                Frame(field, {});
            }
        }
    };

    // A user interface showing one dialog whose root (top-left, 200 x 40) holds the field; its events are logged.
    struct Shown
    {
        UI::UserInterface ui;
        ElementFixture::BoxElement* root = nullptr;
        ElementFixture::LoggingDialog* dialog = nullptr;
        UI::EditElement* field = nullptr;

        Shown(Fields& fixture, std::unique_ptr<UI::EditElement> made) : _fixture(fixture)
        {
            root = new ElementFixture::BoxElement();
            root->naturalWidth = FieldArea;
            root->naturalHeight = FieldAreaHeight;
            root->SetAlignment(UI::ElementDescription::AlignTopLeft);
            field = made.release();
            field->SetName(System::String(L"field"));
            root->AddChild(field);
            dialog = new ElementFixture::LoggingDialog(&ui, root, nullptr, nullptr, nullptr, 0);
            ui.AddDialog(dialog);
            Frame({}, -1, -1, false);
        }

        // One input step with the keys down and the mouse (pixels, the scale being 1), then the interface's update.
        void Frame(const std::vector<int32_t>& down, int32_t x, int32_t y, bool left)
        {
            _fixture.source.mouse.cursorX = x;
            _fixture.source.mouse.cursorY = y;
            _fixture.source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            _fixture.Keys(down);
            ui.Update(ScriptedInput::Step);
        }

        int32_t MiddleY() const { return (field->GetLayoutTop() + field->GetLayoutBottom()) / 2; }

        // A press over the field (at its right end) and its release.
        void Press(int32_t offset = -1)
        {
            const int32_t x = offset < 0 ? field->GetLayoutRight() - 1 : field->GetLayoutLeft() + offset;
            Frame({}, x, MiddleY(), true);
            Frame({}, x, MiddleY(), false);
        }

        void Type(const wchar_t* text)
        {
            for (const wchar_t* c = text; *c != 0; ++c)
            {
                Frame({KeyFor(*c)}, -1, -1, false);
                Frame({}, -1, -1, false);
            }
        }

        // The events delivered so far, each as "<element> <code>(a,b,c)", and forgets them.
        std::vector<std::string> TakeEvents()
        {
            std::vector<std::string> events = dialog->events;
            dialog->events.clear();
            return events;
        }

    private:
        Fields& _fixture;
    };
}
