/*
 * Runs an editable text field: a press over it starts editing, keys change the text at a caret,
 * and a press elsewhere, Escape, Enter or being disabled ends editing and posts ValueChanged.
 * Update drives this step by step. From that first press until editing ends, the field keeps the
 * key map suspended and sits in one list shared by the fields, which EndUnreachableEditing walks
 * to stop fields that were hidden or disabled. Text changes only mark the size as stale;
 * ComputeSize and ComputeLayout then renew the box that Draw and the caret placement read.
 */
#include "ui/EditElement.h"

#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "ui/DialogInstance.h"
#include "ui/SpriteContext.h"

#include <algorithm>
#include <string>

namespace UI
{
    REFLECTED_TYPE_DEFINE(EditElement, Element);

    // Exported, so that other modules may bind the constants to references.
    constexpr int32_t EditElement::FrameTextInset;

    namespace
    {
        // The first of the active fields that raised the key map's suspend count, linked through _nextHolder.
        EditElement* editElementFirstHolder = nullptr;

        // A key of the US key table outside the digit and letter rows: its character alone and with shift.
        struct EditElementKey
        {
            // An input code from the keyboard range, compared with the code of the pressed key in
            // SelectCharacter.
            int32_t code;
            wchar_t plain;
            wchar_t shifted;
        };

        // The keypad operators and the space bar carry the same character twice, so shift makes no
        // difference to them.
        constexpr EditElementKey EditElementPunctuationKeys[] = {
            {Input::KeyGrave, L'`', L'~'},        {Input::KeyMinus, L'-', L'_'},
            {Input::KeyEquals, L'=', L'+'},       {Input::KeyLeftBracket, L'[', L'{'},
            {Input::KeyRightBracket, L']', L'}'}, {Input::KeyBackslash, L'\\', L'|'},
            {Input::KeySemicolon, L';', L':'},    {Input::KeyApostrophe, L'\'', L'"'},
            {Input::KeyComma, L',', L'<'},        {Input::KeyPeriod, L'.', L'>'},
            {Input::KeySlash, L'/', L'?'},        {Input::KeySpace, L' ', L' '},
            {Input::KeyPadDivide, L'/', L'/'},    {Input::KeyPadMultiply, L'*', L'*'},
            {Input::KeyPadMinus, L'-', L'-'},     {Input::KeyPadDecimal, L'.', L'.'},
            {Input::KeyPadPlus, L'+', L'+'},
        };

        // The digit row 0 to 9 with shift.
        constexpr const wchar_t* EditElementShiftedDigits = L")!@#$%^&*(";
        // Serves both the digit row (codes 13 to 22) and the keypad digits (94 to 103); the
        // lookups rely on each run being consecutive.
        constexpr int32_t EditElementDigitCount = 10;
        constexpr int32_t EditElementLetterCount = 26;

        // The key table is laid out on these input codes.
        static_assert(Input::KeyDigit0 == 13 && Input::KeyA == 23 && Input::KeyZ == 48 && Input::KeyGrave == 49 &&
                          Input::KeyBackspace == 52 && Input::KeyEnter == 60 && Input::KeyLeftShift == 62 &&
                          Input::KeyRightShift == 66 && Input::KeySpace == 71 && Input::KeyHome == 78 &&
                          Input::KeyDelete == 80 && Input::KeyEnd == 81 && Input::KeyLeft == 84 &&
                          Input::KeyRight == 86 && Input::KeyPadDivide == 88 && Input::KeyPadEnter == 93 &&
                          Input::KeyPad0 == 94 && Input::KeyPad9 == 103 && Input::KeyboardInputCount == 105,
                      "keyboard input codes");

        // Null while there is no input configuration; the hold and release code then skips the
        // suspend call but still keeps its list.
        Input::KeyMap* EditElementKeyMap()
        {
            const Input::Configuration* configuration = Input::Configuration::Get();
            return configuration != nullptr ? configuration->GetKeyMap() : nullptr;
        }

        // A held key that repeats in this step (a press is taken from the step's list of presses instead).
        bool EditElementKeyRepeated(const Input::Device& input, int32_t code)
        {
            // Leaving out fresh presses keeps a key from being typed twice in one step, once from
            // the press list and once from here.
            return input.PressedOrRepeated(Input::Device::Keyboard, 0, code) &&
                   !input.Pressed(Input::Device::Keyboard, 0, code);
        }

        bool EditElementShiftDown(const Input::Device& input)
        {
            return input.GetValue(Input::Device::Keyboard, 0, Input::KeyLeftShift) != 0 ||
                   input.GetValue(Input::Device::Keyboard, 0, Input::KeyRightShift) != 0;
        }
    }

