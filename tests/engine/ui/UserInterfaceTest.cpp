#include "ElementFixture.h"
#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "ui/SpriteContext.h"
#include "video/Context.h"
#include "engine/engine/MainLoopFixture.h"
#include "engine/input/ScriptedInput.h"
#include "plugin/RecordingPlugin.h"
#include "ui/Dialog.h"
#include "system/Application.h"
#include "system/Time.h"
#include "ui/UserInterface.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
    std::vector<UINT> userInterfaceCursorCalls;

    int RecordUserInterfaceCursorCall(HWND, uint32_t message, uint64_t, int64_t)
    {
        userInterfaceCursorCalls.push_back(message);
        return 0;
    }

    // One fixed step of the main loop.
    const System::Time userInterfaceStep(static_cast<int64_t>(16666));

    // The roots drawn, in order, by their names' first letters.
    std::string userInterfaceDrawn;

    class DrawnBox : public ElementFixture::BoxElement
    {
    public:
        explicit DrawnBox(int32_t cursor) { _cursorIndex = cursor; }

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            userInterfaceDrawn += static_cast<char>(GetName().Get()[0]);
            ElementFixture::BoxElement::Draw(context, alpha);
        }
    };

    // A kept dialog (the test owns it) on a top-left box of its own that counts its updates and can act on an
    // update or an event; it logs the events delivered to it. Its box shows the cursor index given.
    class StackDialog : public ElementFixture::LoggingDialog
    {
    public:
        StackDialog(UI::UserInterface* ui, const char* name, int32_t width, int32_t height, uint32_t flags = 0,
                    UI::DialogInstance* parent = nullptr, void* settings = nullptr, int32_t settingsSize = 0,
                    int32_t cursor = 0)
            : LoggingDialog(ui, MakeRoot(name, width, height, cursor), parent, nullptr, settings, settingsSize)
        {
            SetFlagsOnOff(UI::Dialog::FlagKeep | flags, 0);
        }

        void OnUpdate(const System::Time& time) override
        {
            ++updates;
            LoggingDialog::OnUpdate(time);
            if (onUpdate)
                onUpdate();
        }
        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override
        {
            LoggingDialog::OnElementEvent(element, code, id, a, b, c, data);
            if (onEvent)
                onEvent(code);
        }

        int updates = 0;
        std::function<void()> onUpdate;
        std::function<void(int32_t)> onEvent;

    private:
        static UI::Element* MakeRoot(const char* name, int32_t width, int32_t height, int32_t cursor)
        {
            ElementFixture::BoxElement* box = new DrawnBox(cursor);
            box->SetName(System::String(std::wstring(name, name + std::char_traits<char>::length(name)).c_str()));
            box->naturalWidth = width;
            box->naturalHeight = height;
            box->SetAlignment(UI::ElementDescription::AlignTopLeft);
            return box;
        }
    };

    std::string UserInterfaceStackOrder(const UI::UserInterface& ui)
    {
        std::string order;
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            order += static_cast<char>((*it)->GetRoot()->GetName().Get()[0]);
        return order;
    }

    // Closes every open dialog and takes it off the stack, so that an interface that outlives the test's own
    // dialogs never reaches them.
    void UserInterfaceCloseAll(UI::UserInterface& ui)
    {
        std::vector<UI::DialogInstance*> open;
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            open.push_back(*it);
        for (UI::DialogInstance* dialog : open)
            ui.CloseDialog(dialog);
        ui.Update(System::Time());
    }

    std::string UserInterfaceJoined(const std::vector<std::string>& events)
    {
        std::string text;
        for (const std::string& event : events)
            text += event + ";";
        return text;
    }

    // The scripted mouse of the input device.
    struct UserInterfaceInput : ScriptedInput::Fixture
    {
        void Mouse(int32_t x, int32_t y, bool left)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            Update();
        }
    };
}

// The interface area is the device's size times the scale, truncated; UIScaled and UIUnscaled truncate too.
TEST(UserInterfaceTest, UnitsTruncate)
{
    struct Case
    {
        int32_t percent;
        int32_t value;
        int32_t scaled;
        int32_t unscaled;
    };
    const Case cases[] = {
        {100, 7, 7, 7}, {80, 1000, 800, 1250}, {80, 500, 400, 625}, {80, 7, 5, 8}, {125, 3, 3, 2}, {150, -3, -4, -2},
    };
    for (const Case& c : cases)
    {
        UI::UserInterface ui;
        ui.SetUIScale(c.percent);
        EXPECT_EQ(c.scaled, ui.UIScaled(c.value)) << c.percent << " " << c.value;
        EXPECT_EQ(c.unscaled, ui.UIUnscaled(c.value)) << c.percent << " " << c.value;
    }

    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    UI::UserInterface ui;
    ui.SetUIScale(80);
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetWidth()) * 0.8f), ui.GetUIWidth());
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetHeight()) * 0.8f), ui.GetUIHeight());
}

