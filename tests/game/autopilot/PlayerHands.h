#pragma once

// What the scripted player does with a running game's interface, as a player's clicks do it: each click posts the
// element's event to its window and runs a frame of the interface, which delivers it and joins the windows it
// opened. Tools come from the build bar (the category holding the kind's entry opened by its button, the entry's
// button checked), choices from the lists of the windows' selection panels, hires from the professions window's
// spinners, limits from a storage's limit panels, nomads let in by their building's allow button. A refusal says why in a sentence of the plan's messages.

#include <cstdint>
#include <string>

class ComponentDescription;
class ComponentEntity;
class GameLoop;
class Profession;
class ProfessionUI;
class Tool;
class ToolbarDialog;

namespace UI
{
    class DialogInstance;
    class Element;
}

class PlayerHands
{
public:
    explicit PlayerHands(GameLoop& game);
    // The professions window goes, and a tool still held is dropped.
    ~PlayerHands();

    // The tool of the kind as the build bar hands it over; null with the reason when no category of the root bar
    // holds an entry of the kind, or the entry's button is missing, blank (its kind has no toolbar description) or
    // disabled, or the button hands over no tool of the kind.
    Tool* TakeTool(ComponentDescription* kind, std::string& problem);
    // The tool dropped as a right click drops it, and the category's bar closed again by its button.
    void DropTool();

    // The choice of a crop, tree or animal in the selection panel of the entity's window (opened as a click on the
    // entity opens it, closed again after).
    enum Choice
    {
        // The window shows no selection panel yet: the entity is still planned, cleared or built.
        ChoiceWaiting,
        ChoiceMade,
        // The panel's list does not hold the kind.
        ChoiceNotListed,
    };
    Choice Choose(ComponentEntity* entity, const ComponentDescription* kind);

    // One laborer given the trade in the professions window (opened by the town bar's button at the first hire and
    // kept open while the hands are), its spinner stepped up as a click on its increment does; only while the window
    // shows a laborer to spare and, for a trade bound to a workplace, fewer citizens of the trade than jobs. Whether
    // one was hired.
    bool Hire(const Profession* trade);

    // The town's limit of the resource class set to the units in the storage's window, in its limit panel of the
    // class (its spinner's value typed in); false when the window shows none.
    bool SetLimit(ComponentEntity* storage, int32_t resourceClass, int32_t units);
    // The nomads waiting at the building let in by the allow button of its window; false when the button is not there
    // to press.
    bool Allow(ComponentEntity* building);

private:
    // The entity's window as a click on the entity opens it, joined to the interface; null without one.
    UI::DialogInstance* OpenWindow(ComponentEntity* entity);
    // A frame of the interface: the posted events delivered, the windows opened joined and laid out.
    void Frame();
    // A click on the element of the window: its event posted and delivered.
    void Click(UI::DialogInstance* window, UI::Element* element, int32_t id);
    // The game's root bar (a frame run first while it waits to join the interface); null when the interface has none.
    ToolbarDialog* RootBar();
    // The bar of the root's category holding an entry of the kind and entry kind, opened by its button; null when no
    // category holds one.
    ToolbarDialog* OpenCategoryOf(const ComponentDescription* kind, uint32_t entryKind);
    void CloseCategory();

    GameLoop& game;
    ToolbarDialog* category = nullptr;
    UI::DialogInstance* professions = nullptr;
    ProfessionUI* table = nullptr;
};
