/*
 * Shows the running game's parameters and lets the player rename the town. Opening looks the
 * elements up once and fills them from the game; the layout pass and the button handlers then work
 * on the kept pointers and test them for null, because a resource may lack an element. The game
 * itself is not kept but fetched through GameLoop::Get in each method that needs it. A drawn name
 * stays in the edit field until Rename copies it to the game.
 */
#include "interface/menus/MapParamsDialog.h"

#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/NameDatabase.h"
#include "interface/menus/MenuWindowElements.h"
#include "world/environment/ClimateGenerator.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "system/Random.h"
#include "ui/ButtonElement.h"
#include "ui/EditElement.h"
#include "ui/NumberElement.h"
#include "ui/String.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

REFLECTED_TYPE_DEFINE(MapParamsDialog, UI::DialogInstance);

namespace
{
    // The generator's display name in the text; an empty text without a generator.
    template <typename T>
    void MapParamsShowName(UI::TextElement* text, const T* generator)
    {
        if (text != nullptr)
            text->SetText(generator != nullptr ? UI::String(generator->nameTable, generator->nameKey) : UI::String());
    }

    // Entry `index` of the table the text shows already.
    void MapParamsShowEntry(UI::TextElement* text, int32_t index)
    {
        // The table comes from the string the text holds now, so the resource must have given the
        // text a string of the right table; only the entry changes here.
        if (text != nullptr)
            text->SetText(UI::String(text->GetText().GetStringTable(), index));
    }
}

MapParamsDialog::MapParamsDialog()
    : editName(nullptr), numberSeed(nullptr), textTerrain(nullptr), textTerrainSize(nullptr), textClimate(nullptr),
      textCondition(nullptr), textDisaster(nullptr), buttonOk(nullptr)
{
}

MapParamsDialog::MapParamsDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), editName(nullptr), numberSeed(nullptr),
      textTerrain(nullptr), textTerrainSize(nullptr), textClimate(nullptr), textCondition(nullptr),
      textDisaster(nullptr), buttonOk(nullptr)
{
}

MapParamsDialog::~MapParamsDialog() {}

void MapParamsDialog::OnOpened()
{
    DialogInstance::OnOpened();
    editName = MenuWindowElements::Find<UI::EditElement>(*this, L"editName");
    numberSeed = MenuWindowElements::Find<UI::NumberElement>(*this, L"numberSeed");
    textCondition = MenuWindowElements::Find<UI::TextElement>(*this, L"textCondition");
    textTerrain = MenuWindowElements::Find<UI::TextElement>(*this, L"textTerrain");
    textTerrainSize = MenuWindowElements::Find<UI::TextElement>(*this, L"textTerrainSize");
    textClimate = MenuWindowElements::Find<UI::TextElement>(*this, L"textClimate");
    textDisaster = MenuWindowElements::Find<UI::TextElement>(*this, L"textDisaster");
    MenuWindowElements::SetButtonId(*this, L"buttonNewName", ButtonNewName);
    buttonOk = MenuWindowElements::SetButtonId(*this, L"buttonOk", ButtonOk);
    if (UI::ButtonElement* cancel = MenuWindowElements::SetButtonId(*this, L"buttonCancel", ButtonCancel))
        cancel->SetKeyId(GlobalResources::ActionCancel);

    // The ids are set before this return, so without a running game the buttons still react and
    // Cancel still closes the window.
    const GameLoop* game = GameLoop::Get();
    if (game == nullptr)
        return;
    if (editName != nullptr)
        editName->SetText(game->name);
    if (numberSeed != nullptr)
        numberSeed->SetValue(game->seed);
    MapParamsShowName(textCondition, game->mapGenerator);
    MapParamsShowName(textTerrain, game->terrainGenerator);
    MapParamsShowName(textClimate, game->climateGenerator);
    MapParamsShowEntry(textTerrainSize, game->mapSizeIndex);
    // Entry 0 means disasters strike, the same order as "comboDisaster" in the new game window,
    // where item 0 starts a game with them.
    MapParamsShowEntry(textDisaster, (game->ruleFlags & GameLoop::RuleNoFire) != 0 ? 1 : 0);
}

void MapParamsDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    // Checked again on each layout pass, so the button follows the typing without handling the
    // field's own events. A missing name field disables it too.
    if (buttonOk != nullptr)
        buttonOk->Enable(editName != nullptr && !editName->GetText().IsEmpty());
}

void MapParamsDialog::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                                     void* data)
{
    DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case ButtonNewName:
        NewName();
        break;
    case ButtonOk:
        Rename();
        break;
    case ButtonCancel:
        if (UI::UserInterface* ui = GetUserInterface())
            ui->CloseDialog(this);
        break;
    default:
        break;
    }
}

void MapParamsDialog::NewName()
{
    GameLoop* game = GameLoop::Get();
    // Drawing advances the game's own random sequence, even when the player cancels afterwards.
    // The length limit divides first: a field of 20 characters asks for 20 / 3 * 2 = 12.
    if (editName != nullptr && game != nullptr && game->random != nullptr)
        editName->SetText(GenerateTownName(*game->random, MenuWindowElements::TownNameLength(*editName)));
}

void MapParamsDialog::Rename()
{
    GameLoop* game = GameLoop::Get();
    // The name is tested here too, as the button's state is only as fresh as the last layout pass.
    // An empty field leaves the game's name alone, yet the window closes.
    if (game != nullptr && editName != nullptr && !editName->GetText().IsEmpty())
        game->name = editName->GetText();
    if (UI::UserInterface* ui = GetUserInterface())
        ui->CloseDialog(this);
}
