#pragma once

#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "system/Api.h"
#include "system/Time.h"
#include "ui/DialogControllerConfig.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class DialogInstance;
    class Element;

    // Behaviour attached to a dialog instance: the game derives one registered class per window behaviour, and a
    // dialog resource names the classes to attach by type id. A controller is made through its type record, set
    // up with its owner, dialog, configuration and container, then told OnCreated; the dialog forwards its
    // opening, closing, layout, update, element events and settings to every controller. All handlers are empty
    // here. The dialog owns its controllers.
    //
    // Main thread only.
    class QUENDLE_API DialogController : public Object::Internal
    {
        REFLECTED_TYPE(DialogController);

    public:
        // Everything null.
        DialogController();
        DialogController(const DialogController& source) = default;
        DialogController& operator=(const DialogController& source) = default;
        ~DialogController() override;

        virtual void OnCreated();
        virtual void OnOpened();
        virtual void OnClosed();
        virtual void OnUpdateLayout();
        virtual void OnUpdate(const System::Time& time);
        virtual void OnElementEvent(Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data);
        // Writes or reads the controller's part of its dialog's settings, in the stream's direction. On reading the
        // stream holds exactly that part.
        virtual void OnSerializeSettings(IO::Stream& stream);

        void Setup(Object::Base* owner, DialogInstance* dialog, Object::ExternalPtr<DialogControllerConfig> config,
                   Element* container);

        Object::ExternalPtr<DialogControllerConfig> GetConfig() const { return _config; }
        DialogInstance* GetDialog() const { return _dialog; }
        // The element added for the controller, or the one given when it was attached; may be null.
        Element* GetContainer() const { return _container; }
        Object::Base* GetOwner() const { return _owner; }

    protected:
        Object::ExternalPtr<DialogControllerConfig> _config;
        DialogInstance* _dialog;
        Element* _container;
        Object::Base* _owner;
    };
}
