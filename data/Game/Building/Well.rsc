<Resources>
  <!-- The well: a 2 x 2 stone well on flat ground. Its model is Models/Building/Well.rsc, whose two "use" points lie
       before its front and its side, where bucket carriers stand to draw water, and whose "build" point is at the
       other side. It is raised as a construction site: its ground cleared, 4 logs and 10 stones brought and 12 steps
       of work by builders, showing its two construction stages before the finished well. It employs nobody; its
       status icons are the buildings'. While it stands it is one of the town's wells, where those fighting a fire
       fetch their water when it is nearer than the shore. The well description is the kind's last controller, so
       that its own states follow operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":storage"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:building"/>
    <Description path=":well"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="4"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="10"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF6A8AB0"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished well. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Well.rsc:stage0"/>
      <Mesh path="Models/Building/Well.rsc:stage1"/>
      <Mesh path="Models/Building/Well.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Well.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Well.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Well.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Well.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Well.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Well.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Well.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than its
       second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <WellDescription id="well"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Well"
                      textTable=":texts" nameKey="Well" secondTextKey="Well" tooltipKey="WellTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Well">Well</Entry>
    <Entry name="WellTip">Well: water for the bucket carriers who fight a fire near it.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
