/*
 * Runs the video device against a recording plug-in, which writes its calls down as lines of text,
 * and checks start-up and its fallback, display modes, the window's form, the lock and the
 * handling of dynamic resources. Some tests use the engine's own device, the singleton; others
 * build a local Device so that the engine's stays untouched. Both read the one shared
 * configuration, so the fixture saves it and puts it back around each test. A test that shuts down
 * the engine's device or alters its window has to restore that itself.
 */
#include "engine/Engine.h"
#include "plugin/RecordingPlugin.h"
#include "system/Application.h"
#include "system/Error.h"
#include "video/Configuration.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

using Video::Device;

namespace
{
    constexpr int32_t D3D9 = Video::InterfaceDirect3D9;
    constexpr int32_t D3D11 = Video::InterfaceDirect3D11;
    // Masks of interfaces for the recording plug-in's behaviours.
    constexpr uint32_t OnlyD3D9 = 1u << D3D9;
    // The bit number is the interface index: index 0 gives mask 1, index 1 gives mask 2, and both
    // together give 3.
    constexpr uint32_t OnlyD3D11 = 1u << D3D11;
    constexpr uint32_t Both = OnlyD3D9 | OnlyD3D11;
}

namespace
{
    const wchar_t* const Refused9 = L"Lumivex9: The recording device refused to start.\n";
    const wchar_t* const Refused11 = L"Lumivex11: The recording device refused to start.\n";

    // What the windowed form adds to the window's style and full screen takes away.
    constexpr DWORD WindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    // The error text ends each message with a line break, which the device's message constants
    // lack.
    std::wstring Line(const wchar_t* text)
    {
        return std::wstring(text) + L"\n";
    }

    // Keeps the engine's video configuration and the recording behaviours as they were.
    class DeviceTest : public testing::Test
    {
    protected:
        // Empties the log and the error text, since both are compared whole and earlier output
        // would break the match.
        void SetUp() override
        {
            Recording::Reset();
            System::Error::Clear();
        }
        // Runs after a fatal assertion too, so a test that stops halfway does not pass its
        // configuration or failing interfaces on to the next one.
        void TearDown() override
        {
            *Video::Configuration::Get() = _saved;
            Recording::Reset();
            System::Error::Clear();
        }

        Video::Configuration _saved{*Video::Configuration::Get()};  // a copy: not the singleton
    };
}

// The test program's engine started with the flag on the recording plug-in: interface 1 was tried first and
// refused, interface 0 runs and became the configured one.
TEST_F(DeviceTest, EngineStartsOnTheRecordingPlugin)
{
    Device* device = Device::Get();
    // Fatal, because the pointer is used from here on.
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(device, Engine::Engine::Get()->GetVideoDevice());
    EXPECT_EQ(Video::Configuration::Get(), Engine::Engine::Get()->GetVideoConfiguration());
    EXPECT_EQ(D3D9, device->GetInterfaceIndex());
    EXPECT_EQ(D3D9, Video::Configuration::Get()->GetInterface());
    ASSERT_TRUE(device->IsInterfaceAvailable(D3D9));
    // Availability is separate from a successful start: interface 1 counts as available although
    // it refused to start.
    EXPECT_TRUE(device->IsInterfaceAvailable(D3D11));
    EXPECT_STREQ(L"Recording", device->GetInterfaceName(D3D9));
    EXPECT_EQ(System::Application::Get()->GetWindow(), device->GetWindow());

    // The flag keeps the window hidden and out of full screen.
    EXPECT_FALSE(Video::Configuration::Get()->IsFullscreen());
    EXPECT_TRUE(Video::Configuration::Get()->HideWindow());
    EXPECT_FALSE(IsWindowVisible(device->GetWindow()));

    // What the plug-in wrote: its modes in the device's order, the desktop's mode current.
    ASSERT_EQ(4, device->GetDisplayModeCount());
    // Larger modes come first, the order CompareDisplayMode gives. The current mode, index 2, is
    // therefore 1024 x 768, the same size as the device reports below.
    const int expected[4][2] = {{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i][0], device->GetDisplayMode(i).width);
        EXPECT_EQ(expected[i][1], device->GetDisplayMode(i).height);
    }
    EXPECT_EQ(2, device->GetCurrentDisplayMode());
    EXPECT_EQ(1024, device->GetWidth());
    EXPECT_EQ(768, device->GetHeight());
    EXPECT_EQ(16, device->GetMultisampleModeCount());
    EXPECT_EQ(16, device->GetMaxAnisotropy());
}

