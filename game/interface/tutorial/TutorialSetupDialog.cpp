/*
 * Confines the player to chosen parts of the interface during a tutorial step and can point at a
 * target with a highlight window. Locking sets the system-disabled flag on the elements of every
 * window and then clears it below the allowed ones. Update repeats this, so windows opened during
 * the step are covered too. The setup stores no pointer to its highlight: it is found again by
 * type in the interface's window list, both to avoid a second one and to close it in End.
 */
#include "interface/tutorial/TutorialSetupDialog.h"

#include "application/GameLoop.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "interface/tutorial/TutorialPaths.h"
#include "io/Serializer.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(TutorialSetupDialog, TutorialSetup);

namespace
{
    constexpr int32_t TutorialSetupDialogBlockVersion = 0;

    // Sets or clears the system-disabled flag on the element and everything below it.
    void SetTreeSystemDisabled(UI::Element* element, bool disabled)
    {
        if (element == nullptr)
            return;
        SetTutorialElementFlag(element, UI::Element::FlagSystemDisabled, disabled);
        for (int32_t i = 0; i < element->ChildCount(); ++i)
            SetTreeSystemDisabled(element->Child(i), disabled);
    }

    void SetInterfaceSystemDisabled(const UI::UserInterface* ui, bool disabled)
    {
        if (ui == nullptr)
            return;
        for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
        {
            if (*it != nullptr)
                SetTreeSystemDisabled((*it)->GetRoot(), disabled);
        }
    }
}

TutorialSetupDialog::TutorialSetupDialog() : arrowRotation(0), targetIndex(0) {}

TutorialSetupDialog::~TutorialSetupDialog() {}

bool TutorialSetupDialog::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialSetupDialogBlockVersion);
    serializer.Serialize(allowedElements);
    serializer.Serialize(closeWindows);
    serializer.Serialize(targetElement);
    highlightDialog.Serialize(serializer);
    serializer.Serialize(arrowRotation);
    targetDescription.Serialize(serializer);
    serializer.Serialize(targetIndex);
    return !serializer.HasFailed();
}

void TutorialSetupDialog::Start()
{
    // Locking comes first because CloseLockedToolbars decides by the flags it leaves behind.
    LockInterface();
    CloseLockedToolbars();
    // Passing false skips the search for an existing highlight. The previous step's End may have
    // closed its highlight in this same update while it is still in the list, and it would
    // otherwise be mistaken for this step's own.
    ShowHighlight(false);
    CloseWindows();
}

void TutorialSetupDialog::Update(const System::Time&)
{
    LockInterface();
    ShowHighlight(true);
}

void TutorialSetupDialog::End()
{
    UnlockInterface();
    if (TutorialHighlightDialog* highlight = FindHighlight())
    {
        if (UI::UserInterface* ui = TutorialUserInterface())
            ui->CloseDialog(highlight);
    }
}

void TutorialSetupDialog::LockInterface()
{
    // Everything is disabled first and the allowed trees are released afterwards; the reverse
    // order would lock them again. The tutorial window gets no exception here.
    SetInterfaceSystemDisabled(TutorialUserInterface(), true);
    // A path that finds nothing yet is skipped, and takes effect on a later update once its window
    // is open. Only the element and its descendants are released, not its parents.
    for (int32_t i = 0; i < allowedElements.GetCount(); ++i)
        SetTreeSystemDisabled(FindTutorialElement(allowedElements[i]), false);
}

// Clears the flag on all elements without regard to what it was before the step, since no earlier
// state is kept.
void TutorialSetupDialog::UnlockInterface() { SetInterfaceSystemDisabled(TutorialUserInterface(), false); }

bool TutorialSetupDialog::ShowsHighlight()
{
    // A highlight needs its dialog resource; it points at a building of the target type or at the target element.
    return highlightDialog.IsValid() && (!targetElement.IsEmpty() || TutorialLinked(targetDescription) != nullptr);
}

