/*
 * Gives the light tests a complete frame to run and ways to inspect it afterwards. A test puts
 * lights and casters in the scene and calls Frame(); the renderer collects the casters' items and
 * calls their Draw, which adds lines to a journal shared by the whole program. The test then
 * compares that journal, the context's constant registers and the plug-in's text log with expected
 * values. Because the journal, the log and the video configuration outlive a single test, SetUp
 * and TearDown clear or restore them.
 */
#pragma once

// Lights and generated images in frames of the renderer on the recording plug-in: materials of types 0, 1 and 2
// whose passes 0 to 3 are all valid, drawables that note their draws, a main view looking down at the origin from
// the south, and the video settings put back after each test.

#include "MaterialFixture.h"

#include "engine/video/VideoTestAccess.h"
#include "graphics/Camera.h"
#include "graphics/Geometry.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "math/Transform3.h"
#include "plugin/RecordingPlugin.h"
#include "system/Time.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace LightFixture
{
    // Registers of the light block and the pixel block, as the context lays them out.
    enum LightRegister
    {
        // Indices count whole Vector4 registers, so they index the arrays from LightConstants()
        // and PixelConstants() directly.
        LightColorRegister = 0,
        LightAmbientRegister = 1,
        LightPositionRegister = 2,
        LightNearPlaneRegister = 3,
        LightRadiusRegister = 4,
        LightTexelSizeRegister = 5,
        // First of four consecutive registers, 10 to 13, one per matrix row.
        LightShadowProjectionRegister = 10,
    };
    enum PixelRegister
    {
        PixelTexelSizeRegister = 0,
        PixelLightColorRegister = 2,
        PixelAmbientRegister = 3,
    };

    // What the casters drew, in order: "<name> p<pass>".
    inline std::vector<std::string> lightTestJournal;

    // A drawable adding one item of its material instance.
    class LightCaster : public Graphics::Geometry
    {
    public:
        // The instance is only pointed at and must outlive every frame that draws the caster. The
        // mask has one bit per material type: an instance of type 0 goes with 1, type 1 with 2,
        // type 2 with 4.
        LightCaster(const char* name, const Graphics::MaterialInstance* instance, uint32_t materialTypeMask,
                    uint16_t sortKey = 0)
            : name(name), instance(instance), sortKey(sortKey)
        {
            _materialTypeFlags = materialTypeMask;
            _detailId = 0;
            // The box surrounds the origin, the point the fixture's camera looks at.
            SetBounds(Volume::Box(Math::Vector3(-1.0f, -1.0f, -1.0f), Math::Vector3(1.0f, 1.0f, 1.0f)));
        }

        void Update(const System::Time&) override {}
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer& renderer) const override
        {
            renderer.AddDrawItem(this, instance, sortKey, 0, 0.0f, 1.0f, 1, nullptr, 0);
        }
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float,
                  int, int pass, int) const override
        {
            // Lines from all draw groups go into one list in call order, which lets a test prove
            // that "stone p1" in a shadow map came before "stone p0" in the lit scene.
            lightTestJournal.push_back(name + " p" + std::to_string(pass));
        }

        std::string name;
        const Graphics::MaterialInstance* instance;
        uint16_t sortKey;
    };

    // Normal x, y, z and offset.
    inline Math::Vector4 LightPlaneValue(const Volume::Plane& plane)
    {
        return Math::Vector4(plane.Normal(), plane.Offset());
    }

    inline std::vector<std::string> LightTestLines(std::initializer_list<const char*> lines)
    {
        // Copies the literals into strings, so that comparing with the journal compares text and
        // not pointers.
        return std::vector<std::string>(lines.begin(), lines.end());
    }

    inline testing::AssertionResult LightVectorNear(const Math::Vector4& actual, const Math::Vector4& expected,
                                        float tolerance = 1e-5f)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const float a = actual.AsFloat4()[i];
            const float e = expected.AsFloat4()[i];
            // The tolerance is absolute up to 1 and relative above it: at 1e-5, an expected 0.125
            // may be off by 1e-5 and an expected 10 by 1e-4. The negated comparison also makes a
            // NaN fail, which a plain "greater than" would let through.
            if (!(std::fabs(a - e) <= tolerance * std::max(1.0f, std::fabs(e))))
                return testing::AssertionFailure() << "lane " << i << ": " << a << " instead of " << e;
        }
        return testing::AssertionSuccess();
    }

    // The pointer must lead to four consecutive registers. Checking stops at the first row that
    // differs.
    inline testing::AssertionResult LightMatrixNear(const Math::Vector4* registers, const Math::Matrix& expected,
                                        float tolerance = 1e-5f)
    {
        const Math::Vector4 rows[4] = {expected.Row0(), expected.Row1(), expected.Row2(), expected.Row3()};
        for (int32_t row = 0; row < 4; ++row)
        {
            testing::AssertionResult rowResult = LightVectorNear(registers[row], rows[row], tolerance);
            if (!rowResult)
                return rowResult << " in row " << row;
        }
        return testing::AssertionSuccess();
    }

    // The shadow projection the lights hand their shaders: world to the shadow camera, its projection, the
    // texture bias.
    inline Math::Matrix ExpectedShadowProjection(const Graphics::Camera& camera)
    {
        // Maps projected x and y from -1..1 to texture coordinates 0..1 with y flipped, leaving
        // depth alone. For a row vector, x becomes 0.5x + 0.5w and y becomes -0.5y + 0.5w, so with
        // w = 1 the corner (-1, 1) lands on (0, 0) and (1, -1) on (1, 1).
        const Math::Matrix bias(Math::Vector4(0.5f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, -0.5f, 0.0f, 0.0f),
                                Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f), Math::Vector4(0.5f, 0.5f, 0.0f, 1.0f));
        // Vectors are rows, so the factors apply from left to right.
        return camera.GetCameraToWorld().AsMatrix().Inverse() * camera.GetProjection() * bias;
    }
}

