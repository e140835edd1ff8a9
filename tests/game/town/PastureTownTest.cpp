// The shipped pasture on the data the build made, in the town of the start families: placed finished beside the
// storage yard, its gates open on its front row; given the cow as its kind and opened, it takes in the start's free
// cows, and animals are added as the developer panel adds them until it is full. Its females, grown and mated with
// their birth timers run out, give birth until it holds three past its room; it comes back the same from a save; its
// two herders butcher the oldest back to its room, and the milk laid at its gates and the meat reach the yard. A
// blight on its herd is logged, shows its haze, kills two cows in its month and ends. Each step within about 18,000
// sub-steps.
#include "game/town/TownScenario.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/PastureComponent.h"
#include "economy/PastureWork.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/StateMachineComponent.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/disasters/DiseaseComponent.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    constexpr const wchar_t* PastureTownKindPath = L"Game/Building/Pasture.rsc";
    constexpr const wchar_t* PastureTownCowPath = L"Game/Animals/Cow.rsc";
    // Game time a step may take: 18,000 sub-steps.
    constexpr float PastureTownStepSeconds = 300.0f;
    // Game time past a month that a blight of a month takes to end.
    constexpr float PastureTownPastEnd = 10.0f;
    // The shipped pasture's room for cows: 6 x 5 tiles at 4 a cow.
    constexpr int32_t PastureTownRoom = 7;

    ComponentEntity* PastureTownFind(const GameLoop& game)
    {
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (!entity->IsRemoved() && entity->GetComponent<PastureComponent>() != nullptr)
                return entity;
        }
        return nullptr;
    }

    AnimalComponent& PastureTownAnimal(const LivestockComponent* kept)
    {
        return *kept->entity->GetComponent<AnimalComponent>();
    }
}

TEST_F(TownScenario, APastureBreedsPastItsRoomIsButcheredBackAndItsMilkAndMeatReachTheYard)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const Object::ExternalPtr<ComponentDescription> cow = Kind(PastureTownCowPath);
    ASSERT_FALSE(cow.IsNull());
    game->townManager->SetClassLimit(TownManager::ClassFood, 100000);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(8, 7, x, y));
    ComponentEntity* entity = PlaceFinished(PastureTownKindPath, x + 1, y + 1);
    ASSERT_NE(nullptr, entity);
    const auto state = [&entity] { return entity->GetComponent<StateMachineComponent>()->machine.GetState(); };
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds, [&] { return state() == PastureComponent::InitialState; }))
        << state();
    PastureComponent* pasture = entity->GetComponent<PastureComponent>();
    ASSERT_EQ(2, pasture->GetGateCount());
    const MapComponent& footprint = *entity->GetComponent<MapComponent>();
    for (int32_t i = 0; i < pasture->GetGateCount(); ++i)
    {
        // Columns 2 and 3 of the front row, its fence opened there.
        const int32_t gate = pasture->GetGateTile(i);
        ASSERT_GE(gate, 0);
        EXPECT_EQ(footprint.x + 2 + i, game->tileMap->GetTileX(gate)) << i;
        EXPECT_EQ(footprint.y + footprint.height - 1, game->tileMap->GetTileY(gate)) << i;
        EXPECT_EQ(TileMap::FlatGround, game->tileMap->GetTileType(gate)) << i;
        EXPECT_EQ(nullptr, game->tileMap->GetOccupant(gate)) << i;
    }

    // The cow chosen, the pasture opened; the start's free cows come in, and the developer panel's animals fill it.
    const int32_t freeCows = game->townManager->GetLivestockCount();
    pasture->SetKind(cow.Get());
    EXPECT_EQ(PastureTownRoom, pasture->capacity);
    pasture->ToggleControl(PastureComponent::ControlOpen);
    ASSERT_NE(nullptr, Object::InternalPtr<PastureWork>::Cast(entity->GetComponent<WorkComponent>()->GetWork()));
    Run(1.0f);
    EXPECT_EQ(std::min(freeCows, PastureTownRoom), pasture->GetAnimalCount());
    while (pasture->GetAnimalCount() < PastureTownRoom)
        ASSERT_NE(nullptr, pasture->AddNewAnimal(nullptr));
    WorkPlaceComponent& employer = *entity->GetComponent<WorkPlaceComponent>();
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(employer.GetProfession(), entity);
    EXPECT_EQ(2, employer.GetWorkerCount());

    // All grown, all but the first female; the females mated with their births due in a second.
    const Object::ExternalPtr<ComponentDescription> milk = Good(L"milk");
    const Object::ExternalPtr<ComponentDescription> meat = Good(L"meat");
    const StorageComponent& stock = *Yard()->GetComponent<StorageComponent>();
    const int32_t milkBefore = stock.GetAmount(milk.Get());
    const int32_t meatBefore = stock.GetAmount(meat.Get());
    for (int32_t i = 0; i < pasture->GetAnimalCount(); ++i)
    {
        AnimalComponent& animal = PastureTownAnimal(pasture->GetAnimal(i));
        animal.age = 3.0f + static_cast<float>(i);
        animal.lifespan = 20.0f;
        animal.female = i > 0;
        if (i > 0)
        {
            animal.ChangeFlags(AnimalComponent::MayBreedFlag, 0);
            animal.breedTimer = System::Time(1.0f);
        }
    }
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds,
                         [&] { return pasture->GetAnimalCount() == PastureTownRoom + PastureComponent::BirthMargin; }))
        << pasture->GetAnimalCount();
    Run(5.0f);

    // Saved and restored overfull: the same kind, room and animals, each in the pasture.
    const int32_t herd = pasture->GetAnimalCount();
    EXPECT_LE(herd, PastureTownRoom + PastureComponent::BirthMargin);
    game = &SaveAndRestore();
    ASSERT_FALSE(game->HasRestoreFailed());
    entity = PastureTownFind(*game);
    ASSERT_NE(nullptr, entity);
    pasture = entity->GetComponent<PastureComponent>();
    EXPECT_EQ(Kind(PastureTownCowPath).Get(), pasture->kind.Get());
    EXPECT_EQ(PastureTownRoom, pasture->capacity);
    EXPECT_EQ(herd, pasture->GetAnimalCount());
    for (int32_t i = 0; i < pasture->GetAnimalCount(); ++i)
        EXPECT_EQ(pasture, pasture->GetAnimal(i)->pasture) << i;
    EXPECT_NE(nullptr, Object::InternalPtr<PastureWork>::Cast(entity->GetComponent<WorkComponent>()->GetWork()));

    // Butchered back to its room, the oldest first; the milk of the animals' products and the meat reach the yard.
    for (int32_t i = 0; i < pasture->GetAnimalCount(); ++i)
    {
        LivestockComponent& kept = *pasture->GetAnimal(i);
        kept.productTimer = System::Time(2.0f * 300.0f - 1.0f);
    }
    // The goods as the restored game's cache holds them.
    const Object::ExternalPtr<ComponentDescription> milkNow = Good(L"milk");
    const Object::ExternalPtr<ComponentDescription> meatNow = Good(L"meat");
    const StorageComponent& restoredStock = *Yard()->GetComponent<StorageComponent>();
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds, [&] { return pasture->GetAnimalCount() <= PastureTownRoom; }))
        << pasture->GetAnimalCount();
    EXPECT_EQ(PastureTownRoom, pasture->GetAnimalCount());
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds, [&] {
        return restoredStock.GetAmount(milkNow.Get()) > milkBefore &&
               restoredStock.GetAmount(meatNow.Get()) > meatBefore;
    })) << restoredStock.GetAmount(milkNow.Get()) << " " << restoredStock.GetAmount(meatNow.Get());
    EXPECT_GT(UnitsProduced(TownManager::ClassFood), 0);
}

