/*
 * Turns the keyboard and mouse readings of DirectInput, or of a source set in its place, into one
 * record per input with value, press, release, repeat and hold time. Update fills zeroed readings
 * from the state bytes, corrects them with the buffered events so that a tap shorter than a step
 * is not lost, and lets UpdateState compare them with the previous step's records, which the
 * queries look up. Presses that come faster than one per step wait in counters. Shutdown undoes
 * start-up in reverse order, and focus messages reach the object through the singleton.
 */
#include "input/Device.h"

#include "input/Configuration.h"
#include "input/RawInputSource.h"
#include "system/Application.h"
#include "system/Error.h"

#include <algorithm>
#include <cstdint>

#include <windows.h>
#include <dinput.h>

namespace
{
    // The DirectInput version the devices are made for.
    constexpr DWORD InputDeviceDirectInputVersion = 0x0800;
    // Both devices share the desktop with other programs and read only while the window is in front.
    constexpr DWORD InputDeviceCooperativeFlags = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

    // The message of each start-up step, in the order of Device::StartupStep (after None).
    const wchar_t* const inputDeviceStartupMessages[] = {
        L"InputDevice: The application failed to create a DirectInput interface.",
        L"InputDevice: The application failed to create a keyboard device interface.",
        L"InputDevice: The application failed to set the keyboard device data format.",
        L"InputDevice: The application failed to set the keyboard device cooperative level.",
        L"InputDevice: The application failed to create a mouse device interface.",
        L"InputDevice: The application failed to set the mouse device data format.",
        L"InputDevice: The application failed to set the mouse device cooperative level.",
    };

    // The value of a key or button byte.
    int16_t InputDeviceButtonValue(uint8_t byte)
    {
        // Only the down bit decides; the other bits of the byte are ignored.
        return (byte & Input::RawInputSource::DownBit) != 0 ? Input::InputDownValue : 0;
    }

    // The low 16 bits of a coordinate or motion, as a signed value.
    int16_t InputDeviceLow16(int32_t value)
    {
        // Values beyond 16 bits wrap instead of saturating: 70000 becomes 4464 and 40000 becomes
        // -25536.
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
    }

    // Nulls the pointer after the release, so that a repeated shutdown, or one after a partial
    // start-up, passes over it.
    template <typename Interface>
    void InputDeviceReleaseInterface(Interface*& object)
    {
        if (object != nullptr)
        {
            object->Release();
            object = nullptr;
        }
    }

    // The mouse inputs of the button bytes DirectInput reads.
    struct InputDeviceMouseButton
    {
        // Index of the button's record among the mouse inputs.
        int32_t input;
        // Index of the button's byte in the reading, and of its counter in the presses.
        int32_t byte;
    };
    // The remaining button bytes of a reading have no input here and are dropped.
    constexpr InputDeviceMouseButton inputDeviceMouseButtons[] = {
        {Input::MouseLeftButton, 0}, {Input::MouseRightButton, 1}, {Input::MouseMiddleButton, 2}};

    // Presses not yet reported, kept below the counter's limit.
    void InputDeviceAddPresses(uint8_t& unreported, uint8_t presses)
    {
        // The sum is formed in a wider type before it is limited, so 250 + 10 gives 255 and does
        // not wrap to 4.
        unreported = static_cast<uint8_t>(std::min<int32_t>(unreported + presses, UINT8_MAX));
    }

