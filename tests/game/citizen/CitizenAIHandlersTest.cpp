// The citizen AI's handlers when they find what they look for, on a running game of the test's own: per task kind a
// table of the citizen's surroundings and the task queued (read back from the stack), the cooldown left, the
// personal-task mark and the status icons; leisure's draws in their order; the hunger and cold interrupts that
// succeed; an unloading before the requested kind; and a game saved in the middle of a task.
#include "game/citizen/CitizenAIFixture.h"
#include "game/citizen/TaskSteps.h"

#include "economy/HealerComponent.h"
#include "economy/HappinessComponent.h"
#include "entity/InteractComponent.h"
#include "entity/MapDescription.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using TaskSteps::As;
    using TaskSteps::Steps;
    // Goods and their amounts, in the order stored.
    using Stock = std::initializer_list<std::pair<ComponentDescription*, int32_t>>;

    // Tiles: the citizen stands at 10,10, its home's door at 10,13, both in the path block of 8 x 8 tiles from 8,8;
    // the store stands at 17,10 in the next block, farther by the town's travel distances. High land along x = 20
    // cuts off everything east of it.
    constexpr int32_t HomeX = 10;
    constexpr int32_t HomeY = 13;
    constexpr int32_t StoreX = 17;
    constexpr int32_t StoreY = 10;
    constexpr int32_t CutOffX = 25;
    constexpr int32_t WorkBefore = 7;
    constexpr uint32_t ErrandBefore = 5;

    struct CitizenAIHandlers : CitizenAIFixture::CitizenMind, TaskSteps::TaskReader
    {
        void SetUp() override
        {
            CitizenMind::SetUp();
            // High land along x = 20 and around the corner tile 0,0.
            std::vector<std::string> rows(CitizenFixture::NatureMapSize, std::string(21, '.'));
            for (std::string& row : rows)
                row[20] = '#';
            rows[0][1] = '#';
            rows[1][0] = '#';
            rows[1][1] = '#';
            Picture(rows);
            values->HealthPeriod = 2.0f;
            values->ErrandRetryDelay = 0.5f;
            values->SchoolStay = 6.0f;
            values->HospitalStay = 7.0f;
            teachers = NewProfession();
            values->SchoolProfession = Object::ExternalPtr<Profession>(teachers);
            UseLaborers()->carryCapacity = 4;
            bread = Material(L"Bread", RawMaterialDescription::FlagFood);
            loaf = Material(L"Loaf", RawMaterialDescription::FlagFood, 0, true);
            loaf->GetDescription<RawMaterialDescription>()->storageSize = 2;
            logs = Material(L"Logs", RawMaterialDescription::FlagFuel);
            shirt = Material(L"Shirt", RawMaterialDescription::FlagClothes);
            coat = Material(L"Coat", RawMaterialDescription::FlagClothes | RawMaterialDescription::FlagWarmClothing);
            axe = Material(L"Axe", RawMaterialDescription::FlagTools, 40);
            herbs = Material(L"Herbs", RawMaterialDescription::FlagHerbs);
            sage = Material(L"Sage", RawMaterialDescription::FlagHerbs, 0, true);
            mint = Material(L"Mint", RawMaterialDescription::FlagHerbs, 0, true);
            goods = {{bread, "bread"}, {loaf, "loaf"}, {logs, "logs"}, {shirt, "shirt"}, {coat, "coat"},
                     {axe, "axe"},     {herbs, "herbs"}, {sage, "sage"}, {mint, "mint"}};
        }

        ComponentDescription* Material(const wchar_t* name, uint32_t flags, int32_t useCount = 0,
                                       bool favourite = false)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = flags;
            material->useCount = useCount;
            material->favourite = favourite;
            Cache(material, UniquePath(L"Citizens", name));
            return Kind(name, {material});
        }

        // A fresh town around a fresh adult in good order at 10,10 who is on a Work and on an errand.
        void Fresh(float age = 5.0f)
        {
            Forget();
            values->HappinessSearchDistance = 20;
            map->SetBlockingAt(At(10, 10), nullptr);
            map->SetOccupantAt(nullptr, TileMap::FlatGround, At(12, 12));
            citizen = Settled(age);
            citizen->entity->GetComponent<ModelComponent>()->SetTransform(TileCentre(10, 10), 0.0f);
            citizen->CurrentWorkId = WorkBefore;
            citizen->Errand = ErrandBefore;
            citizen->HealthFactors = 0;
            names = {{citizen->entity, "citizen"}};
            store = nullptr;
            places.clear();
        }

        // The town forgets the buildings the last row registered.
        void Forget()
        {
            for (const std::function<void()>& forget : registered)
                forget();
            registered.clear();
        }

        ComponentEntity* Named(ComponentEntity* entity, const char* name)
        {
            names[entity] = name;
            return entity;
        }

        ComponentEntity* Store(Stock stock,
                               int32_t x = StoreX, int32_t y = StoreY)
        {
            store = Named(StorageAt(x, y, 0xFFFFFFFFu, 1000), "store");
            registered.push_back([this, at = store] { town.RemoveStorageLocation(at); });
            for (const auto& [good, amount] : stock)
                store->GetComponent<StorageComponent>()->AddAmount(good, amount);
            return store;
        }

        // A residence of the town with the goods in its larder; warm unless asked.
        ComponentEntity* House(int32_t x, int32_t y, Stock stock,
                               bool warm = true, const char* name = "house")
        {
            ComponentEntity* house = Named(Home(x, y), name);
            registered.push_back([this, house] { town.RemoveResidence(house); });
            for (const auto& [good, amount] : stock)
                house->GetComponent<StorageComponent>()->AddAmount(good, amount);
            if (!warm)
                house->GetComponent<ResidenceComponent>()->WarmTemperature = 1000.0f;
            return house;
        }

        // The citizen's home.
        ComponentEntity* Housed(Stock stock,
                                bool warm = true, int32_t x = HomeX, int32_t y = HomeY)
        {
            ComponentEntity* home = House(x, y, stock, warm, "home");
            citizen->SetHome(home, 0);
            return home;
        }

        ComponentEntity* Healer(int32_t x, int32_t y, bool staffed = true)
        {
            HealerDescription* treats = new HealerDescription();
            Cache(treats, UniquePath(L"Citizens", L"Healer"));
            ComponentEntity* healer = Named(
                Building(L"Healer", x, y, {treats, Describe("employer", WorkPlaceComponent::TypeId())}), "healer");
            if (staffed)
                CitizenAt(x, y, 30.0f)->SetWorkplace(healer);
            town.AddHealer(healer->GetComponent<HealerComponent>());
            registered.push_back([this, healer] { town.RemoveHealer(healer->GetComponent<HealerComponent>()); });
            return healer;
        }

        // The citizen joins the building from its door and returns to 10,10.
        void Join(AttendanceComponent* place)
        {
            ModelComponent* body = citizen->entity->GetComponent<ModelComponent>();
            body->SetTransform(DoorOf(place), 0.0f);
            ASSERT_TRUE(place->AddAttendee(citizen));
            body->SetTransform(TileCentre(10, 10), 0.0f);
        }
        static Math::Vector3 DoorOf(const Component* place)
        {
            return place->entity->GetComponent<InteractComponent>()->GetPoint(InteractDescription::UsePoint, 0,
                                                                              nullptr);
        }

        AttendanceComponent* Place(int32_t x, int32_t y, const char* name)
        {
            AttendanceComponent* place = Attendance(x, y, teachers);
            Named(place->entity, name);
            places.push_back(place);
            registered.push_back([this, place] { town.RemoveAttendance(place); });
            return place;
        }

        static uint32_t Bits(const ComponentEntity* entity)
        {
            return entity->GetComponent<StatusIconComponent>()->GetStatusBits();
        }

        ActionStack& Stack() const { return citizen->GetCharacter()->actions; }
        CitizenAIComponent* Mind() const { return AI(citizen); }

        // What a table row expects of a start of its kind.
        struct Case
        {
            const char* what;
            std::function<void(CitizenAIHandlers&)> world;
            bool started;
            Steps steps;
            float cooldown = 0.0f;
            int32_t requested = NoCitizenTask;  // the kind left to start after unloading
            std::function<void(CitizenAIHandlers&)> check = nullptr;
            // In place of steps, the task that the draws give: read from a copy of the generator taken once the
            // world is made.
            std::function<Steps(CitizenAIHandlers&, System::Random&)> drawn = nullptr;
        };

        // Each row on a fresh town: the start's answer, the task read back with the AI's completion, the kind's
        // cooldown, the requested kind and the personal-task mark (the errand of a home errand, else none) exactly
        // when the handler queued a task of the citizen's own.
        void Run(int32_t kind, const std::vector<Case>& cases, float age = 5.0f)
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.what);
                Fresh(age);
                c.world(*this);
                System::Random draws = random;
                const Steps expected = c.drawn ? c.drawn(*this, draws) : c.steps;
                CitizenAIComponent* ai = Mind();
                EXPECT_EQ(c.started, ai->StartTask(kind));
                if (c.requested == NoCitizenTask)
                {
                    EXPECT_EQ(expected, Queued());
                }
                else
                {
                    EXPECT_FALSE(Stack().IsEmpty());
                }
                if (!Stack().IsEmpty())
                {
                    EXPECT_EQ("tell citizen ai 0 with none 0", StepOf(Stack().GetCompletion()));
                }
                EXPECT_EQ(System::Time(c.cooldown), ai->cooldowns[kind]);
                EXPECT_EQ(c.requested, ai->requestedTask);
                // An unloading marks the citizen by itself.
                const bool marked = c.started && kind != TaskFollowParent;
                const bool errandKind =
                    c.requested == NoCitizenTask && (kind == TaskStockHomeFood || kind == TaskStockHomeFuel);
                const uint32_t errand = errandKind ? static_cast<uint32_t>(kind - TaskStockHomeFood + 1) : 0u;
                EXPECT_EQ(marked ? CitizenComponent::NoWork : WorkBefore, citizen->CurrentWorkId);
                EXPECT_EQ(marked, (citizen->HealthFactors & CitizenComponent::HealthBusy) != 0);
                EXPECT_EQ(marked ? errand : ErrandBefore, citizen->Errand);
                if (c.check)
                    c.check(*this);
                Stack().AbortAll();
            }
        }

        // The walk on top of the stack.
        const MoveTo* Walk() const { return As<MoveTo>(Stack().GetChain(Stack().GetTop())); }

        // A happiness building of a visited kind and the margin, its door on the tile, its footprint the rectangle
        // (not on the tile map), providing or not, registered with the town when asked.
        ComponentEntity* Tavern(int32_t doorX, int32_t doorY, int32_t x, int32_t y, int32_t size, int32_t margin,
                                bool listed, bool providing = true)
        {
            HappinessDescription* fun = new HappinessDescription();
            fun->kind = 2;
            fun->visitMargin = margin;
            Cache(fun, UniquePath(L"Citizens", L"Fun"));
            ComponentEntity* tavern = Named(Building(L"Tavern", doorX, doorY, {fun, Plot()}), "tavern");
            tavern->GetComponent<MapComponent>()->SetRect(x, y, size, size, 0);
            tavern->GetComponent<HappinessComponent>()->providing = providing;
            if (listed)
            {
                HappinessComponent* visited = tavern->GetComponent<HappinessComponent>();
                town.AddHappiness(visited);
                registered.push_back([this, visited] { town.RemoveHappiness(visited); });
            }
            return tavern;
        }
        MapDescription* Plot()
        {
            MapDescription* plot = new MapDescription();
            plot->occupyOnAdd = false;
            Cache(plot, UniquePath(L"Citizens", L"Plot"));
            return plot;
        }

        // The leisure task the draws give from the candidate: a tile of the rectangle widened by the margin (inside
        // the map, of a type up to flat ground, reachable), then the offsets dy and dx and the stay; a visit of the
        // building when named. The walk's exact target goes to strollTarget.
        Steps Visit(System::Random& draws, int32_t x, int32_t y, int32_t size, int32_t margin, const char* visited)
        {
            const int32_t from = citizen->GetTile();
            std::vector<int32_t> tiles;
            for (int32_t ty = y - margin; ty < y + size + margin; ++ty)
            {
                for (int32_t tx = x - margin; tx < x + size + margin; ++tx)
                {
                    const int32_t n = CitizenFixture::NatureMapSize;
                    if (tx >= 0 && ty >= 0 && tx < n && ty < n && map->GetTileType(At(tx, ty)) <= TileMap::FlatGround &&
                        map->IsReachable(TileMap::WalkableTypes, from, At(tx, ty)))
                        tiles.push_back(At(tx, ty));
                }
            }
            EXPECT_FALSE(tiles.empty());
            const int32_t tile = tiles[draws.Rand(static_cast<uint32_t>(tiles.size()))];
            const float dy = 0.33f * draws.RandFloatTol();
            const float dx = 0.33f * draws.RandFloatTol();
            const float stay = 10.0f + 5.0f * draws.RandFloatTol();
            strollTarget = map->GetTileGroundPosition(tile, false, nullptr) + Math::Vector3(dx, dy, 0.0f);
            Steps steps = {"walk 1 to " + Tile(strollTarget) + " mask e1f",
                           "play 0 " + Seconds(System::Time(stay)) + " on citizen"};
            if (visited != nullptr)
            {
                steps.push_back(std::string("tell ") + visited + " happiness 0 with none 0");
                steps.push_back("tell citizen citizen 8 with none 0");
            }
            return steps;
        }

        // The first seed from 1 on whose generator passes the test.
        static uint32_t SeedWhere(const std::function<bool(System::Random&)>& test)
        {
            uint32_t seed = 1;
            for (System::Random draws(seed); !test(draws); draws = System::Random(++seed))
            {
            }
            return seed;
        }

        Math::Vector3 strollTarget;

        // Steps the stack until the test holds, at most the count; whether it held.
        bool StepUntil(const std::function<bool()>& done, int32_t maxSteps = 2000)
        {
            for (int32_t i = 0; i < maxSteps && !done(); ++i)
                Stack().Update(step);
            return done();
        }

        const System::Time step{static_cast<int64_t>(16667)};
        // What the rows registered with the town, taken out again for the next row.
        std::vector<std::function<void()>> registered;
        // The row's store and schools or hospitals, in the order made.
        ComponentEntity* store = nullptr;
        std::vector<AttendanceComponent*> places;
        Profession* teachers = nullptr;
        ComponentDescription* bread = nullptr;
        ComponentDescription* loaf = nullptr;
        ComponentDescription* logs = nullptr;
        ComponentDescription* shirt = nullptr;
        ComponentDescription* coat = nullptr;
        ComponentDescription* axe = nullptr;
        ComponentDescription* herbs = nullptr;
        ComponentDescription* sage = nullptr;
        ComponentDescription* mint = nullptr;
    };

    using H = CitizenAIHandlers;
    const std::string Mask = " mask e1f";

    std::string WalkTo(int32_t x, int32_t y, int32_t animation = 1)
    {
        return "walk " + std::to_string(animation) + " to " + std::to_string(x) + "," + std::to_string(y) + Mask;
    }
}

