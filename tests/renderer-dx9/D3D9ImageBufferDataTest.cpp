/*
 * Checks how image settings turn into Direct3D 9 textures, surfaces and sampler states, and how
 * pixels get in and out of them. A test builds an image with Make, takes its plug-in side with
 * ImageCompanion and asks the Direct3D objects themselves for format, pool, usage and contents.
 * Objects obtained from Direct3D getters carry a reference that the test must release, while those
 * read from the companion are borrowed. The last test goes through a device reset and therefore
 * needs the shown window of its fixture.
 */
#include "Lumivex9Fixture.h"

#include "D3D9ImageBufferData.h"

#include "video/Configuration.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Lumivex9Test::GetDirect3DDevice;
using Video::ImageBuffer;

namespace
{
    // Gives the reset test a suite of its own; Frame, _device and _context come from ShownWindow.
    class D3D9ImageReset : public Lumivex9Test::ShownWindow
    {
    };

    // An unchecked cast, valid for images whose companion this plug-in made. After a reset it has
    // to be called again, since render targets get a new companion.
    Video::D3D9ImageBufferData* ImageCompanion(const ImageBuffer& image)
    {
        return static_cast<Video::D3D9ImageBufferData*>(image.GetData());
    }

    // The address modes are fixed at wrap, clamp, wrap. V differs from its neighbors so that a
    // mixed-up axis shows, and the sampler test expects exactly this order. Without levels the
    // image is created with no initial data.
    bool Make(ImageBuffer& image, ImageBuffer::ImageType type, ImageBuffer::Usage usage, ImageBuffer::Format format,
              uint32_t flags, int32_t width, int32_t height, Video::ImageLevels* levels = nullptr,
              ImageBuffer::FilterMode filter = ImageBuffer::FilterNearest)
    {
        return image.Create(type, usage, format, flags, width, height, filter, ImageBuffer::AddressWrap,
                            ImageBuffer::AddressClamp, ImageBuffer::AddressWrap, levels);
    }

    // The rows of a locked level, each rowBytes long, read with the level's pitch.
    std::vector<uint8_t> ReadRows(const D3DLOCKED_RECT& locked, uint32_t rowBytes, uint32_t rows)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t row = 0; row < rows; ++row)
        {
            // The pitch may exceed rowBytes, so rows are found by pitch and only their used bytes
            // are copied. With 3-byte rows and a pitch of 4, the rows start at 0 and 4, and byte 3
            // is skipped.
            const uint8_t* start = static_cast<const uint8_t*>(locked.pBits) + row * static_cast<size_t>(locked.Pitch);
            bytes.insert(bytes.end(), start, start + rowBytes);
        }
        return bytes;
    }

    // Copies a level into the type ReadRows returns, so that EXPECT_EQ can compare the two and
    // print both on failure.
    std::vector<uint8_t> Bytes(const Collection::Array<unsigned char>& level)
    {
        return std::vector<uint8_t>(level.GetData(), level.GetData() + level.GetCount());
    }
}

