// A new town begun from the main menu on the real plug-in and played through the toolbar by the scripted pointer:
// "New town" with its seed typed in and its other choices left as they come, every button of every building category
// pressed in turn (a building's tool showing its ghost or its marks under the pointer, a window's button opening its
// window), then a house placed, a crop field laid out and its crop chosen from its window's list, and a firewood
// workshop placed. Each step is read back from the drawn frames.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/GameCamera.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "economy/CropFieldComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/StateMachineComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/menus/NewGameDialog.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/PathTool.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/SelectResourceUI.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "input/InputCodes.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/NumberEditElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    constexpr const wchar_t* BarRunHousePath = L"Game/Building/House.rsc";
    constexpr const wchar_t* BarRunFieldPath = L"Game/Building/CropField.rsc";
    constexpr const wchar_t* BarRunWorkshopPath = L"Game/Building/FirewoodWorkshop.rsc";
    constexpr const wchar_t* BarRunCropPath = L"Game/Nature/Crop.rsc";
    // The seed typed into the new-game window (its edit takes five digits).
    constexpr int32_t BarRunSeed = 4242;
    constexpr int32_t BarRunSeedDigits[] = {Input::KeyDigit4, Input::KeyDigit2, Input::KeyDigit4, Input::KeyDigit2};
    constexpr int32_t BarRunSeedLength = 5;
    // Frames the camera takes to come near, the pointer rests before a frame is read, and the cleared field takes
    // at most to lie fallow.
    constexpr int32_t BarRunCameraFrames = 120;
    constexpr int32_t BarRunSettleFrames = 4;
    constexpr int32_t BarRunFieldFrames = 600;
    // The side of the crop field laid out.
    constexpr int32_t BarRunFieldSide = 3;
    // The tile types the test's buildings and field stand on: flat ground.
    constexpr uint32_t BarRunFlatGround = 1u << TileMap::FlatGround;
    // The square around the pointer where a tool's ghost or marks show, its half side in pixels; how far a channel
    // moves for a pixel to count as changed; how many pixels change there at least.
    constexpr int32_t BarRunGhostReach = 48;
    constexpr int32_t BarRunChannelStep = 32;
    constexpr int32_t BarRunLeastGhostPixels = 40;
    // A new site shows nothing but the status sign of a site over it until it is built: the frames are compared up
    // to so many reaches above the pointer.
    constexpr int32_t BarRunSiteReaches = 5;
    // How many tiles from the pointer's a placed footprint reaches at most.
    constexpr int32_t BarRunFootprintReach = 3;

    class BuildBarClickDrawTest : public ClickedGame::Test
    {
    protected:
        // The bar's entry element of the name; null when none.
        static UI::Element* Entry(const ToolbarDialog& bar, const wchar_t* name)
        {
            return bar.FindElement(System::String(name)).Get();
        }

        // The pointer on the tile's middle for a few undrawn frames; false when the tile is off the screen.
        bool PointAt(MenuRun::MenuRunLoop& run, const GameLoop& game, int32_t tile, bool down = false)
        {
            int32_t px = 0;
            int32_t py = 0;
            if (!ScreenOf(game, game.tileMap->GetTileGroundPosition(tile, false, nullptr), px, py))
                return false;
            source.mouse.cursorX = px;
            source.mouse.cursorY = py;
            source.mouse.buttons[ClickedGame::Left] = down ? Input::RawInputSource::DownBit : 0;
            for (int32_t frame = 0; frame < BarRunSettleFrames; ++frame)
                run.Frame(false);
            return true;
        }

        // The building of the kind on the tiles around the tile the pointer was on (the placement tool lays the
        // footprint about the pointer); null when none stands there.
        static ComponentEntity* KindAround(const TileMap& map, const ComponentDescription& kind, int32_t tile)
        {
            const int32_t n = map.GetSize();
            for (int32_t dy = -BarRunFootprintReach; dy <= BarRunFootprintReach; ++dy)
            {
                for (int32_t dx = -BarRunFootprintReach; dx <= BarRunFootprintReach; ++dx)
                {
                    const int32_t at = tile + dx + dy * n;
                    if (at < 0 || at >= map.GetTileCount())
                        continue;
                    for (ComponentEntity* found : {map.GetBlocking(at), map.GetOccupant(at)})
                    {
                        if (found != nullptr && found->componentDescription.Get() == &kind)
                            return found;
                    }
                }
            }
            return nullptr;
        }

        // The view moved over the tile, where no window or bar covers it.
        void LookAt(MenuRun::MenuRunLoop& run, GameLoop& game, int32_t tile)
        {
            game.camera->SetTarget(game.tileMap->GetTileGroundPosition(tile, false, nullptr));
            for (int32_t frame = 0; frame < BarRunSettleFrames; ++frame)
                run.Frame(false);
        }

        // A click of the left button on the tile's middle.
        void ClickTile(MenuRun::MenuRunLoop& run, const GameLoop& game, int32_t tile)
        {
            ASSERT_TRUE(PointAt(run, game, tile));
            ClickAt(run, source.mouse.cursorX, source.mouse.cursorY);
        }

        // The pixels around the pointer that differ between two frames, over it up to the heights given in reaches.
        int32_t ChangedAroundPointer(const InterfaceDraw::Pixels& before, const InterfaceDraw::Pixels& after,
                                     int32_t reachesUp = 1) const
        {
            const InterfaceDraw::Area around{source.mouse.cursorX - BarRunGhostReach,
                                             source.mouse.cursorY - reachesUp * BarRunGhostReach,
                                             source.mouse.cursorX + BarRunGhostReach,
                                             source.mouse.cursorY + BarRunGhostReach};
            int32_t changed = 0;
            for (int32_t y = std::max(0, around.top); y < std::min(after.height, around.bottom); ++y)
            {
                for (int32_t x = std::max(0, around.left); x < std::min(after.width, around.right); ++x)
                {
                    const size_t at =
                        static_cast<size_t>(y) * static_cast<size_t>(after.width) + static_cast<size_t>(x);
                    changed += InterfaceDraw::Near(before.values[at], after.values[at], BarRunChannelStep) ? 0 : 1;
                }
            }
            return changed;
        }

        // The first tile, ring by ring around the given one, where a rectangle of flat ground of the size may be
        // placed with a tile of free ground all round; -1 when none lies within the rings.
        static int32_t PlaceFor(const TileMap& map, int32_t width, int32_t height, int32_t around, int32_t rings)
        {
            const int32_t n = map.GetSize();
            const Collection::Array<uint32_t> noLayout;
            for (int32_t ring = 0; ring <= rings; ++ring)
            {
                for (int32_t dy = -ring; dy <= ring; ++dy)
                {
                    for (int32_t dx = -ring; dx <= ring; ++dx)
                    {
                        const int32_t x = around % n + dx;
                        const int32_t y = around / n + dy;
                        if (std::max(std::abs(dx), std::abs(dy)) == ring &&
                            map.IsFootprintPlaceable(x, y, width, height, BarRunFlatGround, noLayout,
                                                     System::String(), PlacementTool::MinNormalZ,
                                                     PlacementTool::HeightTolerance, PlacementTool::BaseHeight, false,
                                                     System::String(), 0, nullptr) &&
                            map.IsRectUnoccupied(x - 1, y - 1, width + 2, height + 2))
                            return x + y * n;
                    }
                }
            }
            return -1;
        }

        // The same for the footprint of the kind's placement, turned into the tile the pointer rests on to place it
        // there: the placement tool lays an unturned footprint with its middle tile (the lower one of an even side)
        // under the pointer.
        static int32_t PlaceFor(const TileMap& map, const ComponentDescription& kind, int32_t around, int32_t rings)
        {
            const CreatePlacedDescription& placed = *kind.GetDescription<CreatePlacedDescription>();
            const int32_t corner = PlaceFor(map, placed.width, placed.height, around, rings);
            return corner < 0 ? corner : corner + (placed.width - 1) / 2 + (placed.height - 1) / 2 * map.GetSize();
        }

        // The bar a category's button opened; null when none did.
        ToolbarDialog* OpenCategory(MenuRun::MenuRunLoop& run, ToolbarDialog& bar, const wchar_t* name)
        {
            UI::Element* category = Entry(bar, name);
            if (category == nullptr)
                return nullptr;
            ClickOn(run, *category, *bar.GetUserInterface());
            run.Frame(false);
            return bar.GetOpenSubToolbar();
        }
    };
}

