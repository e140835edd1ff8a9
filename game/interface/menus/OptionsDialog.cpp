/*
 * Shows the audio, video, key and game settings in the window's controls and carries the player's
 * choices back into the shared configuration objects. Opening finds the controls first and then
 * fills them from those objects. Volumes and key bindings change the objects at once, whereas
 * video values, mouse clipping and game options wait in the controls until Apply reads them.
 * Cancelling therefore loads the stored settings again before it closes the window. Combo items
 * carry a number as user data wherever their position may differ from the value they stand for.
 */
#include "interface/menus/OptionsDialog.h"

#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/menus/MenuWindowElements.h"
#include "interface/menus/MessageDialog.h"
#include "interface/menus/OptionInputBindDialog.h"

#include "audio/Configuration.h"
#include "engine/MainLoop.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/KeyMap.h"
#include "io/Persistence.h"
#include "object/ExternalPtr.h"
#include "system/Error.h"
#include "system/Filename.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/Dialog.h"
#include "ui/SliderElement.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Configuration.h"
#include "video/Device.h"

#include <cstdint>

REFLECTED_TYPE_DEFINE(OptionsDialog, UI::DialogInstance);

namespace
{
    // Indexed by the slider ids, which OnOpened gives out from 0 in this order. OptionsGetVolume
    // lists its volumes in the same order and the Slider...Id constants have to match, or a slider
    // would show one volume and change another.
    const wchar_t* const OptionsVolumeSliderNames[OptionsDialog::VolumeSliderCount] = {
        L"sliderUI", L"sliderMusic", L"sliderAmbient", L"sliderEffect"};

    constexpr const wchar_t* OptionsMultisampleTable = L"Dialog/StringTable.rsc:multiSample";
    constexpr const wchar_t* OptionsTextureFilterTable = L"Dialog/StringTable.rsc:textureFilter";
    constexpr const wchar_t* OptionsAutosaveTable = L"Dialog/StringTable.rsc:autoSave";
    constexpr const wchar_t* OptionsInputNameText = L"textInputName";
    constexpr const wchar_t* OptionsInputKeyText = L"textInputKey";
    constexpr const wchar_t* OptionsDeviceRestartFailed =
        L"OptionsDialog: The video device could not be started again with the previous renderer.";

    // The renderer's interfaces the window offers, and the filter values of the list's first two items.
    constexpr int32_t OptionsInterfaceCount = 2;
    // These values are used both in the configuration and as the items' user data; from 1 up the
    // value is the anisotropic level itself.
    constexpr int32_t OptionsFilterBilinear = -1;
    constexpr int32_t OptionsFilterTrilinear = 0;
    constexpr int32_t OptionsFilterFirstAnisotropic = 1;
    // Entries of the multisample and filter tables.
    constexpr int32_t OptionsMultisampleOff = 0;
    // One text serves all multisample levels above 0, placed after the sample count.
    constexpr int32_t OptionsMultisampleSamples = 1;
    constexpr int32_t OptionsFilterAnisotropicEntry = 2;

    // The number itself is kept in the pointer, so nothing is owned and the pointer must not be
    // dereferenced. Going through intptr_t lets a negative value such as -1 come back intact.
    void* OptionsItemData(int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

    // Reverses OptionsItemData. The item index is not tested here, so the caller has to pass an
    // existing one.
    int32_t OptionsItemValue(const UI::ComboElement& combo, int32_t item)
    {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(combo.GetItemData(item)));
    }

    // The user data of the selected item; the fallback without a combo or a selection.
    int32_t OptionsSelectedValue(const UI::ComboElement* combo, int32_t fallback)
    {
        // The upper bound is tested because the item's data is read next; OptionsSelectedIndex
        // reads no item and does without it.
        if (combo == nullptr || combo->GetCurrentItem() < 0 || combo->GetCurrentItem() >= combo->GetItemCount())
            return fallback;
        return OptionsItemValue(*combo, combo->GetCurrentItem());
    }

    // The index of the selected item; the fallback without a combo or a selection.
    int32_t OptionsSelectedIndex(const UI::ComboElement* combo, int32_t fallback)
    {
        return combo != nullptr && combo->GetCurrentItem() >= 0 ? combo->GetCurrentItem() : fallback;
    }

    // Selects the first item whose user data is the value; item 0 when none has it.
    void OptionsSelectValue(UI::ComboElement* combo, int32_t value)
    {
        if (combo == nullptr)
            return;
        // With items carrying 0, 1 and 3, the value 3 selects item 2, while 2 finds no match and
        // leaves item 0.
        int32_t selected = 0;
        for (int32_t item = 0; item < combo->GetItemCount(); ++item)
        {
            if (OptionsItemValue(*combo, item) == value)
            {
                selected = item;
                break;
            }
        }
        combo->SetCurrentItem(selected);
    }