// Filter mode 2 follows the texture-filter setting (negative: bilinear, 0: trilinear, positive: anisotropic of that
// degree up to the device's maximum); modes 0 and 1 take only the anisotropy from it. Bind sends the texture and
// the seven pairs.
TEST(D3D9ImageBufferDataTest, SamplerStatesFollowTheFilterModeAndTheTextureFilterSetting)
{
    struct Case
    {
        ImageBuffer::FilterMode filter;
        int32_t setting;
        DWORD magnify, minify, mip, anisotropy;
    };
    // The maximum is set to 4 below, so setting 8 ends at 4 while 3 stays 3. FilterNearest keeps
    // its point filters with setting 8 but still gets the anisotropy of 4. With -1, FilterLinear
    // filters linearly between mip levels where FilterConfigured uses points.
    const Case cases[] = {
        {ImageBuffer::FilterConfigured, -1, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},
        {ImageBuffer::FilterConfigured, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {ImageBuffer::FilterConfigured, 8, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, 4},
        {ImageBuffer::FilterConfigured, 3, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, 3},
        {ImageBuffer::FilterNearest, 8, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, 4},
        {ImageBuffer::FilterLinear, -1, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
    };

    Video::Configuration* configuration = Video::Configuration::Get();
    Video::Device* device = Video::Device::Get();
    const int32_t setting = configuration->GetTextureFilter();
    const int32_t maxAnisotropy = device->_maxAnisotropy;
    // A fixed maximum makes the results for setting 8 the same on every adapter.
    device->_maxAnisotropy = 4;
    IDirect3DDevice9* direct3D = GetDirect3DDevice();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "filter mode " << c.filter << ", setting " << c.setting);
        // Must come before Make, because the pairs are read from the companion right after
        // creation, before any Bind.
        configuration->SetTextureFilter(c.setting);
        ImageBuffer image;
        ASSERT_TRUE(Make(image, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatA8R8G8B8, 0, 4,
                         4, nullptr, c.filter));
        const Video::D3D9ImageBufferData* data = ImageCompanion(image);
        // The order counts: pair i of the companion is compared with entry i here, so both lists
        // must change together.
        const Video::D3D9ImageBufferData::SamplerPair expected[] = {
            {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
            {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, c.magnify},
            {D3DSAMP_MINFILTER, c.minify},       {D3DSAMP_MIPFILTER, c.mip},
            {D3DSAMP_MAXANISOTROPY, c.anisotropy},
        };
        for (int32_t i = 0; i < Video::D3D9ImageBufferData::SamplerPairCount; ++i)
        {
            EXPECT_EQ(data->GetSamplerPair(i).state, expected[i].state) << "pair " << i;
            EXPECT_EQ(data->GetSamplerPair(i).value, expected[i].value) << "pair " << i;
        }

        image.Bind(5);
        IDirect3DBaseTexture9* bound = nullptr;
        // GetTexture adds a reference. Without the Release below, the texture would outlive its
        // image.
        ASSERT_TRUE(SUCCEEDED(direct3D->GetTexture(5, &bound)));
        EXPECT_EQ(bound, data->GetTexture());
        if (bound != nullptr)
            bound->Release();
        for (const auto& pair : expected)
        {
            DWORD value = 0;
            // Reads the value back from the device, which shows that Bind really sent the pair and
            // to the right stage.
            direct3D->GetSamplerState(5, static_cast<D3DSAMPLERSTATETYPE>(pair.state), &value);
            EXPECT_EQ(value, pair.value) << "sampler state " << pair.state;
        }
    }
    // The device holds a reference to a bound texture, so the last one stays alive after its image
    // has gone out of scope until the stage is cleared.
    direct3D->SetTexture(5, nullptr);
    configuration->SetTextureFilter(setting);
    device->_maxAnisotropy = maxAnisotropy;
}

// Static textures are managed; formats 1 and 2 are both DXT5; the mip flag asks for the whole chain, and the levels
// arrive row by row whatever the pitch of the locked level.
TEST(D3D9ImageBufferDataTest, StaticTexturesTakeTheirFormatAndTheWholeMipChain)
{
    // Indexed by the numeric value of ImageBuffer::Format, from 0 to 6. A change in the order of
    // that enumeration has to be followed here.
    const D3DFORMAT formats[] = {D3DFMT_DXT1, D3DFMT_DXT5, D3DFMT_DXT5, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8R8G8B8,
                                 D3DFMT_R32F};
    for (int32_t format = 0; format < 7; ++format)
    {
        ImageBuffer image;
        // A size of 8 x 8 suits all seven formats: the DXT ones store blocks of 4 x 4 pixels and
        // need a top level whose sides are multiples of 4.
        ASSERT_TRUE(Make(image, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic,
                         static_cast<ImageBuffer::Format>(format), 0, 8, 8));
        IDirect3DTexture9* texture = ImageCompanion(image)->GetTexture();
        ASSERT_NE(texture, nullptr) << "format " << format;
        D3DSURFACE_DESC desc = {};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, formats[format]) << "format " << format;
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(desc.Usage, 0u);
        // No mip flag was given, so just the top level may exist.
        EXPECT_EQ(texture->GetLevelCount(), 1u);
        EXPECT_EQ(ImageCompanion(image)->GetSurface(), nullptr);
    }

    // 6 x 3 luminance: levels 6 x 3, 3 x 1, 1 x 1, each byte numbering its level and place.
    ImageBuffer image;
    Video::ImageLevels levels;
    // Each side is halved, rounded down and kept at 1 or more: 6, 3, 1 across and 3, 1, 1 down.
    const uint32_t sizes[3][2] = {{6, 3}, {3, 1}, {1, 1}};
    levels.SetCount(3);
    for (int32_t level = 0; level < 3; ++level)
    {
        levels[level].SetCount(static_cast<int32_t>(sizes[level][0] * sizes[level][1]));
        // Level 0 gets 1 to 18, level 1 gets 65 to 67 and level 2 gets 129. No value occurs twice
        // and none is 0, so a shifted row, a wrong level or an unwritten byte shows up.
        for (int32_t i = 0; i < levels[level].GetCount(); ++i)
            levels[level][i] = static_cast<unsigned char>(level * 64 + i + 1);
    }
    ASSERT_TRUE(Make(image, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatL8,
                     ImageBuffer::FlagMipMaps, 6, 3, &levels));
    IDirect3DTexture9* texture = ImageCompanion(image)->GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    for (int32_t level = 0; level < 3; ++level)
    {
        D3DLOCKED_RECT locked = {};
        ASSERT_TRUE(SUCCEEDED(texture->LockRect(static_cast<UINT>(level), &locked, nullptr, D3DLOCK_READONLY)));
        // Luminance takes one byte a pixel, so the width of the level is also its row length in
        // bytes.
        EXPECT_EQ(ReadRows(locked, sizes[level][0], sizes[level][1]), Bytes(levels[level])) << "level " << level;
        texture->UnlockRect(static_cast<UINT>(level));
    }
}

