/*
 * Checks how a table measures, places, draws and owns its cells, how the entries of a description
 * are spread over them, and which stored forms are refused. The fixture writes a description to a
 * file, loads it and makes a table from it; tests then fill the table by hand with NotedBox
 * elements or let the description fill it. Cells lie in slots row by row, so row r and column c of
 * a table with n columns is child r * n + c. The boxes report drawing and deletion to a shared
 * log, which is how the tests see what the table did to them.
 */
#include "engine/ui/ArrangementFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "ui/TableDescription.h"
#include "ui/TableElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using ArrangementFixture::NotedBox;
using ArrangementFixture::Rect;
using UI::TableElement;

namespace
{
    struct Tables : ArrangementFixture::Files
    {
        // A loaded description stays cached under its path, so different fields within one test
        // need different paths.
        const UI::TableDescription* WriteTable(const wchar_t* path, const ResourceWriter::TableFields& fields)
        {
            EXPECT_TRUE(ResourceWriter::WriteTableDescription(CompiledFile(path), fields));
            return Load<UI::TableDescription>(path);
        }

        // An empty table of that shape made from a description, placing itself top-left.
        std::unique_ptr<TableElement> Made(int32_t rows, int32_t columns, int32_t spacing)
        {
            // No cell entries are given, so the slots exist but start out null. The path is fixed,
            // which is why a test calls this once.
            ResourceWriter::TableFields fields;
            fields.rows = rows;
            fields.columns = columns;
            fields.spacing = spacing;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            const UI::TableDescription* description = WriteTable(L"Tables\\Empty.rsc", fields);
            EXPECT_NE(nullptr, description);
            UI::Element* made = description != nullptr ? description->CreateInstance(&dialog) : nullptr;
            // Checked with EXPECT because ASSERT cannot be used in a function that returns a
            // value. The type is tested before the cast below.
            EXPECT_TRUE(made == nullptr || made->Type() == TableElement::TypeId());
            return std::unique_ptr<TableElement>(static_cast<TableElement*>(made));
        }

        // Returns an unowned element: a SetChild that accepts it passes it to the table, otherwise
        // the caller has to delete it.
        NotedBox* Box(const char* name, int32_t width, int32_t height)
        {
            return new NotedBox(log, name, width, height);
        }

        // Takes the column first, while SetChild takes the row first. A -1 stands for the whole
        // range: Cell(-1, 1, A) fills row 1, Cell(2, -1, B) fills column 2.
        static ResourceWriter::TableCellFields Cell(int32_t column, int32_t row, const wchar_t* description)
        {
            ResourceWriter::TableCellFields cell;
            cell.column = column;
            cell.row = row;
            cell.description = System::Filename(description);
            return cell;
        }
    };
}