    EditElement::EditElement()
        : _maxLength(0), _password(false), _active(false), _caret(0), _caretVisible(false), _blinkTime(),
          _holdsKeyMap(false), _nextHolder(nullptr)
    {
    }

    // The hold on the key map is not copied: the copy never raised the suspend count and is not in
    // the list, so its destructor must not lower the count or unlink anything.
    EditElement::EditElement(const EditElement& source)
        : Element(source), _text(source._text), _font(source._font), _maxLength(source._maxLength),
          _password(source._password), _allowedCharacters(source._allowedCharacters), _active(source._active),
          _caret(source._caret), _caretVisible(source._caretVisible), _blinkTime(source._blinkTime),
          _holdsKeyMap(false), _nextHolder(nullptr)
    {
    }

    EditElement& EditElement::operator=(const EditElement& source)
    {
        if (this == &source)
            return *this;
        // Any hold this field has is given up before its editing state is overwritten; the source
        // keeps its own hold.
        ReleaseKeyMap();
        Element::operator=(source);
        _text = source._text;
        _font = source._font;
        _maxLength = source._maxLength;
        _password = source._password;
        _allowedCharacters = source._allowedCharacters;
        _active = source._active;
        _caret = source._caret;
        _caretVisible = source._caretVisible;
        _blinkTime = source._blinkTime;
        return *this;
    }

    // A field destroyed in the middle of editing must lower the suspend count and leave the list,
    // or the list would keep a pointer to freed memory.
    EditElement::~EditElement() { ReleaseKeyMap(); }

    // Raises the suspend count at most once per field, however often it is called, and puts the
    // field at the head of the list.
    void EditElement::HoldKeyMap()
    {
        if (_holdsKeyMap)
            return;
        if (Input::KeyMap* keyMap = EditElementKeyMap())
            keyMap->Suspend(true);
        _holdsKeyMap = true;
        _nextHolder = editElementFirstHolder;
        editElementFirstHolder = this;
    }

    void EditElement::ReleaseKeyMap()
    {
        if (!_holdsKeyMap)
            return;
        if (Input::KeyMap* keyMap = EditElementKeyMap())
            keyMap->Suspend(false);
        _holdsKeyMap = false;
        // Walks the links rather than the fields, so removing the head and removing a later field
        // are the same assignment: the link that pointed here now points to the next holder.
        for (EditElement** link = &editElementFirstHolder; *link != nullptr; link = &(*link)->_nextHolder)
        {
            if (*link == this)
            {
                *link = _nextHolder;
                break;
            }
        }
        _nextHolder = nullptr;
    }

    // A password shows one PasswordCharacter for each character of the text, so a caret index into
    // the text is also valid in the shown string.
    System::String EditElement::GetShownText() const
    {
        if (!_password || _text.IsEmpty())
            return _text;
        const std::wstring stars(static_cast<size_t>(_text.GetLength()), PasswordCharacter);
        return System::String(stars.c_str());
    }

