#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class LabelElement;
    class NumberElement;
}

// The goods a building produced this calendar year and the year before (the owner is the building's entity, which
// has a TrackerComponent). The section is the container's "production", else "production3", else "production4": its
// child 0 holds this year's rows and child 1 last year's, every child from index 1 on a row of a "labelStorage" (the
// good's icon and name) and a "numberCount" (the amount). The tracker is brought to the calendar's year before it is
// read, so a new year shows as one even before the building produces again. Rows without an entry are blank, their
// numbers hidden; entries beyond the rows are not shown. Without a section or a tracker the panel hides itself.
class ProductionUI : public UI::DialogController
{
    REFLECTED_TYPE(ProductionUI);

public:
    static constexpr int32_t ThisYear = 0;
    static constexpr int32_t LastYear = 1;

    struct Row
    {
        UI::LabelElement* label;
        UI::NumberElement* number;
    };

    ProductionUI();
    ~ProductionUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    Collection::Array<Row> rows[2];
    bool hasSection;
};
