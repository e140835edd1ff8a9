// Kept animals: the town's free livestock, pastures taking and giving animals, products by interval, and the
// pasture's footprint as the roaming rectangle again after a load.
#include "game/world/animals/AnimalFixture.h"

#include "economy/TownManager.h"

#include <gtest/gtest.h>

using namespace AnimalFixture;

namespace
{
    bool IsFree(const TownManager& town, const LivestockComponent* kept)
    {
        for (int32_t i = 0; i < town.GetLivestockCount(); ++i)
        {
            if (town.GetLivestock(i) == kept)
                return true;
        }
        return false;
    }
}

// A free animal is on the town's list and makes nothing; in a pasture it roams the footprint and makes one product
// per interval, several in one tick when several intervals passed.
TEST_F(AnimalTest, PasturedAnimalsMakeProductsAndFreeOnesAreListed)
{
    ComponentEntity* cow = AddAnimal(keptKind, 5, 5, true);
    LivestockComponent& kept = *cow->GetComponent<LivestockComponent>();
    EXPECT_TRUE(IsFree(town, &kept));
    EXPECT_EQ(1, town.GetLivestockCount());
    kept.Tick(System::Time(1000.0f));
    EXPECT_EQ(System::Time(), kept.productTimer);

    PastureComponent* pasture = AddPasture(10, 12, 6, 4);
    kept.SetPasture(pasture);
    EXPECT_FALSE(IsFree(town, &kept));
    ASSERT_EQ(1, pasture->GetAnimalCount());
    EXPECT_EQ(&kept, pasture->GetAnimal(0));
    EXPECT_EQ((std::vector<int32_t>{10, 12, 6, 4}), RectOf(AnimalOf(cow)));
    EXPECT_FALSE(AnimalOf(cow).IsFreeRoaming());

    // One month a product: 3.5 months in one tick make three, the half month waits.
    kept.Tick(System::Time(3.5f * 300.0f));
    EXPECT_EQ(3, pasture->produce);
    EXPECT_EQ(System::Time(150.0f), kept.productTimer);
    kept.Tick(System::Time(150.0f));
    EXPECT_EQ(3, pasture->produce);
    kept.Tick(System::Time(0.5f));
    EXPECT_EQ(4, pasture->produce);

    // Setting the same pasture again changes nothing.
    kept.SetPasture(pasture);
    EXPECT_EQ(1, pasture->GetAnimalCount());
    EXPECT_EQ(0, town.GetLivestockCount());

    // Without a product kind nothing is made.
    livestock->productTemplate = nullptr;
    kept.Tick(System::Time(900.0f));
    EXPECT_EQ(4, pasture->produce);

    // Leaving the world takes it out of its pasture.
    entities->DestroyEntity(cow);
    EXPECT_EQ(0, pasture->GetAnimalCount());
    EXPECT_EQ(0, town.GetLivestockCount());
}

// From one pasture straight to another the animal gets a home where it stands, then the new footprint; it is never
// listed free in between. Let go, it roams free around where it stands and is listed.
TEST_F(AnimalTest, MovingBetweenPasturesNeverListsTheAnimalFree)
{
    PastureComponent* first = AddPasture(2, 2, 4, 4);
    PastureComponent* second = AddPasture(20, 20, 8, 6);
    ComponentEntity* cow = AddAnimal(keptKind, 3, 3);
    LivestockComponent& kept = *cow->GetComponent<LivestockComponent>();
    kept.SetPasture(first);
    ASSERT_EQ(0, town.GetLivestockCount());

    // The new home is the tile it stands on, set while it moves over; then the second footprint.
    kept.SetPasture(second);
    EXPECT_EQ(At(3, 3), AnimalOf(cow).homeTile);
    EXPECT_EQ(0, first->GetAnimalCount());
    EXPECT_EQ(1, second->GetAnimalCount());
    EXPECT_EQ(0, town.GetLivestockCount());
    EXPECT_EQ((std::vector<int32_t>{20, 20, 8, 6}), RectOf(AnimalOf(cow)));
    EXPECT_FALSE(AnimalOf(cow).IsFreeRoaming());

    kept.SetPasture(nullptr);
    EXPECT_EQ(0, second->GetAnimalCount());
    EXPECT_TRUE(IsFree(town, &kept));
    EXPECT_TRUE(AnimalOf(cow).IsFreeRoaming());
    EXPECT_EQ((std::vector<int32_t>{1, 1, 5, 5}), RectOf(AnimalOf(cow)));
}

// After a load a kept animal read without a roaming rectangle takes its pasture's footprint; one read with the square
// its moved home gave it roams on there, as the game that was saved does.
TEST_F(AnimalTest, AfterLoadTheFootprintIsTheRoamingRectangleAgain)
{
    PastureComponent* pasture = AddPasture(8, 9, 5, 7);
    ComponentEntity* cow = AddAnimal(keptKind, 10, 10);
    cow->GetComponent<LivestockComponent>()->SetPasture(pasture);
    AnimalComponent& kept = AnimalOf(cow);
    kept.SetRoamingRect(TileRect());
    cow->AfterLoad();
    EXPECT_EQ((std::vector<int32_t>{8, 9, 5, 7}), RectOf(kept));
    kept.SetRoamingRect(TileRect{8, 8, 5, 5});
    cow->AfterLoad();
    EXPECT_EQ((std::vector<int32_t>{8, 8, 5, 5}), RectOf(kept));
    // A free-roaming animal keeps its own.
    kept.ChangeFlags(AnimalComponent::FreeRoamingFlag, 0);
    kept.SetRoamingRect(TileRect());
    cow->AfterLoad();
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), RectOf(kept));
}
