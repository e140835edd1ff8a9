#pragma once

// The test program's input device reading scripted key bytes and mouse states instead of DirectInput, with every
// state record cleared before and after each test.

#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/RawInputSource.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstring>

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
        // With buffered set, the presses the devices' events counted since the last read, emptied by the read.
        bool ReadKeyPresses(uint8_t (&counted)[KeyByteCount]) override
        {
            std::memcpy(counted, presses, sizeof(counted));
            std::memset(presses, 0, sizeof(presses));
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
        uint8_t presses[KeyByteCount] = {};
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
            ++source.presses[scanCode];
            SetKey(scanCode, held);
        }
        void Update() { device->Update(Step); }

        Input::Device* device = nullptr;
        Source source;
    };
}
