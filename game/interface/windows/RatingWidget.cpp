/*
 * Turns a value into half-icon steps over a row of slots: Build gathers the image pairs, and
 * SetRating then shows or hides them by the count from HalfSteps, so Build has to come first.
 */
#include "interface/windows/RatingWidget.h"

#include "interface/windows/PanelElements.h"
#include "ui/ImageElement.h"

RatingWidget::RatingWidget() {}

RatingWidget::~RatingWidget() {}

void RatingWidget::Build(UI::Element* group)
{
    for (int32_t i = 0; group != nullptr && i < group->ChildCount(); ++i)
    {
        UI::Element* slot = group->Child(i);
        whole.Add(PanelElements::Find<UI::ImageElement>(slot, L"whole"));
        half.Add(PanelElements::Find<UI::ImageElement>(slot, L"half"));
    }
}

int32_t RatingWidget::HalfSteps(float value, float maximum, int32_t slots)
{
    if (slots <= 0 || !(maximum > 0.0f))
        return 0;
    // Adding 0.5 before the cut rounds to the nearest half step: 50 of 100 on 5 slots gives 5.5,
    // so 5 steps, and SetRating shows two whole icons and a half one.
    const float steps = value / maximum * static_cast<float>(2 * slots) + 0.5f;
    // Out of range (and not a number) before the conversion, which is not defined there.
    if (!(steps > 0.0f))
        return 0;
    if (steps >= static_cast<float>(2 * slots))
        return 2 * slots;
    return static_cast<int32_t>(steps);
}

void RatingWidget::SetRating(float value, float maximum)
{
    const int32_t slots = whole.GetCount();
    if (slots == 0)
        return;
    const int32_t n = HalfSteps(value, maximum, slots);
    for (int32_t k = 0; k < slots; ++k)
    {
        PanelElements::Show(whole[k], 2 * k + 1 < n);
        PanelElements::Show(half[k], n == 2 * k + 1);
    }
}