// Every column as wide as its widest counted cell, every row as high as its highest; the spacing only between
// non-empty columns and rows; hidden and empty cells neither measured, placed nor drawn.
TEST_F(Tables, ColumnsAndRowsTakeTheirLargestCellWithSpacingBetweenNonEmptyOnes)
{
    std::unique_ptr<TableElement> table = Made(3, 3, 4);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(3, table->GetRowCount());
    EXPECT_EQ(3, table->GetColumnCount());
    EXPECT_EQ(9, table->ChildCount());
    // The largest box of all: if hidden cells were counted, column 1 and row 0 would both grow to
    // 50.
    NotedBox* hidden = Box("hidden", 50, 50);
    hidden->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    table->SetChild(Box("0,0", 10, 5), 0, 0);
    table->SetChild(hidden, 0, 1);
    table->SetChild(Box("0,2", 20, 3), 0, 2);
    table->SetChild(Box("2,0", 6, 7), 2, 0);

    // Columns 10, 0, 20 and rows 5, 0, 7.
    table->ComputeSize();
    // 10 + 4 + 20 = 34 and 5 + 4 + 7 = 16. The spacing comes in once each way, as the empty column
    // 1 and row 1 bring none of their own.
    EXPECT_EQ(34, table->GetLayoutWidth());
    EXPECT_EQ(16, table->GetLayoutHeight());
    EXPECT_EQ(0, table->GetColumnWidth(1));
    EXPECT_EQ(7, table->GetRowHeight(2));
    EXPECT_EQ(0, table->GetRowHeight(3)) << "outside the table";

    // The space offered is larger than the table; aligned top-left, it keeps its 34 x 16 at (100,
    // 50). Cells likewise keep their own size: the box in slot 2 stays 3 high in a row of 5. Slot
    // 6 starts at 50 + 5 + 4 = 59.
    table->ComputeLayout(100, 50, 400, 300);
    EXPECT_EQ((std::vector<int32_t>{100, 50, 134, 66}), Rect(table.get()));
    EXPECT_EQ((std::vector<int32_t>{100, 50, 110, 55}), Rect(table->Child(0)));
    EXPECT_EQ((std::vector<int32_t>{114, 50, 134, 53}), Rect(table->Child(2))) << "14 right of the first column";
    EXPECT_EQ((std::vector<int32_t>{100, 59, 106, 66}), Rect(table->Child(6))) << "no spacing after the empty row";
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), Rect(hidden)) << "a hidden cell is not laid out";

    EXPECT_EQ((std::vector<std::string>{"0,0 200", "0,2 200", "2,0 200"}), DrawnBy(*table, 200));
    // Dimming the table halves the alpha its cells are drawn with, from 200 to 100.
    table->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ((std::vector<std::string>{"0,0 100", "0,2 100", "2,0 100"}), DrawnBy(*table, 200));
}

TEST_F(Tables, SetSizeAndSetChildOwnTheCells)
{
    std::unique_ptr<TableElement> table = Made(2, 2, 0);
    ASSERT_NE(nullptr, table);
    NotedBox* kept = Box("kept", 5, 5);
    // The form with a single index takes the slot: 1 is row 0, column 1 here. The next call, by
    // row and column, fills slot 3.
    table->SetChild(kept, 1);
    table->SetChild(Box("other", 5, 5), 1, 1);
    EXPECT_EQ(table.get(), kept->GetParent());
    // The calls above marked the table for measuring. The mark has to be gone before the check
    // below that setting the same element again leaves it unmarked.
    table->ComputeSize();
    EXPECT_EQ(5, table->GetLayoutWidth());

    // The element already in the slot: nothing deleted, nothing marked.
    table->SetChild(kept, 0, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(table->NeedsSizeCalc());

    // Another element replaces and deletes the one held, and marks the table.
    table->SetChild(Box("new", 8, 5), 0, 1);
    // From here on kept points to a deleted element and must not be used.
    EXPECT_EQ((std::vector<std::string>{"kept deleted"}), log);
    EXPECT_TRUE(table->NeedsSizeCalc());

    // A null element and cells outside the table do nothing; the caller keeps the element.
    std::unique_ptr<NotedBox> stray(Box("stray", 5, 5));
    const struct
    {
        int32_t row, column;
    } outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}};
    for (const auto& cell : outside)
        table->SetChild(stray.get(), cell.row, cell.column);
    // Slots run from 0 to 3, so 4 is the first one past the end.
    table->SetChild(stray.get(), 4);
    table->SetChild(stray.get(), -1);
    table->SetChild(nullptr, 0);
    EXPECT_EQ(nullptr, stray->GetParent());
    EXPECT_EQ(nullptr, table->Child(0));

    // Sizes below one row or column, or of too many cells, change nothing.
    const struct
    {
        // 257 x 256 is 65792 cells, just over the 65536 that the stored form accepts below.
        // 0x10000 x 0x10000 is 2^32, which becomes 0 in 32 bits, so a limit tested on a 32-bit
        // product would let it through.
        int32_t rows, columns;
    } refused[] = {{0, 3}, {3, 0}, {-1, 2}, {257, 256}, {0x10000, 0x10000}};
    for (const auto& size : refused)
        table->SetSize(size.rows, size.columns);
    EXPECT_EQ(2, table->GetRowCount());
    EXPECT_EQ(2, table->GetColumnCount());
    EXPECT_EQ(4, table->ChildCount());

    // SetSize deletes every cell, those placed by SetChild too.
    log.clear();
    table->SetSize(1, 3);
    // Sorted because the order in which cells are deleted is not part of the check.
    std::sort(log.begin(), log.end());
    EXPECT_EQ((std::vector<std::string>{"new deleted", "other deleted"}), log);
    // ChildCount counts slots, including the empty ones.
    EXPECT_EQ(3, table->ChildCount());
    EXPECT_EQ(nullptr, table->Child(1));

    // Emptied behind the table's back, it measures and places nothing.
    table->SetChild(Box("last", 5, 5), 0, 2);
    // Leaves the table with its 1 x 3 shape but no slots behind it. The mark is set by hand so
    // that the layout measures in this state whatever RemoveChildren itself does.
    table->RemoveChildren();
    table->SetNeedsSizeCalc();
    table->ComputeLayout(0, 0, 100, 100);
    EXPECT_EQ(0, table->GetLayoutWidth());
    EXPECT_TRUE(DrawnBy(*table, 255).empty());
}

