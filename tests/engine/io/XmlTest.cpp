#include "io/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <windows.h>

namespace IO
{
    class XmlTestAccess
    {
    public:
        static bool Parse(Xml& document, const wchar_t* text, int32_t count) { return document.Parse(text, count); }
    };
}

using IO::Xml;
using IO::XmlTestAccess;

namespace
{
    // Text placed so that its last unit is the last one before a page that may not be read: a scan past the end
    // faults at once.
    class GuardedText
    {
    public:
        GuardedText()
        {
            SYSTEM_INFO info;
            GetSystemInfo(&info);
            _pageSize = info.dwPageSize;
            _pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * _pageSize, MEM_RESERVE | MEM_COMMIT,
                                                        PAGE_READWRITE));
            DWORD old = 0;
            VirtualProtect(_pages + _pageSize, _pageSize, PAGE_NOACCESS, &old);
        }
        ~GuardedText() { VirtualFree(_pages, 0, MEM_RELEASE); }

        // The first count units of text, ending at the guard page.
        const wchar_t* Place(const std::wstring& text, size_t count)
        {
            wchar_t* start = reinterpret_cast<wchar_t*>(_pages + _pageSize) - count;
            std::memcpy(start, text.data(), count * sizeof(wchar_t));
            return start;
        }

        size_t Capacity() const { return _pageSize / sizeof(wchar_t); }

    private:
        uint8_t* _pages;
        size_t _pageSize;
    };

    bool Parse(Xml& document, const std::wstring& text)
    {
        // As a loaded file holds it: the text and a 0 unit.
        return XmlTestAccess::Parse(document, text.c_str(), static_cast<int32_t>(text.size() + 1));
    }

    std::wstring Text(const wchar_t* text)
    {
        return text != nullptr ? std::wstring(text) : std::wstring(L"(null)");
    }
}

TEST(Xml, ReadsElementsAttributesAndTextIntoATree)
{
    Xml document;
    ASSERT_TRUE(Parse(document, L"<a x=\"1\">\n  <b/>\n  word\n  <b y=\"2\" z=\" two words \"></b>\n</a>\n"));

    Xml::Iterator root = document.Root();
    EXPECT_EQ(L"a", Text(root.GetName()));
    EXPECT_EQ(L"1", Text(root.GetAttribute(L"x")));
    EXPECT_EQ(nullptr, root.GetAttribute(L"y"));
    EXPECT_EQ(L"word", Text(root.GetValue()));
    EXPECT_EQ(2, root.GetChildCount());
    EXPECT_EQ(2, root.GetChildCount(L"b"));
    EXPECT_EQ(0, root.GetChildCount(L"B"));

    Xml::Iterator first = root.GetFirstChild();
    Xml::Iterator second = root.GetChild(L"b", 1);
    EXPECT_EQ(nullptr, first.GetAttribute(L"y"));
    EXPECT_EQ(nullptr, first.GetValue());
    EXPECT_EQ(L"2", Text(second.GetAttribute(L"y")));
    EXPECT_EQ(L" two words ", Text(second.GetAttribute(L"z")));
    EXPECT_EQ(L"2", Text(first.GetNext().GetAttribute(L"y")));
    EXPECT_EQ(L"2", Text(first.GetNext(L"b").GetAttribute(L"y")));
    EXPECT_EQ(L"a", Text(second.GetParent().GetName()));
    // Names are pooled: both children point at one text.
    EXPECT_EQ(first.GetName(), second.GetName());

    // The ends of the tree.
    EXPECT_FALSE(second.GetNext().IsValid());
    EXPECT_FALSE(root.GetNext().IsValid());
    EXPECT_FALSE(root.GetParent().IsValid());
    EXPECT_FALSE(root.GetChild(L"b", 2).IsValid());
    EXPECT_FALSE(root.GetFirstChild(L"c").IsValid());
    EXPECT_FALSE(first.GetFirstChild().IsValid());
    Xml::Iterator invalid;
    EXPECT_EQ(nullptr, invalid.GetName());
    EXPECT_EQ(nullptr, invalid.GetAttribute(L"x"));
    EXPECT_EQ(0, invalid.GetChildCount());
    EXPECT_FALSE(invalid.GetFirstChild().IsValid());

    // Elements and attributes know the line they start on; a line ends at LF, at CR LF, or at a CR alone.
    {
        Xml document;
        ASSERT_TRUE(Parse(document, L"\n<a x=\"1\"\r\n   y=\"2\">\r<b/><!-- one\n two -->\n\n  <c\n z=\"3\">t\nu</c></a>"));
        Xml::Iterator root = document.Root();
        EXPECT_EQ(2, root.GetLine());
        const Xml::Attribute* x = root.GetFirstAttribute();
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(2, x->line);
        EXPECT_EQ(3, x->next->line);
        EXPECT_EQ(4, root.GetFirstChild(L"b").GetLine());
        Xml::Iterator c = root.GetFirstChild(L"c");
        EXPECT_EQ(7, c.GetLine());
        EXPECT_EQ(8, c.GetFirstAttribute()->line);
        EXPECT_EQ(0, Xml::Iterator().GetLine());
        EXPECT_EQ(nullptr, Xml::Iterator().GetFirstAttribute());
        EXPECT_EQ(0, document.GetErrorLine());
    }
}

