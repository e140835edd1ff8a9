/*
 * Lists either the tutorials or the other scenarios of the global list as rows and starts the
 * picked one through the main menu. OnOpened builds the rows; after that the selected index links
 * the steps: OnElementEvent sets it from a row's element id, OnUpdateLayout turns it into the
 * highlight and the state of Ok, and Start reads it. Start either passes the scenario's parameters
 * on for a new game or calls ReadPreparedSave, which steps the save manager in a blocking loop
 * while the save folder is switched.
 */
#include "interface/menus/ScenarioDialog.h"

#include "application/GlobalResources.h"
#include "application/Scenario.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/MenuWindowElements.h"
#include "interface/menus/SaveLoadDialog.h"

#include "io/FileSystem.h"
#include "io/Persistence.h"
#include "io/PersistenceThread.h"
#include "object/ExternalList.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Application.h"
#include "system/Error.h"
#include "system/Time.h"
#include "system/Timer.h"
#include "ui/BorderElement.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/String.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(ScenarioDialog, UI::DialogInstance);

namespace
{
    // The scenarios of the global list whose list group is the one asked for, with their list indexes.
    struct ScenarioEntry
    {
        // Not null in a listed entry, which OnOpened relies on when it dereferences the pointer.
        Scenario* scenario;
        // The position in the unfiltered list, which Start hands to the menu. With tutorials at 0
        // and 1 and a scenario at 2, the scenario window's first entry has index 2.
        int32_t index;
    };

    Collection::Array<ScenarioEntry> ScenarioListed(bool tutorials)
    {
        Collection::Array<ScenarioEntry> listed;
        const GlobalResources* global = GlobalResources::Get();
        if (global == nullptr || global->scenarioList.IsNull())
            return listed;
        for (int32_t i = 0; i < global->scenarioList->GetResourceCount(); ++i)
        {
            Scenario* scenario = global->scenarioList->GetResource<Scenario>(i).Get();
            if (scenario != nullptr && scenario->listGroup == tutorials)
                listed.Add(ScenarioEntry{scenario, i});
        }
        return listed;
    }
}

ScenarioDialog::ScenarioDialog() : tutorials(false), owner(nullptr), selected(-1), buttonOk(nullptr) {}

ScenarioDialog::ScenarioDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MainMenuDialog* owner,
                               bool tutorials)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), tutorials(tutorials), owner(owner), selected(-1),
      buttonOk(nullptr)
{
}

ScenarioDialog::~ScenarioDialog() {}

void ScenarioDialog::OnOpened()
{
    DialogInstance::OnOpened();
    if (UI::ButtonElement* cancel = MenuWindowElements::SetButtonId(*this, L"buttonCancel", ButtonCancel))
        cancel->SetKeyId(GlobalResources::ActionCancel);
    buttonOk = MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOk);
    if (buttonOk != nullptr)
        buttonOk->Enable(false);

    UI::TableElement* table = MenuWindowElements::Find<UI::TableElement>(*this, L"tableScenario");
    const UI::Dialog* dialog = GetDialog();
    // Without the table or a row template the window still opens and can be cancelled. It has no
    // rows, so no press can select one and Ok stays disabled.
    if (table == nullptr || dialog == nullptr || dialog->GetTemplateCount() == 0)
        return;
    const Collection::Array<ScenarioEntry> listed = ScenarioListed(tutorials);
    // More scenarios than cells: the table grows by whole rows (and starts empty).
    const int32_t columns = table->GetColumnCount();
    // The division rounds up: 7 scenarios in 2 columns need (7 + 2 - 1) / 2 = 4 rows. A table with
    // enough cells keeps its size.
    if (listed.GetCount() > table->GetRowCount() * columns)
        table->SetSize((listed.GetCount() + columns - 1) / columns, columns);
    for (int32_t e = 0; e < listed.GetCount(); ++e)
    {
        UI::Element* element = dialog->CreateElement(dialog->GetTemplate(0));
        // Stopping here instead of skipping keeps the rows without gaps, so row e, cell e and id
        // FirstRowId + e stay the same scenario.
        if (element == nullptr)
            break;
        table->SetChild(element, e);
        element->SetFlagsOnOff(UI::Element::FlagEvents, 0);
        // The button ids 100 and 101 lie below this range, so a row's id can't be taken for a
        // button's.
        element->SetElementId(FirstRowId + e);

        Row row;
        row.element = element;
        // The parts are looked up below this element and not in the whole dialog, because every
        // row comes from the same template and repeats the names. A part that isn't found stays
        // null and is passed over.
        row.selectSave = MenuWindowElements::FindBelow<UI::BorderElement>(*element, L"selectSave");
        row.imageIcon = MenuWindowElements::FindBelow<UI::ImageElement>(*element, L"imageIcon");
        row.textTitle = MenuWindowElements::FindBelow<UI::TextElement>(*element, L"textTitle");
        row.textDescription = MenuWindowElements::FindBelow<UI::TextElement>(*element, L"textDescription");
        row.scenario = listed[e].scenario;
        row.index = listed[e].index;
        const Scenario& scenario = *row.scenario;
        if (row.imageIcon != nullptr)
            row.imageIcon->SetSprite(UI::Sprite(scenario.GetSpriteSheet(), scenario.GetSpriteName()));
        if (row.textTitle != nullptr)
            row.textTitle->SetText(UI::String(scenario.GetStringTable(), scenario.GetTitle()));
        if (row.textDescription != nullptr)
            row.textDescription->SetText(UI::String(scenario.GetStringTable(), scenario.GetDescription()));
        rows.Add(row);
    }
}

void ScenarioDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    for (int32_t e = 0; e < rows.GetCount(); ++e)
    {
        if (rows[e].selectSave != nullptr)
        {
            // While nothing is selected the index is -1, which equals no row, so every marker is
            // hidden.
            const bool shown = e == selected;
            const uint32_t hidden = UI::Element::FlagHidden;
            // The first argument holds the flags to set and the second those to clear: the
            // selected row passes (0, hidden), the others (hidden, 0).
            rows[e].selectSave->SetFlagsOnOff(shown ? 0u : hidden, shown ? hidden : 0u);
        }
    }
    if (buttonOk != nullptr)
        buttonOk->Enable(selected >= 0);
}

void ScenarioDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code == UI::ElementEvent::LeftPressed)
    {
        // With 4 rows the ids 1000 to 1003 count, and 1002 selects row 2. A press anywhere else
        // keeps the selection.
        if (id >= FirstRowId && id < FirstRowId + rows.GetCount())
            selected = id - FirstRowId;
        return;
    }
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    if (id == ButtonCancel)
    {
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
    }
    else if (id == ButtonOk)
    {
        Start();
    }
}

void ScenarioDialog::Start()
{
    // Start is public, so the selection is tested here and not left to the disabled Ok. The test
    // of the menu prevents another start while it is already leaving.
    if (selected < 0 || selected >= rows.GetCount() || owner == nullptr || owner->IsLeaving())
        return;
    const Row& row = rows[selected];
    const Scenario& scenario = *row.scenario;
    if (scenario.saveName.IsEmpty())
    {
        owner->StartNewGame(scenario.townName, scenario.seed, scenario.mapSizeIndex, scenario.disasters,
                            scenario.mapGenerator.Get(), scenario.terrainGenerator.Get(),
                            scenario.climateGenerator.Get(), row.index);
        return;
    }
    const Save::SaveLoad* manager = Save::SaveLoad::Get();
    // This has to come before the read, because ReadPreparedSave sets the manager's save name and
    // operation without looking for a running one.
    if (manager == nullptr || manager->GetOperation() != Save::SaveLoad::OperationNone)
        return;  // another save operation runs; a later Ok tries again
    Save::SavedState* state = ReadPreparedSave(scenario.saveName);
    if (state == nullptr)
    {
        const System::String text = System::String::Format(
            L"The scenario's saved town \"%s\" could not be read.", scenario.saveName.Get());
        System::Error::SetText(text.Get(), false);
        SaveLoadDialog::ShowFailure(GetUserInterface(), SaveLoadDialog::LoadFailedPath);
        return;
    }
    // The state is not deleted here after a successful read; it goes on to the menu.
    owner->StartSavedGame(state, row.index);
}

// Runs a load to its end inside one call, so the calling thread is held until the manager is idle
// again or the time limit has passed. The caller receives a state with content or null, and has to
// make sure beforehand that the manager is idle.
Save::SavedState* ScenarioDialog::ReadPreparedSave(const System::String& name)
{
    Save::SaveLoad* manager = Save::SaveLoad::Get();
    IO::Persistence* store = IO::Persistence::Get();
    const IO::FileSystem* files = IO::FileSystem::Get();
    if (manager == nullptr || store == nullptr || files == nullptr)
        return nullptr;
    manager->SetMinOperationTime(System::Time());
    manager->SetSaveName(name, SaveInfoVersion);
    manager->SetOperation(Save::SaveLoad::OperationLoadFromFile, 0);

    const System::String userPath = store->GetSavePath();
    // The folder is switched only for the loop below; the path kept above is needed to undo it.
    store->SetSavePath(files->GetDataDirectory());
    const int64_t limit = System::Timer::SecondsToTicks(SaveLoadSeconds);
    const int64_t start = System::Timer::CurrentTimeTicks();
    int64_t last = start;
    while (manager->GetOperation() != Save::SaveLoad::OperationNone)
    {
        const int64_t now = System::Timer::CurrentTimeTicks();
        if (now - start > limit)
        {
            // Given up: the manager takes no further step of it, so nothing more is read from the data folder.
            manager->SetOperation(Save::SaveLoad::OperationNone, 0);
            break;
        }
        // Each step gets the real time since the one before it. The first gets almost none, as
        // last begins at start.
        manager->Update(System::Time(now - last));
        last = now;
        // Yields only while the load is unfinished, so that other threads can run between two
        // steps.
        if (manager->GetOperation() != Save::SaveLoad::OperationNone)
            System::Application::YieldToThreads();
    }
    // Both the normal end and the time limit reach this line. A return from inside the loop would
    // leave later saves pointing at the data folder.
    store->SetSavePath(userPath);

    Save::SavedState* state = manager->GetSaveState();
    // A state alone is not enough: the last status must be Finished and the size above zero.
    // Otherwise the state is deleted here, and the caller has nothing to release.
    if (manager->GetLastStatus() != IO::PersistenceThread::Finished || state == nullptr || state->GetSize() == 0)
    {
        delete state;
        return nullptr;
    }
    return state;
}
