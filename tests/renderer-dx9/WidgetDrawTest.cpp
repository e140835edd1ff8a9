#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "../engine/input/ScriptedInput.h"

#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "ui/BorderDescription.h"
#include "ui/ButtonDescription.h"
#include "ui/ButtonElement.h"
#include "ui/CheckDescription.h"
#include "ui/CheckElement.h"
#include "ui/ClipRegionElement.h"
#include "ui/ContainerDescription.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/GroupDescription.h"
#include "ui/LabelDescription.h"
#include "ui/LabelElement.h"
#include "ui/ScrollDescription.h"
#include "ui/ScrollElement.h"
#include "ui/StringTable.h"
#include "ui/TextDescription.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Dialogs of the interface widgets made from described resources in the built data's fonts and interface sheet, run
// by scripted input through a user interface and drawn on the plug-in into a target whose pixels are read back.

namespace
{
    // What the dialog's handler was given: the element, the code and the values.
    struct WidgetDrawEvent
    {
        UI::Element* element;
        int32_t code;
        int32_t a;
        int32_t b;
    };

    class WidgetDrawDialog : public UI::DialogInstance
    {
    public:
        WidgetDrawDialog(UI::UserInterface* ui, const UI::Dialog* dialog, std::vector<WidgetDrawEvent>* log)
            : UI::DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), _log(log)
        {
        }

        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override
        {
            _log->push_back(WidgetDrawEvent{element, code, a, b});
            UI::DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
        }

