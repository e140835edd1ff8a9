/*
 * Loads and stores the parts of a progress bar and builds the bar from them. The pieces are kept
 * as names and become sprite indices only in CreateInstance, when the sheet is at hand. The
 * optional text child is made through the dialog and added to the finished bar.
 */
#include "ui/ProgressDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ProgressDescription, ElementDescription);

    ProgressDescription::ProgressDescription() : _reserved(0) {}

    ProgressDescription::~ProgressDescription() {}

    bool ProgressDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // Clearing is limited to reads, since a write still needs the references and names it is
        // about to store.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _sheet = Object::ExternalPtr<SpriteSheet>();
            for (System::String& name : _names)
                name = System::String();
            _textChild = Object::ExternalPtr<ElementDescription>();
        }
        // The order of the calls from here on is the stored layout, for reading and writing alike;
        // moving one changes the format.
        serializer.Serialize(_reserved);
        if (!serializer.HasFailed())
            _sheet.Serialize(serializer);
        for (System::String& name : _names)
            serializer.SerializeString(name);
        if (!serializer.HasFailed())
            _textChild.Serialize(serializer);
        return !serializer.HasFailed();
    }

    Object::External* ProgressDescription::Reconstruct()
    {
        this->~ProgressDescription();
        return new (this) ProgressDescription();
    }

    // Runs the destructor only; the storage is not freed here.
    void ProgressDescription::Destruct() { this->~ProgressDescription(); }

    // Expects storage without a live object, because the constructor runs over the fields without
    // destroying what they held.
    Object::External* ProgressDescription::Construct() { return new (this) ProgressDescription(); }

    Element* ProgressDescription::CreateInstance(const Dialog* dialog) const
    {
        ProgressElement* element = new ProgressElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        for (int32_t piece = 0; piece < ProgressElement::PieceCount; ++piece)
        {
            // The sheet is tested before it is dereferenced; a missing sheet or an empty name
            // gives index -1 instead of a lookup.
            const int32_t index =
                _sheet.IsValid() && !_names[piece].IsEmpty() ? _sheet->GetSpriteIndexFromName(_names[piece]) : -1;
            element->_sprites[piece] = Sprite(_sheet, index);
        }
        if (_textChild.IsValid())
        {
            // A child made without a dialog takes no overrides.
            const Dialog noOverrides;
            const Dialog& source = dialog != nullptr ? *dialog : noOverrides;
            // As the first child added here, it lands in the slot that ProgressElement reads as
            // SlotText.
            element->AddChild(source.CreateElement(_textChild));
        }
        return element;
    }
}
