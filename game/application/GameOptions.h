#pragma once

#include <cstdint>

// The player's own settings of the game, kept in the settings store under the group "Game" beside the engine's
// video, audio and input settings. One record exists for the whole run, reached through its static pointer; the
// options window edits the members directly.
class GameOptions
{
public:
    static constexpr const wchar_t* Group = L"Game";

    // The range of the interface scale in percent and of the status icons' opacity; read values are clamped to them.
    static constexpr int32_t MinUIScale = 75;
    static constexpr int32_t MaxUIScale = 150;
    static constexpr int32_t MinStatusIconOpacity = 0;
    static constexpr int32_t MaxStatusIconOpacity = 100;
    // Autosave intervals 0 to 7 pick 1, 5, 10, 15, 20, 30, 45 or 60 minutes; any other value means no autosave.
    static constexpr int32_t AutosaveIntervalCount = 8;
    // The two disaster choices of the new-game window.
    static constexpr int32_t DisastersOn = 0;
    static constexpr int32_t DisastersOff = 1;
    // The new-game window's first choices of a player who has not started a game yet, as indexes into its lists (an
    // index past a list's end picks its first entry).
    static constexpr int32_t FirstTerrain = 0;
    static constexpr int32_t FirstMapSize = 0;
    static constexpr int32_t FirstClimate = 1;
    static constexpr int32_t FirstStart = 1;

    // The defaults; becomes the static pointer.
    GameOptions();
    // Saves; stops being the static pointer when it is the one.
    ~GameOptions();
    GameOptions(const GameOptions&) = delete;
    GameOptions& operator=(const GameOptions&) = delete;

    static GameOptions* Get() { return _singleton; }

    // Reads the 15 settings over the members, in the order "UIScale", "AutosaveInterval", "StatusIconOpacity",
    // "StatusIconEnable", "ShowCelcius", "EdgeScroll", "ShowWeather", "AutoSlow", "AutoPause", "LastOption",
    // "LastTerrain", "LastMapSize", "LastClimate", "LastStart", "LastDisaster"; a missing setting leaves its member.
    // The scale and the opacity are clamped to their ranges; the autosave interval stays as read. True.
    bool Load();
    // Writes the 15 settings in the same order.
    void Save() const;

    int32_t uiScale;            // interface scale in percent, 75 to 150
    int32_t autosaveInterval;   // see AutosaveIntervalCount
    int32_t statusIconOpacity;  // percent, 0 to 100
    bool statusIconEnable;      // status icons are drawn at all
    bool edgeScroll;            // the camera scrolls when the mouse touches the screen edge
    bool showCelsius;           // temperatures are shown in degrees Celsius
    bool showWeather;           // weather geometry is drawn
    bool autoSlow;              // the game slows to speed 1 on grave events
    bool autoPause;             // the pause menu opens when the application loses the focus in a game
    int32_t lastOption;         // the page the options window opens on
    // The choices last used in the new-game window, as indexes into its lists.
    int32_t lastTerrain;
    int32_t lastMapSize;
    int32_t lastClimate;
    int32_t lastStart;
    int32_t lastDisaster;       // DisastersOn or DisastersOff

private:
    static GameOptions* _singleton;
};
