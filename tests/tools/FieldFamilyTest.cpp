// The data builder's families of the crop field's, the orchard's and the pasture's descriptions, made with the game's
// classes and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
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

// The orchard's spacings and tend factor arrive as written, the defaults when absent; a spacing below 1, a negative
// factor or no number is refused at its line.
TEST_F(FieldSources, TheOrchardsGridLoadsAndBadOnesAreRefused)
{
    Put(L"Game/Orchard.rsc",
        "<Resources>\n"
        "  <OrchardDescription id=\"orchard\" columnSpacing=\"3\" rowSpacing=\"1\" tendFactor=\"0.05\"/>\n"
        "  <OrchardDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    {
        BuilderFixture::CacheOnOutput cache(Output(L""));
        const OrchardDescription* orchard = LoadBuilt<OrchardDescription>(L"Game/Orchard.rsc:orchard");
        const OrchardDescription* plain = LoadBuilt<OrchardDescription>(L"Game/Orchard.rsc:plain");
        ASSERT_NE(nullptr, orchard);
        ASSERT_NE(nullptr, plain);
        EXPECT_EQ(3, orchard->columnSpacing);
        EXPECT_EQ(1, orchard->rowSpacing);
        EXPECT_EQ(0.05f, orchard->tendFactor);
        EXPECT_EQ(OrchardDescription::DefaultSpacing, plain->columnSpacing);
        EXPECT_EQ(OrchardDescription::DefaultSpacing, plain->rowSpacing);
        EXPECT_EQ(0.0f, plain->tendFactor);
        EXPECT_EQ(OrchardComponent::TypeId(), plain->GetComponentType());
    }
    for (const char* bad : {"tendFactor=\"-0.5\"", "tendFactor=\"nan\"", "columnSpacing=\"0\"", "rowSpacing=\"-1\""})
    {
        ClearFolders();
        const std::string attribute(bad);
        Put(L"E.rsc", "<Resources><OrchardDescription\n " + attribute + "/></Resources>");
        BuildRefused(L"src/E.rsc(2): bad value of \"" +
                     std::wstring(attribute.begin(), attribute.begin() + static_cast<std::ptrdiff_t>(attribute.find('='))) +
                     L"\"");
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
