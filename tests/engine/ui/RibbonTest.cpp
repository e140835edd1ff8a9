/*
 * Checks how a ribbon measures, places and draws its children, and how its description is stored
 * and read. The fixture writes a description to a resource file, loads it, lets it create the
 * ribbon and adds boxes of known sizes, so the tests take the same path as stored ribbons. Sizes
 * are read after ComputeSize, rectangles after ComputeLayout, and drawing through the names and
 * alphas the boxes note. The last test builds its children from item files instead and then feeds
 * the reader shortened and altered data.
 */
#include "engine/ui/ArrangementFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "ui/RibbonDescription.h"
#include "ui/RibbonElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ArrangementFixture::NotedBox;
using ArrangementFixture::Rect;
using UI::RibbonElement;

namespace
{
    // A child of a ribbon: a noted box of the padded size, hidden when asked; a width of -1 is an empty slot.
    struct RibbonSlot
    {
        // Negative means no box is made at all; zero still makes one, which is a different case
        // for the ribbon.
        int32_t width;
        int32_t height;
        bool hidden = false;
    };

    // Turns a list of slots into a ribbon, with slot i always ending up as child i.
    struct Ribbons : ArrangementFixture::Files
    {
        // A failed write is recorded but does not stop the test, so callers check the returned
        // pointer themselves.
        const UI::RibbonDescription* WriteRibbon(const wchar_t* path, const ResourceWriter::RibbonFields& fields)
        {
            EXPECT_TRUE(ResourceWriter::WriteRibbonDescription(CompiledFile(path), fields));
            return Load<UI::RibbonDescription>(path);
        }

        // A ribbon without items made from a description, placing itself top-left, with the slots added; the
        // boxes are named "0", "1", ...
        std::unique_ptr<RibbonElement> Made(bool vertical, bool uniform, int32_t spacing,
                                            const std::vector<RibbonSlot>& slots, uint32_t flags = 0)
        {
            ResourceWriter::RibbonFields fields;
            fields.vertical = vertical;
            fields.uniform = uniform;
            fields.spacing = spacing;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.element.flags = flags;
            // The counter gives each call its own path, so two ribbons made in one test come from
            // separate files.
            const std::wstring path = L"Ribbons\\Made" + std::to_wstring(made++) + L".rsc";
            const UI::RibbonDescription* description = WriteRibbon(path.c_str(), fields);
            EXPECT_NE(nullptr, description);
            // EXPECT_NE lets the function run on, so this return is what keeps a null description
            // from being used below.
            if (description == nullptr)
                return nullptr;
            std::unique_ptr<RibbonElement> ribbon(static_cast<RibbonElement*>(description->CreateInstance(&dialog)));
            for (size_t i = 0; i < slots.size(); ++i)
            {
                // Stays null for an empty slot and is still passed to AddItem, which keeps child
                // indexes equal to slot indexes and box names.
                NotedBox* box = nullptr;
                if (slots[i].width >= 0)
                {
                    box = new NotedBox(log, std::to_string(i).c_str(), slots[i].width, slots[i].height);
                    if (slots[i].hidden)
                        box->SetFlagsOnOff(UI::Element::FlagHidden, 0);
                }
                ribbon->AddItem(box);
            }
            return ribbon;
        }

        int32_t made = 0;
    };
}

