#pragma once

#include "interface/tools/Tool.h"

namespace UI
{
    class DialogInstance;
}

// The default tool, active whenever no building type is chosen: it selects one entity at a time. The selection
// holds the entity until another is selected, the selection ends, or the entity leaves the game (the controller
// then replaces the tool, since RefersTo holds).
class EditTool : public Tool
{
    REFLECTED_TYPE(EditTool);

public:
    EditTool() : window(nullptr), selected(nullptr) {}
    ~EditTool() override;

    void Activate(ToolSetting*) override {}
    // Ends the selection.
    void Deactivate(ComponentDescription* next) override;
    bool HandleInput(bool mouseFree) override;
    void Update(const System::Time&, bool) override {}
    void Draw(Video::Context&, bool) override {}
    bool CancelOperation() override { return false; }
    bool RefersTo(ComponentEntity* entity) const override { return entity != nullptr && entity == selected; }

    virtual ComponentEntity* GetSelectedEntity() const { return selected; }

    // Selects the entity; selecting the selected one again changes nothing.
    void Select(ComponentEntity* entity);
    void Deselect();

    UI::DialogInstance* window;  // the window of the selected entity
    ComponentEntity* selected;
};
