#include "engine/ui/InterfaceFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "object/External.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/Sprite.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using UI::Sprite;
using UI::SpriteCapture;
using UI::SpriteContext;

namespace
{
    constexpr uint32_t CaptureWhite = 0xFFFFFFFF;

    struct SpriteCaptureFiles : SpriteFixture::SpriteFiles
    {
        // A captured sprite record.
        static SpriteCapture::CapturedSprite Captured(int32_t slot, const wchar_t* name, int32_t left, int32_t top,
                                                      int32_t right, int32_t bottom, float rotation = 0.0f,
                                                      uint32_t color = CaptureWhite)
        {
            SpriteCapture::CapturedSprite record;
            record.slot = slot;
            record.name = *name != 0 ? System::String(name) : System::String();
            record.left = left;
            record.top = top;
            record.right = right;
            record.bottom = bottom;
            record.rotation = rotation;
            record.color = color;
            return record;
        }

        // The capture replayed at (x, y) in a pass of its own; the kept draws are the replay's.
        void Replay(const SpriteCapture& capture, int32_t x, int32_t y)
        {
            Recording::Clear();
            SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            capture.Draw(sprites, x, y);
            sprites.End();
        }

        // Every quad the kept draws show.
        static std::vector<SpriteFixture::Box> AllBoxes()
        {
            std::vector<SpriteFixture::Box> boxes;
            for (int32_t i = 0; i < Recording::VertexDraws().GetCount(); ++i)
            {
                const std::vector<SpriteFixture::Box> drawn = SpriteFixture::BoxesOf(Recording::VertexDraws()[i]);
                boxes.insert(boxes.end(), drawn.begin(), drawn.end());
            }
            return boxes;
        }
    };
}

// The batcher feeds the capture every draw lying wholly inside the viewport (bounds inclusive) and every scissor
// change; sheets take slots in order of first use.
TEST_F(SpriteCaptureFiles, TheBatcherRecordsDrawsInsideTheViewportAndScissors)
{
    SpriteCapture capture;
    Video::Viewport viewport(100, 50, 200, 100);
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, &capture, &viewport);
    sprites.AddSprite(Sprite(sheetA, L"quad"), 100, 50, 0x11111111);                // (100, 50)-(120, 60)
    sprites.AddSprite(Sprite(sheetA, L"bar"), 292, 146, 0x22222222, 45.0f);         // ends on the viewport's corner
    sprites.AddSprite(Sprite(sheetB, L"quad"), 99, 60, 0x33333333);                 // 1 unit outside: not recorded
    sprites.SetScissor(110, 55, 50, 40);
    sprites.AddLine(Sprite(sheetB, L"bar"), 120, 90, 130, 70, 0x44444444);
    sprites.AddFont(font, System::String(L"a"), false, 0, 0, 200, 100, 0x55555555);
    sprites.SetScissor(0, 0, SpriteFixture::TargetWidth, SpriteFixture::TargetHeight);
    sprites.End();
    EXPECT_EQ(4, DrawCount());  // A, B, the line's B, the glyph: the sprite outside is drawn as well

    ASSERT_EQ(3, capture.GetSheetCount());
    EXPECT_EQ(sheetA, capture.GetSheet(0).Get());
    EXPECT_EQ(sheetB, capture.GetSheet(1).Get());
    EXPECT_EQ(glyphs, capture.GetSheet(2).Get());
    // Moved by the sprites' minimum left and top (100, 50); the glyph's box is (201, 93)-(206, 100).
    const struct
    {
        int32_t slot;
        const wchar_t* name;
        int32_t left, top, right, bottom;
        float rotation;
        uint32_t color;
    } expected[] = {
        {0, L"quad", 0, 0, 20, 10, 0.0f, 0x11111111},   {0, L"bar", 192, 96, 200, 100, 45.0f, 0x22222222},
        {-1, L"", 10, 5, 60, 45, 0.0f, 0},              {1, L"bar", 20, 40, 30, 20, 0.0f, 0x44444444},
        {2, L"a", 101, 43, 106, 50, 0.0f, 0x55555555},  {-2, L"", -100, -50, 540, 430, 0.0f, 0},
    };
    ASSERT_EQ(6, capture.GetRecordCount());
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const SpriteCapture::CapturedSprite& record = capture.GetRecord(i);
        EXPECT_EQ(expected[i].slot, record.slot);
        EXPECT_EQ(System::String(expected[i].name), record.name);
        EXPECT_EQ((std::vector<int32_t>{expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}),
                  (std::vector<int32_t>{record.left, record.top, record.right, record.bottom}));
        EXPECT_EQ(expected[i].rotation, record.rotation);
        EXPECT_EQ(expected[i].color, record.color);
        EXPECT_EQ(expected[i].slot >= 0, capture.GetSprite(i).IsValid());
    }
    EXPECT_EQ(201, capture.GetWidth());
    EXPECT_EQ(101, capture.GetHeight());

    // Recording again starts over, the sheets kept.
    sprites.Begin(1.0f, &capture, &viewport);
    sprites.End();
    EXPECT_EQ(0, capture.GetRecordCount());
    EXPECT_EQ(3, capture.GetSheetCount());
}