// Lengths add up along the ribbon's direction and the largest extent across it counts. A cell can
// take up length without bringing a gap, as hidden slots do in a uniform ribbon.
TEST_F(Ribbons, MeasuringAddsTheCellsAndTheGapsBetweenNonEmptyChildren)
{
    // Expected width and height are the ribbon's, cells the lengths along its direction. First
    // row: 30 + 5 + 0 + 40 = 75. Uniform row: three cells of 40 and a single gap make 125, and the
    // hidden box's height of 12 is left out. Third row: 20 + 3 + 6 = 29, while the flat child
    // still sets the width of 15.
    const struct
    {
        const char* what;
        bool vertical, uniform;
        int32_t spacing;
        std::vector<RibbonSlot> slots;
        int32_t width, height;
        std::vector<int32_t> cells;
    } cases[] = {
        {"an empty child adds no gap", false, false, 5, {{30, 10}, {0, 10}, {40, 10}}, 75, 10, {30, 0, 40}},
        {"uniform: every slot the largest, the hidden one too", false, true, 5, {{40, 10}, {25, 12, true}, {30, 8}},
         125, 10, {40, 40, 40}},
        {"vertical, with an empty slot and a flat child", true, false, 3, {{10, 20}, {-1, 0}, {15, 0}, {5, 6}}, 15, 29,
         {20, 0, 0, 6}},
        {"vertical uniform", true, true, 2, {{10, 20}, {12, 5}}, 12, 42, {20, 20}},
        {"nothing counts", false, false, 5, {{-1, 0}, {8, 8, true}}, 0, 0, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RibbonElement> ribbon = Made(c.vertical, c.uniform, c.spacing, c.slots);
        ASSERT_NE(nullptr, ribbon);
        ribbon->ComputeSize();
        EXPECT_EQ(c.width, ribbon->GetLayoutWidth());
        EXPECT_EQ(c.height, ribbon->GetLayoutHeight());
        std::vector<int32_t> cells;
        for (int32_t i = 0; i < ribbon->GetCellCount(); ++i)
            cells.push_back(ribbon->GetCellSize(i));
        EXPECT_EQ(c.cells, cells);
    }
}

// Placing counts the spacing after non-empty children only; GetCellLayout after every earlier cell.
TEST_F(Ribbons, PlacingAndCellLayouts)
{
    // The right edge is 10 + 75 = 85, the measured width with its one gap.
    std::unique_ptr<RibbonElement> ribbon = Made(false, false, 5, {{30, 10}, {0, 10}, {40, 10}});
    ribbon->ComputeLayout(10, 20, 300, 100);
    EXPECT_EQ((std::vector<int32_t>{10, 20, 85, 30}), Rect(ribbon.get()));
    EXPECT_EQ((std::vector<int32_t>{10, 20, 40, 30}), Rect(ribbon->Child(0)));
    // The empty child sits at 10 + 30 + 5 = 45 and adds no spacing after itself, so the next child
    // starts at 45 too.
    EXPECT_EQ((std::vector<int32_t>{45, 20, 45, 30}), Rect(ribbon->Child(1)));
    EXPECT_EQ((std::vector<int32_t>{45, 20, 85, 30}), Rect(ribbon->Child(2)));

    // Cell 2 starts at 10 + 30 + 5 + 0 + 5 = 50, five further than child 2 was placed. An index
    // outside the cells, 3 or -1, gives an empty rectangle at the ribbon's top left corner.
    const struct
    {
        int32_t index;
        std::vector<int32_t> cell;
    } cells[] = {{0, {10, 20, 40, 30}}, {1, {45, 20, 45, 30}}, {2, {50, 20, 90, 30}}, {3, {10, 20, 10, 20}},
                 {-1, {10, 20, 10, 20}}};
    for (const auto& c : cells)
    {
        std::vector<int32_t> cell(4);
        ribbon->GetCellLayout(c.index, cell[0], cell[1], cell[2], cell[3]);
        EXPECT_EQ(c.cell, cell) << c.index;
    }

    // Vertical: the cells go down and take the ribbon's width.
    std::unique_ptr<RibbonElement> column = Made(true, false, 2, {{30, 10}, {20, 6}});
    // The second cell starts at 10 + 2 = 12 and is 30 wide, but the box in it keeps its own width
    // of 20.
    column->ComputeLayout(0, 0, 100, 100);
    std::vector<int32_t> second(4);
    column->GetCellLayout(1, second[0], second[1], second[2], second[3]);
    EXPECT_EQ((std::vector<int32_t>{0, 12, 30, 18}), second);
    EXPECT_EQ((std::vector<int32_t>{0, 12, 20, 18}), Rect(column->Child(1)));
}

// The fill flag of the ribbon's direction stretches the last slot's cell, unless that slot is hidden; a hidden
// slot's cell is not laid out; drawing leaves out what does not count and halves the alpha when dimmed.
TEST_F(Ribbons, FillStretchesTheLastSlotOnlyAndHiddenSlotsAreLeftOut)
{
    std::unique_ptr<RibbonElement> ribbon =
        Made(false, true, 5, {{40, 10}, {25, 10, true}, {30, 10}}, UI::Element::FlagFillWidth);
    // With the fill flag each box takes the width of its cell, so the rectangles below show the
    // cells; box 2 would otherwise be only 30 wide.
    for (int32_t i = 0; i < 3; ++i)
        ribbon->Child(i)->SetFlagsOnOff(UI::Element::FlagFillWidth, 0);
    ribbon->ComputeLayout(0, 0, 300, 50);
    EXPECT_EQ(300, ribbon->GetLayoutRight());
    EXPECT_EQ((std::vector<int32_t>{0, 0, 40, 10}), Rect(ribbon->Child(0)));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), Rect(ribbon->Child(1))) << "the hidden slot is not laid out";
    // The start is 40 + 5 = 45: the hidden slot between takes no room when placing, although
    // measuring a uniform ribbon counts its cell.
    EXPECT_EQ((std::vector<int32_t>{45, 0, 300, 10}), Rect(ribbon->Child(2))) << "the last cell reaches the edge";
    EXPECT_EQ((std::vector<std::string>{"0 255", "2 255"}), DrawnBy(*ribbon, 255));
    ribbon->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    // 255 halved and rounded down is 127.
    EXPECT_EQ((std::vector<std::string>{"0 127", "2 127"}), DrawnBy(*ribbon, 255));

    // The last slot hidden: no cell stretches.
    ribbon->Child(2)->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    // Slot 1 is now the last visible one but not the last slot, so it keeps the uniform 40, from
    // 45 to 85.
    ribbon->Child(1)->SetFlagsOnOff(0, UI::Element::FlagHidden);
    ribbon->ComputeLayout(0, 0, 300, 50);
    EXPECT_EQ((std::vector<int32_t>{45, 0, 85, 10}), Rect(ribbon->Child(1)));

    // AddItem keeps a null slot with a cell of its own and marks the ribbon.
    ribbon->ComputeSize();
    // Added right after measuring, so NeedsSizeCalc is asked of a ribbon whose size had just been
    // computed.
    ribbon->AddItem(nullptr);
    EXPECT_TRUE(ribbon->NeedsSizeCalc());
    EXPECT_EQ(4, ribbon->ChildCount());
    EXPECT_EQ(4, ribbon->GetCellCount());
    // No result is compared; the layout just has to get through a null last slot while the
    // ribbon's fill flag is set.
    ribbon->ComputeLayout(0, 0, 300, 50);
}

