/*
 * Collects the settings of a new game and hands them to the main menu that opened the window.
 * Opening takes the resource lists from GlobalResources, fills the combos with the offered
 * entries, draws a name and a seed and restores the last choices. Two numberings are in play: the
 * item position in a combo, which the options remember, and the index in the resource list, which
 * each filled item carries as its data. SelectedIndex turns the first into the second, and
 * NewGameEntry turns that into the generator passed to StartNewGame.
 */
#include "interface/menus/NewGameDialog.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/NameDatabase.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/MenuWindowElements.h"
#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/EditElement.h"
#include "ui/NumberEditElement.h"
#include "ui/String.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <cstdint>

REFLECTED_TYPE_DEFINE(NewGameDialog, UI::DialogInstance);

namespace
{
    // These overloads give NewGameFill one question to ask of each class, although the flag is
    // called `selectable` in terrains and `listed` in the other two.
    bool NewGameOffers(const MapGenerator& start) { return start.listed; }
    bool NewGameOffers(const ClimateGenerator& climate) { return climate.listed; }
    bool NewGameOffers(const TerrainGenerator& terrain) { return terrain.selectable; }

    // The combo's items: the list's entries of the class whose offered flag is set, in list order, each showing its
    // name and carrying its list index.
    template <typename T>
    void NewGameFill(UI::ComboElement* combo, const Object::ExternalPtr<Object::ExternalList>& list)
    {
        if (combo == nullptr || list.IsNull())
            return;
        for (int32_t i = 0; i < list->GetResourceCount(); ++i)
        {
            const T* entry = list->GetResource<T>(i).Get();
            // Skipped entries make item positions and list indices drift apart: of entries 0, 1
            // and 2 with entry 1 not offered, the combo's item 1 stands for list entry 2.
            if (entry == nullptr || !NewGameOffers(*entry))
                continue;
            // The index itself is stored in the pointer, which is never an address to follow;
            // SelectedIndex undoes the two casts in reverse order.
            combo->AddItem(UI::Sprite(), System::String(UI::String(entry->nameTable, entry->nameKey)),
                           reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
    }

    // The list's entry at the index as a T; null outside the list or for an entry of another class.
    template <typename T>
    T* NewGameEntry(const Object::ExternalPtr<Object::ExternalList>& list, int32_t index)
    {
        // The lower bound also catches the -1 that SelectedIndex gives when nothing is selected.
        if (list.IsNull() || index < 0 || index >= list->GetResourceCount())
            return nullptr;
        return list->GetResource<T>(index).Get();
    }

    void NewGameSelect(UI::ComboElement* combo, int32_t item)
    {
        if (combo != nullptr)
            combo->SetCurrentItem(item);
    }

    // An item position, not a list index. A missing combo counts as item 0, which is also what
    // opening selects when there are no options.
    int32_t NewGameCurrent(const UI::ComboElement* combo) { return combo != nullptr ? combo->GetCurrentItem() : 0; }
}

NewGameDialog::NewGameDialog()
    : editName(nullptr), editSeed(nullptr), textDescription(nullptr), comboCondition(nullptr), comboTerrain(nullptr),
      comboTerrainSize(nullptr), comboClimate(nullptr), comboDisaster(nullptr), buttonOk(nullptr), owner(nullptr)
{
}

NewGameDialog::NewGameDialog(UI::UserInterface* ui, const UI::Dialog* dialog, MainMenuDialog* owner)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), editName(nullptr), editSeed(nullptr),
      textDescription(nullptr), comboCondition(nullptr), comboTerrain(nullptr), comboTerrainSize(nullptr),
      comboClimate(nullptr), comboDisaster(nullptr), buttonOk(nullptr), owner(owner)
{
}

NewGameDialog::~NewGameDialog() {}

void NewGameDialog::OnOpened()
{
    DialogInstance::OnOpened();
    editName = MenuWindowElements::Find<UI::EditElement>(*this, L"editName");
    editSeed = MenuWindowElements::Find<UI::NumberEditElement>(*this, L"editSeed");
    textDescription = MenuWindowElements::Find<UI::TextElement>(*this, L"textDescription");
    comboCondition = MenuWindowElements::Find<UI::ComboElement>(*this, L"comboCondition");
    comboTerrain = MenuWindowElements::Find<UI::ComboElement>(*this, L"comboTerrain");
    comboTerrainSize = MenuWindowElements::Find<UI::ComboElement>(*this, L"comboTerrainSize");
    comboClimate = MenuWindowElements::Find<UI::ComboElement>(*this, L"comboClimate");
    comboDisaster = MenuWindowElements::Find<UI::ComboElement>(*this, L"comboDisaster");
    if (const GlobalResources* global = GlobalResources::Get())
    {
        // The lists are kept in the window because the indices stored in the combos hold only for
        // the lists they were filled from. Without global resources they stay as they are and the
        // fills below add nothing when a list is null.
        startConditions = global->startConditionList;
        climates = global->climateList;
        terrains = global->terrainList;
    }
    NewGameFill<MapGenerator>(comboCondition, startConditions);
    NewGameFill<ClimateGenerator>(comboClimate, climates);
    NewGameFill<TerrainGenerator>(comboTerrain, terrains);

    MenuWindowElements::SetButtonId(*this, L"buttonNewName", ButtonNewName);
    MenuWindowElements::SetButtonId(*this, L"buttonNewSeed", ButtonNewSeed);
    buttonOk = MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOk);
    MenuWindowElements::SetButtonId(*this, L"buttonCancel", ButtonCancel);
    // Of the combos only this one gets an id here, as its selection alone changes another element,
    // the description.
    if (comboCondition != nullptr)
        comboCondition->SetElementId(ComboCondition);

