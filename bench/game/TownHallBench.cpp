// The town hall's report each frame.
//
// One update and one layout pass of the report (every element of its six pages present) over a town of 300
// citizens in 22 professions and 150 storage buildings holding 40 raw materials, against the 60 Hz frame of
// 16.7 ms (goal: ratio at least 20, the report within 5 % of the frame).
#include "BenchComparison.h"
#include "BenchTown.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/windows/TownHallUI.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/GraphElement.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 15;
    // Both sides of the comparison cover this many frames: the engine runs 100 updates with
    // layout, and the reference stands for 100 / 60 = 1.67 s. Changing it alters a round's length
    // but not the ratio's meaning.
    constexpr int32_t FramesPerRound = 100;
    constexpr int32_t CitizenCount = 300;
    constexpr int32_t ProfessionCount = 22;
    constexpr int32_t BuildingCount = 150;
    constexpr int32_t MaterialCount = 40;
    // Goods a building holds, and the units of each.
    constexpr int32_t GoodsPerBuilding = 8;
    // With eight goods a building, each building receives 8 * 5 = 40 units.
    constexpr int32_t UnitsPerGood = 5;
    // A year of statistics samples.
    constexpr int32_t SampleCount = 48;
    constexpr int32_t AgricultureLabels = 6;
    constexpr float AdultAge = 4.0f;
    constexpr double FrameSeconds = 1.0 / 60.0;

    // The description lists, the entities and the town refer to members of this object by address,
    // so it must stay where it was built. RunBenchmark therefore holds it through a unique_ptr and
    // never copies or moves it.
    struct HallTown
    {
        HallTown() : people(AdultAge)
        {
            for (int32_t m = 0; m < MaterialCount; ++m)
            {
                // Each good gets its own key, good0 to good39, so the report has 40 different
                // names to show.
                materials[m].nameKey = System::String::Format(L"good%i", m);
                goods[m].descriptions.Add(Object::ExternalPtr<Description>(&materials[m]));
                goods[m].descriptions.Add(Object::ExternalPtr<Description>(&worth[m]));
                people.town.AddRawMaterialTemplate(&goods[m]);
            }
            // All 32 bits are set, so no kind of good is masked out whatever its flags are.
            shelves.acceptedMask = 0xFFFFFFFFu;
            // The capacity is 40 * 5 = 200, enough for five units of every good, while a building
            // is given only 40 units.
            shelves.capacity = MaterialCount * UnitsPerGood;
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&shelves));
            for (int32_t b = 0; b < BuildingCount; ++b)
            {
                people.entities.emplace_back(new ComponentEntity(&storeKind));
                StorageComponent* storage = people.entities.back()->GetComponent<StorageComponent>();
                storage->Reset(0xFFFFFFFFu, shelves.capacity);
                // The stride of 5 gives a building eight different goods, since 8 * 5 = 40 comes
                // back to the start: building 0 holds goods 0, 5, up to 35, and building 1 holds
                // 1, 6, up to 36. The pattern repeats every five buildings, so each good lies in
                // 30 of the 150 and the town holds 150 units of it.
                for (int32_t g = 0; g < GoodsPerBuilding; ++g)
                    storage->AddAmount(&goods[(b + g * 5) % MaterialCount], UnitsPerGood);
                people.town.AddStorageLocation(people.entities.back().get());
            }
            people.AddCitizens(CitizenCount);
            // The samples come after the stock and the citizens, so that the statistics behind the
            // graph are of the full town and not of an empty one.
            for (int32_t s = 0; s < SampleCount; ++s)
                people.town.SampleStatistics();
        }

        RawMaterialDescription materials[MaterialCount];
        ValueDescription worth[MaterialCount];
        ComponentDescription goods[MaterialCount];
        StorageDescription shelves;
        ComponentDescription storeKind;
        // Last, so that the town shuts down and its entities go before the descriptions above.
        Bench::CitizenTown<ProfessionCount> people;
    };

    using Bench::Named;

    // A table of the rows, each of the cells the maker gives in order.
    template <typename Make>
    void Table(UI::Element* root, const wchar_t* name, int32_t rows, int32_t columns, Make make)
    {
        // Cells are numbered row by row, so the remainder by the column count is the column: with
        // 3 columns, cell 4 is row 1, column 1. The table gets its size before its children, and
        // make must return a new element at each call because no two cells may share one.
        UI::TableElement* table = Named<UI::TableElement>(root, name);
        table->SetSize(rows, columns);
        for (int32_t cell = 0; cell < rows * columns; ++cell)
            table->SetChild(make(cell % columns), cell);
    }

    // Every element of the report's pages.
    UI::Element* ReportElements()
    {
        // The tree is built complete before the controller is added, since RunBenchmark hands this
        // root to both the dialog and the controller.
        UI::GroupElement* root = new UI::GroupElement();
        for (const wchar_t* name : {L"numberYear", L"numberHomes", L"numberCitizens", L"numberFamily", L"numberAdults",
                                    L"numberStudents", L"numberChildren", L"number0", L"number1", L"number2",
                                    L"number3", L"number4"})
            Named<UI::NumberElement>(root, name);
        for (const wchar_t* name : {L"textMonth", L"percentClothed", L"percentEducated", L"textXMin",
                                    L"limitPrevUsedHeader", L"limitPrevProducedHeader"})
            Named<UI::TextElement>(root, name);
        for (const wchar_t* name : {L"label0", L"label1", L"label2", L"label3"})
            Named<UI::LabelElement>(root, name);
        for (const wchar_t* name : {L"timeCombo", L"graphCombo", L"productionCombo", L"inventoryCombo", L"sortCombo"})
            Named<UI::ComboElement>(root, name);
        Named<UI::GraphElement>(root, L"graphData");
        for (const wchar_t* name : {L"groupHearts", L"groupStars"})
        {
            // The image names repeat in every slot, so each pair sits in a group of its own;
            // directly under the ribbon, the five pairs could not be told apart by name.
            UI::RibbonElement* ribbon = Named<UI::RibbonElement>(root, name);
            for (int32_t k = 0; k < 5; ++k)
            {
                UI::GroupElement* slot = new UI::GroupElement();
                Named<UI::ImageElement>(slot, L"whole");
                Named<UI::ImageElement>(slot, L"half");
                ribbon->AddItem(slot);
            }
        }
        // CellButton is used as the last column's index, so one more is the column count. The
        // lambda's return type is deduced, and every branch must give exactly UI::Element*;
        // without the casts the branches would disagree and not compile.
        Table(root, L"tableProfesions", ProfessionCount, TownHallUI::CellButton + 1, [](int32_t column) {
            UI::Element* cell = nullptr;
            switch (column)
            {
            case TownHallUI::CellLabel:
                return static_cast<UI::Element*>(new UI::LabelElement());
            case TownHallUI::CellWorkers:
                // This is the one cell made of several elements: the spinner takes its edit field
                // first and then its two buttons.
                cell = new UI::SpinnerElement();
                cell->AddChild(new UI::NumberEditElement());
                cell->AddChild(new UI::ButtonElement());
                cell->AddChild(new UI::ButtonElement());
                return cell;
            case TownHallUI::CellButton:
                return static_cast<UI::Element*>(new UI::ButtonElement());
            default:
                return static_cast<UI::Element*>(new UI::NumberElement());
            }
        });
        // There is one row for each resource class, with a text in column 0 and numbers in the
        // columns up to and including ProductionNumbers.
        Table(root, L"limits", TownManager::ResourceClassCount, TownHallUI::ProductionNumbers + 1, [](int32_t column) {
            return column == 0 ? static_cast<UI::Element*>(new UI::TextElement())
                               : static_cast<UI::Element*>(new UI::NumberElement());
        });
        // This is a flat group and not a table: three children in a fixed order make a row, so row
        // r starts at child 3 * r, and row 2 is children 6, 7 and 8. One row for each raw material
        // gives 120 children.
        UI::GroupElement* inventory = Named<UI::GroupElement>(root, L"inventoryTable");
        for (int32_t r = 0; r < MaterialCount; ++r)
        {
            inventory->AddChild(new UI::LabelElement());
            inventory->AddChild(new UI::NumberElement());
            inventory->AddChild(new UI::GroupElement());
        }
        UI::GroupElement* agriculture = Named<UI::GroupElement>(root, L"agriTable");
        for (int32_t i = 0; i < AgricultureLabels; ++i)
            agriculture->AddChild(new UI::LabelElement());
        return root;
    }
}

