// The town's worker assignment: staffing workplaces from the town's laborers when a worker leaves or the player asks
// for one more, and sending a worker back to the laborers when the player asks for one fewer.
#include "economy/TownManager.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include <limits>

namespace
{
    // The distance a search starts from: nearer than this counts.
    constexpr int32_t FarthestLaborer = 0x7ffffff;
    // The distance of a tile that is not on the map: beyond every search.
    constexpr int32_t UnmeasurableDistance = std::numeric_limits<int32_t>::max();

    // Null when there is no profession list. IsAdultWorkerOf then matches nobody, so each search
    // for a laborer comes back empty.
    Profession* LaborerProfession()
    {
        const ProfessionList* list = RunningGame::GetProfessions();
        return list != nullptr ? list->laborer.Get() : nullptr;
    }

    // A null profession is rejected before the comparison; otherwise a citizen whose profession is
    // null would count as a match for it.
    bool IsAdultWorkerOf(const CitizenComponent* citizen, const Profession* profession)
    {
        return citizen != nullptr && profession != nullptr && citizen->Profession.Get() == profession &&
               citizen->IsAdult();
    }

    bool IsTownLaborer(const CitizenComponent* citizen)
    {
        return IsAdultWorkerOf(citizen, LaborerProfession());
    }

    // The travel distance between the tiles; UnmeasurableDistance when either is off the map or there is no map.
    int32_t LaborerTravelDistance(int32_t from, int32_t to)
    {
        TileMap* map = RunningGame::GetTileMap();
        // The map is tested first because the tile counts are read from it. A negative tile is
        // rejected too, since tiles run from 0 to the count less one.
        if (map == nullptr || from < 0 || to < 0 || from >= map->GetTileCount() || to >= map->GetTileCount())
            return UnmeasurableDistance;
        return map->GetTravelDistance(from, to);
    }

    // The first laborer of the residence's family slot; null for none.
    CitizenComponent* FirstLaborer(const ResidenceComponent& residence, int32_t slot)
    {
        // Members are tried in index order, so repeated calls return the same laborer as long as
        // nobody's profession changes. The searches rely on this: they remember only the slot and
        // look the laborer up again at the end.
        for (int32_t i = 0; i < residence.GetMemberCount(slot); ++i)
        {
            if (IsTownLaborer(residence.GetMember(slot, i)))
                return residence.GetMember(slot, i);
        }
        return nullptr;
    }

    int32_t CountLaborers(const ResidenceComponent& residence, int32_t slot)
    {
        int32_t laborers = 0;
        for (int32_t i = 0; i < residence.GetMemberCount(slot); ++i)
            laborers += IsTownLaborer(residence.GetMember(slot, i)) ? 1 : 0;
        return laborers;
    }

    // Passing null through lets a search return its result directly, found or not. The workplace
    // may be null as well: the citizen then takes the profession without a place to work.
    CitizenComponent* GiveTownJob(CitizenComponent* citizen, Profession* profession, ComponentEntity* workplace)
    {
        if (citizen != nullptr)
            citizen->SetProfession(profession, workplace);
        return citizen;
    }
}

ComponentEntity* TownManager::FindWorkplaceWithVacancy(const Profession* profession)
{
    // The first match wins below, so the order left by the shuffle decides which of several
    // workplaces with room is filled.
    ShuffleWorkplaces(profession);
    for (int32_t i = 0; i < CountWorkplaces(profession); ++i)
    {
        ComponentEntity* workplace = GetWorkplace(profession, i);
        const WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>();
        WorkComponent* work = workplace->GetComponent<WorkComponent>();
        // A limit of 4 with 3 workers leaves a vacancy, with 4 it does not. An inactive workplace
        // is passed over however much room it has.
        if (employer != nullptr && work != nullptr && employer->GetWorkerCount() < work->GetWorkerLimit() &&
            employer->IsActive())
            return workplace;
    }
    return nullptr;
}

// Runs four searches from the most to the least particular. Each one both finds a laborer and
// gives him the job, so the first result that is not null must end the chain, or a second laborer
// would be taken as well.
CitizenComponent* TownManager::FindReplacementWorker(ComponentEntity* workplace, Profession* profession)
{
    if (CitizenComponent* worker = TakeLaborerFromWorkerFamily(workplace, profession))
        return worker;
    // A distance needs a workplace to measure to, so the nearest search is left out when there is
    // none.
    if (workplace != nullptr)
    {
        if (CitizenComponent* worker = TakeNearestLaborer(workplace, profession))
            return worker;
    }
    if (CitizenComponent* worker = TakeLaborerFromBestResidence(workplace, profession))
        return worker;
    return TakeAnyLaborer(workplace, profession);
}

// Without a vacancy the workplace is null, yet a laborer still takes the profession, tied to no
// workplace. DemoteWorker picks such workers first.
CitizenComponent* TownManager::AddWorker(Profession* profession)
{
    return FindReplacementWorker(FindWorkplaceWithVacancy(profession), profession);
}

