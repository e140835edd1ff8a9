#include "LightFixture.h"

#include "graphics/AmbientLight.h"
#include "graphics/ReflectionImageBuffer.h"
#include "graphics/SpotLight.h"
#include "graphics/SunLight.h"

#include <gtest/gtest.h>

#include <array>

using Graphics::Renderer;
using namespace LightFixture;

namespace LightTestReference
{
    typedef std::array<double, 3> Exact;

    Exact ExactOf(const Math::Vector3& v) { return {v.AsFloat3()[0], v.AsFloat3()[1], v.AsFloat3()[2]}; }
    Exact operator+(const Exact& a, const Exact& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
    Exact operator-(const Exact& a, const Exact& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
    Exact operator*(const Exact& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
    double Dot(const Exact& a, const Exact& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    Exact Cross(const Exact& a, const Exact& b)
    {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
    double Length(const Exact& a) { return std::sqrt(Dot(a, a)); }
    Exact Unit(const Exact& a)
    {
        const double length = Length(a);
        return length == 0.0 ? a : a * (1.0 / length);
    }

    // The shadow camera the sun should fit to a main view, worked out in double precision from the view's frustum
    // corners, rows and position: the rays of the four near corners meet the ground z = -2 (or miss it: then the
    // corner and the ray's end at 1000 units, held between z = -2 and 15), the eight points' middle and reach give
    // the radius (reach x sqrt(|forward z|), at least 1), and the position 128 units back along the light is
    // snapped to whole texels of the map along the light's axes.
    struct SunFit
    {
        Exact center;
        double radius;
        Exact axes[3];  // right, forward (the light), up
        Exact position;
    };

    SunFit FitSun(const Graphics::Camera& view, const Math::Vector3& lightDirection, int32_t mapWidth)
    {
        Math::Vector3 corners[8];
        view.GetFrustum().GetCorners(corners);
        const Math::Transform3& toWorld = view.GetCameraToWorld();
        const Exact right = ExactOf(toWorld.Right()), forward = ExactOf(toWorld.Forward()), up = ExactOf(toWorld.Up());
        const Exact eye = ExactOf(toWorld.Offset());
        const auto carry = [&](const Exact& p) { return eye + right * p[0] + forward * p[1] + up * p[2]; };

        Exact points[8];
        for (int32_t i = 0; i < 4; ++i)
        {
            const Exact corner = ExactOf(corners[i]);
            const Exact unit = Unit(corner);
            const Exact direction = right * unit[0] + forward * unit[1] + up * unit[2];
            double distance = direction[2] != 0.0 ? (-2.0 - eye[2]) / direction[2] : 0.0;
            if (!std::isfinite(distance))
                distance = 0.0;
            const Exact hit = eye + direction * distance;
            points[i] = distance > 0.0 ? hit : carry(corner);
            if (distance > 0.0 && distance < 1000.0)
            {
                points[4 + i] = hit;
            }
            else
            {
                points[4 + i] = carry(corner + unit * 1000.0);
                points[4 + i][2] = std::min(std::max(points[4 + i][2], -2.0), 15.0);
            }
        }
        SunFit fit;
        fit.center = {0.0, 0.0, 0.0};
        for (const Exact& point : points)
            fit.center = fit.center + point * 0.125;
        double reach = 0.0;
        for (const Exact& point : points)
            reach = std::max(reach, Length(point - fit.center));
        fit.radius = std::max(reach * std::sqrt(std::fabs(forward[2])), 1.0);

        const Exact light = ExactOf(lightDirection);
        const Exact lightForward = Unit(light);
        const Exact referenceUp = lightForward[2] > 0.999 ? Exact{0.0, -1.0, 0.0}
                                  : lightForward[2] < -0.999 ? Exact{0.0, 1.0, 0.0}
                                                             : Exact{0.0, 0.0, 1.0};
        fit.axes[0] = Unit(Cross(lightForward, referenceUp));
        fit.axes[1] = lightForward;
        fit.axes[2] = Unit(Cross(fit.axes[0], lightForward));
        const Exact back = fit.center - light * 128.0;
        const double texel = 2.0 * fit.radius / mapWidth;
        fit.position = {0.0, 0.0, 0.0};
        for (const Exact& axis : fit.axes)
        {
            const double coordinate = Dot(back, axis);
            fit.position = fit.position + axis * (coordinate - std::fmod(coordinate, texel));
        }
        return fit;
    }

    testing::AssertionResult ExactNear(const Math::Vector3& actual, const Exact& expected, double tolerance)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            const double a = actual.AsFloat3()[i];
            if (!std::isfinite(a) || !(std::fabs(a - expected[i]) <= tolerance))
                return testing::AssertionFailure()
                       << "lane " << i << ": " << a << " instead of " << expected[i] << " (within " << tolerance << ")";
        }
        return testing::AssertionSuccess();
    }
}


// The ambient light only registers; each list is drawn through it with no light colour, its colour as ambient and a
// range from 0 to its radius.
TEST_F(LightFrameTest, AmbientLightDrawsEveryListWithItsColourAsAmbient)
{
    Graphics::AmbientLight ambient;
    EXPECT_EQ(Math::Vector4(), ambient.GetColor());
    EXPECT_EQ(10.0f, ambient.GetRadius());
    EXPECT_EQ(0x8000u, ambient.GetMaterialTypeFlags());
    const Math::Vector4 color(0.25f, 0.5f, 0.75f, 1.0f);
    ambient.Set(color, 4.0f);
    ambient.SetDetailId(0);
    LightCaster stone("stone", Instance(0), 1), glass("glass", Instance(1), 2);
    scene.AddGlobalObject(&ambient);
    scene.AddGlobalObject(&glass);
    scene.AddObject(&stone);

    Frame();
    EXPECT_EQ(LightTestLines({"stone p0", "glass p0"}), lightTestJournal);
    EXPECT_EQ(1, renderer.GetSceneGroup(0).lights.GetCount());
    EXPECT_EQ(1, ClearCount());  // the scene group's own: the light draws no map

    const Math::Vector4* light = LightConstants();
    EXPECT_EQ(Math::Vector4(), light[LightColorRegister]);
    EXPECT_EQ(color, light[LightAmbientRegister]);
    EXPECT_EQ(Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f), light[LightPositionRegister]);
    EXPECT_EQ(Math::Vector4(), light[LightNearPlaneRegister]);
    EXPECT_EQ(Math::Vector4(4.0f, 0.0f, 0.25f, 0.0f), light[LightRadiusRegister]);
    EXPECT_TRUE(std::signbit(light[LightRadiusRegister].AsFloat4()[1]));
    EXPECT_EQ(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), light[LightTexelSizeRegister]);
    const Math::Vector4* pixel = PixelConstants();
    EXPECT_EQ(Math::Vector4(), pixel[PixelLightColorRegister]);
    EXPECT_EQ(color, pixel[PixelAmbientRegister]);
    EXPECT_EQ(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), pixel[PixelTexelSizeRegister]);
    const uint32_t lightBlocks = Video::Context::DirtyLightConstants | Video::Context::DirtyPixelConstants;
    EXPECT_EQ(lightBlocks, context->GetDirtyFlags() & lightBlocks);
}

