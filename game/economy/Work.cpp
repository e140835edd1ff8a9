/*
 * Holds what the jobs of a work place share: the links to the place and its WorkComponent, an id,
 * a priority and the handling of workers. The id ties a citizen to a job: MarkWorker hands it to
 * the citizen, and HasWorker looks for it in the tasks on the citizen's action stack. A derived
 * class such as TradeWork keeps its own list of workers and checks it against those stacks.
 */
#include "economy/Work.h"

#include "application/Profession.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/StatusIconComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"
#include "entity/RunningGame.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(Work, Object::Internal);

Work::Work()
    : workplace(nullptr), workComponent(nullptr), id(Unregistered), priority(0), targetTile(NoTile), passMark(0)
{
}

Work::Work(ComponentEntity* place) : Work()
{
    workplace = place;
    if (place == nullptr)
        return;
    workComponent = place->GetComponent<WorkComponent>();
    if (const MapComponent* map = place->GetComponent<MapComponent>())
    {
        // The footprint's 16-bit origin and size; the halves by arithmetic shifts.
        const TileMap* tiles = RunningGame::GetTileMap();
        const int32_t size = tiles != nullptr ? tiles->GetSize() : 0;
        // The middle tile as a row-major index, halves rounded down: x 20, y 10, width 4 and
        // height 3 on a map of size 256 give (10 + 1) * 256 + 20 + 2 = 2838.
        targetTile = (map->y + (map->height >> 1)) * size + map->x + (map->width >> 1);
    }
}

Work::~Work() {}

void Work::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<ComponentEntity> storedPlace(workplace);
    storedPlace.Serialize(serializer);
    workplace = storedPlace.Get();
    Object::InternalPtr<WorkComponent> storedComponent(workComponent);
    storedComponent.Serialize(serializer);
    workComponent = storedComponent.Get();
    serializer.Serialize(id);
    serializer.Serialize(targetTile);
    // Blocks of version 0 hold no priority, so the id, read just before, takes its place.
    if (serializer.GetVersion() >= 1)
        serializer.Serialize(priority);
    else
        priority = id;
}

bool Work::TakeOver(CitizenComponent*)
{
    return false;
}

void Work::AfterLoad(int32_t) {}

bool Work::HasWorker(CitizenComponent* citizen, Action** found) const
{
    if (citizen == nullptr || !citizen->IsDerivedFrom(CitizenComponent::TypeId()))
        return false;
    const CharacterComponent* character = citizen->GetCharacter();
    if (character == nullptr)
        return false;
    const ActionStack& stack = character->actions;
    // GetTop is itself a slot to look at, hence the inclusive bound.
    for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
    {
        // Only the head of each slot's chain is examined, so a work's CompleteTask must stand
        // first in its chain to be found. The cast's result is tested because a head may be
        // another kind of action.
        CompleteTask* head = Object::InternalPtr<CompleteTask>::Cast(stack.GetChain(slot));
        if (head != nullptr && head->workId == id)
        {
            if (found != nullptr)
                *found = head;
            return true;
        }
    }
    return false;
}

void Work::AbortStackOf(CitizenComponent* citizen)
{
    CharacterComponent* character = citizen != nullptr ? citizen->GetCharacter() : nullptr;
    // Clears the whole stack, including actions that belong to no work.
    if (character != nullptr)
        character->actions.AbortAll();
}

std::vector<CitizenComponent*> Work::LastFirst(const Collection::Array<CitizenComponent*>& workers)
{
    // A separate copy, so the caller may change its own list while going through the result.
    std::vector<CitizenComponent*> order;
    for (int32_t i = workers.GetCount() - 1; i >= 0; --i)
        order.push_back(workers[i]);
    return order;
}

bool Work::RemoveLostWorkers(Collection::Array<CitizenComponent*>& workers) const
{
    const int32_t before = workers.GetCount();
    for (int32_t i = workers.GetCount() - 1; i >= 0; --i)
    {
        // Backwards, so that a removal does not shift entries not yet checked.
        if (!HasWorker(workers[i]))
            workers.RemoveAt(i);
    }
    return workers.GetCount() != before;
}

bool Work::IsOverWorkerLimit(int32_t workerCount) const
{
    // Without a WorkComponent the limit is 0 and a single worker is already over it. A count equal
    // to the limit is not over.
    const int32_t limit = workComponent != nullptr ? workComponent->GetWorkerLimit() : 0;
    return workerCount > limit;
}

Profession* Work::GetWorkplaceProfession() const
{
    const WorkPlaceComponent* place = workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
    return place != nullptr ? place->GetProfession() : nullptr;
}

bool Work::PickWorkplaceUsePoint(Math::Vector3& point) const
{
    const InteractComponent* points = workplace != nullptr ? workplace->GetComponent<InteractComponent>() : nullptr;
    System::Random* random = RunningGame::GetRandom();
    const int32_t count = points != nullptr ? points->GetUsePointCount() : 0;
    // Leaves before the draw, so the point stays untouched and no random number is used when there
    // is nothing to choose from.
    if (count == 0 || random == nullptr)
        return false;
    const int32_t index = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count)));
    point = points->GetPoint(InteractDescription::UsePoint, index, nullptr);
    return true;
}

void Work::SetWorkplaceStatus(int32_t bit, bool on) const
{
    if (StatusIconComponent* icons = workplace != nullptr ? workplace->GetComponent<StatusIconComponent>() : nullptr)
        icons->SetStatus(bit, on);
}

int32_t Work::MarkWorker(CitizenComponent* citizen)
{
    // GetProfession is the derived class's answer, so the citizen is filed under that job's own
    // profession. The citizen must not be null.
    citizen->SetCurrentWork(id, GetProfession());
    return AssignQueued;
}

Profession* Work::LaborerProfession()
{
    const ProfessionList* professions = RunningGame::GetProfessions();
    return professions != nullptr ? professions->laborer.Get() : nullptr;
}

Profession* Work::BuilderProfession()
{
    const ProfessionList* professions = RunningGame::GetProfessions();
    return professions != nullptr ? professions->builder.Get() : nullptr;
}
