// The scenario goals' evaluation.
//
// One update of a goal list of 30 statistic goals, one per statistic (each of a kind or a good where it takes one),
// over a town of 300 citizens and 150 buildings (50 storages holding 10 goods each, 50 houses, 50 workplaces with
// this year's production records), against the 1/60 s step (goal: ratio at least 20).
#include "BenchComparison.h"

#include "achievement/GoalList.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TrackerComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "interface/goals/StatGoal.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 11;
    constexpr int32_t CitizenCount = 300;
    constexpr int32_t BuildingsPerList = 50;
    constexpr int32_t GoodCount = 10;
    // Far above what a store receives, at most 7 of each of the 10 goods, so capacity plays no
    // part in the result.
    constexpr int32_t StorageCapacity = 1000000;
    // Updates timed together in a round, their mean taken.
    constexpr int32_t UpdatesPerRound = 20;
    // Entry g is the flag of good g. The array's length is not tied to GoodCount, so a change to
    // one needs the same change to the other.
    constexpr uint32_t GoodFlags[] = {
        RawMaterialDescription::FlagWood,  RawMaterialDescription::FlagStone, RawMaterialDescription::FlagIron,
        RawMaterialDescription::FlagFuel,  RawMaterialDescription::FlagTools, RawMaterialDescription::FlagFood,
        RawMaterialDescription::FlagHerbs, RawMaterialDescription::FlagClothes,
        RawMaterialDescription::FlagWarmClothing, RawMaterialDescription::FlagAlcohol,
    };

    // Owns every description the town and the goals point to, so it has to outlive both.
    struct Kinds
    {
        Kinds()
        {
            // All bits set, so the storage accepts each of the ten flags.
            storage.acceptedMask = 0xFFFFFFFFu;
            storage.capacity = StorageCapacity;
            storeKind.descriptions.Add(Object::ExternalPtr<Description>(&storage));
            // The workplaces, the profession list, the citizens and the Workers goal all share
            // this one profession object, so they agree by address.
            employer.profession = Object::ExternalPtr<Profession>(&trade);
            workshop.descriptions.Add(Object::ExternalPtr<Description>(&employer));
            workshop.descriptions.Add(Object::ExternalPtr<Description>(&tracker));
            professions.professions.Add(Object::ExternalPtr<Profession>(&trade));
            for (int32_t g = 0; g < GoodCount; ++g)
            {
                // Held through unique_ptr, so the addresses stored in the kinds stay valid when
                // the vectors grow.
                materials.emplace_back(new RawMaterialDescription());
                materials.back()->flags = GoodFlags[g];
                goods.emplace_back(new ComponentDescription());
                goods.back()->descriptions.Add(Object::ExternalPtr<Description>(materials.back().get()));
            }
        }

        StorageDescription storage;
        WorkPlaceDescription employer;
        TrackerDescription tracker;
        ComponentDescription storeKind;
        // Gets no descriptions: its entities count as houses only because the town is told so
        // through AddResidence.
        ComponentDescription house;
        ComponentDescription workshop;
        Profession trade;
        ProfessionList professions;
        std::vector<std::unique_ptr<RawMaterialDescription>> materials;
        std::vector<std::unique_ptr<ComponentDescription>> goods;
    };

    // The town: its lists filled as the running game's components fill them.
    struct Town
    {
        explicit Town(Kinds& kinds)
        {
            for (int32_t i = 0; i < BuildingsPerList; ++i)
            {
                ComponentEntity* store = Add(&kinds.storeKind);
                StorageComponent* storage = store->GetComponent<StorageComponent>();
                storage->Reset(0xFFFFFFFFu, StorageCapacity);
                // Amounts run from 1 to 7 and shift by one from store to store: store 0 holds 1,
                // 2, 3, 4, 5, 6, 7, 1, 2, 3. No store lacks a good, so each lookup finds something
                // to add up.
                for (int32_t g = 0; g < GoodCount; ++g)
                    storage->AddAmount(kinds.goods[g].get(), 1 + (i + g) % 7);
                // Add has already entered the entity as a building. This second entry puts it in
                // the list for its use, as the calls for houses and workplaces do below.
                town.AddStorageLocation(store);
                town.AddResidence(Add(&kinds.house));
                ComponentEntity* workshop = Add(&kinds.workshop);
                town.AddWorkplace(workshop, &kinds.trade);
                TrackerComponent* records = workshop->GetComponent<TrackerComponent>();
                // Set by hand because the entries are written straight into thisYear. With another
                // year they would not stand for current production.
                records->year = TrackerComponent::CurrentYear();
                // Steps of 3 give four records per workshop, with goods that rotate from one to
                // the next. Workshop 4 records goods 4, 7, 0 and 3, each with amount 1 + 4 % 5 =
                // 5.
                for (int32_t g = 0; g < GoodCount; g += 3)
                    records->thisYear.Add(TrackerComponent::Entry{Object::ExternalPtr<ComponentDescription>(
                                                                      kinds.goods[(i + g) % GoodCount].get()),
                                                                  1 + i % 5});
            }
            for (int32_t c = 0; c < CitizenCount; ++c)
            {
                citizens.emplace_back(new CitizenComponent());
                CitizenComponent& citizen = *citizens.back();
                // The remainders spread the citizens evenly: each age from 0 to 59 occurs 5 times,
                // each happiness from 0 to 4 60 times, each health from 0 to 3 75 times. Citizen
                // 127 has age 7, happiness 2 and health 3.
                citizen.Age = static_cast<float>(c % 60);
                citizen.Happiness = static_cast<float>(c % 5);
                citizen.Health = static_cast<float>(c % 4);
                citizen.Profession = Object::ExternalPtr<Profession>(&kinds.trade);
                town.AddCitizen(&citizen);
            }
        }

        ~Town()
        {
            // The town holds plain pointers to the citizens, so they are taken out and the town
            // shut down before the members are destroyed.
            for (auto& citizen : citizens)
                town.RemoveCitizen(citizen.get());
            town.Shutdown();
        }

        // Keeps ownership in entities and returns a plain pointer, which stays valid as the vector
        // grows. Three calls per turn of the constructor's loop make the 150 buildings.
        ComponentEntity* Add(ComponentDescription* kind)
        {
            entities.emplace_back(new ComponentEntity(kind));
            town.AddBuilding(entities.back().get());
            return entities.back().get();
        }

        // The town is declared last and so destroyed first, before the entities and citizens
        // entered in it.
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        std::vector<std::unique_ptr<CitizenComponent>> citizens;
        TownManager town;
    };

    // A link that has looked its resource up in the cache's current generation.
    void Found(ResourceLink<Object::External>& link, Object::External* resource)
    {
        // Fills the link directly, so no lookup by name is part of the timing. The resource may be
        // null.
        link.resource = resource;
        // The stamp has to equal the cache's current id for the link to pass as already looked up.
        // Without a factory it is 0.
        link.stamp = Object::ExternalFactory::Get() != nullptr ? Object::ExternalFactory::Get()->GetWeakCacheId() : 0;
    }
}