// A fade runs 0.25 s from one end to the other in fixed steps and then stops; an immediate fade sets the level and
// keeps the direction.
TEST(UserInterfaceTest, FadeTakesAQuarterSecond)
{
    UI::UserInterface ui;
    EXPECT_FALSE(ui.IsFading());
    EXPECT_EQ(0.0f, ui.GetFadeLevel());

    ui.SetFullscreenFade(true, 0xFF102030u, false);
    int steps = 0;
    while (ui.IsFading() && steps < 100)
    {
        ui.UpdateFade(userInterfaceStep);
        ++steps;
    }
    // 15 steps of 16,666 ticks fall just short of 0.25 s.
    EXPECT_EQ(16, steps);
    EXPECT_EQ(1.0f, ui.GetFadeLevel());

    ui.SetFullscreenFade(false, 0xFF000000u, false);
    ui.UpdateFade(System::Time(0.125f));
    EXPECT_TRUE(ui.IsFading());
    EXPECT_EQ(0.5f, ui.GetFadeLevel());
    ui.UpdateFade(System::Time(1.0f));
    EXPECT_FALSE(ui.IsFading());
    EXPECT_EQ(0.0f, ui.GetFadeLevel());

    // Immediate: the level jumps, a fade under way keeps running.
    ui.SetFullscreenFade(true, 0xFFFFFFFFu, false);
    ui.SetFullscreenFade(false, 0xFFFFFFFFu, true);
    EXPECT_EQ(0.0f, ui.GetFadeLevel());
    EXPECT_TRUE(ui.IsFading());
    ui.SetFullscreenFade(true, 0xFFFFFFFFu, true);
    EXPECT_EQ(1.0f, ui.GetFadeLevel());
}

// The fade is the player's quarter second whatever the frame rate: at eight frames a second (frames too long for the
// main loop to count in full) it is over in two frames, not in the 16 fixed steps of 2 s at that rate.
TEST(UserInterfaceTest, AFadeTakesAQuarterSecondOfRealTimeAtALowFrameRate)
{
    static System::Time clock;
    clock = System::Time(static_cast<int64_t>(1000000));
    Engine::MainLoop* mainLoop = new Engine::MainLoop(Engine::Engine::Get());
    mainLoop->SetClock([] { return clock; });
    UI::UserInterface ui;
    MainLoopFixture::ProbeLoop* loop = new MainLoopFixture::ProbeLoop(L"Game");
    loop->onUpdate = [&ui, mainLoop] { ui.Update(mainLoop->GetDeltaTime()); };
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);

    ui.SetFullscreenFade(true, 0xFF000000u, false);
    int frames = 0;
    while (ui.IsFading() && frames < 100)
    {
        clock += System::Time(static_cast<int64_t>(125000));
        mainLoop->Frame(false);
        ++frames;
    }
    Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
    delete loop;
    delete mainLoop;
    Recording::Reset();
    EXPECT_EQ(2, frames);
    EXPECT_EQ(1.0f, ui.GetFadeLevel());
}

// EnableCursor calls the cursor message's callback at once when the switch changes; SetCursorImage reaches the
// plug-in's cursor operation and ignores a null image.
TEST(UserInterfaceTest, CursorSwitchAndImage)
{
    System::Application* application = System::Application::Get();
    ASSERT_NE(nullptr, application);
    application->UnregisterMessageCallback(WM_SETCURSOR);
    application->RegisterMessageCallback(WM_SETCURSOR, RecordUserInterfaceCursorCall);
    application->EnableCursor(false);
    userInterfaceCursorCalls.clear();

    UI::UserInterface ui;
    ui.EnableCursor(true);
    EXPECT_TRUE(ui.IsCursorEnabled());
    EXPECT_TRUE(application->IsCursorEnabled());
    ui.EnableCursor(true);
    ui.EnableCursor(false);
    EXPECT_EQ((std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR}), userInterfaceCursorCalls);
    application->UnregisterMessageCallback(WM_SETCURSOR);

    Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    Video::ImageBuffer image;
    Recording::Reset();
    ui.SetCursorImage(Object::ExternalPtr<Video::ImageBuffer>(), 1, 2);
    ui.SetCursorImage(Object::ExternalPtr<Video::ImageBuffer>(&image), 3, 4);
    EXPECT_EQ(L"DeviceData::SetCursor(image, 3, 4)\n", Recording::Log());
    Recording::Reset();
}

