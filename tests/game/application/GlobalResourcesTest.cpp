/*
 * Exercises the table of fifty key actions and the record of shared game resources, from
 * registration or loading through to teardown. One fixture works on the engine's own key map and
 * takes the actions' settings out of the store, so bindings start from their defaults. The other
 * writes small resource files into a scratch folder, names them in a master list and lets Load
 * pick them up by path and class. Both meet in the key map: loading also registers the bindings,
 * which is why each fixture empties the map at the end. Files and stored settings must be in place
 * before the load or registration that reads them.
 */
#include "SettingsFixture.h"

#include "achievement/AchievementManager.h"
#include "application/GlobalResources.h"
#include "audio/SoundEffect.h"
#include "engine/io/FileSystemFixture.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/KeyMap.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "resource-writer/SoundResourceWriter.h"
#include "ui/UserInterface.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using Input::KeyMap;

    // The actions as the game registers them: name, device, default input (the engine's input numbers).
    struct KeyBindingsAction
    {
        std::wstring name;
        int32_t device;
        int32_t input;
    };

    std::vector<KeyBindingsAction> KeyBindingsExpectedActions()
    {
        // The position in this vector is the action's id, so the order matters as much as the
        // values. The table covers ids 0 to 23, and the loops and single entries below continue
        // from 24.
        std::vector<KeyBindingsAction> actions = {
            {L"MouseLeft", 2, 4},      {L"MouseRight", 2, 6},     {L"MouseMiddle", 2, 5},   {L"MouseX", 2, 0},
            {L"MouseY", 2, 1},         {L"MouseDeltaX", 2, 2},    {L"MouseDeltaY", 2, 3},   {L"MouseWheel", 2, 7},
            {L"Cancel", 1, 0},         {L"RotateLeft", 1, 39},    {L"RotateRight", 1, 27},  {L"Forward", 1, 45},
            {L"Back", 1, 41},          {L"Left", 1, 23},          {L"Right", 1, 26},        {L"ZoomIn", 1, 77},
            {L"ZoomOut", 1, 80},       {L"PitchUp", 1, 79},       {L"PitchDown", 1, 82},    {L"StructureLeft", 1, 40},
            {L"StructureRight", 1, 42}, {L"StructureType", 1, 28}, {L"PathMethod", 1, 62},  {L"TogglePause", 1, 71},
        };
        // Toolbar0 to Toolbar8 take ids 24 to 32 and the consecutive inputs 1 to 9, so Toolbar3 is
        // id 27 with input 4.
        for (int32_t k = 0; k < 9; ++k)
            actions.push_back({L"Toolbar" + std::to_wstring(k), 1, 1 + k});
        actions.push_back({L"ScreenshotNoUI", 1, 74});
        actions.push_back({L"Screenshot", 1, 75});
        // Tool0 to Tool8 take ids 35 to 43 with inputs 14 to 22. Tool9 stands apart because its
        // input, 13, lies before that run instead of after it.
        for (int32_t k = 0; k < 9; ++k)
            actions.push_back({L"Tool" + std::to_wstring(k), 1, 14 + k});
        actions.push_back({L"Tool9", 1, 13});
        // The camera inputs follow no arithmetic pattern, so they are listed. They fill ids 45 to
        // 49, which brings the total to fifty.
        const int32_t cameraKeys[] = {48, 46, 25, 44, 24};
        for (int32_t k = 0; k < 5; ++k)
            actions.push_back({L"Camera" + std::to_wstring(k), 1, cameraKeys[k]});
        return actions;
    }

    // Ids 0 to 7 are the mouse actions at the head of the table. From id 8, Cancel, an action can
    // be rebound and is saved, which leaves 50 - 8 = 42 saved actions.
    constexpr int32_t KeyBindingsFirstRebindable = 8;

    // The engine's key map, emptied again when the test ends, and the settings of every action taken out of the
    // store for the test.
    struct KeyBindingsTest : testing::Test
    {
        SettingsFixture::ScopedSettings settings;
        KeyMap* keyMap = nullptr;
        std::vector<KeyBindingsAction> actions = KeyBindingsExpectedActions();

        void SetUp() override
        {
            ASSERT_NE(nullptr, Input::Configuration::Get());
            keyMap = Input::Configuration::Get()->GetKeyMap();
            ASSERT_NE(nullptr, keyMap);
            std::vector<std::wstring> names;
            for (const KeyBindingsAction& action : actions)
            {
                // Each action has two settings, one per slot: the group followed by the name, and
                // the same with the alternate suffix. Both are cleared, since a leftover in either
                // would replace the expected default or unbound slot.
                names.push_back(std::wstring(KeyMap::Group) + action.name);
                names.push_back(std::wstring(KeyMap::Group) + action.name + KeyMap::AlternateSuffix);
            }
            settings.Clear(names);
        }

        void TearDown() override
        {
            // gtest runs TearDown even after a fatal failure in SetUp, so the pointer may still be
            // null here.
            if (keyMap != nullptr)
                keyMap->ClearAll();
        }

        // Reads one setting back as a number. The result starts at -99, a value no binding is
        // saved as, so a missing setting can be told apart from -1, which is a saved unbound slot.
        int32_t Stored(const std::wstring& name) const
        {
            int32_t value = -99;
            settings.store->Get(KeyMap::Group, name.c_str(), value);
            return value;
        }
    };

    // A data folder holding "Game/GlobalResources.rsc" and what it lists.
    struct GlobalResourcesTest : FileSystemFixture::ScratchResourceFiles
    {
        SettingsFixture::ScopedSettings settings;

        void SetUp() override
        {
            ScratchResourceFiles::SetUp();
            // Load registers the key bindings and reads stored ones over the defaults. A player's
            // own pause key in the store would otherwise defeat the check for the space key.
            settings.Clear({std::wstring(KeyMap::Group) + L"TogglePause"});
        }

        void TearDown() override
        {
            // The achievement manager outlives the test, so it is handed a null list before the
            // scratch files and their cache are taken down.
            if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
                achievements->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            Input::Configuration::Get()->GetKeyMap()->ClearAll();
            ScratchResourceFiles::TearDown();
        }

        // Writes a string table with its entries in the given order. That order counts for the
        // game keys, whose texts are fetched by position, while the key names are looked up by
        // name.
        void PutTable(const wchar_t* path, std::vector<std::pair<const wchar_t*, const wchar_t*>> entries)
        {
            Collection::Array<UI::StringTable::Entry> table;
            for (const auto& [name, text] : entries)
                table.Add(UI::StringTable::Entry{System::String(name), System::String(text)});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(path), table));
        }

        // Writes a list of resource paths. An empty vector still produces a file, so a list
        // without entries differs from a list that does not exist.
        void PutList(const wchar_t* path, const std::vector<const wchar_t*>& entries)
        {
            Collection::Array<System::Filename> listed;
            for (const wchar_t* entry : entries)
                listed.Add(System::Filename(entry));
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(path), listed));
        }

        // A default description is enough, because the tests compare which sound object was found
        // and never play it.
        void PutSound(const wchar_t* path)
        {
            ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path), ResourceWriter::SoundEffectDescription()));
        }

        // A cursor image made in memory and cached under its path.
        Video::ImageBuffer* PutImage(const wchar_t* path)
        {
            Video::ImageBuffer* image = new Video::ImageBuffer();
            // The image has no file behind it. The load can only find it through the cache, by the
            // same expanded path that a list entry leads to, so the path is set before the image
            // is added.
            image->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
            cache->Add(image);
            return image;
        }
    };

    // The order matches the index given to GetSound: entry 0 is the alert effect and entry 8, the
    // last, is the warning effect that the load test leaves out.
    const wchar_t* const GlobalSoundPaths[] = {
        L"Audio/UI/AlertEffect.rsc",          L"Audio/UI/ButtonDownEffect.rsc",     L"Audio/UI/ButtonUpEffect.rsc",
        L"Audio/UI/BeginDragEffect.rsc",      L"Audio/UI/EndDragEffect.rsc",        L"Audio/UI/PlacementMoveEffect.rsc",
        L"Audio/UI/PlacementThunkEffect.rsc", L"Audio/UI/PlacementErrorEffect.rsc", L"Audio/UI/WarningEffect.rsc",
    };
    // The order matches the cursors array of the resources, so the hourglass is index 2 and the
    // move cursor index 3.
    const wchar_t* const GlobalCursorPaths[] = {L"Cursor/Arrow.rsc", L"Cursor/Hand.rsc",  L"Cursor/Hourglass.rsc",
                                                L"Cursor/Move.rsc",  L"Cursor/Query.rsc", L"Cursor/Place.rsc"};
    // The load test picks these by index: 0 achievements, 1 scenarios, 2 climates, 3 start
    // conditions, 4 terrains.
    const wchar_t* const GlobalListPaths[] = {
        L"Game/Achievement/AchievementList.rsc",   L"Game/Scenario/ScenarioList.rsc", L"Game/Climate/ClimateList.rsc",
        L"Game/StartCondition/StartConditions.rsc", L"Game/Terrain/TerrainList.rsc"};
}

