// The town's housing and job pass.
//
// The longest TownManager::Update of one pass, in a town of 400 citizens, 40 workplaces of four trades and 100
// single-family houses (ten of them free) spread over a 256-tile map, the route cache emptied before the pass: the
// pass's updates ask the region pairs' distances seven at a time, so that the update running the housing and job
// steps finds them cached. Against the two steps run at once on the emptied cache, the warm-up skipped (goal: ratio
// at least 2). The pass's update count and the distance pairs it asked for are printed.
#include "BenchComparison.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AssignmentPass.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "world/pathing/PathRegions.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 7;
    constexpr int32_t MapSize = 256;
    constexpr int32_t CitizenCount = 400;
    constexpr int32_t TradeCount = 4;
    constexpr int32_t WorkplacesPerTrade = 10;
    constexpr int32_t WorkersPerWorkplace = 8;
    constexpr int32_t HouseCount = 100;
    constexpr int32_t FreeHouses = 10;
    constexpr float AdultAge = 30.0f;
    constexpr uint32_t PlaceSeed = 4711;
    // Longer than the route cache keeps an entry: every route is forgotten.
    constexpr float CacheForgets = 1000.0f;
    constexpr float SubStep = 1.0f / 60.0f;

    double Now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The kinds: a house of one family slot and a workplace, each with a use point at its model's position.
    struct Kinds
    {
        Kinds()
        {
            model.defaultMeshVariant = -1;
            door.usePoints.Add(InteractPoint{Math::Vector3(0.0f, 0.0f, 0.0f), Math::Vector3(0.0f, 1.0f, 0.0f)});
            residence.FamilySlots = 1;
            residence.FamilyCapacity = 8;
            residence.WarmTemperature = 45.0f;
            residence.FuelBurnTime = 60.0f;
            for (Description* part : std::initializer_list<Description*>{&model, &door, &residence})
                house.descriptions.Add(Object::ExternalPtr<Description>(part));
            for (Description* part : std::initializer_list<Description*>{&model, &door, &employer})
                workshop.descriptions.Add(Object::ExternalPtr<Description>(part));
            professions.laborer = Object::ExternalPtr<Profession>(&trades[TradeCount]);
            for (int32_t t = 0; t <= TradeCount; ++t)
                professions.professions.Add(Object::ExternalPtr<Profession>(&trades[t]));
        }

        ModelDescription model;
        InteractDescription door;
        ResidenceDescription residence;
        WorkPlaceDescription employer;
        ComponentDescription house;
        ComponentDescription workshop;
        Profession trades[TradeCount + 1];  // the last is the laborers'
        ProfessionList professions;
    };

    struct Town
    {
        explicit Town(Kinds& kinds)
        {
            std::mt19937 random(PlaceSeed);
            std::uniform_int_distribution<int32_t> place(2, MapSize - 3);
            auto placed = [&](ComponentDescription* kind) {
                entities.emplace_back(new ComponentEntity(kind));
                const float half = static_cast<float>(MapSize / 2);
                const Math::Vector3 at(static_cast<float>(place(random)) - half + 0.5f,
                                       static_cast<float>(place(random)) - half + 0.5f, 0.0f);
                entities.back()->GetComponent<ModelComponent>()->SetTransform(at, 0.0f);
                return entities.back().get();
            };
            std::vector<ComponentEntity*> houses;
            for (int32_t h = 0; h < HouseCount; ++h)
            {
                houses.push_back(placed(&kinds.house));
                town.AddResidence(houses.back());
            }
            std::vector<ComponentEntity*> workplaces;
            for (int32_t t = 0; t < TradeCount; ++t)
            {
                for (int32_t w = 0; w < WorkplacesPerTrade; ++w)
                {
                    workplaces.push_back(placed(&kinds.workshop));
                    workplaces.back()->GetComponent<WorkPlaceComponent>()->SetProfession(&kinds.trades[t]);
                    town.AddWorkplace(workplaces.back(), &kinds.trades[t]);
                }
            }
            for (int32_t c = 0; c < CitizenCount; ++c)
            {
                citizens.emplace_back(new CitizenComponent());
                CitizenComponent& citizen = *citizens.back();
                citizen.Age = AdultAge;
                citizen.Gender = c % 2;
                const int32_t w = c / WorkersPerWorkplace;
                if (w < static_cast<int32_t>(workplaces.size()))
                    citizen.SetProfession(workplaces[w]->GetComponent<WorkPlaceComponent>()->GetProfession(),
                                          workplaces[w]);
                else
                    citizen.SetProfession(&kinds.trades[TradeCount], nullptr);
                citizen.SetHome(houses[c % (HouseCount - FreeHouses)], 0);
                town.AddCitizen(&citizen);
            }
        }

        ~Town()
        {
            for (auto& citizen : citizens)
            {
                citizen->SetHome(nullptr, -1);
                citizen->SetWorkplace(nullptr);
            }
            town.Shutdown();
            citizens.clear();
        }

        // One pass through the town's updates from an emptied route cache: the longest update's seconds.
        double Pass(TileMap& map)
        {
            map.UpdateRouteCache(System::Time(CacheForgets));
            AssignmentPass& pass = town.GetHousingPass();
            double longest = 0.0;
            updates = 0;
            pairs = 0;
            // The update that reaches the period starts the pass; the next ones run it to its end.
            town.Update(System::Time(TownManager::PassPeriod) - town.GetHousingTimer());
            pairs = pass.Pairs.GetCount();
            while (pass.Cursor >= 0)
            {
                const double start = Now();
                town.Update(System::Time(SubStep));
                longest = std::max(longest, Now() - start);
                ++updates;
            }
            Bench::Consume(static_cast<uint64_t>(citizens.front()->Workplace.Get() != nullptr));
            return longest;
        }

        // The two steps at once from an emptied route cache.
        void StepsCold(TileMap& map)
        {
            map.UpdateRouteCache(System::Time(CacheForgets));
            AssignmentPass& pass = town.GetHousingPass();
            pass.RunHousingStep();
            pass.RunJobStep();
            Bench::Consume(static_cast<uint64_t>(citizens.back()->Workplace.Get() != nullptr));
        }

        std::vector<std::unique_ptr<ComponentEntity>> entities;
        std::vector<std::unique_ptr<CitizenComponent>> citizens;
        TownManager town;
        int32_t updates = 0;
        int32_t pairs = 0;
    };
}

