#pragma once

#include "engine/UpdateLoop.h"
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
    // A loop that shows one dialog with a user interface of its own (a menu). Its Load, on the loader thread, loads
    // the dialog resource; Startup opens the instance the derived loop makes for it. The loop never ends the run by
    // itself: the game leaves it by setting the main loop's next loop.
    class QUENDLE_API DialogLoopT : public UpdateLoop
    {
    public:
        // The dialog's resource path ('/' or '\' separators).
        explicit DialogLoopT(const System::String& dialogPath);

        // Opens the dialog instance CreateDialogInstance makes; nothing when the dialog did not load.
        void Startup() override;
        // Closes the dialog instance.
        void Shutdown() override;
        // Updates the user interface with the step; always true.
        bool Update(const System::Time& step) override;
        // Clears to opaque grey, then draws the user interface.
        void Draw(float fraction) override;
        // Loads the dialog resource; the dialog stays null when the path names no dialog.
        void Load() override;

        UI::UserInterface& GetUserInterface() { return _userInterface; }
        const System::String& GetDialogPath() const { return _dialogPath; }
        const UI::Dialog* GetDialog() const { return _dialog; }
        UI::DialogInstance* GetDialogInstance() const { return _dialogInstance; }

        // The cached dialog resource at the path ('/' taken for '\'), loaded when not cached; null when the path
        // names something else or nothing.
        static const UI::Dialog* LoadDialog(const System::String& path);
        // The interface's update with the loop's step, passed in seconds as the interface keeps its time.
        static void UpdateUserInterface(UI::UserInterface& ui, const System::Time& step);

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
