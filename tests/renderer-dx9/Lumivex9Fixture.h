#pragma once

// What the plug-in's tests share: the running plug-in's objects behind the engine's video device, and the state
// Direct3D reports for them.

#include "D3D9DeviceData.h"
#include "FocusHold.h"
#include "engine/input/ScriptedInput.h"

#include "object/ExternalFactory.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#include <d3d9.h>
#include <d3dx9shader.h>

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

    // Shader text assembled into a Direct3D 9 token stream, as a program's compiled block; empty when it does not
    // assemble.
    inline Collection::Array<unsigned char> Assemble(const char* text)
    {
        Collection::Array<unsigned char> block;
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        if (SUCCEEDED(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code,
                                         &errors)) &&
            code != nullptr)
        {
            block.SetCount(static_cast<int32_t>(code->GetBufferSize()));
            std::memcpy(block.GetData(), code->GetBufferPointer(), code->GetBufferSize());
        }
        if (code != nullptr)
            code->Release();
        if (errors != nullptr)
        {
            ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        return block;
    }

    // A frame's context with the window shown (a hidden window is never reset); the video settings are put back
    // after each test that changed them, through a reset.
    class ShownWindow : public testing::Test
    {
    protected:
        void SetUp() override
        {
            _multisample = Video::Configuration::Get()->GetMultisample();
            _vsync = Video::Configuration::Get()->IsVSync();
            _width = Video::Configuration::Get()->GetWidth();
            _height = Video::Configuration::Get()->GetHeight();
            _device = Video::Device::Get();
            ShowWindow(_device->GetWindow(), SW_SHOWNA);
            // The window starts the test with the focus, as the program starts: an earlier test may have moved it (or
            // hidden the window, which then heard that it lost it), and a game would run paused for a player who
            // switched away.
            FocusHold focused(_device->GetWindow());
            focused.Give(_device->GetWindow());
            _context = new Video::Context(_device, 0x10000, 0x10000, 0, nullptr, nullptr);
        }

        void TearDown() override
        {
            Video::Configuration* configuration = Video::Configuration::Get();
            if (configuration->GetWidth() != _width || configuration->GetHeight() != _height)
            {
                configuration->SetWidth(_width);
                configuration->SetHeight(_height);
                // The size the device started with (the desktop's mode when none is configured).
                _device->_width = _device->GetDisplayMode(_startMode).width;
                _device->_height = _device->GetDisplayMode(_startMode).height;
                _device->_currentDisplayMode = _startMode;
                _device->_needsRestart = true;
                _context->BeginCommands();
            }
            if (configuration->GetMultisample() != _multisample || configuration->IsVSync() != _vsync)
            {
                configuration->SetMultisample(_multisample);
                configuration->SetVSync(_vsync);
                _device->_needsRestart = true;
                _context->BeginCommands();
            }
            // The device outlives the test's context and keeps whatever targets it bound last: the next test's
            // context takes the device's targets to be the defaults, so they are bound back here.
            if (_context->BeginCommands())
            {
                _context->SetRenderTarget(_context->GetDefaultColorBuffer(), _context->GetDefaultDepthBuffer());
                _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, 0xFF000000, 1.0f, 0);
                _context->EndCommands();
                _context->Finish();
            }
            delete _context;
            ShowWindow(_device->GetWindow(), SW_HIDE);
        }

        // One whole frame; false when it was skipped.
        bool Frame()
        {
            if (!_context->BeginCommands())
                return false;
            _context->EndCommands();
            _context->Finish();
            return true;
        }

        // Draws into colour and depth targets of the given size that stand in for the device's own while `draw` runs
        // (after a clear to the colour), and answers the colour target's pixels; a skipped frame fails the test.
        std::vector<uint32_t> DrawOffscreen(int32_t width, int32_t height, uint32_t clearColor,
                                            const std::function<void()>& draw)
        {
            Video::ImageBuffer color;
            Video::ImageBuffer depth;
            CreateTargets(width, height, color, depth);
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            Video::ImageBuffer* deviceColor = _context->GetDefaultColorBuffer();
            Video::ImageBuffer* deviceDepth = _context->GetDefaultDepthBuffer();
            _context->SetDefaultRenderTarget(&color, &depth);
            if (!_context->BeginCommands())
            {
                _context->SetDefaultRenderTarget(deviceColor, deviceDepth);
                ADD_FAILURE() << "the frame was skipped";
                return pixels;
            }
            _context->SetRenderTarget(&color, &depth);
            const Video::Viewport whole(0, 0, width, height);
            _context->SetViewport(whole);
            _context->SetScissor(whole);
            _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, clearColor, 1.0f, 0);
            draw();
            _context->EndCommands();
            EXPECT_TRUE(color.CopyFromTexture(pixels.data(), width, height));
            _context->Finish();
            _context->SetDefaultRenderTarget(deviceColor, deviceDepth);
            _context->SetRenderTarget(deviceColor, deviceDepth);
            return pixels;
        }

        // A whole frame of another context (a main loop's, whose Draw begins, ends and presents it) drawn into colour
        // and depth targets of the device's size that stand in for the context's own while `frame` runs; the colour
        // target's pixels.
        std::vector<uint32_t> CaptureFrame(Video::Context& context, const std::function<void()>& frame)
        {
            const int32_t width = _device->GetWidth();
            const int32_t height = _device->GetHeight();
            Video::ImageBuffer color;
            Video::ImageBuffer depth;
            CreateTargets(width, height, color, depth);
            Video::ImageBuffer* deviceColor = context.GetDefaultColorBuffer();
            Video::ImageBuffer* deviceDepth = context.GetDefaultDepthBuffer();
            context.SetDefaultRenderTarget(&color, &depth);
            frame();
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            EXPECT_TRUE(color.CopyFromTexture(pixels.data(), width, height));
            context.SetDefaultRenderTarget(deviceColor, deviceDepth);
            return pixels;
        }

        // Colour and depth targets of the size.
        static void CreateTargets(int32_t width, int32_t height, Video::ImageBuffer& color, Video::ImageBuffer& depth)
        {
            EXPECT_TRUE(color.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                                     Video::ImageBuffer::FormatA8R8G8B8, 0, width, height,
                                     Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                     Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
            EXPECT_TRUE(depth.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageDepthTarget,
                                     Video::ImageBuffer::FormatD24S8, 0, width, height,
                                     Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                     Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
        }

        // Switches the device to the smallest display mode it offers, for tests that draw whole scenes frame after
        // frame (a software rasteriser's cost follows the pixels, and 32-bit programs may run emulated); the mode
        // the device started with comes back after the test. True when the device presents in that mode.
        bool UseSmallestDisplayMode()
        {
            const int32_t count = _device->GetDisplayModeCount();
            if (count == 0)
                return false;
            _startMode = _device->GetCurrentDisplayMode();
            // The modes are listed largest first.
            const Video::Device::DisplayMode smallest = _device->GetDisplayMode(count - 1);
            Video::Configuration* configuration = Video::Configuration::Get();
            configuration->SetWidth(smallest.width);
            configuration->SetHeight(smallest.height);
            _device->ApplyChangedSettings();
            for (int32_t attempt = 0; attempt < ModeSwitchFrames && _device->NeedsRestart(); ++attempt)
                Frame();
            return !_device->NeedsRestart() && _device->GetWidth() == smallest.width &&
                   _device->GetHeight() == smallest.height;
        }

        // Frames a switch of display mode may take before the device presents in the new mode.
        static constexpr int32_t ModeSwitchFrames = 3;

        int32_t _multisample = 0;
        bool _vsync = false;
        int32_t _width = -1;
        int32_t _height = -1;
        int32_t _startMode = 0;
        Video::Device* _device = nullptr;
        Video::Context* _context = nullptr;
    };

    // A shown window for tests that draw resources of the cache: every cached resource is dropped after the test.
    class ShownWindowOverCache : public ShownWindow
    {
    protected:
        void TearDown() override
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            ShownWindow::TearDown();
        }
    };

    // A shown window over the cache whose input device reads the scripted source: keys, pointer and buttons.
    class ShownWindowWithScriptedInput : public ShownWindowOverCache
    {
    protected:
        void SetUp() override
        {
            ShownWindowOverCache::SetUp();
            device = Input::Device::Get();
            ASSERT_NE(nullptr, device);
            device->ResetState();
            device->SetRawInputSource(&source);
        }

        void TearDown() override
        {
            if (device != nullptr)
            {
                device->SetRawInputSource(nullptr);
                device->ResetState();
            }
            ShownWindowOverCache::TearDown();
        }

        Input::Device* device = nullptr;
        ScriptedInput::Source source;
    };
}
