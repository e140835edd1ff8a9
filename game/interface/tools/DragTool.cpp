/*
 * Turns mouse presses into a rectangle of map tiles and supplies the helpers that measure, draw
 * and fill it. In HandleInput a press sets startTile; on later calls ShowSpan moves endTile with
 * the pointer and passes the subclass's Evaluate result to the bar, and Finish hands both tiles to
 * Apply. The flags dragging and awaitingSecondClick carry the state from call to call. ShowSpan
 * and Finish use the controller unchecked and rely on HandleInput having tested it.
 */
#include "interface/tools/DragTool.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "math/Transform.h"
#include "volume/Box.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_ABSTRACT(DragTool, Tool);

DragTool::DragTool()
    : dragging(false), awaitingSecondClick(false), startTile(-1), endTile(-1), soundTile(-1)
{
}

DragTool::~DragTool() {}

void DragTool::Deactivate(ComponentDescription*)
{
    if (controller != nullptr)
        controller->CloseBar();
}

// The span advances in HandleInput, so nothing is left to do here.
void DragTool::Update(const System::Time&, bool) {}

// Splits each index into column and row, then sorts each axis by itself, so the drag may run in
// any direction. On a map of size 10, tiles 47 and 23 are (7, 4) and (3, 2) and give x 3 to 7, y 2
// to 4: 5 wide and 3 high. A size of 0 or less counts as 1 to avoid dividing by zero.
DragTool::Span DragTool::SpanOf(int32_t a, int32_t b, int32_t mapSize)
{
    const int32_t n = mapSize > 0 ? mapSize : 1;
    const int32_t xa = a % n;
    const int32_t ya = a / n;
    const int32_t xb = b % n;
    const int32_t yb = b / n;
    return Span{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

TileMap* DragTool::GetTileMap() { return RunningGame::GetTileMap(); }

System::String DragTool::GetStatusKey(int32_t status) const
{
    const ToolbarDescription* toolbar =
        description != nullptr ? description->GetDescription<ToolbarDescription>() : nullptr;
    // A list of three keys has no entry for status 3, which then yields an empty string.
    if (toolbar == nullptr || status < 0 || status >= toolbar->messageKeys.GetCount())
        return System::String();
    return toolbar->messageKeys[status];
}

bool DragTool::IsRestricted() const { return controller != nullptr && controller->restricted; }

bool DragTool::IsRequiredRect(const Span& span) const
{
    const TileMap* map = GetTileMap();
    if (controller == nullptr || map == nullptr || controller->requiredStart < 0 || controller->requiredEnd < 0)
        return false;
    const int32_t n = map->GetSize();
    // The span is already sorted, so this matches only when requiredStart holds the lower x and y
    // and requiredEnd the higher. The player may still drag between those corners in either
    // direction.
    return span.x0 == controller->requiredStart % n && span.y0 == controller->requiredStart / n &&
           span.x1 == controller->requiredEnd % n && span.y1 == controller->requiredEnd / n;
}

bool DragTool::SizeRect(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                        int32_t& count, Span& span)
{
    const TileMap* map = GetTileMap();
    // The outputs are set before the check so that a caller can show them after a failure too;
    // only span is left untouched then.
    labelMode = LabelSize;
    count = 1;
    width = 0;
    height = 0;
    if (map == nullptr || start < 0 || end < 0)
        return false;
    span = SpanOf(start, end, map->GetSize());
    width = span.Width();
    height = span.Height();
    return true;
}

bool DragTool::GetShownSpan(int32_t& start, int32_t& end) const
{
    if (dragging)
    {
        start = startTile;
        end = endTile;
    }
    else
    {
        start = ToolController::GetTileUnderMouse();
        end = start;
    }
    // While marking, startTile is a real tile; this catches the idle case with the pointer off the
    // map.
    if (start < 0)
        return false;
    if (end < 0)
        end = start;
    return true;
}

void DragTool::AddRectMarks(const Span& span, int32_t frame, uint32_t colour,
                            Collection::Array<ToolController::TileMark>& marks)
{
    for (int32_t y = span.y0; y <= span.y1; ++y)
    {
        for (int32_t x = span.x0; x <= span.x1; ++x)
            marks.Add(ToolController::TileMark{x, y, frame, colour, 0});
    }
}

void DragTool::DrawRequiredRect(Video::Context& context) const
{
    const TileMap* map = GetTileMap();
    if (!IsRestricted() || map == nullptr || controller->requiredStart < 0 || controller->requiredEnd < 0)
        return;
    Collection::Array<ToolController::TileMark> marks;
    AddRectMarks(SpanOf(controller->requiredStart, controller->requiredEnd, map->GetSize()),
                 ToolController::FrameTile, ToolController::OverlayYellow, marks);
    ToolController::DrawSelection(context, marks, Collection::Array<ToolController::LineMark>());
}

ComponentEntity* DragTool::AddEntityOver(ComponentDescription* kind, const Span& span, int32_t rotation) const
{
    GameLoop* game = GameLoop::Get();
    if (kind == nullptr || game == nullptr || game->entityManager == nullptr)
        return nullptr;
    ComponentEntity* entity = new ComponentEntity(kind);
    // Footprint and transform are set before AddEntity, so the entity joins the game already in
    // its place. A kind without one of these components skips that step.
    if (MapComponent* map = entity->GetComponent<MapComponent>())
        map->SetRect(span.x0, span.y0, span.Width(), span.Height(), rotation);
    if (ModelComponent* model = entity->GetComponent<ModelComponent>())
    {
        Math::Vector3 corners[ToolController::TileCornerCount];
        ToolController::GetTileCorners(span.x0, span.y0, span.x1, span.y1, corners);
        // The average is the middle of the rectangle only because corners 0 and 3 lie diagonally
        // opposite; another pair would shift the model to an edge.
        const Math::Vector3 middle = (corners[0] + corners[3]) * Math::Scalar(0.5f);
        model->SetTransform(middle, static_cast<float>(rotation));
    }
    game->entityManager->AddEntity(entity, kind->updateGroup);
    return entity;
}

bool DragTool::ArePieceKindsSound(const Object::ExternalPtr<ComponentDescription>* kinds, int32_t count)
{
    // The null test has to come first, as the other two go through the pointer. A count of 0
    // passes.
    for (int32_t i = 0; i < count; ++i)
    {
        if (kinds[i].IsNull() || kinds[i]->GetDescription<MapDescription>() == nullptr ||
            kinds[i]->GetDescription<ModelDescription>() == nullptr)
            return false;
    }
    return true;
}

ComponentEntity* DragTool::AddPiece(ComponentDescription* kind, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t yaw, ComponentEntity* composite)
{
    GameLoop* game = GameLoop::Get();
    const TileMap* map = GetTileMap();
    if (kind == nullptr || game == nullptr || game->entityManager == nullptr || map == nullptr)
        return nullptr;
    ComponentEntity* piece = new ComponentEntity(kind);
    if (MapComponent* footprint = piece->GetComponent<MapComponent>())
        footprint->SetRect(x, y, width, height, yaw);
    if (ModelComponent* model = piece->GetComponent<ModelComponent>())
    {
        const int32_t n = map->GetSize();
        const Math::Vector3 first = map->GetTileCentre(x + y * n);
        // The last tile is inclusive, hence the - 1 on both axes. On a map of size 10, a piece at
        // (4, 3) of 2 x 3 tiles runs from index 34 to index 55. Width and height must be at least
        // 1.
        const Math::Vector3 last = map->GetTileCentre(x + width - 1 + (y + height - 1) * n);
        model->SetTransform((first + last) * Math::Scalar(0.5f), static_cast<float>(yaw));
    }
    // EditTool::PickEntity casts the owner of a hit mesh back to ComponentEntity, so the user data
    // must stay a pointer of that type.
    if (PickingComponent* picking = piece->GetComponent<PickingComponent>())
        picking->SetUserData(composite);
    if (MultiObjectComponent* pieces =
            composite != nullptr ? composite->GetComponent<MultiObjectComponent>() : nullptr)
        pieces->AddChild(piece);
    game->entityManager->AddEntity(piece, kind->updateGroup);
    return piece;
}

bool DragTool::CancelOperation()
{
    if (!dragging)
        return false;
    dragging = false;
    awaitingSecondClick = false;
    if (controller != nullptr)
        controller->CloseBar();
    return true;
}

void DragTool::ShowSpan(int32_t tile)
{
    // Off the map the end stays on the last tile reached, so the bar keeps showing a valid span;
    // Finish learns separately that the pointer is over no tile.
    if (tile >= 0)
        endTile = tile;
    // soundTile is kept between spans, so the sound also plays when a new span begins on a tile
    // other than the last one that sounded.
    if (endTile != soundTile)
    {
        soundTile = endTile;
        controller->PlayMoveSound();
    }
    // Defaults that leave the size text blank if an Evaluate does not fill its outputs.
    int32_t labelMode = LabelNone;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    const int32_t status = Evaluate(startTile, endTile, labelMode, width, height, count);
    if (controller->createBar != nullptr)
        controller->UpdateCreateBar(width, height, GetStatusKey(status), status == StatusPossible,
                                    labelMode == LabelNone, labelMode == LabelCount, count, startTile, endTile,
                                    Volume::Box(), Math::Transform::Identity());
}

void DragTool::Finish(bool overTile)
{
    // Without a tile under the pointer Apply is not called at all, although endTile still holds
    // the last valid tile.
    if (overTile && Apply(startTile, endTile))
        controller->PlayPlaceSound();
    else
        controller->PlayErrorSound();
    dragging = false;
    awaitingSecondClick = false;
    controller->CloseBar();
}

bool DragTool::HandleInput(bool mouseFree)
{
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (controller == nullptr || keys == nullptr)
        return true;
    const bool pressed = keys->Pressed(0, GlobalResources::ActionMouseLeft);
    const bool released = keys->Released(0, GlobalResources::ActionMouseLeft);
    if (!mouseFree)
    {
        // The span survives the pointer crossing a window while the button stays down.
        controller->CloseBar();
        // A release over a window drops the span with no Apply and no sound.
        if (released)
        {
            dragging = false;
            awaitingSecondClick = false;
        }
        return true;
    }
    if (!dragging)
    {
        if (!pressed)
            return true;
        const int32_t tile = ToolController::GetTileUnderMouse();
        startTile = tile;
        endTile = tile;
        if (tile >= 0)
        {
            dragging = true;
            awaitingSecondClick = false;
            controller->CreateBar(description);
        }
        return true;
    }

    // The bar was closed if the pointer crossed a window during the drag, so it is opened again
    // here.
    if (controller->createBar == nullptr)
        controller->CreateBar(description);
    const int32_t tile = ToolController::GetTileUnderMouse();
    // Runs before either Finish below, so that Apply gets the tile under the pointer now and not
    // the one from the previous call.
    ShowSpan(tile);
    if (awaitingSecondClick)
    {
        if (pressed)
            Finish(tile >= 0);
    }
    else if (released || keys->GetValue(0, GlobalResources::ActionMouseLeft) == 0)
    {
        // Reached on a release, or when the button is found up without one. Equal ends mean a
        // click, or a drag that came back to its start, so the span stays open for a second click.
        if (endTile == startTile)
            awaitingSecondClick = true;
        else
            Finish(tile >= 0);
    }
    return true;
}
