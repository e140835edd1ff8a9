<Resources>
  <!-- The road: a paved surface laid tile by tile along a dragged route, each tile built by a builder with one unit
       of stone; a finished tile becomes road surface (type 0) painted with the trodden earth of
       Material/Terrain/Decal.rsc:yard. Its toolbar button, name and messages are its own: the road tool's status 0
       (a route is found), 3 (refused); 1 and 2 are never given. -->
  <ComponentDescription>
    <Description path=":road"/>
    <Description path=":decal"/>
    <Description path=":map"/>
    <Description path=":toolbar"/>
  </ComponentDescription>
  <CreateRoadDescription id="road" roadType="0" buildMaterial="Game/Goods/Goods.rsc:stone"/>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:yard"/>
  </DecalDescription>
  <MapDescription id="map" tileType="0"/>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Road" textTable=":texts"
                      nameKey="Road" secondTextKey="Road" tooltipKey="RoadTip">
    <Message key="RoadHere"/>
    <Message key="RoadNot"/>
    <Message key="RoadNot"/>
    <Message key="RoadNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Road">Road</Entry>
    <Entry name="RoadTip">Road: drag from one tile to another to lay a road between them; hold Shift for another course.</Entry>
    <Entry name="RoadHere">Release to lay the road.</Entry>
    <Entry name="RoadNot">No road can run between these tiles.</Entry>
  </StringTable>
</Resources>