TutorialHighlightDialog* TutorialSetupDialog::FindHighlight()
{
    const UI::UserInterface* ui = TutorialUserInterface();
    // A setup that shows no highlight of its own gets null, so its End does not close one
    // belonging to something else.
    if (ui == nullptr || !ShowsHighlight())
        return nullptr;
    for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
    {
        if (*it != nullptr && (*it)->IsA(TutorialHighlightDialog::TypeId()))
            return static_cast<TutorialHighlightDialog*>(*it);
    }
    return nullptr;
}

void TutorialSetupDialog::ShowHighlight(bool fromUpdate)
{
    UI::UserInterface* ui = TutorialUserInterface();
    if (ui == nullptr || !ShowsHighlight())
        return;
    // This also covers the highlight just added by Start: while it is still joining, FindHighlight
    // might not see it, and the pending count prevents a duplicate.
    if (ui->GetAddDialogCount() > 0)
        return;  // a window still joins the interface: the next update tries again
    if (fromUpdate && FindHighlight() != nullptr)
        return;
    const GameLoop* game = GameLoop::Get();
    const TownManager* town = game != nullptr ? game->townManager : nullptr;
    const ComponentDescription* building = TutorialLinked(targetDescription);
    // The index counts from 0, so targetIndex 2 needs at least 3 buildings of the type. Until then
    // the target element is tried instead, and once a highlight is up, Update does not move it to
    // a building that appears later.
    if (building != nullptr && town != nullptr && targetIndex >= 0 &&
        town->CountBuildingsOfType(building) > targetIndex)
    {
        ComponentEntity* entity = town->GetBuildingOfType(building, targetIndex);
        ui->AddDialog(
            new TutorialHighlightDialog(ui, highlightDialog.Get(), nullptr, nullptr, arrowRotation, entity));
        return;
    }
    UI::DialogInstance* window = nullptr;
    UI::Element* element = FindTutorialElement(ui, targetElement, &window);
    // With no target present yet nothing is added, and the next update tries again.
    if (element == nullptr)
        return;
    ui->AddDialog(new TutorialHighlightDialog(ui, highlightDialog.Get(), window, element, arrowRotation, nullptr));
}

void TutorialSetupDialog::CloseLockedToolbars()
{
    const UI::UserInterface* ui = TutorialUserInterface();
    if (ui == nullptr)
        return;
    // Closing queues the bar's removal: the stack walked here stays as it is.
    for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
    {
        if (*it == nullptr || !(*it)->IsA(ToolbarDialog::TypeId()))
            continue;
        ToolbarDialog* bar = static_cast<ToolbarDialog*>(*it);
        const int32_t open = bar->GetOpenSubIndex();
        // Only an open sub-toolbar whose own entry is locked gets closed; one under an allowed
        // entry stays open. The range test comes first because the open index may not name an
        // entry.
        if (open >= 0 && open < bar->GetEntryCount() && bar->GetEntryElement(open) != nullptr &&
            bar->GetEntryElement(open)->IsSystemDisabled())
            bar->CloseSubToolbar();
    }
}

void TutorialSetupDialog::CloseWindows()
{
    UI::UserInterface* ui = TutorialUserInterface();
    const GameLoop* game = GameLoop::Get();
    ToolController* tools = game != nullptr ? game->toolController : nullptr;
    if (ui == nullptr)
        return;
    for (int32_t i = 0; i < closeWindows.GetCount(); ++i)
    {
        // Each path closes at most one window, the first match. Listing a path twice does not
        // reliably close two, as a closed window may still be in the list.
        UI::DialogInstance* window = FindTutorialDialog(ui, closeWindows[i]);
        if (window == nullptr)
            continue;
        Object::Base* owner = static_cast<Object::Base*>(window->GetUserObject());
        if (owner != nullptr && owner->IsA(ComponentDescription::TypeId()) && tools != nullptr)
        {
            // Description windows are tracked by the tool controller, so they are closed through
            // it, and the direct close below is skipped.
            tools->ToggleDescriptionWindow(static_cast<ComponentDescription*>(owner));
            continue;
        }
        // The tool is dropped before an entity's window closes, so the player is not left with a
        // tool still working on that entity. Without a tool controller the window is just closed
        // directly.
        if (owner != nullptr && owner->IsA(ComponentEntity::TypeId()) && tools != nullptr)
            tools->SetTool(nullptr);
        ui->CloseDialog(window);
    }
}
