// The citizens of a new game on the data the build made: the start families are set up with names, ages, life spans
// and the shipped citizen values; a month of game time later each has aged and hungered by the month's share of its
// rates and shows its icons; a save brings every citizen back field by field. The shipped kind decides for itself,
// with the animations, held items and start goods its tasks use.
#include "game/application/ShippedDataGameLoop.h"
#include "X64Only.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelDescription.h"
#include "entity/StatusIconComponent.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace
{
    // Both tests that build a game pass this same seed, so each begins from the same inputs.
    constexpr int32_t CitizenSeed = 8088;

    // Takes entry 0 of the start condition list. A list that is missing or empty gives a null
    // pointer, and the callers assert on that.
    Object::ExternalPtr<MapGenerator> ShippedStartCondition()
    {
        const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/StartCondition/StartConditions.rsc"))));
        // The || binds tighter than the ?:, so both tests guard the fallback. Null is tested first
        // because the count is read through the pointer.
        return list.IsNull() || list->GetResourceCount() == 0 ? Object::ExternalPtr<MapGenerator>()
                                                              : list->GetResource<MapGenerator>(0);
    }

    // The citizens of the game in entity order, with their entity indexes.
    std::vector<std::pair<int32_t, CitizenComponent*>> CitizensOf(const GameLoop& game)
    {
        // The pointers are borrowed from the entities and hold only while those live. The index is
        // the slot in the entity manager, counting removed entities and other kinds too: with a
        // tree in slot 0 and a citizen in slot 1, the first pair has index 1.
        std::vector<std::pair<int32_t, CitizenComponent*>> citizens;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            // A removed entity is treated like one without the component: both give null, which
            // fails the condition.
            if (CitizenComponent* citizen = entity->IsRemoved() ? nullptr : entity->GetComponent<CitizenComponent>())
                citizens.emplace_back(i, citizen);
        }
        return citizens;
    }

    // The index of the citizen's entity in the game; -1 for none.
    int32_t IndexOf(const GameLoop& game, const CitizenComponent* citizen)
    {
        // A null citizen ends the loop before its first pass, so an unset link such as a missing
        // spouse becomes -1 and can be compared like a real index.
        for (int32_t i = 0; citizen != nullptr && i < game.entityManager->GetEntityCount(); ++i)
        {
            if (game.entityManager->GetEntity(i) == citizen->entity)
                return i;
        }
        return -1;
    }
}

