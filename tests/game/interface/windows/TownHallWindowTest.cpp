// The town hall's report over a town of the test's own, its elements built in code: the professions with their
// workers, job slots and workplace visits, the production sums over the statistics series, the inventory by kind of
// building and its sorts, the agricultural kinds, the general statistics, the graph's spans, lines and scale, and the
// stored settings.
#include "WindowPanelFixture.h"
#include "Mutations.h"

#include "citizen/ResidenceComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TradeComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ModelComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/TownHallUI.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/ComboElement.h"
#include "ui/GroupDescription.h"
#include "ui/GraphElement.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using WindowPanelFixture::IsHidden;
using WindowPanelFixture::SettingsBlock;
using WindowPanelFixture::SettingsInto;
using WindowPanelFixture::SettingsOf;

namespace
{
    // SetUp uses this path twice: FileOf turns it into the file to write, and System::Filename
    // then loads the same path as a resource, so the two uses have to agree.
    constexpr const wchar_t* TownHallNamesPath = L"TownHall\\Names.rsc";
    constexpr const wchar_t* TownHallIndexPath = L"TownHall\\Index.rsc";
    // Entries of the index table: its text is the entry's index.
    constexpr int32_t TownHallIndexEntries = TownManager::SeriesCount;

    // The sizes of the window's tables.
    struct HallShape
    {
        // The laborers take one of the four rows, since SetUp lists them first, so three
        // professions added by Listed() fit and a fourth is already past the table.
        int32_t professionRows = 4;
        int32_t productionRows = TownManager::ResourceClassCount;
        int32_t inventoryRows = 4;
        int32_t agricultureLabels = 3;
    };

    // Fixture that puts a town in memory, writes the string tables the window's texts need and
    // builds the dialog's elements by name. A test sets up the town first, opens the hall, runs
    // Frame() and then reads the elements. Opening the hall again gives a second window over the
    // same town.
    struct TownHallWindow : WindowPanelFixture::PeopleTest
    {
        void SetUp() override
        {
            PeopleTest::SetUp();
            // The laborers are the first profession added here, which makes them row 0. The tests
            // count on this when they address row 1 as the first profession they listed
            // themselves.
            laborer = UseLaborers();
            professions->professions.Add(Object::ExternalPtr<Profession>(laborer));
            Collection::Array<UI::StringTable::Entry> entries;
            for (const wchar_t* name : {L"Fruit", L"Timber", L"Boulder", L"Adze", L"Wheat", L"Apple", L"@0"})
                entries.Add({System::String(name), System::String(name)});
            // The table has to be on disk before the pointer below is made from its path. The null
            // checks at the end of SetUp stop the test there if either table did not load.
            ASSERT_TRUE(ResourceWriter::WriteStringTable(BuildBarFixture::FileOf(TownHallNamesPath), entries));
            names = Object::ExternalPtr<UI::StringTable>(System::Filename(TownHallNamesPath));
            Collection::Array<UI::StringTable::Entry> numbers;
            // Key and text are both the entry's number, so a text drawn from this table shows
            // which entry the window chose: series 8 reads "8" and the twelfth month reads "11".
            // The month test therefore needs at least twelve entries.
            for (int32_t i = 0; i < TownHallIndexEntries; ++i)
            {
                const System::String text = System::String::Format(L"%i", i);
                numbers.Add({text, text});
            }
            ASSERT_TRUE(ResourceWriter::WriteStringTable(BuildBarFixture::FileOf(TownHallIndexPath), numbers));
            index = Object::ExternalPtr<UI::StringTable>(System::Filename(TownHallIndexPath));
            ASSERT_FALSE(names.IsNull());
            ASSERT_FALSE(index.IsNull());
        }

        // Appends to the list whose order gives the rows: after the laborers in row 0, the first
        // call gets row 1, the second row 2. The tests call it before OpenHall(), because the rows
        // and their ids are tied to professions when the window opens.
        Profession* Listed()
        {
            Profession* profession = NewProfession();
            professions->professions.Add(Object::ExternalPtr<Profession>(profession));
            return profession;
        }

        // A label of the names table's entry (none: the parameter alone).
        UI::LabelElement* Label(const wchar_t* key = L"@0")
        {
            // With the default key the label's text is its parameter and nothing else, so what
            // Shown() returns is exactly the name or number the window put in, with no wording
            // around it to strip.
            UI::LabelElement* label = new UI::LabelElement();
            label->SetText(UI::String(names, System::String(key)));
            return label;
        }

        UI::SpinnerElement* Spinner()
        {
            // The order of the children matters, because a spinner's parts are found by their
            // slot: the number edit goes in first, then the two buttons.
            UI::SpinnerElement* spinner = new UI::SpinnerElement();
            spinner->AddChild(new UI::NumberEditElement());
            spinner->AddChild(new UI::ButtonElement());
            spinner->AddChild(new UI::ButtonElement());
            return spinner;
        }

        // Fills the table from a flat list in which each row's cells stand together, so cell i
        // goes to child index i. The size is set before the children, and the callers build their
        // lists as rows times columns.
        UI::TableElement* Table(UI::Element* root, const wchar_t* name, int32_t rows, int32_t columns,
                                const std::vector<UI::Element*>& cells)
        {
            UI::TableElement* table = Add<UI::TableElement>(root, name);
            table->SetSize(rows, columns);
            for (size_t i = 0; i < cells.size(); ++i)
                table->SetChild(cells[i], static_cast<int32_t>(i));
            return table;
        }

