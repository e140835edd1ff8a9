#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "object/InternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Input
{
    class KeyMap;
}

namespace UI
{
    class Dialog;
    class DialogInstance;
    class ElementDescription;
    class SpriteContext;
    class UserInterface;

    // The codes of the events elements, dialogs and the user interface post; each is delivered with an element (or
    // null), an id, three values a, b, c and a data pointer. "Mouse x, y" events carry the mouse position in a and
    // b and 0 in c.
    struct ElementEvent
    {
        enum Code : int32_t
        {
            MouseEnter = 0,
            MouseLeave = 1,
            LeftPressed = 2,
            RightPressed = 3,
            MiddlePressed = 4,
            LeftReleased = 5,
            RightReleased = 6,
            MiddleReleased = 7,
            DialogLeftPressed = 8,    // element null
            DialogRightPressed = 9,   // element null
            DialogMiddlePressed = 10, // element null
            MouseDrag = 11,
            Drop = 12,                // the drop target; c the drag id, data the drag data
            DragCancelled = 13,       // element null, id -1; c the drag id, data the drag data
            DragEnded = 14,           // element null, id -1; c the drag id, data the drag data
            HoverBegin = 15,
            HoverMove = 16,
            HoverEnd = 17,            // element null, id 0, no values
            ButtonActivated = 18,
            TimerExpired = 19,        // element null, id the timer's key
            SelectionChanged = 20,    // a the item index
            ValueChanged = 21,
            RadioChanged = 22,
            SliderChanged = 23,
        };
        static constexpr int32_t CodeCount = 24;
    };

    // The base of every live widget: one element per widget of one dialog instance, made from its description
    // (ElementDescription::CreateInstance) or built in code. Elements form a tree hanging from a dialog's root;
    // an element owns its children and its border element.
    //
    // Coordinates are user-interface units. Measuring (ComputeSize) fills the measured size and runs only while
    // the needs-size flag is set; whatever changes a size marks the element and its ancestors (SetNeedsSizeCalc).
    // Placing (ComputeLayout) is given the rectangle its container grants: the element lays its border out over
    // that whole rectangle, places itself inside it by its alignment, padding and fill flags (the member
    // GetAlignedPosition) and lays out its children. Rectangles are left, top inclusive and right, bottom
    // exclusive. Null child slots are skipped by every walk.
    //
    // Main thread only.
    class QUENDLE_API Element : public Object::Internal
    {
        REFLECTED_TYPE(Element);

    public:
        enum Flags : uint32_t
        {
            FlagHidden = 0x1,
            FlagMouseTransparent = 0x2,
            FlagFillWidth = 0x4,
            FlagFillHeight = 0x8,
            FlagFullScreenHeight = 0x10,
            FlagFullScreenWidth = 0x20,
            FlagEvents = 0x10000,
            FlagMouseOver = 0x20000,
            FlagDimmed = 0x40000,
            FlagToolTip = 0x80000,
            FlagToolTipShown = 0x100000,
            FlagPressedInside = 0x200000,
            FlagActivated = 0x400000,
            FlagDisabled = 0x800000,
            FlagSystemDisabled = 0x1000000,
            FlagNeedsSize = 0x8000000,
        };

        // The input of one update, built by the user interface and passed down every tree. Dialogs that take the
        // mouse clear the button bits for the dialogs behind them.
        struct QUENDLE_API UpdateState
        {
            // Every field cleared, the position (-1, -1).
            UpdateState();

            bool dragging;        // a drag-and-drop is under way
            bool leftPressed;     // went down in this input step
            bool middlePressed;
            bool rightPressed;
            bool leftReleased;    // came up in this input step
            bool middleReleased;
            bool rightReleased;
            bool leftHeld;        // is down
            bool rightHeld;
            bool middleHeld;
            int32_t dragOffsetX;  // the left press position minus the mouse while left stays held; else 0
            int32_t dragOffsetY;
            int32_t wheel;
            int32_t mouseX;       // user-interface units
            int32_t mouseY;
            bool captured;        // a dialog higher in the stack took the mouse in this update
            Input::KeyMap* keyMap;
        };

