#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "interface/windows/RatingWidget.h"
#include "object/ExternalPtr.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class ButtonElement;
    class ComboElement;
    class GraphElement;
    class LabelElement;
    class NumberEditElement;
    class NumberElement;
    class SpinnerElement;
    class StringTable;
    class TabElement;
    class TableElement;
    class TextElement;
}

class ComponentDescription;
class ComponentEntity;
class Profession;
class RawMaterialDescription;
class TownManager;

// The town hall's report: a tabbed window over the whole town (the pages' order is the dialog resource's, on the tab
// element "tabs"). It reads the town manager, the calendar, the profession list and the town's entities; the only
// changes it makes are worker assignments and the camera's focus.
//
// - statistics: the date, homes, citizens by age group and schooling, families, the clothed and educated in percent
//   and the health and happiness ratings ("groupHearts", "groupStars": RatingWidget rows);
// - graphs: up to four lines of the town's statistics series ("graphData") over the span of "timeCombo" (id 6500)
//   for the type of "graphCombo" (id 6501), with the y captions "number0" to "number3" and the line captions
//   "label0" to "label3" (each showing the series' entry of its own string table), redrawn per new sample;
// - inventory ("inventoryTable", children in threes: label, number, unused): the units of each raw material in the
//   kind of building "inventoryCombo" names, sorted by name or count ("sortCombo");
// - production ("limits", rows of a caption and five numbers): per resource class the amount, and the units used
//   and produced this year and over the past years "productionCombo" names;
// - professions ("tableProfesions", rows of a label, a spinner with its number edit, the job slots, the workplaces
//   and a button): the workers of each profession, set by the edit (ids 6502 + r) from and into the laborers, and a
//   button (ids 6553 + r) that visits the profession's workplaces one after the other;
// - agriculture ("agriTable", a label per child): the crops, trees and animals the town knows.
//
// Rows are filled up to the smaller of the table's rows and the list they show; a list longer than its table is
// cut, a table longer than its list shows empty rows. A missing or mistyped element is done without.
//
// Settings (the window's stored dialog settings): one serializer block of version 1, i32 each: the active tab, the
// items of "productionCombo", "inventoryCombo", "sortCombo" (from version 1), "timeCombo" and "graphCombo". Each
// value is clamped into its tab strip or combo; a short block changes nothing.
class TownHallUI : public UI::DialogController
{
    REFLECTED_TYPE(TownHallUI);

public:
    // Element ids.
    static constexpr int32_t TimeComboId = 6500;
    static constexpr int32_t GraphComboId = 6501;
    static constexpr int32_t WorkerCountIds = 6502;
    static constexpr int32_t WorkplaceButtonIds = 6553;
    static constexpr int32_t SettingsVersion = 1;
    static constexpr int32_t VersionSortItem = 1;

    // The cells of a profession row.
    enum ProfessionCell : int32_t
    {
        CellLabel = 0,
        CellWorkers = 1,
        CellJobSlots = 2,
        CellWorkplaces = 3,
        CellButton = 4,
    };
    // The buildings the inventory counts goods in ("inventoryCombo" items).
    enum InventoryKind : int32_t
    {
        InventoryStorage = 0,
        InventoryTrade = 1,
        InventoryHomes = 2,
        InventoryKindCount = 3,
    };
    static constexpr int32_t InventoryRowChildren = 3;
    // "sortCombo": item 0 sorts by name, any other by count.
    static constexpr int32_t SortByName = 0;
    // The production table's numbers after the caption cell.
    static constexpr int32_t ProductionNumbers = 5;
    static constexpr int32_t ProductionPeriodCount = 7;
    static constexpr int32_t TimeSpanCount = 7;
    static constexpr int32_t GraphTypeCount = 12;
    static constexpr int32_t LineCount = 4;
    static constexpr int32_t NoSeries = -1;
    // The y captions set from the scale (number 4, the bottom, is the dialog resource's).
    static constexpr int32_t ScaleCaptionCount = 4;
    static constexpr int32_t AxisNumberCount = 5;
    // Statistics samples a year (one per 75 s) and the months shown.
    static constexpr int32_t SamplesPerYear = 48;
    static constexpr uint32_t KnownKindColor = 0xFFC0C0C0u;
    static constexpr uint32_t CountColor = 0xFFFFFFFFu;
    static constexpr uint32_t EmptyRowColor = 0;

    // One span of the graph: the samples a point stands for, the points and the x divisions.
    struct TimeSpan
    {
        int32_t samplesPerPoint;
        int32_t points;
        int32_t xDivisions;
    };
    static const TimeSpan TimeSpans[TimeSpanCount];
    // The series of lines 0 to 3 of each graph type (NoSeries: no line).
    static const int32_t GraphSeries[GraphTypeCount][LineCount];
    static const uint32_t LineColors[LineCount];
    // The past years of each "productionCombo" item.
    static const int32_t ProductionYears[ProductionPeriodCount];