// Dialogs join the stack at the next update, the first added in front; events posted in one update reach the
// dialogs at the start of the next, those the handlers post included; a dialog closed in its own handler gets the
// rest of that pass and then nothing, and leaves the stack with its queued events.
TEST_F(UserInterfaceInput, StackJoinsAndEventsArriveAnUpdateLater)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    StackDialog a(&ui, "a", 10, 10);
    StackDialog b(&ui, "b", 10, 10);
    StackDialog c(&ui, "c", 10, 10);
    ui.AddDialog(&a);
    ui.AddDialog(&b);
    EXPECT_EQ(2, ui.GetAddDialogCount());
    EXPECT_FALSE(ui.IsDialogOpen(&a));
    ui.Update(userInterfaceStep);
    EXPECT_EQ("ba", UserInterfaceStackOrder(ui));
    EXPECT_EQ(0, ui.GetAddDialogCount());
    ui.AddDialog(&c);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("bac", UserInterfaceStackOrder(ui));

    ui.BringDialogToFront(&b);
    EXPECT_EQ("acb", UserInterfaceStackOrder(ui));
    StackDialog stranger(&ui, "s", 1, 1);
    ui.BringDialogToFront(&stranger);
    EXPECT_EQ("acb", UserInterfaceStackOrder(ui));

    // a closes itself on its first event and posts one more to itself and one to b meanwhile; a delivery asked
    // for inside the handler delivers nothing.
    size_t seenByNestedDelivery = 0;
    a.onEvent = [&](int32_t code) {
        if (code != UI::ElementEvent::ButtonActivated)
            return;
        ui.UpdateEvents();
        seenByNestedDelivery = a.events.size();
        ui.PostEvent(&b, nullptr, UI::ElementEvent::SelectionChanged, 0, 1, 0, 0, nullptr);
        ui.PostEvent(&a, nullptr, UI::ElementEvent::SelectionChanged, 0, 2, 0, 0, nullptr);
        ui.CloseDialog(&a);
    };
    ui.PostEvent(&a, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.PostEvent(&a, nullptr, UI::ElementEvent::ValueChanged, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(a.events.empty());
    ui.Update(userInterfaceStep);
    EXPECT_EQ(1u, seenByNestedDelivery);
    EXPECT_EQ("- Activated(0,0,0);- Value(0,0,0);- Selection(2,0,0);", UserInterfaceJoined(a.events));
    EXPECT_EQ("- Selection(1,0,0);", UserInterfaceJoined(b.events));
    EXPECT_EQ("cb", UserInterfaceStackOrder(ui));
    EXPECT_FALSE(ui.IsDialogOpen(&a));

    // Closed between updates: delivered at once; the events queued for it before are dropped at the next update.
    ui.PostEvent(&c, nullptr, UI::ElementEvent::ValueChanged, 0, 3, 0, 0, nullptr);
    ui.CloseDialog(&c);
    ui.PostEvent(&c, nullptr, UI::ElementEvent::ValueChanged, 0, 4, 0, 0, nullptr);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("- Value(3,0,0);", UserInterfaceJoined(c.events));
    EXPECT_EQ("b", UserInterfaceStackOrder(ui));

    // A queued dialog closed before it joined never joins.
    ui.AddDialog(&c);
    ui.CloseDialog(&c);
    EXPECT_EQ(0, ui.GetAddDialogCount());
    ui.Update(userInterfaceStep);
    EXPECT_EQ("b", UserInterfaceStackOrder(ui));
    UserInterfaceCloseAll(ui);
}

// The input pass runs from the front backwards and stops after the first modal dialog; a modal child takes the input
// through its parent. Dialogs behind get no update at all.
TEST_F(UserInterfaceInput, ModalDialogsStopTheInputPass)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    StackDialog back(&ui, "k", 10, 10);
    StackDialog modal(&ui, "m", 10, 10, UI::Dialog::FlagModal);
    StackDialog front(&ui, "f", 10, 10);
    ui.AddDialog(&front);
    ui.AddDialog(&modal);
    ui.AddDialog(&back);
    back.StartTimer(1, System::Time(0.001f));
    ui.Update(userInterfaceStep);
    ASSERT_EQ("kmf", UserInterfaceStackOrder(ui));
    EXPECT_EQ(1, front.updates);
    EXPECT_EQ(1, modal.updates);
    EXPECT_EQ(0, back.updates);
    EXPECT_EQ(System::Time(0.001f), back.GetTimer(0).remaining) << "no timers behind a modal dialog";

    // A modal child of the back dialog, in front: the back dialog updates only its child, and the pass stops.
    ui.CloseDialog(&modal);
    StackDialog child(&ui, "c", 10, 10, UI::Dialog::FlagModal, &back);
    ui.AddDialog(&child);
    ui.Update(userInterfaceStep);
    ASSERT_EQ("kfc", UserInterfaceStackOrder(ui));
    EXPECT_EQ(1, child.updates);
    EXPECT_EQ(0, back.updates);
    EXPECT_EQ(1, front.updates);

    // Closing a dialog closes its children first.
    ui.CloseDialog(&back);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("f", UserInterfaceStackOrder(ui));
    UserInterfaceCloseAll(ui);
}

