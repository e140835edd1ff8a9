/*
 * Keeps the pixel arrays as the master copy and treats the textures as disposable: painting and
 * rendering change the arrays, and uploads copy them across. The terrain pass borrows the caller's
 * video context, draws into temporary targets, reads the colour back into the map array and then
 * rebuilds both textures. Device resets and loading go through the same uploads, so neither needs
 * a new render. The side length ties it together: arrays, textures and saved data must agree on
 * it, so it has to be set before anything is painted, rendered or uploaded.
 */
#include "world/minimap/Minimap.h"

#include "entity/RunningGame.h"
#include "graphics/Camera.h"
#include "graphics/Geometry.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "io/Serializer.h"
#include "math/Transform3.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"
#include "volume/Frustum.h"
#include "world/tilemap/TileMap.h"

namespace
{
    // The largest side whose pixel count fits an i32.
    constexpr int32_t MinimapLargestSide = 46340;

    // What the top-down pass changes of the context and the configuration, taken when it starts and put back by
    // Restore (again by the destructor, so that every path out of the pass puts it back).
    class MinimapPassState
    {
    public:
        // The initializers run in the order the fields are declared, so configuration must stay
        // declared before reflectionDetail, which reads through it. Without a configuration the
        // detail is held as 0 and Restore leaves it alone.
        explicit MinimapPassState(Video::Context& context)
            : context(context),
              configuration(Video::Configuration::Get()),
              defaultColor(context.GetDefaultColorBuffer()),
              defaultDepth(context.GetDefaultDepthBuffer()),
              colorTarget(context.GetColorTarget()),
              depthTarget(context.GetDepthTarget()),
              viewport(context._viewport),
              scissor(context._scissor),
              flags(context.GetFlags()),
              reflectionDetail(configuration != nullptr ? configuration->GetReflectionDetail() : 0)
        {
            for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
                passVectors[i] = context.GetPassVector(i);
        }
        ~MinimapPassState() { Restore(); }
        MinimapPassState(const MinimapPassState&) = delete;
        MinimapPassState& operator=(const MinimapPassState&) = delete;

        // Only writes back the saved copies, so it can run any number of times; a successful
        // RenderMap runs it three times, counting the destructor.
        void Restore()
        {
            context.SetDefaultRenderTarget(defaultColor, defaultDepth);
            context.SetRenderTarget(colorTarget, depthTarget);
            context.SetViewport(viewport);
            context.SetScissor(scissor);
            context.SetFlags(flags);
            for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
                context.SetPassVector(i, passVectors[i]);
            if (configuration != nullptr)
                configuration->SetReflectionDetail(reflectionDetail);
        }

    private:
        Video::Context& context;
        Video::Configuration* configuration;
        // The four image pointers are borrowed: they are rebound by Restore and not deleted here,
        // so the images must outlive the pass.
        Video::ImageBuffer* defaultColor;
        Video::ImageBuffer* defaultDepth;
        const Video::ImageBuffer* colorTarget;
        const Video::ImageBuffer* depthTarget;
        Video::Viewport viewport;
        Video::Viewport scissor;
        uint32_t flags;
        Math::Vector4 passVectors[Video::Context::PassVectorCount];
        int32_t reflectionDetail;
    };

    bool CreateMinimapImage(Video::ImageBuffer& image, Video::ImageBuffer::Usage usage, Video::ImageBuffer::Format format,
                            Video::ImageBuffer::FilterMode filter, int32_t side)
    {
        return image.Create(Video::ImageBuffer::ImageType2D, usage, format, 0, side, side, filter,
                            Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                            Video::ImageBuffer::AddressClamp, nullptr);
    }
}

Minimap::Minimap() : overlayDirty(false), size(0), mapTexture(nullptr), overlayTexture(nullptr) {}

Minimap::~Minimap()
{
    DeleteTextures();
}

// Nulling the pointers lets this run repeatedly and turns later uploads into no-ops. A pointer
// obtained earlier from the texture getters dangles afterwards.
void Minimap::DeleteTextures()
{
    delete mapTexture;
    delete overlayTexture;
    mapTexture = nullptr;
    overlayTexture = nullptr;
}

void Minimap::SetSize(int32_t newSize)
{
    // A side outside 1 to 46340 becomes 0, which leaves both layers empty. The limit keeps size *
    // size within an i32: 46340 squared is 2147395600, while 46341 squared would overflow.
    size = newSize > 0 && newSize <= MinimapLargestSide ? newSize : 0;
    const int32_t count = size * size;
    mapPixels.SetCount(count);
    overlayPixels.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        mapPixels[i] = UnrenderedPixel;
        overlayPixels[i] = 0;
    }
}

