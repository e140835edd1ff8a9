/*
 * Gathers the resources shared by the menus and the game from one list resource and sets up the
 * input actions. Load fetches the list through the resource cache, looks each member up in it by
 * path and finally registers the key bindings; the getters and SetupUserInterface then only hand
 * out what was found. The tables below are indexed by the enums of the class, so their rows must
 * stay in enum order. Missing resources are tolerated: they leave null members, which SetCursor
 * and the destructor check for.
 */
#include "application/GlobalResources.h"

#include "application/GameOptions.h"

#include "achievement/AchievementManager.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/UserInterface.h"

GlobalResources* GlobalResources::_singleton = nullptr;

namespace
{
    const wchar_t* const GlobalResourcesListPath = L"Game/GlobalResources.rsc";

    // Indexed by SoundIndex. The array size is fixed by SoundCount, so a sound added to the enum
    // without a path here would compile and leave a null path at the end.
    const wchar_t* const GlobalResourcesSoundPaths[GlobalResources::SoundCount] = {
        L"Audio/UI/AlertEffect.rsc",         L"Audio/UI/ButtonDownEffect.rsc",    L"Audio/UI/ButtonUpEffect.rsc",
        L"Audio/UI/BeginDragEffect.rsc",     L"Audio/UI/EndDragEffect.rsc",       L"Audio/UI/PlacementMoveEffect.rsc",
        L"Audio/UI/PlacementThunkEffect.rsc", L"Audio/UI/PlacementErrorEffect.rsc", L"Audio/UI/WarningEffect.rsc",
    };

    // Where a cursor's image is found and which of its pixels is the pointing spot, counted from
    // the image's corner.
    struct GlobalResourcesCursorSource
    {
        const wchar_t* path;
        int32_t hotX;
        int32_t hotY;
    };

    // Indexed by CursorIndex: HourglassCursor is 2 and takes the third entry, with its hot spot at
    // 6, 10.
    const GlobalResourcesCursorSource GlobalResourcesCursorSources[GlobalResources::CursorCount] = {
        {L"Cursor/Arrow.rsc", 0, 0},      {L"Cursor/Hand.rsc", 5, 0},  {L"Cursor/Hourglass.rsc", 6, 10},
        {L"Cursor/Move.rsc", 10, 10},     {L"Cursor/Query.rsc", 5, 0}, {L"Cursor/Place.rsc", 5, 0},
    };

    // The name of an input in the input-name table's keys, by device type.
    const wchar_t* const GlobalResourcesDeviceNames[] = {L"Gamepad", L"Keyboard", L"Mouse"};
    // Derived from the array, so GetInputName's range check follows when a device name is added;
    // with three names the valid devices are 0 to 2.
    constexpr int32_t GlobalResourcesDeviceCount =
        static_cast<int32_t>(sizeof(GlobalResourcesDeviceNames) / sizeof(GlobalResourcesDeviceNames[0]));

    // One input action: its name (the settings key of a rebindable one) and its default binding.
    struct GlobalResourcesActionBinding
    {
        // Renaming a rebindable action changes its settings key, so a binding the player stored
        // under the old name would no longer be found.
        const wchar_t* name;
        int32_t device;
        int32_t input;
        // False for the first eight rows, the mouse actions, and true for the rest.
        bool rebindable;
    };

    // The interface scale in percent when there are no options to read it from.
    constexpr int32_t GlobalResourcesFullScale = 100;

    // Short names that keep each row of the action table on one line.
    constexpr int32_t GlobalResourcesMouse = Input::Device::Mouse;
    constexpr int32_t GlobalResourcesKeyboard = Input::Device::Keyboard;

