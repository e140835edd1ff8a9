#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/Time.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class AnimatedImageDescription;

    // An image that cycles through its frames at a fixed rate, each frame showing 1 / rate seconds, for ever.
    //
    // With n frames a cycle lasts n / rate seconds; the time into the cycle wraps by whole cycles, however long
    // an update step is, so the frame shown is always one of the list. A frame whose sheet or index differs from
    // the sprite shown marks the element and its ancestors needs-size (frames of different sizes re-lay out the
    // dialog). Without frames, or at a rate of 0 or less, the element keeps the sprite it has.
    class QUENDLE_API AnimatedImageElement : public ImageElement
    {
        REFLECTED_TYPE(AnimatedImageElement);

    public:
        static constexpr int32_t DefaultRate = 30;

        // No frames, 30 frames a second, no time elapsed.
        AnimatedImageElement();
        AnimatedImageElement(const AnimatedImageElement& source) = default;
        AnimatedImageElement& operator=(const AnimatedImageElement& source) = default;
        ~AnimatedImageElement() override;

        // The element's events, then the time moves on and the frame it falls in becomes the sprite.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        const Collection::Array<Sprite>& GetFrames() const { return _frames; }
        int32_t GetRate() const { return _rate; }
        // The time into the current cycle.
        System::Time GetElapsed() const { return _elapsed; }

    private:
        friend class AnimatedImageDescription;

        Collection::Array<Sprite> _frames;
        int32_t _rate;
        System::Time _elapsed;
    };
}
