#pragma once

#include "ui/DialogController.h"

#include <cstdint>

// Shows a building's work radius on the ground while its window is open: on opening, the ring of the building
// type's RadiusDescription goes onto the running game's terrain around the footprint's centre tile; on closing it is
// taken off again. A building without a MapComponent or a RadiusDescription, or a description without a material,
// gets no ring.
class RadiusUI : public UI::DialogController
{
    REFLECTED_TYPE(RadiusUI);

public:
    static constexpr int32_t NoDecal = -1;

    RadiusUI();
    ~RadiusUI() override;

    void OnOpened() override;
    void OnClosed() override;

    // The terrain's decal slot of the ring; NoDecal while none is shown.
    int32_t GetDecalSlot() const { return decalSlot; }

private:
    void RemoveRing();

    int32_t decalSlot;
};
