/*
 * Supplies and staffs a construction site through two works that share one pattern: reserve on
 * assignment, release on completion or abort. GatherRawMaterials adds a load to the material's
 * in-transit count, and completion moves it to delivered while an abort takes it back.
 * BuildStructure marks a build point as taken and frees it again. What was reserved travels in the
 * task's completion value, so the callbacks need no record per worker. The arrays must match the
 * site's materials or build points, so both works resize them before assigning and after loading.
 */
#include "economy/ConstructionWorks.h"

#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/BuildComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(GatherRawMaterials, Work);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildStructure, Work);

namespace
{
    // The array at the count, entries past the old count at the value.
    template <typename T>
    void ResizeFilled(Collection::Array<T>& array, int32_t count, T value)
    {
        // The old count has to be read before SetCount changes it. When the array shrinks, the
        // loop has nothing to fill.
        const int32_t old = array.GetCount();
        array.SetCount(count);
        for (int32_t i = old; i < count; ++i)
            array[i] = value;
    }

    // Whether the site's work place is open (a site without one counts as open).
    bool IsSiteOpen(const ComponentEntity* site)
    {
        // A null site counts as closed, so callers may use the workplace without another check
        // once this has answered true.
        const WorkPlaceComponent* employer = site != nullptr ? site->GetComponent<WorkPlaceComponent>() : nullptr;
        return site != nullptr && (employer == nullptr || employer->IsActive());
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// GatherRawMaterials

GatherRawMaterials::GatherRawMaterials() {}

GatherRawMaterials::GatherRawMaterials(ComponentEntity* site) : Work(site)
{
    // GetSite reads the workplace, so this relies on the base constructor having taken the site
    // first. Without a storage each material starts at 0 delivered.
    const BuildComponent* build = GetSite();
    const StorageComponent* storage = site != nullptr ? site->GetComponent<StorageComponent>() : nullptr;
    const int32_t count = build != nullptr ? build->GetMaterialCount() : 0;
    delivered.SetCount(count);
    inTransit.SetCount(count);
    for (int32_t k = 0; k < count; ++k)
    {
        delivered[k] = storage != nullptr ? storage->GetAvailable(build->GetMaterial(k)) : 0;
        inTransit[k] = 0;
    }
}

GatherRawMaterials::~GatherRawMaterials() {}

BuildComponent* GatherRawMaterials::GetSite() const
{
    return workplace != nullptr ? workplace->GetComponent<BuildComponent>() : nullptr;
}

void GatherRawMaterials::SizeToSite()
{
    // Without a site the count is 0 and both arrays are emptied.
    const BuildComponent* build = GetSite();
    const int32_t count = build != nullptr ? build->GetMaterialCount() : 0;
    ResizeFilled(delivered, count, 0);
    ResizeFilled(inTransit, count, 0);
}

void GatherRawMaterials::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.SerializeArray(delivered);
    serializer.SerializeArray(inTransit);
    SerializeReferenceList(serializer, workers, true);
}

int32_t GatherRawMaterials::AssignTask(CitizenComponent* citizen)
{
    const BuildComponent* build = GetSite();
    TownManager* town = RunningGame::GetTownManager();
    if (citizen == nullptr || build == nullptr || town == nullptr || !IsSiteOpen(workplace) ||
        build->GetMaterialCount() == 0)
        return AssignLater;
    // The loops below index both arrays up to the site's material count, so the sizes must be
    // brought in line first.
    SizeToSite();
    const int32_t from = citizen->GetTile();

    int32_t chosen = -1;
    ComponentEntity* source = nullptr;
    Math::Vector3 sourcePosition;
    for (int32_t k = 0; k < build->GetMaterialCount() && source == nullptr; ++k)
    {
        // Loads under way count as if they had arrived, which keeps workers from fetching too
        // much: with 20 required, 12 delivered and 8 in transit, the material is skipped.
        if (inTransit[k] + delivered[k] >= build->GetRequiredAmount(k))
            continue;
        // Asking for a single unit lets a storage holding less than the shortage serve as a
        // source; the load is cut to its stock further down. The loop ends on the first hit, so
        // the chosen index belongs to the source found.
        source = town->FindNearestStorage(from, build->GetMaterial(k), 1, false, nullptr, sourcePosition);
        chosen = k;
    }
    if (source == nullptr)
        return AssignLater;

    ComponentDescription* material = build->GetMaterial(chosen);
    // With 20 required, 4 in transit and 6 delivered, 10 are short. At size 3 and room 12 the
    // worker takes 12 / 3 = 4, and if the source has 3 available the load becomes 3.
    int32_t amount = build->GetRequiredAmount(chosen) - inTransit[chosen] - delivered[chosen];
    const int32_t size = std::max(StorageComponent::StorageSizeOf(material), 1);
    const int32_t room = citizen->GetCarryRoom();
    if (room < amount * size)
        amount = room / size;
    if (amount <= 0)
        return citizen->StoreCarriedGoods() ? AssignQueued : AssignLater;
    const StorageComponent* stock = source->GetComponent<StorageComponent>();
    amount = std::min(amount, stock != nullptr ? stock->GetAvailable(material) : 0);
    amount = std::min(amount, BuildDescription::MaxAmount);
    if (amount <= 0)
        return AssignLater;

    // The build point is looked up from the source's position rather than the citizen's, since the
    // loaded walk starts there.
    const InteractComponent* points = workplace->GetComponent<InteractComponent>();
    Math::Vector3 dropPoint;
    int32_t best = InteractComponent::NoDistance;
    if (points == nullptr ||
        !points->FindNearestPoint(InteractDescription::BuildPoint, sourcePosition, dropPoint, best))
        return AssignLater;

    CitizenComponent::BuildCarryTask(citizen, id, workplace, dropPoint, source, sourcePosition, material, amount,
                                     PackValue(chosen, amount), false, false, false, false);
    citizen->SetCurrentWork(id, GetProfession());
    workers.Add(citizen);
    // The count rises by exactly the amount packed into the task, so that completion or abort can
    // take the same amount off. The next citizen then sees a smaller shortage.
    inTransit[chosen] += amount;
    return AssignQueued;
}

void GatherRawMaterials::Forget(CitizenComponent* citizen)
{
    workers.RemoveValue(citizen);
}

bool GatherRawMaterials::IsDelivery(int32_t material, int32_t amount) const
{
    // A value no delivery of this site could have (a damaged save's) counts nowhere.
    return amount >= 0 && material < inTransit.GetCount() && material < delivered.GetCount();
}

bool GatherRawMaterials::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    Forget(citizen);
    const int32_t k = value & MaterialMask;
    const int32_t amount = value >> MaterialBits;
    if (IsDelivery(k, amount))
    {
        // The floor at 0 covers a count reset or resized while the load was under way: with 3 in
        // transit and 5 arriving, the count becomes 0 and delivered still gains 5.
        inTransit[k] = std::max(inTransit[k] - amount, 0);
        delivered[k] += amount;
    }
    return false;
}

