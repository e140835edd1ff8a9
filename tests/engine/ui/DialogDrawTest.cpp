/*
 * Draws a dialog's background sprite into a recording and compares the resulting box with the one
 * expected. The fixture's helper clears the recording, draws through a sprite context and reads
 * the first draw back, and the test runs it over several rectangles. The sprite is scaled until it
 * covers the rectangle, so it can reach beyond it on two sides. The recording stays valid until
 * the next call, which lets the test also read the vertex colour.
 */
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct DialogBackgrounds : SpriteFixture::SpriteFiles
    {
        // The boxes of what the dialog's background drew over the rectangle.
        std::vector<SpriteFixture::Box> Background(UI::DialogInstance& dialog, int32_t left, int32_t top,
                                                   int32_t right, int32_t bottom)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            dialog.DrawBackground(sprites, left, top, right, bottom);
            sprites.End();
            // With no draw recorded there is no entry 0 to read, so an empty list stands for
            // nothing drawn.
            return DrawCount() > 0 ? SpriteFixture::BoxesOf(DrawAt(0)) : std::vector<SpriteFixture::Box>();
        }
    };
}

// The background keeps its aspect ratio, centred in the rectangle wherever the rectangle lies.
TEST_F(DialogBackgrounds, CentredInTheRectangleWithItsAspectRatio)
{
    UI::Dialog resource;
    resource.SetBackground(sheetA, System::String(L"quad"), 0x80FF0000);  // 20 x 10
    UI::UserInterface ui;
    UI::DialogInstance dialog(&ui, &resource, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(0, dialog.GetBackground().Index());

    // In the first row a height of 100 makes the 2:1 sprite 200 wide; centred on x = 60 it runs
    // from -40 to 160. In the second, a height of 40 would give a width of only 80, so the full
    // width of 200 decides, and the height of 100 is centred on y = 40.
    const struct
    {
        int32_t left, top, right, bottom;
        SpriteFixture::Box expected;
    } cases[] = {
        {10, 20, 110, 120, {-40, 20, 160, 120}},  // wider than the rectangle: full height, centred across
        {10, 20, 210, 60, {10, -10, 210, 90}},    // narrower: full width, centred down
        {0, 0, 40, 20, {0, 0, 40, 20}},
    };
    for (const auto& c : cases)
    {
        const std::vector<SpriteFixture::Box> boxes = Background(dialog, c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(1u, boxes.size()) << c.left << "," << c.top;
        EXPECT_EQ(c.expected, boxes[0]) << c.left << "," << c.top;
        EXPECT_EQ(0x80FF0000u, SpriteFixture::VerticesOf(DrawAt(0))[0].color);
    }

    // A sprite name that the sheet lacks leaves the dialog without a background, and nothing is
    // drawn.
    UI::Dialog plain;
    plain.SetBackground(sheetA, System::String(L"missing"), 0xFFFFFFFF);
    UI::DialogInstance without(&ui, &plain, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(Background(without, 0, 0, 100, 100).empty());
}
