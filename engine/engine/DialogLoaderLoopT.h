#pragma once

#include "engine/LoaderLoop.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/UserInterface.h"

namespace UI
{
    class Dialog;
    class DialogInstance;
}

namespace Engine
{
    // A loader loop that shows a dialog while its target loads (splash and loading screens). The dialog's
    // materials may animate with the context's time and user position, both set from the elapsed time.
    class QUENDLE_API DialogLoaderLoopT : public LoaderLoop
    {
    public:
        DialogLoaderLoopT(const System::String& dialogPath, UpdateLoop* target, const System::Time& minimum);

        // Opens the dialog instance CreateDialogInstance makes (nothing when the dialog did not load), then starts
        // the loader on the target.
        void Startup() override;
        // Closes the dialog instance, then waits for the loader.
        void Shutdown() override;
        // Updates the user interface with the step, then as the loader loop.
        bool Update(const System::Time& step) override;
        // Clears to transparent black, sets the context's time and user position (elapsed, 0, 0, 0) from the
        // elapsed seconds, then draws the user interface.
        void Draw(float fraction) override;
        // Loads the dialog resource; the dialog stays null when the path names no dialog.
        void Load() override;

        UI::UserInterface& GetUserInterface() { return _userInterface; }
        const System::String& GetDialogPath() const { return _dialogPath; }
        const UI::Dialog* GetDialog() const { return _dialog; }
        UI::DialogInstance* GetDialogInstance() const { return _dialogInstance; }

    protected:
        // A new instance of the loaded dialog (never null) in the loop's user interface.
        virtual UI::DialogInstance* CreateDialogInstance() = 0;

    private:
        System::String _dialogPath;
        const UI::Dialog* _dialog;
        UI::DialogInstance* _dialogInstance;
        UI::UserInterface _userInterface;
    };
}
