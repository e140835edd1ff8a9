#pragma once

#include "system/Api.h"
#include "ui/EditElement.h"

#include <cstdint>

namespace UI
{
    class NumberEditDescription;

    // An edit field for a whole number in a range. Its text is read as a signed decimal (leading blanks, an optional
    // sign, the digits up to the first other character; no digits give 0, values beyond 32 bits saturate), and when
    // editing ends the text becomes that number clamped to the range. What can be typed is set by its allowed
    // characters (digits, and the minus sign when its description allows negative values).
    //
    // Clamping: a value below the minimum gives the minimum, otherwise a value above the maximum gives the maximum;
    // so with a minimum above the maximum, values at or above the minimum give the maximum.
    class QUENDLE_API NumberEditElement : public EditElement
    {
        REFLECTED_TYPE(NumberEditElement);

    public:
        static constexpr int32_t ConstructedMinimum = -0x7FFF;
        static constexpr int32_t ConstructedMaximum = 0x8000;

        // An edit field with the range -32767 .. 32768 (a description's default maximum is 32767).
        NumberEditElement();
        NumberEditElement(const NumberEditElement& source) = default;
        NumberEditElement& operator=(const NumberEditElement& source) = default;
        ~NumberEditElement() override;

        // The text becomes the text's value clamped to the range, written directly (also while active; nothing is
        // marked).
        void FinalizeText() override;

        // The text read as a number, not clamped.
        int32_t GetValue() const;
        // The value clamped and formatted through SetText: nothing while active.
        void SetValue(int32_t value);
        // Stores the range, then SetValue(GetValue()).
        void SetMinMax(int32_t minimum, int32_t maximum);
        int32_t GetMinValue() const { return _minimum; }
        int32_t GetMaxValue() const { return _maximum; }

        // The value's text as the field writes it ("%i").
        static System::String FormatValue(int32_t value);

    private:
        friend class NumberEditDescription;

        int32_t Clamp(int32_t value) const;

        int32_t _minimum;
        int32_t _maximum;
    };
}
