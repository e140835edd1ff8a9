#pragma once

#include "system/Api.h"
#include "system/CriticalSection.h"
#include "system/PlatformHandles.h"
#include "system/String.h"
#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "video/VideoData.h"

#include <cstdint>

namespace Video
{
    class ImageBuffer;

    // The engine's one graphics device. It loads the renderer plug-ins by file name, creates and starts the plug-in's
    // device object through the first interface that works, keeps the display-mode and multisample lists the
    // plug-in fills, sizes and styles the application window, provides the device lock, and releases and recreates
    // the companions of resources that live in device memory around a device reset.
    //
    // The public fields are the plug-in's to read and write (see video/VideoData.h); the order of all fields is part
    // of the plug-in contract.
    //
    // Everything but the lock belongs to the main thread.
    class QUENDLE_API Device
    {
    public:
        // The Direct3D 9 plug-in stores refresh rate 60 and 1 in the fourth field, which nothing reads.
        struct DisplayMode
        {
            int32_t width;
            int32_t height;
            int32_t refreshRate;
            int32_t format;
        };

        // One renderer plug-in: the loaded library and its two exports.
        struct Interface
        {
            HMODULE library;
            GetDeviceNameFunc getDeviceName;
            CreateDeviceDataFunc createDeviceData;
        };

        static constexpr int32_t InterfaceCount = RendererInterfaceCount;
        static constexpr int32_t MultisampleModeCount = 16;

        static constexpr const wchar_t* FailedInterfaceText =
            L"VideoDevice: Failed to initialize a video interface. The renderer DLL isn't loaded or isn't supported on "
            L"the OS.";
        static constexpr const wchar_t* FailedAllInterfacesText =
            L"VideoDevice: Failed to load or initialize a video interface!";

        // No plug-in loaded, no device object; the window is taken at PlatformStartup.
        Device();
        // Shuts the plug-in down and unloads it when that has not happened yet.
        ~Device();
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;

        // PlatformStartup, then this device becomes the singleton (also when start-up failed, so that it can be
        // shut down); returns the start-up result. The plug-in's own start-up runs before the singleton is set and
        // must reach the device through its owner.
        bool Startup();
        // PlatformShutdown, then the singleton is cleared.
        void Shutdown();

        // Loads the plug-ins by file name and starts the configured interface, falling back to the other one. On
        // failure the error text holds one message per failed interface and a last one for the device.
        bool PlatformStartup();
        // Shuts the plug-in's device object down, deletes it and unloads both plug-ins.
        void PlatformShutdown();

        // Loads every plug-in whose slot has no library yet; a plug-in missing either export is unloaded.
        void InitializeInterfaces();
        // "Lumivex9" for 0, "Lumivex11" for 1, then the architecture and ".dll"; empty for any other index.
        static System::String GetDLLForInterface(int32_t index);
        // Replaces any device object with a new one from interface index (not yet started); false with a message
        // when that plug-in is not loaded.
        bool CreateVideoInterface(int32_t index);

        int32_t GetInterfaceIndex() const { return _interfaceIndex; }
        bool IsInterfaceAvailable(int32_t index) const;
        // The plug-in's name for display; only valid for an available interface.
        const wchar_t* GetInterfaceName(int32_t index) const { return _interfaces[index].getDeviceName(); }

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        int32_t GetDisplayModeCount() const { return _displayModes.GetCount(); }
        DisplayMode GetDisplayMode(int32_t index) const { return _displayModes[index]; }
        int32_t GetCurrentDisplayMode() const { return _currentDisplayMode; }
        int32_t GetMultisampleModeCount() const { return _multisampleSupport.GetCount(); }
        bool IsMultisampleModeSupported(int32_t index) const { return _multisampleSupport[index]; }
        int32_t GetMaxAnisotropy() const { return _maxAnisotropy; }
        HWND GetWindow() const { return _window; }
        bool NeedsRestart() const { return _needsRestart; }
        DeviceData* GetData() const { return _data; }

