/*
 * Runs the town hall window: population figures, worker assignment, production, inventory and
 * agriculture tables, and a graph of recorded statistics. OnCreated looks up the elements once,
 * gives ids to those whose events matter and fills the combos. After that OnUpdate recounts
 * workplaces, workers and stored goods and redraws the graph when the number of samples has
 * changed, while OnUpdateLayout writes the remaining tables, the inventory from the counts
 * OnUpdate left behind. Events come back through OnElementEvent, which finds the row from the id.
 * The chosen tab and combo items are kept by OnSerializeSettings.
 */
#include "interface/windows/TownHallUI.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/ResidenceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolController.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/PanelElements.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/GraphElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpinnerElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"

#include <algorithm>
#include <cstdint>

REFLECTED_TYPE_DEFINE(TownHallUI, UI::DialogController);

// Entry k belongs to item k of timeCombo and to text k of the years table, which DrawGraph also
// writes to textXMin. A new span therefore needs its text at the same place in that table.
const TownHallUI::TimeSpan TownHallUI::TimeSpans[TimeSpanCount] = {
    {1, 49, 12}, {1, 97, 24}, {2, 121, 5}, {4, 121, 10}, {8, 151, 25}, {16, 151, 50}, {32, 151, 100},
};

namespace
{
    // The statistics series of a resource class's amount.
    constexpr int32_t TownHallAmountOf(int32_t resourceClass)
    {
        // The three series of a class follow one another, so class 2 starts at SeriesClassFirst +
        // 6.
        return TownManager::SeriesClassFirst + 3 * resourceClass;
    }
}

// Rows follow the items of graphCombo, columns the lines of the graph. A series number has two
// uses in DrawGraph: it selects the samples to read from the town and the text entry of the line's
// label. NoSeries leaves the line out and hides its label.
const int32_t TownHallUI::GraphSeries[GraphTypeCount][LineCount] = {
    {TownManager::SeriesCitizens, TownManager::SeriesAdults, TownManager::SeriesStudents, TownManager::SeriesChildren},
    {TownManager::SeriesHealth, TownManager::SeriesHappiness, TownManager::SeriesEducated, TownManager::SeriesClothed},
    {TownHallAmountOf(TownManager::ClassFood), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassWood), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassStone), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassIron), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassFirewood), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassCoal), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassTools), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassHerbs), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassClothes), NoSeries, NoSeries, NoSeries},
    {TownHallAmountOf(TownManager::ClassAlcohol), NoSeries, NoSeries, NoSeries},
};

// Color i is given both to line i and to the sprite of its label, so that the labels serve as the
// graph's legend.
const uint32_t TownHallUI::LineColors[LineCount] = {0xFFFFFF00u, 0xFF00FF00u, 0xFF8080FFu, 0xFFFF0000u};

// Indexed by the item of productionCombo, whose texts come from the same years table as those of
// timeCombo. The order here has to match that table.
const int32_t TownHallUI::ProductionYears[ProductionPeriodCount] = {1, 2, 5, 10, 25, 50, 100};

namespace
{
    constexpr const wchar_t* TownHallYearsTable = L"Dialog/StringTable.rsc:graphYears";
    constexpr const wchar_t* TownHallTypesTable = L"Dialog/StringTable.rsc:graphTypes";
    constexpr const wchar_t* TownHallInventoryTable = L"Dialog/StringTable.rsc:inventoryType";
    // The statistics series of a class: its amount, its use and its production in a sample period.
    constexpr int32_t TownHallUsedSeries = TownManager::SeriesClassFirst + 1;
    constexpr int32_t TownHallProducedSeries = TownManager::SeriesClassFirst + 2;
    constexpr int32_t TownHallSeriesPerClass = 3;
    static_assert(TownHallAmountOf(1) - TownHallAmountOf(0) == TownHallSeriesPerClass, "a class's three series");
    // The scale's least top and its units.
    constexpr int32_t TownHallLeastTop = 5;
    // In rising order, because ScaleTop keeps the last step that the value reaches.
    constexpr int32_t TownHallUnitSteps[] = {10, 100, 1000};
    constexpr float TownHallQuarter = 0.25f;

    void TownHallSetNumber(UI::NumberElement* number, int32_t value)
    {
        if (number != nullptr)
            number->SetValue(value);
    }

    void TownHallSetParameter(UI::TextElement* text, int32_t value)
    {
        if (text != nullptr)
            text->SetParameter(0, PanelElements::Number(value));
    }

    // The table of the text the element shows (the dialog resource's), and its entry of the index shown.
    void TownHallShowEntry(UI::TextElement* text, int32_t entry)
    {
        if (text != nullptr)
            text->SetText(UI::String(text->GetText().GetStringTable(), entry));
    }

    Object::ExternalPtr<UI::StringTable> TownHallLoadTable(const wchar_t* path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        return cache != nullptr ? Object::ExternalPtr<UI::StringTable>::Cast(cache->FindOrLoad(System::Filename(path)))
                                : Object::ExternalPtr<UI::StringTable>();
    }

