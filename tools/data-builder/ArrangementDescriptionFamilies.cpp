// The families of the arranging element descriptions: tables, ribbons and relative layouts. Each takes the base
// fields of every description (DescriptionFamilies.h) and its own:
//
//   <TableDescription columns="..." rows="..." spacing="...">   1 column, 1 row, spacing 0; at most
//                                                                UI::TableElement::MaxCells cells
//     <Cell column="..." row="..." description="..."/>          the cells that description makes: an absent or
//                                                                negative column (row) stands for every column (row)
//   <RibbonDescription vertical="..." uniform="..." spacing="...">   false, false, 0
//     <Item description="..."/>                                  the items in order; an item without a description
//                                                                is an empty slot
//   <LayoutDescription>
//     <Item name="..." horizontalAnchor="..." verticalAnchor="..." horizontal="..." vertical="..." x="..." y="..."
//           keepSpace="..." description="..."/>
//          horizontal  offset, left, rightOf, leftOf, right, center or 0 to 5, rightOf
//          vertical    offset, top, below, above, bottom, center or 0 to 5, top
//          x, y        whole numbers, 0; keepSpace false; empty anchors: the layout itself
//
// A <Cell> or <Item> may hold its description inline instead: a resource of its own under its "id" or the
// enclosing description's identifier followed by "_", the child's name and its position among its kind
// ("resource_Item0").

