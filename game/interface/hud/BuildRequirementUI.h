#pragma once

#include "collection/Array.h"
#include "system/String.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class LabelElement;
}

class ComponentDescription;

// The build requirement bar's controller (and that of the build tooltips of toolbar and upgrade buttons): the
// building type's icon, title and costs, a size text and a status line. The building type is the owner itself, the
// owner entity's kind, or the user data of the owner element; the tools drive the bar each frame through SetSizeText,
// SetCostMultiplier, SetStatus and SetIconColor. Elements, found by name in the whole window, each optional:
// "imageIcon", "textTitle", "textSize", "textStatus", "labelBuildMulti", "labelBuild0" to "labelBuild2".
// A building type that lists more costs than the window has cost labels shows as many as there are labels.
class BuildRequirementUI : public UI::DialogController
{
    REFLECTED_TYPE(BuildRequirementUI);

public:
    static constexpr const wchar_t* IconName = L"imageIcon";
    static constexpr const wchar_t* TitleName = L"textTitle";
    static constexpr const wchar_t* SizeName = L"textSize";
    static constexpr const wchar_t* StatusName = L"textStatus";
    static constexpr const wchar_t* MultiName = L"labelBuildMulti";
    static constexpr int32_t CostLabelCount = 3;
    static constexpr const wchar_t* CostLabelNames[CostLabelCount] = {L"labelBuild0", L"labelBuild1", L"labelBuild2"};

    BuildRequirementUI();
    ~BuildRequirementUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // Resolves the building type and shows its icon, title and costs.
    void OnCreated() override;

    // The colour of "imageIcon".
    void SetIconColor(uint32_t colour);
    // Parameter 0 of "textSize"; hidden for an empty text.
    void SetSizeText(const System::String& text);
    // Each cost label shows its amount times the multiplier.
    void SetCostMultiplier(int32_t multiplier);
    // "textStatus" shows the building's text of the key with the building's name as parameter 0; hidden when that
    // text is empty. Nothing without a building type.
    void SetStatus(const System::String& key);

    ComponentDescription* buildingType;
    int32_t costMultiplier;
    Collection::Array<UI::LabelElement*> costLabels;
    Collection::Array<int32_t> costAmounts;

private:
    // The owner's building type, or null.
    ComponentDescription* ResolveBuildingType() const;
    // The window's element of the name when it is of the class, else null.
    template <typename T>
    T* Find(const wchar_t* name) const;
};
