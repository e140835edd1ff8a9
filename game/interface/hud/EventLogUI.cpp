/*
 * Shows the running game's event log in a table and turns clicks into scrolling, notice switches
 * and camera moves. OnOpened has to run first: it collects the row widgets and hands out the ids
 * by which OnElementEvent tells a click's source. Previous, Next and Bottom just change scroll,
 * and OnUpdateLayout reads the log afresh and refills the rows from it. RowEntry maps a row to its
 * entry for both the drawing and the clicks, so that the two agree.
 */
#include "interface/hud/EventLogUI.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "interface/hud/EventNotifyDialog.h"
#include "interface/windows/PanelElements.h"

#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE(EventLogUI, UI::DialogController);

namespace
{
    EventLog* LogOfGame()
    {
        GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->eventLog : nullptr;
    }

    // The cell of the two-column table when it is of the class; null otherwise.
    template <typename T>
    T* LogCell(const UI::TableElement* table, int32_t row, int32_t column)
    {
        // The children are counted row by row, so the text of row 3 is child 3 * 2 + 1 = 7. A
        // table with fewer children than its rows call for gives null here instead of a read past
        // the end.
        const int32_t index = row * EventLogUI::TableColumns + column;
        UI::Element* cell = index < table->ChildCount() ? table->Child(index) : nullptr;
        return cell != nullptr && cell->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(cell) : nullptr;
    }
}

EventLogUI::EventLogUI() : buttonPrevious(nullptr), buttonNext(nullptr), buttonBottom(nullptr), scroll(0) {}

EventLogUI::~EventLogUI() = default;

void EventLogUI::OnOpened()
{
    UI::Element* container = GetContainer();
    buttonPrevious = PanelElements::Find<UI::ButtonElement>(container, L"buttonPrevious");
    buttonNext = PanelElements::Find<UI::ButtonElement>(container, L"buttonNext");
    buttonBottom = PanelElements::Find<UI::ButtonElement>(container, L"buttonBottom");
    PanelElements::SetId(buttonPrevious, PreviousId);
    PanelElements::SetId(buttonNext, NextId);
    PanelElements::SetId(buttonBottom, BottomId);

    rowTexts.SetCount(0);
    rowButtons.SetCount(0);
    if (const UI::TableElement* table = PanelElements::Find<UI::TableElement>(container, L"display"))
    {
        for (int32_t j = 0; j < table->GetRowCount(); ++j)
        {
            UI::ButtonElement* button = LogCell<UI::ButtonElement>(table, j, ButtonColumn);
            PanelElements::SetId(button, FirstRowId + j);
            // A missing cell is stored as null rather than left out, so that an index into
            // rowButtons and rowTexts stays the table's row number.
            rowButtons.Add(button);
            rowTexts.Add(LogCell<UI::TextElement>(table, j, TextColumn));
        }
    }
    scroll = 0;

    // Only the first CheckCount boxes get ids: a further one would take the first row's.
    groupChecks.SetCount(0);
    const EventLog* log = LogOfGame();
    UI::Element* checks = PanelElements::FindInWindow<UI::Element>(GetDialog(), L"notifybuttons");
    for (int32_t j = 0; checks != nullptr && j < checks->ChildCount() && j < CheckCount; ++j)
    {
        UI::Element* child = checks->Child(j);
        UI::CheckElement* check = child != nullptr && child->IsDerivedFrom(UI::CheckElement::TypeId())
                                      ? static_cast<UI::CheckElement*>(child)
                                      : nullptr;
        if (check != nullptr)
        {
            check->SetElementId(FirstCheckId + j);
            check->EnableCheck(log != nullptr && log->GetNotify(j));
        }
        // Null is added as well: the index is the group number that OnElementEvent hands to
        // SetNotify.
        groupChecks.Add(check);
    }
}

void EventLogUI::OnClosed() {}

int32_t EventLogUI::RowEntry(int32_t count, int32_t rows, int32_t scrolled, int32_t r)
{
    // With 10 entries, 4 rows and no scroll the rows show entries 6, 7, 8 and 9; scrolled by 2
    // they show 4 to 7. With 2 entries the upper two rows get -2 and -1 and stand empty.
    return count - 1 - scrolled - (rows - 1 - r);
}

void EventLogUI::OnUpdateLayout()
{
    const EventLog* log = LogOfGame();
    const int32_t count = log != nullptr ? log->GetEntryCount() : 0;
    const int32_t rows = rowTexts.GetCount();
    for (int32_t r = 0; r < rows; ++r)
    {
        const int32_t e = RowEntry(count, rows, scroll, r);
        // Without a log count is 0, and as scroll is not negative e then stays below 0, so log is
        // not dereferenced.
        const EventLog::Entry* entry = e >= 0 ? &log->GetEntry(e) : nullptr;
        if (UI::TextElement* text = rowTexts[r])
        {
            text->SetParameter(0, entry != nullptr ? entry->text : System::String());
            if (entry != nullptr)
                text->SetColor(entry->colour);
        }
        PanelElements::Enable(rowButtons[r], entry != nullptr && entry->tile >= 0);
    }
    PanelElements::Enable(buttonBottom, scroll > 0);
    PanelElements::Enable(buttonNext, scroll > 0);
}

void EventLogUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    if (id == PreviousId)
        ++scroll;
    else if (id == NextId)
        --scroll;
    // Next at the newest entry makes scroll -1, which is put back to 0 here; RowEntry relies on
    // scroll not being negative to stay below the entry count.
    if (scroll < 0 || id == BottomId)
    {
        scroll = 0;
        return;
    }
    if (id < FirstCheckId)
        return;
    // The tests go up the id ranges, so their order matters: 103 to 107 are the check boxes and
    // everything from 108 on is a row, which makes id 110 row 2.
    if (id < FirstRowId)
    {
        const int32_t group = id - FirstCheckId;
        EventLog* log = LogOfGame();
        if (log != nullptr && group < groupChecks.GetCount() && groupChecks[group] != nullptr)
            log->SetNotify(group, groupChecks[group]->IsChecked());
        return;
    }
    FocusRow(id - FirstRowId);
}

void EventLogUI::FocusRow(int32_t r)
{
    const EventLog* log = LogOfGame();
    // OnElementEvent sets no upper bound on a row's id, so an id past the last row is turned away
    // here.
    if (log == nullptr || r < 0 || r >= rowTexts.GetCount())
        return;
    const int32_t e = RowEntry(log->GetEntryCount(), rowTexts.GetCount(), scroll, r);
    if (e >= 0 && e < log->GetEntryCount())
        EventNotifyDialog::FocusTile(log->GetEntry(e).tile);
}
