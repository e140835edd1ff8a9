/*
 * Runs the Direct3D 9 plug-in on a real window and adapter and checks the startup tables, the
 * present parameters, the device reset and the cursor. Expected values are mostly worked out again
 * from Direct3D and Windows calls, then compared with what the shared Video::Device reports. The
 * reset tests take one path: set _needsRestart, call Frame, which returns false because the reset
 * uses up that frame, then inspect the device and its buffers. They need a visible window, since a
 * hidden one puts the reset off.
 */
#include "Lumivex9Fixture.h"

#include "D3D9BufferData.h"

#include "system/Application.h"
#include "system/Error.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Lumivex9Test::GetDeviceData;
using Lumivex9Test::GetDirect3DDevice;
using Lumivex9Test::GetPresentParameters;
using Lumivex9Test::IsCursorShown;

namespace
{
#if defined(_WIN64)
    // The bitness of the test program chooses the name, because a Windows process can only load a
    // DLL of its own pointer size.
    constexpr const wchar_t* PluginFile = L"Lumivex9-x64.dll";
#else
    constexpr const wchar_t* PluginFile = L"Lumivex9-x32.dll";
#endif

    // Adds nothing to ShownWindow, which supplies Frame and _device. The separate name is needed
    // because gtest refuses to mix TEST and TEST_F in one suite.
    class D3D9DeviceReset : public Lumivex9Test::ShownWindow
    {
    };

    // The cast is unchecked, so it holds only for buffers whose companion this plug-in made. Call
    // it again after a reset instead of keeping the pointer: a dynamic buffer gets a new companion
    // then.
    Video::D3D9VertexBufferData* VertexCompanion(const Video::VertexBuffer& buffer)
    {
        return static_cast<Video::D3D9VertexBufferData*>(buffer.GetData());
    }
}

TEST(D3D9DeviceDataTest, PluginIsFoundByItsPlainExportNames)
{
    // GetModuleHandleW neither loads the DLL nor adds a reference, so the plug-in must already be
    // loaded by now and there is nothing to free afterwards.
    HMODULE plugin = GetModuleHandleW(PluginFile);
    ASSERT_NE(plugin, nullptr);
    // GetProcAddress compares the exact exported name, so a decorated C++ name would give null
    // here.
    EXPECT_NE(GetProcAddress(plugin, "CreateDeviceData"), nullptr);
    // The step through void* avoids the warning some compilers give for a cast between unrelated
    // function pointer types.
    auto getDeviceName = reinterpret_cast<Video::GetDeviceNameFunc>(reinterpret_cast<void*>(GetProcAddress(plugin, "GetDeviceName")));
    ASSERT_NE(getDeviceName, nullptr);
    EXPECT_STREQ(getDeviceName(), L"DirectX 9.0c");

    Video::Device* device = Video::Device::Get();
    EXPECT_EQ(device->GetInterfaceIndex(), 0);
    EXPECT_NE(GetDirect3DDevice(), nullptr);
    // Direct3D 9 puts pixel centers on whole coordinates, so geometry has to move by half a pixel
    // for texels to fall exactly on pixels.
    EXPECT_FLOAT_EQ(device->GetCenterPixelOffset(), 0.5f);
    EXPECT_TRUE(device->RequiresColorTarget());
}

