#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/Element.h"
#include "ui/Font.h"

#include <cstdint>

namespace UI
{
    class EditDescription;

    // A single-line text field. A left press over it makes it active: it then takes characters from the keyboard
    // at a blinking caret, and the input configuration's key map is suspended so that the game's key bindings do
    // not fire. Editing ends on a left press elsewhere or on Escape, Enter or keypad Enter: the field finalizes its
    // text (FinalizeText), marks needs-size and posts ValueChanged (a, b the mouse, c 0), the events flag or not.
    // There is no focus object: each field decides on its own whether it is active.
    //
    // Characters come from the keyboard inputs (Input::KeyboardInput) through a US key table, Shift (left or right)
    // selecting the second character of a key; Caps Lock plays no part. Each frame takes the input device's key
    // presses of that frame in the order they came, each once and with Shift as it was at its press (several land in
    // one frame when the machine is slow), then the held keys that repeat in that frame, in key order: a key types
    // its character at the caret while the text is shorter than the max length and the character is among the
    // allowed characters (when any are given). Backspace, Delete and the cursor keys edit with their repeats; Home
    // and End move on a press; an Escape or Enter among the presses ends editing at its place.
    //
    // Each activation raises the key map's suspend count once and each end lowers it once; so does destroying a
    // field that is still active, and an active field that becomes disabled or hidden (itself or an ancestor: a
    // hidden page) ends editing at the next update of its user interface. A copy of an active field is active but
    // takes no part in the count: ending or destroying it leaves the count alone.
    //
    // Main thread only.
    class QUENDLE_API EditElement : public Element
    {
        REFLECTED_TYPE(EditElement);

    public:
        // The caret toggles each time this much time has passed.
        static constexpr int64_t CaretBlinkTicks = 500000;
        static constexpr wchar_t PasswordCharacter = L'*';
        static constexpr const wchar_t* CaretText = L"|";
        // How far a framed field's text stands off the frame's left and right edges.
        static constexpr int32_t FrameTextInset = 4;

        // No font, empty text and allowed characters, max length 0 (nothing can be typed), not a password field,
        // inactive, caret 0 and hidden, blink time 0.
        EditElement();
        EditElement(const EditElement& source);
        // An active field that holds the key map's suspension lets it go first; the copied state takes no part.
        EditElement& operator=(const EditElement& source);
        // Lowers the key map's suspend count when the field is still active.
        ~EditElement() override;

        // The shown text's width (at least the minimum width) and the font's height.
        void ComputeSize() override;
        // The field aligned in the rectangle; with a border, the border over the field's box (its placed rectangle
        // at least the minimum height high) and the text's rectangle within it, FrameTextInset off its left and
        // right edges and centred in its height. The text is not clipped to it.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border; unless disabled (system-disabled draws), the shown text on the font's baseline and, when
        // active and visible, the caret "|" one unit left of the caret's pen position.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // Starts, ends and edits (see the class comment); a disabled or system-disabled field takes no input and
        // ends editing when it was active.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;
        // Called once when editing ends; nothing here.
        virtual void FinalizeText();

        // Nothing while active; otherwise a different text replaces the text and marks needs-size (the caret stays).
        void SetText(const System::String& text);
        const System::String& GetText() const { return _text; }
        int32_t GetMaxLength() const { return _maxLength; }
        bool IsActive() const { return _active; }
        int32_t GetCaret() const { return _caret; }
        bool IsCaretVisible() const { return _caretVisible; }
        bool IsPassword() const { return _password; }
        // Empty allows every character of the key table.
        const System::String& GetAllowedCharacters() const { return _allowedCharacters; }
        Object::ExternalPtr<Font> GetFont() const { return _font; }

        // Ends editing of every active field of the interface's dialogs that is hidden (itself or an ancestor),
        // disabled or system-disabled: such a field is no longer updated and would keep the game's key bindings
        // suspended. The user interface calls it after each input pass.
        static void EndUnreachableEditing(UserInterface* ui, const UpdateState& state);

    protected:
        // The text as shown: the text, or one asterisk per character for a password field.
        System::String GetShownText() const;

        // Text is set directly (by FinalizeText), without SetText's checks.
        System::String _text;

    private:
        friend class EditDescription;
        friend class NumberEditDescription;

        // The key table's character for a keyboard input, with or without shift; 0 for none.
        wchar_t SelectCharacter(int32_t code, bool shift) const;
        // The caret before the first character whose end lies at or right of the offset, else at the end.
        void PlaceCaret(int32_t offset);
        // Active off, the key map let go, FinalizeText, needs-size, ValueChanged at the mouse position.
        void EndEditing(UserInterface* ui, DialogInstance* dialog, const UpdateState& state);
        // Raises the key map's suspend count and joins the fields that hold it; or leaves them and lowers it.
        void HoldKeyMap();
        void ReleaseKeyMap();
        // Whether the field or an ancestor is hidden, or the field disabled or system-disabled.
        bool IsUnreachable() const;
        // Typing, deleting and caret moves of one frame; false when a press of Escape or Enter ends editing.
        bool EditFromKeyboard();
        // One key pressed (or, pressed false, repeating): a caret move, a deletion or a character typed.
        void EditWithKey(int32_t code, bool shift, bool pressed);

        Object::ExternalPtr<Font> _font;
        int32_t _maxLength;
        bool _password;
        System::String _allowedCharacters;
        bool _active;
        int32_t _caret;
        bool _caretVisible;
        System::Time _blinkTime;
        // Whether this field raised the key map's suspend count (a copy of an active field did not), and the next
        // field that did.
        bool _holdsKeyMap;
        EditElement* _nextHolder;
    };
}
