#pragma once

#include "interface/tools/Tool.h"

namespace UI
{
    class DialogInstance;
}

// The default tool, active whenever no building type is chosen: a left click selects the entity under the mouse
// (a picking mesh hit before the tile's blocking entity or occupant), outlines it (a composite with all its pieces)
// and opens its window, or adopts one already open. The unpinned window sits centred above the entity and follows it;
// it closes when the entity leaves the screen or another is selected. Under the tutorial's restriction only entities
// of the selectable building type are picked. The selection holds the entity until another is selected, the
// selection ends, or the entity leaves the game (the controller then replaces the tool, since RefersTo holds).
class EditTool : public Tool
{
    REFLECTED_TYPE(EditTool);

public:
    EditTool() : window(nullptr), selected(nullptr) {}
    ~EditTool() override;

    void Activate(ToolSetting*) override {}
    // Ends the selection.
    void Deactivate(ComponentDescription* next) override;
    // Picks on a left click with the mouse free; always true.
    bool HandleInput(bool mouseFree) override;
    // Keeps an unpinned window over its entity; closes it when the entity leaves the screen.
    void Update(const System::Time& elapsed, bool mouseFree) override;
    void Draw(Video::Context&, bool) override {}
    bool CancelOperation() override { return false; }
    bool RefersTo(ComponentEntity* entity) const override { return entity != nullptr && entity == selected; }

    virtual ComponentEntity* GetSelectedEntity() const { return selected; }

    // The entity under the mouse: the tile's blocking entity or else its occupant, replaced by the owner of a
    // picking mesh hit; null when none.
    static ComponentEntity* PickEntity();
    // Selects the entity and opens or adopts its window; selecting the selected one again changes nothing, and an
    // entity whose kind has no window stays unselected.
    void Select(ComponentEntity* entity);
    // Ends the selection; the window closes unless it is pinned.
    void Deselect();
    // The selection outline of the selected entity and, for a composite, of each of its pieces.
    void SetHighlight();
    void ClearHighlight();
    // Switches the outline of the entity and, for a composite, of each of its pieces to the state where it differs;
    // entities without an outline are skipped.
    static void SwitchOutline(ComponentEntity* entity, bool on);

    UI::DialogInstance* window;  // the window of the selected entity
    ComponentEntity* selected;

private:
    // Switches the outline of the entity and of its pieces to the state where it differs.
    void SwitchHighlight(bool on);
};
