#include "economy/TownManager.h"

#include "io/Serializer.h"

namespace
{
    constexpr int32_t TownBlockVersion = 0;
}

TownManager::TownManager() {}

TownManager::~TownManager() {}

void TownManager::Update(const System::Time&) {}

void TownManager::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TownBlockVersion);
}

void TownManager::Shutdown()
{
    shoreTiles.Clear();
    citizens.Clear();
}

void TownManager::AbortTasksReferencing(ComponentEntity*) {}

void TownManager::AddShoreTile(int32_t land, int32_t water)
{
    shoreTiles.Add(ShoreTile{land, water});
}
