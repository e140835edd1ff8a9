#pragma once

#include "system/Api.h"
#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class ComboElement;
    class Element;
    class ListElement;
    class UserInterface;

    // The drop-down of a combo box: a modal dialog without a resource on the list its combo built, kept with its
    // upper left corner at the combo's lower left corner. A press of any mouse button outside it closes it; a
    // press on an item makes that item the combo's current one, plays the activation sound, tells the combo's
    // dialog (SelectionChanged with the combo's element id and the index, handed over at once) and closes it.
    //
    // The combo and its dialog are not owned. The combo forgets the drop-down when it closes; a combo destroyed
    // while the drop-down is open closes it first, and a drop-down whose combo's dialog is no longer open closes
    // at its next layout or update, so that neither is used after it is gone.
    class QUENDLE_API ComboDialog : public DialogInstance
    {
        REFLECTED_TYPE(ComboDialog);

    public:
        // Empty, for the type record.
        ComboDialog();
        // The dialog on the root (owned from then on), no parent, flags 0; the list found in the root gets element
        // id 0 and the events flag, and its content container is widened (heightened) to the combo's padded width
        // (height) less the container's paddings when it has no configured size and its content is smaller.
        ComboDialog(UserInterface* ui, Element* root, DialogInstance* owner, ComboElement* combo);
        ~ComboDialog() override;

        // The drop-down follows the combo; it closes when the combo's dialog is no longer open.
        void OnUpdateLayout() override;
        // A press of any mouse button outside the dialog closes it.
        void OnUpdate(const System::Time& time) override;
        // SelectionChanged of the list (id 0) picks the item; every other event is ignored.
        void OnElementEvent(Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override;
        // The base's closing, then the combo forgets it and it forgets the combo and its dialog.
        void OnClosed() override;

        ListElement* GetList() const { return _list; }
        DialogInstance* GetOwner() const { return _owner; }
        ComboElement* GetCombo() const { return _combo; }

    private:
        friend class ComboElement;

        // Forgets the combo and its dialog: the drop-down does nothing further with them.
        void Abandon();
        // Fits the list's content container to the combo.
        void FitToCombo();
        // Closes the dialog through its interface.
        void Close();

        ListElement* _list;
        DialogInstance* _owner;
        ComboElement* _combo;
    };
}
