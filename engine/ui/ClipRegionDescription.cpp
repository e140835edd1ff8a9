/*
 * Stores a fixed width and height with a reference to one content description, and builds a clip
 * region element from them. Serialize runs the base block first and then its own, in the same
 * order for reading and writing. CreateInstance fills the base fields, sets the size and adds the
 * content as a child.
 */
#include "ui/ClipRegionDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/ClipRegionElement.h"
#include "ui/GroupDescription.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ClipRegionDescription, ElementDescription);

    ClipRegionDescription::ClipRegionDescription()
        : _width(ClipRegionElement::DefaultSize), _height(ClipRegionElement::DefaultSize)
    {
    }

    ClipRegionDescription::~ClipRegionDescription() {}

    bool ClipRegionDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // Reading returns to the constructor's defaults first, so no content from an earlier load
        // remains if the stored reference is absent.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _width = ClipRegionElement::DefaultSize;
            _height = ClipRegionElement::DefaultSize;
            _content = Object::ExternalPtr<ElementDescription>();
        }
        serializer.Serialize(_width);
        serializer.Serialize(_height);
        // The content is not attempted once a size has failed, so after such a read it stays
        // empty.
        if (!serializer.HasFailed())
            _content.Serialize(serializer);
        return !serializer.HasFailed();
    }

    Object::External* ClipRegionDescription::Reconstruct()
    {
        this->~ClipRegionDescription();
        return new (this) ClipRegionDescription();
    }

    void ClipRegionDescription::Destruct() { this->~ClipRegionDescription(); }

    Object::External* ClipRegionDescription::Construct() { return new (this) ClipRegionDescription(); }

    Element* ClipRegionDescription::CreateInstance(const Dialog* dialog) const
    {
        ClipRegionElement* element = new ClipRegionElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        element->SetSize(_width, _height);
        // The dialog is passed on as received, null included, so that the content is made through
        // it.
        element->AddChild(GroupDescription::CreateChild(dialog, _content));
        return element;
    }
}
