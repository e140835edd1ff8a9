#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ComboElement;
    class ProgressElement;
}

class ConsumeProduceComponent;

// The product choice of a workshop's window (the owner, which has a ConsumeProduceComponent). Both elements are
// looked up in the whole window and may be missing: "comboProduct" lists the description's products (name and the
// icon of the product's second name) with the product the workshop would make now as its current item, the random
// choice left as it is until the player picks; a pick fixes the product. "progressRemaining" shows the share of the
// workshop's production limit still to make, and is hidden for a workshop without a limit.
class ConsumeProduceUI : public UI::DialogController
{
    REFLECTED_TYPE(ConsumeProduceUI);

public:
    static constexpr int32_t ComboId = 22000;

    ConsumeProduceUI();
    ~ConsumeProduceUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    UI::ComboElement* combo;
    UI::ProgressElement* remaining;

private:
    ConsumeProduceComponent* GetProducer() const;
};
