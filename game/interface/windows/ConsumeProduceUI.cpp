/*
 * Lets the player choose a workshop's product in a combo box and shows the share of its production
 * limit still left. OnCreated fills the combo from the producer's description, OnElementEvent
 * writes a new selection back to productChoice, and OnUpdateLayout refreshes the bar. The combo's
 * item index doubles as the index into the description's products, so both have to keep the same
 * order.
 */
#include "interface/windows/ConsumeProduceUI.h"

#include "economy/ConsumeProduceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/ComboElement.h"
#include "ui/ProgressElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"

REFLECTED_TYPE_DEFINE(ConsumeProduceUI, UI::DialogController);

ConsumeProduceUI::ConsumeProduceUI() : combo(nullptr), remaining(nullptr) {}

ConsumeProduceUI::~ConsumeProduceUI() {}

ConsumeProduceComponent* ConsumeProduceUI::GetProducer() const
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    ConsumeProduceComponent* producer = entity != nullptr ? entity->GetComponent<ConsumeProduceComponent>() : nullptr;
    // A producer without a description counts as none, so callers can use the description of a
    // returned producer without a null test.
    return producer != nullptr && producer->GetConsumeProduceDescription() != nullptr ? producer : nullptr;
}

void ConsumeProduceUI::OnCreated()
{
    ConsumeProduceComponent* producer = GetProducer();
    combo = PanelElements::FindInWindow<UI::ComboElement>(_dialog, L"comboProduct");
    remaining = PanelElements::FindInWindow<UI::ProgressElement>(_dialog, L"progressRemaining");
    // The combo and the bar are looked up in the window, so hiding the container alone might leave
    // them visible; each is hidden by itself.
    if (producer == nullptr)
    {
        PanelElements::Show(combo, false);
        PanelElements::Show(remaining, false);
        PanelElements::Show(_container, false);
        return;
    }
    const ConsumeProduceDescription* description = producer->GetConsumeProduceDescription();
    if (combo != nullptr)
    {
        combo->SetElementId(ComboId);
        // A product whose output is no raw material still gets an item, with an empty sprite.
        // Skipping it would shift the later items away from their product indices.
        for (int32_t i = 0; i < description->products.GetCount(); ++i)
        {
            const ConsumeProduceDescription::Product& product = description->products[i];
            const RawMaterialDescription* output = RawMaterialDescription::Of(product.output.Get());
            combo->AddItem(output != nullptr ? UI::Sprite(output->icon, output->secondKey) : UI::Sprite(),
                           UI::String(description->productNames, product.name), nullptr);
        }
        // The initial selection comes from the producer; with no products there is nothing to
        // select.
        if (combo->GetItemCount() > 0)
            combo->SetCurrentItem(producer->ChooseProduct());
    }
    if (remaining != nullptr)
        remaining->SetMaximumValue(1.0f);
}

void ConsumeProduceUI::OnUpdateLayout()
{
    const ConsumeProduceComponent* producer = GetProducer();
    if (remaining == nullptr || producer == nullptr)
        return;
    // A workshop without a limit has no share to show.
    const int32_t limit = producer->GetConsumeProduceDescription()->maximumProducts;
    PanelElements::Show(remaining, limit > 0);
    // The bar shows what is left, not what is made: 30 products of a limit of 120 give 1 - 0.25 =
    // 0.75.
    if (limit > 0)
        PanelElements::ShowFraction(remaining, 1.0f - PanelElements::Fraction(producer->productsMade, limit));
}

void ConsumeProduceUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::SelectionChanged || id != ComboId || combo == nullptr)
        return;
    ConsumeProduceComponent* producer = GetProducer();
    const int32_t item = combo->GetCurrentItem();
    // The range test rejects a negative item, as well as an index beyond the products, before it
    // can reach productChoice.
    if (producer != nullptr && item >= 0 && item < producer->GetConsumeProduceDescription()->products.GetCount())
        producer->productChoice = item;
}
