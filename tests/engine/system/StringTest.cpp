/*
 * Checks the reference-counted wide string and its 8-bit counterpart, comparing block pointers and
 * reference counts as well as text, because when a block is shared and when it is replaced is part
 * of the contract. A string has two empty states, null without a block and a block of length 0,
 * and many tests pin down which of the two an operation gives. The helpers read the count from the
 * header in front of the text and print null as a visible marker. The last test has several
 * threads copy one string and checks that the count comes back to 1.
 */
#include "system/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

using System::AnsiString;
using System::String;

namespace
{
    // The header lies directly in front of the text that Get returns, so one StringInfo back from
    // the text is the count. A null string has no header and must not be passed here.
    int32_t References(const String& s) { return (reinterpret_cast<const System::StringInfo*>(s.Get()) - 1)->referenceCount; }

    // Null is shown as a marker, so a test that expects L"" fails when it gets a null string.
    std::wstring Text(const String& s) { return s.Get() != nullptr ? std::wstring(s.Get(), s.GetLength()) : L"<null>"; }

    String Block0() { return String(L""); }

    // Copies and releases the shared string over and over.
    DWORD WINAPI Churn(void* parameter)
    {
        // The caller's string itself is used, not a copy, so it has to outlive the thread.
        const String& source = *static_cast<const String*>(parameter);
        for (int i = 0; i < 100000; ++i)
        {
            // Each round adds two references to the block and drops both at the closing brace, so
            // the count has no net change once a thread is done.
            String copy(source);
            String another;
            another = copy;
        }
        return 0;
    }
}

