#pragma once

// The scripted player's plan: a small text file of steps, one a line, each a building placed with the tool its build
// bar button hands over once the step's moment has come. '#' starts a comment; blank lines are passed
// over. A step reads
//
//     <when> <value> <kind> <x> <y> [<a> <b>] [<plant or animal>]
//
// when "day" (the value a day of game time, a thirtieth of a month, since the game began) or "people" (the value a
// number of live citizens the town has reached); kind the path of a shipped entity kind (Game/Building/House.rsc);
// x y a tile of the map. What follows depends on the kind's tool: a placed building goes on the first free spot
// ring by ring around the tile (no a b), and a pasture may name the animal it keeps after the tile (its panel's
// choice, made once it is built, which opens it); a dragged area covers a x b tiles from the tile (both given), and a
// crop field or orchard may name the kind it grows after them (its panel's choice, made once its window offers it,
// which switches it on); a road runs from the tile to the tile (a, b), first along x, then along y. A hire step reads
//
//     <when> <value> hire <profession> <count>
//
// profession the identifier of a trade of the shipped profession list (builder, farmer): count citizens are given
// that trade with the professions window's spinner, those of a trade bound to a workplace only while one of its
// workplaces has a vacancy; the step waits for free laborers and vacancies until all are hired, and from then on
// the trade is kept at the citizens its hires gave it (one who died or lost the trade is replaced, first of all). A
// limit step reads
//
//     <when> <value> limit <class> <units>
//
// class a resource class by its name (wood stone iron firewood tools food herbs clothes alcohol coal): the town's
// limit of that class is set to the units (0 to the limit control's largest) in the storage yard window's limit panel
// of the class.

#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"

class Profession;

#include <cstdint>
#include <string>
#include <vector>

struct TownPlanStep
{
    enum Trigger : int32_t
    {
        TriggerDay = 0,
        TriggerPeople = 1,
    };
    enum Tool : int32_t
    {
        ToolPlace = 0,
        ToolArea = 1,
        ToolRoad = 2,
        ToolHire = 3,
        ToolLimit = 4,
    };

    int32_t line = 0;
    Trigger trigger = TriggerDay;
    int32_t value = 0;
    std::wstring kindPath;
    Object::ExternalPtr<ComponentDescription> kind;
    // What a crop field or orchard grows or a pasture keeps (none: it stays switched off or closed).
    Object::ExternalPtr<ComponentDescription> plant;
    // A hire step's trade (kindPath then holds its identifier); a hire step's count is in a.
    Object::ExternalPtr<Profession> profession;
    Tool tool = ToolPlace;
    int32_t x = 0;
    int32_t y = 0;
    // An area's width and height; a road's end tile; a limit step's resource class and units.
    int32_t a = 0;
    int32_t b = 0;
};

// The steps of the plan's text for a map of the size, the kinds loaded; false with the message ("line 4: ...") at
// the first line that does not read: an unknown trigger, a number that is not one, a kind that does not load or
// that no tool places, a tile outside the map, an area outside its tool's bounds, the wrong count of values for the
// kind's tool, a plant or animal that does not load or is not one the field's, orchard's or pasture's panel offers,
// a hire of a trade the profession list does not hold (or of the laborer, child or sick role) or of fewer than one
// citizen, a limit of a class that is none or of units outside the limit control's range.
bool ReadTownPlan(const std::string& text, int32_t mapSize, std::vector<TownPlanStep>& steps, std::string& error);
