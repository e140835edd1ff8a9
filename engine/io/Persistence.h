#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "collection/Map.h"

#include <cstdint>

namespace IO
{
    // The engine-wide store of what the system keeps between runs. Its settings half: every setting is a text in one
    // map, named by its group and key joined without a separator ("Video" + "Width" = "VideoWidth", compared case
    // by case), read from the product's registry key at start-up and written back to it on request. Callers read and
    // write booleans ("true"/"false") and integers ("%i"); there are no defaults in the store: a caller keeps its own
    // value when a setting is absent. Main thread only.
    class QUENDLE_API Persistence
    {
    public:
        // Registry names and value texts are read through buffers of this many units, terminator included.
        static constexpr int32_t NameCapacity = 1024;
        static constexpr int32_t ValueCapacity = 512;

        Persistence();
        // Does not write the settings.
        ~Persistence();
        Persistence(const Persistence&) = delete;
        Persistence& operator=(const Persistence&) = delete;

        // Reads the settings. Always succeeds.
        bool Startup();
        // Writes the settings when asked to.
        void Shutdown(bool writeSettings);

        // False, with the value untouched, when the setting is absent. A boolean is true only for the exact text
        // "true"; an integer is read as signed decimal (leading blanks, one sign, up to the first non-digit, clamped
        // to 32 bits; no digits give 0).
        bool Get(const wchar_t* group, const wchar_t* key, bool& value) const;
        bool Get(const wchar_t* group, const wchar_t* key, int32_t& value) const;
        // Inserts the setting or replaces its text.
        void Set(const wchar_t* group, const wchar_t* key, bool value);
        void Set(const wchar_t* group, const wchar_t* key, int32_t value);

        // Replaces the whole map with the text values of the registry key; values set since the last write are lost.
        // Values that are not text or do not fit the buffers are skipped.
        void ReadSettings();
        // Writes every setting to the registry key, then deletes the key's values that the map does not hold, so
        // that the key mirrors the map.
        void WriteSettings() const;

        static Persistence* Get() { return _singleton; }

    private:
        using SettingsMap = Collection::Map<System::String, System::String>;

        static System::String FullName(const wchar_t* group, const wchar_t* key);
        void Store(const wchar_t* group, const wchar_t* key, const System::String& text);
        // Whether a registry value of that name is one of the map's settings. The registry does not tell names apart
        // by letter case, so neither does this: a setting is never deleted right after it was written.
        bool HoldsRegistryName(const wchar_t* name) const;

        SettingsMap _settings;

        static Persistence* _singleton;
    };
}