TEST_F(DeviceTest, PluginFileNames)
{
#if defined(_WIN64)
    EXPECT_EQ(System::String(L"Lumivex9-x64.dll"), Device::GetDLLForInterface(D3D9));
    EXPECT_EQ(System::String(L"Lumivex11-x64.dll"), Device::GetDLLForInterface(D3D11));
#else
    EXPECT_EQ(System::String(L"Lumivex9-x32.dll"), Device::GetDLLForInterface(D3D9));
    EXPECT_EQ(System::String(L"Lumivex11-x32.dll"), Device::GetDLLForInterface(D3D11));
#endif
    // One past the last interface and one below the first: both give an empty name.
    EXPECT_TRUE(Device::GetDLLForInterface(2).IsEmpty());
    EXPECT_TRUE(Device::GetDLLForInterface(-1).IsEmpty());
}

// Which interfaces are tried, in which order, and what is left in the error text.
TEST_F(DeviceTest, StartupTriesTheConfiguredInterfaceThenTheOther)
{
    const std::wstring create0 = L"CreateDeviceData(0)\nDeviceData::Startup()\n";
    const std::wstring create1 = L"CreateDeviceData(1)\nDeviceData::Startup()\n";
    // A device that was created but refused to start is shut down before it is destroyed.
    const std::wstring dropped = L"DeviceData::Shutdown()\nDeviceData::~DeviceData()\n";
    // The first case traced: interface 1 is created, refuses and is dropped, then interface 0
    // starts. The configuration changes to 0, and the refusal stays in the error text although
    // start-up succeeded.
    struct Case
    {
        // Values outside the range, 7 and -3, make start-up begin with interface 1.
        int32_t configured;
        // Mask of interfaces whose device is created but refuses in Startup, which leaves shutdown
        // and destructor lines in the log.
        uint32_t failing;
        // Mask of interfaces for which no device object is made: the log has the create line
        // alone, and no error text is added.
        uint32_t nullDevice;
        bool started;
        int32_t index;       // the device's interface afterwards
        // Follows the interface that started. When both fail it keeps its value, while the
        // device's index becomes -1.
        int32_t configured2; // the configured interface afterwards
        std::wstring text;
        std::wstring log;
    } cases[] = {
        {D3D11, OnlyD3D11, 0, true, D3D9, D3D9, Refused11, create1 + dropped + create0},
        {7, 0, 0, true, D3D11, D3D11, L"", create1},
        {-3, 0, OnlyD3D11, true, D3D9, D3D9, L"", L"CreateDeviceData(1)\n" + create0},
        {D3D9, OnlyD3D9, 0, true, D3D11, D3D11, Refused9, create0 + dropped + create1},
        {D3D11, Both, 0, false, -1, D3D11,
         std::wstring(Refused11) + Refused9 + Line(Device::FailedAllInterfacesText),
         create1 + dropped + create0 + dropped},
    };
    for (const Case& c : cases)
    {
        // Packs the inputs into one number to tell the cases apart in a failure message: the first
        // is 1 * 100 + 2 * 10 + 0 = 120.
        SCOPED_TRACE(c.configured * 100 + static_cast<int>(c.failing * 10 + c.nullDevice));
        // Comes before the masks are set, as it puts the recording behaviours back to their
        // defaults.
        Recording::Reset();
        Recording::SetFailingInterfaces(c.failing);
        Recording::SetNullDeviceInterfaces(c.nullDevice);
        System::Error::Clear();
        Video::Configuration::Get()->SetInterface(c.configured);
        {
            Device device;
            // PlatformStartup is called directly because Startup would also make this device the
            // singleton.
            EXPECT_EQ(c.started, device.PlatformStartup());
            EXPECT_EQ(c.index, device.GetInterfaceIndex());
            EXPECT_EQ(c.started, device.GetData() != nullptr);
            EXPECT_EQ(c.configured2, Video::Configuration::Get()->GetInterface());
            EXPECT_EQ(c.text, System::Error::GetText());
            // Only this device's lines, read while it is still alive, so its final shutdown is not
            // part of the expected text.
            EXPECT_EQ(c.log, Recording::Log(&device));
            // A device started this way is not the singleton.
            EXPECT_NE(&device, Device::Get());
        }
    }
}

