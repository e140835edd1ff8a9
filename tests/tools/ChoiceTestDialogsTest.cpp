// The choosing widgets' test dialogs (tests/data/Dialog/Choices.rsc) built with the game's font and interface sheet,
// loaded through the engine and run through a user interface by scripted input on the recording plug-in.
#include "tools/BuilderFixture.h"
#include "tools/ChoiceTestDialogs.h"

#include "ui/CheckElement.h"
#include "ui/ClipRegionElement.h"
#include "ui/ComboDialog.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/LabelElement.h"
#include "ui/LayoutElement.h"
#include "ui/ListElement.h"
#include "ui/RadioElement.h"
#include "ui/RibbonElement.h"
#include "ui/ScrollElement.h"
#include "ui/TabElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // The dialogs are built once for the suite into a folder of the process's own.
    class ChoiceDialogRuns : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { built = new ChoiceTestDialogs::BuiltFolder(L"DuskholdChoiceDialogs"); }

        static void TearDownTestSuite()
        {
            delete built;
            built = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ("", built->messages);
            cache = std::make_unique<BuilderFixture::CacheOnOutput>(built->Output());
        }

        void TearDown() override { cache.reset(); }

        static ChoiceTestDialogs::BuiltFolder* built;
        std::unique_ptr<BuilderFixture::CacheOnOutput> cache;
    };

    ChoiceTestDialogs::BuiltFolder* ChoiceDialogRuns::built = nullptr;

    // The label's parameter 0, "?" for no label or no parameter.
    std::wstring ChoiceRunsShownText(const UI::Element* element)
    {
        if (element == nullptr || element->Type() != UI::LabelElement::TypeId())
            return L"?";
        const auto* label = static_cast<const UI::LabelElement*>(element);
        if (label->GetParameterCount() == 0)
            return L"?";
        const System::String text = label->GetParameter(0);
        return std::wstring(text.Get(), static_cast<size_t>(text.GetLength()));
    }
}

// The list holds the twenty labels of its ribbon's description, more than its window shows. Dragged by its bar to the
// end, a press on an item that was out of sight selects it and tells the dialog once, with its index; a press on the
// item above moves the selection there.
TEST_F(ChoiceDialogRuns, ScrolledListSelectsThePressedItem)
{
    const UI::Dialog* resource = LoadBuilt<UI::Dialog>(ChoiceTestDialogs::ListDialog);
    ASSERT_NE(nullptr, resource);
    ChoiceTestDialogs::Run run(resource);
    UI::Element* root = run.dialog->GetRoot();
    ASSERT_TRUE(root != nullptr && root->Type() == UI::ListElement::TypeId());
    auto* list = static_cast<UI::ListElement*>(root);
    EXPECT_FALSE(list->IsDisabled());
    UI::RibbonElement* items = list->GetItems();
    UI::ClipRegionElement* clip = list->GetClipRegion();
    ASSERT_TRUE(items != nullptr && clip != nullptr);
    ASSERT_EQ(ChoiceTestDialogs::ItemCount, items->ChildCount());
    for (int32_t k = 0; k < ChoiceTestDialogs::ItemCount; ++k)
        ASSERT_TRUE(items->Child(k) != nullptr && items->Child(k)->Type() == UI::LabelElement::TypeId()) << k;
    EXPECT_EQ(0, list->GetItemCount()) << "items of the description, none added";
    EXPECT_EQ(UI::ListElement::NoItem, list->GetCurrentSelection());
    EXPECT_EQ(160, list->GetWidth());
    EXPECT_EQ(100, list->GetHeight());

    const auto* container = static_cast<UI::ContainerElement*>(list->Child(UI::ListElement::SlotContent));
    UI::ScrollElement* bar = container->GetVerticalBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(items->GetLayoutBottom() - items->GetLayoutTop(), 2 * (clip->GetLayoutBottom() - clip->GetLayoutTop()));
    ASSERT_GT(bar->GetMaxValue(), 0.0f);

    // The last item lies below the window before scrolling.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    items->GetCellLayout(ChoiceTestDialogs::ItemCount - 1, left, top, right, bottom);
    EXPECT_GT(top, clip->GetLayoutBottom());

    // Drag the bar to the end: the window shows the last items.
    run.DragToEnd(*bar);
    EXPECT_FLOAT_EQ(bar->GetMaxValue(), bar->GetCurrentValue());
    run.Step(clip->GetLayoutLeft() + 4, clip->GetLayoutTop() + 4, false);
    EXPECT_EQ(static_cast<int32_t>(bar->GetMaxValue()), clip->GetOffsetY());

    // The item whose cell holds the window's middle line, now in sight and away from its neighbours' edges.
    const int32_t middleY = (clip->GetLayoutTop() + clip->GetLayoutBottom()) / 2;
    int32_t pressed = -1;
    for (int32_t k = 0; k < ChoiceTestDialogs::ItemCount && pressed < 0; ++k)
    {
        items->GetCellLayout(k, left, top, right, bottom);
        if (top < middleY - 2 && bottom > middleY + 2)
            pressed = k;
    }
    ASSERT_GE(pressed, 10) << "an item that was out of sight";
    const int32_t x = clip->GetLayoutLeft() + 20;
    run.dialog->events.clear();
    run.Click(x, middleY);
    std::vector<ChoiceTestDialogs::Event> selected = run.dialog->Of(UI::ElementEvent::SelectionChanged);
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(list, selected[0].element);
    EXPECT_EQ(pressed, selected[0].a);
    EXPECT_EQ(pressed, list->GetCurrentSelection());
    EXPECT_EQ(pressed, list->GetHoverItem());

    items->GetCellLayout(pressed - 1, left, top, right, bottom);
    run.dialog->events.clear();
    run.Click(x, (top + bottom) / 2);
    selected = run.dialog->Of(UI::ElementEvent::SelectionChanged);
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(pressed - 1, selected[0].a);
    EXPECT_EQ(pressed - 1, list->GetCurrentSelection());
}

