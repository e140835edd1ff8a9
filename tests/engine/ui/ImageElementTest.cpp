/*
 * Checks how still and animated image elements are created from stored descriptions, measured,
 * placed, drawn and advanced in time. The helpers write a description to the scratch folder, load
 * it through the resource cache and create the element from it, so a failure can lie in the stored
 * form as well as in the element. A draw passes through a sprite context to the recording plug-in,
 * whose vertices give the box and colour to compare. An element is laid out before it is drawn,
 * because the layout sets the rectangle the vertices are checked against. The animated fixture
 * extends the still one and shares its file counter.
 */
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/ImageDescriptionWriter.h"
#include "ui/AnimatedImageDescription.h"
#include "ui/AnimatedImageElement.h"
#include "ui/Dialog.h"
#include "ui/ImageDescription.h"
#include "ui/ImageElement.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::ImageElement;

namespace
{
    constexpr const wchar_t* ImageTestSheetA = L"Sheets\\A.rsc:resource";

    // Images on sheet A ("quad" 20 x 10, "bar" 8 x 4), made from descriptions written to the scratch data folder,
    // and what one draw of an element puts on the recording plug-in.
    struct Images : SpriteFixture::SpriteFiles
    {
        // Loads the description through the cache and has it create the element, which the caller
        // then owns. The dialog lives only for this call, so the returned element outlives it. A
        // description that does not load gives null, which the tests check before going on.
        template <typename Element, typename Description>
        std::unique_ptr<Element> Made(const wchar_t* path)
        {
            const Description* description = Load<Description>(path);
            // EXPECT is used with a return of its own because the ASSERT macros only work in
            // functions that return void.
            EXPECT_NE(nullptr, description);
            if (description == nullptr)
                return nullptr;
            const UI::Dialog dialog;
            UI::Element* made = description->CreateInstance(&dialog);
            EXPECT_TRUE(made != nullptr && made->Type() == Element::TypeId());
            return std::unique_ptr<Element>(static_cast<Element*>(made));
        }

        // Each description is a file of its own: the cache keeps what it loaded.
        std::wstring NextPath(const wchar_t* stem)
        {
            // The number goes up before it is used, so the first name is Image1.rsc and cannot
            // clash with the plain Image.rsc that one test writes itself.
            return std::wstring(L"Dialog\\") + stem + std::to_wstring(++made) + L".rsc";
        }

        // Writes the fields to a fresh file and creates the element from what was read back, not
        // from the fields themselves.
        std::unique_ptr<ImageElement> MadeImage(const ResourceWriter::ImageFields& fields)
        {
            const std::wstring path = NextPath(L"Image");
            EXPECT_TRUE(ResourceWriter::WriteImageDescription(CompiledFile(path.c_str()), fields));
            return Made<ImageElement, UI::ImageDescription>(path.c_str());
        }

        // The last number used in a file name. The test framework builds a new fixture for each
        // test, so counting starts again from 0; the local variable of the same name in Made hides
        // this one there.
        int32_t made = 0;

        // The usual starting point for a test: the 20 x 10 sprite with a chosen size. A width or
        // height of 0 or less leaves that side to the sprite.
        static ResourceWriter::ImageFields QuadFields(int32_t width, int32_t height)
        {
            ResourceWriter::ImageFields fields;
            fields.sheet = System::Filename(ImageTestSheetA);
            fields.spriteName = System::String(L"quad");
            fields.width = width;
            fields.height = height;
            return fields;
        }

        // The vertices of the one draw the element made.
        std::vector<SpriteFixture::Vertex> Drawn(const UI::Element& element, unsigned char alpha)
        {
            // Earlier draws are cleared first, so the count at the end belongs to this element
            // alone. The result is empty both for no draw and for more than one, so a caller that
            // expects vertices checks their number before indexing them.
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
            return DrawCount() == 1 ? SpriteFixture::VerticesOf(DrawAt(0)) : std::vector<SpriteFixture::Vertex>();
        }
    };
}

