// Lists: presses on items through the scripted mouse select them and tell the dialog at once, the shared line of
// two cells hits both, an item half out of the clip region is highlighted and hit only where it shows;
// SetCurrentSelection's mapping; a content that is no container; the stored form.
#include "engine/ui/ChoiceFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ClipRegionElement.h"
#include "ui/ListDescription.h"
#include "ui/ListElement.h"
#include "ui/RibbonElement.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

using ChoiceFixture::EventsOf;
using UI::ListElement;

namespace
{
    using ListEvents = std::vector<std::string>;

    constexpr uint32_t ListHoverColor = 0xFF404040;
    constexpr uint32_t ListSelectionColor = 0xFFC0C0C0;

    // An item made in code: a 100 x 20 box.
    UI::Element* ListTestItem()
    {
        auto* item = new ElementFixture::BoxElement();
        item->naturalWidth = 100;
        item->naturalHeight = 20;
        item->SetAlignment(UI::ElementDescription::AlignTopLeft);
        return item;
    }

    struct Lists : ChoiceFixture::ChoiceFiles
    {
        // A list whose content is a 100 x 50 container over a vertical ribbon of the given 100 x 20 items (spacing
        // 0), highlighted with sheet A's quad; with the events flag. Its path, one per item count.
        const wchar_t* WriteList(int32_t items)
        {
            const std::wstring count = std::to_wstring(items);
            const std::wstring itemsPath = L"Lists\\Items" + count + L".rsc";
            const std::wstring contentPath = L"Lists\\Content" + count + L".rsc";
            listPaths.push_back(L"Lists\\List" + count + L".rsc");
            ResourceWriter::RibbonFields ribbon;
            ribbon.vertical = true;
            ribbon.element.alignment = UI::ElementDescription::AlignTopLeft;
            for (int32_t i = 0; i < items; ++i)
                ribbon.items.Add(Box(100, 20));
            EXPECT_TRUE(ResourceWriter::WriteRibbonDescription(CompiledFile(itemsPath.c_str()), ribbon));
            ResourceWriter::ContainerFields container;
            container.element.alignment = UI::ElementDescription::AlignTopLeft;
            container.width = 100;
            container.height = 50;
            container.content = System::Filename((itemsPath + L":resource").c_str());
            EXPECT_TRUE(ResourceWriter::WriteContainerDescription(CompiledFile(contentPath.c_str()), container));
            ResourceWriter::ListFields list;
            list.element.alignment = UI::ElementDescription::AlignTopLeft;
            list.element.flags = UI::Element::FlagEvents;
            list.content = System::Filename((contentPath + L":resource").c_str());
            list.highlightSheet = System::Filename(L"Sheets\\A.rsc:resource");
            list.highlightName = System::String(L"quad");
            list.hoverColor = ListHoverColor;
            list.selectionColor = ListSelectionColor;
            EXPECT_TRUE(ResourceWriter::WriteListDescription(CompiledFile(listPaths.back().c_str()), list));
            return listPaths.back().c_str();
        }

        std::list<std::wstring> listPaths;  // written so far; a cached description keeps its path

        // The list of three items opened as the dialog's root, named "list".
        ListElement* OpenList()
        {
            std::unique_ptr<UI::Element> made = Make<UI::ListDescription>(WriteList(3));
            if (made == nullptr || made->Type() != ListElement::TypeId())
                return nullptr;
            auto* list = static_cast<ListElement*>(made.release());
            list->SetName(System::String(L"list"));
            Open(list);
            Step(300, 300, false);
            return list;
        }
    };
}