// Hungry, the citizen eats at the nearest food (an empty house or its home among them, warming where the place is a
// warm residence), else from its home where it stands; peckish, at its reachable stocked home's door (warming), else
// at the nearest food supply. Nothing found waits 3.75 s.
TEST_F(CitizenAIHandlers, EatingTakesTheNearestFoodTheHomeOrTheSupply)
{
    auto hungry = [](H& t) { t.citizen->Hunger = 80.0f; };
    auto peckish = [](H& t) { t.citizen->Hunger = 60.0f; };
    const Steps atStore = {WalkTo(StoreX, StoreY), "work 8 2s face keep", "tell citizen citizen 2 with store 0"};
    const Steps atHome = {WalkTo(HomeX, HomeY), "work 8 2s face keep", "tell citizen citizen 2 with home 0",
                          "tell citizen citizen 0 with home 0"};
    const std::vector<H::Case> cases = {
        {"hungry: the store", [&](H& t) { hungry(t); t.Store({{t.bread, 5}}); }, true, atStore},
        {"hungry: the warm home nearer than the store",
         [&](H& t) {
             hungry(t);
             t.Store({{t.bread, 5}});
             t.Housed({{t.bread, 2}});
         },
         true, atHome},
        {"hungry: a cold home",
         [&](H& t) {
             hungry(t);
             t.Housed({{t.bread, 2}}, false);
         },
         true, {WalkTo(HomeX, HomeY), "work 8 2s face keep", "tell citizen citizen 2 with home 0"}},
        {"hungry: an empty warm house nearer than the store",
         [&](H& t) {
             hungry(t);
             t.Store({{t.bread, 5}});
             t.House(12, 10, {{t.bread, 1}});
         },
         true, {WalkTo(12, 10), "work 8 2s face keep", "tell citizen citizen 2 with house 0",
                "tell citizen citizen 0 with house 0"}},
        {"hungry: the stocked warm home out of reach, eaten from where the citizen stands",
         [&](H& t) {
             hungry(t);
             t.Housed({{t.bread, 2}}, true, CutOffX, 10);
         },
         true, {WalkTo(10, 10), "work 8 2s face keep", "tell citizen citizen 2 with home 0",
                "tell citizen citizen 0 with home 0"}},
        {"peckish: the home's door, though a store stands beside the citizen",
         [&](H& t) {
             peckish(t);
             t.Store({{t.bread, 5}}, 11, 10);
             t.Housed({{t.bread, 2}}, false);
         },
         true, atHome},
        {"peckish: an empty house passed over for the store",
         [&](H& t) {
             peckish(t);
             t.Store({{t.bread, 5}});
             t.House(12, 10, {{t.bread, 1}});
         },
         true, atStore},
        {"peckish: a home without food",
         [&](H& t) {
             peckish(t);
             t.Store({{t.bread, 5}});
             t.Housed({{t.logs, 2}});
         },
         true, atStore},
        {"peckish: the stocked home out of reach",
         [&](H& t) {
             peckish(t);
             t.Store({{t.bread, 5}});
             t.Housed({{t.bread, 2}}, true, CutOffX, 10);
         },
         true, atStore},
        {"hungry: nothing to eat", [&](H& t) { hungry(t); t.Store({{t.logs, 5}}); }, false, {}, 3.75f},
    };
    Run(TaskEat, cases);
}

