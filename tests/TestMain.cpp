// The engine test program. It stands in for the game: a second module that starts the engine heap before any test
// runs and allocates from it through its own global operators.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
    // The engine object lives for the whole process: blocks that the test framework allocates while tests run are
    // released by static destructors after main returns, so the heap must outlive main.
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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
