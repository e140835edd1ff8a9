/*
 * Carries out a dragged rectangle's removal rules tile by tile and previews them with the same
 * tests. Draw asks IsAffected about each tile to pick its colour, and Apply sends each tile
 * through ApplyToTile, which runs the matching actions in a fixed order. The resource and road
 * rules judge the entity found on the tile itself, while cancelling, demolishing and prioritizing
 * judge what WholeOf returns for it. Activate must come first: until it has found a removal
 * description, no rule matches a tile and Apply returns false.
 */
#include "interface/tools/RemovalTool.h"

#include "application/GameLoop.h"
#include "economy/DestroyComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE(RemovalTool, DragTool);

namespace
{
    // The life-cycle states of a building whose removal has been ordered: ordered, emptying, dismantling.
    bool RemovalToolIsRemovalState(int32_t state)
    {
        return state == DestroyComponent::StateRemovalOrdered || state == DestroyComponent::StateEmptying ||
               state == DestroyComponent::StateDismantling;
    }
}

RemovalTool::RemovalTool() : removalDescription(nullptr) {}

RemovalTool::~RemovalTool() {}

void RemovalTool::Activate(ToolSetting*)
{
    // Stays null when the description is missing, which the rules below treat as having their
    // switches off.
    removalDescription = description != nullptr ? description->GetDescription<CreateRemovalDescription>() : nullptr;
}

ComponentDescription* RemovalTool::GetMarker() const
{
    return removalDescription != nullptr ? removalDescription->markerDescription.Get() : nullptr;
}

CreateDragDescription* RemovalTool::GetMarkerDrag() const
{
    const ComponentDescription* marker = GetMarker();
    // A non-null result implies that removalDescription and the marker type exist as well; Apply
    // relies on this before it calls ApplyToTile.
    return marker != nullptr ? marker->GetDescription<CreateDragDescription>() : nullptr;
}

bool RemovalTool::IsMarker(const ComponentEntity* entity) const
{
    return entity != nullptr && GetMarker() != nullptr && entity->componentDescription.Get() == GetMarker();
}

ComponentEntity* RemovalTool::WholeOf(ComponentEntity* entity)
{
    ComponentEntity* composite = MultiObjectComponent::CompositeOf(entity);
    return composite != nullptr ? composite : entity;
}

bool RemovalTool::IsClearable(const TileMap& map, int32_t x, int32_t y, ComponentEntity* entity) const
{
    const CreateDragDescription* marker = GetMarkerDrag();
    if (removalDescription == nullptr || !removalDescription->clearResources || marker == nullptr ||
        entity == nullptr || entity->GetComponent<NaturalResourceComponent>() == nullptr)
        return false;
    const Collection::Array<Object::ExternalPtr<ComponentDescription>>& kinds = removalDescription->removableKinds;
    // An empty list lets any natural resource through. Otherwise the entity's description must be
    // the same object as a listed one, since pointers are compared.
    if (kinds.GetCount() > 0)
    {
        bool listed = false;
        for (int32_t i = 0; i < kinds.GetCount() && !listed; ++i)
            listed = kinds[i].Get() == entity->componentDescription.Get();
        if (!listed)
            return false;
    }
    // The marker has to fit on the tile by its own mask and blocking setting, so a resource on
    // ground the marker may not take is neither shown as affected nor marked.
    return map.IsTilePlaceable(x, y, marker->tileMask, MinNormalZ, HeightTolerance, BaseHeight,
                               marker->ignoreBlocking, false, nullptr);
}

bool RemovalTool::IsRemovableRoad(const TileMap& map, int32_t x, int32_t y, ComponentEntity* entity) const
{
    // The null test leaves out a road tile that holds an entity, such as a marker from an earlier
    // drag. Tile indices run row by row: on a map of size 64, (3, 2) is 3 + 2 * 64 = 131.
    return removalDescription != nullptr && removalDescription->removeRoads && entity == nullptr &&
           map.HasRoad(x + y * map.GetSize());
}

bool RemovalTool::IsCancellable(ComponentEntity* entity) const
{
    if (removalDescription == nullptr || !removalDescription->cancelRemoval || entity == nullptr)
        return false;
    // Comes before the component lookup because a marker qualifies whether or not it has a
    // DestroyComponent.
    if (IsMarker(entity))
        return true;
    const DestroyComponent* destroy = entity->GetComponent<DestroyComponent>();
    return destroy != nullptr && destroy->IsBeingRemoved();
}

bool RemovalTool::IsDemolishable(ComponentEntity* entity) const
{
    if (removalDescription == nullptr || !removalDescription->demolish || entity == nullptr || IsMarker(entity) ||
        entity->GetComponent<DestroyComponent>() == nullptr)
        return false;
    // An entity without a state machine has no life cycle to read and is not demolishable. One
    // already in a removal state is turned down, so dragging over it again does not repeat the
    // order.
    const StateMachine* machine = StateMachineComponent::MachineOf(entity);
    return machine != nullptr && !RemovalToolIsRemovalState(machine->GetState());
}

bool RemovalTool::IsPrioritizable(ComponentEntity* entity) const
{
    if (removalDescription == nullptr || !removalDescription->prioritize || entity == nullptr)
        return false;
    const WorkComponent* work = entity->GetComponent<WorkComponent>();
    // The component alone is not enough; it must hold a work at the moment, because ApplyToTile
    // hands its workId to the queue.
    return work != nullptr && work->GetWork() != nullptr;
}

