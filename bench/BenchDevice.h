#pragma once

// The window the benchmarks that draw on the Direct3D 9 plug-in run in.

#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"

#include <windows.h>

#include <cstdint>

namespace Bench
{
    // Shows the device's window (the device draws only into a shown one) and resets the device to a window of
    // width x height with the configuration's other video settings as they stand now. The first frame after the
    // change resets the device and is skipped. False when the device did not start or did not take the size.
    inline bool ResetDeviceWindowed(Video::Context& context, int32_t width, int32_t height)
    {
        Video::Device* device = Video::Device::Get();
        Video::Configuration* configuration = Video::Configuration::Get();
        if (device == nullptr || configuration == nullptr)
            return false;
        ShowWindow(device->GetWindow(), SW_SHOWNA);
        configuration->SetWidth(width);
        configuration->SetHeight(height);
        configuration->SetFullscreen(false);
        device->ApplyChangedSettings();
        bool began = false;
        for (int32_t attempt = 0; attempt < 3 && !began; ++attempt)
            began = context.BeginCommands();
        if (began)
        {
            context.EndCommands();
            context.Finish();
        }
        return device->GetWidth() == width && device->GetHeight() == height && !device->NeedsRestart();
    }
}
