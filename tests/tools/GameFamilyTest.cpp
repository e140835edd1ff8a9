// The data builder's families of the game's own classes: professions and profession lists, made with the game's
// classes and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "application/Profession.h"

#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BuilderFixture::LoadBuilt;

namespace
{
    struct GameSources : BuilderFixture::Scratch
    {
        // A table and a one-picture sheet for the professions' texts and icons.
        void PutTextsAndIcons()
        {
            Put(L"Look.rsc", "<Material/>");
            Put(L"Game/Icon.png", BuilderFixture::Png(1, 1, {255, 0, 0, 255}));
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
    Put(L"Game/Other.rsc", "<Profession id=\"idle\"/>");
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

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Profession* digger = LoadBuilt<Profession>(L"Game/Professions.rsc:digger");
    ASSERT_NE(nullptr, digger);
    EXPECT_EQ(Profession::FileVersion, digger->GetFileVersion());
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Texts.rsc:texts"), digger->stringTable.Get());
    EXPECT_EQ(LoadBuilt<UI::SpriteSheet>(L"Game/Texts.rsc:icons"), digger->spriteSheet.Get());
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
    const Profession defaults;
    EXPECT_EQ(nullptr, idle->stringTable.Get());
    EXPECT_EQ(nullptr, idle->spriteSheet.Get());
    EXPECT_TRUE(idle->name.IsEmpty());
    EXPECT_EQ(defaults.value, idle->value);
    EXPECT_EQ(defaults.worksWithoutWorkplace, idle->worksWithoutWorkplace);
    EXPECT_EQ(defaults.carryCapacity, idle->carryCapacity);
    EXPECT_EQ(defaults.factor1, idle->factor1);
    EXPECT_EQ(defaults.factor2, idle->factor2);

    const ProfessionList* list = LoadBuilt<ProfessionList>(L"Game/Professions.rsc");
    ASSERT_NE(nullptr, list);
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
        ClearFolders();
        PutTextsAndIcons();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
