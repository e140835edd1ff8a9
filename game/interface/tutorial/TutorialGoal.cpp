/*
 * Answers whether a tutorial step's condition holds by polling live state: the town, the tool
 * controller's speed, an open window or an interface element. Each IsComplete looks its objects up
 * afresh and stores no result, so an answer can go from true back to false when the game changes.
 * The counting goal first turns its kind and subject into one number in Count, which hands the
 * town to the helpers of the unnamed namespace, and then compares that number with its target.
 * Loading and saving share the Serialize methods, so the order of calls there is the stored
 * layout.
 */
#include "interface/tutorial/TutorialGoal.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolController.h"
#include "interface/tutorial/TutorialPaths.h"
#include "io/Serializer.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/SpinnerElement.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(TutorialGoal, Object::External);
REFLECTED_TYPE_DEFINE(TutorialGoalCount, TutorialGoal);
REFLECTED_TYPE_DEFINE(TutorialGoalGameSpeed, TutorialGoal);
REFLECTED_TYPE_DEFINE(TutorialGoalDialog, TutorialGoal);
REFLECTED_TYPE_DEFINE(TutorialGoalButton, TutorialGoal);

namespace
{
    // Shared by the base block and the blocks of all goals here, so changing it changes the
    // version of every one of them at once.
    constexpr int32_t TutorialGoalBlockVersion = 0;

    // The subject when it is of the class, else null.
    template <typename T>
    const T* TutorialGoalSubject(ResourceLink<Object::External>& subject)
    {
        // The link is typed to a common base class, so the class is tested before the cast; a
        // subject of another class comes back as null, not as a wrongly typed pointer.
        Object::External* found = TutorialLinked(subject);
        return found != nullptr && found->IsDerivedFrom(T::TypeId()) ? static_cast<const T*>(found) : nullptr;
    }

    // The sum of value over the entities of the list.
    template <typename Value>
    int32_t SumOverTradePosts(const TownManager& town, Value value)
    {
        int32_t sum = 0;
        for (int32_t i = 0; i < town.GetTradePostCount(); ++i)
        {
            // An empty slot is skipped, so value may take the post by reference and need not test
            // for null.
            if (const ComponentEntity* post = town.GetTradePost(i))
                sum += value(*post);
        }
        return sum;
    }

    int32_t CountAdultsOfProfession(const TownManager& town, const Profession* profession)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
        {
            const CitizenComponent* citizen = town.GetCitizen(i);
            // A student is left out even when old enough. The description has to be tested before
            // the next condition, which reads the adult age from it.
            if (citizen == nullptr || citizen->Description.IsNull() || citizen->IsStudent())
                continue;
            // The age limit is inclusive: with an adult age of 10, a citizen aged 10 counts and
            // one aged 9 does not. Professions are compared by pointer, not by name.
            if (citizen->Age >= citizen->Description->AdultAge && citizen->Profession.Get() == profession)
                ++count;
        }
        return count;
    }

    // Adds up worker limits, not buildings: two active workplaces with limits 3 and 2 give 5, and
    // an inactive third one adds nothing.
    int32_t CountJobsOfProfession(const TownManager& town, const Profession* profession)
    {
        int32_t jobs = 0;
        for (int32_t i = 0; i < town.CountWorkplaces(profession); ++i)
        {
            const ComponentEntity* workplace = town.GetWorkplace(profession, i);
            WorkPlaceComponent* work =
                workplace != nullptr ? workplace->GetComponent<WorkPlaceComponent>() : nullptr;
            if (work != nullptr && work->IsActive())
                jobs += GetWorkerLimit(work);
        }
        return jobs;
    }

    // Counts buildings of the type whose state machine is in a state other than 0. For three
    // buildings in states 0, 2 and 5 the result is 2; one without a machine is not counted.
    int32_t CountNonZeroStates(const TownManager& town, const ComponentDescription* kind)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < town.CountBuildingsOfType(kind); ++i)
        {
            const StateMachine* machine = StateMachineComponent::MachineOf(town.GetBuildingOfType(kind, i));
            if (machine != nullptr && machine->GetState() != 0)
                ++count;
        }
        return count;
    }

    int32_t StoredAmount(const ComponentEntity& post)
    {
        const StorageComponent* storage = post.GetComponent<StorageComponent>();
        int32_t sum = 0;
        // Every entry counts, whatever good it holds. The null test sits in the loop condition, so
        // a post without storage gives 0.
        for (int32_t i = 0; storage != nullptr && i < storage->GetEntryCount(); ++i)
            sum += storage->GetEntry(i).amount;
        return sum;
    }
}

