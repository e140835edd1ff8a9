<Resources>
  <!-- The broadleaf tree: it grows to full size over two years in a temperate range, lives to about five times
       that, falls when felled (leaving its logs when a forester fells it; cleared by anyone
       else it leaves none), seeds its own kind around it once grown and, while young, bushes. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
    <Description path=":spawn"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Nature/Broadleaf.rsc:stage3Animations">
      <Mesh path="Models/Nature/Broadleaf.rsc:stage3"/>
      <Mesh path="Models/Nature/Broadleaf.rsc:stage2"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" dropTemplate="Game/Goods/Goods.rsc:logs"
                              requiredProfession="Game/Profession/Profession.rsc:forester"
                              noiseScale="24" noiseThreshold="0.55" density="0.6" minHeight="0.1"
                              maxHeight="12" minFlatness="0.9" scatterRadius="0.25" animated="true" gatherTime="8"
                              fellTime="4" gatherKind="0"/>
  <GrowthDescription id="growth" lifespan="5" lifespanVariation="1" monthsToGrow="24" temperatureSensitive="true"
                     idealTemperature="65" temperatureRange="45" sameKindFertility="0.95" fertility="1"
                     spreads="true" spreadRadius="3" spreadInterval="3" spreadChance="3" spreadMinAmount="1"
                     minScale="0.1" animatedScale="true"/>
  <SpawnDescription id="spawn">
    <Entry template="Game/Nature/Bush.rsc" minAmount="0.2" maxAmount="1"/>
  </SpawnDescription>
</Resources>
