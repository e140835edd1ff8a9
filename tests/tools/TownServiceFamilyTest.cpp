// The data builder's families of cemeteries, tombstones, quarries, mines and production trackers, made with the
// game's classes and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/CemeteryComponent.h"
#include "economy/QuarryComponent.h"
#include "economy/TombstoneComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/ComponentDescription.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using TownServiceSources = BuilderFixture::Scratch;
}

// The cemetery names its tombstone kind; the tombstone's lifetime arrives as written, the other descriptions hold
// nothing.
TEST_F(TownServiceSources, CemeteriesTombstonesMinesAndTrackersLoadAsTheGameReadsThem)
{
    // The cemetery links to ":stone" before that resource appears, so the order within a source
    // does not matter. The stone lists both a map and a tombstone description, the two parts whose
    // absence the next test has refused. "plain" writes no lifetimes and so shows the defaults.
    Put(L"Game/Graves.rsc",
        "<Resources>\n"
        "  <CemeteryDescription tombstone=\":stone\"/>\n"
        "  <ComponentDescription id=\"stone\" updateGroup=\"4\">\n"
        "    <Description path=\":stoneMap\"/><Description path=\":lifetime\"/>\n"
        "  </ComponentDescription>\n"
        "  <MapDescription id=\"stoneMap\"/>\n"
        "  <TombstoneDescription id=\"lifetime\" lifetimeBase=\"12\" lifetimeRandom=\"2.5\"/>\n"
        "  <TombstoneDescription id=\"plain\"/>\n"
        "  <MineDescription id=\"mine\"/>\n"
        "  <TrackerDescription id=\"tracker\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const CemeteryDescription* cemetery = LoadBuilt<CemeteryDescription>(L"Game/Graves.rsc");
    const TombstoneDescription* lifetime = LoadBuilt<TombstoneDescription>(L"Game/Graves.rsc:lifetime");
    const TombstoneDescription* plain = LoadBuilt<TombstoneDescription>(L"Game/Graves.rsc:plain");
    const MineDescription* mine = LoadBuilt<MineDescription>(L"Game/Graves.rsc:mine");
    const TrackerDescription* tracker = LoadBuilt<TrackerDescription>(L"Game/Graves.rsc:tracker");
    // All five loads are asserted before the first is dereferenced, so a failed one ends the test
    // instead of crashing it.
    ASSERT_NE(nullptr, cemetery);
    ASSERT_NE(nullptr, lifetime);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, tracker);
    EXPECT_EQ(LoadBuilt<ComponentDescription>(L"Game/Graves.rsc:stone"), cemetery->tombstoneTemplate.Get());
    // The description names the component class it belongs to; a resource loaded as the wrong
    // class would give another type id.
    EXPECT_EQ(CemeteryComponent::TypeId(), cemetery->GetComponentType());
    // Exact comparison works here because 12 and 2.5 have exact float values.
    EXPECT_EQ(12.0f, lifetime->lifetimeBase);
    EXPECT_EQ(2.5f, lifetime->lifetimeRandom);
    // Defaults for a description that writes neither attribute: 360 and 24.
    EXPECT_EQ(360.0f, plain->lifetimeBase);
    EXPECT_EQ(24.0f, plain->lifetimeRandom);
    EXPECT_EQ(TombstoneComponent::TypeId(), plain->GetComponentType());
    EXPECT_EQ(MineComponent::TypeId(), mine->GetComponentType());
    EXPECT_EQ(TrackerComponent::TypeId(), tracker->GetComponentType());
}

// A cemetery without its tombstone kind, or one whose kind lacks the tombstone or the map description, and a quarry
// without its pit mesh are refused.
TEST_F(TownServiceSources, CemeteriesAndQuarriesTheGameCannotRunAreRefused)
{
    // Shared by all cases and placed after the case's own source, so it adds no lines before the
    // ones named in the messages. The cases link to it as ":map" and ":lifetime".
    const std::string parts = "<MapDescription id=\"map\"/>\n<TombstoneDescription id=\"lifetime\"/>\n";
    // The source is a std::string because the loop joins it to literals with +, which two plain
    // character pointers do not allow.
    struct Case
    {
        std::string source;
        std::wstring message;
    };
    const Case cases[] = {
        {"<CemeteryDescription\n/>", L"src/E.rsc(2): a <CemeteryDescription> without its \"tombstone\""},
        {"<CemeteryDescription\n tombstone=\":kind\"/>\n<ComponentDescription id=\"kind\">"
         "<Description path=\":map\"/></ComponentDescription>",
         L"src/E.rsc(3): the tombstone kind \":kind\" has no TombstoneDescription"},
        {"<CemeteryDescription\n tombstone=\":kind\"/>\n<ComponentDescription id=\"kind\">"
         "<Description path=\":lifetime\"/></ComponentDescription>",
         L"src/E.rsc(3): the tombstone kind \":kind\" has no MapDescription"},
        {"<QuarryDescription\n startDepth=\"-1\"/>", L"src/E.rsc(2): a <QuarryDescription> without its \"pitMesh\""},
    };
    for (const Case& c : cases)
    {
        // Empties the folders before the case is written, so that E.rsc is the only source built.
        ClearFolders();
        Put(L"E.rsc", "<Resources>\n" + c.source + "\n" + parts + "</Resources>\n");
        BuildRefused(c.message);
    }
}
