#pragma once

#include "ui/DialogInstance.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class Dialog;
    class EditElement;
    class NumberElement;
    class TextElement;
    class UserInterface;
}

// The running game's parameters: the town's name in "editName", its seed, start condition, terrain, map size,
// climate and whether disasters strike. The player may draw a new name (from the game's own generator, the one the
// simulation draws from) and rename the town with Ok; Cancel and the Cancel key close the window without a change.
// Ok is enabled only with a name.
class MapParamsDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(MapParamsDialog);

public:
    enum ElementId : int32_t
    {
        ButtonNewName = 0,
        ButtonOk = 1,
        ButtonCancel = 2,
    };

    // Empty, for the type record.
    MapParamsDialog();
    // The window over the dialog, no parent, owner object or settings.
    MapParamsDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~MapParamsDialog() override;

    // Finds the elements, gives the ids (Cancel also the Cancel key) and shows the running game's parameters: the
    // map size as the entry of that number and disasters as entry 1 (off: the game does without fire) or 0 of the
    // tables their texts already show.
    void OnOpened() override;
    void OnClosed() override {}
    // "buttonOk" enabled exactly while the name is not empty.
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // A new town name in "editName", drawn from the running game's generator; the game keeps its name until Ok.
    void NewName();
    // The game's name becomes the text of "editName"; the window closes.
    void Rename();

private:
    UI::EditElement* editName;
    UI::NumberElement* numberSeed;
    UI::TextElement* textTerrain;
    UI::TextElement* textTerrainSize;
    UI::TextElement* textClimate;
    UI::TextElement* textCondition;
    UI::TextElement* textDisaster;
    UI::ButtonElement* buttonOk;
};
