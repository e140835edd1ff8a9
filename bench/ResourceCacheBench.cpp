// Resource cache hits against std::map: 5,000 cached resources looked up by path, every path once per pass in a
// shuffled order, through FindOrLoad (which expands the path first) and through Find, against std::map<std::wstring>
// ordered by a case-insensitive compare looking up the canonical path. Each figure is the best of several rounds; the
// ratio is engine time / standard time (below 1: the cache is faster).
#include "BenchClock.h"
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

    volatile uintptr_t sink;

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

    template <typename Work>
    double Best(Work work)
    {
        double best = 1e30;
        for (int round = 0; round < Rounds; ++round)
        {
            double start = BenchNow();
            work();
            best = std::min(best, BenchNow() - start);
        }
        return best;
    }

    void Report(const char* what, double engine, double standard)
    {
        printf("%-52s engine %9.3f ms   std::map %9.3f ms   ratio %.2f\n", what, engine * 1e3, standard * 1e3,
               engine / standard);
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
        std::wstring key = folder + name + L":resource";
        std::replace(key.begin(), key.end(), L'/', L'\\');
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
    std::vector<std::wstring> canonicalKeys;
    for (int i : order)
    {
        givenNames.push_back(System::Filename(asGiven[i].c_str()));
        canonicalNames.push_back(System::Filename(canonical[i].c_str()));
        canonicalKeys.push_back(canonical[i]);
    }

    double standard = Best([&] {
        uintptr_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
            for (const std::wstring& key : canonicalKeys)
                sum += reinterpret_cast<uintptr_t>(reference.find(key)->second);
        sink = sum;
    });
    double given = Best([&] {
        uintptr_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
            for (const System::Filename& name : givenNames)
                sum += reinterpret_cast<uintptr_t>(cache->FindOrLoad(name));
        sink = sum;
    });
    double expanded = Best([&] {
        uintptr_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
            for (const System::Filename& name : canonicalNames)
                sum += reinterpret_cast<uintptr_t>(cache->FindOrLoad(name));
        sink = sum;
    });
    double found = Best([&] {
        uintptr_t sum = 0;
        for (int pass = 0; pass < Passes; ++pass)
            for (const System::Filename& name : canonicalNames)
                sum += reinterpret_cast<uintptr_t>(cache->Find(name));
        sink = sum;
    });

    printf("%d cached resources, %d hits per figure\n", ResourceCount, ResourceCount * Passes);
    Report("FindOrLoad, path as given (\"Game/X/Y.rsc\")", given, standard);
    Report("FindOrLoad, canonical path", expanded, standard);
    Report("Find, canonical path", found, standard);

    cache->SetLoadBit(-1);
    cache->Clean();
    return 0;
}
