/*
 * Shows a question or notice from a dialog resource and turns the pressed button into an answer.
 * Opening writes each answer into its button as the element id, so the activation event brings it
 * back to OnElementEvent. From there it passes through a virtual handler to Answer, which sets the
 * result and closes the window. Ask waits for that result and deletes the box, while Tell returns
 * with the box still open.
 */
#include "interface/menus/MessageDialog.h"

#include "object/ExternalFactory.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(MessageDialog, UI::DialogInstance);

namespace
{
    struct MessageButton
    {
        const wchar_t* name;
        int32_t answer;
    };

    // A name the resource lacks is skipped on opening, so a box may show any subset of these four.
    const MessageButton MessageButtons[] = {
        {L"buttonCancel", MessageDialog::AnswerCancel},
        {L"buttonOk", MessageDialog::AnswerOk},
        {L"buttonYes", MessageDialog::AnswerYes},
        {L"buttonNo", MessageDialog::AnswerNo},
    };
}

MessageDialog::MessageDialog() {}

MessageDialog::MessageDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0)
{
}

MessageDialog::~MessageDialog() {}

void MessageDialog::OnOpened()
{
    DialogInstance::OnOpened();
    for (const MessageButton& button : MessageButtons)
    {
        Object::InternalPtr<UI::Element> element = FindElement(System::String(button.name));
        if (element.Get() != nullptr)
            element->SetElementId(button.answer);
    }
}

void MessageDialog::OnClosed() { DialogInstance::OnClosed(); }

void MessageDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                   void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    // The id goes through the virtual handlers rather than straight to Answer, so a derived box
    // can change what one button does.
    switch (id)
    {
    case AnswerCancel:
        OnCancel();
        break;
    case AnswerOk:
        OnOk();
        break;
    case AnswerYes:
        OnYes();
        break;
    case AnswerNo:
        OnNo();
        break;
    default:
        break;
    }
}

void MessageDialog::OnOk() { Answer(AnswerOk); }

void MessageDialog::OnCancel() { Answer(AnswerCancel); }

void MessageDialog::OnYes() { Answer(AnswerYes); }

void MessageDialog::OnNo() { Answer(AnswerNo); }

void MessageDialog::Answer(int32_t answer)
{
    // The result is set before the close, so that it is in place when the modal call hands it to
    // the asking code.
    SetDialogResult(answer);
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
}

void MessageDialog::SetParameter(int32_t index, const System::String& text)
{
    // The lookup goes by class and not by name, which is also what permits the static cast below.
    // In a resource with several texts only the one found first takes the parameter.
    Object::InternalPtr<UI::Element> element = FindElementType(UI::TextElement::TypeId());
    if (element.Get() != nullptr)
        static_cast<UI::TextElement*>(element.Get())->SetParameter(index, text);
}

const UI::Dialog* MessageDialog::FindDialog(const System::String& path)
{
    // Without a resource cache the dialog counts as missing, so callers have a single null case to
    // handle.
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    return cache != nullptr ? Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(path)))
                            : nullptr;
}

int32_t MessageDialog::Ask(UI::UserInterface* ui, const System::String& path)
{
    const UI::Dialog* dialog = FindDialog(path);
    // Tested before the box is created, so this early return leaves nothing to delete.
    if (ui == nullptr || dialog == nullptr)
        return AnswerCancel;
    MessageDialog* box = new MessageDialog(ui, dialog);
    const int32_t answer = ui->ShowDialog(box);
    delete box;
    return answer;
}

MessageDialog* MessageDialog::Tell(UI::UserInterface* ui, const System::String& path, const System::String& text)
{
    const UI::Dialog* dialog = FindDialog(path);
    if (ui == nullptr || dialog == nullptr)
        return nullptr;
    MessageDialog* box = new MessageDialog(ui, dialog);
    // Set before the box is added, so the window never appears with the parameter still unset.
    box->SetParameter(0, text);
    ui->AddDialog(box);
    return box;
}
