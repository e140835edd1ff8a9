// The scripted player on the shipped data: its plan refuses a bad line by number and the scripted town's first month
// keeps the town's rules; its save equals the other architecture's, and a save, load and continue ends where the
// unbroken run does.
#include "game/autopilot/TownAutopilot.h"
#include "game/autopilot/PlayerHands.h"
#include "X64Only.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/TaskPlan.h"
#include "economy/CropFieldComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/Toolbar.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolController.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/generation/MapGenerator.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include "io/FileSystem.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
    // The first month of the scripted town: 18,000 sub-steps.
    constexpr float AutopilotMonthSeconds = 300.0f;
    // The game time a phase of a short game may take: 18,000 sub-steps.
    constexpr float AutopilotStepSeconds = 300.0f;
    // The shipped pasture's room for cows: 6 x 5 tiles at 4 a cow.
    constexpr int32_t AutopilotPastureRoom = 7;
    // The age of the citizens a short game adds to reach the nomads' population.
    constexpr float AutopilotSettlerAge = 4.0f;
    // A fisher's catch, and the seconds a citizen handed one is kept still.
    constexpr int32_t AutopilotCatch = 5;
    constexpr float AutopilotStillSeconds = 10.0f;
    // The seconds a tree that died takes to fall and go.
    constexpr float AutopilotFallSeconds = 20.0f;
    constexpr const wchar_t* AutopilotMonthSave = L"FirstMonth.sav";
    // The years the soak plays when scripts/soak names none, and the years whose saves it keeps.
    constexpr int32_t AutopilotSoakYears = 10;
    constexpr int32_t AutopilotSoakMidYear = 5;
    constexpr float AutopilotYearSeconds = 3600.0f;
    // The heap's use with the first year's town loaded a second time stays within a hundredth of the first time's.
    constexpr int32_t AutopilotHeapTolerance = 100;
    // The years in which a forester's sapling grows up and is felled.
    constexpr int32_t AutopilotSaplingYears = 6;
    // The years in which a trade boat docks at the planned post and sails off, in which the planned pasture's herd
    // grows past its room by births and is butchered back, and in which a group of nomads comes and settles.
    constexpr int32_t AutopilotTradeYears = 2;
    constexpr int32_t AutopilotHerdYears = 8;
    constexpr int32_t AutopilotNomadYears = 8;
    // The shown town's real seconds when scripts/run names none, and its game seconds a real second.
    constexpr int32_t AutopilotShownSeconds = 60;
    constexpr float AutopilotShownRate = 10.0f;

    // The causes of death by their event type.
    constexpr const char* AutopilotDeathCauses[EventLog::EventDeathLast + 1] = {
        "starved", "froze", "old age", "disease", "no carer", "tornado", "childbirth", "accident"};

    void AutopilotWriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file{std::filesystem::path(path), std::ios::binary | std::ios::trunc};
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The other architecture's save of the name, when its run wrote it later than both test programs were built;
    // empty when there is none such.
    std::vector<uint8_t> AutopilotOtherSave(const std::wstring& name)
    {
        const std::filesystem::path root(IO::FileSystem::GetRootDirectory().Get());
        const std::filesystem::path other(TownAutopilot::SaveFolder(true) + name);
        const std::filesystem::path otherProgram =
            root / L".." / L".." /
            (sizeof(void*) == 8 ? L"x32\\bin\\VelmoraTests-x32.exe" : L"x64\\bin\\VelmoraTests-x64.exe");
        const std::filesystem::path myProgram =
            root / (sizeof(void*) == 8 ? L"VelmoraTests-x64.exe" : L"VelmoraTests-x32.exe");
        std::error_code failed;
        if (!std::filesystem::exists(other, failed) || !std::filesystem::exists(otherProgram, failed))
            return std::vector<uint8_t>();
        const auto written = std::filesystem::last_write_time(other, failed);
        if (written <= std::filesystem::last_write_time(otherProgram, failed) ||
            written <= std::filesystem::last_write_time(myProgram, failed))
            return std::vector<uint8_t>();
        const std::string text = TownAutopilot::ReadText(other.wstring());
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    // Writes the save into the architecture's folder and compares it with the other architecture's of the name.
    void AutopilotKeepSave(const std::wstring& name, const std::vector<uint8_t>& bytes)
    {
        AutopilotWriteBytes(TownAutopilot::SaveFolder() + name, bytes);
        const std::vector<uint8_t> theirs = AutopilotOtherSave(name);
        if (!theirs.empty())
        {
            EXPECT_EQ("", TownAutopilot::FirstDifference(bytes, theirs, TownAutopilot::ReferencesOtherPlaces))
                << "the other architecture's " << std::string(name.begin(), name.end()) << " differs";
        }
    }

    int32_t AutopilotHeapInUse()
    {
        const System::MemoryAllocator* heap = System::MemoryAllocator::Get();
        return heap != nullptr ? heap->GetBytesInUse() : 0;
    }

    std::string AutopilotJoin(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += "\n  " + line;
        return text;
    }
}

