/*
 * Runs tool controller tests without real input: a game loop is built by hand around a camera, map
 * and interface that belong to the fixture, and the input device reads a scripted source. Hold,
 * MoveMouse and ReleaseAll write to that source, and Step makes the device take in what was
 * written. The probe tool stands in for a real tool and logs the calls it gets, so a test can
 * check their order. The last part writes small window resources to disk and builds kinds that
 * refer to them. SetUp must have run before any of the helpers, since they use the device, the
 * controller and the key bindings it prepares.
 */
#include "ToolControllerFixture.h"

#include "application/GlobalResources.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "system/Application.h"
#include "volume/Frustum.h"

#include <cstring>
#include <windows.h>

// The type ids matter here: StartWithProbeTool puts the tool's id in the controller's tool map,
// and GetSettingType answers with the setting's id.
REFLECTED_TYPE_DEFINE(ToolControllerFixture::ProbeToolSetting, ToolSetting);
REFLECTED_TYPE_DEFINE(ToolControllerFixture::ProbeTool, Tool);

namespace ToolControllerFixture
{
    // The log and the answers are static, so a test can set them before an instance exists and
    // still read the log after the instance is gone, including the "Deleted" entry its destructor
    // adds.
    std::vector<std::string> ProbeTool::calls;
    bool ProbeTool::handleInputAnswer = true;
    bool ProbeTool::cancelAnswer = false;
    bool ProbeTool::wantsSetting = true;
    ToolSetting* ProbeTool::lastActivatedWith = nullptr;

    ProbeToolSetting::~ProbeToolSetting() {}

    ProbeTool::~ProbeTool() { calls.push_back("Deleted"); }

    void ProbeTool::Activate(ToolSetting* given)
    {
        calls.push_back("Activate");
        lastActivatedWith = given;
    }

    // The log keeps only whether a next kind was given, not which one: "Deactivate:kind" for any
    // non-null pointer, "Deactivate:null" otherwise.
    void ProbeTool::Deactivate(ComponentDescription* next)
    {
        calls.push_back(next != nullptr ? "Deactivate:kind" : "Deactivate:null");
    }

    bool ProbeTool::HandleInput(bool)
    {
        calls.push_back("HandleInput");
        return handleInputAnswer;
    }

    void ProbeTool::Update(const System::Time&, bool) { calls.push_back("Update"); }

    bool ProbeTool::CancelOperation()
    {
        calls.push_back("Cancel");
        return cancelAnswer;
    }

    // Gives 0 instead of a type id while wantsSetting is false, which lets a test try a tool
    // without a setting.
    uint32_t ProbeTool::GetSettingType() const { return wantsSetting ? ProbeToolSetting::TypeId() : 0; }

    // Puts the shared state back to the values it is defined with. Being static, it would
    // otherwise carry over from one test to the next.
    void ProbeTool::Reset()
    {
        calls.clear();
        handleInputAnswer = true;
        cancelAnswer = false;
        wantsSetting = true;
        lastActivatedWith = nullptr;
    }

