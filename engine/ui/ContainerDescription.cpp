/*
 * Stores the settings of a scrollable container and builds the live element from them. Serialize
 * passes the base block and then its own fields in one order for reading and writing alike.
 * CreateInstance makes a ContainerElement, wraps the content in a clip region and adds the two
 * bars, getting each nested element through the dialog. Reconstruct and Construct build the object
 * anew in the memory it already has, so its address does not change.
 */
#include "ui/ContainerDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/ClipRegionElement.h"
#include "ui/ContainerElement.h"
#include "ui/GroupDescription.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ContainerDescription, ElementDescription);

    namespace
    {
        constexpr int32_t ContainerDescriptionDefaultSize = 100;
    }

    ContainerDescription::ContainerDescription()
        : _width(ContainerDescriptionDefaultSize), _height(ContainerDescriptionDefaultSize), _spacing(0),
          _shrinkWidth(false), _shrinkHeight(false)
    {
    }

    ContainerDescription::~ContainerDescription() {}

    bool ContainerDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _width = ContainerDescriptionDefaultSize;
            _height = ContainerDescriptionDefaultSize;
            _spacing = 0;
            _shrinkWidth = false;
            _shrinkHeight = false;
            _horizontalBar = Object::ExternalPtr<ElementDescription>();
            _verticalBar = Object::ExternalPtr<ElementDescription>();
            _content = Object::ExternalPtr<ElementDescription>();
        }
        serializer.Serialize(_width);
        serializer.Serialize(_height);
        serializer.Serialize(_spacing);
        // The stored block holds the references in this order, so it must not change. After a
        // failure the remaining references are skipped and keep their defaults when reading.
        for (Object::ExternalPtr<ElementDescription>* reference : {&_horizontalBar, &_verticalBar, &_content})
        {
            if (!serializer.HasFailed())
                reference->Serialize(serializer);
        }
        serializer.Serialize(_shrinkWidth);
        serializer.Serialize(_shrinkHeight);
        return !serializer.HasFailed();
    }

    Object::External* ContainerDescription::Reconstruct()
    {
        this->~ContainerDescription();
        return new (this) ContainerDescription();
    }

    void ContainerDescription::Destruct() { this->~ContainerDescription(); }

    Object::External* ContainerDescription::Construct() { return new (this) ContainerDescription(); }

    Element* ContainerDescription::CreateInstance(const Dialog* dialog) const
    {
        ContainerElement* element = new ContainerElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);

        ClipRegionElement* clip = new ClipRegionElement();
        clip->AddChild(GroupDescription::CreateChild(dialog, _content));
        int32_t contentWidth = 0, contentHeight = 0;
        clip->GetContentSize(contentWidth, contentHeight);
        // Each axis falls back on its own: 300 by 0 with a content of 180 by 450 gives a clip
        // region of 300 by 450. ContainerElement::ComputeSize sets the size again once the bars
        // are measured.
        clip->SetSize(_width > 0 ? _width : contentWidth, _height > 0 ? _height : contentHeight);

        // Passed on unresolved, because 0 or less tells the element to follow its content.
        element->SetSize(_width, _height);
        element->SetSpacing(_spacing);
        element->SetShrink(_shrinkWidth, _shrinkHeight);
        // The element finds its children by position, so the order must stay clip region, vertical
        // bar, horizontal bar, although the bars are stored the other way round.
        element->AddChild(clip);
        element->AddChild(GroupDescription::CreateChild(dialog, _verticalBar));
        element->AddChild(GroupDescription::CreateChild(dialog, _horizontalBar));
        return element;
    }
}
