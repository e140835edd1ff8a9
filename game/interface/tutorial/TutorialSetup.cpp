/*
 * Implements the setups that act on the camera, the game speed and the player's tools. Each one
 * holds plain values read by Serialize and hands them to the running game's tool controller in
 * Start; without a game or controller it does nothing. Tile coordinates are converted to indices
 * at that moment, because the index depends on the size of the current map. The restriction is the
 * one setup here that End has to undo.
 */
#include "interface/tutorial/TutorialSetup.h"

#include "application/GameLoop.h"
#include "interface/tools/ToolController.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(TutorialSetup, Object::External);
REFLECTED_TYPE_DEFINE(TutorialSetupCamera, TutorialSetup);
REFLECTED_TYPE_DEFINE(TutorialSetupGameSpeed, TutorialSetup);
REFLECTED_TYPE_DEFINE(TutorialSetupRestrictPlayer, TutorialSetup);

namespace
{
    constexpr int32_t TutorialSetupBlockVersion = 0;
    constexpr int32_t NoRequiredTile = -1;
    constexpr int32_t NoRequiredRotation = -1;

    ToolController* TutorialSetupTools()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->toolController : nullptr;
    }
}

int32_t TutorialTileIndex(int32_t x, int32_t y)
{
    const GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->tileMap == nullptr)
        return NoRequiredTile;
    // Tiles are numbered row by row: on a map of size 64, x 3 and y 2 give 2 * 64 + 3 = 131.
    return y * game->tileMap->GetSize() + x;
}

TutorialSetup::~TutorialSetup() {}

bool TutorialSetup::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialSetupBlockVersion);
    return !serializer.HasFailed();
}

TutorialSetupCamera::TutorialSetupCamera() : startX(-1), startY(-1), endX(-1), endY(-1) {}

TutorialSetupCamera::~TutorialSetupCamera() {}

bool TutorialSetupCamera::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialSetupBlockVersion);
    // The order of these calls is the stored layout, so fields cannot be swapped or inserted
    // without breaking existing data. The same holds for the other setups.
    serializer.Serialize(startX);
    serializer.Serialize(startY);
    serializer.Serialize(endX);
    serializer.Serialize(endY);
    return !serializer.HasFailed();
}

void TutorialSetupCamera::Start()
{
    if (ToolController* tools = TutorialSetupTools())
        tools->StartCameraGlide(TutorialTileIndex(startX, startY), TutorialTileIndex(endX, endY));
}

TutorialSetupGameSpeed::TutorialSetupGameSpeed() : speed(1), unpause(false) {}

TutorialSetupGameSpeed::~TutorialSetupGameSpeed() {}

bool TutorialSetupGameSpeed::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialSetupBlockVersion);
    serializer.Serialize(speed);
    serializer.Serialize(unpause);
    return !serializer.HasFailed();
}

void TutorialSetupGameSpeed::Start()
{
    ToolController* tools = TutorialSetupTools();
    if (tools == nullptr)
        return;
    tools->speed = speed;
    // The pause is only ever lifted here. With unpause false, a paused game stays paused and just
    // has its speed changed.
    if (unpause)
        tools->paused = false;
}

TutorialSetupRestrictPlayer::TutorialSetupRestrictPlayer()
    : startX(-1), startY(-1), endX(-1), endY(-1), requiredRotation(0)
{
}

TutorialSetupRestrictPlayer::~TutorialSetupRestrictPlayer() {}

bool TutorialSetupRestrictPlayer::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialSetupBlockVersion);
    serializer.Serialize(startX);
    serializer.Serialize(startY);
    serializer.Serialize(endX);
    serializer.Serialize(endY);
    serializer.Serialize(requiredRotation);
    forcedDescription.Serialize(serializer);
    selectableDescription.Serialize(serializer);
    return !serializer.HasFailed();
}

void TutorialSetupRestrictPlayer::Start()
{
    ToolController* tools = TutorialSetupTools();
    if (tools == nullptr)
        return;
    // The links are resolved when the step starts rather than on load, since their targets may not
    // have been loaded by then.
    ComponentDescription* forced = TutorialLinked(forcedDescription);
    const int32_t start = TutorialTileIndex(startX, startY);
    const int32_t end = TutorialTileIndex(endX, endY);
    // The restriction is set even when neither link finds a type; the null pointers are passed on
    // as they are.
    tools->SetRestriction(true, forced, TutorialLinked(selectableDescription), start, end, requiredRotation);
    if (forced != nullptr)
        tools->StartCameraGlide(start, end);
}

void TutorialSetupRestrictPlayer::End()
{
    ToolController* tools = TutorialSetupTools();
    if (tools == nullptr)
        return;
    // Lifted before the tool is reset below, so the change of tool happens with no restriction in
    // force.
    tools->SetRestriction(false, nullptr, nullptr, NoRequiredTile, NoRequiredTile, NoRequiredRotation);
    // Without a forced type the player keeps the tool in hand.
    if (TutorialLinked(forcedDescription) != nullptr)
        tools->SetTool(nullptr);
}