// With no plug-in to be found both interfaces fail with the device's messages; the engine's device is taken down
// and brought back as an interface change does.
TEST_F(DeviceTest, StartupWithoutPluginsFails)
{
    Device* device = Device::Get();
    ASSERT_NE(nullptr, device);
    // The pointer is kept in a local because Get gives null after this, while the object itself
    // lives on and is started again below.
    device->Shutdown();
    EXPECT_EQ(nullptr, Device::Get());
    EXPECT_EQ(-1, device->GetInterfaceIndex());
    EXPECT_EQ(L"DeviceData::Shutdown()\nDeviceData::~DeviceData()\n", Recording::Log(device));

    Recording::SearchPluginFolder(false);
    Video::Configuration::Get()->SetInterface(D3D11);
    EXPECT_FALSE(device->Startup());
    // Turned back on at once, since the restart at the end of the test needs the plug-in.
    Recording::SearchPluginFolder(true);

    EXPECT_EQ(device, Device::Get());  // set also when start-up failed
    EXPECT_FALSE(device->IsInterfaceAvailable(D3D9));
    EXPECT_FALSE(device->IsInterfaceAvailable(D3D11));
    EXPECT_EQ(nullptr, device->GetData());
    // One message for each interface tried, then the one for the whole start-up.
    EXPECT_EQ(Line(Device::FailedInterfaceText) + Line(Device::FailedInterfaceText) +
                  Line(Device::FailedAllInterfacesText),
              System::Error::GetText());

    // Without a device object the factories give null and the device answers for the plug-in.
    EXPECT_EQ(nullptr, device->CreateVertexBufferData(nullptr));
    EXPECT_EQ(nullptr, device->CreateContextData(nullptr));
    EXPECT_TRUE(device->RequiresColorTarget());
    EXPECT_EQ(0.5f, device->GetCenterPixelOffset());

    // The failed start left this device installed as the singleton, so it is shut down before the
    // new attempt. The restart has to succeed, because later tests use the engine's device.
    device->Shutdown();
    EXPECT_TRUE(device->Startup());
    EXPECT_EQ(D3D9, device->GetInterfaceIndex());
}

TEST_F(DeviceTest, ApplyChangedSettingsSelectsTheLastModeOfTheConfiguredSize)
{
    // Never started: ApplyChangedSettings needs only the mode list filled in here and the
    // configuration.
    Device device;
    // Modes 1 and 2 are identical, so the result 2 shows that the search does not stop at the
    // first match.
    const Device::DisplayMode modes[] = {{1280, 720, 60, 1}, {1024, 768, 60, 1}, {1024, 768, 60, 1}};
    for (const Device::DisplayMode& mode : modes)
        device._displayModes.Add(mode);

    Video::Configuration::Get()->SetWidth(1024);
    Video::Configuration::Get()->SetHeight(768);
    EXPECT_TRUE(device.ApplyChangedSettings());
    EXPECT_EQ(2, device.GetCurrentDisplayMode());
    EXPECT_TRUE(device.NeedsRestart());
    EXPECT_EQ(1024, device.GetWidth());

    // Cleared by hand, so that the second call has to raise it again.
    device._needsRestart = false;
    Video::Configuration::Get()->SetWidth(640);
    Video::Configuration::Get()->SetHeight(480);
    // No mode is 640 x 480: the selected index stays at 2, yet the width and height still follow
    // the configuration and the call succeeds.
    EXPECT_TRUE(device.ApplyChangedSettings());
    EXPECT_EQ(2, device.GetCurrentDisplayMode());
    EXPECT_TRUE(device.NeedsRestart());
    EXPECT_EQ(640, device.GetWidth());
    EXPECT_EQ(480, device.GetHeight());
}

