/*
 * Plays a town from a written plan through the interface, one game second at a time, and keeps its
 * own books to compare with the game's. Each second the due plan steps are carried out by a
 * PlayerHands, the game runs, and the citizens, goods, fields, herds, boats and saplings are
 * looked at against the look before; the order matters, as the goods' losses depend on the
 * citizens counted just earlier. Check and CheckYear turn these notes into sentences about broken
 * rules. Saving, reseeding and restoring let a run be continued in a loaded game, where the
 * pointers held must be replaced, and FirstDifference names the first place where two saves part.
 */
#include "game/autopilot/TownAutopilot.h"

#include "game/autopilot/PlayerHands.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AssignmentPass.h"
#include "economy/AttendanceComponent.h"
#include "economy/BoatComponent.h"
#include "economy/CropFieldComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/DragPlacementTool.h"
#include "interface/tools/DragTool.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/RemovalTool.h"
#include "interface/tools/RoadTool.h"
#include "interface/tools/ToolController.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/disasters/DiseaseComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/environment/Environment.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "audio/Scene.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "io/CompressedMemoryStream.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "save/SavedState.h"
#include "system/Application.h"
#include "video/Context.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <windows.h>

namespace
{
    // A serializer block's frame: the head's marker, size and version, the tail's marker.
    constexpr uint32_t AutopilotBlockHead = 0xAAAAAAAAu;
    // Stands directly after the payload; finding it where the size says it should be is what tells
    // a real block from bytes that happen to look like a head.
    constexpr uint32_t AutopilotBlockTail = 0xBBBBBBBBu;
    // Three 32-bit words, so a block's payload begins 12 bytes after its first byte.
    constexpr size_t AutopilotBlockHeadSize = 12;
    constexpr size_t AutopilotBlockTailSize = 4;
    // A pile goes after lying a year uncollected.
    constexpr float AutopilotPileYears = 1.0f;
    // Game seconds in one year of age: dividing by it turns seconds into years, so that one second
    // is 1/3600 of a year.
    constexpr float AutopilotYearLength = 3600.0f;
    // The seed of a moment of the run: the town's seed times this plus the game seconds played.
    constexpr uint32_t AutopilotIdSeedFactor = 1000003u;
    // An ambient emitter's block (of this version) after the position and the slot count: slots of a sound
    // reference, a sound handle and a volume.
    constexpr uint32_t AutopilotEmitterSlotsVersion = 1;
    // Three floats of position and the 32-bit slot count come first, 12 + 4 bytes.
    constexpr size_t AutopilotEmitterSlotsAt = 16;
    // Three fields of four bytes each; slot n begins at 16 + 12 * n in the payload.
    constexpr size_t AutopilotEmitterSlotSize = 12;
    // The handle is the second field of the slot, after the four bytes of the sound reference.
    constexpr size_t AutopilotEmitterHandleAt = 4;
    // The bytes shown on each side of a first difference.
    constexpr size_t AutopilotShownBytes = 8;
    // The unexplained changes a class keeps, and the places each names.
    constexpr size_t AutopilotUnexplainedNotes = 4;

    // Puts four bytes together lowest first, whatever the alignment of the offset. The caller must
    // make sure that at + 3 is still inside the bytes.
    uint32_t AutopilotWord(const std::vector<uint8_t>& bytes, size_t at)
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }

    // The end (past the tail) of the well-framed block at the offset, within the limit; 0 when none starts there.
    size_t AutopilotBlockEnd(const std::vector<uint8_t>& bytes, size_t at, size_t limit)
    {
        // The smallest space a head and tail need, 16 bytes, is tested before the first word is
        // read, so the reads of this function stay inside the limit.
        if (at + AutopilotBlockHeadSize + AutopilotBlockTailSize > limit || AutopilotWord(bytes, at) != AutopilotBlockHead)
            return 0;
        // The stored size counts the version word and the payload, but neither the marker, the
        // size word nor the tail. A payload of 20 bytes has size 24; such a block at 100 has its
        // payload at 112, its tail at 132 and ends at 136.
        const size_t size = AutopilotWord(bytes, at + 4);
        const size_t end = at + 8 + size + AutopilotBlockTailSize;
        // A size under 4 would not even hold the version. The end is checked against the limit
        // before the tail is read there.
        if (size < 4 || end > limit || AutopilotWord(bytes, end - AutopilotBlockTailSize) != AutopilotBlockTail)
            return 0;
        return end;
    }

    // Gives an empty vector for an empty save, one that cannot be opened and one that cannot be
    // read, so callers have a single failure to test for.
    std::vector<uint8_t> AutopilotUncompressed(const std::vector<uint8_t>& save)
    {
        std::vector<uint8_t> bytes;
        IO::CompressedMemoryStream stream;
        // The stream is opened over this copy, which therefore has to stay alive until the stream
        // is closed.
        std::vector<uint8_t> container(save);
        if (container.empty() || !stream.Open(container.data(), static_cast<int32_t>(container.size())))
            return bytes;
        bytes.resize(stream.GetSize());
        // A failed read drops the buffer, so that half-filled bytes are not compared as if they
        // were a save.
        if (!bytes.empty() && !stream.Read(static_cast<int32_t>(bytes.size()), bytes.data()))
            bytes.clear();
        stream.Close();
        return bytes;
    }

    // Keeps the low byte of each character, which is enough for plain paths and type names in
    // messages. Null gives an empty string.
    std::string AutopilotNarrow(const wchar_t* text)
    {
        std::string narrow;
        for (; text != nullptr && *text != 0; ++text)
            narrow += static_cast<char>(*text);
        return narrow;
    }

    // Where the differing byte at i (and j, the same place of the other save) lies in the registry index (or, with
    // renumbered, the persistent id) of an object reference {1, i32 index, u32 id, u32 type} whose type (a registered
    // one) and otherwise also id are equal in both: the bytes from i to the end of the index (or id); 0 otherwise.
    size_t AutopilotReferenceAround(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i, size_t j,
                                    size_t limitA, size_t limitB, bool renumbered)
    {
        // The caller knows just the first differing byte, which may be any byte of the index or
        // id. So the start of the reference is sought backwards from it, and the flag, type and id
        // are used to confirm the guess.
        const Object::Factory* types = Object::Factory::Get();
        constexpr size_t ReferenceSize = 13;
        constexpr size_t IdAt = 5;
        constexpr size_t TypeAt = 9;
        // The field allowed to differ ends at 5 for the index and at 9 when the id may differ too;
        // the type at 9 must agree in both modes.
        const size_t end = renumbered ? TypeAt : IdAt;
        // Starts one byte back because the flag byte itself must be 1 in both saves and so cannot
        // be the difference. Neither offset may run below the start of its bytes.
        for (size_t back = 1; back < end && back <= i && back <= j; ++back)
        {
            const size_t sa = i - back;
            const size_t sb = j - back;
            if (sa + ReferenceSize > limitA || sb + ReferenceSize > limitB || a[sa] != 1 || b[sb] != 1)
                continue;
            const uint32_t type = AutopilotWord(a, sa + TypeAt);
            // A stray byte of 1 is common, so a registered type is demanded as well. In the
            // index-only mode, equal ids show that both references mean the same object.
            if (type != AutopilotWord(b, sb + TypeAt) || types == nullptr || !types->IsTypeValid(type) ||
                (!renumbered && AutopilotWord(a, sa + IdAt) != AutopilotWord(b, sb + IdAt)))
                continue;
            // For a reference starting at 200 and a difference at 203, back is 3: the result is 2,
            // up to the id at 205, or 6 when renumbered, up to the type at 209.
            return end - back;
        }
        return 0;
    }

    // The end is cut to the size of the bytes, so a caller may ask for a few bytes past the end; a
    // start beyond it gives an empty text.
    std::string AutopilotHex(const std::vector<uint8_t>& bytes, size_t from, size_t to)
    {
        std::string text;
        // Room for two digits, the space and the terminating zero.
        char digits[4];
        for (size_t i = from; i < std::min(to, bytes.size()); ++i)
        {
            std::snprintf(digits, sizeof(digits), "%02x ", bytes[i]);
            text += digits;
        }
        return text;
    }

    // Whether the test holds for every tile (x, y) of the w x h rectangle at (x0, y0).
    template <typename TileTest>
    bool EveryTile(int32_t x0, int32_t y0, int32_t w, int32_t h, TileTest test)
    {
        // Goes row by row and stops at the first tile that fails. A rectangle without width or
        // height passes, as no tile speaks against it.
        for (int32_t y = y0; y < y0 + h; ++y)
        {
            for (int32_t x = x0; x < x0 + w; ++x)
            {
                if (!test(x, y))
                    return false;
            }
        }
        return true;
    }

    // The natural resource of the tree of the persistent id on the tile, while the tile holds it; null once it is
    // gone.
    const NaturalResourceComponent* FollowedTree(const TileMap& map, uint32_t id, int32_t tile)
    {
        // The tile is asked rather than a stored pointer, because the tree may have been deleted
        // since the last look. The id then tells it from a new tree on the same tile.
        const ComponentEntity* occupant = map.GetOccupant(tile);
        return occupant != nullptr && occupant->GetId() == id && !occupant->IsRemoved()
                   ? occupant->GetComponent<NaturalResourceComponent>()
                   : nullptr;
    }
}

// The result ends in a backslash, so that a file name can be appended directly; three folders are
// climbed from the root directory.
std::wstring TownAutopilot::RepositoryFolder()
{
    return std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\..\\";
}

std::wstring TownAutopilot::SaveFolder(bool otherArchitecture)
{
    // The pointer size tells which build is running. The folder below is the running build's own,
    // or the other's when asked: a 64-bit run gives x64, and x32 with otherArchitecture set.
    const bool x64 = sizeof(void*) == 8;
    return std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\" +
           ((x64 != otherArchitecture) ? L"x64" : L"x32") + L"\\autopilot\\";
}

