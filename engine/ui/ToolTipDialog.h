#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class Element;
    class UserInterface;

    // The small dialog the user interface opens beside the mouse while it rests on an element with a tool tip.
    // Its look is wholly its dialog resource's; the class puts the tool-tip text into parameter 0 of the
    // resource's text element named "textToolTip" and keeps its lower left corner at the mouse. The element that
    // shows it is its user object and that element's dialog its parent, so it closes with that dialog.
    class QUENDLE_API ToolTipDialog : public DialogInstance
    {
        REFLECTED_TYPE(ToolTipDialog);

    public:
        // The name of the resource's element that shows the text.
        static const wchar_t* const TextElementName;

        // Empty, for the type record.
        ToolTipDialog() = default;
        // The instance of the tool-tip resource for the element, joining the parent's children; no settings.
        ToolTipDialog(UserInterface* ui, const Dialog* dialog, DialogInstance* parent, Element* element);
        ~ToolTipDialog() override;

        // Parameter 0 of the "textToolTip" text element; nothing when the resource has no such element or its
        // text has no parameter.
        void SetText(const System::String& text);
        // Puts the lower left corner at (x, y) in units, kept on the screen: near the top edge the tool tip is
        // pushed down to 0 and covers the point.
        void SetPosition(int32_t x, int32_t y);
    };
}
