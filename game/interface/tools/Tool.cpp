#include "interface/tools/Tool.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(ToolSetting, Object::Internal);
REFLECTED_TYPE_DEFINE(RotationSetting, ToolSetting);
REFLECTED_TYPE_DEFINE_ABSTRACT(Tool, Object::Internal);

ToolSetting::~ToolSetting() {}

RotationSetting::~RotationSetting() {}

void RotationSetting::Turn(int32_t steps)
{
    rotation = ((rotation + steps) % QuarterTurns + QuarterTurns) % QuarterTurns;
}

Tool::~Tool() {}

bool Tool::RefersTo(ComponentEntity*) const { return false; }

uint32_t Tool::GetSettingType() const { return 0; }

int32_t Tool::GetCursor() const { return CursorHand; }