    const Calendar* TownHallCalendar()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->calendar : nullptr;
    }

    // The row count of a table filled from a list: the smaller of both.
    int32_t TownHallRows(int32_t tableRows, int32_t listed) { return std::max(0, std::min(tableRows, listed)); }
}

TownHallUI::TownHallUI()
    : tabs(nullptr), numberYear(nullptr), textMonth(nullptr), numberHomes(nullptr), numberCitizens(nullptr),
      numberFamily(nullptr), numberAdults(nullptr), numberStudents(nullptr), numberChildren(nullptr),
      percentClothed(nullptr), percentEducated(nullptr), graphData(nullptr), textXMin(nullptr), timeCombo(nullptr),
      graphCombo(nullptr), axisNumbers{}, lineLabels{}, drawnSamples(0), workplaceCycle(0), productionCombo(nullptr),
      limitPrevUsedHeader(nullptr), limitPrevProducedHeader(nullptr), inventoryCombo(nullptr), sortCombo(nullptr)
{
}

TownHallUI::~TownHallUI() {}

template <typename T>
T* TownHallUI::FindNamed(const wchar_t* name) const
{
    return PanelElements::FindInWindow<T>(_dialog, name);
}

// Turns the combo's item into an index for a table of count entries. A missing combo gives 0, and
// an item outside the table is pulled to the nearer end: with a count of 7, -1 becomes 0 and 9
// becomes 6.
int32_t TownHallUI::ItemIn(const UI::ComboElement* combo, int32_t count)
{
    const int32_t item = combo != nullptr ? combo->GetCurrentItem() : 0;
    return std::max(0, std::min(item, count - 1));
}

// Replaces the combo's items by the first count texts of the table, so that item i stands for
// entry i, and selects item 0. An earlier choice is lost.
void TownHallUI::FillCombo(UI::ComboElement* combo, const Object::ExternalPtr<UI::StringTable>& table, int32_t count)
{
    if (combo == nullptr)
        return;
    combo->RemoveAllItems();
    for (int32_t i = 0; i < count; ++i)
        combo->AddItem(UI::Sprite(), System::String(UI::String(table, i)), nullptr);
    combo->SetCurrentItem(0);
}

// Finds the top of the graph's vertical scale: the largest value, or TownHallLeastTop if that is
// greater, rounded up to a multiple of the biggest step it reaches. So 3 gives 5, 7 stays 7, 47
// gives 50, 123 gives 200 and 1234 gives 2000.
int32_t TownHallUI::ScaleTop(int32_t largest)
{
    const int64_t top = std::max(largest, TownHallLeastTop);
    int64_t unit = 1;
    for (int32_t step : TownHallUnitSteps)
    {
        if (top >= step)
            unit = step;
    }
    // In 64 bits, so that a value near the largest int does not wrap while it is rounded up.
    return static_cast<int32_t>(std::min<int64_t>((top + unit - 1) / unit * unit, INT32_MAX));
}

// ---------------------------------------------------------------------------------------------------------------------
// Creation

void TownHallUI::OnCreated()
{
    tabs = FindNamed<UI::TabElement>(L"tabs");
    BuildStatisticsPage();
    BuildProfessionTable();
    BuildProductionTable();
    BuildInventoryTable();
    BuildGraphPage();
    BuildAgricultureTable();
}

void TownHallUI::BuildStatisticsPage()
{
    numberYear = FindNamed<UI::NumberElement>(L"numberYear");
    textMonth = FindNamed<UI::TextElement>(L"textMonth");
    numberHomes = FindNamed<UI::NumberElement>(L"numberHomes");
    numberCitizens = FindNamed<UI::NumberElement>(L"numberCitizens");
    numberFamily = FindNamed<UI::NumberElement>(L"numberFamily");
    numberAdults = FindNamed<UI::NumberElement>(L"numberAdults");
    numberStudents = FindNamed<UI::NumberElement>(L"numberStudents");
    numberChildren = FindNamed<UI::NumberElement>(L"numberChildren");
    percentClothed = FindNamed<UI::TextElement>(L"percentClothed");
    percentEducated = FindNamed<UI::TextElement>(L"percentEducated");
    hearts.Build(FindNamed<UI::RibbonElement>(L"groupHearts"));
    stars.Build(FindNamed<UI::RibbonElement>(L"groupStars"));
}