TEST(StringTest, EmptyStatesAndRawTextComparison)
{
    String null;
    String zero(L"");
    EXPECT_EQ(null.Get(), nullptr);
    ASSERT_NE(zero.Get(), nullptr);
    for (const String* s : {&null, &zero})
    {
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
    }
    EXPECT_TRUE(null == String());
    EXPECT_TRUE(null == zero);  // both empty
    EXPECT_FALSE(null != zero);

    // Against raw text a null side equals only a null side.
    EXPECT_TRUE(null == static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(null == L"");
    EXPECT_TRUE(null != L"");
    EXPECT_TRUE(zero == L"");
    EXPECT_FALSE(zero == static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(String(L"abc") == L"abc");
    EXPECT_FALSE(String(L"abc") == L"abcd");
    EXPECT_FALSE(String(L"abc") == String(L"abd"));

    String setNull(L"x");
    setNull.Set(nullptr);
    EXPECT_EQ(setNull.Get(), nullptr);

    // A zero character makes a block of length 0, not a null string and not a text of length 1.
    EXPECT_EQ(String(L'\0').GetLength(), 0);
    EXPECT_NE(String(L'\0').Get(), nullptr);
    EXPECT_EQ(Text(String(L'q')), L"q");
}

TEST(StringTest, CopiesShareOneBlock)
{
    String a(L"shared text");
    EXPECT_EQ(References(a), 1);
    {
        String b(a);
        String c;
        c = b;
        EXPECT_EQ(b.Get(), a.Get());
        EXPECT_EQ(c.Get(), a.Get());
        EXPECT_EQ(References(a), 3);
        // Self-assignment must neither raise the count nor release the block while it is still in
        // use.
        c = c;
        EXPECT_EQ(References(a), 3);
        // Taking another text gives up one of the three references and leaves a and b on the
        // block.
        c = String(L"other");
        EXPECT_EQ(References(a), 2);
    }
    EXPECT_EQ(References(a), 1);
    EXPECT_EQ(Text(a), L"shared text");
}

TEST(StringTest, SetWithTheSameTextKeepsTheBlock)
{
    String a(L"same");
    String b(a);
    const wchar_t* block = a.Get();
    // An equal text is recognised before anything is replaced, so even a shared block stays, with
    // both references.
    a.Set(L"same");
    EXPECT_EQ(a.Get(), block);
    EXPECT_EQ(b.Get(), block);
    EXPECT_EQ(References(a), 2);

    // A different text takes a new block; the sharer keeps the old one.
    a.Set(L"changed");
    EXPECT_NE(a.Get(), block);
    EXPECT_EQ(Text(b), L"same");
    EXPECT_EQ(References(b), 1);

    // The text may come from the string's own block.
    String tail(L"prefix-tail");
    // Seven units skip "prefix-", so the source points into the block being replaced. The new text
    // has to be copied out before the old block is released.
    tail.Set(tail.Get() + 7);
    EXPECT_EQ(Text(tail), L"tail");

    String zero = Block0();
    const wchar_t* zeroBlock = zero.Get();
    zero.Set(L"");
    EXPECT_EQ(zero.Get(), zeroBlock);
}

TEST(StringTest, Ordering)
{
    // Each string is below every later one.
    const String ordered[] = {String(), String(L""), String(L"A"), String(L"B"), String(L"a"), String(L"ab"),
                              String(L"b"), String(L"\u00e9"), String(L"\uffff")};
    const int n = static_cast<int>(sizeof(ordered) / sizeof(ordered[0]));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " < " << j;
    EXPECT_FALSE(String(L"") < String(L""));
}

TEST(StringTest, ConcatenationSharesAnEmptySidesPartner)
{
    String text(L"text");
    String null;
    String zero = Block0();

    // With one side empty, the result is the other operand's block and nothing is copied; for two
    // null strings it stays null.
    EXPECT_EQ((null + text).Get(), text.Get());
    EXPECT_EQ((zero + text).Get(), text.Get());
    EXPECT_EQ((text + null).Get(), text.Get());
    EXPECT_EQ((text + zero).Get(), text.Get());
    EXPECT_EQ((null + null).Get(), nullptr);

    // For raw text only a null pointer counts as nothing to add; L"" goes through the normal path
    // and builds a block.
    EXPECT_EQ((text + static_cast<const wchar_t*>(nullptr)).Get(), text.Get());
    String withEmpty = text + L"";
    EXPECT_NE(withEmpty.Get(), text.Get());  // a new block even for ""
    EXPECT_EQ(Text(withEmpty), L"text");
    EXPECT_EQ((null + static_cast<const wchar_t*>(nullptr)).Get(), nullptr);
    EXPECT_EQ(Text(null + L"x"), L"x");
    EXPECT_EQ(Text(null + L""), L"");

    EXPECT_EQ(Text(text + String(L"!")), L"text!");
    EXPECT_EQ(Text(text + L"?"), L"text?");
    EXPECT_EQ(Text(text + L'.'), L"text.");
    EXPECT_EQ(Text(null + L'.'), L".");
    EXPECT_EQ(Text(L"pre-" + text), L"pre-text");
}

TEST(StringTest, AppendingGivesTheStringItsOwnBlock)
{
    String a(L"ab");
    String sharer(a);
    String returned = (a += L'c');
    EXPECT_EQ(Text(a), L"abc");
    EXPECT_EQ(Text(returned), L"abc");
    EXPECT_EQ(Text(sharer), L"ab");
    a += L"de";
    a += String(L"f");
    EXPECT_EQ(Text(a), L"abcdef");
    // The operand is the very block being extended, so its text must still be readable while the
    // doubled result is built.
    a += a;
    EXPECT_EQ(Text(a), L"abcdefabcdef");

    // Appended to an empty string, a shared operand is copied into a block of the string's own.
    String empty;
    String operand(L"xyz");
    empty += operand;
    EXPECT_EQ(Text(empty), L"xyz");
    // Unlike operator+, which would share the operand's block here, += leaves the operand with a
    // single reference.
    EXPECT_NE(empty.Get(), operand.Get());
    EXPECT_EQ(References(operand), 1);

    // Appending nothing keeps the block.
    const wchar_t* block = a.Get();
    a += L"";
    a += String();
    EXPECT_EQ(a.Get(), block);
}

TEST(StringTest, SubStringsInsertionAndRemoval)
{
    String s(L"abcdef");
    // Both indexes are inclusive: 1 to 3 gives three units, and a last index one below the first
    // gives a block of length 0.
    EXPECT_EQ(Text(s.SubString(1, 3)), L"bcd");
    EXPECT_EQ(Text(s.SubString(0, 5)), L"abcdef");
    String none = s.SubString(2, 1);
    EXPECT_NE(none.Get(), nullptr);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(Text(String::SubString(L"raw text", 4, 7)), L"text");

    String x(L"XY");
    EXPECT_EQ(Text(s.InsertAt(0, x)), L"XYabcdef");
    // An index equal to the length appends. InsertAt and RemoveAt return a new value and leave s
    // as it was.
    EXPECT_EQ(Text(s.InsertAt(6, x)), L"abcdefXY");
    EXPECT_EQ(Text(s.InsertAt(2, x)), L"abXYcdef");
    EXPECT_EQ(Text(s.InsertAt(2, String())), L"abcdef");
    EXPECT_EQ(Text(s), L"abcdef");

    EXPECT_EQ(Text(s.RemoveAt(0)), L"bcdef");
    EXPECT_EQ(Text(s.RemoveAt(3)), L"abcef");
    EXPECT_EQ(Text(s.RemoveAt(5)), L"abcde");
    // Index 6 is one past the last unit, and the last unit is removed, the same result as for
    // index 5. RemoveAt(1) on L"a" below follows the same rule.
    EXPECT_EQ(Text(s.RemoveAt(6)), L"abcde");
    EXPECT_EQ(String(L"a").RemoveAt(0).GetLength(), 0);
    EXPECT_EQ(String(L"a").RemoveAt(1).GetLength(), 0);
}

TEST(StringTest, EightBitTextWidensBySignExtension)
{
    const char bytes[] = {'A', static_cast<char>(0xE9), static_cast<char>(0x80), 0};
    AnsiString ansi(bytes);
    String wide(ansi);
    ASSERT_EQ(wide.GetLength(), 3);
    EXPECT_EQ(static_cast<uint16_t>(wide.Get()[0]), 0x0041);
    // 0xE9 is negative as a signed char, so widening fills the upper byte with ones: 0xFFE9 and
    // not 0x00E9.
    EXPECT_EQ(static_cast<uint16_t>(wide.Get()[1]), 0xFFE9);
    EXPECT_EQ(static_cast<uint16_t>(wide.Get()[2]), 0xFF80);

    // Narrowing keeps the low byte, 0xFFE9 to 0xE9, so the round trip gives the same bytes back.
    AnsiString back = wide.AsAnsi();
    EXPECT_TRUE(back == ansi);
    EXPECT_EQ(static_cast<uint8_t>(back.Get()[1]), 0xE9);
    EXPECT_EQ(back.Get()[3], 0);

    // Null stays null in both directions, while an empty 8-bit text becomes a block of length 0.
    EXPECT_EQ(String(AnsiString()).Get(), nullptr);
    EXPECT_EQ(String().AsAnsi().Get(), nullptr);
    EXPECT_EQ(Text(String(AnsiString(""))), L"");
}

TEST(StringTest, AnsiStringCore)
{
    AnsiString null;
    AnsiString zero("");
    EXPECT_TRUE(null == zero);
    EXPECT_FALSE(null == "");
    EXPECT_TRUE(zero == "");
    EXPECT_TRUE(null == static_cast<const char*>(nullptr));

    AnsiString a("abc");
    AnsiString b(a);
    EXPECT_EQ(a.Get(), b.Get());
    const char* block = a.Get();
    a.Set("abc");
    EXPECT_EQ(a.Get(), block);
    a.Set("abd");
    EXPECT_TRUE(b == "abc");
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a.GetLength(), 3);

    // Bytes order as unsigned values; the null string first, then a block of length 0.
    const char high[] = {static_cast<char>(0xE9), 0};
    const AnsiString ordered[] = {AnsiString(), AnsiString(""), AnsiString("a"), AnsiString("ab"), AnsiString(high)};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " < " << j;
}

TEST(StringTest, FormatUsesWideStringArguments)
{
    EXPECT_EQ(Text(String::Format(L"[%s]", L"ab")), L"[ab]");
    EXPECT_EQ(Text(String::Format(L"%d-%u-%08X-%.2f", -5, 7u, 0xBEEFu, 1.5)), L"-5-7-0000BEEF-1.50");
    EXPECT_EQ(String::Format(nullptr).Get(), nullptr);
    EXPECT_EQ(Text(String::Format(L"")), L"");

    // The result holds at most 4095 units and the rest is dropped without an error. The exact case
    // below is the longest text that comes through whole.
    std::wstring longText(5000, L'x');
    String cut = String::Format(L"%s", longText.c_str());
    EXPECT_EQ(cut.GetLength(), 4095);
    EXPECT_EQ(Text(cut), longText.substr(0, 4095));

    std::wstring exact(4095, L'y');
    EXPECT_EQ(String::Format(L"%s", exact.c_str()).GetLength(), 4095);
}

TEST(StringTest, IndexedFormatting)
{
    struct Case
    {
        const wchar_t* format;
        int32_t count;
        const wchar_t* expected;
    };
    // Arguments are always "a", "b", "c" (as many as the count asks for).
    const Case cases[] = {
        {L"@1 and @0", 2, L"b and a"},
        {L"@@0", 1, L"@a"},
        {L"ends in @", 0, L"ends in @"},
        {L"@x stays", 0, L"@x stays"},
        {L"@0@0@2", 3, L"aac"},
        {L"no placeholder", 0, L"no placeholder"},
        {L"@0 @", 1, L"a @"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.format)));
        EXPECT_EQ(String::FormatParamCount(c.format), c.count);
        // All three arguments are passed in each case; those beyond the count do not affect the
        // result.
        EXPECT_EQ(Text(String::FormatIndexed(c.format, L"a", L"b", L"c")), c.expected);
    }
    EXPECT_EQ(String::FormatParamCount(nullptr), 0);
    EXPECT_EQ(String::FormatParamCount(L"@9"), 10);
    EXPECT_EQ(String::FormatIndexed(nullptr).Get(), nullptr);

    // A null argument is an empty parameter.
    EXPECT_EQ(Text(String::FormatIndexed(L"<@0>", static_cast<const wchar_t*>(nullptr))), L"<>");

    // With a parameter list shorter than the text asks for, the extra placeholder stays as it is.
    Collection::Array<String> parameters;
    parameters.Add(String(L"one"));
    EXPECT_EQ(Text(String::FormatParamList(String(L"@0 @1"), parameters)), L"one @1");
    EXPECT_EQ(String::FormatParamList(String(), parameters).Get(), nullptr);
}

