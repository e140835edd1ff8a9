/*
 * Runs the save and load windows as a small state machine over the save manager, which works on
 * one operation at a time. Opening the window or confirming a button raises a pending flag and
 * starts the matching operation. OnUpdate then waits until the manager is idle and takes one
 * pending step a frame, which may itself start a further listing. The member count is the
 * manager's entry count as of the last finished listing, and the grid, the press range and the
 * selection all follow it. OnUpdateLayout derives pages, buttons and selection frames from that
 * state alone, so the event code sets no visibility itself.
 */
#include "interface/menus/SaveLoadDialog.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "interface/menus/MessageDialog.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "io/PersistenceThread.h"
#include "object/ExternalFactory.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/DateTime.h"
#include "system/Time.h"
#include "ui/BorderElement.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/ImageElement.h"
#include "ui/PageElement.h"
#include "ui/SpriteSheet.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(SaveLoadDialog, UI::DialogInstance);

namespace
{
    // The named element of the tree as a T; null when there is none or it is of another class.
    template <typename T>
    T* SaveLoadFind(UI::Element* root, const wchar_t* name)
    {
        if (root == nullptr)
            return nullptr;
        UI::Element* element = root->FindElement(System::String(name));
        // The class is checked before the cast, so a dialog resource that uses another kind of
        // element under this name gives null instead of a wrongly typed pointer.
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    template <typename T>
    T* SaveLoadFind(const UI::DialogInstance& dialog, const wchar_t* name)
    {
        return SaveLoadFind<T>(dialog.GetRoot(), name);
    }

    // SetFlagsOnOff takes the bits to set first and the bits to clear second: showing clears
    // FlagHidden, hiding sets it, and the other flags stay as they are.
    void SaveLoadShow(UI::Element* element, bool shown)
    {
        if (element != nullptr)
            element->SetFlagsOnOff(shown ? 0u : static_cast<uint32_t>(UI::Element::FlagHidden),
                                   shown ? static_cast<uint32_t>(UI::Element::FlagHidden) : 0u);
    }

    void SaveLoadEnable(UI::Element* element, bool enabled)
    {
        if (element != nullptr)
            element->Enable(enabled);
    }

    void SaveLoadTint(UI::Element* element, uint32_t color)
    {
        if (element != nullptr)
            element->SetColor(color);
    }

    void SaveLoadSetText(UI::TextElement* text, const System::String& value)
    {
        if (text != nullptr)
            text->SetParameter(0, value);
    }

    // Without the global resources a default sprite stands in, so callers can pass the result on
    // without a check.
    UI::Sprite SaveLoadEmptySprite()
    {
        const GlobalResources* global = GlobalResources::Get();
        return global != nullptr ? global->GetEmptySaveSprite() : UI::Sprite();
    }

    // The element made from the dialog's first template (the grid cell); null when the dialog has none.
    UI::Element* SaveLoadCell(const UI::Dialog* dialog)
    {
        if (dialog == nullptr || dialog->GetTemplateCount() == 0)
            return nullptr;
        // Each call makes a new element from the same description, so every grid cell has its own
        // name, date and icon to fill.
        const Object::ExternalPtr<UI::ElementDescription> cell = dialog->GetTemplate(0);
        return cell.IsNull() ? nullptr : cell->CreateInstance(dialog);
    }
}

SaveLoadDialog::SaveLoadDialog() : SaveLoadDialog(nullptr, nullptr, false, nullptr, nullptr) {}

// The first entry is preselected; a listing that turns out empty moves the selection to -1. The
// element pointers stay null until OnOpened looks them up, and a name the dialog lacks leaves its
// pointer null for good, which is why each use tests for null.
SaveLoadDialog::SaveLoadDialog(UI::UserInterface* ui, const UI::Dialog* dialog, bool loadMode, MenuLoop* menuLoop,
                               GameLoop* game)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0),
      loadMode(loadMode),
      savePending(false),
      loadPending(false),
      listPending(false),
      deletePending(false),
      selected(0),
      count(0),
      angle(0.0f),
      menuLoop(menuLoop),
      game(game),
      mainPage(nullptr),
      labelLoad(nullptr),
      labelSave(nullptr),
      table(nullptr),
      textLoading(nullptr),
      textSaving(nullptr),
      textPleaseWait(nullptr),
      loadingImage(nullptr),
      buttonSave(nullptr),
      buttonLoad(nullptr),
      buttonCancel(nullptr),
      buttonDelete(nullptr)
{
}

