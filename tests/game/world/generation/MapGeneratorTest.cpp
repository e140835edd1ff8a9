// The map generator on a flat 32-tile map of the test's own: the start area's rings and their ends, start buildings
// and their footprints, resources around the start disc, families with their links and alternating children, the
// ambient grid, links that find nothing, and the stored form with its refusals.
#include "Mutations.h"
#include "game/world/nature/NatureFixture.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/generation/MapGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NatureFixture;

namespace
{
    constexpr int32_t Centre = NatureMapSize / 2;

    // Sets the path alone and no pointer, so the generator has to look the kind up by itself. The
    // kind must therefore have its path, from being cached, before it is linked.
    ResourceLink<ComponentDescription> LinkTo(const ComponentDescription* kind)
    {
        ResourceLink<ComponentDescription> link;
        link.path = System::String(kind->GetPath().Get());
        return link;
    }

    struct MapGeneratorTest : NatureTest
    {
        void SetUp() override
        {
            NatureTest::SetUp();
            // The base SetUp comes first because it provides the game. The generator's code can
            // then reach this game through the singleton for as long as the test runs.
            GameLoop::_singleton = game.get();
        }

        void TearDown() override
        {
            // Cleared before the base class takes the game down, so that the singleton does not
            // point at a dead object.
            GameLoop::_singleton = nullptr;
            NatureTest::TearDown();
        }

        // The live entities of the kind, in the order they were added.
        std::vector<ComponentEntity*> Of(const ComponentDescription* kind) const { return Live(kind); }

        // A kind whose entities carry the stand-in citizen: the test's model (two sets), the citizen's component and
        // the citizen values.
        ComponentDescription* CitizenKind()
        {
            CitizenDescription* values = new CitizenDescription();
            Cache(values, UniquePath(L"Citizen", L"Values"));
            return Kind(L"Citizen", {model, values}, 0);
        }
    };
}

TEST_F(MapGeneratorTest, TheStartIsTheFirstClearSampleOfTheRingsElseTheCentre)
{
    MapGenerator generator;
    int32_t x = -1;
    int32_t y = -1;
    generator.FindStartArea(8, x, y);
    EXPECT_EQ(Centre, x);
    EXPECT_EQ(Centre, y);
    ASSERT_TRUE(generator.IsAreaClear(Centre, Centre, 8));

    // A blocked centre: ring 1 (at 3 tiles) still sees it, ring 2 (at 6) starts at angle 0.
    map->SetTileType(At(Centre, Centre), TileMap::HighLand);
    // A disc of radius 4 placed 3 tiles away still covers the blocked tile, since 3 is less than
    // 4; at 6 tiles it no longer does. Angle 0 points along +x, hence Centre + 6 with y unchanged.
    generator.FindStartArea(4, x, y);
    EXPECT_EQ(Centre + 6, x);
    EXPECT_EQ(Centre, y);
    // Below 2 the rings do not move: ring 0 alone, then the centre.
    generator.FindStartArea(1, x, y);
    // The centre tile is still high land, so this is the fallback and not a clear sample. A caller
    // cannot take the returned area as clear without asking IsAreaClear.
    EXPECT_EQ(Centre, x);
    EXPECT_EQ(Centre, y);
    // No disc fits the map: the rings end once every sample is off the map.
    generator.FindStartArea(20, x, y);
    EXPECT_EQ(Centre, x);
    EXPECT_EQ(Centre, y);
    // A disc must lie whole on the map.
    EXPECT_FALSE(generator.IsAreaClear(2, Centre, 4));
    // Around x = 4 a radius of 4 reaches down to tile 0 and still fits, while around x = 2 it
    // would reach -2. The blocked centre is 12 tiles away and plays no part.
    EXPECT_TRUE(generator.IsAreaClear(4, Centre, 4));
}