    // By action id.
    const GlobalResourcesActionBinding GlobalResourcesActions[GlobalResources::ActionCount] = {
        {L"MouseLeft", GlobalResourcesMouse, Input::MouseLeftButton, false},
        {L"MouseRight", GlobalResourcesMouse, Input::MouseRightButton, false},
        {L"MouseMiddle", GlobalResourcesMouse, Input::MouseMiddleButton, false},
        {L"MouseX", GlobalResourcesMouse, Input::MouseCursorX, false},
        {L"MouseY", GlobalResourcesMouse, Input::MouseCursorY, false},
        {L"MouseDeltaX", GlobalResourcesMouse, Input::MouseMotionX, false},
        {L"MouseDeltaY", GlobalResourcesMouse, Input::MouseMotionY, false},
        {L"MouseWheel", GlobalResourcesMouse, Input::MouseWheel, false},
        {L"Cancel", GlobalResourcesKeyboard, Input::KeyEscape, true},
        {L"RotateLeft", GlobalResourcesKeyboard, Input::KeyQ, true},
        {L"RotateRight", GlobalResourcesKeyboard, Input::KeyE, true},
        {L"Forward", GlobalResourcesKeyboard, Input::KeyW, true},
        {L"Back", GlobalResourcesKeyboard, Input::KeyS, true},
        {L"Left", GlobalResourcesKeyboard, Input::KeyA, true},
        {L"Right", GlobalResourcesKeyboard, Input::KeyD, true},
        {L"ZoomIn", GlobalResourcesKeyboard, Input::KeyInsert, true},
        {L"ZoomOut", GlobalResourcesKeyboard, Input::KeyDelete, true},
        {L"PitchUp", GlobalResourcesKeyboard, Input::KeyPageUp, true},
        {L"PitchDown", GlobalResourcesKeyboard, Input::KeyPageDown, true},
        {L"StructureLeft", GlobalResourcesKeyboard, Input::KeyR, true},
        {L"StructureRight", GlobalResourcesKeyboard, Input::KeyT, true},
        {L"StructureType", GlobalResourcesKeyboard, Input::KeyF, true},
        {L"PathMethod", GlobalResourcesKeyboard, Input::KeyLeftShift, true},
        {L"TogglePause", GlobalResourcesKeyboard, Input::KeySpace, true},
        {L"Toolbar0", GlobalResourcesKeyboard, Input::KeyF1, true},
        {L"Toolbar1", GlobalResourcesKeyboard, Input::KeyF2, true},
        {L"Toolbar2", GlobalResourcesKeyboard, Input::KeyF3, true},
        {L"Toolbar3", GlobalResourcesKeyboard, Input::KeyF4, true},
        {L"Toolbar4", GlobalResourcesKeyboard, Input::KeyF5, true},
        {L"Toolbar5", GlobalResourcesKeyboard, Input::KeyF6, true},
        {L"Toolbar6", GlobalResourcesKeyboard, Input::KeyF7, true},
        {L"Toolbar7", GlobalResourcesKeyboard, Input::KeyF8, true},
        {L"Toolbar8", GlobalResourcesKeyboard, Input::KeyF9, true},
        {L"ScreenshotNoUI", GlobalResourcesKeyboard, Input::KeyPrintScreen, true},
        {L"Screenshot", GlobalResourcesKeyboard, Input::KeyScrollLock, true},
        {L"Tool0", GlobalResourcesKeyboard, Input::KeyDigit1, true},
        {L"Tool1", GlobalResourcesKeyboard, Input::KeyDigit2, true},
        {L"Tool2", GlobalResourcesKeyboard, Input::KeyDigit3, true},
        {L"Tool3", GlobalResourcesKeyboard, Input::KeyDigit4, true},
        {L"Tool4", GlobalResourcesKeyboard, Input::KeyDigit5, true},
        {L"Tool5", GlobalResourcesKeyboard, Input::KeyDigit6, true},
        {L"Tool6", GlobalResourcesKeyboard, Input::KeyDigit7, true},
        {L"Tool7", GlobalResourcesKeyboard, Input::KeyDigit8, true},
        {L"Tool8", GlobalResourcesKeyboard, Input::KeyDigit9, true},
        {L"Tool9", GlobalResourcesKeyboard, Input::KeyDigit0, true},
        {L"Camera0", GlobalResourcesKeyboard, Input::KeyZ, true},
        {L"Camera1", GlobalResourcesKeyboard, Input::KeyX, true},
        {L"Camera2", GlobalResourcesKeyboard, Input::KeyC, true},
        {L"Camera3", GlobalResourcesKeyboard, Input::KeyV, true},
        {L"Camera4", GlobalResourcesKeyboard, Input::KeyB, true},
    };

    // The list's entry of that path as a T; null when the list is absent, lacks the path or lists another class.
    template <typename T>
    Object::ExternalPtr<T> GlobalResourcesListed(const Object::ExternalPtr<Object::ExternalList>& list,
                                                 const wchar_t* path)
    {
        // Lets Load run the same lookups when the list itself could not be loaded; each of them
        // then gives null.
        if (list.IsNull())
            return Object::ExternalPtr<T>();
        // The path alone does not identify an entry; the class id of T is part of the search. The
        // result is held in a pointer of the base class until it has been cast to T.
        const Object::ExternalPtr<Object::External> found = list->Find(System::Filename(path), T::TypeId());
        return Object::ExternalPtr<T>(Object::ExternalPtr<T>::Cast(found.Get()));
    }
}