std::string TownAutopilot::ReadText(const std::wstring& path)
{
    // Binary mode keeps the line endings as they are in the file. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream file{std::filesystem::path(path), std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Starts the town, reads the plan against the size of its map and takes the first look at
// everything the later bookkeeping compares with. False comes with a failure where the climate,
// the start condition or the plan is at fault.
bool TownAutopilot::StartAutopilot(const std::string& planText, int32_t mapSize)
{
    // Must come before the town is made, so that the objects created for it draw their ids from a
    // known seed. Without a loop, this seeds the ids and does nothing else.
    SeedUnsaved();
    // The new-game window's first choices: the start condition and the climate it offers first (loaded as the shipped
    // terrain is, before the town's load bit).
    ClimateGenerator* climate = FirstChoice<ClimateGenerator>(ClimateListPath, GameOptions::FirstClimate);
    // The start condition is chosen here only to be compared below with the one the town really
    // began with.
    MapGenerator* start = FirstChoice<MapGenerator>(StartConditionListPath, GameOptions::FirstStart);
    if (climate == nullptr || start == nullptr)
    {
        ADD_FAILURE() << "the new-game window offers no climate or no start condition";
        return false;
    }
    if (StartTown(true, mapSize, climate) == nullptr)
        return false;
    EXPECT_EQ(start, generator.Get()) << "the town's start is the new-game window's first choice";
    // The first sub-step's temperature noise, time-seeded in a player's game.
    loop->environment->SetNoiseSeeds(Seed, Seed);
    std::string error;
    plan = planText;
    // Needs the loaded game: the map's size is an input of the reader.
    if (!ReadTownPlan(planText, loop->tileMap->GetSize(), steps, error))
    {
        ADD_FAILURE() << "the plan: " << error;
        return false;
    }
    // These two lists run parallel to the steps and are used with the same index; the second one
    // holds how many citizens a hire step has got so far.
    done.assign(steps.size(), false);
    hired.assign(steps.size(), 0);
    TakeRegister();
    lost.assign(TownManager::ResourceClassCount, 0);
    unexplained.assign(TownManager::ResourceClassCount, {});
    // The goods and the books at the start are kept apart from the running ones below: Check
    // compares with these over the whole run, BookLosses with the look of the second before.
    heldAtStart = GoodsHeld();
    bookedAtStart = GoodsBooked();
    // Also fills the expiring piles, damaged buildings and holdings, so that the first BookLosses
    // has a look before to compare with.
    heldBefore = ScanGoods(&expiringPiles, &damagedBuildings, &holdingsBefore);
    bookedBefore = ProducedLessUsed();
    carriers = LookAtCarriers();
    pileTiles = LookAtPiles();
    return true;
}

// Works in whole game seconds, so a fraction is rounded up: 2.5 plays three seconds.
void TownAutopilot::Play(float seconds)
{
    for (float run = 0.0f; run < seconds; run += 1.0f)
    {
        // The player acts before the second is run, so what it orders is already part of that
        // second and of the looks taken after it.
        CarryOutDueSteps();
        Run(1.0f);
        playedSeconds += 1.0f;
        // Comes before BookLosses, which reads the leavers counted here to decide whether goods
        // may have gone with a citizen.
        KeepBooks();
        BookLosses();
        ObserveSeasons();
        ObserveHerds();
        ObserveBoats();
        ObserveSaplings();
    }
}

// The condition is tested before each second and once more for the result, so one that already
// holds plays nothing. As it may be asked twice in the same moment, it should not change anything.
bool TownAutopilot::PlayUntil(float seconds, const std::function<bool()>& condition)
{
    for (float run = 0.0f; run < seconds && !condition(); run += 1.0f)
        Play(1.0f);
    return condition();
}

// Plays the town in a visible window for a stretch of real time and returns how many frames were
// drawn. Game time follows the clock here, so the number of sub-steps depends on the speed of the
// machine.
int32_t TownAutopilot::Show(double realSeconds, float gameSecondsPerSecond)
{
    Engine::Engine* engine = Engine::Engine::Get();
    Video::Device* device = Video::Device::Get();
    if (engine == nullptr || device == nullptr)
        return 0;
    ShowWindow(device->GetWindow(), SW_SHOWNA);
    // Takes the game as its argument and captures nothing; the same function and game pointer are
    // handed over again below to take the drawing off.
    auto drawGame = [](Video::Context&, void* game) { static_cast<GameLoop*>(game)->Draw(0.0f); };
    mainLoop->AddPostDraw(drawGame, loop.get());
    const System::Time step(SubStep);
    const int32_t firstFrame = mainLoop->GetContext().GetFrameIndex();
    const auto started = std::chrono::steady_clock::now();
    auto frameStart = started;
    // Starts at the present time, so the due steps and the books are already run at the first
    // frame.
    float secondDone = playedSeconds;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() < realSeconds)
    {
        // The sub-steps of the last frame's real length at the rate: at least one, at most an update's.
        const auto now = std::chrono::steady_clock::now();
        const double frame = std::chrono::duration<double>(now - frameStart).count();
        frameStart = now;
        // A frame of 0.05 s at 20 game seconds per second covers one game second, which makes 1 /
        // SubStep sub-steps before the clamp. After a long frame the game falls behind the rate
        // instead of taking more sub-steps than an update allows.
        const int32_t speed = std::clamp(
            static_cast<int32_t>(frame * static_cast<double>(gameSecondsPerSecond / SubStep)), 1, SubStepsPerUpdate);
        // Frames and game seconds do not line up, so the once-a-second work runs at the first
        // frame that has passed the next full second.
        if (playedSeconds >= secondDone)
        {
            CarryOutDueSteps();
            KeepBooks();
            // Moved by a full second, not to the present time, so that small overshoots do not add
            // up.
            secondDone += 1.0f;
        }
        loop->toolController->speed = speed;
        // The path answers are awaited before the update, so the citizens find the paths asked for
        // earlier ready.
        loop->tileMap->GetPathThread()->WaitForIdle();
        engine->Update(step);
        loop->Update(step);
        // Counts the sub-steps asked of the update, since the speed is the number of sub-steps one
        // update runs.
        playedSeconds += SubStep * static_cast<float>(speed);
        mainLoop->Draw(0.0f);
        System::Application::YieldToThreads();
    }
    // The callback holds a bare pointer to the loop, so it has to be gone before the loop can be
    // replaced or destroyed.
    mainLoop->RemovePostDraw(drawGame, loop.get());
    ShowWindow(device->GetWindow(), SW_HIDE);
    return mainLoop->GetContext().GetFrameIndex() - firstFrame;
}

// Runs the standing duties first and then walks the plan in its order. A step that cannot be
// finished yet stays open and is tried again at the next call.
void TownAutopilot::CarryOutDueSteps()
{
    // Lives for this call alone, and its destructor closes the professions window. The member
    // pointer lets the helpers called from here reach it, so those must not be called from
    // elsewhere.
    PlayerHands player(*loop);
    hands = &player;
    // Comes before the plan's new hires, so that a spare laborer first fills a place that a
    // finished hire step has lost.
    KeepTrades();
    ChooseHerds();
    ChoosePlants();
    AllowNomads();
    const int32_t people = static_cast<int32_t>(Citizens().size());
    // Rebuilt at each call: it lists the areas that are being cleared now, not those that ever
    // were.
    clearing.clear();
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const TownPlanStep& step = steps[i];
        // A step waits either for a day or for a number of citizens. One of day 3 is due once 3 *
        // DaySeconds have been played and remains so; one waiting for people looks at the present
        // count.
        const bool due = step.trigger == TownPlanStep::TriggerDay
                             ? playedSeconds >= static_cast<float>(step.value) * DaySeconds
                             : people >= step.value;
        if (done[i] || !due)
            continue;
        if (step.tool == TownPlanStep::ToolHire)
        {
            // The number hired so far is kept between calls, so a step for several citizens may be
            // filled over many seconds and is done when the last one is hired.
            done[i] = Hire(step, hired[i]);
            continue;
        }
        if (step.tool == TownPlanStep::ToolArea)
        {
            // An area whose ground is being cleared is tried again the next second.
            const AreaOutcome outcome = PlaceArea(step);
            if (outcome == AreaClearing)
            {
                // Noted but not marked done, which is what brings the step back in the next call.
                clearing.push_back(step.line);
                continue;
            }
            // Placed or not, the area gets no further attempt; a failure is kept by its line
            // number.
            done[i] = true;
            if (outcome == AreaPlaced)
                ++placed;
            else
                unplaced.push_back(step.line);
            continue;
        }
        // Other steps get a single attempt, so the mark is set before the outcome is known.
        done[i] = true;
        if (CarryOut(step))
            ++placed;
        else
            unplaced.push_back(step.line);
    }
    // The hands are about to be destroyed at the end of this scope, so the pointer must not
    // outlive them.
    hands = nullptr;
}

// Stands for picking an entry of the new-game window's list by its place. The result is a bare
// pointer and null when the list is missing or offers nothing.
template <typename T>
T* TownAutopilot::FirstChoice(const wchar_t* listPath, int32_t optionIndex)
{
    const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(listPath))));
    // The window's items: the list's entries it offers, in order; an index past them picks the first.
    std::vector<T*> offered;
    for (int32_t i = 0; !list.IsNull() && i < list->GetResourceCount(); ++i)
    {
        // Entries that are not listed take up no place: with the second of three unlisted, index 1
        // picks the third.
        T* entry = list->GetResource<T>(i).Get();
        if (entry != nullptr && entry->listed)
            offered.push_back(entry);
    }
    if (offered.empty())
        return nullptr;
    return offered[optionIndex >= 0 && optionIndex < static_cast<int32_t>(offered.size()) ? optionIndex : 0];
}

// Fetches a tool and makes sure that it is of the class the caller will cast it to. A refusal is
// written down here with the plan's line, so callers simply give up on null.
Tool* TownAutopilot::TakeTool(const TownPlanStep& step, ComponentDescription* kind, const std::wstring& name,
                              uint32_t toolType)
{
    std::string problem;
    Tool* tool = hands->TakeTool(kind, problem);
    // The callers cast without a check of their own, so this test is what makes their static_cast
    // valid.
    if (tool != nullptr && !tool->IsDerivedFrom(toolType))
    {
        problem = "its build bar button hands over a tool of another kind";
        // The tool is already in hand at this point and the category open; both have to go before
        // the refusal is returned.
        hands->DropTool();
        tool = nullptr;
    }
    if (tool == nullptr)
        refusals.push_back("line " + std::to_string(step.line) + ": " + AutopilotNarrow(name.c_str()) + ": " + problem);
    return tool;
}

// Finds the live entity of a kind whose place begins at a tile, or null. It is asked again
// whenever needed, since a pointer kept from an earlier second may no longer be valid.
ComponentEntity* TownAutopilot::BuiltAt(const ComponentDescription* kind, int32_t x, int32_t y) const
{
    const TileMap& map = *loop->tileMap;
    const int32_t tile = x + map.GetSize() * y;
    // The tile's own layers are the short way; the kind is compared because a tree or another
    // building may be standing there.
    for (ComponentEntity* found : {map.GetBlocking(tile), map.GetOccupant(tile)})
    {
        if (found != nullptr && !found->IsRemoved() && found->componentDescription.Get() == kind)
            return found;
    }
    // Not each entity is entered in those two layers, so the others are sought by the corner of
    // their map rectangle.
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = loop->entityManager->GetEntity(i);
        const MapComponent* rect = entity != nullptr && !entity->IsRemoved() && entity->componentDescription.Get() == kind
                                       ? entity->GetComponent<MapComponent>()
                                       : nullptr;
        // The corner must match exactly: a building at (10, 20) is not found by asking for (11,
        // 20), even if it covers that tile.
        if (rect != nullptr && rect->x == x && rect->y == y)
            return entity;
    }
    return nullptr;
}

// Carries out the kinds of step that need a single attempt and reports whether it worked.
bool TownAutopilot::CarryOut(const TownPlanStep& step)
{
    switch (step.tool)
    {
    case TownPlanStep::ToolPlace:
        return PlaceAround(step);
    case TownPlanStep::ToolRoad:
        return PlaceRoad(step);
    // The step's a is the resource class and b the number of units. SetLimit accepts a missing
    // yard, which then ends in the refusal below.
    case TownPlanStep::ToolLimit:
        // In the limit panel of the class in the storage yard's window.
        if (hands->SetLimit(Yard(), step.a, step.b))
            return true;
        refusals.push_back("line " + std::to_string(step.line) + ": the storage yard's window has no limit of class " +
                           std::to_string(step.a));
        return false;
    // CarryOutDueSteps deals with these two before it would come here, as they may take more than
    // one call.
    case TownPlanStep::ToolArea:
    case TownPlanStep::ToolHire:
        break;
    }
    return false;
}

// Looks at the town itself before the interface is touched, so the professions window is not
// opened second after second for a hire that cannot succeed.
bool TownAutopilot::MayHire(const Profession* trade) const
{
    TownManager& town = *loop->townManager;
    // A trade bound to a workplace only while one of its workplaces has a vacancy.
    bool vacancy = trade->worksWithoutWorkplace;
    // Stops at the first vacancy, and is not entered at all by a trade that needs no workplace.
    for (int32_t i = 0; i < town.CountWorkplaces(trade) && !vacancy; ++i)
    {
        ComponentEntity* workplace = town.GetWorkplace(trade, i);
        const WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>();
        WorkComponent* work = workplace->GetComponent<WorkComponent>();
        // An inactive workplace offers no job whatever its numbers say. An active one with a limit
        // of 4 has a vacancy at 3 workers and none at 4.
        vacancy = employer != nullptr && work != nullptr && employer->IsActive() &&
                  employer->GetWorkerCount() < work->GetWorkerLimit();
    }
    // A laborer to give it: an adult of the list's laborer profession.
    const ProfessionList* list = RunningGame::GetProfessions();
    const Profession* laborers = list != nullptr ? list->laborer.Get() : nullptr;
    bool laborer = false;
    // Children may already carry a profession, so the age is tested too; one adult laborer is
    // enough.
    for (const CitizenComponent* citizen : Citizens())
        laborer = laborer || (citizen->IsAdult() && citizen->Profession.Get() == laborers);
    return vacancy && laborer;
}

