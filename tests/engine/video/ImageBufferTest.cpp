/*
 * Checks an image resource from its plain description up to its files and device companions. Tests
 * fill an ImageBuffer's fields through Describe and then ask it questions, save it, write it with
 * ResourceWriter or load it back. Recording logs the calls made on an image's companion, so a test
 * can tell which creation path ran without looking at a real device. The device, the
 * configuration, the ring of live images and the recording are shared by the process, which is why
 * tests restore the values they change and clear the recording just before the step they measure.
 */
#include "VideoResourceFixture.h"
#include "VideoTestAccess.h"

#include "resource-writer/VideoResourceWriter.h"
#include "resource-writer/VideoSourceAccess.h"
#include "video/Configuration.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <vector>
#include <windows.h>

using namespace StoredForm;
using namespace VideoResourceFixture;
using Video::ImageBuffer;
using Video::VideoSourceAccess;
using Video::VideoTestAccess;

namespace
{
    // An image of the description, made without a companion call.
    void Describe(ImageBuffer& image, ImageBuffer::ImageType type, ImageBuffer::Usage usage,
                  ImageBuffer::Format format, uint32_t flags, int32_t width, int32_t height)
    {
        // Only these six fields change. The address modes, filter and text keep what the
        // constructor gave them, and a companion the image already holds is neither replaced nor
        // told of the new description.
        image._imageType = type;
        image._usage = usage;
        image._format = format;
        image._flags = flags;
        image._width = width;
        image._height = height;
    }

    // levels byte arrays of the given sizes, each filled with its index.
    Video::ImageLevels Levels(std::vector<int32_t> sizes)
    {
        Video::ImageLevels levels;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            // Filling with the index makes the levels differ in content as well as in size:
            // Levels({32, 8, 4}) gives 32 bytes of 0, 8 bytes of 1 and 4 bytes of 2.
            Collection::Array<unsigned char> level;
            level.SetCount(sizes[i], static_cast<unsigned char>(i));
            levels.Add(level);
        }
        return levels;
    }
}

TEST(ImageBufferTest, LevelCountHalvesBothSidesDownToOne)
{
    struct Case
    {
        int32_t width, height;
        uint32_t flags;
        int32_t count;
    };
    // The longer side sets the count and the shorter one stays at 1 once it gets there: 256 x 64
    // runs 256, 128, 64, 32, 16, 8, 4, 2, 1, which is nine levels, although the height is already
    // 1 at the seventh. Odd sides round down, so 3 x 1 goes straight to 1 x 1. Without the mipmap
    // flag the count is 1 whatever the size, and an empty image still counts one level.
    for (const Case& c : std::vector<Case>{{256, 64, ImageBuffer::FlagMipMaps, 9},
                                           {1, 1, ImageBuffer::FlagMipMaps, 1},
                                           {256, 64, 0, 1},
                                           {3, 1, ImageBuffer::FlagMipMaps, 2},
                                           {1, 8, ImageBuffer::FlagMipMaps, 4},
                                           {0, 0, ImageBuffer::FlagMipMaps, 1}})
    {
        ImageBuffer image;
        Describe(image, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatA8R8G8B8, c.flags,
                 c.width, c.height);
        EXPECT_EQ(c.count, image.GetLevelCount()) << c.width << " x " << c.height;
    }
}