// Binds table row r to profession r of the game's list, as far as both go. professionIndices maps
// a profession back to its row, so that RefreshProfessionTable can count the citizens without
// searching the rows. The list has to begin with the laborers, because that method takes row 0 as
// the pool the other professions draw from.
void TownHallUI::BuildProfessionTable()
{
    professionRows.Clear();
    professionIndices.Clear();
    UI::TableElement* table = FindNamed<UI::TableElement>(L"tableProfesions");
    const ProfessionList* list = RunningGame::GetProfessions();
    const int32_t rows = TownHallRows(table != nullptr ? table->GetRowCount() : 0,
                                      list != nullptr ? list->professions.GetCount() : 0);
    const int32_t columns = table != nullptr ? table->GetColumnCount() : 0;
    professionRows.SetCount(rows);
    for (int32_t r = 0; r < rows; ++r)
    {
        // The table's children run row by row: with 5 columns, row 2 begins at child 10.
        const int32_t k = r * columns;
        ProfessionRow& row = professionRows[r];
        row.profession = list->professions[r].Get();
        row.label = PanelElements::ChildAs<UI::LabelElement>(table, k + CellLabel);
        UI::SpinnerElement* spinner = PanelElements::ChildAs<UI::SpinnerElement>(table, k + CellWorkers);
        // The number edit is a child of the spinner, not of the table. It is the edit that holds
        // the worker count and its limits.
        row.edit = PanelElements::ChildAs<UI::NumberEditElement>(spinner, UI::SpinnerElement::SlotNumberEdit);
        row.jobSlotNumber = PanelElements::ChildAs<UI::NumberElement>(table, k + CellJobSlots);
        row.workplaceNumber = PanelElements::ChildAs<UI::NumberElement>(table, k + CellWorkplaces);
        row.button = PanelElements::ChildAs<UI::ButtonElement>(table, k + CellButton);
        if (row.profession != nullptr)
            professionIndices.Insert(row.profession, r);
        const Profession* profession = row.profession;
        if (row.label != nullptr && profession != nullptr)
        {
            row.label->SetText(UI::String(profession->stringTable, profession->name));
            row.label->SetSprite(UI::Sprite(profession->spriteSheet, profession->name));
            row.label->SetToolTip(UI::String(profession->stringTable, profession->description));
        }
        // OnElementEvent gets the row back by subtracting the base from the id. The spinner and
        // its edit share one id, so an event under either leads to row r.
        PanelElements::SetId(spinner, WorkerCountIds + r);
        PanelElements::SetId(row.edit, WorkerCountIds + r);
        PanelElements::SetId(row.button, WorkplaceButtonIds + r);
    }
}

void TownHallUI::BuildProductionTable()
{
    productionRows.Clear();
    UI::TableElement* table = FindNamed<UI::TableElement>(L"limits");
    // Row r stands for resource class r, the index RefreshProductionTable uses for the class entry
    // and for its series. Table rows beyond the last class are left as they are.
    const int32_t rows = TownHallRows(table != nullptr ? table->GetRowCount() : 0, TownManager::ResourceClassCount);
    const int32_t columns = table != nullptr ? table->GetColumnCount() : 0;
    for (int32_t r = 0; r < rows; ++r)
    {
        ProductionCells cells;
        // Child 0 of a row is skipped. The numbers take the children after it, in the order of the
        // values array in RefreshProductionTable.
        for (int32_t n = 0; n < ProductionNumbers; ++n)
            cells.numbers[n] = PanelElements::ChildAs<UI::NumberElement>(table, r * columns + 1 + n);
        productionRows.Add(cells);
    }
    productionCombo = FindNamed<UI::ComboElement>(L"productionCombo");
    FillCombo(productionCombo, TownHallLoadTable(TownHallYearsTable), ProductionPeriodCount);
    limitPrevUsedHeader = FindNamed<UI::TextElement>(L"limitPrevUsedHeader");
    limitPrevProducedHeader = FindNamed<UI::TextElement>(L"limitPrevProducedHeader");
}

void TownHallUI::BuildInventoryTable()
{
    inventoryCells.Clear();
    UI::Element* table = FindNamed<UI::Element>(L"inventoryTable");
    // The division drops an incomplete last row: if a row had 3 children, 11 children would give 3
    // rows.
    const int32_t rows = table != nullptr ? table->ChildCount() / InventoryRowChildren : 0;
    for (int32_t r = 0; r < rows; ++r)
        inventoryCells.Add(InventoryCells{PanelElements::ChildAs<UI::LabelElement>(table, r * InventoryRowChildren),
                                          PanelElements::ChildAs<UI::NumberElement>(table, r * InventoryRowChildren + 1)});
    inventoryCombo = FindNamed<UI::ComboElement>(L"inventoryCombo");
    FillCombo(inventoryCombo, TownHallLoadTable(TownHallInventoryTable), InventoryKindCount);
    // Unlike inventoryCombo, this combo keeps the items it already has, and just its choice is
    // set.
    sortCombo = FindNamed<UI::ComboElement>(L"sortCombo");
    if (sortCombo != nullptr)
        sortCombo->SetCurrentItem(SortByName);
}

void TownHallUI::BuildGraphPage()
{
    graphData = FindNamed<UI::GraphElement>(L"graphData");
    textXMin = FindNamed<UI::TextElement>(L"textXMin");
    timeCombo = FindNamed<UI::ComboElement>(L"timeCombo");
    graphCombo = FindNamed<UI::ComboElement>(L"graphCombo");
    // The elements are looked up as number0, number1 and so on. DrawGraph writes the top of the
    // scale to number 0 and lower values to those after it.
    for (int32_t i = 0; i < AxisNumberCount; ++i)
        axisNumbers[i] = FindNamed<UI::NumberElement>(System::String::Format(L"number%i", i).Get());
    for (int32_t i = 0; i < LineCount; ++i)
        lineLabels[i] = FindNamed<UI::LabelElement>(System::String::Format(L"label%i", i).Get());
    // These two combos need ids because a change of their item has to redraw the graph. The
    // production, inventory and sort combos are read again in each layout pass and need no event.
    PanelElements::SetId(timeCombo, TimeComboId);
    PanelElements::SetId(graphCombo, GraphComboId);
    graphYears = TownHallLoadTable(TownHallYearsTable);
    graphTypes = TownHallLoadTable(TownHallTypesTable);
    FillCombo(timeCombo, graphYears, TimeSpanCount);
    FillCombo(graphCombo, graphTypes, GraphTypeCount);
    // drawnSamples starts at 0, so in a town without samples OnUpdate would see no change. This
    // call draws the empty graph with its scale and labels.
    DrawGraph();
}

