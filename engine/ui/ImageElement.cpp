/*
 * Shows one sprite, measured from a fixed size or from the sprite itself. Changes of sprite or
 * size ask for a new measurement, while rotation is only read when drawing.
 */
#include "ui/ImageElement.h"

#include "ui/SpriteContext.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ImageElement, Element);

    ImageElement::ImageElement() : _rotation(0.0f), _width(-1), _height(-1) {}

    ImageElement::~ImageElement() {}

    void ImageElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        // Each axis is chosen alone, with no aspect ratio kept: width 64 and height -1 on a 32 x
        // 16 sprite give 64 x 16.
        _layoutWidth = _width > 0 ? _width : _sprite.Width();
        _layoutHeight = _height > 0 ? _height : _sprite.Height();
        _flags &= ~FlagNeedsSize;
    }

    void ImageElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
    }

    void ImageElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        context.AddSprite(_sprite, _layoutLeft, _layoutTop, _layoutRight, _layoutBottom, color, _rotation);
    }

    void ImageElement::SetSprite(const Sprite& sprite)
    {
        // Compared before the assignment below, which would make both equal.
        if (sprite != _sprite)
            SetNeedsSizeCalc();
        _sprite = sprite;
    }

    void ImageElement::SetWidthHeight(int32_t width, int32_t height)
    {
        // Setting the same size again costs no new layout.
        if (width == _width && height == _height)
            return;
        _width = width;
        _height = height;
        SetNeedsSizeCalc();
    }
}
