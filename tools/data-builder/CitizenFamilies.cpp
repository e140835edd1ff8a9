// The walking characters', the citizens', the dwellings', the immigration buildings', the nomads' and the attendance
// buildings' descriptions and the diseases, written by the game's own classes with their own Save. Values the game
// could not run (a radius that is not positive, a turn damping outside 0 to 1, a citizen's health or happiness period
// or maximum that is not positive, a dwelling of no slot or capacity or whose fuel burns no time, an immigration month
// outside 0 to 11, a negative attendance capacity) are refused here as the game refuses them.
#include "data-builder/Families.h"
#include "data-builder/FieldlessFamily.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "application/Profession.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/NomadComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AttendanceComponent.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"

#include <climits>

#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Reads a source element into a freshly made game object and returns it inside a recipe
        // that owns the work for that one element. Plain values go straight into the object,
        // mostly with the object's own value as the fallback, and are range-checked after reading.
        // References to other resources are first kept as numbers in the recipe; its SetPointers
        // override then turns them into typed pointers. The families add no fields of their own,
        // so a single instance can describe many elements. AddCitizenFamilies creates those
        // instances and hands their addresses to the caller.
        class CharacterFamily : public Family
        {
        public:
            CharacterFamily() : Family(CharacterDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // No reference is read for a character, so the plain SavedRecipe is enough and no
                // SetPointers override is needed.
                auto recipe = std::make_unique<SavedRecipe<CharacterDescription>>();
                CharacterDescription& character = *recipe->resource;
                // The value already in the object is passed as the fallback, so the default lives
                // in CharacterDescription and is not repeated here. The other reads below follow
                // the same pattern.
                character.Radius = element.Float(L"Radius", character.Radius);
                // The test runs on the value after the read, so an unsuitable default would be
                // refused just like a written one. The rule itself belongs to
                // CharacterDescription, which keeps the limits in one place.
                if (!CharacterDescription::IsValidRadius(character.Radius))
                    element.FailAttribute(L"Radius", L"must be above 0");
                character.YawOffset = element.Float(L"YawOffset", character.YawOffset);
                character.TurnDamping = element.Float(L"TurnDamping", character.TurnDamping);
                if (!CharacterDescription::IsValidTurnDamping(character.TurnDamping))
                    element.FailAttribute(L"TurnDamping", L"must be from 0 to 1");
                // From here to MinHeight the values are taken as read; no range is checked in this
                // method, not even between Height and MinHeight.
                character.AnimationBlendTime = element.Float(L"AnimationBlendTime", character.AnimationBlendTime);
                character.CrowdedSpeed = element.Float(L"CrowdedSpeed", character.CrowdedSpeed);
                character.SpeedOnType1And9 = element.Float(L"SpeedOnType1And9", character.SpeedOnType1And9);
                character.SpeedOnType0 = element.Float(L"SpeedOnType0", character.SpeedOnType0);
                character.FixedHeight = element.Bool(L"FixedHeight", character.FixedHeight);
                character.Height = element.Float(L"Height", character.Height);
                character.MinHeight = element.Float(L"MinHeight", character.MinHeight);
                // Finish comes after the last read in each Describe. A new attribute has to be
                // read above it.
                element.Finish();
                // Returning the local hands ownership to the caller as a plain Recipe. The
                // reference taken from it above must not be kept beyond this point.
                return recipe;
            }
        };

        // A dwelling's values; every one is given, none has a default.
        class ResidenceFamily : public Family
        {
        public:
            ResidenceFamily() : Family(ResidenceDescription::_TypeName(), 1) {}

            // Presence is tested first, then the values are read, then the burn time is checked.
            // Unlike the other families, the fallbacks are literals and not the description's own
            // values.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<ResidenceDescription>>();
                ResidenceDescription& residence = *recipe->resource;
                // Each name is tested separately, so the message points at the attribute that is
                // absent. A value added to the dwelling must be added to this list as well as read
                // below, or leaving it out would go unnoticed.
                for (const wchar_t* name : {L"FamilySlots", L"FamilyCapacity", L"WarmTemperature", L"FuelBurnTime"})
                {
                    if (!element.Has(name))
                        element.FailAttribute(name, L"must be given");
                }
                // The fallback 1 equals the lower limit, so a missing count, already reported
                // above, does not also count as out of range. A written 0 is below the limit of 1.
                residence.FamilySlots = element.Int(L"FamilySlots", 1, 1, INT_MAX);
                residence.FamilyCapacity = element.Int(L"FamilyCapacity", 1, 1, INT_MAX);
                // No limit applies to the temperature, so zero and negative values are accepted.
                residence.WarmTemperature = element.Float(L"WarmTemperature", 0.0f);
                residence.FuelBurnTime = element.Float(L"FuelBurnTime", 1.0f);
                // Written as a negated comparison so that a NaN is refused too: every ordered
                // comparison with NaN is false, while a plain test for <= 0 would let it through.
                if (!(residence.FuelBurnTime > 0.0f))
                    element.FailAttribute(L"FuelBurnTime", L"must be above 0");
                element.Finish();
                return recipe;
            }
        };

        // Carries the citizen's references as numbers between reading and pointer setting. A
        // negative number means that no target was named, which is why the single fields start at
        // -1.
        class CitizenRecipe : public SavedRecipe<CitizenDescription>
        {
        public:
            int32_t school = -1;
            int32_t social = -1;
            int32_t hospital = -1;
            // Entry i belongs to entry i of the description's HeldItemMeshes. Both lists must have
            // the same length and order.
            std::vector<int32_t> heldItems;

        protected:
            // Resolves the numbers that Describe stored. It assigns into mesh entries that already
            // exist and adds none, so it relies on Describe having added one per held item.
            void SetPointers() override
            {
                resource->SchoolProfession = GetTargetAs<Profession>(school);
                resource->SocialProfession = GetTargetAs<Profession>(social);
                resource->HospitalProfession = GetTargetAs<Profession>(hospital);
                // With heldItems holding 4 and 7, entry 0 receives target 4 and entry 1 receives
                // target 7. With no held items the loop does nothing.
                for (size_t i = 0; i < heldItems.size(); ++i)
                    resource->HeldItemMeshes[static_cast<int32_t>(i)] = GetTargetAs<Graphics::GraphicsMesh>(heldItems[i]);
            }
        };

        // The citizen values by their names; the held items are <HeldItem mesh="..."/> children in index order.
        class CitizenFamily : public Family
        {
        public:
            CitizenFamily() : Family(CitizenDescription::_TypeName(), 1) {}

            // Reads the professions, then the numbers through tables of names and addresses, then
            // the held items. The positive-value checks must follow the table loops, since they
            // look at the final values.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<CitizenRecipe>();
                CitizenDescription& values = *recipe->resource;
                // The recipe is passed along because the number returned is later given to
                // GetTargetAs on that same recipe. The three professions are not tested for a
                // negative number here, so leaving one out is not refused in this method.
                recipe->school = element.Pointer(L"SchoolProfession", Profession::TypeId(), *recipe);
                recipe->social = element.Pointer(L"SocialProfession", Profession::TypeId(), *recipe);
                recipe->hospital = element.Pointer(L"HospitalProfession", Profession::TypeId(), *recipe);
                // Pairs an attribute name with the address of the field it fills. The addresses
                // point into the recipe's description and are used only inside this method, while
                // the recipe is alive.
                struct FloatField
                {
                    const wchar_t* name;
                    float* value;
                };
                // To add a float value, add one row: the loop below both takes its default from
                // the field and writes the result back. The name and the address in a row must
                // match, as nothing checks that they belong together.
                const FloatField floats[] = {
                    {L"LifeSpanBase", &values.LifeSpanBase},
                    {L"LifeSpanTolerance", &values.LifeSpanTolerance},
                    {L"AgingRate", &values.AgingRate},
                    {L"AdultAge", &values.AdultAge},
                    {L"MarriageAge", &values.MarriageAge},
                    {L"MarriageAgeDifference", &values.MarriageAgeDifference},
                    {L"FertileAgeMin", &values.FertileAgeMin},
                    {L"FertileAgeMax", &values.FertileAgeMax},
                    {L"PregnancyDuration", &values.PregnancyDuration},
                    {L"BirthPauseBase", &values.BirthPauseBase},
                    {L"BirthPauseRandom", &values.BirthPauseRandom},
                    {L"BirthDeathChanceHealthy", &values.BirthDeathChanceHealthy},
                    {L"BirthDeathChanceUnhealthy", &values.BirthDeathChanceUnhealthy},
                    {L"StartHealth", &values.StartHealth},
                    {L"MaxHealth", &values.MaxHealth},
                    {L"RemedyHealthThreshold", &values.RemedyHealthThreshold},
                    {L"HealthPeriod", &values.HealthPeriod},
                    {L"DiseaseYearsHealthy", &values.DiseaseYearsHealthy},
                    {L"DiseaseFactorHealthy", &values.DiseaseFactorHealthy},
                    {L"DiseaseYearsUnhealthy", &values.DiseaseYearsUnhealthy},
                    {L"DiseaseFactorUnhealthy", &values.DiseaseFactorUnhealthy},
                    {L"DiseaseYearsOutbreak", &values.DiseaseYearsOutbreak},
                    {L"DiseaseFactorOutbreak", &values.DiseaseFactorOutbreak},
                    {L"HappinessPeriod", &values.HappinessPeriod},
                    {L"MaxHappiness", &values.MaxHappiness},
                    {L"HappinessMid", &values.HappinessMid},
                    {L"HappinessLow", &values.HappinessLow},
                    {L"HungerRate", &values.HungerRate},
                    {L"FoodPerPerson", &values.FoodPerPerson},
                    {L"HungerWarn", &values.HungerWarn},
                    {L"HungerThreshold", &values.HungerThreshold},
                    {L"HungerMax", &values.HungerMax},
                    {L"FuelPerFamily", &values.FuelPerFamily},
                    {L"ErrandRetryDelay", &values.ErrandRetryDelay},
                    {L"ColdWarn", &values.ColdWarn},
                    {L"ColdThreshold", &values.ColdThreshold},
                    {L"ColdMax", &values.ColdMax},
                    {L"ColdTemperature", &values.ColdTemperature},
                    {L"NoToolWorkFactor", &values.NoToolWorkFactor},
                    {L"MaxSchoolYears", &values.MaxSchoolYears},
                    {L"SchoolStay", &values.SchoolStay},
                    {L"HospitalStay", &values.HospitalStay},
                    {L"HospitalSurvivalFactor", &values.HospitalSurvivalFactor},
                    {L"ClothingLifetime", &values.ClothingLifetime},
                };
                // The field serves as both fallback and destination, so an omitted attribute
                // leaves the default in place.
                for (const FloatField& field : floats)
                    *field.value = element.Float(field.name, *field.value);
                struct IntField
                {
                    const wchar_t* name;
                    int32_t* value;
                };
                // Kept apart from the floats because the field type and the reading call differ.
                // The full int range is passed as limits, so zero and negative numbers are
                // accepted for these.
                const IntField ints[] = {
                    {L"DietVarietyLow", &values.DietVarietyLow},
                    {L"DietVarietyHigh", &values.DietVarietyHigh},
                    {L"WorkHappinessThreshold", &values.WorkHappinessThreshold},
                    {L"HappinessSearchDistance", &values.HappinessSearchDistance},
                    {L"StandardToolGrade", &values.StandardToolGrade},
                    {L"FullEducation", &values.FullEducation},
                };
                for (const IntField& field : ints)
                    *field.value = element.Int(field.name, *field.value, INT_MIN, INT_MAX);
                // The cold rate is an array with one value for each clothing level, so it is read
                // in one call with the level count and stays out of the single-value table.
                element.Floats(L"ColdRate", values.ColdRate, CitizenDescription::ClothingLevelCount);
                // These four fields were already read through the float table; this shorter table
                // only selects them for checking. For example, HealthPeriod="0" is stored first,
                // then fails here because 0 is not above 0, and the message names HealthPeriod.
                const FloatField positives[] = {{L"HealthPeriod", &values.HealthPeriod},
                                                {L"HappinessPeriod", &values.HappinessPeriod},
                                                {L"MaxHealth", &values.MaxHealth},
                                                {L"MaxHappiness", &values.MaxHappiness}};
                for (const FloatField& field : positives)
                {
                    // Negated so that NaN is refused along with zero and negative values.
                    if (!(*field.value > 0.0f))
                        element.FailAttribute(field.name, L"must be above 0");
                }
                // Children are taken in the order they appear, and that order becomes the index of
                // each held item. Reordering them in the source changes which index a mesh gets.
                for (SourceElement& child : element.Children())
                {
                    // Compares the text itself, including case, so a child named helditem is
                    // treated as unknown.
                    if (std::wstring(child.GetName()) != L"HeldItem")
                    {
                        element.FailUnknownChild(child);
                        // An unknown child adds to neither list, so the indexes of the held items
                        // after it do not shift.
                        continue;
                    }
                    const int32_t mesh = child.Pointer(L"mesh", Graphics::GraphicsMesh::TypeId(), *recipe);
                    // The failure is reported on the child, not on the citizen element, so it
                    // points at the entry that lacks its mesh.
                    if (mesh < 0)
                        child.FailAttribute(L"mesh", L"names no mesh");
                    // The number and its default-constructed pointer are added together. This pair
                    // of lines keeps the two lists equal in length, which SetPointers needs when
                    // it assigns by index.
                    recipe->heldItems.push_back(mesh);
                    values.HeldItemMeshes.Add(Object::ExternalPtr<Graphics::GraphicsMesh>());
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Holds the nomads' kind and the needed buildings as numbers until SetPointers resolves
        // them. The building numbers run parallel to the description's RequiredBuildings.
        class ImmigrationRecipe : public SavedRecipe<ImmigrationDescription>
        {
        public:
            int32_t nomadTemplate = -1;
            std::vector<int32_t> requiredBuildings;

        protected:
            // Fills the building entries by position and does not add any; Describe must have made
            // room for each number beforehand.
            void SetPointers() override
            {
                resource->NomadTemplate = GetTargetAs<ComponentDescription>(nomadTemplate);
                for (size_t i = 0; i < requiredBuildings.size(); ++i)
                    resource->RequiredBuildings[static_cast<int32_t>(i)] =
                        GetTargetAs<ComponentDescription>(requiredBuildings[i]);
            }
        };

        // When nomads come: the values by their names (the months from 0 to 11), the nomads' kind (required) and the
        // building kinds the town needs as <Required building="..."/> children.
        class ImmigrationFamily : public Family
        {
        public:
            ImmigrationFamily() : Family(ImmigrationDescription::_TypeName(), 1) {}

            // Reads the nomads' kind first, then the values, then the needed buildings. Having no
            // Required child is accepted and leaves the recipe's building list empty.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ImmigrationRecipe>();
                ImmigrationDescription& immigration = *recipe->resource;
                recipe->nomadTemplate = element.Pointer(L"NomadTemplate", ComponentDescription::TypeId(), *recipe);
                if (recipe->nomadTemplate < 0)
                    element.FailAttribute(L"NomadTemplate", L"must name the nomads' kind");
                // The lower limit of 0 allows a town of any size to qualify by this value, while a
                // negative population is out of range.
                immigration.MinPopulation = element.Int(L"MinPopulation", immigration.MinPopulation, 0, INT_MAX);
                immigration.MinFraction = element.Float(L"MinFraction", immigration.MinFraction);
                immigration.MaxFraction = element.Float(L"MaxFraction", immigration.MaxFraction);
                immigration.DelayMonths = element.Float(L"DelayMonths", immigration.DelayMonths);
                immigration.DelayRandomMonths = element.Float(L"DelayRandomMonths", immigration.DelayRandomMonths);
                // Months count from 0, so the last valid number is one less than the month count:
                // 12 months give 11.
                const int32_t lastMonth = ImmigrationDescription::MonthCount - 1;
                // Each month is checked on its own and the two are not compared, so FirstMonth 10
                // with LastMonth 2 is accepted here.
                immigration.FirstMonth = element.Int(L"FirstMonth", immigration.FirstMonth, 0, lastMonth);
                immigration.LastMonth = element.Int(L"LastMonth", immigration.LastMonth, 0, lastMonth);
                immigration.DiseaseExposure = element.Float(L"DiseaseExposure", immigration.DiseaseExposure);
                // A whole number of months with 0 allowed, unlike the delays above, which are
                // floats and may hold part of a month.
                immigration.DiseaseExposureMonths =
                    element.Int(L"DiseaseExposureMonths", immigration.DiseaseExposureMonths, 0, INT_MAX);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Required")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    const int32_t kind = child.Pointer(L"building", ComponentDescription::TypeId(), *recipe);
                    if (kind < 0)
                        child.FailAttribute(L"building", L"names no building kind");
                    // Number and pointer entry are added as a pair. Two children with targets 3
                    // and 5 give the numbers 3 and 5 and two default-constructed pointers, which
                    // SetPointers then overwrites at indexes 0 and 1.
                    recipe->requiredBuildings.push_back(kind);
                    immigration.RequiredBuildings.Add(Object::ExternalPtr<ComponentDescription>());
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Keeps three references as numbers. The position in materials decides the field: 0 goes
        // to Material0 and 1 to Material1.
        class NomadRecipe : public SavedRecipe<NomadDescription>
        {
        public:
            int32_t citizenTemplate = -1;
            int32_t materials[2] = {-1, -1};

        protected:
            void SetPointers() override
            {
                resource->CitizenTemplate = GetTargetAs<ComponentDescription>(citizenTemplate);
                resource->Material0 = GetTargetAs<Graphics::MaterialInstance>(materials[0]);
                resource->Material1 = GetTargetAs<Graphics::MaterialInstance>(materials[1]);
            }
        };

        // A nomad kind: the citizen kind it settles as and the clothing of its two variants, all three required.
        class NomadFamily : public Family
        {
        public:
            NomadFamily() : Family(NomadDescription::_TypeName(), 1) {}

            // Reads references only; a nomad kind has no plain values here. Each is tested right
            // after its read, so the message names the attribute concerned.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<NomadRecipe>();
                recipe->citizenTemplate = element.Pointer(L"CitizenTemplate", ComponentDescription::TypeId(), *recipe);
                if (recipe->citizenTemplate < 0)
                    element.FailAttribute(L"CitizenTemplate", L"must name the citizens' kind");
                // The order of the names must match the order of the recipe's materials, because
                // one index is used for both.
                const wchar_t* const names[] = {L"Material0", L"Material1"};
                for (int32_t i = 0; i < 2; ++i)
                {
                    recipe->materials[i] = element.Pointer(names[i], Graphics::MaterialInstance::TypeId(), *recipe);
                    if (recipe->materials[i] < 0)
                        element.FailAttribute(names[i], L"must name a clothing material");
                }
                element.Finish();
                return recipe;
            }
        };

        // Disease has a single reference, the string table, which waits here as a number until
        // SetPointers runs.
        class DiseaseRecipe : public SavedRecipe<Disease>
        {
        public:
            int32_t strings = -1;

        protected:
            void SetPointers() override { resource->Strings = GetTargetAs<UI::StringTable>(strings); }
        };

        // A kind of illness: its name in a string table, how it spreads, its weight and survival. A spread interval or
        // radius that is not positive, a chance outside 0 to 1 or a negative weight or survival is refused.
        class DiseaseFamily : public Family
        {
        public:
            DiseaseFamily() : Family(Disease::_TypeName(), 1) {}

            // Reads all values before checking any, so the checks see final values, defaults
            // included. The table reference is not tested for a missing target here.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<DiseaseRecipe>();
                Disease& disease = *recipe->resource;
                recipe->strings = element.Pointer(L"Strings", UI::StringTable::TypeId(), *recipe);
                disease.NameKey = System::String(element.Text(L"NameKey").c_str());
                disease.SpreadInterval = element.Float(L"SpreadInterval", disease.SpreadInterval);
                disease.SpreadChance = element.Float(L"SpreadChance", disease.SpreadChance);
                disease.SpreadRadius = element.Float(L"SpreadRadius", disease.SpreadRadius);
                disease.Weight = element.Float(L"Weight", disease.Weight);
                disease.Survival = element.Float(L"Survival", disease.Survival);
                // Zero is refused for the interval and the radius, and the negated form refuses
                // NaN as well.
                if (!(disease.SpreadInterval > 0.0f))
                    element.FailAttribute(L"SpreadInterval", L"must be above 0");
                if (!(disease.SpreadRadius > 0.0f))
                    element.FailAttribute(L"SpreadRadius", L"must be above 0");
                // Both ends are allowed: 0 and 1 pass, 1.5 fails the second half, and NaN fails
                // the first.
                if (!(disease.SpreadChance >= 0.0f && disease.SpreadChance <= 1.0f))
                    element.FailAttribute(L"SpreadChance", L"must be from 0 to 1");
                // Zero is allowed for the weight and for the survival below, and neither has an
                // upper limit here.
                if (!(disease.Weight >= 0.0f))
                    element.FailAttribute(L"Weight", L"must not be negative");
                if (!(disease.Survival >= 0.0f))
                    element.FailAttribute(L"Survival", L"must not be negative");
                element.Finish();
                return recipe;
            }
        };

        // The places of a school, a hospital or a social place.
        class AttendanceFamily : public Family
        {
        public:
            AttendanceFamily() : Family(AttendanceDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<AttendanceDescription>>();
                AttendanceDescription& places = *recipe->resource;
                // A capacity of 0 is within the limits; only negative numbers fall below them. The
                // attribute name starts with a small letter, unlike those of the other families.
                places.capacity = element.Int(L"capacity", places.capacity, 0, INT_MAX);
                element.Finish();
                return recipe;
            }
        };
    }

    // Appends to the caller's list without clearing it. A second call would append the same eight
    // addresses again.
    void AddCitizenFamilies(std::vector<const Family*>& families)
    {
        // Static locals are built on the first call and last until the program ends, so the raw
        // pointers in the list stay valid. The list does not own them and its user must not delete
        // them.
        static const DiseaseFamily diseases;
        static const AttendanceFamily attendance;
        families.push_back(&diseases);
        families.push_back(&attendance);
        static const CharacterFamily characters;
        static const CitizenFamily citizens;
        static const FieldlessFamily<CitizenAIDescription> minds;
        static const ResidenceFamily residences;
        static const ImmigrationFamily immigration;
        static const NomadFamily nomads;
        // The order in the list comes from these push_back calls, not from the declarations above:
        // residences are listed before citizens although they are declared after them. A new
        // family needs both a static object and its own push_back.
        families.push_back(&characters);
        families.push_back(&residences);
        families.push_back(&citizens);
        families.push_back(&minds);
        families.push_back(&immigration);
        families.push_back(&nomads);
    }
}
