// The build requirement bar, the construction page, the upgrade button and the overlay material as the build made
// them from data/ (bin\WinData): their classes, names and ids, with the shipped house as the bar's building type.
#include "game/application/ShippedDataGameLoop.h"
#include "game/interface/SmallestScreen.h"

#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "graphics/MaterialInstance.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/hud/BuildUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/hud/UpgradeUI.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ElementDescription.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/ProgressElement.h"
#include "ui/RibbonElement.h"
#include "ui/String.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    using ShippedBuildBar = ShippedDataGameLoop;

    using SmallestScreen::Narrow;

    // Goes through the factory's FindOrLoad and casts the result to T. The callers below test the
    // returned pointer with IsNull before they use it, so a missing resource stops the test at its
    // own assertion.
    template <typename T>
    Object::ExternalPtr<T> ShippedBarLoad(const wchar_t* path)
    {
        return Object::ExternalPtr<T>::Cast(Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path)));
    }
}

// The building type goes in as the dialog instance's fourth argument and must come out as the
// controller's buildingType. The expected 16 and 6 are the house's costs in the built data, so a
// change to those costs has to be repeated here.
TEST_F(ShippedBuildBar, TheBarShowsTheHousesCostsByItsNamedElements)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<UI::Dialog> dialog = ShippedBarLoad<UI::Dialog>(ToolController::CreateBarPath);
    const Object::ExternalPtr<ComponentDescription> house =
        ShippedBarLoad<ComponentDescription>(L"Game/Building/House.rsc");
    ASSERT_FALSE(dialog.IsNull());
    ASSERT_FALSE(house.IsNull());
    // Declared before the bar, which holds its address, so that it is destroyed after the bar.
    UI::UserInterface ui;
    UI::DialogInstance bar(&ui, dialog.Get(), nullptr, house.Get(), nullptr, 0);
    // A static_cast of a null pointer stays null, so the assertion below still catches a bar that
    // comes without this controller.
    const BuildRequirementUI* controller =
        static_cast<const BuildRequirementUI*>(bar.GetController(BuildRequirementUI::TypeId()));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(house.Get(), controller->buildingType);
    // The lookup is by text, so renaming an element in the dialog's data without changing the
    // matching constant fails here.
    for (const wchar_t* name : {BuildRequirementUI::IconName, BuildRequirementUI::TitleName, BuildRequirementUI::SizeName,
                                BuildRequirementUI::StatusName, BuildRequirementUI::MultiName})
        EXPECT_NE(nullptr, bar.FindElement(System::String(name)).Get()) << std::wstring(name);
    // Must be an assertion that ends the test, because the next lines index the labels.
    ASSERT_EQ(BuildRequirementUI::CostLabelCount, controller->costLabels.GetCount());
    EXPECT_EQ(System::String(L"16"), controller->costLabels[0]->GetDisplayText());
    EXPECT_EQ(System::String(L"6"), controller->costLabels[1]->GetDisplayText());
    EXPECT_TRUE(controller->costLabels[0]->GetSprite().IsValid());
}