// Cold, the citizen warms up in the nearest reachable warm residence, else in its own warm home; chilly, only at
// home. Nothing warm waits 3.75 s.
TEST_F(CitizenAIHandlers, WarmingUpTakesTheNearestWarmResidenceOrTheWarmHome)
{
    auto cold = [](H& t) { t.citizen->Cold = 80.0f; };
    auto chilly = [](H& t) { t.citizen->Cold = 60.0f; };
    auto warmUp = [](int32_t x, int32_t y, const char* place) {
        return Steps{WalkTo(x, y), "work 8 4s face keep", std::string("tell citizen citizen 0 with ") + place + " 0"};
    };
    const std::vector<H::Case> cases = {
        {"cold: the nearest warm house",
         [&](H& t) {
             cold(t);
             t.House(12, 10, {});
             t.Housed({});
         },
         true, warmUp(12, 10, "house")},
        {"cold: a cold house passed over for the warm home",
         [&](H& t) {
             cold(t);
             t.House(12, 10, {}, false);
             t.Housed({});
         },
         true, warmUp(HomeX, HomeY, "home")},
        {"cold: the warm home out of reach is still the home",
         [&](H& t) {
             cold(t);
             t.Housed({}, true, CutOffX, 10);
         },
         true, warmUp(CutOffX, 10, "home")},
        {"chilly: the warm home, though a warm house is nearer",
         [&](H& t) {
             chilly(t);
             t.House(12, 10, {});
             t.Housed({});
         },
         true, warmUp(HomeX, HomeY, "home")},
        {"chilly: a cold home",
         [&](H& t) {
             chilly(t);
             t.House(12, 10, {});
             t.Housed({}, false);
         },
         false, {}, 3.75f},
    };
    Run(TaskWarmUp, cases);
}

