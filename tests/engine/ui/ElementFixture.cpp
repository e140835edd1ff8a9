/*
 * Builds elements whose size and place a test can work out by hand, and turns the events they
 * raise into lines of text. A box copies its natural size while it is marked for measuring, aligns
 * itself in the bounds it is given, and passes the resulting rectangle down to its children. The
 * description makes such boxes from stored fields, and the dialog appends a line of text and a
 * data pointer for each event it receives.
 */
#include "engine/ui/ElementFixture.h"

#include <cstring>

namespace ElementFixture
{
    REFLECTED_TYPE_DEFINE(BoxElement, UI::Element);
    REFLECTED_TYPE_DEFINE(BoxDescription, UI::ElementDescription);

    void BoxElement::ComputeSize()
    {
        // Natural sizes are read only while the mark is set, so changing naturalWidth after a
        // measurement has no effect until something marks the box again.
        if (!NeedsSizeCalc())
            return;
        ++measured;
        _layoutWidth = naturalWidth;
        _layoutHeight = naturalHeight;
        _flags &= ~FlagNeedsSize;
    }

    void BoxElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // The base call comes first so that the rectangle set by Place is the one that stands. A
        // 20 x 10 box centred in 100 x 50 gets x 40 and y 20, hence Place(40, 20, 60, 30).
        UI::Element::ComputeLayout(left, top, right, bottom);
        int32_t x = 0, y = 0, w = 0, h = 0;
        GetAlignedPosition(left, top, right, bottom, 0, 0, x, y, w, h, false, false);
        Place(x, y, x + w, y + h);
        for (int32_t i = 0; i < ChildCount(); ++i)
        {
            if (Child(i) != nullptr)
                Child(i)->ComputeLayout(x, y, x + w, y + h);
        }
    }

    void BoxElement::Place(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        _layoutLeft = left;
        _layoutTop = top;
        _layoutRight = right;
        _layoutBottom = bottom;
    }

    Object::External* BoxDescription::Reconstruct()
    {
        // The object is rebuilt in its own storage, so its address stays the same while its fields
        // return to their defaults. A class derived from this one needs its own override, or it
        // would come back as a plain BoxDescription.
        this->~BoxDescription();
        return new (this) BoxDescription();
    }

    void BoxDescription::Destruct() { this->~BoxDescription(); }

    UI::Element* BoxDescription::CreateInstance(const UI::Dialog*) const
    {
        BoxElement* element = new BoxElement();
        UI::ElementDescription::CreateInstance(element);
        return element;
    }

    void LoggingDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t, int32_t a, int32_t b, int32_t c,
                                       void* eventData)
    {
        std::string name = "-";
        if (element != nullptr)
        {
            const System::String text = element->GetName();
            // Drops the "-", so an element with an empty name logs a line that starts with a
            // space. The narrowing cast below keeps plain ASCII names intact.
            name.clear();
            for (int32_t i = 0; i < text.GetLength(); ++i)
                name += static_cast<char>(text.Get()[i]);
        }
        events.push_back(name + " " + CodeName(code) + "(" + std::to_string(a) + "," + std::to_string(b) + "," +
                         std::to_string(c) + ")");
        // Pushed in step with the line above, so data[i] belongs to events[i].
        data.push_back(eventData);
    }

    const char* CodeName(int32_t code)
    {
        // The position in this list is the event code, so the order must follow the codes; a code
        // outside the range, such as -1, gives "?".
        static const char* const names[UI::ElementEvent::CodeCount] = {
            "Enter",      "Leave",       "LeftPressed",  "RightPressed",  "MiddlePressed",  "LeftReleased",
            "RightReleased", "MiddleReleased", "DialogLeft", "DialogRight", "DialogMiddle", "Drag",
            "Drop",       "DragCancelled", "DragEnded",  "HoverBegin",    "HoverMove",      "HoverEnd",
            "Activated",  "Timer",       "Selection",    "Value",         "Radio",          "Slider",
        };
        return code >= 0 && code < UI::ElementEvent::CodeCount ? names[code] : "?";
    }

    UI::Element::UpdateState State(int32_t x, int32_t y, const char* buttons, int32_t dragX, int32_t dragY)
    {
        UI::Element::UpdateState state;
        state.mouseX = x;
        state.mouseY = y;
        // The search is case-sensitive, so "lL" sets both released and pressed, and the order of
        // letters is irrelevant. The string must not be null.
        state.leftPressed = std::strchr(buttons, 'L') != nullptr;
        state.middlePressed = std::strchr(buttons, 'M') != nullptr;
        state.rightPressed = std::strchr(buttons, 'R') != nullptr;
        state.leftReleased = std::strchr(buttons, 'l') != nullptr;
        state.middleReleased = std::strchr(buttons, 'm') != nullptr;
        state.rightReleased = std::strchr(buttons, 'r') != nullptr;
        state.leftHeld = std::strchr(buttons, 'H') != nullptr;
        state.rightHeld = std::strchr(buttons, 'h') != nullptr;
        state.dragging = std::strchr(buttons, 'd') != nullptr;
        state.dragOffsetX = dragX;
        state.dragOffsetY = dragY;
        return state;
    }
}