// The sun's targets: a depth map always, a colour target only while the plug-in requires one, both square 2048
// shadow-map images; a sun whose map could not be made takes no part in the frame.
TEST_F(LightFrameTest, SunLightTargetsFollowThePlugin)
{
    Graphics::SunLight sun;
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, -1.0f), sun.GetDirection());
    EXPECT_EQ(Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f), sun.GetLightColor());
    EXPECT_EQ(Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f), sun.GetAmbientColor());
    EXPECT_EQ(0x8000u, sun.GetMaterialTypeFlags());
    EXPECT_EQ(Math::Vector3(-1e6f, -1e6f, -1e6f), sun.LocalAABB().MinCorner());
    EXPECT_EQ(Math::Vector3(1e6f, 1e6f, 1e6f), sun.LocalAABB().MaxCorner());

    struct Target
    {
        const Video::ImageBuffer* image;
        Video::ImageBuffer::Usage usage;
        Video::ImageBuffer::Format format;
    };
    const Target targets[] = {
        {sun.GetColorTarget(), Video::ImageBuffer::UsageColorTarget, Video::ImageBuffer::FormatA8R8G8B8},
        {sun.GetShadowMap(), Video::ImageBuffer::UsageDepthTarget, Video::ImageBuffer::FormatD24S8},
    };
    for (const Target& target : targets)
    {
        ASSERT_NE(nullptr, target.image);
        EXPECT_EQ(Video::ImageBuffer::ImageType2D, target.image->_imageType);
        EXPECT_EQ(target.usage, target.image->_usage);
        EXPECT_EQ(target.format, target.image->_format);
        EXPECT_EQ(2048, target.image->_width);
        EXPECT_EQ(2048, target.image->_height);
        EXPECT_EQ(static_cast<uint32_t>(Video::ImageBuffer::FlagShadowMap), target.image->_flags);
        EXPECT_EQ(Video::ImageBuffer::FilterLinear, target.image->_filter);
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, target.image->_addressU);
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, target.image->_addressV);
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, target.image->_addressW);
        EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n",
                  Recording::Log(target.image));
    }

    // A plug-in that renders depth alone: Set drops the colour target; back again, it is made anew.
    const Video::ImageBuffer* first = sun.GetColorTarget();
    const Math::Vector3 direction(1.0f, 0.0f, -1.0f);
    Recording::SetResult(L"DeviceData::RequiresColorTarget", 0);
    sun.Set(direction, Math::Vector4(0.5f, 0.5f, 0.5f, 1.0f), Math::Vector4(0.1f, 0.1f, 0.1f, 1.0f));
    EXPECT_EQ(direction, sun.GetDirection());
    EXPECT_EQ(Math::Vector4(0.5f, 0.5f, 0.5f, 1.0f), sun.GetLightColor());
    EXPECT_EQ(Math::Vector4(0.1f, 0.1f, 0.1f, 1.0f), sun.GetAmbientColor());
    EXPECT_EQ(nullptr, sun.GetColorTarget());
    EXPECT_NE(std::wstring::npos, Recording::Log(first).find(L"ImageBufferData::~ImageBufferData()"));
    {
        Graphics::SunLight depthOnly;
        EXPECT_EQ(nullptr, depthOnly.GetColorTarget());
        EXPECT_NE(nullptr, depthOnly.GetShadowMap());
    }
    Recording::SetResult(L"DeviceData::RequiresColorTarget", 1);
    sun.Set(direction, sun.GetLightColor(), sun.GetAmbientColor());
    ASSERT_NE(nullptr, sun.GetColorTarget());
    EXPECT_EQ(Video::ImageBuffer::UsageColorTarget, sun.GetColorTarget()->_usage);

    // No shadow map: the sun is never registered, so the scene group draws nothing.
    Recording::SetResult(L"ImageBufferData::Create", 0);
    Graphics::SunLight mapless;
    Recording::SetResult(L"ImageBufferData::Create", 1);
    EXPECT_EQ(nullptr, mapless.GetShadowMap());
    mapless.SetDetailId(0);
    LightCaster stone("stone", Instance(0), 1);
    scene.AddGlobalObject(&mapless);
    scene.AddGlobalObject(&stone);
    Frame();
    EXPECT_EQ(0, renderer.GetSceneGroup(0).lights.GetCount());
    EXPECT_TRUE(lightTestJournal.empty());
}