// The picture's size covers the sprite records; every record moves to start at (0, 0); a replay draws them from
// where it is asked. A capture without sprites keeps the starting bounds.
TEST_F(SpriteCaptureFiles, MeasuredMovedAndReplayed)
{
    SpriteCapture capture;
    capture.BeginAddingSprites();
    capture.AddSprite(Sprite(sheetA, L"quad"), 100, 50, 140, 90, 0.0f, CaptureWhite);
    capture.AddSprite(Sprite(sheetB, L"bar"), 120, 70, 200, 100, 0.0f, CaptureWhite);
    capture.EndAddingSprites();
    EXPECT_EQ(101, capture.GetWidth());
    EXPECT_EQ(51, capture.GetHeight());
    EXPECT_EQ(0, capture.GetRecord(0).left);
    EXPECT_EQ(0, capture.GetRecord(0).top);
    EXPECT_EQ(1, capture.GetRecord(1).slot);
    Replay(capture, 10, 10);
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{10, 10, 50, 50}, {30, 30, 110, 60}}), AllBoxes());

    SpriteCapture empty;
    empty.BeginAddingSprites();
    empty.AddScissor(5, 6, 7, 8, false);
    empty.EndAddingSprites();
    EXPECT_EQ(-65535, empty.GetWidth());
    EXPECT_EQ(-65535, empty.GetHeight());
    const SpriteCapture::CapturedSprite& moved = empty.GetRecord(0);
    EXPECT_EQ((std::vector<int32_t>{5 - 32768, 6 - 32768, 7 - 32768, 8 - 32768}),
              (std::vector<int32_t>{moved.left, moved.top, moved.right, moved.bottom}));
}

