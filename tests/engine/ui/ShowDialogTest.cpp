// The modal run of a dialog: main-loop frames in which the current loop draws but is not updated, driven by the
// scripted clock, until the dialog closes or the program quits.
#include "engine/engine/MainLoopFixture.h"
#include "engine/ui/ElementFixture.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <windows.h>

namespace ShowDialogTestTypes
{
    using MainLoopFixture::ProbeLoop;
    using ShowDialogTest = MainLoopFixture::MainLoopTest;

    // A modal dialog that counts its updates and notes the interface that ran it.
    class ModalDialog : public UI::DialogInstance
    {
    public:
        explicit ModalDialog(UI::UserInterface* ui) : DialogInstance(ui, MakeRoot(), nullptr, nullptr, nullptr, 0)
        {
            SetFlagsOnOff(UI::Dialog::FlagModal, 0);
        }

        void OnUpdate(const System::Time& time) override
        {
            ++updates;
            updatedBy = GetUserInterface();
            DialogInstance::OnUpdate(time);
            if (onUpdate)
                onUpdate();
        }

        int updates = 0;
        std::function<void()> onUpdate;
        UI::UserInterface* updatedBy = nullptr;

    private:
        static UI::Element* MakeRoot()
        {
            ElementFixture::BoxElement* box = new ElementFixture::BoxElement();
            box->naturalWidth = 40;
            box->naturalHeight = 30;
            box->SetAlignment(UI::ElementDescription::AlignTopLeft);
            return box;
        }
    };
}

using namespace ShowDialogTestTypes;

// The dialog runs on a temporary interface through the post callbacks while the loop behind draws without updates;
// the result set before closing comes back, the dialog survives, the callbacks are gone. When the program quits,
// the run ends at once with the result as it stands.
TEST_F(ShowDialogTest, RunsUntilClosedOrQuit)
{
    const struct
    {
        const char* name;
        bool quit;
        int32_t expected;
    } cases[] = {{"closed with a result", false, 7}, {"the program quits", true, 3}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.name);
        ProbeLoop* behind = new ProbeLoop(L"Behind");
        Install(behind);
        UI::UserInterface ui;
        ModalDialog* dialog = new ModalDialog(&ui);
        dialog->SetDialogResult(3);
        int postUpdates = 0;
        int postDraws = 0;
        behind->onDraw = [&] {
            postUpdates = Engine::MainLoopTestAccess::GetPostUpdateCount(*mainLoop);
            postDraws = Engine::MainLoopTestAccess::GetPostDrawCount(*mainLoop);
            if (behind->draws == 3)
            {
                if (item.quit)
                {
                    PostQuitMessage(0);
                }
                else
                {
                    dialog->SetDialogResult(7);
                    dialog->GetUserInterface()->CloseDialog(dialog);
                }
            }
            Advance(MainLoopFixture::Step);
        };

        EXPECT_EQ(item.expected, ui.ShowDialog(dialog));
        EXPECT_EQ(1, postUpdates);
        EXPECT_EQ(1, postDraws);
        EXPECT_EQ(0, Engine::MainLoopTestAccess::GetPostUpdateCount(*mainLoop));
        EXPECT_EQ(0, Engine::MainLoopTestAccess::GetPostDrawCount(*mainLoop));
        EXPECT_EQ(0, behind->updates) << "the loop behind is not updated";
        EXPECT_EQ(4, behind->draws) << "the frame after the third draw closes or quits";
        EXPECT_FALSE(dialog->DeleteOnClose());
        EXPECT_GE(dialog->updates, 2);
        EXPECT_NE(nullptr, dialog->updatedBy);
        EXPECT_NE(&ui, dialog->updatedBy);
        EXPECT_EQ(0, ui.GetDialogCount());
        EXPECT_EQ(0, ui.GetAddDialogCount());
        delete dialog;
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        delete behind;
        Install(nullptr);
    }
}

// The temporary interface plays through the caller's audio scene and sounds: sound 0 as the dialog joins. Each of
// its updates moves the scene on, which ends the effect (it has no rows).
TEST_F(ShowDialogTest, SoundsGoThroughTheCallersScene)
{
    ProbeLoop* behind = new ProbeLoop(L"Behind");
    Install(behind);
    Audio::Scene scene;
    Audio::SoundEffect opened;
    UI::UserInterface ui;
    ui.SetAudioScene(&scene);
    ui.SetSound(UI::UserInterface::SoundDialogOpened, Object::ExternalPtr<Audio::SoundEffect>(&opened));
    ModalDialog* dialog = new ModalDialog(&ui);
    bool playedOnJoining = false;
    dialog->onUpdate = [&] {
        if (dialog->updates == 1)
            playedOnJoining = scene.GetEffect(0).effect.Get() == &opened &&
                              scene.GetEffect(0).type == Audio::Scene::TypeUI;
    };
    bool playingAtClose = true;
    behind->onDraw = [&] {
        if (behind->draws == 3)
        {
            playingAtClose = scene.GetEffect(0).effect.IsValid();
            dialog->GetUserInterface()->CloseDialog(dialog);
        }
        Advance(MainLoopFixture::Step);
    };

    ui.ShowDialog(dialog);
    EXPECT_TRUE(playedOnJoining);
    EXPECT_FALSE(playingAtClose) << "the scene was updated";
    EXPECT_GE(dialog->updates, 2);
    delete dialog;
    delete behind;
    Install(nullptr);
}
