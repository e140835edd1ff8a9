/*
 * Supplies the defaults a tool inherits when it holds no entity, keeps no setting and needs no
 * special cursor, plus the rotation wrap and the build limit test.
 */
#include "interface/tools/Tool.h"

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(ToolSetting, Object::Internal);
REFLECTED_TYPE_DEFINE(RotationSetting, ToolSetting);
REFLECTED_TYPE_DEFINE_ABSTRACT(Tool, Object::Internal);

ToolSetting::~ToolSetting() {}

RotationSetting::~RotationSetting() {}

void RotationSetting::Turn(int32_t steps)
{
    // C++ remainders keep the sign, hence the second wrap: from 0, one step back gives -1, then
    // (-1 + 4) % 4 = 3.
    rotation = ((rotation + steps) % QuarterTurns + QuarterTurns) % QuarterTurns;
}

Tool::~Tool() {}

bool Tool::RefersTo(ComponentEntity*) const { return false; }

uint32_t Tool::GetSettingType() const { return 0; }

int32_t Tool::GetCursor() const { return CursorHand; }

bool Tool::IsBuildLimitReached() const
{
    const ToolbarDescription* toolbar =
        description != nullptr ? description->GetDescription<ToolbarDescription>() : nullptr;
    const GameLoop* game = GameLoop::Get();
    // A negative limit means no limit.
    if (toolbar == nullptr || toolbar->buildLimit < 0 || game == nullptr || game->townManager == nullptr)
        return false;
    return game->townManager->CountBuildingsOfType(description) >= toolbar->buildLimit;
}
