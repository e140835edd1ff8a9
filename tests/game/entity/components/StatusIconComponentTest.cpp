// Status icons: the description's stored form, when the icons are in the scene, where they stand, how they are drawn
// (through the recording plug-in, reading the vertices it kept) and what a save keeps of them.
#include "PresentationFixture.h"
#include "Mutations.h"
#include "plugin/RecordingPlugin.h"

#include "entity/MultiObjectComponent.h"
#include "entity/StatusIconComponent.h"
#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "math/Transform3.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"
#include "video/Device.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace EntityFixture;
using PresentationFixture::InScene;
using PresentationFixture::PresentationTest;

namespace
{

    struct StatusIconTest : PresentationTest
    {
        void SetUp() override
        {
            PresentationTest::SetUp();
            for (int32_t count : {4, 40})
            {
                ResourceWriter::SpriteSheetDescription sheet;
                sheet.textureWidth = 256;
                sheet.textureHeight = 256;
                sheet.material = System::Filename(L"Show\\Type1.min");
                for (int32_t i = 0; i < count; ++i)
                {
                    UI::SpriteSheet::SpriteInfo sprite;
                    sprite.name = System::String(std::to_wstring(i).c_str());
                    sprite.width = sprite.height = 16;
                    // Sprite i covers u from i/64 to (i+1)/64 and v from i/32 to (i+1)/32.
                    sprite.uLeft = static_cast<float>(i) / 64.0f;
                    sprite.uRight = static_cast<float>(i + 1) / 64.0f;
                    sprite.vTop = static_cast<float>(i) / 32.0f;
                    sprite.vBottom = static_cast<float>(i + 1) / 32.0f;
                    sheet.sprites.Add(sprite);
                }
                const std::wstring name = L"Show\\Icons" + std::to_wstring(count) + L".sps";
                ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(FileOf(name.c_str()), sheet));
            }
        }

        void TearDown() override
        {
            context.reset();
            Recording::Reset();
            PresentationTest::TearDown();
        }

        StatusIconDescription* Icons(int32_t sprites = 4, float size = 0.5f, bool screenSize = false)
        {
            StatusIconDescription* icons = new StatusIconDescription();
            const std::wstring name = L"Show\\Icons" + std::to_wstring(sprites) + L".sps";
            icons->iconSheet = Object::ExternalPtr<UI::SpriteSheet>(System::Filename(name.c_str()));
            icons->iconSize = size;
            icons->screenSizeIcons = screenSize;
            Cache(icons, UniquePath(L"Icons", L"Icons"));
            return icons;
        }

        static StatusIconComponent& IconsOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<StatusIconComponent>();
        }

        // A camera at the eye looking along +y (right +x, up +z).
        static Graphics::Camera LookingNorth(const Math::Vector3& eye)
        {
            return Graphics::Camera(Volume::Frustum(Math::Scalar(1.0f), Math::Scalar(200.0f), Math::Scalar(60.0f),
                                                    Math::Scalar(45.0f)),
                                    Math::Transform3(Math::Vector3(1.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f),
                                                     Math::Vector3(0.0f, 0.0f, 1.0f), eye),
                                    true);
        }

        // The geometry's items of one main-view draw group, drawn: the number of items, and the vertices of each
        // dynamic draw.
        int32_t Draw(const StatusIconGeometry& geometry, const Graphics::Camera& camera,
                     std::vector<std::vector<StatusIconGeometry::IconVertex>>& draws)
        {
            if (!context)
                context.reset(new Video::Context(Video::Device::Get(), 0x400000, 0x80000, 0x10000, nullptr, nullptr));
            Graphics::Renderer renderer;
            const int32_t previous =
                renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, 0, Graphics::Renderer::MainViewMask);
            geometry.AddDrawItems(scene, renderer);
            renderer.EndDrawGroup(previous);
            Recording::Clear();
            Recording::KeepVertices(true);
            renderer.DrawItemList(*context, 0, 1, 0);
            const std::wstring log = Recording::Log(context.get());
            int32_t items = 0;
            for (size_t at = log.find(L"BeginIndexedVertices("); at != std::wstring::npos;
                 at = log.find(L"BeginIndexedVertices(", at + 1))
                ++items;
            draws.clear();
            for (int32_t i = 0; i < Recording::VertexDraws().GetCount(); ++i)
            {
                const Recording::VertexDraw& draw = Recording::VertexDraws()[i];
                EXPECT_EQ(StatusIconGeometry::VertexBytes, draw.stride);
                std::vector<StatusIconGeometry::IconVertex> vertices(draw.vertices.GetCount() / draw.stride);
                std::memcpy(vertices.data(), draw.vertices.GetData(), vertices.size() * sizeof(vertices[0]));
                draws.push_back(vertices);
            }
            Recording::KeepVertices(false);
            return items;
        }

        std::unique_ptr<Video::Context> context;
    };

    bool LoadIcons(StatusIconDescription& read, const Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return read.Serialize(in);
    }

    float Z(const StatusIconGeometry::IconVertex& vertex) { return vertex.z; }
}

