// The data builder's interface families: sprite sheets packed from pictures, fonts drawn from Wine's faces,
// string tables and character sets.
#include "tools/BuilderFixture.h"

#include "data-builder/GlyphCoverage.h"
#include "data-builder/SheetPacker.h"
#include "data-builder/WineFace.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "ui/CharacterSet.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using BuilderFixture::Bytes;
using BuilderFixture::Png;

namespace
{
    // The width of the border that the packer repeats around a piece; the tests take it from the
    // packer so that their checks follow a change.
    constexpr int32_t Gutter = DataBuilder::SheetPacker::Gutter;

    // A picture whose pixels all differ: red from the seed, green and blue from the position, alpha falling.
    struct TestPicture
    {
        uint32_t width;
        uint32_t height;
        // Tells the pictures apart, so that a pixel taken from the wrong one is noticed by its
        // red.
        uint8_t seed;

        // R, G, B, A of a pixel.
        std::vector<uint8_t> Pixel(uint32_t x, uint32_t y) const
        {
            // The casts keep only the low byte, so the values stay distinct just for small
            // pictures. The widest here has 5 columns and the tallest 4 rows, which gives at most
            // 40 * 4 = 160 for green and 40 * 3 = 120 for blue.
            return {seed, static_cast<uint8_t>(40 * x), static_cast<uint8_t>(40 * y),
                    static_cast<uint8_t>(255 - x - y)};
        }

        // Rows go in from the top, the pixels of a row from the left, four bytes each.
        Bytes Encoded() const
        {
            Bytes rgba;
            for (uint32_t y = 0; y < height; ++y)
            {
                for (uint32_t x = 0; x < width; ++x)
                {
                    std::vector<uint8_t> pixel = Pixel(x, y);
                    rgba.insert(rgba.end(), pixel.begin(), pixel.end());
                }
            }
            return Png(width, height, rgba);
        }
    };

    // A pixel of a stored level as R, G, B, A (levels hold B, G, R, A).
    std::vector<uint8_t> PixelAt(const Bytes& level, int32_t width, int32_t x, int32_t y)
    {
        // The offset counts whole rows first: in a level 16 wide, the pixel at 3, 2 starts at byte
        // (2 * 16 + 3) * 4 = 140. The caller keeps the position inside the level, as nothing is
        // checked here.
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return {level[at + 2], level[at + 1], level[at], level[at + 3]};
    }

    using BuilderFixture::LoadBuilt;

    struct InterfaceSources : BuilderFixture::Scratch
    {
        // Both fonts share one character set and one material, so a build makes those two once and
        // the rest once for each font. The character set is the caller's, to let a test choose the
        // glyphs.
        void PutFonts(const std::string& characterSet)
        {
            Put(L"Look.rsc", "<Material/>");
            Put(L"Font/Set.rsc", characterSet);
            Put(L"Font/Fonts.rsc",
                "<Resources>\n"
                "  <Font id=\"body\" face=\"Tahoma\" height=\"13\" characterSet=\"Font/Set.rsc\" material=\"Look.rsc\"/>\n"
                "  <Font id=\"bold\" face=\"Tahoma\" height=\"18\" weight=\"Bold\" characterSet=\"Font/Set.rsc\"\n"
                "        material=\"Look.rsc\"/>\n"
                "</Resources>\n");
        }
    };

    // A <Range> without "last" is a single character. The set holds the 95 characters from 0x20 to
    // 0x7E and two more, 97 in all.
    const char SmallSet[] = "<CharacterSet><Range first=\"0x20\" last=\"0x7E\"/><Range first=\"0xE9\"/>"
                            "<Range first=\"0x2014\"/></CharacterSet>";
}

