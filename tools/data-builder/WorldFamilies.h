#pragma once

// The world's recipes that other families read: a scene made from a terrain generator's source builds its terrain
// from the generator's recipe.

#include "data-builder/Recipe.h"
#include "resource-writer/WorldResourceWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    class Family;

    // The menu scene's family (added with the world's).
    void AddMenuSceneFamilies(std::vector<const Family*>& families);

    class TerrainGeneratorRecipe : public Recipe
    {
    public:
        bool Make(Maker& maker, const std::wstring& file) override;

        ResourceWriter::TerrainGeneratorDescription description;
        // Indexes in pointers: the name table and the ground, river and lake materials.
        int32_t nameTable = -1;
        int32_t ground = -1;
        int32_t river = -1;
        int32_t lake = -1;
    };
}
