// Every shipped window as a player meets it, laid out on the smallest screen (800 x 600) and on a wide one
// (1280 x 720) at the interface scale the game sets (its option's, 100 %), without a renderer: every dialog of the
// data and every entity kind's window on each of its pages and tabs, with the widest of what their texts show in
// play, holds its shown elements on the screen and inside its frame, no two of its texts over each other and no text
// or control on another control; the toolbar's bars and every button's tool tip lie on the screen; every check box
// has a face under its mark; the windows that open beside the status bar and the toolbar leave the bars' controls and
// texts free.
#include "game/interface/LayoutFaults.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/hud/ToolUI.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/tutorial/TutorialInstance.h"
#include "interface/windows/FollowDialog.h"

#include "achievement/AchievementManager.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "ui/CheckDescription.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/PageElement.h"
#include "ui/RadioElement.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using LayoutFaults::DeviceSize;
    using LayoutFaults::Narrow;

    struct ScreenSize
    {
        int32_t width;
        int32_t height;
    };
    // The smallest display mode the options offer, and a wide one.
    constexpr ScreenSize LayoutScreens[] = {{800, 600}, {1280, 720}};

    // The widest values the windows' parameters take in play, by the element that shows them; any other parameter
    // is a count.
    const std::map<std::wstring, std::wstring> WidestParameters = {
        {L"labelTitleParam", L"Hollowsthorpe upon Beck"}, // a town's name, as long as the name field takes
        {L"textName", L"Gweneline Hollowsthorpe"},        // a citizen's names
        {L"textNameIs", L"Gweneline"},
        {L"textProfession", L"Orchardkeeper"},
    };
    const wchar_t* const WidestCount = L"9999";
    constexpr int32_t WidestNumber = 9999;

    int32_t InkWidth(const UI::Element& element)
    {
        const LayoutFaults::Box ink = LayoutFaults::InkBox(element);
        return ink.right - ink.left;
    }

    void CollectTexts(UI::Element* element, std::vector<UI::TextElement*>& texts,
                      std::vector<UI::NumberElement*>& numbers)
    {
        if (element == nullptr)
            return;
        if (auto* text = dynamic_cast<UI::TextElement*>(element))
            texts.push_back(text);
        if (auto* number = dynamic_cast<UI::NumberElement*>(element))
            numbers.push_back(number);
        for (int32_t i = 0; i < element->ChildCount(); ++i)
            CollectTexts(element->Child(i), texts, numbers);
    }

    void FillParameters(UI::TextElement& text)
    {
        const auto widest = WidestParameters.find(text.GetName().Get() != nullptr ? text.GetName().Get() : L"");
        for (int32_t p = 0; p < text.GetParameterCount(); ++p)
            text.SetParameter(p, System::String(widest != WidestParameters.end() ? widest->second.c_str() : WidestCount));
    }

    // Each text of the window shows the widest of what it shows in play: a text that alone uses a table of several
    // entries shows one of them at a time (a month, a kind of clothing), so the widest; parameters and numbers their
    // widest values; the title keeps the kind's name.
    void ShowWidest(UI::DialogInstance& window)
    {
        std::vector<UI::TextElement*> texts;
        std::vector<UI::NumberElement*> numbers;
        CollectTexts(window.GetRoot(), texts, numbers);
        std::map<const UI::StringTable*, int32_t> users;
        for (const UI::TextElement* text : texts)
            ++users[text->GetText().GetStringTable().Get()];
        for (UI::TextElement* text : texts)
        {
            const Object::ExternalPtr<UI::StringTable> table = text->GetText().GetStringTable();
            // The frame titles a window with its kind's name as it is made.
            const bool titled = text->GetName() == System::String(ToolUI::TitleName);
            if (!titled && table.IsValid() && table->GetCount() > 1 && users[table.Get()] == 1)
            {
                int32_t widest = text->GetText().Index();
                int32_t widestWidth = -1;
                for (int32_t entry = 0; entry < table->GetCount(); ++entry)
                {
                    text->SetText(UI::String(table, entry));
                    FillParameters(*text);
                    text->ComputeSize();
                    if (InkWidth(*text) > widestWidth)
                    {
                        widestWidth = InkWidth(*text);
                        widest = entry;
                    }
                }
                text->SetText(UI::String(table, widest));
            }
            FillParameters(*text);
        }
        for (UI::NumberElement* number : numbers)
        {
            if (number->GetNumberType() == UI::NumberDescription::NumberInteger)
                number->SetValue(WidestNumber);
            else
                number->SetValue(static_cast<float>(WidestNumber));
        }
    }

    // The panels a kind puts on a window's page, shown as they are with an entity of the kind (without one, a panel
    // hides itself).
    void ShowPanels(UI::Element& page)
    {
        for (int32_t i = 0; i < page.ChildCount(); ++i)
        {
            if (UI::Element* panel = page.Child(i))
                panel->SetFlagsOnOff(0, UI::Element::FlagHidden);
        }
    }

    void ShowAll(UI::Element& element)
    {
        element.SetFlagsOnOff(0, UI::Element::FlagHidden);
        for (int32_t i = 0; i < element.ChildCount(); ++i)
        {
            if (UI::Element* child = element.Child(i))
                ShowAll(*child);
        }
    }

    // The resource paths of the dialogs the data's sources make ("Dir/Name.rsc" or "Dir/Name.rsc:id").
    std::vector<std::wstring> ShippedResources(const std::wstring& family)
    {
        const std::filesystem::path sources(IO::FileSystem::Get()->GetSourceDirectory().Get());
        const std::regex comment("<!--[\\s\\S]*?-->");
        const std::regex element("<" + std::string(family.begin(), family.end()) + "(\\s[^>]*)?>");
        const std::regex id("\\bid=\"([A-Za-z0-9_]+)\"");
        std::vector<std::wstring> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
        {
            if (!entry.is_regular_file() || entry.path().extension() != L".rsc")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream read;
            read << file.rdbuf();
            const std::string source = std::regex_replace(read.str(), comment, "");
            std::wstring path = std::filesystem::relative(entry.path(), sources).generic_wstring();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), element); it != std::sregex_iterator();
                 ++it)
            {
                std::smatch named;
                const std::string attributes = (*it)[1].str();
                if (std::regex_search(attributes, named, id))
                {
                    const std::string identifier = named[1].str();
                    paths.push_back(path + L":" + std::wstring(identifier.begin(), identifier.end()));
                }
                else
                    paths.push_back(path);
            }
        }
        return paths;
    }

    class ShippedLayout : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            dialogs = new std::vector<std::wstring>(ShippedResources(L"Dialog"));
            kinds = new std::vector<std::wstring>(ShippedResources(L"ComponentDescription"));
        }
        static void TearDownTestSuite()
        {
            delete dialogs;
            delete kinds;
        }

        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            global = std::make_unique<GlobalResources>();
            global->Load();
            const GameOptions options;
            ui.SetUIScale(options.uiScale);
        }

        void TearDown() override
        {
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            Input::Configuration::Get()->GetKeyMap()->ClearAll();
            global.reset();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        // The window laid out over the screen as the interface lays it out, with its widest texts (and, for a kind's
        // window, on the page of that index with its panels shown): its faults.
        std::vector<std::string> Faults(UI::DialogInstance& window, const ScreenSize& screen,
                                        UI::PageElement* pages = nullptr, int32_t page = 0)
        {
            ShowWidest(window);
            window.ComputeLayout(0, 0, ui.GetUIWidth(), ui.GetUIHeight());
            if (pages != nullptr)
            {
                // The host turns to the page of its entity's state and the panels hide themselves in the layout's
                // first step for want of an entity: the page is shown again and the window's root placed again as
                // the layout places it.
                pages->SetActivePage(page);
                ShowPanels(*pages->Child(page));
                UI::Element* root = window.GetRoot();
                int32_t w = 0, h = 0;
                root->GetPaddedSize(w, h);
                int32_t placedWidth = std::max(root->GetLayoutWidth(),
                                               root->GetMinWidth() - root->GetLeftPad() - root->GetRightPad());
                int32_t placedHeight = std::max(root->GetLayoutHeight(),
                                                root->GetMinHeight() - root->GetTopPad() - root->GetBottomPad());
                int32_t x = 0, y = 0;
                UI::Element::GetAlignedPosition(root->GetAlignment(), 0, 0, ui.GetUIWidth(), ui.GetUIHeight(),
                                                window.GetLeftCorner(), window.GetTopCorner(), root->GetLeftPad(),
                                                root->GetRightPad(), root->GetTopPad(), root->GetBottomPad(), x, y,
                                                placedWidth, placedHeight, false, false);
                root->ComputeLayout(x, y, x + w, y + h);
            }
            return LayoutFaults::Find(window, screen.width, screen.height);
        }

        static const UI::Dialog* Dialog(const std::wstring& path)
        {
            return Object::ExternalPtr<UI::Dialog>::Cast(
                Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path.c_str())));
        }

        static std::vector<std::wstring>* dialogs;
        static std::vector<std::wstring>* kinds;
        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        std::unique_ptr<GlobalResources> global;
        UI::UserInterface ui;
    };

    std::vector<std::wstring>* ShippedLayout::dialogs = nullptr;
    std::vector<std::wstring>* ShippedLayout::kinds = nullptr;
}

