/*
 * Plays the part of the mouse for a scripted player: buttons, lists and spinners of the running
 * game's interface are worked by posting the event a real click or entry would send, then running
 * an interface frame to have it delivered. Build tools and the professions window are reached
 * through the category bars of the root toolbar, while entity windows are opened, used once and
 * closed again within one call. Actions read the outcome back from the interface or tool
 * controller where they can, so a refusal shows as a null, a false or a choice value. The
 * professions window and its table are kept between hires until the object is destroyed.
 */
#include "game/autopilot/PlayerHands.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/ImmigrationUI.h"
#include "interface/windows/ProfessionUI.h"
#include "interface/windows/ResourceLimitUI.h"
#include "interface/windows/SelectResourceUI.h"

#include "object/ExternalPtr.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/DialogController.h"
#include "ui/SpinnerElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/UserInterface.h"

namespace
{
    // The town bar's window of the professions.
    constexpr const wchar_t* HandsProfessionsWindowPath = L"Game/Presentation/Professions.rsc";

    // The entry of the bar of the kind and entry kind; -1 when the bar shows none.
    int32_t HandsEntryOf(const ToolbarDialog& bar, const ComponentDescription* kind, uint32_t entryKind)
    {
        // The first matching entry wins. The index returned counts for both GetEntry and
        // GetEntryElement of the same bar, so callers use it to find the button too.
        for (int32_t i = 0; i < bar.GetEntryCount(); ++i)
        {
            const Toolbar* entry = bar.GetEntry(i);
            // Descriptions are compared by address, so the kind passed in has to be the very
            // object the toolbar entry refers to, not another one read from the same path.
            if (entry != nullptr && entry->entryKind == entryKind && entry->targetDescription.Get() == kind)
                return i;
        }
        return -1;
    }
}

PlayerHands::PlayerHands(GameLoop& game) : game(game) {}

// Closes the professions window if Hire opened one. The toolbar button's action is a toggle, so it
// must not be run when the window is already gone, or it would open a new one.
PlayerHands::~PlayerHands()
{
    if (professions != nullptr && game.toolController != nullptr)
    {
        const Object::ExternalPtr<ComponentDescription> type{System::Filename(HandsProfessionsWindowPath)};
        // The controller is asked again because the stored pointer may be out of date; a different
        // or missing window is left alone.
        if (game.toolController->FindWindow(type.Get()) == professions)
            game.toolController->ToggleDescriptionWindow(type.Get());
    }
}

// Updates the interface alone. The game loop's own Update is not called here, so clicks do not
// move the town forward in time.
void PlayerHands::Frame() { game.userInterface->Update(System::Time()); }

