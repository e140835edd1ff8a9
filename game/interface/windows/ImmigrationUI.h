#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class TextElement;
}

class ImmigrationComponent;

// The nomads waiting at the town's edge, in the window of the building that receives them (the owner, which has an
// ImmigrationComponent). Elements, in the container: "textNone" (shown while no group awaits the player's decision),
// "textNomad" (shown while one does: parameter 0 the nomads waiting, 1 the town's name), "buttonAllow" and
// "buttonDeny" (enabled only while a decision is awaited; they let the nomads join or send them away). A panel
// missing an element, or whose entity has no ImmigrationComponent, hides itself.
class ImmigrationUI : public UI::DialogController
{
    REFLECTED_TYPE(ImmigrationUI);

public:
    static constexpr int32_t AllowId = 39000;
    static constexpr int32_t DenyId = 39001;

    ImmigrationUI();
    ~ImmigrationUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    UI::TextElement* textNone;
    UI::TextElement* textNomad;
    UI::ButtonElement* buttonAllow;
    UI::ButtonElement* buttonDeny;

private:
    ImmigrationComponent* GetImmigration() const;
};