TEST_F(KeyBindingsTest, TheFiftyActionsAreRegisteredWithTheirDefaultsAndNames)
{
    // Both counts are fatal checks, because the loops below index the expected actions with ids up
    // to 49.
    ASSERT_EQ(50u, actions.size());
    ASSERT_EQ(int32_t(GlobalResources::ActionCount), 50);
    // These pin the ids to the positions in the expected table: 24 table entries plus 9 toolbar
    // slots put ScreenshotNoUI at 33, and the five cameras end at 49.
    EXPECT_EQ(33, GlobalResources::ActionScreenshotNoUI);
    EXPECT_EQ(34, GlobalResources::ActionScreenshot);
    EXPECT_EQ(49, GlobalResources::ActionCamera0 + 4);
    GlobalResources::RegisterKeyBindings();
    Collection::Array<int32_t> saved;
    keyMap->GetIdList(saved);
    // The id list holds only the rebindable actions, in ascending order, so saved[0] is id 8 and
    // saved[41] is id 49. The count is fatal because the loop indexes the list.
    ASSERT_EQ(42, saved.GetCount());
    for (int32_t id = 0; id < 50; ++id)
    {
        const KeyBindingsAction& action = actions[id];
        // Narrows the wide name one character at a time for the failure message, which works
        // because the action names are plain ASCII.
        SCOPED_TRACE(std::string(action.name.begin(), action.name.end()));
        EXPECT_EQ(action.device, keyMap->GetDeviceForId(id, KeyMap::PrimarySlot));
        EXPECT_EQ(action.input, keyMap->GetInputForId(id, KeyMap::PrimarySlot));
        EXPECT_EQ(KeyMap::Unbound, keyMap->GetDeviceForId(id, KeyMap::AlternateSlot));
        if (id >= KeyBindingsFirstRebindable)
        {
            EXPECT_EQ(id, saved[id - KeyBindingsFirstRebindable]);
        }
    }

    // Saved under their names: the rebindable actions only, the mouse actions never.
    keyMap->Save();
    for (int32_t id = 0; id < 50; ++id)
    {
        const KeyBindingsAction& action = actions[id];
        SCOPED_TRACE(std::string(action.name.begin(), action.name.end()));
        // A binding is stored as one number, device * 256 + input. RotateLeft, device 1 and input
        // 39, is stored as 295. The mouse actions must leave no setting, so reading them gives
        // -99.
        EXPECT_EQ(id >= KeyBindingsFirstRebindable ? action.device * 256 + action.input : -99, Stored(action.name));
        // An alternate slot without a binding is still written, as -1, so an unbound slot in the
        // store is not the same as a missing setting.
        EXPECT_EQ(id >= KeyBindingsFirstRebindable ? -1 : -99, Stored(action.name + L"Alt"));
    }
}

