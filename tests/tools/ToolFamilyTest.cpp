// The data builder's families of the tool descriptions, made with the game's classes from the test source
// tests/data/Game/ToolDescriptions.rsc and read back through the engine's cache, and the sources they refuse.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "graphics/MaterialInstance.h"
#include "interface/tools/ToolDescriptions.h"
#include "economy/WellComponent.h"
#include "interface/hud/ControlUI.h"
#include "interface/hud/StatusIconUI.h"
#include "interface/hud/UpgradeUI.h"
#include "io/FileSystem.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Puts the shared tool source and its look into the scratch folder, and fetches a description
    // of a given type out of a built kind.
    struct ToolSources : BuilderFixture::Scratch
    {
        // The test source, and the look it points to: a string table, a sprite sheet and a ring material.
        void PutSources()
        {
            // The repository is three folders above the engine's root. No separator is added
            // before the first "..", so the root path must end with one.
            const std::wstring repository = std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\..\\";
            // Copied under the same Game folder name, as the tests load it by that path and expect
            // its references to lead to Game/Look.rsc.
            Put(L"Game/ToolDescriptions.rsc",
                FileSystemFixture::ReadBytes(repository + L"tests\\data\\Game\\ToolDescriptions.rsc"));
            Put(L"Game/Icon.png", BuilderFixture::Png(1, 1, {255, 0, 0, 255}));
            // The picture "Icon.png" is found beside this source, in Game. The ids here are the
            // ones the tests load to compare with the built references, so renaming one breaks
            // those comparisons.
            Put(L"Game/Look.rsc", "<Resources>\n"
                                  "  <Material id=\"material\"/>\n"
                                  "  <MaterialInstance id=\"ring\" material=\":material\"/>\n"
                                  "  <StringTable id=\"texts\"><Entry name=\"field\">Field</Entry></StringTable>\n"
                                  "  <SpriteSheet id=\"icons\" material=\":material\">\n"
                                  "    <Sprite name=\"Field\" picture=\"Icon.png\"/>\n"
                                  "  </SpriteSheet>\n"
                                  "</Resources>\n");
        }

        // Loads the kind and asks it for its description of type T. A kind that does not load
        // gives null instead of a crash, so callers assert on the result before reading fields.
        template <typename T>
        const T* Of(const wchar_t* kind)
        {
            const ComponentDescription* built = LoadBuilt<ComponentDescription>(kind);
            return built != nullptr ? built->GetDescription<T>() : nullptr;
        }
    };
}

