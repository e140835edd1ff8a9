// Shared start of the benchmark programs: the engine heap is started before the benchmark runs.
#include "engine/Engine.h"

#include <windows.h>

#include <cstdio>
#include <new>

int RunBenchmark(int argc, char** argv);

namespace
{
    alignas(Engine::Engine) unsigned char engineStorage[sizeof(Engine::Engine)];
}

int main(int argc, char** argv)
{
    Engine::Engine* engine = new (engineStorage) Engine::Engine(GetModuleHandleW(nullptr));
    if (!engine->Startup("", 0x10000000, true))
    {
        fprintf(stderr, "The engine heap failed to start.\n");
        return 1;
    }
    return RunBenchmark(argc, argv);
}