// A cube's data is face-major: element face x levels + level.
TEST(D3D9ImageBufferDataTest, CubeLevelsArriveFaceMajor)
{
    ImageBuffer image;
    Video::ImageLevels levels;
    // Six faces with two levels each, 2 x 2 and 1 x 1.
    levels.SetCount(12);
    for (int32_t element = 0; element < 12; ++element)
    {
        // Even elements are level 0 with 2 x 2 pixels of 4 bytes, 16 in all; odd ones are level 1
        // with a single pixel of 4 bytes.
        const int32_t bytes = element % 2 == 0 ? 2 * 2 * 4 : 4;
        levels[element].SetCount(bytes);
        // Each element starts at its own multiple of 16 and has at most 16 bytes, so no two share
        // a value. The highest is 11 * 16 + 3 = 179, which still fits a byte.
        for (int32_t i = 0; i < bytes; ++i)
            levels[element][i] = static_cast<unsigned char>(element * 16 + i);
    }
    ASSERT_TRUE(Make(image, ImageBuffer::ImageTypeCube, ImageBuffer::UsageStatic, ImageBuffer::FormatA8R8G8B8,
                     ImageBuffer::FlagMipMaps, 2, 2, &levels));
    IDirect3DCubeTexture9* cube = ImageCompanion(image)->GetCubeTexture();
    ASSERT_NE(cube, nullptr);
    // A cube image fills only the cube pointer, so code that reads GetTexture must be ready for
    // null.
    EXPECT_EQ(ImageCompanion(image)->GetTexture(), nullptr);
    ASSERT_EQ(cube->GetLevelCount(), 2u);
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t level = 0; level < 2; ++level)
        {
            D3DLOCKED_RECT locked = {};
            // D3DCUBEMAP_FACES numbers the faces from 0 to 5 as +X, -X, +Y, -Y, +Z, -Z, so the
            // loop counter can be cast directly.
            const auto faceType = static_cast<D3DCUBEMAP_FACES>(face);
            ASSERT_TRUE(SUCCEEDED(cube->LockRect(faceType, static_cast<UINT>(level), &locked, nullptr,
                                                 D3DLOCK_READONLY)));
            const uint32_t side = level == 0 ? 2 : 1;
            // Face 3 at level 1, for example, is element 3 * 2 + 1 = 7.
            EXPECT_EQ(ReadRows(locked, side * 4, side), Bytes(levels[face * 2 + level]))
                << "face " << face << ", level " << level;
            cube->UnlockRect(faceType, static_cast<UINT>(level));
        }
    }

    // Bind has to send the cube texture although the two-dimensional pointer is null.
    image.Bind(2);
    IDirect3DBaseTexture9* bound = nullptr;
    GetDirect3DDevice()->GetTexture(2, &bound);
    EXPECT_EQ(bound, cube);
    if (bound != nullptr)
        bound->Release();
    GetDirect3DDevice()->SetTexture(2, nullptr);
}

