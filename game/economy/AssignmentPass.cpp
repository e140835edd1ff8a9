/*
 * Gives a town's families new homes and its working-age citizens new jobs, after warming the
 * routes this needs. Start fills Pairs and sets Cursor; Step counts Cursor down while it asks the
 * tile map for routes and, once it passes zero, calls RunHousingStep and then RunJobStep.
 * GetCommuteCost weighs a house for a whole family, GetDistance weighs a workplace for one
 * citizen. The job step strips the citizens of their jobs and hands them out again through a queue
 * of workplaces. Its sets and maps are ordered by numbers, not pointers, which keeps the outcome
 * repeatable.
 */
#include "economy/AssignmentPass.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
    // Null counts as not of working age, so the town's list entries can be passed in unchecked.
    // Commute costs and the job step share this test: whoever adds to a family's commute also
    // competes for jobs.
    bool IsWorkingAge(const CitizenComponent* citizen)
    {
        return citizen != nullptr && citizen->IsAdult() && !citizen->IsStudent();
    }

    // The straight distance between two tiles, truncated.
    int32_t StraightDistance(const TileMap& map, int32_t a, int32_t b)
    {
        // Tiles at (2,3) and (5,7) give dx = -3 and dy = -4, so 5. Diagonal neighbours give the
        // root of 2, cut to 1.
        const int32_t dx = map.GetTileX(a) - map.GetTileX(b);
        const int32_t dy = map.GetTileY(a) - map.GetTileY(b);
        return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    }

    // Asked before a tile is used for a lookup in the map; a negative tile, the mark for having
    // none, fails here as well.
    bool IsOnMap(const TileMap& map, int32_t tile)
    {
        return tile >= 0 && tile < map.GetTileCount();
    }

    // A citizen of the job step: the fixed order among candidates is the persistent id, then the place in the
    // town's list.
    struct Candidate
    {
        CitizenComponent* citizen;
        uint32_t id;
        // Only breaks ties between equal ids. The candidate numbers in JobRecord and in the job
        // step's sets are positions in the sorted list of adults, not this index.
        int32_t index;
        bool Before(const Candidate& other) const
        {
            return id != other.id ? id < other.id : index < other.index;
        }
    };

    // A workplace that had workers, with the places still to fill and its candidates by distance, then citizen order.
    struct JobRecord
    {
        ComponentEntity* place;
        Profession* profession;
        int32_t tile;
        // The worker count found before the jobs are taken away. It stays fixed while remaining
        // counts down, and is at least 1 because workplaces without workers get no record, so
        // RecordKey can divide by it.
        int32_t quota;
        int32_t remaining;
        std::set<std::pair<int32_t, int32_t>> candidates;  // {distance, order of the candidate}
        bool queued;
        // The key the record was last queued under. It has to be kept, because taking the record
        // out of the queue needs the old value after its candidates have changed.
        int64_t key;
    };

    // int(nearest x (1 - filled / quota)) in whole numbers: nearest x remaining / quota, truncated.
    int64_t RecordKey(const JobRecord& record)
    {
        // Needs at least one candidate, which the caller checks. With the nearest at 40 and 3 of 4
        // places open the key is 40 x 3 / 4 = 30. The product is 64 bits wide because the nearest
        // may be Unreachable, 2^24, which times 128 open places no longer fits in 32 bits.
        const int64_t nearest = record.candidates.begin()->first;
        return nearest * record.remaining / record.quota;
    }

    // The order of the professions for the counts of the job step: the profession list's, then the others in the
    // order met.
    struct ProfessionOrder
    {
        std::vector<Profession*> order;
        // Gives a profession its number, appending it when it is new. Numbers handed out earlier
        // never shift, so they can serve as keys in the counts and the set of unassigned citizens.
        int32_t Of(Profession* profession)
        {
            auto found = std::find(order.begin(), order.end(), profession);
            if (found != order.end())
                return static_cast<int32_t>(found - order.begin());
            order.push_back(profession);
            return static_cast<int32_t>(order.size()) - 1;
        }
    };
}

TownManager* AssignmentPass::GetTown() const
{
    return town != nullptr ? town : RunningGame::GetTownManager();
}

