// The town of a new game on the data the build made: its first statistics sample comes with the first update, one
// more every 75 s; the series count the citizens and their split; a save brings the town's figures back.
#include "game/application/ShippedDataGameLoop.h"
#include "X64Only.h"

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Fixed so that runs start from the same seed. The checks below compare figures with each
    // other and name none that depends on its value.
    constexpr int32_t TownSeed = 4711;

    // The figures of the town a save keeps: the list lengths, the class records and every series.
    std::vector<int64_t> Figures(const TownManager& town)
    {
        // The statistic length goes in ahead of the samples, and the two timers are taken as
        // ticks, so the comparison after a restore is exact and needs no tolerance.
        std::vector<int64_t> figures = {town.GetCitizenCount(), town.GetHerdCount(), town.GetPopulationCount(),
                                        town.GetLivestockCount(), town.GetRawMaterialTemplateCount(),
                                        town.GetKnownTemplateCount(), town.GetShoreTileCount(),
                                        town.GetStatisticLength(), town.GetStatisticsTimer().AsTicks(),
                                        town.GetHousingTimer().AsTicks()};
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
        {
            const TownManager::ResourceClassEntry& entry = town.GetClassEntry(c);
            for (int64_t value : {int64_t(entry.count), int64_t(entry.previousCount), int64_t(entry.limit),
                                  int64_t(entry.used), int64_t(entry.produced), entry.warningTimer.AsTicks()})
                figures.push_back(value);
        }
        // Series follow one another with GetStatisticLength() samples each, so a sample is
        // compared with the one of the same series and position.
        for (int32_t s = 0; s < TownManager::SeriesCount; ++s)
        {
            for (int32_t i = 0; i < town.GetStatisticLength(); ++i)
                figures.push_back(town.GetStatistic(s, i));
        }
        return figures;
    }
}

TEST_F(ShippedDataGameLoop, TheTownSamplesItsStatisticsEvery75SecondsAndKeepsThemInASave)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<Object::ExternalList> starts(Object::ExternalPtr<Object::ExternalList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/StartCondition/StartConditions.rsc"))));
    ASSERT_FALSE(starts.IsNull());
    ASSERT_GT(starts->GetResourceCount(), 0);
    const Object::ExternalPtr<MapGenerator> generator = starts->GetResource<MapGenerator>(0);
    Object::ExternalFactory::Get()->SetLoadBit(0);
    ASSERT_FALSE(generator.IsNull());
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Tallyford"), TownSeed, sizeIndex, true,
                                      generator.Get(), terrain.Get()));
    TownManager& town = *game.townManager;
    // Has to hold first: with no citizens the checks of the count and of its split would pass as 0
    // = 0 and prove nothing.
    ASSERT_GT(town.GetCitizenCount(), 0);
    EXPECT_EQ(0, town.GetStatisticLength());

    // Steps of a quarter second, ten sub-steps an update: the first sub-step samples, then every 300th.
    const float step = 0.25f;
    game.toolController->speed = 10;
    // Waited for before each update, so that the path thread has no work left over when the town
    // steps on.
    game.tileMap->GetPathThread()->WaitForIdle();
    EXPECT_TRUE(game.Update(System::Time(step)));
    EXPECT_EQ(1, town.GetStatisticLength());
    // 301 / 2.5 is 120.4, cut to 120 updates or 1200 sub-steps. With the ten of the first update
    // that makes 1210, and samples fall on sub-steps 1, 301, 601, 901 and 1201: the five expected
    // below.
    const int32_t updates = static_cast<int32_t>(301.0f / (step * 10.0f));
    for (int32_t update = 1; update <= updates; ++update)
    {
        game.tileMap->GetPathThread()->WaitForIdle();
        EXPECT_TRUE(game.Update(System::Time(step)));
    }
    ASSERT_EQ(5, town.GetStatisticLength());
    const int32_t last = town.GetStatisticLength() - 1;
    // The last sample was taken on sub-step 1201, the first of the last update, so this also needs
    // the number of citizens to hold through the nine sub-steps after it.
    EXPECT_EQ(town.GetCitizenCount(), town.GetStatistic(TownManager::SeriesCitizens, last));
    EXPECT_EQ(town.GetStatistic(TownManager::SeriesCitizens, last),
              town.GetStatistic(TownManager::SeriesAdults, last) + town.GetStatistic(TownManager::SeriesStudents, last) +
                  town.GetStatistic(TownManager::SeriesChildren, last));
    EXPECT_GT(town.GetStatistic(TownManager::SeriesHealth, last), 0);

    // Copied out before the save, so the check after the restore reads nothing from the game that
    // was saved.
    const std::vector<int64_t> saved = Figures(town);
    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_EQ(saved, Figures(*restored.townManager));
}
