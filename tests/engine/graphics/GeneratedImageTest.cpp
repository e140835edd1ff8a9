#include "LightFixture.h"

#include "engine/io/StoredFormBytes.h"
#include "engine/video/VideoResourceFixture.h"
#include "graphics/AmbientLight.h"
#include "graphics/FrameCopyImageBuffer.h"
#include "graphics/ReflectionImageBuffer.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "resource-writer/VideoResourceWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace LightFixture;

// Frame copies and reflections, on their own and in frames.
class GeneratedImageTest : public LightFrameTest
{
protected:
    // A reflection of the size and flags with the plane, written by the resource writer and loaded by the cache.
    Graphics::ReflectionImageBuffer* LoadReflection(const wchar_t* path, const ResourceWriter::ReflectionPlane& plane,
                                                    uint32_t flags = 0)
    {
        Graphics::ReflectionImageBuffer written;
        written._usage = Video::ImageBuffer::UsageRendered;
        written._format = Video::ImageBuffer::FormatA8R8G8B8;
        written._width = 128;
        written._height = 64;
        written._flags = flags;
        EXPECT_TRUE(ResourceWriter::WriteReflectionImageBuffer(CompiledFile(path), written, plane));
        return Object::ExternalPtr<Graphics::ReflectionImageBuffer>(System::Filename(path)).Get();
    }
};

// A frame copy resolves the default colour buffer, aliased by its source, into itself once per frame index; it adds
// no scene group; it is stored as a generated image whatever its usage says, in the form the resource writer writes.
TEST_F(GeneratedImageTest, AFrameCopyResolvesTheFrameOncePerFrameIndex)
{
    Object::Base* made = Object::Factory::Get()->CreateObject(Graphics::FrameCopyImageBuffer::TypeId());
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsDerivedFrom(Graphics::GeneratedImageBuffer::TypeId()));
    EXPECT_EQ(4103, static_cast<Graphics::FrameCopyImageBuffer*>(made)->GetFileVersion());
    delete made;

    Recording::Clear();
    Graphics::FrameCopyImageBuffer copy;
    ASSERT_NE(nullptr, copy.GetSource());
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::AliasDefaultColorBuffer()\n",
              Recording::Log(copy.GetSource()));

    Recording::Clear();
    const std::wstring resolve = L"ImageBufferData::Resolve(image)\n";
    for (int32_t frame : {5, 5, 6})
        copy.Generate(*context, frame);
    EXPECT_EQ(resolve + resolve, Recording::Log(&copy));
    renderer.Reset();
    copy.Render(renderer, scene, camera, 7);
    EXPECT_EQ(resolve + resolve, Recording::Log());

    copy._usage = Video::ImageBuffer::UsageStatic;
    copy._format = Video::ImageBuffer::FormatA8R8G8B8;
    copy._width = 32;
    copy._height = 16;
    const StoredForm::Bytes saved = VideoResourceFixture::Saved(copy);
    EXPECT_EQ(Video::ImageBuffer::UsageGenerated, copy._usage);
    EXPECT_EQ(VideoResourceFixture::Written([&](IO::Stream& stream) {
                  ResourceWriter::WriteImageBufferData(stream, copy, nullptr);
              }),
              saved);

    // Loaded: a generated image made without data, whatever usage its file holds.
    copy._usage = Video::ImageBuffer::UsageColorTarget;
    ASSERT_TRUE(ResourceWriter::WriteImageBuffer(CompiledFile(L"Textures\\Refraction.fcp"), copy, nullptr));
    Recording::Clear();
    const Graphics::FrameCopyImageBuffer* loaded =
        Object::ExternalPtr<Graphics::FrameCopyImageBuffer>(System::Filename(L"Textures\\Refraction.fcp")).Get();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(Video::ImageBuffer::UsageGenerated, loaded->_usage);
    EXPECT_EQ(32, loaded->_width);
    EXPECT_NE(std::wstring::npos, Recording::Log(loaded).find(L"ImageBufferData::Create(null)"));
}

