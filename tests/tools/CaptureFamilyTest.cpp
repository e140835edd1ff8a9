// The data builder's sprite captures: the source form a capture writes of itself compiles back into an equal capture.
#include "tools/BuilderFixture.h"

#include "ui/Sprite.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BuilderFixture::LoadBuilt;

namespace
{
    struct CaptureSources : BuilderFixture::Scratch
    {
        // A sheet of two one-pixel pictures "one" and "two".
        void PutSheet()
        {
            Put(L"Look.rsc", "<Material/>");
            Put(L"Pieces/One.png", BuilderFixture::Png(1, 1, {255, 0, 0, 255}));
            // Both sprites show the same picture and differ by name and index: "one & only" is 0
            // and "two" is 1. The ampersand has to be written as an entity here, and the capture's
            // text form must cope with it too.
            Put(L"Dialog/Sheet.rsc", "<SpriteSheet id=\"pieces\" material=\"Look.rsc\">\n"
                                     "  <Sprite name=\"one &amp; only\" picture=\"../Pieces/One.png\"/>\n"
                                     "  <Sprite name=\"two\" picture=\"../Pieces/One.png\"/>\n"
                                     "</SpriteSheet>\n");
        }
    };

    // A copy of one captured record that owns its name, so it can be compared after the capture it
    // came from is gone.
    struct Record
    {
        int32_t slot;
        std::wstring name;
        int32_t left, top, right, bottom;
        float rotation;
        uint32_t color;
        // The rotation is compared exactly, without a tolerance: the text form has to carry enough
        // digits to give back the same float.
        bool operator==(const Record& other) const
        {
            return slot == other.slot && name == other.name && left == other.left && top == other.top &&
                   right == other.right && bottom == other.bottom && rotation == other.rotation &&
                   color == other.color;
        }
    };

    // Copies the records in their order, so comparing two results also compares the drawing order.
    std::vector<Record> RecordsOf(const UI::SpriteCapture& capture)
    {
        std::vector<Record> records;
        for (int32_t i = 0; i < capture.GetRecordCount(); ++i)
        {
            const UI::SpriteCapture::CapturedSprite& r = capture.GetRecord(i);
            // Scissor records have the null name.
            const wchar_t* name = r.name.Get() != nullptr ? r.name.Get() : L"";
            records.push_back(Record{r.slot, name, r.left, r.top, r.right, r.bottom,
                                     r.rotation, r.color});
        }
        return records;
    }
}

// The developer panel's save: a capture written as text into the source folder with the identifier "resource" is
// a source the builder makes into the same capture, sheets, names and all.
TEST_F(CaptureSources, ASavedCaptureCompilesBackIntoAnEqualOne)
{
    // The sheet is built by itself first, because the capture needs a loaded sheet to take its
    // sprites from.
    PutSheet();
    BuilderFixture::BuildRun first = Build();
    ASSERT_TRUE(first.built) << first.Text();

    // Declared outside the block below, since the capture and the cache end with it and these
    // values are compared after the second build.
    std::vector<Record> records;
    int32_t width = 0, height = 0;
    {
        // Lives only to the end of this block, so the first cache is gone before the second build
        // works on the same output folder.
        BuilderFixture::CacheOnOutput cache(Output(L""));
        const UI::SpriteSheet* sheet = LoadBuilt<UI::SpriteSheet>(L"Dialog/Sheet.rsc:pieces");
        ASSERT_NE(nullptr, sheet);
        UI::SpriteCapture capture;
        capture.BeginAddingSprites();
        // Chosen to be hard on the text form: a name with an ampersand, a negative coordinate and
        // a colour with its top bit set. The 0.1f of the other sprite has no exact binary form,
        // which tests the digits written.
        capture.AddSprite(UI::Sprite(sheet, System::String(L"one & only")), -7, 12, 40, 30, 22.5f, 0x80FF00FF);
        capture.AddScissor(-1, 2, 300, 400, false);
        capture.AddSprite(UI::Sprite(sheet, System::String(L"two")), 3, 4, 5, 6, 0.1f, 0xFFFFFFFF);
        capture.AddScissor(0, 0, 640, 480, true);
        capture.EndAddingSprites();
        records = RecordsOf(capture);
        width = capture.GetWidth();
        height = capture.GetHeight();
        // Saved into the source folder, not the output, so the next build picks it up like any
        // other source.
        ASSERT_TRUE(capture.SaveText(System::Filename(Source(L"Dialog/Capture.rsc").c_str()),
                                     System::Filename(L"resource")));
    }

    BuilderFixture::BuildRun second = Build();
    ASSERT_TRUE(second.built) << second.Text();
    // Only the new capture is written; the material and the sheet have not changed since the first
    // build and are left alone.
    EXPECT_EQ(1, second.written);
    BuilderFixture::CacheOnOutput cache(Output(L""));
    // Loaded by the bare file path, with no ":id" part, which is what saving under the identifier
    // "resource" leads to.
    const UI::SpriteCapture* built = LoadBuilt<UI::SpriteCapture>(L"Dialog/Capture.rsc");
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(width, built->GetWidth());
    EXPECT_EQ(height, built->GetHeight());
    EXPECT_EQ(records, RecordsOf(*built));
    // Two sprites were added from one sheet, and it must be listed once, with both records sharing
    // its slot.
    ASSERT_EQ(1, built->GetSheetCount());
    const UI::SpriteSheet* sheet = LoadBuilt<UI::SpriteSheet>(L"Dialog/Sheet.rsc:pieces");
    EXPECT_EQ(sheet, built->GetSheet(0).Get());
    EXPECT_EQ(UI::Sprite(sheet, 0), built->GetSprite(0));
    // GetSprite counts records, scissors included: the sprites are records 0 and 2, with a scissor
    // at 1 between them.
    EXPECT_EQ(UI::Sprite(sheet, 1), built->GetSprite(2));
}

TEST_F(CaptureSources, BadCapturesFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<SpriteCapture>\n<Record slot=\"0\"/></SpriteCapture>", L"src/Capture.rsc(2): the slot 0 names no <Sheet>"},
        {"<SpriteCapture>\n<Record slot=\"-3\"/></SpriteCapture>", L"src/Capture.rsc(2): bad value of \"slot\""},
        {"<SpriteCapture>\n<Sheet path=\"Look.rsc\"/></SpriteCapture>",
         L"src/Capture.rsc(2): the resource \"Look.rsc\" is a Material, not a SpriteSheet"},
        {"<SpriteCapture>\n<Record color=\"red\"/></SpriteCapture>", L"src/Capture.rsc(2): bad value of \"color\""},
        {"<SpriteCapture>\n<Picture/></SpriteCapture>", L"src/Capture.rsc(2): unknown element <Picture> in <SpriteCapture>"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // Serves as the wrong type for the case whose <Sheet> points to it.
        Put(L"Look.rsc", "<Material/>");
        Put(L"Capture.rsc", c.source);
        BuildRefused(c.message);
    }
}
