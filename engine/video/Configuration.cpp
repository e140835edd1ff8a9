/*
 * Fills the video settings in layers and writes them back to the settings store. The constructor
 * sets defaults, Startup replaces them with stored values, and CheckCommandLine puts switches on
 * top, so it has to run after Startup or the stored values would overwrite the switches. Save
 * writes whatever the fields hold at that moment, command-line overrides included.
 */
#include "video/Configuration.h"

#include "io/Persistence.h"
#include "system/Configuration.h"
#include "video/VideoData.h"

namespace
{
    int32_t Clamp(int32_t value, int32_t low, int32_t high)
    {
        return value < low ? low : value > high ? high : value;
    }
}

namespace Video
{
    Configuration* Configuration::_singleton = nullptr;

    Configuration::Configuration()
        : _interface(InterfaceDirect3D11), _width(-1), _height(-1), _multisample(1), _textureFilter(0),
          _shadowMapScalar(1), _shaderDetail(2), _reflectionDetail(1), _fullscreen(true), _vsync(true),
          _hideWindow(false)
    {
        // The newest default-constructed object takes over from an earlier one; the pointer does
        // not own it.
        _singleton = this;
    }

    Configuration::~Configuration()
    {
        // Destroying a copy, or an object already replaced as singleton, must leave the current
        // registration in place.
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Configuration::Startup()
    {
        const IO::Persistence* settings = IO::Persistence::Get();
        // Having no settings store is not a failure: the fields stay as they are.
        if (settings == nullptr)
            return true;
        settings->Get(Group, L"Interface", _interface);
        settings->Get(Group, L"Width", _width);
        settings->Get(Group, L"Height", _height);
        settings->Get(Group, L"Multisample", _multisample);
        settings->Get(Group, L"TextureFilter", _textureFilter);
        settings->Get(Group, L"ShadowScalar", _shadowMapScalar);
        settings->Get(Group, L"ShaderDetail", _shaderDetail);
        settings->Get(Group, L"ReflectionDetail", _reflectionDetail);
        settings->Get(Group, L"Fullscreen", _fullscreen);
        settings->Get(Group, L"VSync", _vsync);

        // The stored values index lists and shift image sizes: keep them within what those can take.
        _multisample = Clamp(_multisample, 0, MaxMultisample);
        // A stored 9 becomes 4, which turns an image side of 1024 into 64; a negative value
        // becomes 0, since it cannot be a shift count.
        _shadowMapScalar = Clamp(_shadowMapScalar, 0, MaxShadowMapScalar);
        _shaderDetail = Clamp(_shaderDetail, 0, MaxShaderDetail);
        return true;
    }

    // The keys must match those in Startup, or a saved value would not be found at the next start.
    void Configuration::Save() const
    {
        IO::Persistence* settings = IO::Persistence::Get();
        if (settings == nullptr)
            return;
        settings->Set(Group, L"Interface", _interface);
        settings->Set(Group, L"Width", _width);
        settings->Set(Group, L"Height", _height);
        settings->Set(Group, L"Multisample", _multisample);
        settings->Set(Group, L"TextureFilter", _textureFilter);
        settings->Set(Group, L"ShadowScalar", _shadowMapScalar);
        settings->Set(Group, L"ShaderDetail", _shaderDetail);
        settings->Set(Group, L"ReflectionDetail", _reflectionDetail);
        settings->Set(Group, L"Fullscreen", _fullscreen);
        settings->Set(Group, L"VSync", _vsync);
    }

    void Configuration::CheckCommandLine()
    {
        // Without a command-line configuration the settings stay unchanged.
        if (const System::Configuration* commandLine = System::Configuration::Get())
            CheckCommandLine(*commandLine);
    }

    void Configuration::CheckCommandLine(const System::Configuration& commandLine)
    {
        if (commandLine.IsCommandSet(L"windowed"))
            _fullscreen = false;
        if (commandLine.IsCommandSet(L"dx9"))
            _interface = InterfaceDirect3D9;
        // Tested after "dx9", so this one wins when both switches are present.
        if (commandLine.IsCommandSet(L"dx11"))
            _interface = InterfaceDirect3D11;
        // Last, so that it wins over the others.
        if (commandLine.IsCommandSet(L"vreset"))
        {
            _fullscreen = false;
            _interface = InterfaceDirect3D9;
            // Replaces a stored size as well as the default of -1.
            _width = 1024;
            _height = 768;
            _multisample = 0;
            _textureFilter = 0;
            _shadowMapScalar = 1;
            _shaderDetail = 0;
            _reflectionDetail = 0;
        }
    }
}