// The cursors' images start null, so SetCursor does nothing until Load has filled them.
GlobalResources::GlobalResources() : cursors()
{
    for (Cursor& cursor : cursors)
    {
        cursor.hotX = 0;
        cursor.hotY = 0;
    }
    _singleton = this;
}

GlobalResources::~GlobalResources()
{
    // The achievements go with the list they were made from: the manager must not read it (nor the instances made
    // of its entries) once the resources that hold it are gone.
    Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get();
    // A record whose Load never ran, or found no achievement list, has given the manager nothing
    // to drop and leaves it untouched.
    if (achievements != nullptr && achievementList.IsValid())
    {
        // The achievements are removed first, while achievementList still holds the entries they
        // were made from; only then does the manager get an empty list in place of the old one.
        achievements->RemoveAll();
        achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
    }
    if (_singleton == this)
        _singleton = nullptr;
}

// Each step copes with the failure of an earlier one: without the cache or the list, all the
// members become null, yet the key bindings are still registered. The achievement manager is given
// its list as soon as the lookups of the lists are done.
void GlobalResources::Load()
{
    Object::ExternalPtr<Object::ExternalList> list;
    // Without a cache the list stays null, and every lookup below returns null.
    if (Object::ExternalFactory* cache = Object::ExternalFactory::Get())
    {
        const Object::External* loaded = cache->FindOrLoad(System::Filename(GlobalResourcesListPath));
        list = Object::ExternalPtr<Object::ExternalList>::Cast(loaded);
    }

    achievementList = GlobalResourcesListed<Object::ExternalList>(list, L"Game/Achievement/AchievementList.rsc");
    scenarioList = GlobalResourcesListed<Object::ExternalList>(list, L"Game/Scenario/ScenarioList.rsc");
    climateList = GlobalResourcesListed<Object::ExternalList>(list, L"Game/Climate/ClimateList.rsc");
    startConditionList =
        GlobalResourcesListed<Object::ExternalList>(list, L"Game/StartCondition/StartConditions.rsc");
    terrainList = GlobalResourcesListed<Object::ExternalList>(list, L"Game/Terrain/TerrainList.rsc");
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
        achievements->SetAchievements(achievementList);

    // The three tables share one resource file; the part after the colon tells them apart.
    actionNames = GlobalResourcesListed<UI::StringTable>(list, L"Dialog/StringTable.rsc:gameKeys");
    inputNames = GlobalResourcesListed<UI::StringTable>(list, L"Dialog/StringTable.rsc:keyNames");
    generalLabels = GlobalResourcesListed<UI::StringTable>(list, L"Dialog/StringTable.rsc:globalNames");

    for (int32_t i = 0; i < SoundCount; ++i)
        sounds[i] = GlobalResourcesListed<Audio::SoundEffect>(list, GlobalResourcesSoundPaths[i]);
    for (int32_t i = 0; i < CursorCount; ++i)
    {
        const GlobalResourcesCursorSource& source = GlobalResourcesCursorSources[i];
        cursors[i].image = GlobalResourcesListed<Video::ImageBuffer>(list, source.path);
        // The hot spot is set even when the image was not found. That does no harm, because
        // SetCursor tests the image before using either.
        cursors[i].hotX = source.hotX;
        cursors[i].hotY = source.hotY;
    }

    spriteSheet = GlobalResourcesListed<UI::SpriteSheet>(list, L"Dialog/SpriteSheet.rsc");
    // Both sprites are made from spriteSheet, so they must come after it has been assigned; made
    // earlier, they would refer to a null sheet.
    fadeSprite = UI::Sprite(spriteSheet, System::String(L"White"));
    emptySaveSprite = UI::Sprite(spriteSheet, System::String(L"SaveLoadEmpty"));

    // Needs none of the resources above, only the engine's input configuration, so it runs
    // whatever was found.
    RegisterKeyBindings();
}

Object::ExternalPtr<Audio::SoundEffect> GlobalResources::GetSound(int32_t index) const
{
    // The index is checked before the array is touched: -1 and SoundCount both give null, as does
    // a sound that was not found.
    return index >= 0 && index < SoundCount ? sounds[index] : Object::ExternalPtr<Audio::SoundEffect>();
}