// Every building tool of the shipped toolbar: its placement messages, as the bar's status line shows them, hold no
// placeholder left unfilled ("Click to place the Home of @0 people.."), and those with a parameter name the kind (its
// name key's text).
TEST_F(ShippedBuildBar, EveryPlacementMessageNamesItsKind)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<UI::Dialog> dialog = ShippedBarLoad<UI::Dialog>(ToolController::CreateBarPath);
    const Object::ExternalPtr<Toolbar> root = ShippedBarLoad<Toolbar>(ToolbarDialog::GameToolbarPath);
    ASSERT_FALSE(dialog.IsNull());
    ASSERT_FALSE(root.IsNull());
    // Depth-first walk with an explicit stack, starting at the root entry itself. It keeps no
    // record of visited nodes, so it relies on the toolbar's entries forming no cycle.
    std::vector<const Toolbar*> open = {root.Get()};
    std::set<const ComponentDescription*> kinds;
    while (!open.empty())
    {
        const Toolbar* node = open.back();
        open.pop_back();
        for (int32_t i = 0; i < node->childEntries.GetCount(); ++i)
            if (node->childEntries[i].IsValid())
                open.push_back(node->childEntries[i].Get());
        // Several entries may target one description; the set keeps it once, so each kind is
        // checked a single time.
        if (node->entryKind == ToolbarBuildTool && node->targetDescription.IsValid())
            kinds.insert(node->targetDescription.Get());
    }
    // Without this an empty toolbar would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(kinds.empty());

    // Counts the non-empty messages examined, so that the last expectation fails if every kind or
    // message was skipped.
    int32_t messages = 0;
    UI::UserInterface ui;
    for (const ComponentDescription* kind : kinds)
    {
        // A kind without toolbar texts has a disabled button and no messages.
        const ToolbarDescription* texts = kind->GetDescription<ToolbarDescription>();
        if (texts == nullptr)
            continue;
        const System::String name = System::String(UI::String(texts->textTable, texts->nameKey));
        ASSERT_FALSE(name.IsEmpty()) << Narrow(System::String(kind->GetPath().Get()));
        // The constructor takes a non-const description, hence the const_cast. Each kind gets a
        // fresh bar that is gone before the next one is made, while all of them share one
        // interface.
        UI::DialogInstance bar(&ui, dialog.Get(), nullptr, const_cast<ComponentDescription*>(kind), nullptr, 0);
        auto* controller = static_cast<BuildRequirementUI*>(bar.GetController(BuildRequirementUI::TypeId()));
        ASSERT_NE(nullptr, controller);
        auto* status = static_cast<UI::TextElement*>(bar.FindElement(System::String(BuildRequirementUI::StatusName)).Get());
        ASSERT_NE(nullptr, status);
        for (int32_t i = 0; i < texts->messageKeys.GetCount(); ++i)
        {
            // Sets the status by its key and reads the text back from the element, so the check
            // covers what the bar displays after filling in parameters.
            controller->SetStatus(texts->messageKeys[i]);
            // Get is called only on a non-empty text, because a std::wstring must not be built
            // from a null pointer.
            const std::wstring shown = status->GetDisplayText().IsEmpty() ? L"" : status->GetDisplayText().Get();
            if (shown.empty())
                continue;
            ++messages;
            const std::string where = Narrow(System::String(kind->GetPath().Get())) + " " +
                                      Narrow(texts->messageKeys[i]) + ": " + Narrow(status->GetDisplayText());
            EXPECT_EQ(std::wstring::npos, shown.find(L'@')) << where;
            // Looks up the same key again without the bar, which leaves the placeholder in place.
            // A raw "Place @0" must be shown with the kind's name in it, while a raw text without
            // @0 need not mention the name.
            const System::String message = System::String(UI::String(texts->textTable, texts->messageKeys[i]));
            if (std::wstring(message.Get()).find(L"@0") != std::wstring::npos)
            {
                EXPECT_NE(std::wstring::npos, shown.find(name.Get())) << where;
            }
        }
    }
    EXPECT_GT(messages, 0);
}

// Builds the page and the button singly from their descriptions, each in a dialog instance of its
// own with its controller added by hand. The bar's dialog serves here only to create the elements.
TEST_F(ShippedBuildBar, ThePanelsCarryTheirNamesAndIdsAndTheOverlayItsFrames)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<UI::Dialog> dialog = ShippedBarLoad<UI::Dialog>(ToolController::CreateBarPath);
    ASSERT_FALSE(dialog.IsNull());
    UI::UserInterface ui;

    UI::Element* page = dialog->CreateElement(Object::ExternalPtr<UI::ElementDescription>(
        System::Filename(L"Dialog/Construction.rsc:construction")));
    ASSERT_NE(nullptr, page);
    UI::DialogInstance window(&ui, page, nullptr, nullptr, nullptr, 0);
    const BuildUI* build = static_cast<const BuildUI*>(window.AddController(BuildUI::TypeId(), nullptr, {}, page));
    ASSERT_NE(nullptr, build);
    EXPECT_NE(nullptr, build->progress);
    ASSERT_NE(nullptr, build->clearText);
    ASSERT_EQ(4, build->rows.GetCount());  // three materials and the work
    // Only the three material rows must have a label; the work row is checked for its total alone.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_NE(nullptr, build->rows[k].label) << k;
    for (int32_t k = 0; k < build->rows.GetCount(); ++k)
        EXPECT_NE(nullptr, build->rows[k].total) << k;
    UI::Element* pause = window.FindElement(System::String(BuildUI::PauseButtonName)).Get();
    ASSERT_NE(nullptr, pause);
    EXPECT_TRUE(pause->IsDerivedFrom(UI::CheckElement::TypeId()));
    EXPECT_EQ(BuildUI::PauseButtonId, pause->GetElementId());

    UI::Element* button = dialog->CreateElement(
        Object::ExternalPtr<UI::ElementDescription>(System::Filename(L"Dialog/Construction.rsc:upgrade")));
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(button->IsDerivedFrom(UI::ButtonElement::TypeId()));
    // The count has to exceed the index, or the Child call below would reach past the last child.
    ASSERT_GT(button->ChildCount(), UpgradeUI::IconChild);
    UI::Element* icon = button->Child(UpgradeUI::IconChild);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(icon->IsDerivedFrom(UI::ImageElement::TypeId()));
    UI::DialogInstance other(&ui, button, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, other.AddController(UpgradeUI::TypeId(), nullptr, {}, button));
    EXPECT_EQ(UpgradeUI::ButtonId, button->GetElementId());
    EXPECT_FALSE(button->IsEnabled());  // no configured target

    const Object::ExternalPtr<Graphics::MaterialInstance> overlay =
        ShippedBarLoad<Graphics::MaterialInstance>(ToolController::SelectionMaterialPath);
    ASSERT_FALSE(overlay.IsNull());
    // The instance can load while its material reference is empty, so the two are checked
    // separately.
    EXPECT_FALSE(overlay->GetMaterial().IsNull());
}
