/*
 * Translates a DirectInput keyboard scan code into the engine's own keyboard input through a table
 * the compiler builds. The table starts with the spare input everywhere, then runs of related keys
 * and a list of single keys overwrite their own entries. At run time a lookup only checks the
 * range and reads one constant byte, so it needs no set-up call and changes no state.
 */
#include "input/InputCodes.h"

#include <array>
#include <windows.h>
#include <dinput.h>

namespace
{
    using ScanCodeInputTable = std::array<uint8_t, Input::ScanCodeCount>;

    // Gives the keys of a run (in the order of their inputs) consecutive inputs from the first.
    template <size_t N>
    constexpr void SetScanCodeInputRun(ScanCodeInputTable& table, const uint8_t (&scanCodes)[N], int32_t firstInput)
    {
        // The position in the array, not the scan code, decides the input: DIK_0 is 0x0B and DIK_1
        // is 0x02, yet they get firstInput and firstInput + 1. Entries are bytes, so the last
        // input of a run must not exceed 255 or the cast would wrap it.
        for (size_t i = 0; i < N; ++i)
            table[scanCodes[i]] = static_cast<uint8_t>(firstInput + static_cast<int32_t>(i));
    }

    // The scan-code table: one byte per scan code, every code without a key of its own on the spare input.
    constexpr ScanCodeInputTable MakeScanCodeInputTable()
    {
        using namespace Input;
        ScanCodeInputTable table = {};
        // Must come before the keys are set, as it overwrites the whole table. Without it an
        // unlisted code, such as DIK_LWIN, would keep zero and read as input 0.
        for (uint8_t& entry : table)
            entry = KeySpare;

        const uint8_t functionKeys[] = {DIK_F1, DIK_F2, DIK_F3, DIK_F4, DIK_F5, DIK_F6,
                                        DIK_F7, DIK_F8, DIK_F9, DIK_F10, DIK_F11, DIK_F12};
        SetScanCodeInputRun(table, functionKeys, KeyF1);
        // Starts at DIK_0 because the run begins at KeyDigit0, although on the keyboard's scan
        // codes 0 follows 9.
        const uint8_t digits[] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};
        SetScanCodeInputRun(table, digits, KeyDigit0);
        const uint8_t letters[] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                   DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                   DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
        SetScanCodeInputRun(table, letters, KeyA);
        const uint8_t pad[] = {DIK_NUMPAD0, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4,
                               DIK_NUMPAD5, DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9};
        SetScanCodeInputRun(table, pad, KeyPad0);

        // Keys paired one by one, so their order here is free; a scan code listed twice would keep
        // the later input.
        const struct
        {
            uint8_t scanCode;
            KeyboardInput input;
        } keys[] = {
            {DIK_ESCAPE, KeyEscape},        {DIK_GRAVE, KeyGrave},
            {DIK_MINUS, KeyMinus},          {DIK_EQUALS, KeyEquals},
            {DIK_BACK, KeyBackspace},       {DIK_TAB, KeyTab},
            {DIK_LBRACKET, KeyLeftBracket}, {DIK_RBRACKET, KeyRightBracket},
            {DIK_BACKSLASH, KeyBackslash},  {DIK_CAPITAL, KeyCapsLock},
            {DIK_SEMICOLON, KeySemicolon},  {DIK_APOSTROPHE, KeyApostrophe},
            {DIK_RETURN, KeyEnter},         {DIK_LSHIFT, KeyLeftShift},
            {DIK_COMMA, KeyComma},          {DIK_PERIOD, KeyPeriod},
            {DIK_SLASH, KeySlash},          {DIK_RSHIFT, KeyRightShift},
            {DIK_LCONTROL, KeyLeftControl}, {DIK_LMENU, KeyLeftAlt},
            {DIK_SPACE, KeySpace},          {DIK_RMENU, KeyRightAlt},
            {DIK_RCONTROL, KeyRightControl}, {DIK_SYSRQ, KeyPrintScreen},
            {DIK_SCROLL, KeyScrollLock},    {DIK_PAUSE, KeyPause},
            {DIK_INSERT, KeyInsert},        {DIK_HOME, KeyHome},
            {DIK_PRIOR, KeyPageUp},         {DIK_DELETE, KeyDelete},
            {DIK_END, KeyEnd},              {DIK_NEXT, KeyPageDown},
            {DIK_UP, KeyUp},                {DIK_LEFT, KeyLeft},
            {DIK_DOWN, KeyDown},            {DIK_RIGHT, KeyRight},
            {DIK_NUMLOCK, KeyNumLock},      {DIK_DIVIDE, KeyPadDivide},
            {DIK_MULTIPLY, KeyPadMultiply}, {DIK_SUBTRACT, KeyPadMinus},
            {DIK_DECIMAL, KeyPadDecimal},   {DIK_ADD, KeyPadPlus},
            {DIK_NUMPADENTER, KeyPadEnter},
        };
        for (const auto& key : keys)
            table[key.scanCode] = static_cast<uint8_t>(key.input);
        return table;
    }

    // Being constexpr, a scan code beyond the table stops the build instead of writing out of
    // bounds.
    constexpr ScanCodeInputTable scanCodeInputTable = MakeScanCodeInputTable();
}

namespace Input
{
    int32_t KeyboardInputForScanCode(int32_t scanCode)
    {
        // Rejects negative codes before the cast to size_t would turn them into huge indices.
        if (scanCode < 0 || scanCode >= ScanCodeCount)
            return KeySpare;
        return scanCodeInputTable[static_cast<size_t>(scanCode)];
    }
}