// Clothing and tools wait 75 s after every start; the unit is reserved from the queueing, warm clothing gives
// message 7, plain 6, tools message 1 with their use count. Without tools in town the citizen shows its icon 4.
TEST_F(CitizenAIHandlers, ClothingAndToolsAreFetchedFromTheSupplyAndWait75Seconds)
{
    auto unclothed = [](H& t) { t.citizen->ClothingLevel = CitizenComponent::NoClothing; };
    auto fetch = [](const char* good, const std::string& message) {
        return Steps{WalkTo(StoreX, StoreY), "work 8 1s face keep",
                     std::string("use from store ") + good + " 1 reserved", "tell citizen citizen " + message};
    };
    auto reserved = [](ComponentDescription* H::*good) {
        return [good](H& t) { EXPECT_EQ(1, t.store->GetComponent<StorageComponent>()->GetReserved(t.*good)); };
    };
    const std::vector<H::Case> clothing = {
        {"plain clothing",
         [&](H& t) {
             unclothed(t);
             t.Store({{t.shirt, 2}});
         },
         true, fetch("shirt", "6 with none 0"), 75.0f, NoCitizenTask, reserved(&H::shirt)},
        {"warm clothing",
         [&](H& t) {
             unclothed(t);
             t.Store({{t.coat, 2}});
         },
         true, fetch("coat", "7 with none 0"), 75.0f, NoCitizenTask, reserved(&H::coat)},
        {"clothed already", [&](H& t) { t.Store({{t.shirt, 2}}); }, false, {}, 75.0f},
    };
    Run(TaskFetchClothing, clothing);

    auto toolless = [](H& t) { t.citizen->ToolUses = 0; };
    auto icon = [](bool shown) {
        return [shown](H& t) {
            EXPECT_EQ(shown, (H::Bits(t.citizen->entity) & (1u << CitizenComponent::IconNeedsTool)) != 0);
        };
    };
    const std::vector<H::Case> tools = {
        {"an axe",
         [&](H& t) {
             toolless(t);
             t.Store({{t.axe, 1}});
         },
         true, fetch("axe", "1 with none 40"), 75.0f, NoCitizenTask,
         [&](H& t) {
             reserved(&H::axe)(t);
             icon(false)(t);
         }},
        {"tools in hand", [&](H& t) { t.Store({{t.axe, 1}}); }, false, {}, 75.0f, NoCitizenTask, icon(false)},
        {"no tools in town",
         [&](H& t) {
             toolless(t);
             t.citizen->ToolGrade = 30;
             t.Store({{t.shirt, 1}});
         },
         false, {}, 75.0f, NoCitizenTask,
         [&](H& t) {
             icon(true)(t);
             EXPECT_EQ(0, t.citizen->ToolGrade);
             EXPECT_NE(0u, t.citizen->HappinessEvents & CitizenComponent::HappinessUnsupplied);
         }},
    };
    Run(TaskFetchTools, tools);
}

// A remedy: herbs from the supply (the last favourite among them, else one drawn) taken to the nearest staffed healer;
// 75 s on every start, HealthPeriod x 75 s after a success. One carrying goods unloads first and asks for the remedy
// again.
TEST_F(CitizenAIHandlers, ARemedyIsCarriedFromTheSupplyToTheHealer)
{
    auto remedy = [](const char* good) {
        return Steps{WalkTo(StoreX, StoreY),  "work 8 1s face keep", std::string("take from store ") + good + " 1",
                     WalkTo(6, 10),           "work 8 5s face keep", std::string("use from citizen ") + good + " 1",
                     "tell citizen citizen 3 with none 0"};
    };
    const float afterSuccess = 2.0f * 75.0f;
    const std::vector<H::Case> cases = {
        {"herbs and a healer",
         [](H& t) {
             t.Store({{t.herbs, 2}});
             t.Healer(6, 10);
         },
         true, remedy("herbs"), afterSuccess},
        {"the last favourite",
         [](H& t) {
             t.Store({{t.sage, 1}, {t.herbs, 3}, {t.mint, 1}, {t.bread, 2}});
             t.Healer(6, 10);
         },
         true, remedy("mint"), afterSuccess},
        {"no staffed healer",
         [](H& t) {
             t.Store({{t.herbs, 2}});
             t.Healer(6, 10, false);
         },
         false, {}, 75.0f},
        {"the healer out of reach",
         [](H& t) {
             t.Store({{t.herbs, 2}});
             t.Healer(CutOffX, 10);
         },
         false, {}, 75.0f},
        {"carrying goods",
         [](H& t) {
             t.Store({{t.herbs, 2}});
             t.Healer(6, 10);
             t.citizen->AddCarried(t.logs, 2);
         },
         true, {}, 0.0f, TaskFetchRemedy},
    };
    Run(TaskFetchRemedy, cases);
}