// Each picture lands whole in one packed picture, its edge pixels repeated around it, its record's texture
// coordinates its rectangle over the picture's size; the sheet draws through an instance of the material that
// samples the picture.
TEST_F(InterfaceSources, SheetsCutTheirSpritesFromOnePackedPicture)
{
    // Wide, square, tall and larger shapes, so that the packer has to place pieces which do not
    // line up.
    const TestPicture pictures[] = {{3, 1, 10}, {2, 2, 20}, {1, 4, 30}, {5, 3, 40}};
    const wchar_t* names[] = {L"Wide", L"Square", L"Tall", L"Block"};
    Put(L"Look.rsc", "<Material/>");
    std::string source = "<SpriteSheet material=\"Look.rsc\">\n";
    for (size_t i = 0; i < 4; ++i)
    {
        // Narrows the name one character at a time, which is right only for plain ASCII names like
        // these.
        const std::string name(names[i], names[i] + wcslen(names[i]));
        Put(L"Pieces/" + std::wstring(names[i]) + L".png", pictures[i].Encoded());
        source += "  <Sprite name=\"" + name + "\" picture=\"Pieces/" + name + ".png\"/>\n";
    }
    Put(L"Sheet.rsc", source + "</SpriteSheet>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    // The material, the sheet, and the material instance and picture that the sheet makes for
    // itself.
    EXPECT_EQ(4, run.written);

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::SpriteSheet* sheet = LoadBuilt<UI::SpriteSheet>(L"Sheet.rsc");
    ASSERT_NE(nullptr, sheet);
    const Graphics::MaterialInstance* instance = sheet->GetMaterialInstance().Get();
    ASSERT_NE(nullptr, instance);
    // The sheet has no id and so goes by "resource"; what it makes takes that name with "Material"
    // or "Image" added. The pointer comparison shows that the sheet refers to that very instance.
    EXPECT_EQ(LoadBuilt<Graphics::MaterialInstance>(L"Sheet.rsc:resourceMaterial"), instance);
    EXPECT_EQ(LoadBuilt<Graphics::Material>(L"Look.rsc"), instance->GetMaterial().Get());
    const Video::ImageBuffer* image = instance->GetTexture(System::String(L"diffuse")).Get();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(LoadBuilt<Video::ImageBuffer>(L"Sheet.rsc:resourceImage"), image);
    EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, image->_format);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, image->_addressU);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, image->_addressV);
    const int32_t width = image->_width;
    const int32_t height = image->_height;
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 16 & 15 is 0, but
    // 12 & 11 is 8.
    EXPECT_EQ(0, width & (width - 1));
    EXPECT_EQ(0, height & (height - 1));
    // The compiled file is named after the source and the resource, joined by an underscore. It is
    // read directly because the checks below need the raw pixels.
    const std::vector<Bytes> levels = BuilderFixture::StoredLevels(Output(L"Sheet_resourceImage.crs"));
    // One level means that the picture has no smaller mipmaps.
    ASSERT_EQ(1u, levels.size());
    ASSERT_EQ(static_cast<size_t>(width) * height * 4, levels[0].size());

    // One flag for each pixel of the packed picture. It serves twice: to find pieces that overlap,
    // and afterwards to know which pixels must be empty.
    std::vector<bool> covered(static_cast<size_t>(width) * height, false);
    ASSERT_EQ(4, sheet->GetSpriteCount());
    for (size_t i = 0; i < 4; ++i)
    {
        const TestPicture& picture = pictures[i];
        const UI::Sprite sprite(sheet, System::String(names[i]));
        // Sprites keep the order of the source, however the packer placed them.
        ASSERT_EQ(static_cast<int32_t>(i), sprite.Index());
        EXPECT_EQ(static_cast<int32_t>(picture.width), sprite.Width());
        EXPECT_EQ(static_cast<int32_t>(picture.height), sprite.Height());
        float uLeft, vTop, uRight, vBottom;
        sheet->GetUVs(sprite.Index(), uLeft, vTop, uRight, vBottom);
        // Recovers the pixel position from the texture coordinate. The sides are powers of two, so
        // the division was exact: 2 / 16 is 0.125, and times 16 it is 2 again. The check of uLeft
        // below catches a coordinate that lay between two pixels and was cut off here.
        const int32_t x = static_cast<int32_t>(uLeft * width);
        const int32_t y = static_cast<int32_t>(vTop * height);
        EXPECT_EQ(static_cast<float>(x) / width, uLeft);
        EXPECT_EQ(static_cast<float>(x + picture.width) / width, uRight);
        EXPECT_EQ(static_cast<float>(y + picture.height) / height, vBottom);
        // Starts outside the picture to take in the border. The size is cast to a signed type
        // first; compared with an unsigned one, the negative start would turn into a huge number
        // and the loop would not run.
        for (int32_t dy = -Gutter; dy < static_cast<int32_t>(picture.height) + Gutter; ++dy)
        {
            for (int32_t dx = -Gutter; dx < static_cast<int32_t>(picture.width) + Gutter; ++dx)
            {
                // Has to stop the test, not just note a failure, since the position is used as an
                // index right after.
                ASSERT_TRUE(x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height);
                const size_t cell = static_cast<size_t>(y + dy) * width + x + dx;
                // The borders are marked as well, so neighbouring pieces may not even share their
                // borders.
                EXPECT_FALSE(covered[cell]) << "pieces overlap at " << x + dx << ", " << y + dy;
                covered[cell] = true;
                // A position in the border is moved to the nearest pixel of the picture: with a
                // width of 3, -1 becomes 0 and 3 becomes 2. The type is given because the width is
                // unsigned and the offset signed.
                const uint32_t sourceX = static_cast<uint32_t>(std::clamp<int32_t>(dx, 0, picture.width - 1));
                const uint32_t sourceY = static_cast<uint32_t>(std::clamp<int32_t>(dy, 0, picture.height - 1));
                EXPECT_EQ(picture.Pixel(sourceX, sourceY), PixelAt(levels[0], width, x + dx, y + dy))
                    << names[i] << " at " << dx << ", " << dy;
            }
        }
    }
    // The rest is empty: white without coverage.
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            if (!covered[static_cast<size_t>(y) * width + x])
            {
                EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 0}), PixelAt(levels[0], width, x, y));
            }
        }
    }
}

