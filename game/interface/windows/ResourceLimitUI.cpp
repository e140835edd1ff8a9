/*
 * Binds a number spinner to one limit held by the town. The configuration supplies the class,
 * OnCreated prepares the spinner, and from then on OnUpdateLayout carries the town's value to the
 * spinner while OnElementEvent carries the player's value back. These three look up the town and
 * the class anew on each call and leave the limit alone when either is absent.
 */
#include "interface/windows/ResourceLimitUI.h"

#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "interface/windows/PanelElements.h"
#include "io/Serializer.h"
#include "ui/SpinnerElement.h"

REFLECTED_TYPE_DEFINE(ResourceLimitUIConfig, UI::DialogControllerConfig);
REFLECTED_TYPE_DEFINE(ResourceLimitUI, UI::DialogController);

namespace
{
    constexpr int32_t ResourceLimitConfigBlockVersion = 0;

    bool ResourceLimitClassValid(int32_t resourceClass)
    {
        return resourceClass >= 0 && resourceClass < TownManager::ResourceClassCount;
    }
}

ResourceLimitUIConfig::ResourceLimitUIConfig() : resourceClass(0) {}

ResourceLimitUIConfig::~ResourceLimitUIConfig() {}

bool ResourceLimitUIConfig::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ResourceLimitConfigBlockVersion);
    uint32_t stored = static_cast<uint32_t>(resourceClass);
    serializer.Serialize(stored);
    // Compared as unsigned, a negative class is a large number (-1 becomes 4294967295), so one
    // upper bound refuses both ends. On refusal resourceClass keeps the value it had.
    if (serializer.HasFailed() || stored >= static_cast<uint32_t>(TownManager::ResourceClassCount))
    {
        serializer.SetFailed();
        return false;
    }
    resourceClass = static_cast<int32_t>(stored);
    return true;
}

ResourceLimitUI::ResourceLimitUI() : spinner(nullptr) {}

ResourceLimitUI::~ResourceLimitUI() {}

int32_t ResourceLimitUI::GetResourceClass() const
{
    const UI::DialogControllerConfig* config = _config.Get();
    // The type test makes the cast below valid; a configuration of another type counts as none.
    const int32_t resourceClass = config != nullptr && config->IsDerivedFrom(ResourceLimitUIConfig::TypeId())
                                      ? static_cast<const ResourceLimitUIConfig*>(config)->resourceClass
                                      : -1;
    return ResourceLimitClassValid(resourceClass) ? resourceClass : -1;
}

void ResourceLimitUI::OnCreated()
{
    spinner = PanelElements::Find<UI::SpinnerElement>(_container, L"editLimit");
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t resourceClass = GetResourceClass();
    if (spinner == nullptr || town == nullptr || resourceClass < 0)
    {
        PanelElements::Enable(_container, false);
        return;
    }
    spinner->SetElementId(LimitId);
    spinner->SetMinMax(0, MaxLimit);
    spinner->SetValue(town->GetClassLimit(resourceClass));
}

void ResourceLimitUI::OnUpdateLayout()
{
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t resourceClass = GetResourceClass();
    if (spinner == nullptr || town == nullptr || resourceClass < 0)
        return;
    const int32_t limit = town->GetClassLimit(resourceClass);
    // A change stored by OnElementEvent leaves both numbers equal, so this writes only a limit
    // that was set elsewhere. While the spinner is active it keeps its own number, and the first
    // pass after that brings it in line.
    if (limit != spinner->GetValue() && !spinner->IsActive())
        spinner->SetValue(limit);
}

void ResourceLimitUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ValueChanged || id != LimitId || spinner == nullptr)
        return;
    // The id alone does not settle the source: the event must come from the spinner itself or from
    // its first child.
    const bool fromSpinner = element == spinner || (spinner->ChildCount() > 0 && element == spinner->Child(0));
    TownManager* town = RunningGame::GetTownManager();
    const int32_t resourceClass = GetResourceClass();
    if (!fromSpinner || town == nullptr || resourceClass < 0)
        return;
    const int32_t value = spinner->GetValue();
    town->SetClassLimit(resourceClass, value < 0 ? 0 : (value > MaxLimit ? MaxLimit : value));
}