// The count is the caller's and survives the call: with 3 wanted and 2 hired so far the result is
// false, and the next call goes on from 2.
bool TownAutopilot::Hire(const TownPlanStep& step, int32_t& count)
{
    while (count < step.a && MayHire(step.profession.Get()) && hands->Hire(step.profession.Get()))
        ++count;
    return count == step.a;
}

// Brings trades back to the number the plan hired once citizens have died or changed their work.
// Where no laborer or vacancy is to be had, the rest waits for the next call.
void TownAutopilot::KeepTrades()
{
    // The trades of the hires carried out, in the plan's order, each with the citizens hired into it.
    std::vector<std::pair<Profession*, int32_t>> wanted;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // A hire step still under way is left out, as its own count continues to bring in its
        // citizens.
        if (steps[i].tool != TownPlanStep::ToolHire || !done[i])
            continue;
        Profession* trade = steps[i].profession.Get();
        // Steps for the same trade are added up: hires of 2 and 3 farmers ask for 5 in the trade,
        // not for 3.
        auto known =
            std::find_if(wanted.begin(), wanted.end(), [trade](const auto& kept) { return kept.first == trade; });
        if (known == wanted.end())
            wanted.emplace_back(trade, steps[i].a);
        else
            known->second += steps[i].a;
    }
    const std::vector<CitizenComponent*> citizens = Citizens();
    for (const auto& [trade, count] : wanted)
    {
        // Counted anew from the citizens' professions, so it does not matter why a place became
        // empty.
        int32_t held = 0;
        for (const CitizenComponent* citizen : citizens)
            held += citizen->Profession.Get() == trade ? 1 : 0;
        while (held < count && MayHire(trade) && hands->Hire(trade))
            ++held;
    }
}

// Searches outwards from the step's tile in square rings and takes the first place that passes, so
// the result is as near as the rings allow. The position is written only on success.
bool TownAutopilot::FindSpot(const TownPlanStep& step, int32_t w, int32_t h, int32_t rings,
                             const std::function<bool(int32_t, int32_t)>& fits, int32_t& x, int32_t& y,
                             bool overgrown) const
{
    const TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    // No occupant but (when the ground is to be cleared) what clearing and carriers take away.
    auto unoccupied = [&](int32_t x0, int32_t y0, int32_t width, int32_t height) {
        if (!overgrown)
            return map.IsRectUnoccupied(x0, y0, width, height);
        // Lets plants and piles count as free ground, both inside the rectangle and in the margin
        // around it.
        return EveryTile(x0, y0, width, height,
                         [&](int32_t tx, int32_t ty) { return IsClearedAway(map.GetOccupant(tx + size * ty)); });
    };
    // Ring 0 is the step's own tile, so a count of 3 tries corners up to 2 tiles away.
    for (int32_t ring = 0; ring < rings; ++ring)
    {
        for (int32_t sy = step.y - ring; sy <= step.y + ring; ++sy)
        {
            for (int32_t sx = step.x - ring; sx <= step.x + ring; ++sx)
            {
                // The inner tiles of the square were tried by the smaller rings. In ring 2 this
                // leaves 16 of its 25 tiles.
                const bool onRing = sy == step.y - ring || sy == step.y + ring || sx == step.x - ring ||
                                    sx == step.x + ring;
                // A free tile all round, inside the map, so that the town stays open.
                if (!onRing || sx < 1 || sy < 1 || sx + w + 1 >= size || sy + h + 1 >= size ||
                    !unoccupied(sx - 1, sy - 1, w + 2, h + 2) || !map.IsRectFreeOfRoads(sx, sy, w, h) ||
                    !fits(sx, sy))
                    continue;
                // Within a ring the order is by rows from the top left corner, which makes the
                // choice the same in each run on the same map.
                x = sx;
                y = sy;
                return true;
            }
        }
    }
    return false;
}

// An empty tile counts as well, so the function can be asked about whatever a tile holds, null
// included.
bool TownAutopilot::IsClearedAway(const ComponentEntity* occupant)
{
    return occupant == nullptr || occupant->GetComponent<NaturalResourceComponent>() != nullptr ||
           occupant->GetComponent<RawMaterialComponent>() != nullptr;
}

// Tests the tile diagonally before the corner, which FindSpot has already required to be inside
// the map and free. A town without a yard, or one whose yard has no map rectangle, puts no limit
// on the place.
bool TownAutopilot::WalkableFromYard(int32_t x, int32_t y) const
{
    const ComponentEntity* yard = Yard();
    const MapComponent* yardMap = yard != nullptr ? yard->GetComponent<MapComponent>() : nullptr;
    if (yardMap == nullptr)
        return true;
    int32_t yardX = 0;
    int32_t yardY = 0;
    yardMap->GetPosition(yardX, yardY);
    const int32_t size = loop->tileMap->GetSize();
    // Tiles are numbered x + size * y. The point asked about is (x - 1, y - 1), so x and y must
    // both be at least 1.
    return loop->tileMap->IsReachable(TileMap::WalkableTypes, yardX + size * yardY, x - 1 + size * (y - 1));
}

// Places one building as near as possible to the step's tile, searching the whole map if need be.
// The kind must have a CreatePlacedDescription, which gives its size.
bool TownAutopilot::PlaceAround(const TownPlanStep& step)
{
    ComponentDescription* kind = step.kind.Get();
    const CreatePlacedDescription& placed = *kind->GetDescription<CreatePlacedDescription>();
    const MapDescription* footprint = kind->GetDescription<MapDescription>();
    const System::String noFootprint;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    const int32_t w = placed.width;
    const int32_t h = placed.height;
    // The tool's own test of the footprint, and a walk from the yard.
    auto fits = [&](int32_t sx, int32_t sy) {
        return map.IsFootprintPlaceable(sx, sy, w, h, placed.tileMask, placed.layoutMasks, placed.layout,
                                        PlacementTool::MinNormalZ, PlacementTool::HeightTolerance,
                                        PlacementTool::BaseHeight, false,
                                        footprint != nullptr ? footprint->footprint : noFootprint, 0,
                                        placed.replaceable.Get()) &&
               WalkableFromYard(sx, sy);
    };
    int32_t sx = 0;
    int32_t sy = 0;
    // Taken before the search, so a missing or disabled button ends the step at once. From here on
    // the tool has to be dropped on each way out.
    auto* tool = static_cast<PlacementTool*>(TakeTool(step, kind, step.kindPath, PlacementTool::TypeId()));
    if (tool == nullptr)
        return false;
    // The tool places it unturned with the model at the middle of the footprint's corner tiles, as a click does
    // with the pointer over the footprint.
    bool built = FindSpot(step, w, h, size, fits, sx, sy);
    if (built)
    {
        Math::Vector3 corners[4];
        // Filled for the first and last tile of the footprint: a 3 x 2 building at (10, 20) spans
        // the tiles (10, 20) to (12, 21).
        ToolController::GetTileCorners(sx, sy, sx + w - 1, sy + h - 1, corners);
        // The first and last corner lie opposite each other, so half their sum is the middle.
        const Math::Vector3 middle = (corners[0] + corners[3]) * Math::Scalar(0.5f);
        // The tool has the last word: a spot found by the search still counts as unbuilt when
        // Place refuses it.
        built = tool->Place(sx, sy, sx + w - 1, sy + h - 1,
                            Math::Vector3(middle.X().AsFloat(), middle.Y().AsFloat(), 0.0f), 0.0f);
    }
    // Comes before the result is looked at, so that the tool is gone in either case.
    hands->DropTool();
    if (!built)
        return false;
    // A pasture gets its animal later, in its window, when it is built. Until then the wish is
    // kept here with the place, which identifies the pasture.
    if (!step.plant.IsNull() && kind->GetDescription<PastureDescription>() != nullptr)
    {
        Herd herd;
        // The distance from the first step is the index, so the step passed in must be an element
        // of the steps and not a copy. An index stays good when the plan is read again after a
        // load.
        herd.step = static_cast<int32_t>(&step - steps.data());
        herd.x = sx;
        herd.y = sy;
        herds.push_back(herd);
    }
    // Each tree kind is kept once, however many foresters plant it. ObserveSaplings uses the list
    // to tell planted trees from others.
    if (const ForesterDescription* forester = kind->GetDescription<ForesterDescription>())
    {
        if (!forester->tree.IsNull() &&
            std::find(plantedKinds.begin(), plantedKinds.end(), forester->tree.Get()) == plantedKinds.end())
            plantedKinds.push_back(forester->tree.Get());
    }
    return true;
}

// Lays out a field or orchard, or has the ground cleared for it first. AreaClearing means that the
// step should be called again later; the search then starts afresh and finds the cleared ground by
// itself.
TownAutopilot::AreaOutcome TownAutopilot::PlaceArea(const TownPlanStep& step)
{
    ComponentDescription* kind = step.kind.Get();
    const CreateDragDescription& drag = *kind->GetDescription<CreateDragDescription>();
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    // Stays within a quarter of the map's size: on 128 tiles, 32 rings reach corners up to 31
    // tiles away.
    const int32_t rings = size / 4;
    // The area tool's own test of every tile; the spot's workers walk to it from the yard (an orchard's keepers pick
    // only trees they can walk to).
    auto tileFits = [&](int32_t x, int32_t y) {
        return map.IsTilePlaceable(x, y, drag.tileMask, DragTool::MinNormalZ, DragTool::HeightTolerance,
                                   DragTool::BaseHeight, drag.ignoreBlocking, false, drag.replaceable.Get());
    };
    auto fits = [&](int32_t sx, int32_t sy) {
        return EveryTile(sx, sy, step.a, step.b, tileFits) && WalkableFromYard(sx, sy);
    };
    // Ground the clearing makes fit: a tile that fits, or one whose natural resource (marked for clearing or not) or
    // pile stands on ground of the area's types.
    const Object::ExternalPtr<ComponentDescription> clearingTool{System::Filename(ClearingToolPath)};
    const CreateRemovalDescription* removal =
        clearingTool.IsNull() ? nullptr : clearingTool->GetDescription<CreateRemovalDescription>();
    // The marker is what the clearing tool puts on plants it has marked. It serves below to tell
    // such marks from real obstacles, and without it no clearing is tried.
    const ComponentDescription* marker = removal != nullptr ? removal->markerDescription.Get() : nullptr;
    auto clearedFits = [&](int32_t x, int32_t y) {
        const int32_t tile = x + size * y;
        const ComponentEntity* occupant = map.GetOccupant(tile);
        const ComponentEntity* blocking = map.GetBlocking(tile);
        // Three things are asked: that something removable stands here, that nothing but the
        // clearing marker blocks the tile, and that the ground beneath is of a type the area
        // takes. The last matters because clearing does not change the ground.
        const bool clearable =
            occupant != nullptr && IsClearedAway(occupant) &&
            (blocking == nullptr || (marker != nullptr && blocking->componentDescription.Get() == marker)) &&
            (TileMap::TypeBit(map.GetTypeFromTerrain(tile)) & drag.tileMask) != 0;
        return clearable || tileFits(x, y);
    };
    auto fitsCleared = [&](int32_t sx, int32_t sy) {
        return EveryTile(sx, sy, step.a, step.b, clearedFits) && WalkableFromYard(sx, sy);
    };
    int32_t sx = 0;
    int32_t sy = 0;
    // Open ground is preferred even when it lies farther away than ground that would need
    // clearing.
    if (!FindSpot(step, step.a, step.b, rings, fits, sx, sy))
    {
        // Ground overgrown everywhere: as a player does, the plants of the first spot the clearing frees are marked
        // with the clearing tool, and the area goes there once they are gone.
        if (marker == nullptr || !FindSpot(step, step.a, step.b, rings, fitsCleared, sx, sy, true))
            return AreaUnplaced;
        // This search lets plants stand in the margin, so it may find a spot whose own tiles are
        // already fit. The area can then be laid at once.
        if (!fits(sx, sy))
        {
            // The town bar's clearing tool dragged over the spot; the step waits while it is cleared.
            auto* clearing = static_cast<RemovalTool*>(TakeTool(step, clearingTool.Get(), ClearingToolPath, RemovalTool::TypeId()));
            if (clearing == nullptr)
                return AreaUnplaced;
            // The tool is dragged between opposite corner tiles. For 6 x 4 at (10, 20) on a map of
            // 128 these are 10 + 128 * 20 = 2570 and 15 + 128 * 23 = 2959.
            clearing->Apply(sx + size * sy, sx + step.a - 1 + size * (sy + step.b - 1));
            hands->DropTool();
            // The area itself is not laid yet; no position is stored, as the next attempt looks
            // for one again.
            return AreaClearing;
        }
    }
    // The area's tool dragged from corner to corner.
    auto* tool = static_cast<DragPlacementTool*>(TakeTool(step, kind, step.kindPath, DragPlacementTool::TypeId()));
    if (tool == nullptr)
        return AreaUnplaced;
    // The same two corner tiles as for the clearing; the last tile is included, hence the - 1 in
    // both directions.
    const bool laid = tool->Apply(sx + size * sy, sx + step.a - 1 + size * (sy + step.b - 1));
    hands->DropTool();
    // The tool's word is not enough here: the area must be found at its corner, because its window
    // and its seasons are followed from now on.
    ComponentEntity* area = laid ? BuiltAt(kind, sx, sy) : nullptr;
    if (area == nullptr)
        return AreaUnplaced;
    // The plant is chosen in the area's window once it shows the choice: the first choice switches its work on.
    if (step.plant.IsNull())
        return AreaPlaced;
    // ChoosePlants works through these in later seconds, finding the area by its corner and the
    // plant through the step's index.
    choices.push_back(Choice{static_cast<int32_t>(&step - steps.data()), sx, sy});
    Season season;
    season.area = area;
    season.x = sx;
    season.y = sy;
    // CheckYear needs the year and month to tell whether the area was laid early enough to be
    // judged by its first year.
    season.placedYear = loop->calendar->GetYear();
    season.placedMonth = loop->calendar->GetMonth();
    seasons.push_back(season);
    return AreaPlaced;
}

