#pragma once

#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class StateMachine;

// The controller of a source of happiness (a tavern, a chapel, a well-kept square): while it provides, citizens may
// visit it in their leisure. So far whether it provides is set by whoever builds it; providing by its staff and
// goods, the coverage of the tiles and the registration with the town come with the happiness buildings.
//
// Stored form: the controller's part, then one serializer block of version 0: bool providing.
class HappinessComponent : public ControllerComponent
{
    REFLECTED_TYPE(HappinessComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateProducing = 13;

    // Not providing.
    HappinessComponent();
    ~HappinessComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3), producing (13, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the
    // state to the entity's other controllers.
    static int32_t RegisterStates();

    // Whether citizens may visit: the kind of its HappinessDescription (the tiles-only kind without one) is a
    // visited kind, and it provides.
    bool IsAvailable() const;

    bool providing;

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);

    StateDispatch<HappinessComponent> node;
};

// The values of a source of happiness: its kind (0 to 4 are visited; TilesOnlyKind only counts on the tiles around
// it), whether it provides only while staffed and only while it holds goods of the flags, and the margin the
// visitors' leisure task reads. Its entities get a HappinessComponent.
//
// Body: one serializer block of version 0: u32 kind, bool needsStaff, bool needsGoods, u32 goodsFlags, i32
// visitMargin.
class HappinessDescription : public Object::InPlaceResource<HappinessDescription, Description>
{
    REFLECTED_TYPE(HappinessDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t TilesOnlyKind = 5;

    // Kind TilesOnlyKind, needing neither staff nor goods, flags and margin 0.
    HappinessDescription();
    ~HappinessDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    uint32_t kind;
    bool needsStaff;
    bool needsGoods;
    uint32_t goodsFlags;
    int32_t visitMargin;
};
