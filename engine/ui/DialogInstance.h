#pragma once

#include "collection/Array.h"
#include "collection/LinkedList.h"
#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "object/InternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class DialogController;
    class DialogControllerConfig;
    class ElementDescription;
    class SpriteContext;
    class UserInterface;

    // A live window: the element tree of a dialog with its place among the other dialogs, its controllers, timers,
    // hover tracking and settings. Events its elements, timers and the dialog itself post come back to it through
    // OnElementEvent when the user interface delivers them, and the base hands them to every controller. The
    // instance owns its root and its controllers; child dialogs are not owned.
    //
    // Hover: the dialog is hovering once the mouse has stood still over it for more than HoverDelay in sum since
    // the last hover ended; elements with tool tips show them while it lasts, and EndHover ends it.
    //
    // Settings: the creator may hand a buffer in which the dialog keeps its settings while it is closed:
    //   offset 0  u32 SettingsMarker (only in a buffer of at least 4 bytes; a buffer without it gives defaults)
    //   offset 4  one serializer block of version 0: the dialog's own part (OnSerializeSettings), i32 controller
    //             count, then per controller u32 its type id and one nested block of version 0 with its part.
    // A stored entry for a type id no controller has is passed over; each controller reads within its own block.
    //
    // An instance without a root (a resource that names none) is passed over by every walk: it neither updates,
    // lays out, holds the mouse nor draws.
    //
    // Main thread only.
    class QUENDLE_API DialogInstance : public Object::Internal
    {
        REFLECTED_TYPE(DialogInstance);

    public:
        static constexpr uint32_t SettingsMarker = 0xDEADBEEF;
        // The still time after which a dialog hovers.
        static constexpr float HoverDelay = 0.25f;

        struct Timer
        {
            System::Time interval;
            System::Time remaining;
            int32_t key;
        };

        // Everything empty or null, for the type record.
        DialogInstance();
        // The instance of a dialog resource: its flags, its root made through the dialog (overrides applied), its
        // background, then its controllers attached in order. Appended to the parent's children when there is a
        // parent. The settings buffer stays the creator's.
        DialogInstance(UserInterface* ui, const Dialog* dialog, DialogInstance* parent, Object::Base* owner,
                       void* settings, int32_t size);
        // An instance on an element tree built in code: the root becomes owned and gets this dialog; the instance
        // is appended to the parent's children when there is a parent. The settings buffer stays the creator's.
        DialogInstance(UserInterface* ui, Element* root, DialogInstance* parent, Object::Base* owner, void* settings,
                       int32_t size);
        DialogInstance(const DialogInstance&) = delete;
        DialogInstance& operator=(const DialogInstance&) = delete;
        // Deletes the root's tree and the controllers.
        ~DialogInstance() override;

        // Nothing is persisted.
        void Persist(IO::Stream& stream) override;
        // The controllers' OnOpened in order, then the settings are read.
        virtual void OnOpened();
        // The settings are written, then the controllers' OnClosed in order.
        virtual void OnClosed();
        // The controllers' OnUpdateLayout in order.
        virtual void OnUpdateLayout();
        // The controllers' OnUpdate in order.
        virtual void OnUpdate(const System::Time& time);
        // An event one of its elements, its timers or the user interface posted; the controllers' OnElementEvent
        // in order.
        virtual void OnElementEvent(Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data);
        // The dialog's own part of the settings, in the stream's direction; nothing in the base.
        virtual void OnSerializeSettings(IO::Stream& stream);

        UserInterface* GetUserInterface() const { return _userInterface; }
        void SetUserInterface(UserInterface* ui) { _userInterface = ui; }
        const Dialog* GetDialog() const { return _dialog; }
        DialogInstance* GetParent() const { return _parent; }
        void* GetUserObject() const { return _userObject; }
        Element* GetRoot() const { return _root; }
        const Collection::LinkedList<DialogInstance*>& GetChildren() const { return _children; }
        Sprite GetBackground() const { return _background; }

        uint32_t GetFlags() const { return _flags; }
        // flags = (flags | on) & ~off.
        void SetFlagsOnOff(uint32_t on, uint32_t off) { _flags = (_flags | on) & ~off; }
        bool PausesGame() const { return (_flags & Dialog::FlagPausesGame) != 0; }
        bool IsModal() const { return (_flags & Dialog::FlagModal) != 0; }
        bool NoMouseCapture() const { return (_flags & Dialog::FlagNoMouseCapture) != 0; }
        bool PerElementCapture() const { return (_flags & Dialog::FlagPerElementCapture) != 0; }
        bool IsFirstDraw() const { return (_flags & Dialog::FlagFirstDraw) != 0; }
        bool DeleteOnClose() const { return (_flags & Dialog::FlagKeep) == 0; }
        // The resource's flag; false without a resource.
        bool IsDrawnUnderFirstDraw() const;
        // The resource's draw level, 0 without a resource.
        int32_t GetDrawLevel() const;

        void SetDialogResult(int32_t result) { _result = result; }
        int32_t GetResult() const { return _result; }
        int32_t GetLeftCorner() const { return _leftCorner; }
        int32_t GetTopCorner() const { return _topCorner; }

        // Adds an element made from the description (with a dialog of its own, so that no overrides apply) to the
        // group element (a GroupElement) of that name, then attaches a controller of the type id (none for 0) with
        // that element (or null) as its container. Without such a group element the element is not made.
        void AddController(uint32_t type, Object::Base* owner, Object::ExternalPtr<DialogControllerConfig> config,
                           Object::ExternalPtr<ElementDescription> description, const System::String& groupName);
        // Makes an object of the registered class of the type id, sets it up and tells it OnCreated, then appends
        // it. Nothing (null) when the class is not registered, cannot be made or is not a controller.
        DialogController* AddController(uint32_t type, Object::Base* owner,
                                        Object::ExternalPtr<DialogControllerConfig> config, Element* container);
        // The first controller whose Type() is the id; null for none.
        DialogController* GetController(uint32_t type) const;
        int32_t GetControllerCount() const { return _controllers.GetCount(); }
        DialogController* GetControllerAt(int32_t index) const { return _controllers[index]; }

        // The root's searches; null without a root.
        Object::InternalPtr<Element> FindElement(const System::String& name) const;
        Object::InternalPtr<Element> FindElementType(uint32_t type) const;

        // A timer of that key restarts with the interval; otherwise one is appended. Each update takes the
        // elapsed time off every timer in order; one at or below 0 posts TimerExpired (element null, id the key,
        // values 0) and starts again from its interval: at most once per update, the overshoot dropped.
        void StartTimer(int32_t key, System::Time interval);
        // Removes the first timer of the key; nothing when none has it.
        void StopTimer(int32_t key);
        int32_t GetTimerCount() const { return _timers.GetCount(); }
        const Timer& GetTimer(int32_t index) const { return _timers[index]; }

        // Writes the settings blob into the creator's buffer; nothing without a buffer of at least 4 bytes.
        void SaveSettings();
        // Reads the settings blob; nothing without a buffer of at least 4 bytes starting with the marker.
        void LoadSettings();

        // One update of the dialog and its children, called for each dialog without a parent from the front of
        // the stack backwards. With a modal child only the children are updated. Otherwise: OnUpdate, hover,
        // the root's update, timers, then, unless no-capture, a dialog holding the mouse posts the presses of this
        // step as dialog press events (element null, id 0, a and b the mouse) and clears every button bit of the
        // state but dragging and sets captured, so that the dialogs behind see no buttons and do not hover; then
        // the children, oldest first, with that state.
        void Update(const System::Time& time, UserInterface* ui, Element::UpdateState& state);
        // OnUpdateLayout, then the root placed by its own rule in the rectangle, shifted by the corners, and laid
        // out in its padded box (the placed corner less the root's left and top padding, with its padded size).
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom);
        // Moves the laid-out dialog so that the root's upper left corner is at (x, y) (pixels when scaled, units
        // otherwise), kept on the screen: a root larger than the screen gets a negative corner.
        void SetUpperLeft(int32_t x, int32_t y, bool scaled);
        // Whether the dialog holds the mouse at the point: never under no-capture; the root's hit test under
        // per-element capture; otherwise the root's layout rectangle with all four edges.
        bool Contains(int32_t x, int32_t y) const;
        // The cursor of the deepest, last visible child that is not mouse-transparent and whose layout rectangle
        // holds the point; the element's own when none does. 0 without a root.
        int32_t GetMouseCursorIndex(int32_t x, int32_t y) const;
        int32_t GetMouseCursorIndex(const Element* element, int32_t x, int32_t y) const;

        bool IsHovering() const { return _hovering; }
        // When hovering, stops and posts HoverEnd (element null, id 0, values 0); the hover time restarts at 0.
        void EndHover(UserInterface* ui);
        // Closes the children, oldest first, through the user interface the dialog was made for (its CloseDialog
        // takes each out of the list) until none is left.
        void CloseChildren() { CloseChildren(_userInterface); }
        // The same through the given interface. A child that the interface neither shows nor queues, or every child
        // when there is no interface, is only taken out of the list.
        void CloseChildren(UserInterface* ui);
        // Takes this dialog out of its parent's children; the parent pointer stays.
        void Detach();

        // The root at full alpha with text deferred, then the deferred text.
        void Draw(SpriteContext& context) const;
        // The background sprite in the background colour over the rectangle, centred with its aspect ratio kept.
        void DrawBackground(SpriteContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom);

    protected:
        UserInterface* _userInterface;
        const Dialog* _dialog;
        uint32_t _flags;
        int32_t _result;
        DialogInstance* _parent;
        Object::Base* _userObject;
        Collection::LinkedList<DialogInstance*> _children;
        Element* _root;
        Sprite _background;
        Collection::Array<Timer> _timers;
        Collection::Array<DialogController*> _controllers;
        int32_t _leftCorner;
        int32_t _topCorner;
        int32_t _lastMouseX;
        int32_t _lastMouseY;
        bool _hovering;
        System::Time _hoverTime;
        void* _settings;
        int32_t _settingsSize;

    private:
        // The screen in user-interface units.
        void GetScreenUnits(int32_t& width, int32_t& height) const;
    };
}
