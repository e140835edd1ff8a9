#pragma once

#include "collection/Array.h"

#include <cstdint>

// The working record of the town's housing and job pass, which the town manager holds and drives every 300 s: the
// tile pairs whose path distances the pass asks for ahead of its two steps, queried from the cursor downwards.
// Nothing of it is saved; a loaded game starts it idle.
//
// So far the pass gathers no pairs: Start leaves it idle and Step answers that no pass runs. Gathering the pairs,
// warming the route cache and the housing and job steps come with the residences' moves.
class AssignmentPass
{
public:
    // A tile pair whose distance the pass asks for, the larger tile first.
    struct TilePair
    {
        int32_t larger;
        int32_t smaller;
    };

    // No pairs, idle.
    AssignmentPass() : Cursor(-1) {}

    // Begins a pass: gathers the pairs and sets the cursor to the last one; with no pairs the pass stays idle.
    void Start();
    // One update's share of a running pass; false when none runs (the cursor is negative).
    bool Step();

    Collection::Array<TilePair> Pairs;
    int32_t Cursor;  // the next pair to query, counting down; negative while no pass runs
};
