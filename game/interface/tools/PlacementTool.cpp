/*
 * Places a single building of fixed size at the mouse, with a ghost, an optional radius ring and a
 * cost bar as preview. FootprintUnderMouse turns the mouse tile and the kept rotation into a
 * rectangle, position and angle; HandleInput, Update and Draw each ask for it afresh, so they
 * share one rule for where the building goes. IsPlaceable decides for both the preview and Place.
 * The variant shown on the ghost is the one the next building gets, and Place moves on to another
 * after use.
 */
#include "interface/tools/PlacementTool.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/UIComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolController.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "application/GlobalResources.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/Scene.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "math/Transform.h"
#include "system/Random.h"
#include "system/String.h"

REFLECTED_TYPE_DEFINE(PlacementTool, Tool);

namespace
{
    // Gives 0 without a game or a map. FootprintAround refuses that size before it divides by it.
    int32_t PlacementToolMapSize()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr && game->tileMap != nullptr ? game->tileMap->GetSize() : 0;
    }

    // One side of a footprint around the mouse's coordinate: an odd side centred on it, an even one with it left of
    // or below its middle.
    void PlacementToolSpan(int32_t at, int32_t side, int32_t& low, int32_t& high)
    {
        // A side of 3 at 10 covers 9 to 11, and a side of 1 just the tile itself.
        if (side % 2 != 0)
        {
            low = at - (side - 1) / 2;
            high = at + (side - 1) / 2;
        }
        else
        {
            // A side of 4 at 10 covers 9 to 12, and a side of 2 covers 10 and 11, so the extra
            // tile lies on the higher side.
            low = at - side / 2 + 1;
            high = at + side / 2;
        }
    }
}

// The value -1 stands for none in the handles and tiles. A footprint that was found has no
// negative corner, so the first one differs from lastX and lastY and plays the move sound.
PlacementTool::PlacementTool()
    : placedDescription(nullptr), mapDescription(nullptr), modelDescription(nullptr), radiusDescription(nullptr),
      rotationSetting(nullptr), lastX(-1), lastY(-1), radiusTile(-1), radiusDecal(-1), ghostHandle(-1), variant(0),
      ghost(nullptr)
{
}

PlacementTool::~PlacementTool() { delete ghost; }

uint32_t PlacementTool::GetSettingType() const { return RotationSetting::TypeId(); }

void PlacementTool::Activate(ToolSetting* kept)
{
    if (description != nullptr)
    {
        placedDescription = description->GetDescription<CreatePlacedDescription>();
        mapDescription = description->GetDescription<MapDescription>();
        modelDescription = description->GetDescription<ModelDescription>();
        radiusDescription = description->GetDescription<RadiusDescription>();
    }
    rotationSetting = kept != nullptr && kept->IsDerivedFrom(RotationSetting::TypeId())
                          ? static_cast<RotationSetting*>(kept)
                          : nullptr;
    ghost = new Graphics::MeshInstance();
    const GameLoop* game = GameLoop::Get();
    const int32_t sets = GetModelSetCount();
    // The first building's look comes from the game's random generator, given the number of model
    // sets; without a game or generator it is the first set.
    variant = game != nullptr && game->random != nullptr
                  ? static_cast<int32_t>(game->random->Rand(static_cast<uint32_t>(sets)))
                  : 0;
    ShowVariant();
}

void PlacementTool::Deactivate(ComponentDescription*)
{
    // The ghost leaves the scene before it is deleted, because the scene was given its pointer.
    // The ring is a terrain decal and has to be removed separately.
    RemoveGhostFromScene();
    RemoveRing();
    delete ghost;
    ghost = nullptr;
    if (controller != nullptr)
        controller->CloseBar();
}

int32_t PlacementTool::GetQuarterTurns() const { return rotationSetting != nullptr ? rotationSetting->rotation : 0; }

int32_t PlacementTool::GetModelSetCount() const
{
    return modelDescription != nullptr ? modelDescription->modelSets.GetCount() : 0;
}

void PlacementTool::ShowVariant()
{
    const ModelSet* set = modelDescription != nullptr ? modelDescription->GetModelSet(variant) : nullptr;
    if (ghost == nullptr || set == nullptr || set->meshes.GetCount() == 0)
        return;
    ghost->SetMesh(set->meshes[set->meshes.GetCount() - 1]);
    ghost->UpdateHierarchy();
}