// What each usage makes. Generated and rendered images are two-dimensional render targets of their screen-derived
// size even when declared as cubes, and keep that size; an empty image of another usage makes nothing.
TEST(D3D9ImageBufferDataTest, UsagesMakeTheirKindOfTexture)
{
    const int32_t screenWidth = Video::Device::Get()->GetWidth();
    const int32_t screenHeight = Video::Device::Get()->GetHeight();
    // The first six fields go to Make; the rest describe the expected result. surface says whether
    // the companion keeps the surface of level 0, and madeWidth and madeHeight are the size after
    // any screen flag has been applied.
    struct Case
    {
        ImageBuffer::ImageType type;
        ImageBuffer::Usage usage;
        ImageBuffer::Format format;
        uint32_t flags;
        int32_t width, height;
        bool cube;                   // a cube texture, else a two-dimensional one
        DWORD d3dUsage;
        bool surface;
        int32_t madeWidth, madeHeight;
    };
    // The generated case asks for a 64 x 64 cube but gets a flat texture of screen size. The
    // rendered case asks for 0 x 0 and gets half the screen: 960 x 540 on 1920 x 1080. The cube
    // color target has six faces and keeps no surface.
    const Case cases[] = {
        {ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, 0, 16, 8, false,
         D3DUSAGE_RENDERTARGET, true, 16, 8},
        {ImageBuffer::ImageType2D, ImageBuffer::UsageDepthTarget, ImageBuffer::FormatD24S8, 0, 16, 8, false,
         D3DUSAGE_DEPTHSTENCIL, true, 16, 8},
        {ImageBuffer::ImageType2D, ImageBuffer::UsageDynamic, ImageBuffer::FormatA8R8G8B8, 0, 16, 8, false,
         D3DUSAGE_DYNAMIC, false, 16, 8},
        {ImageBuffer::ImageTypeCube, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, 0, 16, 16, true,
         D3DUSAGE_RENDERTARGET, false, 16, 16},
        {ImageBuffer::ImageTypeCube, ImageBuffer::UsageGenerated, ImageBuffer::FormatA8R8G8B8,
         ImageBuffer::FlagScreenSized, 64, 64, false, D3DUSAGE_RENDERTARGET, true, screenWidth, screenHeight},
        {ImageBuffer::ImageType2D, ImageBuffer::UsageRendered, ImageBuffer::FormatR32F,
         ImageBuffer::FlagHalfScreenSized, 0, 0, false, D3DUSAGE_RENDERTARGET, true, screenWidth / 2,
         screenHeight / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << ", type " << c.type);
        ImageBuffer image;
        ASSERT_TRUE(Make(image, c.type, c.usage, c.format, c.flags, c.width, c.height));
        const Video::D3D9ImageBufferData* data = ImageCompanion(image);
        D3DSURFACE_DESC desc = {};
        if (c.cube)
        {
            ASSERT_NE(data->GetCubeTexture(), nullptr);
            EXPECT_EQ(data->GetTexture(), nullptr);
            data->GetCubeTexture()->GetLevelDesc(0, &desc);
        }
        else
        {
            ASSERT_NE(data->GetTexture(), nullptr);
            EXPECT_EQ(data->GetCubeTexture(), nullptr);
            data->GetTexture()->GetLevelDesc(0, &desc);
            EXPECT_EQ(data->GetTexture()->GetLevelCount(), 1u);
        }
        EXPECT_EQ(desc.Usage, c.d3dUsage);
        // Direct3D 9 allows render targets, depth-stencil textures and dynamic textures only
        // outside the managed pool, so these textures are lost on a reset and have to be made
        // again.
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.Width, static_cast<UINT>(c.madeWidth));
        EXPECT_EQ(desc.Height, static_cast<UINT>(c.madeHeight));
        // The size is written back to the image too, so its fields give the real size and not the
        // requested one.
        EXPECT_EQ(image._width, c.madeWidth);
        EXPECT_EQ(image._height, c.madeHeight);
        if (c.surface)
        {
            // GetSurfaceLevel adds a reference, which is released after the comparison; the
            // companion's own surface pointer is only borrowed.
            IDirect3DSurface9* level0 = nullptr;
            ASSERT_TRUE(SUCCEEDED(data->GetTexture()->GetSurfaceLevel(0, &level0)));
            EXPECT_EQ(data->GetSurface(), level0);
            level0->Release();
        }
        else
        {
            EXPECT_EQ(data->GetSurface(), nullptr);
        }
    }

    // A width of 0 without a screen flag is no error: creation succeeds and leaves a companion
    // whose pointers are null.
    ImageBuffer empty;
    EXPECT_TRUE(Make(empty, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, 0,
                     0, 8));
    EXPECT_EQ(ImageCompanion(empty)->GetTexture(), nullptr);
    EXPECT_EQ(ImageCompanion(empty)->GetSurface(), nullptr);
}

