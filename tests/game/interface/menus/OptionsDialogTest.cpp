// The options window over the built data: the shipped controls by name and class with their ids, the lists it
// fills from the device and the settings, the filter list by the device's anisotropy, volumes changed at once and
// read back by Cancel, Apply storing the game options (the autosave timer restarted) and the video settings (none
// when unchanged), and the key rebinding through the capture window and the question, driven by scripted keys and
// clicks in main-loop frames. The settings store's registry key is put back as it was after every test.
#include "engine/engine/MainLoopFixture.h"
#include "game/application/SettingsFixture.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/MenuWindowElements.h"
#include "interface/menus/MessageDialog.h"
#include "interface/menus/OptionInputBindDialog.h"
#include "interface/menus/OptionsDialog.h"

#include "achievement/AchievementManager.h"
#include "audio/Configuration.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "input/RawInputSource.h"
#include "io/Persistence.h"
#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/Dialog.h"
#include "ui/SliderElement.h"
#include "ui/TabElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Configuration.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace
{
    // The cast picks the integer constructor of System::Time; the float one counts seconds, as
    // 600.0f standing for ten minutes further down shows.
    const System::Time OptionsFrame(static_cast<int64_t>(16666));
    // Scan codes of the keys the rebinding tests press: A (bound to "Left") and D (bound to "Right").
    constexpr int OptionsScanA = 0x1E;
    constexpr int32_t OptionsActionForward = GlobalResources::ActionForward;
    constexpr int32_t OptionsActionLeft = GlobalResources::ActionLeft;
    // A row is the action's number less the first listed action. The test of the shipped window
    // expects row 0 to be action 8, so row = action - 8.
    constexpr int32_t OptionsForwardRow = OptionsActionForward - OptionsDialog::FirstListedAction;

    // Every value of the settings store's registry key, put back (and the store read again) when the record ends;
    // the key starts empty.
    class OptionsSettingsSnapshot
    {
    public:
        // The lock is taken before the key is touched. As the first member it is also the last one
        // destroyed, so the destructor's restore still runs under it.
        OptionsSettingsSnapshot() : lock(SharedTestLock::SettingsKey)
        {
            HKEY key = Open();
            if (key == nullptr)
                return;
            // The enumeration runs to its end before anything is deleted, because deleting a value
            // would shift the indices of those behind it.
            for (DWORD index = 0;; ++index)
            {
                wchar_t name[IO::Persistence::NameCapacity];
                // Both lengths are in-out arguments: the call replaces the capacity by the length
                // it found, so they must be set to full capacity again for each value. The name's
                // length is in characters, the data's in bytes.
                DWORD nameLength = IO::Persistence::NameCapacity;
                DWORD type = 0;
                std::vector<BYTE> data(IO::Persistence::ValueCapacity * sizeof(wchar_t));
                DWORD size = static_cast<DWORD>(data.size());
                if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
                    break;
                // Cut to the bytes really read, so that the restore writes back a value of the
                // same length and not the whole buffer.
                data.resize(size);
                values.push_back({name, type, data});
            }
            RegCloseKey(key);
            // Runs after every value has been copied. It opens a handle of its own, so the one
            // above is closed first.
            Empty();
        }

        // The key is emptied first, so that values a test added disappear too and not just those
        // it changed. Then the recorded values are written back with their own type and bytes.
        ~OptionsSettingsSnapshot()
        {
            Empty();
            if (HKEY key = Open())
            {
                for (const Value& value : values)
                    RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                                   static_cast<DWORD>(value.data.size()));
                RegCloseKey(key);
            }
            // Empty() has already made the store read the empty key, so a second read is needed
            // for the store in memory to match the restored values.
            if (IO::Persistence* store = IO::Persistence::Get())
                store->ReadSettings();
        }

        // A copy would empty and restore the key a second time when it ended, so copying is ruled
        // out.
        OptionsSettingsSnapshot(const OptionsSettingsSnapshot&) = delete;
        OptionsSettingsSnapshot& operator=(const OptionsSettingsSnapshot&) = delete;

    private:
        struct Value
        {
            std::wstring name;
            DWORD type;
            std::vector<BYTE> data;
        };

        // Opens the key, or creates it where it does not exist yet, so a machine without stored
        // settings works too. The caller owns the handle and must close it; null means the call
        // failed.
        static HKEY Open()
        {
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsFixture::ProductKey, 0, nullptr, 0,
                                KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
                return nullptr;
            return key;
        }

        // Every value of the key deleted, and the store read from the empty key.
        static void Empty()
        {
            if (HKEY key = Open())
            {
                wchar_t name[IO::Persistence::NameCapacity];
                DWORD nameLength = IO::Persistence::NameCapacity;
                // Asks for index 0 each time: once a value is deleted the next one moves to the
                // front. Counting the index up would skip every second value.
                while (RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
                {
                    // A value that cannot be deleted would stay at index 0 and be found again
                    // without end, so the loop stops here.
                    if (RegDeleteValueW(key, name) != ERROR_SUCCESS)
                        break;
                    // The call left the length of the last name here; without the reset a longer
                    // name following it would not fit and would end the loop early.
                    nameLength = IO::Persistence::NameCapacity;
                }
                RegCloseKey(key);
            }
            if (IO::Persistence* store = IO::Persistence::Get())
                store->ReadSettings();
        }

        // Declared before the values, so it is taken before they are filled and released after
        // they are gone.
        SharedTestLock lock;
        std::vector<Value> values;
    };

    // The scripted keyboard and mouse: while it lives the input device reads it.
    class OptionsScriptedInput : public Input::RawInputSource
    {
    public:
        // The state is cleared before the source is set, so a key or button left down by earlier
        // input does not count as held when the script begins. Without an input device the object
        // does nothing.
        OptionsScriptedInput() : device(Input::Device::Get())
        {
            if (device == nullptr)
                return;
            device->ResetState();
            device->SetRawInputSource(this);
        }
        // The device holds a plain pointer to this object, so it must be taken back before the
        // object goes. The reset after it drops keys the script left down.
        ~OptionsScriptedInput()
        {
            if (device == nullptr)
                return;
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
        OptionsScriptedInput(const OptionsScriptedInput&) = delete;
        OptionsScriptedInput& operator=(const OptionsScriptedInput&) = delete;

        // Hands over the whole keyboard as it stands at each reading, so a key stays down from the
        // step that sets it until the step that clears it.
        bool ReadKeyboard(uint8_t (&read)[KeyByteCount]) override
        {
            std::memcpy(read, keys, sizeof(keys));
            return true;
        }
        bool ReadMouse(MouseReading& reading) override
        {
            reading = mouse;
            return true;
        }
        void Reacquire(int32_t) override {}

        Input::Device* device;
        // Indexed by scan code, not by input code. Rebind's steps write straight into this array
        // and into the mouse reading below; the device sees the change at its next reading.
        uint8_t keys[KeyByteCount] = {};
        MouseReading mouse = {};
    };

    // The game's resources, options and key bindings over an empty settings store, and an interface for the window.
    class OptionsDialogTest : public testing::Test
    {
    protected:
        // Loads the resources under a load bit of its own, which TearDown gives back. The global
        // resources are loaded before the options are made, and TearDown lets them go in the
        // opposite order.
        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            bit = cache->AquireLoadBit();
            cache->SetLoadBit(bit);
            global = std::make_unique<GlobalResources>();
            global->Load();
            options = std::make_unique<GameOptions>();
            audio = Audio::Configuration::Get();
            input = Input::Configuration::Get();
            video = Video::Configuration::Get();
            device = Video::Device::Get();
            ASSERT_TRUE(audio != nullptr && input != nullptr && video != nullptr && device != nullptr);
            keys = input->GetKeyMap();
            // Copies: constructing a configuration afresh would make it the one the program finds.
            savedAudio.emplace(*audio);
            savedVideo.emplace(*video);
            // The clipping flag is saved by itself because the input configuration, unlike the
            // audio and video ones, is not copied.
            savedClipping = input->GetMouseClipping();
            // The slots are width, height, display mode and maximum anisotropy, in this order;
            // TearDown reads them back by the same positions.
            savedDevice[0] = device->_width;
            savedDevice[1] = device->_height;
            savedDevice[2] = device->_currentDisplayMode;
            savedDevice[3] = device->_maxAnisotropy;
            savedRestart = device->_needsRestart;
        }

        // Puts back the program-wide configurations and the device's fields, which outlive the
        // test, before the resources are released. The registry key follows later, when the
        // fixture's snapshot member is destroyed.
        void TearDown() override
        {
            *audio = *savedAudio;
            *video = *savedVideo;
            // The flag lives in two places, the configuration and the input device, and both are
            // put back.
            input->SetMouseClipping(savedClipping);
            if (Input::Device* reader = Input::Device::Get())
                reader->EnableMouseClipping(savedClipping);
            device->_width = savedDevice[0];
            device->_height = savedDevice[1];
            device->_currentDisplayMode = savedDevice[2];
            device->_maxAnisotropy = savedDevice[3];
            device->_needsRestart = savedRestart;
            options.reset();
            // The manager gets an empty list before the cache is cleaned, so that it does not keep
            // hold of objects from this test's resources.
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            // The key map belongs to the input configuration and stays after the test, so bindings
            // made here are removed from it.
            keys->ClearAll();
            global.reset();
            // The cache is cleaned after the options and the global resources have been released,
            // and the load bit is given back last, once nothing is loaded under it.
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(bit);
        }

        // The window takes its values from the settings as it opens, so a test sets options,
        // volumes and device fields before calling this. The interface takes the window over:
        // tests close it through the interface and do not delete it.
        OptionsDialog* Open()
        {
            auto* window = new OptionsDialog(&ui, MainMenuDialog::FindDialogResource(OptionsDialog::DialogPath));
            ui.AddDialog(window);
            return window;
        }

        // Calls the window's event handler directly, with no mouse or layout involved. For the Ok,
        // Cancel and Apply buttons the id is enough; Rebind also passes the cell that was pressed.
        static void Press(UI::DialogInstance& window, int32_t id, UI::Element* element = nullptr)
        {
            window.OnElementEvent(element, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        // The combo keeps a number in a pointer-sized data field. Going through intptr_t makes the
        // narrowing explicit in a 64-bit build and brings a stored -1 back as -1.
        static int32_t ItemValue(const UI::ComboElement& combo, int32_t item)
        {
            return static_cast<int32_t>(reinterpret_cast<intptr_t>(combo.GetItemData(item)));
        }

        // The list is flat: each row takes KeyRowCells children, the name first and then the
        // slots. Slot 0 of a row is therefore child row * KeyRowCells + 1 and slot 1 the one after
        // it. A missing cell or text gives an empty string.
        static System::String KeyCellText(const OptionsDialog& window, int32_t row, int32_t slot)
        {
            UI::Element* cell = window.GetInputList()->Child(row * OptionsDialog::KeyRowCells + 1 + slot);
            UI::Element* text = cell != nullptr ? cell->FindElement(System::String(L"textInputKey")) : nullptr;
            return text != nullptr ? static_cast<UI::TextElement*>(text)->GetDisplayText() : System::String();
        }

        // Must stay the first member: it is built first, so the key is empty before SetUp loads
        // anything, and destroyed last, so the restore comes after the interface and everything
        // else the fixture holds is gone.
        OptionsSettingsSnapshot snapshot;
        Object::ExternalFactory* cache = nullptr;
        int32_t bit = 0;
        std::unique_ptr<GlobalResources> global;
        std::unique_ptr<GameOptions> options;
        UI::UserInterface ui;
        Audio::Configuration* audio = nullptr;
        Input::Configuration* input = nullptr;
        Input::KeyMap* keys = nullptr;
        Video::Configuration* video = nullptr;
        Video::Device* device = nullptr;
        std::optional<Audio::Configuration> savedAudio;
        std::optional<Video::Configuration> savedVideo;
        bool savedClipping = false;
        int32_t savedDevice[4] = {};
        bool savedRestart = false;
    };
}

// The shipped window holds every control by name and class; opening gives the ids, the ranges and the lists the
// device and the settings make, and the tab last shown (a tab past the tabs shows tab 0).
TEST_F(OptionsDialogTest, TheShippedWindowShowsTheSettings)
{
    const struct
    {
        const wchar_t* name;
        uint32_t type;
    } controls[] = {
        {L"sliderUI", UI::SliderElement::TypeId()},        {L"sliderMusic", UI::SliderElement::TypeId()},
        {L"sliderAmbient", UI::SliderElement::TypeId()},   {L"sliderEffect", UI::SliderElement::TypeId()},
        {L"sliderUIScale", UI::SliderElement::TypeId()},   {L"sliderStatusIcon", UI::SliderElement::TypeId()},
        {L"comboRenderer", UI::ComboElement::TypeId()},    {L"comboResolution", UI::ComboElement::TypeId()},
        {L"comboAntialias", UI::ComboElement::TypeId()},   {L"comboFilter", UI::ComboElement::TypeId()},
        {L"comboShadowResolution", UI::ComboElement::TypeId()},
        {L"comboShadowQuality", UI::ComboElement::TypeId()},
        {L"comboReflectionQuality", UI::ComboElement::TypeId()},
        {L"comboAutosave", UI::ComboElement::TypeId()},    {L"checkFullscreen", UI::CheckElement::TypeId()},
        {L"checkVSync", UI::CheckElement::TypeId()},       {L"checkMouseClip", UI::CheckElement::TypeId()},
        {L"checkStatusIcon", UI::CheckElement::TypeId()},  {L"checkShowCelsius", UI::CheckElement::TypeId()},
        {L"checkEdgeScroll", UI::CheckElement::TypeId()},  {L"checkShowWeather", UI::CheckElement::TypeId()},
        {L"checkAutoslow", UI::CheckElement::TypeId()},    {L"checkAutopause", UI::CheckElement::TypeId()},
        {L"tabOptions", UI::TabElement::TypeId()},         {L"buttonOk", UI::ButtonElement::TypeId()},
        {L"buttonCancel", UI::ButtonElement::TypeId()},   {L"buttonApply", UI::ButtonElement::TypeId()},
    };
    // Four different volumes, so that two sliders wired to each other's setting would show up.
    // They are compared by slider id below: id 0 with 10 up to id 3 with 40.
    audio->SetUIVolume(10);
    audio->SetMusicVolume(20);
    audio->SetAmbientVolume(30);
    audio->SetEffectVolume(40);
    options->autosaveInterval = 12;
    options->lastOption = 2;
    options->uiScale = 120;
    // Leaves the second slot of Forward without a key, so that its cell has to show the name used
    // for an unbound input.
    keys->ClearInput(OptionsActionForward, Input::KeyMap::AlternateSlot);
    OptionsDialog* window = Open();

    for (const auto& control : controls)
    {
        UI::Element* element = window->FindElement(System::String(control.name)).Get();
        // Fatal, because the next line uses the element; the streamed name tells which control of
        // the table was not found.
        ASSERT_NE(nullptr, element) << control.name;
        EXPECT_TRUE(element->IsDerivedFrom(control.type)) << control.name;
    }
    EXPECT_EQ(OptionsDialog::ButtonOkId, MenuWindowElements::Find<UI::ButtonElement>(*window, L"buttonOk")->GetElementId());
    EXPECT_EQ(OptionsDialog::ButtonApplyId, MenuWindowElements::Find<UI::ButtonElement>(*window, L"buttonApply")->GetElementId());
    const UI::ButtonElement* cancel = MenuWindowElements::Find<UI::ButtonElement>(*window, L"buttonCancel");
    EXPECT_EQ(OptionsDialog::ButtonCancelId, cancel->GetElementId());
    EXPECT_EQ(GlobalResources::ActionCancel, cancel->GetKeyId());
    const int32_t volumes[] = {10, 20, 30, 40};
    for (int32_t id = 0; id < OptionsDialog::VolumeSliderCount; ++id)
    {
        const UI::SliderElement* slider = window->GetVolumeSlider(id);
        EXPECT_EQ(id, slider->GetElementId());
        EXPECT_EQ(static_cast<float>(volumes[id]), slider->GetCurrentValue());
        EXPECT_EQ(100.0f, slider->GetMaximumValue());
    }
    EXPECT_EQ(120.0f, MenuWindowElements::Find<UI::SliderElement>(*window, L"sliderUIScale")->GetCurrentValue());
    EXPECT_EQ(75.0f, MenuWindowElements::Find<UI::SliderElement>(*window, L"sliderUIScale")->GetMinimumValue());

    const UI::ComboElement* renderer = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboRenderer");
    int32_t interfaces = 0;
    for (int32_t index = 0; index < 2; ++index)
        interfaces += device->IsInterfaceAvailable(index) ? 1 : 0;
    EXPECT_EQ(interfaces, renderer->GetItemCount());
    // The list leaves out interfaces that are not available, so an item's position can differ from
    // the interface's index. The comparison therefore goes by the item's data and not by its
    // position.
    EXPECT_EQ(device->GetInterfaceIndex(), ItemValue(*renderer, renderer->GetCurrentItem()));
    const UI::ComboElement* modes = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboResolution");
    ASSERT_EQ(device->GetDisplayModeCount(), modes->GetItemCount());
    // The list must not be empty, as the lines below read mode 0 and the text of item 0.
    ASSERT_GT(modes->GetItemCount(), 0);
    const Video::Device::DisplayMode first = device->GetDisplayMode(0);
    EXPECT_EQ(System::String::Format(L"%ix%i", first.width, first.height), modes->GetItemText(0));
    // Every mode has an item here, so the position in the list can be compared with the device's
    // mode index directly.
    EXPECT_EQ(device->GetCurrentDisplayMode(), modes->GetCurrentItem());
    const UI::ComboElement* antialias = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboAntialias");
    int32_t supported = 0;
    // Levels the device does not support get no item, so the list can be shorter than the device's
    // count of levels.
    for (int32_t level = 0; level < device->GetMultisampleModeCount(); ++level)
        supported += device->IsMultisampleModeSupported(level) ? 1 : 0;
    EXPECT_EQ(supported, antialias->GetItemCount());
    EXPECT_EQ(System::String(L"Off"), antialias->GetItemText(0));
    // The shadow resolution's item is the shift of the shadow map's size: the first item draws it at full size.
    const UI::ComboElement* shadows = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboShadowResolution");
    ASSERT_EQ(3, shadows->GetItemCount());
    EXPECT_EQ(System::String(L"High"), shadows->GetItemText(0));
    EXPECT_EQ(System::String(L"Low"), shadows->GetItemText(2));

    const UI::ComboElement* autosave = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboAutosave");
    EXPECT_EQ(OptionsDialog::AutosaveItemCount, autosave->GetItemCount());
    EXPECT_EQ(8, autosave->GetCurrentItem()) << "12 is past the list: the last item";
    EXPECT_EQ(2, MenuWindowElements::Find<UI::TabElement>(*window, L"tabOptions")->GetActiveTab());

    // 42 rows from action 8 on, names from the action table, the cells' ids and key names.
    ASSERT_EQ(42 * OptionsDialog::KeyRowCells, window->GetInputList()->ChildCount());
    // The first row, the row of Forward and the last one, which is enough to catch a shift in the
    // numbering. Row 41 stands for action 49.
    for (int32_t row : {0, OptionsForwardRow, 41})
    {
        UI::Element* name = window->GetInputList()->Child(row * OptionsDialog::KeyRowCells)
                                ->FindElement(System::String(L"textInputName"));
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(System::String(global->GetKeyText(row + 8)),
                  static_cast<UI::TextElement*>(name)->GetDisplayText());
        for (int32_t slot = 0; slot < 2; ++slot)
            EXPECT_EQ(7 + 2 * row + slot,
                      window->GetInputList()->Child(row * OptionsDialog::KeyRowCells + 1 + slot)->GetElementId());
    }
    EXPECT_EQ(System::String(global->GetInputName(Input::Device::Keyboard, Input::KeyW)),
              KeyCellText(*window, OptionsForwardRow, 0));
    // A device of -1 stands for no binding, and GetInputName has a text for it, which the cleared
    // slot shows.
    EXPECT_EQ(System::String(global->GetInputName(-1, 0)), KeyCellText(*window, OptionsForwardRow, 1));
    ui.CloseDialog(window);

    options->lastOption = 9;
    OptionsDialog* past = Open();
    EXPECT_EQ(0, MenuWindowElements::Find<UI::TabElement>(*past, L"tabOptions")->GetActiveTab());
    ui.CloseDialog(past);
    // CloseDialog is followed by one update, which lets the interface finish with the closed
    // windows before the fixture is torn down.
    ui.Update(OptionsFrame);
}

// The filter list: bilinear, trilinear, then "1x" and the even levels up to the device's maximum anisotropy, the
// stored value selecting item v / 2 + 2; without anisotropy two items, and any other value item 0.
TEST_F(OptionsDialogTest, TheFilterListFollowsTheDevicesAnisotropy)
{
    // With a maximum of 8 the items are two filters, 1x, 2x, 4x, 6x and 8x, seven in all. A stored
    // 8 selects 8 / 2 + 2 = 6, and a stored 1 gives 0 + 2 = 2. A stored 0 does not follow the
    // formula: it is trilinear, item 1. With 16 there are 11 items and 16 selects the last, 10.
    const struct
    {
        int32_t maximum;
        int32_t stored;
        int32_t items;
        int32_t selected;
    } cases[] = {
        {8, -1, 7, 0}, {8, 0, 7, 1}, {8, 1, 7, 2}, {8, 2, 7, 3}, {8, 4, 7, 4}, {8, 8, 7, 6},
        {16, 16, 11, 10}, {0, 0, 2, 1}, {0, 4, 2, 0}, {0, -7, 2, 0},
    };
    for (const auto& c : cases)
    {
        // Set before the window opens, as the list is filled then. TearDown puts back the device's
        // maximum and the whole video configuration.
        device->_maxAnisotropy = c.maximum;
        video->SetTextureFilter(c.stored);
        OptionsDialog* window = Open();
        const UI::ComboElement* filter = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboFilter");
        ASSERT_EQ(c.items, filter->GetItemCount()) << c.maximum;
        EXPECT_EQ(c.selected, filter->GetCurrentItem()) << c.maximum << " " << c.stored;
        EXPECT_EQ(-1, ItemValue(*filter, 0));
        EXPECT_EQ(0, ItemValue(*filter, 1));
        // Without anisotropy the list ends after the two plain filters, so there is no item 2 to
        // look at.
        if (c.items > 2)
        {
            EXPECT_EQ(1, ItemValue(*filter, 2));
            EXPECT_EQ(c.maximum, ItemValue(*filter, c.items - 1));
            EXPECT_EQ(System::String::Format(L"Anisotropic %ix", c.maximum), filter->GetItemText(c.items - 1));
        }
        ui.CloseDialog(window);
    }
    ui.Update(OptionsFrame);
}

// A volume slider writes its truncated value at once; Cancel reads the stored volumes, key bindings and game options
// back, keeps the tab shown and closes.
TEST_F(OptionsDialogTest, VolumesChangeAtOnceAndCancelReadsTheStoredSettingsBack)
{
    // The snapshot left the store empty, so there must be stored values for Cancel to return to.
    // The Save calls hand the values to the store and WriteSettings writes them out.
    audio->SetEffectVolume(50);
    audio->Save();
    options->Save();
    IO::Persistence::Get()->WriteSettings();
    OptionsDialog* window = Open();
    UI::SliderElement* effect = window->GetVolumeSlider(OptionsDialog::SliderEffectId);
    // 12.7 tells truncation from rounding: truncated it is 12, rounded it would be 13.
    effect->SetCurrentValue(12.7f);
    // The change event is delivered by hand, as the handler is what copies the slider's value into
    // the audio configuration.
    window->OnElementEvent(effect, UI::ElementEvent::SliderChanged, OptionsDialog::SliderEffectId, 0, 0, 0, nullptr);
    EXPECT_EQ(12, audio->GetEffectVolume());
    keys->ClearInput(OptionsActionForward, Input::KeyMap::PrimarySlot);
    // The check box and the option are both changed, so the test fails if Cancel takes the box's
    // state over and also if it leaves the option as it is.
    MenuWindowElements::Find<UI::CheckElement>(*window, L"checkShowCelsius")->EnableCheck(true);
    options->showCelsius = true;
    MenuWindowElements::Find<UI::TabElement>(*window, L"tabOptions")->SetActiveTab(3);

    Press(*window, OptionsDialog::ButtonCancelId);
    // The value comes from the store, since the configuration itself already held 12.
    EXPECT_EQ(50, audio->GetEffectVolume());
    EXPECT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(OptionsActionForward, Input::KeyMap::PrimarySlot));
    EXPECT_FALSE(options->showCelsius);
    EXPECT_EQ(3, options->lastOption) << "the tab shown is kept";
    ui.Update(OptionsFrame);
    EXPECT_EQ(0, ui.GetDialogCount());
}

// Apply stores the game options, mouse clipping and volumes in the settings store and keeps the window open; it
// restarts the autosave window's timer with the new interval and applies the interface scale. Unchanged video
// settings are not stored. Ok applies and closes.
TEST_F(OptionsDialogTest, ApplyStoresTheOptionsAndRestartsTheAutosave)
{
    // Starts from another interval than the one chosen below, so that the 2 found after Apply must
    // come from the window.
    options->autosaveInterval = 0;
    // The window shows the device's display mode: the configured size is that mode's, so nothing changes.
    const Video::Device::DisplayMode shown = device->GetDisplayMode(device->GetCurrentDisplayMode());
    video->SetWidth(shown.width);
    video->SetHeight(shown.height);
    // Opened before the options window so that Apply finds a running autosave window whose timer
    // it can restart.
    auto* autosave = new AutoSaveDialog(&ui, MainMenuDialog::FindDialogResource(AutoSaveDialog::DialogPath));
    ui.AddDialog(autosave);
    OptionsDialog* window = Open();
    ui.Update(OptionsFrame);
    MenuWindowElements::Find<UI::ComboElement>(*window, L"comboAutosave")->SetCurrentItem(2);
    MenuWindowElements::Find<UI::CheckElement>(*window, L"checkShowCelsius")->EnableCheck(true);
    MenuWindowElements::Find<UI::CheckElement>(*window, L"checkAutopause")->EnableCheck(false);
    // The fractions check that both sliders are truncated: 120.6 is stored as 120 and 33.9 as 33.
    MenuWindowElements::Find<UI::SliderElement>(*window, L"sliderUIScale")->SetCurrentValue(120.6f);
    MenuWindowElements::Find<UI::SliderElement>(*window, L"sliderStatusIcon")->SetCurrentValue(33.9f);
    MenuWindowElements::Find<UI::TabElement>(*window, L"tabOptions")->SetActiveTab(1);

    Press(*window, OptionsDialog::ButtonApplyId);
    EXPECT_TRUE(ui.IsDialogOpen(window));
    EXPECT_EQ(2, options->autosaveInterval);
    EXPECT_TRUE(options->showCelsius);
    EXPECT_FALSE(options->autoPause);
    EXPECT_EQ(120, options->uiScale);
    EXPECT_EQ(33, options->statusIconOpacity);
    EXPECT_EQ(1, options->lastOption);
    // The scale is a percentage: 100 units at 120 become 120. This asks the interface, so it shows
    // that the scale was applied and not just stored.
    EXPECT_EQ(120, ui.UIScaled(100));
    // The timer is found by its key among the window's timers. The flag makes the test fail when
    // there is none, as the check inside the loop would then not run.
    bool timed = false;
    for (int32_t t = 0; t < autosave->GetTimerCount(); ++t)
    {
        const UI::DialogInstance::Timer& timer = autosave->GetTimer(t);
        if (timer.key == AutoSaveDialog::TimerKey)
        {
            timed = true;
            EXPECT_EQ(System::Time(600.0f), timer.interval) << "interval 2: every 10 minutes";
        }
    }
    EXPECT_TRUE(timed);

    // What Apply wrote is what the store reads back.
    IO::Persistence* store = IO::Persistence::Get();
    // Reading again replaces what the store holds in memory by what is in the registry. The key
    // was empty when the test began, so a value found now was written during the test.
    store->ReadSettings();
    int32_t number = -1;
    bool flag = false;
    EXPECT_TRUE(store->Get(GameOptions::Group, L"AutosaveInterval", number));
    EXPECT_EQ(2, number);
    // The misspelled name is the one under which the value is stored; it has to match the name the
    // options use and must not be corrected here alone.
    EXPECT_TRUE(store->Get(GameOptions::Group, L"ShowCelcius", flag) && flag);
    // From here on the return value is what matters: these checks ask whether the entry exists and
    // do not compare the number or flag read.
    EXPECT_TRUE(store->Get(Audio::Configuration::Group, L"EffectVolume", number));
    EXPECT_TRUE(store->Get(Input::KeyMap::Group, L"MouseClipping", flag));
    EXPECT_TRUE(store->Get(Input::KeyMap::Group, L"Forward", number));
    // Get returns false for a name that is not there, and with a key that began empty this shows
    // that Apply skipped the video group.
    EXPECT_FALSE(store->Get(Video::Configuration::Group, L"Width", number)) << "the video settings did not change";

    Press(*window, OptionsDialog::ButtonOkId);
    ui.Update(OptionsFrame);
    EXPECT_FALSE(ui.IsDialogOpen(window));
    ui.CloseDialog(autosave);
    ui.Update(OptionsFrame);
}

// A changed video setting goes into the configuration, the device takes it and the settings are stored.
TEST_F(OptionsDialogTest, ChangedVideoSettingsAreTakenByTheDeviceAndStored)
{
    OptionsDialog* window = Open();
    // The new state is taken as the opposite of the current one, so it is a change whatever the
    // configuration holds.
    const bool vsync = video->IsVSync();
    MenuWindowElements::Find<UI::CheckElement>(*window, L"checkVSync")->EnableCheck(!vsync);
    UI::ComboElement* modes = MenuWindowElements::Find<UI::ComboElement>(*window, L"comboResolution");
    // The last mode in the list. Should it be the one already shown, as with a single mode, the
    // flipped vertical sync still makes the settings differ.
    const int32_t mode = modes->GetItemCount() - 1;
    modes->SetCurrentItem(mode);
    MenuWindowElements::Find<UI::ComboElement>(*window, L"comboShadowQuality")->SetCurrentItem(1);
    // Cleared after the window has opened, so that the true found below can come from ApplyVideo
    // alone. TearDown restores the saved flag.
    device->_needsRestart = false;

    EXPECT_TRUE(window->ApplyVideo());
    EXPECT_EQ(!vsync, video->IsVSync());
    EXPECT_EQ(device->GetDisplayMode(mode).width, video->GetWidth());
    EXPECT_EQ(device->GetDisplayMode(mode).height, video->GetHeight());
    EXPECT_EQ(1, video->GetShaderDetail());
    EXPECT_TRUE(device->NeedsRestart());
    // Starts with the old value, so a read that leaves it untouched cannot pass the comparison two
    // lines down.
    bool stored = vsync;
    EXPECT_TRUE(IO::Persistence::Get()->Get(Video::Configuration::Group, L"VSync", stored));
    EXPECT_EQ(!vsync, stored);
    ui.CloseDialog(window);
    ui.Update(OptionsFrame);
}

namespace
{
    // The clock stands still except where Rebind adds a step after each drawn frame, which makes
    // the modal loops independent of real time. It lives at namespace scope because the clock is a
    // plain function that cannot carry state.
    System::Time OptionsClockNow(static_cast<int64_t>(1000000));
    System::Time OptionsClock() { return OptionsClockNow; }

    // One scripted step of a rebinding: a key down or up, or a click on a button of a message box.
    struct OptionsStep
    {
        // KeyDown and KeyUp use the scan code alone, Click uses the box and the button. Fields
        // left out of an initializer are zero or null, which is why key steps name just two
        // values.
        enum Kind
        {
            KeyDown,
            KeyUp,
            Click
        } kind;
        int scanCode;
        const wchar_t* box;
        const wchar_t* button;
    };

    // Rebinding runs the capture window and the question modally: main-loop frames (of a loop of the test's, on
    // the scripted clock) read the scripted input, one step of the script after each drawn frame.
    class OptionsRebindTest : public OptionsDialogTest
    {
    protected:
        // The base set-up comes first, as the windows need its resources. The probe loop is then
        // made the current one, so that its onDraw is called in the frames that run behind a modal
        // window.
        void SetUp() override
        {
            OptionsDialogTest::SetUp();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            mainLoop->SetClock(&OptionsClock);
            Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, &behind);
        }

        // The probe loop is detached before the main loop is deleted, and the base fixture is torn
        // down last, in the reverse order of SetUp.
        void TearDown() override
        {
            Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
            delete mainLoop;
            MSG message;
            // The quit message Rebind posts for a stuck script may still be waiting in this
            // thread's queue, where it would end the modal loop of the next test. The filter takes
            // out WM_QUIT and leaves other messages alone.
            while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            {
            }
            Recording::Reset();
            OptionsDialogTest::TearDown();
        }

        // The middle of the box's button as the box lays out on a screen of the device's size with the parameters.
        std::pair<int32_t, int32_t> ButtonMiddle(const wchar_t* box, const wchar_t* button)
        {
            // The box is laid out in an interface of its own, so the window under test is not
            // disturbed. It gets the same parameters because their text can change the size of the
            // box and so the place of its buttons.
            UI::UserInterface reference;
            auto* shown = new MessageDialog(&reference, MainMenuDialog::FindDialogResource(box));
            for (size_t p = 0; p < parameters.size(); ++p)
                shown->SetParameter(static_cast<int32_t>(p), parameters[p]);
            reference.AddDialog(shown);
            // The layout edges read below are those the box has after this update.
            reference.Update(OptionsFrame);
            const UI::Element* element = shown->FindElement(System::String(button)).Get();
            // Not fatal, so that the box is still closed below; without the button the result is
            // 0, 0.
            EXPECT_NE(nullptr, element);
            std::pair<int32_t, int32_t> middle{0, 0};
            if (element != nullptr)
                middle = {(element->GetLayoutLeft() + element->GetLayoutRight()) / 2,
                          (element->GetLayoutTop() + element->GetLayoutBottom()) / 2};
            reference.CloseDialog(shown);
            reference.Update(OptionsFrame);
            return middle;
        }

        // Presses the row's binding cell and plays the script; a script that does not close the windows ends by a
        // quit message a few frames after its last step.
        void Rebind(OptionsDialog& window, int32_t row, int32_t slot, const std::vector<OptionsStep>& script)
        {
            // Lives for the whole call, so the device reads the script while the windows run and
            // gets its usual source back on return. The steps below refer to it.
            OptionsScriptedInput scripted;
            // The script is turned into one action per frame before anything opens, because Press
            // does not return until the modal windows have closed and the steps must run from
            // inside their loop.
            std::vector<std::function<void()>> frames;
            for (const OptionsStep& step : script)
            {
                switch (step.kind)
                {
                case OptionsStep::KeyDown:
                case OptionsStep::KeyUp:
                {
                    const uint8_t value = step.kind == OptionsStep::KeyDown ? Input::RawInputSource::DownBit : 0;
                    // The step is captured by value, as the loop's variable is gone when the frame
                    // is played; the scripted input outlives the frames and is captured by
                    // reference.
                    frames.push_back([&scripted, step, value] { scripted.keys[step.scanCode] = value; });
                    break;
                }
                case OptionsStep::Click:
                {
                    // Worked out now and not during playback, since it runs an interface of its
                    // own and should not do so in the middle of the modal loop.
                    const std::pair<int32_t, int32_t> middle = ButtonMiddle(step.box, step.button);
                    // A click takes four frames: move, press, release and an idle one. The cursor
                    // is in place before the button goes down, and press and release fall into
                    // separate readings so that the device sees both changes. The idle frame gives
                    // the box time to react before the next step.
                    frames.push_back([&scripted, middle] {
                        scripted.mouse.cursorX = middle.first;
                        scripted.mouse.cursorY = middle.second;
                    });
                    frames.push_back([&scripted] { scripted.mouse.buttons[0] = Input::RawInputSource::DownBit; });
                    frames.push_back([&scripted] { scripted.mouse.buttons[0] = 0; });
                    frames.push_back([] {});
                    break;
                }
                }
            }
            // Frames granted after the last step for the windows to close. Two key steps and a
            // click make 1 + 1 + 4 = 6 actions, so the quit message is posted when next reaches
            // 26.
            constexpr size_t spareFrames = 20;
            size_t next = 0;
            behind.onDraw = [&] {
                if (next < frames.size())
                    frames[next]();
                else if (next == frames.size() + spareFrames)
                    PostQuitMessage(0);
                ++next;
                OptionsClockNow += System::Time(static_cast<int64_t>(MainLoopFixture::Step));
            };
            UI::Element* cell = window.GetInputList()->Child(row * OptionsDialog::KeyRowCells + 1 + slot);
            // Blocks until the capture window, and the question if there is one, has closed; the
            // frames above are played during this call.
            Press(window, cell->GetElementId(), cell);
            // The function refers to locals of this call, so it has to be removed before they go
            // out of scope.
            behind.onDraw = nullptr;
            // When the quit message had to end the windows, next has passed the limit: with 6
            // actions it is 27 and not below 26. Windows that close in time stop the counting
            // earlier.
            EXPECT_LT(next, frames.size() + spareFrames) << "the windows closed by themselves";
        }

        int32_t BoundDevice(int32_t action, int32_t slot) const { return keys->GetDeviceForId(action, slot); }
        int32_t BoundInput(int32_t action, int32_t slot) const { return keys->GetInputForId(action, slot); }

        Engine::MainLoop* mainLoop = nullptr;
        MainLoopFixture::ProbeLoop behind{L"Behind"};
        // The texts a clicked box is filled with, in the order of its parameters. A test sets them
        // before Rebind, because ButtonMiddle needs them to find the button where the real box has
        // it.
        std::vector<System::String> parameters;
    };
}

