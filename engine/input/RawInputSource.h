#pragma once

#include "system/Api.h"

#include <cstdint>

namespace Input
{
    // Where the input device takes its raw readings from each step. Without a source of this kind the device reads
    // its own DirectInput keyboard and mouse and the system cursor; with one (tests script their readings through
    // it) it reads the source instead and touches no device.
    class QUENDLE_API RawInputSource
    {
    public:
        // One mouse reading: DirectInput's relative state (x, y and wheel motion since the last read, eight button
        // bytes, top bit set while down) and the cursor's position in the window's client coordinates.
        // The mouse's button bytes, in DirectInput's order: left, right, middle, then five more.
        static constexpr int32_t MouseButtonCount = 8;

        struct MouseReading
        {
            int32_t motionX;
            int32_t motionY;
            int32_t wheel;
            uint8_t buttons[MouseButtonCount];
            int32_t cursorX;
            int32_t cursorY;
        };

        // The key bytes of one keyboard read, by scan code.
        static constexpr int32_t KeyByteCount = 256;
        // The top bit of a key or button byte: down.
        static constexpr uint8_t DownBit = 0x80;

        virtual ~RawInputSource() = default;

        // False when the read failed; the readings are then not used.
        virtual bool ReadKeyboard(uint8_t (&keys)[KeyByteCount]) = 0;
        // One change of a key in the keyboard's buffered events: its scan code, and whether it went down or up.
        struct KeyEvent
        {
            uint8_t scanCode;
            bool down;
        };
        // The most events of a device one read takes; more wait for the next read.
        static constexpr int32_t EventCapacity = 128;

        // The keyboard's buffered events since the last read, oldest first (the order the keys went down and up in),
        // their number in count: a key pressed and let go between two reads shows here only. Read right after the
        // key bytes. False when the source keeps no such record or lost some of it: the key bytes alone then tell
        // the presses. A source without a buffer keeps this default.
        virtual bool ReadKeyEvents(KeyEvent (&events)[EventCapacity], int32_t& count) { return false; }
        virtual bool ReadMouse(MouseReading& reading) = 0;
        // How often each of the mouse's buttons went down since the last read, by button byte, from the device's
        // buffered events; read right after the mouse. False as for the keyboard's events.
        virtual bool ReadMouseButtonPresses(uint8_t (&presses)[MouseButtonCount]) { return false; }
        // One attempt to acquire the device type's device again, made after a failed read of it.
        virtual void Reacquire(int32_t device) = 0;
    };
}