// The radio group finds its three boxes inside its column and starts with the first checked. A click on box 1
// checks it alone and reports its element id; a second click unchecks it and reports -1; a click on box 2 reports
// box 2.
TEST_F(ChoiceDialogRuns, RadioGroupKeepsOneBoxCheckedAndReportsTheClickedOne)
{
    const UI::Dialog* resource = LoadBuilt<UI::Dialog>(ChoiceTestDialogs::RadioDialog);
    ASSERT_NE(nullptr, resource);
    ChoiceTestDialogs::Run run(resource);
    UI::Element* root = run.dialog->GetRoot();
    ASSERT_TRUE(root != nullptr && root->Type() == UI::RadioElement::TypeId());
    auto* radio = static_cast<UI::RadioElement*>(root);
    ASSERT_EQ(ChoiceTestDialogs::BoxCount, radio->GetCheckBoxCount());
    for (int32_t box = 0; box < ChoiceTestDialogs::BoxCount; ++box)
        radio->GetCheckBox(box)->SetElementId(101 + box);
    auto checked = [&]() {
        std::vector<bool> states;
        for (int32_t box = 0; box < ChoiceTestDialogs::BoxCount; ++box)
            states.push_back(radio->GetCheckBox(box)->IsChecked());
        return states;
    };
    EXPECT_EQ(0, radio->GetActiveRadio());
    EXPECT_EQ((std::vector<bool>{true, false, false}), checked());
    // The boxes stand one under the other.
    EXPECT_LE(radio->GetCheckBox(0)->GetLayoutBottom(), radio->GetCheckBox(1)->GetLayoutTop());
    EXPECT_LE(radio->GetCheckBox(1)->GetLayoutBottom(), radio->GetCheckBox(2)->GetLayoutTop());

    const struct
    {
        int32_t box;
        int32_t active;
        std::vector<bool> checked;
        int32_t reported;
    } clicks[] = {
        {1, 1, {false, true, false}, 102},
        {1, UI::RadioElement::NoRadio, {false, false, false}, -1},
        {2, 2, {false, false, true}, 103},
    };
    for (const auto& click : clicks)
    {
        SCOPED_TRACE(testing::Message() << "box " << click.box << " to " << click.active);
        run.dialog->events.clear();
        run.Click(*radio->GetCheckBox(click.box));
        EXPECT_EQ(click.active, radio->GetActiveRadio());
        EXPECT_EQ(click.checked, checked());
        const std::vector<ChoiceTestDialogs::Event> changes = run.dialog->Of(UI::ElementEvent::RadioChanged);
        ASSERT_EQ(1u, changes.size());
        EXPECT_EQ(radio, changes[0].element);
        EXPECT_EQ(click.reported, changes[0].c);
    }
}

