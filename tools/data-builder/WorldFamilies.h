#pragma once

// The world's recipes that other families read: a scene made from a terrain generator's source builds its terrain
// from the generator's recipe.

#include "data-builder/Recipe.h"
#include "resource-writer/WorldResourceWriter.h"
#include "world/environment/EnvironmentLighting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    class Family;
    class SourceElement;

    // The menu scene's family, and the climates, scenarios, environment, weathers and tornadoes (added with the
    // world's).
    void AddMenuSceneFamilies(std::vector<const Family*>& families);
    void AddEnvironmentFamilies(std::vector<const Family*>& families);

    // A lighting's attributes: ambientColor, sunColor, fogColor (0xAARRGGBB), fogStart, fogEnd, fogAlpha, sunYaw,
    // sunPitch; an absent one keeps the lighting's value.
    void ReadLighting(SourceElement& element, EnvironmentLighting& lighting);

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