TEST_F(TownAutopilot, APlanLineThatDoesNotReadFailsWithItsNumber)
{
    const TestLoadBit bit;
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"day 0 Game/Building/Nothing.rsc 10 10", "line 1: unknown description Game/Building/Nothing.rsc"},
        {"# a comment\n\nday 0 Game/Building/House.rsc 128 10", "line 3: the place lies outside the map of 128 tiles"},
        {"day 0 Game/Building/House.rsc 10 -1", "line 1: the place lies outside the map of 128 tiles"},
        {"day 0 Game/Building/House.rsc 10 10\nday 0 Game/Building/CropField.rsc 124 10 6 5",
         "line 2: the place lies outside the map of 128 tiles"},
        {"day 0 Game/Building/Road.rsc 10 10 10 200", "line 1: the place lies outside the map of 128 tiles"},
        {"day 0 Game/Building/CropField.rsc 10 10 0 5",
         "line 1: the area of Game/Building/CropField.rsc lies outside its tool's bounds"},
        {"day 0 Game/Building/CropField.rsc 10 10 13 5",
         "line 1: the area of Game/Building/CropField.rsc lies outside its tool's bounds"},
        {"week 1 Game/Building/House.rsc 10 10", "line 1: unknown moment \"week\" (day or people)"},
        {"day x Game/Building/House.rsc 10 10", "line 1: \"x\" is not a count"},
        {"day 0 Game/Building/House.rsc 10 ten", "line 1: \"ten\" is not a number"},
        {"day 0 Game/Building/House.rsc 10 10 4 4", "line 1: Game/Building/House.rsc takes 2 numbers"},
        {"day 0 Game/Building/Road.rsc 10 10", "line 1: Game/Building/Road.rsc takes 4 numbers"},
        {"people 5 Game/Citizen/Citizen.rsc 10 10", "line 1: Game/Citizen/Citizen.rsc is placed by no tool"},
        {"people 5 Game/Building/House.rsc", "line 1: a step needs its moment, a kind and a tile"},
        {"day 0 Game/Building/CropField.rsc 10 10 6 5 Game/Nature/FruitTree.rsc",
         "line 1: Game/Nature/FruitTree.rsc is no plant of Game/Building/CropField.rsc"},
        {"day 0 Game/Building/Orchard.rsc 10 10 6 5 Game/Nature/Nothing.rsc",
         "line 1: Game/Nature/Nothing.rsc is no plant of Game/Building/Orchard.rsc"},
        {"day 0 Game/Building/Road.rsc 10 10 12 12 Game/Nature/Crop.rsc", "line 1: Game/Building/Road.rsc takes 4 numbers"},
        {"day 0 Game/Building/Pasture.rsc 10 10 Game/Nature/Crop.rsc",
         "line 1: Game/Nature/Crop.rsc is no animal of Game/Building/Pasture.rsc"},
        {"day 0 Game/Building/House.rsc 10 10 Game/Animals/Cow.rsc", "line 1: Game/Building/House.rsc takes 2 numbers"},
        {"day 0 hire builder 2\nday 3 hire juggler 1", "line 2: unknown trade juggler"},
        {"day 0 hire laborer 1", "line 1: unknown trade laborer"},
        {"day 0 hire Game/Building/House.rsc 1", "line 1: unknown trade Game/Building/House.rsc"},
        {"day 0 hire builder 0", "line 1: \"0\" is not a count of citizens"},
        {"day 0 hire builder", "line 1: a hire names a trade and a count"},
        {"day 0 hire builder 1 2", "line 1: a hire names a trade and a count"},
        {"day 0 limit timber 600", "line 1: unknown resource class timber"},
        {"day 0 limit wood -1", "line 1: \"-1\" is not a limit of units"},
        {"day 0 limit wood 1000000", "line 1: \"1000000\" is not a limit of units"},
        {"day 0 limit wood", "line 1: a limit names a resource class and its units"},
    };
    for (const auto& c : cases)
    {
        std::vector<TownPlanStep> read;
        std::string error;
        EXPECT_FALSE(ReadTownPlan(c.text, MapSize, read, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
        EXPECT_TRUE(read.empty());
    }

    // The shipped plan reads, each of the three tools and hires among its steps, builders hired first.
    std::vector<TownPlanStep> plan;
    std::string error;
    ASSERT_TRUE(ReadTownPlan(ReadText(RepositoryFolder() + PlanFile), MapSize, plan, error)) << error;
    bool tools[TownPlanStep::ToolLimit + 1] = {};
    for (const TownPlanStep& step : plan)
        tools[step.tool] = true;
    EXPECT_TRUE(tools[TownPlanStep::ToolPlace] && tools[TownPlanStep::ToolArea] && tools[TownPlanStep::ToolRoad] &&
                tools[TownPlanStep::ToolHire]);
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(TownPlanStep::ToolHire, plan.front().tool);
    EXPECT_EQ(L"builder", plan.front().kindPath);
    // A pasture keeping an animal, a trade post and a building the nomads come to.
    bool herd = false;
    bool trade = false;
    bool nomads = false;
    for (const TownPlanStep& step : plan)
    {
        const ComponentDescription* kind = step.kind.Get();
        herd = herd || (kind != nullptr && kind->GetDescription<PastureDescription>() != nullptr && !step.plant.IsNull());
        trade = trade || (kind != nullptr && kind->GetDescription<TradeDescription>() != nullptr);
        nomads = nomads || (kind != nullptr && kind->GetDescription<ImmigrationDescription>() != nullptr);
    }
    EXPECT_TRUE(herd && trade && nomads);
    // The long run's plan reads on its map.
    ASSERT_TRUE(ReadTownPlan(ReadText(RepositoryFolder() + YearsPlanFile), YearsMapSize, plan, error)) << error;
}

// A limit step sets the town's limit of its class in the storage yard window's limit panel.
TEST_F(TownAutopilot, ALimitStepSetsTheClassLimit)
{
    ASSERT_TRUE(StartAutopilot("day 0 limit wood 600\nday 1 limit firewood 0"));
    Play(1.0f);
    EXPECT_EQ(600, loop->townManager->GetClassLimit(TownManager::ClassWood));
    EXPECT_NE(0, loop->townManager->GetClassLimit(TownManager::ClassFirewood)) << "set before its day";
    Play(DaySeconds);
    EXPECT_EQ(0, loop->townManager->GetClassLimit(TownManager::ClassFirewood));
}

// A hired trade keeps its count: a worker who dies is replaced from the laborers, as a player hires again.
TEST_F(TownAutopilot, AHiredTradeKeepsItsCount)
{
    ASSERT_TRUE(StartAutopilot("day 0 hire builder 2"));
    Play(1.0f);
    ASSERT_TRUE(done.front());
    Profession* builder = steps.front().profession.Get();
    auto builders = [&]() {
        std::vector<CitizenComponent*> trade;
        for (CitizenComponent* citizen : Citizens())
        {
            if (citizen->Profession.Get() == builder)
                trade.push_back(citizen);
        }
        return trade;
    };
    ASSERT_EQ(2u, builders().size());
    CitizenComponent* lost = builders().front();
    ASSERT_TRUE(lost->Die(CitizenComponent::DeathAccident, System::String(L"accident")));
    // The second the death is carried out in, and the next, in which the player hires again.
    Play(2.0f);
    const std::vector<CitizenComponent*> kept = builders();
    EXPECT_EQ(2u, kept.size());
    EXPECT_EQ(kept.end(), std::find(kept.begin(), kept.end(), lost));
    EXPECT_EQ(2, hired.front()) << "the step's own count stays what it hired";
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

// The steps go through the build bar: a kind whose button no category holds, or whose button is disabled, is refused
// with its plan line and named by Check; a kind the bar serves is laid out with the tool its button hands over, and
// its crop is chosen from its window's list once the window shows the choice, which sets the field working.
TEST_F(TownAutopilot, TheBuildBarServesTheStepsAndRefusesThoseItCannot)
{
    ASSERT_TRUE(StartAutopilot("day 0 Game/Building/House.rsc 58 22\n"
                               "day 0 Game/Building/Forester.rsc 73 20\n"
                               "day 0 Game/Building/CropField.rsc 51 18 4 4 Game/Nature/Crop.rsc"));
    // The house's button disabled by a build limit the town has reached, the forester's taken off its category's bar.
    ToolbarDescription* house = steps[0].kind->GetDescription<ToolbarDescription>();
    ASSERT_NE(nullptr, house);
    const int32_t houseLimit = house->buildLimit;
    house->buildLimit = 0;
    const Object::ExternalPtr<Toolbar> industry{System::Filename(L"Game/Toolbar.rsc:industry")};
    ASSERT_TRUE(industry.IsValid());
    int32_t forester = -1;
    for (int32_t i = 0; i < industry->childEntries.GetCount(); ++i)
    {
        if (industry->childEntries[i].IsValid() && industry->childEntries[i]->targetDescription == steps[1].kind)
            forester = i;
    }
    ASSERT_GE(forester, 0);
    const Object::ExternalPtr<Toolbar> foresterEntry = industry->childEntries[forester];
    industry->childEntries[forester] = Object::ExternalPtr<Toolbar>();

    Play(1.0f);
    house->buildLimit = houseLimit;
    industry->childEntries[forester] = foresterEntry;
    const std::vector<std::string> refused = {
        "line 1: Game/Building/House.rsc: its build bar button is disabled",
        "line 2: Game/Building/Forester.rsc: no category of the build bar holds its button"};
    EXPECT_EQ(refused, refusals);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), unplaced);
    EXPECT_EQ(refused, Check()) << "Check names the refused steps";
    ASSERT_EQ(1, placed);
    ASSERT_EQ(1u, seasons.size());
    const CropFieldComponent* field = seasons.front().area->GetComponent<CropFieldComponent>();
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, loop->toolController->tool);
    EXPECT_TRUE(loop->toolController->tool->IsDerivedFrom(EditTool::TypeId())) << "the tool dropped after its use";
    EXPECT_FALSE(field->enabled) << "no crop before the window offers the choice";
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return choices.empty(); })) << "the crop chosen";
    EXPECT_EQ(steps[2].plant.Get(), field->crop.Get());
    EXPECT_TRUE(field->enabled) << "the choice set the field working";
    EXPECT_EQ(refused, refusals);
}

