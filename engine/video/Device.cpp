/*
 * Loads the rendering plug-in libraries, picks one that starts, and relays requests for companion
 * objects to the device object that plug-in makes. Startup fills a slot per interface with the
 * library and its two exports, then tries the interfaces in turn until a device object starts;
 * that object stays in _data until shutdown. The cursor, query and Create methods forward to it
 * and name a fallback result for when there is none. Shutdown runs the other way: first the device
 * object, then the libraries. Window style, changed display settings, the lock and the release of
 * dynamic buffers are handled here too.
 */
#include "video/Device.h"

#include "system/Application.h"
#include "system/Error.h"
#include "video/Companion.h"
#include "video/Configuration.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <windows.h>

namespace
{
    // The window style of the windowed form: a caption with the system menu and the minimize box. Full screen
    // takes them away and makes the window a pop-up.
    constexpr DWORD WindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    // What the device answers for a plug-in it does not have.
    constexpr float CenterPixelOffsetWithoutPlugin = 0.5f;

    // Shuts the plug-in's device object down and deletes it, when there is one.
    void ShutDownDeviceObject(Video::DeviceData*& data)
    {
        if (data == nullptr)
            return;
        data->Shutdown();
        delete data;
        // The pointer is taken by reference and nulled, so calling this again before a new object
        // is made does nothing.
        data = nullptr;
    }

    // Gives null when the library has no export of that name; the caller has to test for it. The
    // type asked for is not checked against the export.
    template <typename Function>
    Function FindExport(HMODULE library, const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
}

namespace Video
{
    Device* Device::_singleton = nullptr;

    // -1 stands for "none" in both _lockOwner and _interfaceIndex, because 0 is a valid interface
    // index.
    Device::Device()
        : _width(0), _height(0), _currentDisplayMode(0), _displayModes(), _multisampleSupport(),
          _videoErrorFunc(nullptr), _videoRestartFunc(nullptr), _lock(), _lockOwner(-1), _lockDepth(0),
          _window(nullptr), _maxAnisotropy(0), _needsRestart(false), _interfaces(), _interfaceIndex(-1),
          _data(nullptr)
    {
    }

