#pragma once

#include "collection/Array.h"

#include <cstdint>

namespace UI
{
    class Element;
    class ImageElement;
}

// A value drawn as a row of icon slots, each a whole icon or a half one (the hearts of health, the stars of
// happiness). Each child of the group is one slot holding a "whole" and a "half" image (either may be missing: it is
// then skipped). Owned by value by its window.
class RatingWidget
{
public:
    RatingWidget();
    ~RatingWidget();

    // Appends the "whole" and "half" images of each child of the group, in order; nothing for null.
    void Build(UI::Element* group);
    // With c slots: n = the integer part of value / maximum x 2c + 0.5 half steps; slot k shows its whole icon when
    // 2k + 1 < n and its half icon when n = 2k + 1. Nothing without slots; a maximum not above 0 shows no step.
    void SetRating(float value, float maximum);

    // The half steps shown for the value of the maximum on the slots, within 0 and 2 x slots.
    static int32_t HalfSteps(float value, float maximum, int32_t slots);

    int32_t GetSlotCount() const { return whole.GetCount(); }
    UI::ImageElement* GetWhole(int32_t slot) const { return whole[slot]; }
    UI::ImageElement* GetHalf(int32_t slot) const { return half[slot]; }

private:
    Collection::Array<UI::ImageElement*> whole;
    Collection::Array<UI::ImageElement*> half;
};
