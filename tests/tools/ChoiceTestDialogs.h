#pragma once

// The choosing widgets' test dialogs (tests/data/Dialog/Choices.rsc: a list of twenty labelled items in a scrolling
// container, a radio group of three boxes, a tab set of two tabs; tests/data/Dialog/ComboLayout.rsc: a relative
// layout of a combo box and four boxes) built by the data builder together with the game's sources they draw with
// (the interface material, the body font, the interface sheet and the combo's drop-down), and a user interface
// running one of them by scripted input. The data builder's tests run them on the recording plug-in, the Direct3D 9
// plug-in's tests draw them.

#include "../engine/input/ScriptedInput.h"

#include "data-builder/Builder.h"
#include "io/FileSystem.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/ScrollElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ChoiceTestDialogs
{
    // The dialogs' resource paths in the built data.
    constexpr const wchar_t* ListDialog = L"Dialog/Choices.rsc:List";
    constexpr const wchar_t* RadioDialog = L"Dialog/Choices.rsc:Radio";
    constexpr const wchar_t* TabsDialog = L"Dialog/Choices.rsc:Tabs";
    constexpr const wchar_t* ArrangementDialog = L"Dialog/ComboLayout.rsc:Arrangement";

    // The colours the source gives the list's highlights, the check mark, the tab connector and the two pages' texts.
    constexpr uint32_t HoverColor = 0xFF405060;
    constexpr uint32_t SelectionColor = 0xFF2060C0;
    constexpr uint32_t MarkColor = 0xFF30D050;
    constexpr uint32_t ConnectorColor = 0xFFE0B030;
    constexpr uint32_t PageTextColors[2] = {0xFFF04030, 0xFF30A0F0};
    constexpr int32_t ItemCount = 20;
    constexpr int32_t BoxCount = 3;

    // The arrangement's combo entries, and its boxes: their element names, colours, sizes and gaps (B right of the
    // combo, C below B, D hidden right of B keeping its space, E right of D).
    constexpr const wchar_t* ComboEntries[3] = {L"Hamlet", L"Village", L"Town"};
    constexpr const wchar_t* ComboName = L"Sizes";
    struct ArrangedBox
    {
        const wchar_t* name;
        uint32_t color;
        int32_t width, height;
    };
    constexpr ArrangedBox BoxB{L"BoxB", 0xFFC03030, 60, 30};
    constexpr ArrangedBox BoxC{L"BoxC", 0xFF30C030, 90, 20};
    constexpr ArrangedBox BoxD{L"BoxD", 0xFFC0C030, 40, 30};
    constexpr ArrangedBox BoxE{L"BoxE", 0xFFC030C0, 40, 30};
    constexpr int32_t ArrangementGap = 10;
    constexpr int32_t ArrangementBelowGap = 6;

    // Copies the test dialogs' source and the game's sources they need into the source folder, builds them into the
    // output folder (both made when missing); the builder's messages when that fails, else nothing.
    inline std::string Build(const std::wstring& sourceFolder, const std::wstring& outputFolder)
    {
        namespace fs = std::filesystem;
        const fs::path data(IO::FileSystem::Get()->GetSourceDirectory().Get());
        const fs::path tests = fs::path(IO::FileSystem::GetRootDirectory().Get()) / L".." / L".." / L".." / L"tests";
        const struct
        {
            fs::path from;
            const wchar_t* to;
        } copies[] = {
            {data / L"Material" / L"UI", L"Material\\UI"},
            {data / L"Font" / L"Body.rsc", L"Font\\Body.rsc"},
            {data / L"Font" / L"CharacterSet.rsc", L"Font\\CharacterSet.rsc"},
            {data / L"Dialog" / L"SpriteSheet.rsc", L"Dialog\\SpriteSheet.rsc"},
            {data / L"Dialog" / L"SpriteSheet", L"Dialog\\SpriteSheet"},
            {data / L"Dialog" / L"Combo.rsc", L"Dialog\\Combo.rsc"},
            {tests / L"data" / L"Dialog" / L"Choices.rsc", L"Dialog\\Choices.rsc"},
            {tests / L"data" / L"Dialog" / L"ComboLayout.rsc", L"Dialog\\ComboLayout.rsc"},
        };
        std::error_code error;
        for (const auto& copy : copies)
        {
            const fs::path to = fs::path(sourceFolder) / copy.to;
            fs::create_directories(to.parent_path(), error);
            fs::copy(copy.from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
            if (error)
                return "cannot copy " + copy.from.string() + ": " + error.message();
        }
        DataBuilder::Builder builder(sourceFolder, outputFolder);
        if (builder.Read() && builder.Build())
            return std::string();
        std::string text = "the test dialogs do not build:\n";
        for (const std::wstring& message : builder.GetReport().GetMessages())
        {
            for (wchar_t unit : message)
                text += unit < 0x80 ? static_cast<char>(unit) : '?';
            text += '\n';
        }
        return text;
    }

    // The dialogs built once for a test suite into a scratch folder of the process's own (named after the suite),
    // removed again with it. Empty messages when the build succeeded; the output folder ends with a separator, as
    // the engine's data folder does.
    class BuiltFolder
    {
    public:
        explicit BuiltFolder(const wchar_t* name)
        {
            std::error_code ignored;
            const std::filesystem::path temp = std::filesystem::temp_directory_path(ignored);
            _folder = (temp / (std::wstring(name) + std::to_wstring(GetCurrentProcessId()))).wstring();
            std::filesystem::remove_all(_folder, ignored);
            messages = Build(_folder + L"\\src", _folder + L"\\out");
        }
        ~BuiltFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
        BuiltFolder(const BuiltFolder&) = delete;
        BuiltFolder& operator=(const BuiltFolder&) = delete;

        std::wstring Output() const { return _folder + L"\\out\\"; }

        std::string messages;

    private:
        std::wstring _folder;
    };

    // An event the dialog's handler was given.
    struct Event
    {
        UI::Element* element;
        int32_t code;
        int32_t a, b, c;
    };

    class LoggingDialog : public UI::DialogInstance
    {
    public:
        LoggingDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
            : UI::DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0)
        {
        }

        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override
        {
            events.push_back(Event{element, code, a, b, c});
            UI::DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
        }

        // The events of the code, in order.
        std::vector<Event> Of(int32_t code) const
        {
            std::vector<Event> found;
            for (const Event& event : events)
            {
                if (event.code == code)
                    found.push_back(event);
            }
            return found;
        }

        std::vector<Event> events;
    };

    // A user interface showing one dialog, stepped with the mouse the test scripts; the input device reads the script
    // while it lives.
    class Run
    {
    public:
        explicit Run(const UI::Dialog* resource) : _input(Input::Device::Get())
        {
            if (_input != nullptr)
            {
                _input->ResetState();
                _input->SetRawInputSource(&_source);
            }
            dialog = new LoggingDialog(&ui, resource);
            ui.AddDialog(dialog);
            Step(ui.GetUIWidth() - 1, ui.GetUIHeight() - 1, false);
        }

        ~Run()
        {
            ui.CloseDialog(dialog);
            ui.Update(ScriptedInput::Step);
            if (_input != nullptr)
            {
                _input->SetRawInputSource(nullptr);
                _input->ResetState();
            }
        }

        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // One update with the mouse at (x, y), the left button held or not and the wheel turned by the notches given;
        // the events go to the dialog's handler.
        void Step(int32_t x, int32_t y, bool left, int32_t wheel = 0)
        {
            _source.mouse.cursorX = x;
            _source.mouse.cursorY = y;
            _source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            _source.mouse.wheel = wheel;
            if (_input != nullptr)
                _input->Update(ScriptedInput::Step);
            ui.Update(ScriptedInput::Step);
            ui.UpdateEvents();
        }

        // Moves to (x, y), presses the left button there and lets it go.
        void Click(int32_t x, int32_t y)
        {
            Step(x, y, false);
            Step(x, y, true);
            Step(x, y, false);
        }

        // Grabs the vertical bar's thumb near its top and drags it down past the track's end, the pointer kept inside
        // the bar's drag zone (beyond it the bar shows the value the drag began with), then lets it go there.
        void DragToEnd(const UI::ScrollElement& bar)
        {
            const int32_t x = (bar.GetLayoutLeft() + bar.GetLayoutRight()) / 2;
            const int32_t grabY = bar.GetLayoutTop() + bar.GetEndInset() + 2;
            const int32_t endY = bar.GetLayoutBottom() + UI::ScrollElement::DragZoneMargin / 2;
            Step(x, grabY, false);
            Step(x, grabY, true);
            Step(x, endY, true);
            Step(x, endY, false);
        }

        // Clicks the middle of the element's rectangle.
        void Click(const UI::Element& element)
        {
            Click((element.GetLayoutLeft() + element.GetLayoutRight()) / 2,
                  (element.GetLayoutTop() + element.GetLayoutBottom()) / 2);
        }

        UI::UserInterface ui;
        LoggingDialog* dialog = nullptr;

    private:
        Input::Device* _input;
        ScriptedInput::Source _source;
    };
}
