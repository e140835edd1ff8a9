#pragma once

// What the plug-in's tests share: the running plug-in's objects behind the engine's video device, and the state
// Direct3D reports for them.

#include "D3D9DeviceData.h"

#include "video/Device.h"

#include <gtest/gtest.h>

#include <d3d9.h>

namespace Lumivex9Test
{
    inline Video::D3D9DeviceData* GetDeviceData()
    {
        return static_cast<Video::D3D9DeviceData*>(Video::Device::Get()->GetData());
    }

    inline IDirect3DDevice9* GetDirect3DDevice()
    {
        return GetDeviceData()->GetDevice();
    }

    // What the device presents with, as Direct3D keeps it.
    inline D3DPRESENT_PARAMETERS GetPresentParameters()
    {
        D3DPRESENT_PARAMETERS parameters = {};
        IDirect3DSwapChain9* swapChain = nullptr;
        if (SUCCEEDED(GetDirect3DDevice()->GetSwapChain(0, &swapChain)))
        {
            swapChain->GetPresentParameters(&parameters);
            swapChain->Release();
        }
        return parameters;
    }

    // Whether the hardware cursor is shown: ShowCursor answers the previous state, which is then put back.
    inline bool IsCursorShown()
    {
        IDirect3DDevice9* device = GetDirect3DDevice();
        const BOOL shown = device->ShowCursor(FALSE);
        device->ShowCursor(shown);
        return shown != FALSE;
    }
}
