/*
 * Parses a small subset of XML into a tree of elements that iterators walk. ReadElement and
 * ReadElements call each other for each nested level and move one ParseInfo through the text:
 * current is where the unread text starts, scan runs ahead of it inside a token. Children and
 * attributes hang in circular lists, and their names and values are pool strings, so the source
 * text is not needed after loading. Each load calls Clear first, after which earlier iterators and
 * text pointers must not be used.
 */
#include "io/Xml.h"

#include "io/TextFile.h"

namespace IO
{
    namespace
    {
        bool IsWhitespace(wchar_t unit)
        {
            return unit == 0x20 || unit == 0x0A || unit == 0x0D || unit == 0x09;
        }

        // Limited to ASCII letters, digits and underscores. A name such as my-item ends at the
        // hyphen, and the element or attribute it belongs to then fails to read.
        bool IsIdentifierUnit(wchar_t unit)
        {
            return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z') || (unit >= L'0' && unit <= L'9') ||
                   unit == L'_';
        }

        // Two null texts are equal; a null and an empty one are not. The units where the loop
        // stops decide: ab against abc compares 0 with c.
        bool SameText(const wchar_t* a, const wchar_t* b)
        {
            if (a == nullptr || b == nullptr)
                return a == b;
            while (*a != 0 && *a == *b)
            {
                ++a;
                ++b;
            }
            return *a == *b;
        }

        // Appends item at the end of the circular list whose first entry is first.
        template <typename T>
        void AppendToRing(T*& first, T* item)
        {
            if (first == nullptr)
            {
                first = item;
                item->next = item;
                item->previous = item;
                return;
            }
            // The first entry's previous is the last one, so appending needs no walk.
            T* last = first->previous;
            item->previous = last;
            item->next = first;
            last->next = item;
            first->previous = item;
        }
    }

    // -----------------------------------------------------------------------------------------------------------------
    // Iterator

    Xml::Iterator Xml::Iterator::GetParent() const
    {
        return Iterator(_element != nullptr ? _element->parent : nullptr);
    }

    Xml::Iterator Xml::Iterator::GetFirstChild() const
    {
        return Iterator(_element != nullptr ? _element->firstChild : nullptr);
    }

    Xml::Iterator Xml::Iterator::GetFirstChild(const wchar_t* name) const
    {
        if (_element == nullptr || _element->firstChild == nullptr)
            return Iterator();
        const Element* child = _element->firstChild;
        do
        {
            if (SameText(child->name, name))
                return Iterator(child);
            child = child->next;
        } while (child != _element->firstChild);
        return Iterator();
    }

    Xml::Iterator Xml::Iterator::GetNext() const
    {
        // The root is in no sibling list, so a missing parent is tested before the list is
        // followed. Coming round to the parent's first child means the end.
        if (_element == nullptr || _element->parent == nullptr || _element->next == _element->parent->firstChild)
            return Iterator();
        return Iterator(_element->next);
    }

    Xml::Iterator Xml::Iterator::GetNext(const wchar_t* name) const
    {
        for (Iterator next = GetNext(); next.IsValid(); next = next.GetNext())
        {
            if (SameText(next._element->name, name))
                return next;
        }
        return Iterator();
    }

    // The index counts only children of that name, from 0: with children a, b, a, index 1 of a is
    // the third child.
    Xml::Iterator Xml::Iterator::GetChild(const wchar_t* name, int32_t index) const
    {
        if (index < 0)
            return Iterator();
        Iterator child = GetFirstChild(name);
        for (int32_t i = 0; i < index && child.IsValid(); ++i)
            child = child.GetNext(name);
        return child;
    }

    int32_t Xml::Iterator::GetChildCount() const
    {
        int32_t count = 0;
        for (Iterator child = GetFirstChild(); child.IsValid(); child = child.GetNext())
            ++count;
        return count;
    }

    int32_t Xml::Iterator::GetChildCount(const wchar_t* name) const
    {
        int32_t count = 0;
        for (Iterator child = GetFirstChild(name); child.IsValid(); child = child.GetNext(name))
            ++count;
        return count;
    }

    const wchar_t* Xml::Iterator::GetName() const
    {
        return _element != nullptr ? _element->name : nullptr;
    }

    const wchar_t* Xml::Iterator::GetValue() const
    {
        return _element != nullptr ? _element->value : nullptr;
    }

    const Xml::Attribute* Xml::Iterator::GetFirstAttribute() const
    {
        return _element != nullptr ? _element->firstAttribute : nullptr;
    }

    int32_t Xml::Iterator::GetLine() const
    {
        return _element != nullptr ? _element->line : 0;
    }

    // Null means that there is no such attribute or that its value is empty, because ReadString
    // stores null for an empty value. With a repeated name the first one wins.
    const wchar_t* Xml::Iterator::GetAttribute(const wchar_t* name) const
    {
        if (_element == nullptr || _element->firstAttribute == nullptr)
            return nullptr;
        const Attribute* attribute = _element->firstAttribute;
        do
        {
            if (SameText(attribute->name, name))
                return attribute->value;
            attribute = attribute->next;
        } while (attribute != _element->firstAttribute);
        return nullptr;
    }

