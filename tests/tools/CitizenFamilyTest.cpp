// The data builder's family of walking characters' descriptions, made with the game's class and read back through
// the engine's cache.
#include "tools/BuilderFixture.h"

#include "application/Profession.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/NomadComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AttendanceComponent.h"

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
    // The first description has no id and is loaded by the file's path alone; the second is
    // reached by the path, a colon and its id. One build so covers a description with ten
    // attributes written and one with none.
    Put(L"Game/Walker.rsc",
        "<Resources>\n"
        "  <CharacterDescription Radius=\"0.4\" YawOffset=\"180\" TurnDamping=\"0.5\" AnimationBlendTime=\"0.25\"\n"
        "    CrowdedSpeed=\"0.7\" SpeedOnType1And9=\"1.2\" SpeedOnType0=\"1.4\" FixedHeight=\"true\" Height=\"0.5\"\n"
        "    MinHeight=\"-2\"/>\n"
        "  <CharacterDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    // A failed build ends the test here and prints the builder's text, since the loads below need
    // its output.
    ASSERT_TRUE(run.built) << run.Text();

    // The cache is opened after the build and stays in scope to the end of the test, so the loaded
    // pointers are used only while it lives.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const CharacterDescription* walker = LoadBuilt<CharacterDescription>(L"Game/Walker.rsc");
    const CharacterDescription* plain = LoadBuilt<CharacterDescription>(L"Game/Walker.rsc:plain");
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, plain);
    // The floats are compared exactly, without a tolerance: the text "0.4" must arrive as the same
    // float as the literal 0.4f, so neither the parsing nor the stored form may lose precision.
    EXPECT_EQ(0.4f, walker->Radius);
    EXPECT_EQ(180.0f, walker->YawOffset);
    EXPECT_EQ(0.5f, walker->TurnDamping);
    EXPECT_EQ(0.25f, walker->AnimationBlendTime);
    EXPECT_EQ(0.7f, walker->CrowdedSpeed);
    EXPECT_EQ(1.2f, walker->SpeedOnType1And9);
    EXPECT_EQ(1.4f, walker->SpeedOnType0);
    EXPECT_TRUE(walker->FixedHeight);
    EXPECT_EQ(0.5f, walker->Height);
    // A negative value is legal here, unlike for Radius, which must be above zero.
    EXPECT_EQ(-2.0f, walker->MinHeight);

    // The expected defaults come from an object made on the spot, not from literals, so changing a
    // default in the class needs no change here.
    const CharacterDescription defaults;
    EXPECT_EQ(defaults.Radius, plain->Radius);
    EXPECT_EQ(defaults.TurnDamping, plain->TurnDamping);
    EXPECT_EQ(defaults.MinHeight, plain->MinHeight);
    // This one is a literal: the class's own default must stay false, or the attribute left out
    // would no longer mean a free height.
    EXPECT_FALSE(plain->FixedHeight);
}

