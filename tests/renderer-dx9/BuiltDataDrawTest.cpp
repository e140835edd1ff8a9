#include "Lumivex9Fixture.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "ui/Font.h"
#include "ui/SpriteContext.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    // The vertex the interface's sprites are drawn with: screen position, colour, texture and corner coordinates.
    struct SpriteVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
        float s, t;
    };
    static_assert(sizeof(SpriteVertex) == 32);

    // Where a sprite's corners go, as the sprite batcher places them on the Direct3D 9 plug-in.
    constexpr float CenterPixelOffset = 0.5f;

    class BuiltDataDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        // A colour target of the size, cleared to the background; the projection maps its pixels (x right, y down)
        // onto it, with transform 0 the identity, as the sprite batcher leaves them.
        void Begin(Video::ImageBuffer& target, int32_t size, uint32_t background)
        {
            ASSERT_TRUE(target.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                                      Video::ImageBuffer::FormatA8R8G8B8, 0, size, size,
                                      Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                      Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
            ASSERT_TRUE(_context->BeginCommands());
            _context->SetRenderTarget(&target, nullptr);
            _context->SetViewport(Video::Viewport(0, 0, size, size));
            _context->SetScissor(Video::Viewport(0, 0, size, size));
            _context->Clear(Video::ClearColor, background, 1.0f, 0);
            const float half = 2.0f / static_cast<float>(size);
            const Math::Matrix projection(Math::Vector4(half, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, -half, 0.0f, 0.0f),
                                          Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                                          Math::Vector4(-1.0f, 1.0f, 0.0f, 1.0f));
            _context->SetCamera(Math::Matrix::Identity(), projection);
            _context->SetTransform(0, Math::Matrix::Identity());
        }

        // One sprite from left, top to right, bottom (pixels) showing the whole texture, tinted by the colour.
        void DrawQuad(const Graphics::MaterialInstance& instance, float left, float top, float right, float bottom,
                      uint32_t color)
        {
            instance.Bind(*_context, 0);
            const float l = left - CenterPixelOffset, t = top - CenterPixelOffset;
            const float r = right - CenterPixelOffset, b = bottom - CenterPixelOffset;
            const SpriteVertex corners[6] = {
                {l, t, 0, color, 0, 0, 0, 0}, {r, t, 0, color, 1, 0, 1, 0}, {r, b, 0, color, 1, 1, 1, 1},
                {l, t, 0, color, 0, 0, 0, 0}, {r, b, 0, color, 1, 1, 1, 1}, {l, b, 0, color, 0, 1, 0, 1},
            };
            ASSERT_TRUE(_context->BeginVertices(6, sizeof(SpriteVertex)));
            _context->AddVertices(6, corners);
            _context->EndVertices(Video::PrimitiveTriangleList);
        }

        std::vector<uint32_t> End(Video::ImageBuffer& target, int32_t size)
        {
            _context->EndCommands();
            std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
            EXPECT_TRUE(target.CopyFromTexture(pixels.data(), size, size));
            _context->Finish();
            return pixels;
        }
    };

    // Each of red, green, blue and alpha within 2 of the expected value.
    testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return testing::AssertionFailure() << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
        return testing::AssertionSuccess();
    }

    // Each channel of a over b, weighted by alpha out of 255 (the blended material's source alpha / inverse source
    // alpha); the result's alpha is mixed the same way.
    uint32_t Mix(uint32_t a, uint32_t b, uint32_t alpha)
    {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const uint32_t channel = (((a >> shift) & 0xFF) * alpha + ((b >> shift) & 0xFF) * (255 - alpha) + 127) / 255;
            mixed |= channel << shift;
        }
        return mixed;
    }
}

// The interface's two materials draw a quad textured by "diffuse" and tinted by the vertex colour: the blended one
// mixes by the colour's alpha, the opaque one writes the texture as it is.
TEST_F(BuiltDataDrawTest, SpriteQuadShowsTheTextureThroughEachMaterial)
{
    // A 2 x 2 texture: red, green over blue, white (bytes B, G, R, A).
    Video::ImageLevels levels;
    levels.SetCount(1);
    const uint8_t texels[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    for (uint8_t byte : texels)
        levels[0].Add(byte);
    Video::ImageBuffer texture;
    ASSERT_TRUE(texture.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageStatic,
                               Video::ImageBuffer::FormatA8R8G8B8, 0, 2, 2, Video::ImageBuffer::FilterNearest,
                               Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                               Video::ImageBuffer::AddressClamp, &levels));
    const uint32_t quadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const uint32_t background = 0xFF204060;

    const struct
    {
        const wchar_t* material;
        uint32_t alpha;     // of the vertex colour
        uint32_t weight;    // of the texture in the result
    } cases[] = {
        {L"Material/UI/UIMaterial.rsc", 0xFF, 255},
        {L"Material/UI/UIMaterial.rsc", 0x80, 0x80},
        {L"Material/UI/UIMaterialNoBlend.rsc", 0x80, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        Object::ExternalPtr<Graphics::Material> material{System::Filename(c.material)};
        ASSERT_TRUE(material.IsValid());
        Graphics::MaterialInstance instance;
        instance.SetMaterial(material);
        instance.AddTexture(System::String(L"diffuse"), &texture);
        instance.BuildParameters();

        Video::ImageBuffer target;
        Begin(target, 16, background);
        DrawQuad(instance, 4, 4, 12, 12, (c.alpha << 24) | 0xFFFFFF);
        const std::vector<uint32_t> pixels = End(target, 16);
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 16 + x)]; };
        const int corners[4][2] = {{5, 5}, {10, 5}, {5, 10}, {10, 10}};
        for (int q = 0; q < 4; ++q)
        {
            // The texel's alpha is 255, the vertex colour's scales it.
            const uint32_t source = (quadrants[q] & 0xFFFFFF) | (c.alpha << 24);
            const uint32_t expected = c.weight == 255 ? source : Mix(source, background, c.weight);
            EXPECT_TRUE(ColorNear(at(corners[q][0], corners[q][1]), expected))
                << "quadrant " << q;
        }
        EXPECT_TRUE(ColorNear(at(1, 1), background));
        EXPECT_TRUE(ColorNear(at(14, 8), background));
    }
}