TEST_F(DeviceTest, CompareDisplayModeOrdersLargerFirst)
{
    // The result has the sign a sort callback gives: negative puts a first. With equal widths the
    // greater height comes first, and the last two fields don't count, so modes differing only
    // there compare as 0.
    struct Case
    {
        Device::DisplayMode a;
        Device::DisplayMode b;
        int result;
    } cases[] = {
        {{1280, 720, 60, 1}, {1024, 768, 60, 1}, -1},
        {{1024, 768, 60, 1}, {1280, 720, 60, 1}, 1},
        {{1024, 600, 60, 1}, {1024, 768, 60, 1}, 1},
        {{1024, 768, 60, 1}, {1024, 768, 75, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Device::CompareDisplayMode(&c.a, &c.b));
}

// The window's style and place in both display forms, on the engine's (hidden) window.
TEST_F(DeviceTest, AdjustDisplayStylesAndPlacesTheWindow)
{
    Device* device = Device::Get();
    HWND window = device->GetWindow();
    ASSERT_NE(nullptr, window);
    // The full-screen form is tried first, so the test ends with the window back in its windowed
    // form.
    Video::Configuration::Get()->SetFullscreen(true);
    device->AdjustDisplay();
    DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(0u, style & WindowedStyle);
    EXPECT_EQ(static_cast<DWORD>(WS_POPUP), style & WS_POPUP);
    EXPECT_NE(0, GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT rect = {};
    GetWindowRect(window, &rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    // Without a frame the outer rectangle is the picture itself, so it is the one compared with
    // the device's size.
    EXPECT_EQ(device->GetWidth(), rect.right - rect.left);
    EXPECT_EQ(device->GetHeight(), rect.bottom - rect.top);

    Video::Configuration::Get()->SetFullscreen(false);
    device->AdjustDisplay();
    style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // Compared with the full mask, because WS_CAPTION is made of several bits and a test for
    // non-zero would pass with only some of them set.
    EXPECT_EQ(WindowedStyle, style & WindowedStyle);
    EXPECT_EQ(0, GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT client = {};
    GetClientRect(window, &client);
    // Here the client area has the device's size and the frame comes on top. A client rectangle
    // starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(device->GetWidth(), client.right);
    EXPECT_EQ(device->GetHeight(), client.bottom);
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(window, &rect);
    // Each half is rounded down separately, which can differ by one from halving the difference:
    // for 1920 and 1031 it gives 960 - 515 = 445, not 444.
    EXPECT_EQ((desktop.right - desktop.left) / 2 - (rect.right - rect.left) / 2, rect.left);
    EXPECT_EQ((desktop.bottom - desktop.top) / 2 - (rect.bottom - rect.top) / 2, rect.top);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(DeviceTest, LockNestsOnOneThread)
{
    Device* device = Device::Get();
    // The owner is a signed number with -1 for nobody, so the thread id is cast to match.
    int32_t self = static_cast<int32_t>(GetCurrentThreadId());
    EXPECT_EQ(-1, device->GetLockOwner());
    {
        Video::DeviceLock outer;
        // The second lock by the same thread doesn't block; it raises the depth to 2, and only as
        // many unlocks free the device.
        device->Lock();
        EXPECT_EQ(self, device->GetLockOwner());
        EXPECT_EQ(2, device->GetLockDepth());
        device->Unlock();
        EXPECT_EQ(self, device->GetLockOwner());
        EXPECT_EQ(1, device->GetLockDepth());

        // Another thread waits for the lock until this one has left it.
        struct Waiter
        {
            // Static, because CreateThread takes a plain function; the result goes back through
            // the parameter.
            static DWORD WINAPI Run(void* parameter)
            {
                Video::DeviceLock lock;
                *static_cast<int32_t*>(parameter) = Device::Get()->GetLockDepth();
                return 0;
            }
        };
        int32_t seenDepth = 0;
        HANDLE thread = CreateThread(nullptr, 0, Waiter::Run, &seenDepth, 0, nullptr);
        ASSERT_NE(nullptr, thread);
        // The wait has to time out: the thread is held in its DeviceLock, so the depth it reports
        // is still 0.
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 50));
        EXPECT_EQ(0, seenDepth);
        // Gives up the one hold left, that of the outer guard, to let the thread through. It has
        // to be taken again before the scope ends, or the guard's unlock would have no lock to
        // match.
        device->Unlock();
        EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread, 10000));
        CloseHandle(thread);
        // The thread became the new owner with a depth of its own, starting from 1.
        EXPECT_EQ(1, seenDepth);
        device->Lock();  // the scope's own unlock follows
    }
    EXPECT_EQ(-1, device->GetLockOwner());
    EXPECT_EQ(0, device->GetLockDepth());
}

// Around a reset: images, vertex buffers, index buffers drop their companions; they come back in reverse order.
TEST_F(DeviceTest, ReleaseAndRecreateDynamicInOrder)
{
    Video::ImageBuffer image;
    ASSERT_TRUE(image.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageDynamic,
                             Video::ImageBuffer::FormatA8R8G8B8, 0, 4, 4, Video::ImageBuffer::FilterLinear,
                             Video::ImageBuffer::AddressWrap, Video::ImageBuffer::AddressWrap,
                             Video::ImageBuffer::AddressWrap, nullptr));
    Video::VertexBuffer vertices;
    ASSERT_TRUE(vertices.Create(16, true, nullptr));
    Video::IndexBuffer indices;
    ASSERT_TRUE(indices.Create(8, true, nullptr));

    // Drops the lines written while the three resources were created.
    Recording::Clear();
    Device::ReleaseDynamic();
    // The log is compared whole, so the test counts on no other dynamic resource being alive at
    // this point.
    EXPECT_EQ(L"ImageBufferData::~ImageBufferData()\nVertexBufferData::~VertexBufferData()\n"
              L"IndexBufferData::~IndexBufferData()\n",
              Recording::Log());

    Recording::Clear();
    Device::RecreateDynamic();
    std::wstring log = Recording::Log();
    // Only the order is checked here, by the position of each call in the log, so other lines may
    // stand between them.
    size_t index = log.find(L"DeviceData::CreateIndexBufferData()");
    size_t vertex = log.find(L"DeviceData::CreateVertexBufferData()");
    size_t imageAt = log.find(L"DeviceData::CreateImageBufferData()");
    EXPECT_LT(index, vertex);
    EXPECT_LT(vertex, imageAt);
    // A call that is missing gives npos, the largest value. With the two comparisons above, an
    // image position other than npos proves that all three calls were found.
    EXPECT_NE(std::wstring::npos, imageAt);
}
