#include "ui/DialogInstance.h"

#include "io/Serializer.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(DialogInstance, Object::Internal);

    DialogInstance::DialogInstance()
        : _userInterface(nullptr), _dialog(nullptr), _parent(nullptr), _userObject(nullptr), _root(nullptr),
          _hovering(false), _hoverTime(), _settings(nullptr), _settingsSize(0)
    {
    }

    DialogInstance::DialogInstance(UserInterface* ui, Element* root, DialogInstance* parent, Object::Base* owner,
                                   void* settings, int32_t size)
        : _userInterface(ui), _dialog(nullptr), _parent(parent), _userObject(owner), _root(root), _hovering(false),
          _hoverTime(), _settings(settings), _settingsSize(size)
    {
        if (_root != nullptr)
            _root->SetDialogParent(this);
        if (_parent != nullptr)
            _parent->_children.AddLast(this);
    }

    DialogInstance::~DialogInstance() { delete _root; }

    void DialogInstance::Persist(IO::Stream&) {}

    void DialogInstance::OnElementEvent(Element*, int32_t, int32_t, int32_t, int32_t, int32_t, void*) {}

    void DialogInstance::EndHover(UserInterface* ui)
    {
        if (_hovering)
        {
            _hovering = false;
            if (ui != nullptr)
                ui->PostEvent(this, nullptr, ElementEvent::HoverEnd, 0, 0, 0, 0, nullptr);
        }
        _hoverTime = System::Time();
    }
}