// A patient stays at its hospital's nearest reachable point; with none, it leaves the hospital and rests at home.
// Without a hospital it rests at its reachable home.
TEST_F(CitizenAIHandlers, APatientStaysAtTheHospitalOrRestsAtHome)
{
    auto patient = [](int32_t x) {
        return [x](H& t) {
            AttendanceComponent* hospital = t.Place(x, 10, "hospital");
            t.Join(hospital);
            t.citizen->Hospital = hospital;
        };
    };
    auto left = [](bool stays) {
        return [stays](H& t) {
            ASSERT_EQ(1u, t.places.size());
            AttendanceComponent* hospital = t.places[0];
            EXPECT_EQ(stays ? hospital : nullptr, t.citizen->Hospital.Get());
            EXPECT_EQ(stays, hospital->HasAttendee(t.citizen));
        };
    };
    const Steps rest = {WalkTo(HomeX, HomeY), "tell citizen citizen 0 with home 0", "work 8 5s face keep"};
    const std::vector<H::Case> cases = {
        {"the hospital", [&](H& t) { patient(12)(t); t.Housed({}); }, true,
         {WalkTo(12, 10), "work 8 7s face keep", "tell citizen citizen 5 with none 0"}, 0.0f, NoCitizenTask,
         left(true)},
        {"the hospital out of reach", [&](H& t) { patient(CutOffX)(t); t.Housed({}); }, true, rest, 0.0f,
         NoCitizenTask, left(false)},
        {"the hospital out of reach, homeless", [&](H& t) { patient(CutOffX)(t); }, false, {}, 0.0f,
         NoCitizenTask, left(false)},
        {"at home", [](H& t) { t.Housed({}); }, true, rest},
        {"the home out of reach", [](H& t) { t.Housed({}, true, CutOffX, 10); }, false, {}},
    };
    Run(TaskConvalesce, cases);
}

// The home's food or fuel is carried home from the nearest supply, unit by unit up to the larger of the free carry
// room and a laborer's capacity (4 here), the home's icon cleared and the errand marked. Without a supply the home
// shows its icon only while it has none of the goods, and the kind waits ErrandRetryDelay months; without a reachable
// home a quarter of that.
TEST_F(CitizenAIHandlers, TheHomesFoodAndFuelAreCarriedHomeWithinTheCarryRoom)
{
    auto trip = [](const std::string& taken) {
        return Steps{WalkTo(StoreX, StoreY),
                     "work 6 0.75s face keep",
                     "complete -1 none 0",
                     "take from store " + taken + " partial",
                     "show -2",
                     "work 7 0.75s face keep",
                     WalkTo(HomeX, HomeY, 4),
                     "work 6 0.75s face keep",
                     "drop at home all -1 other",
                     "show -1",
                     "work 7 0.75s face keep",
                     "tell citizen citizen 0 with home 0"};
    };
    // The citizen's own room and its home with the larder's goods and the icons shown beforehand.
    auto housed = [](int32_t room, Stock larder,
                     uint32_t shown) {
        return [room, larder, shown](H& t) {
            t.citizen->GetCarriedGoods()->SetCapacity(room);
            StatusIconComponent* icons = t.Housed(larder)->GetComponent<StatusIconComponent>();
            for (int32_t bit : {6, 7})
                icons->SetStatus(bit, (shown & 1u << bit) != 0);
        };
    };
    auto homeBits = [](uint32_t bits) {
        return [bits](H& t) { EXPECT_EQ(bits, H::Bits(t.citizen->Home.Get())); };
    };
    const uint32_t food = 1u << 6;
    const uint32_t fuel = 1u << 7;
    const float noSupply = 0.5f * 300.0f;
    const std::vector<H::Case> foodCases = {
        {"a laborer's load",
         [&](H& t) {
             housed(3, {}, food | fuel)(t);
             t.Store({{t.bread, 10}, {t.logs, 10}});
         },
         true, trip("bread 4"), 0.0f, NoCitizenTask, homeBits(fuel)},
        {"the larger free room",
         [&](H& t) {
             housed(6, {}, 0)(t);
             t.Store({{t.bread, 10}});
         },
         true, trip("bread 6"), 0.0f, NoCitizenTask, homeBits(0)},
        {"units of two sizes, the favourite first, until one does not fit",
         [&](H& t) {
             housed(5, {}, 0)(t);
             t.Store({{t.bread, 10}, {t.loaf, 2}});
         },
         true, trip("loaf 2 bread 1"), 0.0f, NoCitizenTask, homeBits(0)},
        {"no food in town, none at home",
         [&](H& t) {
             housed(3, {{t.logs, 1}}, 0)(t);
             t.Store({{t.logs, 10}});
         },
         false, {}, noSupply, NoCitizenTask, homeBits(food)},
        {"no food in town, some at home",
         [&](H& t) {
             housed(3, {{t.bread, 1}}, 0)(t);
             t.Store({{t.logs, 10}});
         },
         false, {}, noSupply, NoCitizenTask, homeBits(0)},
        {"carrying goods",
         [&](H& t) {
             housed(3, {}, food)(t);
             t.Store({{t.bread, 10}});
             t.citizen->AddCarried(t.logs, 1);
         },
         true, {}, 0.0f, TaskStockHomeFood, homeBits(food)},
        {"the home out of reach",
         [&](H& t) {
             t.Housed({}, true, CutOffX, 10);
             t.Store({{t.bread, 10}});
         },
         false, {}, 0.5f * 75.0f, NoCitizenTask, homeBits(0)},
    };
    Run(TaskStockHomeFood, foodCases);

    const std::vector<H::Case> fuelCases = {
        {"a laborer's load",
         [&](H& t) {
             housed(3, {}, food | fuel)(t);
             t.Store({{t.bread, 10}, {t.logs, 10}});
         },
         true, trip("logs 4"), 0.0f, NoCitizenTask, homeBits(food)},
        {"no fuel in town, none at home",
         [&](H& t) {
             housed(3, {{t.bread, 1}}, 0)(t);
             t.Store({{t.bread, 10}});
         },
         false, {}, noSupply, NoCitizenTask, homeBits(fuel)},
        {"no fuel in town, some at home",
         [&](H& t) {
             housed(3, {{t.logs, 1}}, 0)(t);
             t.Store({{t.bread, 10}});
         },
         false, {}, noSupply, NoCitizenTask, homeBits(0)},
    };
    Run(TaskStockHomeFuel, fuelCases);
}

