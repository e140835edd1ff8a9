/*
 * Holds what the interface needs to know of an entity kind, namely its panel, the controllers that
 * fill it and its toolbar entry, together with the control bytes kept for each entity. A
 * UIDescription is checked as it is read, and AddControllers later relies on its entries to
 * furnish an opened panel. The same description decides through controlCount whether an entity
 * gets a UIComponent and how many bytes Initialize gives it. The toolbar description stands apart
 * and only carries data.
 */
#include "entity/UIComponent.h"

#include "io/Serializer.h"
#include "object/Factory.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"
#include "ui/DialogInstance.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"

REFLECTED_TYPE_DEFINE(UIDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(UIComponent, Component);
REFLECTED_TYPE_DEFINE(ToolbarDescription, Description);

namespace
{
    constexpr int32_t UIDescriptionBodyVersion = 0;
    constexpr int32_t UIBlockVersion = 0;
    constexpr int32_t ToolbarDescriptionBodyVersion = 0;

    // The id must be known to the factory before its ancestry is asked for. Without a factory the
    // answer is false, so reading a description that has controllers then fails.
    bool IsDialogControllerType(uint32_t type)
    {
        const Object::Factory* factory = Object::Factory::Get();
        return factory != nullptr && factory->IsTypeValid(type) &&
               factory->IsDerivedFrom(type, UI::DialogController::TypeId());
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The panel's description

void UIControllerEntry::Serialize(IO::Serializer& serializer)
{
    // The same calls serve reading and writing, so their order is the stored layout of an entry.
    // Moving one makes existing data unreadable.
    controllerType.Serialize(serializer);
    content.Serialize(serializer);
    config.Serialize(serializer);
    tabButton.Serialize(serializer);
    serializer.Serialize(elementName);
}

UIDescription::UIDescription() : defaultPage(0), controlCount(0) {}

UIDescription::~UIDescription() {}

bool UIDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, UIDescriptionBodyVersion);
    // Reading starts from an empty list, so entries of an earlier load are not mixed with the new
    // ones.
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        controllers.Clear();
    panelDialog.Serialize(serializer);
    serializer.Serialize(defaultPage);
    serializer.Serialize(controllers);
    serializer.Serialize(controlCount);
    // Writing ends here; the checks below concern only values that came from a stream.
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return !serializer.HasFailed();
    // Every controller is made by its type id when the panel opens; the control bytes are made for every entity.
    for (int32_t i = 0; i < controllers.GetCount() && !serializer.HasFailed(); ++i)
    {
        // A single unsuitable type fails the whole description, and the loop stops at it through
        // HasFailed.
        if (!IsDialogControllerType(controllers[i].controllerType))
            serializer.SetFailed();
    }
    // A count of 1024 passes and 1025 fails. A negative count passes too, and GetComponentType and
    // Initialize both treat it as no controls.
    if (controlCount > MaxControlCount)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* UIDescription::Reconstruct()
{
    this->~UIDescription();
    return new (this) UIDescription();
}

void UIDescription::Destruct()
{
    this->~UIDescription();
}

Object::External* UIDescription::Construct()
{
    return new (this) UIDescription();
}

uint32_t UIDescription::GetComponentType() const
{
    return controlCount > 0 ? UIComponent::TypeId() : 0u;
}

void UIDescription::AddControllers(UI::DialogInstance& instance, Object::Base* owner) const
{
    for (int32_t i = 0; i < controllers.GetCount(); ++i)
    {
        const UIControllerEntry& entry = controllers[i];
        UI::Element* element = instance.FindElement(entry.elementName).Get();
        // The type test must come before the cast to TabElement. A name that finds no element does
        // not end the entry: it takes the second AddController call, which gets the name itself.
        if (element != nullptr && element->IsDerivedFrom(UI::TabElement::TypeId()))
        {
            // The tab has to exist first, because the controller is attached to the element that
            // AddTab returns.
            UI::Element* tab = static_cast<UI::TabElement*>(element)->AddTab(entry.tabButton, entry.content);
            instance.AddController(entry.controllerType, owner, entry.config, tab);
            continue;
        }
        instance.AddController(entry.controllerType, owner, entry.config, entry.content, entry.elementName);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The panel's per-entity bytes

UIComponent::UIComponent() {}

UIComponent::~UIComponent() {}

UIDescription* UIComponent::GetUIDescription() const
{
    return Object::ExternalPtr<UIDescription>::Cast(description);
}

void UIComponent::Initialize()
{
    const UIDescription* source = GetUIDescription();
    // A missing description and a count of 0 or less both give an empty array.
    const int32_t count = source != nullptr && source->controlCount > 0 ? source->controlCount : 0;
    // Clearing before the resize keeps earlier states from surviving in it.
    controlStates.Clear();
    controlStates.SetCount(count, 0);
}

void UIComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, UIBlockVersion);
    // After a load the array's own count tells how many bytes there are; it comes from the stream
    // and not from controlCount.
    serializer.Serialize(controlStates);
}

// ---------------------------------------------------------------------------------------------------------------------
// The toolbar's description

ToolbarDescription::ToolbarDescription() : buildLimit(NoBuildLimit), spareValue(0) {}

ToolbarDescription::~ToolbarDescription() {}

bool ToolbarDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolbarDescriptionBodyVersion);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        messageKeys.Clear();
    iconSheet.Serialize(serializer);
    serializer.Serialize(iconName);
    textTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(secondTextKey);
    serializer.Serialize(tooltipKey);
    serializer.Serialize(messageKeys);
    // spareValue goes before buildLimit in the stream although the class declares them the other
    // way round. The stored order is the one that counts, and the unused value must stay in it to
    // keep buildLimit in its place.
    serializer.Serialize(spareValue);
    serializer.Serialize(buildLimit);
    return !serializer.HasFailed();
}

Object::External* ToolbarDescription::Reconstruct()
{
    this->~ToolbarDescription();
    return new (this) ToolbarDescription();
}

void ToolbarDescription::Destruct()
{
    this->~ToolbarDescription();
}

Object::External* ToolbarDescription::Construct()
{
    return new (this) ToolbarDescription();
}
