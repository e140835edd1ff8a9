// The people's windows and the status bar as the build put them into the shipped data (bin\WinData): the citizen's
// page, the dwelling's families and the storage's goods with every element, the follow window, the status bar with
// every element of its table and its twelve months, and the professions window's table over the shipped professions.
#include "game/application/ShippedDataGameLoop.h"

#include "application/Profession.h"
#include "entity/ComponentDescription.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/windows/CitizenUI.h"
#include "interface/windows/FollowDialog.h"
#include "interface/windows/ProfessionUI.h"
#include "interface/windows/ResidenceUI.h"
#include "interface/windows/StorageUI.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
    using ShippedCitizenWindows = ShippedDataGameLoop;

    // The window of the kind's UIDescription, owned by the kind.
    std::unique_ptr<UI::DialogInstance> ShippedKindWindow(UI::UserInterface& ui, const wchar_t* path)
    {
        // FindOrLoad hands back a general object, and the cast narrows it to a kind. A missing
        // file or an object of another type ends in the null window returned below, which the
        // tests stop on with ASSERT_NE.
        const Object::ExternalPtr<ComponentDescription> kind(Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path))));
        const UIDescription* panels = kind.IsValid() ? kind->GetDescription<UIDescription>() : nullptr;
        if (panels == nullptr)
            return nullptr;
        // The kind itself is passed where a running game would pass a building or a citizen, so
        // the panels are bound to their elements without any entity being built.
        return std::unique_ptr<UI::DialogInstance>(
            new UI::DialogInstance(&ui, panels->panelDialog.Get(), nullptr, kind.Get(), nullptr, 0));
    }
}

TEST_F(ShippedCitizenWindows, PeoplesPanelsHoldEveryElement)
{
    // Declared before the interface and the windows, so it is destroyed after them: locals go in
    // reverse order.
    const TestLoadBit testLoadBit;
    // The windows keep the address of this object, so it must be declared before them and outlive
    // them.
    UI::UserInterface ui;
    std::unique_ptr<UI::DialogInstance> citizenWindow = ShippedKindWindow(ui, L"Game/Citizen/Citizen.rsc");
    ASSERT_NE(nullptr, citizenWindow);
    const auto* page = static_cast<const CitizenUI*>(citizenWindow->GetController(CitizenUI::TypeId()));
    ASSERT_NE(nullptr, page);
    // The elements have different classes, and an initializer list needs one type, hence the casts
    // to const void*. The order here has no meaning; a failure says that an element is missing but
    // not which one.
    for (const void* element : {static_cast<const void*>(page->imageMale), static_cast<const void*>(page->imageFemale),
                                static_cast<const void*>(page->textName), static_cast<const void*>(page->numberAge),
                                static_cast<const void*>(page->textProfession),
                                static_cast<const void*>(page->textEducatedYes),
                                static_cast<const void*>(page->textEducatedNo),
                                static_cast<const void*>(page->textClothing), static_cast<const void*>(page->textTool),
                                static_cast<const void*>(page->buttonProfession),
                                static_cast<const void*>(page->buttonHome), static_cast<const void*>(page->buttonFollow),
                                static_cast<const void*>(page->textNameIs), static_cast<const void*>(page->textAction)})
        EXPECT_NE(nullptr, element);
    EXPECT_EQ(5, page->hearts.GetSlotCount());
    EXPECT_EQ(5, page->stars.GetSlotCount());
    // A slot needs both its whole and its half picture, for hearts and stars alike, so five slots
    // make twenty pictures.
    for (int32_t k = 0; k < page->hearts.GetSlotCount(); ++k)
        EXPECT_TRUE(page->hearts.GetWhole(k) != nullptr && page->hearts.GetHalf(k) != nullptr &&
                    page->stars.GetWhole(k) != nullptr && page->stars.GetHalf(k) != nullptr)
            << k;
    // The tables indexed by kinds: at least five clothing, three tool and fifteen activity entries.
    ASSERT_TRUE(page->textClothing->GetText().GetStringTable().IsValid());
    // Clothing may have more entries than five, while the two tables below must match their
    // numbers exactly: an entry added to or taken from the tool or activity texts fails here.
    EXPECT_GE(page->textClothing->GetText().GetStringTable()->GetCount(), 5);
    EXPECT_EQ(3, page->textTool->GetText().GetStringTable()->GetCount());
    EXPECT_EQ(15, page->textAction->GetText().GetStringTable()->GetCount());

    std::unique_ptr<UI::DialogInstance> houseWindow = ShippedKindWindow(ui, L"Game/Building/House.rsc");
    ASSERT_NE(nullptr, houseWindow);
    const auto* residence = static_cast<const ResidenceUI*>(houseWindow->GetController(ResidenceUI::TypeId()));
    ASSERT_NE(nullptr, residence);
    // Six is the least number of family rows; the loop below runs over all rows the window has, so
    // a seventh would be checked too. Asserting first also keeps an empty table from passing
    // without a single check.
    ASSERT_GE(residence->rows.GetCount(), 6);
    for (int32_t r = 0; r < residence->rows.GetCount(); ++r)
    {
        const ResidenceUI::Row& row = residence->rows[r];
        EXPECT_TRUE(row.imageMale != nullptr && row.imageFemale != nullptr && row.textName != nullptr &&
                    row.textAge != nullptr && row.textProfession != nullptr && row.buttonGoto != nullptr)
            << r;
    }

    std::unique_ptr<UI::DialogInstance> yardWindow = ShippedKindWindow(ui, L"Game/Building/StorageYard.rsc");
    ASSERT_NE(nullptr, yardWindow);
    const auto* storage = static_cast<const StorageUI*>(yardWindow->GetController(StorageUI::TypeId()));
    ASSERT_NE(nullptr, storage);
    // As with the families, at least six rows are demanded before the loop, which would otherwise
    // pass on a table with no rows.
    ASSERT_GE(storage->rows.GetCount(), 6);
    for (int32_t k = 0; k < storage->rows.GetCount(); ++k)
        EXPECT_TRUE(storage->rows[k].labelStorage != nullptr && storage->rows[k].numberCount != nullptr) << k;
}

