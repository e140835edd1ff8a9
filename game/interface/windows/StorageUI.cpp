/*
 * Shows what a storage entity holds as a sorted list of icons, names and amounts. OnCreated
 * collects the table's cells once into rows; OnUpdateLayout then builds a fresh list of goods from
 * the entity's StorageComponent, sorts it with ResourceRow::LessByName and writes good k into row
 * k. No goods are kept between passes, so a missing entity or storage leaves the list empty and
 * hides the rows.
 */
#include "interface/windows/StorageUI.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "interface/windows/PanelElements.h"
#include "ui/LabelElement.h"
#include "ui/NumberElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/TableElement.h"

#include <algorithm>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StorageUI, UI::DialogController);

System::String StorageUI::ResourceRow::NameOf(const RawMaterialDescription* material)
{
    return material != nullptr ? System::String(UI::String(material->stringTable, material->nameKey)) : System::String();
}

bool StorageUI::ResourceRow::LessByName(const ResourceRow& other) const
{
    // Testing other first makes two empty names compare false, as std::sort needs from a strict
    // order.
    if (other.name.IsEmpty())
        return false;
    if (name.IsEmpty())
        return true;
    const int32_t length = name.GetLength();
    const int32_t otherLength = other.name.GetLength();
    for (int32_t i = 0; i < length; ++i)
    {
        // Reached when other is a proper prefix: "Iron Ore" against "Iron" stops at i = 4 and is
        // not less.
        if (i == otherLength)
            return false;
        // Cast to unsigned, so that a unit of 0x8000 or above sorts after the ASCII letters even
        // where the character type is signed.
        const uint16_t unit = static_cast<uint16_t>(name.Get()[i]);
        const uint16_t otherUnit = static_cast<uint16_t>(other.name.Get()[i]);
        if (unit != otherUnit)
            return unit < otherUnit;
    }
    return length < otherLength;
}

StorageUI::StorageUI() {}

StorageUI::~StorageUI() {}

void StorageUI::OnCreated()
{
    UI::TableElement* table = PanelElements::Find<UI::TableElement>(_container, L"storageTable");
    if (table == nullptr)
        table = PanelElements::Find<UI::TableElement>(_container, L"storageTable2");
    for (int32_t i = 0; table != nullptr && i < table->ChildCount(); ++i)
    {
        UI::Element* cell = table->Child(i);
        // A cell that lacks one of the elements still gets a row, with null in that place, so row
        // k stays cell k.
        rows.Add(Row{PanelElements::Find<UI::LabelElement>(cell, L"labelStorage"),
                     PanelElements::Find<UI::NumberElement>(cell, L"numberCount"), cell});
    }
}

void StorageUI::OnUpdateLayout()
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    std::vector<ResourceRow> goods;
    for (int32_t i = 0; storage != nullptr && i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if (entry.amount == 0)
            continue;
        const RawMaterialDescription* material = RawMaterialDescription::Of(entry.good.Get());
        goods.push_back(ResourceRow{entry.good.Get(), material, entry.amount, ResourceRow::NameOf(material)});
    }
    std::sort(goods.begin(), goods.end(),
              [](const ResourceRow& a, const ResourceRow& b) { return a.LessByName(b); });
    for (int32_t k = 0; k < rows.GetCount(); ++k)
    {
        const Row& row = rows[k];
        // Goods beyond the last cell get no row: with 10 cells and 12 goods, the last two by name
        // are not shown.
        const bool shown = k < static_cast<int32_t>(goods.size());
        if (shown && row.labelStorage != nullptr)
        {
            const RawMaterialDescription* material = goods[k].material;
            row.labelStorage->SetSprite(material != nullptr ? UI::Sprite(material->icon, material->nameKey) : UI::Sprite());
            row.labelStorage->SetText(material != nullptr ? UI::String(material->stringTable, material->nameKey)
                                                          : UI::String());
        }
        if (shown && row.numberCount != nullptr)
            row.numberCount->SetValue(goods[k].amount);
        PanelElements::Show(row.labelStorage, shown);
        PanelElements::Show(row.numberCount, shown);
    }
}
