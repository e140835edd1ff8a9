/*
 * Turns new log entries into short-lived notices in a strip of slots, some with a popup window as
 * well. OnOpened collects the slots and marks where the log stands; OnUpdate then ages the
 * notices, adds those for entries past that mark and trims them to the slot count. OnUpdateLayout
 * slides the strip and copies notice k into slot k, and a press on slot k's button leads through
 * the same index back to the entry and its tile. Notices and popups refer to an entry by its index
 * in the log, which NotifyEntry checks at each lookup.
 */
#include "interface/hud/EventNotifyDialog.h"

#include "application/EventLog.h"
#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/PanelElements.h"
#include "world/tilemap/TileMap.h"

#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/RibbonElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(EventNotifyDialog, UI::DialogInstance);
REFLECTED_TYPE_DEFINE(EventPopupDialog, UI::DialogInstance);

namespace
{
    // The running game's event log; null without a game.
    const EventLog* NotifyLog()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->eventLog : nullptr;
    }

    // The entry of the index; null when the log has none.
    const EventLog::Entry* NotifyEntry(int32_t index)
    {
        const EventLog* log = NotifyLog();
        return log != nullptr && index >= 0 && index < log->GetEntryCount() ? &log->GetEntry(index) : nullptr;
    }

    // The icon of the number from the sheet the image shows its sprite from; an invalid sprite without an image or
    // when the sheet has no such icon.
    UI::Sprite NotifyIcon(const UI::ImageElement* image, int32_t number)
    {
        if (image == nullptr)
            return UI::Sprite();
        // The number 7 gives the name "EventIcon7", looked up in whatever sheet the image's
        // present sprite belongs to. The image therefore needs a sprite before the first icon is
        // asked for.
        return UI::Sprite(image->GetSprite().GetSpriteSheet(),
                          System::String::Format(EventNotifyDialog::IconFormat, number));
    }

    void NotifyColour(UI::Element* element, uint32_t colour)
    {
        if (element != nullptr)
            element->SetColor(colour);
    }

    void NotifyBorderColour(UI::Element* element, uint32_t colour)
    {
        // An element without a border passes null on, which NotifyColour ignores.
        if (element != nullptr)
            NotifyColour(element->GetBorder().Get(), colour);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// EventNotifyDialog

EventNotifyDialog::EventNotifyDialog() : toolbarDialog(nullptr), ribbonOffset(0.0f), lastSeenEvent(-1), ribbon(nullptr) {}

// The toolbar is a plain pointer that this class does not delete. Each layout pass reads its
// root's width, so it has to live as long as the strip is laid out.
EventNotifyDialog::EventNotifyDialog(UI::UserInterface* ui, const UI::Dialog* dialog, UI::DialogInstance* toolbar)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0),
      toolbarDialog(toolbar),
      ribbonOffset(0.0f),
      lastSeenEvent(-1),
      ribbon(nullptr)
{
}

EventNotifyDialog::~EventNotifyDialog() = default;

void EventNotifyDialog::OnOpened()
{
    ribbon = FindElement(System::String(L"ribbonNotify")).Get();
    slots.SetCount(0);
    UI::RibbonElement* content = PanelElements::FindInWindow<UI::RibbonElement>(this, L"notifyContent");
    for (int32_t i = 0; content != nullptr && i < content->ChildCount(); ++i)
    {
        NotifySlot slot;
        slot.element = content->Child(i);
        slot.image = PanelElements::Find<UI::ImageElement>(slot.element, L"notifyImage");
        slot.button = PanelElements::Find<UI::ButtonElement>(slot.element, L"notifyButton");
        // The id carries the slot's number, which OnElementEvent gets back by subtracting
        // FirstSlotId.
        PanelElements::SetId(slot.button, FirstSlotId + i);
        slots.Add(slot);
    }
    // The newest entry counts as seen, so that the first one logged after it shows even when it comes before the
    // window's first update (the game's fade-in holds the updates back).
    const EventLog* log = NotifyLog();
    // An empty log gives -1, so OnUpdate then starts at entry 0.
    lastSeenEvent = log != nullptr ? log->GetEntryCount() - 1 : -1;
}

void EventNotifyDialog::OnClosed() {}

int32_t EventNotifyDialog::TargetOffset(int32_t notices, int32_t toolbarWidth, int32_t ownWidth)
{
    if (notices <= 0)
        return 0;
    // A toolbar 300 wide, a strip 200 wide and 3 notices give 300 - 200 + 44 + 40 * 2 = 224.
    return toolbarWidth - ownWidth + FirstNoticeOffset + NoticeWidth * (notices - 1);
}