// An area step on ground strewn all round with natural resources: the player marks those of the spot with the
// clearing tool, the step waits while the laborers clear them, and the area goes on the spot once it is clear.
TEST_F(TownAutopilot, AnAreaOnStrewnGroundHasItsSpotClearedAndGoesThere)
{
    X64_ONLY(X64Only::SameGame);
    constexpr int32_t Side = 4;
    // Stones this far apart leave no spot of the area and its margin without one (they neither grow nor die).
    constexpr int32_t StoneSpacing = Side;
    // The step's tile is set once the open ground is known.
    ASSERT_TRUE(StartAutopilot("day 1 Game/Building/CropField.rsc 0 0 " + std::to_string(Side) + " " +
                               std::to_string(Side) + " Game/Nature/Crop.rsc"));
    int32_t x = 0;
    int32_t y = 0;
    // Open ground all round the spot.
    ASSERT_TRUE(FindOpenGround(Side + 2, Side + 2, x, y));
    steps.front().x = ++x;
    steps.front().y = ++y;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    ComponentDescription* stone = Kind(L"Game/Nature/Stone.rsc").Get();
    std::vector<const ComponentEntity*> spotStones;
    for (int32_t ty = StoneSpacing; ty < size; ty += StoneSpacing)
    {
        for (int32_t tx = StoneSpacing; tx < size; tx += StoneSpacing)
        {
            const int32_t tile = tx + size * ty;
            if (map.GetTileType(tile) != TileMap::FlatGround || map.GetOccupant(tile) != nullptr ||
                map.GetBlocking(tile) != nullptr || map.IsOpenTile(tile))
                continue;
            const ComponentEntity* rock = PlaceNaturalResource(stone, tile, 0.0f);
            if (tx >= x && tx < x + Side && ty >= y && ty < y + Side)
                spotStones.push_back(rock);
        }
    }
    ASSERT_FALSE(spotStones.empty());
    Play(DaySeconds + 1.0f);
    ASSERT_EQ(std::vector<int32_t>{steps.front().line}, clearing) << "the step waits for its ground";
    EXPECT_FALSE(done.front());
    EXPECT_TRUE(seasons.empty());
    for (const ComponentEntity* marked : spotStones)
    {
        const MapComponent* at = marked->GetComponent<MapComponent>();
        const ComponentEntity* blocking = map.GetBlocking(at->x + size * at->y);
        EXPECT_TRUE(blocking != nullptr && blocking->componentDescription.Get() ==
                                               Kind(L"Game/Building/RemovalMarker.rsc").Get())
            << "a stone of the spot at " << at->x << ", " << at->y << " is not marked for clearing";
    }
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return done.front(); }));
    EXPECT_EQ(1, placed);
    EXPECT_TRUE(unplaced.empty());
    EXPECT_TRUE(clearing.empty());
    ASSERT_EQ(1u, seasons.size());
    EXPECT_EQ(x, seasons.front().x);
    EXPECT_EQ(y, seasons.front().y);
}

