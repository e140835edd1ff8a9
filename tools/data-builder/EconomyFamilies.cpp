// The work places' descriptions, written by the game's own classes with their own Save. Values the game could not
// run (an area unit below 1, a negative worker count) are refused here as the game refuses them.
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "economy/AutoPickupComponent.h"
#include "economy/WorkComponent.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        class WorkFamily : public Family
        {
        public:
            WorkFamily() : Family(WorkDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<WorkDescription>>();
                WorkDescription& work = *recipe->resource;
                work.adjustable = element.Bool(L"adjustable", work.adjustable);
                work.defaultWorkers = element.Int(L"defaultWorkers", work.defaultWorkers, 0, INT_MAX);
                work.minWorkers = element.Int(L"minWorkers", work.minWorkers, 0, INT_MAX);
                work.maxWorkers = element.Int(L"maxWorkers", work.maxWorkers, 0, INT_MAX);
                work.areaUnit = element.Int(L"areaUnit", work.areaUnit, 1, INT_MAX);
                work.scaleByArea = element.Bool(L"scaleByArea", work.scaleByArea);
                element.Finish();
                return recipe;
            }
        };

        class AutoPickupFamily : public Family
        {
        public:
            AutoPickupFamily() : Family(AutoPickupDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<AutoPickupDescription>>();
                recipe->resource->enabled = element.Bool(L"enabled", recipe->resource->enabled);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddEconomyFamilies(std::vector<const Family*>& families)
    {
        static const WorkFamily works;
        static const AutoPickupFamily pickups;
        families.push_back(&works);
        families.push_back(&pickups);
    }
}