void TownHallUI::BuildAgricultureTable()
{
    agricultureLabels.Clear();
    agricultureKinds.Clear();
    UI::Element* table = FindNamed<UI::Element>(L"agriTable");
    // Null entries are kept, so that label n stays child n. RefreshAgricultureTable skips them.
    for (int32_t i = 0; table != nullptr && i < table->ChildCount(); ++i)
        agricultureLabels.Add(PanelElements::ChildAs<UI::LabelElement>(table, i));
    const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    // Walks the factory's ComponentDescription objects, each search going on from the object found
    // before. Without a factory the first pointer is null, so the loop's step, which uses cache,
    // is not reached.
    for (const Object::External* it = cache != nullptr ? cache->FindNext(ComponentDescription::TypeId(), nullptr)
                                                       : nullptr;
         it != nullptr; it = cache->FindNext(ComponentDescription::TypeId(), it))
    {
        auto* kind = const_cast<ComponentDescription*>(static_cast<const ComponentDescription*>(it));
        // RefreshAgricultureTable reads the SelectDescription of these kinds without testing it
        // and relies on this filter. The list is made once, so a kind loaded later gets no label.
        if (kind->GetDescription<SelectDescription>() != nullptr)
            agricultureKinds.Add(kind);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Every frame

void TownHallUI::OnUpdateLayout()
{
    // The inventory table shows the counts CountInventory stored during OnUpdate. The other three
    // read the town directly.
    RefreshStatistics();
    RefreshProductionTable();
    RefreshInventoryTable();
    RefreshAgricultureTable();
}

// Does the counting that the layout pass and the commands depend on. The graph is redrawn when the
// number of samples differs from the number last drawn, which also covers a record that has become
// shorter.
void TownHallUI::OnUpdate(const System::Time&)
{
    const TownManager* town = RunningGame::GetTownManager();
    if (town != nullptr && town->GetStatisticLength() != drawnSamples)
        DrawGraph();
    RefreshProfessionTable();
    CountInventory();
}

// Counts the population in one pass over the citizens, then writes totals, shares and averages.
// Without a town n is 0, so the loop does not run, the divisions by the number of citizens are
// skipped and the population figures read 0. Without a calendar the year and month keep what they
// show.
void TownHallUI::RefreshStatistics()
{
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t n = town != nullptr ? town->GetCitizenCount() : 0;
    int32_t adults = 0;
    int32_t students = 0;
    int32_t children = 0;
    int32_t educated = 0;
    int32_t families = 0;
    int32_t clothed = 0;
    float health = 0.0f;
    float happiness = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const CitizenComponent& citizen = *town->GetCitizen(i);
        // Students are tested before adults, so a citizen falls into exactly one of the three
        // groups and the groups add up to n. Education and families are counted in the adult group
        // alone: two couples and three single adults make five families.
        if (citizen.IsStudent())
            ++students;
        else if (citizen.IsAdult())
        {
            ++adults;
            educated += citizen.IsEducated() ? 1 : 0;
            // A married couple counts once, by its wife.
            families += citizen.Spouse.Get() == nullptr || citizen.Gender == CitizenComponent::Female ? 1 : 0;
        }
        else
            ++children;
        // Clothing, health and happiness are taken from the whole population, children and
        // students included.
        clothed += citizen.ClothingLevel != 0 ? 1 : 0;
        health += citizen.Health;
        happiness += citizen.Happiness;
    }

    const Calendar* calendar = TownHallCalendar();
    if (calendar != nullptr)
    {
        TownHallSetNumber(numberYear, calendar->GetYear());
        TownHallShowEntry(textMonth, calendar->GetMonth());
    }
    TownHallSetNumber(numberHomes, town != nullptr ? town->GetResidenceCount() : 0);
    TownHallSetNumber(numberCitizens, n);
    TownHallSetNumber(numberAdults, adults);
    TownHallSetNumber(numberStudents, students);
    TownHallSetNumber(numberChildren, children);
    TownHallSetNumber(numberFamily, families);
    const float citizens = static_cast<float>(n);
    const float counted = static_cast<float>(adults);
    // A share of all citizens, rounded to the nearest whole number: 2 clothed out of 3 give 2 *
    // 33.33 + 0.5 = 67.17, shown as 67.
    TownHallSetParameter(percentClothed,
                         n > 0 ? static_cast<int32_t>(static_cast<float>(clothed) * (100.0f / citizens) + 0.5f) : 0);
    // Measured against the adults instead of all citizens. Students are missing from both sides of
    // the fraction.
    TownHallSetParameter(percentEducated,
                         adults > 0 ? PanelElements::Percentage(static_cast<float>(educated) / counted) : 0);
    if (n > 0)
    {
        // The maxima come from the first citizen's values and are applied to the average of all.
        const CitizenDescription& values = town->GetCitizen(0)->GetValues();
        hearts.SetRating(health / citizens, values.MaxHealth);
        stars.SetRating(happiness / citizens, values.MaxHappiness);
    }
    else
    {
        // An empty town has no citizen to take the maxima from, so the rating is given as 0 out of
        // 1.
        hearts.SetRating(0.0f, 1.0f);
        stars.SetRating(0.0f, 1.0f);
    }
}

// Works in three passes: collect the workplaces of each row, count the workers, then set the
// limits of the edits. The last pass has to wait for the full count, because a row's upper limit
// depends on the number of laborers. The counts start again from 0 on each call, so changes made
// outside this window show up as well.
void TownHallUI::RefreshProfessionTable()
{
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t r = 0; r < professionRows.GetCount(); ++r)
    {
        ProfessionRow& row = professionRows[r];
        row.workers = 0;
        row.jobSlots = 0;
        // The list is rebuilt on each refresh, and FocusNextWorkplace picks from the latest one.
        row.workplaces.Clear();
        const int32_t count = town != nullptr ? town->CountWorkplaces(row.profession) : 0;
        for (int32_t w = 0; w < count; ++w)
        {
            ComponentEntity* place = town->GetWorkplace(row.profession, w);
            row.workplaces.Add(place);
            WorkPlaceComponent* workplace = place != nullptr ? place->GetComponent<WorkPlaceComponent>() : nullptr;
            // An inactive workplace adds no job slots but stays in the list, so it still counts in
            // workplaceNumber and can be focused.
            if (workplace != nullptr && workplace->IsActive())
                row.jobSlots += GetWorkerLimit(workplace);
        }
        TownHallSetNumber(row.jobSlotNumber, row.jobSlots);
        TownHallSetNumber(row.workplaceNumber, row.workplaces.GetCount());
        PanelElements::Enable(row.button, row.workplaces.GetCount() > 0);
    }
    for (int32_t i = 0; town != nullptr && i < town->GetCitizenCount(); ++i)
    {
        const CitizenComponent* citizen = town->GetCitizen(i);
        // Adults that attend no school: IsAdult answers both.
        if (citizen == nullptr || !citizen->IsAdult())
            continue;
        // A citizen whose profession has no row in the table is left out of the counts.
        auto entry = professionIndices.Find(citizen->Profession.Get());
        if (entry.IsValid())
            professionRows[entry->value].workers += 1;
    }
    const int32_t laborers = professionRows.GetCount() > 0 ? professionRows[0].workers : 0;
    const ProfessionList* list = RunningGame::GetProfessions();
    for (int32_t r = 0; r < professionRows.GetCount(); ++r)
    {
        ProfessionRow& row = professionRows[r];
        if (row.edit == nullptr)
            continue;
        // The laborers, and the children's and the sick's rows, show their count and take no change.
        if (r == 0 || list == nullptr || !list->IsAssignable(row.profession))
            row.edit->SetMinMax(row.workers, row.workers);
        else
            row.edit->SetMinMax(0, row.workers + laborers);
        // The limits are set before the value, so that the value already lies within them. With 4
        // workers in this row and 6 laborers the range is 0 to 10: the row can give up all four or
        // take all six.
        row.edit->SetValue(row.workers);
    }
}