TEST_F(CitizenSources, BadCharacterSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        // The whole text of E.rsc, the one file the case writes.
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // Radius must be above zero, so both 0 and -0.5 are refused. TurnDamping is refused on both
    // sides of its range, at 1.5 and at -0.1. The last case is a name the class does not have,
    // which must be an error and not be skipped silently.
    const Case cases[] = {
        {"<CharacterDescription\n Radius=\"0\"/>", L"src/E.rsc(2): bad value of \"Radius\""},
        {"<CharacterDescription\n Radius=\"-0.5\"/>", L"src/E.rsc(2): bad value of \"Radius\""},
        {"<CharacterDescription\n TurnDamping=\"1.5\"/>", L"src/E.rsc(2): bad value of \"TurnDamping\""},
        {"<CharacterDescription\n TurnDamping=\"-0.1\"/>", L"src/E.rsc(2): bad value of \"TurnDamping\""},
        {"<CharacterDescription\n Speed=\"2\"/>", L"src/E.rsc(2): unknown attribute"},
    };
    for (const Case& c : cases)
    {
        // The folders are cleared before each case, so that a source or output of the case before
        // it cannot take part in this build or supply its first message.
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}

// The citizen values by name, the held items in order, the professions as pointers; refused: periods and maxima
// that are not positive, a held item naming no mesh.
TEST_F(CitizenSources, CitizenValuesLoadAsTheGameReadsThem)
{
    // The references need their targets in the same file: the held items name the mesh, whose skin
    // names the material instance, which names the material. A path that starts with a colon means
    // an id in this file, so ":teacher" is the Profession above.
    Put(L"Game/People.rsc",
        "<Resources>\n"
        "  <Profession id=\"teacher\" name=\"Teacher\"/>\n"
        "  <Material id=\"material\"/>\n"
        "  <MaterialInstance id=\"paint\" material=\":material\"/>\n"
        "  <GraphicsMesh id=\"mesh\" name=\"Tool\"><Node name=\"Root\"/>\n"
        "    <Skin><Material instance=\":paint\"/></Skin></GraphicsMesh>\n"
        "  <CitizenDescription id=\"values\" SchoolProfession=\":teacher\" AdultAge=\"3\" LifeSpanBase=\"20\"\n"
        "    AgingRate=\"0.5\" HealthPeriod=\"2\" HappinessPeriod=\"0.5\" MaxHappiness=\"8\" DietVarietyLow=\"2\"\n"
        "    HappinessSearchDistance=\"7\" ColdRate=\"9 6 3\" ColdTemperature=\"40\" StandardToolGrade=\"90\"\n"
        "    FullEducation=\"120\" ClothingLifetime=\"30\" BirthDeathChanceUnhealthy=\"0.2\">\n"
        "    <HeldItem mesh=\":mesh\"/>\n"
        "    <HeldItem mesh=\":mesh\"/>\n"
        "  </CitizenDescription>\n"
        "  <CitizenDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const CitizenDescription* values = LoadBuilt<CitizenDescription>(L"Game/People.rsc:values");
    const CitizenDescription* plain = LoadBuilt<CitizenDescription>(L"Game/People.rsc:plain");
    ASSERT_NE(nullptr, values);
    ASSERT_NE(nullptr, plain);
    ASSERT_TRUE(values->SchoolProfession.IsValid());
    // Reading the name through the pointer shows that it leads to the right profession, not merely
    // that it is set.
    EXPECT_EQ(System::String(L"Teacher"), values->SchoolProfession->name);
    // An optional reference that is not written arrives as null and does not fail the build.
    EXPECT_TRUE(values->SocialProfession.IsNull());
    EXPECT_EQ(3.0f, values->AdultAge);
    EXPECT_EQ(20.0f, values->LifeSpanBase);
    EXPECT_EQ(0.5f, values->AgingRate);
    EXPECT_EQ(2.0f, values->HealthPeriod);
    EXPECT_EQ(0.5f, values->HappinessPeriod);
    EXPECT_EQ(8.0f, values->MaxHappiness);
    EXPECT_EQ(2, values->DietVarietyLow);
    EXPECT_EQ(7, values->HappinessSearchDistance);
    // ColdRate is one attribute with three numbers. For "9 6 3", index 1 must be 6 and index 2
    // must be 3, which catches a list that is cut short or read in the wrong order.
    EXPECT_EQ(6.0f, values->ColdRate[1]);
    EXPECT_EQ(3.0f, values->ColdRate[2]);
    EXPECT_EQ(40.0f, values->ColdTemperature);
    EXPECT_EQ(90, values->StandardToolGrade);
    EXPECT_EQ(120, values->FullEducation);
    EXPECT_EQ(30.0f, values->ClothingLifetime);
    EXPECT_EQ(0.2f, values->BirthDeathChanceUnhealthy);
    // The same mesh is named twice and must give two entries; duplicates are not merged. The count
    // is asserted first because the next line reads index 1.
    ASSERT_EQ(2, values->HeldItemMeshes.GetCount());
    EXPECT_TRUE(values->HeldItemMeshes[1].IsValid());
    const CitizenDescription defaults;
    EXPECT_EQ(defaults.HungerMax, plain->HungerMax);
    EXPECT_EQ(defaults.ColdRate[0], plain->ColdRate[0]);
    // With no HeldItem children the list is empty, which is valid.
    EXPECT_EQ(0, plain->HeldItemMeshes.GetCount());
}

TEST_F(CitizenSources, BadCitizenSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // The periods and maxima are tried at zero and below zero. The message for the wrong child is
    // matched only up to "unknown", while the one for the wrong attribute is matched up to
    // "unknown attribute".
    const Case cases[] = {
        {"<CitizenDescription\n HealthPeriod=\"0\"/>", L"src/E.rsc(2): bad value of \"HealthPeriod\""},
        {"<CitizenDescription\n HappinessPeriod=\"-1\"/>", L"src/E.rsc(2): bad value of \"HappinessPeriod\""},
        {"<CitizenDescription\n MaxHealth=\"0\"/>", L"src/E.rsc(2): bad value of \"MaxHealth\""},
        {"<CitizenDescription\n MaxHappiness=\"-3\"/>", L"src/E.rsc(2): bad value of \"MaxHappiness\""},
        {"<CitizenDescription>\n <HeldItem/></CitizenDescription>", L"src/E.rsc(2): bad value of \"mesh\""},
        {"<CitizenDescription>\n <Item/></CitizenDescription>", L"src/E.rsc(2): unknown"},
        {"<CitizenDescription\n Speed=\"2\"/>", L"src/E.rsc(2): unknown attribute"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}

// The citizen AI has no values; it builds into a kind that also has a citizen, a character and a storage, and a kind
// that lacks any of them is refused at the AI's line.
TEST_F(CitizenSources, TheCitizenAIBuildsOnlyIntoAKindWithACitizenACharacterAndAStorage)
{
    const std::string parts = "<CitizenAIDescription id=\"mind\"/>\n<CitizenDescription id=\"values\"/>\n"
                              "<CharacterDescription id=\"walker\"/>\n<StorageDescription id=\"goods\"/>\n";
    struct Case
    {
        // The Description entries that follow the AI's own entry in the kind.
        std::string kind;
        std::wstring message;  // empty: built
    };
    const std::string all = "<Description path=\":values\"/><Description path=\":walker\"/>"
                            "<Description path=\":goods\"/>";
    const std::wstring refused =
        L"src/Game/Mind.rsc(3): the citizen AI \":mind\" belongs to a kind without a citizen, a character and a storage";
    // The first case has all three parts. The others leave out the citizen, the character and the
    // storage in turn, so a check that forgot one of them would let exactly one case through.
    const Case cases[] = {
        {all, L""},
        {"<Description path=\":walker\"/><Description path=\":goods\"/>", refused},
        {"<Description path=\":values\"/><Description path=\":goods\"/>", refused},
        {"<Description path=\":values\"/><Description path=\":walker\"/>", refused},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"Game/Mind.rsc", "<Resources>\n<ComponentDescription>\n<Description path=\":mind\"/>" + c.kind +
                          "</ComponentDescription>\n" + parts + "</Resources>\n");
        if (c.message.empty())
        {
            const BuilderFixture::BuildRun run = Build();
            ASSERT_TRUE(run.built) << run.Text();
            // The cache lives only inside this branch, so it is gone before the next case clears
            // the folders.
            BuilderFixture::CacheOnOutput cache(Output(L""));
            const CitizenAIDescription* mind = LoadBuilt<CitizenAIDescription>(L"Game/Mind.rsc:mind");
            ASSERT_NE(nullptr, mind);
            // The description has no values to compare, so the component type it reports is what
            // shows it loaded as the right class.
            EXPECT_EQ(CitizenAIComponent::TypeId(), mind->GetComponentType());
        }
        else
            BuildRefused(c.message);
    }
}

// A home's values arrive as written; each must be given, with a slot, a capacity and a burn time the game can use.
TEST_F(CitizenSources, ResidenceValuesLoadAsTheGameReadsThemAndMustAllBeGiven)
{
    Put(L"Game/Homes.rsc",
        "<Resources>\n"
        "  <ResidenceDescription FamilySlots=\"2\" FamilyCapacity=\"7\" WarmTemperature=\"46.5\" FuelBurnTime=\"75\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ResidenceDescription* home = LoadBuilt<ResidenceDescription>(L"Game/Homes.rsc");
    ASSERT_NE(nullptr, home);
    EXPECT_EQ(2, home->FamilySlots);
    EXPECT_EQ(7, home->FamilyCapacity);
    EXPECT_EQ(46.5f, home->WarmTemperature);
    EXPECT_EQ(75.0f, home->FuelBurnTime);
    EXPECT_EQ(ResidenceComponent::TypeId(), home->GetComponentType());

    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // Three of the four required values; FuelBurnTime is left out so that a case can omit it or
    // add a bad one.
    const std::string all = " FamilySlots=\"1\" FamilyCapacity=\"4\" WarmTemperature=\"40\"";
    const Case cases[] = {
        // A missing value is told at the element's line.
        {"<ResidenceDescription\n" + all + "/>", L"src/E.rsc(1): bad value of \"FuelBurnTime\""},
        {"<ResidenceDescription\n" + all + " FuelBurnTime=\"0\"/>", L"src/E.rsc(2): bad value of \"FuelBurnTime\""},
        {"<ResidenceDescription\n FamilySlots=\"0\" FamilyCapacity=\"4\" WarmTemperature=\"40\" FuelBurnTime=\"5\"/>",
         L"src/E.rsc(2): bad value of \"FamilySlots\""},
        {"<ResidenceDescription\n FamilySlots=\"1\" FamilyCapacity=\"0\" WarmTemperature=\"40\" FuelBurnTime=\"5\"/>",
         L"src/E.rsc(2): bad value of \"FamilyCapacity\""},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}

// When nomads come and what they settle as: the values by name, the required kinds in order, the nomads' kind and
// clothing as pointers; refused: a month outside 0 to 11, a missing nomad kind, citizen kind or clothing, a required
// entry naming nothing.
TEST_F(CitizenSources, ImmigrationAndNomadDescriptionsLoadAsTheGameReadsThem)
{
    // The kind "nomadKind" refers forward to the nomad, and the nomad refers back to "citizen", so
    // references must resolve in either direction. The months 0 and 11 are the two ends of the
    // accepted range.
    Put(L"Game/Arrivals.rsc",
        "<Resources>\n"
        "  <Material id=\"material\"/>\n"
        "  <MaterialInstance id=\"dusty\" material=\":material\"/>\n"
        "  <MaterialInstance id=\"woven\" material=\":material\"/>\n"
        "  <ComponentDescription id=\"citizen\"/>\n"
        "  <ComponentDescription id=\"chapel\"/>\n"
        "  <ComponentDescription id=\"nomadKind\"><Description path=\":nomad\"/></ComponentDescription>\n"
        "  <NomadDescription id=\"nomad\" CitizenTemplate=\":citizen\" Material0=\":dusty\" Material1=\":woven\"/>\n"
        "  <ImmigrationDescription id=\"hall\" NomadTemplate=\":nomadKind\" MinPopulation=\"60\" MinFraction=\"0.1\"\n"
        "    MaxFraction=\"0.2\" DelayMonths=\"12\" DelayRandomMonths=\"6\" FirstMonth=\"0\" LastMonth=\"11\"\n"
        "    DiseaseExposure=\"0.5\" DiseaseExposureMonths=\"3\">\n"
        "    <Required building=\":chapel\"/>\n"
        "    <Required building=\":citizen\"/>\n"
        "  </ImmigrationDescription>\n"
        "  <ImmigrationDescription id=\"plain\" NomadTemplate=\":nomadKind\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ImmigrationDescription* hall = LoadBuilt<ImmigrationDescription>(L"Game/Arrivals.rsc:hall");
    const ImmigrationDescription* plain = LoadBuilt<ImmigrationDescription>(L"Game/Arrivals.rsc:plain");
    const NomadDescription* nomad = LoadBuilt<NomadDescription>(L"Game/Arrivals.rsc:nomad");
    ASSERT_NE(nullptr, hall);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, nomad);
    ASSERT_TRUE(hall->NomadTemplate.IsValid());
    // The pointer must lead to a kind that still carries its nomad description, not to an empty
    // one.
    EXPECT_NE(nullptr, hall->NomadTemplate->GetDescription<NomadDescription>());
    EXPECT_EQ(60, hall->MinPopulation);
    ASSERT_EQ(2, hall->RequiredBuildings.GetCount());
    EXPECT_TRUE(hall->RequiredBuildings[0].IsValid());
    // The two entries name different kinds, so equal pointers would mean that one path was stored
    // twice.
    EXPECT_NE(hall->RequiredBuildings[0].Get(), hall->RequiredBuildings[1].Get());
    EXPECT_EQ(0.1f, hall->MinFraction);
    EXPECT_EQ(0.2f, hall->MaxFraction);
    EXPECT_EQ(12.0f, hall->DelayMonths);
    EXPECT_EQ(6.0f, hall->DelayRandomMonths);
    EXPECT_EQ(0, hall->FirstMonth);
    EXPECT_EQ(11, hall->LastMonth);
    EXPECT_EQ(0.5f, hall->DiseaseExposure);
    EXPECT_EQ(3, hall->DiseaseExposureMonths);
    const ImmigrationDescription defaults;
    EXPECT_EQ(defaults.MinPopulation, plain->MinPopulation);
    EXPECT_EQ(defaults.FirstMonth, plain->FirstMonth);
    EXPECT_EQ(defaults.LastMonth, plain->LastMonth);
    // Only NomadTemplate is required; a description without Required entries builds and has an
    // empty list.
    EXPECT_EQ(0, plain->RequiredBuildings.GetCount());
    EXPECT_TRUE(nomad->CitizenTemplate.IsValid());
    ASSERT_TRUE(nomad->Material0.IsValid());
    ASSERT_TRUE(nomad->Material1.IsValid());
    // Two different material instances were written, so this fails if both fields were filled from
    // one attribute.
    EXPECT_NE(nomad->Material0.Get(), nomad->Material1.Get());

    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const std::string kinds = "<ComponentDescription id=\"k\"/><Material id=\"m\"/><MaterialInstance id=\"i\" material=\":m\"/>\n";
    const Case cases[] = {
        {"<Resources>" + kinds + "<ImmigrationDescription NomadTemplate=\":k\"\n FirstMonth=\"12\"/></Resources>",
         L"src/E.rsc(3): bad value of \"FirstMonth\""},
        {"<Resources>" + kinds + "<ImmigrationDescription NomadTemplate=\":k\"\n LastMonth=\"-1\"/></Resources>",
         L"src/E.rsc(3): bad value of \"LastMonth\""},
        {"<Resources>" + kinds + "<ImmigrationDescription\n MinPopulation=\"3\"/></Resources>",
         L"src/E.rsc(2): bad value of \"NomadTemplate\""},
        {"<Resources>" + kinds + "<ImmigrationDescription NomadTemplate=\":k\">\n<Required/></ImmigrationDescription>"
         "</Resources>",
         L"src/E.rsc(3): bad value of \"building\""},
        {"<Resources>" + kinds + "<NomadDescription\n Material0=\":i\" Material1=\":i\"/></Resources>",
         L"src/E.rsc(2): bad value of \"CitizenTemplate\""},
        {"<Resources>" + kinds + "<NomadDescription CitizenTemplate=\":k\"\n Material0=\":i\"/></Resources>",
         L"src/E.rsc(2): bad value of \"Material1\""},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}

// A disease arrives with its name's table and values; an attendance building with its places. Values the game could
// not run are refused at their line.
TEST_F(CitizenSources, DiseasesAndAttendanceLoadAsTheGameReadsThem)
{
    // The string table stands after the disease that names it, again a forward reference.
    Put(L"Game/Ills.rsc",
        "<Resources>\n"
        "  <Disease Strings=\":names\" NameKey=\"Ague\" SpreadInterval=\"0.5\" SpreadChance=\"0.3\" SpreadRadius=\"3\"\n"
        "           Weight=\"4\" Survival=\"12\"/>\n"
        "  <AttendanceDescription id=\"school\" capacity=\"20\"/>\n"
        "  <StringTable id=\"names\">\n"
        "    <Entry name=\"Ague\">ague</Entry>\n"
        "  </StringTable>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Disease* ague = LoadBuilt<Disease>(L"Game/Ills.rsc");
    const AttendanceDescription* school = LoadBuilt<AttendanceDescription>(L"Game/Ills.rsc:school");
    ASSERT_NE(nullptr, ague);
    ASSERT_NE(nullptr, school);
    // The key is "Ague" and the table's text is "ague": the lower-case result shows that the name
    // was looked up in the table and is not the key handed back.
    EXPECT_EQ(System::String(L"ague"), ague->GetName());
    EXPECT_EQ(0.5f, ague->SpreadInterval);
    EXPECT_EQ(0.3f, ague->SpreadChance);
    EXPECT_EQ(3.0f, ague->SpreadRadius);
    EXPECT_EQ(4.0f, ague->Weight);
    EXPECT_EQ(12.0f, ague->Survival);
    EXPECT_EQ(20, school->capacity);
    EXPECT_EQ(AttendanceComponent::TypeId(), school->GetComponentType());

    // The refused diseases give neither Strings nor NameKey, yet the first message must name the
    // value that is out of range. A chance of 1.5 is above its limit, an interval of 0 is too
    // small, and a weight or a capacity may not be negative.
    const std::pair<std::string, std::wstring> refused[] = {
        {"<Disease\n SpreadInterval=\"0\"/>", L"src/E.rsc(2): bad value of \"SpreadInterval\""},
        {"<Disease\n SpreadChance=\"1.5\"/>", L"src/E.rsc(2): bad value of \"SpreadChance\""},
        {"<Disease\n Weight=\"-1\"/>", L"src/E.rsc(2): bad value of \"Weight\""},
        {"<AttendanceDescription\n capacity=\"-1\"/>", L"src/E.rsc(2): bad value of \"capacity\""},
    };
    for (const auto& [source, message] : refused)
    {
        ClearFolders();
        Put(L"E.rsc", source);
        BuildRefused(message);
    }
}