void GatherRawMaterials::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    Forget(citizen);
    const int32_t k = value & MaterialMask;
    const int32_t amount = value >> MaterialBits;
    // Delivered stays as it was, so the shortage opens again for the next assignment.
    if (IsDelivery(k, amount))
        inTransit[k] = std::max(inTransit[k] - amount, 0);
}

void GatherRawMaterials::AbortWorkers()
{
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { Forget(worker); });
}

bool GatherRawMaterials::DropLostWorkers()
{
    if (!RemoveLostWorkers(workers))
        return false;
    // Once the remaining workers are aborted no load is under way, so zero is the right count for
    // each material.
    AbortWorkers();
    for (int32_t k = 0; k < inTransit.GetCount(); ++k)
        inTransit[k] = 0;
    return true;
}

Profession* GatherRawMaterials::GetProfession()
{
    return LaborerProfession();
}

void GatherRawMaterials::AfterLoad(int32_t)
{
    if (WorkManager* works = RunningGame::GetWorkManager())
        works->ChangeProfession(id, BuilderProfession(), LaborerProfession());
    // Without the site, sizing would cut both arrays to nothing and lose the loaded counts.
    if (GetSite() != nullptr)
        SizeToSite();
}

// ---------------------------------------------------------------------------------------------------------------------
// BuildStructure

BuildStructure::BuildStructure() : dismantle(false), spotCursor(0) {}

BuildStructure::BuildStructure(ComponentEntity* site, bool takeDown) : Work(site), dismantle(takeDown), spotCursor(0)
{
    ResizeFilled(spots, CountBuildPoints(), false);
}

BuildStructure::~BuildStructure() {}

int32_t BuildStructure::CountBuildPoints() const
{
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    return points != nullptr ? points->GetBuildPointCount() : 0;
}

void BuildStructure::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(dismantle);
    SerializeReferenceList(serializer, workers, true);
    serializer.SerializeArray(spots);
    serializer.Serialize(spotCursor);
}

