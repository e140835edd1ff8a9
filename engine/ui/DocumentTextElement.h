#pragma once

#include "collection/Array.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/String.h"

#include <cstdint>

namespace UI
{
    class DocumentTextDescription;

    // A page of rich text from a string-table entry: words in several fonts and colours, images, recorded drawings,
    // lists with hanging bullets or numbers, justification, margins, columns and links. The formatting is markup in
    // the text, sequences that start with "^":
    //
    //   ^n  end the row           ^p  end the row and leave an empty one   ^t  a space as wide as the indent
    //   ^s  one space of the font ^fD font D     ^cD colour D              ^jl ^jr ^jc  justification
    //   ^vt ^vc ^vb  vertical alignment in the row                         ^mb ^mc ^me  begin, next, end columns
    //   ^mlN ^mrN  left and right margins (negative: 0, the layout width)  ^lb ^le  list begin and end (indent)
    //   ^li a bullet hung left of the margin    ^lo the next item hung left of the margin
    //   ^abTARGET ^ae  a link                   ^dNAME a recorded drawing  ^iDNAME sprite NAME of sheet D
    //
    // Whitespace (tab, newline, carriage return, space) only separates words: runs collapse and line breaks do
    // nothing; each word is as wide as itself followed by one space of its font. Unknown sequences drop the "^" and
    // go on; indexes past their lists, names not found and a missing font produce nothing. ^j, ^v, ^m, ^lb, ^le,
    // ^li and ^lo end a row that holds items first.
    //
    // Measuring turns the markup into a flat list of positioned items (rows wrap at the right margin; a row that
    // cannot hold an item ends first, even when empty) and the links over them; drawing walks that list. Hovering
    // a link shows it in the hover colour and underlined; pressing and releasing over it posts ButtonActivated with
    // the link's index as c (GetLink gives its target).
    class QUENDLE_API DocumentTextElement : public Element
    {
        REFLECTED_TYPE(DocumentTextElement);

    public:
        enum ItemKind : uint8_t
        {
            KindWord = 0,
            KindImage = 1,
            KindDrawing = 2,
            KindSpace = 3,
        };

        enum Underline : uint8_t
        {
            UnderlineNone = 0,
            UnderlineWhole = 1,          // under the whole item
            UnderlineLessTrailing = 2,   // under the item less its trailing space
        };

        enum Justification : int32_t
        {
            JustifyLeft = 0,
            JustifyRight = 1,
            JustifyCenter = 2,
        };

        enum VerticalAlignment : int32_t
        {
            VerticalTop = 0,
            VerticalCenter = 1,
            VerticalBottom = 2,
        };

        // One positioned piece, relative to the element's top-left corner.
        struct DocumentItem
        {
            int32_t x = 0;
            int32_t y = 0;       // a word's baseline; the top of the other kinds
            int32_t width = 0;
            int32_t height = 0;
            int32_t first = 0;   // a word's first character in the text; an image's sprite index
            int32_t last = 0;    // a word's last character
            uint32_t color = 0;
            int32_t slot = 0;    // a word's font, an image's sheets entry, a drawing's drawings entry
            uint8_t kind = KindWord;
            uint8_t underline = UnderlineNone;
            Object::ExternalPtr<SpriteSheet> sheet;  // an image's sheet (a bullet's is the element's own)
        };

        // A link over the items [first, end).
        struct Link
        {
            System::String target;
            int32_t first = -1;
            int32_t end = -1;
            uint8_t pressed = 0;
        };

        static constexpr int32_t DefaultIndent = 4;
        static constexpr int32_t DefaultWidth = 300;
        static constexpr uint32_t DefaultLinkColor = 0xFFEEEE00;
        static constexpr uint32_t DefaultHoverColor = 0xFFFFFF00;
        static constexpr uint32_t DefaultPressedColor = 0xFFCCCC00;

