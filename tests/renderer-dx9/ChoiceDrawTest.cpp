#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "../tools/BuilderFixture.h"
#include "../tools/ChoiceTestDialogs.h"

#include "ui/CheckElement.h"
#include "ui/ClipRegionElement.h"
#include "ui/ComboDialog.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/LayoutElement.h"
#include "ui/ListElement.h"
#include "ui/RadioElement.h"
#include "ui/RibbonElement.h"
#include "ui/ScrollElement.h"
#include "ui/TabElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The choosing widgets' test dialogs (tests/data/Dialog/Choices.rsc and ComboLayout.rsc), built by the data builder
// with the game's font and interface sheet, run by scripted input and drawn once each on the plug-in into a target
// whose pixels are read back.

namespace
{
    using InterfaceDraw::Area;
    using InterfaceDraw::AreaOf;
    using InterfaceDraw::Near;

    constexpr uint32_t ChoiceDrawBackground = 0xFF000000;

    // The check mark's picture colour (tools/interface-pictures/DrawInterfacePieces.py).
    constexpr uint32_t ChoiceDrawCheckPicture = 0xFFEBF0F5;

    class ChoiceDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        static void SetUpTestSuite() { built = new ChoiceTestDialogs::BuiltFolder(L"DuskholdChoiceDraw"); }

        static void TearDownTestSuite()
        {
            delete built;
            built = nullptr;
        }

        void SetUp() override
        {
            ShownWindow::SetUp();
            ASSERT_EQ("", built->messages);
            _cache = std::make_unique<BuilderFixture::CacheOnOutput>(built->Output());
        }

        void TearDown() override
        {
            _run.reset();
            _cache.reset();
            ShownWindow::TearDown();
        }

        // Opens the built dialog; its root.
        UI::Element* Open(const wchar_t* path)
        {
            const UI::Dialog* resource = Object::ExternalPtr<UI::Dialog>(System::Filename(path)).Get();
            if (resource == nullptr)
                return nullptr;
            _run = std::make_unique<ChoiceTestDialogs::Run>(resource);
            return _run->dialog->GetRoot();
        }

        // The interface drawn over the background; its pixels.
        InterfaceDraw::Pixels Draw() { return InterfaceDraw::Draw(*_context, _run->ui, ChoiceDrawBackground); }

        static ChoiceTestDialogs::BuiltFolder* built;
        std::unique_ptr<BuilderFixture::CacheOnOutput> _cache;
        std::unique_ptr<ChoiceTestDialogs::Run> _run;
    };

    ChoiceTestDialogs::BuiltFolder* ChoiceDrawTest::built = nullptr;
}

// The list scrolled to its end with one item pressed and the mouse over another: the selection colour fills the
// pressed item's row across the window and the hover colour the other's, each nowhere else; nothing of the list
// draws outside its rectangle.
TEST_F(ChoiceDrawTest, ScrolledListShowsItsSelectionAndHoverRows)
{
    UI::Element* root = Open(ChoiceTestDialogs::ListDialog);
    ASSERT_TRUE(root != nullptr && root->Type() == UI::ListElement::TypeId());
    auto* list = static_cast<UI::ListElement*>(root);
    UI::RibbonElement* items = list->GetItems();
    UI::ClipRegionElement* clip = list->GetClipRegion();
    ASSERT_TRUE(items != nullptr && clip != nullptr);
    const auto* container = static_cast<UI::ContainerElement*>(list->Child(UI::ListElement::SlotContent));
    UI::ScrollElement* bar = container->GetVerticalBar();
    ASSERT_NE(nullptr, bar);

    ChoiceTestDialogs::Run& run = *_run;
    run.DragToEnd(*bar);
    run.Step(clip->GetLayoutLeft() + 4, clip->GetLayoutTop() + 4, false);
    ASSERT_GT(clip->GetOffsetY(), 0);

    // The rows of two items wholly in the window, cut to the window across.
    auto row = [&](int32_t item) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        items->GetCellLayout(item, left, top, right, bottom);
        return Area{clip->GetLayoutLeft(), top, clip->GetLayoutRight(), bottom};
    };
    int32_t first = -1;
    for (int32_t k = 0; k < ChoiceTestDialogs::ItemCount && first < 0; ++k)
    {
        if (row(k).top >= clip->GetLayoutTop())
            first = k;
    }
    ASSERT_GE(first, 10);
    const int32_t selected = first + 1;
    const int32_t hovered = first + 3;
    ASSERT_LE(row(hovered).bottom, clip->GetLayoutBottom());
    const int32_t x = clip->GetLayoutLeft() + 30;
    run.Click(x, (row(selected).top + row(selected).bottom) / 2);
    ASSERT_EQ(selected, list->GetCurrentSelection());
    run.Step(x, (row(hovered).top + row(hovered).bottom) / 2, false);
    ASSERT_EQ(hovered, list->GetHoverItem());

    const InterfaceDraw::Pixels pixels = Draw();
    const struct
    {
        int32_t item;
        uint32_t color;
    } rows[] = {{selected, ChoiceTestDialogs::SelectionColor}, {hovered, ChoiceTestDialogs::HoverColor}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "item " << r.item);
        const Area area = row(r.item);
        // The highlight reaches one past the window's right edge, as the clip region's scissor does.
        const Area reach{area.left, area.top, area.right + 1, area.bottom + 1};
        int32_t inside = 0, outside = 0;
        pixels.Count(reach, [&](uint32_t pixel) { return Near(pixel, r.color); }, inside, outside);
        EXPECT_GT(inside, area.Size() / 2) << "the highlight behind the label's glyphs";
        EXPECT_EQ(0, outside);
    }
    int32_t inside = 0, outside = 0;
    pixels.Count(AreaOf(*list), [](uint32_t pixel) { return !Near(pixel, ChoiceDrawBackground); }, inside, outside);
    EXPECT_GT(inside, AreaOf(*list).Size() / 2);
    EXPECT_EQ(0, outside);
}