        // Every element of the report, the tables of the shape's sizes.
        TownHallUI* OpenHall(const HallShape& shape = HallShape())
        {
            // Elements are given the names by which the window looks them up, and the whole tree
            // is built before Open() hands it to the controller. A renamed or dropped element here
            // would leave the window without the part a test reads.
            UI::GroupElement* root = new UI::GroupElement();
            UI::TabElement* pages = Add<UI::TabElement>(root, L"tabs");
            const Object::ExternalPtr<UI::ElementDescription> plain(Made<UI::GroupDescription>());
            // Three tabs make 2 the highest valid index. The settings test depends on this when it
            // stores tab 9 and expects 2 back.
            for (int32_t t = 0; t < 3; ++t)
                pages->AddTab(plain, plain);
            for (const wchar_t* name : {L"numberYear", L"numberHomes", L"numberCitizens", L"numberFamily",
                                        L"numberAdults", L"numberStudents", L"numberChildren"})
                Add<UI::NumberElement>(root, name);
            // The text starts at entry 0 of the index table, and the window moves it to the
            // month's entry. The table has to be attached here, since the month is read back as
            // that entry's number.
            Add<UI::TextElement>(root, L"textMonth")->SetText(UI::String(index, 0));
            for (const wchar_t* name : {L"percentClothed", L"percentEducated"})
                Add<UI::TextElement>(root, name)->SetText(UI::String(names, System::String(L"@0")));
            for (const wchar_t* name : {L"groupHearts", L"groupStars"})
            {
                UI::RibbonElement* ribbon = Add<UI::RibbonElement>(root, name);
                // Five slots, each with a whole and a half image, so a rating has steps of a half:
                // HallRatingRow() reads 2.5 of 5 as "##+..".
                for (int32_t k = 0; k < 5; ++k)
                {
                    UI::GroupElement* slot = new UI::GroupElement();
                    Add<UI::ImageElement>(slot, L"whole");
                    Add<UI::ImageElement>(slot, L"half");
                    ribbon->AddItem(slot);
                }
            }
            Add<UI::GraphElement>(root, L"graphData");
            Add<UI::TextElement>(root, L"textXMin");
            for (const wchar_t* name :
                 {L"timeCombo", L"graphCombo", L"productionCombo", L"inventoryCombo", L"sortCombo"})
                Add<UI::ComboElement>(root, name);
            for (const wchar_t* name : {L"number0", L"number1", L"number2", L"number3", L"number4"})
                Add<UI::NumberElement>(root, name);
            for (const wchar_t* name : {L"label0", L"label1", L"label2", L"label3"})
                Add<UI::LabelElement>(root, name)->SetText(UI::String(index, 0));
            for (const wchar_t* name : {L"limitPrevUsedHeader", L"limitPrevProducedHeader"})
                Add<UI::TextElement>(root, name)->SetText(UI::String(names, System::String(L"@0")));

            std::vector<UI::Element*> cells;
            // The five cells follow the window's column order: name, worker spinner, two numbers
            // and the workplace button. CellButton is the last column, hence CellButton + 1
            // columns in the table.
            for (int32_t r = 0; r < shape.professionRows; ++r)
                cells.insert(cells.end(), {Label(), Spinner(), new UI::NumberElement(), new UI::NumberElement(),
                                           new UI::ButtonElement()});
            Table(root, L"tableProfesions", shape.professionRows, TownHallUI::CellButton + 1, cells);
            cells.clear();
            // One text and then the ProductionNumbers numbers per row. The production test reads
            // these numbers as the amount, this year's use and production, and the past years' use
            // and production, in that order.
            for (int32_t r = 0; r < shape.productionRows; ++r)
            {
                cells.push_back(new UI::TextElement());
                for (int32_t n = 0; n < TownHallUI::ProductionNumbers; ++n)
                    cells.push_back(new UI::NumberElement());
            }
            Table(root, L"limits", shape.productionRows, TownHallUI::ProductionNumbers + 1, cells);
            // This is a plain group and not a table, so a row exists by position alone: three
            // children in a row, the label, the number and a further group. Adding or dropping one
            // child would shift all rows after it.
            UI::GroupElement* inventory = Add<UI::GroupElement>(root, L"inventoryTable");
            for (int32_t r = 0; r < shape.inventoryRows; ++r)
            {
                inventory->AddChild(Label());
                inventory->AddChild(new UI::NumberElement());
                inventory->AddChild(new UI::GroupElement());
            }
            // The labels start with the text "Adze", which belongs to no agricultural kind in the
            // tests. A label that still reads "Adze" after a frame was left alone by the window,
            // and one that reads a kind's name was written by it.
            UI::GroupElement* agriculture = Add<UI::GroupElement>(root, L"agriTable");
            for (int32_t i = 0; i < shape.agricultureLabels; ++i)
                agriculture->AddChild(Label(L"Adze"));
            return Open<TownHallUI>(nullptr, root);
        }

        // One turn of the window, the update before the layout pass. The default time passes no
        // game time, so what changes between two frames comes from what the test did to the town
        // or the combos.
        static void Frame(TownHallUI* hall)
        {
            hall->OnUpdate(System::Time());
            hall->OnUpdateLayout();
        }

        // An empty text is answered before Get() is read, so the wide string is never built from
        // whatever pointer an empty String holds. The window's blank rows therefore compare equal
        // to an empty string.
        static std::wstring Shown(const UI::TextElement* text)
        {
            const System::String shown = text->GetDisplayText();
            return shown.IsEmpty() ? std::wstring() : std::wstring(shown.Get());
        }

