#pragma once

#include "object/InPlaceResource.h"
#include "object/Type.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"

#include <cstdint>

class Component;

namespace UI
{
    class CheckElement;
}

// A control button's configuration: which control (controlIndex) of which component class (componentType, the
// exact class) of the window's entity the button operates.
//
// Stored form (file version 1), one serializer block of version 0: controlIndex (i32), componentType (u32 type id). A
// type id that is no registered component class reads as none (0).
class ControlUIConfig : public Object::InPlaceResource<ControlUIConfig, UI::DialogControllerConfig>
{
    REFLECTED_TYPE(ControlUIConfig);

public:
    static constexpr int32_t FileVersion = 1;

    ControlUIConfig();
    ~ControlUIConfig() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    int32_t controlIndex;
    Object::Type componentType;
};

// A button of an entity window bound to one control of one of the entity's components (the controller's container,
// element id ButtonId; the owner is the entity): the bound component is the entity's first component of exactly the
// configured class. The component's control state decides the button each layout pass: enabled exactly while
// ControlEnabledBit is set, and, for a button that is exactly a check box, checked exactly while ControlCheckedBit is
// set. A press toggles the control. Without a configuration or such a component the state is 0: the button is
// disabled and unchecked, and a press does nothing.
class ControlUI : public UI::DialogController
{
    REFLECTED_TYPE(ControlUI);

public:
    static constexpr int32_t ButtonId = 50000;
    static constexpr int32_t ControlEnabledBit = 0x1;
    static constexpr int32_t ControlCheckedBit = 0x2;

    ControlUI();
    ~ControlUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    Component* GetComponent() const { return component; }

    UI::Element* button;

private:
    // The configured control's state; 0 without a bound component.
    int32_t ControlState() const;
    // The configured control's index; 0 without a configuration.
    int32_t ControlIndex() const;
    // The button when it is exactly a check box, else null.
    UI::CheckElement* CheckButton() const;

    Component* component;
};
