#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class ProgressElement;
    class TextElement;
}

class DestroyComponent;

// The removal, upgrade, repair and damage page of a building's window (the owner, which has a DestroyComponent).
// Elements, in the container: the bars "progressRemove" (the stock still to carry out, while no dismantling work is
// done) and "progressDestruct" (the dismantling done, once some is), the texts "textRemove", "textUpgrade",
// "textFixing" (one of them by what replaces the building) and "textDamage", and the buttons "buttonReclaim" (cancel
// the removal), "buttonRebuild" and "buttonDestroy" (rebuild or clear a ruin). A damaged building shows only the
// damage text and the two ruin buttons, enabled once it is a ruin; a building damaged or removed by a disaster when
// the window opens never shows "buttonReclaim". A panel missing an element, or whose entity has no DestroyComponent,
// hides itself.
class DestroyUI : public UI::DialogController
{
    REFLECTED_TYPE(DestroyUI);

public:
    static constexpr int32_t ReclaimId = 6001;
    static constexpr int32_t RebuildId = 6002;
    static constexpr int32_t DestroyId = 6003;

    DestroyUI();
    ~DestroyUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    UI::ProgressElement* progressRemove;
    UI::ProgressElement* progressDestruct;
    UI::TextElement* textRemove;
    UI::TextElement* textUpgrade;
    UI::TextElement* textDamage;
    UI::TextElement* textFixing;
    UI::ButtonElement* buttonReclaim;
    UI::ButtonElement* buttonDestroy;
    UI::ButtonElement* buttonRebuild;

private:
    DestroyComponent* GetDestroy() const;
};