void Minimap::FillRect(uint32_t color, int32_t x, int32_t y, int32_t w, int32_t h)
{
    overlayDirty = true;
    const int32_t x0 = x > 0 ? x : 0;
    const int32_t y0 = y > 0 ? y : 0;
    // The far edges are added in 64 bits so that a large x + w cannot overflow before it is
    // clamped. With size 4, x = -2 and w = 5, x0 is 0 and x1 is 3, so columns 0 to 2 are painted.
    // A zero or negative width or height leaves the loops nothing to do.
    const int64_t x1 = static_cast<int64_t>(x) + w < size ? static_cast<int64_t>(x) + w : size;
    const int64_t y1 = static_cast<int64_t>(y) + h < size ? static_cast<int64_t>(y) + h : size;
    for (int32_t ty = y0; ty < y1; ++ty)
    {
        // Flips y, since row 0 holds the largest y: with size 256, tile row 0 starts at pixel 255
        // * 256 = 65280.
        uint32_t* row = overlayPixels.GetData() + static_cast<int64_t>(size - 1 - ty) * size;
        for (int32_t tx = x0; tx < x1; ++tx)
            row[tx] = color;
    }
}

bool Minimap::CreateTextures()
{
    DeleteTextures();
    // The new images stay in locals until both exist, so a failure on either deletes the pair and
    // leaves the members null.
    Video::ImageBuffer* map = new Video::ImageBuffer();
    Video::ImageBuffer* overlay = new Video::ImageBuffer();
    for (Video::ImageBuffer* image : {map, overlay})
    {
        if (!CreateMinimapImage(*image, Video::ImageBuffer::UsageStatic, Video::ImageBuffer::FormatA8R8G8B8,
                                Video::ImageBuffer::FilterLinear, size))
        {
            delete map;
            delete overlay;
            return false;
        }
    }
    mapTexture = map;
    overlayTexture = overlay;
    return true;
}

void Minimap::Upload(Video::ImageBuffer* texture, Collection::Array<uint32_t>& pixels)
{
    // The count must match the side because the copy below is told to read size x size pixels from
    // the array. A missing texture is a normal state, for example after a failed render.
    if (texture == nullptr || pixels.GetCount() != size * size)
        return;
    Video::DeviceLock lock;
    texture->CopyToTexture(pixels.GetData(), size, size);
}

void Minimap::UploadMap()
{
    Upload(mapTexture, mapPixels);
}

void Minimap::UploadOverlay()
{
    Upload(overlayTexture, overlayPixels);
}

void Minimap::UploadOverlayIfDirty()
{
    if (!overlayDirty)
        return;
    UploadOverlay();
    overlayDirty = false;
}

