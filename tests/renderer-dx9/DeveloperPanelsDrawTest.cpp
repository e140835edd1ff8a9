// The developer panels in a running game of the built data on the real plug-in, started with "/developer" and
// played by scripted input: the developer bar's category opens the debug panel, whose buttons fill the storages
// with food, bring four citizens and set a home burning; the capture panel's Shift-drag and button record a frame
// of the interface into a file under a scratch source folder; the noise panel's picture, read back from the screen,
// shows more than one grey level.
#include "ClickedGame.h"
#include "InterfaceDraw.h"

#include "../X64Only.h"

#include "economy/BuildComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "interface/debug/DebugUI.h"
#include "interface/debug/NoiseUI.h"
#include "interface/debug/SpriteCaptureUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/hud/ToolUI.h"
#include "world/disasters/FireComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/generation/MapGenerator.h"
#include "world/tilemap/TileMap.h"

#include "io/FileSystem.h"
#include "object/ExternalList.h"
#include "system/Application.h"
#include "system/Configuration.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/EditElement.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <windows.h>

namespace
{
    // The seed of the run's world.
    constexpr int32_t DeveloperRunSeed = 20261217;
    // An index into source.keys, which goes by scan code and not by Windows virtual-key code.
    constexpr int DeveloperRunScanLeftShift = 0x2A;
    // The frames a capture takes at most.
    constexpr int32_t DeveloperRunCaptureFrames = 8;

    // Helpers that play the game through the scripted input source. Writing to source has no
    // effect by itself; the next run.Frame picks it up, so each change of pointer, button or key
    // is followed by a frame. OpenFromTheBar clicks its way to a panel and lets OpenPanel find its
    // controller, Close ends it, and the static helpers read or prepare the town that the debug
    // panel acts on.
    class DeveloperPanelsDrawTest : public ClickedGame::Test
    {
    protected:
        void Frames(MenuRun::MenuRunLoop& run, int32_t count, bool drawn = false)
        {
            // The frames run without drawing unless asked, which is enough where only the game's
            // update matters.
            for (int32_t i = 0; i < count; ++i)
                run.Frame(drawn);
        }

        // The pointer on the pixel, the left button down for a frame and up again.
        void PressAt(MenuRun::MenuRunLoop& run, int32_t x, int32_t y)
        {
            // The move has a frame of its own so that the press finds the pointer in place. Press
            // and release need separate frames too: a button set and cleared between two frames
            // would leave no trace in source.
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            run.Frame(false);
            source.mouse.buttons[ClickedGame::Left] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.mouse.buttons[ClickedGame::Left] = 0;
            run.Frame(false);
        }

        // The open window with a controller of the class, and the controller; null when none is open.
        template <typename T>
        static T* OpenPanel(const UI::UserInterface& ui, UI::DialogInstance*& window)
        {
            for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            {
                // The cast relies on GetController being asked with T's own type id; a dialog
                // without such a controller gives null and the walk goes on. The first match wins.
                if (auto* panel = static_cast<T*>((*it)->GetController(T::TypeId())))
                {
                    window = *it;
                    return panel;
                }
            }
            // Cleared so that the caller is not left with a window from an earlier call. The test
            // also uses this to see that a closed panel is really gone.
            window = nullptr;
            return nullptr;
        }

        // The developer category's bar opened from the root bar, and the panel's entry clicked in it.
        template <typename T>
        T* OpenFromTheBar(MenuRun::MenuRunLoop& run, UI::UserInterface& ui, const wchar_t* entry,
                          UI::DialogInstance*& window)
        {
            // ASSERT macros return without a value and cannot be used in a function that returns a
            // pointer, so each EXPECT here is paired with its own null check.
            ToolbarDialog* bar = ClickedGame::RootBar(ui);
            EXPECT_NE(nullptr, bar);
            if (bar == nullptr)
                return nullptr;
            // The sub-bar stays usable from one panel to the next, so the category is clicked only
            // when none is open. Whatever sub-bar is open is taken for the developer's, so callers
            // must not leave another category open.
            if (bar->GetOpenSubToolbar() == nullptr)
            {
                UI::Element* category = bar->FindElement(System::String(L"developer")).Get();
                EXPECT_NE(nullptr, category);
                if (category == nullptr)
                    return nullptr;
                ClickOn(run, *category, ui);
                // The click needs a frame to take effect before the opened sub-bar is asked for
                // below.
                run.Frame(true);
            }
            ToolbarDialog* developer = bar->GetOpenSubToolbar();
            EXPECT_NE(nullptr, developer) << "the developer bar opened";
            UI::Element* button = developer != nullptr ? developer->FindElement(System::String(entry)).Get() : nullptr;
            EXPECT_NE(nullptr, button);
            if (button == nullptr)
                return nullptr;
            ClickOn(run, *button, ui);
            run.Frame(true);
            // Here window is set along with the result, to null if the panel did not open. The
            // earlier returns leave window as it was, so callers test the returned panel first.
            return OpenPanel<T>(ui, window);
        }

