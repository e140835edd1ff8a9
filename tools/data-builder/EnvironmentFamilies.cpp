// The climates, scenarios, environment, weathers and tornado funnels, made with the game's own classes and written
// as they write themselves.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/SavedRecipe.h"
#include "data-builder/WorldFamilies.h"

#include "application/Scenario.h"
#include "entity/ComponentDescription.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Tornado.h"
#include "world/environment/Weather.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"

#include "achievement/Achievement.h"
#include "achievement/Goal.h"
#include "graphics/MaterialInstance.h"
#include "object/Factory.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // A number that must be above 0 (a divisor, an edge); fallback when absent.
        float EnvironmentPositive(SourceElement& element, const wchar_t* name, float fallback)
        {
            // The fallback goes through the same test as a written value. If the caller passes a
            // default of 0, leaving the attribute out fails just as writing "0" does.
            const float value = element.Float(name, fallback);
            // Written as a negated "greater than" so that NaN is refused too: a comparison with
            // NaN is false, so "value <= 0" would let it through.
            if (!(value > 0.0f))
                element.FailAttribute(name, L"must be above 0");
            // The value is handed back even after a failure was reported, so a caller must not
            // take a returned number as proof that it is above 0.
            return value;
        }

        // Refuses every child: the element holds attributes only.
        void EnvironmentNoChildren(SourceElement& element)
        {
            // Goes through the whole list instead of stopping at the first child, so the call does
            // nothing for an element without children.
            for (SourceElement& child : element.Children())
                element.FailUnknownChild(child);
        }

        // ------------------------------------------------------------------------------------------------------------
        // Climates

        class ClimateRecipe : public SavedRecipe<ClimateGenerator>
        {
        public:
            // Number of a pointer target as returned by SourceElement::Pointer, not the table
            // itself. It stays -1 until Describe stores one; negative numbers stand for no target.
            int32_t nameTable = -1;

        protected:
            // Describe can only note which table is wanted. The object itself is fetched here, by
            // the noted number, and put into the generator that gets saved.
            void SetPointers() override { resource->nameTable = GetTargetAs<UI::StringTable>(nameTable); }
        };

        // Turns one source element into a ClimateRecipe. The family keeps no state of its own, so
        // Describe can be const and everything read from the element lives in the recipe it
        // returns.
        class ClimateFamily : public Family
        {
        public:
            ClimateFamily() : Family(L"ClimateGenerator", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ClimateRecipe>();
                // The recipe already owns a constructed generator. Passing each field's present
                // value as the fallback below keeps the class's own default wherever an attribute
                // is absent, so defaults are not repeated here.
                ClimateGenerator& climate = *recipe->resource;
                recipe->nameTable = element.Pointer(L"nameTable", UI::StringTable::TypeId(), *recipe);
                climate.nameKey = System::String(element.Text(L"nameKey").c_str());
                climate.listed = element.Bool(L"listed", climate.listed);
                climate.meanTemperature = element.Float(L"meanTemperature", climate.meanTemperature);
                climate.temperatureAmplitude = element.Float(L"temperatureAmplitude", climate.temperatureAmplitude);
                climate.temperatureNoise = element.Float(L"temperatureNoise", climate.temperatureNoise);
                climate.yearlyVariation = element.Float(L"yearlyVariation", climate.yearlyVariation);
                climate.weatherOffsetVariation =
                    element.Float(L"weatherOffsetVariation", climate.weatherOffsetVariation);
                climate.tornadoChance.years = element.Float(L"tornadoYears", climate.tornadoChance.years);
                climate.tornadoChance.factor = element.Float(L"tornadoFactor", climate.tornadoChance.factor);
                // Months carry no number in the source. Their position among the <Month> children
                // decides which month they describe, so reordering them changes the climate.
                int32_t month = 0;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Month")
                    {
                        element.FailUnknownChild(child);
                        // An unknown child is skipped before the counter moves, so it doesn't
                        // shift the months after it.
                        continue;
                    }
                    // The quotient is the number of months the flat threshold array has room for.
                    // The third <Month> arrives with month at 2 and fills ThresholdsPerMonth
                    // values from index 2 * ThresholdsPerMonth. The test must come before the
                    // read, since one month more would write past the end of the array.
                    if (month >= ClimateGenerator::ThresholdCount / ClimateGenerator::ThresholdsPerMonth)
                        child.Fail(child.GetLine(), L"a climate has twelve months");
                    else
                        child.Floats(L"thresholds", climate.weatherThresholds + month * ClimateGenerator::ThresholdsPerMonth,
                                     ClimateGenerator::ThresholdsPerMonth);
                    // Counts surplus months as well, so every one past the limit is reported and
                    // none is written. There is no lower limit here: months that aren't listed
                    // keep the thresholds the generator was constructed with.
                    ++month;
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Weathers

        class WeatherRecipe : public SavedRecipe<Weather>
        {
        public:
            // Target number of the particle material, -1 until Describe has read it; SetPointers
            // exchanges it for the object.
            int32_t material = -1;

        protected:
            void SetPointers() override
            {
                resource->material = GetTargetAs<Graphics::MaterialInstance>(material);
            }
        };

        // Reads a weather entirely from attributes: the particle settings, the fade distances and
        // times, and the lighting all sit on one element, and children are refused.
        class WeatherFamily : public Family
        {
        public:
            WeatherFamily() : Family(L"Weather", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<WeatherRecipe>();
                Weather& weather = *recipe->resource;
                recipe->material = element.Pointer(L"material", Graphics::MaterialInstance::TypeId(), *recipe);
                // The upper limit comes from Weather itself, so raising MaxParticleCount there
                // also widens what the source may ask for.
                weather.particleCount =
                    element.Int(L"particleCount", weather.particleCount, 0, Weather::MaxParticleCount);
                // The starting value, straight along negative Z, is set here and not taken from
                // the weather's own default as the other fields are. The three numbers are passed
                // on as written, without normalising: "0 0 -2" gives a vector of length 2.
                float direction[3] = {0.0f, 0.0f, -1.0f};
                element.Floats(L"direction", direction, 3);
                weather.direction = Math::Vector3(direction[0], direction[1], direction[2]);
                weather.speed = element.Float(L"speed", weather.speed);
                weather.speedVariation = element.Float(L"speedVariation", weather.speedVariation);
                weather.streaks = element.Bool(L"streaks", weather.streaks);
                weather.particleSize = element.Float(L"particleSize", weather.particleSize);
                // Unlike the plain numbers around it, the box size must be above 0, so the
                // weather's default is tested as well when the attribute is missing.
                weather.boxSize = EnvironmentPositive(element, L"boxSize", weather.boxSize);
                weather.fadeStart = element.Float(L"fadeStart", weather.fadeStart);
                weather.fadeEnd = element.Float(L"fadeEnd", weather.fadeEnd);
                weather.fadeStart2 = element.Float(L"fadeStart2", weather.fadeStart2);
                weather.fadeEnd2 = element.Float(L"fadeEnd2", weather.fadeEnd2);
                // The fade time divides: a weather names it.
                if (!element.Has(L"fadeTime"))
                    element.Fail(element.GetLine(), L"a weather needs its \"fadeTime\"");
                // The check above catches a missing attribute; this one catches a time that is
                // written but is 0, negative or not a number.
                weather.fadeTime = EnvironmentPositive(element, L"fadeTime", weather.fadeTime);
                // The lighting attributes are read from the weather's own element, not from a
                // child, so their names share one space with the attributes above and must not
                // clash with them.
                ReadLighting(element, weather.lighting);
                EnvironmentNoChildren(element);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // The environment

        class EnvironmentRecipe : public SavedRecipe<EnvironmentDescription>
        {
        public:
            int32_t tornadoTemplate = -1;
            // Runs in step with sounds: entry i of both lists describes the same <Weather>.
            // Whatever adds to one must add to the other, because SetPointers takes its count from
            // this list and uses it to index both.
            std::vector<int32_t> weathers;
            std::vector<int32_t> sounds;

        protected:
            void SetPointers() override
            {
                EnvironmentDescription& description = *resource;
                description.tornadoTemplate = GetTargetAs<ComponentDescription>(tornadoTemplate);
                // The array gets its full size first because the loop below assigns to entries by
                // index and doesn't append.
                description.weathers.SetCount(static_cast<int32_t>(weathers.size()));
                for (size_t i = 0; i < weathers.size(); ++i)
                {
                    WeatherEntry& entry = description.weathers[static_cast<int32_t>(i)];
                    entry.weather = GetTargetAs<Weather>(weathers[i]);
                    entry.soundTemplate = GetTargetAs<ComponentDescription>(sounds[i]);
                }
            }
        };

        // Reads an environment from two kinds of children, <Weather> and <Month>. They are
        // collected separately, so they may be mixed freely; only the order within each kind
        // matters.
        class EnvironmentFamily : public Family
        {
        public:
            EnvironmentFamily() : Family(L"EnvironmentDescription", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<EnvironmentRecipe>();
                // The tornado template and the weathers' sound templates are both component
                // descriptions, so one type id serves for all of these pointers.
                const uint32_t kind = ComponentDescription::TypeId();
                recipe->tornadoTemplate = element.Pointer(L"tornadoTemplate", kind, *recipe);
                int32_t month = 0;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Weather")
                    {
                        // The weather is required, hence the test for a negative number. The sound
                        // template below has no such test and may be left out.
                        const int32_t weather = child.Pointer(L"weather", Weather::TypeId(), *recipe);
                        if (weather < 0)
                            child.Fail(child.GetLine(), L"a <Weather> needs its \"weather\"");
                        // Both lists grow even when the weather was missing, which keeps them the
                        // same length.
                        recipe->weathers.push_back(weather);
                        recipe->sounds.push_back(child.Pointer(L"soundTemplate", kind, *recipe));
                    }
                    else if (name == L"Month")
                    {
                        // The month's position picks its slot, as in a climate: the first <Month>
                        // fills months[0]. A surplus month is reported without touching the array.
                        if (month >= EnvironmentDescription::MonthCount)
                            child.Fail(child.GetLine(), L"the environment has twelve months");
                        else
                            ReadLighting(child, recipe->resource->months[month]);
                        // Counting goes on past the limit, so the exact comparison after the loop
                        // also sees when there were too many.
                        ++month;
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                // Only the number of weathers can be checked here. That rain comes first and snow
                // second is a rule the source has to keep, since entries are stored in the order
                // they are written.
                if (static_cast<int32_t>(recipe->weathers.size()) < EnvironmentDescription::MinWeatherCount)
                    element.Fail(element.GetLine(), L"the environment needs two weathers: rain, then snow");
                // Must match exactly, so no month is left with default lighting unnoticed.
                if (month != EnvironmentDescription::MonthCount)
                    element.Fail(element.GetLine(), L"the environment needs a <Month> for each of the twelve months");
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Tornado funnels

        class TornadoRecipe : public SavedRecipe<Tornado>
        {
        public:
            // These four are kept in the recipe and not in the funnel because SetEffect takes them
            // together, and the material among them isn't available until SetPointers runs. The
            // values here are therefore the defaults for absent attributes.
            bool instanced = true;
            int32_t stateCount = 1;
            int32_t capacity = 15;
            int32_t material = -1;

        protected:
            void SetPointers() override
            {
                resource->SetEffect(instanced, stateCount, capacity,
                                    GetTargetAs<Graphics::MaterialInstance>(material));
            }
        };

        // Splits a funnel's attributes in two: the particle effect's settings wait in the recipe
        // for SetEffect, while shape, motion, colours and times go straight into the Tornado.
        class TornadoFamily : public Family
        {
        public:
            TornadoFamily() : Family(L"Tornado", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<TornadoRecipe>();
                Tornado& funnel = *recipe->resource;
                recipe->instanced = element.Bool(L"instanced", recipe->instanced);
                // The lower limit depends on the line before, so "instanced" has to be read first.
                // With instanced false a stateCount of 0 is accepted; with instanced true the
                // least is 1.
                recipe->stateCount = element.Int(L"stateCount", recipe->stateCount, recipe->instanced ? 1 : 0,
                                                 Graphics::Particle::MaxStateCount);
                recipe->capacity = element.Int(L"capacity", recipe->capacity, 0, Graphics::Particle::MaxCapacity);
                recipe->material = element.Pointer(L"material", Graphics::MaterialInstance::TypeId(), *recipe);
                funnel.radiusScale = element.Float(L"radiusScale", funnel.radiusScale);
                funnel.height = element.Float(L"height", funnel.height);
                funnel.sway = element.Float(L"sway", funnel.sway);
                funnel.spinSpeed = element.Float(L"spinSpeed", funnel.spinSpeed);
                funnel.twist = element.Float(L"twist", funnel.twist);
                // The emit rate must be above 0, whether it is written or comes from the funnel's
                // default.
                funnel.emitRate = EnvironmentPositive(element, L"emitRate", funnel.emitRate);
                funnel.lifetime = element.Float(L"lifetime", funnel.lifetime);
                funnel.lifetimeVariation = element.Float(L"lifetimeVariation", funnel.lifetimeVariation);
                funnel.minSize = element.Float(L"minSize", funnel.minSize);
                funnel.maxSize = element.Float(L"maxSize", funnel.maxSize);
                funnel.sizeScale = element.Float(L"sizeScale", funnel.sizeScale);
                // The colour is read as one unsigned number and wrapped, with the funnel's own
                // colour as the fallback in the same form.
                funnel.startColor = System::Color(element.Unsigned(L"startColor", funnel.startColor));
                funnel.endColor = System::Color(element.Unsigned(L"endColor", funnel.endColor));
                // Whole ticks of the seconds given: a time that comes to no tick is as bad as none.
                funnel.fadeInTime = System::Time(EnvironmentPositive(element, L"fadeInTime", funnel.fadeInTime.AsSeconds()));
                funnel.fadeOutTime = System::Time(EnvironmentPositive(element, L"fadeOutTime", funnel.fadeOutTime.AsSeconds()));
                // Being above 0 in seconds isn't enough, because the conversion keeps whole ticks
                // of a microsecond. A fade time of 0.0000004 passes the first test yet becomes 0
                // ticks, and is caught here.
                if (funnel.fadeInTime.AsTicks() <= 0 || funnel.fadeOutTime.AsTicks() <= 0)
                    element.Fail(element.GetLine(), L"the fade times must be at least a microsecond");
                EnvironmentNoChildren(element);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Achievements and scenarios

        // The achievement's part of an achievement or scenario: its texts, picture and goals, the resources as
        // pointers of the recipe.
        struct AchievementParts
        {
            // Names its resources by path, not by object. Describe fills in the texts and the
            // sprite name; the string table, sprite sheet and goal paths stay unset until Resolve.
            ResourceWriter::AchievementDescription achievement;
            int32_t stringTable = -1;
            int32_t spriteSheet = -1;
            std::vector<int32_t> goals;

            // Shared by achievements and scenarios. It leaves Finish to the caller, which may have
            // attributes of its own to read from the same element. It does go through all the
            // children, so an element using it can hold no child but <Goal>.
            void Describe(SourceElement& element, Recipe& recipe)
            {
                stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), recipe);
                achievement.title = System::String(element.Text(L"title").c_str());
                achievement.description = System::String(element.Text(L"description").c_str());
                spriteSheet = element.Pointer(L"spriteSheet", UI::SpriteSheet::TypeId(), recipe);
                achievement.spriteName = System::String(element.Text(L"spriteName").c_str());
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Goal")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"path"))
                        child.Fail(child.GetLine(), L"a <Goal> without its \"path\"");
                    // Goals keep the order of the source, and a goal named twice is listed twice.
                    // An element without any <Goal> is accepted.
                    goals.push_back(child.Pointer(L"path", ::Achievement::Goal::TypeId(), recipe));
                    child.Finish();
                }
            }

            // The achievement's fields with the resources' paths, once the recipe has resolved them.
            const ResourceWriter::AchievementDescription& Resolve(const Recipe& recipe)
            {
                achievement.stringTable = recipe.GetTargetPath(stringTable);
                achievement.spriteSheet = recipe.GetTargetPath(spriteSheet);
                // Emptied first so that calling Resolve again rebuilds the list and doesn't append
                // the same goals a second time.
                achievement.goals.Clear();
                for (int32_t goal : goals)
                    achievement.goals.Add(recipe.GetTargetPath(goal));
                // Returns a reference to the member, so it is valid only as long as these parts
                // live and changes with the next Resolve.
                return achievement;
            }
        };

        // Derives from Recipe directly, as no achievement object is built: the description with
        // its paths is written to the stream by the resource writer, so there are no pointers to
        // set.
        class AchievementRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // Has to come before the write, because the paths of the table, sheet and goals
                // are filled in by this call.
                const ResourceWriter::AchievementDescription& achievement = parts.Resolve(*this);
                return maker.WriteCompiled(file, ::Achievement::Achievement::TypeId(),
                                           ::Achievement::Achievement::FileVersion, line, [&](IO::Stream& stream) {
                                               ResourceWriter::WriteAchievementData(stream, achievement);
                                           });
            }

            AchievementParts parts;
        };

        class AchievementFamily : public Family
        {
        public:
            // The family's name is taken from the achievement class itself, so the two cannot
            // drift apart.
            AchievementFamily() : Family(::Achievement::Achievement::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AchievementRecipe>();
                recipe->parts.Describe(element, *recipe);
                element.Finish();
                return recipe;
            }
        };

        // Combines both ways of making a resource: the achievement part is written from paths, the
        // rest by a real Scenario object whose generators are set just before it serializes
        // itself.
        class ScenarioRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                const ResourceWriter::AchievementDescription& achievement = parts.Resolve(*this);
                // The three generators must be in place before WriteCompiled, since the callback
                // serializes the scenario as it stands at that moment.
                scenario.mapGenerator = GetTargetAs<MapGenerator>(mapGenerator);
                scenario.terrainGenerator = GetTargetAs<TerrainGenerator>(terrainGenerator);
                scenario.climateGenerator = GetTargetAs<ClimateGenerator>(climateGenerator);
                return maker.WriteCompiled(file, Scenario::TypeId(), Scenario::FileVersion, line, [&](IO::Stream& stream) {
                    // The order is part of the file's layout: the achievement data comes first,
                    // the scenario's own fields follow. Swapping the two calls would change where
                    // everything lies in the file.
                    ResourceWriter::WriteAchievementData(stream, achievement);
                    scenario.SerializeScenario(stream);
                });
            }

            AchievementParts parts;
            // Held by value and constructed with the recipe, so its fields can serve as the
            // fallbacks in Describe.
            Scenario scenario;
            int32_t mapGenerator = -1;
            int32_t terrainGenerator = -1;
            int32_t climateGenerator = -1;
        };

        // Reads the scenario's own settings and then lets AchievementParts read the texts, picture
        // and goals from the same element.
        class ScenarioFamily : public Family
        {
        public:
            ScenarioFamily() : Family(L"Scenario", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ScenarioRecipe>();
                Scenario& scenario = recipe->scenario;
                scenario.townName = System::String(element.Text(L"townName").c_str());
                // The whole range of an int is allowed, so negative seeds are valid.
                scenario.seed = element.Int(L"seed", scenario.seed, INT_MIN, INT_MAX);
                // Negative indices are refused; INT_MAX leaves the upper end open, so this doesn't
                // compare the index with the number of map sizes.
                scenario.mapSizeIndex = element.Int(L"mapSizeIndex", scenario.mapSizeIndex, 0, INT_MAX);
                scenario.disasters = element.Bool(L"disasters", scenario.disasters);
                scenario.listGroup = element.Bool(L"listGroup", scenario.listGroup);
                recipe->mapGenerator = element.Pointer(L"mapGenerator", MapGenerator::TypeId(), *recipe);
                recipe->terrainGenerator = element.Pointer(L"terrainGenerator", TerrainGenerator::TypeId(), *recipe);
                recipe->climateGenerator = element.Pointer(L"climateGenerator", ClimateGenerator::TypeId(), *recipe);
                scenario.saveName = System::String(element.Text(L"saveName").c_str());
                // Handles the children too, so no loop over them is needed here. The one Finish
                // below closes the element after both parts have read their attributes.
                recipe->parts.Describe(element, *recipe);
                element.Finish();
                return recipe;
            }
        };
    }

    // Reads into the lighting it is given, for a weather as well as for a month of the
    // environment. Absent attributes leave their field unchanged. Finish is left to the caller,
    // because a weather has further attributes on the same element.
    void ReadLighting(SourceElement& element, EnvironmentLighting& lighting)
    {
        lighting.ambientColor = System::Color(element.Unsigned(L"ambientColor", lighting.ambientColor));
        lighting.sunColor = System::Color(element.Unsigned(L"sunColor", lighting.sunColor));
        lighting.fogColor = System::Color(element.Unsigned(L"fogColor", lighting.fogColor));
        lighting.fogStart = element.Float(L"fogStart", lighting.fogStart);
        lighting.fogEnd = element.Float(L"fogEnd", lighting.fogEnd);
        lighting.fogAlpha = element.Float(L"fogAlpha", lighting.fogAlpha);
        lighting.sunYaw = element.Float(L"sunYaw", lighting.sunYaw);
        lighting.sunPitch = element.Float(L"sunPitch", lighting.sunPitch);
    }

    // Appends to the list without clearing it, so families already there stay; a second call would
    // add the same six pointers again.
    void AddEnvironmentFamilies(std::vector<const Family*>& families)
    {
        // Static, so the pointers handed out stay valid after the function returns. The objects
        // are built on the first call and shared by later ones, which works because Describe is
        // const and puts its results into a new recipe.
        static const ClimateFamily climates;
        static const WeatherFamily weathers;
        static const EnvironmentFamily environments;
        static const TornadoFamily tornadoes;
        static const ScenarioFamily scenarios;
        static const AchievementFamily achievements;
        families.push_back(&climates);
        families.push_back(&weathers);
        families.push_back(&environments);
        families.push_back(&tornadoes);
        families.push_back(&scenarios);
        families.push_back(&achievements);
    }
}