// A key held by another action asks first: Ok moves it there (the other action loses it), Cancel changes nothing.
// The key just released acts on nothing afterwards, and the cells show the new bindings.
TEST_F(OptionsRebindTest, AKeyOfAnotherActionMovesOnlyWhenTheQuestionIsAnsweredOk)
{
    // No and Cancel are both tried as refusals; Ok comes last, as it is the case that changes the
    // bindings.
    const struct
    {
        const wchar_t* answer;
        bool moved;
    } cases[] = {{L"buttonCancel", false}, {L"buttonNo", false}, {L"buttonOk", true}};
    const int32_t keyA = Input::KeyA;
    for (const auto& c : cases)
    {
        // Restores the standard bindings for each case, before the window opens and fills its
        // cells from them.
        GlobalResources::RegisterKeyBindings();
        OptionsDialog* window = Open();
        ASSERT_EQ(keyA, BoundInput(OptionsActionLeft, 0));
        // The question names the key, the action that holds it and the action that wants it, in
        // this order.
        parameters = {System::String(global->GetInputName(Input::Device::Keyboard, keyA)),
                      System::String(global->GetKeyText(OptionsActionLeft)),
                      System::String(global->GetKeyText(OptionsActionForward))};
        // There is no click on the capture window: releasing the key is enough to take it, and the
        // click that follows answers the question.
        Rebind(*window, OptionsForwardRow, 0,
               {{OptionsStep::KeyDown, OptionsScanA}, {OptionsStep::KeyUp, OptionsScanA},
                {OptionsStep::Click, 0, OptionsDialog::InputBoundPath, c.answer}});
        if (c.moved)
        {
            EXPECT_EQ(keyA, BoundInput(OptionsActionForward, 0));
            EXPECT_EQ(Input::Device::Keyboard, BoundDevice(OptionsActionForward, 0));
            EXPECT_EQ(-1, BoundDevice(OptionsActionLeft, 0)) << "Left lost the key";
            // The row of the action that lost its key has to be refreshed too, not just the row
            // that was pressed.
            EXPECT_EQ(System::String(global->GetInputName(-1, 0)),
                      KeyCellText(*window, OptionsActionLeft - OptionsDialog::FirstListedAction, 0));
            // The release of A that ended the capture must not still be reported, or the key would
            // act at once on the action it has just been bound to.
            EXPECT_FALSE(Input::Device::Get()->Released(Input::Device::Keyboard, 0, keyA)) << "the state was reset";
        }
        else
        {
            EXPECT_EQ(Input::KeyW, BoundInput(OptionsActionForward, 0)) << c.answer;
            EXPECT_EQ(keyA, BoundInput(OptionsActionLeft, 0));
        }
        // Checked after either answer: whatever the map now holds for Forward is what its cell has
        // to show.
        EXPECT_EQ(System::String(global->GetInputName(BoundDevice(OptionsActionForward, 0), BoundInput(OptionsActionForward, 0))),
                  KeyCellText(*window, OptionsForwardRow, 0));
        ui.CloseDialog(window);
        ui.Update(OptionsFrame);
    }
}