TEST_F(MapGeneratorTest, StartBuildingsTakeTheirFootprintTurnedAndStandAtItsCentre)
{
    CreatePlacedDescription* placed = new CreatePlacedDescription();
    placed->width = 3;
    placed->height = 2;
    Cache(placed, UniquePath(L"Start", L"Placed"));
    // The yard brings its own footprint of 3 by 2 through the placed description; the shed has
    // none and depends on the width and height given in its entry.
    ComponentDescription* yard = Kind(L"Yard", {model, footprint, placed}, 2);
    ComponentDescription* shed = Kind(L"Shed", {model, footprint}, 2);

    MapGenerator generator;
    struct Entry
    {
        // The kind and the first row of numbers are what the generator is given; the second row is
        // the footprint and the rotation expected back.
        ComponentDescription* kind;
        int32_t dx, dy, width, height, rotation;
        int32_t w, h, storedRotation;
    };
    // The second yard asks for 9 by 9 and still gets its own 3 by 2, turned by 90 degrees into 2
    // by 3. A half turn keeps 3 by 2, and -90 is stored as 270. The shed's 4 by 1 becomes 1 by 4
    // at 270. The offsets keep the six footprints from overlapping, as an occupied tile could
    // spoil a placement.
    const Entry entries[] = {{yard, 0, 0, -1, -1, 0, 3, 2, 0},   {yard, 4, 0, 9, 9, 90, 2, 3, 90},
                             {yard, -6, 2, -1, -1, -90, 2, 3, 270}, {yard, 0, 5, -1, -1, 180, 3, 2, 180},
                             {shed, -5, -6, 4, 1, 270, 1, 4, 270},  {shed, 5, -6, 4, 1, 0, 4, 1, 0}};
    for (const Entry& entry : entries)
    {
        MapGenerator::StartBuilding building;
        building.templateLink = LinkTo(entry.kind);
        building.dx = entry.dx;
        building.dy = entry.dy;
        building.width = entry.width;
        building.height = entry.height;
        building.rotation = entry.rotation;
        generator.startBuildings.Add(building);
    }
    generator.PlaceStartBuildings(10, 12);
    // The zero-cost rule must not be left switched on once the start buildings stand.
    EXPECT_EQ(0u, game->ruleFlags & GameLoop::RuleZeroCost);

    // Of returns one kind at a time in the order of adding. The entries list the yards before the
    // sheds, so joining the two results gives the entries' own order and index i matches in both.
    std::vector<ComponentEntity*> placedEntities = Of(yard);
    for (ComponentEntity* shedEntity : Of(shed))
        placedEntities.push_back(shedEntity);
    ASSERT_EQ(std::size(entries), placedEntities.size());
    for (size_t i = 0; i < std::size(entries); ++i)
    {
        const Entry& entry = entries[i];
        const MapComponent& at = *placedEntities[i]->GetComponent<MapComponent>();
        int32_t x, y, w, h;
        at.GetRect(x, y, w, h);
        EXPECT_EQ(10 + entry.dx, x) << i;
        EXPECT_EQ(12 + entry.dy, y) << i;
        EXPECT_EQ(entry.w, w) << i;
        EXPECT_EQ(entry.h, h) << i;
        EXPECT_EQ(entry.storedRotation, at.GetRotation()) << i;
        const ModelComponent& look = *placedEntities[i]->GetComponent<ModelComponent>();
        const float* position = look.transform.Offset().AsFloat3();
        // World coordinates have their origin at the map's centre, and the model stands in the
        // middle of its footprint. The first yard has x = 10 and w = 3: 10 - 16 + 1.5 = -4.5.
        EXPECT_FLOAT_EQ(static_cast<float>(x - Centre) + 0.5f * static_cast<float>(w), position[0]) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(y - Centre) + 0.5f * static_cast<float>(h), position[1]) << i;
        // The model keeps the angle as it was given, so the third yard has a yaw of -90 while its
        // map component says 270.
        EXPECT_FLOAT_EQ(static_cast<float>(entry.rotation), look.yaw) << i;
        EXPECT_EQ(0, look.meshVariant) << i;
        EXPECT_TRUE(at.IsOnMap()) << i;
    }
}

TEST_F(MapGeneratorTest, ResourcesFillEveryTileOutsideTheStartDiscAtFullDensity)
{
    NaturalResourceDescription* everywhere = DescribeResource();
    // The threshold is set so low that the noise keeps no tile out, and a density of 1 then leaves
    // nothing to chance.
    everywhere->noiseThreshold = -100.0f;
    everywhere->density = 1.0f;
    everywhere->noiseModelSets = true;
    everywhere->randomModelSetChance = 0;
    ComponentDescription* plant = Plant(everywhere);
    MapGenerator generator;
    generator.naturalResources.Add(LinkTo(plant));
    // An empty link in the list has to be passed over without disturbing the kind before it.
    generator.naturalResources.Add(ResourceLink<ComponentDescription>());

    const int32_t x0 = 12;
    const int32_t y0 = 17;
    const int32_t radius = 5;
    // The last argument is the radius squared, 25 here. The disc lies off the centre with x0 and
    // y0 unequal, so that swapped coordinates would show.
    generator.PlaceNaturalResources(x0, y0, radius * radius);
    int32_t expected = 0;
    bool sets[SetCount] = {};
    for (int32_t y = 0; y < NatureMapSize; ++y)
    {
        for (int32_t x = 0; x < NatureMapSize; ++x)
        {
            // A tile exactly on the radius counts as outside and gets a plant: (17, 17) is 5 away,
            // and 25 >= 25. It is checked once more by itself after the loops.
            const bool outside = (x - x0) * (x - x0) + (y - y0) * (y - y0) >= radius * radius;
            const ComponentEntity* occupant = map->GetOccupant(At(x, y));
            EXPECT_EQ(outside, occupant != nullptr) << x << ", " << y;
            expected += outside ? 1 : 0;
            if (occupant != nullptr)
                sets[occupant->GetComponent<ModelComponent>()->modelSet] = true;
        }
    }
    EXPECT_NE(nullptr, map->GetOccupant(At(x0 + radius, y0)));
    EXPECT_EQ(static_cast<size_t>(expected), Of(plant).size());
    // A chance of 0 makes every set random: both turn up.
    EXPECT_TRUE(sets[0]);
    EXPECT_TRUE(sets[1]);
}

