#pragma once

#include "collection/Array.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class DocumentTextElement;

    // The description of a document text: the string-table entry holding the markup, the sheet of the link
    // underline and the list bullets (one bullet per font), the link colours, the list indent, the layout width,
    // and the fonts (^f), sprite sheets (^i), colours (^c) and the resource list of recorded drawings (^d) the
    // markup selects from. Sprites are looked up by name when the element is made.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   string table (resource reference), string text name, sprite sheet (resource reference), i32 bullet count N
    //   and N strings (bullet names), string underline name, u32 link colour, u32 hover colour, u32 pressed colour,
    //   i32 indent, i32 width, i32 F and F fonts, i32 S and S sprite sheets (resource references), i32 C and C u32
    //   colours, drawings (resource reference to a resource list)
    class QUENDLE_API DocumentTextDescription : public ElementDescription
    {
        REFLECTED_TYPE(DocumentTextDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // No references, names, bullets, fonts, sheets or colours; the element's default colours, indent and width.
        DocumentTextDescription();
        DocumentTextDescription(const DocumentTextDescription& source) = default;
        DocumentTextDescription& operator=(const DocumentTextDescription& source) = default;
        ~DocumentTextDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new DocumentTextElement, owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        // Gives an element the base fields, the text (the entry of the text name; none without a table), the
        // sheet, bullet and underline sprites, the colours, indent and width and copies of the lists.
        void CreateInstance(DocumentTextElement* element, const Dialog* dialog) const;

        Object::ExternalPtr<StringTable> GetStringTable() const { return _table; }
        System::String GetTextName() const { return _textName; }
        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        const Collection::Array<System::String>& GetBulletNames() const { return _bulletNames; }
        System::String GetUnderlineName() const { return _underlineName; }
        uint32_t GetLinkColor() const { return _linkColor; }
        uint32_t GetHoverColor() const { return _hoverColor; }
        uint32_t GetPressedColor() const { return _pressedColor; }
        int32_t GetIndent() const { return _indent; }
        int32_t GetWidth() const { return _width; }
        const Collection::Array<Object::ExternalPtr<Font>>& GetFonts() const { return _fonts; }
        const Collection::Array<Object::ExternalPtr<SpriteSheet>>& GetSheets() const { return _sheets; }
        const Collection::Array<uint32_t>& GetColors() const { return _colors; }
        Object::ExternalPtr<Object::ExternalList> GetDrawings() const { return _drawings; }

    private:
        Object::ExternalPtr<StringTable> _table;
        System::String _textName;
        Object::ExternalPtr<SpriteSheet> _sheet;
        Collection::Array<System::String> _bulletNames;
        System::String _underlineName;
        uint32_t _linkColor;
        uint32_t _hoverColor;
        uint32_t _pressedColor;
        int32_t _indent;
        int32_t _width;
        Collection::Array<Object::ExternalPtr<Font>> _fonts;
        Collection::Array<Object::ExternalPtr<SpriteSheet>> _sheets;
        Collection::Array<uint32_t> _colors;
        Object::ExternalPtr<Object::ExternalList> _drawings;
    };
}
