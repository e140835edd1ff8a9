/*
 * Lays out a fenced rectangle and builds it piece by piece under one enclosure entity. PlaceGate
 * is the common source of the gate's tiles, position and yaw: Update uses it for the ghost,
 * Evaluate to test a span and Apply to build, so the three agree while the rotation stays the
 * same. Activate has to run first, as it fills the descriptions, the gate size and the ghost that
 * the rest read. Apply evaluates the span again before it creates anything, and hands the
 * enclosure to the entity manager last.
 */
#include "interface/tools/FencedTool.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/Scene.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "math/Transform.h"

REFLECTED_TYPE_DEFINE(FencedTool, DragTool);

namespace
{
    // The gate's yaw by quarter turns.
    constexpr int32_t FencedGateYaws[RotationSetting::QuarterTurns] = {0, -90, 180, 90};
    constexpr int32_t FullTurn = 360;

    // Brings a yaw from the gate table into 0 to 359: -90 becomes 270. One added turn is enough,
    // as the table goes no lower than -90.
    int32_t FencedNormalised(int32_t yaw) { return yaw < 0 ? yaw + FullTurn : yaw; }
}

FencedTool::FencedTool()
    : fencedDescription(nullptr), gateModel(nullptr), rotationSetting(nullptr), ghostHandle(-1), gateWidth(0),
      gateHeight(0), ghost(nullptr)
{
}

FencedTool::~FencedTool() { delete ghost; }

uint32_t FencedTool::GetSettingType() const { return RotationSetting::TypeId(); }

// A missing description does not fail here but later: without a footprint for the gate, gateWidth
// stays 0 from the constructor and PlaceGate refuses each span.
void FencedTool::Activate(ToolSetting* kept)
{
    fencedDescription = description != nullptr ? description->GetDescription<CreateFencedDescription>() : nullptr;
    ComponentDescription* gate = fencedDescription != nullptr ? fencedDescription->pieces[PieceGate].Get() : nullptr;
    gateModel = gate != nullptr ? gate->GetDescription<ModelDescription>() : nullptr;
    // The type's own placed footprint would make the controller choose the placement tool for it: a type may leave
    // the footprint to its gate.
    const CreatePlacedDescription* placed =
        description != nullptr ? description->GetDescription<CreatePlacedDescription>() : nullptr;
    if (placed == nullptr && gate != nullptr)
        placed = gate->GetDescription<CreatePlacedDescription>();
    if (placed != nullptr)
    {
        gateWidth = placed->width;
        gateHeight = placed->height;
    }
    rotationSetting = kept != nullptr && kept->IsDerivedFrom(RotationSetting::TypeId())
                          ? static_cast<RotationSetting*>(kept)
                          : nullptr;
    ghost = new Graphics::MeshInstance();
    const ModelSet* set = gateModel != nullptr ? gateModel->GetModelSet(0) : nullptr;
    if (set != nullptr && set->meshes.GetCount() > 0)
        ghost->SetMesh(set->meshes[set->meshes.GetCount() - 1]);
    ghost->UpdateHierarchy();
}

// A handle of -1 marks a ghost outside the scene, so repeated calls are harmless. The handle is
// reset even when the scene is gone, which keeps a stale number from being used later.
void FencedTool::RemoveGhostFromScene()
{
    const GameLoop* game = GameLoop::Get();
    if (ghostHandle >= 0 && game != nullptr && game->scene != nullptr)
        game->scene->RemoveObject(static_cast<unsigned>(ghostHandle));
    ghostHandle = -1;
}

void FencedTool::Deactivate(ComponentDescription* next)
{
    // The scene was given this pointer, so the ghost has to leave it before the delete. The null
    // set afterwards keeps the destructor from deleting it twice.
    RemoveGhostFromScene();
    delete ghost;
    ghost = nullptr;
    DragTool::Deactivate(next);
}

bool FencedTool::CancelOperation()
{
    RemoveGhostFromScene();
    return DragTool::CancelOperation();
}

bool FencedTool::HandleInput(bool mouseFree)
{
    DragTool::HandleInput(mouseFree);
    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (keys == nullptr || rotationSetting == nullptr)
        return true;
    if (keys->Pressed(0, GlobalResources::ActionStructureLeft))
        rotationSetting->Turn(-1);
    else if (keys->Pressed(0, GlobalResources::ActionStructureRight))
        rotationSetting->Turn(1);
    return true;
}

int32_t FencedTool::GetQuarterTurns() const { return rotationSetting != nullptr ? rotationSetting->rotation : 0; }