TEST_F(KeyBindingsTest, StoredBindingsOutliveARestartAndUnsavedOnesAreDiscarded)
{
    GlobalResources::RegisterKeyBindings();
    keyMap->SetInput(GlobalResources::ActionTogglePause, KeyMap::PrimarySlot, Input::Device::Keyboard, Input::KeyP);
    keyMap->SetInput(GlobalResources::ActionTogglePause, KeyMap::AlternateSlot, Input::Device::Mouse,
                     Input::MouseMiddleButton);
    keyMap->Save();
    // Changed after the save, so this binding exists only in the key map and must be lost when the
    // defaults are registered again.
    keyMap->SetInput(GlobalResources::ActionZoomIn, KeyMap::PrimarySlot, Input::Device::Keyboard, Input::KeyHome);
    // Id 200 lies outside the fifty actions. Registering them again would not overwrite it, so it
    // disappears only if the whole map is emptied first.
    keyMap->RegisterInput(200, Input::Device::Keyboard, Input::KeyK, L"NotTheGames", false);

    // A second call starts over from the defaults and reads the stored bindings over them.
    GlobalResources::RegisterKeyBindings();
    EXPECT_EQ(Input::KeyP, keyMap->GetInputForId(GlobalResources::ActionTogglePause, KeyMap::PrimarySlot));
    EXPECT_EQ(Input::Device::Mouse, keyMap->GetDeviceForId(GlobalResources::ActionTogglePause, KeyMap::AlternateSlot));
    EXPECT_EQ(Input::KeyInsert, keyMap->GetInputForId(GlobalResources::ActionZoomIn, KeyMap::PrimarySlot));
    EXPECT_EQ(-1, keyMap->GetDeviceForId(200, KeyMap::PrimarySlot));
}