// A pupil stays at its school's nearest reachable point; a school out of reach is left, and the pupil enrols again at
// once in a school that admits it.
TEST_F(CitizenAIHandlers, APupilStaysAtSchoolOrEnrolsAgain)
{
    auto pupil = [](int32_t x) {
        return [x](H& t) {
            AttendanceComponent* school = t.Place(x, 10, "school");
            t.Join(school);
            t.citizen->School = school;
        };
    };
    auto attends = [](int32_t index) {
        return [index](H& t) {
            EXPECT_EQ(index >= 0 ? t.places[index] : nullptr, t.citizen->School.Get());
            for (size_t i = 0; i < t.places.size(); ++i)
                EXPECT_EQ(static_cast<int32_t>(i) == index, t.places[i]->HasAttendee(t.citizen)) << i;
        };
    };
    const std::vector<H::Case> cases = {
        {"the school", pupil(12), true, {WalkTo(12, 10), "work 8 6s face keep", "tell citizen citizen 4 with none 0"},
         0.0f, NoCitizenTask, attends(0)},
        {"the school out of reach, another one",
         [&](H& t) {
             pupil(CutOffX)(t);
             t.Place(12, 10, "other");
         },
         false, {}, 0.0f, NoCitizenTask, attends(1)},
        {"the school out of reach, the only one", pupil(CutOffX), false, {}, 0.0f, NoCitizenTask, attends(-1)},
    };
    Run(TaskAttendSchool, cases, 1.0f);
}

// A child follows its parent, or either parent with equal chance, to the tile beside that parent nearest the child,
// and idles there 3 to 10 s; this is no task of its own. A parent fenced in by impassable tiles cannot be followed.
TEST_F(CitizenAIHandlers, AChildFollowsAParentToTheTileBesideIt)
{
    const uint32_t father = SeedWhere([](System::Random& draws) { return draws.Rand(2u) == 0; });
    const uint32_t mother = SeedWhere([](System::Random& draws) { return draws.Rand(2u) == 1; });
    auto follow = [](int32_t x, int32_t y) {
        return [x, y](H&, System::Random& draws) {
            const float idle = 3.0f + 7.0f * draws.RandFloat();
            return Steps{WalkTo(x, y), "play 0 " + H::Seconds(System::Time(idle)) + " on citizen"};
        };
    };
    // The father at 14,10 (beside him toward the child: 13,10), the mother, when there is one, at 10,14 (10,11).
    auto parents = [](bool married, uint32_t seed, int32_t fatherX = 14, int32_t fatherY = 10) {
        return [=](H& t) {
            CitizenComponent* dad = t.CitizenAt(fatherX, fatherY, 30.0f);
            if (married)
                dad->SetSpouse(t.CitizenAt(10, 14, 30.0f, CitizenComponent::Female));
            t.citizen->SetParent(dad);
            t.random = System::Random(seed);
        };
    };
    const std::vector<H::Case> cases = {
        {"an orphan", [](H&) {}, false, {}},
        {"a lone father", parents(false, father), true, {}, 0.0f, NoCitizenTask, nullptr, follow(13, 10)},
        {"the father drawn", parents(true, father), true, {}, 0.0f, NoCitizenTask, nullptr,
         [&](H& t, System::Random& draws) {
             EXPECT_EQ(0u, draws.Rand(2u));
             return follow(13, 10)(t, draws);
         }},
        {"the mother drawn", parents(true, mother), true, {}, 0.0f, NoCitizenTask, nullptr,
         [&](H& t, System::Random& draws) {
             EXPECT_EQ(1u, draws.Rand(2u));
             return follow(10, 13)(t, draws);
         }},
        {"a fenced-in father", parents(false, father, 0, 0), false, {}},
    };
    Run(TaskFollowParent, cases, 1.0f);
}