TEST_F(MapGeneratorTest, FamiliesAreCouplesWithChildrenOfAlternatingSexOnTheMother)
{
    ComponentDescription* citizen = CitizenKind();
    MapGenerator generator;
    generator.citizenTemplate = LinkTo(citizen);
    generator.familyScatter = 1.5f;
    // The numbers are upper limits, not exact counts. The childless family in the middle shows
    // that the next one still starts properly, and the first family alone is educated.
    for (int32_t children : {3, 0, 4, 2})
    {
        MapGenerator::StartFamily family;
        family.educated = children == 3;
        family.maxChildren = children;
        generator.startFamilies.Add(family);
    }
    const Math::Vector3 start(2.0f, -3.0f, 0.0f);
    generator.PlaceStartFamilies(start);

    // The citizen kind was made with default values too, so a default description gives the age
    // limits that apply to these people.
    const CitizenDescription ages;
    std::vector<ComponentEntity*> people = Of(citizen);
    ASSERT_GE(people.size(), 8u);
    size_t at = 0;
    // Declared outside the loop over the families because the alternation runs on from one family
    // to the next instead of starting again with each mother.
    int32_t nextChildGender = 0;  // the first child has sex flag 1: a girl
    for (int32_t f = 0; f < generator.startFamilies.GetCount(); ++f)
    {
        ASSERT_LT(at + 1, people.size());
        CitizenComponent& father = *people[at++]->GetComponent<CitizenComponent>();
        CitizenComponent& mother = *people[at++]->GetComponent<CitizenComponent>();
        EXPECT_EQ(1, father.Gender);
        EXPECT_EQ(0, mother.Gender);
        EXPECT_EQ(&mother, father.Spouse.Get());
        EXPECT_EQ(&father, mother.Spouse.Get());
        for (CitizenComponent* adult : {&father, &mother})
        {
            EXPECT_GE(adult->Age, ages.FertileAgeMin);
            EXPECT_LE(adult->Age, ages.LifeSpanBase * 0.5f);
            EXPECT_EQ(generator.startFamilies[f].educated, adult->WentToSchool);
            EXPECT_EQ(adult->Gender == 0 ? 1 : 0, adult->entity->GetComponent<ModelComponent>()->modelSet);
            const float* position = adult->entity->GetComponent<ModelComponent>()->transform.Offset().AsFloat3();
            EXPECT_LE(std::fabs(position[0] - 2.0f), 1.5f);
            EXPECT_LE(std::fabs(position[1] + 3.0f), 1.5f);
        }
        // The children follow their parents, each in the mother's ring in turn.
        int32_t children = 0;
        CitizenComponent* previous = nullptr;
        // People come in the order father, mother, children. A person whose parent is this mother
        // belongs to her, and the next family's father ends the loop, so no exact number of
        // children has to be known.
        while (at < people.size() && people[at]->GetComponent<CitizenComponent>()->Parent.Get() == &mother)
        {
            CitizenComponent& child = *people[at++]->GetComponent<CitizenComponent>();
            EXPECT_EQ(nextChildGender, child.Gender);
            nextChildGender = 1 - nextChildGender;
            EXPECT_LT(child.Age, ages.AdultAge);
            EXPECT_FALSE(child.WentToSchool);
            if (previous != nullptr)
            {
                EXPECT_EQ(previous, child.PrevSibling.Get());
            }
            previous = &child;
            ++children;
        }
        EXPECT_LE(children, generator.startFamilies[f].maxChildren);
        EXPECT_EQ(children == 0, mother.FirstDependant.Get() == nullptr);
        if (children > 0)
        {
            // The ring closes on the first child.
            EXPECT_EQ(mother.FirstDependant.Get(), previous->NextSibling.Get());
            // After the loop, previous is the last child. With a single child both checks mean
            // that the child is its own neighbour on either side.
            EXPECT_EQ(previous, mother.FirstDependant->PrevSibling.Get());
        }
    }
    EXPECT_EQ(people.size(), at);
}