// The tables hold what the adapter offers: every X8R8G8B8 mode of 60 Hz at least 800 wide, largest first with
// repeats kept, and the sample counts supported both windowed and in full screen.
TEST(D3D9DeviceDataTest, StartupFillsTheModeAndMultisampleTablesFromTheAdapter)
{
    Video::Device* device = Video::Device::Get();
    IDirect3D9* direct3D = GetDeviceData()->GetDirect3D();

    // Filled in the adapter's own order, not sorted. The checks below therefore compare the total
    // and the number of occurrences, and test the order of the table on its own.
    std::vector<Video::Device::DisplayMode> expected;
    const UINT count = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i)
    {
        D3DDISPLAYMODE mode = {};
        if (SUCCEEDED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)) &&
            mode.RefreshRate == 60 && mode.Width >= 800)
            expected.push_back({static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height), 60, 1});
    }
    // With an empty list the loop below would check nothing and still pass, so such a display
    // fails here with a clear message.
    ASSERT_FALSE(expected.empty()) << "the test display offers no 60 Hz mode";
    ASSERT_EQ(device->GetDisplayModeCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < device->GetDisplayModeCount(); ++i)
    {
        const Video::Device::DisplayMode mode = device->GetDisplayMode(i);
        EXPECT_EQ(mode.refreshRate, 60);
        EXPECT_EQ(mode.format, 1);
        EXPECT_GE(mode.width, 800);
        if (i > 0)
        {
            const Video::Device::DisplayMode previous = device->GetDisplayMode(i - 1);
            // Width decides first and height breaks the tie; equality is allowed because repeats
            // are kept. 1920 x 1200 before 1920 x 1080 passes, 1280 x 1024 before 1920 x 1080
            // fails.
            EXPECT_TRUE(previous.width > mode.width || (previous.width == mode.width && previous.height >= mode.height))
                << "mode " << i << " is out of order";
        }
        // Each listed mode occurs as often as the adapter lists it.
        int32_t listed = 0;
        int32_t offered = 0;
        // Each comparison adds 0 or 1, so a size the adapter lists twice must give 2 in both sums.
        // Together with the equal totals above, this shows that the table and the list hold the
        // same sizes equally often.
        for (int32_t j = 0; j < device->GetDisplayModeCount(); ++j)
            listed += device->GetDisplayMode(j).width == mode.width && device->GetDisplayMode(j).height == mode.height;
        for (const Video::Device::DisplayMode& candidate : expected)
            offered += candidate.width == mode.width && candidate.height == mode.height;
        EXPECT_EQ(listed, offered) << mode.width << " x " << mode.height;
    }

    // No size is configured: the desktop's mode is current, the last entry of its size.
    DEVMODEW desktop = {};
    // Windows reads dmSize to learn which version of the structure it was handed, so it must be
    // set before the call.
    desktop.dmSize = sizeof(desktop);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    const Video::Device::DisplayMode current = device->GetDisplayMode(device->GetCurrentDisplayMode());
    EXPECT_EQ(current.width, static_cast<int32_t>(desktop.dmPelsWidth));
    EXPECT_EQ(current.height, static_cast<int32_t>(desktop.dmPelsHeight));
    // Equal sizes stand next to each other in the sorted table, so a different neighbor proves
    // that this is the last entry of its size. The guard covers a current mode at the very end,
    // which has no neighbor.
    if (device->GetCurrentDisplayMode() + 1 < device->GetDisplayModeCount())
    {
        const Video::Device::DisplayMode next = device->GetDisplayMode(device->GetCurrentDisplayMode() + 1);
        EXPECT_FALSE(next.width == current.width && next.height == current.height);
    }
    EXPECT_EQ(device->GetWidth(), current.width);
    EXPECT_EQ(device->GetHeight(), current.height);

    D3DCAPS9 caps = {};
    ASSERT_TRUE(SUCCEEDED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)));
    EXPECT_EQ(device->GetMaxAnisotropy(), static_cast<int32_t>(caps.MaxAnisotropy));

    ASSERT_EQ(device->GetMultisampleModeCount(), 16);
    EXPECT_TRUE(device->IsMultisampleModeSupported(0));
    // Index k stands for k + 1 samples: 1 is two samples, 15 is sixteen. Index 0 means no
    // multisampling and is checked apart, because k + 1 would then be D3DMULTISAMPLE_NONMASKABLE,
    // which is not a sample count.
    for (int32_t k = 1; k < 16; ++k)
    {
        const auto type = static_cast<D3DMULTISAMPLE_TYPE>(k + 1);
        const bool supported =
            SUCCEEDED(direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                                           type, nullptr)) &&
            SUCCEEDED(direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, FALSE,
                                                           type, nullptr));
        EXPECT_EQ(device->IsMultisampleModeSupported(k), supported) << k + 1 << " samples";
    }
}

