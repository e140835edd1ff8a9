/*
 * Turns the player's choice of building type into one active tool and runs it each frame, together
 * with the global keys, the remembered windows and the saved block. Startup fills toolMap, without
 * which SetTool can make no tool, and reopens the windows that Persist has read, so loading comes
 * before it. During the game tools change through SetTool, which deletes the old one; code that
 * may have caused a change has to read the tool pointer again. Kept settings belong to the toolMap
 * entries and outlive the tools that use them.
 */
#include "interface/tools/ToolController.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/EditTool.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "object/Factory.h"
#include "object/InternalPtr.h"
#include "system/Application.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"
#include "world/tilemap/TileMap.h"

// A unit of the same unity batch may have brought in <windows.h> after the header's own guard ran.
#ifdef FindWindow
#undef FindWindow
#endif

ToolController* ToolController::_current = nullptr;

namespace
{
    // The tool class of each tool-description type; the key 0 stands for a building type without one.
    struct ToolControllerTool
    {
        // A function instead of the id itself, so that the id is read when Startup walks the table
        // and not while statics are initialised.
        uint32_t (*key)();
        const wchar_t* toolName;
    };

    uint32_t ToolControllerNoKey() { return ToolController::DefaultToolKey; }

    const ToolControllerTool ToolControllerTools[] = {
        {&ToolControllerNoKey, L"EditTool"},
        {&CreatePathDescription::TypeId, L"PathTool"},
        {&CreateDragDescription::TypeId, L"DragPlacementTool"},
        {&CreatePlacedDescription::TypeId, L"PlacementTool"},
        {&CreateRoadDescription::TypeId, L"RoadTool"},
        {&CreateBridgeDescription::TypeId, L"BridgeTool"},
        {&CreateRemovalDescription::TypeId, L"RemovalTool"},
        {&CreateFencedDescription::TypeId, L"FencedTool"},
    };

    // A new object of the type id when it derives from T; null (and nothing kept) otherwise.
    template <typename T>
    T* ToolControllerCreate(uint32_t type)
    {
        const Object::Factory* factory = Object::Factory::Get();
        Object::Base* made = factory != nullptr && type != 0 ? factory->CreateObject(type) : nullptr;
        // The factory makes objects of any registered type, so the static_cast below is valid only
        // after this check. An object of another class is deleted here because no caller would
        // learn of it.
        if (made != nullptr && !made->IsDerivedFrom(T::TypeId()))
        {
            delete made;
            made = nullptr;
        }
        return static_cast<T*>(made);
    }

    const Input::KeyMap* ToolControllerKeys()
    {
        const Input::Configuration* input = Input::Configuration::Get();
        return input != nullptr ? input->GetKeyMap() : nullptr;
    }

    // A remembered window as stored: x, y and open.
    void ToolControllerPersistPlace(IO::Serializer& serializer, ToolController::WindowPlace& place)
    {
        // One routine serves both directions, the serializer deciding whether the fields are read
        // or written. Their order is the stored format, so changing it would misread existing
        // saves.
        serializer.Serialize(place.x);
        serializer.Serialize(place.y);
        serializer.Serialize(place.open);
    }

    // The fewest bytes an entry of each list takes: the key's least stored form (a reference id or a presence byte),
    // then x, y and open.
    constexpr uint32_t DescriptionWindowStoredSize = 1 + 4 + 4 + 1;
    constexpr uint32_t EntityWindowStoredSize = 1 + 4 + 4 + 1;
    // Six floats (target, then yaw, pitch and distance) and the set flag: 12 + 12 + 1 = 25 bytes.
    constexpr uint32_t BookmarkStoredSize = 3 * 4 + 3 * 4 + 1;
}

