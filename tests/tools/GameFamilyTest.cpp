// The data builder's families of the game's own classes: professions and profession lists, name lists, start
// conditions and placed buildings, made with the game's classes and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "application/NameDatabase.h"
#include "application/Profession.h"
#include "entity/ComponentDescription.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/generation/MapGenerator.h"

#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BuilderFixture::LoadBuilt;

namespace
{
    // Writes small sources into scratch folders, runs the data builder on them and checks either
    // the loaded objects or the first message of a refused build. GameSources supplies the texts
    // and icons, and StartSources adds the entity kinds on top of them. A loading test puts all
    // its sources, builds, points the engine's cache at the output and only then loads, comparing
    // links by pointer. A refusal test walks a table and starts each case from cleared folders
    // with the shared sources put back, so that the one source P.rsc differs.
    struct GameSources : BuilderFixture::Scratch
    {
        // A table and a one-picture sheet for the professions' texts and icons.
        void PutTextsAndIcons()
        {
            // The sheet below names its material from the root of the sources, so this one lies
            // outside Game.
            Put(L"Look.rsc", "<Material/>");
            // The sheet's picture is named as plain Icon.png and found beside the sheet's own
            // source, hence the Game folder here. One pixel is enough, as the tests look the
            // sprite up by name and never check its size.
            Put(L"Game/Icon.png", BuilderFixture::Png(1, 1, {255, 0, 0, 255}));
            // The text entry and the sprite share the name Digger, because a profession's name is
            // the key to both. The ids become the part after the colon in a path, as in
            // Game/Texts.rsc:icons; the refusal cases also use these two as links to the wrong
            // class.
            Put(L"Game/Texts.rsc", "<Resources>\n"
                                   "  <StringTable id=\"texts\"><Entry name=\"Digger\">Digger</Entry></StringTable>\n"
                                   "  <SpriteSheet id=\"icons\" material=\"Look.rsc\">\n"
                                   "    <Sprite name=\"Digger\" picture=\"Icon.png\"/>\n"
                                   "  </SpriteSheet>\n"
                                   "</Resources>\n");
        }
    };
}