TEST(SheetPackerTest, PacksIntoThePowersOfTwoThatHoldThePieces)
{
    // Pieces that do not fit are refused before their pixels are looked at: they need none.
    auto pieces = [](std::vector<std::pair<int32_t, int32_t>> sizes, bool withPixels) {
        std::vector<DataBuilder::Picture> list;
        for (const auto& size : sizes)
        {
            DataBuilder::Picture picture;
            picture.width = size.first;
            picture.height = size.second;
            if (withPixels)
                picture.pixels.assign(static_cast<size_t>(size.first) * size.second * 4, 7);
            list.push_back(picture);
        }
        return list;
    };
    // The sizes fix the rules: 12 fits a side of 16 and 13 does not, so the borders add 4. Thus 13
    // x 1 needs 17 x 5 and gets 32 x 8, and 4092 is the longest that fits the limit of 4096. Of
    // the 2000 x 2000 pieces, four fit in two rows of two, 2 * 2004 = 4008, and the fifth has no
    // room. With nothing to place the picture is still 16 x 1.
    const struct
    {
        std::vector<std::pair<int32_t, int32_t>> sizes;
        bool fits;
        int32_t width;
        int32_t height;
    } cases[] = {
        {{}, true, 16, 1},
        {{{0, 0}, {0, 5}}, true, 16, 1},                 // pieces without pixels take no room
        {{{12, 12}}, true, 16, 16},
        {{{13, 1}}, true, 32, 8},                        // 13 and the gutters pass 16
        {{{12, 12}, {12, 12}}, true, 32, 16},
        {{{100, 1}, {1, 100}}, true, 128, 128},
        {{{4092, 1}}, true, 4096, 8},
        {{{4093, 1}}, false, 0, 0},
        {{{2000, 2000}, {2000, 2000}, {2000, 2000}, {2000, 2000}, {2000, 2000}}, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        DataBuilder::Picture packed;
        std::vector<DataBuilder::PackedPiece> placed;
        std::wstring message;
        const std::vector<DataBuilder::Picture> list = pieces(c.sizes, c.fits);
        ASSERT_EQ(c.fits, DataBuilder::SheetPacker::Pack(list, packed, placed, message)) << c.sizes.size();
        // Holds after a refusal too: there is one place for each piece, in the order given, so
        // callers can match them by index.
        ASSERT_EQ(list.size(), placed.size());
        if (!c.fits)
        {
            EXPECT_FALSE(message.empty());
            continue;
        }
        EXPECT_EQ(c.width, packed.width);
        EXPECT_EQ(c.height, packed.height);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const DataBuilder::PackedPiece& place = placed[i];
            // A piece with one side of 0 counts as empty even if the other is not, as with 0 x 5;
            // its place is all zeros.
            if (list[i].width == 0 || list[i].height == 0)
            {
                EXPECT_EQ(0, place.width + place.height + place.x + place.y);
                continue;
            }
            EXPECT_EQ(list[i].width, place.width);
            // The position is that of the piece itself, without its border, so the border must
            // still fit on all four sides.
            EXPECT_GE(place.x - Gutter, 0);
            EXPECT_GE(place.y - Gutter, 0);
            EXPECT_LE(place.x + place.width + Gutter, packed.width);
            EXPECT_LE(place.y + place.height + Gutter, packed.height);
        }
    }
}

