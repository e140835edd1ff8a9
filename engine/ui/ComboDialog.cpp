/*
 * Runs the open drop-down of a combo box, from fitting its list to the combo until it closes.
 * Layout keeps it attached to the combo, the per-frame update watches for presses elsewhere, and a
 * selection event from the list is passed on to the combo and then to the combo's dialog. The
 * combo and this dialog point at each other, so whichever goes first has to clear the other's
 * pointer; closing and destruction both do so here.
 */
#include "ui/ComboDialog.h"

#include "input/Device.h"
#include "input/InputCodes.h"
#include "ui/ClipRegionElement.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/Element.h"
#include "ui/ListElement.h"
#include "ui/UserInterface.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ComboDialog, UI::DialogInstance);

    ComboDialog::ComboDialog() : _list(nullptr), _owner(nullptr), _combo(nullptr) {}

    ComboDialog::ComboDialog(UserInterface* ui, Element* root, DialogInstance* owner, ComboElement* combo)
        : DialogInstance(ui, root, nullptr, nullptr, nullptr, 0), _list(nullptr), _owner(owner), _combo(combo)
    {
        _list = static_cast<ListElement*>(FindElementType(ListElement::TypeId()).Get());
        if (_list == nullptr)
            return;
        // OnElementEvent accepts only id 0, so this id is what ties the selection event to the
        // list.
        _list->SetElementId(0);
        _list->SetFlagsOnOff(Element::FlagEvents, 0);
        FitToCombo();
    }

    ComboDialog::~ComboDialog()
    {
        // Still set only if neither OnClosed nor Abandon has run; the combo would otherwise keep a
        // pointer to a deleted dialog.
        if (_combo != nullptr)
            _combo->ForgetDropDown(this);
    }

    void ComboDialog::FitToCombo()
    {
        if (_combo == nullptr || _root == nullptr)
            return;
        auto* clip = static_cast<ClipRegionElement*>(FindElementType(ClipRegionElement::TypeId()).Get());
        Element* content =
            _list->ChildCount() > ListElement::SlotContent ? _list->Child(ListElement::SlotContent) : nullptr;
        if (clip == nullptr || content == nullptr || !content->IsDerivedFrom(ContainerElement::TypeId()))
            return;
        auto* container = static_cast<ContainerElement*>(content);
        int32_t contentWidth = 0;
        int32_t contentHeight = 0;
        // Measures the content if needed, so the natural size is known before the container is
        // changed.
        clip->GetContentSize(contentWidth, contentHeight);
        int32_t comboWidth = 0;
        int32_t comboHeight = 0;
        _combo->GetPaddedSize(comboWidth, comboHeight);

        int32_t width = container->GetWidth();
        // A combo 200 wide with paddings of 4 and 6 leaves 190. Content 120 wide makes the
        // container 190 wide; content 250 wide leaves the width unset, so the list may be wider
        // than the combo.
        const int32_t freeWidth = comboWidth - container->GetLeftPad() - container->GetRightPad();
        if (width <= 0 && contentWidth < freeWidth)
            width = freeWidth;
        int32_t height = container->GetHeight();
        const int32_t freeHeight = comboHeight - container->GetTopPad() - container->GetBottomPad();
        if (height <= 0 && contentHeight < freeHeight)
            height = freeHeight;
        container->SetSize(width, height);
        container->SetNeedsSizeCalc();
    }

    void ComboDialog::Close()
    {
        if (_userInterface != nullptr)
            _userInterface->CloseDialog(this);
    }

    void ComboDialog::Abandon()
    {
        _combo = nullptr;
        _owner = nullptr;
    }

    void ComboDialog::OnUpdateLayout()
    {
        DialogInstance::OnUpdateLayout();
        if (_combo == nullptr)
            return;
        // The combo's dialog was closed (and kept): the combo is not shown any more, nor its drop-down.
        if (_owner != nullptr && _userInterface != nullptr && !_userInterface->IsDialogOpen(_owner))
        {
            // Returns without moving the dialog, since the combo's position no longer matters once
            // it is closing.
            Close();
            return;
        }
        SetUpperLeft(_combo->GetLayoutLeft(), _combo->GetLayoutBottom(), false);
    }

    void ComboDialog::OnUpdate(const System::Time& time)
    {
        DialogInstance::OnUpdate(time);
        const Input::Device* input = Input::Device::Get();
        if (input == nullptr || _userInterface == nullptr)
            return;
        const int32_t mouse = Input::Device::Mouse;
        if (!input->Pressed(mouse, 0, Input::MouseLeftButton) && !input->Pressed(mouse, 0, Input::MouseMiddleButton) &&
            !input->Pressed(mouse, 0, Input::MouseRightButton))
            return;
        // The cursor is brought into the dialog's coordinates by the interface scale and cut to
        // whole units: at scale 1.5 a cursor value of 101 becomes 151.
        const float scale = _userInterface->GetUIScale();
        const int32_t x =
            static_cast<int32_t>(static_cast<float>(input->GetValue(mouse, 0, Input::MouseCursorX)) * scale);
        const int32_t y =
            static_cast<int32_t>(static_cast<float>(input->GetValue(mouse, 0, Input::MouseCursorY)) * scale);
        if (!Contains(x, y))
            Close();
    }

    void ComboDialog::OnElementEvent(Element*, int32_t code, int32_t id, int32_t a, int32_t, int32_t, void*)
    {
        if (code != ElementEvent::SelectionChanged || id != 0 || _combo == nullptr || _list == nullptr)
            return;
        // Local copies, because closing clears both members through OnClosed and Abandon.
        ComboElement* combo = _combo;
        DialogInstance* owner = _owner;
        combo->SetCurrentItem(a);
        if (_userInterface != nullptr)
            _userInterface->Play(UserInterface::SoundButtonActivated);
        // Returns at once when the list's selection is the index just set; a different selection
        // replaces it.
        combo->SetCurrentItem(_list->GetCurrentSelection());
        // The combo already holds the new item when its dialog hears of it, so a handler can read
        // the text or data from the combo. With no owner the choice still takes effect,
        // unannounced.
        if (owner != nullptr)
            owner->OnElementEvent(combo, ElementEvent::SelectionChanged, combo->GetElementId(), a, 0, 0, nullptr);
        Close();
    }

    void ComboDialog::OnClosed()
    {
        DialogInstance::OnClosed();
        // Has to come before Abandon, which clears the pointer used here. Afterwards the
        // destructor finds no combo and does nothing more.
        if (_combo != nullptr)
            _combo->ForgetDropDown(this);
        Abandon();
    }
}