// The sun opens its shadow group (the main view as viewer, the sun camera for culling, pass 1, type 0 only), draws
// list 0 of it into its cleared map inside a one-texel border, then draws every list of the scene group with the
// map in slot 5 and its projection.
TEST_F(LightFrameTest, SunLightDrawsItsShadowMapThenEveryListThroughIt)
{
    Graphics::SunLight sun;
    const Math::Vector3 direction(0.0f, 0.6f, -0.8f);
    const Math::Vector4 light(0.9f, 0.8f, 0.7f, 1.0f), ambient(0.2f, 0.2f, 0.3f, 1.0f);
    sun.Set(direction, light, ambient);
    sun.SetDetailId(0);
    LightCaster stone("stone", Instance(0), 1), tree("tree", Instance(0), 1, 1), glass("glass", Instance(1), 2);
    scene.AddGlobalObject(&sun);
    scene.AddGlobalObject(&stone);
    scene.AddGlobalObject(&glass);
    scene.AddObject(&tree);
    Recording::Clear();

    Frame();
    EXPECT_EQ(LightTestLines({"stone p1", "tree p1", "stone p0", "tree p0", "glass p0"}), lightTestJournal);
    const int32_t shadowGroup = 1;
    const Graphics::Camera sunCamera = sun.GetSunCamera(renderer);
    EXPECT_EQ(renderer.GetCamera(0).GetProjection(), renderer.GetCamera(shadowGroup).GetProjection());
    EXPECT_EQ(sunCamera.GetProjection(), renderer.GetCullCamera(shadowGroup).GetProjection());
    EXPECT_EQ(sunCamera.GetCameraToWorld().AsMatrix(),
              renderer.GetCullCamera(shadowGroup).GetCameraToWorld().AsMatrix());

    // "ShadowScalar" 1: the 2048 map is drawn at 1024, inside a one-texel border, after clearing all of it.
    const int32_t width = 1024;
    EXPECT_EQ(width, sun.GetShadowMap()->Width());
    EXPECT_EQ(2, ClearCount());
    EXPECT_EQ(Video::Viewport(1, 1, width - 2, width - 2), context->GetViewport());
    EXPECT_EQ(Video::Viewport(0, 0, width, width), context->_scissor);
    EXPECT_EQ(sun.GetShadowMap(), Video::VideoTestAccess::BoundTexture(*context, 5));

    const Math::Vector4* constants = LightConstants();
    EXPECT_TRUE(LightMatrixNear(constants + LightShadowProjectionRegister, ExpectedShadowProjection(sunCamera)));
    EXPECT_EQ(light, constants[LightColorRegister]);
    EXPECT_EQ(ambient, constants[LightAmbientRegister]);
    EXPECT_EQ(Math::Vector4(direction, Math::Scalar(0.0f)), constants[LightNearPlaneRegister]);
    EXPECT_EQ(Math::Vector4(1.0f, -0.0f, 1.0f, 0.0f), constants[LightRadiusRegister]);
    EXPECT_EQ(Math::Vector4(1.0f / width, 0.0f, 0.0f, 0.0f), constants[LightTexelSizeRegister]);
    EXPECT_EQ(light, PixelConstants()[PixelLightColorRegister]);
}

