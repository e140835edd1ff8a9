/*
 * Pins down the sprite sheet's stored form and its answers by comparing them with blocks of bytes
 * put together by hand. One description of three records and its handwritten bytes serve several
 * tests: the writer must produce those bytes, a sheet must read them, and saving that sheet must
 * give them back. Saving also proves that a refused change left nothing behind. Other tests cover
 * lookups, out-of-range indexes, a sheet built in code and damaged blocks; the last goes through
 * real files and the cache, where a shared check judges each sheet that loads.
 */
#include "engine/ui/InterfaceFixture.h"
#include "graphics/MaterialInstance.h"
#include "object/Factory.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "ui/CharacterSet.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace InterfaceFixture;
using namespace StoredForm;
using UI::Sprite;
using UI::SpriteSheet;

namespace
{
    // The extra value comes before the size here but after it in the stored form. The five numbers
    // are all int32_t, so a swapped pair would compile and show up only as a mismatch with the
    // bytes.
    SpriteSheet::SpriteInfo Info(const wchar_t* name, const wchar_t* source, int32_t x, int32_t y, int32_t extra,
                                 int32_t width, int32_t height, float uLeft, float vTop, float uRight, float vBottom)
    {
        SpriteSheet::SpriteInfo info;
        info.name = System::String(name);
        info.source = System::String(source);
        info.x = x;
        info.y = y;
        info.extra = extra;
        info.width = width;
        info.height = height;
        info.uLeft = uLeft;
        info.vTop = vTop;
        info.uRight = uRight;
        info.vBottom = vBottom;
        return info;
    }

    // Three records, two of one name, every field set; no material.
    ResourceWriter::SpriteSheetDescription Rich()
    {
        ResourceWriter::SpriteSheetDescription sheet;
        // The two texts differ so that their order shows: the first is stored after the second.
        sheet.firstText = System::String(L"first");
        sheet.secondText = System::String(L"second");
        sheet.textureWidth = 64;
        sheet.textureHeight = 32;
        sheet.flag = true;
        // The coordinates are the pixel rectangle over the 64 x 32 texture: 4 / 64 = 0.0625, 6 /
        // 32 = 0.1875, (4 + 20) / 64 = 0.375 and (6 + 10) / 32 = 0.5. These binary fractions are
        // exact as floats, so the tests can compare without a tolerance.
        sheet.sprites.Add(Info(L"Button", L"Pieces\\Button.png", 4, 6, 9, 20, 10, 0.0625f, 0.1875f, 0.375f, 0.5f));
        // Differs from the first record's name in case alone, and has an empty source.
        sheet.sprites.Add(Info(L"button", L"", 30, 2, 0, 8, 8, 0.46875f, 0.0625f, 0.59375f, 0.3125f));
        // Repeats the first record's name, so a lookup has to choose between 0 and 2. The extra
        // value -1 shows that the sign survives storing.
        sheet.sprites.Add(Info(L"Button", L"again", 40, 12, -1, 3, 5, 0.625f, 0.375f, 0.671875f, 0.53125f));
        return sheet;
    }

    // The same laid out by hand: width and height come before the extra value, the material last.
    Bytes RichBytes()
    {
        // After the texts and the texture size come the flag as one byte and the record count; the
        // closing zero byte is the absent material. Any change to the description above has to be
        // made here too.
        return Block(Concat({Text(L"second"), Text(L"first"), I32(64), I32(32), Bytes{1}, I32(3),
                             Text(L"Button"), Text(L"Pieces\\Button.png"), I32(4), I32(6), I32(20), I32(10), I32(9),
                             Floats({0.0625f, 0.1875f, 0.375f, 0.5f}),
                             Text(L"button"), Text(L""), I32(30), I32(2), I32(8), I32(8), I32(0),
                             Floats({0.46875f, 0.0625f, 0.59375f, 0.3125f}),
                             Text(L"Button"), Text(L"again"), I32(40), I32(12), I32(3), I32(5), I32(-1),
                             Floats({0.625f, 0.375f, 0.671875f, 0.53125f}),
                             Bytes{0}}));
    }

    struct Uvs
    {
        float uLeft, vTop, uRight, vBottom;
        bool operator==(const Uvs& other) const
        {
            return uLeft == other.uLeft && vTop == other.vTop && uRight == other.uRight && vBottom == other.vBottom;
        }
    };