// The renderer, a context and a scene of their own in each test.
class LightFrameTest : public MaterialFixture::Resources
{
protected:
    void SetUp() override
    {
        Resources::SetUp();
        Recording::Reset();
        LightFixture::lightTestJournal.clear();
        configuration = Video::Configuration::Get();
        ASSERT_NE(nullptr, configuration);
        // Saved before a test can change them; TearDown writes them back.
        shadowScalar = configuration->GetShadowMapScalar();
        reflectionDetail = configuration->GetReflectionDetail();
        context.reset(new Video::Context(Video::Device::Get()));
        WriteLayout(L"Shaders\\Mesh.vl");
        WritePixelProgram(L"Shaders\\Lit.pp", {}, {});
        // The index is both the material's type and its slot, which is why Instance() can look it
        // up by type.
        for (uint32_t type = 0; type < 3; ++type)
        {
            std::wstring path = L"Materials\\Lit" + std::to_wstring(type) + L".mat";
            const auto pass = MaterialFixture::Pass(L"Shaders\\Mesh.vl", L"Shaders\\Lit.pp");
            materials[type] = LoadMaterial(path.c_str(), MaterialFixture::MaterialOf(type, {pass, pass, pass, pass}));
            ASSERT_NE(nullptr, materials[type]);
        }
        // The eye is about 28 units from the origin, looking down at 45 degrees, well between the
        // near plane at 1 and the far plane at 300.
        camera = Graphics::Camera(Volume::Frustum(1.0f, 300.0f, 60.0f, 45.0f),
                                  Math::Transform3::FromLookAt(Math::Vector3(0.0f, -20.0f, 20.0f), Math::Vector3()),
                                  true);
        renderer.SetShaderDetail(2);
    }

    void TearDown() override
    {
        configuration->SetShadowMapScalar(shadowScalar);
        configuration->SetReflectionDetail(reflectionDetail);
        // The instances refer to materials loaded through the base class, so they are released
        // before its TearDown.
        instances.clear();
        context.reset();
        Recording::Reset();
        Resources::TearDown();
    }

    // The type must be 0 to 2. The fixture owns the result until TearDown, and later calls leave
    // earlier pointers valid because the vector holds pointers, not the instances themselves.
    const Graphics::MaterialInstance* Instance(uint32_t type, Video::ImageBuffer* texture = nullptr)
    {
        instances.emplace_back(new Graphics::MaterialInstance());
        Graphics::MaterialInstance* instance = instances.back().get();
        instance->SetMaterial(materials[type]);
        if (texture != nullptr)
            instance->AddTexture(L"image", texture);
        // Runs last, once the material and the optional texture are set.
        instance->BuildParameters();
        return instance;
    }

    // A test that draws a second frame passes a different index, as the spot light test does with
    // 2.
    void Frame(int32_t frameIndex = 1)
    {
        Video::VideoTestAccess::FrameIndex(*context) = frameIndex;
        renderer.Draw(*context, 1.0f, scene, camera);
    }

    // After Frame() these show what the registers hold at the end of the frame, not the values of
    // each light in turn.
    const Math::Vector4* LightConstants() const { return Video::VideoTestAccess::LightConstants(*context); }
    const Math::Vector4* PixelConstants() const { return Video::VideoTestAccess::PixelConstants(*context); }

    // Depth-and-stencil clears in the context's log.
    int32_t ClearCount() const
    {
        const std::wstring log = Recording::Log(context.get());
        // The text must match exactly, so a clear with any other argument is not counted.
        const std::wstring clear = L"ContextData::Clear(0x00000006, 0x00000000, 1, 0)";
        int32_t count = 0;
        for (size_t at = log.find(clear); at != std::wstring::npos; at = log.find(clear, at + 1))
            ++count;
        return count;
    }

    Video::Configuration* configuration = nullptr;
    int32_t shadowScalar = 0;
    int32_t reflectionDetail = 0;
    std::unique_ptr<Video::Context> context;
    Graphics::Renderer renderer;
    Graphics::Scene scene;
    Graphics::Camera camera;
    const Graphics::Material* materials[3] = {};
    std::vector<std::unique_ptr<Graphics::MaterialInstance>> instances;
};