// The tab set shows the first tab's page in its frame. A click on the second tab's button shows that page there and
// hides the first, and the dialog hears the button; a click on the first button switches back.
TEST_F(ChoiceDialogRuns, TabButtonsSwitchThePages)
{
    const UI::Dialog* resource = LoadBuilt<UI::Dialog>(ChoiceTestDialogs::TabsDialog);
    ASSERT_NE(nullptr, resource);
    ChoiceTestDialogs::Run run(resource);
    UI::Element* root = run.dialog->GetRoot();
    ASSERT_TRUE(root != nullptr && root->Type() == UI::TabElement::TypeId());
    auto* tabs = static_cast<UI::TabElement*>(root);
    EXPECT_FALSE(tabs->IsDisabled());
    ASSERT_EQ(2, tabs->GetTabCount());
    EXPECT_EQ(4, tabs->GetMargin());
    for (int32_t tab = 0; tab < 2; ++tab)
        ASSERT_TRUE(tabs->GetButton(tab) != nullptr && tabs->GetContainer(tab) != nullptr) << tab;
    const UI::Element* frame = tabs->Child(UI::TabElement::SlotFrame);
    ASSERT_NE(nullptr, frame);
    // The buttons side by side in the strip, above the frame.
    EXPECT_LT(tabs->GetButton(0)->GetLayoutRight(), tabs->GetButton(1)->GetLayoutLeft());
    EXPECT_LT(tabs->GetButton(0)->GetLayoutBottom(), frame->GetLayoutTop());

    auto expectShown = [&](int32_t active) {
        EXPECT_EQ(active, tabs->GetActiveTab());
        for (int32_t tab = 0; tab < 2; ++tab)
            EXPECT_EQ(tab == active, tabs->GetContainer(tab)->IsVisible()) << "page " << tab;
        const UI::Element* page = tabs->GetContainer(active);
        EXPECT_EQ(frame->GetLayoutLeft(), page->GetLayoutLeft());
        EXPECT_EQ(frame->GetLayoutTop(), page->GetLayoutTop());
    };
    expectShown(0);

    for (int32_t tab : {1, 0})
    {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        run.dialog->events.clear();
        run.Click(*tabs->GetButton(tab));
        expectShown(tab);
        const std::vector<ChoiceTestDialogs::Event> activated = run.dialog->Of(UI::ElementEvent::ButtonActivated);
        ASSERT_EQ(1u, activated.size());
        EXPECT_EQ(tabs->GetButton(tab), activated[0].element);
    }
}