// A second start of the plug-in on the same window: the configured size makes the first mode of that size current;
// a size the table does not hold leaves the desktop's mode current, the last entry of its size.
TEST(D3D9DeviceDataTest, StartupTakesTheFirstConfiguredModeElseTheLastDesktopMode)
{
    Video::Device* device = Video::Device::Get();
    Video::Configuration* configuration = Video::Configuration::Get();
    auto create = reinterpret_cast<Video::CreateDeviceDataFunc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(PluginFile), "CreateDeviceData")));
    ASSERT_NE(create, nullptr);
    ASSERT_GT(device->GetDisplayModeCount(), 0);

    DEVMODEW desktop = {};
    desktop.dmSize = sizeof(desktop);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    // Gives the lowest index of a size, or -1 when the table does not hold it.
    const auto firstOf = [device](int32_t width, int32_t height) {
        for (int32_t i = 0; i < device->GetDisplayModeCount(); ++i)
            if (device->GetDisplayMode(i).width == width && device->GetDisplayMode(i).height == height)
                return i;
        return -1;
    };
    int32_t lastDesktop = -1;
    // There is no break, so the last match stays, in contrast to firstOf.
    for (int32_t i = 0; i < device->GetDisplayModeCount(); ++i)
        if (device->GetDisplayMode(i).width == static_cast<int32_t>(desktop.dmPelsWidth) &&
            device->GetDisplayMode(i).height == static_cast<int32_t>(desktop.dmPelsHeight))
            lastDesktop = i;
    ASSERT_GE(lastDesktop, 0);
    // The smallest mode is the configured one (the desktop's own when it is the only size).
    const Video::Device::DisplayMode smallest = device->GetDisplayMode(device->GetDisplayModeCount() - 1);

    // The extra starts below work on the same device, configuration and window as the rest of the
    // test program, so their state is noted here and put back after the loop.
    const int32_t savedIndex = device->GetCurrentDisplayMode();
    const int32_t savedWidth = device->GetWidth();
    const int32_t savedHeight = device->GetHeight();
    const int32_t savedMultisample = configuration->GetMultisample();
    const int32_t configuredWidth = configuration->GetWidth();
    const int32_t configuredHeight = configuration->GetHeight();
    const bool visible = IsWindowVisible(device->GetWindow()) != FALSE;

    struct Case
    {
        int32_t width;
        int32_t height;
        int32_t current;
    };
    // Neither 123 x 45 nor -1 x -1 can be in the table, whose widths are at least 800, so both
    // fall back to the desktop's mode.
    const Case cases[] = {{smallest.width, smallest.height, firstOf(smallest.width, smallest.height)},
                          {123, 45, lastDesktop},
                          {-1, -1, lastDesktop}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "configured " << c.width << " x " << c.height);
        configuration->SetWidth(c.width);
        configuration->SetHeight(c.height);
        // The last two cases expect the same index. Without this line, a start that chose nothing
        // could still pass the third case with the index left by the second.
        device->_currentDisplayMode = 0;
        auto* second = static_cast<Video::D3D9DeviceData*>(create(device));
        ASSERT_NE(second, nullptr);
        const bool started = second->Startup();
        // EXPECT, not ASSERT: after a failed start the test must still reach the releases below.
        EXPECT_TRUE(started) << System::Error::GetText();
        EXPECT_EQ(device->GetCurrentDisplayMode(), c.current);
        EXPECT_EQ(device->GetWidth(), device->GetDisplayMode(c.current).width);
        EXPECT_EQ(device->GetHeight(), device->GetDisplayMode(c.current).height);
        // Shutdown would take the running device's cursor callback with it: only this start's objects go.
        if (second->GetDevice() != nullptr)
            second->GetDevice()->Release();
        if (second->GetDirect3D() != nullptr)
            second->GetDirect3D()->Release();
        delete second;
    }

    configuration->SetWidth(configuredWidth);
    configuration->SetHeight(configuredHeight);
    configuration->SetMultisample(savedMultisample);
    // These three belong together: width and height are those of the table entry at the current
    // index, which other tests rely on.
    device->_currentDisplayMode = savedIndex;
    device->_width = savedWidth;
    device->_height = savedHeight;
    device->AdjustDisplay();
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    ShowWindow(device->GetWindow(), visible ? SW_SHOWNA : SW_HIDE);
}