// The step's a is the x of the corner and b the y of the end. From (5, 5) with a 9 and b 12 the
// road runs to (9, 5) and then to (9, 12).
bool TownAutopilot::PlaceRoad(const TownPlanStep& step)
{
    auto* tool = static_cast<RoadTool*>(TakeTool(step, step.kind.Get(), step.kindPath, RoadTool::TypeId()));
    if (tool == nullptr)
        return false;
    // The road tool dragged along x to the corner, then along y to the end.
    const int32_t size = loop->tileMap->GetSize();
    const int32_t corner = step.a + size * step.y;
    // A leg that begins and ends on the same tile is left out, so a straight road is a single
    // drag.
    bool planned = corner != step.x + size * step.y && tool->Apply(step.x + size * step.y, corner);
    // The second leg stands before the or, so it is dragged even when the first has succeeded. One
    // leg laid is enough for the step to count as placed.
    planned = (corner != step.a + size * step.b && tool->Apply(corner, step.a + size * step.b)) || planned;
    hands->DropTool();
    return planned;
}

// Takes down who lives in the town now. The name is copied beside the pointer, so that a new
// citizen at the address of a deleted one is still seen as another.
void TownAutopilot::TakeRegister()
{
    register_.clear();
    for (const CitizenComponent* citizen : Citizens())
        register_.emplace_back(citizen, std::wstring(citizen->Name.Get()));
    // Remembered together with the register, so that the next look reads only the events logged
    // after this one.
    logLength = loop->eventLog->GetEntryCount();
}

// Compares the register with the one before to count leavers and births, then reads the new log
// entries. Check later holds the leavers against the deaths counted here.
void TownAutopilot::KeepBooks()
{
    // Copied first, as TakeRegister overwrites both the register and the log length.
    const std::vector<std::pair<const CitizenComponent*, std::wstring>> before = register_;
    const int32_t logged = logLength;
    TakeRegister();
    for (const auto& citizen : before)
    {
        // The pairs are compared without following the old pointers, which may belong to citizens
        // already deleted.
        if (std::find(register_.begin(), register_.end(), citizen) == register_.end())
            ++leavers;
    }
    for (const auto& citizen : register_)
    {
        // A new entry counts as a birth when its age is below 1. Here the citizen is in the
        // present register, so it can be read.
        if (std::find(before.begin(), before.end(), citizen) == before.end() && citizen.first->Age < 1.0f)
            ++births;
    }
    const EventLog& log = *loop->eventLog;
    for (int32_t i = logged; i < log.GetEntryCount(); ++i)
    {
        const int32_t type = log.GetEntry(i).type;
        outbreaksLogged += type == EventLog::EventDisease ? 1 : 0;
        firesLogged += type == EventLog::EventFire ? 1 : 0;
        // The causes of death form an unbroken range of event types, both ends included. Other
        // types were dealt with above.
        if (type < EventLog::EventDeathFirst || type > EventLog::EventDeathLast)
            continue;
        ++deathEvents;
        // Kept by cause besides the total.
        ++deathsByCause[type];
    }
}

// Notes for each area whether it was sown and reaped this year. The flags stay set once they are,
// since the state itself is gone again by the time CheckYear asks, and CheckYear clears them.
void TownAutopilot::ObserveSeasons()
{
    // The months of a crop field's sowing and reaping.
    constexpr int32_t LastSowingMonth = 5;
    // Together with the month before it this splits the year: growing counts as sown up to month
    // 5, harvesting as reaped from month 6.
    constexpr int32_t FirstReapingMonth = 6;
    const int32_t month = loop->calendar->GetMonth();
    for (Season& season : seasons)
    {
        // A removed area is left to CheckYear, which reports it as gone.
        if (season.area == nullptr || season.area->IsRemoved())
            continue;
        const StateMachine* machine = StateMachineComponent::MachineOf(season.area);
        const int32_t state = machine != nullptr ? machine->GetState() : -1;
        // An orchard's year counts as picked once a keeper has picked a tree of its harvest.
        if (const OrchardComponent* orchard = season.area->GetComponent<OrchardComponent>())
        {
            // The state is part of the loop condition, so picked marks on the trees are looked at
            // during a harvest and not at other times.
            for (int32_t i = 0; i < orchard->slots.GetCount() && state == OrchardComponent::StateHarvesting; ++i)
                season.reaped = season.reaped || orchard->slots[i].picked;
            continue;
        }
        if (season.area->GetComponent<CropFieldComponent>() == nullptr)
            continue;
        // A field first seen growing in month 6 or later does not count as sown in spring.
        season.sown = season.sown || (state == CropFieldComponent::StateGrowing && month <= LastSowingMonth);
        // The month is tested so that a harvesting state seen earlier in the year is not taken for
        // this year's reaping.
        season.reaped = season.reaped || (state == CropFieldComponent::StateHarvesting && month >= FirstReapingMonth);
    }
}

// Follows the trees planted by foresters from planting to felling. Trees already known are looked
// at first, then new ones are sought around the foresters at work.
void TownAutopilot::ObserveSaplings()
{
    // A tree of this amount or less beside a forester was planted within the last second; at full growth it has grown
    // up.
    constexpr float PlantedAmount = 0.001f;
    constexpr float GrownAmount = 1.0f;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    // The planted trees followed on their tiles: a tree whose tile holds another occupant (a new tree in its place
    // included) is gone. A frost sets a tree's growth back without making it another.
    for (auto tree = saplings.begin(); tree != saplings.end();)
    {
        // Null covers a tree that was removed and one whose tile now holds something else; both
        // end the following below.
        const NaturalResourceComponent* resource = FollowedTree(map, tree->first, tree->second.tile);
        if (resource != nullptr)
        {
            // Once set, this stays set, so a grown tree that a frost sets back still counts as
            // grown.
            tree->second.grown = tree->second.grown || resource->amount >= GrownAmount;
            // The last state before the tree goes is what matters: it is overwritten at each look.
            tree->second.held = resource->IsHeld();
            ++tree;
            continue;
        }
        // A planted tree counts as felled when it had grown up and was held at the last look
        // before it went. One that vanished young, or with nobody holding it, is dropped without
        // being counted.
        saplingsFelled += tree->second.grown && tree->second.held ? 1 : 0;
        // Erasing gives the iterator of the next tree, which is why the loop has no step of its
        // own.
        tree = saplings.erase(tree);
    }
    // A forester plants on the tile it stands on.
    for (const CitizenComponent* citizen : Citizens())
    {
        // The workplace tells the foresters apart, not the profession.
        const ComponentEntity* workplace = citizen->Workplace.Get();
        const int32_t at = citizen->GetTile();
        if (workplace == nullptr || workplace->GetComponent<ForesterComponent>() == nullptr || at < 0)
            continue;
        // The citizen may have moved a tile since planting, so the nine tiles around it are
        // searched. At tile 1290 on a map of 128 it stands at (10, 10), and 9 to 11 are looked at
        // each way.
        for (int32_t y = at / size - 1; y <= at / size + 1; ++y)
        {
            for (int32_t x = at % size - 1; x <= at % size + 1; ++x)
            {
                // At the edge of the map some of the nine tiles lie outside, so they are tested
                // before the occupant is asked for.
                const ComponentEntity* occupant = map.IsInside(x, y) ? map.GetOccupant(x + size * y) : nullptr;
                const NaturalResourceComponent* resource =
                    occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
                // The tiny amount shows a tree just planted, the kind one that a plan's forester
                // plants. A tree already followed is not entered a second time.
                if (resource == nullptr || occupant->IsRemoved() || resource->amount > PlantedAmount ||
                    saplings.count(occupant->GetId()) != 0 ||
                    std::find(plantedKinds.begin(), plantedKinds.end(), occupant->componentDescription.Get()) ==
                        plantedKinds.end())
                    continue;
                // Starts as not grown, with the hold it has now; the tile is kept because
                // FollowedTree looks there and nowhere else.
                saplings[occupant->GetId()] = Sapling{x + size * y, false, resource->IsHeld()};
            }
        }
    }
}

// Finds the pasture by the corner where it was placed. It gives null until the town lists the
// pasture, and needs no pointer to be carried over a load.
PastureComponent* TownAutopilot::PastureOf(const Herd& herd) const
{
    const TownManager& town = *loop->townManager;
    for (int32_t i = 0; i < town.GetPastureCount(); ++i)
    {
        const ComponentEntity* entity = town.GetPasture(i)->entity;
        const MapComponent* rect = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
        if (rect != nullptr && rect->x == herd.x && rect->y == herd.y)
            return entity->GetComponent<PastureComponent>();
    }
    return nullptr;
}

// Has each pasture's animal chosen as soon as that is possible. A pasture not ready is asked again
// in the next second.
void TownAutopilot::ChooseHerds()
{
    for (Herd& herd : herds)
    {
        // Chosen in the built pasture's window, which opens it for the kind.
        PastureComponent* pasture = PastureOf(herd);
        // A kind already set means that the choice has been made, and a refusal is final, so the
        // window is not opened again for either.
        if (pasture == nullptr || pasture->kind.Get() != nullptr || herd.refused)
            continue;
        // ChoiceWaiting leaves the herd as it is, for another try; ChoiceMade shows next time
        // through the pasture's kind.
        herd.refused = hands->Choose(pasture->entity, steps[herd.step].plant.Get()) == PlayerHands::ChoiceNotListed;
        if (herd.refused)
            refusals.push_back("line " + std::to_string(steps[herd.step].line) +
                               ": the pasture's window does not list its animal");
    }
}

