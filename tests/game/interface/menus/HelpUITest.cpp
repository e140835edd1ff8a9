// The help window over the shipped dialog: its parts found by class and name with their ids, the shipped topics
// linking one another, the history of links, Back, Forward and list choices with the scroll of each page, and topic
// lists of the test's own (an entry that is no string table, a short table, an unknown link target, an empty list).
// The shipped resources are loaded first; then a scratch data folder of the process's own stands in for the built
// one (which other test programs read meanwhile) for the lists the tests write.
#include "engine/io/FileSystemFixture.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolUI.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/menus/HelpUI.h"
#include "ui/TextElement.h"

#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/DocumentTextElement.h"
#include "ui/ScrollElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
    const System::Time HelpFrame(static_cast<int64_t>(16666));
    constexpr const wchar_t* HelpDialogPath = L"Dialog/Help.rsc";

    class HelpUITest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            dialog = Object::ExternalPtr<UI::Dialog>(System::Filename(HelpDialogPath));
            shipped = Object::ExternalPtr<Object::ExternalList>(System::Filename(GameLoop::HelpTopicsPath));
            toolbar = Object::ExternalPtr<Toolbar>(System::Filename(ToolbarDialog::GameToolbarPath));
            ASSERT_TRUE(dialog.IsValid() && shipped.IsValid() && toolbar.IsValid());

            std::error_code error;
            scratch = (std::filesystem::temp_directory_path(error) /
                       (L"DuskholdHelpWindow" + std::to_wstring(GetCurrentProcessId())))
                          .wstring() +
                      L"\\";
            std::filesystem::remove_all(scratch, error);
            std::filesystem::create_directories(scratch + L"Help", error);
            engineFiles = IO::FileSystem::Get();
            files = new IO::FileSystem();
            IO::FileSystemTestAccess::SetDataDirectory(*files, System::Filename(scratch.c_str()));
        }

        void TearDown() override
        {
            if (window != nullptr)
                ui.CloseDialog(window);
            ui.Update(HelpFrame);
            dialog = Object::ExternalPtr<UI::Dialog>();
            shipped = Object::ExternalPtr<Object::ExternalList>();
            toolbar = Object::ExternalPtr<Toolbar>();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
            delete files;
            IO::FileSystemTestAccess::SetSingleton(engineFiles);
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }

        // The shipped window with its controller (no game runs: the list starts empty).
        HelpUI& Open()
        {
            window = new UI::DialogInstance(&ui, dialog.Get(), nullptr, nullptr, nullptr, 0);
            ui.AddDialog(window);
            auto* help = static_cast<HelpUI*>(window->GetController(HelpUI::TypeId()));
            EXPECT_NE(nullptr, help);
            return *help;
        }

        // A topic list of the test's own: a string table per entry of texts (its entries in order), an empty
        // entry standing for a resource of another class (a list).
        Object::ExternalPtr<Object::ExternalList> WriteTopics(const std::vector<std::vector<const wchar_t*>>& topics)
        {
            Collection::Array<System::Filename> paths;
            for (size_t t = 0; t < topics.size(); ++t)
            {
                const std::wstring path = L"Help/Topic" + std::to_wstring(t) + L".rsc";
                paths.Add(System::Filename(path.c_str()));
                if (topics[t].empty())
                {
                    EXPECT_TRUE(ResourceWriter::WriteExternalList(Compiled(path.c_str()), {}));
                    continue;
                }
                Collection::Array<UI::StringTable::Entry> entries;
                for (const wchar_t* text : topics[t])
                    entries.Add({System::String(L"entry"), System::String(text)});
                EXPECT_TRUE(ResourceWriter::WriteStringTable(Compiled(path.c_str()), entries));
            }
            EXPECT_TRUE(ResourceWriter::WriteExternalList(Compiled(L"Help/Topics.rsc"), paths));
            return Object::ExternalPtr<Object::ExternalList>(System::Filename(L"Help/Topics.rsc"));
        }

        System::Filename Compiled(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // The list's selected topic index.
        static int32_t SelectedTopic(const HelpUI& help)
        {
            const UI::ComboElement* list = help.GetTopicList();
            return static_cast<int32_t>(reinterpret_cast<intptr_t>(list->GetItemData(list->GetCurrentItem())));
        }

        // Clicks the shown page's first link to the target (laid out first, then scrolled that far); false when
        // the page has none.
        bool FollowLink(HelpUI& help, const wchar_t* target, float scroll = 0.0f)
        {
            ui.Update(HelpFrame);
            help.GetScrollBar()->SetCurrentValue(scroll);
            UI::DocumentTextElement* page = help.GetPage();
            for (int32_t link = 0; link < page->GetLinks().GetCount(); ++link)
            {
                if (page->GetLink(link) == System::String(target))
                {
                    window->OnElementEvent(page, UI::ElementEvent::ButtonActivated, HelpUI::PageId, 0, 0, link,
                                           nullptr);
                    return true;
                }
            }
            return false;
        }

        void Button(int32_t id) { window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr); }

        // Back's and Forward's states after a layout.
        void ExpectButtons(HelpUI& help, bool back, bool forward)
        {
            help.OnUpdateLayout();
            EXPECT_EQ(back, window->FindElement(System::String(HelpUI::BackName))->IsEnabled());
            EXPECT_EQ(forward, window->FindElement(System::String(HelpUI::ForwardName))->IsEnabled());
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        Object::ExternalPtr<UI::Dialog> dialog;
        Object::ExternalPtr<Object::ExternalList> shipped;
        Object::ExternalPtr<Toolbar> toolbar;
        UI::UserInterface ui;
        UI::DialogInstance* window = nullptr;
        std::wstring scratch;
        IO::FileSystem* engineFiles = nullptr;
        IO::FileSystem* files = nullptr;
    };
}