        // A workplace of the profession with a model on the tile, registered with the town.
        ComponentEntity* PlacedWorkplace(Profession* profession, int32_t x, int32_t limit = 2)
        {
            // The profession is given twice, to the component and to the town's register. All
            // these workplaces stand in tile row 7, so x alone tells them apart, and the order of
            // the calls is the order in which the button visits them.
            ComponentEntity* place = Build(Kind(L"Workshop", {Describe("employer", WorkPlaceComponent::TypeId()),
                                                              Describe("work", WorkComponent::TypeId()), model}));
            place->GetComponent<ModelComponent>()->SetTransform(TileCentre(x, 7), 0.0f);
            place->GetComponent<WorkPlaceComponent>()->SetProfession(profession);
            place->GetComponent<WorkComponent>()->workerLimit = limit;
            town.AddWorkplace(place, profession);
            return place;
        }

        // A raw material named by the key of the names table, with its value description.
        ComponentDescription* Ware(const wchar_t* key)
        {
            // Registering the kind with the town is what brings it into the inventory: a good that
            // no building holds still gets a row, with the count 0. The key serves as its name in
            // both descriptions, and so decides its place when sorting by name.
            RawMaterialDescription* material = Made<RawMaterialDescription>();
            material->flags = RawMaterialDescription::FlagFood;
            material->stringTable = names;
            material->nameKey = System::String(key);
            ValueDescription* value = Made<ValueDescription>();
            value->stringTable = names;
            value->text = System::String(key);
            ComponentDescription* kind = Kind(L"Ware", {material, value});
            town.AddRawMaterialTemplate(kind);
            return kind;
        }

        // A building on the tile holding the goods, of the further part (none: a plain store).
        ComponentEntity* Holding(int32_t x, Description* part,
                                 std::initializer_list<std::pair<ComponentDescription*, int32_t>> goods)
        {
            // Builds and fills the store but does not register it as a store, market or home. The
            // caller does that, and that choice decides under which kind of building the goods are
            // counted.
            StorageDescription* shelves = Made<StorageDescription>();
            ComponentEntity* building = part != nullptr ? Building(L"Holding", x, 3, {shelves, part})
                                                        : Building(L"Holding", x, 3, {shelves});
            StorageComponent* storage = building->GetComponent<StorageComponent>();
            storage->Reset(0xFFFFFFFFu, 1000);
            for (const auto& [good, amount] : goods)
                storage->AddAmount(good, amount);
            return building;
        }

        // The statistics sample after the class's count, use and production are set.
        void Sample(int32_t resourceClass, int32_t count, int32_t used, int32_t produced)
        {
            // The three values replace what the entry held and do not add to it, and each call
            // takes one sample. The n-th call in a fresh town therefore fills sample n - 1 of the
            // series.
            TownManager::ResourceClassEntry& entry = town.GetClassEntry(resourceClass);
            entry.count = count;
            entry.used = used;
            entry.produced = produced;
            town.SampleStatistics();
        }

        Profession* laborer = nullptr;
        Object::ExternalPtr<UI::StringTable> names;
        Object::ExternalPtr<UI::StringTable> index;
    };

    // Draws the rating as text with one character per slot: '#' where the whole image shows, '+'
    // where only the half does, '.' where both are hidden. The whole image is asked first, so a
    // slot showing both would read as whole.
    std::string HallRatingRow(const RatingWidget& widget)
    {
        std::string row;
        for (int32_t k = 0; k < widget.GetSlotCount(); ++k)
            row += !IsHidden(widget.GetWhole(k)) ? '#' : !IsHidden(widget.GetHalf(k)) ? '+' : '.';
        return row;
    }

    // Returns a copy of the line's points, which lets a test compare them as a vector and keep
    // them after the window has redrawn the graph.
    std::vector<int32_t> HallPoints(const UI::GraphElement* graph, int32_t line)
    {
        const Collection::Array<int32_t>& points = graph->GetGraph(line).points;
        return std::vector<int32_t>(points.GetData(), points.GetData() + points.GetCount());
    }
}

