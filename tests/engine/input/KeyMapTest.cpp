#include "ScriptedInput.h"

#include "collection/Array.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/KeyMap.h"
#include "io/Persistence.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Input::Device;
    using Input::KeyMap;
    using KeyMapQueryTest = ScriptedInput::Fixture;


    std::vector<int> IdList(const KeyMap& map)
    {
        Collection::Array<int32_t> ids;
        ids.Add(-7);  // appended to, not replaced
        map.GetIdList(ids);
        std::vector<int> list;
        for (int32_t i = 0; i < ids.GetCount(); ++i)
            list.push_back(ids[i]);
        return list;
    }

    int32_t Stored(const wchar_t* key)
    {
        int32_t value = -99;
        IO::Persistence::Get()->Get(KeyMap::Group, key, value);
        return value;
    }

    void Store(const wchar_t* key, int32_t value) { IO::Persistence::Get()->Set(KeyMap::Group, key, value); }
}

// Registering keeps the first name, flag and binding of an id (ids count by their low 8 bits); a copy is a map of its
// own.
TEST(KeyMapTest, RegisteringAnIdTwiceKeepsTheFirst)
{
    KeyMap map;
    map.RegisterInput(5, Device::Keyboard, Input::KeyA, L"KeyMapTestFirst", true);
    map.RegisterInput(5, Device::Mouse, Input::MouseLeftButton, L"KeyMapTestSecond", false);
    map.RegisterInput(256 + 5, Device::Mouse, Input::MouseRightButton, L"KeyMapTestThird", false);

    EXPECT_EQ(Device::Keyboard, map.GetDeviceForId(5, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::KeyA, map.GetInputForId(5, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::KeyA, map.GetInputForId(256 + 5, KeyMap::PrimarySlot));
    EXPECT_EQ(KeyMap::Unbound, map.GetDeviceForId(5, KeyMap::AlternateSlot));
    EXPECT_EQ(0, map.GetInputForId(5, KeyMap::AlternateSlot));
    EXPECT_EQ((std::vector<int>{-7, 5}), IdList(map));
    map.Save();
    EXPECT_EQ(256 + Input::KeyA, Stored(L"KeyMapTestFirst"));
    EXPECT_EQ(-99, Stored(L"KeyMapTestSecond"));

    const KeyMap copy(map);
    map.SetInput(5, KeyMap::PrimarySlot, Device::Mouse, Input::MouseWheel);
    map.ClearAll();
    EXPECT_EQ(-1, map.GetDeviceForId(5, KeyMap::PrimarySlot));
    EXPECT_EQ(Device::Keyboard, copy.GetDeviceForId(5, KeyMap::PrimarySlot));
}

// Lookups and unbinding by (device, input); an id never registered, or a slot other than 0 and 1, changes nothing
// and answers -1.
TEST(KeyMapTest, BindingsAreFoundAndClearedByDeviceAndInput)
{
    KeyMap map;
    map.RegisterInput(9, Device::Keyboard, Input::KeyB, L"KeyMapTestNine", true);
    map.RegisterInput(4, Device::Mouse, Input::MouseLeftButton, L"KeyMapTestFour", true);
    map.SetInput(4, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyB);
    map.RegisterInput(2, Device::Keyboard, Input::KeyC, L"KeyMapTestTwo", false);
    map.SetInput(2, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyC);

    EXPECT_EQ(4, map.GetIdForDeviceInput(Device::Keyboard, Input::KeyB));
    EXPECT_EQ(4, map.GetIdForDeviceInput(Device::Mouse, Input::MouseLeftButton));
    EXPECT_EQ(2, map.GetIdForDeviceInput(Device::Keyboard, Input::KeyC));
    EXPECT_EQ(-1, map.GetIdForDeviceInput(Device::Mouse, Input::KeyB));
    EXPECT_EQ(-1, map.GetIdForDeviceInput(Device::Keyboard, Input::KeyD));

    // Both slots bound to the pair are cleared; another device's slot with the same input is not.
    map.ClearInput(2, Device::Keyboard, Input::KeyC);
    EXPECT_EQ(KeyMap::Unbound, map.GetDeviceForId(2, KeyMap::PrimarySlot));
    EXPECT_EQ(KeyMap::Unbound, map.GetDeviceForId(2, KeyMap::AlternateSlot));
    map.ClearInput(4, Device::Keyboard, Input::MouseLeftButton);
    EXPECT_EQ(Device::Mouse, map.GetDeviceForId(4, KeyMap::PrimarySlot));
    map.ClearInput(4, KeyMap::AlternateSlot);
    EXPECT_EQ(9, map.GetIdForDeviceInput(Device::Keyboard, Input::KeyB));
    EXPECT_EQ((std::vector<int>{-7, 4, 9}), IdList(map));

    // Not registered: nothing changes, nothing answers.
    map.SetInput(77, KeyMap::PrimarySlot, Device::Keyboard, Input::KeyE);
    map.ClearInput(77, KeyMap::PrimarySlot);
    map.ClearInput(77, Device::Keyboard, Input::KeyE);
    map.SetInput(9, 2, Device::Keyboard, Input::KeyE);
    map.SetInput(9, -1, Device::Keyboard, Input::KeyE);
    EXPECT_EQ(-1, map.GetIdForDeviceInput(Device::Keyboard, Input::KeyE));
    for (int slot : {-1, 0, 1, 2})
    {
        EXPECT_EQ(-1, map.GetInputForId(77, slot));
        EXPECT_EQ(-1, map.GetDeviceForId(77, slot));
    }
    EXPECT_EQ(-1, map.GetDeviceForId(9, 2));
    EXPECT_FALSE(map.Pressed(0, 77));
    EXPECT_EQ(0, map.GetValue(0, 77));
}

// Queries read the slots in order through the input device; while suspended the first keyboard binding met ends the
// query with false, and the suspend count pairs up.
TEST_F(KeyMapQueryTest, SlotsAreReadInOrderAndKeyboardBindingsSleepWhileSuspended)
{
    enum Id
    {
        KeyboardThenMouse = 1,
        MouseThenKeyboard,
        AlternateKeyboardOnly,
        RightUpThenKeyboard,
        GamepadThenKeyboard,
        OutsideThenKeyboard,
    };
    KeyMap map;
    map.RegisterInput(KeyboardThenMouse, Device::Keyboard, Input::KeyA, L"a", false);
    map.SetInput(KeyboardThenMouse, KeyMap::AlternateSlot, Device::Mouse, Input::MouseLeftButton);
    map.RegisterInput(MouseThenKeyboard, Device::Mouse, Input::MouseLeftButton, L"b", false);
    map.SetInput(MouseThenKeyboard, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyA);
    map.RegisterInput(AlternateKeyboardOnly, KeyMap::Unbound, 0, L"c", false);
    map.SetInput(AlternateKeyboardOnly, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyA);
    map.RegisterInput(RightUpThenKeyboard, Device::Mouse, Input::MouseRightButton, L"d", false);
    map.SetInput(RightUpThenKeyboard, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyA);
    map.RegisterInput(GamepadThenKeyboard, Device::Gamepad, 3, L"e", false);
    map.SetInput(GamepadThenKeyboard, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyA);
    map.RegisterInput(OutsideThenKeyboard, 5, 1, L"f", false);
    map.SetInput(OutsideThenKeyboard, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyA);

    SetKey(ScriptedInput::ScanA, true);
    source.mouse.buttons[0] = 0x80;
    Update();

    struct Expectation
    {
        int id;
        bool awake;      // not suspended
        bool suspended;  // suspended
    };
    const Expectation expectations[] = {
        {KeyboardThenMouse, true, false},     {MouseThenKeyboard, true, true},    {AlternateKeyboardOnly, true, false},
        {RightUpThenKeyboard, true, false},   {GamepadThenKeyboard, true, false}, {OutsideThenKeyboard, true, false},
    };
    const int counts[] = {1, 2, 1, 0};
    const bool on[] = {true, true, false, false};
    for (int turn = -1; turn < 4; ++turn)
    {
        if (turn >= 0)
        {
            EXPECT_EQ(counts[turn], map.Suspend(on[turn]));
        }
        for (const Expectation& e : expectations)
        {
            SCOPED_TRACE(testing::Message() << "id " << e.id << ", suspend count " << (turn < 0 ? 0 : counts[turn]));
            const bool expected = turn >= 0 && counts[turn] > 0 ? e.suspended : e.awake;
            EXPECT_EQ(expected, map.Pressed(0, e.id));
            EXPECT_FALSE(map.Released(0, e.id));
            EXPECT_EQ(expected ? 0x7FFF : 0, map.GetValue(1, e.id));
            EXPECT_EQ(expected ? 1.0f : 0.0f, map.GetNormalizedValue(1, e.id));
        }
    }

    // Released in the step the key goes up; a mouse binding reads the mouse whatever the gamepad index.
    SetKey(ScriptedInput::ScanA, false);
    Update();
    EXPECT_TRUE(map.Released(0, KeyboardThenMouse));
    EXPECT_FALSE(map.Pressed(0, KeyboardThenMouse));
    EXPECT_EQ(0x7FFF, map.GetValue(3, KeyboardThenMouse));
}

// Saved bindings go to the group "Input" as device x 256 + input under the name and the name + "Alt", -1 when
// unbound; Load takes a stored -1 or a binding the input device has, and keeps the registered one otherwise.
TEST(KeyMapSettingsTest, BindingsAreSavedAndLoadedUnderTheirNames)
{
    KeyMap map;
    map.RegisterInput(3, Device::Keyboard, Input::KeyEscape, L"Cancel", true);
    map.Save();
    EXPECT_EQ(256, Stored(L"Cancel"));
    EXPECT_EQ(-1, Stored(L"CancelAlt"));

    map.SetInput(3, KeyMap::PrimarySlot, Device::Mouse, Input::MouseWheel);
    map.SetInput(3, KeyMap::AlternateSlot, Device::Mouse, Input::MouseLeftButton);
    map.Load();
    EXPECT_EQ(Device::Keyboard, map.GetDeviceForId(3, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::KeyEscape, map.GetInputForId(3, KeyMap::PrimarySlot));
    EXPECT_EQ(KeyMap::Unbound, map.GetDeviceForId(3, KeyMap::AlternateSlot));

    // A value never stored keeps the registered binding; stored bindings of every device replace theirs.
    map.RegisterInput(4, Device::Keyboard, Input::KeyQ, L"KeyMapTestNeverStored", true);
    map.RegisterInput(6, Device::Keyboard, Input::KeyW, L"KeyMapTestStored", true);
    Store(L"KeyMapTestStored", 2 * 256 + Input::MouseWheel);
    Store(L"KeyMapTestStoredAlt", 0 * 256 + 17);
    map.Load();
    EXPECT_EQ(Device::Keyboard, map.GetDeviceForId(4, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::KeyQ, map.GetInputForId(4, KeyMap::PrimarySlot));
    EXPECT_EQ(Device::Mouse, map.GetDeviceForId(6, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::MouseWheel, map.GetInputForId(6, KeyMap::PrimarySlot));
    EXPECT_EQ(Device::Gamepad, map.GetDeviceForId(6, KeyMap::AlternateSlot));
    EXPECT_EQ(17, map.GetInputForId(6, KeyMap::AlternateSlot));

    // Ids not saved are neither stored nor listed.
    map.RegisterInput(1, Device::Mouse, Input::MouseLeftButton, L"KeyMapTestUnsaved", false);
    map.Save();
    EXPECT_EQ(-99, Stored(L"KeyMapTestUnsaved"));
    EXPECT_EQ((std::vector<int>{-7, 3, 4, 6}), IdList(map));
}

// The stored values are outside input: one that names no device type, or an input beyond its device's count, or a
// negative value other than -1, leaves the registered binding, which the next Save writes back.
TEST(KeyMapSettingsTest, StoredValuesTheDeviceCannotAnswerKeepTheDefault)
{
    const int32_t values[] = {0x7FFFFFFF, 3 * 256 + 1, 1 * 256 + 200, 1 * 256 + 105, 2 * 256 + 8, 0 * 256 + 18, -5,
                              -2, INT32_MIN};
    for (int32_t value : values)
    {
        SCOPED_TRACE(value);
        KeyMap map;
        map.RegisterInput(40, Device::Keyboard, Input::KeySpace, L"KeyMapTestDefault", true);
        map.SetInput(40, KeyMap::AlternateSlot, Device::Mouse, Input::MouseRightButton);
        Store(L"KeyMapTestDefault", value);
        Store(L"KeyMapTestDefaultAlt", value);
        map.Load();
        EXPECT_EQ(Device::Keyboard, map.GetDeviceForId(40, KeyMap::PrimarySlot));
        EXPECT_EQ(Input::KeySpace, map.GetInputForId(40, KeyMap::PrimarySlot));
        EXPECT_EQ(Device::Mouse, map.GetDeviceForId(40, KeyMap::AlternateSlot));
        EXPECT_EQ(Input::MouseRightButton, map.GetInputForId(40, KeyMap::AlternateSlot));
        map.Save();
        EXPECT_EQ(256 + Input::KeySpace, Stored(L"KeyMapTestDefault"));
        EXPECT_EQ(2 * 256 + Input::MouseRightButton, Stored(L"KeyMapTestDefaultAlt"));
    }
}

// The engine's input configuration reads and writes "MouseClipping" beside the key map's bindings.
TEST(InputConfigurationTest, MouseClippingIsReadAndWrittenWithTheKeyMap)
{
    Input::Configuration* configuration = Input::Configuration::Get();
    ASSERT_NE(nullptr, configuration);
    KeyMap* keyMap = configuration->GetKeyMap();
    ASSERT_NE(nullptr, keyMap);
    IO::Persistence* settings = IO::Persistence::Get();
    const bool before = configuration->GetMouseClipping();

    keyMap->RegisterInput(200, Device::Keyboard, Input::KeyF5, L"KeyMapTestConfiguration", true);
    Store(L"KeyMapTestConfiguration", 256 + Input::KeyF6);
    settings->Set(KeyMap::Group, Input::Configuration::MouseClippingSetting, true);
    configuration->Load();
    EXPECT_TRUE(configuration->GetMouseClipping());
    EXPECT_EQ(Input::KeyF6, keyMap->GetInputForId(200, KeyMap::PrimarySlot));

    configuration->SetMouseClipping(false);
    keyMap->SetInput(200, KeyMap::AlternateSlot, Device::Keyboard, Input::KeyF7);
    configuration->Save();
    bool stored = true;
    EXPECT_TRUE(settings->Get(KeyMap::Group, Input::Configuration::MouseClippingSetting, stored));
    EXPECT_FALSE(stored);
    EXPECT_EQ(256 + Input::KeyF7, Stored(L"KeyMapTestConfigurationAlt"));

    keyMap->ClearAll();
    configuration->SetMouseClipping(before);
    configuration->Save();
}
