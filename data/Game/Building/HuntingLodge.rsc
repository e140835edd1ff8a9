<Resources>
  <!-- The hunting lodge: a 2 x 2 building on flat ground, its model Models/Building/Hunter.rsc (two construction
       stages, then the finished lodge with its hides; a "use" point before its door and two "build" points at its
       sides). It is raised as a construction site: its ground cleared, 8 logs and 2 stones brought and 12 steps of
       work by builders. It employs two hunters (up to four), who roam the land within 15 tiles and, once the lodge
       has gathered half a month of hunting time, kill the game they meet and leave its meat for the lodge's own
       workers to carry to storage. The hunt is its last controller. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:hunter"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="2"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="4" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF7A8C4C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished building. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Hunter.rsc:stage0"/>
      <Mesh path="Models/Building/Hunter.rsc:stage1"/>
      <Mesh path="Models/Building/Hunter.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Hunter.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Hunter.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Hunter.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Hunter.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Hunter.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Hunter.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Hunter.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="15"/>
  <AutoPickupDescription id="pickup"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HuntDescription id="producer" huntInterval="0.5"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="HuntingLodge"
                      textTable=":texts" nameKey="HuntingLodge" secondTextKey="HuntingLodge" tooltipKey="HuntingLodgeTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="HuntingLodge">Hunting Lodge</Entry>
    <Entry name="HuntingLodgeTip">Hunting Lodge: hunters roam 15 tiles around it and bring back the meat and hides of the game they kill.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
