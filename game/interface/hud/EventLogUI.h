#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class CheckElement;
    class Element;
    class TableElement;
    class TextElement;
}

// The event log window's behaviour: the table "display" shows the log's latest entries, the newest in the bottom row
// and each row above the one before it, scrolled back one entry per "buttonPrevious" (no limit: past the oldest the
// rows stand empty), forward by "buttonNext" and back to the newest by "buttonBottom". A row is its button (cell 0,
// enabled when its entry has a tile; a press puts the camera there) and its text (cell 1, parameter 0, in the entry's
// colour). The check boxes under "notifybuttons" switch the notices of the groups 0 to 4 on and off. The buttons are
// looked for in the controller's container, the check boxes in the whole window. Main thread only.
class EventLogUI : public UI::DialogController
{
    REFLECTED_TYPE(EventLogUI);

public:
    enum ElementId : int32_t
    {
        PreviousId = 100,
        NextId = 101,
        BottomId = 102,
        FirstCheckId = 103,  // check box j, j up to CheckCount - 1
        FirstRowId = 108,    // row j's button
    };
    static constexpr int32_t CheckCount = FirstRowId - FirstCheckId;
    // The table "display" has two columns: a row's button, then its text.
    static constexpr int32_t TableColumns = 2;
    static constexpr int32_t ButtonColumn = 0;
    static constexpr int32_t TextColumn = 1;

    EventLogUI();
    ~EventLogUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // Finds the buttons, the rows and the check boxes (checked as the log's group flags) and shows the newest.
    void OnOpened() override;
    void OnClosed() override;
    // The rows from the log; Next and Bottom enabled while scrolled back.
    void OnUpdateLayout() override;
    // The three buttons, the check boxes and the rows' buttons.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The camera's target onto the tile of row r's entry; nothing for a row without an entry or tile.
    void FocusRow(int32_t r);
    // The log entry row r of rows shows with count entries scrolled back by scroll; below 0 for none.
    static int32_t RowEntry(int32_t count, int32_t rows, int32_t scroll, int32_t r);

    UI::ButtonElement* buttonPrevious;
    UI::ButtonElement* buttonNext;
    UI::ButtonElement* buttonBottom;
    int32_t scroll;
    Collection::Array<UI::TextElement*> rowTexts;
    Collection::Array<UI::ButtonElement*> rowButtons;
    Collection::Array<UI::CheckElement*> groupChecks;
};
