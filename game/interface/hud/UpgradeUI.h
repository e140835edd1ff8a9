#pragma once

#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"

#include <cstdint>

// The upgrade button's configuration: the building type that replaces the upgraded building.
//
// Stored form (file version 1), one serializer block of version 0: upgradeTarget (resource reference). A reference
// to a resource that is no building type reads as none.
class UpgradeUIConfig : public Object::InPlaceResource<UpgradeUIConfig, UI::DialogControllerConfig>
{
    REFLECTED_TYPE(UpgradeUIConfig);

public:
    static constexpr int32_t FileVersion = 1;

    UpgradeUIConfig();
    ~UpgradeUIConfig() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<ComponentDescription> upgradeTarget;
};

// The upgrade button of a building's window (its container, element id ButtonId; the owner is the building): it shows
// the target's icon in its child 4 and the target's costs in its build tooltip (its user data is the target), and a
// press orders the building's removal with the target as its replacement. Without a configured target the button is
// disabled.
class UpgradeUI : public UI::DialogController
{
    REFLECTED_TYPE(UpgradeUI);

public:
    static constexpr int32_t ButtonId = 33000;
    static constexpr int32_t IconChild = 4;

    UpgradeUI();
    ~UpgradeUI() override;

    void OnCreated() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The configured target; null without a configuration or target.
    ComponentDescription* GetTarget() const;

    UI::Element* button;
};
