#pragma once

#include "collection/Array.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace Graphics
{
    class GraphicsMesh;
}

class Profession;

// The tuning values of the citizens of an entity kind, which makes their CitizenComponent: needs, life, family, health, happiness, schooling, clothing
// and tools, the professions that mark the kinds of attendance buildings and the items a citizen can hold. It
// creates no component of its own: the citizen's CitizenComponent reads it. Months are 300 s and years 3600 s of
// game time.
//
// Body (file version 16), one serializer block of version 0, in this order: AdultAge, StartHealth, MaxHealth,
// RemedyHealthThreshold, HealthPeriod, the six disease terms (healthy, unhealthy, outbreak: years then factor);
// LifeSpanBase, LifeSpanTolerance, AgingRate, HungerRate, ErrandRetryDelay; ColdRate (3 floats, no count);
// MarriageAge, MarriageAgeDifference, FertileAgeMin, FertileAgeMax, PregnancyDuration, BirthPauseBase,
// BirthPauseRandom, FoodPerPerson, FuelPerFamily, HungerWarn, HungerThreshold, HungerMax, ColdWarn, ColdThreshold,
// ColdMax, ColdTemperature; StandardToolGrade (i32); HeldItemMeshes (i32 count, resource pointers); NoToolWorkFactor,
// FullEducation (i32); SchoolStay, MaxSchoolYears, HospitalSurvivalFactor, HospitalStay, ClothingLifetime,
// MaxHappiness; DietVarietyLow, DietVarietyHigh (i32), HappinessPeriod, WorkHappinessThreshold (i32), HappinessMid,
// HappinessLow, HappinessSearchDistance (i32); the school, social and hospital professions (resource pointers);
// BirthDeathChanceHealthy, BirthDeathChanceUnhealthy. The illness durations, the immunity and the treatment are fixed
// values of the game, not stored.
class CitizenDescription : public Description
{
    REFLECTED_TYPE(CitizenDescription);

public:
    static constexpr int32_t FileVersion = 16;
    static constexpr int32_t BodyVersion = 0;
    static constexpr float DefaultNoToolWorkFactor = 5.0f;
    static constexpr int32_t DefaultFullEducation = 200;
    static constexpr int32_t ClothingLevelCount = 3;
    // The fixed values (months).
    static constexpr float FixedIllnessDurationBase = 1.0f;
    static constexpr float FixedIllnessDurationTolerance = 0.5f;
    static constexpr float FixedImmunityDuration = 12.0f;
    static constexpr float FixedTreatmentMonths = 0.01f;

    CitizenDescription();
    ~CitizenDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // The citizen's person: an entity of a kind that lists citizen values is a citizen.
    uint32_t GetComponentType() const override;
    // Reads or writes the body. Refused (false) when the periods or the maxima are not above 0 (see IsValid): a
    // citizen could not run on them.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    // Whether a citizen can run on the values: HealthPeriod, HappinessPeriod, MaxHealth and MaxHappiness above 0
    // (a period of 0 would update for ever, a maximum of 0 divides by zero).
    bool IsValid() const;

    Object::ExternalPtr<Profession> SchoolProfession;    // attendance buildings of this profession are schools
    Object::ExternalPtr<Profession> SocialProfession;    // ... social places
    Object::ExternalPtr<Profession> HospitalProfession;  // ... hospitals
    float LifeSpanBase;       // years; life span = RandFloatTol x LifeSpanTolerance + LifeSpanBase
    float LifeSpanTolerance;  // years
    float AgingRate;          // age gained per second
    float AdultAge;           // years
    float MarriageAge;             // the youngest age of both partners
    float MarriageAgeDifference;   // the largest age difference of partners
    float FertileAgeMin;      // conception needs an age from FertileAgeMin to FertileAgeMax
    float FertileAgeMax;
    float PregnancyDuration;  // seconds
    float BirthPauseBase;     // seconds of pause after a birth
    float BirthPauseRandom;   // seconds, times RandFloat, added to the pause
    float BirthDeathChanceHealthy;    // chance of dying in childbirth at full health
    float BirthDeathChanceUnhealthy;  // ... at zero health
    float StartHealth;
    float MaxHealth;
    float RemedyHealthThreshold;  // health below which a remedy is wanted
    float HealthPeriod;           // months between health updates
    float DiseaseYearsHealthy;
    float DiseaseFactorHealthy;
    float DiseaseYearsUnhealthy;
    float DiseaseFactorUnhealthy;
    float DiseaseYearsOutbreak;
    float DiseaseFactorOutbreak;
    float IllnessDurationBase;       // fixed: months an illness lasts
    float IllnessDurationTolerance;  // fixed: months, times RandFloatTol
    float ImmunityDuration;          // fixed: months of immunity after recovery
    float HappinessPeriod;           // months between happiness updates
    float MaxHappiness;
    int32_t DietVarietyLow;          // diet term -1 at or below this many foods
    int32_t DietVarietyHigh;         // diet term +1 at or above this many foods
    int32_t WorkHappinessThreshold;
    float HappinessMid;              // discontent below it
    float HappinessLow;              // unhappy below it
    int32_t HappinessSearchDistance; // path distance of the search for a happiness building
    float HungerRate;                // hunger gained per 3600 s
    float FoodPerPerson;             // home food wanted per family member and family (taken as a whole number)
    float HungerWarn;
    float HungerThreshold;
    float HungerMax;
    float FuelPerFamily;             // home fuel wanted per occupied family slot
    float ErrandRetryDelay;          // months
    float ColdRate[ClothingLevelCount];  // cold gained per 300 s below ColdTemperature, by clothing level
    float ColdWarn;
    float ColdThreshold;
    float ColdMax;
    float ColdTemperature;           // outdoor temperature below which citizens get cold
    int32_t StandardToolGrade;       // a tool of this amount shows as the standard tool
    float NoToolWorkFactor;          // duration factor of tool work without tool uses left
    int32_t FullEducation;           // lessons for full education
    float MaxSchoolYears;            // years after which a student graduates anyway
    float SchoolStay;                // seconds
    float HospitalStay;              // seconds
    float HospitalSurvivalFactor;    // divisor of an illness's fatality for a hospital patient
    float TreatmentMonths;           // fixed: months an illness is shortened per treatment
    float ClothingLifetime;          // months clothing lasts
    Collection::Array<Object::ExternalPtr<Graphics::GraphicsMesh>> HeldItemMeshes;  // by held-item index
};