// Builds the shared source once and reads the tool descriptions back field by field. References
// are compared by pointer with resources loaded by path, which holds only if both come to the same
// loaded object.
TEST_F(ToolSources, EveryToolDescriptionLoadsAsItsBuildingTypeListsIt)
{
    PutSources();
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ComponentDescription* tree = LoadBuilt<ComponentDescription>(L"Game/ToolDescriptions.rsc:tree");
    const ComponentDescription* stone = LoadBuilt<ComponentDescription>(L"Game/ToolDescriptions.rsc:stone");
    const ComponentDescription* marker = LoadBuilt<ComponentDescription>(L"Game/ToolDescriptions.rsc:marker");
    // Without this check a failed load would compare equal to a null reference below, and the
    // replaceable check would pass for the wrong reason.
    ASSERT_NE(nullptr, tree);

    const CreateDragDescription* drag = Of<CreateDragDescription>(L"Game/ToolDescriptions.rsc:field");
    ASSERT_NE(nullptr, drag);
    // 0x6 is 0x2 and 0x4 together, so the mask must keep more than one tile bit.
    EXPECT_EQ(0x6u, drag->tileMask);
    EXPECT_TRUE(drag->ignoreBlocking);
    // The four limits all differ, so a swap of width and height or of minimum and maximum would
    // show.
    EXPECT_EQ(2, drag->minWidth);
    EXPECT_EQ(3, drag->minHeight);
    EXPECT_EQ(9, drag->maxWidth);
    EXPECT_EQ(8, drag->maxHeight);
    EXPECT_EQ(tree, drag->replaceable.Get());
    // Comes from the same kind as the drag description above: one kind carries several
    // descriptions, and the type picks which one is returned.
    const SelectDescription* select = Of<SelectDescription>(L"Game/ToolDescriptions.rsc:field");
    ASSERT_NE(nullptr, select);
    EXPECT_EQ(LoadBuilt<UI::SpriteSheet>(L"Game/Look.rsc:icons"), select->iconSheet.Get());
    EXPECT_EQ(System::String(L"Field"), select->iconName);
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Look.rsc:texts"), select->textTable.Get());
    EXPECT_EQ(System::String(L"field"), select->textKey);
    EXPECT_EQ(2u, select->category);

    const CreateRoadDescription* road = Of<CreateRoadDescription>(L"Game/ToolDescriptions.rsc:road");
    ASSERT_NE(nullptr, road);
    EXPECT_EQ(3, road->roadType);
    EXPECT_EQ(stone, road->buildMaterial.Get());

    const CreateRemovalDescription* removal = Of<CreateRemovalDescription>(L"Game/ToolDescriptions.rsc:clear");
    ASSERT_NE(nullptr, removal);
    // The flags alternate between true and false, so two neighbours read in the wrong order would
    // show.
    EXPECT_TRUE(removal->clearResources);
    EXPECT_FALSE(removal->removeRoads);
    EXPECT_TRUE(removal->demolish);
    EXPECT_FALSE(removal->cancelRemoval);
    EXPECT_TRUE(removal->prioritize);
    EXPECT_EQ(marker, removal->markerDescription.Get());
    // The count is asserted before indexing, and the two entries must keep their order.
    ASSERT_EQ(2, removal->removableKinds.GetCount());
    EXPECT_EQ(tree, removal->removableKinds[0].Get());
    EXPECT_EQ(stone, removal->removableKinds[1].Get());

    const CreateBridgeDescription* bridge = Of<CreateBridgeDescription>(L"Game/ToolDescriptions.rsc:bridge");
    ASSERT_NE(nullptr, bridge);
    // The masks are five different single bits, so a mask stored in another's field fails at least
    // one check.
    EXPECT_EQ(0x1u, bridge->waterMask);
    EXPECT_EQ(0x4u, bridge->shoreMask);
    EXPECT_EQ(0x8u, bridge->lineMask);
    EXPECT_EQ(0x2u, bridge->deepMask);
    EXPECT_EQ(0x10u, bridge->sideMask);
    EXPECT_EQ(2, bridge->sideReach);
    // Pieces are found by index, and the slots left without one stay null, as 3 and 4 do here.
    EXPECT_EQ(marker, bridge->pieces[0].Get());
    EXPECT_EQ(stone, bridge->pieces[2].Get());
    EXPECT_TRUE(bridge->pieces[3].IsNull());
    EXPECT_TRUE(bridge->pieces[4].IsNull());

    // Only its presence is checked; the refused sources below show that it does not take a
    // tileMask.
    EXPECT_NE(nullptr, Of<CreatePathDescription>(L"Game/ToolDescriptions.rsc:paths"));

    const CreateFencedDescription* fenced = Of<CreateFencedDescription>(L"Game/ToolDescriptions.rsc:pasture");
    ASSERT_NE(nullptr, fenced);
    EXPECT_EQ(0x4u, fenced->tileMask);
    EXPECT_EQ(3, fenced->minWidth);
    EXPECT_EQ(12, fenced->maxWidth);
    EXPECT_EQ(10, fenced->maxHeight);
    EXPECT_TRUE(fenced->centerOnEdge);
    EXPECT_EQ(marker, fenced->pieces[0].Get());
    EXPECT_EQ(stone, fenced->pieces[1].Get());
    // Index 5 is the last slot, as a fenced description takes at most 6 pieces.
    EXPECT_TRUE(fenced->pieces[5].IsNull());
    EXPECT_TRUE(fenced->replaceable.IsNull());

    const RadiusDescription* radius = Of<RadiusDescription>(L"Game/ToolDescriptions.rsc:well");
    ASSERT_NE(nullptr, radius);
    EXPECT_EQ(12, radius->radius);
    EXPECT_EQ(LoadBuilt<Graphics::MaterialInstance>(L"Game/Look.rsc:ring"), radius->material.Get());

    // Loaded as a resource of its own and not through Of, since it is not fetched from a kind.
    const UpgradeUIConfig* upgrade = LoadBuilt<UpgradeUIConfig>(L"Game/ToolDescriptions.rsc:wellUpgrade");
    ASSERT_NE(nullptr, upgrade);
    EXPECT_EQ(LoadBuilt<ComponentDescription>(L"Game/ToolDescriptions.rsc:pasture"), upgrade->upgradeTarget.Get());
}

// The panel configurations a window's controllers name read back as written, and absent fields as the defaults.
TEST_F(ToolSources, PanelConfigurationsLoadAsWritten)
{
    PutSources();
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ControlUIConfig* control = LoadBuilt<ControlUIConfig>(L"Game/ToolDescriptions.rsc:wellControl");
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(2, control->controlIndex);
    // The source names the component by class, and the build turns the name into that class's type
    // id.
    EXPECT_EQ(WellComponent::TypeId(), static_cast<uint32_t>(control->componentType));
    const ControlUIConfig* none = LoadBuilt<ControlUIConfig>(L"Game/ToolDescriptions.rsc:noControl");
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->controlIndex);
    // With no component type written the id is 0.
    EXPECT_EQ(0u, static_cast<uint32_t>(none->componentType));
    const StatusIconUIConfig* icons = LoadBuilt<StatusIconUIConfig>(L"Game/ToolDescriptions.rsc:wellIcons");
    ASSERT_NE(nullptr, icons);
    EXPECT_TRUE(icons->alwaysShow);
}