void GlobalResources::SetCursor(UI::UserInterface& ui, int32_t index) const
{
    // Leaving early keeps whatever cursor the interface already shows, rather than replacing it
    // with an empty image.
    if (index < 0 || index >= CursorCount || cursors[index].image.IsNull())
        return;
    ui.SetCursorImage(cursors[index].image, cursors[index].hotX, cursors[index].hotY);
}

// Sounds that were not found are passed on as null pointers. The scale is set last here, and a
// caller that wants another one, as LoadingLoop does, must set its own after this call.
void GlobalResources::SetupUserInterface(UI::UserInterface& ui) const
{
    ui.SetSound(UI::UserInterface::SoundDragBegun, sounds[BeginDragSound]);
    ui.SetSound(UI::UserInterface::SoundDropped, sounds[EndDragSound]);
    ui.SetSound(UI::UserInterface::SoundButtonPressed, sounds[ButtonDownSound]);
    ui.SetSound(UI::UserInterface::SoundButtonActivated, sounds[ButtonUpSound]);
    ui.SetSound(UI::UserInterface::SoundSpare, sounds[AlertSound]);
    ui.SetFullscreenFadeSprite(fadeSprite);
    const GameOptions* options = GameOptions::Get();
    // The scale is read at the time of the call; a later change of the option reaches this
    // interface only when it is set again.
    ui.SetUIScale(options != nullptr ? options->uiScale : GlobalResourcesFullScale);
}

UI::String GlobalResources::GetKeyText(int32_t action) const
{
    // Looked up by position, not by key, so the entries of the action-name table must follow the
    // order of the Action enum.
    return UI::String(actionNames, action);
}

UI::String GlobalResources::GetInputName(int32_t device, int32_t code) const
{
    // Device types past the three named ones have no inputs of their own: they read as unbound too.
    if (device < 0 || device >= GlobalResourcesDeviceCount)
        return UI::String(inputNames, System::String(L"Unbound"));
    // Device 1 with code 30 gives the key "Keyboard30". The number is not padded, so the table's
    // keys must be written without leading zeros.
    return UI::String(inputNames, System::String::Format(L"%s%i", GlobalResourcesDeviceNames[device], code));
}

UI::String GlobalResources::GetCorruptText() const
{
    return UI::String(generalLabels, System::String(L"Corrupt"));
}

UI::String GlobalResources::GetAutosaveText() const
{
    return UI::String(generalLabels, System::String(L"Autosave"));
}

// The order is fixed: clear, register the defaults, read the stored bindings, then repair the
// gamepad slots. Since it starts by clearing, it can be called again without registering an action
// twice.
void GlobalResources::RegisterKeyBindings()
{
    const Input::Configuration* configuration = Input::Configuration::Get();
    Input::KeyMap* keyMap = configuration != nullptr ? configuration->GetKeyMap() : nullptr;
    // Without an input configuration or key map there is nothing to register with, and the actions
    // stay unbound.
    if (keyMap == nullptr)
        return;
    keyMap->ClearAll();
    for (int32_t id = 0; id < ActionCount; ++id)
    {
        // The id is also the row number, so the table and the enum must agree. ActionToolbar0 is
        // 24, ActionScreenshotNoUI 24 + 9 = 33 and ActionTool0 35, which is the row "Tool0" bound
        // to the digit 1.
        const GlobalResourcesActionBinding& action = GlobalResourcesActions[id];
        keyMap->RegisterInput(id, action.device, action.input, action.name, action.rebindable);
    }
    // Has to follow the registration, which tells the key map the names to read and which actions
    // may be rebound.
    keyMap->Load();
    // The settings are outside input, and the game reads no gamepad: a stored gamepad binding (text that is not a
    // number reads as 0, gamepad input 0) would leave the action without a key, so such a slot keeps its default.
    for (int32_t id = 0; id < ActionCount; ++id)
    {
        const GlobalResourcesActionBinding& action = GlobalResourcesActions[id];
        // The primary slot goes back to the table's default, so the action always has an input the
        // game reads.
        if (keyMap->GetDeviceForId(id, Input::KeyMap::PrimarySlot) == Input::Device::Gamepad)
            keyMap->SetInput(id, Input::KeyMap::PrimarySlot, action.device, action.input);
        // The table has no default for the alternate slot, so a gamepad binding there is simply
        // removed.
        if (keyMap->GetDeviceForId(id, Input::KeyMap::AlternateSlot) == Input::Device::Gamepad)
            keyMap->ClearInput(id, Input::KeyMap::AlternateSlot);
    }
}
