// The disasters' descriptions, written by the game's own classes with their own Save. Values the game could not run
// (a burn time, a spread interval or fight steps that are not above 0; a disease's check, kill or spread interval or
// duration that is not above 0, or a negative spread radius) are refused here as the game refuses them.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "world/disasters/DiseaseComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/disasters/TornadoComponent.h"

#include <climits>
#include <cmath>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // A number that the game divides by or runs a loop on: it must be above 0.
        float DisasterPositive(SourceElement& element, const wchar_t* name, float fallback)
        {
            const float value = element.Float(name, fallback);
            // The negated comparison also catches a value that is no number: NaN > 0.0f is false,
            // so the negation is true and the attribute is refused. The plainer value <= 0.0f
            // would be false for NaN and let it through.
            if (!(value > 0.0f))
                element.FailAttribute(name, L"must be above 0");
            return value;
        }

        // The family keeps no state of its own: Describe is const and puts its whole result in a
        // fresh recipe, so one shared object can describe any number of fires.
        class FireFamily : public Family
        {
        public:
            FireFamily() : Family(FireDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<FireDescription>>();
                // The reference writes straight into the recipe's own description. Its fields
                // start with the game class's defaults, and each is handed back as the fallback of
                // its attribute, so an attribute left out keeps the game's value.
                FireDescription& fire = *recipe->resource;
                fire.burnSeconds = element.Float(L"burnSeconds", fire.burnSeconds);
                fire.burnMonths = element.Float(L"burnMonths", fire.burnMonths);
                // Neither part is refused alone; GetBurnTime judges them together, so this check
                // must stay below both assignments. The failure is put on burnSeconds, with
                // burnMonths named in the message.
                if (!(fire.GetBurnTime() > System::Time()))
                    element.FailAttribute(L"burnSeconds", L"with burnMonths must give a burn time above 0");
                fire.particleEmitter = element.Int(L"particleEmitter", fire.particleEmitter, INT_MIN, INT_MAX);
                fire.soundSlot = element.Int(L"soundSlot", fire.soundSlot, INT_MIN, INT_MAX);
                fire.spreadInterval = DisasterPositive(element, L"spreadInterval", fire.spreadInterval);
                fire.spreadChance = element.Float(L"spreadChance", fire.spreadChance);
                // For a whole number the lowest accepted value 1 says the same as "above 0", so
                // the range of Int does the work that DisasterPositive does for the floats.
                fire.fightSteps = element.Int(L"fightSteps", fire.fightSteps, 1, INT_MAX);
                fire.ignitionChance.years = element.Float(L"ignitionYears", fire.ignitionChance.years);
                fire.ignitionChance.factor = element.Float(L"ignitionFactor", fire.ignitionChance.factor);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        class DiseaseFamily : public Family
        {
        public:
            DiseaseFamily() : Family(DiseaseDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<DiseaseDescription>>();
                DiseaseDescription& disease = *recipe->resource;
                disease.firstMonth = element.Int(L"firstMonth", disease.firstMonth, INT_MIN, INT_MAX);
                disease.lastMonth = element.Int(L"lastMonth", disease.lastMonth, INT_MIN, INT_MAX);
                disease.outbreakYears = element.Float(L"outbreakYears", disease.outbreakYears);
                disease.repeatOutbreakYears = element.Float(L"repeatOutbreakYears", disease.repeatOutbreakYears);
                // The four times below share one rule and one message through DisasterPositive.
                // The spread radius follows another rule: 0 is accepted there and a negative value
                // is refused.
                disease.checkInterval = DisasterPositive(element, L"checkInterval", disease.checkInterval);
                disease.killInterval = DisasterPositive(element, L"killInterval", disease.killInterval);
                disease.spreadInterval = DisasterPositive(element, L"spreadInterval", disease.spreadInterval);
                disease.duration = DisasterPositive(element, L"duration", disease.duration);
                disease.spreadRadius = element.Int(L"spreadRadius", disease.spreadRadius, 0, INT_MAX);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        class TornadoDescriptionFamily : public Family
        {
        public:
            TornadoDescriptionFamily() : Family(TornadoDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<TornadoDescription>>();
                TornadoDescription& tornado = *recipe->resource;
                tornado.speed = DisasterPositive(element, L"speed", tornado.speed);
                tornado.minTrackLength = element.Int(L"minTrackLength", tornado.minTrackLength, 0, INT_MAX);
                // The default is a System::Time, not a float, so it can't serve as the fallback of
                // Float. Asking Has first leaves the default untouched when the attribute is
                // missing; without it, the 0.0f fallback would overwrite that default.
                if (element.Has(L"damageInterval"))
                {
                    const float seconds = element.Float(L"damageInterval", 0.0f);
                    // Unlike the speed above, 0 is accepted here. The first half refuses negative
                    // values and NaN, the second refuses infinity, which would pass a plain
                    // comparison with 0.
                    if (!(seconds >= 0.0f) || !std::isfinite(seconds))
                        element.FailAttribute(L"damageInterval", L"must be 0 seconds or more");
                    // The condition is repeated so that a refused number never reaches
                    // System::Time: with -2 the failure is reported and the time is built from
                    // 0.0f, while 1.5 passes through unchanged.
                    tornado.damageInterval = System::Time(seconds >= 0.0f && std::isfinite(seconds) ? seconds : 0.0f);
                }
                tornado.damageRadius = element.Int(L"damageRadius", tornado.damageRadius, 0, INT_MAX);
                tornado.damageScatter = element.Int(L"damageScatter", tornado.damageScatter, 0, INT_MAX);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };
    }

    // The list holds bare pointers and owns nothing. The families are static, so they are built on
    // the first call and outlive it; plain locals would leave dangling pointers. A second call
    // would append the same three pointers again.
    void AddDisasterFamilies(std::vector<const Family*>& families)
    {
        static const FireFamily fires;
        static const DiseaseFamily diseases;
        families.push_back(&fires);
        families.push_back(&diseases);
        static const TornadoDescriptionFamily tornadoes;
        families.push_back(&tornadoes);
    }
}
