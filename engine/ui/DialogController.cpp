/*
 * Supplies empty handlers, so a derived controller overrides just the callbacks it needs, and
 * stores the links that DialogInstance passes to Setup before it calls OnCreated.
 */
#include "ui/DialogController.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(DialogController, Object::Internal);

    DialogController::DialogController() : _dialog(nullptr), _container(nullptr), _owner(nullptr) {}

    DialogController::~DialogController() {}

    void DialogController::OnCreated() {}

    void DialogController::OnOpened() {}

    void DialogController::OnClosed() {}

    void DialogController::OnUpdateLayout() {}

    void DialogController::OnUpdate(const System::Time&) {}

    void DialogController::OnElementEvent(Element*, int32_t, int32_t, int32_t, int32_t, int32_t, void*) {}

    void DialogController::OnSerializeSettings(IO::Stream&) {}

    // Stores the links without taking over the dialog, container or owner: the destructor deletes
    // none of them.
    void DialogController::Setup(Object::Base* owner, DialogInstance* dialog,
                                 Object::ExternalPtr<DialogControllerConfig> config, Element* container)
    {
        _owner = owner;
        _dialog = dialog;
        _config = config;
        _container = container;
    }
}