void EventNotifyDialog::OnUpdateLayout()
{
    UI::Element* root = GetRoot();
    const UI::Element* toolbarRoot = toolbarDialog != nullptr ? toolbarDialog->GetRoot() : nullptr;
    if (root != nullptr)
    {
        const int32_t target = TargetOffset(notes.GetCount(), toolbarRoot != nullptr ? toolbarRoot->GetLayoutWidth() : 0,
                                            root->GetLayoutWidth());
        // The offset is kept as a float because a step can be smaller than half a unit. On the way
        // to 224 the value 222 becomes 222.4; if the rounded 222 were stored, the strip would stop
        // there for good. From 0 the first two passes give 44.8 and 80.64, so paddings of 45 and
        // 81.
        ribbonOffset = ribbonOffset * (1.0f - SlideShare) + static_cast<float>(target) * SlideShare;
        root->SetPadding(0, static_cast<int32_t>(ribbonOffset + 0.5f), 0, BottomPadding);
    }
    PanelElements::Show(ribbon, true);
    for (int32_t k = 0; k < slots.GetCount(); ++k)
        FillSlot(slots[k], k < notes.GetCount() ? &notes[k] : nullptr);
}

void EventNotifyDialog::FillSlot(const NotifySlot& slot, const Notification* note) const
{
    const uint32_t colour = note != nullptr ? note->colour : FreeSlotColour;
    const UI::Sprite icon = note != nullptr ? note->icon : UI::Sprite();
    const EventLog::Entry* entry = note != nullptr ? NotifyEntry(note->event) : nullptr;
    // The tile is read from the log at each pass, not from the notice. A free slot has no entry
    // and so counts as not clickable.
    const bool clickable = entry != nullptr && entry->tile >= 0;
    // A free slot keeps its image's sprite: the first slot's names the sheet of the icons.
    if (slot.image != nullptr && note != nullptr)
        slot.image->SetSprite(icon);
    else
        NotifyColour(slot.image, FreeSlotColour);
    NotifyBorderColour(slot.image, colour);
    // Image and button take turns: one of the two is shown, never both. A free slot falls to the
    // image, so its button cannot be pressed.
    PanelElements::Show(slot.image, !clickable);
    PanelElements::Show(slot.button, clickable);
    if (slot.button != nullptr && note != nullptr)
    {
        // The label is one of the button's children and need not be there or be an image, so both
        // its index and its type are checked before the cast.
        if (slot.button->ChildCount() > UI::ButtonElement::SlotLabel)
        {
            UI::Element* label = slot.button->Child(UI::ButtonElement::SlotLabel);
            if (label != nullptr && label->IsDerivedFrom(UI::ImageElement::TypeId()))
                static_cast<UI::ImageElement*>(label)->SetSprite(icon);
        }
        // Each state visual gets the colour, or the frame would change colour when the button goes
        // from one state to another.
        for (int32_t state = 0; state < UI::ButtonElement::StateCount && state < slot.button->ChildCount(); ++state)
            NotifyColour(slot.button->Child(state), colour);
    }
    if (slot.element != nullptr)
        slot.element->SetToolTipString(note != nullptr ? note->text : System::String());
}

void EventNotifyDialog::OnUpdate(const System::Time& time)
{
    // The notices still running are moved to the front in place. kept never exceeds k, so no
    // notice is overwritten before it has been looked at, and their order from oldest to newest
    // holds. Ageing comes before the new entries are added, so a new notice starts with its full
    // time.
    int32_t kept = 0;
    for (int32_t k = 0; k < notes.GetCount(); ++k)
    {
        notes[k].remaining -= time;
        if (notes[k].remaining > System::Time())
            notes[kept++] = notes[k];
    }
    notes.SetCount(kept);

    const EventLog* log = NotifyLog();
    if (log == nullptr)
        return;
    const int32_t last = log->GetEntryCount() - 1;
    bool appended = false;
    for (int32_t i = lastSeenEvent + 1; i <= last; ++i)
    {
        const EventLog::Entry& entry = log->GetEntry(i);
        // An entry has to pass all three tests. One that fails gets no popup either, even when it
        // names a result window, because Notify is what opens it.
        if (entry.kind <= EventLog::KindLogged || !log->GetNotify(EventLog::GetGroup(entry.type)) || entry.category < 0)
            continue;
        Notify(i);
        appended = true;
    }
    // The oldest notices stand at the front and are the ones to go. With 6 notices and 4 slots,
    // dropped is 2 and notices 2 to 5 move to 0 to 3; copying upward reads each one before it is
    // overwritten. Without this, notices past the last slot would be counted in the strip's offset
    // but not shown.
    if (notes.GetCount() > slots.GetCount())
    {
        const int32_t dropped = notes.GetCount() - slots.GetCount();
        for (int32_t k = 0; k < slots.GetCount(); ++k)
            notes[k] = notes[k + dropped];
        notes.SetCount(slots.GetCount());
    }
    // One sound stands for the whole batch, however many entries came in.
    if (appended)
        ToolController::PlayWarningSound();
    // Entries that were passed over count as seen too, so switching a group on later does not
    // bring up its old entries.
    lastSeenEvent = last;
}