// Steps through the model sets and wraps round: with three sets the order is 0, 1, 2, 0. With no
// sets the variant falls back to 0.
void PlacementTool::NextVariant()
{
    ++variant;
    if (variant >= GetModelSetCount())
        variant = 0;
    if (ghostHandle < 0)
        return;
    // The ghost is taken out while its mesh changes and then added again. It gets a new handle,
    // which must replace the old one for a later removal to work.
    RemoveGhostFromScene();
    ShowVariant();
    const GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->scene != nullptr && ghost != nullptr)
        ghostHandle = static_cast<int32_t>(game->scene->AddObject(ghost));
}

void PlacementTool::RemoveGhostFromScene()
{
    const GameLoop* game = GameLoop::Get();
    if (ghostHandle >= 0 && game != nullptr && game->scene != nullptr)
        game->scene->RemoveObject(static_cast<unsigned>(ghostHandle));
    ghostHandle = -1;
}

void PlacementTool::RemoveRing()
{
    Terrain* terrain = RunningGame::GetTerrain();
    if (radiusDecal >= 0 && terrain != nullptr)
        terrain->RemoveDecal(radiusDecal);
    // Both values are reset together. Clearing radiusTile makes Update create the ring again even
    // if the mouse returns to the same tile.
    radiusDecal = -1;
    radiusTile = -1;
}

bool PlacementTool::FootprintAround(int32_t tile, int32_t mapSize, int32_t width, int32_t height,
                                    int32_t quarterTurns, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    if (tile < 0 || mapSize <= 0)
        return false;
    // An odd number of quarter turns swaps the sides. Comparing with != 0 also covers negative
    // counts, where the remainder is -1.
    if (quarterTurns % 2 != 0)
    {
        const int32_t side = width;
        width = height;
        height = side;
    }
    // On a map of 100, tile 1205 is x 5, y 12. A footprint of 3 by 2 then covers x 4 to 6 and y 12
    // to 13; after a quarter turn it covers x 5 to 6 and y 11 to 13. The corners are written even
    // when the result is false.
    PlacementToolSpan(tile % mapSize, width, x0, x1);
    PlacementToolSpan(tile / mapSize, height, y0, y1);
    return x0 >= 0 && y0 >= 0 && x1 < mapSize && y1 < mapSize;
}

bool PlacementTool::Footprint(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, Math::Vector3& position,
                              float& angle) const
{
    if (placedDescription == nullptr || controller == nullptr)
        return false;
    const int32_t turns = GetQuarterTurns();
    if (!FootprintAround(controller->GetTileUnderMouse(), PlacementToolMapSize(), placedDescription->width,
                         placedDescription->height, turns, x0, y0, x1, y1))
        return false;
    angle = static_cast<float>(turns) * static_cast<float>(RotationSetting::DegreesPerTurn);
    Math::Vector3 corners[4];
    ToolController::GetTileCorners(x0, y0, x1, y1, corners);
    // Averages two of the corner points to get the middle. Its height is dropped, and the position
    // is given a height of 0.
    const Math::Vector3 mid = (corners[0] + corners[3]) * Math::Scalar(0.5f);
    position = Math::Vector3(mid.X().AsFloat(), mid.Y().AsFloat(), 0.0f);
    return true;
}

PlacementTool::MouseFootprint PlacementTool::FootprintUnderMouse() const
{
    MouseFootprint at{};
    at.found = Footprint(at.x0, at.y0, at.x1, at.y1, at.position, at.angle);
    return at;
}

