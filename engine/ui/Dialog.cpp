#include "ui/Dialog.h"

#include "io/Serializer.h"
#include "ui/ElementDescription.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(Dialog, Object::External);

    Dialog::~Dialog() {}

    bool Dialog::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        return !serializer.HasFailed();
    }

    Object::External* Dialog::Reconstruct()
    {
        this->~Dialog();
        return new (this) Dialog();
    }

    void Dialog::Destruct() { this->~Dialog(); }

    Object::External* Dialog::Construct() { return new (this) Dialog(); }

    Element* Dialog::CreateElement(Object::ExternalPtr<ElementDescription> description) const
    {
        return description.IsValid() ? description->CreateInstance(this) : nullptr;
    }
}