int RunBenchmark(int, char**)
{
    printf("Town hall benchmark: %d citizens in %d professions, %d buildings, %d raw materials; %d-bit build\n",
           CitizenCount, ProfessionCount, BuildingCount, MaterialCount, static_cast<int>(sizeof(void*) * 8));
    auto town = std::make_unique<HallTown>();
    // The controller below is handed no town, so the town and its professions are published
    // through RunningGame before the window exists.
    RunningGame::SetProfessions(&town->people.professions);
    RunningGame::SetTownManager(&town->people.town);
    {
        // The window keeps the address of ui, so ui is declared first and destroyed last. The
        // inner block ends both while the town is still published and alive.
        UI::UserInterface ui;
        UI::Element* root = ReportElements();
        UI::DialogInstance window(&ui, root, nullptr, nullptr, nullptr, 0);
        // The cast holds because the type id passed in is that of TownHallUI itself.
        auto* report = static_cast<TownHallUI*>(window.AddController(TownHallUI::TypeId(), nullptr, {}, root));
        // Sorted by count, the sort with the most comparisons.
        report->sortCombo->AddItem(UI::Sprite(), System::String(L"name"), nullptr);
        // Second item, index 1, which the next call selects; a change in the order of the items
        // must change that index too.
        report->sortCombo->AddItem(UI::Sprite(), System::String(L"count"), nullptr);
        report->sortCombo->SetCurrentItem(1);
        // The reference runs nothing and returns its seconds, while the engine's lambda returns
        // nothing and is timed. A ratio of 20 means that 100 frames of the report take 1.67 s / 20
        // = 83 ms, or 0.83 ms a frame.
        Bench::Comparison("town hall report update and layout per frame (goal: ratio at least 20)",
                          Bench::Unit::MicrosecondsPer(FramesPerRound))
            .Engine([&] {
                for (int32_t frame = 0; frame < FramesPerRound; ++frame)
                {
                    report->OnUpdate(System::Time());
                    report->OnUpdateLayout();
                    // Reading a result of the update keeps the compiler from dropping the work as
                    // unused.
                    Bench::Consume(static_cast<uint64_t>(report->inventoryRows[0].count));
                }
            })
            .Reference("one 60 Hz frame", [] { return FramesPerRound * FrameSeconds; })
            .Run(Rounds);
    }
    // The pointers are cleared after the window is gone and before the town is freed, so
    // RunningGame never points at a destroyed town.
    RunningGame::SetTownManager(nullptr);
    RunningGame::SetProfessions(nullptr);
    town.reset();
    return 0;
}