ToolController::ToolController()
    : createBar(nullptr), barX(-1.0f), barY(-1.0f), description(nullptr), tool(nullptr), paused(false), speed(1),
      followActive(false), zoom(0.0f), pitchTarget(0.0f), pitchBlend(DefaultPitchBlend), moveSoundDelay(),
      restricted(false), forcedDescription(nullptr), selectableDescription(nullptr), requiredStart(-1),
      requiredEnd(-1), requiredRotation(-1), cameraGlide(false), glideTileA(-1), glideTileB(-1)
{
    // All five slots exist from here on, so a slot number from 0 to 4 can index the array even
    // before a view has been stored.
    bookmarks.SetCount(BookmarkCount);
    for (int32_t i = 0; i < BookmarkCount; ++i)
        bookmarks[i] = ViewBookmark{Math::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, false};
    // The newest controller becomes the current one; the destructor clears the pointer only if it
    // still points to the controller being destroyed, so a successor stays registered.
    _current = this;
}

ToolController::~ToolController()
{
    // The tool goes first because it holds a pointer to its kept setting, which is deleted in the
    // loop below and must still exist while Deactivate runs.
    if (tool != nullptr)
    {
        tool->Deactivate(nullptr);
        delete tool;
        tool = nullptr;
    }
    for (auto entry = toolMap.GetFirst(); entry.IsValid(); entry.Next())
        delete entry->value.setting;
    toolMap.Clear();
    if (_current == this)
        _current = nullptr;
}

void ToolController::Startup()
{
    // Settings start null; SetTool makes one when a tool of the entry first asks for it.
    for (const ToolControllerTool& entry : ToolControllerTools)
        toolMap.Insert(entry.key(), ToolEntry{Object::Factory::GetTypeIdFromName(entry.toolName), nullptr});
    // Each remembered window is closed now, so toggling opens it. The keys are gathered first: opening a window
    // may change the maps.
    Collection::Array<ComponentDescription*> openTypes;
    for (auto entry = descriptionWindows.GetFirst(); entry.IsValid(); entry.Next())
    {
        if (entry->value.open)
            openTypes.Add(entry->key);
    }
    for (int32_t i = 0; i < openTypes.GetCount(); ++i)
        ToggleDescriptionWindow(openTypes[i]);
    Collection::Array<ComponentEntity*> pinned;
    Collection::Array<WindowPlace> places;
    // Every entry here is reopened, whatever its open flag, unlike the description windows above.
    // Places are copied beside the keys, index for index, so the second loop needs nothing more
    // from the map.
    for (auto entry = entityWindows.GetFirst(); entry.IsValid(); entry.Next())
    {
        pinned.Add(entry->key);
        places.Add(entry->value);
    }
    for (int32_t i = 0; i < pinned.GetCount(); ++i)
    {
        UI::DialogInstance* window = OpenEntityWindow(pinned[i]);
        if (window == nullptr)
            continue;
        window->SetUpperLeft(places[i].x, places[i].y, false);
        if (EntityUI* host = EntityUI::Of(window))
            host->Pin();
    }
    SetTool(nullptr);
}

void ToolController::Shutdown() { SetTool(nullptr); }

// The loop does not stop at the first match: the map runs in ascending key order, so the last
// match is the largest. With keys 0, 40 and 90 and a building type holding descriptions of types
// 40 and 90, chosen goes from 0 to 40 to 90. Types are compared for equality, so a description
// class derived from a listed one does not match.
uint32_t ToolController::ChooseToolKey(const ComponentDescription* building) const
{
    uint32_t chosen = DefaultToolKey;
    if (building == nullptr)
        return chosen;
    for (auto entry = toolMap.GetFirst(); entry.IsValid(); entry.Next())
    {
        for (int32_t i = 0; i < building->descriptions.GetCount(); ++i)
        {
            const Description* listed = building->descriptions[i].Get();
            if (listed != nullptr && listed->Type() == entry->key)
            {
                chosen = entry->key;
                break;
            }
        }
    }
    return chosen;
}