SaveLoadDialog::~SaveLoadDialog() { ReleaseRows(); }

// Row holds plain pointers and has no destructor, and rows.Add copies them, so the material and
// sheet are freed here and not by clearing the array. Both are null for cells with a ready sprite,
// where delete does nothing.
void SaveLoadDialog::ReleaseRows()
{
    for (int32_t i = 0; i < rows.GetCount(); ++i)
    {
        delete rows[i].material;
        delete rows[i].sheet;
    }
    rows.Clear();
}

int32_t SaveLoadDialog::ListArgument() const
{
    return loadMode ? ListForLoading : Save::SaveLoad::ListForSaving;
}

// Only starts the operation. The caller must also raise listPending, as every caller here does;
// otherwise the finished listing would never reach the grid.
void SaveLoadDialog::StartList()
{
    if (Save::SaveLoad* saves = Save::SaveLoad::Get())
        saves->SetOperation(Save::SaveLoad::OperationList, ListArgument());
}

// The pending flags cover the gap between the manager going idle and OnUpdate taking the follow-up
// step. With the operation alone, the window would count as idle in that gap and a second
// operation could be started before the first one's result was handled.
bool SaveLoadDialog::IsBusy() const
{
    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    const bool running = saves != nullptr && saves->GetOperation() != Save::SaveLoad::OperationNone;
    return running || savePending || loadPending || listPending || deletePending;
}

void SaveLoadDialog::OnOpened()
{
    DialogInstance::OnOpened();
    mainPage = SaveLoadFind<UI::PageElement>(*this, L"mainPage");
    labelLoad = SaveLoadFind<UI::Element>(*this, L"labelLoad");
    labelSave = SaveLoadFind<UI::Element>(*this, L"labelSave");
    table = SaveLoadFind<UI::TableElement>(*this, L"tableSaveList");
    textLoading = SaveLoadFind<UI::Element>(*this, L"textLoading");
    textSaving = SaveLoadFind<UI::Element>(*this, L"textSaving");
    textPleaseWait = SaveLoadFind<UI::Element>(*this, L"textPleaseWait");
    loadingImage = SaveLoadFind<UI::ImageElement>(*this, L"loadingImage");
    buttonSave = SaveLoadFind<UI::Element>(*this, L"buttonSave");
    buttonLoad = SaveLoadFind<UI::Element>(*this, L"buttonLoad");
    buttonCancel = SaveLoadFind<UI::Element>(*this, L"buttonCancel");
    buttonDelete = SaveLoadFind<UI::Element>(*this, L"buttonDelete");

    if (buttonSave != nullptr)
        buttonSave->SetElementId(ButtonSave);
    if (buttonLoad != nullptr)
        buttonLoad->SetElementId(ButtonLoad);
    if (buttonDelete != nullptr)
        buttonDelete->SetElementId(ButtonDelete);
    if (buttonCancel != nullptr)
    {
        buttonCancel->SetElementId(ButtonCancel);
        // The cancel element is looked up as a plain Element, so it gets the key only if it really
        // is a button; otherwise it keeps just its element id.
        if (buttonCancel->IsDerivedFrom(UI::ButtonElement::TypeId()))
            static_cast<UI::ButtonElement*>(buttonCancel)->SetKeyId(GlobalResources::ActionCancel);
    }

    // Raised even without a save manager: OnUpdate then treats the list as finished with zero
    // entries and still builds a grid of empty cells.
    listPending = true;
    if (Save::SaveLoad* saves = Save::SaveLoad::Get())
    {
        saves->SetSaveSprite(SaveLoadEmptySprite());
        saves->SetMinOperationTime(System::Time(ListSeconds));
    }
    StartList();
}

