#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/Filename.h"
#include "system/String.h"
#include "video/DeviceResource.h"
#include "video/VideoData.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    // A texture or render target: a loaded texture, a dynamic texture written by the CPU, a colour or depth target,
    // an image the renderer generates or renders into, or an alias of the device's back buffer or depth-stencil
    // buffer. The companion owns the API texture.
    //
    // Every live image buffer is linked into one ring, changed and walked under the device lock, so that the device
    // can drop and rebuild the companions of device-memory images around a reset.
    //
    // Stored form (binary streams only), one serializer block of version 0:
    //   i32 width, i32 height, i32 image type, i32 usage, i32 format, u32 flags, i32 address U, V and W,
    //   i32 filter mode, the text as a string;
    //   in a compiled file, for usages other than generated and rendered: i32 level count, then per face and mip
    //   level (faces outermost) {i32 byte count, the pixel data}.
    // Reading checks the levels before the companion sees them: exactly GetFaceCount() x GetLevelCount() levels,
    // each holding at least GetLevelSize(level) bytes, or the image fails to load. Writing writes nothing after the
    // text: the resource writer of the tools appends the levels.
    //
    // The description (_width to _filter) is the plug-in's to read and write (see video/VideoData.h).
    class QUENDLE_API ImageBuffer : public DeviceResource<ImageBuffer, Object::External, ImageBufferData>
    {
        REFLECTED_TYPE(ImageBuffer);
        friend DeviceResource;
        template <typename> friend struct DeviceRing;
        friend class VideoTestAccess;
        friend class VideoSourceAccess;

    public:
        static constexpr int32_t FileVersion = 7;

        enum ImageType : int32_t
        {
            ImageType2D = 0,
            ImageTypeCube = 1,
        };

        enum Usage : int32_t
        {
            UsageColorTarget = 0,
            UsageDepthTarget = 1,
            UsageStatic = 2,
            UsageDynamic = 3,    // written by CopyToTexture
            UsageGenerated = 4,
            UsageRendered = 5,
        };

        enum Format : int32_t
        {
            FormatDXT1 = 0,
            FormatCompressed1 = 1,  // block-compressed, 16 bytes a block; the Direct3D 9 plug-in makes 1 and 2 DXT5
            FormatCompressed2 = 2,
            FormatA8 = 3,
            FormatL8 = 4,
            FormatA8R8G8B8 = 5,
            FormatR32F = 6,
            FormatD24S8 = 7,
        };

        enum Flags : uint32_t
        {
            FlagMipMaps = 0x1,
            FlagCanDownsample = 0x2,
            FlagClearEdgeAlpha = 0x4,
            FlagClearEdgeColor = 0x8,
            FlagAliasedColor = 0x10,   // the device's back buffer
            FlagAliasedDepth = 0x20,   // the device's depth-stencil buffer
            FlagShadowMap = 0x40,      // halved by the configuration's shadow-map scalar
            FlagScreenSized = 0x100,
            FlagHalfScreenSized = 0x200,
        };

        enum AddressMode : int32_t
        {
            AddressWrap = 0,
            AddressClamp = 1,
        };

        enum FilterMode : int32_t
        {
            FilterNearest = 0,
            FilterLinear = 1,
            FilterConfigured = 2,  // the configuration's texture filter
        };

        // 0 x 0, two-dimensional, static texture, format 0, no flags, wrap, linear, no text; the companion made
        // through the device and the ring joined.
        ImageBuffer();
        ImageBuffer(const ImageBuffer&) = delete;
        ImageBuffer& operator=(const ImageBuffer&) = delete;
        // Deletes the companion and leaves the ring.
        ~ImageBuffer() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Compile(const System::Filename& source) override;
        // Reading fills the description, checks and reads the levels and has the companion create the image. False
        // when the stream is not binary, the block could not be read whole or the levels do not fit the description
        // (the companion is then not called).
        bool Serialize(IO::Stream& stream) override;

        // Stores the description, then the companion's Create(levels). levels may be null (no initial contents);
        // otherwise one byte array per face and mip level, faces outermost (six faces for a cube map, in the API's
        // face order), sized as Serialize checks them. False when the levels do not fit (or the size is negative), or
        // the companion fails or is missing.
        bool Create(ImageType type, Usage usage, Format format, uint32_t flags, int32_t width, int32_t height,
                    FilterMode filter, AddressMode addressU, AddressMode addressV, AddressMode addressW,
                    ImageLevels* levels);

        // The effective size: the device's size with the screen-sized flag, half of it (rounded down) with the
        // half-screen-sized flag, else the stored size, halved by the configuration's shadow-map scalar (its low five
        // bits) with the shadow-map flag. Without a device object the screen-sized flags give the stored size;
        // without a configuration no halving is done.
        int32_t Width() const;
        int32_t Height() const;
        // 1 without the mip-map flag; else 1 + the halvings of the stored size (each side rounding down, never below
        // 1) until both sides are 1.
        int32_t GetLevelCount() const;
        // 6 for a cube map, 1 otherwise.
        int32_t GetFaceCount() const { return _imageType == ImageTypeCube ? 6 : 1; }
        // The bytes the pixel data of a mip level of the stored size takes: 4 x 4 blocks of 8 bytes (format 0) or
        // 16 bytes (formats 1 and 2), 1 byte per pixel (formats 3 and 4), 4 bytes per pixel (5 to 7).
        int64_t GetLevelSize(int32_t level) const;

        bool HasMipMaps() const { return (_flags & FlagMipMaps) != 0; }
        bool CanDownsample() const { return (_flags & FlagCanDownsample) != 0; }
        bool ClearEdgeAlpha() const { return (_flags & FlagClearEdgeAlpha) != 0; }
        bool ClearEdgeColor() const { return (_flags & FlagClearEdgeColor) != 0; }
        bool IsAliasedColor() const { return (_flags & FlagAliasedColor) != 0; }
        bool IsAliasedDepth() const { return (_flags & FlagAliasedDepth) != 0; }
        bool IsShadowMap() const { return (_flags & FlagShadowMap) != 0; }

        bool IsColorTarget() const { return _usage == UsageColorTarget; }
        bool IsDepthTarget() const { return _usage == UsageDepthTarget; }
        bool IsDynamic() const { return _usage == UsageDynamic; }
        bool IsGenerated() const { return _usage == UsageGenerated; }
        bool IsRendered() const { return _usage == UsageRendered; }
        bool IsRenderTarget() const
        {
            return _usage == UsageColorTarget || _usage == UsageDepthTarget || _usage == UsageGenerated ||
                   _usage == UsageRendered;
        }
        bool IsCompressed() const { return _format == FormatDXT1 || _format == FormatCompressed1 || _format == FormatCompressed2; }

        // Forwarded to the companion; without one they do nothing and give false.
        void Bind(int32_t sampler);
        bool Resolve(const ImageBuffer* source);
        bool CopyToTexture(void* pixels, int32_t width, int32_t height);
        bool CopyFromTexture(void* pixels, int32_t width, int32_t height);
        void AliasDefaultColorBuffer();
        void AliasDefaultDepthBuffer();
        bool PlatformCreate(ImageLevels* levels);

        // The text stored with the image; the video layer does not read it.
        const System::String& GetText() const { return _text; }

        // Deletes the companion; the description and the ring place stay.
        void Release();
        // A new companion through the device (a companion still present is deleted first), then: the back buffer
        // aliased with the aliased-colour flag, else the depth-stencil buffer with the aliased-depth flag, else an
        // empty image of the described size.
        void Recreate();
        // Under the device lock, for every image in the ring that is not a static texture: Release / Recreate. The
        // contents of dynamic, generated and rendered images are lost.
        static void ReleaseDynamic();
        static void RecreateDynamic();

        // Reading only: the levels (or none for generated and rendered images) and the companion's Create.
        void PlatformSerialize(IO::Serializer& serializer);

        // The companion made through the device (null without a device object) and the ring joined; the companion
        // deleted and the ring left.
        void PlatformConstruct();
        void PlatformDestruct();
        // The ring: a new image joins at its end.
        ImageBuffer* GetNext() const { return _next; }
        ImageBuffer* GetPrevious() const { return _previous; }

        // Writes width x height 32-bit pixels (0xAARRGGBB, row 0 first) as a 24-bit BMP file named from the path's
        // directory and file name with the extension ".bmp", rows bottom-up, each padded to 4 bytes, 3780 pixels per
        // metre. The path's folders are created. False when a size is negative, the file would exceed 2 GB, or the
        // file cannot be created or written whole.
        static bool SaveImageToFile(const System::Filename& path, int32_t width, int32_t height, uint32_t* pixels);

        // The description: plug-in fields.
        int32_t _width;
        int32_t _height;
        ImageType _imageType;
        Usage _usage;
        Format _format;
        uint32_t _flags;
        AddressMode _addressU;
        AddressMode _addressV;
        AddressMode _addressW;
        FilterMode _filter;

    private:
        System::String _text;
        ImageBuffer* _next;
        ImageBuffer* _previous;
        ImageBufferData* _data;  // owned; null while released

        // One member of the ring of live image buffers, or null.
        static ImageBuffer* _firstSurface;

        // A size that is not negative and exactly GetFaceCount() x GetLevelCount() levels, each holding at least its
        // level's size.
        bool LevelsFit(const ImageLevels& levels) const;
    };
}