TEST_F(ShippedDataGameLoop, StartCitizensLiveAMonthAndComeBackFromASaveFieldByField)
{
    X64_ONLY(X64Only::SameGame);
    // Both are filled in by FindShippedTerrain; the terrain is checked before anything uses it.
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    const TestLoadBit testLoadBit;
    // The start condition is loaded while testLoadBit is in place, and the load bit goes to 0
    // before the game is built. The null check waits until after that.
    const Object::ExternalPtr<MapGenerator> generator = ShippedStartCondition();
    Object::ExternalFactory::Get()->SetLoadBit(0);
    ASSERT_FALSE(generator.IsNull());
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Lifeford"), CitizenSeed, sizeIndex, true,
                                      generator.Get(), terrain.Get()));

    const auto citizens = CitizensOf(game);
    // Without a lower bound the loops over the citizens could run zero times and still pass.
    ASSERT_GE(citizens.size(), 8u);
    EXPECT_EQ(static_cast<int32_t>(citizens.size()), game.townManager->GetCitizenCount());
    // Both lists run parallel to citizens: ages[i] and hungers[i] belong to citizens[i]. They hold
    // the starting values that the month's change is measured from.
    std::vector<float> ages, hungers;
    for (const auto& [index, citizen] : citizens)
    {
        ASSERT_TRUE(citizen->Description.IsValid());
        const CitizenDescription& values = *citizen->Description.Get();
        EXPECT_FALSE(citizen->Name.IsEmpty());
        // The life span may lie anywhere in the band of base plus or minus tolerance, ends
        // included: a base of 60 with a tolerance of 10 would allow 50 to 70.
        EXPECT_GE(citizen->LifeSpan, values.LifeSpanBase - values.LifeSpanTolerance);
        EXPECT_LE(citizen->LifeSpan, values.LifeSpanBase + values.LifeSpanTolerance);
        EXPECT_EQ(values.StartHealth, citizen->Health);
        EXPECT_EQ(game.professions->laborer.Get(), citizen->Profession.Get());
        EXPECT_EQ(11, values.HeldItemMeshes.GetCount());
        ages.push_back(citizen->Age);
        hungers.push_back(citizen->Hunger);
    }

    // A month of game time in steps of a quarter second, ten sub-steps an update.
    const float step = 0.25f;
    // The hunger check further down takes a month as a twelfth of the rate and a second as a
    // 3600th of it; the two agree for a month of 300 seconds.
    const float month = CitizenComponent::MonthSeconds;
    game.toolController->speed = 10;
    // One update covers 10 sub-steps of 0.25 s, so 2.5 s of game time. A month of 300 s takes 300
    // / 2.5 = 120 updates; the cast drops a fraction, so another length could end up to one update
    // short.
    for (int32_t update = 0; update < static_cast<int32_t>(month / (step * 10.0f)); ++update)
    {
        // Path answers come from another thread. Waiting until it is idle gives each update its
        // answers at the same point in every run, whatever the speed of the machine.
        game.tileMap->GetPathThread()->WaitForIdle();
        // Update is handed the single sub-step; the factor of ten comes from the tool controller's
        // speed.
        EXPECT_TRUE(game.Update(System::Time(step)));
    }
    // The checks below read through the pointers gathered before the month, so the test stops here
    // if the number of citizens has changed.
    ASSERT_EQ(citizens.size(), CitizensOf(game).size());
    // Each citizen's last visit lies at most one round of the update groups before the end.
    const float lag = step * ComponentDescription::UpdateGroupCount;
    // A citizen is updated once per round of the groups, so his values can trail the clock by up
    // to that round. With 4 groups, for example, the lag would be 4 * 0.25 = 1 s.
    for (size_t i = 0; i < citizens.size(); ++i)
    {
        const CitizenComponent& citizen = *citizens[i].second;
        const CitizenDescription& values = *citizen.Description.Get();
        // AgingRate counts per second. The tolerance is what a citizen ages during the lag, plus a
        // little for the rounding of many small float additions.
        EXPECT_NEAR(ages[i] + month * values.AgingRate, citizen.Age, lag * values.AgingRate + 1e-4f);
        // HungerRate counts per 3600 s, hence the twelfth for the month and the division by 3600
        // for the lag. A rate of 12 would add 1 in the month and may be off by 12 / 3600 for each
        // second of lag.
        EXPECT_NEAR(hungers[i] + values.HungerRate / 12.0f, citizen.Hunger, lag * values.HungerRate / 3600.0f + 1e-3f);
        const StatusIconComponent* icons = citizen.entity->GetComponent<StatusIconComponent>();
        ASSERT_NE(nullptr, icons);
        EXPECT_TRUE(icons->IsStatusSet(CitizenComponent::IconHomeless));
        // Hunger and cold are compared with the citizen's own answer instead of a fixed value, so
        // the check holds whichever way the month left him.
        EXPECT_EQ(citizen.IsVeryHungry(), icons->IsStatusSet(CitizenComponent::IconVeryHungry));
        EXPECT_EQ(citizen.IsVeryCold(), icons->IsStatusSet(CitizenComponent::IconVeryCold));
        EXPECT_FALSE(icons->IsStatusSet(CitizenComponent::IconJobless));  // laborers work without a workplace
    }

    // A snapshot of one citizen without pointers into the game. Links to other citizens are kept
    // as entity indexes, because the restored game has objects of its own at other addresses.
    struct Saved
    {
        int32_t index, gender, variant, spouse, parent, firstDependant, next, previous, health, happiness;
        float age, lifeSpan, hunger, cold, healthValue, happinessValue;
        uint32_t factors, events;
        System::String name;
        std::wstring profession;  // resource paths: the restored game loads its resources anew
        std::wstring values;
        // Timers are kept as whole ticks, so they compare exactly without a conversion to seconds.
        int64_t healthTimer, happinessTimer;
    };
    // One function views both games, so a difference comes from the games and not from the way
    // they are read. The braces fill Saved by position: a member added or moved there must be
    // added or moved here too, and two swapped int32_t values would still compile.
    auto view = [](const GameLoop& of) {
        std::vector<Saved> seen;
        for (const auto& [index, c] : CitizensOf(of))
            seen.push_back(Saved{index, c->Gender, c->ClothingVariant, IndexOf(of, c->Spouse.Get()),
                                 IndexOf(of, c->Parent.Get()), IndexOf(of, c->FirstDependant.Get()),
                                 IndexOf(of, c->NextSibling.Get()), IndexOf(of, c->PrevSibling.Get()),
                                 c->Health > 0.0f, c->Happiness > 0.0f, c->Age, c->LifeSpan, c->Hunger, c->Cold,
                                 c->Health, c->Happiness, c->HealthFactors, c->HappinessEvents, c->Name,
                                 c->Profession->GetPath().Get(), c->Description->GetPath().Get(),
                                 c->HealthTimer.AsTicks(),
                                 c->HappinessTimer.AsTicks()});
        return seen;
    };
    // This must be taken before SaveAndRestore; afterwards only the two snapshots and the restored
    // game are used.
    const std::vector<Saved> before = view(game);
    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    const std::vector<Saved> after = view(restored);
    // Equal sizes keep after[i] in range in the loop below.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Saved& a = before[i];
        const Saved& b = after[i];
        // Equal indexes mean that each citizen came back in his old entity slot, which also gives
        // the link indexes below the same meaning in both games.
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(a.gender, b.gender);
        EXPECT_EQ(a.variant, b.variant);
        EXPECT_EQ(a.spouse, b.spouse);
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.firstDependant, b.firstDependant);
        EXPECT_EQ(a.next, b.next);
        EXPECT_EQ(a.previous, b.previous);
        // Floats are compared exactly here, unlike after the month: a save must return the stored
        // value itself, with no rounding allowed.
        EXPECT_EQ(a.age, b.age);
        EXPECT_EQ(a.lifeSpan, b.lifeSpan);
        EXPECT_EQ(a.hunger, b.hunger);
        EXPECT_EQ(a.cold, b.cold);
        EXPECT_EQ(a.healthValue, b.healthValue);
        EXPECT_EQ(a.happinessValue, b.happinessValue);
        EXPECT_EQ(a.factors, b.factors);
        EXPECT_EQ(a.events, b.events);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.profession, b.profession);
        EXPECT_EQ(a.values, b.values);
        EXPECT_EQ(a.healthTimer, b.healthTimer);
        EXPECT_EQ(a.happinessTimer, b.happinessTimer);
    }
    EXPECT_EQ(static_cast<int32_t>(after.size()), restored.townManager->GetCitizenCount());
}