// Wraps the count into the table. The remainder of a negative number is negative in C++, hence the
// correction: -1 becomes index 3, a yaw of 90, and 5 becomes index 1, a yaw of -90.
int32_t FencedTool::GateYaw(int32_t quarterTurns)
{
    const int32_t turns = quarterTurns % RotationSetting::QuarterTurns;
    return FencedGateYaws[turns < 0 ? turns + RotationSetting::QuarterTurns : turns];
}

bool FencedTool::PlaceGate(const Span& span, Gate& gate) const
{
    // The smallest size is tested here as well as in Evaluate, because Update calls this directly
    // for the ghost. gate is written after the last check, so it is unchanged when the result is
    // false.
    const CreateFencedDescription* fenced = fencedDescription;
    if (fenced == nullptr || span.Width() < fenced->minWidth || span.Height() < fenced->minHeight || gateWidth <= 0 ||
        gateHeight <= 0)
        return false;
    const int32_t turns = GetQuarterTurns();
    const bool turned = turns == 1 || turns == 3;
    const int32_t gw = turned ? gateHeight : gateWidth;
    const int32_t gh = turned ? gateWidth : gateHeight;
    Span at = span;
    // Turn 0 puts the gate on the y0 edge, 1 on x0, 2 on y1 and 3 on x1. In this mode gateWidth
    // runs along the edge, turned or not, and gateHeight merely has to be positive.
    if (fenced->centerOnEdge)
    {
        // One tile deep, centred on the edge the rotation faces.
        if (turned)
        {
            if (turns == 1)
                at.x1 = at.x0;
            else
                at.x0 = at.x1;
            at.y0 = ((span.y0 + span.y1) >> 1) - (gh >> 1);
            at.y1 = at.y0 + gh - 1;
        }
        else
        {
            if (turns == 0)
                at.y1 = at.y0;
            else
                at.y0 = at.y1;
            // For x from 10 to 16 and a gate of 3 this gives (26 >> 1) - 1 = 12, so tiles 12 to
            // 14. A gate of 2 takes 12 and 13.
            at.x0 = ((span.x0 + span.x1) >> 1) - (gw >> 1);
            at.x1 = at.x0 + gw - 1;
        }
    }
    else
    {
        // The corner of the rotation: (x1, y1), (x1, y0), (x0, y0), (x0, y1).
        if (turns <= 1)
            at.x0 = at.x1 - gw + 1;
        else
            at.x1 = at.x0 + gw - 1;
        // One end is pinned to the span and the other follows from the gate's size, both
        // inclusive. With y from 20 to 24 and gh of 2, turn 0 gives 23 to 24 and turn 2 gives 20
        // to 21.
        if (turns == 0 || turns == 3)
            at.y0 = at.y1 - gh + 1;
        else
            at.y1 = at.y0 + gh - 1;
    }
    // A gate wider than the rectangle would stick out of it, and maybe off the map.
    if (at.x0 < span.x0 || at.y0 < span.y0 || at.x1 > span.x1 || at.y1 > span.y1)
        return false;
    const TileMap* map = GetTileMap();
    if (map == nullptr)
        return false;
    const int32_t n = map->GetSize();
    gate.x0 = at.x0;
    gate.y0 = at.y0;
    gate.x1 = at.x1;
    gate.y1 = at.y1;
    gate.yaw = GateYaw(turns);
    const Math::Vector3 middle = (map->GetTileCentre(at.x0 + at.y0 * n) + map->GetTileCentre(at.x1 + at.y1 * n)) *
                                 Math::Scalar(0.5f);
    const float* xy = middle.AsFloat3();
    gate.position = Math::Vector3(xy[0], xy[1], ToolController::GetAverageHeight(at.x0, at.y0, at.x1, at.y1));
    return true;
}

bool FencedTool::ArePiecesSound() const
{
    return fencedDescription != nullptr &&
           ArePieceKindsSound(fencedDescription->pieces, CreateFencedDescription::PieceCount);
}

void FencedTool::Update(const System::Time&, bool mouseFree)
{
    const GameLoop* game = GameLoop::Get();
    const TileMap* map = GetTileMap();
    Gate gate{};
    // The map is tested before its size is read. If a test fails, the ghost leaves the scene
    // below, so it does not linger after the drag ends or the mouse leaves the map.
    if (mouseFree && dragging && map != nullptr && ToolController::GetTileUnderMouse() >= 0 &&
        PlaceGate(SpanOf(startTile, endTile, map->GetSize()), gate) && ghost != nullptr && game != nullptr &&
        game->scene != nullptr)
    {
        if (ghostHandle < 0)
            ghostHandle = static_cast<int32_t>(game->scene->AddObject(ghost));
        ghost->Graphics::Geometry::SetTransform(Math::Transform::FromYawPitchOffset(
            Math::Scalar(static_cast<float>(gate.yaw)), Math::Scalar(0.0f), gate.position));
        ghost->UpdateHierarchy();
        return;
    }
    RemoveGhostFromScene();
}

