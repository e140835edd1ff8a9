#include "engine/ui/SpriteFixture.h"

#include "math/Matrix.h"
#include "ui/Sprite.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using UI::Sprite;
using UI::SpriteContext;

namespace
{
    using SpriteBatch = SpriteFixture::SpriteFiles;

    constexpr uint32_t BatchWhite = 0xFFFFFFFF;

}

// Draws of one sheet share a draw with the sheet's texture bound; a change of sheet, of kind, of scissor, the end
// of a deferred span and End each close the batch. Invalid sprites add nothing.
TEST_F(SpriteBatch, OneDrawPerRunOfASheetAndKind)
{
    const Sprite a(sheetA, L"quad"), b(sheetB, L"quad"), bar(sheetA, L"bar");
    const struct
    {
        const char* what;
        std::function<void(SpriteContext&)> draw;
        const char* bound;  // per draw: the texture bound for it, then "|"
        std::vector<int32_t> vertexCounts;
    } cases[] = {
        {"A B A",
         [&](SpriteContext& s) { s.AddSprite(a, 0, 0, BatchWhite); s.AddSprite(b, 0, 0, BatchWhite); s.AddSprite(a, 0, 0, BatchWhite); },
         "A|B|A|", {6, 6, 6}},
        {"three of one sheet",
         [&](SpriteContext& s) { s.AddSprite(a, 0, 0, BatchWhite); s.AddSprite(bar, 5, 5, BatchWhite); s.AddSprite(a, 1, 1, BatchWhite); },
         "A|", {18}},
        {"a line after sprites of the sheet, then a sprite",
         [&](SpriteContext& s) {
             s.AddSprite(a, 0, 0, BatchWhite); s.AddSprite(a, 0, 0, BatchWhite); s.AddLine(a, 0, 0, 9, 9, BatchWhite);
             s.AddLine(bar, 1, 1, 2, 2, BatchWhite); s.AddSprite(a, 0, 0, BatchWhite);
         },
         "A|||", {12, 4, 6}},
        {"invalid sprites",
         [&](SpriteContext& s) {
             s.AddSprite(Sprite(), 0, 0, BatchWhite); s.AddSprite(Sprite(sheetA, 2), 0, 0, BatchWhite);
             s.AddSprite(Sprite(sheetA, -1), 0, 0, 9, 9, BatchWhite); s.AddLine(Sprite(sheetB, L"none"), 0, 0, 1, 1, BatchWhite);
         },
         "", {}},
        {"a scissor change",
         [&](SpriteContext& s) { s.AddSprite(a, 0, 0, BatchWhite); s.SetScissor(1, 2, 3, 4); s.AddSprite(a, 0, 0, BatchWhite); },
         "A||", {6, 6}},
        {"an unchanged scissor",
         [&](SpriteContext& s) {
             s.AddSprite(a, 0, 0, BatchWhite); s.SetScissor(0, 0, SpriteFixture::TargetWidth, SpriteFixture::TargetHeight); s.AddSprite(a, 0, 0, BatchWhite);
         },
         "A|", {12}},
        {"the end of a deferred span",
         [&](SpriteContext& s) {
             s.BeginDeferredFonts(); s.AddSprite(a, 0, 0, BatchWhite); s.EndDeferredFonts(); s.AddSprite(a, 0, 0, BatchWhite);
         },
         "A||", {6, 6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recording::Clear();
        // A texture still bound from an earlier case would not be bound again.
        context->SetImageBuffer(nullptr, 0);
        SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        c.draw(sprites);
        sprites.End();
        EXPECT_EQ(c.bound, BoundImages());
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < DrawCount(); ++i)
            counts.push_back(DrawAt(i).vertices.GetCount() / DrawAt(i).stride);
        EXPECT_EQ(c.vertexCounts, counts);
    }
}

// An unrotated sprite: its corners moved by minus the centre-pixel offset, in the order TL, TR, BR, TL, BR, BL, with
// the record's texture coordinates and corner coordinates 0 and 1. A line's end points are not moved.
TEST_F(SpriteBatch, SpriteAndLineVertices)
{
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 10, 20, 30, 60, 0x80402010);
    sprites.AddLine(Sprite(sheetA, L"bar"), 3, 4, 50, 7, 0x11223344);
    sprites.End();
    ASSERT_EQ(2, DrawCount());

    const float l = 9.5f, t = 19.5f, r = 29.5f, b = 59.5f;
    const float uL = SpriteFixture::QuadUvs[0], vT = SpriteFixture::QuadUvs[1], uR = SpriteFixture::QuadUvs[2], vB = SpriteFixture::QuadUvs[3];
    const SpriteFixture::Vertex tl = {l, t, 0, 0x80402010, uL, vT, 0, 0}, tr = {r, t, 0, 0x80402010, uR, vT, 1, 0};
    const SpriteFixture::Vertex br = {r, b, 0, 0x80402010, uR, vB, 1, 1}, bl = {l, b, 0, 0x80402010, uL, vB, 0, 1};
    const std::vector<SpriteFixture::Vertex> quad = {tl, tr, br, tl, br, bl};
    EXPECT_EQ(Video::PrimitiveTriangleList, DrawAt(0).type);
    ASSERT_EQ(32, DrawAt(0).stride);
    const std::vector<SpriteFixture::Vertex> drawn = SpriteFixture::VerticesOf(DrawAt(0));
    ASSERT_EQ(quad.size(), drawn.size());
    EXPECT_EQ(0, std::memcmp(quad.data(), drawn.data(), quad.size() * sizeof(SpriteFixture::Vertex)));

    const std::vector<SpriteFixture::Vertex> line = {{3, 4, 0, 0x11223344, SpriteFixture::BarUvs[0], SpriteFixture::BarUvs[1], 0, 0},
                                      {50, 7, 0, 0x11223344, SpriteFixture::BarUvs[2], SpriteFixture::BarUvs[3], 1, 1}};
    EXPECT_EQ(Video::PrimitiveLineList, DrawAt(1).type);
    const std::vector<SpriteFixture::Vertex> drawnLine = SpriteFixture::VerticesOf(DrawAt(1));
    ASSERT_EQ(line.size(), drawnLine.size());
    EXPECT_EQ(0, std::memcmp(line.data(), drawnLine.data(), line.size() * sizeof(SpriteFixture::Vertex)));
}