    // Has DirectInput keep the device's events between two reads. Refused, the bytes alone tell the presses.
    void InputDeviceKeepEvents(IDirectInputDevice8W* device)
    {
        // The buffer size applies to the device as a whole, hence DIPH_DEVICE and an object field
        // left at 0. DirectInput refuses to change it on an acquired device, so this has to run
        // before the first Acquire.
        DIPROPDWORD bufferSize = {};
        bufferSize.diph.dwSize = sizeof(bufferSize);
        bufferSize.diph.dwHeaderSize = sizeof(bufferSize.diph);
        bufferSize.diph.dwHow = DIPH_DEVICE;
        bufferSize.dwData = Input::Device::EventBufferSize;
        // The result is not needed: without a buffer GetDeviceData fails later, and the event
        // readers then return false.
        device->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph);
    }

    // Counts the presses since the last read of each button of the device whose data offset lies in the N from the
    // first: its down events. False without a buffer, or when it overflowed and lost events.
    template <size_t N>
    bool InputDeviceReadPresses(IDirectInputDevice8W* device, DWORD firstOffset, uint8_t (&presses)[N])
    {
        if (device == nullptr)
            return false;
        DIDEVICEOBJECTDATA events[Input::Device::EventBufferSize];
        // A full batch may mean that more events are waiting, so reading goes on until a batch
        // comes back short.
        for (;;)
        {
            DWORD count = Input::Device::EventBufferSize;
            const HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
            // DI_BUFFEROVERFLOW is a success code, so FAILED alone would let it through. Presses
            // counted up to here stay in the array, and the caller must not use them after false.
            if (FAILED(result) || result == DI_BUFFEROVERFLOW)
                return false;
            for (DWORD i = 0; i < count; ++i)
            {
                // For an offset below the first the unsigned subtraction wraps to a huge number;
                // the offset test beside it rules that case out explicitly. With a first offset of
                // 12, an event at 13 belongs to button 1, while an axis event at 8 is passed over.
                // A counter stops at 255 instead of wrapping.
                const DWORD button = events[i].dwOfs - firstOffset;
                if (events[i].dwOfs >= firstOffset && button < N &&
                    (events[i].dwData & Input::RawInputSource::DownBit) != 0 && presses[button] < UINT8_MAX)
                    ++presses[button];
            }
            if (count < static_cast<DWORD>(Input::Device::EventBufferSize))
                return true;
        }
    }

    // Takes the keyboard's events since the last read, oldest first: at most the capacity, the rest staying for the
    // next read. False without a buffer, or when it overflowed and lost events.
    bool InputDeviceReadKeyEvents(IDirectInputDevice8W* device,
                                  Input::RawInputSource::KeyEvent (&events)[Input::RawInputSource::EventCapacity],
                                  int32_t& count)
    {
        // Set before anything can fail, so that the caller has zero events whenever this returns
        // false.
        count = 0;
        if (device == nullptr)
            return false;
        // A single read without a loop: the events go out in order into an array of this same
        // capacity, so there is no room for a second batch.
        DIDEVICEOBJECTDATA data[Input::RawInputSource::EventCapacity];
        DWORD read = Input::RawInputSource::EventCapacity;
        const HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &read, 0);
        if (FAILED(result) || result == DI_BUFFEROVERFLOW)
            return false;
        for (DWORD i = 0; i < read; ++i)
        {
            // A keyboard event's offset is the key's scan code.
            if (data[i].dwOfs < static_cast<DWORD>(Input::RawInputSource::KeyByteCount))
                events[count++] = {static_cast<uint8_t>(data[i].dwOfs),
                                   (data[i].dwData & Input::RawInputSource::DownBit) != 0};
        }
        return true;
    }

    // Null without an application; PlatformUpdate tests for that before it clips the cursor.
    HWND InputDeviceWindow()
    {
        const System::Application* application = System::Application::Get();
        return application != nullptr ? application->GetWindow() : nullptr;
    }
}

namespace Input
{
    Device* Device::_singleton = nullptr;
    // Names the step PlatformStartup is made to fail at. None matches no step, so all of them run.
    Device::StartupStep Device::_startupFailure = Device::StartupStep::None;

    // Exported, so that other modules may bind the constants to references.
    constexpr float Device::RepeatDelaySeconds;
    // The hold time an input falls back to at each repeat. The pause between repeats is therefore
    // the repeat delay minus this.
    constexpr float Device::RepeatRestartSeconds;
    constexpr int32_t Device::EventBufferSize;

    Device::Device()
        : _gamepads(), _keyboard(), _unreportedPresses(), _keyPresses(), _keyPressCount(0),
          _keyPressesFromEvents(false), _leftShiftDown(false), _rightShiftDown(false), _mouse(),
          _unreportedButtonPresses(), _mouseClipping(false), _source(nullptr)
    {
        // The platform members are missing from the initialiser list and get their values here,
        // before the singleton makes the object reachable for the focus handlers.
        PlatformConstruct();
        _singleton = this;
    }

