/*
 * Fills and places a tool tip. SetText should come before SetPosition, because the position
 * depends on the measured height of the text.
 */
#include "ui/ToolTipDialog.h"

#include "ui/Element.h"
#include "ui/TextElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ToolTipDialog, UI::DialogInstance);

    const wchar_t* const ToolTipDialog::TextElementName = L"textToolTip";

    ToolTipDialog::ToolTipDialog(UserInterface* ui, const Dialog* dialog, DialogInstance* parent, Element* element)
        : DialogInstance(ui, dialog, parent, element, nullptr, 0)
    {
    }

    ToolTipDialog::~ToolTipDialog() {}

    void ToolTipDialog::SetText(const System::String& text)
    {
        // The element is looked up by name on each call, so no pointer to it is kept.
        Object::InternalPtr<TextElement> shown(FindElement(System::String(TextElementName)));
        if (shown.Get() == nullptr || shown->GetParameterCount() == 0)
            return;
        shown->SetParameter(0, text);
    }

    void ToolTipDialog::SetPosition(int32_t x, int32_t y)
    {
        if (_root == nullptr)
            return;
        // Measured now, so that a tool tip given its text before its first layout already stands on the point.
        _root->ComputeSize();
        // The upper left is set from the lower left: y 300 with a height of 40 gives 260.
        SetUpperLeft(x, y - _root->GetLayoutHeight(), false);
    }
}
