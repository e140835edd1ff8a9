/*
 * Saves and loads a ribbon's settings with its item descriptions, and builds live ribbons from
 * them. Serialize runs one sequence of fields for both directions, while CreateInstance copies the
 * plain fields into a new element and has the dialog make each child.
 */
#include "ui/RibbonDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/RibbonElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(RibbonDescription, ElementDescription);

    RibbonDescription::RibbonDescription() : _vertical(false), _uniform(false), _spacing(0) {}

    RibbonDescription::~RibbonDescription() {}

    bool RibbonDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _vertical = false;
            _uniform = false;
            _spacing = 0;
            _items.SetCount(0);
        }
        serializer.Serialize(_vertical);
        serializer.Serialize(_uniform);
        serializer.Serialize(_spacing);
        // The item array is not attempted once a plain field has failed.
        if (!serializer.HasFailed())
            serializer.SerializeArray(_items);
        return !serializer.HasFailed();
    }

    Object::External* RibbonDescription::Reconstruct()
    {
        // Destroying and rebuilding in the same storage keeps the object's address while the old
        // items are released and the defaults return.
        this->~RibbonDescription();
        return new (this) RibbonDescription();
    }

    void RibbonDescription::Destruct() { this->~RibbonDescription(); }

    Object::External* RibbonDescription::Construct() { return new (this) RibbonDescription(); }

    Element* RibbonDescription::CreateInstance(const Dialog* dialog) const
    {
        RibbonElement* ribbon = new RibbonElement();
        if (ribbon == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(ribbon);
        ribbon->_vertical = _vertical;
        ribbon->_uniform = _uniform;
        ribbon->_spacing = _spacing;
        // Null results are added as well, so slot i of the ribbon stays matched to item i of the
        // description.
        for (int32_t i = 0; i < _items.GetCount(); ++i)
            ribbon->AddItem(dialog != nullptr ? dialog->CreateElement(_items[i]) : nullptr);
        return ribbon;
    }
}
