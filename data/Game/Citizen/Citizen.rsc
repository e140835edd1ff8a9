<Resources>
  <!-- The citizen: the male (model set 0) and female (set 1) citizen of Models/Citizen, picked with the mouse, walking
       by the root motion of its animations 1 to 5 (0 idle, 1 walk, 6 bend, 7 straighten, 8 work), carrying goods in
       its own storage, showing its status icons (homeless, hungry, cold, jobless, needs a tool, sick) and living by
       the citizen values below, and deciding for itself what to do next (eat, warm up, fetch tools, haul, work).
       Citizens live in update group 0. -->
  <ComponentDescription updateGroup="0">
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":character"/>
    <Description path=":storage"/>
    <Description path="Game/Icons/Icons.rsc:citizen"/>
    <Description path=":citizen"/>
    <Description path="Game/Presentation/Windows.rsc:citizen"/>
    <Description path=":mind"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:maleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:male"/>
    </ModelSet>
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:femaleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:female"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet><Variant mesh="Models/Citizen/Citizen.rsc:malePicking"/></ModelSet>
    <ModelSet><Variant mesh="Models/Citizen/Citizen.rsc:femalePicking"/></ModelSet>
  </PickingDescription>
  <CharacterDescription id="character" Radius="0.25" TurnDamping="0.85" AnimationBlendTime="0.1"/>
  <!-- What a citizen carries: any good, as much as a laborer carries. -->
  <StorageDescription id="storage" acceptedMask="0xFFFFFFFF" capacity="100" setUpOnEntry="true"/>
  <!-- The citizen values. Ages are in years (3600 s), periods in months (300 s), rates per year (hunger) or month
       (cold); the held items are the models' item0 to item10 (road tool, knife, axe, hoe, hammer, rod, bucket, saw,
       pick, cart, loaded cart). The school's teachers, the chapel's priest and the hospital's doctors are the
       professions of the town's school, social place and hospital. -->
  <CitizenDescription id="citizen" LifeSpanBase="15" LifeSpanTolerance="2" AgingRate="0.000277778" AdultAge="2"
                      MarriageAge="2" MarriageAgeDifference="3" FertileAgeMin="2" FertileAgeMax="8"
                      PregnancyDuration="900" BirthPauseBase="1800" BirthPauseRandom="5400"
                      BirthDeathChanceHealthy="0.01" BirthDeathChanceUnhealthy="0.1" StartHealth="6" MaxHealth="10"
                      RemedyHealthThreshold="8" HealthPeriod="3" DiseaseYearsHealthy="8" DiseaseFactorHealthy="1"
                      DiseaseYearsUnhealthy="2" DiseaseFactorUnhealthy="1" DiseaseYearsOutbreak="0.5"
                      DiseaseFactorOutbreak="1" HappinessPeriod="0.25" MaxHappiness="10" DietVarietyLow="1"
                      DietVarietyHigh="4" WorkHappinessThreshold="3" HappinessMid="6" HappinessLow="2.5"
                      HappinessSearchDistance="20" HungerRate="50" FoodPerPerson="4" HungerWarn="55"
                      HungerThreshold="75" HungerMax="100" FuelPerFamily="8" ErrandRetryDelay="0.1"
                      ColdRate="10 7 4" ColdWarn="50" ColdThreshold="75" ColdMax="100" ColdTemperature="48"
                      StandardToolGrade="100" NoToolWorkFactor="5" FullEducation="200" MaxSchoolYears="4"
                      SchoolStay="5" HospitalStay="5" HospitalSurvivalFactor="2" ClothingLifetime="60"
                      SchoolProfession="Game/Profession/Profession.rsc:teacher"
                      SocialProfession="Game/Profession/Profession.rsc:priest"
                      HospitalProfession="Game/Profession/Profession.rsc:doctor">
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item0"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item1"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item2"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item3"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item4"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item5"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item6"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item7"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item8"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item9"/>
    <HeldItem mesh="Models/Citizen/Citizen.rsc:item10"/>
  </CitizenDescription>
  <!-- The citizen decides for itself: the AI needs the citizen, its character and the storage it carries in. -->
  <CitizenAIDescription id="mind"/>
</Resources>
