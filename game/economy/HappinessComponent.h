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

class ComponentEntity;
class HappinessDescription;
class RadiusDescription;
class StateMachine;

// The controller of a source of happiness (a tavern, a chapel, a well-kept square): while it can provide (a kind that
// only counts on the tiles always can; otherwise staffed and open when its kind needs staff, holding goods of its
// flags when it needs goods) it is registered with the town and raises the coverage counter of its kind on the tiles
// within its radius of the footprint's centre; the two always change together. Citizens visit the kinds 0 to 4 in
// their leisure, each visit using up one unit of its goods when it needs goods. Without a footprint or a
// RadiusDescription it never provides.
//
// Stored form: the controller's part, then one serializer block of version 0: bool providing.
class HappinessComponent : public ControllerComponent
{
    REFLECTED_TYPE(HappinessComponent);

public:
    static constexpr uint32_t Flags = FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateProducing = 13;
    // A citizen's visit.
    static constexpr int32_t MessageVisit = 0;

    // Not providing.
    HappinessComponent();
    ~HappinessComponent() override;

    void Persist(IO::Stream& stream) override;
    // Stops providing.
    void RemoveFromWorld() override;
    // A visit (MessageVisit) of a kind that needs goods: one unit of the first entry of its flags that is not all
    // reserved is used up and counted as used by the town; nothing without one.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) and producing (13, to 3) start providing on entering when it can, and on each tick start or
    // stop to follow CanProvide; removal ordered (3, to 6, 4 and 5) stops. Each callback leaves the state to the
    // entity's other controllers.
    static int32_t RegisterStates();

    // Whether citizens may visit: the kind of its HappinessDescription (the tiles-only kind without one) is a
    // visited kind, and it provides.
    bool IsAvailable() const;
    bool CanProvide() const;
    // Adds the delta to the coverage counter of its kind (kinds beyond 4 share one) within its radius.
    void SetCoverage(int32_t delta);
    void StartProviding();
    void StopProviding();

    bool providing;

private:
    bool OnEnterProviding(StateMachine& machine);
    bool OnTickProviding(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterRemovalOrdered(StateMachine& machine);
    const HappinessDescription* GetValues() const;
    uint32_t GetKind() const;
    const RadiusDescription* GetRadius() const;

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
