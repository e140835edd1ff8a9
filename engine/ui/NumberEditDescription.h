#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a number field (NumberEditElement). It derives from the element description, not from the
    // edit description: its fields are its own, and it stores them in another order than it holds them.
    //
    // Stored form (file version 0x1004): the element description's block, then one serializer block of version 0:
    //   font (resource reference), i32 initial value, i32 minimum, i32 maximum, i32 max length, bool allow negative
    class QUENDLE_API NumberEditDescription : public ElementDescription
    {
        REFLECTED_TYPE(NumberEditDescription);

    public:
        static constexpr int32_t FileVersion = 0x1000 + ElementDescription::FileVersion;
        static constexpr int32_t DefaultMaxLength = 6;
        static constexpr int32_t DefaultMinimum = -32767;
        static constexpr int32_t DefaultMaximum = 32767;
        // The allowed characters of the fields it makes.
        static constexpr const wchar_t* Digits = L"0123456789";
        static constexpr const wchar_t* SignedDigits = L"0123456789-";

        // No font, initial value 0, max length 6, range -32767 .. 32767, negative values allowed.
        NumberEditDescription();
        NumberEditDescription(const NumberEditDescription& source) = default;
        NumberEditDescription& operator=(const NumberEditDescription& source) = default;
        ~NumberEditDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new NumberEditElement with the base fields, the font, the initial value's text (not clamped), the max
        // length, the digits (and "-" when negative values are allowed) and the range; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        Object::ExternalPtr<Font> GetFont() const { return _font; }
        int32_t GetInitialValue() const { return _initialValue; }
        int32_t GetMaxLength() const { return _maxLength; }
        int32_t GetMinimum() const { return _minimum; }
        int32_t GetMaximum() const { return _maximum; }
        bool AllowsNegative() const { return _allowNegative; }

    private:
        Object::ExternalPtr<Font> _font;
        int32_t _initialValue;
        int32_t _maxLength;
        int32_t _minimum;
        int32_t _maximum;
        bool _allowNegative;
    };
}