TEST(ImageBufferTest, DefaultDescriptionAndWhatTheFlagsUsagesAndFormatsMean)
{
    ImageBuffer image;
    EXPECT_STREQ(L"ImageBuffer", ImageBuffer::_TypeName());
    EXPECT_STREQ(L"Object::External", ImageBuffer::_ParentTypeName());
    // The stored layout below belongs to this file version. A change to the order or number of the
    // stored values shows up here first.
    EXPECT_EQ(7, image.GetFileVersion());
    // 0 x 0, two-dimensional, static, format 0, no flags, wrap, linear, no text: field for field as stored.
    EXPECT_EQ(Block(Concat({I32(0), I32(0), I32(0), I32(2), I32(0), U32(0), I32(0), I32(0), I32(0), I32(1), I32(0)})),
              Saved(image));

    using Flag = bool (ImageBuffer::*)() const;
    // Each flag bit is paired with the one question it should answer. Asking every question for
    // every bit gives 49 checks, of which only the seven matching pairs may be true, so two
    // accessors that test the same bit are caught.
    const std::vector<std::pair<uint32_t, Flag>> flags = {
        {0x1, &ImageBuffer::HasMipMaps},       {0x2, &ImageBuffer::CanDownsample},
        {0x4, &ImageBuffer::ClearEdgeAlpha},   {0x8, &ImageBuffer::ClearEdgeColor},
        {0x10, &ImageBuffer::IsAliasedColor},  {0x20, &ImageBuffer::IsAliasedDepth},
        {0x40, &ImageBuffer::IsShadowMap}};
    for (const auto& set : flags)
    {
        // Assigning the whole word clears the bit of the previous round, so exactly one flag is
        // set at a time.
        image._flags = set.first;
        for (const auto& asked : flags)
            EXPECT_EQ(set.first == asked.first, (image.*asked.second)()) << std::hex << set.first << " " << asked.first;
    }

    struct UsageCase
    {
        ImageBuffer::Usage usage;
        bool color, depth, dynamic, generated, rendered, target;
    };
    // The last column is the union of four usages: color, depth, generated and rendered images are
    // render targets, static and dynamic ones are not. The other five columns each hold for a
    // single usage or, for static, for none.
    for (const UsageCase& c : std::vector<UsageCase>{{ImageBuffer::UsageColorTarget, 1, 0, 0, 0, 0, 1},
                                                     {ImageBuffer::UsageDepthTarget, 0, 1, 0, 0, 0, 1},
                                                     {ImageBuffer::UsageStatic, 0, 0, 0, 0, 0, 0},
                                                     {ImageBuffer::UsageDynamic, 0, 0, 1, 0, 0, 0},
                                                     {ImageBuffer::UsageGenerated, 0, 0, 0, 1, 0, 1},
                                                     {ImageBuffer::UsageRendered, 0, 0, 0, 0, 1, 1}})
    {
        image._usage = c.usage;
        EXPECT_EQ(c.color, image.IsColorTarget()) << c.usage;
        EXPECT_EQ(c.depth, image.IsDepthTarget()) << c.usage;
        EXPECT_EQ(c.dynamic, image.IsDynamic()) << c.usage;
        EXPECT_EQ(c.generated, image.IsGenerated()) << c.usage;
        EXPECT_EQ(c.rendered, image.IsRendered()) << c.usage;
        EXPECT_EQ(c.target, image.IsRenderTarget()) << c.usage;
    }
    // Compression is decided by the numeric value of the format: 0 to 2 are compressed, 3 to 7 are
    // not. Inserting a format among the first three, or reordering them, changes what existing
    // files mean.
    for (int32_t format = 0; format <= 7; ++format)
    {
        image._format = static_cast<ImageBuffer::Format>(format);
        EXPECT_EQ(format <= 2, image.IsCompressed()) << format;
    }
}

