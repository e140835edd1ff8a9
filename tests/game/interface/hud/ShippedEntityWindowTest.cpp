// The entity windows as the build made them from data/ (bin\WinData): every entity kind with a window opens it, with
// the window's frame and host controllers first, its named elements and the panels its kind puts into it.
#include "game/application/ShippedDataGameLoop.h"

#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/BuildUI.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/PageElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace
{
    using ShippedEntityWindow = ShippedDataGameLoop;

    // The kinds whose entities the player inspects, and whether their window holds the construction page's panel.
    struct ShippedWindowKind
    {
        const wchar_t* path;
        bool constructionPanel;
    };

    constexpr ShippedWindowKind ShippedWindowKinds[] = {
        {L"Game/Building/Cemetery.rsc", true},    {L"Game/Building/Chapel.rsc", true},
        {L"Game/Building/CropField.rsc", true},   {L"Game/Building/FirewoodWorkshop.rsc", true},
        {L"Game/Building/FishingDock.rsc", true}, {L"Game/Building/Forester.rsc", true},
        {L"Game/Building/Garden.rsc", true},      {L"Game/Building/Healer.rsc", true},
        {L"Game/Building/Herbalist.rsc", true},   {L"Game/Building/Hospital.rsc", true},
        {L"Game/Building/House.rsc", true},       {L"Game/Building/HuntingLodge.rsc", true},
        {L"Game/Building/Longhouse.rsc", true},   {L"Game/Building/Market.rsc", true},
        {L"Game/Building/Mine.rsc", true},        {L"Game/Building/Orchard.rsc", true},
        {L"Game/Building/Pasture.rsc", true},     {L"Game/Building/Pillory.rsc", true},
        {L"Game/Building/Quarry.rsc", true},      {L"Game/Building/School.rsc", true},
        {L"Game/Building/StorageYard.rsc", true}, {L"Game/Building/Tavern.rsc", true},
        {L"Game/Building/Toolmaker.rsc", true},   {L"Game/Building/TownHall.rsc", true},
        {L"Game/Building/TradePost.rsc", true},   {L"Game/Building/Well.rsc", true},
        {L"Game/Citizen/Citizen.rsc", false},     {L"Game/Citizen/Nomad.rsc", false},
    };

    // The window's elements by name, each of its class.
    struct ShippedWindowElement
    {
        const wchar_t* name;
        uint32_t type;
    };
}

TEST_F(ShippedEntityWindow, EveryKindOpensItsWindowWithTheFrameTheHostAndItsPanels)
{
    const TestLoadBit testLoadBit;
    const ShippedWindowElement named[] = {
        {ToolUI::TitleName, UI::TextElement::TypeId()},   {ToolUI::CloseName, UI::ButtonElement::TypeId()},
        {ToolUI::BorderName, UI::Element::TypeId()},      {EntityUI::PinName, UI::CheckElement::TypeId()},
        {EntityUI::CenterName, UI::ButtonElement::TypeId()}, {EntityUI::PagesName, UI::PageElement::TypeId()},
    };
    UI::UserInterface ui;
    for (const ShippedWindowKind& kind : ShippedWindowKinds)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(kind.path));
        const Object::ExternalPtr<ComponentDescription> type(Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(kind.path))));
        ASSERT_FALSE(type.IsNull());
        const UIDescription* panel = type->GetDescription<UIDescription>();
        ASSERT_NE(nullptr, panel) << "the kind has a window";
        ASSERT_TRUE(panel->panelDialog.IsValid());

        // The dialog lists the frame, then the host.
        const UI::Dialog& dialog = *panel->panelDialog.Get();
        ASSERT_EQ(2, dialog.GetControllerCount());
        EXPECT_EQ(ToolUI::TypeId(), dialog.GetController(0).typeId);
        EXPECT_EQ(EntityUI::TypeId(), dialog.GetController(1).typeId);

        // A window of the kind (as the toolbar's and the tutorial's windows of a type are) holds both, and the
        // kind's panels, which the frame adds as it is created.
        UI::DialogInstance window(&ui, &dialog, nullptr, type.Get(), nullptr, 0);
        EXPECT_NE(nullptr, ToolUI::Of(&window));
        EXPECT_NE(nullptr, EntityUI::Of(&window));
        EXPECT_EQ(2 + panel->controllers.GetCount(), window.GetControllerCount());
        for (const ShippedWindowElement& element : named)
        {
            const UI::Element* found = window.FindElement(System::String(element.name)).Get();
            ASSERT_NE(nullptr, found) << std::wstring(element.name);
            EXPECT_TRUE(found->IsDerivedFrom(element.type)) << std::wstring(element.name);
        }
        // Pages 0 (normal), 2 (construction) and 3 (removal).
        const UI::Element* pages = window.FindElement(System::String(L"pages")).Get();
        EXPECT_GE(pages->ChildCount(), 4);

        // The construction page's panel.
        const BuildUI* build = static_cast<const BuildUI*>(window.GetController(BuildUI::TypeId()));
        EXPECT_EQ(kind.constructionPanel, build != nullptr);
        if (build != nullptr)
            EXPECT_NE(nullptr, build->progress) << "the construction page's panel is whole";
    }
}

TEST_F(ShippedEntityWindow, AKindWithAToolbarButtonTitlesItsWindowWithItsName)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> house(Object::ExternalPtr<ComponentDescription>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/Building/House.rsc"))));
    ASSERT_FALSE(house.IsNull());
    UI::UserInterface ui;
    UI::DialogInstance window(&ui, house->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, house.Get(),
                              nullptr, 0);
    const UI::Element* title = window.FindElement(System::String(L"labelTitle")).Get();
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(System::String(L"House"), static_cast<const UI::TextElement*>(title)->GetDisplayText());
}