int RunBenchmark(int, char**)
{
    printf("Goal benchmark: %d statistic goals over %d citizens and %d buildings, %d-bit build\n",
           static_cast<int>(StatGoal::StatisticCount), CitizenCount, 3 * BuildingsPerList,
           static_cast<int>(sizeof(void*) * 8));
    // Declared before the town, so the kinds are destroyed after the entities made from them.
    Kinds kinds;
    Town town(kinds);
    // The goals are given no town of their own, so it and the professions have to be registered
    // before the first update.
    RunningGame::SetTownManager(&town.town);
    RunningGame::SetProfessions(&kinds.professions);
    {
        // Each statistic with the resource it takes: a good, the workshop kind, the profession, or the houses.
        std::vector<std::unique_ptr<StatGoal>> goals;
        // Points to the goals without owning them. Declared after their vector, it lets go of them
        // first.
        Collection::Array<Object::ExternalPtr<Achievement::Goal>> listed;
        for (uint32_t s = 0; s < StatGoal::StatisticCount; ++s)
        {
            goals.emplace_back(new StatGoal());
            StatGoal& goal = *goals.back();
            goal.statistic = s;
            goal.classMask = 0xFFFFFFFFu;
            // Stays null for the statistics not named below, whose goals then take no resource.
            Object::External* resource = nullptr;
            if (s == StatGoal::AdultsWithTool || s == StatGoal::ClothedCitizens)
                resource = kinds.goods[s].get();
            else if (s == StatGoal::Workers)
                resource = &kinds.trade;
            else if (s == StatGoal::ProducedThisYear || s == StatGoal::ProfessionWorkers ||
                     s == StatGoal::ProducedKinds)
                resource = &kinds.workshop;
            else if (s == StatGoal::Buildings || s == StatGoal::LargestBuilding || s == StatGoal::Residences)
                resource = &kinds.house;
            Found(goal.resource, resource);
            listed.Add(Object::ExternalPtr<Achievement::Goal>(&goal));
        }
        Achievement::GoalList list;
        list.Initialize(listed);
        const System::Time step(1.0f / 60.0f);
        // The engine side times itself and returns seconds per update, already divided by 20, so
        // the unit divides by 1. The reference is the constant 1/60 s and runs nothing. A ratio of
        // 20 therefore means 16.67 ms / 20, or about 0.83 ms per update.
        Bench::Comparison(
            "GoalList::Update of 30 statistic goals over 300 citizens and 150 buildings (goal: ratio >= 20)",
            Bench::Unit::MicrosecondsPer(1))
            .Engine([&] {
                const double start = Bench::Now();
                for (int32_t i = 0; i < UpdatesPerRound; ++i)
                    list.Update(step);
                // Read inside the timed span, once per 20 updates, so the updates have a result
                // that is used.
                Bench::Consume(static_cast<uint64_t>(list.AreGoalsMet()));
                return (Bench::Now() - start) / UpdatesPerRound;
            })
            .Reference("the 1/60 s step", [] { return 1.0 / 60.0; })
            .Run(Rounds);
        // The list lets go of its goals before they go.
        list.Initialize(Collection::Array<Object::ExternalPtr<Achievement::Goal>>());
    }
    // Cleared before the locals go, so the town's destructor runs with no town or professions
    // registered.
    RunningGame::SetProfessions(nullptr);
    RunningGame::SetTownManager(nullptr);
    return 0;
}
