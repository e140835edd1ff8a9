/*
 * Turns marked-up text into a flat list of placed items (words, spaces, images and drawings),
 * draws them and runs the links among them. ComputeSize drives the layout: GenerateItems pulls
 * items from GetNextItem, which hands each "^" command to ApplySequence, and EndRow places a
 * finished row. The parser's position, margins, font, colour and open link live in _state, which
 * the commands change as the text is read. Draw and Update work from the resulting _items and
 * _links, so layout must come first. Update sets the colour and underline of link words, and Draw
 * shows them.
 */
#include "ui/DocumentTextElement.h"

#include "system/Filename.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(DocumentTextElement, Element);

    namespace
    {
        constexpr wchar_t DocumentCaret = L'^';
        constexpr uint32_t DocumentWhite = 0xFFFFFFFF;
        // Margins read from the markup are kept within a million units either way, far off any screen, so that
        // the positions built on them cannot overflow.
        constexpr int32_t DocumentMarginLimit = 0x100000;

        bool IsDocumentDigit(wchar_t character) { return character >= L'0' && character <= L'9'; }

        // The pen's distance after one space of the font, as words measure their trailing space.
        int32_t DocumentSpaceWidth(const Font& font)
        {
            const int32_t glyph = font.GetSpriteIndex(Font::Space);
            // A font without a space glyph contributes no trailing space, so an underline
            // shortened by this width keeps its full length.
            if (glyph < 0)
                return 0;
            const Font::Kerning kerning = font.GetKern(glyph);
            return kerning.lead + kerning.advance + kerning.trail;
        }

        // A decimal integer from the start of the text (a sign, then digits up to the first other character),
        // held within the margin limit; false for an empty text.
        bool ReadDocumentNumber(const System::String& text, int32_t& value)
        {
            const int32_t length = text.GetLength();
            if (length == 0)
                return false;
            const wchar_t* units = text.Get();
            int32_t at = 0;
            const bool negative = units[0] == L'-';
            if (units[0] == L'-' || units[0] == L'+')
                ++at;
            int64_t magnitude = 0;
            // Clamping at every digit keeps the magnitude small however long the number is.
            // "-12px" gives 1, then 12, stops at "p" and yields -12; 99999999 is held at 1048576.
            // Text with no leading digits gives 0 and still counts as a number.
            for (; at < length && IsDocumentDigit(units[at]); ++at)
                magnitude = std::min<int64_t>(magnitude * 10 + (units[at] - L'0'), DocumentMarginLimit);
            value = static_cast<int32_t>(negative ? -magnitude : magnitude);
            return true;
        }
    }

    DocumentTextElement::DocumentTextElement()
        : _linkColor(DefaultLinkColor), _hoverColor(DefaultHoverColor), _pressedColor(DefaultPressedColor),
          _indent(DefaultIndent), _width(DefaultWidth), _sourceLength(0), _columnBottom(0), _lookingAhead(false)
    {
    }

    DocumentTextElement::~DocumentTextElement() {}

    void DocumentTextElement::SetText(const UI::String& text)
    {
        _text = text;
        SetNeedsSizeCalc();
    }

    // The index is the one Update posts with the activation event. An index out of range gives an
    // empty string.
    System::String DocumentTextElement::GetLink(int32_t index) const
    {
        return index >= 0 && index < _links.GetCount() ? _links[index].target : System::String();
    }

    // Rebuilds items and links only when the size is flagged as stale. The links are made anew, so
    // a press in progress is forgotten. The height is where the pen's y ends after the last row,
    // and the width never shrinks below the layout width _width.
    void DocumentTextElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        _items.SetCount(0);
        _links.SetCount(0);
        _layoutWidth = std::max(_layoutWidth, _width);
        GenerateItems();
        _layoutHeight = _state.y;
        _flags &= ~FlagNeedsSize;
    }

    void DocumentTextElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // Items keep positions relative to the element's corner, which Draw and Update add back,
        // so moving the element needs no new parse.
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
    }

    // ----------------------------------------------------------------------------------------------------------------
    // Layout

    void DocumentTextElement::GenerateItems()
    {
        // Word items store offsets into this copy rather than their own text, so it must stay
        // unchanged until the next layout replaces the items too.
        _source = static_cast<System::String>(_text);
        _sourceLength = _source.GetLength();
        _state = ParseState();
        _state.right = _width;
        _columnBottom = 0;
        _lookingAhead = false;

        DocumentItem item;
        while (GetNextItem(item))
        {
            // An item that ends exactly on the right margin still fits: with right at 300 and rowX
            // at 250, a width of 50 stays and 51 starts a new row. The sum is taken in 64 bits so
            // that large margins and widths cannot overflow. Items are not split, so one wider
            // than the row runs past the margin.
            if (static_cast<int64_t>(_state.right) < static_cast<int64_t>(_state.rowX) + item.width)
                EndRow();
            _state.rowX += item.width;
            _items.Add(item);
        }
        // The last row has no later item to push it out, so it is placed here. With no items left
        // in it, it still adds the current font's height.
        EndRow();
    }

    // Places the open row, moves y below it and starts the next one. A bullet or number has pulled
    // x left by its width, and adding the hanging amount back lines later rows up with the text.
    // With x at 40 and a bullet 12 wide, the first row starts at 28 and the next at 40.
    void DocumentTextElement::EndRow()
    {
        _state.y += LayoutRow();
        _state.rowStart = _items.GetCount();
        _state.x += _state.hanging;
        _state.hanging = 0;
        _state.rowX = _state.x;
    }

    // Used by commands that need a fresh row but must not leave a blank one when they already
    // stand at the start of a row, unlike "^n".
    void DocumentTextElement::EndRowWithItems()
    {
        if (_state.rowStart < _items.GetCount())
            EndRow();
    }

    // Moves the left edge of the open row and of those after it. rowX is summed again from the
    // items already in the row, because wrapping depends on it.
    void DocumentTextElement::SetRowStartX(int32_t x)
    {
        _state.x = x;
        _state.rowX = x;
        for (int32_t i = _state.rowStart; i < _items.GetCount(); ++i)
            _state.rowX += _items[i].width;
    }

    // Gives the open row's items their final positions and returns the row's height without moving
    // y; EndRow does that. Alignment can only be settled here, once the total width and the
    // tallest item are known.
    int32_t DocumentTextElement::LayoutRow()
    {
        const int32_t count = _items.GetCount();
        int32_t rowHeight = 0;
        int32_t rowWidth = 0;
        // A row without items is as high as the current font, which is what gives "^n" and "^p"
        // their blank lines.
        if (_state.rowStart >= count)
            rowHeight = CurrentFontHeight();
        for (int32_t i = _state.rowStart; i < count; ++i)
        {
            rowHeight = std::max(rowHeight, _items[i].height);
            rowWidth += _items[i].width;
        }

        // With x at 0, right at 300 and a row 100 wide, the start is 0 for left, 200 for right and
        // 100 for centre.
        int32_t start = _state.x;
        if (_state.justification == JustifyRight)
            start = _state.right - rowWidth;
        else if (_state.justification == JustifyCenter)
            start = (_state.right + _state.x) / 2 - rowWidth / 2;

        const int32_t top = _state.y;
        for (int32_t i = _state.rowStart; i < count; ++i)
        {
            DocumentItem& item = _items[i];
            item.x = start;
            start += item.width;
            // For a word, y is the baseline the characters stand on; for other items it is the top
            // edge. With top 100, row height 32, font height 20 and baseline 5, a word gets y 115
            // at the top, 121 in the centre and 127 at the bottom. An image 10 high gets 100, 111
            // and 122. Update undoes the baseline offset when it tests the mouse, so both must
            // change together.
            const Font* font = item.kind == KindWord ? FontAt(item.slot) : nullptr;
            const int32_t fontHeight = font != nullptr ? font->GetHeight() : 0;
            const int32_t baseline = font != nullptr ? font->GetBaseLine() : 0;
            if (_state.vertical == VerticalTop)
                item.y = font != nullptr ? top + fontHeight - baseline : top;
            else if (_state.vertical == VerticalCenter)
                item.y = font != nullptr ? top + ((fontHeight + rowHeight - 2 * baseline) >> 1)
                                         : top + (rowHeight >> 1) - (item.height >> 1);
            else
                item.y = font != nullptr ? top + rowHeight - baseline : top + rowHeight - item.height;
        }
        return rowHeight;
    }

    bool DocumentTextElement::IsWhiteSpace(wchar_t character)
    {
        return character == L'\t' || character == L'\n' || character == L'\r' || character == L' ';
    }

    // Stops at a "^" as well as at white space, so a command may directly follow a word or a name.
    // Returns the given position itself when nothing lies before the stop.
    int32_t DocumentTextElement::FindNextWhiteSpace(int32_t position) const
    {
        const wchar_t* text = _source.Get();
        while (position < _sourceLength && !IsWhiteSpace(text[position]) && text[position] != DocumentCaret)
            ++position;
        return position;
    }

    // Takes the argument of a command up to the next white space or "^" and leaves the position
    // there. The name must follow the command directly: a space in between gives an empty name,
    // which callers treat as no argument.
    System::String DocumentTextElement::ReadName()
    {
        const int32_t end = FindNextWhiteSpace(_state.position);
        System::String name = System::String::SubString(_source.Get(), _state.position, end - 1);
        _state.position = end;
        return name;
    }

    // Items and the parser state hold font slots, not pointers, so the range is checked on each
    // lookup. A null result means the text has no measure and is neither laid out nor drawn.
    const Font* DocumentTextElement::FontAt(int32_t slot) const
    {
        return slot >= 0 && slot < _fonts.GetCount() ? _fonts[slot].Get() : nullptr;
    }

    const Font* DocumentTextElement::CurrentFont() const { return FontAt(_state.font); }

    int32_t DocumentTextElement::CurrentFontHeight() const
    {
        const Font* font = CurrentFont();
        return font != nullptr ? font->GetHeight() : 0;
    }

    // White stands in when the current slot has no entry, so a text without a colour list still
    // draws.
    uint32_t DocumentTextElement::CurrentColor() const
    {
        return _state.color >= 0 && _state.color < _colors.GetCount() ? _colors[_state.color] : DocumentWhite;
    }

    // Fills in the next item and returns true, or returns false at the end of the text. Commands
    // that only change state are applied on the way. Each pass moves the position past at least
    // one character, so the loop ends. The item is not added to _items here, which lets "^lo" call
    // this just to measure.
    bool DocumentTextElement::GetNextItem(DocumentItem& item)
    {
        const wchar_t* text = _source.Get();
        for (;;)
        {
            while (_state.position < _sourceLength && IsWhiteSpace(text[_state.position]))
                ++_state.position;
            if (_state.position >= _sourceLength)
                return false;

            if (text[_state.position] == DocumentCaret)
            {
                const Sequence sequence = ApplySequence(item);
                if (sequence == Sequence::Item)
                    return true;
                if (sequence == Sequence::End)
                {
                    // Moving to the end makes later calls return false as well, so a command that
                    // was cut short ends the document.
                    _state.position = _sourceLength;
                    return false;
                }
                continue;
            }

            const int32_t first = _state.position;
            const int32_t end = FindNextWhiteSpace(first);
            _state.position = end;
            const Font* font = CurrentFont();
            if (font == nullptr)
                continue;  // without a font words take no place
            item = DocumentItem();
            item.kind = KindWord;
            // Both ends are inclusive: a word of 4 characters at 10 has first 10 and last 13, and
            // Draw adds 1 to get the count.
            item.first = first;
            item.last = end - 1;
            // The word is measured with a space after it, so neighbouring items need no gap of
            // their own. The underline of a link's last word takes this space off again.
            const System::String word = System::String::SubString(text, first, end - 1);
            item.width = font->ComputeCharacterPosition(word + Font::Space, -1);
            item.height = font->GetHeight();
            item.color = CurrentColor();
            item.slot = _state.font;
            return true;
        }
    }

    // Carries out the command at the position, which must be on a "^", and moves past what it uses
    // up. Item means the item was filled in, Continue that only the state changed, and End that
    // the text stops in mid-command.
    DocumentTextElement::Sequence DocumentTextElement::ApplySequence(DocumentItem& item)
    {
        const wchar_t* text = _source.Get();
        ParseState& state = _state;
        ++state.position;  // the "^"
        if (state.position >= _sourceLength)
            return Sequence::End;
        const wchar_t command = text[state.position];
        // The character after the command letter; 0 at the end of the text.
        auto argument = [&]() { return state.position + 1 < _sourceLength ? text[state.position + 1] : L'\0'; };
        const bool takesArgument = command == L'f' || command == L'c' || command == L'j' || command == L'v' ||
                                   command == L'm' || command == L'l' || command == L'a' || command == L'i';
        // These commands need one more character, and the cases below rely on it being there when
        // they step two places on.
        if (takesArgument && state.position + 1 >= _sourceLength)
            return Sequence::End;

        switch (command)
        {
        case L'n':
            ++state.position;
            EndRow();
            return Sequence::Continue;
        case L'p':
            ++state.position;
            EndRow();
            // The first call ends the row; this one finds no items and adds a blank row of the
            // current font's height.
            EndRow();
            return Sequence::Continue;
        case L't':
            ++state.position;
            item = DocumentItem();
            item.kind = KindSpace;
            // This is a gap of fixed width added to the row, not a tab stop, so what follows it
            // does not line up across rows.
            item.width = _indent;
            item.color = CurrentColor();
            return Sequence::Item;
        case L's':
        {
            ++state.position;
            const Font* font = CurrentFont();
            if (font == nullptr)
                return Sequence::Continue;
            // Runs of white space in the source are skipped, so this command is how a text gets
            // extra space between words.
            item = DocumentItem();
            item.kind = KindSpace;
            item.width = font->ComputeCharacterPosition(System::String(Font::Space), -1);
            item.height = font->GetHeight();
            item.color = CurrentColor();
            item.slot = state.font;
            return Sequence::Item;
        }
        case L'f':
        case L'c':
        {
            const wchar_t digit = argument();
            state.position += 2;
            // One digit selects the slot, so only 0 to 9 can be reached. "^f2" with three fonts
            // picks the last; with two fonts it is used up and the current font stays.
            if (!IsDocumentDigit(digit))
                return Sequence::Continue;
            const int32_t index = digit - L'0';
            if (command == L'f' && index < _fonts.GetCount())
                state.font = index;
            else if (command == L'c' && index < _colors.GetCount())
                state.color = index;
            return Sequence::Continue;
        }
        case L'j':
        case L'v':
        {
            const wchar_t letter = argument();
            state.position += 2;
            // LayoutRow applies one alignment to a whole row, so the row is closed under the old
            // setting before the new one is stored.
            EndRowWithItems();
            if (command == L'j')
            {
                if (letter == L'l')
                    state.justification = JustifyLeft;
                else if (letter == L'r')
                    state.justification = JustifyRight;
                else if (letter == L'c')
                    state.justification = JustifyCenter;
            }
            else if (letter == L't')
                state.vertical = VerticalTop;
            else if (letter == L'c')
                state.vertical = VerticalCenter;
            else if (letter == L'b')
                state.vertical = VerticalBottom;
            return Sequence::Continue;
        }
        case L'm':
        {
            const wchar_t letter = argument();
            EndRowWithItems();
            if (letter != L'b' && letter != L'c' && letter != L'e' && letter != L'l' && letter != L'r')
            {
                ++state.position;  // the letter goes on as text
                return Sequence::Continue;
            }
            state.position += 2;
            if (letter == L'b' || !state.columnsOpen)
            {
                // Columns not begun start at the current row.
                state.columnTop = state.y;
                _columnBottom = state.y;
                state.columnsOpen = true;
            }
            // Columns share a top, and the bottom keeps the deepest one. If they begin at y 100
            // and the first ends at 180, "^mc" goes back to 100; if the second ends at 150, "^me"
            // goes on at 180.
            if (letter == L'c' || letter == L'e')
            {
                _columnBottom = std::max(_columnBottom, state.y);
                state.y = letter == L'c' ? state.columnTop : _columnBottom;
                state.rowX = state.x;
            }
            else if (letter == L'l' || letter == L'r')
            {
                // A margin command without a number leaves the margin as it is. A negative left
                // margin becomes 0, while a negative right margin restores the full layout width,
                // so "^mr-1" resets it.
                int32_t number = 0;
                if (ReadDocumentNumber(ReadName(), number))
                {
                    if (letter == L'l')
                        SetRowStartX(std::max(number, 0));
                    else
                        state.right = number < 0 ? _width : number;
                }
            }
            return Sequence::Continue;
        }
        case L'l':
        {
            const wchar_t letter = argument();
            if (letter != L'b' && letter != L'e' && letter != L'i' && letter != L'o')
            {
                ++state.position;
                return Sequence::Continue;
            }
            state.position += 2;
            EndRowWithItems();
            if (letter == L'b')
                SetRowStartX(state.x + _indent);
            else if (letter == L'e')
                SetRowStartX(state.x - _indent);
            else if (letter == L'i')
            {
                // The bullet belongs to the current font's slot. Without one the item starts on a
                // new row with no bullet and no hanging.
                if (state.font < 0 || state.font >= _bullets.GetCount())
                    return Sequence::Continue;
                const Sprite& bullet = _bullets[state.font];
                item = DocumentItem();
                item.kind = KindImage;
                item.width = bullet.Width();
                item.height = bullet.Height();
                item.first = bullet.Index();
                item.sheet = bullet.GetSpriteSheet();
                item.color = CurrentColor();
                // The bullet hangs to the left of the text: the row starts earlier by its width,
                // and EndRow gives that width back for the rows after it.
                state.hanging = item.width;
                SetRowStartX(state.x - item.width);
                return Sequence::Item;
            }
            else
            {
                // Numbered items are set apart by a quarter of the font's height, 5 units for a
                // font 20 high. This comes before the state is saved, so the gap survives the look
                // ahead.
                state.y += CurrentFontHeight() / 4;
                if (_lookingAhead)
                    return Sequence::End;  // a numbered item inside the look ahead hangs nothing there
                // The number's width must be known before its row starts, so the next item is
                // parsed once to measure it and the state is then put back. Links closed on the
                // way are cut off again, since the real parse adds them anew. With x at 40 and "1.
                // " 15 wide, the row starts at 25 and the text after the number at 40.
                const ParseState saved = state;
                const int32_t links = _links.GetCount();
                DocumentItem next;
                _lookingAhead = true;
                const bool found = GetNextItem(next);
                _lookingAhead = false;
                _state = saved;
                _links.SetCount(links);
                if (found)
                {
                    state.hanging = next.width;
                    SetRowStartX(state.x - next.width);
                }
            }
            return Sequence::Continue;
        }
        case L'a':
        {
            const wchar_t letter = argument();
            if (letter != L'b' && letter != L'e')
            {
                ++state.position;
                return Sequence::Continue;
            }
            state.position += 2;
            if (letter == L'e')
                EndLink();
            else
            {
                const System::String target = ReadName();
                // An empty target opens nothing.
                if (!target.IsEmpty())
                    BeginLink(target);
            }
            return Sequence::Continue;
        }
        case L'd':
        {
            ++state.position;
            const System::Filename name(ReadName());
            const Object::ExternalList* drawings = _drawings.Get();
            // Without a list or a name the loop does not run and the command shows nothing.
            // Otherwise the first capture whose file name matches is taken, and its place in the
            // list is kept so that Draw can fetch it again.
            const int32_t count = drawings != nullptr && !name.IsEmpty() ? drawings->GetResourceCount() : 0;
            for (int32_t i = 0; i < count; ++i)
            {
                const Object::ExternalPtr<SpriteCapture> capture = drawings->GetResource<SpriteCapture>(i);
                if (capture.IsNull() || capture->GetPath().GetPathFilename() != name)
                    continue;
                item = DocumentItem();
                item.kind = KindDrawing;
                item.width = capture->GetWidth();
                item.height = capture->GetHeight();
                item.slot = i;
                item.color = CurrentColor();
                return Sequence::Item;
            }
            return Sequence::Continue;
        }
        case L'i':
        {
            const wchar_t digit = argument();
            // With a digit, as in "^i0name", the name starts after it. Without one, it starts
            // right after the command letter. The name is read before the checks, so a reference
            // that cannot be met is used up instead of appearing as text.
            state.position += IsDocumentDigit(digit) ? 2 : 1;
            const System::String name = ReadName();
            const int32_t slot = digit - L'0';
            if (!IsDocumentDigit(digit) || slot >= _sheets.GetCount() || _sheets[slot].IsNull())
                return Sequence::Continue;
            const Sprite sprite(_sheets[slot], name);
            if (sprite.Index() < 0)
                return Sequence::Continue;
            item = DocumentItem();
            item.kind = KindImage;
            item.width = sprite.Width();
            item.height = sprite.Height();
            item.first = sprite.Index();
            item.slot = slot;
            item.sheet = _sheets[slot];
            item.color = CurrentColor();
            return Sequence::Item;
        }
        default:
            // The "^" is dropped; the character goes on as text.
            return Sequence::Continue;
        }
    }

    // Closing the open link first keeps links from overlapping. The count of items is the index
    // the next one will get, so the link starts with whatever follows the command.
    void DocumentTextElement::BeginLink(const System::String& target)
    {
        EndLink();
        _state.linkTarget = target;
        _state.linkFirst = _items.GetCount();
    }

    // Records the open link as the items from first up to but not including end. A link that
    // gained no items is dropped, so each stored link has something to hover. A linkFirst of -1
    // means no link is open.
    void DocumentTextElement::EndLink()
    {
        if (_state.linkFirst < 0)
            return;
        const int32_t end = _items.GetCount();
        if (end > _state.linkFirst)
        {
            Link link;
            link.target = _state.linkTarget;
            link.first = _state.linkFirst;
            link.end = end;
            _links.Add(link);
        }
        _state.linkTarget = System::String();
        _state.linkFirst = -1;
    }

    // ----------------------------------------------------------------------------------------------------------------
    // Drawing and links

    void DocumentTextElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const wchar_t* text = _source.Get();
        // Spaces match no branch below: they only take up width in the row.
        for (int32_t i = 0; i < _items.GetCount(); ++i)
        {
            const DocumentItem& item = _items[i];
            const int32_t x = _layoutLeft + item.x;
            const int32_t y = _layoutTop + item.y;
            if (item.kind == KindWord)
            {
                const Font* font = FontAt(item.slot);
                if (font == nullptr || item.last >= _sourceLength)
                    continue;
                context.AddCharacters(*font, text + item.first, item.last - item.first + 1, x, y, item.color,
                                      SpriteContext::AlignLeft, 0, 0);
                if (item.underline == UnderlineNone)
                    continue;
                // Words inside a link are underlined across their trailing space so that the line
                // runs on to the next word; the last one stops at its own end. The line is one
                // unit high, just below the baseline.
                const int32_t width =
                    item.underline == UnderlineLessTrailing ? item.width - DocumentSpaceWidth(*font) : item.width;
                context.AddSprite(_underline, x, y + 1, x + width, y + 2, item.color);
            }
            else if (item.kind == KindImage)
                context.AddSprite(Sprite(item.sheet, item.first), x, y, DocumentWhite);
            else if (item.kind == KindDrawing && _drawings.IsValid() && item.slot < _drawings->GetResourceCount())
            {
                const Object::ExternalPtr<SpriteCapture> capture = _drawings->GetResource<SpriteCapture>(item.slot);
                if (capture.IsValid())
                    capture->Draw(context, x, y);
            }
        }
    }

    // Tests the mouse against each link, then sets the look of its words for the next Draw and
    // reports activations. It reads the mouse-over flag after the base class has updated.
    void DocumentTextElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                                     const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        if (!IsVisible())
            return;
        const bool over = (_flags & FlagMouseOver) != 0;
        for (int32_t i = 0; i < _links.GetCount(); ++i)
        {
            Link& link = _links[i];
            bool hovered = false;
            // Each item is tested on its own, so a link that wraps over several rows does not
            // react in the empty space beside them. The right and bottom edges are outside, so
            // touching items do not both match.
            for (int32_t k = link.first; over && !hovered && k < link.end; ++k)
            {
                const DocumentItem& item = _items[k];
                const int32_t left = _layoutLeft + item.x;
                int32_t top = _layoutTop + item.y;
                if (item.kind == KindWord)
                {
                    const Font* font = FontAt(item.slot);
                    // A word's y is its baseline, so the part of the font above the baseline is
                    // taken off to reach the top of its box.
                    if (font != nullptr)
                        top -= font->GetHeight() - font->GetBaseLine();
                }
                hovered = state.mouseX >= left && state.mouseX < left + item.width && state.mouseY >= top &&
                          state.mouseY < top + item.height;
            }
            // The press is remembered on the link. On an enabled element, an update that finds the
            // mouse elsewhere clears it, so dragging off and back does not activate the link.
            if (state.leftPressed && hovered)
                link.pressed = 1;

            uint32_t color = _linkColor;
            bool highlighted = false;
            if (!IsEnabled())
            {
                if (!hovered)
                    link.pressed = 0;
            }
            else if (hovered)
            {
                // A press shows its colour only while the button is held; after release the link
                // goes back to the hover colour.
                color = link.pressed != 0 && state.leftHeld ? _pressedColor : _hoverColor;
                highlighted = true;
            }
            else
                link.pressed = 0;

            // Only words take the link's colour and underline. Images are drawn in white and
            // drawings take no colour, so they look the same in every state.
            for (int32_t k = link.first; k < link.end; ++k)
            {
                DocumentItem& item = _items[k];
                if (item.kind != KindWord)
                    continue;
                item.color = color;
                item.underline = !highlighted ? UnderlineNone
                                 : k == link.end - 1 ? UnderlineLessTrailing
                                                     : UnderlineWhole;
            }

            // Activation needs both the press and the release over this link, since the remembered
            // press must still be set when the button comes up.
            if (!hovered || link.pressed == 0 || ui == nullptr)
                continue;
            if (state.leftPressed)
                ui->Play(UserInterface::SoundButtonPressed);
            if (state.leftReleased)
            {
                // Posts the link's index, from which GetLink returns the target.
                Post(ui, dialog, ElementEvent::ButtonActivated, state.mouseX, state.mouseY, i, nullptr);
                ui->Play(UserInterface::SoundButtonActivated);
            }
        }
    }
}