    private:
        std::vector<WidgetDrawEvent>* _log;
    };

    using InterfaceDraw::Area;
    using InterfaceDraw::AreaOf;
    using InterfaceDraw::Near;

    constexpr uint32_t WidgetDrawBackground = 0xFF203040;
    const System::Filename WidgetDrawSheet(L"Dialog\\SpriteSheet.rsc:resource");
    const System::Filename WidgetDrawFont(L"Font\\Body.rsc:resource");
    const System::Filename WidgetDrawTexts(L"Widgets\\Texts.rsc:resource");

    class WidgetDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetUp() override
        {
            ShownWindow::SetUp();
            _input = Input::Device::Get();
            ASSERT_NE(nullptr, _input);
            _input->ResetState();
            _input->SetRawInputSource(&_source);
            ASSERT_NE(nullptr, Object::ExternalPtr<UI::SpriteSheet>(WidgetDrawSheet).Get());
        }

        void TearDown() override
        {
            if (_dialog != nullptr)
            {
                _ui.CloseDialog(_dialog);
                _ui.Update(ScriptedInput::Step);
            }
            if (_input != nullptr)
            {
                _input->SetRawInputSource(nullptr);
                _input->ResetState();
            }
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            ShownWindow::TearDown();
        }

        // Reads what the writer puts on a stream into a resource of the class, which the cache then holds under the
        // path; the path.
        template <typename T>
        System::Filename Cached(const wchar_t* path, const std::function<void(IO::Stream&)>& write)
        {
            IO::MemoryStream written;
            written.Create(1 << 16);
            write(written);
            IO::MemoryStream reading;
            reading.Open(written.GetData(), written.GetCurrentPos());
            T* resource = new T();
            EXPECT_TRUE(resource->Serialize(reading)) << path;
            resource->SetPath(System::Filename(path));
            Object::ExternalFactory::Get()->Add(resource);
            return System::Filename(path);
        }

        void Texts(const std::vector<std::pair<const wchar_t*, std::wstring>>& texts)
        {
            Cached<UI::StringTable>(L"Widgets\\Texts.rsc:resource", [&](IO::Stream& stream) {
                Collection::Array<UI::StringTable::Entry> entries;
                for (const auto& text : texts)
                {
                    UI::StringTable::Entry entry;
                    entry.name = System::String(text.first);
                    entry.text = System::String(text.second.c_str());
                    entries.Add(entry);
                }
                ResourceWriter::WriteStringTableData(stream, entries);
            });
        }

        // A frame of the interface sheet's nine pieces whose names start with the prefix, at least the size given.
        System::Filename Frame(const wchar_t* path, const std::wstring& prefix, int32_t width, int32_t height)
        {
            static const wchar_t* const pieces[UI::BorderElement::PieceCount] = {
                L"TopLeft", L"Top", L"TopRight", L"Left", L"Center", L"Right", L"BottomLeft", L"Bottom", L"BottomRight"};
            ResourceWriter::BorderFields fields;
            fields.element.minWidth = width;
            fields.element.minHeight = height;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.sheet = WidgetDrawSheet;
            for (int32_t piece = 0; piece < UI::BorderElement::PieceCount; ++piece)
                fields.names[piece] = System::String((prefix + pieces[piece]).c_str());
            return Cached<UI::BorderDescription>(
                path, [&](IO::Stream& stream) { ResourceWriter::WriteBorderDescriptionData(stream, fields); });
        }

        // Opens the dialog whose root the description at the path makes, and runs one update with the mouse away.
        UI::Element* Open(const System::Filename& root)
        {
            _resource.SetRoot(Object::ExternalPtr<UI::ElementDescription>(root));
            _dialog = new WidgetDrawDialog(&_ui, &_resource, &_events);
            _ui.AddDialog(_dialog);
            Step(_ui.GetUIWidth() - 1, _ui.GetUIHeight() - 1, false);
            return _dialog->GetRoot();
        }

        // One update with the mouse at (x, y), the left button held or not, the wheel moved by the notches given;
        // the events go to the dialog's handler.
        void Step(int32_t x, int32_t y, bool left, int32_t wheel = 0)
        {
            _source.mouse.cursorX = x;
            _source.mouse.cursorY = y;
            _source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            _source.mouse.wheel = wheel;
            _input->Update(ScriptedInput::Step);
            _ui.Update(ScriptedInput::Step);
            _ui.UpdateEvents();
        }

        // The interface drawn over the background; its pixels.
        InterfaceDraw::Pixels Draw() { return InterfaceDraw::Draw(*_context, _ui, WidgetDrawBackground); }

        // The pixels of the area that are near the colour.
        static int32_t CountNear(const InterfaceDraw::Pixels& pixels, const Area& area, uint32_t color)
        {
            return pixels.CountIn(area, [color](uint32_t pixel) { return Near(pixel, color); });
        }

        // The pixels that differ from the background, each either inside one of the areas or counted as outside.
        static void CountShown(const InterfaceDraw::Pixels& pixels, const std::vector<Area>& areas,
                               std::vector<int32_t>& inside, int32_t& outside)
        {
            inside.assign(areas.size(), 0);
            outside = 0;
            for (int32_t y = 0; y < pixels.height; ++y)
            {
                for (int32_t x = 0; x < pixels.width; ++x)
                {
                    if (Near(pixels.At(x, y), WidgetDrawBackground))
                        continue;
                    size_t k = 0;
                    while (k < areas.size() && !areas[k].Holds(x, y))
                        ++k;
                    if (k < areas.size())
                        ++inside[k];
                    else
                        ++outside;
                }
            }
        }

        Input::Device* _input = nullptr;
        ScriptedInput::Source _source;
        UI::UserInterface _ui;
        UI::Dialog _resource;
        WidgetDrawDialog* _dialog = nullptr;
        std::vector<WidgetDrawEvent> _events;
    };

    // The state colours of the button: its label's icon (the sheet's white sprite) shows each of them exactly.
    constexpr uint32_t WidgetDrawStateColors[UI::ButtonElement::StateCount] = {0xFF2040E0, 0xFF808080, 0xFF10E020,
                                                                               0xFFE02010};
}