    Uvs UvsOf(const SpriteSheet& sheet, int32_t index)
    {
        // Starts at values no test expects, so a call that leaves an output unwritten fails the
        // comparison, also for an index outside the sheet, where zeros are expected.
        Uvs uvs = {-1.0f, -1.0f, -1.0f, -1.0f};
        sheet.GetUVs(index, uvs.uLeft, uvs.vTop, uvs.uRight, uvs.vBottom);
        return uvs;
    }

    // Every record answers within the sheet.
    void ExpectSound(const SpriteSheet& sheet)
    {
        for (int32_t i = 0; i < sheet.GetSpriteCount(); ++i)
        {
            EXPECT_TRUE(Sprite(&sheet, i).IsValid());
            EXPECT_EQ(sheet.Width(i), Sprite(&sheet, i).Width());
            // A repeated name leads to its first record, so the index found may be lower than i
            // but not higher: in the three-record sheet, record 2 is called "Button" and gives 0.
            // This holds for whatever names a mutated file ends up with.
            const int32_t first = sheet.GetSpriteIndexFromName(sheet.GetSpriteNameFromIndex(i));
            EXPECT_GE(first, 0);
            EXPECT_LE(first, i);
        }
        // The count is one past the last index. For an empty sheet the loop does nothing and this
        // checks index 0.
        EXPECT_FALSE(Sprite(&sheet, sheet.GetSpriteCount()).IsValid());
    }
}

// The four resource classes of the interface are registered with their names, parents and file versions, and the
// factory makes each from its type id.
TEST(InterfaceResourceTypes, RegisteredWithTheirVersions)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* parent;
        uint32_t type;
        int32_t version;
    } types[] = {
        {UI::SpriteSheet::_TypeName(), UI::SpriteSheet::_ParentTypeName(), UI::SpriteSheet::TypeId(), 6},
        {UI::StringTable::_TypeName(), UI::StringTable::_ParentTypeName(), UI::StringTable::TypeId(), 1},
        {UI::Font::_TypeName(), UI::Font::_ParentTypeName(), UI::Font::TypeId(), 8},
        {UI::CharacterSet::_TypeName(), UI::CharacterSet::_ParentTypeName(), UI::CharacterSet::TypeId(), 1},
    };
    // Paired with the table above by position, so both must keep the same order.
    const wchar_t* names[] = {L"SpriteSheet", L"StringTable", L"Font", L"CharacterSet"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(names[i], types[i].name);
        EXPECT_STREQ(L"Object::External", types[i].parent);
        EXPECT_EQ(Object::Factory::GetTypeIdFromName(names[i]), types[i].type);
        Object::Base* object = Object::Factory::Get()->CreateObject(types[i].type);
        ASSERT_NE(nullptr, object);
        // Has to stop the test on failure, because the static_cast below does no check of its own.
        ASSERT_TRUE(object->IsDerivedFrom(Object::External::TypeId()));
        EXPECT_EQ(types[i].version, static_cast<Object::External*>(object)->GetFileVersion());
        // The factory hands back a plain pointer, which the test has to delete.
        delete object;
    }
}

