/*
 * Drives three panels, each showing one figure of the owning entity's component on a progress bar.
 * OnCreated finds the bar and sets its maximum, and OnUpdateLayout fetches the component afresh
 * and writes the current value. Both steps go through BarPanelComponent, except when the storage
 * panel is created, and a component it returns also proves that the bar exists, so callers use the
 * bar without a test of their own. Hiding is one-way here: no panel shows its container again.
 */
#include "interface/windows/BarPanels.h"

#include "economy/AttendanceComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/ProgressElement.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StorageCapacityUI, UI::DialogController);
REFLECTED_TYPE_DEFINE(CemeteryUI, UI::DialogController);
REFLECTED_TYPE_DEFINE(AttendanceUI, UI::DialogController);

namespace
{
    // The first progress bar below the container.
    UI::ProgressElement* BarPanelFirstBar(UI::Element* container)
    {
        UI::Element* bar = container != nullptr ? container->FindElementType(UI::ProgressElement::TypeId()) : nullptr;
        return static_cast<UI::ProgressElement*>(bar);
    }

    // The entity's component of the class when the panel has its bar; otherwise the panel is hidden and null.
    template <typename T>
    T* BarPanelComponent(UI::Element* container, Object::Base* owner, const UI::ProgressElement* bar)
    {
        ComponentEntity* entity = PanelElements::EntityOf(owner);
        // A missing bar is treated like a missing component, which is what lets callers test the
        // returned pointer alone.
        T* component = entity != nullptr && bar != nullptr ? entity->GetComponent<T>() : nullptr;
        if (component == nullptr)
            PanelElements::Show(container, false);
        return component;
    }
}

StorageCapacityUI::StorageCapacityUI() : bar(nullptr) {}

StorageCapacityUI::~StorageCapacityUI() {}

void StorageCapacityUI::OnCreated()
{
    // The storage bar runs from 0 to 1 because it is fed a fraction: 150 used of a capacity of 600
    // fills it to 0.25. No component is needed for that maximum.
    bar = BarPanelFirstBar(_container);
    if (bar != nullptr)
        bar->SetMaximumValue(1.0f);
}

void StorageCapacityUI::OnUpdateLayout()
{
    if (const StorageComponent* storage = BarPanelComponent<StorageComponent>(_container, _owner, bar))
        PanelElements::ShowFraction(bar, PanelElements::Fraction(storage->GetUsedCapacity(), storage->GetCapacity()));
}

CemeteryUI::CemeteryUI() : bar(nullptr) {}

CemeteryUI::~CemeteryUI() {}

void CemeteryUI::OnCreated()
{
    bar = BarPanelFirstBar(_container);
    if (const CemeteryComponent* cemetery = BarPanelComponent<CemeteryComponent>(_container, _owner, bar))
        bar->SetMaximumValue(static_cast<float>(cemetery->plots.GetCount()));
}

void CemeteryUI::OnUpdateLayout()
{
    const CemeteryComponent* cemetery = BarPanelComponent<CemeteryComponent>(_container, _owner, bar);
    if (cemetery == nullptr)
        return;
    // Counted once, so that the bar and its text show the same number within an update.
    const int32_t used = cemetery->CountTombstones();
    bar->SetCurrentValue(static_cast<float>(used));
    bar->SetProgressTextParameter(0, PanelElements::Number(used));
    bar->SetProgressTextParameter(1, PanelElements::Number(cemetery->plots.GetCount()));
}

AttendanceUI::AttendanceUI() : bar(nullptr) {}

AttendanceUI::~AttendanceUI() {}

void AttendanceUI::OnCreated()
{
    bar = BarPanelFirstBar(_container);
    if (const AttendanceComponent* attendance = BarPanelComponent<AttendanceComponent>(_container, _owner, bar))
        bar->SetMaximumValue(static_cast<float>(attendance->capacity));
}

void AttendanceUI::OnUpdateLayout()
{
    const AttendanceComponent* attendance = BarPanelComponent<AttendanceComponent>(_container, _owner, bar);
    if (attendance == nullptr)
        return;
    bar->SetCurrentValue(static_cast<float>(attendance->GetAttendeeCount()));
    bar->SetProgressTextParameter(0, PanelElements::Number(attendance->GetAttendeeCount()));
}
