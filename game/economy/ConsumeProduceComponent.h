#pragma once

#include "collection/Array.h"
#include "economy/ResourceProduceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "object/Type.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class StringTable;
}

class ConsumeProduceDescription;

// The producer of a workshop: its workers turn input goods into one of the description's products, a fixed one or
// one drawn by weight, and it counts the products made; the ConsumeProduce Work does the work, and a workshop with a
// maximum stops for good once it has made them.
//
// Stored form: the producer's part, then one serializer block of version 1: i32 product choice; the weights (i32
// count and floats); i32 products made. A version 0 block turns a negative choice into 0. A choice outside -1 to the
// product count - 1, weights not one per product or a negative products made fail the block.
class ConsumeProduceComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(ConsumeProduceComponent);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t RandomChoice = -1;

    // A random choice, no weights, none made.
    ConsumeProduceComponent();
    ~ConsumeProduceComponent() override;

    void Persist(IO::Stream& stream) override;
    // One weight of 1 per product; the description's initial choice.
    void Initialize() override;
    // A ConsumeProduce Work of the description's task type and value.
    Work* CreateWork() override;

    // The product index: the fixed choice; with the random choice the first product whose running total of weights
    // exceeds a draw of the game's generator times the sum (0 when none does); 0 for any other choice.
    int32_t ChooseProduct();
    // No maximum, or fewer products made than it.
    bool CanProduceMore() const;
    bool IsRandomChoice() const { return productChoice < 0; }
    ConsumeProduceDescription* GetConsumeProduceDescription() const;

    int32_t productChoice;
    Collection::Array<float> weights;  // one per product
    int32_t productsMade;
};

// A workshop's products: for each its inputs, its output and the resource class of the output, with the steps and
// seconds of production and the animation and message of the production task.
//
// Body: one serializer block of version 0: the product names table; i32 product count and per product: i32 input
// count and per input the material and i32 amount, the output, u32 output class, the name; then i32 steps per
// product, u32 work animation, the task type, i32 task value, float step duration, i32 maximum products, i32 initial
// choice. Counts beyond the bytes left, a step count below 1, a step duration that is no finite number above 0, an
// initial choice outside -1 to the product count - 1, an input amount below 1 or a maximum below -1 are refused.
class ConsumeProduceDescription : public Object::InPlaceResource<ConsumeProduceDescription, Description>
{
    REFLECTED_TYPE(ConsumeProduceDescription);

public:
    static constexpr int32_t FileVersion = 12;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t NoMaximum = -1;
    static constexpr uint32_t DefaultWorkAnimation = 11;

    struct Input
    {
        Object::ExternalPtr<ComponentDescription> material;
        int32_t amount = 0;
    };
    struct Product
    {
        Collection::Array<Input> inputs;
        Object::ExternalPtr<ComponentDescription> output;
        uint32_t outputClass = 0;
        System::String name;  // key in the product names table
    };

    // No products, one step of 4 s per product, animation 11, no task type, task value 0, no maximum, choice 0.
    ConsumeProduceDescription();
    ~ConsumeProduceDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<UI::StringTable> productNames;
    Collection::Array<Product> products;
    int32_t stepsPerProduct;
    uint32_t workAnimation;
    Object::Type taskType;
    int32_t taskValue;
    float stepDuration;
    int32_t maximumProducts;
    int32_t initialChoice;
};
