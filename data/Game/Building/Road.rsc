<Resources>
  <!-- The road: a paved surface laid tile by tile along a dragged route, each tile built by a builder with one unit
       of stone; a finished tile becomes road surface (type 0) painted with the trodden earth of
       Material/Terrain/Decal.rsc:yard. -->
  <ComponentDescription>
    <Description path=":road"/>
    <Description path=":decal"/>
    <Description path=":map"/>
  </ComponentDescription>
  <CreateRoadDescription id="road" roadType="0" buildMaterial="Game/Goods/Goods.rsc:stone"/>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:yard"/>
  </DecalDescription>
  <MapDescription id="map" tileType="0"/>
</Resources>
