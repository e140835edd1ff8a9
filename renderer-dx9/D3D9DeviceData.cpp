/*
 * Brings up Direct3D 9 for the engine's window, keeps the device usable after a loss and paces the
 * frames it presents. Startup fills the engine device's multisample and display-mode tables first,
 * because the present parameters are built from them, and creates the Direct3D device last.
 * ResetDevice builds those parameters again for the Direct3D reset and then restores what the
 * reset dropped. The configuration supplies the wanted size, mode and multisample level, and the
 * level really used is written back to it. Other code reaches the device through Get and
 * GetCurrentDevice, and both can return null.
 */
#include "D3D9DeviceData.h"
#include "D3D9Interface.h"
#include "D3D9BufferData.h"
#include "D3D9ConstantBufferData.h"
#include "D3D9ContextData.h"
#include "D3D9ImageBufferData.h"
#include "D3D9ProgramData.h"
#include "D3D9RenderStateData.h"
#include "D3D9VertexLayoutData.h"

#include "system/Application.h"
#include "system/Error.h"
#include "video/Configuration.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <cstdlib>
#include <new>

namespace Video
{
    namespace
    {
        constexpr UINT SdkVersion = 32;
        // The low word holds the major and minor version, so versions of one kind compare as plain
        // numbers: a vertex shader version of 3.0 reads 0xFFFE0300 and passes, 1.1 reads
        // 0xFFFE0101 and fails.
        constexpr DWORD VertexShaderModel2 = 0xFFFE0200;
        constexpr DWORD PixelShaderModel2 = 0xFFFF0200;
        // A pure device does not answer queries for state such as render states, so code that
        // wants to skip redundant changes has to remember what it set.
        constexpr DWORD BehaviorFlags =
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE | D3DCREATE_MULTITHREADED;

        static_assert(sizeof(DEVMODEW) == 220, "the display settings are read into the 220-byte record");
        // Hardware vertex processing is 0x40, the pure device 0x10 and multithreading 0x04,
        // together 0x54.
        static_assert(BehaviorFlags == 0x54);
    }

    // Makes no Direct3D call; that work waits for Startup, which can report failure through its
    // result.
    D3D9DeviceData::D3D9DeviceData(Device* owner)
        : DeviceData(owner), _direct3D(nullptr), _device(nullptr), _frameDrawn(nullptr), _frameMarked(false),
          _cursorImage(nullptr), _cursorHotX(0), _cursorHotY(0)
    {
    }

    D3D9DeviceData::~D3D9DeviceData()
    {
    }

    D3D9DeviceData* D3D9DeviceData::Get()
    {
        // The cast is unchecked: it relies on the engine device's data object having been made as
        // a D3D9DeviceData.
        Device* device = Device::Get();
        return device != nullptr ? static_cast<D3D9DeviceData*>(device->GetData()) : nullptr;
    }

    IDirect3DDevice9* D3D9DeviceData::GetCurrentDevice()
    {
        // Null as well while the object exists but Startup has not yet created the Direct3D
        // device, so callers test the result before each use.
        D3D9DeviceData* data = Get();
        return data != nullptr ? data->_device : nullptr;
    }