// Glyph outlines are sampled 8 x 8 times a pixel and a sample is inside where they wind around it: overlapping
// contours of one direction cover once, one of the other direction cuts a hole; curves bend the edge.
TEST(GlyphCoverageTest, SamplesWhereTheOutlineWindsAround)
{
    using DataBuilder::GlyphCoverage;
    using DataBuilder::OutlinePoint;
    // One pixel in the outline's coordinates, which are fixed-point numbers with 16 bits of
    // fraction.
    constexpr int32_t One = 65536;
    // Adds a square as one contour that runs either way round, with y pointing up. The last edge
    // back to the start is not drawn; the shape closes it.
    auto square = [](GlyphCoverage& shape, int32_t left, int32_t bottom, int32_t right, int32_t top, bool clockwise) {
        shape.StartContour(OutlinePoint{left, bottom});
        if (clockwise)
        {
            shape.LineTo(OutlinePoint{left, top});
            shape.LineTo(OutlinePoint{right, top});
            shape.LineTo(OutlinePoint{right, bottom});
        }
        else
        {
            shape.LineTo(OutlinePoint{right, bottom});
            shape.LineTo(OutlinePoint{right, top});
            shape.LineTo(OutlinePoint{left, top});
        }
    };
    const struct
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing; that is why the
        // square helper is handed to them.
        void (*draw)(GlyphCoverage&, decltype(square)&);
        int32_t left;  // of the box of two pixels side by side, whose top is at 1
        // The bounds are inclusive and count samples, of which a pixel has 8 * 8 = 64. Straight
        // edges give the same number twice, curves a range. The left half covers 4 of the 8
        // columns, 4 * 8 = 32.
        int32_t low[2];
        int32_t high[2];
    } cases[] = {
        {"a pixel", [](GlyphCoverage& s, decltype(square)& q) { q(s, 0, 0, One, One, true); }, 0, {64, 0}, {64, 0}},
        {"its left half", [](GlyphCoverage& s, decltype(square)& q) { q(s, 0, 0, One / 2, One, false); }, 0, {32, 0},
         {32, 0}},
        {"the box moved left", [](GlyphCoverage& s, decltype(square)& q) { q(s, 0, 0, One, One, true); }, -1, {0, 64},
         {0, 64}},
        {"twice one way", [](GlyphCoverage& s, decltype(square)& q) {
             // The outline winds twice around these samples; they still count once, where an
             // even-odd rule would leave the pixel empty.
             q(s, 0, 0, One, One, true);
             q(s, 0, 0, One, One, true);
         }, 0, {64, 0}, {64, 0}},
        {"a hole", [](GlyphCoverage& s, decltype(square)& q) {
             // In the first pixel the two directions cancel out, 1 - 1 = 0, and leave a hole. The
             // second has only the larger square around it and is full.
             q(s, 0, 0, 2 * One, One, true);
             q(s, 0, 0, One, One, false);
         }, 0, {0, 64}, {0, 64}},
        {"outside the box", [](GlyphCoverage& s, decltype(square)& q) { q(s, 0, One, 2 * One, 2 * One, true); }, 0,
         {0, 0}, {0, 0}},
        // A parabola over the first pixel, peaking at its top: two thirds of it.
        {"a quadratic curve", [](GlyphCoverage& s, decltype(square)&) {
             // The curve rises to half the height of its control point, so the control at 2 puts
             // the peak at 1. The area below is two thirds of the pixel, 64 * 2 / 3 or about 42.7
             // samples; the bounds of 38 and 47 leave room for sampling at the edge.
             s.StartContour(OutlinePoint{0, 0});
             s.QuadraticTo(OutlinePoint{One / 2, 2 * One}, OutlinePoint{One, 0});
         }, 0, {38, 0}, {47, 0}},
        // The same parabola as a cubic curve.
        {"a cubic curve", [](GlyphCoverage& s, decltype(square)&) {
             // The cubic controls lie two thirds of the way from each end to the quadratic
             // control: 2/3 of 1/2 is 1/3 across, and 2/3 of 2 is 4/3 up. Hence the same bounds.
             s.StartContour(OutlinePoint{0, 0});
             s.CubicTo(OutlinePoint{One / 3, 4 * One / 3}, OutlinePoint{2 * One / 3, 4 * One / 3}, OutlinePoint{One, 0});
         }, 0, {38, 0}, {47, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GlyphCoverage shape;
        c.draw(shape, square);
        const std::vector<uint8_t> coverage = shape.Cover(c.left, 1, 2, 1);
        ASSERT_EQ(2u, coverage.size());
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_GE(coverage[i], c.low[i]) << i;
            EXPECT_LE(coverage[i], c.high[i]) << i;
        }
    }
}

