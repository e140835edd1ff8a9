<Resources>
  <!-- The school: a 3 x 2 schoolhouse on flat ground (Models/Building/School.rsc: two construction stages, then the
       finished school; a "use" point before its door and three "build" points), raised from 20 logs, 8 stones and 30
       steps. Its two teachers (the citizen description's school profession) keep it open; while one works there it
       takes up to 15 students, who come of age and go there for their lessons until they graduate. The attendance is
       the kind's last controller, so that it opens with operating. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:teacher"/>
  <BuildDescription id="build" steps="30">
    <Material good="Game/Goods/Goods.rsc:logs" amount="20"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="8"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFB0A890"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="2"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/School.rsc:stage0"/>
      <Mesh path="Models/Building/School.rsc:stage1"/>
      <Mesh path="Models/Building/School.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/School.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/School.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/School.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/School.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/School.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/School.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/School.rsc:finishedPoints"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <AttendanceDescription id="attendance" capacity="15"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="School"
                      textTable=":texts" nameKey="School" secondTextKey="School" tooltipKey="SchoolTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="School">School</Entry>
    <Entry name="SchoolTip">School: two teachers teach up to 15 children, who grow up to be educated workers.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