        void Close(MenuRun::MenuRunLoop& run, UI::UserInterface& ui, UI::DialogInstance& window)
        {
            UI::Element* close = window.FindElement(System::String(ToolUI::CloseName)).Get();
            // A failure here leaves only this helper, not the calling test. After a successful
            // close, callers look the window up anew instead of using the old one.
            ASSERT_NE(nullptr, close);
            ClickOn(run, *close, ui);
            run.Frame(true);
        }

        static int32_t StoredFood(const TownManager& town)
        {
            // Adds up every storage's amount of each good that shares a class bit with the debug
            // panel's food button, so the count covers the same class of goods the button works
            // on. Two storages holding 10 and 5 units of one such good give 15.
            int32_t units = 0;
            for (int32_t s = 0; s < town.GetStorageLocationCount(); ++s)
            {
                const StorageComponent* storage = town.GetStorageLocation(s)->GetComponent<StorageComponent>();
                // The null test sits in the loop condition, so a location without a storage
                // component adds nothing.
                for (int32_t k = 0; storage != nullptr && k < town.GetRawMaterialTemplateCount(); ++k)
                {
                    const ComponentDescription* good = town.GetRawMaterialTemplate(k);
                    if ((StorageComponent::FlagsOf(good) & DebugUI::ResourceButtons[5].classBits) != 0)
                        units += storage->GetAmount(good);
                }
            }
            return units;
        }

        // A finished house on the first open flat ground ring by ring around the storage yard, placed under the
        // zero-cost rule as the start's buildings are; null when none fits.
        static ComponentEntity* PlaceHouse(GameLoop& game)
        {
            const Object::ExternalPtr<ComponentDescription> kind{System::Filename(L"Game/Building/House.rsc")};
            const CreatePlacedDescription* placed =
                kind.IsNull() ? nullptr : kind->GetDescription<CreatePlacedDescription>();
            const ComponentEntity* yard =
                game.townManager->GetStorageLocationCount() > 0 ? game.townManager->GetStorageLocation(0) : nullptr;
            if (placed == nullptr || yard == nullptr)
                return nullptr;
            int32_t x = 0;
            int32_t y = 0;
            int32_t width = 0;
            int32_t height = 0;
            // From here x and y are the yard's corner tile, and the rings below are measured from
            // that corner, not from the yard's middle.
            yard->GetComponent<MapComponent>()->GetRect(x, y, width, height);
            TileMap& map = *game.tileMap;
            const int32_t size = map.GetSize();
            const int32_t w = placed->width;
            const int32_t h = placed->height;
            const Collection::Array<uint32_t> noMasks;
            // Ground positions have their origin at the middle of the map, so tile numbers are
            // shifted by half its size: with size 256, tile 128 lies at 0 and tile 0 at -128.
            const float half = static_cast<float>(size / 2);
            // Ring r is the border of the square reaching r tiles from the yard's corner, so
            // nearer sites are tried first. When no ring offers a site the search ends with null.
            for (int32_t ring = 2; ring < size / 2; ++ring)
            {
                for (int32_t sy = y - ring; sy <= y + ring; ++sy)
                {
                    for (int32_t sx = x - ring; sx <= x + ring; ++sx)
                    {
                        // The two loops cross the whole square, and this keeps its border only. At
                        // ring 3 that is 24 of the 49 tiles; the inner ones belong to smaller
                        // rings.
                        const bool onRing = sy == y - ring || sy == y + ring || sx == x - ring || sx == x + ring;
                        // Leaves room for the one-tile margin tested below. With size 100 and a
                        // width of 4, sx runs from 1 to 94, and the last column tested, sx + w, is
                        // at most 98.
                        if (!onRing || sx < 1 || sy < 1 || sx + w + 1 >= size || sy + h + 1 >= size)
                            continue;
                        const float ground = map.GetTileGroundPosition(sx + size * sy, false, nullptr).AsFloat3()[2];
                        // Both checks take the house's rectangle grown by a tile on each side, so
                        // a 3 by 3 house needs 5 by 5 free tiles. The ground must suit the
                        // building and nothing may stand there already.
                        if (!map.IsFootprintPlaceable(sx - 1, sy - 1, w + 2, h + 2,
                                                      TileMap::TypeBit(TileMap::FlatGround), noMasks, System::String(),
                                                      0.97f, 0.25f, ground, false, System::String(), 0, kind.Get()) ||
                            !map.IsRectUnoccupied(sx - 1, sy - 1, w + 2, h + 2))
                            continue;
                        // The ground at two opposite corners; their midpoint becomes the house's
                        // position. With size 100, sx = 10 and w = 4, x runs from -40 to -36 and
                        // the middle is -38.
                        const Math::Vector3 low = map.GetGroundPosition(
                            Math::Vector3(static_cast<float>(sx) - half, static_cast<float>(sy) - half, 0.0f), false,
                            nullptr);
                        const Math::Vector3 high = map.GetGroundPosition(
                            Math::Vector3(static_cast<float>(sx + w) - half, static_cast<float>(sy + h) - half, 0.0f),
                            false, nullptr);
                        // Raised before the entity is constructed and dropped only after it is
                        // added, so the whole placement falls under the rule. Clearing touches
                        // this one bit and leaves the other rule flags alone.
                        game.ruleFlags |= GameLoop::RuleZeroCost;
                        ComponentEntity* house = new ComponentEntity(kind.Get());
                        // The rectangle and the transform are set before AddEntity, so the house
                        // enters the game already at its place.
                        house->GetComponent<MapComponent>()->SetRect(sx, sy, w, h, 0);
                        house->GetComponent<ModelComponent>()->SetTransform((low + high) * Math::Scalar(0.5f), 0.0f);
                        // Built by builders, as a home that can burn is (one placed finished has no steps done).
                        if (BuildComponent* build = house->GetComponent<BuildComponent>())
                            build->stepsDone = build->GetRequiredSteps();
                        // The house is handed to the game's entity manager here; the caller gets
                        // the same pointer only to look at it and must not delete it.
                        game.entityManager->AddEntity(house, kind->updateGroup);
                        game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                        return house;
                    }
                }
            }
            return nullptr;
        }