        // No name, padding or minimum size, alignment middle-left, only needs-size set, white, cursor 0, no tool
        // tip, measured size and layout rectangle 0, id -1, no dialog, parent, children or border.
        Element();
        // Copies every field, strings shared. The children and the border are owned by the element copied from:
        // the copy starts without them.
        Element(const Element& source);
        Element& operator=(const Element& source);
        // Deletes the children, then the border element.
        ~Element() override;

        // One empty serializer block of version 0 on a binary stream: the element's state is not persisted.
        void Persist(IO::Stream& stream) override;
        // Measures the element into its measured size, only while needs-size is set; clears the flag.
        virtual void ComputeSize() = 0;
        // Places the element in the rectangle it is granted. The base lays the border out over the same rectangle.
        virtual void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom);
        // The base draws the border element with the same alpha.
        virtual void Draw(SpriteContext& context, unsigned char alpha) const;
        // Updates the visible children, then follows the mouse over the element and posts its events to the user
        // interface's queue with the dialog and the element's id.
        virtual void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                            const UpdateState& state);
        // Clears (true) or sets (false) disabled here and in every child.
        virtual void Enable(bool enable);
        // Hit test: false when hidden or mouse-transparent; an element with children holds the point only through
        // a child; a leaf holds it when it lies in the clip region and in [left, right) x [top, bottom).
        virtual bool Contains(int32_t x, int32_t y, UserInterface* ui) const;
        virtual void SetColor(uint32_t color);
        virtual Object::InternalPtr<Element> GetBorder() const;

        // Placement of a w x h box in the bounds. The box is first pushed left and up so that it does not pass the
        // right and bottom bounds, moved by the offset and the left and top padding; fill width and height then
        // stretch it to the padded bounds; the column (alignment % 3) and row (alignment / 3) place it, centring
        // with arithmetic shifts (the odd unit goes right and down). An alignment above 8 places top-left.
        static void GetAlignedPosition(uint32_t alignment, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       int32_t offsetX, int32_t offsetY, int32_t paddingLeft, int32_t paddingRight,
                                       int32_t paddingTop, int32_t paddingBottom, int32_t& x, int32_t& y, int32_t& w,
                                       int32_t& h, bool fillWidth, bool fillHeight);
        // The same for this element: measured first, its own alignment and padding, filling a direction when asked
        // or when its fill flag is set.
        void GetAlignedPosition(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t offsetX,
                                int32_t offsetY, int32_t& x, int32_t& y, int32_t& w, int32_t& h, bool fillWidth,
                                bool fillHeight);
        // Measured size plus padding, at least the minimum size; the screen's size in user-interface units under
        // the full-screen flags (the scale of the user interface of the root's dialog, 1 without one).
        void GetPaddedSize(int32_t& w, int32_t& h);
        // Moves the laid-out element, its children and its border without measuring.
        void AdjustUpperLeft(int32_t dx, int32_t dy);
        // Marks needs-size on the element and every ancestor.
        void SetNeedsSizeCalc();
        // flags = (flags | on) & ~off; a change of hidden marks needs-size up the chain.
        void SetFlagsOnOff(uint32_t on, uint32_t off);
        // The colour with its alpha byte scaled by alpha / 256; on a dimmed element alpha is halved first and
        // written back.
        uint32_t ComputeColor(uint32_t color, unsigned char& alpha) const;

        // Takes ownership of a non-null child, appended (a null slot is kept as it is); marks needs-size. True when
        // the slot was added: while a dialog's element build is refused for its size (Dialog::IsBuildRefused), null
        // slots are not, so that a container of millions of empty slots stops growing.
        bool AddChild(Element* child);
        // Deletes every child and empties the list.
        void RemoveChildren();
        int32_t ChildCount() const { return _children.GetCount(); }
        // The slot as stored, possibly null.
        Element* Child(int32_t index) const { return _children[index]; }
        // Depth first, the element before its children: the first whose name equals the non-empty name exactly.
        Element* FindElement(const System::String& name);
        // The same walk: the first whose Type() is the id (derived classes do not match).
        Element* FindElementType(uint32_t type);

        System::String GetName() const { return _name; }
        void SetName(const System::String& name) { _name = name; }

        void SetPadding(int32_t left, int32_t right, int32_t top, int32_t bottom);
        int32_t GetLeftPad() const { return _paddingLeft; }
        int32_t GetRightPad() const { return _paddingRight; }
        int32_t GetTopPad() const { return _paddingTop; }
        int32_t GetBottomPad() const { return _paddingBottom; }
        // Marks needs-size.
        void SetMinSize(int32_t width, int32_t height);
        int32_t GetMinWidth() const { return _minWidth; }
        int32_t GetMinHeight() const { return _minHeight; }
        void SetAlignment(uint32_t alignment) { _alignment = alignment; }
        uint32_t GetAlignment() const { return _alignment; }

        uint32_t GetElementFlags() const { return _flags; }
        bool IsVisible() const { return (_flags & FlagHidden) == 0; }
        bool IsDisabled() const { return (_flags & FlagDisabled) != 0; }
        bool IsSystemDisabled() const { return (_flags & FlagSystemDisabled) != 0; }
        bool IsEnabled() const { return (_flags & (FlagDisabled | FlagSystemDisabled)) == 0; }
        bool NeedsSizeCalc() const { return (_flags & FlagNeedsSize) != 0; }
        bool WasActivated() const { return (_flags & FlagActivated) != 0; }

        uint32_t GetColor() const { return _color; }
        int32_t GetMouseCursorIndex() const { return _cursorIndex; }

        // Stores the table text; tool-tip and events are set when a tool-tip dialog is set, the text is valid and
        // the element is not disabled; otherwise tool-tip alone is cleared.
        void SetToolTip(const UI::String& text);
        // A literal text shown instead of the table's when not empty.
        void SetToolTipString(const System::String& text) { _toolTipString = text; }
        UI::String GetToolTip() const { return _toolTip; }
        System::String GetToolTipString() const { return _toolTipString; }
        Object::ExternalPtr<Dialog> GetToolTipDialog() const { return _toolTipDialog; }
        // A tool-tip dialog and a table are set, the index is 0 or more and the element is not disabled.
        bool IsToolTipValid() const;

        int32_t GetLayoutWidth() const { return _layoutWidth; }
        int32_t GetLayoutHeight() const { return _layoutHeight; }
        int32_t GetLayoutLeft() const { return _layoutLeft; }
        int32_t GetLayoutTop() const { return _layoutTop; }
        int32_t GetLayoutRight() const { return _layoutRight; }
        int32_t GetLayoutBottom() const { return _layoutBottom; }

        void SetUserData(Object::Base* data) { _userData = data; }
        Object::Base* GetUserData() const { return _userData; }
        void SetElementId(int32_t id) { _elementId = id; }
        int32_t GetElementId() const { return _elementId; }
        // The dialog of a root element.
        void SetDialogParent(DialogInstance* dialog) { _dialog = dialog; }
        DialogInstance* GetDialogParent() const { return _dialog; }
        // The dialog of the tree: the root's.
        DialogInstance* GetDialog() const;
        void SetParent(Element* parent) { _parent = parent; }
        Element* GetParent() const { return _parent; }

    protected:
        // Places the element in the granted rectangle by GetAlignedPosition (no offset) and keeps the result as its
        // layout rectangle; fill width or height stretch it along that direction as the fill flags do.
        void PlaceAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, bool fillWidth = false,
                          bool fillHeight = false);
        // Whether the mouse lies strictly inside the rectangle (of the border when there is one) and in the
        // clip region.
        bool IsMouseOver(const UpdateState& state, UserInterface* ui) const;
        // Posts an event of this element with its id to the user interface's queue.
        void Post(UserInterface* ui, DialogInstance* dialog, int32_t code, int32_t a, int32_t b, int32_t c,
                  void* data) const;

        System::String _name;
        int32_t _paddingLeft;
        int32_t _paddingRight;
        int32_t _paddingTop;
        int32_t _paddingBottom;
        int32_t _minWidth;
        int32_t _minHeight;
        uint32_t _alignment;
        uint32_t _flags;
        uint32_t _color;
        int32_t _cursorIndex;
        Object::ExternalPtr<Dialog> _toolTipDialog;
        UI::String _toolTip;
        System::String _toolTipString;
        int32_t _layoutWidth;   // measured
        int32_t _layoutHeight;
        int32_t _layoutLeft;
        int32_t _layoutTop;
        int32_t _layoutRight;
        int32_t _layoutBottom;
        Object::Base* _userData;
        int32_t _elementId;
        DialogInstance* _dialog;
        Element* _parent;
        Collection::Array<Element*> _children;
        Element* _border;

    private:
        friend class ElementDescription;
    };
}
