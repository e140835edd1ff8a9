#pragma once

#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "system/PlatformHandles.h"
#include "system/Time.h"
#include "input/InputCodes.h"
#include "input/RawInputSource.h"

#include <cstdint>

struct IDirectInput8W;
struct IDirectInputDevice8W;

namespace Input
{
    // The keyboard and the mouse, read through DirectInput 8 once per fixed step. For every input of every device it
    // keeps the current value and what follows from it: pressed or released in the last step, repeated while held,
    // and how long it has been held. Presses of keys and mouse buttons come from the devices' buffered events, so
    // that none is lost to a slow frame: a key pressed and let go between two reads reads as down (and pressed) for
    // one step and is released in the next, and each further press seen between two reads is reported in a step of
    // its own. Without the buffer (or when it overflowed) the key and button bytes alone tell the presses. Each step
    // also lists the key presses its read found, in the order they came, each with whether Shift was down at it
    // (text fields type from it). Gamepads have state records but no reader: they always read zero. It also
    // confines the cursor to the window's client area while mouse clipping is on and the window has the focus.
    // Main thread only; the focus handlers run inside the message pump.
    class QUENDLE_API Device : public System::HeapAllocated<8>
    {
    public:
        enum InputDevice : int32_t
        {
            Gamepad = 0,
            Keyboard = 1,
            Mouse = 2,
        };

        // The state of one input.
        struct State
        {
            float normalized;  // value / 32767
            int16_t value;     // InputDownValue for a key or button that is down; the position or motion of an axis
            bool pressed;      // went from zero to non-zero in the last step
            bool released;     // went from non-zero to zero in the last step
            bool repeated;     // a held input repeats in this step
            System::Time heldTime;  // how long the value has been non-zero, brought back at each repeat
        };

        // One key press of a step: the keyboard input, and whether left or right Shift was down when it went down.
        struct KeyPress
        {
            int32_t input;
            bool shift;
        };

        // The start-up steps that can fail, each with its own message.
        enum class StartupStep : int32_t
        {
            None = 0,
            CreateInterface,
            CreateKeyboard,
            KeyboardFormat,
            KeyboardCooperativeLevel,
            CreateMouse,
            MouseFormat,
            MouseCooperativeLevel,
        };

        // A held input first repeats once it has been held this long, and its held time then restarts from the
        // second value: it repeats again each further 0.05 s.
        static constexpr float RepeatDelaySeconds = 0.3f;
        static constexpr float RepeatRestartSeconds = 0.25f;
        // The events DirectInput keeps of each device between two reads (the mouse's motion fills its buffer too).
        static constexpr int32_t EventBufferSize = RawInputSource::EventCapacity;

        // Every state record zero, no devices, mouse clipping off, with the focus; becomes the singleton.
        Device();
        // Stops being the singleton when it is the one. Shutdown must have run.
        ~Device();
        Device(const Device&) = delete;
        Device& operator=(const Device& source) = default;

        static Device* Get() { return _singleton; }

        // Creates the DirectInput keyboard and mouse on the application's window, registers the focus handlers,
        // takes mouse clipping from the input configuration and acquires both devices. A failing step appends its
        // "InputDevice: " line to the fatal-error text (stop flag clear) and ends start-up with false.
        bool Startup() { return PlatformStartup(); }
        // Removes the focus handlers and releases the devices; safe after a failed or without a start-up.
        void Shutdown() { PlatformShutdown(); }

        // One read of the keyboard and the mouse, then the cursor clip applied again. A failed read is no error: that
        // device reads all zero in this step (held inputs report released) and is acquired again, once.
        void Update(const System::Time& step);
        // Every field of every state record back to zero.
        void ResetState();

        // Stores the setting and applies it at once.
        void EnableMouseClipping(bool enable);
        bool GetMouseClipping() const { return _mouseClipping; }

