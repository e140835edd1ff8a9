<Resources>
  <!-- The pillory: a 1 x 1 fixture of the town square (Models/Building/Pillory.rsc: its post going up in two
       stages, then the finished pillory; a "use" point before it and two "build" points at its sides), raised from
       4 logs and 6 steps. Its happiness kind 5 only counts on the tiles within 6 tiles of it: nobody visits it, and
       the homes there count it against their happiness. It employs nobody. The happiness is the kind's last
       controller. -->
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
    <Description path=":radius"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:radiusBuilding"/>
    <Description path=":happiness"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace"/>
  <BuildDescription id="build" steps="6">
    <Material good="Game/Goods/Goods.rsc:logs" amount="4"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF786450"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="1" height="1"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Pillory.rsc:stage0"/>
      <Mesh path="Models/Building/Pillory.rsc:stage1"/>
      <Mesh path="Models/Building/Pillory.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Pillory.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Pillory.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Pillory.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Pillory.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Pillory.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Pillory.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Pillory.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="6"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HappinessDescription id="happiness" kind="5"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Pillory"
                      textTable=":texts" nameKey="Pillory" secondTextKey="Pillory" tooltipKey="PilloryTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Pillory">Pillory</Entry>
    <Entry name="PilloryTip">Pillory: a warning to the homes within 6 tiles, which are less happy for it.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
