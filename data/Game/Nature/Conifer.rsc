<Resources>
  <!-- The conifer: slower to grow than the broadleaf and hardier in the cold, it lives long, falls when felled (leaving
       its logs when a forester fells it; cleared by anyone else it leaves none) and seeds its own kind around it once
       grown. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Nature/Pine.rsc:stage3Animations">
      <Mesh path="Models/Nature/Pine.rsc:stage3"/>
      <Mesh path="Models/Nature/Pine.rsc:stage2"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" dropTemplate="Game/Goods/Goods.rsc:logs"
                              requiredProfession="Game/Profession/Profession.rsc:forester"
                              noiseScale="20" noiseThreshold="0.6" density="0.7" minHeight="0.5"
                              maxHeight="16" minFlatness="0.85" scatterRadius="0.25" animated="true"
                              gatherTime="8" fellTime="4" gatherKind="0"/>
  <GrowthDescription id="growth" lifespan="6" lifespanVariation="1.5" monthsToGrow="48" temperatureSensitive="true"
                     idealTemperature="55" temperatureRange="50" sameKindFertility="0.9" fertility="0.95"
                     spreads="true" spreadRadius="2" spreadInterval="4" spreadChance="3" spreadMinAmount="1"
                     minScale="0.1"/>
</Resources>