// Works off the plants still to be chosen for placed areas. An entry stays until its window has
// shown the choice, then goes, whether the plant was chosen or refused.
void TownAutopilot::ChoosePlants()
{
    for (auto choice = choices.begin(); choice != choices.end();)
    {
        const TownPlanStep& step = steps[choice->step];
        ComponentEntity* area = BuiltAt(step.kind.Get(), choice->x, choice->y);
        // An area that has disappeared is treated like a refusal, as waiting for it would never
        // end.
        const PlayerHands::Choice made =
            area != nullptr ? hands->Choose(area, step.plant.Get()) : PlayerHands::ChoiceNotListed;
        if (made == PlayerHands::ChoiceWaiting)
        {
            ++choice;
            continue;
        }
        // One result covers two cases, so the area pointer is looked at again to pick the right
        // message.
        if (made == PlayerHands::ChoiceNotListed)
            refusals.push_back("line " + std::to_string(step.line) + ": " +
                               (area == nullptr ? "the area is gone before its plant was chosen"
                                                : "the area's window does not list its plant"));
        choice = choices.erase(choice);
    }
}

// Lets in the waiting nomads at each building of the plan's kinds that takes immigrants, and
// counts the groups and people.
void TownAutopilot::AllowNomads()
{
    TownManager& town = *loop->townManager;
    // Several steps may place the same kind, and the town lists buildings by kind, so each kind is
    // gone through once.
    std::set<const ComponentDescription*> kinds;
    for (const TownPlanStep& step : steps)
    {
        const ComponentDescription* kind = step.kind.Get();
        if (kind == nullptr || kind->GetDescription<ImmigrationDescription>() == nullptr || !kinds.insert(kind).second)
            continue;
        for (int32_t i = 0; i < town.CountBuildingsOfType(kind); ++i)
        {
            ComponentEntity* building = town.GetBuildingOfType(kind, i);
            const ImmigrationComponent* hall = building->GetComponent<ImmigrationComponent>();
            // Without people waiting there is nothing to decide, and the window is not opened.
            if (hall == nullptr || !hall->IsAwaitingDecision())
                continue;
            // The settlers join the register here, so that the books do not take them for births.
            const size_t before = register_.size();
            if (!hands->Allow(building))
                continue;
            // Refreshed at once, so that the difference in size is the group: from 40 to 52 makes
            // 12 settlers.
            TakeRegister();
            ++nomadGroups;
            nomadsSettled += static_cast<int32_t>(register_.size() - before);
        }
    }
}

// Compares each pasture's animals with those of the second before, to count births and animals
// butchered because the herd was too large.
void TownAutopilot::ObserveHerds()
{
    // A young animal is at most a day old when first seen; an animal gone with more than a second of its life left
    // did not die of age.
    constexpr float NewbornYears = DaySeconds / AutopilotYearLength;
    // One game second as a fraction of a year, 1/3600, since ages and lifespans are measured in
    // years.
    constexpr float SecondYears = 1.0f / AutopilotYearLength;
    for (Herd& herd : herds)
    {
        const PastureComponent* pasture = PastureOf(herd);
        if (pasture == nullptr)
            continue;
        // Keyed by the animal's address, with the life it has left. The addresses are compared but
        // not followed once an animal is gone.
        std::map<const LivestockComponent*, float> now;
        for (int32_t i = 0; i < pasture->GetAnimalCount(); ++i)
        {
            const LivestockComponent* kept = pasture->GetAnimal(i);
            const AnimalComponent* animal =
                kept->entity != nullptr ? kept->entity->GetComponent<AnimalComponent>() : nullptr;
            if (animal == nullptr)
                continue;
            now[kept] = animal->lifespan - animal->age;
            // The first look finds the animals the pasture began with, and the looked flag keeps
            // their young from counting as births.
            if (herd.looked && herd.yearsLeft.count(kept) == 0 && animal->age < NewbornYears)
                ++herd.born;
        }
        for (const auto& [kept, left] : herd.yearsLeft)
        {
            // Two seconds are allowed because the value is from the look before: an animal with
            // one second left then may have died of age since. The herd must have been above its
            // capacity at that look too.
            if (now.count(kept) == 0 && herd.overfull && left > 2.0f * SecondYears)
                ++herd.butchered;
        }
        herd.yearsLeft.swap(now);
        herd.looked = true;
        // Set after the comparison, as it describes the herd that the next look will find fewer
        // animals of.
        herd.overfull = pasture->GetAnimalCount() > pasture->capacity;
        herd.largest = std::max(herd.largest, pasture->GetAnimalCount());
    }
}

// Counts the trade boats that docked and later left the game. A boat enters the list while docked
// and is counted once when no live entity has its id any more.
void TownAutopilot::ObserveBoats()
{
    const TownManager& town = *loop->townManager;
    std::set<uint32_t> moored;
    for (int32_t i = 0; i < town.GetTradePostCount(); ++i)
    {
        const TradeComponent* trading = town.GetTradePost(i)->GetComponent<TradeComponent>();
        const StateMachine* boat =
            trading != nullptr && trading->boat != nullptr ? StateMachineComponent::MachineOf(trading->boat) : nullptr;
        if (boat == nullptr)
            continue;
        // Noted in any state, since a boat a post still holds has not sailed; being docked is
        // needed to enter the list.
        moored.insert(trading->boat->GetId());
        if (boat->GetState() == BoatComponent::StateDocked)
            dockedBoats.insert(trading->boat->GetId());
    }
    // A docked boat its post has let go is looked for in the game until it has sailed off the map: by its id, as the
    // place of a boat gone may hold another entity by the next look.
    bool sailing = false;
    // The walk through the game's entities is spared while each docked boat is still held by its
    // post.
    for (const uint32_t boat : dockedBoats)
        sailing = sailing || moored.count(boat) == 0;
    if (!sailing)
        return;
    std::set<uint32_t> present;
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        // Collected first and compared afterwards, so the entities are walked once, however many
        // boats are under way.
        if (entity != nullptr && !entity->IsRemoved() && dockedBoats.count(entity->GetId()) != 0)
            present.insert(entity->GetId());
    }
    for (auto boat = dockedBoats.begin(); boat != dockedBoats.end();)
    {
        if (present.count(*boat) != 0)
        {
            ++boat;
            continue;
        }
        // Counted as it is taken from the list, so no boat is counted twice.
        ++boatsGone;
        boat = dockedBoats.erase(boat);
    }
}

// Counts the trade posts fit to receive a boat: those operating, with a boat arriving or with one
// docked. A post without a state machine is not counted.
int32_t TownAutopilot::OperatingPosts() const
{
    const TownManager& town = *loop->townManager;
    int32_t operating = 0;
    for (int32_t i = 0; i < town.GetTradePostCount(); ++i)
    {
        const StateMachine* machine = StateMachineComponent::MachineOf(town.GetTradePost(i));
        const int32_t state = machine != nullptr ? machine->GetState() : -1;
        operating += state == TradeComponent::StateOperating || state == TradeComponent::StateArriving ||
                             state == TradeComponent::StateDocked
                         ? 1
                         : 0;
    }
    return operating;
}

// Judges the year that has just ended and then clears the yearly notes, so it is to be called once
// after each turn of the year. The sentences returned are empty when nothing is wrong.
std::vector<std::string> TownAutopilot::CheckYear()
{
    // A field laid out in these first months of a year is sown that spring.
    constexpr int32_t LastLayingMonth = 2;
    std::vector<std::string> broken;
    // The calendar already shows the new year when this runs, so the year judged is the one
    // before.
    const int32_t year = loop->calendar->GetYear() - 1;
    for (size_t i = 0; i < seasons.size(); ++i)
    {
        Season& season = seasons[i];
        const std::string area = "area " + std::to_string(i + 1) + " of the plan's";
        if (season.area == nullptr || season.area->IsRemoved())
            broken.push_back(area + " is gone");
        else if (season.area->GetComponent<CropFieldComponent>() != nullptr)
        {
            // A field placed in month 2 of year 3 is judged for year 3; one placed in month 3 is
            // judged from year 4 on.
            const bool due = season.placedYear < year ||
                             (season.placedYear == year && season.placedMonth <= LastLayingMonth);
            if (due && !season.sown)
                broken.push_back("the crop field of " + area + " was not sown in spring");
            if (due && !season.reaped)
                broken.push_back("the crop field of " + area + " was not reaped");
        }
        else if (const OrchardComponent* orchard = season.area->GetComponent<OrchardComponent>())
        {
            // A year counts with fruit picked in it, a harvest begun without it does not: one whose trees the keepers
            // cannot reach never ends. A harvest begun in the calendar year still running may have its picking ahead.
            const StateMachine* machine = StateMachineComponent::MachineOf(season.area);
            // The present state says whether a harvest is still open; the flag of the year says
            // whether fruit came of it.
            const bool harvesting = machine != nullptr && machine->GetState() == OrchardComponent::StateHarvesting;
            // The three cases exclude each other. A young orchard, which has neither been picked
            // nor begun a harvest, gives no message, as its trees may still be growing.
            if (season.reaped)
                ++season.pickedYears;
            else if (harvesting && orchard->lastHarvestYear < loop->calendar->GetYear())
                broken.push_back("the orchard of " + area + " began its harvest of year " +
                                 std::to_string(orchard->lastHarvestYear) + " and none of its fruit was picked");
            else if (season.pickedYears > 0)
                broken.push_back("the orchard of " + area + " bore fruit before and was not picked");
        }
        // Cleared for each area, those just complained of included, so a missed year is not
        // carried into the next.
        season.sown = false;
        season.reaped = false;
    }
    // Compares with the numbers noted at the last call. The posts counted are those that already
    // operated then, so a post finished during the year is not expected to have had a boat.
    if (postsAtYearStart > 0 && boatsGone == boatsGoneAtYearStart)
        broken.push_back("no boat docked at the trade post and sailed off the map");
    postsAtYearStart = OperatingPosts();
    boatsGoneAtYearStart = boatsGone;
    // Births are judged by the same means, against the total at the last call. The marks are moved
    // on only after the comparison.
    if (births == birthsAtYearStart)
        broken.push_back("no citizen was born");
    birthsAtYearStart = births;
    return broken;
}

// Checks one entity's fire and disease for marks that belong together: a disaster under way must
// show in the entity's other components and must not have more time left than it was given.
std::vector<std::string> TownAutopilot::DanglingDisaster(const ComponentEntity& entity)
{
    std::vector<std::string> broken;
    // Each message ends with the tile, so that the building can be found on the map.
    const std::string where = " at tile " + std::to_string(EventLog::GetEventTile(&entity));
    const FireComponent* fire = entity.GetComponent<FireComponent>();
    const FireDescription* flames = fire != nullptr ? fire->GetFireDescription() : nullptr;
    if (fire != nullptr && fire->IsBurning() && flames != nullptr)
    {
        const DestroyComponent* destroy = entity.GetComponent<DestroyComponent>();
        const WorkComponent* work = entity.GetComponent<WorkComponent>();
        // The description gives the length in seconds and in months; both are added up, so either
        // may be zero.
        const System::Time lasts(flames->burnSeconds + flames->burnMonths * Calendar::MonthSeconds);
        if (destroy == nullptr || !destroy->IsBeingDamaged())
            broken.push_back("a building burns without being damaged" + where);
        if (work == nullptr || work->GetWork() == nullptr)
            broken.push_back("a building burns without its fire's work" + where);
        // The time left counts down from this length, so a larger value cannot come from a fire's
        // normal course.
        if (fire->burnRemaining > lasts)
            broken.push_back("a fire burns longer than it lasts" + where);
    }
    const DiseaseComponent* disease = entity.GetComponent<DiseaseComponent>();
    const DiseaseDescription* outbreak = disease != nullptr ? disease->GetDiseaseDescription() : nullptr;
    // The description is needed for the duration, so an outbreak without one is not judged.
    if (disease != nullptr && disease->IsInOutbreak() && outbreak != nullptr)
    {
        const ParticleComponent* haze = entity.GetComponent<ParticleComponent>();
        if (disease->remaining > System::Time(outbreak->duration * Calendar::MonthSeconds))
            broken.push_back("an outbreak runs longer than it lasts" + where);
        // The haze is the entity's first emitter, and having the component is not enough: the
        // emitter has to be running.
        if (haze == nullptr || haze->GetEmitterCount() == 0 || !haze->IsEmitterActive(0))
            broken.push_back("an outbreak runs without its haze" + where);
    }
    return broken;
}

