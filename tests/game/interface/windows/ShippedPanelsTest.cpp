// The building panels as the build put them into the shipped windows (bin\WinData): every building's window holds
// the workers, the storage's fill and the removal's panels, each with all of its elements; the kinds with panels of
// their own hold those whole too, and the selection panels list the shipped crop, tree and animal kinds.
#include "game/application/ShippedDataGameLoop.h"

#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/BarPanels.h"
#include "interface/windows/ConsumeProduceUI.h"
#include "interface/windows/DestroyUI.h"
#include "interface/windows/ImmigrationUI.h"
#include "interface/windows/ProductionUI.h"
#include "interface/windows/ResourceLimitUI.h"
#include "interface/windows/SelectResourceUI.h"
#include "interface/windows/WorkPlaceUI.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/SpriteSheet.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using ShippedPanels = ShippedDataGameLoop;

    // The pointer comes back unchecked. The tests that open a window catch a missing kind through
    // ShippedPanelWindow, and the selection test asserts on IsNull before it hands the kind to the
    // town.
    Object::ExternalPtr<ComponentDescription> ShippedPanelKind(const wchar_t* path)
    {
        return Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path)));
    }

    // A window of the kind, as the toolbar opens the window of a type; null when the kind has no window.
    std::unique_ptr<UI::DialogInstance> ShippedPanelWindow(UI::UserInterface& ui, ComponentDescription* kind)
    {
        // A missing kind and a kind without a UIDescription both end in a null window, so one
        // ASSERT_NE on the window covers both cases in each test.
        const UIDescription* panel = kind != nullptr ? kind->GetDescription<UIDescription>() : nullptr;
        if (panel == nullptr)
            return nullptr;
        // The last two arguments are the settings buffer and its size. With null and 0 the window
        // opens with no stored settings. It is given plain pointers to the ui and the kind, so
        // callers declare both ahead of the window, which is then destroyed first.
        return std::make_unique<UI::DialogInstance>(&ui, panel->panelDialog.Get(), nullptr, kind, nullptr, 0);
    }

    // The window's controllers of the type.
    std::vector<const UI::DialogController*> ShippedPanelsOf(const UI::DialogInstance& window, uint32_t type)
    {
        // Collects in the order of the window's controllers, which the check of the storage yard's
        // limits relies on. The pointers belong to the window and end with it. The type must match
        // exactly: a controller that reports another id is passed over, even if its class derives
        // from the wanted one.
        std::vector<const UI::DialogController*> found;
        for (int32_t i = 0; i < window.GetControllerCount(); ++i)
            if (window.GetControllerAt(i)->Type() == type)
                found.push_back(window.GetControllerAt(i));
        return found;
    }

    // Whether the panel found every element it drives.
    bool ShippedPanelWhole(const UI::DialogController* panel)
    {
        // The static_casts below check nothing at run time, so each one stands behind a comparison
        // with the type id of the very class it casts to.
        const uint32_t type = panel->Type();
        if (type == ConsumeProduceUI::TypeId())
        {
            const auto* product = static_cast<const ConsumeProduceUI*>(panel);
            return product->combo != nullptr && product->remaining != nullptr;
        }
        if (type == ProductionUI::TypeId())
        {
            const auto* production = static_cast<const ProductionUI*>(panel);
            // The member holds several groups of rows, and every group must pass. One missing
            // label or number in any of them makes the whole panel fail.
            for (const Collection::Array<ProductionUI::Row>& rows : production->rows)
            {
                // Exactly two rows a group. An empty group has to be refused here, as the loop
                // below would run zero times and let it through; a third row is refused as well,
                // even if it is complete.
                if (rows.GetCount() != 2)
                    return false;
                for (int32_t i = 0; i < rows.GetCount(); ++i)
                    if (rows[i].label == nullptr || rows[i].number == nullptr)
                        return false;
            }
            return true;
        }
        if (type == ImmigrationUI::TypeId())
        {
            const auto* immigration = static_cast<const ImmigrationUI*>(panel);
            return immigration->textNone != nullptr && immigration->textNomad != nullptr &&
                   immigration->buttonAllow != nullptr && immigration->buttonDeny != nullptr;
        }
        if (type == CemeteryUI::TypeId())
            return static_cast<const CemeteryUI*>(panel)->bar != nullptr;
        if (type == AttendanceUI::TypeId())
            return static_cast<const AttendanceUI*>(panel)->bar != nullptr;
        if (type == CropUI::TypeId())
        {
            const auto* crop = static_cast<const CropUI*>(panel);
            return crop->combo != nullptr && crop->yield != nullptr;
        }
        if (type == OrchardUI::TypeId())
        {
            const auto* orchard = static_cast<const OrchardUI*>(panel);
            return orchard->combo != nullptr && orchard->yield != nullptr;
        }
        if (type == PastureUI::TypeId())
        {
            const auto* pasture = static_cast<const PastureUI*>(panel);
            return pasture->combo != nullptr && pasture->slider != nullptr;
        }
        if (type == ResourceLimitUI::TypeId())
            return static_cast<const ResourceLimitUI*>(panel)->spinner != nullptr;
        // A type without a branch above counts as not whole. A new panel type put into the table
        // of kinds therefore fails until its elements are checked here, instead of passing unseen.
        return false;
    }

    // The kinds with panels of their own: the panels' type, and how many of them the window holds.
    struct ShippedOwnPanels
    {
        const wchar_t* path;
        // The function that gives the type id, not the id itself; the test calls it as kind.type()
        // when it reaches the entry.
        uint32_t (*type)();
        // An exact number: a window with one panel more fails just as one with a panel less.
        int32_t count;
    };
}