// A font's glyphs are GDI's: the character set's characters in order, each a sprite as wide as its B width with
// the coverage as alpha on white and spacing from its ABC widths, line height and baseline from the text metrics;
// and the font measures a line as GDI does.
TEST_F(InterfaceSources, FontsAreDrawnFromWinesFaceAndMeasureAsGdiDoes)
{
    PutFonts(SmallSet);
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    // The material and the character set, then four files for each font: the font, its sheet, and
    // the sheet's material instance and picture.
    EXPECT_EQ(1 + 1 + 2 * 4, run.written);

    BuilderFixture::CacheOnOutput cache(Output(L""));
    std::wstring characters;
    // Built in the order of the ranges in SmallSet, because position i in this string is later
    // expected to be glyph i. A change to the set must be made here as well.
    for (wchar_t character = 0x20; character <= 0x7E; ++character)
        characters += character;
    characters += L"\u00E9\u2014";
    const struct
    {
        const wchar_t* path;
        const wchar_t* image;
        int32_t height;
        int32_t weight;
    } fonts[] = {{L"Font/Fonts.rsc:body", L"Font/Fonts_bodyImage.crs", 13, DataBuilder::WineFace::Regular},
                 {L"Font/Fonts.rsc:bold", L"Font/Fonts_boldImage.crs", 18, DataBuilder::WineFace::Bold}};
    for (const auto& f : fonts)
    {
        SCOPED_TRACE(std::string(f.path, f.path + wcslen(f.path)));
        const UI::Font* font = LoadBuilt<UI::Font>(f.path);
        ASSERT_NE(nullptr, font);
        // The reference for the checks below: the same face opened with the height and weight that
        // the source asks for. The test therefore needs Wine's Tahoma to be installed.
        DataBuilder::WineFace face;
        std::wstring message;
        ASSERT_TRUE(face.Open(L"Tahoma", f.height, f.weight, message)) << std::string(message.begin(), message.end());
        EXPECT_EQ(face.GetHeight(), font->GetHeight());
        EXPECT_EQ(face.GetDescent(), font->GetBaseLine());
        ASSERT_NE(nullptr, font->GetCharacterSet().Get());
        EXPECT_EQ(System::String(characters.c_str()), font->GetCharacterSet()->GetCharacters());

        const UI::SpriteSheet* sheet = font->GetSpriteSheet().Get();
        ASSERT_NE(nullptr, sheet);
        // The font adds no material instance of its own but shares the one of its sheet.
        EXPECT_EQ(font->GetMaterialInstance(), sheet->GetMaterialInstance());
        ASSERT_EQ(static_cast<int32_t>(characters.size()), sheet->GetSpriteCount());
        const Video::ImageBuffer* image =
            font->GetMaterialInstance()->GetTexture(System::String(L"diffuse")).Get();
        ASSERT_NE(nullptr, image);
        const std::vector<Bytes> levels = BuilderFixture::StoredLevels(Output(f.image));
        ASSERT_EQ(1u, levels.size());
        for (size_t i = 0; i < characters.size(); ++i)
        {
            const wchar_t character = characters[i];
            const int32_t glyph = font->GetSpriteIndex(character);
            // Stops at the first glyph out of order, as the later checks use the index for the
            // kerning, the name and the picture.
            ASSERT_EQ(static_cast<int32_t>(i), glyph);
            DataBuilder::DrawnGlyph drawn;
            ASSERT_TRUE(face.Draw(character, drawn));
            const UI::Font::Kerning kerning = font->GetKern(glyph);
            EXPECT_EQ(drawn.lead, kerning.lead) << static_cast<int>(character);
            EXPECT_EQ(drawn.advance, kerning.advance) << static_cast<int>(character);
            EXPECT_EQ(drawn.trail, kerning.trail) << static_cast<int>(character);
            EXPECT_EQ(drawn.offset, kerning.offset) << static_cast<int>(character);
            // A glyph's sprite is named with the character itself.
            EXPECT_EQ(System::String(character), sheet->GetSpriteNameFromIndex(glyph));
            // The sizes must agree before the pixels are compared, because the loops run over the
            // drawn picture and read the packed one. A glyph with an empty picture passes through
            // them without a comparison.
            ASSERT_EQ(drawn.picture.width, sheet->Width(glyph)) << static_cast<int>(character);
            ASSERT_EQ(drawn.picture.height, sheet->Height(glyph)) << static_cast<int>(character);
            float uLeft, vTop, uRight, vBottom;
            sheet->GetUVs(glyph, uLeft, vTop, uRight, vBottom);
            const int32_t x = static_cast<int32_t>(uLeft * image->_width);
            const int32_t y = static_cast<int32_t>(vTop * image->_height);
            for (int32_t row = 0; row < drawn.picture.height; ++row)
            {
                for (int32_t column = 0; column < drawn.picture.width; ++column)
                {
                    // Only the fourth byte of the drawn pixel matters, its coverage; the stored
                    // colour must be white throughout.
                    const uint8_t alpha =
                        drawn.picture.pixels[(static_cast<size_t>(row) * drawn.picture.width + column) * 4 + 3];
                    ASSERT_EQ((std::vector<uint8_t>{255, 255, 255, alpha}),
                              PixelAt(levels[0], image->_width, x + column, y + row))
                        << static_cast<int>(character);
                }
            }
        }
        // Mostly the direct neighbours of the listed characters, to catch a range that is off by
        // one: 0x7F follows 0x7E, 0xE8 precedes 0xE9, and 0x2013 and 0x2015 enclose 0x2014. They
        // have no glyph and give -1.
        for (int32_t unit : {0x0A, 0x7F, 0xE8, 0x2013, 0x2015, 0x4E00})
            EXPECT_EQ(-1, font->GetSpriteIndex(unit)) << unit;

        // Uses only characters of the set. Sloping letters, the narrow "j" and the lone space make
        // the spacing around the glyphs count, not just their widths.
        for (const wchar_t* line : {L"The quick brown fox jumps over the lazy dog.", L"Caf\u00E9 \u2014 1,234 wood; 56% happy!",
                                    L"WAVE Tavern {x} [y] |j|", L" "})
        {
            int32_t width = 0;
            int32_t height = 0;
            font->ComputeStringWidthHeight(System::String(line), false, 0, width, height);
            EXPECT_EQ(face.MeasureWidth(line), width) << std::wstring(line);
            // A line without breaks is exactly one line height tall.
            EXPECT_EQ(font->GetHeight(), height);
        }
    }
}