// Goods a citizen puts down where no tile near it takes a pile are gone, as the game loses them: the books book them
// as lost, also when the citizen took them up from a pile there within the same second. Goods that vanish from the
// hands of a citizen standing where a pile can lie stay unexplained, and Check names their class.
TEST_F(TownAutopilot, GoodsPutDownWhereNoPileCanLieAreBookedAsLostAndOthersThatVanishAreNamed)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot(""));
    const TileMap& map = *loop->tileMap;
    int32_t nowhere = -1;
    for (int32_t tile = 0; tile < map.GetSize() * map.GetSize() && nowhere < 0; ++tile)
        nowhere = map.FindDropTile(tile, false, NoDropMask) < 0 ? tile : -1;
    ASSERT_GE(nowhere, 0) << "the map has no spot where a pile cannot lie";
    const Object::ExternalPtr<ComponentDescription> fish = Good(L"fish");
    const int32_t food = GetResourceClass(fish.Get());
    // Two citizens handed a catch as a fisher's work step makes one, kept still (the first where no pile can lie,
    // the second where it stands) for the seconds the books look at them.
    const std::vector<CitizenComponent*> citizens = Citizens();
    ASSERT_GE(citizens.size(), 2u);
    CitizenComponent& stranded = *citizens[0];
    CitizenComponent& ashore = *citizens[1];
    stranded.entity->GetComponent<ModelComponent>()->SetTransform(
        map.GetGroundPosition(map.GetTileCentre(nowhere), false, nullptr), 0.0f);
    for (CitizenComponent* citizen : {&stranded, &ashore})
    {
        TaskPlan plan(citizen, TaskPlan::Abandon);
        plan.Idle(System::Time(AutopilotStillSeconds));
        plan.Queue();
        loop->townManager->AddProduced(nullptr, false, fish.Get(), AutopilotCatch);
        citizen->AddCarried(fish.Get(), AutopilotCatch);
    }
    ASSERT_GE(map.FindDropTile(ashore.GetTile(), false, NoDropMask), 0);
    Play(1.0f);
    ASSERT_EQ(AutopilotCatch, stranded.GetCarriedAmountOf(fish.Get()));
    ASSERT_EQ(AutopilotCatch, ashore.GetCarriedAmountOf(fish.Get()));
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());

    DropOffRawMaterial::DropEverything(&stranded);
    Play(1.0f);
    EXPECT_FALSE(stranded.IsCarrying());
    EXPECT_EQ(AutopilotCatch, lost[food]);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());

    // A catch laid beside the stranded citizen, taken up and put down again within one second.
    loop->townManager->AddProduced(nullptr, false, fish.Get(), AutopilotCatch);
    ComponentEntity* pile = RawMaterialComponent::LayPile(fish.Get(), nowhere, AutopilotCatch, loop->entityManager);
    ASSERT_NE(nullptr, pile);
    Play(1.0f);
    ASSERT_FALSE(pile->IsRemoved());
    stranded.AddCarried(fish.Get(), AutopilotCatch);
    pile->GetComponent<RawMaterialComponent>()->amount = 0;
    loop->entityManager->DestroyEntity(pile);
    DropOffRawMaterial::DropEverything(&stranded);
    Play(1.0f);
    EXPECT_EQ(2 * AutopilotCatch, lost[food]);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());

    ashore.RemoveCarried(fish.Get(), AutopilotCatch);
    Play(1.0f);
    EXPECT_EQ(2 * AutopilotCatch, lost[food]);
    const std::vector<std::string> broken = Check();
    ASSERT_EQ(1u, broken.size()) << AutopilotJoin(broken);
    EXPECT_EQ(0u, broken.front().find("class " + std::to_string(food) + " ")) << broken.front();
    // The moment and the hands the units left are named.
    EXPECT_NE(std::string::npos, broken.front().find("-" + std::to_string(AutopilotCatch) + " unexplained in second "))
        << broken.front();
    EXPECT_NE(std::string::npos, broken.front().find("Citizen.rsc")) << broken.front();
}

TEST_F(TownAutopilot, AStockATornadoRuinsIsBookedAsLost)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot(""));
    const int32_t food = GetResourceClass(Good(L"fish").Get());
    // A tornado makes the stocked yard a ruin at once, within the second that empties it.
    int32_t stocked = 0;
    const StorageComponent& stock = *Yard()->GetComponent<StorageComponent>();
    for (int32_t e = 0; e < stock.GetEntryCount(); ++e)
        stocked += GetResourceClass(stock.GetEntry(e).good.Get()) == food ? stock.GetEntry(e).amount : 0;
    ASSERT_GT(stocked, 0);
    DestroyComponent& destroy = *Yard()->GetComponent<DestroyComponent>();
    ASSERT_TRUE(destroy.BeginDamage(System::Time()));
    destroy.SetRuined();
    ASSERT_TRUE(destroy.IsRuin());
    Play(1.0f);
    EXPECT_GE(lost[food], stocked);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

TEST_F(TownAutopilot, TheScriptedTownsFirstMonthKeepsItsRules)
{
    ASSERT_TRUE(StartAutopilot(ReadText(RepositoryFolder() + PlanFile)));
    const auto started = std::chrono::steady_clock::now();
    Play(AutopilotMonthSeconds);
    RecordProperty("MonthMilliseconds", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                               std::chrono::steady_clock::now() - started)
                                                               .count()));
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(unplaced.empty()) << "the first unplaced step is on line " << unplaced.front();
    // The plan's first step hired its builders from the start's laborers.
    ASSERT_EQ(TownPlanStep::ToolHire, steps.front().tool);
    EXPECT_TRUE(done.front());
    int32_t builders = 0;
    for (const CitizenComponent* citizen : Citizens())
        builders += citizen->Profession.Get() == steps.front().profession.Get() ? 1 : 0;
    EXPECT_GE(builders, steps.front().a);
    const std::vector<uint8_t> month = SaveBytes();
    ASSERT_FALSE(month.empty());
    AutopilotWriteBytes(SaveFolder() + AutopilotMonthSave, month);
}