    struct ProfessionRow
    {
        Profession* profession = nullptr;
        int32_t workers = 0;
        int32_t jobSlots = 0;
        UI::LabelElement* label = nullptr;
        UI::NumberEditElement* edit = nullptr;
        UI::NumberElement* jobSlotNumber = nullptr;
        UI::NumberElement* workplaceNumber = nullptr;
        UI::ButtonElement* button = nullptr;
        Collection::Array<ComponentEntity*> workplaces;
    };

    struct InventoryCounts
    {
        int32_t counts[InventoryKindCount] = {};
    };

    struct InventoryCells
    {
        UI::LabelElement* label;
        UI::NumberElement* number;
    };

    struct ProductionCells
    {
        UI::NumberElement* numbers[ProductionNumbers];
    };

    struct ResourceRow
    {
        ComponentDescription* resource = nullptr;
        const RawMaterialDescription* material = nullptr;
        int32_t count = 0;

        // By the localized names, UTF-16 unit by unit without locale or case folding; an empty name of b is never
        // after, otherwise an empty name of a comes first.
        static bool LessByName(const ResourceRow& a, const ResourceRow& b);
        // The larger count first, equal counts by name.
        static bool LessByCount(const ResourceRow& a, const ResourceRow& b);
    };

    TownHallUI();
    ~TownHallUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    // A new statistics sample redraws the graph; the professions and the inventory counted.
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;
    void OnSerializeSettings(IO::Stream& stream) override;

    // The scale's top for the largest value drawn: at least 5, rounded up to a whole unit of 1, 10, 100 or 1000.
    static int32_t ScaleTop(int32_t largest);
    // The combo's item within its items (0 without a combo or items) and within the table of the count.
    static int32_t ItemIn(const UI::ComboElement* combo, int32_t count);

    void BuildStatisticsPage();
    void BuildProfessionTable();
    void BuildProductionTable();
    void BuildInventoryTable();
    void BuildGraphPage();
    void BuildAgricultureTable();
    void RefreshStatistics();
    void RefreshProfessionTable();
    void RefreshProductionTable();
    void CountInventory();
    void RefreshInventoryTable();
    void RefreshAgricultureTable();
    void DrawGraph();
    // The edit's value reached by hiring laborers into the row's profession or demoting its workers into them.
    void OnWorkerCountChanged(int32_t row);
    // The next workplace of the row's profession after the shared counter, focused; nothing without one.
    void FocusNextWorkplace(int32_t row);

    UI::TabElement* tabs;
    // Statistics.
    UI::NumberElement* numberYear;
    UI::TextElement* textMonth;
    UI::NumberElement* numberHomes;
    UI::NumberElement* numberCitizens;
    UI::NumberElement* numberFamily;
    UI::NumberElement* numberAdults;
    UI::NumberElement* numberStudents;
    UI::NumberElement* numberChildren;
    UI::TextElement* percentClothed;
    UI::TextElement* percentEducated;
    RatingWidget hearts;
    RatingWidget stars;
    // Graphs.
    UI::GraphElement* graphData;
    UI::TextElement* textXMin;
    UI::ComboElement* timeCombo;
    UI::ComboElement* graphCombo;
    UI::NumberElement* axisNumbers[AxisNumberCount];
    UI::LabelElement* lineLabels[LineCount];
    Object::ExternalPtr<UI::StringTable> graphYears;
    Object::ExternalPtr<UI::StringTable> graphTypes;
    int32_t drawnSamples;
    // Professions.
    Collection::Array<ProfessionRow> professionRows;
    Collection::Map<const Profession*, int32_t> professionIndices;
    int32_t workplaceCycle;
    // Production.
    Collection::Array<ProductionCells> productionRows;
    UI::ComboElement* productionCombo;
    UI::TextElement* limitPrevUsedHeader;
    UI::TextElement* limitPrevProducedHeader;
    // Inventory.
    Collection::Array<InventoryCells> inventoryCells;
    UI::ComboElement* inventoryCombo;
    UI::ComboElement* sortCombo;
    Collection::Array<ComponentDescription*> inventoryResources;  // the counted templates, in the order met
    Collection::Map<const ComponentDescription*, InventoryCounts> inventoryCounts;
    Collection::Array<ResourceRow> inventoryRows;
    // Agriculture.
    Collection::Array<UI::LabelElement*> agricultureLabels;
    Collection::Array<ComponentDescription*> agricultureKinds;

private:
    template <typename T>
    T* FindNamed(const wchar_t* name) const;
    // The combo's items: entries 0 to count - 1 of the table, without icons; item 0 current.
    static void FillCombo(UI::ComboElement* combo, const Object::ExternalPtr<UI::StringTable>& table, int32_t count);
};