void AssignmentPass::Start()
{
    // Reset before the checks, so that an early return leaves the pass idle instead of going on
    // with the pairs of an earlier one.
    Pairs.Clear();
    Cursor = -1;
    TownManager* owner = GetTown();
    const TileMap* map = RunningGame::GetTileMap();
    const ProfessionList* professions = RunningGame::GetProfessions();
    if (owner == nullptr || map == nullptr || professions == nullptr)
        return;
    std::vector<int32_t> homes;
    for (int32_t i = 0; i < owner->GetResidenceCount(); ++i)
        homes.push_back(GetEntityTile(owner->GetResidence(i)));
    // Path region pairs already covered, smaller region first: a workplace in region 5 and a home
    // in region 3 give {3, 5}, and so does the reverse, which is then skipped. One pair of tiles
    // stands for all buildings in the same two regions.
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t p = 0; p < professions->professions.GetCount(); ++p)
    {
        const Profession* profession = professions->professions[p].Get();
        for (int32_t w = 0; w < owner->CountWorkplaces(profession); ++w)
        {
            const int32_t e = GetEntityTile(owner->GetWorkplace(profession, w));
            const int32_t f = IsOnMap(*map, e) ? map->GetPathRegion(e) : -1;
            if (f < 0)
                continue;
            for (int32_t g : homes)
            {
                const int32_t h = IsOnMap(*map, g) ? map->GetPathRegion(g) : -1;
                // The region is tested before the insertion, so a home without one leaves no entry
                // in the set.
                if (h < 0 || !seen.insert({std::min(f, h), std::max(f, h)}).second)
                    continue;
                Pairs.Add(TilePair{std::max(e, g), std::min(e, g)});
            }
        }
    }
    Cursor = Pairs.GetCount() - 1;
}

bool AssignmentPass::Step()
{
    if (Cursor < 0)
        return false;
    TileMap* map = RunningGame::GetTileMap();
    // At most seven queries. Ten pairs start with the cursor at 9: this update asks for seven and
    // leaves it at 2, the next asks for the remaining three, leaves it at -1 and runs the two
    // steps.
    const int32_t queries = std::min(Cursor, QueriesPerStep - 1) + 1;
    for (int32_t q = 0; q < queries; ++q, --Cursor)
    {
        // Asked only to fill the route cache.
        if (map != nullptr && Cursor < Pairs.GetCount())
            map->GetPathDistance(Pairs[Cursor].larger, Pairs[Cursor].smaller);
    }
    if (Cursor < 0)
    {
        // Housing goes first: it needs the workplaces the citizens hold now, which the job step
        // takes away, and the job step then measures from the new homes.
        RunHousingStep();
        RunJobStep();
        Pairs.Clear();
    }
    return true;
}

int32_t AssignmentPass::GetFirstUsePointTile(const ComponentEntity* entity)
{
    const TileMap* map = RunningGame::GetTileMap();
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    if (map == nullptr || points == nullptr || points->GetUsePointCount() == 0)
        return -1;
    return map->GetTileIndex(points->GetPoint(InteractDescription::UsePoint, 0, nullptr));
}

int32_t AssignmentPass::GetDistance(const CitizenComponent* citizen, int32_t workplaceTile)
{
    TileMap* map = RunningGame::GetTileMap();
    // A citizen without a usable home is not shut out of the job step. The large distance only
    // ranks it behind those with a shorter way.
    const int32_t home = citizen != nullptr ? GetFirstUsePointTile(citizen->Home.Get()) : -1;
    if (map == nullptr || home < 0 || !IsOnMap(*map, workplaceTile))
        return Unreachable;
    const int32_t travel = map->GetReachableDistance(home, workplaceTile);
    if (travel == TileMap::NoRoute)
        return Unreachable;
    // For a travel distance of 0 or 1 the straight tile distance is used, so that citizens close
    // to the workplace still rank by nearness. From 2 upwards the travel distance stands as it is.
    return travel == 0 || travel == 1 ? StraightDistance(*map, home, workplaceTile) : travel;
}