TutorialGoal::~TutorialGoal() {}

// The block holds no fields, but subclasses read and write it ahead of their own; dropping it
// would shift everything that follows in the stream.
bool TutorialGoal::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialGoalBlockVersion);
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------

TutorialGoalCount::TutorialGoalCount() : kind(TutorialCountBuildingsOfType), target(0), atLeast(false) {}

TutorialGoalCount::~TutorialGoalCount() {}

bool TutorialGoalCount::Serialize(IO::Stream& stream)
{
    // The base result is kept instead of returned early, so the goal's own block is gone through
    // in either case and both have to succeed.
    const bool base = TutorialGoal::Serialize(stream);
    IO::Serializer serializer(stream, TutorialGoalBlockVersion);
    serializer.Serialize(kind);
    serializer.Serialize(target);
    // The stored order differs from the declaration order: atLeast comes after the subject.
    // Reordering these calls would misread existing files.
    subject.Serialize(serializer);
    serializer.Serialize(atLeast);
    serializer.Serialize(elementPath);
    return base && !serializer.HasFailed();
}

bool TutorialGoalCount::IsComplete(const System::Time&, TutorialInstance*)
{
    const int32_t value = Count();
    // With target 3, a count that jumps from 2 to 4 between two updates completes the goal only
    // with atLeast. Missing things count as 0, so a target of 0 is met without a town too.
    return atLeast ? value >= target : value == target;
}