// Every dialog of the data, as its resource lays it out.
TEST_F(ShippedLayout, EveryDialogKeepsItsTextsAndControlsInReach)
{
    ASSERT_GT(dialogs->size(), 30u);
    for (const ScreenSize& screen : LayoutScreens)
    {
        const DeviceSize size(screen.width, screen.height);
        for (const std::wstring& path : *dialogs)
        {
            const UI::Dialog* resource = Dialog(path);
            ASSERT_NE(nullptr, resource) << Narrow(System::String(path.c_str()));
            UI::DialogInstance window(&ui, resource, nullptr, nullptr, nullptr, 0);
            EXPECT_EQ(std::vector<std::string>{}, Faults(window, screen))
                << Narrow(System::String(path.c_str())) << " at " << screen.width << " x " << screen.height;
        }
    }
}

// Every shipped check box has a face in each of its states for its mark to lie on: without one, an unchecked box
// shows only its label.
TEST_F(ShippedLayout, EveryCheckBoxHasAFaceInEachState)
{
    const std::vector<std::wstring> boxes = ShippedResources(L"CheckDescription");
    ASSERT_GT(boxes.size(), 20u);
    for (const std::wstring& path : boxes)
    {
        const Object::ExternalPtr<UI::CheckDescription> box(
            Object::ExternalPtr<UI::CheckDescription>::Cast(cache->FindOrLoad(System::Filename(path.c_str()))));
        ASSERT_TRUE(box.IsValid()) << Narrow(System::String(path.c_str()));
        for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
            EXPECT_TRUE(box->GetSlot(state).IsValid()) << Narrow(System::String(path.c_str())) << " state " << state;
    }
}

