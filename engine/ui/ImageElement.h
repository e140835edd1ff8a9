#pragma once

#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    // One sprite in a dialog, stretched over the element's rectangle and turned about its centre.
    //
    // Measuring gives the fixed draw size where it is above 0 and the sprite's own pixel size otherwise (0 for an
    // invalid sprite); the description's minimum size plays no part. Placing follows the element rule
    // (GetAlignedPosition with the element's alignment, padding and fill flags). The game changes the sprite, the
    // size and the rotation while the dialog is shown.
    class QUENDLE_API ImageElement : public Element
    {
        REFLECTED_TYPE(ImageElement);

    public:
        // No sprite, rotation 0, width and height -1 (the sprite's own size).
        ImageElement();
        ImageElement(const ImageElement& source) = default;
        ImageElement& operator=(const ImageElement& source) = default;
        ~ImageElement() override;

        void ComputeSize() override;
        // The border over the whole rectangle, then the element placed in it by the element rule.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border, then the sprite over the element's rectangle in the element's colour, the alpha applied (and
        // halved when dimmed), turned by the rotation.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        const Sprite& GetSprite() const { return _sprite; }
        // Another sheet or index marks the element and its ancestors needs-size; the same sprite marks nothing.
        void SetSprite(const Sprite& sprite);
        // A change of either marks the element and its ancestors needs-size. 0 or less: the sprite's own size.
        void SetWidthHeight(int32_t width, int32_t height);
        // Degrees, clockwise on screen about the element's centre; takes effect at the next draw, with no layout.
        void SetRotation(float degrees) { _rotation = degrees; }
        float GetRotation() const { return _rotation; }

    protected:
        Sprite _sprite;
        float _rotation;
        int32_t _width;
        int32_t _height;
    };
}
