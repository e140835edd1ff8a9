/*
 * Drives a tutorial as a list of steps, with Start putting it at step 0 and Update doing the rest
 * once per game update. Update first drops a closed window, then looks for an open one; until it
 * has one, no setup runs and no goal is asked. A window that was just found triggers ShowStep,
 * which starts the step's setups and fills in texts and pictures. Once the goals hold, the setups
 * are ended, step advances, and after the last step control passes to StartNextScenario. The
 * members step, window and tutorialUI carry this state, and the two pointers are set and cleared
 * together.
 */
#include "interface/tutorial/TutorialInstance.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"
#include "application/Scenario.h"
#include "interface/menus/SaveLoadDialog.h"
#include "interface/menus/ScenarioDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/tutorial/Tutorial.h"
#include "interface/tutorial/TutorialPaths.h"
#include "interface/tutorial/TutorialUI.h"
#include "io/Serializer.h"
#include "object/ExternalList.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Error.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/String.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TutorialInstance, Object::Internal);

namespace
{
    constexpr int32_t TutorialInstanceBlockVersion = 0;

    // The text from the step's table, the element hidden when the key names no text.
    void ShowTutorialText(UI::TextElement* element, const Object::ExternalPtr<UI::StringTable>& table,
                          const System::String& key)
    {
        if (element == nullptr)
            return;
        const UI::String text(table, key);
        element->SetText(text);
        // The flag is written both ways, so an element hidden by one step comes back when a later
        // step has text for it.
        SetTutorialElementFlag(element, UI::Element::FlagHidden, !text.IsValid());
    }

    // The table keeps its number of cells, every one empty.
    void EmptyTutorialImageTable(UI::TableElement& table)
    {
        // The count has to be read before the children are removed. Null entries then stand in for
        // the old cells, so slot numbers computed from row and column still fall inside the child
        // list.
        const int32_t cells = table.ChildCount();
        table.RemoveChildren();
        for (int32_t i = 0; i < cells; ++i)
            table.AddChild(nullptr);
    }

    // Puts the element into the cell; an element that does not land in a cell of the table is deleted.
    void PlaceTutorialImage(UI::TableElement& table, UI::Element* element, int32_t row, int32_t column)
    {
        if (element == nullptr)
            return;
        table.SetChild(element, row, column);
        // Row and column are tested separately because the slot number alone can mislead: in a
        // table of 3 columns, row 0 and column 3 give slot 3, which is really row 1, column 0.
        const bool inTable = row >= 0 && row < table.GetRowCount() && column >= 0 && column < table.GetColumnCount();
        const int32_t slot = column + row * table.GetColumnCount();
        // Comparing the stored child with the element shows whether the table took it. If it did
        // not, nothing else here holds the pointer, so it is freed. The range tests come first so
        // that Child is asked for existing slots alone.
        if (!inTable || slot >= table.ChildCount() || table.Child(slot) != element)
            delete element;
    }

    ToolController* TutorialInstanceTools()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->toolController : nullptr;
    }
}

TutorialInstance::TutorialInstance() : step(NotStarted), window(nullptr), tutorialUI(nullptr) {}

TutorialInstance::~TutorialInstance() {}

int32_t TutorialInstance::GetStepCount() const { return tutorial.IsValid() ? tutorial->GetStepCount() : 0; }

TutorialStep* TutorialInstance::CurrentStep() const
{
    // The index is passed on unchecked, and step can equal the step count once the tutorial is
    // done, so callers test the result for null before using it.
    return tutorial.IsValid() ? tutorial->GetStep(step) : nullptr;
}

bool TutorialInstance::IsFinished() const { return tutorial.IsValid() && step >= tutorial->GetStepCount(); }

void TutorialInstance::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialInstanceBlockVersion);
    serializer.Serialize(tutorial);
    serializer.Serialize(step);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // The window pointers are not part of the stream. Leaving them null makes the next Update
    // search for the window and call ShowStep, which restarts the setups of the restored step.
    window = nullptr;
    tutorialUI = nullptr;
    const int32_t count = GetStepCount();
    // The step count comes from the tutorial as it is loaded now, so a stored step beyond its end
    // is pulled back to the count. Without a valid tutorial the count is 0.
    step = std::clamp(step, static_cast<int32_t>(NotStarted), count);
    if (step > 0 && step < count)
    {
        // Walks back to a step that can be entered afresh. With 5 steps, a stored step of 3 and a
        // resume point at 2, play resumes at 2; with no resume point in between it ends at 0. A
        // step equal to the count skips this loop and stays finished.
        while (step > 0 && !tutorial->GetStep(step)->resumePoint)
            --step;
    }
}

void TutorialInstance::Start(Tutorial* given)
{
    tutorial = Object::ExternalPtr<Tutorial>(given);
    step = 0;
    GameLoop* game = GameLoop::Get();
    if (game == nullptr)
        return;
    game->ruleFlags |= GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens;
    // A tutorial without steps is over before its window would open.
    if (GetStepCount() == 0 || game->toolController == nullptr || tutorial->windowDescription.IsNull())
        return;
    const Video::Device* device = Video::Device::Get();
    const int32_t width = device != nullptr ? device->GetWidth() : 0;
    // The position is the left edge measured from the display width: a width of 1920 gives 1920 -
    // 344 = 1576.
    game->toolController->RememberDescriptionWindow(tutorial->windowDescription.Get(),
                                                    width - WindowOffsetFromRight);
}