// The stored form, the sprite looked up by name, the measured size and the stretched draw.
TEST_F(Images, DescriptionSizesAndStretchesTheSprite)
{
    // The same fields are written twice: as a bare block in memory for comparison, and as a
    // compiled file that the cache loads.
    ResourceWriter::ImageFields fields = QuadFields(40, 20);
    fields.element.color = 0xFF00FF00;
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteImageDescriptionData(stream, fields); });
    ASSERT_TRUE(ResourceWriter::WriteImageDescription(CompiledFile(L"Dialog\\Image.rsc"), fields));
    const UI::ImageDescription* description = Load<UI::ImageDescription>(L"Dialog\\Image.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(516, description->GetFileVersion());
    // Serialize both reads and writes and so is not const, while the cache hands out const
    // descriptions; hence the cast. Equal bytes show that the fields survive reading and writing
    // unchanged.
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::ImageDescription*>(description)));

    // Each side is settled on its own: 30 x 0 gives the fixed width 30 and the sprite's height 10.
    // A fixed size counts even without a valid sprite, so the last case measures 12 x 6 and still
    // draws nothing. Index -1 stands for a sprite that was not found.
    const struct
    {
        const char* what;
        const wchar_t* sheet;
        const wchar_t* name;
        int32_t width, height;
        int32_t index;
        int32_t measuredWidth, measuredHeight;
    } cases[] = {
        {"fixed 0 x 0: the sprite's size", ImageTestSheetA, L"quad", 0, 0, 0, 20, 10},
        {"fixed -1 x -1: the sprite's size", ImageTestSheetA, L"bar", -1, -1, 1, 8, 4},
        {"fixed 40 x 20", ImageTestSheetA, L"quad", 40, 20, 0, 40, 20},
        {"fixed width only", ImageTestSheetA, L"quad", 30, 0, 0, 30, 10},
        {"a name the sheet lacks", ImageTestSheetA, L"none", 0, 0, -1, 0, 0},
        {"no sheet, a fixed size", L"", L"quad", 12, 6, -1, 12, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::ImageFields written = QuadFields(c.width, c.height);
        written.sheet = System::Filename(c.sheet);
        written.spriteName = System::String(c.name);
        written.element.minWidth = 100;  // plays no part for images
        written.element.color = 0xFF00FF00;
        std::unique_ptr<ImageElement> image = MadeImage(written);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.index, image->GetSprite().Index());
        // Top-left alignment puts the image on the area's corner (5, 5), so the expected box is
        // that corner plus the measured size: 30 x 10 gives (5, 5)-(35, 15). The area is larger
        // than every size in the table, so nothing is moved to fit.
        image->SetAlignment(UI::ElementDescription::AlignTopLeft);
        image->ComputeLayout(5, 5, 200, 200);
        EXPECT_EQ(c.measuredWidth, image->GetLayoutWidth());
        EXPECT_EQ(c.measuredHeight, image->GetLayoutHeight());
        const std::vector<SpriteFixture::Vertex> drawn = Drawn(*image, 255);
        if (c.index < 0)
        {
            EXPECT_TRUE(drawn.empty()) << "an invalid sprite draws nothing";
            continue;
        }
        // One sprite is two triangles of three vertices.
        ASSERT_EQ(6u, drawn.size());
        EXPECT_EQ((SpriteFixture::Box{5, 5, 5.0f + c.measuredWidth, 5.0f + c.measuredHeight}),
                  SpriteFixture::BoxesOf(DrawAt(0))[0]);
        // 255 x 255 = 65025, and shifted right by 8 that is 254 or 0xFE, so even an opaque element
        // at full draw alpha falls just short of 0xFF. The colour bytes stay as they were set.
        EXPECT_EQ(0xFE00FF00u, drawn[0].color) << "alpha (255 x 255) >> 8";
    }
}

