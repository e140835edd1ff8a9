#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class Element;
    class RadioElement;
    class UserInterface;
}

class Toolbar;

// One row of the toolbar: the buttons of a toolbar node's children in the cells of "toolbarContent", the check
// buttons gathered in the radio group "toolBar" (element id 1000). Entry i sits in cell i, is named by the
// identifier of its node's resource path, has element id i and its building type as user data. A nested-bar entry
// opens a second ToolbarDialog of its children above the pressed button; that bar belongs to the user interface,
// this one only closes it. The speed steps run over 1, 2, 5 and 10; a game speed outside them becomes 1 when the bar
// is built. Main thread only.
//
// Entries the dialog cannot show are left out: those past the table's cells, those whose node is missing, and those
// whose template is missing. A tool or window entry whose building type has no ToolbarDescription is a disabled
// button.
class ToolbarDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(ToolbarDialog);

public:
    static constexpr const wchar_t* GameToolbarPath = L"Game/Toolbar.rsc";
    static constexpr const wchar_t* DialogPath = L"Dialog/Toolbar.rsc";
    static constexpr int32_t RadioId = 1000;
    // Templates by entry kind.
    static constexpr int32_t LabelTemplate = 0;
    static constexpr int32_t SubToolbarTemplate = 1;
    static constexpr int32_t ToolTemplate = 2;
    static constexpr int32_t ButtonTemplate = 3;
    // The speed label's text element.
    static constexpr int32_t LabelTextChild = 1;
    static constexpr int32_t BookmarkSlots = 5;

    // Empty, for the type record.
    ToolbarDialog();
    // The bar of the node's children; parent is null for the root bar, else the bar that opens this one. The caller
    // adds it to the interface.
    ToolbarDialog(UI::UserInterface* ui, const UI::Dialog* dialog, UI::DialogInstance* parent, Toolbar* node);
    ~ToolbarDialog() override;

    // Nothing of its own.
    void OnOpened() override;
    // The nested bar closes too.
    void OnClosed() override;
    // The entries follow the game: tool checks, speed and pause buttons, the speed label, then UpdateAvailability.
    void OnUpdateLayout() override;
    // Activated buttons (by entry kind) and the radio group's change.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Closes the open nested bar and clears the radio group's choice; nothing when none is open.
    void CloseSubToolbar();
    // Tool entries up to their type's build limit and building entries with a building of their type are enabled.
    void UpdateAvailability();
    // The game speed steps along the speeds, clamped at both ends.
    void StepSpeed(int32_t step);

    int32_t GetEntryCount() const { return entries.GetCount(); }
    Toolbar* GetEntry(int32_t index) const { return entries[index]; }
    UI::Element* GetEntryElement(int32_t index) const { return entryElements[index]; }
    UI::RadioElement* GetRadio() const { return radio; }
    ToolbarDialog* GetOpenSubToolbar() const { return openSubToolbar; }
    int32_t GetOpenSubIndex() const { return openSubIndex; }
    int32_t GetSpeedIndex() const { return speedIndex; }
    const Collection::Array<int>& GetSpeeds() const { return speeds; }

private:
    // The entry element of the node in cell index, or null when the dialog has no template for it.
    UI::Element* MakeEntry(Toolbar* node, int32_t index);
    void OpenSubToolbar(int32_t index);
    // Pads the nested bar so that it sits centred over the pressed button, above this bar's buttons.
    void PlaceSubToolbar(ToolbarDialog* sub, UI::Element* button) const;
    // The position of the game speed in the speeds; 0 when it is not among them.
    int32_t FindSpeedIndex() const;

    UI::RadioElement* radio;
    Collection::Array<UI::Element*> entryElements;
    Collection::Array<Toolbar*> entries;
    Toolbar* node;
    ToolbarDialog* openSubToolbar;
    int32_t openSubIndex;
    int32_t speedIndex;
    Collection::Array<int> speeds;
};

// The controller of a button's tool tip: the owner is the hovered element; a button with a key id shows the name of
// the key bound to it in "textToolTip" (parameter 1) and "textHotKey" (parameter 0).
class HotKeyToolTipUI : public UI::DialogController
{
    REFLECTED_TYPE(HotKeyToolTipUI);

public:
    static constexpr int32_t ToolTipKeyParameter = 1;
    static constexpr int32_t HotKeyParameter = 0;

    HotKeyToolTipUI();
    ~HotKeyToolTipUI() override;

    void OnCreated() override;
};