void TutorialInstance::CheckWindow()
{
    const GameLoop* game = GameLoop::Get();
    // The stored pointer is not owned and may outlive its window, so it is handed to the interface
    // for comparison before anything else in Update uses it.
    if (window != nullptr && (game == nullptr || game->userInterface == nullptr ||
                              !game->userInterface->IsDialogOpen(window)))
    {
        window = nullptr;
        tutorialUI = nullptr;
    }
}

void TutorialInstance::Update(const System::Time& elapsed)
{
    if (tutorial.IsNull())
        return;
    CheckWindow();
    const int32_t count = tutorial->GetStepCount();
    // The step test keeps a finished tutorial from searching for its window again. ShowStep also
    // runs when the player closes and reopens the window, so a setup's Start can be called again
    // for the same step without an End in between.
    if (window == nullptr && step < count)
    {
        ToolController* tools = TutorialInstanceTools();
        window = tools != nullptr ? tools->FindWindow(tutorial->windowDescription.Get()) : nullptr;
        if (window == nullptr)
            return;
        tutorialUI = TutorialUI::Of(window);
        ShowStep();
    }
    TutorialStep* current = CurrentStep();
    if (window == nullptr || current == nullptr)
        return;

    for (int32_t i = 0; i < current->setups.GetCount(); ++i)
        current->setups[i]->Update(elapsed);
    // Every goal is asked on every update, also once one has failed.
    int32_t complete = 0;
    for (int32_t i = 0; i < current->goals.GetCount(); ++i)
    {
        if (current->goals[i]->IsComplete(elapsed, this))
            ++complete;
    }
    // A step without goals passes here on its first update, since 0 equals 0.
    if (complete != current->goals.GetCount())
        return;
    // The old step's setups end before the next step's start, so that what End undoes, such as a
    // tool restriction, cannot wipe out what the new step has just set.
    for (int32_t i = 0; i < current->setups.GetCount(); ++i)
        current->setups[i]->End();

    ++step;
    if (step < count)
    {
        ShowStep();
        return;
    }
    // This call toggles, so it depends on the window being open, which CheckWindow established at
    // the top of this update.
    if (ToolController* tools = TutorialInstanceTools())
        tools->ToggleDescriptionWindow(tutorial->windowDescription.Get());
    window = nullptr;
    tutorialUI = nullptr;
    // The town goes on as a game of the player's own: saving, the autosave and the pause key work again.
    if (GameLoop* game = GameLoop::Get())
        game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleTutorial | GameLoop::RuleTutorialCitizens);
    StartNextScenario();
}

void TutorialInstance::ShowStep()
{
    TutorialStep* current = CurrentStep();
    if (current == nullptr)
        return;
    // Setups start before the check for the tutorial's own elements, so the step takes effect even
    // when there are no texts or pictures to fill.
    for (int32_t i = 0; i < current->setups.GetCount(); ++i)
        current->setups[i]->Start();
    if (tutorialUI == nullptr)
        return;
    ShowTutorialText(tutorialUI->preText, current->textTable, current->preTextKey);
    ShowTutorialText(tutorialUI->postText, current->textTable, current->postTextKey);
    if (tutorialUI->imageTable == nullptr)
        return;
    EmptyTutorialImageTable(*tutorialUI->imageTable);
    const UI::Dialog* dialog = window != nullptr ? window->GetDialog() : nullptr;
    for (int32_t i = 0; i < current->images.GetCount(); ++i)
    {
        TutorialImage* image = current->images[i].Get();
        PlaceTutorialImage(*tutorialUI->imageTable, image->CreateElement(dialog), image->row, image->column);
    }
}

void TutorialInstance::StartNextScenario()
{
    GameLoop* game = GameLoop::Get();
    const GlobalResources* global = GlobalResources::Get();
    const int32_t index = tutorial.IsValid() ? tutorial->nextScenario : Tutorial::NoNextScenario;
    // A loop already waiting in nextLoop means the game is being left, and a second exit must not
    // replace it. The index is checked against the list before it is used.
    if (index < 0 || game == nullptr || game->nextLoop != nullptr || global == nullptr ||
        global->scenarioList.IsNull() || index >= global->scenarioList->GetResourceCount())
        return;
    const Object::ExternalPtr<Scenario> scenario = global->scenarioList->GetResource<Scenario>(index);
    if (scenario.IsNull())
        return;
    GameLoop* next = nullptr;
    if (!scenario->saveName.IsEmpty())
    {
        const Save::SaveLoad* manager = Save::SaveLoad::Get();
        // The prepared save is read only while no other save or load operation is under way. A
        // missing manager, a busy one and a failed read all give null and take the same failure
        // path below.
        Save::SavedState* state = manager != nullptr && manager->GetOperation() == Save::SaveLoad::OperationNone
                                      ? ScenarioDialog::ReadPreparedSave(scenario->saveName)
                                      : nullptr;
        if (state == nullptr)
        {
            const System::String text = System::String::Format(
                L"The scenario's saved town \"%s\" could not be read.", scenario->saveName.Get());
            System::Error::SetText(text.Get(), false);
            SaveLoadDialog::ShowFailure(game->userInterface, SaveLoadDialog::LoadFailedPath);
            return;
        }
        // With a saved state the town settings are left at neutral values; the other branch has no
        // state and passes the scenario's name, seed, map size and generators instead.
        next = new GameLoop(state, index, System::String(), 0, 0, false, nullptr, nullptr, nullptr);
    }
    else
    {
        next = new GameLoop(nullptr, index, scenario->townName, scenario->seed, scenario->mapSizeIndex,
                            scenario->disasters, scenario->mapGenerator.Get(), scenario->terrainGenerator.Get(),
                            scenario->climateGenerator.Get());
    }
    game->ExitTo(LoopChain::BuildGameChain(next));
}
