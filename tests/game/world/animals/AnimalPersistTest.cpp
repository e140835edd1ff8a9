// The saved blocks of animals, herds, populations, livestock and pastures: what comes back through the entity
// manager's save, the older animal block, what is refused, and damaged saves.
#include "game/world/animals/AnimalFixture.h"
#include "Mutations.h"

#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace AnimalFixture;

namespace
{
    using Bytes = EntityFixture::Bytes;

    // Persist serves both directions: it is the same call in LoadManager, and whether the
    // serializer was made for saving or loading decides if the fields are written or read.
    Bytes SaveManager(EntityManager& manager)
    {
        return EntityFixture::Save([&manager](IO::Serializer& serializer) { manager.Persist(serializer.GetStream()); });
    }

    // The result is false when the bytes are refused, which is what the refusal tests look for.
    bool LoadManager(EntityManager& manager, const Bytes& bytes)
    {
        return EntityFixture::Load(bytes,
                                   [&manager](IO::Serializer& serializer) { manager.Persist(serializer.GetStream()); });
    }

    // A separate step from LoadManager, because it belongs only to a load that succeeded. The
    // callers run it after LoadManager returned true and before they compare or update the world.
    void AfterLoad(EntityManager& manager)
    {
        IO::MemoryStream stream;
        stream.Open(0);
        manager.AfterLoad(stream);
    }

    // A serializer block in the bytes: where its head starts, its size field and its version.
    struct StoredBlock
    {
        size_t at;
        // Counts from just after itself, so it includes the four bytes of the version but not the
        // closing mark. The mark therefore lies at at + 8 + size; a size of 41 means 37 bytes of
        // content.
        int32_t size;
        int32_t version;
    };

    // Every block, outer before inner.
    void FindBlocks(const Bytes& bytes, size_t begin, size_t end, std::vector<StoredBlock>& blocks)
    {
        size_t at = begin;
        // Twelve bytes are the head mark, the size and the version, so the three copies below stay
        // inside the range.
        while (at + 12 <= end)
        {
            uint32_t head = 0;
            int32_t size = 0;
            int32_t version = 0;
            std::memcpy(&head, bytes.data() + at, 4);
            std::memcpy(&size, bytes.data() + at + 4, 4);
            std::memcpy(&version, bytes.data() + at + 8, 4);
            const size_t close = at + 8 + static_cast<size_t>(size);
            uint32_t tail = 0;
            // The tail stays 0 unless the head matches and the size is plausible, so the one test
            // below turns down every mismatch. A negative size makes close meaningless, but size
            // >= 4 rejects it before close is used.
            if (head == 0xAAAAAAAAu && size >= 4 && close + 4 <= end)
                std::memcpy(&tail, bytes.data() + close, 4);
            // A miss moves on by a single byte, since one-byte fields can put the next block at
            // any offset.
            if (tail != 0xBBBBBBBBu)
            {
                ++at;
                continue;
            }
            // Recorded before the search goes inside, which gives the outer-first order that the
            // older-block test relies on when it steps back one entry.
            blocks.push_back({at, size, version});
            FindBlocks(bytes, at + 12, close, blocks);
            // Jumps over the closing mark too. The inner blocks were already found by the call
            // above and must not be listed twice.
            at = close + 4;
        }
    }

    // The bytes with the extra inserted at the end of the block at index, the block made version 0, and every block
    // holding it grown by the extra.
    Bytes WithExtra(const Bytes& bytes, const std::vector<StoredBlock>& blocks, size_t index, const Bytes& extra)
    {
        Bytes forged = bytes;
        const StoredBlock& block = blocks[index];
        // The offset of the closing mark, so the extra lands inside the block as its last content.
        const size_t end = block.at + 8 + static_cast<size_t>(block.size);
        for (const StoredBlock& outer : blocks)
        {
            // Both comparisons allow equality, so the block itself grows along with those around
            // it. For a block at 100 with size 41 the end is 149: an outer one at 60 with size 120
            // ends at 188 and grows, while a neighbour ending at 90 is left alone.
            if (outer.at <= block.at && outer.at + 8 + static_cast<size_t>(outer.size) >= end)
            {
                const int32_t grown = outer.size + static_cast<int32_t>(extra.size());
                std::memcpy(forged.data() + outer.at + 4, &grown, 4);
            }
        }
        const int32_t version = 0;
        std::memcpy(forged.data() + block.at + 8, &version, 4);
        // Every size and version patched above lies before this point, so the insertion shifts
        // only closing marks and later content.
        forged.insert(forged.begin() + static_cast<std::ptrdiff_t>(end), extra.begin(), extra.end());
        return forged;
    }