// Reads the parameters back and compares them with the device and the configuration, so the
// expected size and interval follow the current settings instead of being fixed here.
TEST(D3D9DeviceDataTest, DevicePresentsTheCurrentModeWindowedWithAnAutomaticDepthBuffer)
{
    Video::Device* device = Video::Device::Get();
    Video::Configuration* configuration = Video::Configuration::Get();
    const D3DPRESENT_PARAMETERS parameters = GetPresentParameters();
    EXPECT_EQ(parameters.BackBufferWidth, static_cast<UINT>(device->GetWidth()));
    EXPECT_EQ(parameters.BackBufferHeight, static_cast<UINT>(device->GetHeight()));
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(parameters.BackBufferCount, 1u);
    // Direct3D 9 allows a multisampled back buffer only with the DISCARD swap effect, so another
    // effect would rule out every level above 0.
    EXPECT_EQ(parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(parameters.hDeviceWindow, device->GetWindow());
    // The test program runs windowed: no refresh rate of its own.
    ASSERT_FALSE(configuration->IsFullscreen());
    EXPECT_TRUE(parameters.Windowed);
    // Direct3D 9 requires a rate of zero for a windowed device; another value makes creation or
    // reset fail.
    EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, 0u);
    EXPECT_TRUE(parameters.EnableAutoDepthStencil);
    EXPECT_EQ(parameters.AutoDepthStencilFormat, D3DFMT_D24S8);
    // With this flag the depth contents are undefined after a present, so no frame may count on
    // the depth of the one before.
    EXPECT_EQ(parameters.Flags, static_cast<DWORD>(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL));
    EXPECT_EQ(parameters.PresentationInterval,
              configuration->IsVSync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE);
    // Holds if startup leaves a level in the configuration that the adapter can really do.
    EXPECT_TRUE(device->IsMultisampleModeSupported(configuration->GetMultisample()));
}

// Changed settings reach the device at the next frame, which is skipped: the configured level is lowered to a
// supported one and kept, vertical sync chooses the interval, and the dynamic buffers come back empty.
TEST_F(D3D9DeviceReset, NeedsRestartResetsTheDeviceAtTheNextFrame)
{
    struct Case
    {
        int32_t multisample;
        bool vsync;
    };
    // 20 lies above the highest index, 15, and has to be cut. 4 means five samples, which an
    // adapter may well lack, and so tests the step down. 0 turns multisampling off.
    const Case cases[] = {{20, false}, {4, true}, {0, false}};

    Video::VertexBuffer dynamic;
    ASSERT_TRUE(dynamic.Create(96, true, nullptr));
    Video::VertexBuffer fixed;
    ASSERT_TRUE(fixed.Create(64, false, nullptr));
    const Video::VertexBufferData* fixedCompanion = fixed.GetData();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "multisample " << c.multisample << ", vsync " << c.vsync);
        int32_t offset = -1;
        // Locking 40 of the 96 bytes moves the ring offset to 48, so the advance is rounded up.
        // The offset must differ from 0 before the reset, or the check for 0 afterwards would
        // prove nothing.
        ASSERT_NE(dynamic.Lock(40, offset), nullptr);
        dynamic.Unlock();
        ASSERT_EQ(VertexCompanion(dynamic)->GetRingOffset(), 48);

        Video::Configuration* configuration = Video::Configuration::Get();
        configuration->SetMultisample(c.multisample);
        configuration->SetVSync(c.vsync);
        _device->_needsRestart = true;

        // The frame is given up for the reset, hence false; the cleared flag shows that the reset
        // was carried out.
        EXPECT_FALSE(Frame());
        EXPECT_FALSE(_device->NeedsRestart());

        // Works out the expected level: cut to 15, then down to the first supported one. With 0, 1
        // and 3 supported, 20 becomes 15 and ends at 3, and 4 also ends at 3. Level 0 is
        // supported, so the walk ends there at the latest.
        int32_t level = c.multisample < 15 ? c.multisample : 15;
        while (level > 0 && !_device->IsMultisampleModeSupported(level))
            --level;
        EXPECT_EQ(configuration->GetMultisample(), level);
        const D3DPRESENT_PARAMETERS parameters = GetPresentParameters();
        // The enumerator equals the sample count, one more than the level: level 3 is
        // D3DMULTISAMPLE_4_SAMPLES.
        EXPECT_EQ(parameters.MultiSampleType,
                  level == 0 ? D3DMULTISAMPLE_NONE : static_cast<D3DMULTISAMPLE_TYPE>(level + 1));
        EXPECT_EQ(parameters.PresentationInterval, c.vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE);
        EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, 0u);

        // The dynamic buffer has a new, empty companion of the same size; the static one is untouched.
        ASSERT_NE(VertexCompanion(dynamic), nullptr);
        EXPECT_NE(VertexCompanion(dynamic)->GetBuffer(), nullptr);
        EXPECT_EQ(VertexCompanion(dynamic)->GetRingOffset(), 0);
        EXPECT_EQ(dynamic.GetSize(), 96);
        EXPECT_TRUE(dynamic.IsDynamic());
        EXPECT_EQ(fixed.GetData(), fixedCompanion);

        // The next frame must go through, which shows that the device is usable again and that one
        // reset was enough. The ring is still at 0 when the next case locks it.
        EXPECT_TRUE(Frame());
    }
}