// Goes through the rules that must hold at any moment and returns a sentence for each one broken.
// The refusals noted during play come first, so an empty result also means that none was noted.
std::vector<std::string> TownAutopilot::Check() const
{
    std::vector<std::string> broken = refusals;
    const std::vector<CitizenComponent*> citizens = Citizens();
    if (citizens.empty())
        broken.push_back("the town has no citizen left");
    // People leave the register by dying and in no other way the books know of, so the two counts
    // must agree.
    if (leavers != deathEvents)
        broken.push_back(std::to_string(leavers) + " citizens left the register, " + std::to_string(deathEvents) +
                         " deaths were logged");
    const std::vector<int32_t> held = GoodsHeld();
    const std::vector<int32_t> booked = GoodsBooked();
    for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
    {
        // What a class has gained must equal what was produced less what was used and lost. With
        // 50 produced, 15 used and 5 lost the town must hold 30 more than at the start.
        if (held[c] - heldAtStart[c] == booked[c] - bookedAtStart[c])
            continue;
        std::string notes;
        // The notes taken in the second when a difference arose are added, since by now only its
        // sum is visible.
        for (const std::string& note : unexplained[c])
            notes += "; " + note;
        broken.push_back("class " + std::to_string(c) + " holds " + std::to_string(held[c] - heldAtStart[c]) +
                         " units more than at the start, its books explain " +
                         std::to_string(booked[c] - bookedAtStart[c]) + " (" + std::to_string(lost[c]) + " lost)" +
                         notes);
    }
    // Collects the addresses of what is alive now, so that a reference can be tested by looking it
    // up without following a pointer to something deleted.
    std::set<const ComponentEntity*> entities;
    std::set<const Component*> places;
    bool burning = false;
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        if (entity == nullptr || entity->IsRemoved())
            continue;
        entities.insert(entity);
        // Schools, hospitals and social places are referred to by component and not by entity,
        // hence a set of their own.
        if (const AttendanceComponent* place = entity->GetComponent<AttendanceComponent>())
            places.insert(place);
        for (const std::string& dangling : DanglingDisaster(*entity))
            broken.push_back(dangling);
        const FireComponent* fire = entity->GetComponent<FireComponent>();
        burning = burning || (fire != nullptr && fire->IsBurning());
    }
    // The map keeps its own mark of fire. It has to agree in both directions with the buildings
    // that burn.
    if (loop->tileMap->HasFire() != burning)
        broken.push_back(burning ? "a building burns where the map holds no fire" : "the map holds fire where none burns");
    // Holds the citizens as Component pointers, the same form as the other set of components.
    const std::set<const Component*> people(citizens.begin(), citizens.end());
    for (const CitizenComponent* citizen : citizens)
    {
        const std::string name = AutopilotNarrow(citizen->Name.Get());
        // The caller decides whether a link is sound; a null link is, as a citizen may be without
        // a home or school.
        auto refersTo = [&](const char* what, bool sound) {
            if (!sound)
                broken.push_back(std::string("the ") + what + " of " + name + " is an entity the game deleted");
        };
        refersTo("home", citizen->Home.IsNull() || entities.count(citizen->Home.Get()) != 0);
        refersTo("workplace", citizen->Workplace.IsNull() || entities.count(citizen->Workplace.Get()) != 0);
        refersTo("school", citizen->School.IsNull() || places.count(citizen->School.Get()) != 0);
        refersTo("hospital", citizen->Hospital.IsNull() || places.count(citizen->Hospital.Get()) != 0);
        refersTo("social place", citizen->SocialPlace.IsNull() || places.count(citizen->SocialPlace.Get()) != 0);
        for (const auto& [what, relative] :
             {std::pair<const char*, const CitizenComponent*>{"spouse", citizen->Spouse.Get()},
              {"parent", citizen->Parent.Get()},
              {"first dependant", citizen->FirstDependant.Get()},
              {"next sibling", citizen->NextSibling.Get()},
              {"previous sibling", citizen->PrevSibling.Get()}})
        {
            // A parent may have died: the link is cleared then; any other link is to a live citizen.
            refersTo(what, relative == nullptr || people.count(relative) != 0);
        }
    }
    return broken;
}

std::vector<int32_t> TownAutopilot::GoodsHeld() const
{
    // The three nulls ask for the totals alone, without the lists that BookLosses needs.
    return ScanGoods(nullptr, nullptr, nullptr);
}

// Adds up the units of each resource class in stores and piles. In the same walk it fills those of
// the three lists that are not null, emptying them first, so that all describe the same moment.
std::vector<int32_t> TownAutopilot::ScanGoods(std::set<const ComponentEntity*>* expiring,
                                              std::set<const ComponentEntity*>* damaged, Holdings* holdings) const
{
    // A pile goes at the first visit of its update group after it has lain its year, the visit adding the time since
    // the entity's last tick to its age: one that would be older than that a second from now may go within the next
    // second unless somebody takes it.
    const System::Time now = loop->entityManager->GetTime();
    // One year of 3600 game seconds, as the pile's age is a time in seconds.
    const System::Time life(AutopilotPileYears * AutopilotYearLength);
    const System::Time second(1.0f);
    std::vector<int32_t> held(TownManager::ResourceClassCount, 0);
    // The entry that add also writes to. It is set anew for each entity and stays null when no
    // holdings are wanted.
    Holding* holder = nullptr;
    auto add = [&held, &holder](const ComponentDescription* good, int32_t units) {
        // Goods outside the known classes are left out of the totals, as the class is the index
        // into them.
        const int32_t resourceClass = GetResourceClass(good);
        if (resourceClass < 0 || resourceClass >= TownManager::ResourceClassCount)
            return;
        held[resourceClass] += units;
        if (holder != nullptr)
            holder->units[resourceClass] += units;
    };
    if (expiring != nullptr)
        expiring->clear();
    if (damaged != nullptr)
        damaged->clear();
    if (holdings != nullptr)
        holdings->clear();
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = loop->entityManager->GetEntity(i);
        if (entity == nullptr || entity->IsRemoved())
            continue;
        const StorageComponent* stock = entity->GetComponent<StorageComponent>();
        const RawMaterialComponent* pile = entity->GetComponent<RawMaterialComponent>();
        holder = nullptr;
        if (holdings != nullptr && (stock != nullptr || pile != nullptr))
        {
            // An entry is made for a store or pile even if it is empty, so that a later look can
            // see the units change from or to zero.
            holder = &(*holdings)[entity];
            holder->kind = entity->componentDescription.Get();
            holder->tile = EventLog::GetEventTile(entity);
            holder->units.assign(TownManager::ResourceClassCount, 0);
        }
        if (stock != nullptr)
        {
            for (int32_t e = 0; e < stock->GetEntryCount(); ++e)
                add(stock->GetEntry(e).good.Get(), stock->GetEntry(e).amount);
            // Looked up only when the damaged list is wanted. Otherwise the state stays NoState,
            // so the insertion below is not reached with a null list.
            const StateMachine* machine = damaged != nullptr ? StateMachineComponent::MachineOf(entity) : nullptr;
            // A tornado makes a building a ruin within the second that empties its stock.
            const int32_t state = machine != nullptr ? machine->GetState() : StateMachine::NoState;
            if (state == DestroyComponent::StateDamaged || state == DestroyComponent::StateRuin)
                damaged->insert(entity);
        }
        if (pile != nullptr)
        {
            add(entity->componentDescription.Get(), pile->amount);
            // The time since the last tick is not yet part of the age. A pile aged 3598.7 s, last
            // ticked 0.5 s ago, comes to 3600.2 with the second ahead and is listed.
            if (expiring != nullptr && pile->age + (now - entity->lastTick) + second > life)
                expiring->insert(entity);
        }
    }
    return held;
}

// Splits the units of one class by where they lie, and adds the room left in the storage yards,
// which shows whether goods pile up for want of space.
std::vector<int32_t> TownAutopilot::WhereHeld(int32_t resourceClass) const
{
    std::vector<int32_t> where(HeldPlaceCount, 0);
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        if (entity == nullptr || entity->IsRemoved())
            continue;
        if (const RawMaterialComponent* pile = entity->GetComponent<RawMaterialComponent>())
        {
            // The pile's own description is the good; a stock instead names a good for each of its
            // entries.
            if (GetResourceClass(entity->componentDescription.Get()) == resourceClass)
                where[HeldInPiles] += pile->amount;
        }
        const StorageComponent* stock = entity->GetComponent<StorageComponent>();
        if (stock == nullptr)
            continue;
        const bool yard = entity->GetComponent<StorageLocationComponent>() != nullptr;
        // The yard is asked for first and the home second; whatever else has a stock falls under
        // HeldElsewhere.
        const HeldPlace place =
            yard ? HeldInYards : entity->GetComponent<ResidenceComponent>() != nullptr ? HeldInHomes : HeldElsewhere;
        for (int32_t e = 0; e < stock->GetEntryCount(); ++e)
        {
            const StorageEntry& entry = stock->GetEntry(e);
            where[place] += GetResourceClass(entry.good.Get()) == resourceClass ? entry.amount : 0;
        }
        // Counted whatever the class asked for, as the room is shared. Never below zero, so an
        // overfull yard does not eat up the room of another.
        if (yard)
            where[YardRoom] += std::max(stock->GetCapacity() - stock->GetUsedCapacity(), 0);
    }
    return where;
}

// The town's own figures for each class, without the losses. BookLosses has to work with this
// form, since the losses are what it finds out.
std::vector<int32_t> TownAutopilot::ProducedLessUsed() const
{
    std::vector<int32_t> booked(TownManager::ResourceClassCount, 0);
    for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
        booked[c] = UnitsProduced(c) - UnitsUsed(c);
    return booked;
}

// The same figures less what was booked as lost, as Check compares them with the goods held.
std::vector<int32_t> TownAutopilot::GoodsBooked() const
{
    std::vector<int32_t> booked = ProducedLessUsed();
    // The second bound allows for a lost list that has not been filled yet; nothing is then taken
    // off.
    for (int32_t c = 0; c < TownManager::ResourceClassCount && c < static_cast<int32_t>(lost.size()); ++c)
        booked[c] -= lost[c];
    return booked;
}

// Notes where each citizen is and what it carries, for the comparison one second later.
std::map<const CitizenComponent*, TownAutopilot::Carrier> TownAutopilot::LookAtCarriers() const
{
    std::map<const CitizenComponent*, Carrier> carrying;
    for (const CitizenComponent* citizen : Citizens())
    {
        Carrier& carrier = carrying[citizen];
        carrier.tile = citizen->GetTile();
        // Filled with zeros even for a citizen carrying nothing, so that two looks can be compared
        // class by class without testing sizes.
        carrier.units.assign(TownManager::ResourceClassCount, 0);
        const StorageComponent* goods = citizen->GetCarriedGoods();
        for (int32_t e = 0; goods != nullptr && e < goods->GetEntryCount(); ++e)
        {
            const int32_t resourceClass = GetResourceClass(goods->GetEntry(e).good.Get());
            if (resourceClass >= 0 && resourceClass < TownManager::ResourceClassCount)
                carrier.units[resourceClass] += goods->GetEntry(e).amount;
        }
    }
    return carrying;
}

// Notes the tile of each pile on the ground. Once a pile is gone it can no longer be asked where
// it lay, so this is kept from the look before.
std::map<const ComponentEntity*, int32_t> TownAutopilot::LookAtPiles() const
{
    std::map<const ComponentEntity*, int32_t> piles;
    const int32_t size = loop->tileMap->GetSize();
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        // A pile without a map rectangle has no tile to note and is left out.
        const MapComponent* footprint =
            entity != nullptr && !entity->IsRemoved() && entity->GetComponent<RawMaterialComponent>() != nullptr
                ? entity->GetComponent<MapComponent>()
                : nullptr;
        if (footprint != nullptr)
            piles[entity] = footprint->x + size * footprint->y;
    }
    return piles;
}