TEST(ImageBufferTest, EffectiveSizeFollowsTheDeviceAndTheShadowMapScalar)
{
    Video::Device* device = Video::Device::Get();
    Video::Configuration* configuration = Video::Configuration::Get();
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, configuration);
    // Device and configuration are shared with the other tests, so the old values are kept for the
    // end. The null checks stand before the first change, and the checks in the loop are EXPECTs,
    // which do not return early, so the restoring lines are reached.
    int32_t oldWidth = device->_width, oldHeight = device->_height;
    int32_t oldScalar = configuration->GetShadowMapScalar();
    device->_width = 1023;
    device->_height = 767;

    struct Case
    {
        uint32_t flags;
        int32_t scalar;
        int32_t width, height;
    };
    // A screen-sized image ignores its stored 2048 and takes the device's size; the half-sized one
    // divides with rounding down, so 1023 x 767 becomes 511 x 383. For shadow maps the scalar is a
    // right shift: 2048 >> 1 is 1024, and 33 acts as 1 because 33 & 31 is 1. Screen size wins when
    // both flags are set, and without the shadow map flag the scalar has no effect.
    for (const Case& c : std::vector<Case>{{ImageBuffer::FlagScreenSized, 1, 1023, 767},
                                           {ImageBuffer::FlagHalfScreenSized, 1, 511, 383},
                                           {ImageBuffer::FlagScreenSized | ImageBuffer::FlagShadowMap, 1, 1023, 767},
                                           {ImageBuffer::FlagShadowMap, 1, 1024, 1024},
                                           {ImageBuffer::FlagShadowMap, 0, 2048, 2048},
                                           {ImageBuffer::FlagShadowMap, 33, 1024, 1024},  // low five bits
                                           {0, 3, 2048, 2048}})
    {
        configuration->SetShadowMapScalar(c.scalar);
        ImageBuffer image;
        Describe(image, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8,
                 c.flags, 2048, 2048);
        EXPECT_EQ(c.width, image.Width()) << std::hex << c.flags << " scalar " << c.scalar;
        EXPECT_EQ(c.height, image.Height()) << std::hex << c.flags << " scalar " << c.scalar;
    }
    device->_width = oldWidth;
    device->_height = oldHeight;
    configuration->SetShadowMapScalar(oldScalar);
}

TEST(ImageBufferTest, RingJoinsAtTheEndAndLeavesCleanly)
{
    // Other images may already be alive in the process, so the ring need not be empty. Each
    // expectation on the head therefore has two forms: the earlier head if there was one,
    // otherwise the oldest image made here.
    ImageBuffer* before = VideoTestAccess::FirstImage();
    ImageBuffer* a = new ImageBuffer();
    ImageBuffer* b = new ImageBuffer();
    ImageBuffer* c = new ImageBuffer();
    ImageBuffer* first = before != nullptr ? before : a;
    EXPECT_EQ(first, VideoTestAccess::FirstImage());
    EXPECT_EQ(b, a->GetNext());
    EXPECT_EQ(c, b->GetNext());
    // The ring is closed: the newest image's next is the head, and the head's previous is the
    // newest image.
    EXPECT_EQ(first, c->GetNext());
    EXPECT_EQ(c, first->GetPrevious());
    EXPECT_EQ(a, b->GetPrevious());

    delete a;
    // If a was the head, the role passes to its successor b; with an earlier head nothing changes
    // at the front.
    EXPECT_EQ(before != nullptr ? before : b, VideoTestAccess::FirstImage());
    EXPECT_EQ(b, b->GetPrevious()->GetNext());
    EXPECT_EQ(c, b->GetNext());
    delete c;
    // With no earlier images b is now alone and must be linked to itself in both directions.
    // Otherwise b is the last one and leads back to the earlier head.
    EXPECT_EQ(before != nullptr ? before : b, b->GetNext());
    EXPECT_EQ(b, b->GetNext()->GetPrevious());
    delete b;
    // Removing the last image of an otherwise empty ring must leave a null head rather than a
    // pointer to the deleted image.
    EXPECT_EQ(before, VideoTestAccess::FirstImage());
}