    // -----------------------------------------------------------------------------------------------------------------
    // Document

    Xml::Xml()
        : _root(nullptr), _errorLine(0), _textStart(nullptr), _textEnd(nullptr), _counted(nullptr), _countedLine(1)
    {
    }

    Xml::~Xml()
    {
        Clear();
    }

    void Xml::Clear()
    {
        if (_root != nullptr)
            DeleteElement(_root);
        _root = nullptr;
        _pool.Clear();
        // Parse failures set a line of 1 or more, so 0 after a failed Load means that the file did
        // not open.
        _errorLine = 0;
    }

    bool Xml::Load(const System::Filename& path)
    {
        // A document loaded before is released rather than left behind.
        Clear();
        TextFile file;
        if (!file.Open(path))
            return false;
        bool loaded = Parse(file.GetText(), file.GetCharacterCount());
        file.Close();
        return loaded;
    }

    bool Xml::LoadText(const wchar_t* text, int32_t count)
    {
        Clear();
        return Parse(text, count);
    }

    bool Xml::Parse(const wchar_t* text, int32_t count)
    {
        ParseInfo info = {text, text, text + count};
        _textStart = text;
        _textEnd = text + count;
        _counted = text;
        _countedLine = 1;
        _root = new Element();
        // Reading stops behind the root's end, so what follows, such as the 0 unit that TextFile
        // appends, is not looked at. Only whitespace may precede the root.
        bool read = ReadElement(info, _root, 1);
        if (!read)
        {
            _errorLine = LineAt(info.scan > info.current ? info.scan : info.current);
            DeleteElement(_root);
            _root = nullptr;
        }
        _textStart = _textEnd = _counted = nullptr;
        return read;
    }

    int32_t Xml::LineAt(const wchar_t* position)
    {
        if (position < _counted)
        {
            _counted = _textStart;
            _countedLine = 1;
        }
        for (; _counted < position; ++_counted)
        {
            // A carriage return ends a line only when no line feed follows it: CR LF is one break.
            if (*_counted == 0x0A || (*_counted == 0x0D && (_counted + 1 == _textEnd || _counted[1] != 0x0A)))
                ++_countedLine;
        }
        return _countedLine;
    }

    const wchar_t* Xml::AddString(const System::String& text)
    {
        return _pool.Insert(text)->Get();
    }

    const wchar_t* Xml::AddString(const wchar_t* first, const wchar_t* last)
    {
        // The last argument is the index of the last unit: three units pass 2. Callers hand over
        // at least one unit, so it does not become -1.
        return AddString(System::String::SubString(first, 0, static_cast<int32_t>(last - first) - 1));
    }

    void Xml::SkipWhitespace(ParseInfo& info)
    {
        while (info.current < info.end && IsWhitespace(*info.current))
            ++info.current;
        info.scan = info.current;
    }

    // Whitespace before the token is consumed even on a mismatch, but nothing of the token is. A
    // caller can therefore try one token after another, as ReadElement does with the two ways a
    // start tag ends.
    bool Xml::ReadToken(ParseInfo& info, const wchar_t* token)
    {
        SkipWhitespace(info);
        const wchar_t* position = info.scan;
        for (; *token != 0; ++token, ++position)
        {
            if (position == info.end || *position != *token)
                return false;
        }
        info.current = position;
        info.scan = position;
        return true;
    }

    // Works on a copy, so a mismatch or a mere peek leaves even the leading whitespace unread.
    // AppendValue relies on this to keep the spaces inside a text.
    bool Xml::LookAhead(ParseInfo& info, const wchar_t* token, bool consume)
    {
        ParseInfo copy = info;
        if (!ReadToken(copy, token))
            return false;
        if (consume)
            info = copy;
        return true;
    }

    const wchar_t* Xml::ReadIdentifier(ParseInfo& info)
    {
        SkipWhitespace(info);
        while (info.scan < info.end && IsIdentifierUnit(*info.scan))
            ++info.scan;
        if (info.scan == info.current)
            return nullptr;
        const wchar_t* identifier = AddString(info.current, info.scan);
        info.current = info.scan;
        return identifier;
    }

    // Expects current and scan just behind the opening quote and keeps whitespace there as part of
    // the value. A line break or the end of the text before the closing quote is a failure; the
    // closing quote itself is left for ReadAttribute.
    bool Xml::ReadString(ParseInfo& info, const wchar_t*& value)
    {
        value = nullptr;
        while (true)
        {
            if (info.scan == info.end || *info.scan == 0x0D || *info.scan == 0x0A)
            {
                info.scan = info.current;
                return false;
            }
            if (*info.scan == L'"')
                break;
            ++info.scan;
        }
        if (info.scan != info.current)
            value = AddString(info.current, info.scan);
        info.current = info.scan;
        return true;
    }