    // Selects the item of that index; item 0 when there is none.
    void OptionsSelectIndex(UI::ComboElement* combo, int32_t index)
    {
        if (combo != nullptr)
            combo->SetCurrentItem(index >= 0 && index < combo->GetItemCount() ? index : 0);
    }

    void OptionsCheck(UI::CheckElement* check, bool checked)
    {
        if (check != nullptr)
            check->EnableCheck(checked);
    }

    // Callers pass the present setting as the fallback, so a missing box leaves that setting
    // unchanged when applied.
    bool OptionsChecked(const UI::CheckElement* check, bool fallback)
    {
        return check != nullptr ? check->IsChecked() : fallback;
    }

    // The slider over the range showing the value (clamped into the range).
    void OptionsSetSlider(UI::SliderElement* slider, int32_t minimum, int32_t maximum, int32_t value)
    {
        if (slider == nullptr)
            return;
        slider->SetMinimumValue(static_cast<float>(minimum));
        slider->SetMaximumValue(static_cast<float>(maximum));
        // For a range of 0 to 100, a stored 130 shows as 100 and -5 as 0.
        const int32_t clamped = value < minimum ? minimum : (value > maximum ? maximum : value);
        slider->SetCurrentValue(static_cast<float>(clamped));
    }

    // The cast drops the fraction, so a slider at 74.9 gives 74.
    int32_t OptionsSliderValue(const UI::SliderElement* slider, int32_t fallback)
    {
        return slider != nullptr ? static_cast<int32_t>(slider->GetCurrentValue()) : fallback;
    }

    System::String OptionsEntry(const Object::ExternalPtr<UI::StringTable>& table, int32_t entry)
    {
        return System::String(UI::String(table, entry));
    }

    // Changes the audio configuration without calling Save, which is left to Apply. An id that
    // names no volume slider does nothing.
    void OptionsSetVolume(Audio::Configuration& audio, int32_t id, int32_t volume)
    {
        switch (id)
        {
        case OptionsDialog::SliderUIId:
            audio.SetUIVolume(volume);
            break;
        case OptionsDialog::SliderMusicId:
            audio.SetMusicVolume(volume);
            break;
        case OptionsDialog::SliderAmbientId:
            audio.SetAmbientVolume(volume);
            break;
        case OptionsDialog::SliderEffectId:
            audio.SetEffectVolume(volume);
            break;
        default:
            break;
        }
    }

    // The id goes straight into the array, so it has to lie from 0 to VolumeSliderCount - 1, as it
    // does in OnOpened's loop.
    int32_t OptionsGetVolume(const Audio::Configuration& audio, int32_t id)
    {
        const int32_t volumes[OptionsDialog::VolumeSliderCount] = {audio.GetUIVolume(), audio.GetMusicVolume(),
                                                                   audio.GetAmbientVolume(), audio.GetEffectVolume()};
        return volumes[id];
    }

    void OptionsReadSettings()
    {
        if (IO::Persistence* store = IO::Persistence::Get())
            store->ReadSettings();
    }

    // The game's zero-time update after applied options: run once after the step in which it was asked for.
    void OptionsGameUpdate(const System::Time&, void* data)
    {
        // Takes itself off with the same function and data it was added with, so one request gives
        // one run.
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
            mainLoop->RemovePostUpdate(&OptionsGameUpdate, data);
        // Looked up again because the game that ApplyGameOptions saw need not exist any more when
        // this runs.
        if (GameLoop* game = GameLoop::Get())
            game->Update(System::Time());
    }
}

OptionsDialog::OptionsDialog()
    : volumeSliders{}, comboRenderer(nullptr), comboResolution(nullptr), comboAntialias(nullptr),
      comboFilter(nullptr), comboShadowResolution(nullptr), comboShadowQuality(nullptr),
      comboReflectionQuality(nullptr), checkFullscreen(nullptr), checkVSync(nullptr), inputList(nullptr),
      checkMouseClip(nullptr), comboAutosave(nullptr), sliderUIScale(nullptr), checkStatusIcon(nullptr),
      sliderStatusIcon(nullptr), checkShowCelsius(nullptr), checkEdgeScroll(nullptr), checkShowWeather(nullptr),
      checkAutoslow(nullptr), checkAutopause(nullptr), tabOptions(nullptr)
{
}

// The control pointers stay null until OnOpened finds them. They are not owned, and the destructor
// frees none of them.
OptionsDialog::OptionsDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), volumeSliders{}, comboRenderer(nullptr),
      comboResolution(nullptr), comboAntialias(nullptr), comboFilter(nullptr), comboShadowResolution(nullptr),
      comboShadowQuality(nullptr), comboReflectionQuality(nullptr), checkFullscreen(nullptr), checkVSync(nullptr),
      inputList(nullptr), checkMouseClip(nullptr), comboAutosave(nullptr), sliderUIScale(nullptr),
      checkStatusIcon(nullptr), sliderStatusIcon(nullptr), checkShowCelsius(nullptr), checkEdgeScroll(nullptr),
      checkShowWeather(nullptr), checkAutoslow(nullptr), checkAutopause(nullptr), tabOptions(nullptr)
{
}

