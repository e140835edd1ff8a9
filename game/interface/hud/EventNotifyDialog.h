#pragma once

#include "collection/Array.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/DialogInstance.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class Dialog;
    class Element;
    class ImageElement;
    class UserInterface;
}

// The strip of event icons beside the toolbar. Each new entry of the game's event log that is announced (kind above
// 0), belongs to a notified group and has an icon shows in a slot for 30 s: its icon ("EventIcon<category>" of the
// sheet of the first slot's image) framed in its kind's colour, the entry's text after its first ": " as tool tip,
// and, when the entry has a tile, as a button that puts the camera on that tile. The slots are the children of
// "notifyContent", each holding a "notifyImage" and a "notifyButton" (whose label is the button's icon and whose
// four state visuals take the colour); the newest notices stay when more arrive than there are slots. The window
// slides out from behind the toolbar by 40 units a notice, a fifth of the way per layout pass. New notices play the
// warning sound once per update. Entries that name a result window also open an EventPopupDialog over the dialog's
// reference 0. Entries already in the log when the window opens (a loaded game's) are never shown; nothing is saved.
// Main thread only.
class EventNotifyDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(EventNotifyDialog);

public:
    static constexpr const wchar_t* DialogPath = L"Dialog/EventNotify.rsc";
    static constexpr const wchar_t* IconFormat = L"EventIcon%i";
    // Slot k's button has the element id FirstSlotId + k.
    static constexpr int32_t FirstSlotId = 1500;
    static constexpr float ShownSeconds = 30.0f;
    // The strip's right padding: the toolbar's width less its own plus FirstNoticeOffset for the first notice, and
    // NoticeWidth more for each further one; it moves by SlideShare of the distance per layout pass.
    static constexpr int32_t FirstNoticeOffset = 44;
    static constexpr int32_t NoticeWidth = 40;
    static constexpr float SlideShare = 0.2f;
    static constexpr int32_t BottomPadding = 2;
    static constexpr uint32_t FreeSlotColour = 0xFFFFFFFFu;

    struct NotifySlot
    {
        UI::Element* element = nullptr;
        UI::ImageElement* image = nullptr;
        UI::ButtonElement* button = nullptr;
    };

    struct Notification
    {
        System::Time remaining;
        int32_t event = -1;  // the log entry's index
        UI::Sprite icon;
        System::String text;
        uint32_t colour = FreeSlotColour;
    };

    // Nothing linked, for the type record.
    EventNotifyDialog();
    // The strip over the dialog, placed against the toolbar window's width; no parent, owner or settings.
    EventNotifyDialog(UI::UserInterface* ui, const UI::Dialog* dialog, UI::DialogInstance* toolbarDialog);
    ~EventNotifyDialog() override;

    // Finds the strip and its slots (slot i's button gets FirstSlotId + i) and takes the log's entries as seen.
    void OnOpened() override;
    void OnClosed() override;
    // Places the strip and fills the slots from the notices.
    void OnUpdateLayout() override;
    // Ages the notices, then turns the log's new entries into notices and popups.
    void OnUpdate(const System::Time& time) override;
    // A slot's button: FocusNotification.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The camera's target onto the tile of notice k's entry; nothing for a notice, an entry or a tile that does not
    // exist.
    void FocusNotification(int32_t k);

    // The part of an entry's text a tool tip shows: what follows the first ':' and the character after it; the whole
    // text when it has no ':' or ends with it.
    static System::String NoticeText(const System::String& text);
    // The right padding the strip moves towards with the notices and the two windows' widths.
    static int32_t TargetOffset(int32_t notices, int32_t toolbarWidth, int32_t ownWidth);
    // The camera's target onto the ground at the middle of the tile; nothing for a tile outside the running game's
    // map.
    static void FocusTile(int32_t tile);

    UI::DialogInstance* toolbarDialog;
    float ribbonOffset;
    int32_t lastSeenEvent;
    Collection::Array<NotifySlot> slots;
    Collection::Array<Notification> notes;
    UI::Element* ribbon;

private:
    // A notice of the entry, and its popup when it names a result window.
    void Notify(int32_t index);
    // The slot shows the notice, or stands free without one.
    void FillSlot(const NotifySlot& slot, const Notification* note) const;
};

// The window an entry with a result window opens beside the strip: the entry's icon ("EventIcon<result window>" of
// the sheet of "imageIcon"'s sprite) and whole text ("textEvent" parameter 0); "buttonOk" (OkId) closes it. An entry
// index outside the log fills nothing.
class EventPopupDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(EventPopupDialog);

public:
    static constexpr int32_t OkId = 200;

    // Nothing linked, for the type record.
    EventPopupDialog();
    EventPopupDialog(UI::UserInterface* ui, const UI::Dialog* dialog, int32_t event);
    ~EventPopupDialog() override;

    void OnOpened() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    int32_t event;
};
