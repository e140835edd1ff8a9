#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class ElementDescription;

    // A tab set: a strip of tab buttons above a body; the active tab's container is shown in the body's frame and
    // the others are hidden. Slot 0 holds the strip background, 1 the body background, 2 the body frame, then
    // each tab i its button (slot 2i + 3) and its container (slot 2i + 4). Clicking a tab's button makes it the
    // active tab; the tab set raises no event of its own (controllers hear the button's ButtonActivated). A
    // connector of three sprites joins the active button to the body.
    //
    // Missing parts are skipped wherever the tab set walks them; a tab set made without one of its fixed parts or
    // a tab's button or container, or laid out without any tab, is disabled.
    class QUENDLE_API TabElement : public Element
    {
        REFLECTED_TYPE(TabElement);

    public:
        static constexpr int32_t SlotStrip = 0;
        static constexpr int32_t SlotBody = 1;
        static constexpr int32_t SlotFrame = 2;
        static constexpr int32_t FixedSlotCount = 3;
        enum ConnectorPiece : int32_t
        {
            ConnectorLeft = 0,
            ConnectorMiddle = 1,
            ConnectorRight = 2,
            ConnectorPieceCount = 3,
        };
        // How far the connector reaches into the button above and the frame below.
        static constexpr int32_t ConnectorOverlap = 4;

        // No tabs, margin 0, invalid connector, active tab 0.
        TabElement();
        TabElement(const TabElement& source) = default;
        TabElement& operator=(const TabElement& source) = default;
        ~TabElement() override;

        // With m the margin: the buttons' padded widths plus m after each and m before the first make the strip
        // width, the tallest button the strip height; the measured size is the largest container (hidden ones
        // too) plus 2m across and the strip height plus 3m down. The minimum size is not applied here.
        void ComputeSize() override;
        // Its border; itself by its alignment in (L, T, R, B); the strip over (L, T, L + strip width, S) with
        // S = T + strip height + m, the body over (L, S, R, B), the frame and the active container over (L + m,
        // S + m, R - m, B - m), the buttons left to right at T + m with m between them.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, strip, body, frame and buttons, the connector in the element's colour as stored, then the
        // active container; the alpha goes to the children unchanged.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The children first; then the first tab whose button was activated in this update becomes the active tab.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Adds a tab made from the button and the container descriptions (in a plain dialog: no overrides), shown
        // when it is the active tab, and returns its container. Nothing, and null, when either description is empty.
        Element* AddTab(Object::ExternalPtr<ElementDescription> button, Object::ExternalPtr<ElementDescription> container);
        // Shows the indexed tab's container and hides the others when the index differs from the active tab. No
        // event.
        void SetActiveTab(int32_t index);
        int32_t GetActiveTab() const { return _activeTab; }
        int32_t GetTabCount() const { return _tabCount; }
        int32_t GetMargin() const { return _margin; }
        int32_t GetStripWidth() const { return _stripWidth; }
        int32_t GetStripHeight() const { return _stripHeight; }
        Sprite GetConnector(ConnectorPiece piece) const { return _connector[piece]; }
        // The tab's button and container; null for a missing one or an index outside the tabs.
        Element* GetButton(int32_t tab) const { return TabSlot(tab, GetButtonIndex(tab)); }
        Element* GetContainer(int32_t tab) const { return TabSlot(tab, GetContainerIndex(tab)); }

    private:
        friend class TabDescription;

        static int32_t GetButtonIndex(int32_t tab) { return 2 * tab + FixedSlotCount; }
        static int32_t GetContainerIndex(int32_t tab) { return 2 * tab + FixedSlotCount + 1; }
        Element* SlotAt(int32_t slot) const { return slot >= 0 && slot < _children.GetCount() ? _children[slot] : nullptr; }
        Element* TabSlot(int32_t tab, int32_t slot) const { return tab >= 0 && tab < _tabCount ? SlotAt(slot) : nullptr; }
        // Shows and places the active tab's container; hides the others.
        void UpdateContainers();
        // Whether the fixed parts and every tab's button and container are present.
        bool HasAllParts() const;

        int32_t _tabCount;
        int32_t _margin;
        Sprite _connector[ConnectorPieceCount];
        int32_t _activeTab;
        int32_t _stripHeight;
        int32_t _stripWidth;
    };
}
