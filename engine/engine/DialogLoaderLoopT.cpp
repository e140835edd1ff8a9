/*
 * Puts a dialog on top of the loader loop, whose loader thread and timing it reuses. Load has to
 * run before Startup, since Startup makes an instance only from a dialog already found.
 */
#include "engine/DialogLoaderLoopT.h"

#include "engine/DialogLoopT.h"
#include "engine/MainLoop.h"
#include "math/Vector4.h"
#include "system/Time.h"
#include "video/Context.h"
#include "video/VideoData.h"

namespace Engine
{
    DialogLoaderLoopT::DialogLoaderLoopT(const System::String& dialogPath, UpdateLoop* target,
                                         const System::Time& minimum)
        : LoaderLoop(target, minimum), _dialogPath(dialogPath), _dialog(nullptr), _dialogInstance(nullptr)
    {
    }

    void DialogLoaderLoopT::Startup()
    {
        if (_dialog != nullptr)
        {
            _dialogInstance = CreateDialogInstance();
            _userInterface.AddDialog(_dialogInstance);
        }
        LoaderLoop::Startup();
    }

    void DialogLoaderLoopT::Shutdown()
    {
        if (_dialogInstance != nullptr)
            _userInterface.CloseDialog(_dialogInstance);
        LoaderLoop::Shutdown();
    }

    bool DialogLoaderLoopT::Update(const System::Time& step)
    {
        // The interface gets the plain step, while the base adds real time to _elapsed: after a
        // 0.5 s frame the dialog advances 1/60 s but the time given to materials 0.5 s.
        DialogLoopT::UpdateUserInterface(_userInterface, step);
        return LoaderLoop::Update(step);
    }

    void DialogLoaderLoopT::Draw(float)
    {
        // The fraction is ignored, so the picture changes only with updates. Without a main loop
        // there is no context to draw into.
        MainLoop* mainLoop = MainLoop::Get();
        if (mainLoop == nullptr)
            return;
        Video::Context& context = mainLoop->GetContext();
        context.Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, 0x00000000u, 1.0f, 0);
        const float seconds = _elapsed.AsSeconds();
        context.SetTime(seconds);
        context.SetUserPosition(Math::Vector4(seconds, 0.0f, 0.0f, 0.0f));
        _userInterface.Draw(context);
    }

    void DialogLoaderLoopT::Load() { _dialog = DialogLoopT::LoadDialog(_dialogPath); }
}