// Fills the row of each class with its amount, this year's use and production, and the use and
// production summed over the past years chosen in productionCombo. The headers follow the combo
// even without a town or calendar; the numbers then keep their last values.
void TownHallUI::RefreshProductionTable()
{
    const int32_t years = ProductionYears[ItemIn(productionCombo, ProductionPeriodCount)];
    TownHallSetParameter(limitPrevUsedHeader, years);
    TownHallSetParameter(limitPrevProducedHeader, years);
    const TownManager* town = RunningGame::GetTownManager();
    const Calendar* calendar = TownHallCalendar();
    if (town == nullptr || calendar == nullptr)
        return;
    const int32_t year = calendar->GetYear();
    // Years count from 1 and samples from 0, so year 1 begins at sample 0 and year 3 at 2 *
    // SamplesPerYear.
    const int32_t yearStart = SamplesPerYear * (year - 1);
    const int32_t now = yearStart + calendar->GetQuarterMonth();
    // Equals yearStart - 1: the past period ends with the last complete year and leaves the
    // running one out.
    const int32_t lastYearEnd = SamplesPerYear * year - SamplesPerYear - 1;
    // In year 4 with a period of 2 this is SamplesPerYear * 1, the start of year 2. Together with
    // lastYearEnd the range then covers years 2 and 3.
    const int32_t periodStart = SamplesPerYear * (year - years - 1);
    for (int32_t r = 0; r < productionRows.GetCount(); ++r)
    {
        const TownManager::ResourceClassEntry& entry = town->GetClassEntry(r);
        const int32_t used = TownHallUsedSeries + TownHallSeriesPerClass * r;
        const int32_t produced = TownHallProducedSeries + TownHallSeriesPerClass * r;
        // The order has to match the columns of the table. For the running year the used and
        // produced amounts held in the class entry are added to the recorded samples, while the
        // past period consists of samples alone.
        const int32_t values[ProductionNumbers] = {
            entry.count,
            town->SumStatistic(used, yearStart, now) + entry.used,
            town->SumStatistic(produced, yearStart, now) + entry.produced,
            town->SumStatistic(used, periodStart, lastYearEnd),
            town->SumStatistic(produced, periodStart, lastYearEnd),
        };
        for (int32_t n = 0; n < ProductionNumbers; ++n)
            TownHallSetNumber(productionRows[r].numbers[n], values[n]);
    }
}

