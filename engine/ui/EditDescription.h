#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a text field (EditElement): its font, initial text, max length, password switch and
    // allowed characters (empty: every character of the key table).
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   font (resource reference), string initial text, i32 max length, bool password, string allowed characters
    class QUENDLE_API EditDescription : public ElementDescription
    {
        REFLECTED_TYPE(EditDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // No font, empty texts, max length 0, not a password field.
        EditDescription();
        EditDescription(const EditDescription& source) = default;
        EditDescription& operator=(const EditDescription& source) = default;
        ~EditDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new EditElement with the base fields, the font, the initial text, the max length, the allowed
        // characters and the password switch; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        Object::ExternalPtr<Font> GetFont() const { return _font; }
        System::String GetInitialText() const { return _initialText; }
        int32_t GetMaxLength() const { return _maxLength; }
        bool IsPassword() const { return _password; }
        System::String GetAllowedCharacters() const { return _allowedCharacters; }

    private:
        Object::ExternalPtr<Font> _font;
        System::String _initialText;
        int32_t _maxLength;
        bool _password;
        System::String _allowedCharacters;
    };
}
