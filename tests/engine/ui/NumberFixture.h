#pragma once

// Numbers, progress bars, graphs and sliders for their tests: a font of digits and signs with known widths, a sheet
// of pieces with known sizes, and what an element draws on the recording plug-in (its vertex bytes, or the boxes
// and colours of its one batch).

#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NumberFixture
{
    // "Fonts\Digits.fnt": 16 high, baseline 4; every digit takes 6 units (lead 1, advance 4, trail 1), "+", "-"
    // and "." 4 (0, 3, 1).
    constexpr const wchar_t* FontPath = L"Fonts\\Digits.fnt";
    constexpr const wchar_t* FontResource = L"Fonts\\Digits.fnt:resource";
    constexpr int32_t FontHeight = 16;
    constexpr int32_t FontBaseline = 4;

    // "Sheets\Pieces.rsc" (image A): named records of known sizes.
    constexpr const wchar_t* SheetPath = L"Sheets\\Pieces.rsc";
    constexpr const wchar_t* SheetResource = L"Sheets\\Pieces.rsc:resource";
    struct Piece
    {
        const wchar_t* name;
        int32_t width;
        int32_t height;
    };
    inline const std::vector<Piece>& Pieces()
    {
        static const std::vector<Piece> pieces = {
            // a progress bar's fill and background ends and middles
            {L"fillLeft", 4, 10}, {L"fillMiddle", 2, 10}, {L"fillRight", 6, 10},
            {L"backLeft", 3, 12}, {L"backMiddle", 2, 12}, {L"backRight", 5, 12},
            // a slider's track and thumbs; a graph's line
            {L"track", 8, 4}, {L"thumb", 20, 10}, {L"thumbHover", 22, 11}, {L"line", 2, 2},
        };
        return pieces;
    }

    struct Files : SpriteFixture::SpriteFiles
    {
        const UI::Font* digits = nullptr;
        const UI::SpriteSheet* pieces = nullptr;

        void SetUp() override
        {
            SpriteFiles::SetUp();
            if (HasFatalFailure())
                return;
            WriteDigits();
            WritePieces();
        }

        void WriteDigits()
        {
            const std::wstring characters = L"+-.0123456789";
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\G.mi");
            ResourceWriter::FontDescription description;
            description.height = FontHeight;
            description.baseline = FontBaseline;
            description.sheet = System::Filename(L"Sheets\\Digits.rsc");
            description.glyphs.SetCount(L'9' + 1, UI::Font::NoGlyph);
            for (size_t i = 0; i < characters.size(); ++i)
            {
                const bool digit = characters[i] >= L'0';
                const float u = static_cast<float>(i) / 16.0f;
                const float uvs[4] = {u, 0.0f, u + 1.0f / 16.0f, 1.0f};
                sheet.sprites.Add(Record(characters.substr(i, 1).c_str(), digit ? 4 : 3, 10, uvs));
                description.glyphs[characters[i]] = static_cast<uint16_t>(i);
                UI::Font::Kerning kerning;
                kerning.lead = digit ? 1 : 0;
                kerning.trail = 1;
                kerning.advance = digit ? 4 : 3;
                description.kerning.Add(kerning);
            }
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\Digits.rsc"), sheet));
            ASSERT_TRUE(ResourceWriter::WriteFont(CompiledFile(FontPath), description));
            digits = Load<UI::Font>(FontPath);
            ASSERT_NE(nullptr, digits);
        }

        void WritePieces()
        {
            constexpr float uvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\A.mi");
            for (const Piece& piece : Pieces())
                sheet.sprites.Add(Record(piece.name, piece.width, piece.height, uvs));
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(SheetPath), sheet));
            pieces = Load<UI::SpriteSheet>(SheetPath);
            ASSERT_NE(nullptr, pieces);
        }

        UI::Sprite PieceSprite(const wchar_t* name) const { return UI::Sprite(pieces, System::String(name)); }

        // The vertex bytes of every draw the function makes.
        std::vector<uint8_t> DrawnBytes(const std::function<void(UI::SpriteContext&)>& draw)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            draw(sprites);
            sprites.End();
            std::vector<uint8_t> bytes;
            for (int32_t i = 0; i < DrawCount(); ++i)
            {
                const Collection::Array<uint8_t>& vertices = DrawAt(i).vertices;
                bytes.insert(bytes.end(), vertices.GetData(), vertices.GetData() + vertices.GetCount());
            }
            return bytes;
        }

        std::vector<uint8_t> Drawn(const UI::Element& element, unsigned char alpha)
        {
            return DrawnBytes([&](UI::SpriteContext& sprites) { element.Draw(sprites, alpha); });
        }

        // The quads of the one batch an element draws, each with its colour.
        struct Quad
        {
            SpriteFixture::Box box;
            uint32_t color;
            bool operator==(const Quad& other) const { return box == other.box && color == other.color; }
        };

        std::vector<Quad> DrawnQuads(const UI::Element& element, unsigned char alpha)
        {
            Drawn(element, alpha);
            std::vector<Quad> quads;
            if (DrawCount() == 0)
                return quads;
            EXPECT_EQ(1, DrawCount()) << "one sheet: one batch";
            const std::vector<SpriteFixture::Box> boxes = SpriteFixture::BoxesOf(DrawAt(0));
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
            for (size_t i = 0; i < boxes.size(); ++i)
                quads.push_back(Quad{boxes[i], vertices[i * 6].color});
            return quads;
        }
    };

    inline std::ostream& operator<<(std::ostream& out, const Files::Quad& quad)
    {
        return out << quad.box << " 0x" << std::hex << quad.color << std::dec;
    }

    // An element of a fixed size that keeps the alpha it was last drawn with and the colour it was given.
    class ProbeElement : public ElementFixture::BoxElement
    {
    public:
        ProbeElement(int32_t width, int32_t height)
        {
            naturalWidth = width;
            naturalHeight = height;
            SetAlignment(UI::ElementDescription::AlignTopLeft);
        }

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            drawnAlpha = alpha;
            BoxElement::Draw(context, alpha);
        }

        mutable int32_t drawnAlpha = -1;
    };

    // Every truncation of a description's blocks is refused.
    template <typename Description>
    void ExpectTruncationsRefused(const InterfaceFixture::Bytes& bytes)
    {
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            Description read;
            EXPECT_FALSE(InterfaceFixture::Read(
                read, InterfaceFixture::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))))
                << length;
        }
    }

    // The element a description makes from stored blocks, laid out in the rectangle; null (with a failure) when
    // the blocks do not read or make an element of that class.
    template <typename Element, typename Description, typename Fields>
    std::unique_ptr<Element> Make(const Fields& fields, void (*write)(IO::Stream&, const Fields&), int32_t left,
                                  int32_t top, int32_t right, int32_t bottom)
    {
        Description description;
        EXPECT_TRUE(InterfaceFixture::Read(description,
                                           InterfaceFixture::Data([&](IO::Stream& stream) { write(stream, fields); })));
        std::unique_ptr<UI::Element> made(description.CreateInstance(nullptr));
        if (made == nullptr || made->Type() != Element::TypeId())
        {
            ADD_FAILURE() << "not made";
            return nullptr;
        }
        made->ComputeLayout(left, top, right, bottom);
        return std::unique_ptr<Element>(static_cast<Element*>(made.release()));
    }
}
