// The scenario goals: the goal's block (string table and text) through the resource writer, then the goal's own block
// written by its class. Building kinds and a statistic's resources are read as pointers, so that the build checks
// them, and stored as paths.
#include "data-builder/Families.h"

#include "entity/ComponentDescription.h"
#include "interface/goals/BuildingGoal.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/goals/StatGoal.h"
#include "interface/goals/TimeGoal.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "ui/StringTable.h"

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Holds one goal between Describe, which fills the fields and notes pointer numbers, and
        // Make, which turns those numbers into paths and writes the file.
        template <typename Goal>
        class GoalRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // Paths are put in here and not in Describe, which only has the pointers' numbers.
                base.stringTable = GetTargetPath(stringTable);
                for (auto& [path, pointer] : links)
                    *path = GetTargetPath(pointer);
                return maker.WriteCompiled(file, Goal::TypeId(), Goal::FileVersion, line, [&](IO::Stream& stream) {
                    // The order of the two calls is the layout of the file: the common block
                    // first, then the block of the goal's class.
                    ResourceWriter::WriteGoalData(stream, base);
                    goal.SerializeGoal(stream);
                });
            }

            ResourceWriter::GoalDescription base;
            Goal goal;
            int32_t stringTable = -1;
            // Pairs a path field inside the goal with the pointer whose target belongs there. The
            // addresses are raw, so the goal must stay where it is and its arrays must not grow
            // once a link is taken.
            std::vector<std::pair<System::String*, int32_t>> links;
        };

        // A family of a goal class: "stringTable" and "text" for every goal, the rest filled by the class's own
        // function.
        template <typename Goal>
        class GoalFamily : public Family
        {
        public:
            using Fill = void (*)(GoalRecipe<Goal>& recipe, Goal& goal, SourceElement& element);

            explicit GoalFamily(Fill fill) : Family(Goal::_TypeName(), 1), _fill(fill) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // The recipe is made on the heap before the fill runs, so addresses the fill takes
                // inside its goal still hold after the recipe is returned.
                auto recipe = std::make_unique<GoalRecipe<Goal>>();
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                recipe->base.text = System::String(element.Text(L"text").c_str());
                _fill(*recipe, recipe->goal, element);
                // Finish comes after the fill, which reads the attributes and children that belong
                // to the goal's class.
                element.Finish();
                return recipe;
            }

        private:
            Fill _fill;
        };
    }

    void AddGoalFamilies(std::vector<const Family*>& families)
    {
        // The list receives plain pointers, so the families are static and outlive this call. The
        // fills pass the goal's current value as the fallback, which leaves the defaults to the
        // goal's class.
        static const GoalFamily<TimeGoal> TimeGoalFamily([](GoalRecipe<TimeGoal>&, TimeGoal& goal, SourceElement& element) {
            goal.hours = element.Int(L"hours", goal.hours, 0, INT_MAX);
            goal.flag = element.Bool(L"flag", goal.flag);
        });
        static const GoalFamily<PopulationGoal> PopulationGoalFamily(
            [](GoalRecipe<PopulationGoal>&, PopulationGoal& goal, SourceElement& element) {
                goal.population = element.Int(L"population", goal.population, 0, INT_MAX);
            });
        static const GoalFamily<BuildingGoal> BuildingGoalFamily(
            [](GoalRecipe<BuildingGoal>& recipe, BuildingGoal& goal, SourceElement& element) {
                goal.required = element.Bool(L"required", goal.required);
                // Pointers are gathered first because the number of buildings is known only after
                // the loop.
                std::vector<int32_t> pointers;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Building")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"path"))
                        child.Fail(child.GetLine(), L"a <Building> without its \"path\"");
                    pointers.push_back(child.Pointer(L"path", ComponentDescription::TypeId(), recipe));
                    child.Finish();
                }
                // The array gets its final size before any address in it is taken; growing it
                // later could move the elements away from under the links.
                goal.buildings.SetCount(static_cast<int32_t>(pointers.size()));
                for (size_t i = 0; i < pointers.size(); ++i)
                    recipe.links.emplace_back(&goal.buildings[static_cast<int32_t>(i)].path, pointers[i]);
            });
        static const GoalFamily<StatGoal> StatGoalFamily([](GoalRecipe<StatGoal>& recipe, StatGoal& goal,
                                                            SourceElement& element) {
            goal.statistic = element.Unsigned(L"statistic", goal.statistic);
            goal.otherStatistic = element.Unsigned(L"otherStatistic", goal.otherStatistic);
            goal.comparison = element.Unsigned(L"comparison", goal.comparison);
            goal.value = element.Int(L"value", goal.value, INT_MIN, INT_MAX);
            goal.failOnMatch = element.Bool(L"failOnMatch", goal.failOnMatch);
            goal.classMask = element.Unsigned(L"classMask", goal.classMask);
            goal.parameter = element.Int(L"parameter", goal.parameter, INT_MIN, INT_MAX);
            // Both resources go through the same steps, and the pair carries the address of the
            // link to fill. A negative pointer adds no link, so Make leaves that path as it was.
            for (auto [name, link] :
                 {std::pair{L"resource", &goal.resource}, std::pair{L"otherResource", &goal.otherResource}})
            {
                const int32_t pointer = element.Pointer(name, Object::External::TypeId(), recipe);
                if (pointer >= 0)
                    recipe.links.emplace_back(&link->path, pointer);
            }
        });
        // Adding a goal class takes a family above and an entry here; without the entry the
        // builder's list does not get it.
        for (const Family* family : std::initializer_list<const Family*>{&TimeGoalFamily, &PopulationGoalFamily,
                                                                         &BuildingGoalFamily, &StatGoalFamily})
            families.push_back(family);
    }
}