    Device::~Device()
    {
        PlatformDestruct();
        if (_singleton == this)
            _singleton = nullptr;
    }

    void Device::PlatformConstruct()
    {
        _directInput = nullptr;
        _keyboardDevice = nullptr;
        _mouseDevice = nullptr;
        // Assumed until a focus message says otherwise, because the window may have gained the
        // focus before the handlers were registered.
        _hasFocus = true;
        _focusHandlersRegistered = false;
        _cursorClipped = false;
    }

    // Returns true for a failed step, after setting its message. None has no message, so the table
    // is one behind the enumeration: the first step after None, number 1, uses entry 0.
    bool Device::StartupStepFailed(StartupStep step, long result)
    {
        if (SUCCEEDED(result))
            return false;
        System::Error::SetText(inputDeviceStartupMessages[static_cast<int32_t>(step) - 1], false);
        return true;
    }

    // Stops at the first step that fails and leaves the interfaces made so far in their members.
    // PlatformShutdown tests each pointer and the handler flag, so it can clear up after a stop at
    // any step. For each device the order is create, set the format, set the buffer, set the
    // cooperative level, and only at the very end acquire.
    bool Device::PlatformStartup()
    {
        // A step told to fail is not made at all, and fails.
        auto attempt = [](StartupStep step, auto call) -> HRESULT { return step == _startupFailure ? E_FAIL : call(); };

        void* created = nullptr;
        HRESULT result = attempt(StartupStep::CreateInterface, [&] {
            return DirectInput8Create(System::Application::GetLibraryInstance(), InputDeviceDirectInputVersion,
                                      IID_IDirectInput8W, &created, nullptr);
        });
        _directInput = SUCCEEDED(result) ? static_cast<IDirectInput8W*>(created) : nullptr;
        // A null interface counts as a failure even when the call reported success, so the steps
        // below may use the pointer untested. The two devices are handled the same way.
        if (StartupStepFailed(StartupStep::CreateInterface, _directInput != nullptr ? result : E_POINTER))
            return false;

        const HWND window = InputDeviceWindow();
        result = attempt(StartupStep::CreateKeyboard,
                         [&] { return _directInput->CreateDevice(GUID_SysKeyboard, &_keyboardDevice, nullptr); });
        if (FAILED(result))
            _keyboardDevice = nullptr;
        if (StartupStepFailed(StartupStep::CreateKeyboard, _keyboardDevice != nullptr ? result : E_POINTER))
            return false;
        // This format lays the state out as one byte per scan code, which is how
        // PlatformGetKeyboardState indexes it.
        result = attempt(StartupStep::KeyboardFormat, [&] { return _keyboardDevice->SetDataFormat(&c_dfDIKeyboard); });
        if (StartupStepFailed(StartupStep::KeyboardFormat, result))
            return false;
        InputDeviceKeepEvents(_keyboardDevice);
        result = attempt(StartupStep::KeyboardCooperativeLevel,
                         [&] { return _keyboardDevice->SetCooperativeLevel(window, InputDeviceCooperativeFlags); });
        if (StartupStepFailed(StartupStep::KeyboardCooperativeLevel, result))
            return false;

        result = attempt(StartupStep::CreateMouse,
                         [&] { return _directInput->CreateDevice(GUID_SysMouse, &_mouseDevice, nullptr); });
        if (FAILED(result))
            _mouseDevice = nullptr;
        if (StartupStepFailed(StartupStep::CreateMouse, _mouseDevice != nullptr ? result : E_POINTER))
            return false;
        // The format has to match the DIMOUSESTATE2 that PlatformGetMouseState reads; with another
        // one the size passed to GetDeviceState would be wrong.
        result = attempt(StartupStep::MouseFormat, [&] { return _mouseDevice->SetDataFormat(&c_dfDIMouse2); });
        if (StartupStepFailed(StartupStep::MouseFormat, result))
            return false;
        InputDeviceKeepEvents(_mouseDevice);
        result = attempt(StartupStep::MouseCooperativeLevel,
                         [&] { return _mouseDevice->SetCooperativeLevel(window, InputDeviceCooperativeFlags); });
        if (StartupStepFailed(StartupStep::MouseCooperativeLevel, result))
            return false;

        // Reached only when every device step has succeeded. The flag tells PlatformShutdown that
        // there are handlers to remove.
        if (System::Application* application = System::Application::Get())
        {
            application->RegisterMessageCallback(WM_SETFOCUS, &OnFocusMessage);
            application->RegisterMessageCallback(WM_KILLFOCUS, &OnLostFocusMessage);
            _focusHandlersRegistered = true;
        }

        // The configured setting is copied here once; later changes come through
        // EnableMouseClipping.
        const Configuration* configuration = Configuration::Get();
        _mouseClipping = configuration != nullptr && configuration->GetMouseClipping();
        PlatformUpdate();

        // Refused while the window is not in front; the first read acquires again.
        _keyboardDevice->Acquire();
        _mouseDevice->Acquire();
        return true;
    }

