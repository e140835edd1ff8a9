/*
 * Runs a live dialog window: it builds the element tree and controllers, then passes updates,
 * layout, events and settings on to them. Construction makes the root first, because attaching a
 * controller may search it for a group. Each update goes from the dialog's own handlers through
 * hover, root and timers to the mouse and then the children, all sharing one input state that a
 * dialog under the mouse strips of its buttons. Events are posted to the user interface rather
 * than handled on the spot. Settings travel through a buffer of the creator, read after the
 * controllers open and written before they close.
 */
#include "ui/DialogInstance.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"
#include "ui/ElementDescription.h"
#include "ui/GroupElement.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(DialogInstance, Object::Internal);

    namespace DialogSettingsBlob
    {
        // The frame of a serializer block: begin marker and size before the version, then the end marker.
        constexpr uint32_t BlockHeadBytes = 8;
        constexpr uint32_t BlockVersionBytes = 4;
        // One stored controller entry at the least: its type id and an empty nested block.
        constexpr uint32_t EntryStoredSize = 4 + BlockHeadBytes + BlockVersionBytes + 4;

        // Builds the value from single bytes, lowest first, so neither the alignment of the buffer
        // nor the byte order of the machine matters. Bytes 01 02 00 00 give 0x0201, which is 513.
        // The caller must make sure that four bytes are there.
        uint32_t ReadU32(const uint8_t* bytes)
        {
            return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                   static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        }
    }

    DialogInstance::DialogInstance()
        : _userInterface(nullptr), _dialog(nullptr), _flags(0), _result(0), _parent(nullptr), _userObject(nullptr),
          _root(nullptr), _leftCorner(0), _topCorner(0), _lastMouseX(-1), _lastMouseY(-1), _hovering(false),
          _hoverTime(), _settings(nullptr), _settingsSize(0)
    {
    }

    // The flags are copied from the resource, so SetFlagsOnOff changes this window alone. With a
    // null dialog the instance has no root, flags or controllers, but it still joins the parent's
    // children.
    DialogInstance::DialogInstance(UserInterface* ui, const Dialog* dialog, DialogInstance* parent,
                                   Object::Base* owner, void* settings, int32_t size)
        : _userInterface(ui), _dialog(dialog), _flags(dialog != nullptr ? dialog->GetFlags() : 0), _result(0),
          _parent(parent), _userObject(owner), _root(dialog != nullptr ? dialog->CreateElements() : nullptr),
          _background(dialog != nullptr ? dialog->GetBackgroundSprite() : Sprite()), _leftCorner(0), _topCorner(0),
          _lastMouseX(-1), _lastMouseY(-1), _hovering(false), _hoverTime(), _settings(settings), _settingsSize(size)
    {
        if (_root != nullptr)
            _root->SetDialogParent(this);
        if (_parent != nullptr)
            _parent->_children.AddLast(this);
        if (dialog == nullptr)
            return;
        // Runs last, since AddController looks up groups in the root. OnCreated is therefore
        // called while a class derived from DialogInstance is not built yet: virtual calls on the
        // dialog from there reach the versions of this class.
        for (int32_t i = 0; i < dialog->GetControllerCount(); ++i)
        {
            const Dialog::ElementController& entry = dialog->GetController(i);
            AddController(entry.typeId, owner, entry.configuration, entry.description, entry.groupName);
        }
    }

    // No resource stands behind this form, so the flags start at 0 and have to be set with
    // SetFlagsOnOff, and controllers have to be added by hand.
    DialogInstance::DialogInstance(UserInterface* ui, Element* root, DialogInstance* parent, Object::Base* owner,
                                   void* settings, int32_t size)
        : _userInterface(ui), _dialog(nullptr), _flags(0), _result(0), _parent(parent), _userObject(owner),
          _root(root), _leftCorner(0), _topCorner(0), _lastMouseX(-1), _lastMouseY(-1), _hovering(false),
          _hoverTime(), _settings(settings), _settingsSize(size)
    {
        if (_root != nullptr)
            _root->SetDialogParent(this);
        if (_parent != nullptr)
            _parent->_children.AddLast(this);
    }

    DialogInstance::~DialogInstance()
    {
        // The tree goes before the controllers, so a controller's destructor must not use its
        // container or other elements of the dialog.
        delete _root;
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            delete _controllers[i];
    }

    void DialogInstance::Persist(IO::Stream&) {}

    void DialogInstance::OnOpened()
    {
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            _controllers[i]->OnOpened();
        // Read after every controller has opened, so stored values replace the defaults that
        // OnOpened may have set.
        LoadSettings();
    }

    void DialogInstance::OnClosed()
    {
        // Written while the controllers are still open, before OnClosed lets them give up the
        // state they would store.
        SaveSettings();
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            _controllers[i]->OnClosed();
    }

    void DialogInstance::OnUpdateLayout()
    {
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            _controllers[i]->OnUpdateLayout();
    }

    void DialogInstance::OnUpdate(const System::Time& time)
    {
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            _controllers[i]->OnUpdate(time);
    }

    void DialogInstance::OnElementEvent(Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                        void* data)
    {
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
            _controllers[i]->OnElementEvent(element, code, id, a, b, c, data);
    }

    void DialogInstance::OnSerializeSettings(IO::Stream&) {}

    // Asks the resource and not the copied _flags, so SetFlagsOnOff has no influence on the
    // answer.
    bool DialogInstance::IsDrawnUnderFirstDraw() const
    {
        return _dialog != nullptr && (_dialog->GetFlags() & Dialog::FlagDrawnUnderFirstDraw) != 0;
    }

    int32_t DialogInstance::GetDrawLevel() const { return _dialog != nullptr ? _dialog->GetDrawLevel() : 0; }

    void DialogInstance::AddController(uint32_t type, Object::Base* owner,
                                       Object::ExternalPtr<DialogControllerConfig> config,
                                       Object::ExternalPtr<ElementDescription> description,
                                       const System::String& groupName)
    {
        Element* container = nullptr;
        // Without a description the search is skipped and the container stays null; the controller
        // below is attached all the same.
        Element* group = description.IsValid() && _root != nullptr ? _root->FindElement(groupName) : nullptr;
        if (group != nullptr && group->IsDerivedFrom(GroupElement::TypeId()))
        {
            // A dialog of its own: the overrides of this dialog do not reach a controller's element.
            const Dialog plain;
            container = description->CreateInstance(&plain);
            if (container != nullptr)
                group->AddChild(container);
        }
        // Type id 0 stands for an entry that adds an element and has no controller.
        if (type != 0)
            AddController(type, owner, config, container);
    }

    // Attaches in a fixed order: make, check the class, Setup, OnCreated, append. Each failure
    // returns null and leaves the controller list as it was.
    DialogController* DialogInstance::AddController(uint32_t type, Object::Base* owner,
                                                    Object::ExternalPtr<DialogControllerConfig> config,
                                                    Element* container)
    {
        const Object::Factory* factory = Object::Factory::Get();
        Object::Base* made = factory != nullptr ? factory->CreateObject(type) : nullptr;
        if (made == nullptr)
            return nullptr;
        // The type id can name any registered class, so the check has to come before the
        // static_cast. An object of another class has no owner yet and is deleted here.
        if (!made->IsDerivedFrom(DialogController::TypeId()))
        {
            delete made;
            return nullptr;
        }
        DialogController* controller = static_cast<DialogController*>(made);
        // Setup precedes OnCreated so that the handler can already use its dialog, configuration
        // and container.
        controller->Setup(owner, this, config, container);
        controller->OnCreated();
        // Appended only after OnCreated: during that call GetController does not find the new
        // controller, and a controller attached from inside it comes earlier in the list.
        _controllers.Add(controller);
        return controller;
    }

    DialogController* DialogInstance::GetController(uint32_t type) const
    {
        for (int32_t i = 0; i < _controllers.GetCount(); ++i)
        {
            // Compares the exact type id, so asking for a base class does not find a controller of
            // a derived class.
            if (_controllers[i]->Type() == type)
                return _controllers[i];
        }
        return nullptr;
    }

    Object::InternalPtr<Element> DialogInstance::FindElement(const System::String& name) const
    {
        return Object::InternalPtr<Element>(_root != nullptr ? _root->FindElement(name) : nullptr);
    }

    Object::InternalPtr<Element> DialogInstance::FindElementType(uint32_t type) const
    {
        return Object::InternalPtr<Element>(_root != nullptr ? _root->FindElementType(type) : nullptr);
    }

    void DialogInstance::StartTimer(int32_t key, System::Time interval)
    {
        // Reusing the entry keeps one timer per key, which is why StopTimer can end at its first
        // match. A restart also discards the time already run: a 5 second timer with 1 second
        // left, started again with 3, has 3 left.
        for (int32_t i = 0; i < _timers.GetCount(); ++i)
        {
            if (_timers[i].key == key)
            {
                _timers[i].interval = interval;
                _timers[i].remaining = interval;
                return;
            }
        }
        _timers.Add(Timer{interval, interval, key});
    }

    void DialogInstance::StopTimer(int32_t key)
    {
        for (int32_t i = 0; i < _timers.GetCount(); ++i)
        {
            if (_timers[i].key == key)
            {
                _timers.RemoveAt(i);
                return;
            }
        }
    }

    void DialogInstance::SaveSettings()
    {
        // Fewer than four bytes cannot hold the marker, so such a buffer is left untouched.
        if (_settings == nullptr || _settingsSize < 4)
            return;
        IO::MemoryStream stream;
        if (!stream.Create(_settings, _settingsSize))
            return;
        const uint32_t marker = SettingsMarker;
        // Lowest byte first, the order in which ReadU32 puts the marker together again on loading.
        const uint8_t markerBytes[4] = {static_cast<uint8_t>(marker), static_cast<uint8_t>(marker >> 8),
                                        static_cast<uint8_t>(marker >> 16), static_cast<uint8_t>(marker >> 24)};
        stream.Write(4, markerBytes);
        // The outer block opens behind the marker. The dialog's own part, the count and the
        // entries follow in the order LoadSettings reads them, so both methods must change
        // together.
        IO::Serializer serializer(stream, 0);
        OnSerializeSettings(stream);
        int32_t count = _controllers.GetCount();
        serializer.Serialize(count);
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t type = _controllers[i]->Type();
            serializer.Serialize(type);
            // Lives for one pass of the loop, so each controller's part gets a nested block of its
            // own. That frame lets loading step over an entry it has no controller for.
            IO::Serializer entry(stream, 0);
            _controllers[i]->OnSerializeSettings(stream);
        }
    }

    void DialogInstance::LoadSettings()
    {
        if (_settings == nullptr || _settingsSize < 4)
            return;
        uint8_t* const bytes = static_cast<uint8_t*>(_settings);
        // A buffer that was never saved to lacks the marker; the controllers then keep what they
        // set up themselves.
        if (DialogSettingsBlob::ReadU32(bytes) != SettingsMarker)
            return;
        IO::MemoryStream stream;
        if (!stream.Open(_settings, _settingsSize) || !stream.SetCurrentPos(4))
            return;
        IO::Serializer serializer(stream, 0);
        if (serializer.HasFailed())
            return;
        OnSerializeSettings(stream);
        int32_t count = 0;
        // An entry takes at least 20 bytes: 4 for the type id, 8 for the block head, 4 for the
        // version and 4 for the end marker. A refused count ends the load before any controller is
        // read.
        if (!serializer.SerializeCount(count, DialogSettingsBlob::EntryStoredSize, 0))
            return;
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            uint32_t type = 0;
            serializer.Serialize(type);
            if (serializer.HasFailed())
                return;
            // Remembers where the nested block begins, before the serializer moves the stream past
            // its head; the size and payload are located from here.
            const uint32_t start = stream.GetCurrentPos();
            IO::Serializer entry(stream, 0);
            DialogController* controller = GetController(type);
            // Passes over this entry alone. The loop condition still ends the load once the outer
            // serializer has failed.
            if (entry.HasFailed() || controller == nullptr)
                continue;
            // The frame was checked when the block opened: its size lies inside the buffer. The controller reads
            // a stream of exactly its payload, so it cannot read past its own block.
            const uint32_t size = DialogSettingsBlob::ReadU32(bytes + start + 4);
            // The stored size includes the version but not the 8 byte head. With a size of 20 the
            // payload starts 12 bytes after the block's start and is 16 bytes long.
            IO::MemoryStream part;
            if (part.Open(bytes + start + DialogSettingsBlob::BlockHeadBytes + DialogSettingsBlob::BlockVersionBytes,
                          static_cast<int32_t>(size - DialogSettingsBlob::BlockVersionBytes)))
                controller->OnSerializeSettings(part);
        }
    }

    void DialogInstance::Update(const System::Time& time, UserInterface* ui, Element::UpdateState& state)
    {
        if (_root == nullptr)
            return;
        bool modalChild = false;
        // One modal child is enough to hold back this dialog's handlers, hover, root and timers.
        // The flag is read afresh on each update, so they resume once the child is gone from the
        // list.
        for (auto child = _children.GetFirst(); child.IsValid(); child.Next())
            modalChild = modalChild || (*child)->IsModal();
        if (!modalChild)
        {
            OnUpdate(time);

            // A held button ends a running hover and keeps further still time from being counted.
            if (state.leftHeld || state.rightHeld || state.middleHeld)
            {
                if (_hovering)
                    EndHover(ui);
            }
            else if (!state.captured && Contains(state.mouseX, state.mouseY))
            {
                // The first update at a new position only records it; time counts from the next
                // one. From zero, with updates of 0.1 seconds, the following three bring the sum
                // to 0.3, above the delay of 0.25, and hovering begins.
                if (state.mouseX == _lastMouseX && state.mouseY == _lastMouseY)
                {
                    _hoverTime += time;
                    if (_hoverTime > System::Time(HoverDelay))
                        _hovering = true;
                }
                _lastMouseX = state.mouseX;
                _lastMouseY = state.mouseY;
            }

            // The elements see the input before the dialog does, because the mouse step below
            // clears the buttons.
            _root->Update(time, ui, this, state);

            for (int32_t i = 0; i < _timers.GetCount(); ++i)
            {
                Timer& timer = _timers[i];
                timer.remaining -= time;
                if (timer.remaining <= System::Time())
                {
                    if (ui != nullptr)
                        ui->PostEvent(this, nullptr, ElementEvent::TimerExpired, timer.key, 0, 0, 0, nullptr);
                    // Restarts from the full interval and also without a user interface to post
                    // to. With an interval of 1 second, 0.1 left and an update of 0.3, the
                    // remainder falls to -0.2 and is set to 1, not 0.8.
                    timer.remaining = timer.interval;
                }
            }

            // Tests the mouse after OnUpdate and the root's update, so a move made there counts in
            // this step.
            if (Contains(state.mouseX, state.mouseY))
            {
                const struct
                {
                    bool pressed;
                    ElementEvent::Code code;
                } presses[] = {{state.leftPressed, ElementEvent::DialogLeftPressed},
                               {state.rightPressed, ElementEvent::DialogRightPressed},
                               {state.middlePressed, ElementEvent::DialogMiddlePressed}};
                for (const auto& press : presses)
                {
                    if (press.pressed && ui != nullptr)
                        ui->PostEvent(this, nullptr, press.code, 0, state.mouseX, state.mouseY, 0, nullptr);
                }
                // Cleared whether or not a press was posted: the mere position of the mouse over
                // this dialog keeps releases and held buttons from those updated later.
                state.leftPressed = state.rightPressed = state.middlePressed = false;
                state.leftReleased = state.rightReleased = state.middleReleased = false;
                state.leftHeld = state.rightHeld = state.middleHeld = false;
                state.captured = true;
            }
        }
        // Outside the modal test, since the children, the modal one among them, must go on running
        // while this dialog is held back.
        for (auto child = _children.GetFirst(); child.IsValid(); child.Next())
            (*child)->Update(time, ui, state);
    }

    void DialogInstance::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // Called before any size is read, so that changes the controllers make to the elements
        // enter this layout. It runs even without a root.
        OnUpdateLayout();
        if (_root == nullptr)
            return;
        int32_t w = 0, h = 0;
        _root->GetPaddedSize(w, h);
        // Placed as the box it is laid out in: a minimum size beyond what the root holds counts, so that a centred
        // window larger than its content stays centred and on the screen.
        int32_t placedWidth = std::max(_root->GetLayoutWidth(),
                                       _root->GetMinWidth() - _root->GetLeftPad() - _root->GetRightPad());
        int32_t placedHeight = std::max(_root->GetLayoutHeight(),
                                        _root->GetMinHeight() - _root->GetTopPad() - _root->GetBottomPad());
        const uint32_t flags = _root->GetElementFlags();
        int32_t x = 0, y = 0;
        Element::GetAlignedPosition(_root->GetAlignment(), left, top, right, bottom, _leftCorner, _topCorner,
                                    _root->GetLeftPad(), _root->GetRightPad(), _root->GetTopPad(),
                                    _root->GetBottomPad(), x, y, placedWidth, placedHeight,
                                    (flags & Element::FlagFillWidth) != 0, (flags & Element::FlagFillHeight) != 0);
        // The root is granted its padded box, which starts its padding before the placed corner: a frame over that
        // box covers the padding on every side and stays on the screen where the placement keeps the root.
        const int32_t boxLeft = x - _root->GetLeftPad();
        const int32_t boxTop = y - _root->GetTopPad();
        _root->ComputeLayout(boxLeft, boxTop, boxLeft + w, boxTop + h);
    }

    // Multiplies the device size by the interface scale and drops the fraction: 1920 pixels at a
    // scale of 0.5 are 960 units. Without a device both results are 0.
    void DialogInstance::GetScreenUnits(int32_t& width, int32_t& height) const
    {
        const Video::Device* device = Video::Device::Get();
        const float scale = _userInterface != nullptr ? _userInterface->GetUIScale() : 1.0f;
        width = static_cast<int32_t>(static_cast<float>(device != nullptr ? device->GetWidth() : 0) * scale);
        height = static_cast<int32_t>(static_cast<float>(device != nullptr ? device->GetHeight() : 0) * scale);
    }

    void DialogInstance::SetUpperLeft(int32_t x, int32_t y, bool scaled)
    {
        if (_root == nullptr)
            return;
        if (scaled && _userInterface != nullptr)
        {
            x = _userInterface->UIScaled(x);
            y = _userInterface->UIScaled(y);
        }
        int32_t w = 0, h = 0, screenWidth = 0, screenHeight = 0;
        _root->GetPaddedSize(w, h);
        GetScreenUnits(screenWidth, screenHeight);
        // The lower limit is applied first and the far edge second, so the far edge wins. On a
        // screen 800 wide, a root 1000 wide ends at -200.
        x = x < 0 ? 0 : x;
        if (x + w > screenWidth)
            x = screenWidth - w;
        y = y < 0 ? 0 : y;
        if (y + h > screenHeight)
            y = screenHeight - h;
        if (x == _leftCorner && y == _topCorner)
            return;
        // The elements are shifted by the difference to the stored corner: going from 100 to 150
        // moves them by 50. The corners must be updated after this call, or the difference would
        // be 0.
        _root->AdjustUpperLeft(x - _leftCorner, y - _topCorner);
        _leftCorner = x;
        _topCorner = y;
    }

    // Update uses this for hover as well as for presses, so a no-capture dialog neither starts
    // hovering nor posts press events.
    bool DialogInstance::Contains(int32_t x, int32_t y) const
    {
        if (_root == nullptr || NoMouseCapture())
            return false;
        if (PerElementCapture())
            return _root->Contains(x, y, _userInterface);
        return x >= _root->GetLayoutLeft() && x <= _root->GetLayoutRight() && y >= _root->GetLayoutTop() &&
               y <= _root->GetLayoutBottom();
    }

    int32_t DialogInstance::GetMouseCursorIndex(int32_t x, int32_t y) const
    {
        return _root != nullptr ? GetMouseCursorIndex(_root, x, y) : 0;
    }

    // Walks down the tree, and a later child overrides an earlier one under the same point. Right
    // and bottom edges are excluded here, unlike in Contains, so of two children that meet at x 50
    // only the right one holds that point.
    int32_t DialogInstance::GetMouseCursorIndex(const Element* element, int32_t x, int32_t y) const
    {
        int32_t cursor = element->GetMouseCursorIndex();
        for (int32_t i = 0; i < element->ChildCount(); ++i)
        {
            const Element* child = element->Child(i);
            if (child == nullptr || !child->IsVisible() ||
                (child->GetElementFlags() & Element::FlagMouseTransparent) != 0)
                continue;
            if (x >= child->GetLayoutLeft() && x < child->GetLayoutRight() && y >= child->GetLayoutTop() &&
                y < child->GetLayoutBottom())
                cursor = GetMouseCursorIndex(child, x, y);
        }
        return cursor;
    }

    // Clears the flag before posting, so a second call posts nothing. The last mouse position is
    // kept: a mouse that stays still starts gathering time again from the next update without
    // buttons.
    void DialogInstance::EndHover(UserInterface* ui)
    {
        if (_hovering)
        {
            _hovering = false;
            if (ui != nullptr)
                ui->PostEvent(this, nullptr, ElementEvent::HoverEnd, 0, 0, 0, 0, nullptr);
        }
        _hoverTime = System::Time();
    }

    void DialogInstance::CloseChildren(UserInterface* ui)
    {
        while (!_children.IsEmpty())
        {
            // Fetches the first child anew each time, as closing may change the list.
            DialogInstance* child = *_children.GetFirst();
            if (ui != nullptr)
                ui->CloseDialog(child);
            // Compares the pointer only, because the child may no longer exist after CloseDialog.
            // If it is still in front, detaching it guarantees that the loop moves on and ends.
            if (!_children.IsEmpty() && *_children.GetFirst() == child)
                child->Detach();
        }
    }

    void DialogInstance::Detach()
    {
        if (_parent != nullptr)
            _parent->_children.Remove(this);
    }

    void DialogInstance::Draw(SpriteContext& context) const
    {
        if (_root == nullptr)
            return;
        // Text is held back while the tree draws and comes out at EndDeferredFonts, so it lies
        // over the sprites of this dialog.
        context.BeginDeferredFonts();
        _root->Draw(context, 255);
        context.EndDeferredFonts();
    }

    void DialogInstance::DrawBackground(SpriteContext& context, int32_t left, int32_t top, int32_t right,
                                        int32_t bottom)
    {
        // The size test also keeps the aspect division below from dividing by zero.
        if (!_background.IsValid() || _background.Width() <= 0 || _background.Height() <= 0)
            return;
        const uint32_t color = _dialog != nullptr ? _dialog->GetBackgroundColor() : 0xFFFFFFFF;
        const int32_t w = right - left;
        const int32_t h = bottom - top;
        const float aspect = static_cast<float>(_background.Width()) / static_cast<float>(_background.Height());
        // The sprite is wider in proportion than the rectangle: it takes the full height and runs
        // over at the sides. A 200 by 100 sprite in a 100 by 100 rectangle at 0 gets a half width
        // of 100 around 50, from -50 to 150.
        if (aspect > static_cast<float>(w) / static_cast<float>(h))
        {
            const int32_t half = static_cast<int32_t>(static_cast<float>(h) * aspect + 0.5f) >> 1;
            const int32_t centre = left + (w >> 1);
            context.AddSprite(_background, centre - half, top, centre + half, bottom, color);
        }
        else
        {
            // Otherwise the width is filled and the height runs over, or fits exactly when the
            // proportions match. Adding 0.5 rounds to the nearest whole number before the halving.
            const int32_t half = static_cast<int32_t>(static_cast<float>(w) / aspect + 0.5f) >> 1;
            const int32_t centre = top + (h >> 1);
            context.AddSprite(_background, left, centre - half, right, centre + half, color);
        }
    }
}
