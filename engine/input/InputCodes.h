#pragma once

#include "system/Api.h"

#include <cstdint>

namespace Input
{
    // The inputs of each device type, as the input device indexes its state records and as bindings name them.
    // Gamepads have 18 inputs that nothing sets.
    constexpr int32_t GamepadCount = 4;
    constexpr int32_t GamepadInputCount = 18;

    // Keyboard inputs. A key with no input of its own sets Spare, which therefore means nothing; Unused61, Unused67
    // and Unused68 are set by no key.
    enum KeyboardInput : int32_t
    {
        KeyEscape = 0,
        KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
        KeyDigit0,
        KeyDigit1, KeyDigit2, KeyDigit3, KeyDigit4, KeyDigit5, KeyDigit6, KeyDigit7, KeyDigit8, KeyDigit9,
        KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
        KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
        KeyGrave,
        KeyMinus,
        KeyEquals,
        KeyBackspace,
        KeyTab,
        KeyLeftBracket,
        KeyRightBracket,
        KeyBackslash,
        KeyCapsLock,
        KeySemicolon,
        KeyApostrophe,
        KeyEnter,
        KeyUnused61,
        KeyLeftShift,
        KeyComma,
        KeyPeriod,
        KeySlash,
        KeyRightShift,
        KeyUnused67,
        KeyUnused68,
        KeyLeftControl,
        KeyLeftAlt,
        KeySpace,
        KeyRightAlt,
        KeyRightControl,
        KeyPrintScreen,
        KeyScrollLock,
        KeyPause,
        KeyInsert,
        KeyHome,
        KeyPageUp,
        KeyDelete,
        KeyEnd,
        KeyPageDown,
        KeyUp,
        KeyLeft,
        KeyDown,
        KeyRight,
        KeyNumLock,
        KeyPadDivide,
        KeyPadMultiply,
        KeyPadMinus,
        KeyPadDecimal,
        KeyPadPlus,
        KeyPadEnter,
        KeyPad0,
        KeyPad1, KeyPad2, KeyPad3,
        KeyPad4, KeyPad5, KeyPad6,
        KeyPad7, KeyPad8, KeyPad9,
        KeySpare,
        KeyboardInputCount
    };

    // Mouse inputs: the cursor in the window's client coordinates, the motion since the last read (up positive),
    // the three buttons, and the wheel's direction in the step it moved.
    enum MouseInput : int32_t
    {
        MouseCursorX = 0,
        MouseCursorY,
        MouseMotionX,
        MouseMotionY,
        MouseLeftButton,
        MouseMiddleButton,
        MouseRightButton,
        MouseWheel,
        MouseInputCount
    };

    // The value of a key or button that is down, and the wheel's two directions.
    constexpr int16_t InputDownValue = 0x7FFF;
    constexpr int16_t WheelUpValue = 0x7FFF;
    constexpr int16_t WheelDownValue = -0x7FFF;

    // The number of DirectInput keyboard scan codes (the key bytes of one keyboard read).
    constexpr int32_t ScanCodeCount = 256;

    // The keyboard input that a DirectInput scan code sets: KeySpare for scan codes without one of their own and for
    // numbers outside 0 to 255.
    QUENDLE_API int32_t KeyboardInputForScanCode(int32_t scanCode);
}