// The radio group after a click on its second box: the green check mark shows in that box's mark and in no other
// place; the three boxes draw their frames.
TEST_F(ChoiceDrawTest, RadioGroupShowsTheMarkOfTheClickedBoxOnly)
{
    UI::Element* root = Open(ChoiceTestDialogs::RadioDialog);
    ASSERT_TRUE(root != nullptr && root->Type() == UI::RadioElement::TypeId());
    auto* radio = static_cast<UI::RadioElement*>(root);
    ASSERT_EQ(ChoiceTestDialogs::BoxCount, radio->GetCheckBoxCount());
    _run->Click(*radio->GetCheckBox(1));
    _run->Step(_run->ui.GetUIWidth() - 1, _run->ui.GetUIHeight() - 1, false);
    ASSERT_EQ(1, radio->GetActiveRadio());

    const InterfaceDraw::Pixels pixels = Draw();
    const UI::Element* mark = radio->GetCheckBox(1)->Child(UI::CheckElement::SlotCheckMark);
    ASSERT_NE(nullptr, mark);
    const uint32_t markColor = InterfaceDraw::Tinted(ChoiceDrawCheckPicture, ChoiceTestDialogs::MarkColor);
    int32_t inside = 0, outside = 0;
    pixels.Count(AreaOf(*mark), [&](uint32_t pixel) { return Near(pixel, markColor, 3); }, inside, outside);
    EXPECT_GT(inside, 10) << "the tick's inner pixels";
    EXPECT_EQ(0, outside);
    for (int32_t box = 0; box < ChoiceTestDialogs::BoxCount; ++box)
    {
        const Area area = AreaOf(*radio->GetCheckBox(box));
        pixels.Count(area, [](uint32_t pixel) { return !Near(pixel, ChoiceDrawBackground); }, inside, outside);
        EXPECT_GT(inside, area.Size() * 3 / 4) << "box " << box;
    }
}

// The tab set before and after a click on its second tab: the frame shows the first page's red text, then the
// second page's blue text and none of the red; after the click the connector in the tab set's colour joins the
// second tab's button to the frame and shows nowhere else. The connector reaches into the frame's top rows: its amber
// has red well above blue too, so the page's red is told apart by red above green as well.
TEST_F(ChoiceDrawTest, TabSetShowsTheClickedTabsConnectorAndPage)
{
    UI::Element* root = Open(ChoiceTestDialogs::TabsDialog);
    ASSERT_TRUE(root != nullptr && root->Type() == UI::TabElement::TypeId());
    auto* tabs = static_cast<UI::TabElement*>(root);
    ASSERT_EQ(2, tabs->GetTabCount());
    const UI::Element* frame = tabs->Child(UI::TabElement::SlotFrame);
    ASSERT_NE(nullptr, frame);
    auto reddish = [](uint32_t pixel) {
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        return red > static_cast<int>((pixel >> 8) & 0xFF) + 60 && red > static_cast<int>(pixel & 0xFF) + 60;
    };
    auto bluish = [](uint32_t pixel) {
        return static_cast<int>(pixel & 0xFF) > static_cast<int>((pixel >> 16) & 0xFF) + 90;
    };
    ASSERT_FALSE(reddish(ChoiceTestDialogs::ConnectorColor));
    const Area page = AreaOf(*frame);
    EXPECT_GT(Draw().CountIn(page, reddish), 20) << "the first page's text before the click";

    _run->Click(*tabs->GetButton(1));
    ASSERT_EQ(1, tabs->GetActiveTab());
    const InterfaceDraw::Pixels pixels = Draw();
    const UI::Element* button = tabs->GetButton(1);
    const int32_t overlap = UI::TabElement::ConnectorOverlap;
    const Area connector{button->GetLayoutLeft(), button->GetLayoutBottom() - overlap, button->GetLayoutRight(),
                         frame->GetLayoutTop() + overlap};
    ASSERT_GT(connector.Size(), 0);
    int32_t inside = 0, outside = 0;
    pixels.Count(connector, [](uint32_t pixel) { return Near(pixel, ChoiceTestDialogs::ConnectorColor); }, inside,
                 outside);
    EXPECT_GT(inside, connector.Size() * 3 / 4);
    EXPECT_EQ(0, outside);
    EXPECT_GT(pixels.CountIn(page, bluish), 20) << "the second page's text";
    EXPECT_EQ(0, pixels.CountIn(page, reddish)) << "the first page's text";
}