// Follows one description from its written bytes to the ribbon it creates, then checks that
// incomplete data is rejected and that altered files which still load give a usable element.
TEST_F(Ribbons, TheDescriptionMakesOneSlotPerItemAndDamagedFilesAreRefused)
{
    ASSERT_NE(nullptr, WriteBox(L"Items\\A.rsc", 10, 4));
    ASSERT_NE(nullptr, WriteBox(L"Items\\B.rsc", 6, 9));
    ResourceWriter::RibbonFields fields;
    fields.vertical = true;
    fields.uniform = true;
    fields.spacing = 3;
    fields.element.paddingTop = 2;
    fields.items.Add(System::Filename(L"Items\\A.rsc:resource"));
    // An empty filename still takes a slot: it becomes the null child at index 1, and the item
    // after it stays at index 2.
    fields.items.Add(System::Filename());
    fields.items.Add(System::Filename(L"Items\\B.rsc:resource"));
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteRibbonDescriptionData(stream, fields); });
    const UI::RibbonDescription* description = WriteRibbon(L"Ribbons\\Stored.rsc", fields);
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::RibbonDescription*>(description)));
    EXPECT_EQ(3, description->GetItemCount());

    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    // Must hold before the static_cast below, which does not check the type itself.
    ASSERT_EQ(RibbonElement::TypeId(), made->Type());
    auto* ribbon = static_cast<RibbonElement*>(made.get());
    EXPECT_TRUE(ribbon->IsVertical());
    EXPECT_TRUE(ribbon->IsUniform());
    EXPECT_EQ(3, ribbon->GetSpacing());
    ASSERT_EQ(3, ribbon->ChildCount());
    EXPECT_EQ(3, ribbon->GetCellCount());
    EXPECT_EQ(nullptr, ribbon->Child(1));
    EXPECT_EQ(ribbon, ribbon->Child(2)->GetParent());
    ribbon->ComputeSize();
    EXPECT_EQ(10, ribbon->GetLayoutWidth());
    // Three uniform cells of 9, the taller item's height, and one gap of 3, since the empty slot
    // adds none: 30. The top padding of 2 is not part of it.
    EXPECT_EQ(9 * 3 + 3, ribbon->GetLayoutHeight());

    // Runs from no bytes at all to one byte short of the full data, with a new description each
    // time so that nothing carries over from an earlier read.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::RibbonDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::RibbonDescription>(
        CompiledFile(L"Ribbons\\Stored.rsc"), stored.size(), 120, [&](UI::RibbonDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            // Inside the lambda a failed ASSERT leaves only the lambda, which is enough to skip
            // the calls on a null element.
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 200, 200);
            DrawnBy(*element, 255);
        });
    // At least one altered file has to be refused; the exact number is left open.
    EXPECT_LT(loaded, 120);
}
