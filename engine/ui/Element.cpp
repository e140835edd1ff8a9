/*
 * Gives the widgets of a dialog their shared behaviour: a tree that is measured, placed, drawn,
 * updated with the mouse and searched. Needs-size marks travel up the parent links; ComputeSize,
 * left to derived classes, then feeds the alignment arithmetic, whose result becomes the layout
 * rectangle. Update and Contains test the mouse against that rectangle, so layout must come before
 * input. The flag word carries state between updates: enter, leave and tool-tip events come from
 * comparing its old bits with the current mouse position. Events leave through Post, and the
 * owning dialog is found at the root.
 */
#include "ui/Element.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ElementDescription.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(Element, Object::Internal);

    namespace
    {
        // The alignment's row and column: 0 top or left, 1 middle or centre, 2 bottom or right; past the nine
        // alignments, top-left.
        constexpr uint32_t ElementAlignmentCount = 9;
        constexpr uint32_t ElementAlignmentColumns = 3;
        constexpr int32_t ElementColorAlphaShift = 24;
        constexpr uint32_t ElementColorRgbMask = 0x00FFFFFF;
    }

    // The mouse starts at (-1, -1) so that it lies over no rectangle whose left and top are 0 or
    // more.
    Element::UpdateState::UpdateState()
        : dragging(false), leftPressed(false), middlePressed(false), rightPressed(false), leftReleased(false),
          middleReleased(false), rightReleased(false), leftHeld(false), rightHeld(false), middleHeld(false),
          dragOffsetX(0), dragOffsetY(0), wheel(0), mouseX(-1), mouseY(-1), captured(false), keyMap(nullptr)
    {
    }

    // Needs-size starts set; without it the first ComputeSize would skip measuring and leave the
    // size at 0.
    Element::Element()
        : _paddingLeft(0), _paddingRight(0), _paddingTop(0), _paddingBottom(0), _minWidth(0), _minHeight(0),
          _alignment(ElementDescription::AlignMiddleLeft), _flags(FlagNeedsSize), _color(0xFFFFFFFF), _cursorIndex(0),
          _layoutWidth(0), _layoutHeight(0), _layoutLeft(0), _layoutTop(0), _layoutRight(0), _layoutBottom(0),
          _userData(nullptr), _elementId(-1), _dialog(nullptr), _parent(nullptr), _border(nullptr)
    {
    }

    // The border pointer is not shared because both destructors would delete it. The parent and
    // dialog links are copied, yet the parent's child list does not gain the copy; AddChild on a
    // new container replaces the parent link.
    Element::Element(const Element& source)
        : Object::Internal(source), _name(source._name), _paddingLeft(source._paddingLeft),
          _paddingRight(source._paddingRight), _paddingTop(source._paddingTop), _paddingBottom(source._paddingBottom),
          _minWidth(source._minWidth), _minHeight(source._minHeight), _alignment(source._alignment),
          _flags(source._flags), _color(source._color), _cursorIndex(source._cursorIndex),
          _toolTipDialog(source._toolTipDialog), _toolTip(source._toolTip), _toolTipString(source._toolTipString),
          _layoutWidth(source._layoutWidth), _layoutHeight(source._layoutHeight), _layoutLeft(source._layoutLeft),
          _layoutTop(source._layoutTop), _layoutRight(source._layoutRight), _layoutBottom(source._layoutBottom),
          _userData(source._userData), _elementId(source._elementId), _dialog(source._dialog),
          _parent(source._parent), _border(nullptr)
    {
    }

    Element& Element::operator=(const Element& source)
    {
        if (this == &source)
            return *this;
        // The children and the border stay this element's own.
        _name = source._name;
        _paddingLeft = source._paddingLeft;
        _paddingRight = source._paddingRight;
        _paddingTop = source._paddingTop;
        _paddingBottom = source._paddingBottom;
        _minWidth = source._minWidth;
        _minHeight = source._minHeight;
        _alignment = source._alignment;
        // The flags come over whole, including run-time state such as mouse-over, tool-tip-shown
        // and needs-size.
        _flags = source._flags;
        _color = source._color;
        _cursorIndex = source._cursorIndex;
        _toolTipDialog = source._toolTipDialog;
        _toolTip = source._toolTip;
        _toolTipString = source._toolTipString;
        _layoutWidth = source._layoutWidth;
        _layoutHeight = source._layoutHeight;
        _layoutLeft = source._layoutLeft;
        _layoutTop = source._layoutTop;
        _layoutRight = source._layoutRight;
        _layoutBottom = source._layoutBottom;
        _userData = source._userData;
        _elementId = source._elementId;
        _dialog = source._dialog;
        _parent = source._parent;
        return *this;
    }

    Element::~Element()
    {
        RemoveChildren();
        delete _border;
    }

    void Element::Persist(IO::Stream& stream)
    {
        // A stream of another encoding is left untouched.
        if (stream.GetEncoding() != IO::Stream::EncodingBinary)
            return;
        // The object is made for its constructor and destructor alone; no field passes through it.
        IO::Serializer serializer(stream, 0);
    }

    // The base leaves the element's own rectangle as it was; a derived class sets it, for which
    // PlaceAligned is there.
    void Element::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        if (_border != nullptr)
            _border->ComputeLayout(left, top, right, bottom);
    }

    void Element::Draw(SpriteContext& context, unsigned char alpha) const
    {
        if (_border != nullptr)
            _border->Draw(context, alpha);
    }

    bool Element::IsMouseOver(const UpdateState& state, UserInterface* ui) const
    {
        // The border is laid out over the whole granted rectangle, so a framed element reacts
        // across its frame and not just over its aligned content.
        const Element& frame = _border != nullptr ? *_border : *this;
        // All four edges are excluded: with left 10 and right 20 the mouse counts from 11 to 19,
        // whereas Contains also accepts 10.
        return state.mouseX > frame._layoutLeft && state.mouseX < frame._layoutRight &&
               state.mouseY > frame._layoutTop && state.mouseY < frame._layoutBottom &&
               (ui == nullptr || ui->IsInsideClipRegion(state.mouseX, state.mouseY));
    }

    void Element::Post(UserInterface* ui, DialogInstance* dialog, int32_t code, int32_t a, int32_t b, int32_t c,
                       void* data) const
    {
        // Without a user interface the event is dropped. The cast is needed because Post is const
        // while the queue takes a mutable element.
        if (ui != nullptr)
            ui->PostEvent(dialog, const_cast<Element*>(this), code, _elementId, a, b, c, data);
    }

    void Element::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                         const UpdateState& state)
    {
        // Children run before their parent's own events, so the deepest element posts first and
        // has first claim on a drop.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            // A hidden child is not updated, so it keeps its old mouse-over flag and posts any
            // leave event only once it is visible again.
            Element* child = _children[i];
            if (child != nullptr && child->IsVisible())
                child->Update(time, ui, dialog, state);
        }

        // The old bit must be read before it is overwritten below: enter and leave are the
        // differences between the two values.
        const bool wasOver = (_flags & FlagMouseOver) != 0;
        const bool over = IsMouseOver(state, ui);
        _flags = over ? _flags | FlagMouseOver : _flags & ~FlagMouseOver;
        // Mouse-over is tracked even without the events flag, so an element given that flag while
        // the mouse rests on it posts no late MouseEnter.
        if ((_flags & FlagEvents) == 0)
            return;

        const int32_t x = state.mouseX;
        const int32_t y = state.mouseY;
        if ((_flags & FlagToolTip) != 0)
        {
            const bool hovering = dialog != nullptr && dialog->IsHovering();
            if (over && hovering)
            {
                // The shown flag separates the first hovering update, which begins the tool tip,
                // from later ones, which just move it.
                if ((_flags & FlagToolTipShown) != 0)
                {
                    Post(ui, dialog, ElementEvent::HoverMove, x, y, 0, nullptr);
                    if (ui != nullptr)
                        ui->UpdateToolTip(x, y);
                }
                else
                {
                    Post(ui, dialog, ElementEvent::HoverBegin, x, y, 0, nullptr);
                    if (ui != nullptr)
                        ui->BeginToolTip(dialog, this, x, y);
                }
                _flags |= FlagToolTipShown;
            }
            else if ((_flags & FlagToolTipShown) != 0)
            {
                // Reached once per shown tool tip, when the mouse leaves or the dialog stops
                // hovering, because the flag is cleared at the end.
                if (dialog != nullptr)
                    dialog->EndHover(ui);
                if (ui != nullptr)
                    ui->EndToolTip(this);
                _flags &= ~FlagToolTipShown;
            }
        }

        if (wasOver && !over)
        {
            // Returning here means that a button change in the same update as the leave posts
            // nothing for this element.
            Post(ui, dialog, ElementEvent::MouseLeave, x, y, 0, nullptr);
            return;
        }
        if (!over)
            return;
        if (!wasOver)
            Post(ui, dialog, ElementEvent::MouseEnter, x, y, 0, nullptr);

        // During a drag, enter and leave still go out but button and MouseDrag events do not. The
        // state is a snapshot: after a drop ends the drag, elements updated later still return
        // here, while the live IsDragging keeps them from taking a second drop.
        if (state.dragging)
        {
            // The first (deepest) element under the mouse takes the drop; the drag is over for the elements
            // updated after it in the same update.
            if (state.leftReleased && ui != nullptr && ui->IsDragging())
            {
                // The id and data are read from the running drag, so this must come before
                // EndDragDrop.
                Post(ui, dialog, ElementEvent::Drop, x, y, static_cast<int32_t>(ui->DragDropId()),
                     ui->DragDropData());
                ui->Play(UserInterface::SoundDropped);
                ui->EndDragDrop();
            }
            return;
        }
        // The table order is the posting order when several buttons change in one step: presses go
        // out before releases.
        const struct
        {
            bool happened;
            ElementEvent::Code code;
        } buttons[] = {
            {state.leftPressed, ElementEvent::LeftPressed},     {state.middlePressed, ElementEvent::MiddlePressed},
            {state.rightPressed, ElementEvent::RightPressed},   {state.leftReleased, ElementEvent::LeftReleased},
            {state.middleReleased, ElementEvent::MiddleReleased}, {state.rightReleased, ElementEvent::RightReleased},
        };
        for (const auto& button : buttons)
        {
            if (button.happened)
                Post(ui, dialog, button.code, x, y, 0, nullptr);
        }
        // This tests the distance from the press point, not movement since the last update, so a
        // held mouse resting away from that point keeps posting.
        if (state.leftHeld && (state.dragOffsetX != 0 || state.dragOffsetY != 0))
            Post(ui, dialog, ElementEvent::MouseDrag, x, y, 0, nullptr);
    }

    void Element::Enable(bool enable)
    {
        // System-disabled and the border's flags are not touched, so IsEnabled may still be false
        // after Enable(true).
        _flags = enable ? _flags & ~FlagDisabled : _flags | FlagDisabled;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (_children[i] != nullptr)
                _children[i]->Enable(enable);
        }
    }

    bool Element::Contains(int32_t x, int32_t y, UserInterface* ui) const
    {
        if ((_flags & (FlagHidden | FlagMouseTransparent)) != 0)
            return false;
        const bool inClip = ui == nullptr || ui->IsInsideClipRegion(x, y);
        if (_children.GetCount() > 0)
        {
            if (!inClip)
                return false;
            // A container's own rectangle is not consulted: a point in a gap between children
            // misses, and a list of nothing but null slots holds no point.
            for (int32_t i = 0; i < _children.GetCount(); ++i)
            {
                if (_children[i] != nullptr && _children[i]->Contains(x, y, ui))
                    return true;
            }
            return false;
        }
        return inClip && x >= _layoutLeft && x < _layoutRight && y >= _layoutTop && y < _layoutBottom;
    }

    void Element::SetColor(uint32_t color) { _color = color; }

    Object::InternalPtr<Element> Element::GetBorder() const { return Object::InternalPtr<Element>(_border); }

    void Element::GetAlignedPosition(uint32_t alignment, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int32_t offsetX, int32_t offsetY, int32_t paddingLeft, int32_t paddingRight,
                                     int32_t paddingTop, int32_t paddingBottom, int32_t& x, int32_t& y, int32_t& w,
                                     int32_t& h, bool fillWidth, bool fillHeight)
    {
        // A box larger than the bounds ends up before their start: with left 0, right 100 and w
        // 120, x0 becomes -20.
        int32_t x0 = left + offsetX;
        if (x0 + w > right)
            x0 = right - w;
        int32_t y0 = top + offsetY;
        if (y0 + h > bottom)
            y0 = bottom - h;

        // Padding is added after the push. With left 0, right 100, w 30, offset 20 and paddings of
        // 10, x0 is 30 and a fill gives w = 100 - 10 - 30 = 60. After a fill the three columns
        // yield the same x.
        x0 += paddingLeft;
        if (fillWidth)
            w = right - paddingRight - x0;
        y0 += paddingTop;
        if (fillHeight)
            h = bottom - paddingBottom - y0;

        // Alignment 5 gives column 2 and row 1: right, middle.
        const uint32_t column = alignment < ElementAlignmentCount ? alignment % ElementAlignmentColumns : 0;
        const uint32_t row = alignment < ElementAlignmentCount ? alignment / ElementAlignmentColumns : 0;
        // Bounds 0 to 100 with paddings of 10 and w 30 give x = 10 + 40 - 15 = 35. The two halves
        // are shifted separately, so w 31 also lands at 35.
        if (column == 1)
            x = x0 + ((right - paddingRight - x0) >> 1) - (w >> 1);
        else if (column == 2)
            x = right - paddingRight - w;
        else
            x = x0;
        if (row == 1)
            y = y0 + ((bottom - paddingBottom - y0) >> 1) - (h >> 1);
        else if (row == 2)
            y = bottom - paddingBottom - h;
        else
            y = y0;
    }

    void Element::GetAlignedPosition(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t offsetX,
                                     int32_t offsetY, int32_t& x, int32_t& y, int32_t& w, int32_t& h, bool fillWidth,
                                     bool fillHeight)
    {
        // Measuring must come first, since it refreshes the stored size. The incoming w and h are
        // overwritten; they serve as outputs here.
        ComputeSize();
        w = _layoutWidth;
        h = _layoutHeight;
        GetAlignedPosition(_alignment, left, top, right, bottom, offsetX, offsetY, _paddingLeft, _paddingRight,
                           _paddingTop, _paddingBottom, x, y, w, h, fillWidth || (_flags & FlagFillWidth) != 0,
                           fillHeight || (_flags & FlagFillHeight) != 0);
    }

    void Element::PlaceAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, bool fillWidth,
                               bool fillHeight)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        GetAlignedPosition(left, top, right, bottom, 0, 0, x, y, w, h, fillWidth, fillHeight);
        _layoutLeft = x;
        _layoutTop = y;
        _layoutRight = x + w;
        _layoutBottom = y + h;
    }

    // The minimum applies to the padded size, not the content: a width of 50 with paddings of 5
    // and 5 is 60, and a minimum of 80 raises it to 80.
    void Element::GetPaddedSize(int32_t& w, int32_t& h)
    {
        ComputeSize();
        w = _layoutWidth + _paddingLeft + _paddingRight;
        h = _layoutHeight + _paddingTop + _paddingBottom;
        if (w < _minWidth)
            w = _minWidth;
        if (h < _minHeight)
            h = _minHeight;
        // A full-screen direction replaces the value computed above, the minimum included; the
        // other direction keeps it.
        if ((_flags & (FlagFullScreenWidth | FlagFullScreenHeight)) == 0)
            return;
        const DialogInstance* dialog = GetDialog();
        const UserInterface* ui = dialog != nullptr ? dialog->GetUserInterface() : nullptr;
        const float scale = ui != nullptr ? ui->GetUIScale() : 1.0f;
        const Video::Device* device = Video::Device::Get();
        // A device width of 1920 at scale 0.5 gives 960, with fractions cut off. Without a device
        // the size is 0.
        if ((_flags & FlagFullScreenWidth) != 0)
            w = static_cast<int32_t>(static_cast<float>(device != nullptr ? device->GetWidth() : 0) * scale);
        if ((_flags & FlagFullScreenHeight) != 0)
            h = static_cast<int32_t>(static_cast<float>(device != nullptr ? device->GetHeight() : 0) * scale);
    }

    // Rectangles are absolute, not relative to the parent, so the whole subtree has to move by the
    // same amount.
    void Element::AdjustUpperLeft(int32_t dx, int32_t dy)
    {
        _layoutLeft += dx;
        _layoutRight += dx;
        _layoutTop += dy;
        _layoutBottom += dy;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            if (_children[i] != nullptr)
                _children[i]->AdjustUpperLeft(dx, dy);
        }
        if (_border != nullptr)
            _border->AdjustUpperLeft(dx, dy);
    }

    // The walk does not stop at an ancestor that is already marked, so the root is reached
    // whatever the flags in between. Siblings are not marked.
    void Element::SetNeedsSizeCalc()
    {
        for (Element* element = this; element != nullptr; element = element->_parent)
            element->_flags |= FlagNeedsSize;
    }

    void Element::SetFlagsOnOff(uint32_t on, uint32_t off)
    {
        const uint32_t before = _flags;
        // A bit given in both masks ends up cleared, because off is applied last.
        _flags = (_flags | on) & ~off;
        // The comparison is with the old value, so hiding an element that is already hidden
        // triggers no new measuring.
        if (((before ^ _flags) & FlagHidden) != 0)
            SetNeedsSizeCalc();
    }

    uint32_t Element::ComputeColor(uint32_t color, unsigned char& alpha) const
    {
        // The halved alpha goes back to the caller, so a second call with the same variable on a
        // dimmed element halves it again.
        if ((_flags & FlagDimmed) != 0)
            alpha = static_cast<unsigned char>(alpha >> 1);
        const uint32_t colorAlpha = color >> ElementColorAlphaShift;
        // Dividing by 256 loses a little: 255 with 255 gives 254, and a dimmed element at 255 gets
        // alpha 127 and a result of 126.
        return (color & ElementColorRgbMask) | (((colorAlpha * alpha) >> 8) << ElementColorAlphaShift);
    }

    bool Element::AddChild(Element* child)
    {
        if (child == nullptr && Dialog::IsBuildRefused())
            return false;
        // An earlier parent is not told, so the child must not be in another element's list, or
        // both would delete it.
        if (child != nullptr)
            child->_parent = this;
        _children.Add(child);
        SetNeedsSizeCalc();
        return true;
    }

    // Pointers obtained from Child or FindElement dangle afterwards. Needs-size is not marked
    // here.
    void Element::RemoveChildren()
    {
        for (int32_t i = 0; i < _children.GetCount(); ++i)
            delete _children[i];
        _children.Clear();
    }

    Element* Element::FindElement(const System::String& name)
    {
        // Without this check an empty name would match the first unnamed element.
        if (name.GetLength() == 0)
            return nullptr;
        if (_name == name)
            return this;
        // Null slots are passed over, and border elements are not searched because they are not in
        // the child list.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Element* found = _children[i] != nullptr ? _children[i]->FindElement(name) : nullptr;
            if (found != nullptr)
                return found;
        }
        return nullptr;
    }

    Element* Element::FindElementType(uint32_t type)
    {
        if (Type() == type)
            return this;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Element* found = _children[i] != nullptr ? _children[i]->FindElementType(type) : nullptr;
            if (found != nullptr)
                return found;
        }
        return nullptr;
    }

    // Unlike SetMinSize, this marks no needs-size; GetPaddedSize and GetAlignedPosition read the
    // padding afresh at each call.
    void Element::SetPadding(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        _paddingLeft = left;
        _paddingRight = right;
        _paddingTop = top;
        _paddingBottom = bottom;
    }

    void Element::SetMinSize(int32_t width, int32_t height)
    {
        _minWidth = width;
        _minHeight = height;
        SetNeedsSizeCalc();
    }

    void Element::SetToolTip(const UI::String& text)
    {
        // The text is stored first because IsToolTipValid judges the stored one. The outcome is
        // fixed in the flags at this call; a later Enable does not revisit it.
        _toolTip = text;
        if (IsToolTipValid())
            _flags |= FlagToolTip | FlagEvents;
        else
            _flags &= ~FlagToolTip;
    }

    bool Element::IsToolTipValid() const
    {
        return _toolTipDialog.IsValid() && _toolTip.GetStringTable().IsValid() && _toolTip.Index() >= 0 &&
               (_flags & FlagDisabled) == 0;
    }

    DialogInstance* Element::GetDialog() const
    {
        // A dialog set on an element that has a parent is ignored. The result is null when the
        // root has none, which GetPaddedSize allows for.
        const Element* root = this;
        while (root->_parent != nullptr)
            root = root->_parent;
        return root->_dialog;
    }
}