int32_t AssignmentPass::GetCommuteCost(const ComponentEntity* residence, const ComponentEntity* place)
{
    TileMap* map = RunningGame::GetTileMap();
    const ResidenceComponent* family = residence != nullptr ? residence->GetComponent<ResidenceComponent>() : nullptr;
    // The way is measured from the place, while the members come from the residence. Passing the
    // same house twice gives the present commute, passing a free house gives the commute after a
    // move.
    const int32_t from = GetFirstUsePointTile(place);
    const Profession* laborer = Work::LaborerProfession();
    if (map == nullptr || family == nullptr || from < 0)
        return 0;
    int32_t cost = 0;
    for (int32_t i = 0; i < family->GetMemberCount(0); ++i)
    {
        const CitizenComponent* member = family->GetMember(0, i);
        const ComponentEntity* workplace = member->Workplace.Get();
        const WorkPlaceComponent* employer =
            workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
        if (!IsWorkingAge(member) || employer == nullptr || employer->GetProfession() == laborer)
            continue;
        const int32_t to = GetEntityTile(workplace);
        const int32_t travel = IsOnMap(*map, to) ? map->GetReachableDistance(from, to) : TileMap::NoRoute;
        if (travel != TileMap::NoRoute)
            cost += travel;
    }
    return cost;
}

void AssignmentPass::RunHousingStep()
{
    TownManager* owner = GetTown();
    if (owner == nullptr)
        return;
    struct Occupied
    {
        ComponentEntity* house;
        int32_t cost;
        int32_t index;
    };
    std::vector<Occupied> occupied;
    // Fixed before the first move: a house vacated during this step is not added, so it waits for
    // a later pass.
    std::vector<ComponentEntity*> free;
    for (int32_t i = 0; i < owner->GetResidenceCount(); ++i)
    {
        ComponentEntity* house = owner->GetResidence(i);
        const ResidenceComponent* residence = house != nullptr ? house->GetComponent<ResidenceComponent>() : nullptr;
        // Shared houses take no part.
        if (residence == nullptr || residence->GetFamilySlots() != 1)
            continue;
        if (residence->GetMemberCount(0) > 0)
            occupied.push_back({house, GetCommuteCost(house, house), i});
        else if (GetFirstUsePointTile(house) >= 0 &&
                 std::find(free.begin(), free.end(), house) == free.end())
            free.push_back(house);
    }
    // The costliest commute chooses first among the free houses. The stable sort keeps families of
    // equal cost in the town's residence order.
    std::stable_sort(occupied.begin(), occupied.end(),
                     [](const Occupied& a, const Occupied& b) { return a.cost > b.cost; });
    for (const Occupied& family : occupied)
    {
        if (free.empty())
            return;
        auto best = free.end();
        int32_t bestCost = 0;
        for (auto candidate = free.begin(); candidate != free.end(); ++candidate)
        {
            const int32_t cost = GetCommuteCost(family.house, *candidate);
            // Only a lower cost replaces the best so far, so the house listed earlier wins a tie.
            if (best == free.end() || cost < bestCost)
            {
                best = candidate;
                bestCost = cost;
            }
        }
        // A move must be a real gain: a family paying 30 stays if the best free house also costs
        // 30. The house then remains free for the families after it.
        if (bestCost >= family.cost)
            continue;
        ComponentEntity* target = *best;
        // A house emptied earlier in this loop costs 0 anywhere and so gets past the cost test;
        // the member count has to stop it.
        ResidenceComponent* old = family.house->GetComponent<ResidenceComponent>();
        // A house listed twice has moved its family already.
        if (old->GetMemberCount(0) == 0)
            continue;
        // Copied first, because SetHome takes members out of the slot that would otherwise be
        // walked.
        std::vector<CitizenComponent*> members;
        for (int32_t i = 0; i < old->GetMemberCount(0); ++i)
            members.push_back(old->GetMember(0, i));
        for (CitizenComponent* member : members)
            member->SetHome(target, 0);
        StorageComponent* from = family.house->GetComponent<StorageComponent>();
        StorageComponent* into = target->GetComponent<StorageComponent>();
        for (int32_t i = 0; from != nullptr && into != nullptr && i < from->GetEntryCount();)
        {
            const StorageEntry& entry = from->GetEntry(i);
            ComponentDescription* good = entry.good.Get();
            // Reserved goods stay behind. Of 10 with 4 reserved, 6 move, and only if the new
            // storage can take all 6; otherwise the entry is left as it is.
            const int32_t available = entry.amount - entry.reserved;
            if (available <= 0 || !into->CanStore(good, available))
            {
                ++i;
                continue;
            }
            // Read before the removal, since entry refers into the storage that RemoveAmount
            // changes.
            const bool goes = entry.reserved == 0;
            into->AddAmount(good, available);
            from->RemoveAmount(good, available);
            // An entry kept for its reserved part is passed; one that went leaves the next in its place.
            i += goes ? 0 : 1;
        }
        free.erase(best);
    }
}

