#pragma once

#include "system/Time.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class ComponentEntity;

namespace UI
{
    class GroupElement;
    class ImageElement;
}

// The tutorial's pointer: a glow frame GlowMargin units beyond each edge of an interface element with an arrow at
// one of its corners, or an arrow over a building in the world. The arrow bobs along its diagonal (over a building:
// up and down), BobAmplitude units each way with a period of 2 s, from the corner itself when the window opens. Its
// rotation in degrees picks the corner (90 lower left, 180 lower right, 270 upper right, any other upper left) and
// the arrow is drawn turned by minus the rotation; beside an element it is kept on the screen. The dialog resource
// provides "glowGroup" (a group over the whole screen holding "glow") and "arrow". A building that leaves the game
// takes its pointer with it (ForgetEntity).
class TutorialHighlightDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(TutorialHighlightDialog);

public:
    static constexpr int32_t GlowMargin = 13;
    static constexpr float BobAmplitude = 8.0f;

    // Empty, for the type record: no target.
    TutorialHighlightDialog();
    // The window over the dialog with the parent (no owner object, no settings), pointing at the element or, when
    // target is null, at the building.
    TutorialHighlightDialog(UI::UserInterface* ui, const UI::Dialog* dialog, UI::DialogInstance* parent,
                            UI::Element* target, int32_t arrowRotation, ComponentEntity* entity);
    ~TutorialHighlightDialog() override;

    // Finds "glowGroup", "glow" and "arrow"; a missing one or one of another class stays null.
    void OnOpened() override;
    // Places the glow and the arrow on the building when there is one, else on the element.
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time& time) override;

    void PlaceOnElement();
    void PlaceOnEntity();

    // Every pointer at the building (open or waiting to open) is closed and lets go of it.
    static void ForgetEntity(ComponentEntity* entity);
    // The offset b of the bob after the seconds.
    static float BobOffset(float seconds);

    System::Time elapsed;
    UI::GroupElement* glowGroup;
    UI::ImageElement* glow;
    UI::ImageElement* arrow;
    int32_t arrowRotation;
    UI::Element* targetElement;      // not owned
    ComponentEntity* targetEntity;   // not owned

private:
    // The live pointers, for ForgetEntity.
    TutorialHighlightDialog* nextLive;
    static TutorialHighlightDialog* firstLive;
    void Link();
};
