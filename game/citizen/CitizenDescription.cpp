/*
 * Supplies the default tuning values of a citizen kind, moves them to and from a stream, and
 * rebuilds the object in place. The constructor gives each number a usable start value, and
 * Serialize then reads or writes the stored ones in a fixed order. IsValid guards both directions,
 * so bad periods or maxima are refused before a write and reported after a read. Reconstruct,
 * Destruct and Construct work on storage that the caller provides, and none of them allocates or
 * frees it.
 */
#include "citizen/CitizenDescription.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "graphics/GraphicsMesh.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(CitizenDescription, Description);

// The illness durations, the immunity and the treatment get their values only here, since
// Serialize leaves them out. With an AgingRate of 1/3600 a citizen gains one year in 3600 s, so
// the base life span of 15 years is 54000 s. The HappinessPeriod of 0.25 months is 75 s.
CitizenDescription::CitizenDescription()
    : LifeSpanBase(15.0f),
      LifeSpanTolerance(2.0f),
      AgingRate(1.0f / 3600.0f),
      AdultAge(2.0f),
      MarriageAge(2.0f),
      MarriageAgeDifference(3.0f),
      FertileAgeMin(2.0f),
      FertileAgeMax(8.0f),
      PregnancyDuration(900.0f),
      BirthPauseBase(1800.0f),
      BirthPauseRandom(5400.0f),
      BirthDeathChanceHealthy(0.01f),
      BirthDeathChanceUnhealthy(0.1f),
      StartHealth(6.0f),
      MaxHealth(10.0f),
      RemedyHealthThreshold(8.0f),
      HealthPeriod(3.0f),
      DiseaseYearsHealthy(1.0f),
      DiseaseFactorHealthy(1.0f),
      DiseaseYearsUnhealthy(1.0f),
      DiseaseFactorUnhealthy(1.0f),
      DiseaseYearsOutbreak(1.0f),
      DiseaseFactorOutbreak(1.0f),
      IllnessDurationBase(FixedIllnessDurationBase),
      IllnessDurationTolerance(FixedIllnessDurationTolerance),
      ImmunityDuration(FixedImmunityDuration),
      HappinessPeriod(0.25f),
      MaxHappiness(10.0f),
      DietVarietyLow(4),
      DietVarietyHigh(12),
      WorkHappinessThreshold(3),
      HappinessMid(0.6f),
      HappinessLow(0.25f),
      HappinessSearchDistance(20),
      HungerRate(100.0f),
      FoodPerPerson(100.0f),
      HungerWarn(55.0f),
      HungerThreshold(75.0f),
      HungerMax(100.0f),
      FuelPerFamily(25.0f),
      ErrandRetryDelay(0.1f),
      ColdRate{10.0f, 10.0f, 10.0f},
      ColdWarn(50.0f),
      ColdThreshold(75.0f),
      ColdMax(100.0f),
      ColdTemperature(48.0f),
      StandardToolGrade(100),
      NoToolWorkFactor(DefaultNoToolWorkFactor),
      FullEducation(DefaultFullEducation),
      MaxSchoolYears(4.0f),
      SchoolStay(5.0f),
      HospitalStay(5.0f),
      HospitalSurvivalFactor(2.0f),
      TreatmentMonths(FixedTreatmentMonths),
      ClothingLifetime(60.0f)
{
}

CitizenDescription::~CitizenDescription() {}

uint32_t CitizenDescription::GetComponentType() const
{
    return CitizenComponent::TypeId();
}

bool CitizenDescription::IsValid() const
{
    // Written as "above 0" tests, so a NaN read from a stream fails as well.
    return HealthPeriod > 0.0f && HappinessPeriod > 0.0f && MaxHealth > 0.0f && MaxHappiness > 0.0f;
}

bool CitizenDescription::Serialize(IO::Stream& stream)
{
    // Checked before the serializer is made, so a refused write leaves the stream untouched.
    if (stream.GetDirection() != IO::Stream::DirectionRead && !IsValid())
        return false;
    IO::Serializer serializer(stream, BodyVersion);
    // The order of each list is the order in the stream, not that of the declarations. Moving an
    // entry would load values into the wrong members without any error, as they are all floats.
    for (float* value : {&AdultAge, &StartHealth, &MaxHealth, &RemedyHealthThreshold, &HealthPeriod,
                         &DiseaseYearsHealthy, &DiseaseFactorHealthy, &DiseaseYearsUnhealthy, &DiseaseFactorUnhealthy,
                         &DiseaseYearsOutbreak, &DiseaseFactorOutbreak, &LifeSpanBase, &LifeSpanTolerance,
                         &AgingRate, &HungerRate, &ErrandRetryDelay})
        serializer.Serialize(*value);
    serializer.Serialize(ClothingLevelCount, ColdRate);
    for (float* value : {&MarriageAge, &MarriageAgeDifference, &FertileAgeMin, &FertileAgeMax, &PregnancyDuration,
                         &BirthPauseBase, &BirthPauseRandom, &FoodPerPerson, &FuelPerFamily, &HungerWarn,
                         &HungerThreshold, &HungerMax, &ColdWarn, &ColdThreshold, &ColdMax, &ColdTemperature})
        serializer.Serialize(*value);
    serializer.Serialize(StandardToolGrade);
    serializer.SerializeArray(HeldItemMeshes);
    serializer.Serialize(NoToolWorkFactor);
    serializer.Serialize(FullEducation);
    for (float* value : {&SchoolStay, &MaxSchoolYears, &HospitalSurvivalFactor, &HospitalStay, &ClothingLifetime,
                         &MaxHappiness})
        serializer.Serialize(*value);
    serializer.Serialize(DietVarietyLow);
    serializer.Serialize(DietVarietyHigh);
    serializer.Serialize(HappinessPeriod);
    serializer.Serialize(WorkHappinessThreshold);
    serializer.Serialize(HappinessMid);
    serializer.Serialize(HappinessLow);
    serializer.Serialize(HappinessSearchDistance);
    SchoolProfession.Serialize(serializer);
    SocialProfession.Serialize(serializer);
    HospitalProfession.Serialize(serializer);
    serializer.Serialize(BirthDeathChanceHealthy);
    serializer.Serialize(BirthDeathChanceUnhealthy);
    // The values are read straight into the members, so after a false result the object may hold
    // part of the new values.
    return !serializer.HasFailed() && IsValid();
}

Object::External* CitizenDescription::Reconstruct()
{
    // The old object must end first: its mesh array and profession pointers are released before
    // the constructor builds fresh ones at the same address.
    this->~CitizenDescription();
    return new (this) CitizenDescription();
}

void CitizenDescription::Destruct()
{
    this->~CitizenDescription();
}

Object::External* CitizenDescription::Construct()
{
    // Expects raw memory. On a live object the old members would be overwritten without their
    // destructors, which is what Reconstruct avoids.
    return new (this) CitizenDescription();
}