TEST_F(MapGeneratorTest, TheAmbientGridCoversTheMapAndTheGlobalEmitterHangsAboveIt)
{
    AmbientEnvironmentDescription* landscape = new AmbientEnvironmentDescription();
    Cache(landscape, UniquePath(L"Sound", L"Landscape"));
    AmbientEmitterDescription* emitter = new AmbientEmitterDescription();
    Cache(emitter, UniquePath(L"Sound", L"Emitter"));
    ComponentDescription* area = Kind(L"Area", {emitter, landscape}, 4);
    ComponentDescription* global = Kind(L"Global", {emitter});
    MapGenerator generator;
    generator.ambientAreaTemplate = LinkTo(area);
    generator.ambientAreaSize = 10;
    generator.globalEmitterTemplate = LinkTo(global);
    generator.globalEmitterHeight = 12.5f;
    generator.PlaceAmbientSound();

    const std::vector<ComponentEntity*> areas = Of(area);
    // Squares of 10 start at 0, 10, 20 and 30 to cover 32 tiles, so there are 4 on each axis and
    // 16 in all. The last ones reach past the map's edge and keep their full size.
    ASSERT_EQ(16u, areas.size());
    for (size_t i = 0; i < areas.size(); ++i)
    {
        const AmbientEnvironmentComponent& square = *areas[i]->GetComponent<AmbientEnvironmentComponent>();
        // The squares are added row by row: number 6 has x = (6 % 4) * 10 = 20 and y = (6 / 4) *
        // 10 = 10.
        EXPECT_EQ(static_cast<int32_t>(i % 4) * 10, square.x);
        EXPECT_EQ(static_cast<int32_t>(i / 4) * 10, square.y);
        EXPECT_EQ(10, square.width);
        EXPECT_EQ(10, square.height);
    }
    const std::vector<ComponentEntity*> globals = Of(global);
    ASSERT_EQ(1u, globals.size());
    const float* position = globals[0]->GetComponent<AmbientEmitterComponent>()->GetPosition().AsFloat3();
    EXPECT_FLOAT_EQ(0.0f, position[0]);
    EXPECT_FLOAT_EQ(12.5f, position[2]);
}

TEST_F(MapGeneratorTest, LinksThatFindNothingAndEmptyListsPlaceNothing)
{
    MapGenerator generator;
    ResourceLink<ComponentDescription> missing;
    missing.path = System::String(L"Kinds\\Nowhere.rsc:resource");
    generator.citizenTemplate = missing;
    generator.startFamilies.Add(MapGenerator::StartFamily());
    generator.naturalResources.Add(missing);
    MapGenerator::StartBuilding building;
    building.templateLink = missing;
    generator.startBuildings.Add(building);
    generator.globalEntities.Add(missing);
    generator.rawMaterialTemplates.Add(missing);
    generator.knownTemplatesA.Add(missing);
    // The counts ask for more than the lists can give: three from a single link that finds
    // nothing, and two each from empty lists. Picking has to end without a result and must not
    // index into an empty list.
    generator.knownCountA = 3;
    generator.knownCountB = 2;
    generator.animalKindCount = 2;
    generator.riverEmitterTemplate = missing;
    generator.ambientAreaTemplate = missing;
    generator.globalEmitterTemplate = missing;

    // Populate runs the whole sequence and still returns a start position, although nothing was
    // placed.
    const Math::Vector3 start = generator.Populate();
    EXPECT_EQ(0, entities->GetEntityCount());
    EXPECT_EQ(0, town.GetKnownTemplateCount());
    EXPECT_EQ(0, town.GetRawMaterialTemplateCount());
    // The centre tile's middle: tile 16 of 32 lies at 0.5.
    EXPECT_FLOAT_EQ(0.5f, start.AsFloat3()[0]);
}

namespace
{
    Bytes StoredGenerator(MapGenerator& generator) { return SaveBody(generator); }

