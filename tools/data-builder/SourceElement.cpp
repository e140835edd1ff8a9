/*
 * Reads one XML element of a source file into typed values and reports what is wrong with it. The
 * constructor collects the attributes, and the typed readers look them up through Find, which
 * marks them as asked for, then expand references through Decode and convert the text. A bad value
 * is reported with its line and the reader returns its fallback or an empty result, so reading
 * goes on and one run can report several mistakes. Finish has to come last: it reports the
 * attributes, text and children that nobody asked for.
 */
#include "data-builder/SourceElement.h"

#include "data-builder/SourceText.h"
#include "data-builder/SourcePaths.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

        // A comma counts as a blank, so "1,2", "1 2" and "1, 2" split alike, and repeated commas
        // do not make empty items.
        bool IsBlank(wchar_t unit) { return unit == L' ' || unit == L'\t' || unit == L','; }

        // A whole decimal integer (an optional "-", digits), or a hexadecimal one after "0x".
        bool ParseInteger(const std::wstring& text, int64_t& value)
        {
            if (text.empty() || text.size() > 20)
                return false;
            const wchar_t* start = text.c_str();
            bool negative = *start == L'-';
            if (negative)
                ++start;
            int base = 10;
            // The sign is taken off first, so "-0x10" is read as -16. Looking at start[1] is
            // within the string, since at worst it is the terminator.
            if (start[0] == L'0' && (start[1] == L'x' || start[1] == L'X'))
            {
                base = 16;
                start += 2;
            }
            // Rejects a bare "-" or "0x", which would otherwise pass as 0.
            if (*start == 0)
                return false;
            value = 0;
            for (const wchar_t* at = start; *at != 0; ++at)
            {
                int digit;
                if (*at >= L'0' && *at <= L'9')
                    digit = *at - L'0';
                else if (base == 16 && *at >= L'a' && *at <= L'f')
                    digit = *at - L'a' + 10;
                else if (base == 16 && *at >= L'A' && *at <= L'F')
                    digit = *at - L'A' + 10;
                else
                    return false;
                value = value * base + digit;
                // Checking after every digit keeps the value far below the 64-bit limit, so the
                // multiplication cannot overflow. The bound is on the magnitude: results run from
                // -0xFFFFFFFF to 0xFFFFFFFF, and callers narrow the range further.
                if (value > 0xFFFFFFFFll)
                    return false;
            }
            if (negative)
                value = -value;
            return true;
        }

        // A finite decimal number, as the C library reads it, with nothing after it.
        bool ParseFloat(const std::wstring& text, float& value)
        {
            if (text.empty())
                return false;
            wchar_t* end = nullptr;
            // The C library sets errno on a range error but does not clear it on success, so an
            // old value has to be removed first.
            errno = 0;
            double number = wcstod(text.c_str(), &end);
            // The end pointer catches text without a number and text with something after it, such
            // as "1.5x". The limit of 3.4e38 lies just under the largest float, so the cast below
            // stays finite.
            if (end == text.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(number) ||
                std::fabs(number) > 3.4e38)
                return false;
            value = static_cast<float>(number);
            return true;
        }
    }

    // The attributes form a ring, so the walk ends when it is back at the first one. Of a repeated
    // attribute the first is kept and the later one is reported here; as it is not stored, Finish
    // does not report it again.
    SourceElement::SourceElement(const IO::Xml::Iterator& element, const SourceFile& file)
        : _element(element), _file(file)
    {
        const IO::Xml::Attribute* first = element.GetFirstAttribute();
        if (first == nullptr)
            return;
        const IO::Xml::Attribute* attribute = first;
        do
        {
            bool repeated = false;
            // Making one side a std::wstring compares the characters, not the addresses.
            for (const Attribute& earlier : _attributes)
                repeated = repeated || std::wstring(earlier.name) == attribute->name;
            if (repeated)
                Fail(attribute->line, L"the attribute " + Quoted(attribute->name) + L" is given twice");
            else
                _attributes.push_back(Attribute{attribute->name, attribute->value, attribute->line, false});
            attribute = attribute->next;
        } while (attribute != first);
    }

    void SourceElement::Fail(int32_t line, const std::wstring& message)
    {
        _file.report->Fail(_file.path, line, message);
    }

    // Searches the attributes itself and not through Find, so reporting does not mark anything as
    // asked for. The element's own line serves when the attribute is not there.
    void SourceElement::FailAttribute(const wchar_t* name, const std::wstring& message)
    {
        int32_t line = GetLine();
        for (const Attribute& attribute : _attributes)
        {
            if (std::wstring(attribute.name) == name)
                line = attribute.line;
        }
        Fail(line, L"bad value of " + Quoted(name) + L" on <" + GetName() + L">: " + message);
    }

    // Does not mark the attribute: one that is only tested here and never read is still reported
    // as unknown by Finish.
    bool SourceElement::Has(const wchar_t* name) const
    {
        for (const Attribute& attribute : _attributes)
        {
            if (std::wstring(attribute.name) == name)
                return true;
        }
        return false;
    }

    // Marks the attribute even if its value later proves bad, so that a known name with a bad
    // value gets one message and not a second one from Finish.
    SourceElement::Attribute* SourceElement::Find(const wchar_t* name)
    {
        for (Attribute& attribute : _attributes)
        {
            if (std::wstring(attribute.name) == name)
            {
                attribute.asked = true;
                return &attribute;
            }
        }
        return nullptr;
    }

    // Reports a bad reference itself, which is why the readers return their fallback without a
    // message when this is false.
    bool SourceElement::Decode(Attribute& attribute, std::wstring& value)
    {
        std::wstring message;
        if (DecodeReferences(attribute.value, value, message))
            return true;
        FailAttribute(attribute.name, message);
        return false;
    }

    // Both limits are allowed values. The comparison is made in 64 bits before narrowing, so
    // 4294967295 is reported and does not turn into -1.
    int32_t SourceElement::Int(const wchar_t* name, int32_t fallback, int32_t lowest, int32_t highest)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return fallback;
        int64_t value = 0;
        if (!ParseInteger(text, value) || value < lowest || value > highest)
        {
            FailAttribute(name, Quoted(text) + L" is not a whole number from " + std::to_wstring(lowest) + L" to " +
                                    std::to_wstring(highest));
            return fallback;
        }
        return static_cast<int32_t>(value);
    }

    uint32_t SourceElement::Unsigned(const wchar_t* name, uint32_t fallback)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return fallback;
        int64_t value = 0;
        if (!ParseInteger(text, value) || value < 0 || value > 0xFFFFFFFFll)
        {
            FailAttribute(name, Quoted(text) + L" is not a whole number from 0 to 0xFFFFFFFF");
            return fallback;
        }
        return static_cast<uint32_t>(value);
    }

    // Only these exact spellings count; "True" is reported and gives the fallback.
    bool SourceElement::Bool(const wchar_t* name, bool fallback)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return fallback;
        if (text == L"true" || text == L"1")
            return true;
        if (text == L"false" || text == L"0")
            return false;
        FailAttribute(name, Quoted(text) + L" is not true or false");
        return fallback;
    }

    // Floats leaves its array alone when the attribute is missing or bad, so the fallback put in
    // beforehand survives.
    float SourceElement::Float(const wchar_t* name, float fallback)
    {
        float values[1] = {fallback};
        Floats(name, values, 1);
        return values[0];
    }

    // Fewer numbers than count are allowed and the rest become 0, not the caller's earlier values:
    // "1, 2" for a count of 3 gives 1, 2, 0. The numbers are gathered in a separate list first, so
    // a missing or bad attribute leaves the caller's array as it was.
    void SourceElement::Floats(const wchar_t* name, float* values, int32_t count)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return;
        std::vector<float> read;
        size_t at = 0;
        bool good = true;
        while (good && at < text.size())
        {
            while (at < text.size() && IsBlank(text[at]))
                ++at;
            size_t end = at;
            while (end < text.size() && !IsBlank(text[end]))
                ++end;
            // Only blanks were left, so trailing ones are no error. Text of nothing but blanks
            // also ends here and is reported below because no number was read.
            if (end == at)
                break;
            float value = 0.0f;
            // The size is compared before the new number is added, so with a count of 2 the third
            // number makes the list bad.
            good = ParseFloat(text.substr(at, end - at), value) && static_cast<int32_t>(read.size()) < count;
            read.push_back(value);
            at = end;
        }
        if (!good || read.empty())
        {
            FailAttribute(name, Quoted(text) + (count == 1 ? std::wstring(L" is not a number")
                                                          : L" is not 1 to " + std::to_wstring(count) + L" numbers"));
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            values[i] = i < static_cast<int32_t>(read.size()) ? read[i] : 0.0f;
    }

    // A missing attribute and an empty one both give empty text; a caller that must tell them
    // apart asks Has.
    std::wstring SourceElement::Text(const wchar_t* name)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute != nullptr)
            Decode(*attribute, text);
        return text;
    }

    // Accepts a choice by its name or by its number, but the number must belong to one of the
    // choices. The list of names for the message grows as the loop runs and is complete only when
    // nothing matched.
    int32_t SourceElement::Choice(const wchar_t* name, const NamedValue* choices, int32_t count, int32_t fallback)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return fallback;
        int64_t number = 0;
        bool numeric = ParseInteger(text, number);
        std::wstring names;
        for (int32_t i = 0; i < count; ++i)
        {
            if (text == choices[i].name || (numeric && number == choices[i].value))
                return choices[i].value;
            // Three choices come out as "a, b or c".
            names += (i == 0 ? L"" : i + 1 == count ? L" or " : L", ") + std::wstring(choices[i].name);
        }
        FailAttribute(name, Quoted(text) + L" is not one of " + names);
        return fallback;
    }

    // Combines words parted by blanks, commas or "|": "0x10|4" gives 0x14. Numbers are taken as
    // they are, without comparing them with the choices. An empty attribute gives 0, not the
    // fallback, while one unknown word discards the flags read so far and gives the fallback.
    uint32_t SourceElement::Flags(const wchar_t* name, const NamedValue* choices, int32_t count, uint32_t fallback)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return fallback;
        uint32_t flags = 0;
        size_t at = 0;
        while (at < text.size())
        {
            if (IsBlank(text[at]) || text[at] == L'|')
            {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < text.size() && !IsBlank(text[end]) && text[end] != L'|')
                ++end;
            const std::wstring word = text.substr(at, end - at);
            at = end;
            int64_t number = 0;
            if (ParseInteger(word, number) && number >= 0)
            {
                flags |= static_cast<uint32_t>(number);
                continue;
            }
            bool named = false;
            for (int32_t i = 0; i < count && !named; ++i)
            {
                if (word == choices[i].name)
                {
                    flags |= static_cast<uint32_t>(choices[i].value);
                    named = true;
                }
            }
            if (!named)
            {
                FailAttribute(name, Quoted(word) + L" is neither a flag name nor a whole number");
                return fallback;
            }
        }
        return flags;
    }

    // Blanks may stand between pairs but not inside one: "0A ff" gives 10 and 255, while "0 A" is
    // reported. A bad value gives no bytes at all, the same as a missing attribute.
    std::vector<uint8_t> SourceElement::Bytes(const wchar_t* name)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        std::vector<uint8_t> bytes;
        if (attribute == nullptr || !Decode(*attribute, text))
            return bytes;
        auto digit = [](wchar_t unit) -> int {
            if (unit >= L'0' && unit <= L'9')
                return unit - L'0';
            if (unit >= L'a' && unit <= L'f')
                return unit - L'a' + 10;
            if (unit >= L'A' && unit <= L'F')
                return unit - L'A' + 10;
            return -1;
        };
        for (size_t at = 0; at < text.size();)
        {
            if (IsBlank(text[at]))
            {
                ++at;
                continue;
            }
            int high = digit(text[at]);
            // An odd digit at the end has no partner; -1 makes it fail like any other bad digit.
            int low = at + 1 < text.size() ? digit(text[at + 1]) : -1;
            if (high < 0 || low < 0)
            {
                FailAttribute(name, Quoted(text) + L" is not pairs of hexadecimal digits");
                return std::vector<uint8_t>();
            }
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
            at += 2;
        }
        return bytes;
    }

    // Gives one list for each ModelSet child, holding for each Variant the index of its mesh in
    // recipe.pointers. Asking for the children keeps Finish from checking them, so unknown ones
    // are reported here. The caller still has to finish this element itself.
    std::vector<std::vector<int32_t>> SourceElement::ModelSetMeshes(uint32_t type, Recipe& recipe)
    {
        std::vector<std::vector<int32_t>> sets;
        for (SourceElement& set : Children())
        {
            if (std::wstring(set.GetName()) != L"ModelSet")
            {
                // A child that does not belong here is skipped without its own Finish, so it gives
                // one message and not more for its contents.
                FailUnknownChild(set);
                continue;
            }
            std::vector<int32_t> variants;
            for (SourceElement& variant : set.Children())
            {
                if (std::wstring(variant.GetName()) != L"Variant")
                {
                    set.FailUnknownChild(variant);
                    continue;
                }
                // A missing or bad mesh adds -1 and is not left out, so later variants keep their
                // positions.
                variants.push_back(variant.Pointer(L"mesh", type, recipe));
                variant.Finish();
            }
            sets.push_back(variants);
            // Comes after the loop over the variants, once the set's children have been asked for;
            // earlier it would report them as unknown.
            set.Finish();
        }
        return sets;
    }

    // Records a reference to another resource and returns its index in recipe.pointers, or -1 if
    // the attribute is missing or bad. Whether the resource exists is not checked here; the text
    // as written, the field and the line are kept with the resolved path. The index holds as long
    // as entries are only appended.
    int32_t SourceElement::Pointer(const wchar_t* name, uint32_t type, Recipe& recipe)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return -1;
        std::wstring path = ResourcePathOf(text, _file.path);
        if (path.empty())
        {
            FailAttribute(name, Quoted(text) + L" is not a resource path");
            return -1;
        }
        PointerField field;
        field.written = text;
        field.field = name;
        field.path = path;
        field.line = attribute->line;
        field.type = type;
        recipe.pointers.push_back(field);
        return static_cast<int32_t>(recipe.pointers.size()) - 1;
    }

    // Adds a raw file to the recipe once it is found on disk. False stands for a missing attribute
    // as well as for a reported error, so a caller that requires the input has to tell these apart
    // with Has.
    bool SourceElement::Input(const wchar_t* name, Recipe& recipe)
    {
        Attribute* attribute = Find(name);
        std::wstring text;
        if (attribute == nullptr || !Decode(*attribute, text))
            return false;
        std::wstring path = InputPathOf(text, _file.path);
        if (path.empty())
        {
            FailAttribute(name, Quoted(text) + L" is not a file inside the source folder");
            return false;
        }
        // The two parts are joined without a separator, so one of them has to bring it. A folder
        // of that name counts as a missing file.
        DWORD attributes = GetFileAttributesW((_file.sourceFolder + path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        {
            Fail(attribute->line, L"the raw input " + Quoted(text) + L" is missing");
            return false;
        }
        recipe.rawInputs.push_back(RawInput{path, attribute->line});
        return true;
    }

    std::wstring SourceElement::Value()
    {
        // Set before decoding, so text with a bad reference is reported once here and not again as
        // unexpected by Finish.
        _valueAsked = true;
        std::wstring decoded;
        std::wstring message;
        if (!DecodeReferences(_element.GetValue(), decoded, message))
            Fail(GetLine(), L"bad text of <" + std::wstring(GetName()) + L">: " + message);
        return decoded;
    }

    // Every call builds new objects with marks of their own. A child must therefore be read and
    // finished through the same object; finishing one from a second call would report its
    // attributes as unknown.
    std::vector<SourceElement> SourceElement::Children()
    {
        _childrenAsked = true;
        std::vector<SourceElement> children;
        for (IO::Xml::Iterator child = _element.GetFirstChild(); child.IsValid(); child = child.GetNext())
            children.emplace_back(child, _file);
        return children;
    }

    // Only looks: unlike Children, it does not keep Finish from reporting the children.
    bool SourceElement::HasChildren() const { return _element.GetFirstChild().IsValid(); }

    void SourceElement::FailUnknownChild(const SourceElement& child) { FailUnknownChild(child._element); }

    void SourceElement::FailUnknownChild(const IO::Xml::Iterator& child)
    {
        Fail(child.GetLine(), L"unknown element <" + std::wstring(child.GetName()) + L"> in <" + GetName() + L">");
    }

    // Call once, after all reading, since whatever has not been asked for by then counts as a
    // mistake. This is how a misspelt optional attribute comes to light, as its reader just
    // returns the fallback.
    void SourceElement::Finish()
    {
        if (!_valueAsked && _element.GetValue() != nullptr)
            Fail(GetLine(), L"unexpected text in <" + std::wstring(GetName()) + L">");
        for (const Attribute& attribute : _attributes)
        {
            if (!attribute.asked)
                Fail(attribute.line, L"unknown attribute " + Quoted(attribute.name) + L" on <" + GetName() + L">");
        }
        if (!_childrenAsked)
        {
            // Walks the iterator directly, because Children would build an element, with its
            // attribute checks, for each child that is only being rejected.
            for (IO::Xml::Iterator child = _element.GetFirstChild(); child.IsValid(); child = child.GetNext())
                FailUnknownChild(child);
        }
    }
}