void ToolController::SetTool(ComponentDescription* building)
{
    // Under the restriction any pick becomes the forced type, which may itself be null and then
    // gives the default tool. A null request is not redirected, so the default tool can still be
    // reached.
    if (restricted && building != nullptr)
        building = forcedDescription;
    // Picking the active type again keeps its tool and any operation in progress. Null is left out
    // of this test, so a request for the default tool replaces even an active default tool.
    if (building == description && tool != nullptr && building != nullptr)
        return;
    // Set before Deactivate, so during that call the controller already names the next building
    // type while the old tool's own description still names the previous one.
    description = building;
    if (tool != nullptr)
    {
        tool->Deactivate(building);
        delete tool;
        tool = nullptr;
    }
    // From here on a failure leaves tool null with description already changed. Update makes up
    // for it by asking for the default tool on its next call.
    auto entry = toolMap.Find(ChooseToolKey(building));
    if (!entry.IsValid())
        return;
    tool = ToolControllerCreate<Tool>(entry->value.toolType);
    if (tool == nullptr)
        return;
    // Stored in the map entry and not only in the tool, so the next tool of this key finds the
    // same object, a building rotation for example. If creation fails the entry stays null and the
    // next activation tries again.
    if (entry->value.setting == nullptr && tool->GetSettingType() != 0)
        entry->value.setting = ToolControllerCreate<ToolSetting>(tool->GetSettingType());
    // All three fields are filled before Activate, which may therefore rely on them.
    tool->controller = this;
    tool->description = building;
    tool->setting = entry->value.setting;
    tool->Activate(entry->value.setting);
}

void ToolController::SetRestriction(bool restrict, ComponentDescription* forced, ComponentDescription* selectable,
                                    int32_t start, int32_t end, int32_t rotation)
{
    // Only stores the values. An active default tool gives way to the forced one in the next
    // Update, while another active tool stays until something calls SetTool.
    restricted = restrict;
    forcedDescription = forced;
    selectableDescription = selectable;
    requiredStart = start;
    requiredEnd = end;
    requiredRotation = rotation;
}

int32_t ToolController::Update(const System::Time& elapsed, bool mouseFree)
{
    if (tool == nullptr)
        SetTool(nullptr);
    // Keeps the player from staying in the default tool while a type is forced: whatever ended the
    // forced tool, the next frame brings it back. The switch comes before the focus test, so it
    // also happens while the window is in the background.
    if (restricted && forcedDescription != nullptr && tool != nullptr && tool->IsDerivedFrom(EditTool::TypeId()))
        SetTool(forcedDescription);
    const System::Application* application = System::Application::Get();
    if (application != nullptr && application->IsPaused())
    {
        // The menu opened a frame ago joins the interface only in the interface's update, after the game loop has
        // decided on this one: once it pauses the game, no second menu.
        const GameOptions* options = GameOptions::Get();
        const GameLoop* game = GameLoop::Get();
        // Tested through the interface because the application's pause lasts many frames, and each
        // of them comes through here.
        const bool menuOpen = game != nullptr && game->userInterface != nullptr && game->userInterface->PausesGame();
        if (options != nullptr && options->autoPause && !menuOpen)
            OpenPauseMenu();
        return UnfocusedCursor;
    }
    // Keys come before the camera and the tool's step, so a tool chosen or cancelled by a key
    // takes effect in the same frame.
    HandleKeys(mouseFree);
    UpdateCamera(mouseFree, elapsed);
    // Tested again because the key handling can call SetTool, which leaves no tool when creation
    // fails.
    if (tool == nullptr)
        return Tool::CursorHand;
    tool->Update(elapsed, mouseFree);
    return tool->GetCursor();
}

void ToolController::Draw(Video::Context& context, bool interfaceBusy)
{
    if (tool != nullptr)
        tool->Draw(context, interfaceBusy);
}

