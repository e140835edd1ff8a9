<Resources>
  <!-- The forester's lodge: a 2 x 2 building on flat ground, its model Models/Building/Forester.rsc (two construction
       stages, then the finished lodge; a "use" point before its door and two "build" points at its sides). It is
       raised as a construction site: its ground cleared, 8 logs and 2 stones brought and 12 steps of work by builders.
       It employs two foresters (up to four), who plant broadleaf saplings on free flat ground within 14 tiles and fell
       the grown trees there, leaving their logs for the lodge's own workers to carry to storage; while it is placed
       a ring of trodden earth marks that radius. Its toolbar button, name and placement messages are its own. The forester's
       options are its last controller, so that its production follows operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":storage"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":zone"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Presentation/Fire.rsc:particles"/>
    <Description path="Game/Presentation/Fire.rsc:sound"/>
    <Description path="Game/Presentation/Fire.rsc:fire"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":radius"/>
    <Description path=":pickup"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:forester"/>
    <Description path=":producer"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:forester"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="2"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="4" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF7A8C4C"/>
  <!-- From the moment it is placed its footprint is an obstacle no other building takes, and the town counts it. -->
  <ZoneDescription id="zone"/>
  <!-- Its door faces the footprint's front (+y), the entrance's marks turned with it. -->
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2" entranceAngle="0"/>
  <!-- The model's one set: the two construction stages, then the finished building. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Forester.rsc:stage0"/>
      <Mesh path="Models/Building/Forester.rsc:stage1"/>
      <Mesh path="Models/Building/Forester.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Forester.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Forester.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Forester.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Forester.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Forester.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Forester.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Forester.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="14" material="Material/Terrain/Decal.rsc:radius"/>
  <AutoPickupDescription id="pickup"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <ForesterDescription id="producer" tree="Game/Nature/Broadleaf.rsc"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Forester"
                      textTable=":texts" nameKey="Forester" secondTextKey="ForesterStatus" tooltipKey="ForesterTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Forester">Forester's Lodge</Entry>
    <Entry name="ForesterStatus">@0 foresters at work.</Entry>
    <Entry name="ForesterTip">Forester's Lodge: foresters plant trees around it and fell the grown ones.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