int RunBenchmark(int, char**)
{
    printf("Housing pass benchmark: %d citizens, %d workplaces, %d houses on a %d-tile map; %d-bit build\n",
           CitizenCount, TradeCount * WorkplacesPerTrade, HouseCount, MapSize, static_cast<int>(sizeof(void*) * 8));
    Terrain ground;
    RunningGame::SetTerrain(&ground);
    TileMap map;
    map.Init(MapSize);
    RunningGame::SetTileMap(&map);
    map.UpdateRegions();
    map.GetPathRegions()->Update();
    {
        Kinds kinds;
        RunningGame::SetProfessions(&kinds.professions);
        Town town(kinds);
        RunningGame::SetTownManager(&town.town);
        town.Pass(map);
        printf("One pass: %d distance pairs over %d updates\n", town.pairs, town.updates);
        Bench::Comparison("TownManager::Update, the longest of a housing and job pass (goal: ratio >= 2)",
                          Bench::Unit::MicrosecondsPer(1))
            .Engine([&] { return town.Pass(map); })
            .Reference("the two steps with the warm-up skipped", [&] { town.StepsCold(map); })
            .Run(Rounds);
        RunningGame::SetTownManager(nullptr);
        RunningGame::SetProfessions(nullptr);
    }
    RunningGame::SetTileMap(nullptr);
    RunningGame::SetTerrain(nullptr);
    return 0;
}
