/*
 * Checks the achievement goals against a town that really starts up from the shipped data. The
 * first test hands the town to the main loop and takes it away again, because the population goal
 * looks for its game there. The second places buildings and lets the game run until they operate,
 * then writes known values straight into citizens, town and calendar, and compares StatGoal's
 * answers with a table. That order matters: simulated time ends before the values are written, so
 * the town can't drift away from the expected numbers.
 */
#include "game/town/TownScenario.h"

#include "application/Calendar.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "engine/engine/MainLoopFixture.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/goals/StatGoal.h"
#include "object/ExternalFactory.h"
#include "world/environment/ClimateGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
    using ShippedGoalsTest = TownScenario;
}

// A population goal counts the citizens of the running game: as many as the shipped start families make is met, one
// more is not; once the game no longer runs, nothing is met.
TEST_F(ShippedGoalsTest, PopulationGoalCountsTheRunningTownsCitizens)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    // The town manager can already be reached through RunningGame here and its count is right, so
    // the unmet goal below comes from the main loop having no current game and not from missing
    // citizens.
    ASSERT_EQ(CitizenCount, RunningGame::GetTownManager()->GetCitizenCount());
    PopulationGoal goal;
    goal.population = CitizenCount;
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal()) << "the loop is not the main loop's yet";

    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, game);
    EXPECT_EQ(Achievement::Goal::GoalMet, goal.EvaluateGoal());
    // One above the real count: the goal that was met a moment ago fails, so the population is a
    // mark the town has to reach.
    goal.population = CitizenCount + 1;
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal());
    // Leaves the main loop without a current game again, as it was when the test began.
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
}