TEST_F(BuildBarClickDrawTest, ANewTownFromTheMenuTakesEveryBuildingOfTheBarAHouseAFieldOfItsCropAndAWorkshop)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());
    ClickedGame::Session session;
    const Object::ExternalPtr<ComponentDescription> house = session.Load<ComponentDescription>(BarRunHousePath);
    const Object::ExternalPtr<ComponentDescription> fieldKind = session.Load<ComponentDescription>(BarRunFieldPath);
    const Object::ExternalPtr<ComponentDescription> workshop = session.Load<ComponentDescription>(BarRunWorkshopPath);
    const Object::ExternalPtr<ComponentDescription> crop = session.Load<ComponentDescription>(BarRunCropPath);
    ASSERT_FALSE(house.IsNull() || fieldKind.IsNull() || workshop.IsNull() || crop.IsNull());
    // The run does not look at the ground's shape: the listed terrains' erosion is lightened.
    const Object::ExternalPtr<Object::ExternalList> terrains =
        session.Load<Object::ExternalList>(L"Game/Terrain/TerrainList.rsc");
    ASSERT_FALSE(terrains.IsNull());
    for (int32_t i = 0; i < terrains->GetResourceCount(); ++i)
    {
        if (TerrainGenerator* terrain = terrains->GetResource<TerrainGenerator>(i).Get())
        {
            for (int32_t s = 0; s < terrain->sizes.GetCount(); ++s)
                terrain->sizes[s].erosionDrops = std::min(terrain->sizes[s].erosionDrops, ClickedGame::ErosionDrops);
        }
    }

    MenuRun::MenuRunLoop run;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
    cache->SetLoadBit(menu->GetLoadBit());
    menu->Load();
    cache->SetLoadBit(0);
    run.mainLoop->SetNextLoop(menu);
    run.Frame(false);
    ASSERT_EQ(menu, run.mainLoop->GetCurrentLoop());

    // "New town", once the menu has faded in: the new-game window, its seed typed in, its other choices as they
    // come; Ok starts the town.
    UI::UserInterface& menuUi = menu->GetUserInterface();
    for (int32_t frame = 0; frame < BarRunCameraFrames && menuUi.IsFading(); ++frame)
        run.Frame(false);
    ASSERT_FALSE(menuUi.IsFading()) << "the menu faded in";
    ASSERT_NE(nullptr, menu->GetDialogInstance());
    const UI::Element* buttonNew = menu->GetDialogInstance()->FindElement(System::String(L"buttonNew")).Get();
    ASSERT_NE(nullptr, buttonNew);
    ClickOn(run, *buttonNew, menuUi);
    NewGameDialog* window = MenuRun::WaitForWindow<NewGameDialog>(run, menuUi);
    ASSERT_NE(nullptr, window) << "the new-game window opened";
    auto* seed = dynamic_cast<UI::NumberEditElement*>(window->FindElement(System::String(L"editSeed")).Get());
    const UI::Element* ok = window->FindElement(System::String(L"buttonOk")).Get();
    ASSERT_TRUE(seed != nullptr && ok != nullptr);
    ClickOn(run, *seed, menuUi);
    PressScanCode(run, ScanCodeOf(Input::KeyEnd));
    for (int32_t i = 0; i < BarRunSeedLength; ++i)
        PressScanCode(run, ScanCodeOf(Input::KeyBackspace));
    for (const int32_t digit : BarRunSeedDigits)
        PressScanCode(run, ScanCodeOf(digit));
    PressScanCode(run, ScanCodeOf(Input::KeyEnter));
    ASSERT_EQ(BarRunSeed, seed->GetValue()) << "the seed typed in";
    ClickOn(run, *ok, menuUi);
    GameLoop* game = MenuRun::WaitForTheGame(run);
    ASSERT_NE(nullptr, game) << "the town started";
    EXPECT_EQ(session.FirstStart(), game->mapGenerator) << "the first start condition, the window's first choice";
    ToolController& tools = *game->toolController;
    UI::UserInterface& ui = *game->userInterface;
    const TileMap& map = *game->tileMap;
    const int32_t n = map.GetSize();
    run.Frame(true);
    ToolbarDialog* bar = ClickedGame::RootBar(ui);
    ASSERT_NE(nullptr, bar) << "the town shows the toolbar";

    // Paused by its button, the town stands still while the buttons are tried, the camera near over open ground of the
    // start beside the yard, where every tool is tried.
    UI::Element* pause = Entry(*bar, L"pause");
    ASSERT_NE(nullptr, pause);
    ClickOn(run, *pause, ui);
    ASSERT_TRUE(tools.paused) << "the pause button paused the town";
    const int32_t start = map.GetTileIndex(game->camera->GetTarget());
    const int32_t spot = PlaceFor(map, *workshop, start, game->mapGenerator->startRadius);
    ASSERT_GE(spot, 0) << "open ground at the start";
    tools.zoom = ToolController::ZoomNear;
    LookAt(run, *game, spot);
    for (int32_t frame = 0; frame < BarRunCameraFrames; ++frame)
        run.Frame(false);

    // Every button of every building category in turn: a building's tool shows its ghost or marks under the pointer
    // (the route tool only the routes of what it is clicked on) and a right click drops it; a window's button opens
    // its window, which its close button closes; a building's window is not there to open before the town has the
    // building.
    int32_t tried = 0;
    for (int32_t c = 0; c < bar->GetEntryCount(); ++c)
    {
        const Toolbar* category = bar->GetEntry(c);
        if (category->entryKind != ToolbarSubToolbar || category->childEntries.GetCount() == 0 ||
            category->childEntries[0]->entryKind == ToolbarCameraBookmark)
            continue;
        const std::wstring categoryName = category->GetPath().GetPathIdentifer().Get();
        SCOPED_TRACE(std::string(categoryName.begin(), categoryName.end()));
        ToolbarDialog* categoryBar = OpenCategory(run, *bar, categoryName.c_str());
        ASSERT_NE(nullptr, categoryBar) << "the category's bar opened";
        for (int32_t i = 0; i < categoryBar->GetEntryCount(); ++i)
        {
            const Toolbar* entry = categoryBar->GetEntry(i);
            UI::Element* button = categoryBar->GetEntryElement(i);
            ASSERT_NE(nullptr, button);
            const std::wstring entryName = entry->GetPath().GetPathIdentifer().Get();
            SCOPED_TRACE(std::string(entryName.begin(), entryName.end()));
            if (entry->entryKind == ToolbarOpenBuilding)
            {
                run.Frame(false);
                EXPECT_FALSE(button->IsEnabled()) << "no such building yet";
                continue;
            }
            if (entry->entryKind == ToolbarDescriptionWindow)
            {
                ClickOn(run, *button, ui);
                run.Frame(false);
                UI::DialogInstance* opened = tools.FindWindow(entry->targetDescription.Get());
                ASSERT_NE(nullptr, opened) << "the button opened its window";
                const InterfaceDraw::Pixels shown = DrawnFrame(run);
                const InterfaceDraw::Area area = PixelsOf(*opened->GetRoot(), ui);
                EXPECT_GT(PanelPixels(shown, area), area.Size() / 4) << "the window is drawn";
                // The window may stand over the bar: its own close button closes it.
                UI::Element* close = opened->FindElement(System::String(ToolUI::CloseName)).Get();
                ASSERT_NE(nullptr, close);
                ClickOn(run, *close, ui);
                run.Frame(false);
                EXPECT_EQ(nullptr, tools.FindWindow(entry->targetDescription.Get())) << "its close button closed it";
                ++tried;
                continue;
            }
            ASSERT_EQ(static_cast<uint32_t>(ToolbarBuildTool), entry->entryKind);
            ASSERT_TRUE(PointAt(run, *game, spot));
            const InterfaceDraw::Pixels plain = DrawnFrame(run);
            ClickOn(run, *button, ui);
            ASSERT_NE(nullptr, tools.tool);
            EXPECT_EQ(entry->targetDescription.Get(), tools.tool->description) << "the button took its type's tool";
            EXPECT_FALSE(tools.tool->IsDerivedFrom(EditTool::TypeId()));
            EXPECT_TRUE(static_cast<UI::CheckElement*>(button)->IsChecked());
            ASSERT_TRUE(PointAt(run, *game, spot));
            const InterfaceDraw::Pixels ghost = DrawnFrame(run);
            if (!tools.tool->IsDerivedFrom(PathTool::TypeId()))
            {
                EXPECT_GT(ChangedAroundPointer(plain, ghost), BarRunLeastGhostPixels) << "its ghost under the pointer";
            }
            ClickAt(run, source.mouse.cursorX, source.mouse.cursorY, ClickedGame::Right);
            EXPECT_TRUE(tools.tool->IsDerivedFrom(EditTool::TypeId())) << "a right click dropped the tool";
            ++tried;
        }
        ClickOn(run, *Entry(*bar, categoryName.c_str()), ui);
        run.Frame(false);
        EXPECT_EQ(nullptr, bar->GetOpenSubToolbar()) << "the category's button closed its bar again";
    }
    EXPECT_LT(30, tried);

    // Running again, the town takes a house on the open ground beside the yard: its site stands where the click put
    // it, drawn where the meadow showed.
    UI::Element* resume = Entry(*bar, L"resume");
    ASSERT_NE(nullptr, resume);
    ClickOn(run, *resume, ui);
    ASSERT_FALSE(tools.paused) << "the resume button";
    ToolbarDialog* homes = OpenCategory(run, *bar, L"homes");
    ASSERT_NE(nullptr, homes);
    ASSERT_TRUE(PointAt(run, *game, spot));
    const InterfaceDraw::Pixels meadow = DrawnFrame(run);
    ClickOn(run, *Entry(*homes, L"buildHouse"), ui);
    ClickTile(run, *game, spot);
    EXPECT_NE(nullptr, KindAround(map, *house, spot)) << "the click placed the house";
    ClickAt(run, source.mouse.cursorX, source.mouse.cursorY, ClickedGame::Right);
    EXPECT_GT(ChangedAroundPointer(meadow, DrawnFrame(run), BarRunSiteReaches), BarRunLeastGhostPixels)
        << "the house's site is drawn";

    // A crop field dragged out on the start's open ground lies fallow once cleared; a click opens its window, whose
    // list holds the crop the town knows from its start; the crop chosen there is the field's and sets it working.
    // Then a firewood workshop is placed beside them.
    const int32_t fieldCorner =
        PlaceFor(map, BarRunFieldSide, BarRunFieldSide, spot, game->mapGenerator->startRadius + 8);
    ASSERT_GE(fieldCorner, 0) << "open ground for the field";
    LookAt(run, *game, fieldCorner);
    ToolbarDialog* food = OpenCategory(run, *bar, L"food");
    ASSERT_NE(nullptr, food);
    ClickOn(run, *Entry(*food, L"buildCropField"), ui);
    ASSERT_TRUE(PointAt(run, *game, fieldCorner, true));
    ASSERT_TRUE(PointAt(run, *game, fieldCorner + (BarRunFieldSide - 1) * (n + 1), true));
    ASSERT_TRUE(PointAt(run, *game, fieldCorner + (BarRunFieldSide - 1) * (n + 1), false));
    ClickAt(run, source.mouse.cursorX, source.mouse.cursorY, ClickedGame::Right);
    ComponentEntity* field = map.GetEntityAt(fieldCorner);
    ASSERT_NE(nullptr, field) << "the drag laid out a field";
    ASSERT_EQ(fieldKind.Get(), field->componentDescription.Get());
    const StateMachineComponent* fieldMachine = field->GetComponent<StateMachineComponent>();
    ASSERT_NE(nullptr, fieldMachine);
    for (int32_t frame = 0; frame < BarRunFieldFrames && fieldMachine->machine.GetState() != 2; ++frame)
        run.Frame(false);
    ASSERT_EQ(2, fieldMachine->machine.GetState()) << "the field's ground was cleared";
    // Paused again, no passer-by stands between the pointer and the field.
    ClickOn(run, *pause, ui);
    ASSERT_TRUE(tools.paused);
    ClickTile(run, *game, fieldCorner + n + 1);
    UI::DialogInstance* fieldWindow = tools.FindEntityWindow(field);
    ASSERT_NE(nullptr, fieldWindow) << "the click opened the field's window";
    ASSERT_NE(nullptr, EntityUI::Of(fieldWindow));
    EXPECT_EQ(EntityUI::PageNormal, EntityUI::Of(fieldWindow)->GetActivePage());
    auto* choice = static_cast<CropUI*>(fieldWindow->GetController(CropUI::TypeId()));
    ASSERT_TRUE(choice != nullptr && choice->combo != nullptr);
    ASSERT_EQ(1, choice->combo->GetItemCount()) << "the crop the start knows";
    EXPECT_TRUE(choice->combo->IsEnabled());
    ASSERT_TRUE(PickComboItem(run, *choice->combo, ui, 0)) << "the click opened the list";
    const CropFieldComponent& values = *field->GetComponent<CropFieldComponent>();
    EXPECT_EQ(crop.Get(), values.crop.Get()) << "the crop chosen from the list";
    EXPECT_TRUE(values.enabled) << "the choice set the field working";
    const InterfaceDraw::Pixels chosen = DrawnFrame(run);
    const int32_t lit = chosen.CountIn(PixelsOf(*choice->combo, ui), [](uint32_t colour) {
        return ((colour >> 16) & 0xFF) > 160 && ((colour >> 8) & 0xFF) > 160 && (colour & 0xFF) > 160;
    });
    EXPECT_GT(lit, 20) << "the combo shows the chosen crop's name";
    UI::Element* close = fieldWindow->FindElement(System::String(ToolUI::CloseName)).Get();
    ASSERT_NE(nullptr, close);
    ClickOn(run, *close, ui);
    ClickOn(run, *resume, ui);
    ASSERT_FALSE(tools.paused) << "running again";

    const int32_t workshopSpot = PlaceFor(map, *workshop, spot, game->mapGenerator->startRadius + 8);
    ASSERT_GE(workshopSpot, 0) << "open ground for the workshop";
    LookAt(run, *game, workshopSpot);
    ToolbarDialog* industry = OpenCategory(run, *bar, L"industry");
    ASSERT_NE(nullptr, industry);
    ASSERT_TRUE(PointAt(run, *game, workshopSpot));
    const InterfaceDraw::Pixels ground = DrawnFrame(run);
    ClickOn(run, *Entry(*industry, L"buildFirewoodWorkshop"), ui);
    ASSERT_NE(nullptr, tools.tool);
    EXPECT_EQ(workshop.Get(), tools.tool->description) << "the button took the workshop's tool";
    ClickTile(run, *game, workshopSpot);
    EXPECT_NE(nullptr, KindAround(map, *workshop, workshopSpot)) << "the click placed the workshop";
    ClickAt(run, source.mouse.cursorX, source.mouse.cursorY, ClickedGame::Right);
    EXPECT_GT(ChangedAroundPointer(ground, DrawnFrame(run), BarRunSiteReaches), BarRunLeastGhostPixels)
        << "the workshop's site shows its sign over it";
    EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
}
