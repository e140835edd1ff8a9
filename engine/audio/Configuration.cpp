/*
 * Holds the volume settings and moves them between memory and the settings store. The constructor
 * sets defaults, Startup overwrites them with the stored values, and Save writes them back;
 * without a store both do nothing. The key table and the local arrays in Startup and Save are
 * matched by index, so a new setting has to take the same place in all three.
 */
#include "audio/Configuration.h"

#include "io/Persistence.h"

namespace Audio
{
    namespace
    {
        // The settings keys in field order.
        constexpr const wchar_t* AudioVolumeKeys[] = {L"UIVolume", L"MusicVolume", L"AmbientVolume", L"EffectVolume"};

        // Brings a value into 0..MaxVolume: -5 gives 0 and 130 gives 100.
        int32_t ClampAudioVolume(int32_t value)
        {
            return value < 0 ? 0 : value > Configuration::MaxVolume ? Configuration::MaxVolume : value;
        }
    }

    Configuration* Configuration::_singleton = nullptr;

    Configuration::Configuration()
        : _uiVolume(DefaultUIVolume), _musicVolume(DefaultMusicVolume), _ambientVolume(DefaultAmbientVolume),
          _effectVolume(DefaultEffectVolume)
    {
        _singleton = this;
    }

    Configuration::~Configuration()
    {
        // A copy, or an object since replaced as the singleton, must not clear the pointer.
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Configuration::Startup()
    {
        const IO::Persistence* settings = IO::Persistence::Get();
        if (settings == nullptr)
            return true;
        int32_t* fields[] = {&_uiVolume, &_musicVolume, &_ambientVolume, &_effectVolume};
        for (int32_t i = 0; i < 4; ++i)
        {
            settings->Get(Group, AudioVolumeKeys[i], *fields[i]);
            *fields[i] = ClampAudioVolume(*fields[i]);
        }
        return true;
    }

    void Configuration::Save() const
    {
        IO::Persistence* settings = IO::Persistence::Get();
        if (settings == nullptr)
            return;
        const int32_t values[] = {_uiVolume, _musicVolume, _ambientVolume, _effectVolume};
        for (int32_t i = 0; i < 4; ++i)
            settings->Set(Group, AudioVolumeKeys[i], values[i]);
    }
}
