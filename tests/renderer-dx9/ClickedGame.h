#pragma once

// What the plug-in's clicked running-game tests share: a game of the built data started on the first listed
// terrain's smallest map as the loader starts one (ClickedGame::Session), a finished building placed on open ground,
// the root toolbar and the open window of a controller found, and a fixture that shows the program's
// window in the smallest mode with the focus, whose scripted input source clicks on pixels and elements and presses
// keys, and whose drawn frames are read back with the pixel rectangles of elements and the count of pixels showing a
// window's panel.

#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "FocusHold.h"
#include "engine/input/ScriptedInput.h"
#include "game/application/MenuRunScenario.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/PlacementTool.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/Filename.h"
#include "system/Application.h"
#include "system/String.h"
#include "ui/ComboDialog.h"
#include "ui/ClipRegionElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/ListElement.h"
#include "ui/RibbonElement.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ClickedGame
{
    // The scripted mouse's buttons.
    constexpr int32_t Left = 0;
    constexpr int32_t Right = 1;
    // The seed of the runs' worlds, and the erosion their smallest map is lightened to (the runs do not look at the
    // ground's shape).
    constexpr int32_t Seed = 20261216;
    constexpr int32_t ErosionDrops = 5000;
    // The window panel's fill (Dialog/SpriteSheet.rsc's panel, nearly opaque), and how near a drawn pixel comes.
    constexpr uint32_t PanelFill = 0xFF242C38;
    constexpr int PanelTolerance = 20;

    // The global resources loaded under a load bit of the session's own, the options of a clicked run (no pause when
    // the window loses the focus, no scrolling at the screen's edge) and the terrain list; Start starts a new game.
    // The bit is given back last, after the global resources are gone.
    class Session
    {
    public:
        Session() : hold(), global(), options()
        {
            hold.cache->SetLoadBit(hold.bit);
            global.Load();
            terrains = Object::ExternalPtr<Object::ExternalList>::Cast(
                hold.cache->FindOrLoad(System::Filename(L"Game/Terrain/TerrainList.rsc")));
            hold.cache->SetLoadBit(0);
            options.autoPause = false;
            options.edgeScroll = false;
        }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // A resource of the built data under the session's bit; null when it is missing or of another class.
        template <typename T>
        Object::ExternalPtr<T> Load(const wchar_t* path)
        {
            hold.cache->SetLoadBit(hold.bit);
            Object::ExternalPtr<T> loaded(
                Object::ExternalPtr<T>::Cast(hold.cache->FindOrLoad(System::Filename(path))));
            hold.cache->SetLoadBit(0);
            return loaded;
        }

        GlobalResources& Global() { return global; }

        // The first start condition of the built data's list (the new-game dialog's first choice); null when the
        // list is missing or empty.
        MapGenerator* FirstStart()
        {
            if (starts.IsNull())
                starts = Load<Object::ExternalList>(L"Game/StartCondition/StartConditions.rsc");
            if (starts.IsNull() || starts->GetResourceCount() == 0)
                return nullptr;
            return starts->GetResource<MapGenerator>(0).Get();
        }
        const GameOptions& Options() const { return options; }

        // A new game of the name on the smallest map, peopled by the map generator given (none: an empty map), run
        // until it has faded in; null when the terrain list has no terrain or the game did not come.
        GameLoop* Start(MenuRun::MenuRunLoop& run, const wchar_t* name, MapGenerator* generator = nullptr,
                        int32_t seed = Seed)
        {
            if (terrains.IsNull())
                return nullptr;
            int32_t smallest = 0;
            TerrainGenerator* terrain = MenuRun::SmallestListedTerrain(*terrains, ErosionDrops, smallest);
            if (terrain == nullptr)
                return nullptr;
            return MenuRun::StartLoadedGame(
                run, new GameLoop(nullptr, -1, System::String(name), seed, smallest, true, generator, terrain));
        }

    private:
        struct BitHold
        {
            BitHold() : cache(Object::ExternalFactory::Get()), bit(cache->AquireLoadBit()) {}
            ~BitHold() { cache->ReleaseLoadBit(bit); }
            Object::ExternalFactory* cache;
            int32_t bit;
        };

        BitHold hold;
        GlobalResources global;
        GameOptions options;
        Object::ExternalPtr<Object::ExternalList> terrains;
        Object::ExternalPtr<Object::ExternalList> starts;
    };

    // A building of the kind, finished (no costs), on open ground nearest the map's middle, ring by ring: its
    // footprint placeable as the placement tool would let it with a tile of room around it; null when there is none.
    inline ComponentEntity* PlaceFinished(GameLoop& game, ComponentDescription* kind)
    {
        const CreatePlacedDescription& placed = *kind->GetDescription<CreatePlacedDescription>();
        TileMap& map = *game.tileMap;
        const int32_t n = map.GetSize();
        for (int32_t ring = 2; ring < n / 2 - 4; ++ring)
        {
            for (int32_t dy = -ring; dy <= ring; ++dy)
            {
                for (int32_t dx = -ring; dx <= ring; ++dx)
                {
                    const int32_t x = n / 2 + dx;
                    const int32_t y = n / 2 + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) != ring ||
                        !map.IsFootprintPlaceable(x, y, placed.width, placed.height, placed.tileMask,
                                                  placed.layoutMasks, placed.layout, PlacementTool::MinNormalZ,
                                                  PlacementTool::HeightTolerance, PlacementTool::BaseHeight, false,
                                                  System::String(), 0, nullptr) ||
                        !map.IsRectUnoccupied(x - 1, y - 1, placed.width + 2, placed.height + 2))
                        continue;
                    const float half = static_cast<float>(n / 2);
                    const Math::Vector3 low = map.GetGroundPosition(
                        Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, 0.0f), false,
                        nullptr);
                    const Math::Vector3 high = map.GetGroundPosition(
                        Math::Vector3(static_cast<float>(x + placed.width) - half,
                                      static_cast<float>(y + placed.height) - half, 0.0f),
                        false, nullptr);
                    game.ruleFlags |= GameLoop::RuleZeroCost;
                    ComponentEntity* building = new ComponentEntity(kind);
                    if (MapComponent* footprint = building->GetComponent<MapComponent>())
                        footprint->SetRect(x, y, placed.width, placed.height, 0);
                    if (ModelComponent* model = building->GetComponent<ModelComponent>())
                        model->SetTransform((low + high) * Math::Scalar(0.5f), 0.0f);
                    game.entityManager->AddEntity(building, kind->updateGroup);
                    game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                    return building;
                }
            }
        }
        return nullptr;
    }

    // The root bar: the toolbar without a parent; null when none is open.
    inline ToolbarDialog* RootBar(const UI::UserInterface& ui)
    {
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
        {
            auto* bar = dynamic_cast<ToolbarDialog*>(*it);
            if (bar != nullptr && bar->GetParent() == nullptr)
                return bar;
        }
        return nullptr;
    }

    // The open window carrying a controller of the type; null when none does.
    inline UI::DialogInstance* WindowOf(const UI::UserInterface& ui, uint32_t type)
    {
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
        {
            if ((*it)->GetController(type) != nullptr)
                return *it;
        }
        return nullptr;
    }

    class Test : public Lumivex9Test::ShownWindowWithScriptedInput
    {
    protected:
        void TearDown() override
        {
            focus.reset();
            ShownWindowWithScriptedInput::TearDown();
        }

        // The smallest display mode (unless the window keeps the mode it was shown in), the program's window holding
        // the focus until the test ends (no window manager runs on the test display) and the pointer in the screen's
        // middle; false when the mode did not come.
        bool ShowWithFocus(bool smallestMode = true)
        {
            if (smallestMode && !UseSmallestDisplayMode())
                return false;
            auto* window = System::Application::Get()->GetWindow();
            focus = std::make_unique<FocusHold>(window);
            focus->Give(window);
            source.mouse.cursorX = _device->GetWidth() / 2;
            source.mouse.cursorY = _device->GetHeight() / 2;
            return true;
        }

        // The element's middle in pixels, at the interface's scale.
        static void MiddleOf(const UI::Element& element, const UI::UserInterface& ui, int32_t& x, int32_t& y)
        {
            const float scale = ui.UIScaled(1000) / 1000.0f;
            x = static_cast<int32_t>((element.GetLayoutLeft() + element.GetLayoutRight()) / 2 * scale);
            y = static_cast<int32_t>((element.GetLayoutTop() + element.GetLayoutBottom()) / 2 * scale);
        }

        // The pointer on the pixel, a frame, the button down for a frame and up again for two. None is drawn.
        void ClickAt(MenuRun::MenuRunLoop& run, int32_t x, int32_t y, int32_t button = Left)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            run.Frame(false);
            source.mouse.buttons[button] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.mouse.buttons[button] = 0;
            run.Frame(false);
            run.Frame(false);
        }

        // A click on the middle of the element.
        void ClickOn(MenuRun::MenuRunLoop& run, const UI::Element& element, const UI::UserInterface& ui)
        {
            int32_t x = 0;
            int32_t y = 0;
            MiddleOf(element, ui, x, y);
            ClickAt(run, x, y);
        }

        // A click on the combo, which opens its drop-down, then on the item's row of the drop-down's list (an item
        // in its first view); false when no drop-down opened.
        bool PickComboItem(MenuRun::MenuRunLoop& run, UI::ComboElement& combo, const UI::UserInterface& ui,
                           int32_t item)
        {
            ClickOn(run, combo, ui);
            UI::ComboDialog* dropDown = combo.GetDropDown();
            if (dropDown == nullptr)
                return false;
            run.Frame(true);
            UI::ListElement* list = dropDown->GetList();
            if (list == nullptr || list->GetItems() == nullptr || list->GetClipRegion() == nullptr)
                return false;
            int32_t left = 0;
            int32_t top = 0;
            int32_t right = 0;
            int32_t bottom = 0;
            list->GetItems()->GetCellLayout(item, left, top, right, bottom);
            const float scale = ui.UIScaled(1000) / 1000.0f;
            const UI::Element& clip = *list->GetClipRegion();
            ClickAt(run, static_cast<int32_t>((clip.GetLayoutLeft() + clip.GetLayoutRight()) / 2 * scale),
                    static_cast<int32_t>((top + bottom) / 2 * scale));
            return true;
        }

        // The scan code of the keyboard input; -1 when none gives it.
        static int32_t ScanCodeOf(int32_t input)
        {
            for (int32_t scan = 0; scan < Input::ScanCodeCount; ++scan)
            {
                if (Input::KeyboardInputForScanCode(scan) == input)
                    return scan;
            }
            return -1;
        }

        // A key down for a frame and up for one.
        void PressScanCode(MenuRun::MenuRunLoop& run, int32_t scan)
        {
            source.keys[scan] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.keys[scan] = 0;
            run.Frame(false);
        }

        // The key of the action's first binding, one frame down and one up.
        void PressAction(MenuRun::MenuRunLoop& run, int32_t action)
        {
            const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
            ASSERT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(action, 0));
            const int32_t scan = ScanCodeOf(keys->GetInputForId(action, 0));
            ASSERT_GE(scan, 0) << "no scan code for the action " << action;
            PressScanCode(run, scan);
        }

        // The pixel the point shows at; false off the screen.
        bool ScreenOf(const GameLoop& game, const Math::Vector3& point, int32_t& px, int32_t& py) const
        {
            Math::Vector2 screen;
            if (!game.camera->WorldToScreen(point, screen))
                return false;
            px = static_cast<int32_t>(screen.X().AsFloat());
            py = static_cast<int32_t>(screen.Y().AsFloat());
            return px >= 0 && py >= 0 && px < _device->GetWidth() && py < _device->GetHeight();
        }

        // A drawn frame, read back.
        InterfaceDraw::Pixels DrawnFrame(MenuRun::MenuRunLoop& run)
        {
            InterfaceDraw::Pixels pixels;
            pixels.width = _device->GetWidth();
            pixels.height = _device->GetHeight();
            pixels.values = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
            return pixels;
        }

        // The element's rectangle in pixels.
        static InterfaceDraw::Area PixelsOf(const UI::Element& element, const UI::UserInterface& ui)
        {
            const float scale = ui.UIScaled(1000) / 1000.0f;
            const InterfaceDraw::Area area = InterfaceDraw::AreaOf(element);
            return InterfaceDraw::Area{static_cast<int32_t>(area.left * scale), static_cast<int32_t>(area.top * scale),
                                       static_cast<int32_t>(area.right * scale),
                                       static_cast<int32_t>(area.bottom * scale)};
        }

        // The pixels of the area the window panel's fill covers.
        static int32_t PanelPixels(const InterfaceDraw::Pixels& pixels, const InterfaceDraw::Area& area)
        {
            return pixels.CountIn(area, [](uint32_t colour) { return InterfaceDraw::Near(colour, PanelFill, PanelTolerance); });
        }

        std::unique_ptr<FocusHold> focus;
    };
}