bool Minimap::RenderMap(Video::Context& context, Graphics::Geometry& terrain, Graphics::SunLight& sunLight)
{
    // Taken before the first change to the context; as a local, it also restores on each early
    // return.
    MinimapPassState saved(context);
    const int32_t count = size * size;
    mapPixels.SetCount(count);

    Video::ImageBuffer* colorTarget = new Video::ImageBuffer();
    Video::ImageBuffer* depthTarget = new Video::ImageBuffer();
    // The depth target is not attempted when the colour target fails. Both objects are deleted
    // further down whichever way this goes.
    bool rendered =
        CreateMinimapImage(*colorTarget, Video::ImageBuffer::UsageColorTarget, Video::ImageBuffer::FormatA8R8G8B8,
                           Video::ImageBuffer::FilterNearest, size) &&
        CreateMinimapImage(*depthTarget, Video::ImageBuffer::UsageDepthTarget, Video::ImageBuffer::FormatD24S8,
                           Video::ImageBuffer::FilterNearest, size);
    if (rendered)
    {
        // Centres the view on the origin with one world unit per pixel: size 256 gives edges at
        // -128 and 128, 256 units across 256 pixels.
        const float half = static_cast<float>(size) * 0.5f;
        const Volume::Frustum frustum(true, Math::Scalar(CameraNear), Math::Scalar(CameraFar), Math::Scalar(-half),
                                      Math::Scalar(half), Math::Scalar(half), Math::Scalar(-half));
        const Math::Transform3 view = Math::Transform3::FromYawPitchOffset(
            Math::Scalar(0.0f), Math::Scalar(CameraPitch), Math::Vector3(0.0f, 0.0f, CameraHeight));
        const Graphics::Camera camera(frustum, view, true);
        const Video::Viewport whole(0, 0, size, size);
        context.SetCamera(view.AsMatrix(), camera.GetProjection());
        context.SetViewport(whole);
        // This clear reaches the targets the context had on entry. Their bindings are put back
        // later, but not their contents.
        context.Clear(Video::ClearColor | Video::ClearDepth, FrameClearColor, 1.0f, 0);

        Graphics::Renderer renderer;
        Graphics::Scene scene;
        context.SetDefaultRenderTarget(colorTarget, depthTarget);
        context.SetRenderTarget(colorTarget, depthTarget);
        context.Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, TargetClearColor, 1.0f, 0);
        context.SetFog(FogStart, FogEnd, Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
        for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
            context.SetPassVector(i, Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f));
        context.SetFlags(context.GetFlags() | PassFlags);
        if (Video::Configuration* configuration = Video::Configuration::Get())
            configuration->SetReflectionDetail(0);

        // The terrain and the light belong to the caller, so they are only lent to the local scene
        // and taken out again before it is destroyed.
        scene.AddGlobalObject(&terrain);
        scene.AddGlobalObject(&sunLight);
        scene.Clean();
        renderer.Draw(context, 1.0f, scene, camera);
        scene.RemoveGlobalObject(&terrain);
        scene.RemoveGlobalObject(&sunLight);

        // Unbinds the temporary targets before the colour is read back, and before the deletes
        // below, which would otherwise leave the context pointing at freed images.
        saved.Restore();
        rendered = colorTarget->CopyFromTexture(mapPixels.GetData(), size, size);
    }
    delete colorTarget;
    delete depthTarget;

    if (!rendered)
    {
        // A failed read-back may have overwritten part of the array, so the whole layer is filled
        // again.
        for (int32_t i = 0; i < count; ++i)
            mapPixels[i] = UnrenderedPixel;
        DeleteTextures();
        return false;
    }
    // If this fails, the texture pointers are null and the uploads do nothing, but the rendered
    // pixels remain in mapPixels.
    const bool made = CreateTextures();
    UploadMap();
    UploadOverlay();
    overlayDirty = false;
    context.Reset();
    // Reset comes after the first restore, so the saved state is written once more to be what the
    // caller finds.
    saved.Restore();
    return made;
}

void Minimap::ReleaseTextures()
{
    // The ImageBuffer objects themselves survive, so pointers held by users of the getters stay
    // valid across the reset.
    for (Video::ImageBuffer* texture : {mapTexture, overlayTexture})
    {
        if (texture != nullptr)
            texture->Release();
    }
}

void Minimap::RestoreDevice()
{
    for (Video::ImageBuffer* texture : {mapTexture, overlayTexture})
    {
        if (texture != nullptr)
            texture->Recreate();
    }
    // The images must be recreated before this point; their contents then come from the arrays.
    UploadMap();
    UploadOverlay();
}

bool Minimap::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    // The order of the three fields here must match the reads below.
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
    {
        serializer.Serialize(overlayPixels);
        serializer.Serialize(mapPixels);
        serializer.Serialize(size);
        return !serializer.HasFailed();
    }

    // Reads into locals, so a rejected block leaves the members untouched.
    Collection::Array<uint32_t> overlay;
    Collection::Array<uint32_t> map;
    int32_t side = 0;
    serializer.Serialize(overlay);
    serializer.Serialize(map);
    serializer.Serialize(side);
    const TileMap* tileMap = RunningGame::GetTileMap();
    // The range test comes first so that side * side is evaluated only when it fits an i32. A side
    // of 3 needs exactly 9 pixels in each layer. Without a running tile map, only the counts are
    // checked.
    const bool sound = side >= 0 && side <= MinimapLargestSide && overlay.GetCount() == side * side &&
                       map.GetCount() == side * side && (tileMap == nullptr || tileMap->GetSize() == side);
    if (serializer.HasFailed() || !sound)
    {
        serializer.SetFailed();
        return false;
    }
    // The side and arrays are set before the calls below, which size the textures and check the
    // pixel counts by them. The result of CreateTextures is not passed on: true means the data was
    // read, even if there are no textures.
    size = side;
    overlayPixels = overlay;
    mapPixels = map;
    overlayDirty = false;
    CreateTextures();
    UploadMap();
    UploadOverlay();
    return true;
}
