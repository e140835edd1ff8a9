#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class CheckElement;
    class PageElement;
}

// The switch of an entity window between its normal view (page EntityUI::PageNormal of the window's "pages") and its
// alternative view (EntityUI::PageAlternative): the first check box of the controller's container (exactly a check
// box; element id CheckId) chooses the alternative view while checked. The check is enabled only while the window shows
// one of the two views, so that a construction or removal page is not switched away. At creation the normal view is
// shown unless the window shows another page. Without "pages" or a check box nothing changes.
class PageToggleUI : public UI::DialogController
{
    REFLECTED_TYPE(PageToggleUI);

public:
    static constexpr int32_t CheckId = 700;

    PageToggleUI();
    ~PageToggleUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The window shows the normal or the alternative view.
    bool CanToggle() const;
    int32_t GetChosenPage() const { return chosenPage; }

    UI::CheckElement* check;
    UI::PageElement* pages;

private:
    int32_t chosenPage;
};