// CloseChildren closes the children, oldest first, through the dialog's own interface; a child the interface never
// had is only taken out of the list.
TEST_F(UserInterfaceInput, CloseChildrenClosesEveryChildThroughTheInterface)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    StackDialog parent(&ui, "p", 10, 10);
    StackDialog first(&ui, "a", 10, 10, 0, &parent);
    StackDialog second(&ui, "b", 10, 10, 0, &parent);
    StackDialog unshown(&ui, "u", 10, 10, 0, &parent);
    ui.AddDialog(&parent);
    ui.AddDialog(&first);
    ui.AddDialog(&second);
    ui.Update(userInterfaceStep);
    ASSERT_EQ("bap", UserInterfaceStackOrder(ui));

    parent.CloseChildren();
    EXPECT_TRUE(parent.GetChildren().IsEmpty());
    ui.Update(userInterfaceStep);
    EXPECT_EQ("p", UserInterfaceStackOrder(ui));
    UserInterfaceCloseAll(ui);
}

// Mouse positions are scaled into units; a drag ends when the left button is up after the input pass, and a dialog
// that takes the mouse cancels it in the same update.
TEST_F(UserInterfaceInput, ScaledMouseAndDragCancel)
{
    UI::UserInterface ui;
    ui.SetUIScale(80);
    StackDialog whole(&ui, "w", 2000, 2000);
    StackDialog source(&ui, "s", 1, 1, UI::Dialog::FlagNoMouseCapture);
    ui.AddDialog(&whole);
    ui.AddDialog(&source);
    Mouse(500, 400, true);
    ui.Update(userInterfaceStep);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("- DialogLeft(400,320,0);", UserInterfaceJoined(whole.events));
    EXPECT_TRUE(ui.WasMouseCaptured());
    EXPECT_EQ(&whole, ui.GetFirstContainedDialog(400, 320));

    // The whole-screen dialog takes the mouse and clears the held bit: the drag begun over it is cancelled.
    ui.BeginDragDrop(&source, nullptr, 0, 0, 7, nullptr);
    ui.Update(userInterfaceStep);
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.IsDragging());
    EXPECT_EQ("- DragCancelled(0,0,7);- DragEnded(0,0,7);", UserInterfaceJoined(source.events));
    UserInterfaceCloseAll(ui);
}

// Drawing: from the front-most first-draw dialog on, level by level; the viewport goes back to the whole device.
TEST_F(UserInterfaceInput, DrawStartsAtFirstDrawAndRunsByLevel)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    StackDialog below(&ui, "b", 10, 10);
    StackDialog first(&ui, "f", 10, 10, UI::Dialog::FlagFirstDraw);
    StackDialog over(&ui, "o", 10, 10);
    ui.AddDialog(&over);
    ui.AddDialog(&first);
    ui.AddDialog(&below);
    ui.Update(userInterfaceStep);
    ASSERT_EQ("bfo", UserInterfaceStackOrder(ui));

    Engine::MainLoop* mainLoop = Engine::MainLoop::Get();
    std::unique_ptr<Engine::MainLoop> own;
    if (mainLoop == nullptr)
    {
        own.reset(new Engine::MainLoop(Engine::Engine::Get()));
        mainLoop = own.get();
    }
    Video::Context& context = mainLoop->GetContext();
    context.SetViewport(Video::Viewport(1, 2, 3, 4));
    userInterfaceDrawn.clear();
    ui.Draw(context);
    EXPECT_EQ("fo", userInterfaceDrawn);
    const Video::Device* device = Video::Device::Get();
    EXPECT_TRUE(Video::Viewport(0, 0, device->GetWidth(), device->GetHeight()) == context.GetViewport());

    ui.CloseDialog(&first);
    ui.Update(userInterfaceStep);
    userInterfaceDrawn.clear();
    ui.Draw(context);
    EXPECT_EQ("bo", userInterfaceDrawn);
    UserInterfaceCloseAll(ui);
}

