#pragma once

#include "collection/Array.h"
#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class MainMenuDialog;
class Scenario;

namespace Save
{
    class SavedState;
}

namespace UI
{
    class BorderElement;
    class ButtonElement;
    class Dialog;
    class Element;
    class ImageElement;
    class TextElement;
    class UserInterface;
}

// The scenario window, and with its tutorial flag set the tutorial window: one row per scenario of the global list
// whose list group is the window's (tutorials or not), made from template 0 of the dialog in the cells of
// "tableScenario" (which gains rows when its cells do not suffice), showing the scenario's picture, title and
// description. A press on a row selects it; Ok (enabled only with a selection) starts the scenario through the menu
// that opened the window: from the prepared save it names, read from the data folder, or as a new game of its
// parameters.
class ScenarioDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(ScenarioDialog);

public:
    static constexpr int32_t ButtonCancel = 100;
    static constexpr int32_t ButtonOk = 101;
    // Row e has the element id FirstRowId + e.
    static constexpr int32_t FirstRowId = 1000;
    // The version of the save information a prepared save is read with.
    static constexpr int32_t SaveInfoVersion = 2;
    // The longest real time a prepared save may take to read before the start is given up.
    static constexpr float SaveLoadSeconds = 15.0f;

    struct Row
    {
        UI::Element* element = nullptr;
        UI::BorderElement* selectSave = nullptr;
        UI::ImageElement* imageIcon = nullptr;
        UI::TextElement* textTitle = nullptr;
        UI::TextElement* textDescription = nullptr;
        Scenario* scenario = nullptr;
        int32_t index = -1;  // in the global scenario list
    };

    // Empty, for the type record.
    ScenarioDialog();
    // The window over the dialog, no parent, owner object or settings.
    ScenarioDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MainMenuDialog* owner, bool tutorials);
    ~ScenarioDialog() override;

    // Ids of Cancel (also the Cancel key) and Ok (disabled); a row per listed scenario.
    void OnOpened() override;
    // The selected row's "selectSave" shown, the others' hidden; Ok enabled exactly with a selection.
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time&) override {}
    // A press on a row selects it; Cancel closes the window, Ok starts.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // Starts the selected scenario. A prepared save is read at once, and only while the save manager is idle: its
    // minimum time 0, its name set, the save folder the data folder's for the read (and the player's again after it,
    // whatever happens), the manager stepped in real time for at most SaveLoadSeconds. A save that cannot be read
    // starts nothing: the window stays open and the failure is recorded.
    void Start();

    bool ListsTutorials() const { return tutorials; }
    int32_t GetSelected() const { return selected; }
    const Collection::Array<Row>& GetRows() const { return rows; }

    // The prepared save of that name read from the data folder; null when it cannot be read (or the manager is
    // busy). A tutorial that chains into a scenario with a prepared save reads it the same way.
    static Save::SavedState* ReadPreparedSave(const System::String& name);

private:

    bool tutorials;
    MainMenuDialog* owner;
    int32_t selected;
    UI::ButtonElement* buttonOk;
    Collection::Array<Row> rows;
};