TEST_F(TownHallWindow, ProfessionRowsCountWorkersAndSlotsAndMoveLaborers)
{
    // With the laborers in row 0, the smith gets row 1, the baker row 2 and the child profession
    // row 3. The last one listed is the fifth profession and falls past the table's four rows.
    Profession* smith = Listed();
    Profession* baker = Listed();
    Profession* child = Listed();
    Profession* unshown = Listed();
    professions->child = Object::ExternalPtr<Profession>(child);
    // Five professions on a table of four rows: the fifth has no row, no ids and no events.
    TownHallUI* hall = OpenHall();
    ASSERT_EQ(4, hall->professionRows.GetCount());
    EXPECT_EQ(TownHallUI::WorkerCountIds + 3, hall->professionRows[3].edit->GetElementId());
    EXPECT_EQ(TownHallUI::WorkplaceButtonIds + 1, hall->professionRows[1].button->GetElementId());
    EXPECT_FALSE(hall->professionIndices.Find(unshown).IsValid());

    // Without citizens every row is 0; the laborers' edit is fixed, the others' reach no further.
    Frame(hall);
    for (int32_t r = 0; r < 4; ++r)
    {
        EXPECT_EQ(0, hall->professionRows[r].workers);
        EXPECT_EQ(0, hall->professionRows[r].edit->GetMinValue());
        EXPECT_EQ(0, hall->professionRows[r].edit->GetMaxValue());
    }

    // Job slots: the active workplaces' limits; the button only with a workplace.
    PlacedWorkplace(smith, 5, 5);
    // The closed workplace tells the two counts apart. Its 4 slots are left out of the job slots,
    // 5 + 3 = 8, while it still counts as one of the smith's 3 workplaces.
    PlacedWorkplace(smith, 7, 4)->GetComponent<WorkPlaceComponent>()->SetActive(false);
    PlacedWorkplace(smith, 9, 3);
    for (int32_t i = 0; i < 5; ++i)
        CitizenAt(1, 1, 6.0f)->SetProfession(laborer, nullptr);
    CitizenAt(1, 2, 6.0f)->SetProfession(smith, nullptr);
    CitizenAt(1, 2, 6.0f)->SetProfession(smith, nullptr);
    // A citizen with the smith's profession who also attends a school is not a worker: three
    // citizens carry the profession and the row expects 2. In the same way the child of age 1
    // below is left out of the 5 laborers.
    CitizenComponent* student = CitizenAt(1, 3, 6.0f);
    student->SetProfession(smith, nullptr);
    student->School = Object::InternalPtr<AttendanceComponent>(Attendance(12, 3, NewProfession(), false));
    CitizenAt(1, 4, 1.0f)->SetProfession(laborer, nullptr);
    Frame(hall);
    // These references are read again after the edits below, so the later checks see what the
    // event handler wrote into the rows and not values copied here.
    const TownHallUI::ProfessionRow& laborers = hall->professionRows[0];
    const TownHallUI::ProfessionRow& smiths = hall->professionRows[1];
    EXPECT_EQ(5, laborers.workers);
    EXPECT_EQ(5, laborers.edit->GetMinValue());
    EXPECT_EQ(5, laborers.edit->GetMaxValue());
    EXPECT_EQ(2, smiths.workers);
    // The limit is the smiths at work plus the laborers who could join them, 2 + 5 = 7. It stays
    // at 7 although there are 8 job slots, because there is nobody left to fill the last one.
    EXPECT_EQ(7, smiths.edit->GetMaxValue());
    // No laborer becomes one of the children's row.
    EXPECT_EQ(0, hall->professionRows[3].edit->GetMaxValue());
    EXPECT_EQ(8, smiths.jobSlotNumber->GetIntValue());
    EXPECT_EQ(3, smiths.workplaceNumber->GetIntValue());
    EXPECT_TRUE(smiths.button->IsEnabled());
    EXPECT_FALSE(hall->professionRows[2].button->IsEnabled());

    // 2 to 5 hires three laborers, 5 to 1 demotes four.
    auto edit = [&](int32_t row, int32_t value) {
        // The event names the row by its id and carries no count, its other arguments being zero.
        // The new value therefore has to be in the edit before the event is sent.
        hall->professionRows[row].edit->SetValue(value);
        hall->OnElementEvent(nullptr, UI::ElementEvent::ValueChanged, TownHallUI::WorkerCountIds + row, 0, 0, 0,
                             nullptr);
    };
    edit(1, 5);
    // No frame runs between the event and these checks: the handler itself updates both rows. The
    // 3 smiths hired leave 5 - 3 = 2 laborers, and the 4 sent back below make 2 + 4 = 6.
    EXPECT_EQ(5, smiths.workers);
    EXPECT_EQ(2, laborers.workers);
    edit(1, 1);
    EXPECT_EQ(1, smiths.workers);
    EXPECT_EQ(6, laborers.workers);
    // The events of rows past the table and of other codes change nothing.
    hall->OnElementEvent(nullptr, UI::ElementEvent::ValueChanged, TownHallUI::WorkerCountIds + 4, 0, 0, 0, nullptr);
    hall->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, TownHallUI::WorkerCountIds + 1, 0, 0, 0, nullptr);
    EXPECT_EQ(1, smiths.workers);
    (void)baker;
}

TEST_F(TownHallWindow, WorkplaceButtonsVisitThroughOneSharedCounter)
{
    Profession* smith = Listed();
    Profession* baker = Listed();
    Listed();
    PlacedWorkplace(smith, 5);
    PlacedWorkplace(smith, 7);
    PlacedWorkplace(smith, 9);
    PlacedWorkplace(baker, 11);
    PlacedWorkplace(baker, 13);
    TownHallUI* hall = OpenHall();
    Frame(hall);
    // Presses the row's button and returns the x the camera now looks at. When nothing is visited
    // the camera stays, and the x of the press before comes back.
    auto press = [&](int32_t row) {
        hall->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, TownHallUI::WorkplaceButtonIds + row, 0, 0,
                             0, nullptr);
        return camera.GetTarget().X().AsFloat();
    };
    // The counter moves on before it is used, so the first press goes from 0 to 1 and shows the
    // second workplace, at tile 7. The next gives 2, tile 9, and then 3 is past the end and wraps
    // to 0, tile 5.
    EXPECT_FLOAT_EQ(TileCentre(7, 7).X().AsFloat(), press(1));
    EXPECT_FLOAT_EQ(TileCentre(9, 7).X().AsFloat(), press(1));
    EXPECT_FLOAT_EQ(TileCentre(5, 7).X().AsFloat(), press(1));
    EXPECT_FLOAT_EQ(TileCentre(7, 7).X().AsFloat(), press(1));
    // The counter at 1 goes on to 2, past the baker's two workplaces: back to the first.
    EXPECT_FLOAT_EQ(TileCentre(11, 7).X().AsFloat(), press(2));
    // A profession without workplaces: nothing moves.
    EXPECT_FLOAT_EQ(TileCentre(11, 7).X().AsFloat(), press(3));
    // The baker's press had wrapped the counter to 0, and the press on the row without workplaces
    // leaves it at 0 as well.
    EXPECT_EQ(0, hall->workplaceCycle);
}