void PlayerHands::Click(UI::DialogInstance* window, UI::Element* element, int32_t id)
{
    // The event is queued, not handled on the spot, which is why the frame follows at once:
    // callers read the result of the click straight after this method returns.
    game.userInterface->PostEvent(window, element, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
    Frame();
}

ToolbarDialog* PlayerHands::RootBar()
{
    // Looks the bar up afresh at each use, as it is run a second time below when a frame may have
    // added the bar in between.
    auto shown = [this]() -> ToolbarDialog* {
        for (auto it = game.userInterface->GetFirstDialog(); it.IsValid(); it.Next())
        {
            auto* bar = dynamic_cast<ToolbarDialog*>(*it);
            // Category bars are ToolbarDialogs as well; having no parent is what tells the root
            // bar from them.
            if (bar != nullptr && bar->GetParent() == nullptr)
                return bar;
        }
        return nullptr;
    };
    // A game not yet updated shows its bar from its first frame on.
    if (shown() == nullptr && game.userInterface->GetAddDialogCount() > 0)
        Frame();
    return shown();
}

// Finds the category by looking through the child entries of the root bar's descriptions, so no
// bar has to be opened just to search it. One that is already open is returned as it stands.
ToolbarDialog* PlayerHands::OpenCategoryOf(const ComponentDescription* kind, uint32_t entryKind)
{
    ToolbarDialog* root = RootBar();
    for (int32_t c = 0; root != nullptr && c < root->GetEntryCount(); ++c)
    {
        const Toolbar* entry = root->GetEntry(c);
        // Root entries that open no category, such as the speed buttons, have nothing to search
        // and are passed over.
        if (entry == nullptr || entry->entryKind != ToolbarSubToolbar)
            continue;
        bool holds = false;
        for (int32_t i = 0; i < entry->childEntries.GetCount() && !holds; ++i)
        {
            const Toolbar* child = entry->childEntries[i].Get();
            // Both the entry kind and the description must match, since one description could
            // stand behind entries of different kinds. The loop ends at the first match.
            holds = child != nullptr && child->entryKind == entryKind && child->targetDescription.Get() == kind;
        }
        if (!holds)
            continue;
        // The bar its button opens joins the interface in the frame after the click, laid out with its buttons
        // following the town.
        if (root->GetOpenSubIndex() != c)
        {
            // Clicked only while another category or none is open: the same button closes its own
            // category, as CloseCategory relies on, so a second click would shut the bar that is
            // wanted.
            Click(root, root->GetEntryElement(c), c);
            Frame();
        }
        category = root->GetOpenSubToolbar();
        return category;
    }
    return nullptr;
}

void PlayerHands::CloseCategory()
{
    // There is no separate close button to use, so the open category's own button is clicked once
    // more. With nothing open, no click is sent.
    ToolbarDialog* root = RootBar();
    if (root != nullptr && root->GetOpenSubToolbar() != nullptr)
        Click(root, root->GetEntryElement(root->GetOpenSubIndex()), root->GetOpenSubIndex());
    category = nullptr;
}

// On success the category stays open and the tool stays in hand, so the caller must end with
// DropTool. On failure that has been done already and the problem text is filled in.
Tool* PlayerHands::TakeTool(ComponentDescription* kind, std::string& problem)
{
    ToolbarDialog* bar = OpenCategoryOf(kind, ToolbarBuildTool);
    if (bar == nullptr)
    {
        problem = "no category of the build bar holds its button";
        return nullptr;
    }
    const int32_t i = HandsEntryOf(*bar, kind, ToolbarBuildTool);
    UI::Element* button = i >= 0 ? bar->GetEntryElement(i) : nullptr;
    Tool* tool = nullptr;
    if (button == nullptr)
        problem = "its build bar button is missing";
    else if (kind->GetDescription<ToolbarDescription>() == nullptr)
        problem = "its build bar button is blank";
    else if (!button->IsEnabled())
        problem = "its build bar button is disabled";
    else
    {
        // The posted event reports an activation; the check state is set separately beforehand, so
        // that the button is already checked when the event is handled.
        if (auto* check = dynamic_cast<UI::CheckElement*>(button))
            check->EnableCheck(true);
        Click(bar, button, i);
        // Can be read at once because Click has run the frame that delivers the event.
        tool = game.toolController->tool;
        // Comparing the description catches a tool left over from an earlier action, which would
        // otherwise pass for the one just asked for.
        if (tool == nullptr || tool->description != kind)
        {
            problem = "its build bar button hands over no tool of it";
            tool = nullptr;
        }
    }
    // Reached with null from each refusal above, including a wrong tool, so neither a foreign tool
    // nor an open category is left behind.
    if (tool == nullptr)
        DropTool();
    return tool;
}

void PlayerHands::DropTool()
{
    // The tool is let go before the category is closed, and closing it runs another frame when a
    // category was open.
    game.toolController->SetTool(nullptr);
    CloseCategory();
}

UI::DialogInstance* PlayerHands::OpenWindow(ComponentEntity* entity)
{
    // The frame is run only when a window came back, so that its panels are joined and laid out
    // before a caller looks for them.
    UI::DialogInstance* window = ToolController::OpenEntityWindow(entity);
    if (window != nullptr)
        Frame();
    return window;
}

// Opens the window, picks the kind in its list and closes the window again. ChoiceWaiting asks the
// caller to come back later, while ChoiceNotListed is final for the callers in this program.
PlayerHands::Choice PlayerHands::Choose(ComponentEntity* entity, const ComponentDescription* kind)
{
    UI::DialogInstance* window = OpenWindow(entity);
    if (window == nullptr)
        return ChoiceNotListed;
    SelectResourceUI* panel = nullptr;
    for (uint32_t type : {CropUI::TypeId(), OrchardUI::TypeId(), PastureUI::TypeId()})
    {
        // The three panel types share the SelectResourceUI base, so the rest of the method works
        // on whichever the window has. The first one found is kept.
        if (panel == nullptr)
            panel = static_cast<SelectResourceUI*>(window->GetController(type));
    }
    const EntityUI* host = EntityUI::Of(window);
    // A window without an EntityUI is treated as showing its normal page, so its list is tried at
    // once instead of waiting for building to finish.
    const int32_t page = host != nullptr ? host->GetActivePage() : EntityUI::PageNormal;
    Choice choice = ChoiceWaiting;
    if (panel == nullptr || panel->combo == nullptr)
        choice = ChoiceNotListed;
    else if (page != EntityUI::PageConstruction && page != EntityUI::PageRemoval)
    {
        // The list's items carry the town's index of the kind they show.
        const TownManager& town = *game.townManager;
        UI::ComboElement& list = *panel->combo;
        // Past the construction and removal pages the answer is a refusal until an item proves
        // otherwise; the loop condition uses the same value to stop after the pick.
        choice = ChoiceNotListed;
        for (int32_t item = 0; item < list.GetItemCount() && choice == ChoiceNotListed; ++item)
        {
            const int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(list.GetItemData(item)));
            // An item may carry a value that is no template index, so the range is tested before
            // the town is asked for the template.
            if (index < 0 || index >= town.GetKnownTemplateCount() || town.GetKnownTemplate(index) != kind)
                continue;
            // As the drop-down's pick: the item current, the selection handed to the combo's window.
            list.SetCurrentItem(item);
            game.userInterface->PostEvent(window, &list, UI::ElementEvent::SelectionChanged, list.GetElementId(),
                                          item, 0, 0, nullptr);
            Frame();
            choice = ChoiceMade;
        }
    }
    // Reached by each path that opened the window, so a choice that has to wait does not leave
    // windows piling up second after second.
    game.userInterface->CloseDialog(window);
    return choice;
}

