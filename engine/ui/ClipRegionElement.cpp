/*
 * Shows a child through a window of fixed size, scrolled by offsets. Measuring takes the window's
 * size from the configured fields and records separately how large the content wants to be; layout
 * places the content from that record and the offsets, so measuring has to come first. Drawing,
 * updating and hit testing each swap a clipping state held outside the element for the window's
 * rectangle, do their work and restore the old state.
 */
#include "ui/ClipRegionElement.h"

#include "ui/GroupElement.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ClipRegionElement, Element);

    ClipRegionElement::ClipRegionElement()
        : _width(DefaultSize), _height(DefaultSize), _contentWidth(0), _contentHeight(0), _offsetX(0), _offsetY(0)
    {
    }

    ClipRegionElement::~ClipRegionElement() {}

    void ClipRegionElement::ComputeSize()
    {
        // While the flag is clear the stored content size stands, so callers may ask for the size
        // repeatedly without measuring the content again.
        if (!NeedsSizeCalc())
            return;
        _layoutWidth = _width;
        _layoutHeight = _height;
        _contentWidth = 0;
        _contentHeight = 0;
        if (Element* content = GetContent())
            content->GetPaddedSize(_contentWidth, _contentHeight);
        _flags &= ~FlagNeedsSize;
    }

    void ClipRegionElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
        Element* content = GetContent();
        if (GroupElement::Counts(content))
        {
            // With the window's left edge at 50 and an offset of 20, the content starts at 30 and
            // its first 20 columns fall outside the window. The offsets are not limited here; a
            // negative one moves the content right or down.
            const int32_t contentLeft = _layoutLeft - _offsetX;
            const int32_t contentTop = _layoutTop - _offsetY;
            content->ComputeLayout(contentLeft, contentTop, contentLeft + _contentWidth, contentTop + _contentHeight);
        }
    }

    void ClipRegionElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        // Runs before the scissor changes, so the element's own drawing is not cut to the window.
        Element::Draw(context, alpha);
        // The layout edges are inclusive, hence the + 1: left 10 and right 109 give a width of
        // 100.
        const Video::Viewport previous = context.SetScissor(_layoutLeft, _layoutTop, _layoutRight - _layoutLeft + 1,
                                                            _layoutBottom - _layoutTop + 1);
        const unsigned char childAlpha = GroupElement::ChildAlpha(*this, alpha);
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (GroupElement::Counts(_children[i]))
                _children[i]->Draw(context, childAlpha);
        }
        context.SetScissor(previous);
    }

    void ClipRegionElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                                   const UpdateState& state)
    {
        if (ui == nullptr)
        {
            Element::Update(time, ui, dialog, state);
            return;
        }
        const UserInterface::ClipRegion previous =
            ui->SetClipRegion(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
        Element::Update(time, ui, dialog, state);
        ui->SetClipRegion(previous);
    }

    bool ClipRegionElement::Contains(int32_t x, int32_t y, UserInterface* ui) const
    {
        if (ui == nullptr)
            return Element::Contains(x, y, ui);
        const UserInterface::ClipRegion previous =
            ui->SetClipRegion(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
        // Held in a local so that the previous region is back in force before the result is
        // returned.
        const bool inside = Element::Contains(x, y, ui);
        ui->SetClipRegion(previous);
        return inside;
    }

    void ClipRegionElement::SetSize(int32_t width, int32_t height)
    {
        if (width == _width && height == _height)
            return;
        _width = width;
        _height = height;
        SetNeedsSizeCalc();
    }

    void ClipRegionElement::SetOffset(int32_t x, int32_t y)
    {
        // No new measuring is asked for: the offsets move the content but change neither its size
        // nor the window's.
        _offsetX = x;
        _offsetY = y;
    }

    void ClipRegionElement::GetContentSize(int32_t& width, int32_t& height)
    {
        ComputeSize();
        width = _contentWidth;
        height = _contentHeight;
    }
}
