/*
 * Writes files into a scratch folder and checks TextFile and Xml against them. Text gathered with
 * Create, Add and Close is compared byte for byte with the file that results, and text read with
 * Open is compared unit by unit, from loose files and from a data package. The last test passes
 * files through Xml, one of them written by TextFile itself. The fixture supplies the folders and
 * the raw byte helpers, so expected bytes never pass through the class under test.
 */
#include "io/TextFile.h"
#include "io/Xml.h"

#include "FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace FileSystemFixture;
using IO::TextFile;
using IO::Xml;

namespace
{
    using TextFiles = ScratchFileSystem;

    // Copies by count instead of stopping at a zero, so the zero unit that Open appends takes part
    // in the comparison.
    std::wstring Units(const TextFile& file)
    {
        return std::wstring(file.GetText(), file.GetText() + file.GetCharacterCount());
    }

    System::String Path(const std::wstring& path) { return System::String(path.c_str()); }
}

TEST_F(TextFiles, CloseWritesEightBitTextBelow128AndUtf16OtherwiseThenForgetsThePath)
{
    // One unit of 0x80 or above turns the whole file into UTF-16 with a leading mark: x and U+20AC
    // give FF FE 78 00 AC 20. The empty piece adds nothing, and no pieces at all give an empty
    // file without a mark.
    struct Case
    {
        std::vector<const wchar_t*> pieces;
        Bytes bytes;
    };
    const Case cases[] = {
        {{L"abc"}, {0x61, 0x62, 0x63}},
        {{L"\u00E9"}, {0xFF, 0xFE, 0xE9, 0x00}},
        {{L"a", L"", L"\x7F"}, {0x61, 0x7F}},
        {{L"x", L"\u20AC"}, {0xFF, 0xFE, 0x78, 0x00, 0xAC, 0x20}},
        {{}, {}},
    };
    // The path is the same in each round, so from the second round on Create and Close must also
    // replace the four bytes "kept" left by the round before.
    for (const Case& c : cases)
    {
        // Folders along the path are made.
        const std::wstring path = root + L"out\\deeper\\file.txt";
        TextFile file;
        ASSERT_TRUE(file.Create(Path(path)));
        // The file exists as soon as Create returns, before Close has written the text.
        EXPECT_TRUE(IsPresent(path));
        for (const wchar_t* piece : c.pieces)
            EXPECT_TRUE(file.Add(piece));
        file.Close();
        EXPECT_EQ(c.bytes, ReadBytes(path));

        // The path is forgotten; the text stays.
        WriteBytes(path, Text("kept"));
        // A Close that still knew the path would overwrite the marker bytes just placed there.
        file.Close();
        EXPECT_EQ(Text("kept"), ReadBytes(path));
        size_t count = 0;
        for (const wchar_t* piece : c.pieces)
            count += wcslen(piece);
        // Collected text has no appended zero in its count: x and U+20AC count 2, while the same
        // text read by Open counts 3.
        EXPECT_EQ(static_cast<int32_t>(count), file.GetCharacterCount());
    }
}

TEST_F(TextFiles, OpenReadsEightBitAndUtf16TextAndAppendsAZeroUnit)
{
    struct Case
    {
        Bytes bytes;
        std::wstring units;
    };
    const Case cases[] = {
        {Text("abc"), std::wstring(L"abc") + L'\0'},
        // Bytes above 0x7F stand for U+0080 to U+00FF.
        {{0x61, 0xE9, 0xFF}, std::wstring(L"a\u00E9\u00FF") + L'\0'},
        {{0xFF, 0xFE, 0x61, 0x00, 0xAC, 0x20}, std::wstring(L"a\u20AC") + L'\0'},
        // A trailing odd byte is no unit.
        {{0xFF, 0xFE, 0x61, 0x00, 0x62}, std::wstring(L"a") + L'\0'},
        {{0xFF, 0xFE}, std::wstring(1, L'\0')},
        // The mark the other way round is 8-bit text.
        {{0xFE, 0xFF, 0x61}, std::wstring(L"\u00FE\u00FFa") + L'\0'},
        {{0x61}, std::wstring(L"a") + L'\0'},
        {{}, std::wstring(1, L'\0')},
    };
    for (const Case& c : cases)
    {
        WriteBytes(root + L"in.txt", c.bytes);
        TextFile file;
        ASSERT_TRUE(file.Open(Path(root + L"in.txt")));
        EXPECT_EQ(c.units, Units(file));
        // The appended zero belongs to the measured range, so the smallest unit is 0 even for an
        // empty file.
        EXPECT_EQ(0, file.GetSmallestUnit());
    }

    // The 3-byte file abc: 4 units, the smallest the appended 0, the largest c.
    WriteBytes(root + L"abc.txt", Text("abc"));
    TextFile abc;
    ASSERT_TRUE(abc.Open(Path(root + L"abc.txt")));
    EXPECT_EQ(4, abc.GetCharacterCount());
    EXPECT_EQ(0, abc.GetSmallestUnit());
    EXPECT_EQ(L'c', abc.GetLargestUnit());
}