void ToolController::HandleKeys(bool mouseFree)
{
    const Input::KeyMap* keys = ToolControllerKeys();
    if (keys == nullptr)
        return;
    const GameLoop* game = GameLoop::Get();
    const bool tutorial = game != nullptr && (game->ruleFlags & GameLoop::RuleTutorial) != 0;
    // Read before the tool's input, so a tool that claims the keys by returning false cannot block
    // the pause key. In the tutorial the key does nothing.
    if (keys->Pressed(0, GlobalResources::ActionTogglePause) && !tutorial)
        paused = !paused;
    if (tool != nullptr && !tool->HandleInput(mouseFree))
        return;
    for (int32_t i = 0; i < BookmarkCount; ++i)
    {
        // The camera actions are numbered consecutively, so slot 3 answers to ActionCamera0 + 3.
        // Inserting another action among them would shift the slots.
        if (keys->Pressed(0, GlobalResources::ActionCamera0 + i))
            GotoBookmark(i);
    }
    // CancelOperation stands last because it acts: it must run only once the click is known to
    // count. With a span being marked, the first right click abandons the span and the second
    // drops the tool; with nothing in progress one click is enough.
    if (mouseFree && keys->Pressed(0, GlobalResources::ActionMouseRight) && !restricted && tool != nullptr &&
        !tool->CancelOperation())
        SetTool(nullptr);
}

void ToolController::RememberDescriptionWindow(ComponentDescription* building, int32_t x)
{
    // Insert leaves an entry that is already present unchanged, so the value is assigned
    // afterwards to cover both a new and a known window.
    auto entry = descriptionWindows.Insert(building, WindowPlace{x, DescriptionWindowTop, true});
    entry->value = WindowPlace{x, DescriptionWindowTop, true};
}

void ToolController::RememberEntityWindow(ComponentEntity* entity, int32_t x, int32_t y)
{
    auto entry = entityWindows.Insert(entity, WindowPlace{x, y, true});
    entry->value = WindowPlace{x, y, true};
}

