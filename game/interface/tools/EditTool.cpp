#include "interface/tools/EditTool.h"

REFLECTED_TYPE_DEFINE(EditTool, Tool);

EditTool::~EditTool() {}

void EditTool::Deactivate(ComponentDescription*) { Deselect(); }

bool EditTool::HandleInput(bool) { return true; }

void EditTool::Select(ComponentEntity* entity)
{
    if (entity == selected)
        return;
    Deselect();
    selected = entity;
}

void EditTool::Deselect()
{
    window = nullptr;
    selected = nullptr;
}
