// The data builder's toolbar family: a tree of nodes made with the game's class and read back through the engine's
// cache, and the sources it refuses.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "interface/hud/Toolbar.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Fixture for both tests here: it adds to the scratch folders the resources a toolbar entry
    // can link to. Each test calls PutLook itself, since a case that clears the folders has to
    // write them again.
    struct ToolbarSources : BuilderFixture::Scratch
    {
        // Writes one string table, one sprite sheet and one component description under ids in a
        // single source, so that a link can hit the right kind of resource or, for the refusals, a
        // wrong one.
        void PutLook()
        {
            // The sheet needs a material and a picture to build. Texts.rsc lies in Game, yet it
            // names Look.rsc from the source root and Icon.png as its neighbour.
            Put(L"Look.rsc", "<Material/>");
            Put(L"Game/Icon.png", BuilderFixture::Png(1, 1, {255, 0, 0, 255}));
            Put(L"Game/Texts.rsc", "<Resources>\n"
                                   "  <StringTable id=\"texts\"><Entry name=\"faster\">Faster</Entry></StringTable>\n"
                                   "  <SpriteSheet id=\"icons\" material=\"Look.rsc\">\n"
                                   "    <Sprite name=\"Faster\" picture=\"Icon.png\"/>\n"
                                   "  </SpriteSheet>\n"
                                   "  <ComponentDescription id=\"house\"/>\n"
                                   "</Resources>\n");
        }
    };
}

// Every field arrives; the children keep their order, one of them in another source; absent fields keep the
// defaults.
TEST_F(ToolbarSources, ATreeLoadsAsTheGameReadsIt)
{
    PutLook();
    Put(L"Game/Bookmarks.rsc", "<Toolbar id=\"mark\" entryKind=\"CameraBookmark\" bookmarkSlot=\"4\"/>");
    // The first toolbar has no id and is loaded by the file's path alone; a path that starts with
    // ":" points into the same source. Entry kinds are written once by name, "SpeedUp", and once
    // by number, "1". The text key "faster" and the icon name "Faster" differ in case, so swapping
    // the two fields would show.
    Put(L"Game/Toolbar.rsc",
        "<Resources>\n"
        "  <Toolbar>\n"
        "    <Entry path=\":faster\"/>\n"
        "    <Entry path=\":house\"/>\n"
        "    <Entry path=\"Game/Bookmarks.rsc:mark\"/>\n"
        "  </Toolbar>\n"
        "  <Toolbar id=\"faster\" entryKind=\"SpeedUp\" keyId=\"41\" textTable=\"Game/Texts.rsc:texts\"\n"
        "           textKey=\"faster\" iconSheet=\"Game/Texts.rsc:icons\" iconName=\"Faster\"/>\n"
        "  <Toolbar id=\"house\" entryKind=\"1\" targetDescription=\"Game/Texts.rsc:house\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    // Stops here with the builder's messages, as nothing below means anything without a finished
    // output.
    ASSERT_TRUE(run.built) << run.Text();

    // Set up after the build and before the first load, because LoadBuilt reads the output through
    // this cache.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Toolbar* root = LoadBuilt<Toolbar>(L"Game/Toolbar.rsc");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(Toolbar::FileVersion, root->GetFileVersion());
    // The root writes neither entryKind nor keyId, so these two lines check the defaults.
    EXPECT_EQ(static_cast<uint32_t>(ToolbarSubToolbar), root->entryKind);
    EXPECT_EQ(Toolbar::CancelKeyId, root->keyId);
    // Asserted, not just expected, as the indexing below needs three entries.
    ASSERT_EQ(3, root->childEntries.GetCount());
    const Toolbar* faster = LoadBuilt<Toolbar>(L"Game/Toolbar.rsc:faster");
    const Toolbar* house = LoadBuilt<Toolbar>(L"Game/Toolbar.rsc:house");
    const Toolbar* mark = LoadBuilt<Toolbar>(L"Game/Bookmarks.rsc:mark");
    // Compares addresses: a child link and a load by path must lead to the same object. Two nulls
    // would also be equal, which is why each of the three pointers is asserted non-null further
    // down.
    EXPECT_EQ(faster, root->childEntries[0].Get());
    EXPECT_EQ(house, root->childEntries[1].Get());
    EXPECT_EQ(mark, root->childEntries[2].Get());
    ASSERT_NE(nullptr, faster);
    EXPECT_EQ(static_cast<uint32_t>(ToolbarSpeedUp), faster->entryKind);
    EXPECT_EQ(41u, faster->keyId);
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Texts.rsc:texts"), faster->textTable.Get());
    EXPECT_EQ(LoadBuilt<UI::SpriteSheet>(L"Game/Texts.rsc:icons"), faster->iconSheet.Get());
    EXPECT_EQ(System::String(L"faster"), faster->textKey);
    EXPECT_EQ(System::String(L"Faster"), faster->iconName);
    ASSERT_NE(nullptr, house);
    // The number "1" in the source comes out as the same kind that the name BuildTool stands for.
    EXPECT_EQ(static_cast<uint32_t>(ToolbarBuildTool), house->entryKind);
    EXPECT_EQ(LoadBuilt<ComponentDescription>(L"Game/Texts.rsc:house"), house->targetDescription.Get());
    ASSERT_NE(nullptr, mark);
    // 4 is the highest slot the builder takes; the refusals below try 5.
    EXPECT_EQ(4, mark->bookmarkSlot);
}

TEST_F(ToolbarSources, EntriesTheBarCannotUseAreRefused)
{
    struct Case
    {
        const char* source;
        const wchar_t* message;
    };
    // The line in brackets shows where the builder puts the blame. A bad value is reported at its
    // attribute, so "Sideways" after the line break gives 2; a missing attribute is reported at
    // the element, here 1. Links are checked for the target's class, and the message names both
    // classes.
    const Case cases[] = {
        {"<Toolbar\n entryKind=\"Sideways\"/>", L"src/P.rsc(2): bad value of \"entryKind\""},
        {"<Toolbar entryKind=\"BuildTool\"/>", L"src/P.rsc(1): the entry's kind needs a \"targetDescription\""},
        {"<Toolbar entryKind=\"OpenBuilding\"/>", L"src/P.rsc(1): the entry's kind needs a \"targetDescription\""},
        {"<Toolbar entryKind=\"CameraBookmark\"/>",
         L"src/P.rsc(1): a CameraBookmark entry needs a \"bookmarkSlot\" from 0 to 4"},
        {"<Toolbar\n entryKind=\"CameraBookmark\" bookmarkSlot=\"5\"/>", L"src/P.rsc(2): bad value of \"bookmarkSlot\""},
        {"<Toolbar\n targetDescription=\"Game/Texts.rsc:texts\"/>",
         L"src/P.rsc(2): the resource \"Game/Texts.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<Toolbar>\n<Entry/></Toolbar>", L"src/P.rsc(2): an <Entry> without its \"path\""},
        {"<Toolbar>\n<Entry path=\"Game/Texts.rsc:icons\"/></Toolbar>",
         L"src/P.rsc(2): the resource \"Game/Texts.rsc:icons\" is a SpriteSheet, not a Toolbar"},
        {"<Toolbar>\n<Button path=\":x\"/></Toolbar>", L"src/P.rsc(2): unknown element <Button> in <Toolbar>"},
    };
    for (const Case& c : cases)
    {
        // Clearing comes first so that no source of the previous case is built along with this
        // one. PutLook then restores Game/Texts.rsc, which some cases link to, so that the wrong
        // class is refused and not a missing file.
        ClearFolders();
        PutLook();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
