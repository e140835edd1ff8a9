// The entity windows as the build made them from data/ (bin\WinData): every entity kind with a window opens it, with
// the window's frame and host controllers listed in that order, its named elements and the panels its kind puts into
// it; every window fits the smallest screen on each of its pages and tabs; a kind with a toolbar button titles its
// window with its name.
#include "game/application/ShippedDataGameLoop.h"
#include "game/interface/SmallestScreen.h"

#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/BuildUI.h"
#include "interface/hud/ControlUI.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/RadiusUI.h"
#include "interface/hud/StatusIconUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/windows/TownHallUI.h"
#include "interface/windows/TradeUI.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/PageElement.h"
#include "ui/TabElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    using ShippedEntityWindow = ShippedDataGameLoop;

    // The kinds whose entities the player inspects, and the panels their windows hold: the construction page's, the
    // status icons (one per status bit of the kind's icon sheet), the work radius' ring, the control buttons, the
    // panels of the kind's own (production, nomads, plots, attendance, the crop, tree or animal kept, limits, families,
    // goods) and the storage's fill (every building's but the pasture's, which stores nothing).
    struct ShippedWindowKind
    {
        const wchar_t* path;
        bool constructionPanel;
        int32_t statusIcons;
        bool radius;
        int32_t controls;
        int32_t ownPanels;
        bool storageFill = true;
    };

    // The panels every building's window holds, the storage's fill among them.
    constexpr int32_t ShippedCommonBuildingPanels = 5;

    constexpr int32_t ShippedBuildingIcons = 8;
    constexpr int32_t ShippedCitizenIcons = 6;
    constexpr ShippedWindowKind ShippedWindowKinds[] = {
        {L"Game/Building/Cemetery.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/Chapel.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/CropField.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/FirewoodWorkshop.rsc", true, ShippedBuildingIcons, false, 0, 2},
        {L"Game/Building/FishingDock.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Forester.rsc", true, ShippedBuildingIcons, true, 2, 0},
        {L"Game/Building/Garden.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Healer.rsc", true, ShippedBuildingIcons, false, 0, 0},
        {L"Game/Building/Herbalist.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Hospital.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/House.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/HuntingLodge.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Longhouse.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/Market.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Mine.rsc", true, ShippedBuildingIcons, false, 0, 2},
        {L"Game/Building/Orchard.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/Pasture.rsc", true, ShippedBuildingIcons, false, 0, 2, false},
        {L"Game/Building/Pillory.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Quarry.rsc", true, ShippedBuildingIcons, false, 0, 2},
        {L"Game/Building/School.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/StorageYard.rsc", true, ShippedBuildingIcons, false, 0, 4},
        {L"Game/Building/Tavern.rsc", true, ShippedBuildingIcons, true, 0, 0},
        {L"Game/Building/Toolmaker.rsc", true, ShippedBuildingIcons, false, 0, 2},
        {L"Game/Building/TownHall.rsc", true, ShippedBuildingIcons, false, 0, 1},
        {L"Game/Building/TradePost.rsc", true, ShippedBuildingIcons, false, 0, 0},
        {L"Game/Building/Well.rsc", true, ShippedBuildingIcons, false, 0, 0},
        {L"Game/Citizen/Citizen.rsc", false, ShippedCitizenIcons, false, 0, 0},
        {L"Game/Citizen/Nomad.rsc", false, ShippedCitizenIcons, false, 0, 0},
    };

    // The kind of the table's row, loaded.
    Object::ExternalPtr<ComponentDescription> ShippedWindowKindLoaded(const ShippedWindowKind& kind)
    {
        return Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(kind.path)));
    }

    // The window's controllers of the type.
    int32_t ShippedWindowControllers(const UI::DialogInstance& window, uint32_t type)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < window.GetControllerCount(); ++i)
            count += window.GetControllerAt(i)->Type() == type ? 1 : 0;
        return count;
    }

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
        const Object::ExternalPtr<ComponentDescription> type = ShippedWindowKindLoaded(kind);
        ASSERT_FALSE(type.IsNull());
        const UIDescription* panel = type->GetDescription<UIDescription>();
        ASSERT_NE(nullptr, panel) << "the kind has a window";
        ASSERT_TRUE(panel->panelDialog.IsValid());

        // The dialog lists the frame, then the host; the trade post's and the town hall's windows their own
        // controller after them.
        const UI::Dialog& dialog = *panel->panelDialog.Get();
        const uint32_t ownController = std::wstring(kind.path) == L"Game/Building/TradePost.rsc"  ? TradeUI::TypeId()
                                       : std::wstring(kind.path) == L"Game/Building/TownHall.rsc" ? TownHallUI::TypeId()
                                                                                                  : 0;
        ASSERT_EQ(ownController != 0 ? 3 : 2, dialog.GetControllerCount());
        EXPECT_EQ(ToolUI::TypeId(), dialog.GetController(0).typeId);
        EXPECT_EQ(EntityUI::TypeId(), dialog.GetController(1).typeId);
        if (ownController != 0)
        {
            EXPECT_EQ(ownController, dialog.GetController(2).typeId);
        }

        // A window of the kind (as the toolbar's and the tutorial's windows of a type are) holds both, and the
        // kind's panels, which the frame adds as it is created.
        UI::DialogInstance window(&ui, &dialog, nullptr, type.Get(), nullptr, 0);
        EXPECT_NE(nullptr, ToolUI::Of(&window));
        EXPECT_NE(nullptr, EntityUI::Of(&window));
        EXPECT_EQ(dialog.GetControllerCount() + panel->controllers.GetCount(), window.GetControllerCount());
        for (const ShippedWindowElement& element : named)
        {
            const UI::Element* found = window.FindElement(System::String(element.name)).Get();
            ASSERT_NE(nullptr, found) << std::wstring(element.name);
            EXPECT_TRUE(found->IsDerivedFrom(element.type)) << std::wstring(element.name);
        }
        // Pages 0 (normal), 2 (construction) and 3 (removal).
        const UI::Element* pages = window.FindElement(System::String(L"pages")).Get();
        EXPECT_GE(pages->ChildCount(), 4);

        // The kind's panels.
        const BuildUI* build = static_cast<const BuildUI*>(window.GetController(BuildUI::TypeId()));
        EXPECT_EQ(kind.constructionPanel, build != nullptr);
        if (build != nullptr)
        {
            EXPECT_NE(nullptr, build->progress) << "the construction page's panel is whole";
        }
        const StatusIconUI* status = static_cast<const StatusIconUI*>(window.GetController(StatusIconUI::TypeId()));
        ASSERT_NE(nullptr, status);
        EXPECT_EQ(kind.statusIcons, status->icons.GetCount());
        EXPECT_EQ(kind.radius ? 1 : 0, ShippedWindowControllers(window, RadiusUI::TypeId()));
        EXPECT_EQ(kind.controls, ShippedWindowControllers(window, ControlUI::TypeId()));
        if (kind.constructionPanel)
        {
            EXPECT_EQ(ShippedCommonBuildingPanels - (kind.storageFill ? 0 : 1) + (kind.radius ? 1 : 0) + kind.controls +
                          kind.ownPanels,
                      panel->controllers.GetCount());
        }
        for (int32_t i = 0; i < window.GetControllerCount(); ++i)
        {
            if (window.GetControllerAt(i)->Type() == ControlUI::TypeId())
            {
                const ControlUI* control = static_cast<const ControlUI*>(window.GetControllerAt(i));
                ASSERT_NE(nullptr, control->button);
                EXPECT_TRUE(control->button->IsA(UI::CheckElement::TypeId())) << "a check box";
            }
        }
    }
}