// Adds one citizen to the trade and reports whether the window's own count went up. Callers that
// want several call it again for each.
bool PlayerHands::Hire(const Profession* trade)
{
    if (table == nullptr)
    {
        // The window of the town bar's button, kept open from here on.
        const Object::ExternalPtr<ComponentDescription> type{System::Filename(HandsProfessionsWindowPath)};
        // A missing description, category or button ends in the false below. The window's toolbar
        // entry is found in the same way as a build tool's, only with another entry kind.
        ToolbarDialog* bar = type.IsNull() ? nullptr : OpenCategoryOf(type.Get(), ToolbarDescriptionWindow);
        const int32_t i = bar != nullptr ? HandsEntryOf(*bar, type.Get(), ToolbarDescriptionWindow) : -1;
        if (i < 0 || bar->GetEntryElement(i) == nullptr)
            return false;
        // The window the click opens joins the interface, with its numbers, in the frame after.
        if (game.toolController->FindWindow(type.Get()) == nullptr)
        {
            Click(bar, bar->GetEntryElement(i), i);
            Frame();
        }
        professions = game.toolController->FindWindow(type.Get());
        // The category bar was needed just to reach the button; the professions window stays open
        // without it.
        CloseCategory();
        table = professions != nullptr ? static_cast<ProfessionUI*>(professions->GetController(ProfessionUI::TypeId()))
                                       : nullptr;
        if (table == nullptr)
            return false;
    }
    // The table maps a trade to its row, and the editors, job numbers and counts are all indexed
    // by that row.
    const auto row = table->indices.Find(trade);
    if (!row.IsValid())
        return false;
    const int32_t i = row->value;
    UI::NumberEditElement* spinner = table->editors[i];
    if (spinner == nullptr)
        return false;
    const int32_t citizens = spinner->GetValue();
    const int32_t jobs = table->jobNumbers[i] != nullptr ? table->jobNumbers[i]->GetIntValue() : 0;
    // The spinner's maximum holds back hiring without spare laborers, the job number hiring beyond
    // the workplaces. With 3 citizens and 3 jobs a bound trade is refused, while one that works
    // without a workplace may go to 4.
    if (citizens >= spinner->GetMaxValue() || (!trade->worksWithoutWorkplace && citizens >= jobs))
        return false;
    // As the spinner's increment: the value stepped up, the change handed to the window.
    spinner->SetValue(citizens + 1);
    game.userInterface->PostEvent(professions, spinner, UI::ElementEvent::ValueChanged,
                                  ProfessionUI::FirstSpinnerId + i, 0, 0, 0, nullptr);
    Frame();
    // The spinner was set by hand, so its value proves nothing; the count kept by the window does.
    // Going from 3, a hire is reported once it shows 4 or more.
    return table->counts[i] > citizens;
}

// Also accepts a null storage, which simply gives false, so a caller need not check that the
// building exists.
bool PlayerHands::SetLimit(ComponentEntity* storage, int32_t resourceClass, int32_t units)
{
    UI::DialogInstance* window = storage != nullptr ? OpenWindow(storage) : nullptr;
    if (window == nullptr)
        return false;
    bool set = false;
    // A storage window can hold one limit panel for each resource class, so the controllers are
    // walked until the panel of the wanted class is found.
    for (int32_t i = 0; i < window->GetControllerCount() && !set; ++i)
    {
        UI::DialogController* controller = window->GetControllerAt(i);
        // The type is checked before the cast because the window's other controllers are in the
        // same list.
        auto* limit = controller->IsDerivedFrom(ResourceLimitUI::TypeId()) ? static_cast<ResourceLimitUI*>(controller)
                                                                            : nullptr;
        if (limit == nullptr || limit->spinner == nullptr || limit->GetResourceClass() != resourceClass)
            continue;
        // As the units typed into its spinner: the value set, the change handed to the window.
        limit->spinner->SetValue(units);
        game.userInterface->PostEvent(window, limit->spinner, UI::ElementEvent::ValueChanged, ResourceLimitUI::LimitId,
                                      0, 0, 0, nullptr);
        Frame();
        // Means that the value was entered and delivered; the limit the town ends up with is not
        // read back.
        set = true;
    }
    game.userInterface->CloseDialog(window);
    return set;
}

bool PlayerHands::Allow(ComponentEntity* building)
{
    UI::DialogInstance* window = OpenWindow(building);
    if (window == nullptr)
        return false;
    auto* hall = static_cast<ImmigrationUI*>(window->GetController(ImmigrationUI::TypeId()));
    UI::ButtonElement* allow = hall != nullptr ? hall->buttonAllow : nullptr;
    // A click is posted straight to the element, so the conditions a real pointer would meet,
    // enabled and visible, have to be tested here.
    const bool pressed = allow != nullptr && allow->IsEnabled() && allow->IsVisible();
    if (pressed)
        Click(window, allow, ImmigrationUI::AllowId);
    game.userInterface->CloseDialog(window);
    return pressed;
}