// Each cell takes one entry: exact, else the first whole-row one, else the first whole-column one, else the last
// for every cell. Boxes A to E have the widths 1 to 5.
TEST_F(Tables, EachCellTakesOneEntryByPrecedence)
{
    const wchar_t* const boxes[] = {L"Cells\\A.rsc", L"Cells\\B.rsc", L"Cells\\C.rsc", L"Cells\\D.rsc",
                                    L"Cells\\E.rsc"};
    // The width k + 1 tells which box landed in a cell, and leaves 0 free to mean an empty one.
    for (int32_t k = 0; k < 5; ++k)
        ASSERT_NE(nullptr, WriteBox(boxes[k], k + 1, 1));
    const wchar_t* const A = boxes[0];
    const wchar_t* const B = boxes[1];
    const wchar_t* const C = boxes[2];
    const wchar_t* const D = boxes[3];
    const wchar_t* const E = boxes[4];
    // Second case, traced: in row 0 the exact entry B takes column 1 and the row entry C the other
    // two, giving 3, 2, 3. In row 1 the column entry D takes column 1 and A, meant for every cell,
    // the rest, giving 1, 4, 1.
    const struct
    {
        const char* what;
        std::vector<ResourceWriter::TableCellFields> cells;
        std::vector<int32_t> widths;  // rows 0 and 1, columns 0 to 2; 0 for an empty cell
    } cases[] = {
        {"a whole row beats a whole column", {Cell(-1, 1, A), Cell(2, -1, B)}, {0, 0, 2, 1, 1, 1}},
        {"exact, row, column, every cell",
         {Cell(-1, -1, A), Cell(1, 0, B), Cell(-1, 0, C), Cell(1, -1, D)},
         {3, 2, 3, 1, 4, 1}},
        {"first exact, first whole row, last every cell",
         {Cell(0, 0, A), Cell(0, 0, B), Cell(-1, -1, C), Cell(-1, -1, D), Cell(-1, 1, E), Cell(-1, 1, A)},
         {1, 4, 4, 5, 5, 5}},
        {"entries outside the table are ignored",
         {Cell(5, 0, A), Cell(0, 7, B), Cell(-1, 9, C), Cell(9, -1, D), Cell(1, 1, E)},
         {0, 0, 0, 0, 5, 0}},
        {"an entry without a description leaves its cells empty", {Cell(-1, -1, L""), Cell(0, -1, B)},
         {2, 0, 0, 2, 0, 0}},
    };
    // Numbers the files, so that each case loads its own description and not the cached one of the
    // case before.
    int32_t written = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::TableFields fields;
        fields.rows = 2;
        fields.columns = 3;
        for (const ResourceWriter::TableCellFields& cell : c.cells)
            fields.cells.Add(cell);
        const std::wstring path = L"Tables\\Cells" + std::to_wstring(written++) + L".rsc";
        const UI::TableDescription* description = WriteTable(path.c_str(), fields);
        ASSERT_NE(nullptr, description);
        std::unique_ptr<UI::Element> table(description->CreateInstance(&dialog));
        ASSERT_EQ(6, table->ChildCount());
        std::vector<int32_t> widths;
        for (int32_t slot = 0; slot < 6; ++slot)
        {
            const UI::Element* cell = table->Child(slot);
            widths.push_back(cell != nullptr ? cell->GetMinWidth() : 0);
            if (cell != nullptr)
            {
                EXPECT_EQ(table.get(), cell->GetParent());
            }
        }
        EXPECT_EQ(c.widths, widths);
    }
}