bool FencedTool::IsTileFree(const TileMap& map, int32_t x, int32_t y) const
{
    return map.IsTilePlaceable(x, y, fencedDescription->tileMask, MinNormalZ, HeightTolerance, BaseHeight, false,
                               false, fencedDescription->replaceable.Get());
}

int32_t FencedTool::Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                             int32_t& count)
{
    Span span{};
    if (!SizeRect(start, end, labelMode, width, height, count, span) || fencedDescription == nullptr)
        return StatusRefused;
    // The edge tiles, with each corner counted once: 5 by 4 gives 10 + 8 - 4 = 14. It is set
    // before the size limits are tested, so a rectangle of a wrong size still reports its count.
    count = 2 * width + 2 * height - 4;
    const CreateFencedDescription& fenced = *fencedDescription;
    if (width < fenced.minWidth || height < fenced.minHeight)
        return StatusTooSmall;
    if (width > fenced.maxWidth || height > fenced.maxHeight)
        return StatusTooLarge;
    const TileMap* map = GetTileMap();
    if (!EveryTile(span, [&](int32_t x, int32_t y) { return IsTileFree(*map, x, y); }))
        return StatusRefused;
    Gate gate{};
    if (!PlaceGate(span, gate) || !ArePiecesSound())
        return StatusRefused;
    if (IsRestricted() && !IsRequiredRect(span))
        return StatusRefused;
    return StatusPossible;
}

bool FencedTool::Apply(int32_t start, int32_t end)
{
    int32_t labelMode = LabelSize;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    GameLoop* game = GameLoop::Get();
    // Nothing has been created or cleared yet, so a refusal leaves the world as it was. Evaluate
    // also fills width, height and count for the steps below.
    if (Evaluate(start, end, labelMode, width, height, count) != StatusPossible || description == nullptr ||
        game == nullptr || game->entityManager == nullptr)
        return false;
    const Span span = SpanOf(start, end, GetTileMap()->GetSize());
    Gate gate{};
    // The result can be ignored, because Evaluate has just accepted the same span at the same
    // rotation.
    PlaceGate(span, gate);

    ComponentEntity* enclosure = new ComponentEntity(description);
    // The footprint gets 270 where the gate piece and its model get -90, so the two forms of the
    // yaw must not be mixed up.
    if (MapComponent* footprint = enclosure->GetComponent<MapComponent>())
        footprint->SetRect(span.x0, span.y0, width, height, FencedNormalised(gate.yaw));
    ToolController::ClearReplaceable(span.x0, span.y0, span.x1, span.y1, fencedDescription->replaceable.Get());

    // The gate stands on the ground at its own position; the fence parts are placed by their tiles.
    if (ComponentEntity* placed = AddPiece(fencedDescription->pieces[PieceGate].Get(), gate.x0, gate.y0,
                                           gate.x1 - gate.x0 + 1, gate.y1 - gate.y0 + 1, gate.yaw, enclosure))
    {
        if (ModelComponent* model = placed->GetComponent<ModelComponent>())
            model->SetTransform(gate.position, static_cast<float>(gate.yaw));
    }
    if (MultiObjectComponent* composite = enclosure->GetComponent<MultiObjectComponent>())
        composite->buildScale = count;

    struct Corner
    {
        int32_t x;
        int32_t y;
        int32_t yaw;
    };
    const Corner corners[] = {{span.x0, span.y0, 90}, {span.x0, span.y1, 0}, {span.x1, span.y1, -90},
                              {span.x1, span.y0, 180}};
    for (const Corner& corner : corners)
    {
        // A gate set in a corner takes the place of that corner's post. A centred one can reach a
        // corner too, when it is nearly as long as its edge.
        if (!gate.Contains(corner.x, corner.y))
            PlacePiece(PieceCorner, corner.x, corner.y, 1, 1, corner.yaw, enclosure);
    }
    // The sides leave out the corner tiles: for x from 10 to 16 a row runs from 11 to 15. In a
    // rectangle two tiles wide the row is empty and PlaceSide returns at once.
    PlaceSide(span.x0 + 1, span.y0, span.x1 - 1, span.y0, gate, AlongXYaw, enclosure);
    PlaceSide(span.x0 + 1, span.y1, span.x1 - 1, span.y1, gate, AlongXYaw, enclosure);
    PlaceSide(span.x0, span.y0 + 1, span.x0, span.y1 - 1, gate, AlongYYaw, enclosure);
    PlaceSide(span.x1, span.y0 + 1, span.x1, span.y1 - 1, gate, AlongYYaw, enclosure);
    game->entityManager->AddEntity(enclosure, description->updateGroup);
    return true;
}