TEST_F(ShippedCitizenWindows, FollowWindowAndStatusBarHoldEveryElement)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    const Object::ExternalPtr<UI::Dialog> followDialog{System::Filename(FollowDialog::DialogPath)};
    ASSERT_TRUE(followDialog.IsValid());
    // The dialog is made without anyone to follow: the test looks at its elements and not at their
    // contents.
    std::unique_ptr<FollowDialog> follow(new FollowDialog(&ui, followDialog.Get(), nullptr, nullptr));
    // Nothing here opens the dialog through the interface, so the test calls OnOpened itself and
    // pairs it with OnClosed below.
    follow->OnOpened();
    EXPECT_NE(nullptr, follow->FindElement(System::String(L"buttonClose")).Get());
    // Asserted and not merely expected, since the text's string table is read through the pointer
    // next.
    ASSERT_NE(nullptr, follow->followText);
    ASSERT_NE(nullptr, follow->actionText);
    // The same number of activities as in the citizen page's action text; the two tables have to
    // grow together.
    EXPECT_EQ(15, follow->actionText->GetText().GetStringTable()->GetCount());
    follow->OnClosed();

    const Object::ExternalPtr<UI::Dialog> barDialog{System::Filename(StatusBarUI::DialogPath)};
    ASSERT_TRUE(barDialog.IsValid());
    UI::DialogInstance window(&ui, barDialog.Get(), nullptr, nullptr, nullptr, 0);
    auto* bar = static_cast<StatusBarUI*>(window.GetController(StatusBarUI::TypeId()));
    ASSERT_NE(nullptr, bar);
    bar->OnOpened();
    EXPECT_TRUE(bar->labelTitleParam != nullptr && bar->textSeason != nullptr && bar->numberYear != nullptr &&
                bar->textPopulation != nullptr && bar->numberTemperature != nullptr);
    // The loops run to the bar's own constants, so a resource, problem or weather added there is
    // looked for in the shipped window without a change here.
    for (int32_t i = 0; i < StatusBarUI::ResourceCount; ++i)
        EXPECT_NE(nullptr, bar->resources[i]) << i;
    for (int32_t i = 0; i < StatusBarUI::ProblemCount; ++i)
    {
        // Stops the test on a missing indicator, because its id is read two lines further on.
        ASSERT_NE(nullptr, bar->indicators[i]) << i;
        EXPECT_NE(nullptr, bar->problemNumbers[i]) << i;
        // The ids follow one another in the order of the problems: indicator 0 has
        // FirstIndicatorId, indicator 3 has FirstIndicatorId + 3. The problem's index can so be
        // got back from an id by subtraction.
        EXPECT_EQ(StatusBarUI::FirstIndicatorId + i, bar->indicators[i]->GetElementId());
    }
    for (int32_t i = 0; i < StatusBarUI::WeatherCount; ++i)
        EXPECT_NE(nullptr, bar->weather[i]) << i;
    EXPECT_EQ(5, bar->hearts.GetSlotCount());
    EXPECT_EQ(5, bar->stars.GetSlotCount());
    const Object::ExternalPtr<UI::StringTable> months = bar->textSeason->GetText().GetStringTable();
    ASSERT_TRUE(months.IsValid());
    // The months are looked up by name and counted from zero, Month0 to Month11. Their place in
    // the table does not matter, as any index from 0 up is accepted.
    for (int32_t m = 0; m < 12; ++m)
        EXPECT_GE(months->GetIndexFromName(System::String::Format(L"Month%i", m)), 0) << m;
}

TEST_F(ShippedCitizenWindows, ProfessionsWindowListsEveryShippedProfession)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    const Object::ExternalPtr<ProfessionList> list(Object::ExternalPtr<ProfessionList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/Profession/Profession.rsc"))));
    ASSERT_TRUE(list.IsValid());
    // The game's list has to be set before the window is made and opened, because the table takes
    // its professions from there.
    RunningGame::SetProfessions(list.Get());
    std::unique_ptr<UI::DialogInstance> window = ShippedKindWindow(ui, L"Game/Presentation/Professions.rsc");
    ASSERT_NE(nullptr, window);
    auto* table = static_cast<ProfessionUI*>(window->GetController(ProfessionUI::TypeId()));
    ASSERT_NE(nullptr, table);
    table->OnOpened();
    // One editor for each shipped profession. The counts are asserted first, so the loop over the
    // editors covers the whole list.
    ASSERT_EQ(list->professions.GetCount(), table->editors.GetCount());
    for (int32_t i = 0; i < table->editors.GetCount(); ++i)
    {
        EXPECT_NE(nullptr, table->editors[i]) << i;
        // The job numbers run parallel to the editors: the same index stands for the same
        // profession in both.
        EXPECT_NE(nullptr, table->jobNumbers[i]) << i;
    }
    // Clears the shared list again, since the pointer set above would otherwise stay behind for
    // later tests after the local reference to it is gone.
    RunningGame::SetProfessions(nullptr);
}
