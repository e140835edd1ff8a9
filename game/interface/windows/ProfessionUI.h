#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class NumberEditElement;
    class NumberElement;
    class TableElement;
}

class Profession;

// The town's professions table (a window of its own, reading only the game's lists): the table "content" holds the
// professions of the profession list in blocks of five cells down its rows, a block moving five columns right when
// the rows run out; a block's cells are the label (name, icon, tool tip), the spinner (named by the profession's
// resource identifier: the citizens of the profession), a cell only hidden (for the laborers), the job number (the
// worker limits of the profession's active work places; hidden for the laborers) and the button that shows the
// profession's next citizen. The laborers' count cannot be edited; another profession grows only by the laborers
// there are (AddWorker) and shrinks back into them (DemoteWorker). Counted are adults who attend no school. A block
// that does not fit the table is left out; the table's blocks past the professions are hidden.
class ProfessionUI : public UI::DialogController
{
    REFLECTED_TYPE(ProfessionUI);

public:
    static constexpr int32_t FirstSpinnerId = 300;
    static constexpr int32_t FirstButtonId = 500;
    static constexpr int32_t BlockColumns = 5;
    enum Cell : int32_t
    {
        CellLabel = 0,
        CellSpinner = 1,
        CellHidden = 2,
        CellJobs = 3,
        CellButton = 4,
    };

    ProfessionUI();
    ~ProfessionUI() override;

    // Builds the table, then refreshes.
    void OnOpened() override;
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The cell of the block of profession i in a table of the rows and columns (the first cell of the block); -1
    // when the block does not fit.
    static int32_t BlockCell(int32_t i, int32_t rows, int32_t columns);

    Collection::Array<int32_t> counts;
    Collection::Array<UI::NumberEditElement*> editors;
    Collection::Array<UI::NumberElement*> jobNumbers;
    Collection::Map<const Profession*, int32_t> indices;
    int32_t cursor;  // the citizen the professions' buttons showed last

private:
    void BuildTable();
    // The profession of index i in the profession list; null outside it.
    static Profession* ProfessionAt(int32_t i);
    // The next citizen of the profession after the cursor, its window opened.
    void ShowNextCitizen(const Profession* profession);
};
