/*
 * Ties an upgrade button to a configured building type and turns a press into a replacement order.
 * OnCreated prepares the container element as the button, and OnElementEvent later accepts presses
 * from that same element alone. Both read the target through GetTarget, so a missing configuration
 * disables the button and also stops the order.
 */
#include "interface/hud/UpgradeUI.h"

#include "economy/DestroyComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/UIComponent.h"
#include "io/Serializer.h"
#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"

REFLECTED_TYPE_DEFINE(UpgradeUIConfig, UI::DialogControllerConfig);
REFLECTED_TYPE_DEFINE(UpgradeUI, UI::DialogController);

namespace
{
    constexpr int32_t UpgradeConfigBlockVersion = 0;
}

UpgradeUIConfig::UpgradeUIConfig() {}

UpgradeUIConfig::~UpgradeUIConfig() {}

bool UpgradeUIConfig::Serialize(IO::Stream& stream)
{
    // Success is read from the serializer once the field has passed through it, so a new field
    // must come before the HasFailed test to be covered by it.
    IO::Serializer serializer(stream, UpgradeConfigBlockVersion);
    upgradeTarget.Serialize(serializer);
    return !serializer.HasFailed();
}

UpgradeUI::UpgradeUI() : button(nullptr) {}

UpgradeUI::~UpgradeUI() {}

ComponentDescription* UpgradeUI::GetTarget() const
{
    const UI::DialogControllerConfig* config = _config.Get();
    // The configuration is held by its base type, so its class is tested before the cast; another
    // controller's configuration counts as no target.
    return config != nullptr && config->IsDerivedFrom(UpgradeUIConfig::TypeId())
               ? static_cast<const UpgradeUIConfig*>(config)->upgradeTarget.Get()
               : nullptr;
}

void UpgradeUI::OnCreated()
{
    button = _container;
    if (button == nullptr)
        return;
    button->SetElementId(ButtonId);
    ComponentDescription* target = GetTarget();
    button->SetUserData(target);
    if (target == nullptr)
    {
        button->Enable(false);
        return;
    }
    const ToolbarDescription* toolbar = target->GetDescription<ToolbarDescription>();
    // Child 4 exists only when there are at least five children; with fewer the icon is left alone
    // and the button still works.
    UI::Element* icon = button->ChildCount() > IconChild ? button->Child(IconChild) : nullptr;
    if (toolbar != nullptr && icon != nullptr && icon->IsDerivedFrom(UI::ImageElement::TypeId()))
        static_cast<UI::ImageElement*>(icon)->SetSprite(UI::Sprite(toolbar->iconSheet, toolbar->iconName));
}

void UpgradeUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // The null test matters because a null element would otherwise equal a null button.
    if (code != UI::ElementEvent::ButtonActivated || id != ButtonId || element != button || button == nullptr)
        return;
    ComponentDescription* target = GetTarget();
    ComponentEntity* building = _owner != nullptr && _owner->IsDerivedFrom(ComponentEntity::TypeId())
                                    ? static_cast<ComponentEntity*>(_owner)
                                    : nullptr;
    DestroyComponent* destroy = building != nullptr ? building->GetComponent<DestroyComponent>() : nullptr;
    if (target == nullptr || destroy == nullptr)
        return;
    // The replacement is stored before removal is requested, so the request already finds it in
    // place.
    destroy->target = target;
    destroy->RequestRemoval();
}
