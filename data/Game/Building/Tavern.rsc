<Resources>
  <!-- The tavern: a 3 x 2 inn on flat ground (Models/Building/Tavern.rsc: two construction stages, then the
       finished inn; a "use" point before its door and three "build" points), raised from 20 logs, 6 stones and 28
       steps. It is the town's first kind of happiness (kind 0): while its innkeeper works there and its cellar (a
       storage location of 60 units of food, which the haulers stock) holds food, it covers the homes within 12 tiles
       and citizens spend their leisure there, each visit eating a unit of its food. The happiness is the kind's last
       controller. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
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
    <Description path=":location"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:radiusBuilding"/>
    <Description path=":happiness"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:innkeeper"/>
  <BuildDescription id="build" steps="28">
    <Material good="Game/Goods/Goods.rsc:logs" amount="20"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="6"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="1" minWorkers="0" maxWorkers="1" adjustable="true"/>
  <StorageDescription id="storage" capacity="60" acceptedMask="food"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFB07850"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="2"/>
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Tavern.rsc:stage0"/>
      <Mesh path="Models/Building/Tavern.rsc:stage1"/>
      <Mesh path="Models/Building/Tavern.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Tavern.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Tavern.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Tavern.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Tavern.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Tavern.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Tavern.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Tavern.rsc:finishedPoints"/>
  <RadiusDescription id="radius" radius="12"/>
  <StorageLocationDescription id="location"/>
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <HappinessDescription id="happiness" kind="0" needsStaff="true" needsGoods="true" goodsFlags="food"
                       visitMargin="2"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Tavern"
                      textTable=":texts" nameKey="Tavern" secondTextKey="Tavern" tooltipKey="TavernTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Tavern">Tavern</Entry>
    <Entry name="TavernTip">Tavern: the homes within 12 tiles are happier while its innkeeper serves food from its cellar.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
