// The citizen AI in a scripted world: ten citizens of one neighbourhood (ScriptedTown) on a flat tile map, paths
// synchronous, run for a minute of game time from one seed. The hungry eat at the storehouse, the toolless fetch
// tools there, the settled work at the spot the work manager hands out, one of the couple carries food home, and
// who finds nothing to do strolls; the tasks chosen, in order, are the same on both architectures.
#include "game/citizen/ScriptedTown.h"
#include "game/world/tilemap/TileMapFixture.h"

#include "citizen/CitizenAIComponent.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using ScriptedTown::TaskState;

    constexpr int32_t WorldMapSize = 32;
    constexpr uint32_t WorldSeed = 20261216u;
    // A minute of game time.
    constexpr int32_t WorldSubSteps = 3600;

    const char* TaskKindName(int32_t kind)
    {
        static const char* const names[CitizenTaskCount] = {"eat",   "warm",  "fire",   "clothing", "remedy",
                                                             "rest",  "food",  "fuel",   "tools",    "job",
                                                             "school", "follow", "leisure", "store"};
        return kind >= 0 && kind < CitizenTaskCount ? names[kind] : "none";
    }

    // FNV-1a over 32-bit values.
    struct TaskDigest
    {
        uint32_t value = 2166136261u;
        void Add(uint32_t word)
        {
            for (int32_t b = 0; b < 4; ++b)
            {
                value ^= (word >> (8 * b)) & 0xFFu;
                value *= 16777619u;
            }
        }
    };

    struct CitizenAIWorld : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            FlatMap(WorldMapSize);
            RunningGame::SetTileMap(map.get());
        }

        void TearDown() override
        {
            RunningGame::SetTileMap(nullptr);
            TileMapTest::TearDown();
        }
    };
}

TEST_F(CitizenAIWorld, TenCitizensEatFetchToolsWorkRunTheHomeErrandAndStrollAlikeOnEveryBuild)
{
    ScriptedTown::Kinds kinds;
    ASSERT_TRUE(kinds.IsValid());
    ScriptedTown::Town town(kinds, 1, WorldSeed);
    ASSERT_EQ(10u, town.citizens.size());
    ScriptedTown::ProbeSpotWork& work = *town.spots[0];
    const StorageComponent& store = *town.storehouses[0]->GetComponent<StorageComponent>();
    const ResidenceComponent& home = *town.homes[0]->GetComponent<ResidenceComponent>();
    const int32_t foodBefore = store.GetAmount(kinds.Food());
    const float threshold = kinds.Values().HungerThreshold;

    // A citizen's stack rising, or a new kind, is a task the AI started (the chains of a task are pushed at once):
    // the kinds in order per citizen; and a digest of every change of the task states with its sub-step.
    std::vector<std::vector<int32_t>> chosen(town.citizens.size());
    TaskDigest digest;
    std::vector<TaskState> last = town.States();
    for (int32_t s = 0; s < WorldSubSteps; ++s)
    {
        town.Step();
        const std::vector<TaskState> now = town.States();
        for (size_t i = 0; i < now.size(); ++i)
        {
            if (now[i] == last[i])
                continue;
            digest.Add(static_cast<uint32_t>(s));
            digest.Add(static_cast<uint32_t>(i));
            digest.Add(static_cast<uint32_t>(now[i].lastTask));
            digest.Add(static_cast<uint32_t>(now[i].top));
            digest.Add(now[i].head);
            std::vector<int32_t>& started = chosen[i];
            if (now[i].top >= 0 && (started.empty() || started.back() != now[i].lastTask || now[i].top > last[i].top))
                started.push_back(now[i].lastTask);
        }
        last = now;
    }
    for (const CitizenComponent* citizen : town.citizens)
        digest.Add(static_cast<uint32_t>(citizen->GetTile()));

    std::vector<std::string> lists;
    for (const std::vector<int32_t>& started : chosen)
    {
        std::string text;
        for (int32_t kind : started)
            text += std::string(text.empty() ? "" : " ") + TaskKindName(kind);
        lists.push_back(text);
    }
    auto has = [&chosen](size_t citizen, int32_t kind) {
        return std::find(chosen[citizen].begin(), chosen[citizen].end(), kind) != chosen[citizen].end();
    };

    // The hungry ate at the storehouse.
    int32_t ate = 0;
    for (size_t i : {0u, 1u})
    {
        EXPECT_EQ(TaskEat, chosen[i].empty() ? NoCitizenTask : chosen[i][0]) << i;
        EXPECT_LT(town.citizens[i]->Hunger, threshold) << i;
        ate += town.citizens[i]->Diet.GetCount() > 0 ? 1 : 0;
    }
    EXPECT_EQ(2, ate);
    EXPECT_LT(store.GetAmount(kinds.Food()), foodBefore);
    // The toolless fetched tools there.
    for (size_t i : {2u, 3u})
    {
        EXPECT_EQ(TaskFetchTools, chosen[i].empty() ? NoCitizenTask : chosen[i][0]) << i;
        EXPECT_GE(town.citizens[i]->ToolUses, 1) << i;
    }
    EXPECT_EQ(ScriptedTown::StoredTools - 2, store.GetAmount(kinds.Tools()));
    // One of the couple carried food home; the other did not go too.
    EXPECT_NE(has(4, TaskStockHomeFood), has(5, TaskStockHomeFood));
    EXPECT_GT(home.GetFoodStock(), 0);
    // The work manager handed out the spot's work, which was done; and some citizen found nothing and strolled.
    EXPECT_GE(work.completed, 2);
    EXPECT_EQ(0, work.aborted);
    int32_t strolled = 0;
    for (size_t i = 0; i < chosen.size(); ++i)
        strolled += has(i, TaskLeisure) ? 1 : 0;
    EXPECT_GE(strolled, 1);

    // The same choices on both architectures.
    const std::vector<std::string> expected = {
        "eat leisure leisure leisure leisure leisure",
        "eat leisure leisure leisure leisure leisure",
        "tools leisure leisure leisure leisure leisure",
        "tools leisure leisure leisure leisure",
        "leisure leisure leisure leisure leisure",
        "food food leisure leisure leisure",
        "job job job job job job job job job job job job",
        "job job job job job job job job job job job job",
        "leisure leisure leisure leisure leisure",
        "leisure leisure leisure leisure leisure",
    };
    EXPECT_EQ(expected, lists);
    EXPECT_EQ(2633427795u, digest.value);
}
