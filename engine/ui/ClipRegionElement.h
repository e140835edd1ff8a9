#pragma once

#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    // A window of fixed size onto one content element (child slot 0) that may be larger: the content is laid out at
    // its whole padded size, shifted left and up by the offsets; drawing is cut to the window by the sprite
    // batcher's scissor and mouse input by the user interface's clip region. The window's region replaces the one
    // in force while its children update or are hit-tested (it is not intersected with it) and is put back after.
    //
    // Made complete by its description; one made bare (no slot 0) has a content size of 0 by 0 and lays out and
    // draws only itself.
    class QUENDLE_API ClipRegionElement : public Element
    {
        REFLECTED_TYPE(ClipRegionElement);

    public:
        static constexpr int32_t DefaultSize = 100;

        // 100 by 100, content size and offsets 0.
        ClipRegionElement();
        ClipRegionElement(const ClipRegionElement& source) = default;
        ClipRegionElement& operator=(const ClipRegionElement& source) = default;
        ~ClipRegionElement() override;

        // The window's size; the content size is the padded size of the content (0 by 0 for none).
        void ComputeSize() override;
        // Its border over the rectangle; itself by the element rule; a content that counts over its whole padded
        // size from the window's top-left corner less the offsets.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border; then, with the scissor set to the window, the children that count (alpha halved while
        // dimmed); the previous scissor is put back.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The base update with the user interface's clip region set to the window.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;
        // The base hit test with the user interface's clip region set to the window.
        bool Contains(int32_t x, int32_t y, UserInterface* ui) const override;

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        // Stores both and marks the element for measuring when either differs; otherwise nothing.
        void SetSize(int32_t width, int32_t height);
        // How far the content is shifted left and up; the next layout uses them.
        void SetOffset(int32_t x, int32_t y);
        int32_t GetOffsetX() const { return _offsetX; }
        int32_t GetOffsetY() const { return _offsetY; }
        // Measures, then gives the content size.
        void GetContentSize(int32_t& width, int32_t& height);
        // The content slot, possibly null; null when made bare.
        Element* GetContent() const { return _children.GetCount() > 0 ? _children[0] : nullptr; }

    private:
        int32_t _width;
        int32_t _height;
        int32_t _contentWidth;
        int32_t _contentHeight;
        int32_t _offsetX;
        int32_t _offsetY;
    };
}
