<Resources>
  <!-- The bridge: a wooden deck across a river or lake, dragged from shore to shore along a row or a column (the
       bridge tool). Its line must read land (flat ground or other land), water, land; beyond the first water tile it
       must cross deep water somewhere, and one tile to each side of the water must be water or land without roads or
       buildings. The bridge is a composite over the water and its side strips that takes no tiles itself; its pieces
       (the end pieces, then the middles of 1, 2, 4 and 8 tiles, Models/Structure/Bridge.rsc) are laid when it is
       placed: each takes its tiles as a walkable footprint passable for boats (type 9) and lays its deck as the
       ground citizens walk on. Picking a piece picks the bridge. A sound line is drawn green from shore to shore.
       The bar shows the number of water tiles; status 0 a bridge can be built, 3 it cannot. -->
  <ComponentDescription updateGroup="4">
    <Description path=":map"/>
    <Description path=":composite"/>
    <Description path=":bridge"/>
    <Description path=":toolbar"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <MapDescription id="map" noOccupancy="true"/>
  <MultiObjectDescription id="composite"/>
  <!-- Its life cycle: the demolition tool, over any of its pieces, orders the whole bridge away; with nothing to
       empty or take down, it goes at once, its pieces with it. -->
  <DestroyDescription id="destroy"/>
  <StateMachineDescription id="machine"/>
  <CreateBridgeDescription id="bridge" waterMask="0x180" shoreMask="0x404" lineMask="0x404" deepMask="0x100" sideMask="0x584"
                           sideReach="1">
    <Piece path=":end"/>
    <Piece path=":span1"/>
    <Piece path=":span2"/>
    <Piece path=":span4"/>
    <Piece path=":span8"/>
  </CreateBridgeDescription>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Bridge" textTable=":texts"
                      nameKey="Bridge" secondTextKey="Bridge" tooltipKey="BridgeTip">
    <Message key="BridgeHere"/>
    <Message key="BridgeNot"/>
    <Message key="BridgeNot"/>
    <Message key="BridgeNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Bridge">Bridge</Entry>
    <Entry name="BridgeTip">Bridge: drag from one bank across deep water to the other bank, along a row or a column.</Entry>
    <Entry name="BridgeHere">Release to build the bridge.</Entry>
    <Entry name="BridgeNot">A bridge needs land, deep water and land in a straight line, with free ground beside it.</Entry>
  </StringTable>

  <!-- The pieces share the walkable footprint and the outline's materials. -->
  <MapDescription id="pieceMap" tileType="9" showOnMinimap="true" minimapColour="0xFF8A6A44"/>

  <!-- The the end piece, one tile: a ramp down to the shore. -->
  <ComponentDescription id="end" updateGroup="4">
    <Description path=":pieceMap"/>
    <Description path=":endModel"/>
    <Description path=":endPicking"/>
    <Description path=":endHighlight"/>
    <Description path=":endFloor"/>
  </ComponentDescription>
  <ModelDescription id="endModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Bridge.rsc:end"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="endPicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:endPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="endHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:endEdges"/>
    </ModelSet>
  </HighlightDescription>
  <FloorDescription id="endFloor" floorMesh="Models/Structure/Bridge.rsc:endPicking"/>

  <!-- The the middle piece over 1 tile. -->
  <ComponentDescription id="span1" updateGroup="4">
    <Description path=":pieceMap"/>
    <Description path=":span1Model"/>
    <Description path=":span1Picking"/>
    <Description path=":span1Highlight"/>
    <Description path=":span1Floor"/>
  </ComponentDescription>
  <ModelDescription id="span1Model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Bridge.rsc:span1"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="span1Picking">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span1Picking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="span1Highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span1Edges"/>
    </ModelSet>
  </HighlightDescription>
  <FloorDescription id="span1Floor" floorMesh="Models/Structure/Bridge.rsc:span1Picking"/>

  <!-- The over 2 tiles. -->
  <ComponentDescription id="span2" updateGroup="4">
    <Description path=":pieceMap"/>
    <Description path=":span2Model"/>
    <Description path=":span2Picking"/>
    <Description path=":span2Highlight"/>
    <Description path=":span2Floor"/>
  </ComponentDescription>
  <ModelDescription id="span2Model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Bridge.rsc:span2"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="span2Picking">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span2Picking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="span2Highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span2Edges"/>
    </ModelSet>
  </HighlightDescription>
  <FloorDescription id="span2Floor" floorMesh="Models/Structure/Bridge.rsc:span2Picking"/>

  <!-- The over 4 tiles. -->
  <ComponentDescription id="span4" updateGroup="4">
    <Description path=":pieceMap"/>
    <Description path=":span4Model"/>
    <Description path=":span4Picking"/>
    <Description path=":span4Highlight"/>
    <Description path=":span4Floor"/>
  </ComponentDescription>
  <ModelDescription id="span4Model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Bridge.rsc:span4"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="span4Picking">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span4Picking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="span4Highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span4Edges"/>
    </ModelSet>
  </HighlightDescription>
  <FloorDescription id="span4Floor" floorMesh="Models/Structure/Bridge.rsc:span4Picking"/>

  <!-- The over 8 tiles. -->
  <ComponentDescription id="span8" updateGroup="4">
    <Description path=":pieceMap"/>
    <Description path=":span8Model"/>
    <Description path=":span8Picking"/>
    <Description path=":span8Highlight"/>
    <Description path=":span8Floor"/>
  </ComponentDescription>
  <ModelDescription id="span8Model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Bridge.rsc:span8"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="span8Picking">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span8Picking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="span8Highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Bridge.rsc:span8Edges"/>
    </ModelSet>
  </HighlightDescription>
  <FloorDescription id="span8Floor" floorMesh="Models/Structure/Bridge.rsc:span8Picking"/>
</Resources>