// Rotation turns the rectangle clockwise on screen about its centre, keeping the texture corners; any rotation but
// exactly 0 takes that path.
TEST_F(SpriteBatch, RotatedSpritesTurnAboutTheirCentre)
{
    const struct
    {
        float rotation;
        std::vector<std::pair<float, float>> corners;  // TL, TR, BR, BL before the centre-pixel offset
    } cases[] = {
        // (10, 20)-(30, 60), centre (20, 40): the top-left corner goes to the right, above the centre.
        {90.0f, {{40, 30}, {40, 50}, {0, 50}, {0, 30}}},
        {-90.0f, {{0, 50}, {0, 30}, {40, 30}, {40, 50}}},
        {180.0f, {{30, 60}, {10, 60}, {10, 20}, {30, 20}}},
        {-0.0f, {{10, 20}, {30, 20}, {30, 60}, {10, 60}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        Recording::Clear();
        SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        sprites.AddSprite(Sprite(sheetA, L"quad"), 10, 20, 30, 60, BatchWhite, c.rotation);
        sprites.End();
        ASSERT_EQ(1, DrawCount());
        const std::vector<SpriteFixture::Vertex> drawn = SpriteFixture::VerticesOf(DrawAt(0));
        ASSERT_EQ(6u, drawn.size());
        const size_t order[4] = {0, 1, 2, 5};
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(c.corners[k].first - 0.5f, drawn[order[k]].x, 1e-4f) << "corner " << k;
            EXPECT_NEAR(c.corners[k].second - 0.5f, drawn[order[k]].y, 1e-4f) << "corner " << k;
        }
        EXPECT_EQ(std::make_pair(SpriteFixture::QuadUvs[0], SpriteFixture::QuadUvs[1]), std::make_pair(drawn[0].u, drawn[0].v));
        EXPECT_EQ(std::make_pair(1.0f, 1.0f), std::make_pair(drawn[2].s, drawn[2].t));
        EXPECT_EQ(drawn[0].x, drawn[3].x);
    }

    // Exactly 0 is the unrotated path, bit for bit; NaN is not.
    Recording::Clear();
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 10, 20, 30, 60, BatchWhite, 0.0f);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 10, 20, 30, 60, BatchWhite, std::nanf(""));
    sprites.End();
    ASSERT_EQ(1, DrawCount());
    const std::vector<SpriteFixture::Vertex> drawn = SpriteFixture::VerticesOf(DrawAt(0));
    ASSERT_EQ(12u, drawn.size());
    EXPECT_EQ(9.5f, drawn[0].x);
    EXPECT_TRUE(std::isnan(drawn[6].x));
}