// Chooses one worker in three passes, each entered only while nobody is chosen: one without a
// workplace, then one from the workplace with the most workers, then any adult of the profession.
// If none is found, nothing changes.
void TownManager::DemoteWorker(const Profession* profession)
{
    CitizenComponent* chosen = nullptr;
    for (int32_t i = 0; i < citizens.GetCount() && chosen == nullptr; ++i)
    {
        if (IsAdultWorkerOf(citizens[i], profession) && citizens[i]->Workplace.Get() == nullptr)
            chosen = citizens[i];
    }
    if (chosen == nullptr)
    {
        const WorkPlaceComponent* busiest = nullptr;
        for (int32_t i = 0; i < CountWorkplaces(profession); ++i)
        {
            const WorkPlaceComponent* employer = GetWorkplace(profession, i)->GetComponent<WorkPlaceComponent>();
            // Only a strictly larger staff replaces the current pick: with 2, 5 and 5 workers the
            // second workplace is kept. Requiring at least one worker makes GetWorker(0) below
            // valid.
            if (employer != nullptr && employer->GetWorkerCount() > 0 &&
                (busiest == nullptr || employer->GetWorkerCount() > busiest->GetWorkerCount()))
                busiest = employer;
        }
        if (busiest != nullptr)
            chosen = busiest->GetWorker(0);
    }
    for (int32_t i = 0; i < citizens.GetCount() && chosen == nullptr; ++i)
    {
        if (IsAdultWorkerOf(citizens[i], profession))
            chosen = citizens[i];
    }
    if (chosen != nullptr)
        chosen->SetProfession(LaborerProfession(), nullptr);
}

// Looks through the homes of adults already in the profession for a laborer living there, in any
// family slot and not only the relative's own. With a workplace the home nearest to it wins;
// without one the first laborer found is taken at once.
CitizenComponent* TownManager::TakeLaborerFromWorkerFamily(ComponentEntity* workplace, Profession* profession)
{
    const int32_t target = workplace != nullptr ? GetEntityTile(workplace) : -1;
    int32_t best = FarthestLaborer;
    const ResidenceComponent* chosenHome = nullptr;
    int32_t chosenSlot = -1;
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        const CitizenComponent* relative = citizens[i];
        ComponentEntity* home = relative->Home.Get();
        const ResidenceComponent* residence = home != nullptr ? home->GetComponent<ResidenceComponent>() : nullptr;
        if (!IsAdultWorkerOf(relative, profession) || residence == nullptr)
            continue;
        // Starting from best means that without a target tile the distance test is skipped and
        // storing the value back changes nothing.
        int32_t distance = best;
        if (target >= 0)
        {
            distance = LaborerTravelDistance(GetEntityTile(home), target);
            // Equal distances pass, so the later home wins a tie: with 12, 9 and 9 the third is
            // kept. An unmeasurable distance exceeds even the starting value, so such a home is
            // never chosen.
            if (distance > best)
                continue;
        }
        for (int32_t slot = 0; slot < residence->GetFamilySlots(); ++slot)
        {
            CitizenComponent* laborer = FirstLaborer(*residence, slot);
            if (laborer == nullptr)
                continue;
            if (workplace == nullptr)
                return GiveTownJob(laborer, profession, workplace);
            // The loop goes on, so the last slot with a laborer is the one kept. Since best
            // shrinks only here, a near home without laborers does not shut out a farther one that
            // has some.
            chosenHome = residence;
            chosenSlot = slot;
            best = distance;
        }
    }
    return chosenHome != nullptr ? GiveTownJob(FirstLaborer(*chosenHome, chosenSlot), profession, workplace) : nullptr;
}

// Needs a workplace, which FindReplacementWorker ensures. Laborers without a home are skipped
// because the distance is measured from the home's tile.
CitizenComponent* TownManager::TakeNearestLaborer(ComponentEntity* workplace, Profession* profession)
{
    const int32_t target = GetEntityTile(workplace);
    int32_t best = FarthestLaborer;
    CitizenComponent* nearest = nullptr;
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        CitizenComponent* laborer = citizens[i];
        if (!IsTownLaborer(laborer) || laborer->Home.Get() == nullptr)
            continue;
        const int32_t distance = LaborerTravelDistance(GetEntityTile(laborer->Home.Get()), target);
        // On a tie the later citizen replaces the earlier. If no home can be measured, nearest
        // stays null and the caller moves on to its next search.
        if (distance <= best)
        {
            nearest = laborer;
            best = distance;
        }
    }
    return GiveTownJob(nearest, profession, workplace);
}

// Ignores distance and takes from the family slot with the most laborers, so a family with several
// gives one up before a family with a single one.
CitizenComponent* TownManager::TakeLaborerFromBestResidence(ComponentEntity* workplace, Profession* profession)
{
    ShuffleResidences();
    const ResidenceComponent* bestHome = nullptr;
    int32_t bestSlot = -1;
    int32_t most = 0;
    for (int32_t i = 0; i < residences.GetCount(); ++i)
    {
        const ResidenceComponent* residence = residences[i]->GetComponent<ResidenceComponent>();
        if (residence == nullptr)
            continue;
        for (int32_t slot = 0; slot < residence->GetFamilySlots(); ++slot)
        {
            const int32_t laborers = CountLaborers(*residence, slot);
            // Starting at zero keeps slots without laborers out. Ties stay with the first seen, so
            // for 1, 3 and 3 the second is kept, and the shuffle settles which of the equals that
            // is.
            if (laborers > most)
            {
                most = laborers;
                bestHome = residence;
                bestSlot = slot;
            }
        }
    }
    return bestHome != nullptr ? GiveTownJob(FirstLaborer(*bestHome, bestSlot), profession, workplace) : nullptr;
}

// The last resort: it asks for neither a home nor a distance, so it also reaches homeless laborers
// that the other searches cannot see.
CitizenComponent* TownManager::TakeAnyLaborer(ComponentEntity* workplace, Profession* profession)
{
    for (int32_t i = 0; i < citizens.GetCount(); ++i)
    {
        if (IsTownLaborer(citizens[i]))
            return GiveTownJob(citizens[i], profession, workplace);
    }
    return nullptr;
}
