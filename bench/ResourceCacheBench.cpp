// Resource cache hits: 5,000 cached resources looked up by path, every path once per pass in a shuffled order,
// through FindOrLoad (which makes the path canonical first) and through Find. The reference is a std::map of
// std::wstring ordered by a case-insensitive compare: for a path as the game gives it, the reference first makes the
// canonical key itself (backslashes, the ":resource" identifier), then looks it up.
#include "BenchComparison.h"
#include "io/Stream.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int Rounds = 11;
    constexpr int ResourceCount = 5000;
    constexpr int Passes = 20;

    class BenchResource : public Object::External
    {
        REFLECTED_TYPE(BenchResource);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream&) override { return true; }
        Object::External* Reconstruct() override
        {
            this->~BenchResource();
            return new (this) BenchResource();
        }
        void Destruct() override { this->~BenchResource(); }
    };
    REFLECTED_TYPE_DEFINE(BenchResource, Object::External);

    struct CaseInsensitiveLess
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const
        {
            return _wcsicmp(a.c_str(), b.c_str()) < 0;
        }
    };

    // The canonical key of a path as the game gives it: backslashes and the default identifier.
    std::wstring CanonicalKey(const std::wstring& given)
    {
        std::wstring key = given + L":resource";
        std::replace(key.begin(), key.end(), L'/', L'\\');
        return key;
    }
}

int RunBenchmark(int, char**)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    std::map<std::wstring, const void*, CaseInsensitiveLess> reference;

    // Paths as the game names them (forward slashes, no identifier) and in the cache's canonical form.
    std::vector<std::wstring> asGiven;
    std::vector<std::wstring> canonical;
    for (int i = 0; i < ResourceCount; ++i)
    {
        std::wstring folder = L"Game/Buildings" + std::to_wstring(i % 40) + L"/";
        std::wstring name = L"Structure" + std::to_wstring(i * 7919 % 100003) + L".rsc";
        asGiven.push_back(folder + name);
        const std::wstring key = CanonicalKey(folder + name);
        canonical.push_back(key);

        BenchResource* resource = new BenchResource();
        resource->SetPath(System::Filename(key.c_str()));
        cache->Add(resource);
        reference[key] = resource;
    }

    std::vector<int> order(ResourceCount);
    for (int i = 0; i < ResourceCount; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    std::vector<System::Filename> givenNames;
    std::vector<System::Filename> canonicalNames;
    std::vector<std::wstring> givenKeys;
    std::vector<std::wstring> canonicalKeys;
    for (int i : order)
    {
        givenNames.push_back(System::Filename(asGiven[i].c_str()));
        canonicalNames.push_back(System::Filename(canonical[i].c_str()));
        givenKeys.push_back(asGiven[i]);
        canonicalKeys.push_back(canonical[i]);
    }

    printf("Resource cache: %d cached resources, %d hits per round, %d-bit build\n", ResourceCount,
           ResourceCount * Passes, static_cast<int>(sizeof(void*) * 8));
    // Every lookup must hit before anything is timed.
    for (size_t i = 0; i < canonicalNames.size(); ++i)
    {
        if (cache->FindOrLoad(givenNames[i]) == nullptr || cache->Find(canonicalNames[i]) == nullptr ||
            reference.find(CanonicalKey(givenKeys[i])) == reference.end())
        {
            printf("A cached resource was not found.\n");
            return 1;
        }
    }

    // One pass of lookups per round entry, repeated; the sum of what was found keeps the work.
    auto passes = [](auto lookUp) {
        return [lookUp] {
            uintptr_t sum = 0;
            for (int pass = 0; pass < Passes; ++pass)
                sum += lookUp();
            Bench::Consume(static_cast<uint64_t>(sum));
        };
    };
    auto referenceCanonical = passes([&] {
        uintptr_t sum = 0;
        for (const std::wstring& key : canonicalKeys)
            sum += reinterpret_cast<uintptr_t>(reference.find(key)->second);
        return sum;
    });
    const Bench::Unit unit = Bench::Unit::NanosecondsPer(static_cast<double>(ResourceCount) * Passes);

    Bench::Comparison("FindOrLoad, path as given (Game/X/Y.rsc)", unit)
        .Engine(passes([&] {
            uintptr_t sum = 0;
            for (const System::Filename& name : givenNames)
                sum += reinterpret_cast<uintptr_t>(cache->FindOrLoad(name));
            return sum;
        }))
        .Reference("std::map after making the key canonical", passes([&] {
            uintptr_t sum = 0;
            for (const std::wstring& given : givenKeys)
                sum += reinterpret_cast<uintptr_t>(reference.find(CanonicalKey(given))->second);
            return sum;
        }))
        .Run(Rounds);
    Bench::Comparison("FindOrLoad, canonical path", unit)
        .Engine(passes([&] {
            uintptr_t sum = 0;
            for (const System::Filename& name : canonicalNames)
                sum += reinterpret_cast<uintptr_t>(cache->FindOrLoad(name));
            return sum;
        }))
        .Reference("std::map", referenceCanonical)
        .Run(Rounds);
    Bench::Comparison("Find, canonical path", unit)
        .Engine(passes([&] {
            uintptr_t sum = 0;
            for (const System::Filename& name : canonicalNames)
                sum += reinterpret_cast<uintptr_t>(cache->Find(name));
            return sum;
        }))
        .Reference("std::map", referenceCanonical)
        .Run(Rounds);

    cache->SetLoadBit(-1);
    cache->Clean();
    return 0;
}