// The interface sounds go to the audio scene as effects of the interface's sound type: sound 0 once for every
// update in which dialogs joined, 1 for a closed dialog, 2 for a drag begun, 3 for its drop on an element; the other
// slots when played. A slot left empty, an index outside the seven slots or a missing scene plays nothing.
TEST_F(UserInterfaceInput, SoundsPlayThroughTheAudioScene)
{
    Mouse(5000, 5000, false);
    Audio::Scene scene;
    Audio::SoundEffect sounds[UI::UserInterface::SoundCount];
    // The slots of the sounds the scene holds, in the order they were played, as digits.
    auto played = [&]() {
        std::string digits;
        for (int32_t slot = 0; slot < Audio::Scene::EffectCount && scene.GetEffect(slot).effect.IsValid(); ++slot)
        {
            const Audio::Scene::PlayingEffect& effect = scene.GetEffect(slot);
            EXPECT_EQ(Audio::Scene::TypeUI, effect.type);
            for (int32_t i = 0; i < UI::UserInterface::SoundCount; ++i)
                if (effect.effect.Get() == &sounds[i])
                    digits += static_cast<char>('0' + i);
        }
        return digits;
    };

    UI::UserInterface ui;
    for (int32_t i = 0; i < UI::UserInterface::SoundCount; ++i)
        ui.SetSound(i, Object::ExternalPtr<Audio::SoundEffect>(&sounds[i]));
    StackDialog a(&ui, "a", 100, 100);
    a.GetRoot()->SetFlagsOnOff(UI::Element::FlagEvents, 0);
    StackDialog b(&ui, "b", 10, 10);
    StackDialog c(&ui, "c", 10, 10);
    ui.AddDialog(&a);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("", played()) << "no scene yet";

    ui.SetAudioScene(&scene);
    ui.AddDialog(&b);
    ui.AddDialog(&c);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("0", played()) << "two dialogs joined in one update";
    ui.Update(userInterfaceStep);
    EXPECT_EQ("0", played()) << "none joined";

    ui.CloseDialog(&c);
    EXPECT_EQ("01", played());
    ui.CloseDialog(&c);
    ui.Update(userInterfaceStep);
    EXPECT_EQ("01", played()) << "closed once";

    // Dropped on a's root, which takes events.
    Mouse(50, 50, true);
    ui.Update(userInterfaceStep);
    ui.BeginDragDrop(&a, a.GetRoot(), 50, 50, 1, nullptr);
    Mouse(50, 50, false);
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.IsDragging());
    EXPECT_EQ("0123", played());

    Mouse(5000, 5000, false);
    ui.BeginDragDrop(&a, nullptr, 0, 0, 1, nullptr);
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.IsDragging());
    EXPECT_EQ("01232", played()) << "a cancelled drag plays no drop";

    for (int32_t index : {4, 5, 6, 7, -1})
        ui.Play(index);
    EXPECT_EQ("01232456", played());
    ui.SetSound(4, Object::ExternalPtr<Audio::SoundEffect>());
    ui.SetSound(9, Object::ExternalPtr<Audio::SoundEffect>(&sounds[5]));
    ui.Play(4);
    EXPECT_EQ("01232456", played());
    UserInterfaceCloseAll(ui);
    scene.StopAll();
}