TEST_F(KeyBindingsTest, BindingsWrittenByHandNeverLeaveAnActionUnusable)
{
    struct Case
    {
        // Given without the group. The suffix Alt addresses the alternate slot, as in LeftAlt,
        // which goes with slot 1 below.
        const wchar_t* name;  // setting
        const wchar_t* text;
        int32_t id;
        int32_t slot;
        // A device of -1 means the slot ends up unbound, and the input is then not compared.
        int32_t device;  // the binding afterwards
        int32_t input;
    };
    // Each text is read as device * 256 + input. 300 is 1 * 256 + 44, a keyboard key, and is
    // accepted; 516 is 2 * 256 + 4, the left mouse button, and is accepted too. 455 gives device 1
    // but input 199, which is refused, and 5 or 17 give device 0, also refused. A refused value
    // leaves the slot as registered: the default for the primary, unbound for the alternate. Only
    // -1 unbinds on purpose; -7 does not.
    const Case cases[] = {
        {L"Forward", L"300", GlobalResources::ActionForward, 0, 1, 44},               // keyboard V
        {L"Back", L"abc", GlobalResources::ActionBack, 0, 1, 41},                     // 0: the gamepad
        {L"Left", L"5", GlobalResources::ActionLeft, 0, 1, 23},                       // a gamepad input
        {L"LeftAlt", L"17", GlobalResources::ActionLeft, 1, -1, 0},                   // a gamepad input
        {L"Right", L"99999999999", GlobalResources::ActionRight, 0, 1, 26},           // no such device
        {L"ZoomIn", L"455", GlobalResources::ActionZoomIn, 0, 1, 77},                 // keyboard input 199
        {L"ZoomOut", L"-7", GlobalResources::ActionZoomOut, 0, 1, 80},
        {L"PitchUp", L"-1", GlobalResources::ActionPitchUp, 0, -1, 0},                // unbound by the player
        {L"PitchDown", L"516", GlobalResources::ActionPitchDown, 0, 2, 4},            // mouse left button
        {L"MouseLeft", L"300", GlobalResources::ActionMouseLeft, 0, 2, 4},            // never read
        {L"MouseWheel", L"-1", GlobalResources::ActionMouseWheel, 0, 2, 7},
    };
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    for (const Case& c : cases)
        texts.emplace_back(std::wstring(KeyMap::Group) + c.name, c.text);
    // The texts go into the store before the registration, since that is when stored bindings are
    // read.
    settings.StoreTexts(texts);
    GlobalResources::RegisterKeyBindings();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(c.device, keyMap->GetDeviceForId(c.id, c.slot));
        if (c.device >= 0)
        {
            EXPECT_EQ(c.input, keyMap->GetInputForId(c.id, c.slot));
        }
    }
    // The mouse actions' settings are left as they were.
    keyMap->Save();
    // MouseLeft keeps the 300 written by hand, although its binding stayed at the default, and
    // MouseX gains no setting. Saving therefore neither corrects nor creates settings of fixed
    // actions.
    EXPECT_EQ(300, Stored(L"MouseLeft"));
    EXPECT_EQ(-99, Stored(L"MouseX"));
}

