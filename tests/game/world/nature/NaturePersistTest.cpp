// The natural resource's, growth's, spawner's and fruit's saved blocks: what comes back, what is refused, and damaged
// saves of such an entity.
#include "NatureFixture.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NatureFixture;

namespace
{
    // Checks how a plant's state survives being saved to bytes and loaded into a second entity.
    // The fixture builds a kind with the nature components, and each test places a live entity of
    // it. The first test compares the loaded fields with what it set, then spoils the live
    // original one field at a time and expects loading to fail. The second saves once, destroys
    // the original and loads altered copies of those bytes. Entities that come out of a load are
    // owned by the test, which deletes them.
    struct NaturePersistTest : NatureTest
    {
        // A fruiting tree that spawns: model, footprint, resource, growth, spawner and fruit.
        ComponentDescription* Tree()
        {
            GrowthDescription* growth = DescribeGrowth(3.0f);
            growth->lifespanVariation = 0.5f;
            ComponentDescription* bush = Plant(DescribeResource(), {DescribeGrowth()});
            SpawnDescription* spawns = new SpawnDescription();
            // Two entries give the spawner two timers, so the round trip can set timers[1] and
            // show that more than the first is kept.
            spawns->entries.SetCount(2);
            spawns->entries[0].kind = bush;
            spawns->entries[1].kind = bush;
            Cache(spawns, UniquePath(L"Nature", L"Spawn"));
            FruitDescription* fruit = new FruitDescription();
            fruit->temperatureRange = 10.0f;
            Cache(fruit, UniquePath(L"Nature", L"Fruit"));
            return Plant(DescribeResource(true), {growth, spawns, fruit});
        }
    };
}

// Amounts, flags, timers, scales and references come back; references to another entity's components and amounts
// that are not finite are refused.
TEST_F(NaturePersistTest, NatureBlocksRoundTripAndRefuseForeignReferences)
{
    ComponentDescription* kind = Tree();
    ComponentEntity* tree = Place(kind, 9, 9);
    NaturalResourceComponent& resource = ResourceOf(tree);
    // Floats hold 1.75, 0.625 and 0.375 exactly, and the checks after loading compare without a
    // tolerance.
    resource.amount = 1.75f;
    resource.useSecondYield = true;
    resource.dropsMaterial = false;
    resource.ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    GrowthComponent& growth = GrowthOf(tree);
    growth.displayedScale = 0.625f;
    growth.spreadTimer = System::Time(123.5f);
    tree->GetComponent<SpawnComponent>()->timers[1] = System::Time(77.0f);
    FruitComponent& fruit = *tree->GetComponent<FruitComponent>();
    fruit.ripeness = 0.375f;
    fruit.picked = true;

    ComponentEntity* loaded = nullptr;
    // An assertion rather than an expectation, because everything below dereferences the loaded
    // entity.
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(tree), loaded));
    const NaturalResourceComponent& readResource = ResourceOf(loaded);
    EXPECT_EQ(1.75f, readResource.amount);
    EXPECT_TRUE(readResource.useSecondYield);
    EXPECT_FALSE(readResource.dropsMaterial);
    EXPECT_TRUE(readResource.IsHeld());
    const GrowthComponent& readGrowth = GrowthOf(loaded);
    // The original is still alive at another address, so this passes only if the reference leads
    // to the loaded entity's own resource.
    EXPECT_EQ(&readResource, readGrowth.resource);
    EXPECT_EQ(loaded->GetComponent<ModelComponent>(), readGrowth.model);
    EXPECT_EQ(0.625f, readGrowth.displayedScale);
    // The test sets no death amount before saving, so the expected value is read from the live
    // plant.
    EXPECT_EQ(growth.deathAmount, readGrowth.deathAmount);
    EXPECT_EQ(System::Time(123.5f), readGrowth.spreadTimer);
    EXPECT_EQ(System::Time(77.0f), loaded->GetComponent<SpawnComponent>()->timers[1]);
    const FruitComponent& readFruit = *loaded->GetComponent<FruitComponent>();
    EXPECT_EQ(&readResource, readFruit.resource);
    EXPECT_EQ(0.375f, readFruit.ripeness);
    EXPECT_TRUE(readFruit.picked);
    // The read references above point into this entity and must not be used from here on.
    delete loaded;

    ComponentEntity* other = Place(kind, 12, 12);
    struct Case
    {
        const char* name;
        // Both functions change the live tree through captured references, and it is saved anew
        // for each case. A repair needs only a valid value, not the earlier one: the amount goes
        // back to 1, not 1.75.
        std::function<void()> damage;
        std::function<void()> repair;
    } const cases[] = {
        {"a growth of another's resource", [&] { growth.resource = &ResourceOf(other); },
         [&] { growth.resource = &resource; }},
        {"a growth of another's model", [&] { growth.model = other->GetComponent<ModelComponent>(); },
         [&] { growth.model = tree->GetComponent<ModelComponent>(); }},
        {"a fruit of another's resource", [&] { fruit.resource = &ResourceOf(other); },
         [&] { fruit.resource = &resource; }},
        {"an amount that is no number", [&] { resource.amount = std::nanf(""); }, [&] { resource.amount = 1.0f; }},
        {"an endless amount", [&] { resource.amount = INFINITY; }, [&] { resource.amount = 1.0f; }},
        {"an endless scale", [&] { growth.displayedScale = INFINITY; }, [&] { growth.displayedScale = 1.0f; }},
        {"an endless death", [&] { growth.deathAmount = -INFINITY; }, [&] { growth.deathAmount = 2.0f; }},
        {"an unknown ripeness", [&] { fruit.ripeness = std::nanf(""); }, [&] { fruit.ripeness = 0.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        ComponentEntity* refused = nullptr;
        EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(tree), refused));
        // Without the repair, the next case could be refused for this case's damage and prove
        // nothing.
        c.repair();
        // Covers a refused load that still handed out an entity; deleting null does nothing.
        delete refused;
    }
}