OptionsDialog::~OptionsDialog() {}

// The names have to match those in the dialog. The code that uses these pointers tests them for
// null, so one absent control does not stop the others from working.
void OptionsDialog::FindControls()
{
    using MenuWindowElements::Find;
    for (int32_t id = 0; id < VolumeSliderCount; ++id)
        volumeSliders[id] = Find<UI::SliderElement>(*this, OptionsVolumeSliderNames[id]);
    comboRenderer = Find<UI::ComboElement>(*this, L"comboRenderer");
    comboResolution = Find<UI::ComboElement>(*this, L"comboResolution");
    comboAntialias = Find<UI::ComboElement>(*this, L"comboAntialias");
    comboFilter = Find<UI::ComboElement>(*this, L"comboFilter");
    comboShadowResolution = Find<UI::ComboElement>(*this, L"comboShadowResolution");
    comboShadowQuality = Find<UI::ComboElement>(*this, L"comboShadowQuality");
    comboReflectionQuality = Find<UI::ComboElement>(*this, L"comboReflectionQuality");
    checkFullscreen = Find<UI::CheckElement>(*this, L"checkFullscreen");
    checkVSync = Find<UI::CheckElement>(*this, L"checkVSync");
    // Kept as a plain element because RefreshKeyList needs just its children, counted off in rows.
    inputList = FindElement(System::String(L"inputList")).Get();
    checkMouseClip = Find<UI::CheckElement>(*this, L"checkMouseClip");
    comboAutosave = Find<UI::ComboElement>(*this, L"comboAutosave");
    sliderUIScale = Find<UI::SliderElement>(*this, L"sliderUIScale");
    checkStatusIcon = Find<UI::CheckElement>(*this, L"checkStatusIcon");
    sliderStatusIcon = Find<UI::SliderElement>(*this, L"sliderStatusIcon");
    checkShowCelsius = Find<UI::CheckElement>(*this, L"checkShowCelsius");
    checkEdgeScroll = Find<UI::CheckElement>(*this, L"checkEdgeScroll");
    checkShowWeather = Find<UI::CheckElement>(*this, L"checkShowWeather");
    checkAutoslow = Find<UI::CheckElement>(*this, L"checkAutoslow");
    checkAutopause = Find<UI::CheckElement>(*this, L"checkAutopause");
    tabOptions = Find<UI::TabElement>(*this, L"tabOptions");
}

void OptionsDialog::OnOpened()
{
    DialogInstance::OnOpened();
    // Has to come before the filling below, which works on these pointers and skips the null ones.
    FindControls();
    MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOkId);
    if (UI::ButtonElement* cancel = MenuWindowElements::SetButtonId(*this, L"buttonCancel", ButtonCancelId))
        cancel->SetKeyId(GlobalResources::ActionCancel);
    MenuWindowElements::SetButtonId(*this, L"buttonApply", ButtonApplyId);

    const Audio::Configuration* audio = Audio::Configuration::Get();
    for (int32_t id = 0; id < VolumeSliderCount; ++id)
    {
        if (volumeSliders[id] == nullptr)
            continue;
        // The id equals the index into volumeSliders, by which OnElementEvent finds the slider
        // again when it moves.
        volumeSliders[id]->SetElementId(id);
        // Without an audio configuration the slider still gets its range and stands at 0.
        OptionsSetSlider(volumeSliders[id], 0, MaxVolume, audio != nullptr ? OptionsGetVolume(*audio, id) : 0);
    }

    FillVideoControls();
    RefreshKeyList();
    ShowGameOptions();
}