// Tells whether goods put down at a tile would find no place. A citizen off the map, with a tile
// below 0, counts as such a case too.
bool TownAutopilot::LosesWhatIsPutDown(int32_t tile) const
{
    // A citizen puts goods down on the first tile the search without a mask finds around it.
    return tile < 0 || loop->tileMap->FindDropTile(tile, false, NoDropMask) < 0;
}

// Compares the goods with the town's books over the last second. A shortage is booked as lost when
// something happened that can destroy goods; any other difference is noted as unexplained.
void TownAutopilot::BookLosses()
{
    // The present look goes into these locals and replaces the old one at the end, because both
    // are needed in between.
    std::set<const ComponentEntity*> expiring;
    std::set<const ComponentEntity*> damaged;
    Holdings holdings;
    const std::vector<int32_t> held = ScanGoods(&expiring, &damaged, &holdings);
    const std::vector<int32_t> booked = ProducedLessUsed();
    // A pile about to go that went, a building damaged since or a citizen gone.
    bool losing = false;
    // Looks through the piles that were due to go. Such a pile may also have been carried off,
    // which does no harm: then no units are missing below.
    for (const ComponentEntity* pile : expiringPiles)
    {
        bool present = false;
        // The address is compared before the pile is asked anything, so a pile already deleted is
        // not read.
        for (int32_t i = 0; i < loop->entityManager->GetEntityCount() && !present; ++i)
            present = loop->entityManager->GetEntity(i) == pile && !pile->IsRemoved();
        losing = losing || !present;
    }
    // Only a building that was not damaged at the last look counts. One damaged long ago has lost
    // its goods already.
    for (const ComponentEntity* building : damaged)
        losing = losing || damagedBuildings.count(building) == 0;
    // A citizen who died may have been carrying something; the count is noted so that each death
    // explains a single second.
    losing = losing || leavers != leaversBooked;
    leaversBooked = leavers;
    std::map<const CitizenComponent*, Carrier> carrying = LookAtCarriers();
    // The search ends once a cause is known, for one is enough for all classes.
    for (const auto& [citizen, now] : carrying)
    {
        if (losing)
            break;
        const auto before = carriers.find(citizen);
        if (before == carriers.end())
            continue;
        bool putDown = false;
        // Fewer units of any class mean that the citizen handed them over, used them or put them
        // down, which cannot be told apart here.
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
            putDown = putDown || now.units[c] < before->second.units[c];
        // The goods may have been put down anywhere between the two looks, so a tile without room
        // at either end is taken as a possible loss.
        losing = putDown && (LosesWhatIsPutDown(before->second.tile) || LosesWhatIsPutDown(now.tile));
    }
    // Must be done even when the search was cut short, or the next second would be compared with
    // an outdated look.
    carriers.swap(carrying);
    std::map<const ComponentEntity*, int32_t> piles = LookAtPiles();
    // A pile that vanished where nothing can be put down may have taken its units with it, for
    // example when its tile was built over.
    for (const auto& [pile, tile] : pileTiles)
        losing = losing || (piles.count(pile) == 0 && LosesWhatIsPutDown(tile));
    pileTiles.swap(piles);
    for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
    {
        // The change in goods less the change in the books. From 100 to 90 held, with the books
        // down by 4, gives -10 + 4 = -6: six units are gone that the books do not know of.
        const int32_t units = (held[c] - heldBefore[c]) - (booked[c] - bookedBefore[c]);
        // Losses are kept as positive numbers and units is negative, so subtracting it adds: -6
        // makes the loss grow by 6.
        if (losing && units < 0)
            lost[c] -= units;
        else if (!losing && units != 0 && unexplained[c].size() < AutopilotUnexplainedNotes)
            unexplained[c].push_back(DescribeUnexplained(c, units, holdings));
    }
    // The unexplained units are not carried over: the next second is measured from here, so each
    // difference is reported in the second it arose.
    heldBefore = held;
    bookedBefore = booked;
    expiringPiles.swap(expiring);
    damagedBuildings.swap(damaged);
    holdingsBefore.swap(holdings);
}

// Writes one sentence naming the second, the date and the places where the class changed in the
// direction of the difference, the likeliest first.
std::string TownAutopilot::DescribeUnexplained(int32_t resourceClass, int32_t units, const Holdings& holdings) const
{
    std::string note = std::to_string(units) + " unexplained in second " +
                       std::to_string(static_cast<int64_t>(playedSeconds)) + " (year " +
                       std::to_string(loop->calendar->GetYear()) + ", month " +
                       std::to_string(loop->calendar->GetMonth()) + "):";
    struct Change
    {
        bool gone;
        int32_t units;
        const Holding* place;
        int32_t before;
    };
    std::vector<Change> changes;
    // The first pass takes the places of the last look, gone or not, and the second adds those
    // that are new.
    for (const Holdings* in : {&holdingsBefore, &holdings})
    {
        for (const auto& [entity, place] : *in)
        {
            const auto before = holdingsBefore.find(entity);
            const auto now = holdings.find(entity);
            // A place known from both looks was dealt with in the first pass and would otherwise
            // appear twice.
            if (in == &holdings && before != holdingsBefore.end())
                continue;
            // A place missing from one of the looks counts as holding nothing there.
            const int32_t was = before != holdingsBefore.end() ? before->second.units[resourceClass] : 0;
            const int32_t is = now != holdings.end() ? now->second.units[resourceClass] : 0;
            // When units are missing, places that lost some are of interest; with a surplus,
            // places that gained.
            if (units < 0 ? is < was : is > was)
                changes.push_back(Change{now == holdings.end(), is - was, &place, was});
        }
    }
    // Places that are gone stand first, as goods tend to disappear with them; within each group
    // the larger change leads. This decides what is kept when the list is cut.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.gone != b.gone ? a.gone : std::abs(a.units) > std::abs(b.units);
    });
    for (size_t i = 0; i < changes.size() && i < AutopilotUnexplainedNotes; ++i)
    {
        const Change& change = changes[i];
        const ComponentDescription* kind = change.place->kind;
        // The present number is worked out from the old one and the change, so 12 with a change of
        // -5 is shown as 12 to 7.
        note += " " + (kind != nullptr ? AutopilotNarrow(kind->GetPath().Get()) : std::string("?")) + " at tile " +
                std::to_string(change.place->tile) + (change.gone ? " gone" : "") + " " +
                std::to_string(change.before) + " to " + std::to_string(change.before + change.units) + ";";
    }
    return note;
}

// Sets what a save does not keep to values that follow from the seed and the time played. A run
// going on and a game loaded at the same moment then continue alike, provided this is called on
// both.
void TownAutopilot::SeedUnsaved()
{
    // Each tool kind's setting (a persisted object that no save keeps) is made at the kind's first use: a game read
    // back makes it again at its first placement, one id more drawn than the run that was saved draws. Both hold every
    // setting before the ids are seeded.
    if (loop)
        MakeToolSettings(*loop->toolController);
    // Whole seconds, in arithmetic that may wrap around. Seed 3 after 120 seconds gives 3 *
    // 1000003 + 120 = 3000129, so neighbouring seeds and seconds do not meet.
    const uint32_t moment = static_cast<uint32_t>(Seed) * AutopilotIdSeedFactor + static_cast<uint32_t>(playedSeconds);
    // Comes after the settings are made, since making them draws ids.
    Object::InternalFactory::Get()->SeedIds(moment);
    if (!loop)
        return;
    loop->environment->SetNoiseSeeds(static_cast<int32_t>(moment), Seed);
    loop->environment->RestartTornadoClock();
    // The pairs and the cursor of the housing pass are work in progress; both are put back to an
    // empty start.
    AssignmentPass& pass = loop->townManager->GetHousingPass();
    pass.Pairs.Clear();
    pass.Cursor = -1;
}

// Gives each tool kind that still lacks a setting the one it would get at first use. Settings
// already there are kept, so a second call changes nothing.
void TownAutopilot::MakeToolSettings(ToolController& controller)
{
    const Object::Factory* factory = Object::Factory::Get();
    for (auto entry = controller.toolMap.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->value.setting != nullptr || factory == nullptr)
            continue;
        // The kind's setting as the controller makes it for the first tool of the kind that asks for one.
        Object::Base* made = factory->CreateObject(entry->value.toolType);
        // The type of the setting is known to the tool itself, so a tool has to be made just to be
        // asked for it.
        const Tool* tool = made != nullptr && made->IsDerivedFrom(Tool::TypeId()) ? static_cast<Tool*>(made) : nullptr;
        // Zero means that the kind has no setting; none is created for it.
        const uint32_t type = tool != nullptr ? tool->GetSettingType() : 0;
        // Must come after the question above. The delete also covers an object that was no tool,
        // and null.
        delete made;
        Object::Base* setting = type != 0 ? factory->CreateObject(type) : nullptr;
        if (setting != nullptr && !setting->IsDerivedFrom(ToolSetting::TypeId()))
        {
            // An object of another class must not reach the cast below, so it is deleted and the
            // entry stays null.
            delete setting;
            setting = nullptr;
        }
        // From here on the setting belongs to the controller's entry, as if the controller had
        // made it.
        entry->value.setting = static_cast<ToolSetting*>(setting);
    }
}

// Saves the running game into memory and returns a copy of the bytes, since the saved state ends
// with this function. The game goes on afterwards.
std::vector<uint8_t> TownAutopilot::SaveBytes()
{
    Save::SavedState saved(1);
    loop->SaveRestore(true, &saved);
    return std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize());
}

// Replaces the running game with one loaded from the bytes and ties the autopilot's notes to it.
// Counts, plan progress and places are kept; pointers into the old game are dropped or looked up
// anew.
void TownAutopilot::Restore(const std::vector<uint8_t>& bytes)
{
    IO::MemoryStream stream;
    // Made with new and handed to the game loop, as the fixture does with its own saves, so it is
    // not deleted here.
    Save::SavedState* saved = new Save::SavedState(1);
    if (stream.Create(static_cast<int32_t>(bytes.size())) &&
        stream.Write(static_cast<int32_t>(bytes.size()), bytes.data()))
        saved->Store(stream);
    // The old game is shut down before the new one is made, as both would use the same caches and
    // engine.
    loop->Shutdown();
    GameLoop& game = ShippedDataGameLoop::Run(new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr, nullptr));
    // Ends this function at once if it fails, so the notes are not tied to a broken game.
    ASSERT_FALSE(game.HasRestoreFailed());
    // Paths are then worked out within the update that needs them, so the run does not depend on
    // how fast a second thread is.
    game.tileMap->GetPathThread()->SetSynchronous(true);
    // A restored game starts at a speed of its own (the toolbar takes only its listed speeds): the run's speed again.
    game.toolController->speed = SubStepsPerUpdate;
    // The plan's kinds, plants and trades as the loaded game's cache holds them: those only the old game had loaded
    // went with it. The foresters' trees likewise.
    std::string error;
    // The same text gives the same steps in the same order, so the done marks, the hired counts
    // and the indices kept in herds and choices still fit.
    EXPECT_TRUE(ReadTownPlan(plan, game.tileMap->GetSize(), steps, error)) << error;
    plantedKinds.clear();
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const ComponentDescription* kind = steps[i].kind.Get();
        const ForesterDescription* forester = kind != nullptr ? kind->GetDescription<ForesterDescription>() : nullptr;
        // Only steps already carried out add their trees, just as PlaceAround added them one by
        // one.
        if (done[i] && forester != nullptr && !forester->tree.IsNull() &&
            std::find(plantedKinds.begin(), plantedKinds.end(), forester->tree.Get()) == plantedKinds.end())
            plantedKinds.push_back(forester->tree.Get());
    }
    // The register holds pointers to the old citizens. Without a new one the next KeepBooks would
    // see everybody as having left.
    TakeRegister();
    // The saplings are followed on in the loaded game where it has them, by their ids; the herds' animals and the
    // docked boats are looked for again; the plan's areas are its entities now, each found again by its corner.
    for (auto tree = saplings.begin(); tree != saplings.end();)
        tree = FollowedTree(*game.tileMap, tree->first, tree->second.tile) != nullptr ? std::next(tree)
                                                                                       : saplings.erase(tree);
    // Filled again by the next ObserveBoats from the boats docked at the loaded game's posts.
    dockedBoats.clear();
    for (Herd& herd : herds)
    {
        // Makes the next look a first one, so the loaded animals, all at new addresses, are not
        // taken for births.
        herd.looked = false;
        herd.yearsLeft.clear();
    }
    // From here to the piles, the looks kept for BookLosses are taken again, as they are keyed by
    // entity addresses. The losses and the figures of the start stay, since they are plain
    // numbers.
    heldBefore = ScanGoods(&expiringPiles, &damagedBuildings, &holdingsBefore);
    bookedBefore = ProducedLessUsed();
    carriers = LookAtCarriers();
    pileTiles = LookAtPiles();
    for (Season& season : seasons)
    {
        // Cleared first, because the loop below runs for as long as no area has been found.
        season.area = nullptr;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount() && season.area == nullptr; ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            const MapComponent* rect = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
            int32_t x = 0;
            int32_t y = 0;
            if (rect != nullptr)
                rect->GetPosition(x, y);
            // The corner alone is not enough, as a tree or pile may stand on the same tile; the
            // entity must be a field or an orchard.
            if (rect != nullptr && x == season.x && y == season.y &&
                (entity->GetComponent<CropFieldComponent>() != nullptr ||
                 entity->GetComponent<OrchardComponent>() != nullptr))
                season.area = entity;
        }
        ASSERT_NE(nullptr, season.area) << "a plan's area is missing from the loaded game";
    }
}