// The arrangement: the layout makes the combo before B, which is listed first and anchors to it, and places each box
// by its anchor and gap, the hidden D keeping its space. The combo shows its first entry; a click opens the engine's
// drop-down right below it, as wide as the combo, with a row per entry; a press on the third row picks it: the
// combo's label shows it, the dialog receives SelectionChanged from the combo with index 2, and the drop-down closes.
TEST_F(ChoiceDialogRuns, ComboPicksFromItsDropDownInsideTheLayoutsPlaces)
{
    using namespace ChoiceTestDialogs;
    const UI::Dialog* resource = LoadBuilt<UI::Dialog>(ArrangementDialog);
    ASSERT_NE(nullptr, resource);
    ChoiceTestDialogs::Run run(resource);
    UI::Element* root = run.dialog->GetRoot();
    ASSERT_TRUE(root != nullptr && root->Type() == UI::LayoutElement::TypeId());
    ASSERT_EQ(5, root->ChildCount());
    const wchar_t* const order[] = {ComboName, BoxB.name, BoxC.name, BoxD.name, BoxE.name};
    for (int32_t k = 0; k < 5; ++k)
    {
        ASSERT_NE(nullptr, root->Child(k));
        EXPECT_EQ(System::String(order[k]), root->Child(k)->GetName()) << k;
    }
    ASSERT_EQ(UI::ComboElement::TypeId(), root->Child(0)->Type());
    auto* combo = static_cast<UI::ComboElement*>(root->Child(0));
    const UI::Element* b = root->Child(1);
    const UI::Element* c = root->Child(2);
    const UI::Element* d = root->Child(3);
    const UI::Element* e = root->Child(4);

    const struct
    {
        const UI::Element* element;
        ArrangedBox box;
        int32_t left, top;
        bool visible;
    } places[] = {
        {b, BoxB, combo->GetLayoutRight() + ArrangementGap, combo->GetLayoutTop(), true},
        {c, BoxC, b->GetLayoutLeft(), b->GetLayoutBottom() + ArrangementBelowGap, true},
        {d, BoxD, b->GetLayoutRight() + ArrangementGap, b->GetLayoutTop(), false},
        {e, BoxE, b->GetLayoutRight() + ArrangementGap + BoxD.width + ArrangementGap, b->GetLayoutTop(), true},
    };
    // The arrangement starts at the layout's corner.
    EXPECT_EQ(root->GetLayoutLeft(), combo->GetLayoutLeft());
    EXPECT_EQ(root->GetLayoutTop(), combo->GetLayoutTop());
    for (const auto& place : places)
    {
        SCOPED_TRACE(testing::Message() << "child " << (&place - places) + 1);
        EXPECT_EQ(place.left, place.element->GetLayoutLeft());
        EXPECT_EQ(place.top, place.element->GetLayoutTop());
        EXPECT_EQ(place.box.width, place.element->GetLayoutRight() - place.element->GetLayoutLeft());
        EXPECT_EQ(place.box.height, place.element->GetLayoutBottom() - place.element->GetLayoutTop());
        EXPECT_EQ(place.visible, place.element->IsVisible());
    }

    ASSERT_EQ(3, combo->GetItemCount());
    EXPECT_EQ(0, combo->GetCurrentItem());
    const UI::Element* label = combo->Child(UI::ButtonElement::SlotLabel);
    EXPECT_EQ(std::wstring(ComboEntries[0]), ChoiceRunsShownText(label));

    run.dialog->events.clear();
    run.Click(*combo);
    UI::ComboDialog* dropDown = combo->GetDropDown();
    ASSERT_NE(nullptr, dropDown);
    std::vector<Event> activated = run.dialog->Of(UI::ElementEvent::ButtonActivated);
    ASSERT_EQ(1u, activated.size());
    EXPECT_EQ(combo, activated[0].element);
    run.Step(run.ui.GetUIWidth() - 1, run.ui.GetUIHeight() - 1, false);
    ASSERT_TRUE(run.ui.IsDialogOpen(dropDown));
    UI::ListElement* list = dropDown->GetList();
    ASSERT_TRUE(list != nullptr && list->GetItems() != nullptr);
    ASSERT_EQ(3, list->GetItemCount());
    EXPECT_EQ(0, list->GetCurrentSelection());
    EXPECT_EQ(combo->GetLayoutLeft(), list->GetLayoutLeft());
    EXPECT_EQ(combo->GetLayoutBottom(), list->GetLayoutTop());
    EXPECT_EQ(combo->GetLayoutRight(), list->GetLayoutRight()) << "widened to the combo";
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(std::wstring(ComboEntries[k]), ChoiceRunsShownText(list->GetItems()->Child(k))) << k;
        list->GetItems()->GetCellLayout(k, left, top, right, bottom);
        EXPECT_LE(list->GetClipRegion()->GetLayoutTop(), top) << k;
        EXPECT_GE(list->GetClipRegion()->GetLayoutBottom(), bottom) << k << ": every row in sight";
    }

    list->GetItems()->GetCellLayout(2, left, top, right, bottom);
    run.dialog->events.clear();
    run.Click((left + right) / 2, (top + bottom) / 2);
    EXPECT_EQ(2, combo->GetCurrentItem());
    EXPECT_EQ(std::wstring(ComboEntries[2]), ChoiceRunsShownText(label));
    const std::vector<Event> selected = run.dialog->Of(UI::ElementEvent::SelectionChanged);
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(combo, selected[0].element);
    EXPECT_EQ(2, selected[0].a);
    EXPECT_EQ(nullptr, combo->GetDropDown());
    run.Step(run.ui.GetUIWidth() - 1, run.ui.GetUIHeight() - 1, false);
    EXPECT_EQ(1, run.ui.GetDialogCount()) << "the drop-down closed";
}