TEST_F(TownHallWindow, ProductionSumsThisYearAndThePastYears)
{
    // A table of more rows than classes fills ten.
    HallShape shape;
    shape.productionRows = TownManager::ResourceClassCount + 2;
    TownHallUI* hall = OpenHall(shape);
    ASSERT_EQ(TownManager::ResourceClassCount, hall->productionRows.GetCount());
    const int32_t iron = TownManager::ClassIron;
    // Reads column n of the iron row: 0 is the amount, 1 and 2 this year's use and production, 3
    // and 4 those of the past years.
    auto shown = [&](int32_t n) { return hall->productionRows[iron].numbers[n]->GetIntValue(); };

    // Sample i uses i units and produces 2i; the period's counters hold 7 and 9.
    for (int32_t i = 0; i < 150; ++i)
        Sample(iron, 0, i, 2 * i);
    // Set without taking a sample, so these are the counters of the period still running. The
    // window adds 7 and 9 to this year's sums, but not to the sums of past years.
    TownManager::ResourceClassEntry& entry = town.GetClassEntry(iron);
    entry.count = 42;
    entry.used = 7;
    entry.produced = 9;

    // Year 1 at 10 of its 48 samples: this year sums samples 0 to 10 and the counters; the past is empty even over
    // 100 years.
    calendar.SetTimeOfYear(System::Time(3600.0f * 10.0f / 48.0f + 1.0f));
    // A year of 3600 s in 48 samples gives 75 s a sample, so the clock stands one second into the
    // eleventh period. The 150 samples already taken do not matter: the range follows the
    // calendar, 0 + 1 + ... + 10 = 55 used and twice that produced.
    hall->productionCombo->SetCurrentItem(6);
    Frame(hall);
    EXPECT_EQ(42, shown(0));
    EXPECT_EQ(55 + 7, shown(1));
    EXPECT_EQ(110 + 9, shown(2));
    EXPECT_EQ(0, shown(3));
    EXPECT_EQ(0, shown(4));
    EXPECT_EQ(std::wstring(L"100"), Shown(hall->limitPrevUsedHeader));

    // Year 3 at its start: one past year is year 2 (samples 48 to 95), two the years 1 and 2; this year is sample
    // 96 alone.
    SetTime(3600.0f);
    // SetTime(3600) stands at the start of year 2, and one more year of 3600 s leads to the start
    // of year 3. The assertion guards this, since the sample ranges below are worked out from the
    // year.
    calendar.Advance(System::Time(3600.0f));
    ASSERT_EQ(3, calendar.GetYear());
    // Pairs of combo item and expected use. Item 0 is one past year, samples 48 to 95 or (48 + 95)
    // * 48 / 2 = 3432; item 1 is two, samples 0 to 95 or 95 * 96 / 2 = 4560. Production is double
    // in each case.
    const int32_t past[][2] = {{0, (48 + 95) * 48 / 2}, {1, 95 * 96 / 2}};
    for (const auto& [item, sum] : past)
    {
        hall->productionCombo->SetCurrentItem(item);
        Frame(hall);
        EXPECT_EQ(sum, shown(3)) << item;
        EXPECT_EQ(2 * sum, shown(4)) << item;
        EXPECT_EQ(96 + 7, shown(1)) << item;
    }
    EXPECT_EQ(std::wstring(L"2"), Shown(hall->limitPrevProducedHeader));
}

TEST_F(TownHallWindow, InventoryCountsEachKindOfBuildingAndSorts)
{
    ComponentDescription* fruit = Ware(L"Fruit");
    ComponentDescription* timber = Ware(L"Timber");
    ComponentDescription* boulder = Ware(L"Boulder");
    Ware(L"Adze");
    ComponentEntity* store = Holding(2, nullptr, {{fruit, 5}, {timber, 3}});
    // Two of the five fruit are reserved, yet the inventory below still expects 5: it shows what
    // lies in the store, not what is free to take.
    store->GetComponent<StorageComponent>()->Reserve(fruit, 2);
    town.AddStorageLocation(store);
    town.AddMarketLocation(Holding(4, nullptr, {{boulder, 4}}));
    // The post registers itself.
    town.AddResidence(Holding(6, Describe("home", ResidenceComponent::TypeId()), {{fruit, 1}}));
    Holding(8, Describe("post", TradeComponent::TypeId()), {{timber, 7}});
    // Three rows for four goods: the fourth is not shown.
    HallShape shape;
    shape.inventoryRows = 3;
    TownHallUI* hall = OpenHall(shape);
    ASSERT_EQ(3, hall->inventoryCells.GetCount());
    // Runs a frame and joins the rows as "name=count " in the order shown, so one comparison
    // covers the sort, the counts and which goods were cut off.
    auto rows = [&]() {
        Frame(hall);
        std::wstring shown;
        for (int32_t r = 0; r < hall->inventoryCells.GetCount(); ++r)
            shown += Shown(hall->inventoryCells[r].label) + L"=" +
                     std::to_wstring(hall->inventoryCells[r].number->GetIntValue()) + L" ";
        return shown;
    };
    // Reserved units count; names sort, then counts (ties by name), per kind of building.
    EXPECT_EQ(std::wstring(L"Adze=0 Boulder=4 Fruit=5 "), rows());
    // The sort combo is empty until the test fills it, and the window then sorts by name, as the
    // check above shows. That first view adds the store and the market together, but not the fruit
    // in the home or the timber at the post.
    hall->sortCombo->AddItem(UI::Sprite(), System::String(L"name"), nullptr);
    hall->sortCombo->AddItem(UI::Sprite(), System::String(L"count"), nullptr);
    // Counts sort from high to low before the list is cut to three rows. That is why Timber=3, cut
    // off in the order by name, now appears and Adze=0 drops out.
    hall->sortCombo->SetCurrentItem(1);
    EXPECT_EQ(std::wstring(L"Fruit=5 Boulder=4 Timber=3 "), rows());
    hall->inventoryCombo->SetCurrentItem(TownHallUI::InventoryTrade);
    EXPECT_EQ(std::wstring(L"Timber=7 Adze=0 Boulder=0 "), rows());
    hall->inventoryCombo->SetCurrentItem(TownHallUI::InventoryHomes);
    EXPECT_EQ(std::wstring(L"Fruit=1 Adze=0 Boulder=0 "), rows());

    // More rows than goods: the rest are empty and their numbers invisible.
    shape.inventoryRows = 6;
    hall = OpenHall(shape);
    rows();
    EXPECT_EQ(TownHallUI::CountColor, hall->inventoryCells[3].number->GetColor());
    EXPECT_EQ(std::wstring(), Shown(hall->inventoryCells[4].label));
    EXPECT_EQ(TownHallUI::EmptyRowColor, hall->inventoryCells[5].number->GetColor());
}

