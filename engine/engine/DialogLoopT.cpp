/*
 * Runs a single dialog in a user interface owned by the loop. Load finds the resource, Startup
 * turns it into an instance, Update and Draw drive the interface, and Shutdown closes the
 * instance. The two static helpers also serve DialogLoaderLoopT, which has a different base class.
 */
#include "engine/DialogLoopT.h"

#include "engine/MainLoop.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"
#include "system/Time.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "video/Context.h"
#include "video/VideoData.h"

namespace Engine
{
    DialogLoopT::DialogLoopT(const System::String& dialogPath)
        : _dialogPath(dialogPath), _dialog(nullptr), _dialogInstance(nullptr)
    {
    }

    void DialogLoopT::Startup()
    {
        if (_dialog == nullptr)
            return;
        _dialogInstance = CreateDialogInstance();
        _userInterface.AddDialog(_dialogInstance);
    }

    void DialogLoopT::Shutdown()
    {
        if (_dialogInstance != nullptr)
            _userInterface.CloseDialog(_dialogInstance);
    }

    bool DialogLoopT::Update(const System::Time& step)
    {
        UpdateUserInterface(_userInterface, step);
        return true;
    }

    void DialogLoopT::Draw(float)
    {
        MainLoop* mainLoop = MainLoop::Get();
        if (mainLoop == nullptr)
            return;
        Video::Context& context = mainLoop->GetContext();
        context.Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, 0xFF808080u, 1.0f, 0);
        _userInterface.Draw(context);
    }

    // _dialog has no lock: when a LoaderLoop loads this loop, its Shutdown waits for the loader
    // thread before the main loop calls Startup here.
    void DialogLoopT::Load() { _dialog = LoadDialog(_dialogPath); }

    const UI::Dialog* DialogLoopT::LoadDialog(const System::String& path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (cache == nullptr)
            return nullptr;
        // The path may name a resource of another type, so the type is checked before the
        // static_cast; a mismatch gives null, just as a missing resource does.
        const Object::External* resource = cache->FindOrLoad(System::Filename(path));
        return resource != nullptr && resource->IsDerivedFrom(UI::Dialog::TypeId())
                   ? static_cast<const UI::Dialog*>(resource)
                   : nullptr;
    }

    void DialogLoopT::UpdateUserInterface(UI::UserInterface& ui, const System::Time& step)
    {
        ui.Update(System::Time(step.AsSeconds()));
    }
}
