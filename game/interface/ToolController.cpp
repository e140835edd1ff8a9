/*
 * Keeps the building type picked for placing, clears it both at startup and at shutdown so that no
 * choice carries over, and answers each frame's update with the same cursor whatever the
 * arguments.
 */
#include "interface/ToolController.h"

#include "io/Serializer.h"

namespace
{
    constexpr int32_t ControllerBlockVersion = 0;
}

ToolController::ToolController() : description(nullptr), paused(false), speed(1) {}

ToolController::~ToolController() {}

void ToolController::Startup()
{
    SetTool(nullptr);
}

void ToolController::Shutdown()
{
    SetTool(nullptr);
}

int32_t ToolController::Update(const System::Time&, bool)
{
    return HandCursor;
}

void ToolController::SetTool(ComponentDescription* building)
{
    description = building;
}

void ToolController::Draw(Video::Context&, bool) {}

void ToolController::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ControllerBlockVersion);
}
