/*
 * Switches pages by setting the hidden flag on all children but one and clearing it on that one.
 */
#include "ui/PageElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(PageElement, GroupElement);

    constexpr int32_t PageElement::NoPage;

    PageElement::PageElement() : _activePage(0) {}

    PageElement::~PageElement() {}

    void PageElement::SetActivePage(int32_t index)
    {
        // With three children, -1 to 2 are accepted. NoPage equals no loop index below, so
        // choosing it hides them all.
        if (index < NoPage || index >= _children.GetCount() || index == _activePage)
            return;
        _activePage = index;
        SetNeedsSizeCalc();
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            // SetFlagsOnOff marks a child whose hidden flag changes, with its ancestors.
            if (Element* child = _children[i])
                child->SetFlagsOnOff(i == index ? 0u : uint32_t(FlagHidden), i == index ? uint32_t(FlagHidden) : 0u);
        }
    }
}