void EventNotifyDialog::Notify(int32_t index)
{
    // The index has to lie in the log, as the result is dereferenced without a test. OnUpdate
    // keeps to this by passing indices from its loop up to the last entry.
    const EventLog::Entry& entry = *NotifyEntry(index);
    if (entry.resultWindow >= 0 && _dialog != nullptr && _dialog->GetReferenceCount() > 0)
    {
        // Only a window resource makes a popup: anything else would give a window over no dialog.
        const Object::ExternalPtr<Object::External> reference = _dialog->GetReference(0);
        if (reference.IsValid() && reference->IsDerivedFrom(UI::Dialog::TypeId()) && _userInterface != nullptr)
            _userInterface->AddDialog(
                new EventPopupDialog(_userInterface, static_cast<const UI::Dialog*>(reference.Get()), index));
    }
    Notification note;
    note.remaining = System::Time(ShownSeconds);
    note.event = index;
    // The first slot's image lends its sheet whichever slot the notice ends up in; with no slots
    // the icon is an invalid sprite.
    note.icon = NotifyIcon(slots.GetCount() > 0 ? slots[0].image : nullptr, entry.category);
    note.colour = EventLog::GetColour(entry.kind);
    note.text = NoticeText(entry.text);
    notes.Add(note);
}

System::String EventNotifyDialog::NoticeText(const System::String& text)
{
    const int32_t length = text.GetLength();
    const wchar_t* units = text.Get();
    // "Fire: House" has its ':' at 4, so the part from 6 to 10, "House", is returned. The loop
    // stops one short of the end, so a closing ':' does not count, and an empty text comes back as
    // it is.
    for (int32_t i = 0; i < length - 1; ++i)
    {
        if (units[i] == L':')
            return text.SubString(i + 2, length - 1);
    }
    return text;
}

void EventNotifyDialog::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // The upper bound is the number of notices, not of slots: with 2 notices just ids 1500 and
    // 1501 are taken.
    if (code == UI::ElementEvent::ButtonActivated && id >= FirstSlotId && id < FirstSlotId + notes.GetCount())
        FocusNotification(id - FirstSlotId);
}

void EventNotifyDialog::FocusNotification(int32_t k)
{
    if (k < 0 || k >= notes.GetCount())
        return;
    if (const EventLog::Entry* entry = NotifyEntry(notes[k].event))
        FocusTile(entry->tile);
}

void EventNotifyDialog::FocusTile(int32_t tile)
{
    const GameLoop* game = GameLoop::Get();
    // Entries without a tile carry a negative number, and EventLogUI passes it on untested, so the
    // range check here serves both windows.
    if (game == nullptr || game->camera == nullptr || game->tileMap == nullptr || tile < 0 ||
        tile >= game->tileMap->GetTileCount())
        return;
    game->camera->SetTarget(game->tileMap->GetTileGroundPosition(tile, false, nullptr));
}

// ---------------------------------------------------------------------------------------------------------------------
// EventPopupDialog

EventPopupDialog::EventPopupDialog() : event(-1) {}

EventPopupDialog::EventPopupDialog(UI::UserInterface* ui, const UI::Dialog* dialog, int32_t event)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), event(event)
{
}

EventPopupDialog::~EventPopupDialog() = default;

void EventPopupDialog::OnOpened()
{
    // The button gets its id before the entry is looked up, so the window can be closed even when
    // the entry does not exist.
    PanelElements::SetId(PanelElements::FindInWindow<UI::ButtonElement>(this, L"buttonOk"), OkId);
    const EventLog::Entry* entry = NotifyEntry(event);
    if (entry == nullptr)
        return;
    if (UI::ImageElement* image = PanelElements::FindInWindow<UI::ImageElement>(this, L"imageIcon"))
        image->SetSprite(NotifyIcon(image, entry->resultWindow));
    if (UI::TextElement* text = PanelElements::FindInWindow<UI::TextElement>(this, L"textEvent"))
        text->SetParameter(0, entry->text);
}

void EventPopupDialog::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code == UI::ElementEvent::ButtonActivated && id == OkId && _userInterface != nullptr)
        _userInterface->CloseDialog(this);
}