// The natural-size adders take the sheet record's size.
TEST_F(SpriteBatch, NaturalSizeFromTheSheetRecord)
{
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 7, 9, BatchWhite);
    sprites.AddSprite(Sprite(sheetA, L"bar"), -3, 2, BatchWhite, 0.0f);
    sprites.End();
    ASSERT_EQ(1, DrawCount());
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{7, 9, 27, 19}, {-3, 2, 5, 6}}), SpriteFixture::BoxesOf(DrawAt(0)));
}

// A batch that does not fit the 8 MB of dynamic vertices is dropped whole, and drawing goes on with the next one.
TEST_F(SpriteBatch, ABatchTooLargeIsDroppedWhole)
{
    Recording::KeepVertices(false);
    delete context;
    context = new Video::Context(Video::Device::Get(), Engine::MainLoop::DynamicVertexBytes, 0, 0, nullptr, nullptr);
    context->SetRenderTarget(target, nullptr);
    const Sprite a(sheetA, L"quad"), b(sheetB, L"quad");
    for (int32_t sprites : {43690, 43691})
    {
        SCOPED_TRACE(sprites);
        Recording::Clear();
        SpriteContext batch(*context);
        batch.Begin(1.0f, nullptr, nullptr);
        for (int32_t i = 0; i < sprites; ++i)
            batch.AddSprite(a, i % 600, i % 400, BatchWhite);
        batch.AddSprite(b, 0, 0, BatchWhite);
        batch.End();
        const std::wstring log = Recording::Log(context);
        const std::wstring first = L"ContextData::BeginVertices(" + std::to_wstring(sprites * 6) + L", 32)\n";
        const size_t at = log.find(first);
        ASSERT_NE(std::wstring::npos, at);
        const std::wstring after = log.substr(at + first.size());
        const bool fits = sprites == 43690;
        EXPECT_EQ(fits, after.rfind(L"ContextData::EndVertices(0)", 0) == 0);
        // Sheet B's sprite is drawn either way.
        EXPECT_NE(std::wstring::npos, after.find(L"ContextData::BeginVertices(6, 32)\nContextData::EndVertices(0)"));
    }
}

// The scissor is kept in device pixels, set in units: units divided by the scale. An unchanged rectangle changes
// nothing; the batch is drawn with the scissor in force when it was queued. Begin makes transform 0 the identity,
// End leaves the whole device as the context's scissor.
TEST_F(SpriteBatch, ScissorInUnitsAndPixels)
{
    const Math::Matrix identity = Math::Matrix::Identity();
    const Math::Matrix moved(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                             Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f), Math::Vector4(5.0f, 6.0f, 7.0f, 1.0f));
    context->SetTransform(0, moved);
    SpriteContext sprites(*context);
    sprites.Begin(2.0f, nullptr, nullptr);
    EXPECT_EQ(0, std::memcmp(&context->_transforms[0], &identity, sizeof(Math::Matrix)));
    EXPECT_EQ(Video::Viewport(0, 0, SpriteFixture::TargetWidth, SpriteFixture::TargetHeight), sprites.GetScreenScissor());

    sprites.AddSprite(Sprite(sheetA, L"quad"), 0, 0, BatchWhite);
    EXPECT_EQ(Video::Viewport(0, 0, SpriteFixture::TargetWidth * 2, SpriteFixture::TargetHeight * 2), sprites.SetScissor(10, 10, 100, 50));
    EXPECT_EQ(Video::Viewport(5, 5, 50, 25), sprites.GetScreenScissor());
    EXPECT_EQ(Video::Viewport(10, 10, 100, 50), sprites.GetScissor());
    ASSERT_EQ(1, DrawCount());
    EXPECT_EQ(Video::Viewport(0, 0, SpriteFixture::TargetWidth, SpriteFixture::TargetHeight), DrawAt(0).scissor);

    sprites.AddSprite(Sprite(sheetA, L"quad"), 0, 0, BatchWhite);
    EXPECT_EQ(Video::Viewport(10, 10, 100, 50), sprites.SetScissor(Video::Viewport(10, 10, 100, 50)));
    EXPECT_EQ(Video::Viewport(10, 10, 100, 50), sprites.SetScissor(11, 11, 101, 51));  // the same pixels
    EXPECT_EQ(1, DrawCount());
    // Truncated toward zero both ways: -3 / 2 is -1 pixel, -1 pixel is -2 units.
    sprites.SetScissor(-3, 7, 9, 1);
    EXPECT_EQ(Video::Viewport(-1, 3, 4, 0), sprites.GetScreenScissor());
    EXPECT_EQ(Video::Viewport(-2, 6, 8, 0), sprites.GetScissor());
    ASSERT_EQ(2, DrawCount());
    EXPECT_EQ(Video::Viewport(5, 5, 50, 25), DrawAt(1).scissor);

    sprites.SetScreenScissor(Video::Viewport(1, 2, 3, 4));
    EXPECT_EQ(Video::Viewport(2, 4, 6, 8), sprites.GetScissor());
    sprites.End();
    const Video::Device* device = Video::Device::Get();
    EXPECT_EQ(Video::Viewport(0, 0, device->GetWidth(), device->GetHeight()), context->_scissor);
}

