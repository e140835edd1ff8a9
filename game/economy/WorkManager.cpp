#include "economy/WorkManager.h"

#include "io/Serializer.h"

namespace
{
    constexpr int32_t WorkBlockVersion = 0;
}

WorkManager::WorkManager() : passCounter(1) {}

WorkManager::~WorkManager() {}

void WorkManager::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WorkBlockVersion);
}

void WorkManager::Clear() {}
