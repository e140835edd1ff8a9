#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ComboElement;
    class ProgressElement;
    class SliderElement;
}

class ComponentDescription;
class CropFieldComponent;
class OrchardComponent;
class PastureComponent;

// The choice of what a building works with, from the kinds the town knows (the owner is the building's entity). The
// window's "selectResource" combo lists every known template whose first SelectDescription is of the panel's
// category (its icon and text; the item's data is the template's index in the town's list), the building's current
// choice selected. It is refilled in the frame the number of such templates changes, disabled while empty, and a
// pick stores the template in the building's component.
class SelectResourceUI : public UI::DialogController
{
    REFLECTED_TYPE(SelectResourceUI);

public:
    static constexpr int32_t ComboId = 500;
    static constexpr int32_t CategoryCrops = 0;
    static constexpr int32_t CategoryTrees = 1;
    static constexpr int32_t CategoryAnimals = 2;

    SelectResourceUI();
    ~SelectResourceUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Stores the template in the building's component.
    virtual void SetSelection(ComponentDescription* chosen) = 0;
    // The template the component holds; null for none.
    virtual ComponentDescription* GetSelection() const = 0;
    virtual int32_t GetSelectCategory() const = 0;

    // Rebuilds the combo's items from the town's known templates.
    void Refill();
    // The number of known templates of the panel's category.
    int32_t CountMatching() const;

    UI::ComboElement* combo;

protected:
    // Whether the kind's first SelectDescription is of the panel's category.
    bool IsOfCategory(const ComponentDescription* kind) const;
};

// The crop of a field (its CropFieldComponent); the first crop chosen for an empty field switches its work on. The
// container's "yield" bar shows the field's average growth. Without the component the panel hides itself.
class CropUI : public SelectResourceUI
{
    REFLECTED_TYPE(CropUI);

public:
    CropUI();
    ~CropUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    void SetSelection(ComponentDescription* chosen) override;
    ComponentDescription* GetSelection() const override;
    int32_t GetSelectCategory() const override { return CategoryCrops; }

    CropFieldComponent* GetField() const;

    UI::ProgressElement* yield;
};

// The tree of an orchard (its OrchardComponent), as the crop of a field; the "yield" bar shows the average fruit.
class OrchardUI : public SelectResourceUI
{
    REFLECTED_TYPE(OrchardUI);

public:
    OrchardUI();
    ~OrchardUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    void SetSelection(ComponentDescription* chosen) override;
    ComponentDescription* GetSelection() const override;
    int32_t GetSelectCategory() const override { return CategoryTrees; }

    OrchardComponent* GetOrchard() const;

    UI::ProgressElement* yield;
};

// The animal kind of a pasture (its PastureComponent). The first kind chosen for an empty pasture opens it; each
// choice sets the desired animal count to the pasture's capacity for the kind. The container's "slider" (id
// SliderId) sets the desired count from 0 to the capacity (its range set at creation and on each choice); its text
// shows the animals present and the desired count. The kind cannot change while animals live there.
class PastureUI : public SelectResourceUI
{
    REFLECTED_TYPE(PastureUI);

public:
    static constexpr int32_t SliderId = 501;

    PastureUI();
    ~PastureUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    void SetSelection(ComponentDescription* chosen) override;
    ComponentDescription* GetSelection() const override;
    int32_t GetSelectCategory() const override { return CategoryAnimals; }

    PastureComponent* GetPasture() const;
    // The slider's range 0 to the capacity, its value the desired count.
    void RefreshSlider();

    UI::SliderElement* slider;
};