// Placement by the element rule in the area the parent offers.
TEST_F(Images, PlacedByAlignmentPaddingAndFill)
{
    // The area is areaRight x 50 and the sprite 20 x 10. With a right edge of 12 the image starts
    // at 12 - 20 = -8, and a padding of 3 then shifts it to -5. With a padding of 2 the area
    // shrinks to (2, 2)-(98, 48); its centre (50, 25) gives (40, 20)-(60, 30), and its
    // bottom-right corner gives (78, 38)-(98, 48). Filling takes the padded area whole, whatever
    // the sprite's size.
    const struct
    {
        const char* what;
        uint32_t alignment;
        int32_t padding;
        uint32_t flags;
        int32_t areaRight;
        int32_t left, top, right, bottom;
    } cases[] = {
        {"top-left", UI::ElementDescription::AlignTopLeft, 0, 0, 100, 0, 0, 20, 10},
        {"wider than the area: moved left to its right edge", UI::ElementDescription::AlignTopLeft, 0, 0, 12, -8, 0,
         12, 10},
        {"wider than the area, padded: moved left, then by the padding", UI::ElementDescription::AlignTopLeft, 3, 0,
         12, -5, 3, 15, 13},
        {"alignment 4 centres in the padded area", UI::ElementDescription::AlignMiddleCenter, 2, 0, 100, 40, 20, 60,
         30},
        {"alignment 8: bottom right", UI::ElementDescription::AlignBottomRight, 2, 0, 100, 78, 38, 98, 48},
        {"fill width and height", UI::ElementDescription::AlignTopLeft, 2, UI::Element::FlagFillWidth |
         UI::Element::FlagFillHeight, 100, 2, 2, 98, 48},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::ImageFields fields = QuadFields(0, 0);
        fields.element.alignment = c.alignment;
        fields.element.flags = c.flags;
        fields.element.paddingLeft = fields.element.paddingRight = c.padding;
        fields.element.paddingTop = fields.element.paddingBottom = c.padding;
        std::unique_ptr<ImageElement> image = MadeImage(fields);
        ASSERT_NE(nullptr, image);
        image->ComputeLayout(0, 0, c.areaRight, 50);
        EXPECT_EQ(c.left, image->GetLayoutLeft());
        EXPECT_EQ(c.top, image->GetLayoutTop());
        EXPECT_EQ(c.right, image->GetLayoutRight());
        EXPECT_EQ(c.bottom, image->GetLayoutBottom());
    }
}

// Changing the sprite or the size marks the element and its ancestors; the rotation turns the draw about the
// centre without a layout; dimming halves the draw alpha.
TEST_F(Images, ChangesMarkTheTreeAndTheDrawTurnsAndDims)
{
    // Two box elements stand above the image, so a mark has to climb more than one level to reach
    // the root.
    ElementFixture::BoxElement root;
    ElementFixture::BoxElement* parent = new ElementFixture::BoxElement();
    root.AddChild(parent);
    std::unique_ptr<ImageElement> made = MadeImage(QuadFields(0, 0));
    ASSERT_NE(nullptr, made);
    // The tree takes a plain pointer, so the unique_ptr lets go before AddChild; the test goes on
    // using the image through this pointer.
    ImageElement* image = made.release();
    parent->AddChild(image);
    // Brings the three elements to a state without marks, so that a mark seen afterwards can only
    // come from the change under test. The assertion leaves the lambda only, not the test.
    auto settle = [&]() {
        root.ComputeLayout(0, 0, 100, 100);
        image->ComputeLayout(0, 0, 100, 100);
        ASSERT_FALSE(root.NeedsSizeCalc() || parent->NeedsSizeCalc() || image->NeedsSizeCalc());
    };
    settle();
    image->SetSprite(UI::Sprite(sheetA, 0));
    EXPECT_FALSE(root.NeedsSizeCalc() || parent->NeedsSizeCalc() || image->NeedsSizeCalc()) << "the same sprite";
    image->SetSprite(UI::Sprite(sheetA, 1));
    EXPECT_TRUE(root.NeedsSizeCalc() && parent->NeedsSizeCalc() && image->NeedsSizeCalc()) << "another index";
    settle();
    // The index stays 1 and only the sheet differs, which shows that the sheet is part of the
    // comparison.
    image->SetSprite(UI::Sprite(sheetB, 1));
    EXPECT_TRUE(root.NeedsSizeCalc() && image->NeedsSizeCalc()) << "another sheet";
    settle();
    // The description was written with 0 x 0, so this sets what is already there. The root is
    // therefore still unmarked for the next change, and no settling is needed between the two.
    image->SetWidthHeight(0, 0);
    EXPECT_FALSE(root.NeedsSizeCalc()) << "the same size";
    image->SetWidthHeight(0, 30);
    EXPECT_TRUE(root.NeedsSizeCalc() && image->NeedsSizeCalc());

    // Back to the 20 x 10 sprite at its own size in the top-left corner, so the rectangle to be
    // turned is (0, 0)-(20, 10).
    image->SetSprite(UI::Sprite(sheetA, 0));
    image->SetWidthHeight(-1, -1);
    image->SetAlignment(UI::ElementDescription::AlignTopLeft);
    settle();
    image->SetRotation(90.0f);
    EXPECT_FALSE(image->NeedsSizeCalc()) << "turning needs no layout";
    const std::vector<SpriteFixture::Vertex> turned = Drawn(*image, 255);
    // Vertex 0 is the top-left corner and vertex 2 the bottom-right one. With y pointing down, a
    // clockwise quarter turn takes an offset (x, y) from the centre to (-y, x): (-10, -5) becomes
    // (5, -10), hence (15, -5). The vertices lie half a pixel up and left of the layout's
    // coordinates, which the added 0.5 evens out.
    ASSERT_EQ(6u, turned.size());
    // (0, 0)-(20, 10) turned a quarter clockwise about (10, 5): top-left to (15, -5), bottom-right to (5, 15).
    EXPECT_NEAR(15.0f, turned[0].x + 0.5f, 1e-4f);
    EXPECT_NEAR(-5.0f, turned[0].y + 0.5f, 1e-4f);
    EXPECT_NEAR(5.0f, turned[2].x + 0.5f, 1e-4f);
    EXPECT_NEAR(15.0f, turned[2].y + 0.5f, 1e-4f);

    image->SetRotation(0.0f);
    image->SetColor(0xFF102030);
    // The first argument names the flags to set, the second those to clear. Dimming turns the draw
    // alpha 255 into 127 before it is multiplied with the element's own alpha.
    image->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    const std::vector<SpriteFixture::Vertex> dimmed = Drawn(*image, 255);
    ASSERT_EQ(6u, dimmed.size());
    EXPECT_EQ(0x7E102030u, dimmed[0].color) << "(255 x 127) >> 8 = 126";
}

