// The natural resources, their growth, spawning and fruit, written by the game's own classes with their own Save.
// Values the game could not run (a growing or ripening time, an interval, a chance or a temperature range that is
// not above 0 where it is used, a spawned kind that does not grow) are refused here as the game refuses them.
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "application/Profession.h"
#include "entity/ComponentDescription.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/nature/SpawnComponent.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // A number that the game divides by or counts with: it must be above 0.
        float NaturePositive(SourceElement& element, const wchar_t* name, float fallback)
        {
            const float value = element.Float(name, fallback);
            // Written as a negated comparison so that a NaN is refused too: NaN > 0 is false,
            // while a test for value <= 0 would let it pass.
            if (!(value > 0.0f))
                element.FailAttribute(name, L"must be above 0");
            return value;
        }

        // The whole-number counterpart of NaturePositive. The value is returned even when it was
        // refused, so the caller can go on reading the remaining attributes.
        int32_t NaturePositiveInt(SourceElement& element, const wchar_t* name, int32_t fallback)
        {
            // The full int range is allowed here so that 0 and negative numbers reach the test
            // below and get its message.
            const int32_t value = element.Int(name, fallback, INT_MIN, INT_MAX);
            if (value <= 0)
                element.FailAttribute(name, L"must be above 0");
            return value;
        }

        // ------------------------------------------------------------------------------------------------------------
        // Natural resources

        class NaturalResourceRecipe : public SavedRecipe<NaturalResourceDescription>
        {
        public:
            // These two are indices handed out by element.Pointer, not objects. Describe stores
            // them and SetPointers turns them into the resource's pointers.
            int32_t dropTemplate = -1;
            int32_t requiredProfession = -1;

        protected:
            // Completes the resource with the objects that Describe could not set, as it has just
            // the indices. A new pointer field needs three things: an index above, a Pointer call
            // in Describe and a line here.
            void SetPointers() override
            {
                resource->dropTemplate = GetTargetAs<ComponentDescription>(dropTemplate);
                resource->requiredProfession = GetTargetAs<Profession>(requiredProfession);
            }
        };

        // Reads one natural resource from attributes alone. Plain values go straight into the
        // recipe's resource, while references to other resources stay in the recipe as indices.
        class NaturalResourceFamily : public Family
        {
        public:
            NaturalResourceFamily() : Family(NaturalResourceDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<NaturalResourceRecipe>();
                // A reference into the resource that the recipe already holds. Its current values
                // serve as the fallbacks below, so the defaults are those of
                // NaturalResourceDescription, and each assignment changes the object that will be
                // saved.
                NaturalResourceDescription& kind = *recipe->resource;
                // The expected type is given here and again as the template argument in
                // SetPointers; the two must name the same class.
                recipe->dropTemplate = element.Pointer(L"dropTemplate", ComponentDescription::TypeId(), *recipe);
                recipe->requiredProfession = element.Pointer(L"requiredProfession", Profession::TypeId(), *recipe);
                kind.noisePersistence = element.Float(L"noisePersistence", kind.noisePersistence);
                kind.noiseOctaves = element.Float(L"noiseOctaves", kind.noiseOctaves);
                kind.noiseScale = element.Float(L"noiseScale", kind.noiseScale);
                kind.noiseThreshold = element.Float(L"noiseThreshold", kind.noiseThreshold);
                kind.density = element.Float(L"density", kind.density);
                kind.minHeight = element.Float(L"minHeight", kind.minHeight);
                kind.maxHeight = element.Float(L"maxHeight", kind.maxHeight);
                kind.minFlatness = element.Float(L"minFlatness", kind.minFlatness);
                kind.noiseModelSets = element.Bool(L"noiseModelSets", kind.noiseModelSets);
                kind.modelNoisePersistence = element.Float(L"modelNoisePersistence", kind.modelNoisePersistence);
                kind.modelNoiseOctaves = element.Float(L"modelNoiseOctaves", kind.modelNoiseOctaves);
                kind.modelNoiseScale = element.Float(L"modelNoiseScale", kind.modelNoiseScale);
                kind.modelNoiseThreshold = element.Float(L"modelNoiseThreshold", kind.modelNoiseThreshold);
                // INT_MIN to INT_MAX means that no limit is set on the number here.
                kind.randomModelSetChance =
                    element.Int(L"randomModelSetChance", kind.randomModelSetChance, INT_MIN, INT_MAX);
                kind.scatterRadius = element.Float(L"scatterRadius", kind.scatterRadius);
                kind.animated = element.Bool(L"animated", kind.animated);
                // The attribute is a number of seconds. The default is converted to seconds to
                // serve as the fallback, and the result is wrapped in a Time again.
                kind.gatherTime = System::Time(element.Float(L"gatherTime", kind.gatherTime.AsSeconds()));
                kind.fellTime = System::Time(element.Float(L"fellTime", kind.fellTime.AsSeconds()));
                kind.gatherKind = element.Int(L"gatherKind", kind.gatherKind, INT_MIN, INT_MAX);
                // This kind of element has no children of its own, so whatever is found is
                // reported.
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Growth

        class GrowthFamily : public Family
        {
        public:
            GrowthFamily() : Family(GrowthDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // A growth refers to no other resource, so the plain SavedRecipe is enough and
                // there is no SetPointers to override.
                auto recipe = std::make_unique<SavedRecipe<GrowthDescription>>();
                GrowthDescription& growth = *recipe->resource;
                growth.lifespan = element.Float(L"lifespan", growth.lifespan);
                growth.lifespanVariation = element.Float(L"lifespanVariation", growth.lifespanVariation);
                // The test is made on the value that Float returns, so a fallback that is not
                // above 0 would be refused just like a written one.
                growth.monthsToGrow = NaturePositive(element, L"monthsToGrow", growth.monthsToGrow);
                // Has to be read before temperatureRange, because it decides which rule applies to
                // the range.
                growth.temperatureSensitive = element.Bool(L"temperatureSensitive", growth.temperatureSensitive);
                growth.idealTemperature = element.Float(L"idealTemperature", growth.idealTemperature);
                // The range matters when growth depends on temperature. A range of 0 is refused
                // with temperatureSensitive true and kept as written with it false.
                growth.temperatureRange = growth.temperatureSensitive
                                              ? NaturePositive(element, L"temperatureRange", growth.temperatureRange)
                                              : element.Float(L"temperatureRange", growth.temperatureRange);
                growth.unusedFlag = element.Bool(L"unusedFlag", growth.unusedFlag);
                growth.sameKindFertility = element.Float(L"sameKindFertility", growth.sameKindFertility);
                growth.fertility = element.Float(L"fertility", growth.fertility);
                // Read ahead of the interval and the chance, whose rules depend on it.
                growth.spreads = element.Bool(L"spreads", growth.spreads);
                if (growth.spreads)
                {
                    // A growth that spreads needs both numbers above 0, so spreadInterval 0 fails
                    // here.
                    growth.spreadInterval = NaturePositiveInt(element, L"spreadInterval", growth.spreadInterval);
                    growth.spreadChance = NaturePositiveInt(element, L"spreadChance", growth.spreadChance);
                }
                else
                {
                    // Without spreading the two numbers are still read and saved, but any whole
                    // number will do, so a kind that does not spread may carry 0 in both.
                    growth.spreadInterval = element.Int(L"spreadInterval", growth.spreadInterval, INT_MIN, INT_MAX);
                    growth.spreadChance = element.Int(L"spreadChance", growth.spreadChance, INT_MIN, INT_MAX);
                }
                // Unlike the interval, a radius of 0 is allowed whether or not the kind spreads; a
                // negative one is outside the limits.
                growth.spreadRadius = element.Int(L"spreadRadius", growth.spreadRadius, 0, INT_MAX);
                growth.spreadMinAmount = element.Float(L"spreadMinAmount", growth.spreadMinAmount);
                growth.maxNeighbours = element.Int(L"maxNeighbours", growth.maxNeighbours, INT_MIN, INT_MAX);
                growth.maxSameNeighbours =
                    element.Int(L"maxSameNeighbours", growth.maxSameNeighbours, INT_MIN, INT_MAX);
                growth.minScale = element.Float(L"minScale", growth.minScale);
                growth.animatedScale = element.Bool(L"animatedScale", growth.animatedScale);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Spawning

        struct SpawnEntrySource
        {
            // Index into the recipe's pointers. This struct stands in for SpawnEntry while
            // reading, because a SpawnEntry holds the object itself.
            int32_t kind = -1;
            float minAmount = 0.0f;
            float maxAmount = 0.0f;
        };

        // Keeps the entries as they were read. CheckLinked tests the kinds they point to, and
        // SetPointers builds the resource's list from them.
        class SpawnRecipe : public SavedRecipe<SpawnDescription>
        {
        public:
            // In the order of the source's <Entry> children, which SetPointers preserves in the
            // saved list.
            std::vector<SpawnEntrySource> entries;

            // Every spawned kind has a growth: the game would not know when to spawn it.
            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                for (const SpawnEntrySource& entry : entries)
                {
                    // Whether a kind has a growth depends on the description it points to and not
                    // on this element, so Describe has no means to test it. The failure carries
                    // the line and the text of the pointer as written, which leads to the right
                    // <Entry> when there are several.
                    if (!KindHasDescription(entry.kind, GrowthDescription::TypeId()))
                        report.Fail(source, pointers[entry.kind].line,
                                    L"the spawned kind \"" + pointers[entry.kind].written + L"\" has no growth");
                }
            }

        protected:
            void SetPointers() override
            {
                // Starting from an empty list makes the result match entries exactly, and running
                // this again would not double them.
                resource->entries.Clear();
                for (const SpawnEntrySource& source : entries)
                {
                    SpawnEntry entry;
                    // The amounts are copied as they are; the kind is the one part that has to be
                    // looked up.
                    entry.kind = GetTargetAs<ComponentDescription>(source.kind);
                    entry.minAmount = source.minAmount;
                    entry.maxAmount = source.maxAmount;
                    resource->entries.Add(entry);
                }
            }
        };

        // Reads the <Entry> children into a SpawnRecipe. The element's own attributes play no part
        // here, as each value comes from a child.
        class SpawnFamily : public Family
        {
        public:
            SpawnFamily() : Family(SpawnDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SpawnRecipe>();
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Entry")
                    {
                        // Reported against the parent, then skipped, so a stray child adds no
                        // entry.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    SpawnEntrySource entry;
                    if (!child.Has(L"template"))
                        child.Fail(child.GetLine(), L"an <Entry> without its \"template\"");
                    // The pointer is registered with the recipe rather than the entry, so that the
                    // index can be used on the recipe's pointers in CheckLinked and SetPointers.
                    entry.kind = child.Pointer(L"template", ComponentDescription::TypeId(), *recipe);
                    // Both amounts fall back to 0, the initial value in SpawnEntrySource.
                    entry.minAmount = child.Float(L"minAmount", entry.minAmount);
                    entry.maxAmount = child.Float(L"maxAmount", entry.maxAmount);
                    recipe->entries.push_back(entry);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Fruit

        class FruitRecipe : public SavedRecipe<FruitDescription>
        {
        public:
            // Index from element.Pointer, exchanged for the object in SetPointers.
            int32_t fruitTemplate = -1;

        protected:
            void SetPointers() override
            {
                resource->fruitTemplate = GetTargetAs<ComponentDescription>(fruitTemplate);
            }
        };

        // Reads one fruit description from attributes. Three numbers go directly into the
        // resource, and the template of the fruit waits in the recipe as an index.
        class FruitFamily : public Family
        {
        public:
            FruitFamily() : Family(FruitDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<FruitRecipe>();
                FruitDescription& fruit = *recipe->resource;
                // Ripening time must be above 0, by the same rule as monthsToGrow in a growth.
                fruit.monthsToRipen = NaturePositive(element, L"monthsToRipen", fruit.monthsToRipen);
                fruit.idealTemperature = element.Float(L"idealTemperature", fruit.idealTemperature);
                // There is no temperatureSensitive switch as there is for a growth, so the range
                // is checked in every case.
                fruit.temperatureRange = NaturePositive(element, L"temperatureRange", fruit.temperatureRange);
                recipe->fruitTemplate = element.Pointer(L"fruitTemplate", ComponentDescription::TypeId(), *recipe);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddNatureFamilies(std::vector<const Family*>& families)
    {
        // The caller receives addresses and no ownership. Being static, the four objects stay
        // alive after this function returns, and a second call would hand out the same ones. A new
        // family in this file needs an object here and a push_back below.
        static const NaturalResourceFamily resources;
        static const GrowthFamily growths;
        static const SpawnFamily spawns;
        static const FruitFamily fruits;
        families.push_back(&resources);
        families.push_back(&growths);
        families.push_back(&spawns);
        families.push_back(&fruits);
    }
}