TEST(Xml, CollectsTextAsTheReaderDefinesIt)
{
    struct Case
    {
        const wchar_t* document;
        const wchar_t* value;  // of the root; null for none
    };
    const Case cases[] = {
        // Outer whitespace dropped, inner kept.
        {L"<a>  one  two  </a>", L"one  two"},
        {L"<a>\r\n\tone\ttwo\r\n</a>", L"one\ttwo"},
        // A CDATA section is copied unparsed; whitespace directly before its end is dropped.
        {L"<a><![CDATA[<b x=\"1\">t</b>]]></a>", L"<b x=\"1\">t</b>"},
        {L"<a>x <![CDATA[ y  ]]> z</a>", L"x y z"},
        // Comments and declarations are skipped up to their first ">".
        {L"<a>one<!-- note -->two</a>", L"onetwo"},
        {L"<a><!DOCTYPE a><!-- x --></a>", nullptr},
        // Text around children is joined; character references stay as written.
        {L"<a>one <b/> two<c>inner</c>&amp;</a>", L"onetwo&amp;"},
        {L"<a></a>", nullptr},
        {L"<a/>", nullptr},
        {L"  \r\n<a>v</a> whatever follows <is ignored", L"v"},
        {L"<_9 k=\"\"  >v</_9>", L"v"},
    };
    for (const Case& c : cases)
    {
        Xml document;
        ASSERT_TRUE(Parse(document, c.document)) << Text(c.document);
        EXPECT_EQ(Text(c.value), Text(document.Root().GetValue())) << Text(c.document);
    }

    // Text beyond ASCII arrives as the units it was given: through LoadText as UTF-16, and from an 8-bit file as
    // Latin-1 (one unit per byte).
    {
        const std::wstring text = L"<a t=\"caf\u00E9 \u2014 ok\">\u00E9\u2014</a>";
        Xml document;
        ASSERT_TRUE(document.LoadText(text.data(), static_cast<int32_t>(text.size())));
        EXPECT_EQ(L"caf\u00E9 \u2014 ok", Text(document.Root().GetAttribute(L"t")));
        EXPECT_EQ(L"\u00E9\u2014", Text(document.Root().GetValue()));
    
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        std::wstring path = std::wstring(folder) + L"XmlLatin1-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
        const char bytes[] = "<a t=\"caf\xE9\">\xE9</a>";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, bytes, sizeof(bytes) - 1, &written, nullptr);
        CloseHandle(file);
        Xml latin1;
        ASSERT_TRUE(latin1.Load(System::Filename(path.c_str())));
        DeleteFileW(path.c_str());
        EXPECT_EQ(L"caf\u00E9", Text(latin1.Root().GetAttribute(L"t")));
        EXPECT_EQ(L"\u00E9", Text(latin1.Root().GetValue()));
    }
}

TEST(Xml, CommentBeforeAChildIsSkippedAndEmptyAttributeValuesAreNull)
{
    Xml document;
    ASSERT_TRUE(Parse(document, L"<a><!-- the child --><b k=\"\" m=\"v\"/></a>"));
    Xml::Iterator child = document.Root().GetFirstChild();
    ASSERT_TRUE(child.IsValid());
    EXPECT_EQ(L"b", Text(child.GetName()));
    EXPECT_EQ(nullptr, child.GetAttribute(L"k"));
    EXPECT_EQ(L"v", Text(child.GetAttribute(L"m")));
    EXPECT_EQ(nullptr, document.Root().GetValue());
}