TEST(StringTest, TextConversions)
{
    EXPECT_EQ(String::ToHex(L"1f"), 31u);
    EXPECT_EQ(String::ToHex(L"FFFFFFFF"), 0xFFFFFFFFu);
    // Nine digits shift the leading 1 out of the 32 bits, which leaves 0xFFFFFFFF.
    EXPECT_EQ(String::ToHex(L"1FFFFFFFF"), 0xFFFFFFFFu);  // wraps
    EXPECT_EQ(String::ToHex(L"0x1f"), 0u);
    // One invalid character makes the whole result 0; the digits before it are not kept, unlike in
    // ToInteger, where "12abc" gives 12.
    EXPECT_EQ(String::ToHex(L"12g"), 0u);
    EXPECT_EQ(String::ToHex(L""), 0u);
    EXPECT_EQ(String::ToHex(nullptr), 0u);

    EXPECT_TRUE(String::ToBool(L"TRUE"));
    EXPECT_TRUE(String::ToBool(L"true"));
    EXPECT_FALSE(String::ToBool(L"1"));
    EXPECT_FALSE(String::ToBool(L"true "));
    EXPECT_FALSE(String::ToBool(nullptr));

    struct IntegerCase
    {
        const wchar_t* text;
        int32_t value;
    };
    // Leading spaces and a sign are accepted, reading stops at the first other character, and
    // values out of range are clamped to the nearest 32-bit limit.
    const IntegerCase integers[] = {
        {L"42", 42}, {L"  -17", -17}, {L"+8", 8}, {L"12abc", 12}, {L"abc", 0},
        {L"2147483647", 2147483647}, {L"99999999999", 2147483647}, {L"-99999999999", INT32_MIN}, {nullptr, 0},
    };
    for (const IntegerCase& c : integers)
        EXPECT_EQ(String::ToInteger(c.text), c.value) << (c.text != nullptr ? c.text : L"null");

    EXPECT_EQ(String::ToUnsignedInteger(L"-1"), 0xFFFFFFFFu);
    // The unsigned form has the signed range: 4294967295 is clamped to 2147483647, while -1 above
    // keeps its bits and becomes 0xFFFFFFFF.
    EXPECT_EQ(String::ToUnsignedInteger(L"4294967295"), 2147483647u);
    EXPECT_EQ(String::ToUnsignedInteger(nullptr), 0u);
    EXPECT_EQ(String::ToInteger64(L"-9000000000"), INT64_C(-9000000000));
    EXPECT_EQ(String::ToInteger64(L"99999999999999999999"), INT64_MAX);
    EXPECT_EQ(String::ToUnsignedInteger64(L"-1"), UINT64_MAX);
    EXPECT_EQ(String::ToInteger64(nullptr), 0);
    EXPECT_EQ(String::ToUnsignedInteger64(nullptr), 0u);
    EXPECT_EQ(String::ToFloat(L"0.25"), 0.25f);
    // The exponent is read and the x ends the number: -1.5 times 100 is -150.
    EXPECT_EQ(String::ToFloat(L" -1.5e2x"), -150.0f);
    EXPECT_EQ(String::ToFloat(L"0.1"), 0.1f);
    EXPECT_EQ(String::ToFloat(nullptr), 0.0f);
}

TEST(StringTest, CopiesOnSeveralThreadsKeepTheCount)
{
    String shared(L"data directory");
    HANDLE threads[4];
    for (HANDLE& thread : threads)
    {
        thread = CreateThread(nullptr, 0, Churn, &shared, 0, nullptr);
        ASSERT_NE(thread, nullptr);
    }
    // All four threads must have ended before the count is read, and before the shared string, a
    // local of this test, goes away.
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    // Only the string itself still refers to the block; a lost or doubled update in any of the
    // 400,000 rounds would leave another count or a block released too early.
    EXPECT_EQ(References(shared), 1);
    EXPECT_EQ(Text(shared), L"data directory");
}