int32_t TutorialGoalCount::Count()
{
    const GameLoop* game = GameLoop::Get();
    const TownManager* town = game != nullptr ? game->townManager : nullptr;
    // Handled ahead of the town test because the spinner belongs to the interface and can be read
    // without a town.
    if (kind == TutorialCountSpinnerValue)
    {
        const UI::Element* element = FindTutorialElement(elementPath);
        const UI::SpinnerElement* spinner = element != nullptr && element->IsA(UI::SpinnerElement::TypeId())
                                                ? static_cast<const UI::SpinnerElement*>(element)
                                                : nullptr;
        // An active spinner reads as 0, so a positive target is not met until the editing has
        // ended.
        return spinner != nullptr && !spinner->IsActive() ? spinner->GetValue() : 0;
    }
    // A town that is not null also proves that game is not null, which the planned roads case
    // below relies on.
    if (town == nullptr)
        return 0;
    switch (kind)
    {
    case TutorialCountBuildingsOfType:
        return town->CountBuildingsOfType(TutorialGoalSubject<ComponentDescription>(subject));
    case TutorialCountAdultsOfProfession:
        return CountAdultsOfProfession(*town, TutorialGoalSubject<Profession>(subject));
    case TutorialCountResidences:
        return town->GetResidenceCount();
    case TutorialCountWorkplacesOfProfession:
        return town->CountWorkplaces(TutorialGoalSubject<Profession>(subject));
    case TutorialCountStorageLocations:
        return town->GetStorageLocationCount();
    case TutorialCountPlannedRoads:
        // A yes or no, not a number of roads: 12 planned roads still give 1, so a target above 1
        // is never met.
        return game->tileMap != nullptr && game->tileMap->GetPlannedRoads().GetCount() > 0 ? 1 : 0;
    case TutorialCountJobsOfProfession:
        return CountJobsOfProfession(*town, TutorialGoalSubject<Profession>(subject));
    case TutorialCountTradeStockTarget:
    {
        const ComponentDescription* good = TutorialGoalSubject<ComponentDescription>(subject);
        return SumOverTradePosts(*town, [good](const ComponentEntity& post) {
            const TradeComponent* trade = post.GetComponent<TradeComponent>();
            // Order amounts are added across posts: orders of 100 and 50 for the good at two posts
            // give 150.
            return trade != nullptr ? trade->GetOrderAmount(good) : 0;
        });
    }
    case TutorialCountTradeGoods:
        // The subject plays no part here; the stock of all goods at all trade posts is summed.
        return SumOverTradePosts(*town, StoredAmount);
    case TutorialCountBuildingsOfTypeNonZeroState:
        return CountNonZeroStates(*town, TutorialGoalSubject<ComponentDescription>(subject));
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------------

TutorialGoalGameSpeed::TutorialGoalGameSpeed() : speed(1) {}

TutorialGoalGameSpeed::~TutorialGoalGameSpeed() {}

bool TutorialGoalGameSpeed::Serialize(IO::Stream& stream)
{
    const bool base = TutorialGoal::Serialize(stream);
    IO::Serializer serializer(stream, TutorialGoalBlockVersion);
    serializer.Serialize(speed);
    return base && !serializer.HasFailed();
}

bool TutorialGoalGameSpeed::IsComplete(const System::Time&, TutorialInstance*)
{
    const GameLoop* game = GameLoop::Get();
    // Only the exact speed will do; a faster one does not meet the goal.
    return game != nullptr && game->toolController != nullptr && game->toolController->speed == speed;
}

// ---------------------------------------------------------------------------------------------------------------------

TutorialGoalDialog::TutorialGoalDialog() {}

TutorialGoalDialog::~TutorialGoalDialog() {}

bool TutorialGoalDialog::Serialize(IO::Stream& stream)
{
    const bool base = TutorialGoal::Serialize(stream);
    IO::Serializer serializer(stream, TutorialGoalBlockVersion);
    serializer.Serialize(dialogPath);
    ownerDescription.Serialize(serializer);
    return base && !serializer.HasFailed();
}

bool TutorialGoalDialog::IsComplete(const System::Time&, TutorialInstance*)
{
    const UI::DialogInstance* window = FindTutorialDialog(dialogPath);
    if (window == nullptr)
        return false;
    const ComponentDescription* wanted = TutorialLinked(ownerDescription);
    // Without an owner type, the open window is the whole condition.
    if (wanted == nullptr)
        return true;
    const Object::Base* owner = static_cast<const Object::Base*>(window->GetUserObject());
    // Stays null for an owner of any other class, and null cannot equal wanted, which is known to
    // be set here. An entity is compared through its description, so any building of the type will
    // do.
    const ComponentDescription* shown = nullptr;
    if (owner != nullptr && owner->IsDerivedFrom(ComponentDescription::TypeId()))
        shown = static_cast<const ComponentDescription*>(owner);
    else if (owner != nullptr && owner->IsDerivedFrom(ComponentEntity::TypeId()))
        shown = static_cast<const ComponentEntity*>(owner)->componentDescription.Get();
    return shown == wanted;
}

// ---------------------------------------------------------------------------------------------------------------------

TutorialGoalButton::TutorialGoalButton() : requireEnabled(false) {}

TutorialGoalButton::~TutorialGoalButton() {}

bool TutorialGoalButton::Serialize(IO::Stream& stream)
{
    const bool base = TutorialGoal::Serialize(stream);
    IO::Serializer serializer(stream, TutorialGoalBlockVersion);
    serializer.Serialize(buttonPath);
    serializer.Serialize(requireEnabled);
    return base && !serializer.HasFailed();
}

bool TutorialGoalButton::IsComplete(const System::Time&, TutorialInstance*)
{
    const UI::Element* button = FindTutorialElement(buttonPath);
    if (button == nullptr || !button->IsDerivedFrom(UI::ButtonElement::TypeId()))
        return false;
    // The enabled form is a state that holds for as long as the button is enabled. The other form
    // is a brief event, so the goal has to be asked on every update or the press goes unnoticed.
    return requireEnabled ? !button->IsDisabled() : button->WasActivated();
}