    bool D3D9DeviceData::Startup()
    {
        Device* device = _owner;
        Configuration* configuration = Configuration::Get();

        _direct3D = Direct3DCreate9(SdkVersion);
        if (_direct3D == nullptr)
        {
            // Nothing has been created at this point. The later failures leave _direct3D set, and
            // Shutdown releases it.
            System::Error::SetText(L"Lumivex9: The application failed to create a DirectX9 interface.", false);
            return false;
        }

        // Failed caps stay zero and so fail the shader test.
        D3DCAPS9 caps = {};
        _direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
        if (static_cast<uint32_t>(caps.VertexShaderVersion) < VertexShaderModel2 ||
            static_cast<uint32_t>(caps.PixelShaderVersion) < PixelShaderModel2)
        {
            System::Error::SetText(L"Lumivex9: The application requires hardware that supports shader model 2.0.",
                                   false);
            return false;
        }
        device->_maxAnisotropy = static_cast<int32_t>(caps.MaxAnisotropy);

        // Entry k: k + 1 samples, both windowed and in full screen. Entry 0 is no multisampling.
        device->_multisampleSupport.SetCount(MultisampleEntries);
        device->_multisampleSupport[0] = true;
        for (int32_t k = 1; k < MultisampleEntries; ++k)
        {
            // Entry 3 asks for type 4, which is four samples, and the last entry, 15, asks for
            // sixteen. The second check runs only if the windowed one succeeded.
            const D3DMULTISAMPLE_TYPE type = static_cast<D3DMULTISAMPLE_TYPE>(k + 1);
            device->_multisampleSupport[k] =
                SUCCEEDED(_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8,
                                                                TRUE, type, nullptr)) &&
                SUCCEEDED(_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8,
                                                                FALSE, type, nullptr));
        }

        // Has to come before BuildPresentParameters, which reads the width and height chosen here.
        if (!FillDisplayModes())
        {
            System::Error::SetText(L"Lumivex9: No valid display modes are available!", false);
            return false;
        }

        // A window that stays hidden also keeps ResetDevice from doing anything, since that tests
        // visibility first.
        if (!configuration->HideWindow())
            ShowWindow(device->_window, SW_SHOWDEFAULT);
        device->AdjustDisplay();

        D3DPRESENT_PARAMETERS parameters;
        BuildPresentParameters(parameters);
        if (FAILED(_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, device->_window, BehaviorFlags,
                                           &parameters, &_device)) ||
            _device == nullptr)
        {
            // Null tells GetCurrentDevice's callers that there is no device to use.
            _device = nullptr;
            System::Error::SetText(L"Lumivex9: The applcation failed to failed to create a DirectX9 device.", false);
            return false;
        }

        // A new device starts from the default render states.
        D3D9RenderStateData::InvalidateCache();
        // Drops a query left by an earlier start. The new one is optional: if it can't be created,
        // Startup still succeeds and PresentFrame presents without waiting.
        ReleaseInterface(_frameDrawn);
        if (FAILED(_device->CreateQuery(D3DQUERYTYPE_EVENT, &_frameDrawn)))
            _frameDrawn = nullptr;
        _frameMarked = false;
        // Paired with the unregistration in Shutdown.
        if (System::Application* application = System::Application::Get())
            application->RegisterMessageCallback(WM_SETCURSOR, OnSetCursorMessage);
        _device->ShowCursor(TRUE);
        return true;
    }

    // The X8R8G8B8 modes of the adapter at 60 Hz and at least 800 pixels wide, largest first, and the current mode:
    // the desktop's size (its last entry) unless the configured size is listed (its first entry). False when no mode
    // qualifies.
    bool D3D9DeviceData::FillDisplayModes()
    {
        Device* device = _owner;
        Configuration* configuration = Configuration::Get();

        DEVMODEW desktop = {};
        // The size must be filled in before the call. If the call fails, the zero width and height
        // match no listed mode, because those are at least MinimumModeWidth wide.
        desktop.dmSize = sizeof(desktop);
        EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop);

        // The table describes this adapter alone: a start after an earlier one does not list its modes twice.
        Collection::Array<Device::DisplayMode>& modes = device->_displayModes;
        modes.Clear();
        const UINT count = _direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
        for (UINT i = 0; i < count; ++i)
        {
            D3DDISPLAYMODE mode = {};
            // The refresh rate must match exactly: a 59 Hz mode is dropped just like a 75 Hz one.
            if (FAILED(_direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)) ||
                mode.RefreshRate != ModeRefreshRate || mode.Width < MinimumModeWidth)
                continue;
            modes.Add(Device::DisplayMode{static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height),
                                          static_cast<int32_t>(ModeRefreshRate), 1});
        }
        if (modes.GetCount() == 0)
            return false;
        // qsort moves the entries as raw bytes, so DisplayMode has to stay a plain data type.
        std::qsort(modes.GetData(), static_cast<size_t>(modes.GetCount()), sizeof(Device::DisplayMode),
                   Device::CompareDisplayMode);

        // An index left from an earlier, longer table would point past this one.
        if (device->_currentDisplayMode < 0 || device->_currentDisplayMode >= modes.GetCount())
            device->_currentDisplayMode = 0;
        // Runs on to the end without a break, so among several entries of the desktop's size the
        // last one wins. With no match the index stays as it was.
        for (int32_t i = 0; i < modes.GetCount(); ++i)
        {
            if (modes[i].width == static_cast<int32_t>(desktop.dmPelsWidth) &&
                modes[i].height == static_cast<int32_t>(desktop.dmPelsHeight))
                device->_currentDisplayMode = i;
        }
        // Runs after the desktop search, so a listed configured size overrides it. On a 1920x1080
        // desktop, a configured 1280x720 is taken if it is listed; otherwise the mode stays at
        // 1920x1080.
        for (int32_t i = 0; i < modes.GetCount(); ++i)
        {
            if (modes[i].width == configuration->GetWidth() && modes[i].height == configuration->GetHeight())
            {
                device->_currentDisplayMode = i;
                break;
            }
        }
        // The size comes from the table and not from the configuration, so an unlisted configured
        // size never reaches the back buffer, in a window or in full screen.
        device->_width = modes[device->_currentDisplayMode].width;
        device->_height = modes[device->_currentDisplayMode].height;
        return true;
    }

    void D3D9DeviceData::BuildPresentParameters(D3DPRESENT_PARAMETERS& parameters)
    {
        Device* device = _owner;
        Configuration* configuration = Configuration::Get();

        // Clears the fields that are not set below.
        parameters = D3DPRESENT_PARAMETERS{};
        parameters.BackBufferWidth = static_cast<UINT>(device->_width);
        parameters.BackBufferHeight = static_cast<UINT>(device->_height);
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.BackBufferCount = 1;
        // This call can lower the configured multisample level as a side effect. It needs the
        // support table that Startup filled.
        parameters.MultiSampleType = GetMultisampleType();
        parameters.MultiSampleQuality = 0;
        // Direct3D 9 accepts multisampled back buffers only with the discard swap effect. The back
        // buffer's contents are undefined after a present, so each frame has to be drawn in full.
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = device->_window;
        parameters.Windowed = configuration->IsFullscreen() ? FALSE : TRUE;
        // Direct3D makes this depth buffer along with the device and binds it, and it makes it
        // again on a reset.
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        // Direct3D requires a zero rate for a windowed device.
        parameters.FullScreen_RefreshRateInHz = configuration->IsFullscreen() ? ModeRefreshRate : 0;
        parameters.PresentationInterval =
            configuration->IsVSync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    }

    D3DMULTISAMPLE_TYPE D3D9DeviceData::GetMultisampleType()
    {
        const Collection::Array<bool>& supported = _owner->_multisampleSupport;
        Configuration* configuration = Configuration::Get();

        // The level is an index into the table, not a sample count. With entries 0, 1 and 3
        // supported, a configured 5 steps down through 4 to 3, which is written back and gives
        // four samples. A configured 20 first becomes 15, the last of the 16 entries.
        int32_t level = configuration->GetMultisample();
        if (level >= supported.GetCount())
            level = supported.GetCount() - 1;
        // A negative level, or no table at all, means no multisampling.
        if (level < 0)
            level = 0;
        // The level is tested before the table is read, so an empty table is not indexed. Entry 0
        // ends the search at the latest.
        while (level > 0 && !supported[level])
            --level;
        configuration->SetMultisample(level);
        // Level 1 becomes type 2, two samples. Type 1 is Direct3D's nonmaskable kind, which this
        // mapping leaves out.
        return level == 0 ? D3DMULTISAMPLE_NONE : static_cast<D3DMULTISAMPLE_TYPE>(level + 1);
    }

    void D3D9DeviceData::Shutdown()
    {
        if (System::Application* application = System::Application::Get())
            application->UnregisterMessageCallback(WM_SETCURSOR);
        // The query belongs to the device and the device to the Direct3D object, so they are
        // released in that order.
        ReleaseInterface(_frameDrawn);
        _frameMarked = false;
        ReleaseInterface(_device);
        ReleaseInterface(_direct3D);
    }

    bool D3D9DeviceData::ResetDevice()
    {
        Device* device = _owner;
        if (_device == nullptr || !IsWindowVisible(device->_window))
            return false;

        // Two states pass the tests below: a device ready to be reset, and a working one whose
        // video settings changed.
        const HRESULT state = _device->TestCooperativeLevel();
        if (state == D3DERR_DRIVERINTERNALERROR)
        {
            System::Error::SetText(L"Lumivex9: The DirectX device driver has suffered an internal error.", true);
            System::Error::Display();
            return false;
        }
        // Still lost: a reset can't succeed yet, and nothing has been released, so the caller can
        // simply try again.
        if (state == D3DERR_DEVICELOST)
            return false;

        // Everything in the default pool goes before the reset and is made again after it.
        Device::ReleaseDynamic();
        // Built afresh, so changes to full screen, vertical sync or multisampling take effect with
        // this reset.
        D3DPRESENT_PARAMETERS parameters;
        BuildPresentParameters(parameters);
        // A reset forgets what was issued.
        _frameMarked = false;
        // After a failed reset the dynamic resources stay released until a later call gets past
        // this point, so nothing may be drawn on a false result.
        if (FAILED(_device->Reset(&parameters)))
            return false;
        // The reset returned every render state to its default.
        D3D9RenderStateData::InvalidateCache();
        device->AdjustDisplay();
        _device->ShowCursor(TRUE);
        Device::RecreateDynamic();

        // The cursor is applied again although it did not change: the reset dropped it.
        if (_cursorImage != nullptr)
        {
            // Comes after RecreateDynamic because SetCursor needs the image's texture to exist.
            ImageBuffer* image = _cursorImage;
            // Clearing the field makes SetCursor see a different image; otherwise its test for an
            // unchanged cursor would return at once.
            _cursorImage = nullptr;
            SetCursor(Object::ExternalPtr<ImageBuffer>(image), _cursorHotX, _cursorHotY);
            _device->ShowCursor(TRUE);
        }
        // Cleared only after a successful reset, so a failed attempt leaves the request standing.
        device->_needsRestart = false;
        return true;
    }

    HRESULT D3D9DeviceData::PresentFrame()
    {
        if (_device == nullptr)
            return D3DERR_INVALIDCALL;
        if (_frameDrawn != nullptr && _frameMarked)
        {
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x10 it gives 32 ms. The loop ends on any answer other than S_FALSE, so an error
            // such as a lost device does not hold the frame.
            const DWORD start = GetTickCount();
            while (_frameDrawn->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE &&
                   GetTickCount() - start < FramePaceLimitMilliseconds)
                Sleep(1);
            // Cleared after a timeout too, so one slow frame is waited for only once.
            _frameMarked = false;
        }
        const HRESULT result = _device->Present(nullptr, nullptr, _owner->GetWindow(), nullptr);
        // Only a presented frame is marked. If the issue fails the mark stays false, and the next
        // call presents without waiting.
        if (_frameDrawn != nullptr && SUCCEEDED(result))
            _frameMarked = SUCCEEDED(_frameDrawn->Issue(D3DISSUE_END));
        return result;
    }

    float D3D9DeviceData::GetCenterPixelOffset()
    {
        // Direct3D 9 puts pixel centers at whole coordinates, half a pixel away from the texel
        // centers.
        return 0.5f;
    }

    bool D3D9DeviceData::RequiresColorTarget()
    {
        // Direct3D 9 does not allow render target 0 to be empty, even when only depth is drawn.
        return true;
    }

    void D3D9DeviceData::SetCursor(Object::ExternalPtr<ImageBuffer> image, int32_t hotX, int32_t hotY)
    {
        // The comparison is by address and hot spot, so new pixels in the same image do not
        // refresh the cursor.
        if (image.Get() == _cursorImage && hotX == _cursorHotX && hotY == _cursorHotY)
            return;
        // Recorded before the device is looked at, so ResetDevice can apply the cursor later. The
        // pointer holds no reference; ForgetCursorImage clears it when the image goes.
        _cursorImage = image.Get();
        _cursorHotX = hotX;
        _cursorHotY = hotY;
        if (_cursorImage == nullptr || _device == nullptr)
            return;

        D3D9ImageBufferData* data = static_cast<D3D9ImageBufferData*>(_cursorImage->GetData());
        if (data == nullptr || data->GetTexture() == nullptr)
            return;
        IDirect3DSurface9* surface = nullptr;
        if (SUCCEEDED(data->GetTexture()->GetSurfaceLevel(0, &surface)) && surface != nullptr)
        {
            // Direct3D copies the picture, so the surface reference can be given back right away.
            _device->SetCursorProperties(static_cast<UINT>(hotX), static_cast<UINT>(hotY), surface);
            surface->Release();
        }
    }

    void D3D9DeviceData::ForgetCursorImage(const ImageBuffer* image)
    {
        // Only the address is compared and the image is not read, so this can be called while the
        // image is being destroyed.
        if (image != nullptr && image == _cursorImage)
            _cursorImage = nullptr;
    }

    ContextData* D3D9DeviceData::CreateContextData(Context* owner)
    {
        // As in the other factories below, a failed allocation gives null instead of an exception.
        return new (std::nothrow) D3D9ContextData(owner);
    }

    ImageBufferData* D3D9DeviceData::CreateImageBufferData(ImageBuffer* owner)
    {
        // The new object holds no texture yet; its Create makes one.
        return new (std::nothrow) D3D9ImageBufferData(owner);
    }

    ConstantBufferData* D3D9DeviceData::CreateConstantBufferData(ConstantBuffer* owner)
    {
        return new (std::nothrow) D3D9ConstantBufferData(owner);
    }

    IndexBufferData* D3D9DeviceData::CreateIndexBufferData(IndexBuffer* owner)
    {
        return new (std::nothrow) D3D9IndexBufferData(owner);
    }

    VertexBufferData* D3D9DeviceData::CreateVertexBufferData(VertexBuffer* owner)
    {
        return new (std::nothrow) D3D9VertexBufferData(owner);
    }

    VertexLayoutData* D3D9DeviceData::CreateVertexLayoutData(VertexLayout* owner)
    {
        return new (std::nothrow) D3D9VertexLayoutData(owner);
    }

    VertexProgramData* D3D9DeviceData::CreateVertexProgramData(VertexProgram* owner)
    {
        return new (std::nothrow) D3D9VertexProgramData(owner);
    }

    PixelProgramData* D3D9DeviceData::CreatePixelProgramData(PixelProgram* owner)
    {
        return new (std::nothrow) D3D9PixelProgramData(owner);
    }

    RenderStateData* D3D9DeviceData::CreateRenderStateData(RenderState* owner)
    {
        return new (std::nothrow) D3D9RenderStateData(owner);
    }

    int OnSetCursorMessage(HWND, uint32_t, uint64_t, int64_t)
    {
        System::Application* application = System::Application::Get();
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        // The message can arrive when there is no device. It is still answered with 1.
        if (application != nullptr && device != nullptr)
            device->ShowCursor(application->IsCursorEnabled() ? TRUE : FALSE);
        return 1;
    }
}