        // Queries of one input: the device type, the gamepad (0 to 3; ignored for the keyboard and the mouse) and the
        // input, below the device's count (GamepadInputCount, KeyboardInputCount, MouseInputCount). Anything outside
        // answers false or zero.
        bool Pressed(int32_t device, int32_t index, int32_t input) const;
        bool Released(int32_t device, int32_t index, int32_t input) const;
        bool PressedOrRepeated(int32_t device, int32_t index, int32_t input) const;
        int16_t GetValue(int32_t device, int32_t index, int32_t input) const;
        float GetNormalizedValue(int32_t device, int32_t index, int32_t input) const;
        System::Time PressedTime(int32_t device, int32_t index, int32_t input) const;
        // The key presses of the last step, oldest first, each once: from the keyboard's buffered events, in the
        // order the keys went down, Shift as it was at each; without them, the keys pressed in the step in input
        // order, Shift as it is. Inputs without a key of their own (the spare) are left out.
        int32_t GetKeyPressCount() const { return _keyPressCount; }
        const KeyPress& GetKeyPress(int32_t index) const { return _keyPresses[index]; }

        // The number of inputs of a device type; 0 for anything else.
        static int32_t GetInputCount(int32_t device);

        // The readings come from this source instead of DirectInput and the system cursor until it is set back to
        // null. Not owned.
        void SetRawInputSource(RawInputSource* source) { _source = source; }
        // Makes every later start-up fail at that step without making its call (None: start normally), so that the
        // failure paths can be run without a failing system.
        static void SetStartupFailure(StartupStep step) { _startupFailure = step; }

    private:
        // The device's first state record and its count (the gamepad's for a gamepad), or null and 0 for another type
        // or a gamepad outside 0 to 3.
        const State* GetState(int32_t device, int32_t index, int32_t& count) const;
        // The record of one input, or null when the device type, gamepad or input is outside.
        const State* FindState(int32_t device, int32_t index, int32_t input) const;

        bool PlatformStartup();
        void PlatformShutdown();
        // Clips the cursor to the window's client area, or releases the clip this device made.
        void PlatformUpdate();
        // Also lists the step's key presses from the keyboard's events; leaves the list empty without them.
        bool PlatformGetKeyboardState(State* state);
        // The keyboard's events since the last read, oldest first, and the presses of each mouse button byte since
        // the last read: from the devices' buffered events, false without them.
        bool PlatformGetKeyEvents(RawInputSource::KeyEvent (&events)[RawInputSource::EventCapacity], int32_t& count);
        bool PlatformGetMouseButtonPresses(uint8_t (&presses)[RawInputSource::MouseButtonCount]);
        // Lists the keys the step's records show pressed, in input order, with Shift as it is: the presses when the
        // keyboard's events are missing.
        void ListPressedKeys();
        // One button's reading of this step from the presses not yet reported: with one to report it reads as down
        // and pressed; down in the bytes without its event yet, it waits for the event.
        static void ApplyPress(State& reading, const State& record, uint8_t& unreported);
        bool PlatformGetMouseState(State* state);
        bool PlatformGetGamepadState(int32_t index, State* state);
        void PlatformConstruct();
        void PlatformDestruct() {}
        // Appends the step's message when it failed; true then.
        static bool StartupStepFailed(StartupStep step, long result);
        // One acquire of a device type's device after a failed read.
        void Reacquire(InputDevice device);

        static void UpdateState(State* records, const State* readings, int32_t count, const System::Time& step);

        static int OnFocusMessage(HWND window, uint32_t message, uint64_t first, int64_t second);
        static int OnLostFocusMessage(HWND window, uint32_t message, uint64_t first, int64_t second);

        State _gamepads[GamepadCount][GamepadInputCount];
        State _keyboard[KeyboardInputCount];
        // Presses seen in the devices' events and not yet reported, one a step, by keyboard and mouse input.
        uint8_t _unreportedPresses[KeyboardInputCount];
        // The key presses of the last step, and whether they came from the keyboard's events.
        KeyPress _keyPresses[EventBufferSize];
        int32_t _keyPressCount;
        bool _keyPressesFromEvents;
        // Left and right Shift as the keyboard's events (without them, the key bytes) left them.
        bool _leftShiftDown;
        bool _rightShiftDown;
        State _mouse[MouseInputCount];
        uint8_t _unreportedButtonPresses[MouseInputCount];
        bool _mouseClipping;
        IDirectInput8W* _directInput;
        IDirectInputDevice8W* _keyboardDevice;
        IDirectInputDevice8W* _mouseDevice;
        bool _hasFocus;
        // Whether the focus handlers are this device's, and whether the cursor clip in force is this device's: a
        // clip is released only by the device that made it.
        bool _focusHandlersRegistered;
        bool _cursorClipped;
        RawInputSource* _source;

        static Device* _singleton;
        static StartupStep _startupFailure;
    };
}
