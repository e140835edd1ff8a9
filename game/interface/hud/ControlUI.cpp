/*
 * Binds a button to one control of one component of the window's owner. The configuration names
 * the component class and the control index, OnCreated resolves them once, and OnUpdateLayout
 * polls the control's state bits and copies them to the button. A press just toggles the control;
 * the button's look follows from the state on the next layout pass.
 */
#include "interface/hud/ControlUI.h"

#include "entity/Component.h"
#include "entity/ComponentEntity.h"
#include "interface/hud/PanelLookup.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "ui/CheckElement.h"

REFLECTED_TYPE_DEFINE(ControlUIConfig, UI::DialogControllerConfig);
REFLECTED_TYPE_DEFINE(ControlUI, UI::DialogController);

namespace
{
    constexpr int32_t ControlConfigBlockVersion = 0;

    // The id is checked for validity before its ancestry is asked for. Without a factory no id is
    // accepted.
    bool IsComponentClass(uint32_t type)
    {
        const Object::Factory* factory = Object::Factory::Get();
        return factory != nullptr && factory->IsTypeValid(type) && factory->IsDerivedFrom(type, Component::TypeId());
    }
}

ControlUIConfig::ControlUIConfig() : controlIndex(0) {}

ControlUIConfig::~ControlUIConfig() {}

bool ControlUIConfig::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ControlConfigBlockVersion);
    serializer.Serialize(controlIndex);
    componentType.Serialize(serializer);
    // Done on reading alone, so writing leaves the member as it is. A rejected id does not fail
    // the load; OnCreated treats the resulting 0 as unbound.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !IsComponentClass(componentType))
        componentType = Object::Type();
    return !serializer.HasFailed();
}

ControlUI::ControlUI() : button(nullptr), component(nullptr) {}

ControlUI::~ControlUI() {}

int32_t ControlUI::ControlIndex() const
{
    const ControlUIConfig* config = PanelAs<ControlUIConfig>(_config.Get());
    return config != nullptr ? config->controlIndex : 0;
}

int32_t ControlUI::ControlState() const { return component != nullptr ? component->GetControlState(ControlIndex()) : 0; }

UI::CheckElement* ControlUI::CheckButton() const
{
    return button != nullptr && button->IsA(UI::CheckElement::TypeId()) ? static_cast<UI::CheckElement*>(button) : nullptr;
}

void ControlUI::OnCreated()
{
    // The controller's container is itself the button, so no search by name is needed.
    button = _container;
    if (button == nullptr)
        return;
    button->SetElementId(ButtonId);
    const ControlUIConfig* config = PanelAs<ControlUIConfig>(_config.Get());
    const ComponentEntity* entity = PanelAs<ComponentEntity>(_owner);
    component = config != nullptr && entity != nullptr && config->componentType != 0
                    ? entity->FindComponent(config->componentType)
                    : nullptr;
    if (UI::CheckElement* check = CheckButton())
        check->EnableCheck((ControlState() & ControlCheckedBit) != 0);
}

void ControlUI::OnUpdateLayout()
{
    if (button == nullptr)
        return;
    const int32_t state = ControlState();
    UI::CheckElement* check = CheckButton();
    const bool checked = (state & ControlCheckedBit) != 0;
    // Written only on a difference, so an unchanged state does not touch the element on each pass.
    if (check != nullptr && check->IsChecked() != checked)
        check->EnableCheck(checked);
    const bool enabled = (state & ControlEnabledBit) != 0;
    // Equality here means disagreement, as one side says disabled and the other enabled. State 2
    // gives a checked but disabled button, state 3 a checked and enabled one.
    if (button->IsDisabled() == enabled)
        button->Enable(enabled);
}

void ControlUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // All controllers of this class give their button the same id, so the pointer comparison tells
    // this button from the others.
    if (code != UI::ElementEvent::ButtonActivated || id != ButtonId || button == nullptr || element != button ||
        component == nullptr)
        return;
    component->ToggleControl(ControlIndex());
}
