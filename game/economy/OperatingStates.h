#pragma once

#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "entity/StateTable.h"

#include <cstdint>

// The states a building's controller shares with the building's life cycle once it stands: operating (2), which
// may lead to removal ordered (3), which leads on to the later states of the removal (6, 4 and 5).
namespace OperatingStates
{
    constexpr int32_t Operating = 2;
    constexpr int32_t RemovalOrdered = 3;
    constexpr int32_t Later[] = {6, 4, 5};

    // Declares the two states for the controller class T, with their callbacks (null for none).
    template <typename T>
    void Declare(typename StateCallbacks<T>::Change enterOperating, typename StateCallbacks<T>::Timed tickOperating,
                 typename StateCallbacks<T>::Change enterRemovalOrdered)
    {
        StateTable<T>::AddState(Operating, enterOperating, nullptr, tickOperating);
        StateTable<T>::AddTransition(RemovalOrdered);
        StateTable<T>::AddState(RemovalOrdered, enterRemovalOrdered);
        for (int32_t target : Later)
            StateTable<T>::AddTransition(target);
    }

    // Hands the subject to a registration function of the running game's town; nothing when no game runs.
    template <typename Subject>
    void TellTown(void (TownManager::*registration)(Subject*), Subject* subject)
    {
        if (TownManager* town = RunningGame::GetTownManager())
            (town->*registration)(subject);
    }
}