// Counts the town's stored goods by resource and by kind of place. All templates are reset before
// the first place is added, otherwise the amounts would pile up from update to update. The
// resources come from the town's raw material templates, and a stored good that is not among them
// is ignored. Without a town the earlier counts stay.
void TownHallUI::CountInventory()
{
    const TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr)
        return;
    for (int32_t i = 0; i < town->GetRawMaterialTemplateCount(); ++i)
    {
        ComponentDescription* resource = town->GetRawMaterialTemplate(i);
        auto record = inventoryCounts.Find(resource);
        // A resource already known is just reset, so inventoryResources holds it once however
        // often this method runs.
        if (record.IsValid())
            record->value = InventoryCounts();
        else
        {
            inventoryCounts.Insert(resource, InventoryCounts());
            inventoryResources.Add(resource);
        }
    }
    auto count = [this](ComponentEntity* entity) {
        const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
        if (storage == nullptr)
            return;
        // The first match decides: an entity with a ResidenceComponent counts as a home even if it
        // also has a TradeComponent. One with neither, a market included, counts as storage.
        const int32_t kind = entity->GetComponent<ResidenceComponent>() != nullptr ? InventoryHomes
                             : entity->GetComponent<TradeComponent>() != nullptr ? InventoryTrade
                                                                                  : InventoryStorage;
        for (int32_t e = 0; e < storage->GetEntryCount(); ++e)
        {
            const StorageEntry& entry = storage->GetEntry(e);
            auto record = inventoryCounts.Find(entry.good.Get());
            if (record.IsValid())
                record->value.counts[kind] += entry.amount;
        }
    };
    for (int32_t i = 0; i < town->GetStorageLocationCount(); ++i)
        count(town->GetStorageLocation(i));
    for (int32_t i = 0; i < town->GetMarketLocationCount(); ++i)
        count(town->GetMarketLocation(i));
    for (int32_t i = 0; i < town->GetResidenceCount(); ++i)
        count(town->GetResidence(i));
    for (int32_t i = 0; i < town->GetTradePostCount(); ++i)
        count(town->GetTradePost(i));
}

bool TownHallUI::ResourceRow::LessByName(const ResourceRow& a, const ResourceRow& b)
{
    return PanelElements::LessByName(a.material, b.material);
}

// Puts larger counts first and falls back to the name for equal ones, so 40, 25 and 25 come in
// that order with the two 25s sorted by name.
bool TownHallUI::ResourceRow::LessByCount(const ResourceRow& a, const ResourceRow& b)
{
    if (a.count != b.count)
        return a.count > b.count;
    return LessByName(a, b);
}

// Builds the rows for the chosen kind of place, sorts them and writes them into the cells.
// Resources with a count of 0 are listed too. If there are more resources than cells, the end of
// the sorted list is not shown, so the sort order also decides which resources appear.
void TownHallUI::RefreshInventoryTable()
{
    const int32_t kind = ItemIn(inventoryCombo, InventoryKindCount);
    inventoryRows.Clear();
    for (int32_t i = 0; i < inventoryResources.GetCount(); ++i)
    {
        ComponentDescription* resource = inventoryResources[i];
        auto record = inventoryCounts.Find(resource);
        inventoryRows.Add(ResourceRow{resource, RawMaterialDescription::Of(resource),
                                      record.IsValid() ? record->value.counts[kind] : 0});
    }
    if (inventoryRows.GetCount() > 1)
    {
        ResourceRow* first = inventoryRows.GetData();
        ResourceRow* last = first + inventoryRows.GetCount();
        // Without a sort combo the rows go by name. An item other than SortByName sorts them by
        // count.
        const bool byName = sortCombo == nullptr || sortCombo->GetCurrentItem() == SortByName;
        std::sort(first, last, byName ? &ResourceRow::LessByName : &ResourceRow::LessByCount);
    }
    for (int32_t n = 0; n < inventoryCells.GetCount(); ++n)
    {
        const InventoryCells& cells = inventoryCells[n];
        const bool shown = n < inventoryRows.GetCount();
        const ComponentDescription* resource = shown ? inventoryRows[n].resource : nullptr;
        // Sorting by name uses the RawMaterialDescription, but the icon and text shown come from
        // the ValueDescription. A resource without one keeps its number beside an empty label.
        const ValueDescription* value = resource != nullptr ? resource->GetDescription<ValueDescription>() : nullptr;
        if (cells.label != nullptr)
        {
            cells.label->SetSprite(value != nullptr ? UI::Sprite(value->spriteSheet, value->sprite) : UI::Sprite());
            cells.label->SetText(value != nullptr ? UI::String(value->stringTable, value->text) : UI::String());
        }
        if (cells.number != nullptr)
        {
            // A cell pair without a resource is not hidden: its label is emptied and its number
            // reads 0 in EmptyRowColor.
            cells.number->SetValue(shown ? inventoryRows[n].count : 0);
            cells.number->SetColor(shown ? CountColor : EmptyRowColor);
        }
    }
}