    struct AnimalPersistTest : AnimalTest
    {
        // A population of four herds, a pasture with a cow, a cow let free, all stepped a little.
        void Populate()
        {
            habitat = AddPopulation();
            pasture = AddPasture(3, 3, 6, 6);
            kept = AddAnimal(keptKind, 5, 5, true);
            kept->GetComponent<LivestockComponent>()->SetPasture(pasture);
            // Starts away from zero, so that a timer left at its default after loading would not
            // pass for the saved one.
            kept->GetComponent<LivestockComponent>()->productTimer = System::Time(40.0f);
            free = AddAnimal(keptKind, 20, 4);
            AnimalOf(free).ChangeFlags(AnimalComponent::MayBreedFlag, 0);
            AnimalOf(free).breedTimer = System::Time(100.0f);
            pasture->produce = 3;
            // Two seconds of game time, letting the timers and animals move off their starting
            // values.
            for (int32_t step = 0; step < 120; ++step)
                entities->Update(System::Time(1.0f / 60.0f));
            // These values are set after the stepping so that no update can change them before the
            // save. The first test expects exactly one herd reference and a spareCounter of 5.
            habitat->GetCell(3).stock = 2;
            habitat->herdRefs.Add(Herds()[0]);
            habitat->spareCounter = 5;
            Herds()[1]->moving = true;
        }

        // Null until Populate has run, so a test must call it before using them. They belong to
        // the world being saved, not to a loaded copy.
        PopulationComponent* habitat = nullptr;
        PastureComponent* pasture = nullptr;
        ComponentEntity* kept = nullptr;
        ComponentEntity* free = nullptr;
    };

    // What an entity's animal keeps, as numbers.
    std::vector<int64_t> AnimalState(const AnimalComponent& animal)
    {
        // The floats go in as their bit patterns. Converted to integers, an age of 1.25 would
        // become 1 and a lost fraction would go unnoticed.
        int32_t age = 0;
        int32_t lifespan = 0;
        std::memcpy(&age, &animal.age, 4);
        std::memcpy(&lifespan, &animal.lifespan, 4);
        return {animal.homeTile, animal.actionTimer.AsTicks(), animal.roamX,  animal.roamY, animal.roamWidth,
                animal.roamHeight, animal.female, age, lifespan, animal.breedTimer.AsTicks(),
                static_cast<int64_t>(animal.GetFlags())};
    }
}

