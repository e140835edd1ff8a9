#pragma once

// The rows the goal and achievement windows make: an element from template 0 of the window's dialog in each cell of
// the table, in order, for as many rows as asked and as the table has cells.

#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/TableElement.h"

#include <algorithm>
#include <cstdint>

namespace GoalWindowRows
{
    // Calls make(row element, index) for each row made; a row that cannot be made ends the rows.
    template <typename Make>
    void MakeRows(const UI::DialogInstance& window, UI::TableElement* table, int32_t count, Make make)
    {
        const UI::Dialog* dialog = window.GetDialog();
        if (table == nullptr || dialog == nullptr || dialog->GetTemplateCount() == 0)
            return;
        const int32_t rows = std::min(count, table->GetRowCount() * table->GetColumnCount());
        for (int32_t i = 0; i < rows; ++i)
        {
            UI::Element* element = dialog->CreateElement(dialog->GetTemplate(0));
            if (element == nullptr)
                return;
            table->SetChild(element, i);
            make(*element, i);
        }
    }
}