// Leisure draws in this order: the look at the building under the citizen (taken with chance 0.75), the town's pick
// of a happiness building (from the citizen's tile, then from its home's), the stroll's destination among the
// reachable buildings around and the home, the candidate tile of the destination's footprint widened by the margin
// (the building's own, else 6), the offsets dy and dx, and the stay. A providing building of a visited kind is
// visited.
TEST_F(CitizenAIHandlers, LeisureDrawsItsDestinationTileOffsetsAndStayInOrder)
{
    const uint32_t looks = SeedWhere([](System::Random& draws) { return draws.RandFloat() >= 0.25f; });
    const uint32_t passes = SeedWhere([](System::Random& draws) { return draws.RandFloat() < 0.25f; });
    // The stroll's destination is the second draw.
    auto second = [](uint32_t drawn) {
        return [drawn](System::Random& draws) {
            draws.RandFloat();
            return draws.Rand(2u) == drawn;
        };
    };
    const uint32_t shed = SeedWhere(second(0));
    const uint32_t home = SeedWhere(second(1));
    auto seeded = [](uint32_t seed, const std::function<void(H&)>& world) {
        return [seed, world](H& t) {
            world(t);
            H::AI(t.citizen)->leisureTimer = System::Time(500.0f);
            t.random = System::Random(seed);
        };
    };
    // A shed on the tile map at 12,12 and the home.
    const auto sheds = [](H& t) {
        ComponentEntity* shed = t.Named(t.Building(L"Shed", 12, 12, {t.Plot()}), "shed");
        shed->GetComponent<MapComponent>()->SetRect(12, 12, 1, 1, 0);
        t.map->SetOccupantAt(shed, TileMap::FlatGround, t.At(12, 12));
        t.Housed({});
    };
    // The tavern at 9,9 (3 x 3, margin 1) under the citizen, its door at 9,12.
    auto underfoot = [](bool registered) {
        return [registered](H& t) { t.map->SetBlockingAt(t.At(10, 10), t.Tavern(9, 12, 9, 9, 3, 1, registered)); };
    };
    // Every row's walk goes exactly to the drawn point, and the leisure timer starts again.
    const auto landed = [](H& t) {
        ASSERT_NE(nullptr, t.Walk());
        EXPECT_EQ(t.strollTarget, t.Walk()->target);
        EXPECT_EQ(System::Time(), H::AI(t.citizen)->leisureTimer);
    };
    const std::vector<H::Case> cases = {
        {"a stroll around the citizen's own tile, a footprint tile left out",
         seeded(looks, [](H& t) { t.map->SetTileType(t.At(11, 11), TileMap::LightFootprint); }), true, {}, 0.0f,
         NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             return t.Visit(draws, 10, 10, 1, 6, nullptr);
         }},
        {"the tavern underfoot", seeded(looks, underfoot(false)), true, {}, 0.0f, NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             return t.Visit(draws, 9, 9, 3, 1, "tavern");
         }},
        {"the tavern underfoot passed by, then drawn as the stroll's destination", seeded(passes, underfoot(false)),
         true, {}, 0.0f, NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             EXPECT_EQ(0u, draws.Rand(1u));
             return t.Visit(draws, 9, 9, 3, 6, "tavern");
         }},
        {"a tavern the town picks", seeded(passes, [](H& t) { t.Tavern(13, 10, 13, 8, 2, 2, true); }), true, {},
         0.0f, NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             EXPECT_EQ(0u, draws.Rand(1u));
             return t.Visit(draws, 13, 8, 2, 2, "tavern");
         }},
        {"a tavern that does not provide is strolled around",
         seeded(passes, [](H& t) { t.Tavern(13, 10, 13, 8, 2, 2, true, false); }), true, {}, 0.0f, NoCitizenTask,
         landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             return t.Visit(draws, 10, 10, 1, 6, nullptr);
         }},
        {"a tavern the town picks near the home",
         seeded(passes,
                [](H& t) {
                    t.values->HappinessSearchDistance = 3;
                    t.Housed({}, true, 10, 28);
                    t.Tavern(12, 28, 12, 26, 2, 1, true);
                }),
         true, {}, 0.0f, NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             EXPECT_EQ(0u, draws.Rand(1u));
             return t.Visit(draws, 12, 26, 2, 1, "tavern");
         }},
        {"a stroll drawn to a shed nearby", seeded(shed, sheds), true, {}, 0.0f, NoCitizenTask, landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             EXPECT_EQ(0u, draws.Rand(2u));
             return t.Visit(draws, 12, 12, 1, 6, nullptr);
         }},
        {"a stroll drawn to the home, which has no footprint", seeded(home, sheds), true, {}, 0.0f, NoCitizenTask,
         landed,
         [](H& t, System::Random& draws) {
             draws.RandFloat();
             EXPECT_EQ(1u, draws.Rand(2u));
             return t.Visit(draws, 10, 10, 1, 6, nullptr);
         }},
    };
    Run(TaskLeisure, cases);
}

// Hunger at its threshold lets the work run on; above it the work is aborted and the eat task started, once: not
// again while that task runs (the level falling back clears the mark, and the other need does not interrupt it
// either), but again once it has ended and another task followed. Cold likewise with the warm-up.
TEST_F(CitizenAIHandlers, HungerAndColdInterruptTheWorkOnceForTheirTask)
{
    struct Need
    {
        const char* what;
        float CitizenComponent::*level;
        float threshold;
        int32_t kind;
        bool CitizenAIComponent::*interrupted;
        float CitizenComponent::*other;
        float otherThreshold;
        Steps task;
    };
    const Need needs[] = {
        {"hunger", &CitizenComponent::Hunger, values->HungerThreshold, TaskEat, &CitizenAIComponent::eatInterrupt,
         &CitizenComponent::Cold, values->ColdThreshold,
         {WalkTo(10, 10), "work 8 2s face keep", "tell citizen citizen 2 with store 0"}},
        {"cold", &CitizenComponent::Cold, values->ColdThreshold, TaskWarmUp, &CitizenAIComponent::warmInterrupt,
         &CitizenComponent::Hunger, values->HungerThreshold,
         {WalkTo(10, 10), "work 8 4s face keep", "tell citizen citizen 0 with house 0"}},
    };
    for (const Need& need : needs)
    {
        SCOPED_TRACE(need.what);
        Fresh();
        Store({{bread, 100}}, 10, 10);
        House(10, 10, {});
        CitizenAIComponent* ai = Mind();
        ai->cooldowns[TaskDoJob] = System::Time(1.0e6f);
        ai->lastTask = TaskDoJob;
        Stack().Push(new PlayAnimation(citizen->entity, 0, System::Time(100.0f)));
        const Action* work = Stack().GetChain(Stack().GetTop());
        auto tick = [&](float level) {
            citizen->*need.level = level;
            ai->Tick(System::Time(0.25f));
        };

        tick(need.threshold);
        EXPECT_EQ(work, Stack().GetChain(Stack().GetTop()));
        tick(need.threshold + 1.0f);
        EXPECT_EQ(need.task, Queued());
        EXPECT_EQ(need.kind, ai->lastTask);
        EXPECT_TRUE(ai->*need.interrupted);
        const Action* task = Stack().GetChain(Stack().GetTop());

        tick(need.threshold + 1.0f);
        citizen->*need.other = need.otherThreshold + 1.0f;
        ai->Tick(System::Time(0.25f));
        citizen->*need.other = 0.0f;
        EXPECT_EQ(task, Stack().GetChain(Stack().GetTop()));
        EXPECT_TRUE(ai->*need.interrupted);
        tick(need.threshold);
        EXPECT_FALSE(ai->*need.interrupted);
        tick(need.threshold + 1.0f);
        EXPECT_EQ(task, Stack().GetChain(Stack().GetTop()));
        EXPECT_FALSE(ai->*need.interrupted);

        // The task ends (the need met) and the AI goes on to another task (here stocking the house the citizen
        // has moved into); the need pressing again interrupts that.
        ASSERT_TRUE(StepUntil([&] { return ai->lastTask != need.kind; }));
        EXPECT_EQ(0.0f, citizen->*need.level);
        EXPECT_FALSE(Stack().IsEmpty());
        tick(need.threshold + 1.0f);
        EXPECT_EQ(need.task, Queued());
        EXPECT_EQ(need.kind, ai->lastTask);
        EXPECT_TRUE(ai->*need.interrupted);
        Stack().AbortAll();
    }
}