// The shipped pasture's blight on a full herd of cows: the outbreak is logged with the pasture's name, its haze rises
// over the pasture, two cows die in its month, and it ends with its haze gone.
TEST_F(TownScenario, ABlightOnThePasturesHerdIsLoggedShownKillsTwoCowsAndEnds)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    const Object::ExternalPtr<ComponentDescription> cow = Kind(PastureTownCowPath);
    ASSERT_FALSE(cow.IsNull());
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(FindOpenGround(8, 7, x, y));
    ComponentEntity* entity = PlaceFinished(PastureTownKindPath, x + 1, y + 1);
    ASSERT_NE(nullptr, entity);
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds, [&] {
        return entity->GetComponent<StateMachineComponent>()->machine.GetState() == PastureComponent::InitialState;
    }));
    // The cow chosen and the pasture opened (a closed pasture holds its animals still); the start's free cows come
    // in, the developer panel's fill it.
    PastureComponent* pasture = entity->GetComponent<PastureComponent>();
    pasture->SetKind(cow.Get());
    pasture->ToggleControl(PastureComponent::ControlOpen);
    Run(1.0f);
    while (pasture->GetAnimalCount() < PastureTownRoom)
        ASSERT_NE(nullptr, pasture->AddNewAnimal(nullptr));
    for (int32_t i = 0; i < pasture->GetAnimalCount(); ++i)
    {
        AnimalComponent& animal = PastureTownAnimal(pasture->GetAnimal(i));
        animal.lifespan = 20.0f;
        animal.ChangeFlags(0, AnimalComponent::MayBreedFlag);
    }
    DiseaseComponent* blight = entity->GetComponent<DiseaseComponent>();
    const ParticleComponent* haze = entity->GetComponent<ParticleComponent>();
    ASSERT_NE(nullptr, blight);
    ASSERT_NE(nullptr, haze);
    ASSERT_GT(haze->GetEmitterCount(), 0);
    const int32_t logged = CountEvents(EventLog::EventDisease);

    blight->StartOutbreak();
    ASSERT_TRUE(blight->IsInOutbreak());
    EXPECT_EQ(logged + 1, CountEvents(EventLog::EventDisease));
    const std::wstring text(loop->eventLog->GetEntry(loop->eventLog->GetEntryCount() - 1).text.Get());
    EXPECT_NE(std::wstring::npos, text.find(L"Pasture")) << text;
    EXPECT_TRUE(haze->IsEmitterActive(0));
    // Its month and a little: it ends once the month has run out.
    ASSERT_TRUE(RunUntil(PastureTownStepSeconds + PastureTownPastEnd, [&] { return !blight->IsInOutbreak(); }));
    EXPECT_EQ(PastureTownRoom - 2, pasture->GetAnimalCount());
    Run(5.0f);
    EXPECT_FALSE(haze->IsEmitterActive(0));
}
