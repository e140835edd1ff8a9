#pragma once

// The lookups the menu windows share: an element found by name when it is of the class asked for, a button given its
// element id, and the longest town name a name field asks the generator for.

#include "system/String.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/EditElement.h"
#include "ui/Element.h"

#include <cstdint>

namespace MenuWindowElements
{
    // The first element of the window with that name when it is a T; null otherwise.
    template <typename T>
    T* Find(const UI::DialogInstance& window, const wchar_t* name)
    {
        UI::Element* element = window.FindElement(System::String(name)).Get();
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    // The same below an element.
    template <typename T>
    T* FindBelow(UI::Element& parent, const wchar_t* name)
    {
        UI::Element* element = parent.FindElement(System::String(name));
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    // The button of that name, when there is one, gets the id; the button or null.
    inline UI::ButtonElement* SetButtonId(const UI::DialogInstance& window, const wchar_t* name, int32_t id)
    {
        UI::ButtonElement* button = Find<UI::ButtonElement>(window, name);
        if (button != nullptr)
            button->SetElementId(id);
        return button;
    }

    // A generated town name fits the field with room to spare: two thirds of its longest text.
    inline int32_t TownNameLength(const UI::EditElement& edit) { return edit.GetMaxLength() / 3 * 2; }
}