// A citizen carrying goods unloads them first; when the unloading ends, the AI starts the kind it was asked for before
// building any list.
TEST_F(CitizenAIHandlers, ACarrierUnloadsAndThenRunsTheRequestedKind)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        Steps then;
    };
    const Case cases[] = {
        {"remedy", TaskFetchRemedy,
         {WalkTo(10, 10), "work 8 1s face keep", "take from store herbs 1", WalkTo(6, 10), "work 8 5s face keep",
          "use from citizen herbs 1", "tell citizen citizen 3 with none 0"}},
        {"the home's food", TaskStockHomeFood,
         {WalkTo(10, 10), "work 6 0.75s face keep", "complete -1 none 0", "take from store bread 4 partial", "show -2",
          "work 7 0.75s face keep", WalkTo(HomeX, HomeY, 4), "work 6 0.75s face keep", "drop at home all -1 other",
          "show -1", "work 7 0.75s face keep", "tell citizen citizen 0 with home 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        ComponentEntity* shelves = Store({{herbs, 2}, {bread, 10}}, 10, 10);
        Healer(6, 10);
        Housed({});
        citizen->GetCarriedGoods()->SetCapacity(3);
        citizen->AddCarried(logs, 2);
        CitizenAIComponent* ai = Mind();
        for (int32_t kind : {TaskDoJob, TaskLeisure})
            ai->cooldowns[kind] = System::Time(1.0e6f);

        ASSERT_TRUE(ai->StartTask(c.kind));
        EXPECT_EQ(c.kind, ai->requestedTask);
        ASSERT_TRUE(StepUntil([&] { return ai->requestedTask == NoCitizenTask; }));
        EXPECT_EQ(c.kind, ai->lastTask);
        EXPECT_FALSE(citizen->IsCarrying());
        EXPECT_EQ(2, shelves->GetComponent<StorageComponent>()->GetAmount(logs));
        EXPECT_EQ(c.then, Queued());
        Stack().AbortAll();
    }
}

// A game saved while a citizen eats comes back with the task where it was; the task then ends on the reloaded
// entities, its end reaches the AI, and the AI chooses its next task.
TEST_F(CitizenAIHandlers, AGameSavedMidTaskEndsTheTaskAfterLoadingAndChoosesAgain)
{
    Fresh();
    citizen->Hunger = 80.0f;
    Store({{bread, 100}}, 10, 10);
    CitizenAIComponent* ai = Mind();
    ai->cooldowns[TaskDoJob] = System::Time(1.0e6f);
    ASSERT_TRUE(ai->StartTask(TaskEat));
    ai->lastTask = TaskEat;
    const Steps eating = {"work 8 2s face keep", "tell citizen citizen 2 with store 0"};
    ASSERT_TRUE(StepUntil([&] { return Queued() == eating; }));
    for (int32_t i = 0; i < 30; ++i)
        Stack().Update(step);

    const EntityFixture::Bytes saved =
        EntityFixture::Save([this](IO::Serializer& serializer) { entities->Persist(serializer.GetStream()); });
    Forget();
    entities->Clear();
    delete entities;
    entities = new EntityManager();
    game->entityManager = entities;
    ASSERT_TRUE(EntityFixture::Load(saved, [this](IO::Serializer& serializer) {
        entities->Persist(serializer.GetStream());
        if (!serializer.HasFailed())
            entities->AfterLoad(serializer.GetStream());
    }));

    citizen = nullptr;
    ComponentEntity* shelves = nullptr;
    for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = entities->GetEntity(i);
        if (entity->GetComponent<CitizenAIComponent>() != nullptr)
            citizen = entity->GetComponent<CitizenComponent>();
        if (entity->GetComponent<StorageLocationComponent>() != nullptr)
            shelves = entity;
    }
    ASSERT_NE(nullptr, citizen);
    ASSERT_NE(nullptr, shelves);
    names = {{citizen->entity, "citizen"}, {shelves, "store"}};
    ai = Mind();
    EXPECT_EQ(eating, Queued());
    EXPECT_EQ("tell citizen ai 0 with none 0", StepOf(Stack().GetCompletion()));
    EXPECT_EQ(TaskEat, ai->lastTask);

    ASSERT_TRUE(StepUntil([&] { return ai->lastTask != TaskEat; }, 200));
    EXPECT_EQ(0.0f, citizen->Hunger);
    EXPECT_EQ(20, shelves->GetComponent<StorageComponent>()->GetAmount(bread));
    EXPECT_EQ(TaskLeisure, ai->lastTask);
    EXPECT_FALSE(Stack().IsEmpty());
    EXPECT_EQ("tell citizen ai 0 with none 0", StepOf(Stack().GetCompletion()));
    Stack().AbortAll();
}