        // No text, sheet, fonts, sheets, colours or drawings; the default colours, indent 4, width 300.
        DocumentTextElement();
        DocumentTextElement(const DocumentTextElement& source) = default;
        DocumentTextElement& operator=(const DocumentTextElement& source) = default;
        ~DocumentTextElement() override;

        // Rebuilds the items and links (only while needs-size is set): the width is at least the layout width, the
        // height the bottom of the last row.
        void ComputeSize() override;
        // The border over the whole rectangle, then the element placed in it by the element rule.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border, then every item at the element's corner plus its position; the alpha is not applied to the
        // items.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The element's events, then the links: hover colour and underline, press and activation.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Marks the element and its ancestors needs-size: the items are rebuilt at the next layout.
        void SetText(const UI::String& text);
        UI::String GetText() const { return _text; }
        // The target of the link (the c of its ButtonActivated event); empty outside the links.
        System::String GetLink(int32_t index) const;

        const Collection::Array<DocumentItem>& GetItems() const { return _items; }
        const Collection::Array<Link>& GetLinks() const { return _links; }

    private:
        friend class DocumentTextDescription;

        // What ^lo saves and restores around looking at the next item.
        struct ParseState
        {
            int32_t position = 0;
            int32_t x = 0;          // where rows start
            int32_t hanging = 0;    // width hung left of x in the current row
            int32_t right = 0;      // the right margin
            int32_t rowX = 0;       // where the current row's next item goes, for the wrap test
            int32_t y = 0;          // the current row's top
            int32_t rowStart = 0;   // the current row's first item
            System::String linkTarget;
            int32_t linkFirst = -1; // the open link's first item; -1 when none is open
            int32_t font = 0;
            int32_t color = 0;
            int32_t justification = JustifyLeft;
            int32_t vertical = VerticalBottom;
            int32_t columnTop = 0;
            bool columnsOpen = false;
        };

        // How a sequence left the parse.
        enum class Sequence
        {
            Item,      // it produced an item
            Continue,  // parsing goes on
            End,       // the text ended inside it
        };

        void GenerateItems();
        // The next item from the parse position; false when the text is exhausted.
        bool GetNextItem(DocumentItem& item);
        // Applies the sequence at the parse position (a "^").
        Sequence ApplySequence(DocumentItem& item);
        // Places the current row's items; its height.
        int32_t LayoutRow();
        void EndRow();
        // Ends the current row when it holds items.
        void EndRowWithItems();
        // The first whitespace or "^" from the position; the text's length when none.
        int32_t FindNextWhiteSpace(int32_t position) const;
        static bool IsWhiteSpace(wchar_t character);
        // The characters from the parse position up to the next whitespace or "^"; the position moves past them.
        System::String ReadName();
        void BeginLink(const System::String& target);
        void EndLink();
        // Moves x; the current row (empty whenever this is called) starts there.
        void SetRowStartX(int32_t x);
        // The current font; null when the index names no font.
        const Font* CurrentFont() const;
        int32_t CurrentFontHeight() const;
        uint32_t CurrentColor() const;
        const Font* FontAt(int32_t slot) const;

        UI::String _text;
        Object::ExternalPtr<SpriteSheet> _sheet;
        Sprite _underline;
        Collection::Array<Sprite> _bullets;
        uint32_t _linkColor;
        uint32_t _hoverColor;
        uint32_t _pressedColor;
        int32_t _indent;
        int32_t _width;
        Collection::Array<Object::ExternalPtr<Font>> _fonts;
        Collection::Array<Object::ExternalPtr<SpriteSheet>> _sheets;
        Collection::Array<uint32_t> _colors;
        Object::ExternalPtr<Object::ExternalList> _drawings;
        Collection::Array<DocumentItem> _items;
        Collection::Array<Link> _links;

        System::String _source;
        int32_t _sourceLength;
        ParseState _state;
        int32_t _columnBottom;
        bool _lookingAhead;  // inside ^lo's look at the next item
    };
}