// The plan's pasture, built, is given its animal as its panel gives the first one, which opens it: it takes in the
// start's free cows and its herders are hired. Filled, its females mated and due, the young born past its room are
// seen, and then the animals its herders butcher back to its room.
TEST_F(TownAutopilot, APlannedPasturesHerdIsSeenBornPastItsRoomAndButcheredBack)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot("day 0 Game/Building/Pasture.rsc 56 28 Game/Animals/Cow.rsc\nday 0 hire herder 2\n"));
    loop->ruleFlags |= GameLoop::RuleZeroCost;
    const int32_t freeCows = loop->townManager->GetLivestockCount();
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return done[1] && !herds.empty() && PastureOf(herds[0]) != nullptr; }));
    ASSERT_EQ(1u, herds.size());
    PastureComponent& pasture = *PastureOf(herds[0]);
    EXPECT_EQ(Kind(L"Game/Animals/Cow.rsc").Get(), pasture.kind.Get());
    EXPECT_EQ(PastureComponent::ControlAvailable | PastureComponent::ControlIsOpen,
              pasture.GetControlState(PastureComponent::ControlOpen));
    EXPECT_EQ(AutopilotPastureRoom, pasture.capacity);
    EXPECT_EQ(std::min(freeCows, AutopilotPastureRoom), pasture.GetAnimalCount());

    // Filled as the developer panel fills it; grown, all but the first female, the females mated and due at once.
    while (pasture.GetAnimalCount() < pasture.capacity)
        ASSERT_NE(nullptr, pasture.AddNewAnimal(nullptr));
    for (int32_t i = 0; i < pasture.GetAnimalCount(); ++i)
    {
        AnimalComponent& animal = *pasture.GetAnimal(i)->entity->GetComponent<AnimalComponent>();
        animal.age = 3.0f + static_cast<float>(i);
        animal.lifespan = 20.0f;
        animal.female = i > 0;
        animal.ChangeFlags(i > 0 ? AnimalComponent::MayBreedFlag : 0, 0);
        animal.breedTimer = System::Time(i > 0 ? 1.0f : 0.0f);
    }
    const int32_t full = pasture.capacity + PastureComponent::BirthMargin;
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return pasture.GetAnimalCount() == full; }));
    EXPECT_EQ(PastureComponent::BirthMargin, herds[0].born);
    EXPECT_EQ(0, herds[0].butchered);
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return pasture.GetAnimalCount() == pasture.capacity; }));
    EXPECT_EQ(PastureComponent::BirthMargin, herds[0].butchered);
    EXPECT_EQ(PastureComponent::BirthMargin, herds[0].born);
    EXPECT_EQ(full, herds[0].largest);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

// A planned forester's worker plants a sapling, which the books follow from the tile the forester stood on. Of the
// followed trees only one that grew up and was then felled by a gatherer (held when last seen) counts: not one that
// died of age, nor a sapling felled before it grew up. A frost that sets a tree's growth back leaves it the same tree,
// grown up or not, and so does a load; a new tree in its place is another.
TEST_F(TownAutopilot, OnlyAPlantedTreeThatGrewUpAndWasFelledCountsAsFelled)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot("day 0 Game/Building/Forester.rsc 73 20\nday 0 hire forester 1\n"));
    loop->ruleFlags |= GameLoop::RuleZeroCost;
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return !saplings.empty(); }));
    const ComponentEntity* planted = loop->tileMap->GetOccupant(saplings.begin()->second.tile);
    ASSERT_NE(nullptr, planted);
    EXPECT_EQ(Kind(L"Game/Nature/Broadleaf.rsc").Get(), planted->componentDescription.Get());
    EXPECT_EQ(saplings.begin()->first, planted->GetId());
    EXPECT_EQ(0, saplingsFelled);
    // A load keeps the sapling followed.
    const uint32_t sapling = saplings.begin()->first;
    Restore(SaveBytes());
    EXPECT_EQ(1u, saplings.count(sapling));

    struct Case
    {
        const char* name;
        float amount;
        // The amount a frost leaves it at before it is felled; none when negative.
        float frosted;
        bool held;
        bool felled;
        int32_t counted;
    };
    // An amount past every lifespan: the tree dies of age at its next growth.
    constexpr float PastLifespan = 1000.0f;
    constexpr float NoFrost = -1.0f;
    const Case cases[] = {
        {"grown, felled by a gatherer", 1.2f, NoFrost, true, true, 1},
        {"grown, died of age", PastLifespan, NoFrost, false, false, 0},
        {"a sapling felled", 0.5f, NoFrost, true, true, 0},
        {"grown, set back by a frost, felled", 1.2f, 0.9f, true, true, 1},
        {"a sapling set back by a frost, grown, felled", 0.5f, 0.3f, true, true, 1},
    };
    std::vector<ComponentEntity*> trees;
    for (const Case& c : cases)
    {
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(FindOpenGround(1, 1, x, y)) << c.name;
        const int32_t tile = x + loop->tileMap->GetSize() * y;
        ComponentEntity* tree = PlaceNaturalResource(Kind(L"Game/Nature/Broadleaf.rsc").Get(), tile, 0.0f);
        NaturalResourceComponent& resource = *tree->GetComponent<NaturalResourceComponent>();
        resource.amount = c.amount;
        resource.ChangeFlags(c.held ? NaturalResourceComponent::HeldFlag : 0, 0);
        saplings[tree->GetId()] = Sapling{tile, false, false};
        trees.push_back(tree);
    }
    Play(1.0f);
    // The frosts, and the saplings set back grown up after them.
    for (size_t i = 0; i < trees.size(); ++i)
    {
        if (cases[i].frosted >= 0.0f)
            trees[i]->GetComponent<NaturalResourceComponent>()->amount = cases[i].frosted;
    }
    Play(1.0f);
    for (size_t i = 0; i < trees.size(); ++i)
    {
        if (cases[i].frosted >= 0.0f)
        {
            EXPECT_EQ(1u, saplings.count(trees[i]->GetId())) << cases[i].name << " is no longer followed";
            if (cases[i].amount < 1.0f)
                trees[i]->GetComponent<NaturalResourceComponent>()->amount = 1.0f;
        }
    }
    Play(1.0f);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < trees.size(); ++i)
    {
        ids.push_back(trees[i]->GetId());
        if (cases[i].felled)
            trees[i]->GetComponent<NaturalResourceComponent>()->Remove(nullptr, false);
    }
    // The fall of the tree that died.
    Play(AutopilotFallSeconds);
    int32_t counted = 0;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(0u, saplings.count(ids[i])) << cases[i].name << " is still followed";
        counted += cases[i].counted;
    }
    EXPECT_EQ(counted, saplingsFelled);
}

