<Resources>
  <!-- The pen: a fenced enclosure dragged out over 3 x 3 to 12 x 12 tiles of flat ground or other land (the fenced
       tool). Its gate (2 x 1, the gate piece's placed footprint: one of the pen's own would choose the placement
       tool for it) stands centred on the edge the rotation faces; the keys that turn buildings turn it to another
       edge. The pen is a composite over the rectangle that takes no tiles
       itself; its pieces (Models/Structure/Fence.rsc: the gate, the rails beside it, the corner posts, single
       segments and double segments over two tiles) are laid when it is placed, the fence blocking its tiles and the
       gate walkable. Picking a piece picks the pen. The bar shows the rectangle's size, its edge tiles multiplying
       the costs; status 0 a pen can be built, 1 too small, 2 too large, 3 it cannot stand there. -->
  <ComponentDescription updateGroup="4">
    <Description path=":map"/>
    <Description path=":composite"/>
    <Description path=":fenced"/>
    <Description path=":toolbar"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <MapDescription id="map" noOccupancy="true"/>
  <MultiObjectDescription id="composite"/>
  <!-- Its life cycle: the demolition tool, over any of its pieces, orders the whole pen away; with nothing to
       empty or take down, it goes at once, its pieces with it. -->
  <DestroyDescription id="destroy"/>
  <StateMachineDescription id="machine"/>
  <CreateFencedDescription id="fenced" tileMask="0x404" minWidth="3" minHeight="3" maxWidth="12" maxHeight="12"
                           centerOnEdge="true">
    <Piece path=":gate"/>
    <Piece path=":besideGate"/>
    <Piece path=":corner"/>
    <Piece path=":single"/>
    <Piece path=":double"/>
    <Piece path=":secondDouble"/>
  </CreateFencedDescription>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Pen" textTable=":texts"
                      nameKey="Pen" secondTextKey="Pen" tooltipKey="PenTip">
    <Message key="PenHere"/>
    <Message key="PenSmall"/>
    <Message key="PenLarge"/>
    <Message key="PenNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Pen">Pen</Entry>
    <Entry name="PenTip">Pen: drag out 3 x 3 to 12 x 12 tiles to fence them in; turn the gate to another side with the rotation keys.</Entry>
    <Entry name="PenHere">Release to fence the area.</Entry>
    <Entry name="PenSmall">A pen is at least 3 x 3 tiles.</Entry>
    <Entry name="PenLarge">A pen is at most 12 x 12 tiles.</Entry>
    <Entry name="PenNot">The pen cannot stand here.</Entry>
  </StringTable>

  <!-- The fence blocks its tiles; the gate is walked through. -->
  <CreatePlacedDescription id="gatePlaced" tileMask="0x404" width="2" height="1"/>
  <MapDescription id="fenceMap" tileType="5" showOnMinimap="true" minimapColour="0xFF7A5A34"/>
  <MapDescription id="gateMap" tileType="3" showOnMinimap="true" minimapColour="0xFF7A5A34"/>

  <!-- The gate, 2 x 1 tiles, walked through. -->
  <ComponentDescription id="gate" updateGroup="4">
    <Description path=":gatePlaced"/>
    <Description path=":gateMap"/>
    <Description path=":gateModel"/>
    <Description path=":gatePicking"/>
    <Description path=":gateHighlight"/>
  </ComponentDescription>
  <ModelDescription id="gateModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:gate"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="gatePicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:gatePicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="gateHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:gateEdges"/>
    </ModelSet>
  </HighlightDescription>

  <!-- The fence beside the gate, one tile. -->
  <ComponentDescription id="besideGate" updateGroup="4">
    <Description path=":fenceMap"/>
    <Description path=":besideGateModel"/>
    <Description path=":besideGatePicking"/>
    <Description path=":besideGateHighlight"/>
  </ComponentDescription>
  <ModelDescription id="besideGateModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:single"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="besideGatePicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:singlePicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="besideGateHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:singleEdges"/>
    </ModelSet>
  </HighlightDescription>

  <!-- A corner post. -->
  <ComponentDescription id="corner" updateGroup="4">
    <Description path=":fenceMap"/>
    <Description path=":cornerModel"/>
    <Description path=":cornerPicking"/>
    <Description path=":cornerHighlight"/>
  </ComponentDescription>
  <ModelDescription id="cornerModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:post"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="cornerPicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:postPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="cornerHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:postEdges"/>
    </ModelSet>
  </HighlightDescription>

  <!-- A single fence segment. -->
  <ComponentDescription id="single" updateGroup="4">
    <Description path=":fenceMap"/>
    <Description path=":singleModel"/>
    <Description path=":singlePicking"/>
    <Description path=":singleHighlight"/>
  </ComponentDescription>
  <ModelDescription id="singleModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:single"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="singlePicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:singlePicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="singleHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:singleEdges"/>
    </ModelSet>
  </HighlightDescription>

  <!-- A double segment over two tiles. -->
  <ComponentDescription id="double" updateGroup="4">
    <Description path=":fenceMap"/>
    <Description path=":doubleModel"/>
    <Description path=":doublePicking"/>
    <Description path=":doubleHighlight"/>
  </ComponentDescription>
  <ModelDescription id="doubleModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:double"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="doublePicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:doublePicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="doubleHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:doubleEdges"/>
    </ModelSet>
  </HighlightDescription>

  <!-- A side's second double segment. -->
  <ComponentDescription id="secondDouble" updateGroup="4">
    <Description path=":fenceMap"/>
    <Description path=":secondDoubleModel"/>
    <Description path=":secondDoublePicking"/>
    <Description path=":secondDoubleHighlight"/>
  </ComponentDescription>
  <ModelDescription id="secondDoubleModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:double"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="secondDoublePicking">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:doublePicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="secondDoubleHighlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Structure/Fence.rsc:doubleEdges"/>
    </ModelSet>
  </HighlightDescription>
</Resources>
