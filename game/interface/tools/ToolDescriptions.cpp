/*
 * Loads and saves the settings of the building tools, and draws a work radius as a ring decal.
 * Each Serialize opens one block on the stream and passes its fields through calls that serve
 * reading and writing alike, so the order of the calls is the stored form. ToolDescriptionFinish
 * then turns a read with unsound values into a failure and gives the result. AddRadiusDecal stands
 * apart from this path: it uses the loaded radius and material on the running game's terrain.
 */
#include "interface/tools/ToolDescriptions.h"

#include "entity/RunningGame.h"
#include "graphics/MaterialInstance.h"
#include "io/Serializer.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"

REFLECTED_TYPE_DEFINE(CreateDragDescription, Description);
REFLECTED_TYPE_DEFINE(CreateRoadDescription, Description);
REFLECTED_TYPE_DEFINE(CreateRemovalDescription, Description);
REFLECTED_TYPE_DEFINE(CreateBridgeDescription, Description);
REFLECTED_TYPE_DEFINE(CreatePathDescription, Description);
REFLECTED_TYPE_DEFINE(CreateFencedDescription, Description);
REFLECTED_TYPE_DEFINE(SelectDescription, Description);
REFLECTED_TYPE_DEFINE(RadiusDescription, Description);

namespace
{
    // Shared by every block here and separate from each class's FileVersion, so a change to it
    // touches all eight stored forms at once.
    constexpr int32_t ToolDescriptionBlockVersion = 0;

    // Ends a description's block: a read that holds what the check refuses fails. The result of Serialize.
    template <typename Check>
    bool ToolDescriptionFinish(IO::Serializer& serializer, Check isSound)
    {
        // The check waits until all fields are in, since bounds are compared with each other, and
        // is skipped after a failed read, whose fields may be incomplete. Writing is not checked.
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !isSound())
            serializer.SetFailed();
        // Refused values stay in the fields; only the false result tells the caller not to use
        // them.
        return !serializer.HasFailed();
    }

    bool ToolDescriptionFinish(IO::Serializer& serializer)
    {
        return ToolDescriptionFinish(serializer, [] { return true; });
    }

    // N comes from the array's own size and no count is stored, so changing a PieceCount changes
    // the stored form and shifts whatever follows the pieces.
    template <typename T, int32_t N>
    void ToolDescriptionReferences(IO::Serializer& serializer, Object::ExternalPtr<T> (&references)[N])
    {
        for (Object::ExternalPtr<T>& reference : references)
            reference.Serialize(serializer);
    }
}

bool AreDragBoundsSound(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    // The largest bounds need no test against 1, as they follow from the smallest. Minimum 2 x 3
    // with maximum 5 x 3 passes; minimum 4 x 1 with maximum 3 x 9 fails because 3 is below 4. The
    // minimums come first here but the maximums are stored first, and swapped arguments would
    // still compile.
    return minWidth >= 1 && minHeight >= 1 && maxWidth >= minWidth && maxHeight >= minHeight;
}

// ---------------------------------------------------------------------------------------------------------------------

CreateDragDescription::CreateDragDescription()
    : tileMask(0), ignoreBlocking(false), maxWidth(1), maxHeight(1), minWidth(1), minHeight(1)
{
}

CreateDragDescription::~CreateDragDescription() {}

bool CreateDragDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(tileMask);
    serializer.Serialize(maxWidth);
    serializer.Serialize(maxHeight);
    serializer.Serialize(minWidth);
    serializer.Serialize(minHeight);
    // Stored after the bounds although it is declared before them; the stored order must be kept
    // when members are moved.
    serializer.Serialize(ignoreBlocking);
    replaceable.Serialize(serializer);
    // The lambda captures this and runs after the reads, so it sees the loaded bounds, not the
    // constructor's 1 x 1.
    return ToolDescriptionFinish(serializer,
                                 [this] { return AreDragBoundsSound(minWidth, minHeight, maxWidth, maxHeight); });
}

// ---------------------------------------------------------------------------------------------------------------------

CreateRoadDescription::CreateRoadDescription() : roadType(0) {}

CreateRoadDescription::~CreateRoadDescription() {}

bool CreateRoadDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(roadType);
    buildMaterial.Serialize(serializer);
    return ToolDescriptionFinish(serializer);
}

// ---------------------------------------------------------------------------------------------------------------------

CreateRemovalDescription::CreateRemovalDescription()
    : clearResources(false), removeRoads(false), demolish(false), cancelRemoval(false), prioritize(false)
{
}

CreateRemovalDescription::~CreateRemovalDescription() {}