TEST_F(TownHallWindow, AgricultureShowsTheKnownKindsAndHidesSurplusLabels)
{
    // A kind of growing thing that has a select description, from which the window takes the name
    // shown. The kind built without one below is not listed, so the count stays at 2.
    auto kind = [&](const wchar_t* key) {
        SelectDescription* select = Made<SelectDescription>();
        select->textTable = names;
        select->textKey = System::String(key);
        return Kind(L"Grown", {select});
    };
    ComponentDescription* wheat = kind(L"Wheat");
    ComponentDescription* apple = kind(L"Apple");
    Kind(L"Unselectable", {Made<RawMaterialDescription>()});
    TownHallUI* hall = OpenHall();
    ASSERT_EQ(2, hall->agricultureKinds.GetCount());
    // The test does not count on the order in which the window found the two kinds. It looks up
    // the apple's index and reaches the wheat as 1 - at.
    const int32_t at = hall->agricultureKinds[0] == apple ? 0 : 1;
    ASSERT_EQ(apple, hall->agricultureKinds[at]);
    UI::LabelElement* appleLabel = hall->agricultureLabels[at];
    Frame(hall);
    // Not known yet: what the dialog gave it; the third label has no kind.
    EXPECT_FALSE(IsHidden(appleLabel));
    EXPECT_EQ(std::wstring(L"Adze"), Shown(appleLabel));
    EXPECT_TRUE(IsHidden(hall->agricultureLabels[2]));
    town.AddKnownTemplate(apple);
    Frame(hall);
    EXPECT_EQ(std::wstring(L"Apple"), Shown(appleLabel));
    EXPECT_EQ(TownHallUI::KnownKindColor, appleLabel->GetColor());
    EXPECT_EQ(std::wstring(L"Adze"), Shown(hall->agricultureLabels[1 - at]));

    // Fewer labels than kinds: the kinds past them are left out.
    HallShape shape;
    // Two kinds for one label, and both kinds are known by the time the window opens. The loop
    // over the labels has to stop at the one that exists, whichever kind comes first.
    shape.agricultureLabels = 1;
    town.AddKnownTemplate(wheat);
    hall = OpenHall(shape);
    Frame(hall);
    EXPECT_EQ(1, hall->agricultureLabels.GetCount());
    EXPECT_FALSE(IsHidden(hall->agricultureLabels[0]));
}

TEST_F(TownHallWindow, StatisticsCountTheTownAndRateIt)
{
    TownHallUI* hall = OpenHall();
    // The month: 3599 s into the year is the twelfth, a whole year the first of the next.
    SetTime(3599.0f);
    Frame(hall);
    EXPECT_EQ(std::wstring(L"11"), Shown(hall->textMonth));
    EXPECT_EQ(1, hall->numberYear->GetIntValue());
    SetTime(3600.0f);
    Frame(hall);
    EXPECT_EQ(std::wstring(L"0"), Shown(hall->textMonth));
    EXPECT_EQ(2, hall->numberYear->GetIntValue());
    // Without citizens: zeros, no percentages, empty ratings.
    EXPECT_EQ(0, hall->numberCitizens->GetIntValue());
    // With no citizens there is nothing to divide by, so both percentages have to come out as 0
    // instead of a failed or meaningless division.
    EXPECT_EQ(std::wstring(L"0"), Shown(hall->percentClothed));
    EXPECT_EQ(std::wstring(L"0"), Shown(hall->percentEducated));
    EXPECT_EQ(".....", HallRatingRow(hall->hearts));

    // Three adults, two of them married to each other; a student and a child; two homes.
    Residence(3, 3);
    Residence(4, 3);
    CitizenComponent* wife = CitizenAt(1, 1, 6.0f, CitizenComponent::Female);
    CitizenComponent* husband = CitizenAt(1, 2, 6.0f);
    wife->SetSpouse(husband);
    husband->SetSpouse(wife);
    CitizenAt(1, 3, 6.0f);
    // Old enough to be an adult, but attending a school, so he counts as a student and not among
    // the three adults.
    CitizenComponent* student = CitizenAt(1, 4, 6.0f);
    student->School = Object::InternalPtr<AttendanceComponent>(Attendance(12, 3, NewProfession(), false));
    CitizenComponent* child = CitizenAt(1, 5, 1.0f);
    // Attendance staffs nobody; the school's worker is not one of the town's citizens here.
    ASSERT_EQ(5, town.GetCitizenCount());
    // Clothing is measured over all citizens, 2 of 5 or 40 percent. Education is measured over the
    // adults, 1 of 3, and 33.3 is cut to 33.
    wife->ClothingLevel = 1;
    child->ClothingLevel = 1;
    wife->EducationPoints = values->FullEducation;
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
    {
        // Half the greatest health over five hearts is 2.5: two whole, one half, two empty.
        // Happiness is set to 0 outright, so the empty stars do not depend on what a new citizen
        // starts with.
        town.GetCitizen(i)->Health = values->MaxHealth * 0.5f;
        town.GetCitizen(i)->Happiness = 0.0f;
    }
    Frame(hall);
    EXPECT_EQ(2, hall->numberHomes->GetIntValue());
    EXPECT_EQ(5, hall->numberCitizens->GetIntValue());
    EXPECT_EQ(3, hall->numberAdults->GetIntValue());
    EXPECT_EQ(1, hall->numberStudents->GetIntValue());
    EXPECT_EQ(1, hall->numberChildren->GetIntValue());
    EXPECT_EQ(2, hall->numberFamily->GetIntValue());
    EXPECT_EQ(std::wstring(L"40"), Shown(hall->percentClothed));
    EXPECT_EQ(std::wstring(L"33"), Shown(hall->percentEducated));
    EXPECT_EQ("##+..", HallRatingRow(hall->hearts));
    EXPECT_EQ(".....", HallRatingRow(hall->stars));
}

