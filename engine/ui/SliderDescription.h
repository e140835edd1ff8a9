#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/SliderElement.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a slider: its value child's description, its five pieces by name in one sheet, the track
    // offset, the thumb inset, the range and the step count.
    //
    // Stored form (file version 0x304): the element description's block, then one serializer block of version 0:
    //   value child, sheet (resource references), five strings in piece order, i32 track offset, i32 thumb inset,
    //   float minimum, float maximum, i32 steps
    class QUENDLE_API SliderDescription : public ElementDescription
    {
        REFLECTED_TYPE(SliderDescription);

    public:
        static constexpr int32_t FileVersion = 0x300 + ElementDescription::FileVersion;
        static constexpr int32_t DefaultSteps = 10;

        // No child, sheet or names, offset and inset 0, range 0 to 1 in 10 steps.
        SliderDescription();
        SliderDescription(const SliderDescription& source) = default;
        SliderDescription& operator=(const SliderDescription& source) = default;
        ~SliderDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no child, sheet or names; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new SliderElement: the base fields, the value child made through the dialog (so its overrides apply)
        // as child 0 even when none is made, the pieces and the values. Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<ElementDescription> GetValueChild() const { return _valueChild; }
        Object::ExternalPtr<SpriteSheet> GetSheet() const { return _sheet; }
        System::String GetSpriteName(int32_t piece) const { return _names[piece]; }
        int32_t GetTrackOffset() const { return _trackOffset; }
        int32_t GetThumbInset() const { return _thumbInset; }
        float GetMinimum() const { return _minimum; }
        float GetMaximum() const { return _maximum; }
        int32_t GetSteps() const { return _steps; }

    private:
        Object::ExternalPtr<ElementDescription> _valueChild;
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _names[SliderElement::PieceCount];
        int32_t _trackOffset;
        int32_t _thumbInset;
        float _minimum;
        float _maximum;
        int32_t _steps;
    };
}
