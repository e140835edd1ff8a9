#pragma once

#include "engine/DialogLoopT.h"
#include "system/String.h"

#include <cstdint>

// The main-menu loop: the main menu's dialog with a user interface of its own, faded in from black with the arrow
// cursor, and left for another loop by a fade to black (ExitTo). So far it shows the menu over the dialog loop's
// plain background: the menu scene and the menu music are not part of it yet.
class MenuLoop : public Engine::DialogLoopT
{
public:
    static constexpr uint32_t FadeColor = 0xFF000000;

    explicit MenuLoop(const System::String& dialogPath);
    ~MenuLoop() override;

    // Opens the main menu; the global interface set-up, the arrow cursor shown, black fading in.
    void Startup() override;
    // Closes the main menu; the cursor hidden.
    void Shutdown() override;
    // The arrow cursor; the switch to a pending next loop once the interface no longer fades; the interface.
    bool Update(const System::Time& step) override;

    // Starts the fade to black and keeps the loop: the switch follows when the fade is over.
    void ExitTo(Engine::UpdateLoop* next);
    Engine::UpdateLoop* GetNextLoop() const { return nextLoop; }

protected:
    // A MainMenuDialog over the loop's dialog, linked back to the loop.
    UI::DialogInstance* CreateDialogInstance() override;

private:
    Engine::UpdateLoop* nextLoop;
};