// Lists what the running device offers and selects the values in force. Each list built here is
// emptied first, so a second call would not double the items. Without a device or a configuration
// the controls stay as they are, and ApplyVideo gives up on the same condition.
void OptionsDialog::FillVideoControls()
{
    const Video::Device* device = Video::Device::Get();
    const Video::Configuration* config = Video::Configuration::Get();
    if (device == nullptr || config == nullptr)
        return;

    if (comboRenderer != nullptr)
    {
        comboRenderer->RemoveAllItems();
        for (int32_t index = 0; index < OptionsInterfaceCount; ++index)
        {
            // Unavailable interfaces are left out, so the index travels as user data. If only
            // interface 1 is available, it becomes item 0 with data 1.
            if (device->IsInterfaceAvailable(index))
                comboRenderer->AddItem(UI::Sprite(), System::String(device->GetInterfaceName(index)),
                                       OptionsItemData(index));
        }
        OptionsSelectValue(comboRenderer, device->GetInterfaceIndex());
    }

    if (comboResolution != nullptr)
    {
        comboResolution->RemoveAllItems();
        for (int32_t mode = 0; mode < device->GetDisplayModeCount(); ++mode)
        {
            const Video::Device::DisplayMode shown = device->GetDisplayMode(mode);
            // The data is the mode's index in the device's list, which ReadChosenVideo turns back
            // into a width and a height.
            comboResolution->AddItem(UI::Sprite(), System::String::Format(L"%ix%i", shown.width, shown.height),
                                     OptionsItemData(mode));
        }
        OptionsSelectValue(comboResolution, device->GetCurrentDisplayMode());
    }

    if (comboAntialias != nullptr)
    {
        const Object::ExternalPtr<UI::StringTable> table{System::Filename(OptionsMultisampleTable)};
        comboAntialias->RemoveAllItems();
        for (int32_t level = 0; level < device->GetMultisampleModeCount(); ++level)
        {
            if (!device->IsMultisampleModeSupported(level))
                continue;
            // Level 0 shows the text for off; above it the count shown is level + 1, so level 3
            // reads as 4x.
            const System::String text =
                level == 0 ? OptionsEntry(table, OptionsMultisampleOff)
                           : System::String::Format(L"%ix %s", level + 1,
                                                    OptionsEntry(table, OptionsMultisampleSamples).Get());
            comboAntialias->AddItem(UI::Sprite(), text, OptionsItemData(level));
        }
        // Selected by value because skipped levels shift the positions: with 0, 1 and 3 supported,
        // level 3 is item 2.
        OptionsSelectValue(comboAntialias, config->GetMultisample());
    }

    if (comboFilter != nullptr)
    {
        const Object::ExternalPtr<UI::StringTable> table{System::Filename(OptionsTextureFilterTable)};
        comboFilter->RemoveAllItems();
        comboFilter->AddItem(UI::Sprite(), OptionsEntry(table, 0), OptionsItemData(OptionsFilterBilinear));
        comboFilter->AddItem(UI::Sprite(), OptionsEntry(table, 1), OptionsItemData(OptionsFilterTrilinear));
        const int32_t maximum = device->GetMaxAnisotropy();
        if (maximum > 0)
        {
            const System::String name = OptionsEntry(table, OptionsFilterAnisotropicEntry);
            comboFilter->AddItem(UI::Sprite(), System::String::Format(L"%s 1x", name.Get()),
                                 OptionsItemData(OptionsFilterFirstAnisotropic));
            // The steps are even, which is why 1x was added on its own. A maximum of 8 lists 1x,
            // 2x, 4x, 6x and 8x; an odd maximum of 5 ends at 4x.
            for (int32_t level = 2; level <= maximum; level += 2)
                comboFilter->AddItem(UI::Sprite(), System::String::Format(L"%s %ix", name.Get(), level),
                                     OptionsItemData(level));
        }
        // -1 and 0 have items 0 and 1; an anisotropic level v sits at item v / 2 + 2.
        const int32_t filter = config->GetTextureFilter();
        // Level 1 gives 1 / 2 + 2 = 2, level 2 gives 3 and level 8 gives 6. An odd level above 1
        // shows the even one below it: 5 gives item 4, which is 4x.
        const int32_t item = filter == OptionsFilterBilinear   ? 0
                             : filter == OptionsFilterTrilinear ? 1
                                                                : filter / 2 + 2;
        // Below -1 the formula would mislead, since -2 would give item 1, so such values show item
        // 0. A level past the end of the list shows item 0 as well.
        OptionsSelectIndex(comboFilter, filter < OptionsFilterBilinear ? 0 : item);
    }

    // These three combos are not filled here. The position of an item is itself the stored value,
    // and ReadChosenVideo reads it back the same way.
    OptionsSelectIndex(comboShadowResolution, config->GetShadowMapScalar());
    OptionsSelectIndex(comboShadowQuality, config->GetShaderDetail());
    OptionsSelectIndex(comboReflectionQuality, config->GetReflectionDetail());
    OptionsCheck(checkFullscreen, config->IsFullscreen());
    OptionsCheck(checkVSync, config->IsVSync());
}

