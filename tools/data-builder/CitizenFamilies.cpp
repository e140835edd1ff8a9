// The walking characters' descriptions, written by the game's own classes with their own Save. Values the game
// could not run (a radius that is not positive, a turn damping outside 0 to 1) are refused here as the game refuses
// them.
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "citizen/CharacterDescription.h"

#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        class CharacterFamily : public Family
        {
        public:
            CharacterFamily() : Family(CharacterDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<CharacterDescription>>();
                CharacterDescription& character = *recipe->resource;
                character.Radius = element.Float(L"Radius", character.Radius);
                if (!CharacterDescription::IsValidRadius(character.Radius))
                    element.FailAttribute(L"Radius", L"must be above 0");
                character.YawOffset = element.Float(L"YawOffset", character.YawOffset);
                character.TurnDamping = element.Float(L"TurnDamping", character.TurnDamping);
                if (!CharacterDescription::IsValidTurnDamping(character.TurnDamping))
                    element.FailAttribute(L"TurnDamping", L"must be from 0 to 1");
                character.AnimationBlendTime = element.Float(L"AnimationBlendTime", character.AnimationBlendTime);
                character.CrowdedSpeed = element.Float(L"CrowdedSpeed", character.CrowdedSpeed);
                character.SpeedOnType1And9 = element.Float(L"SpeedOnType1And9", character.SpeedOnType1And9);
                character.SpeedOnType0 = element.Float(L"SpeedOnType0", character.SpeedOnType0);
                character.FixedHeight = element.Bool(L"FixedHeight", character.FixedHeight);
                character.Height = element.Float(L"Height", character.Height);
                character.MinHeight = element.Float(L"MinHeight", character.MinHeight);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddCitizenFamilies(std::vector<const Family*>& families)
    {
        static const CharacterFamily characters;
        families.push_back(&characters);
    }
}
