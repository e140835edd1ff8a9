// The town hall's report as the build made it (bin\WinData): the controller finds every element by its name and
// class, a profession row per shipped profession, a production row per resource class, inventory rows for every
// shipped good and labels for every kind with a selection entry, and the tables its texts read.
#include "game/application/ShippedDataGameLoop.h"

#include "application/Profession.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/windows/TownHallUI.h"
#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/GraphElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using ShippedTownHallWindow = ShippedDataGameLoop;

    // T does not follow from the arguments, so each call names it. A path may also name one entry
    // of a file after a colon, as in Game/Goods/Goods.rsc:logs.
    template <typename T>
    Object::ExternalPtr<T> ShippedHallLoad(const wchar_t* path)
    {
        return Object::ExternalPtr<T>::Cast(Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path)));
    }

    // The entries of the string table a text shows.
    int32_t ShippedHallEntries(const UI::TextElement* text)
    {
        // A text without a string table counts as 0 entries, so it fails the comparison of the
        // caller instead of being dereferenced.
        const Object::ExternalPtr<UI::StringTable> table = text->GetText().GetStringTable();
        return table.IsValid() ? table->GetCount() : 0;
    }
}

// The order matters: first the lists and goods are loaded, then the raw materials are counted, and
// only then is the window made. The numbers of its rows are compared with what was loaded before
// it.
TEST_F(ShippedTownHallWindow, TheReportFindsEveryElementAndRowsForTheShippedLists)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> hall =
        ShippedHallLoad<ComponentDescription>(L"Game/Building/TownHall.rsc");
    const Object::ExternalPtr<ProfessionList> professions =
        ShippedHallLoad<ProfessionList>(L"Game/Profession/Profession.rsc");
    ASSERT_FALSE(hall.IsNull());
    ASSERT_FALSE(professions.IsNull());
    // The goods and the kinds with a selection entry, loaded as a game loads them.
    for (const wchar_t* good : {L"logs", L"stone", L"iron", L"firewood", L"wheat", L"vegetables", L"fruit", L"meat",
                                L"fish", L"tools", L"herbs", L"clothes", L"warmClothes", L"milk", L"hides"})
        ASSERT_FALSE(ShippedHallLoad<ComponentDescription>((std::wstring(L"Game/Goods/Goods.rsc:") + good).c_str())
                         .IsNull())
            << std::wstring(good);
    // The returned pointers are dropped at once, as loading is all that is wanted. The 3 expected
    // of agricultureKinds at the end of the test stands for these three kinds.
    for (const wchar_t* kind : {L"Game/Nature/Crop.rsc", L"Game/Nature/FruitTree.rsc", L"Game/Animals/Cow.rsc"})
        ASSERT_FALSE(ShippedHallLoad<ComponentDescription>(kind).IsNull()) << std::wstring(kind);
    // Counted from the factory's cache and not from the fifteen names above, so a raw material
    // that came in along with another resource is counted too.
    int32_t materials = 0;
    const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    // FindNext starts at null, goes on from the entry it returned last, and ends the walk with
    // null. Kinds that are no raw material add 0.
    for (const Object::External* found = cache->FindNext(ComponentDescription::TypeId(), nullptr); found != nullptr;
         found = cache->FindNext(ComponentDescription::TypeId(), found))
        materials += RawMaterialDescription::Of(static_cast<const ComponentDescription*>(found)) != nullptr ? 1 : 0;

    UI::UserInterface ui;
    UI::DialogInstance window(&ui, hall->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, hall.Get(),
                              nullptr, 0);
    const TownHallUI* report = static_cast<const TownHallUI*>(window.GetController(TownHallUI::TypeId()));
    ASSERT_NE(nullptr, report);
    ASSERT_NE(nullptr, report->tabs);
    EXPECT_EQ(6, report->tabs->GetTabCount());
    // EXPECT and not ASSERT, so that one run reports every missing element. The casts to const
    // void* bring the different element classes into one list.
    for (const void* element :
         {static_cast<const void*>(report->numberYear), static_cast<const void*>(report->textMonth),
          static_cast<const void*>(report->numberHomes), static_cast<const void*>(report->numberCitizens),
          static_cast<const void*>(report->numberFamily), static_cast<const void*>(report->numberAdults),
          static_cast<const void*>(report->numberStudents), static_cast<const void*>(report->numberChildren),
          static_cast<const void*>(report->percentClothed), static_cast<const void*>(report->percentEducated),
          static_cast<const void*>(report->graphData), static_cast<const void*>(report->textXMin),
          static_cast<const void*>(report->timeCombo), static_cast<const void*>(report->graphCombo),
          static_cast<const void*>(report->productionCombo), static_cast<const void*>(report->limitPrevUsedHeader),
          static_cast<const void*>(report->limitPrevProducedHeader), static_cast<const void*>(report->inventoryCombo),
          static_cast<const void*>(report->sortCombo)})
        EXPECT_NE(nullptr, element);
    for (const UI::NumberElement* number : report->axisNumbers)
        EXPECT_NE(nullptr, number);
    EXPECT_EQ(5, report->hearts.GetSlotCount());
    EXPECT_EQ(5, report->stars.GetSlotCount());
    // One entry for each month of the year.
    EXPECT_EQ(12, ShippedHallEntries(report->textMonth));
    for (const UI::LabelElement* label : report->lineLabels)
    {
        // Asserted, because ShippedHallEntries reads through the label on the next line.
        ASSERT_NE(nullptr, label);
        // Each line's label has the full table of series, one entry a series, and not just the
        // entry of its own line.
        EXPECT_EQ(TownManager::SeriesCount, ShippedHallEntries(label));
    }
    // The four counts tie the items of the window to the controller's constants. An item added on
    // one side only, in the dialog or in the constants, fails here.
    EXPECT_EQ(TownHallUI::TimeSpanCount, report->timeCombo->GetItemCount());
    EXPECT_EQ(TownHallUI::GraphTypeCount, report->graphCombo->GetItemCount());
    EXPECT_EQ(TownHallUI::ProductionPeriodCount, report->productionCombo->GetItemCount());
    EXPECT_EQ(TownHallUI::InventoryKindCount, report->inventoryCombo->GetItemCount());
    // The expected value stands first, so this asks for at least two items and sets no upper
    // limit.
    EXPECT_LE(2, report->sortCombo->GetItemCount());
    EXPECT_FALSE(report->timeCombo->GetItemText(0).IsEmpty());
    // Each combo shows its item in a label.
    for (UI::ComboElement* combo : {report->timeCombo, report->graphCombo, report->productionCombo,
                                    report->inventoryCombo, report->sortCombo})
        EXPECT_NE(nullptr, combo->FindElementType(UI::LabelElement::TypeId()));
    // The last item is the one that would be left without a text if the string table were shorter
    // than the combo's list.
    EXPECT_FALSE(report->graphCombo->GetItemText(TownHallUI::GraphTypeCount - 1).IsEmpty());
    // A text with no parameter would have no place for the value it is to show.
    EXPECT_EQ(1, report->limitPrevUsedHeader->GetParameterCount());
    EXPECT_EQ(1, report->percentClothed->GetParameterCount());

    // Rows: one per profession (every cell of its class), one per resource class, one per good, a label per kind.
    const UI::TableElement* table =
        static_cast<const UI::TableElement*>(window.FindElement(System::String(L"tableProfesions")).Get());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(professions->professions.GetCount(), table->GetRowCount());
    // The columns are numbered from 0 and CellButton is the last, hence the 1. This is an ASSERT
    // because the loop below takes the remainder by the column count and uses it as an index into
    // cellTypes.
    ASSERT_EQ(TownHallUI::CellButton + 1, table->GetColumnCount());
    // One class per column, in the order of the columns: label, spinner, two numbers, button.
    const uint32_t cellTypes[] = {UI::LabelElement::TypeId(), UI::SpinnerElement::TypeId(), UI::NumberElement::TypeId(),
                                  UI::NumberElement::TypeId(), UI::ButtonElement::TypeId()};
    for (int32_t cell = 0; cell < table->ChildCount(); ++cell)
    {
        const UI::Element* child = table->Child(cell);
        ASSERT_NE(nullptr, child) << cell;
        // The children run row by row, so the remainder gives the column. With five columns, cell
        // 7 is 7 % 5 = 2, the first number of the second row.
        EXPECT_TRUE(child->IsDerivedFrom(cellTypes[cell % table->GetColumnCount()])) << cell;
    }
    // The first row begins at child 0, so a column's number is also the index of its cell in that
    // row.
    const UI::Element* firstSpinner = table->Child(TownHallUI::CellWorkers);
    // Child(0) on the next line needs the spinner to have a child; its first one must be the field
    // for typing the number.
    ASSERT_LT(0, firstSpinner->ChildCount());
    EXPECT_TRUE(firstSpinner->Child(0)->IsDerivedFrom(UI::NumberEditElement::TypeId()));
    EXPECT_EQ(TownManager::ResourceClassCount, report->productionRows.GetCount());
    for (int32_t r = 0; r < report->productionRows.GetCount(); ++r)
    {
        for (const UI::NumberElement* number : report->productionRows[r].numbers)
            EXPECT_NE(nullptr, number) << r;
    }
    // An entry per good, the table's last one empty when the goods do not fill its rows.
    EXPECT_LE(materials, report->inventoryCells.GetCount());
    // Together with the line above this leaves two results, materials or materials + 1. With 15
    // goods and two entries a row, 8 rows give 16 entries; 17 would mean a row too many.
    EXPECT_GT(materials + 2, report->inventoryCells.GetCount());
    for (int32_t r = 0; r < report->inventoryCells.GetCount(); ++r)
        EXPECT_TRUE(report->inventoryCells[r].label != nullptr && report->inventoryCells[r].number != nullptr) << r;
    EXPECT_EQ(3, report->agricultureKinds.GetCount());
    // There may be more labels than kinds, but never fewer, so each kind has a label to go into.
    // The loop below checks the spare ones too.
    EXPECT_LE(report->agricultureKinds.GetCount(), report->agricultureLabels.GetCount());
    for (int32_t n = 0; n < report->agricultureLabels.GetCount(); ++n)
        EXPECT_NE(nullptr, report->agricultureLabels[n]) << n;
}
