// The data builder's families of the crop field's and the pasture's descriptions, made with the game's classes and
// read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/CropFieldComponent.h"
#include "economy/PastureComponent.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using FieldSources = BuilderFixture::Scratch;
}

// The tend factor arrives as written, 0 when absent; a negative one or no number is refused at its line.
TEST_F(FieldSources, TheCropFieldsTendFactorLoadsAndBadOnesAreRefused)
{
    Put(L"Game/Field.rsc",
        "<Resources>\n"
        "  <CropFieldDescription id=\"field\" tendFactor=\"0.05\"/>\n"
        "  <CropFieldDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    {
        BuilderFixture::CacheOnOutput cache(Output(L""));
        const CropFieldDescription* field = LoadBuilt<CropFieldDescription>(L"Game/Field.rsc:field");
        const CropFieldDescription* plain = LoadBuilt<CropFieldDescription>(L"Game/Field.rsc:plain");
        ASSERT_NE(nullptr, field);
        ASSERT_NE(nullptr, plain);
        EXPECT_EQ(0.05f, field->tendFactor);
        EXPECT_EQ(0.0f, plain->tendFactor);
        EXPECT_EQ(CropFieldComponent::TypeId(), plain->GetComponentType());
    }
    for (const char* factor : {"-0.5", "nan"})
    {
        ClearFolders();
        Put(L"E.rsc", std::string("<Resources><CropFieldDescription\n tendFactor=\"") + factor + "\"/></Resources>");
        BuildRefused(L"src/E.rsc(2): bad value of \"tendFactor\"");
    }
}

// The pasture's description has no values: it builds and makes the pasture's component.
TEST_F(FieldSources, ThePasturesDescriptionBuilds)
{
    Put(L"Game/Pasture.rsc", "<PastureDescription id=\"pasture\"/>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const PastureDescription* pasture = LoadBuilt<PastureDescription>(L"Game/Pasture.rsc:pasture");
    ASSERT_NE(nullptr, pasture);
    EXPECT_EQ(PastureComponent::TypeId(), pasture->GetComponentType());
}