TEST_F(TextFiles, OpenTakesSlashesAndReadsDataPackageEntries)
{
    std::filesystem::create_directories(root + L"sub");
    WriteBytes(root + L"sub\\loose.txt", Text("loose"));
    TextFile loose;
    ASSERT_TRUE(loose.Open(Path(root + L"sub/loose.txt")));
    EXPECT_EQ(std::wstring(L"loose") + L'\0', Units(loose));

    // The entry is stored as Text\Packed.txt and opened with a forward slash and other letter
    // case, so the lookup has to ignore both. Its bytes carry the UTF-16 mark and are decoded like
    // those of a loose file.
    LoadPackage(Package::Make({{L"Text\\Packed.txt", {0xFF, 0xFE, 0x70, 0x00, 0xE9, 0x00}}}).bytes);
    TextFile packed;
    ASSERT_TRUE(packed.Open(Path(data + L"text/packed.TXT")));
    EXPECT_EQ(std::wstring(L"p\u00E9") + L'\0', Units(packed));
    // Opening does not remember the path: closing writes nothing.
    packed.Close();
    EXPECT_FALSE(IsPresent(data + L"text\\packed.TXT"));

    TextFile missing;
    EXPECT_FALSE(missing.Open(Path(root + L"missing.txt")));
    // A failed Open leaves no units at all, whereas an empty file leaves the one appended zero.
    EXPECT_EQ(0, missing.GetCharacterCount());
}

TEST_F(TextFiles, CreateFailsWhereNoFileCanBeMade)
{
    // A folder already holds the name, so no file can be made there.
    std::filesystem::create_directories(root + L"taken");
    TextFile file;
    EXPECT_FALSE(file.Create(Path(root + L"taken")));
}

// What a previous Open read does not choose the encoding of the text collected afterwards.
TEST_F(TextFiles, CreateStartsTheCollectedTextAfresh)
{
    // If the large unit U+20AC still counted after Create, "ab" would be written as FF FE 61 00 62
    // 00 instead of 61 62.
    WriteBytes(root + L"wide.txt", {0xFF, 0xFE, 0xAC, 0x20});
    TextFile file;
    ASSERT_TRUE(file.Open(Path(root + L"wide.txt")));
    ASSERT_TRUE(file.Create(Path(root + L"narrow.txt")));
    file.Add(L"ab");
    file.Close();
    EXPECT_EQ(Text("ab"), ReadBytes(root + L"narrow.txt"));
}

TEST_F(TextFiles, XmlLoadsEightBitAndUtf16FilesAndFailsOnMissingOnes)
{
    WriteBytes(root + L"doc8.xml", Text("<a x=\"1\"><b/>word<b y=\"2\"/></a>"));
    Xml narrow;
    ASSERT_TRUE(narrow.Load(System::Filename((root + L"doc8.xml").c_str())));
    EXPECT_EQ(std::wstring(L"word"), narrow.Root().GetValue());
    // The index counts from 0 among the children named b, so 1 is the one after the text.
    EXPECT_EQ(std::wstring(L"2"), narrow.Root().GetChild(L"b", 1).GetAttribute(L"y"));

    TextFile collected;
    ASSERT_TRUE(collected.Create(Path(root + L"doc16.xml")));
    // The U+00E9 makes Close choose UTF-16, which gives Xml a file with the mark.
    collected.Add(L"<r>caf\u00E9</r>");
    collected.Close();
    Xml wide;
    ASSERT_TRUE(wide.Load(System::Filename((root + L"doc16.xml").c_str())));
    EXPECT_EQ(std::wstring(L"caf\u00E9"), wide.Root().GetValue());

    // A second load replaces the document; a failing one leaves none.
    ASSERT_TRUE(wide.Load(System::Filename((root + L"doc8.xml").c_str())));
    EXPECT_EQ(std::wstring(L"a"), wide.Root().GetName());
    EXPECT_FALSE(wide.Load(System::Filename((root + L"missing.xml").c_str())));
    EXPECT_FALSE(wide.Root().IsValid());

    WriteBytes(root + L"open.xml", Text("<a><b>"));
    Xml unterminated;
    EXPECT_FALSE(unterminated.Load(System::Filename((root + L"open.xml").c_str())));
    EXPECT_FALSE(unterminated.Root().IsValid());
}