        static Device* Get() { return _singleton; }

        // Styles, sizes and places the window for the device size: a pop-up on top at (0, 0) in full screen, a
        // captioned window centred on the desktop otherwise.
        void AdjustDisplay();
        // Takes the configured size, selects the last display mode of that size (unchanged when none matches) and
        // has the plug-in reset its device at the next frame. Always true.
        bool ApplyChangedSettings();
        // Around a device reset: drops the companions of image buffers, vertex buffers and index buffers that live
        // in device memory, and recreates them (index buffers, vertex buffers, image buffers) afterwards.
        static void ReleaseDynamic();
        static void RecreateDynamic();
        // Sort order of the display-mode list: larger width first, then larger height.
        static int CompareDisplayMode(const void* first, const void* second);

        // The device lock: re-entrant, with the owning thread (-1 when free) and the nesting depth. It guards the
        // global rings of vertex, index and image buffers.
        void Lock();
        void Unlock();
        void VerifyLock() const {}
        int32_t GetLockOwner() const { return _lockOwner; }
        int32_t GetLockDepth() const { return _lockDepth; }

        // The frame loop's handlers; stored only.
        void SetVideoErrorFuncs(void (*error)(), void (*restart)());
        void (*GetVideoErrorFunc() const)() { return _videoErrorFunc; }
        void (*GetVideoRestartFunc() const)() { return _videoRestartFunc; }

        // Forwarded to the plug-in's device object; without one the cursor is not set, a colour target is required
        // and the centre pixel offset is 0.5.
        void SetCursor(Object::ExternalPtr<ImageBuffer> image, int32_t hotX, int32_t hotY);
        bool RequiresColorTarget() const;
        float GetCenterPixelOffset() const;

        // The plug-in's companion factories; null without a device object.
        ContextData* CreateContextData(Context* owner);
        ImageBufferData* CreateImageBufferData(ImageBuffer* owner);
        ConstantBufferData* CreateConstantBufferData(ConstantBuffer* owner);
        IndexBufferData* CreateIndexBufferData(IndexBuffer* owner);
        VertexBufferData* CreateVertexBufferData(VertexBuffer* owner);
        VertexLayoutData* CreateVertexLayoutData(VertexLayout* owner);
        VertexProgramData* CreateVertexProgramData(VertexProgram* owner);
        PixelProgramData* CreatePixelProgramData(PixelProgram* owner);
        RenderStateData* CreateRenderStateData(RenderState* owner);

        // Written by the plug-in when it starts and by ApplyChangedSettings.
        int32_t _width;
        int32_t _height;
        int32_t _currentDisplayMode;
        // Filled and sorted (CompareDisplayMode) by the plug-in.
        Collection::Array<DisplayMode> _displayModes;
        // 16 entries filled by the plug-in: entry 0 always true, entry k when k + 1 samples are supported.
        Collection::Array<bool> _multisampleSupport;

    private:
        void (*_videoErrorFunc)();
        void (*_videoRestartFunc)();
        System::CriticalSection _lock;
        int32_t _lockOwner;
        int32_t _lockDepth;

    public:
        // The application window, read by the plug-in.
        HWND _window;
        // Written by the plug-in.
        int32_t _maxAnisotropy;
        // Set by ApplyChangedSettings; the plug-in resets its device at the next frame and clears it.
        bool _needsRestart;

    private:
        Interface _interfaces[InterfaceCount];
        int32_t _interfaceIndex;
        DeviceData* _data;

    public:
        static Device* _singleton;
    };

    // Holds the device lock of the singleton for the length of a scope; takes nothing while there is no device.
    class DeviceLock
    {
    public:
        DeviceLock() : _device(Device::Get())
        {
            if (_device != nullptr)
                _device->Lock();
        }
        ~DeviceLock()
        {
            if (_device != nullptr)
                _device->Unlock();
        }
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;

    private:
        Device* _device;
    };
}
