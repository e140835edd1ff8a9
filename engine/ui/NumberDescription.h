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
    // The description of a number display: its font, whether it starts whole or fractional, both starting values
    // and whether the sign is always shown.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   font (resource reference), u32 number type, i32 whole value, float fractional value, bool show sign
    class QUENDLE_API NumberDescription : public ElementDescription
    {
        REFLECTED_TYPE(NumberDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        enum NumberType : uint32_t
        {
            NumberInteger = 0,
            NumberFloat = 1,
        };

        // No font, whole 0, fractional 0, sign not shown.
        NumberDescription();
        NumberDescription(const NumberDescription& source) = default;
        NumberDescription& operator=(const NumberDescription& source) = default;
        ~NumberDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no font; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new NumberElement with the base fields, the font and the values, its text built; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<Font> GetFont() const { return _font; }
        NumberType GetNumberType() const { return _numberType; }
        int32_t GetIntValue() const { return _intValue; }
        float GetFloatValue() const { return _floatValue; }
        bool IsSignShown() const { return _showSign; }

    private:
        Object::ExternalPtr<Font> _font;
        NumberType _numberType;
        int32_t _intValue;
        float _floatValue;
        bool _showSign;
    };
}
