/*
 * Advances an image's animation: Update adds the step to the elapsed time, wraps it into one cycle
 * and shows the frame it falls in.
 */
#include "ui/AnimatedImageElement.h"

#include <cmath>

namespace UI
{
    REFLECTED_TYPE_DEFINE(AnimatedImageElement, ImageElement);

    AnimatedImageElement::AnimatedImageElement() : _rate(DefaultRate) {}

    AnimatedImageElement::~AnimatedImageElement() {}

    void AnimatedImageElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                                      const UpdateState& state)
    {
        ImageElement::Update(time, ui, dialog, state);
        _elapsed += time;
        const int32_t count = _frames.GetCount();
        if (count == 0 || _rate <= 0)
            return;

        // With 4 frames at rate 8 a cycle lasts 0.5 s; 1.3 s elapsed wraps to 0.3 s, and 0.3 / 0.5
        // * 4 = 2.4 picks frame 2.
        const float cycle = static_cast<float>(count) / static_cast<float>(_rate);
        float seconds = _elapsed.AsSeconds();
        if (seconds >= cycle || seconds < 0.0f)
        {
            seconds = std::fmod(seconds, cycle);
            // fmod keeps the sign of its first operand: -0.1 s becomes 0.4 s in a 0.5 s cycle.
            if (seconds < 0.0f)
                seconds += cycle;
            _elapsed = System::Time(seconds);
        }
        // A time a rounding short of the whole cycle still shows the last frame.
        int32_t frame = static_cast<int32_t>(seconds / cycle * static_cast<float>(count));
        if (frame >= count)
            frame = count - 1;
        else if (frame < 0)
            frame = 0;
        SetSprite(_frames[frame]);
    }
}