// A reflection's scene group (shader detail 0) opens an empty shadow group for the sun and leaves its map alone; its
// lists are still drawn through the sun, which binds the map it has.
TEST_F(LightFrameTest, AReflectionGroupOpensAnEmptyShadowGroupAndKeepsTheMap)
{
    configuration->SetReflectionDetail(1);
    auto* mirror = AddImage<Graphics::ReflectionImageBuffer>(L"Textures\\Pond.ref", Video::ImageBuffer::UsageRendered);
    Graphics::SunLight sun;
    sun.SetDetailId(0);
    LightCaster stone("stone", Instance(0), 1), water("water", Instance(2, mirror), 4);
    scene.AddGlobalObject(&sun);
    scene.AddGlobalObject(&stone);
    scene.AddGlobalObject(&water);
    Recording::Clear();

    Frame();
    // Draw groups: 0 the main view, 1 its shadow group, 2 the reflection, 3 the reflection's shadow group.
    EXPECT_EQ(LightTestLines({"stone p2", "stone p1", "stone p0", "water p0"}), lightTestJournal);
    EXPECT_EQ(2, renderer.GetSceneGroup(1).drawGroup);
    EXPECT_EQ(0, renderer.GetSceneGroup(1).shaderDetail);
    // The reflection's own clear, the main view's map and the main view's clear: the map is cleared once.
    EXPECT_EQ(3, ClearCount());
    EXPECT_EQ(sun.GetShadowMap(), Video::VideoTestAccess::BoundTexture(*context, 5));
}