// Damaged saves of a natural resource with every nature component load sound or not at all; what loads leaves the
// world without touching anything off the map.
TEST_F(NaturePersistTest, DamagedSavesOfNatureComponentsLoadSoundOrNotAtAll)
{
    ComponentEntity* tree = Place(Tree(), 9, 9);
    GrowthOf(tree).SetGrowth(0.5f);
    // Taken while the tree still stands; every round below starts from these same bytes.
    const EntityFixture::Bytes bytes = EntityFixture::SaveEntity(tree);
    entities->DestroyEntity(tree);
    entities->Update(System::Time());

    Mutations::Damage damage(7943);
    int32_t read = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        ComponentEntity* loaded = nullptr;
        const bool sound = EntityFixture::LoadEntity(damage.Copy(bytes, round), loaded);
        read += sound ? 1 : 0;
        // Nothing was built, so there is nothing to check or free.
        if (loaded == nullptr)
            continue;
        // An entity from a failed load skips the checks and the frames, but is still removed and
        // deleted below.
        if (sound)
        {
            if (const GrowthComponent* growth = loaded->GetComponent<GrowthComponent>())
            {
                // A missing resource is accepted, but one that is present must belong to the
                // loaded entity itself.
                EXPECT_TRUE(growth->resource == nullptr || growth->resource->entity == loaded) << round;
                EXPECT_TRUE(std::isfinite(growth->displayedScale)) << round;
            }
            if (const NaturalResourceComponent* resource = loaded->GetComponent<NaturalResourceComponent>())
            {
                EXPECT_TRUE(std::isfinite(resource->amount)) << round;
            }
            loaded->AfterLoad();
            for (int32_t frame = 0; frame < 3; ++frame)
                loaded->UpdateFrame();
        }
        // Runs for sound and unsound entities alike, and has to come before the delete.
        loaded->RemoveFromWorld();
        delete loaded;
    }
    // If all 300 copies were refused, the checks inside the loop would never run and the test
    // would pass empty.
    EXPECT_GT(read, 0);
}