// The shipped citizen kind has the AI and what the AI needs beside it (the citizen, its character, the storage it
// carries in); both bodies have the animations the tasks play, 0 idle to 19 the work with held item 10, and the held
// items 0 to 10 (tools, then the empty and the loaded cart) are meshes. The start condition stocks the yard, which
// takes them, with food, tools of some uses and logs.
TEST_F(ShippedDataGameLoop, TheShippedCitizenDecidesForItselfWithTheAnimationsItemsAndGoodsOfItsTasks)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(L"Game/Citizen/Citizen.rsc")};
    ASSERT_TRUE(kind.IsValid());
    // The descriptions are looked up by class in the kind's own list; a null here means that the
    // kind lacks that component.
    const CitizenAIDescription* mind = kind->GetDescription<CitizenAIDescription>();
    ASSERT_NE(nullptr, mind);
    EXPECT_EQ(CitizenAIComponent::TypeId(), mind->GetComponentType());
    EXPECT_NE(nullptr, kind->GetDescription<CharacterDescription>());
    EXPECT_NE(nullptr, kind->GetDescription<StorageDescription>());
    const CitizenDescription* values = kind->GetDescription<CitizenDescription>();
    ASSERT_NE(nullptr, values);

    const ModelDescription* model = kind->GetDescription<ModelDescription>();
    ASSERT_NE(nullptr, model);
    for (int32_t set : {CitizenComponent::MaleModelSet, CitizenComponent::FemaleModelSet})
    {
        const ModelSet* bodies = model->GetModelSet(set);
        ASSERT_NE(nullptr, bodies) << set;
        ASSERT_TRUE(bodies->animationGroup.IsValid()) << set;
        // The highest animation needed is the one for work with the last item. With tool work
        // starting at 9 and the loaded cart as item 10 that is index 19, so the group needs at
        // least 9 + 10 + 1 = 20 animations.
        EXPECT_GE(bodies->animationGroup->GetAnimationCount(),
                  static_cast<int32_t>(CitizenComponent::FirstToolWorkAnimation) + CitizenComponent::LoadedCartItem + 1)
            << set;
    }
    // The count must match exactly, so that the loaded cart is the last valid index into the
    // meshes.
    ASSERT_EQ(CitizenComponent::LoadedCartItem + 1, values->HeldItemMeshes.GetCount());
    for (int32_t item = 0; item < values->HeldItemMeshes.GetCount(); ++item)
        EXPECT_TRUE(values->HeldItemMeshes[item].IsValid()) << item;

    const Object::ExternalPtr<MapGenerator> generator = ShippedStartCondition();
    ASSERT_FALSE(generator.IsNull());
    const Object::ExternalPtr<ComponentDescription> yard{System::Filename(L"Game/Building/StorageYard.rsc")};
    ASSERT_TRUE(yard.IsValid());
    const StorageDescription* room = yard->GetDescription<StorageDescription>();
    ASSERT_NE(nullptr, room);
    const Object::ExternalPtr<ComponentDescription> tools{System::Filename(L"Game/Goods/Goods.rsc:tools")};
    ASSERT_TRUE(tools.IsValid());
    EXPECT_GE(tools->GetDescription<RawMaterialDescription>()->useCount, 1);
    // For each use two things must hold: the yard accepts such goods and the start condition
    // supplies some.
    for (uint32_t flag : {RawMaterialDescription::FlagFood, RawMaterialDescription::FlagTools,
                          RawMaterialDescription::FlagWood})
    {
        // One shared bit is enough; the yard's mask may accept many other goods besides.
        EXPECT_NE(0u, room->acceptedMask & flag) << flag;
        int32_t stocked = 0;
        // StartGoodsMasks and startGoods are parallel arrays, and slot g of one describes slot g
        // of the other. Amounts are summed over the slots that carry the flag, so slots of 0 and
        // 40 food give 40 and a single filled slot is enough.
        for (int32_t g = 0; g < MapGenerator::StartGoodsCount; ++g)
            stocked += (MapGenerator::StartGoodsMasks[g] & flag) != 0 ? generator->startGoods[g] : 0;
        EXPECT_GT(stocked, 0) << flag;
    }
}