TEST_F(TownHallWindow, GraphPadsAndSpansItsLinesAndScalesThem)
{
    // Pairs of the largest value and the scale's top. The top is at least 5 and otherwise the
    // value rounded up to a multiple of its own power of ten: 37 goes to 40, 120 to 200 and 1001
    // to 2000, while 10 stays 10.
    const int32_t tops[][2] = {{0, 5}, {5, 5}, {9, 9}, {10, 10}, {37, 40}, {99, 100}, {120, 200}, {1001, 2000}};
    for (const auto& [largest, top] : tops)
        EXPECT_EQ(top, TownHallUI::ScaleTop(largest)) << largest;

    // Graph type 3 draws the wood's amount (series 8) alone; sample i holds i + 1.
    TownHallUI* hall = OpenHall();
    ASSERT_EQ(TownHallUI::TimeSpanCount, hall->timeCombo->GetItemCount());
    ASSERT_EQ(TownHallUI::GraphTypeCount, hall->graphCombo->GetItemCount());
    for (int32_t i = 0; i < 10; ++i)
        Sample(TownManager::ClassWood, i + 1, 0, 0);
    hall->graphCombo->SetCurrentItem(3);
    // Setting the item is followed by the event that a player's choice would send. The graph is
    // read right after it without a frame, so the handler itself has to redraw.
    hall->OnElementEvent(nullptr, UI::ElementEvent::SelectionChanged, TownHallUI::GraphComboId, 3, 0, 0, nullptr);
    const UI::GraphElement* graph = hall->graphData;
    ASSERT_EQ(1, graph->GetGraphCount());
    // One year is drawn as 49 points, 48 samples and the starting one. With ten samples taken, 39
    // zeros go in front, which keeps the newest value at the right edge.
    std::vector<int32_t> expected(39, 0);
    for (int32_t i = 1; i <= 10; ++i)
        expected.push_back(i);
    EXPECT_EQ(expected, HallPoints(graph, 0));
    EXPECT_EQ(12, graph->GetXDivisions());
    EXPECT_EQ(TownHallUI::LineColors[0], graph->GetGraph(0).color);
    EXPECT_EQ(TownHallUI::LineColors[0], hall->lineLabels[0]->GetSpriteColor());
    EXPECT_EQ(std::wstring(L"8"), Shown(hall->lineLabels[0]));
    EXPECT_FALSE(IsHidden(hall->lineLabels[0]));
    EXPECT_TRUE(IsHidden(hall->lineLabels[1]) && IsHidden(hall->lineLabels[2]) && IsHidden(hall->lineLabels[3]));
    // Largest 10: the top 10, its captions 10, 7, 5 and 2.
    EXPECT_FLOAT_EQ(10.0f, graph->GetYRange());
    // The captions are the top and its three lower quarters in whole numbers: 10, 7.5 cut to 7, 5,
    // and 2.5 cut to 2.
    const int32_t captions[] = {10, 7, 5, 2};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(captions[i], hall->axisNumbers[i]->GetIntValue()) << i;

    // A frame without a new sample keeps the graph; a new sample redraws it.
    hall->graphData->RemoveGraphs();
    hall->OnUpdate(System::Time());
    EXPECT_EQ(0, graph->GetGraphCount());
    Sample(TownManager::ClassWood, 120, 0, 0);
    hall->OnUpdate(System::Time());
    ASSERT_EQ(1, graph->GetGraphCount());
    EXPECT_EQ(120, HallPoints(graph, 0).back());
    const int32_t scaled[] = {200, 150, 100, 50};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(scaled[i], hall->axisNumbers[i]->GetIntValue()) << i;

    // Five years over 500 samples: 121 points, from sample 258 in steps of 2.
    for (int32_t i = 11; i < 500; ++i)
        Sample(TownManager::ClassWood, i + 1, 0, 0);
    hall->timeCombo->SetCurrentItem(2);
    hall->OnElementEvent(nullptr, UI::ElementEvent::SelectionChanged, TownHallUI::TimeComboId, 2, 0, 0, nullptr);
    const std::vector<int32_t> points = HallPoints(graph, 0);
    // Five years are 240 samples, taken in steps of 2 as 121 points. The line ends on sample 498,
    // a multiple of the step, and not on the newest, 499; it starts at 498 - 240 = 258. The values
    // are one higher, 259 and 499.
    ASSERT_EQ(121u, points.size());
    EXPECT_EQ(259, points.front());
    EXPECT_EQ(499, points.back());
    EXPECT_EQ(5, graph->GetXDivisions());

    // Graph type 1: health, happiness, education and clothing in the four colours.
    hall->graphCombo->SetCurrentItem(1);
    hall->OnElementEvent(nullptr, UI::ElementEvent::SelectionChanged, TownHallUI::GraphComboId, 1, 0, 0, nullptr);
    ASSERT_EQ(4, graph->GetGraphCount());
    // The series in the order the window draws them, which is not the order of their numbers: 6
    // comes before 5. Since the label's text is the series' number, a swapped line would show
    // here.
    const wchar_t* series[] = {L"4", L"6", L"5", L"7"};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(TownHallUI::LineColors[i], graph->GetGraph(i).color);
        EXPECT_EQ(std::wstring(series[i]), Shown(hall->lineLabels[i]));
        EXPECT_FALSE(IsHidden(hall->lineLabels[i]));
    }
}