bool ToolController::GetFocusPoint(const ComponentEntity* entity, Math::Vector3& focus)
{
    if (entity == nullptr)
        return false;
    const GameLoop* game = GameLoop::Get();
    const ModelComponent* model = entity->GetComponent<ModelComponent>();
    const MapComponent* map = entity->GetComponent<MapComponent>();
    // A composite is centred by its footprint even if it has a model of its own; without a map
    // component it then has no focus point.
    if (model != nullptr && entity->GetComponent<MultiObjectComponent>() == nullptr)
    {
        const Math::Vector3 place = model->transform.Offset();
        focus = Math::Vector3(place.X().AsFloat(), place.Y().AsFloat(), 0.0f);
        return true;
    }
    if (map == nullptr || game == nullptr || game->tileMap == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    map->GetRect(x, y, width, height);
    // Tile indices count from the map's corner while world coordinates have their origin in its
    // middle. On a map of 256 tiles, a footprint at x 100 and 3 wide runs from -28 to -25.
    const int32_t half = game->tileMap->GetSize() / 2;
    focus = GroundMidpoint(Math::Vector3(static_cast<float>(x - half), static_cast<float>(y - half), 0.0f),
                           Math::Vector3(static_cast<float>(x + width - half), static_cast<float>(y + height - half),
                                         0.0f));
    return true;
}

void ToolController::FocusEntity(UI::DialogInstance* window, ComponentEntity* entity)
{
    if (entity == nullptr)
        return;
    EntityUI* host = EntityUI::Of(window);
    if (host != nullptr && !host->IsPinned())
        host->Pin();
    GameLoop* game = GameLoop::Get();
    GameCamera* camera = game != nullptr ? game->camera : nullptr;
    Math::Vector3 focus;
    // An entity without a focus point leaves the camera where it is but is still selected below.
    if (GetFocusPoint(entity, focus) && camera != nullptr)
    {
        camera->SetTarget(focus);
        camera->Update();
    }
    // Selecting is the default tool's job, so any other tool is ended first. An active default
    // tool is kept and merely given the new selection.
    if (tool == nullptr || !tool->IsDerivedFrom(EditTool::TypeId()))
        SetTool(nullptr);
    // The class is tested again, since SetTool may have failed to make the tool and the cast is
    // valid only for an EditTool.
    if (tool != nullptr && tool->IsDerivedFrom(EditTool::TypeId()))
        static_cast<EditTool*>(tool)->Select(entity);
}

void ToolController::ForgetEntity(ComponentEntity* entity)
{
    // The tool goes first, while the entity still exists, because its Deactivate may still use the
    // pointer it holds.
    if (tool != nullptr && tool->RefersTo(entity))
        SetTool(nullptr);
    // A remaining entry would keep a pointer to an entity that is gone, and both Persist and
    // Startup follow these keys.
    entityWindows.RemoveKey(entity);
    const GameLoop* game = GameLoop::Get();
    // Looked up after the tool has ended, so a window that the tool closed on its way out is no
    // longer found here.
    UI::DialogInstance* window = FindEntityWindow(entity);
    if (window != nullptr && game != nullptr && game->userInterface != nullptr)
        game->userInterface->CloseDialog(window);
    // A tutorial pointer at the building goes with it.
    TutorialHighlightDialog::ForgetEntity(entity);
}

UI::DialogInstance* ToolController::ToggleDescriptionWindow(ComponentDescription* building)
{
    const GameLoop* game = GameLoop::Get();
    UI::UserInterface* ui = game != nullptr ? game->userInterface : nullptr;
    if (building == nullptr || ui == nullptr)
        return nullptr;
    if (UI::DialogInstance* open = FindWindow(building))
    {
        ui->CloseDialog(open);
        auto entry = descriptionWindows.Find(building);
        // Only the flag changes; the entry keeps its corner, so the next toggle opens the window
        // where it was remembered.
        if (entry.IsValid())
            entry->value.open = false;
        return nullptr;
    }
    const UIDescription* panels = building->GetDescription<UIDescription>();
    if (panels == nullptr || !panels->panelDialog.IsValid())
        return nullptr;
    UI::DialogInstance* window = new UI::DialogInstance(ui, panels->panelDialog.Get(), nullptr, building, nullptr, 0);
    auto entry = descriptionWindows.Find(building);
    // A type that was never remembered opens at the upper-left corner, 0, 0, and has an entry from
    // then on.
    if (!entry.IsValid())
        entry = descriptionWindows.Insert(building, WindowPlace{0, 0, true});
    entry->value.open = true;
    window->SetUpperLeft(entry->value.x, entry->value.y, false);
    ui->AddDialog(window);
    return window;
}

UI::DialogInstance* ToolController::FindWindow(const Object::Base* owner) const
{
    const GameLoop* game = GameLoop::Get();
    if (owner == nullptr || game == nullptr || game->userInterface == nullptr)
        return nullptr;
    for (auto it = game->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
    {
        // Dialogs without such a frame are passed over. Owners are compared by address, so the
        // result is the window of this very object and not of an equal one.
        const ToolUI* frame = ToolUI::Of(*it);
        if (frame != nullptr && frame->GetOwner() == owner)
            return *it;
    }
    return nullptr;
}

UI::DialogInstance* ToolController::FindEntityWindow(const ComponentEntity* entity) const
{
    const GameLoop* game = GameLoop::Get();
    if (entity == nullptr || game == nullptr || game->userInterface == nullptr)
        return nullptr;
    for (auto it = game->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
    {
        const EntityUI* host = EntityUI::Of(*it);
        if (host != nullptr && host->entity == entity)
            return *it;
    }
    return nullptr;
}

UI::DialogInstance* ToolController::OpenEntityWindow(ComponentEntity* entity)
{
    const GameLoop* game = GameLoop::Get();
    UI::UserInterface* ui = game != nullptr ? game->userInterface : nullptr;
    const ComponentDescription* kind = entity != nullptr ? entity->componentDescription.Get() : nullptr;
    const UIDescription* panels = kind != nullptr ? kind->GetDescription<UIDescription>() : nullptr;
    if (ui == nullptr || panels == nullptr || !panels->panelDialog.IsValid())
        return nullptr;
    UIComponent* controls = entity->GetComponent<UIComponent>();
    // A missing component and an empty state array are treated alike: the window gets null data
    // and size 0.
    void* data = controls != nullptr && controls->controlStates.GetCount() > 0 ? controls->controlStates.GetData()
                                                                               : nullptr;
    const int32_t size = data != nullptr ? controls->controlStates.GetCount() : 0;
    UI::DialogInstance* window = new UI::DialogInstance(ui, panels->panelDialog.Get(), nullptr, entity, data, size);
    ui->AddDialog(window);
    return window;
}

void ToolController::OpenPauseMenu()
{
    // The operation is abandoned and the default tool restored before anything can fail, so this
    // happens even when no menu opens. Under a restriction with a forced type, the next Update
    // switches back to that type.
    if (tool != nullptr)
        tool->CancelOperation();
    SetTool(nullptr);
    GameLoop* game = GameLoop::Get();
    if (game == nullptr)
        return;
    if (game->camera != nullptr)
        game->camera->Update();
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const UI::Dialog* dialog =
        cache != nullptr ? Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(PauseDialogPath)))
                         : nullptr;
    // Without its resource the menu would neither show nor pause the game.
    if (dialog == nullptr || game->userInterface == nullptr)
        return;
    game->userInterface->AddDialog(new MainMenuDialog(game->userInterface, dialog, nullptr, game));
}

Math::Vector3 ToolController::GroundMidpoint(const Math::Vector3& a, const Math::Vector3& b)
{
    const GameLoop* game = GameLoop::Get();
    const TileMap* tileMap = game != nullptr ? game->tileMap : nullptr;
    // Without a map the points are averaged as given. The height found on the ground is dropped at
    // the end, as the camera target lies at z 0.
    const Math::Vector3 groundA = tileMap != nullptr ? tileMap->GetGroundPosition(a, false, nullptr) : a;
    const Math::Vector3 groundB = tileMap != nullptr ? tileMap->GetGroundPosition(b, false, nullptr) : b;
    const Math::Vector3 mid = (groundA + groundB) * Math::Scalar(0.5f);
    return Math::Vector3(mid.X().AsFloat(), mid.Y().AsFloat(), 0.0f);
}

Math::Vector3 ToolController::TileCentreOnGround(int32_t tile)
{
    const GameLoop* game = GameLoop::Get();
    const int32_t n = game != nullptr && game->tileMap != nullptr ? game->tileMap->GetSize() : 0;
    // Also keeps the remainder and the division below from dividing by zero when there is no map.
    if (n <= 0)
        return Math::Vector3(0.0f, 0.0f, 0.0f);
    // Half a tile less than half the map, so that the result is the tile's centre and not its
    // corner. With n = 256 the offset is 127.5; tile 257 is column 1, row 1 and lies at -126.5,
    // -126.5.
    const float offset = static_cast<float>(n / 2) - 0.5f;
    return Math::Vector3(static_cast<float>(tile % n) - offset, static_cast<float>(tile / n) - offset, 0.0f);
}

// ---------------------------------------------------------------------------------------------------------------------
// Saving

bool ToolController::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    // When reading, this is the version the block was saved with, and it decides which parts
    // follow. New fields therefore belong at the end, behind a version test of their own, as with
    // the bookmarks.
    const int32_t version = serializer.GetVersion();
    serializer.Serialize(paused);
    serializer.Serialize(speed);
    serializer.Serialize(zoom);
    serializer.Serialize(pitchTarget);
    serializer.Serialize(pitchBlend);
    PersistWindows(serializer, version);
    // An older block holds no bookmarks, and the slots then stay as they were before loading.
    if (version >= BlockVersionBookmarks && !serializer.HasFailed())
        PersistBookmarks(serializer);
    return !serializer.HasFailed();
}