// Pairs label n with kind n of the list made at creation and hides the labels left over. A kind
// the town does not know still has its label shown, with whatever content the label already had.
// Once the kind is known, the label gets its icon, name and color.
void TownHallUI::RefreshAgricultureTable()
{
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t n = 0; n < agricultureLabels.GetCount(); ++n)
    {
        UI::LabelElement* label = agricultureLabels[n];
        if (label == nullptr)
            continue;
        if (n >= agricultureKinds.GetCount())
        {
            PanelElements::Show(label, false);
            continue;
        }
        ComponentDescription* kind = agricultureKinds[n];
        bool known = false;
        for (int32_t k = 0; town != nullptr && k < town->GetKnownTemplateCount() && !known; ++k)
            known = town->GetKnownTemplate(k) == kind;
        if (known)
        {
            const SelectDescription* select = kind->GetDescription<SelectDescription>();
            label->SetSprite(UI::Sprite(select->iconSheet, select->iconName));
            label->SetText(UI::String(select->textTable, select->textKey));
            label->SetColor(KnownKindColor);
        }
        PanelElements::Show(label, true);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The graph

void TownHallUI::DrawGraph()
{
    // Draws the chosen series over the chosen span from scratch. The scale is set after all lines
    // are in, because they share one axis whose top depends on the largest value among them.
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t recorded = town != nullptr ? town->GetStatisticLength() : 0;
    // Stored even when there is no graph element, so that OnUpdate does not call for a redraw each
    // time.
    drawnSamples = recorded;
    const int32_t spanItem = ItemIn(timeCombo, TimeSpanCount);
    const TimeSpan& span = TimeSpans[spanItem];
    const int32_t* series = GraphSeries[ItemIn(graphCombo, GraphTypeCount)];
    if (graphData != nullptr)
    {
        graphData->SetXDivisions(span.xDivisions);
        graphData->RemoveGraphs();
    }
    if (textXMin != nullptr)
        textXMin->SetText(UI::String(graphYears, spanItem));

    int32_t largest = 0;
    for (int32_t i = 0; i < LineCount; ++i)
    {
        UI::LabelElement* label = lineLabels[i];
        if (series[i] == NoSeries)
        {
            PanelElements::Show(label, false);
            continue;
        }
        // The old graphs were removed above, so the count taken before AddGraph is the index of
        // the line about to be added. The -1 is never passed on, since points are added just when
        // graphData exists.
        const int32_t line = graphData != nullptr ? graphData->GetGraphCount() : -1;
        if (graphData != nullptr)
            graphData->AddGraph(LineColors[i]);
        const int32_t d = span.samplesPerPoint;
        // While the record is shorter than the span, zero points go in front, so the newest
        // samples stay at the end of the line. With 2 samples per point, 121 points and 100
        // samples, the data gives 50 points and the padding is 71.
        const int32_t padding = recorded / d < span.points ? span.points - recorded / d : 0;
        // With 300 samples in the same example there is no padding, and reading starts at 300 -
        // 121 * 2 = 58. The start cannot be negative, because no padding means the record fills
        // the span.
        const int32_t first = padding > 0 ? 0 : recorded - span.points * d;
        for (int32_t p = 0; p < padding && graphData != nullptr; ++p)
            graphData->AddGraphPoint(line, 0);
        // Reads one sample out of d and passes over those between, without averaging. Without a
        // town recorded is 0, so the loop does not run and town is not used.
        for (int32_t at = first; at < recorded; at += d)
        {
            const int32_t value = town->GetStatistic(series[i], at);
            largest = std::max(largest, value);
            if (graphData != nullptr)
                graphData->AddGraphPoint(line, value);
        }
        if (label != nullptr)
        {
            label->SetSpriteColor(LineColors[i]);
            TownHallShowEntry(label, series[i]);
            PanelElements::Show(label, true);
        }
    }

    const int32_t top = ScaleTop(largest);
    if (graphData != nullptr)
        graphData->SetYRange(static_cast<float>(top));
    // Number i (after the top) shows 4 - i quarters of it.
    const float quarter = static_cast<float>(top) * TownHallQuarter;
    TownHallSetNumber(axisNumbers[0], top);
    // With a top of 50 a quarter is 12.5, and the numbers after the top read 37, 25 and 12, since
    // the cast cuts off the fraction.
    for (int32_t i = 1; i < ScaleCaptionCount; ++i)
        TownHallSetNumber(axisNumbers[i], static_cast<int32_t>(quarter * static_cast<float>(ScaleCaptionCount - i)));
}

// ---------------------------------------------------------------------------------------------------------------------
// Commands

void TownHallUI::OnWorkerCountChanged(int32_t row)
{
    // Turns the new value of the edit into single worker moves, measured from the count of the
    // last refresh. Going from 3 to 5 adds two workers and going from 5 to 2 demotes three; at
    // most one of the two loops runs.
    TownManager* town = RunningGame::GetTownManager();
    if (row < 0 || row >= professionRows.GetCount() || town == nullptr)
        return;
    ProfessionRow& entry = professionRows[row];
    if (entry.edit == nullptr || entry.profession == nullptr)
        return;
    const int32_t value = entry.edit->GetValue();
    for (int32_t k = entry.workers; k < value; ++k)
        town->AddWorker(entry.profession);
    for (int32_t k = value; k < entry.workers; ++k)
        town->DemoteWorker(entry.profession);
    // Counts the citizens again, so that the row shows the assignments that took effect and the
    // other rows get limits that fit the new number of laborers.
    RefreshProfessionTable();
}

// Moves the view to the next workplace of the row's profession. The index is shared by all rows
// and advances before it is used: starting from 0, three workplaces are visited in the order 1, 2,
// 0.
void TownHallUI::FocusNextWorkplace(int32_t row)
{
    if (row < 0 || row >= professionRows.GetCount())
        return;
    const Collection::Array<ComponentEntity*>& places = professionRows[row].workplaces;
    if (places.GetCount() == 0)
        return;
    workplaceCycle += 1;
    // The list may have become shorter since the last press, or the press may belong to a row with
    // fewer workplaces, so an index past the end goes back to 0.
    if (workplaceCycle < 0 || workplaceCycle >= places.GetCount())
        workplaceCycle = 0;
    if (ToolController* tools = ToolController::GetCurrent())
        tools->FocusEntity(_dialog, places[workplaceCycle]);
}

// Sorts events by their code first and then by the ids given out in the Build methods. The upper
// bounds follow the number of rows actually built, so an id past the last row is ignored.
void TownHallUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    const int32_t rows = professionRows.GetCount();
    if (code == UI::ElementEvent::ValueChanged && id >= WorkerCountIds && id < WorkerCountIds + rows)
        OnWorkerCountChanged(id - WorkerCountIds);
    else if (code == UI::ElementEvent::ButtonActivated && id >= WorkplaceButtonIds && id < WorkplaceButtonIds + rows)
        FocusNextWorkplace(id - WorkplaceButtonIds);
    else if (code == UI::ElementEvent::SelectionChanged && (id == TimeComboId || id == GraphComboId))
        DrawGraph();
}