void SaveLoadDialog::OnUpdate(const System::Time& time)
{
    DialogInstance::OnUpdate(time);
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    // While an operation runs, the pending flags are left untouched and only the busy image
    // advances. At 180 degrees a second, a frame of 0.05 seconds adds 9 degrees.
    if (saves != nullptr && saves->GetOperation() != Save::SaveLoad::OperationNone)
    {
        angle += TurnDegreesPerSecond * time.AsSeconds();
        return;
    }
    // A finished delete makes the shown list stale, so it turns into a pending listing. The chain
    // is one step a frame: delete, then list, then the rebuilt grid, and the window counts as busy
    // throughout.
    if (deletePending)
    {
        listPending = true;
        deletePending = false;
        StartList();
    }
    else if (listPending)
    {
        count = saves != nullptr ? saves->GetSaveCount() : 0;
        // Keeps the selection inside the new list. With five entries and the last one (4)
        // selected, a delete that leaves four moves it to 3; an empty list gives -1, which the
        // other methods read as no selection.
        if (selected >= count)
            selected = count - 1;
        RebuildList();
        listPending = false;
    }
    else if (savePending)
    {
        savePending = false;
        FinishSave();
    }
    else if (loadPending)
    {
        loadPending = false;
        FinishLoad();
    }
}

void SaveLoadDialog::FinishSave()
{
    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    // Any last status other than Finished counts as a failure, as does a missing manager.
    if (saves != nullptr && saves->GetLastStatus() == IO::PersistenceThread::Finished)
    {
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        return;
    }
    ShowFailure(GetUserInterface(), SaveFailedPath);
    // What the failed save left is listed again.
    listPending = true;
    StartList();
}

// The loaded state belongs to this method once fetched: each path that does not hand it to a new
// GameLoop deletes it.
void SaveLoadDialog::FinishLoad()
{
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    Save::SavedState* state = saves != nullptr ? saves->GetSaveState() : nullptr;
    // A non-null state implies a manager, so the status is read only when there is one. A state
    // that came with a failed status is deleted, and the list stays as it was, since a load
    // changes no entry.
    if (state == nullptr || saves->GetLastStatus() != IO::PersistenceThread::Finished)
    {
        delete state;
        ShowFailure(GetUserInterface(), LoadFailedPath);
        return;
    }
    // Another window already leaves this loop: the loaded game is not started a second time.
    const bool leaving = (menuLoop != nullptr && menuLoop->GetNextLoop() != nullptr) ||
                         (menuLoop == nullptr && game != nullptr && game->nextLoop != nullptr);
    // The state is also dropped, without a message, when the window is linked to neither a menu
    // nor a game, because then no loop could go on to the loaded one.
    if (leaving || (menuLoop == nullptr && game == nullptr))
    {
        delete state;
        return;
    }
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
    GameLoop* loaded = new GameLoop(state, -1, System::String(), 0, 0, true, nullptr, nullptr, nullptr);
    Engine::UpdateLoop* chain = LoopChain::BuildGameChain(loaded);
    // The menu loop takes precedence when both links are set, matching the order of the leaving
    // test above.
    if (menuLoop != nullptr)
    {
        menuLoop->ExitTo(chain);
        return;
    }
    // The loaded game needs most of what the running one has loaded: it finds it still cached once the running
    // game has gone, rather than reading every kind, model and picture again.
    game->ShareResources(*loaded);
    game->ExitTo(chain);
}