// The fonts read their character set's source: a change to it makes them again.
TEST_F(InterfaceSources, AChangedCharacterSetMakesItsFontsAgain)
{
    PutFonts(SmallSet);
    // The first build makes everything, so that the next one has something up to date to leave
    // alone.
    ASSERT_TRUE(Build().built);
    const std::wstring set = Source(L"Font/Set.rsc");
    // Moves the file's time one hour ahead without touching its contents; the stamps count units
    // of 100 nanoseconds, 10000000 to the second. The product, 36000000000, does not fit 32 bits,
    // hence the suffix.
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(
        IO::FileSystem::GetFileTimeStamp(System::Filename(set.c_str())) + 10000000ull * 3600,
        System::Filename(set.c_str())));
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    // The character set again and the four files of both fonts, 9 in all. The material did not
    // change and is not written.
    EXPECT_EQ(1 + 2 * 4, run.written);
    // The new time was taken over by the build before; otherwise the set would count as changed
    // for good.
    EXPECT_EQ(0, Build().written);
}

// Entries keep their texts as the source gives them: parameters and markup pass through, references are decoded.
TEST_F(InterfaceSources, StringTablesKeepTheirTexts)
{
    // The accented name and the dash are given as UTF-8 bytes. "born" appears twice on purpose,
    // and "empty" has no text at all.
    Put(L"Dialog/Texts.rsc",
        "<Resources>\n"
        "  <StringTable id=\"names\">\n"
        "    <Entry name=\"born\">^b@0^n was born in @1.</Entry>\n"
        "    <Entry name=\"lines\">one&#10;two &amp; three</Entry>\n"
        "    <Entry name=\"empty\"/>\n"
        "    <Entry name=\"caf\xC3\xA9\">caf\xC3\xA9 \xE2\x80\x94 ok</Entry>\n"
        "    <Entry name=\"born\">second</Entry>\n"
        "  </StringTable>\n"
        "  <StringTable id=\"none\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::StringTable* table = LoadBuilt<UI::StringTable>(L"Dialog/Texts.rsc:names");
    ASSERT_NE(nullptr, table);
    // Both entries named "born" are kept. Looking up the name gives the first, and the second can
    // be reached only by its index, 4.
    ASSERT_EQ(5, table->GetCount());
    EXPECT_EQ(System::String(L"^b@0^n was born in @1."), table->GetText(System::String(L"born")));
    // The character reference &#10; has become a real line break and &amp; a plain ampersand.
    EXPECT_EQ(System::String(L"one\ntwo & three"), table->GetText(1));
    EXPECT_TRUE(table->GetText(2).IsEmpty());
    EXPECT_EQ(3, table->GetIndexFromName(System::String(L"caf\u00E9")));
    EXPECT_EQ(System::String(L"caf\u00E9 \u2014 ok"), table->GetText(3));
    EXPECT_EQ(System::String(L"second"), table->GetText(4));
    const UI::StringTable* none = LoadBuilt<UI::StringTable>(L"Dialog/Texts.rsc:none");
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->GetCount());
}

