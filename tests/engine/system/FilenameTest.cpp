/*
 * Checks path normalisation, splitting a path into parts, and comparison without regard to case. A
 * Filename turns slashes into backslashes when it is constructed or assigned, and the part getters
 * then work on that text. String blocks are shared between objects, so several checks compare
 * pointers to see whether a block was shared or copied. A missing part is a null string, which the
 * Text helper keeps apart from an empty one.
 */
#include "system/Filename.h"

#include <gtest/gtest.h>

using System::Filename;
using System::String;

namespace
{
    // Text of a path part, with the null string shown as "<null>" to tell it from a block of length 0.
    std::wstring Text(const Filename& f) { return f.Get() != nullptr ? std::wstring(f.Get()) : L"<null>"; }
}

TEST(FilenameTest, SlashesBecomeBackslashesInABlockOfItsOwn)
{
    String source(L"Data/Dialog/Main.rsc");
    Filename path(source);
    EXPECT_STREQ(L"Data\\Dialog\\Main.rsc", path.Get());
    // The source must keep its slashes: replacing them in the shared block would change every
    // String that uses it.
    EXPECT_STREQ(L"Data/Dialog/Main.rsc", source.Get());

    // Without a slash the block stays shared.
    String plain(L"Data\\Main.rsc");
    Filename shared(plain);
    EXPECT_EQ(plain.Get(), shared.Get());

    // Assignment and the constructors from wide and 8-bit text convert the slashes as well.
    Filename assigned;
    assigned = String(L"a/b");
    EXPECT_STREQ(L"a\\b", assigned.Get());
    EXPECT_STREQ(L"c\\d", Filename(L"c/d").Get());
    EXPECT_STREQ(L"e\\f", Filename(System::AnsiString("e/f")).Get());
}

TEST(FilenameTest, PathPartsFollowTheTable)
{
    // One path and the expected result of each getter; "<null>" stands for a part that is absent.
    struct Case
    {
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* identifier;
        const wchar_t* stripped;
    };
    // The identifier is what follows the colon, so "C:\Game\a.b" gives "\Game\a.b" and strips to
    // "C". Without a colon, only a path with neither backslash nor dot, like "Panel", is its own
    // identifier. Name and extension depend on a dot: "Dir\name" has neither, and in
    // "Dir.old\name" the folder's dot splits the path. A colon at the very end gives an empty
    // identifier, not a null one.
    const Case cases[] = {
        {L"Dialog\\Main.rsc:Panel", L"Dialog\\", L"Main", L"rsc", L"Panel", L"Dialog\\Main.rsc"},
        {L"C:\\Game\\a.b", L"C:\\Game\\", L"a", L"b", L"\\Game\\a.b", L"C"},
        {L"Dir\\x.bin", L"Dir\\", L"x", L"bin", L"<null>", L"Dir\\x.bin"},
        {L"Dir\\.cfg", L"Dir\\", L"<null>", L"cfg", L"<null>", L"Dir\\.cfg"},
        {L"Dir\\name", L"Dir\\", L"<null>", L"<null>", L"<null>", L"Dir\\name"},
        {L"Dir.old\\name", L"Dir.old\\", L"Dir", L"old\\name", L"<null>", L"Dir.old\\name"},
        {L"Panel", L"<null>", L"<null>", L"<null>", L"Panel", L"Panel"},
        {L"Main.rsc", L"<null>", L"Main", L"rsc", L"<null>", L"Main.rsc"},
        {L"Main.", L"<null>", L"Main", L"<null>", L"<null>", L"Main."},
        {L"a.rsc:", L"<null>", L"a", L"rsc", L"", L"a.rsc"},
        {L":x", L"<null>", L"<null>", L"<null>", L"x", L"<null>"},
        {L"", L"<null>", L"<null>", L"<null>", L"<null>", L"<null>"},
    };
    for (const Case& c : cases)
    {
        Filename path(c.path);
        // Adds the path to every failure message of this round, since the expectations below do
        // not name it.
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(std::wstring(c.directory), Text(path.GetPathDirectory()));
        EXPECT_EQ(std::wstring(c.name), Text(path.GetPathFilename()));
        EXPECT_EQ(std::wstring(c.extension), Text(path.GetPathExtension()));
        EXPECT_EQ(std::wstring(c.identifier), Text(path.GetPathIdentifer()));
        EXPECT_EQ(std::wstring(c.stripped), Text(path.StripIdentifer()));
    }
    // A path without a colon is its own identifier and stripped form, shared.
    Filename panel(L"Panel");
    EXPECT_EQ(panel.Get(), panel.GetPathIdentifer().Get());
    EXPECT_EQ(panel.Get(), panel.StripIdentifer().Get());
}

TEST(FilenameTest, ComparisonsIgnoreCase)
{
    Filename upper(L"MAIN.RSC"), lower(L"main.rsc"), other(L"main.rsd");
    EXPECT_TRUE(upper == lower);
    EXPECT_FALSE(upper != lower);
    EXPECT_TRUE(upper == L"Main.Rsc");
    // A path that is only the beginning of the other is not equal to it, whichever side is longer.
    EXPECT_TRUE(upper != L"Main.rs");
    EXPECT_FALSE(upper == Filename(L"MAIN.RSC2"));
    // By raw units 'M' comes before 'm', so this fails if the order respects case. Equal paths
    // must be less in neither direction, or sorting would disagree with ==.
    EXPECT_FALSE(upper < lower);
    EXPECT_FALSE(lower < upper);
    EXPECT_TRUE(upper < other);
    EXPECT_FALSE(other < upper);

    // The empty path sorts first and compares equal only to other empty paths.
    Filename empty;
    EXPECT_TRUE(empty < upper);
    EXPECT_FALSE(upper < empty);
    EXPECT_FALSE(empty < empty);
    EXPECT_TRUE(empty == Filename());
    EXPECT_TRUE(empty == L"");
    // The cast selects the comparison with wide text; a null pointer counts as an empty path.
    EXPECT_TRUE(empty == static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(empty == upper);
    EXPECT_FALSE(empty == L"a");
}