// Every field a source gives arrives in the loaded profession, the others keep the class's defaults; the list keeps
// its entries in order (one of them in another source) and its four roles.
TEST_F(GameSources, ProfessionsAndTheirListLoadAsTheGameReadsThem)
{
    PutTextsAndIcons();
    // With nothing but an id, this profession shows what the absent attributes turn into.
    Put(L"Game/Other.rsc", "<Profession id=\"idle\"/>");
    // A path that starts with a colon means a resource of the same source, and it may be used
    // before the element that makes it, as :digger is here. Digger is listed twice on purpose, to
    // show that the list keeps duplicates. The two flags are written as true and 1, both of which
    // have to be read as true. The factors 0.5 and 2.25 are exact in binary, so they can be
    // compared without a tolerance.
    Put(L"Game/Professions.rsc",
        "<Resources>\n"
        "  <ProfessionList laborer=\":digger\" builder=\"Game/Other.rsc:idle\" child=\":digger\" sick=\":digger\">\n"
        "    <Profession path=\"Game/Other.rsc:idle\"/>\n"
        "    <Profession path=\":digger\"/>\n"
        "    <Profession path=\":digger\"/>\n"
        "  </ProfessionList>\n"
        "  <Profession id=\"digger\" stringTable=\"Game/Texts.rsc:texts\" spriteSheet=\"Game/Texts.rsc:icons\"\n"
        "              name=\"Digger\" description=\"DiggerText\" thirdText=\"Diggers\" value=\"-7\"\n"
        "              worksWithoutWorkplace=\"true\" secondFlag=\"1\" carryCapacity=\"250\" factor1=\"0.5\"\n"
        "              factor2=\"2.25\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Set up after the build and before the first LoadBuilt, because the loads below go through
    // the cache to the files just written.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Profession* digger = LoadBuilt<Profession>(L"Game/Professions.rsc:digger");
    ASSERT_NE(nullptr, digger);
    EXPECT_EQ(Profession::FileVersion, digger->GetFileVersion());
    // Comparing pointers shows that the link leads to the very object the cache gives for that
    // path, not to a second copy.
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Texts.rsc:texts"), digger->stringTable.Get());
    EXPECT_EQ(LoadBuilt<UI::SpriteSheet>(L"Game/Texts.rsc:icons"), digger->spriteSheet.Get());
    // The comparison above would also pass with null on both sides, so this has to stand before
    // the table is used.
    ASSERT_NE(nullptr, digger->stringTable.Get());
    EXPECT_EQ(System::String(L"Digger"), digger->stringTable->GetText(System::String(L"Digger")));
    EXPECT_EQ(0, digger->spriteSheet->GetSpriteIndexFromName(System::String(L"Digger")));
    EXPECT_EQ(System::String(L"Digger"), digger->name);
    EXPECT_EQ(System::String(L"DiggerText"), digger->description);
    EXPECT_EQ(System::String(L"Diggers"), digger->thirdText);
    EXPECT_EQ(-7, digger->value);
    EXPECT_TRUE(digger->worksWithoutWorkplace);
    EXPECT_TRUE(digger->secondFlag);
    EXPECT_EQ(250, digger->carryCapacity);
    EXPECT_EQ(0.5f, digger->factor1);
    EXPECT_EQ(2.25f, digger->factor2);

    const Profession* idle = LoadBuilt<Profession>(L"Game/Other.rsc:idle");
    ASSERT_NE(nullptr, idle);
    // A freshly made profession gives the expected values, so a changed default in the class needs
    // no change here.
    const Profession defaults;
    EXPECT_EQ(nullptr, idle->stringTable.Get());
    EXPECT_EQ(nullptr, idle->spriteSheet.Get());
    EXPECT_TRUE(idle->name.IsEmpty());
    EXPECT_EQ(defaults.value, idle->value);
    EXPECT_EQ(defaults.worksWithoutWorkplace, idle->worksWithoutWorkplace);
    EXPECT_EQ(defaults.carryCapacity, idle->carryCapacity);
    EXPECT_EQ(defaults.factor1, idle->factor1);
    EXPECT_EQ(defaults.factor2, idle->factor2);

    // The list has no id in its source and is loaded by the bare path of the file, while digger in
    // the same file needs its id.
    const ProfessionList* list = LoadBuilt<ProfessionList>(L"Game/Professions.rsc");
    ASSERT_NE(nullptr, list);
    // An assertion rather than an expectation, since the indexing below needs all three entries.
    ASSERT_EQ(3, list->professions.GetCount());
    EXPECT_EQ(idle, list->professions[0].Get());
    EXPECT_EQ(digger, list->professions[1].Get());
    EXPECT_EQ(digger, list->professions[2].Get());
    EXPECT_EQ(digger, list->laborer.Get());
    EXPECT_EQ(idle, list->builder.Get());
    EXPECT_EQ(digger, list->child.Get());
    EXPECT_EQ(digger, list->sick.Get());

    // A list without entries or roles.
    Put(L"Game/Empty.rsc", "<ProfessionList/>");
    // The folders are not cleared, so the earlier sources are built again along with the new one.
    // Only the new path is loaded afterwards.
    ASSERT_TRUE(Build().built);
    const ProfessionList* empty = LoadBuilt<ProfessionList>(L"Game/Empty.rsc");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->professions.GetCount());
    EXPECT_EQ(nullptr, empty->laborer.Get());
    EXPECT_EQ(nullptr, empty->sick.Get());
}

