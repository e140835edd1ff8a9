#pragma once

#include "object/InPlaceResource.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class SpinnerElement;
}

// The resource class a limit panel edits.
//
// Stored form (file version 1), one serializer block of version 0: resourceClass (u32). A class outside the town's
// classes is refused.
class ResourceLimitUIConfig : public Object::InPlaceResource<ResourceLimitUIConfig, UI::DialogControllerConfig>
{
    REFLECTED_TYPE(ResourceLimitUIConfig);

public:
    static constexpr int32_t FileVersion = 1;

    ResourceLimitUIConfig();
    ~ResourceLimitUIConfig() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    int32_t resourceClass;
};

// The town-wide limit of one resource class, set in its configuration (ResourceLimitUIConfig). The container's
// "editLimit" spinner (its edit and its buttons carry LimitId) ranges from 0 to MaxLimit and shows the town's limit,
// re-read on every layout pass unless the player is typing in it; each change of its value is stored as the town's
// limit at once, so that every panel of the class shows it. A panel without its spinner, or without a configuration
// naming one of the town's classes, is disabled.
class ResourceLimitUI : public UI::DialogController
{
    REFLECTED_TYPE(ResourceLimitUI);

public:
    static constexpr int32_t LimitId = 12345;
    static constexpr int32_t MaxLimit = 999999;

    ResourceLimitUI();
    ~ResourceLimitUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The configured class; -1 without a configuration or for a class outside the town's.
    int32_t GetResourceClass() const;

    UI::SpinnerElement* spinner;
};