// Everything comes back through the entity manager's save, the references between the entities included.
TEST_F(AnimalPersistTest, AnimalsHerdsPopulationsAndLivestockComeBack)
{
    Populate();
    const Bytes bytes = SaveManager(*entities);
    EntityManager loaded;
    ASSERT_TRUE(LoadManager(loaded, bytes));
    AfterLoad(loaded);
    ASSERT_EQ(entities->GetEntityCount(), loaded.GetEntityCount());
    // Pairs each saved component with the loaded one at the same entity and component index, so
    // references can be compared although the addresses differ. Looking up a null reference yields
    // null, so null is expected to come back as null.
    std::map<const Object::Internal*, const Object::Internal*> same;
    for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
    {
        ComponentEntity* before = entities->GetEntity(i);
        ComponentEntity* after = loaded.GetEntity(i);
        ASSERT_EQ(before->GetComponents().GetCount(), after->GetComponents().GetCount());
        for (int32_t c = 0; c < before->GetComponents().GetCount(); ++c)
            same[before->GetComponents()[c]] = after->GetComponents()[c];
    }
    // A second pass, because an entity may refer to one with a higher index; the map has to be
    // complete before any reference is looked up.
    for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
    {
        ComponentEntity* before = entities->GetEntity(i);
        ComponentEntity* after = loaded.GetEntity(i);
        SCOPED_TRACE(i);
        if (const AnimalComponent* animalBefore = before->GetComponent<AnimalComponent>())
        {
            EXPECT_EQ(AnimalState(*animalBefore), AnimalState(*after->GetComponent<AnimalComponent>()));
        }
        if (const WildAnimalComponent* wildBefore = before->GetComponent<WildAnimalComponent>())
        {
            EXPECT_EQ(same[wildBefore->herd], after->GetComponent<WildAnimalComponent>()->herd);
        }
        if (const HerdComponent* herdBefore = before->GetComponent<HerdComponent>())
        {
            const HerdComponent& herdAfter = *after->GetComponent<HerdComponent>();
            ASSERT_EQ(herdBefore->GetMemberCount(), herdAfter.GetMemberCount());
            for (int32_t m = 0; m < herdBefore->GetMemberCount(); ++m)
                EXPECT_EQ(same[herdBefore->GetMember(m)], herdAfter.GetMember(m));
            EXPECT_EQ(herdBefore->moving, herdAfter.moving);
            EXPECT_EQ(herdBefore->moveTimer, herdAfter.moveTimer);
            EXPECT_EQ(herdBefore->breedTimer, herdAfter.breedTimer);
            EXPECT_EQ(herdBefore->centre, herdAfter.centre);
            EXPECT_EQ(herdBefore->region, herdAfter.region);
            EXPECT_EQ(same[herdBefore->population], herdAfter.population);
        }
        if (const PopulationComponent* populationBefore = before->GetComponent<PopulationComponent>())
        {
            const PopulationComponent& populationAfter = *after->GetComponent<PopulationComponent>();
            EXPECT_EQ(populationBefore->blocksPerSide, populationAfter.blocksPerSide);
            EXPECT_EQ(populationBefore->herdsPerSide, populationAfter.herdsPerSide);
            ASSERT_EQ(populationBefore->GetCellCount(), populationAfter.GetCellCount());
            for (int32_t c = 0; c < populationBefore->GetCellCount(); ++c)
            {
                EXPECT_EQ(populationBefore->GetCell(c).capacity, populationAfter.GetCell(c).capacity);
                EXPECT_EQ(populationBefore->GetCell(c).stock, populationAfter.GetCell(c).stock);
                EXPECT_EQ(populationBefore->GetCell(c).smoothedStock, populationAfter.GetCell(c).smoothedStock);
            }
            ASSERT_EQ(1, populationAfter.herdRefs.GetCount());
            EXPECT_EQ(same[populationBefore->herdRefs[0]], populationAfter.herdRefs[0]);
            EXPECT_EQ(populationBefore->monthTimer, populationAfter.monthTimer);
            EXPECT_EQ(populationBefore->scanIndex, populationAfter.scanIndex);
            EXPECT_EQ(5, populationAfter.spareCounter);
        }
        if (const LivestockComponent* keptBefore = before->GetComponent<LivestockComponent>())
        {
            EXPECT_EQ(same[keptBefore->pasture], after->GetComponent<LivestockComponent>()->pasture);
            EXPECT_EQ(keptBefore->productTimer, after->GetComponent<LivestockComponent>()->productTimer);
        }
        if (const PastureComponent* pastureBefore = before->GetComponent<PastureComponent>())
        {
            const PastureComponent& pastureAfter = *after->GetComponent<PastureComponent>();
            // Only the kept cow was given to the pasture; the free one must not appear here.
            ASSERT_EQ(1, pastureAfter.GetAnimalCount());
            EXPECT_EQ(same[pastureBefore->GetAnimal(0)], pastureAfter.GetAnimal(0));
            EXPECT_EQ(3, pastureAfter.produce);
        }
    }
    // The restored world goes on.
    for (int32_t step = 0; step < 60; ++step)
        loaded.Update(System::Time(1.0f / 60.0f));
    loaded.Clear();
}

// A version-0 animal block carries one more reference at its end, read and let go.
TEST_F(AnimalPersistTest, AnOlderAnimalBlockDropsItsExtraReference)
{
    ComponentEntity* deer = AddAnimal(wildKind, 12, 14, true);
    // An age other than a round default shows whether the fields before the extra reference are
    // still read from their right places.
    AnimalOf(deer).age = 1.25f;
    const Bytes bytes = EntityFixture::SaveEntity(deer);
    std::vector<StoredBlock> blocks;
    FindBlocks(bytes, 0, bytes.size(), blocks);
    // The animal's block: version 1, 41 bytes after its size field.
    size_t animalBlock = blocks.size();
    // The count of blocks stands for "not found" and is ruled out by the assertion after the loop.
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        if (blocks[b].version == 1 && blocks[b].size == 41)
            animalBlock = b;
    }
    ASSERT_LT(animalBlock, blocks.size());
    // A null reference, and a reference to the entity itself (as the component's record starts).
    const size_t record = blocks[animalBlock - 1].at + 12;
    // Thirteen bytes: a leading 1 for a reference that is present, then twelve more. A null
    // reference is the single byte 0. Taking the previous entry as the holder depends on the
    // outer-first order of FindBlocks.
    const Bytes selfReference(bytes.begin() + static_cast<std::ptrdiff_t>(record),
                              bytes.begin() + static_cast<std::ptrdiff_t>(record + 13));
    ASSERT_EQ(1, selfReference[0]);
    // The two forms differ in length, so the block's size becomes 42 with the null reference and
    // 54 with the other.
    for (const Bytes& extra : {Bytes{0}, selfReference})
    {
        ComponentEntity* loaded = nullptr;
        ASSERT_TRUE(EntityFixture::LoadEntity(WithExtra(bytes, blocks, animalBlock, extra), loaded)) << extra.size();
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(AnimalState(AnimalOf(deer)), AnimalState(AnimalOf(loaded)));
        delete loaded;
    }
}