bool CreateRemovalDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(clearResources);
    // The array stores its own count, unlike the fixed pieces of other descriptions. Entries are
    // not pruned after reading, so code that walks the list should expect null references.
    serializer.Serialize(removableKinds);
    markerDescription.Serialize(serializer);
    serializer.Serialize(removeRoads);
    serializer.Serialize(demolish);
    serializer.Serialize(cancelRemoval);
    serializer.Serialize(prioritize);
    return ToolDescriptionFinish(serializer);
}

// ---------------------------------------------------------------------------------------------------------------------

CreateBridgeDescription::CreateBridgeDescription()
    : waterMask(0), shoreMask(0), lineMask(0), deepMask(0), sideMask(0), sideReach(0)
{
}

CreateBridgeDescription::~CreateBridgeDescription() {}

bool CreateBridgeDescription::IsSideReachSound(int32_t reach)
{
    // Both ends are included: 0 and MaxMapSize pass, -1 and MaxMapSize + 1 do not.
    return reach >= 0 && reach <= TerrainSize::MaxMapSize;
}

bool CreateBridgeDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(waterMask);
    // The line and deep masks are stored before the shore mask, unlike the declaration. All are
    // u32, so a swapped pair would read without failing and merely exchange their meanings.
    serializer.Serialize(lineMask);
    serializer.Serialize(deepMask);
    serializer.Serialize(shoreMask);
    serializer.Serialize(sideMask);
    serializer.Serialize(sideReach);
    ToolDescriptionReferences(serializer, pieces);
    return ToolDescriptionFinish(serializer, [this] { return IsSideReachSound(sideReach); });
}

// ---------------------------------------------------------------------------------------------------------------------

CreatePathDescription::CreatePathDescription() {}

CreatePathDescription::~CreatePathDescription() {}

bool CreatePathDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    // With no fields to pass, the result only reports whether the serializer itself failed.
    return ToolDescriptionFinish(serializer);
}

// ---------------------------------------------------------------------------------------------------------------------

CreateFencedDescription::CreateFencedDescription()
    : tileMask(0), maxWidth(1), maxHeight(1), minWidth(1), minHeight(1), centerOnEdge(false)
{
}

CreateFencedDescription::~CreateFencedDescription() {}

bool CreateFencedDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(tileMask);
    // The pieces precede the bounds here, so one reference too many or too few would misplace
    // every later field.
    ToolDescriptionReferences(serializer, pieces);
    serializer.Serialize(maxWidth);
    serializer.Serialize(maxHeight);
    serializer.Serialize(minWidth);
    serializer.Serialize(minHeight);
    serializer.Serialize(centerOnEdge);
    replaceable.Serialize(serializer);
    // Only the bounds are compared; the gate's footprint belongs to another description and is not
    // tested against them.
    return ToolDescriptionFinish(serializer,
                                 [this] { return AreDragBoundsSound(minWidth, minHeight, maxWidth, maxHeight); });
}

// ---------------------------------------------------------------------------------------------------------------------

SelectDescription::SelectDescription() : category(0) {}

SelectDescription::~SelectDescription() {}

bool SelectDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    iconSheet.Serialize(serializer);
    serializer.Serialize(iconName);
    textTable.Serialize(serializer);
    // Key and icon name are read as plain strings and not looked up here, so one missing from its
    // table or sheet does not fail the read.
    serializer.Serialize(textKey);
    serializer.Serialize(category);
    return ToolDescriptionFinish(serializer);
}

// ---------------------------------------------------------------------------------------------------------------------

RadiusDescription::RadiusDescription() : radius(DefaultRadius) {}

RadiusDescription::~RadiusDescription() {}

bool RadiusDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolDescriptionBlockVersion);
    serializer.Serialize(radius);
    material.Serialize(serializer);
    return ToolDescriptionFinish(serializer, [this] { return radius >= 0; });
}

int32_t RadiusDescription::AddRadiusDecal(int32_t tile) const
{
    Terrain* terrain = RunningGame::GetTerrain();
    // Terrain is tested for null before its size is asked, and a size of 0 must leave here because
    // the size divides below.
    if (material.IsNull() || terrain == nullptr || terrain->GetMapSize() <= 0)
        return -1;
    const int32_t n = terrain->GetMapSize();
    // Undoes x + y x map size: on a map of 100, tile 4205 gives x 5 and y 42.
    const int32_t x = tile % n;
    const int32_t y = tile / n;
    const int32_t r = radius;
    // With radius 30 around that tile the corners are -25, 12 and 35, 72, and the ring runs from
    // 28 to 32. Corners are not clamped to the map here.
    return terrain->AddDecal(x - r, y - r, x + r, y + r, Terrain::GroundAlpha, 0, material, false, 1.0f, 0.0f, 0.0f,
                             1.0f, 1.0f, true, r - RingHalfWidth, r + RingHalfWidth, true);
}