TEST_F(TownHallWindow, SettingsAreStoredAndReadBackWithinTheirCombos)
{
    TownHallUI* hall = OpenHall();
    // The sort combo has to hold two items before settings are read, because the stored sort item
    // is clamped to what the combo offers and 1 would not survive in an empty one.
    hall->sortCombo->AddItem(UI::Sprite(), System::String(L"name"), nullptr);
    hall->sortCombo->AddItem(UI::Sprite(), System::String(L"count"), nullptr);
    // The order here, in set() and in a settings block of version 1 is the same: tab, production,
    // inventory, sort, time and graph.
    auto items = [&]() {
        return std::vector<int32_t>{hall->tabs->GetActiveTab(),          hall->productionCombo->GetCurrentItem(),
                                    hall->inventoryCombo->GetCurrentItem(), hall->sortCombo->GetCurrentItem(),
                                    hall->timeCombo->GetCurrentItem(),      hall->graphCombo->GetCurrentItem()};
    };
    auto set = [&](const std::vector<int32_t>& values) {
        hall->tabs->SetActiveTab(values[0]);
        hall->productionCombo->SetCurrentItem(values[1]);
        hall->inventoryCombo->SetCurrentItem(values[2]);
        hall->sortCombo->SetCurrentItem(values[3]);
        hall->timeCombo->SetCurrentItem(values[4]);
        hall->graphCombo->SetCurrentItem(values[5]);
    };
    set({2, 5, 1, 1, 6, 11});
    const Mutations::Bytes stored = SettingsOf(hall);
    set({0, 0, 0, 0, 0, 0});
    // All items were set to 0 after the settings were stored, so the values found below can only
    // have come from the block.
    SettingsInto(hall, stored);
    EXPECT_EQ((std::vector<int32_t>{2, 5, 1, 1, 6, 11}), items());
    // The graph follows the settings read: 100 years over 151 points.
    EXPECT_EQ(100, hall->graphData->GetXDivisions());

    const struct
    {
        // The expected items stand in the order of items(). In the first case the block's 3 and 4
        // go to time and graph, as version 0 has no sort field. In the last one 9 becomes tab 2,
        // 99 becomes 6, -4 becomes 0, and 7, 8 and 12 become 1, 6 and 11.
        Mutations::Bytes block;
        std::vector<int32_t> items;
    } cases[] = {
        // Version 0: five fields, the sort item kept.
        {SettingsBlock(0, {1, 2, 2, 3, 4}), {1, 2, 2, 1, 3, 4}},
        // Short: the present items kept.
        {SettingsBlock(1, {1, 2, 2}), {0, 1, 0, 1, 0, 0}},
        // A later version: its first six fields.
        {SettingsBlock(2, {2, 3, 1, 0, 5, 7, 99}), {2, 3, 1, 0, 5, 7}},
        // Out of range: clamped into each tab strip and combo.
        {SettingsBlock(1, {9, 99, -4, 7, 8, 12}), {2, 6, 0, 1, 6, 11}},
    };
    // Each case starts from the same items, with production and sort at 1. A field that is kept
    // can so be told from one that was reset to 0.
    for (const auto& c : cases)
    {
        set({0, 1, 0, 1, 0, 0});
        SettingsInto(hall, c.block);
        EXPECT_EQ(c.items, items());
    }

    Mutations::Damage damage(110);
    // What a damaged block asks for cannot be foretold, so just the ranges are checked: each
    // combo's item has to exist and the tab has to be one of the three. The window is not reset
    // between rounds, so each block meets what the one before left.
    for (int32_t round = 0; round < 200; ++round)
    {
        SettingsInto(hall, damage.Copy(stored, round));
        for (UI::ComboElement* combo :
             {hall->productionCombo, hall->inventoryCombo, hall->sortCombo, hall->timeCombo, hall->graphCombo})
            EXPECT_TRUE(combo->GetCurrentItem() >= 0 && combo->GetCurrentItem() < combo->GetItemCount()) << round;
        EXPECT_TRUE(hall->tabs->GetActiveTab() >= 0 && hall->tabs->GetActiveTab() < 3) << round;
    }
}
