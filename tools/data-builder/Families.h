#pragma once

// The families of resources the builder makes, one per resource class: the element name a source gives the resource
// (the class's type name), the reading of its fields into a recipe and the version of the family's converter. A
// change of what a converter writes for the same source raises its version, which rebuilds the family's files.

#include "data-builder/Recipe.h"
#include "data-builder/SourceElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DataBuilder
{
    class Family
    {
    public:
        Family(const wchar_t* typeName, int32_t converterVersion);
        // A family whose element is not named after the class of the resource it makes (a model's mesh).
        Family(const wchar_t* elementName, const wchar_t* className, int32_t converterVersion);
        virtual ~Family() = default;

        const wchar_t* GetTypeName() const { return _typeName; }
        uint32_t GetType() const { return _type; }
        int32_t GetConverterVersion() const { return _converterVersion; }

        // Reads the resource's fields; failures go to the report (the recipe is then not made).
        virtual std::unique_ptr<Recipe> Describe(SourceElement& element) const = 0;

    private:
        const wchar_t* _typeName;
        uint32_t _type;
        int32_t _converterVersion;
    };

    // Every family, and the one of an element name (null when none is).
    const std::vector<const Family*>& GetFamilies();
    const Family* FindFamily(const wchar_t* typeName);

    // The families of each area, gathered by GetFamilies.
    void AddVideoFamilies(std::vector<const Family*>& families);
    void AddGraphicsFamilies(std::vector<const Family*>& families);
    void AddObjectFamilies(std::vector<const Family*>& families);
    void AddInterfaceFamilies(std::vector<const Family*>& families);
    void AddDescriptionFamilies(std::vector<const Family*>& families);
    void AddDialogFamilies(std::vector<const Family*>& families);
    void AddWorldFamilies(std::vector<const Family*>& families);
    void AddSoundFamilies(std::vector<const Family*>& families);
    void AddGameFamilies(std::vector<const Family*>& families);
    void AddEntityFamilies(std::vector<const Family*>& families);
    void AddToolFamilies(std::vector<const Family*>& families);
    void AddWindowFamilies(std::vector<const Family*>& families);
    void AddMusicFamilies(std::vector<const Family*>& families);
    void AddModelFamilies(std::vector<const Family*>& families);
    void AddInteractionFamilies(std::vector<const Family*>& families);
    void AddNatureFamilies(std::vector<const Family*>& families);
    void AddEconomyFamilies(std::vector<const Family*>& families);
    void AddAnimalFamilies(std::vector<const Family*>& families);
    void AddCitizenFamilies(std::vector<const Family*>& families);
    void AddDisasterFamilies(std::vector<const Family*>& families);
    void AddTownServiceFamilies(std::vector<const Family*>& families);
    void AddToolbarFamilies(std::vector<const Family*>& families);
    void AddTutorialFamilies(std::vector<const Family*>& families);
    void AddGoalFamilies(std::vector<const Family*>& families);
}