// Names the first place where two saves differ, or gives an empty string when they agree. The
// references argument says which differences are to be passed over: none, registry indices, or
// also the ids and sound states a loaded game numbers anew.
std::string TownAutopilot::FirstDifference(const std::vector<uint8_t>& mine, const std::vector<uint8_t>& theirs,
                                           References references)
{
    int32_t passed = 0;
    bool countPassed = false;
    // Equal files need no unpacking, which makes the usual case a plain comparison.
    if (mine == theirs)
        return std::string();
    // Compared unpacked, because one changed value could alter the packed bytes from there to the
    // end.
    const std::vector<uint8_t> a = AutopilotUncompressed(mine);
    const std::vector<uint8_t> b = AutopilotUncompressed(theirs);
    if (a.empty() || b.empty())
        return "a save does not unpack";
    // Both saves walked side by side: equal bytes passed, a block at the same place in both passed whole when its
    // bytes are equal and entered otherwise (left again when both its payloads end together); the first unequal
    // byte outside a block head is the field.
    struct Level
    {
        // The end of the payload in each save, with the tail left out. The two are kept apart
        // since a block may be longer in one save.
        size_t limitA;
        size_t limitB;
        // Where the payload starts in the first save; the start in the second follows from how far
        // the walk has come.
        size_t payloadA;
        // The number of nested blocks passed so far, used to name the next one in the path.
        int32_t ordinal;
        // The type name of the object whose blocks are being read, empty until one is recognized.
        std::string owner;
        // The length of the path text before this block was added, to which it is cut back on
        // leaving.
        size_t pathLength;
        // An ambient emitter's block of slots, whose sound handles a loaded game's sounds number apart.
        bool emitter;
    };
    std::string path = "block";
    size_t i = 0;
    size_t j = 0;
    // The outermost level covers both saves whole and has no head, so its payload starts at 0.
    Level level{a.size(), b.size(), 0, 0, std::string(), path.size(), false};
    // Sounds are passed over in the most lenient mode alone; in the other two they must agree byte
    // for byte.
    const bool sounds = references == ReferencesRenumbered;
    int32_t soundsPassed = 0;
    std::vector<Level> outer;
    const Object::Factory* types = Object::Factory::Get();
    const std::string emitterType =
        types != nullptr ? AutopilotNarrow(types->GetTypeName(AmbientEmitterComponent::TypeId())) : std::string();
    while (true)
    {
        // At the end of either payload no further byte may be compared, so this is asked before
        // anything is read.
        if (i >= level.limitA || j >= level.limitB)
        {
            // If one side ends earlier, the difference is found. With no block around this one,
            // the walk is over.
            if (i != level.limitA || j != level.limitB || outer.empty())
                break;
            // The block's payloads ended together: back to the block around it, past the tails.
            path.resize(level.pathLength);
            level = outer.back();
            outer.pop_back();
            // The tails were already checked when the block was framed, so both are stepped over
            // and the block counts as passed.
            i += AutopilotBlockTailSize;
            j += AutopilotBlockTailSize;
            ++level.ordinal;
            continue;
        }
        const size_t endA = AutopilotBlockEnd(a, i, level.limitA);
        const size_t endB = AutopilotBlockEnd(b, j, level.limitB);
        // A block must start in both saves at this place. If it does so in one alone, the bytes
        // are compared singly below.
        if (endA != 0 && endB != 0)
        {
            // A persisted object's first block follows its type id; the blocks after it are the object's too.
            const wchar_t* type = i >= 4 && types != nullptr ? types->GetTypeName(AutopilotWord(a, i - 4)) : nullptr;
            // The four bytes before the head are read as a type id. When they name no type, the
            // owner known so far stays, as for an object's second and later blocks.
            if (type != nullptr)
                level.owner = AutopilotNarrow(type);
            // A loaded game's sounds: the audio scene's block among the game block's own (it begins with its record
            // count).
            const bool audioScene = sounds && outer.size() == 1 &&
                                    endA - i >= AutopilotBlockHeadSize + sizeof(uint32_t) &&
                                    endB - j >= AutopilotBlockHeadSize + sizeof(uint32_t) &&
                                    AutopilotWord(a, i + AutopilotBlockHeadSize) == Audio::Scene::Effect3DCount &&
                                    AutopilotWord(b, j + AutopilotBlockHeadSize) == Audio::Scene::Effect3DCount;
            // Counted so that the final text can say how much was passed over, not only where the
            // walk stopped.
            soundsPassed += audioScene ? 1 : 0;
            // The audio scene is skipped even if the two differ in length; any other block must
            // have equal size and content. Skipping equal blocks whole keeps the walk short, and
            // the bytes inside need no look.
            if (audioScene || (endA - i == endB - j && std::equal(a.begin() + i, a.begin() + endA, b.begin() + j)))
            {
                i = endA;
                j = endB;
                ++level.ordinal;
                continue;
            }
            const size_t pathLength = path.size();
            // Adds one step to the path, for instance " 3 Name (version 2 | 2, 136 | 140 bytes)":
            // the fourth block here, its owner, and both versions and sizes with head and tail.
            path += " " + std::to_string(level.ordinal) + (level.owner.empty() ? "" : " " + level.owner) +
                    " (version " + std::to_string(AutopilotWord(a, i + 8)) + " | " +
                    std::to_string(AutopilotWord(b, j + 8)) + ", " + std::to_string(endA - i) + " | " +
                    std::to_string(endB - j) + " bytes)";
            const bool emitter =
                sounds && level.owner == emitterType && AutopilotWord(a, i + 8) == AutopilotEmitterSlotsVersion;
            // The surrounding level is put aside before the offsets move; its ordinal is raised
            // when the block is left.
            outer.push_back(level);
            i += AutopilotBlockHeadSize;
            j += AutopilotBlockHeadSize;
            // The offset is now that of the payload, 12 bytes after the head, and the limits stop
            // before the tails.
            level = Level{endA - AutopilotBlockTailSize, endB - AutopilotBlockTailSize, i, 0, std::string(),
                          pathLength, emitter};
            continue;
        }
        if (a[i] != b[j] && level.emitter && i - level.payloadA >= AutopilotEmitterSlotsAt)
        {
            // An emitter slot's sound handle: a sound playing in both games, numbered apart.
            const size_t slot = (i - level.payloadA - AutopilotEmitterSlotsAt) / AutopilotEmitterSlotSize;
            // Slots are counted from payload byte 16. A difference at byte 45 lies in slot (45 -
            // 16) / 12 = 2, whose handle takes bytes 44 to 47, so the walk goes on at 48.
            const size_t handleA =
                level.payloadA + AutopilotEmitterSlotsAt + slot * AutopilotEmitterSlotSize + AutopilotEmitterHandleAt;
            // The difference lies equally far into the handle in both saves, so the second handle
            // starts the same distance before j.
            const size_t handleB = j - (i - handleA);
            // The byte must be in the handle itself, not in the reference or volume. Both handles
            // must be set: a sound playing in one game alone remains a difference.
            if (i >= handleA && i < handleA + sizeof(uint32_t) && handleA + sizeof(uint32_t) <= level.limitA &&
                handleB + sizeof(uint32_t) <= level.limitB && AutopilotWord(a, handleA) != 0 &&
                AutopilotWord(b, handleB) != 0)
            {
                ++soundsPassed;
                i = handleA + sizeof(uint32_t);
                j = handleB + sizeof(uint32_t);
                continue;
            }
        }
        if (a[i] != b[j])
        {
            // The persistence pass's header: the registry's whole object count, a block of version 0 holding one
            // i32, the first of its kind in the game block.
            const size_t payloadB = j - (i - level.payloadA);
            // Four bytes before the payload stands the version, which must be 0. The flag allows
            // this once, so that a later block of the same shape is still compared.
            if (references != ReferencesExact && !countPassed && level.limitA - level.payloadA == sizeof(int32_t) &&
                level.limitB - payloadB == sizeof(int32_t) && AutopilotWord(a, level.payloadA - 4) == 0)
            {
                countPassed = true;
                // Both offsets go to the end of their payloads, and the next turn of the loop
                // leaves the block in the usual way.
                i = level.limitA;
                j = level.limitB;
                continue;
            }
            // In exact mode no reference is looked for, so the first unequal byte ends the walk.
            const size_t reference =
                references != ReferencesExact
                    ? AutopilotReferenceAround(a, b, i, j, level.limitA, level.limitB,
                                               references == ReferencesRenumbered)
                    : 0;
            // Leaves the loop with both offsets on the difference, which is where the text below
            // takes them from.
            if (reference == 0)
                break;
            // The object reference's registry index (or id) differs, the rest is equal: passed over.
            ++passed;
            // Goes on behind the field that may differ. The rest of the reference is compared like
            // other bytes.
            i += reference;
            j += reference;
            continue;
        }
        ++i;
        ++j;
    }
    // Both walked to the end: what differed was passed over on purpose, so the saves count as
    // equal.
    if (i >= a.size() && j >= b.size())
        return std::string();
    const size_t at = i;
    std::ostringstream text;
    // Shows eight bytes before the difference and eight from it on, less at the start of the save,
    // where the offset would fall below 0.
    const size_t shownFrom = at >= AutopilotShownBytes ? at - AutopilotShownBytes : 0;
    // The counts of what was passed over appear when there were any. The payload byte is counted
    // from the start of the innermost block reached, the game block byte from the start of the
    // unpacked save.
    text << path << (passed > 0 ? ", past " + std::to_string(passed) + " references of other registry places" : "")
         << (soundsPassed > 0 ? ", past " + std::to_string(soundsPassed) + " sound states" : "")
         << ", payload byte " << (at - level.payloadA) << " after its " << level.ordinal
         << " nested blocks before (game block byte " << at << " of " << a.size() << " and " << b.size()
         << "): " << AutopilotHex(a, shownFrom, at + AutopilotShownBytes) << "| "
         << AutopilotHex(b, j >= AutopilotShownBytes ? j - AutopilotShownBytes : 0, j + AutopilotShownBytes);
    return text.str();
}