// Broken profession sources stop the build at their file and line.
TEST_F(GameSources, BadProfessionSourcesFailWithTheirFileAndLine)
{
    // The source is the whole text of P.rsc. The position of its line breaks decides the line
    // number expected in the message.
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<Profession\n carryCapcity=\"5\"/>", L"src/P.rsc(2): unknown attribute \"carryCapcity\" on <Profession>"},
        {"<Profession>\n<Icon/></Profession>", L"src/P.rsc(2): unknown element <Icon> in <Profession>"},
        {"<Profession>text</Profession>", L"src/P.rsc(1): unexpected text in <Profession>"},
        {"<Profession\n carryCapacity=\"-1\"/>", L"src/P.rsc(2): bad value of \"carryCapacity\""},
        {"<Profession value=\"many\"/>", L"src/P.rsc(1): bad value of \"value\""},
        {"<Profession worksWithoutWorkplace=\"yes\"/>", L"src/P.rsc(1): bad value of \"worksWithoutWorkplace\""},
        {"<Profession\n stringTable=\"Game/Missing.rsc\"/>",
         L"src/P.rsc(2): no source makes the resource \"Game/Missing.rsc\""},
        {"<Profession spriteSheet=\"Game/Texts.rsc:texts\"/>",
         L"src/P.rsc(1): the resource \"Game/Texts.rsc:texts\" is a StringTable, not a SpriteSheet"},
        {"<ProfessionList\n sick=\":nobody\"/>", L"src/P.rsc(2): no source makes the resource \":nobody\""},
        {"<ProfessionList laborer=\"Game/Texts.rsc:icons\"/>",
         L"src/P.rsc(1): the resource \"Game/Texts.rsc:icons\" is a SpriteSheet, not a Profession"},
        {"<ProfessionList>\n<Profession path=\"Game/Texts.rsc:texts\"/></ProfessionList>",
         L"src/P.rsc(2): the resource \"Game/Texts.rsc:texts\" is a StringTable, not a Profession"},
        {"<ProfessionList>\n<Profession/></ProfessionList>", L"src/P.rsc(2): a <Profession> without its \"path\""},
        {"<ProfessionList>\n<Profession path=\"\"/></ProfessionList>",
         L"src/P.rsc(2): the resource \"\" is a ProfessionList, not a Profession"},
        {"<ProfessionList>\n<Profession path=\":x\" id=\"a\"/></ProfessionList>",
         L"src/P.rsc(2): unknown attribute \"id\" on <Profession>"},
        {"<ProfessionList>\n<Resource path=\":x\"/></ProfessionList>",
         L"src/P.rsc(2): unknown element <Resource> in <ProfessionList>"},
        {"<ProfessionList\n laborers=\":x\"/>", L"src/P.rsc(2): unknown attribute \"laborers\" on <ProfessionList>"},
    };
    for (const Case& c : cases)
    {
        // Clearing comes first, as it would otherwise remove what the next two lines put. The
        // texts and icons are put back for each case because several cases link to them, and a
        // missing source would give a different message.
        ClearFolders();
        PutTextsAndIcons();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}

namespace
{
    // Builds on the texts and icons because a start condition links to a string table as well as
    // to entity kinds.
    struct StartSources : GameSources
    {
        // Two entity kinds, one of them a placed building, and a text table.
        void PutKinds()
        {
            PutTextsAndIcons();
            // The links run forward: yard holds placed, and placed names tree, which comes last.
            // The layout has two rows of three digits, matching height 2 and width 3, and uses two
            // values, 0 and 1, beside two masks.
            Put(L"Game/Kinds.rsc",
                "<Resources>\n"
                "  <ComponentDescription id=\"yard\">\n"
                "    <Description path=\":placed\"/>\n"
                "  </ComponentDescription>\n"
                "  <CreatePlacedDescription id=\"placed\" tileMask=\"0x4\" width=\"3\" height=\"2\"\n"
                "                           entranceAngle=\"-1\" replaceable=\":tree\">\n"
                "    <LayoutMask mask=\"0x4\"/>\n"
                "    <LayoutMask mask=\"0x1c\"/>\n"
                "    <Layout>\n"
                "      011\n"
                "      100\n"
                "    </Layout>\n"
                "  </CreatePlacedDescription>\n"
                "  <ComponentDescription id=\"tree\"/>\n"
                "</Resources>\n");
        }
    };
}