// A press on item 2 selects it and hands SelectionChanged to the dialog before the events queued in that update;
// a second press sends it again. On the line between items 0 and 1 both are hit: the lower ends as hover item and
// selection, and the press sends two events.
TEST_F(Lists, APressSelectsAndTellsTheDialogAtOnce)
{
    ListElement* list = OpenList();
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->GetItems());
    EXPECT_FALSE(list->IsDisabled());
    EXPECT_EQ(ListElement::NoItem, list->GetCurrentSelection());

    Step(50, 45, false);
    EXPECT_EQ(2, list->GetHoverItem());
    EXPECT_EQ(ListElement::NoItem, list->GetCurrentSelection());
    EXPECT_EQ((ListEvents{"list Selection(2,0,0)", "list LeftPressed(50,45,0)"}),
              EventsOf(Step(50, 45, true), "list "));
    EXPECT_EQ(2, list->GetCurrentSelection());
    Step(50, 45, false);
    EXPECT_EQ((ListEvents{"list Selection(2,0,0)", "list LeftPressed(50,45,0)"}),
              EventsOf(Step(50, 45, true), "list "));
    Step(50, 45, false);

    Step(50, 20, false);
    EXPECT_EQ(1, list->GetHoverItem());
    EXPECT_EQ((ListEvents{"list Selection(0,0,0)", "list Selection(1,0,0)", "list LeftPressed(50,20,0)"}),
              EventsOf(Step(50, 20, true), "list "));
    EXPECT_EQ(1, list->GetCurrentSelection());

    // Off the items the hover item is none and the selection stays.
    Step(300, 300, false);
    EXPECT_EQ(ListElement::NoItem, list->GetHoverItem());
    EXPECT_EQ(1, list->GetCurrentSelection());
}

// Item 2 (cell 40 .. 60) shows above the clip region's bottom (50) only: its highlight covers the visible part,
// across the whole clip region; hovering or pressing its hidden part does nothing. The highlights are drawn in
// their colours as stored, hover first, and the alpha does not fade them.
TEST_F(Lists, AnItemHalfOutOfTheClipRegionShowsOnlyItsVisiblePart)
{
    ListElement* list = OpenList();
    ASSERT_NE(nullptr, list);
    Step(50, 55, false);
    EXPECT_EQ(ListElement::NoItem, list->GetHoverItem());
    EXPECT_EQ(ListEvents{}, EventsOf(Step(50, 55, true), "list Selection"));
    EXPECT_EQ(ListElement::NoItem, list->GetCurrentSelection());
    Step(50, 55, false);

    Step(50, 10, true);
    Step(50, 45, false);
    EXPECT_EQ(2, list->GetHoverItem());
    DrawAlone(*list, 100);
    ASSERT_EQ(1, DrawCount());
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{0, 40, 100, 51}, {0, 0, 100, 20}}), SpriteFixture::BoxesOf(DrawAt(0)));
    const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
    ASSERT_EQ(12u, vertices.size());
    EXPECT_EQ(ListHoverColor, vertices[0].color);
    EXPECT_EQ(ListSelectionColor, vertices[6].color);
}

