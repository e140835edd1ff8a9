#pragma once

#include "collection/Array.h"
#include "collection/Set.h"
#include "system/Api.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    // A small XML-like document loaded from a text file into a tree of elements with attributes and text values.
    // Every name and value text is kept once in the document's string pool; elements and attributes point into the
    // pooled texts, which live as long as the document.
    //
    // The document is one root element, preceded by nothing but whitespace (a declaration or a leading comment
    // fails the load); whatever follows the root is ignored. Element text is collected around the children:
    // whitespace at its start and directly before a tag, a CDATA section or a "<!" section is dropped, whitespace
    // inside it is kept, CDATA sections are copied unparsed, "<!" sections (comments, declarations) are skipped up to
    // their first ">", and character references stay as they are written. Attribute values are double-quoted and
    // may not hold a line break. Every scan stops at the end of the text: an unclosed element, value, string or
    // section fails the load.
    class QUENDLE_API Xml
    {
    public:
        struct Attribute
        {
            const wchar_t* name;
            const wchar_t* value;  // null when empty
            Attribute* next;       // circular, in document order
            Attribute* previous;
            int32_t line;          // of the name, from 1
        };

        struct Element
        {
            const wchar_t* name;
            const wchar_t* value;  // null when the element has no text
            Attribute* firstAttribute;
            Element* next;  // siblings: circular, in document order
            Element* previous;
            Element* firstChild;
            Element* parent;  // null for the root
            int32_t line;     // of the opening "<", from 1
        };

        // Positions in the text being read: the start of the token being read, the scanning position and the end
        // (just after the last unit). Between tokens current and scan are equal.
        struct ParseInfo
        {
            const wchar_t* current;
            const wchar_t* scan;
            const wchar_t* end;
        };

        // A position in the tree. An iterator without an element is invalid; every query on it gives an invalid
        // iterator, null or 0. Names are compared unit by unit, case-sensitive.
        class QUENDLE_API Iterator
        {
        public:
            Iterator() : _element(nullptr) {}
            explicit Iterator(const Element* element) : _element(element) {}

            bool IsValid() const { return _element != nullptr; }

            // Invalid at the root.
            Iterator GetParent() const;
            Iterator GetFirstChild() const;
            Iterator GetFirstChild(const wchar_t* name) const;
            // Invalid after the last child of the parent and for the root.
            Iterator GetNext() const;
            // The next following sibling with that name.
            Iterator GetNext(const wchar_t* name) const;
            // The index-th (from 0) of the children with that name.
            Iterator GetChild(const wchar_t* name, int32_t index) const;
            int32_t GetChildCount() const;
            int32_t GetChildCount(const wchar_t* name) const;

            const wchar_t* GetName() const;
            // Null when the element has no text.
            const wchar_t* GetValue() const;
            // Null when there is no attribute so named or its value is empty.
            const wchar_t* GetAttribute(const wchar_t* name) const;
            // The attribute list, for walking every attribute; null when there is none.
            const Attribute* GetFirstAttribute() const;

            // The line of the element's opening "<", from 1; 0 for an invalid iterator. A line ends at a line feed,
            // or at a carriage return that no line feed follows.
            int32_t GetLine() const;

        private:
            const Element* _element;
        };

        // Elements deeper than this fail the load: the reader descends one call level per element.
        static constexpr int32_t MaximumDepth = 256;

        Xml();
        ~Xml();
        Xml(const Xml&) = delete;
        Xml& operator=(const Xml&) = delete;

        // Reads the file (8-bit or UTF-16 text, from the data package or a loose file) into the tree. False when the
        // file does not open or the text is not a document; no root is left then. A document loaded before is
        // released first.
        bool Load(const System::Filename& path);
        // The same for text already in memory: count units from text (a 0 unit among them is ordinary text).
        bool LoadText(const wchar_t* text, int32_t count);
        // After a load that failed on the text: the line where reading stopped, from 1; 0 after a load that succeeded
        // or failed because the file did not open.
        int32_t GetErrorLine() const { return _errorLine; }

        Iterator Root() const { return Iterator(_root); }

    private:
        friend class XmlTestAccess;

        // How a run of element text ended.
        enum class ValueEnd
        {
            Closing,      // "</" follows
            Child,        // another tag follows
            Unterminated  // the text ended first
        };

        // Deletes the tree and empties the pool.
        void Clear();
        // The line of a position in the text being read. Positions are asked for in rising order, so each call
        // counts only the units since the previous one.
        int32_t LineAt(const wchar_t* position);

        // Reads the root element from units [text, text + count).
        bool Parse(const wchar_t* text, int32_t count);

        // The pooled copy of the text, added when the pool lacks it.
        const wchar_t* AddString(const System::String& text);
        const wchar_t* AddString(const wchar_t* first, const wchar_t* last);

        static void SkipWhitespace(ParseInfo& info);
        static bool ReadToken(ParseInfo& info, const wchar_t* token);
        static bool LookAhead(ParseInfo& info, const wchar_t* token, bool consume);
        const wchar_t* ReadIdentifier(ParseInfo& info);
        // After an opening double quote: the units up to the closing quote, which is left in place. False when a line
        // break or the end of the text comes first; an empty text gives true and a null value.
        bool ReadString(ParseInfo& info, const wchar_t*& value);
        bool ReadAttribute(ParseInfo& info, Attribute* attribute);
        bool ReadAttributes(ParseInfo& info, Element* element);
        ValueEnd ReadValue(ParseInfo& info, Collection::Array<wchar_t>& text);
        static bool AppendValue(ParseInfo& info, Collection::Array<wchar_t>& text);
        bool ReadElement(ParseInfo& info, Element* element, int32_t depth);
        bool ReadElements(ParseInfo& info, Element* element, int32_t depth);

        static void DeleteElement(Element* element);
        static void DeleteAttributes(Element* element);

        Element* _root;
        Collection::Set<System::String> _pool;
        int32_t _errorLine;
        // Line counting while reading: the text's bounds, and the last position counted up to with its line.
        const wchar_t* _textStart;
        const wchar_t* _textEnd;
        const wchar_t* _counted;
        int32_t _countedLine;
    };
}