// The plan's trade post, built on the river's bank, receives its traders: a boat that docked and then sailed off the
// map is seen, and the year's check names a post that stood operating through a year no boat came to.
TEST_F(TownAutopilot, APlannedTradePostsBoatIsSeenDockingAndSailingOff)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot("day 0 Game/Building/TradePost.rsc 58 56\n"));
    loop->ruleFlags |= GameLoop::RuleZeroCost;
    const TownManager& town = *loop->townManager;
    auto operating = [&] {
        return town.GetTradePostCount() == 1 &&
               StateMachineComponent::MachineOf(town.GetTradePost(0))->GetState() == TradeComponent::StateOperating;
    };
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, operating));
    const std::string noBoat = "no boat docked at the trade post and sailed off the map";
    auto namesNoBoat = [&noBoat](const std::vector<std::string>& broken) {
        return std::find(broken.begin(), broken.end(), noBoat) != broken.end();
    };
    EXPECT_FALSE(namesNoBoat(CheckYear())) << "the year the post was built in";

    // The next trader comes now; his stay is cut short once he has docked.
    TradeComponent& trading = *town.GetTradePost(0)->GetComponent<TradeComponent>();
    trading.timer = System::Time();
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return !dockedBoats.empty(); }));
    EXPECT_EQ(0, boatsGone);
    trading.timer = System::Time();
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return boatsGone == 1; }));
    EXPECT_TRUE(dockedBoats.empty());
    EXPECT_FALSE(namesNoBoat(CheckYear())) << "a boat came and went";
    EXPECT_TRUE(namesNoBoat(CheckYear())) << "no boat since";
}

// The plan's town hall, built in a town of the nomads' population, receives a group when its wait has run out in a
// month groups set out in: the player allows it through the hall, as the immigration window's button does, and the
// nomads settle as citizens, not taken for births.
TEST_F(TownAutopilot, ThePlayerAllowsTheNomadsWhoComeToThePlannedHallAndTheySettle)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot("day 0 Game/Building/TownHall.rsc 70 22\n"));
    loop->ruleFlags |= GameLoop::RuleZeroCost | GameLoop::RuleNoHunger | GameLoop::RuleNoCold |
                       GameLoop::RuleNoHealth | GameLoop::RuleNoDisasters;
    const ImmigrationDescription& immigration = *steps[0].kind->GetDescription<ImmigrationDescription>();
    const Math::Vector3 yard = Yard()->GetComponent<ModelComponent>()->transform.Offset();
    for (int32_t sex = 0; loop->townManager->GetCitizenCount() < immigration.MinPopulation; sex = 1 - sex)
        generator->CreateCitizen(yard, AutopilotSettlerAge, sex, false);
    TownManager& town = *loop->townManager;
    auto hallIn = [&](int32_t state) {
        return town.CountBuildingsOfType(steps[0].kind.Get()) == 1 &&
               StateMachineComponent::MachineOf(town.GetBuildingOfType(steps[0].kind.Get(), 0))->GetState() == state;
    };
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] { return hallIn(ImmigrationComponent::StateWaiting); }));

    // The calendar in the first month of the year groups set out in, the hall's wait run out.
    const int32_t year = loop->calendar->GetYear();
    *loop->calendar = Calendar();
    while (loop->calendar->GetYear() < year)
        loop->calendar->Advance(loop->calendar->GetYearLength());
    loop->calendar->Advance(System::Time(static_cast<float>(immigration.FirstMonth) * Calendar::MonthSeconds));
    town.GetBuildingOfType(steps[0].kind.Get(), 0)->GetComponent<ImmigrationComponent>()->timer = System::Time();
    // The second the group is allowed in: the citizens before it and the births before it.
    int32_t citizens = 0;
    int32_t born = 0;
    ASSERT_TRUE(PlayUntil(AutopilotStepSeconds, [&] {
        citizens = static_cast<int32_t>(Citizens().size());
        born = births;
        return hallIn(ImmigrationComponent::StateDeciding);
    }));
    EXPECT_EQ(0, nomadGroups);
    Play(1.0f);
    EXPECT_EQ(1, nomadGroups);
    EXPECT_GE(nomadsSettled, ImmigrationComponent::MinGroupSize);
    EXPECT_EQ(nomadsSettled, town.GetImmigrantCount());
    EXPECT_EQ(citizens + nomadsSettled, static_cast<int32_t>(Citizens().size()));
    EXPECT_EQ(born, births);
    // The town still large enough, the hall waits for the next group.
    EXPECT_TRUE(hallIn(ImmigrationComponent::StateWaiting));
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

