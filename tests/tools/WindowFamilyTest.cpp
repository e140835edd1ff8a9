// The families of the entity windows' panel configurations: a resource limit panel's class.
#include "tools/BuilderFixture.h"

#include "interface/windows/ResourceLimitUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Adds nothing to the scratch folders; it gives the two tests below their own suite name.
    struct WindowSources : BuilderFixture::Scratch
    {
    };
}

TEST_F(WindowSources, ALimitPanelConfigurationKeepsItsClass)
{
    // "coal" uses 9, the highest class accepted, and "first" leaves the attribute out to show its
    // default, 0.
    Put(L"Game/Limits.rsc", "<Resources>\n"
                            "  <ResourceLimitUIConfig id=\"wood\" resourceClass=\"1\"/>\n"
                            "  <ResourceLimitUIConfig id=\"coal\" resourceClass=\"9\"/>\n"
                            "  <ResourceLimitUIConfig id=\"first\"/>\n"
                            "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    struct Case
    {
        const wchar_t* path;
        int32_t resourceClass;
    };
    for (const Case& c : {Case{L"Game/Limits.rsc:wood", 1}, Case{L"Game/Limits.rsc:coal", 9},
                          Case{L"Game/Limits.rsc:first", 0}})
    {
        const ResourceLimitUIConfig* config = LoadBuilt<ResourceLimitUIConfig>(c.path);
        // Names the failing path. The wide text is narrowed character by character, which suits
        // these paths because they are plain ASCII.
        ASSERT_NE(nullptr, config) << std::string(c.path, c.path + std::wcslen(c.path));
        EXPECT_EQ(c.resourceClass, config->resourceClass);
    }
}

// Checks both ends of the range, and that a misspelt or foreign attribute is not silently ignored.
TEST_F(WindowSources, ALimitPanelConfigurationOutsideTheTownsClassesIsRefused)
{
    struct Case
    {
        std::string source;
        std::wstring message;
    };
    const Case cases[] = {
        {"<ResourceLimitUIConfig\n resourceClass=\"10\"/>", L"src/P.rsc(2): bad value of \"resourceClass\""},
        {"<ResourceLimitUIConfig\n resourceClass=\"-1\"/>", L"src/P.rsc(2): bad value of \"resourceClass\""},
        {"<ResourceLimitUIConfig\n limit=\"5\"/>", L"src/P.rsc(2): unknown attribute \"limit\""},
    };
    for (const Case& c : cases)
    {
        // Adds the case's source to a failure, since all cases share the same lines of code.
        SCOPED_TRACE(c.source);
        ClearFolders();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
