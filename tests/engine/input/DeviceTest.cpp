#include "ScriptedInput.h"

#include "input/Device.h"
#include "input/InputCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
    using Input::Device;
    using DeviceStateTest = ScriptedInput::Fixture;

}

// A key held for 27 steps and let go: pressed in its first step only, repeated first in the 19th step counted from
// the press (held 0.3 s, the float converted: 300,000 ticks), then every 4th, its held time starting again from
// 250,000 ticks at each repeat; released in the step it goes up.
TEST_F(DeviceStateTest, AHeldKeyIsPressedOnceRepeatsAndIsReleased)
{
    constexpr int HeldSteps = 27;
    const std::vector<int> repeatSteps = {19, 23, 27};
    int lastRepeat = 0;
    for (int step = 1; step <= HeldSteps + 2; ++step)
    {
        SCOPED_TRACE(step);
        SetKey(ScriptedInput::ScanA, step <= HeldSteps);
        Update();
        const bool down = step <= HeldSteps;
        const bool repeats = std::find(repeatSteps.begin(), repeatSteps.end(), step) != repeatSteps.end();
        if (repeats)
            lastRepeat = step;
        const int64_t held = !down ? 0 : (lastRepeat == 0 ? 16666 * step : 250000 + 16666 * (step - lastRepeat));

        EXPECT_EQ(down ? 0x7FFF : 0, device->GetValue(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(down ? 1.0f : 0.0f, device->GetNormalizedValue(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(step == 1, device->Pressed(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(step == HeldSteps + 1, device->Released(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(step == 1 || repeats, device->PressedOrRepeated(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(held, device->PressedTime(Device::Keyboard, 0, Input::KeyA).AsTicks());
    }
    EXPECT_EQ(300000, System::Time(Device::RepeatDelaySeconds).AsTicks());
    EXPECT_EQ(250000, System::Time(Device::RepeatRestartSeconds).AsTicks());
}

// With the devices' buffered events, no press is lost to a slow step: a key tapped and let go between two reads
// reads as down and pressed in the next step and released in the one after; two taps between two reads are two
// presses in two steps; a key held the ordinary way is pressed once; a key whose byte shows down before its event
// waits for the event and is pressed once then.
TEST_F(DeviceStateTest, BufferedPressesAreEachReportedInAStepOfTheirOwn)
{
    struct Step
    {
        int presses;  // taps or presses counted in the events before the read
        bool held;    // the key byte at the read
        bool down;
        bool pressed;
        bool released;
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"one tap", {{1, false, true, true, false}, {0, false, false, false, true}, {0, false, false, false, false}}},
        {"two taps",
         {{2, false, true, true, false}, {0, false, true, true, false}, {0, false, false, false, true}}},
        {"a press and a hold",
         {{1, true, true, true, false}, {0, true, true, false, false}, {0, false, false, false, true}}},
        {"the byte before the event",
         {{0, true, false, false, false}, {1, true, true, true, false}, {0, true, true, false, false}}},
        {"a tap while held",
         {{1, true, true, true, false}, {1, true, true, true, false}, {0, true, true, false, false}}},
    };
    for (const auto& scripted : cases)
    {
        SCOPED_TRACE(scripted.name);
        device->ResetState();
        for (size_t i = 0; i < scripted.steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Step& step = scripted.steps[i];
            source.buffered = true;
            for (int press = 0; press < step.presses; ++press)
                source.keyEvents.push_back({ScriptedInput::ScanA, true});
            SetKey(ScriptedInput::ScanA, step.held);
            Update();
            EXPECT_EQ(step.down, device->GetValue(Device::Keyboard, 0, Input::KeyA) != 0);
            EXPECT_EQ(step.pressed, device->Pressed(Device::Keyboard, 0, Input::KeyA));
            EXPECT_EQ(step.released, device->Released(Device::Keyboard, 0, Input::KeyA));
        }
    }
    // A click between two reads of the mouse: the left button down and pressed in the next step, released in the one
    // after; the right and middle buttons come from their own bytes.
    device->ResetState();
    source.buffered = true;
    source.buttonPresses[0] = 1;
    source.buttonPresses[2] = 1;
    Update();
    EXPECT_TRUE(device->Pressed(Device::Mouse, 0, Input::MouseLeftButton));
    EXPECT_TRUE(device->Pressed(Device::Mouse, 0, Input::MouseMiddleButton));
    EXPECT_FALSE(device->Pressed(Device::Mouse, 0, Input::MouseRightButton));
    Update();
    EXPECT_TRUE(device->Released(Device::Mouse, 0, Input::MouseLeftButton));
    EXPECT_EQ(0, device->GetValue(Device::Mouse, 0, Input::MouseLeftButton));

    // A press anew of a held key starts its holding again: it repeats 0.3 s after that press.
    device->ResetState();
    PressKey(ScriptedInput::ScanA, true);
    for (int step = 0; step < 10; ++step)
        Update();
    PressKey(ScriptedInput::ScanA, true);
    Update();
    EXPECT_EQ(16666, device->PressedTime(Device::Keyboard, 0, Input::KeyA).AsTicks());
}

// The step's key presses: from the keyboard's events, in the order they came and each once, with Shift as it was at
// each press (u while Shift was down, then p, o and n after it went up, though the bytes show n and o down and
// Shift up and key order would put n first); none in the next step without events though n is still held. Without
// the events, the keys the bytes show pressed, in input order, with Shift as it is.
TEST_F(DeviceStateTest, KeyPressesAreListedInTheOrderTheyCame)
{
    const auto listed = [this] {
        std::vector<std::pair<int32_t, bool>> presses;
        for (int32_t i = 0; i < device->GetKeyPressCount(); ++i)
            presses.emplace_back(device->GetKeyPress(i).input, device->GetKeyPress(i).shift);
        return presses;
    };
    constexpr int ScanShift = 0x2A, ScanU = 0x16, ScanP = 0x19, ScanO = 0x18, ScanN = 0x31;
    source.buffered = true;
    source.keyEvents = {{ScanShift, true}, {ScanU, true},  {ScanU, false}, {ScanShift, false},
                        {ScanP, true},     {ScanP, false}, {ScanO, true},  {ScanN, true}};
    SetKey(ScanO, true);
    SetKey(ScanN, true);
    Update();
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{Input::KeyLeftShift, true},
                                                     {Input::KeyU, true},
                                                     {Input::KeyP, false},
                                                     {Input::KeyO, false},
                                                     {Input::KeyN, false}}),
              listed());
    Update();
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{}), listed());

    device->ResetState();
    source.buffered = false;
    SetKey(ScanO, false);
    SetKey(ScanN, false);
    Update();
    SetKey(ScanShift, true);
    SetKey(ScanO, true);
    SetKey(ScanN, true);
    Update();
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{
                  {Input::KeyN, true}, {Input::KeyO, true}, {Input::KeyLeftShift, true}}),
              listed());
}

// Every scan code sets the keyboard input of the key table; the rest, 0x00 included, the spare input 104, and no scan
// code sets 61, 67 or 68.
TEST(ScanCodeTableTest, EachScanCodeSetsItsKeyboardInput)
{
    std::vector<std::pair<int, int>> listed = {
        {0x01, 0},   {0x57, 11},  {0x58, 12},  {0x0B, 13},  {0x29, 49},  {0x0C, 50},  {0x0D, 51},  {0x0E, 52},
        {0x0F, 53},  {0x1A, 54},  {0x1B, 55},  {0x2B, 56},  {0x3A, 57},  {0x27, 58},  {0x28, 59},  {0x1C, 60},
        {0x2A, 62},  {0x33, 63},  {0x34, 64},  {0x35, 65},  {0x36, 66},  {0x1D, 69},  {0x38, 70},  {0x39, 71},
        {0xB8, 72},  {0x9D, 73},  {0xB7, 74},  {0x46, 75},  {0xC5, 76},  {0xD2, 77},  {0xC7, 78},  {0xC9, 79},
        {0xD3, 80},  {0xCF, 81},  {0xD1, 82},  {0xC8, 83},  {0xCB, 84},  {0xD0, 85},  {0xCD, 86},  {0x45, 87},
        {0xB5, 88},  {0x37, 89},  {0x4A, 90},  {0x53, 91},  {0x4E, 92},  {0x9C, 93},  {0x52, 94},  {0x4F, 95},
        {0x50, 96},  {0x51, 97},  {0x4B, 98},  {0x4C, 99},  {0x4D, 100}, {0x47, 101}, {0x48, 102}, {0x49, 103},
    };
    for (int i = 0; i < 10; ++i)
        listed.push_back({0x3B + i, 1 + i});  // F1 to F10
    for (int i = 0; i < 9; ++i)
        listed.push_back({0x02 + i, 14 + i});  // digits 1 to 9
    const int letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i)
        listed.push_back({letters[i], 23 + i});
    ASSERT_EQ(101u, listed.size());

    int expected[256];
    for (int& input : expected)
        input = 104;
    for (const auto& [scanCode, input] : listed)
        expected[scanCode] = input;
    for (int scanCode = 0; scanCode < 256; ++scanCode)
        EXPECT_EQ(expected[scanCode], Input::KeyboardInputForScanCode(scanCode)) << "scan code " << scanCode;
    EXPECT_EQ(104, Input::KeyboardInputForScanCode(-1));
    EXPECT_EQ(104, Input::KeyboardInputForScanCode(256));
}

// Through the device: with every key byte down, each input of the table reads down and 61, 67 and 68 stay up.
TEST_F(DeviceStateTest, KeyBytesReachTheirInputs)
{
    for (int scanCode = 0; scanCode < 256; ++scanCode)
        SetKey(scanCode, true);
    Update();
    for (int input = 0; input < Input::KeyboardInputCount; ++input)
    {
        const bool neverSet = input == Input::KeyUnused61 || input == Input::KeyUnused67 ||
                              input == Input::KeyUnused68;
        EXPECT_EQ(neverSet ? 0 : 0x7FFF, device->GetValue(Device::Keyboard, 0, input)) << "input " << input;
    }

    // One key alone: only its own input (and nothing else of the table) goes down.
    for (int scanCode = 0; scanCode < 256; ++scanCode)
        SetKey(scanCode, scanCode == ScriptedInput::ScanEscape);
    Update();
    EXPECT_EQ(0x7FFF, device->GetValue(Device::Keyboard, 0, Input::KeyEscape));
    EXPECT_FALSE(device->Pressed(Device::Keyboard, 0, Input::KeyEscape));
    EXPECT_TRUE(device->Released(Device::Keyboard, 0, Input::KeyA));
    EXPECT_EQ(0, device->GetValue(Device::Keyboard, 0, Input::KeyA));
}

// Mouse readings, step after step: buttons from bytes 0, 2 and 1, the y motion negated, the wheel's direction only
// in the step it moved, the cursor and the motion cut to their low 16 bits.
TEST_F(DeviceStateTest, MouseReadingsBecomeTheEightMouseInputs)
{
    struct Case
    {
        const char* what;
        Input::RawInputSource::MouseReading reading;
        int16_t values[Input::MouseInputCount];
    };
    const Case cases[] = {
        {"left, right and middle bytes", {3, 5, 0, {0x80, 0, 0, 0, 0, 0, 0, 0}, 100, 200},
         {100, 200, 3, -5, 0x7FFF, 0, 0, 0}},
        {"right byte (1) is the right button", {0, 0, 0, {0, 0x80, 0, 0, 0, 0, 0, 0}, 0, 0}, {0, 0, 0, 0, 0, 0, 0x7FFF, 0}},
        {"middle byte (2) is the middle button", {0, 0, 0, {0, 0, 0x80, 0, 0, 0, 0, 0}, 0, 0},
         {0, 0, 0, 0, 0, 0x7FFF, 0, 0}},
        {"only the top bit counts; other bytes ignored", {0, 0, 0, {0x7F, 0, 0, 0x80, 0x80, 0, 0, 0}, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"wheel up", {0, 0, 120, {}, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0x7FFF}},
        {"wheel down", {0, 0, -1, {}, 0, 0}, {0, 0, 0, 0, 0, 0, 0, -0x7FFF}},
        {"wheel still", {0, 0, 0, {}, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"low 16 bits", {0x12345, -0x12345, 0, {}, 70000, -1}, {4464, -1, 0x2345, 0x2345, 0, 0, 0, 0}},
        {"extremes", {INT32_MIN, INT32_MIN, INT32_MIN, {}, 32768, -32768}, {-32768, -32768, 0, 0, 0, 0, 0, -0x7FFF}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        source.mouse = c.reading;
        Update();
        for (int input = 0; input < Input::MouseInputCount; ++input)
        {
            EXPECT_EQ(c.values[input], device->GetValue(Device::Mouse, 0, input)) << "input " << input;
            EXPECT_EQ(static_cast<float>(c.values[input] / 32767.0), device->GetNormalizedValue(Device::Mouse, 0, input));
        }
    }
}

// A failed read is no error: that device reads all zero in that step, so held inputs report released, and it is
// acquired again once per failed step; the next good read has them pressed again.
TEST_F(DeviceStateTest, AFailedReadReadsAllZeroAndAcquiresAgainOncePerStep)
{
    SetKey(ScriptedInput::ScanA, true);
    source.mouse.buttons[0] = 0x80;
    source.mouse.cursorX = 40;
    Update();
    ASSERT_TRUE(device->Pressed(Device::Keyboard, 0, Input::KeyA));

    source.keyboardFails = true;
    source.mouseFails = true;
    for (int step = 1; step <= 2; ++step)
    {
        Update();
        EXPECT_EQ(step == 1, device->Released(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(step == 1, device->Released(Device::Mouse, 0, Input::MouseLeftButton));
        EXPECT_EQ(0, device->GetValue(Device::Keyboard, 0, Input::KeyA));
        EXPECT_EQ(0, device->GetValue(Device::Mouse, 0, Input::MouseCursorX));
        EXPECT_EQ(step, source.reacquired[Device::Keyboard]);
        EXPECT_EQ(step, source.reacquired[Device::Mouse]);
    }

    source.keyboardFails = false;
    source.mouseFails = false;
    Update();
    EXPECT_TRUE(device->Pressed(Device::Keyboard, 0, Input::KeyA));
    EXPECT_TRUE(device->Pressed(Device::Mouse, 0, Input::MouseLeftButton));
    EXPECT_EQ(40, device->GetValue(Device::Mouse, 0, Input::MouseCursorX));
    EXPECT_EQ(2, source.reacquired[Device::Keyboard]);
}

// Gamepads are never read, and a query outside the device types, the gamepads or a device's inputs answers false or
// zero; ResetState clears every record.
TEST_F(DeviceStateTest, GamepadsAndQueriesOutsideTheDevicesReadNothing)
{
    for (int scanCode = 0; scanCode < 256; ++scanCode)
        SetKey(scanCode, true);
    source.mouse = {1, 1, 1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 5, 5};
    for (int step = 0; step < 20; ++step)
        Update();

    struct Query
    {
        int device;
        int index;
        int input;
    };
    std::vector<Query> queries = {{Device::Keyboard, 0, Input::KeyboardInputCount}, {Device::Keyboard, 0, -1},
                                  {Device::Mouse, 0, Input::MouseInputCount},       {3, 0, 0},
                                  {-1, 0, 0},                                       {Device::Gamepad, 4, 0},
                                  {Device::Gamepad, -1, 0},                         {Device::Gamepad, 0, 18}};
    for (int pad = 0; pad < Input::GamepadCount; ++pad)
    {
        for (int input = 0; input < Input::GamepadInputCount; ++input)
            queries.push_back({Device::Gamepad, pad, input});
    }
    for (const Query& q : queries)
    {
        SCOPED_TRACE(testing::Message() << q.device << " " << q.index << " " << q.input);
        EXPECT_FALSE(device->Pressed(q.device, q.index, q.input));
        EXPECT_FALSE(device->Released(q.device, q.index, q.input));
        EXPECT_FALSE(device->PressedOrRepeated(q.device, q.index, q.input));
        EXPECT_EQ(0, device->GetValue(q.device, q.index, q.input));
        EXPECT_EQ(0.0f, device->GetNormalizedValue(q.device, q.index, q.input));
        EXPECT_EQ(0, device->PressedTime(q.device, q.index, q.input).AsTicks());
    }

    // The keyboard index is ignored.
    EXPECT_EQ(0x7FFF, device->GetValue(Device::Keyboard, 3, Input::KeyZ));
    device->ResetState();
    for (int input : {int(Input::KeyZ), int(Input::KeySpare)})
    {
        EXPECT_EQ(0, device->GetValue(Device::Keyboard, 0, input));
        EXPECT_EQ(0, device->PressedTime(Device::Keyboard, 0, input).AsTicks());
        EXPECT_FALSE(device->PressedOrRepeated(Device::Keyboard, 0, input));
    }
    EXPECT_EQ(0, device->GetValue(Device::Mouse, 0, Input::MouseLeftButton));
}