        static bool Burns(const ComponentEntity& home)
        {
            // A home without a fire component counts as not burning.
            const FireComponent* fire = home.GetComponent<FireComponent>();
            return fire != nullptr && fire->IsBurning();
        }
    };
}

// One game serves all three panels in turn, each closed before the next is opened. The command
// line, the source directory and the scratch folder are set up before the session starts and put
// back once it has ended.
TEST_F(DeveloperPanelsDrawTest, TheDeveloperBarsPanelsWorkInARunningGame)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());

    System::Configuration& configuration = *System::Configuration::Get();
    // A full copy, taken before the command line is replaced, so that the last lines can restore
    // the whole configuration.
    const System::Configuration keptConfiguration = configuration;
    configuration.SetCommandLine(System::String(L"Velmora.exe /developer"));
    IO::FileSystem& files = *IO::FileSystem::Get();
    const System::Filename keptSource = files.GetSourceDirectory();
    std::error_code error;
    // The process id keeps runs at the same time apart. The closing backslash matters, because
    // later paths are made by appending straight to this string.
    const std::wstring scratch = (std::filesystem::temp_directory_path(error) /
                                  (L"DuskholdDeveloperRun" + std::to_wstring(GetCurrentProcessId())))
                                     .wstring() +
                                 L"\\";
    // Clears what an earlier process with the same id may have left. The overloads taking an error
    // code report a failure there instead of throwing.
    std::filesystem::remove_all(scratch, error);
    std::filesystem::create_directories(scratch + L"Captures", error);

    {
        // The block destroys the loop and the session at its end, before the configuration and the
        // source directory are restored, so the game never runs on with the old settings.
        ClickedGame::Session session;
        MapGenerator* start = session.FirstStart();
        ASSERT_NE(nullptr, start);

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Debugby", start, DeveloperRunSeed);
        ASSERT_NE(nullptr, game) << "the game started";
        UI::UserInterface& ui = *game->userInterface;
        TownManager& town = *game->townManager;
        run.Frame(true);
        ToolbarDialog* bar = ClickedGame::RootBar(ui);
        ASSERT_NE(nullptr, bar);
        const Object::ExternalPtr<Toolbar> shipped =
            session.Load<Toolbar>(ToolbarDialog::GameToolbarPath);
        ASSERT_FALSE(shipped.IsNull());
        // With the developer switch the bar has exactly one entry more than the shipped toolbar:
        // nine shipped entries would make ten.
        EXPECT_EQ(shipped->childEntries.GetCount() + 1, bar->GetEntryCount()) << "the developer's bar";

        // The debug panel: food into the storages, four citizens, a home on fire.
        UI::DialogInstance* window = nullptr;
        DebugUI* debug = OpenFromTheBar<DebugUI>(run, ui, L"debug", window);
        ASSERT_NE(nullptr, debug) << "the debug panel opened";
        // Counted before the click; only a rise is asked for, not a certain amount.
        const int32_t food = StoredFood(town);
        ClickOn(run, *window->FindElement(System::String(L"buttonFood")).Get(), ui);
        EXPECT_GT(StoredFood(town), food) << "the storages took food";
        const int32_t citizens = town.GetCitizenCount();
        ClickOn(run, *window->FindElement(System::String(L"buttonCitizen")).Get(), ui);
        EXPECT_EQ(citizens + DebugUI::CitizensPerPress, town.GetCitizenCount());
        const ComponentEntity* home = PlaceHouse(*game);
        ASSERT_NE(nullptr, home) << "a home to burn";
        // Gives the town time to take up the new house before its residences are counted.
        Frames(run, 2);
        // With a single residence, the fire button has no other home to set alight, so looking at
        // this one is enough.
        ASSERT_EQ(1, town.GetResidenceCount()) << "the town's one home";
        ClickOn(run, *window->FindElement(System::String(L"fireButton")).Get(), ui);
        EXPECT_TRUE(Burns(*home)) << "the home caught fire";
        Close(run, ui, *window);
        EXPECT_EQ(nullptr, OpenPanel<DebugUI>(ui, window));

        // The capture panel: Shift and a drag from inside its body up to its title bar, then the button; the
        // capture of the frame in between is written under the scratch source folder.
        files.SetSourceDirectory(System::Filename(scratch.c_str()));
        SpriteCaptureUI* capture = OpenFromTheBar<SpriteCaptureUI>(run, ui, L"capture", window);
        ASSERT_NE(nullptr, capture) << "the capture panel opened";
        // The path is relative to the source folder and has no extension; the file is read back
        // below as Panel.rsc.
        capture->pathEdit->SetText(System::String(L"Captures/Panel"));
        // Scaling 1000 units and dividing again gives the interface's scale to about three
        // decimals: 1250 becomes 1.25. Layout coordinates times this value are screen pixels,
        // which is what the pointer uses.
        const float scale = ui.UIScaled(1000) / 1000.0f;
        const UI::Element& root = *window->GetRoot();
        // The offsets are in layout units and scaled together with the window's corner: with the
        // root at 100 and a scale of 1.5, fromX is (100 + 240) * 1.5 = 510.
        const int32_t fromX = static_cast<int32_t>((root.GetLayoutLeft() + 240) * scale);
        const int32_t fromY = static_cast<int32_t>((root.GetLayoutTop() + 110) * scale);
        // Shift and the pointer go in a frame ahead of the button, so the press already finds
        // Shift held.
        source.keys[DeveloperRunScanLeftShift] = Input::RawInputSource::DownBit;
        source.mouse.cursorX = fromX;
        source.mouse.cursorY = fromY;
        run.Frame(false);
        source.mouse.buttons[ClickedGame::Left] = Input::RawInputSource::DownBit;
        run.Frame(false);
        // Shift is let go while the button stays down; from here the button alone must carry the
        // drag on to its end.
        source.keys[DeveloperRunScanLeftShift] = 0;
        source.mouse.cursorX = static_cast<int32_t>((root.GetLayoutLeft() + 8) * scale);
        source.mouse.cursorY = static_cast<int32_t>((root.GetLayoutTop() + 40) * scale);
        run.Frame(false);
        source.mouse.buttons[ClickedGame::Left] = 0;
        run.Frame(true);
        EXPECT_FALSE(capture->dragging);
        // The drag runs up and to the left, and its corners are kept unsorted. With the root at
        // (100, 50) and scale 1 it goes from (340, 160) to (108, 90), so left is 340, the start,
        // and bottom is 90, the end.
        EXPECT_EQ(fromX, capture->left);
        EXPECT_EQ(source.mouse.cursorY, capture->bottom);
        const UI::Element* button = window->FindElement(System::String(SpriteCaptureUI::CaptureName)).Get();
        ASSERT_NE(nullptr, button);
        // The middle of the button is found in layout units and then scaled: edges at 20 and 100
        // with a scale of 1.5 give pixel 90.
        PressAt(run, static_cast<int32_t>((button->GetLayoutLeft() + button->GetLayoutRight()) / 2 * scale),
                static_cast<int32_t>((button->GetLayoutTop() + button->GetLayoutBottom()) / 2 * scale));
        // The button's event comes with the next update; the capture then spans one drawn frame.
        bool captured = false;
        // Ends once a capture has been seen and is gone again, or after eight frames. The flag has
        // to remember the sighting, since a null capture means both not yet started and already
        // finished.
        for (int32_t frame = 0; frame < DeveloperRunCaptureFrames && !(captured && capture->capture == nullptr);
             ++frame)
        {
            run.Frame(true);
            captured = captured || capture->capture != nullptr;
        }
        EXPECT_TRUE(captured) << "the button started a capture";
        EXPECT_EQ(nullptr, capture->capture);
        std::ifstream written(std::filesystem::path(scratch + L"Captures\\Panel.rsc"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        // Closed before the scratch folder is removed, as Windows can refuse to delete a file that
        // is still open.
        written.close();
        // Position 0 means the text begins with this tag. A missing file reads as empty text, for
        // which find gives npos, so the check fails then too.
        EXPECT_EQ(0u, text.find("<SpriteCapture ")) << "the capture was written";
        EXPECT_NE(std::string::npos, text.find("<Record ")) << "with the sprites drawn in the rectangle";
        files.SetSourceDirectory(keptSource);
        Close(run, ui, *window);

        // The noise panel: black at first, then the picture of the typed parameters in several grey levels.
        NoiseUI* noise = OpenFromTheBar<NoiseUI>(run, ui, L"noise", window);
        ASSERT_NE(nullptr, noise) << "the noise panel opened";
        // Matched to the edits below by position: persistence 0.5, octaves 5, scale 24, cut-off 0,
        // gradient 8.
        const wchar_t* typed[] = {L"0.5", L"5", L"24", L"0", L"8"};
        UI::EditElement* edits[] = {noise->persistenceEdit, noise->octavesEdit, noise->scaleEdit, noise->cutOffEdit,
                                    noise->gradientEdit};
        for (int32_t i = 0; i < 5; ++i)
        {
            ASSERT_NE(nullptr, edits[i]);
            edits[i]->SetText(System::String(typed[i]));
        }
        ASSERT_NE(nullptr, noise->generateButton);
        ClickOn(run, *noise->generateButton, ui);
        ASSERT_NE(nullptr, noise->picture);
        InterfaceDraw::Pixels pixels;
        pixels.width = _device->GetWidth();
        pixels.height = _device->GetHeight();
        // The frame is drawn inside the callback, so the pixels are those of a frame that comes
        // after the click on the generate button.
        pixels.values = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        const InterfaceDraw::Area area = InterfaceDraw::AreaOf(*noise->picture);
        // The picture's area in screen pixels, drawn in by two on each side so that rounding or a
        // neighbouring edge adds no colour. With a scale of 1.25, 100 to 356 becomes 127 to 443.
        const InterfaceDraw::Area shown{static_cast<int32_t>(area.left * scale) + 2,
                                        static_cast<int32_t>(area.top * scale) + 2,
                                        static_cast<int32_t>(area.right * scale) - 2,
                                        static_cast<int32_t>(area.bottom * scale) - 2};
        std::set<uint32_t> greys;
        pixels.CountIn(shown, [&](uint32_t colour) {
            const uint32_t r = (colour >> 16) & 0xFF;
            // Only pixels with equal red, green and blue count: 0x404040 adds level 0x40, while
            // 0x404140 is passed over. Black is a level as well, so a picture left black gives one
            // level, and more than one is required.
            if (r == ((colour >> 8) & 0xFF) && r == (colour & 0xFF))
                greys.insert(r);
            return true;
        });
        EXPECT_GT(greys.size(), 1u) << "the noise picture is drawn";
        Close(run, ui, *window);
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
    configuration = keptConfiguration;
    files.SetSourceDirectory(keptSource);
    // A failure to delete the folder ends up in error and does not fail the test.
    std::filesystem::remove_all(scratch, error);
}