TEST_F(GlobalResourcesTest, LoadFindsEveryResourceOfTheListByPathAndClass)
{
    // Two arbitrary resources serve as the achievements, because only their number is checked
    // later.
    PutList(L"Game/Achievement/AchievementList.rsc", {L"Audio/UI/AlertEffect.rsc", L"Audio/UI/ButtonUpEffect.rsc"});
    for (int32_t k = 1; k < 5; ++k)
        PutList(GlobalListPaths[k], {});
    PutTable(L"Dialog/StringTable.rsc:gameKeys", {{L"mouseLeft", L"Left click"}, {L"mouseRight", L"Right click"}});
    PutTable(L"Dialog/StringTable.rsc:keyNames",
             {{L"Keyboard39", L"Q"}, {L"Mouse4", L"Left button"}, {L"Unbound", L"(none)"}, {L"Gamepad3", L"Pad 3"}});
    PutTable(L"Dialog/StringTable.rsc:globalNames", {{L"Autosave", L"Autosaved town"}, {L"Corrupt", L"Unreadable"}});
    for (const wchar_t* path : GlobalSoundPaths)
        PutSound(path);
    PutSound(L"Cursor/Move.rsc");  // not an image
    std::vector<Video::ImageBuffer*> images;
    // The move cursor gets a null placeholder, which keeps the vector in step with the cursor
    // indices and is also the expected result for a path whose resource has the wrong class.
    for (const wchar_t* path : GlobalCursorPaths)
        images.push_back(std::wstring(path) == L"Cursor/Move.rsc" ? nullptr : PutImage(path));
    ResourceWriter::SpriteSheetDescription sheet;
    // Sprites are found by name, so an unrelated one comes first. White then has index 1 and
    // SaveLoadEmpty index 2, and a lookup that simply took the first sprite would show.
    for (const wchar_t* name : {L"Other", L"White", L"SaveLoadEmpty"})
    {
        UI::SpriteSheet::SpriteInfo sprite;
        sprite.name = System::String(name);
        sprite.width = 4;
        sprite.height = 4;
        sheet.sprites.Add(sprite);
    }
    ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(FileOf(L"Dialog/SpriteSheet.rsc"), sheet));

    // The list names everything but the warning sound; the climate list's entry is a string table.
    std::vector<const wchar_t*> listed = {GlobalListPaths[0], GlobalListPaths[1], L"Dialog/StringTable.rsc:gameKeys",
                                          GlobalListPaths[3], GlobalListPaths[4], L"Dialog/StringTable.rsc:keyNames",
                                          L"Dialog/StringTable.rsc:globalNames", L"Dialog/SpriteSheet.rsc"};
    for (int32_t k = 0; k < 8; ++k)
        listed.push_back(GlobalSoundPaths[k]);
    for (const wchar_t* path : GlobalCursorPaths)
        listed.push_back(path);
    PutList(L"Game/GlobalResources.rsc", listed);
    // Held by a pointer so that the test can destroy the resources midway and look at what the
    // achievement manager does afterwards.
    auto owned = std::make_unique<GlobalResources>();
    GlobalResources& resources = *owned;
    EXPECT_EQ(&resources, GlobalResources::Get());
    resources.Load();

    // Loading the same path again yields the same object, so comparing pointers shows that the
    // right resource landed in the right member.
    EXPECT_EQ(Load<Object::ExternalList>(GlobalListPaths[0]), resources.achievementList.Get());
    EXPECT_EQ(Load<Object::ExternalList>(GlobalListPaths[1]), resources.scenarioList.Get());
    // The climate file exists on disk, but the master list does not name it, and an entry of
    // another class must not take its place.
    EXPECT_TRUE(resources.climateList.IsNull());
    EXPECT_EQ(Load<Object::ExternalList>(GlobalListPaths[3]), resources.startConditionList.Get());
    EXPECT_EQ(Load<Object::ExternalList>(GlobalListPaths[4]), resources.terrainList.Get());
    // Guards the comparisons above, which would also pass if both sides were null.
    EXPECT_NE(nullptr, resources.achievementList.Get());
    EXPECT_EQ(2, Achievement::AchievementManager::Get()->GetAchievementCount());

    for (int32_t k = 0; k < 8; ++k)
        EXPECT_EQ(Load<Audio::SoundEffect>(GlobalSoundPaths[k]), resources.GetSound(k).Get()) << k;
    EXPECT_NE(nullptr, resources.GetSound(GlobalResources::AlertSound).Get());
    // The ninth sound was written to disk but not listed, so its slot stays null. The indices -1
    // and 9 lie just outside the nine slots and give null as well.
    EXPECT_TRUE(resources.GetSound(GlobalResources::WarningSound).IsNull());
    EXPECT_TRUE(resources.GetSound(-1).IsNull());
    EXPECT_TRUE(resources.GetSound(9).IsNull());

    // The hot spots, as x and y, belong to the cursor's index and not to its image: index 3 keeps
    // (10, 10) although its image is null.
    const int32_t hotSpots[6][2] = {{0, 0}, {5, 0}, {6, 10}, {10, 10}, {5, 0}, {5, 0}};
    for (int32_t k = 0; k < 6; ++k)
    {
        EXPECT_EQ(images[k], resources.cursors[k].image.Get()) << k;
        EXPECT_EQ(hotSpots[k][0], resources.cursors[k].hotX) << k;
        EXPECT_EQ(hotSpots[k][1], resources.cursors[k].hotY) << k;
    }

    ASSERT_NE(nullptr, resources.spriteSheet.Get());
    EXPECT_EQ(1, resources.fadeSprite.Index());
    EXPECT_EQ(2, resources.GetEmptySaveSprite().Index());
    EXPECT_EQ(resources.spriteSheet, resources.GetEmptySaveSprite().GetSpriteSheet());

    // The key bindings are registered.
    EXPECT_EQ(Input::KeySpace,
              Input::Configuration::Get()->GetKeyMap()->GetInputForId(GlobalResources::ActionTogglePause, 0));

    // Gone, the resources take their achievements along: the manager reads no freed list when a game starts again.
    Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get();
    // Reset runs once while the list is alive and once after the resources are gone. In between
    // the count must fall from 2 to 0, which shows that the list was withdrawn from the manager.
    achievements->Reset();
    owned.reset();
    EXPECT_EQ(nullptr, GlobalResources::Get());
    EXPECT_EQ(0, achievements->GetAchievementCount());
    achievements->Reset();
}

