/*
 * Drives a work place panel that shows how many workers the place has against its limit and lets
 * the player change the staffing. OnCreated finds the panel's elements and gives the buttons the
 * ids that OnElementEvent later switches on, so it has to run first. OnUpdateLayout refreshes the
 * figures and decides which buttons are visible and enabled, while OnElementEvent turns clicks
 * into calls on the town or the work place. All three go through GetWorkPlace, which fetches the
 * components anew from the owner's entity instead of keeping pointers to them.
 */
#include "interface/windows/WorkPlaceUI.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/PanelElements.h"
#include "ui/ButtonElement.h"
#include "ui/LabelElement.h"
#include "ui/Sprite.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE(WorkPlaceUI, UI::DialogController);

WorkPlaceUI::WorkPlaceUI()
    : countLabel(nullptr), maxCount(nullptr), workerUp(nullptr), workerDown(nullptr), jobUp(nullptr), jobDown(nullptr),
      nextWorker(0)
{
}

WorkPlaceUI::~WorkPlaceUI() {}

void WorkPlaceUI::OnCreated()
{
    // The lookups come before GetWorkPlace is called below, because it returns null unless the
    // label, the text and the four up and down buttons were all found.
    countLabel = PanelElements::Find<UI::LabelElement>(_container, L"workPlaceCount");
    maxCount = PanelElements::Find<UI::TextElement>(_container, L"maxCount");
    workerUp = PanelElements::Find<UI::ButtonElement>(_container, L"workerCountUp");
    workerDown = PanelElements::Find<UI::ButtonElement>(_container, L"workerCountDown");
    jobUp = PanelElements::Find<UI::ButtonElement>(_container, L"jobCountUp");
    jobDown = PanelElements::Find<UI::ButtonElement>(_container, L"jobCountDown");
    PanelElements::SetId(workerUp, WorkerUpId);
    PanelElements::SetId(workerDown, WorkerDownId);
    PanelElements::SetId(jobUp, JobUpId);
    PanelElements::SetId(jobDown, JobDownId);
    PanelElements::SetId(PanelElements::Find<UI::ButtonElement>(_container, L"workPlaceButton"), NextWorkerId);
    WorkComponent* work = nullptr;
    if (GetWorkPlace(work) == nullptr)
    {
        PanelElements::Show(_container, false);
        return;
    }
    const WorkDescription* description = work->GetWorkDescription();
    // Only the starting state: OnUpdateLayout shows these two buttons again when the place turns
    // out to be a building site.
    if (description == nullptr || !description->adjustable)
    {
        PanelElements::Show(jobUp, false);
        PanelElements::Show(jobDown, false);
    }
}

// Returns non-null only when the panel is whole and the entity has both components and a work
// description, so callers may then use work and its description unchecked. The out parameter can
// be set even when the result is null; test the result, not work.
WorkPlaceComponent* WorkPlaceUI::GetWorkPlace(WorkComponent*& work) const
{
    ComponentEntity* entity = PanelElements::EntityOf(_owner);
    WorkPlaceComponent* workPlace = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    const bool whole = countLabel != nullptr && maxCount != nullptr && workerUp != nullptr && workerDown != nullptr &&
                       jobUp != nullptr && jobDown != nullptr;
    return whole && work != nullptr && work->GetWorkDescription() != nullptr ? workPlace : nullptr;
}

// Needs a non-null workPlace. The profession is matched by pointer against the builder entry of
// the list, and the entity must also have a BuildComponent, so employing builders alone is not
// enough.
bool WorkPlaceUI::IsBuildingSite(const WorkPlaceComponent* workPlace) const
{
    const ProfessionList* professions = RunningGame::GetProfessions();
    return professions != nullptr && workPlace->GetProfession() != nullptr &&
           workPlace->GetProfession() == professions->builder.Get() &&
           workPlace->entity->GetComponent<BuildComponent>() != nullptr;
}

