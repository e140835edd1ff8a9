<Resources>
  <!-- The healer's house: a 2 x 2 house on flat ground (Models/Building/Healer.rsc: two construction stages, then
       the finished house; a "use" point before its door and two "build" points), raised from 8 logs, 4 stones and 12
       steps. While it operates and a healer works there, citizens whose health is low bring herbs from the town's
       storage to it as remedies. -->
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
    <Description path="Game/Presentation/Windows.rsc:building"/>
    <Description path=":healer"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:healer"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="4"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="1" minWorkers="0" maxWorkers="1" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFC8B08C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Healer.rsc:stage0"/>
      <Mesh path="Models/Building/Healer.rsc:stage1"/>
      <Mesh path="Models/Building/Healer.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Healer.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Healer.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Healer.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Healer.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Healer.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Healer.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Healer.rsc:finishedPoints"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HealerDescription id="healer"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Healer"
                      textTable=":texts" nameKey="Healer" secondTextKey="Healer" tooltipKey="HealerTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Healer">Healer's House</Entry>
    <Entry name="HealerTip">Healer's House: a healer gives the town's herbs as remedies to those in poor health.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