// While the window is hidden the request stays pending and the resources keep their state. Once it
// is shown, the next frame does the reset and the one after that draws, so Frame gives false,
// false, true.
TEST_F(D3D9DeviceReset, HiddenWindowWaitsWithTheReset)
{
    Video::VertexBuffer dynamic;
    ASSERT_TRUE(dynamic.Create(96, true, nullptr));
    int32_t offset = -1;
    ASSERT_NE(dynamic.Lock(40, offset), nullptr);
    dynamic.Unlock();
    const Video::VertexBufferData* companion = dynamic.GetData();

    ShowWindow(_device->GetWindow(), SW_HIDE);
    _device->_needsRestart = true;
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(_device->NeedsRestart());
    // The same companion with its offset still at 48 shows that the dynamic buffer was not
    // released while the reset waited.
    EXPECT_EQ(dynamic.GetData(), companion);
    EXPECT_EQ(VertexCompanion(dynamic)->GetRingOffset(), 48);

    ShowWindow(_device->GetWindow(), SW_SHOWNA);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(_device->NeedsRestart());
    EXPECT_EQ(VertexCompanion(dynamic)->GetRingOffset(), 0);
    EXPECT_TRUE(Frame());
}

// The cursor answers the application's flag through the WM_SETCURSOR callback, and a reset sets the saved cursor
// on the device again.
TEST_F(D3D9DeviceReset, CursorFollowsTheApplicationAndSurvivesAReset)
{
    // Lives on the heap because the test deletes it further down while it is still the cursor.
    Video::ImageBuffer* image = new Video::ImageBuffer();
    Video::ImageLevels levels;
    levels.SetCount(1);
    // 32 x 32 pixels of 4 bytes make 4096 bytes, all 0xFF: opaque white. Direct3D 9 takes cursor
    // bitmaps only as A8R8G8B8 with power-of-two sides.
    levels[0].SetCount(32 * 32 * 4, 0xFF);
    ASSERT_TRUE(image->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageStatic,
                              Video::ImageBuffer::FormatA8R8G8B8, 0, 32, 32, Video::ImageBuffer::FilterNearest,
                              Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                              Video::ImageBuffer::AddressClamp, &levels));

    Video::D3D9DeviceData* data = GetDeviceData();
    // The two hot spot values differ, so swapped coordinates would be noticed.
    _device->SetCursor(image, 3, 4);
    EXPECT_EQ(data->GetCursorImage(), image);
    EXPECT_EQ(data->GetCursorHotX(), 3);
    EXPECT_EQ(data->GetCursorHotY(), 4);

    System::Application* application = System::Application::Get();
    const bool enabled = application->IsCursorEnabled();
    application->EnableCursor(true);
    // Puts the device's cursor into the opposite state first, so that the hidden cursor found
    // below must come from the application's flag.
    GetDirect3DDevice()->ShowCursor(TRUE);
    application->EnableCursor(false);
    EXPECT_FALSE(IsCursorShown());

    // The window message itself: the callback answers it, so the window procedure returns 0 at once.
    GetDirect3DDevice()->ShowCursor(TRUE);
    // The LPARAM has the form Windows uses: the hit-test code in the low word, the mouse message
    // that caused it in the high word.
    EXPECT_EQ(SendMessageW(_device->GetWindow(), WM_SETCURSOR, reinterpret_cast<WPARAM>(_device->GetWindow()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              0);
    EXPECT_FALSE(IsCursorShown());
    application->EnableCursor(true);
    EXPECT_TRUE(IsCursorShown());

    // A reset drops the device's cursor; the saved one is set again and shown.
    GetDirect3DDevice()->ShowCursor(FALSE);
    _device->_needsRestart = true;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(data->GetCursorImage(), image);
    EXPECT_EQ(data->GetCursorHotX(), 3);
    EXPECT_TRUE(IsCursorShown());

    application->EnableCursor(enabled);
    _device->SetCursor(nullptr, 0, 0);
    EXPECT_EQ(data->GetCursorImage(), nullptr);

    // An image that goes while it is the cursor is forgotten: the next reset does not reach back to it.
    _device->SetCursor(image, 3, 4);
    delete image;
    EXPECT_EQ(data->GetCursorImage(), nullptr);
    // This reset runs after the delete, so a pointer still held by the device data would be used
    // here after its image is gone.
    _device->_needsRestart = true;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(data->GetCursorImage(), nullptr);
    EXPECT_TRUE(Frame());
}
