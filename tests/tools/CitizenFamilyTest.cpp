// The data builder's family of walking characters' descriptions, made with the game's class and read back through
// the engine's cache.
#include "tools/BuilderFixture.h"

#include "citizen/CharacterDescription.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using CitizenSources = BuilderFixture::Scratch;
}

// Every field arrives as written; absent ones keep the class's defaults.
TEST_F(CitizenSources, CharacterDescriptionsLoadAsTheGameReadsThem)
{
    Put(L"Game/Walker.rsc",
        "<Resources>\n"
        "  <CharacterDescription Radius=\"0.4\" YawOffset=\"180\" TurnDamping=\"0.5\" AnimationBlendTime=\"0.25\"\n"
        "    CrowdedSpeed=\"0.7\" SpeedOnType1And9=\"1.2\" SpeedOnType0=\"1.4\" FixedHeight=\"true\" Height=\"0.5\"\n"
        "    MinHeight=\"-2\"/>\n"
        "  <CharacterDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const CharacterDescription* walker = LoadBuilt<CharacterDescription>(L"Game/Walker.rsc");
    const CharacterDescription* plain = LoadBuilt<CharacterDescription>(L"Game/Walker.rsc:plain");
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0.4f, walker->Radius);
    EXPECT_EQ(180.0f, walker->YawOffset);
    EXPECT_EQ(0.5f, walker->TurnDamping);
    EXPECT_EQ(0.25f, walker->AnimationBlendTime);
    EXPECT_EQ(0.7f, walker->CrowdedSpeed);
    EXPECT_EQ(1.2f, walker->SpeedOnType1And9);
    EXPECT_EQ(1.4f, walker->SpeedOnType0);
    EXPECT_TRUE(walker->FixedHeight);
    EXPECT_EQ(0.5f, walker->Height);
    EXPECT_EQ(-2.0f, walker->MinHeight);

    const CharacterDescription defaults;
    EXPECT_EQ(defaults.Radius, plain->Radius);
    EXPECT_EQ(defaults.TurnDamping, plain->TurnDamping);
    EXPECT_EQ(defaults.MinHeight, plain->MinHeight);
    EXPECT_FALSE(plain->FixedHeight);
}

TEST_F(CitizenSources, BadCharacterSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<CharacterDescription\n Radius=\"0\"/>", L"src/E.rsc(2): bad value of \"Radius\""},
        {"<CharacterDescription\n Radius=\"-0.5\"/>", L"src/E.rsc(2): bad value of \"Radius\""},
        {"<CharacterDescription\n TurnDamping=\"1.5\"/>", L"src/E.rsc(2): bad value of \"TurnDamping\""},
        {"<CharacterDescription\n TurnDamping=\"-0.1\"/>", L"src/E.rsc(2): bad value of \"TurnDamping\""},
        {"<CharacterDescription\n Speed=\"2\"/>", L"src/E.rsc(2): unknown attribute"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