    // A generator with every list and value set.
    void FillGenerator(MapGenerator& generator)
    {
        auto link = [](const wchar_t* path) {
            ResourceLink<ComponentDescription> made;
            made.path = System::String(path);
            return made;
        };
        generator.nameKey = System::String(L"Settlers");
        generator.descriptionKey = System::String(L"About");
        generator.listed = false;
        generator.startRadius = 6;
        generator.familyScatter = 2.5f;
        generator.citizenTemplate = link(L"Kinds\\Citizen.rsc:resource");
        // The test of the faults changes startFamilies[0], so at least one family must be added
        // here.
        generator.startFamilies.Add(MapGenerator::StartFamily{true, 3});
        generator.naturalResources.Add(link(L"Kinds\\Tree.rsc:resource"));
        MapGenerator::StartBuilding building;
        building.templateLink = link(L"Kinds\\Yard.rsc:resource");
        building.dx = -2;
        building.rotation = 90;
        generator.startBuildings.Add(building);
        for (MapGenerator::LinkArray* list : {&generator.globalEntities, &generator.rawMaterialTemplates,
                                              &generator.knownTemplatesA, &generator.knownTemplatesB,
                                              &generator.animalKinds})
            list->Add(link(L"Kinds\\Any.rsc:resource"));
        generator.knownCountA = 2;
        generator.knownCountB = 1;
        generator.animalKindCount = 1;
        generator.animalOffsetX = 4.0f;
        generator.animalOffsetY = -4.0f;
        generator.animalScatter = 3.0f;
        generator.animalsPerKind = 6;
        // The amounts are 10, 20, 30 and so on, all different, so that goods read back in the
        // wrong order would show.
        for (int32_t i = 0; i < MapGenerator::StartGoodsCount; ++i)
            generator.startGoods[i] = 10 * (i + 1);
        generator.riverEmitterTemplate = link(L"Kinds\\River.rsc:resource");
        generator.ambientAreaTemplate = link(L"Kinds\\Area.rsc:resource");
        generator.riverEmitterSpacing = 7.0f;
        generator.ambientAreaSize = 12;
        generator.globalEmitterTemplate = link(L"Kinds\\Global.rsc:resource");
        generator.globalEmitterHeight = 3.0f;
    }
}

TEST_F(MapGeneratorTest, TheStoredFormReadsBackAndRefusesGeneratorsThatCannotRun)
{
    MapGenerator original;
    FillGenerator(original);
    const Bytes stored = StoredGenerator(original);
    MapGenerator read;
    ASSERT_TRUE(LoadBody(read, stored));
    // Saving what was read must give the same bytes, which covers the stored fields without naming
    // each. Bytes can agree even when a value was read into the wrong member and written from
    // there again, so a path is also checked directly.
    EXPECT_EQ(stored, StoredGenerator(read));
    EXPECT_EQ(System::String(L"Kinds\\Yard.rsc:resource"), read.startBuildings[0].templateLink.path);
    EXPECT_EQ(8, read.GetFileVersion());

    struct Fault
    {
        const char* what;
        void (*apply)(MapGenerator&);
    };
    // A size or spacing of 0 would never advance along the map. NaN has an entry of its own
    // because comparisons with it are false, so a check for "not above zero" written as <= 0 lets
    // it through. The two upper bounds are tried at one past the limit.
    const Fault faults[] = {
        {"ambientAreaSize 0", [](MapGenerator& g) { g.ambientAreaSize = 0; }},
        {"riverEmitterSpacing 0", [](MapGenerator& g) { g.riverEmitterSpacing = 0.0f; }},
        {"riverEmitterSpacing NaN", [](MapGenerator& g) { g.riverEmitterSpacing = std::nanf(""); }},
        {"a negative pick count", [](MapGenerator& g) { g.knownCountA = -1; }},
        {"a pick count past the bound", [](MapGenerator& g) { g.animalsPerKind = MapGenerator::MaxPicks + 1; }},
        {"too many children", [](MapGenerator& g) { g.startFamilies[0].maxChildren = MapGenerator::MaxChildren + 1; }},
        {"a negative start radius", [](MapGenerator& g) { g.startRadius = -1; }},
    };
    for (const Fault& fault : faults)
    {
        // The fault is put on a filled generator, which the first part of the test has shown to
        // load, so the refusal can come from the changed value alone.
        MapGenerator bad;
        FillGenerator(bad);
        fault.apply(bad);
        MapGenerator refused;
        EXPECT_FALSE(LoadBody(refused, StoredGenerator(bad))) << fault.what;
    }

    Mutations::Damage damage(8);
    for (int32_t round = 0; round < 300; ++round)
    {
        MapGenerator mutated;
        // A damaged copy may still load, for example when the change falls within a name, so
        // refusal is not demanded. What does load must satisfy IsSound, and the round number tells
        // which copy did not.
        if (LoadBody(mutated, damage.Copy(stored, round)))
        {
            EXPECT_TRUE(mutated.IsSound()) << "round " << round;
        }
    }
}
