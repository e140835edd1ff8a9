#pragma once

#include "system/String.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"

#include <cstdint>

namespace Object
{
    class Base;
}

namespace UI
{
    class ProgressElement;
}

class ComponentEntity;
class RawMaterialDescription;

// What the panels of an entity window share: their elements found by name and class (an element missing or of
// another class is null), the entity they look after, showing and enabling elements that may be missing, and a
// fraction shown on a progress bar as its value and, in its text's parameter 0, as a whole percentage.
struct PanelElements
{
    // The element of the name under the element (depth first, the element itself included) when it is of the class.
    template <typename T>
    static T* Find(UI::Element* under, const wchar_t* name)
    {
        UI::Element* element = under != nullptr ? under->FindElement(System::String(name)) : nullptr;
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    // The same over the whole window.
    template <typename T>
    static T* FindInWindow(UI::DialogInstance* window, const wchar_t* name)
    {
        UI::Element* element = window != nullptr ? window->FindElement(System::String(name)).Get() : nullptr;
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    // The parent's child of the index when it is of the class; null for a missing parent, an index outside its
    // children or a child of another class.
    template <typename T>
    static T* ChildAs(const UI::Element* parent, int32_t index)
    {
        if (parent == nullptr || index < 0 || index >= parent->ChildCount())
            return nullptr;
        UI::Element* child = parent->Child(index);
        return child != nullptr && child->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(child) : nullptr;
    }

    // The owner when it is an entity, else null.
    static ComponentEntity* EntityOf(Object::Base* owner);
    // Clears or sets the hidden flag; nothing for null.
    static void Show(UI::Element* element, bool shown);
    static void Enable(UI::Element* element, bool enabled);
    // Gives the element its id; nothing for null.
    static void SetId(UI::Element* element, int32_t id);
    static System::String Number(int32_t value);
    // The integer part of fraction x 100 + 0.5.
    static int32_t Percentage(float fraction);
    // The bar's value is the fraction and its text's parameter 0 the percentage; nothing for null.
    static void ShowFraction(UI::ProgressElement* bar, float fraction);
    // used / total as a fraction; 0 when total is not above 0.
    static float Fraction(int32_t used, int32_t total);
    // Goods ordered by their localized names (the raw-material description's table and name key), UTF-16 unit by
    // unit without locale or case folding: an empty name of b is never after, otherwise an empty name of a comes
    // first; null has an empty name.
    static bool LessByName(const RawMaterialDescription* a, const RawMaterialDescription* b);
};
