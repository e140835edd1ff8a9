#pragma once

#include "collection/Array.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class TownManager;

// The town's housing and job pass, which the town manager holds and drives every 300 s. Start gathers one tile
// pair (a workplace's and a residence's) per unordered pair of path regions the town's workplaces and residences
// stand in; Step asks the tile map for the path distance of up to seven pairs per update, from the cursor
// downwards, so that the route cache is warm when the update that takes the last pair runs the two steps:
//
// - Housing: each family of a single-slot house, the one with the costliest commute first, moves whole to the free
//   single-slot house where its commute costs least, when that is less than at home, taking along the goods of its
//   storage that the new one takes. Only houses empty when the step begins are free.
// - Jobs: every adult (not a student) competes for every workplace that had workers; the workplaces take their
//   nearest candidates, the one whose nearest candidate is farthest (weighed by the share still to fill) first,
//   until each has as many workers as before; the professions left over go back to the citizens left over who held
//   them, as far as their counts go, and the rest in a fixed order to the rest. Each profession keeps its number of
//   adults and each staffed workplace its number of workers.
//
// Distances are travel distances from a citizen's home (its first use point's tile) to a workplace's tile (the
// straight tile distance within one path region; Unreachable without a home or a path). Ties go by registry order
// (the profession list, the town's lists) and by the citizens' persistent ids, never by addresses, so that every
// machine gives the same homes and jobs. Nothing of the pass is saved; a loaded game starts it idle.
class AssignmentPass
{
public:
    // A tile pair whose distance the pass asks for, the larger tile first.
    struct TilePair
    {
        int32_t larger;
        int32_t smaller;
    };

    // The distance of a citizen without a home or a path to the workplace.
    static constexpr int32_t Unreachable = 0x1000000;
    // Pairs queried per update: the cursor's and up to this many more.
    static constexpr int32_t QueriesPerStep = 7;

    // No pairs, idle; the town is the one whose registries the pass reads (null: the running game's).
    explicit AssignmentPass(TownManager* owner = nullptr) : Cursor(-1), town(owner) {}

    // Begins a pass: gathers the pairs and sets the cursor to the last one; with no pairs the pass stays idle.
    void Start();
    // One update's share of a running pass; false when none runs (the cursor is negative). The update that takes
    // the last pair runs the housing step and the job step and empties the pairs.
    bool Step();

    // The two steps, open for tests and the benchmark.
    void RunHousingStep();
    void RunJobStep();

    // The citizen's distance to the workplace tile (see above).
    static int32_t GetDistance(const CitizenComponent* citizen, int32_t workplaceTile);
    // What the family of the residence's first slot pays to reach its workplaces from the place: over its adults
    // (not students) with a workplace of another profession than the laborers', the travel distance from the place's
    // first use point to each workplace that can be reached from there.
    static int32_t GetCommuteCost(const ComponentEntity* residence, const ComponentEntity* place);
    // The tile of the entity's first use point; -1 without one (or no tile map).
    static int32_t GetFirstUsePointTile(const ComponentEntity* entity);

    Collection::Array<TilePair> Pairs;
    int32_t Cursor;  // the next pair to query, counting down; negative while no pass runs

private:
    TownManager* GetTown() const;

    TownManager* town;  // not owned
};
