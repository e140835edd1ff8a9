/*
 * Holds which product a workshop makes and how many it has made, and loads the description that
 * lists the products. The description supplies the recipe and limits, while the component keeps
 * the state that changes in play. Initialize must size the weights to the description's products
 * before a random choice can pick among them, and Persist insists on the same match when loading.
 * The ConsumeProduce Work created here calls back for the choice and the maximum and changes
 * productsMade itself.
 */
#include "economy/ConsumeProduceComponent.h"

#include "economy/ConsumeProduce.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "ui/StringTable.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ConsumeProduceComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(ConsumeProduceDescription, Description);

namespace
{
    // The block version before the choice was kept negative for a random choice.
    constexpr int32_t FixedChoiceVersion = 0;
    // The fewest stored bytes of a weight, an input and a product record.
    constexpr uint32_t StoredWeightBytes = 4;
    constexpr uint32_t StoredInputBytes = 8;
    constexpr uint32_t StoredProductBytes = 16;
}

ConsumeProduceComponent::ConsumeProduceComponent() : productChoice(RandomChoice), productsMade(0) {}

ConsumeProduceComponent::~ConsumeProduceComponent() {}

// The result can be null, and the callers here check it and fall back to defaults.
ConsumeProduceDescription* ConsumeProduceComponent::GetConsumeProduceDescription() const
{
    return Object::ExternalPtr<ConsumeProduceDescription>::Cast(description);
}

// Equal weights of 1 make each product equally likely under a random choice. Without a description
// there are no weights and the choice is 0, which still passes the range check in Persist.
void ConsumeProduceComponent::Initialize()
{
    const ConsumeProduceDescription* values = GetConsumeProduceDescription();
    const int32_t count = values != nullptr ? values->products.GetCount() : 0;
    weights.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        weights[i] = 1.0f;
    productChoice = values != nullptr ? values->initialChoice : 0;
}

// The type and value are passed on to the Work, which attaches them to its production tasks.
Work* ConsumeProduceComponent::CreateWork()
{
    const ConsumeProduceDescription* values = GetConsumeProduceDescription();
    return new ConsumeProduce(entity, values != nullptr ? values->taskType : Object::Type(),
                              values != nullptr ? values->taskValue : 0);
}

// Draws anew on each call with a random choice, so two calls in a row may give different products.
// Weights 1, 1 and 2 sum to 4; a random value of 0.6 gives a draw of 2.4, the running totals are
// 1, 2 and 4, and index 2 is chosen.
int32_t ConsumeProduceComponent::ChooseProduct()
{
    if (productChoice >= 0)
        return productChoice;
    if (productChoice != RandomChoice)
        return 0;
    float sum = 0.0f;
    for (int32_t i = 0; i < weights.GetCount(); ++i)
        sum += weights[i];
    System::Random* random = RunningGame::GetRandom();
    const float draw = (random != nullptr ? random->RandFloat() : 0.0f) * sum;
    float total = 0.0f;
    for (int32_t i = 0; i < weights.GetCount(); ++i)
    {
        total += weights[i];
        // The strict comparison means that a product of weight 0 is not picked by the draw, even
        // when the draw is 0.
        if (total > draw)
            return i;
    }
    // Reached when there are no weights or they add up to 0. The index may then name no product at
    // all, so the caller has to check it against the list.
    return 0;
}

// With a maximum of 3, a count of 2 allows one more and a count of 3 does not. Products still
// being made are included, since the count rises when the step is given out.
bool ConsumeProduceComponent::CanProduceMore() const
{
    const ConsumeProduceDescription* values = GetConsumeProduceDescription();
    const int32_t maximum = values != nullptr ? values->maximumProducts : ConsumeProduceDescription::NoMaximum;
    return maximum < 0 || productsMade < maximum;
}

// Values are read into locals and copied to the members only after all checks, so a refused block
// leaves the choice, weights and count as they were.
void ConsumeProduceComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t choice = productChoice;
    serializer.Serialize(choice);
    int32_t count = weights.GetCount();
    Collection::Array<float> stored;
    if (!serializer.SerializeCount(count, StoredWeightBytes, sizeof(float)))
        return;
    stored.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!reading)
            stored[i] = weights[i];
        serializer.Serialize(stored[i]);
    }
    int32_t made = productsMade;
    serializer.Serialize(made);
    if (!reading || serializer.HasFailed())
        return;
    // Must run before the range check, which accepts -1 as a random choice: in a version 0 block a
    // negative value does not mean that.
    if (serializer.GetVersion() == FixedChoiceVersion && choice < 0)
        choice = 0;
    const ConsumeProduceDescription* values = GetConsumeProduceDescription();
    const int32_t products = values != nullptr ? values->products.GetCount() : 0;
    // The lower bound of 1 admits choice 0 when there are no products, the value Initialize sets
    // without a description.
    if (choice < RandomChoice || choice >= std::max(products, 1) || count != products || made < 0)
    {
        serializer.SetFailed();
        return;
    }
    productChoice = choice;
    weights = stored;
    productsMade = made;
}

ConsumeProduceDescription::ConsumeProduceDescription()
    : stepsPerProduct(1),
      workAnimation(DefaultWorkAnimation),
      taskValue(0),
      stepDuration(4.0f),
      maximumProducts(NoMaximum),
      initialChoice(0)
{
}

ConsumeProduceDescription::~ConsumeProduceDescription() {}

// Reads and writes through the same calls, so their order is the stored layout. A bad value only
// clears the valid flag and fails the block at the end; a refused count returns at once, since the
// entries after it cannot be read.
bool ConsumeProduceDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    productNames.Serialize(serializer);
    int32_t count = products.GetCount();
    if (!serializer.SerializeCount(count, StoredProductBytes, sizeof(Product)))
        return false;
    if (reading)
        products.SetCount(count);
    bool valid = true;
    for (int32_t p = 0; p < count && !serializer.HasFailed(); ++p)
    {
        Product& product = products[p];
        int32_t inputs = product.inputs.GetCount();
        if (!serializer.SerializeCount(inputs, StoredInputBytes, sizeof(Input)))
            return false;
        // The array is resized only when reading; when writing, the count came from the array
        // itself.
        if (reading)
            product.inputs.SetCount(inputs);
        for (int32_t i = 0; i < inputs; ++i)
        {
            ComponentDescription::SerializeReference(serializer, product.inputs[i].material);
            serializer.Serialize(product.inputs[i].amount);
            valid = valid && product.inputs[i].amount >= 1;
        }
        ComponentDescription::SerializeReference(serializer, product.output);
        serializer.Serialize(product.outputClass);
        serializer.Serialize(product.name);
    }
    serializer.Serialize(stepsPerProduct);
    serializer.Serialize(workAnimation);
    taskType.Serialize(serializer);
    serializer.Serialize(taskValue);
    serializer.Serialize(stepDuration);
    serializer.Serialize(maximumProducts);
    serializer.Serialize(initialChoice);
    // The finiteness test is needed besides the comparison because infinity is greater than 0.
    // These limits are applied when writing as well as when reading.
    valid = valid && stepsPerProduct >= 1 && std::isfinite(stepDuration) && stepDuration > 0.0f &&
            maximumProducts >= NoMaximum && initialChoice >= ConsumeProduceComponent::RandomChoice &&
            initialChoice < std::max(count, 1);
    if (!valid)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t ConsumeProduceDescription::GetComponentType() const
{
    return ConsumeProduceComponent::TypeId();
}