    // A failed ASSERT leaves SetUp early, with the game and the controller still unset; TearDown
    // runs even then and has to cope with it.
    void ControllerTest::SetUp()
    {
        EntityTest::SetUp();
        ProbeTool::Reset();
        device = Input::Device::Get();
        ASSERT_NE(nullptr, device);
        device->ResetState();
        device->SetRawInputSource(&source);
        // Hold looks up its actions in the key map, so the bindings have to be registered before a
        // test presses anything.
        GlobalResources::RegisterKeyBindings();
        options = std::make_unique<GameOptions>();
        options->edgeScroll = false;
        options->autoPause = false;

        camera = GameCamera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                            Math::Scalar(45.0f)),
                            GameLoop::CameraYaw, GameLoop::CameraPitch, GameLoop::CameraDistance);
        tileMap.Init(MapSize);
        game = std::make_unique<GameLoop>(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr, nullptr);
        // The loop only borrows these three objects from the fixture; TearDown takes them away
        // again before the loop is destroyed.
        game->camera = &camera;
        game->tileMap = &tileMap;
        game->userInterface = &ui;
        GameLoop::_singleton = game.get();
        controller = std::make_unique<ToolController>();
        // The tools run only while the window has the focus, whatever earlier tests left.
        if (System::Application* application = System::Application::Get())
            SendMessageW(application->GetWindow(), WM_SETFOCUS, 0, 0);
    }

    void ControllerTest::TearDown()
    {
        // The controller goes first, while the game loop, map and camera it was built on still
        // exist.
        controller.reset();
        // Detaches the borrowed objects so that the loop's destructor can't reach them. The check
        // covers a SetUp that stopped before the loop was made.
        if (game)
        {
            game->camera = nullptr;
            game->tileMap = nullptr;
            game->userInterface = nullptr;
            game.reset();
        }
        options.reset();
        if (device != nullptr)
        {
            device->SetRawInputSource(nullptr);
            device->ResetState();
        }
        // Comes after the controller is gone, because a probe tool destroyed with it still adds to
        // the log.
        ProbeTool::Reset();
        EntityTest::TearDown();
    }

    // Presses or releases the input bound to an action, using its first binding only. This changes
    // just the scripted source, so the device sees nothing until the next Step. The wheel amount
    // matters only for an action bound to the mouse wheel.
    void ControllerTest::Hold(int32_t action, bool down, int32_t wheel)
    {
        const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
        const int32_t deviceType = keys->GetDeviceForId(action, 0);
        const int32_t input = keys->GetInputForId(action, 0);
        ASSERT_GE(input, 0) << "action " << action << " has a binding";
        if (deviceType == Input::Device::Keyboard)
        {
            // The binding holds an input code while the source is indexed by scan code, so the
            // table is searched backwards. The first match is taken each time, which means a
            // release clears the same entry that the press set.
            for (int32_t scan = 0; scan < Input::ScanCodeCount; ++scan)
            {
                if (Input::KeyboardInputForScanCode(scan) == input)
                {
                    source.keys[scan] = down ? Input::RawInputSource::DownBit : 0;
                    return;
                }
            }
            FAIL() << "no scan code for input " << input;
        }
        ASSERT_EQ(Input::Device::Mouse, deviceType);
        const uint8_t button = down ? Input::RawInputSource::DownBit : 0;
        switch (input)
        {
        case Input::MouseLeftButton:
            source.mouse.buttons[0] = button;
            break;
        case Input::MouseRightButton:
            source.mouse.buttons[1] = button;
            break;
        case Input::MouseMiddleButton:
            source.mouse.buttons[2] = button;
            break;
        case Input::MouseWheel:
            // The amount stays in the source until the action is released or ReleaseAll clears the
            // mouse.
            source.mouse.wheel = down ? wheel : 0;
            break;
        default:
            FAIL() << "mouse input " << input << " is not a button";
        }
    }

    void ControllerTest::MoveMouse(int32_t x, int32_t y)
    {
        source.mouse.cursorX = x;
        source.mouse.cursorY = y;
    }

    void ControllerTest::Step() { device->Update(ScriptedInput::Step); }

    void ControllerTest::ReleaseAll()
    {
        std::memset(source.keys, 0, sizeof(source.keys));
        // Clearing the whole mouse state would also move the cursor, so its position is saved and
        // put back.
        const int32_t x = source.mouse.cursorX;
        const int32_t y = source.mouse.cursorY;
        source.mouse = {};
        MoveMouse(x, y);
        Step();
        // The second update gets the same empty input as the first, so no release falls between
        // the last two states.
        Step();
    }

    // Startup has to come first, as it provides the map entry changed here. Afterwards a kind with
    // a CreatePlacedDescription leads to the probe tool instead of the usual one.
    void ControllerTest::StartWithProbeTool()
    {
        controller->Startup();
        auto entry = controller->toolMap.Find(CreatePlacedDescription::TypeId());
        ASSERT_TRUE(entry.IsValid());
        entry->value.toolType = ProbeTool::TypeId();
    }

    ComponentDescription* ControllerTest::KindOf(std::initializer_list<Description*> descriptions)
    {
        // Raised before use to give each kind its own name: with the counter at 4, the next kind
        // is "Kind5".
        ++kinds;
        return Kind(System::String::Format(L"Kind%i", kinds).Get(), descriptions);
    }

    namespace
    {
        // Gives the writers the compiled path on disk. The resources refer to each other by the
        // short relative path instead, as with the title's string table.
        System::Filename WindowFileOf(const wchar_t* path)
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        System::Filename WindowPart(const wchar_t* name)
        {
            return System::Filename((std::wstring(L"Win\\Parts.rsc:") + name).c_str());
        }

        constexpr const wchar_t* WindowTextsPath = L"Win\\Texts.rsc";
    }

    void ControllerTest::WriteWindows()
    {
        // The flag is set only at the very end, so a call that stopped at a failed write is tried
        // again in full by the next one.
        if (windowsWritten)
            return;
        Collection::Array<UI::StringTable::Entry> entries;
        entries.Add(UI::StringTable::Entry{System::String(L"title"), System::String(L"Hut")});
        ASSERT_TRUE(ResourceWriter::WriteStringTable(WindowFileOf(WindowTextsPath), entries));
        ResourceWriter::TextFields title;
        title.table = System::Filename(WindowTextsPath);
        title.textName = System::String(L"title");
        ASSERT_TRUE(ResourceWriter::WriteTextDescription(WindowFileOf(L"Win\\Parts.rsc:labelTitle"), title));
        ResourceWriter::ButtonFields button;
        button.element.minWidth = 8;
        button.element.minHeight = 8;
        ASSERT_TRUE(ResourceWriter::WriteButtonDescription(WindowFileOf(L"Win\\Parts.rsc:buttonClose"), button));
        ASSERT_TRUE(ResourceWriter::WriteButtonDescription(WindowFileOf(L"Win\\Parts.rsc:buttonCenter"), button));
        ResourceWriter::CheckFields check;
        check.button = button;
        ASSERT_TRUE(ResourceWriter::WriteCheckDescription(WindowFileOf(L"Win\\Parts.rsc:checkPin"), check));
        ResourceWriter::GroupFields border;
        border.element.minWidth = WindowWidth;
        border.element.minHeight = 10;
        ASSERT_TRUE(ResourceWriter::WriteGroupDescription(WindowFileOf(L"Win\\Parts.rsc:borderTitle"), border));
        ResourceWriter::GroupFields page;
        ASSERT_TRUE(ResourceWriter::WriteGroupDescription(WindowFileOf(L"Win\\Parts.rsc:page"), page));
        ResourceWriter::PageFields pages;
        // Adds one child for each page index from 0 up to and including PageAlternative, all
        // pointing to the same empty group.
        for (int32_t i = 0; i <= EntityUI::PageAlternative; ++i)
            pages.group.children.Add(WindowPart(L"page"));
        ASSERT_TRUE(ResourceWriter::WritePageDescription(WindowFileOf(L"Win\\Parts.rsc:pages"), pages));

        ResourceWriter::GroupFields root;
        root.element.minWidth = WindowWidth;
        root.element.minHeight = WindowHeight;
        root.element.alignment = 0;
        for (const wchar_t* name : {L"borderTitle", L"labelTitle", L"buttonClose", L"checkPin", L"buttonCenter", L"pages"})
            root.children.Add(WindowPart(name));
        ASSERT_TRUE(ResourceWriter::WriteGroupDescription(WindowFileOf(L"Win\\Parts.rsc:root"), root));
        // The bare root keeps the size and alignment of the full one but has no children, giving a
        // window in which none of the named parts can be found.
        root.children.Clear();
        ASSERT_TRUE(ResourceWriter::WriteGroupDescription(WindowFileOf(L"Win\\Parts.rsc:bareRoot"), root));

        ResourceWriter::DialogFields dialog;
        for (uint32_t type : {ToolUI::TypeId(), EntityUI::TypeId()})
        {
            ResourceWriter::DialogControllerFields controllerFields;
            controllerFields.typeId = type;
            dialog.controllers.Add(controllerFields);
        }
        dialog.root = WindowPart(L"root");
        ASSERT_TRUE(ResourceWriter::WriteDialog(WindowFileOf(FullWindowPath), dialog));
        dialog.root = WindowPart(L"bareRoot");
        ASSERT_TRUE(ResourceWriter::WriteDialog(WindowFileOf(BareWindowPath), dialog));
        dialog.root = WindowPart(L"root");
        // Cuts the list to its first entry, ToolUI, so the frame window has all the parts but no
        // EntityUI. This has to follow the other two dialogs, which need both controllers.
        dialog.controllers.SetCount(1);
        ASSERT_TRUE(ResourceWriter::WriteDialog(WindowFileOf(FrameWindowPath), dialog));
        windowsWritten = true;
    }

    UIDescription* ControllerTest::Panel(const wchar_t* window, int32_t defaultPage)
    {
        // The files must exist before the dialog is referred to by its path.
        WriteWindows();
        UIDescription* panel = Cached<UIDescription>();
        panel->panelDialog = Object::ExternalPtr<UI::Dialog>(System::Filename(window));
        panel->defaultPage = defaultPage;
        return panel;
    }

    // Uses the string table from WriteWindows without calling it, so the windows have to be
    // written first; WindowKind sees to this by calling Panel before it.
    ToolbarDescription* ControllerTest::Titled()
    {
        ToolbarDescription* toolbar = Cached<ToolbarDescription>();
        toolbar->textTable = Object::ExternalPtr<UI::StringTable>(System::Filename(WindowTextsPath));
        toolbar->nameKey = System::String(L"title");
        return toolbar;
    }

    ComponentDescription* ControllerTest::WindowKind(std::initializer_list<Description*> descriptions,
                                                     const wchar_t* window)
    {
        ComponentDescription* kind = KindOf(descriptions);
        kind->descriptions.Add(Object::ExternalPtr<Description>(Panel(window)));
        kind->descriptions.Add(Object::ExternalPtr<Description>(Titled()));
        return kind;
    }
}
