<Resources>
  <!-- The town hall: a 4 x 3 building on flat ground that receives the nomads. Its model is
       Models/Building/TownHall.rsc, whose "use" point is before the door, whose four "build" points are at the sides
       and whose three "create" points further out in front are where arriving nomads gather. It is raised as a
       construction site: its ground cleared, 30 logs and 14 stones brought and 40 steps of work by builders,
       showing its three construction stages before the finished hall. It employs nobody; its status icons are the
       buildings' (Game/Icons/Icons.rsc:building); its toolbar button shows the icon "TownHall" and its window the
       town's report (Game/Presentation/Windows.rsc:townHall). The immigration description is the kind's last
       controller, so that its own states follow operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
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
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:townHall"/>
    <Description path=":immigration"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace"/>
  <BuildDescription id="build" steps="40">
    <Material good="Game/Goods/Goods.rsc:logs" amount="30"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="14"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <StorageDescription id="storage" capacity="0" acceptedMask="0"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="false" showOnMinimap="true" minimapColour="0xFF8A8F99"/>
  <!-- Its footprint an obstacle from its placing on; the town counts it (the toolbar's report button finds it). -->
  <ZoneDescription id="zone"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="4" height="3"/>
  <!-- The model's one set: the three construction stages, then the finished hall. -->
  <ModelDescription id="model" defaultMeshVariant="3">
    <ModelSet>
      <Mesh path="Models/Building/TownHall.rsc:stage0"/>
      <Mesh path="Models/Building/TownHall.rsc:stage1"/>
      <Mesh path="Models/Building/TownHall.rsc:stage2"/>
      <Mesh path="Models/Building/TownHall.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/TownHall.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/TownHall.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/TownHall.rsc:stage2Picking"/>
      <Variant mesh="Models/Building/TownHall.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/TownHall.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/TownHall.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/TownHall.rsc:stage2Edges"/>
      <Variant mesh="Models/Building/TownHall.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/TownHall.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="TownHall"
                      textTable=":texts" nameKey="TownHall" secondTextKey="TownHallStatus" tooltipKey="TownHallTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="TownHall">Town Hall</Entry>
    <Entry name="TownHallStatus">The town's report.</Entry>
    <Entry name="TownHallTip">Town Hall: the town's report of its people, goods and work; wanderers come to it.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>

  <!-- Nomads (Game/Citizen/Nomad.rsc) come once the town has 20 citizens, twice the start's families (a town of the
       128 map's land stays small): a group of 5 to 15 in a hundred of the town's people, at least two, and up to two
       more for every empty family slot of its homes, every 1 to 2 years, setting out in February to April and leaving
       by themselves in August when nobody has answered them. A settled group exposes the town to disease for 6
       months. No building kind is required. -->
  <ImmigrationDescription id="immigration" NomadTemplate="Game/Citizen/Nomad.rsc" MinPopulation="20"
                          MinFraction="0.05" MaxFraction="0.15" DelayMonths="12" DelayRandomMonths="12"
                          FirstMonth="1" LastMonth="3" DiseaseExposure="1" DiseaseExposureMonths="6"/>
</Resources>