TEST_F(StatusIconTest, DescriptionStoresSheetSizeAndScreenModeButNotTheHeight)
{
    StatusIconDescription* icons = Icons(4, 0.75f, true);
    icons->iconHeight = 5.0f;
    EXPECT_EQ(1, icons->GetFileVersion());
    EXPECT_EQ(StatusIconComponent::TypeId(), icons->GetComponentType());
    IO::MemoryStream stream;
    stream.Create(1 << 10);
    ASSERT_TRUE(icons->Serialize(stream));
    const Bytes bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    StatusIconDescription read;
    ASSERT_TRUE(LoadIcons(read, bytes));
    EXPECT_EQ(icons->iconSheet.Get(), read.iconSheet.Get());
    EXPECT_EQ(0.75f, read.iconSize);
    EXPECT_TRUE(read.screenSizeIcons);
    EXPECT_EQ(1.0f, read.iconHeight);
    Mutations::ForEachTruncation(bytes, [](const Bytes& cut, size_t length) {
        StatusIconDescription damaged;
        EXPECT_FALSE(LoadIcons(damaged, cut)) << length;
    });
}

// The geometry is in the scene exactly while a bit is set and the option is on; FlagUpdate is set while a bit is.
TEST_F(StatusIconTest, BitsDecideSceneMembershipAndTheUpdateFlag)
{
    ComponentEntity* entity = Manage(Make({model, Icons()}));
    StatusIconComponent& icons = IconsOf(entity);
    EXPECT_EQ(0xc2u, icons.GetFlags());
    EXPECT_EQ(4, icons.GetGeometry().spriteCount);
    EXPECT_EQ(StatusIconGeometry::IconMaterialTypeFlags, icons.GetGeometry().GetMaterialTypeFlags());

    icons.SetStatus(2, true);
    EXPECT_TRUE(InScene(scene, &icons.GetGeometry()));
    EXPECT_NE(0u, icons.GetFlags() & Component::FlagUpdate);
    icons.SetStatus(0, true);
    EXPECT_EQ(0x5u, icons.GetStatusBits());
    EXPECT_TRUE(icons.IsStatusSet(32));
    EXPECT_TRUE(icons.IsStatusSet(-30));
    EXPECT_FALSE(icons.IsStatusSet(1));
    icons.SetStatus(34, false);
    EXPECT_EQ(0x1u, icons.GetStatusBits());
    EXPECT_TRUE(icons.IsInScene());
    icons.SetStatus(0, false);
    EXPECT_FALSE(icons.IsInScene());
    EXPECT_FALSE(InScene(scene, &icons.GetGeometry()));
    EXPECT_EQ(0u, icons.GetFlags() & Component::FlagUpdate);

    // With the option off a set bit keeps the entity updated but out of the scene.
    options->statusIconEnable = false;
    icons.SetStatus(1, true);
    EXPECT_FALSE(icons.IsInScene());
    EXPECT_NE(0u, icons.GetFlags() & Component::FlagUpdate);
    options->statusIconEnable = true;
    icons.SetStatus(3, true);
    EXPECT_TRUE(icons.IsInScene());
    icons.ClearStatus();
    EXPECT_EQ(0u, icons.GetStatusBits());
    EXPECT_FALSE(icons.IsInScene());
    EXPECT_EQ(0u, icons.GetFlags() & Component::FlagUpdate);

    // Leaving the world clears the bits; a removed entity takes no new bit, but a bit can still be cleared.
    icons.SetStatus(4, true);
    manager->DestroyEntity(entity);
    EXPECT_EQ(0u, icons.GetStatusBits());
    EXPECT_FALSE(InScene(scene, &icons.GetGeometry()));
    icons.SetStatus(1, true);
    EXPECT_EQ(0u, icons.GetStatusBits());
    EXPECT_FALSE(icons.IsInScene());
}