// The text is the same for a failed save and a failed load; only the dialog at the path differs.
// Without the global resources the message opens with an empty text.
void SaveLoadDialog::ShowFailure(UI::UserInterface* ui, const wchar_t* path)
{
    const GlobalResources* global = GlobalResources::Get();
    MessageDialog::Tell(ui, System::String(path),
                        global != nullptr ? System::String(global->GetCorruptText()) : System::String());
}

// The selection is checked against both the count of the last listing and the manager's present
// count, as the two can differ until OnUpdate takes over a new list. The -1 never equals
// InfoVersion, so a comparison with it also rules out a missing selection.
int32_t SaveLoadDialog::SelectedVersion() const
{
    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    if (saves == nullptr || selected < 0 || selected >= count || selected >= saves->GetSaveCount())
        return -1;
    return saves->GetSaveInfo(selected).version;
}

// A negative result means either no valid selection or an entry without a save file; callers use
// it only to tell whether there is a file to overwrite or delete.
int32_t SaveLoadDialog::SelectedIndex() const
{
    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    if (saves == nullptr || selected < 0 || selected >= count || selected >= saves->GetSaveCount())
        return -1;
    return saves->GetSaveInfo(selected).index;
}

void SaveLoadDialog::RebuildList()
{
    ReleaseRows();
    if (table == nullptr)
        return;
    // Rounds up to whole rows, with at least six cells. Seven saves give (7 + 2) / 3 * 3 = 9 cells
    // and a table of 9 / 3 + 1 = 4 rows; no saves give 6 cells and 3 rows. The loop below fills
    // only the counted cells, so the additional row gets no children.
    const int32_t cells = ((count > MinimumCells ? count : MinimumCells) + Columns - 1) / Columns * Columns;
    table->SetSize(cells / Columns + 1, Columns);

    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    const UI::Dialog* dialog = GetDialog();
    const Object::ExternalPtr<Graphics::Material> material{System::Filename(ThumbnailMaterialPath)};
    const System::String corruptText =
        GlobalResources::Get() != nullptr ? System::String(GlobalResources::Get()->GetCorruptText()) : System::String();
    for (int32_t j = 0; j < cells; ++j)
    {
        UI::Element* cell = SaveLoadCell(dialog);
        // Without a cell template no later cell could be made either, so the grid stays empty and
        // rows has no entries, whatever count says.
        if (cell == nullptr)
            return;
        table->SetChild(cell, j);
        Row row;
        row.name = SaveLoadFind<UI::TextElement>(cell, L"labelSaveName");
        row.date = SaveLoadFind<UI::TextElement>(cell, L"labelSaveDate");
        row.icon = SaveLoadFind<UI::ImageElement>(cell, L"imageSaveIcon");
        row.border = SaveLoadFind<UI::BorderElement>(cell, L"borderSave");
        row.select = SaveLoadFind<UI::BorderElement>(cell, L"selectSave");
        row.corrupt = SaveLoadFind<UI::ImageElement>(cell, L"imageCorrupt");
        // Real entries come first and empty cells are skipped before rows.Add, so rows[i] is
        // always list entry i. OnUpdateLayout relies on this when it compares the row index with
        // the selection.
        if (j >= count || saves == nullptr || j >= saves->GetSaveCount())
        {
            // An empty cell: a faint frame and icon, nothing to press.
            SaveLoadShow(row.corrupt, false);
            SaveLoadShow(row.select, false);
            SaveLoadTint(row.border, EmptyBorderTint);
            SaveLoadTint(row.icon, EmptyIconTint);
            continue;
        }

        const Save::SaveLoad::SaveInfo& info = saves->GetSaveInfo(j);
        const bool readable = info.version == InfoVersion;
        if (row.icon != nullptr)
        {
            // The icon has to receive events for a press to select the entry; empty cells never
            // get the flag here. Entry 0 has id 4, just past the button ids 0 to 3.
            row.icon->SetFlagsOnOff(UI::Element::FlagEvents, 0);
            row.icon->SetElementId(FirstEntryId + j);
        }
        // A ready sprite needs no material or sheet of its own, so the row's owned pointers stay
        // null.
        if (info.sprite.IsValid())
        {
            if (row.icon != nullptr)
                row.icon->SetSprite(info.sprite);
            SaveLoadShow(row.corrupt, false);
        }
        else
        {
            if (info.thumbnail != nullptr)
            {
                // Each thumbnail is a different picture, so each needs its own material instance
                // over the shared base material. The sheet holds a single sprite covering the
                // whole picture, shown as index 0. Both must live as long as the icon shows them,
                // so they are kept in the row.
                row.material = new Graphics::MaterialInstance();
                row.material->SetMaterial(material);
                row.material->AddTexture(System::String(L"diffuse"),
                                         Object::ExternalPtr<Video::ImageBuffer>(info.thumbnail));
                row.material->BuildParameters();
                row.sheet = new UI::SpriteSheet();
                row.sheet->SetMaterial(row.material);
                row.sheet->AddSpriteInfo(System::String(), System::String(), 0, 0, info.width, info.height);
                row.sheet->SetSpriteInfo(0, info.width, info.height, 0.0f, 0.0f, 1.0f, 1.0f);
                if (row.icon != nullptr)
                    row.icon->SetSprite(UI::Sprite(row.sheet, 0));
            }
            else if (row.icon != nullptr)
            {
                // A save without a readable picture keeps the empty save's icon.
                row.icon->SetSprite(SaveLoadEmptySprite());
            }
            // The mark is only ever hidden in this method, so for an unreadable save it appears as
            // the cell template has it.
            if (readable)
                SaveLoadShow(row.corrupt, false);
            else
                SaveLoadTint(row.icon, UnreadableTint);
        }
        // An entry without a file has a negative index and keeps the texts its template came with.
        if (info.index >= 0)
        {
            SaveLoadSetText(row.date, readable ? System::DateTime(info.time).AsString() : corruptText);
            SaveLoadSetText(row.name, info.description);
        }
        rows.Add(row);
    }
}

void SaveLoadDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    if (loadMode)
    {
        SaveLoadShow(labelSave, false);
        SaveLoadShow(buttonSave, false);
    }
    else
    {
        SaveLoadShow(labelLoad, false);
        SaveLoadShow(buttonLoad, false);
    }

    const Save::SaveLoad* saves = Save::SaveLoad::Get();
    const Save::SaveLoad::Operation operation =
        saves != nullptr ? saves->GetOperation() : Save::SaveLoad::OperationNone;
    if (!IsBusy())
    {
        if (mainPage != nullptr)
            mainPage->SetActivePage(ListPage);
        // SelectedVersion is -1 without a valid selection, so loading needs a selected entry of
        // exactly InfoVersion. Saving stays enabled regardless, as ConfirmSave itself returns when
        // nothing is selected.
        SaveLoadEnable(buttonLoad, count > 0 && selected >= 0 && SelectedVersion() == InfoVersion);
        SaveLoadEnable(buttonSave, true);
        SaveLoadEnable(buttonCancel, true);
        SaveLoadEnable(buttonDelete, selected >= 0 && SelectedIndex() >= 0);
        // Each entry shows exactly one of its two frames: select for the chosen one, border for
        // the others. With a selection of -1 all of them show the plain border.
        for (int32_t i = 0; i < rows.GetCount(); ++i)
        {
            SaveLoadShow(rows[i].select, i == selected);
            SaveLoadShow(rows[i].border, i != selected);
        }
        return;
    }

    if (loadingImage != nullptr)
        loadingImage->SetRotation(angle);
    if (mainPage != nullptr)
        mainPage->SetActivePage(WaitPage);
    SaveLoadEnable(buttonLoad, false);
    SaveLoadEnable(buttonSave, false);
    SaveLoadEnable(buttonCancel, false);
    SaveLoadEnable(buttonDelete, false);
    // During a delete, or when the manager is idle but a step is still pending, none of the three
    // texts is touched, so the wait page keeps the one shown last instead of going blank.
    if (operation == Save::SaveLoad::OperationList || operation == Save::SaveLoad::OperationLoad ||
        operation == Save::SaveLoad::OperationSave)
    {
        SaveLoadShow(textPleaseWait, operation == Save::SaveLoad::OperationList);
        SaveLoadShow(textLoading, operation == Save::SaveLoad::OperationLoad);
        SaveLoadShow(textSaving, operation == Save::SaveLoad::OperationSave);
    }
}

void SaveLoadDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                    void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    // With seven entries the thumbnails answer to ids 4 to 10. The upper bound uses count, so
    // nothing past the last listing can be selected, and the index passed to Select is always in
    // range.
    if (code == UI::ElementEvent::LeftPressed && id >= FirstEntryId && id < count + FirstEntryId)
    {
        Select(id - FirstEntryId);
        return;
    }
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonCancel:
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        break;
    case ButtonSave:
        ConfirmSave();
        break;
    case ButtonLoad:
        ConfirmLoad();
        break;
    case ButtonDelete:
        ConfirmDelete();
        break;
    default:
        break;
    }
}

// Does not check the index itself; the caller keeps it within the list.
void SaveLoadDialog::Select(int32_t index)
{
    if (index != selected)
    {
        if (UI::UserInterface* ui = GetUserInterface())
            ui->Play(UI::UserInterface::SoundButtonPressed);
    }
    selected = index;
}

void SaveLoadDialog::ConfirmSave()
{
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    if (saves == nullptr || IsBusy() || selected < 0)
        return;
    saves->SetMinOperationTime(System::Time(ConfirmSeconds));
    // Only an entry with a file is asked about; an empty one is saved to at once. Any answer but
    // yes leaves before a flag is raised or an operation started, so the window stays idle.
    if (SelectedIndex() >= 0 &&
        MessageDialog::Ask(GetUserInterface(), System::String(ConfirmSavePath)) != MessageDialog::AnswerYes)
        return;
    // A window opened without a game link falls back to the current game loop for the save's name;
    // with neither, the name is empty.
    const GameLoop* running = game != nullptr ? game : GameLoop::Get();
    savePending = true;
    // Name and version go in before the operation starts. Writing InfoVersion here is what lets a
    // later listing recognise the save as loadable.
    saves->SetSaveName(running != nullptr ? running->name : System::String(), InfoVersion);
    // The manager is given the position in the list, not the index from SaveInfo; the same holds
    // for loading and deleting.
    saves->SetOperation(Save::SaveLoad::OperationSave, selected);
}

void SaveLoadDialog::ConfirmLoad()
{
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    // The version check also covers an empty selection, and repeats the button's condition for
    // callers that do not come through the button.
    if (saves == nullptr || IsBusy() || SelectedVersion() != InfoVersion)
        return;
    saves->SetMinOperationTime(System::Time(ConfirmSeconds));
    // The question depends on whether any game is running, not on the window's own game link, so
    // without a running game the load starts straight away.
    if (GameLoop::Get() != nullptr &&
        MessageDialog::Ask(GetUserInterface(), System::String(ConfirmLoadPath)) != MessageDialog::AnswerYes)
        return;
    loadPending = true;
    saves->SetOperation(Save::SaveLoad::OperationLoad, selected);
}

// Sets no least operation time, unlike saving and loading. Once the delete has finished,
// deletePending makes OnUpdate list again, and the selection is clamped to the shorter list.
void SaveLoadDialog::ConfirmDelete()
{
    Save::SaveLoad* saves = Save::SaveLoad::Get();
    if (saves == nullptr || IsBusy() || SelectedIndex() < 0)
        return;
    if (MessageDialog::Ask(GetUserInterface(), System::String(ConfirmDeletePath)) != MessageDialog::AnswerYes)
        return;
    deletePending = true;
    saves->SetOperation(Save::SaveLoad::OperationDelete, selected);
}
