/*
 * Checks how a border cuts its rectangle into nine pieces, colours them and reports its size, and
 * how a stored description turns into such a border around another element. The fixtures write
 * sprite sheets and descriptions as compiled files and load them back; a border is laid out, drawn
 * into the recording plug-in, and its quads are read from the recorded draw. Sheet sprites, piece
 * names and border slots share one piece order, which the index comparisons rely on. A sheet has
 * to be written before a border description that names it is loaded.
 */
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/BorderDescription.h"
#include "ui/BorderElement.h"
#include "ui/Dialog.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using FrameBox = SpriteFixture::Box;
using UI::BorderElement;

namespace
{
    constexpr float FrameUvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    // The nine pieces' names in piece order.
    const wchar_t* const FramePieceNames[BorderElement::PieceCount] = {
        L"tl", L"top", L"tr", L"left", L"centre", L"right", L"bl", L"bottom", L"br"};

    // Sheets "Sheets\Frame<n>.rsc" of nine pieces of given sizes, drawn with image A, and a border on them.
    struct Borders : SpriteFixture::SpriteFiles
    {
        // Width and height of each piece in piece order.
        const UI::SpriteSheet* WriteFrame(const wchar_t* path, const int32_t (&sizes)[BorderElement::PieceCount][2])
        {
            // Sprites are added in piece order, so sprite k of the sheet is piece k. The single
            // material lets all nine pieces go into one batch, which Drawn expects.
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\A.mi");
            for (int32_t k = 0; k < BorderElement::PieceCount; ++k)
                sheet.sprites.Add(Record(FramePieceNames[k], sizes[k][0], sizes[k][1], FrameUvs));
            EXPECT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(path), sheet));
            return Load<UI::SpriteSheet>(path);
        }

        static void SetPieces(BorderElement& border, const UI::SpriteSheet* sheet)
        {
            for (int32_t k = 0; k < BorderElement::PieceCount; ++k)
                border.SetSprite(k, UI::Sprite(sheet, System::String(FramePieceNames[k])));
        }

        // The boxes of the one draw a border made.
        std::vector<FrameBox> Drawn(const UI::Element& element, unsigned char alpha)
        {
            // Earlier draws are cleared and vertex keeping is switched on before drawing; the draw
            // is read only after End. If nothing was drawn the result is empty, so a failed count
            // does not go on to read draw 0.
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
            EXPECT_EQ(1, DrawCount()) << "all nine pieces in one batch";
            return DrawCount() > 0 ? SpriteFixture::BoxesOf(DrawAt(0)) : std::vector<FrameBox>();
        }

        // Colour of the first vertex of the draw the last Drawn call recorded, so Drawn has to run
        // first; 0 when that draw has no vertices.
        uint32_t DrawnColor()
        {
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
            return vertices.empty() ? 0 : vertices[0].color;
        }
    };

    // Corners are 8 x 8; the edges are 8 thick and 4 long, so a 100 x 50 rectangle forces them to
    // stretch, the top one from 4 to 84.
    const int32_t EvenFrame[BorderElement::PieceCount][2] = {{8, 8}, {4, 8}, {8, 8}, {8, 4}, {4, 4},
                                                             {8, 4}, {8, 8}, {4, 8}, {8, 8}};
}