// A reflection is a rendered image with its plane, z = 0 by default. Every read replaces its depth buffer with a
// depth target of its own size and flags, deleting the old one.
TEST_F(GeneratedImageTest, ReadingAReflectionReplacesItsDepthBuffer)
{
    Graphics::ReflectionImageBuffer plain;
    EXPECT_EQ(4103, plain.GetFileVersion());
    EXPECT_EQ(nullptr, plain.GetDepthBuffer());
    const float* plainPlane = plain.GetPlane();
    EXPECT_EQ((std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.0f}),
              (std::array<float, 4>{plainPlane[0], plainPlane[1], plainPlane[2], plainPlane[3]}));

    const ResourceWriter::ReflectionPlane plane = {0.0f, 0.6f, 0.8f, 1.5f};
    Graphics::ReflectionImageBuffer* pond = LoadReflection(L"Textures\\Pond.ref", plane, 0x2);
    ASSERT_NE(nullptr, pond);
    EXPECT_EQ(Video::ImageBuffer::UsageRendered, pond->_usage);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(plane[i], pond->GetPlane()[i]) << "value " << i;
    const Video::ImageBuffer* depth = pond->GetDepthBuffer();
    ASSERT_NE(nullptr, depth);
    EXPECT_EQ(Video::ImageBuffer::ImageType2D, depth->_imageType);
    EXPECT_EQ(Video::ImageBuffer::UsageDepthTarget, depth->_usage);
    EXPECT_EQ(Video::ImageBuffer::FormatD24S8, depth->_format);
    EXPECT_EQ(128, depth->_width);
    EXPECT_EQ(64, depth->_height);
    EXPECT_EQ(0x2u, depth->_flags);
    EXPECT_EQ(Video::ImageBuffer::FilterNearest, depth->_filter);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, depth->_addressU);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, depth->_addressV);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, depth->_addressW);
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n", Recording::Log(depth));

    Recording::Clear();
    ASSERT_EQ(pond, Object::External::Load(CompiledFile(L"Textures\\Pond.ref"), pond));
    ASSERT_NE(nullptr, pond->GetDepthBuffer());
    EXPECT_EQ(0u, Recording::Log(depth).find(L"ImageBufferData::~ImageBufferData()\n"));

    // Its own saving writes what the resource writer writes, the usage held at rendered.
    pond->_usage = Video::ImageBuffer::UsageStatic;
    const StoredForm::Bytes saved = VideoResourceFixture::Saved(*pond);
    EXPECT_EQ(Video::ImageBuffer::UsageRendered, pond->_usage);
    EXPECT_EQ(VideoResourceFixture::Written([&](IO::Stream& stream) {
                  ResourceWriter::WriteImageBufferData(stream, *pond, nullptr);
                  ResourceWriter::WriteReflectionPlaneData(stream, plane);
              }),
              saved);
}

// Reading data that stops short fails: an image block cut after its width, or a reflection without its plane block.
TEST_F(GeneratedImageTest, GeneratedImagesCutShortFailToRead)
{
    Graphics::FrameCopyImageBuffer copy;
    Graphics::ReflectionImageBuffer reflection;
    const StoredForm::Bytes cutImage = VideoResourceFixture::Written([](IO::Stream& stream) {
        IO::Serializer serializer(stream, 0);
        int32_t width = 64;
        serializer.Serialize(width);
    });
    const StoredForm::Bytes imageOnly = VideoResourceFixture::Written([&](IO::Stream& stream) {
        ResourceWriter::WriteImageBufferData(stream, reflection, nullptr);
    });
    struct Cut
    {
        const char* name;
        Video::ImageBuffer* image;
        const StoredForm::Bytes* bytes;
    };
    const Cut cuts[] = {
        {"frame copy, image cut", &copy, &cutImage},
        {"reflection, image cut", &reflection, &cutImage},
        {"reflection, no plane", &reflection, &imageOnly},
    };
    for (const Cut& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(cut.bytes->size()));
        std::memcpy(stream.GetData(), cut.bytes->data(), cut.bytes->size());
        EXPECT_FALSE(cut.image->Serialize(stream));
    }
}

