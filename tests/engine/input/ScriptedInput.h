#pragma once

// The test program's input device reading scripted key bytes and mouse states instead of DirectInput, with every
// state record cleared before and after each test.

#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/RawInputSource.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ScriptedInput
{
    // One fixed step of 1/60 s, in whole ticks.
    const System::Time Step(static_cast<int64_t>(16666));
    // Scan codes of the keys the tests press.
    constexpr int ScanA = 0x1E;
    constexpr int ScanEscape = 0x01;

    // The readings the next steps return; a failing device's read fails until it is told otherwise.
    class Source : public Input::RawInputSource
    {
    public:
        bool ReadKeyboard(uint8_t (&keys)[KeyByteCount]) override
        {
            std::memcpy(keys, this->keys, sizeof(keys));
            return !keyboardFails;
        }
        bool ReadMouse(MouseReading& reading) override
        {
            reading = mouse;
            return !mouseFails;
        }
        // With buffered set, the keyboard's events since the last read (as many as a read takes, the rest staying),
        // and the presses the mouse's events counted, emptied by the read.
        bool ReadKeyEvents(KeyEvent (&events)[EventCapacity], int32_t& count) override
        {
            count = static_cast<int32_t>(std::min<size_t>(keyEvents.size(), EventCapacity));
            std::copy_n(keyEvents.begin(), count, events);
            keyEvents.erase(keyEvents.begin(), keyEvents.begin() + count);
            return buffered;
        }
        bool ReadMouseButtonPresses(uint8_t (&counted)[MouseButtonCount]) override
        {
            std::memcpy(counted, buttonPresses, sizeof(counted));
            std::memset(buttonPresses, 0, sizeof(buttonPresses));
            return buffered;
        }
        void Reacquire(int32_t device) override { ++reacquired[device]; }

        uint8_t keys[KeyByteCount] = {};
        std::vector<KeyEvent> keyEvents;
        uint8_t buttonPresses[MouseButtonCount] = {};
        bool buffered = false;
        MouseReading mouse = {};
        bool keyboardFails = false;
        bool mouseFails = false;
        int reacquired[3] = {};
    };

    class Fixture : public testing::Test
    {
    protected:
        void SetUp() override
        {
            device = Input::Device::Get();
            ASSERT_NE(nullptr, device);
            device->ResetState();
            device->SetRawInputSource(&source);
        }
        void TearDown() override
        {
            if (device == nullptr)
                return;
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }

        // Holds the key down (or lets it go) from the next step on.
        void SetKey(int scanCode, bool down) { source.keys[scanCode] = down ? Input::RawInputSource::DownBit : 0; }
        // Presses the key in the keyboard's events before the next read, and holds it down or lets it go again.
        void PressKey(int scanCode, bool held)
        {
            source.buffered = true;
            source.keyEvents.push_back({static_cast<uint8_t>(scanCode), true});
            if (!held)
                source.keyEvents.push_back({static_cast<uint8_t>(scanCode), false});
            SetKey(scanCode, held);
        }
        void Update() { device->Update(Step); }

        Input::Device* device = nullptr;
        Source source;
    };
}