TEST_F(Borders, NinePiecesOverTheRectangle)
{
    const UI::SpriteSheet* even = WriteFrame(L"Sheets\\Frame1.rsc", EvenFrame);
    const int32_t uneven[BorderElement::PieceCount][2] = {{10, 8}, {4, 8}, {6, 8}, {8, 4}, {4, 4},
                                                          {8, 4}, {4, 12}, {4, 8}, {4, 8}};
    const UI::SpriteSheet* odd = WriteFrame(L"Sheets\\Frame2.rsc", uneven);
    ASSERT_TRUE(even != nullptr && odd != nullptr);

    // Each edge runs between its own two corners: with the uneven sheet the top spans 10 to 100 -
    // 6 = 94 and the left side 8 to 50 - 12 = 38. The centre is bounded by the thickness of the
    // edges instead, giving 8 to 92 and 8 to 42, so it may overlap a large corner. The measured
    // height of 20 is the left corners' 8 + 12; the length of the edges and the padding do not
    // count.
    const struct
    {
        const char* what;
        const UI::SpriteSheet* sheet;
        int32_t padding;
        std::vector<FrameBox> pieces;
        int32_t measuredWidth, measuredHeight;
    } cases[] = {
        {"corners 8 x 8, edges 8 thick", even, 0,
         {{0, 0, 8, 8}, {8, 0, 92, 8}, {92, 0, 100, 8}, {0, 8, 8, 42}, {8, 8, 92, 42}, {92, 8, 100, 42},
          {0, 42, 8, 50}, {8, 42, 92, 50}, {92, 42, 100, 50}},
         16, 16},
        {"corners of different sizes", odd, 0,
         {{0, 0, 10, 8}, {10, 0, 94, 8}, {94, 0, 100, 8}, {0, 8, 8, 38}, {8, 8, 92, 42}, {92, 8, 100, 42},
          {0, 38, 4, 50}, {4, 42, 96, 50}, {96, 42, 100, 50}},
         16, 20},
        {"padding 2", even, 2,
         {{2, 2, 10, 10}, {10, 2, 90, 10}, {90, 2, 98, 10}, {2, 10, 10, 40}, {10, 10, 90, 40}, {90, 10, 98, 40},
          {2, 40, 10, 48}, {10, 40, 90, 48}, {90, 40, 98, 48}},
         16, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BorderElement border;
        SetPieces(border, c.sheet);
        border.SetPadding(c.padding, c.padding, c.padding, c.padding);
        border.ComputeLayout(0, 0, 100, 50);
        EXPECT_EQ(c.pieces, Drawn(border, 255));
        // Measuring replaces the laid-out 100 x 50 with the border's own size, so the drawing has
        // to be checked before this call.
        border.ComputeSize();
        EXPECT_EQ(c.measuredWidth, border.GetLayoutWidth());
        EXPECT_EQ(c.measuredHeight, border.GetLayoutHeight());
        EXPECT_FALSE(border.NeedsSizeCalc());
    }
}

TEST_F(Borders, TheColourTakesTheDrawAlphaAndInvalidPiecesAddNothing)
{
    const UI::SpriteSheet* even = WriteFrame(L"Sheets\\Frame1.rsc", EvenFrame);
    ASSERT_NE(nullptr, even);
    BorderElement border;
    SetPieces(border, even);
    border.SetColor(0x80FFFFFF);
    border.ComputeLayout(0, 0, 100, 50);
    // The returned boxes are not needed here; the call records the draw that DrawnColor reads.
    // Alpha 0x80 at draw alpha 200 gives 128 * 200 / 255 = 100, or 0x64, and the dimmed flag
    // halves that to 50, or 0x32. The other channels stay as they are.
    Drawn(border, 200);
    EXPECT_EQ(0x64FFFFFFu, DrawnColor());
    border.SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    Drawn(border, 200);
    EXPECT_EQ(0x32FFFFFFu, DrawnColor());

    // Without the corners the edges reach the rectangle's ends; the centre alone stays.
    border.SetSprite(BorderElement::PieceTopLeft, UI::Sprite());
    // One corner has no sheet at all, the other has a sheet but index -1; neither may add a quad,
    // which leaves 9 - 2 = 7.
    border.SetSprite(BorderElement::PieceTopRight, UI::Sprite(even, -1));
    const std::vector<FrameBox> drawn = Drawn(border, 255);
    ASSERT_EQ(7u, drawn.size());
    // Skipped pieces leave no gap in the list: drawn[0] is the top edge and drawn[1] the left one.
    // The left edge now starts at 0 but still stops at 50 - 8 = 42, above the bottom-left corner.
    EXPECT_EQ((FrameBox{0, 0, 100, 8}), drawn[0]);
    EXPECT_EQ((FrameBox{0, 0, 8, 42}), drawn[1]);
}

namespace
{
    struct BorderDescriptions : Borders
    {
        void WriteBorder(const wchar_t* path, const ResourceWriter::BorderFields& fields)
        {
            // A failed assertion leaves only this helper; the calling test carries on and fails at
            // its own load.
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(path), fields));
        }

        static ResourceWriter::BorderFields FrameFields(const wchar_t* sheet)
        {
            ResourceWriter::BorderFields fields;
            fields.sheet = System::Filename(sheet);
            for (int32_t k = 0; k < BorderElement::PieceCount; ++k)
                fields.names[k] = System::String(FramePieceNames[k]);
            return fields;
        }
    };
}