// A name list compiles to its windows and sorted names; a start condition keeps every field, its lists in order and
// its links as the paths of their kinds, which find the kinds once they are loaded; a placed building's layout keeps
// its rows.
TEST_F(StartSources, NameListsStartConditionsAndPlacedBuildingsLoadAsTheGameReadsThem)
{
    PutKinds();
    // The names are split at spaces and line breaks alike, so these two lines give three names.
    // The lower case of marel is deliberate and checked below.
    Put(L"Game/Names/Test.ndb", "<NameDatabase>\n  Mara Dorin\n  marel\n</NameDatabase>\n");
    // The two families stand apart, with other elements between them, to show that each kind of
    // element is gathered into its own list in source order. The counts are values of their own:
    // knownCountB is 1 although no KnownB is given, and the build still has to accept it.
    Put(L"Game/Start.rsc",
        "<MapGenerator nameTable=\"Game/Texts.rsc:texts\" nameKey=\"Digger\" descriptionKey=\"About\"\n"
        "              listed=\"false\"\n"
        "              startRadius=\"6\" familyScatter=\"1.5\" citizenTemplate=\"Game/Kinds.rsc:tree\"\n"
        "              knownCountA=\"2\" knownCountB=\"1\" animalKindCount=\"1\" animalsPerKind=\"3\"\n"
        "              animalOffsetX=\"-4\" animalOffsetY=\"4\" animalScatter=\"2\" goods1024=\"10\"\n"
        "              goods16384=\"70\"\n"
        "              riverEmitterTemplate=\"Game/Kinds.rsc:tree\" riverEmitterSpacing=\"7\" ambientAreaSize=\"12\"\n"
        "              globalEmitterTemplate=\"Game/Kinds.rsc:yard\" globalEmitterHeight=\"3\">\n"
        "  <Family educated=\"true\" maxChildren=\"2\"/>\n"
        "  <NaturalResource path=\"Game/Kinds.rsc:tree\"/>\n"
        "  <StartBuilding template=\"Game/Kinds.rsc:yard\" dx=\"2\" dy=\"-1\" rotation=\"90\"/>\n"
        "  <Family maxChildren=\"0\"/>\n"
        "  <KnownA path=\"Game/Kinds.rsc:yard\"/>\n"
        "  <KnownA path=\"Game/Kinds.rsc:tree\"/>\n"
        "  <AnimalKind path=\"Game/Kinds.rsc:tree\"/>\n"
        "</MapGenerator>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const NameDatabase* names = LoadBuilt<NameDatabase>(L"Game/Names/Test.ndb");
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(3, names->GetNameCount());
    // Dorin comes first although Mara is written before it, which shows the sorting.
    EXPECT_STREQ("Dorin", names->GetName(0));
    EXPECT_TRUE(names->ContainsName("Marel"));
    // Five agrees with counting runs of four letters: Mara gives one, Dorin two (Dori, orin) and
    // Marel two (Mare, arel). A name of fewer than four letters would give none, and the build
    // refuses such names.
    EXPECT_EQ(5, names->GetWindowCount());

    // These two loads also prepare the end of the test, where the start condition's links must
    // find both kinds.
    const ComponentDescription* yard = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:yard");
    const ComponentDescription* tree = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:tree");
    ASSERT_NE(nullptr, yard);
    ASSERT_NE(nullptr, tree);
    const CreatePlacedDescription* placed = yard->GetDescription<CreatePlacedDescription>();
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(0x4u, placed->tileMask);
    EXPECT_EQ(3, placed->width);
    EXPECT_EQ(2, placed->height);
    EXPECT_EQ(-1, placed->entranceAngle);
    // The indentation and the blank ends of the element are dropped, and every row, the last one
    // too, ends with a line break.
    EXPECT_EQ(System::String(L"011\n100\n"), placed->layout);
    ASSERT_EQ(2, placed->layoutMasks.GetCount());
    EXPECT_EQ(0x1Cu, placed->layoutMasks[1]);
    // This link is already resolved after loading, unlike the start condition's links to kinds,
    // which wait for RefreshLinks.
    EXPECT_EQ(tree, placed->replaceable.Get());

    // LoadBuilt gives a pointer to const, but RefreshLinks below works on the object itself, so
    // the const is cast away.
    MapGenerator* start = const_cast<MapGenerator*>(LoadBuilt<MapGenerator>(L"Game/Start.rsc"));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Texts.rsc:texts"), start->nameTable.Get());
    EXPECT_EQ(System::String(L"Digger"), start->nameKey);
    EXPECT_EQ(System::String(L"About"), start->descriptionKey);
    EXPECT_FALSE(start->listed);
    EXPECT_EQ(6, start->startRadius);
    EXPECT_EQ(1.5f, start->familyScatter);
    ASSERT_EQ(2, start->startFamilies.GetCount());
    EXPECT_TRUE(start->startFamilies[0].educated);
    EXPECT_EQ(2, start->startFamilies[0].maxChildren);
    EXPECT_EQ(0, start->startFamilies[1].maxChildren);
    ASSERT_EQ(1, start->startBuildings.GetCount());
    EXPECT_EQ(2, start->startBuildings[0].dx);
    EXPECT_EQ(-1, start->startBuildings[0].dy);
    // The source gives no width for this building, and that arrives as -1 rather than 0.
    EXPECT_EQ(-1, start->startBuildings[0].width);
    EXPECT_EQ(90, start->startBuildings[0].rotation);
    EXPECT_EQ(2, start->knownTemplatesA.GetCount());
    EXPECT_EQ(0, start->knownTemplatesB.GetCount());
    EXPECT_EQ(2, start->knownCountA);
    EXPECT_EQ(3, start->animalsPerKind);
    EXPECT_EQ(-4.0f, start->animalOffsetX);
    // The slot cannot be worked out from the attribute's number: 16384 is four doublings above
    // 1024, yet the two arrive in slots 6 and 0. Slot 1 has no attribute in this source and stays
    // 0.
    EXPECT_EQ(10, start->startGoods[0]);
    EXPECT_EQ(0, start->startGoods[1]);
    EXPECT_EQ(70, start->startGoods[6]);
    EXPECT_EQ(7.0f, start->riverEmitterSpacing);
    EXPECT_EQ(12, start->ambientAreaSize);
    EXPECT_EQ(3.0f, start->globalEmitterHeight);
    // A link that the source leaves out keeps an empty path.
    EXPECT_TRUE(start->ambientAreaTemplate.path.IsEmpty());
    // Has to come after the loads of yard and tree and before the pointer checks below, as it
    // turns the stored paths into pointers to those kinds.
    start->RefreshLinks();
    EXPECT_EQ(tree, start->citizenTemplate.Get());
    EXPECT_EQ(yard, start->startBuildings[0].templateLink.Get());
    EXPECT_EQ(yard, start->knownTemplatesA[0].Get());
    EXPECT_EQ(tree, start->knownTemplatesA[1].Get());
    EXPECT_EQ(tree, start->animalKinds[0].Get());
    EXPECT_EQ(yard, start->globalEmitterTemplate.Get());
}

// Sources the game could not run stop the build at their file and line.
TEST_F(StartSources, BadStartSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<NameDatabase>\n Mara Ann</NameDatabase>", L"src/P.rsc(1): \"Ann\" has fewer than four letters"},
        {"<NameDatabase>Mara Jo-Ann</NameDatabase>", L"src/P.rsc(1): \"Jo-Ann\" holds a character"},
        {"<NameDatabase/>", L"src/P.rsc(1): the list holds no name"},
        {"<MapGenerator\n riverEmitterSpacing=\"0\"/>", L"src/P.rsc(2): bad value of \"riverEmitterSpacing\""},
        {"<MapGenerator\n ambientAreaSize=\"0\"/>", L"src/P.rsc(2): bad value of \"ambientAreaSize\""},
        {"<MapGenerator\n knownCountA=\"-1\"/>", L"src/P.rsc(2): bad value of \"knownCountA\""},
        {"<MapGenerator\n startRadius=\"600\"/>", L"src/P.rsc(2): bad value of \"startRadius\""},
        {"<MapGenerator>\n<Family maxChildren=\"101\"/></MapGenerator>", L"src/P.rsc(2): bad value of \"maxChildren\""},
        {"<MapGenerator>\n<StartBuilding dx=\"1\"/></MapGenerator>",
         L"src/P.rsc(2): a <StartBuilding> without its \"template\""},
        {"<MapGenerator>\n<KnownA/></MapGenerator>", L"src/P.rsc(2): a <KnownA> without its \"path\""},
        {"<MapGenerator>\n<KnownA path=\"Game/Texts.rsc:texts\"/></MapGenerator>",
         L"src/P.rsc(2): the resource \"Game/Texts.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<MapGenerator>\n<Building/></MapGenerator>", L"src/P.rsc(2): unknown element <Building> in <MapGenerator>"},
        {"<CreatePlacedDescription\n width=\"0\"/>", L"src/P.rsc(2): bad value of \"width\""},
        {"<CreatePlacedDescription width=\"2\"><LayoutMask mask=\"1\"/>\n<Layout>01</Layout></CreatePlacedDescription>",
         L"src/P.rsc(2): the layout must hold"},
        {"<CreatePlacedDescription width=\"2\"><LayoutMask mask=\"1\"/>\n<Layout>00\n00</Layout>"
         "</CreatePlacedDescription>",
         L"src/P.rsc(2): the layout must hold"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        // Brings the texts and icons with it, which the case linking KnownA to a string table
        // needs.
        PutKinds();
        Put(L"P.rsc", c.source);
        // Only the start of the message is compared, so entries such as "the layout must hold" can
        // stop before the details.
        BuildRefused(c.message);
    }
}
