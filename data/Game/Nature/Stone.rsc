<Resources>
  <!-- The stone deposit: a rock that does not grow; it stays until it is quarried away. -->
  <ComponentDescription updateGroup="4">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Nature/Minerals.rsc:rock"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="5" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" noiseScale="16" noiseThreshold="0.7" density="0.4" minHeight="1"
                              maxHeight="16" minFlatness="0.7" scatterRadius="0.1" gatherTime="12" gatherKind="2"/>
</Resources>
