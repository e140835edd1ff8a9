#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class TextElement;

    // The description of a text: its font, the string table and the name of the entry shown, the shadow, wrapping
    // with its width and the alignment of wrapped lines. The entry is looked up by name when the element is made;
    // a missing table or name gives an element without text.
    //
    // Stored form (file version 0x304): the element description's block, then one serializer block of version 0:
    //   font, string table (resource references), string text name, bool shadow, bool wrap, i32 wrap width,
    //   u32 line alignment
    class QUENDLE_API TextDescription : public ElementDescription
    {
        REFLECTED_TYPE(TextDescription);

    public:
        static constexpr int32_t FileVersion = 0x300 + ElementDescription::FileVersion;

        // No font, table or name, lines left-aligned, no shadow, not wrapped, wrap width 200.
        TextDescription();
        TextDescription(const TextDescription& source) = default;
        TextDescription& operator=(const TextDescription& source) = default;
        ~TextDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new TextElement, owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        // Gives a text element the base fields, the font, the entry as its text (with its display text built),
        // then the shadow, wrapping, wrap width and line alignment.
        void CreateInstance(TextElement* element, const Dialog* dialog) const;

        Object::ExternalPtr<Font> GetFont() const { return _font; }
        Object::ExternalPtr<StringTable> GetStringTable() const { return _table; }
        System::String GetTextName() const { return _textName; }
        uint32_t GetLineAlignment() const { return _lineAlignment; }
        bool HasShadow() const { return _shadow; }
        bool IsWrapped() const { return _wrap; }
        int32_t GetWrapWidth() const { return _wrapWidth; }

    private:
        Object::ExternalPtr<Font> _font;
        Object::ExternalPtr<StringTable> _table;
        System::String _textName;
        uint32_t _lineAlignment;
        bool _shadow;
        bool _wrap;
        int32_t _wrapWidth;
    };
}