// The spot light: the default values, the frustum and bounds of the full constructor, and both targets at 1024
// whatever the plug-in requires.
TEST_F(LightFrameTest, SpotLightConstructionAndTargets)
{
    Recording::SetResult(L"DeviceData::RequiresColorTarget", 0);
    Graphics::SpotLight plain;
    EXPECT_TRUE(plain.GetFrustum().IsOrtho());
    for (int32_t i = 0; i < Volume::Frustum::PlaneCount; ++i)
        EXPECT_EQ(Math::Vector4(), LightPlaneValue(plain.GetFrustum().GetPlane(i))) << "plane " << i;
    EXPECT_EQ(0.1f, plain.GetNear());
    EXPECT_EQ(10.0f, plain.GetFar());
    EXPECT_EQ(Math::Vector4(), plain.GetColor());
    EXPECT_EQ(nullptr, plain.GetTexture().Get());
    EXPECT_EQ(0x8000u, plain.GetMaterialTypeFlags());

    auto* pattern = AddImage(L"Textures\\Pattern.img", Video::ImageBuffer::UsageStatic);
    const Math::Vector4 color(1.0f, 0.9f, 0.5f, 1.0f);
    Graphics::SpotLight spot(40.0f, 0.5f, 12.0f, 2.0f, 10.0f, color, pattern);
    EXPECT_EQ(40.0f, spot.GetAngle());
    EXPECT_EQ(0.5f, spot.GetNear());
    EXPECT_EQ(12.0f, spot.GetFar());
    EXPECT_EQ(2.0f, spot.GetAttenuationStart());
    EXPECT_EQ(10.0f, spot.GetAttenuationEnd());
    EXPECT_EQ(color, spot.GetColor());
    EXPECT_EQ(pattern, spot.GetTexture().Get());
    const Volume::Frustum expected(0.5f, 12.0f, 40.0f, 40.0f);
    for (int32_t i = 0; i < Volume::Frustum::PlaneCount; ++i)
        EXPECT_EQ(LightPlaneValue(expected.GetPlane(i)), LightPlaneValue(spot.GetFrustum().GetPlane(i)))
            << "plane " << i;
    // The box around the corners: the far ones reach 12 tan 20 to each side.
    const float reach = 12.0f * std::tan(20.0f * 3.14159265f / 180.0f);
    EXPECT_TRUE(LightVectorNear(Math::Vector4(spot.LocalAABB().MinCorner(), Math::Scalar(0.0f)),
                           Math::Vector4(-reach, 0.5f, -reach, 0.0f), 1e-4f));
    EXPECT_TRUE(LightVectorNear(Math::Vector4(spot.LocalAABB().MaxCorner(), Math::Scalar(0.0f)),
                           Math::Vector4(reach, 12.0f, reach, 0.0f), 1e-4f));

    for (const Graphics::SpotLight* light : {&plain, &spot})
    {
        ASSERT_NE(nullptr, light->GetColorTarget());
        ASSERT_NE(nullptr, light->GetShadowMap());
        EXPECT_EQ(Video::ImageBuffer::UsageColorTarget, light->GetColorTarget()->_usage);
        EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, light->GetColorTarget()->_format);
        EXPECT_EQ(Video::ImageBuffer::UsageDepthTarget, light->GetShadowMap()->_usage);
        EXPECT_EQ(Video::ImageBuffer::FormatD24S8, light->GetShadowMap()->_format);
        for (const Video::ImageBuffer* target : {light->GetColorTarget(), light->GetShadowMap()})
        {
            EXPECT_EQ(1024, target->_width);
            EXPECT_EQ(1024, target->_height);
            EXPECT_EQ(static_cast<uint32_t>(Video::ImageBuffer::FlagShadowMap), target->_flags);
        }
    }
}

