<Resources>
  <!-- The chapel: the town's social place, a 2 x 3 chapel on flat ground (Models/Building/Chapel.rsc: two
       construction stages, then the finished chapel with its tower; a "use" point before its door and three "build"
       points), raised from 16 logs, 16 stones and 32 steps. Its priest (the citizen description's social profession)
       keeps it open; while he or she works there up to 30 citizens belong to its congregation, which makes them
       happier. The attendance is the kind's last controller. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:priest"/>
  <BuildDescription id="build" steps="32">
    <Material good="Game/Goods/Goods.rsc:logs" amount="16"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="16"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="1" minWorkers="0" maxWorkers="1" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF9A9AA4"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="3"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Chapel.rsc:stage0"/>
      <Mesh path="Models/Building/Chapel.rsc:stage1"/>
      <Mesh path="Models/Building/Chapel.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Chapel.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Chapel.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Chapel.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Chapel.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Chapel.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Chapel.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Chapel.rsc:finishedPoints"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <AttendanceDescription id="attendance" capacity="30"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Chapel"
                      textTable=":texts" nameKey="Chapel" secondTextKey="Chapel" tooltipKey="ChapelTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Chapel">Chapel</Entry>
    <Entry name="ChapelTip">Chapel: a priest gathers up to 30 townsfolk, who are happier for it.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