// The stored form; sizes and blocks the table cannot take are refused, damaged files never crash.
TEST_F(Tables, StoredFormAndDamagedFiles)
{
    // Written before the table, whose first entry must refer to a description that can be loaded.
    ASSERT_NE(nullptr, WriteBox(L"Cells\\A.rsc", 4, 4));
    ResourceWriter::TableFields fields;
    fields.columns = 3;
    fields.rows = 2;
    fields.spacing = 7;
    fields.element.minWidth = 9;
    fields.cells.Add(Cell(-1, 1, L"Cells\\A.rsc:resource"));
    fields.cells.Add(Cell(2, -1, L""));
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteTableDescriptionData(stream, fields); });
    const UI::TableDescription* description = WriteTable(L"Tables\\Stored.rsc", fields);
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    // Saving the loaded description must give back the writer's bytes, which shows that no field
    // was lost or changed on the way in.
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::TableDescription*>(description)));
    EXPECT_EQ(3, description->GetColumns());
    EXPECT_EQ(2, description->GetRows());
    EXPECT_EQ(7, description->GetSpacing());
    ASSERT_EQ(2, description->GetCellCount());
    EXPECT_EQ(-1, description->GetCell(0).column);
    EXPECT_TRUE(description->GetCell(0).description.IsValid());
    EXPECT_TRUE(description->GetCell(1).description.IsNull());

    // The limit is on the product of the two: 256 x 256 = 65536 is read, 256 x 257 = 65792 is not.
    // Each side must be at least 1.
    const struct
    {
        int32_t rows, columns;
        bool read;
    } sizes[] = {{0, 1, false}, {1, 0, false}, {-3, 2, false}, {256, 257, false}, {256, 256, true}, {1, 1, true}};
    for (const auto& size : sizes)
    {
        ResourceWriter::TableFields sized;
        sized.rows = size.rows;
        sized.columns = size.columns;
        UI::TableDescription read;
        EXPECT_EQ(size.read, InterfaceFixture::Read(read, InterfaceFixture::Data([&](IO::Stream& stream) {
                                                        ResourceWriter::WriteTableDescriptionData(stream, sized);
                                                    })))
            << size.rows << " x " << size.columns;
    }

    // Tries every proper prefix, from no bytes at all to one byte short; the full length is left
    // out because it must succeed.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::TableDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    // Damage that still loads has to give a description fit for use, so the callback makes a table
    // from it, lays it out and draws it.
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::TableDescription>(
        CompiledFile(L"Tables\\Stored.rsc"), stored.size(), 120, [&](UI::TableDescription& read) {
            std::unique_ptr<UI::Element> table(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, table);
            table->ComputeLayout(0, 0, 200, 200);
            DrawnBy(*table, 255);
        });
    EXPECT_LT(loaded, 120);
}
