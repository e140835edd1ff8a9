#pragma once

#include "audio/SoundEffect.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/String.h"
#include "ui/StringTable.h"
#include "video/ImageBuffer.h"

#include <cstdint>

namespace UI
{
    class UserInterface;
}

// What the game needs outside any particular game: the lists the menus offer, the texts of the input actions and
// inputs, the general labels, the interface sounds, the cursors and the interface's sprite sheet. The game main
// makes the one record empty; it is filled once on the loader thread while the splash screen shows and kept until
// the program ends. Every loop and dialog reaches it through its static pointer. The resources are the cache's.
class GlobalResources
{
public:
    // The cursors, by index: the main menu's arrow, the hand of a game, the hourglass of loading screens.
    enum CursorIndex : int32_t
    {
        ArrowCursor = 0,
        HandCursor,
        HourglassCursor,
        MoveCursor,
        QueryCursor,
        PlaceCursor,
        CursorCount
    };

    enum SoundIndex : int32_t
    {
        AlertSound = 0,
        ButtonDownSound,
        ButtonUpSound,
        BeginDragSound,
        EndDragSound,
        PlacementMoveSound,
        PlacementThunkSound,
        PlacementErrorSound,
        WarningSound,
        SoundCount
    };

    // The game's input actions, the ids it registers with the engine's key map. Actions 0 to 7 follow the mouse and
    // are never rebound; the others are the player's to rebind and are kept in the settings group "Input".
    enum Action : int32_t
    {
        ActionMouseLeft = 0,
        ActionMouseRight,
        ActionMouseMiddle,
        ActionMouseX,
        ActionMouseY,
        ActionMouseDeltaX,
        ActionMouseDeltaY,
        ActionMouseWheel,
        ActionCancel,
        ActionRotateLeft,
        ActionRotateRight,
        ActionForward,
        ActionBack,
        ActionLeft,
        ActionRight,
        ActionZoomIn,
        ActionZoomOut,
        ActionPitchUp,
        ActionPitchDown,
        ActionStructureLeft,
        ActionStructureRight,
        ActionStructureType,
        ActionPathMethod,
        ActionTogglePause,
        ActionToolbar0,  // to ActionToolbar0 + 8
        ActionScreenshotNoUI = ActionToolbar0 + 9,
        ActionScreenshot,
        ActionTool0,  // to ActionTool0 + 9
        ActionCamera0 = ActionTool0 + 10,  // to ActionCamera0 + 4
        ActionCount = ActionCamera0 + 5
    };

    struct Cursor
    {
        Object::ExternalPtr<Video::ImageBuffer> image;
        int32_t hotX;
        int32_t hotY;
    };

    // Every resource null, the sprites empty; becomes the static pointer.
    GlobalResources();
    // Stops being the static pointer when it is the one; the resources stay the cache's.
    ~GlobalResources();
    GlobalResources(const GlobalResources&) = delete;
    GlobalResources& operator=(const GlobalResources&) = delete;

    static GlobalResources* Get() { return _singleton; }

    // Loads "Game/GlobalResources.rsc" and finds in it, by path, the five lists (handing the achievement list to
    // the achievement manager), the three string tables, the nine sounds and the six cursors with their hot spots,
    // and the sprite sheet with its sprites "White" and "SaveLoadEmpty"; then registers the key bindings. A
    // resource that is not listed, or not of its member's class, leaves the member null.
    void Load();

    // Null for an index outside the sounds.
    Object::ExternalPtr<Audio::SoundEffect> GetSound(int32_t index) const;
    // Hands the cursor's image and hot spot to the interface's cursor image; nothing for an index outside the
    // cursors or a cursor without an image.
    void SetCursor(UI::UserInterface& ui, int32_t index) const;
    // Gives the interface the begin-drag, end-drag, button-down, button-up and alert sounds in its slots for drag
    // begun, dropped, button pressed, button activated and the spare slot; the fade sprite "White"; and the scale of
    // the option "UIScale" (100 % without options).
    void SetupUserInterface(UI::UserInterface& ui) const;
    UI::Sprite GetEmptySaveSprite() const { return emptySaveSprite; }

    // The action's name, entry `action` of the action-name table.
    UI::String GetKeyText(int32_t action) const;
    // The input's name in the input-name table: the key is the device's name ("Gamepad", "Keyboard", "Mouse")
    // followed by the input's number in decimal, or "Unbound" for a device type that is not one of the three.
    UI::String GetInputName(int32_t device, int32_t code) const;
    // The label of an unreadable save and the name of the autosave.
    UI::String GetCorruptText() const;
    UI::String GetAutosaveText() const;

    // Clears the engine's key map, registers the 50 actions with their default bindings in id order, then reads
    // the player's stored bindings of the rebindable ones over them. A slot the settings bind to the gamepad,
    // which the game does not read, keeps its registered binding.
    static void RegisterKeyBindings();

    Object::ExternalPtr<Object::ExternalList> achievementList;
    Object::ExternalPtr<Object::ExternalList> scenarioList;
    Object::ExternalPtr<Object::ExternalList> climateList;
    Object::ExternalPtr<Object::ExternalList> startConditionList;
    Object::ExternalPtr<Object::ExternalList> terrainList;
    Cursor cursors[CursorCount];
    Object::ExternalPtr<Audio::SoundEffect> sounds[SoundCount];
    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;
    UI::Sprite fadeSprite;       // the full-screen fade's sprite, "White"
    UI::Sprite emptySaveSprite;  // shown for an empty save slot, "SaveLoadEmpty"
    Object::ExternalPtr<UI::StringTable> actionNames;
    Object::ExternalPtr<UI::StringTable> inputNames;
    Object::ExternalPtr<UI::StringTable> generalLabels;

private:
    static GlobalResources* _singleton;
};