void WorkPlaceUI::OnUpdateLayout()
{
    WorkComponent* work = nullptr;
    WorkPlaceComponent* workPlace = GetWorkPlace(work);
    Profession* profession = workPlace != nullptr ? workPlace->GetProfession() : nullptr;
    // Visibility is decided anew at each layout update, so a place without a profession hides the
    // whole panel and one that has gained a profession shows it.
    PanelElements::Show(_container, profession != nullptr);
    if (profession == nullptr)
        return;
    const WorkDescription* description = work->GetWorkDescription();
    const bool site = IsBuildingSite(workPlace);
    PanelElements::Show(jobUp, description->adjustable || site);
    PanelElements::Show(jobDown, description->adjustable || site);

    const int32_t limit = work->GetWorkerLimit();
    countLabel->SetSprite(UI::Sprite(profession->spriteSheet, profession->name));
    countLabel->SetParameter(0, PanelElements::Number(workPlace->GetWorkerCount()));
    countLabel->SetParameter(1, PanelElements::Number(limit));

    const TownManager* town = RunningGame::GetTownManager();
    const ProfessionList* professions = RunningGame::GetProfessions();
    const Profession* laborer = professions != nullptr ? professions->laborer.Get() : nullptr;
    // Both counts cover the adults of the whole town, not just this place's workers. Without a
    // town they stay 0, which disables both worker buttons below.
    int32_t ofProfession = 0;
    int32_t laborers = 0;
    for (int32_t i = 0; town != nullptr && i < town->GetCitizenCount(); ++i)
    {
        const CitizenComponent* citizen = town->GetCitizen(i);
        if (citizen == nullptr || !citizen->IsAdult())
            continue;
        ofProfession += citizen->Profession.Get() == profession ? 1 : 0;
        laborers += laborer != nullptr && citizen->Profession.Get() == laborer ? 1 : 0;
    }
    maxCount->SetParameter(0, PanelElements::Number(ofProfession));
    // Adding a worker needs a laborer in town, and removing one needs somebody in the profession.
    PanelElements::Enable(workerUp, laborers > 0);
    PanelElements::Enable(workerDown, ofProfession > 0);

    if (site)
    {
        const InteractComponent* interact = workPlace->entity->GetComponent<InteractComponent>();
        const int32_t points = interact != nullptr ? interact->GetBuildPointCount() : 0;
        // A site's limit is capped by its build points as well as by the description. With 3
        // points and maxWorkers 5 the bound is 3: jobUp is enabled at limit 2 and disabled at 3.
        // Without an InteractComponent the bound is at most 0, so the limit can't be raised.
        const int32_t bound = points < description->maxWorkers ? points : description->maxWorkers;
        PanelElements::Enable(jobUp, limit < bound);
        // A site's lower bound is 1, whatever minWorkers says.
        PanelElements::Enable(jobDown, limit > 1);
    }
    else
    {
        PanelElements::Enable(jobUp, limit < description->maxWorkers);
        PanelElements::Enable(jobDown, limit > description->minWorkers);
    }
}

void WorkPlaceUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    WorkComponent* work = nullptr;
    WorkPlaceComponent* workPlace = GetWorkPlace(work);
    Profession* profession = workPlace != nullptr ? workPlace->GetProfession() : nullptr;
    if (profession == nullptr)
        return;
    TownManager* town = RunningGame::GetTownManager();
    switch (id)
    {
    case WorkerUpId:
        // Worker buttons act on the profession across the town, whereas the job buttons below
        // change this place's own limit.
        if (town != nullptr)
            town->AddWorker(profession);
        break;
    case WorkerDownId:
        if (town != nullptr)
            town->DemoteWorker(profession);
        break;
    case JobUpId:
        workPlace->SetWorkerLimit(GetWorkerLimit(workPlace) + 1);
        break;
    case JobDownId:
        workPlace->SetWorkerLimit(GetWorkerLimit(workPlace) - 1);
        break;
    case NextWorkerId:
    {
        const int32_t count = workPlace->GetWorkerCount();
        if (count == 0)
            break;
        // Advances before use and wraps, so from the initial 0 with three workers the clicks visit
        // 1, 2, 0. The comparison with the current count also brings the index back in range after
        // workers have left.
        if (++nextWorker >= count)
            nextWorker = 0;
        GameLoop* game = GameLoop::Get();
        CitizenComponent* worker = workPlace->GetWorker(nextWorker);
        if (game != nullptr && game->toolController != nullptr && worker != nullptr)
            game->toolController->FocusEntity(_dialog, worker->entity);
        break;
    }
    default:
        break;
    }
}