// Every entity kind's window, on each of its pages and each tab of its report.
TEST_F(ShippedLayout, EveryKindsWindowKeepsItsTextsAndControlsInReachOnEachPageAndTab)
{
    int32_t windows = 0;
    for (const ScreenSize& screen : LayoutScreens)
    {
        const DeviceSize size(screen.width, screen.height);
        for (const std::wstring& path : *kinds)
        {
            const Object::ExternalPtr<ComponentDescription> kind(Object::ExternalPtr<ComponentDescription>::Cast(
                cache->FindOrLoad(System::Filename(path.c_str()))));
            const UIDescription* panels = kind.IsValid() ? kind->GetDescription<UIDescription>() : nullptr;
            if (panels == nullptr || !panels->panelDialog.IsValid())
                continue;
            ++windows;
            UI::DialogInstance window(&ui, panels->panelDialog.Get(), nullptr, kind.Get(), nullptr, 0);
            auto* pages = dynamic_cast<UI::PageElement*>(window.FindElement(System::String(EntityUI::PagesName)).Get());
            auto* tabs = static_cast<UI::TabElement*>(window.FindElementType(UI::TabElement::TypeId()).Get());
            for (int32_t page = 0; page < (pages != nullptr ? pages->ChildCount() : 1); ++page)
            {
                for (int32_t tab = 0; tab < (tabs != nullptr ? tabs->GetTabCount() : 1); ++tab)
                {
                    if (tabs != nullptr)
                        tabs->SetActiveTab(tab);
                    EXPECT_EQ(std::vector<std::string>{},
                              Faults(window, screen, pages, page))
                        << Narrow(System::String(path.c_str())) << " page " << page << " tab " << tab << " at "
                        << screen.width << " x " << screen.height;
                }
            }
        }
    }
    EXPECT_GT(windows, 30);
}