    void EditElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        const System::String shown = GetShownText();
        // The position after the last shown character is the width of the whole string. Without a
        // font both width and height start from 0, and the minimum width still applies.
        const int32_t width = _font.IsValid() ? _font->ComputeCharacterPosition(shown, shown.GetLength()) : 0;
        _layoutWidth = std::max(width, _minWidth);
        _layoutHeight = _font.IsValid() ? _font->GetHeight() : 0;
        _flags &= ~FlagNeedsSize;
    }

    void EditElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        PlaceAligned(left, top, right, bottom);
        if (_border == nullptr)
            return;
        // The frame is the field's own box (its minimum height counted), not the rectangle the field is placed in:
        // the frame is where a press starts editing, and fields sharing their parent's rectangle would otherwise
        // all start (and all take the keys) on one press. The text stands inside it, off its left and right edges
        // and centred in its height.
        const int32_t frameBottom = std::max(_layoutBottom, _layoutTop + _minHeight);
        Element::ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, frameBottom);
        // Half of the spare height goes above the text: with a text box 20 high and a minimum
        // height of 30, the frame is 30 high and the text moves down 5. When the text is at least
        // as high as the minimum, the shift is 0.
        const int32_t below = (frameBottom - _layoutBottom) / 2;
        _layoutLeft += FrameTextInset;
        _layoutRight -= FrameTextInset;
        _layoutTop += below;
        _layoutBottom += below;
    }

    void EditElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // The text is left out only when FlagDisabled is set without FlagSystemDisabled; with both
        // set it is still drawn.
        if ((_flags & (FlagDisabled | FlagSystemDisabled)) == FlagDisabled)
            return;
        const uint32_t color = ComputeColor(_color, alpha);
        if (_font.IsNull())
            return;
        const System::String shown = GetShownText();
        const int32_t y = _layoutTop + _font->GetHeight() - _font->GetBaseLine();
        context.AddFont(_font, shown, false, 0, 0, _layoutLeft, y, color);
        if (_active && _caretVisible)
        {
            // Measured on the shown string, so in a password field the caret stands between the
            // stars. It is drawn one unit to the left of the position.
            const int32_t pen = _font->ComputeCharacterPosition(shown, _caret);
            context.AddFont(_font, System::String(CaretText), false, 0, 0, _layoutLeft + pen - 1, y, color);
        }
    }

    void EditElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                             const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        if (!IsEnabled())
        {
            // A field disabled while it was being edited lets the key bindings go at once.
            if (_active)
                EndEditing(ui, dialog, state);
            return;
        }

        const bool over = (_flags & FlagMouseOver) != 0;
        if (state.leftPressed && over)
        {
            // Only the press that starts editing takes the hold; a press on a field already being
            // edited just moves the caret and restarts the blink.
            if (!_active)
                HoldKeyMap();
            _active = true;
            _caretVisible = true;
            _blinkTime = System::Time();
            // Set before PlaceCaret, which leaves the caret alone when the press is beyond the
            // last character; such a press therefore puts it at the end.
            _caret = _text.GetLength();
            PlaceCaret(state.mouseX - _layoutLeft);
        }

        if (_active && state.leftPressed && !over)
            EndEditing(ui, dialog, state);
        if (!_active)
            return;

        // The caret flips once the gathered time exceeds CaretBlinkTicks. The time then restarts
        // from zero, so one long step flips it once and not several times.
        _blinkTime += time;
        if (_blinkTime > System::Time(CaretBlinkTicks))
        {
            _caretVisible = !_caretVisible;
            _blinkTime = System::Time();
        }
        // Escape ends editing the same way as Enter: the typed text is kept and ValueChanged is
        // posted.
        if (!EditFromKeyboard())
            EndEditing(ui, dialog, state);
    }

    // Puts the caret before the first character whose right edge reaches the offset. With edges at
    // 8, 16 and 24, an offset of 10 gives caret 1, and an offset of 30 matches nothing and leaves
    // the caret as it was.
    void EditElement::PlaceCaret(int32_t offset)
    {
        if (offset < 0)
            return;
        const int32_t length = _text.GetLength();
        for (int32_t i = 0; i < length; ++i)
        {
            const int32_t end = _font.IsValid() ? _font->ComputeCharacterPosition(_text, i + 1) : 0;
            if (end >= offset)
            {
                _caret = i;
                return;
            }
        }
    }

    // Returns false only when a key asks to end editing. Without an input device nothing is typed
    // and editing goes on.
    bool EditElement::EditFromKeyboard()
    {
        const Input::Device* input = Input::Device::Get();
        if (input == nullptr)
            return true;
        // The step's presses in the order they came, each with Shift as it was at it; Escape or Enter ends editing
        // there, and what came after it is not typed.
        for (int32_t i = 0; i < input->GetKeyPressCount(); ++i)
        {
            const Input::Device::KeyPress& press = input->GetKeyPress(i);
            if (press.input == Input::KeyEscape || press.input == Input::KeyEnter || press.input == Input::KeyPadEnter)
                return false;
            EditWithKey(press.input, press.shift, true);
        }
        // Then the held keys that repeat, with Shift as it is.
        const bool shift = EditElementShiftDown(*input);
        // Repeats carry no order among themselves, so they are applied in order of input code.
        for (int32_t code = 0; code < Input::KeyboardInputCount; ++code)
        {
            if (EditElementKeyRepeated(*input, code))
                EditWithKey(code, shift, false);
        }
        return true;
    }

    // Applies one key to the text and caret, keeping the caret between 0 and the text's length.
    // The flag pressed is false for a repeat of a held key, which Home and End ignore.
    void EditElement::EditWithKey(int32_t code, bool shift, bool pressed)
    {
        switch (code)
        {
        case Input::KeyLeft:
            _caret = std::max(_caret - 1, 0);
            return;
        case Input::KeyRight:
            _caret = std::min(_caret + 1, _text.GetLength());
            return;
        case Input::KeyHome:
            if (pressed)
                _caret = 0;
            return;
        case Input::KeyEnd:
            if (pressed)
                _caret = _text.GetLength();
            return;
        case Input::KeyBackspace:
            // Removes the character before the caret: "abc" with caret 2 becomes "ac" with caret
            // 1. At the start of the text there is nothing to remove.
            if (_caret > 0)
            {
                _text = _text.RemoveAt(_caret - 1);
                --_caret;
                SetNeedsSizeCalc();
            }
            return;
        case Input::KeyDelete:
            // Removes the character after the caret, so the caret keeps its index; at the end of
            // the text the key does nothing.
            if (_caret < _text.GetLength())
            {
                _text = _text.RemoveAt(_caret);
                SetNeedsSizeCalc();
            }
            return;
        default:
            break;
        }

        const wchar_t character = SelectCharacter(code, shift);
        // Keys that give no character stop here. A maximum length of 0 lets nothing be typed, and
        // a text already longer than the maximum is not cut, though it can still be shortened with
        // Backspace and Delete.
        if (character == 0 || _text.GetLength() >= _maxLength)
            return;
        if (!_allowedCharacters.IsEmpty())
        {
            const wchar_t* allowed = _allowedCharacters.Get();
            const wchar_t* allowedEnd = allowed + _allowedCharacters.GetLength();
            if (std::find(allowed, allowedEnd, character) == allowedEnd)
                return;
        }
        // The character goes in at the caret, which then moves past it: "ac" with caret 1 and a
        // typed b gives "abc" with caret 2.
        _text = _text.InsertAt(_caret, System::String(character));
        ++_caret;
        SetNeedsSizeCalc();
    }

    // The order matters: the field is inactive and its hold is gone before FinalizeText runs, and
    // the text is final before the event is posted. The event is sent even when the text did not
    // change.
    void EditElement::EndEditing(UserInterface* ui, DialogInstance* dialog, const UpdateState& state)
    {
        _active = false;
        ReleaseKeyMap();
        FinalizeText();
        SetNeedsSizeCalc();
        Post(ui, dialog, ElementEvent::ValueChanged, state.mouseX, state.mouseY, 0, nullptr);
    }

    // Leaves the text as it was typed.
    void EditElement::FinalizeText() {}

    void EditElement::SetText(const System::String& text)
    {
        // While the user is editing, a new text is dropped, not kept for later. An equal text
        // returns early too, which avoids a needless size calculation. The caret is not adjusted
        // here, since the press that starts editing sets it again.
        if (_active || text == _text)
            return;
        SetNeedsSizeCalc();
        _text = text;
    }

    // Turns an input code into a character, or 0 when the key types nothing. Code 15 is two past
    // KeyDigit0, so it gives 2, or @ with shift; code 25 is two past KeyA and gives c or C. Keypad
    // digits ignore shift.
    wchar_t EditElement::SelectCharacter(int32_t code, bool shift) const
    {
        if (code >= Input::KeyDigit0 && code < Input::KeyDigit0 + EditElementDigitCount)
            return shift ? EditElementShiftedDigits[code - Input::KeyDigit0]
                         : static_cast<wchar_t>(L'0' + (code - Input::KeyDigit0));
        if (code >= Input::KeyA && code < Input::KeyA + EditElementLetterCount)
            return static_cast<wchar_t>((shift ? L'A' : L'a') + (code - Input::KeyA));
        if (code >= Input::KeyPad0 && code < Input::KeyPad0 + EditElementDigitCount)
            return static_cast<wchar_t>(L'0' + (code - Input::KeyPad0));
        for (const EditElementKey& key : EditElementPunctuationKeys)
        {
            if (key.code == code)
                return shift ? key.shifted : key.plain;
        }
        return 0;
    }

    // The walk begins with the field itself, so its own visibility counts as well as that of each
    // element above it.
    bool EditElement::IsUnreachable() const
    {
        if (!IsEnabled())
            return true;
        for (const Element* element = this; element != nullptr; element = element->GetParent())
        {
            if (!element->IsVisible())
                return true;
        }
        return false;
    }

    // Ends editing from outside the fields, so a field does not need its own Update to run for its
    // hold to be released.
    void EditElement::EndUnreachableEditing(UserInterface* ui, const UpdateState& state)
    {
        EditElement* field = editElementFirstHolder;
        while (field != nullptr)
        {
            // Ending takes the field out of the list.
            EditElement* next = field->_nextHolder;
            DialogInstance* dialog = field->GetDialog();
            // The list holds the fields of every user interface, so those with no dialog or
            // belonging to another interface are passed over and keep their hold.
            if (dialog != nullptr && dialog->GetUserInterface() == ui && field->IsUnreachable())
                field->EndEditing(ui, dialog, state);
            field = next;
        }
    }
}