// A loaded game brings its own cache of kinds: the plan's steps name them as it holds them, those the old game alone
// had loaded (a building not yet placed) included.
TEST_F(TownAutopilot, AfterALoadThePlansStepsNameTheLoadedGamesKinds)
{
    ASSERT_TRUE(StartAutopilot("people 999 Game/Building/TownHall.rsc 70 22\nday 0 hire builder 1\n"));
    Play(2.0f);
    Restore(SaveBytes());
    EXPECT_EQ(Kind(L"Game/Building/TownHall.rsc").Get(), steps[0].kind.Get());
    Play(2.0f);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

// The month's save of this architecture's run equals the other's, as the test program of each wrote it above (object
// references compared without their registry places, which depend on what else each test program holds).
TEST_F(TownAutopilot, TheFirstMonthsSaveEqualsTheOtherArchitectures)
{
    const TestLoadBit bit;
    const std::string mine = ReadText(SaveFolder() + AutopilotMonthSave);
    const std::vector<uint8_t> theirs = AutopilotOtherSave(AutopilotMonthSave);
    if (mine.empty() || theirs.empty())
        GTEST_SKIP() << "the month of both architectures is not saved";
    EXPECT_EQ("", FirstDifference(std::vector<uint8_t>(mine.begin(), mine.end()), theirs, ReferencesOtherPlaces));
}

// The month played on from the save of its halfway ends in the unbroken month's bytes (object references compared
// without their registry places and ids: a loaded game's objects take their places in the order the save names them;
// and the sounds passed, which a loaded game starts anew). A loaded town saves as it was saved.
TEST_F(TownAutopilot, AMonthPlayedOnFromItsHalfwaySaveEndsInTheUnbrokenMonthsBytes)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot(ReadText(RepositoryFolder() + PlanFile)));
    Play(AutopilotMonthSeconds / 2.0f);
    const std::vector<uint8_t> halfway = SaveBytes();
    SeedUnsaved();
    const std::vector<bool> doneHalfway = done;
    const std::vector<int32_t> hiredHalfway = hired;
    const std::vector<Choice> choicesHalfway = choices;
    Play(AutopilotMonthSeconds / 2.0f);
    const std::vector<uint8_t> month = SaveBytes();
    const std::vector<bool> doneAtTheEnd = done;

    done = doneHalfway;
    hired = hiredHalfway;
    choices = choicesHalfway;
    playedSeconds = AutopilotMonthSeconds / 2.0f;
    Restore(halfway);
    EXPECT_EQ("", FirstDifference(SaveBytes(), halfway, ReferencesRenumbered)) << "a save read back saves otherwise";
    SeedUnsaved();
    Play(AutopilotMonthSeconds / 2.0f);
    EXPECT_EQ(doneAtTheEnd, done);
    EXPECT_EQ("", FirstDifference(SaveBytes(), month, ReferencesRenumbered))
        << "the month played on from a load differs";
}

// A tool kind's setting (the building rotation) is made at the kind's first use and never saved: the game read back
// from a save makes it again at its first placement. From the moment SeedUnsaved seeds the ids, the running game and
// the one read from its save of that moment give the objects they make the same ids, a house's tool taken in both.
TEST_F(TownAutopilot, ARunAndItsLoadDrawTheSameIdsPastAPlacingToolsFirstUse)
{
    X64_ONLY(X64Only::SameGame);
    ASSERT_TRUE(StartAutopilot("day 1000 Game/Building/House.rsc 0 0"));
    ComponentDescription* house = steps.front().kind.Get();
    ASSERT_NE(nullptr, house);
    // The id of an object made after the house's tool was taken from the build bar and dropped.
    auto idPastTheTool = [this](ComponentDescription* kind) {
        PlayerHands player(*loop);
        std::string problem;
        EXPECT_NE(nullptr, player.TakeTool(kind, problem)) << problem;
        player.DropTool();
        const RotationSetting probe;
        return probe.GetId();
    };
    idPastTheTool(house);
    const std::vector<uint8_t> saved = SaveBytes();
    SeedUnsaved();
    const uint32_t running = idPastTheTool(house);
    Restore(saved);
    SeedUnsaved();
    EXPECT_EQ(running, idPastTheTool(steps.front().kind.Get())) << "the read game drew another id";
}

// The scripted town on the shown window for a person to watch (scripts/run town starts it on the real plug-in):
// SHOW_SECONDS real seconds (a minute without it) at ten game seconds a second, the plan's steps carried out as the
// headless runs carry them out; frames are presented and the town keeps its rules.
TEST_F(TownAutopilot, DISABLED_TheScriptedTownShown)
{
    const char* named = std::getenv("SHOW_SECONDS");
    const int32_t seconds = named != nullptr && std::atoi(named) > 0 ? std::atoi(named) : AutopilotShownSeconds;
    ASSERT_TRUE(StartAutopilot(ReadText(RepositoryFolder() + PlanFile)));
    const int32_t frames = Show(seconds, AutopilotShownRate);
    std::printf("shown: %d frames, %.0f game seconds, %d citizens, %d steps placed\n", static_cast<int>(frames),
                playedSeconds, static_cast<int>(Citizens().size()), placed);
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(Check().empty()) << AutopilotJoin(Check());
}

