#pragma once

// The family of a description class without fields: its element holds nothing, and the class's own Save writes it.

#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include <memory>

namespace DataBuilder
{
    template <typename Resource>
    class FieldlessFamily : public Family
    {
    public:
        FieldlessFamily() : Family(Resource::_TypeName(), 1) {}

        std::unique_ptr<Recipe> Describe(SourceElement& element) const override
        {
            auto recipe = std::make_unique<SavedRecipe<Resource>>();
            element.Finish();
            return recipe;
        }
    };
}
