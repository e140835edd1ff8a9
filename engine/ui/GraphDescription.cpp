/*
 * Loads and saves the settings of a line graph and turns them into a GraphElement. The same
 * serializer calls serve reading and writing, so their order is the stored layout. CreateInstance
 * copies the numbers and looks the sprite name up in the sheet once, so the element holds an index
 * and later changes here do not reach it.
 */
#include "ui/GraphDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/GraphElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(GraphDescription, ElementDescription);

    GraphDescription::GraphDescription()
        : _plotWidth(DefaultPlotSize), _plotHeight(DefaultPlotSize), _tickLength(DefaultTickLength),
          _reserved(DefaultReserved)
    {
    }

    GraphDescription::~GraphDescription() {}

    bool GraphDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Dropped before reading, so a read that stops early leaves no sheet or name from the
            // earlier contents.
            _sheet = Object::ExternalPtr<SpriteSheet>();
            _lineName = System::String();
        }
        serializer.Serialize(_plotWidth);
        serializer.Serialize(_plotHeight);
        serializer.Serialize(_tickLength);
        serializer.Serialize(_reserved);
        if (!serializer.HasFailed())
            _sheet.Serialize(serializer);
        serializer.SerializeString(_lineName);
        return !serializer.HasFailed();
    }

    Object::External* GraphDescription::Reconstruct()
    {
        // The old sheet reference and name are destroyed before the constructor reuses the same
        // memory.
        this->~GraphDescription();
        return new (this) GraphDescription();
    }

    void GraphDescription::Destruct() { this->~GraphDescription(); }

    Object::External* GraphDescription::Construct() { return new (this) GraphDescription(); }

    Element* GraphDescription::CreateInstance(const Dialog*) const
    {
        GraphElement* element = new GraphElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        element->_plotWidth = _plotWidth;
        element->_plotHeight = _plotHeight;
        element->_tickLength = _tickLength;
        // The sheet is tested before it is followed; without a sheet or a name the index is -1.
        const int32_t index = _sheet.IsValid() && !_lineName.IsEmpty() ? _sheet->GetSpriteIndexFromName(_lineName) : -1;
        element->_lineSprite = Sprite(_sheet, index);
        return element;
    }
}