void ToolController::PersistWindows(IO::Serializer& serializer, int32_t version)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;

    int32_t count = descriptionWindows.GetCount();
    // When writing, count goes in as the map's size; when reading, it is replaced by the stored
    // number. The entry size lets an impossible count be refused before the loop trusts it. The
    // caller learns of the failure through HasFailed.
    if (!serializer.SerializeCount(count, DescriptionWindowStoredSize, sizeof(WindowPlace)))
        return;
    if (!reading)
    {
        for (auto entry = descriptionWindows.GetFirst(); entry.IsValid(); entry.Next())
        {
            Object::ExternalPtr<ComponentDescription> key(entry->key);
            key.Serialize(serializer);
            ToolControllerPersistPlace(serializer, entry->value);
        }
    }
    for (int32_t i = 0; reading && i < count && !serializer.HasFailed(); ++i)
    {
        Object::ExternalPtr<ComponentDescription> key;
        WindowPlace place{0, 0, false};
        key.Serialize(serializer);
        ToolControllerPersistPlace(serializer, place);
        // The entry has been read in full by now, so one whose building type no longer resolves
        // can be dropped without losing the position of the next. The failure test keeps a
        // half-read place out of the map.
        if (!serializer.HasFailed() && key.IsValid())
            descriptionWindows.Insert(key.Get(), place);
    }

    // A version 0 block ends its window data here; reading on would take whatever follows for an
    // entity count.
    if (version < BlockVersionEntityWindows || serializer.HasFailed())
        return;
    count = entityWindows.GetCount();
    if (!serializer.SerializeCount(count, EntityWindowStoredSize, sizeof(WindowPlace)))
        return;
    if (!reading)
    {
        for (auto entry = entityWindows.GetFirst(); entry.IsValid(); entry.Next())
        {
            Object::InternalBasePtr key(entry->key);
            key.Serialize(serializer);
            ToolControllerPersistPlace(serializer, entry->value);
        }
    }
    for (int32_t i = 0; reading && i < count && !serializer.HasFailed(); ++i)
    {
        Object::InternalBasePtr key;
        WindowPlace place{0, 0, false};
        key.Serialize(serializer);
        ToolControllerPersistPlace(serializer, place);
        // The stored reference can name any persisted object, so the cast decides: anything but an
        // entity gives null and the entry is skipped.
        ComponentEntity* entity = Object::InternalPtr<ComponentEntity>::Cast(key.Get());
        if (!serializer.HasFailed() && entity != nullptr)
            entityWindows.Insert(entity, place);
    }
}

void ToolController::PersistBookmarks(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = bookmarks.GetCount();
    if (!serializer.SerializeCount(count, BookmarkStoredSize, sizeof(ViewBookmark)))
        return;
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        ViewBookmark read{Math::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, false};
        // Reading goes into a local copy, so a slot changes only after its whole entry has
        // arrived. The copy also takes up entries beyond the fifth, which have no slot: of seven
        // stored bookmarks the last two are read and dropped, while after three stored ones slots
        // 3 and 4 are emptied below.
        ViewBookmark& bookmark = reading ? read : bookmarks[i];
        serializer.Serialize(bookmark.target);
        serializer.Serialize(bookmark.yaw);
        serializer.Serialize(bookmark.pitch);
        serializer.Serialize(bookmark.distance);
        serializer.Serialize(bookmark.set);
        if (reading && i < BookmarkCount && !serializer.HasFailed())
            bookmarks[i] = read;
    }
    if (!reading)
        return;
    // Whatever the save held, five slots; those it did not fill are empty.
    for (int32_t i = count; i < BookmarkCount; ++i)
        bookmarks[i] = ViewBookmark{Math::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, false};
}