void OptionsDialog::ShowGameOptions()
{
    const GameOptions* options = GameOptions::Get();
    if (comboAutosave != nullptr)
    {
        const Object::ExternalPtr<UI::StringTable> table{System::Filename(OptionsAutosaveTable)};
        comboAutosave->RemoveAllItems();
        // The position equals the interval value, so ApplyGameOptions can store the selected index
        // as it is.
        for (int32_t item = 0; item < AutosaveItemCount; ++item)
            comboAutosave->AddItem(UI::Sprite(), OptionsEntry(table, item), OptionsItemData(item));
    }
    if (const Input::Configuration* input = Input::Configuration::Get())
        OptionsCheck(checkMouseClip, input->GetMouseClipping());
    // The autosave texts and the clipping box above do not depend on the game options, so they are
    // set even when there are none.
    if (options == nullptr)
        return;
    const int32_t interval = options->autosaveInterval;
    // Clamped here because OptionsSelectIndex answers an index past the end with item 0. With five
    // items, an interval of 7 would show item 4, the last, instead of the first.
    OptionsSelectIndex(comboAutosave, interval < 0 ? 0 : (interval >= AutosaveItemCount ? AutosaveItemCount - 1
                                                                                         : interval));
    OptionsSetSlider(sliderUIScale, GameOptions::MinUIScale, GameOptions::MaxUIScale, options->uiScale);
    OptionsCheck(checkStatusIcon, options->statusIconEnable);
    OptionsSetSlider(sliderStatusIcon, GameOptions::MinStatusIconOpacity, GameOptions::MaxStatusIconOpacity,
                     options->statusIconOpacity);
    OptionsCheck(checkShowCelsius, options->showCelsius);
    OptionsCheck(checkEdgeScroll, options->edgeScroll);
    OptionsCheck(checkShowWeather, options->showWeather);
    OptionsCheck(checkAutoslow, options->autoSlow);
    OptionsCheck(checkAutopause, options->autoPause);
    if (tabOptions != nullptr)
    {
        // The stored tab number may not exist in this dialog, in which case the first tab opens.
        const int32_t tab = options->lastOption;
        tabOptions->SetActiveTab(tab >= 0 && tab < tabOptions->GetTabCount() ? tab : 0);
    }
}

void OptionsDialog::OnClosed() { DialogInstance::OnClosed(); }

// Slider moves act at once, while buttons are told apart by the ids that OnOpened and
// RefreshKeyList gave them.
void OptionsDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                   void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code == UI::ElementEvent::SliderChanged)
    {
        Audio::Configuration* audio = Audio::Configuration::Get();
        // The range test keeps other ids away from the array. The value comes from the stored
        // slider, not from the event's arguments.
        if (audio != nullptr && id >= 0 && id < VolumeSliderCount && volumeSliders[id] != nullptr)
            OptionsSetVolume(*audio, id, static_cast<int32_t>(volumeSliders[id]->GetCurrentValue()));
        return;
    }
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonOkId:
        Apply();
        // Closing follows Apply, which still reads the controls. Nothing here touches the window
        // after this call; keep it that way.
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        break;
    case ButtonCancelId:
        // Revert closes the window itself, so no close follows here.
        Revert();
        break;
    case ButtonApplyId:
        Apply();
        break;
    default:
        // Key cells have ids from FirstBindingId upwards, so the ids of the window's own buttons
        // must stay below it.
        if (id >= FirstBindingId)
            OnBindingPressed(element, id);
        break;
    }
}

// Takes apart the id that RefreshKeyList built from row and slot. With two slots, an offset of 7
// gives row 7 / 2 = 3 and slot 7 % 2 = 1.
void OptionsDialog::OnBindingPressed(UI::Element* element, int32_t id)
{
    // Anything but a button is passed on as null. Rebind still works from row and slot, and
    // SetKeyCell ignores a null cell.
    UI::Element* cell =
        element != nullptr && element->IsDerivedFrom(UI::ButtonElement::TypeId()) ? element : nullptr;
    Rebind(cell, (id - FirstBindingId) / BindingSlots, (id - FirstBindingId) % BindingSlots);
}

// Serves both Ok and Apply. The result of ApplyVideo is not looked at, so a refused video change
// does not keep the other settings from being stored. Volumes already reached the audio
// configuration through the slider events and just need saving.
void OptionsDialog::Apply()
{
    ApplyVideo();
    if (Input::Configuration* input = Input::Configuration::Get())
    {
        const bool clip = OptionsChecked(checkMouseClip, input->GetMouseClipping());
        input->SetMouseClipping(clip);
        ApplyMouseClipping(clip);
        input->Save();
    }
    if (const Audio::Configuration* audio = Audio::Configuration::Get())
        audio->Save();
    ApplyGameOptions();
    // Comes last, after the parts above have called their own Save. Revert mirrors this order by
    // reading the settings before it loads the parts.
    if (const IO::Persistence* store = IO::Persistence::Get())
        store->WriteSettings();
}

// Sets the device alone; the configuration keeps its own value, so callers have to bring both into
// line.
void OptionsDialog::ApplyMouseClipping(bool clip)
{
    if (Input::Device* device = Input::Device::Get())
        device->EnableMouseClipping(clip);
}

