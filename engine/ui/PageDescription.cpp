/*
 * Stores which child of a page group is shown first and builds that group. CreateInstance adds the
 * children before it chooses a page, because SetActivePage checks the index against the child
 * count.
 */
#include "ui/PageDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/PageElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(PageDescription, GroupDescription);

    PageDescription::PageDescription() : _initialPage(0) {}

    PageDescription::~PageDescription() {}

    bool PageDescription::Serialize(IO::Stream& stream)
    {
        if (!GroupDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // Only a read resets the field; on a write it still holds the value to be stored.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _initialPage = 0;
        serializer.Serialize(_initialPage);
        return !serializer.HasFailed();
    }

    Object::External* PageDescription::Reconstruct()
    {
        this->~PageDescription();
        return new (this) PageDescription();
    }

    void PageDescription::Destruct() { this->~PageDescription(); }

    Object::External* PageDescription::Construct() { return new (this) PageDescription(); }

    Element* PageDescription::CreateInstance(const Dialog* dialog) const
    {
        PageElement* pages = new PageElement();
        if (pages == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(pages);
        for (int32_t i = 0; i < GetChildCount(); ++i)
            pages->AddChild(CreateChild(dialog, GetChild(i)));
        // A new element already counts page 0 as active, so SetActivePage(0) alone would return
        // early and hide nothing. Passing through NoPage hides every child first and lets the next
        // call take effect.
        pages->SetActivePage(PageElement::NoPage);
        pages->SetActivePage(_initialPage);
        return pages;
    }
}