// The description's stored form, its sprites looked up once by name, and the border of an element framing the
// rectangle the element is granted.
TEST_F(BorderDescriptions, CreatesItsSpritesAndFramesTheGrantedRectangle)
{
    const UI::SpriteSheet* even = WriteFrame(L"Sheets\\Frame1.rsc", EvenFrame);
    ASSERT_NE(nullptr, even);
    ResourceWriter::BorderFields frame = FrameFields(L"Sheets\\Frame1.rsc:resource");
    // The centre gets a default-made name and the bottom one the sheet does not hold; both must
    // end up as sprite index -1 instead of failing the load.
    frame.names[BorderElement::PieceCenter] = System::String();
    frame.names[BorderElement::PieceBottom] = System::String(L"none");
    frame.element.paddingLeft = frame.element.paddingRight = frame.element.paddingTop = frame.element.paddingBottom = 3;
    frame.element.color = 0xFF00FF00;
    WriteBorder(L"Frames\\Frame.rsc", frame);

    // The writer's bytes are compared with what the loaded description saves, so reading and
    // saving together must keep every stored field.
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteBorderDescriptionData(stream, frame); });
    const UI::BorderDescription* description = Load<UI::BorderDescription>(L"Frames\\Frame.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::BorderDescription*>(description)));
    EXPECT_EQ(0x104, description->GetFileVersion());
    // The description must refer to the very sheet loaded above, not a second copy; the sprite
    // comparisons below use that pointer too.
    EXPECT_EQ(even, description->GetSpriteSheet().Get());

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(BorderElement::TypeId(), made->Type());
    const BorderElement* border = static_cast<const BorderElement*>(made.get());
    EXPECT_EQ(System::String(L"resource"), border->GetName());
    EXPECT_EQ(0xFF00FF00u, border->GetColor());
    for (int32_t k = 0; k < BorderElement::PieceCount; ++k)
    {
        const bool named = k != BorderElement::PieceCenter && k != BorderElement::PieceBottom;
        // A name resolves to the sprite of the same index, since the sheet was written in piece
        // order.
        EXPECT_EQ(named ? UI::Sprite(even, k) : UI::Sprite(even, -1), border->GetSprite(k)) << k;
    }

    // An element granted (0, 0, 300, 200) that aligns itself to a 100 x 20 box: its border frames what it was granted.
    ResourceWriter::ElementFields boxFields;
    boxFields.border = System::Filename(L"Frames\\Frame.rsc:resource");
    ResourceWriter::CompiledFile file;
    ASSERT_TRUE(file.Create(CompiledFile(L"Dialog\\Box.rsc"), ElementFixture::BoxDescription::TypeId(),
                            ElementFixture::BoxDescription::FileVersion));
    ResourceWriter::WriteElementDescriptionData(file.GetStream(), boxFields);
    ASSERT_TRUE(file.Close());
    const ElementFixture::BoxDescription* boxDescription = Load<ElementFixture::BoxDescription>(L"Dialog\\Box.rsc");
    ASSERT_NE(nullptr, boxDescription);
    std::unique_ptr<UI::Element> element(boxDescription->CreateInstance(&dialog));
    auto* box = static_cast<ElementFixture::BoxElement*>(element.get());
    box->naturalWidth = 100;
    box->naturalHeight = 20;
    box->SetAlignment(UI::ElementDescription::AlignMiddleCenter);
    // Centring puts the box at (300 - 100) / 2 = 100 and (200 - 20) / 2 = 90. The border ignores
    // that and takes the granted rectangle less its padding of 3, so it ends at 297 and 197.
    box->ComputeLayout(0, 0, 300, 200);
    EXPECT_EQ(100, box->GetLayoutLeft());
    EXPECT_EQ(90, box->GetLayoutTop());
    const UI::Element* attached = box->GetBorder().Get();
    ASSERT_NE(nullptr, attached);
    EXPECT_EQ(3, attached->GetLayoutLeft());
    EXPECT_EQ(3, attached->GetLayoutTop());
    EXPECT_EQ(297, attached->GetLayoutRight());
    EXPECT_EQ(197, attached->GetLayoutBottom());
    EXPECT_EQ(7, static_cast<int32_t>(Drawn(*box, 255).size())) << "the element draws its border: the named pieces";

    // Moving the laid-out element moves its border, and the border's children, too.
    auto* inBorder = new ElementFixture::BoxElement();
    box->GetBorder()->AddChild(inBorder);
    inBorder->Place(10, 10, 20, 20);
    // The shift of (5, 7) must reach each level once: the border goes from (3, 3) to (8, 10), its
    // child's left from 10 to 15 and bottom from 20 to 27, the box's left from 100 to 105.
    box->AdjustUpperLeft(5, 7);
    EXPECT_EQ(8, attached->GetLayoutLeft());
    EXPECT_EQ(10, attached->GetLayoutTop());
    EXPECT_EQ(15, inBorder->GetLayoutLeft());
    EXPECT_EQ(27, inBorder->GetLayoutBottom());
    EXPECT_EQ(105, box->GetLayoutLeft());
}

// Damaged border files: a clean refusal or a sound description, never a crash.
TEST_F(BorderDescriptions, DamagedFilesAreRefusedCleanly)
{
    ASSERT_NE(nullptr, WriteFrame(L"Sheets\\Frame1.rsc", EvenFrame));
    ResourceWriter::BorderFields frame = FrameFields(L"Sheets\\Frame1.rsc:resource");
    // A tool tip name puts one more string into the stored data for the cuts and mutations to hit.
    frame.element.toolTipName = System::String(L"tip");
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteBorderDescriptionData(stream, frame); });
    // Every proper prefix, from no bytes to one short of the whole, must be refused. Each length
    // gets a fresh description, so nothing read earlier can carry over.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::BorderDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(read, InterfaceFixture::Bytes(stored.begin(),
                                                                          stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    WriteBorder(L"Frames\\Damaged.rsc", frame);
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::BorderDescription>(
        CompiledFile(L"Frames\\Damaged.rsc"), stored.size(), 120, [&](UI::BorderDescription& read) {
            // A mutated file that still loads must also be usable: its element is created, laid
            // out and measured, in a rectangle of only 40 x 40.
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            element->ComputeSize();
        });
    // At least one mutation has to be refused; if all 120 loaded, the refusal path would not have
    // been exercised.
    EXPECT_LT(loaded, 120);
}