TEST_F(GlobalResourcesTest, TextsCursorsAndAnEmptyRecord)
{
    GlobalResources resources;
    // Before Load, the members are null, the sprites invalid and the texts empty, so the accessors
    // can be called on a record that has nothing in it.
    EXPECT_TRUE(resources.achievementList.IsNull());
    EXPECT_TRUE(resources.spriteSheet.IsNull());
    EXPECT_FALSE(resources.fadeSprite.IsValid());
    EXPECT_FALSE(resources.GetEmptySaveSprite().IsValid());
    EXPECT_TRUE(System::String(resources.GetInputName(1, 39)).IsEmpty());
    {
        // A second record takes over as the current one. Its end leaves none current instead of
        // bringing the first back, yet the first can still be loaded and used directly.
        GlobalResources other;
        EXPECT_EQ(&other, GlobalResources::Get());
    }
    EXPECT_EQ(nullptr, GlobalResources::Get());

    PutTable(L"Dialog/StringTable.rsc:gameKeys", {{L"a", L"Left click"}, {L"b", L"Right click"}});
    PutTable(L"Dialog/StringTable.rsc:keyNames",
             {{L"Keyboard39", L"Q"}, {L"Mouse4", L"Left button"}, {L"Unbound", L"(none)"}, {L"Gamepad3", L"Pad 3"}});
    PutTable(L"Dialog/StringTable.rsc:globalNames", {{L"Autosave", L"Autosaved town"}, {L"Corrupt", L"Unreadable"}});
    Video::ImageBuffer* hourglass = PutImage(L"Cursor/Hourglass.rsc");
    // Far shorter than the full list: resources it does not name, such as the arrow image, stay
    // null.
    PutList(L"Game/GlobalResources.rsc", {L"Dialog/StringTable.rsc:gameKeys", L"Dialog/StringTable.rsc:keyNames",
                                          L"Dialog/StringTable.rsc:globalNames", L"Cursor/Hourglass.rsc"});
    resources.Load();

    struct Case
    {
        int32_t device;
        int32_t code;
        const wchar_t* text;
    };
    // The entry's name is the device's word followed by the code, so device 1 and code 39 look up
    // Keyboard39. A negative device, or one past the mouse such as 3, gives the Unbound text
    // whatever the code. A known device with an unnamed code, here 40, gives an empty text.
    const Case cases[] = {
        {1, 39, L"Q"}, {2, 4, L"Left button"}, {0, 3, L"Pad 3"}, {-1, 39, L"(none)"}, {-5, 0, L"(none)"},
        {3, 4, L"(none)"}, {1, 40, L""},
    };
    for (const Case& c : cases)
    {
        const System::String text = resources.GetInputName(c.device, c.code);
        EXPECT_EQ(std::wstring(c.text), std::wstring(text.IsEmpty() ? L"" : text.Get()))
            << c.device << " " << c.code;
    }
    // The entry is named b, so it is its position, 1, that finds the text.
    EXPECT_EQ(std::wstring(L"Right click"), std::wstring(System::String(resources.GetKeyText(1)).Get()));
    EXPECT_EQ(std::wstring(L"Unreadable"), std::wstring(System::String(resources.GetCorruptText()).Get()));
    EXPECT_EQ(std::wstring(L"Autosaved town"), std::wstring(System::String(resources.GetAutosaveText()).Get()));

    // A cursor goes through the interface to the video device with its hot spot; one without an image, or outside
    // the six, does not.
    UI::UserInterface ui;
    // Empties the recording so that it holds only what the four calls below send to the device.
    Recording::Clear();
    resources.SetCursor(ui, GlobalResources::HourglassCursor);
    resources.SetCursor(ui, GlobalResources::ArrowCursor);
    resources.SetCursor(ui, GlobalResources::CursorCount);
    resources.SetCursor(ui, -1);
    // Exactly one line is expected, from the hourglass with its hot spot (6, 10). The arrow has no
    // image here, and CursorCount and -1 are out of range.
    EXPECT_EQ(L"DeviceData::SetCursor(image, 6, 10)\n", Recording::Log(Video::Device::Get()));
    EXPECT_EQ(hourglass, resources.cursors[GlobalResources::HourglassCursor].image.Get());
}
