#pragma once

#include "collection/LinkedList.h"
#include "object/Internal.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class Dialog;
    class Element;
    class UserInterface;

    // A live window: the element tree of a dialog with its place among the other dialogs. Events its elements post
    // come back to it through OnElementEvent when the user interface delivers them. The instance owns its root;
    // child dialogs are not owned.
    //
    // Hover: the dialog is hovering once the mouse has stood still over it long enough; elements with tool tips
    // show them while it lasts, and EndHover ends it.
    //
    // Main thread only.
    class QUENDLE_API DialogInstance : public Object::Internal
    {
        REFLECTED_TYPE(DialogInstance);

    public:
        // Everything empty or null, for the type record.
        DialogInstance();
        // An instance on an element tree built in code: the root becomes owned and gets this dialog; the instance
        // is appended to the parent's children when there is a parent. The settings buffer stays the creator's.
        DialogInstance(UserInterface* ui, Element* root, DialogInstance* parent, Object::Base* owner, void* settings,
                       int32_t size);
        DialogInstance(const DialogInstance&) = delete;
        DialogInstance& operator=(const DialogInstance&) = delete;
        // Deletes the root's tree.
        ~DialogInstance() override;

        // Nothing is persisted.
        void Persist(IO::Stream& stream) override;
        // An event one of its elements, its timers or the user interface posted; nothing in the base.
        virtual void OnElementEvent(Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data);

        UserInterface* GetUserInterface() const { return _userInterface; }
        void SetUserInterface(UserInterface* ui) { _userInterface = ui; }
        const Dialog* GetDialog() const { return _dialog; }
        DialogInstance* GetParent() const { return _parent; }
        void* GetUserObject() const { return _userObject; }
        Element* GetRoot() const { return _root; }

        bool IsHovering() const { return _hovering; }
        // When hovering, stops and posts HoverEnd (element null, id 0, values 0); the hover time restarts at 0.
        void EndHover(UserInterface* ui);

    protected:
        UserInterface* _userInterface;
        const Dialog* _dialog;
        DialogInstance* _parent;
        Object::Base* _userObject;
        Collection::LinkedList<DialogInstance*> _children;
        Element* _root;
        bool _hovering;
        System::Time _hoverTime;
        void* _settings;
        int32_t _settingsSize;
    };
}
