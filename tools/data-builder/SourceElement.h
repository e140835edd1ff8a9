#pragma once

#include "data-builder/Recipe.h"
#include "data-builder/Report.h"
#include "io/Xml.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    // The source file being read: its path relative to the source folder ("\" separators), the resource path its
    // resources share before the identifier, and where failures go.
    struct SourceFile
    {
        std::wstring path;
        std::wstring sourceFolder;  // absolute, ending with "\"
        Report* report = nullptr;
    };

    // A value a name stands for in a source, for fields that take one of a few values.
    struct NamedValue
    {
        const wchar_t* name;
        int32_t value;
    };

    // One element of a source, read field by field. Each read names an attribute the element may have; a value
    // that does not fit fails with the attribute's line, and Finish fails every attribute that no read asked for.
    // Child elements are the family's to read once it asks for them (each one read or refused as unknown); Finish
    // refuses every child element of an element whose children no read asked for.
    // A field without its attribute keeps the default it is given. Values have their character references decoded.
    class SourceElement
    {
    public:
        SourceElement(const IO::Xml::Iterator& element, const SourceFile& file);

        const wchar_t* GetName() const { return _element.GetName(); }
        int32_t GetLine() const { return _element.GetLine(); }
        const SourceFile& GetFile() const { return _file; }
        bool Has(const wchar_t* name) const;

        int32_t Int(const wchar_t* name, int32_t fallback, int32_t lowest, int32_t highest);
        // A whole number from 0 to 0xFFFFFFFF (colours, written 0xAARRGGBB).
        uint32_t Unsigned(const wchar_t* name, uint32_t fallback);
        bool Bool(const wchar_t* name, bool fallback);
        float Float(const wchar_t* name, float fallback);
        // Up to count numbers separated by blanks or commas; the ones not given are 0. Without the attribute the
        // values are left as they are.
        void Floats(const wchar_t* name, float* values, int32_t count);
        std::wstring Text(const wchar_t* name);
        // One of the names, or a number among the values.
        int32_t Choice(const wchar_t* name, const NamedValue* choices, int32_t count, int32_t fallback);
        template <size_t N>
        int32_t Choice(const wchar_t* name, const NamedValue (&choices)[N], int32_t fallback)
        {
            return Choice(name, choices, static_cast<int32_t>(N), fallback);
        }
        // Flag bits: names among the choices or whole numbers, separated by blanks, commas or "|", OR-ed together.
        uint32_t Flags(const wchar_t* name, const NamedValue* choices, int32_t count, uint32_t fallback);
        template <size_t N>
        uint32_t Flags(const wchar_t* name, const NamedValue (&choices)[N], uint32_t fallback)
        {
            return Flags(name, choices, static_cast<int32_t>(N), fallback);
        }
        // Bytes written as pairs of hexadecimal digits, blanks allowed between pairs.
        std::vector<uint8_t> Bytes(const wchar_t* name);
        // A resource pointer: "Dir/Name.ext" or "Dir/Name.ext:id" (the identifier "resource" when none is given) or
        // ":id" for a resource of the same source. Recorded in the recipe for resolution; -1 without the attribute.
        int32_t Pointer(const wchar_t* name, uint32_t type, Recipe& recipe);
        // Per child <ModelSet>, the resource pointers of its <Variant mesh="..."/> children, of the type; other
        // children are refused.
        std::vector<std::vector<int32_t>> ModelSetMeshes(uint32_t type, Recipe& recipe);
        // A file named relative to the source's folder; it must exist. Recorded in the recipe's raw inputs; false
        // without the attribute or when the file is missing (reported).
        bool Input(const wchar_t* name, Recipe& recipe);
        // The element's text.
        std::wstring Value();

        // The child elements, in order; asking for them makes their reading (or refusal) the caller's.
        std::vector<SourceElement> Children();
        // Whether the element has child elements, without asking for them.
        bool HasChildren() const;
        void FailUnknownChild(const SourceElement& child);
        // The attributes no read asked for are unknown, and so is text in an element whose text no read asked for,
        // and every child element of an element whose children no read asked for.
        void Finish();

        void Fail(int32_t line, const std::wstring& message);
        void FailAttribute(const wchar_t* name, const std::wstring& message);

    private:
        struct Attribute
        {
            const wchar_t* name;
            const wchar_t* value;  // null when empty
            int32_t line;
            bool asked;
        };

        // The attribute so named, marked as asked for; null when the element has none.
        Attribute* Find(const wchar_t* name);
        void FailUnknownChild(const IO::Xml::Iterator& child);
        // Its decoded value; false (reported) when a reference in it is refused.
        bool Decode(Attribute& attribute, std::wstring& value);

        IO::Xml::Iterator _element;
        SourceFile _file;
        std::vector<Attribute> _attributes;
        bool _valueAsked = false;
        bool _childrenAsked = false;
    };
}