TEST_F(ShippedEntityWindow, ThePanelsOfTheNormalPageNeitherOverlapNorLeaveIt)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    for (const ShippedWindowKind& kind : ShippedWindowKinds)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(kind.path));
        const Object::ExternalPtr<ComponentDescription> type = ShippedWindowKindLoaded(kind);
        ASSERT_FALSE(type.IsNull());
        UI::DialogInstance window(&ui, type->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, type.Get(),
                                  nullptr, 0);
        UI::Element* page = window.FindElement(System::String(L"pageMain")).Get();
        ASSERT_NE(nullptr, page);
        page->ComputeSize();
        page->ComputeLayout(0, 0, page->GetMinWidth(), page->GetMinHeight());
        // The pieces of each panel: a group's children (texts of one panel shown in turn may share a place), or the
        // panel's element itself.
        std::vector<std::pair<int32_t, const UI::Element*>> pieces;
        for (int32_t i = 0; i < page->ChildCount(); ++i)
        {
            const UI::Element* panelElement = page->Child(i);
            if (!panelElement->IsA(UI::GroupElement::TypeId()))
                pieces.emplace_back(i, panelElement);
            for (int32_t k = 0; panelElement->IsA(UI::GroupElement::TypeId()) && k < panelElement->ChildCount(); ++k)
                pieces.emplace_back(i, panelElement->Child(k));
        }
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            const UI::Element* a = pieces[i].second;
            const std::wstring aName(a->GetName().Get());
            EXPECT_GE(a->GetLayoutTop(), 0) << aName;
            EXPECT_LE(a->GetLayoutBottom(), page->GetMinHeight()) << aName;
            EXPECT_LE(a->GetLayoutRight(), page->GetMinWidth()) << aName;
            for (size_t j = i + 1; j < pieces.size(); ++j)
            {
                const UI::Element* b = pieces[j].second;
                if (pieces[i].first == pieces[j].first)
                    continue;
                const bool apart =
                    a->GetLayoutBottom() <= b->GetLayoutTop() || b->GetLayoutBottom() <= a->GetLayoutTop() ||
                    a->GetLayoutRight() <= b->GetLayoutLeft() || b->GetLayoutRight() <= a->GetLayoutLeft();
                EXPECT_TRUE(apart) << aName << " " << a->GetLayoutTop() << "-" << a->GetLayoutBottom() << " and "
                                   << std::wstring(b->GetName().Get()) << " " << b->GetLayoutTop() << "-"
                                   << b->GetLayoutBottom();
            }
        }
    }
}

