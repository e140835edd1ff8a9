#pragma once

// A town on the data the build made (bin\WinData), played headless: a new game of the shipped start condition on the
// River Valley's 128 map (or another of its sizes) from a fixed seed, whose start families are the scenario's fifteen
// citizens and whose storage yard holds the start goods the town distributed. A scenario shapes the citizens (hunger,
// tools, goods carried) and the town (more goods; buildings and works of its own), runs the game for some game time and
// reads the town back.

#include "game/application/ShippedDataGameLoop.h"

#include "object/ExternalPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CitizenComponent;
class ClimateGenerator;
class ComponentDescription;
class ComponentEntity;
class MapGenerator;

struct TownScenario : ShippedDataGameLoop
{
    static constexpr int32_t MapSize = 128;
    // A seed whose start families number fifteen citizens, eight adults and seven children.
    static constexpr int32_t Seed = 28;
    static constexpr int32_t CitizenCount = 15;
    static constexpr int32_t AdultCount = 8;
    // Every raw-material flag: a mask no good falls outside of.
    static constexpr uint32_t AllGoods = 0xFFFFFFFFu;
    // The game's sub-steps: a sixtieth of a second each, as the main loop steps; sixty an update (a game at speed 60,
    // a second of game time a frame), which keeps a long scenario's frames, and their work beside the sub-steps, few.
    static constexpr float SubStep = 1.0f / 60.0f;
    static constexpr int32_t SubStepsPerUpdate = 60;

    void TearDown() override;

    // The new game; null (with the failure recorded) when the shipped data lacks the terrain or the start condition.
    // Its citizens fall ill only with illness (the scenarios' towns run without it, illness having tests of its own).
    // The map is the shipped terrain's of the size; the climate the one given (none: the climate's defaults).
    GameLoop* StartTown(bool illness = false, int32_t mapSize = MapSize, ClimateGenerator* climate = nullptr);
    // Runs the game for the seconds of game time, in whole updates at the scenario's speed, the path thread answering
    // before each.
    void Run(float seconds);
    // Runs in whole seconds until the condition holds or the seconds are up; whether it holds.
    bool RunUntil(float seconds, const std::function<bool()>& condition);

    // The live citizens in the order of the town's register; adults first.
    std::vector<CitizenComponent*> Citizens() const;
    std::vector<CitizenComponent*> Adults() const;
    // The town's storage yard (its first storage location).
    ComponentEntity* Yard() const;
    // The units the yard holds of the goods whose flags share a bit with the mask.
    int32_t YardUnits(uint32_t mask) const;
    // Units of the goods of the mask put into the town's storage locations as a new game's start goods are.
    int32_t AddGoods(uint32_t mask, int32_t units);
    // Takes every unit of the good out of the yard (room for what a scenario adds on top of the start goods).
    void ClearFromYard(const wchar_t* good);
    // The entries of the type (EventLog::EventOutbreak) in the game's event log.
    int32_t CountEvents(int32_t type) const;
    // The units of the goods whose flags share a bit with the mask (by default every good) reserved in every storage of
    // the game: storage buildings and citizens alike.
    int32_t ReservedUnits(uint32_t mask = AllGoods) const;
    // The units of food the town's citizens have eaten since the game began: the town's count of food used, in its
    // statistics samples and since the last one.
    int32_t FoodEaten() const;
    // A shipped good of Game/Goods/Goods.rsc by its identifier.
    static Object::ExternalPtr<ComponentDescription> Good(const wchar_t* id);
    // A shipped entity kind by its path (Game/Building/House.rsc).
    static Object::ExternalPtr<ComponentDescription> Kind(const wchar_t* path);
    // The first rectangle of free flat ground reachable from the yard, ring by ring around the yard's footprint (its
    // corner tile); false when none lies within the rings.
    bool FindOpenGround(int32_t width, int32_t height, int32_t& x, int32_t& y) const;
    // A building of the kind on the rectangle at (x, y) of its placed size, unrotated, its model at the middle of
    // its ground, as the placement tool places it: a construction site unless the game's zero-cost rule is on.
    ComponentEntity* PlaceBuilding(ComponentDescription* kind, int32_t x, int32_t y);
    // A natural resource of the kind on the tile at the growth, as the map generator places one.
    ComponentEntity* PlaceNaturalResource(ComponentDescription* kind, int32_t tile, float growth);
    // The units of the resource class (TownManager::ClassWood) the town has used since the game began: its count of
    // used units in its statistics samples and since the last one.
    int32_t UnitsUsed(int32_t resourceClass) const;
    // The units of the resource class the town has produced since the game began: its count of produced units in its
    // statistics samples and since the last one.
    int32_t UnitsProduced(int32_t resourceClass) const;
    // A building of the shipped kind standing finished, placed as PlaceBuilding places it under the zero-cost rule
    // (as the start's buildings are), on the first free flat spot its footprint fits with a free tile all round,
    // looked for ring by ring around the tile; null when none is found.
    ComponentEntity* PlaceFinished(const wchar_t* kindPath, int32_t x, int32_t y);
    // A building of the shipped kind standing finished on the main river's bank, halfway along the river's course
    // over the map on its nearer bank, its front row (+y of its model) on the water; with servesTheTown, as near
    // there as a bank lies whose land behind the building the town's people walk to from the yard (a bank across the
    // river from the town, or an island, is out of their reach); null, with the failure recorded, when there is none.
    ComponentEntity* PlaceOnRiverBank(const wchar_t* kindPath, bool servesTheTown = false);

    Object::ExternalPtr<MapGenerator> generator;

private:
    std::unique_ptr<TestLoadBit> loadBit;
    // The shipped citizens' chances of falling ill (healthy, unhealthy, in an outbreak), kept while the scenario's
    // town runs without illness.
    std::optional<std::array<float, 3>> keptDiseaseFactors;
};
