/*
 * Turns the text of a scripted plan into a checked list of steps, one per line that holds words.
 * The reader cuts comments, splits each line at white space and hands the words to a parser, which
 * settles the moment first and then branches: hire and limit lines go to helpers of their own,
 * other lines load a description whose components decide the tool and how many numbers must
 * follow. Helpers report failure by returning false with a message in a shared string, and the
 * reader adds the line number. The first bad line discards the steps gathered so far.
 */
#include "game/autopilot/TownPlan.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/TownManager.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/ResourceLimitUI.h"
#include "interface/windows/SelectResourceUI.h"

#include "object/ExternalFactory.h"

#include <sstream>

namespace
{
    // Accepts decimal digits with an optional leading minus, and leaves value untouched on
    // failure. The cap of nine characters keeps std::stoi from throwing on overflow: the largest
    // input, 999999999, fits in an int32_t.
    bool TownPlanNumber(const std::string& word, int32_t& value)
    {
        if (word.empty() || word.size() > 9)
            return false;
        for (size_t i = 0; i < word.size(); ++i)
        {
            // A minus passes only as the first of several characters, so "-" alone and "4-2" are
            // refused here instead of reaching std::stoi.
            if ((word[i] < '0' || word[i] > '9') && !(i == 0 && word[i] == '-' && word.size() > 1))
                return false;
        }
        value = std::stoi(word);
        return true;
    }

    // The hire step's words after its moment: "hire", the trade's identifier, the count.
    bool TownPlanHireOf(const std::vector<std::string>& words, TownPlanStep& step, std::string& problem)
    {
        if (words.size() != 5)
        {
            problem = "a hire names a trade and a count";
            return false;
        }
        step.tool = TownPlanStep::ToolHire;
        step.kindPath = std::wstring(words[3].begin(), words[3].end());
        const Object::ExternalPtr<ProfessionList> list{System::Filename(GameLoop::ProfessionsPath)};
        const std::wstring path = std::wstring(GameLoop::ProfessionsPath) + L":" + step.kindPath;
        // The trade is loaded by the list's path, a colon and the identifier. Loading alone is not
        // enough: the loop below also requires the list to hold that same object.
        const Object::ExternalPtr<Profession> trade{System::Filename(path.c_str())};
        bool listed = false;
        for (int32_t i = 0; list.IsValid() && trade.IsValid() && i < list->professions.GetCount(); ++i)
            listed = listed || list->professions[i] == trade;
        // The order matters: listed can be true only if both pointers were valid, so the short
        // circuit keeps an invalid list from being dereferenced for its special roles.
        if (!listed || trade == list->laborer || trade == list->child || trade == list->sick)
        {
            problem = "unknown trade " + words[3];
            return false;
        }
        step.profession = trade;
        if (!TownPlanNumber(words[4], step.a) || step.a < 1)
        {
            problem = "\"" + words[4] + "\" is not a count of citizens";
            return false;
        }
        return true;
    }

    // The limit step's words after its moment: "limit", the class's name, the units.
    bool TownPlanLimitOf(const std::vector<std::string>& words, TownPlanStep& step, std::string& problem)
    {
        // A name's position becomes the class number stored in the step ("wood" gives 0, "coal"
        // gives 9), so the order here must follow the numbering of the resource classes.
        static constexpr const char* ClassNames[TownManager::ResourceClassCount] = {
            "wood", "stone", "iron", "firewood", "tools", "food", "herbs", "clothes", "alcohol", "coal"};
        if (words.size() != 5)
        {
            problem = "a limit names a resource class and its units";
            return false;
        }
        step.tool = TownPlanStep::ToolLimit;
        step.kindPath = std::wstring(words[3].begin(), words[3].end());
        // The -1 survives the loop only when no name matched, which the check below reads as an
        // unknown class.
        step.a = -1;
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
            step.a = words[3] == ClassNames[c] ? c : step.a;
        if (step.a < 0)
        {
            problem = "unknown resource class " + words[3];
            return false;
        }
        if (!TownPlanNumber(words[4], step.b) || step.b < 0 || step.b > ResourceLimitUI::MaxLimit)
        {
            problem = "\"" + words[4] + "\" is not a limit of units";
            return false;
        }
        return true;
    }