// SetCurrentSelection maps an index outside the items AddItem added to 0, without an event; with items only from
// the ribbon's own description every index selects 0; a list without any item selects none. SetSize reaches the
// content container.
TEST_F(Lists, SetCurrentSelectionAndSize)
{
    std::unique_ptr<UI::Element> described = Make<UI::ListDescription>(WriteList(3));
    ASSERT_NE(nullptr, described);
    auto& fromRibbon = static_cast<ListElement&>(*described);
    for (int32_t index : {-1, 0, 2, 5})
    {
        fromRibbon.SetCurrentSelection(index);
        EXPECT_EQ(0, fromRibbon.GetCurrentSelection()) << index;
    }
    EXPECT_EQ(100, fromRibbon.GetWidth());
    EXPECT_EQ(50, fromRibbon.GetHeight());
    fromRibbon.ComputeLayout(0, 0, 300, 300);
    fromRibbon.SetSize(80, 30);
    EXPECT_EQ(80, fromRibbon.GetWidth());
    EXPECT_TRUE(fromRibbon.NeedsSizeCalc());
    fromRibbon.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(80, fromRibbon.GetLayoutWidth());
    EXPECT_EQ(30, fromRibbon.GetLayoutHeight());

    std::unique_ptr<UI::Element> empty = Make<UI::ListDescription>(WriteList(0));
    ASSERT_NE(nullptr, empty);
    auto& added = static_cast<ListElement&>(*empty);
    added.SetCurrentSelection(0);
    EXPECT_EQ(ListElement::NoItem, added.GetCurrentSelection()) << "no item to select";
    int data[3] = {};
    for (int32_t i = 0; i < 3; ++i)
        added.AddItem(ListTestItem(), &data[i]);
    EXPECT_EQ(3, added.GetItemCount());
    EXPECT_EQ(3, added.GetItems()->ChildCount());
    EXPECT_EQ(added.GetItems(), added.GetItems()->Child(2)->GetParent());
    EXPECT_EQ(&data[1], added.GetItemData(1));
    EXPECT_TRUE(added.NeedsSizeCalc());
    added.SetCurrentSelection(5);
    EXPECT_EQ(0, added.GetCurrentSelection());
    added.SetCurrentSelection(2);
    EXPECT_EQ(2, added.GetCurrentSelection());
    added.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(60, added.GetItems()->GetLayoutHeight());
}

// A content that is not a container over a clip region and a ribbon makes a disabled list that measures and draws
// what it has, hovers and selects nothing and takes no items.
TEST_F(Lists, AContentThatIsNoContainerDisablesTheList)
{
    ResourceWriter::ListFields fields;
    fields.element.alignment = UI::ElementDescription::AlignTopLeft;
    fields.content = Box(70, 30);
    fields.highlightSheet = System::Filename(L"Sheets\\A.rsc:resource");
    fields.highlightName = System::String(L"quad");
    ASSERT_TRUE(ResourceWriter::WriteListDescription(CompiledFile(L"Lists\\Bare.rsc"), fields));
    std::unique_ptr<UI::Element> made = Make<UI::ListDescription>(L"Lists\\Bare.rsc");
    ASSERT_NE(nullptr, made);
    auto& list = static_cast<ListElement&>(*made);
    EXPECT_TRUE(list.IsDisabled());
    EXPECT_EQ(nullptr, list.GetItems());
    EXPECT_EQ(2, list.ChildCount());
    EXPECT_EQ(nullptr, list.Child(ListElement::SlotBackground));
    list.ComputeLayout(0, 0, 200, 200);
    EXPECT_EQ(70, list.GetLayoutWidth());
    list.AddItem(ListTestItem(), nullptr);
    EXPECT_EQ(0, list.GetItemCount());
    list.SetCurrentSelection(0);
    EXPECT_EQ(ListElement::NoItem, list.GetCurrentSelection());
    list.Update(System::Time(), &ui, nullptr, ElementFixture::State(10, 10, "L"));
    EXPECT_EQ(ListElement::NoItem, list.GetHoverItem());
    EXPECT_EQ(ListElement::NoItem, list.GetCurrentSelection());
    DrawAlone(list);
    EXPECT_EQ(0, DrawCount());
    EXPECT_EQ(0, list.GetWidth());
}

// The stored form reads back as written; every truncation fails; damaged files are refused or make a list that
// lays out, updates and draws.
TEST_F(Lists, StoredFormAndDamagedFiles)
{
    const wchar_t* path = WriteList(2);
    const auto* description = Object::ExternalPtr<UI::ListDescription>(System::Filename(path)).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    EXPECT_EQ(ListHoverColor, description->GetHoverColor());
    EXPECT_EQ(ListSelectionColor, description->GetSelectionColor());
    const InterfaceFixture::Bytes stored = InterfaceFixture::Saved(*const_cast<UI::ListDescription*>(description));
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ListDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ListDescription>(
        CompiledFile(path), stored.size(), 120, [&](UI::ListDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 100, 100);
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 5, "L"));
            DrawAlone(*element);
        });
    EXPECT_LT(loaded, 120);
}
