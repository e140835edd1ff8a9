#pragma once

#include "collection/Array.h"
#include "system/String.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class Element;
    class LabelElement;
    class NumberElement;
}

class ComponentDescription;
class RawMaterialDescription;

// The goods kept in a storage building (the owner is its entity): the table "storageTable" (or "storageTable2"),
// each cell one row of "labelStorage" (the good's icon and name) and "numberCount" (its amount, reserved units
// included). Every pass lists the goods of an amount other than 0 sorted by name; the rows left over are hidden.
class StorageUI : public UI::DialogController
{
    REFLECTED_TYPE(StorageUI);

public:
    struct Row
    {
        UI::LabelElement* labelStorage;
        UI::NumberElement* numberCount;
        UI::Element* cell;
    };

    // One good of the pass: its kind, its raw material (null for a kind without one), the amount and the localized
    // name.
    struct ResourceRow
    {
        const ComponentDescription* description;
        const RawMaterialDescription* material;
        int32_t amount;
        System::String name;

        // Names compared by their UTF-16 units as unsigned numbers, no locale: an empty name before every other
        // (and never before an empty one), a proper prefix before the longer name, equal names false.
        bool LessByName(const ResourceRow& other) const;
        // The raw material's name in its table; empty without one.
        static System::String NameOf(const RawMaterialDescription* material);
    };

    StorageUI();
    ~StorageUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    Collection::Array<Row> rows;
};
