#pragma once

#include "system/Api.h"

#include <cstdint>

namespace Audio
{
    // The four volume settings, in percent, that the audio scenes apply to their sound types. Read from the settings
    // group "Audio" at start-up and written back at shutdown; the scenes read them at every update, so a setter takes
    // effect in the next one.
    class QUENDLE_API Configuration
    {
    public:
        static constexpr const wchar_t* Group = L"Audio";
        static constexpr int32_t MaxVolume = 100;

        static constexpr int32_t DefaultUIVolume = 100;
        static constexpr int32_t DefaultMusicVolume = 50;
        static constexpr int32_t DefaultAmbientVolume = 100;
        static constexpr int32_t DefaultEffectVolume = 100;

        // The defaults; becomes the singleton.
        Configuration();
        // Copies do not become the singleton.
        Configuration(const Configuration& source) = default;
        Configuration& operator=(const Configuration& source) = default;
        // Stops being the singleton when it is the one.
        ~Configuration();

        static Configuration* Get() { return _singleton; }

        // Reads "UIVolume", "MusicVolume", "AmbientVolume" and "EffectVolume" (a missing key keeps its value; stored
        // values are outside input and are clamped to 0..100). True.
        bool Startup();
        // Saves the settings.
        void Shutdown() { Save(); }
        // Writes the four values into the settings store.
        void Save() const;

        int32_t GetUIVolume() const { return _uiVolume; }
        int32_t GetMusicVolume() const { return _musicVolume; }
        int32_t GetAmbientVolume() const { return _ambientVolume; }
        int32_t GetEffectVolume() const { return _effectVolume; }
        void SetUIVolume(int32_t value) { _uiVolume = value; }
        void SetMusicVolume(int32_t value) { _musicVolume = value; }
        void SetAmbientVolume(int32_t value) { _ambientVolume = value; }
        void SetEffectVolume(int32_t value) { _effectVolume = value; }

    private:
        int32_t _uiVolume;
        int32_t _musicVolume;
        int32_t _ambientVolume;
        int32_t _effectVolume;

    public:
        // Exported for the game, which reads the volumes through it.
        static Configuration* _singleton;
    };
}