TEST_F(VideoFiles, BitmapsAreWrittenBottomUpWithPaddedRows)
{
    // Pixels are 0xAARRGGBB. The file keeps 24 bits in the order blue, green, red, so 0xFF112233
    // is written as 33 22 11 and the differing alpha values must leave no trace.
    uint32_t pixels[6] = {0xFF112233, 0x00445566, 0x80778899, 0x01020304, 0x05060708, 0x090A0B0C};
    // The pixel data starts at byte 54, after a 14-byte file header and a 40-byte information
    // header. The four literal bytes are one plane and 24 bits per pixel as two 16-bit values.
    auto header = [](int32_t width, int32_t height, uint32_t size) {
        return Concat({Bytes{'B', 'M'}, U32(size), U32(0), U32(54), U32(40), I32(width), I32(height),
                       Bytes{1, 0, 24, 0}, U32(0), U32(0), I32(3780), I32(3780), U32(0), U32(0)});
    };

    // Rows are padded to a multiple of four bytes: three pixels take 9 bytes, stored as 12, so the
    // file has 54 + 2 * 12 = 78 bytes. The second row of the array comes first. The given
    // extension is replaced by .bmp, and no file appears under the .png name.
    ASSERT_TRUE(ImageBuffer::SaveImageToFile(InRoot(L"shots/Image7.png"), 3, 2, pixels));
    Bytes expected = Concat({header(3, 2, 78), Bytes{4, 3, 2, 8, 7, 6, 12, 11, 10, 0, 0, 0},
                             Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0}});
    EXPECT_EQ(78u, expected.size());
    EXPECT_EQ(expected, FileSystemFixture::ReadBytes(root + L"shots\\Image7.bmp"));
    EXPECT_FALSE(FileSystemFixture::IsPresent(root + L"shots\\Image7.png"));

    // Rows of four pixels need no padding; the folders along the path are made.
    ASSERT_TRUE(ImageBuffer::SaveImageToFile(InRoot(L"Save\\Screenshots\\Screenshot0.bmp"), 4, 1, pixels));
    Bytes wide = FileSystemFixture::ReadBytes(root + L"Save\\Screenshots\\Screenshot0.bmp");
    EXPECT_EQ(66u, wide.size());
    EXPECT_EQ(Concat({header(4, 1, 66), Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 4, 3, 2}}),
              wide);

    // A file that cannot be created, or a negative size, is a failure.
    FileSystemFixture::WriteBytes(root + L"Blocked", {});
    EXPECT_FALSE(ImageBuffer::SaveImageToFile(InRoot(L"Blocked\\Shot.bmp"), 1, 1, pixels));
    EXPECT_FALSE(ImageBuffer::SaveImageToFile(InRoot(L"Negative.bmp"), -1, 1, pixels));
}