TEST(SpriteSheetTest, StoredRecordByRecordAndReadBackWhole)
{
    // Writer and reader are each held to the handwritten bytes. A round trip alone would miss a
    // mistake that both make in the same way.
    EXPECT_EQ(RichBytes(), Data([](IO::Stream& stream) { ResourceWriter::WriteSpriteSheetData(stream, Rich()); }));

    SpriteSheet sheet;
    ASSERT_TRUE(Read(sheet, RichBytes()));
    ASSERT_EQ(3, sheet.GetSpriteCount());
    EXPECT_EQ(20, sheet.Width(0));
    EXPECT_EQ(10, sheet.Height(0));
    EXPECT_EQ(3, sheet.Width(2));
    EXPECT_EQ(5, sheet.Height(2));
    EXPECT_EQ((Uvs{0.46875f, 0.0625f, 0.59375f, 0.3125f}), UvsOf(sheet, 1));
    EXPECT_EQ(System::String(L"button"), sheet.GetSpriteNameFromIndex(1));
    EXPECT_TRUE(sheet.GetMaterialInstance().IsNull());

    // Every field goes back as it came, from the sheet and from copies of it.
    EXPECT_EQ(RichBytes(), Saved(sheet));
    SpriteSheet copy(sheet);
    EXPECT_EQ(RichBytes(), Saved(copy));
    SpriteSheet assigned;
    assigned = sheet;
    EXPECT_EQ(RichBytes(), Saved(assigned));

    // Reading replaces everything: an empty sheet read over it leaves nothing of it.
    const Bytes empty = Block(Concat({I32(0), I32(0), I32(0), I32(0), Bytes{0}, I32(0), Bytes{0}}));
    // The block is two empty texts, size 0 x 0, flag off, no records and no material. It goes into
    // the sheet that still holds three records, so anything kept would appear in the save below.
    ASSERT_TRUE(Read(sheet, empty));
    EXPECT_EQ(0, sheet.GetSpriteCount());
    EXPECT_EQ(empty, Saved(sheet));
}

TEST(SpriteSheetTest, LookupsAreExactAndTheFirstOfANameWins)
{
    SpriteSheet sheet;
    ASSERT_TRUE(Read(sheet, RichBytes()));
    const Object::ExternalPtr<SpriteSheet> held(&sheet);
    const struct
    {
        const wchar_t* name;
        int32_t index;
    } cases[] = {{L"Button", 0}, {L"button", 1}, {L"BUTTON", -1}, {L"Butto", -1}, {L"Buttons", -1}, {L"", -1}};
    // The misses cover a different case, a name cut short and a name with a letter too many. The
    // empty name misses because no record here has one.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.index, sheet.GetSpriteIndexFromName(System::String(c.name)));
        // A sprite made from a name must agree with the sheet's own lookup; a miss leaves it with
        // index -1 and size 0.
        const Sprite sprite(held, System::String(c.name));
        EXPECT_EQ(c.index, sprite.Index());
        EXPECT_EQ(c.index >= 0, sprite.IsValid());
        EXPECT_EQ(c.index >= 0 ? sheet.Width(c.index) : 0, sprite.Width());
        EXPECT_EQ(c.index >= 0 ? sheet.Height(c.index) : 0, sprite.Height());
    }

    SpriteSheet empty;
    EXPECT_EQ(-1, empty.GetSpriteIndexFromName(System::String(L"Button")));
    EXPECT_EQ(-1, empty.GetSpriteIndexFromName(System::String()));
    // With no sheet to search, the name cannot be resolved and the index is -1, as for a name that
    // is not found.
    const Sprite none(Object::ExternalPtr<SpriteSheet>(), System::String(L"Button"));
    EXPECT_EQ(-1, none.Index());
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(0, none.Width());
}