// Volumes and key bindings may have changed while the window was open, so they are loaded again
// instead of merely being dropped. Video needs nothing here, because its choices stay in the
// controls until ApplyVideo reads them.
void OptionsDialog::Revert()
{
    OptionsReadSettings();
    GlobalResources::RegisterKeyBindings();
    if (Input::Configuration* input = Input::Configuration::Get())
    {
        input->Load();
        // The device is told separately, since loading the configuration is a different step from
        // switching the clipping.
        ApplyMouseClipping(input->GetMouseClipping());
    }
    OptionsReadSettings();
    if (Audio::Configuration* audio = Audio::Configuration::Get())
        audio->Startup();
    OptionsReadSettings();
    GameOptions* options = GameOptions::Get();
    if (options != nullptr)
    {
        options->Load();
        // Set after Load, which could otherwise replace it, so the tab open now is the one shown
        // next time even after a cancel.
        if (tabOptions != nullptr)
            options->lastOption = tabOptions->GetActiveTab();
    }
    UI::UserInterface* ui = GetUserInterface();
    const GlobalResources* global = GlobalResources::Get();
    if (ui != nullptr && global != nullptr)
        global->SetupUserInterface(*ui);
    // Closing is the last step, after the controls have been read for the tab.
    if (ui != nullptr)
        ui->CloseDialog(this);
}

// The caller has to make sure that a configuration exists, since only the device is tested. The
// interface is taken from the device when there is one, so the choice is compared with what is
// really running.
OptionsDialog::VideoValues OptionsDialog::ReadConfiguredVideo()
{
    const Video::Device* device = Video::Device::Get();
    const Video::Configuration* config = Video::Configuration::Get();
    VideoValues values{};
    values.videoInterface = device != nullptr ? device->GetInterfaceIndex() : config->GetInterface();
    values.width = config->GetWidth();
    values.height = config->GetHeight();
    values.multisample = config->GetMultisample();
    values.textureFilter = config->GetTextureFilter();
    values.shadowScalar = config->GetShadowMapScalar();
    values.shaderDetail = config->GetShaderDetail();
    values.reflectionDetail = config->GetReflectionDetail();
    values.fullscreen = config->IsFullscreen();
    values.vsync = config->IsVSync();
    return values;
}

// Starts as a copy of the current values and replaces what the controls tell, so a missing control
// or an empty selection does not count as a change.
OptionsDialog::VideoValues OptionsDialog::ReadChosenVideo(const VideoValues& current) const
{
    const Video::Device* device = Video::Device::Get();
    VideoValues chosen = current;
    chosen.videoInterface = OptionsSelectedValue(comboRenderer, current.videoInterface);
    const int32_t mode = OptionsSelectedValue(comboResolution, -1);
    // The fallback of -1 fails this test and so keeps the current width and height.
    if (device != nullptr && mode >= 0 && mode < device->GetDisplayModeCount())
    {
        chosen.width = device->GetDisplayMode(mode).width;
        chosen.height = device->GetDisplayMode(mode).height;
    }
    chosen.multisample = OptionsSelectedValue(comboAntialias, current.multisample);
    chosen.textureFilter = OptionsSelectedValue(comboFilter, current.textureFilter);
    chosen.shadowScalar = OptionsSelectedIndex(comboShadowResolution, current.shadowScalar);
    chosen.shaderDetail = OptionsSelectedIndex(comboShadowQuality, current.shaderDetail);
    chosen.reflectionDetail = OptionsSelectedIndex(comboReflectionQuality, current.reflectionDetail);
    chosen.fullscreen = OptionsChecked(checkFullscreen, current.fullscreen);
    chosen.vsync = OptionsChecked(checkVSync, current.vsync);
    return chosen;
}

// Sets the values without saving them, which lets ApplyVideo try the chosen ones and put the old
// ones back with a second call. A configuration must exist.
void OptionsDialog::WriteConfiguredVideo(const VideoValues& values)
{
    Video::Configuration* config = Video::Configuration::Get();
    config->SetInterface(values.videoInterface);
    config->SetWidth(values.width);
    config->SetHeight(values.height);
    config->SetMultisample(values.multisample);
    config->SetTextureFilter(values.textureFilter);
    config->SetShadowMapScalar(values.shadowScalar);
    config->SetShaderDetail(values.shaderDetail);
    config->SetReflectionDetail(values.reflectionDetail);
    config->SetFullscreen(values.fullscreen);
    config->SetVSync(values.vsync);
}

// Brings back in reverse order what ApplyVideo took down: the device, then what ReleaseDynamic let
// go, then the main loop. If Startup fails, the other two are not called.
bool OptionsDialog::RestartDevice(Video::Device& device)
{
    if (!device.Startup())
        return false;
    Video::Device::RecreateDynamic();
    if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        mainLoop->OnVideoRestart();
    return true;
}