TEST_F(VideoFiles, ImagesLoadWithTheirLevels)
{
    ImageBuffer mipped;
    Describe(mipped, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatA8R8G8B8,
             ImageBuffer::FlagMipMaps | ImageBuffer::FlagClearEdgeAlpha, 4, 2);
    mipped._addressV = ImageBuffer::AddressClamp;
    mipped._filter = ImageBuffer::FilterConfigured;
    VideoSourceAccess::Text(mipped) = System::String(L"bark");
    // The sizes follow from four bytes per pixel: 4 x 2 is 32 bytes, 2 x 1 is 8 and 1 x 1 is 4.
    Video::ImageLevels levels = Levels({32, 8, 4});
    ASSERT_TRUE(ResourceWriter::WriteImageBuffer(FileOf(L"Textures\\Bark.img"), mipped, &levels));

    ImageBuffer* loaded = Load<ImageBuffer>(L"Textures\\Bark.img");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(4, loaded->_width);
    EXPECT_EQ(2, loaded->_height);
    EXPECT_EQ(ImageBuffer::FormatA8R8G8B8, loaded->_format);
    EXPECT_EQ(ImageBuffer::FlagMipMaps | ImageBuffer::FlagClearEdgeAlpha, loaded->_flags);
    EXPECT_EQ(ImageBuffer::AddressWrap, loaded->_addressU);
    EXPECT_EQ(ImageBuffer::AddressClamp, loaded->_addressV);
    EXPECT_EQ(ImageBuffer::FilterConfigured, loaded->_filter);
    EXPECT_EQ(System::String(L"bark"), loaded->GetText());
    // The number recorded for Create is the count of levels handed over; null stands for no levels
    // at all.
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(3)\n", Recording::Log(loaded));

    // A cube map carries six faces of every level; block-compressed levels are whole 4 x 4 blocks.
    ImageBuffer cube;
    Describe(cube, ImageBuffer::ImageTypeCube, ImageBuffer::UsageStatic, ImageBuffer::FormatDXT1,
             ImageBuffer::FlagMipMaps, 8, 8);
    // At 8 bytes per block, 8 x 8 pixels are four blocks or 32 bytes, and 4 x 4 is one block. The
    // 2 x 2 and 1 x 1 levels still take a whole block of 8. One face's full chain comes before the
    // next face, giving 6 * 4 = 24 levels.
    Video::ImageLevels faces = Levels({32, 8, 8, 8, 32, 8, 8, 8, 32, 8, 8, 8, 32, 8, 8, 8, 32, 8, 8, 8, 32, 8, 8, 8});
    ASSERT_TRUE(ResourceWriter::WriteImageBuffer(FileOf(L"Textures\\Sky.img"), cube, &faces));
    ImageBuffer* sky = Load<ImageBuffer>(L"Textures\\Sky.img");
    ASSERT_NE(nullptr, sky);
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(24)\n", Recording::Log(sky));

    // The writer appends the level count and each level as a byte array after the text.
    ImageBuffer dot;
    Describe(dot, ImageBuffer::ImageType2D, ImageBuffer::UsageDynamic, ImageBuffer::FormatL8, 0, 1, 1);
    Video::ImageLevels one = Levels({1});
    // Levels fills the first array with 0, which could not be told from padding or an unset byte;
    // a distinct value proves that the content itself is written.
    one[0][0] = 0x7E;
    EXPECT_EQ(Block(Concat({I32(1), I32(1), I32(0), I32(3), I32(4), U32(0), I32(0), I32(0), I32(0), I32(1), I32(0),
                            I32(1), I32(1), Bytes{0x7E}})),
              Written([&](IO::Stream& stream) { ResourceWriter::WriteImageBufferData(stream, dot, &one); }));

    // A generated image stores no levels; the engine's own saving writes the same bytes as the writer.
    ImageBuffer generated;
    Describe(generated, ImageBuffer::ImageType2D, ImageBuffer::UsageGenerated, ImageBuffer::FormatA8R8G8B8, 0, 64,
             64);
    Bytes expected = Block(Concat({I32(64), I32(64), I32(0), I32(4), I32(5), U32(0), I32(0), I32(0), I32(0), I32(1),
                                   I32(0)}));
    EXPECT_EQ(expected, Saved(generated));
    // A null level list makes the writer end after the text, without even a level count. That is
    // what makes its bytes equal to those of the engine's own saving.
    EXPECT_EQ(expected, Written([&](IO::Stream& stream) {
                  ResourceWriter::WriteImageBufferData(stream, generated, nullptr);
              }));
    ASSERT_TRUE(generated.Save(FileOf(L"Textures\\Noise.img")));
    ImageBuffer* noise = Load<ImageBuffer>(L"Textures\\Noise.img");
    ASSERT_NE(nullptr, noise);
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n", Recording::Log(noise));

    // A render target stored with no levels has no initial contents: it is created empty.
    ImageBuffer target;
    Describe(target, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, 0, 32,
             32);
    // This is an empty list rather than a null one, unlike for the generated image above; loading
    // leads to the same Create(null).
    Video::ImageLevels none;
    ASSERT_TRUE(ResourceWriter::WriteImageBuffer(FileOf(L"Textures\\Target.img"), target, &none));
    ImageBuffer* loadedTarget = Load<ImageBuffer>(L"Textures\\Target.img");
    ASSERT_NE(nullptr, loadedTarget);
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n", Recording::Log(loadedTarget));
}

