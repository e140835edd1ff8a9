#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class CheckElement;
    class LabelElement;
    class ProgressElement;
    class TextElement;
}

class BuildComponent;
class ComponentEntity;

// The construction page of a site's window (the owner is the site's entity): how many of the footprint's obstacles
// are cleared, how much of each material has been delivered, how much of the work is done, the overall progress and
// a button that pauses the site. Elements, found in the controller's container: "storageTable" (a ribbon whose child 0
// is the clearing row, holding a "textTotal", and whose further children are the material rows and then the work
// row, each a "labelStorage" and a "textTotal"), "progress" and "buttonPause" (element id PauseButtonId, checked
// while the site's work place is closed; disabled without one). Once the work is complete the page keeps its last
// values. Costs beyond the table's rows, and a table without a work row, show what the rows can hold.
class BuildUI : public UI::DialogController
{
    REFLECTED_TYPE(BuildUI);

public:
    static constexpr int32_t PauseButtonId = 6000;
    static constexpr const wchar_t* StorageTableName = L"storageTable";
    static constexpr const wchar_t* ProgressName = L"progress";
    static constexpr const wchar_t* PauseButtonName = L"buttonPause";
    static constexpr const wchar_t* RowLabelName = L"labelStorage";
    static constexpr const wchar_t* RowTotalName = L"textTotal";
    static constexpr const wchar_t* ResourceTipKey = L"ResourceTip";

    // A row of the storage table after the clearing row.
    struct Row
    {
        UI::LabelElement* label;
        UI::TextElement* total;
    };

    BuildUI();
    ~BuildUI() override;

    // Finds the elements, sets up the pause button and fills the rows' totals.
    void OnCreated() override;
    // The delivered amounts, the cleared tiles, the work done and the progress.
    void OnUpdateLayout() override;
    // The pause button opens or closes the site's work place.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    Collection::Array<Row> rows;
    UI::ProgressElement* progress;
    UI::TextElement* clearText;

private:
    ComponentEntity* GetSite() const;
    // The element of the name under the container when it is of the class, else null.
    template <typename T>
    T* Find(UI::Element* under, const wchar_t* name) const;
};