    void Device::PlatformShutdown()
    {
        if (_focusHandlersRegistered)
        {
            // The application may already be gone; then only the flag is reset.
            if (System::Application* application = System::Application::Get())
            {
                application->UnregisterMessageCallback(WM_SETFOCUS);
                application->UnregisterMessageCallback(WM_KILLFOCUS);
            }
            _focusHandlersRegistered = false;
        }
        // Each device is let go before it is released, and both devices go before the interface
        // that created them.
        if (_mouseDevice != nullptr)
            _mouseDevice->Unacquire();
        InputDeviceReleaseInterface(_mouseDevice);
        if (_keyboardDevice != nullptr)
            _keyboardDevice->Unacquire();
        InputDeviceReleaseInterface(_keyboardDevice);
        InputDeviceReleaseInterface(_directInput);
    }

    void Device::Update(const System::Time& step)
    {
        // Zeroed because a failed read leaves the array untouched: every key then counts as up, so
        // keys held when the window loses the focus are released and do not stick.
        State keyboard[KeyboardInputCount] = {};
        PlatformGetKeyboardState(keyboard);
        UpdateState(_keyboard, keyboard, KeyboardInputCount, step);
        // The list is built from the pressed flags of the records, so it has to come after
        // UpdateState.
        if (!_keyPressesFromEvents)
            ListPressedKeys();

        State mouse[MouseInputCount] = {};
        PlatformGetMouseState(mouse);
        UpdateState(_mouse, mouse, MouseInputCount, step);

        // Repeated every step, so that the clip rectangle follows a window that was moved or
        // resized.
        PlatformUpdate();
    }

    // The waiting press counters are cleared too, or an old press would surface in a later step.
    // While events are available, a key held across the reset reads as up until its next down
    // event, because ApplyPress holds back a down byte whose record is 0. Focus and clipping are
    // left alone.
    void Device::ResetState()
    {
        for (auto& gamepad : _gamepads)
        {
            for (State& state : gamepad)
                state = State();
        }
        for (State& state : _keyboard)
            state = State();
        for (uint8_t& presses : _unreportedPresses)
            presses = 0;
        _keyPressCount = 0;
        _keyPressesFromEvents = false;
        _leftShiftDown = false;
        _rightShiftDown = false;
        for (State& state : _mouse)
            state = State();
        for (uint8_t& presses : _unreportedButtonPresses)
            presses = 0;
    }

    void Device::EnableMouseClipping(bool enable)
    {
        _mouseClipping = enable;
        PlatformUpdate();
    }

    void Device::UpdateState(State* records, const State* readings, int32_t count, const System::Time& step)
    {
        const System::Time repeatDelay(RepeatDelaySeconds);
        const System::Time repeatRestart(RepeatRestartSeconds);
        for (int32_t i = 0; i < count; ++i)
        {
            State& state = records[i];
            const int16_t value = readings[i].value;
            // 32767 becomes 1, and -32768 lands just below -1.
            state.normalized = static_cast<float>(value / 32767.0);
            // A press seen between two reads of an input still down counts anew, its holding from the start.
            if (readings[i].pressed && state.value != 0)
                state.heldTime = System::Time();
            // Both flags compare against the previous step's value, so the new value may be stored
            // only after them. A reading marked as pressed counts as a press even if the input was
            // already down.
            state.pressed = (state.value == 0 && value != 0) || readings[i].pressed;
            state.released = state.value != 0 && value == 0;
            state.value = value;
            if (state.normalized != 0.0f)
            {
                state.heldTime += step;
                // The step of the press already counts towards the hold time. If the delay were
                // 0.5 and the restart 0.4 seconds, the first repeat would come after 0.5 seconds
                // and later ones about 0.1 seconds apart. Any overshoot past the delay is dropped,
                // so repeats fall on whole steps.
                state.repeated = state.heldTime >= repeatDelay;
                if (state.repeated)
                    state.heldTime = repeatRestart;
            }
            else
            {
                state.heldTime = System::Time();
                state.repeated = false;
            }
        }
    }