TEST_F(VideoFiles, ImagesWhoseLevelsDoNotFitAreRefused)
{
    struct Case
    {
        const char* what;
        ImageBuffer::ImageType type;
        ImageBuffer::Format format;
        uint32_t flags;
        int32_t width;
        std::vector<int32_t> levels;
    };
    // Every image here is 4 pixels high. With mipmaps, 4 x 4 at four bytes per pixel needs exactly
    // 64, 16 and 4 bytes. A 2 x 4 compressed image still covers one whole block, so counting 8
    // pixels as 8 bytes is not enough. The cube map needs six arrays of 16 bytes, not one.
    std::vector<Case> cases = {
        {"a level missing", ImageBuffer::ImageType2D, ImageBuffer::FormatA8R8G8B8, ImageBuffer::FlagMipMaps, 4,
         {64, 16}},
        {"a level too many", ImageBuffer::ImageType2D, ImageBuffer::FormatA8R8G8B8, 0, 4, {64, 16}},
        {"a level one byte short", ImageBuffer::ImageType2D, ImageBuffer::FormatA8R8G8B8, ImageBuffer::FlagMipMaps,
         4, {64, 16, 3}},
        {"a compressed level short of a whole block", ImageBuffer::ImageType2D, ImageBuffer::FormatCompressed2, 0, 2,
         {8}},
        {"one face of a cube map", ImageBuffer::ImageTypeCube, ImageBuffer::FormatL8, 0, 4, {16}},
        {"a negative width", ImageBuffer::ImageType2D, ImageBuffer::FormatA8, 0, -4, {16}},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const Case& c = cases[k];
        ImageBuffer image;
        Describe(image, c.type, ImageBuffer::UsageStatic, c.format, c.flags, c.width, 4);
        Video::ImageLevels levels = Levels(c.levels);
        std::wstring path = L"Textures\\Bad" + std::to_wstring(k) + L".img";
        // The writer accepts these mismatched levels and reports success, so the refusal that
        // follows comes from loading.
        ASSERT_TRUE(ResourceWriter::WriteImageBuffer(FileOf(path.c_str()), image, &levels));
        // The recording is emptied after the image above was constructed, so the check below sees
        // only what the load did. A refused image must be turned down before a companion is made
        // for it.
        Recording::Clear();
        EXPECT_EQ(nullptr, Load<ImageBuffer>(path.c_str())) << c.what;
        EXPECT_FALSE(AnyCompanionCreated()) << c.what;

        // Levels handed to Create in code are held to the same measure.
        Recording::Clear();
        EXPECT_FALSE(image.Create(c.type, ImageBuffer::UsageStatic, c.format, c.flags, c.width, 4,
                                  ImageBuffer::FilterLinear, ImageBuffer::AddressWrap, ImageBuffer::AddressWrap,
                                  ImageBuffer::AddressWrap, &levels))
            << c.what;
        EXPECT_FALSE(AnyCompanionCreated()) << c.what;
    }

    // The engine's own saving of a static texture stores no levels: such a file does not load.
    ImageBuffer plain;
    // Generated and static images save the same kind of block, but only a static one needs its
    // levels, so the loader has to look at the usage before accepting a file that ends after the
    // text.
    Describe(plain, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatA8, 0, 4, 4);
    ASSERT_TRUE(plain.Save(FileOf(L"Textures\\Plain.img")));
    EXPECT_EQ(nullptr, Load<ImageBuffer>(L"Textures\\Plain.img"));

    // A level count the file cannot hold fails before anything is allocated for it.
    WriteRaw(L"Textures\\Huge.img", ImageBuffer::TypeId(), ImageBuffer::FileVersion,
             Block(Concat({I32(4), I32(4), I32(0), I32(2), I32(3), U32(0), I32(0), I32(0), I32(0), I32(1), I32(0),
                           I32(0x40000000)})));
    EXPECT_EQ(nullptr, Load<ImageBuffer>(L"Textures\\Huge.img"));
}

