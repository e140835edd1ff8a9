// The sprite batcher: one draw per run of a sheet, counted on the recording plug-in (draws per frame / sheet changes
// must be exactly 1.0); 10,000 sprites of one sheet (one batch) against 10,000 one-sprite batches (goal: ratio at
// least 10); and 1,000 glyphs of text wrapped, measured and drawn by a sprite context against a plain loop that only
// places the same glyphs' quads from their spacing records through the same glyph table (goal: ratio at least 0.33,
// the sprite context at most three times the loop's time).
#include "BenchComparison.h"
#include "BenchMaterials.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteContext.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/VertexLayout.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int Rounds = 15;
    constexpr int SpriteCount = 10000;
    constexpr int GlyphCount = 1000;
    constexpr int RunCount = 100;
    constexpr int RunLength = 10;
    constexpr int32_t WrapWidth = 300;
    constexpr int32_t LineHeight = 16;
    constexpr int32_t Baseline = 4;
    constexpr uint32_t White = 0xFFFFFFFF;
    constexpr int32_t DynamicVertexBytes = 0x800000;
    // Room for the text's quads and little more, so that every pass writes them into the same (warm) bytes, as the
    // plain loop writes its quads into one array.
    constexpr int32_t TextVertexBytes = 0x40000;
    constexpr int32_t QuadVertexCount = UI::SpriteContext::SpriteVertexCount;

    // The engine starts on the recording plug-in: its folder is made the one searched for plug-ins before the
    // engine starts.
    const bool recordingFolder = (Recording::SearchPluginFolder(true), true);

    UI::SpriteSheet::SpriteInfo SpriteBenchRecord(const wchar_t* name, int32_t width, int32_t height)
    {
        UI::SpriteSheet::SpriteInfo info;
        info.name = System::String(name);
        info.width = width;
        info.height = height;
        info.uRight = 1.0f;
        info.vBottom = 1.0f;
        return info;
    }

    // Sheets A and B (record "quad", 20 x 10) and a font of the letters a-z and space on a glyph sheet, all over one
    // material whose pass reads the sprite vertex.
    struct SpriteBenchResources
    {
        const UI::SpriteSheet* sheets[2] = {};
        const UI::Font* font = nullptr;

        bool Make()
        {
            if (Bench::ReadPositionMaterial(L"Sprite", 0) == nullptr)
                return false;

            const wchar_t* sheetPaths[2] = {L"Bench\\A.rsc", L"Bench\\B.rsc"};
            for (int i = 0; i < 2; ++i)
            {
                ResourceWriter::SpriteSheetDescription sheet;
                sheet.material = System::Filename(L"Bench\\Sprite.mi");
                sheet.sprites.Add(SpriteBenchRecord(L"quad", 20, 10));
                sheets[i] = Bench::ReadResource<UI::SpriteSheet>(
                    sheetPaths[i], [&](IO::Stream& stream) { ResourceWriter::WriteSpriteSheetData(stream, sheet); });
                if (sheets[i] == nullptr)
                    return false;
            }

            // Letters of 5 to 9 pixels with a lead and trail of 0 or 1; the space takes 4.
            ResourceWriter::SpriteSheetDescription glyphSheet;
            glyphSheet.material = System::Filename(L"Bench\\Sprite.mi");
            ResourceWriter::FontDescription description;
            description.height = LineHeight;
            description.baseline = Baseline;
            description.sheet = System::Filename(L"Bench\\Glyphs.rsc");
            description.glyphs.SetCount(L'z' + 1, UI::Font::NoGlyph);
            const wchar_t space[2] = {L' ', 0};
            glyphSheet.sprites.Add(SpriteBenchRecord(space, 0, 0));
            description.glyphs[L' '] = 0;
            description.kerning.Add(UI::Font::Kerning{0, 4, 0, 0});
            for (wchar_t c = L'a'; c <= L'z'; ++c)
            {
                const int32_t i = c - L'a';
                const wchar_t name[2] = {c, 0};
                glyphSheet.sprites.Add(SpriteBenchRecord(name, 5 + i % 5, 7 + i % 4));
                description.glyphs[c] = static_cast<uint16_t>(description.kerning.GetCount());
                description.kerning.Add(UI::Font::Kerning{i % 2, (i / 2) % 2, 5 + i % 5, i % 3 - 1});
            }
            if (Bench::ReadResource<UI::SpriteSheet>(L"Bench\\Glyphs.rsc", [&](IO::Stream& stream) {
                    ResourceWriter::WriteSpriteSheetData(stream, glyphSheet);
                }) == nullptr)
                return false;
            font = Bench::ReadResource<UI::Font>(
                L"Bench\\Body.fnt", [&](IO::Stream& stream) { ResourceWriter::WriteFontData(stream, description); });
            return font != nullptr;
        }
    };

    // 1,000 characters: words of 2 to 9 letters between single spaces.
    System::String SpriteBenchText()
    {
        std::mt19937 random(38);
        std::wstring text;
        while (static_cast<int>(text.size()) < GlyphCount)
        {
            const int length = 2 + static_cast<int>(random() % 8);
            for (int i = 0; i < length; ++i)
                text += static_cast<wchar_t>(L'a' + random() % 26);
            text += L' ';
        }
        text.resize(GlyphCount);
        return System::String(text.c_str());
    }

    // One pass of a sprite context (kept between passes, as a frame's drawing keeps it) over the context's colour
    // target; its seconds (emptying the plug-in's record before is not timed).
    double SpriteBenchPass(UI::SpriteContext& sprites, const std::function<void(UI::SpriteContext&)>& add)
    {
        Recording::Clear();
        const double start = Bench::Now();
        sprites.Begin(1.0f, nullptr, nullptr);
        add(sprites);
        sprites.End();
        return Bench::Now() - start;
    }
}