    // Reads the state bytes first and the events second, then reconciles the two for each input.
    // Returns true even when the read fails; the readings then simply stay zero.
    bool Device::PlatformGetKeyboardState(State* state)
    {
        // Reset before the read, so that a failure leaves no presses of the last step behind.
        // Update then falls back to ListPressedKeys, which also takes the shift flags from the
        // records.
        _keyPressCount = 0;
        _keyPressesFromEvents = false;
        uint8_t keys[RawInputSource::KeyByteCount];
        bool read = false;
        if (_source != nullptr)
            read = _source->ReadKeyboard(keys);
        else if (_keyboardDevice != nullptr)
            read = SUCCEEDED(_keyboardDevice->GetDeviceState(sizeof(keys), keys));
        if (!read)
        {
            Reacquire(Keyboard);
            return true;
        }

        // Every key without an input of its own writes the spare input, which therefore means nothing.
        for (int32_t scanCode = 0; scanCode < RawInputSource::KeyByteCount; ++scanCode)
            state[KeyboardInputForScanCode(scanCode)].value = InputDeviceButtonValue(keys[scanCode]);
        RawInputSource::KeyEvent events[RawInputSource::EventCapacity];
        int32_t count = 0;
        // Without events the bytes stand as read, and UpdateState finds presses by comparing
        // steps.
        if (!PlatformGetKeyEvents(events, count))
            return true;
        _keyPressesFromEvents = true;
        // Keeps the loop inside the array whatever count a source reports.
        count = std::clamp<int32_t>(count, 0, RawInputSource::EventCapacity);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t input = KeyboardInputForScanCode(events[i].scanCode);
            if (input == KeySpare)
                continue;
            // Shift is followed event by event, so each press carries the shift state of its own
            // moment. Shift down, A down, shift up within one step still lists A with shift.
            if (input == KeyLeftShift)
                _leftShiftDown = events[i].down;
            else if (input == KeyRightShift)
                _rightShiftDown = events[i].down;
            if (!events[i].down)
                continue;
            // A press goes two ways: into the list, which has all presses of this read at once,
            // and into a counter, which gives out one per step. Three quick taps of A in one step
            // make three list entries now, while the record shows pressed in this step and the
            // next two.
            InputDeviceAddPresses(_unreportedPresses[input], 1);
            _keyPresses[_keyPressCount++] = {input, _leftShiftDown || _rightShiftDown};
        }
        // Runs over inputs without an event as well, since ApplyPress also holds back a down byte
        // whose event has not come yet.
        for (int32_t input = 0; input < KeyboardInputCount; ++input)
            ApplyPress(state[input], _keyboard[input], _unreportedPresses[input]);
        return true;
    }

    bool Device::PlatformGetKeyEvents(RawInputSource::KeyEvent (&events)[RawInputSource::EventCapacity],
                                      int32_t& count)
    {
        // A source answers alone when it is set: if it refuses, the device is not asked instead.
        if (_source != nullptr)
            return _source->ReadKeyEvents(events, count);
        return InputDeviceReadKeyEvents(_keyboardDevice, events, count);
    }

    // The substitute for a step without key events. The order is that of the input numbers, not of
    // time, each key appears at most once, and all entries share one shift state.
    void Device::ListPressedKeys()
    {
        static_assert(KeySpare < EventBufferSize, "every pressed key fits the list");
        _leftShiftDown = _keyboard[KeyLeftShift].value != 0;
        _rightShiftDown = _keyboard[KeyRightShift].value != 0;
        const bool shift = _leftShiftDown || _rightShiftDown;
        _keyPressCount = 0;
        for (int32_t input = 0; input < KeySpare; ++input)
        {
            if (_keyboard[input].pressed)
                _keyPresses[_keyPressCount++] = {input, shift};
        }
    }

    bool Device::PlatformGetMouseButtonPresses(uint8_t (&presses)[RawInputSource::MouseButtonCount])
    {
        if (_source != nullptr)
            return _source->ReadMouseButtonPresses(presses);
        // Offsets count from the first button, so presses[0] belongs to button byte 0.
        return InputDeviceReadPresses(_mouseDevice, DIMOFS_BUTTON0, presses);
    }

    // Settles one reading between bytes and events. A tap that ended before the read has an up
    // byte but a waiting press: it reads as down and pressed now, and as released in the next step
    // if no other press waits. With no press waiting and the record already down, the byte stands,
    // so holding and letting go come from the bytes.
    void Device::ApplyPress(State& reading, const State& record, uint8_t& unreported)
    {
        if (unreported > 0)
        {
            // Down for this step at least, whether or not it is still held.
            --unreported;
            reading.value = InputDownValue;
            reading.pressed = true;
        }
        else if (record.value == 0)
        {
            // Down in the bytes before its event came: it is pressed when the event is read.
            reading.value = 0;
        }
    }

    bool Device::PlatformGetMouseState(State* state)
    {
        RawInputSource::MouseReading reading = {};
        bool read = false;
        if (_source != nullptr)
        {
            read = _source->ReadMouse(reading);
        }
        else if (_mouseDevice != nullptr)
        {
            DIMOUSESTATE2 mouse = {};
            read = SUCCEEDED(_mouseDevice->GetDeviceState(sizeof(mouse), &mouse));
            if (read)
            {
                reading.motionX = mouse.lX;
                reading.motionY = mouse.lY;
                reading.wheel = mouse.lZ;
                static_assert(sizeof(reading.buttons) == sizeof(mouse.rgbButtons));
                for (size_t i = 0; i < sizeof(reading.buttons); ++i)
                    reading.buttons[i] = mouse.rgbButtons[i];
                // DirectInput reports only relative motion, so the cursor position is asked of
                // Windows and converted from screen to client coordinates.
                POINT cursor = {};
                GetCursorPos(&cursor);
                ScreenToClient(InputDeviceWindow(), &cursor);
                reading.cursorX = cursor.x;
                reading.cursorY = cursor.y;
            }
        }
        if (!read)
        {
            Reacquire(Mouse);
            return true;
        }

        // A cursor left of or above the client area has negative coordinates, which the signed 16
        // bits keep.
        state[MouseCursorX].value = InputDeviceLow16(reading.cursorX);
        state[MouseCursorY].value = InputDeviceLow16(reading.cursorY);
        state[MouseMotionX].value = InputDeviceLow16(reading.motionX);
        // Up is positive; negated in unsigned arithmetic so that every reading has a defined result.
        state[MouseMotionY].value = InputDeviceLow16(static_cast<int32_t>(0u - static_cast<uint32_t>(reading.motionY)));
        // Only the direction of the wheel is kept: motions of 120 and 360 both give WheelUpValue.
        state[MouseWheel].value = reading.wheel > 0 ? WheelUpValue : (reading.wheel < 0 ? WheelDownValue : 0);
        for (const InputDeviceMouseButton& button : inputDeviceMouseButtons)
            state[button.input].value = InputDeviceButtonValue(reading.buttons[button.byte]);
        // Must start at zero, because the device reader adds to the counters it is given.
        uint8_t presses[RawInputSource::MouseButtonCount] = {};
        if (!PlatformGetMouseButtonPresses(presses))
            return true;
        for (const InputDeviceMouseButton& button : inputDeviceMouseButtons)
        {
            // The new presses are added before one is taken out, so a click can show in the very
            // step it is read.
            InputDeviceAddPresses(_unreportedButtonPresses[button.input], presses[button.byte]);
            ApplyPress(state[button.input], _mouse[button.input], _unreportedButtonPresses[button.input]);
        }
        return true;
    }

    bool Device::PlatformGetGamepadState(int32_t index, State* state)
    {
        return false;
    }

    void Device::Reacquire(InputDevice device)
    {
        // One attempt per read: while another program holds the device, the next step tries again.
        if (_source != nullptr)
        {
            _source->Reacquire(device);
            return;
        }
        // Anything but the keyboard is taken to be the mouse.
        IDirectInputDevice8W* inputDevice = device == Keyboard ? _keyboardDevice : _mouseDevice;
        if (inputDevice != nullptr)
            inputDevice->Acquire();
    }

    // Brings the cursor clip in line with the setting, the focus and the window. Windows has a
    // single clip rectangle for all programs, so it is released only if this object set it, which
    // _cursorClipped remembers.
    void Device::PlatformUpdate()
    {
        const HWND window = InputDeviceWindow();
        if (_mouseClipping && _hasFocus && window != nullptr)
        {
            RECT client = {};
            GetClientRect(window, &client);
            // ClipCursor wants screen coordinates, while GetClientRect gives client ones. An 800 x
            // 600 client area whose corner lies at (100, 50) on the screen yields the rectangle
            // 100, 50, 900, 650.
            POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
            ClientToScreen(window, &corners[0]);
            ClientToScreen(window, &corners[1]);
            const RECT clip = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            ClipCursor(&clip);
            _cursorClipped = true;
        }
        else if (_cursorClipped)
        {
            ClipCursor(nullptr);
            _cursorClipped = false;
        }
    }

    int Device::OnFocusMessage(HWND window, uint32_t message, uint64_t first, int64_t second)
    {
        // The callback is static and is handed no object, so it goes through the singleton and
        // does nothing without one.
        if (_singleton != nullptr)
        {
            _singleton->_hasFocus = true;
            _singleton->PlatformUpdate();
        }
        return 0;
    }

    int Device::OnLostFocusMessage(HWND window, uint32_t message, uint64_t first, int64_t second)
    {
        if (_singleton != nullptr)
        {
            // With the focus marked as lost, the PlatformUpdate below frees the cursor at once
            // instead of at the next step.
            _singleton->_hasFocus = false;
            _singleton->PlatformUpdate();
        }
        return 0;
    }

    int32_t Device::GetInputCount(int32_t device)
    {
        switch (device)
        {
        case Gamepad:
            return GamepadInputCount;
        case Keyboard:
            return KeyboardInputCount;
        case Mouse:
            return MouseInputCount;
        default:
            return 0;
        }
    }

    // The index matters only for gamepads. The count is 0 whenever null is returned.
    const Device::State* Device::GetState(int32_t device, int32_t index, int32_t& count) const
    {
        const State* states = nullptr;
        if (device == Gamepad && index >= 0 && index < GamepadCount)
            states = _gamepads[index];
        else if (device == Keyboard)
            states = _keyboard;
        else if (device == Mouse)
            states = _mouse;
        count = states != nullptr ? GetInputCount(device) : 0;
        return states;
    }

    // The lookup shared by all the queries below. An unknown device, gamepad index or input gives
    // null, which they turn into false, zero or an empty time, so callers need not check their
    // arguments.
    const Device::State* Device::FindState(int32_t device, int32_t index, int32_t input) const
    {
        int32_t count = 0;
        const State* states = GetState(device, index, count);
        return states != nullptr && input >= 0 && input < count ? &states[input] : nullptr;
    }

    bool Device::Pressed(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr && state->pressed;
    }

    bool Device::Released(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr && state->released;
    }

    // Suits input such as menu steps or text, where holding should act again: true in the step of
    // the press and in each step where UpdateState marks a repeat.
    bool Device::PressedOrRepeated(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr && (state->pressed || state->repeated);
    }

    int16_t Device::GetValue(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr ? state->value : 0;
    }

    float Device::GetNormalizedValue(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr ? state->normalized : 0.0f;
    }

    // Not the whole time the input has been down: UpdateState sets it back to RepeatRestartSeconds
    // at each repeat and to zero when a new press arrives during holding.
    System::Time Device::PressedTime(int32_t device, int32_t index, int32_t input) const
    {
        const State* state = FindState(device, index, input);
        return state != nullptr ? state->heldTime : System::Time();
    }
}
