#pragma once

#include "system/Api.h"
#include "ui/GroupElement.h"

#include <cstdint>

namespace UI
{
    // A page set: a group that shows exactly one of its children, its active page, or none (-1). Being a group, it
    // measures, places, updates and draws only the shown child, so it takes that page's size and only that page
    // receives input.
    class QUENDLE_API PageElement : public GroupElement
    {
        REFLECTED_TYPE(PageElement);

    public:
        static constexpr int32_t NoPage = -1;

        // Active page 0.
        PageElement();
        PageElement(const PageElement& source) = default;
        PageElement& operator=(const PageElement& source) = default;
        ~PageElement() override;

        // Ignores an index below -1, at or above the child count, or equal to the active page. Otherwise shows the
        // indexed child and hides every other one; the page set and each child whose hidden flag changed are marked
        // for measuring with their ancestors.
        void SetActivePage(int32_t index);
        int32_t GetActivePage() const { return _activePage; }

    private:
        friend class PageDescription;

        int32_t _activePage;
    };
}