// While a fade runs, Update delivers the events and lays the dialogs out but gives no dialog the input and returns
// cursor 0; the update in which the fade ends feeds the input again.
TEST_F(UserInterfaceInput, FadeHoldsBackTheInput)
{
    Mouse(5, 5, true);
    UI::UserInterface ui;
    StackDialog dialog(&ui, "d", 100, 50, 0, nullptr, nullptr, 0, 3);
    ui.AddDialog(&dialog);
    ui.SetFullscreenFade(true, 0xFF000000u, false);
    ui.PostEvent(&dialog, nullptr, UI::ElementEvent::ValueChanged, 0, 1, 0, 0, nullptr);
    EXPECT_EQ(0, ui.Update(userInterfaceStep));
    EXPECT_EQ("- Value(1,0,0);", UserInterfaceJoined(dialog.events));
    EXPECT_EQ(100, dialog.GetRoot()->GetLayoutRight()) << "laid out";
    EXPECT_EQ(50, dialog.GetRoot()->GetLayoutBottom());
    EXPECT_EQ(0, dialog.updates);
    EXPECT_FALSE(ui.WasMouseCaptured());

    int fadingUpdates = 1;
    while (true)
    {
        Mouse(5, 5, false);
        const int32_t cursor = ui.Update(userInterfaceStep);
        if (!ui.IsFading())
        {
            EXPECT_EQ(3, cursor);
            break;
        }
        EXPECT_EQ(0, cursor);
        ASSERT_LT(++fadingUpdates, 20);
    }
    EXPECT_EQ(15, fadingUpdates) << "16 steps make the quarter second";
    EXPECT_EQ(1, dialog.updates);
    EXPECT_TRUE(ui.WasMouseCaptured());
    UserInterfaceCloseAll(ui);
}

// SaveAllSettings writes the blob of every open dialog and closes none; PausesGame asks the open dialogs only. A
// dialog closed by its own update leaves the stack before Update returns.
TEST_F(UserInterfaceInput, SettingsPausingAndClosingDuringTheInputPass)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    uint32_t settings[3][16] = {};
    StackDialog a(&ui, "a", 10, 10, 0, nullptr, settings[0], sizeof(settings[0]));
    StackDialog b(&ui, "b", 10, 10, UI::Dialog::FlagPausesGame, nullptr, settings[1], sizeof(settings[1]));
    StackDialog queued(&ui, "q", 10, 10, UI::Dialog::FlagPausesGame, nullptr, settings[2], sizeof(settings[2]));
    ui.AddDialog(&a);
    ui.AddDialog(&b);
    EXPECT_FALSE(ui.PausesGame()) << "queued dialogs do not pause";
    ui.Update(userInterfaceStep);
    EXPECT_TRUE(ui.PausesGame());
    ui.AddDialog(&queued);

    ui.SaveAllSettings();
    EXPECT_EQ(static_cast<uint32_t>(UI::DialogInstance::SettingsMarker), settings[0][0]);
    EXPECT_EQ(static_cast<uint32_t>(UI::DialogInstance::SettingsMarker), settings[1][0]);
    EXPECT_EQ(0u, settings[2][0]) << "not open yet";
    EXPECT_EQ(2, ui.GetDialogCount());
    EXPECT_TRUE(ui.IsDialogOpen(&a) && ui.IsDialogOpen(&b));

    b.onUpdate = [&] { ui.CloseDialog(&b); };
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.IsDialogOpen(&b));
    EXPECT_EQ("aq", UserInterfaceStackOrder(ui));
    EXPECT_TRUE(ui.PausesGame()) << "the queued one has joined";
    ui.CloseDialog(&queued);
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.PausesGame());
    UserInterfaceCloseAll(ui);
}

// The clip region includes all four edges; setting it returns the one it replaces, and each update and drawing
// starts again from the whole interface area.
TEST_F(UserInterfaceInput, ClipRegionEdgesAreInside)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    UI::UserInterface::ClipRegion previous = ui.SetClipRegion(10, 20, 30, 40);
    EXPECT_EQ(0, previous.left + previous.top + previous.right + previous.bottom);
    const struct
    {
        int32_t x, y;
        bool inside;
    } points[] = {{10, 20, true}, {30, 40, true}, {30, 20, true}, {10, 40, true}, {20, 30, true},
                  {9, 20, false}, {31, 40, false}, {10, 19, false}, {30, 41, false}};
    for (const auto& point : points)
        EXPECT_EQ(point.inside, ui.IsInsideClipRegion(point.x, point.y)) << point.x << "," << point.y;

    previous = ui.SetClipRegion(UI::UserInterface::ClipRegion{1, 2, 3, 4});
    EXPECT_EQ(10, previous.left);
    EXPECT_EQ(20, previous.top);
    EXPECT_EQ(30, previous.right);
    EXPECT_EQ(40, previous.bottom);

    ui.SetUIScale(80);
    ui.Update(userInterfaceStep);
    const UI::UserInterface::ClipRegion whole = ui.GetClipRegion();
    EXPECT_EQ(0, whole.left);
    EXPECT_EQ(0, whole.top);
    EXPECT_EQ(ui.GetUIWidth() - 1, whole.right);
    EXPECT_EQ(ui.GetUIHeight() - 1, whole.bottom);
    EXPECT_TRUE(ui.IsInsideClipRegion(ui.GetUIWidth() - 1, ui.GetUIHeight() - 1));
    EXPECT_FALSE(ui.IsInsideClipRegion(ui.GetUIWidth(), 0));
}