// The windows are placed with their top on the screen: each fits the smallest screen whatever its page and, for the
// trade post's and the town hall's, whatever tab its report shows.
TEST_F(ShippedEntityWindow, EveryWindowFitsTheSmallestScreenOnEachPageAndTab)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    for (const ShippedWindowKind& kind : ShippedWindowKinds)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(kind.path));
        const Object::ExternalPtr<ComponentDescription> type = ShippedWindowKindLoaded(kind);
        ASSERT_FALSE(type.IsNull());
        UI::DialogInstance window(&ui, type->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, type.Get(),
                                  nullptr, 0);
        auto* pages = static_cast<UI::PageElement*>(window.FindElement(System::String(EntityUI::PagesName)).Get());
        ASSERT_NE(nullptr, pages);
        auto* tabs = static_cast<UI::TabElement*>(window.FindElementType(UI::TabElement::TypeId()).Get());
        for (int32_t page = 0; page < pages->ChildCount(); ++page)
        {
            pages->SetActivePage(page);
            for (int32_t tab = 0; tab < (tabs != nullptr ? tabs->GetTabCount() : 1); ++tab)
            {
                if (tabs != nullptr)
                    tabs->SetActiveTab(tab);
                EXPECT_EQ(std::vector<std::string>{}, SmallestScreen::OffScreen(window)) << page << " " << tab;
            }
        }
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
