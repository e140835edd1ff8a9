<Resources>
  <!-- The town hall: a 4 x 3 building on flat ground that receives the nomads. Its model is
       Models/Building/TownHall.rsc, whose "use" point is before the door, whose four "build" points are at the sides
       and whose three "create" points further out in front are where arriving nomads gather. It is raised as a
       construction site: its ground cleared, 30 logs and 14 stones brought and 40 steps of work by builders,
       showing its three construction stages before the finished hall. It employs nobody; its status icons are the
       buildings' (Game/Icons/Icons.rsc:building). The immigration description is the kind's last controller, so that
       its own states follow operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":map"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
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
       its second construction stage; it has no ground decal to change. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>

  <!-- Nomads (Game/Citizen/Nomad.rsc) come once the town has 80 citizens: a group of 5 to 15 in a hundred of the
       town's people, and up to two more for every empty family slot of its homes, every 2 to 6 years, setting out in
       February to April and leaving by themselves in August when nobody has answered them. A settled group exposes
       the town to disease for 6 months. No building kind is required: the town does not count its shipped kinds by
       kind. -->
  <ImmigrationDescription id="immigration" NomadTemplate="Game/Citizen/Nomad.rsc" MinPopulation="80"
                          MinFraction="0.05" MaxFraction="0.15" DelayMonths="24" DelayRandomMonths="48"
                          FirstMonth="1" LastMonth="3" DiseaseExposure="1" DiseaseExposureMonths="6"/>
</Resources>
