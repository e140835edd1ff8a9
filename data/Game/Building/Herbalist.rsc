<Resources>
  <!-- The herbalist's hut: a 2 x 2 hut on flat ground (Models/Building/Herbalist.rsc: two construction stages,
       then the finished hut; a "use" point before its door and two "build" points), raised from 8 logs, 2 stones and
       12 steps. Its two herbalists (up to four) pick the grown herbs (Game/Nature/Herb.rsc) within 10 tiles, leaving
       them as piles of herbs for the hut's own workers to carry to storage, while the town's herbs are below their
       limit. The producer is the kind's last controller, so that its production follows operating. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:herbalist"/>
  <BuildDescription id="build" steps="12">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="2"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="4" adjustable="true"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF8CA870"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Herbalist.rsc:stage0"/>
      <Mesh path="Models/Building/Herbalist.rsc:stage1"/>
      <Mesh path="Models/Building/Herbalist.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Herbalist.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Herbalist.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Herbalist.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Herbalist.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Herbalist.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Herbalist.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Herbalist.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="10"/>
  <AutoPickupDescription id="pickup"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HerbalistDescription id="producer">
    <Plant kind="Game/Nature/Herb.rsc"/>
  </HerbalistDescription>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Herbalist"
                      textTable=":texts" nameKey="Herbalist" secondTextKey="Herbalist" tooltipKey="HerbalistTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Herbalist">Herbalist's Hut</Entry>
    <Entry name="HerbalistTip">Herbalist's Hut: herbalists pick the herbs that grow within 10 tiles, the healer's remedies.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
