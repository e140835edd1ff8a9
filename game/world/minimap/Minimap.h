#pragma once

#include "collection/Array.h"

#include <cstdint>

namespace Graphics
{
    class Geometry;
    class SunLight;
}

namespace IO
{
    class Stream;
}

namespace Video
{
    class Context;
    class ImageBuffer;
}

// The two square images of the map panel, one pixel per tile: the map layer, rendered once from straight above,
// and the overlay, in which map components paint their footprints in their own colours (0 where nothing is
// painted). Both live as 32-bit pixel arrays, saved with the game, mirrored into two textures the interface draws.
// Image row 0 is the map's largest y: tile (x, y) is pixel (x, size - 1 - y).
//
// Main thread only; texture uploads hold the video device lock.
//
// Stored form (Persist), one serializer block of version 0: the overlay pixels (i32 count, u32 each), the map pixels
// (the same), i32 size.
class Minimap
{
public:
    static constexpr int32_t BlockVersion = 0;
    // The top-down view of the map layer: the camera's height and its depth range.
    static constexpr float CameraHeight = 100.0f;
    static constexpr float CameraNear = 0.0f;
    static constexpr float CameraFar = 512.0f;
    static constexpr float CameraPitch = -90.0f;
    // Clears of the pass: the frame before the targets are bound, then the targets.
    static constexpr uint32_t FrameClearColor = 0xFF000000;
    static constexpr uint32_t TargetClearColor = 0xFFFF00FF;
    // The context flags the top-down pass adds to the context's (each pass vector is (0, 0, 1, 0) for it).
    static constexpr uint32_t PassFlags = 0x8400;
    // Fog starts and ends beyond the view.
    static constexpr float FogStart = 1000.0f;
    static constexpr float FogEnd = 1001.0f;
    // The map layer when it could not be rendered.
    static constexpr uint32_t UnrenderedPixel = 0xFF000000;

    // Size 0, no pixels, no textures, nothing to upload.
    Minimap();
    // Deletes both textures.
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // size x size pixels in each layer, the overlay cleared to 0, the map layer black until the first render.
    void SetSize(int32_t size);
    // Paints the tiles x..x+w-1 by y..y+h-1 of the overlay in the colour and marks it for upload. The part of the
    // rectangle outside the map is left out.
    void FillRect(uint32_t color, int32_t x, int32_t y, int32_t w, int32_t h);

    Video::ImageBuffer* GetMapTexture() const { return mapTexture; }
    Video::ImageBuffer* GetOverlayTexture() const { return overlayTexture; }

    // Both textures as size x size static images of 32-bit colour, linear filtering, clamped addressing; textures
    // made before are deleted first. False, with neither texture left, when one cannot be made.
    bool CreateTextures();
    // Copies the layer's pixels into its texture with the device locked; nothing without the texture.
    void UploadMap();
    void UploadOverlay();
    // Uploads the overlay when it was painted since the last upload.
    void UploadOverlayIfDirty();

    // Renders the map layer from straight above: the terrain and the sun light drawn into a size x size colour and
    // depth target of its own through a renderer and scene of its own, without fog and without reflections (with
    // PassFlags added to the context's flags and the pass vectors set); then both textures made and uploaded, and the
    // context reset. The render targets, default buffers, viewport, scissor, flags and pass vectors the context had
    // and the configured "ReflectionDetail" are put back on every path. When a target
    // cannot be made or read, the map layer is left black and no texture is made: false.
    bool RenderMap(Video::Context& context, Graphics::Geometry& terrain, Graphics::SunLight& sunLight);

    // Around a video device reset: the textures give up their device images, then get new ones and their pixels.
    void ReleaseTextures();
    void RestoreDevice();

    // Writes the layers, or reads them: a block whose pixel counts are not both size x size, or whose size differs
    // from the running game's tile map, fails (false) and leaves the minimap as it was. A read minimap makes its
    // textures and uploads both layers.
    bool Persist(IO::Stream& stream);

    int32_t GetSize() const { return size; }
    bool IsOverlayDirty() const { return overlayDirty; }
    const Collection::Array<uint32_t>& GetMapPixels() const { return mapPixels; }
    const Collection::Array<uint32_t>& GetOverlayPixels() const { return overlayPixels; }

private:
    void DeleteTextures();
    void Upload(Video::ImageBuffer* texture, Collection::Array<uint32_t>& pixels);

    bool overlayDirty;
    int32_t size;
    Video::ImageBuffer* mapTexture;      // owned
    Video::ImageBuffer* overlayTexture;  // owned
    Collection::Array<uint32_t> mapPixels;
    Collection::Array<uint32_t> overlayPixels;
};