TEST_F(ShippedDataGameLoop, TheShippedDiseasesAreNamedAndTheFirstCaseLogsOneOutbreak)
{
    X64_ONLY(X64Only::SameGame);
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, terrain, sizeIndex);
    ASSERT_FALSE(terrain.IsNull());
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<MapGenerator> generator = ShippedStartCondition();
    Object::ExternalFactory::Get()->SetLoadBit(0);
    ASSERT_FALSE(generator.IsNull());
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Lifeford"), CitizenSeed, sizeIndex, true,
                                      generator.Get(), terrain.Get()));

    // Two diseases, each named and drawn with a weight.
    ASSERT_TRUE(game.diseases.IsValid());
    // An entry that is not a Disease gives null and is left out, so the count below covers
    // diseases only.
    std::vector<Disease*> kinds;
    for (int32_t i = 0; i < game.diseases->GetResourceCount(); ++i)
    {
        if (Disease* kind = game.diseases->GetResource<Disease>(i).Get())
            kinds.push_back(kind);
    }
    // This stops the test when the count is wrong, since kinds[0] is used further down.
    ASSERT_EQ(2u, kinds.size());
    for (const Disease* kind : kinds)
    {
        EXPECT_FALSE(kind->GetName().IsEmpty());
        EXPECT_GT(kind->Weight, 0.0f);
        EXPECT_GT(kind->Survival, 0.0f);
    }

    // The first case of a healthy town is announced once, with the disease's name; a second case is not.
    const auto citizens = CitizensOf(game);
    ASSERT_GE(citizens.size(), 2u);
    // Clearing every timer makes the whole town healthy first; someone already ill would mean that
    // the infection below is not the first case.
    for (const auto& [index, citizen] : citizens)
        citizen->IllnessTimer = System::Time();
    // Entries count from 0, so the old count is also the index of the next one: with 3 entries
    // logged, the outbreak is entry 3.
    const int32_t logged = game.eventLog->GetEntryCount();
    citizens[0].second->Infect(kinds[0]);
    // The second citizen gets the same disease while the first still has it, which is the case
    // that must stay silent.
    citizens[1].second->Infect(kinds[0]);
    EXPECT_TRUE(citizens[0].second->IsSick());
    EXPECT_TRUE(citizens[1].second->IsSick());
    // One entry after two infections shows both halves at once: the first case was logged and the
    // second was not. It also makes sure that the entry read next exists.
    ASSERT_EQ(logged + 1, game.eventLog->GetEntryCount());
    const EventLog::Entry& outbreak = game.eventLog->GetEntry(logged);
    EXPECT_EQ(EventLog::EventOutbreak, outbreak.type);
    const System::String name = kinds[0]->GetName();
    // The message may hold other words around the name, so the name is searched for inside it.
    EXPECT_NE(nullptr, wcsstr(static_cast<const wchar_t*>(outbreak.text), static_cast<const wchar_t*>(name)));
}
