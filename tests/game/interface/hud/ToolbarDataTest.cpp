// The shipped toolbar over the built data: the root bar at the bottom right with its categories, bookmarks, menu and
// speed entries, each category's bar of building tools, every button's icon, tool tip and key, the tool each building
// button takes, and the tool tips naming the key, a building's costs and what it does.
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "economy/BuildComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ZoneComponent.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolController.h"

#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ElementDescription.h"
#include "ui/ImageElement.h"
#include "ui/ToolTipDialog.h"
#include "ui/Sprite.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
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

    // The bars a player opens from the root: the root's own, then each category's, depth first.
    void ShippedBars(Toolbar* node, std::vector<Toolbar*>& bars)
    {
        bars.push_back(node);
        for (int32_t i = 0; i < node->childEntries.GetCount(); ++i)
        {
            Toolbar* entry = node->childEntries[i].Get();
            if (entry != nullptr && entry->entryKind == ToolbarSubToolbar &&
                std::find(bars.begin(), bars.end(), entry) == bars.end())
                ShippedBars(entry, bars);
        }
    }

    std::string ShippedName(const Object::External& resource)
    {
        return System::String(resource.GetPath().Get()).AsAnsi().Get();
    }

    // The text of the key in the table; empty when either is missing.
    System::String ShippedText(const Object::ExternalPtr<UI::StringTable>& table, const System::String& key)
    {
        return table.IsValid() && !key.IsEmpty() ? table->GetText(key) : System::String();
    }

    // The icon a button shows: the sprite of its first image child; invalid when it has none.
    UI::Sprite ShippedIcon(const UI::Element& button)
    {
        for (int32_t i = 0; i < button.ChildCount(); ++i)
        {
            if (const auto* image = dynamic_cast<const UI::ImageElement*>(button.Child(i)))
                return image->GetSprite();
        }
        return UI::Sprite();
    }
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
    EXPECT_EQ(5, categories);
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

// Every button of the game's and the developer's bars, the root's and every bar it opens: each has its cell and a key
// no other button of its bar has, shows its icon and its tool tip and can be pressed. A building tool's or a window's
// type has its name and, for a building tool, a placement message for each status of its tool, which the tool
// controller makes for it.
TEST_F(ShippedToolbarTest, EveryButtonShowsItsIconAndTipAndEveryBuildingButtonTakesItsTool)
{
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(ToolbarDialog::DialogPath)};
    std::vector<Toolbar*> bars;
    const Object::ExternalPtr<Toolbar> roots[] = {
        Object::ExternalPtr<Toolbar>(System::Filename(ToolbarDialog::GameToolbarPath)),
        Object::ExternalPtr<Toolbar>(System::Filename(GameLoop::DeveloperToolbarPath))};
    ASSERT_TRUE(dialog.IsValid());
    for (const Object::ExternalPtr<Toolbar>& root : roots)
    {
        ASSERT_TRUE(root.IsValid());
        ShippedBars(root.Get(), bars);
    }

    UI::UserInterface ui;
    ToolController controller;
    controller.Startup();
    int32_t buildingButtons = 0;
    for (Toolbar* node : bars)
    {
        SCOPED_TRACE(ShippedName(*node));
        ToolbarDialog* bar = new ToolbarDialog(&ui, dialog.Get(), nullptr, node);
        ui.AddDialog(bar);
        ASSERT_EQ(node->childEntries.GetCount(), bar->GetEntryCount()) << "every entry has its cell";
        std::set<uint32_t> keys;
        for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
        {
            const Toolbar* entry = bar->GetEntry(i);
            ASSERT_NE(nullptr, entry) << i;
            SCOPED_TRACE(ShippedName(*entry));
            if (entry->entryKind == ToolbarSpeedLabel)
                continue;
            const UI::Element* button = bar->GetEntryElement(i);
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->IsEnabled());
            EXPECT_TRUE(ShippedIcon(*button).IsValid()) << "its icon";
            EXPECT_FALSE(static_cast<System::String>(button->GetToolTip()).IsEmpty()) << "its tool tip";
            if (entry->entryKind != ToolbarPauseMenu && entry->keyId != 0xFFFFFFFFu)
            {
                EXPECT_TRUE(keys.insert(entry->keyId).second) << "the key " << entry->keyId << " twice in a bar";
            }
            if (entry->entryKind != ToolbarBuildTool && entry->entryKind != ToolbarDescriptionWindow)
                continue;
            ComponentDescription* type = entry->targetDescription.Get();
            ASSERT_NE(nullptr, type);
            const ToolbarDescription* look = type->GetDescription<ToolbarDescription>();
            ASSERT_NE(nullptr, look);
            EXPECT_FALSE(ShippedText(look->textTable, look->nameKey).IsEmpty()) << "its name";
            const UI::Sprite icon(look->iconSheet, look->iconName);
            EXPECT_EQ(32, icon.Width());
            EXPECT_EQ(32, icon.Height());
            if (entry->entryKind != ToolbarBuildTool)
                continue;
            ++buildingButtons;
            for (int32_t m = 0; m < look->messageKeys.GetCount(); ++m)
                EXPECT_FALSE(ShippedText(look->textTable, look->messageKeys[m]).IsEmpty()) << "message " << m;
            controller.SetTool(type);
            ASSERT_NE(nullptr, controller.tool) << "the button takes a tool";
            EXPECT_EQ(type, controller.tool->description);
            EXPECT_FALSE(controller.tool->IsDerivedFrom(EditTool::TypeId())) << "a tool of its own, not the default";
            controller.SetTool(nullptr);
        }
        ui.CloseDialog(bar);
    }
    EXPECT_LT(30, buildingButtons);
    controller.Shutdown();
    ui.Update(System::Time(1.0f / 60.0f));
}