int RunBenchmark(int, char**)
{
    printf("Sprite benchmark: %d sprites in one batch against one-sprite batches, %d glyphs drawn against a plain "
           "loop, %d-bit build\n",
           SpriteCount, GlyphCount, static_cast<int>(sizeof(void*) * 8));
    if (!recordingFolder || Video::Device::Get() == nullptr)
    {
        fprintf(stderr, "The engine has no video device.\n");
        return 1;
    }
    SpriteBenchResources resources;
    if (!resources.Make())
        return 1;
    const UI::Sprite sprites[2] = {UI::Sprite(resources.sheets[0], 0), UI::Sprite(resources.sheets[1], 0)};

    std::unique_ptr<Video::Context> context(
        new Video::Context(Video::Device::Get(), DynamicVertexBytes, 0, 0, nullptr, nullptr));
    std::unique_ptr<Video::Context> textContext(
        new Video::Context(Video::Device::Get(), TextVertexBytes, 0, 0, nullptr, nullptr));
    if (!context->BeginCommands() || !textContext->BeginCommands())
    {
        fprintf(stderr, "The frame did not begin.\n");
        return 1;
    }

    // Runs of ten sprites, the sheet changing between runs: one draw per run.
    UI::SpriteContext batcher(*context);
    const int32_t drawsBefore = context->GetDrawsSubmitted();
    SpriteBenchPass(batcher, [&](UI::SpriteContext& pass) {
        for (int run = 0; run < RunCount; ++run)
        {
            for (int i = 0; i < RunLength; ++i)
                pass.AddSprite(sprites[run % 2], i * 20, run * 5, White);
        }
    });
    const int32_t draws = context->GetDrawsSubmitted() - drawsBefore;
    printf("Draws per frame / sheet changes: %.1f (%d draws for %d runs of a sheet, goal exactly 1.0)\n",
           static_cast<double>(draws) / RunCount, draws, RunCount);

    Bench::Comparison("10,000 sprites of one sheet against one-sprite batches (goal: ratio at least 10)",
                      Bench::Unit::Milliseconds())
        .Engine([&] {
            return SpriteBenchPass(batcher, [&](UI::SpriteContext& pass) {
                for (int i = 0; i < SpriteCount; ++i)
                    pass.AddSprite(sprites[0], i % 50 * 20, i / 50 * 4, White);
            });
        })
        .Reference("10,000 one-sprite batches",
                   [&] {
                       return SpriteBenchPass(batcher, [&](UI::SpriteContext& pass) {
                           for (int i = 0; i < SpriteCount; ++i)
                               pass.AddSprite(sprites[i % 2], i % 50 * 20, i / 50 * 4, White);
                       });
                   })
        .Run(Rounds);

    // The plain loop sums the glyphs' spacing records into lines broken at a space past the width (its measuring),
    // then places every glyph as the sprite batcher does (pen, trail, lead, advance, offset) and writes the six
    // corners of its quad into an array; it neither queues nor draws.
    const System::String text = SpriteBenchText();
    const Object::ExternalPtr<UI::Font> font(resources.font);
    const UI::SpriteSheet& glyphSheet = *resources.font->GetSpriteSheet().Get();
    std::vector<UI::SpriteContext::SpriteVertex> corners(static_cast<size_t>(GlyphCount) * QuadVertexCount);
    UI::SpriteContext textBatcher(*textContext);
    Bench::Comparison("1,000 glyphs measured and drawn against a plain loop (goal: ratio at least 0.33)",
                      Bench::Unit::NanosecondsPer(GlyphCount))
        .Engine([&] {
            return SpriteBenchPass(textBatcher, [&](UI::SpriteContext& pass) {
                int32_t width = 0;
                int32_t height = 0;
                resources.font->ComputeStringWidthHeight(text, true, WrapWidth, width, height);
                Bench::Consume(static_cast<uint64_t>(width + height));
                pass.AddFont(font, text, true, WrapWidth, UI::SpriteContext::AlignLeft, 0, LineHeight, White);
            });
        })
        .Reference("plain loop over the glyph records",
                   [&] {
                       const double start = Bench::Now();
                       const wchar_t* chars = text.Get();
                       int32_t widest = 0;
                       int32_t lines = 1;
                       int32_t sum = 0;
                       for (int i = 0; i < GlyphCount; ++i)
                       {
                           const int32_t glyph = resources.font->GetSpriteIndex(chars[i]);
                           if (glyph < 0)
                               continue;
                           const UI::Font::Kerning kerning = resources.font->GetKern(glyph);
                           sum += kerning.lead + kerning.advance + kerning.trail;
                           if (chars[i] == L' ' && sum > WrapWidth)
                           {
                               widest = sum > widest ? sum : widest;
                               sum = 0;
                               ++lines;
                           }
                       }
                       Bench::Consume(static_cast<uint64_t>(widest + lines * LineHeight));
                       int32_t pen = 0;
                       int32_t trail = 0;
                       int32_t y = LineHeight;
                       for (int i = 0; i < GlyphCount; ++i)
                       {
                           const int32_t glyph = resources.font->GetSpriteIndex(chars[i]);
                           if (glyph < 0)
                               continue;
                           const UI::Font::Kerning kerning = resources.font->GetKern(glyph);
                           if (chars[i] == L' ' && pen > WrapWidth)
                           {
                               pen = 0;
                               trail = 0;
                               y += LineHeight;
                               continue;
                           }
                           pen += trail + kerning.lead;
                           const float left = static_cast<float>(pen);
                           const float bottom = static_cast<float>(y - kerning.offset);
                           const float top = bottom - static_cast<float>(glyphSheet.Height(glyph));
                           const float right = left + static_cast<float>(glyphSheet.Width(glyph));
                           float uLeft, vTop, uRight, vBottom;
                           glyphSheet.GetUVs(glyph, uLeft, vTop, uRight, vBottom);
                           const UI::SpriteContext::SpriteVertex tl = {left, top, 0.0f, White, uLeft, vTop, 0.0f, 0.0f};
                           const UI::SpriteContext::SpriteVertex tr = {right, top, 0.0f, White, uRight, vTop, 1.0f, 0.0f};
                           const UI::SpriteContext::SpriteVertex br = {right, bottom, 0.0f, White, uRight, vBottom,
                                                                       1.0f, 1.0f};
                           const UI::SpriteContext::SpriteVertex bl = {left, bottom, 0.0f, White, uLeft, vBottom,
                                                                       0.0f, 1.0f};
                           UI::SpriteContext::SpriteVertex* quad = &corners[static_cast<size_t>(i) * QuadVertexCount];
                           quad[0] = tl;
                           quad[1] = tr;
                           quad[2] = br;
                           quad[3] = tl;
                           quad[4] = br;
                           quad[5] = bl;
                           pen += kerning.advance;
                           trail = kerning.trail;
                       }
                       Bench::Consume(corners.data());
                       Bench::Consume(static_cast<uint64_t>(pen + y));
                       return Bench::Now() - start;
                   })
        .Run(Rounds);

    context->EndCommands();
    textContext->EndCommands();
    Recording::Clear();
    return 0;
}
