// The shipped toolbar over the built data: the root bar at the bottom right with its categories, bookmarks, menu and
// speed entries, each category's bar of building tools, and the tool tips naming the key and a building's costs.
#include "application/GlobalResources.h"
#include "economy/BuildComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ZoneComponent.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"

#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ElementDescription.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    class ShippedToolbarTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
    };
}

TEST_F(ShippedToolbarTest, TheRootBarOffersCategoriesBookmarksMenuAndSpeed)
{
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(ToolbarDialog::DialogPath)};
    const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(dialog.IsValid());
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(4, dialog->GetTemplateCount());

    UI::UserInterface ui;
    ToolbarDialog* bar = new ToolbarDialog(&ui, dialog.Get(), nullptr, root.Get());
    ui.AddDialog(bar);
    ASSERT_NE(nullptr, bar->GetRoot());
    EXPECT_EQ(static_cast<uint32_t>(UI::ElementDescription::AlignBottomRight), bar->GetRoot()->GetAlignment());
    ASSERT_EQ(root->childEntries.GetCount(), bar->GetEntryCount()) << "every entry has its cell";

    std::vector<uint32_t> kinds;
    int32_t categories = 0;
    for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
    {
        const Toolbar* entry = bar->GetEntry(i);
        kinds.push_back(entry->entryKind);
        if (entry->entryKind != ToolbarSubToolbar)
            continue;
        ASSERT_NE(nullptr, dynamic_cast<UI::CheckElement*>(bar->GetEntryElement(i)));
        // A category holds building tools and buildings' windows of types in data; the bookmarks bar holds the five
        // slots in order.
        const bool bookmarks = entry->childEntries.GetCount() > 0 &&
                               entry->childEntries[0]->entryKind == ToolbarCameraBookmark;
        if (bookmarks)
        {
            ASSERT_EQ(ToolbarDialog::BookmarkSlots, entry->childEntries.GetCount());
            for (int32_t slot = 0; slot < ToolbarDialog::BookmarkSlots; ++slot)
                EXPECT_EQ(slot, entry->childEntries[slot]->bookmarkSlot);
            continue;
        }
        ++categories;
        EXPECT_LT(0, entry->childEntries.GetCount());
        for (int32_t j = 0; j < entry->childEntries.GetCount(); ++j)
        {
            ASSERT_NE(nullptr, entry->childEntries[j].Get());
            const uint32_t childKind = entry->childEntries[j]->entryKind;
            EXPECT_TRUE(childKind == ToolbarBuildTool || childKind == ToolbarOpenBuilding ||
                        childKind == ToolbarDescriptionWindow)
                << childKind;
            EXPECT_TRUE(entry->childEntries[j]->targetDescription.IsValid());
            // A building's window opens from the bar once the town counts a building of its kind, which a zone makes
            // it do.
            if (childKind == ToolbarOpenBuilding && entry->childEntries[j]->targetDescription.IsValid())
            {
                EXPECT_NE(nullptr, entry->childEntries[j]->targetDescription->GetDescription<ZoneDescription>())
                    << "the building window entry " << j << " of category " << categories;
            }
        }
    }
    EXPECT_EQ(4, categories);
    for (uint32_t kind : {ToolbarPauseMenu, ToolbarSpeedDown, ToolbarSpeedLabel, ToolbarSpeedUp, ToolbarPause,
                          ToolbarResume})
        EXPECT_EQ(1, std::count(kinds.begin(), kinds.end(), kind)) << kind;

    // The buttons' tool tip dialog holds the hot key controller.
    const UI::ButtonElement* first = dynamic_cast<UI::ButtonElement*>(bar->GetEntryElement(0));
    ASSERT_NE(nullptr, first);
    const Object::ExternalPtr<UI::Dialog> tip = first->GetToolTipDialog();
    ASSERT_TRUE(tip.IsValid());
    ASSERT_EQ(1, tip->GetControllerCount());
    EXPECT_EQ(HotKeyToolTipUI::TypeId(), tip->GetController(0).typeId);
    ui.CloseDialog(bar);
    ui.Update(System::Time(1.0f / 60.0f));
}

TEST_F(ShippedToolbarTest, ABuildingToolsTipShowsTheTypesCostsAndItsKey)
{
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(ToolbarDialog::DialogPath)};
    const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(dialog.IsValid());
    ASSERT_TRUE(root.IsValid());
    // The first category's bar: building tools only.
    Toolbar* category = nullptr;
    for (int32_t i = 0; i < root->childEntries.GetCount() && category == nullptr; ++i)
    {
        Toolbar* entry = root->childEntries[i].Get();
        if (entry != nullptr && entry->entryKind == ToolbarSubToolbar && entry->childEntries.GetCount() > 0 &&
            entry->childEntries[0]->entryKind == ToolbarBuildTool)
            category = entry;
    }
    ASSERT_NE(nullptr, category);

    UI::UserInterface ui;
    ToolbarDialog* bar = new ToolbarDialog(&ui, dialog.Get(), nullptr, category);
    ui.AddDialog(bar);
    int32_t shownCosts = 0;
    for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
    {
        UI::ButtonElement* tool = dynamic_cast<UI::ButtonElement*>(bar->GetEntryElement(i));
        ASSERT_NE(nullptr, tool) << i;
        const Object::ExternalPtr<UI::Dialog> tip = tool->GetToolTipDialog();
        ASSERT_TRUE(tip.IsValid()) << i;
        // The tip as the interface makes it: the hovered button its owner, the type from its user data.
        UI::DialogInstance window(&ui, tip.Get(), nullptr, tool, nullptr, 0);
        const BuildRequirementUI* costs =
            static_cast<BuildRequirementUI*>(window.GetController(BuildRequirementUI::TypeId()));
        ASSERT_NE(nullptr, costs) << i;
        EXPECT_NE(nullptr, window.GetController(HotKeyToolTipUI::TypeId())) << i;
        ComponentDescription* type = bar->GetEntry(i)->targetDescription.Get();
        EXPECT_EQ(type, costs->buildingType) << i;
        const BuildDescription* build = type != nullptr ? type->GetDescription<BuildDescription>() : nullptr;
        const int32_t expected =
            build != nullptr ? std::min(build->materials.GetCount(), BuildRequirementUI::CostLabelCount) : 0;
        for (int32_t label = 0; label < BuildRequirementUI::CostLabelCount; ++label)
        {
            const UI::Element* cost =
                window.FindElement(System::String(BuildRequirementUI::CostLabelNames[label])).Get();
            ASSERT_NE(nullptr, cost) << i << " " << label;
            EXPECT_EQ(label < expected, cost->IsVisible()) << i << " " << label;
        }
        shownCosts += expected;
    }
    EXPECT_LT(0, shownCosts) << "the category's buildings cost something";
    ui.CloseDialog(bar);
    ui.Update(System::Time(1.0f / 60.0f));
}