// A cursor picture through the blended material, pixel for pixel: its outline black, its inside white and the ground
// around it transparent, so the background shows.
TEST_F(BuiltDataDrawTest, CursorPictureDrawsWithItsTransparentGround)
{
    Object::ExternalPtr<Graphics::Material> material{System::Filename(L"Material/UI/UIMaterial.rsc")};
    Object::ExternalPtr<Video::ImageBuffer> arrow{System::Filename(L"Cursor/Arrow.rsc")};
    ASSERT_TRUE(material.IsValid());
    ASSERT_TRUE(arrow.IsValid());
    Graphics::MaterialInstance instance;
    instance.SetMaterial(material);
    instance.AddTexture(System::String(L"diffuse"), arrow);
    instance.BuildParameters();

    const uint32_t background = 0xFF204060;
    Video::ImageBuffer target;
    Begin(target, 32, background);
    DrawQuad(instance, 0, 0, 32, 32, 0xFFFFFFFF);
    const std::vector<uint32_t> pixels = End(target, 32);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 32 + x)] | 0xFF000000; };
    EXPECT_TRUE(ColorNear(at(0, 0), 0xFF000000));  // the tip, at the hot spot
    EXPECT_TRUE(ColorNear(at(0, 8), 0xFF000000));
    EXPECT_TRUE(ColorNear(at(3, 6), 0xFFFFFFFF));
    EXPECT_TRUE(ColorNear(at(20, 20), background));
    EXPECT_TRUE(ColorNear(at(31, 0), background));
}

// A line of text in the builder's body font through the sprite batcher: every glyph box holds glyph pixels, and
// every pixel outside the boxes (the room between letters and the gap between the words) keeps the grey clear.
TEST_F(BuiltDataDrawTest, TextLineShowsGlyphsInTheirBoxesOnly)
{
    Object::ExternalPtr<UI::Font> font{System::Filename(L"Font/Body.rsc")};
    ASSERT_TRUE(font.IsValid());
    const Object::ExternalPtr<UI::SpriteSheet> sheet = font->GetSpriteSheet();
    ASSERT_TRUE(sheet.IsValid());

    const std::wstring text = L"Wood Stone";
    const int32_t size = 128;
    const int32_t left = 10;
    const int32_t baseline = 40;
    const uint32_t grey = 0xFF808080;

    // The glyph boxes as the font places them: the pen moves by the trail before a glyph, its lead and its
    // advance; a box starts at the pen after the lead and ends at the baseline less the offset.
    struct Box
    {
        int32_t left, top, right, bottom;
        bool Holds(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    std::vector<Box> boxes;
    int32_t pen = left;
    int32_t trail = 0;
    for (wchar_t character : text)
    {
        const int32_t glyph = font->GetSpriteIndex(character);
        ASSERT_GE(glyph, 0);
        const UI::Font::Kerning kerning = font->GetKern(glyph);
        pen += trail + kerning.lead;
        const int32_t bottom = baseline - kerning.offset;
        if (character != L' ')
            boxes.push_back(Box{pen, bottom - sheet->Height(glyph), pen + sheet->Width(glyph), bottom});
        pen += kerning.advance;
        trail = kerning.trail;
    }
    ASSERT_EQ(9u, boxes.size());
    ASSERT_LT(boxes[3].right, boxes[4].left);  // a gap between the words
    ASSERT_LT(pen, size);

    Video::ImageBuffer target;
    Begin(target, size, grey);
    UI::SpriteContext sprites(*_context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.AddFont(font, System::String(text.c_str()), false, 0, UI::SpriteContext::AlignLeft, left, baseline,
                    0xFFFFFFFF);
    sprites.End();
    const std::vector<uint32_t> pixels = End(target, size);
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * size + x)]; };

    for (size_t b = 0; b < boxes.size(); ++b)
    {
        int32_t shown = 0;
        for (int32_t y = boxes[b].top; y < boxes[b].bottom; ++y)
        {
            for (int32_t x = boxes[b].left; x < boxes[b].right; ++x)
                shown += ColorNear(at(x, y), grey) ? 0 : 1;
        }
        EXPECT_GT(shown, 0) << "glyph " << b;
    }
    int32_t strays = 0;
    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            bool inside = false;
            for (const Box& box : boxes)
                inside = inside || box.Holds(x, y);
            if (!inside && !ColorNear(at(x, y), grey))
                ++strays;
        }
    }
    EXPECT_EQ(0, strays);
}