// The shipped window's parts are found by class and name and get their ids; without a running game the list is
// empty: nothing shown and both buttons off.
TEST_F(HelpUITest, TheShippedWindowFindsItsPartsAndShowsNothingWithoutTopics)
{
    HelpUI& help = Open();
    ASSERT_NE(nullptr, help.GetTopicList());
    ASSERT_NE(nullptr, help.GetPage());
    ASSERT_NE(nullptr, help.GetPageArea());
    ASSERT_NE(nullptr, help.GetScrollBar());
    EXPECT_EQ(HelpUI::TopicListId, help.GetTopicList()->GetElementId());
    EXPECT_EQ(HelpUI::PageId, help.GetPage()->GetElementId());
    EXPECT_EQ(HelpUI::BackId, window->FindElement(System::String(HelpUI::BackName))->GetElementId());
    EXPECT_EQ(HelpUI::ForwardId, window->FindElement(System::String(HelpUI::ForwardName))->GetElementId());
    EXPECT_EQ(0, help.GetTopicList()->GetItemCount());
    EXPECT_EQ(-1, help.GetPosition());
    EXPECT_EQ(0, help.GetHistory().GetCount());
    ExpectButtons(help, false, false);
    Button(HelpUI::BackId);
    EXPECT_EQ(-1, help.GetPosition());
}

// The root toolbar's help entry toggles the window of a type whose panel dialog is the help window: framed (its
// title the type's name) and browsing the topics.
TEST_F(HelpUITest, TheToolbarsHelpEntryOpensTheFramedHelpWindow)
{
    const Toolbar* entry = nullptr;
    for (int32_t i = 0; i < toolbar->childEntries.GetCount(); ++i)
    {
        const Toolbar* child = toolbar->childEntries[i].Get();
        if (child != nullptr && child->entryKind == ToolbarDescriptionWindow)
            entry = child;
    }
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(entry->keyId)) << "no key";
    ComponentDescription* type = entry->targetDescription.Get();
    ASSERT_NE(nullptr, type);
    const UIDescription* panels = type->GetDescription<UIDescription>();
    ASSERT_NE(nullptr, panels);
    EXPECT_EQ(dialog.Get(), panels->panelDialog.Get());
    const ToolbarDescription* look = type->GetDescription<ToolbarDescription>();
    ASSERT_NE(nullptr, look);

    // As the tool controller opens a type's window: owned by the type.
    window = new UI::DialogInstance(&ui, panels->panelDialog.Get(), nullptr, type, nullptr, 0);
    ui.AddDialog(window);
    const ToolUI* frame = ToolUI::Of(window);
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, frame->title);
    EXPECT_EQ(System::String(UI::String(look->textTable, look->nameKey)), frame->title->GetDisplayText());
    EXPECT_TRUE(frame->IsMovable());
    auto* help = static_cast<HelpUI*>(window->GetController(HelpUI::TypeId()));
    ASSERT_NE(nullptr, help);
    help->ShowTopics(shipped);
    EXPECT_EQ(0, help->GetPosition());
    ASSERT_TRUE(FollowLink(*help, L"building"));
    EXPECT_EQ(help->FindTopic(System::String(L"building")), SelectedTopic(*help));
}

// The shipped topics: one item each with its title, the first shown at the top, and every link of every page names
// a topic.
TEST_F(HelpUITest, TheShippedTopicsLinkOneAnother)
{
    HelpUI& help = Open();
    help.ShowTopics(shipped);
    ASSERT_EQ(shipped->GetResourceCount(), help.GetTopicList()->GetItemCount());
    ASSERT_GE(help.GetTopicList()->GetItemCount(), 5);
    EXPECT_EQ(0, help.GetPosition());
    EXPECT_EQ(1, help.GetHistory().GetCount());
    ExpectButtons(help, false, false);
    for (int32_t topic = 0; topic < help.GetTopicList()->GetItemCount(); ++topic)
    {
        const Object::ExternalPtr<UI::StringTable> table = shipped->GetResource<UI::StringTable>(topic);
        ASSERT_TRUE(table.IsValid());
        EXPECT_EQ(table->GetText(HelpUI::EntryTitle), help.GetTopicList()->GetItemText(topic));
        help.SelectTopic(topic);
        ui.Update(HelpFrame);
        EXPECT_EQ(table->GetText(HelpUI::EntryPage), System::String(help.GetPage()->GetText()));
        EXPECT_EQ(topic, help.FindTopic(table->GetText(HelpUI::EntryLink)));
        const int32_t links = help.GetPage()->GetLinks().GetCount();
        EXPECT_GE(links, 1) << topic;
        for (int32_t link = 0; link < links; ++link)
            EXPECT_GE(help.FindTopic(help.GetPage()->GetLink(link)), 0) << topic << " link " << link;
    }
}