    // Fills step from one line's words. On failure step may be partly filled, so the caller must
    // not use it.
    bool TownPlanStepOf(const std::vector<std::string>& words, int32_t mapSize, TownPlanStep& step,
                        std::string& problem)
    {
        const bool hire = words.size() > 2 && words[2] == "hire";
        const bool limit = words.size() > 2 && words[2] == "limit";
        // Hire and limit lines are let through even when short, so that "day 3 hire" gets the
        // helper's more exact message.
        if (words.size() < 5 && !hire && !limit)
        {
            problem = "a step needs its moment, a kind and a tile";
            return false;
        }
        if (words[0] == "day")
            step.trigger = TownPlanStep::TriggerDay;
        else if (words[0] == "people")
            step.trigger = TownPlanStep::TriggerPeople;
        else
        {
            problem = "unknown moment \"" + words[0] + "\" (day or people)";
            return false;
        }
        if (!TownPlanNumber(words[1], step.value) || step.value < 0)
        {
            problem = "\"" + words[1] + "\" is not a count";
            return false;
        }
        if (hire)
            return TownPlanHireOf(words, step, problem);
        if (limit)
            return TownPlanLimitOf(words, step, problem);
        step.kindPath = std::wstring(words[2].begin(), words[2].end());
        step.kind = Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(step.kindPath.c_str())));
        if (step.kind.IsNull())
        {
            problem = "unknown description " + words[2];
            return false;
        }
        // Counts the words expected after the kind: two for a tile, four when a size or an end
        // tile follows.
        size_t values = 2;
        // The first matching description wins, so a kind that has both a placed and a drag
        // description is placed and takes two numbers.
        if (step.kind->GetDescription<CreatePlacedDescription>() != nullptr)
            step.tool = TownPlanStep::ToolPlace;
        else if (step.kind->GetDescription<CreateDragDescription>() != nullptr)
        {
            step.tool = TownPlanStep::ToolArea;
            values = 4;
        }
        else if (step.kind->GetDescription<CreateRoadDescription>() != nullptr)
        {
            step.tool = TownPlanStep::ToolRoad;
            values = 4;
        }
        else
        {
            problem = words[2] + " is placed by no tool";
            return false;
        }
        // A crop field's or orchard's plant or a pasture's animal, as its panel offers them.
        const int32_t plantCategory =
            step.kind->GetDescription<CropFieldDescription>() != nullptr  ? SelectResourceUI::CategoryCrops
            : step.kind->GetDescription<OrchardDescription>() != nullptr ? SelectResourceUI::CategoryTrees
            : step.kind->GetDescription<PastureDescription>() != nullptr ? SelectResourceUI::CategoryAnimals
                                                                          : -1;
        // One word beyond the required ones is taken as the plant or animal: the sixth word for a
        // placed pasture, the eighth for a dragged field. Without it plant stays null and the step
        // is still valid.
        if (plantCategory >= 0 && words.size() == 4 + values)
        {
            const std::wstring plantPath(words.back().begin(), words.back().end());
            step.plant = Object::ExternalPtr<ComponentDescription>::Cast(
                Object::ExternalFactory::Get()->FindOrLoad(System::Filename(plantPath.c_str())));
            const SelectDescription* select =
                step.plant.IsNull() ? nullptr : step.plant->GetDescription<SelectDescription>();
            if (select == nullptr || select->category != static_cast<uint32_t>(plantCategory))
            {
                const bool animal = plantCategory == SelectResourceUI::CategoryAnimals;
                problem = words.back() + (animal ? " is no animal of " : " is no plant of ") + words[2];
                return false;
            }
            // Counting the plant word lets the length check below hold for both forms: a dragged
            // field with a crop has 3 + 5 = 8 words.
            values += 1;
        }
        if (words.size() != 3 + values)
        {
            problem = words[2] + " takes " + std::to_string(values) + " numbers";
            return false;
        }
        // Values a tool does not take stay zero, so a placed building ends up with a and b at 0.
        int32_t numbers[4] = {};
        // The plant is the last word and not a number, so it is left out; at most four numbers are
        // read, which fits the array.
        for (size_t i = 0; i < values - (step.plant.IsNull() ? 0 : 1); ++i)
        {
            if (!TownPlanNumber(words[3 + i], numbers[i]))
            {
                problem = "\"" + words[3 + i] + "\" is not a number";
                return false;
            }
        }
        const CreateDragDescription* drag = step.kind->GetDescription<CreateDragDescription>();
        if (drag != nullptr && step.tool == TownPlanStep::ToolArea &&
            (numbers[2] < drag->minWidth || numbers[2] > drag->maxWidth || numbers[3] < drag->minHeight ||
             numbers[3] > drag->maxHeight))
        {
            problem = "the area of " + words[2] + " lies outside its tool's bounds";
            return false;
        }
        step.x = numbers[0];
        step.y = numbers[1];
        step.a = numbers[2];
        step.b = numbers[3];
        auto inside = [mapSize](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < mapSize && y < mapSize; };
        // Tests the area's last tile, hence the minus one: on a map of 256 tiles, x 250 with width
        // 6 ends at 255 and passes, while width 7 ends at 256 and fails. The sums cannot overflow,
        // since each number has at most nine digits.
        const bool areaInside = step.tool != TownPlanStep::ToolArea ||
                                (step.a > 0 && step.b > 0 && inside(step.x + step.a - 1, step.y + step.b - 1));
        // Checking two opposite corners covers the whole rectangle, and a road's two ends also
        // cover its bend, which shares one coordinate with each.
        if (!inside(step.x, step.y) || (step.tool == TownPlanStep::ToolRoad && !inside(step.a, step.b)) ||
            !areaInside)
        {
            problem = "the place lies outside the map of " + std::to_string(mapSize) + " tiles";
            return false;
        }
        return true;
    }
}

// Old contents of steps are dropped first. Text with no steps succeeds with an empty list, and
// error is written only on failure.
bool ReadTownPlan(const std::string& text, int32_t mapSize, std::vector<TownPlanStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the reported number matches the line in the
    // text.
    for (int32_t number = 1; std::getline(lines, line); ++number)
    {
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream wordsOf(line);
        std::vector<std::string> words;
        for (std::string word; wordsOf >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        TownPlanStep step;
        step.line = number;
        std::string problem;
        if (!TownPlanStepOf(words, mapSize, step, problem))
        {
            error = "line " + std::to_string(number) + ": " + problem;
            steps.clear();
            return false;
        }
        steps.push_back(step);
    }
    return true;
}
