#pragma once

#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/Random.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class MainMenuDialog;

namespace UI
{
    class ButtonElement;
    class ComboElement;
    class Dialog;
    class EditElement;
    class NumberEditElement;
    class TextElement;
    class UserInterface;
}

// The new-game window: the town's name ("editName", a generated one to begin with), the map's seed ("editSeed", a
// random one from 0 to the field's maximum), the start condition with its description, the terrain, the map size,
// the climate and whether disasters strike. The start conditions, climates and terrains are the global lists'
// entries whose offered flag is set; each item carries its entry's index in the list, which the description and the
// started game follow. The choices open on the ones last started with (the options' Last... values) and are stored
// there again when a game starts. Ok is enabled only with a name; it starts the game through the menu that opened
// the window, which stays open until the loop switch ends it.
class NewGameDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(NewGameDialog);

public:
    enum ElementId : int32_t
    {
        ButtonNewName = 0,
        ButtonNewSeed = 1,
        ButtonOk = 2,
        ButtonCancel = 3,
        ComboCondition = 4,
    };

    // Empty, for the type record.
    NewGameDialog();
    // The window over the dialog, no parent, owner object or settings; its generator seeded with the time.
    NewGameDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MainMenuDialog* owner);
    ~NewGameDialog() override;

    // Finds the elements, fills the three list combos, gives the ids, draws a name and a seed, selects the last
    // choices and shows the start condition's description.
    void OnOpened() override;
    void OnClosed() override {}
    // "buttonOk" enabled exactly while the name is not empty.
    void OnUpdateLayout() override;
    // Buttons: a new name, a new seed, Start, close; a new start condition shows its description.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // A name from the town-name database of at most (the field's maximum length / 3) x 2 characters.
    void NewName();
    // A seed from 0 to the field's maximum, both included.
    void NewSeed();
    // The selected start condition's description text.
    void ShowDescription();
    // Stores the choices in the options and starts the new game, scenario -1.
    void Start();

    System::Random& GetRandom() { return random; }
    MainMenuDialog* GetOwner() const { return owner; }

private:
    // The list index the combo's selected item carries; -1 without a combo or a selection.
    static int32_t SelectedIndex(const UI::ComboElement* combo);

    UI::EditElement* editName;
    UI::NumberEditElement* editSeed;
    UI::TextElement* textDescription;
    UI::ComboElement* comboCondition;
    UI::ComboElement* comboTerrain;
    UI::ComboElement* comboTerrainSize;
    UI::ComboElement* comboClimate;
    UI::ComboElement* comboDisaster;
    UI::ButtonElement* buttonOk;
    Object::ExternalPtr<Object::ExternalList> startConditions;
    Object::ExternalPtr<Object::ExternalList> climates;
    Object::ExternalPtr<Object::ExternalList> terrains;
    System::Random random;
    MainMenuDialog* owner;
};