// Values the game refuses, unknown fields and too many pieces stop the build at their file and line.
TEST_F(ToolSources, BadToolSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<CreateDragDescription\n minWidth=\"0\"/>", L"src/P.rsc(2): bad value of \"minWidth\""},
        {"<CreateDragDescription minWidth=\"4\"\n maxWidth=\"3\"/>", L"src/P.rsc(2): bad value of \"maxWidth\""},
        {"<CreateDragDescription\n width=\"3\"/>", L"src/P.rsc(2): unknown attribute \"width\""},
        {"<CreateFencedDescription\n maxHeight=\"0\"/>", L"src/P.rsc(2): bad value of \"maxHeight\""},
        {"<CreateFencedDescription>\n<Piece path=\"Game/ToolDescriptions.rsc:tree\"/>"
         "<Piece path=\"Game/ToolDescriptions.rsc:tree\"/><Piece path=\"Game/ToolDescriptions.rsc:tree\"/>"
         "<Piece path=\"Game/ToolDescriptions.rsc:tree\"/><Piece path=\"Game/ToolDescriptions.rsc:tree\"/>"
         "<Piece path=\"Game/ToolDescriptions.rsc:tree\"/>\n<Piece path=\"Game/ToolDescriptions.rsc:tree\"/>"
         "</CreateFencedDescription>",
         L"src/P.rsc(3): at most 6 <Piece>"},
        {"<CreateBridgeDescription>\n<Piece/></CreateBridgeDescription>", L"src/P.rsc(2): a <Piece> without its"},
        {"<CreateBridgeDescription\n sideReach=\"673\"/>", L"src/P.rsc(2): bad value of \"sideReach\""},
        {"<CreateBridgeDescription>\n<Span/></CreateBridgeDescription>",
         L"src/P.rsc(2): unknown element <Span> in <CreateBridgeDescription>"},
        {"<CreateRoadDescription\n roadType=\"256\"/>", L"src/P.rsc(2): bad value of \"roadType\""},
        {"<CreateRemovalDescription marker=\"Game/ToolDescriptions.rsc:marker\">\n"
         "<Removable path=\"Game/Look.rsc:texts\"/></CreateRemovalDescription>",
         L"src/P.rsc(2): the resource \"Game/Look.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<Resources>\n<CreateRemovalDescription clearResources=\"true\"/></Resources>",
         L"src/P.rsc(2): a CreateRemovalDescription without its \"marker\""},
        {"<Resources>\n<ComponentDescription>\n<Description path=\":road\"/>\n"
         "<Description path=\"Game/ToolDescriptions.rsc:roadDecal\"/></ComponentDescription>\n"
         "<CreateRoadDescription id=\"road\" roadType=\"1\"/></Resources>",
         L"src/P.rsc(3): the road \":road\" belongs to a kind without a DecalDescription"},
        {"<CreatePathDescription\n tileMask=\"1\"/>", L"src/P.rsc(2): unknown attribute \"tileMask\""},
        {"<RadiusDescription\n radius=\"-1\"/>", L"src/P.rsc(2): bad value of \"radius\""},
        {"<UpgradeUIConfig\n upgradeTarget=\"Game/Look.rsc:texts\"/>",
         L"src/P.rsc(2): the resource \"Game/Look.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<ControlUIConfig\n componentType=\"ComponentDescription\"/>",
         L"src/P.rsc(2): bad value of \"componentType\" on <ControlUIConfig>: \"ComponentDescription\" is not a"},
        {"<ControlUIConfig\n componentType=\"NoSuchClass\"/>",
         L"src/P.rsc(2): bad value of \"componentType\" on <ControlUIConfig>: \"NoSuchClass\" is not a"},
        {"<ControlUIConfig\n controlIndex=\"-1\"/>", L"src/P.rsc(2): bad value of \"controlIndex\""},
        {"<StatusIconUIConfig\n alwaysShow=\"sometimes\"/>", L"src/P.rsc(2): bad value of \"alwaysShow\""},
        {"<SelectDescription\n iconSheet=\"Game/Look.rsc:texts\"/>",
         L"src/P.rsc(2): the resource \"Game/Look.rsc:texts\" is a StringTable, not a SpriteSheet"},
    };
    for (const Case& c : cases)
    {
        // The cases share one loop, so a failure would otherwise not tell which source it came
        // from.
        SCOPED_TRACE(c.source);
        ClearFolders();
        // Has to follow ClearFolders and come before the build, as many cases refer to resources
        // in Game. These sources build without error in the tests above, which leaves P.rsc as the
        // one to be refused.
        PutSources();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
