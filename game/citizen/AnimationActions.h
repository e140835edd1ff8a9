#pragma once

// The actions that make a character look busy on the spot: PerformWork (a work animation for a time, spending a
// tool), ShowTool (an item in the citizen's hand) and PlayAnimation (any animation for a time).

#include "citizen/Action.h"
#include "system/Time.h"

#include <cstdint>

class CitizenComponent;

// Work on the spot: Start plays the animation with the character standing still, turns it to the heading when one
// is given (KeepHeading keeps it) and, when the work uses tools, spends one of the citizen's tool uses (each start
// spends one: a work interrupted and started again spends another). Update ends it once the elapsed time has reached
// the duration (compared before the step is added), failing when the citizen has a work accident. Stopping or
// abandoning it plays animation 0. Work that uses tools while the citizen has none lasts the citizen description's
// NoToolWorkFactor times longer, decided at construction. The tag is kept and stored for whoever queued the work.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the citizen, f32 heading,
// i32 animation, the duration, the elapsed time, bool usesTools, i32 tag.
class PerformWork : public Action
{
    REFLECTED_TYPE(PerformWork);

public:
    static constexpr int32_t BlockVersion = 0;
    // A heading outside [-180, 180]: the character keeps its own.
    static constexpr float KeepHeading = -1000.0f;
    static constexpr int32_t NoTag = -1;

    // No citizen, animation 0, no time, no tools, NoTag.
    PerformWork();
    PerformWork(CitizenComponent* citizen, float heading, int32_t animation, const System::Time& duration,
                bool usesTools, int32_t tag);
    ~PerformWork() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    ActionResult Update(ActionStack& stack, const System::Time& step) override;
    // Both play animation 0.
    void Stop(ActionStack& stack) override;
    void Abort() override;
    // The citizen's entity.
    bool References(const ComponentEntity* entity) const override;

    CitizenComponent* citizen;
    float heading;
    int32_t animation;
    System::Time duration;
    System::Time elapsed;
    bool usesTools;
    int32_t tag;

private:
    void PlayIdle();
};

// Puts an item in the citizen's hand: a tool of its description (FirstTool to LastTool) or the goods it carries
// (CarriedGoods); any other index (NoItem) empties the hand. Done in the step it starts; abandoning it empties the
// hand.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the citizen, i32 item.
class ShowTool : public Action
{
    REFLECTED_TYPE(ShowTool);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t FirstTool = 0;
    static constexpr int32_t LastTool = 10;
    static constexpr int32_t CarriedGoods = -2;
    static constexpr int32_t NoItem = -1;

    // No citizen, NoItem.
    ShowTool();
    ShowTool(CitizenComponent* citizen, int32_t item);
    ~ShowTool() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    // The citizen's entity.
    bool References(const ComponentEntity* entity) const override;

    // Whether the index shows an item (a tool or the carried goods).
    static bool ShowsItem(int32_t item);

    CitizenComponent* citizen;
    int32_t item;
};

// Plays an animation on the entity's character (moving it by the animation at the model's scale) until the elapsed
// time reaches the duration.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the entity, i32 animation,
// the duration, the elapsed time.
class PlayAnimation : public Action
{
    REFLECTED_TYPE(PlayAnimation);

public:
    static constexpr int32_t BlockVersion = 0;

    // No entity, animation 0, no time.
    PlayAnimation();
    PlayAnimation(ComponentEntity* entity, int32_t animation, const System::Time& duration);
    ~PlayAnimation() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    ActionResult Update(ActionStack& stack, const System::Time& step) override;
    bool References(const ComponentEntity* other) const override;

    ComponentEntity* entity;
    int32_t animation;
    System::Time duration;
    System::Time elapsed;
};