// True means the chosen values are in force, also when there was nothing to change. False means
// that there is no device or configuration, or that the change was refused and the configuration
// got its old values back.
bool OptionsDialog::ApplyVideo()
{
    Video::Device* device = Video::Device::Get();
    Video::Configuration* config = Video::Configuration::Get();
    if (device == nullptr || config == nullptr)
        return false;
    // Both sets are read before anything is written, because the current one is also the way back
    // after a failure.
    const VideoValues current = ReadConfiguredVideo();
    const VideoValues chosen = ReadChosenVideo(current);
    const bool otherInterface = chosen.videoInterface != current.videoInterface;
    // Equal values end here, so pressing Ok after moving only a volume slider does not disturb the
    // device.
    if (!otherInterface && chosen.width == current.width && chosen.height == current.height &&
        chosen.multisample == current.multisample && chosen.textureFilter == current.textureFilter &&
        chosen.shadowScalar == current.shadowScalar && chosen.shaderDetail == current.shaderDetail &&
        chosen.reflectionDetail == current.reflectionDetail && chosen.fullscreen == current.fullscreen &&
        chosen.vsync == current.vsync)
        return true;

    // Another interface needs the device taken down first. ReleaseDynamic has to run while the
    // device is still up, so Shutdown comes last.
    if (otherInterface)
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
            mainLoop->OnVideoError();
        Video::Device::ReleaseDynamic();
        device->Shutdown();
    }
    WriteConfiguredVideo(chosen);
    // Neither call is handed the new values, so the configuration must hold them by now. Going
    // from interface 0 to 1 restarts the device, while a change of vsync alone goes through
    // ApplyChangedSettings.
    const bool applied = otherInterface ? RestartDevice(*device) : device->ApplyChangedSettings();
    if (applied)
    {
        // Saved only after success, so refused values are not saved from here.
        config->Save();
        return true;
    }
    // Has to precede the second restart, which would otherwise start with the refused values still
    // configured.
    WriteConfiguredVideo(current);
    // A device that would not take the other interface goes back to the one it ran on; without any device the
    // program cannot go on.
    if (otherInterface && !RestartDevice(*device))
    {
        System::Error::SetText(OptionsDeviceRestartFailed, true);
        System::Error::Display();
    }
    return false;
}

void OptionsDialog::ApplyGameOptions()
{
    GameOptions* options = GameOptions::Get();
    if (options == nullptr)
        return;
    // Each option passes its present value as the fallback, so a control that is missing leaves
    // its option as it was.
    options->uiScale = OptionsSliderValue(sliderUIScale, options->uiScale);
    options->autosaveInterval = OptionsSelectedIndex(comboAutosave, options->autosaveInterval);
    options->statusIconEnable = OptionsChecked(checkStatusIcon, options->statusIconEnable);
    options->statusIconOpacity = OptionsSliderValue(sliderStatusIcon, options->statusIconOpacity);
    options->edgeScroll = OptionsChecked(checkEdgeScroll, options->edgeScroll);
    options->showCelsius = OptionsChecked(checkShowCelsius, options->showCelsius);
    options->showWeather = OptionsChecked(checkShowWeather, options->showWeather);
    options->autoSlow = OptionsChecked(checkAutoslow, options->autoSlow);
    options->autoPause = OptionsChecked(checkAutopause, options->autoPause);
    if (tabOptions != nullptr)
        options->lastOption = tabOptions->GetActiveTab();

    UI::UserInterface* ui = GetUserInterface();
    if (ui != nullptr)
    {
        // The new interval is already in the options here. The timers restart on every Apply, even
        // when the interval is the same as before.
        for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
        {
            if ((*it)->IsA(AutoSaveDialog::TypeId()))
                static_cast<AutoSaveDialog*>(*it)->RestartTimer();
        }
    }
    options->Save();
    const GlobalResources* global = GlobalResources::Get();
    if (ui != nullptr && global != nullptr)
        global->SetupUserInterface(*ui);

    // The game takes the options in an update of its own once the interface update has returned.
    if (GameLoop::Get() != nullptr)
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        {
            // Removed before it is added, so pressing Apply twice before the update runs leaves
            // one entry instead of two.
            mainLoop->RemovePostUpdate(&OptionsGameUpdate, nullptr);
            mainLoop->AddPostUpdate(&OptionsGameUpdate, nullptr);
        }
    }
}

