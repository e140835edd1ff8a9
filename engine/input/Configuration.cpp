/*
 * Loads and stores the key bindings and the mouse clipping flag together through the persistent
 * settings. Startup has to create the key map before Load or Save can reach the bindings; when the
 * key map or the settings object is absent, the part that needs it is skipped.
 */
#include "input/Configuration.h"

#include "input/KeyMap.h"
#include "io/Persistence.h"

namespace Input
{
    Configuration* Configuration::_singleton = nullptr;

    Configuration::Configuration() : _keyMap(nullptr), _mouseClipping(false)
    {
        _singleton = this;
    }

    Configuration::~Configuration()
    {
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Configuration::Startup()
    {
        if (_keyMap == nullptr)
            _keyMap = new KeyMap();
        _keyMap->Load();
        ReadMouseClipping();
        return true;
    }

    void Configuration::Load()
    {
        if (_keyMap != nullptr)
            _keyMap->Load();
        ReadMouseClipping();
    }

    void Configuration::Save() const
    {
        if (_keyMap != nullptr)
            _keyMap->Save();
        if (IO::Persistence* settings = IO::Persistence::Get())
            settings->Set(KeyMap::Group, MouseClippingSetting, _mouseClipping);
    }

    void Configuration::Shutdown()
    {
        // Saving comes first because it reads the key map deleted next.
        Save();
        delete _keyMap;
        _keyMap = nullptr;
    }

    void Configuration::ReadMouseClipping()
    {
        if (const IO::Persistence* settings = IO::Persistence::Get())
            settings->Get(KeyMap::Group, MouseClippingSetting, _mouseClipping);
    }
}
