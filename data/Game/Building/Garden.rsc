<Resources>
  <!-- The garden: a 3 x 3 walled garden of flower beds on flat ground (Models/Building/Garden.rsc: two stages of
       its beds being laid, then the finished garden; a "use" point at its gate and two "build" points), raised from
       6 logs, 10 stones and 16 steps. It is the town's second kind of happiness (kind 1): needing neither staff nor
       goods, it covers the homes within 8 tiles from the moment it stands, and citizens stroll there in their
       leisure. It employs nobody. The happiness is the kind's last controller. -->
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
  <BuildDescription id="build" steps="16">
    <Material good="Game/Goods/Goods.rsc:logs" amount="6"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="10"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF70A050"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="3"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Garden.rsc:stage0"/>
      <Mesh path="Models/Building/Garden.rsc:stage1"/>
      <Mesh path="Models/Building/Garden.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Garden.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Garden.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Garden.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Garden.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Garden.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Garden.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Garden.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="8"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HappinessDescription id="happiness" kind="1" visitMargin="2"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Garden"
                      textTable=":texts" nameKey="Garden" secondTextKey="Garden" tooltipKey="GardenTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Garden">Garden</Entry>
    <Entry name="GardenTip">Garden: the homes within 8 tiles are happier; it needs no staff and no goods.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