// The mirrored camera: rows times R = I - 2 n n^T, the position reflected in the plane n . p = d; frustum, projection
// and z-up kept. A look-at frame is mirrored; its reflection is not.
TEST_F(GeneratedImageTest, TheMirroredCameraIsTheViewReflectedInThePlane)
{
    const ResourceWriter::ReflectionPlane plane = {0.0f, 0.6f, 0.8f, 2.0f};
    Graphics::ReflectionImageBuffer* pond = LoadReflection(L"Textures\\Tilted.ref", plane);
    ASSERT_NE(nullptr, pond);
    const Graphics::Camera view(Volume::Frustum(1.0f, 100.0f, 70.0f, 50.0f),
                                Math::Transform3::FromLookAt(Math::Vector3(3.0f, -10.0f, 8.0f), Math::Vector3()), true);
    const Graphics::Camera mirrored = pond->GetMirroredCamera(view);

    const double normal[3] = {0.0, 0.6f, 0.8f};
    const auto reflected = [&](const Math::Vector3& row, double shift) {
        const float* lanes = row.AsFloat3();
        const double dot = lanes[0] * normal[0] + lanes[1] * normal[1] + lanes[2] * normal[2];
        return Math::Vector4(static_cast<float>(row.AsFloat3()[0] - 2.0 * (dot - shift) * normal[0]),
                             static_cast<float>(row.AsFloat3()[1] - 2.0 * (dot - shift) * normal[1]),
                             static_cast<float>(row.AsFloat3()[2] - 2.0 * (dot - shift) * normal[2]), 0.0f);
    };
    const Math::Transform3& before = view.GetCameraToWorld();
    const Math::Transform3& after = mirrored.GetCameraToWorld();
    const auto asRow = [](const Math::Vector3& row) { return Math::Vector4(row, Math::Scalar(0.0f)); };
    EXPECT_TRUE(LightVectorNear(asRow(after.Right()), reflected(before.Right(), 0.0)));
    EXPECT_TRUE(LightVectorNear(asRow(after.Forward()), reflected(before.Forward(), 0.0)));
    EXPECT_TRUE(LightVectorNear(asRow(after.Up()), reflected(before.Up(), 0.0)));
    EXPECT_TRUE(LightVectorNear(asRow(after.Offset()), reflected(before.Offset(), 2.0)));
    EXPECT_EQ(view.GetProjection(), mirrored.GetProjection());
    for (int32_t i = 0; i < Volume::Frustum::PlaneCount; ++i)
        EXPECT_EQ(LightPlaneValue(view.GetFrustum().GetPlane(i)), LightPlaneValue(mirrored.GetFrustum().GetPlane(i)));
    EXPECT_TRUE(view.IsMirrored());
    EXPECT_FALSE(mirrored.IsMirrored());
}

// Collecting a frame, the first item whose material uses a reflection adds one mirrored scene group (two materials
// sharing it add one): shader detail 0, pass 2, material type 0 and lights, the configured detail id; it is drawn
// first, and with "ReflectionDetail" 0 it shows global objects only. A second frame with the same index adds none.
TEST_F(GeneratedImageTest, AReflectionAddsOneMirroredSceneGroupPerFrame)
{
    Graphics::ReflectionImageBuffer* pond = LoadReflection(L"Textures\\Pond.ref", {0.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_NE(nullptr, pond);
    Graphics::AmbientLight ambient;
    ambient.SetDetailId(0);
    LightCaster stone("stone", Instance(0), 1), tree("tree", Instance(0), 1, 1), glass("glass", Instance(1, pond), 2),
        water("water", Instance(2, pond), 4);
    scene.AddGlobalObject(&ambient);
    scene.AddGlobalObject(&stone);
    scene.AddGlobalObject(&glass);
    scene.AddGlobalObject(&water);
    scene.AddObject(&tree);

    struct Case
    {
        int32_t reflectionDetail;
        int32_t frameIndex;
        std::vector<std::string> drawn;
        int32_t sceneGroups;  // each clears depth and stencil once
    };
    const Case cases[] = {
        {0, 1, {"stone p2", "stone p0", "tree p0", "glass p0", "water p0"}, 2},
        {1, 2, {"stone p2", "tree p2", "stone p0", "tree p0", "glass p0", "water p0"}, 2},
        {1, 2, {"stone p0", "tree p0", "glass p0", "water p0"}, 1},
    };
    for (const Case& frame : cases)
    {
        SCOPED_TRACE(testing::Message() << "detail " << frame.reflectionDetail << ", frame " << frame.frameIndex);
        configuration->SetReflectionDetail(frame.reflectionDetail);
        lightTestJournal.clear();
        Recording::Clear();
        Frame(frame.frameIndex);
        EXPECT_EQ(frame.drawn, lightTestJournal);
        EXPECT_EQ(frame.sceneGroups, ClearCount());
        if (frame.sceneGroups < 2)
            continue;
        const Graphics::Renderer::SceneGroup& group = renderer.GetSceneGroup(1);
        EXPECT_EQ(&scene, group.scene);
        EXPECT_EQ(pond, group.colorTarget);
        EXPECT_EQ(pond->GetDepthBuffer(), group.depthTarget);
        EXPECT_EQ(0, group.shaderDetail);
        EXPECT_EQ(2, group.shader);
        EXPECT_EQ(0x8001u, group.materialTypeMask);
        EXPECT_EQ(frame.reflectionDetail, group.detailId);
        EXPECT_EQ(pond->GetMirroredCamera(camera).GetCameraToWorld().AsMatrix(),
                  group.camera.GetCameraToWorld().AsMatrix());
    }
}
