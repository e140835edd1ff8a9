#pragma once

// Whether a window fits the smallest display mode: the shown elements of a window laid out on an 800 x 600 screen
// that pass its edges.

#include "ui/DialogInstance.h"
#include "ui/Element.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SmallestScreen
{
    // The smallest display mode, in interface units at full scale.
    constexpr int32_t Width = 800;
    constexpr int32_t Height = 600;

    inline std::string Narrow(const System::String& text)
    {
        std::string narrow;
        for (const wchar_t* unit = text.Get(); unit != nullptr && *unit != 0; ++unit)
            narrow += *unit < 0x80 ? static_cast<char>(*unit) : '?';
        return narrow;
    }

    // The shown elements under the element whose layout passes the screen's edges, by name and place.
    inline void CollectOffScreen(const UI::Element& element, std::vector<std::string>& offScreen)
    {
        if (!element.IsVisible())
            return;
        if (element.GetLayoutLeft() < 0 || element.GetLayoutTop() < 0 || element.GetLayoutRight() > Width ||
            element.GetLayoutBottom() > Height)
            offScreen.push_back(Narrow(element.GetName()) + " " + std::to_string(element.GetLayoutLeft()) + "," +
                                std::to_string(element.GetLayoutTop()) + "-" +
                                std::to_string(element.GetLayoutRight()) + "," +
                                std::to_string(element.GetLayoutBottom()));
        for (int32_t i = 0; i < element.ChildCount(); ++i)
        {
            if (const UI::Element* child = element.Child(i))
                CollectOffScreen(*child, offScreen);
        }
    }

    // The window laid out on the smallest screen: its shown elements that do not fit.
    inline std::vector<std::string> OffScreen(UI::DialogInstance& window)
    {
        window.ComputeLayout(0, 0, Width, Height);
        std::vector<std::string> offScreen;
        if (const UI::Element* root = window.GetRoot())
            CollectOffScreen(*root, offScreen);
        return offScreen;
    }
}