// The toolbar and each of its nested bars, opened from its button, lie on the screen; so does every button's tool
// tip, opened with the mouse at either upper corner of the button, once its texts are filled in.
TEST_F(ShippedLayout, TheToolbarsAndTheirToolTipsLieOnTheScreen)
{
    const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(root.IsValid());
    const System::Time frame(static_cast<int64_t>(16666));
    for (const ScreenSize& screen : LayoutScreens)
    {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        const DeviceSize size(screen.width, screen.height);
        auto* bar = new ToolbarDialog(&ui, Dialog(ToolbarDialog::DialogPath), nullptr, root.Get());
        ui.AddDialog(bar);
        ui.Update(frame);
        std::vector<ToolbarDialog*> bars{bar};
        for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
        {
            if (bar->GetEntry(i)->entryKind != ToolbarSubToolbar)
                continue;
            auto* check = static_cast<UI::CheckElement*>(bar->GetEntryElement(i));
            check->EnableCheck(true);
            bar->OnElementEvent(check, UI::ElementEvent::ButtonActivated, i, 0, 0, 0, nullptr);
            ui.Update(frame);
            ASSERT_NE(nullptr, bar->GetOpenSubToolbar());
            bars.push_back(bar->GetOpenSubToolbar());
            EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Find(*bars.back(), screen.width, screen.height))
                << "the bar of entry " << i;
            // No frame of the nested bar reaches over the row of buttons it opened from.
            std::vector<const UI::Element*> framed{bars.back()->GetRoot()};
            for (size_t k = 0; k < framed.size(); ++k)
            {
                if (const UI::Element* border = framed[k]->GetBorder().Get())
                    EXPECT_LE(border->GetLayoutBottom(), bar->GetRadio()->GetLayoutTop()) << "the bar of entry " << i;
                for (int32_t c = 0; c < framed[k]->ChildCount(); ++c)
                {
                    if (const UI::Element* child = framed[k]->Child(c))
                        framed.push_back(child);
                }
            }
            for (ToolbarDialog* shown : {bar, bars.back()})
            {
                for (int32_t k = 0; k < shown->GetEntryCount(); ++k)
                {
                    UI::Element* button = shown->GetEntryElement(k);
                    if (button == nullptr || !button->IsToolTipValid())
                        continue;
                    for (int32_t x : {button->GetLayoutLeft() + 1, button->GetLayoutRight() - 1})
                    {
                        ui.BeginToolTip(shown, button, x, button->GetLayoutTop() + 1);
                        ui.Update(frame);
                        ui.Update(frame);
                        ASSERT_NE(nullptr, ui.GetToolTip());
                        EXPECT_EQ(std::vector<std::string>{},
                                  LayoutFaults::Find(*ui.GetToolTip(), screen.width, screen.height))
                            << "the tip of entry " << k << " of bar " << bars.size() - 1 << " at " << x;
                        ui.EndToolTip(button);
                        ui.Update(frame);
                    }
                }
            }
            check->EnableCheck(false);
            bar->OnElementEvent(check, UI::ElementEvent::ButtonActivated, i, 0, 0, 0, nullptr);
            ui.Update(frame);
        }
        EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Find(*bar, screen.width, screen.height));
        ui.CloseDialog(bar);
        ui.Update(frame);
    }
}

