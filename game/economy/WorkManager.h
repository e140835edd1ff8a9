#pragma once

#include <cstdint>

namespace IO
{
    class Stream;
}

// The registry of the works a running game offers its citizens, one per game. So far it keeps the pass counter that
// the game loop advances in every simulation step.
class WorkManager
{
public:
    // The pass counter at 1.
    WorkManager();
    ~WorkManager();
    WorkManager(const WorkManager&) = delete;
    WorkManager& operator=(const WorkManager&) = delete;

    // One serializer block of version 0, empty: nothing of the works is saved yet.
    void Persist(IO::Stream& stream);
    // Releases every registered work; called when the game ends. No work is registered yet.
    void Clear();

    // Advanced by one in every simulation step.
    int32_t passCounter;
};
