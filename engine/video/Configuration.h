#pragma once

#include "system/Api.h"

#include <cstdint>

namespace System
{
    class Configuration;
}

namespace Video
{
    // The ten stored video settings and the hide-window flag. Read from the settings group "Video" at start-up,
    // overridden by the command line, written back at shutdown. The public fields are the plug-in's to read (and
    // the multisample index to write back after lowering it to a supported entry; see video/VideoData.h); the order
    // of all fields is part of the plug-in contract.
    class QUENDLE_API Configuration
    {
    public:
        static constexpr const wchar_t* Group = L"Video";

        // Largest stored values accepted; the settings are outside input and are clamped when read.
        static constexpr int32_t MaxMultisample = 15;  // the last entry of the device's 16-entry list
        static constexpr int32_t MaxShadowMapScalar = 4;
        static constexpr int32_t MaxShaderDetail = 3;  // a program keeps up to four variants

        // The defaults; becomes the singleton.
        Configuration();
        // Copies do not become the singleton.
        Configuration(const Configuration& source) = default;
        Configuration& operator=(const Configuration& source) = default;
        // Stops being the singleton when it is the one.
        ~Configuration();

        static Configuration* Get() { return _singleton; }

        // Reads the ten settings (a missing value keeps the current one; out-of-range values are clamped). True.
        bool Startup();
        // Saves the settings.
        void Shutdown() { Save(); }
        // Writes the ten settings into the settings store.
        void Save() const;

        // Applies the video switches of the process's command line, in this order: "windowed" (fullscreen off),
        // "dx9" (interface 0), "dx11" (interface 1), "vreset" (a safe mode: windowed, interface 0, 1024 x 768 and
        // the lowest quality settings; vertical sync and hide window are kept). A switch counts when present.
        void CheckCommandLine();
        // The same for the switches of the given command-line configuration.
        void CheckCommandLine(const System::Configuration& commandLine);

        int32_t GetInterface() const { return _interface; }
        void SetInterface(int32_t value) { _interface = value; }
        int32_t GetWidth() const { return _width; }
        void SetWidth(int32_t value) { _width = value; }
        int32_t GetHeight() const { return _height; }
        void SetHeight(int32_t value) { _height = value; }
        int32_t GetMultisample() const { return _multisample; }
        void SetMultisample(int32_t value) { _multisample = value; }
        int32_t GetTextureFilter() const { return _textureFilter; }
        void SetTextureFilter(int32_t value) { _textureFilter = value; }
        int32_t GetShadowMapScalar() const { return _shadowMapScalar; }
        void SetShadowMapScalar(int32_t value) { _shadowMapScalar = value; }
        int32_t GetShaderDetail() const { return _shaderDetail; }
        void SetShaderDetail(int32_t value) { _shaderDetail = value; }
        int32_t GetReflectionDetail() const { return _reflectionDetail; }
        void SetReflectionDetail(int32_t value) { _reflectionDetail = value; }
        bool IsFullscreen() const { return _fullscreen; }
        void SetFullscreen(bool value) { _fullscreen = value; }
        bool IsVSync() const { return _vsync; }
        void SetVSync(bool value) { _vsync = value; }
        bool HideWindow() const { return _hideWindow; }
        void SetHideWindow(bool value) { _hideWindow = value; }

    private:
        // The renderer interface, a RendererInterface ("Interface", default the Direct3D 11 one).
        int32_t _interface;

    public:
        // Wanted display size, -1 for none ("Width", "Height").
        int32_t _width;
        int32_t _height;
        // Index into the device's multisample list: 0 off, k > 0 means k + 1 samples ("Multisample", default 1).
        int32_t _multisample;
        // For images with filter mode 2: > 0 anisotropy, 0 linear between mip levels, < 0 the nearest mip level
        // ("TextureFilter", default 0).
        int32_t _textureFilter;

    private:
        // Halvings applied to shadow-map images ("ShadowScalar", default 1).
        int32_t _shadowMapScalar;
        // Program variant ("ShaderDetail", default 2).
        int32_t _shaderDetail;
        // Read by the reflection images ("ReflectionDetail", default 1).
        int32_t _reflectionDetail;

    public:
        bool _fullscreen;  // "Fullscreen", default true
        bool _vsync;       // "VSync", default true
        bool _hideWindow;  // not stored; keeps the window hidden at start-up

        static Configuration* _singleton;
    };
}
