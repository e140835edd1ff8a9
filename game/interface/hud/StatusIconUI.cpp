/*
 * Shows or hides a row of icons according to the status bits of the entity that owns the window.
 * OnCreated collects the ribbon's children, and OnUpdateLayout reads the bits and sets each icon's
 * hidden flag. MayShow decides from the configuration and the active page whether the bits count
 * at all.
 */
#include "interface/hud/StatusIconUI.h"

#include "entity/ComponentEntity.h"
#include "entity/StatusIconComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/PanelLookup.h"
#include "io/Serializer.h"
#include "ui/RibbonElement.h"

REFLECTED_TYPE_DEFINE(StatusIconUIConfig, UI::DialogControllerConfig);
REFLECTED_TYPE_DEFINE(StatusIconUI, UI::DialogController);

namespace
{
    constexpr int32_t StatusIconConfigBlockVersion = 0;
}

StatusIconUIConfig::StatusIconUIConfig() : alwaysShow(false) {}

StatusIconUIConfig::~StatusIconUIConfig() {}

bool StatusIconUIConfig::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, StatusIconConfigBlockVersion);
    serializer.Serialize(alwaysShow);
    return !serializer.HasFailed();
}

StatusIconUI::StatusIconUI() {}

StatusIconUI::~StatusIconUI() {}

void StatusIconUI::OnCreated()
{
    // Emptying the list first keeps a repeated creation from adding the same icons twice.
    icons.Clear();
    const UI::RibbonElement* ribbon =
        PanelAs<UI::RibbonElement>(_container != nullptr ? _container->FindElement(System::String(IconsName)) : nullptr);
    for (int32_t i = 0; ribbon != nullptr && i < ribbon->ChildCount(); ++i)
        icons.Add(ribbon->Child(i));
}

bool StatusIconUI::MayShow() const
{
    const StatusIconUIConfig* config = PanelAs<StatusIconUIConfig>(_config.Get());
    if (config == nullptr || config->alwaysShow)
        return true;
    const EntityUI* host = EntityUI::Of(_dialog);
    // With no EntityUI the page is -1, which stands for no page and so lets no icon through.
    const int32_t page = host != nullptr ? host->GetActivePage() : -1;
    return page == EntityUI::PageConstruction || page == EntityUI::PageRemoval;
}

void StatusIconUI::OnUpdateLayout()
{
    if (icons.GetCount() == 0)
        return;
    const ComponentEntity* entity = PanelAs<ComponentEntity>(_owner);
    const StatusIconComponent* status = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    // A missing component or a refusal by MayShow gives 0 bits, so the loop below hides the icons
    // without a separate path.
    const uint32_t bits = status != nullptr && MayShow() ? status->GetStatusBits() : 0;
    for (int32_t i = 0; i < icons.GetCount(); ++i)
    {
        if (icons[i] == nullptr)
            continue;
        // The remainder keeps the shift within the 32 bits of the word: icon 33 follows bit 1.
        const bool shown = (bits & (1u << (i % StatusIconGeometry::MaxBits))) != 0;
        const uint32_t hidden = UI::Element::FlagHidden;
        // The first argument holds the flags to set and the second those to clear, so exactly one
        // of them carries the hidden flag.
        icons[i]->SetFlagsOnOff(shown ? 0u : hidden, shown ? hidden : 0u);
    }
}