// Even at shader detail 0 the spot light opens its shadow group and, right after it, its lit group (types 0 and 1,
// pass 3) through the spot camera, and draws its own lit group's lists in place of the scene group's.
TEST_F(LightFrameTest, SpotLightDrawsItsOwnLitGroupThroughTheSpotCamera)
{
    auto* pattern = AddImage(L"Textures\\Pattern.img", Video::ImageBuffer::UsageStatic);
    const Math::Vector4 color(1.0f, 0.9f, 0.5f, 1.0f);
    Graphics::SpotLight spot(40.0f, 0.5f, 30.0f, 2.0f, 10.0f, color, pattern);
    spot.SetDetailId(0);
    const Math::Vector3 position(0.0f, -5.0f, 10.0f);
    spot.SetTransform(Math::Transform(Math::Quaternion::FromYawPitch(0.0f, -60.0f),
                                      position));
    LightCaster stone("stone", Instance(0), 1), glass("glass", Instance(1), 2), water("water", Instance(2), 4);
    scene.AddGlobalObject(&spot);
    scene.AddGlobalObject(&stone);
    scene.AddGlobalObject(&glass);
    scene.AddGlobalObject(&water);
    renderer.SetShaderDetail(0);
    Recording::Clear();

    Frame();
    // The water (type 2) is in the scene group but not in the spot light's lit group.
    EXPECT_EQ(LightTestLines({"stone p1", "stone p0", "glass p0"}), lightTestJournal);
    const int32_t shadowGroup = 1;
    const Graphics::Camera spotCamera = spot.GetSpotCamera(renderer);
    EXPECT_EQ(spotCamera.GetProjection(), renderer.GetCullCamera(shadowGroup).GetProjection());
    EXPECT_EQ(spotCamera.GetProjection(), renderer.GetCamera(shadowGroup).GetProjection());
    EXPECT_EQ(spotCamera.GetProjection(), renderer.GetCullCamera(shadowGroup + 1).GetProjection());
    EXPECT_EQ(renderer.GetCamera(0).GetProjection(), renderer.GetCamera(shadowGroup + 1).GetProjection());
    const Math::Matrix transform = spot.GetTransform().AsMatrix();
    EXPECT_EQ(transform, spotCamera.GetCameraToWorld().AsMatrix());
    const Graphics::Camera expectedCamera(spot.GetFrustum(), spotCamera.GetCameraToWorld(), true);
    EXPECT_EQ(expectedCamera.GetProjection(), spotCamera.GetProjection());

    // The map: 1024 halved by "ShadowScalar" 1, cleared at its full size.
    const int32_t width = 512;
    EXPECT_EQ(Video::Viewport(0, 0, width, width), context->GetViewport());
    EXPECT_EQ(pattern, Video::VideoTestAccess::BoundTexture(*context, 4));
    EXPECT_EQ(spot.GetShadowMap(), Video::VideoTestAccess::BoundTexture(*context, 5));
    const Math::Vector4* constants = LightConstants();
    const Math::Vector3 forward = spotCamera.GetCameraToWorld().Forward();
    EXPECT_TRUE(LightMatrixNear(constants + LightShadowProjectionRegister, ExpectedShadowProjection(spotCamera)));
    EXPECT_EQ(color, constants[LightColorRegister]);
    EXPECT_EQ(Math::Vector4(), constants[LightAmbientRegister]);
    EXPECT_TRUE(LightVectorNear(constants[LightPositionRegister], Math::Vector4(0.0f, -5.0f, 10.0f, 1.0f)));
    EXPECT_TRUE(LightVectorNear(constants[LightNearPlaneRegister],
                           Math::Vector4(forward, forward.Dot(position))));
    EXPECT_TRUE(LightVectorNear(constants[LightRadiusRegister], Math::Vector4(10.0f, -2.0f, 0.125f, 0.0f)));
    EXPECT_EQ(Math::Vector4(1.0f / width, 0.0f, 0.0f, 0.0f), constants[LightTexelSizeRegister]);

    // Without its targets the spot light is never registered.
    Recording::SetResult(L"ImageBufferData::Create", 0);
    Graphics::SpotLight untargeted;
    Recording::SetResult(L"ImageBufferData::Create", 1);
    untargeted.SetDetailId(0);
    scene.RemoveGlobalObject(&spot);
    scene.AddGlobalObject(&untargeted);
    lightTestJournal.clear();
    Frame(2);
    EXPECT_EQ(0, renderer.GetSceneGroup(0).lights.GetCount());
    EXPECT_TRUE(lightTestJournal.empty());
}