// The arrangement with the combo's drop-down open and the mouse away: below the combo the drop-down shows its three
// rows, each with the glyphs of its entry and the first in the selection colour; the boxes B, C and E fill the places
// the layout gave them in their colours and show nowhere else; the hidden D, whose space E keeps, shows nowhere.
TEST_F(ChoiceDrawTest, OpenComboDropDownShowsItsRowsAndTheLayoutItsBoxes)
{
    using namespace ChoiceTestDialogs;
    UI::Element* root = Open(ArrangementDialog);
    ASSERT_TRUE(root != nullptr && root->Type() == UI::LayoutElement::TypeId());
    ASSERT_EQ(5, root->ChildCount());
    ASSERT_TRUE(root->Child(0) != nullptr && root->Child(0)->Type() == UI::ComboElement::TypeId());
    auto* combo = static_cast<UI::ComboElement*>(root->Child(0));
    _run->Click(*combo);
    _run->Step(_run->ui.GetUIWidth() - 1, _run->ui.GetUIHeight() - 1, false);
    UI::ComboDialog* dropDown = combo->GetDropDown();
    ASSERT_TRUE(dropDown != nullptr && _run->ui.IsDialogOpen(dropDown));
    UI::ListElement* list = dropDown->GetList();
    ASSERT_TRUE(list != nullptr && list->GetItems() != nullptr && list->GetClipRegion() != nullptr);
    ASSERT_EQ(3, list->GetItemCount());
    ASSERT_EQ(UI::ListElement::NoItem, list->GetHoverItem());

    const InterfaceDraw::Pixels pixels = Draw();
    int32_t inside = 0, outside = 0;
    const struct
    {
        int32_t child;
        ArrangedBox box;
    } boxes[] = {{1, BoxB}, {2, BoxC}, {4, BoxE}};
    for (const auto& shown : boxes)
    {
        SCOPED_TRACE(testing::Message() << "child " << shown.child);
        ASSERT_NE(nullptr, root->Child(shown.child));
        const Area area = AreaOf(*root->Child(shown.child));
        EXPECT_EQ(shown.box.width * shown.box.height, area.Size());
        pixels.Count(area, [&](uint32_t pixel) { return Near(pixel, shown.box.color); }, inside, outside);
        EXPECT_EQ(area.Size(), inside);
        EXPECT_EQ(0, outside);
    }
    pixels.Count(AreaOf(*root->Child(3)), [](uint32_t pixel) { return Near(pixel, BoxD.color); }, inside, outside);
    EXPECT_EQ(0, inside + outside) << "the hidden box";

    // The rows across the drop-down's window, from the combo's bottom down.
    const UI::ClipRegionElement* clip = list->GetClipRegion();
    EXPECT_GE(list->GetLayoutTop(), combo->GetLayoutBottom());
    auto glyph = [](uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) > 0xB0 && ((pixel >> 8) & 0xFF) > 0xB0 && (pixel & 0xFF) > 0xB0;
    };
    auto selection = [](uint32_t pixel) { return Near(pixel, SelectionColor); };
    int32_t previousBottom = combo->GetLayoutBottom();
    for (int32_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(testing::Message() << "row " << k);
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        list->GetItems()->GetCellLayout(k, left, top, right, bottom);
        const Area row{clip->GetLayoutLeft(), top, clip->GetLayoutRight(), bottom};
        EXPECT_GE(row.top, previousBottom);
        EXPECT_LE(row.bottom, clip->GetLayoutBottom());
        previousBottom = row.bottom;
        EXPECT_GT(pixels.CountIn(row, glyph), 10) << "the entry's glyphs";
        if (k == 0)
            EXPECT_GT(pixels.CountIn(row, selection), row.Size() / 2) << "the current item's highlight";
        else
            EXPECT_EQ(0, pixels.CountIn(row, selection));
    }
}
