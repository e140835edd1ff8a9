#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class ImageElement;
    class TextElement;
}

class CitizenComponent;
class ResidenceComponent;

// The members of a dwelling's families (the owner is the dwelling's entity): the table "residenceTable" (or
// "residenceLongTable"), a member a row in family order, each row's cells "buttonGoto" (the member's window, id 300
// + row), "textName", the gender images "imageMale" and "imageFemale", "textAge" (the age shown) and "textProfession"
// (the label). Rows beyond the members are blank and their buttons disabled; members beyond the rows are not shown.
class ResidenceUI : public UI::DialogController
{
    REFLECTED_TYPE(ResidenceUI);

public:
    static constexpr int32_t FirstGotoId = 300;
    static constexpr int32_t CellsPerRow = 5;

    struct Row
    {
        UI::ImageElement* imageMale;
        UI::ImageElement* imageFemale;
        UI::TextElement* textName;
        UI::TextElement* textAge;
        UI::TextElement* textProfession;
        UI::ButtonElement* buttonGoto;
    };

    ResidenceUI();
    ~ResidenceUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The k-th member of the families walked in order; null past the last.
    static CitizenComponent* GetMember(const ResidenceComponent& residence, int32_t k);

    Collection::Array<Row> rows;
};
