#include "Lumivex9Fixture.h"
#include "SharedTestLock.h"

#include "application/Screenshot.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
    constexpr uint32_t ScreenshotBackground = 0xFF203040;
    constexpr uint32_t ScreenshotLeftHalf = 0xFFC02010;
    // The BMP header fields read here.
    constexpr size_t ScreenshotPixelOffset = 10;
    constexpr size_t ScreenshotWidthOffset = 18;
    constexpr size_t ScreenshotHeightOffset = 22;
    constexpr size_t ScreenshotBitsOffset = 28;

    uint32_t ScreenshotRead32(const std::vector<uint8_t>& bytes, size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }

    class ScreenshotDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetUp() override
        {
            ShownWindow::SetUp();
            // The game's tests take screenshots into the same folder.
            lock = std::make_unique<SharedTestLock>(Screenshot::FolderName);
            folder = std::filesystem::path(Screenshot::GetFolder().Get());
            std::filesystem::remove_all(folder);
        }

        void TearDown() override
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            lock.reset();
            ShownWindow::TearDown();
        }

        std::unique_ptr<SharedTestLock> lock;
        std::filesystem::path folder;
    };
}

// The frame drawn so far lands in Screenshot0.bmp as a 24-bit picture of the device's size.
TEST_F(ScreenshotDrawTest, TheFrameDrawnSoFarIsWrittenAsA24BitPictureOfTheDevicesSize)
{
    const int32_t width = _device->GetWidth();
    const int32_t height = _device->GetHeight();
    ASSERT_GT(width, 1);
    // A frame copy is made once per frame index: the frame drawn here is not the first one.
    ASSERT_TRUE(Frame());

    ASSERT_TRUE(_context->BeginCommands());
    // Each half through a viewport of its own, which the context sets on the device as it differs from the last.
    _context->SetScissor(Video::Viewport(0, 0, width, height));
    _context->SetViewport(Video::Viewport(width / 2, 0, width - width / 2, height));
    _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, ScreenshotBackground, 1.0f, 0);
    _context->SetViewport(Video::Viewport(0, 0, width / 2, height));
    _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, ScreenshotLeftHalf, 1.0f, 0);
    _context->SetViewport(Video::Viewport(0, 0, width, height));
    const System::Filename file = Screenshot::Take(*_context);
    _context->EndCommands();
    _context->Finish();

    ASSERT_FALSE(file.IsEmpty());
    EXPECT_EQ(folder / L"Screenshot0.bmp", std::filesystem::path(file.Get()));
    std::ifstream stream(std::filesystem::path(file.Get()), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    ASSERT_EQ(54 + rowBytes * static_cast<size_t>(height), bytes.size());
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    EXPECT_EQ(static_cast<uint32_t>(width), ScreenshotRead32(bytes, ScreenshotWidthOffset));
    EXPECT_EQ(static_cast<uint32_t>(height), ScreenshotRead32(bytes, ScreenshotHeightOffset));
    EXPECT_EQ(24u, ScreenshotRead32(bytes, ScreenshotBitsOffset) & 0xFFFF);

    EXPECT_EQ(54u, ScreenshotRead32(bytes, ScreenshotPixelOffset));
}
