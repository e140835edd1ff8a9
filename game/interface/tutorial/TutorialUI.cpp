/*
 * Binds the tutorial window's elements once at creation, then on each layout update matches the
 * visibility of both buttons to their enabled state and retries a postponed quit. A press of the
 * quit button and that retry both end in ReturnToMainMenu, which drops the request, postpones it
 * through returnPending or hands the menu's loop chain to the game loop. OnCreated has to run
 * first, because it assigns the id by which the quit press is recognised.
 */
#include "interface/tutorial/TutorialUI.h"

#include "application/GameLoop.h"
#include "application/LoopChain.h"
#include "interface/tutorial/TutorialPaths.h"
#include "save/SaveLoad.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TutorialUI, UI::DialogController);

namespace
{
    constexpr const wchar_t* TutorialCloseButtonName = L"buttonClose";

    // The element of the name in the container when it is of the class T; null otherwise.
    template <typename T>
    T* TutorialUIElement(UI::Element* container, const wchar_t* name)
    {
        // The type test comes before the static_cast, so an element that has the right name but
        // another class gives null instead of a wrongly typed pointer.
        UI::Element* element = container != nullptr ? container->FindElement(System::String(name)) : nullptr;
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    void ShowTutorialButtonWhileEnabled(UI::Element* button)
    {
        if (button != nullptr)
            SetTutorialElementFlag(button, UI::Element::FlagHidden, !button->IsEnabled());
    }
}

TutorialUI::TutorialUI()
    : preText(nullptr), postText(nullptr), imageTable(nullptr), nextButton(nullptr), quitButton(nullptr),
      returnPending(false)
{
}

TutorialUI::~TutorialUI() {}

TutorialUI* TutorialUI::Of(const UI::DialogInstance* window)
{
    return window != nullptr ? static_cast<TutorialUI*>(window->GetController(TypeId())) : nullptr;
}

void TutorialUI::OnCreated()
{
    UI::Element* container = GetContainer();
    preText = TutorialUIElement<UI::TextElement>(container, L"preText");
    postText = TutorialUIElement<UI::TextElement>(container, L"postText");
    imageTable = TutorialUIElement<UI::TableElement>(container, L"imageTable");
    nextButton = TutorialUIElement<UI::ButtonElement>(container, L"nextButton");
    quitButton = TutorialUIElement<UI::ButtonElement>(container, L"quitButton");
    if (nextButton != nullptr)
        nextButton->SetElementId(NextButtonId);
    if (quitButton != nullptr)
        quitButton->SetElementId(QuitButtonId);
    // The close button is searched for from the dialog, since it belongs to the window's frame and
    // not to the controller's container.
    if (_dialog != nullptr)
    {
        if (UI::Element* close = _dialog->FindElement(System::String(TutorialCloseButtonName)).Get())
            close->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    }
}

void TutorialUI::OnUpdateLayout()
{
    ShowTutorialButtonWhileEnabled(nextButton);
    ShowTutorialButtonWhileEnabled(quitButton);
    // A postponed quit is polled here: each layout update tries again until ReturnToMainMenu
    // clears the flag.
    if (returnPending)
        ReturnToMainMenu();
}

void TutorialUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code == UI::ElementEvent::ButtonActivated && id == QuitButtonId)
        ReturnToMainMenu();
}

void TutorialUI::ReturnToMainMenu()
{
    GameLoop* game = GameLoop::Get();
    // A next loop already set means that an exit is under way; clearing the flag also ends the
    // polling.
    if (game == nullptr || game->nextLoop != nullptr)
    {
        returnPending = false;
        return;
    }
    // A running save (the autosave too) is never cut off: the return waits for the manager to be idle.
    if (game->saveLoad != nullptr && game->saveLoad->GetOperation() != Save::SaveLoad::OperationNone)
    {
        returnPending = true;
        return;
    }
    returnPending = false;
    // The game's save manager goes before the menu loop makes its own, which becomes the current one.
    game->DeleteSaveLoad();
    game->ExitTo(LoopChain::BuildMenuChain());
}