// Takes a storage yard, a workshop, a field and a house as samples and looks for the same three
// panels in each. ASSERT guards whatever is dereferenced next and ends the whole test, later
// buildings included; EXPECT reports a missing element and lets the rest be checked.
TEST_F(ShippedPanels, EveryBuildingsWindowHoldsItsPanelsWhole)
{
    // The first local of the test, so it is there before the first kind loads and is destroyed
    // last, after the ui and the windows.
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    for (const wchar_t* path : {L"Game/Building/StorageYard.rsc", L"Game/Building/Toolmaker.rsc",
                                L"Game/Building/CropField.rsc", L"Game/Building/House.rsc"})
    {
        // Adds the building's path to every failure of this pass; the checks below read the same
        // for all four buildings.
        SCOPED_TRACE(testing::Message() << std::wstring(path));
        const Object::ExternalPtr<ComponentDescription> type = ShippedPanelKind(path);
        const std::unique_ptr<UI::DialogInstance> window = ShippedPanelWindow(ui, type.Get());
        ASSERT_NE(nullptr, window);

        // The controller is asked for by the type id of the class it is cast to. A null result
        // stays null through the static_cast, so it is enough to assert after the cast.
        const WorkPlaceUI* workers = static_cast<const WorkPlaceUI*>(window->GetController(WorkPlaceUI::TypeId()));
        ASSERT_NE(nullptr, workers);
        EXPECT_NE(nullptr, workers->countLabel);
        EXPECT_NE(nullptr, workers->maxCount);
        EXPECT_NE(nullptr, workers->workerUp);
        EXPECT_NE(nullptr, workers->workerDown);
        EXPECT_NE(nullptr, workers->jobUp);
        EXPECT_NE(nullptr, workers->jobDown);
        // This button is looked up by name in the window, not through a member of the panel. Its
        // element id is compared too, since a button with the right name and another id would not
        // match NextWorkerId.
        const UI::Element* next = window->FindElement(System::String(L"workPlaceButton")).Get();
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(WorkPlaceUI::NextWorkerId, next->GetElementId());

        const StorageCapacityUI* fill =
            static_cast<const StorageCapacityUI*>(window->GetController(StorageCapacityUI::TypeId()));
        ASSERT_NE(nullptr, fill);
        EXPECT_NE(nullptr, fill->bar);

        const DestroyUI* removal = static_cast<const DestroyUI*>(window->GetController(DestroyUI::TypeId()));
        ASSERT_NE(nullptr, removal);
        // The elements are of different classes, so each pointer is turned into a const void* to
        // fit into one list. Nothing is read through them; they are only compared with null.
        for (const void* element :
             {static_cast<const void*>(removal->progressRemove), static_cast<const void*>(removal->progressDestruct),
              static_cast<const void*>(removal->textRemove), static_cast<const void*>(removal->textUpgrade),
              static_cast<const void*>(removal->textDamage), static_cast<const void*>(removal->textFixing),
              static_cast<const void*>(removal->buttonReclaim), static_cast<const void*>(removal->buttonRebuild),
              static_cast<const void*>(removal->buttonDestroy)})
            EXPECT_NE(nullptr, element);
    }
}

namespace
{
    // The window's buttons whose label shows in no colour, by name, below the element.
    void ShippedPanelsUnlabelled(const UI::Element& element, std::vector<std::wstring>& unlabelled)
    {
        // The top byte of the colour is its alpha: 0xFFFFFFFF gives 255 and shows, 0x00FFFFFF
        // gives 0 and is collected although its other bytes are set. The class is tested first, as
        // the cast is valid for a button only.
        if (element.IsDerivedFrom(UI::ButtonElement::TypeId()) &&
            (static_cast<const UI::ButtonElement&>(element).GetStateColor(UI::ButtonElement::StateNormal) >> 24) == 0)
            unlabelled.emplace_back(element.GetName().Get());
        // Goes down the whole tree, below buttons too, as an element of any class may have buttons
        // under it. A child slot can be null and is skipped before it is dereferenced.
        for (int32_t i = 0; i < element.ChildCount(); ++i)
        {
            if (element.Child(i) != nullptr)
                ShippedPanelsUnlabelled(*element.Child(i), unlabelled);
        }
    }
}

