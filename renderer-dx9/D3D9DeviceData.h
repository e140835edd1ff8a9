#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The plug-in's device object: creates the Direct3D 9 object and device for the engine's window, fills the
    // engine device's display-mode and multisample tables, recovers a lost device at the start of a frame, drives the
    // hardware cursor and makes the plug-in's other companions. Every other companion reaches the Direct3D device
    // through the engine device's object (D3D9DeviceData::Get).
    class D3D9DeviceData : public DeviceData
    {
    public:
        // Back buffers and cursor images are A8R8G8B8; the display modes offered are X8R8G8B8 at this rate and at
        // least this wide.
        static constexpr uint32_t ModeRefreshRate = 60;
        static constexpr uint32_t MinimumModeWidth = 800;
        static constexpr int32_t MultisampleEntries = 16;

        explicit D3D9DeviceData(Device* owner);
        // Releases nothing: Shutdown releases the device.
        ~D3D9DeviceData() override;
        D3D9DeviceData(const D3D9DeviceData&) = delete;
        D3D9DeviceData& operator=(const D3D9DeviceData&) = delete;

        bool Startup() override;
        // Also after a failed Startup: releases only what exists.
        void Shutdown() override;
        float GetCenterPixelOffset() override;
        bool RequiresColorTarget() override;
        void SetCursor(Object::ExternalPtr<ImageBuffer> image, int32_t hotX, int32_t hotY) override;

        ContextData* CreateContextData(Context* owner) override;
        ImageBufferData* CreateImageBufferData(ImageBuffer* owner) override;
        ConstantBufferData* CreateConstantBufferData(ConstantBuffer* owner) override;
        IndexBufferData* CreateIndexBufferData(IndexBuffer* owner) override;
        VertexBufferData* CreateVertexBufferData(VertexBuffer* owner) override;
        VertexLayoutData* CreateVertexLayoutData(VertexLayout* owner) override;
        VertexProgramData* CreateVertexProgramData(VertexProgram* owner) override;
        PixelProgramData* CreatePixelProgramData(PixelProgram* owner) override;
        RenderStateData* CreateRenderStateData(RenderState* owner) override;

        // Brings a lost device back (or applies changed video settings): the engine's default-pool resources are
        // released around the Direct3D reset and made again. False while the window is hidden, the device is
        // still lost or the reset failed; the caller skips the frame and tries again at the next one. An internal
        // driver error is fatal.
        bool ResetDevice();
        // The present parameters for the engine device's current size and the configuration.
        void BuildPresentParameters(D3DPRESENT_PARAMETERS& parameters);
        // The configured multisample level, lowered to a supported one and written back into the configuration.
        D3DMULTISAMPLE_TYPE GetMultisampleType();

        // Presents the frame: first waits, sleeping, until the driver has drawn the frame presented before (at most
        // FramePaceLimitMilliseconds), then presents and marks the frame. The driver would otherwise let the
        // main thread run frames ahead and then hold it in a busy wait inside the present, taking a core from the
        // driver's own threads where it draws in software. Without an event query it presents alone.
        HRESULT PresentFrame();
        static constexpr DWORD FramePaceLimitMilliseconds = 250;

        IDirect3D9* GetDirect3D() const { return _direct3D; }
        IDirect3DDevice9* GetDevice() const { return _device; }
        ImageBuffer* GetCursorImage() const { return _cursorImage; }
        // An image about to go stops being the cursor's picture, so that a reset never sets a freed image again.
        void ForgetCursorImage(const ImageBuffer* image);
        int32_t GetCursorHotX() const { return _cursorHotX; }
        int32_t GetCursorHotY() const { return _cursorHotY; }

        // The running engine device's object, or null.
        static D3D9DeviceData* Get();
        // Its Direct3D device, or null.
        static IDirect3DDevice9* GetCurrentDevice();

    private:
        bool FillDisplayModes();

        IDirect3D9* _direct3D;       // owned
        IDirect3DDevice9* _device;   // owned
        IDirect3DQuery9* _frameDrawn;  // owned; an event query issued after each present, null when unsupported
        bool _frameMarked;             // the query was issued and not yet found drawn
        ImageBuffer* _cursorImage;   // not owned
        int32_t _cursorHotX;
        int32_t _cursorHotY;
    };

    // The window's WM_SETCURSOR callback: shows or hides the hardware cursor as the application asks and answers 1,
    // so that the window procedure handles the message itself and the system cursor is not set.
    int OnSetCursorMessage(HWND window, uint32_t message, uint64_t first, int64_t second);
}