    NewName();
    NewSeed();

    const GameOptions* options = GameOptions::Get();
    // The remembered values are item positions, so the combos must be filled before this point. If
    // the set of offered entries changes, the same position may name another entry.
    NewGameSelect(comboCondition, options != nullptr ? options->lastStart : 0);
    NewGameSelect(comboTerrain, options != nullptr ? options->lastTerrain : 0);
    // The size and disaster combos are not filled above, so their items must already be there when
    // the window opens.
    NewGameSelect(comboTerrainSize, options != nullptr ? options->lastMapSize : 0);
    NewGameSelect(comboClimate, options != nullptr ? options->lastClimate : 0);
    NewGameSelect(comboDisaster, options != nullptr ? options->lastDisaster : 0);
    // Called directly, so the first description does not depend on whether a selection made by
    // code raises an event.
    ShowDescription();
}

void NewGameDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    // Runs with each layout pass, so clearing the name disables Ok and typing one enables it
    // again.
    if (buttonOk != nullptr)
        buttonOk->Enable(editName != nullptr && !editName->GetText().IsEmpty());
}

void NewGameDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                   void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    // Selection events end here, before the switch, so a combo's id is never taken for a button's.
    if (code == UI::ElementEvent::SelectionChanged)
    {
        if (id == ComboCondition)
            ShowDescription();
        return;
    }
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonNewName:
        NewName();
        break;
    case ButtonNewSeed:
        NewSeed();
        break;
    case ButtonOk:
        Start();
        break;
    case ButtonCancel:
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        break;
    default:
        break;
    }
}

void NewGameDialog::NewName()
{
    // No running game is needed for the draw, unlike in MapParamsDialog::NewName.
    if (editName != nullptr)
        editName->SetText(GenerateTownName(random, MenuWindowElements::TownNameLength(*editName)));
}

void NewGameDialog::NewSeed()
{
    if (editSeed == nullptr)
        return;
    const int32_t maximum = editSeed->GetMaxValue();
    // The range counts the values from 0 to the maximum, so 9999 gives 10000. The sum is unsigned
    // because the largest int32_t, 2147483647, would overflow a signed addition; here it becomes
    // 2147483648. A negative maximum gives a range of 0.
    const uint32_t range = maximum >= 0 ? static_cast<uint32_t>(maximum) + 1u : 0u;
    editSeed->SetValue(static_cast<int32_t>(random.Rand(range)));
}

int32_t NewGameDialog::SelectedIndex(const UI::ComboElement* combo)
{
    // -1 stands for no list entry, be it a missing combo or one without a selection; NewGameEntry
    // answers it with null.
    if (combo == nullptr || combo->GetCurrentItem() < 0)
        return -1;
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(combo->GetItemData(combo->GetCurrentItem())));
}

void NewGameDialog::ShowDescription()
{
    // Goes by the list index and not the item position, or a skipped entry would bring up the
    // wrong text. The description comes from the same string table as the name, and no valid
    // selection empties the text.
    const MapGenerator* start = NewGameEntry<MapGenerator>(startConditions, SelectedIndex(comboCondition));
    if (textDescription != nullptr)
        textDescription->SetText(start != nullptr ? UI::String(start->nameTable, start->descriptionKey) : UI::String());
}

void NewGameDialog::Start()
{
    // The choices are stored before the owner is checked, so they are remembered even when no game
    // can be started from here.
    if (GameOptions* options = GameOptions::Get())
    {
        options->lastStart = NewGameCurrent(comboCondition);
        options->lastTerrain = NewGameCurrent(comboTerrain);
        options->lastMapSize = NewGameCurrent(comboTerrainSize);
        options->lastClimate = NewGameCurrent(comboClimate);
        options->lastDisaster = NewGameCurrent(comboDisaster);
    }
    if (owner == nullptr)
        return;
    const int32_t seed = editSeed != nullptr ? editSeed->GetValue() : 0;
    // Here the item position is itself the map size index, since this combo was not filled from a
    // list and needs no translation.
    const int32_t mapSize = comboTerrainSize != nullptr ? comboTerrainSize->GetCurrentItem() : 0;
    // Item 0 means disasters on, and so does a missing combo; any other item turns them off.
    const bool disasters = comboDisaster == nullptr || comboDisaster->GetCurrentItem() == 0;
    // The three generators are looked up by list index, and one without a valid selection is
    // passed as null. The window is not closed here; the owner ignores further requests once a
    // change of loop is under way, so pressing Ok twice starts one game.
    owner->StartNewGame(editName != nullptr ? editName->GetText() : System::String(), seed, mapSize, disasters,
                        NewGameEntry<MapGenerator>(startConditions, SelectedIndex(comboCondition)),
                        NewGameEntry<TerrainGenerator>(terrains, SelectedIndex(comboTerrain)),
                        NewGameEntry<ClimateGenerator>(climates, SelectedIndex(comboClimate)), -1);
}