    Device::~Device()
    {
        // Harmless after an earlier Shutdown: _data is null and the slots are empty by then.
        PlatformShutdown();
        // Startup of another device may have replaced the singleton in the meantime, and that one
        // must stay registered.
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Device::Startup()
    {
        bool started = PlatformStartup();
        // Set even when the start failed, and only after PlatformStartup has returned, so code
        // running during the first start does not find this device through the singleton.
        _singleton = this;
        return started;
    }

    void Device::Shutdown()
    {
        PlatformShutdown();
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Device::PlatformStartup()
    {
        System::Application* application = System::Application::Get();
        _window = application != nullptr ? application->GetWindow() : nullptr;
        InitializeInterfaces();

        Configuration* configuration = Configuration::Get();
        // Without a configuration, or with an index outside the slots, the search begins at
        // Direct3D 11.
        int32_t index = configuration != nullptr ? configuration->GetInterface() : InterfaceDirect3D11;
        if (index < 0 || index >= InterfaceCount)
            index = InterfaceDirect3D11;

        // One mark per interface ends the search: the index steps down and wraps round, so the
        // loop stops when it comes back to the one it began with.
        bool tried[InterfaceCount] = {};
        while (!tried[index])
        {
            tried[index] = true;
            // True means only that the slot's library was there to ask; the object it returned may
            // still be null, hence the test below.
            if (CreateVideoInterface(index))
            {
                if (_data != nullptr && _data->Startup())
                {
                    // Stores the interface that really started, which differs from the configured
                    // one after a fallback.
                    if (configuration != nullptr)
                        configuration->SetInterface(_interfaceIndex);
                    return true;
                }
                // A failed start is shut down like a finished one. A device object that could not be made counts
                // as a failure of its interface too; either way no interface is in use.
                ShutDownDeviceObject(_data);
                _interfaceIndex = -1;
            }
            // From 1 the next is 0, and from 0 it is InterfaceCount - 1.
            index = index - 1 < 0 ? InterfaceCount - 1 : index - 1;
        }

        System::Error::SetText(FailedAllInterfacesText, false);
        return false;
    }

    void Device::PlatformShutdown()
    {
        // The device object must go before its library is freed, since its code lives there.
        ShutDownDeviceObject(_data);
        _interfaceIndex = -1;
        for (Interface& slot : _interfaces)
        {
            if (slot.library != nullptr)
                FreeLibrary(slot.library);
            slot = Interface();
        }
    }

    void Device::InitializeInterfaces()
    {
        for (int32_t index = 0; index < InterfaceCount; ++index)
        {
            Interface& slot = _interfaces[index];
            // A slot filled by an earlier start is kept, so the library is not loaded a second
            // time and one FreeLibrary per slot is enough.
            if (slot.library != nullptr)
                continue;

            // A missing file or a refused library shows no dialog: the slot simply stays empty.
            SetErrorMode(SEM_FAILCRITICALERRORS);
            HMODULE library = LoadLibraryW(GetDLLForInterface(index));
            if (library == nullptr)
                continue;

            CreateDeviceDataFunc createDeviceData = FindExport<CreateDeviceDataFunc>(library, "CreateDeviceData");
            GetDeviceNameFunc getDeviceName = FindExport<GetDeviceNameFunc>(library, "GetDeviceName");
            if (createDeviceData == nullptr || getDeviceName == nullptr)
            {
                FreeLibrary(library);
                slot = Interface();
                continue;
            }
            // Filled only once both exports are found, so a slot with a library has both
            // functions.
            slot.library = library;
            slot.getDeviceName = getDeviceName;
            slot.createDeviceData = createDeviceData;
        }
    }

    System::String Device::GetDLLForInterface(int32_t index)
    {
        System::String name;
        if (index == InterfaceDirect3D9)
            name = L"Lumivex9";
        else if (index == InterfaceDirect3D11)
            name = L"Lumivex11";
        else
            return name;
#if defined(_WIN64)
        // The suffix must match the bitness of the process, as Windows cannot load a library of
        // the other kind into it.
        name += L"-x64";
#else
        name += L"-x32";
#endif
        name += L".dll";
        return name;
    }

    bool Device::CreateVideoInterface(int32_t index)
    {
        if (!IsInterfaceAvailable(index) || _interfaces[index].library == nullptr ||
            _interfaces[index].getDeviceName == nullptr)
        {
            System::Error::SetText(FailedInterfaceText, false);
            return false;
        }
        // An object left from an earlier start is shut down before the new one takes its place.
        ShutDownDeviceObject(_data);
        _interfaceIndex = index;
        _data = _interfaces[index].createDeviceData(this);
        return true;
    }

    bool Device::IsInterfaceAvailable(int32_t index) const
    {
        return index >= 0 && index < InterfaceCount && _interfaces[index].createDeviceData != nullptr;
    }

    void Device::AdjustDisplay()
    {
        if (_window == nullptr)
            return;
        Configuration* configuration = Configuration::Get();
        // No configuration counts as windowed.
        bool fullscreen = configuration != nullptr && configuration->IsFullscreen();
        DWORD style = static_cast<DWORD>(GetWindowLongW(_window, GWL_STYLE));
        if (fullscreen)
        {
            style = (style & ~WindowedStyle) | WS_POPUP;
            SetWindowLongW(_window, GWL_STYLE, static_cast<LONG>(style));
            // SWP_FRAMECHANGED makes Windows apply the style set just before; without it the old
            // frame can remain.
            SetWindowPos(_window, HWND_TOPMOST, 0, 0, _width, _height, SWP_FRAMECHANGED | SWP_NOACTIVATE);
            return;
        }

        style |= WindowedStyle;
        SetWindowLongW(_window, GWL_STYLE, static_cast<LONG>(style));
        RECT frame = {0, 0, _width, _height};
        // Grows the rectangle so that the client area, not the whole window, measures _width by
        // _height. Left and top turn negative, so the outer size is taken as a difference.
        AdjustWindowRect(&frame, style, FALSE);
        RECT desktop = {};
        GetWindowRect(GetDesktopWindow(), &desktop);
        int32_t width = frame.right - frame.left;
        int32_t height = frame.bottom - frame.top;
        // Centres the outer frame: on a desktop 1920 wide, a frame 1296 wide starts at 960 - 648 =
        // 312.
        int32_t x = (desktop.right - desktop.left) / 2 - width / 2;
        int32_t y = (desktop.bottom - desktop.top) / 2 - height / 2;
        SetWindowPos(_window, HWND_NOTOPMOST, x, y, width, height, SWP_FRAMECHANGED | SWP_NOACTIVATE);
    }

    // Takes over the configured size and only flags the restart; the device object is not touched
    // here. The result is always true.
    bool Device::ApplyChangedSettings()
    {
        if (Configuration* configuration = Configuration::Get())
        {
            _width = configuration->GetWidth();
            _height = configuration->GetHeight();
        }
        for (int32_t i = 0; i < _displayModes.GetCount(); ++i)
        {
            // With several modes of the same size the last one wins; with no match the current
            // mode stays as it was.
            if (_displayModes[i].width == _width && _displayModes[i].height == _height)
                _currentDisplayMode = i;
        }
        _needsRestart = true;
        return true;
    }

    void Device::ReleaseDynamic()
    {
        ImageBuffer::ReleaseDynamic();
        VertexBuffer::ReleaseDynamic();
        IndexBuffer::ReleaseDynamic();
    }

    // Runs in the reverse order of ReleaseDynamic: index buffers first, image buffers last.
    void Device::RecreateDynamic()
    {
        IndexBuffer::RecreateDynamic();
        VertexBuffer::RecreateDynamic();
        ImageBuffer::RecreateDynamic();
    }

    // Comparison in the form qsort expects, largest first, width before height: 1920 x 1200 comes
    // before 1920 x 1080, and both before 1600 x 1200.
    int Device::CompareDisplayMode(const void* first, const void* second)
    {
        const DisplayMode* a = static_cast<const DisplayMode*>(first);
        const DisplayMode* b = static_cast<const DisplayMode*>(second);
        if (a->width != b->width)
            return a->width > b->width ? -1 : 1;
        if (a->height != b->height)
            return a->height > b->height ? -1 : 1;
        return 0;
    }

    void Device::Lock()
    {
        _lock.Lock();
        // Owner and depth are written only while the lock is held, so they need no protection of
        // their own.
        _lockOwner = static_cast<int32_t>(GetCurrentThreadId());
        ++_lockDepth;
    }

    void Device::Unlock()
    {
        // The owner is cleared when the outermost Unlock is reached: after two Lock calls and one
        // Unlock the depth is 1 and the owner stays. This must come before the release, after
        // which another thread may write both fields.
        if (--_lockDepth == 0)
            _lockOwner = -1;
        _lock.Unlock();
    }

    void Device::SetVideoErrorFuncs(void (*error)(), void (*restart)())
    {
        _videoErrorFunc = error;
        _videoRestartFunc = restart;
    }

    void Device::SetCursor(Object::ExternalPtr<ImageBuffer> image, int32_t hotX, int32_t hotY)
    {
        ForwardToCompanion(_data, &DeviceData::SetCursor, image, hotX, hotY);
    }

    bool Device::RequiresColorTarget() const
    {
        // The second argument is the answer without a device object: here a colour target is
        // required.
        return ForwardToCompanion(_data, true, &DeviceData::RequiresColorTarget);
    }

    float Device::GetCenterPixelOffset() const
    {
        return ForwardToCompanion(_data, CenterPixelOffsetWithoutPlugin, &DeviceData::GetCenterPixelOffset);
    }

    ContextData* Device::CreateContextData(Context* owner)
    {
        // Null without a device object, as for the other Create methods below, so owners must cope
        // with having no companion. The context owns the one it gets and deletes it.
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateContextData, owner);
    }

    ImageBufferData* Device::CreateImageBufferData(ImageBuffer* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateImageBufferData, owner);
    }

    ConstantBufferData* Device::CreateConstantBufferData(ConstantBuffer* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateConstantBufferData, owner);
    }

    IndexBufferData* Device::CreateIndexBufferData(IndexBuffer* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateIndexBufferData, owner);
    }

    VertexBufferData* Device::CreateVertexBufferData(VertexBuffer* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateVertexBufferData, owner);
    }

    VertexLayoutData* Device::CreateVertexLayoutData(VertexLayout* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateVertexLayoutData, owner);
    }

    VertexProgramData* Device::CreateVertexProgramData(VertexProgram* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateVertexProgramData, owner);
    }

    PixelProgramData* Device::CreatePixelProgramData(PixelProgram* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreatePixelProgramData, owner);
    }

    RenderStateData* Device::CreateRenderStateData(RenderState* owner)
    {
        return ForwardToCompanion(_data, nullptr, &DeviceData::CreateRenderStateData, owner);
    }
}