// ---------------------------------------------------------------------------------------------------------------------
// Settings

void TownHallUI::OnSerializeSettings(IO::Stream& stream)
{
    // Writes or reads the active tab and the combos' items, depending on the direction of the
    // stream. When reading, the values go into locals first and are applied after the last failure
    // test, so a block that fails halfway leaves the window as it was.
    IO::Serializer serializer(stream, SettingsVersion);
    // The combos' fields in the block's order after the tab.
    constexpr int32_t ComboFields = 5;
    constexpr int32_t SortField = 2;
    // This order is the stored layout. Writing and reading both walk through it, so moving an
    // entry would assign the values of blocks already saved to the wrong combos. SortField is the
    // position of sortCombo and has to move with it.
    UI::ComboElement* combos[ComboFields] = {productionCombo, inventoryCombo, sortCombo, timeCombo, graphCombo};
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
    {
        int32_t tab = tabs != nullptr ? tabs->GetActiveTab() : 0;
        serializer.Serialize(tab);
        for (UI::ComboElement* combo : combos)
        {
            int32_t item = combo != nullptr ? combo->GetCurrentItem() : 0;
            serializer.Serialize(item);
        }
        return;
    }
    if (serializer.HasFailed())
        return;
    int32_t tab = 0;
    int32_t items[ComboFields] = {};
    serializer.Serialize(tab);
    for (int32_t f = 0; f < ComboFields; ++f)
    {
        // A block before the sort item keeps the present one.
        items[f] = combos[f] != nullptr ? combos[f]->GetCurrentItem() : 0;
        if (f != SortField || serializer.GetVersion() >= VersionSortItem)
            serializer.Serialize(items[f]);
    }
    if (serializer.HasFailed())
        return;
    // A stored value may not fit the tabs or items present now, so it is clamped: item 9 in a
    // combo of 7 becomes 6. Without tabs or items there is no valid index, and nothing is set.
    if (tabs != nullptr && tabs->GetTabCount() > 0)
        tabs->SetActiveTab(std::max(0, std::min(tab, tabs->GetTabCount() - 1)));
    for (int32_t f = 0; f < ComboFields; ++f)
    {
        if (combos[f] != nullptr && combos[f]->GetItemCount() > 0)
            combos[f]->SetCurrentItem(std::max(0, std::min(items[f], combos[f]->GetItemCount() - 1)));
    }
    // The restored span and type may differ from those last drawn, and OnUpdate would not notice,
    // since it compares just the number of samples.
    DrawGraph();
}
