<Resources>
  <!-- The bush: undergrowth that comes up around young broadleaf trees, grows within a year and lives a few. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Nature/Broadleaf.rsc:stage0"/>
      <Mesh path="Models/Nature/Broadleaf.rsc:stage1"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" noiseScale="12" noiseThreshold="0.6" density="0.15" minHeight="0.1"
                              maxHeight="12" minFlatness="0.85" scatterRadius="0.3" gatherTime="3" gatherKind="1"/>
  <GrowthDescription id="growth" lifespan="3" lifespanVariation="0.5" monthsToGrow="10" temperatureSensitive="true"
                     idealTemperature="68" temperatureRange="40" sameKindFertility="1" fertility="1.05"
                     minScale="0.2"/>
</Resources>