void AssignmentPass::RunJobStep()
{
    TownManager* owner = GetTown();
    const ProfessionList* professions = RunningGame::GetProfessions();
    Profession* laborer = Work::LaborerProfession();
    if (owner == nullptr || professions == nullptr)
        return;

    // 1. A worker whose workplace is of another profession becomes a laborer.
    std::vector<Candidate> adults;
    for (int32_t i = 0; i < owner->GetCitizenCount(); ++i)
    {
        CitizenComponent* citizen = owner->GetCitizen(i);
        if (!IsWorkingAge(citizen))
            continue;
        adults.push_back({citizen, citizen->GetId(), i});
        const ComponentEntity* workplace = citizen->Workplace.Get();
        const WorkPlaceComponent* employer =
            workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
        // Done before the records are made, so that a worker of the wrong profession does not
        // count towards its old workplace's quota.
        if (employer != nullptr && employer->GetProfession() != citizen->Profession.Get())
            citizen->SetProfession(laborer, nullptr);
    }
    std::stable_sort(adults.begin(), adults.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Before(b); });

    // 2. The workplaces that have workers, in the order of the profession list and the town's lists.
    std::vector<JobRecord> records;
    for (int32_t p = 0; p < professions->professions.GetCount(); ++p)
    {
        const Profession* profession = professions->professions[p].Get();
        for (int32_t w = 0; w < owner->CountWorkplaces(profession); ++w)
        {
            ComponentEntity* place = owner->GetWorkplace(profession, w);
            const WorkPlaceComponent* employer = place != nullptr ? place->GetComponent<WorkPlaceComponent>() : nullptr;
            if (employer == nullptr || employer->GetWorkerCount() < 1)
                continue;
            JobRecord record;
            record.place = place;
            record.profession = employer->GetProfession();
            record.tile = GetEntityTile(place);
            record.quota = employer->GetWorkerCount();
            record.remaining = record.quota;
            record.queued = false;
            record.key = 0;
            records.push_back(std::move(record));
        }
    }

    // 3. Every adult is counted under its profession, becomes a laborer without a workplace and a candidate of
    // every record.
    ProfessionOrder order;
    for (int32_t p = 0; p < professions->professions.GetCount(); ++p)
        order.Of(professions->professions[p].Get());
    std::map<int32_t, int32_t> counts;  // profession order -> adults
    // The candidates without a job yet: {the order of the profession they were counted under, candidate order}.
    std::set<std::pair<int32_t, int32_t>> unassigned;
    std::vector<int32_t> counted(adults.size());
    const size_t recordCount = records.size();
    // One row per adult, one column per record: with 3 records, adult 2 and record 1 are at 2 x 3
    // + 1 = 7. Kept so that a candidate's exact set entry can be rebuilt when it is taken.
    std::vector<int32_t> distances(adults.size() * recordCount);
    for (size_t c = 0; c < adults.size(); ++c)
    {
        CitizenComponent* citizen = adults[c].citizen;
        // The number must be taken before SetProfession below overwrites the profession; it is
        // what lets leftover citizens return to their old one.
        counted[c] = order.Of(citizen->Profession.Get());
        unassigned.insert({counted[c], static_cast<int32_t>(c)});
        counts[counted[c]] += 1;
        citizen->SetProfession(laborer, nullptr);
        for (size_t r = 0; r < recordCount; ++r)
        {
            const int32_t distance = GetDistance(citizen, records[r].tile);
            distances[c * recordCount + r] = distance;
            records[r].candidates.insert({distance, static_cast<int32_t>(c)});
        }
    }

    // 4. The queue: highest key first, records in their order on equal keys.
    std::set<std::pair<int64_t, size_t>> queue;  // {-key, record}
    // Does nothing for a record that is queued, filled or out of candidates, so callers need no
    // checks. Keys are negated because the set yields its smallest entry first: 30 is stored as
    // -30 and comes before -12.
    auto enqueue = [&](size_t r) {
        JobRecord& record = records[r];
        if (record.queued || record.remaining <= 0 || record.candidates.empty())
            return;
        record.key = RecordKey(record);
        record.queued = true;
        queue.insert({-record.key, r});
    };
    for (size_t r = 0; r < recordCount; ++r)
        enqueue(r);

    // 5. The farthest record takes its nearest candidate; the records that lose their nearest go back in the queue
    // under their new key.
    while (!queue.empty())
    {
        // Say A has citizens at 4 and 6, B the same two at 10 and 12, with one place each. B's key
        // 10 beats A's 4, so B takes the first citizen; A is queued again under 6 and takes the
        // second.
        const size_t taken = queue.begin()->second;
        queue.erase(queue.begin());
        JobRecord& record = records[taken];
        record.queued = false;
        const int32_t c = record.candidates.begin()->second;
        CitizenComponent* citizen = adults[static_cast<size_t>(c)].citizen;
        citizen->SetProfession(record.profession, record.place);
        // A filled place uses up one of its profession's adults, whoever fills it. What is left in
        // the counts is what step 6 has to hand out.
        auto count = counts.find(order.Of(record.profession));
        if (count != counts.end() && --count->second <= 0)
            counts.erase(count);
        unassigned.erase({counted[static_cast<size_t>(c)], c});
        record.remaining -= 1;
        // The citizen leaves every record that still has open places. The record just served is
        // among them: it lost its nearest too, and this is how it returns to the queue. Filled
        // records keep old entries, which are not read again.
        for (size_t r = 0; r < recordCount; ++r)
        {
            JobRecord& other = records[r];
            if (other.remaining <= 0)
                continue;
            const std::pair<int32_t, int32_t> entry{distances[static_cast<size_t>(c) * recordCount + r], c};
            const bool nearest = !other.candidates.empty() && *other.candidates.begin() == entry;
            other.candidates.erase(entry);
            if (!nearest)
                continue;
            if (other.queued)
            {
                // Must come before enqueue, which overwrites the key and turns away a record still
                // marked as queued.
                queue.erase({-other.key, r});
                other.queued = false;
            }
            enqueue(r);
        }
    }

    // 6. The professions left over go to the citizens left over: first each to those who were counted under it, in
    // candidate order, as far as its count goes; then the rest, the professions in their order to the citizens in
    // theirs.
    for (auto entry = unassigned.begin(); entry != unassigned.end();)
    {
        // Suppose 3 farmers and 2 laborers, and a farm with 2 places that takes one of each. One
        // farmer and two laborer counts remain for two farmers and a laborer: the first farmer and
        // the laborer keep their professions here, the second farmer becomes a laborer in the loop
        // below.
        auto count = counts.find(entry->first);
        if (count == counts.end())
        {
            ++entry;
            continue;
        }
        adults[static_cast<size_t>(entry->second)].citizen->SetProfession(order.order[static_cast<size_t>(entry->first)],
                                                                            nullptr);
        entry = unassigned.erase(entry);
        if (--count->second <= 0)
            counts.erase(count);
    }
    // Ends when either side runs out. Both containers are ordered, so the lowest profession number
    // meets the first citizen each time.
    while (!counts.empty() && !unassigned.empty())
    {
        auto first = counts.begin();
        CitizenComponent* citizen = adults[static_cast<size_t>(unassigned.begin()->second)].citizen;
        citizen->SetProfession(order.order[static_cast<size_t>(first->first)], nullptr);
        unassigned.erase(unassigned.begin());
        if (--first->second <= 0)
            counts.erase(first);
    }
}
