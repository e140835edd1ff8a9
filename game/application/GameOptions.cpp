/*
 * Keeps the player's settings in memory and moves them to and from the settings store by walking
 * one table, so reading and writing share the same keys and order. The constructor sets the
 * defaults, Load lays the stored values over them, and the destructor saves. Load has to run
 * before the record is destroyed, or the defaults are written over the stored values.
 */
#include "application/GameOptions.h"

#include "io/Persistence.h"

#include <algorithm>

GameOptions* GameOptions::_singleton = nullptr;

namespace
{
    // One setting: its key and the member it holds, a number or a flag.
    struct GameOptionsSetting
    {
        const wchar_t* key;
        // Each row sets exactly one of the two pointers. Load and Save test number and otherwise
        // use flag unchecked, so a row with neither would dereference a null member pointer.
        int32_t GameOptions::* number;
        bool GameOptions::* flag;
    };

    // In the order they are read and written ("ShowCelcius", spelled so, before "EdgeScroll").
    const GameOptionsSetting GameOptionsSettings[] = {
        {L"UIScale", &GameOptions::uiScale, nullptr},
        {L"AutosaveInterval", &GameOptions::autosaveInterval, nullptr},
        {L"StatusIconOpacity", &GameOptions::statusIconOpacity, nullptr},
        {L"StatusIconEnable", nullptr, &GameOptions::statusIconEnable},
        {L"ShowCelcius", nullptr, &GameOptions::showCelsius},
        {L"EdgeScroll", nullptr, &GameOptions::edgeScroll},
        {L"ShowWeather", nullptr, &GameOptions::showWeather},
        {L"AutoSlow", nullptr, &GameOptions::autoSlow},
        {L"AutoPause", nullptr, &GameOptions::autoPause},
        {L"LastOption", &GameOptions::lastOption, nullptr},
        {L"LastTerrain", &GameOptions::lastTerrain, nullptr},
        {L"LastMapSize", &GameOptions::lastMapSize, nullptr},
        {L"LastClimate", &GameOptions::lastClimate, nullptr},
        {L"LastStart", &GameOptions::lastStart, nullptr},
        {L"LastDisaster", &GameOptions::lastDisaster, nullptr},
    };
}

GameOptions::GameOptions()
    : uiScale(100),
      autosaveInterval(1),
      statusIconOpacity(100),
      statusIconEnable(true),
      edgeScroll(true),
      showCelsius(false),
      showWeather(true),
      autoSlow(true),
      autoPause(true),
      lastOption(0),
      lastTerrain(FirstTerrain),
      lastMapSize(FirstMapSize),
      lastClimate(FirstClimate),
      lastStart(FirstStart),
      lastDisaster(DisastersOn)
{
    // A newer record takes the pointer over, which is why the destructor compares before clearing
    // it.
    _singleton = this;
}

GameOptions::~GameOptions()
{
    // The settings store must still exist here; without it Save returns and the changes are lost.
    Save();
    if (_singleton == this)
        _singleton = nullptr;
}

bool GameOptions::Load()
{
    const IO::Persistence* settings = IO::Persistence::Get();
    if (settings == nullptr)
        return true;
    for (const GameOptionsSetting& setting : GameOptionsSettings)
    {
        if (setting.number != nullptr)
            settings->Get(Group, setting.key, this->*setting.number);
        else
            settings->Get(Group, setting.key, this->*setting.flag);
    }
    // The settings are outside input: values the game cannot show are brought into range.
    uiScale = std::clamp(uiScale, MinUIScale, MaxUIScale);
    // A stored opacity of 130 becomes 100 and -5 becomes 0.
    statusIconOpacity = std::clamp(statusIconOpacity, MinStatusIconOpacity, MaxStatusIconOpacity);
    return true;
}

void GameOptions::Save() const
{
    IO::Persistence* settings = IO::Persistence::Get();
    if (settings == nullptr)
        return;
    for (const GameOptionsSetting& setting : GameOptionsSettings)
    {
        if (setting.number != nullptr)
            settings->Set(Group, setting.key, this->*setting.number);
        else
            settings->Set(Group, setting.key, this->*setting.flag);
    }
}