bool PlacementTool::IsPlaceable(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rotation) const
{
    const GameLoop* game = GameLoop::Get();
    if (placedDescription == nullptr || game == nullptr || game->tileMap == nullptr)
        return false;
    const System::String noFootprint;
    // The corners are inclusive, hence the + 1: x from 4 to 6 is a width of 3. The ground is
    // tested first, so the restriction below can narrow the choice but not allow a tile the map
    // refuses.
    if (!game->tileMap->IsFootprintPlaceable(
            x0, y0, x1 - x0 + 1, y1 - y0 + 1, placedDescription->tileMask, placedDescription->layoutMasks,
            placedDescription->layout, MinNormalZ, HeightTolerance, BaseHeight, false,
            mapDescription != nullptr ? mapDescription->footprint : noFootprint, rotation,
            placedDescription->replaceable.Get()))
        return false;
    if (controller == nullptr || !controller->restricted)
        return true;
    // Required tiles are stored as one index, y * n + x: with n of 100, 1204 means x 4, y 12. Both
    // corners and the rotation have to match exactly, and while a required tile is negative no
    // placement is accepted.
    const int32_t n = game->tileMap->GetSize();
    return controller->requiredStart >= 0 && controller->requiredEnd >= 0 && x0 == controller->requiredStart % n &&
           y0 == controller->requiredStart / n && x1 == controller->requiredEnd % n &&
           y1 == controller->requiredEnd / n && rotation == controller->requiredRotation;
}

bool PlacementTool::HandleInput(bool mouseFree)
{
    if (controller == nullptr)
        return true;
    if (mouseFree && controller->createBar == nullptr)
        controller->CreateBar(description);
    else if (!mouseFree && controller->createBar != nullptr)
        controller->CloseBar();

    const Input::Configuration* input = Input::Configuration::Get();
    const Input::KeyMap* keys = input != nullptr ? input->GetKeyMap() : nullptr;
    if (keys == nullptr)
        return true;
    // The keys form one chain, so a single call does at most one of them, with the left turn
    // first.
    if (keys->Pressed(0, GlobalResources::ActionStructureLeft))
    {
        if (rotationSetting != nullptr)
            rotationSetting->Turn(-1);
    }
    else if (keys->Pressed(0, GlobalResources::ActionStructureRight))
    {
        if (rotationSetting != nullptr)
            rotationSetting->Turn(1);
    }
    else if (keys->Pressed(0, GlobalResources::ActionStructureType))
        NextVariant();

    if (!mouseFree || !keys->Pressed(0, GlobalResources::ActionMouseLeft))
        return true;
    // Read after the keys, so a turn pressed together with the click already counts. A click where
    // no footprint fits the map is ignored without a sound, while a refused one plays the error
    // sound.
    const MouseFootprint at = FootprintUnderMouse();
    if (at.found)
    {
        if (Place(at.x0, at.y0, at.x1, at.y1, at.position, at.angle))
            controller->PlayPlaceSound();
        else
            controller->PlayErrorSound();
    }
    return true;
}

void PlacementTool::Update(const System::Time&, bool mouseFree)
{
    // A default MouseFootprint has found false, so a busy mouse takes the same way out as one off
    // the map. Past the early return, found implies that controller and placedDescription are set,
    // which is why controller is used below without a test.
    const MouseFootprint at = mouseFree ? FootprintUnderMouse() : MouseFootprint{};
    if (!at.found)
    {
        RemoveGhostFromScene();
        RemoveRing();
        return;
    }
    const GameLoop* game = GameLoop::Get();
    const int32_t n = PlacementToolMapSize();
    if (radiusDescription != nullptr)
    {
        // The halves round down: x from 4 to 7 and y from 12 to 13 give x 5, y 12, which is tile
        // 1205 on a map of 100.
        const int32_t centre = (at.x0 + (at.x1 - at.x0) / 2) + (at.y0 + (at.y1 - at.y0) / 2) * n;
        // The decal is replaced just when the centre tile changes, not on each update. The old one
        // goes first, because radiusDecal holds a single handle.
        if (centre != radiusTile)
        {
            RemoveRing();
            radiusDecal = radiusDescription->AddRadiusDecal(centre);
            radiusTile = centre;
        }
    }
    if (ghostHandle < 0 && ghost != nullptr && game != nullptr && game->scene != nullptr)
        ghostHandle = static_cast<int32_t>(game->scene->AddObject(ghost));
    const Math::Transform transform =
        Math::Transform::FromYawPitchOffset(Math::Scalar(at.angle), Math::Scalar(0.0f), at.position);
    if (ghost != nullptr)
    {
        ghost->Graphics::Geometry::SetTransform(transform);
        ghost->UpdateHierarchy();
    }

    const bool placeable = IsPlaceable(at.x0, at.y0, at.x1, at.y1, static_cast<int32_t>(at.angle));
    const int32_t status = placeable ? StatusPlaceable : StatusRefused;
    const ToolbarDescription* toolbar =
        description != nullptr ? description->GetDescription<ToolbarDescription>() : nullptr;
    // The status serves as an index into the message keys; a list too short for it leaves the key
    // empty.
    const System::String key = toolbar != nullptr && status < toolbar->messageKeys.GetCount()
                                   ? toolbar->messageKeys[status]
                                   : System::String();
    // The bar over the ghost as over any box: no size, one of each cost.
    if (ghost != nullptr)
        controller->UpdateCreateBar(0, 0, key, placeable, true, false, 1, -1, -1, ghost->LocalAABB(), transform);

    // Compares the low corner, so turning a footprint with unequal sides can play the sound too: 3
    // by 2 around x 5 starts at 4, and at 5 once turned.
    if (at.x0 != lastX || at.y0 != lastY)
    {
        lastX = at.x0;
        lastY = at.y0;
        controller->PlayMoveSound();
    }
}