TEST_F(StatusIconTest, ARemovedEntityTakesNoBitButClearsOne)
{
    ComponentEntity* entity = Make({model, Icons()});
    StatusIconComponent& icons = IconsOf(entity);
    options->statusIconEnable = false;
    icons.SetStatus(1, true);
    entity->RemoveFromWorld();
    // Out of the scene, so leaving the world kept the bit.
    EXPECT_TRUE(icons.IsStatusSet(1));
    icons.SetStatus(2, true);
    EXPECT_EQ(0x2u, icons.GetStatusBits());
    icons.SetStatus(1, false);
    EXPECT_EQ(0u, icons.GetStatusBits());
    EXPECT_EQ(0u, icons.GetFlags() & Component::FlagUpdate);
}

// Each update follows the option, takes the opacity and places the icons above the model, or above the ground at
// the footprint's centre for a composite or an entity without a model.
TEST_F(StatusIconTest, UpdateFollowsTheOptionsAndAnchorsAboveModelOrFootprint)
{
    ComponentEntity* house = Manage(Make({model, footprint, Icons()}));
    StatusIconComponent& icons = IconsOf(house);
    icons.SetStatus(0, true);
    const StatusIconGeometry& geometry = icons.GetGeometry();
    // The model's translation plus the height of its box (3).
    EXPECT_EQ(Math::Vector3(3.0f, 4.0f, 3.5f), geometry.GetTransform().Offset());
    EXPECT_EQ(Math::Quaternion(), geometry.GetTransform().Rotation());
    EXPECT_EQ(1.0f, geometry.GetOpacity());

    options->statusIconEnable = false;
    manager->Update(step);
    EXPECT_FALSE(icons.IsInScene());
    options->statusIconEnable = true;
    options->statusIconOpacity = 50;
    manager->Update(step);
    EXPECT_TRUE(icons.IsInScene());
    EXPECT_EQ(0.5f, geometry.GetOpacity());
    // The same opacity again marks nothing changed.
    scene.Clean();
    scene.Clean();
    manager->Update(step);
    EXPECT_EQ(0u, geometry.GetDirtyFlags() & Graphics::Geometry::OpacityChanged);

    // Without a model: tile (3, 7), world (-4.5, -0.5), on the rising ground, 1 above it.
    ComponentEntity* field = Manage(Make({footprint, Icons()}));
    IconsOf(field).SetStatus(3, true);
    const Math::Vector3 ground = tiles->GetGroundPosition(Math::Vector3(-4.5f, -0.5f, 0.0f), false, nullptr);
    EXPECT_NE(0.0f, ground.AsFloat3()[2]);
    EXPECT_EQ(ground + Math::Vector3(0.0f, 0.0f, 1.0f), IconsOf(field).GetGeometry().GetTransform().Offset());

    // A composite stands on its footprint even with a model.
    MultiObjectDescription* composite = new MultiObjectDescription();
    Cache(composite, UniquePath(L"Composites", L"Composite"));
    ComponentEntity* bridge = Manage(Make({model, footprint, composite, Icons()}));
    IconsOf(bridge).SetStatus(1, true);
    EXPECT_EQ(ground + Math::Vector3(0.0f, 0.0f, 1.0f), IconsOf(bridge).GetGeometry().GetTransform().Offset());
}

