// Container speed against the standard library: Array appends against std::vector::push_back, and Map inserts,
// finds and erases of 100,000 integer keys and of 100,000 file-name keys against std::map. Each figure is the best of
// several rounds; the ratio is engine time / standard time (below 1: the engine's container is faster).
#include "BenchClock.h"
#include "collection/Array.h"
#include "collection/Map.h"
#include "system/String.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace
{
    constexpr int Rounds = 11;
    constexpr int KeyCount = 100000;

    volatile int64_t sink;

    template <typename Work>
    double Time(Work& work)
    {
        double start = BenchNow();
        work();
        return BenchNow() - start;
    }

    // The best of several rounds of each, the two alternating so that both see the same load.
    template <typename EngineWork, typename StandardWork>
    void Best(EngineWork engineWork, StandardWork standardWork, double& engine, double& standard)
    {
        engine = 1e30;
        standard = 1e30;
        for (int round = 0; round < Rounds; ++round)
        {
            engine = std::min(engine, Time(engineWork));
            standard = std::min(standard, Time(standardWork));
        }
    }

    void Report(const char* what, double engine, double standard)
    {
        printf("%-44s engine %9.3f ms   std %9.3f ms   ratio %.2f\n", what, engine * 1e3, standard * 1e3,
               engine / standard);
    }

    void ArrayAppends()
    {
        constexpr int Count = 1000000;
        double engine;
        double standard;
        Best(
            [] {
                Collection::Array<int> array;
                for (int i = 0; i < Count; ++i)
                    array.Add(i);
                sink = array[Count - 1];
            },
            [] {
                std::vector<int> vector;
                for (int i = 0; i < Count; ++i)
                    vector.push_back(i);
                sink = vector[Count - 1];
            },
            engine, standard);
        Report("Array<int>::Add x 1,000,000", engine, standard);

        constexpr int StringCount = 200000;
        System::String text(L"Data\\Dialog\\Main.rsc");
        Best(
            [&] {
                Collection::Array<System::String> array;
                for (int i = 0; i < StringCount; ++i)
                    array.Add(text);
                sink = array.GetCount();
            },
            [&] {
                std::vector<System::String> vector;
                for (int i = 0; i < StringCount; ++i)
                    vector.push_back(text);
                sink = static_cast<int64_t>(vector.size());
            },
            engine, standard);
        Report("Array<String>::Add x 200,000", engine, standard);
    }

    // The shortest time seen for each phase; engine and standard rounds alternate so that both see the same load.
    struct Phases
    {
        double insert = 1e30;
        double find = 1e30;
        double erase = 1e30;

        void Take(double t0, double t1, double t2, double t3)
        {
            insert = std::min(insert, t1 - t0);
            find = std::min(find, t2 - t1);
            erase = std::min(erase, t3 - t2);
        }
    };

    template <typename Key>
    void MapOperations(const char* name, const std::vector<Key>& keys, const std::vector<Key>& order)
    {
        Phases engine;
        Phases standard;
        for (int round = 0; round < Rounds; ++round)
        {
            {
                Collection::Map<Key, int> map;
                double t0 = BenchNow();
                for (int i = 0; i < KeyCount; ++i)
                    map.Insert(keys[i], i);
                double t1 = BenchNow();
                int64_t found = 0;
                for (int i = 0; i < KeyCount; ++i)
                    found += map.Find(order[i])->value;
                double t2 = BenchNow();
                for (int i = 0; i < KeyCount; ++i)
                    map.RemoveKey(order[i]);
                double t3 = BenchNow();
                sink = found + map.GetCount();
                engine.Take(t0, t1, t2, t3);
            }
            {
                std::map<Key, int> map;
                double t0 = BenchNow();
                for (int i = 0; i < KeyCount; ++i)
                    map.insert(std::make_pair(keys[i], i));
                double t1 = BenchNow();
                int64_t found = 0;
                for (int i = 0; i < KeyCount; ++i)
                    found += map.find(order[i])->second;
                double t2 = BenchNow();
                for (int i = 0; i < KeyCount; ++i)
                    map.erase(order[i]);
                double t3 = BenchNow();
                sink = found + static_cast<int64_t>(map.size());
                standard.Take(t0, t1, t2, t3);
            }
        }

        char label[128];
        snprintf(label, sizeof(label), "Map<%s> insert x 100,000", name);
        Report(label, engine.insert, standard.insert);
        snprintf(label, sizeof(label), "Map<%s> find x 100,000", name);
        Report(label, engine.find, standard.find);
        snprintf(label, sizeof(label), "Map<%s> erase x 100,000", name);
        Report(label, engine.erase, standard.erase);
        snprintf(label, sizeof(label), "Map<%s> all three", name);
        Report(label, engine.insert + engine.find + engine.erase,
               standard.insert + standard.find + standard.erase);
    }

    void MapBenchmarks()
    {
        std::mt19937 random(2024);

        // Unique keys, spread out and shuffled.
        std::vector<int> intKeys(KeyCount);
        for (int i = 0; i < KeyCount; ++i)
            intKeys[i] = i * 7919;
        std::shuffle(intKeys.begin(), intKeys.end(), random);
        std::vector<int> intOrder(intKeys);
        std::shuffle(intOrder.begin(), intOrder.end(), random);
        MapOperations("int", intKeys, intOrder);

        // Resource-like paths: shared directory prefixes, so comparisons run well into each key.
        static const wchar_t* const directories[] = {L"Data\\Dialog\\", L"Data\\Terrain\\Textures\\",
                                                     L"Data\\Models\\Buildings\\", L"Data\\Sound\\Effects\\"};
        std::vector<System::String> pathKeys(KeyCount);
        for (int i = 0; i < KeyCount; ++i)
            pathKeys[i] = System::String::Format(L"%sEntity%06d.crs:resource", directories[i % 4], i);
        std::shuffle(pathKeys.begin(), pathKeys.end(), random);
        std::vector<System::String> pathOrder(pathKeys);
        std::shuffle(pathOrder.begin(), pathOrder.end(), random);
        MapOperations("String", pathKeys, pathOrder);
    }
}

int RunBenchmark(int argc, char** argv)
{
    printf("Container benchmark: engine containers against std::vector and std::map (ratio = engine / std)\n");
    ArrayAppends();
    MapBenchmarks();
    return 0;
}
