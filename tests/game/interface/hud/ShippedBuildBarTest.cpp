// The build requirement bar, the construction page, the upgrade button and the overlay material as the build made
// them from data/ (bin\WinData): their classes, names and ids, with the shipped house as the bar's building type.
#include "game/application/ShippedDataGameLoop.h"

#include "entity/ComponentDescription.h"
#include "graphics/MaterialInstance.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/hud/BuildUI.h"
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
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace
{
    using ShippedBuildBar = ShippedDataGameLoop;

    template <typename T>
    Object::ExternalPtr<T> ShippedBarLoad(const wchar_t* path)
    {
        return Object::ExternalPtr<T>::Cast(Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path)));
    }
}

TEST_F(ShippedBuildBar, TheBarShowsTheHousesCostsByItsNamedElements)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<UI::Dialog> dialog = ShippedBarLoad<UI::Dialog>(ToolController::CreateBarPath);
    const Object::ExternalPtr<ComponentDescription> house =
        ShippedBarLoad<ComponentDescription>(L"Game/Building/House.rsc");
    ASSERT_FALSE(dialog.IsNull());
    ASSERT_FALSE(house.IsNull());
    UI::UserInterface ui;
    UI::DialogInstance bar(&ui, dialog.Get(), nullptr, house.Get(), nullptr, 0);
    const BuildRequirementUI* controller =
        static_cast<const BuildRequirementUI*>(bar.GetController(BuildRequirementUI::TypeId()));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(house.Get(), controller->buildingType);
    for (const wchar_t* name : {BuildRequirementUI::IconName, BuildRequirementUI::TitleName, BuildRequirementUI::SizeName,
                                BuildRequirementUI::StatusName, BuildRequirementUI::MultiName})
        EXPECT_NE(nullptr, bar.FindElement(System::String(name)).Get()) << std::wstring(name);
    ASSERT_EQ(BuildRequirementUI::CostLabelCount, controller->costLabels.GetCount());
    EXPECT_EQ(System::String(L"16"), controller->costLabels[0]->GetDisplayText());
    EXPECT_EQ(System::String(L"6"), controller->costLabels[1]->GetDisplayText());
    EXPECT_TRUE(controller->costLabels[0]->GetSprite().IsValid());
}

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
    EXPECT_FALSE(overlay->GetMaterial().IsNull());
}