// A replayed scissor is clamped to the scissor in force, which is in force again after the replay; a sprite of a
// wireframe sheet comes back as a line from its top-left to its bottom-right corner.
TEST_F(SpriteCaptureFiles, ReplayedScissorsAreClampedAndWireframeSpritesAreLines)
{
    SpriteCapture capture;
    capture.BeginAddingSprites();
    capture.AddScissor(-50, -40, 500, 30, false);
    capture.AddSprite(Sprite(sheetA, L"quad"), 0, 0, 20, 10, 0.0f, CaptureWhite);
    capture.AddScissor(0, 0, 0, 0, true);
    capture.AddSprite(Sprite(wire, L"bar"), 5, 6, 25, 16, 0.0f, 0x12345678);
    capture.EndAddingSprites();

    Recording::Clear();
    SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    sprites.SetScissor(10, 20, 200, 100);
    capture.Draw(sprites, 30, 40);
    EXPECT_EQ(Video::Viewport(10, 20, 200, 100), sprites.GetScissor());
    sprites.End();

    ASSERT_EQ(2, DrawCount());
    // (30 - 50, 40 - 40)-(30 + 500, 40 + 30) clamped to (10, 20)-(210, 120), then one unit wider and taller.
    EXPECT_EQ(Video::Viewport(10, 20, 201, 51), DrawAt(0).scissor);
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{30, 40, 50, 50}}), SpriteFixture::BoxesOf(DrawAt(0)));
    EXPECT_EQ(Video::Viewport(10, 20, 200, 100), DrawAt(1).scissor);
    EXPECT_EQ(Video::PrimitiveLineList, DrawAt(1).type);
    const std::vector<SpriteFixture::Vertex> line = SpriteFixture::VerticesOf(DrawAt(1));
    ASSERT_EQ(2u, line.size());
    EXPECT_EQ(std::make_pair(35.0f, 46.0f), std::make_pair(line[0].x, line[0].y));
    EXPECT_EQ(std::make_pair(55.0f, 56.0f), std::make_pair(line[1].x, line[1].y));
    EXPECT_EQ(0x12345678u, line[0].color);
}

// A capture is a resource: saved and loaded, its names resolved in its sheets. A record whose name, sheet or slot is
// missing replays nothing.
TEST_F(SpriteCaptureFiles, SavedLoadedAndResolvedByName)
{
    SpriteCapture capture;
    capture.BeginAddingSprites();
    capture.AddSprite(Sprite(sheetA, L"quad"), 0, 0, 20, 10, 30.0f, 0x01020304);
    capture.AddScissor(1, 2, 3, 4, false);
    capture.AddSprite(Sprite(sheetB, L"bar"), 4, 4, 12, 8, 0.0f, CaptureWhite);
    capture.EndAddingSprites();
    ASSERT_TRUE(capture.Save(CompiledFile(L"Captures\\Saved.cap")));

    // The stored form, laid out by the resource writer.
    ResourceWriter::SpriteCaptureDescription described;
    described.sheets.Add(sheetA->GetPath());
    described.sheets.Add(sheetB->GetPath());
    described.width = 21;
    described.height = 11;
    described.records.Add(Captured(0, L"quad", 0, 0, 20, 10, 30.0f, 0x01020304));
    described.records.Add(Captured(-1, L"", 1, 2, 3, 4, 0.0f, 0));
    described.records.Add(Captured(1, L"bar", 4, 4, 12, 8));
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteSpriteCaptureData(stream, described); }),
              InterfaceFixture::Saved(capture));

    const SpriteCapture* loaded = Load<SpriteCapture>(L"Captures\\Saved.cap");
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(3, loaded->GetRecordCount());
    EXPECT_EQ(Sprite(sheetA, 0), loaded->GetSprite(0));
    EXPECT_EQ(Sprite(), loaded->GetSprite(1));
    EXPECT_EQ(Sprite(sheetB, 1), loaded->GetSprite(2));
    EXPECT_EQ(21, loaded->GetWidth());

    // Records that name what is not there: a name the sheet lacks, a slot past the sheets, a slot below -2, an
    // absent sheet.
    ResourceWriter::SpriteCaptureDescription broken;
    broken.sheets.Add(System::Filename(L"Sheets\\A.rsc"));
    broken.sheets.Add(System::Filename(L"Sheets\\Missing.rsc"));
    broken.sheets.Add(System::Filename());
    broken.records.Add(Captured(0, L"nothing", 0, 0, 5, 5));
    broken.records.Add(Captured(3, L"quad", 0, 0, 5, 5));
    broken.records.Add(Captured(-3, L"quad", 0, 0, 5, 5));
    broken.records.Add(Captured(1, L"quad", 0, 0, 5, 5));
    broken.records.Add(Captured(2, L"quad", 0, 0, 5, 5));
    broken.records.Add(Captured(0, L"bar", 7, 8, 15, 12));
    ASSERT_TRUE(ResourceWriter::WriteSpriteCapture(CompiledFile(L"Captures\\Broken.cap"), broken));
    const SpriteCapture* partial = Load<SpriteCapture>(L"Captures\\Broken.cap");
    ASSERT_NE(nullptr, partial);
    EXPECT_EQ(-1, partial->GetSprite(0).Index());
    EXPECT_TRUE(partial->GetSheet(1).IsNull());
    Replay(*partial, 0, 0);
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{7, 8, 15, 12}}), AllBoxes());
}

