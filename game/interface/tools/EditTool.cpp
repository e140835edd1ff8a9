/*
 * Lets the player select an entity with a click and keeps its outline and window in step with the
 * selection. HandleInput finds the entity through PickEntity and passes it to Select, which ends
 * the old selection, gets a window and switches the outline on. Update then moves the window with
 * the entity, or ends the selection when the entity has no rectangle on screen. window and
 * selected are set together in Select and cleared together in Deselect, and the other methods
 * count on that pairing.
 */
#include "interface/tools/EditTool.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "entity/ComponentEntity.h"
#include "entity/HighlightComponent.h"
#include "entity/MultiObjectComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/ToolController.h"
#include "picking/Scene.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"
#include "volume/Rectangle.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE(EditTool, Tool);

namespace
{
    // Switches the entity's outline to the state; nothing without a highlight component or when it is so already.
    void EditToolSwitchOutline(ComponentEntity* entity, bool on)
    {
        if (HighlightComponent* highlight = entity != nullptr ? entity->GetComponent<HighlightComponent>() : nullptr)
            highlight->SetHighlight(on);
    }

    // A pinned window stays where the player put it and outlives the selection.
    bool EditToolWindowPinned(const UI::DialogInstance* window)
    {
        // The two window types are told apart here: a tool window counts as pinned while it is
        // movable, an entity window by its own flag. A window that is neither is not pinned.
        if (const ToolUI* frame = ToolUI::Of(window))
            return frame->IsMovable();
        const EntityUI* host = EntityUI::Of(window);
        return host != nullptr && host->IsPinned();
    }
}

EditTool::~EditTool() {}

void EditTool::Deactivate(ComponentDescription*) { Deselect(); }

ComponentEntity* EditTool::PickEntity()
{
    Math::Vector3 origin;
    Math::Vector3 direction;
    if (!ToolController::GetMouseRay(origin, direction))
        return nullptr;
    ComponentEntity* candidate = nullptr;
    const GameLoop* game = GameLoop::Get();
    const int32_t tile = ToolController::GetTileOnRay(origin, direction);
    if (tile >= 0 && game != nullptr && game->tileMap != nullptr)
    {
        // The blocking entity wins over the occupant when a tile has both.
        candidate = game->tileMap->GetBlocking(tile);
        if (candidate == nullptr)
            candidate = game->tileMap->GetOccupant(tile);
    }
    const Picking::Scene* scene = game != nullptr ? game->pickingScene : nullptr;
    Math::Vector3 hit;
    Math::Vector3 normal;
    const int handle =
        scene != nullptr ? scene->Intersect(origin, direction, Math::Scalar(ToolController::PickDistance), hit, normal)
                         : -1;
    // A mesh hit overrides the tile's entity, since the ray may meet a tall model in front of the
    // tile it ends on. The cast is unchecked, so each mesh in the scene must carry a
    // ComponentEntity as its user data.
    if (handle >= 0)
        candidate = static_cast<ComponentEntity*>(scene->GetUserData(static_cast<unsigned>(handle)));
    return candidate;
}

bool EditTool::HandleInput(bool mouseFree)
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (!mouseFree || keys == nullptr || !keys->Pressed(0, GlobalResources::ActionMouseLeft))
        return true;
    // A restriction that names no selectable type blocks selecting altogether, so the pick is
    // skipped.
    if (controller != nullptr && controller->restricted && controller->selectableDescription == nullptr)
        return true;
    ComponentEntity* candidate = PickEntity();
    // A click on empty ground keeps the current selection.
    if (candidate == nullptr || candidate == selected)
        return true;
    if (controller != nullptr && controller->restricted &&
        candidate->componentDescription.Get() != controller->selectableDescription)
        return true;
    Select(candidate);
    return true;
}

void EditTool::Update(const System::Time&, bool)
{
    if (window == nullptr)
        return;
    // Tested before the screen check, so a pinned window is neither moved nor closed when its
    // entity goes out of view.
    if (EditToolWindowPinned(window))
        return;
    EntityUI* host = EntityUI::Of(window);
    Volume::Rectangle rect;
    if (!ToolController::GetEntityScreenRect(host != nullptr ? host->entity : selected, rect))
    {
        Deselect();
        return;
    }
    // The rectangle is in interface units already: the window's corner is placed without a further conversion.
    int32_t width = 0;
    int32_t height = 0;
    if (UI::Element* root = window->GetRoot())
        root->GetPaddedSize(width, height);
    // The window's bottom edge rests on the top of the entity's rectangle. With a centre x of 400,
    // a top of 300 and a window of 200 x 120, its corner goes to (300, 180).
    const float anchorX = rect.Center().AsFloat2()[0];
    const float anchorY = rect.MinCorner().AsFloat2()[1];
    window->SetUpperLeft(static_cast<int32_t>(anchorX) - width / 2, static_cast<int32_t>(anchorY) - height, false);
    const GameLoop* game = GameLoop::Get();
    // Pinning after the first placement makes later updates return early, so in the tutorial the
    // window stays where it was put.
    if (host != nullptr && game != nullptr && (game->ruleFlags & GameLoop::RuleTutorial) != 0)
        host->Pin();
}

void EditTool::Select(ComponentEntity* entity)
{
    if (entity == selected)
        return;
    // The old selection ends even if the new entity turns out to have no window.
    Deselect();
    if (entity == nullptr)
        return;
    // Looking for an open window first avoids a second one for an entity whose pinned window
    // outlived an earlier selection.
    UI::DialogInstance* open = controller != nullptr ? controller->FindEntityWindow(entity) : nullptr;
    if (open == nullptr)
        open = ToolController::OpenEntityWindow(entity);
    if (open == nullptr)
        return;
    window = open;
    selected = entity;
    SetHighlight();
}

void EditTool::Deselect()
{
    // Must come before selected is cleared, as the outline is switched off through that pointer.
    ClearHighlight();
    if (window == nullptr)
        return;
    UI::DialogInstance* closing = window;
    // Both fields are cleared before CloseDialog, so the tool no longer holds a window that is
    // being closed.
    window = nullptr;
    selected = nullptr;
    const GameLoop* game = GameLoop::Get();
    if (!EditToolWindowPinned(closing) && game != nullptr && game->userInterface != nullptr)
        game->userInterface->CloseDialog(closing);
}

void EditTool::SetHighlight()
{
    ClearHighlight();
    SwitchHighlight(true);
}

void EditTool::ClearHighlight() { SwitchHighlight(false); }

void EditTool::SwitchHighlight(bool on) { SwitchOutline(selected, on); }

void EditTool::SwitchOutline(ComponentEntity* entity, bool on)
{
    if (entity == nullptr)
        return;
    if (const MultiObjectComponent* composite = entity->GetComponent<MultiObjectComponent>())
    {
        // Goes one level deep: pieces of a piece are not visited. A null child is skipped by the
        // helper.
        for (int32_t i = 0; i < composite->children.GetCount(); ++i)
            EditToolSwitchOutline(composite->children[i], on);
    }
    EditToolSwitchOutline(entity, on);
}
