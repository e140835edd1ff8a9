#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a list: its background and content (a container whose clip region holds the items
    // ribbon), the highlight sprite and the hover and selection colours.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   background, content and highlight sheet (resource references), string highlight sprite name,
    //   u32 hover colour, u32 selection colour
    class QUENDLE_API ListDescription : public ElementDescription
    {
        REFLECTED_TYPE(ListDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        // No references or name, the list's default colours.
        ListDescription();
        ListDescription(const ListDescription& source) = default;
        ListDescription& operator=(const ListDescription& source) = default;
        ~ListDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new ListElement with the base fields, the background and the content made through the dialog in slots 0
        // and 1 (null when none), the highlight and the colours. Owned by the caller; disabled when the content is
        // not a container whose clip region holds a ribbon.
        Element* CreateInstance(const Dialog* dialog) const override;

        Object::ExternalPtr<ElementDescription> GetBackground() const { return _background; }
        Object::ExternalPtr<ElementDescription> GetContent() const { return _content; }
        Object::ExternalPtr<SpriteSheet> GetHighlightSheet() const { return _highlightSheet; }
        System::String GetHighlightName() const { return _highlightName; }
        uint32_t GetHoverColor() const { return _hoverColor; }
        uint32_t GetSelectionColor() const { return _selectionColor; }

    private:
        Object::ExternalPtr<ElementDescription> _background;
        Object::ExternalPtr<ElementDescription> _content;
        Object::ExternalPtr<SpriteSheet> _highlightSheet;
        System::String _highlightName;
        uint32_t _hoverColor;
        uint32_t _selectionColor;
    };
}
