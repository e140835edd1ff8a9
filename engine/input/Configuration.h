#pragma once

#include "system/Api.h"
#include "system/HeapAllocated.h"

namespace Input
{
    class KeyMap;

    // The input settings: the one key map and whether the cursor is kept inside the window ("MouseClipping" of the
    // settings group "Input"). Main thread only.
    class QUENDLE_API Configuration : public System::HeapAllocated<8>
    {
    public:
        static constexpr const wchar_t* MouseClippingSetting = L"MouseClipping";

        // No key map, clipping off; becomes the singleton.
        Configuration();
        // Stops being the singleton when it is the one. Shutdown must have run.
        ~Configuration();
        Configuration(const Configuration&) = delete;
        Configuration& operator=(const Configuration& source) = default;

        static Configuration* Get() { return _singleton; }

        // Makes an empty key map (its Load finds nothing to read yet) and reads the clipping setting. True.
        bool Startup();
        // The key map's bindings, then the clipping setting, from the settings.
        void Load();
        // The key map's bindings, then the clipping setting, into the settings.
        void Save() const;
        // Saves, then deletes the key map.
        void Shutdown();

        KeyMap* GetKeyMap() const { return _keyMap; }
        bool GetMouseClipping() const { return _mouseClipping; }
        // Stores the setting only; Input::Device::EnableMouseClipping applies it.
        void SetMouseClipping(bool enable) { _mouseClipping = enable; }

    private:
        void ReadMouseClipping();

        KeyMap* _keyMap;
        bool _mouseClipping;

        static Configuration* _singleton;
    };
}