TEST_F(SpriteCaptureFiles, UnsoundFilesAreRefused)
{
    using namespace StoredForm;
    const Bytes record = Concat({I32(0), Text(L"quad"), I32(0), I32(0), I32(5), I32(5), Floats({0.0f}), U32(CaptureWhite)});
    const struct
    {
        const char* what;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"whole", Block(Concat({I32(0), I32(1), I32(1), I32(1), record})), true},
        {"cut short in a record", Truncated(Block(Concat({I32(0), I32(1), I32(1), I32(1), record})), 12), false},
        {"more records than bytes", Block(Concat({I32(0), I32(1), I32(1), I32(2), record})), false},
        {"a negative record count", Block(Concat({I32(0), I32(1), I32(1), I32(-1), record})), false},
        {"a huge sheet count", Block(Concat({I32(0x7FFFFFFF), I32(1), I32(1), I32(1), record})), false},
        {"a negative sheet count", Block(Concat({I32(-5), I32(1), I32(1), I32(1), record})), false},
        {"no size", Block(Concat({I32(0)})), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteCapture capture;
        EXPECT_EQ(c.loads, InterfaceFixture::Read(capture, c.bytes));
        if (!c.loads)
        {
            EXPECT_EQ(0, capture.GetRecordCount());
        }
    }
}

// Truncated and mutated files: a clean refusal, or a capture whose replay draws only records it can resolve.
TEST_F(SpriteCaptureFiles, MutatedFilesLoadSoundOrNotAtAll)
{
    ResourceWriter::SpriteCaptureDescription described;
    described.sheets.Add(System::Filename(L"Sheets\\A.rsc"));
    described.sheets.Add(System::Filename(L"Sheets\\B.rsc"));
    described.width = 40;
    described.height = 30;
    described.records.Add(Captured(0, L"quad", 0, 0, 20, 10));
    described.records.Add(Captured(-1, L"", 1, 2, 30, 20));
    described.records.Add(Captured(1, L"bar", 4, 4, 12, 8, 10.0f));
    described.records.Add(Captured(-2, L"", 0, 0, 0, 0));
    described.records.Add(Captured(0, L"bar", 9, 9, 39, 29));
    const System::Filename file = CompiledFile(L"Captures\\Fuzzed.cap");
    ASSERT_TRUE(ResourceWriter::WriteSpriteCapture(file, described));
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteSpriteCaptureData(stream, described); });

    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<SpriteCapture>(file, stored.size(), 120, [&](SpriteCapture& read) {
        int32_t replayable = 0;
        for (int32_t i = 0; i < read.GetRecordCount(); ++i)
        {
            const int32_t slot = read.GetRecord(i).slot;
            if (slot >= 0 && slot < read.GetSheetCount() && read.GetSprite(i).IsValid())
                ++replayable;
            else
                EXPECT_FALSE(read.GetSprite(i).IsValid());
        }
        Replay(read, 3, 4);
        int32_t drawn = 0;
        for (int32_t d = 0; d < DrawCount(); ++d)
            drawn += DrawAt(d).vertices.GetCount() / DrawAt(d).stride / (DrawAt(d).type == Video::PrimitiveLineList ? 2 : 6);
        EXPECT_EQ(replayable, drawn);
    });
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 120);
}
