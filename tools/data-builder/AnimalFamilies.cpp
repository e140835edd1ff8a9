// The animals, herds, livestock and populations, written by the game's own classes with their own Save. Values the
// game could not run (a roaming square, adult age, herd area or product interval not above 0, block or region edges
// below 1, negative counts, a largest herd below the smallest) and templates of kinds that lack the description the
// game looks for in them are refused here as the game refuses them.
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "entity/ComponentDescription.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Reads a number that must be above 0. The comparison is negated so that a NaN fails as
        // well, since NaN > 0 is false. The test applies to the fallback too, when that is what
        // Float returns. A refused value is still returned: the failure is only recorded, and
        // reading goes on so that one run can report several faults.
        float AnimalPositive(SourceElement& element, const wchar_t* name, float fallback)
        {
            const float value = element.Float(name, fallback);
            if (!(value > 0.0f))
                element.FailAttribute(name, L"must be above 0");
            return value;
        }

        // A recipe whose template must be a kind with a description of the class.
        template <typename T>
        class TemplateRecipe : public SavedRecipe<T>
        {
        public:
            // Index into the recipe's pointers, as returned by Pointer while the element is
            // described. It is an index because the target itself is known only after the builder
            // has linked all sources.
            int32_t kind = -1;
            // Type identifier of the description the kind must have. The family sets it together
            // with neededName in Describe, before the linked check can run.
            uint32_t needed = 0;
            const wchar_t* neededName = L"";

            // Runs from Builder::Read after every pointer was resolved, and only if nothing failed
            // before, because the template may stand in another source that is read later. The
            // failure is placed at the line of the pointer, not of the whole element. A herd whose
            // template is a kind without an animal description gives: the kind "..." has no
            // AnimalDescription.
            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                if (!this->KindHasDescription(kind, needed))
                    report.Fail(source, this->pointers[kind].line,
                                L"the kind \"" + this->pointers[kind].written + L"\" has no " + neededName);
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Animals

        class AnimalRecipe : public SavedRecipe<AnimalDescription>
        {
        public:
            // Pointer indices, one for each <Drop>, in the order of the source. SetPointers turns
            // them into the array in that same order.
            std::vector<int32_t> drops;

        protected:
            // Fills the resource's pointer array from the linked targets. The array is cleared
            // first, so a second call gives the same list and does not double it.
            void SetPointers() override
            {
                resource->drops.Clear();
                for (int32_t drop : drops)
                    resource->drops.Add(GetTargetAs<ComponentDescription>(drop));
            }
        };

        class AnimalFamily : public Family
        {
        public:
            AnimalFamily() : Family(AnimalDescription::_TypeName(), 1) {}

            // Fills a new resource in place and returns its recipe. Each scalar is read with the
            // resource's current value as the fallback, so an absent attribute keeps what the
            // class's constructor set, and the defaults live in one place, the game's class.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AnimalRecipe>();
                AnimalDescription& animal = *recipe->resource;
                // The upper bound is that of a 16-bit integer, 32767, while pastureArea may use
                // the full int range.
                animal.roamSize = element.Int(L"roamSize", animal.roamSize, 1, INT16_MAX);
                animal.pastureArea = element.Int(L"pastureArea", animal.pastureArea, 1, INT_MAX);
                animal.lifespan = element.Float(L"lifespan", animal.lifespan);
                animal.lifespanVariation = element.Float(L"lifespanVariation", animal.lifespanVariation);
                animal.adultAge = AnimalPositive(element, L"adultAge", animal.adultAge);
                animal.breedInterval = element.Float(L"breedInterval", animal.breedInterval);
                animal.unusedValue = element.Float(L"unusedValue", animal.unusedValue);
                animal.turnsWhenIdle = element.Bool(L"turnsWhenIdle", animal.turnsWhenIdle);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Drop")
                    {
                        // The unknown child is reported and passed over, and the loop goes on to
                        // check the remaining ones.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"template"))
                        child.Fail(child.GetLine(), L"a <Drop> without its \"template\"");
                    // The target must be a ComponentDescription or derived from it. The type given
                    // here is what Builder::ResolvePointers tests the target against.
                    recipe->drops.push_back(child.Pointer(L"template", ComponentDescription::TypeId(), *recipe));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        class WildAnimalFamily : public Family
        {
        public:
            WildAnimalFamily() : Family(WildAnimalDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // No attribute is read for this class, so the description is saved just as its
                // constructor leaves it.
                auto recipe = std::make_unique<SavedRecipe<WildAnimalDescription>>();
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Herds and populations

        class HerdRecipe : public TemplateRecipe<HerdDescription>
        {
        protected:
            // The template kept in kind serves twice: TemplateRecipe checks it after linking, and
            // here it becomes the herd's pointer.
            void SetPointers() override { resource->animalTemplate = GetTargetAs<ComponentDescription>(kind); }
        };

        class HerdFamily : public Family
        {
        public:
            HerdFamily() : Family(HerdDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<HerdRecipe>();
                // Makes the inherited check demand an animal description in the template, since a
                // herd is made of animals.
                recipe->needed = AnimalDescription::TypeId();
                recipe->neededName = L"AnimalDescription";
                HerdDescription& herd = *recipe->resource;
                recipe->kind = element.Pointer(L"animalTemplate", ComponentDescription::TypeId(), *recipe);
                herd.maxCount = element.Int(L"maxCount", herd.maxCount, 0, INT_MAX);
                herd.minCount = element.Int(L"minCount", herd.minCount, 0, INT_MAX);
                // Compares the two final values, whether written or defaulted. With minCount 8 and
                // maxCount 5 both pass their own range from 0 up, and only this test refuses the
                // pair. Equal values are accepted. If only minCount is written, it is compared
                // with the class's default maxCount, and the fault is still named at maxCount.
                if (herd.maxCount < herd.minCount)
                    element.FailAttribute(L"maxCount", L"must be at least minCount");
                herd.moveInterval = element.Float(L"moveInterval", herd.moveInterval);
                herd.moveIntervalVariation = element.Float(L"moveIntervalVariation", herd.moveIntervalVariation);
                herd.areaSize = element.Int(L"areaSize", herd.areaSize, 1, INT16_MAX);
                // Looks at the value the resource will hold, whether it came from the source or
                // from the class.
                if (herd.areaSize < 1)
                    element.FailAttribute(L"areaSize", L"must be above 0");
                herd.breedInterval = element.Float(L"breedInterval", herd.breedInterval);
                element.Finish();
                return recipe;
            }
        };

        // Works as the herd's recipe does, one level up: a population points at a kind with a herd
        // description, and that herd points at a kind with an animal description. Each recipe
        // checks its own link only.
        class PopulationRecipe : public TemplateRecipe<PopulationDescription>
        {
        protected:
            void SetPointers() override { resource->herdTemplate = GetTargetAs<ComponentDescription>(kind); }
        };

        class PopulationFamily : public Family
        {
        public:
            PopulationFamily() : Family(PopulationDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<PopulationRecipe>();
                recipe->needed = HerdDescription::TypeId();
                recipe->neededName = L"HerdDescription";
                PopulationDescription& population = *recipe->resource;
                // Text is given no fallback here, so the name is assigned whether or not the
                // attribute is written, unlike the numeric fields below.
                population.name = System::String(element.Text(L"name").c_str());
                // Block and region edges start at 1, while the capacity, regrowth and count below
                // may be 0.
                population.blockSize = element.Int(L"blockSize", population.blockSize, 1, INT_MAX);
                population.herdRegionSize = element.Int(L"herdRegionSize", population.herdRegionSize, 1, INT_MAX);
                population.habitatMask = element.Unsigned(L"habitatMask", population.habitatMask);
                population.blockingMask = element.Unsigned(L"blockingMask", population.blockingMask);
                population.blockedByObjects = element.Bool(L"blockedByObjects", population.blockedByObjects);
                population.blockCapacity = element.Int(L"blockCapacity", population.blockCapacity, 0, INT_MAX);
                population.regrowth = element.Int(L"regrowth", population.regrowth, 0, INT_MAX);
                population.unusedCount = element.Int(L"unusedCount", population.unusedCount, 0, INT_MAX);
                population.rescan = element.Bool(L"rescan", population.rescan);
                recipe->kind = element.Pointer(L"herdTemplate", ComponentDescription::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Livestock

        class LivestockRecipe : public SavedRecipe<LivestockDescription>
        {
        public:
            // Index of the product's pointer. This recipe derives from SavedRecipe directly and so
            // demands no particular description in the product's kind: it only has to be a
            // ComponentDescription.
            int32_t product = -1;

        protected:
            void SetPointers() override { resource->productTemplate = GetTargetAs<ComponentDescription>(product); }
        };

        class LivestockFamily : public Family
        {
        public:
            LivestockFamily() : Family(LivestockDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<LivestockRecipe>();
                recipe->product = element.Pointer(L"productTemplate", ComponentDescription::TypeId(), *recipe);
                // The interval goes through the same test as the adult age, so 0, a negative
                // number or NaN stops the build.
                recipe->resource->productInterval =
                    AnimalPositive(element, L"productInterval", recipe->resource->productInterval);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddAnimalFamilies(std::vector<const Family*>& families)
    {
        // Function-local statics are constructed at the first call and live until the program
        // ends. The list and the builder's resources keep plain pointers to them and own nothing.
        // A new family needs both a static here and a line below.
        static const AnimalFamily animals;
        static const WildAnimalFamily wildAnimals;
        static const HerdFamily herds;
        static const PopulationFamily populations;
        static const LivestockFamily livestock;
        families.push_back(&animals);
        families.push_back(&wildAnimals);
        families.push_back(&herds);
        families.push_back(&populations);
        families.push_back(&livestock);
    }
}