// Each building tool's tip, as the interface makes it with the hovered button its owner, shows its type's icon, name
// and costs, what the type does and the button's key.
TEST_F(ShippedToolbarTest, EveryBuildingToolsTipShowsTheTypesCostsWhatItDoesAndItsKey)
{
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(ToolbarDialog::DialogPath)};
    const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
    ASSERT_TRUE(dialog.IsValid());
    ASSERT_TRUE(root.IsValid());
    std::vector<Toolbar*> bars;
    ShippedBars(root.Get(), bars);

    UI::UserInterface ui;
    int32_t shownCosts = 0;
    int32_t tools = 0;
    for (Toolbar* category : bars)
    {
        ToolbarDialog* bar = new ToolbarDialog(&ui, dialog.Get(), nullptr, category);
        ui.AddDialog(bar);
        for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
        {
            if (bar->GetEntry(i)->entryKind != ToolbarBuildTool)
                continue;
            SCOPED_TRACE(ShippedName(*bar->GetEntry(i)));
            ++tools;
            UI::ButtonElement* tool = dynamic_cast<UI::ButtonElement*>(bar->GetEntryElement(i));
            ASSERT_NE(nullptr, tool);
            const Object::ExternalPtr<UI::Dialog> tip = tool->GetToolTipDialog();
            ASSERT_TRUE(tip.IsValid());
            // The tip as the interface makes it: the hovered button its owner, the type from its user data, the
            // button's tool tip its text.
            UI::ToolTipDialog window(&ui, tip.Get(), nullptr, tool);
            window.SetText(static_cast<System::String>(tool->GetToolTip()));
            const BuildRequirementUI* costs =
                static_cast<BuildRequirementUI*>(window.GetController(BuildRequirementUI::TypeId()));
            ASSERT_NE(nullptr, costs);
            EXPECT_NE(nullptr, window.GetController(HotKeyToolTipUI::TypeId()));
            ComponentDescription* type = bar->GetEntry(i)->targetDescription.Get();
            EXPECT_EQ(type, costs->buildingType);
            const ToolbarDescription* look = type->GetDescription<ToolbarDescription>();
            ASSERT_NE(nullptr, look);
            const auto* icon = dynamic_cast<const UI::ImageElement*>(
                window.FindElement(System::String(BuildRequirementUI::IconName)).Get());
            ASSERT_NE(nullptr, icon);
            EXPECT_TRUE(icon->GetSprite().IsValid());
            const auto* title = dynamic_cast<const UI::TextElement*>(
                window.FindElement(System::String(BuildRequirementUI::TitleName)).Get());
            ASSERT_NE(nullptr, title);
            EXPECT_EQ(ShippedText(look->textTable, look->nameKey), title->GetDisplayText());
            const auto* said = dynamic_cast<const UI::TextElement*>(
                window.FindElement(System::String(UI::ToolTipDialog::TextElementName)).Get());
            ASSERT_NE(nullptr, said) << "the tip says what the type does";
            EXPECT_EQ(ShippedText(look->textTable, look->tooltipKey), said->GetDisplayText());
            const BuildDescription* build = type->GetDescription<BuildDescription>();
            const int32_t expected =
                build != nullptr ? std::min(build->materials.GetCount(), BuildRequirementUI::CostLabelCount) : 0;
            for (int32_t label = 0; label < BuildRequirementUI::CostLabelCount; ++label)
            {
                const UI::Element* cost =
                    window.FindElement(System::String(BuildRequirementUI::CostLabelNames[label])).Get();
                ASSERT_NE(nullptr, cost) << label;
                EXPECT_EQ(label < expected, cost->IsVisible()) << label;
            }
            shownCosts += expected;
        }
        ui.CloseDialog(bar);
    }
    EXPECT_LT(30, tools);
    EXPECT_LT(tools, shownCosts) << "the buildings cost something";
    ui.Update(System::Time(1.0f / 60.0f));
}
