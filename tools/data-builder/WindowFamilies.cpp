// The configurations of the panels of entity windows, written by the game's own classes with their own Save:
// ResourceLimitUIConfig (resourceClass, one of the town's resource classes, 0 to 9), which a limit panel's
// controller entry names.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "economy/TownManager.h"
#include "interface/windows/ResourceLimitUI.h"

namespace DataBuilder
{
    namespace
    {
        class ResourceLimitConfigFamily : public Family
        {
        public:
            ResourceLimitConfigFamily() : Family(ResourceLimitUIConfig::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<ResourceLimitUIConfig>>();
                ResourceLimitUIConfig& config = *recipe->resource;
                config.resourceClass =
                    element.Int(L"resourceClass", config.resourceClass, 0, TownManager::ResourceClassCount - 1);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddWindowFamilies(std::vector<const Family*>& families)
    {
        static const ResourceLimitConfigFamily resourceLimit;
        families.push_back(&resourceLimit);
    }
}