    bool Xml::ReadAttribute(ParseInfo& info, Attribute* attribute)
    {
        SkipWhitespace(info);
        attribute->line = LineAt(info.current);
        attribute->name = ReadIdentifier(info);
        if (attribute->name == nullptr || !ReadToken(info, L"=") || !ReadToken(info, L"\""))
            return false;
        if (!ReadString(info, attribute->value))
            return false;
        return ReadToken(info, L"\"");
    }

    // Leaves the end of the start tag unread for ReadElement. When the text runs out,
    // ReadAttribute fails on the missing name, which ends the loop.
    bool Xml::ReadAttributes(ParseInfo& info, Element* element)
    {
        while (!LookAhead(info, L"/>", false) && !LookAhead(info, L">", false))
        {
            Attribute* attribute = new Attribute();
            if (!ReadAttribute(info, attribute))
            {
                delete attribute;
                return false;
            }
            AppendToRing(element->firstAttribute, attribute);
        }
        return true;
    }

    Xml::ValueEnd Xml::ReadValue(ParseInfo& info, Collection::Array<wchar_t>& text)
    {
        SkipWhitespace(info);
        if (!AppendValue(info, text))
            return ValueEnd::Unterminated;
        return LookAhead(info, L"</", false) ? ValueEnd::Closing : ValueEnd::Child;
    }

    bool Xml::AppendValue(ParseInfo& info, Collection::Array<wchar_t>& text)
    {
        while (true)
        {
            // Must be tested before the shorter token below, which is the beginning of this one.
            if (LookAhead(info, L"<![CDATA[", true))
            {
                // Only the end mark counts in here, so tags inside the section are plain text.
                // Whitespace directly before the end mark is skipped by LookAhead and not added.
                while (!LookAhead(info, L"]]>", true))
                {
                    if (info.current == info.end)
                        return false;
                    text.Add(*info.current++);
                    info.scan = info.current;
                }
                continue;
            }
            if (LookAhead(info, L"<!", true))
            {
                while (info.current < info.end && *info.current != L'>')
                    ++info.current;
                if (info.current == info.end)
                {
                    info.scan = info.current;
                    return false;
                }
                ++info.current;
                info.scan = info.current;
                continue;
            }
            if (LookAhead(info, L"<", false))
            {
                // The whitespace before the tag is dropped.
                SkipWhitespace(info);
                return true;
            }
            if (info.current == info.end)
                return false;
            // Whitespace gets here only when no tag follows it, as between two words.
            text.Add(*info.current++);
            info.scan = info.current;
        }
    }

    bool Xml::ReadElement(ParseInfo& info, Element* element, int32_t depth)
    {
        // The root has depth 1. The limit bounds this recursion and, with it, the one in
        // DeleteElement.
        if (depth > MaximumDepth || !ReadToken(info, L"<"))
            return false;
        element->line = LineAt(info.current - 1);
        element->name = ReadIdentifier(info);
        if (element->name == nullptr || !ReadAttributes(info, element))
            return false;
        if (ReadToken(info, L"/>"))
            return true;
        if (!ReadToken(info, L">") || !ReadElements(info, element, depth))
            return false;
        if (!ReadToken(info, L"</"))
            return false;
        const wchar_t* closingName = ReadIdentifier(info);
        if (closingName == nullptr || !SameText(closingName, element->name))
            return false;
        return ReadToken(info, L">");
    }

    bool Xml::ReadElements(ParseInfo& info, Element* element, int32_t depth)
    {
        // One buffer serves the whole element, so the text around its children is joined: x, a
        // child, then y gives the value xy.
        Collection::Array<wchar_t> text;
        while (true)
        {
            ValueEnd end = ReadValue(info, text);
            if (end == ValueEnd::Unterminated)
                return false;
            if (end == ValueEnd::Closing)
                break;
            Element* child = new Element();
            child->parent = element;
            if (!ReadElement(info, child, depth + 1))
            {
                // Not linked into the parent's list yet, so deleting the parent would miss it.
                // Children linked earlier are freed with the parent.
                DeleteElement(child);
                return false;
            }
            AppendToRing(element->firstChild, child);
        }
        if (text.GetCount() > 0)
            element->value = AddString(text.GetData(), text.GetData() + text.GetCount());
        return true;
    }

    void Xml::DeleteAttributes(Element* element)
    {
        Attribute* first = element->firstAttribute;
        if (first == nullptr)
            return;
        // Cutting the circle behind the last entry gives the loop a null to stop at. A single
        // entry is its own previous, so this works for it too.
        first->previous->next = nullptr;
        while (first != nullptr)
        {
            Attribute* next = first->next;
            delete first;
            first = next;
        }
        element->firstAttribute = nullptr;
    }

    // Does not take the element out of its parent's list, so it suits the root, an unlinked child,
    // or children whose parent is being deleted as well.
    void Xml::DeleteElement(Element* element)
    {
        DeleteAttributes(element);
        Element* child = element->firstChild;
        if (child != nullptr)
        {
            child->previous->next = nullptr;
            while (child != nullptr)
            {
                Element* next = child->next;
                DeleteElement(child);
                child = next;
            }
        }
        delete element;
    }
}
