// The interface's resources: character sets, string tables, sprite sheets and fonts.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/SheetPacker.h"
#include "data-builder/WineFace.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "ui/CharacterSet.h"
#include "ui/Font.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "video/ImageBuffer.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The texture the interface's materials sample.
        constexpr const wchar_t* TextureName = L"diffuse";
        // The suffixes of the identifiers of what a sheet or a font makes beside itself.
        constexpr const wchar_t* PictureSuffix = L"Image";
        // Appended directly to the element's path without a separator: "Dialog/Main" gives
        // "Dialog/MainMaterial". The references written into other files are built from the same
        // suffix, so both change together.
        constexpr const wchar_t* MaterialSuffix = L"Material";
        // Used by fonts alone, whose own resource is the font. A sprite sheet element is itself
        // the sheet and needs no suffix for it.
        constexpr const wchar_t* SheetSuffix = L"Sheet";
        // The characters a set may list: from the space up, without the surrogates and the two non-characters at
        // the top (0xFFFF is the glyph table's "none").
        constexpr int32_t FirstCharacter = 0x20;
        constexpr int32_t LastCharacter = 0xFFFD;
        // Both ends of the surrogate block are inclusive. The limits above span it, so it has to
        // be tested for separately.
        constexpr int32_t FirstSurrogate = 0xD800;
        constexpr int32_t LastSurrogate = 0xDFFF;
        // Upper bound of a font's "height" attribute; the lower bound is 1.
        constexpr int32_t MaxPixelHeight = 256;

        // The spellings the "weight" attribute of a <Font> accepts, paired with the values handed
        // to WineFace.
        const NamedValue Weights[] = {{L"Regular", WineFace::Regular}, {L"Bold", WineFace::Bold}};

        // Goes through c_str(), so the text ends at the first null character if it holds one.
        System::String ToString(const std::wstring& text) { return System::String(text.c_str()); }

        // "U+00E9".
        std::wstring CodeOf(int32_t character)
        {
            // Sixteen places are ample: "U+", at most eight hexadecimal digits and the terminator
            // take eleven. %04X pads short codes, so 0x41 is shown as U+0041.
            wchar_t code[16];
            swprintf(code, 16, L"U+%04X", static_cast<unsigned>(character));
            return code;
        }

        // ------------------------------------------------------------------------------------------------------------
        // Character sets

        class CharacterSetRecipe : public Recipe
        {
        public:
            // The callback captures by reference and converts the characters when it is run, so
            // the recipe must outlive the call.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                return maker.WriteCompiled(file, UI::CharacterSet::TypeId(), UI::CharacterSet::FileVersion, line,
                                           [&](IO::Stream& stream) {
                                               ResourceWriter::WriteCharacterSetData(stream, ToString(characters));
                                           });
            }

            // Position matters, not only membership: FontRecipe draws one glyph per character in
            // this order and writes the position as the glyph's index.
            std::wstring characters;  // in ascending order
        };

        class CharacterSetFamily : public Family
        {
        public:
            CharacterSetFamily() : Family(L"CharacterSet", 1) {}

            // Gathers all ranges in a std::set, which both detects duplicates and sorts, so ranges
            // may be given in any order. A faulty range is reported and left out while the
            // remaining ones are still checked.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<CharacterSetRecipe>();
                std::set<int32_t> listed;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Range")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // Reporting does not leave the loop; the default 0 read next marks the child
                    // as one to skip.
                    if (!child.Has(L"first"))
                        child.Fail(child.GetLine(), L"a <Range> without its \"first\"");
                    const int32_t first = child.Int(L"first", 0, FirstCharacter, LastCharacter);
                    // Defaults to `first`, so a range without "last" is a single character: first
                    // 65 alone lists just "A".
                    const int32_t last = child.Int(L"last", first, FirstCharacter, LastCharacter);
                    // Comes before the checks below, so the child is finished on each path that
                    // skips it.
                    child.Finish();
                    // 0 lies below FirstCharacter and can only be the default. Without this test
                    // the loop below would add characters from 0 upwards.
                    if (first == 0)
                        continue;
                    if (last < first)
                    {
                        child.FailAttribute(L"last", L"the range ends before it starts");
                        continue;
                    }
                    // Two inclusive ranges overlap when each starts no later than the other ends.
                    // 0xD000 to 0xE000 is refused as a whole, although its ends are characters,
                    // while 0xE000 to 0xFFFD passes because it starts after 0xDFFF.
                    if (first <= LastSurrogate && last >= FirstSurrogate)
                    {
                        child.Fail(child.GetLine(), L"the range holds surrogates (U+D800 to U+DFFF), not characters");
                        continue;
                    }
                    for (int32_t character = first; character <= last; ++character)
                    {
                        // The insertion fails for a character already in the set. Leaving the loop
                        // gives one message per range instead of one per shared character: after
                        // 65 to 70, the range 68 to 75 reports U+0044 and stops.
                        if (!listed.insert(character).second)
                        {
                            child.Fail(child.GetLine(), CodeOf(character) + L" is listed twice");
                            break;
                        }
                    }
                }
                element.Finish();
                // Also reached when ranges were given but none contributed a character; the
                // message then follows those about the single ranges.
                if (listed.empty())
                    element.Fail(element.GetLine(), L"a character set lists at least one <Range>");
                // A std::set is walked in ascending order, which gives the recipe its sorted text.
                // The cast loses nothing, as no value exceeds 0xFFFD and surrogates were refused.
                for (int32_t character : listed)
                    recipe->characters += static_cast<wchar_t>(character);
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // String tables

        class StringTableRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                return maker.WriteCompiled(
                    file, UI::StringTable::TypeId(), UI::StringTable::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteStringTableData(stream, entries); });
            }

            // Overrides the general recipe's count with the number of <Entry> children stored.
            int32_t GetEntryCount() const override { return entries.GetCount(); }

            // In source order. Names are not compared with each other, so each <Entry> becomes an
            // element of its own.
            Collection::Array<UI::StringTable::Entry> entries;
        };

        class StringTableFamily : public Family
        {
        public:
            StringTableFamily() : Family(L"StringTable", 1) {}

            // Unlike a character set, a table may be empty: no entries means no failure here.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<StringTableRecipe>();
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Entry")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"name"))
                        child.Fail(child.GetLine(), L"an <Entry> without its \"name\"");
                    UI::StringTable::Entry entry;
                    entry.name = ToString(child.Text(L"name"));
                    // The text is the content of the element, while the name is an attribute, so
                    // an entry reads <Entry name="Ok">OK</Entry>.
                    entry.text = ToString(child.Value());
                    child.Finish();
                    recipe->entries.Add(entry);
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Sheets: a picture packed from pieces, the material instance that draws it and the sprite sheet that cuts
        // it, made by sprite sheets and fonts alike.

        struct SheetPiece
        {
            Picture picture;
            // Becomes the sprite's name in the sheet; for a font it is the character itself.
            std::wstring name;
            // Says where the piece came from and is written into the sheet: a raw input's path, or
            // the face and character code for a glyph.
            std::wstring source;
        };

        // Tells MakeCompanion which writer to call and PathOf which identifier to look for.
        enum class SheetPart
        {
            Picture,
            MaterialInstance,
            Sheet,
        };

        // Turns one element into several files. Derived classes declare the companions with
        // AddPart in their constructor and supply pieces through GatherPieces; Prepare packs them
        // once, and each file is then written from the same packed state. The files refer to each
        // other by path alone, so they can be made in any order, each through its own call.
        class SheetRecipe : public Recipe
        {
        public:
            // Writes the element's own resource. Preparation comes first because the writers read
            // the packed size and places; if it fails, && keeps MakeOwn from running.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // Stands before Prepare and is repeated in MakeCompanion, so the dependencies are
                // named for each file, including one whose preparation fails or was done earlier.
                AddDependencies(maker);
                return Prepare(maker) && MakeOwn(maker, file);
            }

            bool MakeCompanion(Maker& maker, size_t companion, const std::wstring& file) override
            {
                AddDependencies(maker);
                // The range is tested first, so an unknown companion number returns false without
                // gathering anything.
                if (companion >= _parts.size() || !Prepare(maker))
                    return false;
                // `companion` is the position at which AddPart was called: for a sprite sheet 0 is
                // the picture and 1 the material instance, for a font 0 is the sheet.
                switch (_parts[companion])
                {
                case SheetPart::Picture:
                    return WritePicture(maker, file);
                case SheetPart::MaterialInstance:
                    return WriteMaterialInstance(maker, file);
                case SheetPart::Sheet:
                    return WriteSheet(maker, file);
                }
                return false;
            }

            int32_t material = -1;  // the pointer to the material the instance draws with

        protected:
            // The companions' identifiers end with the suffixes; the sheet is the element's own resource unless it
            // is one of them.
            void AddPart(const wchar_t* suffix, const wchar_t* typeName, SheetPart part)
            {
                // The two lists grow together, so companions[i] and _parts[i] describe the same
                // file. Adding to one alone would break both PathOf and MakeCompanion.
                companions.push_back(Companion{suffix, FindFamily(typeName)});
                _parts.push_back(part);
            }

            // The element's own resource, when it is not the sheet.
            virtual bool MakeOwn(Maker& maker, const std::wstring& file) { return WriteSheet(maker, file); }
            // The pieces, read or drawn; false after reporting why.
            virtual bool GatherPieces(Maker& maker, std::vector<SheetPiece>& pieces) = 0;
            // Further files the outputs are made from, beside the source and the raw inputs.
            virtual void AddDependencies(Maker& maker) {}

            // Gives the identifier under which a part is found, for references between the files.
            // For an element "Ui/Main", the picture is "Ui/MainImage" in either class, while the
            // sheet is "Ui/Main" for a sprite sheet and "Ui/MainSheet" for a font.
            std::wstring PathOf(SheetPart part) const
            {
                for (size_t i = 0; i < _parts.size(); ++i)
                {
                    if (_parts[i] == part)
                        return path + companions[i].suffix;
                }
                // No companion has this part, so it is taken to be the element's own resource.
                // That holds for the sheet of a sprite sheet; other parts should be asked for only
                // when they were added.
                return path;
            }

        private:
            // Failure is a state of its own, so later files neither repeat the gathering nor write
            // from half-filled members.
            enum class State
            {
                Unprepared,
                Prepared,
                Failed,
            };

            // Gathers and packs the pieces, once for all the files the element makes.
            bool Prepare(Maker& maker)
            {
                // Runs once per recipe. A second run would append to _pieces again, and for fonts
                // to the kerning as well, so glyph numbers and places would no longer match.
                if (_state == State::Unprepared)
                {
                    std::wstring message;
                    bool prepared = GatherPieces(maker, _pieces);
                    // Copies of the pictures alone, in the order of _pieces; the originals stay
                    // with their names and sources. WriteSheet needs the places in this same
                    // order.
                    std::vector<Picture> pictures;
                    for (const SheetPiece& piece : _pieces)
                        pictures.push_back(piece.picture);
                    // After a failed gathering && skips the packing, so the piece errors are not
                    // followed by a packing error. Otherwise this call fills the picture and the
                    // places, or the message to report.
                    if (prepared && !SheetPacker::Pack(pictures, _packed, _placed, message))
                    {
                        maker.Fail(line, message);
                        prepared = false;
                    }
                    _state = prepared ? State::Prepared : State::Failed;
                    return prepared;
                }
                // Gives each further file of a failed element a message of its own, pointing back
                // to the errors already reported. The first file returned above and does not get
                // this one.
                if (_state == State::Failed)
                    maker.Fail(line, L"not made: what it is made from failed above");
                return _state == State::Prepared;
            }

            // Stores the packed picture as a single uncompressed level with four bytes per pixel.
            bool WritePicture(Maker& maker, const std::wstring& file)
            {
                auto image = std::make_unique<Video::ImageBuffer>();
                image->_width = _packed.width;
                image->_height = _packed.height;
                image->_usage = Video::ImageBuffer::UsageStatic;
                image->_format = Video::ImageBuffer::FormatA8R8G8B8;
                image->_filter = Video::ImageBuffer::FilterLinear;
                // Clamping keeps filtering at the picture's border from blending in pixels of the
                // opposite edge, as a repeating texture would.
                image->_addressU = image->_addressV = image->_addressW = Video::ImageBuffer::AddressClamp;
                Video::ImageLevels levels;
                // Only the full-size level is stored, with no smaller ones.
                levels.SetCount(1);
                // The level must have its size before the copy below, which writes straight into
                // its storage. The count is in bytes: a 64 x 32 picture takes 64 * 32 * 4 = 8192.
                levels[0].SetCount(static_cast<int32_t>(_packed.pixels.size()));
                std::memcpy(levels[0].GetData(), _packed.pixels.data(), _packed.pixels.size());
                return maker.WriteCompiled(file, image->Type(), image->GetFileVersion(), line, [&](IO::Stream& stream) {
                    ResourceWriter::WriteImageBufferData(stream, *image, &levels);
                });
            }

            // Connects the given material with the picture. It needs only the picture's path, not
            // its file, but still runs after Prepare like the other writers.
            bool WriteMaterialInstance(Maker& maker, const std::wstring& file)
            {
                ResourceWriter::MaterialInstanceDescription instance;
                instance.material = GetTargetPath(material);
                // The texture name has to be the one the material samples under; the picture is
                // named by the identifier its companion is written under.
                instance.textures.Add(ResourceWriter::MaterialTextureDescription{
                    System::String(TextureName), System::Filename(PathOf(SheetPart::Picture).c_str())});
                return maker.WriteCompiled(file, Graphics::MaterialInstance::TypeId(),
                                           Graphics::MaterialInstance::FileVersion, line, [&](IO::Stream& stream) {
                                               ResourceWriter::WriteMaterialInstanceData(stream, instance);
                                           });
            }

            // Describes each piece as a rectangle of the packed picture, in pixels and in texture
            // coordinates. A sheet without pieces is written with an empty sprite list.
            bool WriteSheet(Maker& maker, const std::wstring& file)
            {
                ResourceWriter::SpriteSheetDescription sheet;
                sheet.firstText = ToString(PathOf(SheetPart::Picture));
                // The element's own path, without a suffix, even where the sheet is a font's
                // companion.
                sheet.secondText = ToString(path);
                sheet.textureWidth = _packed.width;
                sheet.textureHeight = _packed.height;
                sheet.material = System::Filename(PathOf(SheetPart::MaterialInstance).c_str());
                // Converted once to float so that the divisions below are not integer divisions,
                // which would give 0 for nearly all coordinates.
                const float width = static_cast<float>(_packed.width);
                const float height = static_cast<float>(_packed.height);
                for (size_t i = 0; i < _pieces.size(); ++i)
                {
                    // _pieces and _placed are parallel: place i belongs to piece i.
                    const PackedPiece& place = _placed[i];
                    UI::SpriteSheet::SpriteInfo sprite;
                    sprite.name = ToString(_pieces[i].name);
                    sprite.source = ToString(_pieces[i].source);
                    sprite.x = place.x;
                    sprite.y = place.y;
                    sprite.width = place.width;
                    sprite.height = place.height;
                    // Coordinates are fractions of the whole picture, taken at the outer edges of
                    // the piece. In a picture 256 wide, a piece at x 64 with width 32 runs from 64
                    // / 256 = 0.25 to 96 / 256 = 0.375.
                    sprite.uLeft = static_cast<float>(place.x) / width;
                    sprite.vTop = static_cast<float>(place.y) / height;
                    sprite.uRight = static_cast<float>(place.x + place.width) / width;
                    sprite.vBottom = static_cast<float>(place.y + place.height) / height;
                    // Sprites are added in piece order without skipping any, so sprite i is piece
                    // i. The glyph numbers a font writes depend on this.
                    sheet.sprites.Add(sprite);
                }
                return maker.WriteCompiled(file, UI::SpriteSheet::TypeId(), UI::SpriteSheet::FileVersion, line,
                                           [&](IO::Stream& stream) { ResourceWriter::WriteSpriteSheetData(stream, sheet); });
            }

            std::vector<SheetPart> _parts;  // one per companion
            // Changed by Prepare alone, and only once; after that the members below are just read.
            State _state = State::Unprepared;
            // Kept after packing because WriteSheet still needs the names and sources.
            std::vector<SheetPiece> _pieces;
            Picture _packed;
            // Pixel rectangles within _packed, one for each entry of _pieces.
            std::vector<PackedPiece> _placed;
        };

        // ------------------------------------------------------------------------------------------------------------
        // Sprite sheets

        class SpriteSheetRecipe : public SheetRecipe
        {
        public:
            // The order of the calls fixes the companion numbers. The sheet is not added, as it is
            // the element's own resource, written by the inherited MakeOwn.
            SpriteSheetRecipe()
            {
                AddPart(PictureSuffix, L"ImageBuffer", SheetPart::Picture);
                AddPart(MaterialSuffix, L"MaterialInstance", SheetPart::MaterialInstance);
            }

            struct Sprite
            {
                std::wstring name;
                size_t input;  // in the raw inputs
            };
            std::vector<Sprite> sprites;

        protected:
            // Reads the pictures in source order. A piece is added even when its picture could not
            // be read, which does no harm because the false result keeps Prepare from packing.
            bool GatherPieces(Maker& maker, std::vector<SheetPiece>& pieces) override
            {
                bool read = true;
                for (const Sprite& sprite : sprites)
                {
                    SheetPiece piece;
                    // The call stands left of && so that it runs for each sprite even after a
                    // failure, and all unreadable pictures are reported in one go. The other way
                    // round, reading would stop at the first.
                    read = maker.ReadPicture(rawInputs[sprite.input], piece.picture) && read;
                    piece.name = sprite.name;
                    piece.source = rawInputs[sprite.input].path;
                    pieces.push_back(std::move(piece));
                }
                return read;
            }
        };

        class SpriteSheetFamily : public Family
        {
        public:
            SpriteSheetFamily() : Family(L"SpriteSheet", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SpriteSheetRecipe>();
                if (!element.Has(L"material"))
                    element.Fail(element.GetLine(), L"a <SpriteSheet> without its \"material\"");
                recipe->material = element.Pointer(L"material", Graphics::Material::TypeId(), *recipe);
                // Sprites are looked up by name, so each name may be used once per sheet; the set
                // lives only as long as the check.
                std::set<std::wstring> names;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Sprite")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"name") || !child.Has(L"picture"))
                        child.Fail(child.GetLine(), L"a <Sprite> takes a \"name\" and a \"picture\"");
                    const std::wstring name = child.Text(L"name");
                    if (!names.insert(name).second)
                        child.FailAttribute(L"name", L"the sprite \"" + name + L"\" is named twice");
                    // A successful Input has just added the picture to the recipe's raw inputs, so
                    // its index is the last one: with two inputs before it, the new one is number
                    // 2. The index must be taken before another input is added.
                    if (child.Input(L"picture", *recipe))
                        recipe->sprites.push_back(SpriteSheetRecipe::Sprite{name, recipe->rawInputs.size() - 1});
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Fonts

        class FontRecipe : public SheetRecipe
        {
        public:
            // Three companions here, since the element's own resource is the font, written by the
            // overridden MakeOwn. With SheetPart::Sheet added, PathOf leads to the suffixed sheet
            // and not to the font.
            FontRecipe()
            {
                AddPart(SheetSuffix, L"SpriteSheet", SheetPart::Sheet);
                AddPart(PictureSuffix, L"ImageBuffer", SheetPart::Picture);
                AddPart(MaterialSuffix, L"MaterialInstance", SheetPart::MaterialInstance);
            }

            std::wstring face;
            int32_t pixelHeight = 0;
            int32_t weight = WineFace::Regular;
            int32_t characterSet = -1;  // the pointer to the character set

        protected:
            // The glyphs are drawn from the characters of another element, so that element's
            // source counts as an input: changing the set has to remake the font.
            void AddDependencies(Maker& maker) override
            {
                if (characterSet >= 0)
                    maker.AddDependency(pointers[characterSet].source);
            }

            // Draws one piece per character of the set and collects the font's measures on the
            // way. MakeOwn relies on these members, which works because Prepare always comes
            // before it.
            bool GatherPieces(Maker& maker, std::vector<SheetPiece>& pieces) override
            {
                // The cast gives null both when the pointer has no recipe and when the recipe is
                // of another class, so one test below covers these and the absent pointer.
                const auto* set =
                    characterSet >= 0 ? dynamic_cast<const CharacterSetRecipe*>(pointers[characterSet].recipe) : nullptr;
                if (set == nullptr)
                {
                    maker.Fail(line, L"the font has no character set");
                    return false;
                }
                WineFace drawn;
                std::wstring message;
                if (!drawn.Open(face, pixelHeight, weight, message))
                {
                    maker.Fail(line, message);
                    return false;
                }
                // A missing glyph fails the font but does not end the loop, so all missing
                // characters are reported together.
                bool whole = true;
                for (wchar_t character : set->characters)
                {
                    SheetPiece piece;
                    DrawnGlyph glyph;
                    // A character is drawn only if the face has a glyph for it; a drawing that
                    // fails is reported in the same way as a missing glyph.
                    if (!drawn.HasGlyph(character) || !drawn.Draw(character, glyph))
                    {
                        maker.Fail(line, L"the face \"" + face + L"\" has no glyph for " + CodeOf(character));
                        whole = false;
                        continue;
                    }
                    // Moves only the pixels out of the glyph; its measures are still read below
                    // for the kerning.
                    piece.picture = std::move(glyph.picture);
                    piece.name = std::wstring(1, character);
                    piece.source = face + L" " + CodeOf(character);
                    pieces.push_back(std::move(piece));
                    // Added on the same path as the piece, so kerning entry i, sprite i and
                    // character i belong together. Skipping one of them alone would shift all that
                    // follow.
                    _kerning.Add(UI::Font::Kerning{glyph.lead, glyph.trail, glyph.advance, glyph.offset});
                }
                // Kept for MakeOwn, which builds the glyph table from it. The early returns above
                // leave it empty, but then Prepare fails and MakeOwn is not called.
                _characters = set->characters;
                _height = drawn.GetHeight();
                _baseline = drawn.GetDescent();
                return whole;
            }

            // Writes the font itself, with the path of its sheet and material instance, the
            // measures from GatherPieces and a table from character code to glyph number.
            bool MakeOwn(Maker& maker, const std::wstring& file) override
            {
                ResourceWriter::FontDescription font;
                // The build fields repeat what the font was made from: the face, the character
                // set's path, the requested height and the weight. The height and baseline further
                // down are those of the opened face instead.
                font.buildText1 = ToString(face);
                font.buildText2 = GetTargetPath(characterSet);
                font.buildValue1 = pixelHeight;
                font.buildValue2 = weight;
                font.height = _height;
                font.baseline = _baseline;
                font.characterSet = GetTargetPath(characterSet);
                font.sheet = System::Filename(PathOf(SheetPart::Sheet).c_str());
                font.material = System::Filename(PathOf(SheetPart::MaterialInstance).c_str());
                // The glyph table runs to the last character; glyph i is character i of the set.
                font.glyphs.SetCount(_characters.empty() ? 0 : _characters.back() + 1, UI::Font::NoGlyph);
                // For the set "AC" the table has 67 + 1 = 68 places: place 65 holds 0, place 67
                // holds 1 and the others stay NoGlyph. Using the last character for the size needs
                // the ascending order. The numbers fit 16 bits, since a set can hold at most 63454
                // characters once surrogates are excluded.
                for (size_t i = 0; i < _characters.size(); ++i)
                    font.glyphs[_characters[i]] = static_cast<uint16_t>(i);
                font.kerning = _kerning;
                return maker.WriteCompiled(file, UI::Font::TypeId(), UI::Font::FileVersion, line,
                                           [&](IO::Stream& stream) { ResourceWriter::WriteFontData(stream, font); });
            }

        private:
            std::wstring _characters;
            // Parallel to _characters and to the sprites of the sheet.
            Collection::Array<UI::Font::Kerning> _kerning;
            int32_t _height = 0;
            int32_t _baseline = 0;
        };

        class FontFamily : public Family
        {
        public:
            FontFamily() : Family(L"Font", 2) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<FontRecipe>();
                // Checks the four required attributes in one pass, so a font lacking several of
                // them gets a message for each.
                for (const wchar_t* field : {L"face", L"height", L"characterSet", L"material"})
                {
                    if (!element.Has(field))
                        element.Fail(element.GetLine(), L"a <Font> without its \"" + std::wstring(field) + L"\"");
                }
                recipe->face = element.Text(L"face");
                // The default of 1 merely keeps the value within its bounds when the attribute is
                // missing, which was already reported above.
                recipe->pixelHeight = element.Int(L"height", 1, 1, MaxPixelHeight);
                recipe->weight = element.Choice(L"weight", Weights, WineFace::Regular);
                recipe->characterSet = element.Pointer(L"characterSet", UI::CharacterSet::TypeId(), *recipe);
                recipe->material = element.Pointer(L"material", Graphics::Material::TypeId(), *recipe);
                // A font takes no children, so any that are present are reported.
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Sprite captures: the source form a capture writes of itself (SaveText), compiled back as it stands.

        class SpriteCaptureRecipe : public Recipe
        {
        public:
            // Only the sheet references need work, from pointer index to path; size and records go
            // out as they were read.
            bool Make(Maker& maker, const std::wstring& file) override
            {
                ResourceWriter::SpriteCaptureDescription capture;
                // Records name their sheet by position, so an absent sheet must keep its place
                // here; leaving it out would redirect the slots after it.
                for (int32_t sheet : sheets)
                    capture.sheets.Add(GetTargetPath(sheet));
                capture.width = width;
                capture.height = height;
                capture.records = records;
                return maker.WriteCompiled(
                    file, UI::SpriteCapture::TypeId(), UI::SpriteCapture::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteSpriteCaptureData(stream, capture); });
            }

            std::vector<int32_t> sheets;  // pointers, -1 for an absent sheet
            int32_t width = 0;
            int32_t height = 0;
            Collection::Array<UI::SpriteCapture::CapturedSprite> records;
        };

        class SpriteCaptureFamily : public Family
        {
        public:
            SpriteCaptureFamily() : Family(L"SpriteCapture", 1) {}

            // Sheets and records may be mixed in the source. Slots are therefore checked only
            // after all children are read, when the number of sheets is known.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SpriteCaptureRecipe>();
                recipe->width = element.Int(L"width", 0, INT_MIN, INT_MAX);
                recipe->height = element.Int(L"height", 0, INT_MIN, INT_MAX);
                // Parallel to the records and used only for messages, so that a wrong slot is
                // reported at the line of its own record and not at the capture's.
                std::vector<int32_t> slotLines;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Sheet")
                    {
                        recipe->sheets.push_back(child.Pointer(L"path", UI::SpriteSheet::TypeId(), *recipe));
                    }
                    else if (name == L"Record")
                    {
                        UI::SpriteCapture::CapturedSprite record;
                        // The upper bound is open here because further sheets may still follow;
                        // the loop at the end tests it. Without the attribute the record gets the
                        // scissor slot.
                        record.slot = child.Int(L"slot", UI::SpriteCapture::ScissorSlot,
                                                UI::SpriteCapture::FullScissorSlot, INT_MAX);
                        record.name = ToString(child.Text(L"name"));
                        record.left = child.Int(L"left", 0, INT_MIN, INT_MAX);
                        record.top = child.Int(L"top", 0, INT_MIN, INT_MAX);
                        record.right = child.Int(L"right", 0, INT_MIN, INT_MAX);
                        record.bottom = child.Int(L"bottom", 0, INT_MIN, INT_MAX);
                        record.rotation = child.Float(L"rotation", 0.0f);
                        // Unsigned because a colour with a high alpha does not fit a signed
                        // integer.
                        record.color = child.Unsigned(L"color", 0);
                        recipe->records.Add(record);
                        slotLines.push_back(child.GetLine());
                    }
                    else
                    {
                        // An unknown child is reported and skipped, so it does not reach the
                        // Finish that the two known kinds share.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                element.Finish();
                // A record's slot names one of the sheets listed before or after it.
                for (int32_t i = 0; i < recipe->records.GetCount(); ++i)
                {
                    // Slots count from 0, so with two sheets 0 and 1 pass and 2 is reported. The
                    // size is cast to a signed type so that a negative slot compares as less than
                    // it; in an unsigned comparison it would become a huge number.
                    if (recipe->records[i].slot >= static_cast<int32_t>(recipe->sheets.size()))
                    {
                        element.Fail(slotLines[static_cast<size_t>(i)],
                                     L"the slot " + std::to_wstring(recipe->records[i].slot) + L" names no <Sheet>");
                    }
                }
                return recipe;
            }
        };
    }

    // The families are function-local statics, built on the first call and alive until the program
    // ends; the list only borrows their addresses. Each call appends all five again, so it should
    // be made once per list.
    void AddInterfaceFamilies(std::vector<const Family*>& families)
    {
        static const CharacterSetFamily characterSets;
        static const StringTableFamily stringTables;
        static const SpriteSheetFamily spriteSheets;
        static const FontFamily fonts;
        families.push_back(&characterSets);
        families.push_back(&stringTables);
        families.push_back(&spriteSheets);
        families.push_back(&fonts);
        static const SpriteCaptureFamily spriteCaptures;
        families.push_back(&spriteCaptures);
    }
}