namespace
{
    // The glyph draws of the kept draws: per line (from the baseline y), the characters drawn on it, and each glyph's
    // box.
    struct DrawnText
    {
        std::vector<std::wstring> lines;
        std::vector<SpriteFixture::Box> boxes;
    };

    DrawnText TextOf(int32_t y)
    {
        DrawnText text;
        for (int32_t d = 0; d < Recording::VertexDraws().GetCount(); ++d)
        {
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(Recording::VertexDraws()[d]);
            const std::vector<SpriteFixture::Box> boxes = SpriteFixture::BoxesOf(Recording::VertexDraws()[d]);
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                const SpriteFixture::Glyph& glyph = SpriteFixture::SpriteFiles::GlyphOf(vertices[i * 6]);
                const int32_t baseline = static_cast<int32_t>(boxes[i].bottom) + glyph.kerning.offset;
                const size_t line = static_cast<size_t>((baseline - y) / SpriteFixture::LineHeight);
                if (text.lines.size() <= line)
                    text.lines.resize(line + 1);
                text.lines[line] += glyph.character;
                text.boxes.push_back(boxes[i]);
            }
        }
        return text;
    }
}

// Wrapped text breaks its lines where the font's measuring does: the same table checks the lines drawn and the
// size measured.
TEST_F(SpriteBatch, WrappedTextBreaksWhereMeasuringDoes)
{
    const struct
    {
        const wchar_t* text;
        int32_t width;
        std::vector<std::wstring> lines;  // the characters drawn on each line (spaces draw too)
        int32_t measuredWidth;
    } cases[] = {
        {L"ab\ncd", 1000, {L"ab", L"cd"}, 15},
        {L"ab ab", 20, {L"ab", L"ab"}, 15},
        {L"ab a b", 30, {L"ab a", L"b"}, 27},
        {L"ab\n\ncd", 1000, {L"ab", L"", L"cd"}, 15},
        {L"a\tb", 20, {L"a", L"b"}, 8},
        {L"a\tb", 100, {L"ab"}, 39},
        // A word wider than the width: the character before the one that reached it moves on too.
        {L"abcabc", 20, {L"ab", L"ca", L"bc"}, 19},
        // A line keeps its first character, however narrow the width; such a line measures the pen after it, its
        // trail left out.
        {L"Wab", 0, {L"W", L"a", L"b"}, 28},
        {L"", 50, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << std::wstring(c.text).c_str() << "\" at " << c.width);
        Recording::Clear();
        SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        sprites.AddFont(font, System::String(c.text), true, c.width, SpriteContext::AlignLeft, 100, 200, BatchWhite);
        sprites.End();
        std::vector<std::wstring> expected = c.lines;
        std::vector<std::wstring> drawn = TextOf(200).lines;
        // Lines of nothing but spaces or nothing at all draw no glyph of their own at their end.
        while (!expected.empty() && expected.back().empty())
            expected.pop_back();
        EXPECT_EQ(expected, drawn);

        int32_t width = 0, height = 0;
        font->ComputeStringWidthHeight(System::String(c.text), true, c.width, width, height);
        EXPECT_EQ(static_cast<int32_t>(c.lines.empty() ? 1 : c.lines.size()) * SpriteFixture::LineHeight, height);
        EXPECT_EQ(c.measuredWidth, width);
    }
}