ComponentEntity* FencedTool::PlacePiece(int32_t piece, int32_t x, int32_t y, int32_t width, int32_t height,
                                        int32_t yaw, ComponentEntity* composite) const
{
    return AddPiece(fencedDescription->pieces[piece].Get(), x, y, width, height, yaw, composite);
}

void FencedTool::PlaceSide(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Gate& gate, int32_t yaw,
                           ComponentEntity* composite) const
{
    if (x1 < x0 || y1 < y0)
        return;
    // One step is 0, as a side is a row or a column. For a single tile both are 0, so nextInGate
    // looks at that same tile and is false wherever it is used.
    const int32_t sx = x1 > x0 ? 1 : 0;
    const int32_t sy = y1 > y0 ? 1 : 0;
    const int32_t length = (x1 - x0) + (y1 - y0) + 1;
    const int32_t doubleWidth = yaw == AlongXYaw ? 2 : 1;
    const int32_t doubleHeight = yaw == AlongXYaw ? 1 : 2;
    // With a centred gate, clear turns false on the side that holds it, which bars
    // PieceSecondDouble there. With a corner gate the loop does not run, and that piece may also
    // appear beside the gate.
    bool clear = true;
    for (int32_t i = 0; i < length && fencedDescription->centerOnEdge; ++i)
        clear = clear && !gate.Contains(x0 + i * sx, y0 + i * sy);
    bool seenGate = false;
    bool usedDouble = false;
    bool usedSecond = false;
    // Tells whether the tile before the current one holds a fence piece. Gate tiles reset it, so
    // seenGate without placedBefore picks out the first tile after the gate.
    bool placedBefore = false;
    // Nine tiles with a centred gate on 3 to 5 become a double on 0 and 1, a PieceBesideGate
    // turned back on 2, nothing on 3 to 5, another PieceBesideGate on 6, and singles on 7 and 8.
    for (int32_t i = 0; i < length;)
    {
        const int32_t x = x0 + i * sx;
        const int32_t y = y0 + i * sy;
        const bool nextInGate = gate.Contains(x + sx, y + sy);
        int32_t advance = 1;
        if (gate.Contains(x, y))
        {
            placedBefore = false;
            seenGate = true;
            // After the gate a plain double has to come first again. usedSecond is not reset, so a
            // side gets at most one PieceSecondDouble.
            usedDouble = false;
            ++i;
            continue;
        }
        if (seenGate && !placedBefore)
            PlacePiece(PieceBesideGate, x, y, 1, 1, yaw, composite);
        else if (placedBefore && nextInGate)
            PlacePiece(PieceBesideGate, x, y, 1, 1, yaw == AlongXYaw ? TowardGateAlongX : TowardGateAlongY,
                       composite);
        else if (i + 2 >= length || nextInGate)
            PlacePiece(PieceSingle, x, y, 1, 1, yaw, composite);
        else
        {
            // Here this tile and the next are clear of the gate and at least one more follows, so
            // a double neither overlaps the gate nor ends the side. Seven clear tiles give
            // PieceDouble, PieceSecondDouble, PieceDouble and a single on the last.
            const bool second = !usedSecond && usedDouble && clear;
            PlacePiece(second ? PieceSecondDouble : PieceDouble, x, y, doubleWidth, doubleHeight, yaw, composite);
            usedSecond = usedSecond || second;
            usedDouble = usedDouble || !second;
            advance = 2;
        }
        placedBefore = true;
        i += advance;
    }
}

void FencedTool::Draw(Video::Context& context, bool interfaceBusy)
{
    // Drawn before the early return, so the required rectangle shows even while the interface is
    // busy or no span is marked.
    DrawRequiredRect(context);
    const TileMap* map = GetTileMap();
    int32_t start = -1;
    int32_t end = -1;
    if (interfaceBusy || map == nullptr || fencedDescription == nullptr || !GetShownSpan(start, end))
        return;
    const Span span = SpanOf(start, end, map->GetSize());
    const bool oversize =
        span.Width() > fencedDescription->maxWidth || span.Height() > fencedDescription->maxHeight;
    DrawTestedRect(context, span, oversize, [&](int32_t x, int32_t y) { return IsTileFree(*map, x, y); });
}
