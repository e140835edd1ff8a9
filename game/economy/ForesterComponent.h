#pragma once

#include "economy/ResourceProduceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// The producer of a forester: the player's two options, planting trees and felling them, which the forester's Work
// (a ForesterWork) reads. Switching the last option off pauses production and switching one on
// again resumes it; production that starts with both off switches both on (PrepareOptions, which the Work's creation
// calls first).
//
// Stored form: the producer's part, then one serializer block of version 0: bool plant, bool cut.
class ForesterComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(ForesterComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    // The window's controls of the two options.
    static constexpr int32_t ControlPlant = 1;
    static constexpr int32_t ControlCut = 2;

    // Both options on.
    ForesterComponent();
    ~ForesterComponent() override;

    void Persist(IO::Stream& stream) override;
    // The plant and cut controls: available, and on while the option is; any other control is available only.
    int32_t GetControlState(int32_t control) override;
    // Inverts the option; when that switched the first option on or the last one off, production is toggled too.
    void ToggleControl(int32_t control) override;
    // When the building is not idle and neither option is on, both are switched on.
    void PrepareOptions();
    // The forester's ForesterWork, after PrepareOptions.
    Work* CreateWork() override;

    bool plant;
    bool cut;
};

// A forester's tree.
//
// Body: one serializer block of version 0: the tree (a resource reference).
class ForesterDescription : public Object::InPlaceResource<ForesterDescription, Description>
{
    REFLECTED_TYPE(ForesterDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;

    ForesterDescription();
    ~ForesterDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> tree;
};