namespace
{
    // Adds animated elements to the image helpers; the sheets, the file numbering and the drawing
    // are those of the base.
    struct AnimatedImages : Images
    {
        // Checks the stored form of each animation on the way: the loaded description must write
        // the same bytes as the writer. Made then asks for the same path again, which the cache
        // already holds.
        std::unique_ptr<UI::AnimatedImageElement> MadeAnimation(const std::vector<const wchar_t*>& frames,
                                                                int32_t rate, const wchar_t* sheet = ImageTestSheetA)
        {
            ResourceWriter::AnimatedImageFields fields;
            fields.image = QuadFields(0, 0);
            fields.image.sheet = System::Filename(sheet);
            // The description's own sprite is "bar", index 1, while the frame lists here that are
            // not empty start with "quad", index 0. The index thus tells whether an update has put
            // a frame in its place.
            fields.image.spriteName = System::String(L"bar");
            for (const wchar_t* frame : frames)
                fields.frameNames.Add(System::String(frame));
            fields.rate = rate;
            const std::wstring path = NextPath(L"Animated");
            EXPECT_TRUE(ResourceWriter::WriteAnimatedImageDescription(CompiledFile(path.c_str()), fields));
            const UI::AnimatedImageDescription* description = Load<UI::AnimatedImageDescription>(path.c_str());
            EXPECT_NE(nullptr, description);
            if (description != nullptr)
            {
                EXPECT_EQ(0x10204, description->GetFileVersion());
                const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
                    [&](IO::Stream& stream) { ResourceWriter::WriteAnimatedImageDescriptionData(stream, fields); });
                EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::AnimatedImageDescription*>(description)));
            }
            return Made<UI::AnimatedImageElement, UI::AnimatedImageDescription>(path.c_str());
        }

        // Passes the same input state at each step, so that only the elapsed time differs between
        // updates.
        static void Step(UI::AnimatedImageElement& element, float seconds)
        {
            element.Update(System::Time(seconds), nullptr, nullptr, ElementFixture::State(-10, -10));
        }
    };
}