// The long run scripts/soak starts (SOAK_YEARS years, ten without it): the rules and the seasons' outcomes checked at
// every year's end, a farm's disease and a fire seen within ten years, the saves of years 1, 5 and 10 kept and
// compared with the other architecture's, the second half played again from the middle year's save to the same
// bytes, and at the end the first year's town loaded twice into the same heap's use.
TEST_F(TownAutopilot, DISABLED_TheScriptedTownLivesItsYears)
{
    const char* named = std::getenv("SOAK_YEARS");
    const int32_t years = named != nullptr && std::atoi(named) > 0 ? std::atoi(named) : AutopilotSoakYears;
    ASSERT_TRUE(StartAutopilot(ReadText(RepositoryFolder() + YearsPlanFile), YearsMapSize));
    const size_t founders = Citizens().size();
    std::printf("start: %d citizens\n", static_cast<int>(founders));
    const int32_t midYear = years >= AutopilotSoakMidYear * 2 ? AutopilotSoakMidYear : years / 2;
    std::vector<uint8_t> firstSave;
    int32_t firstHeap = 0;
    std::vector<uint8_t> midSave;
    std::vector<bool> doneMid;
    std::vector<int32_t> hiredMid;
    // The plan's areas and herds as they stood at the middle year: those placed later are not in its save.
    std::vector<Season> seasonsMid;
    std::vector<Herd> herdsMid;
    std::vector<Choice> choicesMid;
    std::vector<Season> seasonsFirst;
    std::vector<Herd> herdsFirst;
    std::vector<uint8_t> lastSave;
    for (int32_t year = 1; year <= years; ++year)
    {
        const int32_t foodMade = UnitsProduced(TownManager::ClassFood);
        const int32_t foodEaten = FoodEaten();
        const int32_t woodMade = UnitsProduced(TownManager::ClassWood);
        std::vector<int32_t> madeBefore;
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
            madeBefore.push_back(UnitsProduced(c));
        const auto started = std::chrono::steady_clock::now();
        Play(AutopilotYearSeconds);
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::vector<std::string> broken = Check();
        for (const std::string& missing : CheckYear())
            broken.push_back(missing);
        int32_t herdBorn = 0;
        int32_t herdButchered = 0;
        int32_t herdLargest = 0;
        for (const Herd& herd : herds)
        {
            herdBorn += herd.born;
            herdButchered += herd.butchered;
            herdLargest = std::max(herdLargest, herd.largest);
        }
        std::printf("year %d: %d citizens, %d born, %d died (%d logged), %d steps placed, %d log entries, food %d "
                    "made and %d eaten, %d logs made, %d saplings grown and felled, herds of up to %d animals (%d "
                    "born, %d butchered), %d boats docked and gone, %d nomads settled, %d outbreaks of blight and "
                    "%d fires logged, %.0f game seconds a real second\n",
                    year, static_cast<int>(Citizens().size()), births, leavers, deathEvents, placed,
                    loop->eventLog->GetEntryCount(), UnitsProduced(TownManager::ClassFood) - foodMade,
                    FoodEaten() - foodEaten, UnitsProduced(TownManager::ClassWood) - woodMade,
                    saplingsFelled, herdLargest, herdBorn, herdButchered, boatsGone, nomadsSettled, outbreaksLogged,
                    firesLogged, AutopilotYearSeconds / real);
        std::printf("  deaths by cause since the start:");
        for (size_t cause = 0; cause < deathsByCause.size(); ++cause)
            std::printf(" %s %d", AutopilotDeathCauses[cause], deathsByCause[cause]);
        std::printf("\n");
        // What the town holds of each class, what it made of each this year and who does what.
        const std::vector<int32_t> held = GoodsHeld();
        std::printf("  held:");
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
            std::printf(" %d", held[c]);
        std::printf("; made:");
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
            std::printf(" %d", UnitsProduced(c) - madeBefore[c]);
        std::map<std::wstring, int32_t> trades;
        for (const CitizenComponent* citizen : Citizens())
            ++trades[citizen->Profession.IsNull() ? std::wstring(L"none") : citizen->Profession->name.Get()];
        std::printf("; trades:");
        for (const auto& [trade, count] : trades)
            std::printf(" %ls %d", trade.c_str(), count);
        const std::vector<int32_t> food = WhereHeld(TownManager::ClassFood);
        std::printf("\n  food held in the yards %d, the homes %d, piles %d, elsewhere %d; the yards' free room %d\n",
                    food[HeldInYards], food[HeldInHomes], food[HeldInPiles], food[HeldElsewhere], food[YardRoom]);
        for (const int32_t line : unplaced)
            std::printf("  the step on line %d found no ground\n", line);
        unplaced.clear();
        for (const int32_t line : clearing)
            std::printf("  the step on line %d waits for its ground to be cleared\n", line);
        std::fflush(stdout);
        EXPECT_TRUE(broken.empty()) << "year " << year << ":" << AutopilotJoin(broken);
        lastSave = SaveBytes();
        if (year == 1 || year == AutopilotSoakMidYear || year == AutopilotSoakYears)
            AutopilotKeepSave(L"Year" + std::to_wstring(year) + L".sav", lastSave);
        if (year == 1)
        {
            firstSave = lastSave;
            firstHeap = AutopilotHeapInUse();
            seasonsFirst = seasons;
            herdsFirst = herds;
        }
        if (year == midYear)
        {
            midSave = lastSave;
            SeedUnsaved();
            doneMid = done;
            hiredMid = hired;
            seasonsMid = seasons;
            herdsMid = herds;
            choicesMid = choices;
        }
    }
    EXPECT_GT(births, 0) << "the town did not grow from births";
    EXPECT_GT(Citizens().size(), founders) << "the town has no more citizens than it began with";
    if (years >= AutopilotSaplingYears)
    {
        EXPECT_GT(saplingsFelled, 0) << "no tree the foresters planted grew up and was felled";
    }
    if (years >= AutopilotHerdYears)
    {
        EXPECT_FALSE(herds.empty()) << "the plan keeps no herd";
        for (const Herd& herd : herds)
        {
            EXPECT_GT(herd.born, 0) << "the herd of the pasture at " << herd.x << ", " << herd.y << " had no young";
            EXPECT_GT(herd.butchered, 0) << "the herd of the pasture at " << herd.x << ", " << herd.y
                                         << " was not butchered back to its room";
        }
    }
    if (years >= AutopilotTradeYears)
    {
        EXPECT_GT(boatsGone, 0) << "no trade boat docked and sailed off";
    }
    if (years >= AutopilotNomadYears)
    {
        EXPECT_GT(nomadsSettled, 0) << "no nomads came and settled";
    }
    if (years >= AutopilotSoakYears)
    {
        EXPECT_GT(outbreaksLogged, 0) << "no farm's disease broke out";
        EXPECT_GT(firesLogged, 0) << "no building caught fire";
    }
    if (!midSave.empty())
    {
        // The second half again from the middle year's save.
        done = doneMid;
        hired = hiredMid;
        seasons = seasonsMid;
        herds = herdsMid;
        choices = choicesMid;
        playedSeconds = static_cast<float>(midYear) * AutopilotYearSeconds;
        Restore(midSave);
        SeedUnsaved();
        Play(static_cast<float>(years - midYear) * AutopilotYearSeconds);
        EXPECT_EQ("", FirstDifference(SaveBytes(), lastSave, ReferencesRenumbered))
            << "the years played on from a load differ";
    }
    // The first year's town loaded again, twice: the first load brings back the kinds the later years loaded into the
    // cache (their models, sounds and texts), the second must end the first game's heap use and start its own within
    // a hundredth of it.
    seasons = seasonsFirst;
    herds = herdsFirst;
    Restore(firstSave);
    const int32_t settled = AutopilotHeapInUse();
    Restore(firstSave);
    const int32_t heap = AutopilotHeapInUse();
    std::printf("heap: %d bytes in use after the first year, %d with its town loaded again at the end, %d loaded once "
                "more\n",
                firstHeap, settled, heap);
    EXPECT_LE(std::abs(heap - settled), settled / AutopilotHeapTolerance)
        << "the heap holds " << heap << " bytes with the first year's town loaded again, " << settled
        << " the time before";
}
