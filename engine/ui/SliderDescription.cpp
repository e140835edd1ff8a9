/*
 * Reads and writes a slider's settings and builds live SliderElement objects from them. Serialize
 * handles the base block, then a block of its own, with one sequence of calls for both directions,
 * so the order of those calls is the stored layout. CreateInstance copies the settings and looks
 * the piece names up in the sheet at that moment, so an element already made does not see later
 * changes to them.
 */
#include "ui/SliderDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(SliderDescription, ElementDescription);

    SliderDescription::SliderDescription()
        : _trackOffset(0), _thumbInset(0), _minimum(0.0f), _maximum(1.0f), _steps(DefaultSteps)
    {
    }

    SliderDescription::~SliderDescription() {}

    bool SliderDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Cleared first so that a reference stored as absent ends up empty and does not keep
            // what an earlier read left here.
            _valueChild = Object::ExternalPtr<ElementDescription>();
            _sheet = Object::ExternalPtr<SpriteSheet>();
            for (System::String& name : _names)
                name = System::String();
        }
        _valueChild.Serialize(serializer);
        if (!serializer.HasFailed())
            _sheet.Serialize(serializer);
        for (System::String& name : _names)
            serializer.SerializeString(name);
        serializer.Serialize(_trackOffset);
        serializer.Serialize(_thumbInset);
        serializer.Serialize(_minimum);
        serializer.Serialize(_maximum);
        serializer.Serialize(_steps);
        return !serializer.HasFailed();
    }

    Object::External* SliderDescription::Reconstruct()
    {
        // Runs in place on the same storage: nothing is freed, the address stays valid, and the
        // settings go back to their defaults.
        this->~SliderDescription();
        return new (this) SliderDescription();
    }

    void SliderDescription::Destruct() { this->~SliderDescription(); }

    Object::External* SliderDescription::Construct() { return new (this) SliderDescription(); }

    Element* SliderDescription::CreateInstance(const Dialog* dialog) const
    {
        SliderElement* element = new SliderElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        // A child made without a dialog takes no overrides; an empty reference still takes slot 0.
        const Dialog noOverrides;
        const Dialog& source = dialog != nullptr ? *dialog : noOverrides;
        element->AddChild(source.CreateElement(_valueChild));
        for (int32_t piece = 0; piece < SliderElement::PieceCount; ++piece)
        {
            // The sheet is tested before it is dereferenced. Without a sheet or a name the piece
            // gets index -1 in place of a lookup.
            const int32_t index =
                _sheet.IsValid() && !_names[piece].IsEmpty() ? _sheet->GetSpriteIndexFromName(_names[piece]) : -1;
            element->_sprites[piece] = Sprite(_sheet, index);
        }
        element->_trackOffset = _trackOffset;
        element->_thumbInset = _thumbInset;
        element->_minimum = _minimum;
        element->_maximum = _maximum;
        element->_steps = _steps;
        return element;
    }
}