// Every button of the panels on the normal and the removal page shows its label: a button's label takes its state's
// colour, none by default.
TEST_F(ShippedPanels, TheirButtonsShowTheirLabels)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    for (const wchar_t* path : {L"Game/Building/StorageYard.rsc", L"Game/Building/TownHall.rsc",
                                L"Game/Building/Forester.rsc", L"Game/Building/Toolmaker.rsc"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(path));
        const Object::ExternalPtr<ComponentDescription> type = ShippedPanelKind(path);
        const std::unique_ptr<UI::DialogInstance> window = ShippedPanelWindow(ui, type.Get());
        ASSERT_NE(nullptr, window);
        // Both pages add to the one list, so a building's failures are reported together after the
        // search.
        std::vector<std::wstring> unlabelled;
        for (const wchar_t* page : {L"pageMain", L"pageRemoval"})
        {
            // The page is dereferenced for the search, so a page missing under this name ends the
            // test here with its name in the message.
            const UI::Element* panels = window->FindElement(System::String(page)).Get();
            ASSERT_NE(nullptr, panels) << std::wstring(page);
            ShippedPanelsUnlabelled(*panels, unlabelled);
        }
        // One failure for each name, and none of them ends the test, so a single run lists all
        // such buttons of all four buildings. An empty list passes.
        for (const std::wstring& name : unlabelled)
            ADD_FAILURE() << "the button " << name << " shows no label";
    }
}

// Each entry opens a window of its own, collects the controllers of the entry's type and has
// ShippedPanelWhole look into every one of them.
TEST_F(ShippedPanels, KindsWithPanelsOfTheirOwnHoldThemWhole)
{
    const TestLoadBit testLoadBit;
    // A building may stand here more than once: the pasture has one entry for its own panel and
    // one for its production panel. The storage yard is the one kind here with several panels of a
    // type, three limits.
    const ShippedOwnPanels kinds[] = {
        {L"Game/Building/FirewoodWorkshop.rsc", ConsumeProduceUI::TypeId, 1},
        {L"Game/Building/Toolmaker.rsc", ProductionUI::TypeId, 1},
        {L"Game/Building/Mine.rsc", ConsumeProduceUI::TypeId, 1},
        {L"Game/Building/Quarry.rsc", ProductionUI::TypeId, 1},
        {L"Game/Building/TownHall.rsc", ImmigrationUI::TypeId, 1},
        {L"Game/Building/Cemetery.rsc", CemeteryUI::TypeId, 1},
        {L"Game/Building/School.rsc", AttendanceUI::TypeId, 1},
        {L"Game/Building/Chapel.rsc", AttendanceUI::TypeId, 1},
        {L"Game/Building/Hospital.rsc", AttendanceUI::TypeId, 1},
        {L"Game/Building/CropField.rsc", CropUI::TypeId, 1},
        {L"Game/Building/Orchard.rsc", OrchardUI::TypeId, 1},
        {L"Game/Building/Pasture.rsc", PastureUI::TypeId, 1},
        {L"Game/Building/Pasture.rsc", ProductionUI::TypeId, 1},
        {L"Game/Building/StorageYard.rsc", ResourceLimitUI::TypeId, 3},
    };
    UI::UserInterface ui;
    for (const ShippedOwnPanels& kind : kinds)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(kind.path));
        const Object::ExternalPtr<ComponentDescription> type = ShippedPanelKind(kind.path);
        const std::unique_ptr<UI::DialogInstance> window = ShippedPanelWindow(ui, type.Get());
        ASSERT_NE(nullptr, window);
        const std::vector<const UI::DialogController*> own = ShippedPanelsOf(*window, kind.type());
        // Without this check a window with no such panel would pass, as the loop below would have
        // nothing to look at.
        ASSERT_EQ(kind.count, static_cast<int32_t>(own.size()));
        for (int32_t i = 0; i < static_cast<int32_t>(own.size()); ++i)
            EXPECT_TRUE(ShippedPanelWhole(own[i])) << i;
    }

    // The storage's limits are the town's wood, stone and firewood.
    const Object::ExternalPtr<ComponentDescription> yard = ShippedPanelKind(L"Game/Building/StorageYard.rsc");
    // Opened anew, because the windows of the loop above are gone after their pass.
    const std::unique_ptr<UI::DialogInstance> window = ShippedPanelWindow(ui, yard.Get());
    ASSERT_NE(nullptr, window);
    const std::vector<const UI::DialogController*> limits = ShippedPanelsOf(*window, ResourceLimitUI::TypeId());
    ASSERT_EQ(3, static_cast<int32_t>(limits.size()));
    // The order counts as well as the content: limits[i] is compared with classes[i], so the
    // window must hold its limit panels as wood, stone, firewood. The same three in another order
    // fail.
    const int32_t classes[] = {TownManager::ClassWood, TownManager::ClassStone, TownManager::ClassFirewood};
    for (int32_t i = 0; i < static_cast<int32_t>(limits.size()); ++i)
        EXPECT_EQ(classes[i], static_cast<const ResourceLimitUI*>(limits[i])->GetResourceClass());
}