int32_t BuildStructure::AssignTask(CitizenComponent* citizen)
{
    const int32_t spotCount = CountBuildPoints();
    // This also guards the code below: a site without build points has 0 spots and stops here, so
    // the modulo never divides by zero and the interact component is present.
    if (citizen == nullptr || !IsSiteOpen(workplace) || workers.GetCount() >= spotCount)
        return AssignLater;
    ResizeFilled(spots, spotCount, false);
    if (spotCursor < 0 || spotCursor >= spotCount)
        spotCursor = 0;
    if (WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>())
    {
        // A full staff turns away outsiders but lets its own members go on: at limit 2 with 2
        // employed, a third citizen is refused. With a limit of 0 and nobody employed, everyone is
        // refused.
        if (employer->GetWorkerCount() >= GetWorkerLimit(employer) &&
            (employer->GetWorkerCount() == 0 || !employer->HasWorker(citizen)))
            return AssignLater;
    }
    int32_t free = 0;
    for (int32_t i = 0; i < spotCount; ++i)
        free += spots[i] ? 0 : 1;
    TileMap* map = RunningGame::GetTileMap();
    if (free == 0 || map == nullptr)
        return AssignLater;
    const int32_t from = citizen->GetTile();
    const InteractComponent* points = workplace->GetComponent<InteractComponent>();

    int32_t taken = -1;
    Math::Vector3 position;
    // One attempt per free spot tries each of them once, because the cursor moves past every spot
    // examined. The inner search ends since at least one spot is free. With 4 spots, spot 1 taken
    // and the cursor at 1, spot 2 is tried and the cursor goes to 3, where the next search starts
    // even if spot 2 was unreachable.
    for (int32_t attempt = 0; attempt < free && taken < 0; ++attempt)
    {
        int32_t spot = spotCursor;
        while (spots[spot])
            spot = (spot + 1) % spotCount;
        spotCursor = (spot + 1) % spotCount;
        position = points->GetBuildPoint(spot);
        if (map->IsReachable(TileMap::WalkableTypes, from, map->GetTileIndex(position)))
            taken = spot;
    }
    if (taken < 0)
        return AssignLater;

    CitizenComponent::BuildConstructTask(citizen, id, workplace, position, taken, dismantle);
    citizen->SetCurrentWork(id, GetProfession());
    workers.Add(citizen);
    // The flag stays set until Forget receives this same index back as the completion value.
    spots[taken] = true;
    return AssignQueued;
}

void BuildStructure::Forget(CitizenComponent* citizen, int32_t spot)
{
    workers.RemoveValue(citizen);
    // The array may have been resized since the task was given, so an index outside it is ignored.
    if (spot >= 0 && spot < spots.GetCount())
        spots[spot] = false;
}

bool BuildStructure::OnTaskComplete(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    Forget(citizen, value);
    return false;
}

void BuildStructure::OnTaskAbort(CitizenComponent* citizen, ComponentEntity*, int32_t value)
{
    Forget(citizen, value);
}

void BuildStructure::AbortWorkers()
{
    AbortEach(LastFirst(workers), [this](CitizenComponent* worker) { workers.RemoveValue(worker); });
}

bool BuildStructure::DropLostWorkers()
{
    if (!RemoveLostWorkers(workers))
        return false;
    // A lost worker's spot can't be told from the list, so all flags are cleared and then set
    // again from the tasks the remaining workers hold. A worker whose action is not a
    // CompleteTask, or whose value is out of range, marks no spot.
    for (int32_t i = 0; i < spots.GetCount(); ++i)
        spots[i] = false;
    for (int32_t i = 0; i < workers.GetCount(); ++i)
    {
        Action* head = nullptr;
        HasWorker(workers[i], &head);
        const CompleteTask* task = Object::InternalPtr<CompleteTask>::Cast(head);
        if (task != nullptr && task->value >= 0 && task->value < spots.GetCount())
            spots[task->value] = true;
    }
    return true;
}

Profession* BuildStructure::GetProfession()
{
    return BuilderProfession();
}

void BuildStructure::AfterLoad(int32_t)
{
    if (workplace == nullptr)
        return;
    // The resize comes first because the cursor is checked against the new count. With no build
    // points left the cursor rests at 0.
    ResizeFilled(spots, CountBuildPoints(), false);
    if (spotCursor < 0 || spotCursor >= spots.GetCount())
        spotCursor = 0;
}