#include "data-builder/DescriptionFamilies.h"
#include "data-builder/Families.h"
#include "data-builder/SourcePaths.h"
#include "resource-writer/ArrangementDescriptionWriter.h"
#include "ui/ElementDescription.h"
#include "ui/LayoutDescription.h"
#include "ui/RibbonDescription.h"
#include "ui/TableDescription.h"
#include "ui/TableElement.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The description of a <Cell> or <Item>: its "description" attribute or the one description it holds. The
        // child's own attributes are read before; the child is finished here.
        int32_t ArrangementChildDescription(SourceElement& outer, SourceElement& child, int32_t index, Recipe& recipe)
        {
            // Decides between the two ways to give a description: with no child element the
            // attribute is used, otherwise the inline element.
            const std::vector<SourceElement> inner = child.Children();
            if (inner.empty())
            {
                // The pointer may lead to any class derived from ElementDescription, so a table
                // can hold a ribbon, for example. The result is an index into the recipe's
                // pointers.
                const int32_t pointer = child.Pointer(L"description", UI::ElementDescription::TypeId(), recipe);
                child.Finish();
                return pointer;
            }
            // Giving both is a fault, since the two could disagree. Reading goes on with the
            // inline description so that its own faults are reported in the same run.
            if (child.Has(L"description"))
                child.FailAttribute(L"description", L"the description is also written inline");
            if (inner.size() != 1)
            {
                child.Fail(child.GetLine(), L"<" + std::wstring(child.GetName()) + L"> holds one description");
                child.Finish();
                // The callers store this -1 like any other index, which keeps their index list as
                // long as their list of entries.
                return -1;
            }
            // Builds the name part of the inline resource's identifier from the child's name and
            // its index. The third <Item> gives "Item2", which after the enclosing identifier
            // "menu" makes "menu_Item2". Moving an item that has no id of its own therefore also
            // changes the path of its resource.
            const std::wstring field = std::wstring(child.GetName()) + std::to_wstring(index);
            return DescriptionFamily::DescriptionField(outer, L"", &child, field.c_str(), recipe);
        }

        // ------------------------------------------------------------------------------------------------------------
        // Tables.

        class TableDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Collected while the source is read, except for the base fields and the cells' paths,
            // which WriteData fills in.
            ResourceWriter::TableFields fields;
            // Entry i belongs to fields.cells[i], so the two lists must grow together. WriteData
            // relies on it when it indexes this one by the other's count.
            std::vector<int32_t> cellDescriptions;  // pointers, one per cell entry

        protected:
            // Joins the two halves of the data: the layout read from the source and the paths of
            // the linked targets. The base fields are copied from the recipe only now, when the
            // whole element has been read. The values are assigned and not appended, so a repeated
            // call writes the same data.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                for (int32_t i = 0; i < fields.cells.GetCount(); ++i)
                    fields.cells[i].description = GetTargetPath(cellDescriptions[static_cast<size_t>(i)]);
                ResourceWriter::WriteTableDescriptionData(stream, fields);
            }
        };

        class TableDescriptionFamily : public DescriptionFamily
        {
        public:
            TableDescriptionFamily() : DescriptionFamily(L"TableDescription", UI::TableDescription::FileVersion, 1) {}

        protected:
            // DescribeOwn and DescribeChild cast the recipe they are given to this class without a
            // check, so the class made here and the one in the casts must be changed together.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<TableDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& table = static_cast<TableDescriptionRecipe&>(recipe);
                // Either count alone may go up to the cell limit, because a table of a single row
                // or column may use all of it. The product is tested next.
                table.fields.columns = element.Int(L"columns", 1, 1, UI::TableElement::MaxCells);
                table.fields.rows = element.Int(L"rows", 1, 1, UI::TableElement::MaxCells);
                // The product is formed in 64 bits, because two large factors can overflow an int:
                // 65536 times 65536 is 0 in 32 bits and would pass. A table with MaxCells columns
                // and 2 rows passes both ranges above and is refused here.
                if (static_cast<int64_t>(table.fields.columns) * table.fields.rows > UI::TableElement::MaxCells)
                    element.FailAttribute(L"rows", L"the table has more than " +
                                                       std::to_wstring(UI::TableElement::MaxCells) + L" cells");
                // The full int range is allowed, so a negative spacing is accepted as well.
                table.fields.spacing = element.Int(L"spacing", 0, INT_MIN, INT_MAX);
            }

            // Takes one child of the table. Returning false tells the caller that the child is not
            // a <Cell> and has not been touched. For a <Cell> the child's own attributes are read
            // first, since ArrangementChildDescription finishes it.
            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (std::wstring(child.GetName()) != L"Cell")
                    return false;
                auto& table = static_cast<TableDescriptionRecipe&>(recipe);
                ResourceWriter::TableCellFields cell;
                // The fallback -1 is one of the negative values that stand for every column. A
                // cell with row="0" and no column thus keeps column -1 and describes the whole
                // first row.
                cell.column = child.Int(L"column", -1, INT_MIN, INT_MAX);
                cell.row = child.Int(L"row", -1, INT_MIN, INT_MAX);
                // The entry goes in without its description, which has no path until the pointers
                // are linked.
                table.fields.cells.Add(cell);
                // Taken before the push, so the first cell has index 0. Cells that use the
                // attribute count too: an inline description in the second cell is named with
                // "Cell1" even if the first cell has none inline.
                const int32_t index = static_cast<int32_t>(table.cellDescriptions.size());
                table.cellDescriptions.push_back(ArrangementChildDescription(element, child, index, recipe));
                return true;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Ribbons.

        class RibbonDescriptionRecipe : public DescriptionRecipe
        {
        public:
            ResourceWriter::RibbonFields fields;
            // The whole record of the items until writing, since a ribbon's item has no fields
            // besides its description. The order is the order in the ribbon.
            std::vector<int32_t> itemDescriptions;  // pointers, one per item

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                // The paths are appended below, so the list is emptied first. Otherwise a second
                // call would write every item twice.
                fields.items.SetCount(0);
                for (int32_t pointer : itemDescriptions)
                    fields.items.Add(GetTargetPath(pointer));
                ResourceWriter::WriteRibbonDescriptionData(stream, fields);
            }
        };

        class RibbonDescriptionFamily : public DescriptionFamily
        {
        public:
            RibbonDescriptionFamily() : DescriptionFamily(L"RibbonDescription", UI::RibbonDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<RibbonDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& ribbon = static_cast<RibbonDescriptionRecipe&>(recipe);
                ribbon.fields.vertical = element.Bool(L"vertical", false);
                ribbon.fields.uniform = element.Bool(L"uniform", false);
                ribbon.fields.spacing = element.Int(L"spacing", 0, INT_MIN, INT_MAX);
            }

            // An <Item> without a description is still added, because leaving it out would close
            // up the empty slot and shift the items after it.
            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (std::wstring(child.GetName()) != L"Item")
                    return false;
                auto& ribbon = static_cast<RibbonDescriptionRecipe&>(recipe);
                const int32_t index = static_cast<int32_t>(ribbon.itemDescriptions.size());
                ribbon.itemDescriptions.push_back(ArrangementChildDescription(element, child, index, recipe));
                return true;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Relative layouts.

        const NamedValue LayoutHorizontalModes[] = {
            {L"offset", UI::LayoutDescription::HorizontalOffset},
            {L"left", UI::LayoutDescription::HorizontalLeft},
            {L"rightOf", UI::LayoutDescription::HorizontalRightOf},
            {L"leftOf", UI::LayoutDescription::HorizontalLeftOf},
            {L"right", UI::LayoutDescription::HorizontalRight},
            {L"center", UI::LayoutDescription::HorizontalCenter},
        };

        // A table separate from the horizontal one, because "offset" and "center" occur on both
        // axes and stand for constants of different enumerations.
        const NamedValue LayoutVerticalModes[] = {
            {L"offset", UI::LayoutDescription::VerticalOffset},
            {L"top", UI::LayoutDescription::VerticalTop},
            {L"below", UI::LayoutDescription::VerticalBelow},
            {L"above", UI::LayoutDescription::VerticalAbove},
            {L"bottom", UI::LayoutDescription::VerticalBottom},
            {L"center", UI::LayoutDescription::VerticalCenter},
        };

        class LayoutDescriptionRecipe : public DescriptionRecipe
        {
        public:
            ResourceWriter::LayoutFields fields;
            // Runs parallel to fields.items, as the cell list does for tables: entry i gives the
            // path of item i.
            std::vector<int32_t> itemDescriptions;  // pointers, one per item

        protected:
            // Only the description of each item is set here. Its name, anchors, modes and offsets
            // were stored when the child was read.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                for (int32_t i = 0; i < fields.items.GetCount(); ++i)
                    fields.items[i].description = GetTargetPath(itemDescriptions[static_cast<size_t>(i)]);
                ResourceWriter::WriteLayoutDescriptionData(stream, fields);
            }
        };

        // There is no DescribeOwn here: the layout adds no attributes of its own to the base
        // fields, and its data lies in its items.
        class LayoutDescriptionFamily : public DescriptionFamily
        {
        public:
            LayoutDescriptionFamily() : DescriptionFamily(L"LayoutDescription", UI::LayoutDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<LayoutDescriptionRecipe>();
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (std::wstring(child.GetName()) != L"Item")
                    return false;
                auto& layout = static_cast<LayoutDescriptionRecipe&>(recipe);
                // Anchors are kept as plain names. No test is made here that an item of that name
                // exists in the layout.
                ResourceWriter::LayoutItemFields item;
                item.name = System::String(child.Text(L"name").c_str());
                item.horizontalAnchor = System::String(child.Text(L"horizontalAnchor").c_str());
                item.verticalAnchor = System::String(child.Text(L"verticalAnchor").c_str());
                // The two axes have different fallbacks. An item that gives neither mode gets
                // rightOf across and top down, not the offset mode that stands first in both
                // tables.
                item.horizontalMode = static_cast<uint32_t>(
                    child.Choice(L"horizontal", LayoutHorizontalModes, UI::LayoutDescription::HorizontalRightOf));
                item.verticalMode = static_cast<uint32_t>(
                    child.Choice(L"vertical", LayoutVerticalModes, UI::LayoutDescription::VerticalTop));
                // Offsets may be negative, so an item can be moved left or up as well.
                item.xOffset = child.Int(L"x", 0, INT_MIN, INT_MAX);
                item.yOffset = child.Int(L"y", 0, INT_MIN, INT_MAX);
                item.keepSpace = child.Bool(L"keepSpace", false);
                layout.fields.items.Add(item);
                // The index equals the position of the item just added, because each item adds one
                // entry to both lists.
                const int32_t index = static_cast<int32_t>(layout.itemDescriptions.size());
                layout.itemDescriptions.push_back(ArrangementChildDescription(element, child, index, recipe));
                return true;
            }
        };
    }

    void AddArrangementDescriptionFamilies(std::vector<const Family*>& families)
    {
        // One object of each family serves the whole run. The families hold no state per element,
        // as what they read goes into the recipe. The list takes their addresses, which stay valid
        // because the objects are static.
        static const TableDescriptionFamily tables;
        static const RibbonDescriptionFamily ribbons;
        static const LayoutDescriptionFamily layouts;
        families.push_back(&tables);
        families.push_back(&ribbons);
        families.push_back(&layouts);
    }
}