// Pixels go in and out whole, through a system-memory copy for render targets; a level that cannot be locked is
// reported.
TEST(D3D9ImageBufferDataTest, PixelsAreCopiedInAndOut)
{
    // Pixel i is i times 0x010203 under full alpha, so all pixels differ. The last, i = 14, is
    // 0xFF0E1C2A; no color channel overflows into the next.
    std::vector<uint32_t> pixels(5 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);

    ImageBuffer dynamic;
    ASSERT_TRUE(Make(dynamic, ImageBuffer::ImageType2D, ImageBuffer::UsageDynamic, ImageBuffer::FormatA8R8G8B8, 0, 5,
                     3));
    EXPECT_TRUE(dynamic.CopyToTexture(pixels.data(), 5, 3));
    // Starts at zero, which no pixel equals because of the alpha, so the comparison passes only if
    // all fifteen were read.
    std::vector<uint32_t> read(pixels.size(), 0);
    EXPECT_TRUE(dynamic.CopyFromTexture(read.data(), 5, 3));
    EXPECT_EQ(read, pixels);

    ImageBuffer target;
    ASSERT_TRUE(Make(target, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, 0,
                     5, 3));
    EXPECT_FALSE(target.CopyToTexture(pixels.data(), 5, 3)) << "a render target cannot be locked";
    // The target is filled by the device instead, since its texture cannot be locked. read still
    // holds the earlier pixels, none of which has this color, so a copy that did nothing would be
    // noticed.
    ASSERT_TRUE(SUCCEEDED(GetDirect3DDevice()->ColorFill(ImageCompanion(target)->GetSurface(), nullptr, 0xFF336699)));
    EXPECT_TRUE(target.CopyFromTexture(read.data(), 5, 3));
    EXPECT_EQ(read, std::vector<uint32_t>(pixels.size(), 0xFF336699u));
}