// The sun camera fitted to main views of every kind, each against the fit worked out in double precision: views
// straight down (the eight points are the four ground hits twice), tilted (the upper rays miss the ground),
// horizontal (the smallest radius, not an empty map), from below the ground with rays parallel to it, and from the
// ground plane itself; with "ShadowScalar" 1 the map is 1024 wide and the texel snap twice as coarse.
TEST_F(LightFrameTest, SunCameraFitsTheGroundTheMainViewSees)
{
    using namespace LightTestReference;
    struct View
    {
        const char* name;
        Volume::Frustum frustum;
        Math::Transform3 cameraToWorld;
        Math::Vector3 light;
        int32_t shadowScalar;
    };
    const Math::Transform3 downward(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 0.0f, -1.0f),
                                    Math::Vector3(0.0f, 1.0f, 0.0f), Math::Vector3(10.0f, 20.0f, 30.0f));
    const Volume::Frustum perspective(1.0f, 400.0f, 60.0f, 45.0f);
    const View views[] = {
        {"straight down", perspective, downward, Math::Vector3(0.0f, 0.0f, -1.0f), 0},
        {"straight down, half map", perspective, downward, Math::Vector3(0.0f, 0.0f, -1.0f), 1},
        {"straight down, slanted light", perspective, downward, Math::Vector3(1.0f, 2.0f, -3.0f), 0},
        {"tilted", perspective, Math::Transform3::FromYawPitchOffset(30.0f, -25.0f, Math::Vector3(-40.0f, 5.0f, 12.0f)),
         Math::Vector3(-0.3f, 0.4f, -0.85f), 0},
        {"horizontal", perspective, Math::Transform3::FromYawPitchOffset(0.0f, 0.0f, Math::Vector3(0.0f, 0.0f, 6.0f)),
         Math::Vector3(0.0f, 0.6f, -0.8f), 0},
        {"below the ground, rays along it", Volume::Frustum(false, 1.0f, 400.0f, -1.0f, 1.0f, 0.0f, -0.5f),
         Math::Transform3::FromYawPitchOffset(0.0f, 0.0f, Math::Vector3(3.0f, 4.0f, -5.0f)),
         Math::Vector3(0.0f, 0.0f, -1.0f), 1},
        {"on the ground", perspective,
         Math::Transform3::FromYawPitchOffset(45.0f, -10.0f, Math::Vector3(0.0f, 0.0f, -2.0f)),
         Math::Vector3(0.5f, 0.0f, -1.0f), 0},
    };

    Graphics::SunLight sun;
    for (const View& view : views)
    {
        SCOPED_TRACE(view.name);
        configuration->SetShadowMapScalar(view.shadowScalar);
        sun.SetDirection(view.light);
        camera = Graphics::Camera(view.frustum, view.cameraToWorld, true);
        renderer.Reset();
        renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, Renderer::MainViewMask);
        const Graphics::Camera sunCamera = sun.GetSunCamera(renderer);

        const int32_t mapWidth = 2048 >> view.shadowScalar;
        ASSERT_EQ(mapWidth, sun.GetShadowMap()->Width());
        const SunFit fit = FitSun(camera, view.light, mapWidth);
        const Math::Transform3& frame = sunCamera.GetCameraToWorld();
        EXPECT_TRUE(ExactNear(frame.Right(), fit.axes[0], 1e-6));
        EXPECT_TRUE(ExactNear(frame.Forward(), fit.axes[1], 1e-6));
        EXPECT_TRUE(ExactNear(frame.Up(), fit.axes[2], 1e-6));
        EXPECT_TRUE(ExactNear(frame.Offset(), fit.position, 1e-4 * std::max(1.0, Length(fit.position))));
        // Texels stay put: the position lies on whole texels along each of the light's axes.
        const double texel = 2.0 * fit.radius / mapWidth;
        for (const Exact& axis : fit.axes)
        {
            const double steps = Dot(ExactOf(frame.Offset()), axis) / texel;
            EXPECT_NEAR(std::round(steps), steps, 1e-2) << "texels along an axis";
        }
        // An orthographic box 256 deep along the light and 2R wide, z-up.
        const float radius = static_cast<float>(fit.radius);
        const Graphics::Camera expected(Volume::Frustum(true, 0.0f, 256.0f, -radius, radius, radius, -radius), frame,
                                        true);
        EXPECT_TRUE(sunCamera.GetFrustum().IsOrtho());
        EXPECT_TRUE(LightMatrixNear(&sunCamera.GetProjection().Row0(), expected.GetProjection(), 1e-5f));
    }

    // Straight down, the fit is centred on the four ground hits around the point below the eye; a horizontal view
    // gets the smallest radius.
    const SunFit down = FitSun(Graphics::Camera(perspective, downward, true), Math::Vector3(0.0f, 0.0f, -1.0f), 2048);
    EXPECT_NEAR(10.0, down.center[0], 1e-9);
    EXPECT_NEAR(20.0, down.center[1], 1e-9);
    EXPECT_NEAR(-2.0, down.center[2], 1e-9);
    const SunFit flat = FitSun(Graphics::Camera(perspective, views[4].cameraToWorld, true), views[4].light, 2048);
    EXPECT_EQ(1.0, flat.radius);
}