// Every statistic over a town set up for it: the shipped start's citizens given known happiness, health,
// education, tools, clothing and professions; a finished house beside a house still being built, a toolmaker with a
// worker and this year's production, a pasture of three cows; known crop, orchard and livestock kinds; a trade
// total, admitted nomads and production samples of known values, the calendar set mid-year.
TEST_F(ShippedGoalsTest, EveryStatisticReadsTheScriptedTown)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    TownManager& town = *game->townManager;
    const ProfessionList& professions = *RunningGame::GetProfessions();
    const Object::ExternalPtr<ComponentDescription> house = Kind(L"Game/Building/House.rsc");
    const Object::ExternalPtr<ComponentDescription> toolmakerKind = Kind(L"Game/Building/Toolmaker.rsc");
    const Object::ExternalPtr<ComponentDescription> pastureKind = Kind(L"Game/Building/Pasture.rsc");
    const Object::ExternalPtr<ComponentDescription> yardKind = Kind(L"Game/Building/StorageYard.rsc");
    const Object::ExternalPtr<ComponentDescription> cow = Kind(L"Game/Animals/Cow.rsc");
    const Object::ExternalPtr<ComponentDescription> crop = Kind(L"Game/Nature/Crop.rsc");
    const Object::ExternalPtr<ComponentDescription> fruitTree = Kind(L"Game/Nature/FruitTree.rsc");
    const Object::ExternalPtr<ComponentDescription> tools = Good(L"tools");
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    const Object::ExternalPtr<ComponentDescription> clothes = Good(L"clothes");
    const Object::ExternalPtr<ComponentDescription> warmClothes = Good(L"warmClothes");
    // Checked together before anything is placed, because the code below hands out the plain
    // pointers, and the case table uses null as a case of its own: a kind that failed to load
    // would turn into that case.
    for (const auto* kind : {&house, &toolmakerKind, &pastureKind, &yardKind, &cow, &crop, &fruitTree, &tools, &logs,
                             &wheat, &clothes, &warmClothes})
        ASSERT_FALSE(kind->IsNull());
    // The part after the colon picks one resource out of the file. This climate later takes the
    // place of the game's own one, so that ClimateIs has a known generator to compare with.
    const Object::ExternalPtr<ClimateGenerator> temperate = Object::ExternalPtr<ClimateGenerator>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/Climate/Climates.rsc:temperate")));
    ASSERT_FALSE(temperate.IsNull());

    // The buildings: the finished ones run until they operate.
    ComponentEntity* home = PlaceFinished(L"Game/Building/House.rsc", 0, 0);
    ComponentEntity* toolmaker = PlaceFinished(L"Game/Building/Toolmaker.rsc", 0, 0);
    ComponentEntity* pastureEntity = PlaceFinished(L"Game/Building/Pasture.rsc", 0, 0);
    ASSERT_TRUE(home != nullptr && toolmaker != nullptr && pastureEntity != nullptr);
    int32_t x = -1, y = -1;
    // This house is placed but not finished, so the cases can tell the two states apart:
    // Residences and Buildings expect 1 for the house kind although two houses stand on the map.
    ASSERT_TRUE(FindOpenGround(4, 4, x, y));
    ASSERT_NE(nullptr, PlaceBuilding(house.Get(), x + 1, y + 1));
    const Profession* toolmakers = toolmaker->GetComponent<WorkPlaceComponent>()->GetOwnProfession();
    ASSERT_NE(nullptr, toolmakers);
    const auto operating = [&](ComponentEntity* e) {
        return e->GetComponent<StateMachineComponent>()->machine.GetState() == PastureComponent::InitialState;
    };
    // The last stretch of game time in this test. It ends as soon as the pasture has reached its
    // state and the town counts the toolmaker's workplaces; what follows is written directly and
    // no longer simulated.
    ASSERT_TRUE(RunUntil(60.0f, [&] { return operating(pastureEntity) && town.CountWorkplaces(toolmakers) > 0; }));
    PastureComponent& pasture = *pastureEntity->GetComponent<PastureComponent>();
    // The kind is set before the animals are added, so that all three count as cows when
    // PastureAnimals asks for that kind.
    pasture.SetKind(cow.Get());
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, pasture.AddNewAnimal(nullptr));
    ASSERT_EQ(3, pasture.GetAnimalCount());

    // The citizens: the start's families, happiness 2.9 and 3.0 and health 4.9 and 4.0 in turn.
    std::vector<CitizenComponent*> citizens = Citizens();
    std::vector<CitizenComponent*> adults = Adults();
    // The exact counts matter: expected values below are built from CitizenCount and AdultCount,
    // and the loops hand out properties by index.
    ASSERT_EQ(static_cast<size_t>(CitizenCount), citizens.size());
    ASSERT_EQ(static_cast<size_t>(AdultCount), adults.size());
    const int32_t toolValue = RawMaterialDescription::Of(tools.Get())->useCount;
    for (size_t i = 0; i < citizens.size(); ++i)
    {
        // A mean of 2.9s and 3.0s stays below 3, so the 2 expected from AverageHappiness shows
        // that the fraction is cut off and not rounded up.
        citizens[i]->Happiness = i % 2 == 0 ? 2.9f : 3.0f;
        citizens[i]->Health = i % 2 == 0 ? 4.9f : 4.0f;
        const int32_t clothing[] = {CitizenComponent::WarmClothing, CitizenComponent::PlainClothing,
                                    CitizenComponent::InitialClothingKind};
        // Citizens 0, 1 and 2 get warm, plain and initial clothing, the others none. Both clothing
        // cases expect 2: the wearer of that kind and the citizen still at the initial kind. The
        // test for i < 3 also keeps the index inside the array.
        citizens[i]->ClothingKind = i < 3 ? clothing[i] : CitizenComponent::NoClothing;
    }
    for (size_t i = 0; i < adults.size(); ++i)
    {
        // The limit comes from each adult's own values, so the two educated adults stand exactly
        // on it and the others at 0; EducatedAdults expects 2.
        adults[i]->EducationPoints = i < 2 ? adults[i]->GetValues().FullEducation : 0;
        // Two of the good's tool value, one without any tool yet.
        adults[i]->ToolGrade = i < 2 ? toolValue : i == 2 ? CitizenComponent::NoTool : toolValue + 1;
        adults[i]->Profession = professions.laborer;
    }
    // The loop above only writes the profession field, while SetProfession also ties the adult to
    // the building, as the worker count confirms. It takes a non-const profession, hence the cast.
    // This adult has left the laborers, so Workers expects AdultCount - 1 for them.
    adults.back()->SetProfession(const_cast<Profession*>(toolmakers), toolmaker);
    ASSERT_EQ(1, toolmaker->GetComponent<WorkPlaceComponent>()->GetWorkerCount());

    for (const auto* known : {&crop, &fruitTree, &cow})
        town.AddKnownTemplate(known->Get());
    town.AddTradeValue(37);
    town.AddImmigrants(4);

    // Samples of food produced: sample i made i + 1 units, from the first sample the test takes on.
    const int32_t foodSeries = TownManager::SeriesClassFirst + 3 * TownManager::ClassFood + 2;
    // The town may have taken samples of its own while it ran, with values the test doesn't
    // choose. Fewer than 48 of them keeps the window from 48 to 120 entirely scripted.
    const int32_t taken = town.GetStatisticLength();
    ASSERT_LT(taken, 48);
    while (town.GetStatisticLength() < 130)
    {
        // The units are added before the sample is taken, so they land in the sample about to be
        // appended: with 60 samples so far, 61 units go into sample 60. Stopping at 130 samples
        // leaves some beyond index 120, the last one the cases ask for.
        town.AddProduced(nullptr, false, wheat.Get(), town.GetStatisticLength() + 1);
        town.SampleStatistics();
    }
    // Both ends are included. The town's own samples are read back from it, the others follow from
    // i + 1: samples(48, 120) adds the 73 values from 49 to 121, which makes 6205.
    const auto samples = [&](int32_t first, int32_t last) {
        int32_t sum = 0;
        for (int32_t i = first; i <= last; ++i)
            sum += i < taken ? town.GetStatistic(foodSeries, i) : i + 1;
        return sum;
    };
    // This year's production of the toolmaker: 5 tools and 2 logs.
    town.AddProduced(toolmaker, true, tools.Get(), 5);
    town.AddProduced(toolmaker, true, logs.Get(), 2);

    const auto statistic = [](uint32_t id, const Object::External* resource, uint32_t mask = 0x20,
                              int32_t parameter = 1) {
        // A fresh goal for each question, so that no mask or parameter carries over from one case
        // to the next.
        StatGoal goal;
        goal.classMask = mask;
        goal.parameter = parameter;
        return goal.GetStatistic(id, resource);
    };
    // The production history mid-year 1 with parameter 0: samples 0 to 24.
    Calendar& calendar = *game->calendar;
    ASSERT_EQ(1, calendar.GetYear());
    calendar.SetTimeOfYear(System::Time(1800.0f));
    // Has to be asked before the calendar moves on, because the end of the window follows the
    // current date.
    EXPECT_EQ(samples(0, 24), statistic(StatGoal::ProductionHistory, nullptr, 0x20, 0));
    // Mid-year 3 with parameter 1: samples 48 to 120.
    calendar.Advance(System::Time(3600.0f));
    // Each step is a whole year, so the year goes from 1 to 3 while the time of year stays in the
    // middle, at quarter month 24. With 48 samples a year the window ends at 2 x 48 + 24 = 120,
    // and a parameter of 1 moves its start one year back, from 96 to 48.
    calendar.Advance(System::Time(3600.0f));
    ASSERT_EQ(3, calendar.GetYear());
    ASSERT_EQ(24, calendar.GetQuarterMonth());
    // The toolmaker's records are of year 1 now: start them again in this year.
    town.AddProduced(toolmaker, true, tools.Get(), 5);
    // The same amounts as in year 1. ProducedThisYear expects 5 + 2 = 7 and not 14, so the older
    // records must no longer count.
    town.AddProduced(toolmaker, true, logs.Get(), 2);
    ClimateGenerator* ownClimate = game->climateGenerator;
    game->climateGenerator = temperate.Get();

    const uint32_t toolsAndWood = RawMaterialDescription::FlagTools | RawMaterialDescription::FlagWood;
    // The start decides how much food lies in the yards, so the amount is read and not written
    // down. It must be above 0, or the StoredGoods cases could not be told from those that expect
    // nothing.
    const int32_t yardFood = YardUnits(RawMaterialDescription::FlagFood);
    ASSERT_GT(yardFood, 0);
    // The expected values are worked out once, before the first question is asked. Null and
    // unfitting resources, such as a house where a tool belongs, must give 0. INT_MIN and INT_MAX
    // push the parameter to its limits: the largest one reaches back to sample 0 and no further.
    // The last rows use StatisticCount and an id far above it, which must give 0 as well.
    const struct
    {
        uint32_t id;
        // The common base type lets one column hold building kinds, goods, professions and
        // generators.
        const Object::External* resource;
        uint32_t mask;
        int32_t parameter;
        int32_t expected;
    } cases[] = {
        {StatGoal::EducatedAdults, nullptr, 0x20, 1, 2},
        {StatGoal::AdultsWithTool, tools.Get(), 0x20, 1, 3},
        {StatGoal::AdultsWithTool, house.Get(), 0x20, 1, 0},
        {StatGoal::ClothedCitizens, warmClothes.Get(), 0x20, 1, 2},
        {StatGoal::ClothedCitizens, clothes.Get(), 0x20, 1, 2},
        {StatGoal::ClothedCitizens, nullptr, 0x20, 1, 0},
        {StatGoal::AverageHappiness, nullptr, 0x20, 1, 2},
        {StatGoal::AverageHealth, nullptr, 0x20, 1, 4},
        {StatGoal::Population, nullptr, 0x20, 1, CitizenCount},
        {StatGoal::Adults, nullptr, 0x20, 1, AdultCount},
        {StatGoal::Students, nullptr, 0x20, 1, 0},
        {StatGoal::Children, nullptr, 0x20, 1, CitizenCount - AdultCount},
        {StatGoal::Workers, professions.laborer.Get(), 0x20, 1, AdultCount - 1},
        {StatGoal::Workers, toolmakers, 0x20, 1, 1},
        {StatGoal::Workers, nullptr, 0x20, 1, 0},
        {StatGoal::TerrainIs, game->terrainGenerator, 0x20, 1, 1},
        {StatGoal::TerrainIs, temperate.Get(), 0x20, 1, 0},
        {StatGoal::ClimateIs, temperate.Get(), 0x20, 1, 1},
        {StatGoal::ClimateIs, game->terrainGenerator, 0x20, 1, 0},
        {StatGoal::Graves, nullptr, 0x20, 1, 0},
        {StatGoal::TradeTotal, nullptr, 0x20, 1, 37},
        {StatGoal::StoredGoods, nullptr, 0x20, 1, yardFood},
        {StatGoal::StoredGoods, yardKind.Get(), 0x20, 1, yardFood},
        {StatGoal::StoredGoods, house.Get(), 0x20, 1, 0},
        {StatGoal::LivestockKinds, nullptr, 0x20, 1, 1},
        {StatGoal::CropKinds, nullptr, 0x20, 1, 1},
        {StatGoal::OrchardKinds, nullptr, 0x20, 1, 1},
        {StatGoal::PastureAnimals, cow.Get(), 0x20, 1, 3},
        {StatGoal::PastureAnimals, nullptr, 0x20, 1, 0},
        {StatGoal::ProducedKinds, toolmakerKind.Get(), toolsAndWood, 1, 2},
        {StatGoal::ProducedKinds, toolmakerKind.Get(), RawMaterialDescription::FlagTools, 1, 1},
        {StatGoal::ProducedKinds, nullptr, toolsAndWood, 1, 2},
        {StatGoal::ProducedKinds, house.Get(), toolsAndWood, 1, 0},
        {StatGoal::ProductionHistory, nullptr, 0x20, 1, samples(48, 120)},
        {StatGoal::ProductionHistory, nullptr, 0x20, INT_MIN, 0},
        {StatGoal::ProductionHistory, nullptr, 0x20, INT_MAX, samples(0, 120)},
        {StatGoal::ProductionHistory, nullptr, 0, 1, 0},
        {StatGoal::ProducedThisYear, toolmakerKind.Get(), toolsAndWood, 1, 7},
        {StatGoal::ProducedThisYear, toolmakerKind.Get(), RawMaterialDescription::FlagTools, 1, 5},
        {StatGoal::ProducedThisYear, house.Get(), toolsAndWood, 1, 0},
        {StatGoal::ProfessionWorkers, toolmakerKind.Get(), 0x20, 1, 1},
        {StatGoal::ProfessionWorkers, nullptr, 0x20, 1, 0},
        {StatGoal::RoadTiles, nullptr, 0x20, -1, 0},
        {StatGoal::RoadTiles, nullptr, 0x20, INT_MAX, 0},
        {StatGoal::Residences, house.Get(), 0x20, 1, 1},
        {StatGoal::Residences, nullptr, 0x20, 1, town.GetResidenceCount()},
        {StatGoal::Residences, yardKind.Get(), 0x20, 1, 0},
        {StatGoal::Buildings, house.Get(), 0x20, 1, 1},
        {StatGoal::Buildings, nullptr, 0x20, 1, 0},
        {StatGoal::Year, nullptr, 0x20, 1, 3},
        {StatGoal::MapSize, nullptr, 0x20, 1, game->mapSizeIndex},
        {StatGoal::NomadsAdmitted, nullptr, 0x20, 1, 4},
        {StatGoal::LargestBuilding, house.Get(), 0x20, 1, 2},
        {StatGoal::LargestBuilding, nullptr, 0x20, 1, 0},
        {StatGoal::StatisticCount, nullptr, 0x20, 1, 0},
        {0xFFFFFFFFu, nullptr, 0x20, 1, 0},
    };
    // EXPECT lets the remaining cases run after a failure, and the game still gets its own climate
    // back afterwards.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, statistic(c.id, c.resource, c.mask, c.parameter)) << c.id << " " << c.mask;
    game->climateGenerator = ownClimate;
}
