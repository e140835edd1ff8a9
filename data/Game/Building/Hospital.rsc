<Resources>
  <!-- The hospital: a 4 x 3 house of the sick on flat ground (Models/Building/Hospital.rsc: two construction stages,
       then the finished hospital; a "use" point before its door and three "build" points), raised from 24 logs, 12
       stones and 36 steps. Its two doctors (the citizen description's hospital profession) keep it open; while one
       works there it takes in up to 10 of the sick, who stay there for treatment (each stay shortening the illness)
       without growing hungry or cold, and die less often. The attendance is the kind's last controller. -->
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
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:attendance"/>
    <Description path=":attendance"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:doctor"/>
  <BuildDescription id="build" steps="36">
    <Material good="Game/Goods/Goods.rsc:logs" amount="24"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="12"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFD8D0C8"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="4" height="3"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Hospital.rsc:stage0"/>
      <Mesh path="Models/Building/Hospital.rsc:stage1"/>
      <Mesh path="Models/Building/Hospital.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Hospital.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Hospital.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Hospital.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Hospital.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Hospital.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Hospital.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Hospital.rsc:finishedPoints"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <AttendanceDescription id="attendance" capacity="10"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Hospital"
                      textTable=":texts" nameKey="Hospital" secondTextKey="Hospital" tooltipKey="HospitalTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Hospital">Hospital</Entry>
    <Entry name="HospitalTip">Hospital: doctors care for up to 10 of the sick, who recover sooner and die less often.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