// Glyphs sit on the baseline: left at the pen after the lead, bottom at y - offset, the next glyph after the advance
// and the trail. A run after a tab starts at the tab stop. Alignment acts only when wrapping, by the width of the
// characters drawn on the line, the division truncated toward zero.
TEST_F(SpriteBatch, GlyphPlacementAndAlignment)
{
    const struct
    {
        const char* what;
        const wchar_t* text;
        bool wrap;
        int32_t width;
        int32_t align;
        std::vector<SpriteFixture::Box> boxes;
    } cases[] = {
        {"unwrapped", L"abc", false, 0, 0, {{101, 193, 106, 200}, {108, 191, 114, 200}, {116, 197, 119, 202}}},
        {"unwrapped, alignment ignored", L"ab", false, 100, 2, {{101, 193, 106, 200}, {108, 191, 114, 200}}},
        {"centred", L"ab", true, 100, 1, {{143, 193, 148, 200}, {150, 191, 156, 200}}},
        {"right", L"ab", true, 100, 2, {{186, 193, 191, 200}, {193, 191, 199, 200}}},
        {"centred, wider than the width", L"W", true, 10, 1, {{92, 190, 118, 200}}},
        {"right, wider than the width", L"W", true, 10, 2, {{81, 190, 107, 200}}},
        {"right, broken inside a word", L"abca", true, 20, 2,
         {{106, 193, 111, 200}, {113, 191, 119, 200}, {109, 213, 112, 218}, {113, 209, 118, 216}}},
        {"after a tab", L"d\tc", true, 100, 0, {{100, 189, 104, 197}, {133, 197, 136, 202}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recording::Clear();
        SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        sprites.AddFont(font, System::String(c.text), c.wrap, c.width, c.align, 100, 200, BatchWhite);
        sprites.End();
        EXPECT_EQ(c.boxes, TextOf(200).boxes);
    }
}

// In a deferred span glyphs wait: they are drawn after the span's sprites, each clipped by the scissor in force when
// it was added.
TEST_F(SpriteBatch, DeferredGlyphsDrawLastWithTheirScissor)
{
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.BeginDeferredFonts();
    sprites.SetScissor(0, 0, 100, 100);
    sprites.AddFont(font, System::String(L"a"), false, 0, 0, 10, 20, BatchWhite);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 0, 0, BatchWhite);
    sprites.SetScissor(0, 0, 50, 50);
    sprites.AddFont(font, System::String(L"b"), false, 0, 0, 10, 20, BatchWhite);
    sprites.AddSprite(Sprite(sheetB, L"quad"), 0, 0, BatchWhite);
    sprites.AddSprite(Sprite(sheetB, L"bar"), 0, 0, BatchWhite);
    sprites.EndDeferredFonts();
    sprites.AddFont(font, System::String(L"c"), false, 0, 0, 10, 20, BatchWhite);
    sprites.End();

    EXPECT_EQ("A|G|B|G||", BoundImages());
    ASSERT_EQ(5, DrawCount());
    const Video::Viewport scissors[5] = {{0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 50, 50}, {0, 0, 50, 50},
                                         {0, 0, 50, 50}};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(scissors[i], DrawAt(i).scissor) << "draw " << i;
    EXPECT_EQ(L'a', SpriteFixture::SpriteFiles::GlyphOf(SpriteFixture::VerticesOf(DrawAt(1))[0]).character);
    EXPECT_EQ(2u, SpriteFixture::VerticesOf(DrawAt(2)).size() / 6);
    EXPECT_EQ(L'b', SpriteFixture::SpriteFiles::GlyphOf(SpriteFixture::VerticesOf(DrawAt(3))[0]).character);
    EXPECT_EQ(L'c', SpriteFixture::SpriteFiles::GlyphOf(SpriteFixture::VerticesOf(DrawAt(4))[0]).character);
}