TEST(Xml, MalformedDocumentsFailAndLeaveNoRoot)
{
    const wchar_t* cases[] = {
        L"<a></b>",                       // end tag of another name
        L"<a></A>",                       // names are case-sensitive
        L"<a x=\"1\n2\"/>",               // line break in an attribute value
        L"<a x=\"1\r\"/>",
        L"<a x=\"\n\"/>",
        L"<?xml version=\"1.0\"?><a/>",   // a declaration before the root
        L"<!-- c --><a/>",                // a comment before the root
        L"text<a/>",
        L"",
        L"<a x=1/>",                      // unquoted value
        L"<a x/>",
        L"<a =\"1\"/>",
        L"< >",
        L"<a><b></a>",
        L"<a><?p?></a>",                  // a tag that is not an element
    };
    for (const wchar_t* text : cases)
    {
        Xml document;
        EXPECT_FALSE(Parse(document, text)) << Text(text);
        EXPECT_FALSE(document.Root().IsValid()) << Text(text);
    }

    // A failed load names the line where reading stopped; a later successful load clears it.
    {
        struct Case
        {
            const wchar_t* document;
            int32_t line;
        };
        const Case cases[] = {
            {L"<a>\n<b>\n</c>\n</a>", 3},         // end tag of another name
            {L"<a>\n\n<b x=\"1\n2\"/></a>", 3},   // line break in a value: the value's line
            {L"<a>\n <b>\n text", 3},              // the text ends inside an element
            {L"\r\n\r\n<?xml?><a/>", 3},          // a declaration before the root
            {L"<a\n  x=1/>", 2},
        };
        for (const Case& c : cases)
        {
            Xml document;
            EXPECT_FALSE(Parse(document, c.document)) << Text(c.document);
            EXPECT_EQ(c.line, document.GetErrorLine()) << Text(c.document);
        }
        // A later successful load clears the line.
        Xml document;
        EXPECT_FALSE(Parse(document, L"<a>\n</b>"));
        EXPECT_TRUE(document.LoadText(L"<a/>", 4));
        EXPECT_EQ(0, document.GetErrorLine());
    }
}

// No construct may be read past the end of the text: every prefix of a document fails, without touching the page
// after the text.
TEST(Xml, EveryTruncationFailsWithoutReadingPastTheEnd)
{
    const std::wstring text =
        L" <root a=\"1\" b=\"two words\" e=\"\">\n"
        L"  lead <!-- a comment --> <child x=\"y\"/>\n"
        L"  <![CDATA[ <raw> ]]> &amp; tail\n"
        L"  <child><inner k=\"v\">deep</inner></child>\n"
        L"</root>";
    GuardedText guarded;
    ASSERT_LT(text.size(), guarded.Capacity());

    for (size_t length = 0; length < text.size(); ++length)
    {
        Xml document;
        EXPECT_FALSE(XmlTestAccess::Parse(document, guarded.Place(text, length), static_cast<int32_t>(length)))
            << "length " << length;
        EXPECT_FALSE(document.Root().IsValid());
    }

    Xml document;
    ASSERT_TRUE(XmlTestAccess::Parse(document, guarded.Place(text, text.size()), static_cast<int32_t>(text.size())));
    EXPECT_EQ(L"lead <raw> &amp; tail", Text(document.Root().GetValue()));
    EXPECT_EQ(L"deep", Text(document.Root().GetChild(L"child", 1).GetFirstChild(L"inner").GetValue()));
}

// The reader descends one call level per element; nesting beyond its bound fails instead of exhausting the stack.
TEST(Xml, NestingIsBounded)
{
    auto nested = [](int depth) {
        std::wstring text;
        for (int i = 0; i < depth; ++i)
            text += L"<e>";
        for (int i = 0; i < depth; ++i)
            text += L"</e>";
        return text;
    };

    Xml deepest;
    ASSERT_TRUE(Parse(deepest, nested(Xml::MaximumDepth)));
    Xml::Iterator element = deepest.Root();
    int depth = 1;
    while (element.GetFirstChild().IsValid())
    {
        element = element.GetFirstChild();
        ++depth;
    }
    EXPECT_EQ(+Xml::MaximumDepth, depth);

    Xml tooDeep;
    EXPECT_FALSE(Parse(tooDeep, nested(Xml::MaximumDepth + 1)));
    Xml farTooDeep;
    EXPECT_FALSE(Parse(farTooDeep, nested(200000)));
}
