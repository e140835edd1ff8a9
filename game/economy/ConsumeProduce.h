#pragma once

#include "collection/Array.h"
#include "economy/PointSlotWork.h"
#include "object/Type.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class ConsumeProduceComponent;
class ConsumeProduceDescription;
class Profession;

// The work of a workshop (a ConsumeProduceComponent building): each worker stands at one of the workshop's use
// points, and every time it asks it is sent to carry out goods that do not belong there, to fetch a missing input, to
// offer the products lying on the create points to the carriers, or to do one production step. Every so many steps a
// step makes a product, laid on a free create point. The work keeps the workshop's stock-full and inputs-missing
// status icons. Filed under the workshop's profession; registered with mask 1 while the workshop produces. A workshop
// at its maximum stops for good once no product is being made any longer, so that the last one is not aborted.
//
// A production step's completion value holds the worker slot in bits 0 to 7, the create point in bits 8 to 14,
// ProductBit when the step makes a product and StepBit; the other tasks carry the slot alone. A workshop uses at most
// its first MaxPoints use points and MaxPoints create points.
//
// Stored form: the Work block, then one serializer block of version 0: the slots (i32 count and citizen references);
// the create-point states (i32 count and i32 each); bool waiting for space; i32 steps done; the message type (u32);
// i32 message id. Counts beyond the bytes left or the limits, states outside 0 to 2, negative steps or references of
// another class fail the block.
class ConsumeProduce : public PointSlotWork
{
    REFLECTED_TYPE(ConsumeProduce);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t MaxPoints = 128;
    static constexpr int32_t SlotMask = 0x7f;
    static constexpr int32_t PointShift = 8;
    static constexpr int32_t ProductBit = 0x8000;
    static constexpr int32_t StepBit = 0x10000;

    ConsumeProduce();
    // One empty slot per use point and one free state per create point of the workshop (at most MaxPoints each).
    ConsumeProduce(ComponentEntity* workshop, Object::Type messageType, int32_t messageId);
    ~ConsumeProduce() override;

    void Persist(IO::Stream& stream) override;
    int32_t AssignTask(CitizenComponent* citizen) override;
    // Frees the slot; a product step's point holds its product, a step is counted. Never finishes the work.
    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Frees the slot and the point as the completion does, but the step is not counted, and a product step gives
    // back its steps and its product count.
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Each filled slot's worker's stack.
    void AbortWorkers() override;
    Profession* GetProfession() override;

    static int32_t PackStep(int32_t slot, int32_t point, bool product)
    {
        return (point << PointShift) | StepBit | (product ? ProductBit : 0) | slot;
    }

    bool waitingForSpace;
    int32_t stepsDone;
    Object::Type messageType;
    int32_t messageId;

private:
    // The completion values' layout.
    static const Layout StepLayout;

    ConsumeProduceComponent* GetProducer() const;
    ConsumeProduceDescription* GetProducerDescription() const;
    // Whether the town holds at least its limit of the classes of the chosen product (of any product with a random
    // choice).
    bool IsLimitReached(const ConsumeProduceComponent& producer, const ConsumeProduceDescription& values,
                        int32_t product) const;
    void SetStatus(int32_t bit, bool on) const;
    // Releases the slot and the create point of the value, counting a completed step.
    void Release(int32_t value, bool counted);
    // The unloading answer: AssignQueued only when an unloading trip was queued.
    static int32_t Unload(CitizenComponent* citizen);
    int32_t TakeSlot(CitizenComponent* citizen, int32_t slot);
};