// The front-dialog lookup walks from the front: a dialog without mouse capture is passed over, one with
// per-element capture holds what its root's hit test holds (right and bottom edges excluded), any other its whole
// rectangle with the edges. During a drag every point counts as held.
TEST_F(UserInterfaceInput, FrontDialogLookups)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    StackDialog back(&ui, "b", 100, 100, 0, nullptr, nullptr, 0, 2);
    StackDialog perElement(&ui, "p", 40, 40, UI::Dialog::FlagPerElementCapture, nullptr, nullptr, 0, 4);
    StackDialog ghost(&ui, "g", 200, 200, UI::Dialog::FlagNoMouseCapture, nullptr, nullptr, 0, 6);
    ui.AddDialog(&ghost);
    ui.AddDialog(&perElement);
    ui.AddDialog(&back);
    ui.Update(userInterfaceStep);
    ASSERT_EQ("bpg", UserInterfaceStackOrder(ui));

    const struct
    {
        int32_t x, y;
        UI::DialogInstance* front;
        int32_t cursor;
    } cases[] = {
        {10, 10, &perElement, 4}, {39, 39, &perElement, 4}, {40, 10, &back, 2}, {10, 40, &back, 2},
        {100, 100, &back, 2},     {101, 50, nullptr, 0},    {150, 150, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.front, ui.GetFirstContainedDialog(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.front != nullptr, ui.DialogContains(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.cursor, ui.GetMouseCursorIndex(c.x, c.y)) << c.x << "," << c.y;
    }
    Mouse(150, 150, true);
    ui.BeginDragDrop(&back, nullptr, 0, 0, 1, nullptr);
    EXPECT_TRUE(ui.DialogContains(150, 150));
    EXPECT_EQ(nullptr, ui.GetFirstContainedDialog(150, 150));
    ui.CancelDragDrop();
    EXPECT_FALSE(ui.DialogContains(150, 150));
    UserInterfaceCloseAll(ui);
}

// A drag lasts while the left button is held over no dialog that takes the mouse: moving onto one cancels it in that
// update, DragCancelled and then DragEnded going to the source.
TEST_F(UserInterfaceInput, DragCancelledOnMovingOntoADialog)
{
    UI::UserInterface ui;
    StackDialog target(&ui, "t", 100, 100);
    StackDialog source(&ui, "s", 1, 1, UI::Dialog::FlagNoMouseCapture);
    ui.AddDialog(&target);
    ui.AddDialog(&source);
    Mouse(500, 500, true);
    ui.Update(userInterfaceStep);
    ui.BeginDragDrop(&source, nullptr, 0, 0, 5, nullptr);
    Mouse(400, 400, true);
    ui.Update(userInterfaceStep);
    EXPECT_TRUE(ui.IsDragging()) << "held over no dialog";
    EXPECT_FALSE(ui.WasMouseCaptured());
    Mouse(50, 50, true);
    ui.Update(userInterfaceStep);
    EXPECT_FALSE(ui.IsDragging());
    EXPECT_TRUE(ui.WasMouseCaptured());
    ui.Update(userInterfaceStep);
    EXPECT_EQ("- DragCancelled(0,0,5);- DragEnded(0,0,5);", UserInterfaceJoined(source.events));
    UserInterfaceCloseAll(ui);
}

// Closing a dialog delivers the queued events; a handler that closes the same dialog again (a button's close
// request still queued) leaves it listed once: it is deleted once and sound 1 plays once. The same holds for a
// queued dialog, which leaves the queue once.
TEST_F(UserInterfaceInput, ClosedAgainWhileClosingIsClosedOnce)
{
    Mouse(5000, 5000, false);
    Audio::Scene scene;
    Audio::SoundEffect closedSound;
    UI::UserInterface ui;
    ui.SetAudioScene(&scene);
    ui.SetSound(UI::UserInterface::SoundDialogClosed, Object::ExternalPtr<Audio::SoundEffect>(&closedSound));

    // Not kept: the interface deletes it; its deletion is counted.
    struct CountedDialog : StackDialog
    {
        CountedDialog(UI::UserInterface* ui, int* deleted) : StackDialog(ui, "d", 10, 10), _deleted(deleted)
        {
            SetFlagsOnOff(0, UI::Dialog::FlagKeep);
        }
        ~CountedDialog() override { ++*_deleted; }
        int* _deleted;
    };
    int deleted = 0;
    CountedDialog* dialog = new CountedDialog(&ui, &deleted);
    dialog->onEvent = [&](int32_t code) {
        if (code == UI::ElementEvent::ButtonActivated)
            ui.CloseDialog(dialog);
    };
    ui.AddDialog(dialog);
    ui.Update(userInterfaceStep);
    ui.PostEvent(dialog, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.CloseDialog(dialog);
    int32_t played = 0;
    for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
        played += scene.GetEffect(slot).effect.IsValid() ? 1 : 0;
    EXPECT_EQ(1, played);
    ui.Update(userInterfaceStep);
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(0, ui.GetDialogCount());

    StackDialog queued(&ui, "q", 10, 10);
    queued.onEvent = [&](int32_t code) {
        if (code == UI::ElementEvent::ButtonActivated)
            ui.CloseDialog(&queued);
    };
    StackDialog other(&ui, "o", 10, 10);
    ui.AddDialog(&queued);
    ui.AddDialog(&other);
    ui.PostEvent(&queued, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.CloseDialog(&queued);
    EXPECT_EQ(1, ui.GetAddDialogCount());
    ui.Update(userInterfaceStep);
    EXPECT_EQ("o", UserInterfaceStackOrder(ui));
    UserInterfaceCloseAll(ui);
    scene.StopAll();
}

// A dialog handed to the interface and closed before it joined is the interface's to delete, like a closed open one:
// two windows opened and replaced in one frame leave nothing behind. Closed by one of its own events while the queue
// is being delivered, it lives until the pass is over (the rest of the pass still reaches it, as it reaches a closed
// open dialog) and is deleted once. A kept dialog stays the caller's.
TEST_F(UserInterfaceInput, QueuedDialogClosedIsDeletedUnlessKept)
{
    Mouse(5000, 5000, false);
    UI::UserInterface ui;
    struct QueuedCountedDialog : StackDialog
    {
        QueuedCountedDialog(UI::UserInterface* ui, int* deleted) : StackDialog(ui, "d", 10, 10), _deleted(deleted)
        {
            SetFlagsOnOff(0, UI::Dialog::FlagKeep);
        }
        ~QueuedCountedDialog() override { ++*_deleted; }
        int* _deleted;
    };
    int deleted = 0;
    ui.AddDialog(new QueuedCountedDialog(&ui, &deleted));
    ui.Update(userInterfaceStep);
    ASSERT_EQ(1, ui.GetDialogCount());

    // Opened and replaced within one frame, twice over.
    QueuedCountedDialog* first = new QueuedCountedDialog(&ui, &deleted);
    ui.AddDialog(first);
    ui.CloseDialog(first);
    ui.CloseDialog(first);
    QueuedCountedDialog* second = new QueuedCountedDialog(&ui, &deleted);
    ui.AddDialog(second);
    ui.CloseDialog(second);
    EXPECT_EQ(0, ui.GetAddDialogCount());
    EXPECT_EQ(0, deleted) << "deleted at the next cleaning, not under the caller";
    ui.Update(userInterfaceStep);
    EXPECT_EQ(2, deleted);
    EXPECT_EQ(1, ui.GetDialogCount());

    // Closed by its own event during the delivery, a second event for it still queued.
    int delivered = 0;
    QueuedCountedDialog* closing = new QueuedCountedDialog(&ui, &deleted);
    closing->onEvent = [&](int32_t) {
        ++delivered;
        ui.CloseDialog(closing);
    };
    UI::DialogInstance& front = **ui.GetFirstDialog();
    static_cast<StackDialog&>(front).onEvent = [&](int32_t) { ui.AddDialog(closing); };
    ui.PostEvent(&front, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.PostEvent(closing, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.PostEvent(closing, nullptr, UI::ElementEvent::ButtonActivated, 0, 0, 0, 0, nullptr);
    ui.Update(userInterfaceStep);
    EXPECT_EQ(2, delivered);
    EXPECT_EQ(3, deleted);
    EXPECT_EQ(0, ui.GetAddDialogCount());

    StackDialog kept(&ui, "k", 10, 10);
    ui.AddDialog(&kept);
    ui.CloseDialog(&kept);
    ui.Update(userInterfaceStep);
    EXPECT_EQ(3, deleted);
    EXPECT_EQ(1, ui.GetDialogCount());
    UserInterfaceCloseAll(ui);
    EXPECT_EQ(4, deleted);
}
