<Resources>
  <!-- The pasture: a 6 x 5 fenced meadow on flat ground keeping animals of the kind its window chooses, its model
       Models/Building/Pasture.rsc. Its fence is the footprint's border (blocked ground), its inside flat ground the
       animals roam; the two "create" points on the front row, columns 2 and 3, are its gates, opened as the
       construction ends, where the animals' products are laid. It is raised as a construction site: its ground
       cleared, 10 logs brought and 12 steps of work by builders. New, it is closed; opened, two herders (up to four)
       tend the herd so that it breeds, carry the products at the gates to storage (its automatic pickup) and, while
       it holds more animals than it has room for, butcher the oldest adult. Its tracker counts the units made. The
       pasture is its last controller; its blight comes after it, so that the blight finds the pasture's herd. -->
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
    <Description path=":pickup"/>
    <Description path=":tracker"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:pasture"/>
    <Description path=":pasture"/>
    <Description path="Game/Disease/Blights.rsc:particles"/>
    <Description path="Game/Disease/Blights.rsc:herd"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:herder"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="10"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="4" adjustable="true"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF6E9A48">
    <Footprint>
      ######
      #____#
      #____#
      #____#
      ######
    </Footprint>
  </MapDescription>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="6" height="5"/>
  <!-- The model's one set: the two construction stages, then the finished pasture. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Pasture.rsc:stage0"/>
      <Mesh path="Models/Building/Pasture.rsc:stage1"/>
      <Mesh path="Models/Building/Pasture.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Pasture.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Pasture.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Pasture.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Pasture.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Pasture.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Pasture.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Pasture.rsc:finishedPoints"/>
  <AutoPickupDescription id="pickup"/>
  <TrackerDescription id="tracker"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than its
       second construction stage. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <PastureDescription id="pasture"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Pasture"
                      textTable=":texts" nameKey="Pasture" secondTextKey="Pasture" tooltipKey="PastureTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Pasture">Pasture</Entry>
    <Entry name="PastureTip">Pasture: a fenced meadow where herders keep and breed animals for their milk, and butcher them for meat and hides.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
