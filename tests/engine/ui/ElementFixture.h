#pragma once

// A plain element and its description for the interface's element tests: a box of a fixed natural size that
// places itself by the element rule and grants its whole rectangle to each child; a dialog that logs the events
// delivered to it; update states for mouse positions and buttons.

#include "engine/ui/InterfaceFixture.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ElementFixture
{
    class BoxElement : public UI::Element
    {
        REFLECTED_TYPE(BoxElement);

    public:
        int32_t naturalWidth = 0;
        int32_t naturalHeight = 0;
        int32_t measured = 0;  // how often it measured itself

        void ComputeSize() override;
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

        // Sets the layout rectangle as it stands, for tests of what follows layout.
        void Place(int32_t left, int32_t top, int32_t right, int32_t bottom);
    };

    // A box with the base fields of its stored base block and a natural size of 0.
    class BoxDescription : public UI::ElementDescription
    {
        REFLECTED_TYPE(BoxDescription);

    public:
        static constexpr int32_t FileVersion = 0xF00 + UI::ElementDescription::FileVersion;

        int32_t GetFileVersion() const override { return FileVersion; }
        Object::External* Reconstruct() override;
        void Destruct() override;
        UI::Element* CreateInstance(const UI::Dialog* dialog) const override;
    };

    // Logs each delivered event as "<element name> <code name>(a,b,c)"; "-" for a null element.
    class LoggingDialog : public UI::DialogInstance
    {
    public:
        using UI::DialogInstance::DialogInstance;

        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override;
        void SetHovering(bool hovering) { _hovering = hovering; }

        std::vector<std::string> events;
        std::vector<void*> data;  // of each event
    };

    const char* CodeName(int32_t code);

    // The mouse at (x, y); buttons named by letters: "L", "M", "R" pressed, "l", "m", "r" released, "H" left held
    // (with the drag offset given), "h" right held, "d" dragging.
    UI::Element::UpdateState State(int32_t x, int32_t y, const char* buttons = "", int32_t dragX = 0,
                                   int32_t dragY = 0);
}