// Four frames at 8 a second: each shows for 0.125 s and the cycle starts over after 0.5 s; a frame the sheet lacks
// is index -1; a step of several cycles wraps whole cycles.
TEST_F(AnimatedImages, FramesFollowTheRateAndWrapByWholeCycles)
{
    std::unique_ptr<UI::AnimatedImageElement> element = MadeAnimation({L"quad", L"bar", L"missing", L"quad"}, 8);
    ASSERT_NE(nullptr, element);
    ASSERT_EQ(4, element->GetFrames().GetCount());
    EXPECT_EQ(8, element->GetRate());
    EXPECT_EQ(1, element->GetSprite().Index()) << "the description's sprite until the first update";

    // Steps add up to 0, 0.125, 0.1875, 0.25, 0.375, 0.5, 0.625, 1.75, 8.75 and 9 s. The place in
    // the cycle is the sum less whole cycles of 0.5 s: 1.75 s leaves 0.25 s, the third frame, and
    // the step of 7 s is 14 cycles and stays there. The steps are sums of powers of two, which a
    // float holds exactly, so frame borders are hit without rounding.
    const struct
    {
        float step;
        int32_t index;  // the sprite shown after the step: frames quad 0, bar 1, missing -1, quad 0
    } steps[] = {{0.0f, 0},    {0.125f, 1},  {0.0625f, 1}, {0.0625f, -1}, {0.125f, 0},
                 {0.125f, 0},  {0.125f, 1},  {1.125f, -1}, {7.0f, -1},    {0.25f, 0}};
    float total = 0.0f;
    for (const auto& s : steps)
    {
        total += s.step;
        SCOPED_TRACE(testing::Message() << "after " << total << " s");
        Step(*element, s.step);
        EXPECT_EQ(s.index, element->GetSprite().Index());
        // Whole cycles are taken out of the kept time, so it stays below one cycle even after the
        // step of 7 s.
        EXPECT_LT(element->GetElapsed().AsSeconds(), 0.5f);
    }

    // A frame of another size re-lays out the dialog; the same frame again marks nothing.
    element->ComputeSize();
    // The last step ended at the start of a cycle, on "quad". Another 0.125 s leads to "bar", so
    // the size goes from 20 x 10 to 8 x 4 and the layout is out of date.
    Step(*element, 0.125f);
    EXPECT_TRUE(element->NeedsSizeCalc());
    element->ComputeSize();
    Step(*element, 0.0f);
    EXPECT_FALSE(element->NeedsSizeCalc());
}

// Index 1 is the description's "bar". If frames were shown in spite of a zero or negative rate,
// "quad" would give 0 instead.
TEST_F(AnimatedImages, WithoutFramesOrRateTheDescriptionSpriteStays)
{
    const struct
    {
        const char* what;
        std::vector<const wchar_t*> frames;
        int32_t rate;
        const wchar_t* sheet;
        int32_t index;
    } cases[] = {
        {"no frames", {}, 8, ImageTestSheetA, 1},
        {"rate 0", {L"quad"}, 0, ImageTestSheetA, 1},
        {"negative rate", {L"quad"}, -4, ImageTestSheetA, 1},
        {"no sheet: every frame -1", {L"quad", L"bar"}, 8, L"", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<UI::AnimatedImageElement> element = MadeAnimation(c.frames, c.rate, c.sheet);
        ASSERT_NE(nullptr, element);
        // No time at all, a part of a second and many cycles at once; the element keeps its state
        // between the three.
        for (float step : {0.0f, 0.3f, 100.0f})
        {
            Step(*element, step);
            EXPECT_EQ(c.index, element->GetSprite().Index());
        }
        // The condition on the index limits this loop to the case without a sheet, where the
        // frames are still listed but none has a valid sprite.
        for (int32_t i = 0; i < element->GetFrames().GetCount() && c.index < 0; ++i)
            EXPECT_EQ(-1, element->GetFrames()[i].Index());
    }
}

// Damaged image files: a clean refusal or a sound description, never a crash.
TEST_F(AnimatedImages, DamagedFilesAreRefusedCleanly)
{
    ResourceWriter::AnimatedImageFields fields;
    fields.image = QuadFields(0, 0);
    fields.frameNames.Add(System::String(L"quad"));
    fields.frameNames.Add(System::String(L"bar"));
    fields.rate = 8;
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteAnimatedImageDescriptionData(stream, fields); });
    // Tries every proper prefix, the empty one included; the full length is left out because it is
    // the sound block. A fresh description for each length keeps an earlier read from influencing
    // the result.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::AnimatedImageDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    ASSERT_TRUE(ResourceWriter::WriteAnimatedImageDescription(CompiledFile(L"Dialog\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    // The callback gets the damaged copies that still load, and takes each through creation,
    // layout and one update. With the fields as written, 0.7 s is two cycles of 0.25 s and 0.2 s
    // more, so the update both wraps and picks the second frame.
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::AnimatedImageDescription>(
        CompiledFile(L"Dialog\\Damaged.rsc"), stored.size(), 120, [&](UI::AnimatedImageDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            element->Update(System::Time(0.7f), nullptr, nullptr, ElementFixture::State(1, 1));
        });
    // Damage can turn one valid value into another, so some copies may load; at least one of the
    // 120 has to be refused.
    EXPECT_LT(loaded, 120);
}