// Rewrites all names, ids and key texts from the key map, so it can be called again after any
// change. In each row the first cell names the action and the next BindingSlots cells show its
// inputs.
void OptionsDialog::RefreshKeyList()
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    const GlobalResources* global = GlobalResources::Get();
    if (inputList == nullptr || keys == nullptr || global == nullptr)
        return;
    // The dialog decides how many rows there are; the division leaves out an incomplete last row.
    const int32_t rows = inputList->ChildCount() / KeyRowCells;
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t action = row + FirstListedAction;
        if (UI::Element* nameCell = inputList->Child(row * KeyRowCells))
        {
            if (UI::TextElement* name = MenuWindowElements::FindBelow<UI::TextElement>(*nameCell, OptionsInputNameText))
                name->SetText(global->GetKeyText(action));
        }
        for (int32_t slot = 0; slot < BindingSlots; ++slot)
        {
            // The 1 skips the name cell. With three cells to a row, slot 1 of row 2 is child 2 * 3
            // + 1 + 1 = 8.
            UI::Element* cell = inputList->Child(row * KeyRowCells + 1 + slot);
            if (cell == nullptr)
                continue;
            // OnBindingPressed works row and slot back out of this id, so the two formulas have to
            // change together.
            cell->SetElementId(FirstBindingId + BindingSlots * row + slot);
            SetKeyCell(cell, keys->GetDeviceForId(action, slot), keys->GetInputForId(action, slot));
        }
    }
}

// Only the text changes here, never the key map. Device -1 with input 0 stands for a slot without
// a binding.
void OptionsDialog::SetKeyCell(UI::Element* cell, int32_t device, int32_t input)
{
    const GlobalResources* global = GlobalResources::Get();
    if (cell == nullptr || global == nullptr)
        return;
    if (UI::TextElement* text = MenuWindowElements::FindBelow<UI::TextElement>(*cell, OptionsInputKeyText))
        text->SetText(global->GetInputName(device, input));
}

// Asks for a key, settles a clash with another action and changes the shared key map at once,
// without waiting for Apply. ShowDialog hands back the answer directly, so the whole exchange
// takes place within this call.
void OptionsDialog::Rebind(UI::Element* cell, int32_t row, int32_t slot)
{
    UI::UserInterface* ui = GetUserInterface();
    const GlobalResources* global = GlobalResources::Get();
    Input::Configuration* input = Input::Configuration::Get();
    Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    const Object::ExternalPtr<UI::Dialog> bindDialog{System::Filename(InputBindPath)};
    if (ui == nullptr || global == nullptr || keys == nullptr || bindDialog.IsNull())
        return;

    // Uses the same offset as RefreshKeyList, so the action changed is the one named in that row.
    const int32_t action = row + FirstListedAction;
    const System::String actionName = System::String(global->GetKeyText(action));
    OptionInputBindDialog* capture = new OptionInputBindDialog(ui, bindDialog.Get());
    capture->SetParameter(0, actionName);
    const int32_t answer = ui->ShowDialog(capture);
    // This method owns the box, so both values have to be copied out before it is deleted.
    const int32_t device = capture->GetDevice();
    const int32_t code = capture->GetInput();
    delete capture;

    // Yes is this box's answer for removing the binding. One slot changes, so only its cell is
    // rewritten.
    if (answer == MessageDialog::AnswerYes)
    {
        keys->ClearInput(action, slot);
        SetKeyCell(cell, -1, 0);
        return;
    }
    // Ok before any key was pressed binds nothing.
    if (answer != MessageDialog::AnswerOk || device < 0)
        return;

    const int32_t holder = keys->GetIdForDeviceInput(device, code);
    // Actions are compared by their shown text, so a key held by the same action, or by one with
    // an equal text, is moved without a question.
    if (holder >= 0 && !(System::String(global->GetKeyText(holder)) == actionName))
    {
        const Object::ExternalPtr<UI::Dialog> boundDialog{System::Filename(InputBoundPath)};
        // Starts as a refusal: if the question's dialog cannot be loaded, the key stays with its
        // holder.
        int32_t confirmed = MessageDialog::AnswerCancel;
        if (boundDialog.IsValid())
        {
            MessageDialog* question = new MessageDialog(ui, boundDialog.Get());
            // The parameters are the key's name, the action that holds it and the action that
            // wants it, in that order.
            question->SetParameter(0, System::String(global->GetInputName(device, code)));
            question->SetParameter(1, System::String(global->GetKeyText(holder)));
            question->SetParameter(2, actionName);
            confirmed = ui->ShowDialog(question);
            delete question;
        }
        if (confirmed != MessageDialog::AnswerOk && confirmed != MessageDialog::AnswerYes)
        {
            RefreshKeyList();
            return;
        }
    }
    // The holder gives up the input before it is set anew, so one key does not end up on two
    // actions. This also covers an action that already holds the key in another slot.
    if (holder >= 0)
        keys->ClearInput(holder, device, code);
    keys->SetInput(action, slot, device, code);
    if (Input::Device* inputDevice = Input::Device::Get())
        inputDevice->ResetState();
    // The whole list is redone because the former holder's cell may have changed too.
    RefreshKeyList();
}