TEST(ImageBufferTest, DeviceMemoryImagesAreReleasedAndRecreatedStaticTexturesKept)
{
    Recording::Reset();
    // The images hold companions from here on, although Describe makes none: the release below
    // destroys four of them. Clearing the recording after the descriptions drops the calls of the
    // setup.
    ImageBuffer texture, dynamic, target, backBuffer, depthBuffer;
    Describe(texture, ImageBuffer::ImageType2D, ImageBuffer::UsageStatic, ImageBuffer::FormatDXT1, 0, 4, 4);
    Describe(dynamic, ImageBuffer::ImageType2D, ImageBuffer::UsageDynamic, ImageBuffer::FormatA8R8G8B8, 0, 4, 4);
    Describe(target, ImageBuffer::ImageType2D, ImageBuffer::UsageRendered, ImageBuffer::FormatA8R8G8B8,
             ImageBuffer::FlagScreenSized, 0, 0);
    Describe(backBuffer, ImageBuffer::ImageType2D, ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8,
             ImageBuffer::FlagAliasedColor, 0, 0);
    Describe(depthBuffer, ImageBuffer::ImageType2D, ImageBuffer::UsageDepthTarget, ImageBuffer::FormatD24S8,
             ImageBuffer::FlagAliasedDepth, 0, 0);
    Recording::Clear();

    // The static texture keeps its companion and logs nothing. The other four lose theirs, and
    // their data pointer must become null so that nothing keeps pointing at a destroyed companion.
    ImageBuffer::ReleaseDynamic();
    EXPECT_EQ(L"", Recording::Log(&texture));
    EXPECT_NE(nullptr, texture.GetData());
    for (ImageBuffer* image : {&dynamic, &target, &backBuffer, &depthBuffer})
    {
        EXPECT_EQ(L"ImageBufferData::~ImageBufferData()\n", Recording::Log(image));
        EXPECT_EQ(nullptr, image->GetData());
    }

    Recording::Clear();
    // The description decides how each image comes back. Dynamic and rendered images are created
    // without levels, while the two aliased flags lead to the default buffers instead of Create,
    // so their 0 x 0 size is not used to make a buffer.
    ImageBuffer::RecreateDynamic();
    EXPECT_EQ(L"", Recording::Log(&texture));
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n", Recording::Log(&dynamic));
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n", Recording::Log(&target));
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::AliasDefaultColorBuffer()\n",
              Recording::Log(&backBuffer));
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::AliasDefaultDepthBuffer()\n",
              Recording::Log(&depthBuffer));

    // Recreating an image that still has its companion replaces it rather than losing it.
    Recording::Clear();
    // The old companion is destroyed before its replacement is requested, so the two do not exist
    // side by side.
    dynamic.Recreate();
    EXPECT_EQ(L"ImageBufferData::~ImageBufferData()\nDeviceData::CreateImageBufferData()\n"
              L"ImageBufferData::Create(null)\n",
              Recording::Log(&dynamic));
}

TEST(ImageBufferTest, BitmapWriteCutShortIsAFailure)
{
    // A pipe whose reader takes a few bytes and goes away: the writer's later writes are refused.
    const wchar_t* pipeName = L"\\\\.\\pipe\\DuskholdShortShot.bmp";
    // The pipe must exist before the thread starts, because the writer opens it by name like a
    // file. Its 64-byte input buffer is tiny beside the 54 + 64 * 192 = 12342 bytes of the bitmap,
    // so the writer cannot finish before the reader goes away.
    HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 64, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe);
    struct Writer
    {
        std::vector<uint32_t> pixels = std::vector<uint32_t>(64 * 64, 0xFF808080u);
        // Starting from true means that the final check passes only if SaveImageToFile really
        // returned false.
        bool result = true;
        static DWORD WINAPI Run(void* self)
        {
            Writer* writer = static_cast<Writer*>(self);
            // The .png ending is replaced by .bmp during saving, which turns this name into that
            // of the pipe.
            writer->result = ImageBuffer::SaveImageToFile(System::Filename(L"\\\\.\\pipe\\DuskholdShortShot.png"), 64,
                                                          64, writer->pixels.data());
            return 0;
        }
    } writer;
    HANDLE thread = CreateThread(nullptr, 0, &Writer::Run, &writer, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // The writer may open the pipe before this call. ConnectNamedPipe then returns zero with
    // ERROR_PIPE_CONNECTED, which counts as connected.
    BOOL connected = ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    uint8_t head[16];
    DWORD read = 0;
    if (connected)
        ReadFile(pipe, head, sizeof(head), &read, nullptr);
    // Closing the reading end has to come before the wait: it makes the writer's pending and later
    // writes fail, whereas an open but unread pipe would leave the writer blocked.
    CloseHandle(pipe);
    // Waiting for the thread to end also makes it valid to read writer.result afterwards.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 20000));
    CloseHandle(thread);
    ASSERT_TRUE(connected);
    // The first byte of the bitmap header arrived, so the failure below comes from a later write
    // and not from a file that never opened.
    EXPECT_EQ('B', head[0]);
    EXPECT_FALSE(writer.result);
}