TEST_F(ShippedPanels, SelectionPanelsListTheShippedCropTreeAndAnimal)
{
    const TestLoadBit testLoadBit;
    // The combos are read right after a window is made, with no further call to fill them. The
    // town must therefore be set, and its kinds added, before the first window opens.
    TownManager town;
    RunningGame::SetTownManager(&town);
    // The position in this list is used three times below: as the expected category, as the index
    // in the town's list, and to leave out the conifer, which is last so that a loop up to 3 stops
    // before it.
    const wchar_t* const choices[] = {L"Game/Nature/Crop.rsc", L"Game/Nature/FruitTree.rsc", L"Game/Animals/Cow.rsc",
                                      L"Game/Nature/Conifer.rsc"};
    // Holds on to the kinds until the test ends, as the town is handed plain pointers.
    std::vector<Object::ExternalPtr<ComponentDescription>> kinds;
    for (const wchar_t* path : choices)
    {
        kinds.push_back(ShippedPanelKind(path));
        ASSERT_FALSE(kinds.back().IsNull()) << std::wstring(path);
        // The order of these calls gives the indices expected below: crop 0, fruit tree 1, cow 2,
        // conifer 3.
        town.AddKnownTemplate(kinds.back().Get());
    }
    // The crop, the tree and the animal show an icon of their sheet (the conifer is no choice of a field).
    for (int32_t i = 0; i < 3; ++i)
    {
        const ComponentDescription* kind = kinds[i].Get();
        // Its icon and its text are there to show.
        const SelectDescription* select = kind->GetDescription<SelectDescription>();
        ASSERT_NE(nullptr, select) << std::wstring(choices[i]);
        // Category and position go together: 0 for the crop, 1 for the tree, 2 for the animal. A
        // wrong category would put the kind into another field's list.
        EXPECT_EQ(static_cast<uint32_t>(i), select->category);
        ASSERT_TRUE(select->iconSheet.IsValid());
        // Index 0 is a valid sprite, so only a negative index counts as a name the sheet does not
        // have.
        EXPECT_GE(select->iconSheet->GetSpriteIndexFromName(select->iconName), 0) << std::wstring(choices[i]);
    }

    // Each field kind's panel lists the one kind of its category, by name, its data the index in the town's list.
    struct ShippedChoice
    {
        const wchar_t* field;
        uint32_t (*type)();
        const wchar_t* name;
        // As wide as a pointer, because the combo keeps an item's data as a void*. The cow's 2 is
        // compared as the pointer value 2, which is never dereferenced.
        intptr_t index;
    };
    const ShippedChoice fields[] = {
        {L"Game/Building/CropField.rsc", CropUI::TypeId, L"Wheat", 0},
        {L"Game/Building/Orchard.rsc", OrchardUI::TypeId, L"Fruit tree", 1},
        {L"Game/Building/Pasture.rsc", PastureUI::TypeId, L"Cow", 2},
    };
    UI::UserInterface ui;
    for (const ShippedChoice& field : fields)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(field.field));
        const Object::ExternalPtr<ComponentDescription> type = ShippedPanelKind(field.field);
        const std::unique_ptr<UI::DialogInstance> window = ShippedPanelWindow(ui, type.Get());
        ASSERT_NE(nullptr, window);
        const std::vector<const UI::DialogController*> panels = ShippedPanelsOf(*window, field.type());
        ASSERT_EQ(1, static_cast<int32_t>(panels.size()));
        // All three panel types are read through SelectResourceUI, which has the combo, so one
        // line serves every field. The count asserted above makes sure that panels[0] exists.
        const UI::ComboElement* combo = static_cast<const SelectResourceUI*>(panels[0])->combo;
        ASSERT_NE(nullptr, combo);
        // The town knows four kinds and one may remain. For the orchard this means that the crop,
        // the cow and also the conifer, a tree without fruit, are left out.
        ASSERT_EQ(1, combo->GetItemCount());
        EXPECT_EQ(std::wstring(field.name), std::wstring(combo->GetItemText(0).Get()));
        EXPECT_EQ(reinterpret_cast<void*>(field.index), combo->GetItemData(0));
    }
}