// One item only with bits and the option; a camera-facing column, lowest bit at the bottom, no gap for clear bits,
// each quad's corners left-top, right-top, right-bottom, left-bottom of its sprite.
TEST_F(StatusIconTest, DrawingStacksTheSetBitsSpritesFacingTheCamera)
{
    ComponentEntity* house = Manage(Make({model, Icons(4, 0.5f)}));
    StatusIconComponent& icons = IconsOf(house);
    const Graphics::Camera camera = LookingNorth(Math::Vector3(3.0f, -10.0f, 3.0f));
    std::vector<std::vector<StatusIconGeometry::IconVertex>> draws;
    EXPECT_EQ(0, Draw(icons.GetGeometry(), camera, draws));

    icons.SetStatus(2, true);
    icons.SetStatus(0, true);
    ASSERT_EQ(1, Draw(icons.GetGeometry(), camera, draws));
    ASSERT_EQ(1u, draws.size());
    ASSERT_EQ(8u, draws[0].size());
    const std::wstring log = Recording::Log(context.get());
    EXPECT_NE(std::wstring::npos, log.find(L"ContextData::BeginIndexedVertices(8, 32, 12)"));
    const int32_t sprites[2] = {0, 2};
    for (int32_t icon = 0; icon < 2; ++icon)
    {
        const StatusIconGeometry::IconVertex* quad = &draws[0][static_cast<size_t>(4 * icon)];
        const float u0 = static_cast<float>(sprites[icon]) / 64.0f, u1 = static_cast<float>(sprites[icon] + 1) / 64.0f;
        const float v0 = static_cast<float>(sprites[icon]) / 32.0f, v1 = static_cast<float>(sprites[icon] + 1) / 32.0f;
        const float bottom = 0.5f * static_cast<float>(icon);
        const float xs[4] = {-0.25f, 0.25f, 0.25f, -0.25f};
        const float zs[4] = {bottom + 0.5f, bottom + 0.5f, bottom, bottom};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        for (int32_t c = 0; c < 4; ++c)
        {
            SCOPED_TRACE(4 * icon + c);
            EXPECT_FLOAT_EQ(xs[c], quad[c].x);
            EXPECT_FLOAT_EQ(0.0f, quad[c].y);
            EXPECT_FLOAT_EQ(zs[c], Z(quad[c]));
            EXPECT_EQ(0xffffffffu, quad[c].color);
            EXPECT_FLOAT_EQ(us[c], quad[c].u);
            EXPECT_FLOAT_EQ(vs[c], quad[c].v);
        }
    }

    // The option off: no item, though the bits stay.
    options->statusIconEnable = false;
    EXPECT_EQ(0, Draw(icons.GetGeometry(), camera, draws));
    options->statusIconEnable = true;

    // Bit 5 of a sheet of 4 sprites: in the scene, drawing nothing.
    icons.ClearStatus();
    icons.SetStatus(5, true);
    EXPECT_TRUE(icons.IsInScene());
    EXPECT_TRUE(icons.IsStatusSet(5));
    EXPECT_EQ(0, Draw(icons.GetGeometry(), camera, draws));
    EXPECT_TRUE(draws.empty());

    // A sheet of 40 sprites draws the 32 bits of the word, no more.
    ComponentEntity* many = Manage(Make({model, Icons(40)}));
    for (int32_t bit = 0; bit < 32; ++bit)
        IconsOf(many).SetStatus(bit, true);
    EXPECT_EQ(32, IconsOf(many).GetGeometry().GetIconCount());
    ASSERT_EQ(1, Draw(IconsOf(many).GetGeometry(), camera, draws));
    EXPECT_EQ(128u, draws[0].size());
}

// Screen-size icons keep their size on screen: twice the distance, twice the edge in world units.
TEST_F(StatusIconTest, ScreenSizeIconsKeepTheirSizeOnScreen)
{
    ComponentEntity* house = Manage(Make({model, Icons(4, 0.1f, true)}));
    StatusIconComponent& icons = IconsOf(house);
    icons.SetStatus(1, true);
    // Two steps: the icons stand still where they were placed, and the distances are the eyes' to them.
    scene.Clean();
    scene.Clean();
    std::vector<std::vector<StatusIconGeometry::IconVertex>> draws;
    float edges[2] = {};
    const float distances[2] = {10.0f, 20.0f};
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(1, Draw(icons.GetGeometry(), LookingNorth(Math::Vector3(3.0f, 4.0f - distances[i], 3.5f)), draws));
        ASSERT_EQ(4u, draws[0].size());
        edges[i] = draws[0][1].x - draws[0][0].x;
        EXPECT_FLOAT_EQ(edges[i], Z(draws[0][0]) - Z(draws[0][3]));
    }
    EXPECT_GT(edges[0], 0.0f);
    EXPECT_NEAR(2.0f, edges[1] / edges[0], 1.0e-3f);
}

// The bits are stored raw; after a load they show again, leaving the scene at once when the option is off.
TEST_F(StatusIconTest, SavedBitsComeBackAndFollowTheOption)
{
    ComponentEntity* house = Manage(Make({model, Icons()}));
    IconsOf(house).SetStatus(0, true);
    IconsOf(house).SetStatus(2, true);
    const Bytes bytes = SaveEntity(house);

    for (bool enabled : {true, false})
    {
        options->statusIconEnable = enabled;
        ComponentEntity* read = nullptr;
        ASSERT_TRUE(LoadEntity(bytes, read));
        ASSERT_NE(nullptr, read);
        StatusIconComponent& icons = IconsOf(read);
        EXPECT_EQ(0x5u, icons.GetStatusBits());
        EXPECT_FALSE(icons.IsInScene());
        read->AfterLoad();
        EXPECT_EQ(0x5u, icons.GetStatusBits());
        EXPECT_EQ(4, icons.GetGeometry().spriteCount);
        EXPECT_EQ(enabled, icons.IsInScene());
        EXPECT_NE(0u, icons.GetFlags() & Component::FlagUpdate);
        read->RemoveFromWorld();
        delete read;
    }
}