// The windows a player meets beside the status bar and the toolbar, each where the game opens it (the tutorial's window
// at its place by the right edge, the follow window, the build's version beside the pause menu), leave the bars'
// controls in reach and their texts in view.
TEST_F(ShippedLayout, WindowsBesideTheBarsLeaveTheirControlsAndTextsFree)
{
    const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(root.IsValid());
    const Object::ExternalPtr<ComponentDescription> tutorial(Object::ExternalPtr<ComponentDescription>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/Tutorial/Tutorial.rsc:window"))));
    ASSERT_TRUE(tutorial.IsValid());
    const System::Time frame(static_cast<int64_t>(16666));
    for (const ScreenSize& screen : LayoutScreens)
    {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        const DeviceSize size(screen.width, screen.height);
        auto* toolbar = new ToolbarDialog(&ui, Dialog(ToolbarDialog::DialogPath), nullptr, root.Get());
        ui.AddDialog(toolbar);
        ui.Update(frame);
        // The status bar with every indicator it shows in play (a town's problems, each kind of weather).
        UI::DialogInstance status(&ui, Dialog(StatusBarUI::DialogPath), nullptr, nullptr, nullptr, 0);
        ShowAll(*status.GetRoot());
        Faults(status, screen);
        FollowDialog follow(&ui, Dialog(FollowDialog::DialogPath), nullptr, nullptr);
        UI::DialogInstance version(&ui, Dialog(MainMenuDialog::BuildIdDialogPath), nullptr, nullptr, nullptr, 0);
        UI::DialogInstance guide(&ui, tutorial->GetDescription<UIDescription>()->panelDialog.Get(), nullptr,
                                 tutorial.Get(), nullptr, 0);
        guide.SetUpperLeft(screen.width - TutorialInstance::WindowOffsetFromRight, ToolController::DescriptionWindowTop,
                           false);
        const std::pair<const char*, UI::DialogInstance*> windows[] = {
            {"the follow window", &follow}, {"the version", &version}, {"the tutorial's window", &guide}};
        for (const auto& [name, window] : windows)
        {
            Faults(*window, screen);
            EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Covering(*window, status)) << name;
            EXPECT_EQ(std::vector<std::string>{}, LayoutFaults::Covering(*window, *toolbar)) << name;
        }
        ui.CloseDialog(toolbar);
        ui.Update(frame);
    }
}

// A window takes the size of the page it shows: on the construction and removal pages the town hall's and the trade
// post's windows, whose normal page holds a report, are as large as a house's.
TEST_F(ShippedLayout, TheReportWindowsTakeTheSizeOfTheirPage)
{
    const DeviceSize size(LayoutScreens[0].width, LayoutScreens[0].height);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const wchar_t* path : {L"Game/Building/House.rsc", L"Game/Building/TownHall.rsc", L"Game/Building/TradePost.rsc"})
    {
        SCOPED_TRACE(testing::Message() << Narrow(System::String(path)));
        const Object::ExternalPtr<ComponentDescription> kind(
            Object::ExternalPtr<ComponentDescription>::Cast(cache->FindOrLoad(System::Filename(path))));
        ASSERT_TRUE(kind.IsValid());
        UI::DialogInstance window(&ui, kind->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, kind.Get(),
                                  nullptr, 0);
        auto* pages = dynamic_cast<UI::PageElement*>(window.FindElement(System::String(EntityUI::PagesName)).Get());
        ASSERT_NE(nullptr, pages);
        for (int32_t page : {EntityUI::PageConstruction, EntityUI::PageRemoval})
        {
            Faults(window, LayoutScreens[0], pages, page);
            int32_t w = 0, h = 0;
            window.GetRoot()->GetPaddedSize(w, h);
            sizes.emplace_back(w, h);
        }
    }
    for (size_t i = 2; i < sizes.size(); ++i)
    {
        EXPECT_EQ(sizes[i % 2].first, sizes[i].first) << i;
        EXPECT_EQ(sizes[i % 2].second, sizes[i].second) << i;
    }
}