bool RemovalTool::IsAffected(const TileMap& map, int32_t x, int32_t y) const
{
    // Must pair raw entity and whole with the rules as ApplyToTile does, or the preview would
    // colour tiles differently from what a release does.
    ComponentEntity* entity = map.GetEntityAt(x + y * map.GetSize());
    ComponentEntity* whole = WholeOf(entity);
    return IsClearable(map, x, y, entity) || IsRemovableRoad(map, x, y, entity) || IsCancellable(whole) ||
           IsDemolishable(whole) || IsPrioritizable(whole);
}

int32_t RemovalTool::Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                              int32_t& count)
{
    Span span{};
    if (!SizeRect(start, end, labelMode, width, height, count, span))
        return StatusRefused;
    // This test looks only at the rectangle's position, not at whether a rule matches a tile
    // inside it.
    if (IsRestricted() && !IsRequiredRect(span))
        return StatusRefused;
    return StatusPossible;
}

void RemovalTool::PlaceMarker(int32_t x, int32_t y) const
{
    AddEntityOver(GetMarker(), Span{x, y, x, y}, 0);
}

bool RemovalTool::ApplyToTile(TileMap& map, int32_t x, int32_t y)
{
    const int32_t tile = x + y * map.GetSize();
    // Looked up once, before a marker is placed. The later steps therefore still see the original
    // entity, and a marker added in this pass is not taken for one to delete.
    ComponentEntity* entity = map.GetEntityAt(tile);
    bool roadCancelled = false;
    if (IsClearable(map, x, y, entity))
        PlaceMarker(x, y);
    if (IsRemovableRoad(map, x, y, entity))
    {
        // A finished road stays until the marker's work takes it up; a planned one goes at once.
        if (map.RemoveRoad(tile))
            PlaceMarker(x, y);
        else
            roadCancelled = true;
    }
    // From here on the building rules apply, so a tile holding a piece acts on its composite.
    entity = WholeOf(entity);
    // Repeats the conditions of IsCancellable because its two cases need different actions; a
    // change to one must be made in the other.
    if (removalDescription->cancelRemoval && entity != nullptr)
    {
        DestroyComponent* destroy = entity->GetComponent<DestroyComponent>();
        if (IsMarker(entity))
        {
            if (GameLoop* game = GameLoop::Get())
                game->entityManager->DestroyEntity(entity);
            // Leaves at once, since the entity has just been given up for destruction and the
            // steps below would still use it.
            return roadCancelled;
        }
        if (destroy != nullptr && destroy->IsBeingRemoved())
            destroy->Rebuild();
    }
    if (IsDemolishable(entity))
        entity->GetComponent<DestroyComponent>()->RequestRemoval();
    if (IsPrioritizable(entity))
    {
        if (WorkManager* works = GameLoop::Get()->workManager)
            works->Prioritize(entity->GetComponent<WorkComponent>()->workId);
    }
    return roadCancelled;
}

bool RemovalTool::Apply(int32_t start, int32_t end)
{
    TileMap* map = GetTileMap();
    const GameLoop* game = GameLoop::Get();
    // These checks cover what ApplyToTile uses unchecked: the game loop, its entity manager and,
    // through the marker's drag description, removalDescription.
    if (map == nullptr || game == nullptr || game->entityManager == nullptr || GetMarkerDrag() == nullptr ||
        start < 0 || end < 0)
        return false;
    const Span span = SpanOf(start, end, map->GetSize());
    if (IsRestricted() && !IsRequiredRect(span))
        return false;
    bool roadCancelled = false;
    for (int32_t y = span.y0; y <= span.y1; ++y)
    {
        // The call stands on the left of the || on purpose. With the operands swapped, the first
        // cancelled road would short-circuit the rest and leave the remaining tiles untouched.
        for (int32_t x = span.x0; x <= span.x1; ++x)
            roadCancelled = ApplyToTile(*map, x, y) || roadCancelled;
    }
    // Rebuilt once after the loop, and only if a planned road vanished, rather than once per tile.
    if (roadCancelled)
        map->RebuildRoadMeshes();
    return true;
}

void RemovalTool::Draw(Video::Context& context, bool interfaceBusy)
{
    // Drawn before the early return, so the required rectangle stays visible while the interface
    // is busy or no span is shown.
    DrawRequiredRect(context);
    const TileMap* map = GetTileMap();
    int32_t start = -1;
    int32_t end = -1;
    if (interfaceBusy || map == nullptr || !GetShownSpan(start, end))
        return;
    const Span span = SpanOf(start, end, map->GetSize());
    Collection::Array<ToolController::TileMark> marks;
    for (int32_t y = span.y0; y <= span.y1; ++y)
    {
        for (int32_t x = span.x0; x <= span.x1; ++x)
        {
            const bool affected = IsAffected(*map, x, y);
            marks.Add(ToolController::TileMark{x, y,
                                               affected ? ToolController::FrameRemoval : ToolController::FrameTile,
                                               affected ? ToolController::OverlayRed : UnaffectedColour, 0});
        }
    }
    ToolController::DrawSelection(context, marks, Collection::Array<ToolController::LineMark>());
}