// A link stores the shown page's scroll and shows its topic at the top; Back and Forward show the pages at their
// stored scrolls without changing the history; a list choice after Back drops the later pages; a link to the topic
// shown appends it again.
TEST_F(HelpUITest, LinksBackAndForwardKeepEachPagesScroll)
{
    HelpUI& help = Open();
    help.ShowTopics(shipped);
    const int32_t building = help.FindTopic(System::String(L"building"));
    ASSERT_GE(building, 0);
    ASSERT_TRUE(FollowLink(help, L"building", 30.0f));
    EXPECT_EQ(1, help.GetPosition());
    ASSERT_EQ(2, help.GetHistory().GetCount());
    EXPECT_EQ(30.0f, help.GetHistory()[0].scroll);
    EXPECT_EQ(building, help.GetHistory()[1].topic);
    EXPECT_EQ(building, SelectedTopic(help));
    EXPECT_EQ(0.0f, help.GetScrollBar()->GetCurrentValue()) << "a new page starts at the top";
    ExpectButtons(help, true, false);

    help.GetScrollBar()->SetCurrentValue(12.0f);
    Button(HelpUI::BackId);
    EXPECT_EQ(0, help.GetPosition());
    EXPECT_EQ(30.0f, help.GetScrollBar()->GetCurrentValue());
    EXPECT_EQ(12.0f, help.GetHistory()[1].scroll);
    EXPECT_EQ(0, SelectedTopic(help));
    ExpectButtons(help, false, true);
    Button(HelpUI::ForwardId);
    EXPECT_EQ(1, help.GetPosition());
    EXPECT_EQ(12.0f, help.GetScrollBar()->GetCurrentValue());
    EXPECT_EQ(building, SelectedTopic(help));
    EXPECT_EQ(2, help.GetHistory().GetCount());

    Button(HelpUI::BackId);
    help.GetTopicList()->SetCurrentItem(3);
    window->OnElementEvent(help.GetTopicList(), UI::ElementEvent::SelectionChanged, HelpUI::TopicListId, 3, 0, 0,
                           nullptr);
    ASSERT_EQ(2, help.GetHistory().GetCount()) << "the later page was dropped";
    EXPECT_EQ(3, help.GetHistory()[1].topic);
    ExpectButtons(help, true, false);

}

// Topic lists of the test's own: an entry of another class is left out and the items keep their topic's index, so
// a link selects the item holding it; a short table shows empty texts; an unknown target does nothing; a link to
// the topic shown appends it again.
TEST_F(HelpUITest, ListsWithoutTablesShortTablesAndUnknownLinks)
{
    HelpUI& help = Open();
    help.ShowTopics(WriteTopics({
        {},
        {L"start", L"Start", L"^abother to the other ^ae ^abnowhere nowhere ^ae ^abstart again ^ae"},
        {L"other"},
    }));
    ASSERT_EQ(2, help.GetTopicList()->GetItemCount());
    EXPECT_EQ(1, SelectedTopic(help));
    EXPECT_EQ(2, static_cast<int32_t>(reinterpret_cast<intptr_t>(help.GetTopicList()->GetItemData(1))));
    EXPECT_EQ(System::String(L"Start"), help.GetTopicList()->GetItemText(0));
    EXPECT_TRUE(help.GetTopicList()->GetItemText(1).IsEmpty());
    EXPECT_EQ(-1, help.FindTopic(System::String(L"Start")));
    EXPECT_EQ(-1, help.FindTopic(System::String(L"othe")));

    ASSERT_TRUE(FollowLink(help, L"nowhere"));
    EXPECT_EQ(1, help.GetHistory().GetCount()) << "an unknown target does nothing";
    ASSERT_TRUE(FollowLink(help, L"start"));
    ASSERT_EQ(2, help.GetHistory().GetCount()) << "a repeat is not merged";
    EXPECT_EQ(1, help.GetHistory()[1].topic);
    ASSERT_TRUE(FollowLink(help, L"other"));
    EXPECT_EQ(2, SelectedTopic(help));
    EXPECT_EQ(1, help.GetTopicList()->GetCurrentItem());
    ui.Update(HelpFrame);
    EXPECT_TRUE(System::String(help.GetPage()->GetText()).IsEmpty());
}
