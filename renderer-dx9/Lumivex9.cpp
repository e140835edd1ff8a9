// The plug-in's entry points: the engine library loads this library by file name and looks these two up.
#include "D3D9DeviceData.h"

#include <new>
#include <windows.h>

extern "C"
{
    // Makes the device object for the engine's device. No Direct3D call is made here: Startup does that.
    Video::DeviceData* CreateDeviceData(Video::Device* device)
    {
        return new (std::nothrow) Video::D3D9DeviceData(device);
    }

    const wchar_t* GetDeviceName()
    {
        return L"DirectX 9.0c";
    }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
