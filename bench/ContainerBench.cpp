// The engine's containers against the standard library's: Array appends against std::vector::push_back, and Map
// inserts, finds and erases of 20,000 integer keys and of 20,000 file-name keys against std::map (an ordered tree,
// the same kind) and std::unordered_map (a hash table, a different kind).
//
// The engine's containers take their memory from the engine heap. Each standard container is shown twice: on the C
// runtime's heap (its default allocator in a program that does not route operator new elsewhere) and on the engine
// heap (std::allocator through this program's operator new, as in the game).
#include "BenchComparison.h"
#include "collection/Array.h"
#include "collection/Map.h"
#include "system/String.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
    constexpr int Rounds = 11;
    constexpr int KeyCount = 20000;

    // The standard containers' memory from the C runtime's heap.
    template <typename T>
    struct RuntimeAllocator
    {
        using value_type = T;

        RuntimeAllocator() = default;
        template <typename U>
        RuntimeAllocator(const RuntimeAllocator<U>&)
        {
        }

        T* allocate(size_t count)
        {
            void* memory = malloc(count * sizeof(T));
            if (memory == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(memory);
        }
        void deallocate(T* pointer, size_t) { free(pointer); }

        template <typename U>
        bool operator==(const RuntimeAllocator<U>&) const
        {
            return true;
        }
    };

    constexpr const char* OnRuntime = " (C runtime heap)";
    constexpr const char* OnEngine = " (engine heap)";

    // File names hash over their characters (FNV-1a), for the hash table.
    struct StringHash
    {
        size_t operator()(const System::String& text) const
        {
            uint32_t hash = 2166136261u;
            for (const wchar_t* c = text.Get(); c != nullptr && *c != 0; ++c)
                hash = (hash ^ static_cast<uint32_t>(*c)) * 16777619u;
            return hash;
        }
    };

    template <typename Key>
    using HashOf = std::conditional_t<std::is_same_v<Key, System::String>, StringHash, std::hash<Key>>;

    template <typename Vector, typename Value>
    void AppendAll(int count, const Value& value)
    {
        Vector vector;
        for (int i = 0; i < count; ++i)
            vector.push_back(value);
        Bench::Consume(vector.size());
    }

    template <typename Value>
    void Appends(const char* measure, int count, const Value& value)
    {
        Bench::Comparison(measure, Bench::Unit::NanosecondsPer(count))
            .Engine([&] {
                Collection::Array<Value> array;
                for (int i = 0; i < count; ++i)
                    array.Add(value);
                Bench::Consume(array.GetCount());
            })
            .Reference(std::string("std::vector") + OnRuntime,
                       [&] { AppendAll<std::vector<Value, RuntimeAllocator<Value>>>(count, value); })
            .Reference(std::string("std::vector") + OnEngine, [&] { AppendAll<std::vector<Value>>(count, value); })
            .Run(Rounds);
    }

    // The three operations on any map, timed one at a time: the map is built (untimed unless inserting), then
    // searched or emptied.
    enum class Phase
    {
        Insert,
        Find,
        Erase,
    };

    template <typename Fill, typename Find, typename Erase>
    double Operation(Phase phase, Fill fill, Find find, Erase erase)
    {
        double start = Bench::Now();
        fill();
        double seconds = Bench::Now() - start;
        if (phase == Phase::Insert)
            return seconds;
        start = Bench::Now();
        if (phase == Phase::Find)
            find();
        else
            erase();
        return Bench::Now() - start;
    }

    template <typename Key, typename StdMap>
    double StandardOperation(Phase phase, const std::vector<Key>& keys, const std::vector<Key>& order)
    {
        StdMap map;
        return Operation(
            phase,
            [&] {
                for (int i = 0; i < KeyCount; ++i)
                    map.insert(std::make_pair(keys[i], i));
            },
            [&] {
                int64_t found = 0;
                for (int i = 0; i < KeyCount; ++i)
                    found += map.find(order[i])->second;
                Bench::Consume(static_cast<uint64_t>(found));
            },
            [&] {
                for (int i = 0; i < KeyCount; ++i)
                    map.erase(order[i]);
                Bench::Consume(map.size());
            });
    }

    template <typename Key>
    double EngineOperation(Phase phase, const std::vector<Key>& keys, const std::vector<Key>& order)
    {
        Collection::Map<Key, int> map;
        return Operation(
            phase,
            [&] {
                for (int i = 0; i < KeyCount; ++i)
                    map.Insert(keys[i], i);
            },
            [&] {
                int64_t found = 0;
                for (int i = 0; i < KeyCount; ++i)
                    found += map.Find(order[i])->value;
                Bench::Consume(static_cast<uint64_t>(found));
            },
            [&] {
                for (int i = 0; i < KeyCount; ++i)
                    map.RemoveKey(order[i]);
                Bench::Consume(static_cast<uint64_t>(map.GetCount()));
            });
    }

    template <typename Key>
    void MapOperations(const char* keyName, const std::vector<Key>& keys, const std::vector<Key>& order)
    {
        using Pair = std::pair<const Key, int>;
        using RuntimeMap = std::map<Key, int, std::less<Key>, RuntimeAllocator<Pair>>;
        using EngineHeapMap = std::map<Key, int>;
        using RuntimeHash = std::unordered_map<Key, int, HashOf<Key>, std::equal_to<Key>, RuntimeAllocator<Pair>>;

        const std::pair<Phase, const char*> phases[] = {
            {Phase::Insert, "insert"}, {Phase::Find, "find"}, {Phase::Erase, "erase"}};
        for (const auto& [phase, phaseName] : phases)
        {
            char measure[96];
            snprintf(measure, sizeof(measure), "Map<%s> %s x 20,000", keyName, phaseName);
            Bench::Comparison(measure, Bench::Unit::NanosecondsPer(KeyCount))
                .Engine([&, phase = phase] { return EngineOperation<Key>(phase, keys, order); })
                .Reference(std::string("std::map") + OnRuntime,
                           [&, phase = phase] { return StandardOperation<Key, RuntimeMap>(phase, keys, order); })
                .Reference(std::string("std::map") + OnEngine,
                           [&, phase = phase] { return StandardOperation<Key, EngineHeapMap>(phase, keys, order); })
                .Reference(std::string("std::unordered_map, a hash table") + OnRuntime,
                           [&, phase = phase] { return StandardOperation<Key, RuntimeHash>(phase, keys, order); })
                .Run(Rounds);
        }
    }
}

int RunBenchmark(int, char**)
{
    printf("Containers: the engine's Array and Map against the standard library's, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));

    Appends("Array<int>::Add x 1,000,000", 1000000, 7);
    Appends("Array<String>::Add x 200,000", 200000, System::String(L"Data\\Dialog\\Main.rsc"));

    std::mt19937 random(2024);

    // Unique keys, spread out and shuffled; found and erased in another shuffled order.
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
    return 0;
}