// Fields off the map, cell counts that do not fit the map and timers out of range are refused. (References of another
// class cannot be written; the typed references refuse them on reading.)
TEST_F(AnimalPersistTest, BlocksOffTheMapOrOfTheWrongClassesAreRefused)
{
    Populate();
    HerdComponent* herdOf = Herds()[0];
    AnimalComponent& deer = AnimalOf(herdOf->GetMember(0)->entity);
    struct Case
    {
        // Each case spoils one field of the shared world and then undoes it, so a refusal can be
        // traced to that field alone.
        const char* name;
        std::function<void()> damage;
        std::function<void()> repair;
    };
    // Kept because the repairs put these two back as they were. The other repairs only need a
    // valid value, not the earlier one.
    const int16_t roamX = deer.roamX;
    const int32_t home = deer.homeTile;
    // On a map of 32 by 32 the tiles run from 0 to 1023, so 32 * 32 is the first one outside.
    // Blocks of 8 tiles give 4 a side and 16 cells, the last scan index being 15; herd regions of
    // 16 tiles give 2 a side. A month is 300 seconds, so 301 is just past it.
    const Case cases[] = {
        {"a home off the map", [&] { deer.homeTile = 32 * 32; }, [&] { deer.homeTile = home; }},
        {"a negative home", [&] { deer.homeTile = -2; }, [&] { deer.homeTile = home; }},
        {"a rectangle left of the map", [&] { deer.roamX = -1; }, [&] { deer.roamX = roamX; }},
        {"a rectangle past the map", [&] { deer.roamX = 30; }, [&] { deer.roamX = roamX; }},
        {"an age that is no number", [&] { deer.age = std::nanf(""); }, [&] { deer.age = 1.0f; }},
        {"a centre off the map", [&] { herdOf->centre = 5000; }, [&] { herdOf->centre = At(4, 4); }},
        {"a negative region", [&] { herdOf->region = -1; }, [&] { herdOf->region = 0; }},
        {"a cell count off the grid", [&] { habitat->cells.SetCount(15); }, [&] { habitat->cells.SetCount(16); }},
        {"blocks per side off the map", [&] { habitat->blocksPerSide = 2; }, [&] { habitat->blocksPerSide = 4; }},
        {"regions per side off the map", [&] { habitat->herdsPerSide = 3; }, [&] { habitat->herdsPerSide = 2; }},
        {"a scan past the cells", [&] { habitat->scanIndex = 16; }, [&] { habitat->scanIndex = 0; }},
        {"a month timer past a month", [&] { habitat->monthTimer = System::Time(301.0f); },
         [&] { habitat->monthTimer = System::Time(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        const Bytes bytes = SaveManager(*entities);
        // Repaired straight after the save, before anything is checked, so the next case starts
        // from a valid world.
        c.repair();
        // A new manager for each case keeps the remains of a refused load out of the next one;
        // deleting it also exercises the teardown of whatever had been read.
        EntityManager* loaded = new EntityManager();
        EXPECT_FALSE(LoadManager(*loaded, bytes));
        delete loaded;
    }
    // Repaired, the world loads again.
    EntityManager* loaded = new EntityManager();
    // Shows that the repairs worked, and so that the refusals above came from the damage and not
    // from a world that could not load anyway.
    EXPECT_TRUE(LoadManager(*loaded, SaveManager(*entities)));
    delete loaded;
}

// Damaged saves of the animals' world load sound or not at all; what loads runs on.
TEST_F(AnimalPersistTest, DamagedAnimalSavesLoadSoundOrNotAtAll)
{
    Populate();
    const Bytes bytes = SaveManager(*entities);
    // A fixed seed repeats the same damage in every run, so a failing round can be reproduced.
    Mutations::Damage damage(8117);
    int32_t read = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        EntityManager* loaded = new EntityManager();
        if (LoadManager(*loaded, damage.Copy(bytes, round)))
        {
            ++read;
            AfterLoad(*loaded);
            // Thirty steps of half a second, 15 seconds of game time, so that bad values which got
            // through loading have a chance to show in the updates.
            for (int32_t step = 0; step < 30; ++step)
                loaded->Update(System::Time(0.5f));
        }
        delete loaded;
    }
    // If every damaged copy were refused, the updates above would never run and the test would
    // prove little; at least one has to load.
    EXPECT_GT(read, 0);
}
