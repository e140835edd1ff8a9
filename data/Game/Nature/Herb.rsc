<Resources>
  <!-- The herb: a low medicinal plant of the meadows (Models/Nature/Minerals.rsc:herb), grown within four months,
       seeding its kind around it once grown and living about four times as long: a plant leaves more than one seedling
       in its life, so that its patches last. Hardy, it grows from about freezing to hot summers (ideal 62 degrees, 60
       either way), so that it lives through a temperate winter. Only herbalists gather it: picked in three seconds
       bending to the ground, it leaves a pile of herbs. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Nature/Minerals.rsc:herb"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" dropTemplate="Game/Goods/Goods.rsc:herbs"
                              requiredProfession="Game/Profession/Profession.rsc:herbalist"
                              noiseScale="10" noiseThreshold="0.7" density="0.1" minHeight="0.1" maxHeight="10"
                              minFlatness="0.9" scatterRadius="0.3" gatherTime="3" gatherKind="1"/>
  <GrowthDescription id="growth" lifespan="4" lifespanVariation="1" monthsToGrow="4" temperatureSensitive="true"
                     idealTemperature="62" temperatureRange="60" sameKindFertility="1" fertility="1"
                     spreads="true" spreadRadius="2" spreadInterval="2" spreadChance="2" spreadMinAmount="1"
                     minScale="0.3"/>
</Resources>
