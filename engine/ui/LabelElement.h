#pragma once

#include "system/Api.h"
#include "ui/Sprite.h"
#include "ui/TextElement.h"

#include <cstdint>

namespace UI
{
    class LabelDescription;

    // A text with an icon beside it: the icon sits right of, left of, above or below the text with a gap between
    // them (counted even when one of the two is absent), at its configured size or the sprite's own, and the text
    // takes the nine-way text alignment inside the part of the label the icon leaves free. The icon has a colour of
    // its own, neither faded nor dimmed; SetColor tints text and icon together.
    class QUENDLE_API LabelElement : public TextElement
    {
        REFLECTED_TYPE(LabelElement);

    public:
        // Where the icon sits; every other value stacks it below the text.
        enum IconPlacement : uint32_t
        {
            IconRight = 0,
            IconLeft = 1,
            IconBelow = 2,
            IconAbove = 3,
        };

        static constexpr int32_t InitialGap = 2;
        // An icon width or height that takes the sprite's own.
        static constexpr int32_t SpriteIconSize = -1;

        // No icon, text middle-left, icon left, no minimum text width, gap 2, icon of the sprite's own size, white.
        LabelElement();
        LabelElement(const LabelElement& source) = default;
        LabelElement& operator=(const LabelElement& source) = default;
        ~LabelElement() override;

        // Icon and text side by side (icon right or left) or stacked, with the gap between them; the text counts
        // only with a font and a non-empty display text, at least the minimum text width wide. Only while
        // needs-size is set; the label's own minimum size takes effect through its padded size.
        void ComputeSize() override;
        // The border, the icon in the icon colour at its size, centred across the label beside or along the text,
        // then the text (and its shadow) placed by the text alignment in the text's part.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The text colour and the icon colour together.
        void SetColor(uint32_t color) override;

        // Sets the icon; marks needs-size up the chain only when the sprite differs.
        void SetSprite(const Sprite& sprite);
        Sprite GetSprite() const { return _icon; }
        // The icon colour alone.
        void SetSpriteColor(uint32_t color) { _iconColor = color; }
        uint32_t GetSpriteColor() const { return _iconColor; }

        uint32_t GetTextAlignment() const { return _textAlignment; }
        uint32_t GetIconPlacement() const { return _iconPlacement; }
        int32_t GetMinTextWidth() const { return _minTextWidth; }
        int32_t GetGap() const { return _gap; }
        // The configured icon size when above 0, else the sprite's own (0 for an invalid icon).
        int32_t GetIconWidth() const;
        int32_t GetIconHeight() const;

    private:
        friend class LabelDescription;

        bool HasDrawnText() const { return _font.IsValid() && !_displayText.IsEmpty(); }
        bool IsSideBySide() const { return _iconPlacement == IconRight || _iconPlacement == IconLeft; }

        Sprite _icon;
        uint32_t _textAlignment;
        uint32_t _iconPlacement;
        int32_t _minTextWidth;
        int32_t _gap;
        int32_t _iconWidth;
        int32_t _iconHeight;
        uint32_t _iconColor;
        int32_t _measuredTextWidth;
    };
}