TEST_F(InterfaceSources, BadSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        // The paths and contents of the case's source files; resources that the faulty one depends
        // on are listed with it.
        std::vector<std::pair<std::wstring, std::string>> files;
        std::wstring message;  // the start of the first message
    };
    const std::string look = "<Material/>";
    const std::string set = "<CharacterSet><Range first=\"0x41\" last=\"0x43\"/></CharacterSet>";
    // Some sources are chosen with care. The picture of the twice-named sprite is an empty file,
    // so the name must be refused before the picture is decoded. The sheet "a" makes "aImage" by
    // itself and collides with the render state of that id. The range 0xD000 to 0xE000 has both
    // ends outside the surrogates but encloses them.
    const Case cases[] = {
        {{{L"A.rsc", "<SpriteSheet>\n</SpriteSheet>"}}, L"src/A.rsc(1): a <SpriteSheet> without its \"material\""},
        {{{L"L.rsc", look}, {L"A.rsc", "<SpriteSheet material=\"L.rsc\">\n<Sprite name=\"a\"/></SpriteSheet>"}},
         L"src/A.rsc(2): a <Sprite> takes a \"name\" and a \"picture\""},
        {{{L"L.rsc", look}, {L"A.rsc", "<SpriteSheet material=\"L.rsc\">\n<Sprite name=\"a\" picture=\"P.png\"/>"
                                       "</SpriteSheet>"}},
         L"src/A.rsc(2): the raw input \"P.png\" is missing"},
        {{{L"L.rsc", look}, {L"P.png", ""}, {L"A.rsc", "<SpriteSheet material=\"L.rsc\"><Sprite name=\"a\" picture=\"P.png\"/>\n"
                                                       "<Sprite name=\"a\" picture=\"P.png\"/></SpriteSheet>"}},
         L"src/A.rsc(2): bad value of \"name\" on <Sprite>: the sprite \"a\" is named twice"},
        {{{L"A.rsc", "<SpriteSheet material=\"A.rsc\"/>"}}, L"src/A.rsc(1): the resource \"A.rsc\" is a SpriteSheet, not a Material"},
        {{{L"L.rsc", look}, {L"A.rsc", "<Resources><SpriteSheet id=\"a\" material=\"L.rsc\"/>\n<RenderState id=\"aImage\"/></Resources>"}},
         L"src/A.rsc(2): makes the compiled file \"A_aImage.crs\", as src/A.rsc(1) does"},
        {{{L"A.rsc", "<CharacterSet>\n<Range first=\"0x10\"/></CharacterSet>"}}, L"src/A.rsc(2): bad value of \"first\""},
        {{{L"A.rsc", "<CharacterSet>\n<Range last=\"0x41\"/></CharacterSet>"}}, L"src/A.rsc(2): a <Range> without its \"first\""},
        {{{L"A.rsc", "<CharacterSet>\n<Range first=\"0x42\"\n last=\"0x41\"/></CharacterSet>"}},
         L"src/A.rsc(3): bad value of \"last\" on <Range>: the range ends before it starts"},
        {{{L"A.rsc", "<CharacterSet>\n<Range first=\"0xD000\" last=\"0xE000\"/></CharacterSet>"}},
         L"src/A.rsc(2): the range holds surrogates"},
        {{{L"A.rsc", "<CharacterSet><Range first=\"0x41\" last=\"0x45\"/>\n<Range first=\"0x43\"/></CharacterSet>"}},
         L"src/A.rsc(2): U+0043 is listed twice"},
        {{{L"A.rsc", "<CharacterSet/>"}}, L"src/A.rsc(1): a character set lists at least one <Range>"},
        {{{L"A.rsc", "<StringTable>\n<Entry>text</Entry></StringTable>"}}, L"src/A.rsc(2): an <Entry> without its \"name\""},
        {{{L"A.rsc", "<StringTable>\n<Text name=\"a\"/></StringTable>"}}, L"src/A.rsc(2): unknown element <Text> in <StringTable>"},
        {{{L"L.rsc", look}, {L"S.rsc", set}, {L"A.rsc", "<Font height=\"12\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(1): a <Font> without its \"face\""},
        {{{L"L.rsc", look}, {L"S.rsc", set},
          {L"A.rsc", "<Font face=\"Tahoma\" height=\"12\"\n weight=\"Heavy\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(2): bad value of \"weight\" on <Font>"},
        {{{L"L.rsc", look}, {L"S.rsc", set},
          {L"A.rsc", "<Font face=\"Tahoma\" height=\"0\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(1): bad value of \"height\""},
        {{{L"L.rsc", look}, {L"S.rsc", "<StringTable/>"},
          {L"A.rsc", "<Font face=\"Tahoma\" height=\"12\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(1): the resource \"S.rsc\" is a StringTable, not a CharacterSet"},
        {{{L"L.rsc", look}, {L"S.rsc", set},
          {L"A.rsc", "<Font face=\"Nowhere Sans\" height=\"12\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(1): Wine ships no face \"Nowhere Sans\" of regular"},
        {{{L"L.rsc", look}, {L"S.rsc", "<CharacterSet><Range first=\"0x41\"/><Range first=\"0x4E00\"/></CharacterSet>"},
          {L"A.rsc", "<Font face=\"Tahoma\" height=\"12\" characterSet=\"S.rsc\" material=\"L.rsc\"/>"}},
         L"src/A.rsc(1): the face \"Tahoma\" has no glyph for U+4E00"},
    };
    for (const Case& c : cases)
    {
        // The cases reuse the same file names with other contents, and a file left over, such as a
        // picture, could hide the error that the next case expects.
        ClearFolders();
        for (const auto& file : c.files)
            Put(file.first, file.second);
        BuildRefused(c.message);
    }
}