void PlacementTool::Draw(Video::Context& context, bool interfaceBusy)
{
    const GameLoop* game = GameLoop::Get();
    if (placedDescription == nullptr || controller == nullptr || game == nullptr || game->tileMap == nullptr)
        return;
    const MouseFootprint at = interfaceBusy ? MouseFootprint{} : FootprintUnderMouse();
    if (at.found)
        DrawFootprintOf(context, at.x0, at.y0, at.x1, at.y1, static_cast<int32_t>(at.angle), false);
    // The required footprint is drawn in addition to the one under the mouse, and also while the
    // interface is busy.
    if (!controller->restricted || controller->requiredStart < 0 || controller->requiredEnd < 0)
        return;
    const int32_t n = game->tileMap->GetSize();
    DrawFootprintOf(context, controller->requiredStart % n, controller->requiredStart / n,
                    controller->requiredEnd % n, controller->requiredEnd / n, controller->requiredRotation, true);
}

void PlacementTool::DrawFootprintOf(Video::Context& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                    int32_t rotation, bool highlight) const
{
    const System::String noFootprint;
    // Gets the same masks, limits and replaceable kind as the test in IsPlaceable. A change to one
    // of the two calls has to be made in the other, or the drawing will disagree with what can be
    // placed.
    ToolController::DrawFootprint(context, x0, y0, x1, y1, placedDescription->tileMask, placedDescription->layoutMasks,
                                  placedDescription->layout, MinNormalZ, HeightTolerance, BaseHeight, false,
                                  mapDescription != nullptr ? mapDescription->footprint : noFootprint, rotation,
                                  placedDescription->entranceAngle, highlight, placedDescription->replaceable.Get());
}

bool PlacementTool::Place(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Math::Vector3& position, float angle)
{
    GameLoop* game = GameLoop::Get();
    if (description == nullptr || controller == nullptr || game == nullptr || game->entityManager == nullptr)
        return false;
    int32_t rotation = static_cast<int32_t>(angle);
    // The checks come before anything is cleared or created, so a refusal changes nothing in the
    // world.
    if (!IsPlaceable(x0, y0, x1, y1, rotation) || IsBuildLimitReached())
        return false;
    ToolController::ClearReplaceable(x0, y0, x1, y1,
                                     placedDescription != nullptr ? placedDescription->replaceable.Get() : nullptr);
    ComponentEntity* building = new ComponentEntity(description);
    // The map footprint takes a rotation that is not negative, so -90 becomes 270. This comes
    // after IsPlaceable, which compares the rotation as derived from the angle, and the model
    // below still gets the original angle.
    while (rotation < 0)
        rotation += 360;
    if (MapComponent* map = building->GetComponent<MapComponent>())
        map->SetRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, rotation);
    if (ModelComponent* model = building->GetComponent<ModelComponent>())
    {
        model->SetTransform(position, angle);
        model->SetModel(variant, model->meshVariant);
        // Showing the set put the model into the scene; the entity manager adds it to the world.
        if (model->IsInScene())
            model->RemoveFromWorld();
        building->BroadcastEvent(ModelComponent::ModelChangedEvent);
    }
    game->entityManager->AddEntity(building, description->updateGroup);
    // Has to follow SetModel above, so that the building gets the look the ghost was showing.
    NextVariant();
    return true;
}