// An index a sheet does not have, from a caller or from data, gives an invalid sprite of size 0 and no texture
// coordinates, and changes nothing.
TEST(SpriteSheetTest, IndexesOutsideTheSheetAreInvalidSprites)
{
    SpriteSheet sheet;
    ASSERT_TRUE(Read(sheet, RichBytes()));
    const Object::ExternalPtr<SpriteSheet> held(&sheet);
    // With three records, 3 is the first index past the end. The extremes catch a check that tests
    // one end only or overflows in its arithmetic.
    for (int32_t index : {-1, -7, 3, 4, INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(0, sheet.Width(index));
        EXPECT_EQ(0, sheet.Height(index));
        EXPECT_EQ((Uvs{0.0f, 0.0f, 0.0f, 0.0f}), UvsOf(sheet, index));
        EXPECT_TRUE(sheet.GetSpriteNameFromIndex(index).IsEmpty());
        // Must be ignored. The comparison after the loop shows that none of the six calls altered
        // a record or added one.
        sheet.SetSpriteInfo(index, 99, 99, 1.0f, 1.0f, 1.0f, 1.0f);
        const Sprite sprite(held, index);
        EXPECT_FALSE(sprite.IsValid());
        EXPECT_EQ(0, sprite.Width());
        EXPECT_EQ(0, sprite.Height());
    }
    EXPECT_EQ(RichBytes(), Saved(sheet));

    // An index without a sheet.
    const Sprite orphan(Object::ExternalPtr<SpriteSheet>(), 2);
    // Index 2 exists in the sheet above, so it is the missing sheet alone that makes this sprite
    // invalid.
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_EQ(0, orphan.Width());
    EXPECT_EQ(0, orphan.Height());
}

// The game's thumbnails: a sheet made around an image with one sprite over all of it answers like a loaded one and
// stores what it was given.
TEST(SpriteSheetTest, ASheetBuiltAroundAnImageAnswersLikeALoadedOne)
{
    // Declared before the sheet that refers to it, so it is destroyed after the sheet even when an
    // assertion ends the test early.
    Graphics::MaterialInstance material;
    SpriteSheet built;
    built.Set(256, 128, System::String(L"thumb"), System::String(), false);
    built.SetMaterial(&material);
    // Takes position and size but no texture coordinates; they stay zero until SetSpriteInfo gives
    // them for index 0.
    built.AddSpriteInfo(System::String(), System::String(), 0, 0, 256, 128);
    EXPECT_EQ((Uvs{0.0f, 0.0f, 0.0f, 0.0f}), UvsOf(built, 0));
    built.SetSpriteInfo(0, 256, 128, 0.0f, 0.0f, 1.0f, 1.0f);

    EXPECT_EQ(&material, built.GetMaterialInstance().Get());
    ASSERT_EQ(1, built.GetSpriteCount());
    // An empty name is matched like any other: it finds this record because the record's own name
    // is empty, while the same lookup in the three-record sheet gives -1.
    EXPECT_EQ(0, built.GetSpriteIndexFromName(System::String()));
    EXPECT_EQ(0, built.GetSpriteIndexFromName(System::String(L"")));
    const Sprite sprite(&built, 0);
    EXPECT_TRUE(sprite.IsValid());
    EXPECT_EQ(256, sprite.Width());
    EXPECT_EQ(128, sprite.Height());
    EXPECT_EQ((Uvs{0.0f, 0.0f, 1.0f, 1.0f}), UvsOf(built, 0));

    // Stored, its material left out: the extra value 0 after the size.
    built.SetMaterial(Object::ExternalPtr<Graphics::MaterialInstance>());
    // "thumb" was the first text given to Set and so is stored second, after the empty one. After
    // the count 1, the record starts with two zeros for its empty name and source, then x and y,
    // then 256 x 128.
    const Bytes stored = Block(Concat({I32(0), Text(L"thumb"), I32(256), I32(128), Bytes{0}, I32(1), I32(0), I32(0),
                                       I32(0), I32(0), I32(256), I32(128), I32(0), Floats({0.0f, 0.0f, 1.0f, 1.0f}),
                                       Bytes{0}}));
    EXPECT_EQ(stored, Saved(built));
    SpriteSheet loaded;
    ASSERT_TRUE(Read(loaded, stored));
    EXPECT_EQ(256, loaded.Width(0));
    EXPECT_EQ((Uvs{0.0f, 0.0f, 1.0f, 1.0f}), UvsOf(loaded, 0));
}

TEST(SpriteSheetTest, SpritesCompareAndStoreTheirSheetAndIndex)
{
    SpriteSheet first;
    SpriteSheet second;
    EXPECT_EQ(Sprite(), Sprite(Object::ExternalPtr<SpriteSheet>(), -1));
    // Both sheets are empty, so index 2 is valid in neither: comparing looks at the sheet and the
    // index, not at whether the record exists.
    EXPECT_EQ(Sprite(&first, 2), Sprite(&first, 2));
    EXPECT_NE(Sprite(&first, 2), Sprite(&first, 1));
    // The sheets have equal contents, yet the sprites differ, because a sprite is compared by
    // which sheet it refers to.
    EXPECT_NE(Sprite(&first, 2), Sprite(&second, 2));
    EXPECT_EQ(-1, Sprite().Index());
    EXPECT_TRUE(Sprite().GetSpriteSheet().IsNull());

    // Without a sheet: an absent reference, then the index. Reading an absent sheet clears the one held.
    Sprite orphan(Object::ExternalPtr<SpriteSheet>(), 5);
    const Bytes stored = Block(Concat({Bytes{0}, I32(5)}));
    EXPECT_EQ(stored, Write([&](IO::Serializer& serializer) { orphan.Serialize(serializer); }));
    // Starts with a sheet and another index, so equality after reading proves that both were
    // replaced. The same Serialize writes and reads, depending on the serializer it is given.
    Sprite read(&first, 1);
    ASSERT_TRUE(StoredForm::Read(stored, [&](IO::Serializer& serializer) { read.Serialize(serializer); }));
    EXPECT_EQ(orphan, read);
}

TEST(SpriteSheetTest, UnsoundSheetsAreRefused)
{
    // The sound start of a block: two empty texts, a 4 x 4 texture and the flag off. Each case but
    // the last joins it to a count and record data, then spoils one thing.
    const Bytes head = Concat({I32(0), I32(0), I32(4), I32(4), Bytes{0}});
    // One whole record: name "a", empty source, position 0, 0, size 1 x 1, extra value 0 and the
    // full texture.
    const Bytes record = Concat({Text(L"a"), I32(0), I32(0), I32(0), I32(1), I32(1), I32(0),
                                 Floats({0.0f, 0.0f, 1.0f, 1.0f})});
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short before the material", Truncated(Block(Concat({head, I32(1), record, Bytes{0}})), 5)},
        {"cut short in a record", Truncated(Block(Concat({head, I32(1), record, Bytes{0}})), 12)},
        {"more records than bytes", Block(Concat({head, I32(2), record, Bytes{0}}))},
        {"a huge count", Block(Concat({head, I32(0x7FFFFFFF), record, Bytes{0}}))},
        {"a negative count", Block(Concat({head, I32(-1), record, Bytes{0}}))},
        {"a name longer than the block", Block(Concat({head, I32(1), I32(1000), Bytes(40, 0), Bytes{0}}))},
        {"a damaged frame", Concat({U32(0xAAAAAAAAu), U32(4), U32(0), U32(0)})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new sheet for each case, so no result depends on an earlier read.
        SpriteSheet sheet;
        EXPECT_FALSE(Read(sheet, c.bytes));
    }
    // The same head and record with the right count do load, so the refusals above come from the
    // damage and not from the parts.
    SpriteSheet whole;
    EXPECT_TRUE(Read(whole, Block(Concat({head, I32(1), record, Bytes{0}}))));
}

namespace
{
    // Adds nothing to its base; it gives the test below a suite name of its own.
    struct SheetFiles : ResourceFiles
    {
    };
}

// A sheet loads through the cache with its material instance; mutated and cut-off files load sound or not at all.
TEST_F(SheetFiles, LoadThroughTheCacheSoundOrNotAtAll)
{
    ResourceWriter::MaterialInstanceDescription instance;
    // The sheet's file names this one as its material, so it has to exist before the sheet is
    // loaded.
    ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Sheets\\Look.rsc"), instance));
    ResourceWriter::SpriteSheetDescription description = Rich();
    description.material = System::Filename(L"Sheets\\Look.rsc");
    ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(FileOf(L"Sheets\\Pieces.rsc"), description));

    // Written with a backslash and loaded with a forward slash: both spellings must reach the same
    // file.
    SpriteSheet* sheet = Load<SpriteSheet>(L"Sheets/Pieces.rsc");
    ASSERT_NE(nullptr, sheet);
    // Compares pointers: the sheet must hold the very instance the cache returns for that path,
    // not a second one.
    EXPECT_EQ(Load<Graphics::MaterialInstance>(L"Sheets\\Look.rsc"), sheet->GetMaterialInstance().Get());
    EXPECT_EQ(0, sheet->GetSpriteIndexFromName(System::String(L"Button")));
    ExpectSound(*sheet);

    // Only the size is used. It is taken from this description because the material's name makes
    // the data longer than the handwritten bytes.
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteSpriteSheetData(stream, description); });
    // The result must lie strictly between 0 and 160. With 0 the soundness check would have had no
    // sheet to judge, and with 160 no damaged file would have been refused.
    const int32_t loaded = LoadMutations<SpriteSheet>(FileOf(L"Sheets\\Pieces.rsc"), stored.size(), 160,
                                                      [](SpriteSheet& read) { ExpectSound(read); });
    // A changed number or name leaves a sound sheet; the rest were refused.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 160);
}