// Render targets and the aliases of the device's own buffers live in the default pool: after a reset they are made
// again, the aliases on the new back and depth-stencil buffers. Static textures keep their companions.
TEST_F(D3D9ImageReset, TargetsAndAliasesAreMadeAgainAfterAReset)
{
    // The requested 0 x 0 is replaced through the screen-size flag, so this target does get a
    // texture.
    ImageBuffer target;
    ASSERT_TRUE(Make(target, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8,
                     ImageBuffer::FlagScreenSized, 0, 0));
    ImageBuffer texture;
    ASSERT_TRUE(Make(texture, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatA8R8G8B8, 0, 4,
                     4));
    const Video::ImageBufferData* textureCompanion = texture.GetData();

    _device->_needsRestart = true;
    ASSERT_FALSE(Frame());
    ASSERT_FALSE(_device->NeedsRestart());
    IDirect3DDevice9* direct3D = GetDirect3DDevice();

    // The companion is looked up again here because the reset has replaced the one from before.
    ASSERT_NE(ImageCompanion(target), nullptr);
    ASSERT_NE(ImageCompanion(target)->GetTexture(), nullptr);
    EXPECT_NE(ImageCompanion(target)->GetSurface(), nullptr);
    EXPECT_EQ(texture.GetData(), textureCompanion);

    const ImageBuffer* color = _context->GetDefaultColorBuffer();
    IDirect3DSurface9* backBuffer = nullptr;
    // GetBackBuffer adds a reference. It must be released, because a back buffer still referenced
    // from outside makes the next reset fail.
    ASSERT_TRUE(SUCCEEDED(direct3D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)));
    EXPECT_EQ(ImageCompanion(*color)->GetSurface(), backBuffer);
    backBuffer->Release();
    // The alias stands for a bare surface of the device, with no texture behind it.
    EXPECT_EQ(ImageCompanion(*color)->GetTexture(), nullptr);
    // The image's own fields are checked as well, since they must go on describing the device's
    // buffer: its format, the current screen size and the alias flag.
    EXPECT_EQ(color->_usage, ImageBuffer::UsageColorTarget);
    EXPECT_EQ(color->_format, ImageBuffer::FormatA8R8G8B8);
    EXPECT_EQ(color->_flags, static_cast<uint32_t>(ImageBuffer::FlagAliasedColor));
    EXPECT_EQ(color->_width, _device->GetWidth());
    EXPECT_EQ(color->_height, _device->GetHeight());
    EXPECT_EQ(color->_addressU, ImageBuffer::AddressClamp);
    EXPECT_EQ(color->_filter, ImageBuffer::FilterNearest);

    const ImageBuffer* depth = _context->GetDefaultDepthBuffer();
    IDirect3DSurface9* depthStencil = nullptr;
    // After the reset the automatic depth-stencil buffer is the one set on the device, so this
    // call returns the surface the alias should hold. Its reference has to be released as well.
    ASSERT_TRUE(SUCCEEDED(direct3D->GetDepthStencilSurface(&depthStencil)));
    EXPECT_EQ(ImageCompanion(*depth)->GetSurface(), depthStencil);
    depthStencil->Release();
    EXPECT_EQ(depth->_usage, ImageBuffer::UsageDepthTarget);
    EXPECT_EQ(depth->_format, ImageBuffer::FormatD24S8);
    EXPECT_EQ(depth->_flags, static_cast<uint32_t>(ImageBuffer::FlagAliasedDepth));

    EXPECT_TRUE(Frame());
}