// The capture window: a key of the same action moves between its slots without a question; Yes clears the slot
// ("Unbound"); Cancel, and Ok before any key, change nothing.
TEST_F(OptionsRebindTest, TheCaptureWindowMovesClearsOrLeavesTheBinding)
{
    constexpr int scanW = 0x11;
    const int32_t keyW = Input::KeyW;
    const struct
    {
        const char* name;
        std::vector<OptionsStep> script;
        // The devices expected in the two slots of Forward afterwards, with -1 for a slot without
        // a binding. In the first case W leaves the primary slot and goes to the alternate one.
        int32_t primaryDevice;
        int32_t alternateDevice;
    } cases[] = {
        {"same action", {{OptionsStep::KeyDown, scanW}, {OptionsStep::KeyUp, scanW}}, -1, Input::Device::Keyboard},
        {"clear", {{OptionsStep::Click, 0, OptionsDialog::InputBindPath, L"buttonYes"}}, Input::Device::Keyboard, -1},
        {"cancel", {{OptionsStep::Click, 0, OptionsDialog::InputBindPath, L"buttonCancel"}}, Input::Device::Keyboard,
         Input::Device::Keyboard},
        {"ok without a key", {{OptionsStep::Click, 0, OptionsDialog::InputBindPath, L"buttonOk"}},
         Input::Device::Keyboard, Input::Device::Keyboard},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GlobalResources::RegisterKeyBindings();
        // Gives the second slot a key of its own, the Up key, so that clearing it, leaving it and
        // replacing it by W can be told apart.
        keys->SetInput(OptionsActionForward, 1, Input::Device::Keyboard, Input::KeyUp);
        OptionsDialog* window = Open();
        parameters = {System::String(global->GetKeyText(OptionsActionForward))};
        // The second slot is the one pressed in every case, while W starts out in the first.
        Rebind(*window, OptionsForwardRow, 1, c.script);
        EXPECT_EQ(c.primaryDevice, BoundDevice(OptionsActionForward, 0));
        EXPECT_EQ(c.alternateDevice, BoundDevice(OptionsActionForward, 1));
        if (c.alternateDevice >= 0)
        {
            // An empty primary slot is expected just in the case where W moved, so W must be here
            // then; in the other cases with a bound slot it still holds the Up key.
            EXPECT_EQ(c.primaryDevice < 0 ? keyW : Input::KeyUp, BoundInput(OptionsActionForward, 1));
        }
        EXPECT_EQ(System::String(global->GetInputName(BoundDevice(OptionsActionForward, 1), BoundInput(OptionsActionForward, 1))),
                  KeyCellText(*window, OptionsForwardRow, 1));
        ui.CloseDialog(window);
        ui.Update(OptionsFrame);
    }
}