// A group holding a button labelled with an icon and a text, and a check box: both draw; the label takes the colour
// of the button's state on its icon; a scripted click on the button reaches the dialog's handler once, with the
// mouse position; a click on the check box checks it, shows its mark and reaches the handler too.
TEST_F(WidgetDrawTest, LabelledButtonAndCheckBoxDrawAndTheirClicksReachTheDialog)
{
    Texts({{L"ok", L"Build"}, {L"sound", L"Sound"}});
    std::vector<System::Filename> visuals;
    const wchar_t* const prefixes[UI::ButtonElement::StateCount] = {L"Button", L"ButtonDisabled", L"ButtonHover",
                                                                    L"ButtonPressed"};
    for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
    {
        const std::wstring path = L"Widgets\\Visual" + std::to_wstring(state) + L".rsc:resource";
        visuals.push_back(Frame(path.c_str(), prefixes[state], 120, 32));
    }
    auto label = [&](const wchar_t* path, const wchar_t* text, const wchar_t* icon) {
        ResourceWriter::LabelFields fields;
        fields.text.element.alignment = UI::ElementDescription::AlignMiddleCenter;
        fields.text.font = WidgetDrawFont;
        fields.text.table = WidgetDrawTexts;
        fields.text.textName = System::String(text);
        fields.iconSheet = WidgetDrawSheet;
        fields.iconName = System::String(icon);
        fields.iconWidth = 12;
        fields.iconHeight = 12;
        fields.gap = 4;
        return Cached<UI::LabelDescription>(
            path, [&](IO::Stream& stream) { ResourceWriter::WriteLabelDescriptionData(stream, fields); });
    };

    ResourceWriter::ButtonFields button;
    button.element.alignment = UI::ElementDescription::AlignTopLeft;
    button.element.paddingLeft = 20;
    button.element.paddingTop = 20;
    for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
    {
        button.slots[state] = visuals[static_cast<size_t>(state)];
        button.colors[state] = WidgetDrawStateColors[state];
    }
    button.slots[UI::ButtonElement::SlotLabel] = label(L"Widgets\\ButtonLabel.rsc:resource", L"ok", L"White");
    const System::Filename buttonPath = Cached<UI::ButtonDescription>(
        L"Widgets\\Button.rsc:resource",
        [&](IO::Stream& stream) { ResourceWriter::WriteButtonDescriptionData(stream, button); });

    ResourceWriter::BorderFields mark;
    mark.element.minWidth = 16;
    mark.element.minHeight = 16;
    mark.element.alignment = UI::ElementDescription::AlignMiddleLeft;
    mark.element.paddingLeft = 6;
    mark.sheet = WidgetDrawSheet;
    mark.names[UI::BorderElement::PieceCenter] = System::String(L"CheckMark");
    ResourceWriter::CheckFields check;
    check.button = button;
    check.button.element.paddingTop = 70;
    check.button.slots[UI::ButtonElement::SlotLabel] = label(L"Widgets\\CheckLabel.rsc:resource", L"sound", L"");
    for (uint32_t& color : check.button.colors)
        color = 0xFFFFFFFF;
    check.checkMark = Cached<UI::BorderDescription>(
        L"Widgets\\Mark.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteBorderDescriptionData(stream, mark); });
    const System::Filename checkPath = Cached<UI::CheckDescription>(
        L"Widgets\\Check.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteCheckDescriptionData(stream, check); });

    ResourceWriter::GroupFields group;
    group.element.alignment = UI::ElementDescription::AlignTopLeft;
    group.children.Add(buttonPath);
    group.children.Add(checkPath);
    const System::Filename groupPath = Cached<UI::GroupDescription>(
        L"Widgets\\Group.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteGroupDescriptionData(stream, group); });

    UI::Element* root = Open(groupPath);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(2, root->ChildCount());
    ASSERT_TRUE(root->Child(0) != nullptr && root->Child(0)->Type() == UI::ButtonElement::TypeId());
    ASSERT_TRUE(root->Child(1) != nullptr && root->Child(1)->Type() == UI::CheckElement::TypeId());
    auto* pressable = static_cast<UI::ButtonElement*>(root->Child(0));
    auto* box = static_cast<UI::CheckElement*>(root->Child(1));
    const UI::Element* buttonLabel = pressable->Child(UI::ButtonElement::SlotLabel);
    ASSERT_TRUE(buttonLabel != nullptr && buttonLabel->Type() == UI::LabelElement::TypeId());
    const Area buttonArea = AreaOf(*pressable);
    const Area boxArea = AreaOf(*box);
    ASSERT_EQ((std::vector<int32_t>{20, 20, 140, 52}),
              (std::vector<int32_t>{buttonArea.left, buttonArea.top, buttonArea.right, buttonArea.bottom}));
    ASSERT_EQ(70, boxArea.top);
    const int32_t buttonX = (buttonArea.left + buttonArea.right) / 2;
    const int32_t buttonY = (buttonArea.top + buttonArea.bottom) / 2;
    const int32_t boxX = (boxArea.left + boxArea.right) / 2;
    const int32_t boxY = (boxArea.top + boxArea.bottom) / 2;

    // Away from the button: the normal colour on the 12 x 12 icon; nothing drawn outside the two widgets.
    InterfaceDraw::Pixels pixels = Draw();
    std::vector<int32_t> inside;
    int32_t outside = 0;
    CountShown(pixels, {buttonArea, boxArea}, inside, outside);
    EXPECT_EQ(0, outside);
    EXPECT_GT(inside[0], 120 * 32 / 2) << "the button's frame";
    EXPECT_GT(inside[1], 120 * 32 / 2) << "the check box's frame";
    const int32_t iconPixels = 12 * 12;
    const int32_t normalShown = CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StateNormal]);
    EXPECT_GE(normalShown, iconPixels);
    EXPECT_EQ(0, CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StateHover]));

    // Over it: the hover colour; held: the pressed colour; released: activated once at the mouse.
    Step(buttonX, buttonY, false);
    pixels = Draw();
    EXPECT_GE(CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StateHover]), iconPixels);
    EXPECT_EQ(0, CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StateNormal]));
    _events.clear();
    Step(buttonX, buttonY, true);
    pixels = Draw();
    EXPECT_GE(CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StatePressed]), iconPixels);
    Step(buttonX, buttonY, false);
    std::vector<WidgetDrawEvent> activations;
    for (const WidgetDrawEvent& event : _events)
    {
        if (event.code == UI::ElementEvent::ButtonActivated)
            activations.push_back(event);
    }
    ASSERT_EQ(1u, activations.size());
    EXPECT_EQ(pressable, activations[0].element);
    EXPECT_EQ(buttonX, activations[0].a);
    EXPECT_EQ(buttonY, activations[0].b);

    // Disabled: the disabled colour on the icon, and a click fires nothing.
    pressable->Enable(false);
    Step(buttonX, buttonY, false);
    pixels = Draw();
    EXPECT_GE(CountNear(pixels, buttonArea, WidgetDrawStateColors[UI::ButtonElement::StateDisabled]), iconPixels);
    _events.clear();
    Step(buttonX, buttonY, true);
    Step(buttonX, buttonY, false);
    for (const WidgetDrawEvent& event : _events)
        EXPECT_NE(static_cast<int32_t>(UI::ElementEvent::ButtonActivated), event.code);

    // The check box: unchecked, then checked by a click that reaches the handler; the mark adds pixels.
    Step(boxX, boxY, false);
    const InterfaceDraw::Pixels unchecked = Draw();
    EXPECT_FALSE(box->IsChecked());
    _events.clear();
    Step(boxX, boxY, true);
    Step(boxX, boxY, false);
    EXPECT_TRUE(box->IsChecked());
    int32_t boxActivations = 0;
    for (const WidgetDrawEvent& event : _events)
        boxActivations += event.code == UI::ElementEvent::ButtonActivated && event.element == box ? 1 : 0;
    EXPECT_EQ(1, boxActivations);
    const InterfaceDraw::Pixels checked = Draw();
    const UI::Element* markElement = box->Child(UI::CheckElement::SlotCheckMark);
    ASSERT_NE(nullptr, markElement);
    const Area markArea = AreaOf(*markElement);
    int32_t changed = 0;
    int32_t changedOutsideMark = 0;
    for (int32_t y = 0; y < checked.height; ++y)
    {
        for (int32_t x = 0; x < checked.width; ++x)
        {
            if (!Near(unchecked.At(x, y), checked.At(x, y)))
            {
                ++changed;
                changedOutsideMark += markArea.Holds(x, y) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(changed, 16) << "the check mark";
    EXPECT_EQ(0, changedOutsideMark);
}

// A container of 180 x 60 whose content is a text wrapped far taller than its clip region, with a vertical bar: the
// text draws only inside the clip region (the bar beside it), before and after scrolling by the wheel and by dragging
// the bar, and the lines shown move with the offset.
TEST_F(WidgetDrawTest, TallWrappedTextInAContainerDrawsOnlyInsideItsClipRegion)
{
    std::wstring tall;
    // Short enough for one batch of the test context's vertex buffer (64 KiB, 341 sprites).
    for (int32_t k = 0; k < 12; ++k)
        tall += L"Settlers carry stone " + std::to_wstring(k) + L". ";
    Texts({{L"tall", tall}});
    ResourceWriter::TextFields text;
    text.element.alignment = UI::ElementDescription::AlignTopLeft;
    text.font = WidgetDrawFont;
    text.table = WidgetDrawTexts;
    text.textName = System::String(L"tall");
    text.wrap = true;
    text.wrapWidth = 150;
    const System::Filename textPath = Cached<UI::TextDescription>(
        L"Widgets\\Tall.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, text); });

    ResourceWriter::ScrollFields bar;
    bar.sheet = WidgetDrawSheet;
    const wchar_t* const pieces[UI::ScrollElement::PieceCount] = {
        L"ScrollTrackTop", L"ScrollTrackMiddle", L"ScrollTrackBottom", L"ScrollBarTop", L"ScrollBarMiddle",
        L"ScrollBarBottom", L"ScrollBarHoverTop", L"ScrollBarHoverMiddle", L"ScrollBarHoverBottom"};
    for (int32_t piece = 0; piece < UI::ScrollElement::PieceCount; ++piece)
        bar.names[piece] = System::String(pieces[piece]);
    const System::Filename barPath = Cached<UI::ScrollDescription>(
        L"Widgets\\Bar.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteScrollDescriptionData(stream, bar); });

    ResourceWriter::ContainerFields fields;
    fields.element.alignment = UI::ElementDescription::AlignTopLeft;
    fields.element.paddingLeft = 30;
    fields.element.paddingTop = 40;
    fields.width = 180;
    fields.height = 60;
    fields.spacing = 2;
    fields.content = textPath;
    fields.verticalBar = barPath;
    const System::Filename containerPath = Cached<UI::ContainerDescription>(
        L"Widgets\\Container.rsc:resource",
        [&](IO::Stream& stream) { ResourceWriter::WriteContainerDescriptionData(stream, fields); });
    ResourceWriter::GroupFields group;
    group.element.alignment = UI::ElementDescription::AlignTopLeft;
    group.children.Add(containerPath);
    const System::Filename groupPath = Cached<UI::GroupDescription>(
        L"Widgets\\Group.rsc:resource", [&](IO::Stream& stream) { ResourceWriter::WriteGroupDescriptionData(stream, group); });

    UI::Element* root = Open(groupPath);
    ASSERT_TRUE(root != nullptr && root->ChildCount() == 1 && root->Child(0) != nullptr &&
                root->Child(0)->Type() == UI::ContainerElement::TypeId());
    auto* container = static_cast<UI::ContainerElement*>(root->Child(0));
    UI::ClipRegionElement* clip = container->GetClipRegion();
    UI::ScrollElement* scroll = container->GetVerticalBar();
    ASSERT_TRUE(clip != nullptr && scroll != nullptr && clip->GetContent() != nullptr);
    ASSERT_EQ(UI::TextElement::TypeId(), clip->GetContent()->Type());
    const UI::Element* content = clip->GetContent();
    ASSERT_GT(content->GetLayoutBottom() - content->GetLayoutTop(), 2 * 60) << "a text far taller than its window";
    ASSERT_GT(scroll->GetMaxValue(), 0.0f);
    const Area window = AreaOf(*clip);
    const Area barArea = AreaOf(*scroll);
    EXPECT_EQ(30, window.left);
    EXPECT_EQ(40, window.top);
    EXPECT_LE(window.right + 2, barArea.left);

    // Drawn area by area: the clip region (right and bottom inclusive, as the scissor is) and the bar.
    const Area clipped{window.left, window.top, window.right + 1, window.bottom + 1};
    auto drawnOnlyInside = [&](const char* when) {
        InterfaceDraw::Pixels pixels = Draw();
        std::vector<int32_t> inside;
        int32_t outside = 0;
        CountShown(pixels, {clipped, barArea}, inside, outside);
        EXPECT_EQ(0, outside) << when;
        EXPECT_GT(inside[0], 150) << when << ": glyph pixels of the text";
        EXPECT_GT(inside[1], 0) << when << ": the bar";
        return pixels;
    };
    const InterfaceDraw::Pixels atStart = drawnOnlyInside("at the start");

    // Dragging the bar down scrolls: at value 0 the bar begins at the track's start, inside the end inset.
    const int32_t grabX = (barArea.left + barArea.right) / 2;
    const int32_t grabY = barArea.top + scroll->GetEndInset() + 3;
    Step(grabX, grabY, false);
    Step(grabX, grabY, true);
    Step(grabX, grabY + 40, true);
    Step(grabX, grabY + 40, false);
    const float dragged = scroll->GetCurrentValue();
    EXPECT_GT(dragged, 0.0f);
    Step(window.left + 10, window.top + 10, false);
    EXPECT_EQ(static_cast<int32_t>(dragged), clip->GetOffsetY());
    EXPECT_EQ(window.top - clip->GetOffsetY(), content->GetLayoutTop());
    const InterfaceDraw::Pixels afterDrag = drawnOnlyInside("after the drag");
    EXPECT_NE(atStart.values, afterDrag.values) << "other lines in the window";

    // The wheel towards the start, over the text: the value goes down over the next updates, never below 0.
    Step(window.left + 10, window.top + 10, false, 120);
    for (int32_t k = 0; k < 10; ++k)
        Step(window.left + 10, window.top + 10, false);
    EXPECT_LT(scroll->GetCurrentValue(), dragged);
    EXPECT_GE(scroll->GetCurrentValue(), 0.0f);
    Step(window.left + 10, window.top + 10, false);
    EXPECT_EQ(window.top - clip->GetOffsetY(), content->GetLayoutTop());
    drawnOnlyInside("after the wheel");
}

