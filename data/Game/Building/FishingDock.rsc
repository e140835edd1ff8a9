<Resources>
  <!-- The fishing dock: a 2 x 4 building on the shore, its front row on the water and its back three rows on flat
       ground or land, its model Models/Building/FishingDock.rsc (two construction stages, then the finished hut with
       its jetty). It is raised as a construction site: its ground cleared, 8 logs and 2 stones brought and 12 steps of
       work by builders. It employs two fishers (up to four), each fishing from a "use" point beside the hut; each
       catch is laid on one of its two "create" points behind the hut, from where the dock's own workers or the
       town's laborers carry it away. Its catch grows with the water within 6 tiles and shrinks where other docks
       fish the same water. The fishing is its last controller. -->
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
    <Description path="Game/Presentation/Windows.rsc:radiusBuilding"/>
    <Description path=":producer"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:fisher"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="2"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="4" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF7A8C4C"/>
  <!-- Rows from the front (the water, +y of the model) to the back: the front row on shallow or deep water (types 7
       and 8), the others on flat ground or land (types 2 and 10). -->
  <CreatePlacedDescription id="placed" width="2" height="4">
    <LayoutMask mask="0x404"/>
    <LayoutMask mask="0x180"/>
    <Layout>
      11
      00
      00
      00
    </Layout>
  </CreatePlacedDescription>
  <!-- The model's one set: the two construction stages, then the finished building. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/FishingDock.rsc:stage0"/>
      <Mesh path="Models/Building/FishingDock.rsc:stage1"/>
      <Mesh path="Models/Building/FishingDock.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/FishingDock.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/FishingDock.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/FishingDock.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/FishingDock.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/FishingDock.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/FishingDock.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <!-- The points, in the model's space (its origin at the footprint's centre, +y its front, the water), all on the
       land outside the footprint, where citizens can stand: a "use" point beside each side of the hut's back rows,
       facing the water, two "build" points at the sides, two "create" points behind the hut. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="FishingDock">
    <Point name="use" position="-1.5 -1.5 0" yaw="0"/>
    <Point name="use" position="1.5 -1.5 0" yaw="0"/>
    <Point name="build" position="-1.5 -0.5 0" yaw="-90"/>
    <Point name="build" position="1.5 -0.5 0" yaw="90"/>
    <Point name="create" position="-0.5 -2.5 0" yaw="180"/>
    <Point name="create" position="0.5 -2.5 0" yaw="180"/>
  </PointList>
  <RadiusDescription id="radius" radius="6"/>
  <AutoPickupDescription id="pickup"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <FishingDescription id="producer" catch="Game/Goods/Goods.rsc:fish"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="FishingDock"
                      textTable=":texts" nameKey="FishingDock" secondTextKey="FishingDock" tooltipKey="FishingDockTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="FishingDock">Fishing Dock</Entry>
    <Entry name="FishingDockTip">Fishing Dock: fishers catch fish in the water within 6 tiles; it stands on the shore, its front row on the water.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
